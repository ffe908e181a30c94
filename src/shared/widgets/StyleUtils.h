#pragma once

#include <QBrush>
#include <QColor>
#include <QGradientStop>
#include <QImage>

namespace Quillery {

// Painting helpers shared by bars, panels and popovers. Stateless; GUI thread.
class StyleUtils
{
public:
    // A top-to-bottom gradient through the given stops, spanning whatever it fills (from the
    // top of the filled shape at 0 to its bottom at 1). Stops with an invalid colour are left
    // out, so callers may pad the list.
    static QBrush verticalGradient(const QGradientStop &stop1, const QGradientStop &stop2,
        const QGradientStop &stop3 = QGradientStop(), const QGradientStop &stop4 = QGradientStop(),
        const QGradientStop &stop5 = QGradientStop());

    // A picture of the image's opaque parts in the colour, blurred by the radius in pixels;
    // as large as the image, premultiplied ARGB. The colour's alpha scales the shadow.
    static QImage shadowImage(const QImage &image, int blurRadius, const QColor &colour);

    // The colour with its lightness scaled by the factor (below 1 darker, above 1 lighter),
    // kept within the valid range; hue, saturation and alpha stay.
    static QColor colorWithBrightness(const QColor &colour, double factor);
};

} // namespace Quillery
