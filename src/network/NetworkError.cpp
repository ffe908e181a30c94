/*
 * Condenses a reply into an error code, a status and a text, then sorts the failure into classes.
 * It counts as a connection failure when there is a code but no status; with a status, HttpStatus
 * decides between client and server errors. adviceMessage() builds on the same tests and picks the
 * most specific sentence. The object holds copies and no link to the reply, which may be deleted
 * afterwards.
 */
#include "NetworkError.h"

#include "HttpStatus.h"
#include "NetworkReply.h"

#include <QCoreApplication>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

QString withoutQuery(QString text, const QUrl &url)
{
    // Only the address is rewritten, wherever the text quotes it whole: its query goes, the words
    // around it stay.
    text.replace(url.toString(), url.toString(QUrl::RemoveQuery));
    return text;
}

bool isProxyErrorCode(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
        return true;
    default:
        return false;
    }
}

} // namespace

NetworkError::NetworkError(
    QNetworkReply::NetworkError error, int httpStatus, const QString &errorString)
    : m_error(error)
    , m_httpStatus(httpStatus)
    , m_errorString(errorString)
{
}

// The wrapped reply may already have been destroyed, hence the null tests; the outer reply must
// exist. After redirects the address is that of the last hop.
NetworkError::NetworkError(const NetworkReply *reply)
    : m_error(reply->reply() ? reply->reply()->error() : QNetworkReply::NoError)
    , m_httpStatus(reply->httpStatus())
    , m_errorString(reply->reply() ? withoutQuery(reply->errorString(), reply->reply()->url())
                                   : reply->errorString())
{
}

NetworkError::NetworkError(const QNetworkReply *reply)
    : m_error(reply->error())
    , m_httpStatus(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt())
    , m_errorString(withoutQuery(reply->errorString(), reply->url()))
{
}

bool NetworkError::isConnectionError() const
{
    // A 404 sets an error code as well, but its status keeps it out of here and puts it in
    // isApiClientError().
    return m_error != QNetworkReply::NoError && m_httpStatus == 0;
}

bool NetworkError::isSslError() const
{
    return m_error == QNetworkReply::SslHandshakeFailedError;
}

bool NetworkError::isProxyError() const
{
    // The text is tested too, for proxy failures reported under a general code.
    return isProxyErrorCode(m_error) || m_errorString.startsWith(u"Proxy"_s);
}

bool NetworkError::isApiClientError() const
{
    return HttpStatus::errorClasses(m_httpStatus).testFlag(HttpStatus::ClientError);
}

bool NetworkError::isApiServerError() const
{
    return HttpStatus::errorClasses(m_httpStatus).testFlag(HttpStatus::ServerError);
}

bool NetworkError::isError() const
{
    return isConnectionError() || isApiClientError() || isApiServerError();
}

QString NetworkError::adviceMessage() const
{
    // The class is no QObject, so the translation context is named by hand; QT_TRANSLATE_NOOP
    // marks the same texts for extraction.
    const auto translate
        = [](const char *text) { return QCoreApplication::translate("QObject", text); };
    if (isConnectionError()) {
        if (isSslError())
            return translate(QT_TRANSLATE_NOOP(
                "QObject", "Unable to establish a secure connection to Quillery's services."));
        if (isProxyError()) {
            return translate(QT_TRANSLATE_NOOP("QObject",
                "Unable to reach Quillery's services through your proxy server. "
                "Please check your connection settings."));
        }
        return translate(QT_TRANSLATE_NOOP(
            "QObject", "Unable to connect to Quillery. Please check your network connection."));
    }
    const HttpStatus::ErrorClasses classes = HttpStatus::errorClasses(m_httpStatus);
    if (classes.testFlag(HttpStatus::ClientError))
        return translate(QT_TRANSLATE_NOOP("QObject", "There was a problem with this request"));
    if (!classes.testFlag(HttpStatus::ServerError))
        return translate(QT_TRANSLATE_NOOP("QObject", "No error occurred"));
    // 503 carries both flags, 0x8 and 0x10, while 500 carries 0x8 alone and gets the general
    // sentence below.
    if (classes.testFlag(HttpStatus::ServiceUnavailable)) {
        return translate(QT_TRANSLATE_NOOP("QObject",
            "The server had a temporary problem handling this request. Please try "
            "again later."));
    }
    return translate(QT_TRANSLATE_NOOP(
        "QObject", "The server had a problem handling this request. Please try again later."));
}
