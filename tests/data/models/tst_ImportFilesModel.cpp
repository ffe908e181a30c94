/*
 * Checks the import list model against three small files in a temporary directory. initTestCase
 * writes them once, and files() turns their names into the QFileInfo lists that are handed to
 * setFiles() and compared with filesToImport(). Each _data function fills the table whose rows Qt
 * Test feeds one by one to the test of the same name. The models are local to their tests, so only
 * the directory is shared.
 */
#include <data/models/ImportFilesModel.h>

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestImportFilesModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void sizeText_data();
    void sizeText();
    void checkedFilesAreCounted();
    void onlyTheCheckBoxIsEditable_data();
    void onlyTheCheckBoxIsEditable();

private:
    QList<QFileInfo> files(const QStringList &names) const;

    QTemporaryDir m_dir;
};

void TestImportFilesModel::initTestCase()
{
    QVERIFY(m_dir.isValid());
    for (const QString &name : { u"a.pdf"_s, u"b.pdf"_s, u"c.pdf"_s }) {
        QFile file(m_dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The first letter of the name sets the size: 'a' gives 1 * 1536 bytes, 'b' 2 * 1536 =
        // 3072 and 'c' 4608. The size checks on b.pdf rely on this. The file is flushed and closed
        // when it goes out of scope.
        file.write(QByteArray(int(name.at(0).unicode() - 'a' + 1) * 1536, 'x'));
    }
}

QList<QFileInfo> TestImportFilesModel::files(const QStringList &names) const
{
    QList<QFileInfo> infos;
    for (const QString &name : names)
        infos.append(QFileInfo(m_dir.filePath(name)));
    return infos;
}

void TestImportFilesModel::sizeText_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << u"0 B"_s;
    QTest::newRow("below a kilobyte") << qint64(1023) << u"1023 B"_s;
    QTest::newRow("one kilobyte") << qint64(1024) << u"1 KB"_s;
    QTest::newRow("one and a half") << qint64(1536) << u"1.5 KB"_s;
    QTest::newRow("one megabyte") << qint64(1048576) << u"1 MB"_s;
    // 1100000 / 1048576 is about 1.049, which rounds to 1.0; the zero decimal is left out.
    QTest::newRow("rounded to one decimal") << qint64(1100000) << u"1 MB"_s;
    QTest::newRow("two megabytes") << qint64(2097152) << u"2 MB"_s;
    // 2^50 bytes are 1024 * 2^40: with no unit above TB, the number itself grows past 1023.
    QTest::newRow("terabytes are the largest unit") << (qint64(1) << 50) << u"1024 TB"_s;
}

void TestImportFilesModel::sizeText()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(ImportFilesModel::Entry::sizeToString(bytes), text);
}

void TestImportFilesModel::checkedFilesAreCounted()
{
    ImportFilesModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy counts(&model, &ImportFilesModel::countChanged);
    model.setFiles({});
    QCOMPARE(model.rowCount(), 0);
    // An empty list still emits countChanged; takeFirst() needs that signal to be there and takes
    // it out of the spy.
    QCOMPARE(counts.takeFirst().at(0).toInt(), 0);

    model.setFiles(files({ u"a.pdf"_s, u"b.pdf"_s, u"c.pdf"_s }));
    QCOMPARE(model.filesToImportCount(), 3);
    QCOMPARE(model.index(1, 0).data().toString(), u"b.pdf"_s);
    QCOMPARE(model.index(1, 1).data().toString(), u"3 KB"_s);
    QCOMPARE(model.index(1, 1).data(Qt::UserRole).toLongLong(), 3072);
    QCOMPARE(model.index(1, 0).data(Qt::UserRole).toString(), u"b.pdf"_s);

    const QModelIndex b = model.index(1, 0);
    QVERIFY(model.setData(b, Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(b.data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    QCOMPARE(model.filesToImport(), files({ u"a.pdf"_s, u"c.pdf"_s }));
    // Unchecking the same file again is accepted but must not lower the count a second time: it
    // stays at 2.
    QVERIFY(model.setData(b, Qt::Unchecked, Qt::CheckStateRole));
    QCOMPARE(model.filesToImportCount(), 2);
    QVERIFY(model.setData(b, Qt::Checked, Qt::CheckStateRole));
    QVERIFY(model.setData(b, Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(model.filesToImportCount(), 3);
    QCOMPARE(counts.last().at(0).toInt(), 3);

    model.setFiles(files({ u"c.pdf"_s }));
    QCOMPARE(model.filesToImport(), files({ u"c.pdf"_s }));
    QCOMPARE(counts.last().at(0).toInt(), 1);
}

void TestImportFilesModel::onlyTheCheckBoxIsEditable_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("role");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("check box") << 0 << int(Qt::CheckStateRole) << true;
    QTest::newRow("size column") << 1 << int(Qt::CheckStateRole) << false;
    QTest::newRow("name text") << 0 << int(Qt::EditRole) << false;
}

void TestImportFilesModel::onlyTheCheckBoxIsEditable()
{
    QFETCH(int, column);
    QFETCH(int, role);
    QFETCH(bool, accepted);
    ImportFilesModel model;
    model.setFiles(files({ u"a.pdf"_s }));
    QCOMPARE(model.setData(model.index(0, column), Qt::Unchecked, role), accepted);
    // A refused edit leaves the file checked, as setFiles() made it, so the count stays 1.
    QCOMPARE(model.filesToImportCount(), accepted ? 0 : 1);
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), u"Size"_s);
    QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
}

QTEST_GUILESS_MAIN(TestImportFilesModel)
#include "tst_ImportFilesModel.moc"
