/*
 * Creates one entry of many kinds in a temporary folder (file, folder, pipe, socket, device,
 * links, a link loop) and checks which of them ReadableFiles accepts as an ordinary file or
 * folder. initTestCase() fills the folder once, and the table rows then name its entries by
 * relative path or system entries by absolute path. The folder is shared and not reset between
 * tests, so a test that adds an entry needs a name that is still free.
 */
#include <quillery/ReadableFiles.h>

#include <common/SpecialFiles.h>
#include <common/TestUtils.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestReadableFiles : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void ordinaryFiles_data();
    void ordinaryFiles();
    void ordinaryFolders_data();
    void ordinaryFolders();
    void folderBehindALinkIsTheSameFolder();

private:
    QTemporaryDir m_dir;
};

void TestReadableFiles::initTestCase()
{
    // file, folder/, pipe, socket, device, loop <-> loop2, linkToFile -> file,
    // linkToPipe -> pipe, status -> /proc/self/status
    QVERIFY(m_dir.isValid());
    const QDir dir(m_dir.path());
    QVERIFY(TestUtils::writeFile(dir.filePath(u"file"_s), "bytes"));
    QVERIFY(dir.mkdir(u"folder"_s));
    QVERIFY(SpecialFiles::makeFifo(dir.filePath(u"pipe"_s)));
    QVERIFY(SpecialFiles::makeSocket(dir.filePath(u"socket"_s)));
    QVERIFY(SpecialFiles::makeDevice(dir.filePath(u"device"_s)));
    QVERIFY(SpecialFiles::makeLinkLoop(dir.filePath(u"loop"_s), dir.filePath(u"loop2"_s)));
    QVERIFY(QFile::link(dir.filePath(u"file"_s), dir.filePath(u"linkToFile"_s)));
    QVERIFY(QFile::link(dir.filePath(u"pipe"_s), dir.filePath(u"linkToPipe"_s)));
    // The link lies in the temporary folder but its target is in procfs. The row that expects
    // false for it therefore shows that the target decides, not the place of the link.
    QVERIFY(QFile::link(u"/proc/self/status"_s, dir.filePath(u"status"_s)));
}

void TestReadableFiles::ordinaryFiles_data()
{
    QTest::addColumn<QString>("path"); // relative to the test's folder
    QTest::addColumn<bool>("ordinary");
    QTest::newRow("regular file") << u"file"_s << true;
    QTest::newRow("link to a regular file") << u"linkToFile"_s << true;
    QTest::newRow("folder") << u"folder"_s << false;
    QTest::newRow("pipe") << u"pipe"_s << false;
    QTest::newRow("link to a pipe") << u"linkToPipe"_s << false;
    QTest::newRow("socket") << u"socket"_s << false;
    QTest::newRow("device") << u"device"_s << false;
    QTest::newRow("link loop") << u"loop"_s << false;
    // initTestCase() creates nothing of this name: an absent path must give false.
    QTest::newRow("missing") << u"missing"_s << false;
    QTest::newRow("kernel file behind a link") << u"status"_s << false;
    // Reading this file waits for kernel messages, so the answer has to come without reading from
    // it.
    QTest::newRow("proc file that blocks its reader") << u"/proc/kmsg"_s << false;
    QTest::newRow("sysfs file") << u"/sys/kernel/uevent_seqnum"_s << false;
}

void TestReadableFiles::ordinaryFiles()
{
    QFETCH(QString, path);
    QFETCH(bool, ordinary);
    // QDir::filePath() returns an absolute path unchanged, so the /proc and /sys rows bypass the
    // temporary folder.
    QCOMPARE(ReadableFiles().isOrdinaryFile(QDir(m_dir.path()).filePath(path)), ordinary);
}

void TestReadableFiles::ordinaryFolders_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("ordinary");
    QTest::newRow("folder") << u"folder"_s << true;
    QTest::newRow("regular file") << u"file"_s << false;
    QTest::newRow("missing") << u"missing"_s << false;
    QTest::newRow("proc") << u"/proc"_s << false;
    QTest::newRow("proc, below its root") << u"/proc/self/fd"_s << false;
    QTest::newRow("sysfs") << u"/sys"_s << false;
    QTest::newRow("devtmpfs") << u"/dev"_s << false;
    QTest::newRow("the file system's root") << u"/"_s << true;
}

void TestReadableFiles::ordinaryFolders()
{
    QFETCH(QString, path);
    QFETCH(bool, ordinary);
    const QString absolute = QDir(m_dir.path()).filePath(path);
    // An absent system folder would give false and pass its row without testing anything, hence
    // the skip. Relative paths are not skipped, because "missing" has to reach the comparison.
    if (path.startsWith(u'/') && !QFileInfo::exists(absolute))
        QSKIP("this system has no such folder");
    QCOMPARE(ReadableFiles().ordinaryFolder(absolute).has_value(), ordinary);
}

void TestReadableFiles::folderBehindALinkIsTheSameFolder()
{
    const QDir dir(m_dir.path());
    QVERIFY(QFile::link(dir.filePath(u"folder"_s), dir.filePath(u"linkToFolder"_s)));
    const ReadableFiles files;
    const auto folder = files.ordinaryFolder(dir.filePath(u"folder"_s));
    QVERIFY(folder);
    QCOMPARE(files.ordinaryFolder(dir.filePath(u"linkToFolder"_s)), folder);
    // Without this check, a result that is equal for all folders would pass the comparison above.
    QVERIFY(files.ordinaryFolder(m_dir.path()) != folder);
}

QTEST_GUILESS_MAIN(TestReadableFiles)
#include "tst_ReadableFiles.moc"
