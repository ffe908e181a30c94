#include "WebViewDragDropFilter.h"

#include "ViewDropHandler.h"

#include <QDropEvent>

WebViewDragDropFilter::WebViewDragDropFilter(QObject *parent)
    : QObject(parent)
{
}

bool WebViewDragDropFilter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto *drag = static_cast<QDragEnterEvent *>(event);
        if (!m_dropHandler || !m_dropHandler->acceptsDrag(drag)) {
            drag->ignore();
            return true;
        }
        break;
    }
    case QEvent::DragMove:
        Q_EMIT hover(true);
        break;
    case QEvent::DragLeave:
        Q_EMIT hover(false);
        break;
    case QEvent::Drop:
        Q_EMIT drop(static_cast<QDropEvent *>(event)->mimeData());
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
