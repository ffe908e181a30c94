#pragma once

#include "PdfImageCache.h"
#include "PdfRenderRequest.h"

#include <QObject>
#include <QSizeF>

#include <functional>

// Renders opaque page images asynchronously. Every accepted request (a non-zero id) is answered once
// on the generator's thread, by imageAvailable, imageRenderFailed or imageRequestDropped, unless
// the generator is destroyed first; equal waiting requests share one id and one answer.
class PdfImageGenerator : public QObject
{
    Q_OBJECT
public:
    explicit PdfImageGenerator(QObject *parent = nullptr);

    // 0 when the request cannot be accepted; nothing answers it then.
    virtual int requestImage(const PdfRenderRequest &request) = 0;
    virtual int estimateImageByteCount(const QSizeF &pageSize, double zoom) const = 0;
    // Whether nothing is being rendered, so that the next request accepted starts at once,
    // before any request made after it.
    virtual bool isIdle() const = 0;
    // Takes the waiting requests that isStale picks off the queue, answering each with
    // imageRequestDropped; the one being rendered stays.
    virtual void dropWaitingRequests(const std::function<bool(const PdfRenderRequest &)> &isStale)
        = 0;

Q_SIGNALS:
    void imageAvailable(PdfRenderRequest request, PdfImageCache::CacheImage image);
    void imageRenderFailed(PdfRenderRequest request);
    void imageRequestDropped(PdfRenderRequest request);

protected:
    int nextRequestId();

private:
    int m_nextId = 1;
};
