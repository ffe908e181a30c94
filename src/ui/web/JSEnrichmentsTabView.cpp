#include "JSEnrichmentsTabView.h"

JSEnrichmentsTabView::JSEnrichmentsTabView(const QSharedPointer<AnnotationCollection> &annotations,
    const QSharedPointer<AnnotationSelectionModel> &selectionModel, QObject *parent)
    : QObject(parent)
    , m_annotations(annotations)
    , m_selection(selectionModel)
{
    connect(m_selection.data(), &AnnotationSelectionModel::selectionChanged, this,
        [this] { Q_EMIT selectedAnnotationsChanged(selectedAnnotationIds()); });
}

void JSEnrichmentsTabView::setFilePath(const QString &path)
{
    if (path == m_filePath)
        return;
    m_filePath = path;
    Q_EMIT fileChanged();
}

void JSEnrichmentsTabView::setPaneVisible(bool visible)
{
    if (visible == m_paneVisible)
        return;
    m_paneVisible = visible;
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

QStringList JSEnrichmentsTabView::selectedAnnotationIds() const
{
    QStringList ids;
    for (const Annotation::Pointer &annotation : m_selection->selectedAnnotations())
        ids.append(annotation->uuid());
    return ids;
}

void JSEnrichmentsTabView::select(const QStringList &ids)
{
    QList<Annotation::Pointer> selected;
    QList<Annotation::Pointer> added;
    const QList<Annotation::Pointer> before = m_selection->selectedAnnotations();
    for (const QString &id : ids) {
        if (const Annotation::Pointer annotation = m_annotations->findById(id)) {
            selected.append(annotation);
            if (!before.contains(annotation))
                added.append(annotation);
        }
    }
    m_selection->select(selected);
    Q_EMIT annotationsSelectedInSummaryTab(added);
}

void JSEnrichmentsTabView::showAnnotationsInViewer()
{
    Q_EMIT showAnnotationsInViewer(m_selection->selectedAnnotations());
}

void JSEnrichmentsTabView::copyTableToClipboard(const QString &id)
{
    if (const Annotation::Pointer annotation = m_annotations->findById(id))
        Q_EMIT tableDataCopiedToClipboard(annotation);
}

void JSEnrichmentsTabView::reportDataError(const QString &annotationId)
{
    if (const Annotation::Pointer annotation = m_annotations->findById(annotationId))
        Q_EMIT errorReported(annotation);
}
