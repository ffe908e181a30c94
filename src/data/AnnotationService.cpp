/*
 * Keeps annotations in two tables, one by UUID with the owning document and one by file hash.
 * cacheAnnotation() and forget() are the places that change them, and both keep the tables in
 * step. Lookups read one table or combine the two.
 */
#include "AnnotationService.h"

#include <shared/DebugLog.h>

AnnotationService::AnnotationService(
    AnnotationMapper *mapper, LocalDataStore *store, QObject *parent)
    : QObject(parent)
    , m_mapper(mapper)
    , m_store(store)
{
}

Annotation::Pointer AnnotationService::fetch(const QString &uuid) const
{
    // An unknown UUID yields a default Entry, whose pointers are null.
    return m_entries.value(uuid).annotation;
}

QSet<Annotation::Pointer> AnnotationService::annotationsForFile(const QString &fileHash) const
{
    return m_byFileHash.value(fileHash);
}

QSet<Annotation::Pointer> AnnotationService::annotationsForDocumentAndFile(
    const QSharedPointer<Document> &document, const DocumentFile &file) const
{
    QSet<Annotation::Pointer> result;
    LOG_ASSERT(document, return result);
    // Documents may hold the same file, so annotations sharing the hash are narrowed down to those
    // this document owns.
    const QSet<Annotation::Pointer> candidates = annotationsForFile(file.hash());
    for (const Annotation::Pointer &annotation : candidates) {
        if (m_entries.value(annotation->uuid()).document == document)
            result.insert(annotation);
    }
    return result;
}

Document::Pointer AnnotationService::document(const Annotation::Pointer &annotation) const
{
    if (!annotation)
        return Document::Pointer();
    return m_entries.value(annotation->uuid()).document;
}

void AnnotationService::documentRemoved(int documentId)
{
    // Collected first, because forget() erases from m_entries and would invalidate the iterator of
    // a running loop.
    QList<Annotation::Pointer> removed;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it) {
        if (it->document && it->document->id() == documentId)
            removed.append(it->annotation);
    }
    for (const Annotation::Pointer &annotation : std::as_const(removed)) {
        annotation->unlink();
        forget(annotation->uuid());
    }
    LOG_VERBOSE << "document" << documentId << "removed with" << removed.size() << "annotations";
}

void AnnotationService::cacheAnnotation(
    const Annotation::Pointer &annotation, const Document::Pointer &document)
{
    LOG_ASSERT(annotation && document, return );
    // An earlier annotation with this UUID may sit under another file hash, where overwriting the
    // entry alone would leave it behind.
    forget(annotation->uuid());
    m_entries.insert(annotation->uuid(), { annotation, document });
    m_byFileHash[annotation->fileHash()].insert(annotation);
    Q_EMIT annotationAdded(annotation, document);
}

void AnnotationService::forget(const QString &uuid)
{
    const auto it = m_entries.constFind(uuid);
    if (it == m_entries.cend())
        return;
    // A copy, since erasing the entry destroys the pointer it holds. The annotation must still
    // report the file hash it was cached under to be found below.
    const Annotation::Pointer annotation = it->annotation;
    m_entries.erase(it);
    auto byHash = m_byFileHash.find(annotation->fileHash());
    if (byHash != m_byFileHash.end()) {
        byHash->remove(annotation);
        if (byHash->isEmpty())
            m_byFileHash.erase(byHash);
    }
}
