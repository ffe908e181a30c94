#pragma once

#include "FieldValueFilter.h"

#include <QList>
#include <QPointer>

class Group;

// "Trash": the documents of the tracked groups that are pending deletion, read-only ones left
// out. It watches every document of those groups itself, since it has no parent entry that
// passes the notices down. Taking documents out of it deletes them for good.
class DeletedFilter : public FieldValueFilter
{
    Q_OBJECT
public:
    explicit DeletedFilter(QObject *parent);
    ~DeletedFilter() override;

    bool accepts(const Document::Pointer &document) const override;
    int documentRemovalType() const override;
    // Read-only documents are left alone: they would vanish from their group without
    // showing here.
    void accept(const QList<Document::Pointer> &documents) override;
    void stopAccepting(const QList<Document::Pointer> &documents) override;
    // The entry shows no count.
    int count() const override;

    // A group already tracked is ignored. The documents of a large group (a library being
    // read) are watched a step a turn; the entry shows none of them until their step.
    void addGroup(Group *group);
    // Also drops the group's documents from the counts.
    void removeGroup(Group *group);
    // While held, the groups that join are watched only once it is released, a step a turn, as
    // a large group is: a library's documents are watched after the window has shown them.
    void setWatchingHeld(bool held);

public Q_SLOTS:
    void addDocuments(QList<Document::Pointer> documents);
    void removeDocuments(QList<Document::Pointer> documents);

private:
    void queueStep();
    void watchNextStep();

    QList<QPointer<Group>> m_trackedGroups;
    // Large groups whose documents are still to be listed, each in a step of its own.
    QList<QPointer<Group>> m_unlisted;
    // Documents of tracked groups still to be watched, in order.
    QList<Document::Pointer> m_unwatched;
    bool m_watchingHeld = false;
    bool m_stepQueued = false;
};
