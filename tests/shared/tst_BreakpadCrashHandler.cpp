/*
 * Makes child processes crash with the handler installed, and tries the handler's dump functions
 * in this process. The executable plays both parts: main becomes the crashing child when it gets
 * the crash argument, and runs the tests otherwise. crashLeavesDump starts that child and judges
 * it from outside, by its exit signal, its standard error and the dump directory. The other tests
 * save dumps through a handler, or write small dump files of a set age and check how they are
 * found, sorted and removed. The environment variable that switches the handler off is process
 * state, so its changes are undone.
 */
#include <shared/BreakpadCrashHandler.h>

#include <common/TestUtils.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {
const char CrashArgument[] = "--crash-into";

// The child's side: install the handler on the directory, then end by the named signal.
[[noreturn]] void crashInto(const char *directory, const char *how)
{
    // The parent test looks for this version in the dump. The setter is static, so it works
    // although the child never makes a QCoreApplication.
    QCoreApplication::setApplicationVersion(u"9.8.7"_s);
    BreakpadCrashHandler handler(QString::fromLocal8Bit(directory));
    if (qstrcmp(how, "abort") == 0)
        std::abort();
    // The inner volatile keeps the store from being dropped, the outer one keeps the compiler from
    // assuming that the pointer is null. Without them the write could be optimized away and no
    // SIGSEGV would come.
    volatile int *volatile nowhere = nullptr;
    *nowhere = 1;
    // Keeps the noreturn promise should the write above not end the process; the parent would then
    // see SIGABRT instead of SIGSEGV and fail.
    std::abort();
}

struct CrashCase
{
    QString how;
    // Tells an unset variable from one set to an empty value, which the variable field alone
    // can't.
    bool variableSet;
    QByteArray variable;
    int signal;
    bool dumpExpected;
};

// Restores the variable that the tests change in this process.
class DisableVariable
{
public:
    // Reads the value on construction, so the object has to exist before the test changes the
    // variable.
    DisableVariable()
        : m_value(qgetenv("QUILLERY_DISABLE_BREAKPAD"))
    {
    }
    ~DisableVariable() { qputenv("QUILLERY_DISABLE_BREAKPAD", m_value); }

private:
    QByteArray m_value;
};

void writeDump(const QString &path, const QByteArray &content, int hoursAgo)
{
    QVERIFY(TestUtils::writeFile(path, content));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Set after the content is written, as writing moves the modification time to now. The file
    // has to be open for this; hoursAgo 2 gives a time 7200 seconds back.
    QVERIFY(file.setFileTime(
        QDateTime::currentDateTime().addSecs(-3600 * hoursAgo), QFileDevice::FileModificationTime));
}
} // namespace

// Lets QTest::addColumn and QFETCH carry a CrashCase in a QVariant. The macro has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(CrashCase)

class TestBreakpadCrashHandler : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void crashLeavesDump_data();
    void crashLeavesDump();
    void saveMiniDump_data();
    void saveMiniDump();
    void findAndRemoveOld();
    void emptyOrMissingDirectoryHasNoDump();
    void failedDumpKeepsLastId();
};

void TestBreakpadCrashHandler::initTestCase()
{
    // Points QStandardPaths at test locations, away from the user's own directories.
    QStandardPaths::setTestModeEnabled(true);
}

void TestBreakpadCrashHandler::crashLeavesDump_data()
{
    QTest::addColumn<CrashCase>("c");
    QTest::newRow("segmentation fault")
        << CrashCase { u"segv"_s, false, QByteArray(), SIGSEGV, true };
    QTest::newRow("abort") << CrashCase { u"abort"_s, false, QByteArray(), SIGABRT, true };
    QTest::newRow("switch set but empty")
        << CrashCase { u"segv"_s, true, QByteArray(), SIGSEGV, true };
    QTest::newRow("switched off") << CrashCase { u"segv"_s, true, "1", SIGSEGV, false };
}

void TestBreakpadCrashHandler::crashLeavesDump()
{
    QFETCH(CrashCase, c);
    QTemporaryDir temporary;
    // Neither "nested" nor "minidumps" exists yet, so the handler has to create the whole path.
    const QString directory = temporary.path() + u"/nested/minidumps"_s;

    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A variable inherited from the surroundings would otherwise decide the rows that leave it
    // unset.
    environment.remove(u"QUILLERY_DISABLE_BREAKPAD"_s);
    if (c.variableSet)
        environment.insert(u"QUILLERY_DISABLE_BREAKPAD"_s, QString::fromLatin1(c.variable));
    child.setProcessEnvironment(environment);
    // Runs this same executable. With the program name the child sees four arguments, the number
    // main checks for.
    child.start(QCoreApplication::applicationFilePath(),
        { QString::fromLatin1(CrashArgument), directory, c.how });
    QVERIFY(child.waitForFinished(60000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);
    // The crash still has to end the child by its own signal after the handler has run: QProcess
    // then gives the signal number as the exit code.
    QCOMPARE(child.exitCode(), c.signal);
    QVERIFY(QFileInfo(directory).isDir());

    const QStringList dumps = BreakpadCrashHandler::findMiniDumps(directory);
    const QString standardError = QString::fromLocal8Bit(child.readAllStandardError());
    if (!c.dumpExpected) {
        QVERIFY(dumps.isEmpty());
        // Stricter than the line before: also catches a partial or oddly named file that
        // findMiniDumps would leave out.
        QVERIFY(QDir(directory).isEmpty());
        QVERIFY(!standardError.contains(u"Crash handler wrote minidump"_s));
        return;
    }
    QCOMPARE(dumps.size(), 1);
    QVERIFY2(standardError.contains(u"Crash handler wrote minidump "_s + dumps.first() + u'\n'),
        qPrintable(standardError));
    QVERIFY(QFileInfo(dumps.first())
                .completeBaseName()
                .contains(QRegularExpression(u"^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-"
                                             "[0-9a-f]{4}-[0-9a-f]{12}$"_s)));
    const QString dump = QString::fromLatin1(TestUtils::readFile(dumps.first()));
    QVERIFY(dump.contains(u"\nversion: 9.8.7\n"_s));
    QVERIFY(dump.contains(u"\nsignal: %1\n"_s.arg(c.signal)));
    QVERIFY(dump.contains(QRegularExpression(u"\nthread: [1-9][0-9]*\n"_s)));
    // Asks for at least three frames of 16 hex digits, with the maps section right after the last
    // one.
    QVERIFY(dump.contains(QRegularExpression(u"\nbacktrace:\n(0x[0-9a-f]{16}\n){3,}maps:\n"_s)));
    QVERIFY(dump.contains(u"tst_BreakpadCrashHandler"_s));
    QCOMPARE(BreakpadCrashHandler::mostRecentMiniDump(directory), dumps.first());

    // The dump of an earlier crash goes; the new one stays.
    const QString earlier = directory + u"/earlier.dmp"_s;
    // One hour old, so it sorts behind the dump just made and is the one to be removed.
    writeDump(earlier, "QDMP 1\n", 1);
    QCOMPARE(
        BreakpadCrashHandler::findMiniDumps(directory), (QStringList { dumps.first(), earlier }));
    BreakpadCrashHandler::removeOldMiniDumps(directory);
    QCOMPARE(BreakpadCrashHandler::findMiniDumps(directory), QStringList { dumps.first() });
}

void TestBreakpadCrashHandler::saveMiniDump_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<bool>("installed");
    QTest::newRow("installed") << QByteArray() << true;
    QTest::newRow("switched off") << QByteArray("1") << false;
}

void TestBreakpadCrashHandler::saveMiniDump()
{
    QFETCH(QByteArray, variable);
    QFETCH(bool, installed);
    // Has to come before qputenv, or it would save the row's value instead of the earlier one.
    DisableVariable restore;
    qputenv("QUILLERY_DISABLE_BREAKPAD", variable);
    QTemporaryDir temporary;
    const QString directory = temporary.path() + u"/dumps"_s;

    BreakpadCrashHandler handler(directory);
    // Holds in both rows: the directory is made even when the handler is switched off.
    QVERIFY(QFileInfo(directory).isDir());
    const QString first = handler.saveMiniDump();
    const QString second = handler.saveMiniDump();
    if (!installed) {
        QCOMPARE(first, QString());
        QCOMPARE(second, QString());
        return;
    }
    QCOMPARE(QFileInfo(first).absolutePath(), directory);
    QVERIFY(first.endsWith(u".dmp"_s));
    QVERIFY(second != first);
    QVERIFY(BreakpadCrashHandler::isValidMiniDump(first));
    QVERIFY(BreakpadCrashHandler::isValidMiniDump(second));
    // Signal 0 marks a dump saved on request, without a crash.
    QVERIFY(TestUtils::readFile(first).contains("\nsignal: 0\n"));
}

void TestBreakpadCrashHandler::findAndRemoveOld()
{
    QTemporaryDir temporary;
    const QString directory = temporary.path();
    const QString oldest = directory + u"/a.dmp"_s;
    const QString middle = directory + u"/b.dmp"_s;
    const QString newest = directory + u"/c.dmp"_s;
    // Written out of order, so that neither the order of writing nor the ascending names give the
    // expected newest first list.
    writeDump(middle, "QDMP 1\n", 2);
    writeDump(newest, "QDMP 1\n", 1);
    writeDump(oldest, "QDMP 1\n", 3);
    // These four are newer than the real dumps. If wrong content, a short or empty file or another
    // suffix were let through, they would come first in the list.
    writeDump(directory + u"/x.dmp"_s, "not a dump", 0);
    writeDump(directory + u"/short.dmp"_s, "QDM", 0);
    writeDump(directory + u"/empty.dmp"_s, "", 0);
    writeDump(directory + u"/other.txt"_s, "QDMP 1\n", 0);

    QCOMPARE(
        BreakpadCrashHandler::findMiniDumps(directory), (QStringList { newest, middle, oldest }));
    QCOMPARE(BreakpadCrashHandler::mostRecentMiniDump(directory), newest);

    BreakpadCrashHandler::removeOldMiniDumps(directory);
    QStringList left = QDir(directory).entryList(QDir::Files);
    left.sort();
    // Just a.dmp and b.dmp are gone: removal spares the newest dump and leaves files alone that
    // aren't valid dumps, even those ending in .dmp.
    QCOMPARE(left,
        (QStringList { u"c.dmp"_s, u"empty.dmp"_s, u"other.txt"_s, u"short.dmp"_s, u"x.dmp"_s }));
    QVERIFY(!BreakpadCrashHandler::isValidMiniDump(directory + u"/missing.dmp"_s));
}

void TestBreakpadCrashHandler::emptyOrMissingDirectoryHasNoDump()
{
    QTemporaryDir temporary;
    QCOMPARE(BreakpadCrashHandler::mostRecentMiniDump(temporary.path()), QString());
    QCOMPARE(BreakpadCrashHandler::mostRecentMiniDump(temporary.path() + u"/missing"_s), QString());
    // Has no result to compare; the call just has to return when the directory is missing.
    BreakpadCrashHandler::removeOldMiniDumps(temporary.path() + u"/missing"_s);
}

void TestBreakpadCrashHandler::failedDumpKeepsLastId()
{
    QVERIFY(unixMinidumpCallback("/dumps", "first", nullptr, true));
    // The last argument tells whether the dump was written, and the callback returns it. A failure
    // must not replace the id of the last dump that exists.
    QVERIFY(!unixMinidumpCallback("/dumps", "second", nullptr, false));
    QCOMPARE(QByteArray(lastWrittenDumpId), QByteArray("first"));
}

int main(int argc, char *argv[])
{
    // Checked before the application object is made. crashInto doesn't return, so the child never
    // reaches the tests.
    if (argc == 4 && qstrcmp(argv[1], CrashArgument) == 0)
        crashInto(argv[2], argv[3]);
    QCoreApplication application(argc, argv);
    TestBreakpadCrashHandler test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_BreakpadCrashHandler.moc"
