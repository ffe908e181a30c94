#include <common/webservice/WebServiceStandIn.h>
#include <network/ConnectionTester.h>
#include <network/QuilleryWebQueryFactory.h>
#include <shared/GlobalSettings.h>

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The stand-in as the HTTP proxy of a run: plain requests arrive with the whole address, secure
// ones as CONNECT, which it never carries through.
ConnectionTester::ProxySettings throughProxy(const WebServiceStandIn &proxy)
{
    ConnectionTester::ProxySettings settings;
    settings.server = u"127.0.0.1"_s;
    settings.port = proxy.port();
    settings.type = NetworkAccess::HttpProxy;
    // A user without a password, which the log has to show as "Proxy Has Password: false".
    settings.user = u"someone"_s;
    return settings;
}

ConnectionTester::TestResult run(
    ConnectionTester &tester, const ConnectionTester::ProxySettings &proxy, int timeoutMs, bool *ok)
{
    // The spy must exist before the test starts, or an early signal would be missed. Its wait of
    // 30 seconds is longer than the largest limit passed in here, 20 seconds.
    QSignalSpy finished(&tester, &ConnectionTester::testFinished);
    tester.startTest(proxy, timeoutMs);
    *ok = finished.wait(30000);
    // Without a signal the spy is empty and first() must not be called, so an empty result is
    // returned. Callers check ok before they look at it.
    return *ok ? finished.first().first().value<ConnectionTester::TestResult>()
               : ConnectionTester::TestResult();
}

} // namespace

class TestConnectionTester : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void anyAnswerCountsAsReached();
    void silentHostTimesOut();
    void destroyingTheTesterEndsItsRun();
    void resultUrl_data();
    void resultUrl();

private:
    QTemporaryDir m_home;
};

void TestConnectionTester::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Moves the home folder and the standard paths away from the user's own data. This has to
    // happen before a test creates a tester or touches the settings.
    qputenv("HOME", m_home.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
}

void TestConnectionTester::anyAnswerCountsAsReached()
{
    const QStringList hosts = ConnectionTester::testHosts();
    QCOMPARE(hosts.size(), 2);
    WebServiceStandIn proxy;
    // A 404 still proves that the host was reached, so this case has to come out without an error.
    proxy.reply("GET", u"http://"_s + hosts.at(0) + u'*', StandInReply::withStatus(404));
    proxy.reply("GET", u"http://"_s + hosts.at(1) + u'*',
        StandInReply::redirect(301, "http://elsewhere.example.org/"));
    // Secure connections are dropped at the CONNECT step, which makes both secure cases fail.
    proxy.reply("CONNECT", u"*"_s, StandInReply::failing(StandInReply::Fault::Drop));
    ConnectionTester tester;

    bool ok = false;
    const ConnectionTester::TestResult result = run(tester, throughProxy(proxy), 20000, &ok);
    QVERIFY(ok);
    QCOMPARE(result.caseResults.size(), 4);
    // Two hosts, each plain and then secure, give four cases. Results must come in this order,
    // whichever request ends first.
    const QList<std::pair<QString, bool>> plan { { hosts.at(0), false }, { hosts.at(0), true },
        { hosts.at(1), false }, { hosts.at(1), true } };
    for (qsizetype i = 0; i < plan.size(); ++i) {
        const ConnectionTester::TestCaseResult &caseResult = result.caseResults.at(i);
        QCOMPARE(caseResult.host, plan.at(i).first);
        QCOMPARE(caseResult.secure, plan.at(i).second);
        QCOMPARE(caseResult.backend, NetworkAccess::QtBackend);
        if (caseResult.secure) {
            // The wording before the comma is left open; only the closing 0 is fixed for a
            // connection that was dropped without an answer.
            QVERIFY2(caseResult.error.endsWith(u",0"_s), qPrintable(caseResult.error));
        } else {
            QVERIFY2(caseResult.error.isEmpty(), qPrintable(caseResult.error));
        }
    }
    // The two failed secure cases are enough to rule the backend out, although both plain ones
    // succeeded.
    QVERIFY(!result.isBackendOk(NetworkAccess::QtBackend));
    // No case ran with this backend, and a backend without a failed case counts as working.
    QVERIFY(result.isBackendOk(NetworkAccess::PlatformBackend));
    // The redirect is an answer, not followed.
    QCOMPARE(proxy.requests().size()
            - int(std::count_if(proxy.requests().cbegin(), proxy.requests().cend(),
                [](const RecordedRequest &request) { return request.method == "CONNECT"; })),
        2);

    const QStringList lines = result.logLines;
    // The rest of the line depends on the machine, so only its beginning is compared.
    QVERIFY(lines.value(0).startsWith(u"Platform: "_s));
    QCOMPARE(lines.mid(1, 5),
        QStringList({ u"Proxy Type: HttpProxy"_s, u"Proxy Server: 127.0.0.1"_s,
            u"Proxy Port: %1"_s.arg(proxy.port()), u"Proxy User: someone"_s,
            u"Proxy Has Password: false"_s }));
    QVERIFY(lines.contains(
        u"Connecting to %1 (secure: 0, backend: Qt) - OK  Done (404)"_s.arg(hosts.at(0))));
    QVERIFY(lines.contains(
        u"Connecting to %1 (secure: 0, backend: Qt) - OK  Done (301)"_s.arg(hosts.at(1))));
    QVERIFY(lines.filter(u"(secure: 1, backend: Qt) - Failed ("_s).size() == 2);

    // The log file holds every run so far, and is written afresh each time.
    const QString path = tester.testLogPath();
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(file.readAll()), lines.join(u'\n'));
    // The same QFile is opened again after the second run, and open() fails on a file that is
    // still open.
    file.close();
    const ConnectionTester::TestResult second = run(tester, throughProxy(proxy), 20000, &ok);
    QVERIFY(ok);
    QCOMPARE(tester.testLogPath(), path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The same tester ran twice, so the file holds the first run's lines followed by the second's.
    QCOMPARE(QString::fromUtf8(file.readAll()), (lines + second.logLines).join(u'\n'));
}

void TestConnectionTester::silentHostTimesOut()
{
    WebServiceStandIn proxy;
    // The empty method and the asterisk take in every request, CONNECT as well as plain, so all
    // four cases get no answer.
    proxy.reply({}, u"*"_s, StandInReply::failing(StandInReply::Fault::NoAnswer));
    ConnectionTester tester;
    QElapsedTimer clock;
    clock.start();
    bool ok = false;
    const ConnectionTester::TestResult result = run(tester, throughProxy(proxy), 300, &ok);
    QVERIFY(ok);
    // Far above the limit of 300 ms, which leaves room for a slow machine but still shows up a run
    // that ignores its limit.
    QVERIFY(clock.elapsed() < 10000);
    QCOMPARE(result.caseResults.size(), 4);
    for (const ConnectionTester::TestCaseResult &caseResult : result.caseResults)
        QCOMPARE(caseResult.error, u"timeout"_s);
    QCOMPARE(result.logLines.filter(u" - Timed out"_s).size(), 4);
}

void TestConnectionTester::destroyingTheTesterEndsItsRun()
{
    WebServiceStandIn proxy;
    proxy.reply({}, u"*"_s, StandInReply::failing(StandInReply::Fault::NoAnswer));
    // Held by pointer so that the tester can be destroyed while its requests are still open.
    auto tester = std::make_unique<ConnectionTester>();
    QSignalSpy finished(tester.get(), &ConnectionTester::testFinished);
    // With no limit and no answers the run cannot finish by itself, so only the destructor can end
    // it.
    tester->startTest(throughProxy(proxy), 0); // no time limit
    // Waits until requests have really reached the proxy; otherwise the tester might be destroyed
    // before there is anything to break off.
    QTRY_VERIFY_WITH_TIMEOUT(proxy.requests().size() >= 2, 20000);
    QElapsedTimer clock;
    clock.start();
    tester.reset();
    // The destructor must not wait for the silent replies, which would never come.
    QVERIFY(clock.elapsed() < 10000);
    // Lets the event loop turn once more, so that a late signal or callback would show up before
    // the count is checked.
    QTest::qWait(20);
    QCOMPARE(finished.count(), 0);
}

void TestConnectionTester::resultUrl_data()
{
    QTest::addColumn<QString>("proxyType");
    QTest::addColumn<QStringList>("proxyItems"); // after "context" and "proxy-type"
    QTest::newRow("HTTP proxy") << u"HttpProxy"_s
                                << QStringList { u"proxy-server=proxy.example.org"_s,
                                       u"proxy-has-user=1"_s };
    // Without a proxy the server and user items are left out, although both settings are filled in
    // below.
    QTest::newRow("no proxy") << u"NoProxy"_s << QStringList();
    // Only the exact spelling NoProxy leaves the items out. Other text is passed on unchanged and
    // treated as a proxy in use.
    QTest::newRow("another spelling")
        << u"noproxy"_s
        << QStringList { u"proxy-server=proxy.example.org"_s, u"proxy-has-user=1"_s };
}

void TestConnectionTester::resultUrl()
{
    QFETCH(QString, proxyType);
    QFETCH(QStringList, proxyItems);
    Settings *settings = Settings::global();
    // The settings object is shared by the whole process. Each row sets all three values afresh
    // and removes them at the end.
    settings->setValue(Settings::QuilleryWeb_ProxyType, proxyType, Settings::SessionOnly);
    settings->setValue(
        Settings::QuilleryWeb_ProxyServer, u"proxy.example.org"_s, Settings::SessionOnly);
    settings->setValue(Settings::QuilleryWeb_ProxyUser, u"me"_s, Settings::SessionOnly);

    ConnectionTester::TestResult result;
    // Longer than the 150 characters that an error may take up in the address, so case 3 has to be
    // cut there.
    const QString longError(200, u'e');
    result.caseResults = { { u"www.example.org"_s, false, NetworkAccess::QtBackend, {} },
        { u"www.example.org"_s, true, NetworkAccess::QtBackend, u"timeout"_s },
        { u"storage.example.org"_s, false, NetworkAccess::PlatformBackend, longError },
        { u"storage.example.org"_s, true, NetworkAccess::QtBackend, u"Host not found,0"_s } };
    // The plus sign in the account must become %2B, as a bare plus in a query is often read as a
    // blank.
    const QUrl url = ConnectionTester::buildResultUrl(
        result, u"connection-settings-dialog-support"_s, u"a+b@example.org"_s);

    QCOMPARE(url.scheme(), u"https"_s);
    QCOMPARE(url.path(), u"/r/desktop-connectivity-help"_s);
    QUrl standard;
    QuilleryWebQueryFactory::addStandardRequestParameters(&standard);
    const QString query = url.query(QUrl::FullyEncoded);
    // The standard parameters come first and are compared as a block, since their values are not
    // fixed here.
    QVERIFY(query.startsWith(standard.query(QUrl::FullyEncoded) + u'&'));
    // The extra 1 skips the & after the standard block. Splitting at & works because none of the
    // values contains one.
    QStringList items = query.mid(standard.query(QUrl::FullyEncoded).size() + 1).split(u'&');
    // Each case packs host, secure flag, backend and error into one value. Case 3 decodes to
    // h:storage.example.org,s:0,b:1,err: and 150 times e, where b is 0 for the Qt backend and 1
    // for the platform's.
    const QStringList expected = QStringList { u"context=connection-settings-dialog-support"_s,
        u"proxy-type="_s + proxyType }
        + proxyItems
        + QStringList { u"account=a%2Bb%40example.org"_s,
              u"case-1=h%3Awww.example.org%2Cs%3A0%2Cb%3A0%2Cerr%3A"_s,
              u"case-2=h%3Awww.example.org%2Cs%3A1%2Cb%3A0%2Cerr%3Atimeout"_s,
              u"case-3=h%3Astorage.example.org%2Cs%3A0%2Cb%3A1%2Cerr%3A"_s + QString(150, u'e'),
              u"case-4=h%3Astorage.example.org%2Cs%3A1%2Cb%3A0%2Cerr%3AHost%20not%20found%2C0"_s };
    QCOMPARE(items, expected);
    // The error is shortened only in the address; the result passed in keeps all 200 characters.
    QCOMPARE(result.caseResults.at(2).error, longError);
    settings->remove(Settings::QuilleryWeb_ProxyType);
    settings->remove(Settings::QuilleryWeb_ProxyServer);
    settings->remove(Settings::QuilleryWeb_ProxyUser);
}

QTEST_GUILESS_MAIN(TestConnectionTester)
#include "tst_ConnectionTester.moc"
