#pragma once

#include <QString>

#include <memory>

struct sqlite3;

// Takes the checkpoints of a database in write-ahead-log mode off the thread that writes it.
// SQLite copies the log back into the database file within the commit that makes the log
// long, which holds that thread for the copy and the file syncs; with this object the
// commit only hands the copy to a worker of the global thread pool, which makes it through a
// connection of its own while the writes go on (a passive checkpoint: it never waits for the
// writer nor holds it up). One copy runs at a time. Made and destroyed on the writing
// connection's thread; the destructor waits for a copy under way and gives the connection its
// own checkpoints back.
class SqliteBackgroundCheckpointer final
{
public:
    // The log length, in pages, at which a copy starts: SQLite's own default.
    static constexpr int LogPagesThreshold = 1000;
    // Past this many pages the copy is made at once by the writer, so the log stays bounded.
    static constexpr int LogPagesLimit = 8 * LogPagesThreshold;

    // connection is the writing connection to the file at path; not owned.
    SqliteBackgroundCheckpointer(sqlite3 *connection, const QString &path);
    ~SqliteBackgroundCheckpointer();
    SqliteBackgroundCheckpointer(const SqliteBackgroundCheckpointer &) = delete;
    SqliteBackgroundCheckpointer &operator=(const SqliteBackgroundCheckpointer &) = delete;

    // How many copies have been made so far.
    int checkpointCount() const;
    // Whether a copy waits or runs. The log starts again from its beginning only at a write
    // after a copy that found no write going on; a writer that can wait lets the copy end so.
    bool isCheckpointing() const;
    // The log's length in pages after the last commit of the writing connection.
    int logPages() const { return m_logPages; }

private:
    struct State;

    static int logWritten(void *self, sqlite3 *connection, const char *database, int pages);
    void startCheckpoint();

    sqlite3 *const m_connection;
    // Shared with the copy under way, which may start only after this object went.
    std::shared_ptr<State> m_state;
    // Written by the hook, on the writing connection's thread.
    int m_logPages = 0;
};
