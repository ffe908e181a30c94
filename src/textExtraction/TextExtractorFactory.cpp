/*
 * Maps the file type detected at the path to a new extractor and attaches the device to it before
 * handing it out.
 */
#include "TextExtractorFactory.h"

#include "HtmlTextExtractor.h"
#include "PdfTextExtractor.h"

#include <shared/FileTypeDetector.h>

#include <memory>

TextExtractorFactory::TextExtractorFactory(QObject *parent)
    : QObject(parent)
{
}

TextExtractor *TextExtractorFactory::createExtractorForFile(QIODevice *device, const QString &path)
{
    std::unique_ptr<TextExtractor> extractor;
    switch (FileTypeDetector().detectFileType(path)) {
    case FileTypeDetector::PdfFile:
        extractor = std::make_unique<PdfTextExtractor>();
        break;
    case FileTypeDetector::HtmlFile:
        extractor = std::make_unique<HtmlTextExtractor>();
        break;
    default:
        return nullptr;
    }
    extractor->setDevice(device);
    // Until here the unique_ptr would free the extractor if setDevice() threw; from here the
    // caller must.
    return extractor.release();
}
