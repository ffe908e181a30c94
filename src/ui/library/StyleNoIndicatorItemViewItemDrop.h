#pragma once

#include <QProxyStyle>

// Item views styled with this draw no drop-position indicator; everything else looks as in
// the proxied style.
class StyleNoIndicatorItemViewItemDrop : public QProxyStyle
{
public:
    // Without a style, the application's style is proxied.
    explicit StyleNoIndicatorItemViewItemDrop(QStyle *style = nullptr);

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
        const QWidget *widget = nullptr) const override;
};
