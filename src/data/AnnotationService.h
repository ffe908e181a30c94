#pragma once

#include "Document.h"
#include "DocumentFile.h"

#include <localData/Annotation.h>

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

class AnnotationMapper;
class LocalDataStore;

// The loaded annotations of a library and the documents that own them, kept in memory. GUI
// thread. Loading through the annotation mapper and writing back through the store are not
// wired yet: until they are, annotations come in only through cacheAnnotation().
class AnnotationService : public QObject
{
    Q_OBJECT
public:
    AnnotationService(AnnotationMapper *mapper, LocalDataStore *store, QObject *parent = nullptr);

    // Null when no annotation with that UUID is loaded.
    Annotation::Pointer fetch(const QString &uuid) const;
    // Empty for an unknown hash.
    QSet<Annotation::Pointer> annotationsForFile(const QString &fileHash) const;
    QSet<Annotation::Pointer> annotationsForDocumentAndFile(
        const QSharedPointer<Document> &document, const DocumentFile &file) const;
    // The owner, looked up by the annotation's UUID; null for an annotation the service does not
    // know.
    Document::Pointer document(const Annotation::Pointer &annotation) const;

    // Unlinks every loaded annotation of the document (their observers are told) and forgets it.
    void documentRemoved(int documentId);

Q_SIGNALS:
    void annotationAdded(Annotation::Pointer annotation, Document::Pointer document);

protected:
    // Keeps an annotation of a document; a second one with the same UUID replaces the first.
    void cacheAnnotation(const Annotation::Pointer &annotation, const Document::Pointer &document);

private:
    struct Entry
    {
        Annotation::Pointer annotation;
        Document::Pointer document;
    };

    void forget(const QString &uuid);

    // Kept for loading and writing back, which the local store adds.
    [[maybe_unused]] AnnotationMapper *m_mapper;
    [[maybe_unused]] LocalDataStore *m_store;
    QHash<QString, Entry> m_entries;
    QHash<QString, QSet<Annotation::Pointer>> m_byFileHash;
};
