#pragma once

#include <data/store/StickyNoteConflictResolver.h>

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// The sticky-note conflicts of one fetched batch, offered to the conflict dialog. Changes no
// note itself: the dialog writes the user's choice into each local note and marks it resolved.
// Built on the engine's stack for one emission; GUI thread.
class AnnotationSyncConflictResolver final : public StickyNoteConflictResolver
{
public:
    // Keeps its own copy of the conflicts, keyed by the notes' UUIDs.
    explicit AnnotationSyncConflictResolver(const QHash<QString, ConflictData> &conflicts);

    QStringList conflictingUuids() const override;
    ConflictData conflictData(const QString &uuid) const override;
    void setResolved(const QString &uuid) override;
    // The conflicts the user has not decided; a UUID marked twice counts once.
    int unresolvedConflicts() const;

private:
    QHash<QString, ConflictData> m_conflicts;
    QSet<QString> m_resolved;
};
