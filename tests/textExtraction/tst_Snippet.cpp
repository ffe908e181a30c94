/*
 * Runs tables of inputs through the snippet builder and through the text helpers that stand
 * between Qt strings and SQLite's full-text engine. Matches are handed over as hand-made
 * positions, so no index or database file takes part. The position helpers are checked in two
 * steps: fixed values pin the single conversion, and the list conversion must then agree with it.
 * The remaining tables cover number lists, the quoting of search terms and the splitting of text
 * into words.
 */
#include <textExtraction/Snippet.h>
#include <textExtraction/SqliteFtsUtils.h>

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

using Matches = QVector<Snippet::Match>;

namespace {

// "w01 w02 ... wNN": word k starts at (k - 1) * 4.
QString numberedWords(int count)
{
    // Two-digit padding makes each word three characters plus a blank, which gives the stride of
    // 4. It holds up to count 99; "w100" would be longer and shift what follows.
    QStringList words;
    for (int i = 1; i <= count; ++i)
        words.append(u"w%1"_s.arg(i, 2, 10, QChar(u'0')));
    return words.join(u' ');
}

// The struct takes the length before the start, the reverse of these parameters: match(16, 3)
// builds { 3, 16, 0 }.
Snippet::Match match(int start, int length)
{
    return Snippet::Match { length, start, 0 };
}

} // namespace

// Qt Test runs the private slots as tests and pairs each with the slot of the same name plus
// "_data", calling it once per row. A slot without such a partner runs once.
class TestSnippet : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void anchor_data();
    void anchor();
    void snippet_data();
    void snippet();
    void utf8ToUtf16Pos_data();
    void utf8ToUtf16Pos();
    void utf8ToUtf16Positions_data();
    void utf8ToUtf16Positions();
    void splitNumberList_data();
    void splitNumberList();
    void quotedTerm_data();
    void quotedTerm();
    void tokenize_data();
    void tokenize();
    void unknownTokenizerGivesNothing();
};

void TestSnippet::anchor_data()
{
    QTest::addColumn<Matches>("matches");
    QTest::addColumn<int>("anchorStart");
    // The first match ends at 14 and the second starts at 16, a gap of 2. Together they span 10 to
    // 21, against 9 characters for the match at 40, and the anchor is the first match of the pair.
    QTest::newRow("chained pair beats a longer single match")
        << Matches { match(10, 4), match(16, 5), match(40, 9) } << 10;
    QTest::newRow("longest single match") << Matches { match(0, 1), match(40, 9) } << 40;
    QTest::newRow("tie goes to the earliest") << Matches { match(5, 3), match(30, 3) } << 5;
    // The first match ends at 2 and the second starts at 6, so each counts alone with length 2 and
    // loses to the 5 characters at 20.
    QTest::newRow("gap of 4 breaks the chain")
        << Matches { match(0, 2), match(6, 2), match(20, 5) } << 20;
}

void TestSnippet::anchor()
{
    QFETCH(Matches, matches);
    QFETCH(int, anchorStart);
    QCOMPARE(Snippet::chooseSnippetAnchor(matches).start, anchorStart);
}

void TestSnippet::snippet_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Matches>("matches");
    QTest::addColumn<QString>("snippet");

    QTest::newRow("short text kept whole, no ellipsis")
        << u"The quick brown fox jumps"_s << Matches { match(16, 3) }
        << u"The quick brown <b>fox</b> jumps"_s;
    QTest::newRow("neighbouring matches both marked")
        << u"one two three"_s << Matches { match(4, 3), match(8, 5) }
        << u"one <b>two</b> <b>three</b>"_s;
    // The second match covers 2 to 4, inside the marked 0 to 4; marking it too would nest the
    // tags.
    QTest::newRow("overlapping match not marked")
        << u"alpha beta gamma"_s << Matches { match(0, 5), match(2, 3) }
        << u"<b>alpha</b> beta gamma"_s;
    // Only 0 to 2 is marked. The match at 1 overlaps it and is dropped, yet its range up to 6
    // still counts: the match at 4 lies clear of the marked text but inside the dropped one, so it
    // stays plain.
    QTest::newRow("match overlapping an unmarked one not marked")
        << u"alpha beta gamma"_s << Matches { match(0, 3), match(1, 5), match(4, 2) }
        << u"<b>alp</b>ha beta gamma"_s;
    // Position 18 counts characters of the raw text. Escaping lengthens the output, so it must not
    // shift the place of the mark.
    QTest::newRow("markup in the text is escaped")
        << u"if a < b & c then x"_s << Matches { match(18, 1) }
        << u"if a &lt; b &amp; c then <b>x</b>"_s;

    // Anchor w15: five words back is w10; forward the window grows word by word to 80
    // characters (w30) and keeps one character past it.
    QStringList kept;
    for (int i = 10; i <= 30; ++i)
        kept.append(i == 15 ? u"<b>w15</b>"_s : u"w%1"_s.arg(i));
    // Word 15 starts at 14 * 4 = 56. The blank before the closing ellipsis is the one character
    // kept past w30.
    QTest::newRow("long text cut on both sides")
        << numberedWords(60) << Matches { match(56, 3) }
        << QString(QChar(0x2026)) + kept.join(u' ') + u' ' + QChar(0x2026);

    // Only w01 stands before the match, so the window begins at the text's start. The closing
    // ellipsis follows w21 directly here, without a blank.
    QStringList head;
    for (int i = 1; i <= 21; ++i)
        head.append(i == 2 ? u"<b>w02</b>"_s : u"w%1"_s.arg(i, 2, 10, QChar(u'0')));
    QTest::newRow("match near the start: ellipsis only at the end")
        << numberedWords(40) << Matches { match(4, 3) } << head.join(u' ') + QChar(0x2026);

    QTest::newRow("non-ASCII words count as words")
        << u"Über die Größe der Straße in Köln"_s << Matches { match(9, 5) }
        << u"Über die <b>Größe</b> der Straße in Köln"_s;
}

void TestSnippet::snippet()
{
    QFETCH(QString, text);
    QFETCH(Matches, matches);
    QFETCH(QString, snippet);
    QCOMPARE(Snippet::createSnippet(text, matches), snippet);
}

void TestSnippet::utf8ToUtf16Pos_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("bytes");
    QTest::addColumn<int>("position");
    QTest::newRow("after a") << u"aé"_s << 1 << 1;
    // The letter a takes one byte and é two, so byte 3 is the end of the text, at UTF-16 position
    // 2.
    QTest::newRow("after é, two bytes") << u"aé"_s << 3 << 2;
    QTest::newRow("word after é") << u"éa"_s << 2 << 1;
    QTest::newRow("surrogate pair is four bytes") << u"😀x"_s << 4 << 2;
    QTest::newRow("after the pair and x") << u"😀x"_s << 5 << 3;
    QTest::newRow("three-byte character") << u"東京 x"_s << 7 << 3;
    // A byte count beyond the text is clamped to the text's length, 2.
    QTest::newRow("past the end") << u"aé"_s << 40 << 2;
    QTest::newRow("zero") << u"aé"_s << 0 << 0;
    QTest::newRow("empty text") << QString() << 3 << 0;
}

void TestSnippet::utf8ToUtf16Pos()
{
    QFETCH(QString, text);
    QFETCH(int, bytes);
    QFETCH(int, position);
    QCOMPARE(SqliteFtsUtils::utf8ToUtf16Pos(text, bytes), position);
}

void TestSnippet::utf8ToUtf16Positions_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("ascii") << u"deep learning"_s;
    QTest::newRow("two- and three-byte characters") << u"aé 東京 x"_s;
    QTest::newRow("surrogate pairs and a lone surrogate") << u"😀x😀\xd800y"_s;
    QTest::newRow("empty") << QString();
}

// Every byte position, each in an order of its own, as the one-at-a-time conversion gives it.
void TestSnippet::utf8ToUtf16Positions()
{
    QFETCH(QString, text);
    const int bytes = int(text.toUtf8().size());
    QVector<int> ascending;
    // The range goes one below zero and two past the end, and it also hits bytes in the middle of
    // a character. Even the empty text gives four positions.
    for (int position = -1; position <= bytes + 2; ++position)
        ascending.append(position);
    QVector<int> mixed;
    // Stepping by 7 modulo the size visits each entry once unless the size is a multiple of 7. A
    // text of 10 bytes would give 14 positions, and this list would then hold just two different
    // ones.
    for (int i = 0; i < ascending.size(); ++i)
        mixed.append(ascending.at((i * 7) % ascending.size()));
    QVector<int> descending(ascending.crbegin(), ascending.crend());
    // The doubled list adds repeated positions and a jump back in the middle.
    for (const QVector<int> &positions : { ascending, mixed, descending, mixed + mixed }) {
        QVector<int> expected;
        for (const int position : positions)
            expected.append(SqliteFtsUtils::utf8ToUtf16Pos(text, position));
        QCOMPARE(SqliteFtsUtils::utf8ToUtf16Positions(text, positions), expected);
    }
}

void TestSnippet::splitNumberList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVector<int>>("numbers");
    QTest::newRow("offsets group") << u"0 0 12 5"_s << QVector<int> { 0, 0, 12, 5 };
    QTest::newRow("empty") << QString() << QVector<int> {};
    // Blanks add no entry, but a word that is no number leaves a 0, so the numbers after it keep
    // their places.
    QTest::newRow("extra blanks and a non-number") << u" 3  x 7"_s << QVector<int> { 3, 0, 7 };
    QTest::newRow("signs and digits after a number")
        << u"-4 +5 6x 07"_s << QVector<int> { -4, 5, 0, 7 };
    // 2147483647 is the largest 32-bit int; one more gives 0 instead of wrapping to a negative
    // number.
    QTest::newRow("largest and past an int") << u"999999999 2147483647 2147483648 12345678901"_s
                                             << QVector<int> { 999999999, 2147483647, 0, 0 };
}

void TestSnippet::splitNumberList()
{
    QFETCH(QString, text);
    QFETCH(QVector<int>, numbers);
    QCOMPARE(SqliteFtsUtils::splitNumberList(text), numbers);
}

void TestSnippet::quotedTerm_data()
{
    QTest::addColumn<QString>("term");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("word") << u"graph"_s << u"\"graph\""_s;
    QTest::newRow("prefix inside the quotes") << u"graph*"_s << u"\"graph*\""_s;
    QTest::newRow("phrase") << u"\"deep learning\""_s << u"\"deep learning\""_s;
    QTest::newRow("phrase with prefix") << u"\"deep learn*\""_s << u"\"deep learn*\""_s;
    QTest::newRow("operator word") << u"NEAR"_s << u"\"NEAR\""_s;
    QTest::newRow("parenthesis") << u"foo)"_s << u"\"foo)\""_s;
    // Inner quotes are dropped and one pair is put around the whole, so the two words become a
    // phrase. A star likewise survives only at the end, where it means a prefix.
    QTest::newRow("stray quote") << u"say \"hi"_s << u"\"say hi\""_s;
    QTest::newRow("star inside") << u"a*b"_s << u"\"ab\""_s;
}

void TestSnippet::quotedTerm()
{
    QFETCH(QString, term);
    QFETCH(QString, quoted);
    QCOMPARE(SqliteFtsUtils::quotedTerm(term), quoted);
}

void TestSnippet::tokenize_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("tokens");
    QTest::newRow("source text") << int(SqliteFtsUtils::SourceText)
                                 << QStringList { u"Héllo"_s, u"World"_s, u"Größe"_s };
    // Case and the accent of é are folded, while ß stays as it is.
    QTest::newRow("normalised tokens") << int(SqliteFtsUtils::NormalizedTokens)
                                       << QStringList { u"hello"_s, u"world"_s, u"große"_s };
}

void TestSnippet::tokenize()
{
    QFETCH(int, mode);
    QFETCH(QStringList, tokens);
    QCOMPARE(SqliteFtsUtils::tokenizeString(nullptr, u"unicode61"_s, u"Héllo, World (Größe)"_s,
                 SqliteFtsUtils::TokenizeResult(mode)),
        tokens);
}

void TestSnippet::unknownTokenizerGivesNothing()
{
    // The expected warning has to be announced before the call that prints it; Qt Test fails the
    // test if it does not come.
    QTest::ignoreMessage(QtWarningMsg, "Unable to find SQLite tokenizer \"no'such\"");
    QVERIFY(SqliteFtsUtils::tokenizeString(
        nullptr, u"no'such"_s, u"some words"_s, SqliteFtsUtils::NormalizedTokens)
                .isEmpty());
}

QTEST_GUILESS_MAIN(TestSnippet)
#include "tst_Snippet.moc"
