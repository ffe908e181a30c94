/*
 * Edits a table's column list in memory and writes nothing to the database until finish(). begin()
 * fills the list from SQLite's own description of the table and notes in each column which old
 * column its values come from. The column operations then look columns up by their current name,
 * and finish() turns the list into a CREATE TABLE and a matching SELECT. A table name that is not
 * empty marks a rebuild as open, from begin() until reset() clears it through finish() or abort().
 */
#include "SQLiteTableSchemaModifier.h"

#include <shared/DebugLog.h>
#include <shared/SqlQuery.h>
#include <shared/SqliteUtils.h>

using namespace Qt::StringLiterals;

// Only logs: edits that finish() did not carry out are lost with the object.
SQLiteTableSchemaModifier::~SQLiteTableSchemaModifier()
{
    if (!m_tableName.isEmpty())
        LOG_STANDARD << "SQLiteTableSchemaModifier destroyed before changes were saved";
}

void SQLiteTableSchemaModifier::begin(SqliteDatabase *database, const QString &tableName)
{
    // Set before readSchema(), which makes its query on m_database.
    m_database = database;
    m_tableName = tableName;
    m_initialColumns = readSchema(tableName);
    m_columns = m_initialColumns;
    // Ties each column to its old name before any edit. A later rename changes only name, so
    // copyData() still finds the values.
    for (ColumnDescriptor &column : m_columns)
        column.sourceName = column.name;
}

bool SQLiteTableSchemaModifier::hasColumn(const QString &name) const
{
    return indexOf(name) >= 0;
}

// Compares case-sensitively with the names as edited so far: after a rename only the new name is
// found. Answers -1 when there is no match.
int SQLiteTableSchemaModifier::indexOf(const QString &name) const
{
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns.at(i).name == name)
            return i;
    }
    return -1;
}

SQLiteTableSchemaModifier::ColumnFlags SQLiteTableSchemaModifier::columnFlags(
    const QString &name) const
{
    // A missing column throws instead of giving empty flags, which are a valid answer for a column
    // without constraints.
    const int index = indexOf(name);
    if (index < 0)
        throw ModifyException(u"Could not find column "_s + name + u" to fetch flags"_s);
    return m_columns.at(index).flags;
}

// sourceName stays empty, which makes copyData() fill the column from defaultValue. That must
// therefore be an SQL expression such as 0 or '' with its quotes; an empty one would leave a gap
// in the SELECT list.
void SQLiteTableSchemaModifier::insertColumn(int index, const QString &name, const QString &type,
    ColumnFlags flags, const QString &defaultValue)
{
    ColumnDescriptor column;
    column.name = name;
    column.type = type;
    column.flags = flags;
    column.defaultValue = defaultValue;
    // An index out of range goes to the nearest end: with three columns, 99 appends and -1 puts
    // the column first.
    m_columns.insert(qBound(0, index, int(m_columns.size())), column);
}

void SQLiteTableSchemaModifier::insertColumnAfter(const QString &existingName, const QString &name,
    const QString &type, ColumnFlags flags, const QString &defaultValue)
{
    const int index = indexOf(existingName);
    if (index < 0)
        throw ModifyException(
            u"Could not find column "_s + existingName + u" to rename to "_s + name);
    insertColumn(index + 1, name, type, flags, defaultValue);
}

void SQLiteTableSchemaModifier::changeColumnFlags(const QString &name, ColumnFlags flags)
{
    const int index = indexOf(name);
    if (index < 0)
        throw ModifyException(u"Could not change column flags for non-existent column "_s + name);
    // Replaces the whole set. To add one flag, combine it with what columnFlags() answers.
    m_columns[index].flags = flags;
}

void SQLiteTableSchemaModifier::changeColumnType(const QString &name, const QString &type)
{
    const int index = indexOf(name);
    if (index < 0)
        throw ModifyException(u"Could not find column "_s + name + u" to change type"_s);
    // Values are copied without a cast; SQLite applies the new type's affinity as they are
    // inserted.
    m_columns[index].type = type;
}

void SQLiteTableSchemaModifier::renameColumn(const QString &oldName, const QString &newName)
{
    const int index = indexOf(oldName);
    if (index < 0)
        throw ModifyException(u"Could not find old column "_s + oldName + u" to rename"_s);
    // A name that another column already has is not refused here; the CREATE TABLE in finish()
    // then fails.
    m_columns[index].name = newName;
}

void SQLiteTableSchemaModifier::removeColumn(const QString &name)
{
    const int index = indexOf(name);
    if (index < 0)
        throw ModifyException(u"Could not find column "_s + name + u" to remove"_s);
    m_columns.removeAt(index);
}

// The order matters: the rows are copied while the old table still exists, and its name is free
// for the rename only after the drop. An exception skips the final reset(), and the statements
// already run are left to the caller's transaction.
void SQLiteTableSchemaModifier::finish()
{
    const QString newName = u"New%1"_s.arg(m_tableName);
    ExceptionSqlQuery query(m_database);
    query.exec(u"CREATE TABLE %1 (%2)"_s.arg(newName, writeSchema(m_columns)));
    copyData(m_tableName, newName, m_columns);

    bool hasCounter = false;
    for (const ColumnDescriptor &column : std::as_const(m_columns))
        hasCounter = hasCounter || column.flags.testFlag(AutoIncrement);
    // Read before the drop, as SQLite deletes a dropped table's row from SQLITE_SEQUENCE, and
    // after the CREATE TABLE, whose AUTOINCREMENT column ensures that SQLITE_SEQUENCE exists.
    const int counter = hasCounter ? saveAutoIncrementValue(m_tableName) : -1;

    query.exec(u"DROP TABLE %1"_s.arg(m_tableName));
    query.exec(u"ALTER TABLE %1 RENAME TO %2"_s.arg(newName, m_tableName));
    if (hasCounter)
        restoreAutoIncrementValue(m_tableName, counter);
    reset();
}

// Forgets the edits only; it rolls back no SQL that a failed finish() has run.
void SQLiteTableSchemaModifier::abort()
{
    reset();
}

void SQLiteTableSchemaModifier::reset()
{
    m_tableName.clear();
    m_database = nullptr;
    m_initialColumns.clear();
    m_columns.clear();
}

// Matches upper-case words only, unlike extractExtraFlags(), which ignores case.
SQLiteTableSchemaModifier::ColumnFlags SQLiteTableSchemaModifier::stringToAttributes(
    const QString &text)
{
    ColumnFlags flags;
    if (text.contains(u"PRIMARY KEY"_s))
        flags |= PrimaryKey;
    if (text.contains(u"NOT NULL"_s))
        flags |= NotNull;
    if (text.contains(u"AUTOINCREMENT"_s))
        flags |= AutoIncrement;
    if (text.contains(u"UNIQUE"_s))
        flags |= Unique;
    return flags;
}

// PrimaryKey with NotNull gives "PRIMARY KEY NOT NULL"; no flags give an empty text, which
// writeSchema() leaves out.
QString SQLiteTableSchemaModifier::attributesToString(ColumnFlags flags)
{
    QStringList words;
    if (flags.testFlag(PrimaryKey))
        words.append(u"PRIMARY KEY"_s);
    if (flags.testFlag(Unique))
        words.append(u"UNIQUE"_s);
    if (flags.testFlag(NotNull))
        words.append(u"NOT NULL"_s);
    if (flags.testFlag(AutoIncrement))
        words.append(u"AUTOINCREMENT"_s);
    return words.join(u' ');
}

// Reads a column's constraints from the text of its CREATE TABLE statement. A statement without a
// balanced pair of parentheses, such as the empty one of a table not found, gives no flags.
SQLiteTableSchemaModifier::ColumnFlags SQLiteTableSchemaModifier::extractExtraFlags(
    const QString &createStatement, const QString &column)
{
    const qsizetype open = createStatement.indexOf(u'(');
    if (open < 0)
        return {};
    // Finds the parenthesis that closes the column list, not one inside it: in "T (a VARCHAR(10),
    // b INT)" the depth goes 1, 2, 1, 0, and the scan stops at the last.
    int depth = 0;
    qsizetype close = -1;
    for (qsizetype i = open; i < createStatement.size(); ++i) {
        const QChar c = createStatement.at(i);
        if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            --depth;
            if (depth == 0) {
                close = i;
                break;
            }
        }
    }
    if (close < 0)
        return {};

    const QStringList parts = createStatement.mid(open + 1, close - open - 1).split(u',');
    for (const QString &part : parts) {
        const QString definition = part.trimmed();
        if (!definition.startsWith(column))
            continue;
        // Only the text after the name is searched, so that a word within the name itself sets no
        // flag.
        const QString rest = definition.mid(column.size());
        ColumnFlags flags;
        if (rest.contains(u"AUTOINCREMENT"_s, Qt::CaseInsensitive))
            flags |= AutoIncrement;
        if (rest.contains(u"UNIQUE"_s, Qt::CaseInsensitive))
            flags |= Unique;
        if (rest.contains(u"NOT NULL"_s, Qt::CaseInsensitive))
            flags |= NotNull;
        if (rest.contains(u"PRIMARY KEY"_s, Qt::CaseInsensitive))
            flags |= PrimaryKey;
        return flags;
    }
    LOG_STANDARD << "Could not find extra attributes for column" << column;
    return {};
}

QString SQLiteTableSchemaModifier::writeSchema(const QList<ColumnDescriptor> &columns)
{
    QStringList definitions;
    for (const ColumnDescriptor &column : columns) {
        QString definition = column.name + u' ' + column.type;
        const QString words = attributesToString(column.flags);
        if (!words.isEmpty())
            definition += u' ' + words;
        definitions.append(definition);
    }
    return definitions.join(u", "_s);
}

void SQLiteTableSchemaModifier::debugPrintSchema(const QList<ColumnDescriptor> &columns)
{
    Q_UNUSED(columns);
}

QList<SQLiteTableSchemaModifier::ColumnDescriptor> SQLiteTableSchemaModifier::readSchema(
    const QString &tableName) const
{
    ExceptionSqlQuery query(m_database);
    query.prepare(
        u"SELECT sql FROM sqlite_master WHERE tbl_name = :tableName AND type = 'table'"_s);
    query.bindValue(":tableName", tableName);
    query.exec();
    const QString createStatement = query.next() ? query.value(0).toString() : QString();

    query.prepare(u"PRAGMA TABLE_INFO(%1)"_s.arg(tableName));
    query.exec();
    const int nameColumn = SqliteUtils::columnIndex(&query, u"name"_s);
    const int typeColumn = SqliteUtils::columnIndex(&query, u"type"_s);
    const int notNullColumn = SqliteUtils::columnIndex(&query, u"notnull"_s);
    const int primaryKeyColumn = SqliteUtils::columnIndex(&query, u"pk"_s);
    QList<ColumnDescriptor> result;
    while (query.next()) {
        ColumnDescriptor column;
        column.name = query.value(nameColumn).toString();
        column.type = query.value(typeColumn).toString();
        if (query.value(notNullColumn).toInt() != 0)
            column.flags |= NotNull;
        // pk is 0 outside the primary key and otherwise the column's place in it, counted from 1.
        if (query.value(primaryKeyColumn).toInt() != 0)
            column.flags |= PrimaryKey;
        column.flags |= extractExtraFlags(createStatement, column.name);
        result.append(column);
    }
    return result;
}

// The INSERT names no columns, so values land by position: columns must be the list the
// destination was created from. With id kept, name renamed to title and an inserted column
// defaulting to 0, the SELECT reads "id, name, 0". A removed column is not selected, and its
// values go with the old table.
void SQLiteTableSchemaModifier::copyData(
    const QString &source, const QString &destination, const QList<ColumnDescriptor> &columns) const
{
    QStringList items;
    for (const ColumnDescriptor &column : columns)
        items.append(column.sourceName.isEmpty() ? column.defaultValue : column.sourceName);
    const QString select = u"SELECT %1 FROM %2"_s.arg(items.join(u", "_s), source);
    ExceptionSqlQuery query(m_database);
    query.prepare(u"INSERT INTO %1 %2"_s.arg(destination, select));
    query.exec();
}

// A table that never had a row inserted has no entry in SQLITE_SEQUENCE and gives -1, which
// restoreAutoIncrementValue() takes as nothing to restore.
int SQLiteTableSchemaModifier::saveAutoIncrementValue(const QString &tableName) const
{
    ExceptionSqlQuery query(m_database);
    query.exec(u"SELECT seq FROM SQLITE_SEQUENCE WHERE name = '%1'"_s.arg(tableName));
    if (query.next())
        return query.value(0).toInt();
    LOG_STANDARD << "Unable to save auto-increment value from table" << tableName;
    return -1;
}

void SQLiteTableSchemaModifier::restoreAutoIncrementValue(const QString &tableName, int value) const
{
    if (value < 0)
        return;
    ExceptionSqlQuery query(m_database);
    // The copy has already made an entry, holding the highest id copied: 7, say, where the old
    // counter stood at 12 because later rows were deleted. Left so, ids 8 to 12 would be given out
    // again. SQLITE_SEQUENCE has no unique key, so the INSERT OR REPLACE below would add a second
    // row without this delete.
    query.prepare(u"DELETE FROM SQLITE_SEQUENCE WHERE name = :tableName"_s);
    query.bindValue(":tableName", tableName);
    query.exec();
    query.exec(
        u"INSERT OR REPLACE INTO SQLITE_SEQUENCE values ('%1',%2)"_s.arg(tableName).arg(value));
}
