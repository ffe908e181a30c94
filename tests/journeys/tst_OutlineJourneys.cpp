#include "JourneySupport.h"

#include "../pdfnet/PdfFixtures.h"

#include <pdfViewer/widgets/PdfWidgetImpl.h>
#include <ui/details/DetailsNotesPane.h>
#include <ui/dialogs/BookmarksWidget.h>
#include <ui/library/FieldsTreeView.h>
#include <ui/library/MainTabBar.h>
#include <ui/mainwindow/MainWindowTabViewController.h>

#include <common/SandboxedTestMain.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QInputDialog>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeView>

using namespace Qt::StringLiterals;
using namespace Journey;

namespace {

const QString paperTitle = u"Sediment Transport in River Deltas"_s;

// The row of the outline entry with that title, looked for down to the second level.
QModelIndex outlineEntry(const QTreeView *tree, const QString &title)
{
    const QAbstractItemModel *model = tree->model();
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex top = model->index(row, 0);
        if (top.data().toString() == title)
            return top;
        for (int child = 0; child < model->rowCount(top); ++child) {
            if (model->index(child, 0, top).data().toString() == title)
                return model->index(child, 0, top);
        }
    }
    return {};
}

// Clicks the details pane's Contents tab once the file's outline made it available.
bool showContentsTab(MainWindow *window)
{
    DetailsNotesPane *pane = window->form()->detailsNotesPane;
    QTabWidget *tabs = pane->tabWidget();
    const int index = tabs->indexOf(pane->bookmarksWidget());
    if (index < 0
        || !QTest::qWaitFor(
            [&] { return tabs->isTabEnabled(index) && tabs->tabBar()->isVisible(); }, 20000))
        return false;
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(index).center());
    return QTest::qWaitFor([&] { return pane->bookmarksWidget()->isVisible(); }, 5000);
}

// Showing the pane fetches the outline again: the entry counts once that fetch is done.
bool waitForEntry(BookmarksWidget *outline, const QString &title)
{
    return QTest::qWaitFor(
        [&] {
            return outline->bookmarkProvider()->fetchStatus() == BookmarksProvider::FetchSuccess
                && outlineEntry(outline->treeView(), title).isValid();
        },
        20000);
}

void clickEntry(QTreeView *tree, const QModelIndex &entry, bool twice = false)
{
    tree->scrollTo(entry);
    const QPoint where = tree->visualRect(entry).center();
    if (twice)
        QTest::mouseDClick(tree->viewport(), Qt::LeftButton, {}, where);
    else
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, where);
}

// Opens the table's first paper with a double-click: its viewer once it shows its four pages
// and has the keyboard, or null.
PdfWidgetImpl *openFirstPaper(MainWindow *window, DocumentsView *table)
{
    doubleClickRow(table, 0);
    if (!QTest::qWaitFor([window] { return window->currentPdfWidget() != nullptr; }))
        return nullptr;
    PdfWidgetImpl *viewer = window->currentPdfWidget();
    if (!QTest::qWaitFor([viewer] { return viewer->pageCount() == 4; }, 10000)
        || !QTest::qWaitFor([viewer] { return viewer->hasFocus(); }))
        return nullptr;
    return viewer;
}

void pressKeys(MainWindow *window, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyClick(window, key, modifiers);
}

} // namespace

class TestOutlineJourneys : public Journey::Test
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void outlineLeadsTheViewerAndKeysSwitchTabs();
    void returnOpensThePaperForThePageKeys();
    void fieldChoiceSurvivesRestart();
    void wordFoundOnALaterPageOpensThePaperThere();
    void paperReopenedWhereItWasLeftTellsThatPage();
    void ctrlGGoesToThePageTyped();
    void zoomingTellsThePageNowInTheMiddle();

private:
    // The program started on a library of its own in the home, the outlined paper imported.
    bool startWithThePaper(Program &program, const QString &library);

    QTemporaryDir m_home;
    QString m_paper;
};

bool TestOutlineJourneys::startWithThePaper(Program &program, const QString &library)
{
    useDataDirectory(m_home.filePath(library));
    return program.start() && importList(program, m_paper, 1);
}

void TestOutlineJourneys::initTestCase()
{
    QVERIFY(m_home.isValid());
    if (PdfFixtures::hasTool(u"pdftex"_s)) {
        const QString papers = m_home.filePath(u"papers"_s);
        QVERIFY(QDir().mkpath(papers));
        m_paper = PdfFixtures::makePdf(QFINDTESTDATA("data/outline/outlined-study.tex"), papers);
        QVERIFY(!m_paper.isEmpty());
    }
    QVERIFY(prepareProgram());
    // No enrichment service answers here: the outline is the one stored in the file.
    Settings::global()->setValue(
        Settings::Debug_EnrichmentsServiceEndpoint, u"https://127.0.0.1:9"_s, Settings::SessionOnly);
}

// The user adds a paper whose PDF has a table of contents, opens it in its tab, picks an entry
// of the outline pane and the viewer goes to that page; a double click on an entry in the
// library tab opens the paper there. Then the keys switch between the tabs.
void TestOutlineJourneys::outlineLeadsTheViewerAndKeysSwitchTabs()
{
    if (m_paper.isEmpty())
        QSKIP("pdftex is not installed");
    Program program;
    QVERIFY(startWithThePaper(program, u"library-outline"_s));
    MainWindow *window = program.window();
    DocumentsView *table = program.table();
    QTRY_COMPARE_WITH_TIMEOUT(shownTitles(table), QStringList { paperTitle }, 20000);

    // Opened from the list, the paper gets a tab with the details pane beside the viewer.
    doubleClickRow(table, 0);
    QTRY_COMPARE(window->tabViewController()->tabCount(), 2);
    QTRY_VERIFY(window->currentPdfWidget());
    PdfWidgetImpl *viewer = window->currentPdfWidget();
    QTRY_VERIFY_WITH_TIMEOUT(viewer->pageCount() == 4, 10000);
    QVERIFY(showContentsTab(window));
    BookmarksWidget *outline = window->form()->detailsNotesPane->bookmarksWidget();
    QTreeView *tree = outline->treeView();
    QVERIFY(waitForEntry(outline, u"Results"_s));
    QCOMPARE(outline->sourceBox()->currentText(), u"Embedded"_s);
    QVERIFY(outlineEntry(tree, u"Field sites"_s).isValid());
    QVERIFY(screenshot(window, u"journey-outline-pane.png"_s));

    // A click on an entry takes the viewer to its page.
    QSignalSpy pages(viewer, &PdfWidget::currentPageChanged);
    clickEntry(tree, outlineEntry(tree, u"Results"_s));
    QTRY_VERIFY(!pages.isEmpty() && pages.last().first().toInt() == 3);
    QTRY_VERIFY(window->statusBar()->currentMessage().contains(u"Page 3 of 4"_s));
    QVERIFY(screenshot(window, u"journey-outline-results.png"_s));
    clickEntry(tree, outlineEntry(tree, u"Discussion"_s));
    QTRY_VERIFY(!pages.isEmpty() && pages.last().first().toInt() == 4);

    // The tab keys: Ctrl+1 the library, Ctrl+9 the last tab, Ctrl+Tab and Ctrl+Shift+Tab step
    // round the ends.
    MainTabBar *tabs = window->form()->mainTabBar;
    const struct
    {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int tab;
    } keys[] = {
        { Qt::Key_1, Qt::ControlModifier, 0 },
        { Qt::Key_9, Qt::ControlModifier, 1 },
        { Qt::Key_Tab, Qt::ControlModifier, 0 },
        { Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier, 1 },
        { Qt::Key_PageDown, Qt::ControlModifier, 0 },
        { Qt::Key_5, Qt::ControlModifier, 0 },
        { Qt::Key_2, Qt::ControlModifier, 1 },
        { Qt::Key_PageUp, Qt::ControlModifier, 0 },
    };
    for (const auto &press : keys) {
        pressKeys(window, press.key, press.modifiers);
        QTRY_COMPARE(tabs->currentIndex(), press.tab);
    }
    QVERIFY(window->tabViewController()->isLibraryTabSelected());
    QVERIFY(screenshot(window, u"journey-outline-library-tab.png"_s));

    // In the library tab the user picks an entry, then double-clicks it: the paper opens at
    // that page.
    QVERIFY(clickTitle(table, paperTitle));
    QVERIFY(showContentsTab(window));
    QVERIFY(waitForEntry(outline, u"Methods"_s));
    clickEntry(tree, outlineEntry(tree, u"Methods"_s));
    QTest::qWait(300);
    clickEntry(tree, outlineEntry(tree, u"Methods"_s), true);
    QTRY_VERIFY(window->currentPdfWidget());
    QTRY_COMPARE(tabs->currentIndex(), 1);
    QTRY_VERIFY(window->statusBar()->currentMessage().contains(u"Page 2 of 4"_s));
    QVERIFY(screenshot(window, u"journey-outline-opened-from-library.png"_s));
}

// The user picks another field for the sidebar's value list; the next start shows it again. A
// stored choice that names no entry (a damaged or foreign settings file) gives the usual list.
void TestOutlineJourneys::fieldChoiceSurvivesRestart()
{
    useDataDirectory(m_home.filePath(u"library-fields"_s));
    Program program;
    QVERIFY(program.start());
    auto *fields = program.window()->findChild<QComboBox *>(u"fieldsComboBox"_s);
    QVERIFY(fields);
    QTRY_VERIFY(fields->isVisible());
    QCOMPARE(fields->currentText(), u"Filter by My Tags"_s);

    QTest::mouseClick(fields, Qt::LeftButton, {}, fields->rect().center());
    QAbstractItemView *popup = fields->view();
    QTRY_VERIFY(popup->isVisible());
    // The list ignores a release that comes as fast as a double click after it opened.
    QTest::qWait(QApplication::doubleClickInterval() + 100);
    const QModelIndex publications
        = popup->model()->index(fields->findText(u"Filter by Publications"_s), 0);
    // On a busy machine the list can still take a click for the end of the one that opened it:
    // the user clicks again while it stays open.
    QTRY_VERIFY([&] {
        if (fields->currentText() != u"Filter by Publications"_s && popup->isVisible())
            QTest::mouseClick(
                popup->viewport(), Qt::LeftButton, {}, popup->visualRect(publications).center());
        return fields->currentText() == u"Filter by Publications"_s;
    }());
    QVERIFY(screenshot(program.window(), u"journey-fields-publications.png"_s));

    QVERIFY(program.restart());
    fields = program.window()->findChild<QComboBox *>(u"fieldsComboBox"_s);
    QCOMPARE(fields->currentText(), u"Filter by Publications"_s);
    QVERIFY(program.window()->fieldsView()->model());

    program.quit();
    QSettings().setValue(u"view/selectedFilter"_s, 9);
    QVERIFY(program.start());
    fields = program.window()->findChild<QComboBox *>(u"fieldsComboBox"_s);
    QCOMPARE(fields->currentText(), u"Filter by My Tags"_s);
    QVERIFY(program.window()->fieldsView()->model());
}

// The user picks the paper in the list with the arrow keys and opens it with Return, as a double
// click does; the paper takes the keyboard, so the page keys read on at once: Page Down scrolls,
// Ctrl+End and Ctrl+Home go to the last and the first page, Alt+Page Down turns one page.
// Return did nothing in the list.
void TestOutlineJourneys::returnOpensThePaperForThePageKeys()
{
    if (m_paper.isEmpty())
        QSKIP("pdftex is not installed");
    Program program;
    QVERIFY(startWithThePaper(program, u"library-page-keys"_s));
    MainWindow *window = program.window();
    DocumentsView *table = program.table();
    table->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(table->hasFocus());
    QTest::keyClick(table, Qt::Key_Down);
    QTRY_VERIFY(documentAt(table, table->currentIndex().row()));
    QTest::keyClick(table, Qt::Key_Return);
    QTRY_VERIFY(window->currentPdfWidget());
    QCOMPARE(window->tabViewController()->tabCount(), 2);
    PdfWidgetImpl *viewer = window->currentPdfWidget();
    QTRY_VERIFY_WITH_TIMEOUT(viewer->pageCount() == 4, 10000);
    QTRY_VERIFY2(viewer->hasFocus(),
        QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className()
                                    : "nothing has the keyboard");
    QScrollBar *vertical = viewer->verticalScrollBar();
    QTRY_VERIFY(vertical->maximum() > 0);
    const int top = vertical->value();

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown);
    QTRY_VERIFY(vertical->value() > top + viewer->viewport()->height() / 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_End, Qt::ControlModifier);
    QTRY_COMPARE(viewer->pageNumber(), 4);
    QVERIFY(screenshot(window, u"journey-page-keys-last-page.png"_s));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home, Qt::ControlModifier);
    QTRY_COMPARE(viewer->pageNumber(), 1);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageDown, Qt::AltModifier);
    QTRY_COMPARE(viewer->pageNumber(), 2);
}

// The user searches the library for a word that only the third page of one of two papers holds:
// the paper opened from its result stands at that page, with the word found.
void TestOutlineJourneys::wordFoundOnALaterPageOpensThePaperThere()
{
    if (m_paper.isEmpty())
        QSKIP("pdftex is not installed");
    useDataDirectory(m_home.filePath(u"library-word-on-page-three"_s));
    const QString other = m_home.filePath(u"meltwater.pdf"_s);
    QFile::remove(other);
    QVERIFY(QFile::copy(QFINDTESTDATA("data/papers/meltwater.pdf"), other));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    skipTips(window);
    DocumentsView *table = program.table();
    QVERIFY(importList(program, m_paper, 1));
    QVERIFY(importList(program, other, 2));

    typeSearch(window, u"floods"_s);
    QTRY_COMPARE_WITH_TIMEOUT(shownTitles(table), QStringList { paperTitle }, 30000);
    QVERIFY(screenshot(window, u"journey-word-on-page-three.png"_s));

    doubleClickRow(table, 0);
    QTRY_VERIFY(window->currentPdfWidget());
    PdfWidgetImpl *viewer = window->currentPdfWidget();
    QTRY_VERIFY_WITH_TIMEOUT(viewer->pageCount() == 4, 10000);
    QTRY_COMPARE(viewer->searchString(), u"floods"_s);
    QVERIFY(viewer->hasMatch());
    QTRY_COMPARE(viewer->pageNumber(), 3);
    QTRY_VERIFY(window->statusBar()->currentMessage().contains(u"Page 3 of 4"_s));
}

// The user reads on to where the second page's top stands a third of the way down the view, closes
// the paper and opens it again: it stands where it was left, the status bar tells the second page
// and Alt+Page Down turns to the third. The reopened paper told page 1 and turned to page 2.
void TestOutlineJourneys::paperReopenedWhereItWasLeftTellsThatPage()
{
    if (m_paper.isEmpty())
        QSKIP("pdftex is not installed");
    Program program;
    QVERIFY(startWithThePaper(program, u"library-reopened-page"_s));
    MainWindow *window = program.window();
    DocumentsView *table = program.table();
    PdfWidgetImpl *viewer = openFirstPaper(window, table);
    QVERIFY(viewer);

    QTest::keyClick(viewer, Qt::Key_PageDown, Qt::AltModifier);
    QTRY_COMPARE(viewer->pageNumber(), 2);
    // The turn scrolls for a moment.
    QTRY_VERIFY(viewer->pageRectInViewport(2).top() < 20);
    const int height = viewer->viewport()->height();
    for (int i = 0; i < 40 && viewer->pageRectInViewport(2).top() < height / 3; ++i)
        QTest::keyClick(viewer, Qt::Key_Up);
    QVERIFY(viewer->pageRectInViewport(2).top() >= height / 3);
    QVERIFY(viewer->pageRectInViewport(2).top() < height / 2);
    QCOMPARE(viewer->pageNumber(), 2);
    QTRY_VERIFY(window->statusBar()->currentMessage().contains(u"Page 2 of 4"_s));
    const int left = viewer->verticalScrollBar()->value();

    QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
    QTRY_COMPARE(window->tabViewController()->tabCount(), 1);
    viewer = openFirstPaper(window, table);
    QVERIFY(viewer);
    QTRY_COMPARE(viewer->verticalScrollBar()->value(), left);
    QVERIFY(screenshot(window, u"journey-reopened-page.png"_s));
    QCOMPARE(viewer->pageNumber(), 2);
    QTRY_VERIFY2(window->statusBar()->currentMessage().contains(u"Page 2 of 4"_s),
        qPrintable(window->statusBar()->currentMessage()));
    QTest::keyClick(viewer, Qt::Key_PageDown, Qt::AltModifier);
    QTRY_COMPARE(viewer->pageNumber(), 3);
}

// Ctrl+G in the paper asks for a page between the first and the last; the number typed and
// Return take the paper there.
void TestOutlineJourneys::ctrlGGoesToThePageTyped()
{
    if (m_paper.isEmpty())
        QSKIP("pdftex is not installed");
    Program program;
    QVERIFY(startWithThePaper(program, u"library-go-to-page"_s));
    MainWindow *window = program.window();
    DocumentsView *table = program.table();
    PdfWidgetImpl *viewer = openFirstPaper(window, table);
    QVERIFY(viewer);

    QTest::keyClick(viewer, Qt::Key_G, Qt::ControlModifier);
    QInputDialog *dialog = nullptr;
    QTRY_VERIFY((dialog = viewer->findChild<QInputDialog *>(u"goToPageDialog"_s))
        && dialog->isVisible());
    QCOMPARE(dialog->labelText(), u"Enter the page number (between 1 and 4):"_s);
    auto *number = dialog->findChild<QSpinBox *>();
    QVERIFY(number);
    QTRY_VERIFY(number->hasFocus());
    QTest::keyClick(number, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(number, u"3"_s);
    QTest::keyClick(number, Qt::Key_Return);
    QTRY_VERIFY(!dialog->isVisible());
    QTRY_COMPARE(viewer->pageNumber(), 3);
    QTRY_VERIFY(window->statusBar()->currentMessage().contains(u"Page 3 of 4"_s));
    QTRY_VERIFY(viewer->pageRectInViewport(3).top() < 20);
    QVERIFY(screenshot(window, u"journey-go-to-page.png"_s));
}

// The user at the top of the first page zooms out with Ctrl and "-" until the next page stands
// in the middle of the view, then back in with Ctrl and "+": the status bar tells the page in
// the middle each time. Zooming moved no scroll bar, and the page told stayed the one before
// until the next scroll.
void TestOutlineJourneys::zoomingTellsThePageNowInTheMiddle()
{
    if (m_paper.isEmpty())
        QSKIP("pdftex is not installed");
    Program program;
    QVERIFY(startWithThePaper(program, u"library-zoom-page"_s));
    MainWindow *window = program.window();
    DocumentsView *table = program.table();
    PdfWidgetImpl *viewer = openFirstPaper(window, table);
    QVERIFY(viewer);
    const auto pageInTheMiddle = [viewer] {
        const QPoint middle = viewer->viewport()->rect().center();
        for (int page = 1; page <= viewer->pageCount(); ++page) {
            if (viewer->pageRectInViewport(page).contains(middle))
                return page;
        }
        return 0;
    };
    QTRY_VERIFY(window->statusBar()->currentMessage().contains(u"Page 1 of 4"_s));
    QCOMPARE(pageInTheMiddle(), 1);

    for (int i = 0; i < 8 && pageInTheMiddle() == 1; ++i)
        QTest::keyClick(viewer, Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(pageInTheMiddle(), 2);
    QVERIFY(screenshot(window, u"journey-zoomed-out-page.png"_s));
    QTRY_VERIFY2(window->statusBar()->currentMessage().contains(u"Page 2 of 4"_s),
        qPrintable(window->statusBar()->currentMessage()));
    QCOMPARE(viewer->pageNumber(), 2);

    for (int i = 0; i < 8 && pageInTheMiddle() == 2; ++i)
        QTest::keyClick(viewer, Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(pageInTheMiddle(), 1);
    QTRY_VERIFY(window->statusBar()->currentMessage().contains(u"Page 1 of 4"_s));
    QCOMPARE(viewer->pageNumber(), 1);
}

QUILLERY_SANDBOXED_TEST_MAIN(TestOutlineJourneys)
#include "tst_OutlineJourneys.moc"
