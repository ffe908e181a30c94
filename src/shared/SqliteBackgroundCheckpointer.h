#pragma once

#include <QString>

#include <memory>
#include <mutex>

struct sqlite3;

// Takes the checkpoints of a database in write-ahead-log mode off the thread that writes it.
// SQLite copies the log back into the database file within the commit that makes the log
// long, which holds that thread for the copy and the file syncs; with this object the
// commit only hands the copy to a worker of the global thread pool, which makes it through a
// connection of its own while the writes go on (a passive checkpoint: it never waits for the
// writer nor holds it up). A copy that took the whole log also starts the log again, and SQLite
// syncs the log's new header there, so that the writer's next commit only appends to it; the
// writer's connection begins no transaction meanwhile (transactionGate()), and a writer in a
// transaction just then starts the log again itself. A copy that a reader's snapshot keeps from
// the log's end is made again while the writer waits, for a while (CopyRetryMilliseconds), so
// that the log can still start again; after a reader has outlasted that, not until a copy has
// taken the whole log. A reader in the log also keeps it from starting again: while a writer
// waits, that start is tried again for the same while; after a reader has outlasted it, not
// until the log has started again. One copy runs at a time. Made and destroyed on the writing
// connection's thread, never within a call of its connection; the destructor waits for a copy under
// way and gives the connection its own checkpoints back.
class SqliteBackgroundCheckpointer final
{
public:
    // The log length, in pages, at which a copy starts: SQLite's own default.
    static constexpr int LogPagesThreshold = 1000;
    // Past this many pages the copy is made at once by the writer, so the log stays bounded:
    // the rest that its last commit left, while the copies keep up; past the hard bound all of
    // it.
    static constexpr int LogPagesLimit = 8 * LogPagesThreshold;
    static constexpr int LogPagesHardLimit = 4 * LogPagesLimit;
    // How long a copy that a reader kept from the end of the log is made again while a writer
    // waits for it; within the bound of such a writer's wait (DocumentBatchWriter).
    static constexpr int CopyRetryMilliseconds = 200;

    // connection is the writing connection to the file at path; not owned.
    SqliteBackgroundCheckpointer(sqlite3 *connection, const QString &path);
    ~SqliteBackgroundCheckpointer();
    SqliteBackgroundCheckpointer(const SqliteBackgroundCheckpointer &) = delete;
    SqliteBackgroundCheckpointer &operator=(const SqliteBackgroundCheckpointer &) = delete;

    // How many copies have been made so far.
    int checkpointCount() const;
    // Whether a copy waits or runs. The log starts again from its beginning only after a copy
    // that found no write going on; a writer that can wait lets the copy end so. Asked by a
    // writer that then waits, without a call of its connection, until it is false: a copy that
    // a reader keeps from the log's end is then made again for a while.
    bool isCheckpointing() const;
    // Whether a copy waits or runs while the log has grown past half its bound, asked as
    // isCheckpointing() is. A long log that no copy takes (the last one ended before the log's
    // end, a write beside it) is handed to one now: the writer that waits for it then lets it
    // take the whole log instead of writing on towards the bound.
    bool isCheckpointingLongLog();
    // Whether the copy's thread starts the log again now: the writing connection's transactions
    // wait for it meanwhile.
    bool isStartingLogAgain() const;
    // Held by the writing connection's thread while it begins a transaction, never within a call
    // of its connection: waits while the log starts again.
    [[nodiscard]] std::unique_lock<std::mutex> transactionGate() const;
    // The log's length in pages after the last commit of the writing connection, or after the
    // copy's thread started it again.
    int logPages() const;

private:
    struct State;

    static int logWritten(void *self, sqlite3 *connection, const char *database, int pages);
    void startCheckpoint();

    sqlite3 *const m_connection;
    // Shared with the copy under way, which may start only after this object went.
    std::shared_ptr<State> m_state;
};
