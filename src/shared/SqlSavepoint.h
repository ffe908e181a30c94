#pragma once

#include <QString>

class SqlErrorHandler;
class SqliteDatabase;

// One all-or-nothing unit of writes on a connection, also inside a transaction that is already
// open: rollback() undoes this unit's writes alone (ROLLBACK TO its savepoint), and the writes of
// the enclosing transaction before and after it are kept, where SqlTransaction::rollback() would
// throw them all away. Without an enclosing transaction the unit is a transaction of its own.
// A unit neither committed nor rolled back is undone when it goes out of scope. Failed savepoint
// statements reach the error handler (may be null). Units nest; end them in reverse order.
class SqlSavepoint final
{
public:
    explicit SqlSavepoint(SqliteDatabase *database, SqlErrorHandler *errorHandler = nullptr);
    ~SqlSavepoint();
    SqlSavepoint(const SqlSavepoint &) = delete;
    SqlSavepoint &operator=(const SqlSavepoint &) = delete;

    // False when the savepoint could not be set: the unit is over at once, commit() answers
    // false and rollback() has nothing to undo. Write nothing for such a unit.
    bool isActive() const { return m_active; }
    // Keeps the unit's writes: in the enclosing transaction, or in the file when there is none.
    // False, with the writes undone, when they could not be kept.
    [[nodiscard]] bool commit();
    // Undoes every write made since the unit began.
    void rollback();

private:
    bool run(const QString &statement) const;

    SqliteDatabase *m_database;
    SqlErrorHandler *m_errorHandler;
    bool m_active = false;
    bool m_finished = false;
};
