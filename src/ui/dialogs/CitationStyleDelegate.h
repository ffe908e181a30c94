#pragma once

#include <shared/widgets/StyledItemDelegate.h>

#include <QPersistentModelIndex>
#include <QPointer>

class EditDelegateWidget;
class ListViewState;

// Paints the rows of a style list, 36 pixels high, with the style's state on the right
// ("Selected", "Update Available", "Installed"), and opens the editor row on the current
// style, where the style is installed or used.
class CitationStyleDelegate final : public StyledItemDelegate
{
    Q_OBJECT
public:
    // The view is not owned.
    CitationStyleDelegate(ListViewState *view, QObject *parent);

    static int defaultHeight() { return 36; }
    static QColor semiHighlightColor(const QColor &a, const QColor &b);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    // The editor row writes its record back when it closes, not here.
    void setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const override { }
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;

    // The row of the open editor row; -1 when none is open.
    void setEdittingRow(int row);
    int editingRow() const { return m_editingIndex.isValid() ? m_editingIndex.row() : -1; }
    EditDelegateWidget *editor() const;
    void emitSizeHintChanged(const QModelIndex &index);
    void paintBackground(
        QPainter *painter, const QStyleOptionViewItem &option, bool selected, int row) const;

public Q_SLOTS:
    // Writes the row's record back (with the editor's request) and closes the editor row.
    void closeEditWidget();

protected:
    bool eventFilter(QObject *object, QEvent *event) override;

private:
    void editorClosed(QWidget *widget, QAbstractItemDelegate::EndEditHint hint);
    void saveData(EditDelegateWidget *editor, QAbstractItemModel *model, const QModelIndex &index);

    ListViewState *m_view;
    mutable QPointer<EditDelegateWidget> m_editor;
    // Follows its row as a search filters the rows above it away and back.
    mutable QPersistentModelIndex m_editingIndex;
    mutable int m_editorHeight = 0;
};
