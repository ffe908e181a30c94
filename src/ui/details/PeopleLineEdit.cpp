#include "PeopleLineEdit.h"

#include <QKeyEvent>
#include <QTextDocument>

using namespace Qt::StringLiterals;

PeopleLineEdit::PeopleLineEdit(QWidget *parent)
    : PeopleEdit(u";"_s, parent)
{
    setLineWrapMode(QTextEdit::NoWrap);
    // A table row is barely higher than a line of text.
    document()->setDocumentMargin(1);
    setMaximumExpandLines(1);
    setReflowPastedText(true);
}

bool PeopleLineEdit::isSeparatorKey(Qt::Key key) const
{
    return key == Qt::Key_Semicolon;
}

QString PeopleLineEdit::textFromPeople(const QList<QStringList> &people)
{
    return PeopleEdit::textFromPeople(people, u"; "_s);
}

QList<QStringList> PeopleLineEdit::peopleFromText(const QString &text)
{
    return PeopleEdit::peopleFromText(text, u";"_s);
}

void PeopleLineEdit::keyReleaseEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Ends the edit: the table's delegate commits when the editor loses the focus.
        clearFocus();
        return;
    }
    PeopleEdit::keyReleaseEvent(event);
}

void PeopleLineEdit::focusInEvent(QFocusEvent *event)
{
    selectAll();
    PeopleEdit::focusInEvent(event);
}
