#include "BenchUtils.h"

#include "BenchLibraryCopy.h"

#include <data/records/Document.h>
#include <data/records/Folder.h>
#include <data/search/SqliteSearchEngine.h>
#include <data/store/DataStore.h>
#include <data/store/LocalDataStore.h>
#include <quillery/Uuid.h>
#include <shared/DebugLog.h>
#include <shared/FileDebugLog.h>

#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>

#include <dlfcn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString RunFolderPrefix = u"quillery-bench-"_s;

// The run folder's path for the signal handler, which may not allocate.
char s_runFolderPath[4096] = {};

bool processIsGone(qint64 pid)
{
    // EPERM: the process lives under another user.
    return pid > 0 && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

// Removes the folders of earlier runs whose process is gone.
void removeFoldersOfEndedRuns(const QDir &temporary)
{
    const QFileInfoList entries = temporary.entryInfoList(
        { RunFolderPrefix + u'*' }, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &entry : entries) {
        bool ok = false;
        const qint64 pid
            = entry.fileName().mid(RunFolderPrefix.size()).section(u'-', 0, 0).toLongLong(&ok);
        if (!ok || entry.isSymLink() || entry.ownerId() != ::getuid() || !processIsGone(pid))
            continue;
        // Links in it (the library linked into a home) go, not what they point to.
        if (QDir(entry.filePath()).removeRecursively())
            BenchUtils::printLine(
                u"removed %1, left by an earlier run that ended"_s.arg(entry.filePath()));
    }
}

// SIGINT, SIGTERM: the folder is removed by "rm -rf", started without the locks a fork takes
// (the signal may have come in the middle of an allocation), then the signal ends the program.
void removeRunFolderOnSignal(int signal)
{
    if (s_runFolderPath[0] != 0) {
        const pid_t child = ::_Fork();
        if (child == 0) {
            char rm[] = "/bin/rm";
            char options[] = "-rf";
            char separator[] = "--";
            char *const arguments[] = { rm, options, separator, s_runFolderPath, nullptr };
            char *const environment[] = { nullptr };
            ::execve(rm, arguments, environment);
            ::_exit(127);
        }
        if (child > 0) {
            int status = 0;
            while (::waitpid(child, &status, 0) < 0 && errno == EINTR) { }
        }
    }
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

struct RunFolderOwner
{
    QString path;
    ~RunFolderOwner()
    {
        if (!path.isEmpty())
            QDir(path).removeRecursively();
    }
};

} // namespace

namespace BenchUtils {

QString runFolder()
{
    static RunFolderOwner owner;
    if (!owner.path.isEmpty())
        return owner.path;
    const QDir temporary(QDir::tempPath());
    removeFoldersOfEndedRuns(temporary);
    const QString program
        = QFileInfo(QString::fromLocal8Bit(program_invocation_name)).fileName().remove(u'/');
    const QString path
        = temporary.filePath(RunFolderPrefix + QString::number(::getpid()) + u'-' + program);
    if (!QDir().mkpath(path))
        return QDir::tempPath();
    owner.path = path;
    const QByteArray native = QFile::encodeName(path);
    if (native.size() < qsizetype(sizeof s_runFolderPath)) {
        std::memcpy(s_runFolderPath, native.constData(), size_t(native.size()) + 1);
        struct sigaction action = {};
        action.sa_handler = removeRunFolderOnSignal;
        sigemptyset(&action.sa_mask);
        ::sigaction(SIGINT, &action, nullptr);
        ::sigaction(SIGTERM, &action, nullptr);
    }
    return path;
}

void keepHomeInRunFolder()
{
    const QString home = runFolder() + u"/home"_s;
    const QString runtime = home + u"/runtime"_s;
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home + u"/.config"_s));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + u"/.local/share"_s));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home + u"/.cache"_s));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    // No session bus: a keyring call would otherwise start one (and a keyring daemon that stays
    // after the run) or reach the user's keyring. The program falls back on its secrets file;
    // a benchmark that starts the program gives it a bus of the run's own.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    // The web engine refuses to start its pages as root inside its sandbox; the program turns
    // the sandbox off there, and the benchmarks that show pages do as it does.
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

void keepRendererInForeground()
{
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (flags.contains("--disable-renderer-backgrounding"))
        return;
    if (!flags.isEmpty())
        flags += ' ';
    flags += "--disable-renderer-backgrounding";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

void keepLogInRunFolder()
{
    if (auto *log = dynamic_cast<FileDebugLog *>(applicationDebugLog()))
        log->setLogFilePath(runFolder() + u"/log"_s);
}

double peakResidentMiB()
{
    rusage usage {};
    if (getrusage(RUSAGE_SELF, &usage) != 0)
        return -1;
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

double heapInUseMiB()
{
    // Looked up at run time: a build without jemalloc (with the address sanitizer) has none.
    using Control = int (*)(const char *, void *, size_t *, void *, size_t);
    static const auto control = reinterpret_cast<Control>(dlsym(RTLD_DEFAULT, "mallctl"));
    if (!control)
        return -1;
    // The counts are refreshed only when the epoch is advanced.
    uint64_t epoch = 1;
    size_t size = sizeof(epoch);
    control("epoch", &epoch, &size, &epoch, size);
    size_t allocated = 0;
    size = sizeof(allocated);
    if (control("stats.allocated", &allocated, &size, nullptr, 0) != 0)
        return -1;
    return double(allocated) / (1024.0 * 1024.0);
}

double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
}

void printLine(const QString &line)
{
    static QFile out;
    if (!out.isOpen() && !out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return;
    out.write((line + u'\n').toUtf8());
    // Unbuffered leaves the C stream's own buffer, which holds everything until the exit when
    // the output is a file or a pipe.
    out.flush();
}

bool splitLibraryPath(const QString &filePath, QString *dataDirectory, QString *key)
{
    const QFileInfo info(filePath);
    const QString suffix = u".sqlite"_s;
    if (!info.fileName().endsWith(suffix) || info.fileName().size() == suffix.size())
        return false;
    *dataDirectory = info.absolutePath();
    *key = info.fileName().chopped(suffix.size());
    return true;
}

bool libraryFileArgument(
    const QCommandLineParser &parser, const QString &program, QString *dataDirectory, QString *key)
{
    const QStringList arguments = parser.positionalArguments();
    if (arguments.size() != 1 || !QFileInfo::exists(arguments.first())
        || !splitLibraryPath(arguments.first(), dataDirectory, key)) {
        printLine(u"usage: %1 FILE.sqlite (an existing library)"_s.arg(program));
        return false;
    }
    const QString copy = runLibraryCopy(arguments.first());
    return !copy.isEmpty() && splitLibraryPath(copy, dataDirectory, key);
}

QString runLibraryCopy(const QString &libraryFile)
{
    const QString folder = runFolder() + u"/library"_s;
    QString error;
    const QString copy
        = QDir().mkpath(folder) ? freshLibraryCopy(libraryFile, folder, &error) : QString();
    if (copy.isEmpty())
        printLine(error.isEmpty() ? u"could not make %1"_s.arg(folder) : error);
    return copy;
}

void registerLibraryTypes()
{
    Document::registerMetaTypes();
    Document::registerDocumentTypes();
    Folder::registerMetaTypes();
    DataStore::registerMetaTypes();
    Quillery::Uuid::registerMetaType();
}

std::unique_ptr<LocalDataStore> openLibrary(
    const QString &dataDirectory, const QString &key, qint64 *longestPause)
{
    auto store = std::make_unique<LocalDataStore>();
    // The benchmarks run no other event loop: this one is theirs while the library opens.
    QEventLoop loop;
    QObject::connect(store.get(), &LocalDataStore::opened, &loop, &QEventLoop::quit);
    // A timer that fires on every turn of the loop measures how long the loop stood still.
    qint64 longest = 0;
    QElapsedTimer sinceTurn;
    QTimer turns;
    turns.setInterval(0);
    QObject::connect(&turns, &QTimer::timeout, &loop,
        [&longest, &sinceTurn] { longest = std::max(longest, sinceTurn.restart()); });
    turns.start();
    sinceTurn.start();
    store->open(dataDirectory, key);
    loop.exec();
    longest = std::max(longest, sinceTurn.elapsed());
    if (longestPause)
        *longestPause = longest;
    if (!store->isOpen()) {
        printLine(u"could not open the library, error %1"_s.arg(store->openError()));
        return nullptr;
    }
    return store;
}

bool indexFromScratch(SqliteSearchEngine &engine)
{
    const bool deleted = engine.repairIndex();
    engine.updateIndex();
    QEventLoop loop;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!engine.isIndexing())
            loop.quit();
    });
    poll.start();
    loop.exec();
    return deleted;
}

// The tables the store loads, read by the command line for a baseline of the store's read.
double timeCommandLineRead(const QString &filePath)
{
    static const QStringList tables = { u"Documents"_s, u"DocumentContributors"_s,
        u"DocumentKeywords"_s, u"DocumentTags"_s, u"DocumentUrls"_s, u"DocumentFiles"_s, u"Files"_s,
        u"DocumentFolders"_s, u"Folders"_s };
    QStringList arguments = { u"-readonly"_s, filePath, u".output /dev/null"_s };
    for (const QString &table : tables)
        arguments.append(u"SELECT * FROM %1"_s.arg(table));
    QElapsedTimer timer;
    timer.start();
    QProcess process;
    process.start(u"sqlite3"_s, arguments);
    if (!process.waitForFinished(-1) || process.exitCode() != 0) {
        printLine(u"sqlite3 could not read %1: %2"_s.arg(
            filePath, QString::fromUtf8(process.readAllStandardError())));
        return -1;
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace BenchUtils

QString BenchUtils::Times::text(int decimals) const
{
    return QStringLiteral("%1 ms (processor %2 ms)")
        .arg(wall, 0, 'f', decimals)
        .arg(cpu, 0, 'f', decimals);
}

BenchUtils::Times BenchUtils::bestOf(int rounds, const std::function<void()> &run)
{
    Times best;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        const double cpuStart = threadCpuMs();
        run();
        best.cpu = std::min(best.cpu, threadCpuMs() - cpuStart);
        best.wall = std::min(best.wall, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

BenchUtils::StillnessMeter::StillnessMeter()
{
    QObject::connect(&m_ticker, &QTimer::timeout, [this] {
        const qint64 still = m_sinceTurn.restart();
        const double cpu = threadCpuMs();
        if (still > m_longest) {
            m_longest = still;
            m_longestAt = m_sinceStart.elapsed();
            m_longestCpuMs = cpu - m_cpuAtTurn;
        }
        m_cpuAtTurn = cpu;
    });
}

void BenchUtils::StillnessMeter::start()
{
    m_longest = 0;
    m_longestAt = 0;
    m_longestCpuMs = 0;
    m_cpuAtTurn = threadCpuMs();
    m_sinceTurn.start();
    m_sinceStart.start();
    m_ticker.start(1);
}

qint64 BenchUtils::StillnessMeter::stop()
{
    m_ticker.stop();
    return std::max(m_longest, m_sinceTurn.elapsed());
}

QString BenchUtils::writeCurlConfig(const QString &folder, const QUrl &url, int count)
{
    const QString config = QDir(folder).filePath(QStringLiteral("curl-urls.txt"));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    for (int i = 0; i < count; ++i)
        file.write("url = \"" + url.toEncoded() + "\"\noutput = \"/dev/null\"\n");
    return file.error() == QFileDevice::NoError ? config : QString();
}

double BenchUtils::runCurlConfig(const QString &config)
{
    QProcess curl;
    QElapsedTimer clock;
    clock.start();
    curl.start(QStringLiteral("curl"),
        { QStringLiteral("--silent"), QStringLiteral("--fail"), QStringLiteral("--config"), config });
    if (!curl.waitForFinished(600000) || curl.exitStatus() != QProcess::NormalExit
        || curl.exitCode() != 0) {
        if (curl.state() != QProcess::NotRunning) {
            curl.kill();
            curl.waitForFinished();
        }
        printLine(QStringLiteral("curl failed: %1")
                      .arg(QString::fromLocal8Bit(curl.readAllStandardError()).trimmed()));
        return -1;
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

Folder *BenchUtils::largestFolder(const LocalDataStore &store)
{
    Folder *largest = nullptr;
    for (Folder *folder : store.allFolders()) {
        if (!largest || folder->count() > largest->count())
            largest = folder;
    }
    return largest;
}
