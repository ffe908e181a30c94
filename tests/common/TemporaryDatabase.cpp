#include "TemporaryDatabase.h"

#include "StatementTracer.h"

#include <shared/SqliteQuery.h>

#include <QFile>

TemporaryDatabase::TemporaryDatabase(const QString &fileName)
    : TemporaryDatabase(fileName, QString())
{
}

TemporaryDatabase::TemporaryDatabase(const QString &fileName, const QString &sourceFile)
    : m_filePath(m_directory.filePath(fileName))
    , m_database(std::make_unique<SqliteDatabase>())
{
    // A failed copy leaves an empty database, which the test finds without its tables.
    if (!sourceFile.isEmpty())
        QFile::copy(sourceFile, m_filePath);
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
