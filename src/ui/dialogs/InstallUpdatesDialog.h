#pragma once

#include <QDialog>

class QAbstractButton;
class QDialogButtonBox;
class QPushButton;

// Asks, once an update has been downloaded, whether to close the program and install it now or
// when the program exits.
class InstallUpdatesDialog final : public QDialog
{
    Q_OBJECT
public:
    enum Answer {
        InstallNow = 0,
        InstallLater = 1,
        NoAnswer = 2,
    };

    explicit InstallUpdatesDialog(QWidget *parent = nullptr);

    // Runs modally and returns an Answer instead of the dialog's result: NoAnswer for Cancel,
    // Escape or the window's close button.
    int exec() override;
    int answer() const { return m_answer; }

private Q_SLOTS:
    void on_buttonBox_clicked(QAbstractButton *button);

private:
    QDialogButtonBox *m_buttonBox;
    QPushButton *m_installNow;
    QPushButton *m_installLater;
    int m_answer = NoAnswer;
};
