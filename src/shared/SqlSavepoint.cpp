#include "SqlSavepoint.h"

#include "DebugLog.h"
#include "SqlQuery.h"
#include "SqliteDatabase.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {
// Units nest strictly, so one name serves all: SQLite rolls back to, and releases, the most
// recent savepoint of that name.
const QString SavepointName = u"write_unit"_s;
} // namespace

SqlSavepoint::SqlSavepoint(SqliteDatabase *database, SqlErrorHandler *errorHandler)
    : m_database(database)
    , m_errorHandler(errorHandler)
{
    // Counted as a transaction level, so that guards opened inside the unit do not BEGIN again
    // and only the outermost level commits.
    m_database->startTransaction();
    m_active = run(u"SAVEPOINT "_s + SavepointName);
    if (!m_active) {
        LOG_STANDARD << "could not set a savepoint:" << m_database->errorText();
        // Nothing was written in the unit, so nothing is undone: its level is given back.
        m_finished = true;
        m_database->endTransaction();
    }
}

SqlSavepoint::~SqlSavepoint()
{
    if (!m_finished)
        rollback();
}

bool SqlSavepoint::commit()
{
    if (!m_active)
        return false;
    LOG_ASSERT(!m_finished, return false);
    if (!run(u"RELEASE "_s + SavepointName)) {
        rollback();
        return false;
    }
    m_finished = true;
    return m_database->endTransaction();
}

void SqlSavepoint::rollback()
{
    if (!m_active)
        return;
    LOG_ASSERT(!m_finished, return );
    m_finished = true;
    sqlite3 *handle = m_database->sqliteDatabaseHandle();
    // After some failures (disk full, I/O error) SQLite has already rolled the whole transaction
    // back, savepoints included: nothing is left to keep, and COMMIT must not be sent.
    const bool transactionLost = !handle || sqlite3_get_autocommit(handle);
    if (transactionLost)
        LOG_STANDARD << "the enclosing transaction was already rolled back by SQLite";
    if (transactionLost || !run(u"ROLLBACK TO "_s + SavepointName)) {
        // The unit cannot be undone alone: undo the whole transaction rather than keep half.
        m_database->rollbackTransaction();
    } else {
        run(u"RELEASE "_s + SavepointName);
    }
    m_database->endTransaction();
}

bool SqlSavepoint::run(const QString &statement) const
{
    SqlQuery query(m_database, m_errorHandler);
    return query.exec(statement);
}
