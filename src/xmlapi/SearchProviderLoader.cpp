#include "SearchProviderLoader.h"

#include "SearchProviderParser.h"

#include <network/NetworkAccess.h>
#include <network/NetworkReply.h>
#include <network/QuilleryWebQueryFactory.h>
#include <shared/DebugLog.h>
#include <shared/GlobalSettings.h>
#include <shared/Locations.h>
#include <shared/Settings.h>

#include <QFile>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QUrl>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

// "host" or "host:port": the URL of the providers list on that server, over https unless the
// user allowed plain connections. A URL keeps its own scheme, host and port.
QUrl providersUrl(const QString &server)
{
    QUrl url;
    if (server.contains(u"://"_s)) {
        const QUrl given(server);
        url.setScheme(given.scheme());
        url.setHost(given.host());
        url.setPort(given.port());
    } else {
        const qsizetype colon = server.indexOf(u':');
        bool isNumber = false;
        const int port = colon > 0 && server.count(u':') == 1
            ? QStringView(server).mid(colon + 1).toInt(&isNumber)
            : -1;
        if (isNumber && port > 0 && port < 65536) {
            url.setHost(server.left(colon));
            url.setPort(port);
        } else {
            url.setHost(server);
        }
        const bool unencrypted
            = Settings::global()->value(Settings::General_UnencryptedConnection).toBool();
        url.setScheme(unencrypted ? u"http"_s : u"https"_s);
    }
    url.setPath(u"/api/documents/providers.xml"_s);
    QuilleryWebQueryFactory::addStandardRequestParameters(&url);
    return url;
}

} // namespace

SearchProviderLoader::SearchProviderLoader(QObject *parent)
    : QObject(parent)
    , m_network(NetworkAccess::sharedNetworkAccess())
{
}

// A reply still pending belongs to the network access point; it is let go here so that it does
// not outlive its only reader.
SearchProviderLoader::~SearchProviderLoader()
{
    releaseReply();
}

// Whether the body is the list of providers, whole: its root element is the list, and the
// document reads to its end.
static bool isProvidersList(const QByteArray &body)
{
    QXmlStreamReader reader(body);
    bool rootRead = false;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement || rootRead)
            continue;
        if (reader.name() != u"providersResult"_s)
            return false;
        rootRead = true;
    }
    return rootRead && !reader.hasError();
}

QString SearchProviderLoader::cacheFilePath()
{
    return Locations::cacheLocation() + u"/searchProviders.xml"_s;
}

void SearchProviderLoader::run(const QString &server)
{
    releaseReply();
    const QNetworkRequest request(providersUrl(server));
    m_reply = new NetworkReply(m_network->get(NetworkReply::withManualRedirects(request)));
    connect(m_reply, &NetworkReply::error, this, &SearchProviderLoader::useCachedData);
    connect(m_reply, &NetworkReply::finished, this, &SearchProviderLoader::readProvidersFromReply);
}

void SearchProviderLoader::readProvidersFromReply()
{
    LOG_ASSERT(m_reply, return );
    const QByteArray body
        = !m_reply->hadError() && m_reply->reply() ? m_reply->reply()->readAll() : QByteArray();
    if (!m_reply->hadError() && m_reply->reply() && !isProvidersList(body)) {
        // A portal's page or an empty answer is no list: the last good one stays.
        LOG_STANDARD << "search providers: the answer holds no list of providers";
    } else if (!m_reply->hadError() && m_reply->reply()) {
        // Written whole or not at all: a failed write leaves the last good list in place.
        QSaveFile cache(cacheFilePath());
        if (cache.open(QIODevice::WriteOnly)) {
            cache.write(body);
            if (!cache.commit())
                LOG_STANDARD << "search providers not cached:" << cache.errorString();
        } else {
            LOG_STANDARD << "search providers not cached:" << cache.errorString();
        }
    } else {
        LOG_VERBOSE << "search providers not loaded:" << m_reply->errorString();
    }
    useCachedData();
    releaseReply();
}

void SearchProviderLoader::useCachedData()
{
    QList<SearchProvider> providers;
    QFile cache(cacheFilePath());
    if (cache.open(QIODevice::ReadOnly))
        providers = SearchProviderParser().parse(&cache);
    Q_EMIT loaded(providers);
}

void SearchProviderLoader::releaseReply()
{
    if (!m_reply)
        return;
    // Deleting a reply that still runs aborts it.
    m_reply->disconnect(this);
    m_reply->deleteLater();
    m_reply = nullptr;
}
