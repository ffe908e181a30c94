#include "JSEnrichmentsTabView.h"

#include "JSAnnotation.h"
#include "JSAnnotationCollection.h"

#include <data/records/AnnotationCollection.h>
#include <localData/EntityAnnotation.h>
#include <pdfViewer/AnnotationSelectionModel.h>
#include <pdfnet/PdfBackend.h>
#include <pdfnet/PdfFileRenderer.h>
#include <shared/CsvWriter.h>
#include <shared/XmlUtils.h>

#include <QBuffer>
#include <QClipboard>
#include <QFutureWatcher>
#include <QGuiApplication>
#include <QMimeData>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The selection in reading order, whatever order it was made in: the viewer opens the first.
QList<Annotation::Pointer> sortedByPosition(QList<Annotation::Pointer> annotations)
{
    std::stable_sort(annotations.begin(), annotations.end(), &Annotation::positionLessThan);
    return annotations;
}

// Rows without a cell with text (header rows, which are not read, padded with empty cells)
// give no line.
QString tableAsTabSeparatedText(const QString &xml)
{
    CsvWriter writer;
    writer.setSeparator(u'\t');
    const QList<QStringList> rows = XmlUtils::parseTable(xml);
    for (const QStringList &row : rows) {
        if (std::all_of(
                row.cbegin(), row.cend(), [](const QString &cell) { return cell.isEmpty(); }))
            continue;
        writer.addFields(row);
        writer.addRow();
    }
    return writer.output();
}

QString pngDataUrl(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return u"data:image/png;base64,"_s + QString::fromLatin1(png.toBase64());
}

} // namespace

JSEnrichmentsTabView::JSEnrichmentsTabView(const QSharedPointer<AnnotationCollection> &annotations,
    const QSharedPointer<AnnotationSelectionModel> &selectionModel, QObject *parent)
    : QObject(parent)
    , m_entries(std::make_unique<JSAnnotationCollection>(u"Entities"_s, annotations))
    , m_selectionModel(selectionModel)
{
    Annotation::registerMetaTypes();
    if (m_selectionModel) {
        connect(m_selectionModel.get(), &AnnotationSelectionModel::selectionChanged, this,
            &JSEnrichmentsTabView::selectionChanged);
    }
}

JSEnrichmentsTabView::~JSEnrichmentsTabView()
{
    m_selectionModel.reset();
    m_renderer.reset();
    m_entries.reset();
}

void JSEnrichmentsTabView::setFilePath(const QString &path)
{
    if (path == m_filePath)
        return;
    m_filePath = path;
    if (m_renderer) {
        // Whatever the old renderer still answers while it goes is answered below instead.
        disconnect(m_renderer.get(), nullptr, this, nullptr);
        m_renderer.reset();
    }
    // The page waits for an answer to every id it was given: the old file's requests get none.
    const QList<int> dropped = std::exchange(m_pendingImageIds, {});
    for (int requestId : dropped)
        Q_EMIT imageExtracted(requestId, QString());
    Q_EMIT fileChanged();
}

void JSEnrichmentsTabView::setPaneVisible(bool visible)
{
    if (visible == m_paneVisible)
        return;
    m_paneVisible = visible;
    Q_EMIT paneVisibilityChanged();
    if (visible)
        Q_EMIT paneShown();
}

void JSEnrichmentsTabView::setFetching(bool fetching)
{
    if (fetching == m_fetching)
        return;
    m_fetching = fetching;
    Q_EMIT statusChanged();
}

QObject *JSEnrichmentsTabView::entriesObject() const
{
    return m_entries.get();
}

QStringList JSEnrichmentsTabView::selectedAnnotationIds() const
{
    QStringList ids;
    if (!m_selectionModel)
        return ids;
    const QList<Annotation::Pointer> selected
        = sortedByPosition(m_selectionModel->selectedAnnotations());
    ids.reserve(selected.size());
    for (const Annotation::Pointer &annotation : selected)
        ids.append(annotation->uuid());
    return ids;
}

PdfFileRenderer *JSEnrichmentsTabView::setupRenderer()
{
    if (!m_renderer) {
        m_renderer = std::make_unique<PdfFileRenderer>(m_filePath);
        connect(m_renderer.get(), &PdfFileRenderer::renderReady, this,
            &JSEnrichmentsTabView::encodeImage);
        connect(m_renderer.get(), &PdfFileRenderer::renderFailed, this,
            &JSEnrichmentsTabView::imageFailed);
    }
    return m_renderer.get();
}

int JSEnrichmentsTabView::extractImage(const QVariantList &region, int width)
{
    if (m_filePath.isEmpty())
        return -1;
    PdfFileRenderer *renderer = setupRenderer();
    if (!renderer->backend() || !renderer->backend()->isOpen())
        return -1;
    const int requestId = renderer->render(JSAnnotation::fromJsRegion(region), width);
    if (requestId > 0)
        m_pendingImageIds.append(requestId);
    return requestId;
}

Annotation::Pointer JSEnrichmentsTabView::findById(const QString &uuid) const
{
    const QSharedPointer<AnnotationCollection> collection = m_entries->collection();
    return collection ? collection->findById(uuid) : Annotation::Pointer();
}

void JSEnrichmentsTabView::select(const QStringList &ids)
{
    const QList<Annotation::Pointer> previous
        = m_selectionModel ? m_selectionModel->selectedAnnotations() : QList<Annotation::Pointer>();
    QList<Annotation::Pointer> selected;
    QList<Annotation::Pointer> newlySelected;
    for (const QString &id : ids) {
        const Annotation::Pointer annotation = findById(id);
        if (!annotation)
            continue;
        selected.append(annotation);
        if (!previous.contains(annotation))
            newlySelected.append(annotation);
    }
    if (m_selectionModel)
        m_selectionModel->select(sortedByPosition(selected));
    Q_EMIT annotationsSelectedInSummaryTab(newlySelected);
}

void JSEnrichmentsTabView::showAnnotationsInViewer()
{
    if (!m_selectionModel)
        return;
    const QList<Annotation::Pointer> selected
        = sortedByPosition(m_selectionModel->selectedAnnotations());
    // The viewer opens at the first annotation it is given: an empty request has nothing to open.
    if (selected.isEmpty())
        return;
    Q_EMIT showAnnotationsInViewer(selected);
}

void JSEnrichmentsTabView::copyTableToClipboard(const QString &id)
{
    const auto entity = findById(id).dynamicCast<EntityAnnotation>();
    if (!entity)
        return;
    const QString xml = entity->contentXml();
    auto *mimeData = new QMimeData; // the clipboard takes it over
    mimeData->setText(tableAsTabSeparatedText(xml));
    mimeData->setHtml(xml);
    QGuiApplication::clipboard()->setMimeData(mimeData, QClipboard::Clipboard);
    Q_EMIT tableDataCopiedToClipboard(entity);
}

void JSEnrichmentsTabView::reportDataError(const QString &annotationId)
{
    const Annotation::Pointer annotation = findById(annotationId);
    if (annotation)
        Q_EMIT errorReported(annotation);
}

// Pages take images as data URLs; a large region's PNG takes too long for the GUI thread.
void JSEnrichmentsTabView::encodeImage(int requestId, const QImage &image)
{
    if (!m_pendingImageIds.removeOne(requestId))
        return;
    auto *watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, requestId] {
        Q_EMIT imageExtracted(requestId, watcher->result());
        watcher->deleteLater();
    });
    watcher->setFuture(QtConcurrent::run([image] { return pngDataUrl(image); }));
}

// An empty image tells the page that the request came to nothing.
void JSEnrichmentsTabView::imageFailed(int requestId)
{
    if (m_pendingImageIds.removeOne(requestId))
        Q_EMIT imageExtracted(requestId, QString());
}

void JSEnrichmentsTabView::selectionChanged()
{
    Q_EMIT selectedAnnotationsChanged(selectedAnnotationIds());
}
