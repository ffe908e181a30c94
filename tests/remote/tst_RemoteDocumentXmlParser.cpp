#include <remote/RemoteDocumentXmlParser.h>

#include "RemoteDocumentFixture.h"

#include <data/records/DocumentFile.h>
#include <remote/DomAnswerReader.h>
#include <shared/NoteFormatter.h>
#include <shared/XmlStreamReader.h>
#include <xmlapi/DomUtils.h>

#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>
#include <QTest>
#include <QTextStream>
#include <QTimeZone>

using namespace Qt::StringLiterals;

using Flags = RemoteDocumentXmlParser::OutputFlags;

using namespace RemoteDocumentFixture;

namespace {

QByteArray written(const RemoteDocument &record, Flags flags)
{
    // The document part of a request body: the documents' list holding the one document.
    QDomDocument document;
    QDomElement documents = document.createElement(u"m:documents"_s);
    document.appendChild(documents);
    documents.appendChild(RemoteDocumentXmlParser::toDomElement(record, document, flags));
    return DomUtils::domDocumentToByteArray(document, 2);
}

QString compact(const QDomElement &element)
{
    QString text;
    QTextStream stream(&text);
    element.save(stream, -1);
    return text;
}

QString answer(const QString &documents)
{
    return u"<m:answer xmlns:m=\"urn:test\">"_s + documents + u"</m:answer>"_s;
}

RemoteDocument streamRead(const QString &xml)
{
    // As the documents proxy's worker reads its answers.
    XmlStreamReader reader(xml);
    reader.setNamespaceProcessing(false);
    reader.readToStartElement();
    reader.readToStartElement();
    if (reader.name() == u"documents"_s)
        reader.readToStartElement();
    RemoteDocumentXmlParser parser;
    return parser.read(&reader);
}

RemoteDocument domRead(const QString &xml)
{
    // As the proxies' worker reads the answers its callers take as a DOM; a broken one leaves
    // the document empty, its element null.
    QDomDocument document;
    static_cast<void>(DomAnswerReader::read(xml.toUtf8(), &document));
    QDomElement element = document.documentElement().firstChildElement();
    if (element.tagName() == u"m:documents"_s)
        element = element.firstChildElement();
    return RemoteDocumentXmlParser::fromDomElement(element);
}

QString render(const QVariant &value)
{
    const QMetaType type = value.metaType();
    if (type == QMetaType::fromType<QStringList>())
        return value.toStringList().join(u'|');
    if (type == QMetaType::fromType<QList<QStringList>>()) {
        QStringList people;
        for (const QStringList &person : value.value<QList<QStringList>>())
            people.append(person.join(u'+'));
        return people.join(u'|');
    }
    if (type == QMetaType::fromType<QList<QUrl>>()) {
        QStringList urls;
        for (const QUrl &url : value.value<QList<QUrl>>())
            urls.append(url.toString());
        return urls.join(u'|');
    }
    if (type == QMetaType::fromType<QList<DocumentFile>>()) {
        QStringList files;
        for (const DocumentFile &file : value.value<QList<DocumentFile>>())
            files.append(file.hash() + u'@' + file.remoteFile().toString()
                + (file.isDownloadRestricted() ? u" restricted"_s : QString()));
        return files.join(u'|');
    }
    if (type == QMetaType::fromType<QDateTime>())
        return value.toDateTime().toUTC().toString(Qt::ISODate);
    if (type == QMetaType::fromType<bool>())
        return value.toBool() ? u"true"_s : u"false"_s;
    if (!value.isValid())
        return u"<null>"_s;
    return value.toString();
}

// What a row looks at: "remoteId", "remoteGroupId", "folderIds", "status", "version",
// "lastModified", "fields" (the names of the fields held) or a field's name.
QString describe(const RemoteDocument &record, const QString &probe)
{
    if (probe == u"remoteId"_s)
        return QString::number(record.remoteId);
    if (probe == u"remoteGroupId"_s)
        return QString::number(record.remoteGroupId);
    if (probe == u"folderIds"_s) {
        QStringList ids;
        for (const quint64 id : record.folderIds)
            ids.append(QString::number(id));
        return ids.join(u',');
    }
    if (probe == u"status"_s)
        return QString::fromLatin1(
            QMetaEnum::fromType<RemoteEnums::RemoteStatusType>().valueToKey(record.status));
    if (probe == u"version"_s)
        return record.version;
    if (probe == u"lastModified"_s)
        return record.lastModified.toUTC().toString(Qt::ISODate);
    if (!record.document)
        return u"<no document>"_s;
    const QHash<Document::Field, QVariant> fields = record.document->fields();
    if (probe == u"fields"_s) {
        QList<int> held;
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            held.append(it.key());
        std::sort(held.begin(), held.end());
        QStringList names;
        for (const int field : held)
            names.append(Document::nameFromField(static_cast<Document::Field>(field)));
        return names.join(u',');
    }
    const int field
        = QMetaEnum::fromType<Document::Field>().keyToValue(probe.toLatin1().constData());
    const auto found = fields.constFind(static_cast<Document::Field>(field));
    return found == fields.cend() ? u"<unset>"_s : render(*found);
}

} // namespace

class TestRemoteDocumentXmlParser : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void writerGoldens_data();
    void writerGoldens();
    void writerCases_data();
    void writerCases();
    void readers_data();
    void readers();
    void roundTrip_data();
    void roundTrip();
    void plainTextNoteIsSentAsMarkup();
    void streamReaderStopsOnTheDocumentsEnd();
    void fieldTagTable();
    void noteComesBackAsSent_data();
    void noteComesBackAsSent();
    void deepNoteKeepsItsWords_data();
    void deepNoteKeepsItsWords();
};

void TestRemoteDocumentXmlParser::writerGoldens_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("golden");

    QTest::newRow("create") << 3 << u"document-create.xml"_s;
    QTest::newRow("update") << 7 << u"document-update.xml"_s;
    QTest::newRow("unlink") << 2 << u"document-unlink.xml"_s;
    QTest::newRow("canonical lookup with metadata") << 9 << u"document-lookup.xml"_s;
}

void TestRemoteDocumentXmlParser::writerGoldens()
{
    QFETCH(int, flags);
    QFETCH(QString, golden);
    QFile file(QFINDTESTDATA(u"data/"_s + golden));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(golden));
    const QByteArray actual = written(fixture(), Flags(flags));
    if (actual != file.readAll()) {
        // Left beside the test program for a look with diff.
        QFile written(golden + u".actual"_s);
        if (written.open(QIODevice::WriteOnly))
            written.write(actual);
        QFAIL(qPrintable(u"the written document differs from %1; see %2"_s.arg(
            golden, QFileInfo(written).absoluteFilePath())));
    }
}

void TestRemoteDocumentXmlParser::writerCases_data()
{
    QTest::addColumn<RemoteDocument>("record");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QString>("xml");

    QTest::newRow("no id, no document")
        << RemoteDocument() << 0
        << u"<m:document><m:requestMetadata>false</m:requestMetadata></m:document>"_s;
    RemoteDocument big;
    big.remoteId = 8589934592ull;
    QTest::newRow("id over 32 bits, metadata requested")
        << big << 8
        << u"<m:document><m:id>8589934592</m:id><m:requestMetadata>true</m:requestMetadata></m:document>"_s;

    RemoteDocument named(Document::create(u"{ab-cd}"_s));
    QTest::newRow("no fields, uuid as the only identifier")
        << named << 0
        << u"<m:document><m:requestMetadata>false</m:requestMetadata><m:urns><m:urn><m:nid>uuid</"
           u"m:nid>"
           u"<m:nss>ab-cd</m:nss></m:urn></m:urns></m:document>"_s;
    RemoteDocument namedWithId = named;
    namedWithId.remoteId = 4;
    QTest::newRow("no fields, id instead of uuid")
        << namedWithId << 0
        << u"<m:document><m:id>4</m:id><m:requestMetadata>false</m:requestMetadata></m:document>"_s;

    RemoteDocument personal;
    personal.remoteGroupId = 0;
    personal.folderIds = { 9, 3 };
    QTest::newRow("personal group with folders in order")
        << personal << 2
        << u"<m:document><m:group "
           u"m:type=\"personal\"><m:folders><m:folder><m:id>9</m:id></m:folder>"
           u"<m:folder><m:id>3</m:id></m:folder></m:folders></m:group>"
           u"<m:requestMetadata>false</m:requestMetadata></m:document>"_s;

    RemoteDocument sparse(Document::create(u"{u}"_s));
    QHash<Document::Field, QVariant> fields;
    fields.insert(Document::YearField, 2010);
    fields.insert(Document::ImporterField, QVariant::fromValue(Document::UnknownImporter));
    fields.insert(Document::NoteField, QString());
    sparse.document->setFields(fields);
    QTest::newRow("year only, unknown importer, empty note")
        << sparse << 1
        << u"<m:document><m:requestMetadata>false</m:requestMetadata><m:importer>Unknown</"
           u"m:importer>"
           u"<m:note/><m:dateTime><m:year>2010</m:year></m:dateTime><m:version></m:version></m:document>"_s;
}

void TestRemoteDocumentXmlParser::writerCases()
{
    QFETCH(RemoteDocument, record);
    QFETCH(int, flags);
    QDomDocument document;
    QTEST(compact(RemoteDocumentXmlParser::toDomElement(record, document, Flags(flags))), "xml");
}

void TestRemoteDocumentXmlParser::readers_data()
{
    QTest::addColumn<QString>("xml");
    QTest::addColumn<QString>("probe");
    QTest::addColumn<QString>("stream");
    QTest::addColumn<QString>("dom");

    // A row per point where the two readers part, and the main paths they share.
    QTest::newRow("element named by local name")
        << u"<x:document xmlns:x=\"urn:other\"><x:id>5</x:id><m:title>T</m:title></x:document>"_s
        << u"remoteId"_s << u"5"_s << u"0"_s;
    QTest::newRow("another element")
        << u"<m:file><m:id>5</m:id></m:file>"_s << u"remoteId"_s << u"0"_s << u"0"_s;
    QTest::newRow("only an id") << u"<m:document><m:id>77</m:id></m:document>"_s << u"status"_s
                                << u"ObjectUnchanged"_s << u"ObjectUnchanged"_s;
    QTest::newRow("only an id, the namespace declared on the element")
        << u"<m:document xmlns:m=\"urn:test\"><m:id>77</m:id></m:document>"_s << u"status"_s
        << u"ObjectUnchanged"_s << u"ObjectUnchanged"_s;
    QTest::newRow("only an id, with an attribute of a newer service")
        << u"<m:document m:servedBy=\"edge-2\"><m:id>77</m:id></m:document>"_s << u"status"_s
        << u"ObjectUnchanged"_s << u"ObjectUnchanged"_s;
    QTest::newRow("id and version")
        << u"<m:document><m:id>77</m:id><m:version>4</m:version></m:document>"_s << u"status"_s
        << u"ObjectUnchanged"_s << u"ObjectModified"_s;
    QTest::newRow("version")
        << u"<m:document><m:title>T</m:title><m:version>4</m:version></m:document>"_s
        << u"version"_s << u"4"_s << QString();
    QTest::newRow("a field given twice: the stream reader keeps the last")
        << u"<m:document><m:id>1</m:id><m:pages>3</m:pages><m:title>A</m:title>"
           u"<m:title>B</m:title></m:document>"_s
        << u"TitleField"_s << u"B"_s << u"A"_s;
    QTest::newRow("fields out of order, a flag given again as an element")
        << u"<m:document m:isRead=\"1\"><m:id>1</m:id><m:year>2001</m:year><m:pages>3</m:pages>"
           u"<m:title>A</m:title><m:read>false</m:read></m:document>"_s
        << u"fields"_s
        << u"ConfirmedField,DeduplicatedField,DeletionPendingField,FavouriteField,ReadField,"
           u"PrivacyField,TitleField,HideFromQuilleryWebIndexField,PagesField,YearField"_s
        << u"ConfirmedField,DeduplicatedField,DeletionPendingField,FavouriteField,ReadField,"
           u"TypeField,UuidField,ImporterField,PrivacyField,TitleField,"
           u"HideFromQuilleryWebIndexField,PagesField"_s;
    QTest::newRow("a flag given again as an element: the element counts")
        << u"<m:document m:isRead=\"true\"><m:id>1</m:id><m:read>false</m:read></m:document>"_s
        << u"ReadField"_s << u"false"_s << u"true"_s;
    QTest::newRow("placeholder uuid and defaults")
        << u"<m:document><m:title>T</m:title><m:pages>2</m:pages></m:document>"_s << u"fields"_s
        << u"TitleField,PagesField"_s
        << u"ConfirmedField,DeduplicatedField,DeletionPendingField,FavouriteField,ReadField,"
           u"TypeField,UuidField,ImporterField,PrivacyField,TitleField,"
           u"HideFromQuilleryWebIndexField,PagesField"_s;
    QTest::newRow("flag attribute 1")
        << u"<m:document m:isRead=\"1\"/>"_s << u"ReadField"_s << u"true"_s << u"false"_s;
    QTest::newRow("flag attribute true")
        << u"<m:document m:isRead=\"true\"><m:id>1</m:id><m:title>T</m:title></m:document>"_s
        << u"ReadField"_s << u"true"_s << u"true"_s;
    QTest::newRow("one attribute sets all seven")
        << u"<m:document m:isRead=\"1\"/>"_s << u"fields"_s
        << u"ConfirmedField,DeduplicatedField,DeletionPendingField,FavouriteField,ReadField,"
           u"PrivacyField,HideFromQuilleryWebIndexField"_s
        << u"ConfirmedField,DeduplicatedField,DeletionPendingField,FavouriteField,ReadField,"
           u"TypeField,UuidField,ImporterField,PrivacyField,HideFromQuilleryWebIndexField"_s;
    QTest::newRow("a namespace declared on the element sets no flag")
        << u"<m:document xmlns:m=\"urn:test\"><m:id>1</m:id><m:title>T</m:title></m:document>"_s
        << u"fields"_s << u"TitleField"_s
        << u"ConfirmedField,DeduplicatedField,DeletionPendingField,FavouriteField,ReadField,"
           u"TypeField,UuidField,ImporterField,PrivacyField,TitleField,"
           u"HideFromQuilleryWebIndexField"_s;
    QTest::newRow("public in capitals")
        << u"<m:document m:isPublic=\"TRUE\"><m:id>1</m:id><m:title>T</m:title></m:document>"_s
        << u"PrivacyField"_s << u"NormalDocument"_s << u"NormalDocument"_s;
    QTest::newRow("flag as element")
        << u"<m:document><m:id>1</m:id><m:read>False</m:read><m:favourite>yes</m:favourite></m:document>"_s
        << u"FavouriteField"_s << u"true"_s << u"false"_s;
    QTest::newRow("flag element overrides attribute")
        << u"<m:document m:isRead=\"true\"><m:id>1</m:id><m:read>false</m:read></m:document>"_s
        << u"ReadField"_s << u"false"_s << u"true"_s;
    QTest::newRow("identifier as element")
        << u"<m:document><m:id>1</m:id><m:doi>10.1/a</m:doi><m:title>T</m:title></m:document>"_s
        << u"DoiField"_s << u"10.1/a"_s << u"<unset>"_s;
    QTest::newRow("uuid from urns")
        << u"<m:document><m:id>1</m:id><m:urns><m:urn><m:nid>uuid</m:nid><m:nss>ab</m:nss></m:urn></m:urns></m:document>"_s
        << u"UuidField"_s << u"{ab}"_s << u"{ab}"_s;
    QTest::newRow("uuid from urns in capitals")
        << u"<m:document><m:id>1</m:id><m:urns><m:urn><m:nid>uuid</m:nid><m:nss>8D1F0C7E-4B2A-4E6C-9F3D-A1B2C3D4E5F6</m:nss></m:urn></m:urns></m:document>"_s
        << u"UuidField"_s << u"{8d1f0c7e-4b2a-4e6c-9f3d-a1b2c3d4e5f6}"_s
        << u"{8d1f0c7e-4b2a-4e6c-9f3d-a1b2c3d4e5f6}"_s;
    QTest::newRow("uuid as element")
        << u"<m:document><m:id>1</m:id><m:uuid>{ab}</m:uuid><m:title>T</m:title></m:document>"_s
        << u"UuidField"_s << u"{ab}"_s << u"dummy-uuid"_s;
    QTest::newRow("pmid in urns")
        << u"<m:document><m:id>1</m:id><m:urns><m:urn><m:nid>pmid</m:nid><m:nss>12345</m:nss></m:urn></m:urns></m:document>"_s
        << u"PmidField"_s << u"12345"_s << u"12345"_s;
    QTest::newRow("pmid in urns is text for the stream reader")
        << u"<m:document><m:id>1</m:id><m:urns><m:urn><m:nid>pmid</m:nid><m:nss>12345</m:nss></m:urn></m:urns></m:document>"_s
        << u"fields"_s << u"PmidField"_s
        << u"ConfirmedField,DeduplicatedField,DeletionPendingField,FavouriteField,ReadField,"
           u"TypeField,UuidField,ImporterField,PrivacyField,HideFromQuilleryWebIndexField,"
           u"PmidField"_s;
    QTest::newRow("unknown identifier kind")
        << u"<m:document><m:id>1</m:id><m:urns><m:urn><m:nid>DOI</m:nid><m:nss>x</m:nss></m:urn></m:urns></m:document>"_s
        << u"NullField"_s << u"x"_s << u"<unset>"_s;
    QTest::newRow("date parts in dateTime")
        << u"<m:document><m:id>1</m:id><m:dateTime><m:year>2010</m:year><m:month>0</m:month></m:dateTime></m:document>"_s
        << u"fields"_s << u"YearField"_s
        << u"ConfirmedField,DeduplicatedField,DeletionPendingField,FavouriteField,ReadField,"
           u"TypeField,UuidField,ImporterField,PrivacyField,HideFromQuilleryWebIndexField,"
           u"YearField"_s;
    QTest::newRow("date parts as elements")
        << u"<m:document><m:id>1</m:id><m:year>2011</m:year><m:title>T</m:title></m:document>"_s
        << u"YearField"_s << u"2011"_s << u"<unset>"_s;
    QTest::newRow("modified") << u"<m:document><m:id>1</m:id><m:modified><m:dateTime><m:year>2012</"
                                 u"m:year><m:month>3</m:month><m:day>5</m:day>"
                                 u"<m:hour>13</m:hour><m:minute>7</m:minute><m:second>9</"
                                 u"m:second></m:dateTime></m:modified>"
                                 u"<m:title>T</m:title></m:document>"_s
                              << u"lastModified"_s << u"2012-03-05T13:07:09Z"_s
                              << u"2012-03-05T13:07:09Z"_s;
    QTest::newRow("added at an hour past the day's end")
        << u"<m:document><m:id>1</m:id><m:added><m:dateTime><m:year>2012</m:year>"
           u"<m:month>3</m:month><m:day>5</m:day><m:hour>25</m:hour><m:minute>7</m:minute>"
           u"<m:second>9</m:second></m:dateTime></m:added><m:title>T</m:title></m:document>"_s
        << u"AddedField"_s << u"2012-03-05T00:00:00Z"_s << u"2012-03-05T00:00:00Z"_s;
    QTest::newRow("added on a day that does not exist")
        << u"<m:document><m:id>1</m:id><m:added><m:dateTime><m:year>2011</m:year>"
           u"<m:month>2</m:month><m:day>29</m:day><m:hour>1</m:hour><m:minute>2</m:minute>"
           u"<m:second>3</m:second></m:dateTime></m:added><m:title>T</m:title></m:document>"_s
        << u"AddedField"_s << QString() << u"<unset>"_s;
    QTest::newRow("text of entities and a CDATA section")
        << u"<m:document><m:id>1</m:id><m:title>A &amp; B <![CDATA[<i>]]> &#x3b1;&lt;</m:title>"
           u"</m:document>"_s
        << u"TitleField"_s << u"A & B <i> \u03b1<"_s << u"A & B <i> \u03b1<"_s;
    QTest::newRow("a name of entities")
        << u"<m:document><m:id>1</m:id><m:authors><m:names><m:name><m:givenName>J&#x2E; "
           u"R&amp;D</m:givenName><m:surname><![CDATA[O'Neil]]></m:surname></m:name>"
           u"</m:names></m:authors></m:document>"_s
        << u"AuthorsField"_s << u"J.+R&D+O'Neil"_s << u"J.+R&D+O'Neil"_s;
    QTest::newRow("flag attributes in another order")
        << u"<m:document m:isStarred=\"true\" m:isPublic=\"true\" m:isRead=\"false\" "
           u"m:isConfirmed=\"true\"><m:id>1</m:id><m:title>T</m:title></m:document>"_s
        << u"FavouriteField"_s << u"true"_s << u"true"_s;
    QTest::newRow("public given after the other flags")
        << u"<m:document m:isStarred=\"true\" m:isRead=\"false\" m:isPublic=\"true\">"
           u"<m:id>1</m:id><m:title>T</m:title></m:document>"_s
        << u"PrivacyField"_s << u"PublishedDocument"_s << u"PublishedDocument"_s;
    QTest::newRow("keywords in order with duplicates")
        << u"<m:document><m:id>1</m:id><m:keywords><m:keyword>b</m:keyword><m:keyword>a</m:keyword>"
           u"<m:keyword>b</m:keyword><m:keyword/></m:keywords></m:document>"_s
        << u"KeywordsField"_s << u"b|a|b|"_s << u"|a|b"_s;
    QTest::newRow("people without name parts")
        << u"<m:document><m:id>1</m:id><m:authors><m:names><m:name><m:givenName>Jo "
           u"Ann</m:givenName></m:name>"
           u"<m:name/></m:names></m:authors></m:document>"_s
        << u"AuthorsField"_s << u"Jo+Ann+|"_s << u"Jo+Ann"_s;
    QTest::newRow("note")
        << u"<m:document><m:id>1</m:id><m:note>A <m:bold>b</m:bold> &amp; c</m:note></m:document>"_s
        << u"NoteField"_s << u"<m:note>A <m:bold>b</m:bold> &amp; c</m:note>"_s
        << u"<m:note>A <m:bold>b</m:bold> &amp; c</m:note>\n"_s;
    QTest::newRow("note declaring a namespace")
        << u"<m:document><m:id>1</m:id><m:note xmlns:x=\"urn:x\">A</m:note></m:document>"_s
        << u"NoteField"_s << u"<m:note>A</m:note>"_s << u"<m:note xmlns:x=\"urn:x\">A</m:note>\n"_s;
    QTest::newRow("empty note") << u"<m:document><m:id>1</m:id><m:note></m:note></m:document>"_s
                                << u"NoteField"_s << u"<m:note/>"_s << u"<m:note/>\n"_s;
    QTest::newRow("shared group with a word for an id")
        << u"<m:document><m:id>1</m:id><m:group m:type=\"shared\"><m:id>x</m:id></m:group></m:document>"_s
        << u"remoteGroupId"_s << u"18446744073709551615"_s << u"0"_s;
    QTest::newRow("personal group with an id")
        << u"<m:document><m:id>1</m:id><m:group m:type=\"personal\"><m:id>42</m:id></m:group></m:document>"_s
        << u"remoteGroupId"_s << u"42"_s << u"0"_s;
    QTest::newRow("shared group")
        << u"<m:document><m:id>1</m:id><m:group m:type=\"shared\"><m:id>42</m:id></m:group></m:document>"_s
        << u"remoteGroupId"_s << u"42"_s << u"42"_s;
    QTest::newRow("group without type")
        << u"<m:document><m:id>1</m:id><m:group/><m:title>T</m:title></m:document>"_s
        << u"remoteGroupId"_s << u"18446744073709551615"_s << u"18446744073709551615"_s;
    QTest::newRow("folders")
        << u"<m:document><m:id>1</m:id><m:group "
           u"m:type=\"personal\"><m:folders><m:folder><m:id>5</m:id></m:folder>"
           u"<m:folder><m:id>abc</m:id></m:folder><m:folder/><m:folder><m:id>7</m:id></m:folder>"
           u"</m:folders></m:group></m:document>"_s
        << u"folderIds"_s << u"5,7"_s << u"5,0,0,7"_s;
    QTest::newRow("folder with children beside its id")
        << u"<m:document><m:id>1</m:id><m:group m:type=\"personal\"><m:folders><m:folder>"
           u"<m:id>5</m:id><m:name>Reading</m:name></m:folder><m:folder><m:extension/><m:id>7"
           u"</m:id></m:folder><m:folder><m:ref><m:id>8</m:id></m:ref></m:folder></m:folders>"
           u"</m:group></m:document>"_s
        << u"folderIds"_s << u"5,7,8"_s << u"5,7,0"_s;
    QTest::newRow("file download restriction")
        << u"<m:document><m:id>1</m:id><m:files><m:file "
           u"m:canDownload=\"false\"><m:id>h1</m:id><m:uri>http://a/1</m:uri></m:file>"
           u"<m:file><m:id>h2</m:id></m:file></m:files></m:document>"_s
        << u"FilesField"_s << u"h1@http://a/1 restricted|h2@"_s
        << u"h1@http://a/1 restricted|h2@"_s;
    QTest::newRow("unknown type and importer")
        << u"<m:document><m:id>1</m:id><m:type>Scroll</m:type><m:importer>Quill</m:importer></m:document>"_s
        << u"ImporterField"_s << u"UnknownImporter"_s << u"UnknownImporter"_s;
    QTest::newRow("type") << u"<m:document><m:id>1</m:id><m:type>Book</m:type></m:document>"_s
                          << u"TypeField"_s << u"Book"_s << u"Book"_s;
    QTest::newRow("urls")
        << u"<m:document><m:id>1</m:id><m:uris><m:uri>http://a/b</m:uri><m:uri>http://c/</m:uri></m:uris></m:document>"_s
        << u"UrlsField"_s << u"http://a/b|http://c/"_s << u"http://a/b|http://c/"_s;
    QTest::newRow("unknown child skipped, reading goes on")
        << u"<m:document><m:id>1</m:id><m:requestMetadata>false</"
           u"m:requestMetadata><m:other><m:title>X</m:title></m:other>"
           u"<m:title>T</m:title></m:document>"_s
        << u"TitleField"_s << u"T"_s << u"T"_s;
}

void TestRemoteDocumentXmlParser::readers()
{
    QFETCH(QString, xml);
    QFETCH(QString, probe);
    QFETCH(QString, stream);
    QFETCH(QString, dom);
    QCOMPARE(describe(streamRead(answer(xml)), probe), stream);
    QCOMPARE(describe(domRead(answer(xml)), probe), dom);
}

void TestRemoteDocumentXmlParser::roundTrip_data()
{
    QTest::addColumn<bool>("stream");
    QTest::newRow("stream reader") << true;
    QTest::newRow("DOM reader") << false;
}

void TestRemoteDocumentXmlParser::roundTrip()
{
    QFETCH(bool, stream);
    const RemoteDocument original = fixture();
    const QString xml = answer(QString::fromUtf8(written(original, Flags(7))));
    const RemoteDocument read = stream ? streamRead(xml) : domRead(xml);

    QCOMPARE(read.remoteId, original.remoteId);
    QCOMPARE(read.remoteGroupId, original.remoteGroupId);
    QCOMPARE(read.folderIds, original.folderIds);
    QCOMPARE(read.status, RemoteEnums::ObjectModified);
    QVERIFY(read.document);
    if (stream)
        QCOMPARE(read.version, original.version);

    const QHash<Document::Field, QVariant> fields = original.document->fields();
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        const QString name = Document::nameFromField(it.key());
        if (!RemoteDocumentXmlParser::syncField(it.key())) {
            QCOMPARE(describe(read, name), u"<unset>"_s);
            continue;
        }
        QString expected = render(*it);
        if (it.key() == Document::KeywordsField && !stream)
            expected = u"alpha|beta"_s; // the record's setter sorts them
        if (it.key() == Document::NoteField && !stream)
            expected += u'\n'; // the DOM writer ends the element's text with a line break
        if (it.key() == Document::FilesField)
            expected = u"0123abcd@"_s; // only the hash travels to the server
        QCOMPARE(describe(read, name), expected);
    }
    QCOMPARE(read.document->fieldValue<QString>(Document::TitleField), bmpTitle);
}

void TestRemoteDocumentXmlParser::plainTextNoteIsSentAsMarkup()
{
    // A note from an import may be plain text; it must reach the server, not vanish.
    const QString plain = u"Plain & simple text"_s;
    RemoteDocument record(Document::create(uuid));
    QHash<Document::Field, QVariant> fields;
    fields.insert(Document::NoteField, plain);
    record.document->setFields(fields);

    const QString xml = answer(QString::fromUtf8(written(record, Flags(1))));
    for (const RemoteDocument &read : { streamRead(xml), domRead(xml) }) {
        const QString note = read.document->fieldValue<QString>(Document::NoteField);
        QVERIFY2(note.startsWith(u"<m:note"_s), qPrintable(note));
        QCOMPARE(NoteFormatter::noteXmlToPlainText(note).trimmed(), plain);
    }
}

void TestRemoteDocumentXmlParser::streamReaderStopsOnTheDocumentsEnd()
{
    XmlStreamReader reader(answer(u"<m:document><m:id>1</m:id><m:title>A</m:title></m:document>"
                                  u"<m:document><m:id>2</m:id></m:document>"_s));
    reader.readToStartElement();
    RemoteDocumentXmlParser parser;
    QList<quint64> ids;
    QStringList titles;
    while (!reader.atEnd()) {
        if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == u"document"_s) {
            const RemoteDocument read = parser.read(&reader);
            QCOMPARE(reader.tokenType(), QXmlStreamReader::EndElement);
            ids.append(read.remoteId);
            titles.append(read.document ? read.document->fieldValue<QString>(Document::TitleField)
                                        : QString());
        }
    }
    QCOMPARE(ids, (QList<quint64> { 1, 2 }));
    QCOMPARE(titles, (QStringList { u"A"_s, QString() }));
    QVERIFY(!reader.hasError());
}

void TestRemoteDocumentXmlParser::fieldTagTable()
{
    // Filled by the first read, and again by the first read after it was emptied; a fill adds
    // to what the table holds.
    auto &table = RemoteDocumentXmlParser::fieldTagNames;
    table.clear();
    QCOMPARE(streamRead(answer(u"<m:document><m:title>T</m:title></m:document>"_s))
                 .document->fieldValue<QString>(Document::TitleField),
        u"T"_s);
    QCOMPARE(table.size(), 77);
    RemoteDocumentXmlParser::populateFieldTagNameList();
    QCOMPARE(table.size(), 154);
    table.resize(77);
    QCOMPARE(domRead(answer(u"<m:document><m:id>1</m:id><m:title>T</m:title></m:document>"_s))
                 .document->fieldValue<QString>(Document::TitleField),
        u"T"_s);
    QCOMPARE(table.size(), 77);
    QCOMPARE(table.first().field, Document::ConfirmedField);
    QCOMPARE(table.first().tagName, u"m:confirmed"_s);
    QCOMPARE(table.last().field, Document::YearField);
    QCOMPARE(table.last().tagName, u"m:year"_s);
    for (const auto &entry : table) {
        if (entry.field == Document::UrlsField)
            QCOMPARE(entry.tagName, u"m:uris"_s);
        if (entry.field == Document::HideFromQuilleryWebIndexField)
            QCOMPARE(entry.tagName, u"m:hideFromQuilleryWebIndex"_s);
    }
    QVERIFY(!RemoteDocumentXmlParser::syncField(Document::UserField));
    QVERIFY(!RemoteDocumentXmlParser::syncField(Document::ModifiedField));
    QVERIFY(!RemoteDocumentXmlParser::syncField(Document::EditableSeparatorField));
    QVERIFY(RemoteDocumentXmlParser::syncField(Document::NullField));
    QVERIFY(RemoteDocumentXmlParser::syncField(Document::TitleField));
}

void TestRemoteDocumentXmlParser::noteComesBackAsSent_data()
{
    QTest::addColumn<QString>("note");
    QTest::newRow("blank between two runs")
        << u"<m:note><m:bold>x</m:bold> <m:italic>y</m:italic></m:note>"_s;
    QTest::newRow("blanks after a line break")
        << u"<m:note>a<m:linebreak/><m:linebreak/>  <m:linebreak/>b</m:note>"_s;
    QTest::newRow("aligned paragraphs")
        << u"<m:note><m:center>x</m:center><m:right>y <m:bold>z</m:bold></m:right></m:note>"_s;
}

void TestRemoteDocumentXmlParser::noteComesBackAsSent()
{
    // The request is indented; neither that layout nor the loss of a lone blank may reach the
    // note the server hands back.
    QFETCH(QString, note);
    RemoteDocument record(Document::create(uuid));
    QHash<Document::Field, QVariant> fields;
    fields.insert(Document::NoteField, note);
    record.document->setFields(fields);
    record.remoteId = 5;
    const RemoteDocument read = streamRead(answer(QString::fromUtf8(written(record, Flags(7)))));
    QCOMPARE(read.document->fieldValue<QString>(Document::NoteField), note);
}

void TestRemoteDocumentXmlParser::deepNoteKeepsItsWords_data()
{
    QTest::addColumn<bool>("sent");
    QTest::addColumn<int>("levels");
    QTest::newRow("answer read as a DOM") << false << 20000;
    QTest::newRow("answer read as a DOM, fifty thousand levels") << false << 50000;
    QTest::newRow("note sent") << true << 20000;
    QTest::newRow("answer read as a DOM, as deep as note markup goes") << false << 64;
    QTest::newRow("note sent, as deep as note markup goes") << true << 64;
}

void TestRemoteDocumentXmlParser::deepNoteKeepsItsWords()
{
    // Markup nested tens of thousands of levels deep, as a broken or hostile answer may hand
    // over: the toolkit's DOM writer recursed once a level and overflowed the stack.
    QFETCH(bool, sent);
    QFETCH(int, levels);
    const QString note = u"<m:note>"_s + u"<m:bold>"_s.repeated(levels) + u"deep words"_s
        + u"</m:bold>"_s.repeated(levels) + u"</m:note>"_s;
    QString read;
    if (sent) {
        RemoteDocument record(Document::create(uuid));
        record.document->setFields({ { Document::NoteField, note } });
        record.remoteId = 5;
        read = streamRead(answer(QString::fromUtf8(written(record, Flags(7)))))
                   .document->fieldValue<QString>(Document::NoteField);
    } else {
        const QString xml = answer(
            u"<m:documents><m:document><m:id>5</m:id>"_s + note + u"</m:document></m:documents>"_s);
        read = domRead(xml).document->fieldValue<QString>(Document::NoteField);
    }
    QVERIFY2(read.contains(u"deep words"_s), qPrintable(read.left(200)));
    // Markup no deeper than a note's stays as it came.
    if (levels <= 64)
        QCOMPARE(read.count(u"<m:bold>"_s), levels);
}

QTEST_GUILESS_MAIN(TestRemoteDocumentXmlParser)
#include "tst_RemoteDocumentXmlParser.moc"
