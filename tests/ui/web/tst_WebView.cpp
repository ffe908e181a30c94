#include <ui/web/ViewDropHandler.h>
#include <ui/web/WebView.h>

#include <common/webservice/WebServiceStandIn.h>
#include <data/store/HtmlLocalStorage.h>
#include <data/store/HtmlLocalStorageFactory.h>
#include <data/store/HtmlLocalStorageStore.h>
#include <shared/Singleton.h>

#include <network/NetworkAccess.h>
#include <network/web/WebContentHandler.h>
#include <shared/GenericLinkHandler.h>
#include <shared/GlobalSettingStore.h>
#include <shared/GlobalSettings.h>
#include <shared/Locations.h>

#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

class UrlDropHandler final : public ViewDropHandler
{
public:
    bool acceptsDrag(QDropEvent *event) const override { return event->mimeData()->hasUrls(); }
    bool takeDrop(QDropEvent *event) const override
    {
        ++m_drops;
        return acceptsDrag(event);
    }
    mutable int m_drops = 0;
};

// Takes the links to one host.
class HostLinkHandler final : public GenericLinkHandler
{
public:
    HostLinkHandler()
        : GenericLinkHandler(nullptr)
    {
    }
    int handle(const QUrl &url) override
    {
        if (url.host() != u"example.org"_s)
            return Ignored;
        m_taken.append(url);
        return Handled;
    }
    QList<QUrl> m_taken;
};

// The library database's part for page storage, in memory.
class MemoryStorageStore final : public HtmlLocalStorageStore
{
public:
    void setItem(const QString &origin, const QString &key, const QString &value) override
    {
        m_items[origin][key] = value;
    }
    QString getItem(const QString &origin, const QString &key) override
    {
        return m_items.value(origin).value(key);
    }
    void removeItem(const QString &origin, const QString &key) override
    {
        m_items[origin].remove(key);
    }
    void clear(const QString &origin) override { m_items.remove(origin); }
    int length(const QString &origin) override { return int(m_items.value(origin).size()); }
    QString key(const QString &origin, int index) override
    {
        return m_items.value(origin).keys().value(index);
    }
    QMap<QString, QMap<QString, QString>> m_items;
};

// Runs script in the page and waits until it has set window.probe; its value as text.
QString probe(WebView *view, const QString &script, int timeoutMs = 10000)
{
    view->page()->runJavaScript(u"window.probe = undefined;"_s + script);
    QString result;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        bool done = false;
        view->page()->runJavaScript(u"window.probe === undefined ? null : String(window.probe)"_s,
            [&](const QVariant &value) {
                done = true;
                result = value.toString();
            });
        QElapsedTimer answer;
        answer.start();
        while (!done && answer.elapsed() < 5000)
            QTest::qWait(10);
        if (!result.isEmpty())
            return result;
        QTest::qWait(50);
    }
    return result;
}

// What a page finds of the bridge: the script object's answer and the storage, or "none".
const QString BridgeProbe = uR"js(
    if (typeof qt === 'undefined' || !qt.webChannelTransport) {
        window.probe = 'none';
    } else {
        whenQuilleryReady(function (desktop) {
            desktop.apiVersion(function (version) {
                window.probe = 'api ' + version + ', storage ' + typeof window.quilleryLocalStorage;
            });
        });
    }
)js"_s;

} // namespace

class TestWebView : public QObject
{
    Q_OBJECT

public:
    static void initMain() { WebContentHandler::registerUrlScheme(); }

private Q_SLOTS:
    void initTestCase();
    void fileUrlsOnlyFromTheDataFolders_data();
    void fileUrlsOnlyFromTheDataFolders();
    void userDataFolderIsNoRoot();
    void credentialsOnlyOverHttps_data();
    void credentialsOnlyOverHttps();
    void failedLoadsAreReported_data();
    void failedLoadsAreReported();
    void stoppedLoadIsNoFailure();
    void dropsFollowTheHandler();
    void followedLinksGoToTheHandlersFirst();
    void bridgeOnlyForOwnPages_data();
    void bridgeOnlyForOwnPages();
    void storageFollowsThePageOrigin();

private:
    QTemporaryDir m_root;
    QTemporaryDir m_outside;
    QTemporaryDir m_dataDir;
};

void TestWebView::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(u"Quillery Tests"_s);
    QCoreApplication::setApplicationName(u"tst_WebView"_s);
    Settings::global()->store()->setValue(u"dataDirectory"_s, m_dataDir.path());
    QVERIFY(m_root.isValid() && m_outside.isValid());
    for (const QString &path :
        { m_root.filePath(u"page.html"_s), m_outside.filePath(u"secret.txt"_s) }) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<html><body>x</body></html>");
    }
    QVERIFY(QFile::link(m_outside.filePath(u"secret.txt"_s), m_root.filePath(u"link.txt"_s)));
}

void TestWebView::fileUrlsOnlyFromTheDataFolders_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("permitted");

    QTest::newRow("inside") << QUrl::fromLocalFile(m_root.filePath(u"page.html"_s)) << true;
    QTest::newRow("outside") << QUrl::fromLocalFile(m_outside.filePath(u"secret.txt"_s)) << false;
    QTest::newRow("climbing out") << QUrl(u"file://"_s + m_root.path() + u"/../"_s
        + QFileInfo(m_outside.path()).fileName() + u"/secret.txt"_s)
                                  << false;
    QTest::newRow("link leading out")
        << QUrl::fromLocalFile(m_root.filePath(u"link.txt"_s)) << false;
    QTest::newRow("missing file") << QUrl::fromLocalFile(m_root.filePath(u"none.html"_s)) << false;
    QTest::newRow("another host") << QUrl(u"file://server/"_s + m_root.filePath(u"page.html"_s))
                                  << false;
    QTest::newRow("system file") << QUrl(u"file:///etc/passwd"_s) << false;
    QTest::newRow("not a file") << QUrl(u"https://example.org/page.html"_s) << false;
}

void TestWebView::fileUrlsOnlyFromTheDataFolders()
{
    QFETCH(QUrl, url);
    QFETCH(bool, permitted);
    QCOMPARE(WebView::isPermittedFileUrl(url, { m_root.path() }), permitted);
    QVERIFY(!WebView::isPermittedFileUrl(url, WebView::permittedFileRoots()));
}

void TestWebView::userDataFolderIsNoRoot()
{
    // Downloads are files from outside: a page of theirs could read the others.
    QFile downloaded(Locations::downloadLocation() + u"/page.html"_s);
    QVERIFY(downloaded.open(QIODevice::WriteOnly));
    downloaded.write("<html><body>downloaded</body></html>");
    downloaded.close();
    QVERIFY(!WebView::isPermittedFileUrl(QUrl::fromLocalFile(downloaded.fileName())));
    const QUrl offline = WebView::webContentUrl(u"offline.html"_s);
    QVERIFY(offline.isValid());
    QVERIFY(WebView::isPermittedFileUrl(offline));
}

void TestWebView::credentialsOnlyOverHttps_data()
{
    QTest::addColumn<bool>("unencrypted");
    QTest::addColumn<bool>("credentialsSent");
    QTest::newRow("https") << false << true;
    QTest::newRow("plain http") << true << false;
}

void TestWebView::credentialsOnlyOverHttps()
{
    QFETCH(bool, unencrypted);
    QFETCH(bool, credentialsSent);
    Settings::global()->setValue(
        Settings::General_UnencryptedConnection, unencrypted, Settings::SessionOnly);
    const QString hash = u"0123456789abcdef0123456789abcdef01234567"_s;
    const Account account(u"ann@example.org"_s, hash, u"127.0.0.1:1"_s);
    const QWebEngineHttpRequest request
        = WebView::authenticatedRequest(u"/clientcontent/x/"_s, account, "a=1",
            { { u"view"_s, QByteArray("list") } }, u"application/x-www-form-urlencoded"_s);
    Settings::global()->remove(Settings::General_UnencryptedConnection);

    QCOMPARE(request.url().scheme(), unencrypted ? u"http"_s : u"https"_s);
    QCOMPARE(request.method(), QWebEngineHttpRequest::Post);
    QCOMPARE(request.hasHeader("Authorization"), credentialsSent);
    QCOMPARE(QUrlQuery(request.url()).queryItemValue(u"view"_s), u"list"_s);
    QVERIFY(!request.url().toString().contains(hash));
    QCOMPARE(request.postData(), QByteArray("a=1"));
    QCOMPARE(request.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
}

void TestWebView::failedLoadsAreReported_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("signedIn");
    QTest::newRow("unreachable server") << QUrl(u"http://127.0.0.1:1/page"_s) << false;
    QTest::newRow("file outside the data folders")
        << QUrl::fromLocalFile(m_outside.filePath(u"secret.txt"_s)) << false;
    // The engine would show an empty page and report nothing.
    QTest::newRow("path without a server") << QUrl(u"/clientcontent/quickstart/"_s) << false;
    // The welcome page asks this way, offline as often as not.
    QTest::newRow("signed-in request to an unreachable server")
        << QUrl(u"/clientcontent/quickstart/"_s) << true;
}

void TestWebView::failedLoadsAreReported()
{
    QFETCH(QUrl, url);
    QFETCH(bool, signedIn);
    WebView view(nullptr);
    view.resize(400, 300);
    view.show();
    QSignalSpy failed(&view, &WebView::pageLoadingFailed);
    QSignalSpy ready(&view, &WebView::contentReady);
    if (signedIn) {
        const Account account(u"ann@example.org"_s, u"0123456789abcdef0123456789abcdef01234567"_s,
            u"127.0.0.1:1"_s);
        view.loadWithAuthentication(url.path(), account, {}, {});
    } else {
        view.load(url);
    }
    QVERIFY(failed.wait(20000));
    QCOMPARE(failed.size(), 1);
    QCOMPARE(ready.size(), 0);
    // The offline page takes its place, a page of its own and not a second failure.
    QTRY_COMPARE(view.url(), WebView::webContentUrl(u"offline.html"_s));
    QTest::qWait(300);
    QCOMPARE(failed.size(), 1);
    QCOMPARE(ready.size(), 0);
    // What the user reads is that page, not the engine's own error page over it.
    QString shown;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            view.page()->toPlainText([&shown](const QString &text) { shown = text; });
            QTest::qWait(50);
            return shown.contains(u"needs a connection"_s);
        }(),
        10000);
}

void TestWebView::stoppedLoadIsNoFailure()
{
    // A server that takes the connection and never answers keeps the load going.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    QSignalSpy connected(&silent, &QTcpServer::newConnection);
    WebView view(nullptr);
    QSignalSpy failed(&view, &WebView::pageLoadingFailed);
    QSignalSpy ready(&view, &WebView::contentReady);
    view.load(QUrl(u"http://127.0.0.1:%1/slow"_s.arg(silent.serverPort())));
    QVERIFY(connected.wait(15000));
    view.stopLoading();
    QTest::qWait(1000);
    QCOMPARE(failed.size(), 0);
    QCOMPARE(ready.size(), 0);
}

void TestWebView::dropsFollowTheHandler()
{
    WebView view(nullptr);
    view.resize(200, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    UrlDropHandler handler;
    QMimeData urls;
    urls.setUrls({ QUrl::fromLocalFile(u"/tmp/a.pdf"_s) });
    QMimeData text;
    text.setText(u"words"_s);

    // A drop reaches a widget only after it accepted the drag's entry.
    const auto drop = [&view](QMimeData *data) {
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &dropped);
        return dropped.isAccepted() && dropped.dropAction() == Qt::CopyAction;
    };

    QVERIFY(!drop(&urls)); // no handler yet
    view.setDropHandler(&handler);
    QVERIFY(!drop(&text));
    QVERIFY(drop(&urls));
    QCOMPARE(handler.m_drops, 1);
}

void TestWebView::followedLinksGoToTheHandlersFirst()
{
    QTemporaryDir content;
    QFile page(content.filePath(u"page.html"_s));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write(R"(<html><body><a id="away" href="https://example.org/paper">paper</a>
        <a id="next" href="next.html">next</a></body></html>)");
    page.close();
    QFile next(content.filePath(u"next.html"_s));
    QVERIFY(next.open(QIODevice::WriteOnly));
    next.write("<html><body>next</body></html>");
    next.close();
    NetworkAccess network;
    WebContentHandler handler(&network, content.path());
    HostLinkHandler links;

    WebView view(nullptr);
    view.addLinkHandler(&links);
    view.resize(400, 300);
    view.show();
    QSignalSpy ready(&view, &WebView::contentReady);
    view.load(WebContentHandler::chromeUrl(u"page.html"_s));
    QVERIFY(ready.wait(15000));

    // A link a handler takes leaves the page where it is.
    view.evaluateJavaScript(u"document.getElementById('away').click()"_s);
    QTRY_COMPARE(links.m_taken, QList<QUrl> { QUrl(u"https://example.org/paper"_s) });
    QTest::qWait(300);
    QCOMPARE(view.url(), WebContentHandler::chromeUrl(u"page.html"_s));
    // One nobody takes is followed.
    view.evaluateJavaScript(u"document.getElementById('next').click()"_s);
    QTRY_COMPARE(view.url(), WebContentHandler::chromeUrl(u"next.html"_s));
    QCOMPARE(links.m_taken.size(), 1);
}

void TestWebView::bridgeOnlyForOwnPages_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("bridge");
    QTest::newRow("local content") << u"local"_s << true;
    QTest::newRow("data file of the installation") << u"file"_s << true;
    QTest::newRow("web service") << u"service"_s << true;
    QTest::newRow("another site") << u"foreign"_s << false;
    QTest::newRow("another site reached from a page of ours") << u"local then foreign"_s << false;
    QTest::newRow("back from another site") << u"foreign then local"_s << true;
}

void TestWebView::bridgeOnlyForOwnPages()
{
    QFETCH(QString, where);
    QFETCH(bool, bridge);
    QTemporaryDir content;
    QFile page(content.filePath(u"page.html"_s));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<html><body>ours</body></html>");
    page.close();
    NetworkAccess network;
    WebContentHandler handler(&network, content.path());
    WebServiceStandIn service;
    WebServiceStandIn foreign;
    StandInReply html;
    html.headers = { { "Content-Type", "text/html" } };
    html.body = "<html><body>page</body></html>";
    service.reply("POST", u"/clientcontent/page/*"_s, html);
    foreign.reply("GET", u"/page"_s, html);
    Settings::global()->setValue(
        Settings::General_UnencryptedConnection, true, Settings::SessionOnly);

    WebView view(nullptr);
    view.quilleryScriptObject()->setOpenLinksInternallyByDefault(true);
    view.resize(300, 200);
    view.show();
    QSignalSpy ready(&view, &WebView::contentReady);
    const auto loadAndWait = [&](const QUrl &url) {
        view.load(url);
        return ready.wait(15000);
    };
    const Account account(u"ann@example.org"_s, u"0123456789abcdef0123456789abcdef01234567"_s,
        u"127.0.0.1:%1"_s.arg(service.port()));
    if (where == u"local"_s) {
        QVERIFY(loadAndWait(WebContentHandler::chromeUrl(u"page.html"_s)));
    } else if (where == u"file"_s) {
        QVERIFY(loadAndWait(WebView::webContentUrl(u"offline.html"_s)));
    } else if (where == u"service"_s) {
        view.loadWithAuthentication(u"/clientcontent/page/"_s, account, {}, {});
        QVERIFY(ready.wait(15000));
    } else if (where == u"foreign"_s) {
        QVERIFY(loadAndWait(foreign.url(u"/page"_s)));
    } else if (where == u"local then foreign"_s) {
        QVERIFY(loadAndWait(WebContentHandler::chromeUrl(u"page.html"_s)));
        QCOMPARE(probe(&view, BridgeProbe), u"api 1, storage object"_s);
        // The page itself goes elsewhere.
        view.page()->runJavaScript(u"location.href = '%1'"_s.arg(foreign.url(u"/page"_s).toString()));
        QTRY_COMPARE_WITH_TIMEOUT(view.url(), foreign.url(u"/page"_s), 15000);
        QTest::qWait(300);
    } else {
        QVERIFY(loadAndWait(foreign.url(u"/page"_s)));
        QVERIFY(loadAndWait(WebContentHandler::chromeUrl(u"page.html"_s)));
    }
    Settings::global()->remove(Settings::General_UnencryptedConnection);
    QCOMPARE(view.isBridgeAttached(), bridge);
    QCOMPARE(probe(&view, BridgeProbe), bridge ? u"api 1, storage object"_s : u"none"_s);
}

void TestWebView::storageFollowsThePageOrigin()
{
    MemoryStorageStore store;
    Singleton<HtmlLocalStorageFactory>::instance()->setHtmlLocalStorageStore(&store);
    QTemporaryDir content;
    QFile page(content.filePath(u"page.html"_s));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<html><body>ours</body></html>");
    page.close();
    NetworkAccess network;
    WebContentHandler handler(&network, content.path());
    const QString write = uR"js(
        whenQuilleryReady(function () {
            quilleryLocalStorage.setItem('colour', 'green', function () {
                quilleryLocalStorage.getItem('colour', function (value) { window.probe = value || 'empty'; });
            });
        });
    )js"_s;

    WebView view(nullptr);
    view.resize(300, 200);
    view.show();
    QSignalSpy ready(&view, &WebView::contentReady);
    view.load(WebContentHandler::chromeUrl(u"page.html"_s));
    QVERIFY(ready.wait(15000));
    QCOMPARE(probe(&view, write), u"green"_s);
    const QString origin = view.localStorage()->origin();
    QVERIFY2(origin.startsWith(WebContentHandler::chromeUrl({}).scheme() + u"_content"_s),
        qPrintable(origin));
    QCOMPARE(store.m_items.value(origin).value(u"colour"_s), u"green"_s);

    // A page of the program on a host that is not the web site's: no storage, nothing written.
    WebServiceStandIn other;
    StandInReply html;
    html.headers = { { "Content-Type", "text/html" } };
    html.body = "<html><body>page</body></html>";
    other.reply("GET", u"/page"_s, html);
    const QUrl file = WebView::webContentUrl(u"offline.html"_s);
    view.load(file);
    QVERIFY(ready.wait(15000));
    QVERIFY(view.isBridgeAttached());
    QCOMPARE(probe(&view, write), u"empty"_s);
    QCOMPARE(store.m_items.size(), 1);
    Singleton<HtmlLocalStorageFactory>::instance()->setHtmlLocalStorageStore(nullptr);
}

QTEST_MAIN(TestWebView)
#include "tst_WebView.moc"
