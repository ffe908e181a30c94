#include "ImportTestSupport.h"

#include <importExport/MetadataExtractor.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Year, volume, pages and DOI of first pages typeset as publishers print them, read end to end
// from the PDF.
class TestFrontMatterImport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void fields_data();
    void fields();
    void identifiers_data();
    void identifiers();
    void classPlaceholders_data();
    void classPlaceholders();
    void titleAndAuthors_data();
    void titleAndAuthors();
    void keywords_data();
    void keywords();
    void installedExampleTitles_data();
    void installedExampleTitles();

private:
    QTemporaryDir m_dir;
};

void TestFrontMatterImport::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    registerRecordTypes();
    QVERIFY(m_dir.isValid());
    const QDir sources(QFINDTESTDATA("data/front-matter"));
    QVERIFY(sources.exists());
    const QStringList files = sources.entryList({ u"*.tex"_s }, QDir::Files);
    for (const QString &file : files)
        QVERIFY(QFile::copy(sources.filePath(file), m_dir.filePath(file)));
    for (const QString &file : files) {
        QFile source(sources.filePath(file));
        // Parts that papers input have no class of their own.
        if (!source.open(QIODevice::ReadOnly) || !source.readAll().contains("\\documentclass"))
            continue;
        QProcess latex;
        latex.setWorkingDirectory(m_dir.path());
        latex.start(u"pdflatex"_s, { u"-interaction=batchmode"_s, u"-halt-on-error"_s, file });
        QVERIFY2(latex.waitForFinished(60000) && latex.exitCode() == 0, qPrintable(file));
    }
}

void TestFrontMatterImport::cleanupTestCase()
{
    MetadataExtractor::deleteKnowledgeBase();
}

void TestFrontMatterImport::fields_data()
{
    struct Row
    {
        const char *name;
        int year;
        QString volume;
        QString pages;
        QString doi;
        // A null text is not checked: the journal of a name missing from the knowledge base,
        // the fields of a preprint. An empty one must stay empty.
        QString journal;
        // Null, not checked, on the rows that give none.
        QString issue = {};
    };
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("volume");
    QTest::addColumn<QString>("pages");
    QTest::addColumn<QString>("doi");
    QTest::addColumn<QString>("journal");
    QTest::addColumn<QString>("issue");
    const Row rows[] = {
        { "chemistry", 2019, u"123"_s, u"4567-4578"_s, u"10.1021/acs.jpca.9b01234"_s,
            u"The Journal of Physical Chemistry A"_s },
        { "plos", 2020, u"15"_s, u"e0229876"_s, u"10.1371/journal.pone.0229876"_s, u"PLOS ONE"_s },
        { "physics", 2020, u"124"_s, u"101801"_s, u"10.1103/PhysRevLett.124.101801"_s, {} },
        { "hydrology", 2019, u"12"_s, u"123-145"_s, u"10.1016/j.jhydrol.2019.01.002"_s,
            u"Journal of Hydrology"_s },
        { "bulletin", 2020, u"12"_s, u"45-67"_s, u"10.5555/bab.2020.0045"_s, {} },
        { "title-page", 2001, u"2"_s, u"2342-2344"_s, u"10.5555/jtb.2001.0042"_s,
            u"Journal of Theoretical Biology"_s },
        { "arxiv", 2021, {}, {}, {}, {} },
        // The span of years that a title names is none of the paper's pages.
        { "history-draft-title-year-span", 2020, u""_s, u""_s, u""_s, u""_s },
        { "letter-references", 2018, u"47"_s, u"210-214"_s, u"10.1111/1365-2664.12345"_s,
            u"Journal of Applied Ecology"_s },
        // Nothing of the cited works' is the paper's own.
        { "preprint-references", 2017, u""_s, {}, u""_s, u""_s },
        // Nor where the list's heading runs in with its first entry.
        { "letter-list-heading-run-in", 2014, u""_s, u""_s, u""_s, u""_s },
        // Nor of entries whose names a certified random order joins.
        { "random-order-entries", 2019, u""_s, u""_s, u""_s, {} },
        // The paper's own DOI in the page foot below the list is not the last entry's.
        { "letter-foot-doi", 2018, u"47"_s, u"210-214"_s, u"10.1111/1365-2664.13579"_s, {} },
        // The rest of an entry that the page before began.
        { "reference-entry-across-pages", 2017, {}, {}, u""_s, u""_s },
        // The same, the rest ending right above a heading set a point larger.
        { "reference-entry-across-pages-heading-below", 0, {}, {}, u""_s, u""_s },
        // The same, the rest below the next page's running head ending in a cited work's DOI.
        { "reference-doi-across-pages", 2008, {}, {}, u""_s, {} },
        // The same, a larger float at the foot of the first page between its two parts.
        { "reference-entry-across-a-float", 2017, u""_s, {}, u""_s, u""_s },
        // The proceedings on a head's line right over the title, none of the title's words.
        { "proceedings-head-over-title", 2022, {}, {}, u""_s,
            u"Proceedings of the 2022 Symposium on Applied Acoustics"_s },
        // The same with the meeting's year alone in parentheses after the name, none of it.
        { "proceedings-head-year-over-title", 2007, {}, {}, u""_s,
            u"Proceedings of the 11th Workshop on Spatial Data Infrastructures"_s },
        // A name broken after a small word goes on below it, whatever the title's words.
        { "proceedings-head-broken-over-title", 1998, {}, {}, u""_s,
            u"Proceedings of the International Workshop on Acoustic Signal Enhancement (IWASE "
            "1998)"_s },
        // Body text and reference entries side by side, taken row by row.
        { "columns-references", 2017, {}, {}, u""_s, u""_s },
        // A list's heading and entries that the layout joined to lines of the other column.
        { "columns-heading-beside-abstract", 0, u""_s, u""_s, u""_s, u""_s },
        // Journals printed by the class in running heads or feet with their volume or date;
        // other journals stand in the reference lists. One the list knows by its acronym is
        // given by its name, the others as printed.
        { "running-head-volume", 2023, {}, {}, u""_s,
            u"Monthly Notices of the Royal Astronomical Society"_s },
        { "running-foot-accepted", 2023, {}, {}, u""_s, u"Quantum"_s },
        { "running-head-volume-word", 2021, {}, {}, u""_s, u"TUGboat"_s },
        // Named only by its abbreviation in the head of the second page.
        { "jpsj-running-head", 2022, u""_s, u""_s, u""_s,
            u"Journal of the Physical Society of Japan"_s },
        { "proceedings-head", 2023, {}, {}, u""_s,
            u"2023 IEEE International Conference on Robotics and Automation (ICRA 2023)"_s },
        { "proceedings-foot", 2019, {}, {}, u""_s,
            u"Proceedings of the International Conference on Machine Learning"_s },
        // The name over the volume's line at the head of an AMS journal's page, in no list.
        { "journal-head-over-volume-line", 0, u"12"_s, u"101-117"_s, u""_s,
            u"Journal of Alpine Meadow Ecology"_s },
        // IEEE journals the list lacks, their names ending in one it knows; a template's Xs are
        // no volume.
        { "ieee-head-journal-the-list-lacks", 2021, u"4"_s, {}, u""_s,
            u"IEEE Transactions on Artificial Intelligence"_s },
        { "ieee-template-head-journal-the-list-lacks", 2021, u""_s, {}, u""_s,
            u"IEEE Open Journal of Signal Processing"_s },
        // A head of name, year and pages, the name in no list.
        { "oup-head-journal-the-list-lacks", 2021, {}, {}, u"10.5555/jame.2021.12"_s,
            u"Journal of Alpine Meadow Ecology"_s },
        // Where the paper was sent is not where it appeared.
        { "preprint-submitted-to", 2021, {}, {}, u""_s, u""_s },
        { "preprint-submitted-to-longer", 2021, {}, {}, u""_s, u""_s },
        // A journal's name that only the title holds.
        { "journal-words-in-title", 0, {}, {}, u""_s, u""_s },
        { "journal-abbreviation-in-title", 0, {}, {}, u""_s, u""_s },
        { "journal-abbreviation-in-title-cited", 0, {}, {}, u""_s, u""_s },
        // Or the title's last line and a numbered section's heading, the one word of each.
        { "journal-word-in-title-and-heading", 0, {}, {}, u""_s, u""_s },
        // A chapter's number over its title is no section's over its heading.
        { "journal-word-in-title-after-chapter-number", 0, {}, {}, u""_s, u""_s },
        // Twice, the title's last line in capitals holding the name alone.
        { "journal-word-twice-in-title", 0, {}, {}, u""_s, u""_s },
        // Or the title's part before its colon, which the running head repeats.
        { "short-title-journal-name", 0, {}, {}, u""_s, u""_s },
        // Reference entries that their lines' layout hides from a plain reading.
        { "stretched-reference-lines", 0, {}, {}, u""_s, u""_s },
        { "reference-small-capitals", 0, {}, {}, u""_s, u""_s },
        // Parts of each entry's line that the layout gave apart and out of order.
        { "split-reference-lines", 0, {}, {}, u""_s, u""_s },
        // Subject concepts that name a field as a journal is named ("Computing methodologies
        // -> Machine learning"), the proceedings printed nowhere on the page.
        { "acm-ccs-concepts", 2021, {}, {}, u""_s, u""_s },
        // A page's number after a running title that ends in a journal's name is no volume.
        { "running-title-journal-word", 0, {}, {}, u""_s, u""_s },
        // Nor is such a name after a page's number that a running foot's title overlaps.
        { "running-foot-title-across-page-number", 2009, {}, {}, u""_s, u""_s },
        // The rest of a cited entry that a two-column page reads apart from the entry, below the
        // list's heading, lends none of its journal, volume, issue and pages, also in three lines
        // or closed by its year or pages before its DOI; the paper's own citation read there from
        // the page's foot keeps its, closed so or not, also where the entry above it prints no
        // DOI.
        { "columns-list-beside-introduction", 2020, u""_s, u""_s, u""_s, u""_s, u""_s },
        { "columns-list-entry-rest-lines", 2020, u""_s, u""_s, u""_s, u""_s, u""_s },
        { "columns-list-entry-closed", 2020, u""_s, u""_s, u""_s, u""_s, u""_s },
        { "columns-list-entry-journal-citation", 2020, u""_s, u""_s, u""_s, u""_s, u""_s },
        { "columns-list-entry-closed-journal-citation", 2020, u""_s, u""_s, u""_s, u""_s, u""_s },
        { "columns-list-own-doi-foot", 2020, u""_s, u""_s, u"10.5555/seismic.2020.0042"_s, u""_s,
            u""_s },
        { "columns-list-own-citation-foot", 2020, u"12"_s, u"101-117"_s,
            u"10.5555/seismic.2020.0042"_s, u"J. Seismol."_s, u""_s },
        { "columns-list-own-closed-citation-foot", 2020, u"12"_s, u"101-117"_s,
            u"10.5555/seismic.2020.0042"_s, u"J. Seismol."_s, u""_s },
        { "columns-list-own-citation-foot-after-entry-without-doi", 2020, u"12"_s, u"101-117"_s,
            u"10.5555/seismic.2020.0042"_s, u"J. Seismol."_s, u""_s },
    };
    for (const Row &row : rows) {
        QTest::newRow(row.name) << row.year << row.volume << row.pages << row.doi << row.journal
                                << row.issue;
    }
}

void TestFrontMatterImport::fields()
{
    QFETCH(int, year);
    QFETCH(QString, volume);
    QFETCH(QString, pages);
    QFETCH(QString, doi);
    QFETCH(QString, journal);
    QFETCH(QString, issue);
    const QString file = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + u".pdf"_s);
    const Document::Pointer document = MetadataExtractor::extractFile(file);
    QVERIFY(document);
    QCOMPARE(document->year(), year);
    const QList<std::pair<Document::Field, QString>> expected { { Document::VolumeField, volume },
        { Document::PagesField, pages }, { Document::DoiField, doi },
        { Document::PublicationField, journal }, { Document::IssueField, issue } };
    for (const auto &[field, value] : expected) {
        if (!value.isNull())
            QCOMPARE(document->fieldValue<QString>(field), value);
    }
}

void TestFrontMatterImport::classPlaceholders_data()
{
    QTest::addColumn<QString>("journal");
    QTest::addColumn<QString>("volume");
    QTest::addColumn<QString>("issue");
    QTest::addColumn<QString>("doi");
    QTest::addColumn<int>("year");
    // What a class prints until its user fills it in is none of the paper's fields; the journal
    // an author did set stays. The template head's year is not the paper's either.
    QTest::newRow("ieee-template-head") << QString() << QString() << QString() << QString() << 2021;
    QTest::newRow("acmart-template-journal")
        << u"ACM Transactions on Graphics"_s << QString() << QString() << QString() << 2021;
    QTest::newRow("acmart-template-conference")
        << QString() << QString() << QString() << QString() << 2021;
    QTest::newRow("acmart-template-default-conference")
        << QString() << QString() << QString() << QString() << 2021;
    // "TUGboat, Volume 0 (9999), No. 0" of a draft.
    QTest::newRow("running-head-volume-word")
        << u"TUGboat"_s << QString() << QString() << QString() << 2021;
}

void TestFrontMatterImport::classPlaceholders()
{
    QFETCH(QString, journal);
    QFETCH(QString, volume);
    QFETCH(QString, issue);
    QFETCH(QString, doi);
    QFETCH(int, year);
    const QString file = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + u".pdf"_s);
    const Document::Pointer document = MetadataExtractor::extractFile(file);
    QVERIFY(document);
    QCOMPARE(document->year(), year);
    QCOMPARE(document->fieldValue<QString>(Document::PublicationField), journal);
    QCOMPARE(document->fieldValue<QString>(Document::VolumeField), volume);
    QCOMPARE(document->fieldValue<QString>(Document::IssueField), issue);
    QCOMPARE(document->fieldValue<QString>(Document::DoiField), doi);
}

void TestFrontMatterImport::identifiers_data()
{
    QTest::addColumn<QString>("doi");
    QTest::addColumn<QString>("arxiv");
    QTest::addColumn<QString>("isbn");
    // The arXiv identifier as a user types it and the catalogue gives it, without its label.
    QTest::newRow("arxiv") << QString() << u"2103.01234v2"_s << QString();
    QTest::newRow("identifier-forms")
        << u"10.5555/meadow.2021.7"_s << u"2103.01234"_s << u"9783031345678"_s;
    // None of the cited works' identifiers is the paper's own.
    QTest::newRow("identifier-forms-references") << QString() << QString() << QString();
    QTest::newRow("preprint-references") << QString() << QString() << QString();
    QTest::newRow("annotated-bibliography") << QString() << QString() << QString();
    // The end of a cited entry that the layout reads apart from the entry, below the list's
    // heading, also after the end of its pages and its year or after the entry that its year
    // closed; the paper's own DOI read there in the page's foot stays, also where its citation
    // breaks after the DOI's label as the entry's end does, or after its year, and where the
    // entry above it prints no DOI.
    QTest::newRow("columns-list-beside-introduction") << QString() << QString() << QString();
    QTest::newRow("columns-list-entry-rest-lines") << QString() << QString() << QString();
    QTest::newRow("columns-list-entry-closed") << QString() << QString() << QString();
    QTest::newRow("columns-list-own-doi-foot")
        << u"10.5555/seismic.2020.0042"_s << QString() << QString();
    QTest::newRow("columns-list-own-citation-foot")
        << u"10.5555/seismic.2020.0042"_s << QString() << QString();
    QTest::newRow("columns-list-own-closed-citation-foot")
        << u"10.5555/seismic.2020.0042"_s << QString() << QString();
    QTest::newRow("columns-list-own-citation-foot-after-entry-without-doi")
        << u"10.5555/seismic.2020.0042"_s << QString() << QString();
    // The rest of an entry that a letter's columns, read as one, give among the body's lines:
    // its DOI at the indent that the list's entries hang from, atop the right column beside
    // the body's first line, or broken over two lines below the entry's journal, beside the
    // acknowledgements above the list's heading.
    QTest::newRow("letter-list-entry-doi-atop-column") << QString() << QString() << QString();
    QTest::newRow("letter-list-entry-doi-below-body") << QString() << QString() << QString();
    // The paper's own DOI in an unmarked foot note right below the page's last entry, which
    // ended with its pages, at the indent that the entries hang from: set smaller and further
    // below it than the entry's lines stand apart.
    QTest::newRow("list-foot-note-doi") << u"10.5555/traffic.1989.0212"_s << QString() << QString();
    // A thesis chapter's note of its publication right below the list, which the reading takes
    // for the list's last entry: its DOI, broken at its own hyphen, is read on past the break.
    QTest::newRow("chapter-note-doi-broken-at-hyphen")
        << u"10.12628/2016-4608(1986)127:318"_s << QString() << QString();
}

void TestFrontMatterImport::identifiers()
{
    QFETCH(QString, doi);
    QFETCH(QString, arxiv);
    QFETCH(QString, isbn);
    const QString file = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + u".pdf"_s);
    for (const auto mode :
        { MetadataExtractor::FullExtraction, MetadataExtractor::IdentifiersOnly }) {
        const Document::Pointer document = MetadataExtractor::extractFile(file, mode);
        QVERIFY(document);
        QCOMPARE(document->fieldValue<QString>(Document::DoiField), doi);
        QCOMPARE(document->fieldValue<QString>(Document::ArxivIdField),
            arxiv.isEmpty() ? QString() : u"arXiv:"_s + arxiv);
        QCOMPARE(document->fieldValue<QString>(Document::IsbnField), isbn);
    }
}

void TestFrontMatterImport::titleAndAuthors_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("authors");
    // Title blocks as document classes print them, with floats, headings and blocks of names
    // around them.
    QTest::newRow("tugboat-two-line-title")
        << u"Global Detection for Wireless Channels in Developing Countries and Its Consequences "
           "for Typesetting"_s
        << QStringList { u"Katarzyna T Silva"_s, u"Akiko S Harris"_s, u"Sergei N Singh"_s };
    // The page's head right above it, in its size where the reference list set smaller holds
    // most of the pages' words.
    QTest::newRow("tugboat-references-outweigh-text")
        << u"How Unsupervised Is Clustering of Snow Melt on Alpine Slopes?"_s
        << QStringList { u"Maarja Hrabe"_s };
    // The page's number right above it, as a heading's number stands above its heading.
    QTest::newRow("tugboat-page-number-above-title")
        << u"An Interpretable Inference Approach to Bird Migration: A Systematic Review"_s
        << QStringList { u"Kelechi Kamau"_s, u"Haruka Pacheco-Quispe"_s };
    QTest::newRow("ieee-memberships")
        << u"Flowering Time of Alpine Meadow Plants and Snow Melt"_s
        << QStringList { u"Hui Li"_s, u"Anna Berg"_s, u"Tomas Lind"_s };
    QTest::newRow("acm-reference-format")
        << u"Flowering Time of Alpine Meadow Plants and Snow Melt"_s
        << QStringList { u"Hui Li"_s, u"Jo\u00E3o Pereira"_s, u"Anna Berg"_s };
    QTest::newRow("acm-heading-below-name-blocks")
        << u"Flowering Time of Alpine Meadow Plants and Snow Melt"_s
        << QStringList { u"E Mori"_s, u"K Zhou"_s, u"A Berg"_s, u"R Lind"_s, u"M Feng"_s };
    // The next page's running head above the title, its list of names run into the conference's.
    QTest::newRow("acm-running-head-above-title")
        << u"Flowering Time of Alpine Meadow Plants and Snow Melt"_s
        << QStringList { u"Kelechi Ashworth-Pennington"_s, u"Cormac Hrabal"_s, u"Joost van Dijk"_s,
               u"Dagnija Pacheco-Quispe"_s, u"Valdis Davis"_s, u"Ludmila Ravenscroft"_s,
               u"Cormac Abernethy"_s, u"Keoni Wilson"_s };
    // Two rows of blocks, the classifiers reading only the second's names as names.
    QTest::newRow("acm-rows-of-name-blocks")
        << u"Flowering Time of Alpine Meadow Plants and Snow Melt"_s
        << QStringList { u"Haruka \u2019t Hart"_s, u"Abebe Demir"_s, u"Sulev Zhang"_s,
               u"Tupac ter Horst"_s };
    // An ORCID icon between a name and its marks, the row's line broken inside the next name:
    // the marks and that given name stand on the name's baseline past the icon's width.
    QTest::newRow("authblk-orcid-icon-before-marks")
        << u"A Multiscale Scheduling Approach to Microbial Communities: Evidence from Panel Data"_s
        << QStringList { u"Anna Maria Vander Elst"_s, u"Jean-Baptiste Saint-Amour"_s,
               u"Rasmus Ulrychov\u00E1"_s, u"Pieter Quigley"_s,
               u"Wei Vaitkevi\u010Di\u016Bt\u0117"_s };
    QTest::newRow("llncs-orcid-marks-between-names")
        << u"Towards Unsupervised Sampling of Hearing Aids and Permafrost Thaw in Developing "
           "Countries Using Robust Routing"_s
        << QStringList { u"Wiremu Thorsteinsd\u00F3ttir"_s, u"Teodora Rautenbach"_s,
               u"Bartholom\u00E4us Esposito"_s, u"Ois\u00EDn Horv\u00E1th"_s, u"Mehmet Farahani"_s,
               u"Richard Petrovi\u0107"_s, u"Vaidotas L\u00F3pez"_s, u"Eszter Petrovi\u0107"_s,
               u"Kofi Lef\u00E8vre"_s, u"Aroha Georgiou"_s };
    // The classifiers read one line of the middle as names.
    QTest::newRow("acm-names-with-institutions-above-labelled")
        << u"Transport and Estimation of Turbulent Flows: A Randomised Controlled Trial"_s
        << QStringList { u"Yewande D Otieno"_s, u"R Vermeulen-Botha"_s, u"Agnieszka Tanaka"_s,
               u"Amaru H Kamau"_s };
    QTest::newRow("names-break-before-elided-article")
        << u"Flowering time of alpine meadow plants and snow melt"_s
        << QStringList { u"Francis Abernathy-Quist"_s, u"Bartholomew Quigley"_s,
               u"Ottokar von Neumann"_s, u"Kadri van \u2019t Hof"_s, u"Radka Visser"_s,
               u"Oisin de la Cruz"_s };
    // The fourth name below the row of three, the date centred under it.
    QTest::newRow("article-name-centred-below-row")
        << u"Flowering Time of Alpine Meadow Plants and Snow Melt"_s
        << QStringList { u"Fran\u00E7ois M\u00FCller"_s, u"Jos\u00E9 Rodr\u00EDguez"_s,
               u"Bj\u00F6rn \u00C5berg"_s, u"Zo\u00EB Ni\u00F1o"_s };
    // Rows of three names, three and one, the right name of each of the first two read last.
    QTest::newRow("article-rows-of-names-right-names-last")
        << u"Flowering Time of Alpine Meadow Plants"_s
        << QStringList { u"Peter Y\u0131lmaz"_s, u"Ma\u00EBlle Br\u00FCckner"_s,
               u"Bj\u00F6rn Y\u0131lmaz"_s, u"H\u00E9l\u00E8ne Andersson"_s, u"Oskar Fischer"_s,
               u"Ji\u0159\u00ED Rodr\u00EDguez"_s, u"Kasia Garc\u00EDa"_s };
    // Two rows of three names given by where they stand across the page, the date below them.
    QTest::newRow("article-date-below-rows-of-names")
        << u"Flowering Time of Alpine Meadow Plants"_s
        << QStringList { u"\u00C1gnes Kj\u00E6r"_s, u"Jos\u00E9 Y\u0131lmaz"_s,
               u"Nu\u00F1o Br\u00FCckner"_s, u"H\u00E9l\u00E8ne Nov\u00E1k"_s,
               u"Peter Bront\u00EB"_s, u"H\u00E9l\u00E8ne \u00C5berg"_s };
    // Each accent a combining mark set before its letter, which the layout cut the names at.
    QTest::newRow("pdfx-accents-before-letters")
        << u"Flowering Time of Alpine Meadow Plants and Snow Melt"_s
        << QStringList { u"Fran\u00E7ois M\u00FCller"_s, u"Bj\u00F6rn \u00C5berg"_s,
               u"Makana Vaitkevi\u010Di\u016Bt\u0117"_s };
    QTest::newRow("acm-capital-circumflex")
        << u"Flowering Time of Alpine Meadow Plants and Snow Melt"_s
        << QStringList { u"Hui Li"_s, u"Nikos Beauch\u00EAne"_s, u"Anna Berg"_s };
    QTest::newRow("affiliation-footnotes-funding")
        << u"Flowering time of alpine meadow plants and snow melt"_s
        << QStringList { u"Chinedu Kuusela"_s, u"Nurul Huda binti Ismail"_s };
    QTest::newRow("smfart-french-headings")
        << u"FLOWERING TIME OF ALPINE MEADOW PLANTS AND SNOW MELT"_s
        << QStringList { u"Anna Berg"_s, u"Tomas Lind"_s };
    QTest::newRow("float-before-title") << u"Flowering time of alpine meadow plants and snow melt"_s
                                        << QStringList { u"Hui Li"_s, u"Anna Berg"_s };
    QTest::newRow("formula-file-title") << u"Transport of N2O in Alpine Meadow Soils"_s
                                        << QStringList { u"Anna Berg"_s, u"Tomas Lind"_s };
    // The file's title with TeX's markup left in is not the title as printed.
    QTest::newRow("braces-file-title") << u"Transport of Nitrous Oxide in Alpine Meadow Soils"_s
                                       << QStringList { u"Anna Berg"_s, u"Tomas Lind"_s };
    QTest::newRow("line-break-file-title") << u"Transport of Nitrous Oxide in Alpine Meadow Soils"_s
                                           << QStringList { u"Anna Berg"_s, u"Tomas Lind"_s };
    QTest::newRow("subscript-hyphen-title")
        << u"\u21131-REGULARIZED TRANSPORT IN ALPINE MEADOW SOILS"_s
        << QStringList { u"Anna Berg"_s, u"Tomas Lind"_s };
    QTest::newRow("capitals-title-heading")
        << u"FLOWERING TIME OF ALPINE MEADOW PLANTS AND SNOW MELT"_s
        << QStringList { u"Anna Berg"_s, u"Tomas Lind"_s };
    QTest::newRow("revtex-grouped-addresses")
        << u"Flowering time of alpine meadow plants and snow melt"_s
        << QStringList { u"M Garc\u00EDa M\u00E1rquez"_s, u"K Wu"_s, u"F Li"_s, u"A Berg"_s };
    QTest::newRow("small-capitals-names")
        << u"Flowering Time of Alpine Meadow Plants and Snow Melt"_s
        << QStringList { u"Alberto Ortega"_s, u"Marta Lind"_s, u"Roberto Cort\u00E9s"_s };
    QTest::newRow("running-head-journal-capitals")
        << u"Flowering Time of Alpine Meadow Plants and Snow Melt"_s
        << QStringList { u"Anna Berg"_s, u"Tomas Lind"_s };
    QTest::newRow("journal-capitals-below-title")
        << u"Flowering Time of Alpine Meadow Plants and Snow Melt"_s
        << QStringList { u"Anna Berg"_s, u"Tomas Lind"_s };
    QTest::newRow("journal-name-over-volume")
        << u"Flowering Time of Alpine Meadow Plants and Snow Melt"_s
        << QStringList { u"Carlos Alberto Vega Ruiz"_s };
    // The DOI of the class's template alone on its line, "XXXXXXX.XXXXXXX", is no name.
    QTest::newRow("acmart-template-doi-line")
        << u"Stochastic Reconstruction of Wind Turbines"_s
        << QStringList { u"Vappu A Becker"_s, u"Waltraud D Kask-Sepp"_s };
    // The classifiers take the line of names for the title: it is read again below them.
    QTest::newRow("cascadilla-names-below-title")
        << u"Synthesis and Measurement of Solar Cells"_s
        << QStringList { u"Radka Lewis"_s, u"Bartholom\u00E4us Jones"_s, u"Zihan Yoon"_s,
               u"Ingrid Nov\u00E1k"_s };
    // A page that is a list of cited works prints no title or author of its own: no fragment of
    // an entry stands for them.
    // The classifiers' title, a sentence of the acknowledgements, is set smaller than the
    // title above the names.
    QTest::newRow("cascadilla-acknowledgement-below")
        << u"On the Imputation of Wind Turbines"_s
        << QStringList { u"Yewande Yoon"_s, u"Ngozi Esposito"_s };
    QTest::newRow("cited-works-only") << QString() << QStringList();
    // A family name of two broken at its own hyphen before the degrees, a namesake cited in the
    // reference list: the list's line is read across the break, the hyphen kept.
    QTest::newRow("degrees-family-name-broken-at-hyphen")
        << u"Heat Exchange in Urban Traffic Networks"_s
        << QStringList { u"I Yanqui"_s, u"D Brynj\u00F3lfsson"_s, u"K Farahani"_s,
               u"V Lopez-Garcia"_s };
    // Nor does a style's example that opens with a sentence about itself.
    QTest::newRow("random-order-entries") << QString() << QStringList();
    // A letter to the editor signed below its reference list, the names one a line above their
    // address: the names of its text and of its list are no authors.
    QTest::newRow("letter-signed-below")
        << u"Snow Melt and the Flowering of Alpine Meadow Plants"_s
        << QStringList { u"Juha-Pekka J\u00E4rvinen"_s, u"Agnieszka Krzy\u017Canowska"_s,
               u"Venkata Ramana Reddy"_s };
    QTest::newRow("logo-quoted-title")
        << u"Testing LATEX Class and BibTEX Style for the Journal \u201CMeadow Economics\u201D (ME)"_s
        << QStringList { u"Anna Berg"_s, u"Tomas Lind"_s };
}

void TestFrontMatterImport::titleAndAuthors()
{
    QFETCH(QString, title);
    QFETCH(QStringList, authors);
    const QString file = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + u".pdf"_s);
    const Document::Pointer document = MetadataExtractor::extractFile(file);
    QVERIFY(document);
    QCOMPARE(document->fieldValue<QString>(Document::TitleField), title);
    QStringList names;
    for (const QStringList &parts : document->authors())
        names.append(parts.join(u' '));
    QCOMPARE(names.join(u"; "_s), authors.join(u"; "_s));
}

// Keyword lists under the headings of the classes' languages, as the document keeps them.
void TestFrontMatterImport::keywords_data()
{
    QTest::addColumn<QStringList>("keywords");
    QTest::newRow("smfart-french-headings")
        << QStringList { u"alpine plants"_s, u"phenology"_s, u"snow melt"_s };
}

void TestFrontMatterImport::keywords()
{
    QFETCH(QStringList, keywords);
    const QString file = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()) + u".pdf"_s);
    const Document::Pointer document = MetadataExtractor::extractFile(file);
    QVERIFY(document);
    QCOMPARE(document->keywords(), keywords);
}

// Example papers of journal classes that Debian installs (texlive-bibtex-extra), with a title
// over two lines holding the TeX logos and a name in quotes.
void TestFrontMatterImport::installedExampleTitles_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("title");
    const QString folder = u"/usr/share/doc/texlive-doc/bibtex/economic/"_s;
    // The file's own title spells the words printed: it is taken.
    QTest::newRow("second line in quotes") << folder + u"ecca-ex.pdf"_s
                                           << u"Testing LaTeX class and BibTeX style for the "
                                              "Journal Economica (ECCA)"_s;
    QTest::newRow("quoted second line after a line with a logo")
        << folder + u"itaxpf-ex.pdf"_s
        << u"Testing LaTeX class and BibTeX style for the journal International Tax and Public "
           "Finance (ITAXPF)"_s;
    // The file's own title names another journal: the printed one is read.
    QTest::newRow("three lines, single quotes")
        << folder + u"erae-ex.pdf"_s
        << u"Testing LATEX class and BibTEX style for the \u2018European Review of Agricultural "
           "Economics\u2019 (ERAE)"_s;
    // A bibliography style's example, a list of cited works from its first line to its last
    // (texlive-bibtex-extra): no fragment of an entry ("21 (2), 281\u2013310,") is its title.
    QTest::newRow("a list of cited works")
        << u"/usr/share/doc/texlive-doc/bibtex/econ-bst/customization/econ-b.pdf"_s << QString();
}

void TestFrontMatterImport::installedExampleTitles()
{
    QFETCH(QString, file);
    QFETCH(QString, title);
    if (!QFileInfo::exists(file))
        QSKIP("texlive-bibtex-extra's documentation is not installed");
    const Document::Pointer document = MetadataExtractor::extractFile(file);
    QVERIFY(document);
    QCOMPARE(document->fieldValue<QString>(Document::TitleField), title);
}

QTEST_GUILESS_MAIN(TestFrontMatterImport)
#include "tst_FrontMatterImport.moc"
