#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

#include <sys/file.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The program in a home of its own: settings, library, logs and lock file stay in a temporary
// folder, and its local server listens on a port nobody else uses.
struct Sandbox
{
    Sandbox()
    {
        QDir().mkpath(home.path() + u"/tmp"_s);
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        port = probe.serverPort();
    }

    QString dataDirectory() const
    {
        return home.path() + u"/data/Quillery Ltd./Quillery Desktop"_s;
    }

    // The library of the account these runs sign in with.
    QString libraryFile() const
    {
        return dataDirectory() + u"/tester@example.org@www.quillery.org.sqlite"_s;
    }

    QString todaysLog() const
    {
        return dataDirectory() + u"/log-"_s
            + QDateTime::currentDateTimeUtc().date().toString(u"yyyy-MM-dd"_s) + u".txt"_s;
    }

    QByteArray log() const
    {
        QFile file(todaysLog());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    void start(QProcess *process, QStringList arguments) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"XDG_DATA_HOME"_s, home.path() + u"/data"_s);
        environment.insert(u"XDG_CONFIG_HOME"_s, home.path() + u"/config"_s);
        environment.insert(u"XDG_RUNTIME_DIR"_s, home.path() + u"/tmp"_s);
        environment.insert(u"TMPDIR"_s, home.path() + u"/tmp"_s);
        environment.insert(u"HOME"_s, home.path());
        if (miniDumps)
            environment.remove(u"QUILLERY_DISABLE_BREAKPAD"_s);
        else
            environment.insert(u"QUILLERY_DISABLE_BREAKPAD"_s, u"1"_s);
        if (windowless) {
            environment.remove(u"QT_QPA_PLATFORM"_s);
            environment.remove(u"DISPLAY"_s);
            environment.remove(u"WAYLAND_DISPLAY"_s);
        } else {
            environment.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        }
        process->setProcessEnvironment(environment);
        // A first start without an account shows the first-run wizard; these runs have one.
        if (withAccount) {
            arguments << u"--account"_s << u"tester@example.org"_s << u"--password"_s
                      << u"not a real one"_s;
        }
        if (portInSettings) {
            QSettings settings(home.path() + u"/config/Quillery Ltd./Quillery Desktop.conf"_s,
                QSettings::IniFormat);
            settings.setValue(u"General/httpServerPort"_s, port);
        } else {
            arguments << u"--setting"_s << u"General_HttpServerPort:%1"_s.arg(port);
        }
        process->start(
            QString::fromUtf8(QT_TESTCASE_BUILDDIR) + u"/"_s + QStringLiteral(QUILLERY_PROGRAM),
            arguments);
        QVERIFY(process->waitForStarted());
    }

    // Holds the single-instance lock as a running instance does, until the file goes.
    bool holdTheLock(QFile *lockFile) const
    {
        lockFile->setFileName(home.path() + u"/tmp/quillery-desktop-%1.lock"_s.arg(::getuid()));
        return lockFile->open(QIODevice::ReadWrite)
            && ::flock(lockFile->handle(), LOCK_EX | LOCK_NB) == 0;
    }

    QTemporaryDir home;
    quint16 port = 0;
    bool windowless = false;
    // In the settings file instead of on the command line, where it would be one more option.
    bool portInSettings = false;
    // The crash handler installed, as for users.
    bool miniDumps = false;
    bool withAccount = true;
};

int run(const Sandbox &sandbox, const QStringList &arguments, QByteArray *output = nullptr)
{
    QProcess process;
    sandbox.start(&process, arguments);
    if (!process.waitForFinished(120000)) {
        process.kill();
        return -1000;
    }
    if (output)
        *output = process.readAllStandardOutput() + process.readAllStandardError();
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2000;
}

// Answers on the sandbox's port as a running instance does, and keeps the links handed to it.
class FakeRunningInstance : public QObject
{
public:
    explicit FakeRunningInstance(quint16 port)
    {
        QVERIFY(m_server.listen(QHostAddress::LocalHost, port));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }

    QStringList links;
    int requests = 0;

private:
    void serve(QTcpSocket *socket)
    {
        QByteArray &pending = m_pending[socket];
        pending += socket->readAll();
        for (;;) {
            const qsizetype end = pending.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QByteArray head = pending.left(end).toLower();
            qsizetype length = 0;
            const qsizetype field = head.indexOf("content-length:");
            if (field >= 0)
                length = head.mid(field + 15, head.indexOf('\r', field) - field - 15).trimmed().toLongLong();
            if (pending.size() < end + 4 + length)
                return;
            const QByteArray body = pending.mid(end + 4, length);
            ++requests;
            QByteArray answer = "{}";
            if (head.startsWith("get /quillerydesktopinfo"))
                answer = R"({"mainWindowId": 4711})";
            else if (head.startsWith("post /open"))
                links << QJsonDocument::fromJson(body).object().value(u"link"_s).toString();
            pending.remove(0, end + 4 + length);
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                + QByteArray::number(answer.size()) + "\r\n\r\n" + answer);
        }
    }

    QTcpServer m_server;
    QHash<QTcpSocket *, QByteArray> m_pending;
};

} // namespace

class TestProgram : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void helpEndsWithStatusZero();
    void unknownOptionIsReportedAndTheStartGoesOn();
    void startsShowsTheLibraryAndQuits();
    void platformOptionIsTheProgramsOwn_data();
    void platformOptionIsTheProgramsOwn();
    void secondStartHandsOverAndEnds();
    void secondStartWithOnlyALinkNeedsNoWindowSystem();
    void secondStartHandsOverARelativePathAsAbsolute_data();
    void secondStartHandsOverARelativePathAsAbsolute();
    void secondStartRefusesRepairsAndResets_data();
    void secondStartRefusesRepairsAndResets();
    void failedHandOverWithoutWindowSystemSaysSo();
    void secondStartDuringCrashRecoveryHandsOver();
    void crashBesideAWebPageLeavesADumpAndTheRecoveryOffer();
    void openGlIsCheckedOnlyOnceAWebPageComes();
    void firstRunEndedByACrashKeepsTheFinishedTourAway();
};

void TestProgram::helpEndsWithStatusZero()
{
    // Also without any display.
    Sandbox sandbox;
    sandbox.windowless = true;
    sandbox.withAccount = false;
    QByteArray output;
    QCOMPARE(run(sandbox, { u"--help"_s }, &output), 0);
    QVERIFY2(output.contains("Usage: "), output.constData());
    QVERIFY(output.contains("--reset-watched-folders"));
    QVERIFY(!QFile::exists(sandbox.todaysLog()));
}

void TestProgram::unknownOptionIsReportedAndTheStartGoesOn()
{
    Sandbox sandbox;
    QByteArray output;
    QCOMPARE(run(sandbox, { u"--version"_s, u"--quit"_s }, &output), 0);
    QVERIFY2(output.contains("Unknown option: --version. Did you mean '"), output.constData());
    QVERIFY(!output.contains("Usage: "));
    QVERIFY(sandbox.log().contains("library shown"));
}

void TestProgram::startsShowsTheLibraryAndQuits()
{
    Sandbox sandbox;
    QCOMPARE(run(sandbox, { u"--quit"_s }), 0);
    const QByteArray log = sandbox.log();
    QVERIFY2(log.contains("startup took"), log.constData());
    QVERIFY(log.contains("library shown: 0 documents"));
    QVERIFY(QFile::exists(sandbox.libraryFile()));

    // The clean exit was recorded: a second run offers no crash recovery and also ends.
    QCOMPARE(run(sandbox, { u"--quit"_s }), 0);
}

void TestProgram::platformOptionIsTheProgramsOwn_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("told");
    QTest::newRow("linux") << u"linux"_s << 0 << QByteArray();
    QTest::newRow("windows") << u"windows"_s << 0 << QByteArray();
    QTest::newRow("mac") << u"mac"_s << 0 << QByteArray();
    QTest::newRow("unknown") << u"amiga"_s << 1 << QByteArray("Unrecognised platform: amiga");
}

// The styling of another operating system, not the toolkit's window-system plug-in of that name
// (there is none, and the toolkit would end the program).
void TestProgram::platformOptionIsTheProgramsOwn()
{
    QFETCH(QString, value);
    QFETCH(int, status);
    QFETCH(QByteArray, told);
    Sandbox sandbox;
    QByteArray output;
    QCOMPARE(run(sandbox, { u"--platform"_s, value, u"--quit"_s }, &output), status);
    QVERIFY2(output.contains(told), output.constData());
}

void TestProgram::secondStartHandsOverAndEnds()
{
    Sandbox sandbox;
    QProcess first;
    sandbox.start(&first, {});
    QTRY_VERIFY_WITH_TIMEOUT(sandbox.log().contains("main window ready"), 60000);

    QByteArray output;
    QCOMPARE(run(sandbox, { u"quillery://library"_s }, &output), 1);
    QTRY_VERIFY_WITH_TIMEOUT(sandbox.log().contains("link handed over: quillery://library"), 20000);

    // Resetting under a running instance is refused and renames nothing.
    QCOMPARE(run(sandbox,
                 { u"--reset-without-warning-i-really-mean-this-have-a-banana"_s }, &output),
        1);
    QVERIFY2(output.contains("already running"), output.constData());
    QVERIFY(QFile::exists(sandbox.libraryFile()));
    QVERIFY(first.state() == QProcess::Running);

    // Asked to end, it closes like the user would: status 0 and a clean run on record.
    first.terminate();
    QVERIFY(first.waitForFinished(30000));
    QCOMPARE(first.exitStatus(), QProcess::NormalExit);
    QCOMPARE(first.exitCode(), 0);
    QVERIFY(sandbox.log().contains("asked to end"));
    QCOMPARE(run(sandbox, { u"--quit"_s }), 0);
}

void TestProgram::secondStartWithOnlyALinkNeedsNoWindowSystem()
{
    Sandbox sandbox;
    sandbox.portInSettings = true;
    QProcess first;
    sandbox.start(&first, {});
    QTRY_VERIFY_WITH_TIMEOUT(sandbox.log().contains("main window ready"), 60000);

    // Without a display, a start that made its application object for windows would end at
    // once with an error instead of handing over.
    sandbox.windowless = true;
    sandbox.withAccount = false;
    QByteArray output;
    const int status = run(sandbox, { u"quillery://library"_s }, &output);
    QVERIFY2(status == 1, (QByteArray::number(status) + ": " + output).constData());
    QVERIFY2(!output.contains("already running"), output.constData());
    QTRY_VERIFY_WITH_TIMEOUT(sandbox.log().contains("link handed over: quillery://library"), 20000);

    first.terminate();
    QVERIFY(first.waitForFinished(30000));
    QCOMPARE(first.exitCode(), 0);
}

void TestProgram::secondStartHandsOverARelativePathAsAbsolute_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("notice");
    QTest::newRow("only the path") << QStringList() << QString();
    // The running instance keeps its own log: the user is told the option did nothing.
    QTest::newRow("with an option") << QStringList { u"--verbose-log"_s } << u"--verbose-log"_s;
}

// The running instance looks for a file in a folder of its own: a path relative to where the
// second start was made reaches it whole.
void TestProgram::secondStartHandsOverARelativePathAsAbsolute()
{
    QFETCH(QStringList, options);
    QFETCH(QString, notice);
    Sandbox sandbox;
    sandbox.withAccount = false;
    sandbox.portInSettings = true;
    QFile lockFile;
    QVERIFY(sandbox.holdTheLock(&lockFile));
    FakeRunningInstance instance(sandbox.port);
    const QString papers = sandbox.home.path() + u"/papers"_s;
    QVERIFY(QDir().mkpath(papers + u"/new"_s));

    QProcess second;
    second.setProcessChannelMode(QProcess::MergedChannels);
    second.setWorkingDirectory(papers + u"/new"_s);
    sandbox.start(&second, options << u"../paper one.pdf"_s);
    QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 60000);
    QCOMPARE(second.exitCode(), 1);
    QCOMPARE(instance.links, QStringList { papers + u"/paper one.pdf"_s });
    const QString output = QString::fromUtf8(second.readAll());
    QCOMPARE(output.contains(u"already running"_s), !notice.isEmpty());
    if (!notice.isEmpty())
        QVERIFY2(output.contains(notice), qPrintable(output));
}

void TestProgram::secondStartRefusesRepairsAndResets_data()
{
    QTest::addColumn<QString>("option");
    QTest::newRow("repair") << u"--repair-database"_s;
    QTest::newRow("watched folders") << u"--reset-watched-folders"_s;
    QTest::newRow("zotero import") << u"--reset-zotero-import"_s;
    QTest::newRow("reset") << u"--reset-without-warning-i-really-mean-this-have-a-banana"_s;
}

// Only the instance that holds the library can repair or reset it: a second start says so
// instead of bringing the running window up as if it had been done.
void TestProgram::secondStartRefusesRepairsAndResets()
{
    QFETCH(QString, option);
    Sandbox sandbox;
    sandbox.withAccount = false;
    sandbox.portInSettings = true;
    QFile lockFile;
    QVERIFY(sandbox.holdTheLock(&lockFile));
    FakeRunningInstance instance(sandbox.port);

    QProcess second;
    second.setProcessChannelMode(QProcess::MergedChannels);
    sandbox.start(&second, { option });
    QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 60000);
    QCOMPARE(second.exitCode(), 1);
    const QByteArray output = second.readAll();
    QVERIFY2(output.contains("already running"), output.constData());
    QCOMPARE(instance.requests, 0);
}

// The web engine, running for the welcome page of a first start, must not take the crash handler's
// place: the dump is written and the next start offers to recover.
void TestProgram::failedHandOverWithoutWindowSystemSaysSo()
{
    // The lock is held but nothing answers on the port: a start with a link and no display
    // ends with the reason instead of failing to reach a window system.
    Sandbox sandbox;
    sandbox.windowless = true;
    sandbox.withAccount = false;
    sandbox.portInSettings = true;
    QFile lockFile;
    QVERIFY(sandbox.holdTheLock(&lockFile));

    QByteArray output;
    const int status = run(sandbox, { u"quillery://library"_s }, &output);
    QVERIFY2(status == 1, (QByteArray::number(status) + ": " + output).constData());
    QVERIFY2(output.contains("already running but may not be responding"), output.constData());
}

// The recovery question after a crash comes before any window: a link a second start hands over
// meanwhile waits for the window instead of being refused as by a program that does not respond.
void TestProgram::secondStartDuringCrashRecoveryHandsOver()
{
    Sandbox sandbox;
    sandbox.portInSettings = true;
    QCOMPARE(run(sandbox, { u"--quit"_s }), 0);
    QSettings(sandbox.home.path() + u"/config/Quillery Ltd./Quillery Desktop.conf"_s,
        QSettings::IniFormat)
        .setValue(u"CrashReport/lastRunExitedCleanly"_s, false);
    QProcess first;
    sandbox.start(&first, {});
    QTRY_VERIFY_WITH_TIMEOUT(sandbox.log().contains("offering crash recovery"), 60000);

    sandbox.windowless = true;
    sandbox.withAccount = false;
    QByteArray output;
    const int status = run(sandbox, { u"quillery://library"_s }, &output);
    QVERIFY2(status == 1, (QByteArray::number(status) + ": " + output).constData());
    QVERIFY2(!output.contains("already running"), output.constData());
    first.kill();
    QVERIFY(first.waitForFinished(30000));
}

void TestProgram::crashBesideAWebPageLeavesADumpAndTheRecoveryOffer()
{
    Sandbox sandbox;
    sandbox.miniDumps = true;
    QProcess crashing;
    sandbox.start(&crashing, {});
    QTRY_VERIFY_WITH_TIMEOUT(sandbox.log().contains("main window ready"), 60000);
    // Offline, the welcome page fails to load: the web engine has started.
    QTRY_VERIFY_WITH_TIMEOUT(sandbox.log().contains("page not loaded"), 60000);
    QCOMPARE(::kill(pid_t(crashing.processId()), SIGSEGV), 0);
    QVERIFY(crashing.waitForFinished(30000));
    QCOMPARE(crashing.exitStatus(), QProcess::CrashExit);
    QVERIFY2(crashing.readAllStandardError().contains("Crash handler wrote minidump"),
        sandbox.log().constData());
    const QDir dumps(sandbox.dataDirectory() + u"/minidumps"_s);
    const QStringList written = dumps.entryList({ u"*.dmp"_s }, QDir::Files);
    QCOMPARE(written.size(), 1);
    QFile dump(dumps.filePath(written.constFirst()));
    QVERIFY(dump.open(QIODevice::ReadOnly));
    QVERIFY(dump.readLine().startsWith("QDMP"));

    QProcess next;
    sandbox.start(&next, {});
    QTRY_VERIFY_WITH_TIMEOUT(sandbox.log().contains("offering crash recovery"), 60000);
    next.kill();
    QVERIFY(next.waitForFinished(30000));
}

// Loading the OpenGL driver takes tens of milliseconds where it draws in the processor: a start
// whose window shows no web page asks nothing of it, and the first page's module makes the
// context the engine's views share, without the toolkit's or the engine's warnings of a context
// asked for too late.
void TestProgram::openGlIsCheckedOnlyOnceAWebPageComes()
{
    Sandbox sandbox;
    QCOMPARE(run(sandbox, { u"--quit"_s }), 0);
    QByteArray log = sandbox.log();
    QVERIFY2(log.contains("library shown"), log.constData());
    QVERIFY2(!log.contains("OpenGL renderer"), log.constData());

    Sandbox firstRun;
    QProcess program;
    firstRun.start(&program, {});
    // Offline, the welcome page fails to load: the web engine has started.
    QTRY_VERIFY_WITH_TIMEOUT(firstRun.log().contains("page not loaded"), 60000);
    log = firstRun.log();
    QVERIFY2(log.contains("OpenGL renderer"), log.constData());
    QVERIFY(log.indexOf("OpenGL renderer") < log.indexOf("page not loaded"));
    QCOMPARE(::kill(pid_t(program.processId()), SIGTERM), 0);
    QVERIFY(program.waitForFinished(30000));
    // The context goes with the application object, before the window system.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
    const QByteArray output = program.readAllStandardOutput() + program.readAllStandardError();
    QVERIFY2(!output.contains("AA_ShareOpenGLContexts"), output.constData());
    QVERIFY2(!output.contains("initialized from a plugin"), output.constData());
}

// A first run that crashed after the user went through the tips: the next start is no first run,
// and the tour it finished stays finished.
void TestProgram::firstRunEndedByACrashKeepsTheFinishedTourAway()
{
    Sandbox sandbox;
    const QString settingsFile
        = sandbox.home.path() + u"/config/Quillery Ltd./Quillery Desktop.conf"_s;
    {
        QSettings settings(settingsFile, QSettings::IniFormat);
        settings.setValue(u"firstRun"_s, true);
        settings.setValue(u"SpeechBubbles/scenariosStatus"_s, u"welcome:Completed"_s);
        settings.setValue(u"CrashReport/lastRunExitedCleanly"_s, false);
        // Another version's crash: no recovery dialog waits for an answer.
        settings.setValue(u"CrashReport/lastRunVersion"_s, u"0.0.1"_s);
    }
    QCOMPARE(run(sandbox, { u"--quit"_s }), 0);
    QSettings settings(settingsFile, QSettings::IniFormat);
    QCOMPARE(settings.value(u"SpeechBubbles/scenariosStatus"_s).toString(), u"welcome:Completed"_s);
    QCOMPARE(settings.value(u"firstRun"_s).toBool(), false);
    QVERIFY(sandbox.log().contains("the first run is over"));
}

QTEST_GUILESS_MAIN(TestProgram)
#include "tst_Program.moc"
