#pragma once

#include "DataStore.h"

#include <QList>
#include <QMetaObject>

// Several stores presented as one; their signals are re-emitted as its own. Owns none of them.
// A store added twice is listed, asked and relayed twice.
class UnionDataStore : public DataStore
{
    Q_OBJECT
public:
    explicit UnionDataStore(QObject *parent = nullptr);
    ~UnionDataStore() override;

    void addDataStore(DataStore *store);
    // Announces the store's groups as removed even when it was not joined.
    void removeDataStore(DataStore *store);

    QList<Group *> groups() const override;
    QStringList documentsFromContentHash(const QString &hash) const override;
    QSet<QString> contentHashesInStore(const QStringList &hashes) const override;
    Document::Pointer documentFromUuid(const QString &uuid) override;
    QStringList documentsModifiedSince(
        const QDateTime &since, QFlags<DataStore::QueryFlag> flags) override;
    bool fetchDocument(const QString &uuid, Document::Pointer document) override;
    void startTransaction() override;
    void endTransaction() override;
    QStringList commitFiles() const override;
    int failedCommits() const override;
    bool addGroup(Group *group) override;
    void startModificationBatch() override;
    void endModificationBatch() override;
    QString key() const override;
    QList<Document::Pointer> deleteRowsAhead(const QList<Document::Pointer> &documents) override;

private:
    QList<DataStore *> m_stores;
};
