/*
 * Feeds small made-up pages to the metadata extractor and compares what it returns for one field
 * with an expected value. A data function fills a table of page texts and expected values, and the
 * slot of the same name without "_data" runs once for each row. The slot turns the texts into
 * lines, wraps them in a reader, gives the reader to a new extractor with SetDataSource() and only
 * then calls Extract(). The extractors share one knowledge base, which initTestCase() loads before
 * the first row. Mostly only the first candidate counts, and an expected QString() means that no
 * value may be found.
 */
#include <common/PagesReader.h>
#include <oldMetadataExtraction/IFormatReader.h>
#include <oldMetadataExtraction/JournalKnowledgeBase.h>
#include <oldMetadataExtraction/OldMetadataExtractor.h>

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

using OldClient::OldMetadataExtractor;

namespace {

// Stands in a page for the title, authors, abstract and body of a first page.
const QString body = u"<body>"_s;

// Splits at spaces and skips empty parts, so a double space gives no empty word and an empty text
// gives a Line without words, which frontPage() uses as a blank line. Every word gets the same
// style, so a line cannot mix sizes or weights.
Line line(const QString &text, int fontSize = 9, bool bold = false)
{
    Line result;
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts))
        result.words.append(Word { word, Style { fontSize, bold, false, false, false } });
    return result;
}

QVector<Line> frontPage(const QStringList &texts)
{
    QVector<Line> lines;
    for (const QString &text : texts) {
        // The marker counts only as a whole text. A page may hold it more than once, or not at all
        // as on a title page.
        if (text != body) {
            lines.append(line(text));
            continue;
        }
        // This block holds no digit, so a year, volume, page range or DOI that the extractor
        // returns comes from the row's own lines. Adding a number here would disturb many rows at
        // once. The title is the largest and one of the two bold lines, which sets it apart from
        // the rest.
        lines << line(u"Growth of Alpine Meadow Plants"_s, 18, true)
              << line(u"Anna Berg and Tomas Lind"_s, 11)
              << line(u"Department of Botany, University of Uppsala, Sweden"_s)
              << line(u"Abstract"_s, 10, true)
              << line(u"Meadow plants were followed for six summers on two slopes."_s, 10)
              << line(u"Upper slopes flowered later than lower ones."_s, 10) << line(QString());
        // These lines push whatever follows body far down the page, so a row's order of texts also
        // decides whether its citation stands in the head or in the foot.
        for (int i = 0; i < 18; ++i)
            lines << line(u"Body text of the introduction goes on here without any figure."_s, 10);
    }
    return lines;
}

// The first page as given and a second page of body text.
class FrontPagesReader final : public PagesReader
{
public:
    explicit FrontPagesReader(const QVector<Line> &first)
        : PagesReader({ first, frontPage({ u"More body text on the second page."_s }) })
    {
    }
    FrontPagesReader(const QVector<Line> &first, const QVector<Line> &second)
        : PagesReader({ first, second, frontPage({ u"More body text on the third page."_s }) })
    {
    }
};

} // namespace

// The year, volume, pages and DOI of first pages as publishers print them, read with the
// knowledge base that the program ships.
class TestFrontMatterFields : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this slot by its name once before the test functions, and skips them if a
    // check in it fails. The other slots therefore use m_knowledgeBase without testing it for
    // null.
    void initTestCase();
    // Qt Test pairs the slots by name: X_data() is not run as a test but fills the table for X().
    // Renaming one without the other leaves the test without its rows.
    void firstCandidate_data();
    void firstCandidate();
    void journal_data();
    void journal();
    void journalInSmallCapitals_data();
    void journalInSmallCapitals();

    void citationAfterATitlePage_data();
    void citationAfterATitlePage();
    void chapterNoteOnTheSecondPage_data();
    void chapterNoteOnTheSecondPage();
    void coverBrokenInsideAnAddress_data();
    void coverBrokenInsideAnAddress();

private:
    // Owned by the test object and lent to the extractors as a raw pointer. Each extractor is
    // local to one slot call, so it is gone before the knowledge base is.
    std::unique_ptr<JournalKnowledgeBase> m_knowledgeBase;
};

void TestFrontMatterFields::initTestCase()
{
    // QFINDTESTDATA gives an empty string when it finds no such file, so the check below stops the
    // run at the missing path and not later with wrong journal names.
    const QString data = QFINDTESTDATA("../../data/journals.sqlite");
    QVERIFY(!data.isEmpty());
    m_knowledgeBase = std::make_unique<JournalKnowledgeBase>();
    // A false result from init() ends the run here, so no row is judged against a knowledge base
    // that did not load.
    QVERIFY(m_knowledgeBase->init(data, QFINDTESTDATA("../../data/journals.csv")));
}

// The column names and types must match the QFETCH calls in firstCandidate(). Rows often share one
// page and ask for different fields, so a failure names the one field that went wrong.
void TestFrontMatterFields::firstCandidate_data()
{
    QTest::addColumn<QStringList>("page");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("first");

    const QStringList chemistry { u"J. Phys. Chem. A 2019, 123, 4567\u22124578"_s, body };
    QTest::newRow("year, volume, pages: volume") << chemistry << u"Volume"_s << u"123"_s;
    QTest::newRow("year, volume, pages: minus sign") << chemistry << u"Pages"_s << u"4567-4578"_s;
    QTest::newRow("year, volume, pages: year") << chemistry << u"PublYear"_s << u"2019"_s;

    // The year closes the citation here, so 2019 must not be taken for a page although it follows
    // the range directly.
    const QStringList letters { u"Nature 575, 210\u2013215 (2019)"_s, body };
    QTest::newRow("volume, pages (year): volume") << letters << u"Volume"_s << u"575"_s;
    QTest::newRow("volume, pages (year): pages") << letters << u"Pages"_s << u"210-215"_s;

    // The same three values with the year in the middle: the number before the brackets is the
    // volume and the range after them the pages.
    const QStringList banner { u"Journal of Hydrology 12 (2019) 123\u2013145"_s, body };
    QTest::newRow("volume (year) pages: volume") << banner << u"Volume"_s << u"12"_s;
    QTest::newRow("volume (year) pages: pages") << banner << u"Pages"_s << u"123-145"_s;

    // The range is joined by the Unicode hyphen U+2010, which looks like the expected plain one
    // but is another character.
    const QStringList words { u"Vol. 12, No. 3, pp. 45\u201267, March 2020"_s, body };
    QTest::newRow("volume words: volume") << words << u"Volume"_s << u"12"_s;
    QTest::newRow("volume words: issue") << words << u"Issue"_s << u"3"_s;
    QTest::newRow("volume words: hyphen") << words << u"Pages"_s << u"45-67"_s;

    // With no page range in the line, the article number answers for the pages: 14, not the volume
    // 7 or the issue 2.
    const QStringList bars { u"Volume 7 | Issue 2 | Article 14"_s, body };
    QTest::newRow("bars: volume") << bars << u"Volume"_s << u"7"_s;
    QTest::newRow("bars: article number") << bars << u"Pages"_s << u"14"_s;

    // The citation stands below the body, not in the head. The article number keeps its letter and
    // its leading zero but loses the full stop that ends the line.
    const QStringList medicine { body, u"PLoS One. 2020;15(3):e0229876."_s };
    QTest::newRow("year;volume(issue):article: volume") << medicine << u"Volume"_s << u"15"_s;
    QTest::newRow("year;volume(issue):article: pages")
        << medicine << u"Pages"_s << u"e0229876"_s;

    // The article number 101801 is followed by a dash and a date, so the dash must not be read as
    // the start of a page range.
    const QStringList physics {
        u"Phys. Rev. Lett. 124, 101801 \u2013 Published 9 March 2020"_s, body
    };
    QTest::newRow("volume, article - published: volume") << physics << u"Volume"_s << u"124"_s;
    QTest::newRow("volume, article - published: pages")
        << physics << u"Pages"_s << u"101801"_s;
    QTest::newRow("volume, article - published: year") << physics << u"PublYear"_s << u"2020"_s;

    // An astronomy journal's head: the volume, the article number and the count of its pages.
    const QStringList astronomy { u"The Astrophysical Journal, 156:121 (25pp), 2001 September 24"_s,
        body };
    QTest::newRow("volume:article (pages), date: volume") << astronomy << u"Volume"_s << u"156"_s;
    // The number before the brackets is wanted; the 25 inside them counts pages and is not a
    // position in the volume.
    QTest::newRow("volume:article (pages), date: pages") << astronomy << u"Pages"_s << u"121"_s;

    // A review's head over the entry of the book it reviews, whose title ends in a range of
    // years.
    const QStringList review { u"Centaurus, Volume 1, Number 2, January 2015, 498\u2013499"_s,
        u"Book Review"_s, u"Speech Recognition and the Crop Yields, 1691\u20131970. By Jane Doe."_s,
        u"Chicago: University of Chicago Press, 2013. Pp. xii + 266. $42.00 (cloth)."_s, body };
    QTest::newRow("review: pages of the head, not the book's years")
        << review << u"Pages"_s << u"498-499"_s;
    const QStringList forthcoming { u"Book Review"_s,
        u"Speech Recognition and the Crop Yields, 1691\u20131970. Edited by Jane Doe."_s,
        u"Chicago: University of Chicago Press, 2013. Pp. xii + 266. $42.00 (cloth)."_s, body };
    QTest::newRow("review: no pages in the book's years") << forthcoming << u"Pages"_s << QString();
    // An entry that names the book's authors bare, without "By", the count of its pages on
    // the next line.
    const QStringList bare { u"Essay Review"_s,
        u"Wireless Channels and the Microbial Communities, 1739\u20131949. Eero Khoury and"_s,
        u"Tamati Zwierzchowski. Cambridge, MA: MIT Press, 2018. Pp. x + 292. $72.00"_s,
        u"(cloth)."_s, body };
    // The years and the "Pp." that marks the entry as a book's are on different lines, so the line
    // with the range does not show by itself what the range is.
    QTest::newRow("review: no pages in the years of a bare entry") << bare << u"Pages"_s
                                                                   << QString();
    // The same below a title of two lines, the count of pages past the page's head lines.
    const QStringList hyphenated { u"Forthcoming review, December 2002"_s, u"Review Essay"_s,
        u"Forecasting and Reconstruction of Household Con-"_s, u"sumption: A Case Study"_s,
        u"Hospital Readmissions and the Microbial Communities, 1831\u20131961. Cormac W\u00f3j-"_s,
        u"cikiewicz. Pittsburgh: University of Pittsburgh Press, 2001. Pp. xiv + 253. $87.00"_s,
        u"(cloth)."_s, body };
    QTest::newRow("review: no pages in the years of a bare entry, below the head")
        << hyphenated << u"Pages"_s << QString();

    // The citation runs over two lines, the year on the first and the volume and article on the
    // second, so it takes both lines to fill all fields.
    const QStringList citation { body,
        u"Citation: Berg A, Lind T, Holm K, et al. (2020) Growth of alpine meadow plants."_s,
        u"PLoS ONE 15(3): e0229876. https://doi.org/10.1371/journal.pone.0229876"_s };
    QTest::newRow("citation: volume") << citation << u"Volume"_s << u"15"_s;
    QTest::newRow("citation: pages") << citation << u"Pages"_s << u"e0229876"_s;
    QTest::newRow("citation: year") << citation << u"PublYear"_s << u"2020"_s;
    // The address part before "10." is dropped and the identifier alone is expected.
    QTest::newRow("citation: DOI of a web address")
        << citation << u"DOI"_s << u"10.1371/journal.pone.0229876"_s;

    // The page names 2019, 2020 and 2026. The expected 2020 is neither the earliest nor the
    // latest, so picking by size fails here.
    const QStringList history { body,
        u"Received 12 November 2019; accepted 2 March 2020; published online 1 April 2020"_s,
        u"Demand for meadow seed is expected to double by 2026."_s };
    QTest::newRow("published, not a year the body names")
        << history << u"PublYear"_s << u"2020"_s;

    // The stamp's 2025 is the latest year on the page and stands in a full date, yet the head's
    // 2020 is expected.
    const QStringList downloaded { u"Ecology, 101(3), 2020, e02950"_s, body,
        u"Downloaded from https://academic.example.org/ecology/article/101/3/e02950/5712345 by "
        "guest on 14 August 2025"_s };
    QTest::newRow("not the year of a download stamp")
        << downloaded << u"PublYear"_s << u"2020"_s;

    // The manuscript's history in a dated note: the paper is of its last date.
    const QStringList revised { u"(Dated: Submitted 5 November 1991, revised 12 November 1992)"_s,
        body };
    // Both dates stand in one bracketed note, 1991 first and 1992 last. Taking the first year
    // found would give 1991.
    QTest::newRow("dated note: the revision's year") << revised << u"PublYear"_s << u"1992"_s;
    const QStringList acceptedLater { u"(Dated: Received 12 April 1997; accepted 18 March 1998)"_s,
        body };
    QTest::newRow("dated note: the acceptance's year")
        << acceptedLater << u"PublYear"_s << u"1998"_s;

    const QStringList copyright { body, u"Received 3 May 2020; accepted 1 December 2020"_s,
        u"\u00a9 2021 Elsevier Ltd. All rights reserved."_s,
        u"This survey will run until 2026."_s };
    QTest::newRow("copyright year") << copyright << u"PublYear"_s << u"2021"_s;

    // The classification's 2020 is later than the citation's 1988 and opens its line, so neither a
    // late year nor a leading place may win.
    const QStringList classification { u"Business Horizons, Vol. 84, No. 12, pp. 696\u2013699, 1988"_s,
        body, u"2020 Mathematics Subject Classification. Primary 25A30."_s };
    QTest::newRow("year after the volume, not a classification's")
        << classification << u"PublYear"_s << u"1988"_s;

    // The volume's line gives no year, and the classification's 2000 follows it directly. Both
    // dates of the history are of 1992, so the row does not tell which of the two is used.
    const QStringList classificationBelowHead { u"Volume 18, Number 9, Pages 1907\u20131909"_s,
        u"2000 Mathematics Subject Classification. Primary 70F48"_s, body,
        u"Date: Received 20 June 1992; accepted 20 January 1992."_s };
    QTest::newRow("year of the history, not a classification's below the volume's line")
        << classificationBelowHead << u"PublYear"_s << u"1992"_s;

    // The ORCID iD is made of groups of four digits joined by hyphens, so a part such as 1057-6419
    // has the form of a page range. The banner above it holds the real values, parted by middle
    // dots.
    const QStringList dotted { body,
        u"Current Opinion in Botany \u00b7 Volume 131 \u00b7 Issue 4 \u00b7 January 2006 \u00b7 "
        "Pages 118\u2013120"_s,
        u"ORCID: 0000-0001-1057-6419 (A. Berg)"_s };
    QTest::newRow("dotted banner: year") << dotted << u"PublYear"_s << u"2006"_s;
    QTest::newRow("dotted banner: volume, not an ORCID iD's digits")
        << dotted << u"Volume"_s << u"131"_s;
    QTest::newRow("dotted banner: pages, not an ORCID iD's") << dotted << u"Pages"_s << u"118-120"_s;

    const QStringList colon { u"Human Relations"_s, u"82:263\u2013265"_s, body,
        u"The session ran 10:30-11:45 on both days."_s };
    QTest::newRow("volume:pages") << colon << u"Volume"_s << u"82"_s;

    // The word "Volume" ends one line and its number 44 opens the next but one. The DOI between
    // them brings digits of its own, such as 2508 and 1997, that must not be taken for the volume.
    const QStringList parted { u"Canadian Journal of Botany \u00b7 Volume"_s,
        u"http://dx.doi.org/10.8258/2508-7478(1997)44:1215"_s,
        u"44 \u00b7 Issue 1 \u00b7 September 1997 \u00b7 Pages 1215\u20131218"_s, body };
    QTest::newRow("volume parted from its number by a DOI") << parted << u"Volume"_s << u"44"_s;

    const QStringList rangeLine { u"Monthly Notes of Botany"_s,
        u"https://doi.org/10.1000/5555-1234(1989)7:2035"_s, u"2035\u20132036"_s, body,
        u"Plots 1, 3-4 and 6 were dry."_s };
    QTest::newRow("range on a line of its own, not one after a comma")
        << rangeLine << u"Pages"_s << u"2035-2036"_s;

    const QStringList glued { u"Water History 101 (2011) 323325"_s, body };
    QTest::newRow("volume (year) with the range's dash lost") << glued << u"Volume"_s << u"101"_s;

    const QStringList cell { u"Cell 181, 1\u201315, April 2, 2020 \u00a9 2020 Elsevier Inc."_s,
        body };
    QTest::newRow("volume, pages, date: volume") << cell << u"Volume"_s << u"181"_s;
    QTest::newRow("volume, pages, date: year") << cell << u"PublYear"_s << u"2020"_s;

    // Authors' names stand right before the journal, and the year before the volume. After the
    // colon comes a lone number, 45, which answers for the pages.
    const QStringList springer { u"Lind and Berg BMC Biology (2020) 18:45"_s, body };
    QTest::newRow("(year) volume:article: volume") << springer << u"Volume"_s << u"18"_s;
    QTest::newRow("(year) volume:article: pages") << springer << u"Pages"_s << u"45"_s;

    // The DOI at the end of the line holds digits that repeat the citation's, 13 and 1234, with
    // others between them; the values come from the part before it.
    const QStringList mdpi { u"Energies 2020, 13, 1234; doi:10.3390/en13051234"_s, body };
    QTest::newRow("year, volume, article: volume") << mdpi << u"Volume"_s << u"13"_s;
    QTest::newRow("year, volume, article: pages") << mdpi << u"Pages"_s << u"1234"_s;

    // The first line ends in "10.7554/" and the next holds the rest, so the two are joined without
    // a space to 10.7554/eLife.51234.
    const QStringList elife { u"Berg et al. eLife 2020;9:e51234. DOI: https://doi.org/10.7554/"_s,
        u"eLife.51234"_s, body };
    QTest::newRow("year;volume:article: volume") << elife << u"Volume"_s << u"9"_s;
    QTest::newRow("year;volume:article: pages") << elife << u"Pages"_s << u"e51234"_s;
    QTest::newRow("year;volume:article: DOI broken after its slash")
        << elife << u"DOI"_s << u"10.7554/eLife.51234"_s;

    // Differs from the forms above by the spaces after the semicolon and the colon.
    const QStringList lancet { u"Lancet 2020; 395: 497\u2013506"_s, body };
    QTest::newRow("year; volume: pages: volume") << lancet << u"Volume"_s << u"395"_s;
    QTest::newRow("year; volume: pages: pages") << lancet << u"Pages"_s << u"497-506"_s;

    const QStringList oxford { u"Bioinformatics, 36(5), 2020, 1234\u20131240"_s, body };
    QTest::newRow("volume(issue), year, pages: volume") << oxford << u"Volume"_s << u"36"_s;
    QTest::newRow("volume(issue), year, pages: pages") << oxford << u"Pages"_s << u"1234-1240"_s;

    const QStringList reports { u"Sci. Rep. 10, 12345 (2020)"_s, body };
    QTest::newRow("volume, article (year): pages") << reports << u"Pages"_s << u"12345"_s;

    const QStringList runningHead { u"Ocean Letters, 12, 45\u201347"_s, body,
        u"Citation: Ocean Letters 2019; 12(3):44\u201345"_s };
    QTest::newRow("cited range as long as the file, not a running head's")
        << runningHead << u"Pages"_s << u"44-45"_s;

    // This row and the next one name the date with other words than "published", again against a
    // later year in the body.
    const QStringList record { body, u"Version of Record online: 12 March 2020"_s,
        u"Demand is expected to double by 2026."_s };
    QTest::newRow("version of record") << record << u"PublYear"_s << u"2020"_s;

    const QStringList dated { body, u"Date of publication March 5, 2020."_s,
        u"Demand is expected to double by 2026."_s };
    QTest::newRow("date of publication") << dated << u"PublYear"_s << u"2020"_s;

    // The manuscript's date in the page's foot, below a reference list that page 1 opens.
    const QStringList dateBelowList { body, u"References"_s,
        u"[1] Holm, K., Seeds of meadows, Plant Ecology 12 (1990) 1\u20139."_s,
        u"(1) Department of Botany, University of Uppsala, Sweden."_s,
        u"Date: September 23, 2007. 2010 Mathematics Subject Classification. 12A58."_s };
    // Three years compete: 1990 in the reference, 2007 in the note and 2010, which follows in the
    // same line as the note and belongs to the classification.
    QTest::newRow("a date note below the list") << dateBelowList << u"PublYear"_s << u"2007"_s;

    const QStringList preprint { u"arXiv:2103.01234v2 [q-bio.PE] 3 Mar 2021"_s, body,
        u"Demand is expected to double by 2026."_s };
    QTest::newRow("arXiv stamp, not a year the body names")
        << preprint << u"PublYear"_s << u"2021"_s;

    // Both DOIs follow the same "doi:" prefix, so only the text around them tells the paper's own
    // from the one that the footnote cites.
    const QStringList ownCitation { body,
        u"Citation: Berg A, Lind T, et al. (2020) Meadows. doi:10.1000/meadow.2020.0101"_s,
        u"1 Seed counts as in Holm et al., doi:10.5555/ab.1"_s };
    QTest::newRow("own DOI in its citation line, not a footnote's")
        << ownCitation << u"DOI"_s << u"10.1000/meadow.2020.0101"_s;

    // The cited DOI comes first on the page, so taking the first one found gives the wrong answer.
    const QStringList bodyDoi { body, u"Seeds were counted as in doi:10.5555/ab.1 for all plots."_s,
        u"DOI: 10.1000/meadow.2020.0101"_s };
    QTest::newRow("own DOI on its own line before one in running text")
        << bodyDoi << u"DOI"_s << u"10.1000/meadow.2020.0101"_s;

    // The identifier begins with 1912, which alone could pass for a year. The expected 2021 is
    // from the date at the stamp's end.
    const QStringList arxiv { u"arXiv:1912.01234v2 [hep-th] 3 Mar 2021"_s, body };
    QTest::newRow("arXiv stamp") << arxiv << u"PublYear"_s << u"2021"_s;

    // The second line holds nothing but the rest of the DOI, with no mark that it belongs to the
    // line above.
    const QStringList broken { u"Angew. Chem. Int. Ed. 2020, 59, 1234\u20131240"_s, body,
        u"DOI: 10.1002/"_s, u"anie.201912345"_s };
    QTest::newRow("DOI broken after its slash")
        << broken << u"DOI"_s << u"10.1002/anie.201912345"_s;

    // The footnote's DOI comes first and carries the "doi:" prefix; the paper's own is a bare web
    // address on a line of its own.
    const QStringList footnote { u"Journal of Hydrology 12 (2019) 123\u2013145"_s, body,
        u"1 Data as in Lind et al., doi:10.5555/x.1"_s,
        u"https://doi.org/10.1016/j.jhydrol.2019.01.002"_s };
    QTest::newRow("own DOI before a footnote's")
        << footnote << u"DOI"_s << u"10.1016/j.jhydrol.2019.01.002"_s;
}

// The expected names are in full even where the page prints an abbreviation, and QString() stands
// for a page that must give no journal. The field asked for is fixed in journal(), so the table
// has no column for it.
void TestFrontMatterFields::journal_data()
{
    QTest::addColumn<QStringList>("page");
    QTest::addColumn<QString>("journal");
    QTest::newRow("abbreviation the style list gives none")
        << QStringList { u"Phys. Rev. Lett. 124, 101801 \u2013 Published 9 March 2020"_s, body }
        << u"Physical Review Letters"_s;
    QTest::newRow("ISO 4 abbreviation of a title word only the word table shortens")
        << QStringList { u"Astropart. Phys. 16 (1989) 1694\u20131696"_s, body }
        << u"Astroparticle Physics"_s;
    // A journal and its letters or sections, each by its own short name or abbreviation.
    QTest::newRow("acronym of a journal that has letters")
        << QStringList { u"ApJ 168, 746\u2013748 (2023)"_s, body }
        << u"The Astrophysical Journal"_s;
    // One letter parts this acronym from that of the row above, so a match on the start "ApJ"
    // alone would name the wrong journal.
    QTest::newRow("acronym of the letters") << QStringList { u"ApJL 950, L12 (2023)"_s, body }
                                            << u"The Astrophysical Journal Letters"_s;
    QTest::newRow("abbreviation of a section after another section's letter")
        << QStringList { u"Phys. Rev. E 101, 012345 (2020)"_s, body } << u"Physical Review E"_s;
    // No letter follows "Phys. Rev." here, only the volume 47, so no section may be chosen, unlike
    // in the row above.
    QTest::newRow("abbreviation of the journal before it was split into sections")
        << QStringList { u"Phys. Rev. 47, 777\u2013780 (1935)"_s, body } << u"Physical Review"_s;
    QTest::newRow("abbreviation without full stops")
        << QStringList { body, u"Proc Natl Acad Sci USA 2020;117(3):1234\u20131240"_s }
        << u"Proceedings of the National Academy of Sciences of the United States of America"_s;
    // The whole phrase is expected, not just its last word.
    QTest::newRow("journal the list lacks, ending in a one-word name")
        << QStringList { u"Annals of Mathematics 76 (2006), 96\u201399"_s, body }
        << u"Annals of Mathematics"_s;
    // The name comes back in title case with a small "of", not in the capitals of the page.
    QTest::newRow("journal the list lacks, in capitals")
        << QStringList { u"ISRAEL JOURNAL OF MATHEMATICS 178 (1994), 487\u2013493"_s, body }
        << u"Israel Journal of Mathematics"_s;
    // This row and the next two vary the marks around the same numbers: a colon or a comma after
    // the year, and with or without a comma after the name.
    QTest::newRow("journal the list lacks, volume(issue) (year): pages in the head")
        << QStringList { u"Journal of Musicology 46(3) (1998): 2304\u20132305"_s, body }
        << u"Journal of Musicology"_s;
    QTest::newRow("Dutch journal the list lacks, volume(issue) (year): pages in the head")
        << QStringList { u"Mens en Maatschappij 3(11) (2003): 1126\u20131127"_s, body }
        << u"Mens en Maatschappij"_s;
    QTest::newRow("journal the list lacks, volume(issue) (year), pages in the head")
        << QStringList { u"Language Variation and Change, 48(9) (2017), 1679\u20131680"_s, body }
        << u"Language Variation and Change"_s;
    QTest::newRow("journal the list spells without its accents: as printed")
        << QStringList { u"Bulletin de la Soci\u00E9t\u00E9 Math\u00E9matique de France, 122(7) "
                         u"(2008), 1641\u20131642"_s,
               body }
        << u"Bulletin de la Soci\u00E9t\u00E9 Math\u00E9matique de France"_s;
    // Two names compete: the head's, printed with an accent, and a longer one in a citation below
    // the body. The place in the head outweighs the length.
    QTest::newRow("head's journal the list spells without its accents, a longer one cited below")
        << QStringList { u"Revista Mexicana de F\u00EDsica 12(3) (2019): 45\u201367"_s, body,
               u"Journal of Chemical Information and Modeling 12 (2001) 3"_s }
        << u"Revista Mexicana de F\u00EDsica"_s;
    // The name has a line to itself between a page number and an opening bracket with the volume,
    // so no citation numbers stand in its own line.
    QTest::newRow("law review the list lacks, its head broken into lines")
        << QStringList { u"612"_s, u"Columbia Law Review"_s, u"[Vol. 119:612"_s, body }
        << u"Columbia Law Review"_s;
    // The citation has the form that the rows above accept in a head. Here it stands below
    // "References", so it names the journal of a cited work and not of this paper.
    QTest::newRow("a reference entry's line of volume(issue) (year), pages") << QStringList { body,
        u"References"_s, u"Lind, A. (1998). On Tones and Keys in the Late Style."_s,
        u"Language Variation and Change 46(3) (1998), 23\u201345."_s } << QString();
    QTest::newRow("a reference entry's line of volume(issue) (year): pages") << QStringList {
        body, u"References"_s, u"Lind, A. (1998). On Tones and Keys in the Late Style."_s,
        u"Journal of Musicology 46(3) (1998): 23\u201345."_s,
        u"Berg, K. (2001). Ornament and Form. Art Bulletin 12(4) (2001): 5\u20139."_s
    } << QString();
    QTest::newRow("a preprint's submission line")
        << QStringList { u"Submitted to Journal of Musicology"_s, body } << QString();
    // The numbers have the same form as in the accepted heads above. The words before them, a
    // conference's here and a university's in the next row, are what rules the name out.
    QTest::newRow("a conference's line of volume(issue) (year): pages") << QStringList {
        u"International Conference on Tones 12(3) (2019): 45\u201367"_s, body
    } << QString();
    QTest::newRow("a university's line of volume(issue) (year): pages") << QStringList {
        u"Kyoto University Research Reports 12(3) (2019): 45\u201367"_s, body
    } << QString();
    // The line ends in a number and a year in brackets, 91320 (2019), just like a volume and its
    // year, but the words before it are an address.
    QTest::newRow("a publisher's address") << QStringList {
        body, u"Published by Sage, 2455 Teller Road, Thousand Oaks, CA 91320 (2019)"_s
    } << QString();
    // Nothing parts the authors from the journal, so the known name has to be found inside the
    // line, without "Lind and Berg" before it.
    QTest::newRow("known name after the authors")
        << QStringList { u"Lind and Berg BMC Biology (2020) 18:45"_s, body } << u"BMC Biology"_s;
    QTest::newRow("known name broken over two lines")
        << QStringList { u"Learning and"_s, u"Individual Differences 12 (2019) 1\u20135"_s, body }
        << u"Learning and Individual Differences"_s;
    QTest::newRow("known abbreviation broken over two lines below the name")
        << QStringList { u"Cancer Chemotherapy and Pharmacology"_s,
               u"Citation: Lind A (2001) On Wind Turbines. Cancer"_s,
               u"Chemother Pharmacol 16(11): 328\u2013329"_s, body }
        << u"Cancer Chemotherapy and Pharmacology"_s;
    // No line gives the full name, so the journal can come only from the abbreviation, whose first
    // two words end one line and whose rest opens the next.
    QTest::newRow("known abbreviation broken after its first words, the title's end before them")
        << QStringList { u"Citation: Lind A (2001) On Wind Turbines. Australasian Plant"_s,
               u"Dis. Notes 16(11): 328\u2013329"_s, body }
        << u"Australasian Plant Disease Notes"_s;
    QTest::newRow("abbreviation broken after an abbreviated word, the banner's name above")
        << QStringList { u"Journal of Cardiovascular Translational Research"_s,
               u"turbines. J. of Cardiovasc."_s, u"Trans. Res. 124(12): 1033\u20131035"_s, body }
        << u"Journal of Cardiovascular Translational Research"_s;
    // A single common word is accepted when it fills a line at the top of the page. The last row
    // of this table shows such a word inside an affiliation, where it must not count.
    QTest::newRow("one-word name in a banner line")
        << QStringList { u"Sensors"_s, body } << u"Sensors"_s;
    // A thesis chapter's note citing the chapter as published, below the body or among the
    // entries of its list.
    QTest::newRow("chapter's note whose second line opens with a particle") << QStringList {
        body, u"This chapter has been published as: Park, S.-y., Rautenbach, C., P\u00e9rez"_s,
        u"de Arce, J. C. (1991). Towards Frugal Prediction of Soil Moisture Using Regional"_s,
        u"Routing in N2O. Global Change Biology, 26(10), 1313\u20131314. Author contributions:"_s,
        u"SP designed the study; CR, JCPA commented on the drafts."_s, u"1313"_s,
        u"Literature Cited"_s,
        u"Clark, K. (1965). Rainfall Extremes. Ocean Dynamics, 133(2), 1273\u20131283."_s
    } << u"Global Change Biology"_s;
    QTest::newRow("chapter's note whose second line opens with the last name and the year")
        << QStringList { body,
               u"This chapter has been published as: Tran, A. S., Johnson, T., Kim, S.,"_s,
               u"Ho, H. (1998). Rainfall Extremes: A Simulation Study. Journal of Hydrology,"_s,
               u"99(8), 441\u2013442. https://doi.org/10.1016/j.jhydrol.1998.09.432 Author"_s,
               u"contributions: AST designed the study; TJ, SK, HH commented on the drafts."_s,
               u"441"_s, body }
        << u"Journal of Hydrology"_s;
    QTest::newRow("chapter's note whose first line ends with a particle") << QStringList {
        body, u"This chapter has been published as: Ruiz-Tagle, D., Pham, Q. H., von"_s,
        u"B\u00fclow, K.-H. (2003). Segmentation of Sensor Networks. Global Change Biology,"_s,
        u"49(5), 2090\u20132091. https://doi.org/10.1007/s11563-038-8668-6 Author"_s,
        u"contributions: DRT designed the study; QHP, KHB commented on the drafts."_s, u"2090"_s,
        u"Bibliography"_s,
        u"Smith, F. (1964). Permafrost Thaw. Journal of Hydrology, 39(2), 735\u2013757."_s
    } << u"Global Change Biology"_s;
    // Entries of the list stand right above and right below the note, each with a journal of its
    // own, so the note's opening words are what sets its journal apart.
    QTest::newRow("chapter's note among a list's entries by author and year") << QStringList { body,
        u"Bibliography"_s,
        u"Cholmondeley, P. (1994). Permafrost Thaw. The Physician and Sportsmedicine,"_s,
        u"56(7), 561\u2013571."_s,
        u"This chapter has been published as: Novak, L., Y\u0131ld\u0131z, A. N. (1999). A"_s,
        u"Approach. Global Change Biology, 81(9), 578\u2013579. https://doi.org/10.1103/x.43"_s,
        u"L\u0160 designed the study; ANY commented on the drafts."_s, u"578"_s,
        u"Tupa, A., Baek, L. (1989). Quantum Dots. Fusion Engineering and Design,"_s,
        u"47(5), 1085\u20131099."_s } << u"Global Change Biology"_s;
    // The journal's name is itself broken, "Computers &" on one line and "Education" on the next,
    // and is expected as one.
    QTest::newRow("chapter's note among a list's numbered entries") << QStringList { body,
        u"References"_s, u"[8] Hoffmann, A., Hospital Readmissions, Journal of World Business"_s,
        u"147 (1971) 305\u2013335. https://doi.org/10.1002/qj.204553"_s,
        u"This chapter has been published as: Hj\u00e1lmarsson, M. (2002). Heat. Computers &"_s,
        u"Education, 177(11), 662\u2013663. https://doi.org/10.1007/s11070-029-9710-6"_s, u"662"_s,
        u"[9] Abernethy, T., Quantum Dots, The Social Science Journal 6"_s,
        u"(1976) 1186\u20131191."_s } << u"Computers & Education"_s;
    // "IDC 2002" has the form of a short name and a number, but it stands in brackets behind a
    // meeting's name.
    QTest::newRow("a meeting's acronym and year after its name are no journal's") << QStringList {
        body,
        u"Presented at the Interaction Design and Children Conference (IDC 2002), Melbourne, "
        "Australia."_s,
        body
    } << QString();
    QTest::newRow("one-word name in an affiliation is no journal")
        << QStringList { body, u"Department of Energy, Lund University, Sweden"_s } << QString();
}

// A fresh reader and extractor are made for each row, so no row sees what an earlier one found.
void TestFrontMatterFields::journal()
{
    QFETCH(QStringList, page);
    QFETCH(QString, journal);
    // Declared before the extractor, which gets its address: locals are destroyed in reverse
    // order, so the reader outlives its user.
    const FrontPagesReader reader(frontPage(page));
    OldMetadataExtractor driver(m_knowledgeBase.get());
    driver.SetDataSource(&reader);
    // On an empty list value(0) gives a null QString, and Qt compares null and empty strings as
    // equal. A row that expects QString() therefore passes with no candidate at all as well as
    // with an empty first one.
    QCOMPARE(driver.Extract(u"PublJournal"_s).value(0), journal);
}

// The rows set both pages, as the names under test stand on the second one. Only the first row
// expects a journal; the others hold small-letter phrases in places where they are ordinary words.
void TestFrontMatterFields::journalInSmallCapitals_data()
{
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second");
    QTest::addColumn<QString>("journal");
    // A running head or foot in small capitals reads in small letters.
    QTest::newRow("the second page's foot")
        << QStringList { body } << QStringList { body, u"philosophers\u2019 imprint"_s, u"- 2 -"_s }
        << u"Philosophers' Imprint"_s;
    // Each keyword fills a line in small letters, just as a running foot does. The first page has
    // no body marker, so it gives a single line and no title block.
    QTest::newRow("keywords one a line behind a page of floats")
        << QStringList { u"Table 1"_s }
        << QStringList { body, u"Keywords:"_s, u"spectroscopy"_s, u"public health"_s,
               u"remote sensing"_s, body }
        << QString();
    // The last keyword stands alone above a page number, the same place as the foot in the first
    // row. The comma that ends the line before it shows that the list goes on.
    QTest::newRow("a list's last keyword below its comma")
        << QStringList { body }
        << QStringList { body, u"Keywords: optimization, climate change, remote sensing,"_s,
               u"signal processing"_s, u"2"_s }
        << QString();
    QTest::newRow("a name inside a line")
        << QStringList { body } << QStringList { body, u"as shown for social networks"_s }
        << QString();
    // Unlike the capitalised one-word name in a banner line, a single word in small letters is not
    // enough.
    QTest::newRow("a name of one word")
        << QStringList { body } << QStringList { body, u"nature"_s } << QString();
}

// Uses the reader that takes two pages, so a third page of one line follows them.
void TestFrontMatterFields::journalInSmallCapitals()
{
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    QFETCH(QString, journal);
    const FrontPagesReader reader(frontPage(first), frontPage(second));
    OldMetadataExtractor driver(m_knowledgeBase.get());
    driver.SetDataSource(&reader);
    QCOMPARE(driver.Extract(u"PublJournal"_s).value(0), journal);
}

// Reads the field's name from the row, so one function serves years, volumes, issues, pages and
// DOIs. Later candidates are not compared: a wrong value behind the right one does not fail the
// row.
void TestFrontMatterFields::firstCandidate()
{
    QFETCH(QStringList, page);
    QFETCH(QString, name);
    QFETCH(QString, first);
    const FrontPagesReader reader(frontPage(page));
    OldMetadataExtractor driver(m_knowledgeBase.get());
    driver.SetDataSource(&reader);
    const QVector<QString> candidates = driver.Extract(name);
    QCOMPARE(candidates.value(0), first);
}

void TestFrontMatterFields::citationAfterATitlePage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("first");
    QTest::newRow("year") << u"PublYear"_s << u"2001"_s;
    QTest::newRow("volume") << u"Volume"_s << u"2"_s;
    QTest::newRow("issue") << u"Issue"_s << u"10"_s;
    QTest::newRow("pages") << u"Pages"_s << u"2342-2344"_s;
}

void TestFrontMatterFields::citationAfterATitlePage()
{
    QFETCH(QString, name);
    QFETCH(QString, first);
    // Without the body marker this page holds just five lines and no citation, so every expected
    // value has to come from the page after it.
    const QVector<Line> titlePage
        = frontPage({ u"Review"_s, u"Distributed calibration of sensors"_s, u"Keoni Petrov"_s,
            u"Aino Lindqvist"_s, u"Department of Physics, University of Leiden"_s });
    const QVector<Line> second = frontPage(
        { body, u"Citation: Petrov K, Lindqvist A. Distributed calibration of sensors. Discourse"_s,
            u"Studies 2001; 2(10):2342\u20132344"_s });
    const FrontPagesReader reader(titlePage, second);
    OldMetadataExtractor driver(m_knowledgeBase.get());
    driver.SetDataSource(&reader);
    QCOMPARE(driver.Extract(name).value(0), first);
}

// A report's cover that fills its page, each name over its address, the page breaking the last
// address: the words that name an institution mark that line, so the rest atop the next page
// is read with it.
void TestFrontMatterFields::chapterNoteOnTheSecondPage_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("first");
    // The answers are those of the note, (1995) and 23(5). The entries above it, with 1988 and
    // 79(8) or 1971 and 34(3), stand earlier on the page and must not be taken instead.
    QTest::newRow("year") << u"PublYear"_s << u"1995"_s;
    QTest::newRow("volume") << u"Volume"_s << u"23"_s;
    QTest::newRow("issue") << u"Issue"_s << u"5"_s;
}

// A thesis chapter's note citing it as published, which its reference list pushes to the second
// page; its first line broken inside a name.
void TestFrontMatterFields::chapterNoteOnTheSecondPage()
{
    QFETCH(QString, name);
    QFETCH(QString, first);
    // The note follows two list entries and the acknowledgements. Its year, volume and issue are
    // on the line after the broken name, so its opening words and its numbers have to be read
    // together.
    const QVector<Line> second = frontPage({ u"References"_s,
        u"Wang, H., Wrothesley, A. (1988). Wind Turbines. Langenbecks Arch Surg, 79(8), 1710\u20131719."_s,
        u"Silva, C., Nielsen, K. (1971). Social Networks. Life Sciences, Society and Policy, 34(3),"_s,
        u"1222\u20131240. doi:10.1103/PhysRevLett.96.976545"_s, u"Acknowledgements"_s,
        u"This work was supported by the Estonian Research Council (PRG1234)."_s,
        u"This chapter has been published as: \u00c7elik, T., M\u00fcller, S., Yang, U., Yama-"_s,
        u"mura, B. (1995). Supply Chains: Efficient Framework in the Presence of Outliers. Journal of Hydrology, 23(5), 869\u2013870."_s,
        u"https://doi.org/10.1103/PhysRevB.106.093465 Author contributions: T\u00c7 designed the study"_s,
        u"870"_s });
    // The first page adds two bare numbers, the 4 of the chapter's heading and the page number
    // 869, neither of which is the volume or the issue.
    const FrontPagesReader reader(frontPage({ u"Chapter 4"_s, body, u"869"_s }), second);
    OldMetadataExtractor driver(m_knowledgeBase.get());
    driver.SetDataSource(&reader);
    QCOMPARE(driver.Extract(name).value(0), first);
}

// The two columns are the halves of one address: brokenLine ends the cover and rest opens the next
// page.
void TestFrontMatterFields::coverBrokenInsideAnAddress_data()
{
    QTest::addColumn<QString>("brokenLine");
    QTest::addColumn<QString>("rest");

    QTest::newRow("an institution's name before the country")
        << u"Woods Hole Oceanographic Institution, Woods Hole, MA,"_s << u"USA"_s;
    // Here the break falls inside the institution's name, so the rest begins with "Institution"
    // and is longer than a country's name.
    QTest::newRow("a department in Spanish before the institution's last word")
        << u"Departamento de F\u00edsica, Woods Hole Oceanographic"_s
        << u"Institution, Woods Hole, MA, USA"_s;
}

void TestFrontMatterFields::coverBrokenInsideAnAddress()
{
    QFETCH(QString, brokenLine);
    QFETCH(QString, rest);
    // Built with line() and not frontPage(), which would give every text size 9. Names and
    // addresses share size 17, so size cannot tell an author from an address.
    const QVector<Line> cover { line(u"URBAN TRAFFIC NETWORKS"_s, 25, true),
        line(u"August 2001"_s, 17), line(u"Tomas Lind"_s, 17),
        line(u"University of Oslo, Oslo, Norway"_s, 17), line(u"Eva Holm"_s, 17),
        line(brokenLine, 17) };
    // The rest keeps the cover's size 17 and comes first on the page, so it differs from the body
    // line of size 9 that follows it.
    QVector<Line> next { line(rest, 17) };
    next += frontPage({ u"More body text on the second page."_s });
    const FrontPagesReader reader(cover, next);
    OldMetadataExtractor driver(m_knowledgeBase.get());
    driver.SetDataSource(&reader);
    // Compares the whole list, unlike the other tests: a missing name, a swapped order or an
    // address taken for an author fails the row. The parentheses around the expected list keep the
    // macro from splitting it at its comma.
    QCOMPARE(driver.Extract(u"Author3"_s), (QVector<QString> { u"Tomas Lind"_s, u"Eva Holm"_s }));
}

// Defines main() with a QCoreApplication, so the test runs without a display. The moc output is
// included below because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestFrontMatterFields)
#include "tst_FrontMatterFields.moc"
