#pragma once

#include <shared/Option.h>
#include <shared/SqlQueryCache.h>

#include <QList>
#include <QMetaEnum>
#include <QMetaObject>
#include <QString>

class SqlErrorHandler;
class SqlQuery;
class SqliteDatabase;

// Base of the table mappers of the library database: the connection (not owned), the error
// handler its statements report to (not owned, may be null) and a cache of prepared statements.
// Used on the connection's thread only.
//
// Stored forms: a bool as the text "true" or "false" (a statement that selects on such a column
// also accepts 1 and 0), an empty or null string as the empty text, an enumeration by its key
// name, read back without regard to case.
class MapperBase
{
public:
    MapperBase(SqliteDatabase *database, SqlErrorHandler *errorHandler);
    ~MapperBase();
    MapperBase(const MapperBase &) = delete;
    MapperBase &operator=(const MapperBase &) = delete;

    SqliteDatabase *database() const { return m_database; }
    // Told of every failing statement the mapper prepares; null for a mapper that reports none.
    SqlErrorHandler *errorHandler() const { return m_queryCache.errorHandler(); }

    // A fresh prepared statement with the mapper's error handler; the caller owns it.
    SqlQuery *newQuery(const QString &sql) const;
    // Owned by the cache and shared by every use of the same text: it keeps its last bound
    // values, so bind every parameter before each run. Evicting it deletes it, so use it at once.
    SqlQuery *cachedQuery(const QString &sql) const;

    // Deletes the rows whose column holds one of the ids, one statement per id, inside whatever
    // transaction the caller holds. Table and column are the program's own names.
    static void removeFromList(
        SqlQuery *query, const QString &table, const QString &column, const QList<int> &ids);

    // The key of a value of an enumeration declared to a meta-object; empty for a value outside
    // the enumeration.
    static QString enumToKey(const QMetaObject &metaObject, const char *enumName, int value);
    // The value of the first key, in key order, that equals the text without regard to case;
    // unset when none does.
    static Option<int> enumFromKey(
        const QMetaObject &metaObject, const char *enumName, const QString &key);

    // The same for enumerations declared with Q_ENUM.
    template <typename Enum> static QString enumToKey(Enum value)
    {
        return keyOf(QMetaEnum::fromType<Enum>(), int(value));
    }
    template <typename Enum> static Option<Enum> enumFromKey(const QString &key)
    {
        const Option<int> value = valueOf(QMetaEnum::fromType<Enum>(), key);
        return value.isSet() ? Option<Enum>(Enum(value.value())) : Option<Enum>();
    }

private:
    static QString keyOf(const QMetaEnum &metaEnum, int value);
    static Option<int> valueOf(const QMetaEnum &metaEnum, const QString &key);

    SqliteDatabase *m_database;
    mutable SqlQueryCache m_queryCache;
};
