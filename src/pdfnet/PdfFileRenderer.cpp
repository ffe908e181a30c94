/*
 * Turns page regions into image or text requests and reports the results by signal. An image
 * request goes to the backend's generator, and its id waits in a pending list until one of the
 * generator's three signals answers it. A text request runs on the thread pool with a selector of
 * its own, and a future watcher brings the result back to the renderer's thread. Destruction waits
 * for the text tasks before the backend may go.
 */
#include "PdfFileRenderer.h"

#include "PdfBackend.h"
#include "PdfImageGenerator.h"
#include "logging.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>

namespace {

// The zoom comes from a web page's request: kept sane, and no image beyond this many pixels.
constexpr double MinimumZoom = 0.05;
constexpr double MaximumZoom = 16.0;
constexpr double MaximumPixels = 40e6;

} // namespace

PdfFileRenderer::PdfFileRenderer(PdfBackend *backend, QObject *parent)
    : QObject(parent)
    , m_backend(backend)
    , m_backendIsExternal(true)
{
    connectGenerator();
}

PdfFileRenderer::PdfFileRenderer(const QString &path, QObject *parent)
    : QObject(parent)
    , m_backend(PdfBackend::createBackend())
    , m_backendIsExternal(false)
{
    // A failed open is only logged: the renderer is still built and connected, over a backend that
    // is not open.
    if (!m_backend->openFile(path, nullptr))
        qCWarning(lcPdfnet) << "Unable to open PDF file for rendering" << path;
    connectGenerator();
}

PdfFileRenderer::~PdfFileRenderer()
{
    // The tasks use selectors that the backend made, so they must end before the backend is
    // deleted.
    m_textTasks.waitForFinished();
    if (!m_backendIsExternal)
        delete m_backend; // created by this renderer
}

void PdfFileRenderer::connectGenerator()
{
    m_textTasks.setCancelOnWait(false);
    PdfImageGenerator *generator = m_backend->imageGenerator();
    connect(generator, &PdfImageGenerator::imageAvailable, this,
        [this](const PdfRenderRequest &request, const PdfImageCache::CacheImage &image) {
            imageAnswered(request.id, image.image, true);
        });
    connect(generator, &PdfImageGenerator::imageRenderFailed, this,
        [this](const PdfRenderRequest &request) { imageAnswered(request.id, QImage(), false); });
    // A dropped request is reported as failed, so that its id does not stay pending.
    connect(generator, &PdfImageGenerator::imageRequestDropped, this,
        [this](const PdfRenderRequest &request) { imageAnswered(request.id, QImage(), false); });
}

int PdfFileRenderer::render(const QList<PdfRect> &region, int width)
{
    if (region.isEmpty()) {
        qCWarning(lcPdfnet) << "Unable to render empty region list";
        return 0;
    }
    PdfRenderRequest request;
    request.pageNumber = region.first().pageNumber();
    QRectF united;
    for (const PdfRect &rect : region) {
        if (rect.pageNumber() == request.pageNumber)
            united = united.isNull() ? rect.rect().normalized()
                                     : united.united(rect.rect().normalized());
    }
    request.region = united;
    // Checked before the zoom is worked out: a NaN would make the pixel count NaN too, and the
    // comparison with the limit would let it pass.
    if (!std::isfinite(united.width()) || !std::isfinite(united.height())
        || !std::isfinite(united.x()) || !std::isfinite(united.y())) {
        qCWarning(lcPdfnet) << "Unable to render region - region is invalid";
        return 0;
    }
    request.zoom = 1;
    if (width > 0) {
        const QVector<PdfBackend::PageInfo> pages = m_backend->calculatePageSizes();
        // pages.at() below needs a page number from 1 to the page count.
        if (request.pageNumber < 1 || request.pageNumber > pages.size()) {
            qCWarning(lcPdfnet) << "Unable to render region - page number is invalid";
            return 0;
        }
        // On a page turned a quarter by its own rotation the region's height is shown across.
        const bool quarterTurn = std::abs(pages.at(request.pageNumber - 1).transform.m11()) < 0.5;
        // A region 200 points wide and 100 high, asked for at 400 pixels, gets zoom 400 / 200 = 2;
        // on a quarter-turned page it gets 400 / 100 = 4.
        const double shownWidth = quarterTurn ? united.height() : united.width();
        request.zoom = shownWidth > 0 ? width / shownWidth : MaximumZoom;
    }
    // The limits go before the width asked for: 10 points at 400 pixels would need zoom 40, so
    // they are rendered at 16, 160 pixels wide.
    request.zoom = std::clamp(request.zoom, MinimumZoom, MaximumZoom);
    // Zoom counts twice, once for each direction: 612 by 792 points make about 39.3 million pixels
    // at zoom 9, which passes, and 124 million at 16, which is refused.
    const double pixels = united.width() * request.zoom * united.height() * request.zoom;
    if (pixels > MaximumPixels) {
        qCWarning(lcPdfnet) << "Unable to render region - image too large:" << pixels << "pixels";
        return 0;
    }
    const int id = m_backend->imageGenerator()->requestImage(request);
    if (id != 0)
        m_pendingImageIds.append(id);
    return id;
}

void PdfFileRenderer::imageAnswered(int requestId, const QImage &image, bool rendered)
{
    // The generator may also answer requests that others made on it; their ids are not in the
    // list.
    if (!m_pendingImageIds.contains(requestId))
        return;
    // Equal waiting requests share an id, which is then listed twice. Removing every copy before
    // emitting gives one signal for it, and a slot may call render() again.
    m_pendingImageIds.removeAll(requestId);
    if (rendered)
        Q_EMIT renderReady(requestId, image);
    else
        Q_EMIT renderFailed(requestId);
}

int PdfFileRenderer::renderText(const QList<PdfRect> &region)
{
    // Counted apart from the generator's ids, so a text and an image request may have the same
    // number; the signal tells them apart.
    const int id = ++m_textRequestCounter;
    // Made here: the backend is not to be used from the pool, a selector alone may be.
    std::shared_ptr<PdfTextSelector> selector(m_backend->createTextSelector());
    const QFuture<TextExtractionResult> future
        = QtConcurrent::run(&PdfFileRenderer::extractPdfText, selector, region, id);
    // A child of the renderer, so no text is delivered once the renderer is gone.
    auto *watcher = new QFutureWatcher<TextExtractionResult>(this);
    connect(
        watcher, &QFutureWatcher<TextExtractionResult>::finished, this,
        [this, watcher] {
            watcher->deleteLater();
            const TextExtractionResult result = watcher->result();
            Q_EMIT textReady(result.requestId, result.selection);
        },
        Qt::QueuedConnection);
    // Set only after connecting, so that a task already finished is still noticed.
    watcher->setFuture(future);
    m_textTasks.addFuture(future);
    return id;
}

// Runs on a pool thread, hence static: it touches no member of the renderer, only its arguments.
PdfFileRenderer::TextExtractionResult PdfFileRenderer::extractPdfText(
    std::shared_ptr<PdfTextSelector> selector, const QList<PdfRect> &region, int requestId)
{
    TextExtractionResult result;
    result.requestId = requestId;
    // Without a selector the result still carries the id, so the request is answered with a
    // default selection.
    if (!selector)
        return result;
    for (const PdfRect &rect : region)
        result.selection = selector->extractText(
            rect.topLeftPoint(), rect.bottomRightPoint(), PdfTextSelector::RectangleSelection);
    return result;
}
