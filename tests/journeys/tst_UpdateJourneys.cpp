#include "JourneySupport.h"

#include <common/SandboxedTestMain.h>
#include <common/webservice/LoopbackTls.h>
#include <common/webservice/WebServiceStandIn.h>
#include <ui/dialogs/UpdateCheckController.h>
#include <ui/dialogs/UpdateFoundDialog.h>

#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <memory>

using namespace Qt::StringLiterals;
using namespace Journey;

// Help › Check for Updates › Check Now against the update server: the program is up to date, a
// new version is announced with its release notes, or the server cannot be reached.
class TestUpdateJourneys : public Journey::Test
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void checkNowTellsWhatItFound();
    void checkNowWhenTheServerNeverAnswers();

private:
    // Check Now from the menu bar; the dialog once it says more than "checking".
    UpdateFoundDialog *checkNow(MainWindow *window, int waitMs = 20000);
    bool screenshotOf(QWidget *dialog, const QString &name);
    void closeWithButton(UpdateFoundDialog *dialog);

    QTemporaryDir m_home;
    std::unique_ptr<WebServiceStandIn> m_server;
};

void TestUpdateJourneys::initTestCase()
{
    QVERIFY(m_home.isValid());
    QVERIFY(prepareProgram());
    QCoreApplication::setApplicationVersion(u"1.19"_s); // as the program's application object does
    QVERIFY(LoopbackTls::trustAuthority());
    m_server = std::make_unique<WebServiceStandIn>(LoopbackTls::serverConfiguration());
    QVERIFY(m_server->isListening());
    Settings::global()->setValue(Settings::QuilleryWeb_Server,
        u"127.0.0.1:%1"_s.arg(m_server->port()), Settings::SessionOnly);
}

UpdateFoundDialog *TestUpdateJourneys::checkNow(MainWindow *window, int waitMs)
{
    auto *updates = window->findChild<QMenu *>(u"checkForUpdatesMenu"_s);
    auto *help = updates ? qobject_cast<QMenu *>(updates->parent()) : nullptr;
    auto *entry = window->findChild<QAction *>(u"checkNowAction"_s);
    if (!help || !entry || !chooseSubmenuEntry(window, help, updates, entry))
        return nullptr;
    UpdateCheckController *controller = window->updateCheckController();
    const bool answered = QTest::qWaitFor(
        [controller] {
            return controller->updateDialog() && controller->updateDialog()->isVisible()
                && controller->updateDialog()->state() != UpdateFoundDialog::Checking;
        },
        waitMs);
    return answered ? controller->updateDialog() : nullptr;
}

bool TestUpdateJourneys::screenshotOf(QWidget *dialog, const QString &name)
{
    QTest::qWait(300);
    return dialog->grab().save(QCoreApplication::applicationDirPath() + u'/' + name);
}

void TestUpdateJourneys::closeWithButton(UpdateFoundDialog *dialog)
{
    auto *close = dialog->findChild<QPushButton *>(u"updateCloseButton"_s);
    QVERIFY(close);
    QPointer<UpdateFoundDialog> watched(dialog);
    QTest::mouseClick(close, Qt::LeftButton);
    QTRY_VERIFY(watched.isNull() || !watched->isVisible());
}

void TestUpdateJourneys::checkNowTellsWhatItFound()
{
    useDataDirectory(m_home.filePath(u"library"_s));
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();
    // The check of the first show asks the same server and, finding nothing, says nothing.
    const auto askedForNotes = [this] {
        int asked = 0;
        for (const RecordedRequest &request : m_server->requests())
            asked += request.path.endsWith(u"/changelog.html"_s) ? 1 : 0;
        return asked;
    };
    QTRY_COMPARE_WITH_TIMEOUT(askedForNotes(), 1, 10000);
    QVERIFY(!window->updateCheckController()->updateDialog());

    // Nothing newer: the server has no release notes for this version.
    UpdateFoundDialog *dialog = checkNow(window);
    QVERIFY(dialog);
    QCOMPARE(dialog->state(), UpdateFoundDialog::UpToDate);
    auto *message = dialog->findChild<QLabel *>(u"updateMessageLabel"_s);
    QCOMPARE(message->text(), u"You are using the latest version of Quillery Desktop (1.19)"_s);
    QVERIFY(!dialog->findChild<QPushButton *>(u"updateInstallButton"_s));
    QVERIFY(screenshotOf(dialog, u"update-check-up-to-date.png"_s));
    closeWithButton(dialog);

    // A new version: its notes are shown with the download page; no release key is built in,
    // so nothing offers to install it.
    m_server->route("GET", u"/autoupdates/*"_s, [](const RecordedRequest &request) {
        if (!request.path.endsWith(u"/changelog.html"_s))
            return StandInReply::withStatus(404);
        return StandInReply::ok("<h2>Quillery Desktop 9.0</h2><ul><li>Faster search</li>"
                                "<li>A darker dark theme</li></ul>",
            "text/html");
    });
    dialog = checkNow(window);
    QVERIFY(dialog);
    QCOMPARE(dialog->state(), UpdateFoundDialog::UpdateFound);
    auto *notes = dialog->findChild<QTextBrowser *>(u"updateChangelogView"_s);
    QVERIFY(notes && notes->isVisible());
    QVERIFY(notes->toPlainText().contains(u"Faster search"_s));
    message = dialog->findChild<QLabel *>(u"updateMessageLabel"_s);
    QVERIFY2(message->text().contains(u"download-quillery-desktop"_s), qPrintable(message->text()));
    QVERIFY(!dialog->findChild<QPushButton *>(u"updateInstallButton"_s));
    QVERIFY(screenshotOf(dialog, u"update-check-found.png"_s));
    closeWithButton(dialog);
    for (const RecordedRequest &request : m_server->requests())
        QVERIFY2(!request.path.contains(u"file_list"_s), qPrintable(request.path));

    // The server cannot be reached.
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    const quint16 closedPort = probe.serverPort();
    probe.close();
    Settings::global()->setValue(
        Settings::QuilleryWeb_Server, u"127.0.0.1:%1"_s.arg(closedPort), Settings::SessionOnly);
    dialog = checkNow(window);
    QVERIFY(dialog);
    QCOMPARE(dialog->state(), UpdateFoundDialog::CheckFailed);
    message = dialog->findChild<QLabel *>(u"updateMessageLabel"_s);
    QVERIFY2(message->text().contains(u"unable to check for a newer version: Connection refused"_s),
        qPrintable(message->text()));
    for (const RecordedRequest &request : m_server->requests()) { // asked as this version
        if (request.path.endsWith(u"/changelog.html"_s))
            QVERIFY2(
                request.path.startsWith(u"/autoupdates/from-1.19/"_s), qPrintable(request.path));
    }
    QVERIFY(screenshotOf(dialog, u"update-check-unreachable.png"_s));
    closeWithButton(dialog);
    QVERIFY(program.warnings.isEmpty());
}

// A server that takes the connection and never answers (a captive portal, a proxy that holds
// the line): the check gives up after its half minute and says the server did not answer, not
// that the user stopped it.
void TestUpdateJourneys::checkNowWhenTheServerNeverAnswers()
{
    useDataDirectory(m_home.filePath(u"silent-library"_s));
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    Settings::global()->setValue(Settings::QuilleryWeb_Server,
        u"127.0.0.1:%1"_s.arg(silent.serverPort()), Settings::SessionOnly);
    Program program;
    QVERIFY(program.start());
    MainWindow *window = program.window();

    UpdateFoundDialog *dialog = checkNow(window, 30000 + programTimeout);
    QVERIFY(dialog);
    QCOMPARE(dialog->state(), UpdateFoundDialog::CheckFailed);
    auto *message = dialog->findChild<QLabel *>(u"updateMessageLabel"_s);
    QVERIFY2(message->text().contains(u"did not answer"_s), qPrintable(message->text()));
    QVERIFY2(!message->text().contains(u"cancel"_s, Qt::CaseInsensitive),
        qPrintable(message->text()));
    QVERIFY(screenshotOf(dialog, u"update-check-no-answer.png"_s));
    closeWithButton(dialog);
    QVERIFY(program.warnings.isEmpty());
}

QUILLERY_SANDBOXED_TEST_MAIN(TestUpdateJourneys)
#include "tst_UpdateJourneys.moc"
