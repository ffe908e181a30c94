/*
 * One future watcher works through a queue of requests: setWanted() starts the first when nothing
 * is running, and finished() starts the next one before it reports its image. The running request
 * is kept in m_running, because the image alone does not tell which page it shows.
 */
#include "PdfPageRenderer.h"

#include "PdfPageDocument.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

PdfPageRenderer::PdfPageRenderer(QObject *parent)
    : QObject(parent)
    , m_watcher(new QFutureWatcher<QImage>(this))
{
    connect(m_watcher, &QFutureWatcher<QImage>::finished, this, &PdfPageRenderer::finished);
}

// The job holds the document itself, so a page still being drawn outlives the renderer safely.
PdfPageRenderer::~PdfPageRenderer() = default;

void PdfPageRenderer::setDocument(std::shared_ptr<const PdfPageDocument> document)
{
    m_document = std::move(document);
    m_waiting.clear();
}

void PdfPageRenderer::setWanted(const QList<Request> &requests)
{
    m_waiting = requests;
    // The running request is taken out so that it is not drawn twice: with page 3 in progress, a
    // wish for 3 and 4 at the same scale and rotation leaves only 4 waiting.
    if (isBusy())
        m_waiting.removeAll(m_running);
    else
        startNext();
}

bool PdfPageRenderer::isBusy() const
{
    return m_watcher->isRunning();
}

void PdfPageRenderer::startNext()
{
    if (!m_document || m_waiting.isEmpty())
        return;
    m_running = m_waiting.takeFirst();
    m_watcher->setFuture(QtConcurrent::run([document = m_document, request = m_running] {
        return document->renderPage(request.page, request.scale, request.rotation);
    }));
}

void PdfPageRenderer::finished()
{
    // Both are taken before startNext(), which overwrites m_running and gives the watcher another
    // future.
    const Request done = m_running;
    const QImage image = m_watcher->future().result();
    startNext();
    Q_EMIT pageRendered(done, image);
}
