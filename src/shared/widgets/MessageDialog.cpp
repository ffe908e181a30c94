/*
 * Keeps a QMessageBox from shrinking below a given width and offers one-call modal messages on top
 * of that. The four icon helpers meet in showMessage(), which builds the dialog on the stack and
 * runs it through execMessageDialog(). The width lives in a spacer item inside the box's grid
 * layout, and setting the informative text can rebuild that layout, so prepareMessageDialog() sets
 * the texts first and the width last.
 */
#include "MessageDialog.h"

#include <QGridLayout>

using namespace Qt::StringLiterals;

MessageDialog::MessageDialog(QWidget *parent)
    : QMessageBox(parent)
{
    setObjectName(u"messageDialog"_s);
}

MessageDialog::MessageDialog(QMessageBox::Icon icon, const QString &title, const QString &text,
    QMessageBox::StandardButtons buttons, QWidget *parent, Qt::WindowFlags flags)
    : QMessageBox(icon, title, text, buttons, parent, flags)
{
    setObjectName(u"messageDialog"_s);
}

// QWidget's function of this name is not virtual: a call through a QWidget or QMessageBox pointer
// sets the widget's minimum but adds no spacer.
void MessageDialog::setMinimumWidth(int width)
{
    QWidget::setMinimumWidth(width);
    // QMessageBox fixes its size from what its layout needs, so the widget's own minimum does not
    // hold by itself. The spacer makes the layout ask for the width.
    if (MessageDialogSpacer *spacer = prepareSpacer()) {
        spacer->changeSize(width, 0, QSizePolicy::Minimum, QSizePolicy::Expanding);
        layout()->invalidate();
    }
}

MessageDialogSpacer *MessageDialog::prepareSpacer()
{
    auto *grid = qobject_cast<QGridLayout *>(layout());
    if (!grid)
        return nullptr;
    // Searched for on each call rather than remembered, because a rebuilt layout takes its old
    // spacer with it.
    for (int i = 0; i < grid->count(); ++i) {
        if (auto *spacer = dynamic_cast<MessageDialogSpacer *>(grid->itemAt(i)))
            return spacer;
    }
    auto *spacer = new MessageDialogSpacer; // owned by the grid from here on
    // rowCount() is one past the last row: in a grid of 3 rows and 4 columns the spacer goes into
    // row 3 and spans columns 0 to 3.
    grid->addItem(spacer, grid->rowCount(), 0, 1, grid->columnCount());
    return spacer;
}

void MessageDialog::prepareMessageDialog(MessageDialog *dialog, const QString &informativeText,
    QMessageBox::StandardButton defaultButton)
{
    if (!dialog)
        return;
    dialog->setInformativeText(informativeText);
    dialog->setDefaultButton(defaultButton);
    dialog->setMinimumWidth(400);
}

int MessageDialog::execMessageDialog(MessageDialog *dialog, const QString &informativeText,
    QMessageBox::StandardButton defaultButton)
{
    if (!dialog)
        return QMessageBox::NoButton;
    prepareMessageDialog(dialog, informativeText, defaultButton);
    return dialog->exec();
}

QMessageBox::StandardButton MessageDialog::showMessage(QMessageBox::Icon icon, QWidget *parent,
    const QString &title, const QString &text, const QString &informativeText,
    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    MessageDialog dialog(icon, title, text, buttons, parent);
    return QMessageBox::StandardButton(execMessageDialog(&dialog, informativeText, defaultButton));
}

QMessageBox::StandardButton MessageDialog::information(QWidget *parent, const QString &title,
    const QString &text, const QString &informativeText, QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton defaultButton)
{
    return showMessage(Information, parent, title, text, informativeText, buttons, defaultButton);
}

QMessageBox::StandardButton MessageDialog::critical(QWidget *parent, const QString &title,
    const QString &text, const QString &informativeText, QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton defaultButton)
{
    return showMessage(Critical, parent, title, text, informativeText, buttons, defaultButton);
}

QMessageBox::StandardButton MessageDialog::warning(QWidget *parent, const QString &title,
    const QString &text, const QString &informativeText, QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton defaultButton)
{
    return showMessage(Warning, parent, title, text, informativeText, buttons, defaultButton);
}

QMessageBox::StandardButton MessageDialog::question(QWidget *parent, const QString &title,
    const QString &text, const QString &informativeText, QMessageBox::StandardButtons buttons,
    QMessageBox::StandardButton defaultButton)
{
    return showMessage(Question, parent, title, text, informativeText, buttons, defaultButton);
}
