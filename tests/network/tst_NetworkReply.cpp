/*
 * Follows a NetworkReply from the first request to its single finished() signal, against servers
 * that redirect, stall, trickle or present an untrusted certificate. Most slots set up the
 * server's answers, call send() to issue the request and wrap the reply, then wait for the end and
 * compare the wrapper's state with the requests recorded by the server. reply() gives the Qt reply
 * that is current in the chain, so bodies and errors are read through it once the chain is over.
 * The log and the settings belong to the whole process, so initTestCase() redirects the log before
 * anything is sent, and slots that change the log level or a setting put it back.
 */
#include <common/TestUtils.h>
#include <common/webservice/LoopbackTls.h>
#include <common/webservice/WebServiceStandIn.h>
#include <network/NetworkAccess.h>
#include <network/NetworkReply.h>

#include <QFile>
#include <shared/DebugLog.h>
#include <shared/FileDebugLog.h>
#include <shared/GlobalSettings.h>

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// One row of the redirect table. The rows fill it by position, so the order of the fields is part
// of the table.
struct RedirectCase
{
    int hops = 0; // redirects before the answer
    int status = 302;
    bool relative = false;
    QNetworkAccessManager::Operation operation = QNetworkAccessManager::GetOperation;
    // The status of the reply at which the chain stops, which is the redirect itself when it isn't
    // followed.
    int finalStatus = 200;
    // Counts the redirects that were followed, not those the server had ready: with six hops it is
    // 5.
    int redirectCount = 0;
    QString error; // the reply's error text; empty for none
};

// Marks the request for manual redirects before sending, so that Qt hands each redirect to the
// NetworkReply instead of following it. The caller owns the returned wrapper.
std::unique_ptr<NetworkReply> send(NetworkAccess &access, const QNetworkRequest &request,
    QNetworkAccessManager::Operation operation = QNetworkAccessManager::GetOperation)
{
    const QNetworkRequest manual = NetworkReply::withManualRedirects(request);
    QNetworkReply *reply = operation == QNetworkAccessManager::PostOperation
        ? access.post(manual, QByteArray("a=1"))
        : access.get(manual);
    return std::make_unique<NetworkReply>(reply);
}

} // namespace

// Lets QTest carry the struct in a data column. The macro has to stand at global scope, after the
// type is complete.
Q_DECLARE_METATYPE(RedirectCase)

class TestNetworkReply : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void redirects_data();
    void redirects();
    void redirectOutOfTheWebIsRefused();
    void listenersHearEveryReplyOfTheChain_data();
    void listenersHearEveryReplyOfTheChain();
    void repliesNobodyWrapsEndAtTheRedirect();
    void secondHostNeverSeesCredentials();
    void logsLeaveSecretsOut();
    void certificateNobodySigned_data();
    void certificateNobodySigned();
    void transferTimeout_data();
    void transferTimeout();

private:
    QTemporaryDir m_dir;
    // The path given to the file log. The log test asks FileDebugLog for the newest file belonging
    // to it instead of opening this path directly.
    QString m_logPath;
};

void TestNetworkReply::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("HOME", m_dir.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    m_logPath = m_dir.filePath(u"log"_s);
    // The path can only be set on a log that writes to a file. With another kind the cast gives
    // null, and the run stops here instead of failing later in the log test.
    auto *log = dynamic_cast<FileDebugLog *>(applicationDebugLog());
    QVERIFY(log);
    log->setLogFilePath(m_logPath);
}

void TestNetworkReply::redirects_data()
{
    QTest::addColumn<RedirectCase>("redirect");
    const QString tooMany = u"Too many redirects"_s;
    QTest::newRow("none") << RedirectCase {};
    QTest::newRow("one") << RedirectCase { 1, 301, false, {}, 200, 1, {} };
    QTest::newRow("one relative") << RedirectCase { 1, 302, true, {}, 200, 1, {} };
    // With two hops, /r0 answers 303, /r1 answers 307 and /r2 gives the page.
    QTest::newRow("303 and 307") << RedirectCase { 2, 307, true, {}, 200, 2, {} };
    QTest::newRow("five") << RedirectCase { 5, 302, false, {}, 200, 5, {} };
    // Five redirects are the limit. /r0 to /r4 are followed, /r5 answers with a sixth redirect,
    // and the chain ends there with status 302 and a count of 5.
    QTest::newRow("six") << RedirectCase { 6, 302, true, {}, 302, 5, tooMany };
    QTest::newRow("308 like 307") << RedirectCase { 1, 308, false, {}, 200, 1, {} };
    // A redirected POST is not repeated: the chain ends at the first reply, with its status kept
    // and nothing followed.
    QTest::newRow("post with 308")
        << RedirectCase { 1, 308, false, QNetworkAccessManager::PostOperation, 308, 0,
               u"Redirects not supported for this type of operation"_s };
    QTest::newRow("head") << RedirectCase { 1, 301, false, QNetworkAccessManager::HeadOperation,
        200, 1, {} };
    QTest::newRow("post with 302")
        << RedirectCase { 1, 302, false, QNetworkAccessManager::PostOperation, 302, 0,
               u"Redirects not supported for this type of operation"_s };
}

void TestNetworkReply::redirects()
{
    QFETCH(RedirectCase, redirect);
    WebServiceStandIn server;
    QVERIFY(server.isListening());
    // Builds the chain /r0 to /r1 and so on, one redirect per hop. With no hops the loop adds
    // nothing and /r0 itself becomes the final answer.
    for (int hop = 0; hop < redirect.hops; ++hop) {
        const QString next = u"/r"_s + QString::number(hop + 1);
        // "303 and 307" alternates the two.
        const int status = redirect.status == 307 && hop % 2 == 0 ? 303 : redirect.status;
        server.reply({}, u"/r"_s + QString::number(hop),
            StandInReply::redirect(
                status, redirect.relative ? next.toLatin1() : server.url(next).toEncoded()));
    }
    server.reply({}, u"/r"_s + QString::number(redirect.hops), StandInReply::ok("done"));

    NetworkAccess access(nullptr, NetworkAccess::QtBackend);
    QNetworkRequest request(server.url(u"/r0"_s));
    // A marker on the first request. Finding it on the last one shows that request attributes are
    // handed on to every follow-up.
    request.setAttribute(QNetworkRequest::User, 7);
    std::unique_ptr<NetworkReply> reply = send(access, request, redirect.operation);
    QSignalSpy finished(reply.get(), &NetworkReply::finished);
    QVERIFY(finished.wait(20000));
    // The spy's wait returns at the first signal, so the count means something only after a little
    // more time in the event loop.
    QTest::qWait(50); // a second finished() would come now
    QCOMPARE(finished.count(), 1);

    QCOMPARE(reply->httpStatus(), redirect.finalStatus);
    QCOMPARE(reply->redirectCount(), redirect.redirectCount);
    QCOMPARE(reply->originalRequest().url(), server.url(u"/r0"_s));
    QCOMPARE(reply->reply()->request().attribute(QNetworkRequest::User), QVariant(7));
    // One request for the start and one for each redirect followed. In the row with six hops that
    // makes 6, so /r6 was never asked for.
    QCOMPARE(server.requests().size(), redirect.redirectCount + 1);
    if (redirect.error.isEmpty()) {
        QVERIFY2(!reply->hadError(), qPrintable(reply->errorString()));
        if (redirect.operation == QNetworkAccessManager::GetOperation
            && redirect.finalStatus == 200)
            QCOMPARE(reply->reply()->readAll(), QByteArray("done"));
    } else {
        // A redirect is no error to Qt by itself, so the refusal has to be visible both as an
        // error code on the wrapped reply and as text on the wrapper.
        QCOMPARE(reply->reply()->error(), QNetworkReply::UnknownContentError);
        QCOMPARE(reply->errorString(), redirect.error);
    }
}

void TestNetworkReply::listenersHearEveryReplyOfTheChain_data()
{
    QTest::addColumn<int>("finalStatus");
    QTest::addColumn<bool>("connectLate"); // after the first reply has finished
    QTest::newRow("answer after a redirect") << 200 << false;
    QTest::newRow("missing page after a redirect") << 404 << false;
    QTest::newRow("listening from the redirect on") << 200 << true;
}

// The wrapped replies' data, progress and error signals reach whoever listens to the wrapper,
// also from the replies of redirects and for listeners that came after the first reply.
void TestNetworkReply::listenersHearEveryReplyOfTheChain()
{
    QFETCH(int, finalStatus);
    QFETCH(bool, connectLate);
    WebServiceStandIn server;
    QVERIFY(server.isListening());
    server.reply({}, u"/r0"_s, StandInReply::redirect(302, "/r1"));
    // The six bytes come two at a time with pauses of 30 ms, so the answer is spread over time and
    // a late listener can still attach before it ends.
    StandInReply answer = StandInReply::withStatus(finalStatus, "abcdef");
    answer.trickleBytes = 2;
    answer.trickleIntervalMs = 30;
    server.reply({}, u"/r1"_s, answer);

    NetworkAccess access(nullptr, NetworkAccess::QtBackend);
    std::unique_ptr<NetworkReply> reply = send(access, QNetworkRequest(server.url(u"/r0"_s)));
    // A count of 1 means that the first reply is done and the wrapper has moved on, so whatever
    // the listeners hear afterwards comes from the second reply.
    if (connectLate)
        QTRY_COMPARE_WITH_TIMEOUT(reply->redirectCount(), 1, 20000);
    QByteArray body;
    // Asks the wrapper for its reply on each signal. A pointer fetched once up front would still
    // refer to the redirect's reply after the chain has moved on.
    connect(reply.get(), &NetworkReply::readyRead, this,
        [&body, &reply] { body += reply->reply()->readAll(); });
    QSignalSpy progress(reply.get(), &NetworkReply::downloadProgress);
    QSignalSpy errors(reply.get(), &NetworkReply::error);
    QSignalSpy finished(reply.get(), &NetworkReply::finished);
    QVERIFY(finished.wait(20000));

    QCOMPARE(reply->redirectCount(), 1);
    // Adds whatever is still unread at the end, so the check doesn't depend on how the bytes were
    // split over the signals.
    QCOMPARE(body + reply->reply()->readAll(), QByteArray("abcdef"));
    QVERIFY(!progress.isEmpty());
    QCOMPARE(progress.constLast().at(0).toLongLong(), 6);
    if (finalStatus == 200) {
        QVERIFY(errors.isEmpty());
    } else {
        // Exactly one error for the 404: the redirect before it adds none, and the wrapper doesn't
        // report the same one twice.
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.constFirst().at(0).value<QNetworkReply::NetworkError>(),
            QNetworkReply::ContentNotFoundError);
    }
}

// A server must not send the program to read a file of the user's.
void TestNetworkReply::redirectOutOfTheWebIsRefused()
{
    // The file really exists and can be read, so a body without its text means that the redirect
    // was refused and not that the file was absent.
    QFile secret(m_dir.filePath(u"secret.txt"_s));
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write("private");
    secret.close();
    WebServiceStandIn server;
    QVERIFY(server.isListening());
    server.reply({}, u"/r0"_s,
        StandInReply::redirect(302, QUrl::fromLocalFile(secret.fileName()).toEncoded()));

    NetworkAccess access(nullptr, NetworkAccess::QtBackend);
    std::unique_ptr<NetworkReply> reply = send(access, QNetworkRequest(server.url(u"/r0"_s)));
    QSignalSpy finished(reply.get(), &NetworkReply::finished);
    QVERIFY(finished.wait(20000));
    QVERIFY(reply->hadError());
    // A refused target isn't counted as a redirect, and the refusal reaches the caller as an
    // error.
    QCOMPARE(reply->redirectCount(), 0);
    QVERIFY(!reply->reply()->readAll().contains("private"));
}

// The toolkit never follows a redirect of the access point itself, where it would send the
// credentials on: a reply read without a NetworkReply ends at the redirect, and the target is not
// asked.
void TestNetworkReply::repliesNobodyWrapsEndAtTheRedirect()
{
    WebServiceStandIn server;
    QVERIFY(server.isListening());
    server.reply({}, u"/r0"_s, StandInReply::redirect(302, "/r1"));
    server.reply({}, u"/r1"_s, StandInReply::ok("done"));

    NetworkAccess access(nullptr, NetworkAccess::QtBackend);
    // Sent without send(), so neither the manual mark nor a wrapper is involved and the access
    // point's own default is tested.
    std::unique_ptr<QNetworkReply> reply(access.get(QNetworkRequest(server.url(u"/r0"_s))));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    QVERIFY(finished.wait(20000));
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 302);
    // The target is still relative, just as the server wrote it; resolving it against the
    // request's URL is left to whoever follows it.
    QCOMPARE(reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl(), QUrl(u"/r1"_s));
    QCOMPARE(server.requests().size(), 1);
}

void TestNetworkReply::secondHostNeverSeesCredentials()
{
    WebServiceStandIn first;
    WebServiceStandIn second;
    QVERIFY(first.isListening() && second.isListening());
    QUrl landing = second.url(u"/landing"_s);
    landing.setHost(u"localhost"_s); // another host name as well as another port
    first.reply({}, u"/start"_s, StandInReply::redirect(302, landing.toEncoded()));
    second.reply({}, u"/landing"_s, StandInReply::ok("landed"));

    NetworkAccess access(nullptr, NetworkAccess::QtBackend);
    QNetworkRequest request(first.url(u"/start"_s));
    request.setRawHeader("Authorization", "Basic bWU6aGFzaA==");
    request.setRawHeader("Cookie", "session=abc");
    // An ordinary header as a control: it must arrive at the second host while the two sensitive
    // ones don't.
    request.setRawHeader("X-Kept", "yes");
    std::unique_ptr<NetworkReply> reply = send(access, request);
    QSignalSpy finished(reply.get(), &NetworkReply::finished);
    QVERIFY(finished.wait(20000));

    QCOMPARE(reply->reply()->readAll(), QByteArray("landed"));
    // The first server did receive the header, so its absence at the second comes from the
    // redirect step.
    QCOMPARE(
        first.requests().constFirst().header("Authorization"), QByteArray("Basic bWU6aGFzaA=="));
    QCOMPARE(second.requests().size(), 1);
    const RecordedRequest landed = second.requests().constFirst();
    QVERIFY(!landed.hasHeader("Authorization"));
    QVERIFY(!landed.hasHeader("Cookie"));
    QCOMPARE(landed.header("X-Kept"), QByteArray("yes"));
    // Headers are taken out of the follow-up request only; the request kept by the wrapper still
    // has them.
    QCOMPARE(reply->originalRequest().rawHeader("Authorization"), QByteArray("Basic bWU6aGFzaA=="));
}

void TestNetworkReply::logsLeaveSecretsOut()
{
    WebServiceStandIn server;
    QVERIFY(server.isListening());
    // Puts one secret in the JSON body and another in a header. The URL below adds one in its
    // query and one in its user info, so each place is checked by a value of its own.
    StandInReply refused = StandInReply::withStatus(
        400, R"({"access_token": "token-secret", "error": "invalid_grant"})");
    refused.headers
        = { { "Set-Cookie", "session=cookie-secret" }, { "Content-Type", "application/json" } };
    server.reply({}, u"/token"_s, refused);

    NetworkAccess access(nullptr, NetworkAccess::QtBackend);
    QUrl url = server.url(u"/token?password=hunter2&user=me"_s);
    url.setUserInfo(u"me:url-secret"_s);
    QNetworkRequest request(url);
    request.setRawHeader("Authorization", "Basic c2VjcmV0");
    std::unique_ptr<NetworkReply> reply = send(access, request);
    QSignalSpy finished(reply.get(), &NetworkReply::finished);
    QVERIFY(finished.wait(20000));
    // Verbose logging covers just the two log calls below, which are given the body that was
    // already read, and is then set back to the standard level.
    applicationDebugLog()->setLogLevel(DebugLog::Verbose);
    const QByteArray body = reply->reply()->readAll();
    reply->logResponse(body);
    reply->writeToVerboseLog(u"OpenAPI response"_s, true, body);
    applicationDebugLog()->setLogLevel(DebugLog::Standard);
    // The log is closed before its file is read back, so the text just written is there to be
    // checked.
    applicationDebugLog()->close();

    const QString logged
        = QString::fromUtf8(TestUtils::readFile(FileDebugLog::mostRecentLogPath(m_logPath)));
    for (const QString &secret :
        { u"hunter2"_s, u"cookie-secret"_s, u"token-secret"_s, u"url-secret"_s })
        QVERIFY2(!logged.contains(secret), qPrintable(logged));
    // An empty log would pass the loop above. These checks show that the entries were written and
    // that the harmless values next to the secrets were kept.
    QVERIFY2(logged.contains(u"invalid_grant"_s), qPrintable(logged));
    QVERIFY2(logged.contains(u"user=me"_s), qPrintable(logged));
    QVERIFY2(logged.contains(u"Set-Cookie: <redacted>"_s), qPrintable(logged));
}

void TestNetworkReply::certificateNobodySigned_data()
{
    QTest::addColumn<bool>("ignoreSslErrors");
    QTest::newRow("refused") << false;
    QTest::newRow("the user's setting lets it pass") << true;
}

void TestNetworkReply::certificateNobodySigned()
{
    QFETCH(bool, ignoreSslErrors);
    WebServiceStandIn server(LoopbackTls::serverConfiguration(u"untrusted"_s));
    // Also checks that the server speaks TLS, since over plain HTTP there would be no certificate
    // to refuse.
    QVERIFY(server.isListening() && server.isTls());
    server.reply({}, u"/page"_s, StandInReply::ok("the page"));
    Settings::global()->setValue(
        Settings::General_IgnoreSslErrors, ignoreSslErrors, Settings::SessionOnly);

    NetworkAccess access(nullptr, NetworkAccess::QtBackend);
    std::unique_ptr<NetworkReply> reply = send(access, QNetworkRequest(server.url(u"/page"_s)));
    QSignalSpy finished(reply.get(), &NetworkReply::finished);
    // The outcome is stored and the setting removed before the check, because a failing QVERIFY
    // leaves the function and would pass the setting on to later slots.
    const bool answered = finished.wait(20000);
    Settings::global()->remove(Settings::General_IgnoreSslErrors);
    QVERIFY(answered);

    if (ignoreSslErrors) {
        QVERIFY2(!reply->hadError(), qPrintable(reply->errorString()));
        // Certificate errors that the user's setting ignores aren't remembered as errors of the
        // reply.
        QVERIFY(!reply->hadSslErrors());
        QCOMPARE(reply->reply()->readAll(), QByteArray("the page"));
    } else {
        QVERIFY(reply->hadError());
        QVERIFY(reply->hadSslErrors());
        QCOMPARE(reply->reply()->error(), QNetworkReply::SslHandshakeFailedError);
        QVERIFY(reply->reply()->readAll().isEmpty());
        // The handshake fails before any HTTP is sent, so the server has no request on record.
        QVERIFY(server.requests().isEmpty());
    }
}

void TestNetworkReply::transferTimeout_data()
{
    QTest::addColumn<int>("delayMs"); // -1: no answer at all
    QTest::addColumn<int>("trickleIntervalMs"); // between single bytes of the body
    QTest::addColumn<bool>("timedOut");
    QTest::newRow("server never answers") << -1 << 0 << true;
    // The first byte would come after 3000 ms, well past the timeout of 1000 ms set in the test.
    QTest::newRow("first byte later than the timeout") << 3000 << 0 << true;
    // Longer in all than the timeout, but never quiet for that long.
    QTest::newRow("slow answer that keeps coming") << 0 << 50 << false;
}

void TestNetworkReply::transferTimeout()
{
    QFETCH(int, delayMs);
    QFETCH(int, trickleIntervalMs);
    QFETCH(bool, timedOut);
    // Forty bytes sent singly every 50 ms take about 2000 ms, twice the timeout, yet no pause
    // comes near 1000 ms. A limit on the total time would fail that row.
    StandInReply answer = StandInReply::ok(QByteArray(40, 'x'));
    if (delayMs < 0)
        answer.fault = StandInReply::Fault::NoAnswer;
    else
        answer.delayMs = delayMs;
    if (trickleIntervalMs > 0) {
        answer.trickleBytes = 1;
        answer.trickleIntervalMs = trickleIntervalMs;
    }
    WebServiceStandIn server;
    QVERIFY(server.isListening());
    server.reply({}, u"/page"_s, answer);
    NetworkAccess access(nullptr, NetworkAccess::QtBackend);
    std::unique_ptr<NetworkReply> reply = send(access, QNetworkRequest(server.url(u"/page"_s)));
    // Set on a request that is already under way, so it has to take effect on the running reply.
    reply->setTransferTimeout(1000);
    QSignalSpy finished(reply.get(), &NetworkReply::finished);
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.count(), 1);
    if (timedOut) {
        QCOMPARE(reply->reply()->error(), QNetworkReply::TimeoutError);
        // The timeout has a wording of its own, so the user isn't shown Qt's general text.
        QCOMPARE(reply->errorString(), u"The server did not answer in time."_s);
    } else {
        QVERIFY2(!reply->hadError(), qPrintable(reply->errorString()));
        // The slow answer must arrive whole, not merely end without an error.
        QCOMPARE(reply->reply()->readAll(), answer.body);
    }
}

QTEST_GUILESS_MAIN(TestNetworkReply)
#include "tst_NetworkReply.moc"
