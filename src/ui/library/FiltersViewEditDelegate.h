#pragma once

#include <shared/widgets/StyledItemDelegate.h>

class FilterNameEdit;
class ItemActionDelegate;
class RichTextDelegate;

// Creates the sidebar's inline editors, their text placed exactly where the entry's text is
// painted (after the badges and indentation that the action delegate puts left of it). An
// editor of the new-folder template left with Tab, the arrows or a click elsewhere closes
// without committing, so that no folder is created by accident.
class FiltersViewEditDelegate final : public StyledItemDelegate
{
    Q_OBJECT
public:
    // Neither delegate is owned.
    FiltersViewEditDelegate(
        ItemActionDelegate *actionDelegate, RichTextDelegate *renderDelegate, QObject *parent);

    bool eventFilter(QObject *object, QEvent *event) override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    void destroyEditor(QWidget *editor, const QModelIndex &index) const override;

    // From the item's left edge to where its text is painted.
    int textIndent(const QStyleOptionViewItem &option, const QModelIndex &index) const;

private Q_SLOTS:
    void saveAndCloseEditor();

private:
    void release(FilterNameEdit *editor);

    ItemActionDelegate *m_actionDelegate;
    RichTextDelegate *m_renderDelegate;
};
