/*
 * Tests the dialog that resets or restores the user's data, from the typed confirmation phrase to
 * the files left on disk. Each row gets a new data folder with one small database and settings
 * over a MapSettingStore, so a reset can be read off from file names and stored values. A restore
 * is driven by signals: checkBackupFile, prepareToRestore, restoreFiles and filesRestored, with
 * success returned through bool pointers. The tests play the receivers of these signals or connect
 * a real BackupHelper, then wait for the label to show the outcome.
 */
#include <common/MapSettingStore.h>
#include <common/TestUtils.h>
#include <data/maintenance/BackupCoordinator.h>
#include <data/maintenance/BackupHelper.h>
#include <data/maintenance/BackupTask.h>
#include <data/maintenance/DataRescue.h>
#include <sync/RemoteDataStore.h>
#include <shared/Account.h>
#include <shared/Settings.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteUtils.h>
#include <ui/startup/ResetDialog.h>

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// SQLite leaves a new file empty until something is stored, so the table makes it a real database.
// The chain stops at the first step that fails. The file is closed again because a reset has to
// rename it.
bool makeLibrary(const QString &path)
{
    SqliteDatabase database;
    return database.open(path, SqliteDatabase::ReadWrite | SqliteDatabase::Create)
        && SqliteUtils::exec(&database, u"CREATE TABLE Documents (id INTEGER PRIMARY KEY)"_s)
        && database.close();
}

// Hidden files and folders are listed too, so anything left beside the database shows up when
// whole lists are compared.
QStringList files(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

void saveScreenshot(QWidget *widget, const QString &name)
{
    const QString path = QDir(QCoreApplication::applicationDirPath()).filePath(name);
    QVERIFY2(widget->grab().save(path), qPrintable(path));
}

// A store whose server answers the clearing request later, with the given outcome.
class AnsweringRemoteDataStore final : public RemoteDataStore
{
public:
    AnsweringRemoteDataStore(const QString &dataLocation, ClearingPersonalStatus answer)
        : RemoteDataStore(dataLocation, Account(), nullptr, nullptr, nullptr)
        , m_answer(answer)
    {
    }
    // Returns with the status at running; the outcome follows 10 ms later from the event loop, so
    // a caller that wants it has to wait for the signal.
    void clearPersonal() override
    {
        m_status = ClearingPersonalRunning;
        // With the store as context object, the timer's function is not run once the store is
        // gone.
        QTimer::singleShot(10, this, [this] {
            // The status is changed before the signal goes out, so a receiver that asks for it
            // finds the final answer.
            m_status = m_answer;
            Q_EMIT clearingPersonalStatusChanged(m_status);
        });
    }
    ClearingPersonalStatus clearingPersonalStatus() const override { return m_status; }

private:
    ClearingPersonalStatus m_answer;
    // Holds until clearPersonal() is called.
    ClearingPersonalStatus m_status = ClearingPersonalUnavailable;
};

} // namespace

class TestResetDialog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void typedPhraseEnablesOk_data();
    void typedPhraseEnablesOk();
    void resetButtons_data();
    void resetButtons();
    void resetWithoutWarningSkipsTheDialog_data();
    void resetWithoutWarningSkipsTheDialog();
    void restoreRunsStepsInOrder();
    void restoreOfBadBackupStopsBeforeClosing();
    void restoreCancelledWhileCheckingStopsBeforeClosing();
    void restoreClearsTheServerCopyAfterTheLocalRestore_data();
    void restoreClearsTheServerCopyAfterTheLocalRestore();

private:
    // A shown dialog; the test owns it since exec() never runs.
    std::unique_ptr<ResetDialog> showDialog(ResetDialog::DialogType type);
    void confirm(ResetDialog *dialog);

    // The members build on each other: the settings are given the store's address, and the rescue
    // is given the folder's path and the settings. Being destroyed in reverse order, none goes
    // before those made from it.
    std::unique_ptr<QTemporaryDir> m_data;
    MapSettingStore m_store;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<DataRescue> m_rescue;
};

void TestResetDialog::init()
{
    m_data = std::make_unique<QTemporaryDir>();
    QVERIFY(makeLibrary(QDir(m_data->path()).filePath(u"online.sqlite"_s)));
    m_store.clear();
    m_settings = std::make_unique<Settings>(&m_store);
    // Leaves one value in the store, so resetButtons can tell cleared settings from untouched ones
    // by whether the store is empty.
    m_settings->setValue(Settings::General_FirstRun, false);
    m_rescue = std::make_unique<DataRescue>(m_data->path(), m_settings.get());
}

// The rescue is handed over before the dialog is shown, so a click on Ok already finds it. The
// rescue stays with the test object.
std::unique_ptr<ResetDialog> TestResetDialog::showDialog(ResetDialog::DialogType type)
{
    std::unique_ptr<ResetDialog> dialog(ResetDialog::create(type));
    dialog->setDataRescue(m_rescue.get());
    dialog->show();
    return dialog;
}

// Copies the phrase from the dialog's own label, so it serves each dialog type. A failing QVERIFY
// returns from this helper alone; the calling test runs on, though it is marked as failed.
void TestResetDialog::confirm(ResetDialog *dialog)
{
    auto *phrase = dialog->findChild<QLabel *>(u"sourceText"_s);
    dialog->findChild<QLineEdit *>(u"lineEdit"_s)->setText(phrase->text());
    auto *ok = dialog->findChild<QPushButton *>(u"okButton"_s);
    QVERIFY(ok->isEnabled());
    ok->click();
}

void TestResetDialog::typedPhraseEnablesOk_data()
{
    QTest::addColumn<ResetDialog::DialogType>("type");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("enabled");

    const auto reset = ResetDialog::Reset;
    const auto restore = ResetDialog::RestoreBackup;
    QTest::newRow("nothing typed") << reset << QString() << false;
    QTest::newRow("reset phrase") << reset << u"I want to delete all my data"_s << true;
    // Case and extra blanks do not count: with blanks trimmed and runs of them joined, this is the
    // reset phrase.
    QTest::newRow("other case and blanks")
        << reset << u"  i WANT to   delete all my data "_s << true;
    // The start of the phrase is not enough, even with a single character missing.
    QTest::newRow("one character short") << reset << u"I want to delete all my dat"_s << false;
    QTest::newRow("restore phrase") << restore << u"I want to restore all my data"_s << true;
    QTest::newRow("the other dialog's phrase")
        << restore << u"I want to delete all my data"_s << false;
}

void TestResetDialog::typedPhraseEnablesOk()
{
    QFETCH(ResetDialog::DialogType, type);
    QFETCH(QString, typed);
    QFETCH(bool, enabled);

    const auto dialog = showDialog(type);
    auto *ok = dialog->findChild<QPushButton *>(u"okButton"_s);
    auto *lineEdit = dialog->findChild<QLineEdit *>(u"lineEdit"_s);
    QVERIFY(!ok->isEnabled());
    // Sends real key events one by one, so the button follows the text as it grows. An empty
    // string sends none, and the button must stay disabled.
    QTest::keyClicks(lineEdit, typed);
    QCOMPARE(ok->isEnabled(), enabled);
    if (type == ResetDialog::RestoreBackup)
        saveScreenshot(dialog.get(), u"ResetDialog-restore-confirming.png"_s);
}

// confirmed selects the button and the dialog result, resetHere whether data must have changed.
// They differ in the last row, where the dialog is accepted but leaves the data alone.
void TestResetDialog::resetButtons_data()
{
    QTest::addColumn<ResetDialog::DialogType>("type");
    QTest::addColumn<bool>("confirmed");
    QTest::addColumn<bool>("resetHere");
    QTest::newRow("ok after the phrase") << ResetDialog::Reset << true << true;
    QTest::newRow("cancel") << ResetDialog::Reset << false << false;
    // The main window resets once the dialog is gone.
    QTest::newRow("ok from the running program") << ResetDialog::ResetAndRestart << true << false;
}

void TestResetDialog::resetButtons()
{
    QFETCH(ResetDialog::DialogType, type);
    QFETCH(bool, confirmed);
    QFETCH(bool, resetHere);

    const auto dialog = showDialog(type);
    if (confirmed)
        confirm(dialog.get());
    else
        dialog->findChild<QPushButton *>(u"cancelButton"_s)->click();

    QCOMPARE(dialog->result(), confirmed ? QDialog::Accepted : QDialog::Rejected);
    // A reset renames the database to a backup and does not delete it, so exactly one of the two
    // names must exist in either case.
    QCOMPARE(files(m_data->path()).contains(u"online.sqlite"_s), !resetHere);
    QCOMPARE(files(m_data->path()).contains(u"online.sqlite.backup"_s), resetHere);
    QCOMPARE(m_store.values.isEmpty(), resetHere);
}

void TestResetDialog::resetWithoutWarningSkipsTheDialog_data()
{
    QTest::addColumn<ResetDialog::DialogType>("type");
    QTest::addColumn<bool>("restart");
    QTest::newRow("command line") << ResetDialog::Reset << false;
    // The main window resets, once the dialog is gone.
    QTest::newRow("main window") << ResetDialog::ResetAndRestart << true;
}

void TestResetDialog::resetWithoutWarningSkipsTheDialog()
{
    QFETCH(ResetDialog::DialogType, type);
    QFETCH(bool, restart);

    m_settings->setValue(Settings::General_ResetWithoutWarning, true);
    // exec() makes the dialog responsible for its own deletion, so the test watches it through a
    // QPointer and must not delete it.
    QPointer<ResetDialog> dialog = ResetDialog::create(type);
    dialog->setDataRescue(m_rescue.get());
    QSignalSpy restartRequested(dialog.data(), &ResetDialog::restartRequested);

    // 1 is QDialog::Accepted: the caller gets the same answer as if the phrase had been typed. The
    // call has to return without any input from the test.
    QCOMPARE(dialog->exec(), 1);

    // The whole folder is compared: a restart leaves the database under its name, while the
    // command line case leaves just the backup.
    QCOMPARE(files(m_data->path()),
        QStringList { restart ? u"online.sqlite"_s : u"online.sqlite.backup"_s });
    QCOMPARE(restartRequested.isEmpty(), !restart);
    // The deletion may need a turn of the event loop, hence the retrying check.
    QTRY_VERIFY(dialog.isNull());
}

void TestResetDialog::restoreRunsStepsInOrder()
{
    const auto dialog = showDialog(ResetDialog::RestoreBackup);
    QStringList calls;
    // Runs directly within the emit, as sender and receiver share a thread, so the dialog can read
    // the answer as soon as the signal returns. The other steps with a bool pointer work alike.
    connect(dialog.get(), &ResetDialog::checkBackupFile, this, [&calls](bool *ok) {
        calls.append(u"check"_s);
        *ok = true;
    });
    connect(
        dialog.get(), &ResetDialog::prepareToRestore, this, [&calls] { calls.append(u"close"_s); });
    connect(dialog.get(), &ResetDialog::restoreFiles, this, [&calls](bool *ok) {
        calls.append(u"restore"_s);
        *ok = true;
    });
    connect(
        dialog.get(), &ResetDialog::filesRestored, this, [&calls] { calls.append(u"reopen"_s); });
    confirm(dialog.get());

    auto *label = dialog->findChild<QLabel *>(u"label"_s);
    // The label is polled because the steps need not be over when confirm() returns.
    QTRY_VERIFY(label->text().contains(u"Successfully restored"_s));
    // The backup is checked before the library is closed, and the library is reopened after the
    // files are in place; another order could close it for a backup that cannot be used.
    QCOMPARE(calls, (QStringList { u"check"_s, u"close"_s, u"restore"_s, u"reopen"_s }));
    QVERIFY(!dialog->findChild<QPushButton *>(u"cancelButton"_s)->isVisible());
    dialog->findChild<QPushButton *>(u"okButton"_s)->click();
    QCOMPARE(dialog->result(), QDialog::Accepted);
    // Still four calls: after success, Ok closes the dialog and does not start a second restore.
    QCOMPARE(calls.size(), 4);
}

void TestResetDialog::restoreOfBadBackupStopsBeforeClosing()
{
    // The backup lies in a folder of its own, so it does not appear in the listing of the data
    // folder.
    QTemporaryDir out;
    const QString backup = QDir(out.path()).filePath(u"backup.zip"_s);
    QVERIFY(TestUtils::writeFile(backup, "not a zip file"));
    // Taken before the helper runs; the same list afterwards shows that the failed check left no
    // unpacked or renamed file in the data folder.
    const QStringList before = files(m_data->path());
    BackupCoordinator coordinator(nullptr, m_data->path());
    BackupHelper helper(&coordinator);
    helper.setRestoreBackupPath(backup);

    const auto dialog = showDialog(ResetDialog::RestoreBackup);
    // The real helper answers the check here, so the message waited for below comes from reading
    // an actual file that is no archive.
    connect(dialog.get(), &ResetDialog::checkBackupFile, &helper,
        &BackupHelper::restoreBackupFilesTestAndPrepare);
    connect(dialog.get(), &ResetDialog::restoreFiles, &helper, &BackupHelper::restoreBackupFiles);
    QSignalSpy prepareToRestore(dialog.get(), &ResetDialog::prepareToRestore);
    QSignalSpy restoreFiles(dialog.get(), &ResetDialog::restoreFiles);
    confirm(dialog.get());

    auto *label = dialog->findChild<QLabel *>(u"label"_s);
    QTRY_VERIFY(label->text().contains(u"does not contain a valid database backup"_s));
    QVERIFY(!label->text().contains(u"Successfully"_s));
    // The restore must end at the check: the library is not closed and no file is swapped.
    QVERIFY(prepareToRestore.isEmpty());
    QVERIFY(restoreFiles.isEmpty());
    QCOMPARE(files(m_data->path()), before);
    saveScreenshot(dialog.get(), u"ResetDialog-restore-failed.png"_s);

    // Ok now only closes the dialog; it does not run the restore again.
    dialog->findChild<QPushButton *>(u"okButton"_s)->click();
    // Rejected although Ok was clicked, so the caller can tell that nothing was restored.
    QCOMPARE(dialog->result(), QDialog::Rejected);
}

void TestResetDialog::restoreCancelledWhileCheckingStopsBeforeClosing()
{
    const auto dialog = showDialog(ResetDialog::RestoreBackup);
    auto *cancelButton = dialog->findChild<QPushButton *>(u"cancelButton"_s);
    auto *progressBar = dialog->findChild<QProgressBar *>(u"progressBar"_s);
    QVERIFY(progressBar && !progressBar->isVisible());
    int cancels = 0;
    connect(dialog.get(), &ResetDialog::cancelRequested, this, [&cancels] { ++cancels; });
    // What the restore helper does: it works elsewhere while the event loop turns, reports
    // progress, and answers once its work has stopped.
    connect(dialog.get(), &ResetDialog::checkBackupFile, this, [&](bool *ok) {
        // The bar was hidden before the check, and the first progress report has to bring it up
        // with that value.
        dialog->setProgress(40);
        QVERIFY(progressBar->isVisible());
        QCOMPARE(progressBar->value(), 40);
        QVERIFY(cancelButton->isVisible() && cancelButton->isEnabled());
        saveScreenshot(dialog.get(), u"ResetDialog-restore-checking.png"_s);
        // The click is queued and not made here, so it arrives through the event loop while the
        // check is still running, as a user's click would.
        QTimer::singleShot(0, cancelButton, &QPushButton::click);
        // Turns the event loop inside the slot until the queued click has been handled.
        QTRY_COMPARE(cancels, 1);
        // Escape while the cancel is under way neither closes the dialog nor asks again.
        QTest::keyClick(dialog.get(), Qt::Key_Escape);
        // After this the slot still answers true, so the cancel has to win over a check that
        // succeeded.
        QVERIFY(dialog->isVisible());
        *ok = true;
    });
    QSignalSpy prepareToRestore(dialog.get(), &ResetDialog::prepareToRestore);
    confirm(dialog.get());

    auto *label = dialog->findChild<QLabel *>(u"label"_s);
    QTRY_VERIFY(label->text().contains(u"cancelled"_s));
    // Still one request, so Escape did not add a second.
    QCOMPARE(cancels, 1);
    QVERIFY(prepareToRestore.isEmpty());
    QVERIFY(!progressBar->isVisible());
    dialog->findChild<QPushButton *>(u"okButton"_s)->click();
    QCOMPARE(dialog->result(), QDialog::Rejected);
}

// Kinds of remote store a row can ask for: none at all, a plain RemoteDataStore with or without a
// valid account key, or one that answers later with success or failure.
enum class ServerStore { None, KeyNotValid, NoWebService, Confirms, Fails };

// deletingShown says whether the dialog announces the deletion on the server, restored whether it
// ends as a success. A store that has no web service to ask is announced but must not fail the
// restore; just a failed answer does.
void TestResetDialog::restoreClearsTheServerCopyAfterTheLocalRestore_data()
{
    QTest::addColumn<ServerStore>("server");
    QTest::addColumn<bool>("deletingShown");
    QTest::addColumn<bool>("restored");

    QTest::newRow("no remote store") << ServerStore::None << false << true;
    QTest::newRow("account key not valid") << ServerStore::KeyNotValid << false << true;
    QTest::newRow("no web service to ask") << ServerStore::NoWebService << true << true;
    QTest::newRow("server confirms later") << ServerStore::Confirms << true << true;
    QTest::newRow("server fails") << ServerStore::Fails << true << false;
}

void TestResetDialog::restoreClearsTheServerCopyAfterTheLocalRestore()
{
    QFETCH(ServerStore, server);
    QFETCH(bool, deletingShown);
    QFETCH(bool, restored);

    QTemporaryDir storeLocation;
    std::unique_ptr<RemoteDataStore> store;
    // Both kinds use the real store without any services; they differ in the key flag set below.
    if (server == ServerStore::KeyNotValid || server == ServerStore::NoWebService) {
        store = std::make_unique<RemoteDataStore>(
            storeLocation.path(), Account(), nullptr, nullptr, nullptr);
    } else if (server != ServerStore::None) {
        store = std::make_unique<AnsweringRemoteDataStore>(storeLocation.path(),
            server == ServerStore::Confirms ? RemoteDataStore::ClearingPersonalConfirmed
                                            : RemoteDataStore::ClearingPersonalFailed);
    }
    if (store)
        store->setAccountKeyValid(server != ServerStore::KeyNotValid);

    // Declared after the store and so destroyed before it, which keeps the pointer given to the
    // dialog valid for the dialog's whole life. In the first row that pointer is null.
    const auto dialog = showDialog(ResetDialog::RestoreBackup);
    dialog->setRemoteDataStore(store.get());
    QStringList calls;
    connect(dialog.get(), &ResetDialog::checkBackupFile, this, [](bool *ok) { *ok = true; });
    connect(
        dialog.get(), &ResetDialog::prepareToRestore, this, [&calls] { calls.append(u"close"_s); });
    // What the restore helper does: the local swap, then its server reconciliation.
    connect(dialog.get(), &ResetDialog::restoreFiles, this, [&calls, &dialog](bool *ok) {
        // The local files come first, so the server copy is asked to go only once the local
        // restore has taken place. clearPersonalGroup() has to wait for the delayed answer, as its
        // return value decides the result.
        calls.append(u"local restore"_s);
        *ok = dialog->clearPersonalGroup();
        calls.append(u"server cleared"_s);
    });
    confirm(dialog.get());

    auto *label = dialog->findChild<QLabel *>(u"label"_s);
    // On failure the message speaks of the server's data, since the local restore has already
    // happened by then.
    const QString end = restored ? u"Successfully restored"_s : u"still holds your previous data"_s;
    QTRY_VERIFY(label->text().contains(end));
    QCOMPARE(label->text().contains(u"Deleting your server data..."_s), deletingShown);
    QCOMPARE(label->text().contains(u"<font color=\"red\">Deleting your server data "
                                    "failed.<br><b>Try again later.</b></font>"_s),
        !restored);
    // The last entry marks the return from clearPersonalGroup(), not its success, so the list is
    // the same in each row. The check and the reopening are not recorded here.
    QCOMPARE(calls, (QStringList { u"close"_s, u"local restore"_s, u"server cleared"_s }));
    dialog->findChild<QPushButton *>(u"okButton"_s)->click();
    QCOMPARE(dialog->result(), restored ? QDialog::Accepted : QDialog::Rejected);
}

QTEST_MAIN(TestResetDialog)
#include "tst_ResetDialog.moc"
