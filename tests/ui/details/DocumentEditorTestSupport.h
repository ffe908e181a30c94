#pragma once

#include <ui/details/DocumentEditor.h>

#include <QLineEdit>
#include <QTest>
#include <QTextEdit>

// What the editor of a field shows: the line or the plain text.
inline QString shownText(DocumentEditor &editor, Document::Field field)
{
    QWidget *widget = editor.fieldEditor(field);
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        return line->text();
    if (auto *text = qobject_cast<QTextEdit *>(widget))
        return text->toPlainText();
    return QStringLiteral("<no text editor>");
}

// Puts text into a field's editor as typing would leave it.
inline void typeInto(DocumentEditor &editor, Document::Field field, const QString &text)
{
    QWidget *widget = editor.fieldEditor(field);
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        line->setText(text);
    else if (auto *edit = qobject_cast<QTextEdit *>(widget))
        edit->setPlainText(text);
    else
        QFAIL("the field has no text editor");
}
