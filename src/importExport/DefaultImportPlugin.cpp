#include "DefaultImportPlugin.h"

#include "ImportJob.h"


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
    return documentOfFile(job);
}

bool DefaultImportPlugin::canImportFrom(QIODevice *) const
{
    return true;
}
