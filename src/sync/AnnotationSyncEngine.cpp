/*
 * Keeps a status and a revision for each tracked annotation and settles the differences with the
 * server in steps: list, fetch, unlink, create, update. Local changes arrive through the notify
 * methods and alter that state; a step reads it and calls the proxy, whose answer comes back to a
 * slot that stores the new state and reports the step done or failed to the driver. An answer is
 * ignored when its step is not in progress. The state in m_syncData is mirrored in the database
 * through the mapper, so the two must change together.
 */
#include "AnnotationSyncEngine.h"

#include "AnnotationSyncConflictResolver.h"
#include "RemoteDataStore.h"
#include "SyncDriver.h"
#include "SyncEngineAction.h"

#include <data/records/Group.h>
#include <data/store/AnnotationService.h>

#include <localData/AnnotationMapper.h>
#include <localData/PdfNote.h>
#include <remote/RemoteAnnotationsProxy.h>
#include <shared/DebugLog.h>
#include <shared/SqlQuery.h>
#include <xmlapi/XmlApiAnnotation.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>

using namespace Qt::StringLiterals;

namespace {

// Highlights come first, then notes, so one loop can treat both kinds.
QList<RemoteAnnotation> bothLists(
    const QList<RemoteAnnotation> &highlights, const QList<RemoteAnnotation> &notes)
{
    QList<RemoteAnnotation> records;
    records.reserve(highlights.size() + notes.size());
    records << highlights << notes;
    return records;
}

// A record without an annotation gives an empty UUID, which the listing and batch loops skip.
QString uuidOf(const RemoteAnnotation &record)
{
    return record.annotation ? record.annotation->uuid() : QString();
}

// Whether the server's copy of a note holds what the local one would send: the text, the file
// and the place on the page, as they go over the wire. Such a copy is the local edit itself (an
// update applied whose answer was lost), or the same edit made elsewhere.
bool sendsAsServerHolds(const Annotation::Pointer &local, const RemoteAnnotation &record)
{
    // With a copy missing or the types differing there is nothing to compare. The answer is then
    // false, so a local edit still counts as unsent.
    if (!local || !record.annotation || local->type() != record.annotation->type())
        return false;
    QDomDocument document;
    // Both copies go through the same XML writer, with the same zeros for the record's numbers, so
    // their values are formatted alike and can be compared as strings.
    const QDomElement mine = XmlApiAnnotation::toDomElement(
        RemoteAnnotation { local, 0, 0, 0 }, document, XmlApiObject::FullContent);
    const QDomElement theirs = XmlApiAnnotation::toDomElement(
        RemoteAnnotation { record.annotation, 0, 0, 0 }, document, XmlApiObject::FullContent);
    // An element missing on both sides reads as empty text and compares equal.
    const auto same = [&mine, &theirs](const QString &name) {
        return mine.firstChildElement(name).text() == theirs.firstChildElement(name).text();
    };
    // A missing page point is a null element whose attributes read as empty, so two copies without
    // one match on page, x and y.
    const QDomElement myPoint = mine.firstChildElement(u"m:pagePoint"_s);
    const QDomElement theirPoint = theirs.firstChildElement(u"m:pagePoint"_s);
    return mine.attribute(u"m:filehash"_s) == theirs.attribute(u"m:filehash"_s)
        && same(u"m:note"_s)
        && myPoint.attribute(u"m:page"_s) == theirPoint.attribute(u"m:page"_s)
        && myPoint.attribute(u"m:x"_s) == theirPoint.attribute(u"m:x"_s)
        && myPoint.attribute(u"m:y"_s) == theirPoint.attribute(u"m:y"_s);
}

} // namespace

// The mapper must be usable by now, since the stored state is read before the constructor ends.
AnnotationSyncEngine::AnnotationSyncEngine(AnnotationMapper *mapper, RemoteAnnotationsProxy *proxy,
    RemoteDataStore *store, QObject *parent)
    : AnnotationSyncEngineBase(parent)
    , m_mapper(mapper)
    , m_remoteStore(store)
    , m_fetchIdsAction(
          new SyncEngineAction(this, m_syncDriver, this, SynchronizeJob::FetchAnnotationIds))
    , m_fetchAnnotationsAction(
          new SyncEngineAction(this, m_syncDriver, this, SynchronizeJob::FetchAnnotations))
    , m_unlinkAnnotationsAction(
          new SyncEngineAction(this, m_syncDriver, this, SynchronizeJob::UnlinkAnnotations))
    , m_createAnnotationsAction(
          new SyncEngineAction(this, m_syncDriver, this, SynchronizeJob::CreateAnnotations))
    , m_updateAnnotationsAction(
          new SyncEngineAction(this, m_syncDriver, this, SynchronizeJob::UpdateAnnotations))
{
    setAnnotationsProxy(proxy);
    loadSyncStatus();
    // The order of a full run. The listing fills the fetch list, the fetches settle conflicts
    // before local edits go out, and the updates come last to pick up what the earlier steps
    // marked as modified. restartWithListing puts this same queue in front again.
    m_syncActionQueue << m_fetchIdsAction << m_fetchAnnotationsAction << m_unlinkAnnotationsAction
                      << m_createAnnotationsAction << m_updateAnnotationsAction;
}

AnnotationSyncEngine::~AnnotationSyncEngine() = default;

void AnnotationSyncEngine::setSyncDriver(SyncDriver *driver)
{
    // Without this a replaced driver would go on resetting the counters of a run that is not its
    // own.
    if (m_syncDriver)
        disconnect(m_syncDriver, nullptr, this, nullptr);
    m_syncDriver = driver;
    if (m_syncDriver) {
        // The counters are reset at both ends of a job, so each run begins with its full allowance
        // of resends however the last one ended.
        connect(m_syncDriver, &SyncDriver::syncJobStarted, this, &AnnotationSyncEngine::startRun);
        connect(m_syncDriver, &SyncDriver::syncJobFinished, this, &AnnotationSyncEngine::startRun);
    }
}

void AnnotationSyncEngine::setAnnotationService(AnnotationService *service)
{
    m_annotationService = service;
}

// Null detaches the engine: the steps then end without a request. The old connections go first, so
// that setting the same proxy twice does not handle each answer twice.
void AnnotationSyncEngine::setAnnotationsProxy(RemoteAnnotationsProxy *proxy)
{
    if (m_proxy)
        disconnect(m_proxy, nullptr, this, nullptr);
    m_proxy = proxy;
    if (!proxy)
        return;
    connect(proxy, &RemoteAnnotationsProxy::created, this, &AnnotationSyncEngine::created);
    connect(
        proxy, &RemoteAnnotationsProxy::createFailed, this, &AnnotationSyncEngine::createFailed);
    connect(proxy, &RemoteAnnotationsProxy::gotIds, this, &AnnotationSyncEngine::fetchedIds);
    connect(
        proxy, &RemoteAnnotationsProxy::getIdsFailed, this, &AnnotationSyncEngine::fetchIdsFailed);
    connect(proxy, &RemoteAnnotationsProxy::got, this, &AnnotationSyncEngine::fetched);
    connect(proxy, &RemoteAnnotationsProxy::getFailed, this, &AnnotationSyncEngine::fetchFailed);
    connect(proxy, &RemoteAnnotationsProxy::removed, this, &AnnotationSyncEngine::unlinked);
    connect(
        proxy, &RemoteAnnotationsProxy::removeFailed, this, &AnnotationSyncEngine::unlinkFailed);
    connect(proxy, &RemoteAnnotationsProxy::updated, this, &AnnotationSyncEngine::updated);
    connect(
        proxy, &RemoteAnnotationsProxy::updateFailed, this, &AnnotationSyncEngine::updateFailed);
}

// Both types share m_syncData. The type kept in an entry is what later saves and removals pass to
// the mapper.
void AnnotationSyncEngine::loadSyncStatus()
{
    loadSyncStatus(Annotation::Highlight);
    loadSyncStatus(Annotation::Note);
    loadCreatesSent();
}

// Rebuilds the set from its table, so that a create left unanswered in an earlier session still
// counts as possibly on the server. notifyRemoved depends on this to keep the removal of such an
// annotation.
void AnnotationSyncEngine::loadCreatesSent()
{
    m_createsSent.clear();
    LOG_ASSERT(m_mapper, return );
    SqlQuery query(m_mapper->database(), m_remoteStore);
    if (!query.exec(u"SELECT uuid FROM UnansweredAnnotationCreations"_s))
        return;
    while (query.next())
        m_createsSent.insert(query.value(0).toString());
}

void AnnotationSyncEngine::rememberCreatesSent(const QList<RemoteAnnotation> &records)
{
    LOG_ASSERT(m_mapper, return );
    // Written before the request goes: a run killed while the server takes it leaves the rows.
    SqlTransaction transaction(m_mapper->database());
    SqlQuery query(m_mapper->database(), m_remoteStore);
    query.prepare(u"INSERT OR REPLACE INTO UnansweredAnnotationCreations (uuid) VALUES (:uuid)"_s);
    for (const RemoteAnnotation &record : records) {
        const QString uuid = uuidOf(record);
        // A UUID in the set has its row already, from a create that was sent before and is now
        // sent again.
        if (uuid.isEmpty() || m_createsSent.contains(uuid))
            continue;
        m_createsSent.insert(uuid);
        query.bindValue(":uuid", uuid);
        query.exec();
    }
}

// A UUID that is not in the set costs no query, so this can be called for an annotation whatever
// its history.
void AnnotationSyncEngine::forgetCreateSent(const QString &uuid)
{
    if (!m_createsSent.remove(uuid) || !m_mapper)
        return;
    SqlQuery query(m_mapper->database(), m_remoteStore);
    query.prepare(u"DELETE FROM UnansweredAnnotationCreations WHERE uuid = :uuid"_s);
    query.bindValue(":uuid", uuid);
    query.exec();
}

void AnnotationSyncEngine::loadSyncStatus(Annotation::Type type)
{
    LOG_ASSERT(m_mapper, return );
    QHash<QString, int> statuses;
    QHash<QString, quint64> revisions;
    m_mapper->fetchSyncInfo(type, &statuses, &revisions);
    // A UUID with a stored status but no stored revision is loaded with revision 0.
    for (auto it = statuses.cbegin(); it != statuses.cend(); ++it) {
        m_syncData.insert(it.key(),
            { RemoteEnums::RemoteStatusType(it.value()), revisions.value(it.key()), type });
    }
}

// Tells that the server is taken to hold the annotation, not that both sides agree: one modified
// or removed here counts as synced too. An unknown UUID gives false.
bool AnnotationSyncEngine::isSynced(const QString &uuid) const
{
    const auto it = m_syncData.constFind(uuid);
    return it != m_syncData.cend() && it->status != RemoteEnums::ObjectCreated;
}

// The row is written from the entry in m_syncData, so the entry must be changed before this call.
void AnnotationSyncEngine::saveSyncData(const QString &uuid, Annotation::Type type)
{
    LOG_ASSERT(m_mapper, return );
    const SyncData data = m_syncData.value(uuid);
    m_mapper->saveSyncInfo(uuid, type, data.status, data.revision);
}

// Forgets the annotation in the map, in the request under way, among the unanswered creates and in
// the database. The type is a parameter because the entry that holds it is erased first; for the
// same reason uuid must not be a reference to the map's own key.
void AnnotationSyncEngine::removeSyncData(const QString &uuid, Annotation::Type type)
{
    m_syncData.remove(uuid);
    m_sending.remove(uuid);
    forgetCreateSent(uuid);
    if (m_mapper)
        m_mapper->removeSyncInfo(uuid, type);
}

// The result is a set of its own, so a caller can change or erase entries of m_syncData while
// walking through it.
QSet<QString> AnnotationSyncEngine::annotationsWithStatus(
    RemoteEnums::RemoteStatusType status) const
{
    QSet<QString> uuids;
    for (auto it = m_syncData.cbegin(); it != m_syncData.cend(); ++it) {
        if (it->status == status)
            uuids.insert(it.key());
    }
    return uuids;
}

QSet<QString> AnnotationSyncEngine::getAllLocalIds() const
{
    QSet<QString> uuids;
    uuids.reserve(m_syncData.size());
    for (auto it = m_syncData.cbegin(); it != m_syncData.cend(); ++it)
        uuids.insert(it.key());
    return uuids;
}

// Gives 0 whenever the chain breaks: no service or store, no annotation, no local document, or a
// document that has no server id yet.
quint64 AnnotationSyncEngine::serverDocumentIdOf(const QString &uuid) const
{
    if (!m_annotationService || !m_remoteStore)
        return 0;
    const Annotation::Pointer annotation = m_annotationService->fetch(uuid);
    const Document::Pointer document = annotation
        ? m_remoteStore->documentFromId(m_annotationService->documentId(annotation))
        : Document::Pointer();
    return document ? m_remoteStore->remoteIdFromDocument(document) : 0;
}

// If our document is 7 on the server and the annotation is listed on 5, this is true only when no
// local document has the server id 5. With no server id for ours nothing can be told, so the
// answer is false. The first test also proves m_remoteStore is set, so it must stay ahead of the
// lookup.
bool AnnotationSyncEngine::isOnARemovedCopy(const QString &uuid, quint64 serverDocumentId) const
{
    const quint64 ourDocument = serverDocumentIdOf(uuid);
    return ourDocument != 0 && ourDocument != serverDocumentId
        && !m_remoteStore->documentFromRemoteId(serverDocumentId);
}

QSet<int> AnnotationSyncEngine::documentsWithUnsentChanges() const
{
    QSet<int> documentIds;
    if (!m_annotationService)
        return documentIds;
    for (auto it = m_syncData.cbegin(); it != m_syncData.cend(); ++it) {
        // Removals do not count here, only annotations that are new or edited.
        if (it->status != RemoteEnums::ObjectCreated && it->status != RemoteEnums::ObjectModified)
            continue;
        const Annotation::Pointer annotation = m_annotationService->fetch(it.key());
        if (annotation && !annotation->isUnlinked())
            documentIds.insert(m_annotationService->documentId(annotation));
    }
    // An id of 0 is taken as no document.
    documentIds.remove(0);
    return documentIds;
}

// Turns the annotations of a document that was created anew on the server into ones still to be
// created there. One unchanged or modified at revision 12 becomes created and keeps the 12, one
// already created stays as it is, and one unlinked or removed here loses its local data and its
// sync state, as the new copy never had it.
void AnnotationSyncEngine::documentRecreated(int localId)
{
    LOG_ASSERT(m_annotationService && m_mapper, return );
    const QSet<Annotation::Pointer> annotations
        = m_annotationService->annotationsForDocument(localId);
    for (const Annotation::Pointer &annotation : annotations) {
        const QString uuid = annotation->uuid();
        const auto it = m_syncData.constFind(uuid);
        // The type is copied out while the iterator is valid; removing or inserting entries below
        // may end it.
        const Annotation::Type type = it != m_syncData.cend() ? it->type : annotation->type();
        if (annotation->isUnlinked()
            || (it != m_syncData.cend() && it->status == RemoteEnums::ObjectRemoved)) {
            m_annotationService->removeLocalData(uuid);
            removeSyncData(uuid, type);
            continue;
        }
        if (it != m_syncData.cend() && it->status == RemoteEnums::ObjectCreated)
            continue;
        // The revision it had tells, should the server still hold it on the removed copy (a
        // push run sent it there), that the copy is this annotation and not a true clash.
        const quint64 revision = it != m_syncData.cend() ? it->revision : 0;
        m_syncData.insert(uuid, { RemoteEnums::ObjectCreated, revision, type });
        // The old row makes way for a new one. saveNewSyncInfo is given the annotation alone, so
        // saveSyncData must follow to store the kept revision.
        m_mapper->removeSyncInfo(uuid, type);
        m_mapper->saveNewSyncInfo(annotation);
        saveSyncData(uuid, type);
    }
    if (!annotations.isEmpty())
        Q_EMIT requestPushSync();
}

// Builds the records for a request and leaves out those that cannot go now. What is left out keeps
// its status, so a later send looks at it again.
QList<RemoteAnnotation> AnnotationSyncEngine::remoteAnnotations(const QSet<QString> &uuids) const
{
    QList<RemoteAnnotation> records;
    LOG_ASSERT(m_annotationService && m_remoteStore, return records);
    for (const QString &uuid : uuids) {
        RemoteAnnotation record;
        record.annotation = m_annotationService->fetch(uuid);
        // A create goes without revision; one kept from an earlier copy is the engine's own.
        const SyncData data = m_syncData.value(uuid);
        // A new annotation that holds revision 12 is sent with 0, a modified one at 12 with 12.
        record.revision = data.status == RemoteEnums::ObjectCreated ? 0 : data.revision;
        if (!record.annotation)
            continue;
        const int localId = m_annotationService->documentId(record.annotation);
        const Document::Pointer document = m_remoteStore->documentFromId(localId);
        if (!document) {
            LOG_STANDARD << "Unable to sync annotation" << uuid << "linked document" << localId
                         << "not found";
            continue;
        }
        record.remoteDocumentId = m_remoteStore->remoteIdFromDocument(document);
        record.remoteGroupId = m_remoteStore->remoteIdFromFilter(document->group());
        const Group *group = document->group();
        // For a document without a group only the annotation's own read-only flag decides.
        if ((group && (group->isFrozen() || group->isReadOnly()))
            || record.annotation->isReadOnly())
            continue;
        // Its document is not on the server yet; the annotation follows once it is.
        if (record.remoteDocumentId == 0) {
            LOG_VERBOSE << "annotation" << uuid << "waits for document" << localId;
            continue;
        }
        records.append(record);
    }
    return records;
}

void AnnotationSyncEngine::actionFailed(SyncAction *action, const ApiError &error)
{
    LOG_ASSERT(m_syncDriver, return );
    m_syncDriver->actionFailed(action, error);
}

QQueue<SyncAction *> AnnotationSyncEngine::syncActionQueue() const
{
    return m_syncActionQueue;
}

// A push run sends without listing first. Should the server hold something unexpected,
// createFailed and updateFailed learn it from the error and put the full queue in front.
QQueue<SyncAction *> AnnotationSyncEngine::pushSyncActionQueue() const
{
    QQueue<SyncAction *> queue;
    queue << m_unlinkAnnotationsAction << m_createAnnotationsAction << m_updateAnnotationsAction;
    return queue;
}

void AnnotationSyncEngine::performAction(const SynchronizeJob::Action &action)
{
    switch (action) {
    case SynchronizeJob::FetchAnnotationIds:
        fetchIds();
        break;
    case SynchronizeJob::FetchAnnotations:
        fetchBatch();
        break;
    case SynchronizeJob::UnlinkAnnotations:
        unlink();
        break;
    case SynchronizeJob::CreateAnnotations:
        create();
        break;
    case SynchronizeJob::UpdateAnnotations:
        update();
        break;
    // For other actions nothing is started, and nothing is reported to the driver either.
    default:
        break;
    }
}

void AnnotationSyncEngine::sync()
{
    fetchIds();
}

// The limits hold for the run, not for a step. A listing repeated within the run must not reset
// them, or clash and listing could follow each other without end.
void AnnotationSyncEngine::startRun()
{
    m_relistedAfterClash = false;
    m_clashResends = 0;
    m_outOfDateResends = 0;
    m_toldOfKeptEdits = false;
}

void AnnotationSyncEngine::actionDone(SyncEngineAction *step)
{
    LOG_ASSERT(m_syncDriver, return );
    m_syncDriver->actionDone(step);
}

// Changes the entry and its row together. The entry must exist, as its type is needed to save the
// row. It is changed in place and nothing is inserted, so fetchedIds can go on reading its own
// iterator after the call.
void AnnotationSyncEngine::setState(
    const QString &uuid, RemoteEnums::RemoteStatusType status, quint64 revision)
{
    auto it = m_syncData.find(uuid);
    LOG_ASSERT(it != m_syncData.end(), return );
    it->status = status;
    it->revision = revision;
    saveSyncData(uuid, it->type);
}

void AnnotationSyncEngine::notifyAdded(Annotation::Pointer annotation)
{
    LOG_ASSERT(annotation && m_mapper, return );
    const QString uuid = annotation->uuid();
    // An annotation that comes from the server has its entry already, made by applyBatch before
    // the signal. Without this test it would be marked as new here and sent back.
    if (m_syncData.contains(uuid))
        return;
    m_syncData.insert(uuid, { RemoteEnums::ObjectCreated, 0, annotation->type() });
    // A row left behind by an earlier failure would refuse the new one.
    m_mapper->removeSyncInfo(uuid, annotation->type());
    m_mapper->saveNewSyncInfo(annotation);
}

void AnnotationSyncEngine::notifyModified(Annotation::Pointer annotation)
{
    LOG_ASSERT(annotation, return );
    const QString uuid = annotation->uuid();
    // This change is the server's own copy being written by applyBatch, not an edit to send.
    if (uuid == m_uuidBeingUpdated)
        return;
    if (annotation->isReadOnly()) {
        LOG_STANDARD << "attempted to modify an annotation owned by another user" << uuid
                     << "owned by" << annotation->author();
        return;
    }
    auto it = m_syncData.find(uuid);
    // An annotation without an entry gets one as unchanged, which the test below turns into
    // modified at once.
    if (it == m_syncData.end())
        it = m_syncData.insert(uuid, { RemoteEnums::ObjectUnchanged, 0, annotation->type() });
    // Only unchanged moves to modified. A new annotation stays new, as its create will carry the
    // edit, and a removed one stays removed.
    if (it->status == RemoteEnums::ObjectUnchanged) {
        it->status = RemoteEnums::ObjectModified;
        saveSyncData(uuid, it->type);
    }
    // The request under way carries the text from before this edit.
    if (m_sending.contains(uuid))
        m_changedWhileSending.insert(uuid);
    Q_EMIT requestPushSync();
}

// An annotation that cannot have reached the server is forgotten at once. Otherwise the entry
// stays as removed until unlinked confirms the removal or a listing no longer shows the
// annotation.
void AnnotationSyncEngine::notifyRemoved(Annotation::Pointer annotation)
{
    LOG_ASSERT(annotation && m_mapper, return );
    const QString uuid = annotation->uuid();
    auto it = m_syncData.find(uuid);
    if (it == m_syncData.end())
        it = m_syncData.insert(uuid, { RemoteEnums::ObjectUnchanged, 0, annotation->type() });
    // A create under way, or one sent whose answer never came, may reach or have reached the
    // server: then the server must be told of the removal.
    if (it->status == RemoteEnums::ObjectCreated && !m_sending.contains(uuid)
        && !m_createsSent.contains(uuid)) {
        // Copied first, as the erase ends the iterator.
        const Annotation::Type type = it->type;
        m_syncData.erase(it);
        m_mapper->removeSyncInfo(uuid, type);
        return;
    }
    it->status = RemoteEnums::ObjectRemoved;
    m_mapper->saveSyncInfo(uuid, it->type, it->status, it->revision);
    // The removal is kept in the sync state now: it goes to the server, or the listing tells
    // that the server never had the annotation.
    forgetCreateSent(uuid);
}

void AnnotationSyncEngine::fetchIds()
{
    // Both lists are filled again by the answer. An aborted run, or one restarted halfway, may
    // have left some of its own behind.
    m_annotationsToFetch.clear();
    m_ownCopiesFetched.clear();
    LOG_ASSERT(m_proxy, actionDone(m_fetchIdsAction); return );
    m_proxy->getIds();
}

// Compares the server's whole listing with the local entries. An unknown UUID or a newer revision
// goes on the fetch list, a local create that the server turns out to hold is linked to it, and an
// entry the server does not list is dropped unless it is new or edited here.
void AnnotationSyncEngine::fetchedIds(
    QList<RemoteAnnotation> highlights, QList<RemoteAnnotation> notes)
{
    if (!m_fetchIdsAction->inProgress())
        return;
    int kept = 0;
    {
        // The transaction object lives in this block only, so it is gone before actionDone hands
        // control back to the driver.
        SqlTransaction transaction(m_mapper->database());
        const QList<RemoteAnnotation> records = bothLists(highlights, notes);
        // Starts with all local entries. Each listed one is struck off, so those left at the end
        // are missing on the server.
        QSet<QString> vanished = getAllLocalIds();
        for (const RemoteAnnotation &record : records) {
            const QString uuid = uuidOf(record);
            if (uuid.isEmpty())
                continue;
            vanished.remove(uuid);
            const auto it = m_syncData.constFind(uuid);
            if (it == m_syncData.cend()) {
                m_annotationsToFetch.append(record);
            } else if (it->status == RemoteEnums::ObjectCreated) {
                // Another document's annotation with the same UUID is a true clash: ours stays
                // new and gets a new UUID when its create clashes again.
                // One of ours that the server holds on a removed copy of its document (it has
                // the revision of the copy) goes to the document as it is now by an update. So
                // does one on a server document that no document here is, now that ours is on
                // the server again: our create reached the removed copy, its answer did not.
                const bool documentNamed = record.remoteDocumentId != 0 && record.isValidRemoteId();
                const quint64 ourDocument = serverDocumentIdOf(uuid);
                // Say ours belongs on document 7 and the listing names 5. With a revision kept, or
                // with no local document that is 5, the annotation becomes modified and an update
                // takes it to 7; otherwise it stays new. A record that names no document cannot
                // contradict ours and is taken as our own create.
                if (documentNamed && record.remoteDocumentId != ourDocument) {
                    if (it->revision != 0 || isOnARemovedCopy(uuid, record.remoteDocumentId))
                        setState(uuid, RemoteEnums::ObjectModified, record.revision);
                    continue;
                }
                // An earlier create reached the server but its reply did not reach us. A note
                // may have been edited since it left: its text goes out as an update unless the
                // server's copy, fetched to compare, holds it already.
                setState(uuid,
                    it->type == Annotation::Note ? RemoteEnums::ObjectModified
                                                 : RemoteEnums::ObjectUnchanged,
                    record.revision);
                if (it->type == Annotation::Note) {
                    // Marks the copy as fetched for comparison only, so that conflictsIn does not
                    // put it before the user as a conflict.
                    m_ownCopiesFetched.insert(uuid);
                    m_annotationsToFetch.append(record);
                }
            } else if (it->revision < record.revision) {
                // An entry at revision 4 is fetched when the listing says 6, and not when it says
                // 4. An entry removed here can be fetched too, but applyBatch has no case for it,
                // so the removal stands.
                m_annotationsToFetch.append(record);
            } else if (it->status != RemoteEnums::ObjectRemoved && record.remoteDocumentId != 0
                && record.isValidRemoteId() && isOnARemovedCopy(uuid, record.remoteDocumentId)) {
                // Sent to a copy of its document that the server had removed (the other
                // computer sent the document again meanwhile): it goes to the document as it is
                // now by an update, or it stays on a document nobody has.
                setState(uuid, RemoteEnums::ObjectModified, record.revision);
            }
        }
        // The listing tells what became of the creates sent, but of one still under way: one
        // it shows has its state from it, one it does not show never reached the server.
        const QSet<QString> createsSent = m_createsSent;
        // Walks a copy, because forgetCreateSent takes entries out of m_createsSent itself.
        for (const QString &uuid : createsSent) {
            if (!m_sending.contains(uuid))
                forgetCreateSent(uuid);
        }
        // New annotations are expected to be absent from the listing; that does not make them
        // vanished.
        for (const QString &uuid : annotationsWithStatus(RemoteEnums::ObjectCreated))
            vanished.remove(uuid);

        // Of the entries left, a modified one with its annotation still in place becomes new, an
        // unchanged one is removed here as well, and one removed here only has its remains
        // cleared, as the server no longer has it either.
        for (const QString &uuid : std::as_const(vanished)) {
            const SyncData data = m_syncData.value(uuid);
            const Annotation::Pointer annotation
                = m_annotationService ? m_annotationService->fetch(uuid) : nullptr;
            // A note edited here since the server removed it: the edit is sent again as new.
            if (data.status == RemoteEnums::ObjectModified && annotation
                && !annotation->isUnlinked()) {
                // The revision goes back to 0, unlike in documentRecreated: the server holds no
                // copy that an old revision could help to recognize.
                m_syncData.insert(uuid, { RemoteEnums::ObjectCreated, 0, data.type });
                m_mapper->removeSyncInfo(uuid, data.type);
                m_mapper->saveNewSyncInfo(annotation);
                ++kept;
                continue;
            }
            // The signal goes out before the local data is removed, so that a receiver can still
            // look the annotation up. A removal made here is not announced.
            if (data.status != RemoteEnums::ObjectRemoved && annotation)
                Q_EMIT removedOnServer(uuid);
            if (m_annotationService)
                m_annotationService->removeLocalData(uuid);
            removeSyncData(uuid, data.type);
        }
    }
    if (kept > 0) {
        LOG_STANDARD << kept << "notes removed on the server kept for their local changes";
        // A listing repeated in the same run may find more such notes; the user is told only the
        // first time.
        if (!m_toldOfKeptEdits && m_remoteStore) {
            m_toldOfKeptEdits = true;
            m_remoteStore->reportNonFatalError(QCoreApplication::translate("RemoteDataStore",
                "%1 notes removed on the web had changes made on this computer. They were kept "
                "and will be sent to the web again.")
                                                   .arg(kept));
        }
    }
    actionDone(m_fetchIdsAction);
}

// Without a listing no entry may count as vanished, so a failure leaves all states as they are.
void AnnotationSyncEngine::fetchIdsFailed(ApiError error)
{
    if (!m_fetchIdsAction->inProgress())
        return;
    actionFailed(m_fetchIdsAction, error);
}

// Asks for one batch from the front of the list. applyBatch calls this again after each answer,
// until the list is empty and the step is done.
void AnnotationSyncEngine::fetchBatch()
{
    if (m_annotationsToFetch.isEmpty()) {
        actionDone(m_fetchAnnotationsAction);
        return;
    }
    LOG_ASSERT(m_proxy, actionDone(m_fetchAnnotationsAction); return );
    const qsizetype size = qMin<qsizetype>(BatchSize, m_annotationsToFetch.size());
    const QList<RemoteAnnotation> batch = m_annotationsToFetch.mid(0, size);
    m_annotationsToFetch.remove(0, size);
    if (SynchronizeJob *job = m_syncDriver ? m_syncDriver->syncJob() : nullptr) {
        // The batch counts as soon as it is asked for, and the total is what is done plus what is
        // left. With 20 of 50 done and a batch of 10, this gives 30, and 30 + 20 = 50 for the
        // total.
        const int done = job->currentActionCompleted() + int(size);
        job->setCurrentActionProgress(done, done + int(m_annotationsToFetch.size()));
    }
    m_proxy->get(batch);
}

// Only reads the state, so it can run twice on the same records: once to see whether a dialog is
// needed, and again just before it opens.
QHash<QString, AnnotationSyncEngine::ConflictData> AnnotationSyncEngine::conflictsIn(
    const QList<RemoteAnnotation> &records) const
{
    QHash<QString, ConflictData> conflicts;
    for (const RemoteAnnotation &record : records) {
        const QString uuid = uuidOf(record);
        const auto it = m_syncData.constFind(uuid);
        // Only a local edit can conflict. An unchanged annotation takes the server's copy, a
        // removed one is not overwritten, and a copy of our own create is compared in applyBatch
        // without asking.
        if (it == m_syncData.cend() || it->status != RemoteEnums::ObjectModified
            || m_ownCopiesFetched.contains(uuid))
            continue;
        const Annotation::Pointer local
            = m_annotationService ? m_annotationService->fetch(uuid) : nullptr;
        if (sendsAsServerHolds(local, record))
            continue;
        ConflictData conflict;
        conflict.localRevision = it->revision;
        conflict.serverRevision = record.revision;
        conflict.localNote = local.dynamicCast<PdfNote>();
        conflict.serverNote = record.annotation.dynamicCast<PdfNote>();
        conflict.document = m_annotationService ? m_annotationService->document(local) : nullptr;
        conflicts.insert(uuid, conflict);
    }
    return conflicts;
}

void AnnotationSyncEngine::fetched(
    QList<RemoteAnnotation> highlights, QList<RemoteAnnotation> notes)
{
    if (!m_fetchAnnotationsAction->inProgress())
        return;
    const QList<RemoteAnnotation> records = bothLists(highlights, notes);
    // A batch without conflicts is applied right away. For the other case the records are captured
    // by value, because the queued call runs after this one has returned; with the engine as its
    // context, the call is dropped if the engine is destroyed first.
    if (conflictsIn(records).isEmpty()) {
        applyBatch(records);
        return;
    }
    // The dialog runs modally: not inside the proxy's emission, and with no transaction open.
    QMetaObject::invokeMethod(
        this, [this, records] { resolveAndApply(records); }, Qt::QueuedConnection);
}

void AnnotationSyncEngine::resolveAndApply(const QList<RemoteAnnotation> &records)
{
    // Worked out anew: the user may have edited or removed a note between the answer and this
    // queued call.
    const QHash<QString, ConflictData> conflicts = conflictsIn(records);
    if (!conflicts.isEmpty()) {
        AnnotationSyncConflictResolver resolver(conflicts);
        // The dialog runs its own event loop: the engine may be gone when it closes.
        const QPointer<AnnotationSyncEngine> self(this);
        // The receiver must be connected directly. The resolver lives on this stack, and the
        // choices must be marked in it by the time the emission returns.
        Q_EMIT conflictResolutionRequested(&resolver);
        if (!self)
            return;
        // One open conflict holds back the whole batch. The entries keep their old revisions, so
        // the next listing finds them outdated and fetches them again.
        if (resolver.unresolvedConflicts() > 0) {
            LOG_STANDARD << resolver.unresolvedConflicts()
                         << "note conflicts left unresolved; the batch is not applied";
            // The run may have ended while the dialog was open; then there is no step to abort.
            if (m_syncDriver && m_fetchAnnotationsAction->inProgress()) {
                m_syncDriver->reportConflictResolutionAbortedError();
                m_syncDriver->abortSync(m_fetchAnnotationsAction);
            }
            return;
        }
    }
    applyBatch(records);
}

// Stores fetched records according to the local status. Unknown annotations are added, unchanged
// ones take the server's content, and modified ones keep their content and take the server's
// revision. Entries that are new or removed here match no case and stay untouched.
void AnnotationSyncEngine::applyBatch(const QList<RemoteAnnotation> &records)
{
    {
        SqlTransaction transaction(m_mapper->database());
        for (const RemoteAnnotation &record : records) {
            const QString uuid = uuidOf(record);
            if (uuid.isEmpty())
                continue;
            const auto it = m_syncData.constFind(uuid);
            if (it == m_syncData.cend()) {
                const Document::Pointer document = m_remoteStore
                    ? m_remoteStore->documentFromRemoteId(record.remoteDocumentId)
                    : nullptr;
                // No entry is made for it, so the next listing shows it as unknown and it is
                // fetched again, perhaps with its document here by then.
                if (!document) {
                    LOG_STANDARD << "No local document for new server annotation" << uuid;
                    continue;
                }
                m_syncData.insert(uuid,
                    { RemoteEnums::ObjectUnchanged, record.revision, record.annotation->type() });
                m_mapper->removeSyncInfo(uuid, record.annotation->type());
                m_mapper->saveNewSyncInfo(record.annotation);
                Q_EMIT addedOnServer(record.annotation, document);
                // Not taken (its document left the library): it comes again with the next list.
                if (!m_annotationService || !m_annotationService->fetch(uuid)) {
                    removeSyncData(uuid, record.annotation->type());
                    continue;
                }
                // Only now, with the annotation taken, does the row get the server's revision;
                // saveNewSyncInfo was given the annotation alone.
                saveSyncData(uuid, record.annotation->type());
            } else if (it->status == RemoteEnums::ObjectUnchanged) {
                // Set for the length of the emission, so that notifyModified can tell this change
                // from the user's. That works only while the receiver makes the change within the
                // emission.
                m_uuidBeingUpdated = uuid;
                Q_EMIT updatedOnServer(record.annotation);
                m_uuidBeingUpdated.clear();
                setState(uuid, RemoteEnums::ObjectUnchanged, record.revision);
            } else if (it->status == RemoteEnums::ObjectModified) {
                // The server holds the local edit already: nothing is left to send. Otherwise a
                // resolved conflict: the chosen note goes out against the server's revision.
                m_ownCopiesFetched.remove(uuid);
                const bool sent = m_annotationService
                    && sendsAsServerHolds(m_annotationService->fetch(uuid), record);
                // For an edit based on revision 4 with the server at 6, the entry becomes modified
                // at 6, so the update is no longer sent against an outdated revision. If both
                // sides hold the same content it becomes unchanged at 6.
                setState(uuid, sent ? RemoteEnums::ObjectUnchanged : RemoteEnums::ObjectModified,
                    record.revision);
            }
        }
    }
    // The step may have ended during the dialog. The batch is stored all the same, but no further
    // one is asked for.
    if (m_fetchAnnotationsAction->inProgress())
        fetchBatch();
}

// Batches applied before the failure stay applied. The others left their entries as they were, so
// the next listing asks for them again.
void AnnotationSyncEngine::fetchFailed(ApiError error)
{
    if (!m_fetchAnnotationsAction->inProgress())
        return;
    actionFailed(m_fetchAnnotationsAction, error);
}

// An entry whose annotation is gone has nothing to send and would turn up again in each later
// send, so its state is removed.
void AnnotationSyncEngine::dropUntracked(const QSet<QString> &uuids)
{
    for (const QString &uuid : uuids) {
        if (m_annotationService && m_annotationService->fetch(uuid))
            continue;
        LOG_STANDARD << "sync state of annotation" << uuid << "without its annotation dropped";
        removeSyncData(uuid, m_syncData.value(uuid).type);
    }
}

// The common path of the three sending steps: collect the entries by status, build their records
// and hand them to the proxy. With nothing to send the step is done at once, or the run would wait
// for an answer that never comes.
void AnnotationSyncEngine::send(SyncEngineAction *step, RemoteEnums::RemoteStatusType status)
{
    // What an earlier request left here, if it ended without an answer, must not be mixed with
    // this one.
    m_sending.clear();
    m_changedWhileSending.clear();
    QSet<QString> uuids = annotationsWithStatus(status);
    {
        SqlTransaction transaction(m_mapper->database());
        dropUntracked(uuids);
    }
    // Read again, since dropUntracked may have erased some of the entries.
    uuids = annotationsWithStatus(status);
    const QList<RemoteAnnotation> records = remoteAnnotations(uuids);
    if (records.isEmpty() || !m_proxy) {
        actionDone(step);
        return;
    }
    // Removals are not noted in m_sending, which serves to notice changes made while a create or
    // an update is under way.
    if (step == m_unlinkAnnotationsAction) {
        m_proxy->remove(records);
        return;
    }
    // Filled before the proxy is called, so that an edit or a removal made from then on is
    // noticed.
    for (const RemoteAnnotation &record : records)
        m_sending.insert(uuidOf(record));
    if (step == m_createAnnotationsAction) {
        rememberCreatesSent(records);
        m_proxy->create(records);
    } else {
        m_proxy->update(records);
    }
}

void AnnotationSyncEngine::unlink()
{
    send(m_unlinkAnnotationsAction, RemoteEnums::ObjectRemoved);
}

void AnnotationSyncEngine::create()
{
    send(m_createAnnotationsAction, RemoteEnums::ObjectCreated);
}

// Takes the user's edits and also what fetchedIds, applyBatch and applySent marked as modified
// earlier in the run.
void AnnotationSyncEngine::update()
{
    send(m_updateAnnotationsAction, RemoteEnums::ObjectModified);
}

// Takes over the revisions the server answered with. An update sent at revision 4 and answered
// with 5 leaves the entry unchanged at 5. If it was edited meanwhile it is modified at 5, so the
// next update names the revision the server now has.
void AnnotationSyncEngine::applySent(const QList<RemoteAnnotation> &records)
{
    SqlTransaction transaction(m_mapper->database());
    for (const RemoteAnnotation &record : records) {
        const QString uuid = uuidOf(record);
        const auto it = m_syncData.constFind(uuid);
        if (it == m_syncData.cend())
            continue;
        // Removed or edited again while the request was under way: that still has to go out.
        RemoteEnums::RemoteStatusType status = RemoteEnums::ObjectUnchanged;
        // The removal is tested first: an annotation edited and then removed during the request
        // only needs its removal sent.
        if (it->status == RemoteEnums::ObjectRemoved)
            status = RemoteEnums::ObjectRemoved;
        else if (m_changedWhileSending.contains(uuid))
            status = RemoteEnums::ObjectModified;
        setState(uuid, status, record.revision);
        forgetCreateSent(uuid);
    }
    // Cleared after the loop, which still reads the set of changed ones.
    m_sending.clear();
    m_changedWhileSending.clear();
}

void AnnotationSyncEngine::created(
    QList<RemoteAnnotation> highlights, QList<RemoteAnnotation> notes)
{
    if (!m_createAnnotationsAction->inProgress())
        return;
    // The states must be stored before the step is done. The update step that follows reads them,
    // and so sends an edit made while the create was under way.
    applySent(bothLists(highlights, notes));
    actionDone(m_createAnnotationsAction);
}

// Ends the step as done, not failed, so that the run goes on with the listing. The queue has to be
// in place first, or the driver could move on to the step that was next before.
void AnnotationSyncEngine::restartWithListing(SyncEngineAction *step)
{
    LOG_ASSERT(m_syncDriver, return );
    m_syncDriver->insertActionsAtTopOfQueue(m_syncActionQueue);
    m_syncDriver->actionDone(step);
}

// The first clash of a run leads to a new listing. Later ones have the clashing annotations given
// new UUIDs and are sent again, up to MaxResendsPerRun times. Another error fails the step at once
// and keeps the record of the creates sent, since the server may have taken the request before the
// error arose.
void AnnotationSyncEngine::createFailed(ApiError error)
{
    if (!m_createAnnotationsAction->inProgress())
        return;
    // A clash refuses the whole request: none of its annotations was made. One may still be
    // on the server from an earlier create of ours, which the listing below tells.
    const QSet<QString> refused = m_sending;
    if (error.errorType() == ApiError::UUIDCLASH) {
        for (const QString &uuid : refused)
            forgetCreateSent(uuid);
    }
    // The UUIDs live on in refused. With no request under way, a later edit must not count as made
    // during one.
    m_sending.clear();
    m_changedWhileSending.clear();
    if (error.errorType() != ApiError::UUIDCLASH) {
        actionFailed(m_createAnnotationsAction, error);
        return;
    }
    // The clash may be our own create whose reply was lost: the server's list links the two
    // copies by UUID first, so that only true clashes get new UUIDs.
    if (!m_relistedAfterClash) {
        m_relistedAfterClash = true;
        LOG_STANDARD << "UUID clash on annotation create; listing the server's annotations first";
        restartWithListing(m_createAnnotationsAction);
        return;
    }
    // Counts resends, not clashes: the clash that was answered with a listing is not among them.
    if (m_clashResends >= MaxResendsPerRun) {
        LOG_STANDARD << "annotation UUID clashes persist after" << m_clashResends << "resends";
        actionFailed(m_createAnnotationsAction, error);
        return;
    }
    ++m_clashResends;
    bool allResolved = true;
    {
        SqlTransaction transaction(m_mapper->database());
        // A service may name no uuid: then those of the refused request, which the listing
        // showed are not ours on the server, get new ones. Resending them unchanged would only
        // meet the same clash.
        QStringList uuids = error.uuidList();
        if (uuids.isEmpty()) {
            // A set has no fixed order; sorting makes the order in which the UUIDs are handled
            // predictable.
            uuids = QStringList(refused.cbegin(), refused.cend());
            uuids.sort();
        }
        for (QString uuid : uuids) {
            // The service names UUIDs without the braces the library keeps.
            if (!uuid.startsWith(u'{'))
                uuid = u'{' + uuid + u'}';
            // Stays false unless the receiver sets it before the emission returns, so a clash
            // nobody handles fails the step.
            bool resolved = false;
            Q_EMIT idClashOnCreate(uuid, &resolved);
            // The remaining clashes are still handled after one has failed. The resend needs them
            // all solved, because a single clash refuses the whole request.
            allResolved = allResolved && resolved;
        }
    }
    // create collects the entries by status afresh, so the new request carries the UUIDs as they
    // are now.
    if (allResolved)
        create();
    else
        actionFailed(m_createAnnotationsAction, error);
}

void AnnotationSyncEngine::updated(
    QList<RemoteAnnotation> highlights, QList<RemoteAnnotation> notes)
{
    if (!m_updateAnnotationsAction->inProgress())
        return;
    applySent(bothLists(highlights, notes));
    actionDone(m_updateAnnotationsAction);
}

// An outdated revision means the server has a newer copy. The restarted queue fetches it, settles
// a conflict if there is one, and its update step sends the edit against the new revision. On
// another error, or past the limit, the step fails and the entries stay modified for a later run.
void AnnotationSyncEngine::updateFailed(ApiError error)
{
    if (!m_updateAnnotationsAction->inProgress())
        return;
    // Edits made during the request need no mark of their own here: the entries are still
    // modified, and the next update reads the annotations as they are then.
    m_sending.clear();
    m_changedWhileSending.clear();
    if (error.errorType() != ApiError::OUTOFDATE || m_outOfDateResends >= MaxResendsPerRun) {
        actionFailed(m_updateAnnotationsAction, error);
        return;
    }
    ++m_outOfDateResends;
    restartWithListing(m_updateAnnotationsAction);
}

// The local data of a removed annotation goes only here, once the server has confirmed the
// removal.
void AnnotationSyncEngine::unlinked(
    QList<RemoteAnnotation> highlights, QList<RemoteAnnotation> notes)
{
    if (!m_unlinkAnnotationsAction->inProgress())
        return;
    {
        SqlTransaction transaction(m_mapper->database());
        const QList<RemoteAnnotation> records = bothLists(highlights, notes);
        for (const RemoteAnnotation &record : records) {
            const QString uuid = uuidOf(record);
            const auto it = m_syncData.constFind(uuid);
            if (it == m_syncData.cend())
                continue;
            // Copied because removeSyncData erases the entry that the iterator points to.
            const Annotation::Type type = it->type;
            if (m_annotationService)
                m_annotationService->removeLocalData(uuid);
            removeSyncData(uuid, type);
        }
    }
    actionDone(m_unlinkAnnotationsAction);
}

// The entries stay removed, so the next run sends the removals again.
void AnnotationSyncEngine::unlinkFailed(ApiError error)
{
    if (!m_unlinkAnnotationsAction->inProgress())
        return;
    actionFailed(m_unlinkAnnotationsAction, error);
}
