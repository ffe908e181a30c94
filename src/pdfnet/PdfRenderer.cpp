#include "PdfRenderer.h"

#include "FlowPageLayoutStrategy.h"
#include "PdfImageGenerator.h"
#include "PdfnetQtTools.h"

#include <shared/Platform.h>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QScreen>
#include <QVarLengthArray>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A preview has a quarter of the pixels across: quick to render, and enough to read the
// page's shape while the sharp image is made.
constexpr double previewScale = 0.25;

int rounded(double value)
{
    return PdfnetQtTools::roundHalfUp(value);
}

// Restores the painter's state when it goes out of scope.
class PainterStateGuard final
{
public:
    explicit PainterStateGuard(QPainter *painter)
        : m_painter(painter)
    {
        m_painter->save();
    }
    ~PainterStateGuard() { m_painter->restore(); }
    PainterStateGuard(const PainterStateGuard &) = delete;
    PainterStateGuard &operator=(const PainterStateGuard &) = delete;

private:
    QPainter *m_painter;
};

// A page image as opaque pixels over the same memory. Pages are opaque, and opaque pixels are
// painted as a plain copy, where ARGB32 ones are blended span by span, in large images on the
// paint engine's helper threads, which a busy machine leaves waiting.
PdfImageCache::CacheImage opaqueView(const PdfImageCache::CacheImage &cached)
{
    if (cached.image.format() != QImage::Format_ARGB32)
        return cached;
    auto *owner = new QImage(cached.image);
    const QImage view(
        owner->constBits(), owner->width(), owner->height(), owner->bytesPerLine(),
        QImage::Format_RGB32, [](void *image) { delete static_cast<QImage *>(image); }, owner);
    return { cached.pixmap, view };
}

} // namespace

PdfRenderer::PdfRenderer(PdfBackend *backend, QObject *parent)
    : QObject(parent)
    , m_backend(backend)
    , m_imageCache(std::make_unique<PdfImageCache>())
    , m_shadowTemplate(shadowTemplate())
{
    PdfImageGenerator *generator = m_backend->imageGenerator();
    connect(generator, &PdfImageGenerator::imageAvailable, this, &PdfRenderer::imageGenerated);
    connect(
        generator, &PdfImageGenerator::imageRenderFailed, this, &PdfRenderer::imageRenderFailed);
    auto layout = std::make_unique<FlowPageLayoutStrategy>();
    layout->setVerticalSpacing(m_pageSpacing);
    layout->setHorizontalSpacing(m_pageSpacing);
    layout->setPagesPerRow(1);
    m_layoutStrategy = std::move(layout);
    // Room for three screens of 32-bit pixels.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect geometry = screen->geometry();
        m_screensCacheSize = geometry.width() * geometry.height() * 12;
    }
    m_imageCache->setMaxCachedDataSize(m_screensCacheSize);
    reset();
}

PdfRenderer::~PdfRenderer() = default;

void PdfRenderer::reset()
{
    m_pages.clear();
    m_pagePositions.clear();
    m_visibleRegions.clear();
    m_canvasWidth = 0;
    m_canvasHeight = 0;
    m_horizontalOffset = 0;
    m_verticalOffset = 0;
    m_scrollingUp = false;
    // The images are of the file before: another file's page 1 at the same zoom is another page.
    m_imageCache->clear();
    forgetParts();
    if (!m_backend->isOpen())
        return;
    m_pages = m_backend->calculatePageSizes();
    layoutPages();
    fitCacheToView();
    updateVisibleRegions();
}

void PdfRenderer::layoutPages()
{
    QVector<QSizeF> sizes;
    sizes.reserve(m_pages.size());
    for (const PdfBackend::PageInfo &page : std::as_const(m_pages))
        sizes.append(page.size);
    m_failedPages.clear();
    QVector<QPointF> positions;
    m_layoutStrategy->layoutPages(
        sizes, hasHalfRotation(), &positions, &m_canvasWidth, &m_canvasHeight);
    m_pagePositions = positions;
}

void PdfRenderer::setViewSize(const QSize &size)
{
    m_viewSize = size;
    m_canvasViewSize = QSizeF(size.width() / m_zoomLevel, size.height() / m_zoomLevel);
    fitCacheToView();
    updateVisibleRegions();
}

void PdfRenderer::setZoomLevel(double zoom)
{
    m_zoomLevel = zoom;
    m_canvasViewSize = QSizeF(m_viewSize.width() / zoom, m_viewSize.height() / zoom);
    m_failedPages.clear();
    forgetParts();
    fitCacheToView();
    updateVisibleRegions();
}

void PdfRenderer::setHorizontalOffset(double offset)
{
    m_horizontalOffset = std::max(std::min(offset, m_canvasWidth), 0.0);
    updateVisibleRegions();
}

void PdfRenderer::setVerticalOffset(double offset)
{
    const double clamped = std::max(std::min(offset, m_canvasHeight), 0.0);
    m_scrollingUp = clamped < m_verticalOffset;
    m_verticalOffset = clamped;
    updateVisibleRegions();
}

void PdfRenderer::setRotation(int degrees)
{
    int r = degrees;
    if (r >= 360)
        r -= 360;
    else if (r < 0)
        r += 360;
    // Beyond one turn either way, the rule above is applied to the angle within one turn.
    r = ((r % 360) + 360) % 360;
    const int remainder = r % 90;
    r = remainder < 45 ? r - remainder : r + 90 - remainder;
    m_rotation = r == 360 ? 0 : r;
    forgetParts();
    layoutPages();
    fitCacheToView();
    updateVisibleRegions();
}

void PdfRenderer::setRenderingScaleFactor(double factor)
{
    m_renderingScaleFactor = factor;
    m_imageCache->clear();
    forgetParts();
    fitCacheToView();
    updateVisibleRegions();
}

void PdfRenderer::fitCacheToView()
{
    if (m_pages.isEmpty() || m_viewSize.isEmpty())
        return;
    // Three screens hold less than the pages in view and the next one when the pages are shown
    // large, as at fit width in a wide window: the page ahead would then never be rendered
    // before it scrolls into view, and every page would come in as a blurred preview. So the
    // limit grows, when it must, to the images and previews of as many pages as a view of this
    // height shows and one more, all of one page's size, for the page that needs most. Counted
    // page by page, a small page among large ones does not count as many large ones.
    // The growth is bounded: a page whose image alone takes more than four screens, as a poster
    // zoomed in, is rendered only when it comes into view, and the limit never passes twelve
    // screens, however many wide, low pages a view shows.
    const qint64 threeScreens = m_screensCacheSize;
    const qint64 fourScreens = threeScreens * 4 / 3;
    const PdfImageGenerator *generator = m_backend->imageGenerator();
    const double scale = pageRenderScaleFactor();
    const double viewHeight = m_viewSize.height() / m_zoomLevel;
    qint64 wanted = 0;
    for (const PdfBackend::PageInfo &page : std::as_const(m_pages)) {
        const qint64 bytes = qint64(generator->estimateImageByteCount(page.size, scale))
            + generator->estimateImageByteCount(page.size, scale * previewScale);
        if (bytes > fourScreens)
            continue;
        const double height = hasHalfRotation() ? page.size.width() : page.size.height();
        const qint64 pagesInView
            = qint64(std::ceil(viewHeight / std::max(height + m_pageSpacing, 1.0))) + 1;
        wanted = std::max(wanted, (pagesInView + 1) * bytes);
    }
    m_imageCache->setMaxCachedDataSize(int(std::clamp(wanted, threeScreens, 3 * fourScreens)));
}

QRectF PdfRenderer::viewRectInDocument() const
{
    return QRectF(m_horizontalOffset, m_verticalOffset, m_viewSize.width() / m_zoomLevel,
        m_viewSize.height() / m_zoomLevel);
}

double PdfRenderer::calculateLeftMargin() const
{
    return std::max(0.0, (m_canvasViewSize.width() - m_canvasWidth) * 0.5);
}

double PdfRenderer::convertViewportToCanvasUnits(int length) const
{
    return length / m_zoomLevel;
}

QSizeF PdfRenderer::convertViewportToCanvasUnits(const QSize &size) const
{
    return QSizeF(size.width() / m_zoomLevel, size.height() / m_zoomLevel);
}

int PdfRenderer::convertCanvasToViewportUnits(double length) const
{
    return rounded(length * m_zoomLevel);
}

QSize PdfRenderer::convertCanvasToViewportUnits(const QSizeF &size) const
{
    return QSize(
        convertCanvasToViewportUnits(size.width()), convertCanvasToViewportUnits(size.height()));
}

QPointF PdfRenderer::mapViewportToCanvas(const QPoint &point) const
{
    return QPointF(m_horizontalOffset + point.x() / m_zoomLevel - calculateLeftMargin(),
        m_verticalOffset + point.y() / m_zoomLevel);
}

QPoint PdfRenderer::mapCanvasToViewport(const QPointF &point) const
{
    return QPoint(rounded(m_zoomLevel * (point.x() - m_horizontalOffset + calculateLeftMargin())),
        rounded(m_zoomLevel * (point.y() - m_verticalOffset)));
}

QPointF PdfRenderer::mapPageToCanvas(const PdfPoint &point) const
{
    const int n = point.pageNumber();
    if (n < 1 || n > m_pages.size())
        return QPointF(0, 0);
    const PdfBackend::PageInfo &page = m_pages.at(n - 1);
    const QPointF q = page.transform.map(point.point());
    const double w = page.size.width();
    const double h = page.size.height();
    QPointF offset;
    switch (m_rotation) {
    case 90:
        offset = QPointF(q.y(), q.x());
        break;
    case 180:
        offset = QPointF(w - q.x(), q.y());
        break;
    case 270:
        offset = QPointF(h - q.y(), w - q.x());
        break;
    default:
        offset = QPointF(q.x(), h - q.y());
        break;
    }
    return m_pagePositions.value(n - 1) + offset;
}

PdfPoint PdfRenderer::mapCanvasToPage(const QPointF &point) const
{
    for (int i = 0; i < m_pages.size(); ++i) {
        if (canvasRect(i + 1).contains(point))
            return mapPageLocalToPage(i + 1, point - m_pagePositions.at(i));
    }
    return PdfPoint();
}

PdfPoint PdfRenderer::mapPageLocalToPage(int pageNumber, const QPointF &point) const
{
    const PdfBackend::PageInfo &page = m_pages.at(pageNumber - 1);
    const double e = point.x();
    const double f = point.y();
    const double w = page.size.width();
    const double h = page.size.height();
    QPointF local;
    switch (m_rotation) {
    case 90:
        local = QPointF(f, e);
        break;
    case 180:
        local = QPointF(w - e, f);
        break;
    case 270:
        local = QPointF(w - f, h - e);
        break;
    default:
        local = QPointF(e, h - f);
        break;
    }
    return PdfPoint(pageNumber, page.transform.inverted().map(local));
}

PdfPoint PdfRenderer::mapViewportToPage(const QPoint &point) const
{
    return mapCanvasToPage(mapViewportToCanvas(point));
}

QPoint PdfRenderer::mapPageToViewport(const PdfPoint &point) const
{
    if (!point.isValid())
        return QPoint(0, 0);
    return mapCanvasToViewport(mapPageToCanvas(point));
}

QRect PdfRenderer::mapPageToViewport(const PdfRect &rect) const
{
    if (!rect.isValid())
        return QRect();
    const QRectF r = rect.rect();
    const QPoint a = mapPageToViewport(PdfPoint(rect.pageNumber(), r.topLeft()));
    const QPoint b = mapPageToViewport(
        PdfPoint(rect.pageNumber(), QPointF(r.x() + r.width(), r.y() + r.height())));
    return QRect(a, b).normalized();
}

QSizeF PdfRenderer::pageSize(int pageNumber) const
{
    if (pageNumber < 1 || pageNumber > m_pages.size())
        return QSizeF(-1, -1);
    return m_pages.at(pageNumber - 1).size;
}

QRectF PdfRenderer::pageRect(int pageNumber) const
{
    const QSizeF size = pageSize(pageNumber);
    return QRectF(0, int(size.height()), size.width(), -size.height());
}

QRectF PdfRenderer::canvasRect(int pageNumber) const
{
    const QSizeF size = pageSize(pageNumber);
    return QRectF(
        m_pagePositions.value(pageNumber - 1), hasHalfRotation() ? size.transposed() : size);
}

QRectF PdfRenderer::pageRectInCanvas(int pageNumber) const
{
    if (pageNumber < 1 || pageNumber > m_pages.size())
        return QRectF(0, 0, 0, 0);
    return canvasRect(pageNumber).normalized();
}

QRect PdfRenderer::pageRectInViewport(int pageNumber) const
{
    const QRectF r = pageRectInCanvas(pageNumber);
    const double m = calculateLeftMargin();
    const double z = m_zoomLevel;
    return QRect(QPoint(rounded(z * (r.x() - m_horizontalOffset + m)),
                     rounded(z * (r.y() - m_verticalOffset))),
        QPoint(rounded(z * (r.x() + r.width() - m_horizontalOffset + m)),
            rounded(z * (r.y() + r.height() - m_verticalOffset))));
}

int PdfRenderer::pageNearestCanvasPoint(const QPointF &point) const
{
    if (m_pages.isEmpty())
        return -1;
    int nearest = -1;
    double best = std::numeric_limits<double>::max();
    for (int n = 1; n <= m_pages.size(); ++n) {
        const QRectF r = pageRectInCanvas(n);
        if (r.contains(point))
            return n;
        const double x = std::clamp(point.x(), r.left(), r.right());
        const double y = std::clamp(point.y(), r.top(), r.bottom());
        const double distance = std::hypot(point.x() - x, point.y() - y);
        if (distance < best) {
            best = distance;
            nearest = n;
        }
    }
    return nearest;
}

bool PdfRenderer::isPagePointVisible(const PdfPoint &point) const
{
    const QRectF view(m_horizontalOffset - calculateLeftMargin(), m_verticalOffset,
        m_viewSize.width() / m_zoomLevel, m_viewSize.height() / m_zoomLevel);
    return view.contains(mapPageToCanvas(point));
}

PdfRenderRequest PdfRenderer::requestForPage(int pageNumber) const
{
    if (isShownInParts(pageNumber)) {
        if (const auto part = m_currentParts.constFind(pageNumber); part != m_currentParts.cend())
            return *part;
        // Out of view: the part the view would show at the page's top, which nothing asks for.
        return partRequest(pageNumber, QRectF(QPointF(0, 0), m_canvasViewSize), nullptr);
    }
    PdfRenderRequest request;
    request.pageNumber = pageNumber;
    request.zoom = pageRenderScaleFactor();
    request.rotation = m_rotation;
    return request;
}

bool PdfRenderer::isShownInParts(int pageNumber) const
{
    if (pageNumber < 1 || pageNumber > m_pages.size() || m_viewSize.isEmpty())
        return false;
    // More than the cache ever holds, twelve screens, and more than any page of paper up to A3
    // takes at the largest zoom; on a large screen no more than 256 MiB. Whole, a page of 200
    // inches takes 829 MB at 100 %.
    constexpr qint64 paperAtLargestZoom = 64 * 1024 * 1024;
    constexpr qint64 largestImage = 256 * 1024 * 1024;
    const qint64 limit
        = std::clamp(qint64(m_screensCacheSize) * 4, paperAtLargestZoom, largestImage);
    return m_backend->imageGenerator()->estimateImageByteCount(
               pageSize(pageNumber), pageRenderScaleFactor())
        > limit;
}

PdfRenderRequest PdfRenderer::partRequest(
    int pageNumber, const QRectF &visible, QRect *pixels) const
{
    const double z = m_zoomLevel;
    const QSizeF size
        = hasHalfRotation() ? pageSize(pageNumber).transposed() : pageSize(pageNumber);
    const QRect page(0, 0, rounded(z * size.width()), rounded(z * size.height()));
    // Rendering a part reads the whole page's content: with half a view around what is in
    // view, the next part is needed after half a view of scrolling.
    const int marginX = m_viewSize.width() / 2;
    const int marginY = m_viewSize.height() / 2;
    const QRect wanted(QPoint(int(std::floor(z * visible.left())) - marginX,
                           int(std::floor(z * visible.top())) - marginY),
        QPoint(int(std::ceil(z * visible.right())) + marginX - 1,
            int(std::ceil(z * visible.bottom())) + marginY - 1));
    const QRect part = wanted & page;
    if (part.isEmpty())
        return PdfRenderRequest();
    if (pixels)
        *pixels = part;
    // The part's corners in user space: the part is the same rectangle on the page, turned.
    const QPointF a = mapPageLocalToPage(pageNumber, QPointF(part.left(), part.top()) / z).point();
    const QPointF b
        = mapPageLocalToPage(pageNumber, QPointF(part.right() + 1, part.bottom() + 1) / z).point();
    PdfRenderRequest request;
    request.pageNumber = pageNumber;
    request.zoom = pageRenderScaleFactor();
    request.rotation = m_rotation;
    request.region = QRectF(a, b).normalized();
    return request;
}

void PdfRenderer::forgetParts()
{
    m_currentParts.clear();
    m_partPlaces.clear();
    m_failedParts.clear();
}

QVector<QPair<int, QRectF>> PdfRenderer::calculateVisibleRegions() const
{
    QVector<QPair<int, QRectF>> regions;
    // A view not yet sized shows no page, so it asks for no image at a zoom about to change.
    if (m_viewSize.isEmpty())
        return regions;
    const double m = calculateLeftMargin();
    const double left = m_horizontalOffset - m;
    const double right = m_horizontalOffset + m_viewSize.width() / m_zoomLevel - m;
    const double top = m_verticalOffset;
    const double bottom = m_verticalOffset + m_viewSize.height() / m_zoomLevel;
    const double s = m_pageSpacing;
    for (int n = 1; n <= m_pages.size(); ++n) {
        const QSizeF size = hasHalfRotation() ? pageSize(n).transposed() : pageSize(n);
        const double w = size.width();
        const double h = size.height();
        const double px = m_pagePositions.at(n - 1).x();
        const double py = m_pagePositions.at(n - 1).y();
        const bool inView = (top <= py && py <= bottom)
            || (top <= py + h + s && py + h + s <= bottom) || (py <= top && py + h + s >= bottom);
        if (!inView)
            continue;
        const double x0 = std::max(left - px, 0.0);
        const double y0 = std::max(top - py, 0.0);
        regions.append(qMakePair(
            n, QRectF(x0, y0, std::min(right - px, w) - x0, std::min(bottom - py, h) - y0)));
    }
    return regions;
}

void PdfRenderer::updateVisibleRegions()
{
    m_visibleRegions = calculateVisibleRegions();
    m_imageCache->unpinAll();
    QVector<PdfRenderRequest> requests;
    requests.reserve(m_visibleRegions.size());
    QHash<int, PdfRenderRequest> parts;
    for (const auto &[n, visible] : std::as_const(m_visibleRegions)) {
        if (isShownInParts(n)) {
            // The part asked for before serves as long as it covers what is in view.
            PdfRenderRequest part = m_currentParts.value(n);
            const QSizeF size = hasHalfRotation() ? pageSize(n).transposed() : pageSize(n);
            const QRect inView
                = QRectF(m_zoomLevel * visible.topLeft(), m_zoomLevel * visible.size())
                      .toAlignedRect()
                & QRect(0, 0, rounded(m_zoomLevel * size.width()),
                    rounded(m_zoomLevel * size.height()));
            if (part.pageNumber == 0
                || (!inView.isEmpty() && !m_partPlaces.value(part).contains(inView))) {
                QRect place;
                part = partRequest(n, visible, &place);
                if (part.pageNumber == 0)
                    continue;
                m_partPlaces.insert(part, place);
            }
            parts.insert(n, part);
            requests.append(part);
        } else {
            requests.append(requestForPage(n));
        }
        m_imageCache->pin(requests.last());
        m_imageCache->pin(previewRequestForPage(n));
    }
    m_currentParts = parts;
    PdfImageGenerator *generator = m_backend->imageGenerator();
    // Whole pages and parts that scrolled out of view or were asked for at another zoom are not
    // worth rendering any more.
    generator->dropWaitingRequests([this](const PdfRenderRequest &request) {
        return (request.region.isNull() || m_partPlaces.contains(request))
            && !m_imageCache->isPinned(request);
    });
    // The places of parts neither cached nor in view are forgotten once they pile up, as when a
    // poster is scrolled across at one zoom; one still being rendered is then not shown.
    if (m_partPlaces.size() > 64) {
        m_partPlaces.removeIf([this](const QHash<PdfRenderRequest, QRect>::iterator &it) {
            return !m_imageCache->contains(it.key()) && !m_imageCache->isPinned(it.key());
        });
        m_failedParts.removeIf(
            [this](const PdfRenderRequest &part) { return !m_partPlaces.contains(part); });
    }
    int first = int(m_pages.size());
    int last = 0;
    for (const PdfRenderRequest &request : std::as_const(requests)) {
        first = std::min(first, request.pageNumber);
        last = std::max(last, request.pageNumber);
    }
    const QList<PdfRenderRequest> cached = m_imageCache->cacheKeys();
    for (const PdfRenderRequest &request : cached) {
        if (m_imageCache->isPinned(request))
            continue;
        const double pagesBefore = request.pageNumber < first ? first - request.pageNumber : 0;
        const int distance = int(pagesBefore + std::abs(request.zoom - m_zoomLevel));
        if (distance > 2)
            m_imageCache->evict(request);
    }
    // The generator renders the request asked for last first. So the neighbour in the
    // direction of scrolling is asked for before the pages in view, and the sharp images before
    // the previews: a page coming into view shows its preview at once, then turns sharp, and
    // nothing waits behind a page that is not shown yet.
    int neighbour = 0;
    if (!m_visibleRegions.isEmpty()) {
        if (m_scrollingUp)
            neighbour = first > 1 ? first - 1 : 0;
        else
            neighbour = last < m_pages.size() ? last + 1 : 0;
    }
    QVector<PdfRenderRequest> asked;
    if (neighbour > 0 && isPrerenderWanted(neighbour))
        asked.append(requestForPage(neighbour));
    for (const PdfRenderRequest &request : std::as_const(requests)) {
        if (!m_imageCache->contains(request))
            asked.append(request);
    }
    // With nothing cached, as when a file opens, a preview would only make the first sharp page
    // wait: rendering a page is mostly reading its content, whatever the size.
    const bool previewsFirst = !m_imageCache->cacheKeys().isEmpty();
    if (previewsFirst && neighbour > 0 && standInRequest(neighbour).pageNumber == 0) {
        const PdfRenderRequest preview = previewRequestForPage(neighbour);
        if (m_imageCache->hasRoomFor(
                generator->estimateImageByteCount(pageSize(neighbour), preview.zoom)))
            asked.append(preview);
    }
    for (const PdfRenderRequest &request : std::as_const(requests)) {
        if (previewsFirst && !m_imageCache->contains(request)
            && standInRequest(request.pageNumber).pageNumber == 0)
            asked.append(previewRequestForPage(request.pageNumber));
    }
    // An idle generator starts on the first request at once, before it sees the others: it gets
    // the one wanted most, which the others then leave on top.
    if (!asked.isEmpty() && generator->isIdle())
        generator->requestImage(asked.last());
    for (const PdfRenderRequest &request : std::as_const(asked))
        generator->requestImage(request);
    Q_EMIT contentMoved();
}

PdfRenderRequest PdfRenderer::previewRequestForPage(int pageNumber) const
{
    PdfRenderRequest request;
    request.pageNumber = pageNumber;
    request.rotation = m_rotation;
    request.zoom = pageRenderScaleFactor() * previewScale;
    if (isShownInParts(pageNumber)) {
        // Whole, a page shown in parts is previewed in one screen's pixels at most.
        const QSizeF size = pageSize(pageNumber);
        const double oneScreen = m_screensCacheSize / 3.0;
        request.zoom = std::min(
            request.zoom, std::sqrt(oneScreen / (4 * std::max(size.width() * size.height(), 1.0))));
    }
    return request;
}

PdfRenderRequest PdfRenderer::standInRequest(int pageNumber) const
{
    const PdfRenderRequest preview = previewRequestForPage(pageNumber);
    if (m_imageCache->contains(preview))
        return preview;
    PdfRenderRequest nearest;
    const double zoom = pageRenderScaleFactor();
    const QList<PdfRenderRequest> cached = m_imageCache->cacheKeys();
    for (const PdfRenderRequest &request : cached) {
        if (request.pageNumber != pageNumber || request.rotation != m_rotation
            || !request.region.isNull())
            continue;
        if (nearest.pageNumber == 0
            || std::abs(std::log(request.zoom / zoom)) < std::abs(std::log(nearest.zoom / zoom)))
            nearest = request;
    }
    return nearest;
}

bool PdfRenderer::hasImageToShow(int pageNumber) const
{
    return m_imageCache->contains(requestForPage(pageNumber))
        || standInRequest(pageNumber).pageNumber != 0;
}

bool PdfRenderer::isPrerenderWanted(int pageNumber) const
{
    // A page shown in parts is rendered where it is seen.
    if (isShownInParts(pageNumber))
        return false;
    const int bytes
        = m_backend->imageGenerator()->estimateImageByteCount(pageSize(pageNumber), m_zoomLevel);
    return m_imageCache->hasRoomFor(bytes) && !m_imageCache->contains(requestForPage(pageNumber));
}

void PdfRenderer::prerender(int pageNumber)
{
    if (isPrerenderWanted(pageNumber))
        m_backend->imageGenerator()->requestImage(requestForPage(pageNumber));
}

void PdfRenderer::imageGenerated(
    const PdfRenderRequest &request, const PdfImageCache::CacheImage &image)
{
    // A part whose place was forgotten, at another zoom or among many scrolled past, would
    // never be drawn.
    if (!request.region.isNull() && !m_partPlaces.contains(request))
        return;
    m_imageCache->insert(request, opaqueView(image));
    Q_EMIT updateReady(request.pageNumber);
}

void PdfRenderer::imageRenderFailed(const PdfRenderRequest &request)
{
    // A part that failed is told where it is shown; the page's other parts are still drawn.
    if (!request.region.isNull()) {
        if (m_partPlaces.contains(request)) {
            m_failedParts.insert(request);
            Q_EMIT updateReady(request.pageNumber);
        }
        return;
    }
    // Only the page's own image counts: a preview that failed leaves the page white until then.
    if (request != requestForPage(request.pageNumber))
        return;
    m_failedPages.append(request.pageNumber);
    Q_EMIT updateReady(request.pageNumber);
}

void PdfRenderer::drawCanvas(QPainter *painter, const QRect &rect)
{
    PainterStateGuard guard(painter);
    painter->setClipRect(rect);
    const double z = m_zoomLevel;
    const double m = calculateLeftMargin();
    struct PageArea
    {
        int pageNumber;
        QRect target; // the page's part in view
        QPoint pageTopLeft;
    };
    QVarLengthArray<PageArea, 4> areas;
    // Every page paints all of its part in view opaquely, so the background goes only around
    // the pages: filling under them as well cost as much as copying their images.
    QRegion background(rect);
    for (const auto &[n, r] : std::as_const(m_visibleRegions)) {
        const QPointF position = m_pagePositions.value(n - 1);
        const int pageLeft = rounded(z * (m + position.x() - m_horizontalOffset));
        const int pageTop = rounded(z * (position.y() - m_verticalOffset));
        const QRect target(pageLeft + rounded(z * r.x()), pageTop + rounded(z * r.y()),
            rounded(z * r.width()), rounded(z * r.height()));
        areas.append({ n, target, QPoint(pageLeft, pageTop) });
        background -= target & rect;
    }
    for (const QRect &part : background)
        drawBackground(painter, part);
    for (const PageArea &area : std::as_const(areas)) {
        const int n = area.pageNumber;
        const PdfRenderRequest request = requestForPage(n);
        const bool cached = m_imageCache->contains(request);
        drawPageShadow(painter, n);
        const QRect clipped = area.target & rect;
        const QPoint &page = area.pageTopLeft;
        if (isShownInParts(n)) {
            drawPageInParts(painter, n, clipped, area.target, page);
        } else if (cached) {
            const PdfImageCache::CacheImage image = m_imageCache->fetch(request);
            const QRect source(clipped.topLeft() - page, clipped.size());
            // An image a pixel short of the part in view, by rounding, leaves no gap.
            if (!image.image.rect().contains(source))
                painter->fillRect(clipped, QColor(255, 255, 255));
            painter->drawImage(clipped.topLeft(), image.image, source);
            Q_EMIT pageRendered(n);
        } else if (const PdfRenderRequest standIn = standInRequest(n);
                   standIn.pageNumber != 0 && !m_failedPages.contains(n)) {
            drawStandIn(painter, standIn, clipped, page);
        } else {
            painter->fillRect(clipped, QColor(255, 255, 255));
            if (m_failedPages.contains(n))
                drawPageMessage(
                    painter, tr("There was a problem displaying this page."), area.target);
        }
    }
}

void PdfRenderer::drawStandIn(
    QPainter *painter, const PdfRenderRequest &standIn, const QRect &clipped, const QPoint &page)
{
    // A scaled copy, blurred or grainy, beats white paper while the page is rendered.
    const int n = standIn.pageNumber;
    const double z = m_zoomLevel;
    const PdfImageCache::CacheImage image = m_imageCache->fetch(standIn);
    const QSizeF size = hasHalfRotation() ? pageSize(n).transposed() : pageSize(n);
    const double sx = image.image.width() / (z * size.width());
    const double sy = image.image.height() / (z * size.height());
    painter->drawImage(QRectF(clipped), image.image,
        QRectF((clipped.x() - page.x()) * sx, (clipped.y() - page.y()) * sy, clipped.width() * sx,
            clipped.height() * sy));
}

void PdfRenderer::drawPageInParts(QPainter *painter, int pageNumber, const QRect &clipped,
    const QRect &target, const QPoint &pageTopLeft)
{
    const PdfRenderRequest current = m_currentParts.value(pageNumber);
    const bool currentCached = current.pageNumber != 0 && m_imageCache->contains(current);
    const bool failed = !currentCached && m_failedParts.contains(current);
    const PdfRenderRequest standIn = standInRequest(pageNumber);
    if (standIn.pageNumber != 0 && !failed)
        drawStandIn(painter, standIn, clipped, pageTopLeft);
    else
        painter->fillRect(clipped, QColor(255, 255, 255));
    // The parts made before at this zoom fill in what the one asked for now does not hold yet;
    // the one asked for now goes on top.
    QRegion drawn;
    const auto drawPart = [&](const PdfRenderRequest &part, const QRect &place) {
        const QRect shown = place.translated(pageTopLeft) & clipped;
        if (shown.isEmpty())
            return;
        const PdfImageCache::CacheImage image = m_imageCache->fetch(part);
        painter->drawImage(shown.topLeft(), image.image,
            QRect(shown.topLeft() - place.topLeft() - pageTopLeft, shown.size()));
        drawn += place.translated(pageTopLeft) & target;
    };
    for (auto it = m_partPlaces.cbegin(); it != m_partPlaces.cend(); ++it) {
        if (it.key().pageNumber == pageNumber && it.key() != current
            && m_imageCache->contains(it.key()))
            drawPart(it.key(), it.value());
    }
    if (currentCached) {
        drawPart(current, m_partPlaces.value(current));
        Q_EMIT pageRendered(pageNumber);
    } else if (failed) {
        // The message goes where the failed part would be seen and no other part stands in for
        // it, in the largest piece of that area, so it never covers what did render.
        const QRect place = m_partPlaces.contains(current)
            ? m_partPlaces.value(current).translated(pageTopLeft) & target
            : target;
        const QRegion missing = QRegion(place) - drawn;
        QRect largest;
        for (const QRect &piece : missing) {
            if (qint64(piece.width()) * piece.height() > qint64(largest.width()) * largest.height())
                largest = piece;
        }
        if (!largest.isEmpty()) {
            PainterStateGuard guard(painter);
            painter->setClipRegion(missing, Qt::IntersectClip);
            drawPageMessage(painter, tr("There was a problem displaying this page."), largest);
        }
    }
}

void PdfRenderer::drawBackground(QPainter *painter, const QRect &rect)
{
    QColor color(150, 150, 150);
    if (Platform::stylingOperatingSystem() == Platform::Mac) {
        static const QColor active(171, 171, 171);
        static const QColor inactive(221, 221, 221);
        // Without the widgets library, a widget in the active application stands for the
        // active window.
        const bool activeWindow = painter->device()
            && painter->device()->devType() == QInternal::Widget
            && QGuiApplication::applicationState() == Qt::ApplicationActive;
        color = activeWindow ? active : inactive;
    }
    painter->fillRect(rect, QBrush(color, Qt::SolidPattern));
}

void PdfRenderer::drawPageShadow(QPainter *painter, int pageNumber)
{
    const QRect page = pageRectInViewport(pageNumber);
    const QRect area = page.adjusted(-ShadowReach, -ShadowReach, ShadowReach, ShadowReach);
    const int corner = ShadowCorner;
    if (area.width() < 2 * corner + 1 || area.height() < 2 * corner + 1) {
        // Too small to slice: drawn whole, which is quick at this size.
        drawShadowRings(painter, page);
        return;
    }
    // The corners copied, the sides stretched from a line of pixels: the rings are the same
    // all along a side away from the corners. Drawn anew, antialiased and translucent, they
    // cost a large page more than a frame's time; pieced together, a few small copies whatever
    // the page's size, so no frame waits for a size met for the first time.
    const QImage &shadow = m_shadowTemplate;
    const int far = shadow.width() - corner;
    const int left = area.left();
    const int top = area.top();
    const int right = area.right() + 1 - corner;
    const int bottom = area.bottom() + 1 - corner;
    const int across = area.width() - 2 * corner;
    const int down = area.height() - 2 * corner;
    painter->drawImage(QPoint(left, top), shadow, QRect(0, 0, corner, corner));
    painter->drawImage(QPoint(right, top), shadow, QRect(far, 0, corner, corner));
    painter->drawImage(QPoint(left, bottom), shadow, QRect(0, far, corner, corner));
    painter->drawImage(QPoint(right, bottom), shadow, QRect(far, far, corner, corner));
    painter->drawImage(
        QRect(left + corner, top, across, corner), shadow, QRect(corner, 0, 1, corner));
    painter->drawImage(
        QRect(left + corner, bottom, across, corner), shadow, QRect(corner, far, 1, corner));
    painter->drawImage(QRect(left, top + corner, corner, down), shadow, QRect(0, corner, corner, 1));
    painter->drawImage(
        QRect(right, top + corner, corner, down), shadow, QRect(far, corner, corner, 1));
}

QImage PdfRenderer::shadowTemplate()
{
    const int side = 2 * ShadowCorner + 1;
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    drawShadowRings(&painter,
        QRect(ShadowReach, ShadowReach, side - 2 * ShadowReach, side - 2 * ShadowReach));
    return image;
}

void PdfRenderer::drawShadowRings(QPainter *painter, const QRect &page)
{
    const int left = page.left();
    const int top = page.top();
    const int right = page.right();
    const int bottom = page.bottom();
    PainterStateGuard guard(painter);
    painter->setBrush(Qt::NoBrush);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(QColor(50, 50, 50), 5, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    double opacity = 0.2;
    for (int k = 0; k < 5; ++k) {
        painter->setOpacity(opacity);
        painter->drawRoundedRect(
            QRectF(left + 2 - k, top + 4 - k, right - left - 3 + 2 * k, bottom - top - 3 + 2 * k),
            2, 2, Qt::AbsoluteSize);
        opacity -= 0.05;
    }
}

void PdfRenderer::drawPageMessage(QPainter *painter, const QString &text, const QRect &rect)
{
    QFont font = painter->font();
    const QFontMetrics metrics(font);
    const int textWidth = metrics.horizontalAdvance(text);
    if (textWidth <= 0 || metrics.height() <= 0)
        return;
    const double scale
        = std::min(double(rect.height()) / metrics.height(), double(rect.width()) / textWidth);
    const double pointSize = font.pointSizeF() * (scale - 0.3);
    if (pointSize > 0)
        font.setPointSizeF(pointSize);
    PainterStateGuard guard(painter);
    painter->setFont(font);
    painter->setPen(QColor(180, 180, 180));
    painter->drawText(rect, Qt::AlignCenter, text);
}

void PdfRenderer::drawPageFrame(QPainter *painter, int pageNumber)
{
    Q_UNUSED(painter)
    Q_UNUSED(pageNumber)
}
