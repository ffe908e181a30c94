#pragma once

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QPushButton;
class QTextBrowser;
class QUrl;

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
        Downloading = 4,
    };

    explicit UpdateFoundDialog(QWidget *parent);

    // message: plain text, or rich text with links for a found update that cannot be installed.
    // changelog: the release notes' HTML, shown only for a found update.
    void setState(State state, const QString &message, const QByteArray &changelog = {},
        bool installOffered = false);
    // The same from the release notes' address, with the dialog's own texts around the reason a
    // failed check gives: the notes' page is not fetched here, the address is shown as a link.
    // Install is offered for a found update unless this is a distribution's build; what accepting
    // does is the caller's.
    void setState(State state, const QUrl &changelogUrl, const QString &message);
    State state() const { return m_state; }

private:
    State m_state = Checking;
    QWidget *m_messageArea;
    QLabel *m_messageLabel;
    QTextBrowser *m_changelog;
    QDialogButtonBox *m_buttons;
};
