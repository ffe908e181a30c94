#pragma once

#include <QGraphicsDropShadowEffect>
#include <QImage>

// The bubble's drop shadow, kept between paints. The toolkit's shadow blurs the bubble again in
// every paint of the window that touches it, the table's repaints under it included; this one
// draws the bubble and its shadow from the image it last made, and makes them again only when
// the bubble as drawn (its size, texts, buttons, editing tint) differs.
class BubbleShadowEffect final : public QGraphicsDropShadowEffect
{
    Q_OBJECT
public:
    explicit BubbleShadowEffect(QObject *parent);
    // How often the shadow was blurred: each time the bubble as drawn changed.
    int shadowsMade() const { return m_shadowsMade; }

protected:
    void draw(QPainter *painter) override;

private:
    QImage m_source; // the bubble as last drawn, without its shadow
    QImage m_composite; // the shadow with the bubble over it
    int m_shadowsMade = 0;
};
