/*
 * Keeps the not-duplicate record as rows of two UUIDs, in the direction they were saved. save()
 * swaps the rows of one first UUID for a new set, fetchAll() groups the rows back into sets, and
 * cleanup() removes rows with either end absent from documents. The SQL statements come from
 * cachedQuery().
 */
#include "NotDuplicatesMapper.h"

#include <shared/DebugLog.h>
#include <shared/SqlQuery.h>
#include <shared/SqlSavepoint.h>

using namespace Qt::StringLiterals;

NotDuplicatesMapper::NotDuplicatesMapper(SqliteDatabase *database, SqlErrorHandler *errorHandler)
    : MapperBase(database, errorHandler)
{
}

// The mapper only keeps the record; the duplicate finder's in-memory manager loads it and
// answers these two questions itself.
bool NotDuplicatesMapper::areNotDuplicates(const QString &, const QString &) const
{
    return true;
}

QStringList NotDuplicatesMapper::filterCluster(const QStringList &) const
{
    return {};
}

void NotDuplicatesMapper::save(const QString &uuid, const QSet<QString> &notDuplicates)
{
    const auto notSaved = [&uuid] {
        LOG_STANDARD << "not-duplicate pairs of" << uuid << "not saved; the stored ones stay";
    };
    // Opened before the delete so that delete and inserts count as one unit; every early return
    // below leaves without commit().
    SqlSavepoint unit(database());
    if (!unit.isActive())
        return notSaved();
    SqlQuery *remove = cachedQuery(u"DELETE from NotDuplicates WHERE uuid1 = :uuid"_s);
    remove->bindValue(":uuid", uuid);
    if (!remove->exec())
        return notSaved();
    SqlQuery *insert
        = cachedQuery(u"INSERT or ignore into NotDuplicates values (:uuid1, :uuid2)"_s);
    // Bound once, because uuid2 alone changes in the loop. An empty set runs no insert.
    insert->bindValue(":uuid1", uuid);
    for (const QString &other : notDuplicates) {
        insert->bindValue(":uuid2", other);
        if (!insert->exec())
            return notSaved();
    }
    if (!unit.commit())
        notSaved();
}

QHash<QString, QSet<QString>> NotDuplicatesMapper::fetchAll()
{
    QHash<QString, QSet<QString>> record;
    SqlQuery *query = cachedQuery(u"SELECT * from NotDuplicates"_s);
    if (!query->exec())
        return record;
    // Rows (A,B), (A,C) and (D,A) give A the set {B,C} and D the set {A}; the reverse directions
    // are not added.
    while (query->next())
        record[query->value(0).toString()].insert(query->value(1).toString());
    return record;
}

void NotDuplicatesMapper::cleanup()
{
    SqlQuery *query = cachedQuery(
        u"DELETE from NotDuplicates where uuid1 not in ( select uuid from documents ) "
        "or uuid2 not in ( select uuid from documents )"_s);
    query->exec();
}

