/*
 * Tracks hovering through enter and leave events and picks the icon's mode and state from it at
 * each paint.
 */
#include "ImageButton.h"

#include <QPainter>

ImageButton::ImageButton(const QSize &size, QWidget *parent)
    : QAbstractButton(parent)
    , m_size(size)
{
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ImageButton::sizeHint() const
{
    return m_size;
}

void ImageButton::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void ImageButton::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void ImageButton::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    QIcon::Mode mode = QIcon::Normal;
    QIcon::State state = QIcon::Off;
    // The first match wins: a disabled button never looks pressed, and a pressed one under the
    // pointer shows Normal with On, not Active.
    if (!isEnabled())
        mode = QIcon::Disabled;
    else if (isDown())
        state = QIcon::On;
    else if (m_hovered)
        mode = QIcon::Active;
    icon().paint(&painter, rect(), Qt::AlignCenter, mode, state);
}
