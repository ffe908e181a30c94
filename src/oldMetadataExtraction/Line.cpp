/*
 * Joins a line's words into text and judges the vertical gap between two lines.
 */
#include "Line.h"

QString Line::GetText() const
{
    qsizetype size = 0;
    for (const Word &word : words)
        size += word.text.size() + 1;
    QString text;
    text.reserve(size);
    for (const Word &word : words) {
        if (!text.isEmpty())
            text += u' ';
        text += word.text;
    }
    return text.trimmed().simplified();
}

bool standsApartBelow(const QRectF &above, const QRectF &box, int size)
{
    if (above.isNull() || box.isNull() || size <= 0 || box.left() >= above.right()
        || above.left() >= box.right())
        return false;
    // With size 10, bottoms at 100 and 120 do not stand apart; 100 and 121 do.
    return box.bottom() - above.bottom() > 2 * size;
}
