/*
 * Hands out prepared statements by exact text, so that a repeated one skips SQLite's parsing.
 */
#include "SqlQueryCache.h"

#include "SqlQuery.h"

SqlQueryCache::SqlQueryCache(SqliteDatabase *database, SqlErrorHandler *handler)
    : m_cache(Capacity)
    , m_database(database)
    , m_errorHandler(handler)
{
}

SqlQueryCache::~SqlQueryCache() = default;

SqlQuery *SqlQueryCache::newQuery(const QString &text)
{
    auto *query = new SqlQuery(m_database, m_errorHandler); // owned by the caller
    query->prepare(text);
    return query;
}

SqlQuery *SqlQueryCache::cachedQuery(const QString &text)
{
    if (SqlQuery *query = m_cache.object(text))
        return query;
    SqlQuery *query = newQuery(text);
    // Each entry costs 1, so a 101st distinct text makes the cache delete its least recently used
    // query.
    m_cache.insert(text, query); // the cache owns it from here
    return query;
}
