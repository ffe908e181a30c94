/*
 * Declares the Qt plugin class through which text engines, backends, writers and printing are
 * reached by way of the abstract PdfModule interface.
 */
#pragma once

#include <textExtraction/PdfModule.h>

#include <QObject>

// The PDF module's factories, found by the program through the plugin's interface.
class QuilleryPdfModule final : public QObject, public PdfModule
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QuilleryPdfModule_iid)
    Q_INTERFACES(PdfModule)
public:
    // The caller owns the returned engine, unlike the raw pointers returned below, whose type does
    // not say who deletes them.
    std::unique_ptr<PdfTextEngine> createTextEngine(const PdfTextExtractor *extractor) override;
    QByteArray readMetadataStream(const QString &filePath) override;
    PdfBackend *createBackend() override;
    PdfAugmenter::PdfWriterFacade *createWriter(
        const QDir &imageDirectory, const QFileInfo *file) override;
    bool print(const QSharedPointer<PdfAugmenter::PdfWriterFacade> &writer,
        QPagedPaintDevice *device, QString *errorMessage) override;
};
