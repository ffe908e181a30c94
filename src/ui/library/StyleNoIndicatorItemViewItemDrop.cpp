/*
 * Swallows the drop-indicator primitive and passes other primitives on to the proxied style.
 */
#include "StyleNoIndicatorItemViewItemDrop.h"

StyleNoIndicatorItemViewItemDrop::StyleNoIndicatorItemViewItemDrop(QStyle *style)
    : QProxyStyle(style)
{
}

void StyleNoIndicatorItemViewItemDrop::drawPrimitive(PrimitiveElement element,
    const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    // Only the painting is skipped; dropping itself is not affected.
    if (element == QStyle::PE_IndicatorItemViewItemDrop)
        return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}
