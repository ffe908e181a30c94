/*
 * Mirrors the group's gains and losses in a hash keyed by UUID, which the look-ups read under a
 * read-write lock. Of the two slots that write this hash, one adds a document, observes it, stamps
 * it and puts it in the cache, while the other only drops the hash entry. Content-hash look-ups go
 * to the group and fetches go to the cache, so the three sources can answer differently for the
 * same document.
 */
#include "TemporaryDataStore.h"

#include <data/records/Group.h>

#include <QReadLocker>
#include <QWriteLocker>

TemporaryDataStore::TemporaryDataStore(const QString &key, Group *group, QObject *parent)
    : DataStore(parent)
    , m_group(group)
    , m_key(key)
{
    connect(group, &Filter::documentsAdded, this, &TemporaryDataStore::groupDocumentsAdded);
    connect(group, &Filter::documentsRemoved, this, &TemporaryDataStore::groupDocumentsRemoved);
}

TemporaryDataStore::~TemporaryDataStore() = default;

QList<Group *> TemporaryDataStore::groups() const
{
    return { m_group };
}

QStringList TemporaryDataStore::documentsFromContentHash(const QString &hash) const
{
    QStringList result;
    const QList<Document::Pointer> documents = m_group->documents();
    for (const Document::Pointer &document : documents) {
        const QList<DocumentFile> files = document->files();
        for (const DocumentFile &file : files) {
            // The walk goes on after a match, so a document with two files of this hash is listed
            // twice.
            if (file.hash() == hash)
                result.append(document->uuid());
        }
    }
    return result;
}

Document::Pointer TemporaryDataStore::documentFromUuid(const QString &uuid)
{
    QReadLocker locker(&m_lock);
    // An unknown UUID gives a default-constructed pointer and adds no entry.
    return m_documents.value(uuid);
}

QStringList TemporaryDataStore::documentsModifiedSince(
    const QDateTime &since, QFlags<DataStore::QueryFlag>)
{
    QStringList result;
    QReadLocker locker(&m_lock);
    for (auto it = m_documents.cbegin(); it != m_documents.cend(); ++it) {
        const QDateTime modified = it.value()->fieldValue<QDateTime>(Document::ModifiedField);
        // Strictly later: a document modified exactly at the given time is left out, as is one
        // without a valid time.
        if (modified.isValid() && modified > since)
            result.append(it.key());
    }
    return result;
}

bool TemporaryDataStore::fetchDocument(const QString &uuid, Document::Pointer document)
{
    return m_cache.fetch(uuid, document);
}

QString TemporaryDataStore::key() const
{
    return m_key;
}

void TemporaryDataStore::groupDocumentsAdded(QList<Document::Pointer> documents)
{
    for (const Document::Pointer &document : std::as_const(documents)) {
        const QString uuid = document->uuid();
        {
            QWriteLocker locker(&m_lock);
            m_documents.insert(uuid, document);
        }
        // Outside the lock: the document's observers are told of the new modified time and
        // may look documents up in this store.
        document->addObserver(this);
        // Must come before the cache update, so that the cached state carries the new modified
        // time.
        document->updateModifiedTime();
        m_cache.update(uuid, document);
    }
}

void TemporaryDataStore::groupDocumentsRemoved(QList<Document::Pointer> documents)
{
    // Held for the whole batch, so a reader sees all of the removals or none.
    QWriteLocker locker(&m_lock);
    for (const Document::Pointer &document : std::as_const(documents))
        m_documents.remove(document->uuid());
}
