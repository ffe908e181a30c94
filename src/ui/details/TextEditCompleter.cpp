/*
 * Joins a QCompleter to a QTextEdit for an owner that passes on the edit's events. The owner asks
 * preHandleEvent() before the edit handles a key and calls postHandleEvent() afterwards, when the
 * text holds the new character.
 */
#include "TextEditCompleter.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QKeyEvent>
#include <QTextEdit>

TextEditCompleter::TextEditCompleter(QTextEdit *edit, QCompleter *completer, QObject *parent)
    : QObject(parent)
    , m_edit(edit)
    , m_completer(completer)
{
    // Without a completer nothing is connected, and both event methods do nothing.
    if (!m_completer)
        return;
    m_completer->setWidget(edit);
    connect(m_completer, qOverload<const QString &>(&QCompleter::activated), this,
        &TextEditCompleter::acceptCompletionText);
}

QTextEdit *TextEditCompleter::textEdit() const
{
    return m_edit;
}

QCompleter *TextEditCompleter::completer() const
{
    return m_completer;
}

bool TextEditCompleter::preHandleEvent(QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !m_completer || !m_completer->popup()
        || !m_completer->popup()->isVisible())
        return false;
    // True means that the open list needs this key, so the edit should not get it.
    switch (static_cast<QKeyEvent *>(event)->key()) {
    case Qt::Key_Escape:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_F4:
        return true;
    default:
        return false;
    }
}

void TextEditCompleter::postHandleEvent(QEvent *event)
{
    if (event->type() != QEvent::KeyPress || !m_completer || !m_edit)
        return;
    QTextCursor item = currentItemStart();
    item.setPosition(m_edit->textCursor().position(), QTextCursor::KeepAnchor);
    const QString prefix = item.selectedText();
    if (prefix.isEmpty())
        return;
    m_completer->setCompletionPrefix(prefix);
    m_completer->complete(QRect());
}

// Gives both the prefix and the range replaced on acceptance, so the two agree. The item begins at
// the document's start: all text before the cursor is one item.
QTextCursor TextEditCompleter::currentItemStart() const
{
    QTextCursor cursor(m_edit->document());
    cursor.movePosition(QTextCursor::Start);
    return cursor;
}

void TextEditCompleter::acceptCompletionText(const QString &text)
{
    if (!m_edit)
        return;
    QTextCursor cursor = currentItemStart();
    cursor.setPosition(m_edit->textCursor().position(), QTextCursor::KeepAnchor);
    cursor.insertText(text);
    m_edit->setTextCursor(cursor);
}
