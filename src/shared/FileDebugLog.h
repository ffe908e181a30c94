#pragma once

#include "DebugLog.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

// A log of one UTF-8 text file per UTC day ("<base>-yyyy-MM-dd.txt"), or standard error when the
// base path is "stderr". Files are only appended to and are readable by the user alone.
class FileDebugLog : public DebugLog
{
public:
    explicit FileDebugLog(const QString &path = QString());

    void setLogFilePath(const QString &path);
    QString logFilePath() const { return m_basePath; }
    QString logFilePathWithSuffix() const;

    // The files "<base>-yyyy-MM-dd.txt" and "<base>.txt" of a base path, oldest first; the
    // undated one before the dated ones. Other files and folders are left out.
    static QStringList findLogs(const QString &basePath);
    static QString mostRecentLogPath(const QString &basePath);
    // Deletes the oldest files until at most keep remain; false when a file could not be deleted.
    static bool removeOldLogs(const QString &basePath, int keep);

protected:
    QIODevice *openLog() override;
    bool shouldRotate() const override;
    // The only clock of the class; every use converts it to UTC.
    virtual QDateTime currentLogDate() const;

private:
    QString m_basePath;
    QDateTime m_logDate;
};

bool logDateLessThan(const QString &a, const QString &b);
