#include "SqliteBackgroundCheckpointer.h"

#include "logging.h"

#include <QElapsedTimer>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

#include <sqlite3.h>

struct SqliteBackgroundCheckpointer::State
{
    QString path;
    std::mutex mutex;
    std::condition_variable idle;
    // A copy was handed to the pool and has not ended.
    bool pending = false;
    // That copy has begun; the destructor waits only for one that has.
    bool running = false;
    // The checkpointer went: a copy that has not begun does nothing.
    bool stopped = false;
    int count = 0;
    // A writer was told of the copy under way and waits for it to end, making no call meanwhile.
    std::atomic<bool> writerWaits = false;
    // The copy's thread starts the log again, holding the gate meanwhile.
    std::atomic<bool> startingAgain = false;
    // Taken by the writer's connection to begin a transaction, and by the copy's thread while it
    // starts the log again: the log never starts again under a transaction of the writer.
    std::mutex gate;
    // A reader kept a copy from the log's end for as long as a writer waited: the copies that
    // follow do not wait for readers again until one has taken the whole log.
    bool readerOutlasted = false;
};

namespace {

// A pool of its own: queued behind scans, imports or page rendering on the shared pool, a copy
// would hold every writer that waits for it for as long as they run.
Q_GLOBAL_STATIC_WITH_ARGS(QThreadPool, checkpointPool, (nullptr))

// Page 1 written back as it stands (the user version given its own value): the write that
// makes SQLite start a fully copied log again. read is the prepared "PRAGMA user_version".
// False when the write lock is taken.
bool writePageOne(sqlite3 *connection, sqlite3_stmt *read)
{
    sqlite3_busy_timeout(connection, 0);
    if (sqlite3_exec(connection, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
        return false;
    bool written = sqlite3_step(read) == SQLITE_ROW;
    const QByteArray write
        = "PRAGMA user_version = " + QByteArray::number(sqlite3_column_int(read, 0));
    sqlite3_reset(read);
    written = written
        && sqlite3_exec(connection, write.constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!written || sqlite3_exec(connection, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_exec(connection, "ROLLBACK", nullptr, nullptr, nullptr);
        return false;
    }
    return true;
}

// The first write after a copy of the whole log starts the log again from its beginning, and
// SQLite syncs the log's new header there at every synchronous setting but off. Made by the
// writer, that sync held its thread for as long as the disk took (up to most of a second on a
// busy one); made here, it holds this thread. Only while the writer's connection is in no
// transaction, and kept so meanwhile by the gate its transactions begin through: a commit here
// would leave a transaction that has read with a snapshot older than the log, whose write
// SQLite then refuses. The writer's other calls go on meanwhile (a read takes the database file,
// a write outside a transaction waits for the lock as for any other connection's). A writer in a
// transaction starts the log again itself. Writers that can wait are told, so that they do not
// wait at the gate instead.
void startLogAgain(sqlite3 *connection, sqlite3 *writer, std::mutex &gate,
    std::atomic<bool> &startingAgain)
{
    sqlite3_mutex *writerLock = sqlite3_db_mutex(writer);
    sqlite3_stmt *read = nullptr;
    // Prepared first: nothing waits at the gate while the schema is read.
    if (!writerLock
        || sqlite3_prepare_v2(connection, "PRAGMA user_version", -1, &read, nullptr) != SQLITE_OK) {
        sqlite3_finalize(read);
        return;
    }
    {
        std::lock_guard lock(gate);
        sqlite3_mutex_enter(writerLock);
        const bool idle = sqlite3_get_autocommit(writer) != 0
            && sqlite3_txn_state(writer, "main") == SQLITE_TXN_NONE;
        sqlite3_mutex_leave(writerLock);
        if (idle) {
            startingAgain = true;
            writePageOne(connection, read);
            startingAgain = false;
        }
    }
    sqlite3_finalize(read);
}

// stopped tells whether the checkpointer went meanwhile; readerOutlasted is the state's, only
// touched by the copy under way.
void checkpoint(const QString &path, sqlite3 *writer, std::mutex &gate,
    const std::atomic<bool> &writerWaits, std::atomic<bool> &startingAgain, bool &readerOutlasted,
    const std::function<bool()> &stopped)
{
    sqlite3 *connection = nullptr;
    int opened = sqlite3_open_v2(path.toUtf8().constData(), &connection,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    // A connection finds the log once it has read the database.
    if (opened == SQLITE_OK) {
        sqlite3_busy_timeout(connection, 5000);
        opened = sqlite3_exec(connection, "PRAGMA schema_version", nullptr, nullptr, nullptr);
    }
    // As the writer syncs: what this connection commits is kept as surely as its own commits.
    if (opened == SQLITE_OK)
        opened = sqlite3_exec(connection, "PRAGMA synchronous = normal", nullptr, nullptr, nullptr);
    if (opened == SQLITE_OK) {
        int logPages = 0;
        int copiedPages = 0;
        int result = sqlite3_wal_checkpoint_v2(
            connection, "main", SQLITE_CHECKPOINT_PASSIVE, &logPages, &copiedPages);
        // A reader of another connection keeps the frames past its snapshot in the log. Ended
        // so, the copy let a writer that waits for it write on at once, the log only grew, and
        // past its bound the writer copied it within a commit on the window's thread. While the
        // writer waits no new frames come, and the readers end or move on to the log's last
        // frame: the copy is made again until it takes the whole log, for a while. A reader that
        // outlasted such a wait (a pass over the whole library) would hold every slice of the
        // writer as long: the copies then end at once until one takes the whole log.
        QElapsedTimer retrying;
        retrying.start();
        while (result == SQLITE_OK && copiedPages < logPages && writerWaits && !readerOutlasted
            && !stopped()) {
            if (retrying.hasExpired(SqliteBackgroundCheckpointer::CopyRetryMilliseconds)) {
                readerOutlasted = true;
                break;
            }
            QThread::msleep(2);
            result = sqlite3_wal_checkpoint_v2(
                connection, "main", SQLITE_CHECKPOINT_PASSIVE, &logPages, &copiedPages);
        }
        if (result == SQLITE_OK && copiedPages == logPages)
            readerOutlasted = false;
        if (result != SQLITE_OK && result != SQLITE_BUSY)
            qCWarning(lcShared).noquote() << "Background checkpoint of" << path
                                          << "failed:" << sqlite3_errstr(result);
        else if (result == SQLITE_OK && logPages > 0 && copiedPages == logPages)
            startLogAgain(connection, writer, gate, startingAgain);
    } else {
        qCWarning(lcShared).noquote() << "Background checkpoint could not read" << path << ":"
                                      << sqlite3_errstr(opened);
    }
    sqlite3_close(connection);
}

} // namespace

SqliteBackgroundCheckpointer::SqliteBackgroundCheckpointer(sqlite3 *connection, const QString &path)
    : m_connection(connection)
    , m_state(std::make_shared<State>())
{
    m_state->path = path;
    // Replaces SQLite's own checkpoints of this connection.
    sqlite3_wal_hook(m_connection, &SqliteBackgroundCheckpointer::logWritten, this);
}

SqliteBackgroundCheckpointer::~SqliteBackgroundCheckpointer()
{
    {
        std::unique_lock lock(m_state->mutex);
        m_state->stopped = true;
        m_state->idle.wait(lock, [this] { return !m_state->running; });
    }
    sqlite3_wal_autocheckpoint(m_connection, LogPagesThreshold);
}

int SqliteBackgroundCheckpointer::checkpointCount() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->count;
}

int SqliteBackgroundCheckpointer::logWritten(
    void *self, sqlite3 *connection, const char *database, int pages)
{
    if (qstrcmp(database, "main") != 0)
        return SQLITE_OK;
    static_cast<SqliteBackgroundCheckpointer *>(self)->m_logPages = pages;
    if (pages < LogPagesThreshold)
        return SQLITE_OK;
    // A writer that starts its next transaction while a copy runs never meets a fully copied
    // log, which then only grows: past a bound the copy is made here, as SQLite's own hook does.
    if (pages >= LogPagesLimit) {
        sqlite3_wal_checkpoint_v2(connection, database, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
        return SQLITE_OK;
    }
    static_cast<SqliteBackgroundCheckpointer *>(self)->startCheckpoint();
    return SQLITE_OK;
}

std::unique_lock<std::mutex> SqliteBackgroundCheckpointer::transactionGate() const
{
    return std::unique_lock(m_state->gate);
}

bool SqliteBackgroundCheckpointer::isStartingLogAgain() const
{
    return m_state->startingAgain;
}

bool SqliteBackgroundCheckpointer::isCheckpointing() const
{
    std::lock_guard lock(m_state->mutex);
    if (m_state->pending)
        m_state->writerWaits = true;
    return m_state->pending;
}

void SqliteBackgroundCheckpointer::startCheckpoint()
{
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->pending || m_state->stopped)
            return;
        m_state->pending = true;
        m_state->writerWaits = false;
    }
    QThreadPool *pool = checkpointPool();
    pool->setMaxThreadCount(1);
    pool->start([state = m_state, writer = m_connection] {
        {
            std::lock_guard lock(state->mutex);
            if (state->stopped) {
                state->pending = false;
                return;
            }
            state->running = true;
        }
        // The writer's connection is closed only once this object went, which waits for a copy
        // that has begun.
        checkpoint(state->path, writer, state->gate, state->writerWaits, state->startingAgain,
            state->readerOutlasted, [&state] {
                std::lock_guard lock(state->mutex);
                return state->stopped;
            });
        std::lock_guard lock(state->mutex);
        state->running = false;
        state->pending = false;
        ++state->count;
        state->idle.notify_all();
    });
}
