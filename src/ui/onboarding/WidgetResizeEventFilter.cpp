/*
 * Centres the child whenever the watched widget is resized, and at once when a child is set.
 */
#include "WidgetResizeEventFilter.h"

#include <shared/widgets/UiUtilities.h>

#include <QEvent>
#include <QWidget>

// As a child of the watched widget the filter is deleted with it.
WidgetResizeEventFilter::WidgetResizeEventFilter(QWidget *widget)
    : QObject(widget)
    , m_widget(widget)
{
    if (widget)
        widget->installEventFilter(this);
}

void WidgetResizeEventFilter::setChild(QWidget *child)
{
    m_child = child;
    update();
}

void WidgetResizeEventFilter::update()
{
    // Both pointers turn null when their widgets are deleted.
    if (m_widget && m_child)
        UiUtilities::centerChildWidget(m_widget, m_child);
}

bool WidgetResizeEventFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widget && event->type() == QEvent::Resize)
        update();
    return QObject::eventFilter(watched, event);
}
