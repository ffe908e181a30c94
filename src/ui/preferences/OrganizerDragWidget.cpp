#include "OrganizerDragWidget.h"

#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

using namespace Qt::StringLiterals;

OrganizerDragWidget::OrganizerDragWidget(QWidget *parent)
    : QLabel(parent)
{
    setStyleSheet(u"padding: 6px;"_s);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void OrganizerDragWidget::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QLabel::mousePressEvent(event);
        return;
    }
    QPixmap picture(size());
    picture.fill(Qt::transparent);
    render(&picture, QPoint(), QRegion(), RenderFlags(DrawWindowBackground | DrawChildren));

    auto *drag = new QDrag(this); // owned by this; Qt deletes it after the drop
    drag->setMimeData(new QMimeData); // owned by the drag
    drag->setPixmap(picture);
    drag->setHotSpot(event->position().toPoint());
    drag->exec(Qt::MoveAction);
}

void OrganizerDragWidget::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(palette().color(QPalette::Dark), 1, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(4, 4, width() - 8, height() - 8), 7.5, 7.5, Qt::AbsoluteSize);
}
