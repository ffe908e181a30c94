#include "ImportPlugin.h"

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
    urls.append(url);
    document->setUrls(urls);
}
