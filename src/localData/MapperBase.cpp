#include "MapperBase.h"

#include <shared/SqlQuery.h>

using namespace Qt::StringLiterals;

MapperBase::MapperBase(SqliteDatabase *database, SqlErrorHandler *errorHandler)
    : m_database(database)
    , m_queryCache(database, errorHandler)
{
}

MapperBase::~MapperBase() = default;

SqlQuery *MapperBase::newQuery(const QString &sql) const
{
    return m_queryCache.newQuery(sql);
}

SqlQuery *MapperBase::cachedQuery(const QString &sql) const
{
    return m_queryCache.cachedQuery(sql);
}

void MapperBase::removeFromList(
    SqlQuery *query, const QString &table, const QString &column, const QList<int> &ids)
{
    query->prepare(u"DELETE FROM %1 WHERE %2 = :id"_s.arg(table, column));
    for (int id : ids) {
        query->bindValue(":id", id);
        query->exec();
    }
}

QString MapperBase::enumToKey(const QMetaObject &metaObject, const char *enumName, int value)
{
    const int index = metaObject.indexOfEnumerator(enumName);
    return index < 0 ? QString() : keyOf(metaObject.enumerator(index), value);
}

Option<int> MapperBase::enumFromKey(
    const QMetaObject &metaObject, const char *enumName, const QString &key)
{
    const int index = metaObject.indexOfEnumerator(enumName);
    return index < 0 ? Option<int>() : valueOf(metaObject.enumerator(index), key);
}

QString MapperBase::keyOf(const QMetaEnum &metaEnum, int value)
{
    return QString::fromLatin1(metaEnum.valueToKey(value));
}

Option<int> MapperBase::valueOf(const QMetaEnum &metaEnum, const QString &key)
{
    for (int i = 0; i < metaEnum.keyCount(); ++i) {
        if (key.compare(QLatin1StringView(metaEnum.key(i)), Qt::CaseInsensitive) == 0)
            return metaEnum.value(i);
    }
    return {};
}
