/*
 * Checks that the files seen in watched folders, with their modification times, survive being
 * written to the SQLite database "monitor" and read back. A write replaces the list of its own
 * folder and leaves other folders alone, and a write that fails at COMMIT leaves the earlier lists
 * in place. The database is removed before every test and data row, and most results are read
 * through a newly made object, so that they come from the file. Two tests also open the database
 * directly, to plant rows or a trigger that the classes under test would not write.
 */
#include <shared/LocalDatabaseHandler.h>
#include <shared/Locations.h>
#include <shared/MonitoredFiles.h>
#include <shared/MonitoredFolders.h>
#include <shared/SqlQuery.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteUtils.h>

#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestMonitoredFiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void freshDatabaseIsEmpty();
    void fileListRoundTrip_data();
    void fileListRoundTrip();
    void pathBelongsToTheFolderWrittenLast();
    void folderNamedWithOrWithoutTrailingSlash();
    void oldTextTimesAreRead();
    void refusedCommitKeepsTheSeenFiles_data();
    void refusedCommitKeepsTheSeenFiles();

private:
    // Holds what the tests write under HOME, and is deleted with the test object.
    QTemporaryDir m_home;
};

// HOME and the test mode are set before a database is opened, so that locations derived from them
// lead away from the data of the user who runs the tests.
void TestMonitoredFiles::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
}

// QTest calls this before each test function and again before each data row, so no row sees what
// another one stored.
void TestMonitoredFiles::init()
{
    QVERIFY(LocalDatabaseHandler::removeDatabase(u"monitor"_s));
}

void TestMonitoredFiles::freshDatabaseIsEmpty()
{
    const MonitoredFiles files(u"monitor"_s);
    const MonitoredFolders folders(u"monitor"_s);
    // Nothing has been written yet: making the two objects is enough to create the database file.
    QVERIFY(QFileInfo::exists(Locations::dataLocation() + u"/monitor.sqlite"_s));
    QVERIFY(files.fileList(u"/watched"_s).isEmpty());
    QVERIFY(folders.folderStatusList().isEmpty());
}

void TestMonitoredFiles::fileListRoundTrip_data()
{
    QTest::addColumn<QString>("directory");
    QTest::addColumn<bool>("kept");
    QTest::newRow("watched folder") << u"/watched"_s << true;
    // Writing to the empty name still reports success, but reading it gives an empty list.
    QTest::newRow("empty folder name stores nothing") << QString() << false;
}

void TestMonitoredFiles::fileListRoundTrip()
{
    QFETCH(QString, directory);
    QFETCH(bool, kept);
    // Where clocks go from 02:00 to 03:00 on this night, as in Central Europe, this is less than
    // two seconds before the change. The milliseconds have to come back as well.
    const QDateTime withMilliseconds(QDate(2023, 3, 26), QTime(1, 59, 58, 123), Qt::LocalTime);
    const QMap<QString, QDateTime> written {
        { u"/watched/a.pdf"_s, withMilliseconds },
        { u"/watched/sub/b.pdf"_s, QDateTime(QDate(1999, 12, 31), QTime(23, 0), Qt::UTC) },
        { QString(), withMilliseconds },
    };
    // The entry with an empty path is expected to be dropped, the other two to be kept.
    QMap<QString, QDateTime> expected = written;
    expected.remove(QString());

    {
        MonitoredFiles files(u"monitor"_s);
        // stale.pdf is written first to show that the next call replaces the list instead of
        // adding to it.
        QVERIFY(files.setFileList({ { u"/watched/stale.pdf"_s, withMilliseconds } }, directory));
        QVERIFY(files.setFileList(written, directory));
        // A write to another folder must leave the list of the first one as it is.
        QVERIFY(files.setFileList({ { u"/other/c.pdf"_s, withMilliseconds } }, u"/other"_s));
    }
    // The object that wrote is gone by now, so the list can't come from its memory.
    const MonitoredFiles reopened(u"monitor"_s);
    const QMap<QString, QDateTime> read = reopened.fileList(directory);
    QCOMPARE(read, (kept ? expected : QMap<QString, QDateTime>()));
    QCOMPARE(reopened.fileList(u"/other"_s).keys(), QStringList { u"/other/c.pdf"_s });

    MonitoredFiles files(u"monitor"_s);
    // An empty map clears the folder.
    QVERIFY(files.setFileList({}, directory));
    QVERIFY(files.fileList(directory).isEmpty());
}

void TestMonitoredFiles::pathBelongsToTheFolderWrittenLast()
{
    MonitoredFiles files(u"monitor"_s);
    const QDateTime time = QDateTime::currentDateTime();
    QVERIFY(files.setFileList({ { u"/a/b/x.pdf"_s, time } }, u"/a"_s));
    // A path has one owner: writing it for "/a/b" takes it away from "/a", although the file lies
    // below both.
    QVERIFY(files.setFileList({ { u"/a/b/x.pdf"_s, time } }, u"/a/b"_s));
    QVERIFY(files.fileList(u"/a"_s).isEmpty());
    QCOMPARE(files.fileList(u"/a/b"_s).keys(), QStringList { u"/a/b/x.pdf"_s });
}

// The settings page names a folder with a trailing '/', File › Watch Folder without: the files
// seen stay seen when the folder is watched under the other form.
void TestMonitoredFiles::folderNamedWithOrWithoutTrailingSlash()
{
    MonitoredFiles files(u"monitor"_s);
    const QDateTime time = QDateTime::currentDateTime();
    QVERIFY(files.setFileList({ { u"/p/a.pdf"_s, time }, { u"/p/gone.pdf"_s, time } }, u"/p/"_s));
    QCOMPARE(files.fileList(u"/p"_s).keys(), (QStringList { u"/p/a.pdf"_s, u"/p/gone.pdf"_s }));

    // Replaces the list that was written as "/p/", so gone.pdf has disappeared under both forms of
    // the name.
    QVERIFY(files.setFileList({ { u"/p/a.pdf"_s, time } }, u"/p"_s));
    QCOMPARE(files.fileList(u"/p/"_s).keys(), QStringList { u"/p/a.pdf"_s });
    // "/p2" begins with the same characters but is another folder, so it must not show the files
    // of "/p".
    QVERIFY(files.fileList(u"/p2"_s).isEmpty());
}

void TestMonitoredFiles::oldTextTimesAreRead()
{
    // Made before the INSERT, which needs the MonitoredFiles table; nothing else in this test
    // creates it.
    const MonitoredFiles files(u"monitor"_s);
    const QDateTime local(QDate(2012, 5, 4), QTime(10, 11, 12), Qt::LocalTime);
    {
        SqliteDatabase database;
        QVERIFY(
            database.open(Locations::localDatabaseFilePath(Locations::dataLocation(), u"monitor"_s),
                SqliteDatabase::ReadWrite));
        SqlQuery insert(&database);
        QVERIFY(insert.prepare(u"INSERT INTO MonitoredFiles (name, directory, dateModified) "
                               "VALUES (:name, '/old', :time)"_s));
        insert.bindValue(":name", u"/old/a.pdf"_s);
        // Gives text such as "Fri May 4 10:11:12 2012". It holds neither milliseconds nor a zone,
        // which is why the expected time is local and in whole seconds.
        insert.bindValue(":time", local.toString(Qt::TextDate));
        QVERIFY(insert.exec());
        // The prepared statement is run a second time with new values, for a time that can't be
        // read.
        insert.bindValue(":name", u"/old/b.pdf"_s);
        insert.bindValue(":time", u"not a time"_s);
        QVERIFY(insert.exec());
        insert.finish();
        QVERIFY(database.close());
    }
    const QMap<QString, QDateTime> read = files.fileList(u"/old"_s);
    QCOMPARE(read.value(u"/old/a.pdf"_s), local);
    // Checked apart from the time, because value() returns an invalid QDateTime for a missing key
    // too. A file with an unreadable time still counts as seen.
    QVERIFY(read.contains(u"/old/b.pdf"_s));
    QVERIFY(!read.value(u"/old/b.pdf"_s).isValid());
}

// A trigger puts a row that breaks a deferred foreign key in the same transaction, so that
// SQLite refuses the COMMIT after every statement of the write has run.
void TestMonitoredFiles::refusedCommitKeepsTheSeenFiles_data()
{
    QTest::addColumn<QString>("table");
    QTest::newRow("files seen in a folder") << u"MonitoredFiles"_s;
    QTest::newRow("watched folders") << u"MonitoredFolders"_s;
}

void TestMonitoredFiles::refusedCommitKeepsTheSeenFiles()
{
    QFETCH(QString, table);
    const QDateTime time(QDate(2024, 1, 2), QTime(3, 4, 5), Qt::UTC);
    MonitoredFiles files(u"monitor"_s);
    MonitoredFolders folders(u"monitor"_s);
    // Both lists are written before the trigger exists, as the trigger would make the write to its
    // table fail.
    QVERIFY(files.setFileList({ { u"/watched/seen.pdf"_s, time } }, u"/watched"_s));
    QVERIFY(folders.setFolderStatusList({ { u"/watched"_s, int(Qt::Checked) } }));
    {
        SqliteDatabase database;
        QVERIFY(
            database.open(Locations::localDatabaseFilePath(Locations::dataLocation(), u"monitor"_s),
                SqliteDatabase::ReadWrite));
        // SQLite accepts a reference to a table that does not exist yet; Missing follows in the
        // next statement and stays empty. The refusal also needs foreign keys to be enforced on
        // the connection that writes, which SQLite sets per connection.
        QVERIFY(SqliteUtils::exec(&database,
            u"CREATE TABLE Refuse (x REFERENCES Missing (id) DEFERRABLE INITIALLY DEFERRED)"_s));
        QVERIFY(SqliteUtils::exec(&database, u"CREATE TABLE Missing (id INTEGER PRIMARY KEY)"_s));
        // The value 5 has no row in Missing, and the deferred key is looked at when the
        // transaction commits. The table name is put in by arg() because SQL can't bind a name as
        // a parameter.
        QVERIFY(SqliteUtils::exec(&database,
            u"CREATE TRIGGER refuse AFTER INSERT ON %1 BEGIN INSERT INTO Refuse VALUES (5); END"_s
                .arg(table)));
        QVERIFY(database.close());
    }

    if (table == u"MonitoredFiles"_s) {
        QVERIFY(!files.setFileList(
            { { u"/watched/seen.pdf"_s, time }, { u"/watched/new.pdf"_s, time } }, u"/watched"_s));
    } else {
        QVERIFY(!folders.setFolderStatusList(
            { { u"/watched"_s, int(Qt::Checked) }, { u"/other"_s, int(Qt::Checked) } }));
    }
    // The old lists must be back in full: had the refused write deleted them, seen.pdf would be
    // missing, and had it been kept in part, new.pdf or "/other" would show up.
    const MonitoredFiles reopenedFiles(u"monitor"_s);
    const MonitoredFolders reopenedFolders(u"monitor"_s);
    QCOMPARE(reopenedFiles.fileList(u"/watched"_s).keys(), QStringList { u"/watched/seen.pdf"_s });
    QCOMPARE(reopenedFolders.folderStatusList().keys(), QStringList { u"/watched"_s });
}

QTEST_GUILESS_MAIN(TestMonitoredFiles)
#include "tst_MonitoredFiles.moc"
