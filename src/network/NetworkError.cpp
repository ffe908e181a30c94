#include "NetworkError.h"

#include <QUrl>

NetworkError::NetworkError(
    QNetworkReply::NetworkError error, int httpStatus, const QString &errorString)
    : m_error(error)
    , m_httpStatus(httpStatus)
    , m_errorString(errorString)
{
}

NetworkError NetworkError::fromReply(const QNetworkReply *reply)
{
    // The reply's text quotes the whole address; its query may hold an access token.
    QString text = reply->errorString();
    text.replace(reply->url().toString(), reply->url().toString(QUrl::RemoveQuery));
    return NetworkError(
        reply->error(), reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), text);
}
