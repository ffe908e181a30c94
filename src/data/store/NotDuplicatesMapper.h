#pragma once

#include "NotDuplicatesManager.h"

#include <localData/MapperBase.h>

class SqlErrorHandler;
class SqliteDatabase;

// The not-duplicate record in the table NotDuplicates of the library database. The questions
// are answered from the table; the duplicate review keeps its own copy in memory. GUI thread.
class NotDuplicatesMapper final : public MapperBase, public NotDuplicatesManager
{
public:
    NotDuplicatesMapper(SqliteDatabase *database, SqlErrorHandler *errorHandler);

    using NotDuplicatesManager::save;

    bool areNotDuplicates(const QString &uuid1, const QString &uuid2) const override;
    QStringList filterCluster(const QStringList &cluster) const override;
    // All in one transaction: on a failure uuid keeps the partners it had.
    void save(const QString &uuid, const QSet<QString> &notDuplicates) override;
    QHash<QString, QSet<QString>> fetchAll() override;

    // Drops every pair that names a document no longer in the library.
    void cleanup();

private:
};
