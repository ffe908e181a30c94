#include "SearchFilterPresenter.h"

#include <data/records/Filter.h>
#include <data/sidebar/NoOpFilter.h>

SearchFilterPresenter::SearchFilterPresenter(QObject *parent)
    : QObject(parent)
{
}

void SearchFilterPresenter::setFilter(const Filter *filter)
{
    m_filter = filter;
    m_filterName = filter ? filter->data(Qt::EditRole).toString() : QString();
    m_allDocuments = qobject_cast<const NoOpFilter *>(filter) != nullptr;
}
