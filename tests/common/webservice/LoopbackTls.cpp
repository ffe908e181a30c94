#include "LoopbackTls.h"

#include <QFile>
#include <QSslKey>
#include <QSslSocket>

using namespace Qt::StringLiterals;

static void initLoopbackTlsResource()
{
    // The resource of a static library is registered only when asked for.
    Q_INIT_RESOURCE(loopbackTls);
}

QSslConfiguration LoopbackTls::serverConfiguration(const QString &name)
{
    initLoopbackTlsResource();
    QFile certificate(u":/loopback-tls/%1.pem"_s.arg(name));
    QFile key(u":/loopback-tls/%1.key"_s.arg(name));
    if (!certificate.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly))
        return {};
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setLocalCertificate(QSslCertificate(&certificate, QSsl::Pem));
    tls.setPrivateKey(QSslKey(&key, QSsl::Rsa, QSsl::Pem));
    tls.setPeerVerifyMode(QSslSocket::VerifyNone);
    if (tls.localCertificate().isNull() || tls.privateKey().isNull())
        return {};
    return tls;
}

QList<QSslCertificate> LoopbackTls::authority()
{
    initLoopbackTlsResource();
    QFile file(u":/loopback-tls/ca.pem"_s);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QSslCertificate::fromDevice(&file, QSsl::Pem);
}

bool LoopbackTls::trustAuthority()
{
    const QList<QSslCertificate> certificates = authority();
    if (certificates.size() != 1)
        return false;
    QSslConfiguration trusted = QSslConfiguration::defaultConfiguration();
    trusted.addCaCertificates(certificates);
    QSslConfiguration::setDefaultConfiguration(trusted);
    return true;
}
