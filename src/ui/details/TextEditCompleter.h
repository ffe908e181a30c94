#pragma once

#include <QObject>
#include <QPointer>
#include <QTextCursor>

class QCompleter;
class QEvent;
class QTextEdit;

// Completes the item being typed in a text edit from a QCompleter. The host edit hands every
// event to preHandleEvent() before it handles it and to postHandleEvent() afterwards. Neither the
// edit nor the completer is owned.
class TextEditCompleter : public QObject
{
    Q_OBJECT
public:
    TextEditCompleter(QTextEdit *edit, QCompleter *completer, QObject *parent = nullptr);

    QTextEdit *textEdit() const;
    QCompleter *completer() const;

    // True for the keys the open popup takes (Escape, Tab, Backtab, Return, Enter, F4): the host
    // then leaves the event alone.
    bool preHandleEvent(QEvent *event);
    // After a key press: the text from currentItemStart() to the cursor is the completion
    // prefix; a non-empty one opens the popup.
    void postHandleEvent(QEvent *event);

protected:
    // Where the item being completed starts; here the start of the document.
    virtual QTextCursor currentItemStart() const;

private Q_SLOTS:
    void acceptCompletionText(const QString &text);

private:
    QPointer<QTextEdit> m_edit;
    QPointer<QCompleter> m_completer;
};
