#pragma once

#include "CodeLocation.h"
#include "ThreadSafeTextStreamWriter.h"

#include <QIODevice>
#include <QList>
#include <QMutex>
#include <QString>
#include <QTextStream>

#include <memory>

// A levelled, thread-safe log. Entries go through one text stream to a device that the
// concrete log opens on the first entry and may replace ("rotate") while the program runs.
class DebugLog
{
public:
    enum LogLevel {
        Standard = 0,
        Verbose = 1,
    };

    DebugLog();
    virtual ~DebugLog();
    DebugLog(const DebugLog &) = delete;
    DebugLog &operator=(const DebugLog &) = delete;

    LogLevel logLevel() const { return m_logLevel; }
    void setLogLevel(LogLevel level) { m_logLevel = level; }

    void addLogHeaderInfo(const char *(*function)());
    QString logHeader(const CodeLocation &location) const;
    // Starts an entry: a writer whose stream is null when the level is filtered out.
    ThreadSafeTextStreamWriter log(LogLevel level);
    void close();

protected:
    // Returns a new device opened for writing; the log takes ownership.
    virtual QIODevice *openLog() = 0;
    virtual bool shouldRotate() const { return false; }
    // Only with the mutex held.
    void closeInternal();

private:
    LogLevel m_logLevel = Standard;
    mutable QMutex m_mutex;
    QTextStream m_stream;
    QIODevice *m_device = nullptr;
    QList<const char *(*)()> m_headerInfo;
};

// Owns the application log for the life of the process.
class AppDebugLog
{
public:
    AppDebugLog();
    ~AppDebugLog();
    DebugLog *log() const { return m_log; }

private:
    DebugLog *m_log = nullptr;
};

// The application log, or null once it has been destroyed at process exit.
DebugLog *applicationDebugLog();
ThreadSafeTextStreamWriter application_log_writer(DebugLog::LogLevel level);

namespace Debug {
int lastErrorCode();
QString systemErrorMessage(int code);
} // namespace Debug

// Builds the header, takes a writer and inserts the header as the entry's first item.
ThreadSafeTextStreamWriter startLogEntry(DebugLog *log, DebugLog::LogLevel level,
                                         const CodeLocation &location);

#define QUILLERY_CODE_LOCATION CodeLocation(__PRETTY_FUNCTION__, __FILE__, __LINE__)
#define LOG_TO(log, level) startLogEntry((log), (level), QUILLERY_CODE_LOCATION)
#define LOG_STANDARD LOG_TO(applicationDebugLog(), DebugLog::Standard)
#define LOG_VERBOSE LOG_TO(applicationDebugLog(), DebugLog::Verbose)

// An internal check: logs "ASSERT: (condition)" and runs the action, usually a return.
#define LOG_ASSERT(condition, action)                                                              \
    if (condition) {                                                                               \
    } else {                                                                                       \
        LOG_STANDARD << QString::fromLatin1("ASSERT: (" #condition ")") << Qt::endl;              \
        action;                                                                                    \
    }
