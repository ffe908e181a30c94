#pragma once

#include <shared/SqliteDatabase.h>

#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class StatementTracer;

// A fresh database file in its own temporary directory, open for reading and writing.
// Can record the statements SQLite runs on the connection, as the engine sees them.
class TemporaryDatabase
{
public:
    explicit TemporaryDatabase(const QString &fileName = QStringLiteral("test.sqlite"));
    ~TemporaryDatabase();

    SqliteDatabase *database() const { return m_database.get(); }
    QString directory() const { return m_directory.path(); }
    QString filePath() const { return m_filePath; }

    // Runs text on the connection; false on failure (the query has warned why).
    bool exec(const QString &text) const;

    // From now on, every statement that starts running on the connection is recorded.
    void traceStatements();
    QStringList takeStatements();

protected:
    // Opens a copy of sourceFile, or a new empty file when sourceFile is empty.
    TemporaryDatabase(const QString &fileName, const QString &sourceFile);

private:
    QTemporaryDir m_directory;
    QString m_filePath;
    std::unique_ptr<SqliteDatabase> m_database;
    std::unique_ptr<StatementTracer> m_tracer;
};
