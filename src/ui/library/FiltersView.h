#pragma once

#include <shared/widgets/ItemViewEditState.h>

#include <QColor>
#include <QModelIndex>
#include <QTreeView>

class QSplitter;

// The sidebar tree of groups, folders and fixed entries. It draws no branch indicators: the
// sidebar's action delegate draws arrows inside the items and asks the view to toggle them.
// Entries whose model says they may not be collapsed stay expanded whatever asks.
class FiltersView : public QTreeView, public ItemViewEditState
{
    Q_OBJECT
public:
    explicit FiltersView(QSplitter *parent);
    explicit FiltersView(QWidget *parent = nullptr);

    bool isEditingItem(const QModelIndex &index) const override;

    // Whether the action delegate lays out its own branch arrows; always true.
    static bool useCustomBranches();
    // The fill of highlighted, unselected rows in the current look.
    static QColor rowHighlightColor();

    // True when the entry may be collapsed: its model allows it, or it has no children.
    static bool isCollapsible(const QModelIndex &index);

public Q_SLOTS:
    void toggleBranch(const QModelIndex &index);

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
        const QList<int> &roles = QList<int>()) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    // An entry that cannot be selected leaves the selection as it is, where the tree would
    // clear it.
    QItemSelectionModel::SelectionFlags selectionCommand(
        const QModelIndex &index, const QEvent *event = nullptr) const override;
    void drawRow(QPainter *painter, const QStyleOptionViewItem &option,
        const QModelIndex &index) const override;
    void drawBranches(
        QPainter *painter, const QRect &rect, const QModelIndex &index) const override;

protected Q_SLOTS:
    // Hides the entries below the top level that have become invisible.
    void updateRowVisibility();

private Q_SLOTS:
    void itemCollapsed(const QModelIndex &index);

private:
    void setUp();

    QModelIndex m_dropTarget;
};
