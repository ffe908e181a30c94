#include "JourneySupport.h"

#include <common/SandboxedTestMain.h>

#include <ui/catalog/CatalogSearchInstructions.h>
#include <ui/details/CatalogLinkBadge.h>
#include <ui/details/DetailsNotesPane.h>
#include <ui/details/DocumentEditor.h>
#include <ui/details/DocumentSimpleActionPanel.h>
#include <ui/dialogs/NotificationBar.h>

#include <data/store/ApplicationOAuth2.h>
#include <openapi/OpenApiQueryFactory.h>
#include <shared/OAuth2Session.h>

#include <common/webservice/CatalogSearchStandIn.h>

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace Journey;

class TestCatalogSearchJourneys : public Journey::Test
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void withoutTheServiceASearchEndsInItsNotice();
    void aResultFoundIsSavedToTheLibrary();
    void relatedDocumentsOfAFolder();
    void relatedDocumentsOfflineGiveTheLibraryItsColumnsBack();

private:
    QTemporaryDir m_home;
};

void TestCatalogSearchJourneys::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(prepareProgram());
}

// The program as shipped here has no web service to answer: the sidebar's Literature Search opens
// the catalogue search with its instructions, and a query typed into its field ends in the failure
// notice, the view no longer busy.
void TestCatalogSearchJourneys::withoutTheServiceASearchEndsInItsNotice()
{
    // A port of this machine that nobody listens on: the service cannot be reached.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    OpenApiQueryFactory::setOpenApiServer(u"127.0.0.1"_s);
    OpenApiQueryFactory::setOpenApiPort(closedPort);

    useDataDirectory(m_home.filePath(u"library-catalog-search"_s));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));

    QVERIFY(clickSidebarEntry(window, u"Literature Search"_s));
    auto *instructions = window->findChild<CatalogSearchInstructions *>();
    QVERIFY(instructions);
    QTRY_VERIFY(instructions->isVisible());
    QVERIFY(window->form()->centralSearchFieldFrame->isVisible());
    QVERIFY(!program.table()->isVisible());
    QVERIFY(screenshot(window, u"catalog-search-instructions.png"_s));

    auto *field = window->form()->centralSearchFieldFrame->findChild<QLineEdit *>();
    QVERIFY(field);
    field->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(field, u"title:\"graphene\""_s);
    QTest::keyClick(field, Qt::Key_Return);

    NotificationBar *bar = window->form()->libraryNotificationBar;
    QTRY_VERIFY_WITH_TIMEOUT(bar->currentNotification()
            && bar->currentNotification()->text()
                == u"Literature Search needs a connection to the Quillery web service, which "
                   "cannot be reached. Check your connection, then search again."_s,
        30000);
    QVERIFY(bar->isVisible());
    QVERIFY(program.table()->isVisible());
    QVERIFY(!instructions->isVisible());
    QVERIFY(screenshot(window, u"catalog-search-unreachable.png"_s));

    QCOMPARE(window->statusBar()->currentMessage(), u"The search could not be completed."_s);

    // All Documents gives the library its table back, without the search's notice and line.
    const QString libraryLine = u"0 documents in collection (0 unread)"_s;
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    QTRY_VERIFY(!window->form()->centralSearchFieldFrame->isVisible());
    QVERIFY(program.table()->isVisible());
    QTRY_VERIFY(!bar->currentNotification());
    QTRY_VERIFY(!bar->contentsVisible());
    QTRY_COMPARE(bar->height(), 0);
    QCOMPARE(window->statusBar()->currentMessage(), libraryLine);
    QVERIFY(screenshot(window, u"catalog-search-left.png"_s));

    // Looked into again without a search, and left: the failed search is still what it shows.
    QVERIFY(clickSidebarEntry(window, u"Literature Search"_s));
    QTRY_VERIFY(window->form()->centralSearchFieldFrame->isVisible());
    QCOMPARE(window->statusBar()->currentMessage(), u"The search could not be completed."_s);
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    QTRY_VERIFY(!window->form()->centralSearchFieldFrame->isVisible());
    QCOMPARE(window->statusBar()->currentMessage(), libraryLine);
    OpenApiQueryFactory::setOpenApiServer(QString());
    OpenApiQueryFactory::setOpenApiPort(0);
}

// Against the catalogue's stand-in: Ctrl+Shift+S opens the view, a query typed, the next page
// loaded from the last row, a result selected shows in the details pane, whose button saves it
// into All Documents.
void TestCatalogSearchJourneys::aResultFoundIsSavedToTheLibrary()
{
    OpenApiStandIn api;
    CatalogSearchStandIn catalog(&api);
    for (int n = 0; n < 30; ++n)
        catalog.addEntry(u"g%1"_s.arg(n, 2, 10, QChar(u'0')), u"Graphene sheet %1"_s.arg(n));
    OpenApiQueryFactory::setOpenApiScheme(api.scheme());
    OpenApiQueryFactory::setOpenApiServer(u"127.0.0.1"_s);
    OpenApiQueryFactory::setOpenApiPort(api.port());
    const QPair<QString, QString> tokens = api.issueTokens();
    ApplicationOAuth2::session()->setAccessToken(tokens.first);
    ApplicationOAuth2::session()->setRefreshToken(tokens.second);

    useDataDirectory(m_home.filePath(u"library-catalog-save"_s));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
    DocumentsView *table = program.table();

    // Its shortcut opens the view from the library's table.
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    table->setFocus(Qt::MouseFocusReason);
    QVERIFY(!window->form()->centralSearchFieldFrame->isVisible());
    QTest::keyClick(
        QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QTRY_VERIFY(window->form()->centralSearchFieldFrame->isVisible());
    auto *field = window->form()->centralSearchFieldFrame->findChild<QLineEdit *>();
    QVERIFY(field);
    field->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(field, u"graphene"_s);
    QTest::keyClick(field, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(table->model()->rowCount(), 26, 20000);
    QVERIFY(clickRow(table, 25));
    QTRY_COMPARE_WITH_TIMEOUT(table->model()->rowCount(), 30, 20000);
    QVERIFY(screenshot(window, u"catalog-search-results.png"_s));

    const int row = rowOfTitle(table, u"Graphene sheet 7"_s);
    QVERIFY(row >= 0);
    QVERIFY(clickRow(table, row));
    DocumentSimpleActionPanel *panel = window->form()->detailsNotesPane->simpleActionPanel();
    QTRY_VERIFY(panel->isVisible());
    QCOMPARE(panel->form().actionLabel->text(), u"This document is not in your library"_s);
    // The details pane's badge links to the result's catalogue page.
    CatalogLinkBadge *badge
        = window->form()->detailsNotesPane->documentEditor()->catalogLinkBadge();
    QTRY_COMPARE(badge->userDocument(), documentAt(table, row));
    QCOMPARE(badge->canonicalDocument().id(), u"g07"_s);
    QVERIFY(screenshot(window, u"catalog-search-details.png"_s));
    QTest::mouseClick(panel->form().actionButton, Qt::LeftButton);
    QTRY_COMPARE(panel->form().actionLabel->text(), u"Saved to library"_s);

    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    QTRY_VERIFY(shownTitles(table).contains(u"Graphene sheet 7"_s));

    // Saved for good: the library read again after a restart still holds it, once.
    QVERIFY(program.restart());
    QVERIFY(clickSidebarEntry(program.window(), u"All Documents"_s));
    QTRY_COMPARE(shownTitles(program.table()).count(u"Graphene sheet 7"_s), 1);
    OpenApiQueryFactory::setOpenApiScheme(QString());
    OpenApiQueryFactory::setOpenApiServer(QString());
    OpenApiQueryFactory::setOpenApiPort(0);
}

// The titles of the documents the table lists, sorted; rows without a document (the view's own
// last row) left out.
static QStringList resultTitles(const DocumentsView *table)
{
    QStringList titles;
    for (int row = 0; row < table->model()->rowCount(); ++row) {
        if (const Document::Pointer document = documentAt(table, row))
            titles << document->fieldValue<QString>(Document::TitleField);
    }
    titles.sort();
    return titles;
}

// Right-clicks the place in the view and chooses the entry of the context menu that opens.
static bool chooseContextMenuEntry(QAbstractScrollArea *view, const QPoint &place, const QString &entryName)
{
    bool chosen = false;
    bool shown = false;
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        poll.stop();
        shown = true;
        QAction *entry = menu->findChild<QAction *>(entryName);
        if (!entry) {
            for (QAction *action : menu->actions()) {
                if (action->objectName() == entryName)
                    entry = action;
            }
        }
        const QRect where = entry ? menu->actionGeometry(entry) : QRect();
        if (where.isEmpty() || !entry->isEnabled()) {
            menu->close();
            return;
        }
        QTest::mouseMove(menu, where.center());
        QTest::mouseClick(menu, Qt::LeftButton, {}, where.center());
        chosen = true;
    });
    poll.start();
    QTest::mouseClick(view->viewport(), Qt::RightButton, {}, place);
    // Where the platform makes no context menu event of the click, the event the click stands
    // for is delivered as the window system would.
    if (!QTest::qWaitFor([&] { return shown; }, 500)) {
        QContextMenuEvent event(
            QContextMenuEvent::Mouse, place, view->viewport()->mapToGlobal(place));
        QCoreApplication::sendEvent(view->viewport(), &event);
    }
    const bool done = QTest::qWaitFor([&] { return chosen; }, 5000);
    poll.stop();
    return done;
}

// Related Documents from a folder's context menu: each of the folder's papers is looked up in the
// catalogue by its metadata, the service's recommendations for what it found are listed with
// their count, and one of them goes into the library through the details pane.
void TestCatalogSearchJourneys::relatedDocumentsOfAFolder()
{
    OpenApiStandIn api;
    CatalogSearchStandIn catalog(&api);
    const QString nested = bibtexTitles().at(0);
    const QString corridors = bibtexTitles().at(6);
    catalog.addEntry(u"c-nested"_s, nested);
    catalog.addEntry(u"c-corridors"_s, corridors);
    const QStringList related { u"Mutualistic networks in island ecosystems"_s,
        u"Seed rain under perches"_s, u"Fragmentation and frugivore movement"_s };
    for (int n = 0; n < related.size(); ++n)
        catalog.addEntry(u"r%1"_s.arg(n), related.at(n));
    catalog.setRecommendations(u"c-nested"_s, { u"r0"_s, u"r1"_s });
    catalog.setRecommendations(u"c-corridors"_s, { u"r1"_s, u"r2"_s });
    OpenApiQueryFactory::setOpenApiScheme(api.scheme());
    OpenApiQueryFactory::setOpenApiServer(u"127.0.0.1"_s);
    OpenApiQueryFactory::setOpenApiPort(api.port());
    const QPair<QString, QString> tokens = api.issueTokens();
    ApplicationOAuth2::session()->setAccessToken(tokens.first);
    ApplicationOAuth2::session()->setRefreshToken(tokens.second);

    useDataDirectory(m_home.filePath(u"library-related"_s));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    Ui_MainWindow *form = program.form();
    DocumentsView *table = program.table();
    skipTips(window);
    const Inputs inputs = copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs-related"_s));
    QVERIFY(importList(program, inputs.bibtex, bibtexTitles().size()));

    // Two papers filed into a new folder.
    QVERIFY(chooseMenuEntry(window, form->menuEdit, u"newFolderAction"_s));
    QTRY_VERIFY(QApplication::focusWidget()
        && form->foldersView->isAncestorOf(QApplication::focusWidget()));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), u"Seminar"_s);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(findEntry(form->foldersView->model(), u"Seminar"_s).isValid());
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    QVERIFY(clickTitle(table, nested));
    QVERIFY(clickTitle(table, corridors, Qt::ControlModifier));
    QTRY_COMPARE(window->selectedDocuments().size(), 2);
    QVERIFY(chooseMenuEntry(window, form->menuEdit, form->actionCopy));
    QVERIFY(clickSidebarEntry(window, u"Seminar"_s));
    QVERIFY(chooseMenuEntry(window, form->menuEdit, form->actionPaste));
    QTRY_COMPARE(table->model()->rowCount(), 2);

    FiltersView *sidebar = form->foldersView;
    const QModelIndex folder = findEntry(sidebar->model(), u"Seminar"_s);
    QVERIFY(chooseContextMenuEntry(sidebar, sidebar->visualRect(folder).center(),
        u"folderRecommendAction"_s));

    NotificationBar *bar = form->libraryNotificationBar;
    QStringList expected = related;
    expected.sort();
    QTRY_COMPARE_WITH_TIMEOUT(resultTitles(table), expected, 30000);
    QTRY_VERIFY(bar->currentNotification()
        && bar->currentNotification()->text()
            == u"3 results based on all documents in 'Seminar'"_s);
    QVERIFY(screenshot(window, u"related-documents-folder.png"_s));
    // Both papers were looked up by their metadata, and both catalogue entries went into one
    // recommendation call.
    QCOMPARE(catalog.queries().size(), 2);
    QCOMPARE(catalog.recommendationCalls().size(), 1);
    QCOMPARE(QSet<QString>(catalog.recommendationCalls().first().cbegin(),
                 catalog.recommendationCalls().first().cend()),
        (QSet<QString> { u"c-nested"_s, u"c-corridors"_s }));

    // One of them saved into the library from the details pane.
    QVERIFY(clickTitle(table, related.at(1)));
    DocumentSimpleActionPanel *panel = form->detailsNotesPane->simpleActionPanel();
    QTRY_VERIFY(panel->isVisible());
    QCOMPARE(panel->form().actionLabel->text(), u"This document is not in your library"_s);
    CatalogLinkBadge *badge = form->detailsNotesPane->documentEditor()->catalogLinkBadge();
    QTRY_COMPARE(badge->userDocument(), window->selectedDocuments().value(0));
    QCOMPARE(badge->canonicalDocument().id(), u"r1"_s);
    QVERIFY(screenshot(window, u"related-documents-details.png"_s));
    QTest::mouseClick(panel->form().actionButton, Qt::LeftButton);
    QTRY_COMPARE(panel->form().actionLabel->text(), u"Saved to library"_s);
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    QTRY_VERIFY(shownTitles(table).contains(related.at(1)));
    QVERIFY(!shownTitles(table).contains(related.at(0)));

    OpenApiQueryFactory::setOpenApiScheme(QString());
    OpenApiQueryFactory::setOpenApiServer(QString());
    OpenApiQueryFactory::setOpenApiPort(0);
}

// The widths of the table's columns from left to right, as the user sees them.
static QList<int> columnWidths(const DocumentsView *table)
{
    const QHeaderView *header = table->horizontalHeader();
    QList<int> widths;
    for (int visual = 0; visual < header->count(); ++visual)
        widths.append(header->sectionSize(header->logicalIndex(visual)));
    return widths;
}

// Related Documents asked for from the tool bar without the web service, in a window of 1024
// by 520: the library's columns are wider than its table and its rows longer, and the notice's
// Close gives the library back its table as it was.
void TestCatalogSearchJourneys::relatedDocumentsOfflineGiveTheLibraryItsColumnsBack()
{
    OpenApiQueryFactory::setOpenApiServer(u"127.0.0.1"_s);
    OpenApiQueryFactory::setOpenApiPort(closedPort());
    useDataDirectory(m_home.filePath(u"library-related-offline"_s));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    window->setGeometry(0, 0, 1024, 520);
    skipTips(window);
    DocumentsView *table = program.table();
    const Inputs inputs
        = copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs-related-offline"_s));
    QVERIFY(importInputs(program, inputs));
    waitForJobs(window);
    QVERIFY(clickTitle(table, bibtexTitles().at(0)));
    QTRY_COMPARE(window->selectedDocuments().size(), 1);
    QTRY_VERIFY(table->verticalScrollBar()->isVisible());
    QVERIFY(table->horizontalScrollBar()->isVisible());
    const QList<int> widths = columnWidths(table);
    QVERIFY(screenshot(window, u"related-offline-library.png"_s));

    QToolButton *related = nullptr;
    for (QToolButton *button : window->findChildren<QToolButton *>()) {
        if (button->isVisible() && button->defaultAction()
            && button->defaultAction()->text() == u"Related Documents"_s)
            related = button;
    }
    QVERIFY(related);
    QTest::mouseClick(related, Qt::LeftButton);
    NotificationBar *bar = window->form()->libraryNotificationBar;
    QTRY_VERIFY_WITH_TIMEOUT(bar->currentNotification()
            && bar->currentNotification()->text()
                == u"There was an error fetching related documents, please try again."_s,
        30000);
    QCOMPARE(table->viewMode(), DocumentsView::SearchView);
    QVERIFY(screenshot(window, u"related-offline-notice.png"_s));

    QPushButton *close = bar->findChild<QPushButton *>(u"notificationBarCloseButton"_s);
    QVERIFY(close);
    QTest::mouseClick(close, Qt::LeftButton);
    QTRY_COMPARE(table->viewMode(), DocumentsView::TableView);
    QTRY_VERIFY(table->verticalScrollBar()->isVisible());
    QTest::qWait(200);
    QVERIFY(screenshot(window, u"related-offline-closed.png"_s));
    QCOMPARE(columnWidths(table), widths);
    QVERIFY(table->horizontalScrollBar()->isVisible());

    OpenApiQueryFactory::setOpenApiServer(QString());
    OpenApiQueryFactory::setOpenApiPort(0);
}

QUILLERY_SANDBOXED_TEST_MAIN(TestCatalogSearchJourneys)
#include "tst_CatalogSearchJourneys.moc"
