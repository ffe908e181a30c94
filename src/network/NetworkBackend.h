#pragma once

#include <QNetworkAccessManager>
#include <QPointer>

class QNetworkCookieJar;

// The hook through which a platform network library could take over the requests of chosen
// schemes. Its replies must be NetworkReplyBase objects and it must use the jar given to it.
// This build has no such library: createBackend() makes none.
class NetworkBackend
{
public:
    virtual ~NetworkBackend() = default;

    virtual QNetworkReply *createRequest(QNetworkAccessManager::Operation operation,
        const QNetworkRequest &request, QIODevice *outgoingData, QNetworkAccessManager *manager)
        = 0;
    virtual bool supportsScheme(const QString &scheme) const = 0;

    static bool isPlatformBackendAvailable() { return false; }
    // Owned by the caller; null when this build has no platform library.
    static NetworkBackend *createBackend() { return nullptr; }

    QNetworkCookieJar *cookieJar() const { return m_cookieJar; }
    // Not owned.
    void setCookieJar(QNetworkCookieJar *jar) { m_cookieJar = jar; }

private:
    QPointer<QNetworkCookieJar> m_cookieJar;
};
