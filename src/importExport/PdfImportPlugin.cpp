#include "PdfImportPlugin.h"

#include "ImportJob.h"

#include <data/records/DocumentFile.h>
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
    if (!job || job->filePath().isEmpty() || job->isCanceled())
        return {};
    const Document::Pointer document = Document::create(QString());
    const QString name = job->friendlyName();
    if (!name.trimmed().isEmpty())
        document->setFieldValue(Document::TitleField, name);
    document->setFiles({ DocumentFile(
        job->contentHash(), QUrl::fromLocalFile(job->filePath()), QUrl()) });
    addUrlToDocument(document, job->url(ImportJob::RemoteUrl));
    return { document };
}

bool PdfImportPlugin::canImportFrom(QIODevice *device) const
{
    return device && FileTypeDetector().detectFileType(device) == FileTypeDetector::PdfFile;
}
