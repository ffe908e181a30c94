#pragma once

#include <QAuthenticator>
#include <QNetworkProxy>
#include <QObject>

class QAbstractSocket;
class QNetworkAccessManager;

// Answers a proxy's demand for credentials by leaving the authenticator alone: the only
// credentials ever offered are those the proxy itself carries (the proxy settings), so a proxy
// that wants others fails the request with the proxy-authentication error and nobody is asked.
class ProxyAuthenticationHandler final : public QObject
{
    Q_OBJECT
public:
    ProxyAuthenticationHandler(QNetworkAccessManager *manager, QObject *parent);
    ProxyAuthenticationHandler(QAbstractSocket *socket, QObject *parent);

private Q_SLOTS:
    void proxyAuthenticationRequired(const QNetworkProxy &proxy, QAuthenticator *authenticator);
};
