#include "TemporaryDatabase.h"

#include <shared/SqliteQuery.h>

#include <sqlite3.h>

namespace {
int recordStatement(unsigned type, void *context, void *statement, void *)
{
    if (type == SQLITE_TRACE_STMT) {
        const char *sql = sqlite3_sql(static_cast<sqlite3_stmt *>(statement));
        static_cast<QStringList *>(context)->append(QString::fromUtf8(sql ? sql : ""));
    }
    return 0;
}
} // namespace

TemporaryDatabase::TemporaryDatabase(const QString &fileName)
    : m_filePath(m_directory.filePath(fileName))
    , m_database(std::make_unique<SqliteDatabase>())
{
    m_database->open(m_filePath, SqliteDatabase::ReadWrite | SqliteDatabase::Create);
}

TemporaryDatabase::~TemporaryDatabase()
{
    if (m_database->isOpen())
        sqlite3_trace_v2(m_database->sqliteDatabaseHandle(), 0, nullptr, nullptr);
}

bool TemporaryDatabase::exec(const QString &text) const
{
    SqliteQuery query(m_database.get());
    return query.exec(text);
}

void TemporaryDatabase::traceStatements()
{
    sqlite3_trace_v2(
        m_database->sqliteDatabaseHandle(), SQLITE_TRACE_STMT, recordStatement, &m_statements);
}

QStringList TemporaryDatabase::takeStatements()
{
    return std::exchange(m_statements, QStringList());
}
