#include "DefaultImportPlugin.h"

#include "ImportJob.h"

#include <shared/DebugLog.h>

#include <QFileInfo>
#include <QIODevice>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

// MEDLINE files (PubMed's ".nbib" and its "PubMed format" text) are reference lists that no
// reader here takes; kept as a file, such a list would pass for an imported document.
bool isMedlineFile(const QString &path, QIODevice *device)
{
    if (QFileInfo(path).suffix().compare(u"nbib"_s, Qt::CaseInsensitive) == 0)
        return true;
    static const QRegularExpression firstTag(u"^\\s*PMID- *[0-9]"_s);
    return device && firstTag.match(QString::fromLatin1(device->peek(200))).hasMatch();
}

} // namespace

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

QList<Document::Pointer> DefaultImportPlugin::importDocuments(ImportJob *job, QIODevice *device)
{
    if (job && isMedlineFile(job->filePath(), device)) {
        LOG_STANDARD << "MEDLINE file not imported" << QFileInfo(job->filePath()).fileName();
        job->addWarning(tr("\"%1\" is a MEDLINE file, which cannot be imported.")
                            .arg(QFileInfo(job->filePath()).fileName()));
        return {};
    }
    return documentOfFile(job);
}

bool DefaultImportPlugin::canImportFrom(QIODevice *) const
{
    return true;
}
