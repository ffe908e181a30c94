/*
 * Holds a destructive operation back until a phrase is typed, then runs a reset directly or drives
 * a restore by emitting signals whose receivers do the work. m_stage decides what Ok, Cancel and
 * the phrase check may do; a restore goes from Confirming through Running to Failed or Finished.
 * startRestore() emits one signal after another and reads the answers through bool pointers, so it
 * blocks until the receivers are done. clearPersonalGroup() is meant to be called back during
 * restoreFiles and leaves its failure in m_serverClearingFailed, which startRestore() reads
 * afterwards. The window and the remote store are held by guarded pointers that turn null when
 * their objects are destroyed.
 */
#include "ResetDialog.h"

#include "ui_ResetDialog.h"

#include <data/maintenance/DataRescue.h>
#include <sync/RemoteDataStore.h>
#include <shared/DebugLog.h>
#include <shared/LinkHandler.h>
#include <shared/Locations.h>
#include <shared/Settings.h>

#include <QEventLoop>
#include <QProgressBar>
#include <QPushButton>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

const QString movingLibraryHelpUrl = u"https://www.quillery.org/help/moving-your-library"_s;
constexpr int labelWidth = 200;

// The text goes in as HTML, unescaped, because the failure step brings its own tags.
QString listItem(const QString &text)
{
    return u"<LI>"_s + text + u"</LI>"_s;
}

} // namespace

ResetDialog *ResetDialog::create(DialogType type, QWidget *window)
{
    // A dialog that is created but never run stays with the caller to delete.
    return new ResetDialog(type, window); // no parent: it deletes itself after exec()
}

ResetDialog::ResetDialog(DialogType type, QWidget *window)
    : QDialog(nullptr)
    , m_ui(std::make_unique<Ui_ResetDialog>())
    , m_type(type)
    , m_window(window)
    , m_checkingText(listItem(tr("Checking the backup files...")))
    , m_deletingText(listItem(tr("Deleting your server data...")))
    , m_deletingFailedText(listItem(tr("<font color=\"red\">Deleting your server data "
                                       "failed.<br><b>Try again later.</b></font>")))
    , m_closingText(listItem(tr("Closing databases...")))
    , m_restoringText(listItem(tr("Restoring databases...")))
{
    m_ui->setupUi(this);
    connect(m_ui->label, &QLabel::linkActivated, this, &ResetDialog::openLink);
    m_okButton = m_ui->buttonBox->button(QDialogButtonBox::Ok);
    m_cancelButton = m_ui->buttonBox->button(QDialogButtonBox::Cancel);
    m_okButton->setObjectName(u"okButton"_s);
    m_cancelButton->setObjectName(u"cancelButton"_s);
    // Ok runs the operation first; what it does depends on the stage.
    connect(m_ui->buttonBox, &QDialogButtonBox::accepted, this, &ResetDialog::okClicked);
    connect(m_ui->buttonBox, &QDialogButtonBox::rejected, this, &ResetDialog::reject);
    // Shown while a backup is checked and prepared, which takes a while for a large library.
    m_progressBar = new QProgressBar(this);
    m_progressBar->setObjectName(u"progressBar"_s);
    m_progressBar->setRange(0, 100);
    m_progressBar->hide();
    m_ui->verticalLayout->insertWidget(
        m_ui->verticalLayout->indexOf(m_ui->buttonBox), m_progressBar);

    const QString tail = tr(
        "If you are sure you want to do this, please type the following text into the box below:");
    if (type == RestoreBackup) {
        setWindowTitle(tr("Restore Quillery Desktop"));
        m_okButton->setText(tr("Restore My Data"));
        m_ui->label->setText(
            tr("This will delete all your Quillery data (stored locally and on Quillery Web) and "
               "restore your library from the selected backup.<p><b>This feature should not be "
               "used for <a href=\"%1\">migrating your library</a> between computers</b><p> %2")
                .arg(movingLibraryHelpUrl, tail));
        m_ui->sourceText->setText(tr("I want to restore all my data"));
    } else {
        setWindowTitle(tr("Reset Quillery Desktop"));
        m_okButton->setText(tr("Delete My Data"));
        m_ui->label->setText(
            tr("This will reset all Quillery Desktop settings and delete all of your locally "
               "stored data (This will not affect the data synchronized to your Quillery Web "
               "account). %1")
                .arg(tail));
        m_ui->sourceText->setText(tr("I want to delete all my data"));
    }
    m_okButton->setEnabled(false);
    m_ui->label->setFixedWidth(labelWidth);
    // The height follows from the text and the fixed width, so it has to be worked out again when
    // the text changes, as okClicked() does after a failed reset.
    m_ui->label->setFixedHeight(m_ui->label->heightForWidth(labelWidth));
    connect(m_ui->lineEdit, &QLineEdit::textChanged, this, &ResetDialog::checkConfirmationText);
}

ResetDialog::~ResetDialog() = default;

void ResetDialog::setDataRescue(DataRescue *rescue)
{
    m_rescue = rescue;
}

void ResetDialog::setRemoteDataStore(RemoteDataStore *store)
{
    m_remoteDataStore = store;
    // Noted now, because the store may be gone by the time clearPersonalGroup() needs the answer.
    // A null store turns the wish off.
    m_serverClearingWanted = store && store->isAccountKeyValid();
}

void ResetDialog::setReopenedDataStore(RemoteDataStore *store)
{
    m_remoteDataStore = store;
}

DataRescue *ResetDialog::rescue()
{
    // A rescue that was set wins. Otherwise one is made at first use and kept, so that the
    // question about the warning and the reset itself go to the same object.
    if (m_rescue)
        return m_rescue;
    if (!m_ownedRescue)
        m_ownedRescue = std::make_unique<DataRescue>(Locations::dataLocation());
    return m_ownedRescue.get();
}

bool ResetDialog::resetWithoutWarning()
{
    return rescue()->settings()->value(Settings::General_ResetWithoutWarning).toBool();
}

void ResetDialog::checkConfirmationText(const QString &text)
{
    // Once the operation has started, the state of Ok belongs to startRestore() and stop(); typing
    // must not change it.
    if (m_stage != Stage::Confirming)
        return;
    // Compared with the phrase on display, so a translated phrase works too. Case and extra spaces
    // do not matter: "  i want  to restore ALL my data" matches, while a missing word does not.
    const QString phrase = m_ui->sourceText->text().simplified().toLower();
    m_okButton->setEnabled(text.simplified().toLower() == phrase);
}

void ResetDialog::openLink(const QString &link)
{
    LinkHandler::openUrl(QUrl(link), LinkHandler::RestoreResetDialog);
}

int ResetDialog::exec()
{
    // Puts the two centres together: a window at (100,100) of 801x601 has its centre at (500,400),
    // and a dialog of 401x201 has its own at (200,100), so it moves to (300,300).
    if (m_window)
        move(m_window->geometry().center() - rect().center());
    if (m_type == RestoreBackup) {
        const int result = QDialog::exec();
        deleteLater();
        return result;
    }
    // From the running program the main window resets once the dialog is gone: its windows
    // close and start-up runs again over the emptied data directory.
    bool done = false;
    // When the user is asked, okClicked() has already run a plain reset before the dialog is
    // accepted. Without the question a plain reset runs here, while ResetAndRestart merely counts
    // as confirmed and leaves the deleting to the receiver of restartRequested().
    if (!resetWithoutWarning())
        done = QDialog::exec() == QDialog::Accepted;
    else
        done = m_type == ResetAndRestart || runReset();
    // Deferred, so m_type and the signal below can still be used; the object goes once control is
    // back in an event loop.
    deleteLater();
    if (!done)
        return 0;
    if (m_type == ResetAndRestart)
        Q_EMIT restartRequested();
    return 1;
}

int ResetDialog::restore()
{
    return exec();
}

void ResetDialog::reject()
{
    if (m_stage != Stage::Running) {
        QDialog::reject();
        return;
    }
    // Closing the dialog now would leave the restore running behind it.
    if (!m_checking || m_cancelRequested)
        return;
    // This is a request: the dialog stays open, and startRestore() finds the flag when
    // checkBackupFile returns. It is set before the emission so that a second Cancel is ignored. A
    // click gets here only if the receiver processes events, as startRestore() is blocked in its
    // emission meanwhile.
    m_cancelRequested = true;
    m_cancelButton->setEnabled(false);
    LOG_STANDARD << "restore cancelled by the user while the backup was checked";
    Q_EMIT cancelRequested();
}

void ResetDialog::setProgress(int percent)
{
    if (!m_checking)
        return;
    // Values outside the range are clamped, 130 to 100 and -5 to 0. The bar appears with the first
    // report, and the test above keeps a late one from bringing it back.
    m_progressBar->setValue(qBound(0, percent, 100));
    m_progressBar->show();
}

void ResetDialog::setRefusalReason(const QString &reason)
{
    // Kept as plain text; startRestore() escapes it before it enters the label's HTML.
    if (m_checking)
        m_refusalReason = reason;
}

void ResetDialog::okClicked()
{
    switch (m_stage) {
    case Stage::Confirming:
        // The enabled button is the record that the phrase matched, so it is tested again before
        // anything is deleted.
        if (!m_okButton->isEnabled())
            return;
        if (m_type == RestoreBackup) {
            // After the click's own handling has returned.
            QMetaObject::invokeMethod(this, &ResetDialog::startRestore, Qt::QueuedConnection);
        } else if (m_type == ResetAndRestart || runReset()) {
            // A plain reset gets here after runReset() has succeeded. For ResetAndRestart the
            // condition is true before runReset() is reached, so nothing has been deleted yet.
            accept();
        } else {
            // The dialog stays open as a plain message. With the stage at Failed, Ok rejects, and
            // exec() returns 0.
            m_ui->label->setText(u"<font color=\"red\">%1</font>"_s.arg(
                tr("Some of your data could not be deleted. The log file names what was kept.")));
            m_ui->label->setFixedHeight(m_ui->label->heightForWidth(labelWidth));
            m_cancelButton->hide();
            m_ui->sourceText->hide();
            m_ui->lineEdit->hide();
            m_okButton->setText(tr("OK"));
            stop(Stage::Failed);
        }
        return;
    case Stage::Running:
        return;
    case Stage::Failed:
        reject();
        return;
    case Stage::Finished:
        accept();
        return;
    }
}

bool ResetDialog::runReset()
{
    if (rescue()->reset())
        return true;
    LOG_STANDARD << "reset incomplete";
    return false;
}

void ResetDialog::showSteps(const QStringList &steps, const QString &tail)
{
    // Replaces the whole list, so callers pass the earlier steps again. The steps must already be
    // list items; an empty one leaves no trace, which is how a cleared m_deletingText drops out.
    m_ui->label->setText(u"<UL>"_s + steps.join(QString()) + u"</UL>"_s + tail);
}

void ResetDialog::stop(Stage stage)
{
    m_stage = stage;
    // Both calls are needed: Ok was disabled on its own as well, and enabling the box alone would
    // leave it so.
    m_ui->buttonBox->setEnabled(true);
    m_okButton->setEnabled(true);
}

void ResetDialog::startRestore()
{
    // The call is queued, so a second click may have queued another one; the stage turns that
    // away.
    if (m_type != RestoreBackup || m_stage != Stage::Confirming)
        return;
    m_stage = Stage::Running;
    QLabel *label = m_ui->label;
    // The label takes over the height of the two fields hidden below: 150 with 20 and 24 gives
    // 194.
    label->setFixedSize(
        label->width(), label->height() + m_ui->sourceText->height() + m_ui->lineEdit->height());
    label->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The list grows downwards inside the frozen label.
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_okButton->setText(tr("OK"));
    m_okButton->setEnabled(false);
    m_ui->sourceText->hide();
    m_ui->lineEdit->hide();

    // Checking and preparing a large backup takes a while: it shows its progress and may be
    // cancelled, as nothing has been changed yet.
    showSteps({ m_checkingText });
    m_progressBar->setValue(0);
    // reject(), setProgress() and setRefusalReason() act on this flag, so it is set for exactly as
    // long as the emission lasts. The old cancel and reason are cleared before it, since new ones
    // arrive during it.
    m_checking = true;
    m_cancelRequested = false;
    m_refusalReason.clear();
    bool correctFile = false;
    Q_EMIT checkBackupFile(&correctFile);
    m_checking = false;
    m_progressBar->hide();
    // The restore can no longer be cancelled from here: with the stage at Running and m_checking
    // off, reject() does nothing, even for Escape.
    m_ui->buttonBox->setEnabled(false);
    m_cancelButton->hide();
    // Tested before the result, because a cancelled check also answers false and would otherwise
    // be reported as a bad file. A cancel also wins over a check that still answered true.
    if (m_cancelRequested) {
        showSteps({ m_checkingText },
            u"<BR>"_s + tr("The restore was cancelled. Nothing has been changed."));
        stop(Stage::Failed);
        return;
    }
    if (!correctFile) {
        const QString reason = !m_refusalReason.isEmpty()
            ? m_refusalReason.toHtmlEscaped()
            : tr("The selected file does not contain a valid database backup for the "
                 "current user or there is some problem preparing the restore "
                 "procedure.");
        showSteps({ m_checkingText }, u"<BR>"_s + reason);
        stop(Stage::Failed);
        return;
    }

    // No return stands between here and filesRestored(), so whoever closed the library for the
    // restore is told to go on in each case.
    Q_EMIT prepareToRestore();
    showSteps({ m_checkingText, m_closingText });

    // The server copy is cleared only once the backup is in place, through the helper's
    // reconciliation (clearPersonalGroup): a failed local restore leaves the server as it was.
    m_serverClearingFailed = false;
    bool success = false;
    Q_EMIT restoreFiles(&success);
    Q_EMIT filesRestored();
    // Built after restoreFiles, because clearPersonalGroup() may have emptied m_deletingText by
    // then.
    const QStringList steps = { m_checkingText, m_closingText, m_restoringText, m_deletingText };
    // Tested before success, so a failed clearing gets its own message whatever answer the
    // receiver gave.
    if (m_serverClearingFailed) {
        // The local restore stands: the user must know that the server copy is still there.
        showSteps(steps + QStringList { m_deletingFailedText },
            tr("Your library was restored from the backup on this computer, but Quillery Web "
               "still holds your previous data. Restore the backup again once Quillery Web can "
               "be reached, so that it holds the restored library too.")
                .toHtmlEscaped());
        stop(Stage::Failed);
        return;
    }
    if (!success) {
        showSteps({ m_checkingText, m_closingText, m_restoringText },
            u"<font color=\"red\">%1</font>"_s.arg(
                tr("Restoring the backup failed. The log file has the details.")));
        stop(Stage::Failed);
        return;
    }
    showSteps(steps, tr("Successfully restored your Quillery Library."));
    // In this stage Ok accepts, which makes exec() return Accepted.
    stop(Stage::Finished);
}

// A restored library that synchronises against the old server copy would get the documents the
// backup does not have back, so the server copy is emptied after the restore. Returns false only
// when the server refused.
bool ResetDialog::clearPersonalGroup()
{
    if (!m_serverClearingWanted) {
        // Takes the step out of the final list, as nothing is deleted on the server.
        m_deletingText.clear();
        return true;
    }
    // Null when the old store was destroyed with its library and setReopenedDataStore() has not
    // supplied the new one.
    if (!m_remoteDataStore) {
        LOG_STANDARD << "no library to clear the server copy of";
        m_serverClearingFailed = true;
        return false;
    }
    showSteps({ m_checkingText, m_closingText, m_restoringText, m_deletingText });
    // The nested loop keeps the program's events running during the wait. Both connections end
    // with it, as it is their receiver.
    QEventLoop loop;
    connect(m_remoteDataStore.data(), &RemoteDataStore::clearingPersonalStatusChanged, &loop,
        &QEventLoop::quit);
    connect(m_remoteDataStore.data(), &QObject::destroyed, &loop, &QEventLoop::quit);
    m_remoteDataStore->clearPersonal();
    // The status is tested before the first wait: if the clearing ended inside clearPersonal(),
    // the quit came too early to count and the loop would hang. A change that leaves it running
    // waits again, and a destroyed store ends the wait through the guarded pointer.
    while (m_remoteDataStore
        && m_remoteDataStore->clearingPersonalStatus() == RemoteDataStore::ClearingPersonalRunning)
        loop.exec();
    if (!m_remoteDataStore) {
        LOG_STANDARD << "the library closed while its server copy was being cleared";
        m_serverClearingFailed = true;
        return false;
    }
    const RemoteDataStore::ClearingPersonalStatus status
        = m_remoteDataStore->clearingPersonalStatus();
    LOG_STANDARD << "clearing the personal library on the server ended with status" << int(status);
    if (status == RemoteDataStore::ClearingPersonalFailed) {
        m_serverClearingFailed = true;
        return false;
    }
    // The store is let go after use; with the wish still set, another call would need
    // setReopenedDataStore() first or end as failed.
    m_remoteDataStore = nullptr;
    return true;
}
