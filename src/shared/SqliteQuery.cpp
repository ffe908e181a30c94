/*
 * Compiles SQL text into an SQLite statement, binds Qt values to its parameters, steps through it
 * and turns its columns back into Qt values. The state m_state gates the calls: prepare() makes a
 * statement ready, exec() starts a run, next() moves onto a row, and the end of the rows, a reset
 * or a failed step leads back to ready for another run. exec() already takes the first step, so
 * its result is parked for next() to deliver. Binding, stepping and resetting share m_lastResult,
 * so it tells only about the latest of them.
 */
#include "SqliteQuery.h"

#include "SqliteDatabase.h"

#include <QTimeZone>

#include <sqlite3.h>

#include <cstring>

using namespace Qt::StringLiterals;

namespace {
const QString NoStatementPrepared = u"no statement prepared"_s;

// SQLite answers null for a missing name or when out of memory.
QString fromUtf16(const void *text)
{
    // The text is copied, because SQLite's own buffer lasts no longer than the statement.
    return text ? QString::fromUtf16(static_cast<const char16_t *>(text)) : QString();
}

bool isLoneSurrogate(const QString &text, qsizetype i)
{
    // A high half needs a low half right after it, a low half a high one right before it. In D83D
    // DE00 neither is alone; in D83D 0061 the unit at index 0 is. The bounds are tested before the
    // neighbour is read, so a half at either end of the text counts as alone.
    const QChar c = text.at(i);
    if (c.isHighSurrogate())
        return i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate();
    if (c.isLowSurrogate())
        return i == 0 || !text.at(i - 1).isHighSurrogate();
    return false;
}

// Half a surrogate pair is no character and has no UTF-8 form: it is stored as the replacement
// mark, as the JSON writer writes it, and the text around it stays as it is.
QString withoutLoneSurrogates(const QString &text)
{
    // Stays null until the first lone half is found, so a sound text is returned without being
    // copied or changed. The scan reads the original and not this copy, and one unit replaces one
    // unit, so index i means the same place in both.
    QString result;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!isLoneSurrogate(text, i))
            continue;
        if (result.isNull())
            result = text;
        result[i] = QChar::ReplacementCharacter;
    }
    return result.isNull() ? text : result;
}
} // namespace

SqliteQuery::SqliteQuery(SqliteDatabase *database)
    : m_database(database)
{
    m_database->registerQuery(this);
}

SqliteQuery::~SqliteQuery()
{
    // The statement is released while the query is still registered, so no query outside the
    // register holds one and keeps the connection from closing.
    finish();
    m_database->releaseQuery(this);
}

bool SqliteQuery::hasActiveQuery() const
{
    // Goes by SQLite's last answer, not by m_state: after an exec() that found a row this is
    // already true, while hasResult() stays false until next() delivers the row.
    return m_lastResult == SQLITE_ROW;
}

bool SqliteQuery::prepare(const QString &text)
{
    // Releases the previous statement with its bound values and parameter names. If preparing then
    // fails, the state remains NoStatement and exec() refuses to run.
    finish();
    sqlite3 *handle = m_database->sqliteDatabaseHandle();
    m_isAutoTransactionQuery = isAutoTransactionQuery(text);
    if (!handle) {
        m_lastResult = SQLITE_MISUSE;
        m_database->logError("prepare query", u"database not open"_s, text);
        return false;
    }
    sqlite3_stmt *statement = nullptr;
    // The length is in bytes, not characters: "SELECT 1" has 8 UTF-16 units and is passed as 16.
    m_lastResult = sqlite3_prepare16_v2(
        handle, text.utf16(), int(text.size() * sizeof(char16_t)), &statement, nullptr);
    if (m_lastResult != SQLITE_OK) {
        m_database->logError("prepare query", m_database->errorText(), text);
        sqlite3_finalize(statement);
        return false;
    }
    m_statement = statement;
    m_state = Prepared;
    m_query = text;
    // One slot for each parameter index, invalid until bound, which matches the NULL SQLite uses
    // for an unbound parameter. The count is the highest index, so a statement whose only
    // parameter is "?3" gets three slots.
    m_boundValues = QVector<QVariant>(sqlite3_bind_parameter_count(m_statement));
    return true;
}

bool SqliteQuery::exec()
{
    if (m_state == NoStatement) {
        m_database->logError("execute query", u"query not prepared"_s, m_query);
        return false;
    }
    // Without the reset, a step would go on with the earlier run instead of starting again at the
    // first row. The bindings survive it.
    if ((m_state == Executed || m_state == OnRow) && !reset())
        return false;
    if (m_isAutoTransactionQuery)
        m_database->startAutoTransaction();
    // Must come before the step: after SQLite has dropped a transaction on its own, the statement
    // would otherwise commit by itself.
    m_database->resumeLostTransaction();
    m_state = Executed;
    // A text of only blanks or comments prepares to no statement: running it does nothing.
    m_lastResult = m_statement ? sqlite3_step(m_statement) : SQLITE_DONE;
    if (m_lastResult != SQLITE_ROW && m_lastResult != SQLITE_DONE) {
        failStep();
        return false;
    }
    // Kept for the first next(). With two rows, exec() steps to row 1, the first next() delivers
    // it, the second steps to row 2, and the third reaches the end and returns false.
    m_pendingStepResult = m_lastResult;
    return true;
}

bool SqliteQuery::exec(const QString &text)
{
    return prepare(text) && exec();
}

bool SqliteQuery::next()
{
    if (m_state != Executed && m_state != OnRow) {
        m_database->logError("step query", u"query not active"_s, m_query);
        return false;
    }
    // No SQLite result code is negative, so -1 can mark that nothing is parked.
    if (m_pendingStepResult != -1) {
        m_lastResult = m_pendingStepResult;
        m_pendingStepResult = -1;
    } else {
        m_lastResult = sqlite3_step(m_statement);
    }
    if (m_lastResult == SQLITE_ROW) {
        m_state = OnRow;
        return true;
    }
    if (m_lastResult == SQLITE_DONE) {
        // Ends the run as soon as the rows are used up, so the statement holds no read lock while
        // it waits for its next use. A further next() without an exec() is then refused and
        // logged.
        reset();
        return false;
    }
    failStep();
    return false;
}

void SqliteQuery::failStep()
{
    m_database->logError("step query", m_database->errorText(), m_query);
    // A statement stopped by an error is still running for SQLite: a write stopped by a lock
    // waits to be retried and keeps any transaction of the connection from committing. The
    // reset only repeats the step's error, which stays in m_lastResult and in the connection.
    sqlite3_reset(m_statement);
    m_state = Prepared;
    m_pendingStepResult = -1;
    // Told last, when the statement is already reset and marked Prepared, so that whatever the
    // connection does about its transaction finds this query idle.
    m_database->noteFailedStatement();
}

bool SqliteQuery::stepFailed() const
{
    // Meaningful only straight after exec() or next(), since binding and resetting overwrite the
    // code. A lock that was not obtained (SQLITE_BUSY) counts as failed; the end of the rows does
    // not.
    return m_lastResult != SQLITE_OK && m_lastResult != SQLITE_ROW && m_lastResult != SQLITE_DONE;
}

bool SqliteQuery::reset()
{
    if (m_state == NoStatement) {
        m_database->logError("reset query", NoStatementPrepared, QString());
        return false;
    }
    m_lastResult = sqlite3_reset(m_statement);
    if (m_lastResult != SQLITE_OK)
        m_database->logError("reset query", m_database->errorText(), m_query);
    // Set even when the reset reports an error: SQLite has ended the run all the same, and the
    // statement can be executed again.
    m_state = Prepared;
    m_pendingStepResult = -1;
    return m_lastResult == SQLITE_OK;
}

bool SqliteQuery::finish()
{
    bool finalized = true;
    // Having no statement is no failure: prepare() and the destructor call this whatever the
    // state.
    if (m_statement) {
        m_lastResult = sqlite3_finalize(m_statement);
        finalized = m_lastResult == SQLITE_OK;
        if (!finalized)
            m_database->logError("finalize query", m_database->errorText(), m_query);
    }
    m_statement = nullptr;
    m_state = NoStatement;
    m_boundValues.clear();
    m_parameterNames.clear();
    // Makes the next bind by name read the names afresh; indexes from the old statement could
    // point at other parameters of the new one.
    m_parameterNamesRead = false;
    m_pendingStepResult = -1;
    return finalized;
}

QByteArrayView SqliteQuery::utf8Text(int column) const
{
    // The type is checked before the text is fetched, because sqlite3_column_text would convert a
    // number or blob within the row, and its type could not be relied on afterwards.
    if (m_state != OnRow || sqlite3_column_type(m_statement, column) != SQLITE_TEXT)
        return {};
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    if (!text)
        return {};
    return QByteArrayView(text, sqlite3_column_bytes(m_statement, column));
}

qint64 SqliteQuery::int64Value(int column) const
{
    // SQLite's conversion cuts rather than fails: 3.9 gives 3 and the text "12abc" gives 12.
    // Unlike value(), a call without a current row is not logged.
    return m_state == OnRow ? qint64(sqlite3_column_int64(m_statement, column)) : 0;
}

QVariant SqliteQuery::value(int column) const
{
    if (m_state != OnRow) {
        m_database->logError("read result value", u"no result available"_s, m_query);
        return QVariant();
    }
    // Chosen by the type of the value in this row, not by the column's declared type, so one
    // column can give different variant types. A bool comes back as the string "true" or "false",
    // which QVariant::toBool() understands.
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_statement, column));
    case SQLITE_TEXT: {
        // SQLite keeps the library's texts as UTF-8: reading them so spares SQLite a converted
        // copy of each value. The byte count, not the terminator, gives the end, so a text that
        // holds a NUL character comes back whole.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
        // Asked after the text was fetched, so that it counts the bytes of the UTF-8 form.
        const int bytes = sqlite3_column_bytes(m_statement, column);
        if (!text)
            return QVariant(QString());
        // The toolkit drops a leading U+FEFF as a byte-order mark; here it is the text's own.
        if (bytes >= 3 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0)
            return QVariant(QChar(0xFEFF) + QString::fromUtf8(text + 3, bytes - 3));
        return QVariant(QString::fromUtf8(text, bytes));
    }
    case SQLITE_BLOB: {
        // For an empty blob SQLite gives a null pointer and length 0, which becomes a null byte
        // array inside a valid variant; only a database NULL gives an invalid variant.
        const void *data = sqlite3_column_blob(m_statement, column);
        return QVariant(
            QByteArray(static_cast<const char *>(data), sqlite3_column_bytes(m_statement, column)));
    }
    default:
        return QVariant();
    }
}

bool SqliteQuery::prepareBindValue()
{
    if (m_state == NoStatement) {
        m_database->logError("bind value", NoStatementPrepared, QString());
        return false;
    }
    // SQLite refuses to bind to a statement that has been stepped and not reset. The reset drops
    // the rows not yet read, including one still parked for next().
    if (m_state == Executed || m_state == OnRow)
        return reset();
    return true;
}

bool SqliteQuery::bindValue(int index, const QVariant &value)
{
    if (!prepareBindValue())
        return false;
    return bindAt(index, value);
}

void SqliteQuery::readParameterNames()
{
    // A flag of its own, because an empty list could also mean a statement without parameters,
    // which would then be read again on every lookup.
    m_parameterNamesRead = true;
    const int count = sqlite3_bind_parameter_count(m_statement);
    m_parameterNames.resize(count);
    for (int i = 0; i < count; ++i) {
        // Nameless parameters ("?") have none and match no name.
        const char *name = sqlite3_bind_parameter_name(m_statement, i + 1);
        // Both forms are kept so that each parameterIndex() overload compares in its caller's
        // encoding without converting. Entry i belongs to SQLite's parameter i + 1.
        m_parameterNames[i].utf8 = QByteArray(name);
        m_parameterNames[i].text = QString::fromUtf8(name);
    }
}

int SqliteQuery::parameterIndex(QByteArrayView name)
{
    if (!m_parameterNamesRead)
        readParameterNames();
    for (int i = 0; i < m_parameterNames.size(); ++i) {
        const QByteArray &candidate = m_parameterNames.at(i).utf8;
        // A null entry compares equal to an empty name, so without the null test an empty name
        // would find the first nameless parameter.
        if (!candidate.isNull() && candidate == name)
            return i;
    }
    return -1;
}

int SqliteQuery::parameterIndex(QStringView name)
{
    if (!m_parameterNamesRead)
        readParameterNames();
    for (int i = 0; i < m_parameterNames.size(); ++i) {
        const QString &candidate = m_parameterNames.at(i).text;
        if (!candidate.isNull() && candidate == name)
            return i;
    }
    return -1;
}

bool SqliteQuery::bindNamed(int index, const QVariant &value, const QString &name)
{
    if (index < 0) {
        m_database->logError("bind value", u"no such placeholder"_s,
            u"placeholder '%1' in query '%2'"_s.arg(name, m_query));
        return false;
    }
    return bindAt(index, value);
}

bool SqliteQuery::bindValue(const char *name, const QVariant &value)
{
    if (!prepareBindValue())
        return false;
    const int index = parameterIndex(QByteArrayView(name, qstrlen(name)));
    // The name is needed only for the warning, so it is converted only when the lookup failed.
    return bindNamed(index, value, index < 0 ? QString::fromUtf8(name) : QString());
}

bool SqliteQuery::bindValue(const QString &name, const QVariant &value)
{
    if (!prepareBindValue())
        return false;
    // The name ends at a NUL character, as it does when handed to SQLite.
    QStringView view(name);
    const qsizetype nul = view.indexOf(QChar(0));
    if (nul >= 0)
        view = view.left(nul);
    int index = parameterIndex(view);
    if (index < 0) {
        // A name that is no valid text may still match once converted.
        const QByteArray utf8 = name.toUtf8();
        // SQLite counts from 1 and answers 0 for an unknown name; less 1, that is the same -1 as
        // parameterIndex() gives.
        index = sqlite3_bind_parameter_index(m_statement, utf8.constData()) - 1;
        return bindNamed(index, value, QString::fromUtf8(utf8.constData()));
    }
    return bindAt(index, value);
}

QString SqliteQuery::dateTimeText(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return QString(u""_s);
    // 14:30 on 1 May 2024 at UTC+2 becomes "2024-05-01T12:30:00.000Z". With one zone and fixed
    // widths, the texts of four-digit years sort in order of time.
    return dateTime.toTimeZone(QTimeZone::utc()).toString(u"yyyy-MM-ddTHH:mm:ss.zzzZ"_s);
}

bool SqliteQuery::bindAt(int index, const QVariant &value)
{
    const int parameter = index + 1;
    QVariant stored = value;
    // Remains in place for a variant type with no case below, so that such a value is reported as
    // a failed bind.
    m_lastResult = SQLITE_ERROR;
    switch (value.userType()) {
    case QMetaType::UnknownType:
        m_lastResult = sqlite3_bind_null(m_statement, parameter);
        break;
    case QMetaType::Bool:
        // The literals live as long as the program, so SQLite may point at them instead of
        // copying. The lengths 4 and 5 leave out the terminator.
        m_lastResult = value.toBool()
            ? sqlite3_bind_text(m_statement, parameter, "true", 4, SQLITE_STATIC)
            : sqlite3_bind_text(m_statement, parameter, "false", 5, SQLITE_STATIC);
        break;
    // Ids and Unix seconds need all 64 bits.
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
        m_lastResult = sqlite3_bind_int64(m_statement, parameter, value.toLongLong());
        break;
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
        // Values above the signed range keep their bits and turn negative: 18446744073709551615 is
        // stored as -1, and casting back to unsigned restores it.
        m_lastResult = sqlite3_bind_int64(m_statement, parameter, qint64(value.toULongLong()));
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        m_lastResult = sqlite3_bind_double(m_statement, parameter, value.toDouble());
        break;
    case QMetaType::QString:
    case QMetaType::QDateTime: {
        const QString text = value.userType() == QMetaType::QDateTime
            ? dateTimeText(value.toDateTime())
            : value.toString();
        // boundValue() then returns the text that was stored, not the date-time that was passed
        // in.
        if (value.userType() == QMetaType::QDateTime)
            stored = text;
        // Handed over as UTF-8, the library's own encoding. Given UTF-16, SQLite takes a text's
        // first character for a byte-order mark when it is U+FEFF or U+FFFE, dropping it or
        // reading the whole text byte-swapped, and it reads half a surrogate pair together
        // with the character after it as one code point.
        const QByteArray utf8 = withoutLoneSurrogates(text).toUtf8();
        // A null string is stored as empty text, not NULL.
        const char *data = utf8.isNull() ? "" : utf8.constData();
        // SQLite must take a copy, as the buffer ends with this block. The explicit length keeps
        // NUL characters inside the text.
        m_lastResult
            = sqlite3_bind_text(m_statement, parameter, data, int(utf8.size()), SQLITE_TRANSIENT);
        break;
    }
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // A null pointer would bind NULL; a pointer to something with length 0 stores an empty
        // blob.
        const char *data = bytes.isNull() ? "" : bytes.constData();
        m_lastResult
            = sqlite3_bind_blob(m_statement, parameter, data, int(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    default:
        break;
    }
    // An index outside the statement's parameters ends here too, since SQLite answers it with a
    // range error; the value remembered for boundValue() is then left as it was.
    if (m_lastResult != SQLITE_OK) {
        m_database->logError("bind value", m_database->errorText(),
            QString::fromUtf8(sqlite3_bind_parameter_name(m_statement, parameter)));
        return false;
    }
    if (index >= 0 && index < m_boundValues.size())
        m_boundValues[index] = stored;
    return true;
}

QVariant SqliteQuery::boundValue(int index) const
{
    if (m_state == NoStatement) {
        m_database->logError("get bound value", NoStatementPrepared, QString());
        return QVariant();
    }
    if (index < 0 || index >= m_boundValues.size()) {
        m_database->logError("get bound value", u"variable index out of range"_s, m_query);
        return QVariant();
    }
    return m_boundValues.at(index);
}

QString SqliteQuery::boundVariableName(int index) const
{
    if (m_state == NoStatement) {
        m_database->logError("bound variable name", NoStatementPrepared, QString());
        return QString();
    }
    // Null for a nameless parameter, and for an index the statement does not have.
    return QString::fromUtf8(sqlite3_bind_parameter_name(m_statement, index + 1));
}

int SqliteQuery::boundVariableCount() const
{
    if (m_state == NoStatement) {
        m_database->logError("bound variable count", NoStatementPrepared, QString());
        return 0;
    }
    return sqlite3_bind_parameter_count(m_statement);
}

QString SqliteQuery::columnName(int column) const
{
    if (m_state == NoStatement) {
        m_database->logError("column name", NoStatementPrepared, QString());
        return QString();
    }
    return fromUtf16(sqlite3_column_name16(m_statement, column));
}

int SqliteQuery::columnCount() const
{
    if (m_state == NoStatement) {
        m_database->logError("column count", NoStatementPrepared, QString());
        return 0;
    }
    // Known as soon as the statement is prepared, before any run; 0 for one that returns no rows,
    // such as a plain INSERT.
    return sqlite3_column_count(m_statement);
}

bool SqliteQuery::isAutoTransactionQuery(const QString &text)
{
    // Compares from the very first character: "insert into t" matches, while a text that opens
    // with a blank, a comment, WITH or REPLACE does not, and exec() then starts no automatic
    // transaction for it.
    return text.startsWith(u"INSERT"_s, Qt::CaseInsensitive)
        || text.startsWith(u"UPDATE"_s, Qt::CaseInsensitive)
        || text.startsWith(u"DELETE"_s, Qt::CaseInsensitive);
}
