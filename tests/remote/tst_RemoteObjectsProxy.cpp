#include <remote/ProxyWorker.h>
#include <remote/RemoteObjectsProxy.h>

#include <common/TestUtils.h>
#include <common/webservice/LoopbackTls.h>
#include <common/webservice/WebServiceStandIn.h>
#include <common/webservice/XmlApiAnswers.h>
#include <shared/Account.h>
#include <shared/DebugLog.h>
#include <shared/FileDebugLog.h>

#include <QHostAddress>
#include <QPointer>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString email = u"reader@example.org"_s;
const QString passwordHash = u"0123456789abcdef0123456789abcdef01234567"_s;

// Reads a streamed answer to its end; answers what the test set.
class ProbeWorker final : public ProxyWorker
{
public:
    ProbeWorker(RemoteObjectsProxy *proxy, const Account &account, const QString &objectName,
        bool acceptStream)
        : ProxyWorker(proxy, account, objectName)
        , m_acceptStream(acceptStream)
    {
    }

protected:
    // Returning true does not by itself make the call a success: the "stream cut short" row
    // accepts the stream and still expects a parse failure.
    bool processMethodCallResult(
        int, const QUrl &, XmlStreamReader *reader, quint64, const QVariant &) override
    {
        // The reader is drained first, so that an error late in the document is met before the
        // worker answers.
        while (!reader->atEnd())
            reader->readNext();
        return m_acceptStream;
    }

private:
    const bool m_acceptStream;
};

} // namespace

// The data tables below carry this type as a column, so it is declared as a meta-type, which has
// to be done at global scope.
Q_DECLARE_METATYPE(StandInReply)

// A proxy that records every answer it is given.
class ProbeProxy final : public RemoteObjectsProxy
{
    Q_OBJECT
public:
    // One record for four kinds of outcome. A method result fills document, a download fills
    // downloaded and fileName, and a failure sets failed and error. The URL and the user data are
    // filled in each case.
    struct Answer
    {
        QString urlString;
        bool failed = false;
        QDomDocument document;
        ApiError error;
        QVariant userData;
        QByteArray downloaded;
        QString fileName;
    };

    ProbeProxy(const QString &objectName, const Account &account, bool stream = false,
        bool acceptStream = true)
        : RemoteObjectsProxy(objectName, account)
        , m_stream(stream)
        , m_acceptStream(acceptStream)
    {
        // Downloads report by signal, method calls through the two overrides below. With this
        // object as the context, the lambdas run in its own thread, so the list needs no lock.
        connect(this, &RemoteObjectsProxy::downloadUrlResult, this,
            [this](const QString &url, const QByteArray &data, const QString &name,
                const QVariant &userData) {
                Answer answer;
                answer.urlString = url;
                answer.downloaded = data;
                answer.fileName = name;
                answer.userData = userData;
                answers.append(answer);
            });
        connect(this, &RemoteObjectsProxy::downloadUrlFailed, this,
            [this](const QString &url, const ApiError &error, const QVariant &userData) {
                Answer answer;
                answer.urlString = url;
                answer.failed = true;
                answer.error = error;
                answer.userData = userData;
                answers.append(answer);
            });
    }

    using RemoteObjectsProxy::activeRequestCount;
    using RemoteObjectsProxy::downloadUrl;
    using RemoteObjectsProxy::methodCall;
    using RemoteObjectsProxy::queuedRequestCount;
    using RemoteObjectsProxy::workerThread;

    QList<Answer> answers;

protected:
    void processMethodCallResult(
        const QString &urlString, const QDomDocument &reply, const QVariant &userData) override
    {
        Answer answer;
        answer.urlString = urlString;
        answer.document = reply;
        answer.userData = userData;
        answers.append(answer);
    }
    void processMethodCallFailed(
        const QString &urlString, const ApiError &errorInfo, const QVariant &userData) override
    {
        Answer answer;
        answer.urlString = urlString;
        answer.failed = true;
        answer.error = errorInfo;
        answer.userData = userData;
        answers.append(answer);
    }
    // The choice is made once per proxy and holds whatever the method, so a test can send the same
    // answer through the document path or the stream path.
    bool useStreamProcessing(const QString &) const override { return m_stream; }
    // Called by the base class after construction, when m_acceptStream is already set:
    // sharedThreadEndsWithTheLastProxy() shows that a new proxy has no worker thread yet. Nothing
    // in this class deletes the worker it hands out.
    ProxyWorker *createProxyWorker() override
    {
        return new ProbeWorker(this, getAccountObject(), remoteObjectName(), m_acceptStream);
    }

private:
    const bool m_stream;
    const bool m_acceptStream;
};

class TestRemoteObjectsProxy : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void ordinaryCall();
    void failures_data();
    void failures();
    void connectionRefused();
    void cancelledCall();
    void challengeAnsweredOnceForTheAccountsServer();
    void challengeFromAnotherServerIsNotAnswered();
    void resultCarriesEncodedUrlFailureDisplayUrl();
    void resultWrittenAnotherWay_data();
    void resultWrittenAnotherWay();
    void canonicalLookupFailureCarriesCallersUuids();
    void missingFileOnCreateIsNotLogged();
    void httpMethods_data();
    void httpMethods();
    void queueHoldsCallsWhileOneRuns();
    void idsAreUniqueOverProxies();
    void downloads_data();
    void downloads();
    void downloadNeverWaitsInTheQueue();
    void sharedThreadEndsWithTheLastProxy();

private:
    // Reads the address of the running server, so it is of use only once initTestCase() has made
    // m_service.
    Account account() const { return Account(email, passwordHash, m_service->url()); }

    QTemporaryDir m_home;
    QString m_logPath;
    std::unique_ptr<WebServiceStandIn> m_service;
};

void TestRemoteObjectsProxy::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    // The log must be the one that writes to a file, because missingFileOnCreateIsNotLogged()
    // reads that file back. Its path is set before the first request, so that messages from the
    // tests land in the temporary directory.
    auto *log = dynamic_cast<FileDebugLog *>(applicationDebugLog());
    QVERIFY(log);
    m_logPath = m_home.filePath(u"log"_s);
    log->setLogFilePath(m_logPath);
    QVERIFY(LoopbackTls::trustAuthority());
    m_service = std::make_unique<WebServiceStandIn>(LoopbackTls::serverConfiguration());
    QVERIFY(m_service->isListening());
}

void TestRemoteObjectsProxy::init()
{
    // Tests count requests from zero and some use the same path with different answers, so neither
    // may carry over from the test before.
    m_service->removeRoutes();
    m_service->clearRequests();
}

void TestRemoteObjectsProxy::ordinaryCall()
{
    m_service->reply("GET", u"/api/documents/get.xml"_s,
        XmlApiAnswers::ok(XmlApiAnswers::result("get", "documents", "<m:count>3</m:count>")));
    ProbeProxy proxy(u"documents"_s, account());
    // methodCall() returns the URL at once, and the answer comes later through the event loop.
    // Without a body the call goes out as GET, which is why the route above is for GET.
    const QString url
        = proxy.methodCall(u"get"_s, QByteArray(), { { u"q"_s, u"x"_s } }, QString(), u"caller"_s);

    QTRY_COMPARE(proxy.answers.size(), 1);
    const ProbeProxy::Answer answer = proxy.answers.first();
    QVERIFY2(!answer.failed, qPrintable(answer.error.toString()));
    // Results carry the encoded URL. It equals the returned one here because this URL has nothing
    // that needs encoding; resultCarriesEncodedUrlFailureDisplayUrl() shows the other case.
    QCOMPARE(answer.urlString, url);
    QCOMPARE(answer.userData, QVariant(u"caller"_s));
    QCOMPARE(answer.document.documentElement().tagName(), u"m:getDocumentsResult"_s);
    QCOMPARE(answer.document.documentElement().firstChildElement().text(), u"3"_s);

    const QList<RecordedRequest> requests = m_service->requests();
    QCOMPARE(requests.size(), 1);
    const RecordedRequest &request = requests.first();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.path, u"/api/documents/get.xml"_s);
    QStringList names;
    for (const auto &item : request.queryItems)
        names.append(item.first);
    // The caller's own item comes first and the standard ones follow, in this order.
    QCOMPARE(names, QStringList({ u"q"_s, u"av"_s, u"id"_s, u"cv"_s, u"l"_s, u"ins"_s, u"osv"_s }));
    // The credentials are the Base64 form of "email:hash". They go with the very first request,
    // since just one was recorded and no challenge was sent.
    QCOMPARE(request.header("Authorization"),
        "Basic " + (email + u':' + passwordHash).toUtf8().toBase64());
    // The count may fall a little after the answer is delivered, so it is polled and not compared
    // at once.
    QTRY_COMPARE(proxy.activeRequestCount(), 0);
}

// A row lists the leading fields and leaves the rest at their defaults. An empty message or
// debugMessage matches whatever text arrives, since every string starts with and contains the
// empty one. The fields httpMethod, documentIds and uuids are compared exactly, so their defaults
// do assert that nothing was set.
struct FailureCase
{
    StandInReply reply = {};
    bool stream = false;
    bool acceptStream = true;
    QList<ApiError::Error> kinds = {}; // one per failure, in order
    QString message = {}; // the first failure's message starts with it
    QString debugMessage = {}; // the first failure's debug message holds it
    HttpMethods::HttpMethod httpMethod = HttpMethods::HttpDefault;
    QList<quint64> documentIds = {};
    QStringList uuids = {};
};

QPair<QByteArray, QByteArray> header(const QByteArray &name, const QByteArray &value)
{
    return { name, value };
}

// The parameters are ordered by how often the rows need them. A row that wants a later one passes
// {} for those before it.
XmlApiAnswers::Error apiError(const QByteArray &type, const QString &message = {},
    const QString &debugMessage = {}, const QByteArray &requestUploadMethod = {},
    const QList<QByteArray> &documentIds = {}, const QList<QByteArray> &uuids = {})
{
    XmlApiAnswers::Error error;
    error.type = type;
    error.message = message;
    error.debugMessage = debugMessage;
    error.requestUploadMethod = requestUploadMethod;
    error.documentIds = documentIds;
    error.uuids = uuids;
    return error;
}

Q_DECLARE_METATYPE(FailureCase)

void TestRemoteObjectsProxy::failures_data()
{
    using namespace XmlApiAnswers;
    QTest::addColumn<FailureCase>("failure");
    const QString temporary = u"There was a temporary problem syncing with the server."_s;
    const QString unreachable = u"Unable to contact Quillery Web."_s;
    // The whole, well-formed answer to the call. The rows on cut bodies and false lengths are made
    // from it.
    const QByteArray good = result("get", "documents", "<m:count>1</m:count>");

    // The type is matched whatever its case. The HTTP status is added on a new line after the
    // server's own debug text: "quota 5" becomes "quota 5\nHTTP Status: 403".
    QTest::newRow("type in lower case") << FailureCase {
        failed(403, apiError("overquota", u"Your library is full."_s, u"quota 5"_s)), false, true,
        { ApiError::OVERQUOTA }, u"Your library is full."_s, u"quota 5\nHTTP Status: 403"_s
    };
    QTest::newRow("type naming no kind")
        << FailureCase { failed(400, apiError("NOSUCHKIND")), false, true, { ApiError::UNKNOWN } };
    // With status 503 the document's type is set aside: OVERQUOTA is reported as
    // SERVICEUNAVAILABLE. When the server gives no message, the fixed text about a temporary
    // problem takes its place.
    QTest::newRow("503 whatever the type") << FailureCase { failed(503, apiError("OVERQUOTA")),
        false, true, { ApiError::SERVICEUNAVAILABLE }, temporary, u"HTTP Status: 503"_s };
    QTest::newRow("503 without a document") << FailureCase { StandInReply::withStatus(503), false,
        true, { ApiError::SERVICEUNAVAILABLE }, temporary };
    // U+007F and U+0085 are removed from the message, but the tab stays, although it is a control
    // character as well.
    QTest::newRow("control characters in the message")
        << FailureCase { failed(400, apiError("COMMANDFAILED", u"Full\u007f\u0085 library\tnow"_s)),
               false, true, { ApiError::COMMANDFAILED }, u"Full library\tnow"_s };
    // A no-break space, an ideographic space and a plain space count as no message, so the fixed
    // text is used.
    QTest::newRow("message of blanks alone")
        << FailureCase { failed(503, apiError("COMMANDFAILED", u"\u00a0\u3000 "_s)), false, true,
               { ApiError::SERVICEUNAVAILABLE }, temporary };
    // The error element can name the method for sending the missing file. Its "PUT" is expected
    // back as HttpPut in the error.
    QTest::newRow("upload asked with PUT")
        << FailureCase { failed(404, apiError("FILENOTFOUND", {}, {}, "PUT")), false, true,
               { ApiError::FILENOTFOUND }, {}, {}, HttpMethods::HttpPut };
    QTest::newRow("upload asked with POST")
        << FailureCase { failed(404, apiError("FILENOTFOUND", {}, {}, "POST")), false, true,
               { ApiError::FILENOTFOUND }, {}, {}, HttpMethods::HttpPost };
    // An error document is a failure even under status 200. Of the document ids "5", "x" and "7"
    // the one that is no number is dropped, which leaves 5 and 7. The server sent no debug text,
    // so the status line follows an empty first line.
    QTest::newRow("clash in a good answer")
        << FailureCase { ok(errorDocument(apiError("UuidClash", u"Clash"_s, {}, {},
                             { "5", "x", "7" }, { "u-1", "u-2" }))),
               false, true, { ApiError::UUIDCLASH }, u"Clash"_s, u"\nHTTP Status: 200"_s,
               HttpMethods::HttpDefault, { 5, 7 }, { u"u-1"_s, u"u-2"_s } };
    QTest::newRow("clash in a bad answer")
        << FailureCase { failed(409, apiError("UUIDCLASH", {}, {}, {}, {}, { "u-3" })), false, true,
               { ApiError::UUIDCLASH }, {}, {}, HttpMethods::HttpDefault, {}, { u"u-3"_s } };
    // The only row with two failures for one call. The error element is complete when it is read
    // and is reported, and then the wrong closing tag gives a parse failure.
    QTest::newRow("error document then broken") << FailureCase {
        ok(errorDocument(apiError("COMMANDFAILED")).replace("</m:error>", "</m:wrong>")), false,
        true, { ApiError::COMMANDFAILED, ApiError::CLIENTPARSEFAILED }
    };
    QTest::newRow("fatalerror") << FailureCase { ok(fatalError(u"database gone"_s)), false, true,
        { ApiError::SERVERERROR }, u"We're very sorry but a non-recoverable error"_s,
        u"database gone"_s };
    // The answer to "list" is well formed but does not belong to this call. The debug message
    // names the root that was expected.
    QTest::newRow("wrong root") << FailureCase { ok(result("list", "documents")), false, true,
        { ApiError::CLIENTPARSEFAILED }, u"Quillery Desktop could not understand the response"_s,
        u"m:getDocumentsResult"_s };
    QTest::newRow("not XML") << FailureCase { ok("plain words"), false, true,
        { ApiError::CLIENTPARSEFAILED } };
    // The XML lacks its last 10 bytes, so the root stays open. The body itself arrives in full, so
    // this is a parse failure and not one of the network.
    QTest::newRow("root not closed") << FailureCase { ok(good.left(good.size() - 10)), false, true,
        { ApiError::CLIENTPARSEFAILED } };
    // The document has no fault here: ProbeWorker returns false, and that alone makes the call
    // fail.
    QTest::newRow("stream refused")
        << FailureCase { ok(good), true, false, { ApiError::CLIENTPARSEFAILED } };
    QTest::newRow("stream cut short") << FailureCase { ok(good.left(good.size() - 10)), true, true,
        { ApiError::CLIENTPARSEFAILED } };
    // Here the transfer breaks off, unlike in the rows above where the XML is short. It is
    // reported as UNKNOWN with the text on not reaching the server.
    StandInReply cut = ok(good);
    cut.cutAfter = 40;
    QTest::newRow("cut body") << FailureCase { cut, false, true, { ApiError::UNKNOWN },
        unreachable };
    // The client stops at the declared length, 10 bytes early, and is left with unfinished XML. In
    // the next case it waits for 10 bytes that never come, so the transfer itself fails.
    StandInReply shortLength = ok(good);
    shortLength.declaredLength = good.size() - 10;
    QTest::newRow("Content-Length too short")
        << FailureCase { shortLength, false, true, { ApiError::CLIENTPARSEFAILED } };
    StandInReply longLength = ok(good);
    longLength.declaredLength = good.size() + 10;
    QTest::newRow("Content-Length too long")
        << FailureCase { longLength, false, true, { ApiError::UNKNOWN } };
    // A bare 401 gives AUTHORISATIONFAILED. In the next row the document's type decides, so 401
    // does not override it the way 503 does.
    QTest::newRow("401 without a challenge") << FailureCase { StandInReply::withStatus(401), false,
        true, { ApiError::AUTHORISATIONFAILED }, {}, u"HTTP Status: 401"_s };
    QTest::newRow("401 with a document") << FailureCase { failed(401, apiError("UNVERIFIEDUSER")),
        false, true, { ApiError::UNVERIFIEDUSER } };
}

void TestRemoteObjectsProxy::failures()
{
    QFETCH(FailureCase, failure);
    // The call below has a body and so goes out as POST.
    m_service->reply("POST", u"/api/documents/get.xml"_s, failure.reply);
    ProbeProxy proxy(u"documents"_s, account(), failure.stream, failure.acceptStream);
    const QString url = proxy.methodCall(u"get"_s, QByteArray("<m:get/>"), {}, QString(), 42);

    QTRY_COMPARE(proxy.answers.size(), failure.kinds.size());
    QTest::qWait(50); // nothing more comes
    QCOMPARE(proxy.answers.size(), failure.kinds.size());
    for (int i = 0; i < failure.kinds.size(); ++i) {
        const ProbeProxy::Answer &answer = proxy.answers.at(i);
        QVERIFY(answer.failed);
        QCOMPARE(answer.urlString, url);
        QCOMPARE(answer.userData, QVariant(42));
        QCOMPARE(answer.error.errorType(), failure.kinds.at(i));
        // This holds because the proxy has made a single call. Both failures of the "error
        // document then broken" row carry the same id.
        QCOMPARE(answer.error.requestId(), proxy.lastRequestId());
    }
    const ApiError error = proxy.answers.first().error;
    QVERIFY2(error.errorMessage().text.startsWith(failure.message),
        qPrintable(error.errorMessage().text));
    QVERIFY2(error.debugMessage().contains(failure.debugMessage), qPrintable(error.debugMessage()));
    QCOMPARE(error.httpMethod(), failure.httpMethod);
    QCOMPARE(error.documentIdList(), failure.documentIds);
    QCOMPARE(error.uuidList(), failure.uuids);
    QTRY_COMPARE(proxy.activeRequestCount(), 0);
}

void TestRemoteObjectsProxy::connectionRefused()
{
    // Listening without a port makes the system choose a free one. After close() nothing listens
    // there, so the connection is refused.
    QTcpServer closed;
    QVERIFY(closed.listen(QHostAddress::LocalHost));
    const quint16 port = closed.serverPort();
    closed.close();
    ProbeProxy proxy(
        u"documents"_s, Account(email, passwordHash, QUrl(u"https://127.0.0.1:%1"_s.arg(port))));
    proxy.methodCall(u"get"_s);
    QTRY_COMPARE(proxy.answers.size(), 1);
    const ApiError error = proxy.answers.first().error;
    QCOMPARE(error.errorType(), ApiError::UNKNOWN);
    QVERIFY(error.errorMessage().text.startsWith(u"Unable to contact Quillery Web."_s));
    QVERIFY(error.errorMessage().text.contains(u"settings dialog"_s));
    // The program's own advice, with its link to the settings: shown as rich text.
    QVERIFY(error.errorMessage().isRichText);
    // The network error is kept in the ApiError beside the general kind UNKNOWN, so a caller can
    // still tell why the connection failed.
    QCOMPARE(error.networkError().error(), QNetworkReply::ConnectionRefusedError);
}

void TestRemoteObjectsProxy::cancelledCall()
{
    ProbeProxy idle(u"documents"_s, account());
    idle.cancelRequest(); // without a worker: nothing happens

    // The server takes the requests but never answers, so they are still running when the cancel
    // comes.
    m_service->reply(
        "GET", u"/api/documents/get.xml"_s, StandInReply::failing(StandInReply::Fault::NoAnswer));
    ProbeProxy proxy(u"documents"_s, account());
    // Two calls in a row, with no event loop between them, both go out: the proxy has not yet
    // heard that the first has started.
    proxy.methodCall(u"get"_s);
    proxy.methodCall(u"get"_s);
    QTRY_COMPARE(proxy.activeRequestCount(), 2);
    // Both are on the wire before the cancel, so that the server sees each call once.
    QTRY_COMPARE(m_service->requests().size(), 2);
    // The proxy now knows of running requests, so this third call is held back.
    const QString queued = proxy.methodCall(u"get"_s);
    QCOMPARE(proxy.queuedRequestCount(), 1);
    proxy.cancelRequest();
    // Just the two running calls are answered, as failures of kind AUTHORISATIONFAILED. The queued
    // call is not cancelled.
    QTRY_COMPARE(proxy.answers.size(), 2);
    for (const ProbeProxy::Answer &answer : std::as_const(proxy.answers))
        QCOMPARE(answer.error.errorType(), ApiError::AUTHORISATIONFAILED);
    // The queued call goes out as the cancelled ones complete.
    QTRY_COMPARE(m_service->requests().size(), 3);
    QCOMPARE(proxy.queuedRequestCount(), 0);
}

void TestRemoteObjectsProxy::challengeAnsweredOnceForTheAccountsServer()
{
    StandInReply refusal = StandInReply::withStatus(401);
    // This header turns the 401 into a challenge, which the network layer passes on as a request
    // for credentials.
    refusal.headers.append(header("WWW-Authenticate", "Basic realm=\"library\""));
    m_service->reply("GET", u"/api/documents/get.xml"_s, refusal);
    ProbeProxy proxy(u"documents"_s, account());
    proxy.methodCall(u"get"_s);
    QTRY_COMPARE(proxy.answers.size(), 1);
    QCOMPARE(proxy.answers.first().error.errorType(), ApiError::AUTHORISATIONFAILED);
    const QList<RecordedRequest> requests = m_service->requests();
    // The same credentials would be refused again, so an answer to each new challenge would go on
    // without end. The second 401 is therefore final.
    QCOMPARE(requests.size(), 2); // the first try and one answer to the challenge
    const QByteArray basic = "Basic " + (email + u':' + passwordHash).toUtf8().toBase64();
    for (const RecordedRequest &request : requests)
        QCOMPARE(request.header("Authorization"), basic);
    QTRY_COMPARE(proxy.activeRequestCount(), 0);
}

void TestRemoteObjectsProxy::challengeFromAnotherServerIsNotAnswered()
{
    // A second server with its own address, which is not the one in the account.
    WebServiceStandIn other(LoopbackTls::serverConfiguration());
    StandInReply refusal = StandInReply::withStatus(401, "who are you");
    refusal.headers.append(header("WWW-Authenticate", "Basic realm=\"files\""));
    other.reply("GET", u"/files/1"_s, refusal);
    ProbeProxy proxy(u"files"_s, account());
    proxy.downloadUrl(other.url(u"/files/1"_s), u"file 1"_s);
    QTRY_COMPARE(proxy.answers.size(), 1);
    const ProbeProxy::Answer answer = proxy.answers.first();
    QVERIFY(answer.failed);
    QCOMPARE(answer.error.errorType(), ApiError::AUTHORISATIONFAILED);
    QCOMPARE(answer.userData, QVariant(u"file 1"_s));
    // For a refused download the body, which is no error document here, goes into the debug
    // message ahead of the status.
    QVERIFY(answer.error.debugMessage().startsWith(u"who are you\nHTTP Status: 401"_s));
    const QList<RecordedRequest> requests = other.requests();
    // One request without credentials: the proxy neither sends the account's password hash to
    // another server nor repeats the request after the challenge.
    QCOMPARE(requests.size(), 1);
    QVERIFY(!requests.first().hasHeader("Authorization"));
}

void TestRemoteObjectsProxy::resultCarriesEncodedUrlFailureDisplayUrl()
{
    m_service->reply("GET", u"/api/documents/get.xml"_s,
        XmlApiAnswers::ok(XmlApiAnswers::result("get", "documents")));
    m_service->reply("GET", u"/api/documents/search.xml"_s,
        XmlApiAnswers::failed(400, apiError("INVALIDCOMMAND")));
    ProbeProxy proxy(u"documents"_s, account());
    const QStringStringQMap query { { u"title"_s, u"Über Räume"_s } };
    // The returned URL is the display form, with "Über" readable. The result below carries the
    // encoded form, in which Ü becomes its UTF-8 bytes %C3%9C, while a failure carries the display
    // form. A caller that matches answers by URL has to allow for both.
    const QString getUrl = proxy.methodCall(u"get"_s, QByteArray(), query);
    QTRY_COMPARE(proxy.answers.size(), 1);
    const QString searchUrl = proxy.methodCall(u"search"_s, QByteArray(), query);
    QTRY_COMPARE(proxy.answers.size(), 2);

    QVERIFY(getUrl.contains(u"Über"_s));
    QVERIFY(!proxy.answers.at(0).failed);
    QCOMPARE(proxy.answers.at(0).urlString, QString::fromUtf8(QUrl(getUrl).toEncoded()));
    QVERIFY(proxy.answers.at(0).urlString.contains(u"%C3%9Cber"_s));
    QVERIFY(proxy.answers.at(1).failed);
    QCOMPARE(proxy.answers.at(1).urlString, searchUrl);
    // No user data was given, so the answer has a null variant.
    QVERIFY(proxy.answers.at(0).userData.isNull());
}

void TestRemoteObjectsProxy::resultWrittenAnotherWay_data()
{
    QTest::addColumn<StandInReply>("reply");
    // Accents fit into ISO-8859-1 but the curly quotes do not, and the ampersand must be escaped
    // in XML. Together they show a wrong decoding in the rows below.
    const QByteArray inner = "<m:title m:kind=\"main\" m:lang=\"fr\">Caf\u00e9 &amp; Cr\u00e8me "
                             "\u201cnoir\u201d</m:title><m:empty/>";
    const QByteArray plain = XmlApiAnswers::result("get", "documents", inner);
    // Replaces the whole header list and does not add to it, so a row states the Content-Type it
    // needs itself.
    const auto withHeaders
        = [](const QByteArray &body, const QList<QPair<QByteArray, QByteArray>> &headers) {
              StandInReply reply = StandInReply::ok(body);
              reply.headers = headers;
              return reply;
          };
    // The same answer declared in another encoding, what it cannot hold as references.
    const auto declared = [&](const QByteArray &encoding, QStringConverter::Encoding as,
                              const QByteArray &bom) {
        // Changes the encoding named in the XML declaration. The bytes written below must agree
        // with it, or the parser would decode them wrongly.
        QString text = QString::fromUtf8(plain).replace(u"UTF-8"_s, QString::fromLatin1(encoding));
        // ISO-8859-1 has no curly quotes. They become references, one hexadecimal and one decimal:
        // U+201D is 8221.
        if (as == QStringConverter::Latin1)
            text.replace(u"\u201c"_s, u"&#x201C;"_s).replace(u"\u201d"_s, u"&#8221;"_s);
        // The encoder writes no byte order mark by default, so the caller's mark is put in front
        // by hand.
        QByteArray body = bom + QStringEncoder(as)(text);
        return withHeaders(body, { { "Content-Type", "text/xml; charset=" + encoding } });
    };

    QTest::newRow("plain") << XmlApiAnswers::ok(plain);
    QTest::newRow("chunked") << StandInReply::chunked(plain, "application/xml", 7);
    StandInReply closing = XmlApiAnswers::ok(plain);
    closing.closeConnection = true;
    QTest::newRow("connection closed after it") << closing;
    // The network layer unpacks the body before the proxy sees it.
    QTest::newRow("gzip") << withHeaders(WebServiceStandIn::gzip(plain),
        { { "Content-Type", "application/xml" }, { "Content-Encoding", "gzip" } });
    QTest::newRow("header names in lower case, a charset") << withHeaders(plain,
        { { "content-type", "text/xml;charset=utf-8" },
            { "content-length", QByteArray::number(plain.size()) } });
    QTest::newRow("no Content-Type") << StandInReply::ok(plain);
    StandInReply continued = XmlApiAnswers::ok(plain);
    continued.interimContinue = true;
    QTest::newRow("after a 100 Continue") << continued;
    QTest::newRow("ISO-8859-1") << declared("ISO-8859-1", QStringConverter::Latin1, {});
    // "UTF-16" alone does not give the byte order. The mark does: FF FE for little-endian here, FE
    // FF for big-endian in the next row.
    QTest::newRow("UTF-16 with a byte order mark")
        << declared("UTF-16", QStringConverter::Utf16LE, "\xff\xfe");
    QTest::newRow("UTF-16 big-endian with a byte order mark")
        << declared("UTF-16", QStringConverter::Utf16BE, "\xfe\xff");
    QTest::newRow("UTF-8 with a byte order mark") << XmlApiAnswers::ok("\xef\xbb\xbf" + plain);
    // Works on a copy, since replace() changes the array in place. It finds the root by the line
    // break before it. Were that break gone from the plain answer, nothing would be inserted and
    // the row would repeat "plain".
    QTest::newRow("comments and a processing instruction")
        << XmlApiAnswers::ok(QByteArray(plain).replace(
               "\n<m:", "\n<!-- served by edge-2 -->\n<?trace hop=\"2\"?>\n<m:"));
    // The same content by other means: &#xe9; and &#232; are é and è, and the CDATA section holds
    // a bare ampersand. The foreign element now comes first, so the title is no longer the root's
    // first child.
    QTest::newRow("CDATA, references, quotes, open empty element, unknown namespace")
        << XmlApiAnswers::ok(XmlApiAnswers::result("get", "documents",
               "<x:trace xmlns:x='urn:example:trace'><x:hop/></x:trace>"
               "<m:title m:lang='fr' m:kind='main'\n>Caf&#xe9; <![CDATA[& Cr]]>&#232;me "
               "&#x201c;noir&#8221;</m:title><m:empty></m:empty>"));
}

// An answer that a service of another make frames, compresses, encodes or writes otherwise is
// read as the plain one.
void TestRemoteObjectsProxy::resultWrittenAnotherWay()
{
    QFETCH(StandInReply, reply);
    m_service->reply("POST", u"/api/documents/get.xml"_s, reply);
    ProbeProxy proxy(u"documents"_s, account());
    proxy.methodCall(u"get"_s, QByteArray("<m:get/>"));
    QTRY_COMPARE(proxy.answers.size(), 1);
    const ProbeProxy::Answer answer = proxy.answers.first();
    QVERIFY2(!answer.failed, qPrintable(answer.error.toString()));
    // Looked up by name and not by position, because one row puts a foreign element before it.
    const QDomElement title = answer.document.documentElement().firstChildElement(u"m:title"_s);
    QCOMPARE(title.text(), u"Caf\u00e9 & Cr\u00e8me \u201cnoir\u201d"_s);
    QCOMPARE(title.attribute(u"m:kind"_s), u"main"_s);
    const QDomElement empty = answer.document.documentElement().firstChildElement(u"m:empty"_s);
    // Both <m:empty/> and <m:empty></m:empty> must give an element that exists and has no text,
    // which is not the same as a missing element.
    QVERIFY(!empty.isNull());
    QCOMPARE(empty.text(), QString());
    QTRY_COMPARE(proxy.activeRequestCount(), 0);
}

void TestRemoteObjectsProxy::canonicalLookupFailureCarriesCallersUuids()
{
    // The server names an id of its own, which must not reach the caller.
    m_service->reply("POST", u"/api/documents/canonicalLookup.xml"_s,
        XmlApiAnswers::failed(500, apiError("SERVERERROR", {}, {}, {}, {}, { "not-these" })));
    ProbeProxy proxy(u"documents"_s, account());
    const QStringList uuids { u"{a}"_s, u"{b}"_s };
    // The caller's ids travel as user data. For this method the failure reports them in place of
    // those in the answer, so a caller has to pass the string list itself.
    proxy.methodCall(u"canonicalLookup"_s, QByteArray("<m:x/>"), {}, QString(), uuids);
    QTRY_COMPARE(proxy.answers.size(), 1);
    QCOMPARE(proxy.answers.first().error.uuidList(), uuids);
}

void TestRemoteObjectsProxy::missingFileOnCreateIsNotLogged()
{
    // The files proxy learns this way that the server lacks a file's content: no error to log.
    const StandInReply missing
        = XmlApiAnswers::failed(404, apiError("FILENOTFOUND", u"send it"_s, {}, "PUT"));
    // Both methods get the same answer, so a difference in the log can come only from the method's
    // name.
    m_service->reply("POST", u"/api/files/create.xml"_s, missing);
    m_service->reply("POST", u"/api/files/update.xml"_s, missing);
    ProbeProxy proxy(u"files"_s, account());
    const QString create = proxy.methodCall(u"create"_s, QByteArray("<a/>"));
    QTRY_COMPARE(proxy.answers.size(), 1);
    const QString update = proxy.methodCall(u"update"_s, QByteArray("<a/>"));
    QTRY_COMPARE(proxy.answers.size(), 2);
    QCOMPARE(proxy.answers.at(0).error.errorType(), ApiError::FILENOTFOUND);
    QCOMPARE(proxy.answers.at(0).error.httpMethod(), HttpMethods::HttpPut);
    // The log is closed before it is read back, so that nothing is still held in a buffer.
    applicationDebugLog()->close();

    // The file holds messages from the tests before this one too. Test functions run in the order
    // of their declaration, so none declared earlier may cause an entry with the path of
    // files/create.
    const QString logged
        = QString::fromUtf8(TestUtils::readFile(FileDebugLog::mostRecentLogPath(m_logPath)));
    // The entry for update shows that failures do reach this file. Without it, the missing entry
    // for create would prove nothing.
    QVERIFY2(logged.contains(u"Server reported an error in response to"_s), qPrintable(logged));
    QVERIFY2(logged.contains(QUrl(update).path()), qPrintable(logged));
    QVERIFY2(!logged.contains(QUrl(create).path()), qPrintable(logged));
}

void TestRemoteObjectsProxy::httpMethods_data()
{
    QTest::addColumn<int>("httpMethod");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QByteArray>("sentMethod");
    QTest::addColumn<QByteArray>("sentBody");

    // HttpDefault chooses by content: GET when there is neither a body nor a file name, POST
    // otherwise.
    QTest::newRow("default without a body") << int(HttpMethods::HttpDefault) << QByteArray()
                                            << QString() << QByteArray("GET") << QByteArray();
    QTest::newRow("default with a body") << int(HttpMethods::HttpDefault) << QByteArray("<a/>")
                                         << QString() << QByteArray("POST") << QByteArray("<a/>");
    // The file name alone is enough to make this a POST, although the body that arrives is empty.
    QTest::newRow("default with a file only") << int(HttpMethods::HttpDefault) << QByteArray()
                                              << u"a.pdf"_s << QByteArray("POST") << QByteArray();
    // PUT needs something to send. Without a body the call falls back to GET, and with one, in the
    // next row, it stays PUT.
    QTest::newRow("put without a body") << int(HttpMethods::HttpPut) << QByteArray() << QString()
                                        << QByteArray("GET") << QByteArray();
    QTest::newRow("put with a body") << int(HttpMethods::HttpPut) << QByteArray("<a/>") << QString()
                                     << QByteArray("PUT") << QByteArray("<a/>");
    // GET is kept as asked, and the body is dropped.
    QTest::newRow("get with a body") << int(HttpMethods::HttpGet) << QByteArray("<a/>") << QString()
                                     << QByteArray("GET") << QByteArray();
    QTest::newRow("post with a body") << int(HttpMethods::HttpPost) << QByteArray("<a/>")
                                      << QString() << QByteArray("POST") << QByteArray("<a/>");
}

void TestRemoteObjectsProxy::httpMethods()
{
    QFETCH(int, httpMethod);
    QFETCH(QByteArray, body);
    QFETCH(QString, fileName);
    QFETCH(QByteArray, sentMethod);
    QFETCH(QByteArray, sentBody);
    // An empty method lets this one route answer GET, POST and PUT, so the method is judged by
    // what was recorded and not by whether a route was found.
    m_service->reply(QByteArray(), u"/api/files/create.xml"_s,
        XmlApiAnswers::ok(XmlApiAnswers::result("create", "files")));
    ProbeProxy proxy(u"files"_s, account());
    proxy.methodCall(
        u"create"_s, body, {}, fileName, QVariant(), HttpMethods::HttpMethod(httpMethod));
    QTRY_COMPARE(proxy.answers.size(), 1);
    QVERIFY(!proxy.answers.first().failed);
    const QList<RecordedRequest> requests = m_service->requests();
    QCOMPARE(requests.size(), 1);
    QCOMPARE(requests.first().method, sentMethod);
    QCOMPARE(requests.first().body, sentBody);
}

void TestRemoteObjectsProxy::queueHoldsCallsWhileOneRuns()
{
    StandInReply slow = XmlApiAnswers::ok(XmlApiAnswers::result("get", "documents"));
    // Long enough that a call is still running while the checks on the queue are made.
    slow.delayMs = 300;
    m_service->reply("GET", u"/api/documents/get.xml"_s, slow);
    ProbeProxy proxy(u"documents"_s, account());
    // Before the worker reports anything started, calls go out at once.
    proxy.methodCall(u"get"_s);
    proxy.methodCall(u"get"_s);
    QCOMPARE(proxy.queuedRequestCount(), 0);
    // Waiting for the requests, the answers and the idle count brings the proxy back to rest, so
    // the second half starts with nothing running or queued.
    QTRY_COMPARE(m_service->requests().size(), 2);
    QTRY_COMPARE(proxy.answers.size(), 2);
    QTRY_COMPARE(proxy.activeRequestCount(), 0);

    proxy.methodCall(u"get"_s);
    // From here on the proxy knows that a request is running, which is what makes the next call
    // wait.
    QTRY_COMPARE(proxy.activeRequestCount(), 1);
    const QString held = proxy.methodCall(u"get"_s);
    QCOMPARE(proxy.queuedRequestCount(), 1);
    // 100 ms is well within the answer's delay of 300 ms, so the held call has had time to go out
    // wrongly but no reason to go out. The three requests are the first two and the running one.
    QTest::qWait(100);
    QCOMPARE(m_service->requests().size(), 3);
    QTRY_COMPARE(proxy.answers.size(), 3);
    // The fourth request is sent without further action by the caller, once the running one is
    // done.
    QTRY_COMPARE(m_service->requests().size(), 4);
    QCOMPARE(proxy.queuedRequestCount(), 0);
    QTRY_COMPARE(proxy.answers.size(), 4);
    QCOMPARE(proxy.answers.last().urlString, held);
    QTRY_COMPARE(proxy.activeRequestCount(), 0);
}

void TestRemoteObjectsProxy::idsAreUniqueOverProxies()
{
    // The path "*" serves both proxies, and each call fails. That is intended: it is the error
    // that carries the request id.
    m_service->reply("POST", u"*"_s, XmlApiAnswers::failed(400, apiError("INVALIDCOMMAND")));
    ProbeProxy documents(u"documents"_s, account());
    ProbeProxy groups(u"groups"_s, account());
    QList<int> ids;
    QList<int> documentIds;
    QList<int> groupIds;
    for (int i = 0; i < 3; ++i) {
        documents.methodCall(u"update"_s, QByteArray("<a/>"));
        // The id is given out in methodCall() itself, so it can be read at once, even for a call
        // that waits in the queue.
        ids.append(documents.lastRequestId());
        documentIds.append(documents.lastRequestId());
        groups.methodCall(u"update"_s, QByteArray("<a/>"));
        ids.append(groups.lastRequestId());
        groupIds.append(groups.lastRequestId());
    }
    // The calls alternate between the proxies, so strictly rising ids show one counter for both
    // and rule out duplicates.
    for (int i = 1; i < ids.size(); ++i)
        QVERIFY(ids.at(i) > ids.at(i - 1));
    QTRY_COMPARE(documents.answers.size() + groups.answers.size(), 6);
    // Each answer carries the id of its own request.
    const auto answeredIds = [](const ProbeProxy &proxy) {
        QList<int> ids;
        for (const ProbeProxy::Answer &answer : proxy.answers)
            ids.append(answer.error.requestId());
        // Calls may overlap and finish in another order than they started. The expected lists are
        // already ascending, so sorting this side is enough.
        std::sort(ids.begin(), ids.end());
        return ids;
    };
    QCOMPARE(answeredIds(documents), documentIds);
    QCOMPARE(answeredIds(groups), groupIds);
}

void TestRemoteObjectsProxy::downloads_data()
{
    QTest::addColumn<StandInReply>("reply");
    QTest::addColumn<bool>("skipLengthCheck");
    QTest::addColumn<bool>("failed");
    // Compared for failed rows only; 0 is a filler where the download succeeds.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("fileName");

    const QByteArray bytes = "0123456789";
    StandInReply named = StandInReply::ok(bytes, "application/pdf");
    named.headers.append(header("Content-Disposition", "attachment; filename=\"paper one.pdf\""));
    QTest::newRow("named by Content-Disposition")
        << named << false << false << 0 << u"paper one.pdf"_s;
    // When the header has no file name in it, its whole value is reported as the name.
    StandInReply unquoted = StandInReply::ok(bytes);
    unquoted.headers.append(header("Content-Disposition", "inline"));
    QTest::newRow("a disposition without a name") << unquoted << false << false << 0 << u"inline"_s;
    QTest::newRow("no disposition") << StandInReply::ok(bytes) << false << false << 0 << QString();
    // The toolkit inflates the body and drops the header, which gave the length sent.
    StandInReply deflated = StandInReply::ok(qCompress(bytes + bytes + bytes).mid(4));
    deflated.headers.append(header("Content-Encoding", "deflate"));
    QTest::newRow("inflated") << deflated << false << false << 0 << QString();
    QTest::newRow("inflated, check skipped") << deflated << true << false << 0 << QString();
    QTest::newRow("in chunks, without a length")
        << StandInReply::chunked(bytes + bytes, {}, 7) << false << false << 0 << QString();
    // One chunk written by hand: "a" is hexadecimal for the 10 bytes that follow. The closing
    // chunk of size 0 is left out, so the connection ends in the middle of the body.
    StandInReply cutChunks = StandInReply::ok("a\r\n" + bytes + "\r\n");
    cutChunks.headers.append(header("Transfer-Encoding", "chunked"));
    cutChunks.closeConnection = true;
    QTest::newRow("in chunks, cut before the last")
        << cutChunks << false << true << int(ApiError::UNKNOWN) << QString();
    // Without a length or chunks, a complete body cannot be told from one cut off by the close.
    // The download is therefore refused, though the bytes are all there.
    StandInReply unframed = StandInReply::ok(bytes);
    unframed.withoutLength = true;
    QTest::newRow("no length, ended by the connection's close")
        << unframed << false << true << int(ApiError::COMMANDFAILED) << QString();
    // Nine bytes are sent where 10 are declared. The length check is skipped here and the download
    // still fails, because the network layer itself reports the early end.
    StandInReply shortBody = StandInReply::ok(bytes.left(9));
    shortBody.declaredLength = 10;
    QTest::newRow("body shorter than its length")
        << shortBody << true << true << int(ApiError::UNKNOWN) << QString();
    QTest::newRow("refused") << StandInReply::withStatus(404, "gone") << false << true
                             << int(ApiError::UNKNOWN) << QString();
}

void TestRemoteObjectsProxy::downloads()
{
    QFETCH(StandInReply, reply);
    QFETCH(bool, skipLengthCheck);
    QFETCH(bool, failed);
    QFETCH(int, kind);
    QFETCH(QString, fileName);
    m_service->reply("GET", u"/files/1"_s, reply);
    ProbeProxy proxy(u"files"_s, account());
    // This overload takes a whole request, which is how a caller hands over the attribute that
    // skips the length check.
    QNetworkRequest request(m_service->url(u"/files/1"_s));
    if (skipLengthCheck)
        request.setAttribute(RemoteObjectsProxy::SkipLengthCheckAttribute, true);
    const QString url = proxy.downloadUrl(request, u"file 1"_s);
    QTRY_COMPARE(proxy.answers.size(), 1);
    const ProbeProxy::Answer answer = proxy.answers.first();
    QCOMPARE(answer.urlString, url);
    QCOMPARE(answer.userData, QVariant(u"file 1"_s));
    QCOMPARE(answer.failed, failed);
    if (failed) {
        QCOMPARE(int(answer.error.errorType()), kind);
        QCOMPARE(answer.error.requestId(), proxy.lastRequestId());
    } else {
        // Rows repeat the ten digits up to three times, so only the start of the data is compared.
        QVERIFY(answer.downloaded.startsWith("0123456789"));
        QCOMPARE(answer.fileName, fileName);
    }
    QTRY_COMPARE(proxy.activeRequestCount(), 0);
}

void TestRemoteObjectsProxy::downloadNeverWaitsInTheQueue()
{
    m_service->reply(
        "GET", u"/api/documents/get.xml"_s, StandInReply::failing(StandInReply::Fault::NoAnswer));
    m_service->reply("GET", u"/files/1"_s, StandInReply::ok("bytes"));
    ProbeProxy proxy(u"documents"_s, account());
    proxy.methodCall(u"get"_s);
    QTRY_COMPARE(proxy.activeRequestCount(), 1);
    // The unanswered call blocks the queue for the rest of the test, so this one stays waiting.
    proxy.methodCall(u"get"_s);
    QCOMPARE(proxy.queuedRequestCount(), 1);
    // The query items are passed on once, without the standard ones when so asked.
    proxy.downloadUrl(m_service->url(u"/files/1?b=1&a=2&b=3"_s), QVariant(),
        QuilleryWebQueryFactory::NoStandardParameters);
    QTRY_COMPARE(proxy.answers.size(), 1);
    QCOMPARE(proxy.answers.first().downloaded, QByteArray("bytes"));
    QVERIFY(proxy.answers.first().userData.isNull());
    // The unanswered call may reach the server after the download.
    const QList<RecordedRequest> requests = m_service->requests();
    // Searched by path, since the position of the download among the recorded requests is not
    // fixed.
    const auto download = std::find_if(requests.crbegin(), requests.crend(),
        [](const RecordedRequest &request) { return request.path == u"/files/1"_s; });
    QVERIFY(download != requests.crend());
    // The items pass through a sorted map: of b=1 and b=3 the later one stays, and a comes before
    // b.
    QCOMPARE(download->target, QByteArray("/files/1?a=2&b=3"));
    // The finished download did not release the queued call, which waits for the running method
    // call.
    QCOMPARE(proxy.queuedRequestCount(), 1);
}

void TestRemoteObjectsProxy::sharedThreadEndsWithTheLastProxy()
{
    m_service->reply(
        "GET", u"/api/documents/get.xml"_s, StandInReply::failing(StandInReply::Fault::NoAnswer));
    auto first = std::make_unique<ProbeProxy>(u"documents"_s, account());
    auto second = std::make_unique<ProbeProxy>(u"groups"_s, account());
    // The thread is made on first use, not in the constructor.
    QVERIFY(!first->workerThread());
    first->methodCall(u"get"_s);
    second->cancelRequest();
    second->downloadUrl(m_service->url(u"/nothing"_s));
    // A QPointer becomes null when the thread object is deleted, so the end of the thread can be
    // seen without touching a dangling pointer.
    QPointer<QThread> thread = first->workerThread();
    QVERIFY(thread);
    QCOMPARE(second->workerThread(), thread.data());
    // The first proxy must have a request under way before it is destroyed, or the next step would
    // test an idle one.
    QTRY_COMPARE(first->activeRequestCount(), 1);

    // A proxy whose request still runs goes without waiting for it.
    first.reset();
    // The second proxy still uses the thread, so it has to go on running.
    QVERIFY(thread && thread->isRunning());
    second.reset();
    // The thread stops and is deleted some time after the last proxy is gone, which the event loop
    // has to be given time for.
    QTRY_VERIFY(!thread);

    // After the shared thread has ended, a new proxy must get a running one again and not the old
    // pointer.
    ProbeProxy third(u"documents"_s, account());
    third.methodCall(u"get"_s);
    QVERIFY(third.workerThread());
    QVERIFY(third.workerThread()->isRunning());
}

// The tests need an event loop but no windows or images, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestRemoteObjectsProxy)
#include "tst_RemoteObjectsProxy.moc"
