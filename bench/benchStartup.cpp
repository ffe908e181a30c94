// Starts the program on a library with --quit, which ends it once the main window is shown and
// the library is in its document table, and prints the wall time of the whole run and the
// program's peak memory. With --second-start LINK it instead leaves the program running and
// starts it again with the link, a few times, timing each second start until the running
// instance has the link. With --with-and-without-tips it times starts of a new user, who meets
// the guided tips' tour, with the shipped scenario file and with an empty one, in turns. With
// --rounds N (and --compare PROGRAM) it times N rounds of starts, taking turns with the other
// program, each round with sqlite3's read of the library, and prints the medians beside it.
// With --returning-user each timed start begins from what one untimed start left in its home and
// in the run's copy of the library, as a user's later start does.

#include "BenchUtils.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <memory>
#include <vector>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Entries begin "-- yyyy-MM-dd hh:mm:ss.zzz", in UTC.
QDateTime entryTime(const QByteArray &line)
{
    QDateTime at
        = QDateTime::fromString(QString::fromLatin1(line.mid(3, 23)), u"yyyy-MM-dd hh:mm:ss.zzz"_s);
    at.setTimeSpec(Qt::UTC);
    return at;
}

// The times of the log lines of the data directory that contain text, oldest first.
QList<QDateTime> logTimes(const QString &dataDirectory, const QByteArray &text)
{
    QList<QDateTime> times;
    const QStringList logs = QDir(dataDirectory).entryList({ u"log-*.txt"_s });
    for (const QString &log : logs) {
        QFile file(dataDirectory + u'/' + log);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (line.contains(text))
                times.append(entryTime(line));
        }
    }
    std::sort(times.begin(), times.end());
    return times;
}

// Waits until the log has count lines with text; false after timeoutMs.
bool waitForLogLines(
    const QString &dataDirectory, const QByteArray &text, qsizetype count, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (logTimes(dataDirectory, text).size() < count) {
        if (waited.elapsed() > timeoutMs)
            return false;
        QThread::msleep(20);
    }
    return true;
}

// The running program logs each link handed to it; the time from the second process's start to
// that line is what a user who clicks a link waits for.
int timeSecondStarts(QProcess &running, const QString &program,
    const QProcessEnvironment &environment, const QString &dataDirectory,
    const QStringList &arguments, int rounds)
{
    if (!waitForLogLines(dataDirectory, "library shown", 1, 300000)) {
        BenchUtils::printLine(u"the running instance did not show its library"_s);
        return 1;
    }
    std::vector<qint64> handled;
    for (int round = 0; round < rounds; ++round) {
        // Lets the running instance settle after showing its library or the last link.
        QThread::msleep(500);
        QProcess second;
        second.setProcessEnvironment(environment);
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        rusage before {};
        getrusage(RUSAGE_CHILDREN, &before);
        const QDateTime started = QDateTime::currentDateTimeUtc();
        QElapsedTimer timer;
        timer.start();
        second.start(program, arguments);
        if (!second.waitForFinished(60000)) {
            BenchUtils::printLine(u"the second start did not end"_s);
            second.kill();
            return 1;
        }
        const qint64 exited = timer.elapsed();
        // The running program is no finished child: the difference is the second start's.
        rusage after {};
        getrusage(RUSAGE_CHILDREN, &after);
        const auto milliseconds
            = [](const timeval &time) { return qint64(time.tv_sec) * 1000 + time.tv_usec / 1000; };
        const qint64 cpu = milliseconds(after.ru_utime) + milliseconds(after.ru_stime)
            - milliseconds(before.ru_utime) - milliseconds(before.ru_stime);
        if (!waitForLogLines(dataDirectory, "link handed over", round + 1, 10000)) {
            BenchUtils::printLine(u"the running instance did not get the link"_s);
            return 1;
        }
        const qint64 got = started.msecsTo(logTimes(dataDirectory, "link handed over").last());
        handled.push_back(got);
        BenchUtils::printLine(
            u"second start %1: link handled %2 ms after the start, second process ended after "
            "%3 ms with status %4, CPU %5 ms"_s.arg(round + 1)
                .arg(got)
                .arg(exited)
                .arg(second.exitCode())
                .arg(cpu));
    }
    std::sort(handled.begin(), handled.end());
    BenchUtils::printLine(u"link handled after the second start: median %1 ms, best %2 ms"_s
                              .arg(handled[handled.size() / 2])
                              .arg(handled.front()));
    running.terminate();
    if (!running.waitForFinished(60000))
        running.kill();
    return 0;
}

// The processes whose environment holds the entry: those started from this run's environment,
// and what they started in turn.
QList<qint64> processesWithEnvironment(const QByteArray &entry)
{
    QList<qint64> found;
    const QStringList names = QDir(u"/proc"_s).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        bool number = false;
        const qint64 pid = name.toLongLong(&number);
        if (!number || pid == QCoreApplication::applicationPid())
            continue;
        QFile environmentFile(u"/proc/%1/environ"_s.arg(pid));
        if (environmentFile.open(QIODevice::ReadOnly) && environmentFile.readAll().split('\0').contains(entry))
            found.append(pid);
    }
    return found;
}

// A session bus of the run's own, so that the program's keyring and portal calls neither reach
// the user's session nor start a bus by themselves. At the end it ends the bus and every
// process the run left behind (a keyring daemon the bus started, a bus started without it),
// found by the run's runtime folder in their environment.
class SessionBus
{
public:
    SessionBus(QProcessEnvironment *environment, const QString &runtimeDirectory)
        : m_marker("XDG_RUNTIME_DIR=" + QFile::encodeName(runtimeDirectory))
    {
        const QString daemon = QStandardPaths::findExecutable(u"dbus-daemon"_s);
        if (daemon.isEmpty())
            return;
        m_bus.setProcessEnvironment(*environment);
        m_bus.start(daemon,
            { u"--session"_s, u"--nofork"_s, u"--print-address=1"_s,
                u"--address=unix:path=%1/bus"_s.arg(runtimeDirectory) });
        if (!m_bus.waitForStarted() || !m_bus.waitForReadyRead(10000)) {
            BenchUtils::printLine(u"no session bus of its own: the program may start one"_s);
            return;
        }
        const QString address = QString::fromUtf8(m_bus.readLine().trimmed());
        environment->insert(u"DBUS_SESSION_BUS_ADDRESS"_s, address);
    }

    ~SessionBus()
    {
        if (m_bus.state() != QProcess::NotRunning) {
            m_bus.terminate();
            if (!m_bus.waitForFinished(5000))
                m_bus.kill();
        }
        QList<qint64> left = processesWithEnvironment(m_marker);
        for (const qint64 pid : std::as_const(left))
            ::kill(pid_t(pid), SIGTERM);
        QElapsedTimer waited;
        waited.start();
        while (!left.isEmpty() && waited.elapsed() < 5000) {
            QThread::msleep(50);
            left.removeIf([](qint64 pid) { return !QFileInfo::exists(u"/proc/%1"_s.arg(pid)); });
        }
        for (const qint64 pid : std::as_const(left))
            ::kill(pid_t(pid), SIGKILL);
    }

private:
    QByteArray m_marker;
    QProcess m_bus;
};

// A home of its own for one start: the library is linked in as the one the program opens without
// an account, the lock file and the local server's secret go to a runtime folder of this home,
// the server to a free port, and the program's session bus is the run's own.
class Home
{
public:
    // With lastRun, the home starts as that home was left: what a start of the program wrote
    // there (the search index, the folder monitor's database, the settings), as a user's home
    // holds it from the last run, without its log, its runtime folder and the library's link.
    bool prepare(const QString &library, bool returningUser = false, const Home *lastRun = nullptr)
    {
        dataDirectory = m_folder.path() + u"/data/Quillery Ltd./Quillery Desktop"_s;
        if (lastRun && !copyLastRun(*lastRun))
            return false;
        QDir().mkpath(dataDirectory);
        if (!QFile::link(
                QFileInfo(library).absoluteFilePath(), dataDirectory + u"/online.sqlite"_s)) {
            BenchUtils::printLine(u"could not link the library into %1"_s.arg(dataDirectory));
            return false;
        }
        environment = QProcessEnvironment::systemEnvironment();
        // The whole home is this start's: what one start leaves in the home or its caches
        // (the documents folder, the toolkit's and the web engine's caches) never meets the next.
        environment.insert(u"HOME"_s, m_folder.path());
        environment.insert(u"XDG_DATA_HOME"_s, m_folder.path() + u"/data"_s);
        environment.insert(u"XDG_CONFIG_HOME"_s, m_folder.path() + u"/config"_s);
        environment.insert(u"XDG_CACHE_HOME"_s, m_folder.path() + u"/cache"_s);
        environment.insert(u"QUILLERY_DISABLE_BREAKPAD"_s, u"1"_s);
        if (!environment.contains(u"DISPLAY"_s))
            environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        const QString runtimeDirectory = m_folder.path() + u"/runtime"_s;
        QDir().mkpath(runtimeDirectory);
        QFile::setPermissions(
            runtimeDirectory, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        environment.insert(u"XDG_RUNTIME_DIR"_s, runtimeDirectory);
        m_bus = std::make_unique<SessionBus>(&environment, runtimeDirectory);
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        QSettings settings(m_folder.path() + u"/config/Quillery Ltd./Quillery Desktop.conf"_s,
            QSettings::IniFormat);
        settings.setValue(u"General/httpServerPort"_s, probe.serverPort());
        // A user's later start: no quick start, the table lists the whole library.
        if (returningUser)
            settings.setValue(u"firstRun"_s, false);
        // A signed-in user's start: without a password hash the sign-in wizard waits for an
        // answer before any window. The run's keyring holds nothing, so the hash goes to the
        // secrets file the program falls back on.
        QFile secrets(dataDirectory + u"/secrets.json"_s);
        if (!secrets.open(QIODevice::WriteOnly)
            || !secrets.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner)
            || secrets.write(R"({"QuilleryWeb/passwordHash":"0123abcd"})") <= 0) {
            BenchUtils::printLine(u"could not write %1"_s.arg(secrets.fileName()));
            return false;
        }
        return true;
    }

    QString dataDirectory;
    QProcessEnvironment environment;

private:
    bool copyLastRun(const Home &lastRun)
    {
        const QDir from(lastRun.m_folder.path());
        const QString libraryLink = lastRun.dataDirectory + u"/online.sqlite"_s;
        QDirIterator it(from.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
            QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo entry(it.next());
            const QString relative = from.relativeFilePath(entry.filePath());
            // Links are the library's and the running programs' locks.
            if (entry.isSymLink() || relative == u"runtime"_s || relative.startsWith(u"runtime/"_s)
                || entry.filePath().startsWith(libraryLink)
                || (entry.fileName().startsWith(u"log-"_s) && entry.fileName().endsWith(u".txt"_s)))
                continue;
            const QString target = m_folder.path() + u'/' + relative;
            const QString folder = entry.isDir() ? target : QFileInfo(target).absolutePath();
            if (!QDir().mkpath(folder)
                || (!entry.isDir() && !QFile::copy(entry.filePath(), target))) {
                BenchUtils::printLine(u"could not copy %1 of the last run's home"_s.arg(relative));
                return false;
            }
        }
        return true;
    }

    QTemporaryDir m_folder { BenchUtils::runFolder() + u"/home-XXXXXX"_s };
    std::unique_ptr<SessionBus> m_bus;
};

struct StartTimes
{
    qint64 whole = -1; // ms from the start to the end of the orderly close
    qint64 shown = -1; // ms from the start to the main window shown with its table filled
    qint64 cpu = -1; // ms of processor time the program (and what it started) used
    int exitCode = -1;
};

qint64 childrenCpuMs()
{
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    const auto milliseconds
        = [](const timeval &time) { return qint64(time.tv_sec) * 1000 + time.tv_usec / 1000; };
    return milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
}

// Starts the program with --quit in the home and waits for its end; with print, prints the
// log's start-up lines as they come.
StartTimes timeStart(const QString &programPath, const Home &home, bool print)
{
    StartTimes times;
    QProcess program;
    program.setProcessEnvironment(home.environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer timer;
    const QDateTime started = QDateTime::currentDateTimeUtc();
    const qint64 cpuBefore = childrenCpuMs();
    timer.start();
    program.start(programPath, { u"--quit"_s });
    if (!program.waitForFinished(300000)) {
        BenchUtils::printLine(u"the program did not finish"_s);
        program.kill();
        program.waitForFinished();
        return times;
    }
    times.whole = timer.elapsed();
    times.cpu = childrenCpuMs() - cpuBefore;
    times.exitCode = program.exitCode();
    const QStringList logs = QDir(home.dataDirectory).entryList({ u"log-*.txt"_s });
    for (const QString &log : logs) {
        QFile file(home.dataDirectory + u'/' + log);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : file.readAll().split('\n')) {
            if (!line.contains("startup took") && !line.contains("library shown"))
                continue;
            const QDateTime at = entryTime(line);
            if (at.isValid() && line.contains("library shown"))
                times.shown = started.msecsTo(at);
            if (!print)
                continue;
            BenchUtils::printLine(QString::fromUtf8(line));
            const qsizetype views = line.indexOf(" web views made");
            if (views > 0) {
                const QByteArray count = line.left(views).split(' ').last();
                BenchUtils::printLine(u"web views made by the time the table is filled: %1"_s.arg(
                    QString::fromLatin1(count)));
            }
        }
    }
    return times;
}

// A returning user's home holds what the program's last run left there, and the library has
// met the program before: its first start with the program adds the sync tables and marks
// every document for the server, and the first start in a home creates the search index and the
// folder monitor's database. One start, not timed, leaves a home that each timed start then
// begins from as a copy of its own.
std::unique_ptr<Home> lastRunHome(const QString &programPath, const QString &library)
{
    auto home = std::make_unique<Home>();
    if (!home->prepare(library, true))
        return nullptr;
    const StartTimes times = timeStart(programPath, *home, false);
    if (times.whole < 0 || times.exitCode != 0) {
        BenchUtils::printLine(
            u"the start before the timed ones failed (exit status %1)"_s.arg(times.exitCode));
        return nullptr;
    }
    BenchUtils::printLine(
        u"start before the timed ones, as the user's last run: %1 ms to the filled window"_s.arg(
            times.shown));
    return home;
}

double median(std::vector<qint64> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? double(values[middle])
                             : double(values[middle - 1] + values[middle]) / 2.0;
}

// A new user's starts with the shipped scenario file and with an empty one ("[]"), in turns.
// The program is linked into a folder of the run's own beside the build's, whose share folder,
// searched first for data files, holds the one or the other file.
int timeWithAndWithoutTips(const QString &programPath, const QString &library, int rounds)
{
    const QFileInfo programFile(programPath);
    QTemporaryDir install(programFile.absolutePath() + u"/../benchStartup-tips-XXXXXX"_s);
    const QString shipped = BenchUtils::sourceFolder() + u"/data/speechBubbles_scenarios.json"_s;
    const QString copy = install.path() + u"/bin/"_s + programFile.fileName();
    const QString scenarios = install.path() + u"/share/speechBubbles_scenarios.json"_s;
    if (!install.isValid() || !QDir().mkpath(install.path() + u"/bin"_s)
        || !QDir().mkpath(install.path() + u"/share"_s) || !QFileInfo::exists(shipped)
        || (::link(QFile::encodeName(programFile.canonicalFilePath()).constData(),
                QFile::encodeName(copy).constData())
                != 0
            && !QFile::copy(programFile.canonicalFilePath(), copy))) {
        BenchUtils::printLine(u"could not place the program beside its scenario files"_s);
        return 1;
    }
    const auto useScenarios = [&](bool withTips) {
        QFile::remove(scenarios);
        if (withTips)
            return QFile::copy(shipped, scenarios);
        QFile empty(scenarios);
        return empty.open(QIODevice::WriteOnly) && empty.write("[]\n") == 3;
    };

    std::vector<qint64> shown[2], whole[2], cpu[2];
    for (int round = 0; round < rounds; ++round) {
        // Which goes first alternates, so that neither meets the machine's load alone.
        for (int turn = 0; turn < 2; ++turn) {
            const bool withTips = (round + turn) % 2 == 0;
            Home home;
            if (!useScenarios(withTips) || !home.prepare(library))
                return 1;
            const StartTimes times = timeStart(copy, home, false);
            if (times.whole < 0 || times.shown < 0 || times.exitCode != 0) {
                BenchUtils::printLine(
                    u"round %1 %2 the tips: no time (exit status %3)"_s.arg(round + 1)
                        .arg(withTips ? u"with"_s : u"without"_s)
                        .arg(times.exitCode));
                return 1;
            }
            shown[withTips].push_back(times.shown);
            whole[withTips].push_back(times.whole);
            cpu[withTips].push_back(times.cpu);
            BenchUtils::printLine(
                u"round %1 %2 the tips: shown and filled %3 ms, whole run %4 ms, processor %5 ms"_s
                    .arg(round + 1)
                    .arg(withTips ? u"with"_s : u"without"_s)
                    .arg(times.shown)
                    .arg(times.whole)
                    .arg(times.cpu));
        }
    }
    const auto line = [&](const QString &what, std::vector<qint64> *values) {
        const double without = median(values[0]);
        const double with = median(values[1]);
        BenchUtils::printLine(u"%1: median with the tips %2 ms, without %3 ms, %4x"_s.arg(what)
                                  .arg(with, 0, 'f', 0)
                                  .arg(without, 0, 'f', 0)
                                  .arg(with / without, 0, 'f', 3));
    };
    line(u"start to shown and filled"_s, shown);
    line(u"whole run"_s, whole);
    // On a loaded machine the wall times hold waits for a processor; the processor time holds
    // the work alone.
    line(u"processor time of the whole run"_s, cpu);
    return 0;
}

// Starts of each program in turns, a round at a time, each round ending with sqlite3's read
// of the library, the goal's baseline: every figure of a comparison comes from the same
// minutes.
struct Contender
{
    QString label;
    QString program;
    std::vector<qint64> shown;
    std::vector<qint64> whole;
    std::shared_ptr<Home> lastRun; // a returning user's
};

QString loadAverage()
{
    QFile file(u"/proc/loadavg"_s);
    if (!file.open(QIODevice::ReadOnly))
        return u"?"_s;
    return QString::fromLatin1(file.readAll().split(' ').value(0));
}

int timeRounds(QList<Contender> contenders, const QString &library, bool returningUser, int rounds)
{
    std::vector<qint64> commandLine;
    if (returningUser) {
        for (Contender &contender : contenders) {
            contender.lastRun = lastRunHome(contender.program, library);
            if (!contender.lastRun)
                return 1;
        }
    }
    for (int round = 0; round < rounds; ++round) {
        // Which goes first alternates, so that none meets the machine's load alone.
        for (qsizetype turn = 0; turn < contenders.size(); ++turn) {
            Contender &contender = contenders[(round + turn) % contenders.size()];
            Home home;
            if (!home.prepare(library, returningUser, contender.lastRun.get()))
                return 1;
            const StartTimes times = timeStart(contender.program, home, false);
            if (times.whole < 0 || times.shown < 0 || times.exitCode != 0) {
                BenchUtils::printLine(u"round %1, %2: no time (exit status %3)"_s.arg(round + 1)
                                          .arg(contender.label)
                                          .arg(times.exitCode));
                return 1;
            }
            contender.shown.push_back(times.shown);
            contender.whole.push_back(times.whole);
            BenchUtils::printLine(
                u"round %1, %2: shown and filled %3 ms, whole run %4 ms"_s.arg(round + 1)
                    .arg(contender.label)
                    .arg(times.shown)
                    .arg(times.whole));
        }
        const double read = BenchUtils::timeCommandLineRead(library);
        if (read < 0)
            return 1;
        commandLine.push_back(qint64(read + 0.5));
        BenchUtils::printLine(
            u"round %1, sqlite3 -readonly reading the nine tables: %2 ms, load %3"_s.arg(round + 1)
                .arg(read, 0, 'f', 0)
                .arg(loadAverage()));
    }
    const auto range = [](const std::vector<qint64> &values) {
        const auto [least, most] = std::minmax_element(values.begin(), values.end());
        return u"median %1 ms (%2-%3)"_s.arg(median(values), 0, 'f', 0).arg(*least).arg(*most);
    };
    const double baseline = median(commandLine);
    BenchUtils::printLine(u"sqlite3's read: %1"_s.arg(range(commandLine)));
    for (const Contender &contender : std::as_const(contenders)) {
        BenchUtils::printLine(u"%1: to the filled window %2, %3x sqlite3's read; whole run %4"_s
                                  .arg(contender.label, range(contender.shown))
                                  .arg(median(contender.shown) / baseline, 0, 'f', 2)
                                  .arg(range(contender.whole)));
    }
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    BenchUtils::printLine(u"peak RSS of the largest start: %1 MiB"_s.arg(
        double(usage.ru_maxrss) / 1024.0, 0, 'f', 1));
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    BenchUtils::keepHomeInRunFolder();
    QCoreApplication app(argc, argv);
    BenchUtils::keepLogInRunFolder();
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Times the program's start on a library."_s);
    parser.addHelpOption();
    parser.addPositionalArgument(u"file"_s, u"The library file (….sqlite)."_s);
    const QCommandLineOption programOption(u"program"_s, u"The program to start."_s, u"path"_s,
        QCoreApplication::applicationDirPath() + u"/../bin/quillery"_s);
    parser.addOption(programOption);
    const QCommandLineOption secondStartOption(u"second-start"_s,
        u"Leave the program running and time starts with this link against it."_s, u"link"_s);
    parser.addOption(secondStartOption);
    const QCommandLineOption roundsOption(u"rounds"_s,
        u"How many second starts, or rounds of starts, to time (default 5)."_s, u"count"_s, u"5"_s);
    parser.addOption(roundsOption);
    const QCommandLineOption secondStartArgumentOption(u"second-start-argument"_s,
        u"Put this before the link of each second start (repeatable); any option sends the "
        "program the ordinary way, through its window system."_s,
        u"argument"_s);
    parser.addOption(secondStartArgumentOption);
    const QCommandLineOption tipsOption(u"with-and-without-tips"_s,
        u"Time a new user's starts with the shipped tips and with none, in turns (--rounds "
        "of each)."_s);
    parser.addOption(tipsOption);
    const QCommandLineOption returningOption(u"returning-user"_s,
        u"Start as a user who has started the program before: the window shows All Documents "
        "instead of the first start's quick start, which lists none, and each timed start "
        "begins from the home and library that one start before the timed ones left."_s);
    parser.addOption(returningOption);
    const QCommandLineOption compareOption(u"compare"_s,
        u"Take turns with this program, round by round (--rounds of each, with sqlite3's read "
        "of the library in each round)."_s,
        u"path"_s);
    parser.addOption(compareOption);
    parser.process(app);
    const QStringList arguments = parser.positionalArguments();
    if (arguments.size() != 1 || !QFileInfo::exists(arguments.first())) {
        BenchUtils::printLine(
            u"usage: benchStartup [--second-start LINK [--rounds N] | --with-and-without-tips "
            "[--rounds N] | [--rounds N] [--compare PROGRAM]] [--returning-user] FILE.sqlite"_s);
        return 2;
    }
    // Every start of the run opens the run's own copy.
    const QString library = BenchUtils::runLibraryCopy(arguments.first());
    if (library.isEmpty())
        return 1;

    if (parser.isSet(tipsOption)) {
        return timeWithAndWithoutTips(parser.value(programOption), library,
            std::max(1, parser.value(roundsOption).toInt()));
    }

    if (!parser.isSet(secondStartOption)
        && (parser.isSet(roundsOption) || parser.isSet(compareOption))) {
        QList<Contender> contenders = { { u"program"_s, parser.value(programOption), {}, {}, {} } };
        if (parser.isSet(compareOption))
            contenders.append({ u"compared"_s, parser.value(compareOption), {}, {}, {} });
        for (const Contender &contender : std::as_const(contenders))
            BenchUtils::printLine(u"%1: %2"_s.arg(contender.label, contender.program));
        return timeRounds(contenders, library, parser.isSet(returningOption),
            std::max(1, parser.value(roundsOption).toInt()));
    }

    std::unique_ptr<Home> lastRun;
    if (parser.isSet(returningOption) && !parser.isSet(secondStartOption)) {
        lastRun = lastRunHome(parser.value(programOption), library);
        if (!lastRun)
            return 1;
    }
    Home home;
    if (!home.prepare(library, parser.isSet(returningOption), lastRun.get()))
        return 1;
    if (parser.isSet(secondStartOption)) {
        QProcess program;
        program.setProcessEnvironment(home.environment);
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(parser.value(programOption), {});
        const int status = timeSecondStarts(program, parser.value(programOption), home.environment,
            home.dataDirectory,
            parser.values(secondStartArgumentOption)
                + QStringList { parser.value(secondStartOption) },
            std::max(1, parser.value(roundsOption).toInt()));
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
        return status;
    }
    const StartTimes times = timeStart(parser.value(programOption), home, true);
    if (times.whole < 0)
        return 1;
    rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    BenchUtils::printLine(u"exit status: %1"_s.arg(times.exitCode));
    BenchUtils::printLine(u"start to shown, filled and closed again: %1 ms"_s.arg(times.whole));
    BenchUtils::printLine(
        u"peak RSS of the program: %1 MiB"_s.arg(double(usage.ru_maxrss) / 1024.0, 0, 'f', 1));
    if (times.shown >= 0) {
        BenchUtils::printLine(
            u"start to main window shown with the table filled: %1 ms"_s.arg(times.shown));
    }
    return times.exitCode;
}
