#pragma once

#include <QDialog>
#include <QFlags>
#include <QPointer>

#include <memory>

class Account;
class CrashHandler;
class CrashReport;
class QCheckBox;
class QDialogButtonBox;
class QLabel;
class NetworkReply;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class Settings;

// Offered at start when the previous run of this version did not exit cleanly: says what
// "Recover" will do, may send a crash report, and hands the chosen recovery actions back.
// The report is sent only with the check box ticked, and the user can read it first.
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

    // The handler is not owned and must outlive the dialog; without one the counts are 0.
    CrashRecoveryDialog(QWidget *parent, const CrashHandler *handler);
    ~CrashRecoveryDialog() override;

    // What "Recover" asks for; none once the dialog was skipped.
    RecoveryActions recoveryActions() const { return m_recoveryActions; }
    // The opening sentence for that many crashes in a row.
    QString crashMessage(int consecutiveCrashes) const;

    // The report as it would be sent now, and its parts (see CrashReport).
    QByteArray crashReportData() const;
    QString settingsData(Settings *settings, bool perUser) const;
    QString userSettingsData(const Account &account) const;
    int checkedFolderCount() const;

public Q_SLOTS:
    void accept() override;
    // Also ends a report still being sent; the reply is aborted and nothing more is read.
    void reject() override;
    void reportUploadProgress(qint64 bytesSent, qint64 bytesTotal);

private:
    void buildForm();
    void buildMessage();
    void toggleReportText();
    const CrashReport &report();
    void sendReport();
    void reportSent(NetworkReply *reply);
    void abortReport();

    const CrashHandler *m_crashHandler;
    RecoveryActions m_recoveryActions;
    bool m_reportHandled = false;
    std::unique_ptr<CrashReport> m_report;
    QPointer<NetworkReply> m_reply;

    QLabel *m_label = nullptr;
    QCheckBox *m_sendReportCheckBox = nullptr;
    QPushButton *m_showReportButton = nullptr;
    QPlainTextEdit *m_reportText = nullptr;
    QLabel *m_reportLabel = nullptr;
    QProgressBar *m_reportProgressBar = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(CrashRecoveryDialog::RecoveryActions)
