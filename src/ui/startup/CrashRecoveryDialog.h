#pragma once

#include <QDialog>
#include <QFlags>

class CrashHandler;

// Offered at start when the previous run of this version did not exit cleanly: says what
// "Recover" will do, may send a crash report, and hands the chosen recovery actions back.
class CrashRecoveryDialog : public QDialog
{
    Q_OBJECT
public:
    // Independent requests; none implies another.
    enum RecoveryAction {
        RepairDatabase = 0x1,
        ResetWatchedFolders = 0x2,
        ResetZoteroImport = 0x4,
        RecreateSearchIndex = 0x8,
    };
    Q_DECLARE_FLAGS(RecoveryActions, RecoveryAction)
    Q_FLAG(RecoveryActions)

    CrashRecoveryDialog(QWidget *parent, const CrashHandler *handler);
    ~CrashRecoveryDialog() override;

    RecoveryActions recoveryActions() const { return m_recoveryActions; }

private:
    const CrashHandler *m_crashHandler;
    RecoveryActions m_recoveryActions;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(CrashRecoveryDialog::RecoveryActions)
