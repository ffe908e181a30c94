#pragma once

#include "BackupArchive.h"

#include <QList>
#include <QString>

// One backup job on a data directory: writes, checks and lists zip backups of the library
// databases ("*.sqlite" directly inside the directory). Holds no open file between calls; any
// thread, one call at a time per object.
class BackupTask
{
public:
    struct BackupInformation
    {
        QString description; // creation time and number of documents, for a menu
        QString filePath;
    };

    explicit BackupTask(const QString &dataLocation);

    // False when a database cannot be read, the file cannot be written or the check asked to
    // stop; an earlier file at path then stays as it was.
    [[nodiscard]] bool createCompressed(
        const QString &path, const BackupArchive::CancelCheck &cancelled = {}) const;
    // True when every entry is a library database that reads back whole and intact.
    [[nodiscard]] bool verifyCompressedBackup(const QString &path) const;
    // The automatic backups, newest first.
    QList<BackupInformation> getBackupList() const;

    QString automaticBackupDirectory() const;
    // Writes a new automatic backup, then deletes all but the newest keep of them. A cancelled
    // backup leaves the list as it was.
    [[nodiscard]] bool createAutomaticBackup(
        int keep, const BackupArchive::CancelCheck &cancelled = {}) const;

private:
    QString m_dataLocation;
};
