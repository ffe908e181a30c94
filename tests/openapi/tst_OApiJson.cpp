/*
 * Checks how the API's record classes read JSON values and write them back, without any network.
 * Text is parsed into variants, a class's fromQVariant() reads them while reporting through an ok
 * flag and an error text, and toQVariant() gives the form that is written out. Tests that apply to
 * all classes take them by name from the table of oapiRecordClasses(), and others pin down
 * conversions, error paths, nesting limits and container behaviour with single examples.
 */
#include "OApiRecordClasses.h"

#include <openapi/OApiJson.h>

#include <shared/JsonUtils.h>

#include <QTest>

#include <cfloat>
#include <climits>

using namespace Qt::StringLiterals;

namespace {

// Parses JSON that the tests themselves supply. Bad text aborts the whole run, so a typo in a
// sample cannot slip through as a null value; a literal "null" is fine, since the flag and not the
// value decides.
QVariant parsed(const QByteArray &json)
{
    bool ok = false;
    const QVariant value = JsonUtils::parse(json, &ok);
    if (!ok)
        qFatal("the test's JSON does not parse: %s", json.constData());
    return value;
}

// JSON text in the writer's form (keys in order, no blanks), to compare texts written by hand.
QByteArray canonical(const QByteArray &json)
{
    return JsonUtils::toCompactJson(parsed(json));
}

// Annotations nested depth levels deep under "children", the innermost without children.
QByteArray nestedAnnotations(int depth)
{
    // Builds from the inside out: the innermost annotation is wrapped depth - 1 times. Depth 1
    // gives the bare annotation, depth 3 two wrappers around it.
    QByteArray json = R"({"id": 1, "type": "t"})";
    for (int level = 1; level < depth; ++level)
        json = R"({"id": 1, "type": "t", "children": [)" + json + "]}";
    return json;
}

} // namespace

// QtTest runs the private slots as tests; a slot ending in _data fills the table for the slot of
// the same name without the suffix.
class TestOApiJson : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void scalarConversions_data();
    void scalarConversions();
    void nullEntries_data();
    void nullEntries();
    void workedExample();
    void failureKeepsCallersTextAndSetsFlag();
    void everyClassRoundTrips_data();
    void everyClassRoundTrips();
    void defaultsWrittenWithEveryKey_data();
    void defaultsWrittenWithEveryKey();
    void writtenVariantTypes_data();
    void writtenVariantTypes();
    void eventBatchAsSent();
    void childrenNestAtMost64Levels_data();
    void childrenNestAtMost64Levels();
    void hugeArrayEndsAtItsBadEntry();
    void listsAndMapsWorkAsTheirContainers();
};

void TestOApiJson::scalarConversions_data()
{
    // One JSON value per row, followed by what each of the five converters must make of it.
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<int>("asInt");
    QTest::addColumn<uint>("asUInt");
    QTest::addColumn<qulonglong>("asULongLong");
    QTest::addColumn<float>("asFloat");
    QTest::addColumn<QString>("asText");

    QTest::newRow("integer") << "42"_ba << 42 << 42u << 42ull << 42.0f << u"42"_s;
    // Negative integers wrap modulo the width of the target: -1 becomes 2^32 - 1 and 2^64 - 1.
    QTest::newRow("-1 wraps into unsigned")
        << "-1"_ba << -1 << 4294967295u << 18446744073709551615ull << -1.0f << u"-1"_s;
    // 4294967301 is 2^32 + 5, so the 32-bit conversions keep 5 while the 64-bit one keeps the
    // whole number.
    QTest::newRow("beyond 32 bits wraps")
        << "4294967301"_ba << 5 << 5u << 4294967301ull << 4294967301.0f << u"4294967301"_s;
    // 2.5 becomes 3, not the even neighbour 2 and not the truncated 2.
    QTest::newRow("fraction rounds half away from zero")
        << "2.5"_ba << 3 << 3u << 3ull << 2.5f << u"2.5"_s;
    // Rounding comes first and wrapping second: -2.5 becomes -3, and unsigned that is 2^32 - 3 =
    // 4294967293.
    QTest::newRow("negative fraction")
        << "-2.5"_ba << -3 << 4294967293u << 18446744073709551613ull << -2.5f << u"-2.5"_s;
    // Times in milliseconds do not fit 32 bits: 1700000000123 less 395 times 2^32 leaves
    // 3487918203, which as a signed int is -807049093. Such fields need the 64-bit conversion.
    QTest::newRow("millisecond time") << "1700000000123"_ba << -807049093 << 3487918203u
                                      << 1700000000123ull << 1700000000123.0f << u"1700000000123"_s;
    // The parser gives integers beyond the signed 64-bit range as doubles.
    QTest::newRow("largest unsigned 64-bit")
        << "18446744073709551615"_ba << INT_MAX << UINT_MAX << ULLONG_MAX << 18446744073709551615.0f
        << u"18446744073709552000"_s;
    // Being a double, the value stops at the target's maximum instead of wrapping as integers do.
    // Its text shows the double, so the later digits are lost.
    QTest::newRow("integer beyond 2^64")
        << "123456789012345678901234567890"_ba << INT_MAX << UINT_MAX << ULLONG_MAX << 1.2345679e29f
        << u"1.2345678901234568e+29"_s;
    // The float conversion stops at FLT_MAX and does not become infinity.
    QTest::newRow("double beyond 2^64")
        << "1e300"_ba << INT_MAX << UINT_MAX << ULLONG_MAX << FLT_MAX << u"1e+300"_s;
    // Far below the 64-bit range the unsigned results are 0, unlike -2.5 above, which wraps.
    QTest::newRow("double below -2^63")
        << "-1e300"_ba << INT_MIN << 0u << 0ull << -FLT_MAX << u"-1e+300"_s;
    QTest::newRow("numeric text") << "\"12\""_ba << 12 << 12u << 12ull << 12.0f << u"12"_s;
    // Integer conversions take text only if it is a whole number, so "1.5" gives 0 and is not
    // rounded to 2; the float conversion reads it.
    QTest::newRow("text with a fraction") << "\"1.5\""_ba << 0 << 0u << 0ull << 1.5f << u"1.5"_s;
    QTest::newRow("text that is no number") << "\"abc\""_ba << 0 << 0u << 0ull << 0.0f << u"abc"_s;
    // As text this gives 0 for the integers, whereas the number 1e300 gives their maximum.
    QTest::newRow("text beyond float")
        << "\"1e300\""_ba << 0 << 0u << 0ull << FLT_MAX << u"1e300"_s;
    QTest::newRow("true") << "true"_ba << 1 << 1u << 1ull << 1.0f << u"true"_s;
    QTest::newRow("null") << "null"_ba << 0 << 0u << 0ull << 0.0f << QString();
    // Objects and arrays have no scalar form: they give zero and an empty text, not their JSON.
    QTest::newRow("object") << "{\"a\": 1}"_ba << 0 << 0u << 0ull << 0.0f << QString();
    QTest::newRow("array") << "[1]"_ba << 0 << 0u << 0ull << 0.0f << QString();
}

// Passes the same variant through all five converters, so a row shows where they differ.
void TestOApiJson::scalarConversions()
{
    QFETCH(QByteArray, json);
    const QVariant value = parsed(json);
    QTEST(OApiJson::toInt(value), "asInt");
    QTEST(OApiJson::toUInt(value), "asUInt");
    QTEST(OApiJson::toULongLong(value), "asULongLong");
    QTEST(OApiJson::toFloat(value), "asFloat");
    QTEST(OApiJson::toText(value), "asText");
}

// Settles which values count as "no entry". The distinction matters to lists and maps, where a
// null entry is an error, as the Bad-List-entry and Bad-Map-entry texts in later tests show.
void TestOApiJson::nullEntries_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("null");

    QTest::newRow("JSON null") << parsed("null") << true;
    // An empty string counts as null, but a string with a single blank does not.
    QTest::newRow("empty string") << parsed("\"\"") << true;
    QTest::newRow("invalid variant") << QVariant() << true;
    QTest::newRow("blank") << parsed("\" \"") << false;
    // Zero, false and empty containers are values in their own right and must not be taken for
    // null.
    QTest::newRow("zero") << parsed("0") << false;
    QTest::newRow("false") << parsed("false") << false;
    QTest::newRow("empty array") << parsed("[]") << false;
    QTest::newRow("empty object") << parsed("{}") << false;
}

void TestOApiJson::nullEntries()
{
    QFETCH(QVariant, value);
    QTEST(OApiJson::isNullEntry(value), "null");
}

// Follows one fault, a missing forename in the third author, through four levels of reading. Each
// level puts its own position in front of the text from below, so the final message reads from the
// outside in.
void TestOApiJson::workedExample()
{
    // Has no "forename" key, which makes it the faulty entry; it is placed last, at index 2.
    const QVariant author = parsed(R"({"surname": "Curie"})");
    const QVariant authors = QVariantList { parsed(R"({"surname": "A", "forename": "B"})"),
        parsed(R"({"surname": "C", "forename": "D"})"), author };
    QVariantMap document = parsed(R"({"stats": {"readers": 3}, "title": "T", "url": "u"})").toMap();
    document.insert(u"authors"_s, authors);
    const QVariant documents = QVariantMap { { u"abc"_s, document } };

    bool ok = true;
    QString error;
    OApiAuthor::fromQVariant(author, &ok, error);
    QCOMPARE(error, u"Missing-required:forename"_s);
    // Readers add to the text they are given, so it must be emptied before the next one or the
    // messages would run together.
    error.clear();
    OApiCanonicalDocument::AuthorsList::fromQVariant(authors, &ok, error);
    // The list contributes the index and the entry's class, "2:OApiAuthor.".
    QCOMPARE(error, u"2:OApiAuthor.Missing-required:forename"_s);
    error.clear();
    OApiCanonicalDocument::fromQVariant(document, &ok, error);
    // The record names the list by its class, AuthorsList, and not by the JSON key "authors".
    QCOMPARE(error, u"AuthorsList.2:OApiAuthor.Missing-required:forename"_s);
    error.clear();
    const OApiCanonicalDocuments read = OApiCanonicalDocuments::fromQVariant(documents, &ok, error);
    // The map contributes the entry's key, "abc", and the class of its values.
    QCOMPARE(
        error, u"abc:OApiCanonicalDocument.AuthorsList.2:OApiAuthor.Missing-required:forename"_s);
    // The flag covers the four reads together: nothing sets it back to true in between.
    QVERIFY(!ok);
    // The faulty document is left out of the map, and as it was the sole entry the map stays
    // empty.
    QVERIFY(read.isEmpty());

    // The statistics come before the authors, so their fault is the one reported.
    document.insert(u"stats"_s, parsed(R"({"readers": 3, "country": {"xy": null}})"));
    error.clear();
    OApiCanonicalDocuments::fromQVariant(QVariantMap { { u"abc"_s, document } }, &ok, error);
    // "stats" and "country" appear under their class names, while "xy" is a key from the data and
    // is shown as it is.
    QCOMPARE(error,
        u"abc:OApiCanonicalDocument.OApiDocumentStats.OApiDocumentStatsEntry.xy:Bad-Map-entry"_s);
}

// Shows the contract for the two output parameters: the flag is written on failure and on success,
// and the text is extended, not replaced.
void TestOApiJson::failureKeepsCallersTextAndSetsFlag()
{
    bool ok = true;
    QString error = u"earlier"_s;
    OApiAuthor::fromQVariant(parsed("[]"), &ok, error);
    QVERIFY(!ok);
    // The new text goes directly in front of the old one, with no separator between them.
    QCOMPARE(error, u"Not-an-Objectearlier"_s);

    // Starts as false so that the check below proves that a successful read sets it to true.
    ok = false;
    error.clear();
    const OApiAuthor author
        = OApiAuthor::fromQVariant(parsed(R"({"surname": "S", "forename": null})"), &ok, error);
    QVERIFY(ok);
    QVERIFY(error.isEmpty());
    // A key that is present with null is accepted and read as empty text, in contrast to the
    // missing key in workedExample(), which is an error.
    QCOMPARE(author, OApiAuthor(u"S"_s, QString()));
}

void TestOApiJson::everyClassRoundTrips_data()
{
    QTest::addColumn<QString>("className");
    const auto &classes = oapiRecordClasses();
    // Guards against a class dropping out of the table unnoticed. The number has to be raised when
    // a class is added.
    QCOMPARE(classes.size(), 50);
    for (auto it = classes.cbegin(); it != classes.cend(); ++it)
        QTest::newRow(qPrintable(it.key())) << it.key();
}

// Reads the class's own sample, writes it and leaves the comparison to the table entry's
// roundTrips(), which explains a mismatch through the failure text.
void TestOApiJson::everyClassRoundTrips()
{
    QFETCH(QString, className);
    const OApiRecordClass recordClass = oapiRecordClasses().value(className);
    QString failure;
    QVERIFY2(recordClass.roundTrips(parsed(recordClass.sample), &failure), qPrintable(failure));
}

// States what a default-constructed object of each class writes: all its keys, with zeros, empty
// texts and empty containers, and none left out.
void TestOApiJson::defaultsWrittenWithEveryKey_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QByteArray>("written");

    // Shared texts are defined first because several records contain them. An annotation's
    // children are an empty array by default, so the text does not nest further.
    const QByteArray annotation = R"({"description": "", "positions": [], "uri": "", "id": 0,
        "normalized": "", "type": "", "classLabel": "", "label": "", "data": "", "children": []})";
    const QByteArray box = R"({"minx": 0, "miny": 0, "maxx": 0, "maxy": 0})";
    const QByteArray stats
        = R"({"discipline": {}, "country": {}, "academic_status": {}, "readers": 0})";
    const QByteArray identifiers = R"({"doi": "", "isbn": "", "arxiv": "", "ssm": "", "scopus": "",
        "pmid": "", "issn": ""})";
    const QByteArray main = R"({"academic_status_id": "", "bio": "", "name": "", "url": "",
        "photo": "", "last_synced": 0, "profile_id": 0, "joined": 0, "research_interests": "",
        "discipline_id": 0, "location": "", "discipline_name": "", "academic_status": ""})";
    const QByteArray origin = R"({"os": "", "version": "", "type": "", "identity": ""})";
    // Keys stand in any convenient order, since the test puts this text into the writer's form
    // before it compares.
    const QHash<QString, QByteArray> records {
        { u"OApiCanonicalDocument"_s,
            R"({"website": "", "volume": "", "file_hash": "", "stats": )" + stats
                + R"(, "title": "", "url": "", "issue": "", "abstract": "", "identifiers": )"
                + identifiers + R"(, "year": 0, "pages": "", "published_in": "",
                "public_file_hash": "", "authors": [], "keywords": [], "type": "", "id": "",
                "categories": []})" },
        { u"OApiAuthor"_s, R"({"surname": "", "forename": ""})" },
        { u"OApiDocumentIdentifiers"_s, identifiers },
        { u"OApiDocumentStats"_s, stats },
        { u"OApiDocumentSummary"_s, R"({"doi": "", "uuid": "", "title": "", "authors": [],
            "publication_outlet": "", "quillery_url": "", "year": 0})" },
        { u"OApiDocumentSearchResult"_s, R"({"total_results": 0, "items_per_page": 0,
            "current_page": 0, "total_pages": 0, "documents": []})" },
        { u"OApiSearchResult"_s, R"({"total": 0, "limit": 0, "documents": [], "offset": 0})" },
        { u"OApiSearchResultDocument"_s, R"({"url": "", "id": ""})" },
        { u"OApiStylesFilterResult"_s, R"({"csls": []})" },
        { u"OApiStyle"_s, R"({"updated": "", "description": "", "title": "", "fileName": "",
            "authors": "", "id": ""})" },
        { u"OApiStylesSearchResult"_s, R"({"query": "", "total": 0, "csls": [], "offset": 0})" },
        { u"OApiRecommendationsResult"_s, R"({"recommendations": []})" },
        { u"OApiRecommendationsEntry"_s, R"({"score": 0, "id": "", "context": []})" },
        { u"OApiRecommendationsDetail"_s, R"({"score": 0, "id": ""})" },
        { u"OApiEnrichmentAnnotation"_s, annotation },
        { u"OApiEnrichmentRegion"_s, R"({"boundingBox": )" + box + R"(, "pageId": 0})" },
        { u"OApiEnrichmentBoundingBox"_s, box },
        { u"OApiEnrichmentContentsFetchResult"_s, R"({"elements": []})" },
        { u"OApiEnrichmentEntitiesFetchResult"_s, R"({"entities": []})" },
        { u"OApiEnrichmentEntity"_s, R"({"entity": )" + annotation + "}" },
        { u"OApiProfile"_s, R"({"main": )" + main + R"(, "awards": []})" },
        { u"OApiProfileMain"_s, main },
        { u"OApiDocumentIdVersion"_s, R"({"version": 0, "document_id": ""})" },
        { u"OApiDocumentIdVersion2"_s, R"({"version": 0, "id": ""})" },
        { u"OApiDocumentIdVersionList"_s, R"({"document_ids": [], "documents": [],
            "total_results": 0, "current_page": 0, "total_pages": 0, "items_per_page": 0})" },
        { u"OApiEvent"_s, R"({"origin": )" + origin + R"(, "name": "", "timestamp": 0,
            "session_id": "", "properties": {}, "sequence_number": 0, "sent_at": 0})" },
        { u"OApiEventOrigin"_s, origin },
    };
    // Lists are written as empty arrays and maps as empty objects.
    const auto &classes = oapiRecordClasses();
    for (auto it = classes.cbegin(); it != classes.cend(); ++it) {
        // Classes without an entry above are taken to be lists or maps, told apart by the variant
        // they write. A new record with fields therefore needs its own entry, or "{}" will be
        // expected of it.
        const bool list = it.value().writtenDefault().metaType().id() == QMetaType::QVariantList;
        QTest::newRow(qPrintable(it.key()))
            << it.key() << records.value(it.key(), list ? "[]"_ba : "{}"_ba);
    }
}

void TestOApiJson::defaultsWrittenWithEveryKey()
{
    QFETCH(QString, className);
    QFETCH(QByteArray, written);
    const OApiRecordClass recordClass = oapiRecordClasses().value(className);
    // Comparing text and not variants also fixes how zeros and empty values are spelled.
    QCOMPARE(JsonUtils::toCompactJson(recordClass.writtenDefault()), canonical(written));
    // What the writer wrote reads back as the default.
    bool ok = false;
    QString error;
    // Reading starts with a false flag, so passing requires the reader to report success for a
    // record full of empty values.
    const QVariant again = recordClass.readAndWrite(recordClass.writtenDefault(), &ok, error);
    QVERIFY2(ok, qPrintable(error));
    QCOMPARE(again, recordClass.writtenDefault());
}

// The written variants must keep the C++ type of their field. In JSON text an int, an unsigned and
// a float of zero look the same, so this is checked on the variants.
void TestOApiJson::writtenVariantTypes_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("type");

    QTest::newRow("text") << u"OApiAuthor"_s << u"surname"_s << int(QMetaType::QString);
    QTest::newRow("int") << u"OApiCanonicalDocument"_s << u"year"_s << int(QMetaType::Int);
    QTest::newRow("unsigned int") << u"OApiEvent"_s << u"sequence_number"_s << int(QMetaType::UInt);
    QTest::newRow("unsigned 64-bit") << u"OApiEvent"_s << u"sent_at"_s << int(QMetaType::ULongLong);
    QTest::newRow("float") << u"OApiEnrichmentBoundingBox"_s << u"maxy"_s << int(QMetaType::Float);
    QTest::newRow("record") << u"OApiEvent"_s << u"origin"_s << int(QMetaType::QVariantMap);
    QTest::newRow("map") << u"OApiEvent"_s << u"properties"_s << int(QMetaType::QVariantMap);
    QTest::newRow("list") << u"OApiProfile"_s << u"awards"_s << int(QMetaType::QVariantList);
}

void TestOApiJson::writtenVariantTypes()
{
    QFETCH(QString, className);
    QFETCH(QString, key);
    // A default object is enough here, as the type does not depend on the value.
    const QVariantMap written = oapiRecordClasses().value(className).writtenDefault().toMap();
    // A key that is not written yields an invalid variant, whose type id matches no row, so a
    // misspelt or missing key fails as well.
    QTEST(written.value(key).metaType().id(), "type");
}

// Pins the exact bytes of an event batch: keys sorted, no blanks, numbers in full digits and
// non-ASCII text as plain UTF-8.
void TestOApiJson::eventBatchAsSent()
{
    OApiEventOrigin origin;
    origin.setOs(u"Debian GNU/Linux 12"_s);
    origin.setVersion(u"1.19.8"_s);
    origin.setType(u"desktop"_s);
    origin.setIdentity(u"client-7"_s);
    OApiEventProperties opened;
    opened.insert(u"view"_s, u"library"_s);
    // Property values are text, so this 3 appears in quotes in the output.
    opened.insert(u"documents"_s, u"3"_s);
    OApiEventList batch;
    // The first number is the event's timestamp and the last the time of sending; they have the
    // same type, so swapping them would compile and show up only in the output.
    batch.append(OApiEvent(
        origin, u"DocumentOpened"_s, 1700000000123ull, u"s-1"_s, opened, 1u, 1700000005000ull));
    // Uses the largest signed 64-bit and the largest unsigned 32-bit number, which must be written
    // without an exponent or a sign. The accented letter is expected as the two bytes c3 a9 and
    // not as an escape.
    batch.append(OApiEvent(origin, u"Search \u00e9"_s, 9223372036854775807ull, u"s-1"_s,
        OApiEventProperties(), 4294967295u, 1700000005000ull));

    // The events call sends this text as the whole body.
    QCOMPARE(JsonUtils::toCompactJson(OApiEventList::toQVariant(batch)),
        QByteArray(
            R"([{"name":"DocumentOpened","origin":{"identity":"client-7","os":"Debian GNU/Linux 12",)"
            R"("type":"desktop","version":"1.19.8"},"properties":{"documents":"3","view":"library"},)"
            R"("sent_at":1700000005000,"sequence_number":1,"session_id":"s-1",)"
            R"("timestamp":1700000000123},)"
            R"({"name":"Search )"
            "\xc3\xa9"
            R"(","origin":{"identity":"client-7",)"
            R"("os":"Debian GNU/Linux 12","type":"desktop","version":"1.19.8"},"properties":{},)"
            R"("sent_at":1700000005000,"sequence_number":4294967295,"session_id":"s-1",)"
            R"("timestamp":9223372036854775807}])"));
    // An empty batch is still a valid array, not an empty text.
    QCOMPARE(JsonUtils::toCompactJson(OApiEventList::toQVariant(OApiEventList())), "[]"_ba);
}

void TestOApiJson::childrenNestAtMost64Levels_data()
{
    QTest::addColumn<int>("depth");
    QTest::addColumn<QString>("error");

    // The message for a tree that is too deep: 63 steps lead from level 1 to level 64, whose first
    // child is then refused as a bad list entry.
    QString tooDeep;
    for (int level = 1; level < 64; ++level)
        tooDeep += u"ChildrenList.0:OApiEnrichmentAnnotation."_s;
    tooDeep += u"ChildrenList.0:Bad-List-entry"_s;
    QTest::newRow("64 levels") << 64 << QString();
    // One level too many already makes the whole read fail; the tree is not cut off at the limit.
    QTest::newRow("65 levels") << 65 << tooDeep;
    // Gives the same text as 65 levels, because reading stops at the limit however much lies
    // beneath it.
    QTest::newRow("500 levels") << 500 << tooDeep;
}

// Covers both outcomes: a tree within the limit must arrive with all its levels, and a deeper one
// must fail as a whole.
void TestOApiJson::childrenNestAtMost64Levels()
{
    QFETCH(int, depth);
    QFETCH(QString, error);
    const QVariant tree = parsed(nestedAnnotations(depth));
    bool ok = false;
    QString read;
    const OApiEnrichmentAnnotation annotation
        = OApiEnrichmentAnnotation::fromQVariant(tree, &ok, read);
    QCOMPARE(read, error);
    // The flag and the text must agree: success goes with an empty text, failure with a filled
    // one.
    QCOMPARE(ok, error.isEmpty());
    if (!ok) {
        // A failed read returns a default annotation, not the levels that were read up to then.
        QCOMPARE(annotation, OApiEnrichmentAnnotation());
        return;
    }
    // Counts by following the first child down; the innermost annotation has no children and ends
    // the loop.
    int levels = 1;
    for (OApiEnrichmentAnnotation child = annotation; !child.children().isEmpty();
         child = child.children().first())
        ++levels;
    QCOMPARE(levels, depth);

    // The limit counts from the outermost annotation read, also under an answer's elements.
    read.clear();
    // Only the row within the limit gets here. The record and the list around the tree must not
    // use up one of its 64 levels, otherwise this read would fail.
    OApiEnrichmentContentsFetchResult::fromQVariant(
        QVariantMap { { u"elements"_s, QVariantList { tree } } }, &ok, read);
    QVERIFY2(ok, qPrintable(read));
}

// Places the one bad entry at the very end of a million, so the reader has to go through all the
// good ones and report the right index.
void TestOApiJson::hugeArrayEndsAtItsBadEntry()
{
    constexpr int size = 1000000;
    QVariantList ids;
    ids.reserve(size);
    for (int i = 0; i < size - 1; ++i)
        ids.append(u"id"_s);
    // A variant holding a null pointer is how Qt represents JSON null, and lists accept no null
    // entry.
    ids.append(QVariant::fromValue(nullptr));
    bool ok = true;
    QString error;
    const OApiDocumentIdVersionList::Document_IdsList read
        = OApiDocumentIdVersionList::Document_IdsList::fromQVariant(ids, &ok, error);
    QVERIFY(!ok);
    QCOMPARE(error, u"999999:Bad-List-entry"_s);
    // The list keeps the entries read before the fault, here 999999 of them. Callers must
    // therefore go by the flag and not by whether the list is empty.
    QCOMPARE(read.size(), size - 1);
}

// The searches and edits that callers make on a list read from an answer, as on the vector and
// ordered map the classes are.
void TestOApiJson::listsAndMapsWorkAsTheirContainers()
{
    // "b" occurs twice so that first and last index, count and removeAll() give different answers:
    // 0, 2, 2 and 2 removed.
    OApiCanonicalDocument::KeywordsList keywords { u"b"_s, u"a"_s, u"b"_s };
    QVERIFY(keywords.contains(u"a"_s));
    QVERIFY(!keywords.contains(u"c"_s));
    QCOMPARE(keywords.indexOf(u"b"_s), 0);
    QCOMPARE(keywords.lastIndexOf(u"b"_s), 2);
    QCOMPARE(keywords.count(u"b"_s), 2);
    QCOMPARE(keywords.length(), 3);
    QCOMPARE(keywords.mid(1), QList<QString>({ u"a"_s, u"b"_s }));
    QCOMPARE(keywords.front(), u"b"_s);
    QCOMPARE(keywords.back(), u"b"_s);
    QCOMPARE(keywords.removeAll(u"b"_s), 2);
    // Both forms of += have to work, with a single entry and with a whole list.
    keywords += u"c"_s;
    keywords += QList<QString> { u"d"_s };
    QVERIFY(keywords.removeOne(u"d"_s));
    // What is left after the edits: "a" survived removeAll(), "c" was appended and "d" was
    // appended and removed again.
    QCOMPARE(keywords.toList(), QList<QString>({ u"a"_s, u"c"_s }));

    OApiDocumentSummary::AuthorsList authors { OApiAuthor(u"Curie"_s, u"Marie"_s) };
    QVERIFY(authors.contains(OApiAuthor(u"Curie"_s, u"Marie"_s)));
    // Authors are equal only if both names match; the same surname with another forename is not
    // found.
    QCOMPARE(authors.indexOf(OApiAuthor(u"Curie"_s, u"Pierre"_s)), -1);

    const OApiCanonicalDocumentIds ids { { u"doi:1"_s, u"c1"_s }, { u"pmid:2"_s, u"c2"_s } };
    QCOMPARE(ids.count(u"doi:1"_s), 1);
    // Looks up in reverse, from the value to its key.
    QCOMPARE(ids.key(u"c2"_s), u"pmid:2"_s);
    QCOMPARE(ids.find(u"pmid:2"_s).value(), u"c2"_s);
    // Keys are ordered as text: "doi:1" sorts before "e", so the first key not below it is
    // "pmid:2".
    QCOMPARE(ids.lowerBound(u"e"_s).key(), u"pmid:2"_s);
    QVERIFY(ids.upperBound(u"pmid:2"_s) == ids.cend());
    // Editing works on a copy because ids is const, and the iterator passed to erase() is taken
    // from that same copy.
    OApiCanonicalDocumentIds edited = ids;
    edited.erase(edited.constFind(u"doi:1"_s));
    QCOMPARE(edited.keys(), QStringList { u"pmid:2"_s });
}

// Needs no GUI, so a plain core application is enough. The moc output included after it belongs to
// the test class defined above.
QTEST_GUILESS_MAIN(TestOApiJson)
#include "tst_OApiJson.moc"
