#include "SchemaDatabase.h"

#include <shared/LocalDatabaseHandler.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteUtils.h>

#include <QHash>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The built file of the schema files; empty when they gave no tables.
QString builtSchema(const QStringList &schemaFiles)
{
    static QTemporaryDir directory;
    static QHash<QString, QString> built;
    const QString key = schemaFiles.join(u'\n');
    const auto found = built.constFind(key);
    if (found != built.constEnd())
        return found.value();
    if (!directory.isValid())
        return {};

    LocalDatabaseHandler::OpenError error = LocalDatabaseHandler::OpenFailed;
    std::unique_ptr<SqliteDatabase> database(LocalDatabaseHandler::loadDatabase(
        directory.path(), u"schema-%1"_s.arg(built.size()), schemaFiles, &error));
    const bool complete = error == LocalDatabaseHandler::NoError
        && !SqliteUtils::tableList(database.get()).isEmpty();
    const QString path = database->filePath();
    // Closed, so that the copies are taken of a file with nothing left in its log.
    LocalDatabaseHandler::unloadDatabase(database.get());
    if (!complete)
        return {};
    built.insert(key, path);
    return path;
}

} // namespace

SchemaDatabase::SchemaDatabase(const QStringList &schemaFiles)
    : TemporaryDatabase(u"library.sqlite"_s, builtSchema(schemaFiles))
{
    QVERIFY2(!SqliteUtils::tableList(database()).isEmpty(),
        qPrintable(u"no tables from the schema files %1"_s.arg(schemaFiles.join(u", "_s))));
}
