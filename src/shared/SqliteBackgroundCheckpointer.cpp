#include "SqliteBackgroundCheckpointer.h"

#include "logging.h"

#include <QElapsedTimer>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

#include <sqlite3.h>

// The log's length in frames, and how many of them are copied into the database file; written
// by the writer's hook and by the copy's thread, read by both.
struct SqliteLogLengths
{
    std::atomic<int> pages = 0;
    std::atomic<int> copied = 0;
};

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
    // A reader kept the log from starting again for as long as a writer waited: the copies
    // that follow do not try again until the log has started again.
    bool startOutlasted = false;
    SqliteLogLengths log;
    // The last copy ended before the log's end.
    bool copyEndedShort = false;
    // A writer asking about a long log handed it to a copy since its last commit; only touched
    // on the writer's thread.
    bool handedOver = false;
};

namespace {

// A pool of its own: queued behind scans, imports or page rendering on the shared pool, a copy
// would hold every writer that waits for it for as long as they run.
Q_GLOBAL_STATIC_WITH_ARGS(QThreadPool, checkpointPool, (nullptr))

// The log's length after the last commit of the copy's connection, from its hook.
int lengthAfterCommit(void *length, sqlite3 *, const char *database, int pages)
{
    if (qstrcmp(database, "main") == 0)
        *static_cast<int *>(length) = pages;
    return SQLITE_OK;
}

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
// wait at the gate instead. SQLite starts the log again only while no other connection reads
// in it: the write then only appends to it. logPages is the log's length as it was copied;
// log takes the new log's.
enum class LogStart { Started, WriterBusy, NotStarted };
LogStart startLogAgain(sqlite3 *connection, sqlite3 *writer, std::mutex &gate,
    std::atomic<bool> &startingAgain, int logPages, SqliteLogLengths &log)
{
    sqlite3_mutex *writerLock = sqlite3_db_mutex(writer);
    sqlite3_stmt *read = nullptr;
    // Prepared first: nothing waits at the gate while the schema is read.
    if (!writerLock
        || sqlite3_prepare_v2(connection, "PRAGMA user_version", -1, &read, nullptr) != SQLITE_OK) {
        sqlite3_finalize(read);
        return LogStart::NotStarted;
    }
    LogStart start = LogStart::WriterBusy;
    {
        std::lock_guard lock(gate);
        sqlite3_mutex_enter(writerLock);
        const bool idle = sqlite3_get_autocommit(writer) != 0
            && sqlite3_txn_state(writer, "main") == SQLITE_TXN_NONE;
        sqlite3_mutex_leave(writerLock);
        if (idle) {
            startingAgain = true;
            int length = logPages;
            sqlite3_wal_hook(connection, &lengthAfterCommit, &length);
            const bool written = writePageOne(connection, read);
            sqlite3_wal_hook(connection, nullptr, nullptr);
            start = written && length < logPages ? LogStart::Started : LogStart::NotStarted;
            // Within the gate: the writer's next commit, which tells the length again, comes
            // after this.
            if (start == LogStart::Started) {
                log.copied = 0;
                log.pages = length;
            }
            startingAgain = false;
        }
    }
    sqlite3_finalize(read);
    return start;
}

// stopped tells whether the checkpointer went meanwhile; readerOutlasted and
// startOutlasted are the state's, only touched by the copy under way. True when the copy
// ended before the log's end.
bool checkpoint(const QString &path, sqlite3 *writer, std::mutex &gate,
    const std::atomic<bool> &writerWaits, std::atomic<bool> &startingAgain, bool &readerOutlasted,
    bool &startOutlasted, SqliteLogLengths &log, const std::function<bool()> &stopped)
{
    bool endedShort = false;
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
        // What a copy took is told to the writer's hook, which copies only a short rest itself.
        const auto copy = [&] {
            const int copied = sqlite3_wal_checkpoint_v2(
                connection, "main", SQLITE_CHECKPOINT_PASSIVE, &logPages, &copiedPages);
            if (copied == SQLITE_OK)
                log.copied = copiedPages;
            return copied;
        };
        int result = copy();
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
            result = copy();
        }
        if (result == SQLITE_OK && copiedPages == logPages)
            readerOutlasted = false;
        if (result != SQLITE_OK && result != SQLITE_BUSY)
            qCWarning(lcShared).noquote() << "Background checkpoint of" << path
                                          << "failed:" << sqlite3_errstr(result);
        else if (result == SQLITE_OK && logPages > 0 && copiedPages == logPages) {
            LogStart start = startLogAgain(connection, writer, gate, startingAgain, logPages, log);
            // A reader of another connection in the log keeps it from starting again, and a
            // writer that waited for the copy wrote on into the long log, past its bound. While
            // the writer waits, the start is tried again, for what is left of the while; after
            // a reader has outlasted that, not until the log has started again.
            while (start == LogStart::NotStarted && writerWaits && !startOutlasted && !stopped()) {
                if (retrying.hasExpired(SqliteBackgroundCheckpointer::CopyRetryMilliseconds)) {
                    startOutlasted = true;
                    break;
                }
                QThread::msleep(2);
                // The write that did not start the log again appended to it: copied first.
                result = copy();
                if (result != SQLITE_OK && result != SQLITE_BUSY)
                    break;
                if (result == SQLITE_OK && copiedPages == logPages)
                    start = startLogAgain(connection, writer, gate, startingAgain, logPages, log);
            }
            if (start == LogStart::Started)
                startOutlasted = false;
        }
        endedShort = (result == SQLITE_OK || result == SQLITE_BUSY) && copiedPages < logPages;
    } else {
        qCWarning(lcShared).noquote() << "Background checkpoint could not read" << path << ":"
                                      << sqlite3_errstr(opened);
    }
    sqlite3_close(connection);
    return endedShort;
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
    State &state = *static_cast<SqliteBackgroundCheckpointer *>(self)->m_state;
    state.handedOver = false;
    SqliteLogLengths &log = state.log;
    const int before = log.pages.exchange(pages);
    // A log shorter than before has started again: none of it is copied yet.
    if (pages < before)
        log.copied = 0;
    if (pages < LogPagesThreshold)
        return SQLITE_OK;
    // A writer that starts its next transaction while a copy runs never meets a fully copied
    // log, which then only grows: past a bound the copy is made here, as SQLite's own hook does.
    // Only a rest about as long as this commit's frames, though, which no copy could have had
    // yet: a longer one (frames that a reader of another connection kept from the copies until
    // it ended, tens of thousands) would hold the writer's thread for all of them, and is left
    // to the copy's thread, up to a bound four times as long.
    const int written = pages < before ? pages : pages - before;
    if (pages >= LogPagesLimit
        && (pages - log.copied <= std::max(written, LogPagesThreshold)
            || pages >= LogPagesHardLimit)) {
        int logPages = 0;
        int copied = 0;
        if (sqlite3_wal_checkpoint_v2(
                connection, database, SQLITE_CHECKPOINT_PASSIVE, &logPages, &copied)
            == SQLITE_OK)
            log.copied = copied;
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

int SqliteBackgroundCheckpointer::logPages() const
{
    return m_state->log.pages;
}

bool SqliteBackgroundCheckpointer::isCheckpointingLongLog()
{
    if (m_state->log.pages < LogPagesLimit / 2)
        return false;
    bool endedShort = false;
    {
        std::lock_guard lock(m_state->mutex);
        endedShort = m_state->copyEndedShort;
    }
    // Once a commit: a copy that a reader keeps short again is not made again at every look.
    if (endedShort && !m_state->handedOver) {
        m_state->handedOver = true;
        startCheckpoint();
    }
    return isCheckpointing();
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
        const bool endedShort
            = checkpoint(state->path, writer, state->gate, state->writerWaits, state->startingAgain,
                state->readerOutlasted, state->startOutlasted, state->log, [&state] {
                    std::lock_guard lock(state->mutex);
                    return state->stopped;
                });
        std::lock_guard lock(state->mutex);
        state->copyEndedShort = endedShort;
        state->running = false;
        state->pending = false;
        ++state->count;
        state->idle.notify_all();
    });
}
