#include <shared/JsonUtils.h>

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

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
};

void TestJsonUtils::parse_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QVariant>("value");
    QTest::newRow("object") << "{\"a\": 1}"_ba << true << QVariant(QVariantMap { { u"a"_s, 1 } });
    QTest::newRow("array") << "[1, \"b\"]"_ba << true << QVariant(QVariantList { 1, u"b"_s });
    QTest::newRow("string") << "\"text\""_ba << true << QVariant(u"text"_s);
    QTest::newRow("integer") << " 42 "_ba << true << QVariant(qlonglong(42));
    QTest::newRow("64-bit id") << "9007199254740993"_ba << true
                               << QVariant(qlonglong(9007199254740993LL));
    QTest::newRow("double") << "2.5"_ba << true << QVariant(2.5);
    QTest::newRow("boolean") << "false"_ba << true << QVariant(false);
    QTest::newRow("null") << "null"_ba << true << QVariant::fromValue(nullptr);
    QTest::newRow("malformed") << "{\"a\": "_ba << false << QVariant();
    QTest::newRow("two scalars") << "1, 2"_ba << false << QVariant();
    QTest::newRow("scalar breaking out of the wrapper") << "1], [2"_ba << false << QVariant();
    QTest::newRow("empty") << QByteArray() << false << QVariant();
    QTest::newRow("escapes and a surrogate pair")
        << R"("a\"b\\c\/d\n\u00e9\ud83d\ude00")"_ba << true
        << QVariant(u"a\"b\\c/d\n\u00e9\U0001F600"_s);
    QTest::newRow("names repeated in objects")
        << R"([{"id": 1, "title": "A"}, {"id": 2.5e1, "title": "Ä"}])"_ba << true
        << QVariant(QVariantList { QVariantMap { { u"id"_s, qlonglong(1) }, { u"title"_s, u"A"_s } },
               QVariantMap { { u"id"_s, 25.0 }, { u"title"_s, u"Ä"_s } } });
    QTest::newRow("repeated name keeps the last value")
        << R"({"a": 1, "a": 2})"_ba << true << QVariant(QVariantMap { { u"a"_s, qlonglong(2) } });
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
    QTest::newRow("1,024 levels with a value inside") << QByteArray(1024, '[') + "1"
            + QByteArray(1024, ']') << true << nested(1024, QVariant(qlonglong(1)));
    QTest::newRow("1,025 levels") << QByteArray(1025, '[') + QByteArray(1025, ']') << false
                                  << QVariant();
    QTest::newRow("integer beyond 64 bits inside a list")
        << R"({"n": [1, 123456789012345678901234567890]})"_ba << true
        << QVariant(QVariantMap {
               { u"n"_s, QVariantList { qlonglong(1), 123456789012345678901234567890.0 } } });
    QTest::newRow("largest unsigned 64-bit integer is a double")
        << "18446744073709551615"_ba << true << QVariant(18446744073709551615.0);
    QTest::newRow("nul escape kept") << R"("a\u0000b")"_ba << true << QVariant(QString(u"a\0b"_s));
    QTest::newRow("unescaped control character") << "[\"a\tb\"]"_ba << false << QVariant();
    QTest::newRow("lone surrogate") << R"(["\ud800"])"_ba << false << QVariant();
    QTest::newRow("infinite number") << "1e999"_ba << false << QVariant();
}

void TestJsonUtils::parse()
{
    QFETCH(QByteArray, json);
    QFETCH(bool, ok);
    QFETCH(QVariant, value);
    bool parsed = !ok;
    const QVariant result = JsonUtils::parse(json, &parsed);
    QCOMPARE(parsed, ok);
    QCOMPARE(result.isValid(), value.isValid());
    QCOMPARE(result.metaType(), value.metaType());
    QCOMPARE(result, value);
}

void TestJsonUtils::roundTrip_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::newRow("string with quote") << QVariant(u"say \"hi\" ünïcode"_s);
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
    parsed = !ok;
    QCOMPARE(JsonUtils::parseObject(json.toUtf8(), &parsed), object);
    QCOMPARE(parsed, ok);
}

void TestJsonUtils::nullFlagIsAccepted()
{
    QVERIFY(!JsonUtils::parse("{"_ba).isValid());
    QCOMPARE(JsonUtils::parseObject(u"{\"a\":true}"_s), (QVariantMap { { u"a"_s, true } }));
}

void TestJsonUtils::insertIfNotEmpty()
{
    QVariantMap map { { u"a"_s, u"old"_s }, { u"b"_s, u"kept"_s } };
    JsonUtils::insertIfNotEmpty(&map, u"a"_s, QString());
    JsonUtils::insertIfNotEmpty(&map, u"c"_s, u"new"_s);
    QCOMPARE(map, (QVariantMap { { u"b"_s, u"kept"_s }, { u"c"_s, u"new"_s } }));
    QCOMPARE(JsonUtils::fromKeyValue(u"k"_s, 1), (QVariantMap { { u"k"_s, 1 } }));
}

void TestJsonUtils::serialize_data()
{
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("object and array") << QVariant(QVariantMap {
        { u"b"_s, QVariantList { 1, true, u"x"_s } }, { u"a"_s, QVariantMap {} } })
                                      << u"{ \"a\" : {  }, \"b\" : [ 1, true, \"x\" ] }"_s;
    QTest::newRow("escapes") << QVariant(u"a\\b\"c\n\t\u00e9\U0001F600"_s)
                             << u"\"a\\\\b\\\"c\\n\\t\\u00e9\\ud83d\\ude00\""_s;
    QTest::newRow("string ends at nul") << QVariant(u"ab"_s + QChar(0) + u"cd"_s) << u"\"ab\""_s;
    QTest::newRow("fraction") << QVariant(2.5) << u"2.5"_s;
    QTest::newRow("whole double") << QVariant(3.0) << u"3.0"_s;
    QTest::newRow("null") << QVariant() << u"null"_s;
    QTest::newRow("string list") << QVariant(QStringList { u"u"_s }) << u"[ \"u\" ]"_s;
}

void TestJsonUtils::serialize()
{
    QFETCH(QVariant, value);
    QFETCH(QString, text);
    QCOMPARE(JsonUtils::serialize(value), text);
}

QTEST_GUILESS_MAIN(TestJsonUtils)
#include "tst_JsonUtils.moc"
