#include "BubbleShadowEffect.h"

#include <QPainter>
#include <QPixmap>

BubbleShadowEffect::BubbleShadowEffect(QObject *parent)
    : QGraphicsDropShadowEffect(parent)
{
}

void BubbleShadowEffect::draw(QPainter *painter)
{
    // The bubble is drawn into a pixmap of the shadow's bounds in every paint, as the toolkit's
    // effect does; only the blur, the costly part, is spared while that pixmap stays the same.
    QPoint offset;
    const QPixmap source = sourcePixmap(Qt::DeviceCoordinates, &offset, PadToEffectiveBoundingRect);
    if (source.isNull())
        return;
    const QImage sourceImage = source.toImage();
    if (m_composite.isNull() || sourceImage != m_source) {
        QImage composite(source.size(), QImage::Format_ARGB32_Premultiplied);
        composite.setDevicePixelRatio(source.devicePixelRatio());
        composite.fill(Qt::transparent);
        QPainter compositePainter(&composite);
        // The toolkit's effect draws at the source's place in device coordinates, whatever the
        // world transform: the view's window puts that place at the image's corner.
        const QSize size = composite.deviceIndependentSize().toSize();
        compositePainter.setViewport(QRect(QPoint(0, 0), size));
        compositePainter.setWindow(QRect(offset, size));
        QGraphicsDropShadowEffect::draw(&compositePainter);
        compositePainter.end();
        m_composite = composite;
        m_source = sourceImage;
        ++m_shadowsMade;
    }
    // The same bubble in another place casts the same shadow.
    const QTransform transform = painter->worldTransform();
    painter->setWorldTransform(QTransform());
    painter->drawImage(offset, m_composite);
    painter->setWorldTransform(transform);
}
