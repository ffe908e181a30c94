#pragma once

#include <QCache>
#include <QString>

class SqlErrorHandler;
class SqlQuery;
class SqliteDatabase;

// Keeps the 100 most recently used statements of a connection prepared, by exact text.
// A cached query stays valid until a later cachedQuery() evicts it: use it at once. Used on
// the database's thread; destroy it before the database is closed.
class SqlQueryCache final
{
public:
    SqlQueryCache(SqliteDatabase *database, SqlErrorHandler *handler);
    ~SqlQueryCache();
    SqlErrorHandler *errorHandler() const { return m_errorHandler; }
    SqlQueryCache(const SqlQueryCache &) = delete;
    SqlQueryCache &operator=(const SqlQueryCache &) = delete;

    // A new prepared query owned by the caller.
    SqlQuery *newQuery(const QString &text);
    // Owned by the cache; prepared on the first request for the text.
    SqlQuery *cachedQuery(const QString &text);

    static constexpr int Capacity = 100;

private:
    QCache<QString, SqlQuery> m_cache;
    SqliteDatabase *m_database;
    SqlErrorHandler *m_errorHandler;
};
