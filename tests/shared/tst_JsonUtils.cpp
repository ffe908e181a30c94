/*
 * Pins down how JSON text and QVariant values turn into each other: parsing, pretty printing,
 * one-line serializing and compact output. The larger tables are data driven: Qt Test runs the
 * slot ending in _data, then calls its partner once per row, where QFETCH picks columns by name,
 * so name and type must agree in both. The parse rows fix limits and mending rules, other tests
 * feed written text back through the parser, and compact output is held against QJsonDocument.
 */
#include <shared/JsonUtils.h>

#include <QDateTime>
#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>
#include <QUrl>
#include <QUuid>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Wraps the value in one more list per pass: nested(2, 1) gives [[1]], and zero levels give the
// value back as it is.
QVariant nested(int levels, const QVariant &inside)
{
    QVariant value = inside;
    for (int i = 0; i < levels; ++i)
        value = QVariantList { value };
    return value;
}

} // namespace

class TestJsonUtils : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void parse_data();
    void parse();
    void roundTrip_data();
    void roundTrip();
    void parseObject_data();
    void parseObject();
    void nullFlagIsAccepted();
    void insertIfNotEmpty();
    void serialize_data();
    void serialize();
    void serializedControlCharactersParseBack();
    void compactJsonAsTheToolkitWritesIt_data();
    void compactJsonAsTheToolkitWritesIt();
};

void TestJsonUtils::parse_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QVariant>("value");
    // The int 1 stands for whatever number type the parser puts inside the map: QVariant compares
    // numbers by value, and parse() checks the type of the outermost value alone.
    QTest::newRow("object") << "{\"a\": 1}"_ba << true << QVariant(QVariantMap { { u"a"_s, 1 } });
    QTest::newRow("array") << "[1, \"b\"]"_ba << true << QVariant(QVariantList { 1, u"b"_s });
    QTest::newRow("string") << "\"text\""_ba << true << QVariant(u"text"_s);
    QTest::newRow("integer") << " 42 "_ba << true << QVariant(qlonglong(42));
    // This is 2^53 + 1, the first whole number a double cannot hold: read through a double it
    // would come back as 9007199254740992.
    QTest::newRow("64-bit id") << "9007199254740993"_ba << true
                               << QVariant(qlonglong(9007199254740993LL));
    QTest::newRow("double") << "2.5"_ba << true << QVariant(2.5);
    QTest::newRow("boolean") << "false"_ba << true << QVariant(false);
    // A parsed null is a valid variant holding nullptr, which keeps it apart from the invalid
    // variant that stands for a failed parse.
    QTest::newRow("null") << "null"_ba << true << QVariant::fromValue(nullptr);
    QTest::newRow("byte order mark")
        << "\xef\xbb\xbf{\"a\": 1}"_ba << true << QVariant(QVariantMap { { u"a"_s, 1 } });
    QTest::newRow("byte order mark alone") << "\xef\xbb\xbf"_ba << false << QVariant();
    // Only a mark at the very start of the input is dropped. Inside names and strings U+FEFF is
    // text, whether it comes as raw bytes or as an escape.
    QTest::newRow("text and name that begin with U+FEFF keep it")
        << "{\"\xef\xbb\xbf\x6e\": [\"\xef\xbb\xbfx\", \"\\ufeff\\ufeffy\"]}"_ba << true
        << QVariant(QVariantMap {
               { u"\ufeffn"_s, QVariantList { u"\ufeffx"_s, u"\ufeff\ufeffy"_s } } });
    QTest::newRow("malformed") << "{\"a\": "_ba << false << QVariant();
    // Put between brackets this would read as the valid list [1, 2], so a scalar has to be checked
    // to be a single value.
    QTest::newRow("two scalars") << "1, 2"_ba << false << QVariant();
    // Between brackets this becomes "[1], [2]", where the first list closes early and more text
    // follows.
    QTest::newRow("scalar breaking out of the wrapper") << "1], [2"_ba << false << QVariant();
    QTest::newRow("empty") << QByteArray() << false << QVariant();
    // The pair d83d de00 joins into one character: 0x10000 + 0x3d * 0x400 + 0x200 = 0x1F600. The
    // escaped slash loses its backslash.
    QTest::newRow("escapes and a surrogate pair")
        << R"("a\"b\\c\/d\n\u00e9\ud83d\ude00")"_ba << true
        << QVariant(u"a\"b\\c/d\n\u00e9\U0001F600"_s);
    QTest::newRow("names repeated in objects")
        << R"([{"id": 1, "title": "A"}, {"id": 2.5e1, "title": "Ä"}])"_ba << true
        << QVariant(QVariantList { QVariantMap { { u"id"_s, qlonglong(1) }, { u"title"_s, u"A"_s } },
               QVariantMap { { u"id"_s, 25.0 }, { u"title"_s, u"Ä"_s } } });
    QTest::newRow("repeated name keeps the last value")
        << R"({"a": 1, "a": 2})"_ba << true << QVariant(QVariantMap { { u"a"_s, qlonglong(2) } });
    // 2^64 fits no 64-bit integer, so the value is kept as the nearest double instead of being
    // refused or wrapped around.
    QTest::newRow("integer beyond 64 bits is a double")
        << "18446744073709551616"_ba << true << QVariant(18446744073709551616.0);
    QTest::newRow("negative exponent") << "-1.5E-2"_ba << true << QVariant(-0.015);
    QTest::newRow("leading zero") << "[01]"_ba << false << QVariant();
    QTest::newRow("number without digits") << "[-]"_ba << false << QVariant();
    QTest::newRow("bad escape") << R"(["\x"])"_ba << false << QVariant();
    QTest::newRow("short unicode escape") << R"(["\u12"])"_ba << false << QVariant();
    QTest::newRow("unterminated string") << R"({"a": "b)"_ba << false << QVariant();
    QTest::newRow("invalid UTF-8") << "[\"\xff\"]"_ba << false << QVariant();
    QTest::newRow("trailing comma") << "[1,]"_ba << false << QVariant();
    QTest::newRow("missing colon") << R"({"a" 1})"_ba << false << QVariant();
    QTest::newRow("too deep") << QByteArray(2000, '[') + QByteArray(2000, ']') << false
                              << QVariant();
    // With the two rows around it, this fixes the depth limit: 1,024 open lists pass, even with a
    // value in the innermost, and one more is refused.
    QTest::newRow("1,024 levels with a value inside") << QByteArray(1024, '[') + "1"
            + QByteArray(1024, ']') << true << nested(1024, QVariant(qlonglong(1)));
    QTest::newRow("1,025 levels") << QByteArray(1025, '[') + QByteArray(1025, ']') << false
                                  << QVariant();
    QTest::newRow("integer beyond 64 bits inside a list")
        << R"({"n": [1, 123456789012345678901234567890]})"_ba << true
        << QVariant(QVariantMap {
               { u"n"_s, QVariantList { qlonglong(1), 123456789012345678901234567890.0 } } });
    QTest::newRow("negative integer beyond 64 bits alone is a double")
        << "-61111111111027745000"_ba << true << QVariant(-61111111111027745000.0);
    // It would fit an unsigned integer, but whole numbers come back as qlonglong, which ends at
    // 9223372036854775807. Beyond that the result is a double, here rounded to 2^64.
    QTest::newRow("largest unsigned 64-bit integer is a double")
        << "18446744073709551615"_ba << true << QVariant(18446744073709551615.0);
    // The literal operator keeps the length, so the expected string has three characters and does
    // not stop at the nul.
    QTest::newRow("nul escape kept") << R"("a\u0000b")"_ba << true << QVariant(QString(u"a\0b"_s));
    // The C++ escape puts a real tab byte into the input, and JSON wants control characters below
    // U+0020 escaped inside strings.
    QTest::newRow("unescaped control character") << "[\"a\tb\"]"_ba << false << QVariant();
    // One odd value in an answer of many records loses none of them.
    constexpr double largest = std::numeric_limits<double>::max();
    QTest::newRow("half a character and a huge number among records")
        << R"([{"title": "A"}, {"title": "B\ud800", "n": 1e400}])"_ba << true
        << QVariant(QVariantList { QVariantMap { { u"title"_s, u"A"_s } },
               QVariantMap { { u"title"_s, u"B\ufffd"_s }, { u"n"_s, largest } } });
    QTest::newRow("lone surrogates")
        << R"(["\ud800", "a\udc00b", "\uD800\u0041"])"_ba << true
        << QVariant(QVariantList { u"\ufffd"_s, u"a\ufffdb"_s, u"\ufffdA"_s });
    QTest::newRow("high surrogate before a pair")
        << R"("\ud83d\ud83d\ude00")"_ba << true << QVariant(u"\ufffd\U0001F600"_s);
    QTest::newRow("lone surrogate in a name, an escaped backslash before u")
        << R"({"\udfff": "\\ud800"})"_ba << true
        << QVariant(QVariantMap { { u"\ufffd"_s, u"\\ud800"_s } });
    // Too large values go to the largest double of their sign and too small ones to zero. The last
    // number has a harmless exponent, yet its 20 digits bring it to about 1.2e319.
    QTest::newRow("numbers beyond every double")
        << "[1e999, -1E+400, 1e-400, 12345678901234567890e300]"_ba << true
        << QVariant(QVariantList { largest, -largest, 0.0, largest });
    QTest::newRow("huge number alone") << "1e999"_ba << true << QVariant(largest);
    // Mending covers lone halves and huge numbers alone. In this row and the two after it, another
    // error in the same text still makes the whole parse fail.
    QTest::newRow("lone surrogate beside a bad escape")
        << R"(["\ud800", "\x"])"_ba << false << QVariant();
    QTest::newRow("huge number beside a leading zero") << "[1e400, 01]"_ba << false << QVariant();
    QTest::newRow("huge number with a leading zero") << "[01e400]"_ba << false << QVariant();
    // Mended once and still refused: read no further (it was mended again without end).
    QTest::newRow("number beside a stray mark, still refused once mended") << " 8147\xef\xbf\xbb"
                                                                              "6E-322}"_ba
                                                                           << false << QVariant();
}

void TestJsonUtils::parse()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, ok);
    QFETCH(QVariant, value);
    // Starts as the opposite of the expected flag, so a parse that never sets it fails the test.
    bool parsed = !ok;
    const QVariant result = JsonUtils::parse(json, &parsed);
    QCOMPARE(parsed, ok);
    // Validity and type come before the value because QVariant equality converts between number
    // types: 42 as a double would pass for 42 as a qlonglong.
    QCOMPARE(result.isValid(), value.isValid());
    QCOMPARE(result.metaType(), value.metaType());
    QCOMPARE(result, value);
}

void TestJsonUtils::roundTrip_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("string with quote") << QVariant(u"say \"hi\" ünïcode"_s);
    // As a double this id would become 9223372036854775808, one more than a qlonglong can hold.
    QTest::newRow("largest 64-bit id") << QVariant(qlonglong(9223372036854775807LL));
    QTest::newRow("negative 64-bit") << QVariant(qlonglong(-9007199254740993LL));
    QTest::newRow("boolean") << QVariant(true);
    QTest::newRow("nested") << QVariant(QVariantMap { { u"id"_s, qlonglong(1234567890123456789LL) },
        { u"tags"_s, QVariantList { u"a"_s, QVariantMap { { u"b"_s, false } } } } });
}

void TestJsonUtils::roundTrip()
{
    QFETCH(QVariant, value);
    bool ok = false;
    const QVariant parsed = JsonUtils::parse(JsonUtils::prettyPrintJson(value), &ok);
    QVERIFY(ok);
    QCOMPARE(parsed, value);
    // Equal variants may still differ in type (a double equals a nearby integer): the texts
    // show an id that lost its low bits.
    QCOMPARE(JsonUtils::prettyPrintJson(parsed), JsonUtils::prettyPrintJson(value));
}

void TestJsonUtils::parseObject_data()
{
    QTest::addColumn<QString>("json");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QVariantMap>("object");
    QTest::newRow("object") << u"{\"title\": \"Über Ähnlichkeit\"}"_s << true
                            << QVariantMap { { u"title"_s, u"Über Ähnlichkeit"_s } };
    // The flag reports whether the text was well-formed JSON, not whether it held an object. A
    // caller that needs an object must look at the map too, since a list gives true with an empty
    // map.
    QTest::newRow("array is no object") << u"[1]"_s << true << QVariantMap();
    QTest::newRow("scalar is no object") << u"\"a\""_s << true << QVariantMap();
    QTest::newRow("malformed") << u"{"_s << false << QVariantMap();
}

void TestJsonUtils::parseObject()
{
    QFETCH(QString, json);
    QFETCH(bool, ok);
    QFETCH(QVariantMap, object);
    bool parsed = !ok;
    QCOMPARE(JsonUtils::parseObject(json, &parsed), object);
    QCOMPARE(parsed, ok);
    // Set back to the wrong value before the QByteArray overload runs, or the result of the
    // QString overload would still stand in it.
    parsed = !ok;
    QCOMPARE(JsonUtils::parseObject(json.toUtf8(), &parsed), object);
    QCOMPARE(parsed, ok);
}

void TestJsonUtils::nullFlagIsAccepted()
{
    // The flag may be left out; a failure then shows only in the invalid result.
    QVERIFY(!JsonUtils::parse("{"_ba).isValid());
    QCOMPARE(JsonUtils::parseObject(u"{\"a\":true}"_s), (QVariantMap { { u"a"_s, true } }));
}

void TestJsonUtils::insertIfNotEmpty()
{
    QVariantMap map { { u"a"_s, u"old"_s }, { u"b"_s, u"kept"_s } };
    // An empty value does more than skip the insert: it also takes out an entry already under that
    // key. Here "a" loses "old", "b" is not touched and "c" is added.
    JsonUtils::insertIfNotEmpty(&map, u"a"_s, QString());
    JsonUtils::insertIfNotEmpty(&map, u"c"_s, u"new"_s);
    QCOMPARE(map, (QVariantMap { { u"b"_s, u"kept"_s }, { u"c"_s, u"new"_s } }));
    QCOMPARE(JsonUtils::fromKeyValue(u"k"_s, 1), (QVariantMap { { u"k"_s, 1 } }));
}

void TestJsonUtils::serialize_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    // Keys come out in the sorted order of QVariantMap, so "a" precedes "b" although it was given
    // second. An empty object keeps both inner spaces.
    QTest::newRow("object and array") << QVariant(QVariantMap {
        { u"b"_s, QVariantList { 1, true, u"x"_s } }, { u"a"_s, QVariantMap {} } })
                                      << u"{ \"a\" : {  }, \"b\" : [ 1, true, \"x\" ] }"_s;
    QTest::newRow("escapes") << QVariant(u"a\\b\"c\n\t\u00e9\U0001F600"_s)
                             << u"\"a\\\\b\\\"c\\n\\t\\u00e9\\ud83d\\ude00\""_s;
    QTest::newRow("fraction") << QVariant(2.5) << u"2.5"_s;
    // The ".0" tells a double from an integer, which is written without it, like the 1 in the
    // first row.
    QTest::newRow("whole double") << QVariant(3.0) << u"3.0"_s;
    QTest::newRow("null") << QVariant() << u"null"_s;
    QTest::newRow("string list") << QVariant(QStringList { u"u"_s }) << u"[ \"u\" ]"_s;
    // Half a character stands as a replacement mark: escaped as it is, the text is not read back.
    QTest::newRow("lone surrogates")
        << QVariant(u"a"_s + QChar(0xD83D) + u"b"_s + QChar(0xDE00) + QChar(0xD83D))
        << u"\"a\\ufffdb\\ufffd\\ufffd\""_s;
}

void TestJsonUtils::serialize()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QCOMPARE(JsonUtils::serialize(value), text);
}

// Titles read from RIS files carry such characters; a citation item or field code written from
// them has to parse back whole.
void TestJsonUtils::serializedControlCharactersParseBack()
{
    // The nul is appended as a QChar of its own. Of these characters U+007F alone is written raw,
    // as JSON asks for escapes only below U+0020.
    const QString title = u"a"_s + QChar(0) + u"b\u0001c\u001fd\u007f"_s;
    const QString text = JsonUtils::serialize(QVariantMap { { u"title"_s, title } });
    QCOMPARE(text, u"{ \"title\" : \"a\\u0000b\\u0001c\\u001fd\u007f\" }"_s);
    bool ok = false;
    QCOMPARE(JsonUtils::parseObject(text, &ok).value(u"title"_s).toString(), title);
    QVERIFY(ok);

    // The code units are DBFF, D835 DD04, DC00: two lone halves around a real pair. The high half
    // must not swallow the start of the pair, so the character in the middle survives between two
    // marks.
    const QString halves = JsonUtils::serialize(
        QVariantMap { { u"title"_s, QString(QChar(0xDBFF)) + u"\U0001D504"_s + QChar(0xDC00) } });
    QCOMPARE(JsonUtils::parseObject(halves, &ok).value(u"title"_s).toString(),
        u"\uFFFD\U0001D504\uFFFD"_s);
    QVERIFY(ok);
}

void TestJsonUtils::compactJsonAsTheToolkitWritesIt_data()
{
    QTest::addColumn<QVariant>("value");
    const QString loneHigh(QChar(0xD83D));
    const QString loneLow(QChar(0xDE00));
    QTest::newRow("escapes and UTF-8") << QVariant(QVariantMap {
        { u"text"_s,
            u"\"quoted\" back\\slash /\b\f\n\r\t\x01\x1f\x7f & <tag> caf\u00e9 \u20ac \U0001F600"_s },
        { u"nul"_s, QString(QChar(0)) + u"after"_s } });
    QTest::newRow("halves of surrogate pairs") << QVariant(QVariantList {
        loneHigh, loneHigh + u"x"_s, loneLow + loneHigh, u"a"_s + loneHigh + loneHigh + loneLow });
    // QString orders by UTF-16 code units: U+1F600 starts with 0xD83D and so sorts before U+FF21,
    // while an order by code point would put it after. The empty key comes first.
    QTest::newRow("keys in the map's order")
        << QVariant(QVariantMap { { u"z"_s, 1 }, { u"\u00e9"_s, 2 }, { u"A"_s, 3 },
               { u"\U0001F600"_s, 4 }, { u"\uFF21"_s, 5 }, { QString(), 6 }, { u"a\"b"_s, 7 } });
    // Covers integer widths, the 64-bit limits, negative zero, exponents and a float. NaN and
    // infinity have no JSON number form, so whatever QJsonDocument writes for them is the rule.
    QTest::newRow("numbers") << QVariant(QVariantList { 0, -1, qlonglong(9007199254740993),
        std::numeric_limits<qlonglong>::min(), 4294967295u, short(-3), ushort(65535), 1.0, 0.5,
        -0.0, 1e15, 1e21, 123456789.125, 1.0 / 3, std::nan(""), qInf(), 2.5f,
        std::numeric_limits<qulonglong>::max(), qulonglong(42) });
    // These types have no JSON counterpart of their own, or, like the byte 0xff, no valid text;
    // their conversion has to follow QJsonDocument too.
    QTest::newRow("other values") << QVariant(QVariantList { true, false, QVariant(),
        QVariant::fromValue(nullptr), QByteArray("bytes\xff"), QUrl(u"http://h.example/a b"_s),
        QDateTime(QDate(2020, 2, 29), QTime(13, 5), QTimeZone::utc()), QDate(2020, 2, 29),
        QVariantHash { { u"b"_s, 1 } },
        QUuid::fromString(u"{67c8770b-44f1-410a-ab9a-f9b5446f13ee}"_s) });
    QTest::newRow("nested and empty") << QVariant(QVariantMap {
        { u"citationItems"_s,
            QVariantList {
                QVariantMap { { u"uris"_s, QStringList { u"http://x/?uuid=1"_s, u""_s } },
                    { u"itemData"_s,
                        QVariantMap {
                            { u"author"_s,
                                QVariantList { QVariantMap { { u"family"_s, u"M\u00fcller"_s },
                                    { u"parse-names"_s, false } } } },
                            { u"issued"_s,
                                QVariantMap { { u"date-parts"_s,
                                    QVariantList { QStringList { u"1898"_s } } } } } } } } } },
        { u"empty map"_s, QVariantMap() }, { u"empty list"_s, QVariantList() },
        { u"empty strings"_s, QStringList() },
        { u"properties"_s, QVariantMap { { u"noteIndex"_s, 0 } } } });
    // QJsonDocument holds an object or an array at the top, so the rows of this table are maps,
    // lists and string lists, never a bare scalar.
    QTest::newRow("top-level list") << QVariant(QVariantList { QVariantList {}, u"x"_s });
    QTest::newRow("top-level strings") << QVariant(QStringList { u"a"_s, u"\u00e9"_s });
}

void TestJsonUtils::compactJsonAsTheToolkitWritesIt()
{
    QFETCH(QVariant, value);
    // Compared byte for byte with Qt's own writer, so key order, escapes and number format must
    // all agree.
    QCOMPARE(JsonUtils::toCompactJson(value),
        QJsonDocument::fromVariant(value).toJson(QJsonDocument::Compact));
}

QTEST_GUILESS_MAIN(TestJsonUtils)
#include "tst_JsonUtils.moc"
