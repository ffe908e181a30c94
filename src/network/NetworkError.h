#pragma once

#include <QMetaType>
#include <QNetworkReply>
#include <QString>

class NetworkReply;

// How a request over the network failed: the reply's error, its HTTP status (0 when no answer
// came) and the error text for the log, with the failure's class and the advice for the user.
class NetworkError
{
public:
    NetworkError() = default;
    NetworkError(QNetworkReply::NetworkError error, int httpStatus, const QString &errorString);
    // The error texts leave the address's query out: it may hold an access token.
    explicit NetworkError(const NetworkReply *reply);
    explicit NetworkError(const QNetworkReply *reply);
    static NetworkError fromReply(const QNetworkReply *reply) { return NetworkError(reply); }

    QNetworkReply::NetworkError error() const { return m_error; }
    int httpStatus() const { return m_httpStatus; }
    QString errorString() const { return m_errorString; }

    // No answer came: an error without an HTTP status.
    bool isConnectionError() const;
    bool isSslError() const;
    bool isProxyError() const;
    bool isApiClientError() const;
    bool isApiServerError() const;
    bool isError() const;
    // One translated sentence for the user.
    QString adviceMessage() const;

private:
    QNetworkReply::NetworkError m_error = QNetworkReply::NoError;
    int m_httpStatus = 0;
    QString m_errorString;
};

Q_DECLARE_METATYPE(NetworkError)
