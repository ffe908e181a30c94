/*
 * Checks how the info block of a CSL style is read into a metadata record, from bytes in memory
 * and from a file. Most of the samples come from style(), which wraps an info block in a minimal
 * style, so that a row shows just the elements it is about. The rule behind many of the rows is
 * that the id makes the record: without one in the info block, parse() gives back an empty record,
 * whatever else was found.
 */
#include <citationFormat/CslStyleMetadata.h>

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestCslStyleMetadata : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readsTheInfoBlock_data();
    void readsTheInfoBlock();
    void noIdGivesAnEmptyRecord_data();
    void noIdGivesAnEmptyRecord();
    void updatedNeedsADateTime_data();
    void updatedNeedsADateTime();
    void suggestsTheIdsLastPart_data();
    void suggestsTheIdsLastPart();
    void readsAFile();
};

namespace {

// Wraps the given info block in a small style. The root name can be changed to try a root that is
// not plain "style"; it is used for the opening and the closing tag alike, so the tags still
// match.
QByteArray style(const QByteArray &info, const QByteArray &root = "style")
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<" + root
        + " xmlns=\"http://purl.org/net/xbiblio/csl\" version=\"1.0\"><info>" + info + "</info>"
        + "<citation><layout/></citation></" + root + ">";
}

} // namespace

void TestCslStyleMetadata::readsTheInfoBlock_data()
{
    QTest::addColumn<QByteArray>("info");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("authors");
    QTest::addColumn<QString>("aliasTarget");

    // The contributor stands between the two authors and is left out: the names are joined in file
    // order as "A, B".
    QTest::newRow("two authors") << QByteArray(
        "<title>T</title><id>x</id><author><name>A</name></author>"
        "<contributor><name>C</name></contributor><author><name>B</name></author>")
                                 << u"T"_s << u"A, B"_s << QString();
    QTest::newRow("one author") << QByteArray("<id>x</id><author><name>A</name></author>")
                                << QString() << u"A"_s << QString();
    // Three links, of which one names the parent: "self" and "template" do not make a style
    // dependent.
    QTest::newRow("dependent style")
        << QByteArray("<id>x</id><link href=\"http://a/self\" rel=\"self\"/>"
                      "<link href=\"http://a/styles/apa\" rel=\"independent-parent\"/>"
                      "<link href=\"http://a/template\" rel=\"template\"/>")
        << QString() << QString() << u"http://a/styles/apa"_s;
    // Both "source" and "independent-parent" name a parent. With p1 first and p2 after it, p2 is
    // the target.
    QTest::newRow("source link, last one counts")
        << QByteArray("<id>x</id><link href=\"p1\" rel=\"source\"/>"
                      "<link href=\"p2\" rel=\"independent-parent\"/>")
        << QString() << QString() << u"p2"_s;
    QTest::newRow("rel compared case-sensitively")
        << QByteArray("<id>x</id><link href=\"p\" rel=\"Independent-Parent\"/>") << QString()
        << QString() << QString();
}

void TestCslStyleMetadata::readsTheInfoBlock()
{
    QFETCH(QByteArray, info);
    QFETCH(QString, title);
    QFETCH(QString, authors);
    QFETCH(QString, aliasTarget);
    const CslStyleMetadata metadata = CslStyleMetadata::parse(style(info));
    QVERIFY(metadata.isValid());
    QCOMPARE(metadata.id(), u"x"_s);
    QCOMPARE(metadata.title(), title);
    QCOMPARE(metadata.authors(), authors);
    QCOMPARE(metadata.aliasTarget(), aliasTarget);
    // A style counts as an alias exactly when it names a parent.
    QCOMPARE(metadata.isAlias(), !metadata.aliasTarget().isEmpty());
    QVERIFY(metadata.summary().isEmpty());
}

void TestCslStyleMetadata::noIdGivesAnEmptyRecord_data()
{
    QTest::addColumn<QByteArray>("xml");
    // Everything but the id is filled in, so a field that survived the missing id would show up in
    // the checks.
    const QByteArray allButId = "<title>T</title><author><name>A</name></author>"
                                "<updated>2012-03-04T05:06:07Z</updated>"
                                "<link href=\"p\" rel=\"independent-parent\"/>";
    QTest::newRow("info without id") << style(allButId);
    // An id is present this time; the root written with a prefix is what leaves the record empty.
    QTest::newRow("prefixed root") << style(allButId + "<id>x</id>", "csl:style");
    // The id has to stand inside the info block. One that follows it as a child of the style is
    // not taken.
    QTest::newRow("id after the info block")
        << QByteArray("<style><info><title>T</title></info><id>x</id></style>");
    QTest::newRow("not XML") << QByteArray("not a style");
    QTest::newRow("nothing") << QByteArray();
}

void TestCslStyleMetadata::noIdGivesAnEmptyRecord()
{
    QFETCH(QByteArray, xml);
    const CslStyleMetadata metadata = CslStyleMetadata::parse(xml);
    QVERIFY(!metadata.isValid());
    QVERIFY(metadata.id().isEmpty());
    QVERIFY(metadata.title().isEmpty());
    QVERIFY(metadata.authors().isEmpty());
    QVERIFY(!metadata.isAlias());
    QVERIFY(!metadata.updated().isValid());
}

void TestCslStyleMetadata::updatedNeedsADateTime_data()
{
    QTest::addColumn<QByteArray>("updated");
    QTest::addColumn<QDateTime>("expected");
    // The offset is applied, not dropped: 05:06:07 at +01:00 is 04:06:07 in UTC.
    QTest::newRow("offset") << QByteArray("2012-03-04T05:06:07+01:00")
                            << QDateTime(QDate(2012, 3, 4), QTime(4, 6, 7), Qt::UTC);
    QTest::newRow("utc") << QByteArray("2012-03-04T05:06:07Z")
                         << QDateTime(QDate(2012, 3, 4), QTime(5, 6, 7), Qt::UTC);
    // A date without a time leaves the record's time invalid instead of becoming midnight.
    QTest::newRow("bare date") << QByteArray("2012-03-04") << QDateTime();
}

void TestCslStyleMetadata::updatedNeedsADateTime()
{
    QFETCH(QByteArray, updated);
    QFETCH(QDateTime, expected);
    const CslStyleMetadata metadata
        = CslStyleMetadata::parse(style("<id>x</id><updated>" + updated + "</updated>"));
    // Validity is compared first, for the bare date has no time to compare after it.
    QCOMPARE(metadata.updated().isValid(), expected.isValid());
    if (expected.isValid())
        QCOMPARE(metadata.updated().toUTC(), expected);
}

void TestCslStyleMetadata::suggestsTheIdsLastPart_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<QString>("fileName");
    // Without an id there is nothing to take a name from, so a fixed one is used.
    QTest::newRow("empty record") << QByteArray() << u"UnknownName"_s;
    QTest::newRow("repository id")
        << style("<id>http://www.example.org/styles/apa</id>") << u"apa"_s;
    QTest::newRow("id without slash") << style("<id>my-style</id>") << u"my-style"_s;
    // The part after the last slash is empty here, and so is the suggestion: the fixed name is for
    // records without an id.
    QTest::newRow("id ending in slash") << style("<id>http://a/styles/</id>") << QString();
}

void TestCslStyleMetadata::suggestsTheIdsLastPart()
{
    QFETCH(QByteArray, xml);
    QFETCH(QString, fileName);
    QCOMPARE(CslStyleMetadata::parse(xml).suggestFileName(), fileName);
}

void TestCslStyleMetadata::readsAFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(u"apa.csl"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(style("<title>APA</title><id>http://a/styles/apa</id>"));
    // Closing writes out what the file still buffers; parseFile() opens the path for itself and
    // could otherwise find it empty.
    file.close();
    QCOMPARE(CslStyleMetadata::parseFile(path).title(), u"APA"_s);
    // A file that cannot be opened gives an invalid record, like a file that holds no style.
    QVERIFY(!CslStyleMetadata::parseFile(dir.filePath(u"missing.csl"_s)).isValid());
}

QTEST_GUILESS_MAIN(TestCslStyleMetadata)
#include "tst_CslStyleMetadata.moc"
