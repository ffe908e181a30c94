/*
 * Lets the program run without a PDF engine: opening a file fails with an error message, while the
 * text selector and image generator are real objects that answer with empty results. Callers can
 * thus use both without a null check. The one generator lives as long as the backend, but each
 * call for a selector makes a new one.
 */
#include "PdfBackendWithoutEngine.h"

#include "PdfImageGenerator.h"
#include "PdfTextSelector.h"

namespace {

class NoTextSelector final : public PdfTextSelector
{
public:
    QList<QList<PdfRect>> findText(const QString &text) const override
    {
        Q_UNUSED(text)
        return {};
    }
    Selection extractText(PdfPoint start, PdfPoint end, SelectionMode mode) const override
    {
        Q_UNUSED(start)
        Q_UNUSED(end)
        Q_UNUSED(mode)
        return {};
    }
};

class NoImageGenerator final : public PdfImageGenerator
{
public:
    int requestImage(const PdfRenderRequest &request) override
    {
        Q_UNUSED(request)
        return 0;
    }
    int estimateImageByteCount(const QSizeF &pageSize, double zoom) const override
    {
        Q_UNUSED(pageSize)
        Q_UNUSED(zoom)
        return 0;
    }
    // No request is ever kept, so there is no work to wait for.
    bool isIdle() const override { return true; }
    // The predicate is never called, since no requests are waiting.
    void dropWaitingRequests(const std::function<bool(const PdfRenderRequest &)> &isStale) override
    {
        Q_UNUSED(isStale)
    }
};

} // namespace

PdfBackendWithoutEngine::PdfBackendWithoutEngine(QObject *parent)
    : PdfBackend(parent)
    , m_generator(std::make_unique<NoImageGenerator>())
{
}

PdfBackendWithoutEngine::~PdfBackendWithoutEngine() = default;

bool PdfBackendWithoutEngine::openFile(const QString &path, PdfPasswordProvider *provider)
{
    // The message is emitted before the return, so a directly connected receiver has it before the
    // caller sees false.
    Q_UNUSED(path)
    Q_UNUSED(provider)
    Q_EMIT error(PdfBackend::tr("Unable to open PDF - The PDF engine could not be loaded"));
    return false;
}

PdfTextSelector *PdfBackendWithoutEngine::createTextSelector()
{
    return new NoTextSelector;
}

PdfImageGenerator *PdfBackendWithoutEngine::imageGenerator()
{
    return m_generator.get();
}

QList<PdfLink> PdfBackendWithoutEngine::linksOnPage(int pageNumber) const
{
    Q_UNUSED(pageNumber)
    return {};
}
