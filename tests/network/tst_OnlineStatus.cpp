#include <common/webservice/WebServiceStandIn.h>
#include <network/NetworkAccess.h>
#include <network/OnlineStatus.h>

#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

class TestOnlineStatus : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void answers_data();
    void answers();
    void eachCheckKeepsItsValue();
    void newUrlForLaterChecksOnly();
    void everyAccessPointHasItsOwn();
    void proxyWantingOtherCredentialsFailsTheRequest();
};

void TestOnlineStatus::answers_data()
{
    // The rows pin down one rule: status 200 and a JSON object whose "online" member is exactly
    // the string "yes". Another type, another case, an array or an unreadable body must still
    // bring an answer, namely offline.
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("online");
    QTest::newRow("yes") << 200 << QByteArray(R"({"online": "yes"})") << true;
    QTest::newRow("no") << 200 << QByteArray(R"({"online": "no"})") << false;
    QTest::newRow("boolean true") << 200 << QByteArray(R"({"online": true})") << false;
    QTest::newRow("capital Y") << 200 << QByteArray(R"({"online": "Yes"})") << false;
    QTest::newRow("no such member") << 200 << QByteArray(R"({"status": "yes"})") << false;
    QTest::newRow("not JSON") << 200 << QByteArray("yes") << false;
    QTest::newRow("an array") << 200 << QByteArray(R"(["yes"])") << false;
    QTest::newRow("server error saying yes") << 500 << QByteArray(R"({"online": "yes"})") << false;
    QTest::newRow("not found") << 404 << QByteArray() << false;
}

void TestOnlineStatus::answers()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(bool, online);
    WebServiceStandIn server;
    StandInReply reply = StandInReply::withStatus(status, body);
    reply.headers.append({ QByteArray("Content-Type"), QByteArray("application/json") });
    server.reply("GET", u"/"_s, reply);
    OnlineStatus probe;
    probe.setUrl(server.url(u"/"_s));
    QSignalSpy onlineSpy(&probe, &OnlineStatus::online);
    QSignalSpy offlineSpy(&probe, &OnlineStatus::offline);

    probe.checkConnectivity(u"value"_s);
    // Waiting for the sum of both counts ends the wait on a wrong answer too, so the comparisons
    // below report it instead of a timeout.
    QTRY_COMPARE_WITH_TIMEOUT(onlineSpy.count() + offlineSpy.count(), 1, 20000);
    QTest::qWait(20); // never a second answer
    QCOMPARE(onlineSpy.count(), online ? 1 : 0);
    QCOMPARE(offlineSpy.count(), online ? 0 : 1);
    // The value must come back with either answer. The counts compared above ensure that the
    // chosen spy has an entry to read.
    const QSignalSpy &answer = online ? onlineSpy : offlineSpy;
    QCOMPARE(answer.first().first(), QVariant(u"value"_s));
}

void TestOnlineStatus::eachCheckKeepsItsValue()
{
    WebServiceStandIn server;
    // The first check is answered last.
    server.route("GET", u"/"_s, [](const RecordedRequest &request) {
        StandInReply reply = StandInReply::ok(R"({"online": "yes"})");
        // The reply on connection 1 is held back 300 ms and others are not, so the two checks are
        // open at once and can finish out of order.
        reply.delayMs = request.connection == 1 ? 300 : 0;
        return reply;
    });
    OnlineStatus status;
    status.setUrl(server.url(u"/"_s));
    QSignalSpy online(&status, &OnlineStatus::online);
    status.checkConnectivity(1);
    status.checkConnectivity(2);
    QTRY_COMPARE_WITH_TIMEOUT(online.count(), 2, 20000);
    // Either order passes. The values must add up to 3, as 1 and 2 do; a check answered with the
    // other's value would give 2 or 4.
    QCOMPARE(online.at(0).first().toInt() + online.at(1).first().toInt(), 3);
    QVERIFY(online.at(0).first() != online.at(1).first());
}

void TestOnlineStatus::newUrlForLaterChecksOnly()
{
    WebServiceStandIn first;
    StandInReply slow = StandInReply::ok(R"({"online": "yes"})");
    // The delay keeps the first check unanswered while the URL changes under it.
    slow.delayMs = 200;
    first.reply("GET", u"/"_s, slow);
    WebServiceStandIn second;
    second.reply("GET", u"/"_s, StandInReply::ok(R"({"online": "no"})"));
    OnlineStatus status;
    status.setUrl(first.url(u"/"_s));
    QSignalSpy online(&status, &OnlineStatus::online);
    QSignalSpy offline(&status, &OnlineStatus::offline);

    status.checkConnectivity(1);
    status.setUrl(second.url(u"/"_s));
    QCOMPARE(status.url(), second.url(u"/"_s));
    status.checkConnectivity(2);
    QTRY_COMPARE_WITH_TIMEOUT(online.count() + offline.count(), 2, 20000);
    // The servers answer differently, so the signal shows which one a check reached: value 1 with
    // "yes" from the old URL, value 2 with "no" from the new one.
    QCOMPARE(online.first().first(), QVariant(1));
    QCOMPARE(offline.first().first(), QVariant(2));
    // One request each: the check already under way was not sent again to the new URL.
    QCOMPARE(first.requests().size(), 1);
    QCOMPARE(second.requests().size(), 1);
}

void TestOnlineStatus::everyAccessPointHasItsOwn()
{
    NetworkAccess a(nullptr, NetworkAccess::QtBackend);
    // On the heap, so that it can be destroyed in mid-test while the other lives on.
    auto b = std::make_unique<NetworkAccess>(nullptr, NetworkAccess::QtBackend);
    QVERIFY(a.onlineStatus());
    QCOMPARE(a.onlineStatus(), a.onlineStatus());
    QVERIFY(a.onlineStatus() != b->onlineStatus());
    // No URL was set here, so this checks the one the status object has by default.
    QCOMPARE(a.onlineStatus()->url().scheme(), u"http"_s);
    QVERIFY(!a.onlineStatus()->url().host().isEmpty());
    // Whoever still holds one may go on using it after its access point is gone.
    const QSharedPointer<OnlineStatus> kept = b->onlineStatus();
    // Gives up the access point's share; the shared pointer held here must keep the object alive.
    b.reset();
    QVERIFY(kept);
    QVERIFY(!kept->url().isEmpty());
}

// The proxy settings carry the only credentials; nobody is asked for others.
void TestOnlineStatus::proxyWantingOtherCredentialsFailsTheRequest()
{
    WebServiceStandIn proxy;
    StandInReply demand = StandInReply::withStatus(407);
    demand.headers.append(
        { QByteArray("Proxy-Authenticate"), QByteArray("Basic realm=\"proxy\"") });
    // Registered for "*" and not for "/", because a client sends an HTTP proxy the whole target
    // URL in the request line.
    proxy.reply({}, u"*"_s, demand);
    NetworkAccess access(nullptr, NetworkAccess::QtBackend);
    access.setProxy(QNetworkProxy(
        QNetworkProxy::HttpProxy, u"127.0.0.1"_s, proxy.port(), u"user"_s, u"wrong"_s));
    // The caller owns the reply. Declared after the access point, it is destroyed before it.
    std::unique_ptr<QNetworkReply> reply(
        access.get(QNetworkRequest(QUrl(u"http://www.example.org/"_s))));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    QVERIFY(finished.wait(20000));
    QCOMPARE(reply->error(), QNetworkReply::ProxyAuthenticationRequiredError);
    // Shows that the request did reach the proxy, so the error comes from its 407 and not from a
    // failed connection.
    QVERIFY(!proxy.requests().isEmpty());
}

QTEST_GUILESS_MAIN(TestOnlineStatus)
#include "tst_OnlineStatus.moc"
