/*
 * Turns a mouse press of any button into the mousePressed signal.
 */
#include "ClickableWidget.h"

ClickableWidget::ClickableWidget(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags)
{
}

void ClickableWidget::mousePressEvent(QMouseEvent *)
{
    Q_EMIT mousePressed();
}
