/*
 * Joins texts so that "deep", "learning" gives "deep learning" but "multi-", "scale" gives
 * "multi-scale", reserving the greatest length first.
 */
#include "TextJoin.h"

QString JoinTextLines(const QVector<QString> &lines)
{
    qsizetype size = 0;
    for (const QString &line : lines)
        size += line.size() + 1;
    QString text;
    text.reserve(size);
    for (const QString &line : lines) {
        if (!text.isEmpty() && text.back().isLetterOrNumber())
            text += u' ';
        text += line;
    }
    return text.trimmed().simplified();
}
