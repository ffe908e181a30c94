/*
 * Routes each request to whoever answers it and keeps track of the answers made locally.
 * createRequest() turns automatic redirects off, compares the credentials with the last ones seen,
 * then picks a mounted fetcher, the web fetcher, the backend or the toolkit, in that order. A
 * local answer is a pool job plus a reply watching it; the two are listed apart, because a job can
 * outlive its reply. Unmounting a fetcher aborts the replies and waits for the jobs first. The
 * cookie store and the last credentials are shared by all managers, the credentials under a mutex.
 */
#include "NetworkAccess.h"

#include "CookieJar.h"
#include "CookieStore.h"
#include "LocalNetworkReply.h"
#include "NetworkBackend.h"
#include "NetworkReply.h"
#include "OnlineStatus.h"
#include "ProxyAuthenticationHandler.h"
#include "logging.h"

#include <shared/DebugLog.h>
#include <shared/GlobalSettings.h>
#include <shared/ThreadSafeLazyInitializer.h>

#include <QCoreApplication>
#include <QMetaEnum>
#include <QMutexLocker>
#include <QThreadPool>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

using namespace Qt::StringLiterals;

QByteArray NetworkAccess::m_lastUsedAuthHeader;
QMutex NetworkAccess::m_lastUsedAuthHeaderMutex;

namespace {

ThreadSafeLazyInitializer<CookieStore> s_cookieStore;

} // namespace

NetworkAccess::NetworkAccess(QObject *parent, BackendType type)
    : QNetworkAccessManager(parent)
{
    m_onlineStatus = QSharedPointer<OnlineStatus>::create();

    // The setting is read only where it could matter.
    const bool platformBackend = NetworkBackend::isPlatformBackendAvailable()
        && (type == PlatformBackend
            || (type == DefaultBackend
                && Settings::global()->value(Settings::Feature_UsePlatformNetworkLib).toBool()));
    if (platformBackend)
        m_backend.reset(NetworkBackend::createBackend());
    // The backend has to be made before this, since setCookieJar() hands the jar to both the
    // toolkit and the backend.
    setCookieJar(new CookieJar(sharedCookieStore(), this));
    new ProxyAuthenticationHandler(this, this);
}

NetworkAccess::~NetworkAccess()
{
    // Runs while the members still exist, as a reply's finished() leads to localReplyFinished().
    // No pool thread may still be using a fetcher once the manager is gone.
    waitForLocalRepliesToFinish();
    m_onlineStatus.reset();
}

NetworkAccess *NetworkAccess::sharedNetworkAccess()
{
    // The pointer is set once and stays set after the application object has deleted the manager,
    // so it must not be used from then on. The application object has to exist before the first
    // call.
    static NetworkAccess *const access = new NetworkAccess(QCoreApplication::instance());
    return access;
}

CookieStore *NetworkAccess::sharedCookieStore()
{
    return s_cookieStore.get();
}

void NetworkAccess::clearAllCookies()
{
    sharedCookieStore()->clear();
}

NetworkAccess::ProxyType NetworkAccess::proxyTypeFromName(const QString &name)
{
    const QMetaEnum types = QMetaEnum::fromType<ProxyType>();
    for (int i = 0; i < types.keyCount(); ++i) {
        // The whole key has to match: httpproxy gives HttpProxy, while http alone falls through to
        // NoProxy.
        if (name.compare(QLatin1StringView(types.key(i)), Qt::CaseInsensitive) == 0)
            return ProxyType(types.value(i));
    }
    return NoProxy;
}

QString NetworkAccess::proxyTypeName(ProxyType type)
{
    return QString::fromLatin1(QMetaEnum::fromType<ProxyType>().valueToKey(type));
}

void NetworkAccess::updateApplicationProxy(Settings *settings)
{
    const ProxyType type
        = proxyTypeFromName(settings->value(Settings::QuilleryWeb_ProxyType).toString());
    const QNetworkProxy::ProxyType networkType = proxyType(type);
    if (networkType == QNetworkProxy::NoProxy) {
        QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
        return;
    }
    QNetworkProxy::setApplicationProxy(
        QNetworkProxy(networkType, settings->value(Settings::QuilleryWeb_ProxyServer).toString(),
            quint16(settings->value(Settings::QuilleryWeb_ProxyPort).toInt()),
            settings->value(Settings::QuilleryWeb_ProxyUser).toString(),
            settings->value(Settings::QuilleryWeb_ProxyPassword).toString()));
}

QNetworkProxy::ProxyType NetworkAccess::proxyType(ProxyType type)
{
    switch (type) {
    case HttpProxy:
        return QNetworkProxy::HttpProxy;
    case Socks5Proxy:
        return QNetworkProxy::Socks5Proxy;
    case NoProxy:
        break;
    }
    return QNetworkProxy::NoProxy;
}

bool NetworkAccess::handleSslErrors(QNetworkReply *reply, const QList<QSslError> &errors)
{
    logSslErrors(reply, errors);
    if (!Settings::global()->value(Settings::General_IgnoreSslErrors).toBool())
        return false;
    LOG_STANDARD << "ignoring SSL errors";
    // Takes effect only while the reply's sslErrors signal is being handled, so callers must come
    // here straight from it.
    reply->ignoreSslErrors();
    return true;
}

void NetworkAccess::logSslErrors(QNetworkReply *reply, const QList<QSslError> &errors)
{
    LOG_STANDARD << "SSL error requesting" << reply->request().url().toString(QUrl::RemoveQuery);
    for (const QSslError &error : errors)
        LOG_STANDARD << "SSL Error" << error.errorString();
}

QString NetworkAccess::sslErrorMessage()
{
    return tr("There was an error connecting securely to Quillery Web using SSL. Please make sure "
              "that you can connect to %1 in a web browser.")
        .arg(u"<a href=\"https://www.quillery.org\">https://www.quillery.org</a>"_s);
}

QString NetworkAccess::operationString(QNetworkAccessManager::Operation operation)
{
    switch (operation) {
    case HeadOperation:
        return u"HEAD"_s;
    case GetOperation:
        return u"GET"_s;
    case PutOperation:
        return u"PUT"_s;
    case PostOperation:
        return u"POST"_s;
    case DeleteOperation:
        return u"DELETE"_s;
    default:
        return u"UNKNOWN"_s;
    }
}

bool NetworkAccess::isHttpUrl(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == u"http"_s || scheme == u"https"_s;
}

ResourceFetcher::Result NetworkAccess::readResource(ResourceFetcher *fetcher, const QString &path)
{
    if (!fetcher)
        return {};
    return fetcher->read(path);
}

// The host must be in lower case, as QUrl::host() returns it, or createRequest() will not find it.
// Replacing a fetcher does not wait for its running fetches.
void NetworkAccess::mount(const QString &host, ResourceFetcher *fetcher)
{
    m_mounts.insert(host, fetcher);
}

void NetworkAccess::unmount(const QString &host)
{
    // Aborts the local replies of all hosts, not just this one's, and waits before the entry goes.
    waitForLocalRepliesToFinish();
    m_mounts.remove(host);
}

void NetworkAccess::unmount(const QString &host, ResourceFetcher *fetcher)
{
    if (m_mounts.value(host) == fetcher)
        unmount(host);
}

void NetworkAccess::setHttpResourceFetcher(ResourceFetcher *fetcher)
{
    waitForLocalRepliesToFinish();
    m_httpResourceFetcher = fetcher;
}

// Blocks the calling thread until the slowest running read has returned.
void NetworkAccess::waitForLocalRepliesToFinish()
{
    // A reply's finished() may delete others of the list.
    const QList<QPointer<LocalNetworkReply>> pending = m_pendingLocalReplies;
    for (const QPointer<LocalNetworkReply> &reply : pending) {
        if (reply)
            reply->abort();
    }
    // Aborting drops a fetch's result but cannot stop it; its fetcher must outlive it.
    for (QFuture<ResourceFetcher::Result> &fetch : m_fetches)
        fetch.waitForFinished();
    m_fetches.clear();
}

void NetworkAccess::setCookieJar(QNetworkCookieJar *jar)
{
    // The toolkit's setter is not virtual, so the backend gets the jar only when this one is
    // called on a NetworkAccess.
    QNetworkAccessManager::setCookieJar(jar);
    if (m_backend)
        m_backend->setCookieJar(jar);
}

QNetworkReply *NetworkAccess::createRequest(QNetworkAccessManager::Operation operation,
    const QNetworkRequest &originalRequest, QIODevice *outgoingData)
{
    // The toolkit's own following sends the first request's Authorization and Cookie headers,
    // and the first host's cookies, on to wherever the server points. Redirects are NetworkReply's
    // alone, whatever the caller asked for: it drops them and keeps its own limit.
    const QNetworkRequest request = NetworkReply::withManualRedirects(originalRequest);
    const QUrl url = request.url();
    Q_EMIT urlRequested(url);
    checkForAuthChange(request);

    if (url.scheme() == u"chrome"_s) {
        if (url.host().isEmpty())
            qCWarning(lcNetwork) << "chrome URL" << url.toString() << "has no host";
        if (!url.path().contains(u'.')) {
            qCWarning(lcNetwork)
                << "chrome URL does not have an extension, MIME-type detection may fail:"
                << url.toString();
        }
        ResourceFetcher *fetcher = m_mounts.value(url.host());
        if (!fetcher)
            qCWarning(lcNetwork) << "No chrome: handler for host" << url.host();
        // Goes on with a null fetcher too: readResource() then returns an empty result, which the
        // reply turns into 404. The fetcher sees the path alone, without host or query.
        return createLocalReply(fetcher, operation, request, url.path());
    }
    // A web fetcher gets the whole address, query included, and takes precedence over the backend
    // and the toolkit.
    if (m_httpResourceFetcher && isHttpUrl(url))
        return createLocalReply(m_httpResourceFetcher, operation, request, url.toString());
    if (m_backend && m_backend->supportsScheme(url.scheme()))
        return m_backend->createRequest(operation, request, outgoingData, this);
    return QNetworkAccessManager::createRequest(operation, request, outgoingData);
}

LocalNetworkReply *NetworkAccess::createLocalReply(ResourceFetcher *fetcher,
    QNetworkAccessManager::Operation operation, const QNetworkRequest &request, const QString &path)
{
    auto *reply = new LocalNetworkReply(operation, request, this);
    // Fetches are pruned by their own state, not by their reply's: a reply may be aborted or
    // deleted while its fetch still runs.
    m_fetches.removeIf(
        [](const QFuture<ResourceFetcher::Result> &fetch) { return fetch.isFinished(); });
    const QFuture<ResourceFetcher::Result> fetch = QtConcurrent::run(
        QThreadPool::globalInstance(), &NetworkAccess::readResource, fetcher, path);
    m_fetches.append(fetch);
    // The reply listens through a queued connection, so even a fetch that is already done cannot
    // finish it before the caller has it and can connect to it.
    reply->setFuture(fetch);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { localReplyFinished(reply); });
    m_pendingLocalReplies.removeIf([](const QPointer<LocalNetworkReply> &entry) { return !entry; });
    m_pendingLocalReplies.append(reply);
    return reply;
}

void NetworkAccess::localReplyFinished(LocalNetworkReply *reply)
{
    m_pendingLocalReplies.removeIf(
        [reply](const QPointer<LocalNetworkReply> &entry) { return !entry || entry == reply; });
}

void NetworkAccess::checkForAuthChange(const QNetworkRequest &request)
{
    // A request without the header, such as one sent after a redirect, leaves the cookies and the
    // remembered header alone.
    if (!request.hasRawHeader("Authorization"))
        return;
    const QByteArray header = request.rawHeader("Authorization");
    // Held over compare, clear and store together, so that managers in two threads with different
    // credentials cannot interleave these steps.
    QMutexLocker locker(&m_lastUsedAuthHeaderMutex);
    // The first header seen clears the store too, as it differs from the initially empty one.
    if (header == m_lastUsedAuthHeader)
        return;
    // Cookies of one account are never sent with another account's credentials.
    sharedCookieStore()->clear();
    m_lastUsedAuthHeader = header;
}
