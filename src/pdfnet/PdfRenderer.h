#pragma once

#include "PdfBackend.h"
#include "PdfImageCache.h"
#include "PdfRenderRequest.h"

#include <localData/PdfPoint.h>
#include <localData/PdfRect.h>

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPair>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QVector>

#include <memory>

class PageLayoutStrategy;
class QPainter;

// The model behind the viewer's page area: lays the pages out on one canvas, keeps zoom,
// rotation, offsets and viewport size, maps points between viewport, canvas and pages, asks
// for the images of the pages in view and paints them. GUI thread only.
class PdfRenderer final : public QObject
{
    Q_OBJECT
public:
    PdfRenderer(PdfBackend *backend, QObject *parent = nullptr);
    ~PdfRenderer() override;

    // Takes the backend's current document: call after every open and close.
    void reset();

    void setViewSize(const QSize &size);
    // Not clamped: the viewer keeps it within its own range.
    void setZoomLevel(double zoom);
    void setHorizontalOffset(double offset);
    void setVerticalOffset(double offset);
    // Brought to 0, 90, 180 or 270 degrees, the nearest quarter turn.
    void setRotation(int degrees);
    void setRenderingScaleFactor(double factor);

    double zoomLevel() const { return m_zoomLevel; }
    double verticalOffset() const { return m_verticalOffset; }
    double horizontalOffset() const { return m_horizontalOffset; }
    double canvasWidth() const { return m_canvasWidth; }
    double canvasHeight() const { return m_canvasHeight; }
    double renderingScaleFactor() const { return m_renderingScaleFactor; }
    int rotation() const { return m_rotation; }
    QSize viewSize() const { return m_viewSize; }
    double pageRenderScaleFactor() const { return m_zoomLevel * m_renderingScaleFactor; }
    bool hasHalfRotation() const { return m_rotation == 90 || m_rotation == 270; }
    // Without the left margin.
    QRectF viewRectInDocument() const;
    double calculateLeftMargin() const;

    double convertViewportToCanvasUnits(int length) const;
    QSizeF convertViewportToCanvasUnits(const QSize &size) const;
    int convertCanvasToViewportUnits(double length) const;
    QSize convertCanvasToViewportUnits(const QSizeF &size) const;
    QPointF mapViewportToCanvas(const QPoint &point) const;
    QPoint mapCanvasToViewport(const QPointF &point) const;
    // (0, 0) for a page out of range.
    QPointF mapPageToCanvas(const PdfPoint &point) const;
    // An invalid point outside every page.
    PdfPoint mapCanvasToPage(const QPointF &point) const;
    PdfPoint mapViewportToPage(const QPoint &point) const;
    QPoint mapPageToViewport(const PdfPoint &point) const;
    QRect mapPageToViewport(const PdfRect &rect) const;

    // As the backend measured it; (-1, -1) out of range.
    QSizeF pageSize(int pageNumber) const;
    // The page in user space: top edge at its height, negative height.
    QRectF pageRect(int pageNumber) const;
    QRectF pageRectInCanvas(int pageNumber) const;
    QRect pageRectInViewport(int pageNumber) const;
    // -1 without pages; the upper page wins a tie.
    int pageNearestCanvasPoint(const QPointF &point) const;
    bool isPagePointVisible(const PdfPoint &point) const;

    // For every page in view, in page order: its number and the part of its canvas rectangle
    // in view, relative to the page's top-left corner.
    QVector<QPair<int, QRectF>> visibleRegions() const { return m_visibleRegions; }
    QVector<QPair<int, QRectF>> calculateVisibleRegions() const;
    void updateVisibleRegions();
    void prerender(int pageNumber);

    PdfImageCache *imageCache() const { return m_imageCache.get(); }
    // Whether a page in view would show an image: its own at the current zoom, or a scaled
    // copy of one at another zoom, a low-resolution preview at least. Otherwise it shows white.
    bool hasImageToShow(int pageNumber) const;

    // rect in viewport pixels.
    void drawCanvas(QPainter *painter, const QRect &rect);
    void drawBackground(QPainter *painter, const QRect &rect);
    void drawPageShadow(QPainter *painter, int pageNumber);
    // The translucent rings of a page's shadow around the page rectangle, in painter pixels.
    // They reach less than ShadowReach beyond the page's edges and inside them.
    static void drawShadowRings(QPainter *painter, const QRect &page);
    static constexpr int ShadowReach = 8;
    void drawPageMessage(QPainter *painter, const QString &text, const QRect &rect);
    void drawPageFrame(QPainter *painter, int pageNumber);

Q_SIGNALS:
    void updateReady(int pageNumber);
    void pageRendered(int pageNumber);
    void contentMoved();

private:
    void layoutPages();
    // The page's whole image, or for a page shown in parts the part in view.
    PdfRenderRequest requestForPage(int pageNumber) const;
    // Whether the page's whole image at the current zoom would take more than the cache can
    // hold: such a page is rendered in parts, the part in view and a margin around it.
    bool isShownInParts(int pageNumber) const;
    // The part of a page shown in parts that covers visible (canvas units relative to the
    // page's top-left corner) and half a view around it; a request for page 0 when nothing of
    // the page is in view.
    PdfRenderRequest partRequest(int pageNumber, const QRectF &visible, QRect *pixels) const;
    PdfPoint mapPageLocalToPage(int pageNumber, const QPointF &local) const;
    void forgetParts();
    void drawStandIn(QPainter *painter, const PdfRenderRequest &standIn, const QRect &clipped,
        const QPoint &pageTopLeft);
    void drawPageInParts(QPainter *painter, int pageNumber, const QRect &clipped,
        const QRect &target, const QPoint &pageTopLeft);
    // Whether the page's image is missing and fits in the cache beside the pinned images.
    bool isPrerenderWanted(int pageNumber) const;
    // The quick low-resolution image shown scaled until the page's own arrives.
    PdfRenderRequest previewRequestForPage(int pageNumber) const;
    // The cached image of the page nearest to the current zoom, the preview included; a null
    // request when the page has none.
    PdfRenderRequest standInRequest(int pageNumber) const;
    QRectF canvasRect(int pageNumber) const;
    // Sets the cache's limit for the view's size and zoom: three screens, or more when the
    // pages in view and the page ahead need it.
    void fitCacheToView();
    void imageGenerated(const PdfRenderRequest &request, const PdfImageCache::CacheImage &image);
    void imageRenderFailed(const PdfRenderRequest &request);

    double m_zoomLevel = 1;
    double m_verticalOffset = 0;
    double m_horizontalOffset = 0;
    QSize m_viewSize = QSize(-1, -1);
    QSizeF m_canvasViewSize = QSizeF(-1, -1);
    double m_canvasHeight = 0;
    double m_canvasWidth = 0;
    QVector<PdfBackend::PageInfo> m_pages;
    QVector<QPointF> m_pagePositions;
    double m_pageSpacing = 10;
    int m_rotation = 0;
    PdfBackend *m_backend;
    std::unique_ptr<PdfImageCache> m_imageCache;
    std::unique_ptr<PageLayoutStrategy> m_layoutStrategy;
    bool m_scrollingUp = false;
    QVector<QPair<int, QRectF>> m_visibleRegions;
    QVector<int> m_failedPages;
    // Of the pages shown in parts: the part asked for now, and every part asked for whose image
    // may be cached, with its place in viewport pixels relative to the page's top-left corner.
    QHash<int, PdfRenderRequest> m_currentParts;
    QHash<PdfRenderRequest, QRect> m_partPlaces;
    // The parts of those whose rendering failed; a whole page that failed is in m_failedPages.
    QSet<PdfRenderRequest> m_failedParts;
    double m_renderingScaleFactor = 1;
    int m_screensCacheSize = 0xF00000;
    // The shadow around a small square page, ShadowReach beyond it: its corners, ShadowCorner
    // pixels square, hold everything the rings do at a page's corner.
    static QImage shadowTemplate();
    static constexpr int ShadowCorner = 24;
    QImage m_shadowTemplate;
};
