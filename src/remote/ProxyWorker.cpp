#include "ProxyWorker.h"

#include "DomAnswerReader.h"

#include <network/NetworkAccess.h>
#include <network/NetworkError.h>
#include <network/NetworkReply.h>
#include <shared/DebugLog.h>
#include <shared/GlobalSettings.h>
#include <shared/Platform.h>
#include <shared/Profiler.h>

#include <QAuthenticator>
#include <QBuffer>
#include <QMetaEnum>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

const char *const PROFILER_TOKEN_PROP = "profiler-token";

namespace {

const QString supportAddress = u"support@quillery.org"_s;
const QString publicSite = u"https://www.quillery.org"_s;
const QString siteDomain = u"www.quillery.org"_s;
// Marks a toolkit reply whose authentication challenge was answered once already.
const char *const challengeAnsweredProperty = "quillery-challenge-answered";

QString unreachableMessage()
{
    const QString place = Platform::stylingOperatingSystem() == Platform::Mac
        ? u"preferences pane"_s
        : u"settings dialog"_s;
    return ProxyWorker::tr("Unable to contact Quillery Web. Possible reasons why this may have "
                           "happened:<ul><li>Your proxy settings are incorrect. Go to the "
                           "Connection tab in the Quillery Desktop's  <a "
                           "href=\"quillery://connection-settings\">%1</a> to check or change "
                           "your proxy setup.</li><li>You are connected to the Internet via a "
                           "public wireless network which has a login page. <a "
                           "href=\"%2\">Click here</a> to open %3 in your browser. Enter your "
                           "login details if prompted and press 'Sync' in Quillery Desktop to "
                           "continue.</li></ul>")
        .arg(place, publicSite, siteDomain);
}

// The texts of every path element under the reader's current element, which it leaves on that
// element's end tag.
QStringList readTextsAt(XmlStreamReader *reader, const QStringList &path)
{
    QStringList texts;
    QStringList open;
    while (!reader->atEnd()) {
        const QXmlStreamReader::TokenType token = reader->readNext();
        if (token == QXmlStreamReader::StartElement) {
            open.append(reader->qualifiedName().toString());
            if (open == path) {
                texts.append(reader->readNestedElementText(true));
                open.removeLast();
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (open.isEmpty())
                break;
            open.removeLast();
        }
    }
    return texts;
}

// Whether the answer's bytes are to be read in an encoding other than UTF-8: a UTF-16 or UTF-32
// text (with or without its byte order mark), or a declaration naming another encoding. The
// reader decodes such an answer by its declaration.
bool declaresAnotherEncoding(const QByteArray &body)
{
    if (body.startsWith("\xff\xfe") || body.startsWith("\xfe\xff")
        || (body.size() >= 2 && (body.at(0) == '\0' || body.at(1) == '\0')))
        return true;
    const QByteArray start = body.startsWith("\xef\xbb\xbf") ? body.mid(3, 200) : body.left(200);
    if (!start.startsWith("<?xml"))
        return false;
    static const QRegularExpression encoding(
        u"^<\\?xml[^>]*\\sencoding\\s*=\\s*[\"']([A-Za-z0-9._-]+)[\"']"_s);
    const QRegularExpressionMatch match = encoding.match(QString::fromLatin1(start));
    if (!match.hasMatch())
        return false;
    const QString name = match.captured(1).toLower();
    return name != u"utf-8"_s && name != u"utf8"_s;
}

// An aborted reply is closed: it has no body left to read.
QByteArray readBody(const NetworkReply *reply)
{
    QNetworkReply *networkReply = reply->reply();
    return networkReply && networkReply->isOpen() ? networkReply->readAll() : QByteArray();
}

ApiError::Error errorKindFromName(const QString &typeName)
{
    const QMetaEnum kinds = QMetaEnum::fromType<ApiError::Error>();
    for (int i = 0; i < kinds.keyCount(); ++i) {
        if (typeName.compare(QLatin1StringView(kinds.key(i)), Qt::CaseInsensitive) == 0)
            return ApiError::Error(kinds.value(i));
    }
    return ApiError::UNKNOWN;
}

// Credentials go only to the account's own host and port over https.
bool isAccountsOwnServer(const QUrl &url, const Account &account)
{
    return url.scheme() == u"https"_s && account.scheme() == u"https"_s
        && url.host().compare(account.server(), Qt::CaseInsensitive) == 0
        && url.port(443) == account.port();
}

} // namespace

ProxyWorker::ProxyWorker(
    RemoteObjectsProxy *proxy, const Account &account, const QString &objectName)
    : m_proxy(proxy)
    , m_account(account)
    , m_objectName(objectName)
    , m_link(proxy ? proxy->m_link : QSharedPointer<RemoteObjectsProxy::Link>())
{
}

ProxyWorker::~ProxyWorker()
{
    const QList<NetworkReply *> replies = findChildren<NetworkReply *>(Qt::FindDirectChildrenOnly);
    for (NetworkReply *reply : replies) {
        disconnect(reply, nullptr, this, nullptr);
        delete reply;
    }
    delete m_networkAccess;
}

QString ProxyWorker::methodNameFromUrl(const QUrl &url)
{
    const QStringList parts = url.path().split(u'/');
    QString last = parts.isEmpty() ? QString() : parts.last();
    return last.remove(u".xml"_s);
}

QString ProxyWorker::methodNameFromUrlString(const QString &urlString)
{
    return methodNameFromUrl(QUrl::fromEncoded(urlString.toLatin1()));
}

QString ProxyWorker::resultRootElementNameFromUrl(const QString &urlString) const
{
    QString object = m_objectName;
    if (!object.isEmpty())
        object[0] = object.at(0).toUpper();
    return u"m:"_s + methodNameFromUrlString(urlString) + object + u"Result"_s;
}

void ProxyWorker::init()
{
    if (m_networkAccess || !m_link)
        return;
    QMutexLocker locker(&m_link->mutex);
    if (!m_link->proxy)
        return; // the proxy is gone: nobody waits for an answer
    m_networkAccess = m_link->proxy->createNetworkAccess(this);
    locker.unlock();
    if (m_networkAccess) {
        connect(m_networkAccess, &QNetworkAccessManager::authenticationRequired, this,
            &ProxyWorker::authenticationRequired);
    }
}

void ProxyWorker::get(const QNetworkRequest &request)
{
    init();
    if (m_networkAccess)
        startReply(m_networkAccess->get(NetworkReply::withManualRedirects(request)));
}

void ProxyWorker::post(const QNetworkRequest &request, const QByteArray &postData)
{
    init();
    if (m_networkAccess)
        startReply(m_networkAccess->post(NetworkReply::withManualRedirects(request), postData));
}

void ProxyWorker::put(const QNetworkRequest &request, const QByteArray &postData)
{
    init();
    if (m_networkAccess)
        startReply(m_networkAccess->put(NetworkReply::withManualRedirects(request), postData));
}

void ProxyWorker::cancelRequest()
{
    Q_EMIT cancelReplies();
}

NetworkReply *ProxyWorker::startReply(QNetworkReply *reply)
{
    auto *networkReply = new NetworkReply(reply); // made a child of this worker when started
    replyStarted(networkReply);
    return networkReply;
}

bool ProxyWorker::processMethodCallResult(
    int, const QUrl &, XmlStreamReader *, quint64, const QVariant &)
{
    return false;
}

void ProxyWorker::notifyMethodCallFailed(
    const QString &urlString, const ApiError &error, const QVariant &userData)
{
    LOG_VERBOSE << "Method call failed" << urlString << "\n" << error.toString();
    Q_EMIT methodCallFailed(urlString, error, userData);
}

void ProxyWorker::replyStarted(NetworkReply *reply)
{
    static const int tokenType = qRegisterMetaType<Profiler::Token>("Profiler::Token");
    Q_UNUSED(tokenType);
    const Profiler::Token token
        = Profiler::global()->start(u"xml-api-call:"_s + reply->originalRequest().url().path());
    reply->setProperty(PROFILER_TOKEN_PROP, QVariant::fromValue(token));
    reply->setParent(this);
    reply->setTransferTimeout(
        reply->originalRequest().attribute(RemoteObjectsProxy::TransferTimeoutAttribute).toInt());
    LOG_VERBOSE << "sending request to" << reply->originalRequest().url().toString();

    connect(reply, &NetworkReply::downloadProgress, this, &ProxyWorker::dataFetched);
    connect(reply, &NetworkReply::uploadProgress, this, &ProxyWorker::dataSent);
    connect(reply, &NetworkReply::finished, this, [this, reply] { replyFinished(reply); });
    connect(this, &ProxyWorker::cancelReplies, reply, &NetworkReply::cancel);
    Q_EMIT requestStarted();
}

void ProxyWorker::authenticationRequired(QNetworkReply *reply, QAuthenticator *authenticator)
{
    // Answered once, with the account's credentials, and only for the account's own server;
    // a second challenge means they were refused.
    const bool answered = reply->property(challengeAnsweredProperty).toBool()
        || authenticator->user() == m_account.email()
        || authenticator->password() == m_account.passwordHash();
    if (!isAccountsOwnServer(reply->url(), m_account) || m_account.email().isEmpty()) {
        LOG_STANDARD << "not answering an authentication challenge from"
                     << reply->url().toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);
        return; // the reply ends with the server's refusal
    }
    if (answered) {
        reply->abort();
        return;
    }
    reply->setProperty(challengeAnsweredProperty, true);
    authenticator->setUser(m_account.email());
    authenticator->setPassword(m_account.passwordHash());
}

void ProxyWorker::replyFinished(NetworkReply *reply)
{
    Profiler::global()->end(reply->property(PROFILER_TOKEN_PROP).value<Profiler::Token>());

    const int status = reply->httpStatus();
    const QString errorText
        = reply->hadError() ? u"network error: '"_s + reply->errorString() + u"'"_s : QString();
    const QNetworkRequest original = reply->originalRequest();
    LOG_VERBOSE << "received reply from" << reply->reply()->request().url().toString() << "status"
                << status << errorText;

    // A 401 of the toolkit's own backend is a refusal that no challenge could answer, or the
    // end of the answered one (an aborted reply): both are read as an error answer below, whose
    // kind falls back to AUTHORISATIONFAILED.
    Q_EMIT requestCompleted();

    const QString urlString = original.url().toString();
    const bool good = status == 200 && !reply->hadError();
    const bool apiCall = original.url().path().startsWith(u"/api/"_s);
    if (!good) {
        const QByteArray body = readBody(reply);
        XmlStreamReader reader(body);
        reader.setNamespaceProcessing(false);
        parseErrorResponse(reply, &reader, body, apiCall ? MethodCallType : DownloadUrlType);
    } else if (apiCall) {
        parseResponse(reply);
    } else {
        deliverDownload(reply, urlString);
    }
    reply->deleteLater();
}

void ProxyWorker::deliverDownload(NetworkReply *reply, const QString &urlString)
{
    const QNetworkRequest original = reply->originalRequest();
    QString fileName = QString::fromUtf8(reply->reply()->rawHeader("Content-Disposition"));
    static const QRegularExpression quotedName(u"^[^=]+=\"(.+)\""_s);
    fileName.replace(quotedName, u"\\1"_s);
    const bool skipCheck
        = original.attribute(RemoteObjectsProxy::SkipLengthCheckAttribute).toBool();
    bool lengthRead = false;
    qint64 contentLength
        = reply->reply()->rawHeader("Content-Length").trimmed().toLongLong(&lengthRead);
    if (!lengthRead)
        contentLength = 0;
    // A body sent in chunks, or encoded and inflated by the toolkit (which then drops the
    // Content-Length it was sent with), has no length of its own to compare; the toolkit's
    // framing fails such a body cut short before it gets here.
    const bool framedByToolkit
        = reply->reply()->rawHeader("Transfer-Encoding").toLower().contains("chunked")
        || reply->reply()->attribute(QNetworkRequest::OriginalContentLengthAttribute).isValid();
    const QByteArray body = readBody(reply);
    const QVariant userData = original.attribute(RemoteObjectsProxy::UserDataAttribute);
    if (skipCheck || body.size() == contentLength || (!lengthRead && framedByToolkit)) {
        Q_EMIT downloadUrlResult(urlString, body, fileName, userData);
        return;
    }
    LOG_STANDARD << "File download failed.  Content-Length is " << contentLength << " but "
                 << body.size() << "bytes were received"
                 << "\nRequest URL:" << original.url().toString();
    ApiError error(NetworkError(reply), ApiError::COMMANDFAILED, QString());
    error.setRequestId(original.attribute(RemoteObjectsProxy::RequestIdAttribute).toInt());
    error.setErrorMessage(RemoteMessage(tr("The file did not download correctly.")));
    Q_EMIT downloadUrlFailed(urlString, error, userData);
}

void ProxyWorker::parseResponse(NetworkReply *reply)
{
    const QNetworkRequest original = reply->originalRequest();
    const int requestId = original.attribute(RemoteObjectsProxy::RequestIdAttribute).toInt();
    const QUrl url = original.url();
    const QString urlString = QString::fromUtf8(url.toEncoded());
    const QString rootName = resultRootElementNameFromUrl(urlString);

    const QByteArray raw = readBody(reply);
    const quint64 size = quint64(raw.size());
    // Byte sequences that are not UTF-8 become replacement characters, unless the answer is
    // written in another encoding, which the reader decodes as declared.
    QByteArray body
        = raw.isValidUtf8() || declaresAnotherEncoding(raw) ? raw : QString::fromUtf8(raw).toUtf8();
    QBuffer buffer(&body);
    buffer.open(QIODevice::ReadOnly);
    XmlStreamReader reader(&buffer);
    reader.setNamespaceProcessing(false);
    const bool stream = original.attribute(RemoteObjectsProxy::StreamProcessingAttribute).toBool();
    const QVariant userData = original.attribute(RemoteObjectsProxy::UserDataAttribute);
    if (Settings::global()->value(Settings::General_VerboseLogging).toBool())
        LOG_VERBOSE << "Received XML:" << QString::fromUtf8(body);

    bool matched = false;
    bool failed = false;
    QString failure;
    while (!matched && !reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.qualifiedName();
        if (name == u"fatalerror"_s) {
            matched = true;
            ApiError error(NetworkError(reply), ApiError::SERVERERROR,
                reader.attributes().value(u"msg"_s).toString());
            error.setRequestId(requestId);
            error.setErrorMessage(RemoteMessage(
                tr("We're very sorry but a non-recoverable error occurred with synchronization. "
                   "Please try to resynchronize. If this problem persists please email %1 so we "
                   "can assist you.")
                    .arg(supportAddress)));
            notifyMethodCallFailed(urlString, error, userData);
        } else if (name == u"m:type"_s) {
            matched = true;
            parseErrorResponse(reply, &reader, QByteArray(), MethodCallType);
        } else if (name == rootName) {
            matched = true;
            Account::setLoginSuccess(m_account);
            if (stream) {
                failed = !processMethodCallResult(requestId, url, &reader, size, userData);
            } else {
                QDomDocument document;
                QString message;
                int line = 0;
                int column = 0;
                if (DomAnswerReader::read(body, &document, &message, &line, &column)) {
                    Q_EMIT methodCallResult(urlString, document, userData);
                } else {
                    failed = true;
                    failure = u"%1 at line %2, column %3"_s.arg(message).arg(line).arg(column);
                }
            }
        }
    }
    if (!failed && reader.hasError())
        failed = true;
    // An answer that holds neither the result nor an error would leave its caller waiting.
    if (!matched && !failed) {
        failed = true;
        failure = u"The answer holds no element %1."_s.arg(rootName);
    }
    if (!failed)
        return;
    if (reader.hasError())
        failure = reader.errorString();
    ApiError error(NetworkError(reply), ApiError::CLIENTPARSEFAILED, failure);
    error.setRequestId(requestId);
    error.setErrorMessage(RemoteMessage(
        tr("Quillery Desktop could not understand the response from Quillery Web. Please report "
           "the problem to %1")
            .arg(u"<a href='mailto:%1'>%1</a>"_s.arg(supportAddress))));
    notifyMethodCallFailed(urlString, error, userData);
}

ProxyWorker::ErrorAnswer ProxyWorker::readErrorAnswer(
    XmlStreamReader *reader, const QByteArray &body, const ErrorReplyState &state)
{
    ErrorAnswer answer;
    QString &typeName = answer.typeName;
    QString &message = answer.message;
    QString &debugMessage = answer.debugMessage;
    QList<quint64> &documentIds = answer.documentIds;
    QStringList &uuids = answer.uuids;
    HttpMethods::HttpMethod &httpMethod = answer.httpMethod;

    bool current = reader->isStartElement();
    while (!reader->atEnd()) {
        if (!current && reader->readNext() != QXmlStreamReader::StartElement)
            continue;
        current = false;
        const QString name = reader->qualifiedName().toString();
        if (name == u"m:type"_s) {
            typeName = reader->readNestedElementText(true);
        } else if (name == u"m:message"_s) {
            message = reader->readNestedElementText(true);
        } else if (name == u"m:debugMessage"_s) {
            debugMessage = reader->readNestedElementText(true);
        } else if (name == u"m:requestUpload"_s) {
            const QXmlStreamAttributes attributes = reader->attributes();
            const QString method = attributes.hasAttribute(u"method"_s)
                ? attributes.value(u"method"_s).toString()
                : attributes.value(u"m:method"_s).toString();
            if (method.isEmpty())
                httpMethod = HttpMethods::HttpDefault;
            else if (method == u"POST"_s)
                httpMethod = HttpMethods::HttpPost;
            else if (method == u"PUT"_s)
                httpMethod = HttpMethods::HttpPut;
        } else if (name == u"m:documents"_s) {
            const QStringList ids = readTextsAt(reader, { u"m:document"_s, u"m:id"_s });
            for (const QString &text : ids) {
                bool ok = false;
                const quint64 id = text.toULongLong(&ok);
                if (ok)
                    documentIds.append(id);
            }
        } else if (name == u"m:uuids"_s) {
            uuids += readTextsAt(reader, { u"m:uuid"_s });
        }
    }
    const bool xmlError = reader->hasError();
    // The service's words are shown to the user: control characters (which XML lets through as
    // DEL, the C1 range and references) are dropped, and words of blanks alone say nothing.
    message.removeIf([](QChar c) {
        const char16_t u = c.unicode();
        return (u < 0x20 && u != u'\n' && u != u'\t') || (u >= 0x7f && u < 0xa0);
    });
    if (message.trimmed().isEmpty())
        message.clear();

    const int status = state.httpStatus;
    const QNetworkReply::NetworkError networkError = state.networkError;
    if (typeName.isEmpty()) {
        if (state.hadSslErrors)
            typeName = u"SSLERROR"_s;
        else if (networkError == QNetworkReply::OperationCanceledError || status == 401
            || networkError == QNetworkReply::AuthenticationRequiredError)
            typeName = u"AUTHORISATIONFAILED"_s;
        else if (networkError == QNetworkReply::HostNotFoundError)
            typeName = u"HOSTNOTFOUND"_s;
        else
            typeName = u"UNKNOWN"_s;
    }
    ApiError::Error kind = errorKindFromName(typeName);

    if (message.isEmpty()) {
        if (status == 503) {
            message = tr("There was a temporary problem syncing with the server.");
            kind = ApiError::SERVICEUNAVAILABLE;
        } else if (xmlError) {
            message = unreachableMessage();
            answer.messageIsRichText = true;
        } else {
            message = state.errorString;
        }
    }
    if (debugMessage.isEmpty()) {
        const qsizetype zero = body.indexOf('\0');
        debugMessage = QString::fromUtf8(zero < 0 ? body : body.left(zero));
    }
    if (status != 0)
        debugMessage += u"\nHTTP Status: %1"_s.arg(status);
    if (state.hadError)
        debugMessage += u"\nNetwork Error Message: '%1'"_s.arg(state.errorString);
    answer.kind = kind;
    return answer;
}

void ProxyWorker::parseErrorResponse(NetworkReply *reply, XmlStreamReader *reader,
    const QByteArray &body, ProxyWorker::CallType callType)
{
    ErrorReplyState state;
    state.httpStatus = reply->httpStatus();
    state.networkError = reply->reply()->error();
    state.hadError = reply->hadError();
    state.hadSslErrors = reply->hadSslErrors();
    state.errorString = reply->errorString();
    const ErrorAnswer answer = readErrorAnswer(reader, body, state);
    const QString &typeName = answer.typeName;
    const ApiError::Error kind = answer.kind;
    const QString &message = answer.message;
    const QString &debugMessage = answer.debugMessage;
    const QList<quint64> &documentIds = answer.documentIds;
    const QStringList &uuids = answer.uuids;
    const HttpMethods::HttpMethod httpMethod = answer.httpMethod;

    const QNetworkRequest original = reply->originalRequest();
    const QString urlString = original.url().toString();
    const QString methodName = methodNameFromUrlString(urlString);
    if (!(kind == ApiError::FILENOTFOUND && methodName == u"create"_s)) {
        LOG_STANDARD << "Server reported an error in response to"
                     << reply->reply()->request().url().toString() << "\nError Type:" << typeName
                     << "\nError Message:" << message << "\nDebug Message:" << debugMessage;
    }

    ApiError error;
    error.init(original.attribute(RemoteObjectsProxy::RequestIdAttribute).toInt(),
        NetworkError(reply), kind, debugMessage);
    RemoteMessage shown(message);
    shown.isRichText = answer.messageIsRichText;
    error.setErrorMessage(shown);
    error.setDocumentIdList(documentIds);
    error.setHttpMethod(httpMethod);
    const QVariant userData = original.attribute(RemoteObjectsProxy::UserDataAttribute);
    // The lookup's caller numbered its documents by the UUIDs it gave as its data.
    if (methodName == u"canonicalLookup"_s)
        error.setUuidList(userData.toStringList());
    else
        error.setUuidList(uuids);

    if (callType == MethodCallType)
        notifyMethodCallFailed(urlString, error, userData);
    else
        Q_EMIT downloadUrlFailed(urlString, error, userData);
}
