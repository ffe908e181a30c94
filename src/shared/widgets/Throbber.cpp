/*
 * Turns the frame of an endless time line into a ring of fading spokes. start() and stop() only
 * drive the time line; draw() reads its current frame and leaves the object unchanged.
 */
#include "Throbber.h"

#include <QLineF>
#include <QPainter>
#include <QPen>
#include <QTimeLine>

Throbber::Throbber(QObject *parent)
    : QObject(parent)
    , m_timeLine(new QTimeLine(1000, this))
{
    m_timeLine->setEasingCurve(QEasingCurve::Linear);
    // A loop count of 0 runs until stop(). Ten updates of 100 ms fill the round of 1000 ms, one
    // for each spoke.
    m_timeLine->setLoopCount(0);
    m_timeLine->setUpdateInterval(100);
    m_timeLine->setFrameRange(0, m_lineCount);
}

bool Throbber::isActive() const
{
    return m_timeLine->state() == QTimeLine::Running;
}

void Throbber::start()
{
    if (m_timeLine->state() == QTimeLine::NotRunning)
        m_timeLine->start();
}

void Throbber::stop()
{
    m_timeLine->stop();
}

Throbber *Throbber::setFixedSize(const QSize &size)
{
    m_fixedSize = size;
    return this;
}

void Throbber::draw(QPainter *painter, const QRect &rect, const QColor &colour) const
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate((rect.left() + rect.right()) / 2, (rect.top() + rect.bottom()) / 2);

    const bool fits = m_fixedSize.width() < 0 || m_fixedSize.height() < 0;
    const int size = fits ? qMin(rect.width(), rect.height())
                          : qMin(m_fixedSize.width(), m_fixedSize.height());
    const int frame = m_timeLine->currentFrame();
    const qreal step = 360.0 / m_lineCount;
    const int half = size / 2;
    // Runs from 4.5 units off the centre to one unit short of the edge: size 16 gives -4.5 to -7.
    const QLineF spoke(0, -4.5, 0, -4.5 - (half - 4.5 - 1));

    QPen pen;
    // This is an integer division: 20 gives 2, and below 8 the width 0 means a cosmetic pen one
    // pixel wide.
    pen.setWidthF(size / 8);
    pen.setCapStyle(Qt::RoundCap);
    QColor spokeColour = colour;
    for (int i = 0; i < m_lineCount; ++i) {
        // Position 0 is the most opaque at 0.9, position 9 the faintest at 0.27. Spokes are drawn
        // anticlockwise and a higher frame moves position 0 to an earlier one, so the ring turns
        // clockwise.
        const int position = (i + frame) % m_lineCount;
        spokeColour.setAlphaF(float(0.9 - (qreal(position) / m_lineCount) * 0.7));
        pen.setColor(spokeColour);
        painter->setPen(pen);
        painter->rotate(-step);
        painter->drawLine(spoke);
    }
    painter->restore();
}
