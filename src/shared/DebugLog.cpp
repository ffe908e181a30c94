/*
 * Turns log calls into entries of one shared text stream. startLogEntry() drops a filtered entry
 * first, then builds the header, then asks log() for a writer, which opens or rotates the device
 * on demand. m_mutex guards the stream, the device and the list of header callbacks. The
 * process-wide log is created on first use, and a flag set at its destruction gives calls during
 * exit a writer without a stream.
 */
#include "DebugLog.h"

#include "FileDebugLog.h"

#include <QCoreApplication>
#include <QDateTime>

#include <atomic>
#include <cerrno>
#include <cstring>

using namespace Qt::StringLiterals;

DebugLog::DebugLog() = default;

DebugLog::~DebugLog()
{
    close();
}

void DebugLog::addLogHeaderInfo(const char *(*function)())
{
    QMutexLocker locker(&m_mutex);
    m_headerInfo.append(function);
}

QString DebugLog::logHeader(const CodeLocation &location) const
{
    // Copied under the mutex and called after its release, so a callback may itself log or add
    // header info without deadlocking on the non-recursive m_mutex.
    QList<const char *(*)()> headerInfo;
    {
        QMutexLocker locker(&m_mutex);
        headerInfo = m_headerInfo;
    }
    QString header = u"-- "_s
        + QDateTime::currentDateTimeUtc().toString(u"yyyy-MM-dd hh:mm:ss.zzz"_s)
        + QLatin1Char(' ') + location.toString(CodeLocation::MethodName);
    for (const auto function : std::as_const(headerInfo))
        header += u" - "_s + QString::fromLatin1(function());
    header += QLatin1Char(':');
    return header;
}

ThreadSafeTextStreamWriter DebugLog::log(LogLevel level)
{
    // With the level at Standard (0), a Verbose entry (1) is filtered and a Standard one passes; a
    // filtered entry neither opens nor rotates the device.
    if (level > m_logLevel)
        return ThreadSafeTextStreamWriter(nullptr, &m_mutex);

    QMutexLocker locker(&m_mutex);
    const bool rotate = shouldRotate();
    if (!m_stream.device() || rotate) {
        if (rotate && m_device)
            closeInternal();
        m_device = openLog();
        m_stream.setDevice(m_device);
        m_stream.setEncoding(QStringConverter::Utf8);
        if (rotate) {
            // The header of an empty location; built here since logHeader() takes the mutex.
            m_stream << Qt::endl
                     << u"-- "_s
                        + QDateTime::currentDateTimeUtc().toString(u"yyyy-MM-dd hh:mm:ss.zzz"_s)
                        + u" Unknown:"_s
                     << " rotated log. app version " << QCoreApplication::applicationVersion();
        }
    }
    // The line break comes before the entry, so an entry stays open for further items until the
    // next one starts.
    m_stream << '\n';
    return ThreadSafeTextStreamWriter(&m_stream, &m_mutex);
}

void DebugLog::close()
{
    QMutexLocker locker(&m_mutex);
    closeInternal();
}

void DebugLog::closeInternal()
{
    if (!m_device)
        return;
    // Detaching flushes the buffered text, so it must happen while the device still exists.
    m_stream.setDevice(nullptr);
    delete m_device;
    m_device = nullptr;
}

namespace {
std::atomic<bool> s_applicationLogDestroyed{false};
}

AppDebugLog::AppDebugLog() : m_log(new FileDebugLog(QString())) { }

AppDebugLog::~AppDebugLog()
{
    // Set before the log goes away, so later callers get null rather than the deleted log.
    s_applicationLogDestroyed = true;
    m_log->close();
    delete m_log;
    m_log = nullptr;
}

DebugLog *applicationDebugLog()
{
    if (s_applicationLogDestroyed)
        return nullptr;
    static AppDebugLog holder;
    return holder.log();
}

ThreadSafeTextStreamWriter application_log_writer(DebugLog::LogLevel level)
{
    DebugLog *log = applicationDebugLog();
    return log ? log->log(level) : ThreadSafeTextStreamWriter(nullptr, nullptr);
}

ThreadSafeTextStreamWriter startLogEntry(DebugLog *log, DebugLog::LogLevel level,
                                         const CodeLocation &location)
{
    // A filtered entry costs no header: verbose entries sit on paths run for every request.
    if (!log || level > log->logLevel())
        return ThreadSafeTextStreamWriter(nullptr, nullptr);
    const QString header = log->logHeader(location);
    ThreadSafeTextStreamWriter writer = log->log(level);
    writer << header;
    return writer;
}

namespace Debug {

int lastErrorCode()
{
    return errno;
}

QString systemErrorMessage(int code)
{
    return QString::fromUtf8(std::strerror(code));
}

} // namespace Debug
