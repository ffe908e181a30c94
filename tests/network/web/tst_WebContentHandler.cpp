/*
 * Serves a folder of local content, asked for directly through the access point and shown in real
 * web engine pages. The URL scheme is registered before the application object exists, and
 * initTestCase() fills the content folder once for all tests, so a test that changes a file there
 * has to put it back. The later tests cover lifetimes: which of several handlers serves the pages,
 * and what remains when a handler or its access point goes first.
 */
#include <network/web/AutoReloader.h>
#include <network/web/WebContentHandler.h>
#include <network/web/WebPage.h>

#include <common/WebPageScript.h>
#include <network/NetworkAccess.h>
#include <shared/GlobalSettingStore.h>
#include <shared/GlobalSettings.h>
#include <shared/Platform.h>

#include <QDir>
#include <QFile>
#include <QNetworkReply>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineView>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The placeholder stands in an attribute and in text, and both must be replaced. The lone @ of the
// mail address must come through as it is.
const QByteArray Page = R"(<html><head><link rel="stylesheet" href="style.css"></head>
<body class="@platform-os@"><h1 id="os">Served for @platform-os@</h1>
<p>Questions to help@example.org.</p></body></html>)";
// The @ of the media rule must not be taken for the start of a placeholder. The second rule
// applies only if the page's class was replaced by "linux".
const QByteArray Style = R"(@media screen { body { background: rgb(255, 255, 224) } }
.linux #os { color: rgb(0, 128, 0) }
)";

// What a script of the page gives, as text.
QString evaluate(QWebEnginePage *page, const QString &script)
{
    // Waits up to ten seconds. A script that gives no answer yields its own text, so a failed
    // comparison can tell it from an empty result.
    const std::optional<QVariant> answer = QuilleryTest::pageAnswer(page, script, 10000);
    return answer ? answer->toString() : u"(no answer)"_s;
}

// A view that shows its page, a WebPage.
struct ShownPage
{
    ShownPage()
    {
        view.setPage(page);
        view.resize(480, 200);
        view.show();
    }
    // False stands for a failed load as well as for one not finished within 15 seconds. The spy is
    // set up before the load starts so that it cannot miss the signal.
    bool load(const QUrl &url)
    {
        QSignalSpy finished(page, &QWebEnginePage::loadFinished);
        page->load(url);
        return finished.wait(15000) && finished.first().first().toBool();
    }

    QWebEngineView view;
    // Must stay below the view: members are built in order of declaration, and the page needs its
    // parent ready. As a child it is deleted by the view.
    WebPage *page = new WebPage(&view);
};

} // namespace

class TestWebContentHandler : public QObject
{
    Q_OBJECT

public:
    // QTEST_MAIN calls this before it creates the application object. Both steps have to come that
    // early: context sharing is settled when the application starts, and the web engine takes
    // custom schemes only before it is set up.
    static void initMain()
    {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        WebContentHandler::registerUrlScheme();
    }

private Q_SLOTS:
    void initTestCase();
    void urlsOfLocalContent_data();
    void urlsOfLocalContent();
    void servedThroughTheAccessPoint_data();
    void servedThroughTheAccessPoint();
    void pageShowsItsContent();
    void refusedResourcesFailTheLoad_data();
    void refusedResourcesFailTheLoad();
    void pageReloadsWhenItsFileChanges();
    void accessPointMayGoFirst();
    void laterHandlerServesUntilItGoes();
    void handlersSharingANetworkServeInTurn();

private:
    void write(const QString &path, const QByteArray &text);

    QTemporaryDir m_dataDir;
    QTemporaryDir m_root; // the content folder and a folder beside it
    QString m_content;
};

void TestWebContentHandler::write(const QString &path, const QByteArray &text)
{
    // Takes a full path, so tests can also write outside the content folder. The file is closed on
    // return, which puts the text on disk before a page is loaded.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

void TestWebContentHandler::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(u"Quillery Tests"_s);
    QCoreApplication::setApplicationName(u"tst_WebContentHandler"_s);
    // Points the data directory at a temporary folder, away from the user's data.
    Settings::global()->store()->setValue(u"dataDirectory"_s, m_dataDir.path());
    // Fixes what the placeholder becomes, so the tests expect "linux" on every platform.
    Platform::setStylingOperatingSystem(Platform::Linux);
    m_content = m_root.filePath(u"webContent"_s);
    // The second folder lies beside the content folder, not in it, so it can be reached only by
    // climbing out or through a link.
    QVERIFY(QDir().mkpath(m_content) && QDir().mkpath(m_root.filePath(u"outside"_s)));
    write(m_content + u"/page.html"_s, Page);
    write(m_content + u"/style.css"_s, Style);
    write(m_root.filePath(u"outside/secret.html"_s), "<p>Not for pages</p>");
    // The link's own path lies inside the content folder and only its target outside, so a look at
    // the path alone would let it pass.
    QVERIFY(QFile::link(m_root.filePath(u"outside/secret.html"_s), m_content + u"/link.html"_s));
}

void TestWebContentHandler::urlsOfLocalContent_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected"); // after the scheme
    QTest::newRow("file name") << u"paper-finder.html"_s << u"://content/paper-finder.html"_s;
    // The path is appended as given, so a leading slash makes two in the URL.
    QTest::newRow("leading slash kept") << u"/notes/a.css"_s << u"://content//notes/a.css"_s;
}

void TestWebContentHandler::urlsOfLocalContent()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    const QUrl url = WebContentHandler::chromeUrl(path);
    QVERIFY(url.isValid());
    // Cuts off the scheme, whose name this test leaves open, and compares the rest.
    QCOMPARE(url.toString().mid(url.scheme().size()), expected);
    // The same scheme for every address: the one the web views are given.
    QCOMPARE(url.scheme(), WebContentHandler::chromeUrl(u"x.html"_s).scheme());
}

void TestWebContentHandler::servedThroughTheAccessPoint_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    // The replacement works on a copy and changes both places, the class and the heading.
    QTest::newRow("page, rendered")
        << u"/page.html"_s << 200 << QByteArray(Page).replace("@platform-os@", "linux");
    QTest::newRow("style sheet with its at-rule") << u"/style.css"_s << 200 << Style;
    QTest::newRow("missing") << u"/missing.html"_s << 404 << QByteArray();
    // The file exists, yet the answer is 403 and not 404: leaving the folder is refused, not
    // reported as missing.
    QTest::newRow("climbing out") << u"/../outside/secret.html"_s << 403 << QByteArray();
    QTest::newRow("link leading out") << u"/link.html"_s << 403 << QByteArray();
}

void TestWebContentHandler::servedThroughTheAccessPoint()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    NetworkAccess network;
    WebContentHandler handler(&network, m_content);
    QCOMPARE(handler.chromeBasePath(), m_content);
    QUrl url(u"chrome://content"_s);
    url.setPath(path);
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(url)));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    QVERIFY(finished.wait());
    // No server is involved, but the reply carries an HTTP status like one from the web, and
    // callers can read it the same way.
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
    QCOMPARE(reply->readAll(), body);
}

void TestWebContentHandler::pageShowsItsContent()
{
    NetworkAccess network;
    WebContentHandler handler(&network, m_content);
    // Declared last, so view and page are gone before the handler and the access point that serve
    // them.
    ShownPage shown;
    QVERIFY(shown.load(WebContentHandler::chromeUrl(u"page.html"_s)));
    QCOMPARE(evaluate(shown.page, u"document.body.className"_s), u"linux"_s);
    // Green needs both halves: the class replaced in the page and the style sheet fetched through
    // its relative address.
    QCOMPARE(evaluate(shown.page, u"getComputedStyle(document.getElementById('os')).color"_s),
        u"rgb(0, 128, 0)"_s);
    // The style sheet's at-rule reached the engine whole.
    QCOMPARE(evaluate(shown.page, u"getComputedStyle(document.body).backgroundColor"_s),
        u"rgb(255, 255, 224)"_s);
    // innerText sets a blank line between heading and paragraph. The mail address shows that its @
    // was left alone.
    QCOMPARE(evaluate(shown.page, u"document.body.innerText"_s),
        u"Served for linux\n\nQuestions to help@example.org."_s);

    // Gives the view time to paint before the picture is taken.
    QTest::qWait(300);
    QPixmap shot;
    // On X11 the window is taken from the screen, as it is shown there. On other platforms, or if
    // that gives nothing, the view draws itself into the picture.
    if (QGuiApplication::platformName() == u"xcb"_s && shown.view.screen())
        shot = shown.view.screen()->grabWindow(shown.view.winId());
    if (shot.isNull())
        shot = shown.view.grab();
    QVERIFY(
        shot.save(QCoreApplication::applicationDirPath() + u"/tst_WebContentHandler-page.png"_s));
}

void TestWebContentHandler::refusedResourcesFailTheLoad_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<QNetworkReply::NetworkError>("networkError");
    // Taken from chromeUrl() and not spelled out, so the rows that build their own address follow
    // the scheme given to the web views.
    const QString scheme = WebContentHandler::chromeUrl({}).scheme();
    QTest::newRow("missing") << WebContentHandler::chromeUrl(u"missing.html"_s)
                             << QNetworkReply::ContentNotFoundError;
    QTest::newRow("link leading out")
        << WebContentHandler::chromeUrl(u"link.html"_s) << QNetworkReply::ContentAccessDenied;
    // A plain ../ would be resolved by the engine before the request is made. With the slashes
    // encoded it arrives whole and becomes ../outside/secret.html only when decoded.
    QTest::newRow("climbing out, encoded")
        << QUrl(scheme + u"://content/..%2Foutside%2Fsecret.html"_s)
        << QNetworkReply::ContentAccessDenied;
    QTest::newRow("host nobody serves")
        << QUrl(scheme + u"://skin/page.html"_s) << QNetworkReply::ContentNotFoundError;
}

void TestWebContentHandler::refusedResourcesFailTheLoad()
{
    QFETCH(QUrl, url);
    QFETCH(QNetworkReply::NetworkError, networkError);
    NetworkAccess network;
    WebContentHandler handler(&network, m_content);
    ShownPage shown;
    QVERIFY(!shown.load(url));
    // The network error is optional, so it is checked before its value is read.
    QVERIFY(shown.page->lastError().networkError);
    QCOMPARE(shown.page->lastError().networkError.value(), networkError);
    // A refusal must also keep the content back: whatever the page shows after the failure, the
    // text of the outside file is not in it.
    QVERIFY(!evaluate(shown.page, u"document.documentElement.innerText"_s)
                 .contains(u"Not for pages"_s));
}

void TestWebContentHandler::pageReloadsWhenItsFileChanges()
{
    NetworkAccess network;
    WebContentHandler handler(&network, m_content);
    ShownPage shown;
    // Wired as a web view does it. A plain reload would take the style sheet from the engine's
    // memory.
    AutoReloader reloader;
    reloader.addFilePathMapping({ u"chrome"_s, u"/content/"_s, handler.chromeBasePath() });
    // Every URL the access point is asked for goes to the reloader, so the style sheet comes to be
    // watched without anyone reading the page for links.
    connect(&network, &NetworkAccess::urlRequested, &reloader, &AutoReloader::addUrl);
    connect(&reloader, &AutoReloader::resourceChanged, shown.page,
        [&shown] { shown.page->triggerAction(QWebEnginePage::ReloadAndBypassCache); });
    // Clears the list as a load starts; the requests of that load fill it again, and files of the
    // page before are no longer watched.
    connect(&shown.view, &QWebEngineView::loadStarted, &reloader, &AutoReloader::reset);

    QVERIFY(shown.load(WebContentHandler::chromeUrl(u"page.html"_s)));
    // The two are page.html and style.css. Both must be watched before the style sheet is changed,
    // or the change would go unnoticed.
    QTRY_COMPARE(reloader.watchedFiles().size(), 2);
    // Created after the first load, so it sees only the reload.
    QSignalSpy reloaded(shown.page, &QWebEnginePage::loadFinished);
    // Only the heading's colour contains "0, 128, 0"; it turns blue and the background stays.
    write(m_content + u"/style.css"_s, QByteArray(Style).replace("0, 128, 0", "0, 0, 255"));
    QVERIFY(reloaded.wait(15000));
    QTRY_COMPARE(evaluate(shown.page, u"getComputedStyle(document.getElementById('os')).color"_s),
        u"rgb(0, 0, 255)"_s);
    // Later tests use the same folder, so the original style sheet goes back.
    write(m_content + u"/style.css"_s, Style);
}

void TestWebContentHandler::accessPointMayGoFirst()
{
    // On the heap, so that it can be destroyed while the handler still exists, the reverse of the
    // usual order.
    auto network = std::make_unique<NetworkAccess>();
    WebContentHandler handler(network.get(), m_content);
    network.reset();
    // Nothing serves the content any more: the page fails, and the handler goes quietly.
    ShownPage shown;
    QVERIFY(!shown.load(WebContentHandler::chromeUrl(u"page.html"_s)));
}

void TestWebContentHandler::laterHandlerServesUntilItGoes()
{
    QTemporaryDir other;
    // The same file name with other text, so one URL tells which handler answered.
    write(other.filePath(u"page.html"_s), "<html><body>other</body></html>");
    NetworkAccess network;
    WebContentHandler first(&network, m_content);
    ShownPage shown;
    const QUrl page = WebContentHandler::chromeUrl(u"page.html"_s);
    {
        NetworkAccess otherNetwork;
        // The handler made last takes over the pages, though the first still exists and has an
        // access point of its own.
        WebContentHandler second(&otherNetwork, other.path());
        QVERIFY(shown.load(page));
        QCOMPARE(evaluate(shown.page, u"document.body.innerText"_s), u"other"_s);
    }
    // The same URL again: the first handler must resume by itself once the second is gone.
    QVERIFY(shown.load(page));
    QCOMPARE(evaluate(shown.page, u"document.body.innerText"_s),
        u"Served for linux\n\nQuestions to help@example.org."_s);

    // One made in between going first changes nothing for the one serving, nor for the first.
    NetworkAccess betweenNetwork;
    auto between = std::make_unique<WebContentHandler>(&betweenNetwork, m_content);
    {
        NetworkAccess otherNetwork;
        WebContentHandler later(&otherNetwork, other.path());
        // Takes out the middle of three. The last must keep serving, and when it goes the turn
        // must pass to the first, not to the one destroyed here.
        between.reset();
        QVERIFY(shown.load(page));
        QCOMPARE(evaluate(shown.page, u"document.body.innerText"_s), u"other"_s);
    }
    QVERIFY(shown.load(page));
    // Six letters are enough to tell "Served for linux" from "other".
    QCOMPARE(evaluate(shown.page, u"document.body.innerText"_s).left(6), u"Served"_s);
}

void TestWebContentHandler::handlersSharingANetworkServeInTurn()
{
    QTemporaryDir other;
    write(other.filePath(u"page.html"_s), "<html><body>other</body></html>");
    NetworkAccess network;
    // On the heap, so that it can go before the third handler, which is made after it.
    auto first = std::make_unique<WebContentHandler>(&network, m_content);
    ShownPage shown;
    const QUrl page = WebContentHandler::chromeUrl(u"page.html"_s);
    {
        // Unlike in the test before, both handlers use one access point, so the later one must
        // take over there and hand back when it goes.
        WebContentHandler second(&network, other.path());
        QVERIFY(shown.load(page));
        QCOMPARE(evaluate(shown.page, u"document.body.innerText"_s), u"other"_s);
    }
    // The first serves its own content again through the network they share.
    QVERIFY(shown.load(page));
    QCOMPARE(evaluate(shown.page, u"document.body.innerText"_s),
        u"Served for linux\n\nQuestions to help@example.org."_s);

    // An earlier one going first leaves the one serving its content.
    WebContentHandler third(&network, other.path());
    // Cleaning up after the first must not take away what the third has put in its place on the
    // shared access point.
    first.reset();
    QVERIFY(shown.load(page));
    QCOMPARE(evaluate(shown.page, u"document.body.innerText"_s), u"other"_s);
}

// Creates an application with widgets, which the web view needs, after calling initMain().
QTEST_MAIN(TestWebContentHandler)
#include "tst_WebContentHandler.moc"
