#include "AnnotationSelectionModel.h"

#include <algorithm>

AnnotationSelectionModel::AnnotationSelectionModel(QObject *parent)
    : QObject(parent)
{
}

void AnnotationSelectionModel::select(const QList<Annotation::Pointer> &annotations)
{
    QList<Annotation::Pointer> selected = annotations;
    // Stable: a merge sort stays within bounds also where two regions overlap and the order by
    // position is not strict.
    std::stable_sort(selected.begin(), selected.end(), &Annotation::positionLessThan);
    m_selected = selected;
    Q_EMIT selectionChanged(m_selected);
}

void AnnotationSelectionModel::clear()
{
    select({});
}
