/*
 * Checks how annotation records, highlights and sticky notes, are turned into DOM elements and
 * read back. Two builder functions supply sample records; the writing tests serialise them and
 * compare text, the reading tests parse literal XML and compare fields, and others send a value
 * through both directions. The main rules covered are the braces around uuids, times converted to
 * UTC, 64-bit revisions and what a missing or malformed value becomes. Elements are compared
 * through annotationXml(), so expected strings list attributes alphabetically.
 */
#include <xmlapi/XmlApiAnnotation.h>

#include <localData/PdfHighlight.h>
#include <localData/PdfNote.h>

#include <QTest>
#include <QTextStream>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

// The element as text with its attributes in name order: their order carries no meaning.
QString annotationXml(const QDomElement &element)
{
    // Works recursively. Child elements keep their document order, so expected strings do fix that
    // order, unlike the order of attributes.
    QString text = u'<' + element.tagName();
    const QDomNamedNodeMap attributes = element.attributes();
    QStringList names;
    for (int i = 0; i < attributes.count(); ++i)
        names.append(attributes.item(i).nodeName());
    names.sort();
    // Values are escaped again here, because the DOM holds them unescaped; a note "a <b>" would
    // otherwise look like markup in the result.
    for (const QString &name : names)
        text += u" %1=\"%2\""_s.arg(name, element.attribute(name).toHtmlEscaped());
    if (!element.hasChildNodes())
        return text + u"/>"_s;
    text += u'>';
    for (QDomNode child = element.firstChild(); !child.isNull(); child = child.nextSibling())
        text += child.isElement() ? annotationXml(child.toElement())
                                  : child.nodeValue().toHtmlEscaped();
    return text + u"</"_s + element.tagName() + u'>';
}

// The two times differ in both date and clock reading, so a mix-up of created and modified would
// show.
const QDateTime createdTime(QDate(2013, 4, 2), QTime(10, 0, 5), QTimeZone::utc());
const QDateTime modifiedTime(QDate(2013, 4, 3), QTime(11, 30), QTimeZone::utc());

// The coordinate 1234567.5 has more than six significant digits on purpose; it is written as
// 1.23457e+06 and so loses precision. The group id 0 is a real value that must be written, and the
// revision is left at its default.
RemoteAnnotation highlight()
{
    RemoteAnnotation record;
    record.annotation = Annotation::Pointer(
        new PdfHighlight({ PdfRect(1, QPointF(72, 700.5), QPointF(144.25, 690)),
                             PdfRect(2, QPointF(10, 20), QPointF(1234567.5, 30)) },
            u"abc123"_s, QString(), createdTime, Annotation::Linked, u"{1111-2222}"_s));
    record.remoteDocumentId = 12;
    record.remoteGroupId = 0;
    return record;
}

// The note text contains characters that XML must escape. Unlike the highlight, this record has a
// revision and a modification time.
RemoteAnnotation stickyNote()
{
    RemoteAnnotation record;
    record.annotation
        = Annotation::Pointer(new PdfNote(PdfPoint(3, QPointF(50.5, 60)), u"abc123"_s, QString(),
            createdTime, modifiedTime, u"{3333}"_s, u"a <note> & more"_s, Annotation::Linked));
    record.remoteDocumentId = 12;
    record.remoteGroupId = 34;
    record.revision = 5;
    return record;
}

} // namespace

// Most tests are data-driven: a _data() slot defines the columns and rows, and the slot of the
// same name without that suffix runs once for each row.
class TestXmlApiAnnotation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void written_data();
    void written();
    void roundTrip();
    void uuidGoesBackAsRead_data();
    void uuidGoesBackAsRead();
    void localTimesLeaveInUtc();
    void serverTimes_data();
    void serverTimes();
    void reading_data();
    void reading();
    void tolerantParseFloat_data();
    void tolerantParseFloat();
};

void TestXmlApiAnnotation::written_data()
{
    QTest::addColumn<RemoteAnnotation>("record");
    // The serialization type travels as an int and is cast back to the enum in written().
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("xml");

    // The uuid leaves without its braces: "{1111-2222}" becomes "1111-2222".
    QTest::newRow("highlight, identifiers only")
        << highlight() << int(XmlApiObject::IdentifiersOnly)
        << u"<m:highlight m:document=\"12\" m:filehash=\"abc123\" m:group=\"0\" m:uuid=\"1111-2222\"/>"_s;
    QTest::newRow("sticky note, identifiers only")
        << stickyNote() << int(XmlApiObject::IdentifiersOnly)
        << u"<m:stickynote m:document=\"12\" m:filehash=\"abc123\" m:group=\"34\" m:revision=\"5\" m:uuid=\"3333\"/>"_s;
    // The full form adds child elements to the same attributes. A highlight gets no modification
    // time and no revision, and coordinates carry at most six significant digits.
    QTest::newRow("highlight, full") << highlight() << int(XmlApiObject::FullContent)
                                     << u"<m:highlight m:document=\"12\" m:filehash=\"abc123\" "
                                        u"m:group=\"0\" m:uuid=\"1111-2222\">"
                                        u"<m:added>2013-04-02T10:00:05Z</m:added><m:regions>"
                                        u"<m:pageRect m:bottom=\"690\" m:left=\"72\" m:page=\"1\" "
                                        u"m:right=\"144.25\" m:top=\"700.5\"/>"
                                        u"<m:pageRect m:bottom=\"30\" m:left=\"10\" m:page=\"2\" "
                                        u"m:right=\"1.23457e+06\" m:top=\"20\"/>"
                                        u"</m:regions></m:highlight>"_s;
    QTest::newRow("sticky note, full")
        << stickyNote() << int(XmlApiObject::FullContent)
        << u"<m:stickynote m:document=\"12\" m:filehash=\"abc123\" m:group=\"34\" m:revision=\"5\" "
           u"m:uuid=\"3333\">"
           u"<m:added>2013-04-02T10:00:05Z</m:added><m:modified>2013-04-03T11:30:00Z</m:modified>"
           u"<m:note>a &lt;note&gt; &amp; more</m:note><m:pagePoint m:page=\"3\" m:x=\"50.5\" "
           u"m:y=\"60\"/>"
           u"</m:stickynote>"_s;

    // Unset ids are written out rather than omitted. The unset value is the largest unsigned
    // 64-bit number, 18446744073709551615.
    RemoteAnnotation unset = stickyNote();
    unset.remoteDocumentId = RemoteAnnotation::UnsetId;
    unset.remoteGroupId = RemoteAnnotation::UnsetId;
    unset.revision = RemoteAnnotation::UnsetRevision;
    QTest::newRow("unset ids")
        << unset << int(XmlApiObject::IdentifiersOnly)
        << u"<m:stickynote m:document=\"18446744073709551615\" m:filehash=\"abc123\" "
           u"m:group=\"18446744073709551615\" m:revision=\"18446744073709551615\" m:uuid=\"3333\"/>"_s;
}

void TestXmlApiAnnotation::written()
{
    QFETCH(RemoteAnnotation, record);
    QFETCH(int, type);
    // The document just serves to create nodes; the element is compared without being inserted
    // into it.
    QDomDocument document;
    QTEST(annotationXml(XmlApiAnnotation::toDomElement(
              record, document, static_cast<XmlApiObject::SerializationType>(type))),
        "xml");
}

void TestXmlApiAnnotation::roundTrip()
{
    for (const RemoteAnnotation &record : { highlight(), stickyNote() }) {
        QDomDocument document;
        const RemoteAnnotation read = XmlApiAnnotation::fromDomElement(
            XmlApiAnnotation::toDomElement(record, document, XmlApiObject::FullContent));
        // Must hold before the dereference below, since reading can yield a record without an
        // annotation.
        QVERIFY(read.annotation);
        const Annotation &a = *record.annotation;
        const Annotation &b = *read.annotation;
        QCOMPARE(b.type(), a.type());
        // Equal although the XML holds the uuid without braces: writing takes them off and reading
        // puts them back.
        QCOMPARE(b.uuid(), a.uuid());
        QCOMPARE(b.fileHash(), a.fileHash());
        QCOMPARE(b.creationTime(), a.creationTime());
        QCOMPARE(b.linkStatus(), Annotation::Linked);
        QCOMPARE(read.remoteDocumentId, record.remoteDocumentId);
        QCOMPARE(read.remoteGroupId, record.remoteGroupId);
        // The two kinds carry different content. Just the note has its revision compared, because
        // a highlight is written without one.
        if (a.type() == Annotation::Note) {
            QCOMPARE(b.note(), a.note());
            QCOMPARE(b.modificationTime(), a.modificationTime());
            QCOMPARE(b.position().pageNumber(), a.position().pageNumber());
            QCOMPARE(b.position().point(), a.position().point());
            QCOMPARE(read.revision, record.revision);
        } else {
            QCOMPARE(b.region().size(), 2);
            QCOMPARE(b.region().first(), a.region().first());
            // The second rectangle is compared by page alone: its right edge 1234567.5 is written
            // as 1.23457e+06 and comes back as 1234570.
            QCOMPARE(b.region().at(1).pageNumber(), quint16(2));
        }
    }
}

void TestXmlApiAnnotation::uuidGoesBackAsRead_data()
{
    QTest::addColumn<QString>("uuid");
    // Reading wraps the uuid in braces and writing must remove exactly that pair. Stripping every
    // brace would turn "1111-{{2222" into "1111-2222", an id the service does not know.
    QTest::newRow("plain") << u"1111-2222"_s;
    QTest::newRow("in braces") << u"{1111-2222}"_s;
    QTest::newRow("braces inside") << u"1111-{{2222"_s;
    QTest::newRow("closing brace at the end") << u"1111-2222}"_s;
}

// The service knows an annotation by the uuid it gave: an update of one read from it names it so.
void TestXmlApiAnnotation::uuidGoesBackAsRead()
{
    QFETCH(QString, uuid);
    for (const QString &name : { u"m:highlight"_s, u"m:stickynote"_s }) {
        QDomDocument answer;
        // Created without a namespace, so "m:highlight" as a whole is the tag name the reader
        // sees.
        QDomElement element = answer.createElement(name);
        element.setAttribute(u"m:uuid"_s, uuid);
        answer.appendChild(element);
        const RemoteAnnotation read = XmlApiAnnotation::fromDomElement(element);
        QVERIFY(read.annotation);
        QDomDocument document;
        QCOMPARE(XmlApiAnnotation::toDomElement(read, document, XmlApiObject::FullContent)
                     .attribute(u"m:uuid"_s),
            uuid);
    }
}

void TestXmlApiAnnotation::localTimesLeaveInUtc()
{
    // The reader takes the clock reading as UTC, so a local time must leave converted.
    RemoteAnnotation record = stickyNote();
    // Two hours (7200 seconds) ahead of UTC, so 12:00 here has to be written as 10:00:00Z.
    const QDateTime local(QDate(2013, 4, 2), QTime(12, 0), QTimeZone(7200));
    record.annotation = Annotation::Pointer(new PdfNote(PdfPoint(1, QPointF(1, 1)), u"h"_s,
        QString(), local, local, u"{u}"_s, u"n"_s, Annotation::Linked));
    QDomDocument document;
    const QDomElement element
        = XmlApiAnnotation::toDomElement(record, document, XmlApiObject::FullContent);
    QCOMPARE(element.firstChildElement(u"m:added"_s).text(), u"2013-04-02T10:00:00Z"_s);
    const RemoteAnnotation read = XmlApiAnnotation::fromDomElement(element);
    // QDateTime compares points in time, so the UTC value read back equals the local one.
    QCOMPARE(read.annotation->creationTime(), local);
    QCOMPARE(read.annotation->modificationTime(), local);
}

void TestXmlApiAnnotation::serverTimes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("time");

    // The rows are different spellings of this one instant, some with 250 ms added. With an offset
    // the clock reading is converted: 12:00:05+02:00 is two hours earlier in UTC, and
    // 05:30:05-04:30 is four and a half hours later.
    const QDateTime tenPast(QDate(2013, 4, 2), QTime(10, 0, 5), QTimeZone::utc());
    QTest::newRow("without a zone, read as UTC") << u"2013-04-02T10:00:05"_s << tenPast;
    QTest::newRow("UTC") << u"2013-04-02T10:00:05Z"_s << tenPast;
    QTest::newRow("ahead of UTC") << u"2013-04-02T12:00:05+02:00"_s << tenPast;
    QTest::newRow("behind UTC") << u"2013-04-02T05:30:05-04:30"_s << tenPast;
    QTest::newRow("milliseconds, no zone")
        << u"2013-04-02T10:00:05.250"_s << tenPast.addMSecs(250);
    QTest::newRow("UTC in lower case") << u"2013-04-02T10:00:05z"_s << tenPast;
    QTest::newRow("separator and UTC in lower case") << u"2013-04-02t10:00:05z"_s << tenPast;
    QTest::newRow("separator in lower case, offset")
        << u"2013-04-02t12:00:05+02:00"_s << tenPast;
    QTest::newRow("separator in lower case, no zone") << u"2013-04-02t10:00:05"_s << tenPast;
    QTest::newRow("milliseconds and an offset")
        << u"2013-04-02T12:00:05.250+02:00"_s << tenPast.addMSecs(250);
    // Indented XML puts line breaks and spaces around the text, and these must not make the time
    // unreadable.
    QTest::newRow("on a line of its own, UTC") << u"\n    2013-04-02T10:00:05Z\n  "_s << tenPast;
    QTest::newRow("on a line of its own, no zone") << u"\n\t2013-04-02T10:00:05\n"_s << tenPast;
}

void TestXmlApiAnnotation::serverTimes()
{
    // The creation and modification times of a note as the server may write them.
    QFETCH(QString, text);
    QFETCH(QDateTime, time);
    QDomDocument document;
    // Parsed without namespace processing, which is why the undeclared prefix "m:" is accepted.
    // The same text fills both time elements.
    document.setContent(u"<m:stickynote m:document=\"1\"><m:added>%1</m:added>"
                        u"<m:modified>%1</m:modified></m:stickynote>"_s.arg(text));
    const RemoteAnnotation read = XmlApiAnnotation::fromDomElement(document.documentElement());
    QVERIFY(read.annotation);
    QCOMPARE(read.annotation->creationTime().toUTC(), time);
    QCOMPARE(read.annotation->modificationTime().toUTC(), time);
}

void TestXmlApiAnnotation::reading_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<bool>("hasAnnotation");
    QTest::addColumn<QString>("author");
    QTest::addColumn<int>("rects");
    QTest::addColumn<quint64>("documentId");
    QTest::addColumn<quint64>("revision");
    QTest::addColumn<QString>("uuid");

    // An element of another kind gives no annotation, and its ids stay unset rather than 0.
    QTest::newRow("another element")
        << u"<m:note>x</m:note>"_s << false << QString() << 0 << RemoteAnnotation::UnsetId
        << RemoteAnnotation::UnsetRevision << QString();
    // A document attribute that is not a number reads as 0, which differs from the unset value.
    // Given name and surname are joined with a space.
    QTest::newRow("highlight without regions, author named")
        << u"<m:highlight m:document=\"x\" m:uuid=\"u\"><m:author><m:name><m:givenName>Ann "
           u"B</m:givenName>"
           u"<m:surname>Lee</m:surname></m:name></m:author></m:highlight>"_s
        << true << u"Ann B Lee"_s << 0 << 0ull << RemoteAnnotation::UnsetRevision << u"{u}"_s;
    // For the current user the author stays empty although a name is present. The revision is the
    // largest 32-bit value, which must not be mistaken for the unset one.
    QTest::newRow("current user's note")
        << u"<m:stickynote m:document=\"7\" m:revision=\"4294967295\"><m:author "
           u"m:isCurrentUser=\"true\">"
           u"<m:name><m:givenName>Me</m:givenName><m:surname>Self</m:surname></m:name></m:author></m:stickynote>"_s
        << true << QString() << 1 << 7ull << 4294967295ull << u"{}"_s;
    QTest::newRow("revision and comma decimals")
        << u"<m:stickynote m:revision=\"9\"><m:pagePoint m:page=\"2\" m:x=\"12,5\" m:y=\"3\"/></m:stickynote>"_s
        << true << QString() << 1 << 0ull << 9ull << u"{}"_s;
    // This is 2 to the power of 31, one more than a signed 32-bit integer can hold.
    QTest::newRow("revision past 31 bits") << u"<m:stickynote m:revision=\"2147483648\"/>"_s << true
                                           << QString() << 1 << 0ull << 2147483648ull << u"{}"_s;
    // Cut down to 32 bits this would come out as 705032704.
    QTest::newRow("revision past 32 bits") << u"<m:stickynote m:revision=\"5000000000\"/>"_s << true
                                           << QString() << 1 << 0ull << 5000000000ull << u"{}"_s;
    // A uuid in capitals is stored in lower case. The missing revision of a note reads as 0,
    // whereas the highlight above keeps the unset value.
    QTest::newRow("uuid in capitals")
        << u"<m:stickynote m:uuid=\"8D1F0C7E-4B2A-4E6C-9F3D-A1B2C3D4E5F6\"/>"_s << true
        << QString() << 1 << 0ull << 0ull << u"{8d1f0c7e-4b2a-4e6c-9f3d-a1b2c3d4e5f6}"_s;
}

void TestXmlApiAnnotation::reading()
{
    QFETCH(QString, xml);
    QFETCH(bool, hasAnnotation);
    QDomDocument document;
    document.setContent(xml);
    const RemoteAnnotation read = XmlApiAnnotation::fromDomElement(document.documentElement());
    QCOMPARE(bool(read.annotation), hasAnnotation);
    QTEST(read.remoteDocumentId, "documentId");
    QTEST(read.revision, "revision");
    // The remaining columns describe the annotation itself, and without one there is nothing to
    // dereference.
    if (!hasAnnotation)
        return;
    QTEST(read.annotation->author(), "author");
    QTEST(int(read.annotation->region().size()), "rects");
    QTEST(read.annotation->uuid(), "uuid");
}

void TestXmlApiAnnotation::tolerantParseFloat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");

    QTest::newRow("decimal comma") << u"12,5"_s << 12.5;
    QTest::newRow("decimal point") << u"12.5"_s << 12.5;
    // A comma is accepted as the decimal sign but not as a thousands separator: with both signs
    // present the result is 0, not 1234.5.
    QTest::newRow("thousands comma") << u"1,234.5"_s << 0.0;
    QTest::newRow("empty") << QString() << 0.0;
    // This is how the writer puts large coordinates, so the reader has to understand it.
    QTest::newRow("exponent") << u"1.23457e+06"_s << 1234570.0;
}

void TestXmlApiAnnotation::tolerantParseFloat()
{
    QFETCH(QString, text);
    QTEST(XmlApiAnnotation::tolerantParseFloat(text), "value");
}

QTEST_GUILESS_MAIN(TestXmlApiAnnotation)
#include "tst_XmlApiAnnotation.moc"
