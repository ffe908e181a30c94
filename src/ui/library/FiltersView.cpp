#include "FiltersView.h"

#include <QSplitter>

FiltersView::FiltersView(QSplitter *parent)
    : QTreeView(parent)
{
    setUp();
}

FiltersView::FiltersView(QWidget *parent)
    : QTreeView(parent)
{
    setUp();
}

void FiltersView::setUp() { }

bool FiltersView::isEditingItem(const QModelIndex &) const
{
    return false;
}

bool FiltersView::useCustomBranches()
{
    return true;
}

QColor FiltersView::rowHighlightColor()
{
    return {};
}

bool FiltersView::isCollapsible(const QModelIndex &)
{
    return true;
}

void FiltersView::toggleBranch(const QModelIndex &) { }

void FiltersView::mouseDoubleClickEvent(QMouseEvent *event)
{
    QTreeView::mouseDoubleClickEvent(event);
}

void FiltersView::keyPressEvent(QKeyEvent *event)
{
    QTreeView::keyPressEvent(event);
}

void FiltersView::paintEvent(QPaintEvent *event)
{
    QTreeView::paintEvent(event);
}

void FiltersView::dragMoveEvent(QDragMoveEvent *event)
{
    QTreeView::dragMoveEvent(event);
}

void FiltersView::dataChanged(
    const QModelIndex &topLeft, const QModelIndex &bottomRight, const QList<int> &roles)
{
    QTreeView::dataChanged(topLeft, bottomRight, roles);
}

QModelIndex FiltersView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    return QTreeView::moveCursor(cursorAction, modifiers);
}

void FiltersView::drawRow(
    QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QTreeView::drawRow(painter, option, index);
}

void FiltersView::drawBranches(QPainter *, const QRect &, const QModelIndex &) const { }

void FiltersView::updateRowVisibility() { }

void FiltersView::itemCollapsed(const QModelIndex &) { }
