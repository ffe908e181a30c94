/*
 * Checks how Uuid creates, prints, parses and carries identifiers in a QVariant. The canonical
 * text is lower case with braces, and the parsing table maps accepted spellings to it and the rest
 * to a null Uuid. A null Uuid is also a valid value, so the ok flag of fromString() is what tells
 * it from a failure.
 */
#include <quillery/Uuid.h>

#include <QRegularExpression>
#include <QTest>
#include <QVariant>

using namespace Qt::StringLiterals;
using Quillery::Uuid;

class TestUuid : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void createdIdentifiersAreLowerCaseWithBraces();
    void fromString_data();
    void fromString();
    void travelsInVariants();
};

void TestUuid::createdIdentifiersAreLowerCaseWithBraces()
{
    const Uuid a = Uuid::createUuid();
    const Uuid b = Uuid::createUuid();
    QVERIFY(a != b);
    QVERIFY(!a.isNull());
    // The pattern lists lower-case digits only, so capitals in a created identifier fail the
    // match.
    static const QRegularExpression form(
        u"^\\{[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}\\}$"_s);
    QVERIFY(form.match(a.toString(Uuid::WithBraces)).hasMatch());
    // 32 hex digits and 4 hyphens.
    QCOMPARE(a.toString(Uuid::WithoutBraces).size(), 36);
    QCOMPARE(Uuid::fromString(a.toString()), a);
    QVERIFY(Uuid().isNull());
    QCOMPARE(Uuid().toString(), u"{00000000-0000-0000-0000-000000000000}"_s);
}

void TestUuid::fromString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // empty: null
    const QString canonical = u"{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}"_s;
    QTest::newRow("braces") << canonical << canonical;
    QTest::newRow("upper case from another program")
        << u"{0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9}"_s << canonical;
    QTest::newRow("no braces") << u"0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9"_s << canonical;
    QTest::newRow("bare hex") << u"0a1b2c3d4e5f60718293a4b5c6d7e8f9"_s << canonical;
    // Parsing succeeds although the result is null, so a caller that tests just isNull() would
    // take this text for garbage.
    QTest::newRow("null is valid") << u"{00000000-0000-0000-0000-000000000000}"_s
                                   << u"{00000000-0000-0000-0000-000000000000}"_s;
    QTest::newRow("garbage") << u"not a uuid"_s << QString();
    QTest::newRow("empty") << QString() << QString();
    // The last group has 10 digits instead of 12.
    QTest::newRow("truncated") << u"{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8}"_s << QString();
    QTest::newRow("surrounding blanks") << u" "_s + canonical + u"\n"_s << canonical;
    // This text has the right length and a correct opening brace, so a parser that looks at those
    // alone would accept it. Braces must come as a proper pair or not at all, which the next rows
    // test from other sides.
    QTest::newRow("opening brace at the end")
        << u"{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9{"_s << QString();
    QTest::newRow("any last character") << u"{0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9x"_s << QString();
    QTest::newRow("two closing braces") << u"0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}}"_s << QString();
    QTest::newRow("closing brace only") << u"0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9}"_s << QString();
    QTest::newRow("null without closing brace")
        << u"{00000000-0000-0000-0000-000000000000"_s << QString();
    QTest::newRow("null without opening brace")
        << u"00000000-0000-0000-0000-000000000000}"_s << QString();
    QTest::newRow("null without braces")
        << u"00000000-0000-0000-0000-000000000000"_s << u"{00000000-0000-0000-0000-000000000000}"_s;
    QTest::newRow("null bare hex")
        << QString(32, u'0') << u"{00000000-0000-0000-0000-000000000000}"_s;
    // The length is still 36, but the first hyphen stands at index 9 instead of 8.
    QTest::newRow("hyphens moved") << u"0a1b2c3d4-e5f-6071-8293-a4b5c6d7e8f9"_s << QString();
    // There are 32 characters, but number parsers often accept a leading plus, so a group
    // converted without checking its digits would get through.
    QTest::newRow("bare hex with a sign") << u"+a1b2c3d4e5f60718293a4b5c6d7e8f9"_s << QString();
}

void TestUuid::fromString()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    bool ok = false;
    // ok starts as false, so a call that left it untouched would fail the rows with valid text.
    const Uuid uuid = Uuid::fromString(text, &ok);
    QCOMPARE(ok, !expected.isEmpty());
    if (expected.isEmpty())
        QVERIFY(uuid.isNull());
    else
        QCOMPARE(uuid.toString(), expected);
}

void TestUuid::travelsInVariants()
{
    // QMetaType::fromName() finds a type by name only once it is registered, so this call comes
    // first.
    Uuid::registerMetaType();
    QCOMPARE(QMetaType::fromName("Quillery::Uuid"), QMetaType::fromType<Uuid>());
    const Uuid uuid = Uuid::createUuid();
    QCOMPARE(QVariant::fromValue(uuid).value<Uuid>(), uuid);
}

QTEST_GUILESS_MAIN(TestUuid)
#include "tst_Uuid.moc"
