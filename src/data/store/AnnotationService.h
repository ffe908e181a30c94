#pragma once

#include <data/records/Document.h>
#include <data/records/DocumentFile.h>

#include <localData/Annotation.h>
#include <localData/AnnotationObserver.h>

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

class AnnotationMapper;
class LocalDataStore;

// The annotations of a library and the documents that own them, kept in memory. Loads every
// stored annotation of the store's loaded documents when built, so the store must have read its
// documents first. Watches every annotation it keeps: an edit is stored again, and an unlinked
// one leaves the store. GUI thread.
class AnnotationService : public QObject, public AnnotationObserver
{
    Q_OBJECT
public:
    AnnotationService(AnnotationMapper *mapper, LocalDataStore *store, QObject *parent = nullptr);
    ~AnnotationService() override;

    // Null when no annotation with that UUID is loaded.
    Annotation::Pointer fetch(const QString &uuid) const;
    // Empty for an unknown hash.
    QSet<Annotation::Pointer> annotationsForFile(const QString &fileHash) const;
    QSet<Annotation::Pointer> annotationsForDocumentAndFile(
        const QSharedPointer<Document> &document, const DocumentFile &file) const;
    // Empty for a document not saved yet.
    QSet<Annotation::Pointer> annotationsForDocument(
        const QSharedPointer<Document> &document) const;
    // Keeps and saves a new annotation of a saved document; an annotation already kept, one
    // of a document the library no longer holds, or one the database refuses, is not added
    // (false).
    bool addAnnotation(
        const QSharedPointer<Document> &document, const Annotation::Pointer &annotation);
    // Whether the document is one of the library's: saved and, with a store, still held by it.
    bool holdsDocument(const Document::Pointer &document) const;
    // The owner, looked up by the annotation's UUID; null for an annotation the service does not
    // know.
    Document::Pointer document(const Annotation::Pointer &annotation) const;

    // Deletes the stored rows of every annotation of the document, with their sync rows where
    // the library keeps them, in one transaction; then unlinks the loaded ones (their observers
    // are told) and forgets them. A failed delete rolls the transaction back and reaches the
    // store's error handler.
    void documentRemoved(int documentId);

    // A kept annotation was edited: its rows are written again.
    void annotationModified(const QString &uuid) override;
    // A kept annotation was unlinked: it is announced and forgotten. Its rows are deleted
    // unless the web service already has it; then its sync row is marked removed, for the
    // next synchronisation to remove it there.
    void annotationRemoved(const QString &uuid) override;

Q_SIGNALS:
    void annotationAdded(Annotation::Pointer annotation, Document::Pointer document);
    void annotationRemoved(Annotation::Pointer annotation);

protected:
    // Keeps an annotation of a document; a second one with the same UUID replaces the first.
    void cacheAnnotation(const Annotation::Pointer &annotation, const Document::Pointer &document);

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

    AnnotationMapper *m_mapper;
    LocalDataStore *m_store;
    QHash<QString, Entry> m_entries;
    QHash<QString, QSet<Annotation::Pointer>> m_byFileHash;
    QHash<Document::Pointer, QSet<QString>> m_byDocument;
    bool m_removingDocument = false;
};
