/*
 * Checks a debug log that writes one file per UTC day, and the static helpers that find and prune
 * such files by their base name. A subclass replaces the clock, so a new day begins when a test
 * assigns another time between two messages. The files live in temporary folders, and their
 * contents are read back after the log has been destroyed or closed.
 */
#include <shared/FileDebugLog.h>

#include <common/TestUtils.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {
// A daily log whose clock the test sets.
class ClockedLog : public FileDebugLog
{
public:
    using FileDebugLog::FileDebugLog;
    // Invalid until a test assigns it, so it has to be set before the first message is logged.
    QDateTime now;

protected:
    QDateTime currentLogDate() const override { return now; }
};

QDateTime utc(int y, int m, int d, int h, int min)
{
    return QDateTime(QDate(y, m, d), QTime(h, min), Qt::UTC);
}
} // namespace

class TestFileDebugLog : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void writesOneFilePerUtcDay();
    void nameUsesUtcDate();
    void unwritableFileFallsBackToStandardError();
    void findAndPrune();
    void applicationLogAssertion();
};

void TestFileDebugLog::writesOneFilePerUtcDay()
{
    QTemporaryDir dir;
    const QString base = dir.filePath(u"log"_s);
    {
        ClockedLog log(base);
        // No time has been set and nothing logged yet: the path is the plain base name with its
        // suffix and no date.
        QCOMPARE(log.logFilePathWithSuffix(), base + u".txt"_s);
        log.now = utc(2013, 5, 2, 23, 59);
        LOG_TO(&log, DebugLog::Standard) << u"before midnight"_s;
        // Only two minutes later, but a new UTC day, so the same log object has to move on to
        // another file.
        log.now = utc(2013, 5, 3, 0, 1);
        LOG_TO(&log, DebugLog::Standard) << u"after midnight"_s;
    }
    {
        // A second log object on the same base name acts as a restart of the program on the same
        // day.
        ClockedLog secondRun(base);
        secondRun.now = utc(2013, 5, 3, 8, 0);
        LOG_TO(&secondRun, DebugLog::Standard) << u"second run"_s;
    }
    const QString first = QString::fromUtf8(TestUtils::readFile(base + u"-2013-05-02.txt"_s));
    const QString second = QString::fromUtf8(TestUtils::readFile(base + u"-2013-05-03.txt"_s));
    QVERIFY(first.startsWith(QLatin1Char('\n')));
    QVERIFY(first.contains(u"before midnight"_s));
    QVERIFY(!first.contains(u"after midnight"_s));
    QVERIFY(second.startsWith(u"\n-- "_s));
    // The file begins with a line break, so section 0 is empty and section 1 is the header line.
    // It has to say that this file continues a rotated log.
    QVERIFY(second.section(QLatin1Char('\n'), 1, 1).contains(u"Unknown: rotated log."_s));
    QVERIFY(second.contains(u"after midnight"_s));
    QVERIFY(second.contains(u"second run"_s)); // same day: appended
    // The mask leaves out the owner's bits. An empty result means that group and others can
    // neither read nor write the log.
    QCOMPARE(QFile::permissions(base + u"-2013-05-03.txt"_s)
                 & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
             QFile::Permissions());
}

void TestFileDebugLog::nameUsesUtcDate()
{
    QTemporaryDir dir;
    ClockedLog log(dir.filePath(u"log"_s));
    // 23:30 on 1 May in UTC-5 is already 2 May in UTC.
    log.now = QDateTime(QDate(2013, 5, 1), QTime(23, 30), QTimeZone(-5 * 3600));
    LOG_TO(&log, DebugLog::Standard) << u"x"_s;
    QVERIFY(QFile::exists(dir.filePath(u"log-2013-05-02.txt"_s)));
}

void TestFileDebugLog::unwritableFileFallsBackToStandardError()
{
    ClockedLog log(u"/nonexistent-directory/log"_s);
    log.now = utc(2020, 1, 1, 0, 0);
    // The folder does not exist, so the file cannot be opened. Logging has to survive that and
    // must not create the folder.
    LOG_TO(&log, DebugLog::Standard) << u"still written somewhere"_s;
    QVERIFY(!QFile::exists(u"/nonexistent-directory"_s));
}

void TestFileDebugLog::findAndPrune()
{
    QTemporaryDir dir;
    // The dates are out of order to show that the result is sorted. "Log-" and ".TXT" differ from
    // the pattern in case only and still do not count as logs.
    const QStringList names{u"log-2013-05-01.txt"_s, u"log-2013-05-03.txt"_s,
                            u"log-2013-05-02.txt"_s, u"log.txt"_s, u"Log-2013-05-04.txt"_s,
                            u"log-2013-05-05.TXT"_s, u"other-2013-05-06.txt"_s,
                            // Not daily logs, though their names begin with the base name.
                            u"logbook.txt"_s, u"log-2013-05-01 notes.txt"_s};
    for (const QString &name : names)
        QVERIFY(TestUtils::writeFile(dir.filePath(name), "x"));
    // A folder cannot be deleted as a file: taken for a log, it would stop every pruning.
    QVERIFY(QDir(dir.path()).mkdir(u"log-2013-04-30.txt"_s));
    const QString base = dir.filePath(u"log"_s);
    const QString absolute = QDir(dir.path()).absolutePath() + QLatin1Char('/');
    // The undated file comes first, so it counts as the oldest and is the first to go when logs
    // are pruned.
    QCOMPARE(FileDebugLog::findLogs(base),
             (QStringList{absolute + u"log.txt"_s, absolute + u"log-2013-05-01.txt"_s,
                          absolute + u"log-2013-05-02.txt"_s,
                          absolute + u"log-2013-05-03.txt"_s}));
    QCOMPARE(FileDebugLog::mostRecentLogPath(base), absolute + u"log-2013-05-03.txt"_s);

    // The number is how many logs to keep: with four present, 5 removes nothing, while 3 removes
    // just log.txt.
    QVERIFY(FileDebugLog::removeOldLogs(base, 5));
    QCOMPARE(FileDebugLog::findLogs(base).size(), 4);
    QVERIFY(FileDebugLog::removeOldLogs(base, 3));
    QCOMPARE(FileDebugLog::findLogs(base),
             (QStringList{absolute + u"log-2013-05-01.txt"_s, absolute + u"log-2013-05-02.txt"_s,
                          absolute + u"log-2013-05-03.txt"_s}));
    QVERIFY(QFile::exists(dir.filePath(u"other-2013-05-06.txt"_s)));
    QVERIFY(QFile::exists(dir.filePath(u"logbook.txt"_s)));
    QVERIFY(QFile::exists(dir.filePath(u"log-2013-05-01 notes.txt"_s)));

    // Finding no log gives an empty path, and pruning in a folder that does not exist counts as
    // success.
    QCOMPARE(FileDebugLog::mostRecentLogPath(dir.filePath(u"nothing"_s)), QString());
    QVERIFY(FileDebugLog::removeOldLogs(u"/nonexistent-directory/log"_s, 3));
}

void TestFileDebugLog::applicationLogAssertion()
{
    QTemporaryDir dir;
    // The cast is not checked at run time. It relies on the application's log being a
    // FileDebugLog.
    auto *log = static_cast<FileDebugLog *>(applicationDebugLog());
    log->setLogFilePath(dir.filePath(u"app"_s));
    const int index = -1;
    bool ranAction = false;
    // The condition is false for -1, so the second argument is executed and the text of the
    // condition goes to the log.
    LOG_ASSERT(index >= 0, ranAction = true);
    QVERIFY(ranAction);
    // Closed before reading, so that the message is in the file.
    log->close();
    const QString written =
        QString::fromUtf8(TestUtils::readFile(FileDebugLog::mostRecentLogPath(dir.filePath(u"app"_s))));
    QVERIFY2(written.contains(u"TestFileDebugLog::applicationLogAssertion: ASSERT: (index >= 0) \n"_s),
             qPrintable(written));
    // The application's log outlives this test, so it must not keep pointing into the folder that
    // QTemporaryDir is about to delete.
    log->setLogFilePath(u"stderr"_s);
}

QTEST_GUILESS_MAIN(TestFileDebugLog)
#include "tst_FileDebugLog.moc"
