/*
 * Checks how a journal's name is found among the lines of a paper, first through the extractor's
 * separate steps and then end to end through Extract. Data functions fill rows that the test of
 * the same name fetches, and small builders turn plain strings into lines and blocks and back, so
 * that rows can be written as text. In that notation " / " parts the lines of one block. Footers,
 * volume words and page words may differ from one extractor to the next, but the list of known
 * journals is shared by them all.
 */
#include <oldMetadataExtraction/JournalInfo.h>
#include <oldMetadataExtraction/PublicationJournalExtractor3.h>

#include <QTest>

using namespace Qt::StringLiterals;

using Blocks = QVector<QVector<Line>>;
using Pairs = QVector<QPair<QString, bool>>;

namespace {

// Without a second argument the entry has an empty list of abbreviations; in the table below only
// "Journal of Physics" has one.
JournalInfo journal(const QString &name, const QVector<QString> &abbreviations = {})
{
    JournalInfo info;
    info.SetName(name);
    info.SetAbbreviations(abbreviations);
    return info;
}

// The table is process-wide and built from the first list: every case uses this one.
const QVector<JournalInfo> &knownJournals()
{
    // Some names lie inside others: "Physics" in "Journal of Physics", and that in "Journal of
    // Physics A". The rows that tell a longer match from a shorter one depend on this, and
    // "Letters (Applied)" brings pattern characters into the table. A new entry can change the
    // answer of extract rows that expect no known name in their text.
    static const QVector<JournalInfo> journals {
        journal(u"Journal of Physics"_s, { u"J. Phys."_s }),
        journal(u"Journal of Physics A"_s),
        journal(u"Physics"_s),
        journal(u"Nature"_s),
        journal(u"Cell"_s),
        journal(u"Journal of Applied Physics Letters"_s),
        journal(u"Letters (Applied)"_s),
        journal(u"Machine Learning"_s),
    };
    return journals;
}

// Empty parts are dropped, so doubled or outer blanks never make an empty word. All words get one
// style; a line of mixed styles has to be put together by hand, as the row of subject concepts
// does.
Line line(const QString &text, int fontSize = 10, bool bold = false)
{
    Line result;
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts))
        result.words.append(Word { word, Style { fontSize, bold, false, false, false } });
    return result;
}

// Flattens each block to one string, so that a whole result is compared in a single QCOMPARE and a
// failure prints readable text. A block of the lines "Journal of" and "Things" becomes "Journal of
// / Things"; a block without lines still counts, as an empty string.
QStringList texts(const Blocks &blocks)
{
    QStringList result;
    for (const QVector<Line> &block : blocks) {
        QStringList lines;
        for (const Line &l : block)
            lines.append(l.GetText());
        result.append(lines.join(u" / "_s));
    }
    return result;
}

// Undoes texts(), save for styles: every word comes back with the defaults of line(). The
// separator includes its blanks, so "a / b" gives two lines, whereas "Letters/Reviews" stays one
// line with its slash, as the smartSplit rows need.
Blocks blocksOf(const QStringList &blockTexts)
{
    Blocks blocks;
    for (const QString &text : blockTexts) {
        QVector<Line> block;
        for (const QString &lineText : text.split(u" / "_s, Qt::SkipEmptyParts))
            block.append(line(lineText));
        blocks.append(block);
    }
    return blocks;
}

// The arguments are positional: a case that changes only the volume or page words must still pass
// its footers first, if only as {}.
PublicationJournalExtractor3 makeExtractor(const QVector<Line> &footers = {},
    const QVector<QString> &volumeWords = { u"Vol."_s },
    const QVector<QString> &pageWords = { u"pp."_s })
{
    return PublicationJournalExtractor3(volumeWords, pageWords, knownJournals(), footers);
}

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in "_data" is not
// run as a test: it fills the table for the slot named before the suffix, which then runs once per
// row. Renaming one of such a pair without the other leaves QFETCH with no column to read.
class TestPublicationJournalExtractor3 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void journalLike_data();
    void journalLike();
    void blocksNearPublicationDetails_data();
    void blocksNearPublicationDetails();
    void junkGluedToNumbers_data();
    void junkGluedToNumbers();
    void smartSplit_data();
    void smartSplit();
    void mergeLines_data();
    void mergeLines();
    void candidateByOccurence_data();
    void candidateByOccurence();
    void extract_data();
    void extract();
    void emptyVolumeWordsKeepEveryBlock();
    void hostileFooterText();
};

// The length bound lies between three and four characters: "Ann" fails and "Cell" passes, both
// with a capital first. The other rows fail on their first character, or for having none.
void TestPublicationJournalExtractor3::journalLike_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("journalLike");
    QTest::newRow("Cell") << u"Cell"_s << true;
    QTest::newRow("Nature") << u"Nature"_s << true;
    QTest::newRow("too short") << u"Ann"_s << false;
    QTest::newRow("lower case") << u"nature"_s << false;
    QTest::newRow("digit first") << u"2010 Nature"_s << false;
    QTest::newRow("empty") << QString() << false;
}

void TestPublicationJournalExtractor3::journalLike()
{
    QFETCH(QString, text);
    QFETCH(bool, journalLike);
    QCOMPARE(PublicationJournalExtractor3::IsLineValidJournalName(text), journalLike);
}

void TestPublicationJournalExtractor3::blocksNearPublicationDetails_data()
{
    QTest::addColumn<QStringList>("blocks");
    QTest::addColumn<QStringList>("kept");

    // Ten blocks are more than any window below reaches, so that blocks dropped at the far side
    // show. The filler carries a digit, "block 7", which alone must not count as publication
    // details.
    QStringList ten;
    for (int b = 0; b < 10; ++b)
        ten.append(u"block %1"_s.arg(b));

    // The match is at index 5, and mid(3, 5) expects blocks 3 to 7.
    QStringList pages = ten;
    pages[5] = u"pp. 12\u201319"_s;
    QTest::newRow("page range keeps two blocks either side") << pages << pages.mid(3, 5);
    // The match is at index 0, so the window is cut off at the start: blocks 0 to 3 remain, the
    // match and three after it.
    QStringList doi = ten;
    doi[0] = u"doi: 10.1000/x"_s;
    QTest::newRow("DOI in the first block") << doi << doi.mid(0, 4);
    // The mirror case at the end: with the match at index 9, blocks 6 to 9 remain.
    QStringList volume = ten;
    volume[9] = u"Vol. 3"_s;
    QTest::newRow("volume word keeps three blocks before") << volume << volume.mid(6, 4);
    QTest::newRow("nothing found: every block kept") << ten << ten;
}

void TestPublicationJournalExtractor3::blocksNearPublicationDetails()
{
    QFETCH(QStringList, blocks);
    QFETCH(QStringList, kept);
    const PublicationJournalExtractor3 extractor = makeExtractor();
    QCOMPARE(texts(extractor.RemoveBlocksWithNoPubInfo(blocksOf(blocks))), kept);
}

// A word is split when it opens with digits and a mark stands between them and a letter. The bar,
// the full stop and the slash are dropped at the split, while a comma stays with the text after
// it: "12,Nature" gives "12" and ",Nature". Without such a mark, without a letter after it, or
// with a letter before the digits, the word stays whole.
void TestPublicationJournalExtractor3::junkGluedToNumbers_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("bar") << u"12|Nature"_s << QStringList { u"12"_s, u"Nature"_s };
    QTest::newRow("full stop") << u"3.Cell"_s << QStringList { u"3"_s, u"Cell"_s };
    QTest::newRow("comma kept") << u"12,Nature"_s << QStringList { u"12"_s, u",Nature"_s };
    QTest::newRow("letters glued") << u"12abc"_s << QStringList { u"12abc"_s };
    QTest::newRow("not at the start") << u"A12|b"_s << QStringList { u"A12|b"_s };
    QTest::newRow("no letter after") << u"12|"_s << QStringList { u"12|"_s };
    // A page's long run of digits (a table's figures run together) is read in time that grows
    // with its length, not with its square.
    const QString digits(200000, u'7');
    QTest::newRow("a long number") << digits << QStringList { digits };
    QTest::newRow("a long number glued to a name")
        << digits + u"/Cell"_s << QStringList { digits, u"Cell"_s };
}

void TestPublicationJournalExtractor3::junkGluedToNumbers()
{
    QFETCH(QString, word);
    QFETCH(QStringList, words);
    // Unlike the default of line() in both size and weight, so the check in the loop shows that
    // each part of a split word takes over the style of the word it came from.
    const Style style { 9, true, false, false, false };
    const Blocks blocks { { Line { { Word { word, style } } } } };
    const Blocks cleaned = PublicationJournalExtractor3::RemoveJunkInInvalidLine(blocks);
    // QCOMPARE leaves the test function when it fails, so these two checks also guard the first()
    // calls below, which must not be made on an empty container.
    QCOMPARE(cleaned.size(), 1);
    QCOMPARE(cleaned.first().size(), 1);
    QStringList result;
    for (const Word &w : cleaned.first().first().words) {
        result.append(w.text);
        QCOMPARE(w.style, style);
    }
    QCOMPARE(result, words);
}

// A slash splits the line only after a digit. The slash itself is dropped and the rest gets a
// capital on each word, so "journal of things" comes back as "Journal Of Things". In "/x" there is
// no character before the slash to look at.
void TestPublicationJournalExtractor3::smartSplit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("digit before the slash")
        << u"12/journal of things"_s << QStringList { u"12"_s, u"Journal Of Things"_s };
    QTest::newRow("letter before the slash")
        << u"Letters/Reviews"_s << QStringList { u"Letters/Reviews"_s };
    QTest::newRow("slash first") << u"/x"_s << QStringList { u"/x"_s };
}

void TestPublicationJournalExtractor3::smartSplit()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    const Blocks split = PublicationJournalExtractor3::SmartSplit(blocksOf({ text }));
    QCOMPARE(split.size(), 1);
    QStringList result;
    for (const Line &l : split.first())
        result.append(l.GetText());
    QCOMPARE(result, lines);
}

void TestPublicationJournalExtractor3::mergeLines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("merged");
    QTest::newRow("journal-like line and its continuation") << QStringList { u"Journal of"_s,
        u"Applied Physics Letters"_s } << QStringList { u"Journal of Applied Physics Letters"_s };
    // Ten words and five make exactly 15, the limit that the test passes, and the total has to
    // stay below it. The first line is journal-like, so the count alone stops the merge.
    QTest::newRow("fifteen words are not below fifteen")
        << QStringList { u"Aaaa b c d e f g h i j"_s, u"k l m n o"_s }
        << QStringList { u"Aaaa b c d e f g h i j"_s, u"k l m n o"_s };
    QTest::newRow("lines that are not journal-like stay")
        << QStringList { u"vol 3"_s, u"Nature"_s } << QStringList { u"vol 3"_s, u"Nature"_s };
    // "Journal of" and "Things" make 3 words and merge; the next line's 12 would bring the total
    // to 15, so it stays apart. "Tail" would make only 13 with it, but that line opens in lower
    // case and so takes no continuation.
    QTest::newRow("merges while the total stays below the limit")
        << QStringList { u"Journal of"_s, u"Things"_s, u"a b c d e f g h i j k l"_s, u"Tail"_s }
        << QStringList { u"Journal of Things"_s, u"a b c d e f g h i j k l"_s, u"Tail"_s };
}

// Each row describes one block. Both sides are joined with " / ", so a merge shows as a separator
// that has gone.
void TestPublicationJournalExtractor3::mergeLines()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, merged);
    QCOMPARE(
        texts(PublicationJournalExtractor3::MergeLines(blocksOf({ lines.join(u" / "_s) }), 15)),
        QStringList { merged.join(u" / "_s) });
}

// The flag beside each name tells whether the footers hold it. Names flagged true go before the
// others, whatever their place in the list.
void TestPublicationJournalExtractor3::candidateByOccurence_data()
{
    QTest::addColumn<Pairs>("candidates");
    QTest::addColumn<QString>("answer");
    QTest::newRow("longest in the footers, not inside another")
        << Pairs { { u"Journal of Physics"_s, true }, { u"Journal of Physics A"_s, true },
               { u"Nature"_s, false } }
        << u"Journal of Physics A"_s;
    // With no flag set, place decides and not length: "Cell" wins over the longer "Nature" because
    // it comes later.
    QTest::newRow("none in the footers: the last")
        << Pairs { { u"Nature"_s, false }, { u"Cell"_s, false } } << u"Cell"_s;
    // Both names have six letters, so the order of the list would favour "Nature"; sorting puts
    // "Immune" first. That name is not among the known journals: this step judges only the pairs
    // it is given.
    QTest::newRow("equal lengths: first in sorted order")
        << Pairs { { u"Nature"_s, true }, { u"Immune"_s, true } } << u"Immune"_s;
    QTest::newRow("empty") << Pairs {} << QString();
}

void TestPublicationJournalExtractor3::candidateByOccurence()
{
    QFETCH(Pairs, candidates);
    QFETCH(QString, answer);
    QCOMPARE(PublicationJournalExtractor3::GetCandidateByOccurence(candidates), answer);
}

void TestPublicationJournalExtractor3::extract_data()
{
    QTest::addColumn<QVector<Line>>("lines");
    QTest::addColumn<QVector<Line>>("footers");
    QTest::addColumn<QString>("answer");

    QTest::newRow("journal beside its volume and pages")
        << QVector<Line> { line(u"A Study of Things"_s, 18, true),
               line(u"Journal of Physics, Vol. 12, pp. 233-241"_s, 8) }
        << QVector<Line> {} << u"Journal of Physics"_s;
    QTest::newRow("longer later name replaces, shorter later one refused") << QVector<Line> {
        line(u"Physics"_s, 9), line(u"Journal of Physics"_s, 10), line(u"Physics"_s, 11)
    } << QVector<Line> {} << u"Journal of Physics"_s;
    // The footer holds "Nature" alone, so the earlier match wins over the later "Cell".
    QTest::newRow("the footers settle between matches")
        << QVector<Line> { line(u"Nature"_s, 9), line(u"Cell"_s, 12) }
        << QVector<Line> { line(u"Nature 12 (2010) 4"_s) } << u"Nature"_s;
    // The answer keeps the capitals that the split gave it, "Journal Of Physics A", where the
    // table has "Journal of Physics A". So the name is matched in spite of case, and the text as
    // read is returned rather than the table's spelling.
    QTest::newRow("slash after a number split, capitalised")
        << QVector<Line> { line(u"12/journal of physics a"_s, 9) } << QVector<Line> {}
        << u"Journal Of Physics A"_s;
    QTest::newRow("pattern characters in a known name")
        << QVector<Line> { line(u"Letters (Applied), 3"_s, 9) }
        << QVector<Line> { line(u"Letters (Applied) 3"_s) } << u"Letters (Applied)"_s;
    QTest::newRow("no lines: footers still searched")
        << QVector<Line> {} << QVector<Line> { line(u"Nature 12 (2010) 4"_s) } << u"Nature"_s;
    QTest::newRow("one-word name of a subject classification, a word a line") << QVector<Line> {
        line(u"2010"_s, 8), line(u"Physics"_s, 8), line(u"Subject Classification. 46B77"_s, 8)
    } << QVector<Line> {} << QString();
    // A name inside a longer one of a line with a comma: an affiliation, a title.
    QTest::newRow("name going on in more words of its line")
        << QVector<Line> { line(u"Journal of Physics Reading Group, University of Leeds"_s, 9) }
        << QVector<Line> {} << QString();
    QTest::newRow("name after more words of its line")
        << QVector<Line> { line(u"Notes from the Journal of Physics Club, 2020"_s, 9) }
        << QVector<Line> {} << QString();
    // A grant's number that opens with its year ("(2021-67023-34567)") is no citation's data.
    QTest::newRow("one-word name before a grant's number") << QVector<Line> { line(
        u"This work was supported by the Institute of Food and Physics (2021-67023-34567)."_s, 9) }
                                                           << QVector<Line> {} << QString();
    // The first line ends in "(2021-", which on its own looks like a name followed by its year.
    // Only the next line shows that the digits go on as a longer number.
    QTest::newRow("one-word name before a grant's number broken after its year") << QVector<Line> {
        line(u"This work was supported by the Institute of Food and Physics (2021-"_s, 9),
        line(u"67023-34567)."_s, 9)
    } << QVector<Line> {} << QString();
    QTest::newRow("one-word name before a range of years") << QVector<Line> {
        line(u"Research Fellow, My Institution, My Physics, 2010\u20132019."_s, 9)
    } << QVector<Line> {} << QString();
    // A year in parentheses right after a name is also how a citation looks; here "Department of"
    // before the name has to rule it out.
    QTest::newRow("one-word name of an institution's unit before a year")
        << QVector<Line> { line(u"Department of Physics (1965) says G. An overview follows."_s, 9) }
        << QVector<Line> {} << QString();
    // An address's postcode or street number after an institution's last word is no volume.
    QTest::newRow("one-word name before a postcode and its city")
        << QVector<Line> { line(u"c Indian Institute of Physics, 83574 Bangalore, India"_s, 9) }
        << QVector<Line> {} << QString();
    QTest::newRow("name before a street's number") << QVector<Line> {
        line(u"b Max Planck Institute for Machine Learning, 1 Cyclotron Road, Dresden"_s, 9)
    } << QVector<Line> {} << QString();
    // A name that an institution shares, followed by the town and the country of its address.
    QTest::newRow("name between a unit and the town and country of an address") << QVector<Line> {
        line(u"Laboratory of Optics, Journal of Physics, Rome, Italy"_s, 9)
    } << QVector<Line> {} << QString();
    // The country no longer ends the line: the next note follows "Italy" with no mark between, so
    // the address must be known without reaching the line's end.
    QTest::newRow("name before an address's town and country, the next note run on")
        << QVector<Line> { line(u"Journal of Physics, Rome, Italy Corresponding author: J. Doe, "
                                "j.doe@lakeside.ac.uk"_s,
               9) }
        << QVector<Line> {} << QString();
    QTest::newRow("name before an address's town and country, the next address run on")
        << QVector<Line> { line(u"Faculty of Engineering, Journal of Physics, Rome, Italy "
                                "University of Oxford, Oxford, UK"_s,
               9) }
        << QVector<Line> {} << QString();
    // The counterpart of the address rows: a town with no country after it leaves the name
    // standing.
    QTest::newRow("name before a publisher's town")
        << QVector<Line> { line(u"Journal of Physics, Berlin"_s, 9) } << QVector<Line> {}
        << u"Journal of Physics"_s;
    // Here the number after a one-word name is a volume, unlike the postcode 83574 above, which
    // follows a comma and stands before a city.
    QTest::newRow("one-word name before its volume and a supplement")
        << QVector<Line> { line(u"Physics 12 Suppl. 3, 2020"_s, 9) } << QVector<Line> {}
        << u"Physics"_s;
    QTest::newRow("name parted by punctuation from the rest of its line")
        << QVector<Line> { line(u"Received 3 May, Journal of Physics | Research Article"_s, 9) }
        << QVector<Line> {} << u"Journal of Physics"_s;
    // Subject concepts print paths of fields, their arrows set in a font of their own.
    Line concepts = line(u"\u2022 Computing methodologies"_s, 9);
    // The arrow is a word of its own in size 7 between words of size 9, so the path must be
    // recognised across a change of style.
    concepts.words.append(Word { u"\u2192"_s, Style { 7, false, false, false, false } });
    concepts.words.append(line(u"Machine learning."_s, 9).words);
    QTest::newRow("a field in a line of subject concepts")
        << QVector<Line> { line(u"CCS CONCEPTS"_s, 9, true), concepts } << QVector<Line> {}
        << QString();
    // A student's paper names its course by the course's code and title.
    QTest::newRow("a course's name after its code")
        << QVector<Line> { line(u"A Study of Things"_s, 18, true), line(u"Anna Berg"_s, 12),
               line(u"PHYS 210: Journal of Physics"_s, 12) }
        << QVector<Line> {} << QString();
    // An institution's name broken after its small word: the next line opens with the rest.
    const Line foot = line(u", Vol. 1, No. 1, Article . Publication date: May 2020."_s, 8);
    // Shared by the next two rows, which differ only in the line before it. Whether "Machine
    // Learning" is a journal here cannot be told from this line alone.
    const Line rest = line(
        u"Machine Learning, Ribeir\u00e3o Preto, Brazil, o.tesfaye@example.org; Ljubomir G. Quispe"_s,
        9);
    QTest::newRow("name after an institution's small word on the line before") << QVector<Line> {
        line(u"France, t.farahani@example.org; Ottilie D. Tesfaye, Research Unit for"_s, 9), rest,
        foot
    } << QVector<Line> {} << QString();
    // The line before ends in a complete name and a comma instead of "Research Unit for", so the
    // same words now count as the journal.
    QTest::newRow("name after another line") << QVector<Line> {
        line(u"France, t.farahani@example.org; Ottilie D. Tesfaye, Lakeside University,"_s, 9),
        rest, foot
    } << QVector<Line> {} << u"Machine Learning"_s;
    QTest::newRow("nothing known")
        << QVector<Line> { line(u"Unknown Things 3"_s) } << QVector<Line> {} << QString();
}

void TestPublicationJournalExtractor3::extract()
{
    QFETCH(QVector<Line>, lines);
    QFETCH(QVector<Line>, footers);
    QFETCH(QString, answer);
    PublicationJournalExtractor3 extractor = makeExtractor(footers);
    // The result holds one entry in every row: where nothing is found, it is a vector with one
    // empty string, not an empty vector.
    QCOMPARE(extractor.Extract(lines), QVector<QString> { answer });
}

void TestPublicationJournalExtractor3::emptyVolumeWordsKeepEveryBlock()
{
    const PublicationJournalExtractor3 extractor = makeExtractor({}, {}, { u"pp."_s });
    QVERIFY(extractor.IsBlockHasStopInfo({ line(u"anything"_s) }));
    // Eight blocks, because a single match that reached three blocks to either side would keep at
    // most seven; all of them remain only if each block counts or the filter does nothing.
    const QStringList blocks { u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s, u"f"_s, u"g"_s, u"h"_s };
    QCOMPARE(texts(extractor.RemoveBlocksWithNoPubInfo(blocksOf(blocks))), blocks);
}

void TestPublicationJournalExtractor3::hostileFooterText()
{
    // Footer checks put printed text into a pattern: it is matched literally, so pattern
    // characters neither break the pattern nor make it backtrack without end.
    const QVector<Line> footers { line(u"x((a+)+)+$y z"_s), line(QString(5000, u'a') + u'!'),
        line(u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa!"_s) };
    PublicationJournalExtractor3 extractor = makeExtractor(footers);
    // Read as a pattern this could never match, since "$" asks for the end of the text and "y"
    // follows it. A true result thus shows that the characters are compared as they stand.
    QVERIFY(extractor.IsIncluded2HeaderFooter(u"x((a+)+)+$y"_s));
    // No footer holds this text literally. As a pattern, its nested quantifiers could divide the
    // long runs of "a" in the footers in a vast number of ways before giving up.
    QVERIFY(!extractor.IsIncluded2HeaderFooter(u"(a+)+"_s + QString(30, u'a') + u'$'));
    QVERIFY(!extractor.IsIncluded2HeaderFooter(u"(unbalanced"_s));

    // A long line of short words: variants longer than every known name are not tried.
    const QString longLine = u"1 a, "_s.repeated(1000) + u"Nature 4 (1999)"_s;
    // Two thousand short words stand before the name, which must still be found at the very end,
    // beside its volume and year.
    QCOMPARE(extractor.Extract({ line(longLine) }), QVector<QString> { u"Nature"_s });
}

// The guiless main creates a QCoreApplication, so the tests run without a display. The class with
// Q_OBJECT is defined in this source file, so its moc output has to be included after it.
QTEST_GUILESS_MAIN(TestPublicationJournalExtractor3)
#include "tst_PublicationJournalExtractor3.moc"
