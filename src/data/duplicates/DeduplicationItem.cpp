/*
 * Implements the tree node: a parent owns the children on its list, while the link back to the
 * parent owns nothing.
 */
#include "DeduplicationItem.h"

#include <QtGlobal>

DeduplicationItem::DeduplicationItem(const Information &information, DeduplicationItem *parent)
    : m_information(information)
    , m_parentItem(parent)
{
}

DeduplicationItem::~DeduplicationItem()
{
    qDeleteAll(m_children);
}

DeduplicationItem *DeduplicationItem::DeduplicationRootItem()
{
    auto *root = new DeduplicationItem(Information(), nullptr); // owned by the caller
    root->m_header = true;
    return root;
}

DeduplicationItem *DeduplicationItem::child(int row) const
{
    return row >= 0 && row < m_children.size() ? m_children.at(row) : nullptr;
}

int DeduplicationItem::row() const
{
    if (!m_parentItem)
        return 0;
    const QList<DeduplicationItem *> &siblings = m_parentItem->m_children;
    // The hint counts only if this item still stands there. After an earlier sibling has gone it
    // points one too far, and the search below finds the new place.
    if (m_rowHint >= 0 && m_rowHint < siblings.size() && siblings.at(m_rowHint) == this)
        return int(m_rowHint);
    m_rowHint = siblings.indexOf(const_cast<DeduplicationItem *>(this));
    return int(m_rowHint);
}

void DeduplicationItem::appendChild(DeduplicationItem *child)
{
    m_children.append(child);
}

void DeduplicationItem::deleteChild(DeduplicationItem *child)
{
    // Only takes the child off the list. Its parent pointer stays, so row() then gives -1, which
    // the tree model uses to recognise removed items.
    m_children.removeOne(child);
}

QVariant DeduplicationItem::data(int column, int role) const
{
    if (m_header)
        return column >= 0 && column < m_itemData.size() ? m_itemData.at(column) : QVariant();
    const bool sortRole = role == Qt::UserRole;
    switch (column) {
    case 0:
        // Turned round so that an ascending sort puts the best match first: 93 percent sorts as 7,
        // 60 percent as 40.
        return sortRole ? QVariant(100 - m_information.similarity) : QVariant();
    case 2:
        return m_information.document ? m_information.document->peopleLine() : QString();
    case 3:
        return m_information.document
            ? m_information.document->fieldValue<QString>(Document::TitleField)
            : QString();
    case 4:
        return sortRole ? 100 - m_information.similarity : m_information.similarity;
    default:
        return {};
    }
}
