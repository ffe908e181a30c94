#pragma once

class QModelIndex;

// Implemented by views that edit items in place, so that item painters can leave out the text
// that the inline editor covers.
class ItemViewEditState
{
public:
    virtual ~ItemViewEditState() = default;
    virtual bool isEditingItem(const QModelIndex &index) const = 0;
};
