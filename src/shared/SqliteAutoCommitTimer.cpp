/*
 * Turns the timer's signals into one transaction level: updateScheduled opens it, update ends it.
 */
#include "SqliteAutoCommitTimer.h"

#include "SqliteDatabase.h"

SqliteAutoCommitTimer::SqliteAutoCommitTimer(SqliteDatabase *database)
    : UpdateTimer(nullptr)
    , m_database(database)
{
    setMinimumDelay(100);
    setMaximumDelay(2000);
    connect(this, &UpdateTimer::updateScheduled, this, &SqliteAutoCommitTimer::beginAutoCommit);
    connect(this, &UpdateTimer::update, this, &SqliteAutoCommitTimer::autocommit);
}

void SqliteAutoCommitTimer::beginAutoCommit()
{
    m_database->startTransaction();
}

void SqliteAutoCommitTimer::autocommit()
{
    // Within a wider transaction this only lowers the depth; the outermost level sends COMMIT.
    m_database->endTransaction();
}
