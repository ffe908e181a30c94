#pragma once

#include <QFlags>
#include <QList>
#include <QString>

class SqliteDatabase;

// Rebuilds one table of a database with an edited column list: begin() reads the columns, the
// column operations edit the list, finish() creates "New<table>" from it, copies every row,
// drops the old table and renames the new one. The AUTOINCREMENT counter survives; indexes,
// triggers, defaults and table constraints do not. Runs inside the caller's transaction and
// opens none of its own.
class SQLiteTableSchemaModifier
{
public:
    enum ColumnFlag {
        NotNull = 1,
        Unique = 2,
        PrimaryKey = 4,
        AutoIncrement = 8,
    };
    Q_DECLARE_FLAGS(ColumnFlags, ColumnFlag)

    struct ColumnDescriptor
    {
        QString name;
        // The old column that fills this one; empty for an inserted column.
        QString sourceName;
        QString type;
        ColumnFlags flags;
        // The SQL expression that fills an inserted column; not part of the definition.
        QString defaultValue;
    };

    // Thrown by the column operations when a named column is missing.
    class ModifyException
    {
    public:
        explicit ModifyException(const QString &message)
            : m_message(message)
        {
        }
        QString message() const { return m_message; }

    private:
        QString m_message;
    };

    SQLiteTableSchemaModifier() = default;
    virtual ~SQLiteTableSchemaModifier();
    SQLiteTableSchemaModifier(const SQLiteTableSchemaModifier &) = delete;
    SQLiteTableSchemaModifier &operator=(const SQLiteTableSchemaModifier &) = delete;

    // SQL failures throw ExceptionSqlQuery::Exception.
    void begin(SqliteDatabase *database, const QString &tableName);
    bool hasColumn(const QString &name) const;
    int indexOf(const QString &name) const;
    ColumnFlags columnFlags(const QString &name) const;
    void insertColumn(int index, const QString &name, const QString &type, ColumnFlags flags,
        const QString &defaultValue);
    void insertColumnAfter(const QString &existingName, const QString &name, const QString &type,
        ColumnFlags flags, const QString &defaultValue);
    void changeColumnFlags(const QString &name, ColumnFlags flags);
    void changeColumnType(const QString &name, const QString &type);
    void renameColumn(const QString &oldName, const QString &newName);
    void removeColumn(const QString &name);
    // SQL failures throw ExceptionSqlQuery::Exception and leave the rebuild open.
    void finish();
    void abort();
    void reset();

    QList<ColumnDescriptor> columns() const { return m_columns; }
    QString tableName() const { return m_tableName; }

    static ColumnFlags stringToAttributes(const QString &text);
    static QString attributesToString(ColumnFlags flags);
    static ColumnFlags extractExtraFlags(const QString &createStatement, const QString &column);
    static QString writeSchema(const QList<ColumnDescriptor> &columns);
    static void debugPrintSchema(const QList<ColumnDescriptor> &columns);

private:
    QList<ColumnDescriptor> readSchema(const QString &tableName) const;
    void copyData(const QString &source, const QString &destination,
        const QList<ColumnDescriptor> &columns) const;
    int saveAutoIncrementValue(const QString &tableName) const;
    void restoreAutoIncrementValue(const QString &tableName, int value) const;

    QList<ColumnDescriptor> m_initialColumns;
    QList<ColumnDescriptor> m_columns;
    QString m_tableName;
    SqliteDatabase *m_database = nullptr;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(SQLiteTableSchemaModifier::ColumnFlags)
