#include "DeletedFilter.h"

#include "NoOpFilter.h"

#include <data/records/Group.h>

#include <QSet>
#include <QTimer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Watching a hundred thousand documents at once held the window for about a quarter of a
// second: the documents of a group larger than this are watched a step a turn.
constexpr qsizetype WatchInStepsDocuments = 10000;
constexpr qsizetype WatchStepDocuments = 4096;

} // namespace

DeletedFilter::DeletedFilter(QObject *parent)
    : FieldValueFilter(Document::DeletionPendingField, true, false, u"DeletedFilter"_s, parent)
{
    setLabel(tr("Trash"));
    auto *allDeleted = new NoOpFilter(tr("All Deleted Documents"), this);
    allDeleted->setIconPath(u":/icons/16x16/actions/trash.png"_s);
}

DeletedFilter::~DeletedFilter()
{
    const QList<QPointer<Group>> groups = m_trackedGroups;
    for (const QPointer<Group> &group : groups) {
        if (group)
            removeDocuments(group->documents());
    }
}

bool DeletedFilter::accepts(const Document::Pointer &document) const
{
    return FieldValueFilter::accepts(document) && !document->isReadOnly();
}

int DeletedFilter::documentRemovalType() const
{
    return 3;
}

void DeletedFilter::accept(const QList<Document::Pointer> &documents)
{
    QList<Document::Pointer> writable;
    writable.reserve(documents.size());
    for (const Document::Pointer &document : documents) {
        if (document && !document->isReadOnly())
            writable.append(document);
    }
    FieldValueFilter::accept(writable);
}

void DeletedFilter::stopAccepting(const QList<Document::Pointer> &documents)
{
    Group::removeFromParentGroup(documents);
}

int DeletedFilter::count() const
{
    return -1;
}

void DeletedFilter::addGroup(Group *group)
{
    if (!group || m_trackedGroups.contains(group))
        return;
    m_trackedGroups.append(group);
    if (!m_watchingHeld && group->documentCount() <= WatchInStepsDocuments) {
        addDocuments(group->documents());
    } else {
        // Watching is idempotent: a document the group announces before its step is watched
        // at once, and its step leaves it as it is. Even the list of a large library's
        // documents takes a while: it is made in the first step, not in the turn the library
        // joins.
        m_unlisted.append(group);
        queueStep();
    }
    connect(group, &Filter::documentsAdded, this, &DeletedFilter::addDocuments);
    // Documents read from the store after the group joined must be watched as well.
    connect(group, &Group::documentsLoaded, this, &DeletedFilter::addDocuments);
    connect(group, &Filter::documentsRemoved, this, &DeletedFilter::removeDocuments);
}

void DeletedFilter::removeGroup(Group *group)
{
    if (!group || !m_trackedGroups.contains(group))
        return;
    // Documents of a group that left the library no longer count as deleted here.
    removeDocuments(group->documents());
    disconnect(group, nullptr, this, nullptr);
    m_trackedGroups.removeAll(group);
}

void DeletedFilter::setWatchingHeld(bool held)
{
    m_watchingHeld = held;
    queueStep();
}

void DeletedFilter::queueStep()
{
    if (m_watchingHeld || m_stepQueued || (m_unwatched.isEmpty() && m_unlisted.isEmpty()))
        return;
    m_stepQueued = true;
    QTimer::singleShot(0, this, &DeletedFilter::watchNextStep);
}

void DeletedFilter::addDocuments(QList<Document::Pointer> documents)
{
    for (const Document::Pointer &document : std::as_const(documents)) {
        if (document && !document->isObservedBy(this))
            document->addObserver(this);
    }
    adjustCount(documents);
}

void DeletedFilter::watchNextStep()
{
    m_stepQueued = false;
    // Held again since the step was queued: it comes once released.
    if (m_watchingHeld)
        return;
    if (!m_unlisted.isEmpty()) {
        const QPointer<Group> group = m_unlisted.takeFirst();
        // A group that left meanwhile has nothing to watch here.
        if (group && m_trackedGroups.contains(group)) {
            if (m_unwatched.isEmpty())
                m_unwatched = group->documents();
            else
                m_unwatched.append(group->documents());
        }
        queueStep();
        return;
    }
    const qsizetype size = std::min(m_unwatched.size(), WatchStepDocuments);
    const QList<Document::Pointer> step = m_unwatched.first(size);
    m_unwatched.remove(0, size);
    queueStep();
    // A document not watched yet had no change of it heard here: unless the Trash takes it, or
    // holds it already, counting it changes nothing, and over a large library most are neither.
    QList<Document::Pointer> counted;
    counted.reserve(step.size());
    for (const Document::Pointer &document : step) {
        if (!document)
            continue;
        if (!document->isObservedBy(this)) {
            document->addObserver(this);
            if (!accepts(document) && !m_acceptedDocuments.contains(document))
                continue;
        }
        counted.append(document);
    }
    adjustCount(counted);
}

void DeletedFilter::removeDocuments(QList<Document::Pointer> documents)
{
    if (!m_unwatched.isEmpty()) {
        QSet<const Document *> removed;
        removed.reserve(documents.size());
        for (const Document::Pointer &document : std::as_const(documents))
            removed.insert(document.data());
        m_unwatched.removeIf([&removed](const Document::Pointer &document) {
            return removed.contains(document.data());
        });
    }
    for (const Document::Pointer &document : std::as_const(documents)) {
        if (!document)
            continue;
        documentRemovalRequested(document);
        document->removeObserver(this);
    }
}
