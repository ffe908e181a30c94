#include "BackupTask.h"

#include "BackupArchive.h"

#include <shared/DebugLog.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

const QString automaticBackupPattern = u"backup-*.zip"_s;
const QString automaticBackupTimeFormat = u"yyyyMMdd-HHmmss-zzz"_s;

QFileInfoList automaticBackups(const QString &directory)
{
    // The names carry the creation time, so that the order survives copying the folder.
    return QDir(directory).entryInfoList(
        { automaticBackupPattern }, QDir::Files, QDir::Name | QDir::Reversed);
}

} // namespace

BackupTask::BackupTask(const QString &dataLocation)
    : m_dataLocation(dataLocation)
{
}

QString BackupTask::automaticBackupDirectory() const
{
    return QDir(m_dataLocation).filePath(u"backups"_s);
}

bool BackupTask::createCompressed(
    const QString &path, const BackupArchive::CancelCheck &cancelled) const
{
    const QDir directory(m_dataLocation);
    QStringList databases;
    const QStringList names = directory.entryList({ u"*.sqlite"_s }, QDir::Files, QDir::Name);
    databases.reserve(names.size());
    for (const QString &name : names)
        databases.append(directory.filePath(name));
    if (BackupArchive::write(path, databases, cancelled))
        return true;
    if (!cancelled || !cancelled())
        LOG_STANDARD << "backup to" << path << "failed";
    return false;
}

bool BackupTask::verifyCompressedBackup(const QString &path) const
{
    QTemporaryDir scratch(QDir::temp().filePath(u"quillery-verify-XXXXXX"_s));
    if (!scratch.isValid()) {
        LOG_STANDARD << "cannot make a folder to check" << path << ":" << scratch.errorString();
        return false;
    }
    return BackupArchive::extractVerified(path, scratch.path()).has_value();
}

QList<BackupTask::BackupInformation> BackupTask::getBackupList() const
{
    QList<BackupInformation> list;
    const QFileInfoList files = automaticBackups(automaticBackupDirectory());
    list.reserve(files.size());
    for (const QFileInfo &file : files) {
        const std::optional<BackupArchive::Summary> summary
            = BackupArchive::summary(file.absoluteFilePath());
        const QDateTime created = summary ? summary->created.toLocalTime() : file.lastModified();
        const QString time = QLocale().toString(created, QLocale::ShortFormat);
        const QString description = summary && summary->documentCount >= 0
            ? QCoreApplication::translate(
                "BackupTask", "%1 (%n document(s))", nullptr, summary->documentCount)
                  .arg(time)
            : time;
        list.append({ description, file.absoluteFilePath() });
    }
    return list;
}

bool BackupTask::createAutomaticBackup(int keep, const BackupArchive::CancelCheck &cancelled) const
{
    const QDir directory(automaticBackupDirectory());
    if (!directory.mkpath(u"."_s)) {
        LOG_STANDARD << "cannot make" << directory.path();
        return false;
    }
    // Each new name sorts after the newest, even for two backups in one millisecond or after
    // the clock was set back: the list is ordered by name.
    QDateTime time = QDateTime::currentDateTimeUtc();
    const QFileInfoList existing = automaticBackups(directory.path());
    if (!existing.isEmpty()) {
        QDateTime newest = QDateTime::fromString(
            existing.constFirst().completeBaseName().mid(7), automaticBackupTimeFormat);
        newest.setTimeSpec(Qt::UTC);
        if (newest.isValid() && newest >= time)
            time = newest.addMSecs(1);
    }
    const QString name = u"backup-%1.zip"_s.arg(time.toString(automaticBackupTimeFormat));
    if (!createCompressed(directory.filePath(name), cancelled))
        return false;
    const QFileInfoList files = automaticBackups(directory.path());
    bool ok = true;
    for (qsizetype i = keep; i < files.size(); ++i) {
        if (!QFile::remove(files.at(i).absoluteFilePath())) {
            LOG_STANDARD << "cannot remove old backup" << files.at(i).absoluteFilePath();
            ok = false;
        }
    }
    return ok;
}
