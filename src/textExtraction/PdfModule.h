#pragma once

#include <QSharedPointer>
#include <QString>
#include <QtPlugin>

#include <memory>

class PdfBackend;
class PdfTextEngine;
class PdfTextExtractor;
class QDir;
class QFileInfo;
class QPagedPaintDevice;

namespace PdfAugmenter {
class PdfWriterFacade;
}

// What the program asks of the module that holds every class calling the PDF engine (reading,
// rendering and writing PDFs): the engine's libraries are loaded with the module, on its first
// use, instead of at every start.
class PdfModule
{
public:
    virtual ~PdfModule();

    // The module, loaded on the first call: one linked in as a static plugin, or else the file
    // beside the program (bin/ → lib/quillery/). Null when it cannot be loaded; that is logged
    // once and every later call answers null at once. Thread-safe.
    static PdfModule *instance();

    // The text engine of extractor, whose cancel check stops a page's layout.
    virtual std::unique_ptr<PdfTextEngine> createTextEngine(const PdfTextExtractor *extractor) = 0;
    // The XMP packet of the file's catalogue as it stands in the file; empty when there is none
    // or the file cannot be read.
    virtual QByteArray readMetadataStream(const QString &filePath) = 0;
    // A closed backend; the caller owns it.
    virtual PdfBackend *createBackend() = 0;
    // A writer over a new document, or over a copy of file's PDF when file is given; throws
    // PdfWriterError.
    virtual PdfAugmenter::PdfWriterFacade *createWriter(
        const QDir &imageDirectory, const QFileInfo *file)
        = 0;
    // What PdfAugmenter::print does with a writer this module made.
    virtual bool print(const QSharedPointer<PdfAugmenter::PdfWriterFacade> &writer,
        QPagedPaintDevice *device, QString *errorMessage)
        = 0;
};

#define QuilleryPdfModule_iid "org.quillery.PdfModule/1"
Q_DECLARE_INTERFACE(PdfModule, QuilleryPdfModule_iid)
