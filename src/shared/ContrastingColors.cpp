/*
 * Colours are either picked from a fixed palette, by key or in turn, or computed by stepping the
 * hue from a base colour.
 */
#include "ContrastingColors.h"

#include <cmath>

namespace {

// FNV-1a over the UTF-16 code units: the toolkit's string hash is seeded per process, and a key
// must keep its colour across runs.
quint32 stableHash(const QString &key)
{
    quint32 hash = 2166136261u;
    for (const QChar c : key) {
        hash ^= c.unicode();
        hash *= 16777619u;
    }
    return hash;
}

} // namespace

QVector<QColor> ContrastingColors::defaultColors()
{
    // The first entry is set apart for the empty key and the start of pastelColors(). Reordering
    // or resizing the list changes the colours keys get.
    return { QColor(249, 233, 117), QColor(246, 183, 96), QColor(249, 124, 114),
        QColor(204, 164, 222), QColor(115, 182, 251), QColor(193, 218, 103), QColor(145, 130, 236),
        QColor(198, 198, 198) };
}

QColor ContrastingColors::colorForKey(const QString &key)
{
    const QVector<QColor> palette = defaultColors();
    if (key.isEmpty())
        return palette.at(0);
    // With eight colours the unsigned remainder by 7 is 0 to 6, giving entries 1 to 7.
    return palette.at(1 + int(stableHash(key) % quint32(palette.size() - 1)));
}

QList<QColor> ContrastingColors::pastelColors(int count)
{
    const QVector<QColor> palette = defaultColors();
    QList<QColor> result;
    if (count <= 0)
        return result;
    result.reserve(count);
    result.append(palette.at(0));
    // Ten colours take entries 0, 1 to 7, then 1 and 2 again.
    for (int i = 0; result.size() < count; ++i)
        result.append(palette.at(1 + i % (palette.size() - 1)));
    return result;
}

QList<QColor> ContrastingColors::colors(int count, const QColor &base)
{
    QList<QColor> result;
    if (count <= 0)
        return result;
    result.reserve(count);
    // For four colours 359 / 4 rounds to 90, so the hues lie 90 degrees apart.
    const int step = int(std::round(359.0 / count));
    int hue = base.hsvHue();
    for (int i = 0; i < count; ++i) {
        result.append(QColor::fromHsv(hue % 360, base.hsvSaturation(), 255, 255).toRgb());
        hue += step;
    }
    return result;
}
