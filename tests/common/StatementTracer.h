#pragma once

#include <QStringList>

class SqliteDatabase;

// Records every statement that starts running on a connection, as the engine sees it, from
// construction until destruction. The connection must stay open while the tracer lives.
class StatementTracer final
{
public:
    explicit StatementTracer(SqliteDatabase *database);
    ~StatementTracer();
    StatementTracer(const StatementTracer &) = delete;
    StatementTracer &operator=(const StatementTracer &) = delete;

    const QStringList &statements() const { return m_statements; }
    QStringList takeStatements();

private:
    SqliteDatabase *m_database;
    QStringList m_statements;
};
