#pragma once

#include <data/records/Filter.h>

class TemplateFilter;

// A heading whose children are groups, optionally led by a "Create Group..." row. Its label is
// set by its owner.
class FilterCollection : public Filter
{
    Q_OBJECT
public:
    FilterCollection(bool withCreateCollectionFilter, QObject *parent);

    bool accepts(const Document::Pointer &document) const override;
    int count() const override;
    bool canRename() const override;
    bool canRemove() const override;
    bool canAddDocuments() const override;
    int documentRemovalType() const override;

    // Null unless built with one.
    TemplateFilter *createCollectionFilter() const { return m_createCollectionFilter; }

private:
    TemplateFilter *m_createCollectionFilter = nullptr;
};
