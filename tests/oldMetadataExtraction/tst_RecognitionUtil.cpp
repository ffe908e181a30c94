/*
 * Runs the helpers that split, trim and filter styled lines of text on small hand-built input and
 * compares what comes back, mostly as plain text. Most checks are table-driven: a function ending
 * in _data declares columns and fills rows, then Qt Test calls its partner once per row, which
 * reads the columns back by name. A column's name and type must therefore agree in both functions.
 * The fixture builds the lines from text, font size and style flags and flattens results to text
 * again. Because flattening loses the styles, separate tests look at the words themselves where a
 * style or line index has to survive.
 */
#include "StyledLineFixture.h"

#include <oldMetadataExtraction/RecognitionUtil.h>
#include <oldMetadataExtraction/TextUtil.h>

#include <QRegExp>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace StyledLineFixture;

using Blocks = QList<QStringList>;

namespace {

// Adds one entry per block, even for a block without lines, so a block that a filter should have
// dropped shows up as a difference instead of vanishing in the comparison.
Blocks blockTexts(const QVector<QVector<Line>> &blocks)
{
    Blocks result;
    for (const QVector<Line> &block : blocks)
        result.append(texts(block));
    return result;
}

} // namespace

// The class has no fields, so the tests share no state and a new one may be placed anywhere among
// the slots. A _data slot must keep the exact name of its partner, as Qt Test pairs them by name.
class TestRecognitionUtil : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void partsByMask_data();
    void partsByMask();
    void indexedRunsKeepTheirLineIndexes();
    void partsByMaskEx_data();
    void partsByMaskEx();
    void trimChars_data();
    void trimChars();
    void trimCharsDropsWordsLeftEmpty();
    void removeBoundedSymbols_data();
    void removeBoundedSymbols();
    void splitBy_data();
    void splitBy();
    void splitPiecesTakeTheStyleOfTheLinesFirstWord();
    void variantsAreEveryRunOfConsecutiveWords();
    void blockFilters();
    void personName_data();
    void personName();
    void removeSpecialSymbols_data();
    void removeSpecialSymbols();
    void compiledRegExpCopiesKeepTheirOwnMatches();
    void holdsNumberApart_data();
    void holdsNumberApart();
};

void TestRecognitionUtil::partsByMask_data()
{
    QTest::addColumn<QVector<Line>>("lines");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<int>("comparisonMask");
    QTest::addColumn<int>("conditionMask");
    QTest::addColumn<QStringList>("runs");

    // In this and the next rows the masks 0x0F and 0x41 accept the bold words of size 14 and
    // reject the plain ones of size 10. The line break between the two title lines ends no run:
    // the pieces are joined with a blank.
    QTest::newRow("bold title over two lines is one run")
        << QVector<Line> { line(u"Deep Graphs"_s, 14, Bold), line(u"for Everyone"_s, 14, Bold),
               line(u"John Smith"_s, 10) }
        << 14 << 0x0F << 0x41 << QStringList { u"Deep Graphs for Everyone"_s };
    // The "1" has size 8 and is not bold, so its own style would reject it. It is kept because the
    // word before it was accepted, which keeps a title together with its footnote mark.
    QTest::newRow("footnote mark after an accepted word stays in its run") << QVector<Line> {
        mixed({ { u"A Title"_s, 14, Bold }, { u"1"_s, 8 } }), line(u"Smith"_s, 10)
    } << 14 << 0x0F << 0x41 << QStringList { u"A Title 1"_s };
    // The exception for marks needs an accepted word in front. Here nothing precedes the "*", so
    // its size of 8 counts and it is left out.
    QTest::newRow("footnote mark at the start is judged by its style")
        << QVector<Line> { mixed({ { u"*"_s, 8 }, { u"A Title"_s, 14, Bold } }) } << 14 << 0x0F
        << 0x41 << QStringList { u"A Title"_s };
    // The word before the "*" was rejected, so the mark gets no exception either, and the run
    // starts at "A".
    QTest::newRow("mark after a rejected word is judged by its style") << QVector<Line> {
        mixed({ { u"Smith"_s, 10 }, { u"*"_s, 8 }, { u"A Title"_s, 14, Bold } })
    } << 14 << 0x0F << 0x41 << QStringList { u"A Title"_s };
    // A rejected word closes the run and belongs to neither side. Skipping it without closing the
    // run would give "Alpha Beta Gamma Delta".
    QTest::newRow("smaller word splits two bold runs") << QVector<Line> {
        mixed({ { u"Alpha Beta"_s, 14, Bold }, { u"and"_s, 10 }, { u"Gamma Delta"_s, 14, Bold } })
    } << 14 << 0x0F << 0x41 << QStringList { u"Alpha Beta"_s, u"Gamma Delta"_s };
    // Both parts have the wanted size 12 and are accepted, yet they come out apart: a run ends at
    // a style change between accepted words as well as at a rejected word.
    QTest::newRow("italic change inside one size starts a new run")
        << QVector<Line> { mixed({ { u"Plain words"_s, 12 }, { u"slanted"_s, 12, Italic } }) } << 12
        << 0x0F << 0x40 << QStringList { u"Plain words"_s, u"slanted"_s };
    // One condition asks for size 14 and the other for a different size. No word can meet both, so
    // the result has no runs at all, not a run with empty text.
    QTest::newRow("contradicting size conditions accept nothing")
        << QVector<Line> { line(u"Any Words"_s, 14), line(u"Other"_s, 10) } << 14 << 0x0F << 0xC0
        << QStringList {};
    // A condition counts only if the comparison mask includes the trait it speaks of. Without the
    // size comparison both 14 and 10 pass, and the size change does not split the run either.
    QTest::newRow("size condition without size comparison has no effect")
        << QVector<Line> { line(u"Big"_s, 14), line(u"small"_s, 10) } << 14 << 0x02 << 0x40
        << QStringList { u"Big small"_s };
    // With nothing to compare, no word is rejected and no style change splits, so three sizes over
    // two lines come out as one run.
    QTest::newRow("comparison mask 0 takes the whole stream") << QVector<Line> {
        line(u"Big"_s, 14, Bold), mixed({ { u"2024"_s, 8 }, { u"small"_s, 10 } })
    } << 14 << 0 << 0x41 << QStringList { u"Big 2024 small"_s };
    // The condition is turned round here: words of size 18 are rejected and the others pass. Sizes
    // 12 and 10 both pass but differ from each other, so they form two runs.
    QTest::newRow("words outside the largest font, as the author extractor asks")
        << QVector<Line> { line(u"The Title"_s, 18, Bold), line(u"John Smith"_s, 12),
               line(u"University of Somewhere"_s, 10) }
        << 18 << 7 << 0x80 << QStringList { u"John Smith"_s, u"University of Somewhere"_s };
    QTest::newRow("no lines") << QVector<Line> {} << 14 << 0x0F << 0x41 << QStringList {};
}

void TestRecognitionUtil::partsByMask()
{
    QFETCH(QVector<Line>, lines);
    QFETCH(int, fontSize);
    QFETCH(int, comparisonMask);
    QFETCH(int, conditionMask);
    QFETCH(QStringList, runs);

    QCOMPARE(texts(RecognitionUtil::GetPartsByMask(lines, fontSize, comparisonMask, conditionMask)),
        runs);
}

void TestRecognitionUtil::indexedRunsKeepTheirLineIndexes()
{
    // The conversion leaves lineIndex at -1 and does not number the lines, as the first loop
    // checks. Code that needs the indexes has to set them itself.
    QVector<IndexedLine> lines = RecognitionUtil::ConvertLinesToIndexedLines(
        { line(u"Author"_s, 10), line(u"Title One"_s, 14, Bold), line(u"Two"_s, 14, Bold) });
    for (const IndexedLine &converted : std::as_const(lines)) {
        for (const IndexedWord &word : converted.words)
            QCOMPARE(word.lineIndex, -1);
    }
    // The numbering has to happen before the runs are cut. A run may join words of several lines,
    // and afterwards only the index held in each word tells where it came from.
    for (int i = 0; i < lines.size(); ++i) {
        for (IndexedWord &word : lines[i].words)
            word.lineIndex = i;
    }

    const QVector<IndexedLine> runs = RecognitionUtil::GetPartsByMask(lines, 14, 0x0F, 0x41);
    QCOMPARE(runs.size(), 1);
    QCOMPARE(runs.first().GetText(), u"Title One Two"_s);
    QList<int> indexes;
    for (const IndexedWord &word : runs.first().words)
        indexes.append(word.lineIndex);
    QCOMPARE(indexes, (QList<int> { 1, 1, 2 }));
}

void TestRecognitionUtil::partsByMaskEx_data()
{
    // Here a mask alone is passed, with no font size and no condition: it chooses which traits of
    // neighbouring words are compared, and a difference starts a new block. Words are divided
    // among blocks, not accepted or rejected by style, and line breaks inside a block are kept.
    QTest::addColumn<QVector<Line>>("lines");
    QTest::addColumn<int>("mask");
    QTest::addColumn<Blocks>("blocks");

    QTest::newRow("one style is one block") << QVector<Line> { line(u"First line"_s, 10),
        line(u"Second line"_s, 10) } << 7 << Blocks { { u"First line"_s, u"Second line"_s } };
    // "Words" ends the first block as a line of its own and "Smith Jones" opens the second.
    // "Brown" has the same style as the words before it and stays in that block, but as a separate
    // line.
    QTest::newRow("change inside a line cuts the line between two blocks")
        << QVector<Line> { line(u"Title"_s, 14, Bold),
               mixed({ { u"Words"_s, 14, Bold }, { u"Smith Jones"_s, 10 } }), line(u"Brown"_s, 10) }
        << 7 << Blocks { { u"Title"_s, u"Words"_s }, { u"Smith Jones"_s, u"Brown"_s } };
    // The style changes exactly at the line break, when no word of the second line has been
    // gathered yet. Storing the line at that moment regardless would leave an empty text in one of
    // the blocks.
    QTest::newRow("change at a line start adds no empty line")
        << QVector<Line> { line(u"Title"_s, 14, Bold), line(u"Smith"_s, 10) } << 7
        << Blocks { { u"Title"_s }, { u"Smith"_s } };
    // The two empty words have sizes 8 and 9, which differ from the 14 around them. They must not
    // count as a style change, or "Title" and "More" would land in different blocks.
    QTest::newRow("words with empty texts add nothing") << QVector<Line> { line(u"Title"_s, 14),
        Line { { Word { QString(), style(8) }, Word { QString(), style(9) } } },
        line(u"More"_s, 14) } << 7 << Blocks { { u"Title"_s, u"More"_s } };
    // The same line is used in the next row: mask 0x17 cuts it at the underlined word, mask 7
    // leaves it whole.
    QTest::newRow("underline is compared only when asked")
        << QVector<Line> { mixed({ { u"Plain"_s, 10 }, { u"underlined"_s, 10, Underlined } }) }
        << 0x17 << Blocks { { u"Plain"_s }, { u"underlined"_s } };
    QTest::newRow("underline ignored by mask 7")
        << QVector<Line> { mixed({ { u"Plain"_s, 10 }, { u"underlined"_s, 10, Underlined } }) } << 7
        << Blocks { { u"Plain underlined"_s } };
    // A first line without words yields no blocks, although the second line has text.
    QTest::newRow("first line without words")
        << QVector<Line> { Line(), line(u"Text"_s, 10) } << 7 << Blocks {};
    QTest::newRow("no lines") << QVector<Line> {} << 7 << Blocks {};
}

void TestRecognitionUtil::partsByMaskEx()
{
    QFETCH(QVector<Line>, lines);
    QFETCH(int, mask);
    QFETCH(Blocks, blocks);

    QCOMPARE(blockTexts(RecognitionUtil::GetPartsByMaskEx(lines, mask)), blocks);
}

void TestRecognitionUtil::trimChars_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("chars");
    QTest::addColumn<QString>("trimmed");

    // Characters are taken from both ends until one outside the set is met: one in front of
    // "Nature" and two behind it.
    QTest::newRow("brackets and punctuation") << u"(Nature),"_s << u"(),."_s << u"Nature"_s;
    // The text is used up completely. The trimming has to stop there and return an empty string.
    QTest::newRow("only set characters") << u"..."_s << u"(),."_s << QString();
    QTest::newRow("inner characters stay") << u"a.b"_s << u"(),."_s << u"a.b"_s;
    QTest::newRow("untouched") << u"Nature"_s << u"(),."_s << u"Nature"_s;
    QTest::newRow("journal set with white space")
        << u" \t*Journal: \r\n"_s << u".,*?:| \t\r\n"_s << u"Journal"_s;
    QTest::newRow("empty text") << QString() << u"."_s << QString();
}

void TestRecognitionUtil::trimChars()
{
    QFETCH(QString, text);
    QFETCH(QString, chars);
    QFETCH(QString, trimmed);

    QCOMPARE(RecognitionUtil::TrimChars(text, chars), trimmed);
}

void TestRecognitionUtil::trimCharsDropsWordsLeftEmpty()
{
    // The middle word consists of set characters only and is dropped, so the joined text has a
    // single blank between its two words. "2003" moves from position 2 to 1 and must bring its
    // size 8 along, which the style checks below confirm.
    const Line trimmed = RecognitionUtil::TrimChars(
        mixed({ { u"(Nature),"_s, 10, Bold }, { u"..."_s, 10 }, { u"2003."_s, 8 } }), u"(),."_s);
    QCOMPARE(trimmed.GetText(), u"Nature 2003"_s);
    QCOMPARE(trimmed.words.size(), 2);
    QCOMPARE(trimmed.words.at(0).style, style(10, Bold));
    QCOMPARE(trimmed.words.at(1).style, style(8));
}

void TestRecognitionUtil::removeBoundedSymbols_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("cleaned");

    // One match is removed at each end and the search is not repeated, so two blanks become one.
    QTest::newRow("one blank at each end") << u"  Smith  "_s << u"\\s"_s << u" Smith "_s;
    QTest::newRow("case-insensitive") << u"AND Smith"_s << u"(and )"_s << u"Smith"_s;
    // The alternatives are repeated with a star, so the pattern can also match empty text. "and "
    // goes from the front together with its blank, and the "*" from the back.
    QTest::newRow("footnote marks and conjunctions")
        << u"and Smith*"_s << u"(((and )|( and)|(^and$)|( &)|(& )|(^&$))*|(\\*)*|(\\?)*)"_s
        << u"Smith"_s;
    // The "and" touches neither end of the text, so it is left alone even though the pattern
    // matches it.
    QTest::newRow("inner matches stay")
        << u"Smith and Jones"_s << u"(and)"_s << u"Smith and Jones"_s;
}

void TestRecognitionUtil::removeBoundedSymbols()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, cleaned);

    QCOMPARE(RecognitionUtil::RemoveBoundedSymbols(text, pattern), cleaned);
}

void TestRecognitionUtil::splitBy_data()
{
    QTest::addColumn<Line>("line");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("lines");

    // The comma is attached to the first word. Nothing remains of that word behind it, and this
    // empty rest must not become a line.
    QTest::newRow("comma between two words")
        << line(u"Smith, Jones"_s, 10) << u";|,"_s << QStringList { u"Smith"_s, u"Jones"_s };
    // The cut falls inside one word: "Smith" ends a piece, while "Jones" begins the next and is
    // joined by the following word "Brown".
    QTest::newRow("separator inside a word") << line(u"Smith;Jones Brown"_s, 10) << u";|,"_s
                                             << QStringList { u"Smith"_s, u"Jones Brown"_s };
    QTest::newRow("words without separators stay together")
        << line(u"John Smith, Mary Jones and Peter Brown"_s, 10) << u";|,"_s
        << QStringList { u"John Smith"_s, u"Mary Jones and Peter Brown"_s };
    // The forms with a blank need "and" to have a neighbour in the same text. The alternative
    // ^and$ covers a word that is nothing but the conjunction.
    QTest::newRow("conjunction as a word of its own")
        << line(u"Mary Jones and Peter Brown"_s, 10) << u"(and )|( and)|(^and$)|( &)|(& )|(^&$)"_s
        << QStringList { u"Mary Jones"_s, u"Peter Brown"_s };
    // Three separators enclose only empty pieces, and the result is an empty list, not a list of
    // empty lines.
    QTest::newRow("separators only") << line(u", ; ,"_s, 10) << u";|,"_s << QStringList {};
    QTest::newRow("case-insensitive separator")
        << line(u"SmithANDJones"_s, 10) << u"and"_s << QStringList { u"Smith"_s, u"Jones"_s };
    // x* matches empty text at any position. A loop that moves on by the length of the match would
    // stand still here, so this row guards against an endless loop and expects the line back in
    // one piece.
    QTest::newRow("pattern that matches empty text ends")
        << line(u"Smith Jones"_s, 10) << u"x*"_s << QStringList { u"Smith Jones"_s };
}

void TestRecognitionUtil::splitBy()
{
    QFETCH(Line, line);
    QFETCH(QString, pattern);
    QFETCH(QStringList, lines);

    QCOMPARE(texts(RecognitionUtil::SplitBy(line, pattern)), lines);
}

void TestRecognitionUtil::splitPiecesTakeTheStyleOfTheLinesFirstWord()
{
    // "Jones" goes in as italic size 9 and comes out as bold size 12: a piece takes the style of
    // the first word of its line, not its own. Lines are handled one by one, so "Brown" keeps size
    // 8. Read word styles before splitting if they matter.
    const QVector<Line> lines = RecognitionUtil::SplitBy(
        QVector<Line> {
            mixed({ { u"Smith,"_s, 12, Bold }, { u"Jones"_s, 9, Italic } }), line(u"Brown"_s, 8) },
        u";|,"_s);
    QCOMPARE(texts(lines), (QStringList { u"Smith"_s, u"Jones"_s, u"Brown"_s }));
    QCOMPARE(lines.at(0).words.first().style, style(12, Bold));
    QCOMPARE(lines.at(1).words.first().style, style(12, Bold));
    QCOMPARE(lines.at(2).words.first().style, style(8));
}

void TestRecognitionUtil::variantsAreEveryRunOfConsecutiveWords()
{
    // Three words give 3 + 2 + 1 = 6 variants, ordered by first word and then by length. The
    // number grows with the square of the word count, so long lines become costly.
    const Line three = mixed({ { u"a"_s, 10 }, { u"b"_s, 11 }, { u"c"_s, 12 } });
    const QVector<Line> variants = RecognitionUtil::GetVariants(three);
    QCOMPARE(
        texts(variants), (QStringList { u"a"_s, u"a b"_s, u"a b c"_s, u"b"_s, u"b c"_s, u"c"_s }));
    // Variant 4 is "b c". Its second word still has size 12, so the variants carry the words'
    // styles and not just their text.
    QCOMPARE(variants.at(4).words.at(1).style, style(12));
    QVERIFY(RecognitionUtil::GetVariants(Line()).isEmpty());
}

void TestRecognitionUtil::blockFilters()
{
    // The filters below share this input. It includes a one-word line, a line made of marks only
    // and a block without lines, so each expected list also shows what happens to those.
    const QVector<QVector<Line>> blocks {
        { line(u"Big Title"_s, 18, Bold) },
        { line(u"John Smith"_s, 12), line(u"Solo"_s, 12), line(u"- * -"_s, 12) },
        { line(u"University of Somewhere"_s, 10) },
        {},
    };

    bool found = false;
    QCOMPARE(texts(RecognitionUtil::GetBlockByFontSize(blocks, 12, found)),
        (QStringList { u"John Smith"_s, u"Solo"_s, u"- * -"_s }));
    QVERIFY(found);
    // The flag is still true from the call before. A failed search has to set it to false itself,
    // or a caller reusing the variable would take the empty result for a hit.
    QVERIFY(RecognitionUtil::GetBlockByFontSize(blocks, 99, found).isEmpty());
    QVERIFY(!found);

    // Only size 18 was asked to go, but the block without lines is missing from the result too.
    QCOMPARE(blockTexts(RecognitionUtil::RemoveBlockByFontSize(blocks, 18)),
        (Blocks { { u"John Smith"_s, u"Solo"_s, u"- * -"_s }, { u"University of Somewhere"_s } }));
    // The number is an upper limit, not an exact count: "Solo" with one word goes as well as the
    // lines with two. Lines of three words stay, and a block that loses its last line disappears.
    QCOMPARE(blockTexts(RecognitionUtil::RemoveLineWithNWords(blocks, 2)),
        (Blocks { { u"- * -"_s }, { u"University of Somewhere"_s } }));
    QCOMPARE(blockTexts(RecognitionUtil::RemoveLinesByRegExps(
                 blocks, QRegExp(u"\\buniversity\\b"_s, Qt::CaseInsensitive))),
        (Blocks { { u"Big Title"_s }, { u"John Smith"_s, u"Solo"_s, u"- * -"_s } }));
    // More than empty blocks is removed: the line "- * -" goes as well, while the rest of its
    // block stays.
    QCOMPARE(blockTexts(RecognitionUtil::RemoveEmptyBlocks(blocks)),
        (Blocks { { u"Big Title"_s }, { u"John Smith"_s, u"Solo"_s },
            { u"University of Somewhere"_s } }));
}

void TestRecognitionUtil::personName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<QString>("middle");

    // A comma settles the order: the last name stands before it. The full stop after the initial
    // is not part of the middle name.
    QTest::newRow("last, first middle.")
        << u"Smith, John A."_s << u"John"_s << u"Smith"_s << u"A"_s;
    // Two capitals written together are read as two initials, J for the first name and A for the
    // middle one. Compare "Bo Smith" below, where the lower-case letter makes it a name.
    QTest::newRow("last, initials together") << u"Smith, JA"_s << u"J"_s << u"Smith"_s << u"A"_s;
    QTest::newRow("last, one name") << u"Smith., John"_s << u"John"_s << u"Smith"_s << QString();
    QTest::newRow("comma only") << u" , ,"_s << QString() << u""_s << QString();
    // A leading initial followed by a full name is taken as the middle name, so "Robert" becomes
    // the first name. With three full words, as in the next row, the order is simply first,
    // middle, last.
    QTest::newRow("initial, first, last")
        << u"J. Robert Smith"_s << u"Robert"_s << u"Smith"_s << u"J"_s;
    QTest::newRow("first, middle, last")
        << u"John Robert Smith"_s << u"John"_s << u"Smith"_s << u"Robert"_s;
    // Without a comma the initials decide which word is the last name. "Smith JA" and "JA Smith"
    // therefore give the same result, and so does a single initial at the end, as in "Smith J.".
    QTest::newRow("last initials") << u"Smith JA"_s << u"J"_s << u"Smith"_s << u"A"_s;
    QTest::newRow("initials last") << u"JA Smith"_s << u"J"_s << u"Smith"_s << u"A"_s;
    QTest::newRow("last initial") << u"Smith J."_s << u"J"_s << u"Smith"_s << QString();
    QTest::newRow("first last") << u"John Smith"_s << u"John"_s << u"Smith"_s << QString();
    QTest::newRow("two-letter first name in mixed case")
        << u"Bo Smith"_s << u"Bo"_s << u"Smith"_s << QString();
    // A lone word is treated as the last name, and the other two parts stay empty.
    QTest::newRow("last name only") << u"Smith"_s << QString() << u"Smith"_s << QString();
    QTest::newRow("empty") << QString() << QString() << QString() << QString();
}

void TestRecognitionUtil::personName()
{
    QFETCH(QString, text);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(QString, middle);

    const PersonName name = RecognitionUtil::ExtractPersonName(text);
    QCOMPARE(name.firstName, first);
    QCOMPARE(name.lastName, last);
    QCOMPARE(name.middleName, middle);
}

void TestRecognitionUtil::removeSpecialSymbols_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cleaned");

    QTest::newRow("one full stop of two") << u"Jr.."_s << u"Jr."_s;
    // The text ends in a blank, so the full stop is not its last character until the blanks are
    // gone. Trimming afterwards would leave "Smith.".
    QTest::newRow("trimmed first") << u" Smith. "_s << u"Smith"_s;
    QTest::newRow("no full stop") << u"Smith"_s << u"Smith"_s;
}

void TestRecognitionUtil::removeSpecialSymbols()
{
    QFETCH(QString, text);
    QFETCH(QString, cleaned);

    QCOMPARE(TextUtil::RemoveSpecialSymbols(text), cleaned);
}

void TestRecognitionUtil::compiledRegExpCopiesKeepTheirOwnMatches()
{
    const QString pattern = u"vol(\\d+)"_s;
    QRegExp first = TextUtil::CompiledRegExp(pattern);
    QRegExp second = TextUtil::CompiledRegExp(pattern);
    // QRegExp stores its captures in the object. Both searches run before either capture is read,
    // so if the two objects shared their match state, first.cap(1) would give "7" instead of "12".
    QCOMPARE(first.indexIn(u"see VOL12"_s), 4);
    QCOMPARE(second.indexIn(u"vol7"_s), 0);
    QCOMPARE(first.cap(1), u"12"_s);
    QCOMPARE(second.cap(1), u"7"_s);
    // The same pattern asked for case-sensitive is another expression.
    QCOMPARE(TextUtil::CompiledRegExp(pattern, Qt::CaseSensitive).indexIn(u"see VOL12"_s), -1);
    // Asking again without a case argument still finds "VOL12" at position 4, so the
    // case-sensitive request has not replaced the default expression for this pattern.
    QCOMPARE(TextUtil::CompiledRegExp(pattern).indexIn(u"see VOL12"_s), 4);
}

void TestRecognitionUtil::holdsNumberApart_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("holds");

    QTest::newRow("between words") << u"before 1914 and after"_s << u"1914"_s << true;
    QTest::newRow("the whole text") << u"1914"_s << u"1914"_s << true;
    // The match is followed by another digit here and preceded by one in the next row. Either
    // neighbour is enough to refuse it.
    QTest::newRow("inside a longer number") << u"Tracking 20190 Stars"_s << u"2019"_s << false;
    QTest::newRow("after a digit") << u"page 12019"_s << u"2019"_s << false;
    // The first place, inside 20190, is refused, and the scan has to go on to the second one at
    // position 10. Stopping after the first find would return false.
    QTest::newRow("a later place apart") << u"20190 and 2019."_s << u"2019"_s << true;
    QTest::newRow("a shorter number inside another") << u"3 of 13, 31"_s << u"3"_s << true;
    // The three places fail for different reasons: a digit before it in 13, after it in 31, and on
    // both sides in 232.
    QTest::newRow("only inside others") << u"13, 31, 232"_s << u"3"_s << false;
    // Only the ASCII digits 0 to 9 count as neighbours, as \d does in QRegularExpression by
    // default. A test with QChar::isDigit would refuse this number.
    QTest::newRow("beside digits beyond ASCII")
        << u"\u0661\u06692019\uFF10"_s << u"2019"_s << true;
    // These characters take two UTF-16 units each, so the unit next to the number is half of a
    // pair and not a digit.
    QTest::newRow("beside a pair of surrogates")
        << QString::fromUcs4(U"\U0001D7CE2019\U0001D7CF") << u"2019"_s << true;
    // The number does stand apart, but QRegularExpression finds no match in a text that is not
    // valid UTF-16. The scan has to give the same answer, hence false.
    QTest::newRow("apart in a text with a broken character")
        << u"\xD800 2019"_s << u"2019"_s << false;
    QTest::newRow("absent") << u"twenty nineteen"_s << u"2019"_s << false;
}

void TestRecognitionUtil::holdsNumberApart()
{
    QFETCH(QString, text);
    QFETCH(QString, number);
    QFETCH(bool, holds);

    QCOMPARE(TextUtil::HoldsNumberApart(text, number), holds);
    // The pattern the scan stands in for.
    const QRegularExpression apart(u"(?<!\\d)"_s + number + u"(?!\\d)"_s);
    // Scan and pattern are held to the same expected value, so a row on which they disagree fails.
    // The number goes into the pattern unescaped, which requires rows to use plain digits there.
    QCOMPARE(apart.match(text).hasMatch(), holds);
}

QTEST_GUILESS_MAIN(TestRecognitionUtil)
#include "tst_RecognitionUtil.moc"
