/*
 * Installs a minidump writer and looks after the dump files in its directory. The writer reports
 * each dump to unixMinidumpCallback(), which leaves the id in the global lastWrittenDumpId, where
 * saveMiniDump() picks it up to build the path. The static functions need no instance and work on
 * any directory.
 */
#include "BreakpadCrashHandler.h"

#include "CrashSafe.h"
#include "DebugLog.h"
#include "Locations.h"
#include "MiniDumpWriter.h"
#include "Platform.h"
#include "logging.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

// A fixed buffer, so that the callback can store the id without allocating.
char lastWrittenDumpId[4096] = {};

QString BreakpadCrashHandler::defaultMiniDumpLocation()
{
    return Locations::dataLocation() + u"/minidumps"_s;
}

BreakpadCrashHandler::BreakpadCrashHandler(const QString &directory)
    : m_directory(directory)
{
    // A directory that cannot be made shows itself when the first dump fails.
    QDir().mkpath(directory);
    if (!qEnvironmentVariableIsEmpty("QUILLERY_DISABLE_BREAKPAD"))
        return;
    m_handler = std::make_unique<MiniDumpWriter>(directory, unixMinidumpCallback, nullptr);
    // A non-null m_handler thus means an installed one, which saveMiniDump() relies on.
    if (!m_handler->isInstalled())
        m_handler.reset();
}

BreakpadCrashHandler::~BreakpadCrashHandler() = default;

QString BreakpadCrashHandler::saveMiniDump()
{
    // The order matters: the id is looked at only after the write, whose callback sets it. An id
    // "ab" gives "<directory>/ab.dmp".
    if (!m_handler || !m_handler->writeMinidump() || lastWrittenDumpId[0] == '\0')
        return QString();
    return u"%1/%2.dmp"_s.arg(m_directory, QString::fromLatin1(lastWrittenDumpId));
}

bool BreakpadCrashHandler::isValidMiniDump(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Only the leading bytes are compared; a dump cut off later still counts as valid.
    return file.read(4) == QByteArrayView(MiniDumpWriter::Magic);
}

QStringList BreakpadCrashHandler::findMiniDumps(const QString &directory)
{
    // QDir::Time puts the newest first; mostRecentMiniDump() and removeOldMiniDumps() depend on
    // that order.
    const QFileInfoList entries
        = QDir(directory).entryInfoList({ u"*.dmp"_s }, QDir::NoFilter, QDir::Time);
    QStringList dumps;
    for (const QFileInfo &entry : entries) {
        LOG_VERBOSE << "checking minidump file" << entry.absoluteFilePath()
                    << entry.lastModified().toString();
        if (isValidMiniDump(entry.absoluteFilePath()))
            dumps.append(entry.absoluteFilePath());
    }
    return dumps;
}

QString BreakpadCrashHandler::mostRecentMiniDump(const QString &directory)
{
    const QStringList dumps = findMiniDumps(directory);
    if (dumps.isEmpty())
        return QString();
    LOG_VERBOSE << "newest minidump" << dumps.first();
    return dumps.first();
}

void BreakpadCrashHandler::removeOldMiniDumps(const QString &directory)
{
    const QStringList dumps = findMiniDumps(directory);
    // Index 0 is the newest dump and is kept.
    for (qsizetype i = 1; i < dumps.size(); ++i) {
        if (QFile::remove(dumps.at(i)))
            LOG_VERBOSE << "removing old minidump" << dumps.at(i);
        else
            qCWarning(lcShared) << "Unable to remove old minidump" << dumps.at(i);
    }
}

bool unixMinidumpCallback(const char *dumpPath, const char *dumpId, void *, bool succeeded)
{
    // After a failure the buffer keeps the id of the last dump that succeeded.
    if (!succeeded)
        return succeeded;
    CrashSafe::FileWriter standardError { 2 };
    CrashSafe::printf(&standardError, "Crash handler wrote minidump %s/%s.dmp\n", dumpPath, dumpId);
    size_t i = 0;
    // Copies at most 4095 characters, leaving room for the terminating NUL; a longer id is cut.
    for (; dumpId[i] != '\0' && i + 1 < sizeof(lastWrittenDumpId); ++i)
        lastWrittenDumpId[i] = dumpId[i];
    lastWrittenDumpId[i] = '\0';
    return succeeded;
}

bool isDebuggerActive()
{
    Platform::warnNotImplemented("bool isDebuggerActive()");
    return false;
}
