#pragma once

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QPushButton;
class QTextBrowser;

// What an update check found: "checking", the release notes of a new version, "up to date" or
// why the check failed. Accepting it (Install, offered only when the program can install the
// update) asks for the download.
class UpdateFoundDialog final : public QDialog
{
    Q_OBJECT
public:
    enum State {
        Checking = 0,
        UpdateFound = 1,
        UpToDate = 2,
        CheckFailed = 3,
    };

    explicit UpdateFoundDialog(QWidget *parent);

    // message: plain text, or rich text with links for a found update that cannot be installed.
    // changelog: the release notes' HTML, shown only for a found update.
    void setState(State state, const QString &message, const QByteArray &changelog = {},
        bool installOffered = false);
    State state() const { return m_state; }

private:
    State m_state = Checking;
    QWidget *m_messageArea;
    QLabel *m_messageLabel;
    QTextBrowser *m_changelog;
    QDialogButtonBox *m_buttons;
};
