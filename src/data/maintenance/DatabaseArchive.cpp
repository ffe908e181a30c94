#include "DatabaseArchive.h"

#include <shared/DebugLog.h>
#include <shared/Locations.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteQuery.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

bool DatabaseArchive::archiveDatabase(SqliteDatabase *database)
{
    const QString databasePath = database->filePath();
    const QString directory = Locations::dataLocation() + u"/archive"_s;
    const QString archivePath = directory + u'/' + QFileInfo(databasePath).fileName();

    // Written beside the earlier archive, which gives way only to a complete copy.
    const QString partPath = archivePath + u".part"_s;
    QFile::remove(partPath);
    if (!QDir().mkpath(directory)) {
        LOG_STANDARD << "Unable to create archive directory" << directory;
        return false;
    }

    // The live file is never copied as a file: a connection of its own writes a snapshot of
    // what was last committed, which leaves out the run that holds the caller's transaction.
    bool copied = false;
    {
        SqliteDatabase source;
        if (source.open(QFileInfo(databasePath).absoluteFilePath(), SqliteDatabase::ReadOnly)) {
            SqliteQuery query(&source);
            copied = query.prepare(u"VACUUM INTO :path"_s) && query.bindValue(":path", partPath)
                && query.exec();
        }
    }
    if (copied) {
        if (QFileInfo::exists(archivePath)) {
            LOG_STANDARD << "Removing existing archived database" << archivePath;
            QFile::remove(archivePath);
        }
        copied = QFile::rename(partPath, archivePath);
    }
    if (!copied)
        QFile::remove(partPath);
    if (copied) {
        LOG_STANDARD << "Archived database in" << archivePath;
        return true;
    }
    LOG_STANDARD << "Failed to archive database" << databasePath << "as" << archivePath;
    return false;
}
