#include "MainWindow.h"

#include "MainWindowForm.h"
#include "MainWindowTabViewController.h"

#include <data/maintenance/BackupCoordinator.h>
#include <data/maintenance/BackupHelper.h>
#include <data/maintenance/BackupJob.h>
#include <data/maintenance/BackupTask.h>

#include <quillery/FileSystemUtils.h>

#include <ui/dialogs/DebugDialog.h>
#include <ui/library/HelpMenu.h>
#include <ui/dialogs/ResetApplication.h>
#include <ui/preferences/PreferencesDialog.h>
#include <ui/startup/ResetDialog.h>

#include <shared/DebugLog.h>
#include <shared/Locations.h>
#include <shared/MonitoredFolders.h>
#include <shared/widgets/JobTracker.h>

#include <QAction>
#include <QDir>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QStatusBar>

using namespace Qt::StringLiterals;

void MainWindow::setDialogHooks(DialogHooks hooks)
{
    m_dialogHooks = std::move(hooks);
}

QString MainWindow::chooseFile(
    const QString &caption, const QString &directory, const QString &filter, bool save)
{
    if (m_dialogHooks.chooseFile)
        return m_dialogHooks.chooseFile(caption, directory, filter, save);
    return save ? QFileDialog::getSaveFileName(this, caption, directory, filter)
                : QFileDialog::getOpenFileName(this, caption, directory, filter);
}

void MainWindow::notify(QMessageBox::Icon icon, const QString &title, const QString &text)
{
    if (m_dialogHooks.notify) {
        m_dialogHooks.notify(icon, title, text);
        return;
    }
    QMessageBox box(icon, title, text, QMessageBox::Ok, this);
    box.exec();
}

int MainWindow::execDialog(QDialog *dialog)
{
    if (m_dialogHooks.exec)
        return m_dialogHooks.exec(dialog);
    return dialog->exec();
}

void MainWindow::setupHelpMenu()
{
    m_helpMenu = new HelpMenu(m_ui->helpMenu, this);
    connect(m_helpMenu, &HelpMenu::showQuickstart, this, &MainWindow::showQuickstart);
    connect(m_helpMenu, &HelpMenu::createBackup, this, &MainWindow::createBackup);
    QMenu *restoreMenu = m_helpMenu->restoreBackupMenu();
    connect(restoreMenu, &QMenu::aboutToShow, this, &MainWindow::showRestoreBackupMenu);
    connect(restoreMenu, &QMenu::aboutToHide, this, &MainWindow::hideRestoreBackupMenu);
    connect(restoreMenu, &QMenu::triggered, this, &MainWindow::restoreBackupAction);
    connect(m_helpMenu, &HelpMenu::showResetDialog, this, &MainWindow::showResetDialog);
}

void MainWindow::createBackup()
{
    QString path = chooseFile(tr("Create Backup"), Locations::lastDocumentsLocation(),
        tr("Quillery backup (*.zip)"), true);
    if (path.isEmpty())
        return;
    if (!path.endsWith(u".zip"_s, Qt::CaseInsensitive))
        path += u".zip"_s;
    if (m_backupJob) {
        statusBar()->showMessage(tr("A backup is being created; wait until it is done."), 10000);
        return;
    }
    // A large library takes many seconds to write: the work goes to a worker, shown with its
    // progress and cancel button in the status bar, while the window goes on. The caller still
    // finds the backup written and checked, or given up, when this returns.
    auto *job = new BackupJob(m_backupCoordinator->createTask(), path, this);
    m_backupJob = job;
    QPointer<MainWindow> window(this);
    QEventLoop waiting;
    connect(job, &WorkerJob::finished, &waiting, &QEventLoop::quit, Qt::QueuedConnection);
    m_jobTracker->addJobs({ job }, tr("Creating Backup"));
    QFuture<void> run = job->asyncRun();
    m_backupRun = run;
    waiting.exec();
    // Quitting cancels the job and waits for it; the window may be gone by now.
    run.waitForFinished();
    if (!window)
        return;
    const BackupJob::Outcome outcome = job->outcome();
    m_backupJob = nullptr;
    job->deleteLater();
    LOG_STANDARD << "backup created by the user, verified:"
                 << (outcome == BackupJob::Outcome::Verified);
    if (m_closing)
        return;
    if (outcome == BackupJob::Outcome::Canceled) {
        statusBar()->showMessage(tr("The backup was cancelled; no file was written to %1.")
                                     .arg(QDir::toNativeSeparators(path)),
            10000);
    } else if (outcome == BackupJob::Outcome::Verified) {
        notify(QMessageBox::Information, tr("Quillery Desktop"),
            tr("Database files successfully backed up in %1").arg(QDir::toNativeSeparators(path)));
    } else {
        notify(QMessageBox::Warning, tr("Quillery Desktop"),
            tr("Error creating the backup to %1").arg(QDir::toNativeSeparators(path)) + u"\n\n"_s
                + backupFailureAdvice(path));
    }
}

QString MainWindow::backupFailureAdvice(const QString &path)
{
    const QFileInfo target(path);
    const QString folder = QDir::toNativeSeparators(target.absolutePath());
    if (!QFileInfo(target.absolutePath()).isDir()) {
        return tr("The folder %1 does not exist. Choose another folder, or create this one, and "
                  "create the backup again.")
            .arg(folder);
    }
    if (target.isDir()) {
        return tr("%1 is a folder. Choose another file name and create the backup again.")
            .arg(QDir::toNativeSeparators(path));
    }
    // Permission bits do not tell: an administrator passes them everywhere, and some folders
    // (a read-only mount, a system folder) refuse new files whatever they say.
    if (!FileSystemUtils::canCreateFilesIn(target.absolutePath())) {
        return tr("Quillery cannot write into the folder %1. Choose another folder and create "
                  "the backup again.")
            .arg(folder);
    }
    return tr("The file could not be written completely; the disk may be full. Free some space "
              "or choose another folder, and create the backup again.");
}

void MainWindow::showRestoreBackupMenu()
{
    m_backupCoordinator->stopTimer();
    QMenu *menu = m_helpMenu->restoreBackupMenu();
    // clear() deletes the separator and "Other..." it owns; the backup entries are the
    // window's.
    menu->clear();
    for (auto it = m_restoreBackupPaths.cbegin(); it != m_restoreBackupPaths.cend(); ++it)
        it.key()->deleteLater();
    m_restoreBackupPaths.clear();
    const QList<BackupTask::BackupInformation> backups
        = m_backupCoordinator->createTask()->getBackupList();
    for (const BackupTask::BackupInformation &backup : backups) {
        auto *entry = new QAction(backup.description, this);
        menu->addAction(entry);
        m_restoreBackupPaths.insert(entry, backup.filePath);
    }
    m_restoreBackupSeparator = menu->addSeparator();
    m_restoreBackupOther = menu->addAction(u"Other..."_s);
    m_restoreBackupOther->setObjectName(u"restoreOtherBackupAction"_s);
}

void MainWindow::hideRestoreBackupMenu()
{
    // A restore chosen from the menu keeps the timer stopped until the library is open again.
    if (!m_restoreRunning)
        m_backupCoordinator->startTimer();
}

void MainWindow::restoreBackupAction(QAction *action)
{
    if (m_restoreRunning)
        return;
    // The backup being written reads the library a restore would replace.
    if (m_backupJob) {
        statusBar()->showMessage(tr("A backup is being created; wait until it is done."), 10000);
        return;
    }
    QString path;
    if (action && action == m_restoreBackupOther) {
        path = chooseFile(tr("Restore Backup"), Locations::lastDocumentsLocation(),
            tr("Quillery backup (*.zip)"), false);
    } else {
        path = m_restoreBackupPaths.value(action);
    }
    if (path.isEmpty())
        return;

    m_restoreRunning = true;
    m_backupCoordinator->stopTimer();
    QPointer<ResetDialog> dialog = ResetDialog::create(ResetDialog::RestoreBackup, this);
    dialog->setRemoteDataStore(remoteDataStore());
    BackupHelper restorer(m_backupCoordinator);
    restorer.setRestoreBackupPath(path);
    connect(dialog, &ResetDialog::checkBackupFile, &restorer,
        &BackupHelper::restoreBackupFilesTestAndPrepare);
    connect(dialog, &ResetDialog::prepareToRestore, this, &MainWindow::prepareToRestoreBackup);
    connect(dialog, &ResetDialog::restoreFiles, &restorer, &BackupHelper::restoreBackupFiles);
    connect(dialog, &ResetDialog::filesRestored, this, &MainWindow::afterRestoreBackup);
    // The check and preparation run off the GUI thread; the dialog shows how far they are and
    // may stop them.
    connect(&restorer, &BackupHelper::progressChanged, dialog, &ResetDialog::setProgress);
    connect(&restorer, &BackupHelper::preparationFailed, dialog, &ResetDialog::setRefusalReason);
    connect(dialog, &ResetDialog::cancelRequested, &restorer, &BackupHelper::cancel);
    // Once the backup is in place: the restored library opens, and its store asks the server to
    // empty the personal library there.
    restorer.setServerReconciliation([this, dialog] {
        afterRestoreBackup();
        if (!dialog)
            return false;
        dialog->setReopenedDataStore(remoteDataStore());
        const bool cleared = dialog->clearPersonalGroup();
        // The restored library is what the server is to hold now.
        if (cleared && m_remoteDataStore)
            m_remoteDataStore->syncAll();
        return cleared;
    });
    LOG_STANDARD << "restore of a backup started";
    execDialog(dialog);
    if (dialog)
        dialog->deleteLater();
    // Without a reopening under way the library never closed.
    if (!m_reopeningAfterRestore)
        finishRestore();
}

void MainWindow::finishRestore()
{
    m_restoreRunning = false;
    m_reopeningAfterRestore = false;
    m_backupCoordinator->startTimer();
}

void MainWindow::showResetDialog()
{
    QPointer<ResetDialog> dialog = ResetDialog::create(ResetDialog::ResetAndRestart, this);
    // Once this call has returned: the restart closes and deletes this window.
    connect(
        dialog, &ResetDialog::restartRequested, this,
        [this] { ResetApplication::resetAndRestart(this); }, Qt::QueuedConnection);
    execDialog(dialog);
    if (dialog)
        dialog->deleteLater();
}

void MainWindow::prepareToRestoreBackup()
{
    // An open paper belongs to the library that is about to close: its tab would take highlights
    // and edits into no library, and fail on its next save. Closed now, it keeps its view state
    // while that library is still there.
    m_tabViewController->closeAllViewerTabs();
    // It holds the organiser and the settings of the store.
    delete m_preferencesDialog;
    m_preferencesDialog = nullptr;
    m_restoreDataStoreKey = unloadRemoteDataStore();
    if (m_debugDialog)
        m_debugDialog->setEventLog(eventLog());
    // Its database is in the data directory too.
    stopFolderMonitoring();
    delete m_monitoredFolders;
    m_monitoredFolders = nullptr;
}

void MainWindow::afterRestoreBackup()
{
    // The reconciliation after a successful restore has opened it already, and it may have
    // finished opening (and the restore its bookkeeping) before the dialog gets here: a second
    // store on the same library would show every group twice.
    if (m_reopeningAfterRestore || m_remoteDataStore)
        return;
    LOG_STANDARD << "opening the library again after a restore";
    m_reopeningAfterRestore = true;
    connect(this, &MainWindow::libraryLoaded, this, &MainWindow::finishRestore,
        Qt::SingleShotConnection);
    loadRemoteDataStore(m_restoreDataStoreKey);
    m_monitoredFolders = new MonitoredFolders(u"monitor"_s, this);
    setupFolderMonitoring();
}
