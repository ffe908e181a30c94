/*
 * Maps the storage operations to SQL on the rows of one origin, using statements from
 * cachedQuery(). Reading methods copy their result out and then reset the statement, so that no
 * read stays open in a query that will be used again. setItem() runs two statements: it measures
 * the origin first and writes only when the new total fits.
 */
#include "HtmlLocalStorageMapper.h"

#include <shared/DebugLog.h>
#include <shared/SqlQuery.h>

using namespace Qt::StringLiterals;

HtmlLocalStorageMapper::HtmlLocalStorageMapper(
    SqliteDatabase *database, SqlErrorHandler *errorHandler)
    : MapperBase(database, errorHandler)
{
}

void HtmlLocalStorageMapper::setItem(
    const QString &origin, const QString &key, const QString &value)
{
    // The origin's other items plus this one must stay within the limit; when the size
    // cannot be read the write is refused rather than let through unchecked.
    SqlQuery *size = cachedQuery(u"SELECT TOTAL(LENGTH(key) + IFNULL(LENGTH(value), 0)) "
                                 "FROM HtmlLocalStorage WHERE origin = :origin AND key <> :key"_s);
    // Leaving the key's own row out of the sum makes a replacement count once: when 120 characters
    // replace a value of 100, only the 120 are added.
    size->bindValue(":origin", origin);
    size->bindValue(":key", key);
    // TOTAL yields one row even for an origin without items, with the value 0, so a missing row
    // here means a failure and not an empty origin.
    if (!size->exec() || !size->next()) {
        LOG_STANDARD << "refused a local storage item of" << origin << ": size unknown";
        return;
    }
    const qint64 used = size->value(0).toLongLong();
    // Ends the read before the insert below writes to the same table.
    size->reset();
    const qint64 needed = used + key.size() + value.size();
    // The limit itself is still allowed: with 5242870 characters used, a key of 4 and a value of 6
    // reach exactly 5242880 and are stored; one character more is refused, and the item's old
    // value stays.
    if (needed > MaxOriginSize) {
        LOG_STANDARD << "refused a local storage item of" << origin << ":" << needed
                     << "characters exceed the limit of" << MaxOriginSize;
        return;
    }

    SqlQuery *query = cachedQuery(u"INSERT OR REPLACE INTO HtmlLocalStorage (origin, key, value) "
                                  "VALUES (:origin, :key, :value)"_s);
    query->bindValue(":origin", origin);
    query->bindValue(":key", key);
    query->bindValue(":value", value);
    query->exec();
}

QString HtmlLocalStorageMapper::getItem(const QString &origin, const QString &key)
{
    SqlQuery *query = cachedQuery(
        u"SELECT value FROM HtmlLocalStorage WHERE key = :key and origin = :origin"_s);
    query->bindValue(":key", key);
    query->bindValue(":origin", origin);
    QString value;
    if (query->exec() && query->next())
        value = query->value(0).toString();
    query->reset();
    return value;
}

void HtmlLocalStorageMapper::removeItem(const QString &origin, const QString &key)
{
    SqlQuery *query
        = cachedQuery(u"DELETE FROM HtmlLocalStorage WHERE key = :key and origin = :origin"_s);
    query->bindValue(":key", key);
    query->bindValue(":origin", origin);
    query->exec();
}

void HtmlLocalStorageMapper::clear(const QString &origin)
{
    SqlQuery *query = cachedQuery(u"DELETE FROM HtmlLocalStorage WHERE origin = :origin"_s);
    query->bindValue(":origin", origin);
    query->exec();
}

int HtmlLocalStorageMapper::length(const QString &origin)
{
    SqlQuery *query
        = cachedQuery(u"SELECT COUNT(*) FROM HtmlLocalStorage WHERE origin = :origin"_s);
    query->bindValue(":origin", origin);
    int count = 0;
    if (query->exec() && query->next())
        count = query->value(0).toInt();
    query->reset();
    return count;
}

QString HtmlLocalStorageMapper::key(const QString &origin, int index)
{
    SqlQuery *query = cachedQuery(u"SELECT key FROM HtmlLocalStorage WHERE origin = :origin "
                                  "ORDER BY key LIMIT :index,1"_s);
    // LIMIT skips index rows and returns the next one, so index 2 gives the third key. Adding or
    // removing a key shifts the positions after it, which matters to a page that deletes while it
    // counts upwards.
    query->bindValue(":origin", origin);
    query->bindValue(":index", index);
    QString key;
    if (query->exec() && query->next())
        key = query->value(0).toString();
    query->reset();
    return key;
}
