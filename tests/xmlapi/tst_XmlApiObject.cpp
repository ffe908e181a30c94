/*
 * Checks the static conversions of XmlApiObject between Qt values (dates, names, people lists, URN
 * maps, string properties) and DOM elements, and the DomUtils helpers that build and serialise
 * documents. Writing is tested by comparing serialised text with an exact string, reading by
 * parsing a short XML literal and comparing the value that comes back. Several tests feed the
 * written element straight into the reader, so a change to one direction has to be matched in the
 * other. The tests share no state: they build their own QDomDocument, which supplies the elements
 * they write or parse.
 */
#include <xmlapi/DomUtils.h>
#include <xmlapi/XmlApiObject.h>

#include <QTest>
#include <QTextStream>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

// Namespace processing stays off in this setContent call, so the undeclared prefix m: is accepted
// and remains part of the tag name. The parse result is not looked at: a literal with a typing
// error shows up only as a failed comparison in the calling test.
QDomElement parseObjectXml(QDomDocument &document, const QString &xml)
{
    document.setContent(xml);
    return document.documentElement();
}

QString objectXml(const QDomElement &element)
{
    QString text;
    QTextStream stream(&text);
    // An indent of -1 adds no whitespace at all, not even line breaks, which lets the expected
    // strings be written as one run.
    element.save(stream, -1);
    return text;
}

} // namespace

class TestXmlApiObject : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dateTimeIsWrittenInUtcAndReadBack();
    // QTest calls a slot ending in _data before the slot of the same name, which then runs once
    // per row.
    void dateTimeReading_data();
    void dateTimeReading();
    void namesRoundTrip_data();
    void namesRoundTrip();
    void namesReading_data();
    void namesReading();
    void emptyNameIsRefused();
    void peopleListDropsNamelessPeople();
    void urnMap();
    void stringProperties();
    void serialisedText_data();
    void serialisedText();
    void attributesInFixedOrder();
    void childElementsByName();
};

void TestXmlApiObject::dateTimeIsWrittenInUtcAndReadBack()
{
    QDomDocument document;
    // The zone lies 3600 seconds ahead of UTC, so 14:07:09 here must be written as hour 13.
    // Numbers are written without leading zeros: month 3, minute 7.
    const QDateTime time(QDate(2012, 3, 5), QTime(14, 7, 9), QTimeZone(3600));
    const QDomElement element = XmlApiObject::domElementFromDateTime(document, time);
    QCOMPARE(objectXml(element),
        u"<m:dateTime><m:year>2012</m:year><m:month>3</m:month><m:day>5</m:day><m:hour>13</m:hour>"
        u"<m:minute>7</m:minute><m:second>9</m:second></m:dateTime>"_s);
    const QDateTime read = XmlApiObject::dateTimeFromDomElement(element);
    // QDateTime compares instants, not clock readings, so this holds in whatever zone the test
    // runs. The time spec needs its own check because equality does not cover it.
    QCOMPARE(read, time);
    QCOMPARE(read.timeSpec(), Qt::LocalTime);

    // An invalid time gives a null element, not an empty m:dateTime.
    QVERIFY(XmlApiObject::domElementFromDateTime(document, QDateTime()).isNull());
}

void TestXmlApiObject::dateTimeReading_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QDateTime>("expected");

    QTest::newRow("month 13")
        << u"<m:dateTime><m:year>2012</m:year><m:month>13</m:month><m:day>1</m:day></m:dateTime>"_s
        << QDateTime();
    // The date fields are good here; the tag name alone makes the reader refuse the element.
    QTest::newRow("another element")
        << u"<m:added><m:year>2012</m:year><m:month>1</m:month><m:day>1</m:day></m:added>"_s
        << QDateTime();
    QTest::newRow("missing year")
        << u"<m:dateTime><m:month>1</m:month><m:day>1</m:day></m:dateTime>"_s << QDateTime();
    // An hour that is not a number and absent minutes and seconds count as zero, while a missing
    // or impossible date part makes the whole result invalid.
    QTest::newRow("date only, time at midnight")
        << u"<m:dateTime><m:year>2011</m:year><m:month>2</m:month><m:day>3</m:day><m:hour>x</m:hour></m:dateTime>"_s
        << QDateTime(QDate(2011, 2, 3), QTime(0, 0), QTimeZone::utc());
}

void TestXmlApiObject::dateTimeReading()
{
    QFETCH(QString, xml);
    QFETCH(QDateTime, expected);
    QDomDocument document;
    const QDateTime read = XmlApiObject::dateTimeFromDomElement(parseObjectXml(document, xml));
    QCOMPARE(read.isValid(), expected.isValid());
    if (expected.isValid())
        QCOMPARE(read, expected);
}

void TestXmlApiObject::namesRoundTrip_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("xml");

    // The last entry of the list is the surname and the ones before it are joined with blanks into
    // givenName. Only givenName is split again on reading, so "van Dyke" stays one entry.
    QTest::newRow("surname of two words") << QStringList {
        u"Anna"_s, u"Maria"_s, u"van Dyke"_s
    } << u"<m:name><m:givenName>Anna Maria</m:givenName><m:surname>van Dyke</m:surname></m:name>"_s;
    QTest::newRow("surname only") << QStringList {
        u"Plato"_s
    } << u"<m:name><m:givenName></m:givenName><m:surname>Plato</m:surname></m:name>"_s;
}

void TestXmlApiObject::namesRoundTrip()
{
    QFETCH(QStringList, names);
    QDomDocument document;
    const QDomElement element = XmlApiObject::domElementFromNames(document, names);
    QTEST(objectXml(element), "xml");
    QCOMPARE(XmlApiObject::namesFromDomElement(element), names);
}

void TestXmlApiObject::namesReading_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QStringList>("names");

    // Splitting at single blanks would leave an empty name between Anna and Maria; the reader must
    // drop it.
    QTest::newRow("two blanks between given names")
        << u"<m:name><m:givenName>Anna  Maria</m:givenName><m:surname>Smith</m:surname></m:name>"_s
        << QStringList { u"Anna"_s, u"Maria"_s, u"Smith"_s };
    // An empty surname adds no entry. The remaining list does not round-trip: written again, Anna
    // would be the last entry and so become the surname.
    QTest::newRow("empty surname")
        << u"<m:name><m:givenName>Anna</m:givenName><m:surname/></m:name>"_s
        << QStringList { u"Anna"_s };
    QTest::newRow("both empty") << u"<m:name><m:givenName/><m:surname/></m:name>"_s
                                << QStringList();
    QTest::newRow("another element")
        << u"<m:person><m:surname>Smith</m:surname></m:person>"_s << QStringList();
}

void TestXmlApiObject::namesReading()
{
    QFETCH(QString, xml);
    QDomDocument document;
    QTEST(XmlApiObject::namesFromDomElement(parseObjectXml(document, xml)), "names");
}

void TestXmlApiObject::emptyNameIsRefused()
{
    QDomDocument document;
    QVERIFY(XmlApiObject::domElementFromNames(document, {}).isNull());
    // The first person has no names and leaves no m:name behind, not even an empty one.
    const QDomElement list = XmlApiObject::domElementFromPeopleList(
        document, { {}, { u"Ann"_s, u"Lee"_s } }, u"authors"_s);
    QCOMPARE(objectXml(list),
        u"<m:authors><m:names><m:name><m:givenName>Ann</m:givenName><m:surname>Lee</m:surname>"
        u"</m:name></m:names></m:authors>"_s);
    // An empty list still yields its element with an empty m:names, unlike an empty name or an
    // empty URN map, which yield null.
    QCOMPARE(objectXml(XmlApiObject::domElementFromPeopleList(document, {}, u"cast"_s)),
        u"<m:cast><m:names/></m:cast>"_s);
}

void TestXmlApiObject::peopleListDropsNamelessPeople()
{
    QDomDocument document;
    // Two entries must vanish: the one whose names are both empty, and the one inside m:other,
    // because only direct children of m:names count.
    const QDomElement element = parseObjectXml(document,
        u"<m:editors><m:names>"
        u"<m:name><m:givenName/><m:surname/></m:name>"
        u"<m:name><m:givenName>Jo</m:givenName><m:surname>Ng</m:surname></m:name>"
        u"<m:other><m:name><m:surname>Deep</m:surname></m:name></m:other>"
        u"</m:names></m:editors>"_s);
    QCOMPARE(XmlApiObject::peopleListFromDomElement(element),
        (QList<QStringList> { { u"Jo"_s, u"Ng"_s } }));
}

void TestXmlApiObject::urnMap()
{
    QDomDocument document;
    QVERIFY(XmlApiObject::domElementFromUrnMap(document, {}).isNull());

    // QMap iterates in key order, so doi is written before uuid although it is listed second. The
    // braces around the uuid value are dropped on writing and put back on reading, which is why
    // the map compares equal afterwards.
    const QMap<QString, QString> map { { u"uuid"_s, u"{1-2}"_s }, { u"doi"_s, u"10.1/x"_s } };
    const QDomElement element = XmlApiObject::domElementFromUrnMap(document, map);
    QCOMPARE(objectXml(element),
        u"<m:urns><m:urn><m:nid>doi</m:nid><m:nss>10.1/x</m:nss></m:urn>"
        u"<m:urn><m:nid>uuid</m:nid><m:nss>1-2</m:nss></m:urn></m:urns>"_s);
    QCOMPARE(XmlApiObject::urnMapFromDomElement(element), map);

    // Covers the reader's choices: the root's name does not matter, DOI in capitals and ark are
    // left out, the second isbn replaces the first, and pmid without an m:nss is kept with an
    // empty value.
    const QDomElement read = parseObjectXml(document,
        u"<x><m:urn><m:nid>DOI</m:nid><m:nss>a</m:nss></m:urn>"
        u"<m:urn><m:nid>isbn</m:nid><m:nss>1</m:nss></m:urn>"
        u"<m:urn><m:nid>isbn</m:nid><m:nss>2</m:nss></m:urn>"
        u"<m:urn><m:nid>ark</m:nid><m:nss>b</m:nss></m:urn>"
        u"<m:urn><m:nid>pmid</m:nid></m:urn></x>"_s);
    QCOMPARE(XmlApiObject::urnMapFromDomElement(read),
        (QMap<QString, QString> { { u"isbn"_s, u"2"_s }, { u"pmid"_s, QString() } }));
}

void TestXmlApiObject::stringProperties()
{
    QDomDocument document;
    QObject object;
    object.setObjectName(u"kept"_s);
    QCOMPARE(
        objectXml(XmlApiObject::domElementFromStringProperty(document, u"objectName"_s, &object)),
        u"<m:objectName>kept</m:objectName>"_s);

    // An empty element leaves the property as it was, so this route cannot clear a value.
    XmlApiObject::setStringPropertyFromDomElement(
        parseObjectXml(document, u"<x><m:objectName></m:objectName></x>"_s), u"objectName"_s,
        &object);
    QCOMPARE(object.objectName(), u"kept"_s);
    XmlApiObject::setStringPropertyFromDomElement(
        parseObjectXml(document, u"<x><m:objectName>new</m:objectName></x>"_s), u"objectName"_s,
        &object);
    QCOMPARE(object.objectName(), u"new"_s);
}

void TestXmlApiObject::serialisedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");

    // XML 1.0 does not allow U+0001 even as a character reference, so it is replaced by one blank.
    // Tab and line feed are allowed and must pass unchanged.
    QTest::newRow("control character") << u"a\u0001b"_s << QByteArray("a b");
    QTest::newRow("tab and line feed kept") << u"a\tb\nc"_s << QByteArray("a\tb\nc");
    // U+1D11E is the surrogate pair D834 DD1E in UTF-16 and the four bytes F0 9D 84 9E in UTF-8.
    // The next two rows use the halves of this pair alone; a half has no valid encoding and
    // becomes a blank.
    QTest::newRow("outside the BMP kept") << u"x\U0001D11Ey"_s << QByteArray("x\xF0\x9D\x84\x9Ey");
    QTest::newRow("lone high surrogate") << QString(QChar(0xD834)) + u"y"_s << QByteArray(" y");
    QTest::newRow("lone low surrogate") << u"y"_s + QChar(0xDD1E) << QByteArray("y ");
    QTest::newRow("non-character U+FFFE") << QString(QChar(0xFFFE)) << QByteArray(" ");
}

void TestXmlApiObject::serialisedText()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    QDomDocument document;
    QDomElement root = document.createElement(u"m:r"_s);
    document.appendChild(root);
    DomUtils::addTextChild(root, u"m:t"_s, text);
    // With an indent of 2 the child goes on its own line, but its text stays directly between the
    // tags, as added whitespace would change the value.
    QCOMPARE(DomUtils::domDocumentToByteArray(document, 2),
        QByteArray("<m:r>\n  <m:t>") + bytes + QByteArray("</m:t>\n</m:r>\n"));
}

void TestXmlApiObject::attributesInFixedOrder()
{
    // Values holding '>', '/', '=' and escaped quotes must not confuse the ordering.
    QDomDocument document;
    QDomElement root = document.createElementNS(u"urn:x"_s, u"m:r"_s);
    document.appendChild(root);
    QDomElement child = document.createElement(u"m:c"_s);
    // The names are deliberately unsorted. The expected order is by the full name including the
    // prefix, which puts m:method between gamma and zeta.
    const QStringList names { u"zeta"_s, u"alpha"_s, u"m:method"_s, u"beta"_s, u"gamma"_s };
    for (const QString &name : names)
        child.setAttribute(name, u"a>b/c=\"d\"<e"_s);
    root.appendChild(child);
    // The comment looks like a tag with y before x; it must come out unchanged, without its
    // contents being sorted.
    root.appendChild(document.createComment(u" <z y=\"1\" x=\"2\"> "_s));
    // Quotes and < are escaped within an attribute value, whereas > stays as it is, so a > does
    // not reliably mark the end of a tag.
    const QByteArray value = "a>b/c=&quot;d&quot;&lt;e";
    QCOMPARE(DomUtils::domDocumentToByteArray(document, 0),
        QByteArray("<m:r xmlns:m=\"urn:x\">\n<m:c alpha=\"") + value + "\" beta=\"" + value
            + "\" gamma=\"" + value + "\" m:method=\"" + value + "\" zeta=\"" + value
            + "\"/>\n<!-- <z y=\"1\" x=\"2\"> -->\n</m:r>\n");
}

void TestXmlApiObject::childElementsByName()
{
    QDomDocument document;
    // Only direct children are returned: the nested a is not a third result, but its text is part
    // of the second one's, giving "2deep". The loose text and b are skipped.
    const QDomElement root = parseObjectXml(document, u"<r><a>1</a>t<b/><a>2<a>deep</a></a></r>"_s);
    const QList<QDomElement> children = DomUtils::getChildElementsByName(root, u"a"_s);
    QCOMPARE(children.size(), 2);
    QCOMPARE(children.at(0).text(), u"1"_s);
    QCOMPARE(children.at(1).text(), u"2deep"_s);

    QDomElement parent = document.createElement(u"p"_s);
    // Importing a null element must return null and leave the parent without children.
    QVERIFY(DomUtils::importAndAppendDomElement(document, QDomElement(), parent).isNull());
    QVERIFY(!parent.hasChildNodes());
}

// The test class is declared in a .cpp file, so its moc output has to be included after the
// declaration.
QTEST_GUILESS_MAIN(TestXmlApiObject)
#include "tst_XmlApiObject.moc"
