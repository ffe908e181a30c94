#pragma once

#include "ImportPlugin.h"
#include "MetadataExtractor.h"

#include <QObject>
#include <QString>

#include <atomic>

class TextExtractor;
class WorkerJob;

// Imports a PDF file as one document carrying the file, with the metadata that the
// MetadataExtractor reads from its first pages. A file without readable text (damaged, locked,
// scanned) still becomes a document titled after the file, with a warning on the job.
class PdfImportPlugin : public QObject, public ImportPlugin
{
    Q_OBJECT
public:
    explicit PdfImportPlugin(QObject *parent = nullptr);

    // Set once after construction: IdentifiersOnly when metadata extraction is switched off.
    void setExtractionMode(MetadataExtractor::ExtractionMode mode) { m_extractionMode = mode; }
    MetadataExtractor::ExtractionMode extractionMode() const { return m_extractionMode; }

    QList<Document::Pointer> importDocuments(ImportJob *job, QIODevice *device) override;
    // The PDF signature in the first bytes.
    bool canImportFrom(QIODevice *device) const override;
    virtual int steps() const;
    // The caller owns the extractor.
    virtual TextExtractor *createTextExtractor();

    // Replaces the document's files by the one file.
    static void addDocumentFile(
        const Document::Pointer &document, const QString &path, const QString &hash);

public Q_SLOTS:
    void extractionProgressChanged(const QString &message, int completedSteps, int totalSteps);

private:
    Document::Pointer documentWithoutMetadata(ImportJob *job, const QString &path) const;

    WorkerJob *m_currentJob = nullptr;
    std::atomic<MetadataExtractor::ExtractionMode> m_extractionMode {
        MetadataExtractor::FullExtraction
    };
};
