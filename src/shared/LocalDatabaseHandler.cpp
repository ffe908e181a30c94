/*
 * Opens, reads, finds and removes the program's SQLite files. loadDatabase is the common way in:
 * it builds the path, opens the file, probes the write lock and creates the schema, and each step
 * runs only when the earlier ones succeeded. readSetting opens a short-lived connection through
 * it, and findDatabaseFile calls readSetting for one candidate file after another. The connections
 * share nothing here but the file sync flag.
 */
#include "LocalDatabaseHandler.h"

#include "Account.h"
#include "DatabaseSettingStore.h"
#include "DebugLog.h"
#include "Locations.h"
#include "SqlQuery.h"
#include "SqliteDatabase.h"
#include "SqliteUtils.h"
#include "logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <memory>

using namespace Qt::StringLiterals;

// Read at each open, so a change reaches only databases loaded afterwards.
bool LocalDatabaseHandler::m_fileSyncDisabled = false;

namespace {
const QString InMemoryKey = u":memory:"_s;

// Statements are separated by an empty line; a file that cannot be read is an error.
bool readSchemaStatements(const QString &fileName, QStringList *statements)
{
    QFile file(fileName);
    // Text mode turns Windows line ends into "\n"; without it the split at "\n\n" below would find
    // no empty lines in such a file.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        LOG_STANDARD << "cannot read schema file" << fileName << file.errorString();
        return false;
    }
    QByteArray bytes = file.readAll();
    const qsizetype nul = bytes.indexOf('\0');
    // The script ends at the first nul byte; whatever follows is dropped.
    if (nul >= 0)
        bytes.truncate(nul);
    // An empty line inside a statement would cut it in two. "A;\n\n\nB;" gives "A;" and "\nB;".
    const QStringList pieces = QString::fromLatin1(bytes).split(u"\n\n"_s, Qt::SkipEmptyParts);
    for (const QString &piece : pieces) {
        if (!piece.trimmed().isEmpty())
            statements->append(piece);
    }
    return true;
}

// Stops at the first failure and leaves the statements already run to the caller's rollback.
bool runSchemaFiles(SqliteDatabase *database, const QStringList &schemaFiles)
{
    SqlQuery query(database, nullptr);
    for (const QString &fileName : schemaFiles) {
        QStringList statements;
        if (!readSchemaStatements(fileName, &statements))
            return false;
        for (const QString &statement : std::as_const(statements)) {
            if (!query.exec(statement))
                return false;
        }
    }
    return true;
}

// All files in one transaction: a failing statement or file, or a refused commit, leaves no
// table behind and is a failure.
bool applySchema(SqliteDatabase *database, const QStringList &schemaFiles)
{
    database->startTransaction();
    const bool applied = runSchemaFiles(database, schemaFiles);
    if (!applied)
        database->rollbackTransaction();
    // Called on both paths, to pair with startTransaction.
    const bool ended = database->endTransaction();
    return applied && ended;
}
} // namespace

SqliteDatabase *LocalDatabaseHandler::loadDatabase(const QString &directory, QString key,
    const QStringList &schemaFiles, LocalDatabaseHandler::OpenError *error)
{
    auto database = std::make_unique<SqliteDatabase>();
    auto setError = [error](OpenError value) {
        if (error)
            *error = value;
    };
    // Set before the first step, so the caller's variable holds no older value when all goes well.
    setError(NoError);

    QString path = InMemoryKey;
    if (key != InMemoryKey) {
        // The key may come from an account's e-mail and host; the path function keeps the
        // file directly inside directory.
        path = Locations::localDatabaseFilePath(directory, key);
        // SQLite creates a missing file but not its directory.
        QDir().mkpath(QFileInfo(path).absolutePath());
    }

    if (!database->open(path, SqliteDatabase::ReadWrite | SqliteDatabase::Create)) {
        LOG_STANDARD << "Could not open database" << path;
        setError(OpenFailed);
        return database.release();
    }
    if (m_fileSyncDisabled)
        SqliteUtils::disableFSync(database.get());
    if (!database->tryWriteLock()) {
        LOG_STANDARD << "database is locked" << path;
        // The database goes back open, so isOpen() alone does not tell the caller about the lock;
        // error does.
        setError(DatabaseLocked);
        return database.release();
    }
    // Only a database without any table gets the schema; one with tables keeps them as they are,
    // even if the files have changed since. An empty list skips the check.
    if (!schemaFiles.isEmpty() && SqliteUtils::tableList(database.get()).isEmpty()
        && !applySchema(database.get(), schemaFiles)) {
        LOG_STANDARD << "schema of" << path << "could not be created; nothing of it was kept";
        setError(SchemaFailed);
    }
    return database.release();
}

SqliteDatabase *LocalDatabaseHandler::loadDatabase(const QString &directory, QString key,
    const QString &schemaFile, LocalDatabaseHandler::OpenError *error)
{
    // The list holds one name even if schemaFile is empty, so a database without tables then ends
    // in SchemaFailed.
    return loadDatabase(directory, std::move(key), QStringList { schemaFile }, error);
}

bool LocalDatabaseHandler::unloadDatabase(SqliteDatabase *database)
{
    return database->close();
}

QString LocalDatabaseHandler::settingsTableName()
{
    return u"Settings"_s;
}

QVariant LocalDatabaseHandler::readSetting(
    const QString &directory, const QString &key, Settings::Key setting)
{
    OpenError error = NoError;
    // The empty schema list keeps a mere read from creating tables.
    std::unique_ptr<SqliteDatabase> database(loadDatabase(directory, key, QStringList(), &error));
    QVariant value;
    // DatabaseLocked passes this test, so a setting is also looked up while another connection is
    // writing.
    if (database->isOpen() && error != OpenFailed) {
        {
            // The inner block destroys the store before the connection it uses is closed.
            DatabaseSettingStore store(database.get(), settingsTableName(), nullptr);
            value = store.value(Settings::keyName(setting), QVariant());
        }
        database->close();
    }
    return value;
}

QString LocalDatabaseHandler::findDatabaseFile(const Account &account, quint64 ownerId)
{
    const QString dataDirectory = Locations::dataLocation();
    // The wildcard takes the same path function as real keys, so the server part is altered just
    // as in the file names: server "host" gives "*@host.sqlite".
    const QString pattern = u"*@%1"_s.arg(account.server());
    const QString candidate = Locations::localDatabaseFilePath(dataDirectory, pattern);
    static const QRegularExpression suffix(
        u".sqlite$"_s, QRegularExpression::CaseInsensitiveOption);
    const QStringList entries
        = QDir(dataDirectory).entryList(QStringList { QFileInfo(candidate).fileName() });
    for (const QString &entry : entries) {
        QString key = entry;
        const QRegularExpressionMatch match = suffix.match(key);
        if (match.hasMatch())
            key.remove(match.capturedStart(), match.capturedLength());
        const QVariant owner = readSetting(dataDirectory, key, Settings::PersonalLibrary_OwnerId);
        // An invalid variant converts to 0, so without isValid() a file with no stored owner would
        // match ownerId 0. The first match ends the search.
        if (owner.isValid() && owner.toULongLong() == ownerId)
            return key;
    }
    return QString();
}

bool LocalDatabaseHandler::removeDatabase(const QString &key, SqliteDatabase *database)
{
    // A null or closed connection goes straight on to the files; a failed close returns before any
    // file is touched.
    if (database && database->isOpen() && !database->close())
        return false;
    const QString path = Locations::localDatabaseFilePath(Locations::dataLocation(), key);
    // The side files go first: a stale log left beside a new file of the same name would be
    // replayed into it.
    for (const QString &file : { path + u"-wal"_s, path + u"-shm"_s, path }) {
        // The main file comes last, so it is still there when a side file cannot be removed, and
        // the call can be repeated.
        if (QFile::exists(file) && !QFile::remove(file)) {
            qCWarning(lcShared).noquote() << "Failed to remove" << u"\"%1\""_s.arg(file);
            return false;
        }
    }
    return true;
}
