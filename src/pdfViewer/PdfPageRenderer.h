#pragma once

#include <QImage>
#include <QList>
#include <QObject>

#include <memory>

class PdfPageDocument;
template <typename T> class QFutureWatcher;

// Draws pages of one document on the thread pool, one page at a time, newest wishes first: a
// page scrolled out of view before its turn is never drawn. Lives on the GUI thread; results
// arrive there as pageRendered().
class PdfPageRenderer final : public QObject
{
    Q_OBJECT
public:
    struct Request
    {
        int page = 0;
        double scale = 1.0;
        int rotation = 0;
        bool operator==(const Request &other) const = default;
    };

    explicit PdfPageRenderer(QObject *parent = nullptr);
    ~PdfPageRenderer() override;

    void setDocument(std::shared_ptr<const PdfPageDocument> document);
    // Replaces the pages still waiting; the page being drawn finishes.
    void setWanted(const QList<Request> &requests);
    bool isBusy() const;

Q_SIGNALS:
    void pageRendered(const PdfPageRenderer::Request &request, const QImage &image);

private:
    void startNext();
    void finished();

    std::shared_ptr<const PdfPageDocument> m_document;
    QList<Request> m_waiting;
    Request m_running;
    QFutureWatcher<QImage> *m_watcher;
};
