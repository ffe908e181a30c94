#pragma once

#include "PdfImageGenerator.h"

#include <QImage>
#include <QList>
#include <QMutex>

#include <atomic>
#include <memory>

class PdfnetDocument;
class SplashOutputDev;
template <typename T> class QFutureWatcher;

// Rasterises one request at a time on the global thread pool, the newest waiting request first.
// Lives on the thread that calls requestImage (the GUI thread).
class PdfnetPdfImageGenerator final : public PdfImageGenerator
{
    Q_OBJECT
public:
    struct RenderResult
    {
        PdfRenderRequest request;
        QImage image; // null when nothing was rendered
    };

    explicit PdfnetPdfImageGenerator(QObject *parent = nullptr);
    ~PdfnetPdfImageGenerator() override;

    PdfnetDocument *pdfDocument() const;
    // Waits for a rasterisation in progress, which is then answered as dropped. Requests still
    // waiting are answered with imageRenderFailed when there is no document, and dropped when
    // another document takes its place.
    void setPdfDocument(PdfnetDocument *document);

    int requestImage(const PdfRenderRequest &request) override;
    int estimateImageByteCount(const QSizeF &pageSize, double zoom) const override;
    bool isIdle() const override { return !m_busy; }
    void dropWaitingRequests(const std::function<bool(const PdfRenderRequest &)> &isStale) override;

    // Runs on a pool thread.
    RenderResult renderImage(PdfRenderRequest request);

private:
    void dispatchRequest();
    void renderCompleted();

    mutable QMutex m_mutex; // changes of m_document, m_output and one whole rasterisation
    // Read without the mutex, so that asking for an image never waits for a running render.
    std::atomic<PdfnetDocument *> m_document = nullptr;
    std::unique_ptr<SplashOutputDev> m_output;
    QFutureWatcher<RenderResult> *m_watcher;
    QList<PdfRenderRequest> m_requests; // a stack, newest last
    // From dispatchRequest until renderCompleted: the watcher's own state ends before its
    // finished signal has been handled.
    bool m_busy = false;
    PdfRenderRequest m_inProgress;
    // Counts the documents set; a result made for an earlier one is not delivered.
    int m_documentGeneration = 0;
    int m_inProgressGeneration = 0;
};
