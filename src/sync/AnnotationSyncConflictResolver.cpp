/*
 * Holds one batch's conflicts by UUID and counts the undecided ones as all conflicts less the
 * resolved.
 */
#include "AnnotationSyncConflictResolver.h"

AnnotationSyncConflictResolver::AnnotationSyncConflictResolver(
    const QHash<QString, ConflictData> &conflicts)
    : m_conflicts(conflicts)
{
}

QStringList AnnotationSyncConflictResolver::conflictingUuids() const
{
    return m_conflicts.keys();
}

StickyNoteConflictResolver::ConflictData AnnotationSyncConflictResolver::conflictData(
    const QString &uuid) const
{
    // A UUID outside the batch gives a default-built ConflictData.
    return m_conflicts.value(uuid);
}

void AnnotationSyncConflictResolver::setResolved(const QString &uuid)
{
    // Only conflicts of this batch count, so the figure never goes below zero.
    if (m_conflicts.contains(uuid))
        m_resolved.insert(uuid);
}

int AnnotationSyncConflictResolver::unresolvedConflicts() const
{
    // With three conflicts and one marked, this gives 2.
    return int(m_conflicts.size() - m_resolved.size());
}
