/*
 * Tests the XmlUtils functions for converting and cleaning text and for reading simple tables,
 * mostly with rows of input and expected result. Several rows feed in malformed or incomplete XML,
 * to fix what is still returned then.
 */
#include <shared/XmlUtils.h>

#include <QTest>

using namespace Qt::StringLiterals;

using Rows = QList<QStringList>;

class TestXmlUtils : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void stringToBool_data();
    void stringToBool();
    void replaceIllegalChars();
    void stripXmlTags_data();
    void stripXmlTags();
    void xmlHasTextContent_data();
    void xmlHasTextContent();
    void parseTable_data();
    void parseTable();
};

void TestXmlUtils::stringToBool_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("value");
    QTest::newRow("true") << u"true"_s << true;
    QTest::newRow("one") << u"1"_s << true;
    // Case matters, and of the texts tried here only "true" and "1" count as true.
    QTest::newRow("capitals") << u"TRUE"_s << false;
    QTest::newRow("yes") << u"yes"_s << false;
    QTest::newRow("false") << u"false"_s << false;
    QTest::newRow("empty") << QString() << false;
}

void TestXmlUtils::stringToBool()
{
    QFETCH(QString, text);
    QFETCH(bool, value);
    QCOMPARE(XmlUtils::stringToBool(text), value);
    // Whatever boolToString() writes must be read back as the same value.
    QCOMPARE(XmlUtils::stringToBool(XmlUtils::boolToString(value)), value);
}

void TestXmlUtils::replaceIllegalChars()
{
    // Tab, 0x7f and 0x01 each become one blank, so the length stays the same. Line feed, carriage
    // return and 0x80 are left alone.
    const QString text = u"a\tb"_s + QChar(0x7f) + QChar(0x01) + u"c\nd\re"_s + QChar(0x80);
    QCOMPARE(XmlUtils::replaceIllegalChars(text), u"a b  c\nd\re"_s + QChar(0x80));
}

void TestXmlUtils::stripXmlTags_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stripped");
    QTest::newRow("tags") << u"<b>word</b> second"_s << u"word second"_s;
    // Entities are not decoded: the result is still escaped text.
    QTest::newRow("entities kept") << u"<i>a &amp; b</i>"_s << u"a &amp; b"_s;
    // A ">" without a "<" before it upsets the balance of brackets, and what follows is dropped.
    QTest::newRow("bare closing bracket") << u"a > b"_s << u"a "_s;
    // The "<" evens out the earlier ">", so text counts again from there: "a " and "c" give "a c".
    QTest::newRow("bracket balanced again") << u"a > b <c"_s << u"a c"_s;
}

void TestXmlUtils::stripXmlTags()
{
    QFETCH(QString, text);
    QFETCH(QString, stripped);
    QCOMPARE(XmlUtils::stripXmlTags(text), stripped);
}

void TestXmlUtils::xmlHasTextContent_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<bool>("hasText");
    QTest::newRow("text") << u"<m:note><m:bold>a</m:bold></m:note>"_s << true;
    QTest::newRow("white space only") << u"<m:note> \n<m:linebreak/></m:note>"_s << false;
    QTest::newRow("empty") << QString() << false;
    // Reading stops at the first text found or at an error, whichever comes first: here x precedes
    // the mismatched tag, in the next row it follows it.
    QTest::newRow("text before an error") << u"<a>x<b></a>"_s << true;
    QTest::newRow("error before text") << u"<a><b></a>x"_s << false;
}

void TestXmlUtils::xmlHasTextContent()
{
    QFETCH(QString, xml);
    QFETCH(bool, hasText);
    QCOMPARE(XmlUtils::xmlHasTextContent(xml), hasText);
}

void TestXmlUtils::parseTable_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<Rows>("rows");
    // Rows are filled up with empty cells to the width of the widest, here two.
    QTest::newRow("short row padded")
        << u"<table><tr><td>a</td><td>b</td></tr><tr><td>c</td></tr></table>"_s
        << Rows { { u"a"_s, u"b"_s }, { u"c"_s, QString() } };
    // A cell gives the text of everything within it, so the inner table adds "in" to its cell and
    // no row of its own.
    QTest::newRow("nested markup and table in a cell")
        << u"<table><tr><td><b>x</b> y</td><td><table><tr><td>in</td></tr></table></td></tr>"
           "</table>"_s
        << Rows { { u"x y"_s, u"in"_s } };
    // The th is passed over, but its row remains and is padded to one empty cell.
    QTest::newRow("header cells are no cells")
        << u"<table><tr><th>h</th></tr><tr><td>1</td></tr></table>"_s
        << Rows { { QString() }, { u"1"_s } };
    QTest::newRow("only the first element")
        << u"<table><tr><td>a</td></tr></table><tr><td>b</td></tr>"_s << Rows { { u"a"_s } };
    // Only a tr directly below the table is read; tbody is skipped with all it holds.
    QTest::newRow("rows of a section are not read")
        << u"<table><tbody><tr><td>z</td></tr></tbody><tr><td>1</td></tr></table>"_s
        << Rows { { u"1"_s } };
    // The first element has to be the table itself; no search is made inside the div.
    QTest::newRow("rows of a wrapped table are not read")
        << u"<div><table><tr><td>a</td></tr></table></div>"_s << Rows {};
    QTest::newRow("cells of a nested row are not read")
        << u"<table><tr><td>1</td><span><td>x</td></span><td>2</td></tr></table>"_s
        << Rows { { u"1"_s, u"2"_s } };
    QTest::newRow("no element") << u"text"_s << Rows {};
    // The row in which the error occurs is kept as well, with the cell text read until then.
    QTest::newRow("rows before an error kept")
        << u"<table><tr><td>a</td></tr><tr><td>b</tr></table>"_s << Rows { { u"a"_s }, { u"b"_s } };
}

void TestXmlUtils::parseTable()
{
    QFETCH(QString, xml);
    QFETCH(Rows, rows);
    QCOMPARE(XmlUtils::parseTable(xml), rows);
}

QTEST_GUILESS_MAIN(TestXmlUtils)
#include "tst_XmlUtils.moc"
