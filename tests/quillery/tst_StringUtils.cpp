/*
 * Checks the text helpers of StringUtils: edit distance with and without regard to case, quote
 * escaping and UTF-8 decoding. The distance is tested twice, once against exact numbers and once
 * against the bound that ignoring case must not increase it. Many rows use halves of surrogate
 * pairs, because folding works on characters that may take two QChars while a QString may also
 * hold a lone half.
 */
#include <quillery/StringUtils.h>

#include <QTest>

using namespace Qt::StringLiterals;

class TestStringUtils : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void editDistance_data();
    void editDistance();
    void caseInsensitiveDistanceNeverExceedsCaseSensitive_data();
    void caseInsensitiveDistanceNeverExceedsCaseSensitive();
    void escapeQuotes();
    void fromUtf8RoundTrip();
};

void TestStringUtils::editDistance_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<int>("distance");
    QTest::newRow("equal") << u"account"_s << u"account"_s << true << 0;
    QTest::newRow("one substitution") << u"acount"_s << u"account"_s << true << 1;
    // k becomes s, e becomes i and g is appended: three edits.
    QTest::newRow("kitten/sitting") << u"kitten"_s << u"sitting"_s << true << 3;
    QTest::newRow("empty side") << QString() << u"abc"_s << true << 3;
    QTest::newRow("case counts") << u"Help"_s << u"help"_s << true << 1;
    QTest::newRow("case ignored") << u"Help"_s << u"help"_s << false << 0;
    // These two letters are a case pair, but each is stored as two QChars. Folding one QChar at a
    // time would leave them different and give 1 instead of 0.
    QTest::newRow("case ignored beyond the basic plane")
        << u"\U00010400x"_s << u"\U00010428X"_s << false << 0;
    QTest::newRow("lone surrogate behind a folded letter")
        << u"A"_s + QChar(0xdc00) << u"a"_s + QChar(0xdc00) << false << 0;
    // The letters fold together and the two halves still differ, which leaves one substitution.
    // Replacing lone halves by a common substitute character would wrongly give 0.
    QTest::newRow("lone surrogates stay apart")
        << u"A"_s + QChar(0xd800) << u"a"_s + QChar(0xd801) << false << 1;
}

void TestStringUtils::editDistance()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(bool, caseSensitive);
    QFETCH(int, distance);
    const auto sensitivity = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    QCOMPARE(StringUtils::editDistance(a, b, sensitivity), distance);
    // The distance is symmetric, so swapping the arguments must not change it.
    QCOMPARE(StringUtils::editDistance(b, a, sensitivity), distance);
}

void TestStringUtils::caseInsensitiveDistanceNeverExceedsCaseSensitive_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    const QChar high(0xd83d);
    const QChar low(0xde00);
    QTest::newRow("lone low surrogate behind a capital") << u"A"_s + low << QString(low);
    QTest::newRow("lone high surrogate before a capital") << high + u"A"_s << QString(high);
    QTest::newRow("lone surrogates between capitals")
        << u"X"_s + high + u"Y"_s + low << u"x"_s + high + u"y"_s;
    QTest::newRow("reversed pair") << QString(low) + high + u"AB"_s << QString(low) + high;
    QTest::newRow("high surrogate at the end") << u"Straße"_s + high << u"STRASSE"_s;
    QTest::newRow("pair and lone half") << u"\U0001F600A"_s + low << u"\U0001F600"_s;
    // U+212A has the ASCII k as its lower case. With case the texts are two edits apart, one
    // substitution and one removal, so folding may give at most 2.
    QTest::newRow("Kelvin sign") << u"\u212A"_s + high << u"k"_s;
}

// Folding never makes two texts further apart than they are.
void TestStringUtils::caseInsensitiveDistanceNeverExceedsCaseSensitive()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    for (const auto &[x, y] : { std::pair { a, b }, std::pair { b, a } }) {
        const int sensitive = StringUtils::editDistance(x, y, Qt::CaseSensitive);
        const int insensitive = StringUtils::editDistance(x, y, Qt::CaseInsensitive);
        QVERIFY2(
            insensitive <= sensitive, qPrintable(u"%1 > %2"_s.arg(insensitive).arg(sensitive)));
    }
}

void TestStringUtils::escapeQuotes()
{
    QString script;
    // The function takes one character per call and appends to the target, so the loop builds up
    // the whole text. Quotes and backslashes gain a backslash in front.
    for (const QChar c : u"say \"hi\" \\ ok"_s)
        StringUtils::escapeQuotes(c, &script);
    QCOMPARE(script, u"say \\\"hi\\\" \\\\ ok"_s);
    // A null target must be tolerated; there is no result to compare.
    StringUtils::escapeQuotes(QLatin1Char('x'), nullptr);
}

void TestStringUtils::fromUtf8RoundTrip()
{
    // Mixes characters of one, two, three and four bytes in UTF-8.
    const QString text = u"Gödel – 数学 🙂"_s;
    QCOMPARE(StringUtils::fromUtf8(text.toUtf8()), text);
}

QTEST_GUILESS_MAIN(TestStringUtils)
#include "tst_StringUtils.moc"
