#include "SplitterHandleToggle.h"

#include <shared/Platform.h>

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSplitter>
#include <QToolTip>

SplitterHandleToggle::SplitterHandleToggle(Qt::Orientation orientation, QSplitter *parent)
    : QSplitterHandle(orientation, parent)
{
    setMouseTracking(true);
}

bool SplitterHandleToggle::hitsArrow(const QPoint &position) const
{
    const int middle = height() / 2;
    return position.y() >= middle - ArrowZoneHalfHeight
        && position.y() <= middle + ArrowZoneHalfHeight;
}

bool SplitterHandleToggle::hitsArrow(QMouseEvent *event) const
{
    return hitsArrow(event->position().toPoint());
}

bool SplitterHandleToggle::isOpen() const
{
    return splitter()->sizes().value(1) != 0;
}

bool SplitterHandleToggle::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip || Platform::stylingOperatingSystem() == Platform::Mac)
        return QWidget::event(event);
    auto *help = static_cast<QHelpEvent *>(event);
    if (hitsArrow(help->pos()))
        QToolTip::showText(help->globalPos(),
            isOpen() ? tr("Hide document details") : tr("Show document details"), this);
    else
        QToolTip::hideText();
    return true;
}

void SplitterHandleToggle::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && hitsArrow(event))
        m_pressed = true;
    QSplitterHandle::mousePressEvent(event);
}

void SplitterHandleToggle::mouseMoveEvent(QMouseEvent *event)
{
    // Any move makes the press a drag rather than a click.
    m_pressed = false;
    m_insideArrowArea = hitsArrow(event);
    setCursor(m_insideArrowArea ? Qt::PointingHandCursor : Qt::SplitHCursor);
    repaint();
    QSplitterHandle::mouseMoveEvent(event);
}

void SplitterHandleToggle::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click = m_pressed && event->button() == Qt::LeftButton;
    m_pressed = false;
    // The standard release ends the press first: where resizing follows a rubber band, it moves
    // the splitter back to the place pressed, which would undo the toggle made before it.
    QSplitterHandle::mouseReleaseEvent(event);
    if (click)
        Q_EMIT clicked();
}

void SplitterHandleToggle::leaveEvent(QEvent *event)
{
    m_insideArrowArea = false;
    repaint();
    QSplitterHandle::leaveEvent(event);
}

void SplitterHandleToggle::paintEvent(QPaintEvent *event)
{
    const Platform::OperatingSystem styling = Platform::stylingOperatingSystem();
    if (styling == Platform::Mac) {
        QSplitterHandle::paintEvent(event);
        return;
    }
    const int w = width();
    const int middle = height() / 2;
    QPainter painter(this);
    painter.setPen(Qt::black);
    if (m_insideArrowArea) {
        painter.fillRect(
            QRect(QPoint(0, middle - ArrowZoneHalfHeight), QPoint(w, middle + ArrowZoneHalfHeight)),
            palette().brush(QPalette::Dark));
    }

    // Nine points in three columns of 5, 3 and 1: a small triangle pointing right (the pane
    // would close) while the pane is shown, left while it is hidden.
    const int dx = styling == Platform::Linux ? 1 : 0;
    const int top = middle - 2;
    const bool open = isOpen();
    QPolygon points;
    for (int column = 0; column < 3; ++column) {
        const int x = (open ? column : 3 - column) + dx;
        for (int y = top + column; y <= top + 4 - column; ++y)
            points << QPoint(x, y);
    }
    painter.drawPoints(points);

    painter.drawLine(0, middle - ArrowZoneHalfHeight, w, middle - ArrowZoneHalfHeight);
    painter.drawLine(0, middle + ArrowZoneHalfHeight, w, middle + ArrowZoneHalfHeight);
}
