/*
 * Paints tree view and sidebar parts with fixed colours, without any state of its own. Functions
 * that change the painter's pen, brush or hints save and restore it, so callers get it back as it
 * was.
 */
#include "MacStyle.h"

#include <QColor>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>

namespace Quillery {

namespace {

const QColor dropColor(40, 110, 220);

} // namespace

QBrush MacStyle::standardBrush(StandardBrush brush, QStyle::State state)
{
    switch (brush) {
    case SidebarBackgroundBrush:
        return QBrush(
            state.testFlag(QStyle::State_Active) ? QColor(220, 226, 232) : QColor(232, 232, 232));
    }
    return QBrush();
}

void MacStyle::drawTreeViewDropTarget(const QStyleOption &option, QPainter *painter,
    bool selected, DropIndicatorPosition position)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // Leaves room for the 2 pixel pen. A 100 by 20 item gives a 97 by 17 outline from 1 to 98
    // across, and the stroke covers 0 to 99, inside the item.
    const QRect rect = option.rect.adjusted(1, 1, -2, -2);
    painter->setPen(QPen(selected ? QColor(Qt::white) : dropColor, 2));
    switch (position) {
    case OnItem:
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(rect, 4, 4);
        break;
    case AboveItem:
        painter->drawLine(rect.topLeft(), rect.topRight());
        break;
    case BelowItem:
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        break;
    case OnViewport:
        break;
    }
    painter->restore();
}

void MacStyle::drawTreeViewDropTargetBackground(QPainter *painter, const QRect &rect)
{
    QColor fill = dropColor;
    // An alpha of 40 out of 255 is about 16 percent, so what is already painted shows through.
    fill.setAlpha(40);
    painter->fillRect(rect, fill);
}

void MacStyle::drawTreeViewBranch(QPainter *painter, const QRect &rect, QStyle::State state)
{
    if (!state.testFlag(QStyle::State_Children))
        return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // QRectF keeps the half pixels that QRect::center() would round off. For a 20 by 20 rect at 0,
    // 0 the centre is 10, 10: the open arrow has its tip below at 10, 12.75, the closed one at the
    // right at 12.75, 10.
    const QPointF centre = QRectF(rect).center();
    const qreal half = 3.5;
    QPainterPath arrow;
    if (state.testFlag(QStyle::State_Open)) {
        arrow.moveTo(centre.x() - half, centre.y() - half / 2);
        arrow.lineTo(centre.x() + half, centre.y() - half / 2);
        arrow.lineTo(centre.x(), centre.y() + half / 2 + 1);
    } else {
        arrow.moveTo(centre.x() - half / 2, centre.y() - half);
        arrow.lineTo(centre.x() - half / 2, centre.y() + half);
        arrow.lineTo(centre.x() + half / 2 + 1, centre.y());
    }
    arrow.closeSubpath();
    painter->fillPath(arrow,
        state.testFlag(QStyle::State_Selected) ? QColor(Qt::white) : QColor(128, 128, 128));
    painter->restore();
}

void MacStyle::drawSeparatorLine(QPainter *painter, const QRect &rect, Edge edge)
{
    painter->save();
    painter->setPen(QColor(170, 170, 170));
    // QRect's right and bottom are its last pixels, so a 100 wide rect at 0 gets its right line at
    // x 99, still inside.
    switch (edge) {
    case LeftEdge:
        painter->drawLine(rect.topLeft(), rect.bottomLeft());
        break;
    case TopEdge:
        painter->drawLine(rect.topLeft(), rect.topRight());
        break;
    case RightEdge:
        painter->drawLine(rect.topRight(), rect.bottomRight());
        break;
    case BottomEdge:
        painter->drawLine(rect.bottomLeft(), rect.bottomRight());
        break;
    }
    painter->restore();
}

} // namespace Quillery
