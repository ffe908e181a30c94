// The synchronise command, what the window shows while the account's library synchronises,
// and the account commands.
#include "MainWindow.h"

#include "MainWindowForm.h"

#include <data/models/FiltersModel.h>
#include <data/records/ApiError.h>
#include <data/records/Filter.h>
#include <data/store/SyncedEventLog.h>
#include <sync/DocumentConflictResolver.h>
#include <sync/RemoteDataStore.h>
#include <sync/SyncNotification.h>
#include <sync/SynchronizeJob.h>

#include <ui/dialogs/ErrorDialog.h>
#include <ui/dialogs/NotificationBar.h>
#include <ui/dialogs/ResetApplication.h>
#include <ui/dialogs/sync/DocumentConflictResolutionDialog.h>
#include <ui/dialogs/StickyNoteConflictResolutionDialog.h>
#include <ui/library/FiltersView.h>
#include <ui/library/FolderItemActionDelegate.h>
#include <ui/library/GroupSettingsWidget.h>

#include <shared/DebugLog.h>
#include <shared/ExternalLinkHandler.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>
#include <shared/widgets/JobTracker.h>
#include <shared/widgets/UiUtilities.h>

#include <QAction>
#include <QApplication>
#include <QItemSelectionModel>
#include <QMessageBox>
#include <QPointer>
#include <QSettings>
#include <QStatusBar>
#include <QStyle>
#include <QTableView>
#include <QTreeView>
#include <QUndoStack>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Where nobody could close the dialog (no display), the log keeps the message instead.
void showSyncErrorDialog(const QString &message, const QString &details, QWidget *parent,
    ErrorDialog::MessageType type = ErrorDialog::Error)
{
    if (!ErrorDialog::canBeAnswered()) {
        LOG_STANDARD << "error not shown:" << message;
        return;
    }
    ErrorDialog::errorDialog(message, details, parent, type);
}

} // namespace

// Wires the window to controls that must already exist: the form in m_ui and m_folderItemDelegate.
// The connections are plain ones, so a second call would run each slot twice per click, for
// example opening the account page again after it was closed.
void MainWindow::setupSyncAndNotices()
{
    m_ui->notificationBar->setFlashingEnabled(true);
    connect(m_ui->actionSignOut, &QAction::triggered, this, &MainWindow::signOut);
    connect(m_ui->actionSignIn, &QAction::triggered, this, &MainWindow::signInAndRestart);
    connect(m_ui->actionLogin, &QAction::triggered, this, &MainWindow::showAccountQuota);
    connect(m_folderItemDelegate, &FolderItemActionDelegate::showAccountQuota, this,
        &MainWindow::showAccountQuota);
}

// Meant to run once for a given store. The connections have no uniqueness check, so repeating the
// call for the same store would double each reaction, and synchronising() would then count the
// folders' activity up and down twice. Qt drops the connections by itself when the store or the
// window is destroyed.
void MainWindow::connectRemoteDataStoreSync(RemoteDataStore *store)
{
    connect(store, &RemoteDataStore::synchronising, this, &MainWindow::synchronising);
    // Direct: the store reads the answer as soon as the emission returns.
    connect(store, &RemoteDataStore::syncWarning, this, &MainWindow::showSyncWarning,
        Qt::DirectConnection);
    connect(store, &RemoteDataStore::firstError, this, &MainWindow::showSyncNotification);
    // resolveSyncConflicts() has two overloads, and qOverload picks the one for documents; the
    // bare member name would be ambiguous here.
    connect(store, &RemoteDataStore::conflictResolutionRequested, this,
        qOverload<DocumentConflictResolver *>(&MainWindow::resolveSyncConflicts));
    connect(
        store, &RemoteDataStore::clearedPersonalError, this, &MainWindow::showClearPersonalError);
    connect(store, &RemoteDataStore::showMessage, this, &MainWindow::showMessage);
}

// Passes three gates before it touches anything: a run in progress, no open library, no signed-in
// account. A request stopped at one of them leaves the pending edit and the undo history as they
// were.
void MainWindow::synchronize()
{
    QAction *action = m_actions.value(ActionFactory::Synchronize);
    // The disabled action doubles as the "run in progress" flag, set by synchronising(). Requests
    // made meanwhile collapse into one boolean: three requests during a run lead to one further
    // run, which synchronising() starts when the current one ends.
    if (action && !action->isEnabled()) {
        m_syncRequested = true;
        return;
    }
    RemoteDataStore *store = m_remoteDataStore;
    if (!store) {
        LOG_STANDARD << "no library is open: nothing to synchronise";
        // The timeout is in milliseconds, so the hint leaves the status bar after ten seconds.
        statusBar()->showMessage(
            tr("The library is still being opened; synchronize it once it shows."), 10000);
        return;
    }
    if (!store->isAccountKeyValid()) {
        LOG_STANDARD << "no account is signed in: the library is not synchronised";
        auto notice = Notification::Pointer::create(QIcon(),
            tr("This library belongs to no account, so there is nothing to synchronize it "
               "with. Sign in to synchronize it."),
            false, nullptr);
        notice->addAction(0, tr("Sign In"));
        connect(notice.data(), &Notification::triggered, this, &MainWindow::signInAndRestart);
        m_ui->notificationBar->addNotification(notice);
        sendEventLog();
        return;
    }
    // The edit is saved first and the undo stack cleared afterwards, so a command that saving
    // might push is dropped as well. Undo steps from before the run can't be replayed on records
    // the run may have changed.
    saveDetailsChanges();
    m_undoStack->clear();

    QSettings settings;
    // A missing key reads as true, so the hint appears on the first run that gets this far. The
    // flag is written before the run starts, so a run that fails does not bring the hint back.
    if (settings.value(u"FirstSync"_s, true).toBool()) {
        settings.setValue(u"FirstSync"_s, false);
        auto notification
            = Notification::Pointer::create(style()->standardIcon(QStyle::SP_MessageBoxInformation),
                tr("For each collection, you can sync the files or just the document details."),
                false, nullptr);
        notification->addAction(0, tr("Edit Settings"));
        connect(notification.data(), &Notification::triggered, this, &MainWindow::openSyncSettings);
        m_ui->notificationBar->addNotification(notification);
    }
    store->syncAll();
}

// Handles both ends of a run. The two arguments are looked at separately: isSyncing drives the
// action and the folder indicators, while job decides between showing progress and sending the
// event log, so a call without a job sends the log whatever isSyncing says.
void MainWindow::synchronising(bool isSyncing, SynchronizeJob *job)
{
    dismissLoginNotification();
    // Must come before the repeated run further down. synchronize() tests this action, and if it
    // were still disabled the waiting request would just be noted again instead of started.
    if (QAction *action = m_actions.value(ActionFactory::Synchronize))
        action->setEnabled(!isSyncing);
    if (job) {
        if (JobTracker *tracker = jobTracker())
            tracker->addJobs({ job }, tr("Synchronizing - Step %1 of %2"));
    } else {
        sendEventLog();
    }
    if (m_filtersModel && m_folderItemDelegate) {
        const QList<Filter *> filters = m_filtersModel->topLevelFilters();
        for (Filter *filter : filters) {
            // inherits() compares class names through the meta-object and also matches subclasses.
            // The names are plain strings, so renaming one of these classes would not fail to
            // compile but would silently leave its folders without an indicator.
            if (!filter->inherits("Group") && !filter->inherits("FilterCollection")
                && !filter->inherits("DeletedFilter"))
                continue;
            if (isSyncing)
                m_folderItemDelegate->incrementActivityIndicator(filter);
            else
                m_folderItemDelegate->decrementActivityIndicator(filter);
        }
    }
    // What follows belongs to the end of a run.
    if (isSyncing)
        return;
    showKeptApartNoticeAgain();
    // The flag is cleared before the call because synchronize() can set it again. Clearing it
    // afterwards would lose such a request; not clearing it would make each finished run start
    // another.
    if (m_syncRequested) {
        m_syncRequested = false;
        synchronize();
    }
    updateFolderMessage(currentCollection());
}

// Blocks until the question is answered, then writes the answer through abort, which may be null.
// Without a display runMessageBox() returns NoButton, which is not Yes, so *abort becomes true and
// the step stops.
void MainWindow::showSyncWarning(const QString &text, bool *abort)
{
    // The box lives on the stack and has no parent, so a window destroyed while the box is open
    // cannot try to delete it.
    QMessageBox box(QMessageBox::Warning, tr("Sync Warning"), text,
        QMessageBox::Yes | QMessageBox::No, nullptr);
    box.setInformativeText(tr("Continue anyway?"));
    box.setDefaultButton(QMessageBox::No);
    // Anything but Yes, closing the box included, stops the step.
    const bool goOn = runMessageBox(&box) == QMessageBox::Yes;
    if (abort)
        *abort = !goOn;
}

// Takes ownership of the notification on both paths: the notification bar's shared pointer holds
// it for severity 1 or 2, and a unique_ptr holds it otherwise. The caller must not delete or use
// it afterwards.
void MainWindow::showSyncNotification(SyncNotification *notification)
{
    LOG_ASSERT(notification, return );
    const int severity = notification->severity();
    if (severity == 1 || severity == 2) {
        // UniqueConnection keeps a slot from being connected twice to the same notification. Qt
        // can check this for member functions but not for lambdas, so a lambda here would lose
        // that protection.
        connect(notification, &SyncNotification::showConnectionSettings, this,
            &MainWindow::showProxySettings, Qt::UniqueConnection);
        connect(notification, &SyncNotification::showSignIn, this, &MainWindow::signInAndRestart,
            Qt::UniqueConnection);
        connect(notification, &SyncNotification::showDetails, this,
            &MainWindow::showNotificationDetails, Qt::UniqueConnection);
        // Links in a notice from the web service only ever open in the browser.
        notification->setLinkHandler(new ExternalLinkHandler(notification), false);
        // The store hands the notice over: the bar's shared pointer owns it from here.
        m_ui->notificationBar->addNotification(Notification::Pointer(notification));
        return;
    }
    // Keeps the notification alive while its texts are read and frees it on return, also when the
    // message went to the log instead of a dialog.
    const std::unique_ptr<SyncNotification> owned(notification);
    showSyncErrorDialog(owned->text(), owned->detailsText(), this);
}

void MainWindow::showNotificationDetails(const QString &details)
{
    // The details are the service's or the network's own words, never markup.
    showSyncErrorDialog(ErrorDialog::escapedText(details), QString(), this, ErrorDialog::Problem);
}

void MainWindow::resolveSyncConflicts(DocumentConflictResolver *resolver)
{
    // The dialog is a child of the window, and resolving may process events in which the window is
    // destroyed and takes the dialog along. The QPointer then turns null and the deleteLater()
    // below is skipped.
    QPointer<DocumentConflictResolutionDialog> dialog
        = new DocumentConflictResolutionDialog(eventLog(), m_account, this);
    dialog->resolveConflicts(resolver);
    if (dialog)
        dialog->deleteLater();
}

void MainWindow::resolveSyncConflicts(StickyNoteConflictResolver *resolver)
{
    // Without a user to ask, the conflicts wait for the next run.
    if (!UiUtilities::canShowDialogs())
        return;
    QPointer<StickyNoteConflictResolutionDialog> dialog
        = new StickyNoteConflictResolutionDialog(this);
    // The same guard as for documents: the dialog may be gone by the time resolve() returns.
    dialog->resolve(resolver);
    if (dialog)
        dialog->deleteLater();
}

void MainWindow::showClearPersonalError(const ApiError &error)
{
    // As a failed run reports it: the service's own words escaped, the program's advice (a
    // connection that failed) as the rich text it is.
    SyncNotification::MessageType type = SyncNotification::Unknown;
    QString message;
    QString details;
    RemoteDataStore::ErrorSeverity severity = RemoteDataStore::UnexpectedError;
    bool serverMessage = false;
    // Fills all five variables, of which the message and its details are used here. The error is
    // shown in a dialog whatever its severity, unlike in showSyncNotification().
    RemoteDataStore::translateError(error, &type, &message, &details, &severity, &serverMessage);
    showSyncErrorDialog(message, details, this);
}

// Looks at stored settings alone and asks no server, so true means that credentials are present,
// not that they are accepted. An address such as "name" without an @ gives false even if a
// password hash is stored.
bool MainWindow::hasValidLogin() const
{
    const Settings *settings = Settings::global();
    return settings->value(Settings::QuilleryWeb_UserEmail).toString().contains(u'@')
        && !settings->value(Settings::QuilleryWeb_PasswordHash).isNull();
}

void MainWindow::dismissLoginNotification()
{
    // Holding a copy of the shared pointer keeps the notice alive through the check. A notice that
    // isn't the current one is left alone.
    const Notification::Pointer shown = m_ui->notificationBar->currentNotification();
    if (shown && shown->dismissWhenSync())
        m_ui->notificationBar->dismissNotification();
}

void MainWindow::signOut()
{
    // Without an account signing out would only rebuild the window and touch the keyring.
    if (m_account.email().isEmpty()) {
        LOG_STANDARD << "sign-out without an account ignored";
        return;
    }
    ResetApplication::signOutAndRestart(this, m_remoteDataStore.data());
}

void MainWindow::signInAndRestart()
{
    ResetApplication::signInAndRestart(this);
}

// The page that saved the proxy has applied it already.
void MainWindow::updateProxySettings()
{
    if (m_remoteDataStore)
        m_remoteDataStore->syncAll();
}

void MainWindow::openSyncSettings()
{
    // A view has no selection model until it gets a model, hence the check. clearSelection()
    // leaves the view's current index in place, so keyboard navigation continues from the same
    // folder.
    if (QItemSelectionModel *selection = m_ui->foldersView->selectionModel())
        selection->clearSelection();
    m_ui->headerWidget->showSettings(WebEnums::EditGroupSettings);
}

void MainWindow::closeSyncSettings()
{
    if (QItemSelectionModel *selection = m_ui->foldersView->selectionModel())
        selection->clearSelection();
    m_ui->headerWidget->hideSettings();
}

void MainWindow::showAccountQuota()
{
    showPreferencesDialog(PreferencesDialog::AccountDetailsTab);
}

void MainWindow::showProxySettings()
{
    showPreferencesDialog(PreferencesDialog::ProxySettingsTab);
}

void MainWindow::showZoteroSettings()
{
    showPreferencesDialog(PreferencesDialog::ZoteroSettingsTab);
}

// Replaces how runMessageBox() gets its answers. Passing an empty function brings back the normal
// dialogs.
void MainWindow::setMessageBoxRunner(MessageBoxRunner runner)
{
    m_messageBoxRunner = std::move(runner);
}

// The runner is asked first, so it also answers where no dialog can be shown. Callers must treat
// NoButton as a refusal, as showSyncWarning() does by testing for Yes.
int MainWindow::runMessageBox(QMessageBox *box)
{
    if (m_messageBoxRunner)
        return m_messageBoxRunner(box);
    // Nobody could answer: no button counts as the safe answer of each box.
    if (!UiUtilities::canShowDialogs())
        return QMessageBox::NoButton;
    return box->exec();
}

// Does nothing when no library is open or the store has no event log, so callers such as
// synchronize() need no checks of their own.
void MainWindow::sendEventLog()
{
    SyncedEventLog *log = m_remoteDataStore ? m_remoteDataStore->syncedEventLog() : nullptr;
    // Without a connection to the web service the events wait in the library.
    if (log && log->proxy())
        log->sendEventLog();
}

void MainWindow::saveDetailsChanges()
{
    // An edit still waiting in the details pane goes into the library before the run reads it.
    m_propertiesContextMapper->saveChanges();
}
