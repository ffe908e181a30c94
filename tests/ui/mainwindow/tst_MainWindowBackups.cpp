/*
 * Runs a real main window through making, cancelling and restoring backups and through a full
 * reset, and judges the result by the files on disk, the notices shown and the library that is
 * open afterwards. A test first writes documents to the data location with a store of its own,
 * then opens the window on the same "online" database. Hooks stand in for the dialogs: file
 * choices come from m_chosenPath, notices collect in m_notices, and dialogs run through m_exec or
 * are rejected. These members are shared by all tests, so init() resets them along with the
 * folders, and cleanup() closes the window.
 */
#include "MainWindowTestSupport.h"
#include "RecordTestSupport.h"

#include <data/maintenance/BackupCoordinator.h>
#include <data/maintenance/BackupTask.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/store/LocalDataStore.h>
#include <sync/RemoteDataStore.h>

#include <shared/GlobalSettings.h>
#include <shared/Locations.h>
#include <shared/Settings.h>
#include <shared/widgets/JobTracker.h>

#include <ui/dialogs/ResetApplication.h>
#include <ui/library/HelpMenu.h>
#include <ui/mainwindow/MainWindow.h>
#include <ui/mainwindow/MainWindowForm.h>
#include <ui/mainwindow/WidgetFactory.h>
#include <ui/startup/ResetDialog.h>

#include <common/SandboxedTestMain.h>

#include <QAction>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTableView>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Adds titled documents to the library where the window will look for it.
void addToLibrary(int count)
{
    // The store lives only as long as this call, so it is gone again before a window opens the
    // same database.
    LocalDataStore store;
    // open() has to report from the event loop: wait() counts only the emissions that arrive after
    // it has started.
    QSignalSpy opened(&store, &LocalDataStore::opened);
    store.open(Locations::dataLocation(), u"online"_s);
    QVERIFY(opened.wait(60000));
    store.libraryGroup()->addDocuments(titledDocuments(count));
    store.commitAutoTransaction();
}

// What the notify hook keeps of a message box; its title is dropped.
struct Notice
{
    // Tells the outcomes apart: Information for a backup that was written, Warning for one that
    // failed.
    QMessageBox::Icon icon;
    QString text;
};

class TestMainWindowBackups : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void backupNamesEndInZip_data();
    void backupNamesEndInZip();
    void unwritableBackupIsReportedAsFailure();
    void failedBackupSaysWhy_data();
    void failedBackupSaysWhy();
    void cancellingChoosesNothing();
    void backupUnderWayCanBeCancelled();
    void restoreMenuListsEachBackupOnce_data();
    void restoreMenuListsEachBackupOnce();
    void restoreReopensTheRestoredLibrary();
    void restoreClearsTheServerCopyThroughTheRemoteStore();
    void libraryOpenedDuringTheServerStepOpensOnce();
    void resetFromTheRunningProgramStartsAgain();

private:
    MainWindow *openWindow();
    void closeWindow();
    // File dialogs answer m_chosenPath; notices are kept; dialogs run through m_exec.
    void installHooks(MainWindow *window);

    // Turns null by itself when the window is destroyed, which the reset test waits for.
    QPointer<MainWindow> m_window;
    // One folder for the whole run: init() empties it, and its path stays the same from test to
    // test.
    QTemporaryDir m_files;
    // Empty stands for a file dialog that was cancelled; init() leaves it so.
    QString m_chosenPath;
    // Counts the choice of a backup to write and of one to restore alike, cancelled ones included.
    int m_fileDialogs = 0;
    QList<Notice> m_notices;
    // Tests put lambdas here that refer to their own local variables, so init() drops the last one
    // before the next test begins. While it is null, dialogs are rejected.
    std::function<int(QDialog *)> m_exec;
    // Counted before m_exec is asked, so a dialog that is merely rejected shows up here too.
    int m_dialogsRun = 0;
};

} // namespace

void TestMainWindowBackups::initTestCase()
{
    registerRecordTypes();
    // Test mode would move the standard paths to Qt's own test folders; with it off they are the
    // ones the platform gives this process.
    QStandardPaths::setTestModeEnabled(false);
    QVERIFY(MainWindowTestSupport::reserveHttpServerPort());
    QVERIFY(m_files.isValid());
}

// Runs before each data row as well as before each plain test, so rows cannot see each other's
// backups, notices or library.
void TestMainWindowBackups::init()
{
    MainWindowTestSupport::emptyDataLocation();
    // This removes the folder itself and not just what is in it, so it has to be made again before
    // a backup can be written there.
    QDir(m_files.path()).removeRecursively();
    QDir().mkpath(m_files.path());
    m_chosenPath.clear();
    m_fileDialogs = 0;
    m_notices.clear();
    m_exec = nullptr;
    m_dialogsRun = 0;
}

// Qt Test calls this after a failed test too. A failed check returns early from its function, so a
// test cannot be relied on to close the window itself.
void TestMainWindowBackups::cleanup()
{
    closeWindow();
}

// The window is remembered before anything else is done with it, so that cleanup() finds it. The
// hooks go in once it is open and before a test gives it a command.
MainWindow *TestMainWindowBackups::openWindow()
{
    MainWindow *window = MainWindowTestSupport::openWindow();
    m_window = window;
    installHooks(window);
    return window;
}

// Also used in the middle of a test, where the library has to be changed on disk between two
// windows.
void TestMainWindowBackups::closeWindow()
{
    MainWindowTestSupport::closeWindow(m_window);
}

// The hooks read the members at the moment a dialog is wanted, so a test may set m_chosenPath or
// m_exec after the window has been opened.
void TestMainWindowBackups::installHooks(MainWindow *window)
{
    MainWindow::DialogHooks hooks;
    // The same path answers both saving and opening. A restore through "Other..." therefore picks
    // the file that was just backed up, without the test setting it again.
    hooks.chooseFile = [this](const QString &, const QString &, const QString &, bool) {
        ++m_fileDialogs;
        return m_chosenPath;
    };
    hooks.notify = [this](QMessageBox::Icon icon, const QString &, const QString &text) {
        m_notices.append({ icon, text });
    };
    hooks.exec = [this](QDialog *dialog) {
        ++m_dialogsRun;
        return m_exec ? m_exec(dialog) : int(QDialog::Rejected);
    };
    window->setDialogHooks(hooks);
}

// The ending is added and never put in place of another: "library.bak" becomes "library.bak.zip".
// An ending that already says zip is recognised in capitals too and kept as typed, so
// "library.ZIP" does not become "library.ZIP.zip".
void TestMainWindowBackups::backupNamesEndInZip_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");

    QTest::newRow("no extension") << u"library"_s << u"library.zip"_s;
    QTest::newRow("other extension") << u"library.bak"_s << u"library.bak.zip"_s;
    QTest::newRow("small letters") << u"library.zip"_s << u"library.zip"_s;
    QTest::newRow("capitals") << u"library.ZIP"_s << u"library.ZIP"_s;
    QTest::newRow("mixed") << u"library.Zip"_s << u"library.Zip"_s;
}

void TestMainWindowBackups::backupNamesEndInZip()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);

    addToLibrary(2);
    MainWindow *window = openWindow();
    m_chosenPath = m_files.filePath(typed);
    // Comes back once the backup is over, so the folder and the notices can be checked right after
    // it.
    window->createBackup();

    // The whole listing is compared, so a second file beside the expected one fails the test as
    // well.
    QCOMPARE(QDir(m_files.path()).entryList(QDir::Files), QStringList { written });
    QVERIFY(window->backupCoordinator()->createTask()->verifyCompressedBackup(
        m_files.filePath(written)));
    QCOMPARE(m_notices.size(), 1);
    QCOMPARE(m_notices.first().icon, QMessageBox::Information);
    // The notice has to name the file as written, with the ending that was added, in the
    // platform's way of writing paths.
    QVERIFY2(m_notices.first().text.endsWith(QDir::toNativeSeparators(m_files.filePath(written))),
        qPrintable(m_notices.first().text));
}

void TestMainWindowBackups::unwritableBackupIsReportedAsFailure()
{
    addToLibrary(1);
    MainWindow *window = openWindow();
    // The folder "missing" is never made, and the name has no ending, so the warning must name
    // "missing/library.zip" and not what was typed.
    m_chosenPath = m_files.filePath(u"missing/library"_s);
    window->createBackup();
    QVERIFY(!QFileInfo::exists(m_chosenPath + u".zip"_s));
    QCOMPARE(m_notices.size(), 1);
    QCOMPARE(m_notices.first().icon, QMessageBox::Warning);
    QVERIFY(m_notices.first().text.contains(QDir::toNativeSeparators(m_chosenPath + u".zip"_s)));
}

// Each path is taken relative to the test's folder, except the one that is absolute already. The
// advice is the part of the warning that names the cause.
void TestMainWindowBackups::failedBackupSaysWhy_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("advice");

    QTest::newRow("missing folder") << u"missing/library.zip"_s << u"does not exist"_s;
    QTest::newRow("name of a folder") << u"folder.zip"_s << u"is a folder"_s;
    // Its permissions say writable, even to an administrator, but no file can be made there.
    QTest::newRow("folder that takes no files") << u"/proc/library.zip"_s
                                                << u"cannot write into the folder /proc"_s;
}

void TestMainWindowBackups::failedBackupSaysWhy()
{
    QFETCH(QString, path);
    QFETCH(QString, advice);

    // Made for each row, though only one of them uses it: there the backup's own name is taken by
    // a folder.
    QDir(m_files.path()).mkpath(u"folder.zip"_s);
    addToLibrary(1);
    MainWindow *window = openWindow();
    // An absolute path such as "/proc/library.zip" comes through unchanged; "missing/library.zip"
    // ends up below the test's folder.
    m_chosenPath = QDir(m_files.path()).absoluteFilePath(path);
    window->createBackup();
    QCOMPARE(m_notices.size(), 1);
    QCOMPARE(m_notices.first().icon, QMessageBox::Warning);
    QVERIFY2(m_notices.first().text.contains(advice), qPrintable(m_notices.first().text));
}

void TestMainWindowBackups::cancellingChoosesNothing()
{
    addToLibrary(1);
    MainWindow *window = openWindow();
    // m_chosenPath is still empty, so this choice counts as cancelled.
    window->createBackup();
    QCOMPARE(m_fileDialogs, 1);
    QVERIFY(QDir(m_files.path()).isEmpty());
    QVERIFY(m_notices.isEmpty());

    // "Other..." with the file dialog cancelled opens no restore dialog.
    QMenu *menu = window->helpMenu()->restoreBackupMenu();
    // Showing the menu fills it and stops the backup timer, and hiding it starts the timer again.
    // The signals are sent by hand, so no popup has to open.
    Q_EMIT menu->aboutToShow();
    Q_EMIT menu->aboutToHide();
    window->restoreBackupAction(menu->actions().constLast());
    QCOMPARE(m_fileDialogs, 2);
    QCOMPARE(m_dialogsRun, 0);
    QVERIFY(window->isLibraryLoaded());
    // A restore given up before it began must leave the automatic backups running.
    QVERIFY(window->backupCoordinator()->isTimerActive());
}

// The window goes on while the backup is written, which shows in the status bar; cancelled
// there, it writes nothing and keeps the backup made before at the same path.
void TestMainWindowBackups::backupUnderWayCanBeCancelled()
{
    addToLibrary(200);
    MainWindow *window = openWindow();
    m_chosenPath = m_files.filePath(u"library.zip"_s);
    window->createBackup();
    QCOMPARE(m_notices.size(), 1);
    const QDateTime firstWritten = QFileInfo(m_chosenPath).lastModified();
    // From here on a notice can only come from the backup that gets cancelled.
    m_notices.clear();

    bool turned = false;
    bool shown = false;
    // Stays at -1 if the attempt below is never made, so a timer that did not fire cannot pass for
    // the expected 0.
    int restoresOpened = -1;
    // Set before createBackup() is called, it can fire only if that call lets the event loop turn
    // while the backup is written.
    QTimer::singleShot(0, window, [&] {
        turned = true;
        // isHidden() asks about the tracker itself and does not depend on whether its parents are
        // on screen.
        shown = !window->jobTracker()->isHidden();
        // A restore would replace the library the backup reads.
        const int filesChosen = m_fileDialogs;
        QMenu *menu = window->helpMenu()->restoreBackupMenu();
        Q_EMIT menu->aboutToShow();
        Q_EMIT menu->aboutToHide();
        window->restoreBackupAction(menu->actions().constLast());
        // Counts a restore dialog and a file dialog alike. Two files have been chosen by now, one
        // per backup, so a third choice would give 3 - 2 = 1.
        restoresOpened = m_dialogsRun + (m_fileDialogs - filesChosen);
        window->jobTracker()->cancelJobs();
    });
    window->createBackup();
    QVERIFY(turned);
    QVERIFY(shown);
    QCOMPARE(restoresOpened, 0);
    // value(0) yields an empty notice when the list is empty, where first() would need an element.
    QVERIFY2(m_notices.isEmpty(), qPrintable(m_notices.value(0).text));
    QVERIFY(window->statusBar()->currentMessage().contains(u"cancelled"_s));
    QCOMPARE(QDir(m_files.path()).entryList(QDir::Files), QStringList { u"library.zip"_s });
    // An unchanged time shows that the earlier file was left alone and not written again with the
    // same content.
    QCOMPARE(QFileInfo(m_chosenPath).lastModified(), firstWritten);
    QVERIFY(window->backupCoordinator()->createTask()->verifyCompressedBackup(m_chosenPath));
}

void TestMainWindowBackups::restoreMenuListsEachBackupOnce_data()
{
    QTest::addColumn<int>("backups");

    QTest::newRow("none") << 0;
    QTest::newRow("slots 1, 3 and 5") << 3;
}

void TestMainWindowBackups::restoreMenuListsEachBackupOnce()
{
    QFETCH(int, backups);

    addToLibrary(1);
    const QDateTime first(QDate(2026, 3, 2), QTime(10, 0));
    // Three days and one hour on, 5 March at 11:00. The fixed clocks make the dates in the
    // descriptions known beforehand.
    const QDateTime later = first.addDays(3).addSecs(3600);
    if (backups > 0) {
        // The first backup fills slots 1, 2 and 4; three days later both rotations run.
        BackupTask(Locations::dataLocation(), [first] { return first; }).createBackup();
        BackupTask(Locations::dataLocation(), [later] { return later; }).createBackup();
    }
    MainWindow *window = openWindow();
    BackupCoordinator *coordinator = window->backupCoordinator();
    QVERIFY(coordinator->isTimerActive());
    QMenu *menu = window->helpMenu()->restoreBackupMenu();
    const QList<BackupTask::BackupInformation> expected
        = coordinator->createTask()->getBackupList();
    QCOMPARE(expected.size(), backups);
    if (backups > 0) {
        // In the order the folder lists them.
        QMap<QString, QString> offered;
        // Keyed by file name, the comparison does not depend on the order of the list. After the
        // second run slot 1 holds the later backup, and slots 3 and 5 hold the first one.
        for (const BackupTask::BackupInformation &backup : expected)
            offered.insert(QFileInfo(backup.filePath).fileName(), backup.description);
        const QString documents = u" - Documents: 1"_s;
        QCOMPARE(offered,
            (QMap<QString, QString> {
                { u"backupSlot1"_s, later.toString(Qt::TextDate) + documents },
                { u"backupSlot3"_s, first.toString(Qt::TextDate) + documents },
                { u"backupSlot5"_s, first.toString(Qt::TextDate) + documents } }));
    }

    // The second opening shows that the menu is emptied before it is filled. Three backups, the
    // separator and "Other..." make 5 entries; added to the old ones they would make 10.
    for (int opening = 0; opening < 2; ++opening) {
        Q_EMIT menu->aboutToShow();
        // The timer rests for as long as the menu is open.
        QVERIFY(!coordinator->isTimerActive());
        const QList<QAction *> entries = menu->actions();
        QCOMPARE(entries.size(), backups + 2);
        for (int i = 0; i < backups; ++i)
            QCOMPARE(entries.at(i)->text(), expected.at(i).description);
        QVERIFY(entries.at(backups)->isSeparator());

        QCOMPARE(entries.at(backups + 1)->text(), u"Other..."_s);
        Q_EMIT menu->aboutToHide();
        QVERIFY(coordinator->isTimerActive());
    }
    if (backups > 0) {
        // Showing it fills it once more.
        menu->popup(QPoint(0, 0));
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(menu->actions().size(), backups + 2);
        // The picture is left beside the test program, where it can be looked at after the run.
        const QString shot = QDir(QCoreApplication::applicationDirPath())
                                 .filePath(u"MainWindowBackups-restore-menu.png"_s);
        QVERIFY(menu->grab().save(shot));
        menu->hide();
        QTRY_VERIFY(coordinator->isTimerActive());
    }
}

void TestMainWindowBackups::restoreReopensTheRestoredLibrary()
{
    addToLibrary(3);
    MainWindow *window = openWindow();
    const QString backup = m_files.filePath(u"three.zip"_s);
    m_chosenPath = backup;
    window->createBackup();
    QVERIFY(QFileInfo::exists(backup));
    // The next store writes to the same database, so the window has to let go of it first.
    closeWindow();

    // Adds to the library already there: 3 documents are in the backup, 5 in the library the
    // restore replaces.
    addToLibrary(2);
    window = openWindow();
    QTableView *table = window->form()->documentsView;
    QCOMPARE(table->model()->rowCount(), 5);

    bool timerRanDuringRestore = true;
    bool libraryClosedForTheFiles = false;
    int dialogResult = -1;
    m_exec = [&](QDialog *dialog) {
        auto *restore = qobject_cast<ResetDialog *>(dialog);
        // Both returns of this lambda must have one type, hence the conversion of the enum to int.
        if (!restore)
            return int(QDialog::Rejected);
        // The window closes the library on prepareToRestore; the files follow right after.
        connect(restore, &ResetDialog::restoreFiles, this, [&](bool *) {
            timerRanDuringRestore
                = timerRanDuringRestore && window->backupCoordinator()->isTimerActive();
        });
        // Slots run in the order they were connected. This one is connected when the finished
        // dialog is handed to the hook, after the window's own, so it sees the library already
        // closed.
        connect(restore, &ResetDialog::prepareToRestore, this, [&] {
            libraryClosedForTheFiles = !window->remoteDataStore();
            timerRanDuringRestore
                = timerRanDuringRestore && window->backupCoordinator()->isTimerActive();
        });
        timerRanDuringRestore = window->backupCoordinator()->isTimerActive();
        // Started directly, without showing the dialog; the result is read as soon as the call
        // returns.
        restore->startRestore();
        dialogResult = restore->result();
        return dialogResult;
    };
    QSignalSpy loaded(window, &MainWindow::libraryLoaded);
    QMenu *menu = window->helpMenu()->restoreBackupMenu();
    Q_EMIT menu->aboutToShow();
    // The menu hides before the chosen entry reports its trigger.
    Q_EMIT menu->aboutToHide();
    window->restoreBackupAction(menu->actions().constLast());

    QCOMPARE(m_dialogsRun, 1);
    QVERIFY(libraryClosedForTheFiles);
    QVERIFY(!timerRanDuringRestore);
    // The library may have opened again by now or may still be opening. The timer is allowed to
    // run only in the first case.
    QVERIFY(!window->backupCoordinator()->isTimerActive() || window->isLibraryLoaded());
    // If the signal has already come, waiting for another would time out.
    if (!window->isLibraryLoaded())
        QVERIFY(loaded.wait(60000));
    QVERIFY(window->backupCoordinator()->isTimerActive());
    QVERIFY(window->monitoredFolders());
    QCOMPARE(table->model()->rowCount(), 3);
}

void TestMainWindowBackups::restoreClearsTheServerCopyThroughTheRemoteStore()
{
    addToLibrary(1);
    MainWindow *window = openWindow();
    const QString backup = m_files.filePath(u"one.zip"_s);
    m_chosenPath = backup;
    window->createBackup();
    QVERIFY(window->remoteDataStore());
    // With the account key marked valid, the restore is expected to go through its server step
    // too.
    window->remoteDataStore()->setAccountKeyValid(true);

    QString steps;
    m_exec = [&](QDialog *dialog) {
        auto *restore = qobject_cast<ResetDialog *>(dialog);
        if (!restore)
            return int(QDialog::Rejected);
        restore->startRestore();
        // Copied while the dialog still exists. The label keeps the earlier steps, so one text
        // shows both the clearing of the server and the final success.
        steps = restore->findChild<QLabel *>(u"label"_s)->text();
        return restore->result();
    };
    QMenu *menu = window->helpMenu()->restoreBackupMenu();
    Q_EMIT menu->aboutToShow();
    Q_EMIT menu->aboutToHide();
    window->restoreBackupAction(menu->actions().constLast());

    QCOMPARE(m_dialogsRun, 1);
    QVERIFY2(steps.contains(u"Deleting your server data..."_s), qPrintable(steps));
    QVERIFY2(steps.contains(u"Successfully restored"_s), qPrintable(steps));
    QTRY_VERIFY_WITH_TIMEOUT(window->isLibraryLoaded(), 60000);
}

// The restored library may finish opening while the server's copy is still being cleared: the
// dialog's end of the restore then opens nothing more, and the sidebar lists it once.
void TestMainWindowBackups::libraryOpenedDuringTheServerStepOpensOnce()
{
    addToLibrary(1);
    MainWindow *window = openWindow();
    const QString backup = m_files.filePath(u"one.zip"_s);
    m_chosenPath = backup;
    window->createBackup();

    m_exec = [&](QDialog *dialog) {
        auto *restore = qobject_cast<ResetDialog *>(dialog);
        if (!restore)
            return int(QDialog::Rejected);
        // After the restorer's swap and server step, as a slow server answer would let it.
        connect(restore, &ResetDialog::restoreFiles, this, [window](bool *) {
            // The signal is delivered directly, so the dialog stays inside restoreFiles until this
            // wait is over. That makes the library open before the dialog has finished.
            if (!window->isLibraryLoaded())
                QSignalSpy(window, &MainWindow::libraryLoaded).wait(60000);
        });
        restore->startRestore();
        return restore->result();
    };
    QMenu *menu = window->helpMenu()->restoreBackupMenu();
    Q_EMIT menu->aboutToShow();
    Q_EMIT menu->aboutToHide();
    window->restoreBackupAction(menu->actions().constLast());
    QTRY_VERIFY_WITH_TIMEOUT(window->isLibraryLoaded(), 60000);
    // Gives a second opening, if one was started, the time to show itself as an unloaded library
    // or a doubled group.
    QTest::qWait(200);
    QVERIFY(window->isLibraryLoaded());

    int libraries = 0;
    for (Group *group : window->dataStore()->groups())
        libraries += qobject_cast<LibraryGroup *>(group) ? 1 : 0;
    QCOMPARE(libraries, 1);
    QCOMPARE(window->form()->documentsView->model()->rowCount(), 1);
}

// Help › Reset, confirmed: once the dialog is gone the library is set aside, the account
// forgotten, the window closed and start-up runs again, without the process ending.
void TestMainWindowBackups::resetFromTheRunningProgramStartsAgain()
{
    addToLibrary(1);
    MainWindow *window = openWindow();
    Settings *settings = Settings::global();
    // Filled in so that the empty values at the end prove that the reset removed them.
    settings->setValue(Settings::QuilleryWeb_UserEmail, u"ada@example.org"_s);
    settings->setValue(Settings::QuilleryWeb_PasswordHash, u"5baa61e4"_s);
    // The confirmation is what the reset dialog's own tests cover: here it is skipped.
    settings->setValue(Settings::General_ResetWithoutWarning, true);
    int restarts = 0;
    ResetApplication::Startup startup;
    // Counts in place of starting the program again, so the test's own process goes on.
    startup.restartWithSignIn = [&restarts] { ++restarts; };
    ResetApplication::setStartup(startup);
    // Here the dialog really runs, unlike in the restore tests.
    m_exec = [](QDialog *dialog) { return dialog->exec(); };

    window->showResetDialog();
    QCOMPARE(m_dialogsRun, 1);
    QCOMPARE(restarts, 0); // not while the window is still inside its own command
    QTRY_COMPARE(restarts, 1);
    QTRY_VERIFY_WITH_TIMEOUT(m_window.isNull(), 10000);
    const QDir data(Locations::dataLocation());
    QVERIFY(!data.exists(u"online.sqlite"_s));
    // Set aside means renamed: the database is kept under the longer name.
    QVERIFY(data.exists(u"online.sqlite.backup"_s));
    QVERIFY(settings->value(Settings::QuilleryWeb_UserEmail).toString().isEmpty());
    QVERIFY(settings->value(Settings::QuilleryWeb_PasswordHash).toString().isEmpty());
    // The reset also takes back the leave to skip its own warning.
    QVERIFY(!settings->value(Settings::General_ResetWithoutWarning).toBool());
    // The start-up hooks belong to the application and outlive this test, while the counter they
    // refer to does not.
    ResetApplication::setStartup({});
}

// The test class is declared in this source file, so its moc output has to be included after it.
QUILLERY_SANDBOXED_TEST_MAIN(TestMainWindowBackups)
#include "tst_MainWindowBackups.moc"
