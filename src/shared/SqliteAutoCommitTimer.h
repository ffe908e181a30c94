#pragma once

#include "UpdateTimer.h"

class SqliteDatabase;

// Wraps a burst of writes on a connection in one transaction: the first write begins it, and
// it ends once writes pause. Lives on the thread that enabled it.
class SqliteAutoCommitTimer final : public UpdateTimer
{
    Q_OBJECT
public:
    explicit SqliteAutoCommitTimer(SqliteDatabase *database);

private Q_SLOTS:
    void beginAutoCommit();
    void autocommit();

private:
    SqliteDatabase *m_database;
};
