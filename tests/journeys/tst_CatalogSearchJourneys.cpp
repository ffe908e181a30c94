#include "JourneySupport.h"

#include <common/SandboxedTestMain.h>

#include <ui/catalog/CatalogSearchInstructions.h>
#include <ui/dialogs/NotificationBar.h>

#include <openapi/OpenApiQueryFactory.h>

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

QUILLERY_SANDBOXED_TEST_MAIN(TestCatalogSearchJourneys)
#include "tst_CatalogSearchJourneys.moc"
