#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class LinkHandler;
class QAbstractButton;
class QDialogButtonBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTextBrowser;
class QUrl;

// The modal report of an error or problem that needs more than a notice: a rich-text message,
// a support line and a collapsible plain-text details area. With the main window as parent,
// the message's sign-in and connection-settings links reach the window; other links open in
// the browser. The close button can be locked for a while so a serious message is read.
class ErrorDialog : public QDialog
{
    Q_OBJECT
public:
    enum MessageType { Error = 0, Problem = 1 };

    ErrorDialog(const QString &message, const QString &details, QWidget *parent);
    ~ErrorDialog() override;

    // Builds one, runs it modally (or through the runner, when set) and destroys it.
    static void errorDialog(const QString &message, const QString &details, QWidget *parent,
        ErrorDialog::MessageType type = Error, int closeDelayMs = 0);

    // Text from outside (the web service, a failure's own words) as rich text that shows it
    // as it stands: markup escaped, line breaks kept.
    static QString escapedText(const QString &text);

    // Runs instead of exec() in errorDialog() when set, so tests see the dialog and never
    // block; it answers with the dialog's result.
    using Runner = std::function<int(ErrorDialog *)>;
    static void setRunner(Runner runner);
    // Whether someone could answer errorDialog(): a runner is set, or the platform shows
    // windows.
    static bool canBeAnswered();

    void setMessageType(ErrorDialog::MessageType type);
    void lockCloseButton(int ms);
    QAbstractButton *closeButton() const;
    QString message() const;
    QString details() const;
    bool detailsVisible() const { return m_detailsShown; }

public Q_SLOTS:
    // Ignored while the close button is locked.
    void reject() override;

private Q_SLOTS:
    void toggleDetails();
    void openLink(const QUrl &url);
    void enableCloseButton();

private:
    QLabel *m_errorIcon;
    QTextBrowser *m_errorMessage;
    QLabel *m_supportLabel;
    QDialogButtonBox *m_buttonBox;
    QPlainTextEdit *m_detailedErrorMessage;
    QPushButton *m_detailsButton;
    bool m_detailsShown = false;
    LinkHandler *m_linkHandler = nullptr;
};
