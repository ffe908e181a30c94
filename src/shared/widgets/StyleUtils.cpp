/*
 * Builds gradient brushes, blurred shadows and brightness variants, each call working only from
 * its arguments. A shadow starts as the alpha plane of the source image, which boxBlur() smooths
 * in place along rows and columns by turns. The colour comes in only at the end, when each blurred
 * alpha is turned into a premultiplied pixel.
 */
#include "StyleUtils.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <vector>

namespace Quillery {

QBrush StyleUtils::verticalGradient(const QGradientStop &stop1, const QGradientStop &stop2,
    const QGradientStop &stop3, const QGradientStop &stop4, const QGradientStop &stop5)
{
    QLinearGradient gradient(0, 0, 0, 1);
    // Object coordinates stretch the line from 0 to 1 over the bounding box of the shape being
    // filled; in the default mode it would be one logical unit tall.
    gradient.setCoordinateMode(QGradient::ObjectMode);
    for (const QGradientStop &stop : { stop1, stop2, stop3, stop4, stop5 }) {
        if (stop.second.isValid())
            gradient.setColorAt(std::clamp(stop.first, 0.0, 1.0), stop.second);
    }
    return QBrush(gradient);
}

// One pass of a running-sum box blur along rows (horizontal) or columns of an alpha plane.
static void boxBlur(std::vector<int> &alpha, int width, int height, int radius, bool horizontal)
{
    const int lines = horizontal ? height : width;
    const int length = horizontal ? width : height;
    const int window = 2 * radius + 1;
    std::vector<int> line(length);
    for (int l = 0; l < lines; ++l) {
        auto at = [&](int i) -> int & {
            return horizontal ? alpha[l * width + i] : alpha[i * width + l];
        };
        // The pass writes over the plane it reads, so the running sum must work from this copy of
        // the unblurred line.
        for (int i = 0; i < length; ++i)
            line[i] = at(i);
        int sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += (i >= 0 && i < length) ? line[i] : 0;
        for (int i = 0; i < length; ++i) {
            at(i) = sum / window;
            const int leaving = i - radius;
            const int entering = i + radius + 1;
            if (leaving >= 0)
                sum -= line[leaving];
            if (entering < length)
                sum += line[entering];
        }
    }
}

QImage StyleUtils::shadowImage(const QImage &image, int blurRadius, const QColor &colour)
{
    if (image.isNull())
        return QImage();
    const QImage source = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const int width = source.width();
    const int height = source.height();
    std::vector<int> alpha(size_t(width) * size_t(height));
    for (int y = 0; y < height; ++y) {
        const auto *row = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        for (int x = 0; x < width; ++x)
            alpha[size_t(y) * width + x] = qAlpha(row[x]);
    }
    // Three box passes per direction come close to a Gaussian of the radius.
    const int boxRadius = std::max(0, blurRadius / 3);
    // Three passes with a third of the radius together reach the full radius: 9 gives boxes of
    // radius 3, each 7 pixels wide. A radius below 3 leaves the alpha unblurred.
    if (boxRadius > 0) {
        for (int pass = 0; pass < 3; ++pass) {
            boxBlur(alpha, width, height, boxRadius, true);
            boxBlur(alpha, width, height, boxRadius, false);
        }
    }
    QImage shadow(width, height, QImage::Format_ARGB32_Premultiplied);
    const int colourAlpha = colour.isValid() ? colour.alpha() : 255;
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(shadow.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int a = alpha[size_t(y) * width + x] * colourAlpha / 255;
            // Premultiplied pixels hold the colour already scaled by alpha: red 200 at alpha 128
            // is stored as 100.
            row[x] = qRgba(
                colour.red() * a / 255, colour.green() * a / 255, colour.blue() * a / 255, a);
        }
    }
    return shadow;
}

QColor StyleUtils::colorWithBrightness(const QColor &colour, double factor)
{
    const QColor hsl = colour.toHsl();
    // A lightness of 0.6 times 1.5 gives 0.9; times 2 it stops at 1, which is white.
    const double lightness = std::clamp(hsl.lightnessF() * factor, 0.0, 1.0);
    QColor result
        = QColor::fromHslF(hsl.hslHueF(), hsl.hslSaturationF(), float(lightness), hsl.alphaF());
    return result.convertTo(colour.spec() == QColor::Invalid ? QColor::Rgb : colour.spec());
}

} // namespace Quillery
