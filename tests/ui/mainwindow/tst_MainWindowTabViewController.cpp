/*
 * Exercises the tab controller of the main window with Qt Test. Most tests build a Tabs fixture: a
 * shown window with a real tab bar, page stack and splitter, but with a stub viewer and a stub
 * details pane whose calls can be observed. Tests open stub viewers through it, switch or close
 * tabs, then compare tab indices, the splitter that holds the pane and the emitted signals. Tab 0
 * is the library throughout, so the first tab opened in a fixture has index 1. Two tests open a
 * complete main window on a small library written to disk beforehand; cleanup closes that window
 * after each test.
 */
#include "MainWindowTestSupport.h"
#include "RecordTestSupport.h"

#include <data/records/Document.h>
#include <data/records/DocumentFile.h>
#include <data/records/Filter.h>
#include <data/records/Group.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/store/DataStore.h>
#include <data/store/LocalDataStore.h>

#include <shared/GlobalSettings.h>
#include <shared/Locations.h>
#include <shared/Settings.h>
#include <shared/widgets/SearchField_qt.h>

#include <ui/dialogs/DetailViewsPane.h>
#include <pdfViewer/widgets/PdfViewer.h>
#include <ui/dialogs/PdfViewerTab.h>
#include <ui/dialogs/PropertiesContextMapper.h>
#include <ui/dialogs/SplitterToggle.h>
#include <ui/library/MainTabBar.h>
#include <ui/mainwindow/MainWindow.h>
#include <ui/mainwindow/MainWindowForm.h>
#include <ui/mainwindow/MainWindowTabViewController.h>
#include <ui/mainwindow/WidgetFactory.h>

#include <common/SandboxedTestMain.h>

#include <QAccessible>
#include <QAction>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPointer>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTableView>
#include <QTcpServer>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// A viewer of one file that counts its saves and turns pages on request.
class TestViewer final : public PdfViewer
{
public:
    TestViewer(const Document::Pointer &document, const DocumentFile &file)
        : m_document(document)
        , m_file(file)
    {
    }
    Document::Pointer document() const override { return m_document; }
    QString hash() const override { return m_file.hash(); }
    DocumentFile documentFile() const override { return m_file; }
    // Fixed, so that status messages can be compared literally, as in "Page 3 of 12".
    int pageCount() const override { return 12; }
    // Counts through a shared counter rather than a plain member, because the tests read the
    // number after the window has closed and may have deleted the viewer.
    void save() override { ++*m_saves; }
    // Emits the signal without storing the page, so whatever later repeats the page number, such
    // as the status bar after a switch of tabs, must have remembered it outside the viewer.
    void turnTo(int page) { Q_EMIT currentPageChanged(page); }
    // Outlives the viewer.
    std::shared_ptr<int> saves() const { return m_saves; }

private:
    Document::Pointer m_document;
    DocumentFile m_file;
    std::shared_ptr<int> m_saves = std::make_shared<int>(0);
};

// A details pane that keeps the detail views it is given.
class TestPane final : public QWidget, public DetailViewsPane
{
public:
    explicit TestPane(QWidget *parent)
        : QWidget(parent)
    {
        // Gives the splitter a width it cannot squeeze the pane below, so hiding the pane means
        // moving it out of sight rather than making it narrow.
        setMinimumWidth(100);
    }
    QVector<Filter::DetailView> views() const override { return m_views; }
    // Counts each call, even one that passes the views already held, so an unneeded rebuild shows
    // up in the count. The selected index stays as it was; a caller that wants another one must
    // set it itself.
    void setViews(const QVector<Filter::DetailView> &views) override
    {
        m_views = views;
        ++rebuilds;
    }
    int currentTabIndex() const override { return m_current; }
    // Takes any index without checking it against the number of views, so a test can use index 1
    // with a single view. No signal tells of the change: the controller can learn of it only by
    // asking the pane.
    void setCurrentTabIndex(int index) override { m_current = index; }

    // Public so that a test can set it back to 0 after its own setup calls to setViews.
    int rebuilds = 0;

private:
    QVector<Filter::DetailView> m_views;
    int m_current = 0;
};

// The hash doubles as the file name: "a1" gives /papers/a1.pdf. TestViewer never opens the file,
// so nothing has to exist there.
DocumentFile fileWithHash(const QString &hash)
{
    return DocumentFile(hash, QUrl::fromLocalFile(u"/papers/"_s + hash + u".pdf"_s), QUrl());
}

// Creates a new record on each call. A test that needs two tabs of the same document must keep the
// pointer and pass it twice.
Document::Pointer documentWithFiles(const QString &title, const QStringList &hashes)
{
    Document::Pointer document = Document::create();
    document->setFieldValue(Document::TitleField, title);
    QList<DocumentFile> files;
    for (const QString &hash : hashes)
        files << fileWithHash(hash);
    document->setFiles(files);
    return document;
}

// Builds a list of one view whose title also ends its address. Equal titles therefore give equal
// lists and different titles different ones, which lets a test recognise a tab's views by title
// alone.
QVector<Filter::DetailView> webView(const QString &title)
{
    return { Filter::DetailView { 0, title, QUrl(u"https://example.org/"_s + title) } };
}

// The main window's central area as the controller sees it: a tab bar over a page stack whose
// first page holds the library's splitter with the details pane.
struct Tabs
{
    // Held by value as the ancestor of the widgets below, whose plain pointers own nothing: they
    // end with the window when the fixture goes out of scope.
    QWidget window;
    MainTabBar *tabBar = nullptr;
    QStackedWidget *stack = nullptr;
    SplitterToggle *librarySplitter = nullptr;
    TestPane *pane = nullptr;
    SearchField_qt *searchField = nullptr;
    MainWindowTabViewController *controller = nullptr;

    // Puts the library page into the stack before the controller is created, so that it is page 0.
    // The pane starts as the second widget of the library's splitter, after the central one. The
    // fixture adds no tab to the bar itself.
    Tabs()
    {
        auto *layout = new QVBoxLayout(&window);
        searchField = new SearchField_qt(&window);
        layout->addWidget(searchField);
        tabBar = new MainTabBar(&window);
        layout->addWidget(tabBar);
        stack = new QStackedWidget(&window);
        layout->addWidget(stack);
        auto *library = new QWidget(stack);
        auto *libraryLayout = new QHBoxLayout(library);
        librarySplitter = new SplitterToggle(Qt::Horizontal, library);
        libraryLayout->addWidget(librarySplitter);
        auto *central = new QWidget(librarySplitter);
        librarySplitter->addWidget(central);
        pane = new TestPane(librarySplitter);
        librarySplitter->addWidget(pane);
        librarySplitter->setPanes(central, pane);
        stack->addWidget(library);
        controller = new MainWindowTabViewController(
            tabBar, stack, pane, librarySplitter, searchField, &window);
        // Without a shown window isVisible() would be false for the pane wherever it is, and the
        // mouse click and the splitter checks need real geometry.
        window.resize(900, 600);
        window.show();
    }

    // Adds a tab and returns its index, but does not make it current: with the library current
    // before the call, it still is afterwards. Tests that need the tab on screen call selectTab
    // with the result.
    int open(const Document::Pointer &document, const QString &hash)
    {
        auto *viewer = new TestViewer(document, fileWithHash(hash)); // the controller owns it
        return controller->addViewerTab(
            controller->shortTabTitle(document->fieldValue<QString>(Document::TitleField)), viewer);
    }

    // Gives null for index 0, since the library page is a plain widget and the cast checks the
    // type.
    PdfViewerTab *page(int index) const
    {
        return qobject_cast<PdfViewerTab *>(stack->widget(index));
    }

    // Where the pane is now, if anywhere but in a library splitter.
    bool paneIsIn(const QSplitter *splitter) const { return splitter->indexOf(pane) >= 0; }
};

// Objects released with deleteLater() stay alive until an event loop handles their deletion. A
// test function running straight through returns to no loop, so this delivers those events at
// once; otherwise checks that a closed page is gone would fail.
void flushDeletions()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// One row of the closing test. The numbers are tab indices with the library at 0.
struct ClosingCase
{
    int viewerTabs;
    // A web tab after the viewer tabs is made current after this one.
    bool webTabLast;
    // Selected before the tab is closed. With a web tab it is the viewer tab the user leaves for
    // the web page.
    int current;
    // Counted before the removal.
    int closed;
    // Counted after the removal. With tabs 1 to 3, current 3 and closed 1, the current page moves
    // down to index 2.
    int expectedCurrent;
    // Else the expected current tab's page.
    bool paneInLibrary;
};

// The first three values aim at the library tab itself. The last one rightly removes the viewer
// tab and must spare the library and the web tab.
enum class CloseAttempt { CloseCommand, CloseRequest, MiddleClick, CloseAll };

} // namespace

// Lets the data tables carry these types in a QVariant for addColumn and QFETCH. The macro
// specialises a template of Qt, so it has to stand outside the unnamed namespace that holds the
// types.
Q_DECLARE_METATYPE(ClosingCase)
Q_DECLARE_METATYPE(CloseAttempt)

class TestMainWindowTabViewController : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void libraryTabCannotBeClosed_data();
    void libraryTabCannotBeClosed();
    void anOpenFileIsFoundInsteadOfOpenedAgain_data();
    void anOpenFileIsFoundInsteadOfOpenedAgain();
    void aFileOfTheDocumentIsRequestedByHash();
    void titlesAreShortenedToOneLine_data();
    void titlesAreShortenedToOneLine();
    void titlesShowAsWritten();
    void detailsPaneFollowsTheCurrentTab();
    void closingATabNeverTakesTheDetailsPaneDown_data();
    void closingATabNeverTakesTheDetailsPaneDown();
    void closingAllTabsOfADocumentLeavesOthers();
    void detailViewsAreRememberedPerTab();
    void detailViewsAreRebuiltOnlyWhenTheyDiffer();
    void firstVisitShowsTheDetailViewsOfTheDocumentsGroup();
    void closingAnEarlierTabKeepsLaterTabsDetailViews();
    void aCollapsedPaneStaysCollapsedInViewerTabs();
    void pageMessagesCarryTheirTabsIndex();
    void findTextOfTheCurrentViewerReachesTheSearchField();
    void windowShowsTheStatusMessageOfTheCurrentTab();
    void closingTheWindowClosesTheCurrentViewerTab();
    void theKeyboardGoesToTheTabShownAfterAClose_data();
    void theKeyboardGoesToTheTabShownAfterAClose();

private:
    MainWindow *openWindow();

    // Set only by openWindow(), so it is null in tests that use the fixture. It turns null by
    // itself when the window is deleted, which the window closing test waits for.
    QPointer<MainWindow> m_window;
};

// Runs once before the tests. If the port cannot be reserved, the check fails here and Qt Test
// runs none of the tests.
void TestMainWindowTabViewController::initTestCase()
{
    registerRecordTypes();
    QStandardPaths::setTestModeEnabled(false);
    QVERIFY(MainWindowTestSupport::reserveHttpServerPort());
}

// Runs after each test and each data row, also when a failed comparison has returned from the test
// early. That is why the window is closed here and not at the end of the tests that open it.
void TestMainWindowTabViewController::cleanup()
{
    MainWindowTestSupport::closeWindow(m_window);
}

void TestMainWindowTabViewController::libraryTabCannotBeClosed_data()
{
    QTest::addColumn<CloseAttempt>("attempt");
    QTest::newRow("close command on the library tab") << CloseAttempt::CloseCommand;
    QTest::newRow("close request for tab 0") << CloseAttempt::CloseRequest;
    QTest::newRow("middle click on tab 0") << CloseAttempt::MiddleClick;
    QTest::newRow("close all viewer tabs") << CloseAttempt::CloseAll;
}

// Starts with the library at 0, a viewer at 1 and a web tab at 2, with the library still current.
// The close command without an index therefore applies to the library tab.
void TestMainWindowTabViewController::libraryTabCannotBeClosed()
{
    QFETCH(CloseAttempt, attempt);
    Tabs tabs;
    tabs.open(documentWithFiles(u"A"_s, { u"a1"_s }), u"a1"_s);
    auto *web = new QWidget(&tabs.window); // the controller owns it from here
    tabs.controller->addWebTab(u"Web"_s, web);
    QSignalSpy removing(tabs.controller, &MainWindowTabViewController::aboutToRemoveTab);

    switch (attempt) {
    case CloseAttempt::CloseCommand:
        tabs.controller->closeViewerTab();
        break;
    case CloseAttempt::CloseRequest:
        Q_EMIT tabs.tabBar->tabCloseRequested(0);
        break;
    case CloseAttempt::MiddleClick:
        QTest::mouseClick(tabs.tabBar, Qt::MiddleButton, {}, tabs.tabBar->tabRect(0).center());
        break;
    case CloseAttempt::CloseAll:
        tabs.controller->closeAllViewerTabs();
        break;
    }

    // Closing all viewer tabs takes three tabs to two, library and web, with one removal
    // announced. The other attempts must leave all three and announce nothing.
    const bool viewerClosed = attempt == CloseAttempt::CloseAll;
    QCOMPARE(tabs.controller->tabCount(), viewerClosed ? 2 : 3);
    QCOMPARE(tabs.tabBar->tabText(0), u"My Library"_s);
    QCOMPARE(tabs.stack->widget(0)->isAncestorOf(tabs.librarySplitter), true);
    QCOMPARE(removing.count(), viewerClosed ? 1 : 0);
    QVERIFY(!tabs.tabBar->showCloseButtonOnTab(0));
    QCOMPARE(tabs.controller->pdfTabCount(), viewerClosed ? 0 : 1);
}

void TestMainWindowTabViewController::anOpenFileIsFoundInsteadOfOpenedAgain_data()
{
    QTest::addColumn<bool>("sameRecord");
    QTest::addColumn<QString>("hash");
    // Tells whether a tab is to be found: only a negative value is treated differently. The test
    // opens another document's tab first, so a match is expected at index 2, not at the 1 written
    // in the rows.
    QTest::addColumn<int>("tab");
    QTest::newRow("the same file") << true << u"a1"_s << 1;
    QTest::newRow("the other file of the document") << true << u"a2"_s << -1;
    QTest::newRow("no file named: the lowest tab of the document") << true << QString() << 1;
    QTest::newRow("a copy of the document with its uuid") << false << u"a1"_s << 1;
}

void TestMainWindowTabViewController::anOpenFileIsFoundInsteadOfOpenedAgain()
{
    QFETCH(bool, sameRecord);
    QFETCH(QString, hash);
    QFETCH(int, tab);
    Tabs tabs;
    const Document::Pointer document = documentWithFiles(u"A"_s, { u"a1"_s, u"a2"_s });
    // Has a file with the same hash as the document asked for, but sits in tab 1. A search by hash
    // alone would stop here instead of at tab 2.
    tabs.open(documentWithFiles(u"Other"_s, { u"a1"_s }), u"a1"_s);
    tabs.open(document, u"a1"_s);
    tabs.open(documentWithFiles(u"B"_s, { u"b1"_s }), u"b1"_s);
    // The second form is a separate record with the same uuid, so a search that compares pointers
    // would miss the open tab.
    const Document::Pointer asked = sameRecord ? document : Document::create(document->uuid());

    QCOMPARE(tabs.controller->viewerTabForDocument(asked, hash), tab < 0 ? -1 : 2);
    // When nothing matches, the selection must stay on the library at 0. The count of four, the
    // library and three viewers, shows that the search opened no tab of its own.
    tabs.controller->selectViewerTab(asked, hash);
    QCOMPARE(tabs.tabBar->currentIndex(), tab < 0 ? 0 : 2);
    QCOMPARE(tabs.controller->tabCount(), 4);
}

void TestMainWindowTabViewController::aFileOfTheDocumentIsRequestedByHash()
{
    Tabs tabs;
    const Document::Pointer document = documentWithFiles(u"A"_s, { u"a1"_s, u"a2"_s });
    QSignalSpy requested(tabs.controller, &MainWindowTabViewController::requestForOpeningTabSignal);

    tabs.controller->createTabForDocument(document, u"a2"_s);
    // The document has no file with this hash, so the call must emit nothing: two calls, one
    // signal.
    tabs.controller->createTabForDocument(document, u"elsewhere"_s);

    QCOMPARE(requested.count(), 1);
    QCOMPARE(requested.first().at(0).value<DocumentFile>().hash(), u"a2"_s);
    QCOMPARE(requested.first().at(1).value<Document::Pointer>(), document);
}

void TestMainWindowTabViewController::titlesAreShortenedToOneLine_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expected"); // empty: elided
    QTest::newRow("short title unchanged") << u"On Growth"_s << u"On Growth"_s;
    QTest::newRow("white space simplified")
        << u"  On\n Growth \t and\r\nForm "_s << u"On Growth and Form"_s;
    QTest::newRow("empty title") << QString() << QString();
    // The phrase has 31 characters; 15 repeats make 465, cut to 200. The line breaks in it must
    // become spaces before the text is shortened.
    QTest::newRow("long title with line breaks")
        << (u"A very long title\nthat goes on "_s.repeated(15)).left(200) << QString();
}

// Measures the result in the tab bar's own font: it may be at most as wide as 15 letters "m",
// however many characters that allows.
void TestMainWindowTabViewController::titlesAreShortenedToOneLine()
{
    QFETCH(QString, title);
    QFETCH(QString, expected);
    Tabs tabs;
    const QString shortened = tabs.controller->shortTabTitle(title);
    const QFontMetrics metrics(tabs.tabBar->font());
    QVERIFY(!shortened.contains(u'\n'));
    QVERIFY(metrics.horizontalAdvance(shortened) <= 15 * metrics.horizontalAdvance(u'm'));
    // An empty expected text stands for "elided", except when the title is empty too; then the
    // result must really be empty.
    if (!expected.isEmpty() || title.isEmpty()) {
        QCOMPARE(shortened, expected);
    } else {
        // U+2026 is the single ellipsis character. With it chopped off, the rest must be the start
        // of the simplified title, so text may be dropped only at the end.
        QVERIFY2(shortened.endsWith(QChar(0x2026)), qPrintable(shortened));
        QVERIFY(title.simplified().startsWith(shortened.chopped(1)));
    }
}

// A tab reads "&" as the mark of its shortcut letter; a document's title shows as written.
void TestMainWindowTabViewController::titlesShowAsWritten()
{
    Tabs tabs;
    const int index = tabs.open(documentWithFiles(u"Smith & Jones"_s, { u"a1"_s }), u"a1"_s);
    // Reads the name that the tab button reports to assistive technology, where the shortcut marks
    // are resolved, because the bar's raw text may contain extra "&" characters. If no accessible
    // object exists, the text is empty and the comparison fails instead of crashing.
    const auto shown = [&tabs](int tab) {
        QAccessibleInterface *bar = QAccessible::queryAccessibleInterface(tabs.tabBar);
        QAccessibleInterface *button = bar ? bar->child(tab) : nullptr;
        return button ? button->text(QAccessible::Name) : QString();
    };
    QCOMPARE(shown(index), u"Smith & Jones"_s);
    // In a tab label "&&" stands for one "&", so passing this title on unchanged would show "R&D".
    // Each "&" has to be doubled.
    tabs.controller->updateTabTitle(index, u"R&&D"_s);
    QCOMPARE(shown(index), u"R&&D"_s);
}

// There is only one pane. A switch of tabs moves it from splitter to splitter, so finding it in
// one means it has left the others.
void TestMainWindowTabViewController::detailsPaneFollowsTheCurrentTab()
{
    Tabs tabs;
    const int first = tabs.open(documentWithFiles(u"A"_s, { u"a1"_s }), u"a1"_s);
    const int second = tabs.open(documentWithFiles(u"B"_s, { u"b1"_s }), u"b1"_s);
    QVERIFY(tabs.paneIsIn(tabs.librarySplitter));
    QCOMPARE(tabs.controller->currentSplitter(), tabs.librarySplitter);

    tabs.controller->selectTab(first);
    QVERIFY(tabs.paneIsIn(tabs.page(first)));
    QCOMPARE(tabs.controller->currentSplitter(), tabs.page(first));
    QCOMPARE(tabs.controller->currentViewerTab(), tabs.page(first)->viewerWidget());
    QCOMPARE(tabs.stack->currentIndex(), first);
    QVERIFY(tabs.pane->isVisible());

    tabs.controller->selectTab(second);
    QVERIFY(tabs.paneIsIn(tabs.page(second)));
    QVERIFY(!tabs.paneIsIn(tabs.page(first)));

    // A web page has no place for the pane; it waits in the library.
    auto *web = new QWidget(&tabs.window); // the controller owns it from here
    const int webTab = tabs.controller->addWebTab(u"Web"_s, web);
    tabs.controller->selectTab(webTab);
    QVERIFY(tabs.paneIsIn(tabs.librarySplitter));
    // A web tab has neither a splitter nor a viewer, so callers of these two getters must expect
    // null.
    QCOMPARE(tabs.controller->currentSplitter(), nullptr);
    QCOMPARE(tabs.controller->currentViewerTab(), nullptr);

    tabs.controller->selectLibraryTab();
    QVERIFY(tabs.paneIsIn(tabs.librarySplitter));
    QCOMPARE(tabs.stack->currentIndex(), 0);
    QVERIFY(tabs.pane->isVisible());
}

// In the rows with three viewers, closing the current tab 2 brings old tab 3 to index 2; closing
// the current tab 3 falls back to 2; closing 2 with 1 current changes nothing. In the web row the
// web tab moves from 3 to 2 and the pane stays in the library.
void TestMainWindowTabViewController::closingATabNeverTakesTheDetailsPaneDown_data()
{
    QTest::addColumn<ClosingCase>("closing");
    QTest::newRow("the only viewer tab, current") << ClosingCase { 1, false, 1, 1, 0, true };
    QTest::newRow("current with a right neighbour") << ClosingCase { 3, false, 2, 2, 2, false };
    QTest::newRow("current and last") << ClosingCase { 3, false, 3, 3, 2, false };
    QTest::newRow("before the current tab") << ClosingCase { 3, false, 3, 1, 2, false };
    QTest::newRow("after the current tab") << ClosingCase { 3, false, 1, 2, 1, false };
    QTest::newRow("viewer tab while the library is current")
        << ClosingCase { 2, false, 0, 1, 0, true };
    QTest::newRow("viewer tab left for a web tab") << ClosingCase { 2, true, 2, 2, 2, true };
}

// When a viewer tab is current, the pane is a child of its page, and Qt deletes children with
// their parent. The pane must therefore be moved out before the page is deleted, whichever tab is
// shown next.
void TestMainWindowTabViewController::closingATabNeverTakesTheDetailsPaneDown()
{
    QFETCH(ClosingCase, closing);
    Tabs tabs;
    QList<std::shared_ptr<int>> saves;
    for (int i = 0; i < closing.viewerTabs; ++i)
        tabs.open(documentWithFiles(u"D%1"_s.arg(i), { u"h%1"_s.arg(i) }), u"h%1"_s.arg(i));
    tabs.controller->selectTab(closing.current);
    if (closing.webTabLast) {
        auto *web = new QWidget(&tabs.window); // the controller owns it from here
        tabs.controller->selectTab(tabs.controller->addWebTab(u"Web"_s, web));
    }
    // Guarded pointers, taken before the close, turn null when their object is deleted. That shows
    // the page and the viewer are gone while the pane lives on.
    const QPointer<PdfViewerTab> closed = tabs.page(closing.closed);
    const QPointer<PdfViewer> viewer = closed->viewerWidget();
    const QPointer<TestPane> pane = tabs.pane;
    // The spies start after the selections above, so they record only what the close itself emits.
    QSignalSpy removing(tabs.controller, &MainWindowTabViewController::aboutToRemoveTab);
    QSignalSpy changed(tabs.controller, &MainWindowTabViewController::currentTabChanged);

    tabs.controller->closeViewerTab(closing.closed);
    flushDeletions();

    QCOMPARE(removing.count(), 1);
    // The signal carries the index the tab had before its removal.
    QCOMPARE(removing.first().at(0).toInt(), closing.closed);
    QVERIFY(closed.isNull());
    QVERIFY(viewer.isNull());
    QVERIFY(!pane.isNull());
    // The library adds one tab and the close takes one away, so the count equals the viewers plus
    // the web tab: three viewers make four tabs, three after the close.
    const int tabCount = closing.viewerTabs + (closing.webTabLast ? 1 : 0);
    QCOMPARE(tabs.controller->tabCount(), tabCount);
    QCOMPARE(tabs.stack->count(), tabCount);
    QCOMPARE(tabs.tabBar->currentIndex(), closing.expectedCurrent);
    QCOMPARE(tabs.stack->currentIndex(), closing.expectedCurrent);
    // A signal is not demanded here, but if any came, the last must name the tab that is finally
    // shown.
    if (!changed.isEmpty())
        QCOMPARE(changed.last().at(0).toInt(), closing.expectedCurrent);
    const QSplitter *holder = closing.paneInLibrary ? static_cast<QSplitter *>(tabs.librarySplitter)
                                                    : tabs.page(closing.expectedCurrent);
    QVERIFY(tabs.paneIsIn(holder));
    // The pane is still a working widget of the window.
    tabs.pane->resize(150, 200);
    tabs.controller->selectLibraryTab();
    QVERIFY(tabs.pane->isVisible());
    QVERIFY(tabs.paneIsIn(tabs.librarySplitter));
}

// The document's tabs lie on both sides of the current one, at 1 and 3. Removing both must keep
// the other document current while its index drops from 2 to 1.
void TestMainWindowTabViewController::closingAllTabsOfADocumentLeavesOthers()
{
    Tabs tabs;
    const Document::Pointer document = documentWithFiles(u"A"_s, { u"a1"_s, u"a2"_s });
    tabs.open(document, u"a1"_s);
    const int other = tabs.open(documentWithFiles(u"B"_s, { u"b1"_s }), u"b1"_s);
    tabs.open(document, u"a2"_s);
    tabs.controller->selectTab(other);

    tabs.controller->closeAllViewerTabsForDocument(document);
    flushDeletions();

    QCOMPARE(tabs.controller->tabCount(), 2);
    QCOMPARE(tabs.controller->viewerTab(1)->document()->fieldValue<QString>(Document::TitleField),
        u"B"_s);
    QCOMPARE(tabs.tabBar->currentIndex(), 1);
    QVERIFY(tabs.paneIsIn(tabs.page(1)));
}

// Gives the library index 2 and the viewer tab index 1, so a memory shared between tabs would show
// the wrong one on the way back.
void TestMainWindowTabViewController::detailViewsAreRememberedPerTab()
{
    Tabs tabs;
    const auto libraryViews = Filter::View::defaultDetailViews() + webView(u"Related"_s);
    tabs.pane->setViews(libraryViews);
    tabs.pane->setCurrentTabIndex(2);
    const int viewerTab = tabs.open(documentWithFiles(u"A"_s, { u"a1"_s }), u"a1"_s);

    tabs.controller->selectTab(viewerTab);
    // First visit, no group: the usual detail views, the first selected.
    QCOMPARE(tabs.pane->views(), Filter::View::defaultDetailViews());
    QCOMPARE(tabs.pane->currentTabIndex(), 0);
    tabs.pane->setCurrentTabIndex(1);

    tabs.controller->selectLibraryTab();
    QCOMPARE(tabs.pane->views(), libraryViews);
    QCOMPARE(tabs.pane->currentTabIndex(), 2);

    tabs.controller->selectTab(viewerTab);
    QCOMPARE(tabs.pane->views(), Filter::View::defaultDetailViews());
    QCOMPARE(tabs.pane->currentTabIndex(), 1);
}

// Rebuilding the pane's tabs is most of a tab switch's own work: the views the pane shows
// already are only selected again, and a web page, which hides the pane, leaves them alone.
void TestMainWindowTabViewController::detailViewsAreRebuiltOnlyWhenTheyDiffer()
{
    Tabs tabs;
    tabs.pane->setViews(Filter::View::defaultDetailViews());
    tabs.pane->setCurrentTabIndex(1);
    const int viewerTab = tabs.open(documentWithFiles(u"A"_s, { u"a1"_s }), u"a1"_s);
    auto *web = new QWidget(&tabs.window); // the controller owns it from here
    const int webTab = tabs.controller->addWebTab(u"Web"_s, web);
    // The setup called setViews itself, so the count starts again here.
    tabs.pane->rebuilds = 0;

    tabs.controller->selectTab(viewerTab);
    QCOMPARE(tabs.pane->currentTabIndex(), 0);
    tabs.controller->selectTab(webTab);
    QCOMPARE(tabs.pane->views(), Filter::View::defaultDetailViews());
    tabs.controller->selectLibraryTab();
    QCOMPARE(tabs.pane->currentTabIndex(), 1);
    // Library, viewer, web page and back: the pane held the same views all along, so only the
    // selected index changed, 1 to 0 and back to 1.
    QCOMPARE(tabs.pane->rebuilds, 0);

    const auto libraryViews = Filter::View::defaultDetailViews() + webView(u"Related"_s);
    // Changes the pane behind the controller's back while the library is current. The stub sends
    // no signal, so the controller has to read the views from the pane when the tab is left.
    tabs.pane->setViews(libraryViews);
    tabs.pane->rebuilds = 0;
    tabs.controller->selectTab(webTab);
    QCOMPARE(tabs.pane->views(), libraryViews);
    tabs.controller->selectLibraryTab();
    QCOMPARE(tabs.pane->rebuilds, 0);
    tabs.controller->selectTab(viewerTab);
    QCOMPARE(tabs.pane->views(), Filter::View::defaultDetailViews());
    tabs.controller->selectTab(webTab);
    tabs.controller->selectLibraryTab();
    QCOMPARE(tabs.pane->views(), libraryViews);
    // One rebuild came from entering the viewer tab, the other from returning to the library. The
    // web page in between kept the viewer's views and added none.
    QCOMPARE(tabs.pane->rebuilds, 2);
}

void TestMainWindowTabViewController::firstVisitShowsTheDetailViewsOfTheDocumentsGroup()
{
    Tabs tabs;
    LibraryGroup group(nullptr, nullptr);
    Filter::View documents;
    documents.title = u"Documents"_s;
    documents.detailViews = webView(u"Group page"_s);
    Filter::View page;
    page.type = Filter::View::WebPageContent;
    page.detailViews = webView(u"Not this"_s);
    // The web page view comes first on purpose: taking simply the first view of the group would
    // show "Not this".
    group.setViews({ page, documents });
    const Document::Pointer document = documentWithFiles(u"A"_s, { u"a1"_s });
    group.addDocuments({ document });
    // Checks the premise: without a group the tab would show the default views instead.
    QCOMPARE(document->group(), &group);
    tabs.pane->setCurrentTabIndex(1);
    const int viewerTab = tabs.open(document, u"a1"_s);

    tabs.controller->selectTab(viewerTab);

    QCOMPARE(tabs.pane->views(), webView(u"Group page"_s));
    // Without a group a first visit selects index 0; here the index 1 that the pane had in the
    // library stays.
    QCOMPARE(tabs.pane->currentTabIndex(), 1);
}

void TestMainWindowTabViewController::closingAnEarlierTabKeepsLaterTabsDetailViews()
{
    Tabs tabs;
    for (const QString &name : { u"A"_s, u"B"_s, u"C"_s })
        tabs.open(documentWithFiles(name, { name }), name);
    for (int tab = 1; tab <= 3; ++tab) {
        tabs.controller->selectTab(tab);
        // Set while the tab is current, so the views become that tab's own and are remembered when
        // the loop moves on.
        tabs.pane->setViews(webView(u"view of tab %1"_s.arg(tab)));
    }
    tabs.controller->selectTab(2);

    // Old tabs 2 and 3 become 1 and 2, and their remembered views have to move with them. If they
    // stayed under the old indices, tab 2 would show its predecessor's views below.
    tabs.controller->closeViewerTab(1);
    flushDeletions();

    QCOMPARE(tabs.tabBar->currentIndex(), 1);
    QCOMPARE(tabs.pane->views(), webView(u"view of tab 2"_s));
    tabs.controller->selectTab(2);
    QCOMPARE(tabs.pane->views(), webView(u"view of tab 3"_s));
    tabs.controller->selectTab(1);
    QCOMPARE(tabs.pane->views(), webView(u"view of tab 2"_s));
}

void TestMainWindowTabViewController::aCollapsedPaneStaysCollapsedInViewerTabs()
{
    Tabs tabs;
    const int viewerTab = tabs.open(documentWithFiles(u"A"_s, { u"a1"_s }), u"a1"_s);
    // The pane keeps its minimum width: the splitter moves it out of sight instead.
    tabs.librarySplitter->ensureCollapsablePaneIsNotVisible();
    QVERIFY(!tabs.librarySplitter->isCollapsablePaneVisible());

    tabs.controller->selectTab(viewerTab);
    // Retries while events are processed, since the splitter may take up its new layout only after
    // the switch has returned.
    QTRY_VERIFY(!tabs.page(viewerTab)->isCollapsablePaneVisible());

    tabs.controller->selectLibraryTab();
    tabs.librarySplitter->ensureCollapsablePaneIsVisible();
    QVERIFY(tabs.librarySplitter->isCollapsablePaneVisible());
    tabs.controller->selectTab(viewerTab);
    QTRY_VERIFY(tabs.page(viewerTab)->isCollapsablePaneVisible());
}

void TestMainWindowTabViewController::pageMessagesCarryTheirTabsIndex()
{
    Tabs tabs;
    tabs.open(documentWithFiles(u"A"_s, { u"a1"_s }), u"a1"_s);
    const int later = tabs.open(documentWithFiles(u"B"_s, { u"b1"_s }), u"b1"_s);
    // Valid because open() puts nothing but TestViewer objects into viewer tabs.
    auto *viewer = static_cast<TestViewer *>(tabs.controller->viewerTab(later));
    QSignalSpy messages(tabs.controller, &MainWindowTabViewController::tabStatusMessageChanged);

    viewer->turnTo(3);
    // Moves the viewer from tab 2 to tab 1. The next message must carry 1, so the index has to be
    // found when the page turns and not fixed when the tab is added.
    tabs.controller->closeViewerTab(1);
    viewer->turnTo(4);

    QCOMPARE(messages.count(), 2);
    QCOMPARE(messages.at(0), (QVariantList { 2, u"Page 3 of 12"_s }));
    QCOMPARE(messages.at(1), (QVariantList { 1, u"Page 4 of 12"_s }));
}

void TestMainWindowTabViewController::findTextOfTheCurrentViewerReachesTheSearchField()
{
    Tabs tabs;
    const int shown = tabs.open(documentWithFiles(u"A"_s, { u"a1"_s }), u"a1"_s);
    const int hidden = tabs.open(documentWithFiles(u"B"_s, { u"b1"_s }), u"b1"_s);
    tabs.controller->selectTab(shown);
    tabs.searchField->setText(u"growth"_s);

    // A viewer in a tab that is not shown must not overwrite what the user sees in the field.
    Q_EMIT tabs.controller->viewerTab(hidden)->searchStringChanged(u"other"_s);
    QCOMPARE(tabs.searchField->text(), u"growth"_s);
    // Differs from the field only by spaces at its ends, so the field keeps its text. The next
    // text differs in more than that and is taken over as it is, trailing space included.
    Q_EMIT tabs.controller->viewerTab(shown)->searchStringChanged(u" growth "_s);
    QCOMPARE(tabs.searchField->text(), u"growth"_s);
    Q_EMIT tabs.controller->viewerTab(shown)->searchStringChanged(u"form "_s);
    QCOMPARE(tabs.searchField->text(), u"form "_s);
}

// Writes a library of three documents to disk, then opens the window on it. Returns null if the
// store does not open within a minute, so callers check the pointer before they use it.
MainWindow *TestMainWindowTabViewController::openWindow()
{
    MainWindowTestSupport::emptyDataLocation();
    {
        // Lives in a block of its own so that the store is destroyed before the window opens the
        // same location. The commit comes before that, so that the window finds the documents.
        LocalDataStore store;
        QSignalSpy opened(&store, &LocalDataStore::opened);
        store.open(Locations::dataLocation(), u"online"_s);
        if (!opened.wait(60000))
            return nullptr;
        store.libraryGroup()->addDocuments(titledDocuments(3));
        store.commitAutoTransaction();
    }
    MainWindow *window = MainWindowTestSupport::openWindow();
    // Stored before returning, so that cleanup closes the window even if the caller's first check
    // fails.
    m_window = window;
    return window;
}

void TestMainWindowTabViewController::windowShowsTheStatusMessageOfTheCurrentTab()
{
    MainWindow *window = openWindow();
    QVERIFY(window && window->isLibraryLoaded());
    MainWindowTabViewController *tabs = window->tabViewController();
    PropertiesContextMapper *mapper = window->propertiesContextMapper();
    QTableView *table = window->form()->documentsView;
    QTRY_COMPARE(window->statusBar()->currentMessage(), u"3 documents in collection (3 unread)"_s);

    table->selectionModel()->select(table->model()->index(1, 0),
        QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // The selection may reach the mapper with a delay, hence the retry. The argument 0 asks for
    // the documents of the library tab.
    QTRY_COMPARE(mapper->documents(0).size(), 1);
    const Document::Pointer document = mapper->documents(0).first();
    QCOMPARE(mapper->currentDocument(), document);

    // What opening a file in the window does once a viewer exists.
    auto *viewer = new TestViewer(document, fileWithHash(u"f1"_s)); // the controller owns it
    const int index = tabs->addViewerTab(u"Viewer"_s, viewer);
    // The mapper has to know the tab's document before the tab is selected; the later check of the
    // current document relies on it.
    mapper->setDocument(index, document);
    tabs->selectTab(index);
    QCOMPARE(window->viewMode(), MainWindow::ViewerMode);
    QCOMPARE(mapper->currentTabIndex(), index);
    // The page the viewer opened at, before any is turned.
    QCOMPARE(window->statusBar()->currentMessage(), u"Page 1 of 12"_s);
    viewer->turnTo(2);
    QCOMPARE(window->statusBar()->currentMessage(), u"Page 2 of 12"_s);

    tabs->selectLibraryTab();
    QCOMPARE(window->viewMode(), MainWindow::LibraryMode);
    QCOMPARE(window->statusBar()->currentMessage(), u"1 of 3 documents selected"_s);
    tabs->selectTab(index);
    // The viewer sends nothing on this switch, so the message for page 2 must have been kept for
    // the tab.
    QCOMPARE(window->statusBar()->currentMessage(), u"Page 2 of 12"_s);
    QCOMPARE(mapper->currentDocument(), document);

    // A web page shows no document; the details pane waits in the library meanwhile.
    auto *web = new QWidget(window); // the window owns it
    // Unlike the controller's function of the same name, which the other tests follow with
    // selectTab, this one also makes the new tab current.
    const int webTab = window->addWebTab(u"Web"_s, web);
    QCOMPARE(tabs->tabCount(), webTab + 1);
    QCOMPARE(mapper->currentTabIndex(), webTab);
    QVERIFY(mapper->documents(-1).isEmpty());
    QCOMPARE(window->statusBar()->currentMessage(), QString());
    QVERIFY(window->form()->rightPaneSplitter->indexOf(window->form()->detailsNotesPane) >= 0);
    QCOMPARE(window->viewMode(), MainWindow::ViewerMode);
}

// The current viewer tab is closed; the others stay until the window goes, each saved once.
void TestMainWindowTabViewController::closingTheWindowClosesTheCurrentViewerTab()
{
    MainWindow *window = openWindow();
    QVERIFY(window && window->isLibraryLoaded());
    MainWindowTabViewController *tabs = window->tabViewController();
    const Document::Pointer document = documentWithFiles(u"A"_s, { u"a1"_s });
    auto *kept = new TestViewer(document, fileWithHash(u"a1"_s)); // the controller owns it
    auto *current = new TestViewer(document, fileWithHash(u"a2"_s)); // the controller owns it
    // Taken before the close, since the viewers may be deleted along with the window.
    const std::shared_ptr<int> keptSaves = kept->saves();
    const std::shared_ptr<int> currentSaves = current->saves();
    tabs->addViewerTab(u"Kept"_s, kept);
    const int index = tabs->addViewerTab(u"Current"_s, current);
    tabs->selectTab(index);
    // Sets up the harder case: the pane belongs to the page of the very tab that closing the
    // window removes.
    QVERIFY(window->form()->detailsNotesPane->parentWidget() == tabs->currentPdfViewerTab());
    QCOMPARE(window->propertiesContextMapper()->currentTabIndex(), index);

    window->close();
    // Compared as soon as close() returns, so the saves must happen during the call. A count of 2
    // would mean that a viewer was saved both when its tab closed and when the window did.
    QCOMPARE(*currentSaves, 1);
    QCOMPARE(*keptSaves, 1);
    // The window is deleted some time after close(), so the test waits up to ten seconds for the
    // guarded pointer to turn null.
    QTRY_VERIFY_WITH_TIMEOUT(m_window.isNull(), 10000);
}

void TestMainWindowTabViewController::theKeyboardGoesToTheTabShownAfterAClose_data()
{
    QTest::addColumn<int>("viewerTabs");
    QTest::addColumn<int>("closed");
    // The tab whose page is to have the keyboard afterwards; -1 the page that had it.
    QTest::addColumn<int>("expectedFocus");

    QTest::newRow("the one viewer: the library's list") << 1 << 1 << 0;
    QTest::newRow("the last of two viewers: the other viewer") << 2 << 2 << 1;
    QTest::newRow("the first of two viewers: the other viewer") << 2 << 1 << 1;
}

// The user reads a paper opened from the library's list and closes its tab from the keyboard:
// the keys go on to the list, or to the viewer shown next, as they do after a switch of tabs;
// the closed page took the keyboard with it.
void TestMainWindowTabViewController::theKeyboardGoesToTheTabShownAfterAClose()
{
    QFETCH(int, viewerTabs);
    QFETCH(int, closed);
    QFETCH(int, expectedFocus);

    Tabs tabs;
    // The central widget was added to the splitter before the pane, so it is widget 0.
    auto *central = tabs.librarySplitter->widget(0);
    auto *list = new QTableView(central);
    // A second list beside the one that had the keyboard. It tells a real return to the former
    // list from a focus that lands on just any widget of the library page.
    auto *sideList = new QTableView(central);
    auto *centralLayout = new QHBoxLayout(central);
    centralLayout->addWidget(sideList);
    centralLayout->addWidget(list);
    // Widgets added to a window that is already on screen do not show at once by themselves.
    sideList->show();
    list->show();
    list->setFocus();
    QList<QWidget *> viewers;
    for (int i = 0; i < viewerTabs; ++i) {
        const QString name = QString::number(i);
        const int tab = tabs.open(documentWithFiles(name, { name }), name);
        QWidget *viewer = tabs.controller->viewerTab(tab);
        viewer->setFocusPolicy(Qt::StrongFocus);
        viewers << viewer;
        tabs.controller->selectTab(tab);
        viewer->setFocus();
    }
    tabs.controller->selectTab(closed);
    // Selecting the tab must already have given the keyboard back to its viewer. The list counts
    // from 0 and viewer tabs from 1, hence the minus one. The window's own focusWidget() is asked
    // because it answers even when the window is not the active one on the desktop.
    QCOMPARE(tabs.window.focusWidget(), viewers.at(closed - 1));

    tabs.controller->closeViewerTab();
    // Deleting the closed page can move the focus as well, so the check waits until that is done.
    flushDeletions();

    // Viewer 0 was tab 1 and viewer 1 was tab 2. After closing tab 2 the keyboard belongs to
    // viewer 0; after closing tab 1, to viewer 1, which is now tab 1.
    QWidget *expected = expectedFocus == 0 ? list : viewers.at(closed == 1 ? 1 : 0);
    QCOMPARE(tabs.window.focusWidget(), expected);
}

// The moc output is included below because the class with Q_OBJECT is defined in a source file,
// not in a header; without it the meta-object code would be missing at link time.
QUILLERY_SANDBOXED_TEST_MAIN(TestMainWindowTabViewController)
#include "tst_MainWindowTabViewController.moc"
