/*
 * Tracks the hovered item from the viewport's hover events and schedules repaints of the rows the
 * mouse leaves and enters; each event still goes on to QTableView.
 */
#include "TableView.h"

#include <QHoverEvent>

namespace Quillery {

TableView::TableView(QWidget *parent)
    : QTableView(parent)
{
    // Without this attribute the viewport gets no hover events, and the hovered index would stay
    // invalid.
    viewport()->setAttribute(Qt::WA_Hover);
}

QStyleOptionViewItem TableView::viewOptionsV4() const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    return option;
}

bool TableView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove: {
        const QModelIndex index = indexAt(static_cast<QHoverEvent *>(event)->position().toPoint());
        if (index != m_hoveredIndex) {
            // Repaint both rows: delegates paint the whole hovered row.
            updateRow(m_hoveredIndex);
            m_hoveredIndex = index;
            updateRow(m_hoveredIndex);
        }
        break;
    }
    case QEvent::HoverLeave:
        // The row must be looked up before the index is cleared. update() only schedules painting,
        // so the row is painted afterwards, without the hover.
        updateRow(m_hoveredIndex);
        m_hoveredIndex = QPersistentModelIndex();
        break;
    default:
        break;
    }
    return QTableView::viewportEvent(event);
}

void TableView::updateRow(const QModelIndex &index)
{
    if (index.isValid())
        viewport()->update(
            0, rowViewportPosition(index.row()), viewport()->width(), rowHeight(index.row()));
}

} // namespace Quillery
