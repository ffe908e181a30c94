#pragma once

#include "PdfRenderRequest.h"

#include <quillery/OrderedSet.h>

#include <QHash>
#include <QImage>
#include <QList>
#include <QMetaType>
#include <QPixmap>
#include <QSet>

// Rendered page images up to a limit in bytes; the least recently used go first, pinned ones
// never to make room. Used on its owner's thread only.
class PdfImageCache
{
public:
    struct CacheImage
    {
        QPixmap pixmap;
        QImage image;

        bool isNull() const { return pixmap.isNull() && image.isNull(); }
        int width() const;
        int height() const;
        int byteCount() const;
    };

    PdfImageCache();
    virtual ~PdfImageCache();
    PdfImageCache(const PdfImageCache &) = delete;
    PdfImageCache &operator=(const PdfImageCache &) = delete;

    int maxCachedDataSize() const { return m_maxDataSize; }
    int currentDataSize() const { return m_dataSize; }
    // Evicts until the images fit or only pinned ones are left.
    void setMaxCachedDataSize(int bytes);
    static int pixmapByteCount(const QPixmap &pixmap);

    bool contains(const PdfRenderRequest &request) const;
    // Marks the image as recently used; a null image when it is not cached.
    CacheImage fetch(const PdfRenderRequest &request);
    // Stored even when it exceeds the room eviction can make.
    void insert(const PdfRenderRequest &request, const CacheImage &image);
    void evict(const PdfRenderRequest &request);
    void clear();
    QList<PdfRenderRequest> cacheKeys() const;

    void pin(const PdfRenderRequest &request);
    void unpin(const PdfRenderRequest &request);
    void unpinAll();
    bool isPinned(const PdfRenderRequest &request) const;
    // Whether bytes fit beside the pinned cached images, all others evicted.
    bool hasRoomFor(int bytes) const;

private:
    void makeRoomFor(const CacheImage &image);

    OrderedSet<PdfRenderRequest> m_order; // most recently used first
    QHash<PdfRenderRequest, CacheImage> m_images;
    QSet<PdfRenderRequest> m_pinnedRequests;
    int m_dataSize = 0;
    int m_maxDataSize = 0xF00000;
};

Q_DECLARE_METATYPE(PdfImageCache::CacheImage)
