#include "SqliteBackgroundCheckpointer.h"

#include "logging.h"

#include <QThreadPool>

#include <condition_variable>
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
};

namespace {

// A pool of its own: queued behind scans, imports or page rendering on the shared pool, a copy
// would hold every writer that waits for it for as long as they run.
Q_GLOBAL_STATIC_WITH_ARGS(QThreadPool, checkpointPool, (nullptr))

void checkpoint(const QString &path)
{
    sqlite3 *connection = nullptr;
    int opened = sqlite3_open_v2(path.toUtf8().constData(), &connection,
        SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    // A connection finds the log once it has read the database.
    if (opened == SQLITE_OK) {
        sqlite3_busy_timeout(connection, 5000);
        opened = sqlite3_exec(connection, "PRAGMA schema_version", nullptr, nullptr, nullptr);
    }
    if (opened == SQLITE_OK) {
        int logPages = 0;
        int copiedPages = 0;
        const int result = sqlite3_wal_checkpoint_v2(
            connection, "main", SQLITE_CHECKPOINT_PASSIVE, &logPages, &copiedPages);
        if (result != SQLITE_OK && result != SQLITE_BUSY)
            qCWarning(lcShared).noquote() << "Background checkpoint of" << path
                                          << "failed:" << sqlite3_errstr(result);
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

bool SqliteBackgroundCheckpointer::isCheckpointing() const
{
    std::lock_guard lock(m_state->mutex);
    return m_state->pending;
}

void SqliteBackgroundCheckpointer::startCheckpoint()
{
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->pending || m_state->stopped)
            return;
        m_state->pending = true;
    }
    QThreadPool *pool = checkpointPool();
    pool->setMaxThreadCount(1);
    pool->start([state = m_state] {
        {
            std::lock_guard lock(state->mutex);
            if (state->stopped) {
                state->pending = false;
                return;
            }
            state->running = true;
        }
        checkpoint(state->path);
        std::lock_guard lock(state->mutex);
        state->running = false;
        state->pending = false;
        ++state->count;
        state->idle.notify_all();
    });
}
