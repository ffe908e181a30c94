#include <openapi/OpenApiAnnotationsJson.h>
#include <openapi/OpenApiDocumentJson.h>

#include <data/records/DocumentFile.h>
#include <localData/PdfHighlight.h>
#include <localData/PdfNote.h>
#include <shared/JsonUtils.h>

#include <QTest>

using namespace Qt::StringLiterals;

namespace OpenApiDocumentJsonTest {

const QString documentUuid = u"{6f1c1a8e-0d5b-4b8e-9c39-2b1f3e7a9d10}"_s;
const QDateTime created(QDate(2013, 5, 20), QTime(14, 3));
const QDateTime modified(QDate(2013, 5, 21), QTime(9, 30, 15));

// JSON text in the writer's form (keys sorted, no blanks), to compare with texts written by hand.
QByteArray goldenJson(const QByteArray &json)
{
    bool ok = false;
    const QVariant value = JsonUtils::parse(json, &ok);
    if (!ok)
        qFatal("the test's JSON does not parse: %s", json.constData());
    return JsonUtils::toCompactJson(value);
}

QSharedPointer<Annotation> highlight(const QList<PdfRect> &region, const QString &uuid)
{
    return QSharedPointer<PdfHighlight>::create(
        region, u"a1b2"_s, QString(), created, Annotation::Linked, uuid);
}

QSharedPointer<Annotation> note(const PdfPoint &point, const QString &uuid)
{
    return QSharedPointer<PdfNote>::create(
        point, u"c3d4"_s, u"someone"_s, created, modified, uuid, u"see p. 2"_s, Annotation::Linked);
}

Document::Pointer journalArticle()
{
    const Document::Pointer document = Document::create(documentUuid);
    document->setType(Document::JournalArticle);
    document->setFieldValue(Document::TitleField, u"Deep Sediments"_s);
    document->setFieldValue(Document::PublicationField, u"Marine Letters"_s);
    document->setYear(2011);
    document->setAuthors({ { u"Anna"_s, u"Maria"_s, u"Lopez"_s }, { u"Ng"_s }, {} });
    document->setFieldValue(Document::EditorsField, QList<QStringList> { { u"Ed"_s, u"Itor"_s } });
    document->setKeywords({ u"shelf"_s, u"cores"_s });
    document->setTags({ u"to read"_s });
    document->setFieldValue(Document::FavouriteField, true);
    document->setFieldValue(Document::ReadField, true);
    document->setFieldValue(Document::DoiField, u"10.1/x"_s);
    document->setPmid(123456);
    document->setFieldValue(Document::ArxivIdField, u"1101.1"_s);
    document->setFieldValue(Document::DateAccessedField, u"2013-06-01"_s);
    document->setFieldValue(Document::CitationKeyField, u"Lopez2011"_s);
    document->setFieldValue(Document::HideFromQuilleryWebIndexField, true);
    document->setFieldValue(Document::ImporterField, Document::BibTeXImporter);
    document->setUrls({ QUrl(u"https://journal.example.org/a?b=1"_s) });
    document->setFiles({ DocumentFile(u"aa11"_s, QUrl(u"file:///papers/one.pdf"_s), QUrl()),
        DocumentFile(u"bb22"_s, QUrl(u"file:///papers/two.pdf"_s), QUrl()),
        DocumentFile(u"cc33"_s, QUrl(u"file:///other/three.pdf"_s), QUrl()) });
    return document;
}

} // namespace OpenApiDocumentJsonTest

using namespace OpenApiDocumentJsonTest;

class TestOpenApiDocumentJson : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void documentGolden();
    void emptyDocumentHasEveryListAndIdentifier();
    void fieldKeys_data();
    void fieldKeys();
    void enumerationTexts();
    void annotationGolden();
    void highlightRegions();
    void emptyAndForeignAnnotations();
};

void TestOpenApiDocumentJson::documentGolden()
{
    const QVariantMap map = OpenApiDocumentJson::documentToQVariantMap(
        journalArticle(), { highlight({ PdfRect(1, QRectF(10, 20, 30, 5)) }, u"{h-1}"_s) });
    QCOMPARE(JsonUtils::toCompactJson(map),
        goldenJson(
            R"({)"
            R"("document": {)"
            R"("uuid": "6f1c1a8e-0d5b-4b8e-9c39-2b1f3e7a9d10",)"
            R"("title": "Deep Sediments", "published_in": "Marine Letters", "year": 2011,)"
            R"("keywords": ["cores", "shelf"], "tags": ["to read"], "citationkey": "Lopez2011",)"
            R"("dateAccessed": "2013-06-01", "hidefromquillerywebindex": true,)"
            R"("authors": [{"forename": "Anna Maria", "surname": "Lopez"},)"
            R"({"forename": "", "surname": "Ng"}, {}],)"
            R"("cast": [], "editors": [{"forename": "Ed", "surname": "Itor"}], "producers": [],)"
            R"("translators": [],)"
            R"("urls": ["https://journal.example.org/a?b=1"],)"
            R"("identifiers": {"arxiv": "1101.1", "doi": "10.1/x", "issn": "", "pmid": "123456",)"
            R"("isbn": ""},)"
            R"("type": "JournalArticle", "privacy": "Normal", "importer": "BibTeX")"
            R"(},)"
            R"("files": [{"hash": "aa11", "file": "file:///papers/one.pdf", "filename": "one.pdf"},)"
            R"({"hash": "bb22", "file": "file:///papers/two.pdf", "filename": "two.pdf"},)"
            R"({"hash": "cc33", "file": "file:///other/three.pdf", "filename": "three.pdf"}],)"
            R"("highlights": [{"uuid": "h-1", "hash": "a1b2", "created": "2013-05-20T14:03:00",)"
            R"("regions": [{"page": 1, "top": 20, "left": 10, "bottom": 25,)"
            R"("right": 40}]}],)"
            R"("stickynotes": [])"
            R"(})"));
}

void TestOpenApiDocumentJson::emptyDocumentHasEveryListAndIdentifier()
{
    const Document::Pointer document = Document::create(documentUuid);
    // A privacy or importer stored as a plain number is not taken for the enumeration.
    document->setFieldValue(Document::PrivacyField, 1);
    document->setFieldValue(Document::ImporterField, 3);
    const QVariantMap map = OpenApiDocumentJson::documentToQVariantMap(document, {});
    QCOMPARE(JsonUtils::toCompactJson(map),
        goldenJson(
            R"({)"
            R"("document": {)"
            R"("uuid": "6f1c1a8e-0d5b-4b8e-9c39-2b1f3e7a9d10",)"
            R"("authors": [], "cast": [], "editors": [], "producers": [], "translators": [],)"
            R"("urls": [],)"
            R"("identifiers": {"arxiv": "", "doi": "", "issn": "", "pmid": "", "isbn": ""},)"
            R"("type": "Generic", "privacy": "Normal", "importer": "Manual")"
            R"(},)"
            R"("files": [], "highlights": [], "stickynotes": [])"
            R"(})"));
}

void TestOpenApiDocumentJson::fieldKeys_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("key");
    QTest::newRow("book publication")
        << int(Document::PublicationField) << int(Document::Book) << u"publisher"_s;
    QTest::newRow("article publication")
        << int(Document::PublicationField) << int(Document::JournalArticle) << u"published_in"_s;
    QTest::newRow("publisher") << int(Document::PublisherField) << int(Document::JournalArticle)
                               << u"publisher"_s;
    QTest::newRow("arxiv") << int(Document::ArxivIdField) << int(Document::Generic) << u"arxiv"_s;
    QTest::newRow("date accessed")
        << int(Document::DateAccessedField) << int(Document::Generic) << u"dateAccessed"_s;
    QTest::newRow("series editor")
        << int(Document::SeriesEditorField) << int(Document::Generic) << u"serieseditor"_s;
    QTest::newRow("hide from index") << int(Document::HideFromQuilleryWebIndexField)
                                     << int(Document::Generic) << u"hidefromquillerywebindex"_s;
}

void TestOpenApiDocumentJson::fieldKeys()
{
    QFETCH(int, field);
    QFETCH(int, type);
    QFETCH(QString, key);
    QCOMPARE(OpenApiDocumentJson::fieldToString(
                 static_cast<Document::Field>(field), static_cast<Document::Type>(type)),
        key);
}

void TestOpenApiDocumentJson::enumerationTexts()
{
    QCOMPARE(OpenApiDocumentJson::typeToString(Document::BookSection), u"BookSection"_s);
    QCOMPARE(OpenApiDocumentJson::typeToString(static_cast<Document::Type>(4711)), u"Generic"_s);
    QCOMPARE(OpenApiDocumentJson::privacyToString(Document::PublishedDocument), u"Published"_s);
    const QStringList importers = { u"Unknown"_s, u"Manual"_s, u"EndNote"_s, u"BibTeX"_s, u"Pdf"_s,
        u"Ris"_s, u"CrossRef"_s, u"Migration"_s, u"CiteULike"_s, u"Zotero"_s, u"WordProcessor"_s,
        u"MergedDocuments"_s, u"BundledDocument"_s, u"Catalog"_s };
    for (int value = -1; value <= 12; ++value)
        QCOMPARE(OpenApiDocumentJson::importerToString(static_cast<Document::Importer>(value)),
            importers.at(value + 1));
    QVERIFY(OpenApiDocumentJson::importerToString(static_cast<Document::Importer>(13)).isEmpty());
    QCOMPARE(*OpenApiDocumentJson::initPeopleFields(),
        (QList<Document::Field> { Document::AuthorsField, Document::CastField,
            Document::EditorsField, Document::ProducersField, Document::TranslatorsField }));
}

void TestOpenApiDocumentJson::annotationGolden()
{
    const QVariantMap map = OpenApiAnnotationsJson::toVariantMapJson(
        { note(PdfPoint(2, QPointF(100, 200)), u"{n-1}"_s) });
    QCOMPARE(JsonUtils::toCompactJson(map),
        goldenJson(
            R"({)"
            R"("highlights": [],)"
            R"("stickynotes": [{"uuid": "n-1", "hash": "c3d4", "created": "2013-05-20T14:03:00",)"
            R"("modified": "2013-05-21T09:30:15", "note": "see p. 2",)"
            R"("position": {"page": 2, "left": 100, "top": 200}}])"
            R"(})"));
}

void TestOpenApiDocumentJson::highlightRegions()
{
    // Two pages, a negative height kept as it is, and no braces around the UUID.
    const QVariantMap map = OpenApiAnnotationsJson::toVariantMapJson(
        { highlight({ PdfRect(3, QRectF(10, 20, 30, 5)), PdfRect(4, QRectF(1.5, 700, 2, -12.25)) },
            u"{0a0b0c0d-0000-4000-8000-000000000001}"_s) });
    QCOMPARE(JsonUtils::toCompactJson(map),
        goldenJson(
            R"({)"
            R"("highlights": [{"uuid": "0a0b0c0d-0000-4000-8000-000000000001", "hash": "a1b2",)"
            R"("created": "2013-05-20T14:03:00",)"
            R"("regions": [{"page": 3, "top": 20, "left": 10, "bottom": 25, "right": 40},)"
            R"({"page": 4, "top": 700, "left": 1.5, "bottom": 687.75,)"
            R"("right": 3.5}]}],)"
            R"("stickynotes": [])"
            R"(})"));
}

void TestOpenApiDocumentJson::emptyAndForeignAnnotations()
{
    const QVariantMap expectedEmpty
        = { { u"highlights"_s, QVariantList() }, { u"stickynotes"_s, QVariantList() } };
    QCOMPARE(OpenApiAnnotationsJson::toVariantMapJson({}), expectedEmpty);
    QCOMPARE(
        OpenApiAnnotationsJson::toVariantMapJson({ QSharedPointer<Annotation>() }), expectedEmpty);

    const QVariantMap three = OpenApiAnnotationsJson::toVariantMapJson(
        { highlight({ PdfRect(1, QRectF(0, 0, 1, 1)) }, u"a"_s),
            highlight({ PdfRect(1, QRectF(0, 0, 1, 1)) }, u"b"_s),
            note(PdfPoint(1, QPointF(0, 0)), u"c"_s) });
    QCOMPARE(three.value(u"highlights"_s).toList().size(), 2);
    QCOMPARE(three.value(u"stickynotes"_s).toList().size(), 1);
    for (const QVariant &entry : three.value(u"highlights"_s).toList()) {
        QVERIFY(!entry.toMap().contains(u"note"_s));
        QVERIFY(!entry.toMap().contains(u"modified"_s));
    }
}

QTEST_GUILESS_MAIN(TestOpenApiDocumentJson)
#include "tst_OpenApiDocumentJson.moc"
