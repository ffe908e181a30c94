/*
 * Tests what XmlStreamReader adds to reading XML: collecting the text of nested elements, skipping
 * elements while remembering their names, calling a handler for each child, and describing parse
 * errors. The helpers share a convention that most tests check: after a call the reader stands on
 * the end tag of the element handled, so that reading can go on from there.
 */
#include <shared/XmlStreamReader.h>

#include <QBuffer>
#include <QTest>

using namespace Qt::StringLiterals;

class TestXmlStreamReader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void readNestedElementText_data();
    void readNestedElementText();
    void skippedElementsAreRemembered();
    void readChildElementsCallsHandlerPerChild();
    void prettyErrorStringShowsContext();
    void prettyErrorStringOfByteArrayHasNoContext();
};

void TestXmlStreamReader::readNestedElementText_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("text");
    // An empty value marks a row whose input is malformed, where no end tag is reached.
    QTest::addColumn<QString>("endTag"); // where the reader is left
    QTest::newRow("plain") << u"<r><t>a b</t><n/></r>"_s << u"a b"_s << u"t"_s;
    QTest::newRow("nested elements")
        << u"<r><t>a<i>b<u>c</u></i>d</t></r>"_s << u"abcd"_s << u"t"_s;
    // Pieces consisting of line breaks and indentation go, while the blank at the start of " b"
    // stays as part of a piece with text: "a" and " b" give "a b".
    QTest::newRow("white-space pieces left out")
        << u"<r><t>\n  <p>a</p>\n  <p> b</p>\n</t></r>"_s << u"a b"_s << u"t"_s;
    // As EndNote writes the blank between two runs of italics.
    QTest::newRow("blank between runs kept")
        << u"<r><t> <s>E. coli</s><s> </s><s>K-12</s>\t</t></r>"_s << u"E. coli K-12"_s << u"t"_s;
    QTest::newRow("entities and CDATA")
        << u"<r><t>a &amp; <![CDATA[<b>]]></t></r>"_s << u"a & <b>"_s << u"t"_s;
    QTest::newRow("empty element") << u"<r><t/></r>"_s << QString() << u"t"_s;
    // The end tag of t comes while i is still open. The text collected until then, "a" and "b", is
    // returned nonetheless.
    QTest::newRow("error keeps what was read") << u"<r><t>a<i>b</t></r>"_s << u"ab"_s << QString();
}

void TestXmlStreamReader::readNestedElementText()
{
    QFETCH(QString, xml);
    QFETCH(QString, text);
    QFETCH(QString, endTag);
    XmlStreamReader reader(xml);
    // The first call reaches r, the second t, whose text is wanted.
    QVERIFY(reader.readToStartElement());
    QVERIFY(reader.readToStartElement());
    QCOMPARE(reader.readNestedElementText(true), text);
    if (endTag.isEmpty()) {
        QVERIFY(reader.hasError());
        QVERIFY(!reader.atEndElement(u"t"_s));
    } else {
        QVERIFY(reader.atEndElement(endTag));
    }
}

void TestXmlStreamReader::skippedElementsAreRemembered()
{
    XmlStreamReader reader(u"<r xmlns:e='urn:e'><e:odd><x>1</x></e:odd><keep/><old/></r>"_s);
    QVERIFY(reader.readToStartElement());
    QVERIFY(reader.readToStartElement());
    // Skips the whole element with its child x, so the next start element found is keep.
    reader.skipUnhandledElement();
    QVERIFY(reader.atEndElement(u"e:odd"_s));
    QVERIFY(reader.readToStartElement());
    QCOMPARE(reader.qualifiedName(), u"keep"_s);
    QVERIFY(reader.readToStartElement());
    reader.skipUnexpectedElement();
    // Names are remembered without their prefix, odd rather than e:odd, and the two kinds of
    // skipping fill separate sets.
    QCOMPARE(reader.unhandledElementNames(), QSet<QString> { u"odd"_s });
    QCOMPARE(reader.unexpectedElementNames(), QSet<QString> { u"old"_s });
    QVERIFY(!reader.readTo(QXmlStreamReader::StartElement));
}

namespace {

class RecordReader : public XmlStreamReader
{
public:
    using XmlStreamReader::XmlStreamReader;
    // Called with the reader on the start tag of a child. It has to leave the reader on the
    // matching end tag, which readNestedElementText() does.
    void readField(QStringList *fields)
    {
        // C++ does not fix which operand is evaluated first. The result is the same either way,
        // since the end tag has the name of the start tag.
        fields->append(name().toString() + u'=' + readNestedElementText());
    }
};

} // namespace

void TestXmlStreamReader::readChildElementsCallsHandlerPerChild()
{
    RecordReader reader(u"<record><title>T<b>x</b></title> <year>1900</year></record><z/>"_s);
    QVERIFY(reader.readToStartElement());
    QStringList fields;
    // Further arguments are passed on to the handler, here the list to fill. Blanks between the
    // children cause no call, and the z after the record is left unread.
    reader.readChildElements(&RecordReader::readField, &fields);
    QCOMPARE(fields, (QStringList { u"title=Tx"_s, u"year=1900"_s }));
    QVERIFY(reader.atEndElement(u"record"_s));
}

void TestXmlStreamReader::prettyErrorStringShowsContext()
{
    QByteArray xml = "<r>\n  <a>x</b>\n</r>\n"_ba;
    // The buffer reads from xml, which is declared first and so outlives it.
    QBuffer buffer(&xml);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    XmlStreamReader reader(&buffer);
    while (!reader.atEnd())
        reader.readNext();
    QVERIFY(reader.hasError());
    const QString text = reader.prettyErrorString();
    // Column, offset and details are taken from the reader, so the test does not depend on where
    // exactly Qt places the error. The context is the faulty line cut off at the column.
    const QString expected
        = u"XML parse error at line 2, column %1, character %2.\n"
          "Error details: %3\nContext: %4\n%5^"_s.arg(reader.columnNumber())
              .arg(reader.characterOffset())
              .arg(reader.errorString(), u"  <a>x</b>"_s.left(reader.columnNumber()),
                  QString(reader.columnNumber() + 8, u' '));
    // "Context: " takes 9 characters, so a caret after column + 8 blanks stands right under the
    // last character shown.
    QCOMPARE(text, expected);
    QVERIFY(reader.columnNumber() > 0);
}

void TestXmlStreamReader::prettyErrorStringOfByteArrayHasNoContext()
{
    // Read from memory rather than from a device: the message has the position but no context
    // line.
    XmlStreamReader reader("<r><a></r>"_ba);
    while (!reader.atEnd())
        reader.readNext();
    QVERIFY(reader.hasError());
    QVERIFY(reader.prettyErrorString().startsWith(u"XML parse error at line 1, column "_s));
    QVERIFY(!reader.prettyErrorString().contains(u"Context:"_s));
}

QTEST_GUILESS_MAIN(TestXmlStreamReader)
#include "tst_XmlStreamReader.moc"
