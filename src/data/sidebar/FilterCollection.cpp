#include "FilterCollection.h"

#include "TemplateFilter.h"

using namespace Qt::StringLiterals;

FilterCollection::FilterCollection(bool withCreateCollectionFilter, QObject *parent)
    : Filter(u"FilterCollection"_s, parent)
{
    if (withCreateCollectionFilter) {
        m_createCollectionFilter = new TemplateFilter(tr("Create Group..."), this);
        m_createCollectionFilter->setDefaultName(tr("Untitled Group"));
        // Groups are made through the header's page, which asks the web service; the entry
        // is never named in place, however it comes to be clicked or activated.
        m_createCollectionFilter->setCanRename(false);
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
