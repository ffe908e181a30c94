/*
 * Checks that one program at a time holds the start lock and that a later start hands its links to
 * the running one. init() gives each test row a port and clears the lock and port files, and what
 * the lock would tell the user ends up in m_messages. The tryLock and handOver tests play both
 * programs inside this process, with an HttpServerController as the running one's server; the last
 * test starts real processes. initTestCase() has to redirect the temporary and runtime folders
 * first, since the lock path is worked out from them and init() deletes what lies there.
 */
#include <httpServer/HttpServerController.h>
#include <httpServer/HttpServerSecret.h>
#include <shared/GlobalSettings.h>
#include <ui/startup/SingleInstanceLock.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <memory>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

enum class LockFile { Free, HeldByAnotherObject, ReleasedByEarlierHolder, Link, ForeignOwner };
enum class Server {
    Running,
    RunningWithoutWindow,
    RunningWithAnotherSecretFile,
    RunningWhereAPortFileWasLeft,
    RunningWhileAnotherProgramHoldsItsPort,
    None
};

const QString NotResponding = u"Quillery Desktop is already running but may not be responding. "
                              "Click the Quillery icon in the taskbar or dock to activate it."_s;
const QString ClickToActivate = u"Quillery Desktop is already running - click the Quillery icon "
                                "in the taskbar or dock to activate it"_s;

// Listening without a port number lets the system pick an unused one. The probe closes on return,
// so the number is free for the server but not reserved; 0 means that listening failed.
quint16 freeLocalPort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
}

// A line break at the end would add an empty last entry if empty parts were kept; with them
// skipped, two lines that both end in a break give two entries.
QStringList linesOf(const QByteArray &output)
{
    return QString::fromUtf8(output).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

class TestSingleInstanceLock : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void lockFilePath_data();
    void lockFilePath();
    void tryLock_data();
    void tryLock();
    void handOver_data();
    void handOver();
    void handOverWhileTheRunningInstanceIsBetweenServers_data();
    void handOverWhileTheRunningInstanceIsBetweenServers();
    void twoStartsAtOnceOneRunsAndTakesLinksInOrder();

private:
    QTemporaryDir m_dir;
    QStringList m_messages;
    quint16 m_port = 0;
};

void TestSingleInstanceLock::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    QVERIFY(QDir(m_dir.path()).mkdir(u"tmp"_s));
    QVERIFY(QDir(m_dir.path()).mkdir(u"runtime"_s));
    // Only the owner may enter: a runtime folder open to others is passed over for the temporary
    // one, as the rows of lockFilePath() show.
    QVERIFY(QFile::setPermissions(
        m_dir.filePath(u"runtime"_s), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The probes inherit both: their lock file and secret stay inside this test's folder.
    qputenv("TMPDIR", QFile::encodeName(m_dir.filePath(u"tmp"_s)));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_dir.filePath(u"runtime"_s)));
    // Stops the run if the redirection had no effect, before init() removes a file at this path
    // that a real program may hold.
    QVERIFY(SingleInstanceLock::lockFilePath().startsWith(m_dir.path()));
}

void TestSingleInstanceLock::init()
{
    QFile::remove(SingleInstanceLock::lockFilePath());
    QFile::remove(HttpServerSecret::portFilePath());
    m_messages.clear();
    SingleInstanceLock::setMessageHandler([this](const QString &text) { m_messages << text; });
    m_port = freeLocalPort();
    QVERIFY(m_port != 0);
    // The controller takes its port from this setting, so handOver() can block that port
    // beforehand and name the secret file by m_port.
    Settings::global()->setValue(Settings::General_HttpServerPort, m_port, Settings::SessionOnly);
}

void TestSingleInstanceLock::cleanup()
{
    SingleInstanceLock::setMessageHandler({});
}

void TestSingleInstanceLock::lockFilePath_data()
{
    QTest::addColumn<QString>("runtime"); // relative to the test's folder; "-": unset
    QTest::addColumn<bool>("openToOthers");
    QTest::addColumn<QString>("folder");

    QTest::newRow("private runtime folder") << u"runtime"_s << false << u"runtime"_s;
    QTest::newRow("runtime folder others may enter") << u"open"_s << true << u"tmp"_s;
    QTest::newRow("runtime folder missing") << u"missing"_s << false << u"tmp"_s;
    QTest::newRow("no runtime folder") << u"-"_s << false << u"tmp"_s;
}

void TestSingleInstanceLock::lockFilePath()
{
    QFETCH(QString, runtime);
    QFETCH(bool, openToOthers);
    QFETCH(QString, folder);

    // A failed check returns from the function at once; the guard below puts the variable back on
    // that way out too, and the later tests depend on it.
    const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
    const auto restore = qScopeGuard([&saved] { qputenv("XDG_RUNTIME_DIR", saved); });
    if (runtime == u"-"_s) {
        qunsetenv("XDG_RUNTIME_DIR");
    } else {
        const QString path = m_dir.filePath(runtime);
        if (runtime != u"missing"_s) {
            QVERIFY(QDir().mkpath(path));
            QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;
            if (openToOthers)
                permissions |= QFile::ReadOther | QFile::ExeOther;
            // Set outright, as the mode of a folder just made depends on the process's umask. The
            // open folder ends up as 0705, the private one as 0700.
            QVERIFY(QFile::setPermissions(path, permissions));
        }
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(path));
    }
    // The real user id is part of the name, which keeps users who share the temporary folder
    // apart: user 1000 gets quillery-desktop-1000.lock.
    QCOMPARE(SingleInstanceLock::lockFilePath(),
        u"%1/quillery-desktop-%2.lock"_s.arg(m_dir.filePath(folder)).arg(::getuid()));
}

void TestSingleInstanceLock::tryLock_data()
{
    // A lock held elsewhere is the normal case of a second start, so it gives neither a lock nor a
    // problem; a file that cannot be used gives a problem.
    QTest::addColumn<LockFile>("lockFile");
    QTest::addColumn<bool>("locked");
    QTest::addColumn<bool>("problem");
    QTest::newRow("free") << LockFile::Free << true << false;
    QTest::newRow("held by another object") << LockFile::HeldByAnotherObject << false << false;
    QTest::newRow("released by its earlier holder")
        << LockFile::ReleasedByEarlierHolder << true << false;
    QTest::newRow("a link at its name") << LockFile::Link << false << true;
    QTest::newRow("owned by another user") << LockFile::ForeignOwner << false << true;
}

void TestSingleInstanceLock::tryLock()
{
    QFETCH(LockFile, lockFile);
    QFETCH(bool, locked);
    QFETCH(bool, problem);
    const QString path = SingleInstanceLock::lockFilePath();
    // Never created here: if it exists afterwards, the lock file was opened through the link.
    const QString linkTarget = m_dir.filePath(u"linkTarget"_s);

    // Lives until the end of the test, so the lock is still held while the second object tries; in
    // the released case reset() destroys the holder first.
    std::unique_ptr<SingleInstanceLock> holder;
    switch (lockFile) {
    case LockFile::Free:
        break;
    case LockFile::HeldByAnotherObject:
    case LockFile::ReleasedByEarlierHolder:
        holder = std::make_unique<SingleInstanceLock>();
        QVERIFY(holder->tryLock());
        if (lockFile == LockFile::ReleasedByEarlierHolder)
            holder.reset();
        break;
    case LockFile::Link:
        QVERIFY(QFile::link(linkTarget, path));
        break;
    case LockFile::ForeignOwner:
        if (::geteuid() != 0)
            QSKIP("giving a file to another user takes root");
        QVERIFY(QFile(path).open(QIODevice::WriteOnly));
        QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        break;
    }

    SingleInstanceLock lock;
    QCOMPARE(lock.tryLock(), locked);
    QVERIFY(!QFileInfo::exists(linkTarget));
    // The user is told which file keeps the program from starting.
    QCOMPARE(lock.problem().contains(path), problem);
    if (locked)
        QCOMPARE(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther),
            QFile::Permissions());
}

void TestSingleInstanceLock::handOver_data()
{
    // linksReceived and activated are what the running side saw, messages what the user of the
    // later start is told. A row expects either an activation or a message, not both.
    QTest::addColumn<Server>("server");
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<QStringList>("linksReceived");
    QTest::addColumn<bool>("activated");
    QTest::addColumn<QStringList>("messages");

    const QStringList link { u"quillery://library/documents"_s };
    QTest::newRow("link to a running instance")
        << Server::Running << link << link << true << QStringList();
    const QStringList files { u"/home/ann/a.pdf"_s, u"/home/ann/b c.bib"_s, u"/home/ann/d.ris"_s };
    QTest::newRow("several files to a running instance")
        << Server::Running << files << files << true << QStringList();
    QTest::newRow("no link to a running instance")
        << Server::Running << QStringList() << QStringList() << true << QStringList();
    QTest::newRow("running instance without its window")
        << Server::RunningWithoutWindow << link << QStringList() << false
        << QStringList { NotResponding };
    QTest::newRow("secret file of another start")
        << Server::RunningWithAnotherSecretFile << link << QStringList() << false
        << QStringList { ClickToActivate };
    // A run killed after it had to listen elsewhere left its port file behind.
    QTest::newRow("port file of an ended run")
        << Server::RunningWhereAPortFileWasLeft << link << link << true << QStringList();
    // The other program takes connections and never answers them.
    QTest::newRow("another program holds the port")
        << Server::RunningWhileAnotherProgramHoldsItsPort << link << link << true << QStringList();
    QTest::newRow("no running instance")
        << Server::None << link << QStringList() << false << QStringList { NotResponding };
}

void TestSingleInstanceLock::handOver()
{
    QFETCH(Server, server);
    QFETCH(QStringList, links);
    QFETCH(QStringList, linksReceived);
    QFETCH(bool, activated);
    QFETCH(QStringList, messages);

    // Declared before the controller, which gets a pointer to it, so that it is destroyed after
    // it.
    QWidget window;
    QTcpServer otherProgram;
    // Both obstacles have to be in place before the controller is made, because its server starts
    // in the constructor.
    if (server == Server::RunningWhileAnotherProgramHoldsItsPort)
        QVERIFY(otherProgram.listen(QHostAddress::LocalHost, m_port));
    if (server == Server::RunningWhereAPortFileWasLeft)
        QVERIFY(HttpServerSecret::writePort(freeLocalPort()));
    std::unique_ptr<HttpServerController> controller;
    if (server != Server::None) {
        controller = std::make_unique<HttpServerController>(
            server == Server::RunningWithoutWindow ? nullptr : &window, nullptr);
        // The plug-ins' server stays down where another program holds its port.
        QCOMPARE(
            controller->isListening(), server != Server::RunningWhileAnotherProgramHoldsItsPort);
    }
    // Done after the server started, so that the file no longer matches the secret the running
    // server holds; no link gets across then and only the message is left.
    if (server == Server::RunningWithAnotherSecretFile)
        QVERIFY(HttpServerSecret::write(
            HttpServerSecret::filePath(m_port), HttpServerSecret::generate()));
    QStringList received;
    int activations = 0;
    if (controller) {
        connect(controller.get(), &HttpServerController::handleLink, this,
            [&received](const QString &link) { received << link; });
        connect(controller.get(), &HttpServerController::activateRequested, this,
            [&activations] { ++activations; });
    }

    // activateExistingInstance() reports a failure itself, while handOverToExistingInstance() only
    // returns a result that showHandOverFailure() turns into a message. The split by count covers
    // both ways: the empty list and the list of three take the second.
    if (links.size() == 1)
        SingleInstanceLock().activateExistingInstance(links.first());
    else
        SingleInstanceLock::showHandOverFailure(
            SingleInstanceLock().handOverToExistingInstance(links));
    QCOMPARE(received, linksReceived);
    QCOMPARE(activations > 0, activated);
    QCOMPARE(m_messages, messages);
    // Gone with the server: a later start would otherwise look for it there.
    controller.reset();
    QVERIFY(!QFileInfo::exists(HttpServerSecret::portFilePath()));
}

// Nothing listens while the running instance makes its window after the first-run wizard, or
// while it closes; it holds the lock all the same.
void TestSingleInstanceLock::handOverWhileTheRunningInstanceIsBetweenServers_data()
{
    QTest::addColumn<bool>("serverComes");
    QTest::addColumn<SingleInstanceLock::HandOver>("result");
    QTest::addColumn<QStringList>("linksReceived");
    QTest::addColumn<bool>("lockFree");

    const QStringList link { u"/home/ann/paper.pdf"_s };
    // Where the server comes, the lock stays with the running side; where that side ends, the lock
    // is free and the caller could start in its place.
    QTest::newRow("its window's server comes up")
        << true << SingleInstanceLock::HandOver::Done << link << false;
    QTest::newRow("it ends") << false << SingleInstanceLock::HandOver::NotResponding
                             << QStringList() << true;
}

void TestSingleInstanceLock::handOverWhileTheRunningInstanceIsBetweenServers()
{
    QFETCH(bool, serverComes);
    QFETCH(SingleInstanceLock::HandOver, result);
    QFETCH(QStringList, linksReceived);
    QFETCH(bool, lockFree);

    auto running = std::make_unique<SingleInstanceLock>();
    QVERIFY(running->tryLock());
    QWidget window;
    std::unique_ptr<HttpServerController> controller;
    QStringList received;
    // Fires during the hand-over below, which must therefore run the event loop while it waits. At
    // first there is no server to reach, so the first row succeeds only if the hand-over keeps
    // trying.
    QTimer::singleShot(700, this, [&] {
        if (!serverComes) {
            running.reset();
            return;
        }
        controller = std::make_unique<HttpServerController>(&window, nullptr);
        connect(controller.get(), &HttpServerController::handleLink, this,
            [&received](const QString &link) { received << link; });
    });

    SingleInstanceLock second;
    QCOMPARE(second.handOverToExistingInstance(u"/home/ann/paper.pdf"_s), result);
    QCOMPARE(received, linksReceived);
    QCOMPARE(second.tryLock(), lockFree);
    // The hand-over only returns its result; showing it is left to the caller.
    QVERIFY(m_messages.isEmpty());
}

void TestSingleInstanceLock::twoStartsAtOnceOneRunsAndTakesLinksInOrder()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The port was set in this process alone and does not reach the probes, so they get it by a
    // variable.
    environment.insert(u"QUILLERY_PROBE_PORT"_s, QString::number(m_port));
    const auto startProbe = [&environment](QProcess &probe, const QString &link) {
        probe.setProcessEnvironment(environment);
        probe.start(QString::fromUtf8(QT_TESTCASE_BUILDDIR) + u"/"_s + QStringLiteral(LOCK_PROBE),
            link.isEmpty() ? QStringList() : QStringList { link });
    };

    QProcess first;
    QProcess second;
    startProbe(first, {});
    startProbe(second, {});
    QTRY_VERIFY_WITH_TIMEOUT(
        first.state() == QProcess::NotRunning || second.state() == QProcess::NotRunning, 15000);
    QProcess &ended = first.state() == QProcess::NotRunning ? first : second;
    QProcess &running = &ended == &first ? second : first;
    // A crash also ends a process, so the normal exit is checked before the code 1 of a start that
    // did not get to run.
    QCOMPARE(ended.exitStatus(), QProcess::NormalExit);
    QCOMPARE(ended.exitCode(), 1);
    QByteArray output;
    // The macro evaluates its condition again and again, and each read takes away what has arrived
    // so far. Adding it to output joins a word that comes in two pieces and keeps the text for the
    // final comparison.
    QTRY_VERIFY_WITH_TIMEOUT(
        (output += running.readAllStandardOutput()).contains("listening"), 15000);
    QCOMPARE(running.state(), QProcess::Running);

    const QStringList links { u"quillery://one"_s, u"quillery://two"_s, u"quillery://three"_s };
    for (const QString &link : links) {
        QProcess later;
        startProbe(later, link);
        QVERIFY(later.waitForFinished(15000));
        QCOMPARE(later.exitCode(), 1);
        QCOMPARE(later.readAllStandardError(), QByteArray());
    }
    // The runner ends while it answers this one: only its output is checked.
    QProcess last;
    startProbe(last, u"quit"_s);
    QVERIFY(running.waitForFinished(15000));
    QCOMPARE(running.exitCode(), 0);
    output += running.readAllStandardOutput();
    // Five lines in all: the loser of the first two starts carried no link and must not leave a
    // line.
    QCOMPARE(linesOf(output), QStringList { u"listening"_s } + links + QStringList { u"quit"_s });
    QVERIFY(last.waitForFinished(15000));
}

QTEST_MAIN(TestSingleInstanceLock)
#include "tst_SingleInstanceLock.moc"
