/*
 * Sends an edit command to the widget with keyboard focus and reports whether it was taken.
 * performAction finds and checks that widget, performOnWidget tries the supported widget classes
 * in turn, and performOnEditor calls the matching slot of a text editor.
 */
#include "EditAction.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace {

// QTextEdit and QPlainTextEdit share these slots without a common base that has them.
template <typename Editor> bool performOnEditor(EditAction::Action action, Editor *editor)
{
    switch (action) {
    case EditAction::Cut:
        if (editor->isReadOnly())
            return false;
        editor->cut();
        return true;
    case EditAction::Copy:
        // With nothing selected this copies nothing, yet the command still counts as taken.
        editor->copy();
        return true;
    case EditAction::Paste:
        if (editor->isReadOnly())
            return false;
        editor->paste();
        return true;
    case EditAction::SelectAll:
        editor->selectAll();
        return true;
    }
    return false;
}

} // namespace

bool EditAction::performOnWidget(Action action, QWidget *widget)
{
    if (!widget)
        return false;
    // A combo box that is not editable has no line edit and takes nothing.
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        return combo->lineEdit() && performOnWidget(action, combo->lineEdit());
    if (auto *line = qobject_cast<QLineEdit *>(widget))
        return performOnEditor(action, line);
    if (auto *text = qobject_cast<QTextEdit *>(widget))
        return performOnEditor(action, text);
    if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
        return performOnEditor(action, plain);
    if (auto *view = qobject_cast<QAbstractItemView *>(widget)) {
        // Lists take Select All alone, and not in the modes that allow at most one selected item.
        if (action != SelectAll || view->selectionMode() == QAbstractItemView::NoSelection
            || view->selectionMode() == QAbstractItemView::SingleSelection)
            return false;
        view->selectAll();
        return true;
    }
    return false;
}

bool EditAction::performAction(Action action, QWidget *window)
{
    QWidget *focus = QApplication::focusWidget();
    // A null window skips the window check; otherwise focus in another top-level window, such as a
    // dialog, is left alone.
    if (!focus || (window && focus->window() != window->window()))
        return false;
    return performOnWidget(action, focus);
}
