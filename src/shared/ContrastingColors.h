#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QVector>

// Colours that tell things apart: a fixed pastel palette and hues spread around the circle.
// Any thread.
class ContrastingColors
{
public:
    static QVector<QColor> defaultColors();
    // The same key gets the same colour in every run; the empty key the first palette colour.
    static QColor colorForKey(const QString &key);
    static QList<QColor> pastelColors(int count);
    static QList<QColor> colors(int count, const QColor &base);
};
