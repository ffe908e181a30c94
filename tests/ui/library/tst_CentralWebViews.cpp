/*
 * Drives a FilterViewsController inside a real shown window and checks which page of the stack
 * each tab brings up. Most tests build an Area, hand a list of views to a ViewsFilter, pass it to
 * setFilter() and then watch the controller's webContents(), quickstartView() and views(). Page
 * addresses mostly point at port 1 of the local machine, where nothing listens, so loads fail
 * without any outside network. Work that the controller or the web engine puts off to a later turn
 * of the event loop is awaited with QTRY macros or signal spies. The tests share one process, and
 * so one web engine and one set of data folders.
 */
#include <ui/library/FilterViewsController.h>
#include <ui/library/ImportDropHandler.h>

#include <data/records/Filter.h>
#include <network/web/WebContentHandler.h>
#include <shared/GlobalSettingStore.h>
#include <shared/GlobalSettings.h>
#include <shared/Locations.h>
#include <ui/webScripts/JSDataStore.h>
#include <ui/web/WebView.h>
#include <ui/webScripts/WebViewFrame.h>
#include <ui/web/WebViewQuickstart.h>
#include <webSeam/widgets/QuickstartPageView.h>

#include "ViewsFilterFixture.h"
#include <common/EngineViewSupport.h>

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTabBar>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <QWebEnginePage>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The central area of the library tab on screen.
struct Area
{
    // The order of the members matters. The window comes first because the widgets below take it
    // as their parent, and it goes last, deleting them with it.
    QWidget window;
    QTabBar *bar = new QTabBar(&window);
    QStackedWidget *stack = new QStackedWidget(&window);
    QWidget *documentsPage = new QWidget(stack);
    // Before the controller, which is given its address and is destroyed first.
    ImportDropHandler dropHandler { nullptr };
    // Last, so it is destroyed while the bar, the stack, the documents page and the drop handler
    // still exist. The account's server is port 1 of the local machine, so a view given as a bare
    // path fails to load too.
    FilterViewsController controller { bar, stack, documentsPage, nullptr,
        Account(
            u"ann@example.org"_s, u"0123456789abcdef0123456789abcdef01234567"_s, u"127.0.0.1:1"_s),
        nullptr };

    // Having the stack as parent does not make the documents page one of its pages; addWidget()
    // does. The window is shown here so that the tests can grab and look at what is on screen.
    Area()
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(bar);
        layout->addWidget(stack);
        stack->addWidget(documentsPage);
        controller.setDropHandler(&dropHandler);
        window.resize(640, 480);
        window.show();
    }
};

} // namespace

class TestCentralWebViews : public QObject
{
    Q_OBJECT
public:
    // Local pages are shown as the program shows them.
    static void initMain() { WebContentHandler::registerUrlScheme(); }

private Q_SLOTS:
    // Qt Test runs this once before the tests, then the tests in the order they are declared; the
    // first test relies on that order.
    void initTestCase();
    // First: the engine starts with the first view of the process.
    void quickstartViewComesAfterItsBlankFrame();
    void failedPageShowsItsOfflineAlternative_data();
    void failedPageShowsItsOfflineAlternative();
    void offlineAlternativeMayBeAPageOfTheDataFolder();
    void changedViewsDuringALoadAreNoFailure();
    void webViewsAreMadeLazilyAndReused();
    void closingTheQuickstartBuildsItAgainNextTime();
    void quickstartPathIsAPageOfTheAccountsServer();
    void quickstartOfflineShowsTheFirstSteps();

private:
    // Members, so both folders last for the whole run and are removed with the test object. The
    // first becomes the data directory; the second holds a page that lies outside it.
    QTemporaryDir m_dataDir;
    QTemporaryDir m_outside;
};

void TestCentralWebViews::initTestCase()
{
    // Test mode and the names go in before the settings are first used here, since the standard
    // paths depend on them.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(u"Quillery Tests"_s);
    QCoreApplication::setApplicationName(u"tst_CentralWebViews"_s);
    Settings::global()->store()->setValue(u"dataDirectory"_s, m_dataDir.path());
    QFile file(m_outside.filePath(u"page.html"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Buffered until the QFile is destroyed at the end of this function, which closes it before a
    // test loads the page.
    file.write("<html><body>not ours</body></html>");
}

void TestCentralWebViews::quickstartViewComesAfterItsBlankFrame()
{
    Area area;
    ViewsFilter filter;
    const QUrl page(u"http://127.0.0.1:1/quickstart"_s);
    // The quick start is tab 0, so setFilter() shows it at once.
    filter.setViews({ view(u"Quick start"_s, Filter::View::QuickstartContent, page),
        view(u"Documents"_s, Filter::View::DocumentsContent) });
    area.controller.setFilter(&filter);
    // Shown at once, blank: the web engine's start and the view come in later turns.
    auto *frame = qobject_cast<WebViewFrame *>(area.stack->currentWidget());
    QVERIFY(frame);
    // Looked at before any turn of the event loop has run: the frame is there, its view is not.
    QCOMPARE(frame->webView(), nullptr);
    QCOMPARE(area.controller.quickstartView(), nullptr);
    // Blank as the page's own background, not another page's.
    const QImage blank = frame->grab().toImage();
    // A picture for people to look at; whether it could be saved decides nothing.
    blank.save(
        QCoreApplication::applicationDirPath() + u"/tst_CentralWebViews-quickstart-blank.png"_s);
    QCOMPARE(blank.pixelColor(blank.rect().center()), QColor(Qt::white));

    // Left before the view came, the frame gets none; shown again, it does.
    area.bar->setCurrentIndex(1);
    // Turns enough for a view still on its way to appear, had leaving the tab not called it off.
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    QCOMPARE(area.controller.quickstartView(), nullptr);
    area.bar->setCurrentIndex(0);
    QCOMPARE(area.stack->currentWidget(), frame);
    QTRY_VERIFY(area.controller.quickstartView());
    // QCOMPARE wants the same type on both sides, hence the cast to the base class.
    QCOMPARE(frame->webView(), static_cast<QWidget *>(area.controller.quickstartView()));
    QVERIFY(WebView::isEngineStarted());
    // The requested address, as the page itself never arrives from port 1.
    QTRY_COMPARE(engineView(area.controller.quickstartView())->page()->requestedUrl(), page);

    // Closed, then shown again and its views changed before the view came: nothing is made
    // for the frame that went.
    Q_EMIT area.controller.quickstartView()->close();
    QTRY_COMPARE(area.controller.quickstartView(), nullptr);
    // Leaving and coming back makes a new frame. No event loop turn runs from here to setViews(),
    // so that frame is still waiting for its view when its tab is taken away.
    area.bar->setCurrentIndex(1);
    area.bar->setCurrentIndex(0);
    // The QPointer turns null when the frame is deleted, which is how its end is seen below.
    QPointer<QWidget> gone = area.stack->currentWidget();
    QVERIFY(qobject_cast<WebViewFrame *>(gone));
    filter.setViews({ view(u"Documents"_s, Filter::View::DocumentsContent) });
    // Waiting also runs the turns in which a view for the old frame would have been made, so the
    // null check that follows means something.
    QTRY_VERIFY(!gone);
    QCOMPARE(area.controller.quickstartView(), nullptr);
    QCOMPARE(area.stack->currentWidget(), area.documentsPage);
}

void TestCentralWebViews::failedPageShowsItsOfflineAlternative_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("opensInternally");
    // A bare path is completed with the account's server, so this one also ends at port 1.
    QTest::newRow("service page, server unreachable")
        << QUrl(u"/clientcontent/overview/?group=1"_s) << false;
    QTest::newRow("page opening links itself, unreachable")
        << QUrl(u"http://127.0.0.1:1/overview"_s) << true;
    // The file exists and can be read, so it is its place, not its absence, that brings up the
    // alternative.
    QTest::newRow("file outside the data folders")
        << QUrl::fromLocalFile(m_outside.filePath(u"page.html"_s)) << false;
}

void TestCentralWebViews::failedPageShowsItsOfflineAlternative()
{
    QFETCH(QUrl, url);
    QFETCH(bool, opensInternally);

    Area area;
    JSDataStore script(nullptr);
    script.setOpenLinksInternallyByDefault(opensInternally);
    Filter::View offline = view(u"Offline"_s, Filter::View::DocumentsContent);
    offline.detailViews = Filter::View::defaultDetailViews();
    Filter::View page = view(u"Overview"_s, Filter::View::WebPageContent, url);
    page.scriptObject = &script;
    page.fallbackView = &offline;
    ViewsFilter filter;
    filter.setViews({ page, view(u"Documents"_s, Filter::View::DocumentsContent) });

    area.controller.setFilter(&filter);
    // Unlike the quick start, a web page tab has its view as soon as setFilter() returns.
    QCOMPARE(area.controller.webContents().size(), 1);
    WebView *webView = engineView(area.controller.webContents().at(0).webView);
    QVERIFY(webView);
    QCOMPARE(area.stack->currentWidget(), area.controller.webContents().at(0).frame);
    QCOMPARE(webView->quilleryScriptObject(), &script);
    QCOMPARE(webView->dropHandler(), static_cast<ViewDropHandler *>(&area.dropHandler));
    // A page's request for the internal browser reaches the window through the controller.
    QSignalSpy browser(&area.controller, &ViewsControllerBase::openLinkInInternalBrowser);
    // Called as a page's script would call it. The signal comes through within the call, so the
    // spy is read without waiting.
    script.openUrl(u"https://example.org/guide"_s, { { u"target"_s, u"_internalBrowser"_s } });
    QCOMPARE(browser.size(), 1);
    QCOMPARE(browser.first().first().toUrl(), QUrl(u"https://example.org/guide"_s));

    // The alternative is a documents view, so the stack leaves the web frame for the documents
    // page once the load has failed.
    QTRY_COMPARE_WITH_TIMEOUT(area.stack->currentWidget(), area.documentsPage, 25000);
    // The alternative takes the failed view's place in the list: index 0 now holds "Offline"
    // instead of "Overview".
    QCOMPARE(area.controller.views().at(0).title, u"Offline"_s);
    QCOMPARE(area.controller.views().at(0).type, int(Filter::View::DocumentsContent));
    area.window.grab().save(
        QCoreApplication::applicationDirPath() + u"/tst_CentralWebViews-offline.png"_s);
}

void TestCentralWebViews::offlineAlternativeMayBeAPageOfTheDataFolder()
{
    // A page of the installation's data folders; the user's data folder holds none.
    const QUrl offlinePage = WebContentHandler::chromeUrl(u"offline.html"_s);
    // An invalid address could equal the empty one of a view that has loaded nothing, and the
    // comparison below would prove little.
    QVERIFY(offlinePage.isValid());

    Area area;
    const Filter::View offline = view(u"Offline"_s, Filter::View::WebPageContent, offlinePage);
    Filter::View page
        = view(u"Overview"_s, Filter::View::WebPageContent, QUrl(u"/clientcontent/overview/"_s));
    page.fallbackView = &offline;
    ViewsFilter filter;
    filter.setViews({ page });
    area.controller.setFilter(&filter);

    // Taken before the failure and watched after it: the alternative is a web page too, and loads
    // in this same view and frame.
    WebView *webView = engineView(area.controller.webContents().at(0).webView);
    QVERIFY(webView);
    QTRY_COMPARE_WITH_TIMEOUT(webView->url(), offlinePage, 25000);
    QCOMPARE(area.controller.views().at(0).title, u"Offline"_s);
    QCOMPARE(area.stack->currentWidget(), area.controller.webContents().at(0).frame);
}

void TestCentralWebViews::changedViewsDuringALoadAreNoFailure()
{
    // Takes connections but never answers, so the load neither finishes nor fails by itself.
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    QSignalSpy connected(&silent, &QTcpServer::newConnection);
    const QUrl slow(u"http://127.0.0.1:%1/slow"_s.arg(silent.serverPort()));
    // The script and the alternative are declared before the area and so outlive it; the view
    // holds only their addresses.
    JSDataStore script(nullptr);
    script.setOpenLinksInternallyByDefault(true);
    const Filter::View offline = view(u"Offline"_s, Filter::View::DocumentsContent);
    Filter::View page = view(u"Overview"_s, Filter::View::WebPageContent, slow);
    page.scriptObject = &script;
    page.fallbackView = &offline;

    Area area;
    ViewsFilter filter;
    filter.setViews({ page });
    area.controller.setFilter(&filter);
    // Only once the engine has connected is a load surely running for the new views to interrupt.
    QVERIFY(connected.wait(15000));

    // The new views stop the running load and load again; the stop is no failed page.
    Filter::View renamed = page;
    renamed.title = u"Overview again"_s;
    filter.setViews({ renamed });
    // Something that must not happen cannot be waited for, so a second is given to it. Were the
    // stop taken for a failure, the title would be "Offline" and the documents page on top.
    QTest::qWait(1000);
    QCOMPARE(area.controller.views().at(0).title, u"Overview again"_s);
    QCOMPARE(area.stack->currentWidget(), area.controller.webContents().at(0).frame);
}

void TestCentralWebViews::webViewsAreMadeLazilyAndReused()
{
    Area area;
    ViewsFilter filter;
    const QUrl blank(u"http://127.0.0.1:1/a"_s);
    filter.setViews({ view(u"Documents"_s, Filter::View::DocumentsContent),
        view(u"Web"_s, Filter::View::WebPageContent, blank) });
    area.controller.setFilter(&filter);
    // The documents tab is current, and the web tab has no view until it is first shown.
    QCOMPARE(area.controller.webContents().size(), 0);

    area.bar->setCurrentIndex(1);
    QCOMPARE(area.controller.webContents().size(), 1);
    // Null if the view is deleted, so a new view at the same address could not pass for the old
    // one.
    QPointer<WebPageView> first = area.controller.webContents().at(0).webView;
    area.bar->setCurrentIndex(0);
    area.bar->setCurrentIndex(1);
    QCOMPARE(area.controller.webContents().size(), 1);
    QCOMPARE(area.controller.webContents().at(0).webView, first.data());

    // Views without web pages drop the surplus web views.
    filter.setViews({ view(u"Only documents"_s, Filter::View::DocumentsContent) });
    QCOMPARE(area.controller.webContents().size(), 0);
}

void TestCentralWebViews::closingTheQuickstartBuildsItAgainNextTime()
{
    Area area;
    ViewsFilter filter;
    filter.setViews({ view(u"Quick start"_s, Filter::View::QuickstartContent,
                          QUrl(u"http://127.0.0.1:1/quickstart"_s)),
        view(u"Documents"_s, Filter::View::DocumentsContent) });
    area.controller.setFilter(&filter);
    QTRY_VERIFY(area.controller.quickstartView());
    QPointer<QuickstartPageView> quickstart = area.controller.quickstartView();
    QSignalSpy closed(&area.controller, &FilterViewsController::closeQuickstart);

    Q_EMIT quickstart->close();
    QCOMPARE(closed.size(), 1);
    // The controller lets go of the view within the signal; the view itself, still emitting, may
    // be deleted a turn later.
    QCOMPARE(area.controller.quickstartView(), nullptr);
    QTRY_VERIFY(!quickstart);

    area.bar->setCurrentIndex(1);
    area.bar->setCurrentIndex(0);
    QTRY_VERIFY(area.controller.quickstartView());
    // Building the view again does not announce another closing.
    QCOMPARE(closed.size(), 1);
}

void TestCentralWebViews::quickstartPathIsAPageOfTheAccountsServer()
{
    Area area;
    ViewsFilter filter;
    filter.setViews({ view(u"Quick start"_s, Filter::View::QuickstartContent,
        QUrl(u"/clientcontent/quickstart/?step=2"_s)) });
    area.controller.setFilter(&filter);
    QTRY_VERIFY(area.controller.quickstartView());
    auto *quickstart = engineView<WebViewQuickstart>(area.controller.quickstartView());
    QVERIFY(quickstart);
    QSignalSpy failed(quickstart, &WebView::pageLoadingFailed);
    // Nothing listens on the account's server: the page says it could not be loaded.
    QVERIFY(failed.wait(20000));
    QCOMPARE(quickstart->url().host(), u"127.0.0.1"_s);
    // The rule by itself: path and query are kept, host and port come from the account, and the
    // scheme is https.
    QCOMPARE(WebView::webServiceUrl(QUrl(u"/clientcontent/quickstart/?step=2"_s),
                 Account(u"ann@example.org"_s, u"0123456789abcdef0123456789abcdef01234567"_s,
                     u"127.0.0.1:1"_s)),
        QUrl(u"https://127.0.0.1:1/clientcontent/quickstart/?step=2"_s));
}

void TestCentralWebViews::quickstartOfflineShowsTheFirstSteps()
{
    Area area;
    ViewsFilter filter;
    filter.setViews({ view(u"Quick start"_s, Filter::View::QuickstartContent,
        QUrl(u"http://127.0.0.1:1/quickstart"_s)) });
    area.controller.setFilter(&filter);
    QTRY_VERIFY(area.controller.quickstartView());
    auto *quickstart = engineView<WebViewQuickstart>(area.controller.quickstartView());
    QVERIFY(quickstart);
    QSignalSpy failed(quickstart, &WebView::pageLoadingFailed);

    // The welcome page's offline alternative, with the steps that need no connection.
    QTRY_COMPARE_WITH_TIMEOUT(
        quickstart->url(), WebContentHandler::chromeUrl(u"quickstart-offline.html"_s), 25000);
    // One failure, that of the first address; the offline page loaded without adding another.
    QCOMPARE(failed.size(), 1);
    // Answers may come after the test: they write into a text they share.
    const auto text = std::make_shared<QString>();
    // The text arrives asynchronously, so each try asks again and judges by what earlier answers
    // have left. The lambda is called on the spot because the macro evaluates its expression anew
    // at every try.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            quickstart->page()->toPlainText([text](const QString &plain) { *text = plain; });
            return text->contains(u"Add files"_s);
        }(),
        10000);
    QVERIFY(!text->contains(u"could not be loaded"_s));
    // The page is drawn by the web engine's own surface: taken from the screen.
    QTest::qWait(500);
    QGuiApplication::primaryScreen()
        ->grabWindow(area.window.winId())
        .save(QCoreApplication::applicationDirPath()
            + u"/tst_CentralWebViews-quickstart-offline.png"_s);
}

// Calls initMain() before it creates the application, as Qt WebEngine needs custom URL schemes
// registered by then.
QTEST_MAIN(TestCentralWebViews)
#include "tst_CentralWebViews.moc"
