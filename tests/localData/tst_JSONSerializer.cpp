/*
 * Saves and loads JSON through real files in temporary folders. One test sends a nested value out
 * and back, one parses hand-written bytes from a table of rows, and one saves to a folder that
 * does not exist. A failed load shows itself as an invalid QVariant, a failed save as false.
 */
#include <localData/JSONSerializer.h>

#include <common/TestUtils.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestJSONSerializer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void roundTripKeepsTextAndIds();
    void load_data();
    void load();
    void saveIntoMissingFolderFails();
};

void TestJSONSerializer::roundTripKeepsTextAndIds()
{
    QTemporaryDir directory;
    const QString path = directory.filePath(u"scenarios.json"_s);
    // The id is 2^53 + 1. A detour through double would turn it into 9007199254740992, so it tells
    // whether integers stay integers.
    const QVariantMap value {
        { u"title"_s, u"Über Müller — 東京 ✓"_s },
        { u"id"_s, qint64(9007199254740993) }, // not exact as a double
        { u"steps"_s, QVariantList { 1, u"two"_s, true, QVariantMap { { u"x"_s, -4 } } } },
    };
    QVERIFY(JSONSerializer::save(value, path));
    const QByteArray written = TestUtils::readFile(path);
    // The raw bytes are checked too, because a saver and loader that shared a mistake would still
    // agree with each other.
    QVERIFY(written.contains("9007199254740993"));
    QVERIFY(written.contains(u"Über Müller — 東京 ✓"_s.toUtf8()));
    QVERIFY(written.contains("\n    \"")); // indented

    const QVariant read = JSONSerializer::load(path);
    QCOMPARE(read.toMap().value(u"title"_s).toString(), u"Über Müller — 東京 ✓"_s);
    QCOMPARE(read.toMap().value(u"id"_s).toLongLong(), qint64(9007199254740993));
    QCOMPARE(read.toMap().value(u"steps"_s).toList().at(3).toMap().value(u"x"_s).toInt(), -4);

    // The second document is shorter than the first. If the old content were not cut off, its tail
    // would follow the new end and the load would fail.
    QVERIFY(JSONSerializer::save(QVariantList { u"short"_s }, path));
    QCOMPARE(JSONSerializer::load(path), QVariant(QVariantList { u"short"_s }));
}

void TestJSONSerializer::load_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QVariant>("expected");
    const QVariant object = QVariantMap { { u"a"_s, 1 }, { u"b"_s, u"é"_s } };
    // \xc3\xa9 is é in UTF-8, the same character that the expected map holds.
    QTest::newRow("one line") << QByteArray("{\"a\": 1, \"b\": \"\xc3\xa9\"}") << object;
    QTest::newRow("broken between tokens")
        << QByteArray("{\"a\":\n1,\r\n\"b\"\n:\"\xc3\xa9\"\n}\n") << object;
    QTest::newRow("broken JSON") << QByteArray("{\"a\": 1,") << QVariant();
    QTest::newRow("empty file") << QByteArray() << QVariant();
}

void TestJSONSerializer::load()
{
    QFETCH(QByteArray, content);
    QFETCH(QVariant, expected);
    QTemporaryDir directory;
    const QString path = directory.filePath(u"in.json"_s);
    TestUtils::writeFile(path, content);
    const QVariant read = JSONSerializer::load(path);
    // Validity is compared first, as toMap() on an invalid variant gives an empty map and would
    // make a failed load look like an empty object.
    QCOMPARE(read.isValid(), expected.isValid());
    if (expected.isValid())
        QCOMPARE(read.toMap(), expected.toMap());
}

void TestJSONSerializer::saveIntoMissingFolderFails()
{
    QTemporaryDir directory;
    const QString path = directory.filePath(u"missing/out.json"_s);
    QVERIFY(!JSONSerializer::save(QVariantMap { { u"a"_s, 1 } }, path));
    // The failed save must not create the parent folder on its way.
    QVERIFY(!QFile::exists(directory.filePath(u"missing"_s)));
    QVERIFY(!JSONSerializer::load(path).isValid());
}

QTEST_GUILESS_MAIN(TestJSONSerializer)
#include "tst_JSONSerializer.moc"
