/*
 * Redirects the application's file log into a temporary directory and reads it back piece by
 * piece; takeNew() gives an empty string until start() has succeeded.
 */
#pragma once

#include <shared/FileDebugLog.h>

#include <QFile>
#include <QString>
#include <QTemporaryDir>

// Sends the application log to a temporary file; takeNew() answers what was written since the
// last call.
class LogCapture
{
public:
    bool start()
    {
        auto *log = dynamic_cast<FileDebugLog *>(applicationDebugLog());
        if (!log || !m_dir.isValid())
            return false;
        log->setLogFilePath(m_dir.filePath(QStringLiteral("log")));
        m_log = log;
        return true;
    }

    QString takeNew()
    {
        if (!m_log)
            return {};
        QFile file(m_log->logFilePathWithSuffix());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        const QByteArray all = file.readAll();
        // The offset counts bytes, so the cut comes before the decoding: with 10 bytes read
        // earlier and 25 now, the last 15 are returned.
        const QByteArray added = all.mid(m_offset);
        m_offset = all.size();
        return QString::fromUtf8(added);
    }

private:
    QTemporaryDir m_dir;
    FileDebugLog *m_log = nullptr;
    qsizetype m_offset = 0;
};
