#include "ProxyAuthenticationHandler.h"

#include <QAbstractSocket>
#include <QNetworkAccessManager>

ProxyAuthenticationHandler::ProxyAuthenticationHandler(
    QNetworkAccessManager *manager, QObject *parent)
    : QObject(parent)
{
    // Direct: the toolkit reads the authenticator as soon as the signal returns.
    connect(manager, &QNetworkAccessManager::proxyAuthenticationRequired, this,
        &ProxyAuthenticationHandler::proxyAuthenticationRequired, Qt::DirectConnection);
}

ProxyAuthenticationHandler::ProxyAuthenticationHandler(QAbstractSocket *socket, QObject *parent)
    : QObject(parent)
{
    connect(socket, &QAbstractSocket::proxyAuthenticationRequired, this,
        &ProxyAuthenticationHandler::proxyAuthenticationRequired, Qt::DirectConnection);
}

void ProxyAuthenticationHandler::proxyAuthenticationRequired(
    const QNetworkProxy &, QAuthenticator *)
{
}
