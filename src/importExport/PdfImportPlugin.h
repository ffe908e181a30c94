#pragma once

#include "ImportPlugin.h"

#include <QObject>

#include <atomic>

// Imports a PDF file as a document titled after the file, with the file attached. Reading the
// metadata of the PDF itself is left to the metadata extraction, which is not part of this
// library yet; the extraction mode is kept for it.
class PdfImportPlugin final : public QObject, public ImportPlugin
{
    Q_OBJECT
public:
    enum class ExtractionMode {
        Full = 0,
        SkipMetadata = 1,
    };

    explicit PdfImportPlugin(QObject *parent = nullptr);

    void setExtractionMode(PdfImportPlugin::ExtractionMode mode) { m_extractionMode = mode; }
    PdfImportPlugin::ExtractionMode extractionMode() const { return m_extractionMode; }

    QList<Document::Pointer> importDocuments(ImportJob *job, QIODevice *device) override;
    // The PDF signature in the first bytes.
    bool canImportFrom(QIODevice *device) const override;

private:
    std::atomic<PdfImportPlugin::ExtractionMode> m_extractionMode { ExtractionMode::Full };
};
