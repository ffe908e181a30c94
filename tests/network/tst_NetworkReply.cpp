#include "LoopbackServer.h"

#include <common/TestUtils.h>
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

struct RedirectCase
{
    int hops = 0; // redirects before the answer
    int status = 302;
    bool relative = false;
    QNetworkAccessManager::Operation operation = QNetworkAccessManager::GetOperation;
    int finalStatus = 200;
    int redirectCount = 0;
    QString error; // the reply's error text; empty for none
};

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

Q_DECLARE_METATYPE(RedirectCase)

class TestNetworkReply : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void redirects_data();
    void redirects();
    void redirectOutOfTheWebIsRefused();
    void repliesNobodyWrapsFollowRedirects();
    void secondHostNeverSeesCredentials();
    void logsLeaveSecretsOut();

private:
    QTemporaryDir m_dir;
    QString m_logPath;
};

void TestNetworkReply::initTestCase()
{
    QVERIFY(m_dir.isValid());
    qputenv("HOME", m_dir.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    m_logPath = m_dir.filePath(u"log"_s);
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
    QTest::newRow("303 and 307") << RedirectCase { 2, 307, true, {}, 200, 2, {} };
    QTest::newRow("five") << RedirectCase { 5, 302, false, {}, 200, 5, {} };
    QTest::newRow("six") << RedirectCase { 6, 302, true, {}, 302, 5, tooMany };
    QTest::newRow("308 is an answer") << RedirectCase { 1, 308, false, {}, 308, 0, {} };
    QTest::newRow("head") << RedirectCase { 1, 301, false, QNetworkAccessManager::HeadOperation,
        200, 1, {} };
    QTest::newRow("post with 302")
        << RedirectCase { 1, 302, false, QNetworkAccessManager::PostOperation, 302, 0,
               u"Redirects not supported for this type of operation"_s };
}

void TestNetworkReply::redirects()
{
    QFETCH(RedirectCase, redirect);
    LoopbackServer server;
    QVERIFY(server.isListening());
    for (int hop = 0; hop < redirect.hops; ++hop) {
        const QByteArray next = "/r" + QByteArray::number(hop + 1);
        // "303 and 307" alternates the two.
        const int status = redirect.status == 307 && hop % 2 == 0 ? 303 : redirect.status;
        server.setRedirect("/r" + QByteArray::number(hop), status,
            redirect.relative ? next : server.url(next).toEncoded());
    }
    server.setResponse("/r" + QByteArray::number(redirect.hops), "HTTP/1.1 200 OK\r\n", "done");

    NetworkAccess access(nullptr, NetworkAccess::QtBackend);
    QNetworkRequest request(server.url("/r0"));
    request.setAttribute(QNetworkRequest::User, 7);
    std::unique_ptr<NetworkReply> reply = send(access, request, redirect.operation);
    QSignalSpy finished(reply.get(), &NetworkReply::finished);
    QVERIFY(finished.wait(20000));
    QTest::qWait(50); // a second finished() would come now
    QCOMPARE(finished.count(), 1);

    QCOMPARE(reply->httpStatus(), redirect.finalStatus);
    QCOMPARE(reply->redirectCount(), redirect.redirectCount);
    QCOMPARE(reply->originalRequest().url(), server.url("/r0"));
    QCOMPARE(reply->reply()->request().attribute(QNetworkRequest::User), QVariant(7));
    QCOMPARE(server.requests().size(), redirect.redirectCount + 1);
    if (redirect.error.isEmpty()) {
        QVERIFY2(!reply->hadError(), qPrintable(reply->errorString()));
        if (redirect.operation == QNetworkAccessManager::GetOperation
            && redirect.finalStatus == 200)
            QCOMPARE(reply->reply()->readAll(), QByteArray("done"));
    } else {
        QCOMPARE(reply->reply()->error(), QNetworkReply::UnknownContentError);
        QCOMPARE(reply->errorString(), redirect.error);
    }
}

// A server must not send the program to read a file of the user's.
void TestNetworkReply::redirectOutOfTheWebIsRefused()
{
    QFile secret(m_dir.filePath(u"secret.txt"_s));
    QVERIFY(secret.open(QIODevice::WriteOnly));
    secret.write("private");
    secret.close();
    LoopbackServer server;
    QVERIFY(server.isListening());
    server.setRedirect("/r0", 302, QUrl::fromLocalFile(secret.fileName()).toEncoded());

    NetworkAccess access(nullptr, NetworkAccess::QtBackend);
    std::unique_ptr<NetworkReply> reply = send(access, QNetworkRequest(server.url("/r0")));
    QSignalSpy finished(reply.get(), &NetworkReply::finished);
    QVERIFY(finished.wait(20000));
    QVERIFY(reply->hadError());
    QCOMPARE(reply->redirectCount(), 0);
    QVERIFY(!reply->reply()->readAll().contains("private"));
}

// The callers that read a reply directly still get the answer at the end of the redirects, not
// the redirect itself passed off as the answer.
void TestNetworkReply::repliesNobodyWrapsFollowRedirects()
{
    LoopbackServer server;
    QVERIFY(server.isListening());
    server.setRedirect("/r0", 302, "/r1");
    server.setResponse("/r1", "HTTP/1.1 200 OK\r\n", "done");

    NetworkAccess access(nullptr, NetworkAccess::QtBackend);
    std::unique_ptr<QNetworkReply> reply(access.get(QNetworkRequest(server.url("/r0"))));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    QVERIFY(finished.wait(20000));
    QCOMPARE(reply->error(), QNetworkReply::NoError);
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    QCOMPARE(reply->readAll(), QByteArray("done"));
}

void TestNetworkReply::secondHostNeverSeesCredentials()
{
    LoopbackServer first;
    LoopbackServer second("localhost");
    QVERIFY(first.isListening() && second.isListening());
    first.setRedirect("/start", 302, second.url("/landing").toEncoded());
    second.setResponse("/landing", "HTTP/1.1 200 OK\r\n", "landed");

    NetworkAccess access(nullptr, NetworkAccess::QtBackend);
    QNetworkRequest request(first.url("/start"));
    request.setRawHeader("Authorization", "Basic bWU6aGFzaA==");
    request.setRawHeader("Cookie", "session=abc");
    request.setRawHeader("X-Kept", "yes");
    std::unique_ptr<NetworkReply> reply = send(access, request);
    QSignalSpy finished(reply.get(), &NetworkReply::finished);
    QVERIFY(finished.wait(20000));

    QCOMPARE(reply->reply()->readAll(), QByteArray("landed"));
    QCOMPARE(first.requests().constFirst().headers.value("authorization"),
        QByteArray("Basic bWU6aGFzaA=="));
    QCOMPARE(second.requests().size(), 1);
    const LoopbackServer::Request landed = second.requests().constFirst();
    QVERIFY(!landed.headers.contains("authorization"));
    QVERIFY(!landed.headers.contains("cookie"));
    QCOMPARE(landed.headers.value("x-kept"), QByteArray("yes"));
    QCOMPARE(reply->originalRequest().rawHeader("Authorization"), QByteArray("Basic bWU6aGFzaA=="));
}

void TestNetworkReply::logsLeaveSecretsOut()
{
    LoopbackServer server;
    QVERIFY(server.isListening());
    server.setResponse("/token?password=hunter2&user=me",
        "HTTP/1.1 400 Bad Request\r\nSet-Cookie: session=cookie-secret\r\n"
        "Content-Type: application/json\r\n",
        R"({"access_token": "token-secret", "error": "invalid_grant"})");

    NetworkAccess access(nullptr, NetworkAccess::QtBackend);
    QNetworkRequest request(server.url("/token?password=hunter2&user=me"));
    request.setRawHeader("Authorization", "Basic c2VjcmV0");
    std::unique_ptr<NetworkReply> reply = send(access, request);
    QSignalSpy finished(reply.get(), &NetworkReply::finished);
    QVERIFY(finished.wait(20000));
    applicationDebugLog()->setLogLevel(DebugLog::Verbose);
    const QByteArray body = reply->reply()->readAll();
    reply->logResponse(body);
    reply->writeToVerboseLog(u"OpenAPI response"_s, true, body);
    applicationDebugLog()->setLogLevel(DebugLog::Standard);
    applicationDebugLog()->close();

    const QString logged
        = QString::fromUtf8(TestUtils::readFile(FileDebugLog::mostRecentLogPath(m_logPath)));
    for (const QString &secret : { u"hunter2"_s, u"cookie-secret"_s, u"token-secret"_s })
        QVERIFY2(!logged.contains(secret), qPrintable(logged));
    QVERIFY2(logged.contains(u"invalid_grant"_s), qPrintable(logged));
    QVERIFY2(logged.contains(u"user=me"_s), qPrintable(logged));
    QVERIFY2(logged.contains(u"Set-Cookie: <redacted>"_s), qPrintable(logged));
}

QTEST_GUILESS_MAIN(TestNetworkReply)
#include "tst_NetworkReply.moc"
