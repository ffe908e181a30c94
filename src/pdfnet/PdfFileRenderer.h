#pragma once

#include "PdfTextSelector.h"

#include <localData/PdfRect.h>

#include <QFutureSynchronizer>
#include <QImage>
#include <QList>
#include <QObject>

#include <memory>

class PdfBackend;

// Renders regions of a PDF's pages to images and reads the text under them, without a viewer.
// Requests answer later with the id they returned: an image by renderReady or renderFailed, a
// text by textReady. GUI thread; text is read on the thread pool.
class PdfFileRenderer final : public QObject
{
    Q_OBJECT
public:
    struct TextExtractionResult
    {
        int requestId = 0;
        PdfTextSelector::Selection selection;
    };

    // The caller keeps the backend, open, for the renderer's life.
    PdfFileRenderer(PdfBackend *backend, QObject *parent = nullptr);
    // Opens the file without asking for a password; check backend()->isOpen().
    PdfFileRenderer(const QString &path, QObject *parent = nullptr);
    ~PdfFileRenderer() override;

    PdfBackend *backend() const { return m_backend; }

    // Text of each rectangle in turn, the last one's selection kept.
    static TextExtractionResult extractPdfText(
        std::shared_ptr<PdfTextSelector> selector, const QList<PdfRect> &region, int requestId);

public Q_SLOTS:
    // The union of the region's rectangles on its first page, width pixels wide (zoom 1 for a
    // width of 0 or less). 0 when nothing was requested: an empty region, a page out of range,
    // or an image above 40 million pixels at the zoom, which is kept within 1/20 to 16.
    int render(const QList<PdfRect> &region, int width);
    int renderText(const QList<PdfRect> &region);

Q_SIGNALS:
    void renderReady(int requestId, const QImage &result);
    void renderFailed(int requestId);
    void textReady(int requestId, const PdfTextSelector::Selection &selection);

private:
    void connectGenerator();
    void imageAnswered(int requestId, const QImage &image, bool rendered);

    PdfBackend *m_backend;
    bool m_backendIsExternal;
    QList<int> m_pendingImageIds;
    int m_textRequestCounter = 0;
    QFutureSynchronizer<TextExtractionResult> m_textTasks;
};
