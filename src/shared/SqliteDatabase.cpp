#include "SqliteDatabase.h"

#include "DebugLog.h"
#include "SqliteAutoCommitTimer.h"
#include "SqliteBackgroundCheckpointer.h"
#include "SqliteQuery.h"
#include "SqliteUtils.h"
#include "logging.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

// SQLite counts the memory it holds under one process-wide lock, taken by every allocation and
// free of every connection. While a worker thread reads or indexes a large library, the window's
// connection then waits on that lock a few hundred times a second, and on a loaded machine each
// wait gives its processor away: a save of a thousand documents stood still for seconds. We read
// none of those counts, so they are turned off before SQLite starts; the setting only takes
// effect before the first connection of the process.
void disableMemoryStatistics()
{
    static const bool disabled = [] {
        const int result = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
        if (result != SQLITE_OK)
            qCWarning(lcShared) << "SQLite keeps its memory statistics:" << result;
        return result == SQLITE_OK;
    }();
    Q_UNUSED(disabled);
}

} // namespace

SqliteDatabase::SqliteDatabase()
{
    disableMemoryStatistics();
    // Only an older library than the one we were built against lacks what we rely on.
    if (sqlite3_libversion_number() < SQLITE_VERSION_NUMBER) {
        qCWarning(lcShared).noquote()
            << "Not running expected version of SQLite.\n"
            << "Actual version:" << QString::fromLatin1(sqlite3_libversion())
            << "Expected version:" << QString::fromLatin1(SQLITE_VERSION);
    }
    if (sqlite3_threadsafe() == 0)
        qCWarning(lcShared) << "SQLite was compiled without thread-safety enabled.";
}

SqliteDatabase::~SqliteDatabase()
{
    if (m_database)
        close();
    m_autoCommitTimer.reset();
}

static_assert(SqliteDatabase::ReadOnly == SQLITE_OPEN_READONLY
    && SqliteDatabase::ReadWrite == SQLITE_OPEN_READWRITE
    && SqliteDatabase::Create == SQLITE_OPEN_CREATE && SqliteDatabase::NoMutex == SQLITE_OPEN_NOMUTEX);

bool SqliteDatabase::open(const QString &path, QFlags<SqliteDatabase::OpenFlag> flags)
{
    // Opening again must not leak the connection held so far.
    if (m_database && !close())
        return false;
    const int openFlags = int(flags) & (ReadOnly | ReadWrite | Create | NoMutex);
    const int result = sqlite3_open_v2(path.toUtf8().constData(), &m_database, openFlags, nullptr);
    checkResult("open database", result, SQLITE_OK, path);
    if (result != SQLITE_OK)
        return false;
    m_filePath = path;
    configure();
    return true;
}

void SqliteDatabase::configure()
{
    // Another connection's lock is waited for a while rather than failing the statement.
    sqlite3_busy_timeout(m_database, BusyTimeoutMs);
    execute(u"PRAGMA foreign_keys = ON"_s);
    if (sqlite3_db_readonly(m_database, "main") == 0) {
        execute(u"PRAGMA journal_mode = WAL"_s);
        execute(u"PRAGMA synchronous = normal"_s);
    }
}

bool SqliteDatabase::close()
{
    commitAutoTransaction();
    // A checkpoint under way ends before the connection goes.
    m_checkpointer.reset();
    if (m_queryCount > 0) {
        qCWarning(lcShared) << "Closed database with active queries";
        for (SqliteQuery *query : std::as_const(m_queries))
            qCWarning(lcShared).noquote()
                << "Active query" << u"\"%1\""_s.arg(query->currentQuery());
    }
    const int result = sqlite3_close(m_database);
    checkResult("close database", result, SQLITE_OK, m_filePath);
    if (result != SQLITE_OK)
        return false;
    m_database = nullptr;
    m_filePath.clear();
    return true;
}

void SqliteDatabase::setBackgroundCheckpoints(bool enabled)
{
    if (!enabled) {
        m_checkpointer.reset();
        return;
    }
    if (m_checkpointer || !m_database || m_filePath.isEmpty())
        return;
    if (SqliteUtils::queryResultOneData(this, u"PRAGMA journal_mode"_s).toString() != u"wal"_s)
        return;
    m_checkpointer = std::make_unique<SqliteBackgroundCheckpointer>(m_database, m_filePath);
}

bool SqliteDatabase::isCheckpointing() const
{
    return m_checkpointer && m_checkpointer->isCheckpointing();
}

bool SqliteDatabase::isCheckpointingLongLog() const
{
    return m_checkpointer && m_checkpointer->isCheckpointingLongLog();
}

bool SqliteDatabase::isStartingLogAgain() const
{
    return m_checkpointer && m_checkpointer->isStartingLogAgain();
}

int SqliteDatabase::logPages() const
{
    return m_checkpointer ? m_checkpointer->logPages() : 0;
}

QString SqliteDatabase::errorText() const
{
    return QString::fromUtf16(static_cast<const char16_t *>(sqlite3_errmsg16(m_database)));
}

qint64 SqliteDatabase::lastInsertRowId() const
{
    return m_database ? sqlite3_last_insert_rowid(m_database) : 0;
}

int SqliteDatabase::lastQueryRowsModified() const
{
    return m_database ? sqlite3_changes(m_database) : 0;
}

SqliteDatabase::ChangeMark SqliteDatabase::changeMark()
{
    ChangeMark mark;
    if (!m_database)
        return mark;
    mark.ownChanges = sqlite3_total_changes64(m_database);
    sqlite3_stmt *statement = nullptr;
    if (sqlite3_prepare_v2(m_database, "PRAGMA data_version", -1, &statement, nullptr) == SQLITE_OK
        && sqlite3_step(statement) == SQLITE_ROW)
        mark.othersCommits = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return mark;
}

bool SqliteDatabase::execute(const QString &statement)
{
    return SqliteUtils::exec(this, statement);
}

void SqliteDatabase::startTransaction()
{
    if (m_transactionDepth == 0) {
        beginOutermost(u"BEGIN"_s);
        m_rollbackMarked = false;
    }
    ++m_transactionDepth;
}

bool SqliteDatabase::endTransaction()
{
    LOG_ASSERT(m_transactionDepth > 0, return false);
    if (--m_transactionDepth > 0)
        return true;
    m_transactionLost = false;
    if (!m_database)
        return false;
    const auto ended = [this](TransactionEnd end) {
        if (m_transactionEndHandler)
            m_transactionEndHandler(end);
    };
    if (m_rollbackMarked) {
        // SQLite may already have rolled back after a failure of its own.
        const bool rolledBack = sqlite3_get_autocommit(m_database) || execute(u"ROLLBACK"_s);
        ended(TransactionEnd::RolledBack);
        return rolledBack;
    }
    if (execute(u"COMMIT"_s)) {
        ended(TransactionEnd::Committed);
        return true;
    }
    if (!sqlite3_get_autocommit(m_database)) {
        LOG_STANDARD << "commit failed, rolling back:" << errorText();
        execute(u"ROLLBACK"_s);
    }
    ended(TransactionEnd::CommitFailed);
    return false;
}

void SqliteDatabase::rollbackTransaction()
{
    m_rollbackMarked = true;
}

void SqliteDatabase::noteFailedStatement()
{
    if (m_transactionDepth == 0 || !m_database || m_transactionLost
        || !sqlite3_get_autocommit(m_database))
        return;
    LOG_STANDARD << "SQLite rolled back the open transaction:" << errorText();
    m_transactionLost = true;
    m_rollbackMarked = true;
    // Its writes so far are gone now, not only once it ends: ids handed out in it are free
    // again for the writes still to come.
    if (m_transactionEndHandler)
        m_transactionEndHandler(TransactionEnd::RolledBack);
}

void SqliteDatabase::resumeLostTransaction()
{
    if (!m_transactionLost)
        return;
    m_transactionLost = false;
    if (m_transactionDepth > 0 && m_database && sqlite3_get_autocommit(m_database))
        beginOutermost(u"BEGIN"_s);
}

bool SqliteDatabase::beginOutermost(const QString &statement)
{
    // The checkpoints' thread starts the log again only while no transaction is open here.
    std::unique_lock<std::mutex> gate;
    if (m_checkpointer)
        gate = m_checkpointer->transactionGate();
    return execute(statement);
}

bool SqliteDatabase::tryWriteLock()
{
    if (!m_database)
        return false;
    // A file that SQLite could open for reading only takes the lock, and then refuses every
    // write.
    if (sqlite3_db_readonly(m_database, "main") == 1)
        return false;
    // The probe answers at once instead of waiting for the other connection.
    sqlite3_busy_timeout(m_database, 0);
    bool locked = beginOutermost(u"BEGIN EXCLUSIVE"_s);
    if (locked && !execute(u"COMMIT"_s)) {
        // The probe must not leave the connection holding the lock in an open transaction.
        execute(u"ROLLBACK"_s);
        locked = false;
    }
    sqlite3_busy_timeout(m_database, BusyTimeoutMs);
    return locked;
}

void SqliteDatabase::setAutoTransactionEnabled(bool enabled)
{
    if (!enabled) {
        m_autoCommitTimer.reset();
        return;
    }
    if (!m_autoCommitTimer)
        m_autoCommitTimer = std::make_unique<SqliteAutoCommitTimer>(this);
}

void SqliteDatabase::startAutoTransaction()
{
    if (m_autoCommitTimer)
        m_autoCommitTimer->scheduleUpdate();
}

void SqliteDatabase::commitAutoTransaction()
{
    if (m_autoCommitTimer)
        m_autoCommitTimer->emitPendingUpdate();
}

void SqliteDatabase::registerQuery(SqliteQuery *query)
{
    m_queries.insert(query);
    ++m_queryCount;
}

void SqliteDatabase::releaseQuery(SqliteQuery *query)
{
    if (m_queries.remove(query))
        --m_queryCount;
}

void SqliteDatabase::logError(const char *action, const QString &error, const QString &query) const
{
    QString message = u"Error in %1 \"%2\""_s.arg(QString::fromLatin1(action), error);
    if (!query.isEmpty())
        message += u" : \"%1\""_s.arg(query);
    qCWarning(lcShared).noquote() << message;
}

void SqliteDatabase::checkResult(
    const char *action, int result, int expected, const QString &query) const
{
    if (result != (expected < 0 ? SQLITE_OK : expected))
        logError(action, errorText(), query);
}
