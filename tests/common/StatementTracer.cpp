#include "StatementTracer.h"

#include <shared/SqliteDatabase.h>

#include <sqlite3.h>

#include <utility>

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

StatementTracer::StatementTracer(SqliteDatabase *database)
    : m_database(database)
{
    sqlite3_trace_v2(
        m_database->sqliteDatabaseHandle(), SQLITE_TRACE_STMT, recordStatement, &m_statements);
}

StatementTracer::~StatementTracer()
{
    if (m_database->isOpen())
        sqlite3_trace_v2(m_database->sqliteDatabaseHandle(), 0, nullptr, nullptr);
}

QStringList StatementTracer::takeStatements()
{
    return std::exchange(m_statements, QStringList());
}
