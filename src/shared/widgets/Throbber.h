#pragma once

#include <QColor>
#include <QObject>
#include <QRect>
#include <QSize>

class QPainter;
class QTimeLine;

// The busy indicator: a ring of spokes whose opacity falls off around the circle, turning one
// step every 100 ms. Paints into any painter and rectangle; users repaint on the time line's
// valueChanged().
class Throbber final : public QObject
{
    Q_OBJECT
public:
    explicit Throbber(QObject *parent);

    QTimeLine *timeLine() const { return m_timeLine; }
    bool isActive() const;
    // A paused animation stays paused.
    void start();
    void stop();

    // A negative width or height: fit the rectangle drawn into.
    Throbber *setFixedSize(const QSize &size);
    QSize fixedSize() const { return m_fixedSize; }

    void draw(QPainter *painter, const QRect &rect, const QColor &colour) const;

private:
    QTimeLine *m_timeLine;
    int m_lineCount = 10;
    QSize m_fixedSize { -1, -1 };
};
