/*
 * Draws a disc with a white cross and tracks whether the mouse is over it. Enter and leave events
 * set the flag and ask for a repaint; paintEvent() combines it with the button's down state to
 * choose the colour. The drawing itself is static and uses no button state, so it can serve other
 * painters too.
 */
#include "ClearButton.h"

#include "SavedPainterState.h"

#include <QPainter>
#include <QPainterPath>

ClearButton::ClearButton(const QSize &size, QWidget *parent)
    : QAbstractButton(parent)
    , m_size(size)
{
    setObjectName(QStringLiteral("clearButton"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setBackgroundRole(QPalette::Base);
    // A click must not take the keyboard focus from the field being cleared.
    setFocusPolicy(Qt::NoFocus);
}

QSize ClearButton::sizeHint() const
{
    return m_size;
}

void ClearButton::enterEvent(QEnterEvent *event)
{
    QAbstractButton::enterEvent(event);
    m_hovered = true;
    update();
}

void ClearButton::leaveEvent(QEvent *event)
{
    QAbstractButton::leaveEvent(event);
    m_hovered = false;
    update();
}

void ClearButton::paintEvent(QPaintEvent *event)
{
    // The call goes to QWidget because paintEvent() is pure virtual in QAbstractButton.
    QWidget::paintEvent(event);
    QPainter painter(this);
    paint(&painter, QRectF(0, 0, width(), height()), m_hovered && isDown());
}

void ClearButton::paint(QPainter *painter, const QRectF &rect, bool pressed)
{
    SavedPainterState saved(painter);
    const QColor colour = pressed ? QColor(138, 138, 138) : QColor(186, 186, 186);
    const QRectF inner(rect.x() + 3, rect.y() + 3, rect.width() - 6, rect.width() - 6);

    QPainterPath cross;
    // The path serves first to compute points on the inner circle, with angles counted
    // counterclockwise from three o'clock. For a 16 × 16 rectangle the circle has centre (8, 8)
    // and radius 5, so 225 and 45 degrees give a line from about (4.5, 11.5) to (11.5, 4.5).
    cross.arcMoveTo(inner, 225);
    const QPointF from1 = cross.currentPosition();
    cross.arcMoveTo(inner, 45);
    const QPointF to1 = cross.currentPosition();
    cross.arcMoveTo(inner, 315);
    const QPointF from2 = cross.currentPosition();
    cross.arcMoveTo(inner, 135);
    const QPointF to2 = cross.currentPosition();
    cross = QPainterPath();
    cross.moveTo(from1);
    cross.lineTo(to1);
    cross.moveTo(from2);
    cross.lineTo(to2);

    // The disc leaves the corners uncovered, so the whole rectangle is cleared first.
    painter->eraseRect(rect);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QBrush(colour, Qt::SolidPattern));
    painter->setRenderHint(QPainter::Antialiasing);
    painter->drawEllipse(rect);
    painter->setPen(
        QPen(QBrush(Qt::white, Qt::SolidPattern), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->drawPath(cross);
}
