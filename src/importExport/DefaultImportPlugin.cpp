#include "DefaultImportPlugin.h"

#include "ImportJob.h"

#include <data/records/DocumentFile.h>

using namespace Qt::StringLiterals;

DefaultImportPlugin::DefaultImportPlugin()
    : ImportPlugin(QString(), DocumentFormat)
{
    setTitle(u"Default"_s);
    setUrlPattern(WildcardPattern(u"*"_s));
}

QString DefaultImportPlugin::nameFilter() const
{
    return nameFilterFor(u"All Files"_s);
}

QList<Document::Pointer> DefaultImportPlugin::importDocuments(ImportJob *job, QIODevice *)
{
    // The job has hashed the device already; the file itself is what gets attached.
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

bool DefaultImportPlugin::canImportFrom(QIODevice *) const
{
    return true;
}
