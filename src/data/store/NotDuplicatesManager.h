#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

// The record of documents the user declared not to be duplicates: from a document's UUID to the
// UUIDs it is not a duplicate of. A pair is kept in the direction it was saved and holds in both.
class NotDuplicatesManager
{
public:
    virtual ~NotDuplicatesManager() = default;

    virtual bool areNotDuplicates(const QString &uuid1, const QString &uuid2) const = 0;
    // The members of the cluster, in order, that keep at least one possible partner in it.
    virtual QStringList filterCluster(const QStringList &cluster) const = 0;
    // Makes uuid's partners exactly the set.
    virtual void save(const QString &uuid, const QSet<QString> &notDuplicates) = 0;
    virtual QHash<QString, QSet<QString>> fetchAll() = 0;

    void saveHash(const QHash<QString, QSet<QString>> &record);
    void save(const QHash<QString, QStringList> &record);
    void save(const QString &uuid, const QStringList &notDuplicates);
};
