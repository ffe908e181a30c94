/*
 * Builds the addresses and requests for the JSON API and decides where the access token may go.
 * createRequestUrl() joins scheme, server and port with a path, and createRequest() then adds the
 * query items, the token and the User-Agent. The token is read from the session only if
 * secureDestination() accepts the URL, which compares its host with the same server names that
 * createRequestUrl() uses. The overrides are shared by the whole process, while the cached URL and
 * agent text are kept per thread.
 */
#include "OpenApiQueryFactory.h"

#include <shared/CachedSetting.h>
#include <shared/GlobalSettings.h>
#include <shared/OAuth2Session.h>
#include <shared/Settings.h>

#include <QCoreApplication>
#include <QHostAddress>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

// An empty string or a port of 0 means no override, so setting these again restores the defaults.
// No lock guards them: change them only while no other thread builds requests.
QString OpenApiQueryFactory::m_openApiServer;
QString OpenApiQueryFactory::m_openApiScheme;
int OpenApiQueryFactory::m_port = 0;

namespace {

// Matches any part of the name, so "refresh_token" and "client_secret" both count, whatever their
// case.
bool isSecretName(const QString &name)
{
    return name.contains(u"token"_s, Qt::CaseInsensitive)
        || name.contains(u"password"_s, Qt::CaseInsensitive)
        || name.contains(u"secret"_s, Qt::CaseInsensitive);
}

} // namespace

QString OpenApiQueryFactory::openApiScheme()
{
    return m_openApiScheme.isEmpty() ? u"https"_s : m_openApiScheme;
}

QString OpenApiQueryFactory::openApiServer(int version)
{
    // An override stands for both versions, so secureDestination() then accepts just this one host
    // besides the local machine.
    if (!m_openApiServer.isEmpty())
        return m_openApiServer;
    // Read for every request, three times where the token goes along (secureDestination()).
    static const CachedSetting oldServer(
        Settings::global(), Settings::QuilleryWeb_OpenApiOldServer);
    static const CachedSetting server(Settings::global(), Settings::QuilleryWeb_OpenApiServer);
    return (version == 1 ? oldServer : server).value().toString();
}

int OpenApiQueryFactory::openApiPort()
{
    return m_port != 0 ? m_port : 443;
}

void OpenApiQueryFactory::setOpenApiScheme(const QString &scheme)
{
    m_openApiScheme = scheme;
}

void OpenApiQueryFactory::setOpenApiServer(const QString &server)
{
    m_openApiServer = server;
}

void OpenApiQueryFactory::setOpenApiPort(int port)
{
    m_port = port;
}

QUrl OpenApiQueryFactory::createRequestUrl(const QString &path, int version)
{
    // Made for every call: the server's part is read (and its host parsed) once while the
    // scheme, server and port stay as they are.
    struct Base
    {
        QString scheme;
        QString server;
        int port = -1;
        QUrl url;
    };
    static thread_local Base base;
    const QString scheme = openApiScheme();
    const QString server = openApiServer(version);
    const int port = openApiPort();
    // The first call on a thread gets here with an empty cached scheme, which openApiScheme()
    // never returns, so the base is built. There is one slot: calls alternating between versions
    // with different servers rebuild it each time.
    if (base.port != port || base.scheme != scheme || base.server != server) {
        QUrl url;
        url.setScheme(scheme);
        url.setHost(server);
        url.setPort(port);
        base = Base { scheme, server, port, url };
    }
    // A copy, so that the path set next does not end up in the cached base.
    QUrl url = base.url;
    // Path arguments come escaped (pathSegment); escapes are kept as they are.
    url.setPath(path, QUrl::TolerantMode);
    return url;
}

QNetworkRequest OpenApiQueryFactory::createRequest(
    const QUrl &url, const QString &method, const Parameters &parameters, OAuth2Session *session)
{
    QUrl requestUrl(url);
    // Starts from the items the URL already has, which stay in front of the added ones.
    QUrlQuery query(requestUrl);
    if (method == u"get"_s) {
        // Encoded before they are added, so "a+b" goes out as "a%2Bb" and no server can read the
        // plus sign as a space. The hash gives the items no fixed order.
        for (auto it = parameters.constBegin(); it != parameters.constEnd(); ++it)
            query.addQueryItem(encodeQueryValue(it.key()), encodeQueryValue(it.value()));
    }
    const QString token
        = session && secureDestination(requestUrl) ? session->accessToken() : QString();
    query.addQueryItem(u"access_token"_s, encodeQueryValue(token));
    requestUrl.setQuery(query);

    QNetworkRequest request(requestUrl);
    // Built once for each name and version the application gives.
    static thread_local QString agentName;
    static thread_local QString agentVersion;
    static thread_local QByteArray agent;
    const QString name = QCoreApplication::applicationName();
    const QString version = QCoreApplication::applicationVersion();
    // The built text holds at least the slash, so it is empty only before the first call on this
    // thread.
    if (agent.isEmpty() || name != agentName || version != agentVersion) {
        agentName = name;
        agentVersion = version;
        agent = (name + u'/' + version).toLatin1();
    }
    request.setRawHeader("User-Agent", agent);
    return request;
}

bool OpenApiQueryFactory::isLoopbackHost(const QString &host)
{
    if (host.compare(u"localhost"_s, Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool OpenApiQueryFactory::secureDestination(const QUrl &url)
{
    const QString host = url.host();
    if (host.isEmpty())
        return false;
    // Tested before the scheme, so that plain http works with a server on this machine.
    if (isLoopbackHost(host))
        return true;
    if (url.scheme() != u"https"_s)
        return false;
    // The whole host must match, so a subdomain does not count. QUrl lower-cases its host while
    // the setting may hold capitals, hence the comparison without case.
    return host.compare(openApiServer(1), Qt::CaseInsensitive) == 0
        || host.compare(openApiServer(2), Qt::CaseInsensitive) == 0;
}

QString OpenApiQueryFactory::encodeQueryValue(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QString OpenApiQueryFactory::pathSegment(const QString &argument)
{
    // URLs take an escaped dot for a dot and drop dot segments, so a segment of dots alone
    // keeps its percent signs escaped: it names nothing, but it cannot climb the path.
    if (argument == u"."_s)
        return u"%252E"_s;
    if (argument == u".."_s)
        return u"%252E%252E"_s;
    // "a/b" becomes "a%2Fb" and stays one segment; dots within a longer name, as in "a.b", are
    // left alone.
    return QString::fromLatin1(QUrl::toPercentEncoding(argument));
}

QString OpenApiQueryFactory::urlForLog(const QUrl &url)
{
    QString text = url.toString(QUrl::FullyEncoded | QUrl::RemoveUserInfo | QUrl::RemoveQuery);
    if (!url.hasQuery())
        return text;
    QStringList shown;
    // Split while still encoded, so an escaped "&" inside a value does not cut it in two and leave
    // its tail in the log.
    const QStringList items = url.query(QUrl::FullyEncoded).split(u'&');
    for (const QString &item : items) {
        const qsizetype equals = item.indexOf(u'=');
        const QString name = equals < 0 ? item : item.left(equals);
        // The name is decoded for the test, so "access%5Ftoken" is recognised too; an item without
        // "=" has no value to hide and is shown whole.
        if (equals >= 0 && isSecretName(QUrl::fromPercentEncoding(name.toUtf8())))
            shown.append(name + u"=<redacted>"_s);
        else
            shown.append(item);
    }
    return text + u'?' + shown.join(u'&');
}
