/*
 * Keeps annotations in memory in three tables that must agree: entries by UUID, annotations by
 * file hash and UUIDs by document. Only insert() and forget() change these tables. A new
 * annotation is saved first, then cached, then announced by signal; edits and removals arrive
 * through the observer callbacks, which write to the database through the mapper. An attached sync
 * engine is wired in both directions: it hears the service's signals, and its own signals end in
 * the same add, save and unlink paths that local changes take.
 */
#include "AnnotationService.h"

#include "AnnotationSyncEngineBase.h"
#include "LocalDataStore.h"

#include <data/records/RemoteEnums.h>

#include <localData/AnnotationMapper.h>
#include <localData/PdfHighlight.h>
#include <localData/PdfNote.h>
#include <shared/DebugLog.h>
#include <shared/SqlSavepoint.h>
#include <shared/SqliteUtils.h>

#include <QList>
#include <QScopedValueRollback>

AnnotationService::AnnotationService(
    AnnotationMapper *mapper, LocalDataStore *store, QObject *parent)
    : QObject(parent)
    , m_mapper(mapper)
    , m_store(store)
{
    // Without a mapper nothing is stored and the service works in memory only; loading needs the
    // store as well, to turn document ids into documents.
    if (m_mapper && m_store)
        loadAll();
}

AnnotationService::~AnnotationService()
{
    // Annotations are shared and can outlive the service, so each must drop its pointer to this
    // observer.
    for (const Entry &entry : std::as_const(m_entries))
        entry.annotation->removeObserver(this);
    if (m_syncEngine)
        m_syncEngine->setAnnotationService(nullptr);
}

void AnnotationService::setSyncEngine(AnnotationSyncEngineBase *engine)
{
    // Both directions are cut first. Passing the engine that is already attached would otherwise
    // connect everything twice, and each change would be handled twice.
    if (m_syncEngine) {
        disconnect(m_syncEngine, nullptr, this, nullptr);
        disconnect(this, nullptr, m_syncEngine, nullptr);
    }
    if (engine) {
        // Direct: the clash answer comes back through the flag, and the resolver lives only
        // during the emission.
        connect(engine, &AnnotationSyncEngineBase::idClashOnCreate, this,
            &AnnotationService::handleIdClash, Qt::DirectConnection);
        connect(engine, &AnnotationSyncEngineBase::conflictResolutionRequested, this,
            &AnnotationService::conflictResolutionRequested, Qt::DirectConnection);
        connect(engine, &AnnotationSyncEngineBase::addedOnServer, this,
            &AnnotationService::addedOnServer);
        connect(engine, &AnnotationSyncEngineBase::updatedOnServer, this,
            &AnnotationService::updatedOnServer);
        connect(engine, &AnnotationSyncEngineBase::removedOnServer, this,
            &AnnotationService::removedOnServer);
        // These signals also fire for what the engine itself brought in: addedOnServer() ends in
        // annotationAdded, so notifyAdded receives those annotations too.
        connect(this, &AnnotationService::annotationAdded, engine,
            &AnnotationSyncEngineBase::notifyAdded);
        connect(this, qOverload<Annotation::Pointer>(&AnnotationService::annotationModified),
            engine, &AnnotationSyncEngineBase::notifyModified);
        connect(this, qOverload<Annotation::Pointer>(&AnnotationService::annotationRemoved),
            engine, &AnnotationSyncEngineBase::notifyRemoved);
    }
    // The old engine is released before the new one is told. In the reverse order, attaching the
    // same engine again would leave it without a service.
    if (m_syncEngine)
        m_syncEngine->setAnnotationService(nullptr);
    m_syncEngine = engine;
    if (m_syncEngine)
        m_syncEngine->setAnnotationService(this);
}

void AnnotationService::sync()
{
    if (m_syncEngine)
        m_syncEngine->sync();
}

bool AnnotationService::holdsDocument(const Document::Pointer &document) const
{
    if (!document || document->id() <= 0)
        return false;
    // Compares the objects and not just the ids: another document object with the same id does not
    // count as held.
    return !m_store || m_store->documentFromId(document->id()) == document;
}

Annotation::Pointer AnnotationService::fetch(const QString &uuid) const
{
    // An unknown UUID yields a default Entry, whose annotation pointer is null.
    return m_entries.value(uuid).annotation;
}

QSet<Annotation::Pointer> AnnotationService::fetch(const QSet<QString> &uuids) const
{
    QSet<Annotation::Pointer> result;
    for (const QString &uuid : uuids) {
        if (const Annotation::Pointer annotation = fetch(uuid))
            result.insert(annotation);
    }
    return result;
}

QSet<Annotation::Pointer> AnnotationService::annotationsForFile(const QString &fileHash) const
{
    // Removed ones waiting for the web service are not shown.
    QSet<Annotation::Pointer> result = m_byFileHash.value(fileHash);
    // The result is a copy, so filtering it leaves the index untouched.
    result.removeIf([](const Annotation::Pointer &annotation) { return annotation->isUnlinked(); });
    return result;
}

QSet<Annotation::Pointer> AnnotationService::annotationsForDocumentAndFile(
    const QSharedPointer<Document> &document, const DocumentFile &file) const
{
    QSet<Annotation::Pointer> result;
    LOG_ASSERT(document, return result);
    const QSet<Annotation::Pointer> candidates = annotationsForFile(file.hash());
    for (const Annotation::Pointer &annotation : candidates) {
        // The same file can be attached to several documents and then has one hash for all of
        // them, so the hash alone does not tell whose annotation it is.
        if (m_entries.value(annotation->uuid()).document == document)
            result.insert(annotation);
    }
    return result;
}

QSet<Annotation::Pointer> AnnotationService::annotationsForDocument(
    const QSharedPointer<Document> &document) const
{
    QSet<Annotation::Pointer> result;
    const QSet<QString> uuids = m_byDocument.value(document);
    for (const QString &uuid : uuids) {
        // No null check is needed, because insert() and forget() keep the UUIDs in m_byDocument in
        // step with m_entries.
        const Annotation::Pointer annotation = m_entries.value(uuid).annotation;
        if (!annotation->isUnlinked())
            result.insert(annotation);
    }
    return result;
}

QSet<Annotation::Pointer> AnnotationService::annotationsForDocument(int documentId) const
{
    // Unlike the overload taking a document pointer, this one does not filter, so unlinked
    // annotations still waiting for the web service are included.
    return fetch(loadedIdsOf(documentId));
}

bool AnnotationService::addAnnotation(
    const QSharedPointer<Document> &document, const Annotation::Pointer &annotation)
{
    LOG_ASSERT(document && annotation && document->id() > 0, return false);
    if (m_entries.contains(annotation->uuid())) {
        LOG_STANDARD << "Tried to add an annotation which is already in the store";
        return false;
    }
    // A removed annotation kept for the web service must not come back as a new one (a copy
    // made while merging duplicates, say): it would be sent as a live annotation.
    if (annotation->isUnlinked()) {
        LOG_STANDARD << "unlinked annotation" << annotation->uuid() << "not added";
        return false;
    }
    // Rows of a removed document would outlive it.
    if (!holdsDocument(document)) {
        LOG_STANDARD << "annotation" << annotation->uuid() << "of a document no longer in the"
                     << "library not added";
        return false;
    }
    // Saving comes before caching: if the database refuses, the tables are unchanged and no signal
    // has been sent.
    if (m_mapper && !m_mapper->save(annotation, document->id())) {
        LOG_STANDARD << "annotation" << annotation->uuid() << "of document" << document->id()
                     << "not saved";
        return false;
    }
    cacheAnnotation(annotation, document);
    return true;
}

void AnnotationService::annotationModified(const QString &uuid)
{
    const Entry entry = m_entries.value(uuid);
    if (!entry.annotation || !m_mapper)
        return;
    // Other types than notes are written whole, with their document's id, and no signal follows,
    // so the sync engine is not told of such an edit.
    if (entry.annotation->type() != Annotation::Note) {
        if (!m_mapper->save(entry.annotation, entry.document->id()))
            LOG_STANDARD << "annotation" << uuid << "not saved after its change";
        return;
    }
    // A failed save is only logged; the announcement below depends on the text alone and goes out
    // either way.
    if (!m_mapper->saveUpdatedNote(entry.annotation.staticCast<PdfNote>()))
        LOG_STANDARD << "note" << uuid << "not saved after its change";
    // A note whose text was never set is still being made; it is announced once it has one.
    if (!entry.annotation->note().isNull())
        Q_EMIT annotationModified(entry.annotation);
}

void AnnotationService::annotationRemoved(const QString &uuid)
{
    // A copy, so that annotation and document stay alive even if a slot of the signal below
    // changes the table.
    const Entry entry = m_entries.value(uuid);
    if (!entry.annotation)
        return;
    // documentRemoved() deletes the rows and forgets the annotation itself.
    if (m_removingDocument || !m_mapper) {
        Q_EMIT annotationRemoved(entry.annotation);
        if (!m_removingDocument)
            forget(uuid);
        return;
    }

    // The engine's change of the sync row and the removal of the rows are one unit.
    SqlSavepoint unit(m_mapper->database());
    // Announced while the entry still exists, so receivers can still look up the annotation's
    // document. The engine hears it before isSynced() is asked below.
    Q_EMIT annotationRemoved(entry.annotation);
    bool removed = true;
    if (!m_syncEngine) {
        removed = removeWithoutEngine(entry);
        forget(uuid);
    } else if (!m_syncEngine->isSynced(uuid)) {
        // The engine does not count this annotation as synced, so nothing has to be kept for a
        // later removal on the server.
        removed = m_mapper->removeLocalData(uuid);
        forget(uuid);
    } else {
        // The annotation stays, unlinked, until the engine has removed it on the server. The
        // stored mark keeps it removed across a restart before that.
        removed
            = m_mapper->saveSyncInfo(uuid, entry.annotation->type(), RemoteEnums::ObjectRemoved, 0);
    }
    if (!removed || !unit.commit())
        LOG_STANDARD << "annotation" << uuid << "not removed from the library";
}

// Three cases: without a sync row only the annotation's own rows are deleted; a row with
// ObjectCreated counts as unknown to the web service and is deleted with them; with any other
// status the row is marked ObjectRemoved and the annotation's own rows stay.
bool AnnotationService::removeWithoutEngine(const Entry &entry)
{
    const QString uuid = entry.annotation->uuid();
    const Annotation::Type type = entry.annotation->type();
    QHash<QString, int> statuses;
    // A library without this sync table leaves the hash empty, which leads to the plain deletion
    // below.
    if (SqliteUtils::containsTable(m_mapper->database(), m_mapper->syncInfoTableName(type)))
        m_mapper->fetchSyncInfo(type, &statuses, nullptr);
    const bool known
        = statuses.contains(uuid) && statuses.value(uuid) != RemoteEnums::ObjectCreated;
    // The web service learns of the removal from the marked row at the next sync.
    if (known)
        return m_mapper->saveSyncInfo(uuid, type, RemoteEnums::ObjectRemoved, 0);
    // The sync row goes first, and only if there is one; if that fails, the annotation's own rows
    // are not touched and the caller gets false.
    return (!statuses.contains(uuid) || m_mapper->removeSyncInfo(uuid, type))
        && m_mapper->removeLocalData(uuid);
}

void AnnotationService::removeLocalData(const QString &uuid)
{
    if (m_mapper && !m_mapper->removeLocalData(uuid))
        LOG_STANDARD << "rows of annotation" << uuid << "not deleted";
    // Runs even when the delete failed. The annotation is not unlinked, so annotationRemoved() is
    // not triggered.
    forget(uuid);
}

Document::Pointer AnnotationService::document(const Annotation::Pointer &annotation) const
{
    if (!annotation)
        return Document::Pointer();
    return m_entries.value(annotation->uuid()).document;
}

int AnnotationService::documentId(const Annotation::Pointer &annotation) const
{
    const Document::Pointer owner = document(annotation);
    return owner ? owner->id() : 0;
}

void AnnotationService::documentRemoved(int documentId)
{
    // Collected before anything is changed, as the last loop forgets entries and so alters the
    // tables this set comes from.
    const QSet<QString> loaded = loadedIdsOf(documentId);

    if (m_mapper) {
        // Rows written past the service belong to the document too and must not outlive it.
        QSet<QString> stored = m_mapper->annotationIdsForDocument(documentId);
        // Usually the two sets overlap; the union also covers loaded annotations for which the
        // mapper reports no rows.
        stored.unite(loaded);

        SqliteDatabase *database = m_mapper->database();
        // Sync tables exist only in libraries that synchronise their annotations.
        QList<Annotation::Type> syncedTypes;
        for (Annotation::Type type : { Annotation::Note, Annotation::Highlight }) {
            if (SqliteUtils::containsTable(database, m_mapper->syncInfoTableName(type)))
                syncedTypes.append(type);
        }

        SqlSavepoint unit(database);
        // If the savepoint could not be started, this is false from the outset and the loop stops
        // at the first UUID without deleting anything.
        bool removed = unit.isActive();
        for (const QString &uuid : std::as_const(stored)) {
            // The set holds bare UUIDs, and those not loaded have no known type here, so every
            // existing sync table is cleared.
            for (Annotation::Type type : std::as_const(syncedTypes))
                removed = removed && m_mapper->removeSyncInfo(uuid, type);
            removed = removed && m_mapper->removeLocalData(uuid);
            if (!removed)
                break;
        }
        if (!removed || !unit.commit())
            LOG_STANDARD << "annotations of document" << documentId << "not removed";
    }

    // The document leaves memory whatever the database did, and its annotations with it.
    const QScopedValueRollback removing(m_removingDocument, true);
    for (const QString &uuid : loaded) {
        const Annotation::Pointer annotation = fetch(uuid);
        // Observers may still ask the service about the annotation while they are told.
        if (annotation) {
            // Unlinking calls back into annotationRemoved(uuid). With m_removingDocument set, that
            // only emits the signal: no second savepoint, no ObjectRemoved mark and no forget()
            // while this loop still needs the entry.
            annotation->unlink();
            // The server learns of the document's removal; its annotations go with it there.
            if (m_syncEngine)
                m_syncEngine->removeSyncData(uuid, annotation->type());
        }
        forget(uuid);
    }
    LOG_VERBOSE << "document" << documentId << "removed with" << loaded.size() << "annotations";
}

void AnnotationService::cacheAnnotation(
    const Annotation::Pointer &annotation, const Document::Pointer &document)
{
    LOG_ASSERT(annotation && document, return );
    // Tables first, signal second: receivers can already find the annotation and its owner through
    // the service.
    insert(annotation, document);
    Q_EMIT annotationAdded(annotation, document);
}

void AnnotationService::loadAll()
{
    QHash<QString, int> documentIds;
    QHash<QString, QSharedPointer<PdfNote>> notes;
    QHash<QString, QSharedPointer<PdfHighlight>> highlights;
    // Both fetches fill the same id table, which works because it is keyed by UUID.
    m_mapper->fetchAllNotes(&documentIds, &notes);
    m_mapper->fetchAllHighlights(&documentIds, &highlights);

    QList<Annotation::Pointer> annotations;
    annotations.reserve(notes.size() + highlights.size());
    for (const QSharedPointer<PdfNote> &note : std::as_const(notes))
        annotations.append(note);
    for (const QSharedPointer<PdfHighlight> &highlight : std::as_const(highlights))
        annotations.append(highlight);

    int skipped = 0;
    for (const Annotation::Pointer &annotation : std::as_const(annotations)) {
        const Document::Pointer document
            = m_store->documentFromId(documentIds.value(annotation->uuid()));
        if (!document) {
            ++skipped;
            continue;
        }
        // Uses insert() and not cacheAnnotation(), so loading does not announce stored annotations
        // as added.
        insert(annotation, document);
    }
    if (skipped > 0)
        LOG_STANDARD << "skipped" << skipped << "annotations of documents not in the library";
    LOG_VERBOSE << "loaded" << m_entries.size() << "annotations";
}

void AnnotationService::insert(
    const Annotation::Pointer &annotation, const Document::Pointer &document)
{
    // An earlier annotation with this UUID must leave all the tables. Merely overwriting its entry
    // would leave the old object in the file hash index and still observed.
    forget(annotation->uuid());
    m_entries.insert(annotation->uuid(), { annotation, document });
    annotation->addObserver(this);
    // forget() reads the hash again to find this set, so an annotation's file hash must not change
    // while it is kept.
    m_byFileHash[annotation->fileHash()].insert(annotation);
    m_byDocument[document].insert(annotation->uuid());
}

QSet<QString> AnnotationService::loadedIdsOf(int documentId) const
{
    const Document::Pointer document
        = m_store ? m_store->documentFromId(documentId) : Document::Pointer();
    if (document)
        return m_byDocument.value(document);
    // Without the store's index, the documents' own ids tell.
    QSet<QString> uuids;
    // Reached when the store no longer finds the document, for instance because it dropped it
    // before documentRemoved() was called. The entries still hold the document objects, so a scan
    // over all of them finds the UUIDs.
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        if (it->document->id() == documentId)
            uuids.insert(it.key());
    }
    return uuids;
}

void AnnotationService::forget(const QString &uuid)
{
    const auto it = m_entries.constFind(uuid);
    if (it == m_entries.cend())
        return;
    // Copied before the erase, which destroys the entry and could otherwise release the last
    // reference to either object.
    const Annotation::Pointer annotation = it->annotation;
    const Document::Pointer document = it->document;
    m_entries.erase(it);
    annotation->removeObserver(this);
    auto byHash = m_byFileHash.find(annotation->fileHash());
    if (byHash != m_byFileHash.end()) {
        byHash->remove(annotation);
        if (byHash->isEmpty())
            m_byFileHash.erase(byHash);
    }
    auto byDocument = m_byDocument.find(document);
    if (byDocument != m_byDocument.end()) {
        byDocument->remove(uuid);
        // The key is a shared pointer, so an empty set left behind would keep the document alive.
        if (byDocument->isEmpty())
            m_byDocument.erase(byDocument);
    }
}

void AnnotationService::addedOnServer(Annotation::Pointer annotation, Document::Pointer document)
{
    // Takes the same path as a local addition, with the same refusals: an annotation already kept
    // or one whose document has left the library is not added.
    addAnnotation(document, annotation);
}

void AnnotationService::updatedOnServer(Annotation::Pointer annotation)
{
    // Only notes are updated; for any other type, or an unknown UUID, one of the two casts gives
    // null and the update is dropped with a log line.
    const QSharedPointer<PdfNote> held
        = annotation ? fetch(annotation->uuid()).dynamicCast<PdfNote>() : nullptr;
    const QSharedPointer<PdfNote> server = annotation.dynamicCast<PdfNote>();
    if (!held || !server) {
        LOG_STANDARD << "Unable to process update.  Client or server annotation not found";
        return;
    }
    // The values are copied into the held note instead of replacing it, so pointers handed out
    // earlier show the new state and the tables need no change.
    held->setPosition(server->position());
    held->setNote(server->note());
    held->setModificationTime(server->modificationTime());
    held->save();
}

void AnnotationService::removedOnServer(QString uuid)
{
    // Removal then continues in annotationRemoved(uuid), as for a local one; an unknown UUID is
    // ignored.
    if (const Annotation::Pointer annotation = fetch(uuid))
        annotation->unlink();
}

void AnnotationService::handleIdClash(QString uuid, bool *resolved)
{
    const Entry entry = m_entries.value(uuid);
    if (!entry.annotation || !entry.document || !holdsDocument(entry.document))
        return;
    // A fresh UUID; author and content stay.
    const Annotation::Pointer copy = entry.annotation->clone(Annotation::CloneAuthor);
    // The copy is stored before the original is unlinked. If it is refused, the original stays as
    // it was and the flag is not set, so the engine sees the clash as unresolved.
    if (!addAnnotation(entry.document, copy))
        return;
    entry.annotation->unlink();
    if (resolved)
        *resolved = true;
}
