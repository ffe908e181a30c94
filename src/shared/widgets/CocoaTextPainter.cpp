/*
 * Draws the text once, or twice when the shadow is on, and leaves the painter's font and pen as
 * they were.
 */
#include "CocoaTextPainter.h"

#include <QPainter>

void CocoaTextPainter::drawText(
    QPainter *painter, const QRect &rect, int alignment, const QString &text) const
{
    if (!painter)
        return;
    painter->save();
    painter->setFont(m_font);
    if (m_embossShadow) {
        const QPen pen = painter->pen();
        painter->setPen(QColor(255, 255, 255, 160));
        // The translucent white copy lies one pixel lower and is drawn first, so that the text in
        // the caller's pen comes out on top.
        painter->drawText(rect.translated(0, 1), alignment, text);
        painter->setPen(pen);
    }
    painter->drawText(rect, alignment, text);
    painter->restore();
}
