/*
 * Starts a timer on drag entry and judges the drag by the mouse state at timeout, not by following
 * its moves.
 */
#include "HoverFilter.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QWidget>

HoverFilter::HoverFilter(QWidget *widget)
    : QObject(widget)
    , m_widget(widget)
{
    m_timer.setInterval(200);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &HoverFilter::checkEmitHovered);
    if (widget)
        widget->installEventFilter(this);
}

bool HoverFilter::eventFilter(QObject *object, QEvent *event)
{
    // Another entry restarts the full wait; leaving does not stop it, so checkEmitHovered() has to
    // test the position itself.
    if (event->type() == QEvent::DragEnter)
        m_timer.start();
    return QObject::eventFilter(object, event);
}

void HoverFilter::checkEmitHovered()
{
    if (!m_widget || QApplication::mouseButtons() != Qt::LeftButton)
        return;
    if (m_widget->contentsRect().contains(m_widget->mapFromGlobal(QCursor::pos())))
        Q_EMIT hovered();
}
