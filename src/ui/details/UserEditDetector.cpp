/*
 * Reports a change only when an editor had the focus while its text changed. registerEditor()
 * installs this object as an event filter, eventFilter() takes a snapshot through saveText() on
 * focus-in and compares it on focus-out, and text() reads both sides the same way. forget() drops
 * the entries of a destroyed widget, so no stale pointer stays a key.
 */
#include "UserEditDetector.h"

#include "RichNoteEdit.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QTextEdit>

UserEditDetector::UserEditDetector(QObject *parent)
    : QObject(parent)
{
}

void UserEditDetector::registerEditor(Document::Field field, QWidget *editor)
{
    bool ok = false;
    // Called only for ok; a null editor fails each cast and is turned away here too.
    text(editor, &ok);
    if (!ok)
        return;
    if (!m_editors.contains(editor)) {
        editor->installEventFilter(this);
        connect(editor, &QObject::destroyed, this, &UserEditDetector::forget);
        // The note editor's text area takes the focus, not the editor around it.
        if (auto *note = qobject_cast<RichNoteEdit *>(editor)) {
            QTextEdit *area = note->textEdit();
            area->installEventFilter(this);
            m_focusSources.insert(area, editor);
            connect(area, &QObject::destroyed, this, &UserEditDetector::forget);
        }
    }
    // Registering again also clears the snapshot and the focus mark, so an editor focused at this
    // moment reports nothing until it gains the focus anew.
    m_editors.insert(editor, WidgetInformation { field, QString() });
    m_focusedEditors.remove(editor);
}

QString UserEditDetector::text(QObject *editor, bool *ok)
{
    if (ok)
        *ok = true;
    if (const auto *textEdit = qobject_cast<const QTextEdit *>(editor))
        return textEdit->toPlainText();
    if (const auto *lineEdit = qobject_cast<const QLineEdit *>(editor))
        return lineEdit->text();
    if (const auto *comboBox = qobject_cast<const QComboBox *>(editor))
        return comboBox->currentText();
    // The stored markup, so that a change of formatting alone counts as a change.
    if (const auto *note = qobject_cast<const RichNoteEdit *>(editor))
        return note->noteMarkup();
    if (ok)
        *ok = false;
    return QString();
}

void UserEditDetector::saveText(QObject *editor)
{
    // Calling this while the editor is focused moves the baseline: what was put in before the call
    // is not reported.
    const auto found = m_editors.find(editor);
    if (found != m_editors.end())
        found->text = text(editor);
}

bool UserEditDetector::eventFilter(QObject *watched, QEvent *event)
{
    QObject *const source = watched;
    watched = m_focusSources.value(source, source);
    if (event->type() == QEvent::FocusIn) {
        if (m_editors.contains(watched) && !m_focusedEditors.contains(watched)) {
            m_focusedEditors.insert(watched);
            saveText(watched);
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Without a recorded focus-in there is no snapshot to compare with.
        if (m_focusedEditors.remove(watched)) {
            const WidgetInformation information = m_editors.value(watched);
            const QString current = text(watched);
            if (current != information.text)
                Q_EMIT textChangedManually(information.field, information.text, current);
        }
    }
    return QObject::eventFilter(source, event);
}

void UserEditDetector::forget(QObject *editor)
{
    // The widget is already half destroyed, so the pointer serves as a key only.
    m_focusSources.remove(editor);
    m_editors.remove(editor);
    m_focusedEditors.remove(editor);
}
