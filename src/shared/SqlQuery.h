#pragma once

#include "SqliteQuery.h"

#include <QString>

class SqlQuery;
class SqliteDatabase;

// Told about every failed execution of a query that names it; the failed query's error type,
// text and bound values are still readable during the call.
class SqlErrorHandler
{
public:
    virtual ~SqlErrorHandler() = default;
    virtual void handleError(const SqlQuery &query) = 0;
};

// A query that reports a failed execution: to the warning output and the application log
// (statement, SQLite's message, bound values; values of secret settings masked), then to its
// error handler.
class SqlQuery : public SqliteQuery
{
public:
    enum ErrorType {
        NoError = 0,
        SyntaxError = 1,
        ReadOnlyError = 2,
        LockedError = 3,
        CorruptError = 4,
        ConstraintError = 5,
        DiskIOError = 6,
        DiskFullError = 7,
        MissingObjectError = 8,
        AlreadyExistsError = 9,
        UnknownError = 10,
        // The file could not be opened (missing folder, no permission): not a lock.
        OpenError = 11,
    };

    explicit SqlQuery(SqliteDatabase *database, SqlErrorHandler *handler = nullptr);
    virtual ~SqlQuery();

    // False when the execution failed; hadError() tells the same later.
    bool exec();
    bool exec(const QString &text);
    // A failed step is reported as a failed execution; the end of the rows is not.
    bool next();
    bool hadError() const { return m_hadError; }
    SqlErrorHandler *errorHandler() const { return m_errorHandler; }

    // Changes nothing in the reporting of failures.
    void setAssertOnErrors(bool assertOnErrors) { m_assertOnErrors = assertOnErrors; }
    bool assertOnErrors() const { return m_assertOnErrors; }

    // Classifies the connection's current message: call it right after the failure.
    ErrorType errorType() const;
    static QString errorString(SqlQuery::ErrorType type);
    static ErrorType errorTypeFromMessage(const QString &message);

    // The text written to the warning output and the log for the current failure.
    QString errorReport() const;

protected:
    virtual void handleError();
    // The text of the failed execution, also when it could not be prepared.
    QString failedQuery() const { return m_failedText; }

private:
    void checkForIndexUsage(const QString &text);
    bool finishExec(bool succeeded, const QString &text);

    bool m_assertOnErrors = true;
    bool m_hadError = false;
    SqlErrorHandler *m_errorHandler = nullptr;
    QString m_failedText;

    static bool m_checkForIndexUsage;
    static bool m_debugSetup;
};

// An SqlQuery whose failed execution throws an ExceptionSqlQuery::Exception out of exec()
// and reports nothing itself; the catcher reports it.
class ExceptionSqlQuery : public SqlQuery
{
public:
    struct Exception
    {
        QString query;
        QString errorMessage;
    };

    explicit ExceptionSqlQuery(SqliteDatabase *database);
    ~ExceptionSqlQuery() override;

protected:
    void handleError() override;
};

// Keeps a scope's statements in one transaction of the connection. Guards nest: only the
// outermost one ends the transaction, and rollback() on any of them rolls the whole one back.
// A unit that must fail alone inside a wider transaction is an SqlSavepoint.
class SqlTransaction final
{
public:
    explicit SqlTransaction(SqliteDatabase *database);
    ~SqlTransaction();
    SqlTransaction(const SqlTransaction &) = delete;
    SqlTransaction &operator=(const SqlTransaction &) = delete;

    void rollback();

private:
    SqliteDatabase *m_database;
};
