#include "TemporaryDatabase.h"

#include "StatementTracer.h"

#include <shared/SqliteQuery.h>

TemporaryDatabase::TemporaryDatabase(const QString &fileName)
    : m_filePath(m_directory.filePath(fileName))
    , m_database(std::make_unique<SqliteDatabase>())
{
    m_database->open(m_filePath, SqliteDatabase::ReadWrite | SqliteDatabase::Create);
}

TemporaryDatabase::~TemporaryDatabase() = default;

bool TemporaryDatabase::exec(const QString &text) const
{
    SqliteQuery query(m_database.get());
    return query.exec(text);
}

void TemporaryDatabase::traceStatements()
{
    if (!m_tracer)
        m_tracer = std::make_unique<StatementTracer>(m_database.get());
}

QStringList TemporaryDatabase::takeStatements()
{
    return m_tracer ? m_tracer->takeStatements() : QStringList();
}
