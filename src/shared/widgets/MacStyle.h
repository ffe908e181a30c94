#pragma once

#include <QBrush>
#include <QStyle>

class QPainter;
class QStyleOption;

namespace Quillery {

// Brushes and small drawings of the macOS look, used where the styling operating system is
// macOS. They draw plainly with the painter given and restore its state.
class MacStyle
{
public:
    enum StandardBrush {
        SidebarBackgroundBrush = 0,
    };

    enum Edge {
        LeftEdge = 0,
        TopEdge = 1,
        RightEdge = 2,
        BottomEdge = 3,
    };

    // QAbstractItemView's own values, which it keeps to its subclasses.
    enum DropIndicatorPosition {
        OnItem = 0,
        AboveItem = 1,
        BelowItem = 2,
        OnViewport = 3,
    };

    static QBrush standardBrush(StandardBrush brush, QStyle::State state);

    // The frame around a tree row that something is dragged onto, or the line between two rows.
    static void drawTreeViewDropTarget(const QStyleOption &option, QPainter *painter,
        bool selected, DropIndicatorPosition position);
    static void drawTreeViewDropTargetBackground(QPainter *painter, const QRect &rect);
    // A branch arrow: pointing down with State_Open, right otherwise.
    static void drawTreeViewBranch(QPainter *painter, const QRect &rect, QStyle::State state);
    // A one-pixel line along the edge of rect.
    static void drawSeparatorLine(QPainter *painter, const QRect &rect, Edge edge);
};

} // namespace Quillery
