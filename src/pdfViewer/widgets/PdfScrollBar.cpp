#include "PdfScrollBar.h"

#include <QStyle>
#include <QStyleOptionSlider>

PdfScrollBar::PdfScrollBar(Qt::Orientation orientation, QWidget *parent)
    : QScrollBar(orientation, parent)
{
}

QRect PdfScrollBar::handleRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
}

void PdfScrollBar::sliderChange(SliderChange change)
{
    // A new value that leaves the handle where it was painted changes nothing on the screen. At
    // either end a style may draw the arrow buttons otherwise: there it repaints as usual.
    if (change == SliderValueChange && !m_paintedHandle.isNull() && !m_paintedAtEnd && !atEnd()
        && handleRect() == m_paintedHandle) {
        return;
    }
    QScrollBar::sliderChange(change);
}

void PdfScrollBar::paintEvent(QPaintEvent *event)
{
    m_paintedHandle = handleRect();
    m_paintedAtEnd = atEnd();
    QScrollBar::paintEvent(event);
}
