/*
 * Gives buttons from the three constructors one fixed size through setUp(), and paints them
 * without the base class: the icon centred, then a dark veil over it. A text passed in is
 * therefore stored but not drawn.
 */
#include "PushStatusbarButton.h"

#include <ui/library/HoverFilter.h>

#include <QPaintEvent>
#include <QPainter>

PushStatusbarButton::PushStatusbarButton(const QIcon &icon, const QString &text, QWidget *parent)
    : QPushButton(icon, text, parent)
{
    setUp();
}

PushStatusbarButton::PushStatusbarButton(const QString &text, QWidget *parent)
    : QPushButton(text, parent)
{
    setUp();
}

PushStatusbarButton::PushStatusbarButton(QWidget *parent)
    : QPushButton(parent)
{
    setUp();
}

void PushStatusbarButton::setUp()
{
    setFixedSize(32, 22);
    setAttribute(Qt::WA_LayoutUsesWidgetRect);
}

void PushStatusbarButton::enableDragHover()
{
    auto *filter = new HoverFilter(this);
    connect(filter, &HoverFilter::hovered, this, &PushStatusbarButton::dragHovered);
    // Qt delivers drag events only to widgets that accept drops, so without this the filter would
    // see no drag to time.
    setAcceptDrops(true);
}

void PushStatusbarButton::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    const QList<QSize> sizes = icon().availableSizes(QIcon::Normal, QIcon::Off);
    if (!sizes.isEmpty()) {
        const QImage image = icon().pixmap(sizes.first(), QIcon::Normal, QIcon::Off).toImage();
        // A 16-pixel-wide icon in the 32-pixel button starts at x = 8.
        painter.drawImage((width() - image.width()) / 2, (height() - image.height()) / 2, image);
    }
    if (isChecked() || isDown())
        painter.fillRect(event->rect(), QColor(0, 0, 0, 77));
}
