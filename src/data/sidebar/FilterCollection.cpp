#include "FilterCollection.h"

#include "TemplateFilter.h"

using namespace Qt::StringLiterals;

FilterCollection::FilterCollection(bool withCreateCollectionFilter, QObject *parent)
    : Filter(u"FilterCollection"_s, parent)
{
    if (withCreateCollectionFilter) {
        m_createCollectionFilter = new TemplateFilter(tr("Create Group..."), this);
        m_createCollectionFilter->setDefaultName(tr("Untitled Group"));
    }
}

bool FilterCollection::accepts(const Document::Pointer &) const
{
    return false;
}

int FilterCollection::count() const
{
    return -1;
}

bool FilterCollection::canRename() const
{
    return false;
}

bool FilterCollection::canRemove() const
{
    return false;
}

bool FilterCollection::canAddDocuments() const
{
    return false;
}

int FilterCollection::documentRemovalType() const
{
    return 0;
}
