#include "PaintHold.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

PaintHold::PaintHold(QWidget *window, int longestMs, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_longest(new QTimer(this))
{
    m_window->installEventFilter(this);
    m_longest->setSingleShot(true);
    connect(m_longest, &QTimer::timeout, this, &PaintHold::release);
    m_longest->start(longestMs);
}

PaintHold::~PaintHold()
{
    release();
}

void PaintHold::release()
{
    if (!m_holding)
        return;
    m_holding = false;
    m_longest->stop();
    if (!m_window)
        return;
    m_window->removeEventFilter(this);
    // The window asks for a repaint once until it has drawn: the request taken is asked again,
    // at the priority the toolkit gives its own.
    if (m_repaintHeld)
        QCoreApplication::postEvent(
            m_window, new QEvent(QEvent::UpdateRequest), Qt::LowEventPriority);
}

bool PaintHold::eventFilter(QObject *watched, QEvent *event)
{
    if (m_holding && watched == m_window && event->type() == QEvent::UpdateRequest) {
        m_repaintHeld = true;
        return true;
    }
    return QObject::eventFilter(watched, event);
}
