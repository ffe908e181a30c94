#include "UserEditDetector.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QTextEdit>
#include <QVariant>

UserEditDetector::UserEditDetector(QObject *parent)
    : QObject(parent)
{
}

void UserEditDetector::registerEditor(Document::Field field, QWidget *editor)
{
    bool ok = false;
    text(editor, &ok);
    if (!ok)
        return;
    if (!m_editors.contains(editor)) {
        editor->installEventFilter(this);
        connect(editor, &QObject::destroyed, this, &UserEditDetector::forget);
    }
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
    // The rich note editor offers its stored markup as a property, so a change of formatting
    // alone counts as a change.
    if (editor) {
        const QVariant markup = editor->property("noteMarkup");
        if (markup.isValid())
            return markup.toString();
    }
    if (ok)
        *ok = false;
    return QString();
}

void UserEditDetector::saveText(QObject *editor)
{
    const auto found = m_editors.find(editor);
    if (found != m_editors.end())
        found->text = text(editor);
}

bool UserEditDetector::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn) {
        if (m_editors.contains(watched) && !m_focusedEditors.contains(watched)) {
            m_focusedEditors.insert(watched);
            saveText(watched);
        }
    } else if (event->type() == QEvent::FocusOut) {
        if (m_focusedEditors.remove(watched)) {
            const WidgetInformation information = m_editors.value(watched);
            const QString current = text(watched);
            if (current != information.text)
                Q_EMIT textChangedManually(information.field, information.text, current);
        }
    }
    return QObject::eventFilter(watched, event);
}

void UserEditDetector::forget(QObject *editor)
{
    m_editors.remove(editor);
    m_focusedEditors.remove(editor);
}
