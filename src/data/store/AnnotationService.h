#pragma once

#include "AnnotationSyncEngineBase.h"

#include <data/records/Document.h>
#include <data/records/DocumentFile.h>

#include <localData/Annotation.h>
#include <localData/AnnotationObserver.h>

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

class AnnotationMapper;
class LocalDataStore;

// The annotations of a library and the documents that own them, kept in memory. Loads every
// stored annotation of the store's loaded documents when built, so the store must have read its
// documents first. Watches every annotation it keeps: an edit is stored again, and an unlinked
// one leaves the store. With a sync engine attached it tells the engine of local changes and
// applies what the engine brings from the web service; an annotation removed here that the web
// service knows then stays, unlinked, until the engine has removed it there. GUI thread.
class AnnotationService : public QObject, public AnnotationObserver
{
    Q_OBJECT
public:
    AnnotationService(AnnotationMapper *mapper, LocalDataStore *store, QObject *parent = nullptr);
    ~AnnotationService() override;

    AnnotationSyncEngineBase *syncEngine() const { return m_syncEngine; }
    // Replaces the attached engine (null detaches it); the engine is not owned.
    void setSyncEngine(AnnotationSyncEngineBase *engine);

    // Null when no annotation with that UUID is loaded.
    Annotation::Pointer fetch(const QString &uuid) const;
    // The loaded ones among the UUIDs.
    QSet<Annotation::Pointer> fetch(const QSet<QString> &uuids) const;
    // Empty for an unknown hash.
    QSet<Annotation::Pointer> annotationsForFile(const QString &fileHash) const;
    QSet<Annotation::Pointer> annotationsForDocumentAndFile(
        const QSharedPointer<Document> &document, const DocumentFile &file) const;
    // Empty for a document not saved yet.
    QSet<Annotation::Pointer> annotationsForDocument(
        const QSharedPointer<Document> &document) const;
    QSet<Annotation::Pointer> annotationsForDocument(int documentId) const;
    // Keeps and saves a new annotation of a saved document; an annotation already kept, an
    // unlinked one, one of a document the library no longer holds, or one the database refuses,
    // is not added (false).
    bool addAnnotation(
        const QSharedPointer<Document> &document, const Annotation::Pointer &annotation);
    // Whether the document is one of the library's: saved and, with a store, still held by it.
    bool holdsDocument(const Document::Pointer &document) const;
    // The owner, looked up by the annotation's UUID; null for an annotation the service does not
    // know.
    Document::Pointer document(const Annotation::Pointer &annotation) const;
    // The owner's local id; 0 for an annotation the service does not know.
    int documentId(const Annotation::Pointer &annotation) const;

    // Deletes the annotation's rows and forgets it, without telling anyone: for the sync engine,
    // once the web service has removed it too.
    void removeLocalData(const QString &uuid);

    // Deletes the stored rows of every annotation of the document, with their sync rows where
    // the library keeps them, in one transaction; then unlinks the loaded ones (their observers
    // are told) and forgets them, with their sync state. Nothing is sent to the web service. A
    // failed delete rolls the transaction back and reaches the store's error handler.
    void documentRemoved(int documentId);

    // A kept annotation was edited: its rows are written again, and a sticky note is announced.
    void annotationModified(const QString &uuid) override;
    // A kept annotation was unlinked: it is announced. Its rows are deleted unless the web
    // service already has it; then its sync row is marked removed, for the next synchronisation
    // to remove it there.
    void annotationRemoved(const QString &uuid) override;

public Q_SLOTS:
    // Starts the engine's fetch of the web service's annotation list; nothing without an engine.
    void sync();

Q_SIGNALS:
    void annotationAdded(Annotation::Pointer annotation, Document::Pointer document);
    void annotationRemoved(Annotation::Pointer annotation);
    void annotationModified(Annotation::Pointer annotation);
    // Relayed from the engine during its emission: the resolver lives only until it returns.
    void conflictResolutionRequested(StickyNoteConflictResolver *resolver);

protected:
    // Keeps an annotation of a document; a second one with the same UUID replaces the first.
    void cacheAnnotation(const Annotation::Pointer &annotation, const Document::Pointer &document);

private Q_SLOTS:
    void addedOnServer(Annotation::Pointer annotation, Document::Pointer document);
    void updatedOnServer(Annotation::Pointer annotation);
    void removedOnServer(QString uuid);
    void handleIdClash(QString uuid, bool *resolved);

private:
    struct Entry
    {
        Annotation::Pointer annotation;
        Document::Pointer document;
    };

    void loadAll();
    QSet<QString> loadedIdsOf(int documentId) const;
    void insert(const Annotation::Pointer &annotation, const Document::Pointer &document);
    void forget(const QString &uuid);
    bool removeWithoutEngine(const Entry &entry);

    AnnotationMapper *m_mapper;
    LocalDataStore *m_store;
    QPointer<AnnotationSyncEngineBase> m_syncEngine;
    QHash<QString, Entry> m_entries;
    QHash<QString, QSet<Annotation::Pointer>> m_byFileHash;
    QHash<Document::Pointer, QSet<QString>> m_byDocument;
    bool m_removingDocument = false;
};
