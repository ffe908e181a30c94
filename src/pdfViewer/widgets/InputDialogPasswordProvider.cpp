#include "InputDialogPasswordProvider.h"

#include <QInputDialog>
#include <QLineEdit>

using namespace Qt::StringLiterals;

InputDialogPasswordProvider::InputDialogPasswordProvider(QWidget *parent)
    : m_parent(parent)
{
}

QString InputDialogPasswordProvider::requestPassword(const QString &fileName, bool *ok)
{
    Q_UNUSED(fileName)
    QInputDialog dialog(m_parent);
    dialog.setObjectName(u"pdfPasswordDialog"_s);
    dialog.setInputMode(QInputDialog::TextInput);
    dialog.setWindowTitle(QObject::tr("Enter Password"));
    dialog.setLabelText(
        QObject::tr("This PDF file is password protected. Please enter the password to open it."));
    dialog.setTextEchoMode(QLineEdit::Password);
    dialog.setTextValue(QString());
    const bool accepted = dialog.exec() == QDialog::Accepted;
    QString password = accepted ? dialog.textValue() : QString();
    // The line edit's copy goes with the dialog; clear it so it does not linger until then.
    dialog.setTextValue(QString());
    if (ok)
        *ok = accepted;
    return password;
}
