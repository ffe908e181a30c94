#include "JourneySupport.h"

#include <common/SandboxedTestMain.h>

#include <ui/dialogs/NotificationBar.h>
#include <ui/library/FilterNameEdit.h>
#include <ui/startup/SingleInstanceLock.h>
#include <ui/webScripts/WebViewFrame.h>

#include <QContextMenuEvent>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QWebEnginePage>
#include <QWebEngineView>

using namespace Qt::StringLiterals;
using namespace Journey;

namespace {

// The web view the central area shows, or null while it shows the document list.
QWebEngineView *shownWebView(MainWindow *window)
{
    auto *frame = qobject_cast<WebViewFrame *>(window->form()->libraryViewStack->currentWidget());
    return frame && frame->webView() ? frame->webView()->findChild<QWebEngineView *>() : nullptr;
}

// Every other round the user reads the page; in the others they move on while it loads.
void readPage(MainWindow *window, int round)
{
    if (round % 2 == 0)
        return;
    // A page still loading after that is left as the user would leave it.
    [[maybe_unused]] const bool loaded = QTest::qWaitFor(
        [window] {
            QWebEngineView *view = shownWebView(window);
            return !view || (view->page() && !view->page()->isLoading());
        },
        10000);
    QTest::qWait(200);
}

bool showsDocumentList(MainWindow *window)
{
    return window->form()->libraryViewStack->currentWidget()
        == window->form()->libraryViewDocuments;
}

} // namespace

class TestNavigatingJourneys : public Journey::Test
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void webPageEntriesAndTheListTakeTurnsManyTimes();
    void eachEntryShowsItsOwnNoticesAndCommands();
    void aTakenLocalPortIsTold();
    void aSecondStartWithAMissingFileIsTold();
    void tabGoesRoundWhatTheWindowShows();
    void aWindowClosedOnALargerScreenComesBackWithinThisOne();
    void homeAndEndTakeTheListToItsEnds();

private:
    QTemporaryDir m_home;
};

void TestNavigatingJourneys::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(prepareProgram());
}

// The user goes round the sidebar: the welcome entry and My Publications while it is empty show
// a web page, Recently Added and All Documents the list, where a row is clicked each time.
// Every round makes and drops web views and their pages while the list repaints. The journeys
// run on the program's own heap: the web engine frees some objects with a wrong size, which that
// heap must not trust, and a heap that did showed it as a crash within 30 rounds.
void TestNavigatingJourneys::webPageEntriesAndTheListTakeTurnsManyTimes()
{
    useDataDirectory(m_home.filePath(u"library-navigating"_s));
    Program program;
    QVERIFY(program.start());
    QVERIFY(importInputs(
        program, copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs-navigating"_s))));
    MainWindow *window = program.window();
    DocumentsView *table = program.table();
    const int rows = table->model()->rowCount();
    QVERIFY(rows > 0);
    // Help › Show the Welcome Screen brings the welcome entry into the sidebar and selects it.
    QVERIFY(chooseMenuEntry(window, program.form()->helpMenu, u"showWelcomeScreenAction"_s));
    const QString welcome = u"Welcome to Quillery"_s;
    QTRY_VERIFY(findEntry(window->form()->foldersView->model(), welcome).isValid());

    constexpr int Rounds = 30;
    for (int round = 0; round < Rounds; ++round) {
        QVERIFY(clickSidebarEntry(window, welcome));
        QTRY_VERIFY(shownWebView(window));
        readPage(window, round);
        if (round == 1)
            QVERIFY(screenshot(window, u"journey-navigating-welcome.png"_s));

        QVERIFY(clickSidebarEntry(window, u"My Publications"_s));
        // A web page, or the empty list once the page could not be loaded.
        QTRY_VERIFY(shownWebView(window) || showsDocumentList(window));
        readPage(window, round);
        if (round == 1)
            QVERIFY(screenshot(window, u"journey-navigating-publications.png"_s));

        QVERIFY(clickSidebarEntry(window, u"Recently Added"_s));
        QTRY_VERIFY(showsDocumentList(window));
        QTRY_VERIFY(table->model()->rowCount() > 0);
        QVERIFY(clickRow(table, round % table->model()->rowCount()));

        QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
        QTRY_VERIFY(showsDocumentList(window));
        QTRY_COMPARE(table->model()->rowCount(), rows);
        const int row = (round * 3) % rows;
        const Document::Pointer clicked = documentAt(table, row);
        QVERIFY(clickRow(table, row));
        QTRY_COMPARE(window->selectedDocuments(), QList<Document::Pointer> { clicked });
    }
    QVERIFY(screenshot(window, u"journey-navigating-list.png"_s));

    // Back on a web page, the window closes as the user closes it.
    QVERIFY(clickSidebarEntry(window, welcome));
    QTRY_VERIFY(shownWebView(window));
    program.quit();
    QVERIFY(!program.window());
}

namespace {

// What the notice bar over the list says, or nothing while it is hidden.
QString listNotice(MainWindow *window)
{
    const NotificationBar *bar = window->form()->libraryNotificationBar;
    const Notification::Pointer notice = bar->currentNotification();
    return bar->isVisible() && notice ? notice->text() : QString();
}

QString selectedEntry(MainWindow *window)
{
    const QModelIndexList selected
        = window->form()->foldersView->selectionModel()->selectedIndexes();
    return selected.size() == 1 ? entryLabel(selected.first()) : QString();
}

QAction *menuEntry(const QMenu *menu, const QString &name)
{
    const QList<QAction *> entries = menu->actions();
    for (QAction *entry : entries) {
        if (entry->objectName() == name)
            return entry;
    }
    return nullptr;
}

} // namespace

// A new user goes round the sidebar of an empty library, then of one with documents: My
// Publications and the library's collections never say that they are a public group followed,
// Literature Search before them included; "Create Folder..." starts a folder and leaves the list
// on the collection it showed; the built-in All Documents cannot be renamed or removed.
void TestNavigatingJourneys::eachEntryShowsItsOwnNoticesAndCommands()
{
    useDataDirectory(m_home.filePath(u"library-entries"_s));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    skipTips(window);
    const QStringList round { u"Literature Search"_s, u"My Publications"_s, u"All Documents"_s,
        u"Recently Added"_s, u"Literature Search"_s, u"Favorites"_s, u"My Publications"_s,
        u"Trash"_s, u"My Publications"_s, u"All Documents"_s };
    for (const bool withDocuments : { false, true }) {
        if (withDocuments) {
            QVERIFY(importInputs(
                program, copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs-entries"_s))));
        }
        for (const QString &entry : round) {
            QVERIFY2(clickSidebarEntry(window, entry), qPrintable(entry));
            QTest::qWait(200);
            QVERIFY2(!listNotice(window).contains(u"public group"_s), qPrintable(entry));
            if (entry == u"My Publications"_s && !withDocuments)
                QVERIFY(screenshot(window, u"journey-entries-publications-empty.png"_s));
        }
    }
    QVERIFY(screenshot(window, u"journey-entries-publications.png"_s));

    DocumentsView *table = program.table();
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    const int rows = table->model()->rowCount();
    QVERIFY(rows > 0);
    QVERIFY(clickSidebarEntry(window, u"Create Folder..."_s));
    QTRY_VERIFY(window->form()->foldersView->findChild<FilterNameEdit *>());
    QVERIFY(screenshot(window, u"journey-entries-create-folder.png"_s));
    QCOMPARE(selectedEntry(window), u"All Documents"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!window->form()->foldersView->findChild<FilterNameEdit *>());
    QCOMPARE(selectedEntry(window), u"All Documents"_s);
    QCOMPARE(table->model()->rowCount(), rows);
    // A search runs over the collection still shown.
    typeSearch(window, bibtexTitles().first().left(10));
    QTRY_VERIFY(table->model()->rowCount() > 0 && table->model()->rowCount() < rows);
    typeSearch(window, QString());
    QTRY_COMPARE(table->model()->rowCount(), rows);

    QMenu *menu = openSidebarMenu(window, u"All Documents"_s);
    QVERIFY(menu);
    QVERIFY(screenshot(menu, u"journey-entries-all-documents-menu.png"_s));
    for (const QString &name : { u"renameFolderAction"_s, u"RemoveCollectionAction"_s }) {
        const QAction *entry = menuEntry(menu, name);
        QVERIFY2(entry, qPrintable(name));
        QVERIFY2(!entry->isEnabled() || !entry->isVisible(), qPrintable(name));
    }
    menu->close();
}

// In the list of documents End selects the last document and Home the first, as in other lists;
// with Shift they select from the document picked to that end. They moved to the first or the
// last column of a row that is selected whole, so nothing seemed to happen.
void TestNavigatingJourneys::homeAndEndTakeTheListToItsEnds()
{
    useDataDirectory(m_home.filePath(u"home-and-end"_s));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    DocumentsView *table = program.table();
    QVERIFY(importList(program, QFINDTESTDATA("data/field-ecology.bib"), 8));
    skipTips(window);
    const int last = table->model()->rowCount() - 1;
    const auto selected = [window] { return window->selectedDocuments(); };

    QVERIFY(clickRow(table, 3));
    QTRY_COMPARE(selected(), QList { documentAt(table, 3) });
    // The list keeps its column: going to the last one would scroll it sideways.
    const int column = table->currentIndex().column();
    QTest::keyClick(table, Qt::Key_End);
    QTRY_COMPARE(selected(), QList { documentAt(table, last) });
    QCOMPARE(table->currentIndex().column(), column);
    QVERIFY(table->viewport()->rect().intersects(
        table->visualRect(table->model()->index(last, 0))));
    QVERIFY(screenshot(window, u"journey-end-key.png"_s));
    QTest::keyClick(table, Qt::Key_Home);
    QTRY_COMPARE(selected(), QList { documentAt(table, 0) });
    QCOMPARE(table->currentIndex().column(), column);
    QTest::keyClick(table, Qt::Key_End, Qt::ShiftModifier);
    QTRY_COMPARE(selected().size(), last + 1);

    QVERIFY(clickRow(table, 5));
    QTest::keyClick(table, Qt::Key_Home, Qt::ShiftModifier);
    QTRY_COMPARE(selected().size(), 6);
    QVERIFY(selected().contains(documentAt(table, 0)));
    QVERIFY(!selected().contains(documentAt(table, 6)));
}

QUILLERY_SANDBOXED_TEST_MAIN(TestNavigatingJourneys)
// Another program holds the port of the window's local server, through which a second start
// hands its file over: the window opens and says in its notice bar that the server could not be
// set up, instead of leaving every later start to talk to the other program; second starts
// still find it.
void TestNavigatingJourneys::aTakenLocalPortIsTold()
{
    useDataDirectory(m_home.filePath(u"library-taken-port"_s));
    QTcpServer other;
    const auto port = quint16(Settings::global()->value(Settings::General_HttpServerPort).toInt());
    QVERIFY(other.listen(QHostAddress::LocalHost, port));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    NotificationBar *bar = program.form()->notificationBar;
    auto *label = bar->findChild<QLabel *>(u"notificationBarTextLabel"_s);
    QVERIFY(label);
    QTRY_VERIFY2(label->isVisible()
            && label->text().contains(u"problem setting up Word plugin communication"_s),
        qPrintable(label->text()));
    // A second start still reaches this window.
    SingleInstanceLock second;
    QCOMPARE(second.handOverToExistingInstance(QString()), SingleInstanceLock::HandOver::Done);
    QVERIFY(screenshot(window, u"navigating-journey-taken-port.png"_s));
}

// A second start names a file that is not there (mistyped, or moved since): it hands the name
// over as it does for any file, and the window says that nothing was added, and why.
void TestNavigatingJourneys::aSecondStartWithAMissingFileIsTold()
{
    useDataDirectory(m_home.filePath(u"library-missing-file"_s));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    const QString missing = m_home.filePath(u"no-such-paper.pdf"_s);
    SingleInstanceLock second;
    QCOMPARE(second.handOverToExistingInstance(missing), SingleInstanceLock::HandOver::Done);
    auto *label
        = program.form()->notificationBar->findChild<QLabel *>(u"notificationBarTextLabel"_s);
    QVERIFY(label);
    QTRY_VERIFY2(label->isVisible() && label->text().contains(u"could not be found"_s)
            && label->text().contains(u"no-such-paper.pdf"_s),
        qPrintable(label->text()));
    QCOMPARE(program.table()->model()->rowCount(), 0);
    QVERIFY(screenshot(window, u"navigating-journey-missing-file.png"_s));

    // A file that is there but of no kind the library takes is told too.
    const QString notes = m_home.filePath(u"seminar notes.odt"_s);
    QFile file(notes);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QVERIFY(file.write("PK\x03\x04 not a paper") > 0);
    file.close();
    SingleInstanceLock third;
    QCOMPARE(third.handOverToExistingInstance(notes), SingleInstanceLock::HandOver::Done);
    QTRY_VERIFY2(label->isVisible() && label->text().contains(u"is of no type Quillery can add"_s)
            && label->text().contains(u"seminar notes.odt"_s),
        qPrintable(label->text()));
    QCOMPARE(program.table()->model()->rowCount(), 0);
    QVERIFY(screenshot(window, u"navigating-journey-unknown-file.png"_s));
}

// Keyboard only: from the list, Tab goes round the window, through the details, the toolbar's
// search field and the sidebar back to the list, and stops on nothing the user cannot see: the
// notice bars, closed, took four presses with the focus on their hidden text and Close button.
void TestNavigatingJourneys::tabGoesRoundWhatTheWindowShows()
{
    useDataDirectory(m_home.filePath(u"keyboard"_s));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    QVERIFY(importInputs(program, copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"in"_s))));
    skipTips(window);
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    DocumentsView *table = program.table();
    QVERIFY(clickRow(table, 0));
    for (NotificationBar *bar : window->findChildren<NotificationBar *>()) {
        while (bar->currentNotification())
            bar->dismissNotification();
        QTRY_VERIFY(!bar->isCollapsing() && bar->height() == 0);
    }
    QTRY_COMPARE(QApplication::focusWidget(), table);

    QSet<QWidget *> reached;
    for (int press = 0; press < 80; ++press) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget *focus = QApplication::focusWidget();
        QVERIFY(focus);
        if (focus == table)
            break;
        reached.insert(focus);
        for (QWidget *outer = focus; outer; outer = outer->parentWidget()) {
            QVERIFY2(outer->height() > 0,
                qPrintable(u"%1 in %2, 0 pixels high"_s.arg(
                    focus->metaObject()->className(), outer->objectName())));
        }
    }
    QCOMPARE(QApplication::focusWidget(), table);
    QVERIFY(reached.contains(program.form()->foldersView));
    QVERIFY(reached.contains(searchLine(window)));
}

// Closed on a larger screen (or at a smaller scale), the window comes back within this one: its
// menu bar and its status bar are in reach, and the menu opens with a click.
void TestNavigatingJourneys::aWindowClosedOnALargerScreenComesBackWithinThisOne()
{
    useDataDirectory(m_home.filePath(u"library-larger-screen"_s));
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    {
        QWidget earlier;
        earlier.setGeometry(
            QRect(available.topLeft() + QPoint(200, 150), available.size() + QSize(300, 200)));
        Settings::global()->setValue(Settings::MainWindow_Geometry, earlier.saveGeometry());
        Settings::global()->setValue(Settings::MainWindow_Maximized, false);
    }
    Program program;
    program.launch();
    // As it comes up, before the journey gives the window the whole screen.
    QTRY_VERIFY(program.manager()->mainWindow() && program.manager()->mainWindow()->isVisible());
    MainWindow *window = program.manager()->mainWindow();
    QVERIFY(screenshot(window, u"navigating-journey-smaller-screen.png"_s));
    const QRect menuBar(window->menuBar()->mapToGlobal(QPoint(0, 0)), window->menuBar()->size());
    const QRect statusBar(
        window->statusBar()->mapToGlobal(QPoint(0, 0)), window->statusBar()->size());
    QVERIFY2(available.contains(menuBar) && available.contains(statusBar),
        qPrintable(
            u"menu bar at %1,%2, status bar ending at %3,%4, screen %5x%6"_s.arg(menuBar.left())
                .arg(menuBar.top())
                .arg(statusBar.right())
                .arg(statusBar.bottom())
                .arg(available.width())
                .arg(available.height())));
    QVERIFY(openMenu(window, window->form()->menuFile));
    QVERIFY(available.contains(window->form()->menuFile->geometry()));
    window->form()->menuFile->close();
    QVERIFY(program.takeWindow());
}

#include "tst_NavigatingJourneys.moc"
