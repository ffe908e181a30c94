/*
 * Opens the sidebar's name editors and decides whether closing them commits the name. createEditor
 * marks an editor as a template's or not and connects its closeRequest signal. From there the
 * delegate ends it either in saveAndCloseEditor, which commits, or in eventFilter, which does not.
 * Both call release first, and the state they share lives in dynamic properties of the editor.
 */
#include "FiltersViewEditDelegate.h"

#include "FilterNameEdit.h"
#include "ItemActionDelegate.h"

#include <data/models/FiltersModel.h>
#include <data/sidebar/TemplateFilter.h>
#include <shared/widgets/ExpandingLineEdit.h>
#include <shared/widgets/RichTextDelegate.h>

#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

namespace {

const char TemplateProperty[] = "QUILLERY_IS_TEMPLATE";
// Set by destroyEditor and read back by saveAndCloseEditor, to learn whether the view got rid of
// the editor during the commit.
const char ClosedProperty[] = "QUILLERY_EDITOR_CLOSED";

} // namespace

FiltersViewEditDelegate::FiltersViewEditDelegate(
    ItemActionDelegate *actionDelegate, RichTextDelegate *renderDelegate, QObject *parent)
    : StyledItemDelegate(parent)
    , m_actionDelegate(actionDelegate)
    , m_renderDelegate(renderDelegate)
{
}

bool FiltersViewEditDelegate::eventFilter(QObject *object, QEvent *event)
{
    // Keys and focus go to the line edit inside the editor, so both are watched.
    auto *editor = qobject_cast<FilterNameEdit *>(object);
    bool innerLineEdit = false;
    if (!editor) {
        auto *owner = qobject_cast<FilterNameEdit *>(object->parent());
        if (owner && object == owner->lineEdit()) {
            editor = owner;
            innerLineEdit = true;
        }
    }

    bool leaving = event->type() == QEvent::FocusOut;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        leaving = key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Up
            || key == Qt::Key_Down;
    }
    if (leaving && editor && editor->property(TemplateProperty).toBool()) {
        // The line edit's own end of editing would commit: the editor is done with.
        release(editor);
        Q_EMIT closeEditor(editor, NoHint);
        return false;
    }
    // Qt's delegate filter takes the watched object for the editor itself, so an event of the
    // inner line edit must not reach it.
    if (innerLineEdit)
        return false;
    return StyledItemDelegate::eventFilter(object, event);
}

// Adds two offsets: that of the content action (type 0) and that of the text inside the item. With
// the content at 21, an item starting at 20 and its text at 26, the result is 21 + 26 - 20 = 27.
int FiltersViewEditDelegate::textIndent(
    const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    int x = 0;
    if (m_actionDelegate) {
        const QList<ViewAction> actions
            = m_actionDelegate->layoutActions(index, QSize(1, 1), option.rect);
        for (const ViewAction &action : actions) {
            if (action.type == 0)
                x = action.rect.left();
        }
    }
    if (!m_renderDelegate)
        return x;
    QRect decorationRect, textRect;
    m_renderDelegate->layoutItem(option, index, decorationRect, textRect);
    return x + textRect.left() - option.rect.left();
}

QWidget *FiltersViewEditDelegate::createEditor(
    QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    auto *editor = new FilterNameEdit(textIndent(option, index), parent); // owned by the view
    editor->setProperty(
        TemplateProperty, qobject_cast<TemplateFilter *>(FiltersModel::filter(index)) != nullptr);
    connect(editor, &FilterNameEdit::closeRequest, this,
        &FiltersViewEditDelegate::saveAndCloseEditor);
    // The view installs the delegate as filter on the editor it gets back, but not on the widgets
    // inside. The cast is needed because this method is const.
    editor->lineEdit()->installEventFilter(const_cast<FiltersViewEditDelegate *>(this));
    return editor;
}

void FiltersViewEditDelegate::updateEditorGeometry(
    QWidget *editor, const QStyleOptionViewItem &option, const QModelIndex &) const
{
    editor->setGeometry(option.rect);
}

void FiltersViewEditDelegate::saveAndCloseEditor()
{
    auto *editor = qobject_cast<FilterNameEdit *>(sender());
    if (!editor)
        return;
    release(editor);
    Q_EMIT commitData(editor);
    // A commit that selects another entry, as naming a new folder does, has the view close
    // the editor already.
    if (editor->property(ClosedProperty).toBool())
        return;
    Q_EMIT closeEditor(editor, NoHint);
}

void FiltersViewEditDelegate::destroyEditor(QWidget *editor, const QModelIndex &index) const
{
    // Qt's delegates delete editors with deleteLater, so a commit in progress can still read the
    // mark.
    editor->setProperty(ClosedProperty, true);
    StyledItemDelegate::destroyEditor(editor, index);
}

void FiltersViewEditDelegate::release(FilterNameEdit *editor)
{
    // An editor closes once: later focus changes while it goes away must not close it again.
    disconnect(editor, &FilterNameEdit::closeRequest, this,
        &FiltersViewEditDelegate::saveAndCloseEditor);
    editor->lineEdit()->removeEventFilter(this);
    // The view's filter on the editor itself stays in place; with the mark cleared, eventFilter no
    // longer takes the template branch.
    editor->setProperty(TemplateProperty, false);
}
