#include "PrintDialog.h"

#include <QMessageBox>

using namespace Qt::StringLiterals;

bool PrintDialog::showDialogAndPrint(QWidget *parent, const QuilleryWebProfile &owner,
    const Document::Pointer &document, const DocumentFile *file,
    const QList<Annotation::Pointer> &annotations, EventLog *eventLog)
{
    Q_UNUSED(owner)
    Q_UNUSED(document)
    Q_UNUSED(file)
    Q_UNUSED(annotations)
    Q_UNUSED(eventLog)
    auto *box = new QMessageBox(QMessageBox::Information, // deletes itself when closed
        tr("Print"),
        tr("Quillery cannot print PDF files yet. Export the file and print it with another "
           "program."),
        QMessageBox::Ok, parent);
    box->setObjectName(u"printUnavailableMessage"_s);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
    return false;
}
