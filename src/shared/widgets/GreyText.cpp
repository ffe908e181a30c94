/*
 * Draws one line of hint text with the widget's font and style metrics, inside a saved painter
 * state since font and pen change.
 */
#include "GreyText.h"

#include "SavedPainterState.h"

#include <shared/Platform.h>

#include <QFontMetrics>
#include <QLineEdit>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>

void GreyText::drawGreyText(QPainter *painter, QWidget *widget, const QString &text, int xOffset,
    const QPoint &origin, GreyText::ItalicMode italicMode, GreyText::FocusMode focusMode)
{
    if (focusMode == HideWhenFocused && widget->hasFocus())
        return;
    QFont font = widget->font();
    const bool italic
        = italicMode == PlatformItalic && Platform::operatingSystem() == Platform::Linux;
    font.setStyle(italic ? QFont::StyleItalic : QFont::StyleNormal);

    SavedPainterState saved(painter);
    painter->setFont(font);
    painter->setPen(Qt::gray);

    QStyleOptionFrame option;
    option.initFrom(widget);
    const QRect r = widget->style()->subElementRect(QStyle::SE_LineEditContents, &option, widget);
    const QFontMetrics metrics(font);
    int y = 0;
    // A line edit centres the text vertically. Contents 20 high from top 3, with font height 15
    // and ascent 12, give 3 + 12 - 1 + (21 - 15) / 2 = 17. Other widgets place the line at the
    // top.
    if (qobject_cast<QLineEdit *>(widget))
        y = r.top() + metrics.ascent() - 1 + (r.bottom() - r.top() + 2 - metrics.height()) / 2;
    else
        y = r.top() + metrics.ascent() + 2;
    const int x = xOffset + origin.x() + 2;
    y += origin.y();
    painter->drawText(QPointF(x, y), text);
}
