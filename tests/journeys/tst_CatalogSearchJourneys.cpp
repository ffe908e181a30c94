#include "JourneySupport.h"

#include <common/SandboxedTestMain.h>

#include <ui/catalog/CatalogSearchInstructions.h>
#include <ui/details/DetailsNotesPane.h>
#include <ui/details/DocumentSimpleActionPanel.h>
#include <ui/dialogs/NotificationBar.h>

#include <data/store/ApplicationOAuth2.h>
#include <openapi/OpenApiQueryFactory.h>
#include <shared/OAuth2Session.h>

#include <common/webservice/CatalogSearchStandIn.h>

#include <QPushButton>
#include <QStackedWidget>
#include <QTcpServer>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace Journey;

class TestCatalogSearchJourneys : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void withoutTheServiceASearchEndsInItsNotice();
    void aResultFoundIsSavedToTheLibrary();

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
                == u"There was an error during the search, please try again."_s,
        30000);
    QVERIFY(bar->isVisible());
    QVERIFY(program.table()->isVisible());
    QVERIFY(!instructions->isVisible());
    QVERIFY(screenshot(window, u"catalog-search-unreachable.png"_s));

    // All Documents gives the library its table back.
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    QTRY_VERIFY(!window->form()->centralSearchFieldFrame->isVisible());
    OpenApiQueryFactory::setOpenApiServer(QString());
    OpenApiQueryFactory::setOpenApiPort(0);
}

// Against the catalogue's stand-in: a query typed, the next page loaded from the last row, a
// result selected shows in the details pane, whose button saves it into All Documents.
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

    QVERIFY(clickSidebarEntry(window, u"Literature Search"_s));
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
    QVERIFY(screenshot(window, u"catalog-search-details.png"_s));
    QTest::mouseClick(panel->form().actionButton, Qt::LeftButton);
    QTRY_COMPARE(panel->form().actionLabel->text(), u"Saved to library"_s);

    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    QTRY_VERIFY(shownTitles(table).contains(u"Graphene sheet 7"_s));
    OpenApiQueryFactory::setOpenApiScheme(QString());
    OpenApiQueryFactory::setOpenApiServer(QString());
    OpenApiQueryFactory::setOpenApiPort(0);
}

QUILLERY_SANDBOXED_TEST_MAIN(TestCatalogSearchJourneys)
#include "tst_CatalogSearchJourneys.moc"
