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
};

void TestFileSystemUtils::fileContentsEqual_data()
{
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<bool>("equal");
    const QByteArray big(300 * 1024, 'x'); // spans several chunks
    QByteArray bigChangedAtEnd = big;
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
    QVERIFY(!FileSystemUtils::fileContentsEqual(QFileInfo(dir.filePath(u"a"_s)),
                                                QFileInfo(dir.filePath(u"missing"_s))));
    QVERIFY(FileSystemUtils::createDir(dir.path()).exists());
}

QTEST_GUILESS_MAIN(TestFileSystemUtils)
#include "tst_FileSystemUtils.moc"
