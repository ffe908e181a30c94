/*
 * Feeds small EndNote XML records and whole files to EndnoteXmlImportPlugin and compares the
 * documents and warnings that come back. A test function with a partner ending in _data runs once
 * for each row the partner adds, and most rows pair a piece of XML with the text expected from it.
 * Input in memory goes through importBytes, which calls the plugin directly. Tests that need a
 * place on disk go through importFile, which runs a whole ImportJob. Field values are then
 * flattened to one string by textOf, or to a list of lines by readableFields, so that persons,
 * lists and numbers compare alike. The damage and link tests write into one temporary folder,
 * which lives as long as the test object.
 */
#include "ImportTestSupport.h"

#include <importExport/ImportJob.h>
#include <importExport/formats/EndnoteXmlImportPlugin.h>
#include <shared/NoteFormatter.h>

#include <QBuffer>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QByteArray xmlOf(const QByteArray &records)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xml><records>" + records
        + "</records></xml>\n";
}

// Imports from memory without running the job: the job gets no device and an empty address, and
// serves here to collect the warnings. With no address there is no folder in which attached files
// could be looked up, so link tests use importFile instead. The warnings list is replaced, not
// appended to, and may be left out.
QList<Document::Pointer> importBytes(const QByteArray &bytes, QStringList *warnings = nullptr)
{
    QBuffer buffer;
    // QBuffer ignores setData once it is open, so the bytes have to go in before open.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The job keeps a pointer to the plugin, so the plugin is declared first and is destroyed
    // after the job.
    EndnoteXmlImportPlugin plugin;
    ImportJob job(&plugin, nullptr, QUrl());
    // The documents come from the return value here, not from job.documents() as in importFile,
    // because the job itself is never run.
    const QList<Document::Pointer> documents = plugin.importDocuments(&job, &buffer);
    if (warnings)
        *warnings = job.warnings();
    return documents;
}

// Imports the way a running job does: the job opens the way to the plugin itself, and both
// documents and warnings are read back from it afterwards. The job is told the file's address too,
// which gives links inside the XML a folder to be resolved against.
QList<Document::Pointer> importFile(const QString &path, QStringList *warnings = nullptr)
{
    EndnoteXmlImportPlugin plugin;
    ImportJob job(&plugin, new QFile(path), QUrl::fromLocalFile(path)); // owns the file
    job.run();
    if (warnings)
        *warnings = job.warnings();
    return job.documents();
}

// Turns a field into one string to compare. Persons are joined with semicolons and the parts of a
// name with blanks, given names first, so a person held as Marie and Curie reads "Marie Curie".
// Web addresses are joined with blanks and string lists with a vertical bar. What is left goes
// through QVariant's own conversion, so a month held as the number 5 reads "5".
QString textOf(const Document::Pointer &document, Document::Field field)
{
    // The value is taken as a bare QVariant because its type depends on the field. The branches
    // below then pick the conversion by field, or by the type found in the variant.
    const QVariant value = document->fieldValue<QVariant>(field);
    if (field == Document::AuthorsField || field == Document::EditorsField) {
        QStringList names;
        const QList<QStringList> persons = value.value<QList<QStringList>>();
        for (const QStringList &person : persons)
            names.append(person.join(u' '));
        return names.join(u';');
    }
    // Addresses are read from the document's urls() rather than from the variant. QUrl's default
    // text form may show percent escapes decoded, which is why links() asks for the fully encoded
    // form when escapes matter.
    if (field == Document::UrlsField) {
        QStringList urls;
        for (const QUrl &url : document->urls())
            urls.append(url.toString());
        return urls.join(u' ');
    }
    // The list is joined in the order the document gives it; nothing is sorted here. Rows for tags
    // and keywords therefore also pin the stored order, where capitals come before small letters:
    // Aged, Humans, form, growth.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(u'|');
    // A note as the user reads it.
    if (field == Document::NoteField)
        return NoteFormatter::noteXmlToPlainText(value.toString());
    // A field that was not set gives an empty string. QString compares null and empty as equal, so
    // a row expecting QString() passes for a missing value and for an empty one, and fails on
    // other text.
    return value.toString();
}

} // namespace

// Qt Test calls the private slots in the order they are declared here and finds a data function by
// the test's name with _data added. Renaming one of a pair without the other leaves the test
// without its rows, and its QFETCH then fails.
class TestEndnoteXmlImportPlugin : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void blankNameIsNoPerson();
    void contentTest_data();
    void contentTest();
    void fields_data();
    void fields();
    void types_data();
    void types();
    void containersAndWarnings_data();
    void containersAndWarnings();
    void declaredEncodings_data();
    void declaredEncodings();
    void utf16Files_data();
    void utf16Files();
    void halfOfASurrogatePair_data();
    void halfOfASurrogatePair();
    void truncatedFileKeepsEveryRecordRead_data();
    void truncatedFileKeepsEveryRecordRead();
    void damagedRecordKeepsTheRecordsAfterIt_data();
    void damagedRecordKeepsTheRecordsAfterIt();
    void links_data();
    void links();
    void recordsAsExportsWriteThem_data();
    void recordsAsExportsWriteThem();

    void filesAsToolsWriteThem_data();
    void filesAsToolsWriteThem();
private:
    // Shared by the tests that need real files. links() uses the subfolders "links" and "out", and
    // the damage test writes damaged.xml at the top, so they do not meet. The folder and its
    // contents are removed when the test object is destroyed.
    QTemporaryDir m_dir;
};

// Qt Test runs this before the other slots and skips them if it fails. Test mode makes
// QStandardPaths answer with separate test locations, and it has to be on before the first import,
// or files stored under standard paths would land among the user's own data.
void TestEndnoteXmlImportPlugin::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
}

// Pins how far the quick look at a file's beginning reaches. In xmlOf's output the records tag
// starts after 38 bytes of declaration and 5 of the xml tag, at offset 43, and is accepted. After
// the long comment it starts at 4 + 120 + 3 + 5 = 132 and is refused. The tag must also stand
// without attributes.
void TestEndnoteXmlImportPlugin::contentTest_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("records near the start") << xmlOf("<record/>") << true;
    QTest::newRow("records with attributes") << QByteArray("<xml><records a=\"1\">") << false;
    QTest::newRow("a long comment first")
        << QByteArray("<!--") + QByteArray(120, 'x') + "--><xml><records>" << false;
}

// Asks only whether the plugin would take the input; nothing is imported. The accepted and refused
// inputs may be incomplete XML, as two of the rows are, since the check looks at the beginning and
// does not need a closed document.
void TestEndnoteXmlImportPlugin::contentTest()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, accepted);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QCOMPARE(EndnoteXmlImportPlugin().canImportFrom(&buffer), accepted);
}

namespace {
// One row of fields(): what stands inside a single record element, the field to look at and that
// field's text in the form textOf gives it. Separators in the expected text are therefore textOf's
// own, not the file's.
struct FieldCase
{
    QByteArray record;
    Document::Field field;
    // An empty value states that the field must stay unset, which is how rows show that a text
    // went to another field instead of to both.
    QString value;
};
} // namespace

// Each row is a record of its own, holding only the elements its rule needs. Where one record
// fills one field and must leave another alone, two rows share the XML and name different fields,
// as for the edited book, the thesis and the web page.
void TestEndnoteXmlImportPlugin::fields_data()
{
    QTest::addColumn<FieldCase>("row");
    // Text between the style elements counts as much as text inside them: "On Growth", the lone
    // blank, "and" and " Form" join to "On Growth and Form". Dropping blanks between elements
    // would give "Growthand".
    QTest::newRow("title in nested style runs")
        << FieldCase { "<titles><title><style face=\"normal\" font=\"default\" size=\"100%\">On "
                       "Growth</style> <style face=\"italic\">and</style><style> Form</style>"
                       "</title></titles>",
               Document::TitleField, u"On Growth and Form"_s };
    // A blank alone in its own run must survive, while line breaks and indentation around the runs
    // shrink to one blank and vanish at the ends. The line break, two spaces and the space before
    // "today" thus become a single blank.
    QTest::newRow("a blank set in a face of its own, and runs laid out on lines") << FieldCase {
        "<titles><title>\n  <style face=\"italic\">Homo</style><style face=\"normal\">"
        " </style><style face=\"italic\">sapiens</style>\n  <style> today</style>\n"
        "</title></titles>",
        Document::TitleField, u"Homo sapiens today"_s
    };
    // EndNote keeps the line breaks of a title pasted from a page.
    QTest::newRow("a title over two lines")
        << FieldCase { "<titles><title><style>A study of &#xD;</style><style face=\"italic\">"
                       "renal</style><style>&#xD;\n function</style></title></titles>",
               Document::TitleField, u"A study of renal function"_s };
    // XML readers turn a carriage return typed into the file into a line feed, but one written as
    // a character reference reaches the importer as it is. Names and titles that must be one line
    // have to treat it as white space as well.
    QTest::newRow("a journal's name over two lines")
        << FieldCase { "<periodical><full-title>Journal of&#xD;Physics</full-title></periodical>",
               Document::PublicationField, u"Journal of Physics"_s };
    // Authors and tertiary authors fill one list in the order the file has them, even when the
    // authors element occurs twice. Collecting the groups separately would move the tertiary
    // author to the end. Each "family, given" text is turned round, so "Curie, Marie" reads "Marie
    // Curie".
    QTest::newRow("authors in order, tertiary between")
        << FieldCase { "<contributors><authors><author>Curie, Marie</author></authors>"
                       "<tertiary-authors><author>Bohr, Niels</author></tertiary-authors>"
                       "<authors><author><style>Meitner, Lise</style></author></authors>"
                       "</contributors>",
               Document::AuthorsField, u"Marie Curie;Niels Bohr;Lise Meitner"_s };
    // Only the part from "10." on is kept, and its percent escapes are decoded: %3C and %3E become
    // the angle brackets of the DOI itself.
    QTest::newRow("DOI written as its resolver link")
        << FieldCase { "<electronic-resource-num><style>http://dx.doi.org/10.1000/a%3Cb%3E"
                       "</style></electronic-resource-num>",
               Document::DoiField, u"10.1000/a<b>"_s };
    // Without a comma the last word decides. The capitals of "Lee YS" are taken as initials and
    // split into "Y S" before the family name, whereas "Government" is an ordinary word and the
    // name stays as written.
    QTest::newRow("an organisation written without a comma stays one name")
        << FieldCase { "<contributors><authors><author>UK Government</author><author>Lee YS"
                       "</author></authors></contributors>",
               Document::AuthorsField, u"UK Government;Y S Lee"_s };
    // Years of life and a role such as "author." follow the given name after further commas in
    // catalogue entries. They are dropped, unlike a suffix such as "Jr.", which the journal
    // article row further down keeps with the family name.
    QTest::newRow("authors as a library catalogue names them")
        << FieldCase { "<contributors><authors><author>Austen, Jane, 1775-1817</author><author>"
                       "Dickens, Charles, 1812-1870, author.</author></authors></contributors>",
               Document::AuthorsField, u"Jane Austen;Charles Dickens"_s };
    // One author element can hold several persons on separate lines. The line has to be split
    // before the name is taken apart at its comma, or the second person would end up in the first
    // one's given names.
    QTest::newRow("authors of one element, a line each")
        << FieldCase { "<contributors><authors><author>Curie, Marie&#xD;Bohr, Niels</author>"
                       "</authors></contributors>",
               Document::AuthorsField, u"Marie Curie;Niels Bohr"_s };
    QTest::newRow("et al. among the authors names no one")
        << FieldCase { "<contributors><authors><author>Curie, Marie</author><author>et al."
                       "</author></authors></contributors>",
               Document::AuthorsField, u"Marie Curie"_s };
    QTest::newRow("secondary authors are editors")
        << FieldCase { "<contributors><secondary-authors><author>Born, Max</author>"
                       "</secondary-authors></contributors>",
               Document::EditorsField, u"Max Born"_s };
    // EndNote's edited book names its editors as authors and its series' editors after them.
    const QByteArray editedBook
        = "<ref-type name=\"Edited Book\">28</ref-type><contributors><authors><author>"
          "Bonner, John Tyler</author></authors><secondary-authors><author>Born, Max</author>"
          "</secondary-authors></contributors>";
    // For this reference type both contributor groups land in the editors, authors first and
    // secondary authors after them, so the list follows the order of the record.
    QTest::newRow("an edited book's authors are its editors")
        << FieldCase { editedBook, Document::EditorsField, u"John Tyler Bonner;Max Born"_s };
    QTest::newRow("an edited book has no authors")
        << FieldCase { editedBook, Document::AuthorsField, QString() };
    // Both elements name the publication, and here the periodical, which comes second, replaces
    // what the secondary title had set.
    QTest::newRow("the later of the two publications")
        << FieldCase { "<titles><secondary-title>Nature</secondary-title></titles>"
                       "<periodical><full-title>Science</full-title></periodical>",
               Document::PublicationField, u"Science"_s };
    QTest::newRow("the periodical's other name when nothing else names it")
        << FieldCase { "<alt-periodical><full-title>J Biol Chem</full-title></alt-periodical>",
               Document::PublicationField, u"J Biol Chem"_s };
    // The alternative name counts only when no other element names the periodical. Here it comes
    // last and must still not replace "Nature", so the rule is not simply that the later element
    // wins; its abbreviation is ignored as well.
    QTest::newRow("the periodical's own name before its other")
        << FieldCase { "<periodical><full-title>Nature</full-title></periodical>"
                       "<alt-periodical><full-title>Nat</full-title><abbr-1>N</abbr-1>"
                       "</alt-periodical>",
               Document::PublicationField, u"Nature"_s };
    // The isbn element carries ISBNs and ISSNs alike. The form of the number picks the field, not
    // the reference type, so a journal article can end up with an ISBN.
    QTest::newRow("an ISBN of a journal article is its ISBN")
        << FieldCase { "<ref-type name=\"Journal Article\">17</ref-type>"
                       "<isbn>978-1-4503-1234-5</isbn>",
               Document::IsbnField, u"978-1-4503-1234-5"_s };
    // With one number a line, the first ISSN is kept and the bracketed word after it is removed.
    // The two lines are two forms of the same journal's number, and the field holds one.
    QTest::newRow("ISSNs of PubMed, a line each with what they are")
        << FieldCase { "<ref-type name=\"Journal Article\">17</ref-type>"
                       "<isbn><style>1476-4687 (Electronic)&#xD;0028-0836 (Linking)</style></isbn>",
               Document::IssnField, u"1476-4687"_s };
    // The first line is an ISSN, so the search for an ISBN has to go on to the second line and
    // then leave out the word in brackets.
    QTest::newRow("an ISBN with what it is, after an ISSN")
        << FieldCase { "<isbn>0302-9743&#xD;978-3-16-148410-0 (hardcover)</isbn>",
               Document::IsbnField, u"978-3-16-148410-0"_s };
    // Numbers that share one line are kept as they were written, brackets included. The cutting
    // down to the first number, as in the PubMed row, applies to numbers on lines of their own.
    QTest::newRow("ISSNs of a book's series in one line with what they are")
        << FieldCase { "<ref-type name=\"Book\">6</ref-type>"
                       "<isbn>0302-9743 (print), 1611-3349 (electronic)</isbn>",
               Document::IssnField, u"0302-9743 (print), 1611-3349 (electronic)"_s };
    // EndNote's report holds its report number where other works hold their ISBN.
    QTest::newRow("an ISBN of a report that is no ISBN is its number")
        << FieldCase { "<ref-type name=\"Report\">27</ref-type><isbn>WHO/CDS/TB/2020.1</isbn>",
               Document::RevisionNumberField, u"WHO/CDS/TB/2020.1"_s };
    // The same record as in the row before, seen from the other side: the report number must have
    // moved, not been copied.
    QTest::newRow("an ISBN of a report that is no ISBN is not its ISBN")
        << FieldCase { "<ref-type name=\"Report\">27</ref-type><isbn>WHO/CDS/TB/2020.1</isbn>",
               Document::IsbnField, QString() };
    // The number element has the first claim on a report's number. The text in the isbn element
    // only fills the gap when that is empty.
    QTest::newRow("an ISBN of a report beside its number leaves that number")
        << FieldCase { "<ref-type name=\"Report\">27</ref-type><number>TRS 1021</number>"
                       "<isbn>WHO/CDS/TB/2020.1</isbn>",
               Document::RevisionNumberField, u"TRS 1021"_s };
    QTest::newRow("an ISBN of a report")
        << FieldCase { "<ref-type name=\"Report\">27</ref-type><isbn>978-92-4-001313-1</isbn>",
               Document::IsbnField, u"978-92-4-001313-1"_s };
    // A lone carriage return ends a line, and a carriage return followed by a line feed ends one
    // line, not two. Counting them separately would leave an empty line between "two" and "three".
    QTest::newRow("lines of a note ended by carriage returns")
        << FieldCase { "<research-notes><style>one&#xD;two&#xD;&#xA;three</style></research-notes>",
               Document::NoteField, u"one\ntwo\nthree"_s };
    QTest::newRow("the publisher of a thesis is its university")
        << FieldCase { "<ref-type name=\"Thesis\">32</ref-type><publisher>MIT</publisher>",
               Document::InstitutionField, u"MIT"_s };
    // Guards against filling both fields from the one publisher element, which would name the
    // university twice.
    QTest::newRow("a thesis has no publisher beside its university")
        << FieldCase { "<ref-type name=\"Thesis\">32</ref-type><publisher>MIT</publisher>",
               Document::PublisherField, QString() };
    QTest::newRow("the publisher of a report is its institution")
        << FieldCase { "<ref-type name=\"Report\">27</ref-type><publisher>CERN</publisher>",
               Document::InstitutionField, u"CERN"_s };
    QTest::newRow("the publisher of an unpublished work is its institution")
        << FieldCase { "<ref-type name=\"Unpublished Work\">37</ref-type><publisher>NBER"
                       "</publisher>",
               Document::InstitutionField, u"NBER"_s };
    QTest::newRow("the edition of a computer program is its version")
        << FieldCase { "<ref-type name=\"Computer Program\">9</ref-type><edition>2.1</edition>",
               Document::RevisionNumberField, u"2.1"_s };
    QTest::newRow("the section of a newspaper article")
        << FieldCase { "<ref-type name=\"Newspaper Article\">23</ref-type><section>Business"
                       "</section>",
               Document::SectionsField, u"Business"_s };
    // The same section element means a newspaper's section in the row above and a chapter number
    // here; the reference type decides.
    QTest::newRow("the section of a book section is its chapter")
        << FieldCase { "<ref-type name=\"Book Section\">5</ref-type><section>3</section>",
               Document::ChapterField, u"3"_s };
    QTest::newRow("the edition of a book")
        << FieldCase { "<ref-type name=\"Book\">6</ref-type><edition>2nd</edition>",
               Document::EditionField, u"2nd"_s };
    QTest::newRow("the publisher of a book")
        << FieldCase { "<ref-type name=\"Book\">6</ref-type><publisher>Springer</publisher>",
               Document::PublisherField, u"Springer"_s };
    // Without a reference type the number is taken as an issue. The rows after it show the types
    // that send it elsewhere: a report's own number and a book's number in its series.
    QTest::newRow("number is the issue")
        << FieldCase { "<number>7</number>", Document::IssueField, u"7"_s };
    QTest::newRow("number of a report is its own")
        << FieldCase { "<ref-type name=\"Report\">10</ref-type><number>99-02</number>",
               Document::RevisionNumberField, u"99-02"_s };
    QTest::newRow("number of a book is its number in its series")
        << FieldCase { "<ref-type name=\"Book\">6</ref-type><number>5</number>",
               Document::SeriesNumberField, u"5"_s };
    QTest::newRow("number of a report is no issue")
        << FieldCase { "<ref-type name=\"Report\">10</ref-type><number>99-02</number>",
               Document::IssueField, QString() };
    // A shortened last page borrows its missing leading digits from the first page: "45" after
    // "123" lacks one digit, takes the "1" and becomes "145".
    QTest::newRow("pages normalised")
        << FieldCase { "<pages>123-45</pages>", Document::PagesField, u"123-145"_s };
    QTest::newRow("year") << FieldCase { "<dates><year>1917</year><pub-dates><date>May</date>"
                                         "</pub-dates></dates>",
        Document::YearField, u"1917"_s };
    QTest::newRow("date written with numbers gives the year")
        << FieldCase { "<dates><pub-dates><date>2019-05-12</date></pub-dates></dates>",
               Document::YearField, u"2019"_s };
    // With no year element, the year is taken from the publication date, whether that is written
    // with numbers or with the month's name.
    QTest::newRow("date written with the month's name gives the year")
        << FieldCase { "<dates><pub-dates><date><style face=\"normal\" font=\"default\" "
                       "size=\"100%\">May 12, 2019</style></date></pub-dates></dates>",
               Document::YearField, u"2019"_s };
    QTest::newRow("date with the day before the month's name")
        << FieldCase { "<dates><year>2019</year><pub-dates><date>12 May 2019</date></pub-dates>"
                       "</dates>",
               Document::MonthField, u"5"_s };
    // Of two days joined by a hyphen or a dash, the first counts as the day, and the pair must not
    // be mistaken for a day and a month. "12-15 May 2019" gives month 5, and the row after this
    // one gives day 12 for the same dates with an en dash.
    QTest::newRow("a meeting's days before the month's name give its month")
        << FieldCase { "<dates><year>2019</year><pub-dates><date>12-15 May 2019</date>"
                       "</pub-dates></dates>",
               Document::MonthField, u"5"_s };
    QTest::newRow("a meeting's days before the month's name give its first day")
        << FieldCase { "<dates><year>2019</year><pub-dates><date>12\u201315 May 2019</date>"
                       "</pub-dates></dates>",
               Document::DayField, u"12"_s };
    // The year element says 2018 and the date 2019. The element wins although it comes after the
    // date here.
    QTest::newRow("the year element over the date's year")
        << FieldCase { "<dates><pub-dates><date>May 12, 2019</date></pub-dates>"
                       "<year>2018</year></dates>",
               Document::YearField, u"2018"_s };
    QTest::newRow("date written with numbers gives the day")
        << FieldCase { "<dates><year>2019</year><pub-dates><date>2019/05/12</date></pub-dates>"
                       "</dates>",
               Document::DayField, u"12"_s };
    // What follows the T is a time and plays no part; the day is read as 12 and not as "12T08".
    QTest::newRow("date and time written with numbers give the day")
        << FieldCase { "<dates><year>2019</year><pub-dates><date>2019-05-12T08:30:00Z</date>"
                       "</pub-dates></dates>",
               Document::DayField, u"12"_s };
    // A date in the order of the writer's country, the year last.
    QTest::newRow("date of month, day and year gives the month")
        << FieldCase { "<dates><year>2005</year><pub-dates><date>06/15/2005</date></pub-dates>"
                       "</dates>",
               Document::MonthField, u"6"_s };
    QTest::newRow("date of day, month and year gives the day")
        << FieldCase { "<dates><year>2005</year><pub-dates><date>15.06.2005</date></pub-dates>"
                       "</dates>",
               Document::DayField, u"15"_s };
    // In a date with the year last, a number above 12 can only be the day: 06/15/2005 gives month
    // 6 and 15.06.2005 gives day 15. In 05/06/2005 both numbers could be the month, so neither
    // month nor day is set, rather than one of them being guessed.
    QTest::newRow("date whose month and day could be either way round gives neither")
        << FieldCase { "<dates><year>2005</year><pub-dates><date>05/06/2005</date></pub-dates>"
                       "</dates>",
               Document::MonthField, QString() };
    // The first run of four digits is enough. It gives 1965 for the range and, in the next row,
    // 2004 for a year with a "c" and brackets around it.
    QTest::newRow("first year of a range")
        << FieldCase { "<dates><year>1965-1981</year></dates>", Document::YearField, u"1965"_s };
    QTest::newRow("a catalogue's year")
        << FieldCase { "<dates><year>[c2004]</year></dates>", Document::YearField, u"2004"_s };
    // The single bytes E9, 93, FC and 94 do not form UTF-8 characters here. They are read as
    // Windows-1252 instead of being replaced or ending the import, although the declaration says
    // UTF-8.
    QTest::newRow("a title in Windows-1252 where UTF-8 is declared")
        << FieldCase { "<titles><title>Caf\xe9 \x93M\xfcller\x94</title></titles>",
               Document::TitleField, u"Caf\u00e9 \u201cM\u00fcller\u201d"_s };
    // The fallback works on single bad bytes, not on the whole file. C3 A9 is valid UTF-8 and
    // stays one "é", while the lone EF is read as "ï". Switching the entire text to Windows-1252
    // would turn the first word into "CafÃ©".
    QTest::newRow("a title in UTF-8 with a word in Windows-1252, as joined texts give")
        << FieldCase { "<titles><title>Caf\xc3\xa9 na\xefve</title></titles>", Document::TitleField,
               u"Caf\u00e9 na\u00efve"_s };
    // Markup that a strict XML reader would stop at is kept as text: the lone ampersand, the lone
    // less-than sign and nbsp, an entity that XML does not define. References that XML does know,
    // such as amp and the number 233, are still resolved.
    QTest::newRow("a title with a bare ampersand, an HTML entity and a bare less-than sign")
        << FieldCase { "<titles><title>Tom & Jerry&nbsp;at p < 0.05 &amp; &#233;</title></titles>",
               Document::TitleField, u"Tom & Jerry&nbsp;at p < 0.05 & \u00e9"_s };
    QTest::newRow("year that is no number")
        << FieldCase { "<dates><year>n.d.</year></dates>", Document::YearField, QString() };
    // A web page's volume and number are the year and the day it was looked at.
    const QByteArray accessedWebPage = "<ref-type name=\"Web Page\">16</ref-type>"
                                       "<volume>2019</volume><number>July 4</number>";
    // The year from the volume and "July 4" from the number combine to 2019-07-04. The two rows
    // after this one check that volume and issue are then left empty.
    QTest::newRow("a web page's access year and date")
        << FieldCase { accessedWebPage, Document::DateAccessedField, u"2019-07-04"_s };
    QTest::newRow("a web page's access year is no volume")
        << FieldCase { accessedWebPage, Document::VolumeField, QString() };
    QTest::newRow("a web page's access date is no issue")
        << FieldCase { accessedWebPage, Document::IssueField, QString() };
    // A month without a day gives a date that stops at the month, here 2021-12; no day is made up.
    QTest::newRow("a web page's access year and month")
        << FieldCase { "<ref-type name=\"Web Page\">16</ref-type><volume>2021</volume>"
                       "<number>Dec.</number>",
               Document::DateAccessedField, u"2021-12"_s };
    // The explicit access date comes after volume and number in the record and still decides, so
    // the date put together from those two is only a substitute.
    QTest::newRow("a web page's date accessed before its access year")
        << FieldCase { accessedWebPage + "<access-date>2020-01-02</access-date>",
               Document::DateAccessedField, u"2020-01-02"_s };
    // "12" names no month, so the pair is not an access date and the number stays an issue as it
    // would for other types.
    QTest::newRow("a web page's number that is no date")
        << FieldCase { "<ref-type name=\"Web Page\">16</ref-type><volume>2019</volume>"
                       "<number>12</number>",
               Document::IssueField, u"12"_s };
    // The same volume and number as in the web page rows, kept where they are: the reading as an
    // access date belongs to web pages alone.
    QTest::newRow("a journal article's volume beside its number")
        << FieldCase { "<ref-type name=\"Journal Article\">17</ref-type><volume>2019</volume>"
                       "<number>July 4</number>",
               Document::VolumeField, u"2019"_s };
    // With no database named, an accession number is taken as a PubMed identifier.
    QTest::newRow("accession number")
        << FieldCase { "<accession-num>123</accession-num>", Document::PmidField, u"123"_s };
    // The identifiers stand one a line with their kind in square brackets. The line marked doi is
    // the one wanted, without its mark, although it comes second and its neighbour looks much
    // alike.
    QTest::newRow("PubMed's article identifiers, a line each")
        << FieldCase { "<electronic-resource-num>S0140-6736(20)30001-1 [pii]&#xD;"
                       "10.1016/S0140-6736(20)30001-1 [doi]</electronic-resource-num>",
               Document::DoiField, u"10.1016/S0140-6736(20)30001-1"_s };
    QTest::newRow("accession number of a record from MEDLINE")
        << FieldCase { "<accession-num>123</accession-num><remote-database-name>Ovid MEDLINE(R)"
                       "</remote-database-name>",
               Document::PmidField, u"123"_s };
    // The database's name comes after the accession number in the record, so the number's meaning
    // can be settled only once the name has been seen. A name containing MEDLINE, as in the row
    // above, keeps it a PubMed identifier; this name does not.
    QTest::newRow("accession number of a record from another database is no PubMed identifier")
        << FieldCase { "<accession-num>2005123456</accession-num><remote-database-name>Embase"
                       "</remote-database-name><remote-database-provider>Ovid Technologies"
                       "</remote-database-provider>",
               Document::PmidField, QString() };
    // The two kinds of note share one field, joined by a line break. A text that repeats what is
    // already there is not added again, as the next row shows.
    QTest::newRow("notes then research notes")
        << FieldCase { "<notes>a</notes><research-notes>b</research-notes>", Document::NoteField,
               u"a\nb"_s };
    QTest::newRow("the same research note once")
        << FieldCase { "<notes>a</notes><research-notes>a</research-notes>", Document::NoteField,
               u"a"_s };
    // Notes are stored as markup of their own, so an angle bracket in the text has to be escaped
    // on the way in. If it were not, the bracketed address would be taken for a tag and lost when
    // textOf turns the note back into plain text.
    QTest::newRow("a note's address in angle brackets")
        << FieldCase { "<notes><style face=\"normal\" font=\"default\" size=\"100%\">Contact "
                       "&lt;reprints@example.org&gt; for copies</style></notes>",
               Document::NoteField, u"Contact <reprints@example.org> for copies"_s };
    QTest::newRow("a research note's comparison, after a note")
        << FieldCase { "<notes>a</notes><research-notes>holds for x&lt;y and y&gt;z"
                       "</research-notes>",
               Document::NoteField, u"a\nholds for x<y and y>z"_s };
    QTest::newRow("abstract keeps its lines, an unassigned character becomes a blank")
        << FieldCase { "<abstract>one\ntwo\tthree\u0378four</abstract>", Document::AbstractField,
               u"one\ntwo\tthree four"_s };
    // Commas, semicolons and line breaks all separate tags. The file's order x, y, z, w comes back
    // as w, x, y, z.
    QTest::newRow("tags split") << FieldCase { "<label>x, y;z\nw</label>", Document::TagsField,
        u"w|x|y|z"_s };
    QTest::newRow("keywords appended")
        << FieldCase { "<keywords><keyword>growth</keyword><keyword>form</keyword></keywords>",
               Document::KeywordsField, u"form|growth"_s };
    // Three spellings of a line break meet here: a bare carriage return, and a carriage return
    // reference followed by a line feed. The latter must not produce an empty keyword between
    // "Humans" and "Aged".
    QTest::newRow("keywords of one element, a line each")
        << FieldCase { "<keywords><keyword>growth\rform</keyword><keyword>Humans&#xD;\nAged"
                       "</keyword></keywords>",
               Document::KeywordsField, u"Aged|Humans|form|growth"_s };
    // Semicolons separate keywords, blanks around them are dropped, and the one at the end of
    // "soil;" adds no empty keyword.
    QTest::newRow("keywords of one element between semicolons")
        << FieldCase { "<keywords><keyword>wetlands; nitrogen;restoration</keyword>"
                       "<keyword>soil;</keyword></keywords>",
               Document::KeywordsField, u"nitrogen|restoration|soil|wetlands"_s };
    QTest::newRow("keywords of two elements, a repeat once")
        << FieldCase { "<keywords><keyword>growth</keyword></keywords>"
                       "<keywords><keyword>form</keyword><keyword>growth</keyword></keywords>",
               Document::KeywordsField, u"form|growth"_s };
    // Lines inside one url element are separate addresses. Left together they would make one
    // address with a line break in it.
    QTest::newRow("web addresses of one element, a line each")
        << FieldCase { "<urls><related-urls><url>https://a.org/x&#xD;https://b.org/y</url>"
                       "</related-urls></urls>",
               Document::UrlsField, u"https://a.org/x https://b.org/y"_s };
    // "PM:" with a number is a PubMed identifier in the place of an address. It is left out of the
    // addresses here and fills the identifier field in the next row.
    QTest::newRow("web links, PubMed and a web address")
        << FieldCase { "<urls><web-urls><url>PM:4711</url><url>https://example.org/a</url>"
                       "</web-urls></urls>",
               Document::UrlsField, u"https://example.org/a"_s };
    QTest::newRow("PubMed link") << FieldCase { "<urls><web-urls><url>PM:4711</url></web-urls>"
                                                "</urls>",
        Document::PmidField, u"4711"_s };
    // In the older layout the elements lie directly in the record, without titles or dates around
    // them, and have underscores in their names. They fill the same fields as the newer ones.
    QTest::newRow("older layout: title, place, year")
        << FieldCase { "<reference_type>0</reference_type><title>Flat</title>"
                       "<place_published>Oslo</place_published><year>1990</year>",
               Document::CityField, u"Oslo"_s };
    QTest::newRow("older layout: title as one line")
        << FieldCase { "<title>Flat \n  title </title>", Document::TitleField, u"Flat title"_s };
    QTest::newRow("older layout: secondary title as one line")
        << FieldCase { "<secondary_title>\tNature\r\nReviews </secondary_title>",
               Document::PublicationField, u"Nature Reviews"_s };
    QTest::newRow("older layout: authors")
        << FieldCase { "<authors><author>Curie, Marie</author></authors>", Document::AuthorsField,
               u"Marie Curie"_s };
    // A url element directly in the record sets the list anew instead of adding to it.
    QTest::newRow("older layout: url replaces the list")
        << FieldCase { "<urls><web-urls><url>https://a.org</url></web-urls></urls>"
                       "<url>https://b.org</url>",
               Document::UrlsField, u"https://b.org"_s };
    // A blank text and an address with an unclosed bracket give no usable address. They must leave
    // the existing list untouched, not clear it.
    QTest::newRow("older layout: an empty or broken url leaves the list")
        << FieldCase { "<urls><web-urls><url>https://a.org</url></web-urls></urls>"
                       "<url> </url><url>http://[</url>",
               Document::UrlsField, u"https://a.org"_s };
    QTest::newRow("older layout: type of work")
        << FieldCase { "<type_of_work>Book</type_of_work>", Document::SourceTypeField, u"Book"_s };
}

// Wraps the row's XML in one record, imports it and compares a single field. The count is checked
// first because a failed QCOMPARE leaves the function, so first() is not reached on an empty list.
// The importer mark is checked along with each row.
void TestEndnoteXmlImportPlugin::fields()
{
    QFETCH(FieldCase, row);
    const QList<Document::Pointer> documents
        = importBytes(xmlOf("<record>" + row.record + "</record>"));
    QCOMPARE(documents.size(), 1);
    QCOMPARE(textOf(documents.first(), row.field), row.value);
    QCOMPARE(documents.first()->fieldValue<int>(Document::ImporterField),
        int(Document::EndNoteImporter));
}

// The expected type for a reference type's name. A name the importer does not know still gives a
// document, of the generic type.
void TestEndnoteXmlImportPlugin::types_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<Document::Type>("type");
    QTest::newRow("journal article, whatever its number")
        << u"Journal Article"_s << Document::JournalArticle;
    QTest::newRow("film or broadcast") << u"Film or Broadcast"_s << Document::Film;
    QTest::newRow("unpublished work") << u"Unpublished Work"_s << Document::WorkingPaper;
    QTest::newRow("edited book") << u"Edited Book"_s << Document::Book;
    QTest::newRow("unknown name") << u"Clay Tablet"_s << Document::Generic;
}

// Each row carries the number 99 whatever the name is, so a type found by number instead of by
// name would fail here. The name as written must also come back as the source type, including for
// the unknown one.
void TestEndnoteXmlImportPlugin::types()
{
    QFETCH(QString, name);
    QFETCH(Document::Type, type);
    const QList<Document::Pointer> documents = importBytes(
        xmlOf("<record><ref-type name=\"" + name.toUtf8() + "\">99</ref-type></record>"));
    QCOMPARE(documents.size(), 1);
    QCOMPARE(documents.first()->type(), type);
    QCOMPARE(documents.first()->sourceType(), name);
}

// Counts documents and lists the exact warnings. Rows on forbidden characters add an empty second
// record, so a count of 2 shows that reading went on past the bad character.
void TestEndnoteXmlImportPlugin::containersAndWarnings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("documents");
    QTest::addColumn<QStringList>("warnings");
    // An empty record element counts as a document too, so two are expected, although only one has
    // a title.
    QTest::newRow("records under xml without records")
        << QByteArray("<xml><record><title>a</title></record><record/></xml>") << 2
        << QStringList();
    QTest::newRow("a single record as the root")
        << QByteArray("<record><title>a</title></record>") << 1 << QStringList();
    QTest::newRow("records inside records")
        << QByteArray("<records><records><record/></records></records>") << 1 << QStringList();
    // The warning names the field and not the record, so repeats would tell the user nothing new.
    // Two records with the same unknown element give one line.
    QTest::newRow("the same unknown element in every record warns once")
        << xmlOf("<record><shoe>1</shoe></record><record><shoe>2</shoe></record>") << 2
        << QStringList { u"Incorrect or unknown field 'shoe' was not imported."_s };
    // Elements the importer knows but has no field for get other words than unknown ones. The
    // custom1 element adds no warning at all.
    QTest::newRow("known but not imported")
        << xmlOf("<record><call-num>1</call-num><custom1>x</custom1></record>") << 1
        << QStringList { u"Valid but unsupported field 'call-num' was not imported."_s };
    QTest::newRow("the periodical's other name is no unknown field")
        << xmlOf("<record><alt-periodical><full-title>J</full-title></alt-periodical></record>")
        << 1 << QStringList();
    // Records may be nested in the container elements, but a record within a record is treated
    // like an unknown field: one document and one warning. The tags balance here, which sets it
    // apart from the damaged records further down, where an end tag is missing.
    QTest::newRow("a record inside a record")
        << xmlOf("<record><record/></record>") << 1
        << QStringList { u"Incorrect or unknown field 'record' was not imported."_s };
    // XML 1.0 does not allow these control characters. The C++ literal is broken before the B
    // because B is a hexadecimal digit and would otherwise be read as part of the escape before
    // it.
    QTest::newRow("a control character, as text copied from a PDF brings it") << xmlOf(
        "<record><titles><title>A\x0b\x0c"
        "B</title></titles></record><record/>") << 2 << QStringList();
    QTest::newRow("a control character written as a reference")
        << xmlOf("<record><titles><title>A&#x0B;B</title></titles></record><record/>") << 2
        << QStringList();
    // Nor can it hold a half of a surrogate pair, U+FFFE or U+FFFF, or a number past Unicode's.
    QTest::newRow("a reference to half a surrogate pair")
        << xmlOf("<record><titles><title>A&#xD800;B</title></titles></record><record/>") << 2
        << QStringList();
    // 65534 is U+FFFE, which XML excludes in written references as it does in plain text.
    QTest::newRow("a reference to a non-character")
        << xmlOf("<record><titles><title>A&#65534;B</title></titles></record><record/>") << 2
        << QStringList();
    // Unicode ends at 10FFFF, so this is the first number beyond it.
    QTest::newRow("a reference past the last character")
        << xmlOf("<record><titles><title>A&#x110000;B</title></titles></record><record/>") << 2
        << QStringList();
    // The mark announces UTF-8, yet the byte E9 is Windows-1252. The fallback for single bytes has
    // to work in spite of the mark, and without a warning.
    QTest::newRow("a byte-order mark before a file in Windows-1252") << QByteArray("\xEF\xBB\xBF")
            + xmlOf("<record><titles><title>Caf\xe9</title></titles></record>")
                                                                     << 1 << QStringList();
    // With a root that is neither a container nor a record, nothing below it is read, and the one
    // warning names the root itself.
    QTest::newRow("another root") << QByteArray("<library><record/></library>") << 0
                                  << QStringList {
                                         u"Incorrect or unknown field 'library' was not imported."_s
                                     };
}

// The warnings are compared as a whole list, so an extra, missing or reordered one fails the row
// just as a wrong text does.
void TestEndnoteXmlImportPlugin::containersAndWarnings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, documents);
    QFETCH(QStringList, warnings);
    QStringList given;
    QCOMPARE(importBytes(bytes, &given).size(), documents);
    QCOMPARE(given, warnings);
}

// Bytes above 7F whose meaning depends on the declared encoding. 93 and 94 are curly quotes and 96
// is an en dash in Windows-1252.
void TestEndnoteXmlImportPlugin::declaredEncodings_data()
{
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QByteArray>("title");
    QTest::addColumn<QString>("read");
    QTest::newRow("Windows-1252") << "windows-1252"_ba
                                  << "Caf\xe9 \x93quoted\x94 \x96 dash"_ba
                                  << u"Caf\u00e9 \u201cquoted\u201d \u2013 dash"_s;
    QTest::newRow("ISO-8859-1") << "ISO-8859-1"_ba
                                << "Caf\xe9 na\xefve"_ba << u"Caf\u00e9 na\u00efve"_s;
    // Windows programs declare Latin-1 and write Windows-1252's quotes and dashes, where
    // Latin-1 has control codes.
    QTest::newRow("ISO-8859-1 holding Windows-1252's quotes")
        << "ISO-8859-1"_ba
        << "Caf\xe9 \x93quoted\x94 \x96 dash"_ba << u"Caf\u00e9 \u201cquoted\u201d \u2013 dash"_s;
}

// Builds its own document because xmlOf always declares UTF-8. The title is ASCII apart from the
// bytes under test, so only their decoding can change the result.
void TestEndnoteXmlImportPlugin::declaredEncodings()
{
    QFETCH(QByteArray, encoding);
    QFETCH(QByteArray, title);
    QFETCH(QString, read);
    const QList<Document::Pointer> documents = importBytes("<?xml version=\"1.0\" encoding=\""
        + encoding + "\"?><xml><records><record><titles><title>" + title
        + "</title></titles></record></records></xml>");
    QCOMPARE(documents.size(), 1);
    QCOMPARE(documents.first()->fieldValue<QString>(Document::TitleField), read);
}

// Covers the eight combinations of byte order, mark and declared encoding. Without mark and
// declaration the importer has only the pattern of zero bytes at the start to go by: 3C 00 for a
// little-endian "<" and 00 3C for a big-endian one.
void TestEndnoteXmlImportPlugin::utf16Files_data()
{
    QTest::addColumn<bool>("bigEndian");
    QTest::addColumn<bool>("byteOrderMark");
    QTest::addColumn<bool>("declared"); // encoding="UTF-16" in the declaration
    for (const bool bigEndian : { false, true }) {
        for (const bool mark : { false, true }) {
            for (const bool declared : { false, true }) {
                QTest::addRow("%s%s%s", bigEndian ? "big-endian" : "little-endian",
                    mark ? ", byte order mark" : "", declared ? ", declared" : "")
                    << bigEndian << mark << declared;
            }
        }
    }
}

// Windows programs save text as UTF-16, not always with a byte order mark; the declaration's
// "UTF-16" names no byte order.
void TestEndnoteXmlImportPlugin::utf16Files()
{
    QFETCH(bool, bigEndian);
    QFETCH(bool, byteOrderMark);
    QFETCH(bool, declared);
    const QString text = (declared ? u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>"_s
                                   : u"<?xml version=\"1.0\"?>"_s)
        + u"<xml><records><record><titles><title>B\u00fccher \u6f22</title></titles>"
          "</record><record><titles><title>Second</title></titles></record></records></xml>"_s;
    // The bytes are put together by hand so that order and mark can be chosen independently. The
    // mark, if wanted, must come first.
    QByteArray bytes;
    if (byteOrderMark)
        bytes = bigEndian ? "\xFE\xFF"_ba : "\xFF\xFE"_ba;
    // Each 16-bit unit is split into two bytes. U+6F22 becomes 6F 22 in big-endian and 22 6F in
    // little-endian order; as neither byte is zero, it is garbled if the order is taken wrongly.
    for (const QChar c : text) {
        const char high = char(c.unicode() >> 8);
        const char low = char(c.unicode() & 0xFF);
        bytes.append(bigEndian ? high : low).append(bigEndian ? low : high);
    }
    const QList<Document::Pointer> documents = importBytes(bytes);
    QCOMPARE(documents.size(), 2);
    QCOMPARE(documents.at(0)->fieldValue<QString>(Document::TitleField), u"B\u00fccher \u6f22"_s);
    QCOMPARE(documents.at(1)->fieldValue<QString>(Document::TitleField), u"Second"_s);
}

// The lone half must be treated the same whether the encoding is announced by a mark or has to be
// recognised without one.
void TestEndnoteXmlImportPlugin::halfOfASurrogatePair_data()
{
    QTest::addColumn<bool>("byteOrderMark");
    QTest::newRow("UTF-16 with byte order mark") << true;
    QTest::newRow("UTF-16 without byte order mark") << false;
}

// UTF-16 cut between the halves of a pair by the program that wrote it: the half left is read as
// U+FFFD, as the writers write it and the library stores it, so that a name comes back as read.
void TestEndnoteXmlImportPlugin::halfOfASurrogatePair()
{
    QFETCH(bool, byteOrderMark);
    // The second half of a pair, used without the first. UTF-16 can hold such a unit as it is,
    // which is why the test uses this encoding.
    const QChar half(0xDC00);
    QStringEncoder encoder(QStringConverter::Utf16LE,
        byteOrderMark ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
    const QList<Document::Pointer> documents = importBytes(encoder.encode(
        u"<?xml version=\"1.0\" encoding=\"UTF-16\"?><xml><records><record><contributors>"
        "<authors><author>Do"_s
        + half + u"e, Jane</author></authors></contributors><titles><title>Half "_s + half
        + u" a pair</title></titles></record></records></xml>"_s));
    QCOMPARE(documents.size(), 1);
    QCOMPARE(documents.first()->fieldValue<QString>(Document::TitleField), u"Half \ufffd a pair"_s);
    // The replacement happens before the name is taken apart, so the damaged family name still
    // splits at its comma and keeps its remaining letters.
    QCOMPARE(documents.first()->authors(), (QList<QStringList> { { u"Jane"_s, u"Do\ufffde"_s } }));
}

// Each text is searched from the end, so the cut falls in or after the second of two records. A
// record that was begun but had yielded nothing gives no document; one whose title was read is
// kept, although its end tag is gone. Cutting after the last record loses nothing but still brings
// a warning.
void TestEndnoteXmlImportPlugin::truncatedFileKeepsEveryRecordRead_data()
{
    QTest::addColumn<QByteArray>("cutBefore"); // the file ends where this text last begins
    QTest::addColumn<QStringList>("titles");
    QTest::newRow("inside a record, after its title")
        << "</titles>"_ba << QStringList { u"First"_s, u"Second"_s };
    QTest::newRow("right after a record begins") << "<titles>"_ba << QStringList { u"First"_s };
    QTest::newRow("inside an element's name")
        << "les><title>Second"_ba << QStringList { u"First"_s };
    QTest::newRow("after the last record")
        << "</records>"_ba << QStringList { u"First"_s, u"Second"_s };
}

// Cuts the file and expects the titles read so far and exactly one warning. The text is plain
// ASCII on a single line, so a file of n bytes ends before column n + 1, the place the warning has
// to give.
void TestEndnoteXmlImportPlugin::truncatedFileKeepsEveryRecordRead()
{
    QFETCH(QByteArray, cutBefore);
    QFETCH(QStringList, titles);
    const QByteArray whole = xmlOf("<record><titles><title>First</title></titles></record>"
                                   "<record><titles><title>Second</title></titles></record>");
    const QByteArray cut = whole.left(whole.lastIndexOf(cutBefore));
    QStringList warnings;
    const QList<Document::Pointer> documents = importBytes(cut, &warnings);
    QStringList read;
    for (const Document::Pointer &document : documents)
        read.append(document->fieldValue<QString>(Document::TitleField));
    QCOMPARE(read, titles);
    QCOMPARE(warnings.size(), 1);
    // The reading stopped at the end of the one line.
    const QString where
        = u"The file is cut short or damaged at line 1, column %1 ("_s.arg(cut.size() + 1);
    QVERIFY2(warnings.first().startsWith(where), qPrintable(warnings.first()));
}

// Each row mixes intact and damaged records. The caret stands where the parser notices the damage,
// which is after the offending text and not where the mistake began. The number of carets is also
// the number of warnings expected.
void TestEndnoteXmlImportPlugin::damagedRecordKeepsTheRecordsAfterIt_data()
{
    QTest::addColumn<QByteArray>("records"); // a record a line, "^" where the reading stops
    QTest::addColumn<QStringList>("titles");
    const QByteArray first = "<record><titles><title>First</title></titles></record>\n";
    const QByteArray last = "<record><titles><title>Last</title></titles></record>\n";
    // The parser stumbles over the title's end tag while the i element is still open, so the place
    // is right behind that tag. The text gathered until then, "Two open", is kept as the title.
    QTest::newRow("an element left open in a title")
        << first + "<record><titles><title>Two <i>open</title>^</titles></record>\n" + last
        << QStringList { u"First"_s, u"Two open"_s, u"Last"_s };
    QTest::newRow("a closing tag of another element")
        << first + "<record><titles><title>Two</titel>^</titles></record>\n" + last
        << QStringList { u"First"_s, u"Two"_s, u"Last"_s };
    // The end tag of the title list breaks off and a new tag begins inside it. Reading stops at
    // that less-than sign and must start again at the next record without skipping it.
    QTest::newRow("a record cut off where the next begins")
        << first + "<record><titles><title>Two</title></tit\n<^" + last
        << QStringList { u"First"_s, u"Two"_s, u"Last"_s };
    // Characters of two and four bytes in UTF-8 and of one and two in UTF-16 before the places.
    QTest::newRow("two damaged records")
        << first + "<record><titles><title>Tw\xc3\xb6 <b>x</title>^</titles></record>\n"
            + "<record><titles><title>Thr\xc3\xa9\xf0\x9f\x98\x80</titles>^</record>\n" + last
        << QStringList { u"First"_s, u"Tw\u00f6 x"_s, u"Thr\u00e9\U0001F600"_s, u"Last"_s };
    // The next record's start tag is written out by hand so that the caret can follow it, and its
    // eight characters are therefore taken off the front of the last record. The tag both reveals
    // the damage and opens a record that must be kept.
    QTest::newRow("a record without its end tag, the next one after it") << first
            + "<record><titles><title>Two</title></titles>\n<record>^"
            + last.mid(int(qstrlen("<record>"))) << QStringList { u"First"_s, u"Two"_s, u"Last"_s };
    // The second start tag has a blank before its bracket, so looking for the exact text of a
    // plain start tag would miss it and lose the last record.
    QTest::newRow("two records without their end tags")
        << first + "<record><titles><title>Two</title></titles>\n"
            + "<record>^<titles><title>Three</title></titles>\n<record >^"
            + last.mid(int(qstrlen("<record>")))
        << QStringList { u"First"_s, u"Two"_s, u"Three"_s, u"Last"_s };
    // A stray end tag belongs to no record: it costs a warning but neither adds a document nor
    // loses one.
    QTest::newRow("damage between records")
        << first + "</record>^\n" + last << QStringList { u"First"_s, u"Last"_s };
}

// Runs each row eight times: on several lines or one, from memory or disk, with or without a byte
// order mark. Titles and places must be the same for both sources and with either start.
void TestEndnoteXmlImportPlugin::damagedRecordKeepsTheRecordsAfterIt()
{
    QFETCH(QByteArray, records);
    QFETCH(QStringList, titles);
    // Also on one line, as EndNote writes its files: there the column tells the places apart.
    for (const bool oneLine : { false, true }) {
        QByteArray marked = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<xml><records>\n" + records
            + "</records></xml>\n";
        if (oneLine)
            marked.replace('\n', QByteArray());
        // The places as an editor shows them: lines from 1, characters of the line from 1.
        QStringList places;
        // Columns count UTF-16 units, not bytes. A four-byte character in the UTF-8 file moves
        // later columns by two, so the text is decoded before anything is counted.
        const QString text = QString::fromUtf8(marked);
        for (qsizetype at = text.indexOf(u'^'); at >= 0; at = text.indexOf(u'^', at + 1)) {
            // Earlier carets are not in the imported file, so they are taken out before counting;
            // otherwise each would push later columns on the line one too far. For "ab", a line
            // break and "cd", size 5 minus the break's index 2 gives column 3. On the first line
            // lastIndexOf gives -1, and the column is the size plus 1.
            const QString before = text.first(at).remove(u'^');
            places.append(u"line %1, column %2 ("_s.arg(before.count(u'\n') + 1)
                              .arg(before.size() - before.lastIndexOf(u'\n')));
        }
        // replace works in place, hence the copy: the marked text stays as it was.
        const QByteArray unmarked = QByteArray(marked).replace('^', QByteArray());
        // A byte order mark takes no column.
        for (const bool onDisk : { false, true }) {
            for (const QByteArray &bytes : { unmarked, "\xef\xbb\xbf"_ba + unmarked }) {
                QStringList warnings;
                const QList<Document::Pointer> documents = onDisk
                    ? importFile(writeFile(m_dir.path(), u"damaged.xml"_s, bytes), &warnings)
                    : importBytes(bytes, &warnings);
                QStringList read;
                for (const Document::Pointer &document : documents)
                    read.append(document->fieldValue<QString>(Document::TitleField));
                QCOMPARE(read, titles);
                QCOMPARE(warnings.size(), places.size());
                // Warnings are matched with places in the order of reading. Only the beginning is
                // compared because the parser's own explanation follows in the bracket that closes
                // each expected place.
                for (qsizetype i = 0; i < warnings.size(); ++i) {
                    const QString where = u"The file is damaged at "_s + places.at(i);
                    QVERIFY2(warnings.at(i).startsWith(where),
                        qPrintable(warnings.at(i) + u" <> "_s + where));
                }
            }
        }
    }
}

namespace {
// One row of links(). The expected lists are given in the order of the document, and an empty list
// states that there must be no attachment or no web link, since both are always compared.
struct LinkCase
{
    QByteArray record; // "{dir}" the XML file's folder, "{out}" a folder beside it
    QStringList attachedContent; // the contents of the attached files, in order
    // True stands for exactly one warning, however many links went wrong, and false for none.
    bool warned = false;
    QString warning; // the warning's text, where it matters
    QStringList links; // the document's web links, "{dir}" and "{out}" as above
};
} // namespace

// Covers links to files in the library's data folder, links by file address and web links. A file
// is attached only from within the XML file's folder; a file address that is not attached stays as
// a web link, while an internal link that leads nowhere is only reported.
void TestEndnoteXmlImportPlugin::links_data()
{
    QTest::addColumn<LinkCase>("row");
    // With no library named, the folder's name comes from the XML file: refs.xml leads to
    // refs.Data/PDF/a.pdf beside it.
    QTest::newRow("internal link into the data folder named after the file")
        << LinkCase { "<urls><pdf-urls><url>internal-pdf://a.pdf</url></pdf-urls></urls>",
               { u"own a"_s } };
    // The library's path is from another computer and does not exist here. Only its base name
    // "Lib" is used, so the file is looked for in Lib.Data/PDF beside the XML file.
    QTest::newRow("internal link into the data folder of the library named")
        << LinkCase { "<database name=\"Lib.enl\" path=\"/far/away/Lib.enl\">Lib.enl</database>"
                      "<urls><pdf-urls><url>internal-pdf://1234/c.pdf</url></pdf-urls></urls>",
               { u"library c"_s } };
    // The backslashes are no folder separators to Qt outside Windows, so the name "Lib" has to be
    // found in the path without relying on the platform's rules.
    QTest::newRow("internal link into the data folder of a library named by a Windows path")
        << LinkCase { "<database name=\"Lib.enl\" path=\"C:\\Users\\me\\Documents\\Lib.enl\">"
                      "Lib.enl</database>"
                      "<urls><pdf-urls><url>internal-pdf://1234/c.pdf</url></pdf-urls></urls>",
               { u"library c"_s } };
    QTest::newRow("internal link climbing out of the data folder")
        << LinkCase { "<urls><pdf-urls><url>internal-pdf://../../out/secret.pdf</url></pdf-urls>"
                      "</urls>",
               {}, true };
    QTest::newRow("missing internal link")
        << LinkCase { "<urls><pdf-urls><url>internal-pdf://none.pdf</url></pdf-urls></urls>", {},
               true,
               u"1 attached file was not found in the data folder beside the imported file and "
               "was not attached."_s };
    // Missing files are counted and reported together in one warning, with the plural wording from
    // two on.
    QTest::newRow("two missing internal links")
        << LinkCase { "<urls><pdf-urls><url>internal-pdf://none.pdf</url>"
                      "<url>internal-pdf://nothing.pdf</url></pdf-urls></urls>",
               {}, true,
               u"2 attached files were not found in the data folder beside the imported file "
               "and were not attached."_s };
    QTest::newRow("file link inside the folder")
        << LinkCase { "<urls><pdf-urls><url>file://{dir}/papers/b.pdf</url></pdf-urls></urls>",
               { u"own b"_s } };
    // A file address spells a blank and other characters in percent escapes.
    QTest::newRow("file link with a blank in a percent escape")
        << LinkCase { "<urls><pdf-urls><url>file://{dir}/papers/My%20Paper.pdf</url></pdf-urls>"
                      "</urls>",
               { u"own spaced"_s } };
    // The link must come back with its %20 intact, neither decoded nor escaped a second time to
    // %2520.
    QTest::newRow("missing file link with a percent escape is kept as the link it was")
        << LinkCase { "<urls><pdf-urls><url>file://{out}/My%20Secret.pdf</url></pdf-urls></urls>",
               {}, true, {}, { u"file://{out}/My%20Secret.pdf"_s } };
    // links() does create this file, so it is kept out because of where it lies and not because it
    // is missing.
    QTest::newRow("file link outside the folder is kept as a link")
        << LinkCase { "<urls><pdf-urls><url>file://{out}/secret.pdf</url></pdf-urls></urls>", {},
               true, {}, { u"file://{out}/secret.pdf"_s } };
    QTest::newRow("file web link outside the folder is kept as a link")
        << LinkCase { "<urls><related-urls><url>file://{out}/secret.pdf</url></related-urls>"
                      "</urls>",
               {}, true, {}, { u"file://{out}/secret.pdf"_s } };
    QTest::newRow("file web link to a file not on this computer is kept as a link")
        << LinkCase { "<urls><related-urls><url>file:///nowhere/manual.pdf</url>"
                      "<url>https://example.org/a</url></related-urls></urls>",
               {}, true, {}, { u"file:///nowhere/manual.pdf"_s, u"https://example.org/a"_s } };
    // Five addresses from two elements shrink to three, each at the place where it first appeared.
    // The file that cannot be found is mentioned twice but brings one warning.
    QTest::newRow("links of two elements in order, a repeat once")
        << LinkCase { "<urls><related-urls><url>https://example.org/a</url>"
                      "<url>file:///nowhere/manual.pdf</url><url>https://example.org/a</url>"
                      "</related-urls><web-urls><url>https://example.org/b&#xD;"
                      "file:///nowhere/manual.pdf</url></web-urls></urls>",
               {}, true, {},
               { u"https://example.org/a"_s, u"file:///nowhere/manual.pdf"_s,
                   u"https://example.org/b"_s } };
    QTest::newRow("older layout pdf element")
        << LinkCase { "<pdf>internal-pdf://a.pdf</pdf>", { u"own a"_s } };
}

// Writes the files, runs the import and then compares attachments, links and warnings. The files
// have different contents, so reading an attachment tells which of them was picked, whatever name
// or place its copy has. They are written anew for each row with the same contents.
void TestEndnoteXmlImportPlugin::links()
{
    QFETCH(LinkCase, row);
    const QString dir = m_dir.filePath(u"links"_s);
    const QString out = m_dir.filePath(u"out"_s);
    writeFile(dir + u"/refs.Data/PDF"_s, u"a.pdf"_s, "own a");
    writeFile(dir + u"/Lib.Data/PDF/1234"_s, u"c.pdf"_s, "library c");
    writeFile(dir + u"/papers"_s, u"b.pdf"_s, "own b");
    writeFile(dir + u"/papers"_s, u"My Paper.pdf"_s, "own spaced");
    writeFile(out, u"secret.pdf"_s, "secret");
    QByteArray record = row.record;
    record.replace("{dir}", QFile::encodeName(dir)).replace("{out}", QFile::encodeName(out));
    const QString path = writeFile(dir, u"refs.xml"_s, xmlOf("<record>" + record + "</record>"));

    QStringList warnings;
    const QList<Document::Pointer> documents = importFile(path, &warnings);
    QCOMPARE(documents.size(), 1);
    QStringList contents;
    const QList<DocumentFile> files = documents.first()->files();
    for (const DocumentFile &file : files) {
        // Opening and reading the file proves that the attachment exists where the document says
        // it does, which its path alone would not.
        QFile attached(file.localFilePath());
        QVERIFY(attached.open(QIODevice::ReadOnly));
        contents.append(QString::fromUtf8(attached.readAll()));
        // Attached files are the library's own copies or lie inside the folder.
        QVERIFY(!file.localFilePath().startsWith(out));
    }
    QCOMPARE(contents, row.attachedContent);
    QStringList links;
    const QList<QUrl> urls = documents.first()->urls();
    // The fully encoded form keeps escapes such as %20 visible; the default form could show a
    // blank instead and hide a change.
    for (const QUrl &url : urls)
        links.append(url.toString(QUrl::FullyEncoded));
    QStringList expectedLinks;
    // Taken by value because replace changes the string, and the row must stay as it is.
    for (QString link : row.links)
        expectedLinks.append(link.replace(u"{dir}"_s, dir).replace(u"{out}"_s, out));
    QCOMPARE(links, expectedLinks);
    QCOMPARE(warnings.size(), row.warned ? 1 : 0);
    if (!row.warning.isEmpty())
        QCOMPARE(warnings.value(0), row.warning);
}

// A name of white space, a lone comma and an empty element each yield no person, not a person with
// empty parts. The editors must come back as an empty list for the same reason.
void TestEndnoteXmlImportPlugin::blankNameIsNoPerson()
{
    const QList<Document::Pointer> documents = importBytes(
        xmlOf("<record><ref-type name=\"Journal Article\">17</ref-type><contributors><authors>"
              "<author>Smith, John</author><author> \n </author><author>,</author></authors>"
              "<secondary-authors><author></author></secondary-authors></contributors>"
              "<titles><title>A</title></titles></record>"));
    QCOMPARE(documents.size(), 1);
    QCOMPARE(documents.first()->authors(), QList<QStringList>({ { u"John"_s, u"Smith"_s } }));
    QCOMPARE(documents.first()->fieldValue<QList<QStringList>>(Document::EditorsField),
        QList<QStringList>());
}

// Whole records with many elements at once, to catch rules that work alone but disturb each other.
// The expected lines are readableFields' "name=value" texts in its order, with a bar between given
// and family names.
void TestEndnoteXmlImportPlugin::recordsAsExportsWriteThem_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");
    // As the desktop program writes a record: every text in a run of <style>, the reference
    // type by number and name, several links and the date in <pub-dates>.
    const QByteArray style = "<style face=\"normal\" font=\"default\" size=\"100%\">";
    // Names are the hard part here: the particles stay with the family name, "Jr." goes behind it,
    // and the trailing comma marks the organisation as a family name without given names, hence
    // the bar in front. The date "Mar 5" has no year and gives only month and day.
    QTest::newRow("journal article")
        << xmlOf("<record><database name=\"refs.enl\" path=\"/x/refs.enl\">refs.enl</database>"
                 "<source-app name=\"EN\" version=\"19.0\">EN</source-app><rec-number>7</rec-number>"
                 "<ref-type name=\"Journal Article\">17</ref-type>"
                 "<contributors><authors>"
                 "<author>" + style + "van der Berg, Pieter</style></author>"
                 "<author>" + style + "Smith, John, Jr.</style></author>"
                 "<author>" + style + "Zhang, Wei</style></author>"
                 "<author>" + style + "World Health Organization,</style></author>"
                 "</authors></contributors>"
                 "<titles><title>" + style + "Soil carbon under </style>"
                 "<style face=\"italic\" font=\"default\" size=\"100%\">long-term</style>"
                 + style + " tillage</style></title>"
                 "<secondary-title>" + style + "Global Change Biology</style></secondary-title>"
                 "</titles>"
                 "<periodical><full-title>" + style + "Global Change Biology</style></full-title>"
                 "</periodical>"
                 "<pages>" + style + "1021-1035</style></pages>"
                 "<volume>" + style + "25</style></volume>"
                 "<number>" + style + "3</style></number>"
                 "<keywords><keyword>" + style + "tillage</style></keyword>"
                 "<keyword>" + style + "soil</style></keyword></keywords>"
                 "<dates><year>" + style + "2019</style></year>"
                 "<pub-dates><date>" + style + "Mar 5</style></date></pub-dates></dates>"
                 "<isbn>" + style + "1354-1013</style></isbn>"
                 "<abstract>" + style + "We measured.</style></abstract>"
                 "<notes>" + style + "Times cited: 12</style></notes>"
                 "<urls><related-urls>"
                 "<url>" + style + "https://example.org/a</style></url>"
                 "<url>" + style + "https://example.org/b</style></url>"
                 "</related-urls></urls>"
                 "<electronic-resource-num>" + style + "10.1111/gcb.14567</style>"
                 "</electronic-resource-num>"
                 "</record>")
        << QStringList { u"type=%1"_s.arg(int(Document::JournalArticle)),
               u"title=Soil carbon under long-term tillage"_s,
               u"authors=Pieter|van der Berg; John|Smith Jr.; Wei|Zhang; "
               "|World Health Organization"_s,
               u"year=2019"_s, u"month=3"_s, u"day=5"_s, u"publication=Global Change Biology"_s,
               u"volume=25"_s, u"issue=3"_s, u"pages=1021-1035"_s, u"doi=10.1111/gcb.14567"_s,
               u"urls=https://example.org/a https://example.org/b"_s,
               u"abstract=We measured."_s, u"keywords=soil; tillage"_s, u"issn=1354-1013"_s,
               u"note=Times cited: 12"_s };
    // Shows that the plain form without style runs gives the same kind of result. For a book
    // section the secondary title is the book, and the secondary authors are its editors.
    QTest::newRow("book section without styles")
        << xmlOf("<record><ref-type name=\"Book Section\">5</ref-type>"
                 "<contributors><authors><author>Lee, Kwan</author></authors>"
                 "<secondary-authors><author>Nguyen, Thi Anh</author></secondary-authors>"
                 "</contributors>"
                 "<titles><title>Sampling</title><secondary-title>Methods in Ecology"
                 "</secondary-title></titles>"
                 "<pages>45-67</pages><dates><year>2018</year></dates>"
                 "<pub-location>Cham</pub-location><publisher>Springer</publisher>"
                 "<isbn>978-3-16-148410-0</isbn></record>")
        << QStringList { u"type=%1"_s.arg(int(Document::BookSection)), u"title=Sampling"_s,
               u"authors=Kwan|Lee"_s, u"editors=Thi Anh|Nguyen"_s, u"year=2018"_s,
               u"publication=Methods in Ecology"_s, u"pages=45-67"_s, u"publisher=Springer"_s,
               u"city=Cham"_s, u"isbn=978-3-16-148410-0"_s };
    // The desktop program's own export of a library kept on Windows: a PubMed record with its
    // PDF in the library's data folder (not beside this file), fields of the user's own, and
    // texts in several runs.
    const QByteArray italic = "<style face=\"italic\" font=\"default\" size=\"100%\">";
    QTest::newRow("desktop program's library")
        << xmlOf("<record><database name=\"My Library.enl\" "
                 "path=\"C:\\Users\\ana\\Documents\\My Library.enl\">My Library.enl</database>"
                 "<source-app name=\"EndNote\" version=\"20.2\">EndNote</source-app>"
                 "<rec-number>42</rec-number><foreign-keys><key app=\"EN\" db-id=\"x9\">42</key>"
                 "</foreign-keys><ref-type name=\"Journal Article\">17</ref-type>"
                 "<contributors><authors>"
                 "<author>" + style + "Okafor, C.</style></author>"
                 "<author>" + style + "Lindqvist, A. M.</style></author></authors>"
                 "<secondary-authors><author>" + style + "Brown, P.</style></author>"
                 "</secondary-authors></contributors>"
                 "<auth-address>" + style + "Dept. of Biology, Univ. of Oslo</style></auth-address>"
                 "<titles><title>" + style + "Nitrogen in </style>" + italic + "Typha</style>"
                 + style + " wetlands</style></title>"
                 "<secondary-title>" + style + "Ecol. Eng.</style></secondary-title></titles>"
                 "<periodical><full-title>" + style + "Ecological Engineering</style></full-title>"
                 "<abbr-1>" + style + "Ecol. Eng.</style></abbr-1></periodical>"
                 "<pages>" + style + "1-9</style></pages><volume>" + style + "127</style></volume>"
                 "<keywords><keyword>" + style + "wetlands; nitrogen</style></keyword>"
                 "<keyword>" + style + "denitrification\rrestoration</style></keyword></keywords>"
                 "<dates><year>" + style + "2019</style></year><pub-dates><date>" + style
                 + "2019/03/05</style></date></pub-dates></dates>"
                 "<isbn>" + style + "0925-8574 (Print)\r0925-8574 (Linking)</style></isbn>"
                 "<accession-num>" + style + "30123456</style></accession-num>"
                 "<label>" + style + "reviewed; to read</style></label>"
                 "<work-type>" + style + "Article</style></work-type>"
                 "<urls><related-urls><url>" + style + "https://example.org/n</style></url>"
                 "</related-urls><pdf-urls><url>internal-pdf://1234567890/Okafor-2019.pdf</url>"
                 "</pdf-urls></urls>"
                 "<custom1>" + style + "cohort A</style></custom1>"
                 "<custom7>" + style + "PMC6543210</style></custom7>"
                 "<electronic-resource-num>" + style + "10.1016/j.ecoleng.2019.01.002</style>"
                 "</electronic-resource-num>"
                 "<research-notes>" + style + "Good </style>"
                 "<style face=\"bold\" font=\"default\" size=\"100%\">methods</style>"
                 "</research-notes><language>" + style + "eng</style></language></record>")
        << QStringList { u"type=%1"_s.arg(int(Document::JournalArticle)),
               u"title=Nitrogen in Typha wetlands"_s, u"authors=C|Okafor; A M|Lindqvist"_s,
               u"editors=P|Brown"_s, u"year=2019"_s, u"month=3"_s, u"day=5"_s,
               u"publication=Ecological Engineering"_s, u"volume=127"_s, u"pages=1-9"_s,
               u"doi=10.1016/j.ecoleng.2019.01.002"_s, u"urls=https://example.org/n"_s,
               u"keywords=denitrification; nitrogen; restoration; wetlands"_s,
               u"issn=0925-8574"_s, u"usertype=Article"_s, u"note=Good methods"_s };
}

// The lists are compared whole, so a field that is filled unexpectedly fails the row as surely as
// one that is missing.
void TestEndnoteXmlImportPlugin::recordsAsExportsWriteThem()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    const QList<Document::Pointer> documents = importBytes(bytes);
    QCOMPARE(documents.size(), 1);
    QCOMPARE(readableFields(documents.first()), expected);
}

// Complete files from the test data folder. Each inner list describes one document, and the outer
// list follows the order of the records in the file. Notes are compared as readableFields gives
// them, which can include the stored note markup that textOf would remove.
void TestEndnoteXmlImportPlugin::filesAsToolsWriteThem_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QList<QStringList>>("records");
    // The desktop program's export of a library kept on Windows: every text in runs of
    // <style>, sub- and superscripts, character references, ISSNs with what they are, dates in
    // <pub-dates>, keywords between line breaks, a PubMed record's notes.
    QTest::newRow("desktop program's library")
        << u"reference-manager-desktop.xml"_s
        << QList<QStringList> {
               { u"type=%1"_s.arg(int(Document::JournalArticle)),
                   u"title=Thermal transport in ab initio models of Bi2Te3 & related compounds"_s,
                   u"authors=Hans-J\u00f6rg|M\u00fcller; P J|van der Berg; John|Smith Jr.; "
                   "Siobh\u00e1n|O'Brien"_s,
                   u"year=2020"_s, u"month=3"_s, u"day=15"_s, u"publication=Physical Review B"_s,
                   u"volume=101"_s, u"issue=11"_s, u"pages=115201-115214"_s,
                   u"doi=10.1103/PhysRevB.101.115201"_s,
                   u"urls=https://journals.example.org/prb/abstract/10.1103/PhysRevB.101.115201"_s,
                   u"keywords=density functional theory; phonons; thermoelectrics"_s,
                   u"issn=2469-9950"_s, u"note=<m:note>Compare Fig. 3 with our data.</m:note>"_s },
               { u"type=%1"_s.arg(int(Document::Book)),
                   u"title=Statistical Methods for the Social Sciences"_s,
                   u"authors=Juan|de la Cruz; Th\u1ecb Minh|Nguy\u1ec5n"_s,
                   u"editors=Peter|Brown"_s, u"year=2017"_s,
                   u"keywords=Social sciences -- Methodology; Statistics"_s, u"publisher=Pearson"_s,
                   u"city=Boston, MA"_s, u"edition=3rd"_s, u"isbn=9780134507101"_s },
               { u"type=%1"_s.arg(int(Document::BookSection)), u"title=Sampling rare species"_s,
                   u"authors=Kwan|Lee"_s,
                   u"editors=Ana|Garc\u00eda M\u00e1rquez; Bj\u00f8rn|Olsen"_s, u"year=2018"_s,
                   u"publication=Methods in Ecology: A Handbook"_s, u"pages=45\u201367"_s,
                   u"doi=10.1007/978-3-319-12345-6_4"_s,
                   u"publisher=Springer International Publishing"_s, u"city=Cham"_s,
                   u"isbn=978-3-319-12345-6"_s },
               { u"type=%1"_s.arg(int(Document::Thesis)),
                   u"title=Groundwater recharge in semi-arid catchments"_s,
                   u"authors=Maria|Keller; Thomas|Weber"_s, u"year=2016"_s, u"volume=Ph.D."_s,
                   u"pages=xii, 214"_s, u"urls=http://archiv.example.de/volltexte/2016/12345"_s,
                   u"institution=Universit\u00e4t Heidelberg"_s, u"city=Heidelberg"_s,
                   u"usertype=Doctoral thesis"_s },
               { u"type=%1"_s.arg(int(Document::WebPage)), u"title=Drinking-water fact sheet"_s,
                   u"authors=|World Health Organization"_s, u"year=2023"_s, u"issue=Sep 13 2023"_s,
                   u"urls=https://www.example.int/news-room/fact-sheets/detail/drinking-water"_s,
                   u"publisher=WHO"_s, u"accessed=2024-01-10"_s },
               { u"type=%1"_s.arg(int(Document::JournalArticle)),
                   u"title=Sleep duration and metabolic syndrome: a cohort study"_s,
                   u"authors=H|Tanaka; K|Ito"_s, u"year=2019"_s, u"month=9"_s, u"day=9"_s,
                   u"publication=BMC Public Health"_s, u"volume=19"_s, u"pages=1234"_s,
                   u"doi=10.1186/s12889-019-7563-2"_s,
                   u"abstract=BACKGROUND: Short sleep is common.\nMETHODS: We followed 5,000 "
                   "adults.\nRESULTS: Risk rose by 20 % (95 % CI 1.1\u20131.3)."_s,
                   u"keywords=*Metabolic Syndrome/epidemiology; Adult; Cohort Studies; Humans"_s,
                   u"edition=2019/09/10"_s, u"issn=1471-2458"_s,
                   u"note=<m:note>Tanaka, Hiroshi<m:linebreak/>Ito, "
                   "Kenji<m:linebreak/>eng<m:linebreak/>England<m:linebreak/>2019/09/11 06:00</m:note>"_s }
           };
}

// Goes through importFile, so that a real file is read by a running job. QFINDTESTDATA gives an
// empty path when the file cannot be found, which is checked before the import. The number of
// documents is compared before the loop, as at(i) must not run past the end of the list.
void TestEndnoteXmlImportPlugin::filesAsToolsWriteThem()
{
    QFETCH(QString, file);
    QFETCH(QList<QStringList>, records);
    const QString path = QFINDTESTDATA(u"../data/real-forms/"_s + file);
    QVERIFY(!path.isEmpty());
    const QList<Document::Pointer> documents = importFile(path);
    QCOMPARE(documents.size(), records.size());
    for (qsizetype i = 0; i < records.size(); ++i)
        QCOMPARE(readableFields(documents.at(i)), records.at(i));
}

// Starts the tests with a core application, so no display is needed. The class is defined in a
// source file and uses Q_OBJECT, so the generated moc code has to be included below it, where the
// class is already known.
QTEST_GUILESS_MAIN(TestEndnoteXmlImportPlugin)
#include "tst_EndnoteXmlImportPlugin.moc"
