#include "TableView.h"

#include <QHoverEvent>

namespace Quillery {

TableView::TableView(QWidget *parent)
    : QTableView(parent)
{
    viewport()->setAttribute(Qt::WA_Hover);
}

bool TableView::viewportEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::HoverEnter:
    case QEvent::HoverMove: {
        const QModelIndex index = indexAt(static_cast<QHoverEvent *>(event)->position().toPoint());
        if (index != m_hoveredIndex) {
            // Repaint both rows: delegates paint the whole hovered row.
            if (m_hoveredIndex.isValid())
                viewport()->update();
            m_hoveredIndex = index;
            viewport()->update();
        }
        break;
    }
    case QEvent::HoverLeave:
        if (m_hoveredIndex.isValid()) {
            m_hoveredIndex = QPersistentModelIndex();
            viewport()->update();
        }
        break;
    default:
        break;
    }
    return QTableView::viewportEvent(event);
}

} // namespace Quillery
