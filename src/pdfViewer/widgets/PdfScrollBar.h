#pragma once

#include <QRect>
#include <QScrollBar>

// The page view's scroll bar, which repaints only when its look changes. Over a long document
// the handle moves a pixel for every few hundred pixels scrolled, while a repaint of a bar as
// tall as the view costs a scrolling frame more than the pages do: Qt's raster painter hands
// each of its long fills and lines to the global thread pool in pieces and waits for them, which
// on a loaded machine, or with the pool busy, holds the frame for tens of milliseconds.
class PdfScrollBar final : public QScrollBar
{
    Q_OBJECT
public:
    PdfScrollBar(Qt::Orientation orientation, QWidget *parent);

    // The handle's place, as painting the bar now would show it.
    QRect handleRect() const;

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent *event) override;

private:
    bool atEnd() const { return value() == minimum() || value() == maximum(); }

    QRect m_paintedHandle; // null until painted
    bool m_paintedAtEnd = true;
};
