/*
 * Checks the file helpers against real files: comparing contents, emptying a folder, replacing a
 * text file and telling whether files can be made in a folder. The tests build what they need in a
 * temporary folder of their own, which is deleted when the test function or data row ends, so they
 * share no state. Besides the result, they look at what is left on disk.
 */
#include <quillery/FileSystemUtils.h>

#include <common/TestUtils.h>

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestFileSystemUtils : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void fileContentsEqual_data();
    void fileContentsEqual();
    void removeDirContentsKeepsTheFolder();
    void createFileWithTextReplacesTheFile();
    void canCreateFilesIn_data();
    void canCreateFilesIn();
};

void TestFileSystemUtils::fileContentsEqual_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<bool>("equal");
    const QByteArray big(300 * 1024, 'x'); // spans several chunks
    QByteArray bigChangedAtEnd = big;
    // The sizes stay equal, so only reading up to the last byte can tell the two apart. Writing to
    // the copy detaches it and leaves the first array unchanged.
    bigChangedAtEnd[bigChangedAtEnd.size() - 1] = 'y';
    QTest::newRow("same bytes") << big << big << true;
    QTest::newRow("differ in the last chunk") << big << bigChangedAtEnd << false;
    QTest::newRow("different sizes") << QByteArray("abc") << QByteArray("abcd") << false;
    QTest::newRow("both empty") << QByteArray() << QByteArray() << true;
}

void TestFileSystemUtils::fileContentsEqual()
{
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(bool, equal);
    QTemporaryDir dir;
    QVERIFY(TestUtils::writeFile(dir.filePath(u"a"_s), a));
    QVERIFY(TestUtils::writeFile(dir.filePath(u"b"_s), b));
    QCOMPARE(FileSystemUtils::fileContentsEqual(QFileInfo(dir.filePath(u"a"_s)),
                                                QFileInfo(dir.filePath(u"b"_s))),
             equal);
    // A missing file equals nothing, not even the empty file of the last row.
    QVERIFY(!FileSystemUtils::fileContentsEqual(QFileInfo(dir.filePath(u"a"_s)),
                                                QFileInfo(dir.filePath(u"missing"_s))));
    // Asking for a folder that already exists must succeed too.
    QVERIFY(FileSystemUtils::createDir(dir.path()).exists());
}

void TestFileSystemUtils::removeDirContentsKeepsTheFolder()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(u"plugin"_s);
    QVERIFY(TestUtils::writeFile(folder + u"/a.txt"_s, "a"));
    QVERIFY(TestUtils::writeFile(folder + u"/.hidden"_s, "h"));
    QVERIFY(TestUtils::writeFile(folder + u"/sub/deeper/b.txt"_s, "b"));
    // A link to a folder outside goes, but not what it points at.
    QVERIFY(TestUtils::writeFile(dir.filePath(u"outside/keep.txt"_s), "k"));
    QVERIFY(QFile::link(dir.filePath(u"outside"_s), folder + u"/link"_s));

    QVERIFY(FileSystemUtils::removeDirContents(folder));
    QVERIFY(QFileInfo(folder).isDir());
    // Hidden and system entries are named explicitly because QDir's default filter passes over
    // them, and a leftover ".hidden" would go unnoticed.
    QVERIFY(QDir(folder).isEmpty(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    QVERIFY(QFile::exists(dir.filePath(u"outside/keep.txt"_s)));
    QVERIFY(!FileSystemUtils::removeDirContents(dir.filePath(u"missing"_s)));
}

void TestFileSystemUtils::createFileWithTextReplacesTheFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"version.txt"_s);
    // Longer than the new text, so any old bytes not cut off would show up in the comparison.
    QVERIFY(TestUtils::writeFile(path, "a much longer old text"));
    QVERIFY(FileSystemUtils::createFileWithText(path, QString::fromUtf8("2.0 \xc3\xa9")));
    QCOMPARE(TestUtils::readFile(path), QByteArray("2.0 \xc3\xa9"));
    // Parent folders are not created on the way; the call reports failure instead.
    QVERIFY(!FileSystemUtils::createFileWithText(dir.filePath(u"no/such/folder/file"_s), u"x"_s));
}

void TestFileSystemUtils::canCreateFilesIn_data()
{
    QTest::addColumn<QString>("folder"); // below the test's folder unless absolute
    QTest::addColumn<bool>("possible");
    QTest::newRow("existing folder") << u"papers"_s << true;
    // Neither "new" nor "deeper" exists: the answer is yes because they could be made below
    // "papers".
    QTest::newRow("folder to be made") << u"papers/new/deeper"_s << true;
    QTest::newRow("below a file") << u"paper.pdf/sub"_s << false;
    QTest::newRow("a file") << u"paper.pdf"_s << false;
    QTest::newRow("no folder") << QString() << false;
    // Not even root may make files there.
    QTest::newRow("kernel's folder") << u"/proc/quillery-organised"_s << false;
}

void TestFileSystemUtils::canCreateFilesIn()
{
    QFETCH(QString, folder);
    QFETCH(bool, possible);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(u"papers"_s));
    QVERIFY(FileSystemUtils::createFileWithText(dir.filePath(u"paper.pdf"_s), u"%PDF"_s));
    // An empty name must reach the function as it is, since joined to the temporary folder it
    // would name that existing folder and the answer would be yes.
    const QString path
        = folder.isEmpty() || folder.startsWith(u'/') ? folder : dir.filePath(folder);
    QCOMPARE(FileSystemUtils::canCreateFilesIn(path), possible);
    // The check leaves nothing behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
        QStringList({ u"paper.pdf"_s, u"papers"_s }));
}

QTEST_GUILESS_MAIN(TestFileSystemUtils)
#include "tst_FileSystemUtils.moc"
