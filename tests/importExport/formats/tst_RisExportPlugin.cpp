/*
 * Writes documents as RIS and checks the result from three sides: the exact bytes, what our own
 * RIS reader makes of them, and what the independent readers of bibutils and citation-js make of
 * them. One richly filled document serves the golden text, the round trip and the outside readers,
 * and small documents pin down single rules. Most tests keep the bytes in memory, while those that
 * start a program or attach files write into a temporary folder. Tests that need an outside
 * program are skipped where it is not installed.
 */
#include "ImportTestSupport.h"

#include <importExport/ExportJob.h>
#include <importExport/ImportJob.h>
#include <importExport/formats/RisExportPlugin.h>
#include <importExport/formats/RisImportPlugin.h>
#include <shared/NoteFormatter.h>

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Hands the exporter no job and no options, which is enough as long as writing does not fail.
QByteArray exportToBytes(const QList<Document::Pointer> &documents)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    RisExportPlugin().exportDocuments(nullptr, &buffer, documents, {});
    return buffer.data();
}

// Reads without a job, so there is no file location here that links to attached files could be
// resolved against.
QList<Document::Pointer> importBytes(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return RisImportPlugin().importDocuments(nullptr, &buffer);
}

// Every field kind the format carries, the note and the abstract over several lines.
Document::Pointer fullDocument()
{
    const Document::Pointer document = Document::create();
    document->setType(Document::Book);
    document->setFieldValue(Document::TitleField, u"On Growth and Form"_s);
    document->setAuthors(
        { { u"D'Arcy"_s, u"Wentworth"_s, u"Thompson"_s }, { u"Ada"_s, u"Lovelace"_s } });
    document->setFieldValue(
        Document::EditorsField, QList<QStringList> { { u"John"_s, u"Tyler"_s, u"Bonner"_s } });
    document->setFieldValue(Document::YearField, 1917);
    document->setFieldValue(Document::MonthField, 5);
    // Given in reverse alphabetical order: the golden text expects "biology" before "morphology".
    document->setKeywords({ u"morphology"_s, u"biology"_s });
    document->setFieldValue(Document::PublisherField, u"Cambridge University Press"_s);
    document->setFieldValue(Document::PublicationField, u"Collected Works"_s);
    document->setFieldValue(Document::VolumeField, u"2"_s);
    document->setFieldValue(Document::EditionField, u"2nd"_s);
    document->setFieldValue(Document::LanguageField, u"English"_s);
    document->setFieldValue(Document::SeriesField, u"Canto"_s);
    document->setFieldValue(Document::IssueField, u"4"_s);
    document->setFieldValue(Document::SeriesNumberField, u"17"_s);
    // The range has an en dash. It is written as a start and an end page and therefore comes back
    // with a plain hyphen.
    document->setFieldValue(Document::PagesField, u"12\u201319"_s);
    document->setFieldValue(Document::CityField, u"Cambridge"_s);
    document->setFieldValue(Document::IsbnField, u"978-0-521-43776-9"_s);
    document->setFieldValue(Document::IssnField, u"1234-5678"_s);
    document->setFieldValue(Document::DoiField, u"10.1017/CBO9781107325852"_s);
    document->setUrls({ QUrl(u"https://example.org/growth"_s) });
    // The note is plain text turned into the program's note form. Some of its lines look like RIS
    // tags, among them a bare "ER", and an empty line stands in the middle, so an exporter that
    // wrote them unchanged would end the record early or start another field.
    document->setNote(NoteFormatter::format(
        u"First paragraph\nin vivo results\nAU  - not an author\nCN  - QA76.9, a tag we do not read\nER\n\nlast"_s));
    // "ER  - " at the start of a line is the end of a record, so this abstract would cut its own
    // record short if it were written as it is.
    document->setFieldValue(
        Document::AbstractField, u"Form follows\nan effect of growth.\nER  - not the end"_s);
    return document;
}

} // namespace

class TestRisExportPlugin : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void golden();
    void lines_data();
    void lines();
    void roundTripKeepsEveryField();
    void namesReadBackWhole_data();
    void namesReadBackWhole();
    void textsLikeCharacterReferencesReadBack_data();
    void textsLikeCharacterReferencesReadBack();
    void bibutilsReadsOurNames_data();
    void bibutilsReadsOurNames();
    void pagesReadBack_data();
    void pagesReadBack();
    void attachedFilesReadBackWhole_data();
    void attachedFilesReadBackWhole();
    void emptyListWritesNothing();
    void writeErrorIsReported();
    void bibutilsReadsOurRecords();
    void bibutilsReadsOurPages_data();
    void bibutilsReadsOurPages();
    void npmReaderReadsOurRecords();

private:
    // Holds the files passed to other programs and the attached ones, and is removed together with
    // the test object.
    QTemporaryDir m_dir;
};

void TestRisExportPlugin::initTestCase()
{
    // Keeps the paths from QStandardPaths in Qt's test locations, away from the user's own data.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
}

void TestRisExportPlugin::golden()
{
    // The date has four parts between slashes, so May 1917 without a day is "1917/05//". For a
    // book the series number 17 goes in IS and the issue 4 in CP. Lines of the note and the
    // abstract that read as tags get one blank in front, while "in vivo results" and "an effect of
    // growth." need none. The closing "ER  - " ends in a blank.
    const QByteArray expected = "TY  - BOOK\n"
                                "T1  - On Growth and Form\n"
                                "A1  - Thompson, D'Arcy Wentworth\n"
                                "A1  - Lovelace, Ada\n"
                                "ED  - Bonner, John Tyler\n"
                                "Y1  - 1917/05//\n"
                                "KW  - biology\n"
                                "KW  - morphology\n"
                                "PB  - Cambridge University Press\n"
                                "JF  - Collected Works\n"
                                "VL  - 2\n"
                                "ET  - 2nd\n"
                                "LA  - English\n"
                                "T3  - Canto\n"
                                "IS  - 17\n"
                                "CP  - 4\n"
                                "SP  - 12\n"
                                "EP  - 19\n"
                                "CY  - Cambridge\n"
                                "SN  - 978-0-521-43776-9\n"
                                "SN  - 1234-5678\n"
                                "DO  - 10.1017/CBO9781107325852\n"
                                "UR  - https://example.org/growth\n"
                                "N1  - First paragraph\n"
                                "in vivo results\n"
                                " AU  - not an author\n"
                                " CN  - QA76.9, a tag we do not read\n"
                                " ER\n"
                                "\n"
                                "last\n"
                                "N2  - Form follows\n"
                                "an effect of growth.\n"
                                " ER  - not the end\n"
                                "ER  - \n";
    // Compares the whole text, so a change in the order of the tags or in their blanks fails too.
    QCOMPARE(exportToBytes({ fullDocument() }), expected);
}

void TestRisExportPlugin::lines_data()
{
    QTest::addColumn<Document::Pointer>("document");
    QTest::addColumn<QByteArray>("lines");

    // A new document has no title: no T1 line.
    const auto typed = [](Document::Type type) {
        const Document::Pointer document = Document::create();
        document->setType(type);
        return document;
    };
    QTest::newRow("magazine article")
        << typed(Document::MagazineArticle) << QByteArray("TY  - MGZN\nER  - \n");
    QTest::newRow("encyclopedia article")
        << typed(Document::EncyclopediaArticle) << QByteArray("TY  - ENCYC\nER  - \n");
    // A report's own number takes IS, which pushes the issue to CP. Sharing one tag would make
    // them impossible to tell apart on reading.
    const Document::Pointer numbered = typed(Document::Report);
    numbered->setFieldValue(Document::RevisionNumberField, u"99-02"_s);
    numbered->setFieldValue(Document::IssueField, u"Spring"_s);
    QTest::newRow("number of a report, its issue apart")
        << numbered << QByteArray("TY  - RPRT\nIS  - 99-02\nCP  - Spring\nER  - \n");
    // Read back, IS is the report's number: its issue goes in CP even when the two are the same.
    const Document::Pointer sameIssue = typed(Document::Report);
    sameIssue->setFieldValue(Document::RevisionNumberField, u"7"_s);
    sameIssue->setFieldValue(Document::IssueField, u"7"_s);
    QTest::newRow("number of a report and its issue the same")
        << sameIssue << QByteArray("TY  - RPRT\nIS  - 7\nCP  - 7\nER  - \n");
    // Older versions kept a report's number in its issue.
    const Document::Pointer olderReport = typed(Document::Report);
    // With no report number set, the issue goes out in IS and not in CP.
    olderReport->setFieldValue(Document::IssueField, u"99-02"_s);
    QTest::newRow("number of a report from an older library")
        << olderReport << QByteArray("TY  - RPRT\nIS  - 99-02\nER  - \n");
    QTest::newRow("web page") << typed(Document::WebPage) << QByteArray("TY  - ELEC\nER  - \n");
    // PB stands for the publisher, and a thesis without one gives its university there.
    const Document::Pointer thesis = typed(Document::Thesis);
    thesis->setFieldValue(Document::InstitutionField, u"MIT"_s);
    QTest::newRow("thesis: its university as publisher")
        << thesis << QByteArray("TY  - THES\nPB  - MIT\nER  - \n");
    // With a real publisher in PB, the institution moves to IN, so neither value pushes out the
    // other.
    const Document::Pointer published = typed(Document::Report);
    published->setFieldValue(Document::InstitutionField, u"CERN"_s);
    published->setFieldValue(Document::PublisherField, u"Springer"_s);
    QTest::newRow("report: its institution beside a publisher")
        << published << QByteArray("TY  - RPRT\nPB  - Springer\nIN  - CERN\nER  - \n");
    // SE means the chapter in a book section and the newspaper's section in a newspaper article,
    // so the field it is filled from depends on the type.
    const Document::Pointer chapter = typed(Document::BookSection);
    chapter->setFieldValue(Document::ChapterField, u"3"_s);
    QTest::newRow("book section: its chapter")
        << chapter << QByteArray("TY  - CHAP\nSE  - 3\nER  - \n");
    const Document::Pointer newspaper = typed(Document::NewspaperArticle);
    newspaper->setFieldValue(Document::SectionsField, u"Business"_s);
    QTest::newRow("newspaper article: its section")
        << newspaper << QByteArray("TY  - NEWS\nSE  - Business\nER  - \n");
    // A program's version is its edition to RIS.
    const Document::Pointer program = typed(Document::ComputerProgram);
    program->setFieldValue(Document::RevisionNumberField, u"2.1"_s);
    QTest::newRow("computer program: its version")
        << program << QByteArray("TY  - COMP\nET  - 2.1\nER  - \n");
    // A type without a tag of its own falls back to the generic one.
    QTest::newRow("television broadcast has no RIS type")
        << typed(Document::TelevisionBroadcast) << QByteArray("TY  - GEN\nER  - \n");
    // The document has to come from the reader here: ABST is remembered as the type read from the
    // source, and the exporter prefers it to the tag it would choose itself.
    const Document::Pointer fromRis = importBytes("TY  - ABST\nER  - \n").first();
    QTest::newRow("RIS type read is written back")
        << fromRis << QByteArray("TY  - ABST\nER  - \n");

    // As the Ovid reader leaves them: "TY  - Journal Article" read back as a generic work.
    const Document::Pointer fromOvid = typed(Document::JournalArticle);
    // A type remembered from a RIS import is not enough to be written back. "Journal Article" is
    // no RIS tag, so the document's own type decides and gives JOUR.
    fromOvid->setFieldValue(Document::ImporterField, int(Document::RisImporter));
    fromOvid->setSourceType(u"Journal Article"_s);
    QTest::newRow("a type read that is no RIS type")
        << fromOvid << QByteArray("TY  - JOUR\nER  - \n");

    // A zero stands for a part that is not known.
    const auto dated = [&typed](int year, int month) {
        const Document::Pointer document = typed(Document::Generic);
        document->setFieldValue(Document::YearField, year);
        document->setFieldValue(Document::MonthField, month);
        return document;
    };
    // The slashes are written even when nothing follows the year: "2004///".
    QTest::newRow("year alone") << dated(2004, 0)
                                << QByteArray("TY  - GEN\nY1  - 2004///\nER  - \n");
    // The year's place stays empty, so the month is still the second part: "/05//".
    QTest::newRow("month alone") << dated(0, 5)
                                 << QByteArray("TY  - GEN\nY1  - /05//\nER  - \n");
    // Years are filled up to four digits: 987 becomes "0987".
    QTest::newRow("early year") << dated(987, 0)
                                << QByteArray("TY  - GEN\nY1  - 0987///\nER  - \n");
    // The minus sign belongs to the year and comes after the dash of the tag, hence "- -379".
    QTest::newRow("year before the common era")
        << dated(-379, 0) << QByteArray("TY  - GEN\nY1  - -379///\nER  - \n");

    const auto paged = [&typed](const QString &pages) {
        const Document::Pointer document = typed(Document::Generic);
        document->setFieldValue(Document::PagesField, pages);
        return document;
    };
    // Only a range of two pages is parted; anything else stands whole in SP.
    QTest::newRow("single page") << paged(u"12"_s) << QByteArray("TY  - GEN\nSP  - 12\nER  - \n");
    // A range with no second page has nothing to put in EP, so the dash stays with the start page.
    QTest::newRow("open range") << paged(u"12-"_s) << QByteArray("TY  - GEN\nSP  - 12-\nER  - \n");
    QTest::newRow("three parts") << paged(u"1-2-3"_s)
                                 << QByteArray("TY  - GEN\nSP  - 1-2-3\nER  - \n");
    // The two dashes are not read as one: parting "1.3--1.52" would lose a dash or leave it on one
    // of the pages.
    QTest::newRow("doubled dash") << paged(u"1.3--1.52"_s)
                                  << QByteArray("TY  - GEN\nSP  - 1.3--1.52\nER  - \n");
    // There is a range in this text, but parting at its dash would give the end page as "19, 25".
    QTest::newRow("list of pages")
        << paged(u"12-19, 25"_s) << QByteArray("TY  - GEN\nSP  - 12-19, 25\nER  - \n");

    // Here the series number goes in a second VL and not in IS, as it does for a book. The order
    // matters, as the first VL is the volume.
    const Document::Pointer report = typed(Document::Report);
    report->setFieldValue(Document::VolumeField, u"3"_s);
    report->setFieldValue(Document::SeriesNumberField, u"12"_s);
    QTest::newRow("report: volume, then series number")
        << report << QByteArray("TY  - RPRT\nVL  - 3\nVL  - 12\nER  - \n");

    const Document::Pointer title = typed(Document::JournalArticle);
    // The line end in the title becomes a blank, so "TY  -" does not stand at the start of a line,
    // where it would open a new record.
    title->setFieldValue(Document::TitleField, u"A study of\nTY  - renal function"_s);
    QTest::newRow("a title over lines stays on one")
        << title << QByteArray("TY  - JOUR\nT1  - A study of TY  - renal function\nER  - \n");

    // A line of an abstract that reads as a field after its blanks goes out behind one more.
    const Document::Pointer abstract = typed(Document::JournalArticle);
    // The second line already begins with a blank and goes out with two. As the reader takes one
    // away again, the text comes back with the blank it had.
    abstract->setFieldValue(Document::AbstractField, u"first\n TY - BOOK\nER  - x"_s);
    QTest::newRow("an abstract's lines that read as fields after their blanks")
        << abstract << QByteArray("TY  - JOUR\nN2  - first\n  TY - BOOK\n ER  - x\nER  - \n");

    // A reader takes the first SN of a journal article as its ISSN.
    const Document::Pointer article = typed(Document::JournalArticle);
    article->setFieldValue(Document::IssnField, u"1234-5678"_s);
    article->setFieldValue(Document::IsbnField, u"978-0-521-43776-9"_s);
    QTest::newRow("journal article: the ISSN, then the ISBN")
        << article << QByteArray("TY  - JOUR\nSN  - 1234-5678\nSN  - 978-0-521-43776-9\nER  - \n");
    // A book's ISSN alone is written only when its shape tells it from an ISBN.
    const Document::Pointer series = typed(Document::Book);
    // The four digits, dash and four digits tell it apart from an ISBN, so SN can hold it without
    // being mistaken for the book's own number.
    series->setFieldValue(Document::IssnField, u"1234-5678"_s);
    QTest::newRow("book: an ISSN alone")
        << series << QByteArray("TY  - BOOK\nSN  - 1234-5678\nER  - \n");
    const Document::Pointer labelled = typed(Document::Book);
    // The words after the numbers do not keep the text from being recognised as ISSNs, and it is
    // written whole.
    labelled->setFieldValue(Document::IssnField, u"0302-9743 (print), 1611-3349 (electronic)"_s);
    QTest::newRow("book: its series' ISSNs with what they are")
        << labelled
        << QByteArray("TY  - BOOK\nSN  - 0302-9743 (print), 1611-3349 (electronic)\nER  - \n");

    const Document::Pointer files = typed(Document::Generic);
    // Both addresses of the file are empty, so there is nothing to link to, and no tag is written
    // for it.
    files->setFiles({ DocumentFile(u"abc"_s, QUrl(), QUrl()) });
    QTest::newRow("file without a local copy")
        << files << QByteArray("TY  - GEN\nER  - \n");
}

// Compares the complete record, so a tag that should not be there fails the row as well as a wrong
// value.
void TestRisExportPlugin::lines()
{
    QFETCH(Document::Pointer, document);
    QFETCH(QByteArray, lines);
    QCOMPARE(exportToBytes({ document }), lines);
}

// Checks that the reader undoes what the exporter does: tags that depend on the type, the
// protected lines and the split pages.
void TestRisExportPlugin::roundTripKeepsEveryField()
{
    const Document::Pointer original = fullDocument();
    // The document is written twice and the second copy is checked. If an "ER" line of the first
    // note or abstract ended its record early, the count or the second record would be wrong.
    const QList<Document::Pointer> read = importBytes(exportToBytes({ original, original }));
    QCOMPARE(read.size(), 2);
    const Document::Pointer copy = read.last();
    for (Document::Field field :
        { Document::TitleField, Document::AuthorsField, Document::EditorsField, Document::YearField,
            Document::MonthField, Document::KeywordsField, Document::PublisherField,
            Document::PublicationField, Document::VolumeField, Document::EditionField,
            Document::LanguageField, Document::SeriesField, Document::SeriesNumberField,
            Document::IssueField, Document::CityField, Document::IsbnField, Document::IssnField,
            Document::DoiField, Document::UrlsField, Document::TypeField }) {
        // The values are compared as they are stored, lists included, and a failure names the
        // field.
        QVERIFY2(copy->fieldValue<QVariant>(field) == original->fieldValue<QVariant>(field),
            qPrintable(Document::nameFromField(field)));
    }
    // Checked apart from the fields above because the en dash of the original becomes a hyphen.
    QCOMPARE(copy->fieldValue<QString>(Document::PagesField), u"12-19"_s);
    // Lines that would read as tags come back as they were, without the blank that kept them
    // in the note.
    QCOMPARE(copy->note(),
        u"First paragraph\nin vivo results\nAU  - not an author\nCN  - QA76.9, a tag we do not read\nER\n\nlast"_s);
    QCOMPARE(copy->fieldValue<QString>(Document::AbstractField),
        original->fieldValue<QString>(Document::AbstractField));
}

void TestRisExportPlugin::namesReadBackWhole_data()
{
    QTest::addColumn<QStringList>("person");
    // A name of a single part is an organisation, and its words must not be split into given names
    // and a surname.
    QTest::newRow("corporate name") << QStringList { u"World Health Organization"_s };
    // RIS parts surname and given names with a comma, and this surname has a comma of its own.
    // "PhD" must not come back as a given name.
    QTest::newRow("suffix and degree") << QStringList { u"John"_s, u"Smith Jr., PhD"_s };
    // The comma belongs to the name. Read as the usual separator, it would make "Berkeley" a given
    // name.
    QTest::newRow("corporate name with a comma")
        << QStringList { u"University of California, Berkeley"_s };
    QTest::newRow("company") << QStringList { u"Timeworks, Inc"_s };
}

void TestRisExportPlugin::namesReadBackWhole()
{
    QFETCH(QStringList, person);
    const Document::Pointer document = Document::create();
    document->setType(Document::Report);
    // A normal name follows, so a reader that mixed up the end of the first name would be seen in
    // the second. The same person is also set as editor, which goes through another tag.
    document->setAuthors({ person, { u"Ada"_s, u"Lovelace"_s } });
    document->setFieldValue(Document::EditorsField, QList<QStringList> { person });
    const QList<Document::Pointer> read = importBytes(exportToBytes({ document }));
    QCOMPARE(read.size(), 1);
    QCOMPARE(read.first()->authors(), document->authors());
    QCOMPARE(read.first()->fieldValue<QList<QStringList>>(Document::EditorsField),
        QList<QStringList> { person });
}

void TestRisExportPlugin::textsLikeCharacterReferencesReadBack_data()
{
    QTest::addColumn<Document::Field>("field");
    QTest::addColumn<QString>("value");
    // The reader reads the character references of HTML: a text that holds one as its own
    // text (a paper on markup, a reference read from "&#38;amp;") must not lose it.
    QTest::newRow("title") << Document::TitleField
                           << u"Escaping &amp;, &lt;, &#8211; and &#x3b1; in &nbsp;XML"_s;
    QTest::newRow("journal") << Document::PublicationField << u"&quot;Markup&quot; &amp;&amp; Co"_s;
    // In "&&#38;" a plain ampersand stands directly before a reference, so protecting one must not
    // change the other.
    QTest::newRow("reference of an ampersand") << Document::AbstractField << u"a &#38; b &&#38;"_s;
    // "&#0;" and "&foo;" have the shape of references but are none, and "R&D" has no semicolon.
    // They must come back neither decoded nor with protection left in them.
    QTest::newRow("ampersands that start none")
        << Document::TitleField << u"R&D, AT&T; &#0; &foo;"_s;
}

void TestRisExportPlugin::textsLikeCharacterReferencesReadBack()
{
    QFETCH(Document::Field, field);
    QFETCH(QString, value);
    const Document::Pointer document = Document::create();
    document->setType(Document::JournalArticle);
    // Set first, so that a row about the title replaces it and the other rows still have one.
    document->setFieldValue(Document::TitleField, u"A title"_s);
    document->setFieldValue(field, value);
    // Names are written and read on a path of their own, so they are tested with a reference too,
    // in every row.
    document->setAuthors({ { u"Ada"_s, u"M&amp;M"_s } });
    const QList<Document::Pointer> read = importBytes(exportToBytes({ document }));
    QCOMPARE(read.size(), 1);
    QCOMPARE(read.first()->fieldValue<QString>(field), value);
    QCOMPARE(read.first()->authors(), document->authors());
}

void TestRisExportPlugin::bibutilsReadsOurNames_data()
{
    // The rows are shared with other tests through ImportTestSupport. They have to fill the two
    // columns fetched below, "person" and "read".
    addBibutilsNameRows();
}

// What another reader of the format makes of the names we write.
void TestRisExportPlugin::bibutilsReadsOurNames()
{
    QFETCH(QStringList, person);
    QFETCH(QString, read);
    if (QStandardPaths::findExecutable(u"ris2xml"_s).isEmpty())
        QSKIP("bibutils is not installed");
    const Document::Pointer document = Document::create();
    document->setType(Document::JournalArticle);
    document->setFieldValue(Document::TitleField, u"Growth"_s);
    document->setAuthors({ person });
    const QString path = writeFile(m_dir.path(), u"names.ris"_s, exportToBytes({ document }));
    const QStringList names = bibutilsNames(u"ris2xml"_s, path);
    // Exactly one name is expected, so a person split in two fails as well.
    QCOMPARE(names, QStringList { read });
}

void TestRisExportPlugin::pagesReadBack_data()
{
    QTest::addColumn<QString>("pages");
    QTest::addColumn<QString>("expected");
    QTest::newRow("range") << u"12\u201319"_s << u"12-19"_s;
    QTest::newRow("single page") << u"12"_s << u"12"_s;
    QTest::newRow("page with a letter") << u"B20"_s << u"B20"_s;
    QTest::newRow("words") << u"inside back cover"_s << u"inside back cover"_s;
    QTest::newRow("doubled dash") << u"1.3--1.52"_s << u"1.3--1.52"_s;
    QTest::newRow("open range") << u"12-"_s << u"12-"_s;
    // A range whose ends are the same: the reader takes an equal start and end page for one.
    QTest::newRow("unknown pages") << u"?\?-?\?"_s << u"?\?-?\?"_s;
    // Written as equal start and end pages, "c2-c2" would come back as the single page "c2", so
    // both ends have to reach the reader together.
    QTest::newRow("one column as a range") << u"c2-c2"_s << u"c2-c2"_s;
    // The dash stands between words. The text has to come back with the blanks around it, whether
    // or not it was parted.
    QTest::newRow("words on both sides of a dash")
        << u"27 N - Scottish National Gallery"_s << u"27 N - Scottish National Gallery"_s;
}

void TestRisExportPlugin::pagesReadBack()
{
    QFETCH(QString, pages);
    QFETCH(QString, expected);
    const Document::Pointer document = Document::create();
    document->setType(Document::JournalArticle);
    document->setFieldValue(Document::PagesField, pages);
    const QList<Document::Pointer> read = importBytes(exportToBytes({ document }));
    QCOMPARE(read.size(), 1);
    QCOMPARE(read.first()->fieldValue<QString>(Document::PagesField), expected);
}

void TestRisExportPlugin::attachedFilesReadBackWhole_data()
{
    QTest::addColumn<QString>("name");
    // ";" parts the links of one value as readers take them.
    QTest::newRow("semicolon") << u"Smith; Jones 2019.pdf"_s;
    // Splitting at ";" and dropping empty pieces would lose the ones at the start and before the
    // ending.
    QTest::newRow("semicolons at the ends") << u";draft;.pdf"_s;
    // Unencoded in a URL, "#" would begin a fragment, "?" a query and "%" an escape, and the path
    // would end too early.
    QTest::newRow("signs a URL encodes") << u"100% #1?.pdf"_s;
}

// The files attached beside the exported file are attached again from it, each whole.
void TestRisExportPlugin::attachedFilesReadBackWhole()
{
    QFETCH(QString, name);
    // A folder for each row, named after it, so the "plain.pdf" and "out.ris" of one row do not
    // get mixed up with another's.
    const QString folder = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()));
    // Both files really exist on disk, beside the RIS file written further down.
    const QString first = writeFile(folder, name, "first");
    const QString second = writeFile(folder, u"plain.pdf"_s, "second");
    const Document::Pointer document = Document::create();
    document->setType(Document::JournalArticle);
    // Two files are attached, one with a difficult name and one with a plain one, so that joining
    // them wrongly shows in either.
    document->setFiles({ DocumentFile(u"1"_s, QUrl::fromLocalFile(first), QUrl()),
        DocumentFile(u"2"_s, QUrl::fromLocalFile(second), QUrl()) });
    const QString path = writeFile(folder, u"out.ris"_s, exportToBytes({ document }));
    RisImportPlugin plugin;
    ImportJob job(&plugin, new QFile(path), QUrl::fromLocalFile(path)); // owns the file
    // Runs the import in place, so the documents can be read from the job on the next line.
    job.run();
    QCOMPARE(job.documents().size(), 1);
    QStringList attached;
    for (const DocumentFile &file : job.documents().first()->files())
        attached.append(file.localFilePath());
    // Complete paths in the original order: a name cut at a semicolon or a wrongly decoded sign
    // would differ.
    QCOMPARE(attached, QStringList({ first, second }));
    // The links are taken as files and must not be kept as web addresses as well.
    QVERIFY(job.documents().first()->urls().isEmpty());
}

void TestRisExportPlugin::emptyListWritesNothing()
{
    QCOMPARE(exportToBytes({}), QByteArray());
}

void TestRisExportPlugin::writeErrorIsReported()
{
    // On Linux this device can be opened for writing, but each write to it fails as if the disk
    // were full. QFile buffers what it is given, so the error may show only when the buffer is
    // flushed, and the exporter has to notice it before it returns.
    QFile full(u"/dev/full"_s);
    if (!full.open(QIODevice::WriteOnly))
        QSKIP("/dev/full is not available");
    RisExportPlugin plugin;
    // The plugin is told the target separately from the device it writes to, and the warning is
    // expected to name it.
    plugin.setUrl(QUrl::fromLocalFile(u"/dev/full"_s));
    ExportJob job(nullptr, nullptr, {}, {});
    plugin.exportDocuments(&job, &full, { fullDocument() }, {});
    // One failed export gives one warning, not one for each line that could not be written.
    QCOMPARE(job.warnings().size(), 1);
    QVERIFY(job.warnings().first().contains(u"/dev/full"_s));
}

// One record of each common type, titled so that each reader's output can be matched to it.
static QList<Document::Pointer> recordsOfEachType(QStringList *titles)
{
    QList<Document::Pointer> documents;
    for (const Document::Type type :
        { Document::JournalArticle, Document::Book, Document::BookSection, Document::Report,
            Document::Thesis, Document::WebPage, Document::Generic }) {
        const Document::Pointer document = fullDocument();
        document->setType(type);
        // The number is taken before the document is appended, so titles count from 1 to 7. The
        // "ü" also checks that the readers take the file as UTF-8.
        const QString title = u"Record %1 on growth, Wachstum über Grenzen"_s.arg(documents.size() + 1);
        document->setFieldValue(Document::TitleField, title);
        documents.append(document);
        // Kept in the same order as the documents, because the readers' output is compared by
        // position.
        titles->append(title);
    }
    return documents;
}

void TestRisExportPlugin::bibutilsReadsOurRecords()
{
    const QString ris2xml = QStandardPaths::findExecutable(u"ris2xml"_s);
    if (ris2xml.isEmpty())
        QSKIP("bibutils is not installed");
    QStringList titles;
    const QList<Document::Pointer> documents = recordsOfEachType(&titles);
    const QString path = writeFile(m_dir.path(), u"ours.ris"_s, exportToBytes(documents));
    QProcess process;
    process.start(ris2xml, { path });
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    const QString mods = QString::fromUtf8(process.readAllStandardOutput());
    // Each record begins with "<mods ID=". The first piece is what stands before the first record,
    // so mid(1) drops it.
    const QStringList records = mods.split(u"<mods ID="_s).mid(1);
    QStringList read;
    static const QRegularExpression firstTitle(u"<title>([^<]*)</title>"_s);
    // match() stops at the first title in the record. A record can hold more, such as that of the
    // journal or series, and these are not wanted here. A record without a title adds an empty
    // string and fails the comparison.
    for (const QString &record : records)
        read.append(firstTitle.match(record).captured(1));
    QCOMPARE(read, titles);
}

void TestRisExportPlugin::bibutilsReadsOurPages_data()
{
    QTest::addColumn<QString>("pages");
    QTest::addColumn<QString>("expected");
    QTest::newRow("range") << u"12\u201319"_s << u"12--19"_s;
    QTest::newRow("single page") << u"12"_s << u"12"_s;
    QTest::newRow("page with a letter") << u"B20"_s << u"B20"_s;
    // Our exporter leaves this text whole in SP, so bibutils has no EP to join and returns it as
    // it was.
    QTest::newRow("doubled dash") << u"1.3--1.52"_s << u"1.3--1.52"_s;
}

// bibutils joins SP and EP with a dash of its own and writes a range as "12--19" in BibTeX.
void TestRisExportPlugin::bibutilsReadsOurPages()
{
    QFETCH(QString, pages);
    QFETCH(QString, expected);
    const QString ris2xml = QStandardPaths::findExecutable(u"ris2xml"_s);
    const QString xml2bib = QStandardPaths::findExecutable(u"xml2bib"_s);
    // The check needs both programs: ris2xml turns RIS into MODS, and xml2bib turns that into
    // BibTeX.
    if (ris2xml.isEmpty() || xml2bib.isEmpty())
        QSKIP("bibutils is not installed");
    const Document::Pointer document = Document::create();
    document->setType(Document::JournalArticle);
    document->setFieldValue(Document::TitleField, u"Growth"_s);
    document->setFieldValue(Document::PagesField, pages);
    const QString path = writeFile(m_dir.path(), u"pages.ris"_s, exportToBytes({ document }));
    QProcess mods;
    mods.start(ris2xml, { path });
    QVERIFY(mods.waitForFinished(30000));
    QCOMPARE(mods.exitCode(), 0);
    QProcess bibtex;
    // The option leaves out the byte-order mark. No file is named, so xml2bib reads its standard
    // input.
    bibtex.start(xml2bib, { u"-nb"_s });
    bibtex.write(mods.readAllStandardOutput());
    // Tells xml2bib that its input has ended. Without it the program would go on waiting for more
    // and the 30 seconds below would run out.
    bibtex.closeWriteChannel();
    QVERIFY(bibtex.waitForFinished(30000));
    static const QRegularExpression pagesField(u"pages=\"([^\"]*)\""_s);
    const QString read
        = pagesField.match(QString::fromUtf8(bibtex.readAllStandardOutput())).captured(1);
    // If no pages were written, the pattern does not match and the empty capture differs from what
    // is expected.
    QCOMPARE(read, expected);
}

// A second, independent reader (citation-js, run by node) reads the same records, titles and types.
void TestRisExportPlugin::npmReaderReadsOurRecords()
{
    const QString node = QStandardPaths::findExecutable(u"node"_s);
    const QString script = QString::fromUtf8(QT_TESTCASE_SOURCEDIR) + u"/npm/read-ris.js"_s;
    // Without node the test is skipped, but with node and without the package the next check fails
    // and says how to install it.
    if (node.isEmpty())
        QSKIP("node is not installed");
    QVERIFY2(QFile::exists(QString::fromUtf8(QT_TESTCASE_SOURCEDIR)
                 + u"/npm/node_modules/@citation-js/plugin-ris/package.json"_s),
        "the RIS reader is not installed: run tools/setup-debian.sh");
    QStringList titles;
    const QList<Document::Pointer> documents = recordsOfEachType(&titles);
    const QString path = writeFile(m_dir.path(), u"ours-npm.ris"_s, exportToBytes(documents));
    QProcess process;
    process.start(node, { script, path });
    QVERIFY(process.waitForFinished(60000));
    // Shows the script's error output when it ends with a failure.
    QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
    const QJsonArray items = QJsonDocument::fromJson(process.readAllStandardOutput()).array();
    QStringList readTitles;
    QStringList readTypes;
    for (const QJsonValue &item : items) {
        // An item without a title adds an empty string, so the later ones keep their places and
        // the comparison shows which record it is.
        readTitles.append(item[u"title"].toString());
        readTypes.append(item[u"type"].toString());
    }
    QCOMPARE(readTitles, titles);
    // The types stand in the order recordsOfEachType goes through them, in the words citation-js
    // uses: a book section is a "chapter" and a generic work a "document".
    QCOMPARE(readTypes,
        QStringList({ u"article-journal"_s, u"book"_s, u"chapter"_s, u"report"_s, u"thesis"_s,
            u"webpage"_s, u"document"_s }));
}

// No window system is needed: the tests run with a QCoreApplication. The moc file is included
// below because the class with Q_OBJECT is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestRisExportPlugin)
#include "tst_RisExportPlugin.moc"
