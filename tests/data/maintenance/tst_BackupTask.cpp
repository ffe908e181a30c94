/*
 * Runs BackupTask against throwaway data directories and checks the slot folders, dates and zips
 * it leaves behind. A test builds small libraries, writes the info.txt dates that give slots their
 * age, calls the task and then reads the results back from disk. Where ages matter the task gets a
 * fixed clock, so a date written by the test and the time the task sees differ by an exact number
 * of seconds. The slot tests cover rotation, failed copies and the list of backups; the zip tests
 * cover layout, checking, damage, progress and stopping. Tests share no data directory, so they
 * may run in any order.
 */
#include "MaintenanceTestSupport.h"

#include <common/FileEvents.h>
#include <common/TestUtils.h>
#include <data/maintenance/BackupArchive.h>
#include <data/maintenance/BackupTask.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteUtils.h>

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;
using TestUtils::readFile;
using TestUtils::writeFile;
using Ages = QList<int>; // seconds per slot 1 to 5; -1: no such slot

namespace {

// Minute 0 matters: the rotation rows expect an old slot 1 to be replaced at this time but left
// alone at minute 1. The time has no milliseconds, because the text date in info.txt keeps whole
// seconds and ages are compared exactly.
const QDateTime onTheHour(QDate(2026, 3, 2), QTime(10, 0));

// Slots count from 1 while the loops below count from 0, hence the many calls with i + 1.
QString slot(int number)
{
    return u"backupSlot%1"_s.arg(number);
}

// Overwrites a page in the middle of the closed library's file with garbage: it still opens,
// and its copy page by page is made without a word, but it fails SQLite's checks.
bool damageMiddlePage(const QString &path)
{
    QByteArray bytes = readFile(path);
    // SQLite's file header takes 100 bytes; a shorter or unread file has no page size to go by.
    if (bytes.size() < 100)
        return false;
    // The header stores the page size at offset 16, high byte first: bytes 0x10 0x00 give 4096.
    // The casts keep a byte above 0x7f from turning negative before the shift.
    const int pageSize = (quint8(bytes.at(16)) << 8) | quint8(bytes.at(17));
    // Whole-number division lands on a page boundary: a file of ten 4096-byte pages gives 5 * 4096
    // = 20480, the start of the sixth page.
    const qsizetype page = (bytes.size() / pageSize / 2) * pageSize;
    // Refuses the first two pages. The first holds the header and the schema, and damage there
    // could keep the file from opening at all. A file therefore needs at least four pages.
    if (page <= pageSize)
        return false;
    // As many bytes go in as come out, so the file keeps its size and its other pages stay where
    // they were.
    bytes.replace(page, pageSize, QByteArray(pageSize, '\xa5'));
    return writeFile(path, bytes);
}

// A file with the immutable flag can be read but given no second name. False where this
// process may not set the flag.
bool setImmutable(const QString &path, bool immutable)
{
    // Reading rights are enough for the ioctl, and needed for taking the flag off again: Linux
    // refuses to open an immutable file for writing.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    int flags = 0;
    // The present flags are read first so that the others survive the change. If reading fails,
    // the && below skips the write, which would otherwise clear them.
    bool ok = ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0;
    flags = immutable ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
    ok = ok && ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0;
    ::close(descriptor);
    return ok;
}

// Ways to spoil another account's file; the data rows carry them as int and the test casts them
// back.
enum class BadFile { NotADatabase, DamagedHeader, NoPermission };

QStringList manyTitles()
{
    // 400 titles of 300 letters make 120,000 characters, enough for a file of many pages with a
    // middle well past the header. The letters run a to z and start again at the 27th title.
    QStringList titles;
    for (int i = 0; i < 400; ++i)
        titles.append(QString(300, QChar(u'a' + i % 26)));
    return titles;
}

} // namespace

// Qt Test runs the private slots in the order declared; one with a partner ending in _data is
// called once for each row that partner adds.
class TestBackupTask : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs once before the tests and turns QStandardPaths away from the user's real folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void rotation_data();
    void rotation();
    void failedBackupKeepsTheLastGoodOne_data();
    void failedBackupKeepsTheLastGoodOne();
    void otherAccountsUnreadableDatabaseIsLeftOut_data();
    void otherAccountsUnreadableDatabaseIsLeftOut();
    void newBackupLeavesTheOlderSlotsAsTheyWere();
    void slotsAreNeverHalfMadeUnderTheirNames();
    void slotThatCannotBeCopiedIsNotPutInPlace();
    void slotHoldsLastCommittedRowsOfDatabaseBeingWritten();
    void backupListOffersSlotsOneThreeAndFive();
    void backupListIsNewestFirst();
    void zipLayout();
    void zipCheck_data();
    void zipCheck();
    void zipOfDamagedDatabaseIsNoBackup_data();
    void zipOfDamagedDatabaseIsNoBackup();
    void zipProgressAndStop_data();
    void zipProgressAndStop();

private:
    // A data directory with the current library and another account's.
    void makeData(const QDir &dir, const QStringList &titles);
};

// A check that fails in here marks the test as failed but returns from this helper only; the
// calling test carries on.
void TestBackupTask::makeData(const QDir &dir, const QStringList &titles)
{
    QVERIFY(MaintenanceTestSupport::makeLibrary(dir.filePath(u"online.sqlite"_s), titles));
    QVERIFY(MaintenanceTestSupport::makeLibrary(
        dir.filePath(u"a@b.org@host.sqlite"_s), { u"Other account"_s }));
}

// In the "after" column 0 means a slot made from this call's new backup; any other age means the
// slot's files brought their old date along.
void TestBackupTask::rotation_data()
{
    QTest::addColumn<int>("minute");
    QTest::addColumn<Ages>("before");
    QTest::addColumn<Ages>("after");

    // Slots 2 and 4 are filled from the new slot 1. Slots 3 and 5 stay absent, since nothing was
    // there to move into them.
    QTest::newRow("first run") << 0 << Ages { -1, -1, -1, -1, -1 } << Ages { 0, 0, -1, 0, -1 };
    QTest::newRow("slot 1 missing, any minute")
        << 30 << Ages { -1, 100, -1, 100, -1 } << Ages { 0, 100, -1, 100, -1 };
    // Together with the next row this puts the least age for replacing slot 1 between 30 and 62
    // seconds, so a second call within the same minute makes no new backup.
    QTest::newRow("30 s old on the hour")
        << 0 << Ages { 30, 30, -1, 30, -1 } << Ages { 30, 30, -1, 30, -1 };
    QTest::newRow("62 s old on the hour")
        << 0 << Ages { 62, 62, -1, 62, -1 } << Ages { 0, 62, -1, 62, -1 };
    QTest::newRow("an hour old at minute 1")
        << 1 << Ages { 3600, 3600, -1, 3600, -1 } << Ages { 3600, 3600, -1, 3600, -1 };
    // The day is a strict limit: at 86400 seconds slot 2 stays, at 86401 it moves on.
    QTest::newRow("slot 2 exactly a day old")
        << 0 << Ages { 3600, 86400, -1, 3600, -1 } << Ages { 0, 86400, -1, 3600, -1 };
    // Slot 2 replaces the 90000-second-old slot 3, keeping its age of 86401, and is then filled
    // again from the new slot 1.
    QTest::newRow("slot 2 a day and a second old")
        << 0 << Ages { 3600, 86401, 90000, 3600, -1 } << Ages { 0, 0, 86401, 3600, -1 };
    // Slot 4 is one second past three days (259200), so it moves to slot 5. It is refilled from
    // slot 3 after slot 2 has moved there, hence 86401 in both. In the other order slot 4 would
    // show 200000.
    QTest::newRow("both rotations in one call")
        << 0 << Ages { 3600, 86401, 200000, 259201, 500000 } << Ages { 0, 0, 86401, 86401, 259201 };
}

void TestBackupTask::rotation()
{
    QFETCH(int, minute);
    QFETCH(Ages, before);
    QFETCH(Ages, after);

    QTemporaryDir data;
    const QDir dir(data.path());
    makeData(dir, { u"Kept"_s });
    // Contains ".sqlite" but does not end in it, so it must not turn up in a slot.
    QVERIFY(writeFile(dir.filePath(u"online.sqlite.txt"_s), "not a database"));
    const QDateTime now = onTheHour.addSecs(60 * minute);
    for (int i = 0; i < 5; ++i) {
        if (before.at(i) < 0)
            continue;
        QVERIFY(dir.mkpath(slot(i + 1)));
        // The old slots hold libraries without titles, so finding "Kept" in slot 1 later proves
        // that its file was replaced.
        QVERIFY(MaintenanceTestSupport::makeLibrary(
            dir.filePath(slot(i + 1) + u"/online.sqlite"_s), {}));
        // A slot's age comes from this text, not from the file's own time, which is the real
        // present. With now at 10:00:00 and an age of 3600 the text says 09:00:00.
        QVERIFY(writeFile(dir.filePath(slot(i + 1) + u"/info.txt"_s),
            now.addSecs(-before.at(i)).toString(Qt::TextDate).toLocal8Bit()));
    }

    // The clock returns the same moment at every call, so a slot made now has an age of exactly 0
    // when asked below.
    BackupTask task(data.path(), [now] { return now; });
    task.createBackup();

    for (int i = 0; i < 5; ++i) {
        QCOMPARE(task.exists(slot(i + 1)), after.at(i) >= 0);
        if (after.at(i) >= 0)
            QCOMPARE(task.timeElapsed(slot(i + 1)), after.at(i));
    }
    // Age 0 marks the rows in which this call made slot 1. In the others it still has the setup's
    // untitled library and no file of the other account.
    if (after.at(0) == 0) {
        // Every database of the directory, whichever account, and nothing else.
        QCOMPARE(QDir(dir.filePath(slot(1))).entryList(QDir::Files | QDir::Hidden),
            (QStringList { u"a@b.org@host.sqlite"_s, u"info.txt"_s, u"online.sqlite"_s }));
        QCOMPARE(MaintenanceTestSupport::titles(dir.filePath(slot(1) + u"/online.sqlite"_s)),
            QStringList { u"Kept"_s });
    }
}

void TestBackupTask::failedBackupKeepsTheLastGoodOne_data()
{
    QTest::addColumn<bool>("libraryDamaged");
    // The library the copy cannot read: the new backup misses it.
    QTest::newRow("unreadable library") << false;
    // The copy of a page-level damage is made without a word, but no restore would take it.
    QTest::newRow("library with a damaged page") << true;
}

void TestBackupTask::failedBackupKeepsTheLastGoodOne()
{
    QFETCH(bool, libraryDamaged);
    QTemporaryDir data;
    const QDir dir(data.path());
    if (libraryDamaged) {
        // One title could leave too few pages for damageMiddlePage, which needs four.
        makeData(dir, manyTitles());
        QVERIFY(damageMiddlePage(dir.filePath(u"online.sqlite"_s)));
    } else {
        makeData(dir, { u"Now"_s });
        QVERIFY(writeFile(dir.filePath(u"online.sqlite"_s), "not a database at all"));
    }
    QVERIFY(dir.mkpath(slot(1)));
    QVERIFY(MaintenanceTestSupport::makeLibrary(
        dir.filePath(slot(1) + u"/online.sqlite"_s), { u"Earlier"_s }));
    // At minute 0 an hour-old slot 1 is due for replacement, so it is the failed copy and not the
    // timetable that keeps it.
    const QDateTime now = onTheHour;
    QVERIFY(writeFile(dir.filePath(slot(1) + u"/info.txt"_s),
        now.addSecs(-3600).toString(Qt::TextDate).toLocal8Bit()));

    BackupTask task(data.path(), [now] { return now; });
    task.createBackup();

    QCOMPARE(task.timeElapsed(slot(1)), 3600);
    QCOMPARE(MaintenanceTestSupport::titles(dir.filePath(slot(1) + u"/online.sqlite"_s)),
        QStringList { u"Earlier"_s });
    // The unfinished slot must be cleared away too, not just kept from taking the real name.
    QVERIFY(!QFileInfo::exists(dir.filePath(slot(1) + u".part"_s)));
}

void TestBackupTask::otherAccountsUnreadableDatabaseIsLeftOut_data()
{
    QTest::addColumn<int>("bad");
    QTest::newRow("not a database") << int(BadFile::NotADatabase);
    QTest::newRow("damaged header") << int(BadFile::DamagedHeader);
    QTest::newRow("no permission to read") << int(BadFile::NoPermission);
}

// A data folder holds the libraries of every account that signed in on this computer: a bad
// file of one must not stop the backups of all.
void TestBackupTask::otherAccountsUnreadableDatabaseIsLeftOut()
{
    QFETCH(int, bad);
    const auto kind = BadFile(bad);
    // For root the file would be copied like the others, and the checks for a left-out database
    // would fail.
    if (kind == BadFile::NoPermission && ::geteuid() == 0)
        QSKIP("root reads a file whatever its permissions");
    QTemporaryDir data;
    const QDir dir(data.path());
    makeData(dir, { u"Now"_s });
    // A third library beside makeData's two, so the test also shows that a healthy file of another
    // account is still copied.
    const QString other = dir.filePath(u"c@d.org@host.sqlite"_s);
    if (kind == BadFile::NotADatabase) {
        QVERIFY(writeFile(other, "not a database at all"));
    } else {
        // Starts as a real library. For a damaged header just the first 16 bytes, SQLite's
        // signature, are overwritten; the pages behind them stay intact.
        QVERIFY(MaintenanceTestSupport::makeLibrary(other, { u"Locked away"_s }));
        QByteArray bytes = readFile(other);
        if (kind == BadFile::DamagedHeader)
            bytes.replace(0, 16, QByteArray(16, '\xa5'));
        // Has to come before the permissions are taken away, as the file could not be opened for
        // writing afterwards.
        QVERIFY(writeFile(other, bytes));
        if (kind == BadFile::NoPermission)
            QVERIFY(QFile::setPermissions(other, {}));
    }
    // Gives the rights back on early returns as well. Declared after the temporary directory, so
    // it runs before that is removed.
    const auto readable = qScopeGuard(
        [&other] { QFile::setPermissions(other, QFile::ReadOwner | QFile::WriteOwner); });

    BackupTask task(data.path(), [] { return onTheHour; });
    task.createBackup();

    // Age 0 shows that the backup went through. A bad online.sqlite, by contrast, makes it fail,
    // as failedBackupKeepsTheLastGoodOne checks.
    QCOMPARE(task.timeElapsed(slot(1)), 0);
    QCOMPARE(QDir(dir.filePath(slot(1))).entryList(QDir::Files | QDir::Hidden),
        (QStringList { u"a@b.org@host.sqlite"_s, u"info.txt"_s, u"online.sqlite"_s }));
    QCOMPARE(MaintenanceTestSupport::titles(dir.filePath(slot(1) + u"/online.sqlite"_s)),
        QStringList { u"Now"_s });
    QCOMPARE(MaintenanceTestSupport::titles(dir.filePath(slot(1) + u"/a@b.org@host.sqlite"_s)),
        QStringList { u"Other account"_s });
    // The file left out is reported by its bare name, without the folder.
    QCOMPARE(task.unreadableDatabases(), QStringList { u"c@d.org@host.sqlite"_s });
    QVERIFY(QFileInfo::exists(other));
}

// Slots 2 and 4 start as slot 1's files; the next backup, and a change of the library before
// it, must not reach them.
void TestBackupTask::newBackupLeavesTheOlderSlotsAsTheyWere()
{
    QTemporaryDir data;
    const QDir dir(data.path());
    makeData(dir, { u"First"_s });
    BackupTask(data.path(), [] { return onTheHour; }).createBackup();
    // Without a slot 2 from the first backup there would be nothing to compare later.
    QVERIFY(QFileInfo::exists(dir.filePath(slot(2) + u"/online.sqlite"_s)));
    {
        SqliteDatabase library;
        QVERIFY(library.open(dir.filePath(u"online.sqlite"_s), SqliteDatabase::ReadWrite));
        // Changes the live library itself, so a slot that shared its file with the library would
        // show the new title as well.
        QVERIFY(SqliteUtils::exec(&library, u"INSERT INTO Documents (title) VALUES ('Later')"_s));
        QVERIFY(library.close());
    }
    // 11:00 is again minute 0, so slot 1 is replaced. Slot 2 is 3600 seconds old, far from a day,
    // and must stay.
    BackupTask(data.path(), [] { return onTheHour.addSecs(3600); }).createBackup();

    QCOMPARE(MaintenanceTestSupport::titles(dir.filePath(slot(1) + u"/online.sqlite"_s)),
        (QStringList { u"First"_s, u"Later"_s }));
    // The slots may share slot 1's files under second names. A backup that wrote into those files
    // instead of replacing them would make "Later" appear here.
    for (const int older : { 2, 4 }) {
        QCOMPARE(MaintenanceTestSupport::titles(dir.filePath(slot(older) + u"/online.sqlite"_s)),
            QStringList { u"First"_s });
        QCOMPARE(BackupTask(data.path(), [] { return onTheHour.addSecs(3600); })
                     .timeElapsed(slot(older)),
            3600);
    }
}

// A backup stopped at any moment (the program killed, the power gone) leaves each slot whole
// or absent: a slot filled or emptied under its own name would be one of some files only,
// dated and so taken for a backup.
void TestBackupTask::slotsAreNeverHalfMadeUnderTheirNames()
{
    QTemporaryDir data;
    const QDir dir(data.path());
    makeData(dir, { u"Now"_s });
    // Watching starts after makeData, so just the backups' own work is seen. Renames raise other
    // events than these two, so a slot moved into place whole does not count.
    FileEvents events(data.path(), IN_CREATE | IN_DELETE);
    // Without a working watch the list below would be empty and the test would pass having seen
    // nothing.
    QVERIFY(events.isWatching());

    // The first backup fills slots 1, 2 and 4; a day later slot 1 is replaced, slot 2 moves to
    // slot 3 and is made again.
    BackupTask(data.path(), [] { return onTheHour; }).createBackup();
    // 90000 seconds later it is 11:00: slot 2 is past its day and moves to slot 3, while slot 4 is
    // still short of three days.
    BackupTask(data.path(), [] { return onTheHour.addSecs(86400 + 3600); }).createBackup();
    for (int number : { 1, 2, 3, 4 })
        QVERIFY2(QFileInfo::exists(dir.filePath(slot(number) + u"/online.sqlite"_s)),
            qPrintable(slot(number)));

    // Anchored at both ends, so making and removing a folder such as backupSlot1.part is allowed.
    static const QRegularExpression slotName(u"^backupSlot\\d$"_s);
    QStringList seen;
    for (const FileEvents::Event &event : events.take()) {
        if (slotName.match(event.name).hasMatch())
            seen.append((event.mask & IN_CREATE ? u"made "_s : u"removed "_s) + event.name);
    }
    QCOMPARE(seen, QStringList());
}

// Where a slot's file can be given no second name, it is copied; a copy the disk refuses leaves
// the slot unmade. A slot of some files only, dated, would be moved on by the rotation in place
// of a good backup.
void TestBackupTask::slotThatCannotBeCopiedIsNotPutInPlace()
{
    QTemporaryDir data;
    const QDir dir(data.path());
    makeData(dir, { u"Now"_s });
    // Slot 4 is a second past three days and moves to slot 5; slot 2 is too young to move, so slot
    // 4 must be refilled from the large slot 3.
    const Ages ages { 3600, 3600, 100000, 259201, 500000 }; // slot 4 moves on, slot 3 is copied
    for (int i = 0; i < 5; ++i) {
        const QString library = dir.filePath(slot(i + 1) + u"/online.sqlite"_s);
        QVERIFY(dir.mkpath(slot(i + 1)));
        // Index 2 is slot 3. The other libraries carry their slot's name as title, which tells
        // later where a file came from.
        QVERIFY(i == 2 ? MaintenanceTestSupport::makeLargeLibrary(library)
                       : MaintenanceTestSupport::makeLibrary(library, { slot(i + 1) }));
        QVERIFY(writeFile(dir.filePath(slot(i + 1) + u"/info.txt"_s),
            onTheHour.addSecs(-ages.at(i)).toString(Qt::TextDate).toLocal8Bit()));
    }
    const QString large = dir.filePath(slot(3) + u"/online.sqlite"_s);
    const QStringList largeTitles = MaintenanceTestSupport::titles(large);
    // Twice the limit set below, so no full copy of this file can fit under it.
    QVERIFY(QFileInfo(large).size() > 2 * 1024 * 1024);
    if (!setImmutable(large, true))
        QSKIP("this process cannot make a file that refuses a second name");
    // An immutable file cannot be deleted, so the flag has to go before the temporary directory is
    // removed.
    const auto unlock = qScopeGuard([&large] { setImmutable(large, false); });

    // Files past a megabyte cannot be written, as on a full disk.
    rlimit limit;
    QCOMPARE(::getrlimit(RLIMIT_FSIZE, &limit), 0);
    // Just the soft limit is lowered. With the hard limit left as it was, the process can raise
    // the soft one again without special rights.
    const rlimit small { 1024 * 1024, limit.rlim_max };
    // Writing past the limit raises SIGXFSZ, which ends the process by default. Ignored, it turns
    // into a failed write that the task can handle.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
    BackupTask task(data.path(), [] { return onTheHour; });
    // No check stands between setting and restoring the limit: one that returned early would leave
    // the limit on for the following tests.
    task.createBackup();
    ::setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previousHandler);

    // The live libraries are small enough to be copied under the limit, so the failure at slot 4
    // must not spoil slot 1.
    QCOMPARE(task.timeElapsed(slot(1)), 0);
    QCOMPARE(MaintenanceTestSupport::titles(dir.filePath(slot(5) + u"/online.sqlite"_s)),
        QStringList { slot(4) });
    // Two outcomes are right: no slot 4, or one with all the titles.
    if (task.exists(slot(4)))
        QCOMPARE(MaintenanceTestSupport::titles(dir.filePath(slot(4) + u"/online.sqlite"_s)),
            largeTitles);
    QVERIFY(!QFileInfo::exists(dir.filePath(slot(4) + u".part"_s)));
}

// Backs up while another connection has a write transaction open. The copy must take in the row
// committed to the journal and leave out the pending one.
void TestBackupTask::slotHoldsLastCommittedRowsOfDatabaseBeingWritten()
{
    QTemporaryDir data;
    const QDir dir(data.path());
    const QString library = dir.filePath(u"online.sqlite"_s);
    QVERIFY(MaintenanceTestSupport::makeLibrary(library, { u"First"_s }));
    // The program's connection: WAL mode, with committed rows still only in the journal.
    SqliteDatabase writer;
    QVERIFY(writer.open(library, SqliteDatabase::ReadWrite));
    // The test rests on WAL mode, in which readers see the last committed state while a writer is
    // at work.
    QCOMPARE(
        SqliteUtils::queryResultOneData(&writer, u"PRAGMA journal_mode"_s).toString(), u"wal"_s);
    // Turns off automatic checkpoints, so the committed row stays in the -wal file and a plain
    // copy of online.sqlite would miss it.
    QVERIFY(SqliteUtils::exec(&writer, u"PRAGMA wal_autocheckpoint = 0"_s));
    QVERIFY(SqliteUtils::exec(&writer, u"INSERT INTO Documents (title) VALUES ('Committed')"_s));
    QVERIFY(SqliteUtils::beginTransaction(&writer));
    QVERIFY(SqliteUtils::exec(&writer, u"INSERT INTO Documents (title) VALUES ('Pending')"_s));

    // No clock is given: a missing slot 1 is made at any minute.
    BackupTask task(data.path());
    task.createBackup();
    // Rolled back after the backup, so the transaction was open all through it.
    QVERIFY(SqliteUtils::rollbackTransaction(&writer));
    QVERIFY(writer.close());

    const QString copy = dir.filePath(slot(1) + u"/online.sqlite"_s);
    QCOMPARE(MaintenanceTestSupport::titles(copy), (QStringList { u"First"_s, u"Committed"_s }));
    SqliteDatabase check;
    QVERIFY(check.open(copy, SqliteDatabase::ReadOnly));
    QCOMPARE(
        SqliteUtils::queryResultOneData(&check, u"PRAGMA integrity_check"_s).toString(), u"ok"_s);
    QVERIFY(check.close());
    QCOMPARE(task.countDocuments(dir.filePath(slot(1))), 2);
    // Reading the slot leaves no journal files in it.
    QCOMPARE(QDir(dir.filePath(slot(1))).entryList(QDir::Files | QDir::Hidden),
        (QStringList { u"info.txt"_s, u"online.sqlite"_s }));
}

void TestBackupTask::backupListOffersSlotsOneThreeAndFive()
{
    QTemporaryDir data;
    const QDir dir(data.path());
    makeData(dir, { u"Current"_s });
    // The two restore folders look like slots inside, with a library and a date, but must not be
    // offered.
    const QStringList folders = { slot(1), slot(2), slot(3), slot(4), slot(5), u"restore-temp"_s,
        u"restore-20260302100000"_s };
    // Folder i gets i + 1 papers and a date i hours back: slot 1 has one paper at 10:00, slot 5
    // five at 06:00.
    for (int i = 0; i < folders.size(); ++i) {
        const QString folder = dir.filePath(folders.at(i));
        QVERIFY(dir.mkpath(folders.at(i)));
        QStringList titles;
        for (int n = 0; n <= i; ++n)
            titles.append(u"Paper %1"_s.arg(n));
        // Slot 3 holds no documents and is not offered.
        QVERIFY(MaintenanceTestSupport::makeLibrary(
            folder + u"/online.sqlite"_s, folders.at(i) == slot(3) ? QStringList() : titles));
        QVERIFY(writeFile(folder + u"/info.txt"_s,
            onTheHour.addSecs(-3600 * i).toString(Qt::TextDate).toLocal8Bit()));
    }
    // Slot 5 was made before this account's library existed: not offered, and left as it was.
    QVERIFY(QFile::rename(dir.filePath(slot(5) + u"/online.sqlite"_s),
        dir.filePath(slot(5) + u"/a@b.org@host.sqlite"_s)));
    // Taken after the rename, so any difference at the end comes from making the list.
    const auto slotFive = MaintenanceTestSupport::folderState(dir.filePath(slot(5)));
    // Earlier versions' daily zips stay on offer.
    const QString legacyZip = dir.filePath(u"backups/backup-20260301-090000-000.zip"_s);
    QVERIFY(QDir().mkpath(dir.filePath(u"backups"_s)));
    {
        QTemporaryDir scratch;
        const QString library = QDir(scratch.path()).filePath(u"online.sqlite"_s);
        QVERIFY(MaintenanceTestSupport::makeLibrary(library, { u"Old"_s }));
        QVERIFY(MaintenanceTestSupport::writeZip(
            legacyZip, { { u"online.sqlite"_s, readFile(library) } }));
        // This zip has no info.txt; its date and document count travel as JSON in the archive
        // comment.
        const QByteArray comment = QJsonDocument(
            QJsonObject { { u"created"_s, u"2026-03-01T09:00:00Z"_s },
                { u"documents"_s,
                    1 } }).toJson(QJsonDocument::Compact);
        // Flag 0 opens the existing archive and creates none.
        zip_t *archive = zip_open(QFile::encodeName(legacyZip).constData(), 0, nullptr);
        QVERIFY(archive);
        zip_set_archive_comment(archive, comment.constData(), zip_uint16_t(comment.size()));
        // libzip writes changes out on closing, so a failure to store the comment would show here.
        QCOMPARE(zip_close(archive), 0);
    }

    const QList<BackupTask::BackupInformation> list = BackupTask(data.path()).getBackupList();

    // Slot 1 and the zip remain: slots 2 and 4 are not offered, slot 3 is empty and slot 5 lacks
    // online.sqlite.
    QCOMPARE(list.size(), 2);
    QCOMPARE(list.at(0).description, onTheHour.toString(Qt::TextDate) + u" - Documents: 1"_s);
    QCOMPARE(list.at(0).filePath, dir.filePath(slot(1)));
    QCOMPARE(list.at(1).filePath, legacyZip);
    // The comment's date is in UTC but shown in local time; converting here too keeps the test
    // independent of the computer's time zone.
    QCOMPARE(list.at(1).description,
        QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC).toLocalTime().toString(Qt::TextDate)
            + u" - Documents: 1"_s);
    QCOMPARE(MaintenanceTestSupport::folderState(dir.filePath(slot(5))), slotFive);
}

void TestBackupTask::backupListIsNewestFirst()
{
    QTemporaryDir data;
    const QDir dir(data.path());
    makeData(dir, { u"Current"_s });
    const QDateTime newest(QDate(2026, 3, 2), QTime(10, 0));
    // Slot 5 a week old, slot 3 a day old, and an earlier version's zip between slot 1 and 3.
    const QList<QPair<int, QDateTime>> slots
        = { { 5, newest.addDays(-7) }, { 1, newest }, { 3, newest.addDays(-1) } };
    // Made in the order 5, 1, 3, so a list in order of creation would fail the check.
    for (const auto &[number, created] : slots) {
        QVERIFY(dir.mkpath(slot(number)));
        QVERIFY(MaintenanceTestSupport::makeLibrary(
            dir.filePath(slot(number) + u"/online.sqlite"_s), { u"Paper"_s }));
        QVERIFY(writeFile(dir.filePath(slot(number) + u"/info.txt"_s),
            created.toString(Qt::TextDate).toLocal8Bit()));
    }
    QVERIFY(dir.mkpath(u"backups"_s));
    const QString legacyZip = dir.filePath(u"backups/backup-20260302-090000-000.zip"_s);
    QVERIFY(MaintenanceTestSupport::writeZip(legacyZip,
        { { u"online.sqlite"_s, readFile(dir.filePath(slot(1) + u"/online.sqlite"_s)) } }));
    // Dated 09:00 local time, an hour after which slot 1 was made and well after slot 3, and
    // stored as UTC.
    const QByteArray comment = QJsonDocument(
        QJsonObject { { u"created"_s, newest.addSecs(-3600).toUTC().toString(Qt::ISODate) },
            { u"documents"_s,
                1 } }).toJson(QJsonDocument::Compact);
    zip_t *archive = zip_open(QFile::encodeName(legacyZip).constData(), 0, nullptr);
    QVERIFY(archive);
    zip_set_archive_comment(archive, comment.constData(), zip_uint16_t(comment.size()));
    QCOMPARE(zip_close(archive), 0);

    QStringList offered;
    for (const BackupTask::BackupInformation &backup : BackupTask(data.path()).getBackupList())
        offered.append(QFileInfo(backup.filePath).fileName());
    // The zip stands between two slots, which shows that slots and zips are sorted together by
    // date and not listed one kind after the other.
    QCOMPARE(offered, (QStringList { slot(1), QFileInfo(legacyZip).fileName(), slot(3), slot(5) }));
}

void TestBackupTask::zipLayout()
{
    QTemporaryDir data;
    QTemporaryDir out;
    const QDir dir(data.path());
    makeData(dir, { u"Current"_s });
    // A second database that belongs in the zip, unlike the other account's from makeData.
    QVERIFY(MaintenanceTestSupport::makeLibrary(dir.filePath(u"monitor.sqlite"_s), {}));
    // Kept outside the data directory, so the archive never lies among the files being backed up.
    const QString archive = QDir(out.path()).filePath(u"backup.zip"_s);

    BackupTask task(data.path(), [] { return onTheHour; });
    QVERIFY(task.createCompressed(archive));

    const auto entries = BackupArchive::entries(archive);
    QVERIFY(entries);
    QStringList names;
    for (const auto &entry : *entries)
        names.append(entry.first);
    // Only this account's databases, then the date, all at the top level.
    QCOMPARE(names.size(), 3);
    // The two databases may come in either order, so they are compared as a set; info.txt has to
    // be last. The size check above makes the step of two valid.
    QCOMPARE(QSet<QString>(names.cbegin(), names.cbegin() + 2),
        (QSet<QString> { u"monitor.sqlite"_s, u"online.sqlite"_s }));
    QCOMPARE(names.last(), u"info.txt"_s);
    // The files a zip holds are those the task names relevant, by exact name.
    for (const QString &name : { u"online.sqlite"_s, u"monitor.sqlite"_s })
        QVERIFY(task.isRelevantDatabaseFile(name));
    for (const QString &name :
        { u"a@b.org@host.sqlite"_s, u"Online.sqlite"_s, u"online.sqlite-wal"_s, u"info.txt"_s })
        QVERIFY2(!task.isRelevantDatabaseFile(name), qPrintable(name));
    QTemporaryDir extracted;
    QVERIFY(BackupArchive::extractVerified(
        archive, extracted.path(), BackupArchive::writableBytes(extracted.path())));
    QCOMPARE(readFile(QDir(extracted.path()).filePath(u"info.txt"_s)),
        onTheHour.toString(Qt::TextDate).toLocal8Bit());
    QVERIFY(task.verifyCompressedBackup(archive));
    QCOMPARE(task.restorePath(), archive);
}

// What happens to the zip or the data folder between writing the zip and checking it.
enum class Archive { Fresh, OtherAccountOnly, NotZip, DatabaseGrewSince, InfoFileInData };

void TestBackupTask::zipCheck_data()
{
    QTest::addColumn<Archive>("archive");
    QTest::addColumn<bool>("valid");

    QTest::newRow("just written") << Archive::Fresh << true;
    QTest::newRow("data folder has an info.txt of its own") << Archive::InfoFileInData << true;
    QTest::newRow("another account's database only") << Archive::OtherAccountOnly << false;
    QTest::newRow("no zip") << Archive::NotZip << false;
    QTest::newRow("database grew since") << Archive::DatabaseGrewSince << false;
}

void TestBackupTask::zipCheck()
{
    QFETCH(Archive, archive);
    QFETCH(bool, valid);

    QTemporaryDir data;
    QTemporaryDir out;
    const QDir dir(data.path());
    makeData(dir, { u"Current"_s });
    const QString path = QDir(out.path()).filePath(u"backup.zip"_s);
    BackupTask task(data.path());
    // All rows start from a good zip; the switch then replaces it or changes the data it is
    // compared with.
    QVERIFY(task.createCompressed(path));
    switch (archive) {
    case Archive::Fresh:
        break;
    case Archive::InfoFileInData:
        // Differs in length from the zip's own info.txt, so comparing that entry with the data
        // folder as if it were a database would wrongly reject the zip.
        QVERIFY(writeFile(dir.filePath(u"info.txt"_s), "something much longer than a date text"));
        break;
    case Archive::OtherAccountOnly: {
        QTemporaryDir scratch;
        const QString other = QDir(scratch.path()).filePath(u"a@b.org@host.sqlite"_s);
        QVERIFY(MaintenanceTestSupport::makeLibrary(other, {}));
        // A readable zip with a date but without online.sqlite: being a proper archive is not
        // enough.
        QVERIFY(MaintenanceTestSupport::writeZip(
            path, { { u"a@b.org@host.sqlite"_s, readFile(other) }, { u"info.txt"_s, "date" } }));
        break;
    }
    case Archive::NotZip:
        QVERIFY(writeFile(path, "not a zip"));
        break;
    case Archive::DatabaseGrewSince: {
        SqliteDatabase writer;
        QVERIFY(writer.open(dir.filePath(u"online.sqlite"_s), SqliteDatabase::ReadWrite));
        // Adds one row for each present one, here one: 2000 random bytes written as 4000 hex
        // digits.
        QVERIFY(SqliteUtils::exec(&writer,
            u"INSERT INTO Documents (title) SELECT hex(randomblob(2000)) FROM Documents"_s));
        // A new table needs a root page of its own, which helps the file to grow whatever room the
        // insert found in existing pages.
        QVERIFY(SqliteUtils::exec(&writer, u"CREATE TABLE Grown (x)"_s));
        // Closing the last connection brings the journal's pages into online.sqlite, so the growth
        // shows in the file itself.
        QVERIFY(writer.close());
        break;
    }
    }
    QCOMPARE(task.verifyCompressedBackup(path), valid);
}

void TestBackupTask::zipOfDamagedDatabaseIsNoBackup_data()
{
    QTest::addColumn<QString>("damaged");
    QTest::newRow("the library") << u"online.sqlite"_s;
    // A restore checks every database of a zip.
    QTest::newRow("the watched folders") << u"monitor.sqlite"_s;
}

// A restore refuses a zip whose databases fail the integrity check: writing one would report a
// backup that cannot be restored as made.
void TestBackupTask::zipOfDamagedDatabaseIsNoBackup()
{
    QFETCH(QString, damaged);
    QTemporaryDir data;
    QTemporaryDir out;
    const QDir dir(data.path());
    makeData(dir, { u"Current"_s });
    // Clears makeData's library before the larger one is made. In the monitor.sqlite row there is
    // none yet, and the helper must report success for that too.
    QVERIFY(MaintenanceTestSupport::removeLibrary(dir.filePath(damaged)));
    QVERIFY(MaintenanceTestSupport::makeLibrary(dir.filePath(damaged), manyTitles()));
    QVERIFY(damageMiddlePage(dir.filePath(damaged)));
    const QString path = QDir(out.path()).filePath(u"backup.zip"_s);

    BackupTask task(data.path());
    QVERIFY(!task.createCompressed(path));
    // A refused backup must leave nothing under the chosen name that could be taken for one.
    QVERIFY(!QFileInfo::exists(path));
}

void TestBackupTask::zipProgressAndStop_data()
{
    QTest::addColumn<bool>("stop");
    QTest::newRow("written whole") << false;
    // The compression is most of a large library's time: a stop there must not wait for it.
    QTest::newRow("stopped while compressing") << true;
}

// The zip the user asked for tells how far it is, and a stop leaves no file, nor libzip's file
// of its own beside it.
void TestBackupTask::zipProgressAndStop()
{
    QFETCH(bool, stop);
    QTemporaryDir data;
    QTemporaryDir out;
    const QDir dir(data.path());
    // The larger library gives the compression enough work to report progress on.
    makeData(dir, manyTitles());
    const QString path = QDir(out.path()).filePath(u"backup.zip"_s);

    BackupTask task(data.path());
    QList<int> percents;
    // Called from within createCompressed, so the stop is requested while the zip is being made,
    // as a user's would be.
    task.setProgressHandler([&](int percent) {
        percents.append(percent);
        // Past the snapshots and their checks: compressing.
        if (stop && percent > 40)
            task.requestStop();
    });
    QCOMPARE(task.createCompressed(path), !stop);
    QVERIFY(!percents.isEmpty());
    QStringList told;
    for (const int percent : std::as_const(percents))
        told.append(QString::number(percent));
    // Repeats are fine, steps back are not: 10, 40, 40 passes and 40, 30 fails. The list is joined
    // to text so that a failure shows the values.
    QVERIFY2(std::is_sorted(percents.cbegin(), percents.cend()), qPrintable(told.join(u' ')));
    if (stop) {
        QVERIFY(QDir(out.path()).isEmpty());
        // 100 is kept for a finished zip; a stopped one must not report it.
        QVERIFY2(percents.last() < 100, qPrintable(told.join(u' ')));
    } else {
        QCOMPARE(percents.last(), 100);
        QVERIFY(task.verifyCompressedBackup(path));
    }
}

// Needs no display. The moc file is included below because the Q_OBJECT class is declared in a
// .cpp file.
QTEST_GUILESS_MAIN(TestBackupTask)
#include "tst_BackupTask.moc"
