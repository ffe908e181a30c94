/*
 * Gives readers their defaults, which claim no content and no meta role, and two static helpers:
 * documentOfFile builds a document from a job and has addUrlToDocument add the remote URL.
 */
#include "ImportPlugin.h"

#include "ImportJob.h"

#include <data/records/DocumentFile.h>

ImportPlugin::ImportPlugin(const QString &formatName, ImportPlugin::Type type)
    : ImportExportPlugin(formatName)
    , m_type(type)
{
}

bool ImportPlugin::canImportFrom(QIODevice *) const
{
    return false;
}

bool ImportPlugin::isMetaPlugin() const
{
    return false;
}

void ImportPlugin::addUrlToDocument(const Document::Pointer &document, const QUrl &url)
{
    if (!document || url.isEmpty())
        return;
    QList<QUrl> urls = document->urls();
    // Appends after the URLs already there, without checking whether this one is among them.
    urls.append(url);
    document->setUrls(urls);
}

QList<Document::Pointer> ImportPlugin::documentOfFile(ImportJob *job)
{
    // The job has hashed the device already; the file itself is what gets attached.
    if (!job || job->filePath().isEmpty() || job->isCanceled())
        return {};
    const Document::Pointer document = Document::create(QString());
    const QString name = job->friendlyName();
    // A blank name leaves the title unset; the document is still returned with its file.
    if (!name.trimmed().isEmpty())
        document->setFieldValue(Document::TitleField, name);
    document->setFiles(
        { DocumentFile(job->contentHash(), QUrl::fromLocalFile(job->filePath()), QUrl()) });
    addUrlToDocument(document, job->url(ImportJob::RemoteUrl));
    return { document };
}
