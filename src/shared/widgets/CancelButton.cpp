/*
 * Keeps a canceling flag that a left-button release or setCanceling() sets and that paintEvent()
 * turns into the icon's look. Nothing here clears the flag by itself; the owner does so with
 * setCanceling(false).
 */
#include "CancelButton.h"

#include <QMouseEvent>
#include <QPainter>

CancelButton::CancelButton(QWidget *parent)
    : QAbstractButton(parent)
{
}

bool CancelButton::isCanceling() const
{
    return m_canceling;
}

void CancelButton::setCanceling(bool canceling)
{
    if (canceling == m_canceling)
        return;
    m_canceling = canceling;
    update();
}

QSize CancelButton::sizeHint() const
{
    return QSize(16, 16);
}

void CancelButton::mouseReleaseEvent(QMouseEvent *event)
{
    // Set before clicked() is emitted, so that the status text already says "Canceling".
    if (event->button() == Qt::LeftButton)
        m_canceling = true;
    // The flag is not touched after this call, so a clicked() handler that clears it has the last
    // word.
    QAbstractButton::mouseReleaseEvent(event);
}

void CancelButton::paintEvent(QPaintEvent *)
{
    // Without an icon nothing at all is painted, not even a frame.
    if (icon().isNull())
        return;
    QPainter painter(this);
    icon().paint(&painter, rect(), Qt::AlignCenter, m_canceling ? QIcon::Disabled : QIcon::Normal,
        QIcon::Off);
}
