#include "FileDebugLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>

using namespace Qt::StringLiterals;

FileDebugLog::FileDebugLog(const QString &path)
{
    if (!path.isEmpty())
        setLogFilePath(path);
}

void FileDebugLog::setLogFilePath(const QString &path)
{
    close();
    m_basePath = path;
}

QString FileDebugLog::logFilePathWithSuffix() const
{
    const QString date = m_logDate.isNull() ? QString() : m_logDate.toString(u"-yyyy-MM-dd"_s);
    return m_basePath + date + u".txt"_s;
}

QIODevice *FileDebugLog::openLog()
{
    if (m_basePath.isEmpty())
        m_basePath = u"log"_s;
    m_logDate = currentLogDate().toUTC();

    auto *file = new QFile; // ownership passes to DebugLog
    bool opened = false;
    if (m_basePath == u"stderr"_s) {
        opened = file->open(stderr, QIODevice::WriteOnly | QIODevice::Text);
    } else {
        file->setFileName(logFilePathWithSuffix());
        opened = file->open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text,
                            QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        if (!opened) {
            // Entries must not vanish because the data directory is unwritable.
            const QString failedName = file->fileName();
            const QString reason = file->errorString();
            delete file;
            file = new QFile;
            opened = file->open(stderr, QIODevice::WriteOnly | QIODevice::Text);
            if (opened) {
                file->write(("\n-- log file " + failedName + " could not be opened ("
                             + reason + "); logging to standard error")
                                .toUtf8());
            }
        }
    }
    Q_UNUSED(opened);
    return file;
}

bool FileDebugLog::shouldRotate() const
{
    if (m_logDate.isNull())
        return false;
    return currentLogDate().toUTC().date() != m_logDate.date();
}

QDateTime FileDebugLog::currentLogDate() const
{
    // In UTC already: every line asks, and the local time would read the time zone each time.
    return QDateTime::currentDateTimeUtc();
}

QStringList FileDebugLog::findLogs(const QString &basePath)
{
    const QFileInfo baseInfo(basePath);
    const QDir dir = baseInfo.absoluteDir();
    if (!dir.exists())
        return QStringList();
    // Only files named as this class names them: the data directory may be any folder the user
    // chose, and what is listed here is pruned at exit and sent with crash reports.
    const QString baseName = baseInfo.fileName();
    const QRegularExpression logName(QRegularExpression::anchoredPattern(
        u"%1(-[0-9]{4}-[0-9]{2}-[0-9]{2})?\\.txt"_s.arg(QRegularExpression::escape(baseName))));
    QStringList logs;
    const QStringList entries = dir.entryList(QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &entry : entries) {
        if (logName.match(entry).hasMatch())
            logs.append(dir.absolutePath() + QLatin1Char('/') + entry);
    }
    std::sort(logs.begin(), logs.end(), logDateLessThan);
    return logs;
}

QString FileDebugLog::mostRecentLogPath(const QString &basePath)
{
    const QStringList logs = findLogs(basePath);
    return logs.isEmpty() ? QString() : logs.last();
}

bool FileDebugLog::removeOldLogs(const QString &basePath, int keep)
{
    QStringList logs = findLogs(basePath);
    while (!logs.isEmpty() && logs.size() > keep) {
        if (!QFile::remove(logs.first()))
            return false;
        logs.removeFirst();
    }
    return true;
}

bool logDateLessThan(const QString &a, const QString &b)
{
    static const QRegularExpression datePattern(u"-[0-9]{4}-[0-9]{2}-[0-9]{2}."_s);
    const bool aDated = datePattern.match(a).hasMatch();
    const bool bDated = datePattern.match(b).hasMatch();
    if (aDated != bDated)
        return !aDated;
    return a < b;
}
