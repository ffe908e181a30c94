/*
 * Tests XmlPath, which walks an XmlStreamReader forward and stops at elements matching one of
 * several paths. The paths are separated by "|", and a trailing "$" asks for the end tag instead
 * of the start tag. After begin() each nextMatch() moves the shared reader on and matchedPath()
 * gives the index of the path found. The reader's position is thus part of the state: callers may
 * read content between matches, and the scan ends with the element it began in.
 */
#include <shared/XmlPath.h>
#include <shared/XmlStreamReader.h>

#include <QTest>

using namespace Qt::StringLiterals;

class TestXmlPath : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void matches_data();
    void matches();
    void pathSyntax();
    void readingMatchedContentGoesOn();
    void beginningAgainForgetsAnUnfinishedScan();
};

// Each match as "index:token" where the token is the start ("<name") or end ("</name") tag the
// reader stands on.
static QStringList collectMatches(XmlPath &path, XmlStreamReader &reader)
{
    QStringList matches;
    // The tag is taken from the reader itself, which stands on the match until the next call moves
    // it.
    while (path.nextMatch()) {
        const QString tag
            = (reader.isEndElement() ? u"</"_s : u"<"_s) + reader.qualifiedName().toString();
        matches.append(QString::number(path.matchedPath()) + u':' + tag);
    }
    return matches;
}

void TestXmlPath::matches_data()
{
    QTest::addColumn<QString>("paths");
    QTest::addColumn<QString>("xml");
    // Empty means the scan begins before the root element, with nothing read yet.
    QTest::addColumn<QString>("startOn"); // element the reader is placed on first, if any
    QTest::addColumn<QStringList>("matches");

    // A path may begin below the root: neither a nor b is the root here, and both match inside r.
    QTest::newRow("two paths in document order")
        << u"a|b/c"_s << u"<r><a/><b><c/></b></r>"_s << QString()
        << QStringList { u"0:<a"_s, u"1:<c"_s };
    // The start element itself counts as the first step of the path. The m:name after the closing
    // m:names lies outside it and is not reported.
    QTest::newRow("end markers confined to the start element")
        << u"m:names/m:name$"_s
        << u"<x xmlns:m='urn:m'><m:names><m:name>1</m:name><m:name>2</m:name></m:names><m:name/></x>"_s
        << u"m:names"_s << QStringList { u"0:</m:name"_s, u"0:</m:name"_s };
    QTest::newRow("end marker of a deep path")
        << u"r/a/b$"_s << u"<r><a><b/></a><a><b>t</b></a></r>"_s << QString()
        << QStringList { u"0:</b"_s, u"0:</b"_s };
    QTest::newRow("child must be direct")
        << u"a/b"_s << u"<a><c><b/></c></a>"_s << QString() << QStringList {};
    QTest::newRow("direct child") << u"a/b"_s << u"<a><c/><b/></a>"_s << QString()
                                  << QStringList { u"0:<b"_s };
    // The lower index wins; the second path is never reported.
    QTest::newRow("same path twice reported once")
        << u"a|a"_s << u"<r><a/><a/></r>"_s << QString() << QStringList { u"0:<a"_s, u"0:<a"_s };
    // The inner a comes while the outer a is already matched as the first step, so the b within it
    // is passed over. The match is the b that is a direct child of the outer a.
    QTest::newRow("nested first element starts no second match")
        << u"a/b"_s << u"<a><x><a><b/></a></x><b/></a>"_s << QString() << QStringList { u"0:<b"_s };
    QTest::newRow("start and end of one element")
        << u"p/name|p/name$"_s << u"<p><name>x</name></p>"_s << QString()
        << QStringList { u"0:<name"_s, u"1:</name"_s };
    QTest::newRow("prefix is part of the name")
        << u"m:a"_s << u"<r xmlns:m='urn:x'><a/><m:a/></r>"_s << QString()
        << QStringList { u"0:<m:a"_s };
    // Path 0 wants a child after the end of a, which never matches; both results come from path 1.
    QTest::newRow("end marker before the last element")
        << u"r/a$/b|r/a$"_s << u"<r><a/><b/><a></a></r>"_s << QString()
        << QStringList { u"1:</a"_s, u"1:</a"_s };
    // The a before the mismatched end tag is still reported; the one after it is not reached.
    QTest::newRow("malformed input ends the scan")
        << u"a"_s << u"<r><a/><b></r><a/>"_s << QString() << QStringList { u"0:<a"_s };
}

void TestXmlPath::matches()
{
    QFETCH(QString, paths);
    QFETCH(QString, xml);
    QFETCH(QString, startOn);
    QFETCH(QStringList, matches);
    XmlStreamReader reader(xml);
    if (!startOn.isEmpty()) {
        // The loop body is empty because the condition does the reading. If the element never
        // comes, the comparison below fails.
        while (reader.readToStartElement() && reader.qualifiedName() != startOn) { }
        QCOMPARE(reader.qualifiedName(), startOn);
    }
    XmlPath path(paths);
    path.begin(&reader);
    QCOMPARE(collectMatches(path, reader), matches);
    // Asking again after the scan has ended gives no further match.
    QVERIFY(!path.nextMatch());
}

void TestXmlPath::pathSyntax()
{
    XmlPath path(u"|a//b/|c$"_s);
    // Empty alternatives are dropped, but the text of a path is kept as written, stray slashes
    // included.
    QCOMPARE(path.paths(), (QStringList { u"a//b/"_s, u"c$"_s }));
    const XmlPath::Path parsed = path.parsePath(u"/m:a//b$"_s);
    // Empty steps vanish on parsing: the leading and the doubled slash leave just m:a and b.
    QCOMPARE(parsed.elements.size(), 2);
    QCOMPARE(parsed.elements.at(0).name, u"m:a"_s);
    QVERIFY(!parsed.elements.at(0).endMarker);
    QCOMPARE(parsed.elements.at(1).name, u"b"_s);
    QVERIFY(parsed.elements.at(1).endMarker);
    // The new path follows the two from the constructor and so gets index 2. addPath() does not
    // split at "|", which here becomes part of a name.
    QCOMPARE(path.addPath(u"x|y"_s), 2);
    QCOMPARE(path.parsePath(u"x|y"_s).elements.at(0).name, u"x|y"_s);
}

// A caller that reads a matched element's content leaves the reader on its end tag; the scan
// goes on from there.
void TestXmlPath::readingMatchedContentGoesOn()
{
    // An empty element, written short or long, read by the caller or not.
    XmlStreamReader reader(u"<names><name><given>Ada</given><family>Lovelace</family></name>"
                           "<name><given>Alan</given><family><b>T</b>uring</family></name>"
                           "<name><given/><family></family></name>"
                           "<name><given/></name><other><name><given>No</given></name></other>"
                           "</names><name><given>After</given></name>"_s);
    XmlPath path(u"names/name/given|names/name/family|names/name$"_s);
    // Puts the reader on the names element, the first step of all three paths.
    reader.readNextStartElement();
    path.begin(&reader);
    QStringList read;
    while (path.nextMatch()) {
        // Index 2 is the end of a name and closes one group in the list, even when family is
        // missing, as in the fourth name.
        if (path.matchedPath() == 2)
            read.append(u"|"_s);
        else
            read.append(reader.readNestedElementText());
    }
    // Neither the name inside other nor the one after names appears: the first is no direct child,
    // the second lies outside the scan.
    QCOMPARE(read,
        (QStringList { u"Ada"_s, u"Lovelace"_s, u"|"_s, u"Alan"_s, u"Turing"_s, u"|"_s, QString(),
            QString(), u"|"_s, QString(), u"|"_s }));
    // The scan ended on the end of the element it began in.
    QVERIFY(reader.isEndElement());
    QCOMPARE(reader.name(), u"names"_s);
}

// A matcher serves element after element: one left in the middle of a scan (deep in a partial
// match, or just after a complete one) matches the next element as a new matcher would.
void TestXmlPath::beginningAgainForgetsAnUnfinishedScan()
{
    XmlStreamReader reader(u"<r><list><x><item/></x><item/><item/></list>"
                           "<list><item/><x><item/></x></list></r>"_s);
    XmlPath path(u"list/item|list/item$"_s);
    while (reader.readToStartElement() && reader.qualifiedName() != u"list"_s) { }
    path.begin(&reader);
    // Stops on the first direct item; the one inside x does not count. The scan is then left
    // there, with the end marker of the same item still outstanding.
    QVERIFY(path.nextMatch());
    QCOMPARE(path.matchedPath(), 0);
    // Moves the reader past the rest of the first list without the matcher taking part.
    while (reader.readToStartElement() && reader.qualifiedName() != u"list"_s) { }
    path.begin(&reader);
    // The second list gives one start and one end for its direct item. Leftovers of the first scan
    // would shift the depth or add a match.
    QCOMPARE(collectMatches(path, reader), (QStringList { u"0:<item"_s, u"1:</item"_s }));
    QVERIFY(reader.isEndElement());
    QCOMPARE(reader.qualifiedName(), u"list"_s);
}

QTEST_GUILESS_MAIN(TestXmlPath)
#include "tst_XmlPath.moc"
