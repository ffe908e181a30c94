#include "OpenApiRequest.h"

#include <network/NetworkAccess.h>
#include <network/NetworkError.h>
#include <network/NetworkReply.h>
#include <quillery/Uuid.h>
#include <shared/DebugLog.h>
#include <shared/JsonUtils.h>
#include <shared/OAuth2Session.h>
#include <shared/SecureHash.h>

#include <QAuthenticator>
#include <QHash>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

constexpr auto attributesAttribute = QNetworkRequest::Attribute(QNetworkRequest::User + 1);

bool isSecretParameter(const QString &name)
{
    return name.contains(u"token"_s, Qt::CaseInsensitive)
        || name.contains(u"password"_s, Qt::CaseInsensitive)
        || name.contains(u"secret"_s, Qt::CaseInsensitive);
}

// What a part of a path stands for in a profiler sample's name: a placeholder for an id, or
// nothing when the part is kept.
QString idPlaceholder(QStringView part)
{
    if (part.isEmpty())
        return QString();
    // Only a part of a uuid's length (32, 36 or 38 characters) is worth its pattern.
    const qsizetype length = part.trimmed().size();
    if (length >= 32 && length <= 38) {
        bool ok = false;
        const Quillery::Uuid uuid = Quillery::Uuid::fromString(part.toString(), &ok);
        if (ok && !uuid.isNull())
            return u"{uuid}"_s;
    }
    if (part.size() == 40 && SecureHash::isValidSha1(part.toString()))
        return u"{sha1}"_s;
    bool ok = false;
    const quint64 number = part.toULongLong(&ok);
    if (ok && number != 0)
        return u"{id}"_s;
    return QString();
}

// The renewal under way for each token store, on this thread. The endpoint takes a refresh token
// once: a request refused while a renewal runs waits for it rather than offering the same token,
// which the endpoint would refuse.
QHash<const OAuth2Session *, QPointer<OAuth2Authentication>> &renewalsUnderWay()
{
    static thread_local QHash<const OAuth2Session *, QPointer<OAuth2Authentication>> renewals;
    return renewals;
}

} // namespace

OpenApiRequest::OpenApiRequest(
    const QString &category, int version, OAuth2Session *session, QObject *parent)
    : QObject(parent)
    , m_category(category)
    , m_session(session)
    , m_apiVersion(version)
{
    m_lastCall.attributes.expectedStatus = 200;
    connect(this, &OpenApiRequest::callFailed, this, &OpenApiRequest::processCallFailedLog);
    connect(this, &OpenApiRequest::callFailed, this, &OpenApiRequest::processCallFailed);
    connect(this, &OpenApiRequest::callResult, this, &OpenApiRequest::processCallResult);
    // Once: a request is made for every call, and a registration by name looks the name up.
    static const bool registered = [] {
        if (!QMetaType::fromName("ApiError").isValid())
            qRegisterMetaType<ApiError>("ApiError");
        qRegisterMetaType<OpenApiRequest::RequestAttributes>("OpenApiRequest::RequestAttributes");
        return true;
    }();
    Q_UNUSED(registered);
    setNetwork(NetworkAccess::sharedNetworkAccess());
}

OpenApiRequest::~OpenApiRequest()
{
    if (m_reply) {
        NetworkReply *reply = m_reply;
        m_reply = nullptr;
        reply->disconnect(this);
        reply->cancel();
        reply->deleteLater();
    }
    endProfilerSample();
}

bool OpenApiRequest::isRunning() const
{
    return (m_reply && m_reply->isRunning()) || m_tokenRefresh;
}

void OpenApiRequest::setNetwork(QNetworkAccessManager *network)
{
    if (m_network)
        disconnect(m_network, nullptr, this, nullptr);
    m_network = network;
    if (m_network) {
        connect(m_network, &QNetworkAccessManager::authenticationRequired, this,
            &OpenApiRequest::authenticationRequired);
    }
}

QString OpenApiRequest::createQueryPath(const QString &method) const
{
    QString path;
    if (m_apiVersion == 1)
        path = u"/oapi/%1/%2"_s.arg(m_category, method);
    else if (m_apiVersion == 2)
        path = u"/%1/%2"_s.arg(m_category, method);
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

QString OpenApiRequest::anonymizeIdsInPath(const QString &path)
{
    // Run for every call, whose path mostly holds no id: the text is rebuilt only once a part is
    // replaced.
    const QStringView whole(path);
    QString anonymized;
    qsizetype copied = 0;
    qsizetype start = 0;
    while (start <= whole.size()) {
        qsizetype end = whole.indexOf(u'/', start);
        if (end < 0)
            end = whole.size();
        const QString placeholder = idPlaceholder(whole.sliced(start, end - start));
        if (!placeholder.isEmpty()) {
            anonymized += whole.sliced(copied, start - copied);
            anonymized += placeholder;
            copied = end;
        }
        start = end + 1;
    }
    if (copied == 0)
        return path;
    anonymized += whole.sliced(copied);
    return anonymized;
}

bool OpenApiRequest::isJson(const QString &contentType)
{
    // The media type alone counts: "application/json; charset=utf-8" is JSON, and so are the
    // structured "+json" types.
    QStringView mediaType(contentType);
    const qsizetype parameters = mediaType.indexOf(u';');
    if (parameters >= 0)
        mediaType.truncate(parameters);
    mediaType = mediaType.trimmed();
    return mediaType.compare(u"application/json", Qt::CaseInsensitive) == 0
        || mediaType.endsWith(u"json", Qt::CaseInsensitive);
}

OpenApiRequest::RequestAttributes OpenApiRequest::attributesFromNetworkReply(
    const NetworkReply *reply)
{
    if (!reply)
        return RequestAttributes();
    const QVariant value = reply->originalRequest().attribute(attributesAttribute);
    if (value.canConvert<RequestAttributes>())
        return value.value<RequestAttributes>();
    return RequestAttributes();
}

OpenApiRequest::RequestAttributes OpenApiRequest::attributesFromQNetworkReply(
    const QNetworkReply *reply)
{
    if (!reply)
        return RequestAttributes();
    const QVariant value = reply->request().attribute(attributesAttribute);
    if (value.canConvert<RequestAttributes>())
        return value.value<RequestAttributes>();
    return RequestAttributes();
}

bool OpenApiRequest::get(const QString &path, const Parameters &getParameters,
    quint32 expectedStatus, const QVariant &userData, const HttpHeaders &contentTypeHeaders)
{
    return saveAndCall(
        u"get"_s, path, getParameters, { expectedStatus, userData, contentTypeHeaders });
}

bool OpenApiRequest::get(const QString &path, quint32 expectedStatus, const QVariant &userData,
    const HttpHeaders &contentTypeHeaders)
{
    return saveAndCall(u"get"_s, path, {}, { expectedStatus, userData, contentTypeHeaders });
}

bool OpenApiRequest::post(const QString &path, const Parameters &postParameters,
    quint32 expectedStatus, const QVariant &userData, const HttpHeaders &contentTypeHeaders)
{
    return saveAndCall(
        u"post"_s, path, postParameters, { expectedStatus, userData, contentTypeHeaders });
}

bool OpenApiRequest::put(const QString &path, const Parameters &getParameters,
    quint32 expectedStatus, const QVariant &userData, const HttpHeaders &contentTypeHeaders)
{
    return saveAndCall(
        u"put"_s, path, getParameters, { expectedStatus, userData, contentTypeHeaders });
}

bool OpenApiRequest::deleteMethod(const QString &path, const Parameters &getParameters,
    quint32 expectedStatus, const QVariant &userData, const HttpHeaders &contentTypeHeaders)
{
    return saveAndCall(
        u"delete"_s, path, getParameters, { expectedStatus, userData, contentTypeHeaders });
}

bool OpenApiRequest::saveAndCall(const QString &method, const QString &path,
    const Parameters &parameters, const RequestAttributes &attributes)
{
    m_lastCall = CallParams { method, path, parameters, attributes };
    m_tokenRefreshCount = 0;
    return call(createRequestUrl(path), method, parameters, attributes);
}

bool OpenApiRequest::call(const QString &method, const QString &path, const Parameters &parameters,
    const RequestAttributes &attributes)
{
    return call(createRequestUrl(path), method, parameters, attributes);
}

bool OpenApiRequest::call(const QUrl &url, const QString &method, const Parameters &parameters,
    const RequestAttributes &attributes)
{
    QNetworkAccessManager::Operation operation;
    if (method == u"get"_s)
        operation = QNetworkAccessManager::GetOperation;
    else if (method == u"delete"_s)
        operation = QNetworkAccessManager::DeleteOperation;
    else if (method == u"post"_s)
        operation = QNetworkAccessManager::PostOperation;
    else if (method == u"put"_s)
        operation = QNetworkAccessManager::PutOperation;
    else
        return false;

    m_canceled = false;
    // One call at a time: a call started over a running one replaces it.
    if (m_reply) {
        NetworkReply *previous = m_reply;
        m_reply = nullptr;
        previous->disconnect(this);
        previous->cancel();
        previous->deleteLater();
        endProfilerSample();
    }
    dropTokenRefresh();

    m_sentAccessToken = m_session ? m_session->accessToken() : QString();
    QNetworkRequest request
        = OpenApiQueryFactory::createRequest(url, method, parameters, m_session);
    if (applicationDebugLog() && applicationDebugLog()->logLevel() >= DebugLog::Verbose)
        LOG_VERBOSE << "sending OAPI request to:" << OpenApiQueryFactory::urlForLog(request.url());
    request.setAttribute(attributesAttribute, QVariant::fromValue(attributes));
    // Set here, on the request's own data, so that no later step copies it to set it again.
    request.setAttribute(
        QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    for (auto it = attributes.contentTypeHeaders.constBegin();
         it != attributes.contentTypeHeaders.constEnd(); ++it) {
        request.setHeader(it.key(), it.value());
    }

    QByteArray body;
    if (operation == QNetworkAccessManager::PostOperation
        || operation == QNetworkAccessManager::PutOperation) {
        if (!request.header(QNetworkRequest::ContentTypeHeader).isValid()) {
            request.setHeader(
                QNetworkRequest::ContentTypeHeader, u"application/x-www-form-urlencoded"_s);
        }
        if (parameters.size() == 1 && parameters.constBegin().key().isEmpty()) {
            body = parameters.constBegin().value().toUtf8();
        } else {
            QByteArrayList pairs;
            for (auto it = parameters.constBegin(); it != parameters.constEnd(); ++it) {
                LOG_VERBOSE << "POST param:" << it.key()
                            << (isSecretParameter(it.key()) ? u"<redacted>"_s : it.value());
                pairs.append(
                    QUrl::toPercentEncoding(it.key()) + '=' + QUrl::toPercentEncoding(it.value()));
            }
            body = pairs.join('&');
        }
    }

    QNetworkReply *sent = submitRequest(operation, request, body);
    if (!sent)
        return false;
    replyStarted(new NetworkReply(sent));
    return true;
}

QNetworkReply *OpenApiRequest::submitRequest(
    QNetworkAccessManager::Operation operation, const QNetworkRequest &sent, const QByteArray &body)
{
    if (!m_network)
        return nullptr;
    const QNetworkRequest request = NetworkReply::withManualRedirects(sent);
    switch (operation) {
    case QNetworkAccessManager::GetOperation:
        return m_network->get(request);
    case QNetworkAccessManager::PostOperation:
        return m_network->post(request, body);
    case QNetworkAccessManager::PutOperation:
        return m_network->put(request, body);
    case QNetworkAccessManager::DeleteOperation:
        return m_network->deleteResource(request);
    default:
        return nullptr;
    }
}

void OpenApiRequest::replyStarted(NetworkReply *reply)
{
    const QString path = anonymizeIdsInPath(reply->originalRequest().url().path());
    endProfilerSample();
    m_profilerToken = Profiler::global()->start(
        u"oapi-call:%1:%2"_s.arg(NetworkAccess::operationString(reply->operation()), path));
    reply->setTransferTimeout(m_transferTimeout);
    connect(reply, &NetworkReply::finished, this, &OpenApiRequest::replyFinished);
    m_reply = reply;
}

void OpenApiRequest::endProfilerSample()
{
    if (!m_profilerToken.isSet())
        return;
    Profiler::global()->end(m_profilerToken.value());
    m_profilerToken = Option<Profiler::Token>();
}

void OpenApiRequest::replyFinished()
{
    auto *reply = qobject_cast<NetworkReply *>(sender());
    if (!reply)
        return;
    if (reply == m_reply) {
        m_reply = nullptr;
        endProfilerSample();
    }

    const QUrl url = reply->originalRequest().url();
    const RequestAttributes attributes = attributesFromNetworkReply(reply);
    const int status = reply->httpStatus();
    const QByteArray body
        = reply->reply() && reply->reply()->isOpen() ? reply->reply()->readAll() : QByteArray();
    const QString contentType = reply->reply()
        ? QString::fromLatin1(reply->reply()->rawHeader("Content-Type"))
        : QString();
    const bool json = isJson(contentType);

    if (reply->hadError()) {
        const bool wasCanceled
            = reply->reply() && reply->reply()->error() == QNetworkReply::OperationCanceledError;
        if (!wasCanceled)
            reply->logResponse(body);
        // A refused token is renewed and the call repeated. The service also answers some
        // tokens it no longer takes with 500, so a reading call is repeated on 500 too; a call
        // that sends something is not, since it may have done its work before the failure.
        const bool reading
            = reply->reply() && reply->reply()->operation() == QNetworkAccessManager::GetOperation;
        const bool renew = status == 401 || (status == 500 && reading);
        if (!wasCanceled && renew && m_tokenRefreshCount < maxTokenRefreshes) {
            ++m_tokenRefreshCount;
            reply->writeToVerboseLog(u"OpenAPI response"_s, json, body);
            reply->deleteLater();
            // Another request renewed the token while this call was under way: the call goes
            // again with that token, without spending the refresh token once more.
            const QString current = m_session ? m_session->accessToken() : QString();
            if (!current.isEmpty() && current != m_sentAccessToken)
                retryLastCall();
            else
                refreshAccessToken();
            return;
        }
        if (!wasCanceled) {
            ApiError::Error kind = ApiError::UNKNOWN;
            if (status == 401)
                kind = ApiError::AUTHORISATIONFAILED; // still refused after the renewals
            else if (status == 404)
                kind = ApiError::INVALIDURI;
            handleApiError(reply, body, kind);
        }
        Q_EMIT finished();
    } else {
        if (json) {
            handleReply(reply, url, status, body, attributes);
        } else if (status > 0 && quint32(status) != attributes.expectedStatus) {
            // An answer of another status is not the call's: an empty one ("no content",
            // "accepted") is no file, and a page that a portal or proxy answers with is not what
            // the service would have said.
            Q_EMIT callFailed(url, ApiError(NetworkError(reply), ApiError::UNKNOWN, QString()),
                attributes.userData);
        } else {
            static const QRegularExpression quotedName(uR"re(^[^=]+="(.+)")re"_s);
            QString fileName = QString::fromUtf8(
                reply->reply() ? reply->reply()->rawHeader("Content-Disposition") : QByteArray());
            fileName.replace(quotedName, u"\\1"_s);
            // A name, never a path: the server's text must not lead a caller out of its folder.
            fileName
                = fileName.mid(qMax(fileName.lastIndexOf(u'/'), fileName.lastIndexOf(u'\\')) + 1);
            Q_EMIT callResult(url, QVariant(body), attributes.userData, fileName);
        }
        Q_EMIT finished();
    }
    reply->writeToVerboseLog(u"OpenAPI response"_s, json, body);
    reply->deleteLater();
}

void OpenApiRequest::handleReply(NetworkReply *reply, const QUrl &url, int status,
    const QByteArray &body, const RequestAttributes &attributes)
{
    if (status >= 0 && quint32(status) == attributes.expectedStatus) {
        // "No content" marked as JSON holds nothing to read, and is the call's success.
        if (body.isEmpty() && status == 204) {
            Q_EMIT callResult(url, QVariant(body), attributes.userData, QString());
            return;
        }
        bool ok = false;
        const QVariant value = JsonUtils::parse(body, &ok);
        if (ok) {
            Q_EMIT callResult(url, value, attributes.userData, QString());
        } else {
            Q_EMIT callFailed(url,
                ApiError(NetworkError(reply), ApiError::CLIENTPARSEFAILED, QString()),
                attributes.userData);
        }
        return;
    }
    ApiError::Error kind = ApiError::UNKNOWN;
    if (status == 401)
        kind = ApiError::AUTHORISATIONFAILED;
    else if (status == 404)
        kind = ApiError::INVALIDURI;
    Q_EMIT callFailed(url, ApiError(NetworkError(reply), kind, QString()), attributes.userData);
}

void OpenApiRequest::handleApiError(
    NetworkReply *reply, const QByteArray &body, ApiError::Error kind)
{
    ApiError error(NetworkError(reply), kind, QString());
    bool ok = false;
    const QVariantMap object = JsonUtils::parseObject(body, &ok);
    if (ok)
        error.setDebugMessage(object.value(u"error"_s).toString());
    LOG_STANDARD << error.toString();
    const QUrl url = reply->reply() ? reply->reply()->url() : reply->originalRequest().url();
    Q_EMIT callFailed(url, error, attributesFromNetworkReply(reply).userData);
}

void OpenApiRequest::authenticationRequired(QNetworkReply *reply, QAuthenticator *authenticator)
{
    Q_UNUSED(authenticator)
    // The manager is shared: only this request's own reply concerns it. The challenge is left
    // unanswered, so the reply ends with its 401, which renews the token or fails the call once
    // where the reply finishes; failing it here as well would report one call twice.
    if (!m_reply || m_reply->reply() != reply)
        return;
    LOG_VERBOSE << "OAPI call challenged for credentials:"
                << OpenApiQueryFactory::urlForLog(reply->request().url());
}

void OpenApiRequest::processCallFailedLog(const QUrl &url, const ApiError &apiError)
{
    LOG_STANDARD << "OAPI call returned an error (" << apiError.toString()
                 << "):" << OpenApiQueryFactory::urlForLog(url);
}

void OpenApiRequest::refreshAccessToken()
{
    dropTokenRefresh();
    QHash<const OAuth2Session *, QPointer<OAuth2Authentication>> &renewals = renewalsUnderWay();
    OAuth2Authentication *renewal = m_session ? renewals.value(m_session) : nullptr;
    const bool start = !renewal;
    if (start) {
        // Shared with the requests refused meanwhile, so a child of the store rather than of
        // this request: it ends, and keeps what it gets, whoever still waits for it. The
        // endpoint has spent the old refresh token once it answers.
        const bool shared = m_session && m_session->thread() == thread();
        renewal = new OAuth2Authentication(
            m_session, shared ? static_cast<QObject *>(m_session) : static_cast<QObject *>(this));
        // Tokens the store got meanwhile (a sign-out, a sign-in) are newer than the renewal's.
        const QPointer<OAuth2Session> session(m_session);
        const QString renewedAccess = m_session ? m_session->accessToken() : QString();
        const QString renewedRefresh = m_session ? m_session->refreshToken() : QString();
        connect(renewal, &OAuth2Authentication::validCredentials, renewal,
            [session, renewedAccess, renewedRefresh](
                const OAuth2Authentication::OAuth2Tokens &tokens) {
                if (!session || session->accessToken() != renewedAccess
                    || session->refreshToken() != renewedRefresh)
                    return;
                session->setAccessToken(tokens.accessToken);
                session->setRefreshToken(tokens.refreshToken);
            });
        const OAuth2Session *key = m_session;
        const auto ended = [renewal, key] {
            QHash<const OAuth2Session *, QPointer<OAuth2Authentication>> &underWay
                = renewalsUnderWay();
            const auto it = underWay.constFind(key);
            if (it != underWay.cend() && it.value() == renewal)
                underWay.erase(it);
            renewal->deleteLater();
        };
        connect(renewal, &OAuth2Authentication::validCredentials, renewal, ended);
        connect(renewal, &OAuth2Authentication::invalidCredentials, renewal, ended);
        connect(renewal, &OAuth2Authentication::networkProblem, renewal, ended);
        if (shared)
            renewals.insert(m_session, renewal);
    }
    m_tokenRefresh = renewal;
    connect(renewal, &OAuth2Authentication::validCredentials, this,
        &OpenApiRequest::accessTokenRefreshSucceeded);
    connect(renewal, &OAuth2Authentication::invalidCredentials, this,
        &OpenApiRequest::accessTokenRefreshFailed);
    connect(renewal, &OAuth2Authentication::networkProblem, this,
        &OpenApiRequest::accessTokenRefreshNetworkProblem);
    if (start)
        renewal->renewAccessToken();
}

void OpenApiRequest::dropTokenRefresh()
{
    if (!m_tokenRefresh)
        return;
    OAuth2Authentication *refresh = m_tokenRefresh;
    m_tokenRefresh = nullptr;
    // A renewal of this request's own goes with it; a shared one runs on for the others and
    // for the tokens it gets.
    refresh->disconnect(this);
    if (refresh->parent() == this)
        refresh->deleteLater();
}

void OpenApiRequest::accessTokenRefreshSucceeded(const OAuth2Authentication::OAuth2Tokens &)
{
    // The renewal has stored the tokens already.
    dropTokenRefresh();
    retryLastCall();
}

void OpenApiRequest::accessTokenRefreshFailed(const ApiError &error)
{
    dropTokenRefresh();
    ApiError refused(error);
    refused.setErrorType(ApiError::AUTHORISATIONFAILED);
    Q_EMIT callFailed(QUrl(), refused, m_lastCall.attributes.userData);
    Q_EMIT finished();
}

void OpenApiRequest::accessTokenRefreshNetworkProblem(
    QNetworkReply::NetworkError error, const QString &errorString)
{
    // Without a renewal the call cannot go on: it ends with the network's failure.
    dropTokenRefresh();
    Q_EMIT callFailed(QUrl(),
        ApiError(NetworkError(error, 0, errorString), ApiError::UNKNOWN, QString()),
        m_lastCall.attributes.userData);
    Q_EMIT finished();
}

void OpenApiRequest::retryLastCall()
{
    if (!call(createRequestUrl(m_lastCall.path), m_lastCall.method, m_lastCall.parameters,
            m_lastCall.attributes)) {
        Q_EMIT finished();
    }
}

QUrl OpenApiRequest::createRequestUrl(const QString &path) const
{
    return OpenApiQueryFactory::createRequestUrl(path, m_apiVersion);
}

void OpenApiRequest::cancel()
{
    if (m_reply)
        m_reply->cancel();
    const bool wasRefreshing = m_tokenRefresh;
    dropTokenRefresh();
    m_canceled = true;
    Q_EMIT canceled();
    // The reply of a call that waited for a renewal is gone already; the call still ends once.
    if (wasRefreshing)
        Q_EMIT finished();
}
