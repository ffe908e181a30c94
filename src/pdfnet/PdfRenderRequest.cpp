/*
 * Defines when two requests mean the same image, and a hash to match for use as a key.
 */
#include "PdfRenderRequest.h"

#include "PdfnetQtTools.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace {

bool fuzzyEqual(double a, double b)
{
    // The tolerance scales with the smaller value: near 100 it is 1e-10, while zero equals only
    // zero.
    return std::abs(a - b) <= 1e-12 * std::min(std::abs(a), std::abs(b));
}

} // namespace

bool PdfRenderRequest::operator==(const PdfRenderRequest &other) const
{
    return pageNumber == other.pageNumber && rotation == other.rotation
        && fuzzyEqual(zoom, other.zoom) && renderHints == other.renderHints
        && fuzzyEqual(region.x(), other.region.x()) && fuzzyEqual(region.y(), other.region.y())
        && fuzzyEqual(region.width(), other.region.width())
        && fuzzyEqual(region.height(), other.region.height());
}

size_t qHash(const PdfRenderRequest &request, size_t seed)
{
    // Only what equal requests share exactly: the region's corner and the zoom, coarsened.
    const double sum = request.region.x() + request.region.y();
    // A sum too large for qint64, or a NaN, must not be converted, so it counts as 0.
    const auto corner = std::abs(sum) < 9e18 ? quint32(qint64(sum)) : 0u;
    // Different requests may share a key, as corners (10, 20) and (20, 10) both add up to 30;
    // equality then tells them apart. A zoom of 1.5 enters as 150.
    const auto key = quint32(request.pageNumber) ^ quint32(request.rotation)
        ^ quint32(request.renderHints) ^ corner
        ^ quint32(PdfnetQtTools::roundHalfUp(request.zoom * 100));
    return qHash(key, seed);
}
