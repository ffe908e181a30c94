#include "JourneySupport.h"

#include <common/SandboxedTestMain.h>

#include <ui/web/WebViewFrame.h>

#include <QStackedWidget>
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
    return frame ? frame->webView() : nullptr;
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

QUILLERY_SANDBOXED_TEST_MAIN(TestNavigatingJourneys)
#include "tst_NavigatingJourneys.moc"
