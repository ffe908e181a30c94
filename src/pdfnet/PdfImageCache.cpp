/*
 * Keeps the images in a hash, their requests in a list ordered by use, and a running total of
 * their bytes. Inserting and evicting change all three together, and the total is what decides
 * when room must be made. Pins are a separate set of requests and may name images that are not
 * cached.
 */
#include "PdfImageCache.h"

#include <algorithm>

int PdfImageCache::CacheImage::width() const
{
    return !pixmap.isNull() ? pixmap.width() : image.width();
}

int PdfImageCache::CacheImage::height() const
{
    return !pixmap.isNull() ? pixmap.height() : image.height();
}

// Counts both forms when both are set, whereas width() and height() prefer the pixmap.
int PdfImageCache::CacheImage::byteCount() const
{
    int bytes = 0;
    if (!pixmap.isNull())
        bytes += pixmapByteCount(pixmap);
    if (!image.isNull())
        bytes += int(image.sizeInBytes());
    return bytes;
}

PdfImageCache::PdfImageCache() = default;

PdfImageCache::~PdfImageCache()
{
    clear();
}

void PdfImageCache::setMaxCachedDataSize(int bytes)
{
    m_maxDataSize = bytes;
    // An empty image needs no bytes, so this only brings the present total down to the new limit.
    makeRoomFor(CacheImage());
}

int PdfImageCache::pixmapByteCount(const QPixmap &pixmap)
{
    // A pixmap of 100 by 50 at depth 32 counts 100 * 50 * 4 = 20000 bytes.
    return pixmap.width() * pixmap.height() * (pixmap.depth() / 8);
}

bool PdfImageCache::contains(const PdfRenderRequest &request) const
{
    return m_images.contains(request);
}

PdfImageCache::CacheImage PdfImageCache::fetch(const PdfRenderRequest &request)
{
    const auto it = m_images.constFind(request);
    if (it == m_images.cend())
        return {};
    // Reached only on a hit, so the order never names a request without an image.
    m_order.prepend(request);
    return *it;
}

void PdfImageCache::insert(const PdfRenderRequest &request, const CacheImage &image)
{
    // This may evict the old image of the same request, so that one is looked up only afterwards;
    // its bytes would otherwise be subtracted twice.
    makeRoomFor(image);
    if (const auto old = m_images.constFind(request); old != m_images.cend())
        m_dataSize -= old->byteCount();
    m_images.insert(request, image);
    m_order.prepend(request);
    m_dataSize += image.byteCount();
}

void PdfImageCache::evict(const PdfRenderRequest &request)
{
    const auto it = m_images.find(request);
    if (it == m_images.end())
        return;
    // Pins are not consulted here, and a pin outlives its image.
    m_dataSize -= it->byteCount();
    m_images.erase(it);
    m_order.remove(request);
}

void PdfImageCache::clear()
{
    while (!m_order.isEmpty()) {
        // Copied, because evict() takes a reference and removes that very element from the list.
        const PdfRenderRequest last = *m_order.rbegin();
        evict(last);
    }
    m_images.clear();
    m_dataSize = 0;
    m_pinnedRequests.clear();
}

QList<PdfRenderRequest> PdfImageCache::cacheKeys() const
{
    return m_images.keys();
}

void PdfImageCache::pin(const PdfRenderRequest &request)
{
    m_pinnedRequests.insert(request);
}

void PdfImageCache::unpin(const PdfRenderRequest &request)
{
    m_pinnedRequests.remove(request);
}

void PdfImageCache::unpinAll()
{
    m_pinnedRequests.clear();
}

bool PdfImageCache::isPinned(const PdfRenderRequest &request) const
{
    return m_pinnedRequests.contains(request);
}

bool PdfImageCache::hasRoomFor(int bytes) const
{
    // With a limit of 15,728,640 bytes and 10,000,000 pinned, up to 5,728,640 more fit. A pinned
    // request that is not cached adds nothing.
    qint64 pinnedBytes = 0;
    for (const PdfRenderRequest &request : m_pinnedRequests) {
        if (const auto it = m_images.constFind(request); it != m_images.cend())
            pinnedBytes += it->byteCount();
    }
    return qint64(m_maxDataSize) >= qint64(bytes) + pinnedBytes;
}

void PdfImageCache::makeRoomFor(const CacheImage &image)
{
    const int need = image.byteCount();
    while (qint64(m_dataSize) + need > m_maxDataSize) {
        const auto victim = std::find_if(m_order.rbegin(), m_order.rend(),
            [this](const PdfRenderRequest &request) { return !isPinned(request); });
        // Nothing is left to evict, so the caller goes on with the total above the limit.
        if (victim == m_order.rend())
            return;
        const PdfRenderRequest request = *victim;
        evict(request);
    }
}
