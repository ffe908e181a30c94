#include "SqliteIndexTermIterator.h"

#include <shared/SqlQuery.h>

using namespace Qt::StringLiterals;

SqliteIndexTermIterator::SqliteIndexTermIterator(SqliteDatabase *database, const QString &tableName)
    : m_query(std::make_unique<SqlQuery>(database))
    , m_tableName(tableName)
{
    m_query->prepare(
        u"SELECT term, documents FROM %1 WHERE term >= :term AND col = '*'"_s.arg(tableName));
}

SqliteIndexTermIterator::~SqliteIndexTermIterator() = default;

bool SqliteIndexTermIterator::find(const QString &term)
{
    m_currentTerm.clear();
    m_frequency = 0;
    m_query->bindValue(":term", term);
    m_found = m_query->exec();
    return m_found;
}

bool SqliteIndexTermIterator::next()
{
    if (m_found && m_query->next()) {
        m_currentTerm = m_query->value(0).toString();
        m_frequency = m_query->value(1).toInt();
        return true;
    }
    m_currentTerm.clear();
    m_frequency = 0;
    return false;
}
