#include <openapi/OAuth2AccountValidator.h>
#include <openapi/OAuth2Authentication.h>
#include <openapi/OpenApiQueryFactory.h>
#include <openapi/OpenApiRequest.h>
#include <shared/DebugLog.h>
#include <shared/FileDebugLog.h>
#include <shared/GlobalSettings.h>
#include <shared/InMemoryOAuth2Session.h>
#include <shared/Settings.h>

#include <common/webservice/OpenApiStandIn.h>

#include <QFile>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

// Counts how often each token is stored.
class CountingSession final : public OAuth2Session
{
public:
    QString accessToken() const override { return m_access; }
    void setAccessToken(const QString &token) override
    {
        m_access = token;
        ++stored;
    }
    QString refreshToken() const override { return m_refresh; }
    void setRefreshToken(const QString &token) override
    {
        m_refresh = token;
        ++stored;
    }
    // Both setters add to the same counter, so an answer that carries an access and a refresh
    // token adds 2.
    int stored = 0;

private:
    QString m_access;
    QString m_refresh;
};

// The smallest request that can be instantiated: both result hooks are empty, as the log test just
// waits for finished(). The name "probe" is the first part of the path, so
// createQueryPath("thing") reaches the answer registered for /probe/thing/.
class ProbeRequest final : public OpenApiRequest
{
    Q_OBJECT
public:
    explicit ProbeRequest(OAuth2Session *session)
        : OpenApiRequest(u"probe"_s, 2, session)
    {
    }

protected:
    void processCallResult(
        const QUrl &, const QVariant &, const QVariant &, const QString &) override
    {
    }
    void processCallFailed(const QUrl &, const ApiError &, const QVariant &) override { }
};

} // namespace

// QTest keeps table values as QVariant, so a type used in addColumn() and QFETCH() must be known
// to the meta-type system. The macro has to stand outside any namespace and before the first such
// use.
Q_DECLARE_METATYPE(StandInReply)

class TestOAuth2Authentication : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // A slot ending in _data fills the table for the slot of the same name. init() and cleanup()
    // run around each row of such a table, not just once per test function.
    void initTestCase();
    void init();
    void cleanup();
    void exchanges_data();
    void exchanges();
    void reasons_data();
    void reasons();
    void validatorKeepsValidTokens();
    void validateAndSaveStoresOncePerAnswer();
    void renewalWithoutRefreshTokenSignsInAgain();
    void renewalAnsweredWithoutRefreshTokenKeepsTheOldOne();
    void credentialsNeverTravelInTheClear();
    void verboseLogHoldsNoSecrets();

private:
    // Owned by this class: made in init() and deleted in cleanup(), so it may be used only while a
    // test runs.
    OpenApiStandIn *m_service = nullptr;
    // Lives as long as the test object and holds the log file of verboseLogHoldsNoSecrets(); the
    // folder is removed on destruction.
    QTemporaryDir m_dir;
};

void TestOAuth2Authentication::initTestCase()
{
    // A failure here keeps the test functions from running.
    QVERIFY(m_dir.isValid());
}

void TestOAuth2Authentication::init()
{
    // A new service per test starts with no recorded requests and no grants, which the exact
    // comparisons of grants() and of the request list rely on.
    m_service = new OpenApiStandIn;
    m_service->setAccount(u"me+you@example.org"_s, u"0123456789abcdef"_s);
    OpenApiQueryFactory::setOpenApiScheme(m_service->scheme());
    OpenApiQueryFactory::setOpenApiServer(u"127.0.0.1"_s);
    OpenApiQueryFactory::setOpenApiPort(m_service->port());
}

void TestOAuth2Authentication::cleanup()
{
    delete m_service;
    OpenApiQueryFactory::setOpenApiScheme(QString());
    OpenApiQueryFactory::setOpenApiServer(QString());
    OpenApiQueryFactory::setOpenApiPort(0);
    // Removed here rather than in the tests that set them: a failed check returns from the test at
    // once, but cleanup() still runs, so no account leaks into the next test.
    Settings::global()->remove(Settings::QuilleryWeb_UserEmail);
    Settings::global()->remove(Settings::QuilleryWeb_PasswordHash);
}

// How the token endpoint's answers are told apart: valid credentials carry an access token,
// 400 and 401 refuse them, everything else is a problem of the network or the server.
void TestOAuth2Authentication::exchanges_data()
{
    QTest::addColumn<StandInReply>("answer"); // status 0: the stand-in's own
    QTest::addColumn<QString>("outcome"); // "valid", "invalid" or "problem"
    // Compared in "valid" rows alone; the other rows leave it empty.
    QTest::addColumn<QString>("refreshToken");
    // Compared in "problem" rows alone: the code that networkProblem() carries. There 0 means
    // QNetworkReply::NoError; in the other rows it is a filler.
    QTest::addColumn<int>("networkError");

    const StandInReply own = StandInReply::withStatus(0);
    QTest::newRow("signed in") << own << "valid"
                               << "refresh-1" << 0;
    // A refresh token is optional. The session starts without one, so the reported tokens hold an
    // empty string.
    QTest::newRow("no refresh token") << OpenApiStandIn::json(R"({"access_token": "A"})") << "valid"
                                      << "" << 0;
    // Well-formed JSON without an access token is neither a success nor a refusal of the account,
    // and is reported as a protocol failure.
    QTest::newRow("no access token")
        << OpenApiStandIn::json(R"({"refresh_token": "R"})") << "problem"
        << "" << int(QNetworkReply::ProtocolFailure);
    // The transfer itself succeeds and only the content is unusable, so the problem carries error
    // 0.
    QTest::newRow("HTML") << StandInReply::ok("<html>maintenance</html>", "text/html") << "problem"
                          << "" << 0;
    QTest::newRow("400") << OpenApiStandIn::error(400, "invalid_grant") << "invalid"
                         << "" << 0;
    QTest::newRow("401") << OpenApiStandIn::error(401, "invalid_client") << "invalid"
                         << "" << 0;
    // A 403 does not count as wrong credentials, so a user is not told that the password is bad.
    QTest::newRow("403") << OpenApiStandIn::error(403, "forbidden") << "problem"
                         << "" << int(QNetworkReply::ContentAccessDenied);
    QTest::newRow("500") << OpenApiStandIn::error(500, "down") << "problem"
                         << "" << int(QNetworkReply::InternalServerError);
    // A network that swallows the request: the sign-in gives up instead of waiting for ever.
    QTest::newRow("no answer") << StandInReply::failing(StandInReply::Fault::NoAnswer)
                               << "problem"
                               << "" << int(QNetworkReply::TimeoutError);
}

void TestOAuth2Authentication::exchanges()
{
    QFETCH(StandInReply, answer);
    QFETCH(QString, outcome);
    QFETCH(QString, refreshToken);
    QFETCH(int, networkError);
    if (answer.status != 0)
        m_service->setTokenReply(answer);
    InMemoryOAuth2Session session;
    OAuth2Authentication authentication(&session);
    // Must stay well below the 15 s wait further down: the "no answer" row ends through this 3 s
    // limit, which gives TimeoutError.
    authentication.setTransferTimeout(3000);
    QSignalSpy valid(&authentication, &OAuth2Authentication::validCredentials);
    QSignalSpy invalid(&authentication, &OAuth2Authentication::invalidCredentials);
    QSignalSpy problem(&authentication, &OAuth2Authentication::networkProblem);
    authentication.validateAndSave(u"me+you@example.org"_s, u"0123456789abcdef"_s);
    // Waits for the sum of the three spies, so an unexpected outcome ends the wait at once and is
    // then named by the checks below, instead of running into the timeout.
    QTRY_COMPARE_WITH_TIMEOUT(valid.size() + invalid.size() + problem.size(), 1, 15000);

    if (outcome == u"valid"_s) {
        QCOMPARE(valid.size(), 1);
        const auto tokens = valid.at(0).at(0).value<OAuth2Authentication::OAuth2Tokens>();
        QVERIFY(!tokens.accessToken.isEmpty());
        QCOMPARE(tokens.refreshToken, refreshToken);
        // validateAndSave() has to store the tokens it reports, not just emit them.
        QCOMPARE(session.accessToken(), tokens.accessToken);
    } else if (outcome == u"invalid"_s) {
        QCOMPARE(invalid.size(), 1);
        // The type is UNKNOWN for the 400 row and the 401 row alike.
        QCOMPARE(invalid.at(0).at(0).value<ApiError>().errorType(), ApiError::UNKNOWN);
    } else {
        QCOMPARE(problem.size(), 1);
        QCOMPARE(problem.at(0).at(0).toInt(), networkError);
        QVERIFY(session.accessToken().isEmpty()); // nothing stored
    }
}

void TestOAuth2Authentication::reasons_data()
{
    // Both enums travel as int, which needs no meta-type; reasons() casts the error back before
    // the call.
    QTest::addColumn<int>("error");
    QTest::addColumn<int>("reason");

    using R = AccountValidator;
    QTest::newRow("refused") << int(QNetworkReply::ConnectionRefusedError) << int(R::ServerError);
    QTest::newRow("closed") << int(QNetworkReply::RemoteHostClosedError) << int(R::ServerError);
    QTest::newRow("ssl") << int(QNetworkReply::SslHandshakeFailedError) << int(R::SslError);
    QTest::newRow("proxy refused")
        << int(QNetworkReply::ProxyConnectionRefusedError) << int(R::ConnectionProblem);
    QTest::newRow("proxy not found")
        << int(QNetworkReply::ProxyNotFoundError) << int(R::ConnectionProblem);
    QTest::newRow("proxy timeout")
        << int(QNetworkReply::ProxyTimeoutError) << int(R::ConnectionProblem);
    QTest::newRow("proxy login") << int(QNetworkReply::ProxyAuthenticationRequiredError)
                                 << int(R::ConnectionProblem);
    // Unlike the four proxy errors above, a proxy that closes the connection gives UnknownError.
    QTest::newRow("proxy closed") << int(QNetworkReply::ProxyConnectionClosedError)
                                  << int(R::UnknownError);
    QTest::newRow("host not found")
        << int(QNetworkReply::HostNotFoundError) << int(R::UnknownError);
    QTest::newRow("no error") << int(QNetworkReply::NoError) << int(R::UnknownError);
}

void TestOAuth2Authentication::reasons()
{
    QFETCH(int, error);
    QFETCH(int, reason);
    // A static mapping, so this test needs neither a session nor a request.
    QCOMPARE(int(OAuth2AccountValidator::reasonFor(QNetworkReply::NetworkError(error))), reason);
}

// One validator runs three times in a row: refused, accepted, then cut off. The spies keep
// counting across the runs, and each run must add one signal to its own spy.
void TestOAuth2Authentication::validatorKeepsValidTokens()
{
    InMemoryOAuth2Session session;
    OAuth2AccountValidator validator(&session);
    QSignalSpy valid(&validator, &AccountValidator::accountValid);
    QSignalSpy invalid(&validator, &AccountValidator::accountInvalid);
    QSignalSpy cannot(&validator, &AccountValidator::cannotValidate);

    const Account wrong(u"me+you@example.org"_s, u"wrong"_s, QString());
    validator.validate(wrong);
    QTRY_COMPARE(invalid.size(), 1);
    QVERIFY(session.accessToken().isEmpty());
    QVERIFY(!Account::hasSignedIn(wrong));

    // A valid sign-in is recorded: from now on the account may take over a library.
    const Account right(u"me+you@example.org"_s, u"0123456789abcdef"_s, QString());
    validator.validate(right);
    QTRY_COMPARE(valid.size(), 1);
    QVERIFY(Account::hasSignedIn(right));
    QCOMPARE(valid.at(0).at(0).value<Account>().passwordHash(), u"0123456789abcdef"_s);
    // The number is still 1 because the refused attempt before it was given no token.
    QCOMPARE(session.accessToken(), u"access-1"_s);
    QCOMPARE(session.refreshToken(), u"refresh-1"_s);

    // The connection is dropped without an answer. That says nothing about the account, so it must
    // end in cannotValidate() and not in accountInvalid().
    m_service->setTokenReply(StandInReply::failing(StandInReply::Fault::Drop));
    validator.validate(Account(u"me+you@example.org"_s, u"0123456789abcdef"_s, QString()));
    QTRY_COMPARE(cannot.size(), 1);
    // The reason is the second argument of the signal. It is the one reasons_data() lists for a
    // closed connection.
    QCOMPARE(cannot.at(0).at(1).value<AccountValidator::CannotValidateReason>(),
        AccountValidator::ServerError);
}

// The second call starts before the first has been answered, so both are under way on one object.
// Two answers with two tokens each make 4 stores; if a call added a further handler for the same
// answers, the count would be higher.
void TestOAuth2Authentication::validateAndSaveStoresOncePerAnswer()
{
    CountingSession session;
    OAuth2Authentication authentication(&session);
    QSignalSpy valid(&authentication, &OAuth2Authentication::validCredentials);
    authentication.validateAndSave(u"me+you@example.org"_s, u"0123456789abcdef"_s);
    authentication.validateAndSave(u"me+you@example.org"_s, u"0123456789abcdef"_s);
    QTRY_COMPARE(valid.size(), 2);
    QCOMPARE(session.stored, 4); // access and refresh token, once per answer
}

// An endpoint need not hand out a new refresh token with each renewal; the one offered stays
// good, and the next renewal offers it again rather than needing the password.
void TestOAuth2Authentication::renewalAnsweredWithoutRefreshTokenKeepsTheOldOne()
{
    InMemoryOAuth2Session session;
    // renewAccessToken() takes no arguments: it finds the refresh token to offer in the session.
    session.setRefreshToken(u"R1"_s);
    m_service->setTokenReply(OpenApiStandIn::json(R"({"access_token": "A2"})"));
    OAuth2Authentication authentication(&session);
    QSignalSpy valid(&authentication, &OAuth2Authentication::validCredentials);
    authentication.renewAccessToken();
    QVERIFY(valid.wait());
    const auto tokens = valid.at(0).at(0).value<OAuth2Authentication::OAuth2Tokens>();
    QCOMPARE(tokens.accessToken, u"A2"_s);
    // The answer held just "A2", so "R1" is carried over from the session into the reported
    // tokens.
    QCOMPARE(tokens.refreshToken, u"R1"_s);
    // A single refresh grant: the missing token did not lead to a password sign-in.
    QCOMPARE(m_service->grants(), QStringList({ u"refresh_token"_s }));
}

// Three renewals in a row: without a refresh token the stored account signs in by password, with
// one the refresh grant is used, and without either the password grant goes out empty and is
// refused.
void TestOAuth2Authentication::renewalWithoutRefreshTokenSignsInAgain()
{
    // The password sign-in reads the account from the global settings. SessionOnly and the removal
    // in cleanup() keep it to this test.
    Settings::global()->setValue(
        Settings::QuilleryWeb_UserEmail, u"me+you@example.org"_s, Settings::SessionOnly);
    Settings::global()->setValue(
        Settings::QuilleryWeb_PasswordHash, u"0123456789abcdef"_s, Settings::SessionOnly);
    InMemoryOAuth2Session session;
    OAuth2Authentication authentication(&session);
    QSignalSpy valid(&authentication, &OAuth2Authentication::validCredentials);
    authentication.renewAccessToken();
    QVERIFY(valid.wait());
    QCOMPARE(m_service->grants(), QStringList({ u"password"_s }));

    // Puts the refresh token of the first answer into the session by hand, so that the second
    // renewal takes the other path.
    session.setRefreshToken(
        valid.at(0).at(0).value<OAuth2Authentication::OAuth2Tokens>().refreshToken);
    authentication.renewAccessToken();
    QTRY_COMPARE(valid.size(), 2);
    QCOMPARE(m_service->grants(), QStringList({ u"password"_s, u"refresh_token"_s }));

    // With no account at all the grant still goes out, with empty fields.
    Settings::global()->remove(Settings::QuilleryWeb_UserEmail);
    Settings::global()->remove(Settings::QuilleryWeb_PasswordHash);
    // Without this the last renewal would offer the refresh token again and never reach the empty
    // account.
    session.setRefreshToken(QString());
    QSignalSpy invalid(&authentication, &OAuth2Authentication::invalidCredentials);
    authentication.renewAccessToken();
    QVERIFY(invalid.wait());
    const QUrlQuery form(QString::fromUtf8(m_service->service().requests().last().body));
    QCOMPARE(form.queryItemValue(u"grant_type"_s), u"password"_s);
    // queryItemValue() gives an empty string for a missing field as well, so hasQueryItem() is
    // needed to show that the field was sent.
    QVERIFY(form.hasQueryItem(u"username"_s) && form.queryItemValue(u"username"_s).isEmpty());
}

// With plain http and a host that is not the local one, validate() has to report a network
// problem, and the service must not see a request.
void TestOAuth2Authentication::credentialsNeverTravelInTheClear()
{
    OpenApiQueryFactory::setOpenApiScheme(u"http"_s);
    OpenApiQueryFactory::setOpenApiServer(u"api.example"_s);
    InMemoryOAuth2Session session;
    OAuth2Authentication authentication(&session);
    QSignalSpy problem(&authentication, &OAuth2Authentication::networkProblem);
    authentication.validate(u"me+you@example.org"_s, u"0123456789abcdef"_s);
    // wait() sees just signals emitted after it starts, so the problem has to be reported through
    // the event loop and not from inside validate().
    QVERIFY(problem.wait());
    QVERIFY(m_service->service().requests().isEmpty());
}

// A run with a sign-in, an expired token renewed, a refused renewal and a server failure: the
// verbose log tells all of it but none of the secrets.
void TestOAuth2Authentication::verboseLogHoldsNoSecrets()
{
    // The test needs the path functions of the file log, so it fails here if the application logs
    // elsewhere.
    auto *log = dynamic_cast<FileDebugLog *>(applicationDebugLog());
    QVERIFY(log);
    const QString logPath = m_dir.filePath(u"verbose.log"_s);
    // The log goes back to where it was: what is logged after the test would otherwise make
    // the removed temporary folder again.
    const auto restore = qScopeGuard([log, previous = log->logFilePath()] {
        log->setLogLevel(DebugLog::Standard);
        log->close();
        log->setLogFilePath(previous);
    });
    // The path is changed before the level is raised, so that verbose lines go to the temporary
    // file and not to the previous one.
    log->setLogFilePath(logPath);
    log->setLogLevel(DebugLog::Verbose);

    const QString passwordHash = u"0123456789abcdef"_s;
    Settings::global()->setValue(
        Settings::QuilleryWeb_UserEmail, u"me+you@example.org"_s, Settings::SessionOnly);
    Settings::global()->setValue(
        Settings::QuilleryWeb_PasswordHash, passwordHash, Settings::SessionOnly);
    m_service->answer("GET", u"/probe/thing/"_s, OpenApiStandIn::json(R"({"ok": true})"));
    // The error body repeats a token the service has issued, so logging the reply as it came would
    // be caught by the search for secrets below.
    m_service->answerOpenly("POST", u"/probe/broken/"_s,
        OpenApiStandIn::json(R"({"error": "down", "access_token": "access-1"})", 500));

    InMemoryOAuth2Session session;
    OAuth2AccountValidator validator(&session);
    QSignalSpy valid(&validator, &AccountValidator::accountValid);
    validator.validate(Account(u"me+you@example.org"_s, passwordHash, QString()));
    QVERIFY(valid.wait());

    ProbeRequest request(&session);
    QSignalSpy finished(&request, &OpenApiRequest::finished);
    // The grants add up to 4: the validator's sign-in is the first, the renewal for this expired
    // token the second. After the next expiry the refresh is refused (third) and so is the
    // password sign-in that follows it (fourth).
    m_service->expireAccessTokens();
    request.get(request.createQueryPath(u"thing"_s));
    QVERIFY(finished.wait());
    // The password hash goes out as an ordinary parameter, so the logging of request parameters is
    // tested too, not just that of the token exchange.
    request.post(request.createQueryPath(u"broken"_s),
        Parameters { { u"password"_s, passwordHash }, { u"a"_s, u"b"_s } });
    QTRY_COMPARE(finished.size(), 2);
    m_service->expireAccessTokens();
    m_service->setTokenReply(OpenApiStandIn::error(400, "invalid_grant"));
    request.get(request.createQueryPath(u"thing"_s));
    QTRY_COMPARE(finished.size(), 3);
    QCOMPARE(m_service->grants().size(), 4); // the refused refresh is followed by a sign-in

    // Closed before reading, so that the files hold all that was logged. The scope guard repeats
    // these two calls later, and also covers an early return.
    log->setLogLevel(DebugLog::Standard);
    log->close();
    QString text;
    // A log may be spread over several files, so all that are found for this path are searched
    // together.
    for (const QString &path : FileDebugLog::findLogs(logPath)) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        text += QString::fromUtf8(file.readAll());
    }
    // These checks show that the interesting lines were written at all; an empty text would pass
    // the search for secrets.
    QVERIFY(text.contains(u"Authentication POST"_s));
    QVERIFY(text.contains(u"sending OAPI request to:"_s));
    QVERIFY(text.contains(u"OpenAPI response"_s));
    QVERIFY(text.contains(u"OAPI call returned an error ("_s));
    QVERIFY(text.contains(u"access_token=<redacted>"_s));
    // Covers the first and the renewed tokens, the hash, the client secret's form field and the
    // user name as a form encodes it, where "+" becomes "%2B".
    for (const QString &secret : { u"access-1"_s, u"access-2"_s, u"refresh-1"_s, u"refresh-2"_s,
             passwordHash, u"client_secret="_s, u"me%2Byou"_s }) {
        QVERIFY2(!text.contains(secret), qPrintable(secret));
    }
}

QTEST_MAIN(TestOAuth2Authentication)
#include "tst_OAuth2Authentication.moc"
