#pragma once

#include <data/records/Document.h>

#include <QList>
#include <QSet>

class MergeDataMapper;

// Merges a document's server version into its local version, field by field, against the
// values both last agreed on: a field without a base value is unchanged locally and takes the
// server's value; one changed on both sides keeps the local value and gets the server's value
// recorded as its conflict value. GUI thread; a new merger for each merge.
class DocumentMerger final
{
public:
    struct MergeResult
    {
        // Some field ended as a conflict or as a local change the server lacks.
        bool hasLocalChanges = false;
        // Some differing field did not simply keep its local value.
        bool fieldsMerged = false;
        // Fields changed on both sides, in ascending order.
        QList<Document::Field> conflicts;
    };

    // The mapper is not owned.
    explicit DocumentMerger(MergeDataMapper *mapper);

    // Changes the local document in place; the server's is only read. Files take part only
    // when they are synchronised. Conflict values recorded for an earlier server version are
    // replaced by those of this one.
    MergeResult merge(
        int localId, Document::Pointer local, Document::Pointer server, bool withFiles);
    // The merged local folder ids; changes nothing itself.
    QList<int> mergeFolderLinks(
        int localId, const QList<int> &localFolders, const QList<int> &serverFolders);

private:
    MergeDataMapper *m_mapper;
};

// Keeps the first occurrence of every value, in order.
template <typename List> void removeDuplicates(List *list)
{
    using Value = typename List::value_type;
    QSet<Value> seen;
    seen.reserve(list->size());
    for (auto it = list->begin(); it != list->end();) {
        if (seen.contains(*it)) {
            it = list->erase(it);
        } else {
            seen.insert(*it);
            ++it;
        }
    }
}

// Three-way merge of sets: each side's additions and removals against the base. The order is
// the surviving base elements, then local additions, then server additions.
template <typename List> List mergeSets(const List &base, const List &local, const List &server)
{
    using Value = typename List::value_type;
    List merged = base;
    merged.append(local);
    merged.append(server);
    removeDuplicates(&merged);
    const QSet<Value> baseSet(base.cbegin(), base.cend());
    const QSet<Value> localSet(local.cbegin(), local.cend());
    const QSet<Value> serverSet(server.cbegin(), server.cend());
    for (auto it = merged.begin(); it != merged.end();) {
        const bool inLocal = localSet.contains(*it);
        const bool inServer = serverSet.contains(*it);
        const bool keep = (inLocal && inServer) || (inLocal != inServer && !baseSet.contains(*it));
        if (keep)
            ++it;
        else
            it = merged.erase(it);
    }
    return merged;
}
