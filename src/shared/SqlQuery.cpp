#include "SqlQuery.h"

#include "DebugLog.h"
#include "SqliteDatabase.h"
#include "SqliteUtils.h"
#include "logging.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <mutex>

using namespace Qt::StringLiterals;

bool SqlQuery::m_checkForIndexUsage = false;
bool SqlQuery::m_debugSetup = false;

namespace {
// Settings stored in the "Settings" table whose values never reach the log.
const QStringList &secretSettingNames()
{
    static const QStringList names {
        u"QuilleryWeb/passwordHash"_s,
        u"QuilleryWeb/oauth2AccessToken"_s,
        u"QuilleryWeb/oauth2RefreshToken"_s,
        u"QuilleryWeb/proxyPassword"_s,
    };
    return names;
}

bool mentionsSecretSetting(const QString &text)
{
    for (const QString &name : secretSettingNames()) {
        if (text.contains(name))
            return true;
    }
    return false;
}
} // namespace

SqlQuery::SqlQuery(SqliteDatabase *database, SqlErrorHandler *handler)
    : SqliteQuery(database)
    , m_errorHandler(handler)
{
    static std::once_flag environmentRead;
    std::call_once(environmentRead, [] {
        m_checkForIndexUsage = !qEnvironmentVariableIsEmpty("QUILLERY_CHECK_INDEX_USAGE");
        m_debugSetup = true;
    });
}

SqlQuery::~SqlQuery() = default;

bool SqlQuery::exec()
{
    if (m_checkForIndexUsage)
        checkForIndexUsage(currentQuery());
    return finishExec(SqliteQuery::exec(), currentQuery());
}

bool SqlQuery::exec(const QString &text)
{
    if (m_checkForIndexUsage)
        checkForIndexUsage(text);
    return finishExec(SqliteQuery::exec(text), text);
}

bool SqlQuery::next()
{
    if (SqliteQuery::next())
        return true;
    if (stepFailed())
        finishExec(false, currentQuery());
    return false;
}

bool SqlQuery::finishExec(bool succeeded, const QString &text)
{
    m_hadError = !succeeded;
    if (m_hadError) {
        m_failedText = text;
        handleError();
    }
    return succeeded;
}

SqlQuery::ErrorType SqlQuery::errorType() const
{
    if (!m_hadError)
        return NoError;
    return errorTypeFromMessage(database()->errorText());
}

SqlQuery::ErrorType SqlQuery::errorTypeFromMessage(const QString &message)
{
    static const QRegularExpression alreadyExists(u"table .* already exists"_s);
    static const struct
    {
        QString text;
        ErrorType type;
    } rules[] = {
        { u"constraint failed"_s, ConstraintError },
        { u"unable to open database file"_s, OpenError },
        { u"disk I/O error"_s, DiskIOError },
        { u"database is locked"_s, LockedError },
        { u"attempt to write a readonly database"_s, ReadOnlyError },
        { u"database disk image is malformed"_s, CorruptError },
        { u"database or disk is full"_s, DiskFullError },
        { u"syntax error"_s, SyntaxError },
        { u"no such table"_s, MissingObjectError },
        { u"no such column"_s, MissingObjectError },
    };
    for (const auto &rule : rules) {
        if (message.contains(rule.text))
            return rule.type;
    }
    if (alreadyExists.match(message).hasMatch())
        return AlreadyExistsError;
    return UnknownError;
}

QString SqlQuery::errorString(SqlQuery::ErrorType type)
{
    switch (type) {
    case NoError:
        return QCoreApplication::translate("QObject", "No error.");
    case SyntaxError:
        return QCoreApplication::translate(
            "QObject", "There was a syntax error in the database query.");
    case ReadOnlyError:
        return QCoreApplication::translate("QObject", "The database file is read-only.");
    case LockedError:
        return QCoreApplication::translate(
            "QObject", "The database is already open in another program.");
    case CorruptError:
        return QCoreApplication::translate("QObject", "The database file is corrupt.");
    case ConstraintError:
        return QCoreApplication::translate("QObject", "Database constraint problem.");
    case DiskIOError:
        return QCoreApplication::translate("QObject", "There was a problem writing to the disk.");
    case DiskFullError:
        return QCoreApplication::translate("QObject", "The disk is full.");
    case MissingObjectError:
        return QCoreApplication::translate(
            "QObject", "The database query referred to a column or table which does not exist.");
    case AlreadyExistsError:
        return QCoreApplication::translate(
            "QObject", "Tried to create a table or column which already exists.");
    case OpenError:
        return QCoreApplication::translate("QObject", "The database file could not be opened.");
    case UnknownError:
        break;
    }
    return QCoreApplication::translate("QObject", "Unknown error.");
}

QString SqlQuery::errorReport() const
{
    QString report
        = u"SQL Error:\n\t%1\nQuery executed:\n\t%2"_s.arg(database()->errorText(), m_failedText);
    report += u"\nBound Values:\n"_s;
    // A text that could not be prepared has no values to list.
    const int count = isPrepared() ? boundVariableCount() : 0;
    QStringList values;
    values.reserve(count);
    bool secret = mentionsSecretSetting(m_failedText);
    for (int i = 0; i < count; ++i) {
        values.append(boundValue(i).toString());
        secret = secret || secretSettingNames().contains(values.constLast());
    }
    for (int i = 0; i < count; ++i) {
        // Only the names of secret settings are shown; their values are masked.
        const QString &value = values.at(i);
        const bool masked = secret && !value.isEmpty() && !secretSettingNames().contains(value);
        report += u"\t'%1':%2\n"_s.arg(boundVariableName(i), masked ? u"<hidden>"_s : value);
    }
    return report;
}

void SqlQuery::handleError()
{
    const QString report = errorReport();
    qCWarning(lcShared).noquote() << u"\"%1\""_s.arg(report);
    LOG_STANDARD << report;
    if (m_errorHandler)
        m_errorHandler->handleError(*this);
}

void SqlQuery::checkForIndexUsage(const QString &text)
{
    const bool searches = text.startsWith(u"SELECT"_s) || text.startsWith(u"UPDATE"_s)
        || text.startsWith(u"DELETE"_s);
    if (!searches || !(text.contains(u"WHERE"_s) || text.contains(u"JOIN"_s)))
        return;
    SqliteQuery explain(database());
    if (!explain.prepare(u"EXPLAIN QUERY PLAN "_s + text))
        return;
    static const QRegularExpression parameter(u":\\w+"_s);
    QRegularExpressionMatchIterator matches = parameter.globalMatch(text);
    while (matches.hasNext())
        explain.bindValue(matches.next().captured(), QVariant());
    QString plan;
    if (explain.exec() && explain.next()) {
        const int detail = SqliteUtils::columnIndex(&explain, u"detail"_s);
        do {
            plan += explain.value(detail).toString() + u'\n';
        } while (explain.next());
    }
    if (!plan.contains(u"USING INDEX"_s) && !plan.contains(u"PRIMARY KEY"_s))
        qCWarning(lcShared).noquote() << "Query uses no index:" << text << "\n" << plan;
}

ExceptionSqlQuery::ExceptionSqlQuery(SqliteDatabase *database)
    : SqlQuery(database, nullptr)
{
}

ExceptionSqlQuery::~ExceptionSqlQuery() = default;

void ExceptionSqlQuery::handleError()
{
    // The failed text, also when it could not be prepared.
    throw Exception { failedQuery(), database()->errorText() };
}

SqlTransaction::SqlTransaction(SqliteDatabase *database)
    : m_database(database)
{
    m_database->startTransaction();
}

SqlTransaction::~SqlTransaction()
{
    m_database->endTransaction();
}

void SqlTransaction::rollback()
{
    m_database->rollbackTransaction();
}
