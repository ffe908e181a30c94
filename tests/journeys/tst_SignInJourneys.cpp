#include "JourneySupport.h"

#include <common/SandboxedTestMain.h>
#include <common/webservice/WebServiceStandIn.h>

#include <openapi/OpenApiQueryFactory.h>
#include <shared/SecretStore.h>
#include <ui/dialogs/NotificationBar.h>

#include <QLabel>
#include <QNetworkProxy>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextStream>

#include <memory>

using namespace Qt::StringLiterals;
using namespace Journey;

namespace {

QString noticeText(MainWindow *window)
{
    const Notification::Pointer notice = window->form()->notificationBar->currentNotification();
    return notice ? notice->text() : QString();
}

// F5, as the user presses it over the document list, once the command can be used.
void pressSynchronize(MainWindow *window)
{
    QAction *synchronize = nullptr;
    for (QAction *entry : window->form()->menuFile->actions()) {
        if (entry->objectName() == u"synchronizeAction"_s)
            synchronize = entry;
    }
    QVERIFY(synchronize);
    QTRY_VERIFY_WITH_TIMEOUT(synchronize->isEnabled(), 30000);
    QTest::keyClick(window->form()->documentsView, Qt::Key_F5);
}

} // namespace

// Signing in from the command line against a server nobody answers at, as a user who tries an
// account before the service is there.
class TestSignInJourneys : public Journey::Test
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void failedSignInKeepsTheLibrary();
    void quitRightAfterTurningDownTheSignIn();

private:
    QTemporaryDir m_home;
    // Every connection that would leave this machine goes to this proxy, which drops it.
    std::unique_ptr<WebServiceStandIn> m_proxy;
};

void TestSignInJourneys::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(QDir().mkpath(m_home.filePath(u"home"_s)));
    qputenv("HOME", m_home.filePath(u"home"_s).toUtf8());
    // Secrets go to the data directory's file: a desktop keyring would prompt.
    QStandardPaths::setTestModeEnabled(true);
    SecretStore::global();
    QVERIFY(prepareProgram());
    m_proxy = std::make_unique<WebServiceStandIn>();
    QVERIFY(m_proxy->isListening());
    m_proxy->reply({}, u"*"_s, StandInReply::failing(StandInReply::Fault::Drop));
    Settings *settings = Settings::global();
    settings->setValue(Settings::QuilleryWeb_ProxyType, u"HttpProxy"_s, Settings::SessionOnly);
    settings->setValue(Settings::QuilleryWeb_ProxyServer, u"127.0.0.1"_s, Settings::SessionOnly);
    settings->setValue(Settings::QuilleryWeb_ProxyPort, m_proxy->port(), Settings::SessionOnly);
}

void TestSignInJourneys::cleanupTestCase()
{
    OpenApiQueryFactory::setOpenApiScheme(QString());
    OpenApiQueryFactory::setOpenApiServer(QString());
    OpenApiQueryFactory::setOpenApiPort(0);
    QNetworkProxy::setApplicationProxy(QNetworkProxy(QNetworkProxy::NoProxy));
}

// A library kept without an account; a start with "--account --password --server" whose
// sign-in fails; then an ordinary start, where the user skips the sign-in: every document is
// there.
void TestSignInJourneys::failedSignInKeepsTheLibrary()
{
    const quint16 closed = closedPort();
    QVERIFY(closed);
    OpenApiQueryFactory::setOpenApiScheme(u"https"_s);
    OpenApiQueryFactory::setOpenApiServer(u"127.0.0.1"_s);
    OpenApiQueryFactory::setOpenApiPort(closed);
    useDataDirectory(m_home.filePath(u"library"_s));
    const Inputs inputs = copyInputs(QFINDTESTDATA("data"), m_home.filePath(u"inputs"_s));
    const QStringList titles = [] {
        QStringList sorted = bibtexTitles();
        sorted.sort();
        return sorted;
    }();

    // Without an account: the reading list goes into the library.
    {
        Program program;
        QVERIFY(program.start());
        QVERIFY(program.window()->account().email().isEmpty());
        skipTips(program.window());
        QVERIFY(importList(program, inputs.bibtex, int(titles.size())));
        QCOMPARE(shownTitles(program.table()), titles);
    }

    // Signed in from the command line, with a server given with its scheme and port.
    {
        CommandLineOptions options;
        QString printed;
        QTextStream output(&printed);
        QVERIFY(!options.handleOptions(
            { u"quillery"_s, u"--account"_s, u"x@example.org"_s, u"--password"_s, u"y"_s,
                u"--server"_s, u"https://127.0.0.1:%1"_s.arg(closed) },
            &output, &output));
        Program program;
        QVERIFY(program.start(options));
        MainWindow *window = program.window();
        QCOMPARE(window->account().email(), u"x@example.org"_s);
        QCOMPARE(window->account().server(), u"127.0.0.1"_s);
        QCOMPARE(window->account().port(), int(closed));
        // The account never signed in: the library without an account stays where it was.
        QVERIFY(QFileInfo::exists(Locations::dataLocation() + u"/online.sqlite"_s));
        QCOMPARE(program.table()->model()->rowCount(), 0);
        // The synchronisation reaches the server's address, and says it cannot connect.
        QTRY_VERIFY_WITH_TIMEOUT(noticeText(window).contains(u"Unable to connect"_s), 30000);
        QVERIFY(screenshot(window, u"sign-in-failed.png"_s));
        auto *close = window->form()->notificationBar->findChild<QPushButton *>(
            u"notificationBarCloseButton"_s);
        QVERIFY(close);
        // Closed, it gives way to what the window said before the synchronisation: where the
        // documents are.
        QTest::mouseClick(close, Qt::LeftButton);
        QTRY_VERIFY(noticeText(window).startsWith(
            u"The documents you added without signing in are kept in a library of their own"_s));
        QVERIFY(screenshot(window, u"sign-in-failed-library-apart.png"_s));
        // F5 tries again, and says again why it could not.
        pressSynchronize(window);
        QTRY_VERIFY_WITH_TIMEOUT(noticeText(window).contains(u"Unable to connect"_s), 30000);
    }

    // The next start knows no account: the wizard asks, and the user skips it.
    Settings *settings = Settings::global();
    for (Settings::Key key : { Settings::QuilleryWeb_UserEmail, Settings::QuilleryWeb_PasswordHash,
             Settings::QuilleryWeb_Server })
        settings->remove(key);
    Program program;
    program.launch();
    QDialog *wizard = waitForWizard();
    QVERIFY(wizard);
    auto *skip = wizard->findChild<QPushButton *>(u"skipButton"_s);
    QVERIFY(skip);
    QTRY_VERIFY_WITH_TIMEOUT(skip->isVisible() && skip->isEnabled(), 30000);
    QTest::mouseClick(skip, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(program.manager()->mainWindow(), 20000);
    QVERIFY(program.takeWindow());
    MainWindow *window = program.window();
    QVERIFY(window->account().email().isEmpty());
    skipTips(window);
    QVERIFY(clickSidebarEntry(window, u"All Documents"_s));
    QTRY_COMPARE_WITH_TIMEOUT(shownTitles(program.table()), titles, 20000);
    QVERIFY(screenshot(window, u"sign-in-skipped.png"_s));
    // Without an account F5 has nothing to synchronise with, and says so.
    pressSynchronize(window);
    QTRY_VERIFY(noticeText(window).startsWith(u"This library belongs to no account"_s));
    QVERIFY(screenshot(window, u"sign-in-skipped-sync.png"_s));
    // Restores what prepareProgram() set up for the journeys.
    settings->setValue(Settings::QuilleryWeb_PasswordHash, u"0123abcd"_s, Settings::SessionOnly);
}

// File › Sign In..., then Escape on the wizard and the window closed in the same turn of the
// event loop, as a user quitting at once does: the program ends without a crash.
void TestSignInJourneys::quitRightAfterTurningDownTheSignIn()
{
    useDataDirectory(m_home.filePath(u"library-quit"_s));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    skipTips(window);
    QVERIFY(chooseMenuEntry(window, program.form()->menuFile, program.form()->actionSignIn));
    QDialog *wizard = waitForWizard();
    QVERIFY(wizard);
    const QPointer<QDialog> shown = wizard;
    const QPointer<MainWindow> closing = window;
    QTest::keyClick(wizard, Qt::Key_Escape);
    program.quit();
    // Turned down, the wizard brings no new window: none is left once the old one has gone,
    // which on a busy machine may take longer than the quit waits for.
    QTRY_VERIFY(!shown);
    QTRY_VERIFY_WITH_TIMEOUT(!closing, 30000);
    QTest::qWait(500);
    const QWidgetList left = QApplication::topLevelWidgets();
    for (const QWidget *widget : left)
        QVERIFY2(!qobject_cast<const MainWindow *>(widget), "a window came up after the refusal");
}

QUILLERY_SANDBOXED_TEST_MAIN(TestSignInJourneys)
#include "tst_SignInJourneys.moc"
