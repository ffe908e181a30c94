#include "MyPublicationsWarning.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace {

MyPublicationsWarning::Question &question()
{
    static MyPublicationsWarning::Question handler;
    return handler;
}

bool askWithMessageBox(const QList<Document::Pointer> &documents, QWidget *parent)
{
    const QString text = documents.size() == 1
        ? QCoreApplication::translate("MyPublicationsWarning", "Are you an author of this document?")
        : QCoreApplication::translate("MyPublicationsWarning", "Are you an author of these %1 documents?").arg(documents.size());
    return QMessageBox::question(parent, QCoreApplication::translate("MyPublicationsWarning", "My Publications"), text,
               QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

} // namespace

bool MyPublicationsWarning::okToAddToMyPublications(const QList<Document::Pointer> &documents,
    const QuilleryWebProfile &, EventLog *, QWidget *parent)
{
    if (documents.isEmpty())
        return true;
    const Question &ask = question();
    return ask ? ask(documents, parent) : askWithMessageBox(documents, parent);
}

void MyPublicationsWarning::setQuestion(Question handler)
{
    question() = std::move(handler);
}
