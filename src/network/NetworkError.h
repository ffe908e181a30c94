#pragma once

#include <QMetaType>
#include <QNetworkReply>
#include <QString>

// How a request over the network failed: the reply's error, its HTTP status (0 when no answer
// came) and the error text for the log.
class NetworkError
{
public:
    NetworkError() = default;
    NetworkError(QNetworkReply::NetworkError error, int httpStatus, const QString &errorString);
    // Taken from a finished reply; the error text leaves the address's query out.
    static NetworkError fromReply(const QNetworkReply *reply);

    QNetworkReply::NetworkError error() const { return m_error; }
    int httpStatus() const { return m_httpStatus; }
    QString errorString() const { return m_errorString; }

private:
    QNetworkReply::NetworkError m_error = QNetworkReply::NoError;
    int m_httpStatus = 0;
    QString m_errorString;
};

Q_DECLARE_METATYPE(NetworkError)
