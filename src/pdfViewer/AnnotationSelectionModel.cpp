#include "AnnotationSelectionModel.h"

AnnotationSelectionModel::AnnotationSelectionModel(QObject *parent)
    : QObject(parent)
{
}

void AnnotationSelectionModel::select(const QList<Annotation::Pointer> &annotations)
{
    if (annotations == m_selected)
        return;
    m_selected = annotations;
    Q_EMIT selectionChanged(m_selected);
}

void AnnotationSelectionModel::clear()
{
    select({});
}
