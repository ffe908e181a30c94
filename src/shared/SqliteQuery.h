#pragma once

#include <QByteArrayView>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVector>

struct sqlite3_stmt;
class SqliteDatabase;

// One prepared statement of a connection. Binds variants, steps through rows and reads columns
// as variants. Misuse and SQLite failures go to the connection's warning; the results tell the
// caller. Must be destroyed before its database.
//
// Values are stored as bound: an invalid variant as NULL, a bool as the text "true"/"false",
// integers as 64-bit, a null string as empty text, and a date-time as UTC text
// "yyyy-MM-ddTHH:mm:ss.zzzZ", which QVariant::toDateTime() reads back, as it does the older
// stored form without milliseconds and zone (local time).
class SqliteQuery
{
public:
    explicit SqliteQuery(SqliteDatabase *database);
    ~SqliteQuery();
    SqliteQuery(const SqliteQuery &) = delete;
    SqliteQuery &operator=(const SqliteQuery &) = delete;

    SqliteDatabase *database() const { return m_database; }
    QString currentQuery() const { return m_query; }
    bool hasResult() const { return m_state == OnRow; }
    bool hasActiveQuery() const;
    bool isPrepared() const { return m_state != NoStatement; }

    // Prepares only the first statement of the text.
    bool prepare(const QString &text);
    // Steps up to the first row or the end; next() then delivers that row without stepping.
    // A failed step, here or in next(), leaves the statement reset, so that it holds no lock
    // or transaction; stepFailed() and the connection's message still tell the failure.
    bool exec();
    bool exec(const QString &text);
    bool next();
    // Whether the last step failed, rather than delivering a row or reaching the end.
    bool stepFailed() const;
    // False when ending the run failed, as a write that commits when it ends can.
    bool reset();
    // False when ending the statement failed; the statement is released in every case.
    bool finish();

    QVariant value(int column) const;
    // The column's text as SQLite keeps it (UTF-8), without a copy: valid until the statement
    // steps, is reset or finished, or the column is read otherwise. Null for a value that is
    // not text, NULL included, and when no row is current.
    QByteArrayView utf8Text(int column) const;
    // The column as a 64-bit integer, as SQLite converts it, without a variant: for a column
    // read on every row of a long result. Null is 0; so is any value when no row is current.
    qint64 int64Value(int column) const;

    // A name carries its prefix, as in ":name". Binding after an execution resets the
    // statement first; the other parameters keep their values.
    bool bindValue(int index, const QVariant &value);
    bool bindValue(const char *name, const QVariant &value);
    bool bindValue(const QString &name, const QVariant &value);
    QVariant boundValue(int index) const;
    QString boundVariableName(int index) const;
    int boundVariableCount() const;

    QString columnName(int column) const;
    int columnCount() const;

    // Whether executing the text writes: it starts with INSERT, UPDATE or DELETE.
    static bool isAutoTransactionQuery(const QString &text);

    // The stored text of a date-time.
    static QString dateTimeText(const QDateTime &dateTime);

private:
    enum State {
        NoStatement = 0,
        Prepared = 1,
        Executed = 2,
        OnRow = 3,
    };

    void failStep();
    bool prepareBindValue();
    bool bindAt(int index, const QVariant &value);
    // The parameter's index from 0, or -1 for a name the statement does not hold.
    int parameterIndex(QByteArrayView name);
    int parameterIndex(QStringView name);
    void readParameterNames();
    bool bindNamed(int index, const QVariant &value, const QString &name);

    SqliteDatabase *m_database;
    State m_state = NoStatement;
    sqlite3_stmt *m_statement = nullptr;
    QString m_query;
    int m_lastResult = 0;
    int m_pendingStepResult = -1;
    QVector<QVariant> m_boundValues;
    // The names of the statement's parameters, read once on the first bind by name: a statement
    // is bound again and again, and SQLite finds a name by comparing it with each in turn.
    // Cleared with the statement.
    struct ParameterName {
        QByteArray utf8;
        QString text;
    };
    QVector<ParameterName> m_parameterNames;
    bool m_parameterNamesRead = false;
    bool m_isAutoTransactionQuery = false;
};
