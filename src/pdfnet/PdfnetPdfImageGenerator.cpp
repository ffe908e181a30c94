/*
 * Renders page images on a pool thread and answers requests by signal on the thread the generator
 * lives on. dispatchRequest hands the last entry of m_requests to renderImage; renderCompleted
 * answers it, removes it and starts the next, so one render runs at a time. The queue, m_busy and
 * the generation numbers belong to the generator's thread and have no lock. m_mutex guards the
 * output device for a whole render and is taken before the document's own mutex.
 */
#include "PdfnetPdfImageGenerator.h"

#include "PdfnetDocument.h"
#include "PdfnetQtTools.h"

#include <shared/Platform.h>

#include <QFutureWatcher>
#include <QMutexLocker>
#include <QPainter>
#include <QtConcurrent/QtConcurrentRun>

#include <PDFDoc.h>
#include <SplashOutputDev.h>
#include <goo/gmem.h>
#include <splash/SplashBitmap.h>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

PdfnetPdfImageGenerator::PdfnetPdfImageGenerator(QObject *parent)
    : PdfImageGenerator(parent)
    , m_watcher(new QFutureWatcher<RenderResult>(this))
{
    // The watcher delivers its signal on the generator's thread, which lets renderCompleted change
    // the queue without a lock.
    connect(m_watcher, &QFutureWatcher<RenderResult>::finished, this,
        &PdfnetPdfImageGenerator::renderCompleted);
}

PdfnetPdfImageGenerator::~PdfnetPdfImageGenerator()
{
    // Disconnected first, so that the render waited for next cannot start another through
    // renderCompleted. The wait is needed because renderImage uses this object's members.
    m_watcher->disconnect(this);
    m_watcher->waitForFinished();
    QMutexLocker locker(&m_mutex);
    m_output.reset();
}

PdfnetDocument *PdfnetPdfImageGenerator::pdfDocument() const
{
    return m_document.load();
}

void PdfnetPdfImageGenerator::setPdfDocument(PdfnetDocument *document)
{
    {
        QMutexLocker locker(&m_mutex);
        m_document = document;
        // The output device was started for the previous document, so the next render has to make
        // a new one.
        m_output.reset();
    }
    // What was asked for the document before is no page of this one: the rasterisation under
    // way is answered as dropped when it ends, and so are the waiting requests once another
    // document takes the place.
    ++m_documentGeneration;
    // Without a document the waiting requests stay queued: each is dispatched under the new
    // generation, gets a null image and so counts as failed.
    if (document)
        dropWaitingRequests([](const PdfRenderRequest &) { return true; });
}

int PdfnetPdfImageGenerator::requestImage(const PdfRenderRequest &request)
{
    if (!pdfDocument())
        return 0;
    // Asked for again, a waiting request becomes the newest, which is rendered first.
    for (int i = 0; i < m_requests.size(); ++i) {
        if (m_requests.at(i) != request)
            continue;
        // Copied before the move, after which position i holds another request. With A, B, C
        // waiting, asking for A again leaves B, C, A.
        const PdfRenderRequest waiting = m_requests.at(i);
        if (!(m_busy && waiting == m_inProgress))
            m_requests.move(i, m_requests.size() - 1);
        return waiting.id;
    }
    PdfRenderRequest accepted = request;
    accepted.id = nextRequestId();
    m_requests.append(accepted);
    if (!m_busy)
        dispatchRequest();
    return accepted.id;
}

int PdfnetPdfImageGenerator::estimateImageByteCount(const QSizeF &pageSize, double zoom) const
{
    // Four bytes a pixel, reckoned in double so that a large page cannot overflow: 595 by 842 at
    // zoom 2 gives 1190 * 1684 * 4 = 8015840. Results beyond int, and NaN, become the largest int.
    const double bytes
        = std::ceil(pageSize.width() * zoom) * std::ceil(pageSize.height() * zoom) * 4;
    return bytes < std::numeric_limits<int>::max() ? int(bytes) : std::numeric_limits<int>::max();
}

void PdfnetPdfImageGenerator::dropWaitingRequests(
    const std::function<bool(const PdfRenderRequest &)> &isStale)
{
    QList<PdfRenderRequest> dropped;
    for (auto it = m_requests.begin(); it != m_requests.end();) {
        if ((m_busy && *it == m_inProgress) || !isStale(*it)) {
            ++it;
        } else {
            dropped.append(*it);
            it = m_requests.erase(it);
        }
    }
    // Signalled only after the loop, since a slot may ask for an image and change m_requests under
    // the iterator.
    for (const PdfRenderRequest &request : std::as_const(dropped))
        Q_EMIT imageRequestDropped(request);
}

void PdfnetPdfImageGenerator::dispatchRequest()
{
    // Needs a non-empty queue and no render under way. The request stays in m_requests while it is
    // rendered, so asking for it again finds its id.
    m_busy = true;
    m_inProgress = m_requests.last();
    m_inProgressGeneration = m_documentGeneration;
    m_watcher->setFuture(
        QtConcurrent::run(&PdfnetPdfImageGenerator::renderImage, this, m_inProgress));
}

void PdfnetPdfImageGenerator::renderCompleted()
{
    const RenderResult result = m_watcher->result();
    // Cleared, and the request removed, before the signals: a slot may ask for an image and start
    // a render at once. The check of m_busy at the end then keeps a second one from starting.
    m_busy = false;
    m_requests.removeAll(result.request);
    const PdfImageCache::CacheImage image { QPixmap(), result.image };
    if (m_inProgressGeneration != m_documentGeneration)
        Q_EMIT imageRequestDropped(result.request);
    else if (image.isNull())
        Q_EMIT imageRenderFailed(result.request);
    else
        Q_EMIT imageAvailable(result.request, image);
    if (!m_requests.isEmpty() && !m_busy)
        dispatchRequest();
}

PdfnetPdfImageGenerator::RenderResult PdfnetPdfImageGenerator::renderImage(PdfRenderRequest request)
{
    QMutexLocker locker(&m_mutex);
    RenderResult result { request, QImage() };
    PdfnetDocument *pdfnetDocument = m_document.load();
    if (!pdfnetDocument)
        return result;
    QMutexLocker documentLocker(pdfnetDocument->mutex());
    PDFDoc *document = pdfnetDocument->pdfDoc();
    if (!document || request.pageNumber < 1 || request.pageNumber > document->getNumPages())
        return result;
    const double zoom = request.zoom;
    // Written as a negation so that NaN is refused too.
    if (!(zoom > 0) || !std::isfinite(zoom)) {
        PdfnetQtTools::handleException(u"zoom %1 refused"_s.arg(zoom), Q_FUNC_INFO);
        return result;
    }
    const PdfnetDocument::PageGeometry geometry = pdfnetDocument->pageGeometry(request.pageNumber);
    const QRectF box = request.region.isNull() ? geometry.box : request.region.normalized();
    // The second remainder brings negative angles into 0 to 359: -90 becomes 270.
    const int angle = (((request.rotation + geometry.rotation) % 360) + 360) % 360;
    int width = std::max(1, PdfnetQtTools::roundHalfUp(zoom * box.width()));
    int height = std::max(1, PdfnetQtTools::roundHalfUp(zoom * box.height()));
    if (angle == 90 || angle == 270)
        std::swap(width, height);

    // The engine slices the image out of its own rendering of the crop box at this angle.
    // A page the page tree counts but does not hold is known by its number alone.
    Page *page = document->getPage(request.pageNumber);
    if (!page) {
        PdfnetQtTools::handleException(
            u"page %1 cannot be read"_s.arg(request.pageNumber), Q_FUNC_INFO);
        return result;
    }
    const PDFRectangle *cropBox = page->getCropBox();
    const QRectF crop
        = QRectF(QPointF(cropBox->x1, cropBox->y1), QPointF(cropBox->x2, cropBox->y2)).normalized();
    // Upper left corner of the box within the turned crop box, in page units. For a crop box of
    // 600 by 800 at the origin and a box from (100, 500) to (300, 700), it is (100, 100) unturned,
    // (500, 100) at 90, (300, 500) at 180 and (100, 300) at 270.
    QPointF corner;
    switch (angle) {
    case 90:
        corner = QPointF(box.top() - crop.top(), box.left() - crop.left());
        break;
    case 180:
        corner = QPointF(crop.right() - box.right(), box.top() - crop.top());
        break;
    case 270:
        corner = QPointF(crop.bottom() - box.bottom(), crop.right() - box.right());
        break;
    default:
        corner = QPointF(box.left() - crop.left(), crop.bottom() - box.bottom());
        break;
    }
    // QRectF's top() is the lower edge of a user-space rectangle with y upwards.
    const int sliceX = PdfnetQtTools::roundHalfUp(zoom * corner.x());
    const int sliceY = PdfnetQtTools::roundHalfUp(zoom * corner.y());

    if (!m_output) {
        SplashColor paper = { 0xff, 0xff, 0xff, 0xff };
        m_output = std::make_unique<SplashOutputDev>(splashModeXBGR8, 4, false, paper);
        m_output->startDoc(document);
    }
    const bool antiAliasing = request.renderHints & PdfRenderRequest::AntiAliasing;
    // Set for each render, as the device is kept between requests whose hints may differ.
    m_output->setFontAntialias(antiAliasing);
    m_output->setVectorAntialias(antiAliasing);
    const double dpi = 72.0 * zoom;
    // At 72 dpi one page unit is one pixel. The request's rotation is passed, not angle, because
    // the engine adds the page's own rotation itself.
    document->displayPageSlice(m_output.get(), request.pageNumber, dpi, dpi, request.rotation,
        false, false, false, sliceX, sliceY, width, height);
    SplashBitmap *bitmap = m_output->getBitmap();
    if (!bitmap || bitmap->getWidth() <= 0 || bitmap->getHeight() <= 0) {
        PdfnetQtTools::handleException(u"no bitmap for page %1"_s.arg(request.pageNumber),
            "PdfnetPdfImageGenerator::RenderResult "
            "PdfnetPdfImageGenerator::renderImage(PdfRenderRequest)");
        return result;
    }
    if (bitmap->getWidth() == width && bitmap->getHeight() == height && bitmap->getRowSize() > 0
        && Platform::endianness() == Platform::LittleEndian) {
        // The rasteriser's own pixels become the image, without a copy: XBGR8 lies in memory as
        // ARGB32 does on little-endian machines once the pad byte is made opaque.
        const std::unique_ptr<SplashBitmap> taken(m_output->takeBitmap());
        const qsizetype rowSize = taken->getRowSize();
        // The buffer now belongs to this function, and taken frees only the bitmap object. The
        // QImage passes it to gfree when its last copy goes.
        uchar *data = taken->takeData();
        for (int y = 0; y < height; ++y) {
            auto *pixel = reinterpret_cast<quint32 *>(data + y * rowSize);
            for (int x = 0; x < width; ++x)
                pixel[x] |= 0xff000000u;
        }
        result.image = QImage(data, width, height, rowSize, QImage::Format_ARGB32,
            [](void *pixels) { gfree(pixels); }, data);
        return result;
    }
    // XBGR8 lies in memory as RGB32 does on little-endian machines, the pad byte opaque.
    const QImage view(bitmap->getDataPtr(), bitmap->getWidth(), bitmap->getHeight(),
        bitmap->getRowSize(), QImage::Format_RGB32);
    if (view.width() == width && view.height() == height) {
        // The conversion makes a copy, which the result needs because the pixels still belong to
        // m_output.
        result.image = view.convertToFormat(QImage::Format_ARGB32);
    } else {
        // A bitmap of another size is drawn unscaled from the upper left corner, cut off or filled
        // up with white, so the image has the size reckoned above.
        result.image = QImage(width, height, QImage::Format_ARGB32);
        result.image.fill(Qt::white);
        QPainter painter(&result.image);
        painter.drawImage(0, 0, view);
    }
    return result;
}
