#include <openapi/OpenApiQueryFactory.h>
#include <openapi/OpenApiRequest.h>
#include <shared/InMemoryOAuth2Session.h>

#include <common/webservice/OpenApiStandIn.h>

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A call of the request base itself, keeping what it reports.
class ProbeRequest final : public OpenApiRequest
{
    Q_OBJECT
public:
    explicit ProbeRequest(OAuth2Session *session)
        : OpenApiRequest(u"probe"_s, 2, session)
    {
    }

    struct Result
    {
        QUrl url;
        QVariant result;
        QVariant userData;
        QString fileName;
    };
    struct Failure
    {
        QUrl url;
        ApiError error;
        QVariant userData;
    };
    QList<Result> results;
    QList<Failure> failures;

protected:
    void processCallResult(const QUrl &url, const QVariant &result, const QVariant &userData,
        const QString &fileName) override
    {
        results.append({ url, result, userData, fileName });
    }
    void processCallFailed(const QUrl &url, const ApiError &apiError, const QVariant &userData) override
    {
        failures.append({ url, apiError, userData });
    }
};

StandInReply withHeader(StandInReply reply, const QByteArray &name, const QByteArray &value)
{
    reply.headers.append({ name, value });
    return reply;
}

QString accessTokenOf(const RecordedRequest &request)
{
    for (const auto &item : request.queryItems) {
        if (item.first == u"access_token"_s)
            return item.second;
    }
    return u"<none>"_s;
}

} // namespace

Q_DECLARE_METATYPE(StandInReply)

class TestOpenApiRequest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void answers_data();
    void answers();

private:
    OpenApiStandIn *m_service = nullptr;
    InMemoryOAuth2Session *m_session = nullptr;
};

void TestOpenApiRequest::init()
{
    m_service = new OpenApiStandIn;
    OpenApiQueryFactory::setOpenApiScheme(m_service->scheme());
    OpenApiQueryFactory::setOpenApiServer(u"127.0.0.1"_s);
    OpenApiQueryFactory::setOpenApiPort(m_service->port());
    m_session = new InMemoryOAuth2Session;
    const QPair<QString, QString> tokens = m_service->issueTokens();
    m_session->setAccessToken(tokens.first);
    m_session->setRefreshToken(tokens.second);
}

void TestOpenApiRequest::cleanup()
{
    delete m_session;
    delete m_service;
    OpenApiQueryFactory::setOpenApiScheme(QString());
    OpenApiQueryFactory::setOpenApiServer(QString());
    OpenApiQueryFactory::setOpenApiPort(0);
}

// What happens to one call: the answer of its path, whether the token has expired by then, what
// the token endpoint says, and whether the call is canceled. The outcome: the result (compact
// JSON, or the bytes of a file, with its file name) or the failure (kind, debug message), the
// renewals asked for and the requests that reached the path.
void TestOpenApiRequest::answers_data()
{
    QTest::addColumn<StandInReply>("answer");
    QTest::addColumn<bool>("answeredOpenly"); // whatever the token
    QTest::addColumn<bool>("expired");
    QTest::addColumn<StandInReply>("tokenReply"); // status 0: the endpoint's own answer
    QTest::addColumn<quint32>("expectedStatus");
    QTest::addColumn<QString>("cancelWhen"); // "", "call" or "renewal"
    QTest::addColumn<QString>("result"); // empty: no result
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<int>("failureKind"); // -2: no failure
    QTest::addColumn<QString>("failureText");
    QTest::addColumn<int>("renewals"); // -1: one, which the network may send twice
    QTest::addColumn<int>("calls");

    const StandInReply own = StandInReply::withStatus(0);
    const StandInReply object = OpenApiStandIn::json(R"({"a": 1})");
    const int none = -2;
    StandInReply slow = object;
    slow.delayMs = 3000;
    StandInReply slowToken = OpenApiStandIn::error(400, "invalid_grant");
    slowToken.delayMs = 3000;

    QTest::newRow("200") << object << false << false << own << 200u << "" << R"({"a":1})" << ""
                         << none << "" << 0 << 1;
    QTest::newRow("201 when 200 was expected")
        << OpenApiStandIn::json(R"({"a": 1})", 201) << false << false << own << 200u << ""
        << "" << "" << int(ApiError::UNKNOWN) << "" << 0 << 1;
    QTest::newRow("204 expected, no content type")
        << StandInReply::withStatus(204) << false << false << own << 204u << "" << "<bytes:>"
        << "" << none << "" << 0 << 1;
    QTest::newRow("204 when 200 was expected")
        << StandInReply::withStatus(204) << false << false << own << 200u << "" << "" << ""
        << int(ApiError::UNKNOWN) << "" << 0 << 1;
    QTest::newRow("404 with the server's error")
        << OpenApiStandIn::error(404, "no such thing") << false << false << own << 200u << ""
        << "" << "" << int(ApiError::INVALIDURI) << "no such thing" << 0 << 1;
    QTest::newRow("500 is the server's failure, no renewal")
        << OpenApiStandIn::error(500, "broken") << true << false << own << 200u << "" << ""
        << "" << int(ApiError::UNKNOWN) << "broken" << 0 << 1;
    QTest::newRow("401, renewal, repeat with the new token")
        << object << false << true << own << 200u << "" << R"({"a":1})" << "" << none << ""
        << 1 << 2;
    QTest::newRow("401 after five renewals")
        << OpenApiStandIn::error(401, "invalid_token") << true << false << own << 200u << ""
        << "" << "" << int(ApiError::AUTHORISATIONFAILED) << "invalid_token" << 5 << 6;
    QTest::newRow("renewal refused")
        << object << false << true << OpenApiStandIn::error(400, "invalid_grant") << 200u << ""
        << "" << "" << int(ApiError::AUTHORISATIONFAILED) << "" << 1 << 1;
    QTest::newRow("renewal without network")
        << object << false << true << StandInReply::failing(StandInReply::Fault::Drop) << 200u
        << "" << "" << "" << int(ApiError::UNKNOWN) << "" << -1 << 1;
    QTest::newRow("renewal answered without a token")
        << object << false << true << OpenApiStandIn::json(R"({"token_type": "bearer"})")
        << 200u << "" << "" << "" << int(ApiError::UNKNOWN) << "" << 1 << 1;
    QTest::newRow("cancel during the call") << slow << false << false << own << 200u << "call"
                                            << "" << "" << none << "" << 0 << 1;
    QTest::newRow("cancel during the renewal")
        << object << false << true << slowToken << 200u << "renewal" << "" << "" << none << ""
        << 1 << 1;
    QTest::newRow("JSON with a character set")
        << OpenApiStandIn::json(R"([1, 2])", 200, "application/json; charset=utf-8") << false
        << false << own << 200u << "" << "[1,2]" << "" << none << "" << 0 << 1;
    QTest::newRow("+json type")
        << OpenApiStandIn::json(R"({"b": true})", 200, "application/vnd.api+json") << false
        << false << own << 200u << "" << R"({"b":true})" << "" << none << "" << 0 << 1;
    QTest::newRow("file with Content-Disposition")
        << withHeader(withHeader(StandInReply::ok("%PDF-1.4", "application/pdf"),
                          "Content-Disposition", R"(attachment; filename="paper one.pdf")"),
               "X", "y")
        << false << false << own << 200u << "" << "<bytes:%PDF-1.4>" << "paper one.pdf" << none
        << "" << 0 << 1;
    QTest::newRow("broken JSON") << OpenApiStandIn::json(R"({"a": )") << false << false << own
                                 << 200u << "" << "" << "" << int(ApiError::CLIENTPARSEFAILED)
                                 << "" << 0 << 1;
}

void TestOpenApiRequest::answers()
{
    QFETCH(StandInReply, answer);
    QFETCH(bool, answeredOpenly);
    QFETCH(bool, expired);
    QFETCH(StandInReply, tokenReply);
    QFETCH(quint32, expectedStatus);
    QFETCH(QString, cancelWhen);
    QFETCH(QString, result);
    QFETCH(QString, fileName);
    QFETCH(int, failureKind);
    QFETCH(QString, failureText);
    QFETCH(int, renewals);
    QFETCH(int, calls);

    const QString path = u"/probe/thing/"_s;
    if (answeredOpenly)
        m_service->answerOpenly("GET", path, answer);
    else
        m_service->answer("GET", path, answer);
    if (expired)
        m_service->expireAccessTokens();
    if (tokenReply.status != 0 || tokenReply.fault != StandInReply::Fault::None)
        m_service->setTokenReply(tokenReply);

    ProbeRequest request(m_session);
    QSignalSpy finished(&request, &OpenApiRequest::finished);
    QSignalSpy canceled(&request, &OpenApiRequest::canceled);
    QVERIFY(request.get(request.createQueryPath(u"thing"_s), expectedStatus, u"mine"_s));
    QVERIFY(request.isRunning());
    if (cancelWhen == u"call"_s) {
        QTRY_COMPARE(m_service->apiRequests().size(), 1);
        request.cancel();
    } else if (cancelWhen == u"renewal"_s) {
        QTRY_COMPARE(m_service->grants().size(), 1);
        request.cancel();
    }
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    QTest::qWait(50); // nothing more follows
    QCOMPARE(finished.size(), 1);
    QVERIFY(!request.isRunning());
    QCOMPARE(canceled.size(), cancelWhen.isEmpty() ? 0 : 1);
    QCOMPARE(request.isCanceled(), !cancelWhen.isEmpty());

    if (result.isEmpty()) {
        QCOMPARE(request.results.size(), 0);
    } else {
        QCOMPARE(request.results.size(), 1);
        const ProbeRequest::Result &got = request.results.first();
        QCOMPARE(got.userData.toString(), u"mine"_s);
        QCOMPARE(got.fileName, fileName);
        if (got.result.metaType() == QMetaType::fromType<QByteArray>()) {
            QCOMPARE(u"<bytes:"_s + QString::fromUtf8(got.result.toByteArray()) + u'>', result);
        } else {
            QCOMPARE(QString::fromUtf8(
                         QJsonDocument::fromVariant(got.result).toJson(QJsonDocument::Compact)),
                result);
        }
    }
    if (failureKind == -2) {
        QCOMPARE(request.failures.size(), 0);
    } else {
        QCOMPARE(request.failures.size(), 1);
        const ProbeRequest::Failure &got = request.failures.first();
        QCOMPARE(int(got.error.errorType()), failureKind);
        QCOMPARE(got.error.debugMessage(), failureText);
        QCOMPARE(got.userData.toString(), u"mine"_s);
    }
    if (renewals < 0)
        QVERIFY(!m_service->grants().isEmpty());
    else
        QCOMPARE(m_service->grants().size(), renewals);
    const QList<RecordedRequest> sent = m_service->apiRequests();
    QCOMPARE(sent.size(), calls);
    // Each repeat carries the token of the renewal before it.
    if (renewals > 0 && calls > 1 && answeredOpenly == false)
        QCOMPARE(accessTokenOf(sent.last()), m_session->accessToken());
    if (renewals > 0 && failureKind == int(ApiError::AUTHORISATIONFAILED) && calls == 1)
        QVERIFY(request.failures.first().url.isEmpty());
}

QTEST_MAIN(TestOpenApiRequest)
#include "tst_OpenApiRequest.moc"
