#pragma once

#include <QFlags>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

struct sqlite3;
class SqliteAutoCommitTimer;
class SqliteBackgroundCheckpointer;
class SqliteQuery;

// The one handle on an SQLite database: opens and configures a connection, nests transactions
// so that only the outermost one reaches SQLite, and keeps a register of the queries made on
// it. Used by one thread at a time; every thread that works on a database opens its own.
// Failures are written as warnings and returned as results; nothing is thrown.
class SqliteDatabase final
{
public:
    // SQLite's own open flags; other bits are dropped.
    enum OpenFlag {
        ReadOnly = 1,
        ReadWrite = 2,
        Create = 4,
        // For a connection that one thread alone ever uses: SQLite then leaves out the lock it
        // otherwise takes around every call.
        NoMutex = 0x8000,
    };
    Q_DECLARE_FLAGS(OpenFlags, OpenFlag)

    SqliteDatabase();
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase &) = delete;
    SqliteDatabase &operator=(const SqliteDatabase &) = delete;

    // After a failed open SQLite still hands over a handle, kept so that close() releases it:
    // isOpen() is then true although every statement fails; the result tells success.
    bool open(const QString &path, QFlags<SqliteDatabase::OpenFlag> flags);
    // Fails, and leaves the connection open, while a query still holds a prepared statement.
    bool close();
    bool isOpen() const { return m_database != nullptr; }
    // The path of the last successful open; empty otherwise.
    QString filePath() const { return m_filePath; }
    sqlite3 *sqliteDatabaseHandle() const { return m_database; }

    QString errorText() const;
    qint64 lastInsertRowId() const;
    int lastQueryRowsModified() const;
    // Two marks taken one after the other are equal when nothing changed the database between
    // them: no row changed by this connection, committed or not, and no commit by another.
    struct ChangeMark
    {
        qint64 ownChanges = -1;
        qint64 othersCommits = -1;
        friend bool operator==(const ChangeMark &, const ChangeMark &) = default;
    };
    ChangeMark changeMark();

    void startTransaction();
    // Ends the innermost level. At the outermost level sends COMMIT, or ROLLBACK when the
    // transaction was marked; false when that statement failed. A failed COMMIT is rolled
    // back so that the connection is never left inside a transaction nobody will end.
    bool endTransaction();
    // Marks the whole outermost transaction: none of its levels will be committed.
    void rollbackTransaction();
    bool hasActiveTransaction() const { return m_transactionDepth > 0; }
    // Called by a statement that failed: after some failures (disk full, I/O error, out of
    // memory) SQLite has rolled the open transaction back on its own. The transaction is then
    // marked for rollback, its end handler is told at once that it was rolled back, and the
    // next statement begins a new one first, so that the rest of it is not committed statement
    // by statement and ends rolled back with it.
    void noteFailedStatement();
    void resumeLostTransaction();
    // How the outermost level of a transaction ended.
    enum class TransactionEnd { Committed, RolledBack, CommitFailed };
    // Told at the end of each outermost level, after its COMMIT or ROLLBACK: the owner of
    // records written in the transaction learns whether the file kept them. Null clears it.
    void setTransactionEndHandler(std::function<void(TransactionEnd)> handler)
    {
        m_transactionEndHandler = std::move(handler);
    }

    // Whether the write lock can be taken right now; does not wait for other connections.
    bool tryWriteLock();

    // Hands the checkpoints of this connection's write-ahead log to a worker thread, so that
    // no commit holds this thread for one (SqliteBackgroundCheckpointer); false gives them
    // back, as close() does. Only a file database in write-ahead-log mode takes it on.
    void setBackgroundCheckpoints(bool enabled);
    bool hasBackgroundCheckpoints() const { return m_checkpointer != nullptr; }
    // Whether a checkpoint handed to the worker waits or runs: a long run of writes that can
    // wait for it lets it end, and the log start again from its beginning. Asked by a run of
    // writes that then holds, making no call on this connection until it is false: the worker
    // then copies the whole log, and starts it again itself (SqliteBackgroundCheckpointer).
    bool isCheckpointing() const;
    // Whether such a checkpoint waits or runs while the log has grown past half the length at
    // which a commit copies it on the writing thread: a run of writes that waits for it then
    // starts the log again instead. A long log that no checkpoint takes just then (the last
    // ended before the log's end) is handed to the worker now. Asked as isCheckpointing() is.
    bool isCheckpointingLongLog() const;
    // Whether the checkpoint's thread starts the log again just now, which takes a sync of the
    // disk: a transaction begun on this connection waits for it meanwhile, a run of writes that
    // can wait holds.
    bool isStartingLogAgain() const;
    // The log's length in pages after this connection's last commit; 0 without background
    // checkpoints.
    int logPages() const;

    void setAutoTransactionEnabled(bool enabled);
    void startAutoTransaction();
    void commitAutoTransaction();

    void registerQuery(SqliteQuery *query);
    void releaseQuery(SqliteQuery *query);
    QSet<SqliteQuery *> activeQueries() const { return m_queries; }

    void logError(const char *action, const QString &error, const QString &query) const;
    // An expected result below 0 stands for SQLITE_OK.
    void checkResult(const char *action, int result, int expected, const QString &query) const;

    // Milliseconds a statement waits for a lock held by another connection.
    static constexpr int BusyTimeoutMs = 5000;

private:
    bool execute(const QString &statement);
    // BEGIN of an outermost transaction, past the gate of the background checkpoints.
    bool beginOutermost(const QString &statement);
    void configure();

    sqlite3 *m_database = nullptr;
    QString m_filePath;
    int m_queryCount = 0;
    QSet<SqliteQuery *> m_queries;
    int m_transactionDepth = 0;
    bool m_rollbackMarked = false;
    bool m_transactionLost = false;
    std::function<void(TransactionEnd)> m_transactionEndHandler;
    std::unique_ptr<SqliteAutoCommitTimer> m_autoCommitTimer;
    std::unique_ptr<SqliteBackgroundCheckpointer> m_checkpointer;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(SqliteDatabase::OpenFlags)
