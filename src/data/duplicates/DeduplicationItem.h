#pragma once

#include "DocumentsMerger.h"

#include <data/records/Document.h>

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QStringList>
#include <QVariant>

// A node of the duplicate review tree: the invisible root, a cluster (whose document is the
// merge proposal) or one duplicate document under its cluster. Plain data; GUI thread.
class DeduplicationItem
{
public:
    // Where a proposal's value came from, and the value as shown.
    struct FieldInformation
    {
        Document::FieldSource source = Document::MergeSuggestedSource;
        QVariant value;
    };

    struct Information
    {
        Document::Pointer document;
        // The fields the user settled by hand (selected set).
        QHash<Document::Field, DocumentsMerger::MergedField> mergedFields;
        // Cluster: the hashes of the proposal's files kept for the merge.
        QStringList fileHashes;
        QHash<Document::Field, FieldInformation> fieldInformation;
        // Percent, 0 to 100.
        int similarity = 0;
    };

    DeduplicationItem(const Information &information, DeduplicationItem *parent);
    ~DeduplicationItem();
    DeduplicationItem(const DeduplicationItem &) = delete;
    DeduplicationItem &operator=(const DeduplicationItem &) = delete;

    // The root, owned by the caller.
    static DeduplicationItem *DeduplicationRootItem();

    DeduplicationItem *child(int row) const;
    int childCount() const { return int(m_children.size()); }
    // 0 without parent; -1 when the parent no longer lists the item.
    int row() const;
    int columnCount() const { return 5; }
    DeduplicationItem *parent() const { return m_parentItem; }
    bool isHeader() const { return m_header; }
    // Takes ownership.
    void appendChild(DeduplicationItem *child);
    // Gives ownership back to the caller; no change when the item is not a child.
    void deleteChild(DeduplicationItem *child);
    QList<DeduplicationItem *> childItems() const { return m_children; }
    Information &information() { return m_information; }
    Information information() const { return m_information; }
    void setInformation(const Information &information) { m_information = information; }
    QVariant data(int column, int role) const;

private:
    QList<DeduplicationItem *> m_children;
    QList<QVariant> m_itemData;
    Information m_information;
    DeduplicationItem *m_parentItem;
    // Where row() last found the item among its parent's children, tried first next time.
    mutable qsizetype m_rowHint = -1;
    bool m_header = false;
};

Q_DECLARE_METATYPE(DeduplicationItem::Information)
