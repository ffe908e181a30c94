#include "PeopleTextEdit.h"

#include <shared/DebugLog.h>

#include <QKeyEvent>
#include <QMimeData>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

PeopleTextEdit::PeopleTextEdit(QWidget *parent)
    : PeopleEdit(u"\n"_s, parent)
{
}

QString PeopleTextEdit::inactiveText()
{
    // Read without correcting: the summary is painted, and a loaded value must not be
    // rewritten (and so look edited) before the user has touched it. Typed entries are
    // corrected when the editor loses the focus.
    return summary(peopleFromText(toPlainText(), separator(), wholeNames()));
}

bool PeopleTextEdit::isSeparatorKey(Qt::Key key) const
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Semicolon;
}

void PeopleTextEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->text() != u";"_s || isReadOnly()) {
        PeopleEdit::keyPressEvent(event);
        return;
    }
    // Not the Return key itself: with the completion list open, that would take its row.
    textCursor().insertBlock();
    ensureCursorVisible();
    event->accept();
}

void PeopleTextEdit::insertFromMimeData(const QMimeData *source)
{
    if (!source->hasText() || !source->text().contains(u';')) {
        PeopleEdit::insertFromMimeData(source);
        return;
    }
    static const QRegularExpression semicolon(u"[ \\t]*;[ \\t]*"_s);
    QMimeData lines;
    lines.setText(source->text().replace(semicolon, u"\n"_s));
    PeopleEdit::insertFromMimeData(&lines);
}

QString PeopleTextEdit::summary(const QList<QStringList> &people)
{
    QStringList shown;
    for (const QStringList &names : people) {
        if (shown.size() == 3)
            break;
        LOG_ASSERT(names.count() > 0, continue);
        if (names.size() == 1)
            shown.append(names.first());
        else
            shown.append(u"%1. %2"_s.arg(names.first().left(1), names.last()));
    }
    QString text = shown.join(u", "_s);
    if (people.size() > 3)
        text += u" et al."_s;
    return text;
}
