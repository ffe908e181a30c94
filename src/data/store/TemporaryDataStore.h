#pragma once

#include "DataStore.h"
#include "DocumentCache.h"

#include <data/records/DocumentObserver.h>

#include <QHash>
#include <QReadWriteLock>
#include <QString>

class Group;

// An in-memory store over one group, for document views of documents outside the library. It
// takes the documents the group gains after construction, writes nothing and emits none of the
// store signals. Look-ups may come from other threads; the group's signals arrive on its own.
class TemporaryDataStore : public DataStore, public DocumentObserver
{
    Q_OBJECT
public:
    // The group is not owned.
    TemporaryDataStore(const QString &key, Group *group, QObject *parent = nullptr);
    ~TemporaryDataStore() override;

    QList<Group *> groups() const override;
    // Reads the group itself, so documents the store never took are found too.
    QStringList documentsFromContentHash(const QString &hash) const override;
    Document::Pointer documentFromUuid(const QString &uuid) override;
    QStringList documentsModifiedSince(
        const QDateTime &since, QFlags<DataStore::QueryFlag> flags) override;
    // Answers from the snapshots, which outlive a document's removal from the group.
    bool fetchDocument(const QString &uuid, Document::Pointer document) override;
    QString key() const override;

private Q_SLOTS:
    void groupDocumentsAdded(QList<Document::Pointer> documents);
    void groupDocumentsRemoved(QList<Document::Pointer> documents);

private:
    Group *m_group;
    QHash<QString, Document::Pointer> m_documents;
    mutable QReadWriteLock m_lock;
    DocumentCache m_cache;
    QString m_key;
};
