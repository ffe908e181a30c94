/*
 * Forwards the calls of the plugin interface to the PDF engine's functions or answers them with a
 * new pdfnet object, and keeps no state between calls.
 */
#include "QuilleryPdfModule.h"

#include <pdfnet/PdfnetPdfBackend.h>
#include <pdfnet/writer/PdfNetPdfWriter.h>
#include <textExtraction/PdfEngine.h>
#include <textExtraction/PdfTextEngine.h>

#include <QDir>
#include <QFileInfo>

std::unique_ptr<PdfTextEngine> QuilleryPdfModule::createTextEngine(
    const PdfTextExtractor *extractor)
{
    return PdfEngine::createTextEngine(extractor);
}

QByteArray QuilleryPdfModule::readMetadataStream(const QString &filePath)
{
    return PdfEngine::readMetadataStream(filePath);
}

PdfBackend *QuilleryPdfModule::createBackend()
{
    // The module keeps no pointer to the new backend, so its lifetime is out of this class's
    // hands.
    return new PdfnetPdfBackend(nullptr);
}

PdfAugmenter::PdfWriterFacade *QuilleryPdfModule::createWriter(
    const QDir &imageDirectory, const QFileInfo *file)
{
    // A null file is allowed and selects the constructor that knows only the image directory.
    if (file)
        return new PdfAugmenter::PdfNetPdfWriter(imageDirectory, *file);
    return new PdfAugmenter::PdfNetPdfWriter(imageDirectory);
}

bool QuilleryPdfModule::print(const QSharedPointer<PdfAugmenter::PdfWriterFacade> &writer,
    QPagedPaintDevice *device, QString *errorMessage)
{
    return PdfAugmenter::printWithEngine(writer, device, errorMessage);
}
