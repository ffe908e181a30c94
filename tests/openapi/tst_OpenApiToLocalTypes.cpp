/*
 * Checks how records read from the web service's JSON become local documents: their types, author
 * names, fields, addresses, files and PubMed ids. Each test builds a record, either from JSON text
 * through readRecord or with setters, passes it to OpenApiToLocalTypes and compares what comes
 * back. initTestCase runs before the other tests and sets the data folder and the two server names
 * that the expected addresses contain. Slots ending in _data supply the rows, and the slot of the
 * same name runs once for each row. Several tests change one member of fullRecord, so its values
 * are shared expectations.
 */
#include <openapi/OpenApiToLocalTypes.h>

#include <data/records/DocumentFile.h>
#include <shared/GlobalSettingStore.h>
#include <shared/GlobalSettings.h>
#include <shared/JsonUtils.h>
#include <shared/Settings.h>

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace OpenApiToLocalTypesTest {

// Reads JSON text into a record of the given type through the record's own fromQVariant. A record
// that does not read ends the whole program: QVERIFY expands to a plain return, which cannot
// compile in a function that returns a value.
template <typename Record> Record readRecord(const QByteArray &json)
{
    bool ok = false;
    QString error;
    const Record record = Record::fromQVariant(JsonUtils::parse(json), &ok, error);
    if (!ok)
        qFatal("the test's record does not read: %s", qPrintable(error));
    return record;
}

OApiAuthor author(const QString &forename, const QString &surname)
{
    OApiAuthor record;
    record.setForename(forename);
    record.setSurname(surname);
    return record;
}

// A catalogue document with every member this conversion reads, and a few it leaves alone.
const QByteArray fullRecord
    = R"({)"
      R"("id": "cat-1", "title": "Deep Sediments", "abstract": "Cores from the shelf.",)"
      R"("published_in": "Marine Letters", "year": 2011, "pages": "3-9", "volume": "12",)"
      R"("issue": "4", "file_hash": "ignored", "type": "book_section",)"
      R"("keywords": ["shelf", "cores", "shelf"],)"
      R"("authors": [{"forename": "Anna Maria", "surname": "Lopez"}, {"forename": "", "surname": "Ng"}],)"
      R"("identifiers": {"doi": "10.1/x", "issn": "1234-5678", "isbn": "978-0", "arxiv": "1101.1",)"
      R"("pmid": "123456", "ssm": "s", "scopus": "c"},)"
      R"("website": "http://journal.example.org/a", "url": "deep-sediments",)"
      R"("public_file_hash": "0123456789abcdef0123456789abcdef01234567",)"
      R"("stats": {"readers": 3})"
      R"(})";

} // namespace OpenApiToLocalTypesTest

using namespace OpenApiToLocalTypesTest;

// Qt Test finds the private slots through the meta-object and runs them in the order declared
// here. A new test must be declared under Q_SLOTS, or it never runs.
class TestOpenApiToLocalTypes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void rawTypes_data();
    void rawTypes();
    void authorNames_data();
    void authorNames();
    void summariesInOrder();
    void catalogueDocumentFields();
    void catalogueUrl_data();
    void catalogueUrl();
    void publicFile_data();
    void publicFile();
    void emptyValuesLeaveFieldsUnset();
    void pubMedIds_data();
    void pubMedIds();

private:
    // Lives as long as the test object and is deleted with it, so the path stored as dataDirectory
    // stays valid through every test.
    QTemporaryDir m_dataDir;
};

void TestOpenApiToLocalTypes::initTestCase()
{
    // Test mode and the two application names come before the first use of Settings::global()
    // here, because the standard paths depend on all three.
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(u"Quillery Tests"_s);
    QCoreApplication::setApplicationName(u"tst_OpenApiToLocalTypes"_s);
    Settings::global()->store()->setValue(u"dataDirectory"_s, m_dataDir.path());
    // The host in the expected addresses of catalogueUrl_data. Changing it here means changing
    // those rows too.
    Settings::global()->setValue(
        Settings::QuilleryWeb_Server, u"www.example.org"_s, Settings::SessionOnly);
    // The host in the expected download addresses of publicFile_data, kept different from the web
    // server so that a mix-up of the two shows.
    Settings::global()->setValue(
        Settings::QuilleryWeb_OpenApiServer, u"api.example.org"_s, Settings::SessionOnly);
}

// One underscore or one blank separates words, and a raised first letter is accepted. Any other
// spelling in these rows falls back to Generic instead of failing. The enum travels as int, so the
// column needs no meta-type of its own.
void TestOpenApiToLocalTypes::rawTypes_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<int>("type");
    QTest::newRow("journal") << u"journal"_s << int(Document::JournalArticle);
    QTest::newRow("Journal") << u"Journal"_s << int(Document::JournalArticle);
    QTest::newRow("journal_article") << u"journal_article"_s << int(Document::JournalArticle);
    QTest::newRow("book") << u"book"_s << int(Document::Book);
    QTest::newRow("book_section") << u"book_section"_s << int(Document::BookSection);
    QTest::newRow("blank separates") << u"book section"_s << int(Document::BookSection);
    QTest::newRow("conference") << u"conference_proceedings"_s
                                << int(Document::ConferenceProceedings);
    QTest::newRow("working_paper") << u"working_paper"_s << int(Document::WorkingPaper);
    QTest::newRow("web_page") << u"web_page"_s << int(Document::WebPage);
    QTest::newRow("television") << u"television_broadcast"_s << int(Document::TelevisionBroadcast);
    // Letter case is not ignored altogether: "Journal" is a journal article, but "JOURNAL" is
    // Generic.
    QTest::newRow("only first letters raised") << u"JOURNAL"_s << int(Document::Generic);
    QTest::newRow("generic") << u"generic"_s << int(Document::Generic);
    QTest::newRow("empty") << QString() << int(Document::Generic);
    // Separators are neither merged nor trimmed. "book__section" has an empty word in the middle,
    // so it does not match "book_section"; the next two rows do the same at the end and at the
    // start.
    QTest::newRow("two underscores") << u"book__section"_s << int(Document::Generic);
    QTest::newRow("trailing underscore") << u"journal_"_s << int(Document::Generic);
    QTest::newRow("leading blank") << u" book"_s << int(Document::Generic);
    QTest::newRow("unknown") << u"podcast"_s << int(Document::Generic);
}

void TestOpenApiToLocalTypes::rawTypes()
{
    QFETCH(QString, raw);
    QFETCH(int, type);
    QCOMPARE(int(OpenApiToLocalTypes::convertCanonicalDocumentRawType(raw)), type);
}

// A name is a list of the forename's parts followed by the surname as one last part. The forename
// splits at every single blank and empty parts stay: "A  B" with "C" gives "A", "", "B", "C".
void TestOpenApiToLocalTypes::authorNames_data()
{
    QTest::addColumn<QString>("forename");
    QTest::addColumn<QString>("surname");
    QTest::addColumn<QStringList>("name");
    QTest::newRow("two forenames")
        << u"Anna Maria"_s << u"Lopez"_s << QStringList { u"Anna"_s, u"Maria"_s, u"Lopez"_s };
    // An empty forename still yields one empty part, so the surname is second in the list, not
    // first.
    QTest::newRow("no forename") << QString() << u"Lopez"_s
                                 << QStringList { QString(), u"Lopez"_s };
    QTest::newRow("double blank kept")
        << u"A  B"_s << u"C"_s << QStringList { u"A"_s, QString(), u"B"_s, u"C"_s };
    // The blank at the end of "jo " leaves an empty part after "jo", while the blank inside "van
    // Dam" splits nothing because it is in the surname.
    QTest::newRow("no trimming, no case change")
        << u"jo "_s << u"van Dam"_s << QStringList { u"jo"_s, QString(), u"van Dam"_s };
}

void TestOpenApiToLocalTypes::authorNames()
{
    QFETCH(QString, forename);
    QFETCH(QString, surname);
    QFETCH(QStringList, name);
    QCOMPARE(OpenApiToLocalTypes::convertAuthor(author(forename, surname)), name);
}

void TestOpenApiToLocalTypes::summariesInOrder()
{
    // The first summary has every value set. The second has an empty outlet, year 0, no authors
    // and no doi member at all, which covers both empty and absent values.
    const auto summaries = readRecord<OApiDocumentSummaryList>(
        R"([)"
        R"({"uuid": "u1", "title": "First", "publication_outlet": "J1", "year": 2001, "doi": "10.1/a",)"
        R"("quillery_url": "x", "authors": [{"forename": "Bo", "surname": "Chen"}]},)"
        R"({"uuid": "u2", "title": "Second", "publication_outlet": "", "year": 0,)"
        R"("quillery_url": "x", "authors": []},)"
        R"({"uuid": "u3", "title": "Third", "publication_outlet": "J3", "year": 2003,)"
        R"("quillery_url": "x", "authors": []})"
        R"(])");
    const QList<CanonicalDocument> documents
        = OpenApiToLocalTypes::convertCanonicalDocuments(summaries);
    // QCOMPARE leaves the test on failure, so the at(0) and at(1) calls further down stay in
    // range.
    QCOMPARE(documents.size(), 3);
    QStringList ids;
    QSet<QString> uuids;
    for (const CanonicalDocument &document : documents) {
        ids.append(document.id());
        QVERIFY(document.metadata());
        // The summaries carry no type, so the documents keep the Generic one.
        QCOMPARE(document.metadata()->type(), Document::Generic);
        QVERIFY(!document.metadata()->isSaved());
        // The summaries do send a quillery_url, but it does not become the catalogue address.
        QVERIFY(document.catalogUrl().isEmpty());
        // The service's "uuid" ends up in id(). The local document has a uuid of its own, and the
        // set holds three entries only if all three differ.
        uuids.insert(document.metadata()->uuid());
    }
    QCOMPARE(ids, (QStringList { u"u1"_s, u"u2"_s, u"u3"_s }));
    QCOMPARE(uuids.size(), 3);

    const Document::Pointer first = documents.at(0).metadata();
    QCOMPARE(first->fieldValue<QString>(Document::TitleField), u"First"_s);
    QCOMPARE(first->fieldValue<QString>(Document::PublicationField), u"J1"_s);
    QCOMPARE(first->year(), 2001);
    QCOMPARE(first->fieldValue<QString>(Document::DoiField), u"10.1/a"_s);
    QCOMPARE(first->authors(), (QList<QStringList> { { u"Bo"_s, u"Chen"_s } }));
    // Looks at the stored variant itself: the field must hold exactly a list of string lists, not
    // something that merely converts to one.
    const QVariant authors = first->fieldValue<QVariant>(Document::AuthorsField);
    QCOMPARE(authors.metaType(), QMetaType::fromType<QList<QStringList>>());

    const Document::Pointer second = documents.at(1).metadata();
    // An unset field is an invalid variant. Year 0 or an empty text stored as a value would be
    // valid and fail here.
    for (const Document::Field field : { Document::YearField, Document::PublicationField,
             Document::AuthorsField, Document::DoiField })
        QVERIFY2(!second->fieldValue<QVariant>(field).isValid(),
            qPrintable(Document::nameFromField(field)));
}

void TestOpenApiToLocalTypes::catalogueDocumentFields()
{
    // One second of slack allows for a time kept in whole seconds: 12:00:05.700 cut to 12:00:05
    // still lies after 12:00:04.700.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    const CanonicalDocument canonical = OpenApiToLocalTypes::convertCanonicalDocument(
        readRecord<OApiCanonicalDocument>(fullRecord));
    QCOMPARE(canonical.id(), u"cat-1"_s);
    // Stays empty although the record has a public file hash; that hash shows up in the document's
    // files instead, as publicFile checks.
    QVERIFY(canonical.downloadUrl().isEmpty());
    QCOMPARE(canonical.lastModified(), 0u);
    const Document::Pointer document = canonical.metadata();
    QVERIFY(document);
    QVERIFY(document->added() >= before);
    QCOMPARE(document->fieldValue<QString>(Document::TitleField), u"Deep Sediments"_s);
    QCOMPARE(document->fieldValue<QString>(Document::AbstractField), u"Cores from the shelf."_s);
    QCOMPARE(document->fieldValue<QString>(Document::PublicationField), u"Marine Letters"_s);
    QCOMPARE(document->year(), 2011);
    QCOMPARE(document->fieldValue<QString>(Document::PagesField), u"3-9"_s);
    QCOMPARE(document->fieldValue<QString>(Document::VolumeField), u"12"_s);
    // The record sends issue "4", and the conversion leaves the field unset.
    QVERIFY(!document->fieldValue<QVariant>(Document::IssueField).isValid());
    // The record sends "shelf", "cores", "shelf": the repeated keyword appears once and the result
    // is in alphabetical order.
    QCOMPARE(document->keywords(), (QStringList { u"cores"_s, u"shelf"_s }));
    QCOMPARE(document->authors(),
        (QList<QStringList> { { u"Anna"_s, u"Maria"_s, u"Lopez"_s }, { QString(), u"Ng"_s } }));
    QCOMPARE(document->type(), Document::BookSection);
    QCOMPARE(document->fieldValue<QString>(Document::DoiField), u"10.1/x"_s);
    QCOMPARE(document->fieldValue<QString>(Document::IssnField), u"1234-5678"_s);
    QCOMPARE(document->fieldValue<QString>(Document::IsbnField), u"978-0"_s);
    QCOMPARE(document->fieldValue<QString>(Document::ArxivIdField), u"1101.1"_s);
    const QVariant pmid = document->fieldValue<QVariant>(Document::PmidField);
    // The service sends the id as text. value<quint64>() would also convert a stored string, so
    // only the type check shows that a number was stored.
    QCOMPARE(pmid.metaType(), QMetaType::fromType<quint64>());
    QCOMPARE(pmid.value<quint64>(), quint64(123456));
    // Only "website" becomes an address of the document. The record's "url" member goes into
    // catalogUrl, which catalogueUrl tests.
    QCOMPARE(document->urls(), (QList<QUrl> { QUrl(u"http://journal.example.org/a"_s) }));
}

// A bare word becomes a page below /research/ on the web server, closed with a slash, while a full
// address is kept as its own.
void TestOpenApiToLocalTypes::catalogueUrl_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<QUrl>("catalogUrl");
    QTest::newRow("path word") << u"deep-sediments"_s
                               << QUrl(u"https://www.example.org/research/deep-sediments/"_s);
    QTest::newRow("absolute") << u"https://elsewhere.example.net/p/1"_s
                              << QUrl(u"https://elsewhere.example.net/p/1"_s);
    // An address is read as a browser reads it: a blank in it makes no catalogue path.
    QTest::newRow("absolute with a blank")
        << u"https://elsewhere.example.net/p/deep sediments"_s
        << QUrl(u"https://elsewhere.example.net/p/deep%20sediments"_s);
    // No word gives an empty address, not the bare /research/ folder.
    QTest::newRow("empty") << QString() << QUrl();
}

void TestOpenApiToLocalTypes::catalogueUrl()
{
    QFETCH(QString, url);
    QFETCH(QUrl, catalogUrl);
    // Starts from the full record and replaces one member, so a difference between rows can come
    // only from the url.
    auto record = readRecord<OApiCanonicalDocument>(fullRecord);
    record.setUrl(url);
    QCOMPARE(OpenApiToLocalTypes::convertCanonicalDocument(record).catalogUrl(), catalogUrl);
}

// The hash is the last segment of the download address. In the second row the slash, question mark
// and number sign become %2F, %3F and %23, so they cannot start another segment, a query or a
// fragment.
void TestOpenApiToLocalTypes::publicFile_data()
{
    QTest::addColumn<QString>("hash");
    QTest::addColumn<QString>("remote");
    QTest::newRow("hash") << u"0123456789abcdef0123456789abcdef01234567"_s
                          << u"https://api.example.org/document/download/hash/"
                             "0123456789abcdef0123456789abcdef01234567/"_s;
    // Whatever the service sends stays inside its one path segment.
    QTest::newRow("hostile hash") << u"../x?y#z"_s
                                  << u"https://api.example.org/document/download/hash/"
                                     "..%2Fx%3Fy%23z/"_s;
    QTest::newRow("no hash") << QString() << QString();
}

void TestOpenApiToLocalTypes::publicFile()
{
    QFETCH(QString, hash);
    QFETCH(QString, remote);
    auto record = readRecord<OApiCanonicalDocument>(fullRecord);
    record.setPublicFileHash(hash);
    const QList<DocumentFile> files
        = OpenApiToLocalTypes::convertCanonicalDocument(record).metadata()->files();
    if (hash.isEmpty()) {
        QVERIFY(files.isEmpty());
        QVERIFY(!record.fileHash().isEmpty()); // the private hash is never used
        // Leaves before first() below, which must not be called on an empty list.
        return;
    }
    QCOMPARE(files.size(), 1);
    QCOMPARE(files.first().hash(), hash);
    QVERIFY(files.first().localFile().isEmpty());
    // Compared fully encoded, so that the percent escapes are part of the compared text.
    QCOMPARE(files.first().remoteFile().toString(QUrl::FullyEncoded), remote);
    QVERIFY(!files.first().isDownloadRestricted());
}

// Combines members that are present but empty or zero, a PubMed id that is no number, and members
// missing altogether, such as authors and keywords. All must leave their fields unset.
void TestOpenApiToLocalTypes::emptyValuesLeaveFieldsUnset()
{
    const Document::Pointer document = OpenApiToLocalTypes::convertCanonicalDocument(
        readRecord<OApiCanonicalDocument>(
            R"({"title": "", "url": "", "year": 0, "stats": {"readers": 0},)"
            R"("identifiers": {"pmid": "12ab"}, "type": "JOURNAL"})"))
                                           .metadata();
    for (const Document::Field field :
        { Document::TitleField, Document::YearField, Document::PmidField, Document::UrlsField,
            Document::FilesField, Document::AuthorsField, Document::KeywordsField })
        QVERIFY2(!document->fieldValue<QVariant>(field).isValid(),
            qPrintable(Document::nameFromField(field)));
    QCOMPARE(document->type(), Document::Generic);
    // The record names no time of adding, yet the document has one.
    QVERIFY(document->added().isValid());
}

void TestOpenApiToLocalTypes::pubMedIds_data()
{
    QTest::addColumn<QString>("sent");
    QTest::addColumn<quint64>("kept"); // 0: the field stays unset
    QTest::newRow("number") << u"123456"_s << quint64(123456);
    // 3000000000 is above 2147483647, the largest signed 32-bit value, so reading the id as an int
    // would lose it.
    QTest::newRow("past 31 bits") << u"3000000000"_s << quint64(3000000000);
    QTest::newRow("letters") << u"12ab"_s << quint64(0);
    QTest::newRow("negative") << u"-7"_s << quint64(0);
    // Zero is treated as no id, which is why 0 can mark an unset field in the "kept" column.
    QTest::newRow("zero") << u"0"_s << quint64(0);
}

void TestOpenApiToLocalTypes::pubMedIds()
{
    QFETCH(QString, sent);
    QFETCH(quint64, kept);
    auto record = readRecord<OApiCanonicalDocument>(fullRecord);
    // The identifiers are a nested record: taken out, changed and put back with setIdentifiers
    // before the conversion.
    OApiDocumentIdentifiers identifiers = record.identifiers();
    identifiers.setPmid(sent);
    record.setIdentifiers(identifiers);
    const Document::Pointer document
        = OpenApiToLocalTypes::convertCanonicalDocument(record).metadata();
    const QVariant pmid = document->fieldValue<QVariant>(Document::PmidField);
    if (!kept) {
        // On failure the message shows which value was stored although none should be.
        QVERIFY2(!pmid.isValid(), qPrintable(pmid.toString()));
        return;
    }
    QCOMPARE(pmid.metaType(), QMetaType::fromType<quint64>());
    QCOMPARE(pmid.value<quint64>(), kept);
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestOpenApiToLocalTypes)
#include "tst_OpenApiToLocalTypes.moc"
