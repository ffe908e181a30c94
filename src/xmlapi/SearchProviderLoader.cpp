#include "SearchProviderLoader.h"

#include <network/NetworkAccess.h>
#include <network/NetworkReply.h>
#include <shared/DebugLog.h>

#include <QHash>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

// The last list each server gave in this process: the answer when a later request fails.
QHash<QString, QList<SearchProvider>> &cachedProviders()
{
    static QHash<QString, QList<SearchProvider>> cache;
    return cache;
}

} // namespace

SearchProviderLoader::SearchProviderLoader(QObject *parent)
    : SearchProviderLoader(nullptr, parent)
{
}

SearchProviderLoader::SearchProviderLoader(QNetworkAccessManager *manager, QObject *parent)
    : QObject(parent)
    , m_manager(manager ? manager : NetworkAccess::sharedNetworkAccess())
{
}

void SearchProviderLoader::run(const QString &server)
{
    QUrl url(server.contains(u"://"_s) ? server : u"https://"_s + server);
    url.setPath(u"/search-providers"_s);
    QNetworkRequest request(url);
    request.setRawHeader("Accept", "application/xml");
    auto *reply = new NetworkReply(m_manager->get(NetworkReply::withManualRedirects(request)));
    connect(
        reply, &NetworkReply::finished, this, [this, reply, server] { finished(reply, server); });
}

void SearchProviderLoader::finished(NetworkReply *reply, const QString &server)
{
    reply->deleteLater();
    bool ok = false;
    QList<SearchProvider> providers;
    if (!reply->hadError() && reply->reply())
        providers = parseProviders(reply->reply()->readAll(), &ok);
    if (ok) {
        cachedProviders().insert(server, providers);
    } else {
        LOG_VERBOSE << "search providers of" << server << "not loaded:" << reply->errorString();
        providers = cachedProviders().value(server);
    }
    Q_EMIT loaded(providers);
}

QList<SearchProvider> SearchProviderLoader::parseProviders(const QByteArray &body, bool *ok)
{
    QList<SearchProvider> providers;
    QXmlStreamReader xml(body);
    // Prefixes are compared as written: the list is ours, and its prefix is fixed.
    xml.setNamespaceProcessing(false);
    if (!xml.readNextStartElement() || xml.name() != "providers"_L1) {
        if (ok)
            *ok = false;
        return {};
    }
    while (xml.readNextStartElement()) {
        if (xml.name() == "provider"_L1) {
            const QXmlStreamAttributes attributes = xml.attributes();
            SearchProvider provider;
            provider.setId(attributes.value("id"_L1).toString());
            provider.setName(attributes.value("name"_L1).toString());
            provider.setUrl(QUrl(attributes.value("url"_L1).toString()));
            provider.setClientFetch(attributes.value("m:clientFetch"_L1) == "yes"_L1);
            if (!provider.id().isEmpty())
                providers.append(provider);
        }
        xml.skipCurrentElement();
    }
    if (ok)
        *ok = !xml.hasError();
    return providers;
}
