/*
 * Turns the signals of a socket into log lines of the tester, which it only points to.
 */
#include "SslErrorCatcher.h"

#include "ConnectionTester.h"

#include <QSslSocket>

using namespace Qt::StringLiterals;

SslErrorCatcher::SslErrorCatcher(ConnectionTester *tester)
    : m_tester(tester)
{
}

void SslErrorCatcher::handleSocketError()
{
    // Called directly rather than by a signal, sender() is null and nothing is logged.
    if (auto *socket = qobject_cast<QSslSocket *>(sender()))
        ConnectionTester::log(m_tester, u"Socket error: "_s + socket->errorString());
}

void SslErrorCatcher::handleVerifyError(const QSslError &error)
{
    ConnectionTester::logSslError(m_tester, u"Verification error"_s, error);
}
