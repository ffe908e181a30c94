#pragma once

#include <QList>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>

// The test-only TLS files of data/loopback-tls: a certificate authority that only tests trust,
// a server certificate for 127.0.0.1 and localhost signed by it ("server"), and one that nobody
// signed ("untrusted").
class LoopbackTls final
{
public:
    // The server side for a stand-in; null when the files could not be read.
    static QSslConfiguration serverConfiguration(const QString &name = QStringLiteral("server"));
    static QList<QSslCertificate> authority();
    // Every later connection of the process trusts the test authority, beside the system's;
    // certificates are checked as always. False when the authority could not be read.
    [[nodiscard]] static bool trustAuthority();
};
