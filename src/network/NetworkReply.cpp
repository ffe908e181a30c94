/*
 * Wraps one QNetworkReply at a time and follows redirects by sending a new request and swapping
 * the wrapped reply, so listeners stay connected to the same object. The end of a wrapped reply
 * runs through replyFinished() to handleFinishedReply(), which either goes to the next hop or
 * emits finished(). setReply() makes the swap: it cuts the old reply off, takes ownership of the
 * new one and reconnects the idle timer and the signals that have listeners. The wrapped reply can
 * be destroyed from outside, so the accessors test for null.
 */
#include "NetworkReply.h"

#include "NetworkAccess.h"
#include "NetworkReplyBase.h"
#include "logging.h"

#include <shared/CachedSetting.h>
#include <shared/DebugLog.h>
#include <shared/GlobalSettings.h>

#include <QMetaMethod>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QStringDecoder>
#include <QTimer>
#include <QTimerEvent>

using namespace Qt::StringLiterals;

namespace {

constexpr qsizetype loggedBodySize = 4096;
const QByteArray redacted = "<redacted>";

bool isRedactedHeader(const QByteArray &name)
{
    return name.compare("Set-Cookie", Qt::CaseInsensitive) == 0
        || name.compare("Cookie", Qt::CaseInsensitive) == 0
        || name.compare("Authorization", Qt::CaseInsensitive) == 0;
}

// Values of tokens, the client secret and passwords in a query, a form or JSON, and the password
// of a URL's user information (the toolkit's error texts quote the URL whole).
QByteArray redactSecrets(const QByteArray &text)
{
    // The group keeps the name, the separator and an opening quote; the value runs to the next
    // quote, ampersand, blank, comma, semicolon or closing brace. In access_token=abc&x=1 only abc
    // is replaced.
    static const QRegularExpression secret(
        uR"re(((?:access_token|refresh_token|client_secret|password)"?\s*[:=]\s*"?)[^"&\s,;}]*)re"_s);
    // Needs an @ before the first slash after the scheme's own: user:pw@host loses pw, while a
    // plain host:8080 is left as it is.
    static const QRegularExpression urlPassword(
        uR"re((\b[A-Za-z][A-Za-z0-9+.-]*://[^/\s:@]*:)[^/\s@]*@)re"_s);
    QString result = QString::fromUtf8(text);
    result.replace(secret, u"\\1<redacted>"_s);
    result.replace(urlPassword, u"\\1<redacted>@"_s);
    return result.toUtf8();
}

QByteArray headerValueForLog(const QByteArray &name, const QByteArray &value)
{
    // Headers not hidden whole are still searched, since a Location value, for one, can hold a
    // token in its query.
    return isRedactedHeader(name) ? redacted : redactSecrets(value);
}

bool isBinary(const QByteArray &data)
{
    // A NUL is valid UTF-8, so the decoder alone would take it for text.
    if (data.contains('\0'))
        return true;
    // decode() is lazy: the conversion to QString makes it run, and without that hasError() would
    // have nothing to report.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    (void)decoder.decode(data).operator QString();
    return decoder.hasError();
}

} // namespace

// The manager becomes the parent, so this object goes with it at the latest. A null reply is
// allowed and leaves the object without a parent.
NetworkReply::NetworkReply(QNetworkReply *reply)
    : QObject(reply ? reply->manager() : nullptr)
{
    setReply(reply);
}

NetworkReply::~NetworkReply()
{
    // A wrapped reply that is still a child goes with this object, which drops their connections
    // first; only one given another parent is disconnected and left to delete itself.
    if (m_reply && m_reply->parent() != this)
        setReply(nullptr);
}

QNetworkAccessManager::Operation NetworkReply::operation() const
{
    return m_reply ? m_reply->operation() : QNetworkAccessManager::UnknownOperation;
}

bool NetworkReply::isRunning() const
{
    // isRunning() is not virtual in QNetworkReply, so a NetworkReplyBase has to be asked through
    // its own type.
    if (const auto *own = qobject_cast<NetworkReplyBase *>(m_reply))
        return own->isRunning();
    return m_reply && m_reply->isRunning();
}

bool NetworkReply::usingPlatformNetworkLibrary() const
{
    // True for the replies of local fetchers too, as LocalNetworkReply is also a NetworkReplyBase.
    return qobject_cast<NetworkReplyBase *>(m_reply) != nullptr;
}

QSslConfiguration NetworkReply::sslConfig() const
{
    return m_reply ? m_reply->sslConfiguration() : QSslConfiguration();
}

void NetworkReply::setError(QNetworkReply::NetworkError code, const QString &text)
{
    if (!m_reply)
        return;
    // QNetworkReply keeps the setter protected; a member pointer taken through a subclass
    // reaches it for any reply, without an error signal.
    struct Setter : QNetworkReply
    {
        using QNetworkReply::setError;
    };
    (m_reply->*&Setter::setError)(code, text);
}

QNetworkRequest NetworkReply::originalRequest() const
{
    if (m_redirectCount > 0)
        return m_originalRequest;
    return m_reply ? m_reply->request() : QNetworkRequest();
}

QVariant NetworkReply::attribute(QNetworkRequest::Attribute attribute) const
{
    return m_reply ? m_reply->attribute(attribute) : QVariant();
}

int NetworkReply::httpStatus() const
{
    return attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

bool NetworkReply::hadError() const
{
    return m_reply && m_reply->error() != QNetworkReply::NoError;
}

// SSL errors that were not ignored follow the reply's own text, one per line with the common name
// of the certificate.
QString NetworkReply::errorString() const
{
    QString text = m_reply ? m_reply->errorString() : QString();
    for (const QSslError &sslError : m_sslErrors) {
        const QString line = sslError.errorString()
            + u" (Cert: %1)"_s.arg(
                sslError.certificate().subjectInfo(QSslCertificate::CommonName).join(u", "_s));
        if (!text.isEmpty())
            text += u'\n';
        text += line;
    }
    return text;
}

QList<QPair<QByteArray, QByteArray>> NetworkReply::rawHeaderPairs() const
{
    if (!m_reply)
        return {};
    const QList<QNetworkReply::RawHeaderPair> &pairs = m_reply->rawHeaderPairs();
    return QList<QPair<QByteArray, QByteArray>>(pairs.cbegin(), pairs.cend());
}

void NetworkReply::writeToVerboseLog(
    const QString &label, bool withBody, const QByteArray &data) const
{
    if (!applicationDebugLog() || applicationDebugLog()->logLevel() < DebugLog::Verbose)
        return;
    const QList<QPair<QByteArray, QByteArray>> pairs = rawHeaderPairs();
    for (const auto &pair : pairs) {
        LOG_VERBOSE << "> " << QString::fromLatin1(pair.first) << ": "
                    << QString::fromLatin1(headerValueForLog(pair.first, pair.second));
    }
    if (withBody)
        LOG_VERBOSE << label << "Body:" << QString::fromUtf8(redactSecrets(data));
    else
        LOG_VERBOSE << label << "Length:" << data.size();
}

void NetworkReply::logResponse(const QByteArray &body) const
{
    LOG_STANDARD << httpStatus()
                 << QString::fromUtf8(redactSecrets(originalRequest().url().toEncoded()));
    if (m_redirectCount > 0 && m_reply) {
        LOG_STANDARD << "Redirected URL:"
                     << QString::fromUtf8(redactSecrets(m_reply->request().url().toEncoded()));
    }
    // Takes the wrapped reply's own text: the SSL lines that errorString() adds were logged when
    // they arrived. hadError() implies that the reply exists.
    if (hadError())
        LOG_STANDARD << "Error:"
                     << QString::fromUtf8(redactSecrets(m_reply->errorString().toUtf8()));
    QByteArrayList headers;
    const QList<QPair<QByteArray, QByteArray>> pairs = rawHeaderPairs();
    for (const auto &pair : pairs)
        headers.append(pair.first + ": " + headerValueForLog(pair.first, pair.second));
    LOG_STANDARD << "Headers:" << QString::fromLatin1(headers.join(", "));
    if (body.isEmpty())
        return;
    // Cut before the checks, so that a large body costs no more than 4096 bytes of decoding and
    // matching.
    const QByteArray head = body.left(loggedBodySize);
    if (isBinary(head))
        LOG_STANDARD << "Body: <Binary Data>";
    else
        LOG_STANDARD << "Body:" << QString::fromUtf8(redactSecrets(head));
}

QNetworkRequest NetworkReply::withManualRedirects(QNetworkRequest request)
{
    // Setting the attribute copies the request's data, shared with the caller's until then.
    if (!hasManualRedirects(request)) {
        request.setAttribute(
            QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    }
    return request;
}

bool NetworkReply::isRedirectStatus(int status)
{
    // 308 is 307 made permanent: the moved page's own answer is not the one asked for.
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool NetworkReply::hasManualRedirects(const QNetworkRequest &request)
{
    const QVariant policy = request.attribute(QNetworkRequest::RedirectPolicyAttribute);
    // An unset attribute also converts to 0, the value of ManualRedirectPolicy, though the toolkit
    // then applies its default; isValid() tells the two apart.
    return policy.isValid() && policy.toInt() == QNetworkRequest::ManualRedirectPolicy;
}

QNetworkRequest NetworkReply::createRedirectRequest(
    const QNetworkRequest &request, const QUrl &target)
{
    QNetworkRequest redirect(request);
    redirect.setUrl(request.url().resolved(target));
    // A null value removes the header. The target may be another host, which must not receive the
    // first one's credentials. NetworkAccess::checkForAuthChange() then finds no header and leaves
    // the cookies alone.
    redirect.setRawHeader("Authorization", QByteArray());
    redirect.setRawHeader("Cookie", QByteArray());
    return redirect;
}

void NetworkReply::setReply(QNetworkReply *reply)
{
    if (m_reply) {
        // Disconnected first, or the old reply's destroyed() would later reach replyDestroyed()
        // and null the pointer to the new one.
        m_reply->disconnect(this);
        // During a redirect this may run inside the old reply's own finished() signal, so it
        // cannot be deleted on the spot.
        m_reply->deleteLater();
    }
    m_reply = reply;
    m_forwarded = 0;
    m_transferWatched = false;
    if (!m_reply)
        return;
    m_reply->setParent(this);
    connect(m_reply, &QNetworkReply::finished, this, &NetworkReply::replyFinished);
    connect(m_reply, &QNetworkReply::sslErrors, this, &NetworkReply::replySslErrors);
    connect(m_reply, &QObject::destroyed, this, &NetworkReply::replyDestroyed);
    // connectNotify() runs only when a listener connects, so those that connected before a
    // redirect are picked up here; without this they would hear nothing from the next reply.
    if (isSignalConnected(QMetaMethod::fromSignal(&NetworkReply::readyRead)))
        forward(ForwardReadyRead);
    if (isSignalConnected(QMetaMethod::fromSignal(&NetworkReply::downloadProgress)))
        forward(ForwardDownloadProgress);
    if (isSignalConnected(QMetaMethod::fromSignal(&NetworkReply::uploadProgress)))
        forward(ForwardUploadProgress);
    if (isSignalConnected(QMetaMethod::fromSignal(&NetworkReply::error)))
        forward(ForwardError);
    if (m_transferTimeout > 0)
        watchTransfer();
    // Each hop gets the full idle time anew.
    restartTransferTimer();
}

void NetworkReply::connectNotify(const QMetaMethod &signal)
{
    if (signal == QMetaMethod::fromSignal(&NetworkReply::readyRead))
        forward(ForwardReadyRead);
    else if (signal == QMetaMethod::fromSignal(&NetworkReply::downloadProgress))
        forward(ForwardDownloadProgress);
    else if (signal == QMetaMethod::fromSignal(&NetworkReply::uploadProgress))
        forward(ForwardUploadProgress);
    else if (signal == QMetaMethod::fromSignal(&NetworkReply::error))
        forward(ForwardError);
}

void NetworkReply::forward(Forwarded signal)
{
    // One connection serves any number of listeners; a second would deliver each signal twice.
    // Without a reply nothing is marked, and setReply() catches up later.
    if (!m_reply || (m_forwarded & signal))
        return;
    m_forwarded |= signal;
    switch (signal) {
    case ForwardReadyRead:
        connect(m_reply, &QNetworkReply::readyRead, this, &NetworkReply::readyRead);
        break;
    case ForwardDownloadProgress:
        connect(m_reply, &QNetworkReply::downloadProgress, this, &NetworkReply::downloadProgress);
        break;
    case ForwardUploadProgress:
        connect(m_reply, &QNetworkReply::uploadProgress, this, &NetworkReply::uploadProgress);
        break;
    case ForwardError:
        connect(m_reply, &QNetworkReply::errorOccurred, this, &NetworkReply::error);
        break;
    }
}

void NetworkReply::watchTransfer()
{
    if (!m_reply || m_transferWatched)
        return;
    m_transferWatched = true;
    connect(m_reply, &QNetworkReply::readyRead, this, &NetworkReply::restartTransferTimer);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &NetworkReply::restartTransferTimer);
    connect(m_reply, &QNetworkReply::uploadProgress, this, &NetworkReply::restartTransferTimer);
}

// A limit on silence, not on the whole transfer: with 30000 ms, data every 20 seconds keeps the
// reply alive however long it takes. Zero or less switches it off; the signal connections remain,
// but restartTransferTimer() then returns early.
void NetworkReply::setTransferTimeout(int ms)
{
    if (ms <= 0) {
        m_transferTimer.stop();
        m_transferTimeout = 0;
        return;
    }
    m_transferTimeout = ms;
    watchTransfer();
    restartTransferTimer();
}

void NetworkReply::restartTransferTimer()
{
    if (m_transferTimeout <= 0)
        return;
    if (m_reply && !m_reply->isFinished())
        m_transferTimer.start(m_transferTimeout, this);
    else
        m_transferTimer.stop();
}

void NetworkReply::timerEvent(QTimerEvent *event)
{
    if (event->timerId() != m_transferTimer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    // The timer would fire again and again until stopped.
    m_transferTimer.stop();
    transferTimedOut();
}

void NetworkReply::transferTimedOut()
{
    if (!m_reply || m_reply->isFinished())
        return;
    LOG_VERBOSE << "no answer within" << m_transferTimeout << "ms; aborting"
                << m_reply->url().toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);
    m_timedOut = true;
    // Aborting finishes the reply at once; replyFinished() gives it the error that says why.
    m_reply->abort();
}

void NetworkReply::cancel()
{
    if (m_reply)
        m_reply->abort();
}

void NetworkReply::replyFinished()
{
    m_transferTimer.stop();
    if (m_timedOut)
        setError(QNetworkReply::TimeoutError, tr("The server did not answer in time."));
    // Read at every answer; a change in the debug settings applies from the next one.
    static const CachedSetting responseDelay(
        Settings::global(), Settings::Debug_NetworkResponseDelay);
    const int delay = responseDelay.value().toInt();
    // An unset or zero delay handles the answer within the signal. Otherwise the timer is bound to
    // this object and dies with it; the wrapped reply may be gone by then, which
    // handleFinishedReply() tests.
    if (delay <= 0)
        handleFinishedReply();
    else
        QTimer::singleShot(delay, this, &NetworkReply::handleFinishedReply);
}

void NetworkReply::replySslErrors(const QList<QSslError> &errors)
{
    // The errors are logged once on either path, as handleSslErrors() logs for itself. They are
    // kept for errorString() unless the setting let them pass.
    if (!m_sslErrorsIgnorable)
        NetworkAccess::logSslErrors(m_reply, errors);
    if (!m_sslErrorsIgnorable || !NetworkAccess::handleSslErrors(m_reply, errors))
        m_sslErrors.append(errors);
}

void NetworkReply::replyDestroyed()
{
    // Only the current reply gets here, since setReply() disconnects the earlier ones.
    m_reply = nullptr;
}

void NetworkReply::handleFinishedReply()
{
    if (m_reply && isRedirectStatus(httpStatus())) {
        // With a limit of 2, two redirects are followed and a third redirect answer gets the
        // error. When followRedirect() declines, finished() is emitted for the redirect answer
        // itself.
        if (m_redirectCount < m_maxRedirects) {
            if (followRedirect())
                return;
        } else {
            setError(QNetworkReply::UnknownContentError, u"Too many redirects"_s);
        }
    }
    Q_EMIT finished();
}

bool NetworkReply::followRedirect()
{
    const QUrl target = m_reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl();
    if (target.isEmpty()) {
        qCWarning(lcNetwork) << "Unable to follow redirect.  Redirect target URL not specified.";
        return false;
    }
    // Resolved before the test below, since a relative target such as /b has no scheme of its own.
    const QNetworkRequest request = createRedirectRequest(m_reply->request(), target);
    // As the toolkit's own safe policy: web addresses only, and never from https down to http.
    const QUrl from = m_reply->request().url();
    if (!NetworkAccess::isHttpUrl(request.url())
        || (from.scheme() == u"https"_s && request.url().scheme() != u"https"_s)) {
        setError(QNetworkReply::InsecureRedirectError,
            u"Redirect to an unsafe address refused: %1"_s.arg(
                request.url().toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery)));
        return false;
    }
    QNetworkAccessManager *manager = m_reply->manager();
    QNetworkReply *next = nullptr;
    // Only HEAD and GET are sent again; a redirected POST ends with an error, whatever the
    // redirect status. With a NetworkAccess as manager, the new request runs through
    // createRequest() like any other.
    switch (m_reply->operation()) {
    case QNetworkAccessManager::HeadOperation:
        next = manager->head(request);
        break;
    case QNetworkAccessManager::GetOperation:
        next = manager->get(request);
        break;
    default:
        setError(QNetworkReply::UnknownContentError,
            u"Redirects not supported for this type of operation"_s);
        return false;
    }
    // Only the first hop stores it, so in a chain from A to B to C the original stays A. It has to
    // be taken before setReply() lets the old reply go.
    if (m_redirectCount == 0)
        m_originalRequest = m_reply->request();
    ++m_redirectCount;
    setReply(next);
    return true;
}
