#include <common/webservice/LoopbackTls.h>
#include <common/webservice/WebServiceStandIn.h>
#include <shared/GlobalSettings.h>
#include <shared/Platform.h>
#include <shared/SettingStore.h>
#include <shared/Settings.h>
#include <shared/WorkerJob.h>
#include <ui/dialogs/UpdateCheckController.h>
#include <ui/dialogs/UpdateFoundDialog.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QWidget>

#include <memory>

using namespace Qt::StringLiterals;

class TestUpdateCheckController : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void answersTheCheck_data();
    void answersTheCheck();
    void unencryptedConnectionSettingAsksOverHttp();
    void serverGivenWithItsSchemeIsAsked();
    void updateThatCannotBeInstalledInstallsNothing_data();
    void updateThatCannotBeInstalledInstallsNothing();
    void dialogStateFromTheNotesAddress_data();
    void dialogStateFromTheNotesAddress();
    void checkDuringADownloadSaysSo();
    void newDownloadReplacesTheUpdateLeftForTheExit();

private:
    // Lives as long as the test object. Its port is written into the settings once, so a test that
    // replaced the server would leave the setting pointing at the old port.
    std::unique_ptr<WebServiceStandIn> m_server;
};

void TestUpdateCheckController::initTestCase()
{
    // Comes before the settings are first touched here, so that paths taken from QStandardPaths
    // lead to test locations instead of the user's own.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(LoopbackTls::trustAuthority());
    m_server = std::make_unique<WebServiceStandIn>(LoopbackTls::serverConfiguration());
    QVERIFY(m_server->isListening());
    // The port is read from the server, so this has to follow its creation. The value has no
    // scheme: the encryption setting decides between http and https, and the test for a server
    // with a scheme puts its own in front.
    Settings::global()->setValue(Settings::QuilleryWeb_Server,
        u"127.0.0.1:%1"_s.arg(m_server->port()), Settings::SessionOnly);
}

void TestUpdateCheckController::cleanup()
{
    // This runs after each data row as well, so a route or key from one row cannot decide the
    // result of the next. The server setting is left alone, because it is written only once for
    // the class.
    m_server->removeRoutes();
    m_server->clearRequests();
    Settings::global()->store()->remove(u"General/updateReleaseKey"_s);
    Platform::setUnixDistroBuild(false);
}

void TestUpdateCheckController::answersTheCheck_data()
{
    QTest::addColumn<bool>("silent");
    QTest::addColumn<bool>("updateExists");
    QTest::addColumn<bool>("releaseKey");
    QTest::addColumn<bool>("distroBuild");
    QTest::addColumn<int>("shownState"); // -1: nothing shown
    QTest::addColumn<bool>("installOffered");

    QTest::newRow("silent check, nothing new") << true << false << false << false << -1 << false;
    // A silent check stays quiet only when nothing is new. With an update it opens the same dialog
    // as an explicit check, here without the install button because no key is stored.
    QTest::newRow("silent check, update without release key")
        << true << true << false << false << int(UpdateFoundDialog::UpdateFound) << false;
    QTest::newRow("explicit check, nothing new")
        << false << false << false << false << int(UpdateFoundDialog::UpToDate) << false;
    QTest::newRow("explicit check, update with release key")
        << false << true << true << false << int(UpdateFoundDialog::UpdateFound) << true;
    // The key is present in this row, so the build flag alone has to withhold the install button.
    QTest::newRow("distribution build never installs")
        << false << true << true << true << int(UpdateFoundDialog::UpdateFound) << false;
}

void TestUpdateCheckController::answersTheCheck()
{
    QFETCH(bool, silent);
    QFETCH(bool, updateExists);
    QFETCH(bool, releaseKey);
    QFETCH(bool, distroBuild);
    QFETCH(int, shownState);
    QFETCH(bool, installOffered);
    // Without the route the server has no release notes to give, and the check has to take that
    // answer as nothing new.
    if (updateExists) {
        // The check asks for changelog.html, and a successful answer means an update was found.
        // Other paths under the route get 404, so a download started by Install fails on its first
        // request.
        m_server->route("GET", u"/autoupdates/*"_s, [](const RecordedRequest &request) {
            return request.path.endsWith(u"/changelog.html"_s)
                ? StandInReply::ok("<p>Version 9 notes</p>", "text/html")
                : StandInReply::withStatus(404);
        });
    }
    if (releaseKey) {
        // Thirty-two bytes in Base64 are what makes Install available. The key is written to the
        // underlying store, and cleanup() removes it from there.
        Settings::global()->store()->setValue(
            u"General/updateReleaseKey"_s, QString::fromLatin1(QByteArray(32, '\x07').toBase64()));
    }
    Platform::setUnixDistroBuild(distroBuild);
    QWidget window;
    UpdateCheckController controller(&window);
    QSignalSpy jobs(&controller, &UpdateCheckController::downloadStarted);
    if (silent)
        controller.silentCheckForUpdates();
    else
        controller.checkForUpdates();
    // Waits until the check has really been sent. Without this, the row that expects no dialog
    // could pass before anything was asked.
    QTRY_COMPARE(m_server->requests().size(), 1);
    if (shownState < 0) {
        // That nothing appears cannot be waited for, so the event loop gets 300 ms to deliver the
        // reply. The controller may own a dialog by then, as long as it is not visible.
        QTest::qWait(300);
        QVERIFY(!controller.updateDialog() || !controller.updateDialog()->isVisible());
        return;
    }
    QTRY_VERIFY(controller.updateDialog()
        && controller.updateDialog()->state() == UpdateFoundDialog::State(shownState));
    UpdateFoundDialog *dialog = controller.updateDialog();
    QTRY_VERIFY(dialog->isVisible());
    auto *install = dialog->findChild<QPushButton *>(u"updateInstallButton"_s);
    // findChild() also finds hidden widgets, so the button must not exist at all when installing
    // is not offered.
    QCOMPARE(install != nullptr, installOffered);
    if (shownState == UpdateFoundDialog::UpdateFound) {
        QVERIFY(dialog->findChild<QTextBrowser *>(u"updateChangelogView"_s)
                    ->toPlainText()
                    .contains(u"Version 9 notes"_s));
    }
    if (!install)
        return;
    // Install asks for the signed file list and shows the download as a job. The stand-in has
    // none: the failure's warning is answered as it opens.
    QTimer answerer;
    QStringList warnings;
    // The timer keeps firing inside the event loop of a modal box, so it can close a warning that
    // would otherwise hold up the test. The title is noted first, for the comparison at the end.
    connect(&answerer, &QTimer::timeout, this, [&warnings] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            warnings << box->windowTitle();
            box->reject();
        }
    });
    // Started before the click, because the warning can open as soon as the event loop runs again.
    answerer.start(20);
    QTest::mouseClick(install, Qt::LeftButton);
    QTRY_COMPARE(jobs.size(), 1);
    QTRY_VERIFY(m_server->requests().size() >= 2);
    // Request 0 was the check for the release notes, so index 1 is the first request of the
    // download.
    QVERIFY(m_server->requests().at(1).path.endsWith(u"/file_list.xml"_s));
    // The spy stores only the pointer that the signal carried. It does not keep the job alive, so
    // the job is read before the wait for the warning.
    auto *job = jobs.first().at(0).value<WorkerJob *>();
    QCOMPARE(job->progressMessage(), u"Downloading updates"_s);
    QTRY_COMPARE(warnings, QStringList { u"Update Problem"_s });
}

void TestUpdateCheckController::unencryptedConnectionSettingAsksOverHttp()
{
    Settings::global()->setValue(
        Settings::General_UnencryptedConnection, true, Settings::SessionOnly);
    QWidget window;
    UpdateCheckController controller(&window);
    controller.silentCheckForUpdates();
    // Switched back before the first comparison, since a failing QCOMPARE leaves the function and
    // would keep plain HTTP on for later tests. It also shows that the address is fixed during the
    // call: it must still say http after the setting has changed.
    Settings::global()->setValue(
        Settings::General_UnencryptedConnection, false, Settings::SessionOnly);
    QCOMPARE(controller.updateUrl().scheme(), u"http"_s);
    // No event loop runs between the two calls, so the first check is still unanswered here. The
    // second call must pick up the changed setting all the same.
    controller.silentCheckForUpdates();
    QCOMPARE(controller.updateUrl().scheme(), u"https"_s);
}

// A server setting written with its scheme, as "--setting" keeps it: the check goes to its
// host and port, not to a host called "https".
void TestUpdateCheckController::serverGivenWithItsSchemeIsAsked()
{
    Settings *settings = Settings::global();
    const QString server = settings->value(Settings::QuilleryWeb_Server).toString();
    settings->setValue(Settings::QuilleryWeb_Server, u"https://"_s + server, Settings::SessionOnly);
    QWidget window;
    UpdateCheckController controller(&window);
    controller.silentCheckForUpdates();
    // Restored before the comparisons, which may return early; the later tests need the plain host
    // and port.
    settings->setValue(Settings::QuilleryWeb_Server, server, Settings::SessionOnly);
    QCOMPARE(controller.updateUrl().host(), u"127.0.0.1"_s);
    QCOMPARE(controller.updateUrl().port(), int(m_server->port()));
    QTRY_COMPARE(m_server->requests().size(), 1);
}

void TestUpdateCheckController::updateThatCannotBeInstalledInstallsNothing_data()
{
    QTest::addColumn<bool>("releaseKey");
    QTest::addColumn<bool>("distroBuild");
    QTest::newRow("no release key") << false << false;
    // One obstacle is enough: this row has a key, so only the build flag stands in the way.
    QTest::newRow("distribution build") << true << true;
}

void TestUpdateCheckController::updateThatCannotBeInstalledInstallsNothing()
{
    QFETCH(bool, releaseKey);
    QFETCH(bool, distroBuild);
    // Unlike the 404 in answersTheCheck(), other paths succeed here. A download started by mistake
    // would get an answer and leave its request in the list checked at the end.
    m_server->route("GET", u"/autoupdates/*"_s, [](const RecordedRequest &request) {
        return request.path.endsWith(u"/changelog.html"_s)
            ? StandInReply::ok("<p>Version 9 notes</p>", "text/html")
            : StandInReply::ok("<files/>", "text/xml");
    });
    if (releaseKey) {
        Settings::global()->store()->setValue(
            u"General/updateReleaseKey"_s, QString::fromLatin1(QByteArray(32, '\x07').toBase64()));
    }
    Platform::setUnixDistroBuild(distroBuild);
    QWidget window;
    UpdateCheckController controller(&window);
    QSignalSpy jobs(&controller, &UpdateCheckController::downloadStarted);
    controller.checkForUpdates();
    QTRY_VERIFY(controller.updateDialog()
        && controller.updateDialog()->state() == UpdateFoundDialog::UpdateFound);
    UpdateFoundDialog *dialog = controller.updateDialog();
    QTRY_VERIFY(dialog->isVisible());
    QVERIFY(dialog->findChild<QTextBrowser *>(u"updateChangelogView"_s)
                ->toPlainText()
                .contains(u"Version 9 notes"_s));
    QVERIFY(!dialog->findChild<QPushButton *>(u"updateInstallButton"_s));
    // The row's name is part of the file name, as in "UpdateFoundDialog-no release key.png", so
    // the second row does not overwrite the picture of the first. The pictures are saved beside
    // the test program.
    const QString screenshot
        = QDir(QCoreApplication::applicationDirPath())
              .filePath(u"UpdateFoundDialog-%1.png"_s.arg(QTest::currentDataTag()));
    QVERIFY2(dialog->grab().save(screenshot), qPrintable(screenshot));

    // However the dialog is accepted, no download and no install starts.
    dialog->accept();
    // Gives a wrongly started download time to emit its signal and send its request before both
    // are ruled out.
    QTest::qWait(300);
    QCOMPARE(jobs.size(), 0);
    // Only the release notes were asked for. (A check the previous test left in flight may still
    // reach the shared stand-in, so the requests are told apart by what they ask for.)
    for (const RecordedRequest &request : m_server->requests())
        QVERIFY2(request.path.endsWith(u"/changelog.html"_s), qPrintable(request.path));
}

void TestUpdateCheckController::dialogStateFromTheNotesAddress_data()
{
    // The numbers are cast to UpdateFoundDialog::State, so the rows depend on the order of that
    // enum: 0 is checking, 1 found, 2 up to date and 3 failed.
    QTest::addColumn<int>("state");
    QTest::addColumn<QUrl>("notes");
    QTest::addColumn<bool>("distribution");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message"); // %1: the program's version
    QTest::addColumn<QStringList>("buttons");
    const QUrl notes(u"https://127.0.0.1/notes?v=<2>"_s);
    QTest::newRow("checking") << 0 << QUrl() << false << u"Checking for Updates"_s
                              << u"Checking for Updates..."_s << QStringList { u"Close"_s };
    // The empty message is compared like the others: in the found state the label must have no
    // text.
    QTest::newRow("found") << 1 << notes << false << u"Update Found"_s << QString()
                           << QStringList { u"Not Now"_s, u"Install"_s };
    QTest::newRow("found, distribution build")
        << 1 << notes << true << u"Update Found"_s << QString() << QStringList { u"Close"_s };
    QTest::newRow("up to date") << 2 << QUrl() << false << u"Quillery Update"_s
                                << u"You are using the latest version of Quillery Desktop (%1)"_s
                                << QStringList { u"Close"_s };
    QTest::newRow("failed") << 3 << QUrl() << false << u"Quillery Update"_s
                            << u"Quillery Desktop was unable to check for a newer version: "
                               "<b>timed out</b>"_s
                            << QStringList { u"Close"_s };
}

void TestUpdateCheckController::dialogStateFromTheNotesAddress()
{
    QFETCH(int, state);
    QFETCH(QUrl, notes);
    QFETCH(bool, distribution);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(QStringList, buttons);
    Platform::setUnixDistroBuild(distribution);
    UpdateFoundDialog dialog(nullptr);
    // Every row passes the same error text, but only the failed row expects it in the message. Its
    // tags must appear there as written, which is why the label has to be in plain text format.
    dialog.setState(UpdateFoundDialog::State(state), notes, u"<b>timed out</b>"_s);
    QCOMPARE(dialog.windowTitle(), title);
    auto *label = dialog.findChild<QLabel *>(u"updateMessageLabel"_s);
    QCOMPARE(label->text(), message.replace(u"%1"_s, QCoreApplication::applicationVersion()));
    QCOMPARE(label->textFormat(), state == 1 ? Qt::RichText : Qt::PlainText);
    QStringList shown;
    for (QAbstractButton *button : dialog.findChild<QDialogButtonBox *>()->buttons())
        shown << button->text();
    // QDialogButtonBox orders its buttons by the platform's layout, so both lists are sorted and
    // only the set of texts is compared.
    shown.sort();
    buttons.sort();
    QCOMPARE(shown, buttons);
    // The notes are not fetched: their address is shown, escaped.
    auto *view = dialog.findChild<QTextBrowser *>(u"updateChangelogView"_s);
    // The dialog is never shown, so isVisible() would be false for every child. isVisibleTo()
    // tells whether the view would appear once the dialog does.
    QCOMPARE(view->isVisibleTo(&dialog), !notes.isEmpty());
    if (!notes.isEmpty())
        QVERIFY(view->toPlainText().contains(notes.toString()));
}

// Check Now (or a change of the update channel, which checks too) while an update is being
// downloaded: the download goes on, and the dialog says so instead of checking for ever.
void TestUpdateCheckController::checkDuringADownloadSaysSo()
{
    m_server->route("GET", u"/autoupdates/*"_s, [](const RecordedRequest &request) {
        if (request.path.endsWith(u"/changelog.html"_s))
            return StandInReply::ok("<p>Version 9 notes</p>", "text/html");
        // The download's file list is refused only after four seconds. Until then the download
        // counts as running, which leaves time for the second check below.
        StandInReply slow = StandInReply::withStatus(404);
        slow.delayMs = 4000;
        return slow;
    });
    Settings::global()->store()->setValue(
        u"General/updateReleaseKey"_s, QString::fromLatin1(QByteArray(32, '\x07').toBase64()));
    QWidget window;
    UpdateCheckController controller(&window);
    QSignalSpy jobs(&controller, &UpdateCheckController::downloadStarted);
    controller.checkForUpdates();
    QTRY_VERIFY(controller.updateDialog()
        && controller.updateDialog()->state() == UpdateFoundDialog::UpdateFound);
    auto *install = controller.updateDialog()->findChild<QPushButton *>(u"updateInstallButton"_s);
    QVERIFY(install);
    QTest::mouseClick(install, Qt::LeftButton);
    QTRY_COMPARE(jobs.size(), 1);
    // The second request belongs to the download, so from here on it is waiting for the delayed
    // reply.
    QTRY_VERIFY(m_server->requests().size() >= 2);

    controller.checkForUpdates();
    // Fetched again after the second check, so the test holds whether the controller keeps its
    // dialog or makes another.
    UpdateFoundDialog *dialog = controller.updateDialog();
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    QCOMPARE(dialog->state(), UpdateFoundDialog::Downloading);
    QVERIFY(dialog->findChild<QLabel *>(u"updateMessageLabel"_s)->text().contains(u"downloaded"_s));
    QVERIFY(!dialog->findChild<QPushButton *>(u"updateInstallButton"_s));
    // The download still runs: its job has not ended and no second check was sent.
    auto *job = jobs.first().at(0).value<WorkerJob *>();
    // The spy sees only what is emitted from now on, so the delayed reply must still be
    // outstanding when it is attached.
    QSignalSpy ended(job, &WorkerJob::finished);
    QTest::qWait(300);
    QCOMPARE(ended.size(), 0);
    int checks = 0;
    // Each match adds 1. The first check accounts for one request, and a second check that reached
    // the server would make it two.
    for (const RecordedRequest &request : m_server->requests())
        checks += request.path.endsWith(u"/changelog.html"_s);
    QCOMPARE(checks, 1);
    // The failed download's warning is answered as it opens.
    QTimer answerer;
    connect(&answerer, &QTimer::timeout, this, [] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget()))
            box->reject();
    });
    answerer.start(20);
    // The usual wait of five seconds would leave little room after the delay of four. Waiting for
    // the end also keeps the controller and its window alive until the job is done.
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 10000);
}

// "Install Later", then Check Now and Install again: the new download takes the place of the
// one left for the exit (it is written into the same folder), so a failed new download leaves
// nothing to install at the exit, and no warning then.
void TestUpdateCheckController::newDownloadReplacesTheUpdateLeftForTheExit()
{
    m_server->route("GET", u"/autoupdates/*"_s, [](const RecordedRequest &request) {
        return request.path.endsWith(u"/changelog.html"_s)
            ? StandInReply::ok("<p>Version 9 notes</p>", "text/html")
            : StandInReply::withStatus(404);
    });
    Settings::global()->store()->setValue(
        u"General/updateReleaseKey"_s, QString::fromLatin1(QByteArray(32, '\x07').toBase64()));
    QWidget window;
    UpdateCheckController controller(&window);
    QStringList warnings;
    QTimer answerer;
    // Two kinds of modal window are answered: a message box is noted by its text and closed, and
    // the install dialog is put off with its Install Later button. Only message boxes count as
    // warnings.
    connect(&answerer, &QTimer::timeout, this, [&warnings] {
        QWidget *modal = QApplication::activeModalWidget();
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            warnings << box->text();
            box->reject();
        } else if (modal && modal->objectName() == u"InstallUpdatesDialog"_s) {
            modal->findChild<QPushButton *>(u"installLaterButton"_s)->click();
        }
    });
    // Must run before the direct call below, as a modal dialog opened inside that call can be
    // answered only by this timer.
    answerer.start(20);
    // A download completed earlier was left for the exit.
    QMetaObject::invokeMethod(&controller, "applyDownloadedUpdates", Qt::DirectConnection,
        Q_ARG(QString, QDir::temp().filePath(u"quilleryUpdateLeftForExit"_s)));

    // Created after the earlier download was handed over, so it counts only the job that Install
    // starts now.
    QSignalSpy jobs(&controller, &UpdateCheckController::downloadStarted);
    controller.checkForUpdates();
    QTRY_VERIFY(controller.updateDialog()
        && controller.updateDialog()->state() == UpdateFoundDialog::UpdateFound);
    auto *install = controller.updateDialog()->findChild<QPushButton *>(u"updateInstallButton"_s);
    QVERIFY(install);
    QTest::mouseClick(install, Qt::LeftButton);
    QTRY_COMPARE(jobs.size(), 1);
    // The file list gets 404, so the new download fails and brings up one warning.
    QTRY_COMPARE(warnings.size(), 1);
    QVERIFY2(warnings.first().contains(u"downloading"_s), qPrintable(warnings.first()));

    // If the earlier folder were still remembered, this would try to install from it, and the
    // resulting warning would raise the count to 2.
    controller.promptToInstallOnExit();
    // At 20 ms a tick, this gives the timer about ten chances to catch a late warning.
    QTest::qWait(200);
    QCOMPARE(warnings.size(), 1);
}

QTEST_MAIN(TestUpdateCheckController)
#include "tst_UpdateCheckController.moc"
