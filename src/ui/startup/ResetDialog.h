#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <memory>

class DataRescue;
class QProgressBar;
class QPushButton;
class RemoteDataStore;
class Ui_ResetDialog;

// Guards the two destructive operations on the user's data, resetting the program and
// restoring the library from a backup, behind a typed phrase, and then runs them. A restore
// runs as a list of steps inside the dialog; whoever starts it connects the signals to the
// backup restorer and to the window that holds the library open. The dialog deletes itself
// (deferred) once exec() has returned.
class ResetDialog final : public QDialog
{
    Q_OBJECT
public:
    enum DialogType {
        Reset = 0, // the command line's reset: no main window
        ResetAndRestart = 1, // the main window's reset: it starts again afterwards
        RestoreBackup = 2,
    };
    Q_ENUM(DialogType)

    // window: the main window the dialog is shown over; null for the command line's reset.
    // The dialog has no parent.
    static ResetDialog *create(DialogType type, QWidget *window = nullptr);
    ~ResetDialog() override;

    DialogType type() const { return m_type; }
    // The rescue a reset runs and whose settings say whether to ask first; DataRescue on
    // Locations::dataLocation() over the global settings unless set. Not owned.
    void setDataRescue(DataRescue *rescue);
    // The store whose personal library on the server a restore clears once the backup is in
    // place; not owned. Without one, or when its account key is not valid, the restore is
    // local only.
    void setRemoteDataStore(RemoteDataStore *store);
    // The store opened on the restored library, which asks the server in place of the closed
    // one; whether to ask stays as setRemoteDataStore found it.
    void setReopenedDataStore(RemoteDataStore *store);
    // Empties the personal library on the server and waits for the answer; true when done or
    // not wanted. The restore runs it through BackupHelper::setServerReconciliation, after the
    // local databases are in place.
    bool clearPersonalGroup();

    // Runs the dialog modally for its type. A reset answers 1 once it is done (ResetAndRestart:
    // confirmed), 0 when cancelled or when the reset failed; a restore answers the dialog's result
    // (Accepted after a successful restore).
    int exec() override;
    int restore();
    // While the backup is checked and prepared: asks for the cancel instead of closing.
    void reject() override;

Q_SIGNALS:
    // Emitted in this order during a restore, connected directly: each returns after its
    // receivers ran. The flags are false before the emission.
    void checkBackupFile(bool *correctFile);
    void prepareToRestore();
    void restoreFiles(bool *success);
    // Also after a failed restore: the library is to be opened again either way.
    void filesRestored();
    // Cancel, Escape or the window's close button while the backup is checked and prepared;
    // the receiver makes checkBackupFile return early with false.
    void cancelRequested();
    // A ResetAndRestart reset was confirmed; the dialog itself has changed nothing. The main
    // window resets the data directory, signs out, closes its windows and runs the start-up
    // again with sign-in forced.
    void restartRequested();

public Q_SLOTS:
    void startRestore();
    // How far the check and preparation of the backup have come, 0 to 100.
    void setProgress(int percent);
    // Why the backup was refused, one sentence for the user; shown in place of the general
    // refusal. Only while the backup is checked.
    void setRefusalReason(const QString &reason);
    void checkConfirmationText(const QString &text);
    void openLink(const QString &link);

private:
    enum class Stage { Confirming, Running, Failed, Finished };

    ResetDialog(DialogType type, QWidget *window);
    void okClicked();
    DataRescue *rescue();
    bool resetWithoutWarning();
    bool runReset();
    void showSteps(const QStringList &steps, const QString &tail = QString());
    void stop(Stage stage);

    std::unique_ptr<Ui_ResetDialog> m_ui;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
    QProgressBar *m_progressBar = nullptr;
    DialogType m_type;
    QPointer<QWidget> m_window;
    DataRescue *m_rescue = nullptr;
    QPointer<RemoteDataStore> m_remoteDataStore;
    bool m_serverClearingWanted = false;
    bool m_serverClearingFailed = false;
    std::unique_ptr<DataRescue> m_ownedRescue;
    Stage m_stage = Stage::Confirming;
    bool m_checking = false;
    bool m_cancelRequested = false;
    QString m_refusalReason;
    QString m_checkingText;
    QString m_deletingText;
    QString m_deletingFailedText;
    QString m_closingText;
    QString m_restoringText;
};
