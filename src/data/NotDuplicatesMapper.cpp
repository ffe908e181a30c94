/*
 * Stores pairs of document uuids that are not duplicates of each other. A pair is one row under
 * uuid1 but counts in both directions, so areNotDuplicates() and filterCluster() look both ways,
 * while partnersOf() and fetchAll() report only the stored direction. A failed read looks like an
 * empty table.
 */
#include "NotDuplicatesMapper.h"

#include <shared/DebugLog.h>
#include <shared/SqlQuery.h>

using namespace Qt::StringLiterals;

NotDuplicatesMapper::NotDuplicatesMapper(SqliteDatabase *database, SqlErrorHandler *errorHandler)
    : MapperBase(database, errorHandler)
{
}

bool NotDuplicatesMapper::areNotDuplicates(const QString &uuid1, const QString &uuid2) const
{
    SqlQuery *query = cachedQuery(u"SELECT 1 FROM NotDuplicates WHERE (uuid1 = :first AND "
                                  "uuid2 = :second) OR (uuid1 = :second AND uuid2 = :first)"_s);
    query->bindValue(":first", uuid1);
    query->bindValue(":second", uuid2);
    const bool found = query->exec() && query->next();
    // Reading stops after the first row, which would leave the statement active and SQLite's read
    // lock held until its next use.
    query->reset();
    return found;
}

// Keeps a uuid as long as one other member may still be its duplicate. With A, B, C and only the
// pair A-B stored, all three stay, A and B through C; with A-C stored as well, A drops out. A
// cluster of one gives an empty list.
QStringList NotDuplicatesMapper::filterCluster(const QStringList &cluster) const
{
    QHash<QString, QSet<QString>> partners;
    for (const QString &uuid : cluster) {
        if (!partners.contains(uuid))
            partners.insert(uuid, partnersOf(uuid));
    }
    QStringList kept;
    for (const QString &a : cluster) {
        for (const QString &b : cluster) {
            if (b != a && !partners.value(a).contains(b) && !partners.value(b).contains(a)) {
                kept.append(a);
                break;
            }
        }
    }
    return kept;
}

// Replaces the rows stored under uuid; rows that name it as uuid2 stay. An empty set only deletes.
void NotDuplicatesMapper::save(const QString &uuid, const QSet<QString> &notDuplicates)
{
    SqlTransaction transaction(database());
    SqlQuery *remove = cachedQuery(u"DELETE from NotDuplicates WHERE uuid1 = :uuid"_s);
    remove->bindValue(":uuid", uuid);
    if (!remove->exec()) {
        LOG_STANDARD << "not-duplicate pairs of" << uuid << "not saved; the stored ones stay";
        transaction.rollback();
        return;
    }
    SqlQuery *insert
        = cachedQuery(u"INSERT or ignore into NotDuplicates values (:uuid1, :uuid2)"_s);
    insert->bindValue(":uuid1", uuid);
    for (const QString &other : notDuplicates) {
        insert->bindValue(":uuid2", other);
        if (!insert->exec()) {
            LOG_STANDARD << "not-duplicate pairs of" << uuid << "not saved; the stored ones stay";
            // Undoes the delete as well, so the earlier pairs are not lost to a half-written set.
            transaction.rollback();
            return;
        }
    }
}

QHash<QString, QSet<QString>> NotDuplicatesMapper::fetchAll()
{
    QHash<QString, QSet<QString>> record;
    SqlQuery *query = cachedQuery(u"SELECT * from NotDuplicates"_s);
    if (!query->exec())
        return record;
    while (query->next())
        record[query->value(0).toString()].insert(query->value(1).toString());
    return record;
}

// One missing document is enough for the pair to go.
void NotDuplicatesMapper::cleanup()
{
    SqlQuery *query = cachedQuery(
        u"DELETE from NotDuplicates where uuid1 not in ( select uuid from documents ) "
        "or uuid2 not in ( select uuid from documents )"_s);
    query->exec();
}

QSet<QString> NotDuplicatesMapper::partnersOf(const QString &uuid) const
{
    QSet<QString> partners;
    SqlQuery *query = cachedQuery(u"SELECT uuid2 FROM NotDuplicates WHERE uuid1 = :uuid"_s);
    query->bindValue(":uuid", uuid);
    if (!query->exec())
        return partners;
    while (query->next())
        partners.insert(query->value(0).toString());
    return partners;
}
