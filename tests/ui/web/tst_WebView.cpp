/*
 * Runs the program's web view against local pages, loopback servers and refused addresses, and
 * checks loading, failures, the script bridge, page storage, links, drops, dialogs and pop-ups.
 * The tests follow a load by two signals: contentReady when a page is in, and pageLoadingFailed
 * when it fails, after which an offline page takes its place. From C++, probe() reads a page
 * through a script that sets window.probe, and shownText() reads its plain text. Local pages
 * mostly come from a temporary folder, served by a handler that lives as long as the test. Session
 * settings are shared by the process, so tests that change one remove it again.
 */
#include <ui/webScripts/ViewDropHandler.h>
#include <ui/web/WebView.h>

#include <common/WebPageScript.h>
#include <common/webservice/LoopbackTls.h>
#include <common/webservice/WebServiceStandIn.h>
#include <data/store/HtmlLocalStorage.h>
#include <data/store/HtmlLocalStorageFactory.h>
#include <data/store/HtmlLocalStorageStore.h>
#include <shared/Singleton.h>

#include <network/NetworkAccess.h>
#include <network/web/WebContentHandler.h>
#include <network/web/WebPage.h>
#include <shared/BuildSlowness.h>
#include <shared/GenericLinkHandler.h>
#include <shared/GlobalSettingStore.h>
#include <shared/GlobalSettings.h>
#include <shared/Locations.h>

#include <QApplication>
#include <QDialog>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <QWebEngineProfile>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

// A file of the installation's web content as a file address.
QUrl installedFile(const QString &name)
{
    return QUrl::fromLocalFile(Locations::findDirectory(u"webContent"_s) + u'/' + name);
}

// Accepts what carries URLs and counts the calls of takeDrop(), so a test can tell a drop that was
// handed over from a drag refused on entry. The counter is mutable because takeDrop() is const in
// the interface.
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
    // Ignored leaves the link to the view, and such a link is not recorded, so m_taken lists just
    // the links to example.org in the order they came.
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
        // The first write creates the map of an origin. The reading methods use value(), which
        // creates nothing, so a page that just reads adds no origin to m_items.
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
        // QMap keeps its keys sorted, so the index follows the order of the keys. An index outside
        // the range gives a null string instead of an assertion.
        return m_items.value(origin).keys().value(index);
    }
    QMap<QString, QMap<QString, QString>> m_items;
};

// Runs script in the page and waits until it has set window.probe; its value as text.
QString probe(WebView *view, const QString &script, int timeoutMs = 10000)
{
    // The old value is cleared in the same script, so the answer to an earlier probe of this page
    // cannot be taken for the new one. The given script may set window.probe at once or later,
    // from a callback.
    view->page()->runJavaScript(u"window.probe = undefined;"_s + script);
    QString result;
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        // A missing value becomes null and so an empty text, which means "not yet". Other values
        // become text: false gives "false" and 2 gives "2". A script must therefore not answer
        // with an empty string, or the loop runs to its timeout.
        result = QuilleryTest::runInPage(
            view, u"window.probe === undefined ? null : String(window.probe)"_s, 5000)
                     .toString();
        if (!result.isEmpty())
            return result;
        QTest::qWait(50);
    }
    // Reached on timeout, with an empty text.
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

// A loopback port nobody listens on: a connection to it is refused. 0 when none was found.
quint16 closedPort()
{
    QTcpServer server;
    // Without a port number the server takes a free one. It closes as the function returns, which
    // leaves a port that was just free and has no listener.
    return server.listen(QHostAddress::LocalHost) ? server.serverPort() : 0;
}

// Empty when the page has not answered within 5 s. The answer is shared with the callback: one
// that comes later, or the empty one the engine gives as the page goes, reaches no frame that
// has returned.
QString shownText(WebView *view)
{
    // The optional tells a page without text, which is an answer, from no answer so far.
    const auto shown = std::make_shared<std::optional<QString>>();
    view->page()->toPlainText([shown](const QString &text) { *shown = text; });
    if (!QTest::qWaitFor([&shown] { return shown->has_value(); }, 5000))
        return {};
    return **shown;
}

} // namespace

class TestWebView : public QObject
{
    Q_OBJECT

public:
    // Qt Test calls initMain() before it creates the application, and the web engine takes custom
    // schemes no later than that.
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
    void pageKeepsTheFailedLoad();
    void viewsWithFailedLoadsAreFreed_data();
    void viewsWithFailedLoadsAreFreed();
    void pageGoesWhileItsViewIsWhole();
    void stoppedLoadIsNoFailure();
    void dropsFollowTheHandler();
    void followedLinksGoToTheHandlersFirst();
    void localContentIsServedWhenNobodyDoes();
    void editedLocalPagesReloadForDevelopers();
    void serviceOriginNeedsHttpsUnlessAllowed_data();
    void serviceOriginNeedsHttpsUnlessAllowed();
    void bridgeOnlyForOwnPages_data();
    void bridgeOnlyForOwnPages();
    void storageFollowsThePageOrigin();
    void framesOfOurPagesGetNoBridge();
    void foreignPageAfterOursGetsNoBridge_data();
    void foreignPageAfterOursGetsNoBridge();
    void formEncodingIsUtf8Once_data();
    void formEncodingIsUtf8Once();
    void queryOptionsRoundTrip();
    void errorPages_data();
    void errorPages();
    void retryAsksAgain();
    void certificateErrorsAreRefused_data();
    void certificateErrorsAreRefused();
    void timeOutWithoutProgress();
    void popupsKnowTheirOpenerOnItsOrigin_data();
    void popupsKnowTheirOpenerOnItsOrigin();
    void urlDialogKnowsItsCaller();
    void urlDialogSizeStaysUsable_data();
    void urlDialogSizeStaysUsable();
    void internalBrowserRequestsArePassedOn();
    void modulesAndTheOnShowCallbackReachThePage();
    void contextMenuDownloadsTheHoveredLink();
    void indicatorAndInspector();

private:
    // m_root plays the permitted folder and m_outside the rest of the disk. m_dataDir becomes the
    // program's data directory for the whole run, so the user's own is left alone.
    QTemporaryDir m_root;
    QTemporaryDir m_outside;
    QTemporaryDir m_dataDir;
};

void TestWebView::initTestCase()
{
    // Test mode and the names come before the first use of the settings, because the places Qt
    // chooses for settings and data depend on them.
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
    // The path of the link lies inside the permitted folder and its target outside, so a check of
    // the path alone would let it through.
    QVERIFY(QFile::link(m_outside.filePath(u"secret.txt"_s), m_root.filePath(u"link.txt"_s)));
}

void TestWebView::fileUrlsOnlyFromTheDataFolders_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("permitted");

    QTest::newRow("inside") << QUrl::fromLocalFile(m_root.filePath(u"page.html"_s)) << true;
    QTest::newRow("outside") << QUrl::fromLocalFile(m_outside.filePath(u"secret.txt"_s)) << false;
    // Put together as text, because the ".." has to reach the check. The address begins with the
    // permitted folder's path, so comparing beginnings would accept it: /tmp/a/../b/secret.txt is
    // /tmp/b/secret.txt.
    QTest::newRow("climbing out") << QUrl(u"file://"_s + m_root.path() + u"/../"_s
        + QFileInfo(m_outside.path()).fileName() + u"/secret.txt"_s)
                                  << false;
    QTest::newRow("link leading out")
        << QUrl::fromLocalFile(m_root.filePath(u"link.txt"_s)) << false;
    QTest::newRow("missing file") << QUrl::fromLocalFile(m_root.filePath(u"none.html"_s)) << false;
    // The path is that of a permitted file, but the host part names another machine.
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
    // The temporary folder is not among the view's own roots, so with those roots each row is
    // refused, also the one permitted above.
    QVERIFY(!WebView::isPermittedFileUrl(url, WebView::permittedFileRoots()));
}

void TestWebView::userDataFolderIsNoRoot()
{
    // Downloads are files from outside: a page of theirs could read the others.
    QFile downloaded(Locations::downloadLocation() + u"/page.html"_s);
    QVERIFY(downloaded.open(QIODevice::WriteOnly));
    downloaded.write("<html><body>downloaded</body></html>");
    downloaded.close();
    // Without a list of folders the check uses the view's own roots. They leave out the download
    // folder but contain the installed web content.
    QVERIFY(!WebView::isPermittedFileUrl(QUrl::fromLocalFile(downloaded.fileName())));
    QVERIFY(WebView::isPermittedFileUrl(installedFile(u"offline.html"_s)));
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
    // The options go into the query and the body stays as it is, with the last argument as its
    // content type.
    const QWebEngineHttpRequest request
        = WebView::authenticatedRequest(u"/clientcontent/x/"_s, account, "a=1",
            { { u"view"_s, QByteArray("list") } }, u"application/x-www-form-urlencoded"_s);
    // Removed before the comparisons: a failed QCOMPARE leaves the function at once, and the
    // setting would stay on for the tests after it.
    Settings::global()->remove(Settings::General_UnencryptedConnection);

    QCOMPARE(request.url().scheme(), unencrypted ? u"http"_s : u"https"_s);
    QCOMPARE(request.method(), QWebEngineHttpRequest::Post);
    QCOMPARE(request.hasHeader("Authorization"), credentialsSent);
    QCOMPARE(QUrlQuery(request.url()).queryItemValue(u"view"_s), u"list"_s);
    // The account's hash must not turn up in the address in either row. Over plain http the header
    // is missing as well, so the server gets the request without it.
    QVERIFY(!request.url().toString().contains(hash));
    QCOMPARE(request.postData(), QByteArray("a=1"));
    QCOMPARE(request.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
}

void TestWebView::failedLoadsAreReported_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("signedIn");
    // A loopback address needs no network, so the failure comes from this machine alone and does
    // not depend on where the test runs.
    QTest::newRow("unreachable server") << QUrl(u"http://127.0.0.1:1/page"_s) << false;
    QTest::newRow("file outside the data folders")
        << QUrl::fromLocalFile(m_outside.filePath(u"secret.txt"_s)) << false;
    // The engine would show an empty page and report nothing.
    QTest::newRow("path without a server") << QUrl(u"/clientcontent/quickstart/"_s) << false;
    // Addresses that carry their own content or script would run in a view with the bridge.
    QTest::newRow("data address") << QUrl(u"data:text/html,<script>window.x=1</script>"_s) << false;
    QTest::newRow("script address") << QUrl(u"javascript:void(0)"_s) << false;
    QTest::newRow("blob address") << QUrl(u"blob:http://127.0.0.1/1234"_s) << false;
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
        const Account account(
            u"ann@example.org"_s, u"0123456789abcdef0123456789abcdef01234567"_s, u"127.0.0.1:1"_s);
        // Just the path of the row's URL is used here; the server comes from the account.
        view.loadWithAuthentication(url.path(), account, {}, {});
    } else {
        view.load(url);
    }
    QVERIFY(failed.wait(20000));
    // One failure and no contentReady: a caller that waits for either signal gets exactly one
    // answer.
    QCOMPARE(failed.size(), 1);
    QCOMPARE(ready.size(), 0);
    // The offline page takes its place, a page of its own and not a second failure.
    QTRY_COMPARE(view.url(), WebContentHandler::chromeUrl(u"offline-no-cancel.html"_s));
    // The second look after a pause would catch a late signal, such as one from the load of the
    // offline page.
    QTest::qWait(300);
    QCOMPARE(failed.size(), 1);
    QCOMPARE(ready.size(), 0);
    // What the user reads is that page, not the engine's own error page over it.
    QTRY_VERIFY_WITH_TIMEOUT(shownText(&view).contains(u"needs a connection"_s), 10000);
}

void TestWebView::pageKeepsTheFailedLoad()
{
    WebView view(nullptr);
    view.resize(400, 300);
    view.show();
    const QUrl url(u"http://127.0.0.1:1/page"_s);
    QUrl failedUrl;
    QString failure;
    // The error is read inside the slot, as a listener of the program would read it, before the
    // offline page takes over the page object.
    connect(&view, &WebView::pageLoadingFailed, &view, [&view, &failedUrl, &failure] {
        QVERIFY(view.webPage());
        failedUrl = view.webPage()->lastError().url;
        failure = view.webPage()->lastError().errorString;
    });
    QSignalSpy failed(&view, &WebView::pageLoadingFailed);
    view.load(url);
    QVERIFY(failed.wait(20000));
    // This must be the address that was asked for and not that of the offline page.
    QCOMPARE(failedUrl, url);
    QVERIFY(!failure.isEmpty());
}

void TestWebView::viewsWithFailedLoadsAreFreed_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("inDialog");
    // When the view goes: as the failure is reported, once the offline page has the bridge (its
    // script then meets the channel), or once the page is shown.
    QTest::addColumn<QString>("freedWhen");
    // Deleted there and then, or closed and deleted later.
    QTest::addColumn<bool>("atOnce");
    // As a user offline opens and closes dialogs with web pages, before or after their offline
    // page is in. A closed port refuses the connection as an unreachable server does.
    QTest::newRow("refused connection, freed as it fails")
        << u"refused"_s << false << u"failure"_s << false;
    QTest::newRow("refused connection, freed as the offline page gets the bridge")
        << u"refused"_s << false << u"bridge"_s << true;
    QTest::newRow("refused connection, offline page shown")
        << u"refused"_s << false << u"shown"_s << false;
    QTest::newRow("signed-in request in a dialog, freed as the offline page gets the bridge")
        << u"signed in"_s << true << u"bridge"_s << true;
    QTest::newRow("file refused by the view, in a dialog")
        << u"file"_s << true << u"failure"_s << false;
}

void TestWebView::viewsWithFailedLoadsAreFreed()
{
    QFETCH(QString, address);
    QFETCH(bool, inDialog);
    QFETCH(QString, freedWhen);
    QFETCH(bool, atOnce);
    const quint16 port = closedPort();
    QVERIFY(port);
    Settings::global()->setValue(
        Settings::General_UnencryptedConnection, true, Settings::SessionOnly);
    // The guard removes the setting also when a failed check leaves the function early.
    const auto unencrypted
        = qScopeGuard([] { Settings::global()->remove(Settings::General_UnencryptedConnection); });
    const Account account(u"ann@example.org"_s, u"0123456789abcdef0123456789abcdef01234567"_s,
        QUrl(u"http://127.0.0.1:%1"_s.arg(port)));
    // Whether a late callback meets a view that is gone depends on timing, so one round could pass
    // by luck.
    for (int round = 0; round < 10; ++round) {
        // Both pointers are guarded: a view inside a dialog is deleted with it, and its pointer
        // then turns null, which the end of the round waits for.
        QPointer<QDialog> dialog = inDialog ? new QDialog : nullptr;
        QPointer<WebView> view = new WebView(dialog);
        view->resize(400, 300);
        if (dialog)
            dialog->show();
        else
            view->show();
        QSignalSpy failed(view.data(), &WebView::pageLoadingFailed);
        if (address == u"signed in"_s)
            view->loadWithAuthentication(u"/clientcontent/page/"_s, account, {}, {});
        else if (address == u"file"_s)
            view->load(QUrl::fromLocalFile(m_outside.filePath(u"secret.txt"_s)));
        else
            view->load(QUrl(u"http://127.0.0.1:%1/page"_s.arg(port)));
        QVERIFY(failed.wait(20000));
        // For "failure" there is no further wait: the view goes while the load of its offline page
        // may still be under way.
        if (freedWhen == u"bridge"_s) {
            QTRY_VERIFY_WITH_TIMEOUT(
                view->url() == WebContentHandler::chromeUrl(u"offline-no-cancel.html"_s)
                    && view->isBridgeAttached(),
                10000);
        } else if (freedWhen == u"shown"_s) {
            QTRY_VERIFY_WITH_TIMEOUT(shownText(view).contains(u"needs a connection"_s), 10000);
        }
        // What the user closes is the dialog where there is one, and otherwise the view itself.
        QWidget *window = dialog ? static_cast<QWidget *>(dialog.data()) : view.data();
        // Deleting at once destroys the view while the engine may still have work queued for it.
        // Closing and deleting later is the way of a window that the user shuts, with the deletion
        // left to the event loop.
        if (atOnce) {
            delete window;
        } else {
            window->close();
            window->deleteLater();
        }
        QTRY_VERIFY(!view);
    }
    // The engine still serves views.
    WebView view(nullptr);
    // A plain load of the offline page by a fresh view must still succeed after the rounds above.
    view.resize(300, 200);
    view.show();
    QSignalSpy ready(&view, &WebView::contentReady);
    view.load(WebContentHandler::chromeUrl(u"offline-no-cancel.html"_s));
    QVERIFY(ready.wait(15000));
}

void TestWebView::pageGoesWhileItsViewIsWhole()
{
    // The engine gives what a page still owes (script answers, empty then) as the page goes. The
    // program's helpers follow their view with guarded pointers, which pass for a view whose own
    // parts are gone while its children go: the page must go while the view is whole.
    const quint16 closed = closedPort();
    QVERIFY(closed);
    auto *view = new WebView(nullptr);
    view->resize(300, 200);
    view->show();
    QSignalSpy failed(view, &WebView::pageLoadingFailed);
    view->load(QUrl(u"http://127.0.0.1:%1/page"_s.arg(closed)));
    QVERIFY(failed.wait(20000));
    // The page that goes should be one with the channel attached, so the offline page must have
    // its bridge before the view is deleted.
    QTRY_VERIFY_WITH_TIMEOUT(view->isBridgeAttached(), 10000);
    const QPointer<WebView> guard(view);
    // Shared with the callback, so that an answer after the end of this function would still write
    // to living memory. If the callback does not run at all, "no answer" stays and the comparison
    // fails.
    auto seen = std::make_shared<QString>(u"no answer"_s);
    // No event loop runs between this call and the delete, so the answer comes during the
    // destruction. Once the destructor of WebView has finished, the object counts as its base
    // class and qobject_cast gives null, even if the guard still holds: that is "half gone".
    view->page()->runJavaScript(u"1"_s, [guard, seen](const QVariant &) {
        if (!guard)
            *seen = u"gone"_s;
        else
            *seen = qobject_cast<WebView *>(guard.data()) ? u"whole"_s : u"half gone"_s;
    });
    delete view;
    QCOMPARE(*seen, u"whole"_s);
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
    // The load is stopped once the server has the connection, so it is a load under way that is
    // stopped and not one still to begin.
    QVERIFY(connected.wait(15000));
    view.stopLoading();
    // The engine may report the end of a stopped load a little later, so the counts are read after
    // a pause.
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
        // Both events are sent straight to the view, with the same data and copy as the possible
        // action.
        QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &enter);
        if (!enter.isAccepted())
            return false;
        QDropEvent dropped(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&view, &dropped);
        // A drop counts as taken when it was accepted as the copy that was offered; another action
        // would tell the source something else.
        return dropped.isAccepted() && dropped.dropAction() == Qt::CopyAction;
    };

    QVERIFY(!drop(&urls)); // no handler yet
    view.setDropHandler(&handler);
    // Text without URLs is already refused as the drag enters, so takeDrop() is not called for it.
    QVERIFY(!drop(&text));
    QVERIFY(drop(&urls));
    // Neither the drop without a handler nor the text reached the handler, so the count is 1.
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
    // The handler is added before the load, so it is in place for the first link that the page
    // follows.
    view.addLinkHandler(&links);
    view.resize(400, 300);
    view.show();
    QSignalSpy ready(&view, &WebView::contentReady);
    view.load(WebContentHandler::chromeUrl(u"page.html"_s));
    QVERIFY(ready.wait(15000));

    // A link a handler takes leaves the page where it is.
    view.evaluateJavaScript(u"document.getElementById('away').click()"_s);
    QTRY_COMPARE(links.m_taken, QList<QUrl> { QUrl(u"https://example.org/paper"_s) });
    // A link that was followed in spite of the handler would change the address a little later,
    // hence the pause before the comparison.
    QTest::qWait(300);
    QCOMPARE(view.url(), WebContentHandler::chromeUrl(u"page.html"_s));
    // One nobody takes is followed.
    view.evaluateJavaScript(u"document.getElementById('next').click()"_s);
    QTRY_COMPARE(view.url(), WebContentHandler::chromeUrl(u"next.html"_s));
    // The host of next.html is not example.org, so the handler answered Ignored and the view
    // followed the link itself.
    QCOMPARE(links.m_taken.size(), 1);
}

void TestWebView::localContentIsServedWhenNobodyDoes()
{
    // Loaded first: no test's own handler serves the content scheme yet.
    WebView view(nullptr);
    view.resize(300, 200);
    view.show();
    QSignalSpy ready(&view, &WebView::contentReady);
    view.load(WebContentHandler::chromeUrl(u"offline-no-cancel.html"_s));
    QVERIFY(ready.wait(15000));
    QTRY_VERIFY_WITH_TIMEOUT(shownText(&view).contains(u"needs a connection"_s), 10000);
    QVERIFY(view.isBridgeAttached());
    // A handler of the test's own takes its place for later tests.
    const QByteArray scheme = WebContentHandler::chromeUrl(QString()).scheme().toLatin1();
    // The shared handler is kept as a property of the shared network object. The property is
    // cleared together with the deletion, because a QVariant keeps a plain pointer that would
    // otherwise lead to a deleted object.
    QObject *shared
        = NetworkAccess::sharedNetworkAccess()->property("webViewChromeHandler").value<QObject *>();
    QVERIFY(shared);
    delete shared;
    NetworkAccess::sharedNetworkAccess()->setProperty("webViewChromeHandler", QVariant());
    // The deletion must also have freed the scheme in the profile, since the engine does not
    // install a second handler over an existing one.
    QVERIFY(!QWebEngineProfile::defaultProfile()->urlSchemeHandler(scheme));
}

void TestWebView::editedLocalPagesReloadForDevelopers()
{
    QTemporaryDir content;
    const QString path = content.filePath(u"page.html"_s);
    QFile page(path);
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<html><body>first</body></html>");
    page.close();
    NetworkAccess *network = NetworkAccess::sharedNetworkAccess();
    // The handler is put under the property that localContentIsServedWhenNobodyDoes() cleared, so
    // the view finds it there and local pages come from this test's folder.
    auto *handler = new WebContentHandler(network, content.path(), network);
    network->setProperty("webViewChromeHandler", QVariant::fromValue<QObject *>(handler));
    // The setting is on just while the view is constructed. The reload further down still works,
    // so the view reads the setting at that time and keeps the result.
    Settings::global()->setValue(Settings::Debug_AutoReloadWebContent, true, Settings::SessionOnly);
    WebView view(nullptr);
    Settings::global()->remove(Settings::Debug_AutoReloadWebContent);
    view.resize(300, 200);
    view.show();
    QSignalSpy ready(&view, &WebView::contentReady);
    view.load(WebContentHandler::chromeUrl(u"page.html"_s));
    QVERIFY(ready.wait(15000));
    QTest::qWait(200);
    QVERIFY(page.open(QIODevice::WriteOnly | QIODevice::Truncate));
    page.write("<html><body>second</body></html>");
    page.close();
    // No load() follows the edit: the view itself has to notice the changed file and show the new
    // text.
    QTRY_VERIFY_WITH_TIMEOUT(shownText(&view).contains(u"second"_s), 15000);
    // The handler goes before its folder does. The property must go too, as the shared network
    // object outlives this test.
    delete handler;
    network->setProperty("webViewChromeHandler", QVariant());
}

void TestWebView::serviceOriginNeedsHttpsUnlessAllowed_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<bool>("own");
    QTest::newRow("https") << u"https"_s << false << true;
    QTest::newRow("http, allowed for the session") << u"http"_s << true << true;
    QTest::newRow("http, no longer allowed") << u"http"_s << false << false;
}

void TestWebView::serviceOriginNeedsHttpsUnlessAllowed()
{
    QFETCH(QString, scheme);
    QFETCH(bool, allowed);
    QFETCH(bool, own);
    // The account keeps the scheme it was made with.
    Settings::global()->setValue(
        Settings::General_UnencryptedConnection, scheme == u"http"_s, Settings::SessionOnly);
    const Account account(u"ann@example.org"_s, u"0123456789abcdef0123456789abcdef01234567"_s,
        QUrl(u"%1://127.0.0.1:8123"_s.arg(scheme)));
    // In the third row this switches off what was on while the account was made. Account and
    // address still agree on http, host and port 8123, and yet the page no longer counts as one of
    // ours.
    Settings::global()->setValue(
        Settings::General_UnencryptedConnection, allowed, Settings::SessionOnly);
    // Host and port are equal in all three rows, so the scheme and the setting alone make the
    // difference.
    const bool result
        = WebView::isOwnPageUrl(QUrl(u"%1://127.0.0.1:8123/page"_s.arg(scheme)), account);
    Settings::global()->remove(Settings::General_UnencryptedConnection);
    QCOMPARE(result, own);
}

void TestWebView::bridgeOnlyForOwnPages_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("bridge");
    QTest::newRow("local content") << u"local"_s << true;
    QTest::newRow("data file of the installation") << u"file"_s << true;
    QTest::newRow("web service") << u"service"_s << true;
    QTest::newRow("HTML set by the program") << u"html"_s << true;
    QTest::newRow("another site") << u"foreign"_s << false;
    QTest::newRow("another site reached from a page of ours") << u"local then foreign"_s << false;
    QTest::newRow("back from another site") << u"foreign then local"_s << true;
    // The navigation may never commit; meanwhile and after, the other site's page is shown.
    QTest::newRow("another site going to a page of ours and stopping")
        << u"foreign going to service"_s << false;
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
    // loadWithAuthentication() sends a POST, while a plain load and a change of location.href send
    // a GET. A reply is registered for the method that its row uses.
    service.reply("POST", u"/clientcontent/page/*"_s, html);
    foreign.reply("GET", u"/page"_s, html);
    // A page of the service that goes to the other site by itself, so that the other site's page
    // is reached from one of ours.
    StandInReply hop = html;
    hop.body = "<html><body><script>location.href = '" + foreign.url(u"/page"_s).toEncoded()
        + "';</script></body></html>";
    service.reply("POST", u"/clientcontent/hop/*"_s, hop);
    StandInReply slow = html;
    // Longer than the pauses of the last row, so the navigation is still waiting for its answer
    // while the test looks at the page and then stops it.
    slow.delayMs = 8000;
    service.reply("GET", u"/clientcontent/slow"_s, slow);
    Settings::global()->setValue(
        Settings::General_UnencryptedConnection, true, Settings::SessionOnly);

    WebView view(nullptr);
    // Lets the view itself follow the way to the other site, which the rows that set location.href
    // depend on.
    view.quilleryScriptObject()->setOpenLinksInternallyByDefault(true);
    view.resize(300, 200);
    view.show();
    QSignalSpy ready(&view, &WebView::contentReady);
    // wait() looks for a signal that comes after the call, so one spy serves several loads in a
    // row.
    const auto loadAndWait = [&](const QUrl &url) {
        view.load(url);
        return ready.wait(15000);
    };
    const Account account(u"ann@example.org"_s, u"0123456789abcdef0123456789abcdef01234567"_s,
        u"127.0.0.1:%1"_s.arg(service.port()));
    if (where == u"local"_s) {
        QVERIFY(loadAndWait(WebContentHandler::chromeUrl(u"page.html"_s)));
    } else if (where == u"file"_s) {
        QVERIFY(loadAndWait(installedFile(u"offline.html"_s)));
    } else if (where == u"service"_s) {
        view.loadWithAuthentication(u"/clientcontent/page/"_s, account, {}, {});
        QVERIFY(ready.wait(15000));
    } else if (where == u"html"_s) {
        // HTML set by the program is followed by the engine's own signal for the end of a load.
        QSignalSpy finished(&view, &QWebEngineView::loadFinished);
        view.setHtml(u"<html><body>set</body></html>"_s);
        QVERIFY(finished.wait(15000));
    } else if (where == u"foreign"_s) {
        QVERIFY(loadAndWait(foreign.url(u"/page"_s)));
    } else if (where == u"local then foreign"_s) {
        QVERIFY(loadAndWait(WebContentHandler::chromeUrl(u"page.html"_s)));
        // The bridge has to be there before the page leaves, or finding none afterwards would not
        // show that it was taken away.
        QCOMPARE(probe(&view, BridgeProbe), u"api 1, storage object"_s);
        // The page itself goes elsewhere.
        view.page()->runJavaScript(
            u"location.href = '%1'"_s.arg(foreign.url(u"/page"_s).toString()));
        QTRY_COMPARE_WITH_TIMEOUT(view.url(), foreign.url(u"/page"_s), 15000);
        // The pause gives a bridge that is attached late, or not taken away, the time to show.
        QTest::qWait(300);
    } else if (where == u"foreign going to service"_s) {
        view.loadWithAuthentication(u"/clientcontent/hop/"_s, account, {}, {});
        QTRY_COMPARE_WITH_TIMEOUT(view.url(), foreign.url(u"/page"_s), 15000);
        QTRY_VERIFY_WITH_TIMEOUT(shownText(&view).contains(u"page"_s), 15000);
        view.page()->runJavaScript(
            u"location.href = '%1'"_s.arg(service.url(u"/clientcontent/slow"_s).toString()));
        // After a second the request is out but not answered. Address and document are still those
        // of the other site, so the page must not get the bridge because of where it is heading.
        QTest::qWait(1000);
        QCOMPARE(view.url(), foreign.url(u"/page"_s));
        QCOMPARE(probe(&view, BridgeProbe), u"none"_s);
        // This ends the pending navigation. The checks at the end then run on the other site's
        // page, which stayed all the time.
        view.page()->runJavaScript(u"window.stop()"_s);
        QTest::qWait(500);
    } else {
        QVERIFY(loadAndWait(foreign.url(u"/page"_s)));
        QVERIFY(loadAndWait(WebContentHandler::chromeUrl(u"page.html"_s)));
    }
    Settings::global()->remove(Settings::General_UnencryptedConnection);
    // Looked at from both sides: what the view says of itself, and what a script in the page
    // really finds.
    QCOMPARE(view.isBridgeAttached(), bridge);
    QCOMPARE(probe(&view, BridgeProbe), bridge ? u"api 1, storage object"_s : u"none"_s);
}

void TestWebView::framesOfOurPagesGetNoBridge()
{
    // A page of another site inside one of ours tells its parent what it found.
    WebServiceStandIn foreign;
    StandInReply inner;
    inner.headers = { { "Content-Type", "text/html" } };
    // The frame has another origin than the page around it and cannot write to that window, so it
    // posts its finding. "bridge" stands for the channel's transport and "object" for the script
    // object alone; both would be wrong here.
    inner.body = R"(<html><body><script>
        parent.postMessage((typeof qt !== 'undefined' && qt.webChannelTransport) ? 'bridge'
            : (typeof QuilleryDesktop !== 'undefined' ? 'object' : 'none'), '*');
        </script></body></html>)";
    foreign.reply("GET", u"/inner"_s, inner);
    // The outer page is the web service's.
    WebServiceStandIn service;
    StandInReply outer;
    outer.headers = { { "Content-Type", "text/html" } };
    // The listener is set up by a script ahead of the frame, so the message cannot arrive before
    // somebody listens.
    outer.body
        = QStringLiteral("<html><body><script>window.addEventListener('message', function (e) {"
                         " window.framed = e.data; });</script><iframe src=\"%1\"></iframe>"
                         "</body></html>")
              .arg(foreign.url(u"/inner"_s).toString())
              .toUtf8();
    service.reply("POST", u"/clientcontent/page/*"_s, outer);
    Settings::global()->setValue(
        Settings::General_UnencryptedConnection, true, Settings::SessionOnly);
    const Account account(u"ann@example.org"_s, u"0123456789abcdef0123456789abcdef01234567"_s,
        u"127.0.0.1:%1"_s.arg(service.port()));
    WebView view(nullptr);
    view.resize(300, 200);
    view.show();
    QSignalSpy ready(&view, &WebView::contentReady);
    view.loadWithAuthentication(u"/clientcontent/page/"_s, account, {}, {});
    QVERIFY(ready.wait(15000));
    Settings::global()->remove(Settings::General_UnencryptedConnection);
    // The message can arrive after contentReady, so the script looks for window.framed at
    // intervals of 50 ms and answers once it is set.
    QCOMPARE(probe(&view,
                 u"(function wait() { if (window.framed) window.probe = window.framed;"
                 " else setTimeout(wait, 50); })()"_s),
        u"none"_s);
    // The page around the frame still has its bridge, so the frame's "none" does not come from a
    // view without one.
    QCOMPARE(probe(&view, BridgeProbe), u"api 1, storage object"_s);
}

void TestWebView::foreignPageAfterOursGetsNoBridge_data()
{
    QTest::addColumn<bool>("fromService");
    QTest::addColumn<QString>("how");
    // A local page reaches no remote address by itself: only the program takes it elsewhere.
    QTest::newRow("offline page, loaded by the program") << false << u"load"_s;
    QTest::newRow("service page, loaded by the program") << true << u"load"_s;
    QTest::newRow("service page, the page goes there") << true << u"script"_s;
    QTest::newRow("service page, a link of the page") << true << u"link"_s;
    QTest::newRow("offline page, the service sends it there") << false << u"redirect"_s;
    QTest::newRow("offline page, back in the history") << false << u"back"_s;
    QTest::newRow("offline page, on the way to the service") << false << u"midway"_s;
}

void TestWebView::foreignPageAfterOursGetsNoBridge()
{
    QFETCH(bool, fromService);
    QFETCH(QString, how);
    // The other site looks for the channel's transport from its first script to its last.
    WebServiceStandIn foreign;
    StandInReply page;
    page.headers = { { "Content-Type", "text/html" } };
    // sawTransport changes from false to true and not back. A transport that was there just for a
    // moment during the load is therefore still known at the end, when a single look would miss
    // it.
    page.body = R"(<html><body>elsewhere<script>
        window.sawTransport = false;
        function look() {
            if (typeof qt !== 'undefined' && qt.webChannelTransport)
                window.sawTransport = true;
        }
        look();
        document.addEventListener('DOMContentLoaded', look);
        setInterval(look, 10);
        </script></body></html>)";
    foreign.reply("GET", u"/page"_s, page);
    // Another site than the service's 127.0.0.1, so that the engine gives it a frame of its own.
    QUrl elsewhere = foreign.url(u"/page"_s);
    elsewhere.setHost(u"localhost"_s);
    WebServiceStandIn service;
    StandInReply own;
    own.headers = { { "Content-Type", "text/html" } };
    own.body = "<html><body>ours</body></html>";
    service.reply("POST", u"/clientcontent/page/*"_s, own);
    StandInReply away;
    // The engine follows a 302 answer to a POST with a GET, and that is the method for which the
    // other site has its page.
    away.status = 302;
    away.headers = { { "Location", elsewhere.toEncoded() } };
    service.reply("POST", u"/clientcontent/away/*"_s, away);
    StandInReply slow = own;
    // The other load starts half a second after this request, so it begins while the service still
    // owes its answer.
    slow.delayMs = 3000;
    service.reply("POST", u"/clientcontent/slow/*"_s, slow);
    Settings::global()->setValue(
        Settings::General_UnencryptedConnection, true, Settings::SessionOnly);
    const auto unencrypted
        = qScopeGuard([] { Settings::global()->remove(Settings::General_UnencryptedConnection); });
    const Account account(u"ann@example.org"_s, u"0123456789abcdef0123456789abcdef01234567"_s,
        u"127.0.0.1:%1"_s.arg(service.port()));

    WebView view(nullptr);
    // Without this the page's own script and link might not lead the view itself to the other
    // site.
    view.quilleryScriptObject()->setOpenLinksInternallyByDefault(true);
    view.resize(400, 300);
    view.show();
    QSignalSpy ready(&view, &WebView::contentReady);
    // For the way back, the other site has to be in the history before the page of ours is loaded.
    if (how == u"back"_s) {
        view.load(elsewhere);
        QVERIFY(ready.wait(15000));
    }
    if (fromService)
        view.loadWithAuthentication(u"/clientcontent/page/"_s, account, {}, {});
    else
        view.load(WebContentHandler::chromeUrl(u"offline.html"_s));
    QVERIFY(ready.wait(15000));
    // A channel left over from this page is what the other site could find, so the bridge must be
    // up before the view moves on.
    QCOMPARE(probe(&view, BridgeProbe), u"api 1, storage object"_s);
    if (how == u"load"_s) {
        view.load(elsewhere);
        QVERIFY(ready.wait(15000));
    } else if (how == u"back"_s) {
        view.back();
    } else if (how == u"midway"_s) {
        // Half a second into the request for a page of ours the view is sent elsewhere, so what
        // was prepared for the service's page must not reach the other site.
        view.loadWithAuthentication(u"/clientcontent/slow/"_s, account, {}, {});
        QTest::qWait(500);
        view.load(elsewhere);
        QVERIFY(ready.wait(15000));
    } else if (how == u"redirect"_s) {
        view.loadWithAuthentication(u"/clientcontent/away/"_s, account, {}, {});
        QVERIFY(ready.wait(15000));
    } else if (how == u"script"_s) {
        view.page()->runJavaScript(u"location.href = '%1'"_s.arg(elsewhere.toString()));
    } else {
        view.page()->runJavaScript(
            u"var a = document.createElement('a'); a.href = '%1'; document.body.appendChild(a);"
            " a.click();"_s.arg(elsewhere.toString()));
    }
    // Some branches just start a navigation, so the arrival is awaited here. The text is the
    // better sign, as the address can change before the document is in.
    QTRY_VERIFY_WITH_TIMEOUT(shownText(&view).contains(u"elsewhere"_s), 15000);
    QCOMPARE(view.url(), elsewhere);
    QTest::qWait(300);
    QVERIFY(!view.isBridgeAttached());
    // The first question covers the whole life of the page, the one after it the present moment.
    QCOMPARE(probe(&view, u"window.probe = String(window.sawTransport)"_s), u"false"_s);
    QCOMPARE(probe(&view, BridgeProbe), u"none"_s);
    // Back on a page of ours the bridge is there again.
    view.load(WebContentHandler::chromeUrl(u"offline.html"_s));
    QVERIFY(ready.wait(15000));
    QCOMPARE(probe(&view, BridgeProbe), u"api 1, storage object"_s);
}

void TestWebView::storageFollowsThePageOrigin()
{
    MemoryStorageStore store;
    // The factory belongs to the whole process and gets the address of a local variable. The store
    // is therefore taken back at the end of the test, before it is destroyed.
    Singleton<HtmlLocalStorageFactory>::instance()->setHtmlLocalStorageStore(&store);
    QTemporaryDir content;
    QFile page(content.filePath(u"page.html"_s));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<html><body>ours</body></html>");
    page.close();
    NetworkAccess network;
    WebContentHandler handler(&network, content.path());
    // The value is read in the callback of the write, so the read cannot overtake it. A missing
    // value is turned into "empty", because probe() takes an empty text for no answer yet.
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
    // The value is looked up in the store too, which shows that it arrived there under the origin
    // of the page and was not just kept in the page.
    QCOMPARE(store.m_items.value(origin).value(u"colour"_s), u"green"_s);

    // A page of the program on a host that is not the web site's: no storage, nothing written.
    WebServiceStandIn other;
    StandInReply html;
    html.headers = { { "Content-Type", "text/html" } };
    html.body = "<html><body>page</body></html>";
    other.reply("GET", u"/page"_s, html);
    const QUrl file = installedFile(u"offline.html"_s);
    view.load(file);
    QVERIFY(ready.wait(15000));
    QVERIFY(view.isBridgeAttached());
    // This page has the bridge, so the script runs to its end, but the storage keeps nothing: the
    // value comes back empty and the store still knows one origin.
    QCOMPARE(probe(&view, write), u"empty"_s);
    QCOMPARE(store.m_items.size(), 1);
    Singleton<HtmlLocalStorageFactory>::instance()->setHtmlLocalStorageStore(nullptr);
}

void TestWebView::formEncodingIsUtf8Once_data()
{
    QTest::addColumn<QVariantMap>("parameters");
    QTest::addColumn<QByteArray>("body");
    // QVariantMap sorts by key, so "a" comes first although "b" is given first. A space becomes
    // %20 and not a plus sign.
    QTest::newRow("key order, space")
        << QVariantMap { { u"b"_s, u"x y"_s }, { u"a"_s, 1 } } << QByteArray("a=1&b=x%20y");
    // The letter U+00E9 is the two bytes C3 A9 in UTF-8, and each byte is encoded for itself.
    QTest::newRow("latin-1 letter")
        << QVariantMap { { u"t"_s, u"\u00e9"_s } } << QByteArray("t=%C3%A9");
    // U+20AC takes three bytes in UTF-8: E2 82 AC.
    QTest::newRow("beyond latin-1")
        << QVariantMap { { u"t"_s, u"\u20ac"_s } } << QByteArray("t=%E2%82%AC");
    // A byte array counts as UTF-8 already. Encoding it again would turn its two bytes into four,
    // so it must give the same as the letter itself.
    QTest::newRow("utf-8 bytes") << QVariantMap { { u"t"_s, QByteArray("\xc3\xa9") } }
                                 << QByteArray("t=%C3%A9");
    // The separators are encoded in names as well as in values, so the receiver sees one pair and
    // not two.
    QTest::newRow("separators inside")
        << QVariantMap { { u"a&b"_s, u"c=d"_s } } << QByteArray("a%26b=c%3Dd");
    QTest::newRow("unreserved stay")
        << QVariantMap { { u"k"_s, u"a-b.c_d~e"_s } } << QByteArray("k=a-b.c_d~e");
    // A list or a map has no text form: the name stays, with an empty value.
    QTest::newRow("list and map") << QVariantMap { { u"l"_s, QVariantList { 1, 2 } },
        { u"m"_s, QVariantMap { { u"x"_s, 1 } } } }
                                  << QByteArray("l=&m=");
    // The array has five bytes with a zero in third place, and the value ends there: "ab".
    QTest::newRow("boolean, cut at zero byte") << QVariantMap { { u"b"_s, true },
        { u"z"_s, QByteArray("ab\0cd", 5) } } << QByteArray("b=true&z=ab");
    QTest::newRow("empty") << QVariantMap() << QByteArray();
}

void TestWebView::formEncodingIsUtf8Once()
{
    QFETCH(QVariantMap, parameters);
    QFETCH(QByteArray, body);
    const QVariant encoded = WebView::httpParametersToString(parameters);
    // The result is a byte array and not a QString, so it can go out as a request body without
    // another conversion.
    QCOMPARE(encoded.typeId(), QMetaType::QByteArray);
    QCOMPARE(encoded.toByteArray(), body);
}

void TestWebView::queryOptionsRoundTrip()
{
    const QUrl url(u"https://example.org/p?x=1&x=2&name=Jos%C3%A9&sum=%E2%82%AC5"_s);
    const QVariantMap options = WebView::extractQueryOptionMap(url);
    // Of a repeated name the last value stays: x=1&x=2 gives 2. The values are kept as bytes.
    QCOMPARE(options.value(u"x"_s), QVariant(QByteArray("2")));
    // On the way back the bytes are read as UTF-8: Jos%C3%A9 becomes "José", and %E2%82%AC5
    // becomes the euro sign followed by 5.
    const QMap<QString, QString> items = WebView::httpGetParametersToString(options);
    QCOMPARE(items.value(u"name"_s), u"Jos\u00e9"_s);
    QCOMPARE(items.value(u"sum"_s), u"\u20ac5"_s);
    // The repeated x appears once, and QMap lists the names in sorted order.
    QCOMPARE(items.keys(), (QStringList { u"name"_s, u"sum"_s, u"x"_s }));
}

void TestWebView::errorPages_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("link");
    // The texts that the page must contain. "Cancel" also works the other way round: a page that
    // shows it while the row does not list it fails.
    QTest::addColumn<QStringList>("shown");
    // Differs from the first column where the view gives up the chosen page and shows a message
    // instead.
    QTest::addColumn<int>("kindAfter");
    // Whether the program closes something when the page asks.
    QTest::addColumn<bool>("closes");
    QTest::newRow("message with a link")
        << int(WebView::MessageOfflinePage) << u"No service here"_s << u"quillery://proxysettings"_s
        << QStringList { u"No service here"_s, u"Retry"_s, u"Proxy settings"_s }
        << int(WebView::MessageOfflinePage) << false;
    QTest::newRow("message without a link")
        << int(WebView::MessageOfflinePage) << u"No service here"_s << QString()
        << QStringList { u"No service here"_s } << int(WebView::MessageOfflinePage) << false;
    // The failed URL (none for a time-out) equals the missing fallback URL.
    QTest::newRow("fallback URL missing")
        << int(WebView::UrlOfflinePage) << QString() << QString()
        << QStringList { u"Failed to load fallback URL"_s } << int(WebView::MessageOfflinePage)
        << false;
    QTest::newRow("offline page") << int(WebView::DefaultOfflinePage) << QString() << QString()
                                  << QStringList { u"needs a connection"_s, u"Retry"_s,
                                         u"Proxy settings"_s, u"Cancel"_s }
                                  << int(WebView::DefaultOfflinePage) << true;
    // Its "Cancel" would do nothing.
    QTest::newRow("offline page of a view nothing closes")
        << int(WebView::DefaultOfflinePage) << QString() << QString()
        << QStringList { u"needs a connection"_s, u"Retry"_s, u"Proxy settings"_s }
        << int(WebView::DefaultOfflinePage) << false;
    QTest::newRow("offline page without cancel")
        << int(WebView::NoCancelOfflinePage) << QString() << QString()
        << QStringList { u"needs a connection"_s, u"Retry"_s, u"Proxy settings"_s }
        << int(WebView::NoCancelOfflinePage) << true;
    QTest::newRow("transparent offline page")
        << int(WebView::TransparentOfflinePage) << QString() << QString()
        << QStringList { u"needs a connection"_s, u"Retry"_s }
        << int(WebView::TransparentOfflinePage) << false;
}

void TestWebView::errorPages()
{
    QFETCH(int, kind);
    QFETCH(QString, message);
    QFETCH(QString, link);
    QFETCH(QStringList, shown);
    QFETCH(int, kindAfter);
    QFETCH(bool, closes);
    WebView view(nullptr);
    view.resize(500, 300);
    view.show();
    // The two rows for the default offline page differ in this connection alone, and "Cancel"
    // appears just with it. It is made before the failure that brings up the page.
    if (closes)
        connect(view.quilleryScriptObject(), &JSGeneral::closeSignal, &view, &QWidget::close);
    view.setOfflinePage(WebView::OfflinePage(kind));
    if (!message.isEmpty())
        view.setConnectionErrorMessage(message);
    if (!link.isEmpty())
        view.setConnectionErrorLink(link, u"Proxy settings"_s);
    QSignalSpy failed(&view, &WebView::pageLoadingFailed);
    // No load is needed: the view is told that one timed out, with an empty URL. The signal comes
    // from within the call, so it is counted without a wait.
    view.cancelPageLoadAndDisplayError(QUrl(), WebView::TimedOut);
    QCOMPARE(failed.size(), 1);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QString text = shownText(&view);
            for (const QString &part : shown) {
                if (!text.contains(part))
                    return false;
            }
            // Reached when the listed texts are all there; what is left to check is a "Cancel"
            // that the row does not list.
            return !text.contains(u"Cancel"_s) || shown.contains(u"Cancel"_s);
        }(),
        10000);
    QCOMPARE(int(view.offlinePage()), kindAfter);
    // Without a link the message page has nothing to offer beyond its text, so "Retry" is missing
    // too.
    if (kind == WebView::MessageOfflinePage && link.isEmpty())
        QVERIFY(!shownText(&view).contains(u"Retry"_s));
}

void TestWebView::retryAsksAgain()
{
    // The service drops the first request: the offline page's "Retry" sends the same one again.
    WebServiceStandIn service;
    StandInReply drop;
    drop.fault = StandInReply::Fault::Drop;
    service.reply("POST", u"/clientcontent/page/*"_s, drop);
    Settings::global()->setValue(
        Settings::General_UnencryptedConnection, true, Settings::SessionOnly);
    const Account account(u"ann@example.org"_s, u"0123456789abcdef0123456789abcdef01234567"_s,
        u"127.0.0.1:%1"_s.arg(service.port()));
    WebView view(nullptr);
    view.resize(500, 300);
    view.show();
    QSignalSpy failed(&view, &WebView::pageLoadingFailed);
    QSignalSpy ready(&view, &WebView::contentReady);
    // The accented letter makes the body worth comparing: the repeated request has to carry it
    // encoded as before, not lost and not encoded twice.
    view.loadWithAuthentication(
        u"/clientcontent/page/"_s, account, { { u"a"_s, u"\u00e9"_s } }, {});
    QVERIFY(failed.wait(20000));
    QTRY_VERIFY_WITH_TIMEOUT(shownText(&view).contains(u"Retry"_s), 10000);
    // More than one request may have arrived by now, as the engine can repeat one that was
    // dropped. The number is noted so that just the later ones are examined.
    const int asked = int(service.requests().size());

    StandInReply page;
    page.headers = { { "Content-Type", "text/html" } };
    page.body = "<html><body>welcome back</body></html>";
    // The new reply takes the place of the dropping one for the same method and path, so the next
    // request succeeds.
    service.reply("POST", u"/clientcontent/page/*"_s, page);
    // The link is found by its text and clicked from within the page, the way a user would set off
    // the retry.
    view.page()->runJavaScript(
        u"Array.from(document.links).find(l => l.textContent == 'Retry').click()"_s);
    QVERIFY(ready.wait(15000));
    Settings::global()->remove(Settings::General_UnencryptedConnection);
    QTRY_VERIFY_WITH_TIMEOUT(shownText(&view).contains(u"welcome back"_s), 10000);
    QList<RecordedRequest> posts = service.requests().mid(asked);
    // Loading a page can bring further requests, for instance for an icon. What "Retry" repeats is
    // a POST, so the others are left out.
    posts.removeIf([](const RecordedRequest &request) { return request.method != "POST"; });
    QVERIFY(!posts.isEmpty());
    QCOMPARE(posts.last().body, QByteArray("a=%C3%A9"));
}

void TestWebView::certificateErrorsAreRefused_data()
{
    QTest::addColumn<bool>("ignoreSslErrors");
    QTest::newRow("default") << false;
    QTest::newRow("told to ignore SSL errors") << true;
}

void TestWebView::certificateErrorsAreRefused()
{
    QFETCH(bool, ignoreSslErrors);
    // The engine does not know the loopback authority: its certificate is an untrusted one.
    WebServiceStandIn service(LoopbackTls::serverConfiguration());
    StandInReply page;
    page.headers = { { "Content-Type", "text/html" } };
    page.body = "<html><body>secret page</body></html>";
    service.reply("GET", u"/page"_s, page);
    // The second row shows that the setting does not extend to pages: the outcome is the same as
    // without it.
    Settings::global()->setValue(
        Settings::General_IgnoreSslErrors, ignoreSslErrors, Settings::SessionOnly);
    WebView view(nullptr);
    view.resize(500, 300);
    view.show();
    QSignalSpy failed(&view, &WebView::pageLoadingFailed);
    view.load(service.url(u"/page"_s));
    QVERIFY(failed.wait(20000));
    Settings::global()->remove(Settings::General_IgnoreSslErrors);
    // The beginning of the message is enough to recognise it, so the comparison does not depend on
    // how the page breaks the rest into lines.
    const QString expected = NetworkAccess::sslErrorMessage().left(20);
    QTRY_VERIFY_WITH_TIMEOUT(shownText(&view).contains(expected), 10000);
    QVERIFY(!shownText(&view).contains(u"secret page"_s));
    // This page offers no "Retry", unlike the one after a dropped connection in retryAsksAgain().
    QVERIFY(!shownText(&view).contains(u"Retry"_s));
}

void TestWebView::timeOutWithoutProgress()
{
    // The server is not asked to accept or answer anything, so the load makes no progress and just
    // the view's own time limit can end it.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    WebView view(nullptr);
    view.resize(500, 300);
    view.show();
    view.setConnectionErrorMessage(u"Timed out here"_s);
    QSignalSpy failed(&view, &WebView::pageLoadingFailed);
    view.load(QUrl(u"http://127.0.0.1:%1/slow"_s.arg(silent.serverPort())));
    // The indicator is shown as soon as load() returns, before the event loop has run, and it must
    // be gone once the failure is reported.
    QVERIFY(view.isLoadingIndicatorShown());
    // The view gives a sanitizer build's slow loads longer.
    constexpr int giveUpMs = 20000 * Build::slowness;
    // With a slowness of 1 the failure must come between 15 s and 25 s after the load began: there
    // is none in the first 15 s, and then it has 20000 - 10000 ms left.
    QVERIFY(!failed.wait(15000));
    QVERIFY(failed.wait(giveUpMs - 10000));
    QVERIFY(!view.isLoadingIndicatorShown());
    QTRY_VERIFY_WITH_TIMEOUT(shownText(&view).contains(u"Timed out here"_s), 10000);
}

void TestWebView::popupsKnowTheirOpenerOnItsOrigin_data()
{
    QTest::addColumn<bool>("sameOrigin");
    QTest::newRow("same origin") << true;
    QTest::newRow("another origin") << false;
}

void TestWebView::popupsKnowTheirOpenerOnItsOrigin()
{
    QFETCH(bool, sameOrigin);
    QTemporaryDir content;
    for (const QString &name : { u"opener.html"_s, u"popup.html"_s }) {
        QFile page(content.filePath(name));
        QVERIFY(page.open(QIODevice::WriteOnly));
        page.write("<html><head></head><body>page</body></html>");
    }
    NetworkAccess network;
    WebContentHandler handler(&network, content.path());
    WebServiceStandIn foreign;
    StandInReply html;
    html.headers = { { "Content-Type", "text/html" } };
    html.body = "<html><head><title></title></head><body>elsewhere</body></html>";
    foreign.reply("GET", u"/popup"_s, html);

    WebView view(nullptr);
    view.resize(300, 200);
    view.show();
    QSignalSpy ready(&view, &WebView::contentReady);
    view.load(WebContentHandler::chromeUrl(u"opener.html"_s));
    QVERIFY(ready.wait(15000));
    const QUrl target
        = sameOrigin ? WebContentHandler::chromeUrl(u"popup.html"_s) : foreign.url(u"/popup"_s);
    // The test gets no pointer to a pop-up, so it looks for other web views among the top-level
    // windows and leaves out the opener.
    const auto popups = [&view] {
        QList<WebView *> found;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *other = qobject_cast<WebView *>(widget); other && other != &view)
                found.append(other);
        }
        return found;
    };
    // A pop-up left by a failed row must not stand in for the next row's.
    const auto closePopups = qScopeGuard([&popups] { qDeleteAll(popups()); });
    // A user's click lets the page open a window.
    view.page()->runJavaScript(
        u"document.body.onclick = function () { window.open('%1', '_blank', 'width=320,height=240'); };"_s
            .arg(target.toString()));
    // runJavaScript() returns before the script has run, and the click must find the handler in
    // place.
    QTest::qWait(200);
    // The click goes to the engine's input widget, so the page sees it as a user's action.
    QTest::mouseClick(view.focusProxy(), Qt::LeftButton, {}, QPoint(20, 20));
    QTRY_COMPARE_WITH_TIMEOUT(popups().size(), 1, 10000);
    WebView *popup = popups().first();
    QTRY_COMPARE_WITH_TIMEOUT(popup->url(), target, 10000);
    QTRY_VERIFY_WITH_TIMEOUT(popup->isVisible(), 5000);
    // Neither page has title text, so the window carries the name of the application.
    QCOMPARE(popup->windowTitle(), QCoreApplication::applicationName());
    // On the same origin the pop-up gets the opener's script object. On another origin it is null,
    // so a page there has no way to the opener.
    QCOMPARE(popup->quilleryScriptObject()->callerJS(),
        sameOrigin ? static_cast<QObject *>(view.quilleryScriptObject()) : nullptr);
    QCOMPARE(popup->isBridgeAttached(), sameOrigin);
    if (sameOrigin) {
        // The address changes before the new document is in: wait for the page's own scripts.
        QTRY_COMPARE_WITH_TIMEOUT(
            probe(popup, u"window.probe = typeof whenQuilleryReady;"_s, 1000), u"function"_s, 15000);
        // The pop-up's page reaches its opener.
        QCOMPARE(probe(popup,
                     u"whenQuilleryReady(function (d) { d.callerJS(function (c) { "
                     "c.apiVersion(function (v) { window.probe = 'opener ' + v; }); }); });"_s),
            u"opener 1"_s);
    }
}

void TestWebView::urlDialogKnowsItsCaller()
{
    QTemporaryDir content;
    QFile page(content.filePath(u"page.html"_s));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<html><body>dialog</body></html>");
    page.close();
    NetworkAccess network;
    WebContentHandler handler(&network, content.path());
    QWidget window;
    auto *view = new WebView(&window);
    window.resize(300, 200);
    window.show();
    // openUrl() creates and shows the dialog before it returns, so the window can be searched for
    // it right away. Title and size come from the options.
    view->quilleryScriptObject()->openUrl(WebContentHandler::chromeUrl(u"page.html"_s).toString(),
        { { u"target"_s, u"_blank"_s }, { u"title"_s, u"Share"_s }, { u"width"_s, 420 },
            { u"height"_s, 260 } });
    QDialog *dialog = window.findChild<QDialog *>();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QVERIFY(dialog->isModal());
    QCOMPARE(dialog->windowTitle(), u"Share"_s);
    QCOMPARE(dialog->size(), QSize(420, 260));
    auto *dialogView = dialog->findChild<WebView *>();
    QVERIFY(dialogView);
    // As with a pop-up of the same origin, the page in the dialog can reach the script object of
    // the view that opened it.
    QCOMPARE(dialogView->quilleryScriptObject()->callerJS(), view->quilleryScriptObject());
    QTRY_COMPARE_WITH_TIMEOUT(
        dialogView->url(), WebContentHandler::chromeUrl(u"page.html"_s), 10000);
    // The calling view keeps its page; the dialog's page can close it.
    QCOMPARE(probe(dialogView, BridgeProbe), u"api 1, storage object"_s);
    dialogView->page()->runJavaScript(u"QuilleryDesktop.closeView()"_s);
    // The search must come back empty, so closing from the page deletes the dialog and does not
    // just hide it.
    QTRY_VERIFY_WITH_TIMEOUT(!window.findChild<QDialog *>(), 5000);
}

void TestWebView::urlDialogSizeStaysUsable_data()
{
    QTest::addColumn<QVariant>("width");
    QTest::addColumn<QVariant>("height");
    QTest::addColumn<QSize>("expected"); // an empty dimension: as large as the screen allows

    QTest::newRow("as asked") << QVariant(420) << QVariant(260) << QSize(420, 260);
    // "420px" is no number, so the width falls back to 640 while the valid height stays: each
    // dimension is judged for itself.
    QTest::newRow("width not a number") << QVariant(u"420px"_s) << QVariant(260) << QSize(640, 260);
    // A negative width and a missing height both take their default, which gives 640 by 480.
    QTest::newRow("no height, negative width") << QVariant(-1) << QVariant() << QSize(640, 480);
    // Zero counts as no size as well, so the height becomes 480.
    QTest::newRow("zero height") << QVariant(420) << QVariant(0) << QSize(420, 480);
    QTest::newRow("larger than the screen") << QVariant(100000) << QVariant(100000) << QSize(0, 0);
}

// A page's dialog is modal: one of no width, or too large for the screen, would hold the window
// behind a dialog that cannot be seen or closed.
void TestWebView::urlDialogSizeStaysUsable()
{
    QFETCH(QVariant, width);
    QFETCH(QVariant, height);
    QFETCH(QSize, expected);
    QWidget window;
    auto *view = new WebView(&window);
    window.show();
    QVariantMap options { { u"target"_s, u"_blank"_s }, { u"width"_s, width } };
    // An invalid QVariant in the row means that the page names no height, so the key is left out
    // and not passed on without a value.
    if (height.isValid())
        options.insert(u"height"_s, height);
    // The size is settled when the dialog is created, so the address need not lead to a page.
    view->quilleryScriptObject()->openUrl(u"qrc:/no-such-page.html"_s, options);
    QDialog *dialog = window.findChild<QDialog *>();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    const QSize available = dialog->screen()->availableSize();
    QCOMPARE(dialog->width(), expected.width() > 0 ? expected.width() : available.width());
    QCOMPARE(dialog->height(), expected.height() > 0 ? expected.height() : available.height());
    dialog->reject();
}

void TestWebView::internalBrowserRequestsArePassedOn()
{
    WebView view(nullptr);
    QSignalSpy browser(&view, &WebView::openLinkInInternalBrowser);
    // This target makes the view emit a signal with the address and leave the rest to its
    // listener.
    view.quilleryScriptObject()->openUrl(
        u"https://example.org/x"_s, { { u"target"_s, u"_internalBrowser"_s } });
    QCOMPARE(browser.size(), 1);
    QCOMPARE(browser.first().first().toUrl(), QUrl(u"https://example.org/x"_s));
    // A replaced script object no longer reaches the view; the new one does.
    auto *replacement = new JSGeneral(nullptr);
    JSGeneral *old = view.quilleryScriptObject();
    view.replaceQuilleryScriptObject(replacement);
    // The view becomes the parent of the new object and thereby owns it.
    QCOMPARE(replacement->parent(), &view);
    // The old object can still be called, but its request must not arrive: the count goes from 1
    // to 2 through the replacement alone, and /z is the last address.
    old->openUrl(u"https://example.org/y"_s, { { u"target"_s, u"_internalBrowser"_s } });
    replacement->openUrl(u"https://example.org/z"_s, { { u"target"_s, u"_internalBrowser"_s } });
    QCOMPARE(browser.size(), 2);
    QCOMPARE(browser.last().first().toUrl(), QUrl(u"https://example.org/z"_s));
}

namespace {
// A module as a page sees it.
class Greeter : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    // The web channel offers an object's public slots to the page, and the return value goes to
    // the callback that the page passes.
    QString greet(const QString &name) const { return u"hello "_s + name; }
};
} // namespace

void TestWebView::modulesAndTheOnShowCallbackReachThePage()
{
    QTemporaryDir content;
    QFile page(content.filePath(u"page.html"_s));
    QVERIFY(page.open(QIODevice::WriteOnly));
    page.write("<html><body>ours</body></html>");
    page.close();
    NetworkAccess network;
    WebContentHandler handler(&network, content.path());
    Greeter greeter;
    WebView view(nullptr);
    // The module is added before the load, so it is there when the page asks for it. It is
    // declared ahead of the view and so outlives it.
    view.quilleryScriptObject()->addModule(u"profile"_s, &greeter);
    view.resize(300, 200);
    view.show();
    QSignalSpy ready(&view, &WebView::contentReady);
    view.load(WebContentHandler::chromeUrl(u"page.html"_s));
    QVERIFY(ready.wait(15000));
    QCOMPARE(probe(&view,
                 u"whenQuilleryReady(function (d) { d.module('profile', function (m) {"
                 " m.greet('ann', function (text) { window.probe = text; }); }); });"_s),
        u"hello ann"_s);
    // A name that was not added gives the page null and the program this warning. The expected
    // message must be announced before the probe that causes it.
    QTest::ignoreMessage(QtWarningMsg, "Requested module \"ui\" is not available");
    QCOMPARE(probe(&view,
                 u"whenQuilleryReady(function (d) { d.module('ui', function (m) {"
                 " window.probe = String(m); }); });"_s),
        u"null"_s);

    // The page's callback runs each time the view is shown.
    QCOMPARE(
        probe(&view,
            u"whenQuilleryReady(function (d) { window.shown = 0;"
            " d.setOnShowCallback('window.shown++', function () { window.probe = 'set'; }); });"_s),
        u"set"_s);
    // The counter was set to 0 while the view was already visible, so two rounds of hiding and
    // showing make it 2.
    view.hide();
    view.show();
    view.hide();
    view.show();
    QCOMPARE(probe(&view, u"window.probe = window.shown"_s), u"2"_s);
}

namespace {
// Takes the program's links of one kind.
class SchemeLinkHandler final : public GenericLinkHandler
{
public:
    SchemeLinkHandler()
        : GenericLinkHandler(nullptr)
    {
    }
    // The page's own https link is left to the view; recorded is just the link of the program's
    // scheme that the menu entry produces.
    int handle(const QUrl &url) override
    {
        if (url.scheme() != u"quillery"_s)
            return Ignored;
        m_taken.append(url);
        return Handled;
    }
    QList<QUrl> m_taken;
};
} // namespace

void TestWebView::contextMenuDownloadsTheHoveredLink()
{
    const QString link = u"https://example.org/paper.pdf?id=1&x=2#page=3"_s;
    QTemporaryDir content;
    QFile page(content.filePath(u"page.html"_s));
    QVERIFY(page.open(QIODevice::WriteOnly));
    // The link covers the whole view of 300 by 200, so the pointer positions below are on it. The
    // address is escaped because its "&" would otherwise start an entity in the attribute.
    page.write(QStringLiteral("<html><body style=\"margin:0\"><a href=\"%1\" style=\"display:block;"
                              "width:300px;height:200px\">paper</a></body></html>")
                   .arg(link.toHtmlEscaped())
                   .toUtf8());
    page.close();
    NetworkAccess network;
    WebContentHandler handler(&network, content.path());
    SchemeLinkHandler links;
    WebView view(nullptr);
    view.addLinkHandler(&links);
    view.resize(300, 200);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QSignalSpy ready(&view, &WebView::contentReady);
    view.load(WebContentHandler::chromeUrl(u"page.html"_s));
    QVERIFY(ready.wait(15000));
    QWidget *surface = view.focusProxy();
    QVERIFY(surface);
    // The engine learns of the link under the pointer from mouse movements and reports it later,
    // so the pointer moves twice with a pause in between.
    QTest::mouseMove(surface, QPoint(50, 50));
    QTest::qWait(300);
    QTest::mouseMove(surface, QPoint(60, 60));

    QMenu *menu = nullptr;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            // The click is repeated as long as no menu has come up. With a menu open, a further
            // click could close it again.
            if (!menu) {
                QTest::mouseClick(surface, Qt::RightButton, {}, QPoint(60, 60));
                QTest::qWait(300);
            }
            for (QWidget *widget : QApplication::topLevelWidgets()) {
                if (auto *shown = qobject_cast<QMenu *>(widget); shown && shown->isVisible())
                    menu = shown;
            }
            return menu != nullptr;
        }(),
        10000);
    QStringList visible;
    QAction *download = nullptr;
    for (QAction *action : menu->actions()) {
        // Hidden entries and separators are skipped, so that the list holds what the user can
        // read.
        if (!action->isVisible() || action->isSeparator())
            continue;
        visible.append(action->text());
        if (action->text().startsWith(u"Download to library: "_s))
            download = action;
    }
    // Copying, reloading and the download; no inspector without the developer setting.
    QVERIFY2(download, qPrintable(visible.join(u" | "_s)));
    QVERIFY(!visible.contains(u"Show Inspector"_s));
    QVERIFY(visible.size() <= 4);
    // The entry names the whole address, with query and fragment, and not a shortened form.
    QCOMPARE(download->text(), u"Download to library: "_s + link);
    download->trigger();
    menu->close();
    QTRY_COMPARE(links.m_taken.size(), 1);
    const QUrl asked = links.m_taken.first();
    // The entry loads nothing itself: it sends the handlers a link of the program's own scheme,
    // with this host and the address in the fragment.
    QCOMPARE(asked.host(), u"open-url"_s);
    // The link whole, its own "#", "&" and "?" encoded.
    QCOMPARE(
        asked.fragment(QUrl::FullyEncoded), QString::fromLatin1(QUrl::toPercentEncoding(link)));
    // Decoding once must give the link back. After a double encoding there would still be percent
    // signs in it.
    QCOMPARE(QUrl::fromPercentEncoding(asked.fragment(QUrl::FullyEncoded).toLatin1()), link);
}

void TestWebView::indicatorAndInspector()
{
    QWidget window;
    auto *view = new WebView(&window);
    view->resize(400, 300);
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // A square of 17 pixels in the middle of 400 by 300: (400 - 17) / 2 is 191.5 and (300 - 17) /
    // 2 is 141.5, rounded up to 192 and 142.
    QCOMPARE(view->loadingIndicatorRect(), QRect(192, 142, 17, 17));
    QCOMPARE(view->sizeHint(), QSize(800, 600));

    // Counts visible windows by their title, so an inspector that is hidden or not yet shown is
    // left out.
    const auto inspectors = [] {
        int count = 0;
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible() && widget->windowTitle() == u"Web Content Inspector"_s)
                ++count;
        }
        return count;
    };
    QCOMPARE(inspectors(), 0);
    view->setHtml(u"<html><body>page</body></html>"_s);
    // The engine creates its input widget with the page, and the click below has to go to that
    // widget.
    QTRY_VERIFY(view->focusProxy());
    // Shift+Control+right-click opens it without the developer setting.
    QTest::mouseClick(view->focusProxy(), Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier,
        QPoint(20, 20));
    QTRY_COMPARE(inspectors(), 1);
    // A second request must use the inspector that is open. The pause gives a second window, if
    // one were created, the time to appear.
    view->showInspector();
    QTest::qWait(100);
    QCOMPARE(inspectors(), 1);
    // Closes a context menu that the right-click may have opened as well, so that it does not stay
    // open over the window.
    for (QMenu *menu : window.findChildren<QMenu *>())
        menu->close();
}

QTEST_MAIN(TestWebView)
#include "tst_WebView.moc"
