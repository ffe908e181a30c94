#pragma once

#include "ResourceFetcher.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QPointer>
#include <QSharedPointer>
#include <QSslError>

#include <memory>

class CookieStore;
class LocalNetworkReply;
class NetworkBackend;
class OnlineStatus;
class Settings;

// The program's network manager: every request goes through one. It answers "chrome" URLs
// (and, when set, all web URLs) from resource fetchers on the thread pool, shares one cookie
// store with the managers of all threads and empties it when the credentials change, and
// leaves the redirects of every request to NetworkReply: a reply read without one ends at the
// redirect. Used only from the thread it lives in; the shared instance is the GUI thread's,
// other threads make their own.
class NetworkAccess final : public QNetworkAccessManager
{
    Q_OBJECT
public:
    // The key name is what the proxy-type setting stores.
    enum ProxyType {
        NoProxy = 0,
        HttpProxy = 1,
        Socks5Proxy = 2,
    };
    Q_ENUM(ProxyType)
    // DefaultBackend follows the platform-library setting.
    enum BackendType {
        DefaultBackend = 0,
        QtBackend = 1,
        PlatformBackend = 2,
    };

    explicit NetworkAccess(QObject *parent = nullptr, BackendType type = DefaultBackend);
    ~NetworkAccess() override;

    // Made on the first call, which must come from the GUI thread; a child of the application
    // object.
    static NetworkAccess *sharedNetworkAccess();
    static CookieStore *sharedCookieStore();
    static void clearAllCookies();
    // Makes the proxy settings the application-wide proxy.
    static void updateApplicationProxy(Settings *settings);
    // The proxy-type setting's value: the key name, matched in any letter case; any other
    // value, an empty one included, is no proxy.
    static ProxyType proxyTypeFromName(const QString &name);
    static QString proxyTypeName(ProxyType type);
    static QNetworkProxy::ProxyType proxyType(ProxyType type);
    // Logs the errors; true when the user's setting let them be ignored.
    static bool handleSslErrors(QNetworkReply *reply, const QList<QSslError> &errors);
    static void logSslErrors(QNetworkReply *reply, const QList<QSslError> &errors);
    static QString sslErrorMessage();
    static QString operationString(QNetworkAccessManager::Operation operation);
    static bool isHttpUrl(const QUrl &url);
    // What runs on the thread pool for a local reply; an empty result without a fetcher.
    static ResourceFetcher::Result readResource(ResourceFetcher *fetcher, const QString &path);

    QSharedPointer<OnlineStatus> onlineStatus() const { return m_onlineStatus; }

    // The fetcher is not owned; a second mount of the host replaces the first.
    void mount(const QString &host, ResourceFetcher *fetcher);
    // These three return only once no fetch of a removed fetcher runs any more, so the caller
    // may delete it.
    void unmount(const QString &host);
    // Only while the host is still served by that fetcher: a later mount is left alone.
    void unmount(const QString &host, ResourceFetcher *fetcher);
    // Null switches local serving of web URLs off.
    void setHttpResourceFetcher(ResourceFetcher *fetcher);
    // Aborts every pending local reply.
    void waitForLocalRepliesToFinish();

    void setCookieJar(QNetworkCookieJar *jar);

Q_SIGNALS:
    void urlRequested(const QUrl &url);

protected:
    QNetworkReply *createRequest(QNetworkAccessManager::Operation operation,
        const QNetworkRequest &request, QIODevice *outgoingData) override;

private:
    LocalNetworkReply *createLocalReply(ResourceFetcher *fetcher,
        QNetworkAccessManager::Operation operation, const QNetworkRequest &request,
        const QString &path);
    void localReplyFinished(LocalNetworkReply *reply);
    static void checkForAuthChange(const QNetworkRequest &request);

    std::unique_ptr<NetworkBackend> m_backend;
    // Their users may delete them before they finish, directly or with a NetworkReply wrapping
    // them; such an entry turns null and is pruned.
    QList<QPointer<LocalNetworkReply>> m_pendingLocalReplies;
    QHash<QString, ResourceFetcher *> m_mounts;
    ResourceFetcher *m_httpResourceFetcher = nullptr;
    // Fetches started on the pool that may still be running, finished ones pruned as new start.
    QList<QFuture<ResourceFetcher::Result>> m_fetches;
    QSharedPointer<OnlineStatus> m_onlineStatus;

    static QByteArray m_lastUsedAuthHeader;
    static QMutex m_lastUsedAuthHeaderMutex;
};
