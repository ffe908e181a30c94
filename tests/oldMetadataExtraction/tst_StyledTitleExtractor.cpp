/*
 * Checks which title candidates StyledTitleExtractor offers for small pages of styled lines, and
 * in what order. Candidates come by falling font size, and a text is often expected twice in a
 * row; the duplicates are part of the result, so the lists are compared whole. The three tables
 * vary the lines, the excluded words and the limit on lines in turn, each handing its rows to the
 * test of the same name without _data. Two more tests cover the choice of font sizes and the call
 * with a single line.
 */
#include "StyledLineFixture.h"

#include <oldMetadataExtraction/StyledTitleExtractor.h>

#include <QTest>

using namespace Qt::StringLiterals;
using namespace StyledLineFixture;

using Texts = QVector<QString>;

class TestStyledTitleExtractor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void candidates_data();
    void candidates();
    void excludedWords_data();
    void excludedWords();
    void lineLimit_data();
    void lineLimit();
    void fourLargestSizes();
    void singleLine();
};

void TestStyledTitleExtractor::candidates_data()
{
    QTest::addColumn<QVector<Line>>("lines");
    QTest::addColumn<Texts>("candidates");

    // Nothing in size or weight separates the title from the author here, so both lines end up in
    // one candidate.
    QTest::newRow("one font size")
        << QVector<Line> { line(u"A Study of Graphs"_s, 12), line(u"John Smith"_s, 12) }
        << Texts { u"A Study of Graphs John Smith"_s, u"A Study of Graphs John Smith"_s };
    // Sizes 18, 12 and 10 each give a candidate, largest first, and the two title lines are joined
    // with a space.
    QTest::newRow("bold title of two lines above authors")
        << QVector<Line> { line(u"Deep Learning for"_s, 18, Bold),
               line(u"Graph Structures"_s, 18, Bold), line(u"John Smith and Mary Jones"_s, 12),
               line(u"University of Somewhere"_s, 10) }
        << Texts { u"Deep Learning for Graph Structures"_s, u"Deep Learning for Graph Structures"_s,
               u"John Smith and Mary Jones"_s, u"John Smith and Mary Jones"_s,
               u"University of Somewhere"_s, u"University of Somewhere"_s };
    // The runs come first one by one and then joined. The plain "and" has the same size but not
    // the weight, and appears in none of the candidates.
    QTest::newRow("bold runs on consecutive lines are joined without the word between")
        << QVector<Line> { mixed({ { u"Alpha Beta"_s, 18, Bold }, { u"and"_s, 18 } }),
               line(u"Gamma Delta"_s, 18, Bold) }
        << Texts { u"Alpha Beta"_s, u"Gamma Delta"_s, u"Alpha Beta Gamma Delta"_s };
    // With two lines of size 10 between them the runs are not joined, so the separate pair is
    // expected again in place of a joined candidate.
    QTest::newRow("bold runs three lines apart stay apart")
        << QVector<Line> { mixed({ { u"Alpha Beta"_s, 18, Bold }, { u"and"_s, 18 } }),
               line(u"Department of Tests"_s, 10), line(u"University of Tests"_s, 10),
               line(u"Gamma Delta"_s, 18, Bold) }
        << Texts { u"Alpha Beta"_s, u"Gamma Delta"_s, u"Alpha Beta"_s, u"Gamma Delta"_s,
               u"Department of Tests University of Tests"_s,
               u"Department of Tests University of Tests"_s };
    // "Sub" is bold like its neighbours, so it stays in the joined text, unlike the plain "and"
    // above. By itself it makes no candidate.
    QTest::newRow("italic run between bold runs is kept in the group") << QVector<Line> {
        mixed({ { u"Alpha Beta"_s, 18, Bold }, { u"Sub"_s, 18, Bold | Italic } }),
        line(u"Gamma Delta"_s, 18, Bold)
    } << Texts { u"Alpha Beta"_s, u"Gamma Delta"_s, u"Alpha Beta Sub Gamma Delta"_s };
    QTest::newRow("a smaller footnote mark after the title is left out")
        << QVector<Line> { mixed({ { u"Graph Theory Today"_s, 18, Bold }, { u"*"_s, 9 } }) }
        << Texts { u"Graph Theory Today"_s, u"Graph Theory Today"_s };
    // The notes' marks of the title, raised, read as a line of their own below it.
    QTest::newRow("smaller note numbers on the next line are left out")
        << QVector<Line> { line(u"Learning and attribution of protein folding"_s, 9),
               line(u"1, 2"_s, 5), line(u"X. T. Otieno and L. J. Tesfaye"_s, 8) }
        << Texts { u"Learning and attribution of protein folding"_s,
               u"Learning and attribution of protein folding"_s,
               u"X. T. Otieno and L. J. Tesfaye"_s, u"X. T. Otieno and L. J. Tesfaye"_s };
    // Counterpart of the two rows above: what removes a mark is its smaller size, not its being a
    // number.
    QTest::newRow("a number of the title's own size stays")
        << QVector<Line> { line(u"Graph Theory Today 2"_s, 18, Bold) }
        << Texts { u"Graph Theory Today 2"_s, u"Graph Theory Today 2"_s };
    // One line more than the limit of 4 set in candidates(). The text is dropped altogether, not
    // cut down to four lines.
    QTest::newRow("five lines are too many") << QVector<Line> { line(u"One title"_s, 18),
        line(u"two title"_s, 18), line(u"three title"_s, 18), line(u"four title"_s, 18),
        line(u"five title"_s, 18) } << Texts {};
    QTest::newRow("four lines are not") << QVector<Line> { line(u"One title"_s, 18),
        line(u"two title"_s, 18), line(u"three title"_s, 18), line(u"four title"_s, 18) }
                                        << Texts { u"One title two title three title four title"_s,
                                               u"One title two title three title four title"_s };
    // The space counts towards the five characters. The text has two words, so it is its length
    // that rules it out.
    QTest::newRow("five characters") << QVector<Line> { line(u"Ab Cd"_s, 18) } << Texts {};
    QTest::newRow("e-mail address")
        << QVector<Line> { line(u"Contact someone@example.org"_s, 18) } << Texts {};
    // This row and the next fix the boundary: five separate numbers drop the text, four leave it
    // in.
    QTest::newRow("five separate numbers")
        << QVector<Line> { line(u"Table 1 2 3 4 5"_s, 18) } << Texts {};
    QTest::newRow("four separate numbers") << QVector<Line> { line(u"Table 1 2 3 4"_s, 18) }
                                           << Texts { u"Table 1 2 3 4"_s, u"Table 1 2 3 4"_s };
    QTest::newRow("one word") << QVector<Line> { line(u"Introduction"_s, 18) } << Texts {};
    QTest::newRow("no lines") << QVector<Line> {} << Texts {};
    // A Line without words has no font size to offer, and the extractor must cope with a page made
    // of nothing else.
    QTest::newRow("lines without words") << QVector<Line> { Line(), Line() } << Texts {};
}

void TestStyledTitleExtractor::candidates()
{
    QFETCH(QVector<Line>, lines);
    QFETCH(Texts, candidates);

    // No excluded words and a limit of four lines; the rows on four and five lines depend on that
    // number.
    const StyledTitleExtractor extractor({}, 4);
    QCOMPARE(extractor.Extract(lines), candidates);
}

// The words are installation data: their pattern characters are plain text, and a word found
// anywhere in a candidate drops it.
void TestStyledTitleExtractor::excludedWords_data()
{
    QTest::addColumn<Texts>("words");
    QTest::addColumn<Texts>("candidates");

    // Must stay the same as the text passed to Extract() in excludedWords(), since the rows that
    // keep the candidate expect it unchanged, twice.
    const QString title = u"Journal of Graph Theory"_s;
    QTest::newRow("word inside the candidate, any case") << Texts { u"GRAPH"_s } << Texts {};
    QTest::newRow("full stop is not a wildcard") << Texts { u"Gr.ph"_s } << Texts { title, title };
    // "(Graph" is not a valid regular expression. As plain text it simply does not occur in the
    // title.
    QTest::newRow("unbalanced parenthesis") << Texts { u"(Graph"_s } << Texts { title, title };
    // The first word does not occur literally, so the drop comes from "Theory", which must still
    // be tried after it.
    QTest::newRow("nested quantifiers") << Texts { u"(a+)+$"_s, u"Theory"_s } << Texts {};
    // As a pattern "x|" has an empty alternative that matches any text and would drop every
    // candidate.
    QTest::newRow("alternation stays literal") << Texts { u"x|"_s } << Texts { title, title };
}

void TestStyledTitleExtractor::excludedWords()
{
    QFETCH(Texts, words);
    QFETCH(Texts, candidates);

    const StyledTitleExtractor extractor(words, 4);
    QCOMPARE(
        extractor.Extract(QVector<Line> { line(u"Journal of Graph Theory"_s, 18) }), candidates);
}

// The second argument bounds the source lines a candidate spans, not the font sizes it mixes.
void TestStyledTitleExtractor::lineLimit_data()
{
    QTest::addColumn<int>("maxLines");
    QTest::addColumn<QVector<Line>>("lines");
    QTest::addColumn<Texts>("candidates");

    // Three sizes, 18, 9 and 7, share one source line, so a count of sizes would exceed the limit
    // of 1 while a count of lines does not.
    const QVector<Line> marked { mixed(
        { { u"Graph Theory"_s, 18, Bold }, { u"1"_s, 9 }, { u"*"_s, 7 } }) };
    // The title's smaller marks are left out.
    QTest::newRow("one line mixing three sizes")
        << 1 << marked << Texts { u"Graph Theory"_s, u"Graph Theory"_s };
    const QVector<Line> twoLines { line(u"Graph Theory"_s, 18, Bold),
        line(u"Made Simple"_s, 18, Bold) };
    // The same two lines are tried with a limit of 1 and of 2. Over the limit no candidate is
    // left, not even the first line alone.
    QTest::newRow("two lines over a limit of one") << 1 << twoLines << Texts {};
    QTest::newRow("two lines within a limit of two")
        << 2 << twoLines << Texts { u"Graph Theory Made Simple"_s, u"Graph Theory Made Simple"_s };
}

void TestStyledTitleExtractor::lineLimit()
{
    QFETCH(int, maxLines);
    QFETCH(QVector<Line>, lines);
    QFETCH(Texts, candidates);

    const StyledTitleExtractor extractor({}, maxLines);
    QCOMPARE(extractor.Extract(lines), candidates);
}

void TestStyledTitleExtractor::fourLargestSizes()
{
    const StyledTitleExtractor extractor({}, 4);
    // Five different sizes in no order, with 9 given twice. The result is sorted from the largest
    // down, and 9, the fifth, falls out.
    const QVector<Line> lines { line(u"a"_s, 9), line(u"b"_s, 24), line(u"c"_s, 12),
        line(u"d"_s, 9), line(u"e"_s, 18), line(u"f"_s, 10) };
    QCOMPARE(extractor.GetTitleFontSizes(lines), (QVector<int> { 24, 18, 12, 10 }));
}

void TestStyledTitleExtractor::singleLine()
{
    const StyledTitleExtractor extractor({}, 4);
    // Passes one Line instead of a list, and expects the same doubled candidate as a page of one
    // line gives. The parentheses around the expected list shield its comma from the macro.
    QCOMPARE(extractor.Extract(line(u"Graph Theory Today"_s, 14)),
        (Texts { u"Graph Theory Today"_s, u"Graph Theory Today"_s }));
}

QTEST_GUILESS_MAIN(TestStyledTitleExtractor)
#include "tst_StyledTitleExtractor.moc"
