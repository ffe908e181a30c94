#include <oldMetadataExtraction/HmmReferenceRecognizer.h>
#include <oldMetadataExtraction/IFormatReader.h>
#include <oldMetadataExtraction/JournalKnowledgeBase.h>
#include <oldMetadataExtraction/Metadata.h>
#include <oldMetadataExtraction/OldMetadataExtractor.h>

#include <common/PagesReader.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteQuery.h>

#include <QFile>
#include <QRectF>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

using OldClient::LinePart;
using OldClient::OldMetadataExtractor;

namespace {

Line line(const QString &text, int fontSize = 10, bool bold = false)
{
    Line result;
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts))
        result.words.append(Word { word, Style { fontSize, bold, false, false, false } });
    return result;
}

// The line as a page sets it: its top at top points, at the left margin, as tall as its size.
Line placed(const QString &text, int fontSize, qreal top)
{
    Line result = line(text, fontSize);
    result.box = QRectF(72, top, 300, fontSize);
    return result;
}

// The line as a column sets it: its left edge at left points, its top at top, as tall as its
// size.
Line placedAt(const QString &text, int fontSize, qreal left, qreal top, qreal width = 170)
{
    Line result = line(text, fontSize);
    result.box = QRectF(left, top, width, fontSize);
    return result;
}

QVector<Line> plainLines(const QStringList &texts)
{
    QVector<Line> lines;
    for (const QString &text : texts)
        lines.append(line(text));
    return lines;
}

QStringList numbered(const QString &prefix, int count)
{
    QStringList texts;
    for (int i = 1; i <= count; ++i)
        texts.append(u"%1 %2"_s.arg(prefix).arg(i));
    return texts;
}

// Nine pages of an article printed on pages 233-241 of a journal: a journal header and a
// footer with volume, issue, pages and DOI on page 1, running footers on the later pages.
QVector<QVector<Line>> journalPaper(
    const QString &runningFooter = u"Journal of Applied Things 12 (2019)"_s)
{
    QVector<QVector<Line>> pages;
    QVector<Line> first {
        line(u"Journal of Applied Things 12 (2019) 233\u2013241"_s, 8),
        line(u"Growth of Alpine Meadow Plants"_s, 18, true),
        line(u"Anna Berg and Tomas Lind"_s, 11),
        line(u"Institute of Mountain Botany, Uppsala"_s, 9),
        line(u"Abstract"_s, 10, true),
        line(u"Meadow plants were followed for six summers in 1998 and later."_s, 10),
        line(u"Upper slopes flowered later than lower ones."_s, 10),
        line(QString(), 10),
    };
    for (int i = 0; i < 10; ++i)
        first.append(line(u"Body text of the introduction, line %1."_s.arg(i + 1), 10));
    first.append(line(u"Received 3 March 2018; accepted 9 January 2019"_s, 7));
    first.append(line(u"doi:10.1234/jat.2019.0042"_s, 7));
    first.append(line(u"Journal of Applied Things, Vol. 12, No. 3, pp. 233\u2013241"_s, 7));
    pages.append(first);
    for (int page = 234; page <= 241; ++page) {
        QVector<Line> lines { line(u"Berg and Lind"_s, 8) };
        for (int i = 0; i < 6; ++i)
            lines.append(line(u"More body text on this page, line %1."_s.arg(i + 1), 10));
        lines.append(line(runningFooter, 8));
        lines.append(line(QString::number(page), 8));
        pages.append(lines);
    }
    return pages;
}

// sparse: only the author skip words are filled in.
bool writeKnowledgeBase(const QString &folder, bool sparse = false)
{
    SqliteDatabase database;
    if (!database.open(
            folder + u"/journals.sqlite"_s, SqliteDatabase::ReadWrite | SqliteDatabase::Create))
        return false;
    const QList<QPair<QString, QStringList>> tables {
        { u"abstract_names"_s, { u"Abstract"_s, u"Summary"_s } },
        { u"author_skip_words"_s, { u"Institute"_s, u"University"_s } },
        { u"countries"_s, { u"Sweden"_s } },
        { u"institution_names"_s, { u"Institute"_s } },
        { u"issue_names"_s, { u"No."_s, u"Issue"_s } },
        { u"keyword_names"_s, { u"Keywords"_s } },
        { u"pages_names"_s, { u"pp."_s, u"Pages"_s } },
        { u"references_names"_s, { u"References"_s, u"Bibliography"_s, u"References Cited"_s } },
        { u"volume_names"_s, { u"Volume"_s, u"Vol."_s } },
    };
    auto run = [&database](const QString &statement, const QString &value = QString()) {
        SqliteQuery query(&database);
        if (!query.prepare(statement))
            return false;
        if (!value.isNull())
            query.bindValue(u":value"_s, value);
        return query.exec();
    };
    for (const auto &table : tables) {
        const QString column = table.first == u"author_skip_words"_s ? u"SkipWord"_s : u"Name"_s;
        if (!run(u"CREATE TABLE %1 (%2 TEXT)"_s.arg(table.first, column)))
            return false;
        if (sparse && table.first != u"author_skip_words"_s)
            continue;
        for (const QString &word : table.second) {
            if (!run(u"INSERT INTO %1 VALUES (:value)"_s.arg(table.first), word))
                return false;
        }
    }
    if (!run(u"CREATE TABLE journals (JournalName TEXT, Discipline TEXT, Subdiscipline TEXT, "
             "ImpactFactor REAL)"_s)
        || !run(u"INSERT INTO journals VALUES ('Journal of Applied Things', 'Biology', "
                "'Botany', 1.5)"_s)
        || !run(u"CREATE TABLE cities (City TEXT)"_s))
        return false;
    database.close();

    QFile csv(folder + u"/journals.csv"_s);
    if (!csv.open(QIODevice::WriteOnly))
        return false;
    csv.write("1,Journal of Applied Things,Biology,Botany,1.5,J. Appl. Things\n"
              "2,Applied Things,Biology,,0.5,\n"
              "3,Nature,Science,,40,\n"
              "4,Vol(12 Letters,Physics,,1,\n"
              "5,Journal of High Energy Physics,Physics,,,JHEP\n"
              "6,Journal of Child and Adolescent Psychopharmacology,Medicine,,,JCAP\n"
              "7,Proceedings of Machine Learning Research,,,,PMLR\n"
              "8,Sweden,,,,\n"
              "9,\"Psychology, Crime & Law\",Social Science,,,\n"
              "10,EPL,Physics,,,\n"
              "11,NanoEthics,Science,,,Nanoethics\n"
              "12,AMT - Alpine Meadow Things,Biology,,,\n"
              "13,Alpine Botany Reports,Biology,,,ABR\n"
              "14,Arctic Bird Research,Biology,,,ABR\n");
    return true;
}

} // namespace

class TestOldMetadataExtractor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void paperWithJournalHeaderAndFooter_data();
    void paperWithJournalHeaderAndFooter();
    void pagesFromPrintedNumbers();
    void titlesYearSpanIsNoPageRange_data();
    void titlesYearSpanIsNoPageRange();
    void nothingBorrowedFromNotesSheetsOrReferences_data();
    void nothingBorrowedFromNotesSheetsOrReferences();
    void listHeadingInCapitalsNamesNoAuthor();
    void reviewedBooksNameNoAuthor_data();
    void reviewedBooksNameNoAuthor();
    void ownDoiBeforeABrokenAddress_data();
    void ownDoiBeforeABrokenAddress();
    void ownDoiBesideAReferenceList_data();
    void ownDoiBesideAReferenceList();
    void referenceEntriesBesideBodyText_data();
    void referenceEntriesBesideBodyText();
    void citedAddressesElsewhereOnThePage_data();
    void citedAddressesElsewhereOnThePage();
    void entryLinesAtTheirColumnsIndent_data();
    void entryLinesAtTheirColumnsIndent();
    void entryGoesOnPastNumberedNotes_data();
    void entryGoesOnPastNumberedNotes();
    void entryGoesOnPastDateNote_data();
    void entryGoesOnPastDateNote();
    void entryRestAloneOnTheNextPage_data();
    void entryRestAloneOnTheNextPage();
    void headingFormsOpenTheList_data();
    void headingFormsOpenTheList();
    void entryRestsAboveAHeadingRunIn_data();
    void entryRestsAboveAHeadingRunIn();
    void entriesBelowALargerHeadingRunIn();
    void authorsNoteBelowAnEmptyList();
    void journalsHeadOpensNoList_data();
    void journalsHeadOpensNoList();
    void journalsFootBelowItsDoi_data();
    void journalsFootBetweenEntries();
    void journalsFootBetweenEntries_data();
    void journalsFootBelowItsDoi();
    void namesBelowTheListAreNoEntries_data();
    void namesBelowTheListAreNoEntries();
    void lineReadAgainInAnotherList_data();
    void lineReadAgainInAnotherList();
    void citationInsideAnExcerpt_data();
    void citationInsideAnExcerpt();
    void unknownNamesAndNoDataSource();
    void readingOnePage_data();
    void readingOnePage();
    void queryList_data();
    void queryList();
    void queryListLeavesOutDateLines_data();
    void queryListLeavesOutDateLines();
    void journalTexts();
    void journalTextsLeaveOutReferenceEntries_data();
    void journalPrintedWithItsVolume_data();
    void journalPrintedWithItsVolume();
    void publishersCitationLines_data();
    void publishersCitationLines();
    void journalBesideTheFootsCopyright_data();
    void journalBesideTheFootsCopyright();
    void runningFootOfAReferenceListPage_data();
    void runningFootOfAReferenceListPage();
    void journalTextsLeaveOutReferenceEntries();
    void linesForAuthorAndTitle_data();
    void linesForAuthorAndTitle();
    void yearOutsideTheAbstract_data();
    void yearOutsideTheAbstract();
    void yearOfAMeetingsPaper_data();
    void yearOfAMeetingsPaper();
    void yearBehindAPageOfFloats_data();
    void yearBehindAPageOfFloats();
    void keywordsWindow_data();
    void keywordsWindow();
    void keywordsInFrontMatter_data();
    void keywordsInFrontMatter();
    void keywordsBelowTheirHeading_data();
    void keywordsBelowTheirHeading();
    void referencesWithJournalDiscipline();
    void referencesSection_data();
    void referencesSection();
    void footerWordsMatchedLiterally();
    void hostilePages();
    void emptyWordLists();

private:
    QTemporaryDir m_folder;
    std::unique_ptr<JournalKnowledgeBase> m_knowledgeBase;
};

void TestOldMetadataExtractor::initTestCase()
{
    qInitResources_OldMetadataExtraction();
    QVERIFY(m_folder.isValid());
    QVERIFY(writeKnowledgeBase(m_folder.path()));
    m_knowledgeBase = std::make_unique<JournalKnowledgeBase>();
    QVERIFY(m_knowledgeBase->init(
        m_folder.filePath(u"journals.sqlite"_s), m_folder.filePath(u"journals.csv"_s)));
}

void TestOldMetadataExtractor::paperWithJournalHeaderAndFooter_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("first");
    QTest::newRow("journal from the first lines")
        << u"PublJournal"_s << u"Journal of Applied Things"_s;
    QTest::newRow("journal from the blocks") << u"PublJournal3"_s << u"Journal of Applied Things"_s;
    QTest::newRow("volume") << u"Volume"_s << u"12"_s;
    QTest::newRow("pages") << u"Pages"_s << u"233-241"_s;
    QTest::newRow("year") << u"PublYear"_s << u"2019"_s;
    QTest::newRow("DOI") << u"DOI"_s << u"10.1234/jat.2019.0042"_s;
    QTest::newRow("issue") << u"Issue"_s << u"3"_s;
    QTest::newRow("title above the abstract") << u"Title"_s << u"Growth of Alpine Meadow Plants"_s;
    QTest::newRow("authors") << u"Author2"_s << u"Anna Berg"_s;
    QTest::newRow("authors over font blocks") << u"Author3"_s << u"Anna Berg"_s;
}

void TestOldMetadataExtractor::paperWithJournalHeaderAndFooter()
{
    QFETCH(QString, name);
    QFETCH(QString, first);
    const PagesReader reader(journalPaper());
    OldMetadataExtractor driver(m_knowledgeBase.get());
    driver.SetDataSource(&reader);
    const QVector<QString> candidates = driver.Extract(name);
    QVERIFY2(!candidates.isEmpty(), qPrintable(name));
    QCOMPARE(candidates.first(), first);
    // Nothing is kept between requests.
    QCOMPARE(driver.Extract(name), candidates);
}

// A letter's names at the page's foot below its list, set smaller than the list's heading.
void TestOldMetadataExtractor::listHeadingInCapitalsNamesNoAuthor()
{
    const QVector<Line> first { line(u"Growth of Alpine Meadow Plants"_s, 18, true),
        line(u"Body text of the introduction."_s, 10), line(u"REFERENCES CITED"_s, 11, true),
        line(u"[1] Berg, A., Lind, T., Meadows of the north, Oikos 12 (1990) 1\u20139."_s, 8),
        line(u"Valentina Sorensen and Oisin Georgiou"_s, 10),
        line(u"University of Cape Town, Cape Town, South Africa"_s, 8) };
    const PagesReader reader({ first });
    OldMetadataExtractor driver(m_knowledgeBase.get());
    driver.SetDataSource(&reader);
    QCOMPARE(driver.Extract(u"Author3"_s),
        QVector<QString>({ u"Valentina Sorensen"_s, u"Oisin Georgiou"_s }));
}

// A review's entries of the books it reviews, its signature on a later page: neither the books'
// titles nor their authors are the review's authors.
void TestOldMetadataExtractor::reviewedBooksNameNoAuthor_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVector<Line>>("entries");
    const QVector<Line> by { line(u"BOOK REVIEW"_s, 10, true), line(u"Lithium-Ion Batteries and the Graph Neural Networks, 1808\u20131972. By Ngoc Bich"_s),
        line(u"Do. Chicago: University of Chicago Press, 2004. Pp. x + 460. $70.00 (cloth)."_s),
        line(u"Quantum Dots and the Sensor Networks, 1897\u20131984. By Giovanni Battista"_s),
        line(u"De Luca. Pittsburgh: University of Pittsburgh Press, 2003. Pp. xii + 208. $46.00"_s),
        line(u"(cloth)."_s) };
    const QVector<Line> bare { line(u"Review Essay"_s, 10, true), line(u"Wireless Channels and the Microbial Communities, 1739\u20131949. Eero Khoury and"_s),
        line(u"Tamati Zwierzchowski. Cambridge, MA: MIT Press, 2018. Pp. x + 292. $72.00"_s),
        line(u"(cloth)."_s) };
    for (const QString &name : { u"Author2"_s, u"Author3"_s }) {
        QTest::addRow("%s: entries with By", qPrintable(name)) << name << by;
        QTest::addRow("%s: entry naming its authors bare", qPrintable(name)) << name << bare;
    }
}

void TestOldMetadataExtractor::reviewedBooksNameNoAuthor()
{
    QFETCH(QString, name);
    QFETCH(QVector<Line>, entries);
    QVector<Line> first { entries.constFirst(),
        line(u"On the Characterization of Protein Folding"_s, 16, true) };
    first += entries.mid(1);
    for (int i = 0; i < 30; ++i)
        first << line(u"The present work addresses a problem of long standing interest in the field."_s);
    const PagesReader reader({ first });
    OldMetadataExtractor driver(m_knowledgeBase.get());
    driver.SetDataSource(&reader);
    const QVector<QString> found = driver.Extract(name);
    QVERIFY2(found.isEmpty(), qPrintable(found.join(u"; "_s)));
}

void TestOldMetadataExtractor::ownDoiBeforeABrokenAddress_data()
{
    QTest::addColumn<QString>("before");
    // An address broken after "https:" in text that two columns mix: the rest of it opens a
    // line, which says nothing of whose it is.
    QTest::newRow("scheme on a line of its own") << u"https:"_s;
    QTest::newRow("scheme after a citation") << u"Chem. Phys. 60 (2003) 1277\u20131304. https:"_s;
}

void TestOldMetadataExtractor::ownDoiBeforeABrokenAddress()
{
    QFETCH(QString, before);
    QVector<Line> first {
        line(u"Growth of Alpine Meadow Plants"_s, 18, true),
        line(u"Anna Berg and Tomas Lind"_s, 11),
        line(u"Body text of the introduction."_s, 10),
        line(before, 10),
        line(u"//doi.org/10.1007/s12686-021-1217-0"_s, 10),
        line(u"More body text."_s, 10),
        line(u"DOI 10.1109/TPAMI.1997.4371926"_s, 7),
    };
    const PagesReader reader({ first });
    OldMetadataExtractor driver(m_knowledgeBase.get());
    driver.SetDataSource(&reader);
    const QVector<QString> dois = driver.Extract(u"DOI"_s);
    QVERIFY(!dois.isEmpty());
    QCOMPARE(dois.first(), u"10.1109/TPAMI.1997.4371926"_s);
}

void TestOldMetadataExtractor::ownDoiBesideAReferenceList_data()
{
    QTest::addColumn<QVector<Line>>("lines");
    QTest::addColumn<QString>("doi");
    const Line heading = line(u"References"_s, 10, true);
    const Line ended = line(u"[2] Weber, S., Phenology of meadows, Ecology 99 (2019) 1\u201312."_s, 9);
    const Line cited = line(u"https://doi.org/10.1038/s41586-021-03901-1"_s, 9);
    const QString own = u"10.1111/1365-2664.13579"_s;
    QTest::newRow("page foot below an entry that ended")
        << QVector<Line> { heading, ended, line(u"https://doi.org/"_s + own, 7) } << own;
    QTest::newRow("page foot below an entry the page breaks")
        << QVector<Line> { heading, line(u"[2] Weber, S., Phenology of meadows along"_s, 9),
               line(u"DOI: "_s + own, 7) }
        << own;
    QTest::newRow("page foot giving the label spelt out, below a heading with no entries")
        << QVector<Line> { heading, line(u"Manuscript received June 17, 2003."_s, 7),
               line(u"A. Berg is with Uppsala University (e-mail: a.berg@uu.se). Digital Object "
                    u"Identifier"_s,
                   7),
               line(own, 7) }
        << own;
    // A note set justified with wide blanks comes in pieces around the page's own address;
    // the name written out below it opens no entry of a list whose entries carry labels.
    const Line note = line(u"\u2217 Corresponding author:"_s, 7);
    const Line signature
        = line(u"Agnieszka W. Oyelaran, Lviv Polytechnic National University, Lviv, Ukraine."_s, 7);
    QTest::newRow("page foot between a note's pieces below a labelled entry that ended")
        << QVector<Line> { heading, ended, note, line(u"DOI: "_s + own, 7), signature } << own;
    QTest::newRow("page foot between a note's pieces below a labelled entry with its address")
        << QVector<Line> { heading,
               line(u"[2] Weber, S., Phenology of meadows, Ecology 99 (2019) 1\u201312. "
                    u"doi:10.2595/abc59615"_s,
                   9),
               note, line(u"DOI: "_s + own, 7), signature }
        << own;
    QTest::newRow("entry's address in the entry's size ends the page")
        << QVector<Line> { heading, ended, cited } << QString();
    // Two columns or a footnote part an entry's address from its start.
    QTest::newRow("entry's address alone above the next entry")
        << QVector<Line> { line(u"* Corresponding author. E-mail: a.berg@uu.se"_s, 8), cited,
               line(u"5. Miller, F., Zhao, W., Heat exchangers, Nano 89 (1964) 1583\u20131605."_s, 9) }
        << QString();
    // Two columns read as rows: an address below an entry's own, above an entry whose number
    // does not follow the last one's.
    for (const auto &[name, next] : { std::pair { "lower", "3" }, std::pair { "higher", "16" } }) {
        QTest::addRow("second address above an entry numbered %s, two columns read as rows", name)
            << QVector<Line> { heading,
                   line(u"14. Gupta, B., Tidal energy, Learning 46 (1957) 757\u2013761."_s, 9),
                   line(u"http://dx.doi.org/10.1016/j.jbiomech.1957.04.523"_s, 9), cited,
                   line(QString::fromLatin1(next)
                           + u". Schwarz, A., Rainfall, Information 18 (1982) 1203\u20131216."_s,
                       9) }
            << QString();
    }
    // An entry's address broken after "https:", a footnote between its parts.
    QTest::newRow("an address's rest past a footnote between its parts") << QVector<Line> { heading,
        line(u"[1] Davis, B. (1969). Networks. Machines, 92(10), 563\u2013573. https:"_s, 9),
        line(u"* E-mail: h.tsernova@lakeside.ac.uk"_s, 7),
        line(u"//doi.org/10.1016/j.rse.1969.02.545"_s, 9),
        line(u"[2] Nagy, J. (2001). Language models. Weather, 62(2), 773\u2013792."_s, 9) }
                                                                         << QString();
    // The paper's own address in a footnote that the reading of columns puts above the list:
    // nothing is parted from the list's heading or its first entry, nor from an entry set in
    // another size.
    const Line footnote = line(u"* Corresponding author. E-mail: a.berg@uu.se"_s, 7);
    QTest::newRow("own address above the list's heading")
        << QVector<Line> { footnote, line(u"https://doi.org/"_s + own, 7), heading, ended } << own;
    QTest::newRow("own address above the list's first entry")
        << QVector<Line> { footnote, line(u"https://doi.org/"_s + own, 9),
               line(u"[1] Weber, S., Phenology of meadows, Ecology 99 (2019) 1\u201312."_s, 9) }
        << own;
    QTest::newRow("own address in the footnote's size above a later entry") << QVector<Line> {
        footnote, line(u"https://doi.org/"_s + own, 7),
        line(u"5. Miller, F., Zhao, W., Heat exchangers, Nano 89 (1964) 1583\u20131605."_s, 9)
    } << own;
    // The foot's signs between its parts come from another font, set as large as the entry.
    Line foot = line(u"Journal of Things \u00b7 Volume 87 \u00b7 doi:"_s + own, 7);
    for (Word &word : foot.words) {
        if (word.text == u"\u00b7"_s)
            word.style.fontSize = 9;
    }
    QTest::newRow("page foot with signs in the entry's size below an entry the page breaks")
        << QVector<Line> { heading,
               line(
                   u"[10] Ng, D., Solar cells, Natural Product Reports 75 (1983) 467\u2013488. DOI:"_s,
                   9),
               foot }
        << own;
    QTest::newRow("heading run in with the first entry")
        << QVector<Line> { line(u"REFERENCES [1] Okafor, C., Coastal erosion, Geogr."_s, 9),
               line(u"Econ. 79 (1985) 1915\u20131926. https:"_s, 9),
               line(u"//doi.org/10.1016/j.jbiomech.1985.11.860"_s, 9) }
        << QString();
    // The journal's name in an italic that the font sets smaller than the entry's volume and
    // pages: most of the line's letters are small, yet the line is the entry's, not the foot.
    Line smallJournal = line(u"Current Molecular Biology Reports"_s, 7);
    smallJournal.words += line(u"49 (2004) 14\u201343. https://doi.org/10.1000/cmbr.2004.12"_s, 9).words;
    QTest::newRow("entry's last line with its journal set small, above the page's foot")
        << QVector<Line> { heading, line(u"[10] Mensah, M., Language models of networks,"_s, 9),
               smallJournal, line(u"Mensah et al.: Preprint submitted to Elsevier"_s, 7) }
        << QString();
    // A footnote between the heading and the first entry, whose name a bitmap font's sign for
    // its accent hides from the name pattern.
    QTest::newRow("first entry by author and year below a footnote after the heading")
        << QVector<Line> { heading, line(u"j.mamani@southport.edu.au (J. Mamani)"_s, 7),
               line(u"Hrab\u00a5, B., Singh, S., Clark, G. (1994). Permafrost thaw. Annual"_s, 9),
               line(u"Review of Condensed Matter Physics, 61(10), 1138\u20131140."_s, 9), cited }
        << QString();
    // The page's foot, set larger than the list, read inside an entry that the page breaks:
    // the entry's rest below it.
    const Line fullEntry
        = line(u"[3] Weber, S., Phenology of meadows, Ecology 99 (2019) 1\u201312."_s, 9);
    const Line openEntry = line(u"[4] Ravenscroft, R., Rainfall extremes, BMC Pediatrics 64"_s, 9);
    const Line footName = line(u"Journal of Things"_s, 11);
    const Line footNumber = line(u"- 2 -"_s, 11);
    QTest::newRow("entry's year, pages and address below the page's foot")
        << QVector<Line> { heading, fullEntry, openEntry, footName, footNumber,
               line(u"(1962) 947\u2013951. http://dx.doi.org/10.1002/qj.297323"_s, 9),
               line(u"[5] Tanaka, S., Hearing aids, Nano 13 (1960) 795\u2013816."_s, 9) }
        << QString();
    // Two columns read as rows: a line holds an entry of each, and their lines take turns, so
    // that the entry read holds two addresses.
    QTest::newRow("second address of an entry that two columns read as rows make")
        << QVector<Line> { heading,
               line(u"11. Otieno, D., Gene expression of 17. Liu, K., Freight rail of tidal"_s, 9),
               line(u"wireless channels, Geriatrics 89 (1965)"_s, 9),
               line(u"1791\u20131820. https://doi.org/10.1103/"_s, 9),
               line(u"PhysRevLett.123.768741"_s, 9),
               line(u"energy, Integrative Biology 120 (1997) 1569\u20131589."_s, 9),
               line(u"https:"_s, 9), line(u"//doi.org/10.1016/j.rse.1997.03.613"_s, 9),
               line(u"12. S\u00f8rensen, D., Tidal energy, Progress 18. Lef\u00e8vre, A., Power"_s,
                   9) }
        << QString();
    // A footnote set smaller than the list below its last entry: its second line opens with a
    // place's words before a comma, as an entry opens with its names, and the paper's DOI
    // follows.
    QTest::newRow("own address below a footnote that the list's page ends with") << QVector<Line> {
        heading, line(u"Lind, T., Berg, A. (1986). Growth of meadows. Journal of Economic"_s, 8),
        line(u"Dynamics and Control, 144(1), 462\u2013486."_s, 8),
        line(u". Correspondence: Anna Berg, Department of Botany, University of Colorado"_s, 7),
        line(u"Boulder, Boulder, CO, USA. E-mail: a.berg@southport.edu"_s, 7),
        line(u"https://doi.org/10.1103/PhysRevE.38.013642"_s, 8), line(u"607"_s, 9)
    } << u"10.1103/PhysRevE.38.013642"_s;
    // A footnote whose mark the text gives as its closing parenthesis alone ("\u2217) This
    // work ..."), between an entry that the page breaks and the page's foot, and the paper's
    // DOI below it.
    QTest::newRow("own address below a footnote marked with a parenthesis inside an open entry")
        << QVector<Line> { heading,
               line(u"Pham, B., Kuusela, H. (2005). Rainfall extremes. Food Control, 136(8),"_s, 9),
               line(u"642\u2013649. DOI: 10.1016/j.eswa.2005.08.526"_s, 9),
               line(
                   u"Tesfaye, K., Choi, B. (1981). Power grids of turbulent flows. Indian Journal of"_s,
                   9),
               line(u") This work was supported by the Estonian Research Council (PRG1234)."_s, 8),
               line(u"http://dx.doi.org/10.1016/j.neuroimage.2012.10.123"_s, 8),
               line(u"typeset using PTPTEX.cls"_s, 9) }
        << u"10.1016/j.neuroimage.2012.10.123"_s;
    // A note's line that opens with a place's words before a comma, as an entry opens with its
    // names: the year inside the DOI is no cited year.
    QTest::newRow("own address ending a note, a year inside it")
        << QVector<Line> { line(u"Correspondence concerning this article should be addressed to "
                                u"A. Berg, Department of Botany, Southport"_s,
                               8),
               line(u"University, Graz, Austria. Email: a.berg@uu.se. doi: "
                    u"10.1109/TPAMI.2015.8506842"_s,
                   8) }
        << u"10.1109/TPAMI.2015.8506842"_s;
    // Where the lines' places are known, the paper's own address in the page's foot, or a note
    // below the list, is told from the entry's by the room above it, in whatever size.
    QTest::newRow("own address set apart below an entry that ended, in the entry's size")
        << QVector<Line> { placed(u"References"_s, 10, 600), placed(ended.GetText(), 9, 616),
               placed(u"https://doi.org/"_s + own, 9, 660) }
        << own;
    QTest::newRow("entry's address right below the entry, in its size")
        << QVector<Line> { placed(u"References"_s, 10, 600), placed(ended.GetText(), 9, 616),
               placed(cited.GetText(), 9, 627) }
        << QString();
    QTest::newRow("entry's address in a list set with double spacing")
        << QVector<Line> { placed(u"References"_s, 10, 578),
               placed(u"[1] Lind, T., Alpine plants, Oikos 12 (2008) 101\u2013117."_s, 9, 600),
               placed(u"https://doi.org/10.1016/j.jhydrol.2008.01.002"_s, 9, 622),
               placed(ended.GetText(), 9, 644), placed(cited.GetText(), 9, 666) }
        << QString();
    // A manuscript's double spacing that a list of one entry shows nowhere else: the entry's
    // address hangs under it by the list's indent, the page's own address in its foot is
    // centred.
    const auto shifted = [](Line moved, qreal by) {
        moved.box.translate(by, 0);
        return moved;
    };
    QTest::newRow("entry's address hanging under the only entry of a list set with double spacing")
        << QVector<Line> { placed(u"References"_s, 10, 578),
               placed(
                   u"Lind, T., Berg, A. (1986). Growth of meadows. Ecology, 14(1), 462\u2013486."_s,
                   9, 600),
               shifted(placed(u"https://doi.org/10.1016/j.jhydrol.2008.01.002"_s, 9, 622), 16) }
        << QString();
    // An entry's lines hang under its label by the list's indent, in double spacing: the
    // page's foot right below the last one, with less room above than a note's, opens at the
    // labels' margin; an address of the entry's own hangs with its lines.
    const auto hangingEntry = [&](const QString &address, qreal indent) {
        return QVector<Line> { placed(u"References"_s, 10, 578),
            placed(u"[1] Lind, T., Berg, A., Growth of meadows in the high valleys, Journal of"_s,
                9, 600),
            shifted(placed(u"Ecology 14 (1986) 462\u2013486."_s, 9, 620), 16),
            shifted(placed(address, 9, 649), indent) };
    };
    QTest::newRow("own address at the labels' margin below an entry's hanging line")
        << hangingEntry(u"doi:"_s + own, 0) << own;
    QTest::newRow("entry's address hanging with the entry's lines, double spacing")
        << hangingEntry(cited.GetText(), 16) << QString();
    // The same below an entry that the page breaks, its rest on the next page.
    const auto brokenEntry = [&](const QString &address, qreal indent) {
        return QVector<Line> { placed(u"References"_s, 10, 578),
            placed(u"Lind, T., Berg, A. (1986). Growth of meadows in the high valleys. Journal"_s,
                9, 600),
            shifted(placed(u"of Alpine Ecology,"_s, 9, 612), 16),
            shifted(placed(address, 9, 637), indent) };
    };
    QTest::newRow("own address at the margin set apart below an entry the page breaks")
        << brokenEntry(u"doi:"_s + own, 0) << own;
    QTest::newRow("entry's address hanging below the entry's open line")
        << brokenEntry(cited.GetText(), 16) << QString();
    QTest::newRow("own address centred below the only entry of a list set with double spacing")
        << QVector<Line> { placed(u"References"_s, 10, 578),
               placed(
                   u"Lind, T., Berg, A. (1986). Growth of meadows. Ecology, 14(1), 462\u2013486."_s,
                   9, 600),
               shifted(placed(u"https://doi.org/"_s + own, 9, 622), 90) }
        << own;
    QTest::newRow("own address in a note set apart below the list, citing the paper by its year")
        << QVector<Line> { placed(u"References"_s, 10, 578),
               placed(
                   u"Lind, T., Berg, A. (1986). Growth of meadows. Ecology, 14(1), 462\u2013486."_s,
                   9, 600),
               placed(u"This chapter has been published as: Berg, A., Lind, T. (1999). Alpine"_s, 8,
                   640),
               placed(u"meadows. Ecology, 81(9), 578\u2013579. https://doi.org/"_s + own, 8, 649) }
        << own;
    QTest::newRow("own address below an entry that holds its own")
        << QVector<Line> { line(u"References Berg, A., Lind, T. (1976). Meadows. Ecology,"_s, 9),
               line(u"55(6), 581\u2013586."_s, 9), cited, line(u"DOI: "_s + own, 9),
               line(u"Weber, S. (1968). Phenology of meadows. Oikos, 93(1), 637\u2013652."_s, 9) }
        << own;
}

void TestOldMetadataExtractor::referenceEntriesBesideBodyText_data()
{
    QTest::addColumn<QVector<LinePart>>("order");
    QTest::addColumn<QStringList>("kept");
    // The heading and the entry in the right column, body text in the left one; the layout
    // joined the first row's two columns into one line.
    QTest::newRow("read column by column")
        << QVector<LinePart> { { 1, 0, 6 }, { 3, 0, 6 }, { 0, 0, 1 }, { 1, 6, 9 }, { 2, 0, 1 } }
        << QStringList { u"References"_s, u"Body text of the first row"_s,
               u"Body text of the second row"_s };
    QTest::newRow("read row by row")
        << QVector<LinePart>()
        << QStringList { u"References"_s,
               u"Body text of the first row [1] Holm, K., Snow cover, Nature 561 (2021) "
               u"388-392."_s,
               u"doi:10.1038/s41586-021-03901-1"_s, u"Body text of the second row"_s };
}

void TestOldMetadataExtractor::referenceEntriesBesideBodyText()
{
    QFETCH(QVector<LinePart>, order);
    QFETCH(QStringList, kept);
    const QVector<Line> lines { line(u"References"_s, 10, true),
        line(u"Body text of the first row [1] Holm, K., Snow cover, Nature 561 (2021) 388-392."_s),
        line(u"doi:10.1038/s41586-021-03901-1"_s), line(u"Body text of the second row"_s) };
    QStringList texts;
    for (const Line &rest :
        OldMetadataExtractor::WithoutReferenceParts(lines, { u"References"_s }, order))
        texts.append(rest.GetText());
    QCOMPARE(texts, kept);
}

// The rest of an entry that the page gives elsewhere: the reading of columns may put it beside
// a heading of the other column, far from its entry.
void TestOldMetadataExtractor::citedAddressesElsewhereOnThePage_data()
{
    QTest::addColumn<QVector<Line>>("lines");
    const QVector<Line> body { line(u"Body text of the introduction, line 1."_s),
        line(u"Body text of the introduction, line 2."_s) };
    // Broken after "DOI:" at the foot of the left column, the DOI at the top of the right one.
    QTest::newRow("a bare DOI beside a heading, its entry broken after its label")
        << QVector<Line> { line(u"Growth of Alpine Meadow Plants"_s, 14, true),
               line(u"Anna Berg and Tomas Lind"_s, 11), line(u"INTRODUCTION"_s, 9),
               line(u"10.1103/PhysRevLett.88.173074"_s, 9) }
            + body
            + QVector<Line> { line(u"References"_s, 9),
                  line(u"Pham, C. (2000). Heat exchangers. Psychology &"_s, 9),
                  line(u"Sexuality, 65(7), 161\u2013184. DOI:"_s, 9),
                  line(u"\u2217 a.berg@uu.se"_s, 7),
                  line(u"Nov\u00e1k, T., Tamm, J. (1998). Rainfall. Future Cardiology,"_s, 9),
                  line(u"40(6), 1020\u20131030."_s, 9) };
    // A report's running head of names and company, set larger than the list, read in among
    // the list's first lines at the top of a page; an entry's first line runs into a name.
    QTest::newRow("an entry's rest with its DOI below the running head's lines")
        << QVector<Line> { line(u"Jane Doe"_s, 9), line(u"Test and Validation"_s, 8),
               line(u"John Smith Nov\u00e1k, T., Tamm, J., Smith-Jones, G. (1967). Household "
                    "Consumption of glacier"_s,
                   8),
               line(u"Kestrel Photonics GmbH"_s, 9), line(u"Anna Berg"_s, 9),
               line(u"retreat. Journal of Neuroinflammation, 149(8), 277\u2013281. "
                    "doi:10.1016/j.rse.1967.07.020"_s,
                   8),
               line(u"Pham, C. (1970). Urban networks. Journal of Sustainable"_s, 8),
               line(u"Tourism, 56(5), 1301\u20131309. doi:10.1002/anie.299409"_s, 8),
               line(u"Growth of Alpine Meadow Plants"_s, 9), line(u"3"_s, 9) };
}

void TestOldMetadataExtractor::citedAddressesElsewhereOnThePage()
{
    QFETCH(QVector<Line>, lines);
    for (const Line &rest :
        OldMetadataExtractor::WithoutReferenceParts(lines, { u"References"_s }, {}))
        QVERIFY2(!rest.GetText().contains(u"10."_s), qPrintable(rest.GetText()));
}

// A page of two columns that the layout does not part: the body's lines on the left, flush with
// their column's edge, given in two blocks around the right column's list, whose entries hang
// from their first lines. A line of the right column given among the body's lines, at that
// indent right above or below one of the list's lines, is an entry's, though no rule of the
// text's reads it so; a line at the column's edge or in the body's size is not.
void TestOldMetadataExtractor::entryLinesAtTheirColumnsIndent_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<qreal>("left");
    QTest::addColumn<int>("fontSize");
    QTest::addColumn<qreal>("top");
    QTest::addColumn<bool>("listed");
    // Lines below the one asked about, at the indent, given with it.
    QTest::addColumn<QStringList>("hangingRest");
    const QString doi = u"doi:10.1103/PhysRevLett.106.549780"_s;
    // The rest of the left column's last entry, at the right column's top.
    QTest::newRow("a DOI at the indent atop the column")
        << doi << 314.0 << 8 << 82.0 << true << QStringList();
    QTest::newRow("a DOI at the column's edge atop the column")
        << doi << 300.0 << 8 << 82.0 << false << QStringList();
    QTest::newRow("a line of the body's size at the indent atop the column")
        << doi << 314.0 << 9 << 82.0 << false << QStringList();
    QTest::newRow("a DOI at the indent far above the column")
        << doi << 314.0 << 8 << 40.0 << false << QStringList();
    // The last entry's DOI below its broken link, with the body's rows between them.
    QTest::newRow("a DOI at the indent below the list's last line")
        << u"10.1016/j.cell.2014.10.677"_s << 314.0 << 8 << 257.0 << true << QStringList();
    QTest::newRow("a line of the body's size at the indent below the list")
        << u"Research funds came from the council."_s << 314.0 << 9 << 257.0 << false
        << QStringList();
    // An entry's first line at the column's edge, no label of its own, over its rest at the
    // indent, all above the column's other entries.
    QTest::newRow("an entry's first line at the edge over its rest at the indent")
        << u"Kuzniarz, T., Hoffmann, J., Strydom, P."_s << 300.0 << 8 << 67.0 << true
        << QStringList { u"(1970). Coral Bleaching of microbial"_s,
               u"communities. Atherosclerosis, 39(6), 1899\u20131929."_s };
}

void TestOldMetadataExtractor::entryLinesAtTheirColumnsIndent()
{
    QFETCH(QString, line);
    QFETCH(qreal, left);
    QFETCH(int, fontSize);
    QFETCH(qreal, top);
    QFETCH(bool, listed);
    QFETCH(QStringList, hangingRest);
    const QStringList entries[] = {
        { u"[5] Iyer, N., Coral Bleaching of hearing"_s, u"aids, Developmental Biology 55"_s,
            u"(1980) 1211\u20131220. DOI:"_s, u"10.1038/s41530-018-62433-1"_s },
        { u"[6] Venkatesan, E., Thorvaldsen, B.,"_s, u"Vermeulen-Botha, W., Household"_s,
            u"Consumption of bird migration,"_s, u"Cerebrovascular Diseases 98 (2003)"_s,
            u"931\u2013938."_s },
        { u"[7] Lindqvist, L., Gudmundsson, N.,"_s, u"Volcanic Ash Plumes of rainfall"_s,
            u"extremes, NRIAG Journal of Astronomy"_s,
            u"121 (2014) 444\u2013471. http://dx.doi.org/"_s },
    };
    QVector<Line> right;
    qreal entryTop = 100;
    for (const QStringList &entry : entries) {
        for (qsizetype i = 0; i < entry.size(); ++i) {
            right.append(placedAt(entry.at(i), 8, i == 0 ? 300 : 314, entryTop));
            entryTop += 11;
        }
        entryTop += 7;
    }
    // The body's lines, then the list's block, the body's rest, as the layout gives them; the
    // line asked about among the body's lines beside it.
    QVector<Line> body;
    for (int i = 0; i < 14; ++i)
        body.append(
            placedAt(u"Body text of the discussion, line %1."_s.arg(i + 1), 9, 100, 82 + 12 * i));
    QVector<Line> asked { placedAt(line, fontSize, left, top) };
    for (qsizetype i = 0; i < hangingRest.size(); ++i)
        asked.append(placedAt(hangingRest.at(i), fontSize, left + 14, top + 11 * (i + 1)));
    QVector<Line> lines = body.mid(0, 1);
    if (top < 100)
        lines += asked;
    lines += body.mid(1, 6);
    lines += right;
    lines += body.mid(7);
    if (top >= 100)
        lines += asked;
    QStringList kept;
    for (const Line &rest :
        OldMetadataExtractor::WithoutReferenceParts(lines, { u"References"_s }, {}))
        kept.append(rest.GetText());
    // The body's lines above the list stay (the rules of the text may take a line after the
    // last entry, left open, for its rest).
    for (int i = 0; i < 7; ++i)
        QVERIFY(kept.contains(u"Body text of the discussion, line %1."_s.arg(i + 1)));
    for (const QStringList &entry : entries) {
        for (const QString &text : entry)
            QVERIFY2(!kept.contains(text), qPrintable(text));
    }
    QCOMPARE(!kept.contains(line), listed);
    for (const QString &text : std::as_const(hangingRest))
        QVERIFY2(!kept.contains(text), qPrintable(text));
}

// A column's numbered notes, set smaller than the list, between an entry's start at the
// column's foot and its rest atop the next column, as the reading of columns gives them.
void TestOldMetadataExtractor::entryGoesOnPastNumberedNotes_data()
{
    QTest::addColumn<QVector<Line>>("lines");
    QTest::addColumn<QStringList>("kept");
    const QVector<Line> list { line(u"Body text of the introduction."_s),
        line(u"References"_s, 10, true),
        line(u"1. Brown, F., Ozolins, A., Protein folding of glacier"_s, 8),
        line(u"retreat, Nature 114 (1987) 635\u2013638."_s, 8),
        line(u"2. Lopez-Garcia, M., Jankauskas, T., Bird"_s, 8) };
    const QVector<Line> notes { line(u"1 National Taiwan University, Taipei, Taiwan."_s, 7),
        line(u"2 Department of Mathematics, Universiti Sains Malaysia, Pulau"_s, 7),
        line(u"Pinang, Malaysia."_s, 7),
        line(u"3 Department of Electrical and Computer Engineering,"_s, 7),
        line(u"Sapienza Universit\u00e0 di Roma, Roma, Italy."_s, 7) };
    QStringList keptNotes;
    for (const Line &note : notes)
        keptNotes.append(note.GetText());
    QTest::newRow("the entry's rest below the notes is the list's")
        << list + notes
            + QVector<Line> { line(u"Migration of peatland carbon, Chemical Biology Letters"_s, 8),
                  line(u"86 (1959) 1454\u20131468."_s, 8),
                  line(u"3. Pacheco-Quispe, J., Mamani, K., Tidal energy,"_s, 8),
                  line(u"Communication Education 80 (1959) 278\u2013295."_s, 8) }
        << QStringList { u"Body text of the introduction."_s, u"References"_s } + keptNotes;
    QTest::newRow("notes below the list's open last entry are the page's")
        << list + notes
        << QStringList { u"Body text of the introduction."_s, u"References"_s } + keptNotes;
}

void TestOldMetadataExtractor::entryGoesOnPastNumberedNotes()
{
    QFETCH(QVector<Line>, lines);
    QFETCH(QStringList, kept);
    QStringList texts;
    for (const Line &rest :
        OldMetadataExtractor::WithoutReferenceParts(lines, { u"References"_s }, {}))
        texts.append(rest.GetText());
    QCOMPARE(texts, kept);
}

// The note that dates the manuscript, at the left column's foot, between an entry's start
// above it and its rest in the right column, as the reading gives them: the note is the page's,
// the entry is whole. A note across the page's width, the reading going on below it, ends the
// list: the lines below it are the page's.
void TestOldMetadataExtractor::entryGoesOnPastDateNote_data()
{
    QTest::addColumn<QVector<Line>>("lines");
    QTest::addColumn<QStringList>("kept");
    const QVector<Line> head { placedAt(u"Body text of the introduction."_s, 9, 57, 600),
        placedAt(u"References"_s, 10, 57, 640),
        placedAt(u"Mamani, D., Lopez-Garcia, R. (1951). Power Grids of"_s, 8, 57, 700),
        placedAt(u"forest fires. J Vis, 59(7), 622\u2013634."_s, 8, 71, 711) };
    const QStringList body { u"Body text of the introduction."_s, u"References"_s };
    QTest::newRow("two lines, the entry's rest atop the next column") << head
            + QVector<Line> { placedAt(
                                  u"Martinez, D., Featherstonehaugh, P., Girard, S."_s, 8, 57, 746),
                  placedAt(u"Submitted to ISP on February 3, 1984, final version accepted"_s, 7, 73,
                      768, 220),
                  placedAt(u"on November 26, 1985"_s, 7, 57, 779, 82),
                  placedAt(u"(1987). Power Grids of hospital readmissions."_s, 8, 317, 82),
                  placedAt(u"Oceanologia, 104, 288331."_s, 8, 331, 93),
                  placedAt(u"https://doi.org/10.3658/met64575"_s, 8, 331, 104) }
                                                                      << body
            + QStringList { u"Submitted to ISP on February 3, 1984, final version accepted"_s,
                  u"on November 26, 1985"_s };
    QTest::newRow("a later date opening the next line, beside the next column's last entry") << head
            + QVector<Line> { placedAt(u"9. Tanaka, K., Huamani, N., Composite Materials of"_s, 8,
                                  303, 730),
                  placedAt(u"volcanic ash plumes, Turkish Studies 111 (1987)"_s, 8, 317, 741),
                  placedAt(
                      u"Manuscript received December 24, 1994; revised May 1,"_s, 7, 72, 768, 220),
                  placedAt(u"1995; accepted December 3, 1995"_s, 7, 57, 779, 110),
                  placedAt(u"559\u2013588. https://doi.org/10.1103/PhysRevLett.122.145161"_s, 8,
                      317, 752) }
                                                                                             << body
            + QStringList { u"Manuscript received December 24, 1994; revised May 1,"_s,
                  u"1995; accepted December 3, 1995"_s };
    // Each note ends its column once the one below it is set apart: a tall page's thousands of
    // them are set apart in time that grows with their number, not with its square.
    QVector<Line> notes;
    QStringList noteTexts;
    for (int k = 0; k < 20000; ++k) {
        noteTexts.append(u"Received January %1, 2001"_s.arg(1 + k % 28));
        notes.append(placedAt(noteTexts.last(), 7, 57, 768 + 9 * k, 120));
    }
    QTest::newRow("notes one below another, each set apart once the one below it is") << head
            + QVector<Line> { placedAt(
                u"Martinez, D., Featherstonehaugh, P., Girard, S."_s, 8, 57, 746) }
            + notes
            + QVector<Line> { placedAt(
                                  u"(1987). Power Grids of hospital readmissions."_s, 8, 317, 82),
                  placedAt(u"Oceanologia, 104, 288331."_s, 8, 331, 93) } << body + noteTexts;
    QTest::newRow("across the page's width, over the authors' note") << QVector<
        Line> { placedAt(u"Body text of the introduction."_s, 9, 57, 500, 480),
        placedAt(u"References"_s, 10, 57, 520),
        placedAt(
            u"5. Tesfaye, F., Xu, R., Gene Expression Data of quantum dots,"_s, 8, 57, 540, 480),
        placedAt(u"Requirements Eng 115 (1974) 588\u2013609."_s, 8, 71, 551, 300),
        placedAt(
            u"Manuscript received January 2, 1997; revised March 23, 1998; accepted April 28,"_s, 7,
            57, 700, 480),
        placedAt(
            u"1998. This work was supported by the Research Foundation under grant 1S12345N."_s, 7,
            57, 709, 480),
        placedAt(u"Digital Object Identifier 10.1007/s11774-985-4155-0"_s, 7, 57, 718, 480) }
                                                                     << body
            + QStringList {
                  u"Manuscript received January 2, 1997; revised March 23, 1998; accepted April 28,"_s,
                  u"1998. This work was supported by the Research Foundation under grant 1S12345N."_s,
                  u"Digital Object Identifier 10.1007/s11774-985-4155-0"_s
              };
}

void TestOldMetadataExtractor::entryGoesOnPastDateNote()
{
    QFETCH(QVector<Line>, lines);
    QFETCH(QStringList, kept);
    QStringList texts;
    for (const Line &rest :
        OldMetadataExtractor::WithoutReferenceParts(lines, { u"References"_s }, {}))
        texts.append(rest.GetText());
    QCOMPARE(texts, kept);
}

// A page that holds nothing but the rest of the entry that the page before left open, and its
// number: the rest is the entry's, its last line too, however it ends.
void TestOldMetadataExtractor::entryRestAloneOnTheNextPage_data()
{
    QTest::addColumn<QVector<QString>>("rest");
    QTest::newRow("journal, volume and article number")
        << QVector<QString> { u"(1986). Permafrost Thaw of hearing aids. American"_s,
               u"Journal of Kidney Diseases, 120, 987333."_s };
    QTest::newRow("volume, number, pages and month")
        << QVector<QString> { u"of urban traffic networks, Mechanisms of Development"_s,
               u"Vol. 129, No. 7, pp. 788\u2013813, November 1972."_s };
}

void TestOldMetadataExtractor::entryRestAloneOnTheNextPage()
{
    QFETCH(QVector<QString>, rest);
    const QVector<QString> texts = rest + QVector<QString> { u"2"_s };
    QVector<bool> expected(rest.size(), true);
    expected.append(false);
    QCOMPARE(OldMetadataExtractor::ReferenceListLines(texts, { u"References"_s }, {}, {}, true),
        expected);
}

// The list's heading as papers print it: numbered, in capitals, with blanks and stops about it.
void TestOldMetadataExtractor::headingFormsOpenTheList_data()
{
    QTest::addColumn<QString>("heading");
    QTest::newRow("plain") << u"References"_s;
    QTest::newRow("numbered, closing stops") << u"12.3.4.  REFERENCES.:"_s;
    QTest::newRow("blanks inside") << u"7   Literature   Cited"_s;
    QTest::newRow("a class's star before it") << u"* LITERATURE CITED"_s;
    QTest::newRow("a class's star right before it") << u"*References"_s;
    QTest::newRow("a mathematics star and a number before it") << u"\u2217 7. REFERENCES"_s;
}

void TestOldMetadataExtractor::headingFormsOpenTheList()
{
    QFETCH(QString, heading);
    // Names that only a heading above makes an entry's: given names written out.
    const QVector<QString> texts { u"Body text of the introduction."_s, heading,
        u"Frank Brown. \u201cProtein folding of glacier"_s,
        u"retreat.\u201d Nature 114, 635\u2013638."_s };
    const QVector<bool> list = OldMetadataExtractor::ReferenceListLines(
        texts, { u"References"_s, u"Literature Cited"_s });
    QCOMPARE(list, QVector<bool>({ false, false, true, true }));
}

// A two-column letter's list, its heading run in with its first entry, the reading of the
// columns giving the rest of an entry of the other column, and that column's next entry, among
// the body's lines above the heading.
void TestOldMetadataExtractor::entryRestsAboveAHeadingRunIn_data()
{
    QTest::addColumn<QVector<QString>>("above");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QVector<bool>>("aboveInList");
    QTest::addColumn<bool>("headingInList");
    const QVector<QString> rests { u"73 (2008) 707\u2013735."_s,
        u"doi:10.1007/s11629-016-8260-5"_s };
    const QVector<QString> entry { u"[6] Ashworth-Pennington, H., Garc\u00eda, S.,"_s,
        u"Protein Folding of tidal energy, Nature 74 (1986) 864\u2013877."_s };
    const QString numbered = u"* Bibliography [1] Nakamura-Lindt, W.,"_s;
    QTest::newRow("volume, year and pages, then the address")
        << rests + entry << numbered << QVector<bool> { true, true, true, true } << true;
    QTest::newRow("the title's end and the journal over the volume")
        << QVector<QString> { u"channels, Journal of Palaeogeography"_s } + rests + entry
        << numbered << QVector<bool> { true, true, true, true, true } << true;
    QTest::newRow("the journal's name broken over two lines over the volume")
        << QVector<QString> { u"of gene expression data, Critical"_s,
               u"Reviews in Biomedical Engineering"_s } + rests + entry
        << numbered << QVector<bool> { true, true, true, true, true, true } << true;
    QTest::newRow("a heading run in with an entry by author and year")
        << rests + entry << u"*References Jankauskas, P. (1976). Meadows of the Alps."_s
        << QVector<bool> { true, true, true, true } << true;
    QTest::newRow("a heading run in after a mathematics star, its number and a tab")
        << rests + entry << u"\u2217 7.\tBibliography [1] Nakamura-Lindt, W.,"_s
        << QVector<bool> { true, true, true, true } << true;
    // The paper's own citation in its foot names its journal.
    QTest::newRow("the paper's own citation above the entry")
        << QVector<QString> { u"EPL 106 (2014) 385\u2013387"_s } + entry << numbered
        << QVector<bool> { false, true, true } << true;
    QTest::newRow("a sentence that opens with the heading's word")
        << rests << u"References to earlier work [1] show that the flow is laminar."_s
        << QVector<bool> { false, false } << false;
}

void TestOldMetadataExtractor::entryRestsAboveAHeadingRunIn()
{
    QFETCH(QVector<QString>, above);
    QFETCH(QString, heading);
    QFETCH(QVector<bool>, aboveInList);
    QFETCH(bool, headingInList);
    const QVector<QString> body { u"Body text of the introduction, line 1."_s,
        u"Body text of the introduction, line 2."_s, u"Body text of the introduction, line 3."_s,
        u"small compared with the effects reported here."_s };
    const QVector<QString> texts = body + above
        + QVector<QString> { u"The measurements were repeated under controlled conditions."_s,
              heading, u"Seismic Waves of heat exchangers,"_s,
              u"Accounts of Chemical Research 118 (1986) 1429\u20131436."_s };
    const QVector<bool> list = OldMetadataExtractor::ReferenceListLines(
        texts, { u"References"_s, u"Bibliography"_s, u"Literature Cited"_s });
    QCOMPARE(list.mid(0, body.size()), QVector<bool>(body.size(), false));
    QCOMPARE(list.mid(body.size(), above.size()), aboveInList);
    QCOMPARE(list.mid(body.size() + above.size() + 1),
        QVector<bool>({ headingInList, headingInList, headingInList }));
}

// Most letters of the line that opens the list are its heading's, set larger than the entries:
// the entries below, in their own size, are no notes set smaller than the list.
void TestOldMetadataExtractor::entriesBelowALargerHeadingRunIn()
{
    const QVector<Line> lines { line(u"Body text of the introduction, line 1."_s, 9),
        line(u"* REFERENCES CITED [1] Wilson,"_s, 11),
        line(u"M., Coral Bleaching of gene expression"_s, 9),
        line(u"data, Eur. J. Surg. Oncol. 143 (1987)"_s, 9), line(u"1198\u20131226."_s, 9),
        line(u"[2] Srisuk, T., Mart\u00ednez, C., Fern\u00e1ndez,"_s, 9),
        line(u"D., Social Networks of bird migration,"_s, 9),
        line(u"J. Comp. Ger. Linguist. 13 (1983) 642\u2013647."_s, 9) };
    QStringList texts;
    for (const Line &rest : OldMetadataExtractor::WithoutReferenceParts(
             lines, { u"References"_s, u"References Cited"_s }, {}))
        texts.append(rest.GetText());
    QCOMPARE(texts, QStringList { u"Body text of the introduction, line 1."_s });
}

// A page whose list is empty, the note on the authors below its heading: read without the
// lines' sizes, the note's line that opens with a place ("Universitesi, Ankara, Turkey") is
// no entry, nor is the DOI after it.
void TestOldMetadataExtractor::authorsNoteBelowAnEmptyList()
{
    const QVector<QString> texts { u"Body text of the introduction."_s, u"References"_s,
        u"Manuscript received June 17, 2003; revised August 20, 2003."_s,
        u"K. Berg is with the Division of Physics, Orta Dogu Teknik"_s,
        u"Universitesi, Ankara, Turkey (e-mail: k.berg@example.org). Digital Object Identifier"_s,
        u"10.1109/TPEL.2003.818871"_s, u"1621"_s };
    QCOMPARE(OldMetadataExtractor::ReferenceListLines(texts, { u"References"_s }),
        QVector<bool>(texts.size(), false));
}

// A journal's head whose name is an article and a short name in capitals ("The BMJ, Volume
// ...") reads as a family name and its initials ("Smith JP, ..."), but opens no entry: the
// front matter below it is the paper's own.
void TestOldMetadataExtractor::journalsHeadOpensNoList_data()
{
    QTest::addColumn<QString>("head");
    QTest::newRow("volume and issue")
        << u"The BMJ, Volume 57, Issue 7, October 1994, Pages 1603\u20131604"_s;
    QTest::newRow("year and article") << u"The BMJ, 2019;364:l612"_s;
    // Its commas and "and" read like an entry's "Surname, Given, and ...".
    QTest::newRow("name of words parted by commas and \"and\", then its volume")
        << u"Philosophy, Ethics, and Humanities in Medicine, Volume 11, Number 8, August 1991, "
           "Pages 893\u2013895"_s;
    QTest::newRow("name of words parted by commas and \"&\", then its year and volume")
        << u"Anxiety, Stress & Coping, 2003, 89(4), 2054\u20132055"_s;
}

void TestOldMetadataExtractor::journalsHeadOpensNoList()
{
    QFETCH(QString, head);
    const QVector<QString> texts { head, u"How Efficient Are Supply Chains?"_s,
        u"Jane Doe 1,2 , Sanjay Raghunathan 1 , and Vappu Ferreira-Lund 3,1"_s,
        u"1 Trinity College Dublin, Dublin, Ireland"_s, u"Body text of the introduction."_s };
    QCOMPARE(OldMetadataExtractor::ReferenceListLines(texts, { u"References"_s }),
        QVector<bool>(texts.size(), false));
}

// A journal's foot whose abbreviated name opens with an initial ("J. ACM, Vol. ...") reads as
// an entry's first name and its initial, but opens no entry: the DOI above it is the paper's
// own, no cited entry's address.
void TestOldMetadataExtractor::journalsFootBelowItsDoi_data()
{
    QTest::addColumn<QString>("foot");
    QTest::newRow("volume, number and article")
        << u"J. ACM, Vol. 135, No. 9, Article 29. Publication date: September 1999."_s;
    QTest::newRow("volume written out") << u"J. ACM, Volume 12, Issue 3, March 2004."_s;
}

void TestOldMetadataExtractor::journalsFootBelowItsDoi()
{
    QFETCH(QString, foot);
    const QVector<QString> texts { u"How Efficient Are Supply Chains?"_s,
        u"JANE DOE, Trinity College Dublin, Ireland"_s, u"Body text of the introduction."_s,
        u"\u00a9 1999 Copyright held by the owner/author(s)."_s, u"0004-5411/1999/9-ART29"_s,
        u"https://doi.org/10.1007/s11639-996-6374-7"_s, foot };
    QCOMPARE(OldMetadataExtractor::ReferenceListLines(texts, { u"References"_s }),
        QVector<bool>(texts.size(), false));
}

// A page's foot that cites the paper itself, which the reading puts between the entries of a
// list that runs on to the next page: it and its DOI are no entry's, the entries after it are.
void TestOldMetadataExtractor::journalsFootBetweenEntries_data()
{
    QTest::addColumn<QVector<QString>>("foot");
    QTest::newRow("name of words parted by a comma and \"and\", year, volume and pages")
        << QVector<QString> {
               u"Learning, Culture and Social Interaction (2011) 101:559\u2013560"_s
           };
    QTest::newRow("then its DOI") << QVector<QString> {
        u"Learning, Culture and Social Interaction (2011) 101:559\u2013560"_s,
        u"doi:10.1103/PhysRevB.17.026008"_s
    };
    QTest::newRow("volume and issue")
        << QVector<QString> { u"Journal of Alpine Ecology (2011) 101(4):559\u2013560"_s,
               u"doi:10.1/x"_s };
    QTest::newRow("name of words parted by a comma and \"and\", year; volume(issue):pages")
        << QVector<QString> { u"City, Culture and Society 2011; 45(2):347\u2013351"_s };
}

void TestOldMetadataExtractor::journalsFootBetweenEntries()
{
    QFETCH(QVector<QString>, foot);
    const QVector<QString> entries { u"Patel, E., Georgiou, L. (1975). Hospital Readmissions."_s,
        u"Studies in the Philosophy of Science, 61(3), 1656\u20131659. DOI:"_s,
        u"10.1007/s12669-019-4790-3"_s };
    const QVector<QString> next { u"Georgiou, T., \u00c7elik, S. (2001). Coral Bleaching."_s,
        u"Procedia Early Career Research, 14(9), 1423\u20131431."_s };
    const QVector<QString> texts = QVector<QString> { u"References"_s } + entries + foot + next
        + QVector<QString> { u"560"_s };
    QVector<bool> expected { false };
    expected += QVector<bool>(entries.size(), true);
    expected += QVector<bool>(foot.size(), false);
    expected += QVector<bool>(next.size(), true);
    expected.append(false);
    QCOMPARE(OldMetadataExtractor::ReferenceListLines(texts, { u"References"_s }), expected);
}

// A letter sets its authors' names and addresses below its list, at the page's foot.
void TestOldMetadataExtractor::namesBelowTheListAreNoEntries_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QVector<QString>>("names");
    const QVector<QString> oneName {
        u"Chinedu F. Rodr\u00edguez, Physical Science and Engineering Division,"_s,
        u"Universidad de los Andes, Bogot\u00e1, Colombia"_s
    };
    QTest::newRow("in brackets") << u"[1]"_s << oneName;
    // Below entries without labels that open with the family name, a given name first.
    QTest::newRow("no labels, the entries family name first")
        << QString()
        << QVector<QString> {
               u"Yevhen G. Ferrari, Pohang University of Science and Technology, Pohang, "
               "Republic"_s,
               u"of Korea"_s, u"Liesel E. Tupa, Universitetet i Bergen, Bergen, Norway"_s
           };
    QTest::newRow("no labels, the entries family name first, initials first below")
        << QString()
        << QVector<QString> {
               u"K. Gunnlaugsson, Universidad de la Rep\u00fablica, Montevideo, Uruguay"_s,
               u"B. J. Demir, Universitetet i Bergen, Bergen, Norway"_s
           };
    // The first address broken after an institution's small word, its rest reading as a
    // family name and a given name written out ("Rep\u00fablica, Montevideo,").
    QTest::newRow("no labels, an institution's name broken after its small word")
        << QString()
        << QVector<QString> {
               u"Jean Pierre Venkatesan, Laboratoire de Physique Th\u00e9orique, Universidad de "
               "la"_s,
               u"Rep\u00fablica, Montevideo, Uruguay"_s,
               u"Haruka D. Wang, Laboratoire de Physique Th\u00e9orique, Universidad de la "
               "Rep\u00fablica,"_s,
               u"Montevideo, Uruguay"_s
           };
    QTest::newRow("numbered") << u"1."_s << oneName;
    // The first name's initial before its family name with a particle, as a cited author's
    // reads.
    QTest::newRow("initials first, then names written out")
        << u"[1]"_s
        << QVector<QString> {
               u"K. ter Meulen, Institute of Applied Mechanics, Universidade Federal de Minas"_s,
               u"Gerais, Belo Horizonte, Brazil"_s,
               u"Kazimiera R. Mart\u00ednez, Universidad Nacional Aut\u00f3noma de M\u00e9xico"_s
           };
    // Each name's address broken before its country: the address's rest reads as a family
    // name and a given name written out ("Malaysia, Penang,").
    QTest::newRow("addresses broken before their countries")
        << u"1."_s
        << QVector<QString> {
               u"Mar\u00eda Jos\u00e9 Proch\u00e1zkov\u00e1, School of Physics and Astronomy, "
               "Universiti Sains"_s,
               u"Malaysia, Penang, Malaysia"_s,
               u"Bj\u00f8rn G. Ccahuana, School of Physics and Astronomy, Universiti Sains "
               "Malaysia,"_s,
               u"Penang, Malaysia"_s
           };
}

void TestOldMetadataExtractor::namesBelowTheListAreNoEntries()
{
    QFETCH(QString, label);
    QFETCH(QVector<QString>, names);
    const QVector<QString> texts = QVector<QString> { u"Body text of the introduction."_s,
        u"References"_s, label + u" Brown, F., Ozolins, A., Protein folding of glacier"_s,
        u"retreat, Nature 114 (1987) 635\u2013638."_s }
        + names;
    const QVector<bool> list = OldMetadataExtractor::ReferenceListLines(texts, { u"References"_s });
    QCOMPARE(
        list, QVector<bool>({ false, false, true, true }) + QVector<bool>(names.size(), false));
}

// One line, read in one list and then in another where what comes above it differs (a
// heading, the list's labels), opens an entry or not as that list has it, in either order.
void TestOldMetadataExtractor::lineReadAgainInAnotherList_data()
{
    QTest::addColumn<QVector<QString>>("first");
    QTest::addColumn<QVector<bool>>("firstList");
    QTest::addColumn<QVector<QString>>("second");
    QTest::addColumn<QVector<bool>>("secondList");
    const QString body = u"Body text of the introduction."_s;
    const QString givenNames = u"Frank Brown. \u201cProtein folding of glacier"_s;
    const QString rest = u"retreat.\u201d Nature 114, 635\u2013638."_s;
    QTest::newRow("below the heading, then without it")
        << QVector<QString> { body, u"References"_s, givenNames, rest }
        << QVector<bool> { false, false, true, true } << QVector<QString> { body, givenNames, rest }
        << QVector<bool> { false, false, false };
    const QString signature = u"Chinedu F. Rodr\u00edguez, Physical Science and Engineering"_s;
    QTest::newRow("in a list without labels, then in a labelled one")
        << QVector<QString> { body, u"References"_s, signature }
        << QVector<bool> { false, false, true }
        << QVector<QString> { body, u"References"_s,
               u"[1] Brown, F., Ozolins, A., Protein folding of glacier"_s,
               u"retreat, Nature 114 (1987) 635\u2013638."_s, signature }
        << QVector<bool> { false, false, true, true, false };
}

void TestOldMetadataExtractor::lineReadAgainInAnotherList()
{
    QFETCH(QVector<QString>, first);
    QFETCH(QVector<bool>, firstList);
    QFETCH(QVector<QString>, second);
    QFETCH(QVector<bool>, secondList);
    const QVector<QString> headings { u"References"_s };
    QCOMPARE(OldMetadataExtractor::ReferenceListLines(first, headings), firstList);
    QCOMPARE(OldMetadataExtractor::ReferenceListLines(second, headings), secondList);
    QCOMPARE(OldMetadataExtractor::ReferenceListLines(first, headings), firstList);
}

void TestOldMetadataExtractor::ownDoiBesideAReferenceList()
{
    QFETCH(QVector<Line>, lines);
    QFETCH(QString, doi);
    QVector<Line> first { line(u"Growth of Alpine Meadow Plants"_s, 18, true),
        line(u"Anna Berg and Tomas Lind"_s, 11), line(u"Body text of the introduction."_s, 10) };
    first += lines;
    const PagesReader reader({ first });
    OldMetadataExtractor driver(m_knowledgeBase.get());
    driver.SetDataSource(&reader);
    QCOMPARE(driver.Extract(u"DOI"_s).value(0), doi);
}

void TestOldMetadataExtractor::pagesFromPrintedNumbers()
{
    // No range written on page 1: the numbers printed on consecutive pages give it.
    QVector<QVector<Line>> pages;
    for (int page = 233; page <= 241; ++page) {
        QVector<Line> lines = plainLines(numbered(u"Text line"_s, 8));
        lines.append(line(QString::number(page)));
        pages.append(lines);
    }
    const PagesReader reader(pages);
    OldMetadataExtractor driver(m_knowledgeBase.get());
    driver.SetDataSource(&reader);
    QCOMPARE(driver.Extract(u"Pages"_s), QVector<QString> { u"233-241"_s });
}

// A history's title that ends in a span of years on a line of its own, in the title's size and
// face: the span is the title's, and the pages are those the head or the foot cites.
void TestOldMetadataExtractor::titlesYearSpanIsNoPageRange_data()
{
    QTest::addColumn<QVector<Line>>("first");
    QTest::addColumn<QString>("pages");
    const Line head = line(u"Econ. Hist. Rev. (1996) 31, 2360\u20132361"_s, 8);
    const QVector<Line> title { line(u"Markets of the Lower Danube:"_s, 18, true),
        line(u"Guilds, Courts and Credit in a Danubian Town,"_s, 18, true) };
    const Line names = line(u"Cosmin Teo"_s, 12);
    const Line body = line(u"Body text of the introduction."_s, 10);
    QTest::newRow("span below the title's lines, the head's range after a comma")
        << (QVector<Line> { head } + title
               + QVector<Line> { line(u"1760-1820"_s, 18, true), names, body })
        << u"2360-2361"_s;
    QTest::newRow("span between the title's lines")
        << (QVector<Line> { head, title.at(1), line(u"1760\u20131820:"_s, 18, true),
               line(u"Markets of the Lower Danube"_s, 18, true), names, body })
        << u"2360-2361"_s;
    // The span that ends the title's last line after its comma is the title's as well.
    QTest::newRow("span after a comma at the end of the title's last line")
        << QVector<Line> { title.at(0),
               line(u"Guilds, Courts and Credit in a Danubian Town, "
                    "1760-1820"_s,
                   18, true),
               names, body }
        << QString();
    QTest::newRow("span at the end of the title's last line, the head's range after a comma")
        << QVector<Line> { head, title.at(0),
               line(u"Credit in a Danubian Town, 1760\u20131820"_s, 18, true), names, body }
        << u"2360-2361"_s;
    // A range alone on its line in the head's size is the pages, below a title that ends in a
    // year on its own line or elsewhere.
    QTest::newRow("the head's range alone on its line")
        << (QVector<Line> { line(u"Economic History Review 31"_s, 8), line(u"2360-2361"_s, 8) }
               + title + QVector<Line> { line(u"1848"_s, 18, true), names, body })
        << u"2360-2361"_s;
    QTest::newRow("a range alone below the title in the body's size")
        << (title + QVector<Line> { line(u"2360\u20132361"_s, 10), names, body })
        << u"2360-2361"_s;
}

void TestOldMetadataExtractor::titlesYearSpanIsNoPageRange()
{
    QFETCH(QVector<Line>, first);
    QFETCH(QString, pages);
    const PagesReader reader({ first });
    OldMetadataExtractor driver(m_knowledgeBase.get());
    driver.SetDataSource(&reader);
    QCOMPARE(driver.Extract(u"Pages"_s).value(0), pages);
}

// Made-up manuscripts that print no volume, issue, pages or DOI of their own: their dates,
// sheet numbers and cited works give none.
void TestOldMetadataExtractor::nothingBorrowedFromNotesSheetsOrReferences_data()
{
    QTest::addColumn<QVector<QVector<Line>>>("pages");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVector<QString>>("expected");
    const auto sheets = [](int first, int count, const QString &form) {
        QVector<QVector<Line>> pages;
        for (int page = first; page < first + count; ++page) {
            QVector<Line> lines = plainLines(numbered(u"Text line"_s, 8));
            lines.append(line(form.arg(page)));
            pages.append(lines);
        }
        return pages;
    };
    // The journal's head names the paper's DOI after its pages; a cited one opens its line
    // among the parts of entries that two columns read as rows take apart.
    QTest::newRow("the head's DOI before a cited one opening its line") << QVector<QVector<Line>> {
        plainLines(QStringList { u"Journal of Applied Things 112 (2010) 2133\u20132134 "
                                 "https://doi.org/10.1111/1365-2664.13579"_s,
                       u"Growth of Alpine Meadow Plants"_s }
            + numbered(u"Text line"_s, 8)
            + QStringList { u"de Traumatologie du Sport 25 (1973)"_s,
                u"https://doi.org/10.2012/met22785"_s, u"1128\u20131152."_s,
                u"5. Oyelaran, R., Oliveira, T., Fitzgerald, P.,"_s })
    } << u"DOI"_s << QVector<QString> { u"10.1111/1365-2664.13579"_s, u"10.2012/met22785"_s };
    // A short paper's list, its heading in capitals, that the reading gives above the abstract
    // beside it.
    const QVector<QVector<Line>> listAboveAbstract { plainLines({ u"Proceedings of the ASME 2020"_s,
        u"Manufacturing Science and Engineering Conference"_s, u"MSEC2020"_s,
        u"October 18\u201328, 2020, Pittsburgh, PA"_s, u"MSEC2020-107954"_s,
        u"HOW STOCHASTIC IS FORECASTING OF COMPOSITE MATERIALS?"_s, u"Radka Kask-Sepp"_s,
        u"Aarhus Universitet"_s, u"Aarhus"_s, u"Denmark"_s, u"with the effects reported here."_s,
        u"REFERENCES"_s, u"Petrov, M. (2016). Bird Migration of rainfall extremes."_s,
        u"Archives of Scientific Psychology, 3(3), 1045\u20131072."_s,
        u"doi:10.1016/j.eswa.2016.10.324"_s,
        u"Brynj\u00F3lfsson, T., Dubois, W. (2007). Microbial Communities of"_s,
        u"medical images. Aquaculture Environment Interactions,"_s,
        u"75(9), 1605\u20131633. http://dx.doi.org/10.3326/abc66960"_s,
        u"Lopez-Garcia, M. (2003). Rainfall Extremes of quantum dots."_s, u"ABSTRACT"_s,
        u"method and the experiments in turn, and discuss the re-"_s,
        u"sults in the light of earlier studies. Our findings suggest that"_s,
        u"Keywords: epidemiology, signal processing, time series,"_s, u"1. INTRODUCTION"_s,
        u"The present work addresses a problem of long standing"_s,
        u"interest in the field. We describe the data, the method and"_s, u"1"_s,
        u"Copyright \u00A9 2027 by ASME"_s }) };
    for (const QString &field : { u"DOI"_s, u"Volume"_s, u"Pages"_s }) {
        QTest::addRow("no %s from a list the reading gives above the abstract", qPrintable(field))
            << listAboveAbstract << field << QVector<QString> {};
    }
    QTest::newRow("sheets numbered from 1") << sheets(1, 3, u"%1"_s) << u"Pages"_s
                                            << QVector<QString> {};
    QTest::newRow("sheets numbered from 1 as \"Page n\"")
        << sheets(1, 4, u"Page %1"_s) << u"Pages"_s << QVector<QString> {};
    // Numbered from 1 at the foot, while an affiliation's mark heads page 1 and section
    // numbers head the pages after it: another run, "2-4", that is no page's.
    QVector<QVector<Line>> marked = sheets(1, 3, u"%1"_s);
    marked[0].prepend(line(u"2"_s));
    marked[1].prepend(line(u"3"_s));
    marked[2].prepend(line(u"4"_s));
    QTest::newRow("sheets numbered from 1 under marks and section numbers")
        << marked << u"Pages"_s << QVector<QString> {};
    // The same where the last sheet's number is not read (a reference list ends the page).
    QVector<QVector<Line>> lastUnread = marked;
    lastUnread[2].removeLast();
    QTest::newRow("sheets numbered from 1 under marks, the last sheet's number unread")
        << lastUnread << u"Pages"_s << QVector<QString> {};
    QTest::newRow("journal pages printed as sheet numbers")
        << sheets(233, 3, u"%1"_s) << u"Pages"_s << QVector<QString> { u"233-235"_s };
    // The head cites the first page alone, as an article's number is cited.
    QVector<QVector<Line>> firstCited = sheets(612, 3, u"%1"_s);
    firstCited[0].prepend(line(u"Cite this: Chem. Commun., 2019, 55, 612"_s));
    QTest::newRow("sheets going on from the page a head cites")
        << firstCited << u"Pages"_s << QVector<QString> { u"612-614"_s };
    // A short page, its number below the few lines of a closing section.
    QVector<QVector<Line>> shortPage = sheets(233, 4, u"%1"_s);
    shortPage[2] = plainLines(numbered(u"Text line"_s, 5) + QStringList { u"235"_s });
    QTest::newRow("a page of fewer lines than its foot is read from")
        << shortPage << u"Pages"_s << QVector<QString> { u"233-236"_s };
    QTest::newRow("a one-page file's number alone")
        << sheets(233, 1, u"%1"_s) << u"Pages"_s << QVector<QString> { u"233-233"_s };
    QTest::newRow("a one-page file's zero numbers no page")
        << sheets(0, 1, u"%1"_s) << u"Pages"_s << QVector<QString> {};
    QTest::newRow("a one-page file's text ending in a number") << sheets(2019, 1,
        u"as the survey of %1 showed in %1."_s) << u"Pages"_s << QVector<QString> {};
    // An article of one page.
    const QVector<QVector<Line>> onePage { plainLines(
        QStringList {
            u"Surgical Things 114 (2018) 107\u2013107"_s, u"Meadows of the Alps"_s, u"Anna Berg"_s }
        + QStringList(8, u"Body text of the paper."_s)) };
    QTest::newRow("a range of one page")
        << onePage << u"Pages"_s << QVector<QString> { u"107-107"_s };
    // Numbers inside the lines count no sheets: "Text line 4" on one page and "5" on the next.
    QVector<QVector<Line>> inside;
    for (int page = 0; page < 3; ++page) {
        inside.append(plainLines({ u"Text line %1 of the section"_s.arg(page + 4),
            u"More text"_s, u"Section %1 goes on"_s.arg(page + 4) }));
    }
    QTest::newRow("numbers inside head and foot lines")
        << inside << u"Pages"_s << QVector<QString> {};

    const QVector<Line> title = plainLines({ u"Meadows of the Alps"_s, u"Anna Berg and Tomas Lind"_s,
        u"Received 3 July 2012; accepted 5 June 2013"_s, u"Abstract"_s });
    QTest::newRow("dates of the manuscript are no issue")
        << QVector<QVector<Line>> { title + plainLines(numbered(u"Body text"_s, 10)) }
        << u"Issue"_s << QVector<QString> {};
    QTest::newRow("dates of a submission note are no issue")
        << QVector<QVector<Line>> { plainLines({ u"Meadows of the Alps"_s, u"Anna Berg"_s,
               u"Submitted to Alpine Letters on December 7, 2020; final version"_s,
               u"accepted on January 2021"_s, u"Abstract"_s }) }
        << u"Issue"_s << QVector<QString> {};
    const auto firstPage = [](const QStringList &texts) {
        return QVector<QVector<Line>> { plainLines(
            QStringList { u"Meadows of the Alps"_s, u"Anna Berg"_s } + texts
            + QStringList(10, u"Body text of the paper."_s)) };
    };
    QTest::newRow("a preprint's date is no issue")
        << firstPage({ u"June 2010"_s, u"Abstract"_s }) << u"Issue"_s << QVector<QString> {};
    QTest::newRow("the date ending a note on the next line is no issue") << firstPage(
        { u"Date: Received 8 July 2008, revised 18 March 2009, Accepted 23"_s, u"April 2009."_s })
                                                                         << u"Issue"_s
                                                                         << QVector<QString> {};
    QTest::newRow("the month after an article number is no issue")
        << firstPage({ u"Obesity Surgery 12, Article No. e66883, January 1994"_s }) << u"Issue"_s
        << QVector<QString> {};
    QTest::newRow("the year after the volume is no issue")
        << firstPage({ u"In: Revue des Tests 108 (1990), p. 323\u2013335."_s }) << u"Issue"_s
        << QVector<QString> {};
    const auto numberedArticle = firstPage(
        { u"Electron. Commun. Probab. 26, article no. 12, 1\u201310, 2021."_s, u"Abstract"_s });
    QTest::newRow("an article number is no issue")
        << numberedArticle << u"Issue"_s << QVector<QString> {};
    QTest::newRow("an article number outranks its own sheets")
        << numberedArticle << u"Pages"_s << QVector<QString> { u"12"_s };
    // The type of paper over a title that opens with a symbol and its digit numbers no article.
    QTest::newRow("a title's symbol below the label \"Research Article\" is no article number")
        << QVector<QVector<Line>> { plainLines(
               QStringList { u"Research Article"_s, u"L2 Attribution for Coastal Erosion"_s,
                   u"Anna Berg"_s, u"Abstract"_s }
               + QStringList(10, u"Body text of the paper."_s)) }
        << u"Pages"_s << QVector<QString> {};
    const auto placeholders = firstPage({ u"MNRAS 000, 1\u201312 (2020) Preprint 3 March 2020"_s });
    QTest::newRow("a preprint class's placeholder volume")
        << placeholders << u"Volume"_s << QVector<QString> {};
    QTest::newRow("a preprint class's placeholder pages")
        << placeholders << u"Pages"_s << QVector<QString> {};
    for (const QString &head : { u"IEEE TRANSACTIONS ON THINGS, VOL. 37, NO. 3, MARCH 2015"_s,
             u"\u00a9 2020 Society for Things"_s, u"PLOS ONE | April 1, 2015"_s }) {
        QVector<Line> page = plainLines(QStringList(8, u"Body text of the paper."_s));
        page.prepend(line(head, 8));
        QTest::addRow("a year ending the head is no page's number: %s", qPrintable(head))
            << QVector<QVector<Line>> { page } << u"Pages"_s << QVector<QString> {};
    }
    QVector<Line> stamped = plainLines(QStringList(8, u"Body text of the paper."_s));
    stamped.prepend(line(u"arXiv:2001.01234v2 [cs.LG] 5 Jan 2020"_s, 8));
    QTest::newRow("the date of an arXiv stamp is no page's number")
        << QVector<QVector<Line>> { stamped } << u"Pages"_s << QVector<QString> {};
    // A one-page note whose reference list, left out, followed its second section.
    const QVector<QVector<Line>> sections { plainLines(
        { u"Meadows of the Alps"_s, u"Anna Berg"_s, u"Abstract"_s, u"Body text of the paper."_s,
            u"1"_s, u"Introduction"_s, u"Body text of the paper."_s, u"Body text of the paper."_s,
            u"2"_s, u"Method"_s, u"Body text of the paper."_s, u"References"_s,
            u"1. Berg, A., Glacier retreat, Journal of Glaciology 130 (1990) 851\u2013860."_s,
            u"2. Lind, T., Coral reefs, Chinese Journal of Traumatology 29 (1987) 741\u2013767."_s,
            u"Preprint, March 2021"_s, u"1"_s }) };
    QTest::newRow("a section's number above its heading is no page's number")
        << sections << u"Pages"_s << QVector<QString> {};
    // A list whose labels carry letters: a prefix before the number, or an alphabetic style's
    // letters of names and year, each label on a line of its own.
    for (const auto &[first, second] :
        { std::pair { u"[A1]"_s, u"[A2]"_s }, std::pair { u"[Ang02]"_s, u"[BL04a]"_s } }) {
        const QVector<QVector<Line>> lettered { plainLines({ u"Meadows of the Alps"_s,
            u"Anna Berg"_s, u"Body text of the paper."_s, u"References"_s, first,
            u"Arnold Angenendt. \u201cIn Honore Salvatoris.\u201d In: Revue des Tests 97 (2002),"_s,
            u"pp. 431\u2013456."_s, second,
            u"John C. Baez and Aaron D. Lauda. \u201cHigher Algebra.\u201d In: Theory of Tests 12"_s,
            u"(2004), pp. 423\u2013491."_s }) };
        QTest::addRow("no volume from a list labelled %s", qPrintable(first))
            << lettered << u"Volume"_s << QVector<QString> {};
    }
    // The humanities' form: the family name, the given name and a full stop, the title; the
    // same author's next work after a dash.
    const QVector<QVector<Line>> humanities {
        plainLines({ u"Meadows of the Alps"_s, u"Anna Berg"_s, u"Body text of the paper."_s,
            u"References"_s,
            u"Angenendt, Arnold. \u201cIn Honore Salvatoris.\u201d In: Revue des Tests 97 (2002),"_s,
            u"pp. 431\u2013456."_s,
            u"Aristotle. De Anima. Cambridge: Cambridge University Press, 1907."_s,
            u"\u2014 Physics. In: Theory of Tests 12 (2004), pp. 423\u2013491."_s,
            u"Brandt, Ahasver von and Erich Hoffmann. \u201cDie Länder.\u201d In: Acta of Tests 31"_s,
            u"(1987), pp. 884\u2013917."_s,
            u"Cicero, Marcus Tullius. \u201cDe natura.\u201d In: Annals of Tests 44 (1995), pp. 1\u20139."_s })
    };
    QTest::newRow("no volume from a list by family and given name")
        << humanities << u"Volume"_s << QVector<QString> {};
    // Given names first, a one-name author, and a draft's entry keys before the names.
    const QVector<QVector<Line>> givenFirst { plainLines({ u"Meadows of the Alps"_s, u"Anna Berg"_s,
        u"Body text of the paper."_s, u"References"_s,
        u"aristotle:anima Aristotle. De Anima. Ed. by Robert Drew Hicks. Cambridge:"_s,
        u"Cambridge University Press, 1907."_s,
        u"baez/article John C. Baez and Aaron D. Lauda. \u201cHigher-Dimensional Algebra"_s,
        u"V: 2-Groups.\u201d Version 3. In: Journal of Applied Things 12"_s,
        u"(2004), pp. 423\u2013491. arXiv: math/0307200v3."_s,
        u"Averroes. The Epistle on the Possibility of Conjunction. Ed. and trans."_s,
        u"by Kalman P. Bland. New York: Jewish Theological Seminary of America, 1982."_s,
        u"Herbert Spiegelberg. \u201cIntention in der Scholastik, bei Brentano und Husserl.\u201d"_s,
        u"In: Annals of Tests 29 (1969), pp. 189\u2013216."_s }) };
    for (const QString &field : { u"PublJournal"_s, u"Volume"_s, u"Pages"_s }) {
        QTest::addRow("no %s from a list by given and family name", qPrintable(field))
            << givenFirst << field << QVector<QString> {};
    }
    // Page 2's columns read as rows at its top: the rest of page 1's last entry, then a cited
    // DOI that the other column's next entry follows on its line.
    const QVector<QVector<Line>> rowsAtTop {
        plainLines(QStringList { u"Meadows of the Alps"_s, u"Anna Berg"_s }
            + QStringList(6, u"Body text of the paper."_s)
            + QStringList { u"References"_s,
                u"[8] Ccahuana, M., Beauch\u00eane, N., Quantum Dots of wireless channels, "
                "European Geriatric Medicine 53 (1978) 1773\u20131784."_s,
                u"[9] Hidayat, E., Microbial Communities of seismic"_s, u"1"_s }),
        plainLines({ u"J. Phys. Soc. Jpn."_s, u"Full Paper"_s,
            u"1697\u20131723. https://doi.org/10.1002/qj.295560"_s,
            u"waves, Reinforced Plastics 117 (1958) 676\u2013691."_s,
            u"http://dx.doi.org/10.1016/j.rse.1958.09.806 [11] Oyelaran, W., Volcanic Ash Plumes "
            "of permafrost"_s,
            u"thaw, Phase Transitions 125 (1968) 619\u2013636. http:"_s,
            u"//dx.doi.org/10.1016/j.jhydrol.1968.09.163"_s,
            u"[10] Otieno, M., \u00c7elik, R., Freight Rail of language models, Oncology and "
            "Therapy 43 (1984) 11\u201322."_s,
            u"Body text of the paper."_s, u"Body text of the paper."_s })
    };
    for (const QString &field : { u"DOI"_s, u"Volume"_s, u"PublJournal"_s }) {
        QTest::addRow("no %s from page 2's top read as rows", qPrintable(field))
            << rowsAtTop << field << QVector<QString> {};
    }
    // The second sheet's number stands between its running title and a heading.
    const QVector<QVector<Line>> headed {
        plainLines(QStringList { u"Meadows of the Alps"_s, u"Anna Berg"_s }
            + QStringList(8, u"Body text of the paper."_s) + QStringList { u"32"_s }),
        plainLines(QStringList { u"MEADOWS OF THE ALPS"_s, u"33"_s, u"Acknowledgements"_s }
            + QStringList(8, u"Body text of the paper."_s))
    };
    QTest::newRow("a sheet's number above a heading in the page head")
        << headed << u"Pages"_s << QVector<QString> { u"32-33"_s };
    // The later sheets' head rows read as two lines: the running head's first word, then the
    // number and its rest.
    QVector<QVector<Line>> splitHeads { plainLines(
        QStringList { u"Meadows of the Alps"_s, u"Anna Berg"_s }
        + QStringList(8, u"Body text of the paper."_s) + QStringList { u"32"_s }) };
    for (const QString &number : { u"33"_s, u"34"_s, u"35"_s }) {
        QVector<Line> page { placedAt(u"A."_s, 8, 72, 50, 12),
            placedAt(number + u" BERG AND T. LIND"_s, 8, 90, 50, 300) };
        page += plainLines(QStringList(8, u"Body text of the paper."_s));
        splitHeads.append(page);
    }
    QTest::newRow("a sheet's number opening the head row's second line")
        << splitHeads << u"Pages"_s << QVector<QString> { u"32-35"_s };
    // Stamps and feet that name no journal of the paper: a preprint server, where the paper was
    // sent, a meeting.
    for (const QString &stamp : { u"arXiv:2001.01234v2 [cs.LG] 5 Jan 2020"_s,
             u"Preprint submitted to Elsevier March 3, 2021"_s,
             u"Preprint submitted to Nature March 3, 2021"_s,
             u"KDD '20, August 23\u201327, 2020, Virtual Event, CA, USA"_s,
             u"Under review as a conference paper at ICLR 2021"_s }) {
        QVector<Line> page = plainLines(QStringList(8, u"Body text of the paper."_s));
        page.append(line(stamp, 8));
        QTest::addRow("no journal in the stamp: %s", qPrintable(stamp))
            << QVector<QVector<Line>> { page } << u"PublJournal"_s << QVector<QString> {};
        QTest::addRow("no volume in the stamp: %s", qPrintable(stamp))
            << QVector<QVector<Line>> { page } << u"Volume"_s << QVector<QString> {};
        QTest::addRow("no issue in the stamp: %s", qPrintable(stamp))
            << QVector<QVector<Line>> { page } << u"Issue"_s << QVector<QString> {};
    }
    // Sheet numbers that a year's digits may spell, counted on by the second page.
    const auto sheetsFrom = [](const QString &first, const QString &second) {
        return QVector<QVector<Line>> {
            plainLines(QStringList { u"Virtual Worlds, Volume 180, Pages 1801\u20131804"_s,
                           u"Meadows of the Alps"_s, u"Anna Berg"_s, u"Copyright 2015"_s }
                + QStringList(10, u"Body text of the paper."_s) + QStringList { first }),
            plainLines(QStringList { second } + QStringList(10, u"Body text of the paper."_s)),
        };
    };
    QTest::newRow("the first sheet's number is no year")
        << sheetsFrom(u"1801"_s, u"1802"_s) << u"PublYear"_s << QVector<QString> { u"2015"_s };
    QTest::newRow("nor is its number of sheets") << sheetsFrom(u"Page 1801 of 1802"_s,
        u"Page 1802 of 1802"_s) << u"PublYear"_s << QVector<QString> { u"2015"_s };
    // The second page's head row read as two lines, its DOI at the left before the names and
    // the number.
    QVector<QVector<Line>> splitHead = sheetsFrom(u"1801"_s, u"Body text."_s);
    splitHead[1].replace(0, placedAt(u"doi:10.1234/vw.180.1801"_s, 8, 72, 50, 110));
    splitHead[1].insert(1, placedAt(u"Anna Berg | 1802"_s, 9, 200, 49));
    QTest::newRow("nor is it where the next sheet's head row is read as two lines")
        << splitHead << u"PublYear"_s << QVector<QString> { u"2015"_s };
    // The second sheet a title page that prints no number, the third going on from it.
    QVector<QVector<Line>> titlePageBetween = sheetsFrom(u"1801"_s, u"Body text."_s);
    titlePageBetween.append(
        plainLines(QStringList(10, u"Body text of the paper."_s) + QStringList { u"1803"_s }));
    QTest::newRow("nor is it where an unnumbered title page stands between")
        << titlePageBetween << u"PublYear"_s << QVector<QString> { u"2015"_s };
    QTest::newRow("a year alone that no sheet follows") << sheetsFrom(
        u"2014"_s, u"Body text."_s) << u"PublYear"_s << QVector<QString> { u"2015"_s, u"2014"_s };
    // An unnumbered heading on the second page that happens to be a journal's name.
    const QVector<Line> manuscript
        = plainLines(QStringList { u"Meadows of the Alps"_s, u"Anna Berg"_s }
            + QStringList(10, u"Body text of the paper."_s));
    QTest::newRow("a heading inside the second page names no journal")
        << QVector<QVector<Line>> { manuscript,
               plainLines(QStringList(6, u"Body text of the paper."_s) + QStringList { u"Nature"_s }
                   + QStringList(6, u"Body text of the paper."_s)) }
        << u"PublJournal"_s << QVector<QString> {};
    QTest::newRow("a journal alone in the second page's head") << QVector<QVector<Line>> {
        manuscript,
        plainLines(QStringList { u"Nature"_s } + QStringList(12, u"Body text of the paper."_s))
    } << u"PublJournal"_s << QVector<QString> { u"Nature"_s };
    QVector<Line> meeting = plainLines(QStringList(8, u"Body text of the paper."_s));
    meeting.prepend(
        line(u"2020 IEEE International Conference on Robotics and Automation (ICRA)"_s, 8));
    QTest::newRow("the year opening a meeting's name is no page's number")
        << QVector<QVector<Line>> { meeting } << u"Pages"_s << QVector<QString> {};
    QVector<Line> neurips = plainLines(QStringList(8, u"Body text of the paper."_s));
    neurips.append(line(
        u"34th Conference on Neural Information Processing Systems (NeurIPS 2020), Vancouver."_s,
        8));
    QTest::newRow("a meeting's acronym and year is no issue")
        << QVector<QVector<Line>> { neurips } << u"Issue"_s << QVector<QString> {};
    // The passage a citation in the text points to is no page range of the paper.
    for (const QString &cited : { u"Aristotle (see Rhetoric, pp. 59\u201363) shows that"_s,
             u"This is just filler text [see 5, pp. 59\u201363]."_s,
             u"4 See ibid., pp. 59\u201363"_s, u"carriage return alone [1, pp. 60\u201361]."_s,
             u"Author. \u201cTitle.\u201d In: Book, pp. 100\u2013150, p. 125."_s }) {
        QTest::addRow("no pages from a citation's passage: %s", qPrintable(cited))
            << firstPage({ cited }) << u"Pages"_s << QVector<QString> {};
    }
    QTest::newRow("the pages of the paper's own suggested citation")
        << firstPage({ u"Please cite this article as: Berg, A. \u201cMeadows.\u201d In: Alpine "
                       "Letters 12 (2003), pp. 45\u201367."_s })
        << u"Pages"_s << QVector<QString> { u"45-67"_s };
    QTest::newRow("the month after the volume is the issue")
        << firstPage({ u"Alpine Letters, Vol. 12, March 2004, pp. 45\u201367"_s }) << u"Issue"_s
        << QVector<QString> { u"March 2004"_s };

    // A list by author and year goes on at the top of page 2, where its open entry ends with
    // the cited work's DOI.
    QVector<Line> first = plainLines(numbered(u"Body text of the paper"_s, 6));
    first += QVector<Line> { line(u"References"_s, 10, true),
        line(u"Berg, A., Lind, T. (1990). Glacier retreat. Journal of"_s, 9),
        line(u"Glaciology, 130, 851439. https:"_s, 9) };
    const QVector<Line> second { line(u"//doi.org/10.1007/s12505-020-3167-7"_s, 9),
        line(u"Weber, S., Esposito, W. (1978). Batteries. Exp Econ, 1(2), 201\u2013208."_s, 9),
        line(u"Dlamini, B. (1971). Plumes. Signals, 63, 889970."_s, 9) };
    QTest::newRow("a cited work's DOI at the top of page 2")
        << QVector<QVector<Line>> { first, second + plainLines(numbered(u"Text"_s, 4)) }
        << u"DOI"_s << QVector<QString> {};

    // Two columns read right one first: the end of the left column's last entry stands at the
    // top of the right column, beside the abstract's heading, above the list's other entries.
    QVector<Line> columns { line(u"Fast Transport for Supply Chains"_s, 17),
        line(u"Mohammed Smirnova and Richard Nowak"_s, 11), line(u"Draft of November 1996"_s, 11),
        line(u"Abstract"_s, 14, true), line(u"Public Health, 39(5), 94\u2013122."_s, 9),
        line(u"Silva, F., Oliveira, T. (1989). Crop yields. Law Review, 120(4), 1713\u20131717."_s,
            9) };
    columns += plainLines(QStringList(6, u"Body text of the paper."_s));
    columns += QVector<Line> { line(u"Bibliography"_s, 14, true),
        line(u"Mensah, J. (1977). Graph networks. Radiation Physics, 59(2), 1429\u20131450."_s, 9),
        line(u"Weber, M., Lindqvist, G. (1976). Soil moisture. Scandinavian Journal of"_s, 9),
        line(u"*Corresponding author."_s, 8) };
    // A heading run in with the first entry, whose names fill the heading's line and whose year
    // opens the next.
    QVector<Line> runIn = plainLines(numbered(u"Body text of the paper"_s, 8));
    runIn += plainLines(
        { u"REFERENCES Berg, A., Lind, T."_s, u"(1997). Meadows of the Alps. Journal of Applied"_s,
            u"Things, 102(8), 1031\u20131035."_s, u"https://doi.org/10.2994/abc25218"_s,
            u"Weber, S. (1978). Phenology of meadows. Oikos, 93(1), 637\u2013652."_s });
    // So is one whose first family name ends the heading's line, its initials opening the next.
    QVector<Line> runInInitials = plainLines(numbered(u"Body text of the paper"_s, 8));
    runInInitials += plainLines({ u"* REFERENCES W\u00f3jcikiewicz,"_s,
        u"R., Wilson, G. (1991). Microbial Communities of medical images."_s,
        u"Obesity Surgery, 146(10), 730\u2013747."_s,
        u"Weber, S. (1978). Phenology of meadows. Oikos, 93(1), 637\u2013652."_s });
    for (const QString &field : { u"PublJournal"_s, u"Volume"_s, u"Issue"_s, u"Pages"_s }) {
        QTest::addRow(
            "the first entry run in with its heading, its year below: %s", qPrintable(field))
            << QVector<QVector<Line>> { runIn } << field << QVector<QString> {};
        QTest::addRow(
            "the first entry run in with its heading, its initials below: %s", qPrintable(field))
            << QVector<QVector<Line>> { runInInitials } << field << QVector<QString> {};
    }
    // The first column's footnotes, set smaller, between an entry at that column's foot and its
    // volume and pages at the top of the next.
    QVector<Line> noted = plainLines(numbered(u"Body text of the paper"_s, 8));
    noted += QVector<Line> { line(u"References"_s, 9),
        line(u"Mensah, M. (1959). Urban networks. Women's Health, 92(9), 1679\u20131693."_s, 9),
        line(u"Berg, A., Lind, T. (1974). Coastal erosion of"_s, 9),
        line(u"meadows. Journal of Applied Things,"_s, 9),
        line(u"\u2217 a.berg@uu.se; Also at the Institute of Mountain Botany,"_s, 7),
        line(u"Uppsala, Sweden"_s, 7), line(u"\u2020 https://www.uu.se/"_s, 7),
        line(u"\u2021 Also at the Institute of Mountain Botany, Uppsala,"_s, 7),
        line(u"Sweden"_s, 7), line(u"130(7), 112\u2013120."_s, 9),
        line(u"http://dx.doi.org/10.1038/s41469-021-34460-3"_s, 9),
        line(u"Weber, S. (1978). Phenology of meadows. Oikos, 93(1), 637\u2013652."_s, 9),
        line(u"Lind, T. (1980). Alpine plants. Oikos, 95(2), 101\u2013112."_s, 9),
        line(u"Berg, A. (1981). Meadows. Oikos, 96(1), 11\u201322."_s, 9) };
    for (const QString &field : { u"Volume"_s, u"Issue"_s, u"Pages"_s }) {
        QTest::addRow(
            "an entry's volume and pages below the other column's footnotes: %s", qPrintable(field))
            << QVector<QVector<Line>> { noted } << field << QVector<QString> {};
    }
    // A table's caption, set larger than the entries, and its cells between the last entry's
    // first line and its rest at the column's foot: the rest's title words and journal, then
    // its volume and pages, above the proceedings' foot and the page's number: the sheets'
    // numbers are the paper's pages.
    QVector<Line> tabled = plainLines(numbered(u"Body text of the paper"_s, 8));
    tabled += QVector<Line> { line(u"References"_s, 9),
        line(u"Mensah, M. (1959). Urban networks. Women's Health, 92(9), 1679\u20131693."_s, 9),
        line(u"Berg, A., Lind, T. (1993)."_s, 9),
        line(u"Table 1: Overview of the models used in this study."_s, 10), line(u"Case"_s, 10),
        line(u"48.75"_s, 10), line(u"73.09"_s, 10),
        line(u"Coastal Erosion of turbulent flows. Energy Systems,"_s, 9),
        line(u"78(5), 1108\u20131119."_s, 9), line(u"610"_s, 9),
        line(u"Alpine Letters, Volume 28 (2007), No. 2 \u2014 Proceedings of the 2007 Meeting"_s,
            9) };
    QTest::newRow("an entry's title words and journal, then its volume and pages, past a table")
        << QVector<QVector<Line>> { tabled,
               plainLines(numbered(u"Body text of the paper"_s, 8) + QStringList { u"611"_s }) }
        << u"Pages"_s << QVector<QString> { u"610-611"_s };
    // Page 2 read column by column: its running head's two parts, in a smaller size, stand
    // above and below the rest of the entry that page 1 broke off.
    QVector<Line> broken = plainLines(numbered(u"Body text of the paper"_s, 8));
    broken += QVector<Line> { line(u"References"_s, 9),
        line(u"14. Tamm, K., Wright, R., Social networks, Journal for Ion"_s, 7) };
    const QVector<Line> headed2 { line(u"Meadows of the Alps"_s, 6),
        line(u"Spectrometry 150 (1971) 631\u2013639."_s, 7),
        line(u"https://doi.org/10.1016/j.cell.1971.03.551"_s, 7),
        line(u"KDD '11, January 26, 2011, Lisbon, Portugal"_s, 6),
        line(u"15. Berg, A., Lind, T., Coastal erosion, Oikos 27 (1997) 1336\u20131344."_s, 7),
        line(u"16. Weber, S., Phenology, Oikos 28 (1998) 11\u201322."_s, 7) };
    for (const QString &field : { u"Volume"_s, u"DOI"_s }) {
        QTest::addRow(
            "an entry's rest between the parts of page 2's running head: %s", qPrintable(field))
            << QVector<QVector<Line>> { broken, headed2 } << field << QVector<QString> {};
    }
    // Page 1 ends inside an entry; its rest on page 2, below the running head and above the
    // page's number, breaks its address after "https:".
    QVector<Line> openEnd = plainLines(numbered(u"Body text of the paper"_s, 8));
    openEnd += QVector<Line> { line(u"References"_s, 9),
        line(u"Berg, A. (1992). Coral bleaching. Maternal and Child Health Journal,"_s, 8),
        line(u"66(5), 237\u2013247. https://doi.org/10.1103/PhysRevLett.104.328413"_s, 8),
        line(u"Lind, T. (2009). Cancer screening of glacier retreat."_s, 8),
        line(u"Journal of the Egyptian Society of Cardio-Thoracic Surgery,"_s, 8),
        line(u"1455"_s, 9) };
    const QVector<Line> openRest { line(u"Berg et al."_s, 7), line(u"Alpine Letters"_s, 7),
        line(u"106(11), 1646\u20131666. https:"_s, 8),
        line(u"//doi.org/10.1103/PhysRevLett.126.683246"_s, 8), line(u"1456"_s, 9) };
    QTest::newRow("an entry's address broken after \"https:\" above page 2's number")
        << QVector<QVector<Line>> { openEnd, openRest } << u"DOI"_s << QVector<QString> {};
    // Page 1's first column ends with the list's heading above its footnotes; page 2's columns
    // open with the rests of two entries, read one below the other.
    QVector<Line> headingLast = plainLines(numbered(u"Body text of the paper"_s, 8));
    headingLast += plainLines({ u"References"_s, u"\u2217 a.berg@uu.se; https://www.uu.se/"_s,
        u"\u2020 t.lind@uu.se"_s });
    const QVector<Line> twoRests = plainLines(
        { u"886"_s, u"109(5), 1853\u20131862."_s, u"1386\u20131394. doi:10.1002/qj.290186"_s,
            u"Yanqui, K. (1962). Microbial communities. Drug Safety, 95(11), 775\u2013780."_s,
            u"Weber, S. (1978). Phenology of meadows. Oikos, 93(1), 637\u2013652."_s,
            u"Lind, T. (1980). Alpine plants. Oikos, 95(2), 101\u2013112."_s });
    QTest::newRow("the rests of two entries atop page 2's columns, its heading last on page 1")
        << QVector<QVector<Line>> { headingLast, twoRests } << u"Volume"_s << QVector<QString> {};
    // The authors' addresses at the paper's end, side by side, each broken before its country.
    const QVector<QVector<Line>> addresses { manuscript,
        plainLines(numbered(u"Body text of the paper"_s, 8)),
        plainLines(numbered(u"Body text of the paper"_s, 8)
            + QStringList { u"Lund University, Lund, Uppsala University, Uppsala,"_s, u"Sweden"_s,
                u"Sweden"_s }) };
    QTest::newRow("a country alone on its line is no journal")
        << addresses << u"PublJournal3"_s << QVector<QString> { QString() };
    // A margin's line number between an entry's line and its rest, a word broken at the
    // line's end or not.
    for (const auto &[end, rest] : { std::pair { u"Journal of Ap-"_s, u"plied Things"_s },
             std::pair { u"Journal"_s, u"of Applied Things"_s } }) {
        QVector<Line> numberedMargin = plainLines(numbered(u"Body text of the paper"_s, 8));
        numberedMargin += QVector<Line> { line(u"References"_s, 9),
            line(u"[7] Berg, A., Meadows, Oikos 12 (2019) 1\u201312."_s, 9),
            line(u"[8] Lind, T., Alpine plants, "_s + end, 9), line(u"54"_s, 6),
            line(rest + u" 121 (2010) 257\u2013264. https://doi.org/10.1002/anie.267585"_s, 9),
            line(u"55"_s, 6), line(u"[9] Weber, S., Phenology, Oikos 28 (1998) 11\u201322."_s, 9),
            line(u"[10] Lind, T., Plants, Oikos 29 (1999) 12\u201323."_s, 9),
            line(u"[11] Berg, A., Alps, Oikos 30 (2000) 13\u201324."_s, 9) };
        QTest::addRow("an entry's rest below a margin's line number: %s", qPrintable(end))
            << QVector<QVector<Line>> { numberedMargin } << u"Volume"_s << QVector<QString> {};
    }
    // Page 2's two columns read as rows at its top: the body text's lines beside the rest of
    // page 1's list.
    QVector<Line> rows = plainLines(numbered(u"Body text of the paper"_s, 8));
    rows += plainLines({ u"The measurements were repeated under controlled condi- Rautenbach, M. "
                         "(2000). Turbulent flows of volcanic"_s,
        u"ash plumes. Journal of Genetic Engineering and"_s,
        u"tions and the variation between repetitions was"_s,
        u"Biotechnology, Vol. 71, No. 2, pp. 534\u2013560, June"_s,
        u"2000. DOI: 10.1016/j.cell.2000.08.970"_s,
        u"small compared with the effects reported here."_s, u"Bibliography"_s,
        u"Weber, S. (1978). Phenology of meadows. Oikos, 93(1), 637\u2013652."_s,
        u"Lind, T. (1980). Alpine plants. Oikos, 95(2), 101\u2013112."_s });
    for (const QString &field : { u"Volume"_s, u"DOI"_s }) {
        QTest::addRow("an entry beside body text read as rows: %s", qPrintable(field))
            << QVector<QVector<Line>> { rows } << field << QVector<QString> {};
    }
    // A list that writes its authors' first names out, and leaves the names out of the same
    // authors' next work, as economics and the humanities cite.
    QVector<Line> written = plainLines(numbered(u"Body text of the paper"_s, 8));
    written += plainLines({ u"References"_s,
        u"d\u2019Aspremont, Claude, and Louis Varet 1998.\u201cLinear Inequality Methods.\u201d"_s,
        u"Game Econ. Behav. 25 (2): 311\u2013336, 10.1006/game.1998.0675."_s,
        u"Babiker, Mustafa H., and Richard S. Eckaus 2007.\u201cUnemployment Effects.\u201d"_s,
        u"Environ. Sci. Policy. 10 (7-8): 600\u2013609, 10.1016/j.envsci.2007.05.002."_s,
        u"2000.\u201cThe Kyoto Protocol.\u201d Energ. Policy. 28 (8): 525\u2013536."_s,
        u"Attwood, Feona 2006.\u201cSexed Up.\u201d Sexualities. 9 (1): 77\u201394."_s,
        u"De Gorter, Harry, and Johan Swinnen 2002.\u201cPolitical Economy of Agricultural"_s,
        u"Policy.\u201d Agric. Econ. Rev. 12 (3): 1893\u20131943."_s,
        u"Body text after the list."_s, u"More body text."_s });
    for (const QString &field : { u"Volume"_s, u"Pages"_s }) {
        QTest::addRow("entries with first names written out: %s", qPrintable(field))
            << QVector<QVector<Line>> { written } << field << QVector<QString> {};
    }
    // The same with the year in parentheses.
    QVector<Line> bracketed = plainLines(numbered(u"Body text of the paper"_s, 8));
    bracketed += plainLines({ u"References"_s,
        u"Attwood, Feona (2006) \u201cSexed Up,\u201d Sexualities, Vol. 9, No. 1, pp. 77\u201394."_s,
        u"ed. (2010) \u201cPorn,\u201d Sexualities, Vol. 12, No. 3, pp. 101\u2013112."_s,
        u"(2011): \u201cMainstreaming,\u201d Sexualities, Vol. 14, No. 2, pp. 33\u201344."_s,
        u"Giorcelli, Michela (2019) \u201cThe Long-Term Effects,\u201d American"_s,
        u"Economic Review, Vol. 109, No. 1, pp. 121\u201352, DOI: 10.1257/aer.20170619."_s,
        u"Body text after the list."_s, u"More body text."_s });
    for (const QString &field : { u"Volume"_s, u"Issue"_s, u"Pages"_s }) {
        QTest::addRow("entries with first names and the year in parentheses: %s", qPrintable(field))
            << QVector<QVector<Line>> { bracketed } << field << QVector<QString> {};
    }
    // Initials after a family name that opens with a particle joined by an apostrophe.
    QVector<Line> particle = plainLines(numbered(u"Body text of the paper"_s, 8));
    particle += plainLines({ u"References"_s,
        u"Berg, A., and T. Lind (2001): \u201cAuctions,\u201d Econometrica, 69, 101\u2013112."_s,
        u"d\u2019Aspremont, C., J. Cr\u00e9mer, and L.-A. G\u00e9rard-Varet (1998): \u201cLinear"_s,
        u"Inequality Methods,\u201d Games and Economic Behavior, 25, 311\u2013336."_s,
        u"https://doi.org/10.1006/game.1998.0675"_s, u"Body text after the list."_s,
        u"More body text."_s });
    for (const QString &field : { u"Journal"_s, u"Volume"_s, u"DOI"_s }) {
        QTest::addRow("an entry whose family name opens with \"d\u2019\": %s", qPrintable(field))
            << QVector<QVector<Line>> { particle } << field << QVector<QString> {};
    }
    QTest::newRow("the end of an entry at the top of the other column: volume")
        << QVector<QVector<Line>> { columns } << u"Volume"_s << QVector<QString> {};
    QTest::newRow("the end of an entry at the top of the other column: pages")
        << QVector<QVector<Line>> { columns } << u"Pages"_s << QVector<QString> {};

    // So is an entry's end that goes on with its address, broken after "http:".
    // The entry cut gives no year before its end.
    QVector<Line> addressed = columns;
    addressed[4] = line(u"Materials Chemistry A 141 (1987) 1634\u20131655. http:"_s, 9);
    addressed[5]
        = line(u"[14] Lewis, W., Heat exchangers, Ecology 106 (1986) 1423\u20131441."_s, 9);
    addressed.insert(5, line(u"//dx.doi.org/10.1103/PhysRevLett.130.794305"_s, 9));
    addressed[addressed.size() - 3]
        = line(u"[1] Harris, P., Wireless channels, Biology 23 (2004) 1954\u20131968."_s, 9);
    addressed[addressed.size() - 2]
        = line(u"[13] Fontaine, A., Okonkwo-Bright, F., Peatland carbon, Journal of"_s, 9);
    // The page's foot, in the entries' size, reads as the open entry's end.
    addressed.last() = line(u"Accepted in Alpine Letters. Published under CC-BY 4.0."_s, 9);
    QTest::newRow("the end of an entry at the top of the other column: DOI")
        << QVector<QVector<Line>> { addressed } << u"DOI"_s << QVector<QString> {};
    // Or broken after its label "DOI:", the DOI alone on the next line.
    QVector<Line> labelled = addressed;
    labelled[4] = line(u"Materials Chemistry A 141 (1987) 1634\u20131655. DOI:"_s, 9);
    labelled[5] = line(u"10.1103/PhysRevLett.130.794305"_s, 9);
    QTest::newRow("the end of an entry at the top of the other column: DOI after its label")
        << QVector<QVector<Line>> { labelled } << u"DOI"_s << QVector<QString> {};
    QTest::newRow("the end of an entry at the top of the other column: volume after its label")
        << QVector<QVector<Line>> { labelled } << u"Volume"_s << QVector<QString> {};
    addressed[4] = line(u"Materials Chemistry A 141 (1987) 1634\u20131655. doi:10.1103/x.7"_s, 9);
    addressed.remove(5);
    QTest::newRow("the end of an entry at the top of the other column: DOI on its line")
        << QVector<QVector<Line>> { addressed } << u"DOI"_s << QVector<QString> {};

    // And one whose year, after its volume and page, the column's width put on a line of its own.
    QVector<Line> yearBelow = columns;
    yearBelow[4] = line(u"Journal of Applied Things 86, 396"_s, 9);
    yearBelow[5]
        = line(u"[3] Kim, F. Microbial communities revisited. Ecology 42, 716 (1974)."_s, 9);
    yearBelow.insert(5, line(u"(1988)."_s, 9));
    yearBelow[yearBelow.size() - 3]
        = line(u"[1] Jones, E. Medical images revisited. Cliometrica 40, 152 (2020)."_s, 9);
    yearBelow[yearBelow.size() - 2] = line(u"[2] Walker, B. Power grids revisited. Asian"_s, 9);
    QTest::newRow("the end of an entry at the top of the other column, its year below: journal")
        << QVector<QVector<Line>> { yearBelow } << u"PublJournal"_s << QVector<QString> {};
    QTest::newRow("the end of an entry at the top of the other column, its year below: volume")
        << QVector<QVector<Line>> { yearBelow } << u"Volume"_s << QVector<QString> {};

    // A line that names its year does not end an entry that names its own: it is the paper's.
    QVector<Line> ownLine = columns;
    ownLine[4] = line(u"Alpine Letters 12 (2019) 233\u2013241."_s, 9);
    QTest::newRow("the paper's own citation line beside a list's open entry")
        << QVector<QVector<Line>> { ownLine } << u"Volume"_s
        << QVector<QString> { u"12"_s, u"12"_s };

    // A one-word section heading that ends page 2 after its number is no journal's name, nor a
    // running foot (the blocks' extractor answers one empty name when it finds none).
    const QVector<QVector<Line>> headingAtFoot { plainLines(QStringList(8, u"Body text."_s)),
        plainLines(QStringList(8, u"More body text."_s) + QStringList { u"2"_s, u"Nature"_s }) };
    QTest::newRow("a section heading at the page's foot")
        << headingAtFoot << u"PublJournal3"_s << QVector<QString> { QString() };
    // A committee's list on page 2 whose last line wraps its affiliation's last word above the
    // page's number: the word ends the line above, no running foot.
    const QStringList committee { u"and approved by"_s,
        u"Anna Berg, Assistant Professor, Department of Earth, Environment and"_s };
    QTest::newRow("a wrapped line's last word above the page's number")
        << QVector<QVector<Line>> { plainLines(QStringList(8, u"Body text."_s)),
               plainLines(QStringList(8, u"More body text."_s) + committee
                   + QStringList { u"Nature"_s, u"ii"_s }) }
        << u"PublJournal3"_s << QVector<QString> { QString() };
    QTest::newRow("a foot's one word below a sentence's end")
        << QVector<QVector<Line>> { plainLines(QStringList(8, u"Body text."_s)),
               plainLines(QStringList(8, u"More body text."_s) + QStringList { u"Nature"_s, u"2"_s }) }
        << u"PublJournal3"_s << QVector<QString> { u"Nature"_s };
    // So is one without its number above the first page's number.
    QVector<Line> endsInHeading = plainLines(QStringList(8, u"Body text of the paper."_s));
    endsInHeading.prepend(line(u"Meadows of the Alps"_s, 18, true));
    endsInHeading << line(u"Nature"_s, 12, true) << line(u"1"_s, 9);
    const QVector<QVector<Line>> unnumberedAtFoot { endsInHeading,
        plainLines(QStringList(8, u"More body text."_s)) };
    QTest::newRow("an unnumbered heading at the first page's foot")
        << unnumberedAtFoot << u"PublJournal"_s << QVector<QString> {};
    QTest::newRow("an unnumbered heading at the first page's foot: blocks")
        << unnumberedAtFoot << u"PublJournal3"_s << QVector<QString> { QString() };
    // A page that opens with an unnumbered heading set larger than its text, no running head
    // above it; a running head of the one word that the next page repeats names the journal,
    // however large it is set.
    const auto openingWord = [](int pages) {
        QVector<QVector<Line>> opened { plainLines(
            QStringList { u"Meadows of the Alps"_s, u"Anna Berg"_s }
            + QStringList(8, u"Body text of the paper."_s)) };
        for (int page = 2; page <= pages; ++page) {
            opened.append(plainLines(QStringList(8, u"More body text."_s)));
            opened.last().prepend(line(u"Nature"_s, 16, true));
        }
        return opened;
    };
    QTest::newRow("a heading opening page 2")
        << openingWord(2) << u"PublJournal"_s << QVector<QString> {};
    QTest::newRow("a heading opening page 2: blocks")
        << openingWord(2) << u"PublJournal3"_s << QVector<QString> { QString() };
    QTest::newRow("a large running head of one word atop pages 2 and 3")
        << openingWord(3) << u"PublJournal"_s << QVector<QString> { u"Nature"_s };
    QTest::newRow("a large running head of one word atop pages 2 and 3: blocks")
        << openingWord(3) << u"PublJournal3"_s << QVector<QString> { u"Nature"_s };

    // The last entry's address, which the layout gave after the page's number.
    QVector<Line> numberBetween = plainLines(numbered(u"Body text of the paper"_s, 6));
    numberBetween += QVector<Line> { line(u"References"_s, 10, true),
        line(u"1. Berg, A., Glacier retreat, Journal of Glaciology 130 (1990) 851\u2013860."_s, 9),
        line(u"2. Lind, T., Choi, K., Coral bleaching of coral reefs, Chinese Journal"_s, 9),
        line(u"of Traumatology 29 (1987) 741\u2013767."_s, 9), line(u"208"_s, 9),
        line(u"https://doi.org/10.1038/s41507-021-91382-4"_s, 9) };
    QTest::newRow("a cited work's DOI below the page's number")
        << QVector<QVector<Line>> { numberBetween, plainLines(numbered(u"Text"_s, 4)) } << u"DOI"_s
        << QVector<QString> {};
    // The same with the address broken after "https:", its rest below the page's number.
    QVector<Line> brokenBetween = numberBetween;
    brokenBetween[brokenBetween.size() - 3]
        = line(u"of Traumatology 29 (1987) 741\u2013767. https:"_s, 9);
    brokenBetween[brokenBetween.size() - 2] = line(u"66"_s, 10);
    brokenBetween.last() = line(u"//doi.org/10.1103/PhysRevLett.94.581378"_s, 9);
    QTest::newRow("a cited work's address broken after \"https:\" below the page's number")
        << QVector<QVector<Line>> { brokenBetween, plainLines(numbered(u"Text"_s, 4)) } << u"DOI"_s
        << QVector<QString> {};

    // An entry that page 1 leaves open above the page's number set between dashes, larger than
    // the list, goes on on page 2 with its DOI.
    QVector<Line> dashed = plainLines(numbered(u"Body text of the paper"_s, 6));
    dashed += QVector<Line> { line(u"References and Notes"_s, 10, true),
        line(u"[1] Vainio, T., Dubois, N., Forest fires of microbes, World Journal of"_s, 8),
        line(u"Radiology Vol. 113, No. 11, pp. 1693\u20131720,"_s, 8),
        line(u"\u20131\u2013"_s, 10) };
    const QVector<Line> dashedRest {
        line(u"November 1957. http://dx.doi.org/10."_s, 8), line(u"1016/j.rse.1957.04.657"_s, 8),
        line(u"[2] Rossi, S., Wind turbines, BMC Anesthesiology Vol. 66, pp. 1924\u20131948."_s, 8)
    };
    QTest::newRow("a cited work's DOI below the page's number in dashes")
        << QVector<QVector<Line>> { dashed, dashedRest + plainLines(numbered(u"Text"_s, 4)) }
        << u"DOI"_s << QVector<QString> {};

    // An entry that ends page 1 with its pages above a foot set smaller and the page's number
    // set larger than the list: its address opens page 2.
    QVector<Line> footBelow = plainLines(numbered(u"Body text of the paper"_s, 6));
    footBelow += QVector<Line> { line(u"References"_s, 14, true),
        line(
            u"Schmidt, P. (2000). Graph networks. Archives of Microbiology, 86(9), 527\u2013554."_s,
            8),
        line(u"Accepted in Alpine Letters. Published under CC-BY 4.0."_s, 7), line(u"334"_s, 9) };
    // The note's licence sign is set in the number's size.
    footBelow[footBelow.size() - 2].words.last().style.fontSize = 9;
    const QVector<Line> addressFirst { line(u"https://doi.org/10.1007/s11401-021-3591-8"_s, 8),
        line(u"Nakamura-Lindt, R., Ashworth-Pennington, D.,"_s, 8),
        line(u"Ferreira-Lund, E. (1986). Tidal energy. Mental Health, 67(1), 715\u2013724."_s, 8) };
    QTest::newRow("a cited work's DOI opening page 2 below a foot and a larger number")
        << QVector<QVector<Line>> { footBelow, addressFirst + plainLines(numbered(u"Text"_s, 4)) }
        << u"DOI"_s << QVector<QString> {};

    // An entry that page 1 leaves open goes on on page 2 below a running head set smaller.
    QVector<Line> open = plainLines(numbered(u"Body text of the paper"_s, 6));
    open += QVector<Line> { line(u"References"_s, 10, true),
        line(u"[7] Berg, A., Glacier retreat, Journal of Glaciology 130 (1990) 851\u2013860."_s, 8),
        line(u"[8] Ccahuana, D., Lind, T., Social Networks of protein"_s, 8), line(u"2273"_s, 9) };
    const QVector<Line> rest { line(u"Van Gool et al."_s, 7),
        line(u"Journal of Applied Things"_s, 7),
        line(u"folding, American Journal of Reproductive Immunology 140"_s, 8),
        line(u"(2006) 492\u2013519. http:"_s, 8),
        line(u"//dx.doi.org/10.1038/s41566-017-12710-9"_s, 8),
        line(u"[9] Ferrari, M., Tamm, N., Forest fires, Food Biophysics 89 (1972) 244\u2013274."_s,
            8) };
    QTest::newRow("a cited work's DOI below page 2's running head")
        << QVector<QVector<Line>> { open, rest + plainLines(numbered(u"Text"_s, 4)) } << u"DOI"_s
        << QVector<QString> {};
    // Or below a running head set larger, the page's number on a line of its own under it:
    // that number is the head's, not a foot that ends the entry's rest at the head.
    const QVector<Line> numberedHead { line(u"Meadows of the Alps"_s, 11), line(u"2263"_s, 11),
        line(u"Addictive Behaviors, 18(10), 1832\u20131836."_s, 8),
        line(u"doi:10.1038/s41569-020-64702-4"_s, 8),
        line(u"[9] Walker, P., Freight rail. Graphics, 88(7), 2000\u20132011."_s, 8) };
    QTest::newRow("a cited work's volume below page 2's running head and number")
        << QVector<QVector<Line>> { open, numberedHead + plainLines(numbered(u"Text"_s, 4)) }
        << u"Volume"_s << QVector<QString> {};

    // Page 1 ends in a list by author and year; page 2 opens with the rest of its last entry,
    // its address broken over two lines.
    const auto listEnding = [](const QVector<Line> &last) {
        QVector<Line> lines = plainLines(numbered(u"Body text of the paper"_s, 6));
        lines += QVector<Line> { line(u"References"_s, 10, true),
            line(
                u"Allen, H., Berg, C. (2006). Bird migration. Drug Therapy, 40(9), 681\u2013691."_s,
                9) };
        return lines + last + QVector<Line> { line(u"1"_s, 10) };
    };
    const QVector<Line> openEntry { line(
        u"Wilson, P., Hidayat, D. (1986). Financial Time Series of"_s, 9) };
    const Line nextEntry = line(
        u"Srisuk, A., Dubois, W. (1976). Coastal erosion. Ampersand, 65, 1590\u20131612."_s, 9);
    QTest::newRow("a cited work's DOI broken over lines at the top of page 2")
        << QVector<QVector<Line>> { listEnding(openEntry),
               { line(u"heat exchangers. Nature Physics, 128(3), 364\u2013390."_s, 9),
                   line(u"https://doi.org/10.1103/PhysRevLett."_s, 9), line(u"115.390021"_s, 9),
                   nextEntry } }
        << u"DOI"_s << QVector<QString> {};
    // Page 2 opens with the rest of an entry that holds two addresses, the second one broken.
    const QVector<Line> twoAddresses { line(u"Financial Time Series of graph neural"_s, 9),
        line(u"networks. Case Reports in Oncology,"_s, 9), line(u"123(7), 784\u2013795."_s, 9),
        line(u"doi:10.1038/s41586-021-86092-4"_s, 9), line(u"https:"_s, 9),
        line(u"//doi.org/10.1002/anie.257656"_s, 9), nextEntry };
    const QVector<QVector<Line>> endedThenTwoAddresses {
        listEnding({ line(u"Wilson, P. (1986). Time series. "
                          "Empirica, 112, 158\u2013175."_s,
            9) }),
        twoAddresses
    };
    QTest::newRow("a cited work's two addresses opening page 2: no DOI")
        << endedThenTwoAddresses << u"DOI"_s << QVector<QString> {};
    QTest::newRow("a cited work's two addresses opening page 2: no volume")
        << endedThenTwoAddresses << u"Volume"_s << QVector<QString> {};
    // The same with the pages' feet numbering them in words, "Page 1" and "Page 2".
    QVector<Line> wordedFoot = listEnding(openEntry);
    wordedFoot.last() = line(u"Page 1"_s, 10);
    const QVector<Line> wordedRest { line(u"Journal, 67(4), 1461\u20131470."_s, 9),
        line(u"https://doi.org/10.6802/jgr3543"_s, 9), line(u"Page 2"_s, 10) };
    QTest::newRow("a cited work's DOI on page 2 above its foot \"Page 2\"")
        << QVector<QVector<Line>> { wordedFoot, wordedRest } << u"DOI"_s << QVector<QString> {};
    QTest::newRow("a cited work's volume on page 2 above its foot \"Page 2\"")
        << QVector<QVector<Line>> { wordedFoot, wordedRest } << u"Volume"_s << QVector<QString> {};
    QTest::newRow("a cited work's broken DOI opening page 2 after an ended entry") << QVector<
        QVector<Line>> {
        listEnding({ line(u"Wilson, P. (1986). Time series. Empirica, 112, 158\u2013175."_s, 9) }),
        { line(u"http://dx.doi.org/10.1103/PhysRevLett.88."_s, 9), line(u"935915"_s, 9), nextEntry }
    } << u"DOI"_s << QVector<QString> {};
    QTest::newRow("a cited work's DOI ending the list on page 2") << QVector<QVector<Line>> {
        listEnding(openEntry
            + QVector<Line> { line(
                u"2010 Mathematics Subject Classification. Primary 62L38"_s, 7) }),
        { line(u"78 (1983) 970\u2013994. http://dx.doi.org/10.1103/"_s, 9),
            line(u"PhysRevLett.114.629114"_s, 9), line(u"2"_s, 10) }
    } << u"DOI"_s << QVector<QString> {};

    // Page 2 holds only the rest of page 1's last entry between its running head and its running
    // foot, which is set in the entries' size at the page's bottom.
    const QVector<QVector<Line>> restAboveFoot { plainLines(
                                                     numbered(u"Body text of the paper"_s, 6))
            + QVector<Line> { line(u"References"_s, 10, true),
                line(u"[14] Przybyszewska, L., Yilmaz, H., Groundwater flow of peatland carbon, "
                     u"Weed Science 39 (1986) 1249\u20131273."_s,
                    9),
                line(u"[15] Dlamini, A., Oliveira, N., Composite materials of"_s, 9),
                line(u"1"_s, 10) },
        { placed(u"2"_s, 9, 30), placed(u"G. Hoffmann et al."_s, 9, 30),
            placed(u"cancer screening, Logica Universalis 42 (2004) 1395\u20131406."_s, 9, 54),
            placed(u"https://doi.org/10.1038/s41534-024-15892-6"_s, 9, 67),
            placed(u"MNRAS 000, 1\u20139 (2011)"_s, 9, 747) } };
    QTest::newRow("a cited work's DOI on page 2 above a running foot in the entries' size")
        << restAboveFoot << u"DOI"_s << QVector<QString> {};
    QTest::newRow("a cited work's volume on page 2 above a running foot in the entries' size")
        << restAboveFoot << u"Volume"_s << QVector<QString> {};
    QTest::newRow("a cited work's DOI alone opening page 2, below an entry ending page 1") << QVector<
        QVector<Line>> {
        listEnding({ line(u"Wilson, P. (1986). Time series. Empirica, 112, 158\u2013175."_s, 9) }),
        { line(u"https://doi.org/10.1007/s10738-023-2187-3"_s, 9), line(u"2"_s, 9) }
    } << u"DOI"_s << QVector<QString> {};
    // The list fills page 1's right column, which the reading gives before the left one's
    // text: its last entry, closed by its pages at the column's foot, puts its address alone
    // atop page 2, hanging from the page's margin by the list's indent.
    {
        QVector<Line> beside { placedAt(u"A Title Set Large"_s, 14, 36, 60, 540),
            placedAt(u"References"_s, 10, 320, 190) };
        beside[1].words.first().style.bold = true;
        const QStringList entries { u"[1] Singh, J., Abernethy, W., Gene expression of"_s,
            u"supply chains, Journal of Failure Analysis 94"_s,
            u"(1994) 1939\u20131944. doi:10.1016/j.jhydrol.1994.12.352"_s,
            u"[2] Schneider, B., Cancer screening of freight rail,"_s,
            u"Climate Services 24 (1980) 1869\u20131878."_s,
            u"[3] Suzuki, R., Financial time series of quantum dots,"_s,
            u"Journal of Moral Education 46 (1998) 1904\u20131911."_s,
            u"[4] Girard, H., Kuusela, S., Coastal erosion of glacier"_s,
            u"retreat, Applied Engineering 57 (1991) 284\u2013302."_s };
        for (qsizetype k = 0; k < entries.size(); ++k)
            beside.append(placedAt(entries.at(k), 8, entries.at(k).startsWith(u'[') ? 320 : 334,
                206 + 11 * qreal(k), 230));
        for (int k = 0; k < 8; ++k)
            beside.append(placedAt(
                u"Body text of the paper %1"_s.arg(k + 1), 10, 36, 400 + 12 * qreal(k), 250));
        beside.append(placedAt(u"1"_s, 10, 300, 750, 8));
        const QVector<Line> atop { placedAt(u"DOI: 10.7070/abc58469"_s, 8, 50, 40, 100),
            placedAt(u"2"_s, 10, 300, 750, 8) };
        QTest::newRow("a cited work's DOI alone atop page 2, the list's column read first")
            << QVector<QVector<Line>> { beside, atop } << u"DOI"_s << QVector<QString> {};
        // The same with a copyright line in the row of the page's number, below the column.
        QVector<Line> copyrightFoot = beside;
        copyrightFoot.append(placedAt(u"Copyright \u00a9 2027 by ASME"_s, 10, 449, 750, 127));
        QTest::newRow("a cited work's DOI alone atop page 2, a copyright beside page 1's number")
            << QVector<QVector<Line>> { copyrightFoot, atop } << u"DOI"_s << QVector<QString> {};
    }
    // Each column of page 2 opens with the rest of an entry: the left one's DOI, then the
    // right one's volume, pages and DOI, read as the line below it.
    QTest::newRow("two cited works' rests opening page 2's two columns") << QVector<QVector<Line>> {
        listEnding({ line(u"Wilson, P. (1986). Time series. Empirica, 112, 158\u2013175."_s, 9) }),
        { line(u"2"_s, 10), line(u"DOI: 10.1007/s12372-018-4381-6"_s, 9),
            line(u"104(10), 52\u201368. doi:10.3453/met71267"_s, 9), nextEntry }
    } << u"DOI"_s << QVector<QString> {};
    QTest::newRow("a numbered entry whose name an accent breaks at the line's end")
        << QVector<QVector<Line>> { plainLines(numbered(u"Body text of the paper"_s, 8)
               + QStringList { u"References"_s,
                   u"13. Hidayat, G., Forest fires, Complex Things 96 (1954) 157\u2013180."_s,
                   u"14. Beauch^"_s, u"ene, R., Williams, S., Turbulent flows of wind"_s,
                   u"turbines, Applied Things 33 (1990) 713\u2013729."_s }) }
        << u"Volume"_s << QVector<QString> {};
    // Page 2 goes on with the list without its heading.
    const QVector<Line> body = plainLines(numbered(u"Body text of the paper"_s, 6));
    const Line heading = line(u"References"_s, 10, true);
    QTest::newRow("an entry whose names run on to the next line, below an ended one") << QVector<
        QVector<Line>> {
        listEnding({ line(u"Wilson, P. (1986). Time series. Empirica, 112, 158\u2013175."_s, 9) }),
        { line(u"Berg, A., Lind, T. (1984). Growth. Nature, 4(2), 12\u201314."_s, 9),
            line(u"Jankauskas, H., K\u00e4\u00e4ri\u00e4inen, N., Beauch^"_s, 9),
            line(u"ene, D. (1975). Hearing aids. Studies of"_s, 9),
            line(u"Applied Things, 142(5), 1526\u20131539."_s, 9), line(u"2"_s, 10) }
    } << u"Volume"_s << QVector<QString> {};
    QTest::newRow("an entry whose names run on to the next line, below a heading ending page 1")
        << QVector<QVector<Line>> { body + QVector<Line> { heading, line(u"1"_s, 10) },
               { line(u"Berg et al."_s, 7),
                   line(u"Delacroix-Marchal, G., Y\u0131lmaz, F., Nakamura-Lindt, C."_s, 9),
                   line(u"(1985). Soil moisture. Applied Things,"_s, 9),
                   line(u"94(4), 1057\u20131084."_s, 9), line(u"2"_s, 9) } }
        << u"Volume"_s << QVector<QString> {};
    // A table floated to the foot of page 1, set larger, parts the entry from its rest.
    QVector<Line> floated = body.mid(0, 3)
        + QVector<Line> { heading,
              line(
                  u"[1] Ferrari, A., Hospital readmissions, Applied Things 102 (1985) 816\u2013820."_s,
                  7),
              line(u"[2] Dlamini, R., Suzuki, S., Graph neural networks of gene"_s, 7) };
    for (const QString &row : { u"Slope May June July"_s, u"Upper 12 48 71"_s, u"Middle 20 55 80"_s,
             u"Lower 31 62 88"_s, u"Valley 40 70 93"_s, u"Ridge 8 35 66"_s })
        floated.append(line(row, 11));
    floated
        += QVector<Line> { line(u"Table 1: Plants counted on each slope"_s, 9), line(u"1"_s, 9) };
    QTest::newRow("a cited work's DOI on page 2, its entry broken off by a larger float")
        << QVector<QVector<Line>> { floated,
               { line(u"data, Processes 38 (2008) 316\u2013331. https://doi.org/10.4524/met21521"_s,
                     7),
                   line(u"Appendix"_s, 14, true),
                   line(u"The plots lay on the northern side of the valley."_s, 9),
                   line(u"2"_s, 9) } }
        << u"DOI"_s << QVector<QString> {};
    // The reading may set the next section's number, in the text's size, beside an open entry,
    // and the entry's rest below that section's heading ("1." "Introduction" then "Journal,
    // 40(11), 1291-1309."), with a caption or a footnote's mark before the number.
    const auto partedBySection = [&](const QVector<Line> &between, const QVector<Line> &rest) {
        QVector<Line> page = body
            + QVector<Line> { heading,
                  line(u"[1] Wilson, P. (1986). Time series. Empirica, 112, 158\u2013175."_s, 8),
                  line(u"[2] Berg, A., Lind, T. (1978). Microbial communities of wind turbines."_s,
                      8) };
        page += between + QVector<Line> { line(u"1."_s, 10), line(u"Introduction"_s, 10, true) };
        return QVector<QVector<Line>> { page + rest + body };
    };
    const QVector<Line> sectionRest {
        line(u"Sustainable Computing: Informatics and Systems, 40(11), 1291\u20131309."_s, 8),
        line(u"http://dx.doi.org/10.1007/s12281-019-3200-9"_s, 8)
    };
    const QVector<Line> labelledRest {
        line(u"Annual Review of Nutrition, 60(4), 679\u2013688. DOI:"_s, 8),
        line(u"10.1007/s12485-012-4473-6"_s, 8)
    };
    // The rest may open with the last word of the entry's title.
    const QVector<Line> titledRest { line(
        u"folding. Perspectives in Ecology and Conservation, 94(7), 1174\u20131196."_s, 8) };
    const QVector<Line> caption { line(u"Figure 1: Overview of the study area."_s, 10) };
    const QVector<Line> mark { line(u"1"_s, 7) };
    // The rest of the list's last entry, open at the page's end, that the reading gave above
    // the list's heading, its pages on a line of their own.
    QVector<Line> restAbove = body
        + QVector<Line> { line(u"Childhood Education Research Journal 4 (1985)"_s, 8),
              line(u"172\u2013184."_s, 8), line(u"https://doi.org/10.1007/s12160-020-5059-5"_s, 8),
              heading,
              line(
                  u"1. Wrothesley, N., Otieno, T., Freight rail, Applied Things 44 (2004) 194\u2013223."_s,
                  8),
              line(
                  u"2. Papadopoulos, R., Bianchi, A., Quantum dots of heat exchangers, European Early"_s,
                  8),
              line(u"Accepted in Alpine Letters. Published under CC-BY 4.0."_s, 7) };
    // Or the rest of an entry, with the journal on the line before, above the next one at the
    // top of the other column ("90 (1997) 519-534. doi:10.1/x"), the page before ending in it.
    QVector<Line> sourceLineAbove = body;
    sourceLineAbove += { line(u"90 (1997) 519\u2013534. doi:10.1007/s10022-017-1852-2"_s, 8),
        line(u"9. Ccahuana, E., Hassan, W., Speech recognition of traffic, Solid State"_s, 8),
        line(u"Things 33 (1993) 77\u201382."_s, 8) };
    sourceLineAbove += body;
    // An address broken after "10." at an entry's line's end goes on on the next line.
    QTest::newRow("an entry's address broken after \"10.\": no year") << QVector<QVector<Line>> {
        body
        + QVector<Line> { heading,
            line(
                u"[9] Oyelaran, M., Hearing aids, TAS 45 (1986) 1058\u20131075. http://dx.doi.org/10."_s,
                8),
            line(u"1016/j.jhydrol.1986.06.851"_s, 8),
            line(u"[10] Kamau, G., Speech recognition, Things 36 (2004) 1299\u20131319."_s, 8) }
        + body
    } << u"PublYear"_s << QVector<QString> {};
    // The rest of the entry that ends page 1 opens page 2 between its running head and foot, all
    // the page holds, set smaller than the rest.
    const QVector<QVector<Line>> restBetweenHeadAndFoot { listEnding(openEntry),
        { line(u"How stochastic is forecasting of medical images?"_s, 6),
            line(u"Photobiology, B: Biology 83 (1977) 1258\u20131266."_s, 7),
            line(u"https://doi.org/10.1038/s41529-021-80145-3"_s, 7),
            line(u"KDD \u20196, December 19, 2006, Toronto, Canada"_s, 6) } };
    // Two entries whose lines the reading interleaved, the first one's rest opening with the
    // last words of its journal ("and Rock Engineering, 81(5), 47-61.").
    QVector<Line> interleaved = body;
    interleaved += { heading,
        line(
            u"Huang, R., Yilmaz, H. (2002). Household consumption. Things, 150(1), 537\u2013561."_s,
            8),
        line(u"Hidayat, S., Becker, L. (2012). Solar Cells of hearing aids. Rock Mechanics"_s, 8),
        line(u"Strydom, M., Fischer, D., Becker, S. (1976). Language Models of language"_s, 8),
        line(u"models. Journal of Biological Research-Thessaloniki, 58(6), 1434\u20131450."_s, 8),
        line(u"and Rock Engineering, 81(5), 47\u201361."_s, 8),
        line(u"http://dx.doi.org/10.1103/PhysRevLett.102.666097"_s, 8),
        line(u"Pereira, F., Baek, G. (2005). Coastal erosion. Ampersand, 65, 1590\u20131612."_s,
            8) };
    interleaved += body;
    // The same above a running foot and the page's number, all in one size.
    const QVector<QVector<Line>> restAboveTwoLineFoot { listEnding(openEntry),
        { line(u"Longitudinal representation of household"_s, 9), line(u"1662\u20131687."_s, 9),
            line(u"https://doi.org/10.1002/anie.224944"_s, 9),
            line(u"Berg et al.: Preprint submitted to Elsevier"_s, 9),
            line(u"Page 2 of 2"_s, 9) } };
    QTest::newRow("an entry's rest above page 2's running foot and number: DOI")
        << restAboveTwoLineFoot << u"DOI"_s << QVector<QString> {};
    // Two columns read as rows, the left column's overfull last line of an entry running into
    // the right column's next entry, below an entry that ended.
    QVector<Line> overfull = plainLines(numbered(u"Body text of the paper"_s, 6));
    overfull += QVector<Line> { line(u"References"_s, 10, true),
        line(u"[9] Adeyemi-Cole, A., Walker, R., Gonz\u00e1lez, W.,"_s, 8),
        line(u"Financial time series of glacier retreat, Economic"_s, 8),
        line(u"[12] Adeyemi-Cole, B., Sensor networks, Transp Porous Med 12 (1998) 436\u2013443."_s,
            8),
        line(u"https://doi.org/10.1103/PhysRevLett.114.524273"_s, 8),
        line(u"Systems 105 (1992) 572\u2013574. doi:10.1002/qj.209220 [13] Ccahuana, N., Moreau, "
             "W., Solar Cells of wireless"_s,
            8),
        line(u"[10] Bakker, G., Allen, R., Hospital readmissions, Annual Review of"_s, 8),
        line(u"Economics 106 (2017) 1541\u20131558."_s, 8) };
    for (const QString &field : { u"Volume"_s, u"Pages"_s, u"DOI"_s }) {
        QTest::newRow(
            qPrintable(u"an entry's end and the next column's entry in one line: "_s + field))
            << QVector<QVector<Line>> { overfull, plainLines(numbered(u"Text"_s, 4)) } << field
            << QVector<QString> {};
        QTest::newRow(qPrintable(u"interleaved entries, a rest opening with \"and\": "_s + field))
            << QVector<QVector<Line>> { interleaved } << field << QVector<QString> {};
        QTest::newRow(qPrintable(u"an entry's rest between page 2's head and foot: "_s + field))
            << restBetweenHeadAndFoot << field << QVector<QString> {};
        QTest::newRow(qPrintable(u"the list's last entry's rest above its heading: "_s + field))
            << QVector<QVector<Line>> { restAbove } << field << QVector<QString> {};
        QTest::newRow(
            qPrintable(u"an entry's rest without its journal above the next entry: "_s + field))
            << QVector<QVector<Line>> { sourceLineAbove } << field << QVector<QString> {};
        QTest::newRow(qPrintable(u"an entry's rest below the next section's heading: "_s + field))
            << partedBySection({}, sectionRest) << field << QVector<QString> {};
        QTest::newRow(qPrintable(
            u"an entry's rest opening with its title's last word, below a section's heading: "_s
            + field))
            << partedBySection({}, titledRest) << field << QVector<QString> {};
        QTest::newRow(
            qPrintable(u"an entry's rest below a caption and a section's heading: "_s + field))
            << partedBySection(caption, sectionRest) << field << QVector<QString> {};
        QTest::newRow(qPrintable(
            u"an entry's rest after its DOI's label, below a mark and a section's heading: "_s
            + field))
            << partedBySection(mark, labelledRest) << field << QVector<QString> {};
    }
}

void TestOldMetadataExtractor::nothingBorrowedFromNotesSheetsOrReferences()
{
    QFETCH(QVector<QVector<Line>>, pages);
    QFETCH(QString, field);
    QFETCH(QVector<QString>, expected);
    const PagesReader reader(pages);
    OldMetadataExtractor driver(m_knowledgeBase.get());
    driver.SetDataSource(&reader);
    QCOMPARE(driver.Extract(field), expected);
}

void TestOldMetadataExtractor::unknownNamesAndNoDataSource()
{
    OldMetadataExtractor driver(m_knowledgeBase.get());
    QCOMPARE(driver.GetNumberOfPages(), 0);
    QVERIFY(driver.Extract(u"DOI"_s).isEmpty());
    QVERIFY(driver.Extract(u"Pages"_s).isEmpty());
    QVERIFY(driver.GetReferencesLines().isEmpty());

    const PagesReader reader(journalPaper());
    driver.SetDataSource(&reader);
    QVERIFY(driver.Extract(u"title"_s).isEmpty());
    QVERIFY(driver.Extract(u"Journal"_s).isEmpty());
    QVERIFY(driver.Extract(QString()).isEmpty());
}

void TestOldMetadataExtractor::readingOnePage_data()
{
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("fromTop");
    QTest::addColumn<QStringList>("texts");
    const QStringList six = numbered(u"line"_s, 6);
    QTest::newRow("whole page") << 1 << -1 << true << six;
    QTest::newRow("first two") << 1 << 2 << true << six.mid(0, 2);
    QTest::newRow("last two") << 1 << 2 << false << six.mid(4);
    QTest::newRow("last seven of six") << 1 << 7 << false << QStringList {};
    QTest::newRow("count -2") << 1 << -2 << true << QStringList {};
    QTest::newRow("page 0") << 0 << -1 << true << QStringList {};
    QTest::newRow("beyond the last page") << 2 << -1 << true << QStringList {};
}

void TestOldMetadataExtractor::readingOnePage()
{
    QFETCH(int, page);
    QFETCH(int, count);
    QFETCH(bool, fromTop);
    QFETCH(QStringList, texts);
    const PagesReader reader({ plainLines(numbered(u"line"_s, 6)) });
    OldMetadataExtractor driver(m_knowledgeBase.get());
    driver.SetDataSource(&reader);
    QCOMPARE(QStringList(driver.GetLinesAsText(page, count, fromTop).toList()), texts);
}

void TestOldMetadataExtractor::queryList_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<QStringList>("texts");
    const QStringList twelve = numbered(u"line"_s, 12);
    const QStringList thirteen = numbered(u"line"_s, 13);
    QTest::newRow("12 lines: all") << 12 << twelve;
    QTest::newRow("13 lines: 1-5 and 7-13") << 13 << thirteen.mid(0, 5) + thirteen.mid(6);
    QTest::newRow("empty page") << 0 << QStringList {};
}

void TestOldMetadataExtractor::queryList()
{
    QFETCH(int, lines);
    QFETCH(QStringList, texts);
    const PagesReader reader({ plainLines(numbered(u"line"_s, lines)) });
    OldMetadataExtractor driver(m_knowledgeBase.get());
    driver.SetDataSource(&reader);
    QCOMPARE(QStringList(driver.GetQueryListForVN().toList()), texts);
}

void TestOldMetadataExtractor::queryListLeavesOutDateLines_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("texts");
    const QString head = u"Journal of Things 12 (2019) 1-9"_s;
    const QString body = u"We study growth."_s;
    QTest::newRow("received and accepted")
        << QStringList { head, u"Received 3 May 2018; accepted 9 June 2019"_s, body }
        << QStringList { head, body };
    QTest::newRow("in capitals") << QStringList { head, u"AVAILABLE ONLINE 4 MAY 2019"_s, body }
                                 << QStringList { head, body };
    QTest::newRow("the words of one note broken over two lines")
        << QStringList { head, u"Read this"_s, u"version first"_s, body }
        << QStringList { head, u"Read this"_s, u"version first"_s, body };
    QTest::newRow("a note's word inside a longer one")
        << QStringList { head, u"Unrevised figures"_s, body }
        << QStringList { head, u"Unrevised figures"_s, body };
    QTest::newRow("accepted where its volume is printed")
        << QStringList { head, u"Accepted for publication in Things, Vol. 12, No. 3"_s, body }
        << QStringList { head, u"Accepted for publication in Things, Vol. 12, No. 3"_s, body };
    QTest::newRow("a line with a broken character keeps its note")
        << QStringList { head, u"\xD800 Received 2018"_s, u"Revised 2019"_s, body }
        << QStringList { head, u"\xD800 Received 2018"_s, body };
}

void TestOldMetadataExtractor::queryListLeavesOutDateLines()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, texts);
    const PagesReader reader({ plainLines(lines) });
    OldMetadataExtractor driver(m_knowledgeBase.get());
    driver.SetDataSource(&reader);
    QCOMPARE(QStringList(driver.GetQueryListForVN().toList()), texts);
}

void TestOldMetadataExtractor::journalTexts()
{
    const QStringList first = numbered(u"first"_s, 4);
    const QStringList second = numbered(u"second"_s, 10);
    const PagesReader reader({ plainLines(first), plainLines(second) });
    OldMetadataExtractor driver(m_knowledgeBase.get());
    driver.SetDataSource(&reader);
    QCOMPARE(QStringList(driver.GetLinesAsTextForJournal().toList()),
        first.mid(0, 3) + first.mid(3) + second + second);

    const PagesReader small({ plainLines(numbered(u"first"_s, 2)) });
    driver.SetDataSource(&small);
    QCOMPARE(QStringList(driver.GetLinesAsTextForJournal().toList()), numbered(u"first"_s, 2));
}

void TestOldMetadataExtractor::journalTextsLeaveOutReferenceEntries_data()
{
    QTest::addColumn<QStringList>("secondPage");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("entries after the heading go, the running foot stays")
        << QStringList { u"Body text"_s, u"References"_s, u"Berg, A. Growth. Journal of"_s,
               u"Applied Things 4, 12 (1999)."_s, u"Journal of Applied Things 12 (2019) 233"_s }
        << QStringList { u"Body text"_s, u"References"_s,
               u"Journal of Applied Things 12 (2019) 233"_s };
    QTest::newRow("entry whose name the pattern misses, below an ended one")
        << QStringList { u"Body text"_s, u"References"_s,
               u"Berg, A. (1999). Growth. Nature, 4, 12."_s,
               u"Ozolin , \u0161, B. (1968). Snow. Journal of"_s, u"Applied Things, 4, 12."_s }
        << QStringList { u"Body text"_s, u"References"_s };
    QTest::newRow("an entry's pages and address above the heading, parted from its start")
        << QStringList { u"Body text"_s, u"1852\u20131873. DOI: 10.1007/s12003-017-9586-0"_s,
               u"References"_s, u"[1] Berg, A. Growth. Nature 4, 12 (1999)."_s }
        << QStringList { u"Body text"_s, u"References"_s };
    // Two columns read as rows part entries' lines from the rest of their entries: a line that
    // ends before its entry's pages, between the list's lines, and a rest that opens with the
    // cited title's last words, above its address and the next entry.
    QTest::newRow("an entry's line before its pages, between the list's lines") << QStringList {
        u"Body text"_s, u"References"_s,
        u"[1] Rossi, N. (1996). Solar cells. World Development, 116(4), 448\u2013471."_s,
        u"https://doi.org/10.1002/joc.283862"_s, u"extremes. Nature, 109(5),"_s,
        u"1445\u20131456. doi:10.1103/PhysRevLett.109.291363"_s,
        u"[2] Lef\u00E8vre, S. (2001). Folding. Journalism Studies, 116(5), 522\u2013529."_s
    } << QStringList { u"Body text"_s, u"References"_s };
    QTest::newRow("an entry's rest after the cited title's last words")
        << QStringList { u"Body text"_s, u"References"_s,
               u"[1] Rossi, N. (1996). Solar cells. World Development, 116(4), 448\u2013471."_s,
               u"of long standing interest. We describe Choi, A. (1979). Crop Yields of"_s,
               u"Body text"_s, u"glacier retreat. Nature, 101(2), 1122\u20131126."_s,
               u"https://doi.org/10.1038/x2"_s,
               u"[3] Young, B. (1990). Wireless channels. Nature, 6(2), 14\u201320."_s }
        << QStringList { u"Body text"_s, u"References"_s,
               u"of long standing interest. We describe Choi, A. (1979). Crop Yields of"_s,
               u"Body text"_s };
    QTest::newRow("an entry's journal, volume and pages read above its first line")
        << QStringList { u"Body text"_s, u"References"_s,
               u"Jones, C. (2008). Social networks. Ricerche mat., 7(12), 800\u2013828."_s,
               u"Materials of solar cells. Nano Letters, 98(1), 59\u201387."_s,
               u"Brown, P., Young, E. (1997). Composite"_s, u"doi:10.8067/abc2516"_s,
               u"Lind, T. (2001). Snow. Nature, 5(2), 13\u201320."_s }
        << QStringList { u"Body text"_s, u"References"_s };
    // The list's last entry left open: the acknowledgements below it are none of it.
    QTest::newRow("an open last entry ends at the acknowledgements' heading")
        << QStringList { u"Body text"_s, u"References"_s,
               u"[1] Berg, A. Growth. Nature 4, 12 (1999)."_s, u"[2] Lind, T. Snow of the"_s,
               u"Acknowledgements"_s, u"We thank Tomas Lind for his help with the field work."_s,
               u"This work was supported by the Research Council."_s }
        << QStringList { u"Body text"_s, u"References"_s, u"Acknowledgements"_s,
               u"We thank Tomas Lind for his help with the field work."_s,
               u"This work was supported by the Research Council."_s };
    QTest::newRow("an entry's rest after the title's last words and a comma, its DOI below")
        << QStringList { u"Body text"_s, u"References"_s,
               u"[1] Rossi, N. (1996). Solar cells. World Development, 116(4), 448\u2013471."_s,
               u"of long standing interest. We describe Quigley, W. (1999). Microbial Communities of"_s,
               u"Body text"_s,
               u"financial time series, Log. Univers. 49 (1999) 1938\u20131956. DOI:"_s,
               u"10.1103/PhysRevLett.123.388028"_s,
               u"[2] Becker, B., Seismic waves, Aerospace Engineering 146 (2001) 1661\u20131664."_s }
        << QStringList { u"Body text"_s, u"References"_s,
               u"of long standing interest. We describe Quigley, W. (1999). Microbial Communities of"_s,
               u"Body text"_s };
    // The page's number that the reading of a row puts before the next entry's label.
    QTest::newRow("an entry's label after the page's number") << QStringList {
        u"Body text"_s, u"References"_s,
        u"[10] M\u00FCller, K., Crop yields, Pharmaceutical Research 119 (1997) 94\u2013118."_s,
        u"1 [11] Ccahuana, M., Household Consumption of speech"_s,
        u"recognition, Teachers and Teaching 58 (2004)"_s, u"891\u2013900."_s,
        u"[12] Mamani, W., Heat exchangers, Nature 6 (2003) 14\u201320."_s
    } << QStringList { u"Body text"_s, u"References"_s };
    // A chapter's note of its edited volume, its page range broken at the line's end: the
    // range's last page opens the next line as an entry's number would.
    QTest::newRow("a note's page range broken before its last page")
        << QStringList { u"Body text"_s,
               u"In: Anna Berg and Tomas Lind (eds.), Women Writers of the Enlightenment, pp. 659\u2013"_s,
               u"662. Leiden: Brill, 2001. DOI: 10.1273/4886-2005(2001)44:659"_s }
        << QStringList { u"Body text"_s,
               u"In: Anna Berg and Tomas Lind (eds.), Women Writers of the Enlightenment, pp. 659\u2013"_s,
               u"662. Leiden: Brill, 2001. DOI: 10.1273/4886-2005(2001)44:659"_s };
    QTest::newRow("entry by full names joined by an ampersand, without a heading")
        << QStringList { u"Body text"_s, u"Berg, Anna & Lind, 2019, Growth. Nature 4, 12."_s }
        << QStringList { u"Body text"_s };
    QTest::newRow("numbered heading")
        << QStringList { u"5 REFERENCES"_s, u"Berg, A. Growth. Nature 4, 12 (1999)."_s }
        << QStringList { u"5 REFERENCES"_s };
    QTest::newRow("numbered entries without a heading")
        << QStringList { u"[12] Berg, A. Growth. Nature 4, 12 (1999)."_s, u"233"_s }
        << QStringList { u"233"_s };
    // A one-word section heading ("Methods") is also a journal's name.
    QTest::newRow("section heading after its number")
        << QStringList { u"3"_s, u"Methods"_s, u"Body text"_s }
        << QStringList { u"3"_s, QString(), u"Body text"_s };
    QTest::newRow("heading word inside a line: nothing left out")
        << QStringList { u"References are listed below."_s, u"Body text."_s }
        << QStringList { u"References are listed below."_s, u"Body text."_s };
}

void TestOldMetadataExtractor::journalTextsLeaveOutReferenceEntries()
{
    QFETCH(QStringList, secondPage);
    QFETCH(QStringList, texts);
    const PagesReader reader({ plainLines({ u"Title"_s }), plainLines(secondPage) });
    OldMetadataExtractor driver(m_knowledgeBase.get());
    driver.SetDataSource(&reader);
    // The second page's few lines are read as its head and as its foot.
    QCOMPARE(QStringList(driver.GetLinesAsTextForJournal().toList()),
        QStringList { u"Title"_s } + texts + texts);
}

void TestOldMetadataExtractor::journalPrintedWithItsVolume_data()
{
    QTest::addColumn<QStringList>("firstPage");
    QTest::addColumn<QStringList>("secondPage");
    QTest::addColumn<QString>("journal");

    const QStringList body = numbered(u"Body text"_s, 8);
    QTest::newRow("journal line mid-page outranks a name in the page head")
        << QStringList { u"Applied Things of the Alps"_s } + body
            + QStringList { u"Nature, 2019, 12(3), 233-241"_s } + body
        << QStringList {} << u"Nature"_s;
    QTest::newRow("journal's short form in capitals between its name and the year")
        << QStringList { u"Published in Journal of Applied Things, JAT 2019; 29(1):1118\u20131119"_s }
            + body
        << QStringList {} << u"Journal of Applied Things"_s;
    QTest::newRow("abbreviation two journals share, beside the name of one")
        << QStringList { u"Published in Alpine Botany Reports, ABR 2019; 29(1):1118\u20131119"_s }
            + body
        << QStringList {} << u"Alpine Botany Reports"_s;
    QTest::newRow("cited journal in the reference list is not the paper's")
        << QStringList { u"Nature"_s } + body
        << QStringList { u"References"_s,
               u"[1] Berg, A. Growth. Journal of Applied Things 4, 12 (1999)."_s }
        << u"Nature"_s;
    // Two columns read as rows: an entry's first line joined to the body's, its rest below the
    // body's lines, then its address and the next entry.
    QTest::newRow("an entry's rest parted from its start by the other column's text")
        << QStringList { u"Journal of Applied Things"_s } + body
            + QStringList { u"References"_s,
                  u"Berg, A. (1999). Growth. Nature, 4(1), 12\u201320."_s,
                  u"https://doi.org/10.1038/x1"_s,
                  u"of long standing interest. We describe Lind, T. (2001). Snow of"_s }
            + body
            + QStringList { u"meadows. Nature, 16(10), 1550\u20131555."_s,
                  u"https://doi.org/10.1038/x2"_s,
                  u"Weber, S. (2003). Meadows. Nature, 6(2), 14\u201320."_s,
                  u"https://doi.org/10.1038/x3"_s }
            + body
        << QStringList {} << u"Journal of Applied Things"_s;
    QTest::newRow("proceedings stamp opening with its year, read among the body text")
        << body + QStringList { u"2021 IEEE Conference on Power Systems | 978-1-6900-8301-9/21"_s }
            + body
        << QStringList {} << u"2021 IEEE Conference on Power Systems"_s;
    // A float that the page's text gives first puts the conference's head among the body.
    QTest::newRow("meeting before its dates, read among the body text")
        << body + QStringList { u"Adelaide, Australia"_s,
                  u"International Symposium on Active Control of Sound and Vibration, "
                  "December 12\u201330, 2000"_s }
            + body
        << QStringList {} << u"International Symposium on Active Control of Sound and Vibration"_s;
    // A column's footnote that cites the paper itself, which the reading of columns puts
    // amid the page's text.
    QTest::newRow("proceedings of the paper's own footnote amid the body text")
        << body
            + QStringList { u"In Proceedings of the Workshop on Formal Methods"_s,
                  u"for Autonomous Systems (FMAS 2019), \u0130stanbul, Turkey,"_s,
                  u"June 2019, pages 1407\u20131408."_s }
            + body
        << QStringList {}
        << u"Proceedings of the Workshop on Formal Methods for Autonomous Systems (FMAS 2019)"_s;
    QTest::newRow("proceedings of the paper's own footnote after \"In:\", ending with its month")
        << body
            + QStringList { u"In: Proceedings of the 15th International Conference on"_s,
                  u"Structural Health Monitoring of Intelligent Infrastructure"_s,
                  u"(SHMII 2016), Reykjav\u00EDk, Iceland, March 2016."_s }
            + body
        << QStringList {}
        << u"Proceedings of the 15th International Conference on Structural Health Monitoring "
           "of Intelligent Infrastructure (SHMII 2016)"_s;
    QTest::newRow("proceedings of the paper's own footnote opening with their name")
        << body
            + QStringList { u"Proceedings of the 7th International Conference on Wind"_s,
                  u"Engineering (ICWE 2024), Lund, Sweden, May 2024."_s }
            + body
        << QStringList {} << u"Proceedings of the 7th International Conference on Wind Engineering (ICWE 2024)"_s;
    QTest::newRow("proceedings of the paper's own footnote, a word broken at a line's end")
        << body
            + QStringList { u"In: Proceedings of the 13th Annual Conference of the Prog-"_s,
                  u"nostics and Health Management Society, Kampala, Uganda,"_s, u"May 2017."_s }
            + body
        << QStringList {}
        << u"Proceedings of the 13th Annual Conference of the Prognostics and Health Management Society"_s;
    QTest::newRow("proceedings of the paper's own footnote, commas in their name")
        << body
            + QStringList { u"Proceedings of the 8th Conference on Design, Automation"_s,
                  u"and Test in Europe (DATE 1993), Kampala, Uganda, September 1993."_s }
            + body
        << QStringList {}
        << u"Proceedings of the 8th Conference on Design, Automation and Test in Europe (DATE 1993)"_s;
    QTest::newRow("proceedings of the paper's own footnote over four lines of its column")
        << body
            + QStringList { u"Proceedings of the 9th International Symposium on"_s,
                  u"Power Electronics, Electrical Drives, Automation and Motion"_s,
                  u"(SPEEDAM 2010), Daejeon, Republic of Korea, November"_s, u"2010."_s }
            + body
        << QStringList {}
        << u"Proceedings of the 9th International Symposium on Power Electronics, Electrical "
           "Drives, Automation and Motion (SPEEDAM 2010)"_s;
    QTest::newRow("proceedings of the paper's own footnote, ending with the meeting's days")
        << body
            + QStringList { u"Proceedings of the 29th European Conference on Power Electronics"_s,
                  u"(EPE 1988), Johannesburg, South Africa, November 20\u201328, 1988."_s }
            + body
        << QStringList {}
        << u"Proceedings of the 29th European Conference on Power Electronics (EPE 1988)"_s;
    QTest::newRow("proceedings of the paper's own footnote, its month broken at a line's end")
        << body
            + QStringList { u"Proceedings of the 8th Conference on Design, Automation"_s,
                  u"and Test in Europe (DATE 1993), Kampala, Uganda, Septem-"_s, u"ber 1993."_s }
            + body
        << QStringList {}
        << u"Proceedings of the 8th Conference on Design, Automation and Test in Europe (DATE 1993)"_s;
    // A float that fills the first page puts the footnote at the second page's foot.
    QTest::newRow("proceedings of the paper's own footnote at the second page's foot")
        << QStringList { u"Growth of Alpine Meadow Plants"_s, u"Anna Berg"_s } + body
        << body
            + QStringList { u"Corresponding author: a.berg@example.org"_s,
                  u"Proceedings of the Nordic Conference on Alpine Meadows (NoCAM"_s,
                  u"1985), Kampala, Uganda, November 21\u201324, 1985, pp. 474\u2013476."_s,
                  u"475"_s }
        << u"Proceedings of the Nordic Conference on Alpine Meadows (NoCAM 1985)"_s;
    // A workshop's note goes on after its date with the authors' copyright and licence.
    QTest::newRow("the paper's own footnote and its copyright at the second page's foot")
        << QStringList { u"Growth of Alpine Meadow Plants"_s, u"Anna Berg"_s } + body
        << body
            + QStringList { u"Berg, A. (1999). Growth. Alpine Botany, 4(1), 12\u201320."_s,
                  u"Proceedings of the 3rd Workshop on Alpine Meadows (WAM 2019), Up-"_s,
                  u"psala, Sweden, June 3, 2019. Copyright \u00A9 2019 for this paper by its "
                  "authors. Use permitted"_s,
                  u"under Creative Commons License Attribution 4.0 International (CC BY 4.0)."_s }
        << u"Proceedings of the 3rd Workshop on Alpine Meadows (WAM 2019)"_s;
    // A series volume's foot names the editors and the meeting's short name before the
    // proceedings, and ends with the pages and the year.
    QTest::newRow("a series volume's foot of editors and proceedings at the second page's foot")
        << QStringList { u"Growth of Alpine Meadow Plants"_s, u"Anna Berg"_s } + body
        << body
            + QStringList { u"\u00A9 The Author(s) 1998"_s,
                  u"London et al. (Eds.): FMC 1998, Proceedings of the International Conference on"_s,
                  u"Formal Methods, LNCS 11250, pp. 1142\u20131144, 1998."_s }
        << u"Proceedings of the International Conference on Formal Methods"_s;
    // A full first page carries the title's footnote of the meeting that took the preprint
    // over to the second page's foot; the known journal inside its name is a part of it.
    QTest::newRow("preprint's note of its meeting at the second page's foot")
        << QStringList { u"Growth of Alpine Meadow Plants"_s, u"Anna Berg"_s } + body
        << body
            + QStringList { u"Corresponding author: a.berg@example.org"_s,
                  u"Published at the Conference on Uncertainty in Nature 2012"_s, u"2"_s }
        << u"Conference on Uncertainty in Nature"_s;
    // Blocks stacked one a line fill the first page with the front matter: the head's line of
    // the meeting with its short name and year opens the second page.
    const QStringList blocks { u"Growth of Alpine Meadow Plants"_s, u"Anna Berg"_s,
        u"Department of Botany"_s, u"Uppsala University"_s, u"a.berg@example.org"_s,
        u"Tomas Lind"_s, u"Uppsala University"_s, u"t.lind@example.org"_s, u"1"_s };
    QTest::newRow("a meeting's head line at the second page's head below a full title page")
        << blocks
        << QStringList { u"Workshop on Alpine Meadow Science (WAMS 2017)"_s } + blocks.mid(5, 3)
            + body
        << u"Workshop on Alpine Meadow Science (WAMS 2017)"_s;
    QTest::newRow("a meeting's head line at the second page's head below the text's start")
        << blocks + QStringList { u"1 Introduction"_s } + body
        << QStringList { u"Workshop on Alpine Meadow Science (WAMS 2017)"_s } + body << QString();
    QTest::newRow("a chapter's note of its edited volume at the second page's foot")
        << QStringList { u"Chapter 8"_s, u"Growth of Alpine Meadow Plants"_s, u"Anna Berg"_s }
            + body
        << body
            + QStringList { u"In: Tomas Lind (ed.), Meadows of the North, pp."_s,
                  u"867\u2013870. Edinburgh: Edinburgh University Press, 2021."_s, u"868"_s }
        << u"Meadows of the North"_s;
    QTest::newRow("proceedings stamp naming the series they appear in")
        << body
            + QStringList { u"Proceedings of the 37 th International Conference on Machine "
                            "Learning, Vienna, Austria, PMLR 119,"_s,
                  u"2020. Copyright 2020 by the author(s)."_s }
        << QStringList {}
        << u"Proceedings of the 37th International Conference on Machine Learning"_s;
    // The format's reference block cites the paper itself by author and year, as a list's
    // entry, and counts its pages.
    QTest::newRow("proceedings of the paper's own citation block, on the second page") << body
                                                                                       << body
            + QStringList { u"Berg, A., and Lind, T. 2022. Growth of meadows. In Proceedings of the ACM"_s,
                  u"Conference on Alpine Botany. ACM, New York, NY, USA, 3 pages."_s,
                  u"https://doi.org/10.1145/3467507.3429993"_s }
            + body << u"Proceedings of the ACM Conference on Alpine Botany"_s;
    QTest::newRow("proceedings of the paper's own citation block, broken inside a word")
        << body
            + QStringList { u"Berg, A. 2022. Growth of meadows. In Proceedings of the ACM Inter-"_s,
                  u"national Conference on Alpine Botany."_s,
                  u"ACM, New York, NY, USA, 3 pages."_s }
        << QStringList {} << u"Proceedings of the ACM International Conference on Alpine Botany"_s;
    QTest::newRow("proceedings of the paper's own citation block, broken before \"of\"")
        << body
            + QStringList { u"Berg, A. 2022. Growth of meadows. In Proceedings"_s,
                  u"of the ACM Conference on Alpine Botany and Meadow Ecol-"_s,
                  u"ogy. ACM, New York, NY, USA, 3 pages."_s }
        << QStringList {}
        << u"Proceedings of the ACM Conference on Alpine Botany and Meadow Ecology"_s;
    // A banner whose journal and citation the line's width runs together.
    QTest::newRow("journal's name run into the citation that repeats it") << QStringList {
        u"Journal of Applied ThingsJournal of Applied Things, Volume 12, Number 3, "
        "June 2019, Pages 233\u2013241"_s
    } + body << QStringList {} << u"Journal of Applied Things"_s;
    QTest::newRow("journal's name run into the citation that repeats it, behind a middle dot")
        << QStringList { u"Journal of Applied ThingsJournal of Applied Things \u00B7 Volume 12"_s,
               u"\u00B7 Issue 3 \u00B7 June 2019 \u00B7 Pages 233\u2013241"_s }
            + body
        << QStringList {} << u"Journal of Applied Things"_s;
    QTest::newRow("running foot of a journal the list lacks, among the last lines of a page")
        << QStringList { u"MNRAS 000, 1\u20132 (2023)"_s } + body
        << body + QStringList { u"MNRAS 000, 1\u20132 (2023)"_s } + numbered(u"Figure"_s, 4)
        << u"MNRAS"_s;
    QTest::newRow("one-word name the list lacks, before a whole citation in the page head")
        << QStringList { u"Bernoulli 26(2), 2020, 1234\u20131260"_s } + body << QStringList {}
        << u"Bernoulli"_s;
    QTest::newRow("one-word name the list lacks, year; volume(issue): pages in the page head")
        << QStringList { u"Stahlbau 2019; 88(3): 612\u2013630"_s } + body << QStringList {}
        << u"Stahlbau"_s;
    // The head abbreviates the name in lower case after its first letter; the banner and the
    // list give the journal's own capitals.
    QTest::newRow("one-word name the list knows in its own case, year; volume(issue): pages")
        << QStringList { u"NanoEthics"_s, u"Nanoethics 2019; 9(1): 612\u2013630"_s } + body
        << QStringList {} << u"NanoEthics"_s;
    QTest::newRow("known name with a comma, year; volume(issue):pages in the page foot")
        << body + QStringList { u"City, Culture and Society 2011; 45(2):347\u2013351"_s }
        << QStringList {} << u"City, Culture and Society"_s;
    QTest::newRow("one-word name the list lacks, year;volume:pages in the page foot")
        << body + QStringList { u"Stahlbau 2019;88:612\u2013630"_s } << QStringList {}
        << u"Stahlbau"_s;
    // A letter's head of capitals the list knows; the reference list on the second page cites a
    // longer known name with its volume and pages.
    // Read with the rows of the body's column, the entry's start stands apart from its rest.
    const QStringList citedEntry = QStringList { u"effects reported here. Anderson, M., Tanaka, "
                                                 "L. (1995)."_s }
        + body
        + QStringList { u"Rainfall Extremes of quantum dots."_s,
            u"Journal of High Energy Physics,"_s, u"19(12), 1143\u20131156."_s };
    QTest::newRow("known name of capitals, (year) volume, pages, in the page head")
        << QStringList { u"EPL (2017) 153, 689\u2013690"_s } + body << body + citedEntry
        << u"EPL"_s;
    QTest::newRow("known name of capitals, year, volume(issue), pages, in the page head")
        << QStringList { u"EPL, 2010, 65(11), 1344\u20131345"_s } + body << body + citedEntry
        << u"EPL"_s;
    QTest::newRow("known name of capitals, volume(issue) (year): pages, in the page head")
        << QStringList { u"EPL 106(10) (2017): 385\u2013387"_s } + body << body + citedEntry
        << u"EPL"_s;
    // A known name that the word ends, printed on the page, is the journal that word ends: its
    // line broken before that word, the column gave the rest with the volume a line of its own.
    QTest::newRow("one word that ends a known name printed on the page") << QStringList {
        u"Journal of High Energy"_s, u"Physics 26 (2020) 1234\u20131260"_s,
        u"Journal of High Energy Physics"_s
    } + body << QStringList {} << u"Journal of High Energy Physics"_s;
    // A margin's note at the page's foot gives the name before its citation, which repeats it,
    // and an address.
    QTest::newRow("one word that ends a known name read with its data on the page") << body
            + QStringList { u"Journal of High Energy Physics, Journal of High Energy"_s,
                  u"Physics 26 (2020) 1234\u20131260"_s, u"Research Unit for Energy Systems,"_s,
                  u"Pune, India"_s } << QStringList {} << u"Journal of High Energy Physics"_s;
    // The list ends the first page with an entry that ended; the second page's running head
    // and article type stand above the next entry.
    QTest::newRow("running head of the page after a list that ended")
        << body
            + QStringList { u"References"_s,
                  u"[1] Berg, A. Growth. Nature 4, 12 (1999). https://doi.org/10.1038/x1"_s,
                  u"[2] Lind, T. Snow. Nature 5, 13 (2001). https://doi.org/10.1038/x2"_s }
        << QStringList { u"J. Appl. Things"_s, u"Full Paper"_s,
               u"[3] Weber, S. Meadows. Nature 6, 14 (2003). https://doi.org/10.1038/x3"_s }
        << u"Journal of Applied Things"_s;
    QTest::newRow("running head and article type above the rest of the page before's entry")
        << body
            + QStringList { u"References"_s,
                  u"[1] Berg, A. Growth. Nature 4, 12 (1999). https://doi.org/10.1038/x1"_s,
                  u"[2] Lind, T. Snow of the high"_s }
        << QStringList { u"J. Appl. Things"_s, u"Letter"_s, u"Alps. Nature 5, 13 (2001)."_s,
               u"[3] Weber, S. Meadows. Nature 6, 14 (2003). https://doi.org/10.1038/x3"_s }
        << u"Journal of Applied Things"_s;
    // A head that prints the journal's subtitle on odd pages and its name on even ones.
    const QStringList volumeLine { u"Vol. 34, No. 12 (June 2005)."_s };
    QTest::newRow("subtitle over page 1's volume line, the known name over page 2's")
        << QStringList { u"International Journal of Modelling Things"_s } + volumeLine + body
        << QStringList { u"Journal of High Energy Physics"_s } + volumeLine + body
        << u"Journal of High Energy Physics"_s;
    QTest::newRow("known name that opens with an acronym and a dash, in capitals")
        << QStringList { u"AMT - ALPINE MEADOW THINGS"_s } + volumeLine + body << QStringList {}
        << u"AMT - Alpine Meadow Things"_s;
    QTest::newRow("name over the volume line that the list lacks on both pages")
        << QStringList { u"International Journal of Modelling Things"_s } + volumeLine + body
        << QStringList { u"Review of Modelling Things"_s } + volumeLine + body
        << u"International Journal of Modelling Things"_s;
    // Its comma and ampersand make the name read like an entry's "Surname, Given & ...".
    QTest::newRow("journal's name of words parted by a comma and an ampersand, in the head")
        << QStringList { u"Psychology, Crime & Law, Volume 34, Number 8, May 2012, Pages "
                         "1360\u20131361"_s }
            + body
        << QStringList {} << u"Psychology, Crime & Law"_s;
    QTest::newRow("one-word name the list lacks in the paper's own citation note")
        << body
            + QStringList { u"Please cite this article as: Berg et al., Growth of Alpine "
                            "Meadows . . . , Minerals 81 (2001) 1968\u20131971"_s }
        << QStringList {} << u"Minerals"_s;
    QTest::newRow("known name with a comma in the paper's own citation note")
        << body
            + QStringList { u"Please cite this article as: Berg et al., Growth of Alpine "
                            "Meadows . . . , Psychology, Crime & Law 81 (2001) 1968\u20131971"_s }
        << QStringList {} << u"Psychology, Crime & Law"_s;
    QTest::newRow("proceedings of the paper's own citation in the first page's foot")
        << body
            + QStringList { u"Placeholder for the DOI and copyright text."_s,
                  u"Berg, Anna (2017): Growth of Alpine Meadow Plants.Tagungsband Alpine "
                  "Meadows 2017."_s,
                  u"Alpine Society.DOI: xxxxxx"_s }
        << QStringList {} << u"Alpine Meadows 2017"_s;
    QTest::newRow("no journal line: page head")
        << QStringList { u"Journal of Applied Things"_s } + body << QStringList {}
        << u"Journal of Applied Things"_s;
    // Physics publishers stamp the article's citation glued to the journal's acronym.
    QTest::newRow("citation stamp in the page foot")
        << body + QStringList { u"\u2013 1 \u2013 JHEP05(2020)123"_s } << QStringList {}
        << u"Journal of High Energy Physics"_s;
    QTest::newRow("citation stamp of an acronym a journal of another field has")
        << QStringList { u"Journal of Applied Things"_s } + body
            + QStringList { u"JCAP01(2021)007"_s }
        << QStringList {} << u"Journal of Applied Things"_s;
}

void TestOldMetadataExtractor::journalPrintedWithItsVolume()
{
    QFETCH(QStringList, firstPage);
    QFETCH(QStringList, secondPage);
    QFETCH(QString, journal);
    QVector<QVector<Line>> pages { plainLines(firstPage) };
    if (!secondPage.isEmpty())
        pages.append(plainLines(secondPage));
    const PagesReader reader(pages);
    OldMetadataExtractor driver(m_knowledgeBase.get());
    driver.SetDataSource(&reader);
    QCOMPARE(driver.Extract(u"PublJournal"_s).value(0), journal);
}

// The volume, issue and pages that publishers' heads, feet and citation notes print.
void TestOldMetadataExtractor::publishersCitationLines_data()
{
    QTest::addColumn<QStringList>("firstPage");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    const QStringList body(8, u"Body text of the paper."_s);
    const auto headed = [&body](const QString &head) { return QStringList { head } + body; };
    const auto footed = [&body](const QString &foot) { return body + QStringList { foot }; };
    // A journal numbered by its issues alone: its name and acronym over the publisher's
    // address and the issue's line, below the title and names.
    const QStringList gazette = QStringList { u"Growth of Alpine Meadow Plants"_s,
        u"Anna Berg and Tomas Lind"_s, u"Alpine Meadow Gazette ( A M G)"_s,
        u"Department of Botany"_s, u"University of Uppsala"_s, u"Issue 82 (2017): 1\u201324"_s }
        + body;
    QTest::newRow("journal named with its acronym over the issue's line")
        << gazette << u"PublJournal"_s << u"Alpine Meadow Gazette"_s;
    QTest::newRow("the issue of a journal numbered by its issues")
        << gazette << u"Issue"_s << u"82"_s;
    QTest::newRow("no volume of a journal numbered by its issues")
        << gazette << u"Volume"_s << QString();
    QTest::newRow("article number after the volume and year of the head")
        << headed(u"Journal of Applied Things 582 (2020) 124512"_s) << u"Pages"_s << u"124512"_s;
    QTest::newRow("article number of six digits after the volume and year of the head")
        << headed(u"Applied Things 22 (2020) 013001 https://doi.org/10.1088/1367-2630/ab1052"_s)
        << u"Pages"_s << u"013001"_s;
    const QStringList royal = body.mid(0, 2)
        + QStringList { u"Cite this article: Berg A, Lind T. 2020 Growth of Meadows. Proc. R. Soc. B"_s,
              u"287: 20201234. http://dx.doi.org/10.1098/rspb.2020.1234"_s }
        + body;
    QTest::newRow("article number after the volume and a colon: pages")
        << royal << u"Pages"_s << u"20201234"_s;
    QTest::newRow("article number after the volume and a colon: volume")
        << royal << u"Volume"_s << u"287"_s;
    QTest::newRow("issue of the citation note below the abstract") << body
            + QStringList { u"Citation: Berg A, Lind T (2020) Growth. PLoS ONE 15(6): e0234567."_s }
            + body << u"Issue"_s << u"6"_s;
    // A date of the page's foot names no issue, and so does not hide the citation's.
    QTest::newRow("issue of the citation note above a dated foot") << body
            + QStringList { u"Citation: Berg A, Lind T (2020) Growth. PLoS ONE 15(6): e0234567."_s }
            + body
            + QStringList { u"September 2020"_s } << u"Issue"_s << u"6"_s;
    QTest::newRow("pages after the bar of the foot")
        << footed(u"www.pnas.org/cgi/doi/10.1073/pnas.1912345050 PNAS | March 3, 2020 | vol. "
                  "117 | no. 9 | 4567\u20134581"_s)
        << u"Pages"_s << u"4567-4581"_s;
    QTest::newRow("volume after the year in parentheses")
        << headed(u"Psychological Medicine (2020), 50, 212\u2013226"_s) << u"Volume"_s << u"50"_s;
    // An issue after the volume and its marker, or between the year and the pages, counts
    // anywhere on the page: a margin column's citation, a foot broken over two lines.
    QTest::newRow("volume and number inside the page") << body
            + QStringList { u"Health Things, Vol. 103, No. 7, pp. 1801\u20131803, 2014"_s }
            + body << u"Issue"_s << u"7"_s;
    // The year in parentheses between the issue and the pages.
    const QStringList yearBetween
        = body + QStringList { u"Journal of Glaciology 86(10) (1988): 2165\u20132166"_s } + body;
    QTest::newRow("volume before the issue and the year inside the page")
        << yearBetween << u"Volume"_s << u"86"_s;
    QTest::newRow("issue before the year inside the page") << yearBetween << u"Issue"_s << u"10"_s;
    // A margin's citation broken before the volume, or after the issue's colon.
    const QStringList volumeOpensLine = body
        + QStringList { u"Citation: Berg A, Lind T (2013) A federated model approach to cancer"_s,
              u"screening. Nonlinear Differ. Equ. Appl."_s, u"96(8): 11\u201312"_s }
        + body;
    QTest::newRow("citation broken before its volume: volume")
        << volumeOpensLine << u"Volume"_s << u"96"_s;
    QTest::newRow("citation broken before its volume: issue")
        << volumeOpensLine << u"Issue"_s << u"8"_s;
    // The title's lines beside the margin come between the issue's colon and the pages.
    const QStringList pagesBelowTitle = body
        + QStringList { u"Citation: Berg A, Lind T (2023) Protein folding: Coupled regression"_s,
              u"across multiple sites. Weed Science 128(11):"_s, u"PROTEIN FOLDING: COUPLED"_s,
              u"REGRESSION ACROSS MULTIPLE"_s, u"275\u2013276"_s }
        + body;
    QTest::newRow("citation broken before its pages, the title between: volume")
        << pagesBelowTitle << u"Volume"_s << u"128"_s;
    QTest::newRow("citation broken before its pages, the title between: issue")
        << pagesBelowTitle << u"Issue"_s << u"11"_s;
    QTest::newRow("citation broken before its article number, a broken address below") << body
            + QStringList { u"Turbulent Flows. BMJ Open 126(6):"_s, u"e0264528."_s,
                  u"https://doi.org/10.1136/bmjopen-"_s, u"2019-0264528"_s }
            + body << u"Pages"_s << u"e0264528"_s;
    QTest::newRow("issue marker ending a line inside the page") << body
            + QStringList { u"Journal of Things \u00b7 Volume 94 \u00b7 Issue"_s,
                  u"2 \u00b7 Pages 12\u201330"_s }
            + body << u"Issue"_s << u"2"_s;
    // A column's footnote that breaks the volume's marker at its hyphen.
    const QStringList markerBroken = body
        + QStringList { u"\u2020 Journal of Things \u00b7 Vol-"_s,
              u"ume 94 \u00b7 Issue 2 \u00b7 June 2002 \u00b7 Pages 8\u20139"_s }
        + body;
    QTest::newRow("volume's marker broken at its hyphen inside the page")
        << markerBroken << u"Volume"_s << u"94"_s;
    QTest::newRow("issue after a volume's marker broken at its hyphen inside the page")
        << markerBroken << u"Issue"_s << u"2"_s;
    // A margin column that sets the citation a word to a line.
    QTest::newRow("volume and issue a word to a line") << body
            + QStringList { u"Volume"_s, u"169,"_s, u"Issue"_s, u"3,"_s, u"June"_s, u"2014,"_s,
                  u"Pages"_s, u"153\u2013154"_s }
            + body << u"Issue"_s << u"3"_s;
    // The foot below a reference list, its journal's name holding commas as a family name
    // and a given name would.
    const QStringList listAbove = body
        + QStringList { u"References"_s,
              u"[1] Berg, A., Meadows, Journal of Tests 109 (1952) 1689\u20131718."_s,
              u"[2] Lind, T., Glaciers, Journal of Ice 131 (1958) 1381\u20131409."_s,
              u"Anatomia, Histologia, Embryologia \u00b7 Volume 16 \u00b7 Issue 8 \u00b7 March "
              u"1985 "
              "\u00b7 Pages 1639\u20131640"_s,
              u"DOI 10.3390/rs25078562"_s };
    QTest::newRow("volume of a foot below the reference list")
        << listAbove << u"Volume"_s << u"16"_s;
    QTest::newRow("issue of a foot below the reference list") << listAbove << u"Issue"_s << u"8"_s;
    QTest::newRow("issue between the year and the pages inside the page")
        << body + QStringList { u"Biochimie, 1988, 13(12), 1941\u20131942"_s } + body << u"Issue"_s
        << u"12"_s;
    // A DOI of the SICI form holds a year in parentheses.
    QTest::newRow("a DOI's year is no issue") << QStringList {
        u"DOI 10.19300/3023-5176(2003)53:1553"_s, u"Journal of Things Vol. 53(7): 1553\u20131554"_s
    } + body << u"Issue"_s << u"7"_s;
    // A published paper's note inside the page, below its names: volume and issue before the
    // pages' "p.".
    const QStringList noted = body
        + QStringList { u"This is an electronic version of an Article published in"_s,
              u"Journal of Applied Things, 96(5), p. 2132\u20132135."_s,
              u"\u00a91985 Society of Applied Things."_s }
        + body;
    QTest::newRow("volume(issue), p. pages inside the page: volume")
        << noted << u"Volume"_s << u"96"_s;
    QTest::newRow("volume(issue), p. pages inside the page: issue")
        << noted << u"Issue"_s << u"5"_s;
    // A head that says where the paper is published, with its volume and issue.
    QTest::newRow("volume and number of an accepted paper's head") << headed(
        u"Accepted for publication in Journal of Things, Vol. 113, No. 12, pp. 160\u2013161, 2020"_s)
                                                                   << u"Issue"_s << u"12"_s;
    const QStringList biometrika = headed(u"Biometrika (2019), 106, 3, pp. 501\u2013515"_s);
    QTest::newRow("year, volume, issue and pages: volume") << biometrika << u"Volume"_s << u"106"_s;
    QTest::newRow("year, volume, issue and pages: issue") << biometrika << u"Issue"_s << u"3"_s;
}

void TestOldMetadataExtractor::publishersCitationLines()
{
    QFETCH(QStringList, firstPage);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    const PagesReader reader({ plainLines(firstPage) });
    OldMetadataExtractor driver(m_knowledgeBase.get());
    driver.SetDataSource(&reader);
    QCOMPARE(driver.Extract(field).value(0), expected);
}

// A review copy's foot names the journal at its left and its copyright in the middle, on one
// row below both columns; the reading gives the left column's lines, the name, the right
// column's lines, then the copyright.
void TestOldMetadataExtractor::journalBesideTheFootsCopyright_data()
{
    QTest::addColumn<qreal>("nameTop");
    QTest::addColumn<QString>("journal");
    QTest::newRow("on the foot's row") << qreal(755) << u"Journal of Applied Things"_s;
    QTest::newRow("a column's last line above the foot") << qreal(700) << QString();
}

void TestOldMetadataExtractor::journalBesideTheFootsCopyright()
{
    QFETCH(qreal, nameTop);
    QFETCH(QString, journal);
    QVector<Line> page { placed(u"Growth of Alpine Meadow Plants"_s, 17, 80),
        placed(u"Anna Berg"_s, 11, 110) };
    for (int i = 0; i < 10; ++i)
        page += placedAt(
            u"Left column line %1 of the introduction."_s.arg(i + 1), 9, 60, 400 + 12 * i, 230);
    page += placedAt(u"Journal of Applied Things"_s, 9, 60, nameTop, 130);
    for (int i = 0; i < 10; ++i)
        page += placedAt(
            u"Right column line %1 of the introduction."_s.arg(i + 1), 9, 312, 400 + 12 * i, 230);
    page += placedAt(u"Copyright \u00A9 2012 by ASME"_s, 9, 240, 755, 130);
    page += placedAt(u"PREPRINT FOR REVIEW / MD-12-1927-1"_s, 9, 355, 755, 200);
    const PagesReader reader({ page });
    OldMetadataExtractor driver(m_knowledgeBase.get());
    driver.SetDataSource(&reader);
    QCOMPARE(driver.Extract(u"PublJournal"_s).value(0), journal);
}

// Proceedings in a journal's issue print the volume's line in the page's foot, in a size of
// its own, below the reference list that fills the page's columns; on the first page the
// reading may give it inside an entry that the next page ends.
void TestOldMetadataExtractor::runningFootOfAReferenceListPage_data()
{
    QTest::addColumn<QVector<QVector<Line>>>("pages");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("expected");
    const QVector<Line> front { line(u"Growth of Alpine Meadow Plants"_s, 18, true),
        line(u"Anna Berg and Tomas Lind"_s, 11), line(u"Body text of the introduction."_s),
        line(u"More body text of the introduction."_s), line(u"References"_s, 10, true) };
    const QVector<Line> entries { line(u"Moreau, N., Harris, D. (1997). Urban Traffic"_s, 8),
        line(u"Networks. Development Engineering, 125(1),"_s, 8), line(u"1444\u20131447."_s, 8),
        line(u"Kamau, H., Watanabe, A. (1983). Household Consumption."_s, 8),
        line(u"Laryngo-Rhino-Otologie, 86(4), 1593\u20131606."_s, 8) };
    const Line foot = line(
        u"TUGboat, Volume 29 (2008), No. 3 \u2014 Proceedings of the 2008 Annual Meeting"_s, 9);
    const QVector<Line> footed = front + entries + QVector<Line> { foot };
    QTest::newRow("volume of the foot below the list's last entry")
        << QVector<QVector<Line>> { footed } << u"Volume"_s << u"29"_s;
    QTest::newRow("issue of the foot below the list's last entry")
        << QVector<QVector<Line>> { footed } << u"Issue"_s << u"3"_s;
    QTest::newRow("volume of the foot above the page's number")
        << QVector<QVector<Line>> { front + entries + QVector<Line> { foot, line(u"105"_s, 9) } }
        << u"Volume"_s << u"29"_s;
    // An entry that ends the page in the entries' size is one, though it cites a volume.
    QTest::newRow("an entry that ends the page in the entries' size")
        << QVector<QVector<Line>> { front + entries
               + QVector<Line> { line(
                   u"Tran, R. (2008). Heat Exchangers, Volume 29 (2008), No. 3, 1\u20139."_s, 8) } }
        << u"Volume"_s << QString();
    // The foot leaves the list as it was read: a cited entry's DOI broken over the foot's
    // lines above stays the entry's.
    const Line secondFoot = line(
        u"TUGboat, Volume 19 (1998), No. 2 \u2014 Proceedings of the 1998 Annual Meeting"_s, 9);
    QTest::newRow("a cited DOI broken above the foot stays the entry's") << QVector<QVector<Line>> {
        front + entries + QVector<Line> { line(u"546"_s, 9), secondFoot },
        QVector<Line> { line(u"Growth of Alpine Meadow Plants"_s, 9),
            line(u"Thorsteinsdottir, R., Rautenbach, P., Schwarz-Weber,"_s, 8),
            line(u"R. (1958). Urban Traffic Networks. Journal of"_s, 8),
            line(
                u"Archaeological Science, 25(11), 1124\u20131128. http://dx.doi.org/10.1016/"_s, 8),
            line(u"j.jbiomech.1958.01.732"_s, 8), secondFoot, line(u"547"_s, 9) }
    } << u"DOI"_s << QString();
    // The page's number above lines that end the page, the foot last: the foot, which both
    // pages print alike, keeps it from the page's edge no more.
    QVector<Line> numbered = front.mid(0, 4);
    for (int i = 0; i < 8; ++i)
        numbered += line(u"Body text line %1 of the introduction."_s.arg(i + 1));
    numbered += line(u"724"_s, 9);
    for (int i = 0; i < 6; ++i)
        numbered += line(u"Acknowledgement text line %1."_s.arg(i + 1));
    numbered += foot;
    QTest::newRow("pages from the numbers above the foot") << QVector<QVector<Line>> { numbered,
        QVector<Line> { line(u"Growth of Alpine Meadow Plants"_s, 9),
            line(u"Body text of the second page."_s), foot, line(u"725"_s, 9) } }
                                                           << u"Pages"_s << u"724-725"_s;
    // Two columns: the foot's number, under the left column, is read after that column's
    // lines, the right column and the foot's line after it.
    QVector<Line> columns;
    for (int i = 0; i < 4; ++i)
        columns
            += placed(front.at(i).GetText(), front.at(i).words.first().style.fontSize, 72 + 24 * i);
    for (int i = 0; i < 10; ++i)
        columns
            += placed(u"Left column line %1 of the introduction."_s.arg(i + 1), 9, 200 + 12 * i);
    columns += placed(u"752"_s, 9, 760);
    for (int i = 0; i < 10; ++i)
        columns
            += placed(u"Right column line %1 of the introduction."_s.arg(i + 1), 9, 200 + 12 * i);
    Line placedFoot = foot;
    placedFoot.box = QRectF(150, 760, 300, 9);
    columns += placedFoot;
    QTest::newRow("pages from the foot's number read amid the columns")
        << QVector<QVector<Line>> { columns,
               QVector<Line> { placed(u"Growth of Alpine Meadow Plants"_s, 9, 60),
                   placed(u"Body text of the second page."_s, 9, 200), placedFoot,
                   placed(u"753"_s, 9, 760) } }
        << u"Pages"_s << u"752-753"_s;
    const QVector<Line> body { line(u"Body text of the paper."_s),
        line(u"More body text of the paper."_s) };
    // The list goes on from the page before: the cited entry that ends the page is no foot.
    const QVector<Line> open = front
        + QVector<Line> { line(u"Moreau, N., Harris, D. (1997). Urban Traffic"_s, 8),
              line(u"Networks. Development Engineering, 125(1), 1444\u20131447."_s, 8),
              line(u"Ng, W., Dvo\u0159\u00e1k, K. (1997). Turbulent Flows of urban"_s, 8),
              line(u"1"_s, 9) };
    QTest::newRow("a cited entry that ends the list's next page names no journal")
        << QVector<QVector<Line>> { open,
               QVector<Line> { line(u"BERG AND LIND: GROWTH OF ALPINE MEADOW PLANTS"_s, 9),
                   line(u"traffic networks. Laryngo-Rhino-Otologie, 25(12), 1532\u20131535."_s, 8),
                   line(u"Kamau, H., Watanabe, A., Lind, T."_s, 8),
                   line(u"(1979). Wind Turbines of social networks. Journal of"_s, 8),
                   line(u"Applied Things, 38(10), 244\u2013269."_s, 8), line(u"2"_s, 9) } }
        << u"PublJournal3"_s << QString();
    // An entry left open at the first page's foot, its rest atop the next page: the foot
    // below it is the page's all the same, on both pages.
    const Line eighthFoot = line(
        u"TUGboat, Volume 8 (1987), No. 2 \u2014 Proceedings of the 1987 Annual Meeting"_s, 9);
    const QVector<QVector<Line>> openAtFoot { front + entries.mid(0, 3)
            + QVector<Line> { line(u"Kamau, H., Watanabe, A. (1983). Household Consumption,"_s, 8),
                line(u"Laryngo-Rhino-Otologie"_s, 8), eighthFoot, line(u"543"_s, 9) },
        QVector<Line> { line(u"Anna Berg, Tomas Lind"_s, 9),
            line(u"86(4), 1593\u20131606. http:"_s, 8),
            line(u"//dx.doi.org/10.1103/PhysRevLett.123.631129"_s, 8), line(u"544"_s, 9),
            eighthFoot } };
    QTest::newRow("volume of the foot below an entry that the next page ends")
        << openAtFoot << u"Volume"_s << u"8"_s;
    QTest::newRow("issue of the foot below an entry that the next page ends")
        << openAtFoot << u"Issue"_s << u"2"_s;
    // A proceedings paper's copyright foot in the entries' size below an entry that the next
    // page ends: the year is the foot's.
    QTest::newRow("year of a copyright foot below an entry left open") << QVector<QVector<Line>> {
        front + entries
            + QVector<
                Line> { line(u"Schmidt, L., Lind, T. (1985). Lithium-Ion Batteries. Metal Powder "
                             "Report,"_s,
                            8),
                line(u"\u00a9 2003 Anna Berg and Tomas Lind"_s, 8),
                line(u"Cascadilla Proceedings Project"_s, 8),
                line(u"Completed November 5, 2003"_s, 8) },
        QVector<Line> { line(u"2(10), 795\u2013820."_s, 8),
            line(u"Rousseau, D. (1976). Social Networks. Applied Things, 15(8), 882\u2013885."_s,
                8) }
            + body
    } << u"PublYear"_s << u"2003"_s;
    // The same foot below a numbered list whose entries' later lines hang from an indent, all
    // of the foot's lines at the labels' edge: the lines below the copyright are the page's
    // too, and the copyright line stays no hanging entry's line.
    QVector<Line> hung;
    qreal top = 72;
    for (const Line &frontLine : front) {
        hung += placedAt(frontLine.GetText(), frontLine.words.first().style.fontSize, 72, top, 300);
        top += 14;
    }
    const QStringList hungEntries { u"1. Moreau, N., Harris, D., Urban Traffic Networks, Journal"_s,
        u"of Applied Things 125 (1997) 1444\u20131447."_s,
        u"2. Kamau, H., Watanabe, A., Household Consumption, Metal"_s,
        u"Powder Report 86 (1983) 1593\u20131606."_s,
        u"3. Tran, R., Heat Exchangers of Meadows, Laryngo-Rhino-Otologie"_s,
        u"29 (2008) 1\u20139."_s,
        u"4. Schmidt, L., Lind, T., Lithium-Ion Batteries, Metal Powder Report 2 (1985)"_s };
    for (qsizetype i = 0; i < hungEntries.size(); ++i) {
        hung += placedAt(hungEntries.at(i), 8, i % 2 == 0 ? 72 : 86, top, 300);
        top += 11;
    }
    hung += placedAt(u"\u00a9 2003 Anna Berg and Tomas Lind"_s, 8, 72, top + 6, 120);
    hung += placedAt(u"Cascadilla Proceedings Project"_s, 8, 72, top + 24, 110);
    hung += placedAt(u"Completed November 5, 2003"_s, 8, 72, top + 35, 110);
    QTest::newRow("year of a copyright foot below a hanging entry left open")
        << QVector<QVector<Line>> { hung,
               QVector<Line> { placedAt(u"795\u2013820."_s, 8, 86, 72, 60),
                   placedAt(u"5. Rousseau, D., Social Networks, Applied Things 15 (1976) "
                            "882\u2013885."_s,
                       8, 72, 83, 300) }
                   + body }
        << u"PublYear"_s << u"2003"_s;
    QTest::newRow("issue after the volume's year on page 2")
        << QVector<QVector<Line>> { front.mid(0, 4),
               QVector<Line> { line(u"TUGboat, Volume 24 (2003), No. 2 \u2014 Proceedings of the "
                                    "2003 Annual Meeting"_s,
                   9) }
                   + body }
        << u"Issue"_s << u"2"_s;
}

void TestOldMetadataExtractor::runningFootOfAReferenceListPage()
{
    QFETCH(QVector<QVector<Line>>, pages);
    QFETCH(QString, field);
    QFETCH(QString, expected);
    const PagesReader reader(pages);
    OldMetadataExtractor driver(m_knowledgeBase.get());
    driver.SetDataSource(&reader);
    QCOMPARE(driver.Extract(field).value(0), expected);
}

void TestOldMetadataExtractor::linesForAuthorAndTitle_data()
{
    QTest::addColumn<QStringList>("firstPage");
    QTest::addColumn<QStringList>("secondPage");
    QTest::addColumn<QStringList>("texts");

    QTest::newRow("one-page document: cut before the abstract")
        << QStringList { u"Title"_s, u"Anna Berg"_s, u"ABSTRACT"_s, u"Body"_s } << QStringList {}
        << QStringList { u"Title"_s, u"Anna Berg"_s };
    QTest::newRow("no abstract: up to the last skip word")
        << QStringList { u"Title"_s, u"Anna Berg"_s, u"Institute of Things"_s, u"Body"_s }
        << QStringList {} << QStringList { u"Title"_s, u"Anna Berg"_s, u"Institute of Things"_s };
    QTest::newRow("no abstract: a cover page's last name below the last skip word is kept")
        << QStringList { u"Title"_s, u"Anna Berg"_s, u"Institute of Things"_s, u"Tomas Lind"_s }
        << QStringList {}
        << QStringList { u"Title"_s, u"Anna Berg"_s, u"Institute of Things"_s, u"Tomas Lind"_s };
    QTest::newRow("no abstract: a cover page's last name and address in its country are kept")
        << QStringList { u"Title"_s, u"Anna Berg"_s, u"Institute of Things"_s, u"Tomas Lind"_s,
               u"Stockholms universitet, Stockholm, Sweden"_s }
        << QStringList {}
        << QStringList { u"Title"_s, u"Anna Berg"_s, u"Institute of Things"_s, u"Tomas Lind"_s,
               u"Stockholms universitet, Stockholm, Sweden"_s };
    // A centred block breaks a long address before its country, which stands alone on its line.
    QTest::newRow("no abstract: a cover page's last name and address broken before its country "
                  "are kept")
        << QStringList { u"Title"_s, u"Anna Berg"_s, u"Institute of Things"_s, u"Tomas Lind"_s,
               u"Stockholms universitet, Frescati Campus, Stockholm,"_s, u"Sweden"_s }
        << QStringList {}
        << QStringList { u"Title"_s, u"Anna Berg"_s, u"Institute of Things"_s, u"Tomas Lind"_s,
               u"Stockholms universitet, Frescati Campus, Stockholm,"_s, u"Sweden"_s };
    QTest::newRow("no abstract: a cover page's last name and address broken before USA are kept")
        << QStringList { u"Title"_s, u"Anna Berg"_s, u"Institute of Things"_s, u"Tomas Lind"_s,
               u"Oceanographic Institution, Woods Hole, MA,"_s, u"USA"_s }
        << QStringList {}
        << QStringList { u"Title"_s, u"Anna Berg"_s, u"Institute of Things"_s, u"Tomas Lind"_s,
               u"Oceanographic Institution, Woods Hole, MA,"_s, u"USA"_s };
    QTest::newRow("no abstract: a cover page's last name and address in Korea are kept")
        << QStringList { u"Title"_s, u"Anna Berg"_s, u"Institute of Things"_s, u"Tomas Lind"_s,
               u"Hanbat Campus, Daejeon, Republic of Korea"_s }
        << QStringList {}
        << QStringList { u"Title"_s, u"Anna Berg"_s, u"Institute of Things"_s, u"Tomas Lind"_s,
               u"Hanbat Campus, Daejeon, Republic of Korea"_s };
    QTest::newRow("no abstract: a cover page's last line of three names, its address in its "
                  "country, are kept")
        << QStringList { u"Title"_s, u"Anna Berg"_s, u"Institute of Things"_s,
               u"Thi Thu Pham, Van Long Hoang and Khalid Al-Mansouri"_s,
               u"Stockholms universitet, Stockholm, Sweden"_s }
        << QStringList {}
        << QStringList { u"Title"_s, u"Anna Berg"_s, u"Institute of Things"_s,
               u"Thi Thu Pham, Van Long Hoang and Khalid Al-Mansouri"_s,
               u"Stockholms universitet, Stockholm, Sweden"_s };
    // A report's cover whose groups of names fill it: the last groups stand atop the next page.
    QTest::newRow("no abstract: a cover's names and addresses go on atop the next page")
        << QStringList { u"Title"_s, u"Anna Berg"_s, u"Institute of Things, Stockholm, Sweden"_s }
        << QStringList { u"Tomas Lind and Eva Holm"_s, u"Stockholms universitet, Stockholm,"_s,
               u"Sweden"_s, u"Title 2"_s, u"Body"_s }
        << QStringList { u"Title"_s, u"Anna Berg"_s, u"Institute of Things, Stockholm, Sweden"_s,
               u"Tomas Lind and Eva Holm"_s, u"Stockholms universitet, Stockholm,"_s, u"Sweden"_s };
    QTest::newRow("no abstract: a cover's names atop the next page, the last one broken")
        << QStringList { u"Title"_s, u"Anna Berg"_s, u"Institute of Things, Stockholm, Sweden"_s }
        << QStringList { u"Tomas Lind and Eva M. Lo"_s, u"Bianco"_s,
               u"Stockholms universitet, Stockholm, Sweden"_s, u"Title 2"_s, u"Body"_s }
        << QStringList { u"Title"_s, u"Anna Berg"_s, u"Institute of Things, Stockholm, Sweden"_s,
               u"Tomas Lind and Eva M. Lo"_s, u"Bianco"_s,
               u"Stockholms universitet, Stockholm, Sweden"_s };
    // The page breaks the cover's last address: its rest stands atop the next page.
    QTest::newRow("no abstract: a cover's address broken by the page goes on atop the next")
        << QStringList { u"Title"_s, u"Anna Berg"_s, u"Institute of Things, Stockholm, Sweden"_s,
               u"Tomas Lind"_s, u"Institute of Marine Research, Stockholms"_s }
        << QStringList { u"universitet, Stockholm, Sweden"_s, u"Eva Holm"_s,
               u"Institute of Things, Stockholm, Sweden"_s, u"Title 2"_s, u"Body"_s }
        << QStringList { u"Title"_s, u"Anna Berg"_s, u"Institute of Things, Stockholm, Sweden"_s,
               u"Tomas Lind"_s, u"Institute of Marine Research, Stockholms"_s,
               u"universitet, Stockholm, Sweden"_s, u"Eva Holm"_s,
               u"Institute of Things, Stockholm, Sweden"_s };
    QTest::newRow("no abstract: a cover's country alone atop the next page")
        << QStringList { u"Title"_s, u"Anna Berg"_s, u"Tomas Lind"_s,
               u"Institute of Things, Stockholm,"_s }
        << QStringList { u"Sweden"_s, u"Title 2"_s, u"Body"_s }
        << QStringList { u"Title"_s, u"Anna Berg"_s, u"Tomas Lind"_s,
               u"Institute of Things, Stockholm,"_s, u"Sweden"_s };
    QTest::newRow("no abstract: a cover's last address not gone on atop the next page stays")
        << QStringList { u"Title"_s, u"Anna Berg"_s, u"Institute of Things, Stockholm,"_s }
        << QStringList { u"Introduction to the problem of things"_s, u"Body"_s }
        << QStringList { u"Title"_s, u"Anna Berg"_s, u"Institute of Things, Stockholm,"_s };
    // The country list names it "T\u00fcrkiye", as few addresses do.
    QTest::newRow("no abstract: a cover's names go on atop the next page up to Turkey")
        << QStringList { u"Title"_s, u"Anna Berg"_s, u"Institute of Things, Stockholm, Sweden"_s }
        << QStringList { u"Wanjiru M\u00fcller"_s, u"Physics Division, Bo\u011fazi\u00e7i"_s,
               u"\u00dcniversitesi, \u0130stanbul, Turkey"_s, u"Title 2"_s, u"Body"_s }
        << QStringList { u"Title"_s, u"Anna Berg"_s, u"Institute of Things, Stockholm, Sweden"_s,
               u"Wanjiru M\u00fcller"_s, u"Physics Division, Bo\u011fazi\u00e7i"_s,
               u"\u00dcniversitesi, \u0130stanbul, Turkey"_s };
    QTest::newRow("no abstract: names atop the next page without an address in its country stay")
        << QStringList { u"Title"_s, u"Anna Berg"_s, u"Institute of Things, Stockholm, Sweden"_s }
        << QStringList { u"Reviewed by Tomas Lind"_s, u"Approved by Eva Holm"_s, u"Body"_s }
        << QStringList { u"Title"_s, u"Anna Berg"_s, u"Institute of Things, Stockholm, Sweden"_s };
    QTest::newRow("no abstract: names atop the next page below a cover's other end stay")
        << QStringList { u"Title"_s, u"Anna Berg"_s, u"Institute of Things"_s }
        << QStringList { u"Tomas Lind"_s, u"Stockholms universitet, Stockholm, Sweden"_s }
        << QStringList { u"Title"_s, u"Anna Berg"_s, u"Institute of Things"_s };
    QTest::newRow("no abstract: a long line of no names above an address in its country is cut")
        << QStringList { u"Title"_s, u"Anna Berg"_s, u"Institute of Things"_s,
               u"We thank the referees for their comments on the first draft"_s,
               u"Stockholms universitet, Stockholm, Sweden"_s }
        << QStringList {} << QStringList { u"Title"_s, u"Anna Berg"_s, u"Institute of Things"_s };
    QTest::newRow("no abstract: short lines of no address below the last skip word are cut")
        << QStringList { u"Title"_s, u"Anna Berg"_s, u"Institute of Things"_s,
               u"Received May 2019"_s, u"Revised June 2019"_s }
        << QStringList {} << QStringList { u"Title"_s, u"Anna Berg"_s, u"Institute of Things"_s };
    QTest::newRow("skip word only inside a word: nothing cut")
        << QStringList { u"Title"_s, u"Institutes"_s, u"Body"_s } << QStringList {}
        << QStringList { u"Title"_s, u"Institutes"_s, u"Body"_s };
    QTest::newRow("name followed by at least five characters") << QStringList { u"Title"_s,
        u"Abstract: we study"_s } << QStringList {} << QStringList { u"Title"_s };
    QTest::newRow("three characters before the name: no heading")
        << QStringList { u"Title"_s, u"1. Abstract"_s, u"Abstracts"_s } << QStringList {}
        << QStringList { u"Title"_s, u"1. Abstract"_s, u"Abstracts"_s };
    QTest::newRow("empty first page: the second is read")
        << QStringList {} << QStringList { u"Title"_s, u"Summary"_s } << QStringList { u"Title"_s };
}

void TestOldMetadataExtractor::linesForAuthorAndTitle()
{
    QFETCH(QStringList, firstPage);
    QFETCH(QStringList, secondPage);
    QFETCH(QStringList, texts);
    QVector<QVector<Line>> pages { plainLines(firstPage) };
    if (!secondPage.isEmpty())
        pages.append(plainLines(secondPage));
    const PagesReader reader(pages);
    OldMetadataExtractor driver(m_knowledgeBase.get());
    driver.SetDataSource(&reader);
    QStringList result;
    for (const Line &l : driver.GetLinesForAuthorAndTitle())
        result.append(l.GetText());
    QCOMPARE(result, texts);
}

void TestOldMetadataExtractor::citationInsideAnExcerpt_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("first");
    QTest::newRow("volume") << u"Volume"_s << u"152"_s;
    QTest::newRow("pages wider than the file") << u"Pages"_s << u"1651-1662"_s;
    QTest::newRow("year") << u"PublYear"_s << u"2002"_s;
}

void TestOldMetadataExtractor::citationInsideAnExcerpt()
{
    QFETCH(QString, name);
    QFETCH(QString, first);
    // Two pages of a twelve-page article: the citation line sits mid-page, under the abstract,
    // and the body has bare numbers before parentheses and after commas.
    QStringList page = numbered(u"line"_s, 45);
    page[10] = u"We sampled 12 (of 30) sites, 3-4 times a year."_s;
    page[22] = u"Ocean Letters 2002; 152(9):1651\u20131662, February"_s;
    const PagesReader reader({ plainLines(page), plainLines(numbered(u"more"_s, 40)) });
    OldMetadataExtractor driver(m_knowledgeBase.get());
    driver.SetDataSource(&reader);
    const QVector<QString> candidates = driver.Extract(name);
    QVERIFY2(!candidates.isEmpty(), qPrintable(name));
    QCOMPARE(candidates.first(), first);
}

void TestOldMetadataExtractor::yearOutsideTheAbstract_data()
{
    QTest::addColumn<QStringList>("page");
    QTest::addColumn<QStringList>("years");

    QStringList withAbstract = numbered(u"head"_s, 7);
    withAbstract[1] = u"Printed 2011"_s;
    withAbstract << u"Abstract"_s << u"In 1999 we began."_s << u"body"_s << u"body"_s << u"body"_s
                 << QString() << u"Copyright 2012"_s;
    QTest::newRow("abstract body skipped, foot from the blank line")
        << withAbstract << QStringList { u"2011"_s, u"2012"_s };

    QStringList long45 = numbered(u"line"_s, 45);
    long45[2] = u"Published 2001"_s;
    long45[24] = u"Middle 2002"_s;
    long45[34] = u"Foot 2003"_s;
    QTest::newRow("45 lines without abstract: 1-20 and 31-45")
        << long45 << QStringList { u"2001"_s, u"2003"_s };

    QStringList short25 = numbered(u"line"_s, 25);
    short25[22] = u"Foot 2004"_s;
    QTest::newRow("25 lines without abstract: the foot is read when the head has no year")
        << short25 << QStringList { u"2004"_s };

    QStringList middleOnly = numbered(u"line"_s, 45);
    middleOnly[24] = u"Ocean Letters 2002; 15(3):101-117"_s;
    QTest::newRow("the whole page is read when its edges have no year")
        << middleOnly << QStringList { u"2002"_s };

    // Numbered affiliations, one of them an acronym before its city ("4 KAIST, Daejeon, ..."),
    // as a name before its given name reads; the date below them.
    const QStringList affiliationsOverDate { u"Hearing Aids: Evidence from Panel Data"_s,
        u"Chiara Rossi 1 , Jan Ter Horst 3 , Nur Aina binti Ismail 2,5 , Joost"_s,
        u"Nkosi 2,3 , Dagny Wu 4,3 and Xiadani Grabowski 1"_s,
        u"1 Pontificia Universidad Cat\u00F3lica de Chile, Santiago, Chile"_s,
        u"2 University of Oulu, Oulu, Finland"_s,
        u"3 Indian Institute of Science, Bengaluru, India"_s,
        u"4 KAIST, Daejeon, Republic of Korea"_s,
        u"5 Norwegian University of Life Sciences, \u00C5s, Norway"_s, u"July 1991"_s,
        u"Abstract"_s,
        u"a problem of long standing interest in the field. We describe the data, the method"_s,
        u"experiments in turn, and discuss the results in the light of earlier studies. Our"_s,
        u"suggest that the proposed approach performs well across a wide range of conditions"_s,
        u"remaining simple to implement. Several limitations remain, and we outline directions"_s,
        u"Key words: finite elements, survey methodology, spectroscopy"_s, u"1"_s };
    QTest::newRow("a date below numbered affiliations that read as an entry's names")
        << affiliationsOverDate << QStringList { u"1991"_s };

    QStringList pagesAfterIssue = numbered(u"line"_s, 45);
    pagesAfterIssue[2] = u"Published 2009"_s;
    pagesAfterIssue[24] = u"164(2), 1858\u20131859"_s;
    QTest::newRow("the first page after volume and issue is no year")
        << pagesAfterIssue << QStringList { u"2009"_s };
}

void TestOldMetadataExtractor::yearOutsideTheAbstract()
{
    QFETCH(QStringList, page);
    QFETCH(QStringList, years);
    const PagesReader reader({ plainLines(page) });
    OldMetadataExtractor driver(m_knowledgeBase.get());
    driver.SetDataSource(&reader);
    QStringList found = QStringList(driver.Extract(u"PublYear"_s).toList());
    found.sort();
    QCOMPARE(found, years);
}

void TestOldMetadataExtractor::yearBehindAPageOfFloats_data()
{
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second");
    QTest::addColumn<QStringList>("years");

    const QStringList floats { u"DOE ET AL.: GENETIC DESIGN OF POWER GRIDS"_s,
        u"Table 1. Parameters of the data sets used in this study."_s, u"Case A B C"_s,
        u"89.61 57.92 49.94"_s, u"35.82 29.80 52.64"_s, u"1"_s };
    QStringList front { u"Submitted to Geophysical Research Letters, January 2014"_s,
        u"Genetic Design of Power Grids"_s, u"Jane Doe and Wei Zhang"_s };
    front << QStringList(12, u"Body text of the paper that runs on and on in the column."_s);
    QTest::newRow("a page of floats ahead of the title page's dateline")
        << floats << front << QStringList { u"2014"_s };
    QStringList text = QStringList(12, u"Body text of the paper that runs on and on in the column."_s);
    text.prepend(u"Genetic Design of Power Grids"_s);
    QStringList later = QStringList(12, u"Body text of the paper that runs on and on in the column."_s);
    later[3] = u"The survey of 2014 gave the data."_s;
    QTest::newRow("a first page of text: the second page's body names no date")
        << text << later << QStringList {};
    // A monograph's title page with its authors' addresses, undated; the page after it gives
    // the subject classification's edition and the manuscript's history.
    QStringList titlePage { u"On the Measurement of Freight Rail: Stochastic"_s,
        u"Sampling over Decades of Records"_s, u"I. D. Featherstonehaugh"_s, u"U. Kowalczyk"_s };
    for (int i = 0; i < 5; ++i)
        titlePage << u"Department of Mathematics, EPFL, Lausanne, Switzerland"_s
                  << u"Email address: i.featherstonehaugh@kitano-u.ac.jp"_s;
    QStringList verso { u"1991 Mathematics Subject Classification. Primary 55A25; Secondary 15B36"_s,
        u"Key words and phrases. control theory, finite elements, remote sensing,"_s,
        u"spectroscopy"_s, u"Received by the editor March 12, 1999, and in revised form June 3, 2000."_s };
    verso << QStringList(8, u"Abstract. Body text of the paper that runs on and on in the column."_s);
    QTest::newRow("an undated title page, the manuscript's history on the next page")
        << titlePage << verso << QStringList { u"2000"_s, u"1999"_s };
    verso[3] = u"The survey of 2014 gave the data."_s;
    QTest::newRow("an undated title page, a year in the next page's text")
        << titlePage << verso << QStringList {};
    // The manuscript's date in the foot of the last page, below its reference list.
    QStringList last(8, u"Body text of the paper that runs on and on in the column."_s);
    last << u"References"_s
         << u"[1] Holm, K., Seeds of meadows, Plant Ecology 12 (1990) 1\u20139."_s
         << u"Date: 8 January 2023."_s << u"2010 Mathematics Subject Classification. 05C15."_s;
    QTest::newRow("an undated title page, the manuscript's date below the next page's list")
        << titlePage << last << QStringList { u"2023"_s };
    // A mathematics class runs its foot's notes on in one line: the date, then the subject
    // classification's edition.
    QStringList runOn = last.mid(0, last.size() - 1);
    runOn.last() = u"Date: November 16, 1995. 2010 Mathematics Subject Classification. 29A37. Key "
                   "words and phrases."_s;
    QTest::newRow("an undated title page, the date run on into the subject classification")
        << titlePage << runOn << QStringList { u"1995"_s };
    QStringList chapter(8, u"Body text of the paper that runs on and on in the column."_s);
    chapter << u"In: Tomas Lind (ed.), Meadows of the North, pp."_s
            << u"867\u2013870. Edinburgh: Edinburgh University Press, 2021."_s << u"868"_s;
    QTest::newRow("an undated title page, its chapter's note at the next page's foot")
        << titlePage << chapter << QStringList { u"2021"_s };
    QStringList noted(8, u"Body text of the paper that runs on and on in the column."_s);
    noted << u"References"_s
          << u"[1] Holm, K., Seeds of meadows, Plant Ecology 12 (1990) 1\u20139."_s
          << u"Proceedings of the 12th Workshop on Alpine Meadow Science (AMS 2019),"_s
          << u"Uppsala, Sweden, November 2, 2019."_s << u"2"_s;
    QTest::newRow("an undated title page, its meeting's note below the next page's list")
        << titlePage << noted << QStringList { u"2019"_s };
    // A workshop's note dated by its month alone; a cited entry's proceedings at the list's
    // end date nothing.
    QStringList workshop(8, u"Body text of the paper that runs on and on in the column."_s);
    workshop << u"References"_s
             << u"[1] Holm, K., Seeds of meadows, Plant Ecology 12 (1990) 1\u20139."_s
             << u"Proceedings of the 11th Workshop on Alpine Meadow Sci-"_s
             << u"ence (AMS 1993), Uppsala, Sweden, October 1993."_s;
    QTest::newRow("an undated title page, its workshop's note by month below the next list")
        << titlePage << workshop << QStringList { u"1993"_s };
    workshop.replace(workshop.size() - 2,
        u"[2] Lind, T., Growth of meadows. In Proceedings of the 11th Workshop on Alpine "
        "Meadow Sci-"_s);
    QTest::newRow("an undated title page, a cited entry's proceedings by month at the list's end")
        << titlePage << workshop << QStringList {};
    // A series volume's foot of editors, proceedings, pages and year, carried over with the
    // title's footnote below the list; an entry of the list citing such a volume dates nothing.
    QStringList series(8, u"Body text of the paper that runs on and on in the column."_s);
    series << u"References"_s
           << u"[1] Holm, K., Seeds of meadows, Plant Ecology 12 (1990) 1\u20139."_s
           << u"\u22C6 These authors contributed equally to this work."_s
           << u"London et al. (Eds.): FMC 1998, Proceedings of the International Conference on"_s
           << u"Formal Methods, LNCS 11250, pp. 1142\u20131144, 1998."_s;
    QTest::newRow("an undated title page, its series volume's foot below the next page's list")
        << titlePage << series << QStringList { u"1998"_s };
    series.replace(series.size() - 2,
        u"[2] Lind, T., Growth of meadows. In: London et al. (Eds.): FMC 1998, Proceedings of"_s);
    QTest::newRow("an undated title page, a cited entry's series volume at the list's end")
        << titlePage << series << QStringList {};
    // A title block run over to the next page: its date below the last names there, above
    // the abstract's text.
    const QString abstractLine
        = u"The present work addresses a problem of long standing interest in the field."_s;
    QStringList runOver { u"Department of Chemistry"_s, u"Seoul National University"_s,
        u"m.vandenbosch@valmont.fr"_s, u"June 13, 2024"_s };
    runOver << QStringList(6, abstractLine);
    QTest::newRow("a title block run over to the next page, its date there")
        << titlePage << runOver << QStringList { u"2024"_s };
    // A table set at the next page's top, above the names run over: its rows of figures.
    QStringList belowTable { u"Table 1: Results for the runs used in this study."_s, u"Case"_s };
    for (int row = 0; row < 16; ++row)
        belowTable << u"%1.24"_s.arg(10 + row);
    belowTable << runOver;
    QTest::newRow("a title block run over below a table on the next page, its date there")
        << titlePage << belowTable << QStringList { u"2024"_s };
    runOver.remove(3);
    runOver[5] = u"The measurements of the survey of 2014 were repeated under controlled "
                 "conditions."_s;
    QTest::newRow("a title block run over to the next page, a year in the text below it")
        << titlePage << runOver << QStringList {};
    // A preprint's note of the meeting that took it or heard it, carried over to the next
    // page's foot or head by a full title page.
    QStringList published(8, u"Body text of the paper that runs on and on in the column."_s);
    published << u"Corresponding author."_s
              << u"Published at the International Conference on Learning Systems 2012"_s;
    QTest::newRow("an undated title page, the meeting's cued note at the next page's foot")
        << titlePage << published << QStringList { u"2012"_s };
    QStringList presented(8, u"Body text of the paper that runs on and on in the column."_s);
    presented.prepend(u"Presented at the Workshop on Trustworthy Data Science,"_s);
    presented.insert(1, u"1998"_s);
    QTest::newRow("an undated title page, the meeting's note broken at the next page's head")
        << titlePage << presented << QStringList { u"1998"_s };
    published.replace(published.size() - 1,
        u"[2] Lind, T., Published at the Conference on Meadows 2010, 1\u20139."_s);
    QTest::newRow("an undated title page, a cited entry's meeting at the next page's foot")
        << titlePage << published << QStringList {};
    last.replace(last.size() - 2, u"Draft chapter, September 2008. Comments welcome."_s);
    QTest::newRow("an undated title page, the draft's date on the next page")
        << titlePage << last << QStringList { u"2008"_s };
    // A transactions' note of the manuscript's dates that the title page's floats pushed to
    // the next page's foot, below its list.
    QStringList pushed = last.mid(0, last.size() - 2);
    pushed << u"Manuscript received November 14, 1991; revised June 28, 1992; accepted July 13, "
              "1992. This work was supported by the Research Council of Norway."_s
           << u"J. Doe is with the University of Otago, Dunedin, New Zealand."_s;
    QTest::newRow("an undated title page, the manuscript's received note below the next list")
        << titlePage << pushed << QStringList { u"1992"_s, u"1991"_s };
    // A laboratory's preprint, undated but for its report's number in the page's head.
    const QList<QPair<QString, QString>> reports { { u"CERN-EP-2019-123"_s, u"2019"_s },
        { u"DESY 2004-212"_s, u"2004"_s }, { u"KEK Preprint 2014-128"_s, u"2014"_s },
        { u"HELIX-2-2014-017"_s, u"2014"_s } };
    for (const auto &[number, year] : reports) {
        QStringList preprint = text;
        preprint.prepend(number);
        QTest::addRow("a laboratory's report number: %s", qPrintable(number))
            << preprint << later << QStringList { year };
    }
    QStringList funded = text;
    funded.prepend(u"Supported by grant IITP-2022-0-00123"_s);
    QTest::newRow("a grant's number in a sentence of the page's head dates nothing")
        << funded << later << QStringList {};
}

void TestOldMetadataExtractor::yearBehindAPageOfFloats()
{
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    QFETCH(QStringList, years);
    const PagesReader reader({ plainLines(first), plainLines(second) });
    OldMetadataExtractor driver(m_knowledgeBase.get());
    driver.SetDataSource(&reader);
    QCOMPARE(QStringList(driver.Extract(u"PublYear"_s).toList()), years);
}

void TestOldMetadataExtractor::yearOfAMeetingsPaper_data()
{
    QTest::addColumn<QStringList>("page");
    QTest::addColumn<QVector<QString>>("years");

    const QStringList body(12, u"Body text of the paper."_s);
    const QStringList meeting { u"Proceedings of the ASAE 2024"_s,
        u"Alpine Meadow Technical Conference and Exposition"_s, u"AMTC2024"_s,
        u"August 17\u201327, 2024, Pittsburgh, PA"_s, u"AMTC2024-107765"_s,
        u"GROWTH OF ALPINE MEADOW PLANTS"_s, u"Anna Berg"_s };
    QTest::newRow("the meeting's year before the copyright of a later typesetting")
        << meeting + body + QStringList { u"Copyright \u00A9 2026 by ASAE"_s }
        << QVector<QString> { u"2024"_s, u"2026"_s };
    QTest::newRow("the meeting's name and dates in the foot")
        << QStringList { u"Growth of Alpine Meadow Plants"_s, u"Anna Berg"_s } + body
            + QStringList { u"Copyright \u00A9 2026"_s,
                  u"Proceedings of the 2024 Alpine Meadow Symposium"_s,
                  u"12\u201314 May 2024, Uppsala, Sweden"_s }
        << QVector<QString> { u"2024"_s, u"2026"_s };
    QTest::newRow("a meeting's name without its dates leaves the copyright first")
        << QStringList { u"Proceedings of the ASAE 2024 Alpine Meadow Conference"_s,
               u"Growth of Alpine Meadow Plants"_s, u"Anna Berg"_s }
            + body + QStringList { u"Copyright \u00A9 2026 by ASAE"_s }
        << QVector<QString> { u"2026"_s, u"2024"_s };
    QTest::newRow("dates of another year than the name's")
        << QStringList { u"Proceedings of the ASAE 2024 Alpine Meadow Conference"_s,
               u"August 17\u201327, 2025, Pittsburgh, PA"_s, u"Growth of Alpine Meadow Plants"_s }
            + body + QStringList { u"Copyright \u00A9 2026 by ASAE"_s }
        << QVector<QString> { u"2026"_s, u"2025"_s, u"2024"_s };
    // The class's own citation of the paper in the first page's foot, which reads like an
    // entry by author and year.
    const QStringList ownCitation { u"Placeholder for the DOI and copyright text."_s,
        u"Berg, Anna (2017): Growth of Alpine Meadow Plants.Tagungsband Alpine Meadows 2017."_s,
        u"Alpine Society.DOI: xxxxxx"_s };
    QTest::newRow("the year of the paper's own citation in the foot")
        << QStringList { u"Growth of Alpine Meadow Plants"_s, u"Anna Berg"_s } + body
            + ownCitation
        << QVector<QString> { u"2017"_s };
    QTest::newRow("an entry's year in the foot whose journal ends in another year")
        << QStringList { u"Growth of Alpine Meadow Plants"_s, u"Anna Berg"_s } + body
            + QStringList { u"Berg, Anna (2017): Growth of Meadows. Alpine Meadows 2016."_s }
        << QVector<QString> {};
    QTest::newRow("the meeting's place and dates in the foot, read as no cited names")
        << QStringList { u"Growth of Alpine Meadow Plants"_s, u"Anna Berg"_s } + body
            + QStringList { u"Proceedings of the Alpine Meadow Symposium (AMS 2017),"_s,
                  u"Uppsala, Sweden, August 16\u201319, 2017, pp. 295\u2013297."_s, u"295"_s }
        << QVector<QString> { u"2017"_s };
    QTest::newRow("a meeting's place of three words and dates in the foot, no cited names")
        << QStringList { u"Growth of Alpine Meadow Plants"_s, u"Anna Berg"_s } + body
            + QStringList { u"Proceedings of the Alpine Meadow Symposium (AMS 2017), La"_s,
                  u"Laguna, Tenerife, Spain, August 9, 2017. Copyright \u00A9 2017 for this "
                  "paper by its authors."_s,
                  u"1"_s }
        << QVector<QString> { u"2017"_s };
    QTest::newRow("a paper numbered with its year") << QStringList {
        u"Paper 4973-2018"_s, u"Growth of Alpine Meadow Plants"_s, u"Anna Berg, Westat"_s
    } + body << QVector<QString> { u"2018"_s };
    QTest::newRow("a paper's number with letters before it and a dash")
        << QStringList { u"Paper BI5433\u20132007"_s, u"Growth of Alpine Meadow Plants"_s } + body
        << QVector<QString> { u"2007"_s };
    QTest::newRow("a range of numbers without the paper's label")
        << QStringList { u"Runs 4973-2018"_s, u"Growth of Alpine Meadow Plants"_s } + body
        << QVector<QString> {};
    QTest::newRow("a paper numbered with a number that could be a year")
        << QStringList { u"Paper 1828-2018"_s, u"Growth of Alpine Meadow Plants"_s } + body
        << QVector<QString> { u"2018"_s };
    QTest::newRow("running text's paper before a period of years") << QStringList {
        u"Growth of Alpine Meadow Plants"_s, u"This paper 1998-2004 follows the meadows."_s
    } + body << QVector<QString> {};
}

void TestOldMetadataExtractor::yearOfAMeetingsPaper()
{
    QFETCH(QStringList, page);
    QFETCH(QVector<QString>, years);
    const PagesReader reader({ plainLines(page) });
    OldMetadataExtractor driver(m_knowledgeBase.get());
    driver.SetDataSource(&reader);
    QCOMPARE(driver.Extract(u"PublYear"_s), years);
}

void TestOldMetadataExtractor::keywordsWindow_data()
{
    QTest::addColumn<int>("headingLine");
    QTest::addColumn<bool>("found");
    QTest::addColumn<int>("lastFollowingLine");
    QTest::addColumn<bool>("pageThreeRead");
    // 60 lines over pages of 10, 20 and 30 lines: the first 15 + 4 are read. Pages 1-2 alone
    // would give the first page's 10 + 4: a list that ends before that needs no third page.
    QTest::newRow("19th line") << 18 << true << -1 << true;
    QTest::newRow("20th line") << 19 << false << -1 << true;
    QTest::newRow("list ends within the first pages' part") << 9 << true << 12 << false;
    QTest::newRow("list reaches the first pages' part's end") << 10 << true << 13 << true;
}

void TestOldMetadataExtractor::keywordsWindow()
{
    QFETCH(int, headingLine);
    QFETCH(bool, found);
    QFETCH(int, lastFollowingLine);
    QFETCH(bool, pageThreeRead);
    QStringList texts = numbered(u"Running text of the paper goes on in line"_s, 60);
    // Each line ends with a separator: the list goes on in the next.
    texts[headingLine] = u"Keywords: Meadow; Alpine;"_s;
    for (int i = headingLine + 1; i < lastFollowingLine; ++i)
        texts[i] = u"Field studies of highland plants;"_s;
    if (lastFollowingLine >= 0)
        texts[lastFollowingLine] = u"Tundra; Permafrost soils here"_s;
    const PagesReader reader(
        { plainLines(texts.mid(0, 10)), plainLines(texts.mid(10, 20)), plainLines(texts.mid(30)) });
    OldMetadataExtractor driver(m_knowledgeBase.get());
    driver.SetDataSource(&reader);
    const QVector<QString> keywords = driver.Extract(u"Keywords"_s);
    QCOMPARE(keywords.contains(u"meadow"_s), found);
    QCOMPARE(keywords.contains(u"tundra"_s), lastFollowingLine >= 0);
    QCOMPARE(reader.wasRead(3), pageThreeRead);
}

// The list is read wherever the front matter puts it: at the foot of a long first page, on the
// second page behind a page of floats or where the abstract runs on into it. Past the
// introduction, beyond the first quarter of the text, a heading is the body's.
void TestOldMetadataExtractor::keywordsInFrontMatter_data()
{
    QTest::addColumn<QStringList>("first");
    QTest::addColumn<QStringList>("second");
    QTest::addColumn<QStringList>("third");
    // The second page's lines set smaller than its text, as its foot notes are.
    QTest::addColumn<QList<int>>("smallerLines");
    QTest::addColumn<bool>("found");
    const QStringList body = numbered(u"Running text of the paper goes on in line"_s, 40);
    const QStringList list { u"Keywords: meadow, tundra"_s };
    const QStringList floats { u"Table 1"_s, u"Case"_s, u"A"_s, u"B"_s, u"0.25 0.75"_s };
    const QStringList introduction { u"1. Introduction"_s };
    const QStringList third = body.mid(0, 30);
    QTest::newRow("at the foot of a long first page")
        << body.mid(0, 36) + list + body.mid(0, 3) << body.mid(0, 10) << third << QList<int>()
        << true;
    QTest::newRow("on the second page behind a page of floats")
        << floats << body.mid(0, 30) + list + body.mid(0, 9) << third << QList<int>() << true;
    QTest::newRow("on the second page, the abstract run on into it")
        << body.mid(0, 30) << body.mid(0, 6) + list + introduction + body.mid(0, 13) << third
        << QList<int>() << true;
    QTest::newRow("on the second page past the introduction")
        << body.mid(0, 20) + introduction + body.mid(0, 9)
        << body.mid(0, 10) + list + body.mid(0, 9) << third << QList<int>() << false;
    // The first page's foot notes that its front matter left no room for, at the second's foot.
    const QStringList notes
        = QStringList { u"Mathematics Subject Classification (2000). 34B59, 31F85."_s } + list;
    QTest::newRow("in the second page's foot notes past the introduction")
        << body.mid(0, 30) << body.mid(0, 5) + introduction + body.mid(0, 20) + notes << third
        << QList<int> { 26, 27 } << true;
    QTest::newRow("set smaller on the second page past the introduction, text below")
        << body.mid(0, 30)
        << body.mid(0, 5) + introduction + body.mid(0, 20) + notes + body.mid(0, 6) << third
        << QList<int> { 26, 27 } << false;
    // A manuscript's title page of names and addresses, its abstract page, the introduction on
    // the third.
    const QStringList titlePage = QStringList { u"A Thermal Approach to Forest Fires"_s }
        + numbered(u"Department of Physics, University of"_s, 12);
    QTest::newRow("at the foot of the abstract's page, the introduction on the third")
        << titlePage << QStringList { u"Abstract"_s } + body.mid(0, 7) + list
        << introduction + body.mid(0, 30) << QList<int>() << true;
    QTest::newRow("on the second page below a running head that names the introduction")
        << titlePage
        << QStringList { u"1. INTRODUCTION"_s } + body.mid(0, 30) + list + introduction
            + body.mid(0, 9)
        << third << QList<int>() << true;
}

void TestOldMetadataExtractor::keywordsInFrontMatter()
{
    QFETCH(QStringList, first);
    QFETCH(QStringList, second);
    QFETCH(QStringList, third);
    QFETCH(QList<int>, smallerLines);
    QFETCH(bool, found);
    QVector<Line> secondLines = plainLines(second);
    for (const int i : std::as_const(smallerLines))
        secondLines[i] = line(second.at(i), 8);
    const PagesReader reader({ plainLines(first), secondLines, plainLines(third) });
    OldMetadataExtractor driver(m_knowledgeBase.get());
    driver.SetDataSource(&reader);
    const QVector<QString> keywords = driver.Extract(u"Keywords"_s);
    QCOMPARE(keywords.contains(u"meadow"_s) && keywords.contains(u"tundra"_s), found);
}

// The reading may give a list set below its heading alone before the heading, and an author's
// address above the heading after it (a review page's line numbers beside the columns): the
// list is read where it stands on the page.
void TestOldMetadataExtractor::keywordsBelowTheirHeading_data()
{
    QTest::addColumn<QVector<Line>>("lines");
    QTest::addColumn<QStringList>("keywords");
    const QVector<Line> top { placed(u"Abstract"_s, 10, 100),
        placed(u"Meadow plants were followed for six summers."_s, 10, 112) };
    const Line heading = placed(u"Keywords"_s, 10, 300);
    const Line list = placed(u"alpine meadow, tundra, plant growth"_s, 10, 312);
    const QVector<Line> address { placed(u"Institute of Mountain Botany"_s, 10, 150),
        placed(u"Uppsala"_s, 10, 162), placed(u"Sweden"_s, 10, 174) };
    const QVector<Line> body { placed(u"1. Introduction"_s, 10, 400),
        placed(u"Upper slopes flowered later than lower ones."_s, 10, 412) };
    QTest::newRow("the list given before its heading, an address above it after it")
        << top + QVector<Line> { list, heading } + address + body
        << QStringList { u"alpine meadow"_s, u"plant growth"_s, u"tundra"_s };
    QTest::newRow("the list given before its heading, a foot note far below it after it") << top
            + QVector<Line> { list, heading,
                  placed(u"These authors contributed equally."_s, 10, 700) }
            + body << QStringList { u"alpine meadow"_s, u"plant growth"_s, u"tundra"_s };
    // A heading that runs into the list on its row: the reading gives the row's rest after
    // the line below it, which goes on with the row's last entry.
    QTest::newRow("the list's first line beside its heading, given after the line below")
        << top
            + QVector<Line> { placedAt(u"Keywords and phrases."_s, 10, 72, 300, 100),
                  placedAt(u"growth, snow cover"_s, 10, 72, 312, 300),
                  placedAt(u"alpine meadow, tundra, plant"_s, 10, 180, 300, 190) }
            + body
        << QStringList { u"alpine meadow"_s, u"plant growth"_s, u"snow cover"_s, u"tundra"_s };
    // The other column's line on the heading's row, past the gutter, is none of the list.
    QTest::newRow("the other column's line on the heading's row") << top
            + QVector<Line> { placedAt(u"Keywords and phrases."_s, 10, 72, 300, 100),
                  placedAt(u"alpine meadow, tundra, plant growth"_s, 10, 72, 312, 170),
                  placedAt(u"Upper slopes flowered later than lower ones."_s, 10, 205, 300, 170) }
            + body << QStringList { u"alpine meadow"_s, u"plant growth"_s, u"tundra"_s };
    // A margin's note beside the list's line, which the reading gives after it ("... plant
    // growth" then "and Technology, Uppsala, Sweden.").
    QTest::newRow("a margin's line on the row of the list after its heading") << top
            + QVector<Line> { placedAt(u"Keywords: alpine meadow, tundra, plant growth"_s, 10, 72,
                                  300, 250),
                  placedAt(u"and Technology, Uppsala, Sweden."_s, 10, 420, 300, 150) }
            + body << QStringList { u"alpine meadow"_s, u"plant growth"_s, u"tundra"_s };
    QTest::newRow("a margin's line given between the list's two lines") << top
            + QVector<Line> { placedAt(u"Keywords: alpine meadow, tundra,"_s, 10, 72, 300, 250),
                  placedAt(u"and Technology, Uppsala, Sweden."_s, 10, 420, 300, 150),
                  placedAt(u"plant growth"_s, 10, 72, 312, 80) }
            + body << QStringList { u"alpine meadow"_s, u"plant growth"_s, u"tundra"_s };
    QTest::newRow("the list given after its heading")
        << top + address + QVector<Line> { heading, list } + body
        << QStringList { u"alpine meadow"_s, u"plant growth"_s, u"tundra"_s };
    // A list that ends its column above the column's foot note, its last entry cut: the
    // entry goes on at the next column's top, which the reading gives beside the abstract's
    // heading or below a float's caption.
    const auto endsColumn = [](const QString &last, const QVector<Line> &nextColumn) {
        return QVector<Line> { placedAt(u"Abstract"_s, 10, 72, 300),
            placedAt(nextColumn.first().GetText(), 10, 320, 300) }
        + nextColumn.mid(1)
            + QVector<Line> { placedAt(
                                  u"Meadow plants were followed for six summers."_s, 10, 72, 312),
                  placedAt(u"Keywords. alpine meadow, tundra, "_s + last, 10, 72, 324),
                  placedAt(u"* Corresponding author: a.berg@example.org"_s, 8, 72, 700),
                  placedAt(u"1 Introduction"_s, 10, 320, 400),
                  placedAt(u"Upper slopes flowered later than lower ones."_s, 10, 320, 412) };
    };
    const QStringList cut { u"alpine meadow"_s, u"plant growth"_s, u"snow cover"_s, u"tundra"_s };
    QTest::newRow("the list's last entry cut at its column's end, beside the abstract's heading")
        << endsColumn(u"plant"_s, { line(u"growth, snow cover"_s) }) << cut;
    QTest::newRow("the list's last word broken at its column's end, beside the abstract's heading")
        << endsColumn(u"plant gr-"_s, { line(u"owth, snow cover"_s) }) << cut;
    QTest::newRow("the list's last entry cut at its column's end, below a float's caption")
        << endsColumn(u"plant"_s,
               { line(u"Figure 1. The meadows."_s),
                   placedAt(u"growth, snow cover"_s, 10, 320, 318) })
        << cut;
    // A line in lower case above the columns' first row (an author's block beside the title)
    // or one that ends a sentence is no entry's rest.
    QTest::newRow("the list's column ends, a line in lower case above the columns' first row")
        << QVector<Line> { placedAt(u"and Technology, Uppsala"_s, 10, 320, 200) }
            + endsColumn(u"plant growth"_s, { line(u"1 Introduction"_s) })
        << QStringList { u"alpine meadow"_s, u"plant growth"_s, u"tundra"_s };
    QTest::newRow("the list's column ends, the abstract's last word at the next column's top")
        << endsColumn(u"plant growth"_s, { line(u"here."_s) })
        << QStringList { u"alpine meadow"_s, u"plant growth"_s, u"tundra"_s };
    // The next column opening with a sentence of its own in lower case (the abstract's end)
    // goes on with no list whose line ends above the text's body in its column.
    QTest::newRow("a list above the body of its column, the next column in lower case")
        << QVector<Line> { placedAt(u"Abstract"_s, 10, 72, 300),
               placedAt(u"lower ones."_s, 10, 320, 300),
               placedAt(u"Keywords. alpine meadow, tundra, plant growth"_s, 10, 72, 324),
               placedAt(u"1 Introduction"_s, 10, 72, 400),
               placedAt(u"Upper slopes flowered later than lower ones."_s, 10, 72, 412) }
        << QStringList { u"alpine meadow"_s, u"plant growth"_s, u"tundra"_s };
}

void TestOldMetadataExtractor::keywordsBelowTheirHeading()
{
    QFETCH(QVector<Line>, lines);
    QFETCH(QStringList, keywords);
    const PagesReader reader({ lines });
    OldMetadataExtractor driver(m_knowledgeBase.get());
    driver.SetDataSource(&reader);
    const QVector<QString> extracted = driver.Extract(u"Keywords"_s);
    QStringList found(extracted.cbegin(), extracted.cend());
    found.sort();
    QCOMPARE(found, keywords);
}

void TestOldMetadataExtractor::referencesWithJournalDiscipline()
{
    QVector<QVector<Line>> pages = journalPaper();
    pages.last() += plainLines(
        { u"References"_s, u"[1] K. Moss, Alpine growth, Journal of Applied Things 3 (2001) 1-9."_s,
            u"[2] A. Berg, Meadows, Unknown Letters 12 (2010) 33-45."_s });
    const PagesReader reader(pages);
    OldMetadataExtractor driver(m_knowledgeBase.get());
    driver.SetDataSource(&reader);
    const QVector<Metadata> records = driver.ExtractReferencesWithHMM();
    QCOMPARE(records.size(), 2);
    QCOMPARE(records.at(0).GetCustom(u"journal"_s).toString(), u"Journal of Applied Things"_s);
    QCOMPARE(records.at(0).discipline, u"Biology/Botany"_s);
    QVERIFY(records.at(0).changedFields & Metadata::DisciplineChanged);
    QVERIFY(records.at(1).discipline.isEmpty());
}

void TestOldMetadataExtractor::referencesSection_data()
{
    QTest::addColumn<QStringList>("lastPage");
    QTest::addColumn<QStringList>("section");
    QTest::newRow("heading of three words") << QStringList { u"Body"_s, u"References and Notes"_s,
        u"[1] A. Berg"_s, u"[2] T. Lind"_s } << QStringList { u"[1] A. Berg"_s, u"[2] T. Lind"_s };
    QTest::newRow("heading at the line's end") << QStringList { u"Body"_s, u"7 Bibliography"_s,
        u"[1] A. Berg"_s } << QStringList { u"[1] A. Berg"_s };
    QTest::newRow("more than four words: no heading")
        << QStringList { u"References to earlier work are many"_s, u"[1] A. Berg"_s }
        << QStringList { u"[1] B. Other"_s, u"References to earlier work are many"_s,
               u"[1] A. Berg"_s };
}

void TestOldMetadataExtractor::referencesSection()
{
    QFETCH(QStringList, lastPage);
    QFETCH(QStringList, section);
    // The first page has a heading of its own: the last heading of the document wins.
    const PagesReader reader(
        { plainLines({ u"Title"_s, u"REFERENCES"_s, u"[1] B. Other"_s }), plainLines(lastPage) });
    OldMetadataExtractor driver(m_knowledgeBase.get());
    driver.SetDataSource(&reader);
    QStringList result;
    for (const Line &l : driver.GetReferencesLines())
        result.append(l.GetText());
    QCOMPARE(result, section);
}

void TestOldMetadataExtractor::footerWordsMatchedLiterally()
{
    // The only recurring footer word holds a parenthesis; put into a pattern unescaped it
    // would make an invalid pattern and the running footers would be lost.
    const PagesReader reader(journalPaper(u"Vol(12 x"_s));
    OldMetadataExtractor driver(m_knowledgeBase.get());
    driver.SetDataSource(&reader);
    const QVector<Line> footers = driver.GetPageDatas();
    QCOMPARE(footers.size(), 8);
    for (const Line &footer : footers)
        QCOMPARE(footer.GetText(), u"Vol(12 x"_s);
}

void TestOldMetadataExtractor::hostilePages()
{
    // Pattern characters and 5,000-character lines in the running footers and the first
    // page: the extraction ends with the right answers (the long lines are not read as
    // footers and the words of the others are matched literally).
    QVector<QVector<Line>> pages = journalPaper(u"((a+)+)+$ Journal of Applied Things"_s);
    const QString longLine = u"((a+)+)+$ "_s.repeated(500);
    pages[0].insert(1, line(longLine, 8));
    pages[0].insert(1, line(QString(5000, u'a') + u'!', 8));
    for (int page = 1; page < pages.size(); ++page)
        pages[page].last() = line(longLine, 8);
    const PagesReader reader(pages);
    OldMetadataExtractor driver(m_knowledgeBase.get());
    driver.SetDataSource(&reader);

    const QVector<Line> footers = driver.GetPageDatas();
    QCOMPARE(footers.size(), 8);
    QCOMPARE(footers.first().GetText(), u"((a+)+)+$ Journal of Applied Things"_s);
    QCOMPARE(driver.Extract(u"PublJournal"_s).value(0), u"Journal of Applied Things"_s);
    QCOMPARE(driver.Extract(u"PublJournal3"_s).value(0), u"Journal of Applied Things"_s);
    QCOMPARE(driver.Extract(u"DOI"_s).value(0), u"10.1234/jat.2019.0042"_s);
    QCOMPARE(driver.Extract(u"Pages"_s).value(0), u"233-241"_s);
}

void TestOldMetadataExtractor::emptyWordLists()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(writeKnowledgeBase(folder.path(), true));
    JournalKnowledgeBase knowledgeBase;
    QVERIFY(knowledgeBase.init(
        folder.filePath(u"journals.sqlite"_s), folder.filePath(u"journals.csv"_s)));
    const PagesReader reader(
        { plainLines({ u"Title"_s, u"Abstract"_s, u"Institute of Things"_s, u"Body"_s }),
            plainLines({ u"Short one"_s, u"this final line has more than four words"_s }) });
    OldMetadataExtractor driver(&knowledgeBase);
    driver.SetDataSource(&reader);

    // No abstract names: only the author skip words cut the lines.
    QStringList authorLines;
    for (const Line &l : driver.GetLinesForAuthorAndTitle())
        authorLines.append(l.GetText());
    QCOMPARE(authorLines, (QStringList { u"Title"_s, u"Abstract"_s, u"Institute of Things"_s }));
    // No references names: no line is a references heading (an empty group would match any).
    QVERIFY(driver.GetReferencesLines().isEmpty());
}

QTEST_GUILESS_MAIN(TestOldMetadataExtractor)
#include "tst_OldMetadataExtractor.moc"
