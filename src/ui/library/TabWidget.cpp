/*
 * On Windows, paints two closing lines along the bottom edge after the base class has painted, so
 * they lie on top of it.
 */
#include "TabWidget.h"

#include <shared/Platform.h>

#include <QPainter>

TabWidget::TabWidget(QWidget *parent)
    : QTabWidget(parent)
{
}

void TabWidget::paintEvent(QPaintEvent *event)
{
    QTabWidget::paintEvent(event);
    if (Platform::operatingSystem() != Platform::Windows)
        return;
    const int w = width();
    const int h = height();
    const QColor button = palette().color(QPalette::Button);
    // Three times the saturation, capped at 255, and 60% of the brightness: saturation 20 and
    // value 240 become 60 and 144.
    const QColor edge = QColor::fromHsv(button.hsvHue(), qMin(255, button.hsvSaturation() * 3),
        qMin(255, int(button.value() * 0.6)), 255);
    QPainter painter(this);
    painter.save();
    painter.setPen(Qt::white);
    painter.drawLine(0, h - 2, w - 3, h - 2);
    painter.setPen(edge);
    painter.drawLine(0, h - 1, w - 3, h - 1);
    // The two points darken the ends of the white line.
    painter.drawPoint(0, h - 2);
    painter.drawPoint(w - 3, h - 2);
    painter.restore();
}
