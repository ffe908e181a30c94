#include "PdfImportPlugin.h"

#include "ImportJob.h"

#include <shared/FileTypeDetector.h>

using namespace Qt::StringLiterals;

PdfImportPlugin::PdfImportPlugin(QObject *parent)
    : QObject(parent)
    , ImportPlugin(u"pdf"_s, DocumentFormat)
{
    setTitle(u"PDF"_s);
    setUrlPattern(WildcardPattern(u"*.pdf"_s));
    setMimeTypes({ u"application/pdf"_s });
}

QList<Document::Pointer> PdfImportPlugin::importDocuments(ImportJob *job, QIODevice *)
{
    return documentOfFile(job);
}

bool PdfImportPlugin::canImportFrom(QIODevice *device) const
{
    return device && FileTypeDetector().detectFileType(device) == FileTypeDetector::PdfFile;
}
