/*
 * Drops the PE_FrameStatusBarItem primitive and passes the others on to the underlying style.
 */
#include "StatusBarStyle.h"

void StatusBarStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
    QPainter *painter, const QWidget *widget) const
{
    if (element == PE_FrameStatusBarItem)
        return;
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}
