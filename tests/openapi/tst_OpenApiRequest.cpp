#include <openapi/OpenApiQueryFactory.h>
#include <openapi/OpenApiRequest.h>
#include <shared/GlobalSettings.h>
#include <shared/InMemoryOAuth2Session.h>
#include <shared/Settings.h>

#include <common/webservice/OpenApiStandIn.h>

#include "SignedInStandIn.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A call of the request base itself, keeping what it reports.
class ProbeRequest final : public OpenApiRequest
{
    Q_OBJECT
public:
    // The name passed on is the first part of the paths: createQueryPath("thing") leads to
    // /probe/thing/, the path the tests set their answers for.
    explicit ProbeRequest(OAuth2Session *session)
        : OpenApiRequest(u"probe"_s, 2, session)
    {
    }
    using OpenApiRequest::call;

    // What one processCallResult() reported, kept so that a test can look at it after the event
    // loop has returned.
    struct Result
    {
        QUrl url;
        QVariant result;
        QVariant userData;
        QString fileName;
    };
    // The same for one processCallFailed(); userData has to come back on this way too.
    struct Failure
    {
        QUrl url;
        ApiError error;
        QVariant userData;
    };
    // Both lists only grow, one entry per report, so a size of 1 also proves that no second report
    // came.
    QList<Result> results;
    QList<Failure> failures;

protected:
    void processCallResult(const QUrl &url, const QVariant &result, const QVariant &userData,
        const QString &fileName) override
    {
        results.append({ url, result, userData, fileName });
    }
    void processCallFailed(
        const QUrl &url, const ApiError &apiError, const QVariant &userData) override
    {
        failures.append({ url, apiError, userData });
    }
};

// Works on its own copy of the reply and returns it, so calls can be nested, each adding a header
// to those already there.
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

// Lets StandInReply be a column of a test table, as addColumn() and QFETCH go through the
// meta-type system. The macro specializes a Qt template and so has to stand outside the anonymous
// namespace.
Q_DECLARE_METATYPE(StandInReply)

class TestOpenApiRequest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs init() and cleanup() around every row of a table, not just around every test
    // function. A slot ending in _data fills the table of the slot named before the ending.
    void init();
    void cleanup();
    void answers_data();
    void answers();
    void challengeConcernsItsOwnRequestOnly();
    void refusedRefreshTokenSignsInAgain_data();
    void refusedRefreshTokenSignsInAgain();
    void callsRefusedTogetherShareOneRenewal();
    void aRenewalDoesNotUndoASignOut();
    void serverFailureOfASendingCallIsNotRepeated();
    void secondCallReplacesTheFirst();
    void silentNetworkEndsTheCall();
    void jsonByMediaType_data();
    void jsonByMediaType();
    void anonymizedPaths_data();
    void anonymizedPaths();

private:
    // Owns the service and the session. The two pointers below point into it and are valid only
    // between init() and cleanup().
    std::unique_ptr<SignedInStandIn> m_api;
    OpenApiStandIn *m_service = nullptr;
    InMemoryOAuth2Session *m_session = nullptr;
};

void TestOpenApiRequest::init()
{
    m_api = std::make_unique<SignedInStandIn>();
    m_service = &m_api->service;
    m_session = &m_api->session;
}

// Runs after a failed check as well. The requests are locals of the test functions, so they are
// gone before the session they were given.
void TestOpenApiRequest::cleanup()
{
    m_service = nullptr;
    m_session = nullptr;
    m_api.reset();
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
    // The column holds an int, not an ApiError, so that it can also say that no failure is
    // expected; the rows cast their error type to match.
    const int none = -2;
    StandInReply noContentAsJson = StandInReply::withStatus(204);
    noContentAsJson.headers.append({ QByteArray("Content-Type"), QByteArray("application/json") });
    // Held back long enough for answers() to cancel while the reply is still outstanding.
    StandInReply slow = object;
    slow.delayMs = 3000;
    StandInReply slowToken = OpenApiStandIn::error(400, "invalid_grant");
    slowToken.delayMs = 3000;

    // The table's pattern: the body {"a": 1} is parsed and written again without blanks as
    // {"a":1}, with no file name, no failure, 0 renewals and 1 request.
    QTest::newRow("200") << object << false << false << own << 200u << ""
                         << R"({"a":1})"
                         << "" << none << "" << 0 << 1;
    // The status must equal the expected one. 201 is a success too and its body is good JSON, but
    // the call still fails and the body is not reported.
    QTest::newRow("201 when 200 was expected")
        << OpenApiStandIn::json(R"({"a": 1})", 201) << false << false << own << 200u << ""
        << ""
        << "" << int(ApiError::UNKNOWN) << "" << 0 << 1;
    // "<bytes:>" is a result that is an empty byte array. An empty column would mean that no
    // result was reported at all.
    QTest::newRow("204 expected, no content type")
        << StandInReply::withStatus(204) << false << false << own << 204u << ""
        << "<bytes:>"
        << "" << none << "" << 0 << 1;
    QTest::newRow("204 when 200 was expected")
        << StandInReply::withStatus(204) << false << false << own << 200u << ""
        << ""
        << "" << int(ApiError::UNKNOWN) << "" << 0 << 1;
    QTest::newRow("a portal's page when 204 was expected")
        << StandInReply::ok("<html>sign in</html>", "text/html") << false << false << own << 204u
        << "" << ""
        << "" << int(ApiError::UNKNOWN) << "" << 0 << 1;
    // The empty body is not treated as broken JSON in spite of its type; the result is the same as
    // without a type.
    QTest::newRow("204 marked as JSON")
        << noContentAsJson << false << false << own << 204u << ""
        << "<bytes:>"
        << "" << none << "" << 0 << 1;
    // The failure kind follows from the status, here 404 to INVALIDURI, and the text of the
    // server's error arrives as the debug message.
    QTest::newRow("404 with the server's error")
        << OpenApiStandIn::error(404, "no such thing") << false << false << own << 200u << ""
        << ""
        << "" << int(ApiError::INVALIDURI) << "no such thing" << 0 << 1;
    // The service may answer a token it no longer takes with 500: a reading call is repeated.
    QTest::newRow("500 after five renewals")
        << OpenApiStandIn::error(500, "broken") << true << false << own << 200u << ""
        << ""
        << "" << int(ApiError::UNKNOWN) << "broken" << 5 << 6;
    // Only the token has expired, so one renewal cures it: request 1 is refused, the token is
    // renewed, request 2 brings the result.
    QTest::newRow("401, renewal, repeat with the new token")
        << object << false << true << own << 200u << ""
        << R"({"a":1})"
        << "" << none << "" << 1 << 2;
    // Answered openly, the path refuses new tokens as well, so only the limit ends the loop: the
    // first request and one repeat after each of 5 renewals make 6.
    QTest::newRow("401 after five renewals")
        << OpenApiStandIn::error(401, "invalid_token") << true << false << own << 200u << ""
        << ""
        << "" << int(ApiError::AUTHORISATIONFAILED) << "invalid_token" << 5 << 6;
    // No account is put into the settings here, so nothing follows the refused refresh token: 1
    // grant, and the call is not repeated.
    QTest::newRow("renewal refused")
        << object << false << true << OpenApiStandIn::error(400, "invalid_grant") << 200u << ""
        << ""
        << "" << int(ApiError::AUTHORISATIONFAILED) << "" << 1 << 1;
    // A dropped connection says nothing about the refresh token, hence UNKNOWN and not the
    // AUTHORISATIONFAILED of a refused renewal.
    QTest::newRow("renewal without network")
        << object << false << true << StandInReply::failing(StandInReply::Fault::Drop) << 200u << ""
        << ""
        << "" << int(ApiError::UNKNOWN) << "" << -1 << 1;
    // Well-formed JSON is not enough: without an access token in it the renewal has failed, and
    // the call is not repeated with the old one.
    QTest::newRow("renewal answered without a token")
        << object << false << true << OpenApiStandIn::json(R"({"token_type": "bearer"})") << 200u
        << ""
        << ""
        << "" << int(ApiError::UNKNOWN) << "" << 1 << 1;
    // A canceled call reports neither a result nor a failure; answers() checks that finished and
    // canceled still come once each.
    QTest::newRow("cancel during the call") << slow << false << false << own << 200u << "call"
                                            << ""
                                            << "" << none << "" << 0 << 1;
    // The token endpoint would refuse after its delay, but the call has been canceled by then, so
    // that refusal must not turn up as a failure.
    QTest::newRow("cancel during the renewal")
        << object << false << true << slowToken << 200u << "renewal"
        << ""
        << "" << none << "" << 1 << 1;
    QTest::newRow("JSON with a character set")
        << OpenApiStandIn::json(R"([1, 2])", 200, "application/json; charset=utf-8") << false
        << false << own << 200u << ""
        << "[1,2]"
        << "" << none << "" << 0 << 1;
    QTest::newRow("+json type") << OpenApiStandIn::json(
        R"({"b": true})", 200, "application/vnd.api+json")
                                << false << false << own << 200u << ""
                                << R"({"b":true})"
                                << "" << none << "" << 0 << 1;
    // Content that is not JSON is handed over as raw bytes. The file name is taken from the header
    // without its quotes and keeps its blank.
    QTest::newRow("file with Content-Disposition")
        << withHeader(withHeader(StandInReply::ok("%PDF-1.4", "application/pdf"),
                          "Content-Disposition", R"(attachment; filename="paper one.pdf")"),
               "X", "y")
        << false << false << own << 200u << ""
        << "<bytes:%PDF-1.4>"
        << "paper one.pdf" << none << "" << 0 << 1;
    // Status and type are as expected, so this fails only in the parser and gets a kind of its
    // own.
    QTest::newRow("broken JSON") << OpenApiStandIn::json(R"({"a": )") << false << false << own
                                 << 200u << ""
                                 << ""
                                 << "" << int(ApiError::CLIENTPARSEFAILED) << "" << 0 << 1;
}

// Runs one row: prepares the service, sends the call, cancels it if asked to, and then compares
// the signals, the reports and the service's records.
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
    // answer() serves the path only to a valid token, while answerOpenly() gives the same reply
    // whatever the token. Only the first kind can be cured by a renewal.
    if (answeredOpenly)
        m_service->answerOpenly("GET", path, answer);
    else
        m_service->answer("GET", path, answer);
    if (expired)
        m_service->expireAccessTokens();
    // A reply that fails on the network is told by its fault, so the status alone does not decide.
    // With neither set, the endpoint keeps handling the grants itself.
    if (tokenReply.status != 0 || tokenReply.fault != StandInReply::Fault::None)
        m_service->setTokenReply(tokenReply);

    ProbeRequest request(m_session);
    // The spies are in place before get(), so that no signal of the call can be missed.
    QSignalSpy finished(&request, &OpenApiRequest::finished);
    QSignalSpy canceled(&request, &OpenApiRequest::canceled);
    QVERIFY(request.get(request.createQueryPath(u"thing"_s), expectedStatus, u"mine"_s));
    QVERIFY(request.isRunning());
    // Cancels only after the service has recorded the request or the grant. This pins the phase:
    // earlier, a cancel meant for the renewal could hit the first request instead.
    if (cancelWhen == u"call"_s) {
        QTRY_COMPARE(m_service->apiRequests().size(), 1);
        request.cancel();
    } else if (cancelWhen == u"renewal"_s) {
        QTRY_COMPARE(m_service->grants().size(), 1);
        request.cancel();
    }
    // finished comes for every outcome, be it a result, a failure or a cancel, so it is the one
    // signal to wait for.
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
        // Parsed JSON arrives as a variant map or list, other content as a QByteArray. The
        // "<bytes:" mark keeps the two apart, so a JSON text handed over unparsed would not match
        // a row that expects JSON.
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
    // A refused renewal reports an empty URL. The condition on calls leaves out the row with five
    // renewals, which ends with the same kind after 6 requests.
    if (renewals > 0 && failureKind == int(ApiError::AUTHORISATIONFAILED) && calls == 1)
        QVERIFY(request.failures.first().url.isEmpty());
}

// The network manager is shared: a challenge met by one request's reply is not another's.
void TestOpenApiRequest::challengeConcernsItsOwnRequestOnly()
{
    StandInReply challenge = OpenApiStandIn::error(401, "who are you");
    // This header makes QNetworkAccessManager emit authenticationRequired. The signal belongs to
    // the manager, not to the reply, so it reaches every request listening there, whichever one
    // was challenged.
    challenge.headers.append({ QByteArray("WWW-Authenticate"), QByteArray(R"(Basic realm="x")") });
    m_service->answerOpenly("GET", u"/probe/challenged/"_s, challenge);
    StandInReply slow = OpenApiStandIn::json(R"({"a": 1})");
    // Keeps the bystander's reply outstanding while the challenge comes in; a call already
    // finished could not be disturbed by it.
    slow.delayMs = 500;
    m_service->answer("GET", u"/probe/slow/"_s, slow);

    ProbeRequest bystander(m_session);
    ProbeRequest challenged(m_session);
    QSignalSpy bystanderDone(&bystander, &OpenApiRequest::finished);
    QSignalSpy challengedDone(&challenged, &OpenApiRequest::finished);
    QVERIFY(bystander.get(bystander.createQueryPath(u"slow"_s)));
    QVERIFY(challenged.get(challenged.createQueryPath(u"challenged"_s)));
    // Adding both counts accepts the two calls in either order.
    QTRY_COMPARE_WITH_TIMEOUT(challengedDone.size() + bystanderDone.size(), 2, 10000);
    QVERIFY(bystander.failures.isEmpty());
    QCOMPARE(bystander.results.size(), 1);
    // One call, one answer: the challenge is not a second report beside the refusal.
    QCOMPARE(challenged.failures.size(), 1);
    QCOMPARE(challenged.failures.first().error.errorType(), ApiError::AUTHORISATIONFAILED);
    QVERIFY(challenged.results.isEmpty());
}

// An expired refresh token does not lock the account out: the stored password hash signs in
// again, and only a refused sign-in fails the call.
void TestOpenApiRequest::refusedRefreshTokenSignsInAgain_data()
{
    QTest::addColumn<QString>("passwordHash"); // as the settings hold it
    QTest::addColumn<bool>("succeeds");

    // Equal to the hash the test gives the service's account; the next row differs from it, and an
    // empty one leaves the settings unwritten.
    QTest::newRow("password hash still valid") << "0123456789abcdef" << true;
    QTest::newRow("password hash changed") << "fedcba9876543210" << false;
    QTest::newRow("no account") << "" << false;
}

void TestOpenApiRequest::refusedRefreshTokenSignsInAgain()
{
    QFETCH(QString, passwordHash);
    QFETCH(bool, succeeds);
    m_service->setAccount(u"me@example.org"_s, u"0123456789abcdef"_s);
    if (!passwordHash.isEmpty()) {
        Settings::global()->setValue(
            Settings::QuilleryWeb_UserEmail, u"me@example.org"_s, Settings::SessionOnly);
        Settings::global()->setValue(
            Settings::QuilleryWeb_PasswordHash, passwordHash, Settings::SessionOnly);
    }
    m_service->answer("GET", u"/probe/thing/"_s, OpenApiStandIn::json(R"({"a": 1})"));
    // With both tokens expired, the path refuses the first request and the endpoint then refuses
    // the refresh token, which leaves the password as the only way in.
    m_service->expireAccessTokens();
    m_service->expireRefreshTokens();

    ProbeRequest request(m_session);
    QSignalSpy finished(&request, &OpenApiRequest::finished);
    QVERIFY(request.get(request.createQueryPath(u"thing"_s)));
    QVERIFY(finished.wait());
    // The settings are global and outlast cleanup(). They are removed ahead of the comparisons,
    // because a failed one returns at once and would leave the account to the next row.
    Settings::global()->remove(Settings::QuilleryWeb_UserEmail);
    Settings::global()->remove(Settings::QuilleryWeb_PasswordHash);

    QCOMPARE(request.results.size(), succeeds ? 1 : 0);
    QCOMPARE(request.failures.size(), succeeds ? 0 : 1);
    if (!succeeds)
        QCOMPARE(request.failures.first().error.errorType(), ApiError::AUTHORISATIONFAILED);
    // The order matters: the refresh token is tried first, the password only after its refusal and
    // only if a hash is stored.
    QCOMPARE(m_service->grants(),
        passwordHash.isEmpty() ? QStringList({ u"refresh_token"_s })
                               : QStringList({ u"refresh_token"_s, u"password"_s }));
    // Two requests are the refused one and its repeat; without a new token there is no repeat.
    QCOMPARE(m_service->apiRequests().size(), succeeds ? 2 : 1);
}

// The endpoint takes each refresh token once: calls refused at the same time wait for the one
// renewal under way, and a call refused for a token renewed meanwhile is repeated with the new
// one. A renewal of each call's own would offer a spent token and fail the call.
void TestOpenApiRequest::callsRefusedTogetherShareOneRenewal()
{
    m_service->answer("GET", u"/probe/thing/"_s, OpenApiStandIn::json(R"({"a": 1})"));
    m_service->expireAccessTokens();
    m_service->setTokenDelay(300); // every refusal comes back while the renewal runs

    std::vector<std::unique_ptr<ProbeRequest>> requests;
    int finishedCount = 0;
    for (int i = 0; i < 4; ++i) {
        // Requests are QObjects and cannot be copied or moved, so the vector holds pointers to
        // them.
        requests.push_back(std::make_unique<ProbeRequest>(m_session));
        connect(requests.back().get(), &OpenApiRequest::finished, this,
            [&finishedCount] { ++finishedCount; });
        QVERIFY(requests.back()->get(requests.back()->createQueryPath(u"thing"_s)));
    }
    QTRY_COMPARE_WITH_TIMEOUT(finishedCount, 4, 10000);
    for (const auto &request : requests) {
        QCOMPARE(request->failures.size(), 0);
        QCOMPARE(request->results.size(), 1);
    }
    QCOMPARE(m_service->grants(), QStringList({ u"refresh_token"_s }));
    // Four refused requests and four repeats, with the single grant checked above between them.
    QCOMPARE(m_service->apiRequests().size(), 8);

    // A renewal under way when its call is canceled still keeps the tokens it gets: the endpoint
    // has spent the old refresh token by then.
    m_service->expireAccessTokens();
    // Kept to notice when the session gets the next refresh token, which is the only sign left of
    // a renewal whose call was canceled.
    const QString spent = m_session->refreshToken();
    const qsizetype renewals = m_service->grants().size();
    ProbeRequest canceled(m_session);
    QVERIFY(canceled.get(canceled.createQueryPath(u"thing"_s)));
    // The grant must have reached the endpoint before the cancel, or there would be no renewal
    // under way to keep.
    QTRY_COMPARE(m_service->grants().size(), renewals + 1);
    canceled.cancel();
    QTRY_VERIFY(m_session->refreshToken() != spent);
    ProbeRequest after(m_session);
    QSignalSpy finished(&after, &OpenApiRequest::finished);
    QVERIFY(after.get(after.createQueryPath(u"thing"_s)));
    QVERIFY(finished.wait());
    QCOMPARE(after.results.size(), 1);
    // Still one more than before: the later call went out with the tokens the canceled call had
    // fetched and needed no renewal.
    QCOMPARE(m_service->grants().size(), renewals + 1);
}

// Signing out while a renewal runs empties the store: the renewal's answer must not fill it
// again with the account that left.
void TestOpenApiRequest::aRenewalDoesNotUndoASignOut()
{
    m_service->answer("GET", u"/probe/thing/"_s, OpenApiStandIn::json(R"({"a": 1})"));
    m_service->expireAccessTokens();
    m_service->setTokenDelay(300);
    ProbeRequest request(m_session);
    QSignalSpy finished(&request, &OpenApiRequest::finished);
    QVERIFY(request.get(request.createQueryPath(u"thing"_s)));
    // The endpoint has the grant now and holds its answer back for 300 ms, so canceling and
    // signing out both happen before it arrives.
    QTRY_COMPARE(m_service->grants().size(), 1);
    request.cancel();
    // Emptying both tokens is what signing out does to the store.
    m_session->setAccessToken(QString());
    m_session->setRefreshToken(QString());
    QTest::qWait(800); // past the renewal's answer
    QVERIFY(m_session->accessToken().isEmpty());
    QVERIFY(m_session->refreshToken().isEmpty());
    // Only the refused request was sent; the canceled call is not repeated when the renewal's
    // answer comes.
    QCOMPARE(m_service->apiRequests().size(), 1);
}

// Outside the contract, but it must not crash: the later call is the one that reports.
// A call that sends something may have done its work before the server failed: it goes once.
void TestOpenApiRequest::serverFailureOfASendingCallIsNotRepeated()
{
    const QString path = u"/probe/thing/"_s;
    // The same 500 makes a GET renew five times and go out six times, as the answers table shows.
    // For a POST the test wants 0 grants and 1 request.
    m_service->answerOpenly("POST", path, OpenApiStandIn::error(500, "broken"));
    ProbeRequest request(m_session);
    QSignalSpy finished(&request, &OpenApiRequest::finished);
    QVERIFY(request.post(request.createQueryPath(u"thing"_s), { { u"a"_s, u"1"_s } }));
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 10000);
    QCOMPARE(request.failures.size(), 1);
    QCOMPARE(request.failures.first().error.errorType(), ApiError::UNKNOWN);
    QCOMPARE(request.failures.first().error.debugMessage(), u"broken"_s);
    QCOMPARE(m_service->grants().size(), 0);
    QCOMPARE(m_service->apiRequests().size(), 1);
}

// A second get() on a running request takes the place of the first: finished comes once, and the
// one result carries the second call's userData.
void TestOpenApiRequest::secondCallReplacesTheFirst()
{
    StandInReply slow = OpenApiStandIn::json(R"({"first": 1})");
    // The first answer is the later one, so it would arrive after the second call has finished if
    // it were still being listened to.
    slow.delayMs = 300;
    m_service->answer("GET", u"/probe/first/"_s, slow);
    m_service->answer("GET", u"/probe/second/"_s, OpenApiStandIn::json(R"({"second": 2})"));
    ProbeRequest request(m_session);
    QSignalSpy finished(&request, &OpenApiRequest::finished);
    QVERIFY(request.get(request.createQueryPath(u"first"_s), 200, 1));
    QVERIFY(request.get(request.createQueryPath(u"second"_s), 200, 2));
    QVERIFY(finished.wait());
    // Outlasts the 300 ms of the first answer; a late report of it would raise the counts compared
    // next.
    QTest::qWait(500);
    QCOMPARE(finished.size(), 1);
    QCOMPARE(request.results.size(), 1);
    QCOMPARE(request.results.first().userData.toInt(), 2);
    // call() takes the method as a string and returns false for one it does not carry out.
    QVERIFY(!request.call(u"patch"_s, u"/probe/x/"_s, {}, {}));
}

// A network that swallows the call: the request fails in time instead of waiting for ever, as
// the wizard's profile and paper look-ups would.
void TestOpenApiRequest::silentNetworkEndsTheCall()
{
    // The service takes the request and never replies, so neither a status nor a network error
    // ends the call.
    m_service->answer(
        "GET", u"/probe/thing/"_s, StandInReply::failing(StandInReply::Fault::NoAnswer));
    ProbeRequest request(m_session);
    // The call has to end by this limit, well within the 15000 ms waited below.
    request.setTransferTimeout(2000);
    QSignalSpy finished(&request, &OpenApiRequest::finished);
    QVERIFY(request.get(request.createQueryPath(u"thing"_s), 200u, u"mine"_s));
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 15000);
    QVERIFY(!request.isRunning());
    QCOMPARE(request.results.size(), 0);
    QCOMPARE(request.failures.size(), 1);
    // The caller's data comes back with a timeout too, so the caller can tell which look-up
    // failed.
    QCOMPARE(request.failures.first().userData.toString(), u"mine"_s);
}

void TestOpenApiRequest::jsonByMediaType_data()
{
    QTest::addColumn<QString>("contentType");
    QTest::addColumn<bool>("json");

    QTest::newRow("plain") << "application/json" << true;
    QTest::newRow("with a character set") << "application/json; charset=utf-8" << true;
    // Neither the case nor the blank after the semicolon matters.
    QTest::newRow("no blank, upper case") << "Application/JSON;charset=UTF-8" << true;
    QTest::newRow("+json") << "application/vnd.api+json" << true;
    // The suffix has to be looked for in the type alone: the whole string ends in the character
    // set, not in +json.
    QTest::newRow("problem details") << "application/problem+json; charset=utf-8" << true;
    QTest::newRow("text") << "text/plain" << false;
    // The reverse case: a search for "json" anywhere in the string would wrongly match the
    // parameter.
    QTest::newRow("json only as a parameter") << "text/plain; format=json" << false;
    QTest::newRow("none") << "" << false;
}

void TestOpenApiRequest::jsonByMediaType()
{
    QFETCH(QString, contentType);
    QFETCH(bool, json);
    QCOMPARE(OpenApiRequest::isJson(contentType), json);
}

void TestOpenApiRequest::anonymizedPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("anonymized");

    QTest::newRow("number") << "/oapi/documents/12345/"
                            << "/oapi/documents/{id}/";
    // A lone 0 is not treated as an id, so the path keeps it, while 12345 above becomes {id}.
    QTest::newRow("zero stays") << "/oapi/profiles/info/0/"
                                << "/oapi/profiles/info/0/";
    // The section of 40 hexadecimal digits is replaced as a whole; the runs of decimal digits
    // inside it must not become {id}.
    QTest::newRow("hash") << "/enrichments/toc/0123456789abcdef0123456789abcdef01234567/"
                          << "/enrichments/toc/{sha1}/";
    // The braces belong to the id and are replaced with it, so the result has one pair and not
    // two.
    QTest::newRow("uuid") << "/x/{1b4e28ba-2fa1-11d2-883f-0016d3cca427}/"
                          << "/x/{uuid}/";
    QTest::newRow("words stay") << "/styles/search/"
                                << "/styles/search/";
    QTest::newRow("empty") << ""
                           << "";
}

void TestOpenApiRequest::anonymizedPaths()
{
    QFETCH(QString, path);
    QFETCH(QString, anonymized);
    QCOMPARE(OpenApiRequest::anonymizeIdsInPath(path), anonymized);
}

QTEST_MAIN(TestOpenApiRequest)
#include "tst_OpenApiRequest.moc"
