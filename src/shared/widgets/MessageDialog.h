#pragma once

#include <QMessageBox>
#include <QSpacerItem>

// The invisible item that holds a message dialog at its minimum width.
class MessageDialogSpacer : public QSpacerItem
{
public:
    MessageDialogSpacer()
        : QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Expanding)
    {
    }
};

// The program's message box: never narrower than a given width (400 pixels for the static
// helpers), where a plain message box shrinks to its text.
class MessageDialog : public QMessageBox
{
public:
    explicit MessageDialog(QWidget *parent = nullptr);
    MessageDialog(QMessageBox::Icon icon, const QString &title, const QString &text,
        QMessageBox::StandardButtons buttons, QWidget *parent = nullptr,
        Qt::WindowFlags flags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    // Call after setting the texts and the icon: they rebuild the dialog's layout.
    virtual void setMinimumWidth(int width);
    // The dialog's spacer in its grid layout, made on first use.
    MessageDialogSpacer *prepareSpacer();

    // Modal; each returns the button that closed the dialog.
    static QMessageBox::StandardButton information(QWidget *parent, const QString &title,
        const QString &text, const QString &informativeText = QString(),
        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QMessageBox::StandardButton critical(QWidget *parent, const QString &title,
        const QString &text, const QString &informativeText = QString(),
        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QMessageBox::StandardButton warning(QWidget *parent, const QString &title,
        const QString &text, const QString &informativeText = QString(),
        QMessageBox::StandardButtons buttons = QMessageBox::Ok,
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QMessageBox::StandardButton question(QWidget *parent, const QString &title,
        const QString &text, const QString &informativeText = QString(),
        QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);

    // The common last steps for a dialog built by the caller: informative text, default
    // button, 400 pixels wide at least, then exec().
    static int execMessageDialog(MessageDialog *dialog, const QString &informativeText,
        QMessageBox::StandardButton defaultButton);
    // The same steps without exec(), for callers that show the dialog themselves.
    static void prepareMessageDialog(MessageDialog *dialog, const QString &informativeText,
        QMessageBox::StandardButton defaultButton);

private:
    static QMessageBox::StandardButton showMessage(QMessageBox::Icon icon, QWidget *parent,
        const QString &title, const QString &text, const QString &informativeText,
        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton);
};
