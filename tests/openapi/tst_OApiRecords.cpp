#include "OApiRecordClasses.h"

#include <shared/JsonUtils.h>

#include <QTest>

using namespace Qt::StringLiterals;

// One reading: the class, the JSON text given to its reader, the error text expected ("" when
// the reading succeeds) and what the record read is written as. For a record, written holds only
// the keys whose values differ from the default record's; for a list or map, all of it. Empty,
// it stands for the default value.
struct ReadCase
{
    QString className;
    QByteArray json;
    QString error;
    QByteArray written;
};

Q_DECLARE_METATYPE(ReadCase)

namespace {

void addRead(const char *name, const QString &className, const QByteArray &json,
    const QString &error, const QByteArray &written = {})
{
    QTest::newRow(name) << ReadCase { className, json, error, written };
}

QVariant jsonValue(const QByteArray &json)
{
    bool ok = false;
    const QVariant value = JsonUtils::parse(json, &ok);
    if (!ok)
        qFatal("the test's JSON does not parse: %s", json.constData());
    return value;
}

void checkRead()
{
    QFETCH(ReadCase, reading);
    const OApiRecordClass recordClass = oapiRecordClasses().value(reading.className);
    QVERIFY2(recordClass.readAndWrite, qPrintable(reading.className));
    const bool expectOk = reading.error.isEmpty();
    bool ok = !expectOk; // the reader sets its flag either way
    QString error;
    const QVariant written = recordClass.readAndWrite(jsonValue(reading.json), &ok, error);
    QCOMPARE(error, reading.error);
    QCOMPARE(ok, expectOk);

    QVariant expected = recordClass.writtenDefault();
    if (!reading.written.isEmpty()) {
        const QVariant given = jsonValue(reading.written);
        if (expected.metaType().id() == QMetaType::QVariantMap
            && given.metaType().id() == QMetaType::QVariantMap && !expected.toMap().isEmpty()) {
            QVariantMap record = expected.toMap();
            const QVariantMap members = given.toMap();
            for (auto it = members.cbegin(); it != members.cend(); ++it) {
                QVERIFY2(record.contains(it.key()), qPrintable(it.key()));
                record.insert(it.key(), it.value());
            }
            expected = record;
        } else {
            expected = given;
        }
    }
    QCOMPARE(JsonUtils::toCompactJson(written), JsonUtils::toCompactJson(expected));
}

const QByteArray minimalDocument = R"("stats": {"readers": 4}, "title": "T", "url": "/d/1")";
const QByteArray author = R"({"surname": "Curie", "forename": "Marie"})";
const QByteArray summary = R"({"uuid": "u", "title": "t", "authors": [], "publication_outlet": "p",
    "quillery_url": "q", "year": 2001})";
const QByteArray summaryWithoutUrl = R"({"uuid": "u", "title": "t", "authors": [],
    "publication_outlet": "p", "year": 2001})";
const QByteArray profileMain = R"("academic_status_id": "a", "name": "n", "url": "u",
    "photo": "p", "last_synced": 5, "profile_id": 6, "joined": 7, "discipline_id": 8,
    "discipline_name": "d", "academic_status": "s")";
const QByteArray eventCore
    = R"("name": "Opened", "timestamp": 1700000000123, "session_id": "s", "sequence_number": 1)";

// An event with the given origin, properties and sent_at ("" leaves a key out).
QByteArray eventJson(
    const QByteArray &origin, const QByteArray &properties, const QByteArray &sentAt)
{
    QByteArray json = "{" + eventCore;
    if (!origin.isEmpty())
        json += R"(, "origin": )" + origin;
    if (!properties.isEmpty())
        json += R"(, "properties": )" + properties;
    if (!sentAt.isEmpty())
        json += R"(, "sent_at": )" + sentAt;
    return json + "}";
}

} // namespace

class TestOApiRecords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void catalogueDocuments_data();
    void catalogueDocuments() { checkRead(); }
    void documentSummaries_data();
    void documentSummaries() { checkRead(); }
    void catalogueSearchResults_data();
    void catalogueSearchResults() { checkRead(); }
    void citationStyles_data();
    void citationStyles() { checkRead(); }
    void recommendations_data();
    void recommendations() { checkRead(); }
    void enrichmentAnnotations_data();
    void enrichmentAnnotations() { checkRead(); }
    void enrichmentFetchResults_data();
    void enrichmentFetchResults() { checkRead(); }
    void profiles_data();
    void profiles() { checkRead(); }
    void libraryDocumentIds_data();
    void libraryDocumentIds() { checkRead(); }
    void usageEvents_data();
    void usageEvents() { checkRead(); }
};

void TestOApiRecords::catalogueDocuments_data()
{
    QTest::addColumn<ReadCase>("reading");
    const QString document = u"OApiCanonicalDocument"_s;

    addRead("only the required keys", document, "{" + minimalDocument + R"(, "colour": "red"})", {},
        R"({"stats": {"discipline": {}, "country": {}, "academic_status": {}, "readers": 4},
            "title": "T", "url": "/d/1"})");
    addRead("every key", document,
        R"({"website": "w", "volume": "v", "file_hash": "f",
        "stats": {"readers": 4, "country": {"de": 2}}, "title": "T", "url": "/d/1", "issue": "i",
        "abstract": "a", "identifiers": {"doi": "10.1/x"}, "year": 1999, "pages": "1-2",
        "published_in": "J", "public_file_hash": "h", "authors": [)"
            + author + R"(], "keywords": ["k"], "type": "journal", "id": "c1", "categories": [3]})",
        {},
        R"({"website": "w", "volume": "v", "file_hash": "f", "stats": {"discipline": {},
        "country": {"de": 2}, "academic_status": {}, "readers": 4}, "title": "T", "url": "/d/1",
        "issue": "i", "abstract": "a", "identifiers": {"doi": "10.1/x", "isbn": "", "arxiv": "",
        "ssm": "", "scopus": "", "pmid": "", "issn": ""}, "year": 1999, "pages": "1-2",
        "published_in": "J", "public_file_hash": "h", "authors": [)"
            + author
            + R"(], "keywords": ["k"], "type": "journal", "id": "c1", "categories": [3]})");
    addRead("numbers and texts converted", document,
        "{" + minimalDocument
            + R"(, "year": "1999", "keywords": [5, true], "categories": ["abc", "7", 2.5],
            "identifiers": {"pmid": 123456}})",
        {}, R"({"stats": {"discipline": {}, "country": {}, "academic_status": {}, "readers": 4},
            "title": "T", "url": "/d/1", "year": 1999, "keywords": ["5", "true"],
            "categories": [0, 7, 3], "identifiers": {"doi": "", "isbn": "", "arxiv": "", "ssm": "",
            "scopus": "", "pmid": "123456", "issn": ""}})");
    addRead("required text null", document,
        R"({"stats": {"readers": null}, "title": null, "url": "/d/1"})", {},
        R"({"stats": {"discipline": {}, "country": {}, "academic_status": {}, "readers": 0},
            "url": "/d/1"})");
    addRead("empty object", document, "{}", u"Missing-required:stats"_s);
    addRead("stats without title and url", document, R"({"stats": {"readers": 1}})",
        u"Missing-required:title"_s);
    addRead("without url", document, R"({"stats": {"readers": 1}, "title": "T"})",
        u"Missing-required:url"_s);
    addRead("not an object", document, "[]", u"Not-an-Object"_s);
    addRead("stats without readers", document, R"({"stats": {}, "title": "T", "url": "u"})",
        u"OApiDocumentStats.Missing-required:readers"_s);
    addRead("stats null", document, R"({"stats": null, "title": "T", "url": "u"})",
        u"OApiDocumentStats.Not-an-Object"_s);
    for (const char *breakdown : { "discipline", "country", "academic_status" }) {
        addRead(qPrintable(u"%1 is an array"_s.arg(QLatin1StringView(breakdown))), document,
            R"({"stats": {"readers": 1, ")" + QByteArray(breakdown)
                + R"(": []}, "title": "T", "url": "u"})",
            u"OApiDocumentStats.OApiDocumentStatsEntry.Not-a-Map"_s);
    }
    addRead("identifiers null", document, "{" + minimalDocument + R"(, "identifiers": null})",
        u"OApiDocumentIdentifiers.Not-an-Object"_s);
    addRead("second author without forename", document,
        "{" + minimalDocument + R"(, "authors": [)" + author + R"(, {"surname": "B"}]})",
        u"AuthorsList.1:OApiAuthor.Missing-required:forename"_s);
    addRead("first keyword null", document, "{" + minimalDocument + R"(, "keywords": [null]})",
        u"KeywordsList.0:Bad-List-entry"_s);
    addRead("first keyword empty", document, "{" + minimalDocument + R"(, "keywords": ["", "k"]})",
        u"KeywordsList.0:Bad-List-entry"_s);
    addRead("categories a number", document, "{" + minimalDocument + R"(, "categories": 3})",
        u"CategoriesList.Not-a-List"_s);
    addRead("stats and authors broken: stats first", document,
        R"({"stats": [], "title": "T", "url": "u", "authors": [null]})",
        u"OApiDocumentStats.Not-an-Object"_s);

    addRead("author", u"OApiAuthor"_s, R"({"surname": 1, "forename": null, "middle": "M"})", {},
        R"({"surname": "1", "forename": ""})");
    addRead("author with neither name", u"OApiAuthor"_s, "{}", u"Missing-required:surname"_s);
    addRead("empty identifiers", u"OApiDocumentIdentifiers"_s, "{}", {});
    addRead(
        "identifiers not an object", u"OApiDocumentIdentifiers"_s, R"("x")", u"Not-an-Object"_s);
    addRead("stats", u"OApiDocumentStats"_s, R"({"readers": "12", "academic_status": {"phd": 1}})",
        {}, R"({"readers": 12, "academic_status": {"phd": 1}})");

    const QString breakdown = u"OApiDocumentStatsEntry"_s;
    addRead("counts converted", breakdown, R"({"physics": 3, "biology": "4", "chemistry": 2.5})",
        {}, R"({"biology": 4, "chemistry": 3, "physics": 3})");
    addRead("null count", breakdown, R"({"b": null, "a": 1, "c": 2})", u"b:Bad-Map-entry"_s,
        R"({"a": 1})");
    addRead("breakdown an array", breakdown, "[]", u"Not-a-Map"_s);

    const QString documents = u"OApiCanonicalDocuments"_s;
    addRead("no documents", documents, "{}", {}, "{}");
    addRead("documents an array", documents, "[]", u"Not-a-Map"_s);
    addRead("documents under their keys", documents, R"({"x": {)" + minimalDocument + "}}", {},
        R"({"x": {"website": "", "volume": "", "file_hash": "", "stats": {"discipline": {},
        "country": {}, "academic_status": {}, "readers": 4}, "title": "T", "url": "/d/1",
        "issue": "", "abstract": "", "identifiers": {"doi": "", "isbn": "", "arxiv": "",
        "ssm": "", "scopus": "", "pmid": "", "issn": ""}, "year": 0, "pages": "",
        "published_in": "", "public_file_hash": "", "authors": [], "keywords": [], "type": "",
        "id": "", "categories": []}})");
    addRead("broken document", documents, R"({"a": {"title": "T"}})",
        u"a:OApiCanonicalDocument.Missing-required:stats"_s);

    const QString ids = u"OApiCanonicalDocumentIds"_s;
    addRead("ids converted", ids, R"({"doi:1": 7, "pmid:2": "c2"})", {},
        R"({"doi:1": "7", "pmid:2": "c2"})");
    addRead("null id keeps those before it", ids, R"({"c": "z", "b": null, "a": "x"})",
        u"b:Bad-Map-entry"_s, R"({"a": "x"})");
    addRead("empty id", ids, R"({"a": ""})", u"a:Bad-Map-entry"_s, "{}");
    addRead("no ids", ids, "{}", {}, "{}");
    addRead("ids an array", ids, "[]", u"Not-a-Map"_s, "{}");
}

void TestOApiRecords::documentSummaries_data()
{
    QTest::addColumn<ReadCase>("reading");
    const QString summaryClass = u"OApiDocumentSummary"_s;
    const QString result = u"OApiDocumentSearchResult"_s;
    const QString list = u"OApiDocumentSummaryList"_s;
    const QByteArray writtenSummary = R"({"doi": "", "uuid": "u", "title": "t", "authors": [],
        "publication_outlet": "p", "quillery_url": "q", "year": 2001})";

    addRead("summary without doi", summaryClass, summary, {}, writtenSummary);
    addRead("summary lacking title and year", summaryClass,
        R"({"uuid": "u", "authors": [], "publication_outlet": "p", "quillery_url": "q"})",
        u"Missing-required:title"_s);
    addRead("authors null", summaryClass, R"({"uuid": "u", "title": "t", "authors": null,
        "publication_outlet": "p", "quillery_url": "q", "year": 1})",
        u"AuthorsList.Not-a-List"_s);
    addRead("second author null", summaryClass,
        R"({"uuid": "u", "title": "t", "authors": [)" + author
            + R"(, null], "publication_outlet": "p", "quillery_url": "q", "year": 1})",
        u"AuthorsList.1:Bad-List-entry"_s);
    addRead("year no number, doi a number", summaryClass,
        R"({"doi": 10, "uuid": "u",
        "title": "t", "authors": [)"
            + author + R"(], "publication_outlet": "p",
        "quillery_url": "q", "year": "soon"})",
        {},
        R"({"doi": "10", "uuid": "u", "title": "t", "authors": [)" + author
            + R"(], "publication_outlet": "p", "quillery_url": "q", "year": 0})");

    addRead("third summary without address", result,
        R"({"total_results": 3, "items_per_page": 3,
        "documents": [)"
            + summary + ", " + summary + ", " + summaryWithoutUrl + "]}",
        u"OApiDocumentSummaryList.2:OApiDocumentSummary.Missing-required:quillery_url"_s);
    addRead("the same list on its own", list,
        "[" + summary + ", " + summary + ", " + summaryWithoutUrl + "]",
        u"2:OApiDocumentSummary.Missing-required:quillery_url"_s,
        "[" + writtenSummary + ", " + writtenSummary + "]");
    addRead("only the required keys", result,
        R"({"total_results": 1, "documents": [)" + summary + "]}", {},
        R"({"total_results": 1, "documents": [)" + writtenSummary + "]}");
    addRead("page numbers", result, R"({"total_results": -1, "items_per_page": "20",
        "current_page": "first", "total_pages": 4, "documents": []})",
        {}, R"({"total_results": 4294967295, "items_per_page": 20, "total_pages": 4})");
    addRead("without total_results or documents", result, R"({"current_page": 1})",
        u"Missing-required:total_results"_s);
    addRead(
        "without documents", result, R"({"total_results": 1})", u"Missing-required:documents"_s);
    addRead("documents an object", result, R"({"total_results": 1, "documents": {}})",
        u"OApiDocumentSummaryList.Not-a-List"_s);
    addRead("total_results no number", result, R"({"total_results": "many", "documents": []})", {});
    addRead("a summary given as the list", list, summary, u"Not-a-List"_s);
    addRead("summary authors on their own", u"OApiDocumentSummary::AuthorsList"_s,
        "[" + author + R"(, 5])", u"1:OApiAuthor.Not-an-Object"_s, "[" + author + "]");
}

void TestOApiRecords::catalogueSearchResults_data()
{
    QTest::addColumn<ReadCase>("reading");
    const QString result = u"OApiSearchResult"_s;
    const QString hit = u"OApiSearchResultDocument"_s;

    addRead("every key", result, R"({"total": 2, "limit": 10, "offset": 0,
        "documents": [{"url": "/c/1", "id": "c1"}, {"url": "/c/2", "id": 2}]})",
        {}, R"({"total": 2, "limit": 10, "offset": 0,
        "documents": [{"url": "/c/1", "id": "c1"}, {"url": "/c/2", "id": "2"}]})");
    addRead("without offset", result, R"({"total": 1, "limit": 1, "documents": []})",
        u"Missing-required:offset"_s);
    addRead("without limit and offset", result, R"({"total": 1, "documents": []})",
        u"Missing-required:limit"_s);
    addRead("first hit without id", result, R"({"total": 1, "limit": 1, "offset": 0,
        "documents": [{"url": "/c/1"}]})",
        u"OApiSearchResultDocumentList.0:OApiSearchResultDocument.Missing-required:id"_s);
    addRead("second hit null", result, R"({"total": 1, "limit": 1, "offset": 0,
        "documents": [{"url": "/c/1", "id": "c1"}, null]})",
        u"OApiSearchResultDocumentList.1:Bad-List-entry"_s);
    addRead("documents null", result, R"({"total": 1, "limit": 1, "offset": 0,
        "documents": null})",
        u"OApiSearchResultDocumentList.Not-a-List"_s);
    addRead("numbers converted", result, R"({"total": -1, "limit": "ten", "offset": "5",
        "documents": []})",
        {}, R"({"total": 4294967295, "offset": 5})");
    addRead("hit without url and id", hit, "{}", u"Missing-required:url"_s);
    addRead(
        "hit id a number", hit, R"({"url": "/c/9", "id": 9})", {}, R"({"url": "/c/9", "id": "9"})");
    addRead("hits on their own", u"OApiSearchResultDocumentList"_s, R"([{"url": "u", "id": "i"}])",
        {}, R"([{"url": "u", "id": "i"}])");
}

void TestOApiRecords::citationStyles_data()
{
    QTest::addColumn<ReadCase>("reading");
    const QString search = u"OApiStylesSearchResult"_s;
    const QString filter = u"OApiStylesFilterResult"_s;
    const QString style = u"OApiStyle"_s;

    addRead("third style a number", search, R"({"query": "apa", "total": 3, "offset": 0,
        "csls": [{"id": "a"}, {"id": "b"}, 5]})",
        u"CslsList.2:OApiStyle.Not-an-Object"_s);
    addRead("search page", search, R"({"query": "nature", "total": "12", "offset": 20,
        "csls": [{"id": "a", "title": "A", "fileName": "a.csl"}]})",
        {}, R"({"query": "nature", "total": 12, "offset": 20, "csls": [{"updated": "",
        "description": "", "title": "A", "fileName": "a.csl", "authors": "", "id": "a"}]})");
    addRead("search page without styles", search, R"({"query": "q", "total": 0, "offset": 0})", {},
        R"({"query": "q"})");
    addRead("total a word", search, R"({"query": "q", "total": "many", "offset": 0})", {},
        R"({"query": "q"})");
    addRead("without total and offset", search, R"({"query": "q"})", u"Missing-required:total"_s);
    addRead("without query", search, R"({"total": 1, "offset": 0})", u"Missing-required:query"_s);
    addRead("search csls null", search, R"({"query": "q", "total": 0, "offset": 0, "csls": null})",
        u"CslsList.Not-a-List"_s);
    addRead("second style null", search, R"({"query": "q", "total": 2, "offset": 0,
        "csls": [{"id": "a"}, null]})",
        u"CslsList.1:Bad-List-entry"_s);
    addRead("search page not an object", search, "[]", u"Not-an-Object"_s);

    addRead("empty filter answer", filter, "{}", {});
    addRead("filter answer without styles", filter, R"({"csls": []})", {});
    addRead("filter csls null", filter, R"({"csls": null})", u"CslsList.Not-a-List"_s);
    addRead("filter answer a list", filter, "[]", u"Not-an-Object"_s);
    addRead("filter styles on their own", u"OApiStylesFilterResult::CslsList"_s, "[5]",
        u"0:OApiStyle.Not-an-Object"_s, "[]");

    addRead("style with only an id", style, R"({"id": "apa"})", {}, R"({"id": "apa"})");
    addRead("file name spelled in lower case", style, R"({"id": "a", "filename": "a.csl"})", {},
        R"({"id": "a"})");
    addRead("every key", style, R"({"updated": "2013-02-01T00:00:00Z", "description": "d",
        "title": "t", "fileName": "f.csl", "authors": "x, y", "id": "i"})",
        {}, R"({"updated": "2013-02-01T00:00:00Z", "description": "d", "title": "t",
        "fileName": "f.csl", "authors": "x, y", "id": "i"})");
    addRead("style a text", style, R"("apa")", u"Not-an-Object"_s);
}

void TestOApiRecords::recommendations_data()
{
    QTest::addColumn<ReadCase>("reading");
    const QString result = u"OApiRecommendationsResult"_s;
    const QString entry = u"OApiRecommendationsEntry"_s;

    addRead("third entry's first detail without score", result, R"({"recommendations": [
        {"score": 1, "id": "a"}, {"score": 2, "id": "b"},
        {"score": 3, "id": "c", "context": [{"id": "x"}]}]})",
        u"RecommendationsList.2:OApiRecommendationsEntry.ContextList.0:OApiRecommendationsDetail.Missing-required:score"_s);
    addRead("no recommendations", result, R"({"recommendations": []})", {});
    addRead("without recommendations", result, "{}", u"Missing-required:recommendations"_s);
    addRead("recommendations null", result, R"({"recommendations": null})",
        u"RecommendationsList.Not-a-List"_s);
    addRead("first entry null", result, R"({"recommendations": [null, {"score": 1, "id": "a"}]})",
        u"RecommendationsList.0:Bad-List-entry"_s);
    addRead("entry without context", entry, R"({"score": 5, "id": "a"})", {},
        R"({"score": 5, "id": "a"})");
    addRead("entry with context", entry, R"({"score": "7", "id": 12345,
        "context": [{"score": "high", "id": "d"}]})",
        {}, R"({"score": 7, "id": "12345", "context": [{"score": 0, "id": "d"}]})");
    addRead("entry without score and id", entry, "{}", u"Missing-required:score"_s);
    addRead("context null", entry, R"({"score": 1, "id": "a", "context": null})",
        u"ContextList.Not-a-List"_s);
    addRead("detail without id", u"OApiRecommendationsDetail"_s, R"({"score": 1})",
        u"Missing-required:id"_s);
    addRead("details on their own", u"OApiRecommendationsEntry::ContextList"_s,
        R"([{"score": 1, "id": "a"}, ""])", u"1:Bad-List-entry"_s, R"([{"score": 1, "id": "a"}])");
}

void TestOApiRecords::enrichmentAnnotations_data()
{
    QTest::addColumn<ReadCase>("reading");
    const QString annotation = u"OApiEnrichmentAnnotation"_s;
    const QString region = u"OApiEnrichmentRegion"_s;
    const QString box = u"OApiEnrichmentBoundingBox"_s;
    const QByteArray zeroBox = R"({"minx": 0, "miny": 0, "maxx": 0, "maxy": 0})";

    addRead("empty object", annotation, "{}", u"Missing-required:id"_s);
    addRead("only id", annotation, R"({"id": 1})", u"Missing-required:type"_s);
    addRead("id and type", annotation, R"({"id": 1, "type": ".Table"})", {},
        R"({"id": 1, "type": ".Table"})");
    addRead("id null", annotation, R"({"id": null, "type": "t"})", {}, R"({"type": "t"})");
    addRead("id a numeric text", annotation, R"({"id": "7", "type": "t"})", {},
        R"({"id": 7, "type": "t"})");
    addRead("id a word", annotation, R"({"id": "seven", "type": "t"})", {}, R"({"type": "t"})");
    addRead("every key", annotation, R"({"description": "d", "uri": "u", "id": 2,
        "normalized": "n", "type": "t", "classLabel": "c", "label": "l", "data": "<x/>",
        "positions": [{"pageId": 3, "boundingBox": {"minx": 1.5, "miny": "2.25", "maxx": 3,
        "maxy": true}}], "children": [{"id": 3, "type": "c"}]})",
        {}, R"({"description": "d", "uri": "u", "id": 2, "normalized": "n", "type": "t",
        "classLabel": "c", "label": "l", "data": "<x/>", "positions": [{"pageId": 3,
        "boundingBox": {"minx": 1.5, "miny": 2.25, "maxx": 3, "maxy": 1}}],
        "children": [{"description": "", "positions": [], "uri": "", "id": 3, "normalized": "",
        "type": "c", "classLabel": "", "label": "", "data": "", "children": []}]})");
    addRead("positions null", annotation, R"({"id": 1, "type": "t", "positions": null})",
        u"PositionsList.Not-a-List"_s);
    addRead("position null", annotation, R"({"id": 1, "type": "t", "positions": [null]})",
        u"PositionsList.0:Bad-List-entry"_s);
    addRead("position an empty object", annotation, R"({"id": 1, "type": "t", "positions": [{}]})",
        {},
        R"({"id": 1, "type": "t", "positions": [{"boundingBox": )" + zeroBox
            + R"(, "pageId": 0}]})");
    addRead("first position's box without miny", annotation, R"({"id": 1, "type": "t",
        "positions": [{"boundingBox": {"minx": 1, "maxx": 2, "maxy": 3}}]})",
        u"PositionsList.0:OApiEnrichmentRegion.OApiEnrichmentBoundingBox.Missing-required:miny"_s);
    addRead("positions and children broken", annotation, R"({"id": 1, "type": "t",
        "positions": 5, "children": 5})",
        u"PositionsList.Not-a-List"_s);
    addRead("grandchild without type", annotation, R"({"id": 1, "type": "t", "children": [
        {"id": 2, "type": "t", "children": [{"id": 3, "type": "t"}, {"id": 4, "type": "t"},
        {"id": 5}]}]})",
        u"ChildrenList.0:OApiEnrichmentAnnotation.ChildrenList.2:OApiEnrichmentAnnotation.Missing-required:type"_s);
    addRead("failing child", annotation, R"({"id": 1, "type": "t", "label": "kept?",
        "children": [{"id": 2, "type": "t"}, []]})",
        u"ChildrenList.1:OApiEnrichmentAnnotation.Not-an-Object"_s);
    addRead("no children", annotation, R"({"id": 1, "type": "t", "children": []})", {},
        R"({"id": 1, "type": "t"})");

    addRead("region without box", region, R"({"pageId": "4"})", {}, R"({"pageId": 4})");
    addRead("empty region", region, "{}", {});
    addRead("box null", region, R"({"boundingBox": null, "pageId": 1})",
        u"OApiEnrichmentBoundingBox.Not-an-Object"_s);
    addRead("box edge a word", box, R"({"minx": "left", "miny": 1, "maxx": 2, "maxy": null})", {},
        R"({"minx": 0, "miny": 1, "maxx": 2, "maxy": 0})");
    addRead("box without any edge", box, "{}", u"Missing-required:minx"_s);
    addRead("box an array", box, "[1, 2, 3, 4]", u"Not-an-Object"_s);
}

void TestOApiRecords::enrichmentFetchResults_data()
{
    QTest::addColumn<ReadCase>("reading");
    const QString contents = u"OApiEnrichmentContentsFetchResult"_s;
    const QString entities = u"OApiEnrichmentEntitiesFetchResult"_s;
    const QString search = u"OApiEnrichmentEntitySearchResult"_s;

    addRead("empty contents", contents, "{}", {});
    addRead("empty entities", entities, "{}", {});
    addRead("elements an object", contents, R"({"elements": {}})", u"ElementsList.Not-a-List"_s);
    addRead(
        "element null", contents, R"({"elements": [null]})", u"ElementsList.0:Bad-List-entry"_s);
    addRead("first element's second position null", contents, R"({"elements": [
        {"id": 1, "type": "t", "positions": [{}, null]}]})",
        u"ElementsList.0:OApiEnrichmentAnnotation.PositionsList.1:Bad-List-entry"_s);
    addRead("entity an empty object", entities, R"({"entities": [{}]})",
        u"EntitiesList.0:OApiEnrichmentEntity.Missing-required:entity"_s);
    addRead("second entity without type", entities, R"({"entities": [
        {"entity": {"id": 1, "type": "t"}}, {"entity": {"id": 2}}]})",
        u"EntitiesList.1:OApiEnrichmentEntity.OApiEnrichmentAnnotation.Missing-required:type"_s);
    addRead("entities", entities, R"({"entities": [{"entity": {"id": 1, "type": "t",
        "uri": "https://e.example/dna"}}]})",
        {}, R"({"entities": [{"entity": {"description": "", "positions": [],
        "uri": "https://e.example/dna", "id": 1, "normalized": "", "type": "t", "classLabel": "",
        "label": "", "data": "", "children": []}}]})");
    addRead("entity null", u"OApiEnrichmentEntity"_s, R"({"entity": null})",
        u"OApiEnrichmentAnnotation.Not-an-Object"_s);

    addRead("search answer an object", search, "{}", u"Not-a-List"_s, "[]");
    addRead("no matches", search, "[]", {}, "[]");
    addRead("text and null", search, R"(["a", null])", u"1:Bad-List-entry"_s, R"(["a"])");
    addRead("text and empty text", search, R"(["a", ""])", u"1:Bad-List-entry"_s, R"(["a"])");
    addRead("numbers and containers", search, R"([5, {}, []])", {}, R"(["5", "", ""])");
}

void TestOApiRecords::profiles_data()
{
    QTest::addColumn<ReadCase>("reading");
    const QString main = u"OApiProfileMain"_s;
    const QString profile = u"OApiProfile"_s;
    const QByteArray writtenMain = R"({"academic_status_id": "a", "bio": "", "name": "n",
        "url": "u", "photo": "p", "last_synced": 5, "profile_id": 6, "joined": 7,
        "research_interests": "", "discipline_id": 8, "location": "", "discipline_name": "d",
        "academic_status": "s"})";

    addRead("required keys only", main, "{" + profileMain + "}", {}, writtenMain);
    addRead("optional texts", main,
        "{" + profileMain + R"(, "bio": "b", "research_interests": "r", "location": "l"})", {},
        R"({"bio": "b", "research_interests": "r", "location": "l", "academic_status_id": "a",
        "name": "n", "url": "u", "photo": "p", "last_synced": 5, "profile_id": 6, "joined": 7,
        "discipline_id": 8, "discipline_name": "d", "academic_status": "s"})");
    addRead("without name and photo", main, R"({"academic_status_id": "a", "url": "u",
        "last_synced": 5, "profile_id": 6, "joined": 7, "discipline_id": 8,
        "discipline_name": "d", "academic_status": "s"})",
        u"Missing-required:name"_s);
    addRead("numbers converted", main, R"({"academic_status_id": 3, "name": "n", "url": "u",
        "photo": "p", "last_synced": -1, "profile_id": -1, "joined": null, "discipline_id": "x",
        "discipline_name": "d", "academic_status": "s"})",
        {}, R"({"academic_status_id": "3", "name": "n", "url": "u", "photo": "p",
        "last_synced": -1, "profile_id": 4294967295, "discipline_name": "d",
        "academic_status": "s"})");
    addRead("profile", profile, R"({"main": {)" + profileMain + R"(}, "awards": ["x", 2]})", {},
        R"({"main": )" + writtenMain + R"(, "awards": ["x", "2"]})");
    addRead("no awards", profile, R"({"main": {)" + profileMain + R"(}, "awards": []})", {},
        R"({"main": )" + writtenMain + "}");
    addRead("second award null", profile,
        R"({"main": {)" + profileMain + R"(}, "awards": ["x", null]})",
        u"AwardsList.1:Bad-List-entry"_s);
    addRead("second award empty", profile,
        R"({"main": {)" + profileMain + R"(}, "awards": ["x", ""]})",
        u"AwardsList.1:Bad-List-entry"_s);
    addRead("awards a text", profile, R"({"main": {)" + profileMain + R"(}, "awards": "x"})",
        u"AwardsList.Not-a-List"_s);
    addRead("awards null", profile, R"({"main": {)" + profileMain + R"(}, "awards": null})",
        u"AwardsList.Not-a-List"_s);
    addRead("main without joined", profile, R"({"main": {"academic_status_id": "a", "name": "n",
        "url": "u", "photo": "p", "last_synced": 5, "profile_id": 6, "discipline_id": 8,
        "discipline_name": "d", "academic_status": "s"}, "awards": []})",
        u"OApiProfileMain.Missing-required:joined"_s);
    addRead("main an array", profile, R"({"main": [], "awards": null})",
        u"OApiProfileMain.Not-an-Object"_s);
    addRead("without main and awards", profile, "{}", u"Missing-required:main"_s);
    addRead("without awards", profile, R"({"main": {}})", u"Missing-required:awards"_s);
}

void TestOApiRecords::libraryDocumentIds_data()
{
    QTest::addColumn<ReadCase>("reading");
    const QString reply = u"OApiDocumentIdVersion"_s;
    const QString entry = u"OApiDocumentIdVersion2"_s;
    const QString listing = u"OApiDocumentIdVersionList"_s;
    const QByteArray paging
        = R"("total_results": 2, "current_page": 1, "total_pages": 1, "items_per_page": 20)";

    addRead("only version", reply, R"({"version": 3})", {}, R"({"version": 3})");
    addRead("without version", reply, R"({"document_id": "d"})", u"Missing-required:version"_s);
    addRead("version null", reply, R"({"version": null, "document_id": 5})", {},
        R"({"document_id": "5"})");
    addRead("version -1", reply, R"({"version": -1, "document_id": "d"})", {},
        R"({"version": 4294967295, "document_id": "d"})");
    addRead("listing entry with the other id key", entry, R"({"version": 1, "document_id": "d"})",
        {}, R"({"version": 1})");
    addRead("listing entry", entry, R"({"version": "2", "id": "d"})", {},
        R"({"version": 2, "id": "d"})");

    addRead("empty listing", listing, R"({"document_ids": [], "documents": [], )" + paging + "}",
        {}, R"({)" + paging + "}");
    addRead("listing", listing, R"({"document_ids": ["a", 5], "documents": [{"version": 1,
        "id": "a"}], "total_results": "2", "current_page": "first", "total_pages": 1,
        "items_per_page": 20})",
        {}, R"({"document_ids": ["a", "5"], "documents": [{"version": 1, "id": "a"}],
        "total_results": 2, "total_pages": 1, "items_per_page": 20})");
    addRead("without items_per_page, lists not read", listing, R"({"document_ids": [null],
        "documents": 5, "total_results": 2, "current_page": 1, "total_pages": 1})",
        u"Missing-required:items_per_page"_s);
    addRead("without document_ids and total_results", listing, R"({"documents": [],
        "current_page": 1, "total_pages": 1, "items_per_page": 20})",
        u"Missing-required:document_ids"_s);
    addRead("second id null, documents not read", listing,
        R"({"document_ids": ["a", null], "documents": 5, )" + paging + "}",
        u"Document_IdsList.1:Bad-List-entry"_s);
    addRead("second id empty", listing,
        R"({"document_ids": ["a", ""], "documents": [], )" + paging + "}",
        u"Document_IdsList.1:Bad-List-entry"_s);
    addRead("third document without version", listing,
        R"({"document_ids": [],
        "documents": [{"version": 1}, {"version": 2}, {"id": "c"}], )"
            + paging + "}",
        u"DocumentsList.2:OApiDocumentIdVersion2.Missing-required:version"_s);
    addRead("first document a text", listing,
        R"({"document_ids": [], "documents": ["abc"], )" + paging + "}",
        u"DocumentsList.0:OApiDocumentIdVersion2.Not-an-Object"_s);
    addRead("documents an object", listing,
        R"({"document_ids": [], "documents": {}, )" + paging + "}", u"DocumentsList.Not-a-List"_s);
}

void TestOApiRecords::usageEvents_data()
{
    QTest::addColumn<ReadCase>("reading");
    const QString eventClass = u"OApiEvent"_s;

    addRead("every key", eventClass,
        eventJson(R"({"os": "Linux", "identity": "client"})", R"({"n": 3, "view": "library"})",
            "1700000005000"),
        {}, R"({"origin": {"os": "Linux", "version": "", "type": "", "identity": "client"},
        "name": "Opened", "timestamp": 1700000000123, "session_id": "s",
        "properties": {"n": "3", "view": "library"}, "sequence_number": 1,
        "sent_at": 1700000005000})");
    addRead(
        "without sent_at", eventClass, eventJson("{}", "{}", ""), u"Missing-required:sent_at"_s);
    addRead("without origin and name", eventClass, "{}", u"Missing-required:origin"_s);
    addRead("origin a text", eventClass, eventJson(R"("desktop")", "{}", "1"),
        u"OApiEventOrigin.Not-an-Object"_s);
    addRead("properties an array", eventClass, eventJson("{}", "[]", "1"),
        u"OApiEventProperties.Not-a-Map"_s);
    addRead("property b null", eventClass, eventJson("{}", R"({"a": "x", "b": null})", "1"),
        u"OApiEventProperties.b:Bad-Map-entry"_s);
    addRead("second event without name", u"OApiEventList"_s,
        "[" + eventJson("{}", "{}", "1") + R"(, {"origin": {}, "timestamp": 1}])",
        u"1:OApiEvent.Missing-required:name"_s,
        R"([{"origin": {"os": "", "version": "", "type": "", "identity": ""}, "name": "Opened",
        "timestamp": 1700000000123, "session_id": "s", "properties": {}, "sequence_number": 1,
        "sent_at": 1}])");
    addRead("events an object", u"OApiEventList"_s, "{}", u"Not-a-List"_s);
    addRead("empty origin", u"OApiEventOrigin"_s, "{}", {});
}

QTEST_GUILESS_MAIN(TestOApiRecords)
#include "tst_OApiRecords.moc"
