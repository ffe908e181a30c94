/*
 * Keeps the last failed load of a page and forwards script console messages to the network log.
 * The engine's loadingChanged signal reaches the slot of the same name, which passes failures to
 * recordLoadError(); that stores URL and text and asks networkError() to translate domain and
 * code. The record stays through later successful loads until clearLastError() or another failure.
 */
#include "WebPage.h"

#include <network/logging.h>

#include <QWebEngineProfile>

using namespace Qt::StringLiterals;

namespace {

// The engine's error numbers (negative), grouped by the engine: 100s connection, 200s
// certificate, 300s HTTP, 800s name resolution.
QNetworkReply::NetworkError networkErrorOfCode(int code)
{
    // Codes with a closer Qt equivalent are matched first; the ranges below catch the rest of
    // their group. So -310 gives TooManyRedirectsError, while -320 falls through to
    // ProtocolFailure.
    switch (code) {
    case -3: // aborted
        return QNetworkReply::OperationCanceledError;
    case -6: // file not found
        return QNetworkReply::ContentNotFoundError;
    case -10: // access denied
        return QNetworkReply::ContentAccessDenied;
    case -7: // timed out
    case -118: // connection timed out
        return QNetworkReply::TimeoutError;
    case -100: // connection closed
    case -101: // connection reset
    case -103: // connection aborted
        return QNetworkReply::RemoteHostClosedError;
    case -102: // connection refused
        return QNetworkReply::ConnectionRefusedError;
    case -105: // name not resolved
    case -137: // name resolution failed
        return QNetworkReply::HostNotFoundError;
    case -106: // internet disconnected
        return QNetworkReply::NetworkSessionFailedError;
    case -107: // SSL protocol error
    case -113: // SSL version or cipher mismatch
        return QNetworkReply::SslHandshakeFailedError;
    case -111: // tunnel connection failed
    case -130: // proxy connection failed
        return QNetworkReply::ProxyConnectionRefusedError;
    case -115: // proxy authentication unsupported
    case -127: // proxy authentication requested
        return QNetworkReply::ProxyAuthenticationRequiredError;
    case -300: // invalid URL
    case -301: // disallowed scheme
    case -302: // unknown scheme
        return QNetworkReply::ProtocolUnknownError;
    case -310: // too many redirects
        return QNetworkReply::TooManyRedirectsError;
    }
    // Each range takes in its round number and stops before the next hundred: -200 to -299 here.
    if (code <= -200 && code > -300)
        return QNetworkReply::SslHandshakeFailedError;
    if (code <= -300 && code > -400)
        return QNetworkReply::ProtocolFailure;
    if (code <= -800 && code > -900)
        return QNetworkReply::HostNotFoundError;
    // Connection codes have no range of their own, so an unlisted one such as -109 ends here.
    return QNetworkReply::UnknownNetworkError;
}

} // namespace

WebPage::WebPage(QObject *parent)
    : WebPage(QWebEngineProfile::defaultProfile(), parent)
{
}

WebPage::WebPage(QWebEngineProfile *profile, QObject *parent)
    : QWebEnginePage(profile, parent)
{
    // The other constructor delegates to this one, so the connection is made exactly once for
    // either.
    connect(this, &QWebEnginePage::loadingChanged, this, &WebPage::loadingChanged);
}

void WebPage::clearLastError()
{
    m_lastError = {};
}

void WebPage::loadingChanged(const QWebEngineLoadingInfo &info)
{
    if (info.status() == QWebEngineLoadingInfo::LoadFailedStatus)
        recordLoadError(info.url(), info.errorString(), info.errorDomain(), info.errorCode());
}

void WebPage::recordLoadError(const QUrl &url, const QString &errorString,
    QWebEngineLoadingInfo::ErrorDomain domain, int errorCode)
{
    m_lastError.url = url;
    m_lastError.errorString = errorString;
    // Assigned only when set: a refused connection followed by a failure in HttpStatusCodeDomain
    // leaves the new URL and text beside the old ConnectionRefusedError.
    if (const Option<QNetworkReply::NetworkError> error = networkError(domain, errorCode))
        m_lastError.networkError = error;
}

Option<QNetworkReply::NetworkError> WebPage::networkError(
    QWebEngineLoadingInfo::ErrorDomain domain, int errorCode)
{
    switch (domain) {
    // Internal errors are translated too, because the table holds codes below 100 such as aborted
    // (-3) and timed out (-7).
    case QWebEngineLoadingInfo::InternalErrorDomain:
    case QWebEngineLoadingInfo::ConnectionErrorDomain:
    case QWebEngineLoadingInfo::CertificateErrorDomain:
    case QWebEngineLoadingInfo::HttpErrorDomain:
    case QWebEngineLoadingInfo::FtpErrorDomain:
    case QWebEngineLoadingInfo::DnsErrorDomain:
        // The table is keyed by negative numbers; forcing the sign makes 102 and -102 both come
        // out as ConnectionRefusedError.
        return networkErrorOfCode(-qAbs(errorCode));
    case QWebEngineLoadingInfo::NoErrorDomain:
    case QWebEngineLoadingInfo::HttpStatusCodeDomain:
        break;
    }
    // Reached for the domains that carry no engine error number; recordLoadError() then keeps its
    // earlier network error.
    return {};
}

void WebPage::javaScriptConsoleMessage(
    JavaScriptConsoleMessageLevel, const QString &message, int lineNumber, const QString &sourceID)
{
    const QString source
        = u"(%1:%2)"_s.arg(sourceID.mid(sourceID.lastIndexOf(u'/') + 1)).arg(lineNumber);
    // qUtf8Printable() keeps the location free of the quotes that QDebug puts around a QString, as
    // it does around the message.
    qCWarning(lcNetwork) << "JS message" << qUtf8Printable(source) << ":" << message;
    if (sourceID == u"undefined"_s && lineNumber == 0) {
        qCWarning(lcNetwork) << "(The source location for this message is not known. Script "
                                "debugging may not be enabled in the Web Inspector)";
    }
}
