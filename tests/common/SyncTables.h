#pragma once

#include <shared/SqliteUtils.h>

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

// The synchronising store's tables (sync rows of documents, folders and annotations, groups, the
// base versions of the merge, resources, catalogue links), made from the store's own schema file
// for the tests of the mappers that write them. False when the file cannot be read or a
// statement fails.
inline bool createSyncTables(SqliteDatabase *database)
{
    const QString path = QDir(QString::fromLocal8Bit(QT_TESTCASE_SOURCEDIR))
                             .filePath(QStringLiteral("../../src/sync/RemoteDataStoreSchema.sql"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Statements are separated by an empty line, as the store's loader reads them.
    const QStringList statements
        = QString::fromLatin1(file.readAll()).split(QStringLiteral("\n\n"), Qt::SkipEmptyParts);
    for (const QString &statement : statements) {
        if (!statement.trimmed().isEmpty() && !SqliteUtils::exec(database, statement))
            return false;
    }
    return true;
}
