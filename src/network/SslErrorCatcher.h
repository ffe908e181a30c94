#pragma once

#include <QObject>
#include <QSslError>

class ConnectionTester;

// Writes the errors of the connection tester's SSL probe socket into the tester's lines.
class SslErrorCatcher final : public QObject
{
    Q_OBJECT
public:
    explicit SslErrorCatcher(ConnectionTester *tester);

public Q_SLOTS:
    void handleSocketError();
    void handleVerifyError(const QSslError &error);

private:
    ConnectionTester *m_tester;
};
