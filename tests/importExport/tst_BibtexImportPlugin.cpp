/*
 * Tests the reading of BibTeX into Document objects and, for the round trips, the writing of them
 * back through BibtexExportPlugin. Bytes reach BibtexImportPlugin in two ways: straight into
 * importDocuments(), or through an ImportJob whose run() is called on the test's own thread, which
 * gives the plugin a file location, a place for warnings and a way to be cancelled. Table tests
 * come in pairs, a slot ending in _data that fills rows and a slot that fetches them and checks
 * one row at a time. The tests share a temporary folder, where they write their .bib and PDF
 * files, and the application's log, which initTestCase() points into that folder. One test goes
 * the whole way instead, from a folder scan through ImportExportManager and its import thread to
 * the library.
 */
#include "ImportTestSupport.h"

#include <data/models/DocumentsModel.h>
#include <data/records/DocumentCopyMovePolicy.h>
#include <importExport/BibtexExportPlugin.h>
#include <importExport/BibtexImportPlugin.h>
#include <importExport/ImportExportManager.h>
#include <importExport/ImportFolderJob.h>
#include <importExport/ImportJob.h>
#include <importExport/ImportJobCollection.h>
#include <importExport/ImportPluginRegistry.h>
#include <shared/FileDebugLog.h>
#include <shared/NameParser.h>
#include <shared/NoteFormatter.h>

#include <QBuffer>
#include <QDirIterator>
#include <QFileInfo>
#include <QLocale>
#include <QMetaEnum>
#include <QProcess>
#include <QRegularExpression>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Passes no job, so the plugin gets neither a place for warnings nor the location of a .bib file,
// as with pasted text. Tests that look at warnings, attachments or note markup need one of the
// job-based ways instead. The buffer and the plugin are gone when the documents are returned.
QList<Document::Pointer> importBytes(const QByteArray &bytes)
{
    QBuffer buffer;
    // The data has to be set before the buffer is opened: QBuffer ignores setData() on an open
    // device, and the plugin would then read nothing.
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    BibtexImportPlugin plugin;
    return plugin.importDocuments(nullptr, &buffer);
}

// Runs an import job over the bytes on this thread, as File › Import reads a file.
QList<Document::Pointer> importBytesThroughJob(const QByteArray &bytes)
{
    BibtexImportPlugin plugin;
    // Left unopened, unlike the buffer in importBytes(): opening the device is part of the job's
    // run, as it is for the unopened QFile in importFile(). It is on the heap because a local
    // buffer would be destroyed twice.
    auto *buffer = new QBuffer; // owned by the job
    buffer->setData(bytes);
    ImportJob job(&plugin, buffer, QUrl());
    // Called directly and not handed to a thread, so the reading is over when the call returns and
    // documents() can be asked at once without an event loop.
    job.run();
    return job.documents();
}

// Runs an import job over a local .bib file on this thread; remoteUrl marks it as downloaded.
QList<Document::Pointer> importFile(const QString &path, const QUrl &remoteUrl = QUrl())
{
    BibtexImportPlugin plugin;
    ImportJob job(&plugin, new QFile(path),
        remoteUrl.isEmpty() ? QUrl::fromLocalFile(path) : remoteUrl); // owns the file
    // The order of the two addresses is what marks a download. The job is built with the address
    // the file came from and only then pointed at the local copy. Built with the local path alone,
    // it would count as a plain file import and the entries' file fields would be followed, which
    // is the difference filesOfDownloadedBibtexAreNotFollowed() checks.
    if (!remoteUrl.isEmpty())
        job.setUrl(QUrl::fromLocalFile(path));
    job.run();
    return job.documents();
}

// Returns the paths in sorted order, so that a comparison does not depend on the order in which
// the reader attached the files. Expected lists must be sorted the same way: "library/paper
// one.pdf" stands before "library/sub/two.pdf". Where the order of attaching matters, a test has
// to ask files() itself.
QStringList attachedPaths(const Document::Pointer &document)
{
    QStringList paths;
    const QList<DocumentFile> files = document->files();
    for (const DocumentFile &file : files)
        paths.append(file.localFilePath());
    paths.sort();
    return paths;
}

// Entry heads ("@type{", "@type (" across blanks and line breaks), not counting strings,
// comments, preambles, style control entries, sets of entries and lines commented out with '%'.
int countEntryHeads(const QByteArray &bytes)
{
    // With the multiline option '^' matches at each line start, so a line goes when '%' is its
    // first sign after blanks. "  % @book{x," is removed whole, while the per cent sign in "title
    // = {50% off}" stays. The match stops before the line break, so the neighbouring lines do not
    // run together.
    static const QRegularExpression commentLine(
        u"^[ \\t]*%[^\\n]*"_s, QRegularExpression::MultilineOption);
    static const QRegularExpression head(u"(?<![\\\\\\w])@\\s*([A-Za-z][^\\s{(,=#\"]*)\\s*[{(]"_s);
    int count = 0;
    // Latin-1 gives one character for every byte, so a file in any encoding can be searched
    // without a decoding error. The heads looked for here consist of ASCII characters in the usual
    // cases, which read the same either way.
    const QString text = QString::fromLatin1(bytes).remove(commentLine);
    for (auto it = head.globalMatch(text); it.hasNext();) {
        // The letter case is dropped before the comparison, so "@String", "@STRING" and "@string"
        // are all left out of the count.
        const QString type = it.next().captured(1).toLower();
        if (type != "string"_L1 && type != "comment"_L1 && type != "preamble"_L1
            && type != "ieeetranbstctl"_L1 && type != "set"_L1)
            ++count;
    }
    return count;
}

// Keeps the import thread busy until opened.
class GateJob final : public WorkerJob
{
public:
    // Starts with no permits, so run() waits until a test calls release().
    QSemaphore open;
    void run() override
    {
        // Waits in steps of 20 ms rather than with a plain acquire(), so that a cancel is noticed
        // between two steps. A blocking wait would hold the thread for good if the test ended
        // without opening the gate.
        while (!open.tryAcquire(1, 20) && !isCanceled()) { }
        // Sent after a cancel as well as after the gate was opened, so whoever waits for the end
        // of the job hears of it in both cases.
        Q_EMIT finished();
    }
};

// Compares the key exactly, letter case included, and returns the first match. A missing key gives
// a null pointer, which is why the callers put a QVERIFY on the result before they use it.
Document::Pointer byKey(const QList<Document::Pointer> &documents, const QString &key)
{
    for (const Document::Pointer &document : documents) {
        if (document->fieldValue<QString>(Document::CitationKeyField) == key)
            return document;
    }
    return {};
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, with initTestCase() before the
// others, and calls a slot ending in _data only to fill the table of the slot it is named after. A
// failed check returns from the running slot; the next row or test still runs, so a test must
// leave nothing behind that disturbs the others.
class TestBibtexImportPlugin : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void fieldMapping_data();
    void fieldMapping();
    void entriesBecomeDocumentsInOrder();
    void entryOfNoWorkMakesNoDocument_data();
    void entryOfNoWorkMakesNoDocument();
    void childFindsItsParent_data();
    void childFindsItsParent();
    void entryTakesTheFieldsOfItsDataContainers_data();
    void entryTakesTheFieldsOfItsDataContainers();
    void entriesNamingTheSameContainersEachTakeTheirFields();
    void childTakesTheTitleOfItsParentAsItsPublication_data();
    void childTakesTheTitleOfItsParentAsItsPublication();
    void filesInsideTheBibFolderOnly();
    void filesOfDownloadedBibtexAreNotFollowed();
    void jabrefFileText_data();
    void jabrefFileText();
    void contentTest_data();
    void contentTest();
    void realFilesParse();
    void realFilesRoundTrip();
    void cancelStopsTheReading();
    void fieldsWithoutPlaceAreLogged();
    void entriesCutShortAreReported();
    void entryClosedBeforeItsFieldsIsReported_data();
    void entryClosedBeforeItsFieldsIsReported();
    void noteWrittenWhereItWasRead_data();
    void noteWrittenWhereItWasRead();
    void noteOfNoteFieldStaysThereThroughTheImportJob();
    void xamplFields();
    void biblatexExamplesFields();
    void folderImportThroughTheManager();
    void roundTrip_data();
    void roundTrip();
    void entriesAsExportsWriteThem_data();
    void entriesAsExportsWriteThem();

    void filesAsToolsWriteThem_data();
    void filesAsToolsWriteThem();
    void largeAndDamagedEntriesAmongGoodOnes();
private:
    // Shared by the tests and deleted with this object. Each test keeps to names of its own in it,
    // such as "files", "downloaded", "folder", "roundtrip" and "exports", so that a relative file
    // name in one test's .bib cannot find a file of another test.
    QTemporaryDir m_dir;
};

// Prepares what the tests share. A failed check in here ends the run before the first test, so the
// tests can rely on a valid folder and on a log that writes into it.
void TestBibtexImportPlugin::initTestCase()
{
    // Sends the standard locations to test folders, so that a run does not touch the settings and
    // data of the user who starts it. It has to come before code that asks for such a location.
    QStandardPaths::setTestModeEnabled(true);
    // Expected texts, among them the warnings about unclosed entries, are English sentences, so
    // the result must not depend on the locale of the machine.
    QLocale::setDefault(QLocale(QLocale::English));
    registerRecordTypes();
    QVERIFY(m_dir.isValid());
    // The path can be set on a FileDebugLog only, hence the cast. A log of another kind gives null
    // and stops the run here. fieldsWithoutPlaceAreLogged() casts again to move the log to a
    // second file.
    auto *log = dynamic_cast<FileDebugLog *>(applicationDebugLog());
    QVERIFY(log);
    log->setLogFilePath(m_dir.filePath(u"log"_s));
}

void TestBibtexImportPlugin::fieldMapping_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The field is stored as a plain number, and fieldMapping() turns it back into a
    // Document::Field.
    QTest::addColumn<int>("field");
    QTest::addColumn<QVariant>("value"); // an invalid value: the field is unset

    // A row's bytes must give exactly one document, because fieldMapping() checks the count before
    // it looks at the field. Persons are lists of name parts with the given names first and the
    // last name at the end. QVariant has no constructor for such a list, so those rows wrap it
    // with fromValue().
    const auto row
        = [](const char *name, const QByteArray &bytes, Document::Field field,
              const QVariant &value) { QTest::newRow(name) << bytes << int(field) << value; };
    // A record fetched from a web service keeps the character references of its source.
    row("character references in a title",
        "@article{k, title={Salt {\\&}amp; pepper &#8211; &lt;1 &#x3b1;}}", Document::TitleField,
        u"Salt & pepper \u2013 <1 \u03b1"_s);
    // Here the ampersand of the reference stands bare, where the row before has it escaped in a
    // group. Both ways have to end in a single '&'.
    row("character references in a journal's name", "@article{k, journal={Food &amp; Function}}",
        Document::PublicationField, u"Food & Function"_s);
    // Decimal 252 and hexadecimal fc are the same letter, so both spellings give U+00FC. The hash
    // sign and the semicolon of a reference must not disturb the split of the name at its comma.
    row("character references in a name", "@article{k, author={M&#252;ller, J&#xfc;rgen}}",
        Document::AuthorsField,
        QVariant::fromValue(QList<QStringList> { { u"J\u00fcrgen"_s, u"M\u00fcller"_s } }));
    // A control character's reference prints nothing and stays as written; a line end's or a
    // tab's reads as a blank, simplified with the value's own.
    row("character references of control characters",
        "@article{k, title={a &#3;b &#x9F; c &#10; d&#9;&#13;&#10;e}}", Document::TitleField,
        u"a &#3;b &#x9F; c d e"_s);
    // Reference 19 is a control character and stays in the last name as written. Reference 10 is a
    // line end and reads as a blank, which parts "J&#10;Jo" into the two given names J and Jo.
    row("character references of control characters in a name",
        "@article{k, author={M&#19;ller, J&#10;Jo}}", Document::AuthorsField,
        QVariant::fromValue(QList<QStringList> { { u"J"_s, u"Jo"_s, u"M&#19;ller"_s } }));
    row("inbook is a book section", "@inbook{k, title={T}}", Document::TypeField,
        QVariant::fromValue(Document::BookSection));
    row("unknown type is generic", "@dataset{k, title={T}}", Document::TypeField,
        QVariant::fromValue(Document::Generic));
    // Goes with the row before: the type falls back to Generic, and the entry's own type name
    // survives in the source type, so that it is not lost.
    row("unknown type kept as source type", "@dataset{k, title={T}}", Document::SourceTypeField,
        u"dataset"_s);
    row("biblatex online is a web page", "@online{k, title={T}}", Document::TypeField,
        QVariant::fromValue(Document::WebPage));
    // Cited as a book, not as a generic work: styles dropped their edition and quoted the
    // title of an encyclopedia.
    row("biblatex multi-volume collection is a book", "@mvcollection{k, title={T}}",
        Document::TypeField, QVariant::fromValue(Document::Book));
    row("biblatex reference work is a book", "@reference{k, title={T}}", Document::TypeField,
        QVariant::fromValue(Document::Book));
    row("biblatex multi-volume reference work is a book", "@mvreference{k, title={T}}",
        Document::TypeField, QVariant::fromValue(Document::Book));
    // Unlike the other multi-volume types above, which become books, this one keeps to the kind of
    // its single-volume form.
    row("biblatex multi-volume proceedings", "@mvproceedings{k, title={T}}", Document::TypeField,
        QVariant::fromValue(Document::ConferenceProceedings));
    // The kinds of work of biblatex's and its styles' types, and of apacite's.
    for (const auto &[name, type] : { std::pair { "jurisdiction", Document::Case },
             std::pair { "legislation", Document::Statute }, std::pair { "movie", Document::Film },
             std::pair { "video", Document::Film }, std::pair { "www", Document::WebPage },
             std::pair { "electronic", Document::WebPage },
             std::pair { "magazine", Document::MagazineArticle },
             std::pair { "newspaper", Document::NewspaperArticle },
             std::pair { "webpage", Document::WebPage },
             std::pair { "review", Document::JournalArticle },
             std::pair { "suppperiodical", Document::JournalArticle },
             std::pair { "suppbook", Document::BookSection },
             std::pair { "suppcollection", Document::BookSection } }) {
        // The tag is built from the type's name so that a failure shows which pair is wrong. The
        // text behind qPrintable() lives until the end of the statement, which is long enough
        // because newRow() copies the tag.
        QTest::newRow(qPrintable(u"biblatex or apacite type "_s + QLatin1StringView(name)))
            << u"@%1{k, title={T}}"_s.arg(QLatin1StringView(name)).toUtf8()
            << int(Document::TypeField) << QVariant::fromValue(type);
    }
    // The type field of a thesis is read in three ways. "phdthesis" is the name of a BibTeX entry
    // type and becomes the source type. "mathesis" is a key of biblatex and leaves the user type
    // unset. Free words such as "Habilitation" are kept as the user type.
    row("biblatex thesis of a kind is that BibTeX type", "@thesis{k, type={phdthesis}}",
        Document::SourceTypeField, u"phdthesis"_s);
    row("biblatex thesis kind is no type of its own", "@thesis{k, type={mathesis}}",
        Document::UserTypeField, QVariant());
    row("biblatex thesis of another kind keeps it", "@thesis{k, type={Habilitation}}",
        Document::UserTypeField, u"Habilitation"_s);
    // The same rule for a report: the type field names a BibTeX entry type, so the source type is
    // "techreport" and no longer the "report" of the entry's head.
    row("biblatex report kind", "@report{k, type={techreport}}", Document::SourceTypeField,
        u"techreport"_s);
    // Each key is put into words by itself and the "and" between them stays, so the two keys
    // become "France and United Kingdom". A patent's countries land in the field that holds the
    // place of a book.
    row("biblatex country keys of a patent", "@patent{k, location={countryfr and countryuk}}",
        Document::CityField, u"France and United Kingdom"_s);
    // The word merely ends in "country" and is no key. A search for "country" anywhere in the
    // value would spoil such a place.
    row("a place naming a country as written", "@book{k, location={Upcountry and London}}",
        Document::CityField, u"Upcountry and London"_s);
    // Styles printed biblatex's key itself: "[Resreport]".
    row("biblatex report kind of its own key", "@report{k, type={resreport}}",
        Document::UserTypeField, u"Research report"_s);
    // What is kept starts at "10.", whatever form of the resolver's address stands before it. This
    // row has the full link and the next one a link without a scheme.
    row("doi written as its resolver link", "@article{k, doi={https://doi.org/10.1016/j.x.2019.1}}",
        Document::DoiField, u"10.1016/j.x.2019.1"_s);
    row("doi written as its link without the scheme", "@article{k, doi={dx.doi.org/10.1000/182}}",
        Document::DoiField, u"10.1000/182"_s);
    // The entry has no field at all, and still it makes a document that is marked with its
    // importer.
    row("importer", "@misc{k}", Document::ImporterField,
        QVariant::fromValue(Document::BibTeXImporter));
    // The colon and the capital letter stay in the key. Letter case is passed over when an entry
    // looks for its parent, not when the key is stored.
    row("citation key as written", "@misc{Smith:2001a}", Document::CitationKeyField,
        u"Smith:2001a"_s);
    // The field that should lose is written first. A reader that took whichever field it met first
    // would give "B", so the row shows a fixed rank and not the order of the file. The rows for
    // the event title, the school, the issue, the date and the arXiv identifier are built the same
    // way or set the rivals side by side.
    row("journal before booktitle", "@article{k, booktitle={B}, journal={J}}",
        Document::PublicationField, u"J"_s);
    row("booktitle without journal", "@inproceedings{k, booktitle={B}}", Document::PublicationField,
        u"B"_s);
    // The last resort for a paper: with neither a journal nor a booktitle, the name of the event
    // stands in for the publication. The next row shows that it yields to a booktitle, even one
    // that comes after it.
    row("biblatex event title of a paper without its proceedings' title",
        "@inproceedings{k, eventtitle={Conf 2018}}", Document::PublicationField, u"Conf 2018"_s);
    row("biblatex proceedings' title before the event title",
        "@inproceedings{k, eventtitle={Conf 2018}, booktitle={Proc. Conf}}",
        Document::PublicationField, u"Proc. Conf"_s);
    // The astronomy journals' own commands, as their abstract service writes the journal.
    row("astronomy journal command", "@article{k, journal={\\apjl}}", Document::PublicationField,
        u"ApJL"_s);
    // The ampersand belongs to the abbreviation the command stands for and has to arrive as a
    // plain character, neither escaped nor taken for the start of a character reference.
    row("astronomy journal command with its ampersand", "@article{k, journal = {\\aap}}",
        Document::PublicationField, u"A&A"_s);
    // The empty group only ends the command's name. Its braces must not stay behind the
    // abbreviation.
    row("astronomy journal command closed by a group", "@article{k, journal={\\mnras{}}}",
        Document::PublicationField, u"MNRAS"_s);
    // A command that is not known as a journal is kept with its backslash, so the user can still
    // see what the file said; dropping it would leave the publication empty.
    row("journal command of no journal stays", "@article{k, journal={\\myjournal}}",
        Document::PublicationField, u"\\myjournal"_s);
    // The institution, school and organization fields share one place in a document. This row and
    // the next two fix their rank: institution before school, school before organization, and
    // organization when it stands alone.
    row("institution first", "@techreport{k, school={S}, institution={I}}",
        Document::InstitutionField, u"I"_s);
    row("school before organization", "@thesis{k, organization={O}, school={S}}",
        Document::InstitutionField, u"S"_s);
    row("organization last", "@manual{k, organization={O}}", Document::InstitutionField, u"O"_s);
    // The issue is text, so a double number such as "1/2" is neither cut to 1 nor calculated. It
    // wins over "Fall" although the issue field comes first in the entry.
    row("number before biblatex issue", "@article{k, issue={Fall}, number={1/2}}",
        Document::IssueField, u"1/2"_s);
    row("issue without number", "@article{k, issue={Fall}}", Document::IssueField, u"Fall"_s);
    row("number as issue", "@article{k, number={3}}", Document::IssueField, u"3"_s);
    // Where a number goes depends on the kind of work. For an article it is the issue, for a
    // report or a patent the revision number, and for a book or a paper in proceedings the number
    // in the series. A change to one of these cases must leave the others alone, which is why the
    // next row also checks that a report's number does not turn up as its issue.
    row("number of a report", "@techreport{k, number={99-02}}", Document::RevisionNumberField,
        u"99-02"_s);
    row("number of a report is no issue", "@techreport{k, number={99-02}}", Document::IssueField,
        QVariant());
    row("number of a patent", "@patent{k, number={US 4,123,456}}", Document::RevisionNumberField,
        u"US 4,123,456"_s);
    // The report's number has gone to the revision number, so the issue field is free and takes
    // biblatex's issue.
    row("biblatex issue of a report beside its number", "@report{k, number={7}, issue={Spring}}",
        Document::IssueField, u"Spring"_s);
    row("number of a book in its series", "@book{k, series={LNCS}, number={5}}",
        Document::SeriesNumberField, u"5"_s);
    row("number of a paper's proceedings in their series",
        "@inproceedings{k, series={LNCS}, number={7}}", Document::SeriesNumberField, u"7"_s);
    // No number is given, so the issue field takes its place as the number in the series, the
    // place where a number of such an entry would go.
    row("biblatex issue of a collection without a number", "@incollection{k, issue={1}}",
        Document::SeriesNumberField, u"1"_s);
    // Title and subtitle are joined with a colon and a blank, whichever of the two the entry gives
    // first.
    row("subtitle joined to the title", "@book{k, title={Title}, subtitle={Sub}}",
        Document::TitleField, u"Title: Sub"_s);
    // A title that ends in a question mark gets a blank only: "Why?" and "Because" become "Why?
    // Because" and not "Why?: Because".
    row("subtitle after a question", "@book{k, subtitle={Because}, title={Why?}}",
        Document::TitleField, u"Why? Because"_s);
    // With nothing to join, the subtitle becomes the title as it is, without a colon in front.
    row("subtitle without title", "@book{k, subtitle={Sub}}", Document::TitleField, u"Sub"_s);
    row("biblatex date gives the year", "@article{k, date={2015-01}}", Document::YearField, 2015);
    row("biblatex date gives the month", "@article{k, date={2015-01}}", Document::MonthField, 1);
    // The part before the slash counts. The day is 20 from "2015-01-20" and not 1 from the end of
    // the range.
    row("biblatex date range gives the day of its start",
        "@article{k, date={2015-01-20/2015-02-01}}", Document::DayField, 20);
    // February has no day 30, so the day stays unset; it is neither stored as written nor carried
    // over into March.
    row("biblatex date with an impossible day", "@article{k, date={2015-02-30}}",
        Document::DayField, QVariant());
    // The entry has no month field, so the 3 can come only from the date, which must be read
    // although a year field is there too.
    row("biblatex date before year and month", "@article{k, year={1999}, date={2015-03}}",
        Document::MonthField, 3);
    row("biblatex location is the city", "@book{k, location={Berlin}}", Document::CityField,
        u"Berlin"_s);
    // The expected note is plain text because importBytes() runs the plugin without a job. Through
    // an ImportJob the same note would arrive as note markup.
    row("biblatex annotation is the note", "@book{k, annotation={Read twice}}", Document::NoteField,
        u"Read twice"_s);
    // A subject class does not belong to an identifier of today's form, as arXiv's own BibTeX
    // gives it; an old identifier's number is given its archive.
    row("biblatex arXiv eprint",
        "@misc{k, eprint={1234.5678}, eprinttype={arxiv}, eprintclass={hep-th}}",
        Document::ArxivIdField, u"1234.5678"_s);
    // The version at the end of the identifier stays, and the class "cs.CL" is not put in front of
    // it.
    row("arXiv as arXiv writes it",
        "@misc{k, eprint={1706.03762v7}, archivePrefix={arXiv}, primaryClass={cs.CL}}",
        Document::ArxivIdField, u"1706.03762v7"_s);
    // An old identifier is not unique without its archive, so "9901001" with the class "hep-th"
    // becomes "hep-th/9901001".
    row("old arXiv number and its archive",
        "@misc{k, eprint={9901001}, archiveprefix={arXiv}, primaryclass={hep-th}}",
        Document::ArxivIdField, u"hep-th/9901001"_s);
    // The archive is already part of the identifier and must not be put in front a second time;
    // the version stays as well.
    row("old arXiv identifier whole",
        "@misc{k, eprint={hep-th/9901001v2}, archiveprefix={arXiv}, primaryclass={hep-th}}",
        Document::ArxivIdField, u"hep-th/9901001v2"_s);
    // Two keywords fields of one entry are merged, where for other fields given twice, such as a
    // year, the later one counts. "b, a ," and "c" give three keywords: the blanks around the
    // words go, the empty piece after the last comma is dropped, and the list is sorted.
    row("keywords of every field, trimmed", "@misc{k, keywords={b, a ,}, keywords={c}}",
        Document::KeywordsField, QStringList { u"a"_s, u"b"_s, u"c"_s });
    // In ordinary fields the tie becomes U+00A0, so the text still does not break there. Names are
    // treated differently: there the tie reads as a plain blank or as a border between parts, as
    // the row for ties in names shows.
    row("a tie is a blank that does not break",
        "@book{k, publisher={W.~W. Norton}, edition={4th~ed.}}", Document::PublisherField,
        u"W.\u00a0W. Norton"_s);
    // The sort goes by character code, so the capitals of "DNA" come before the lower-case words.
    row("keywords between semicolons, as literature databases export them",
        "@article{k, keywords={peat; carbon;DNA}}", Document::KeywordsField,
        QStringList { u"DNA"_s, u"carbon"_s, u"peat"_s });
    row("two urls, a broken one dropped",
        "@misc{k, url={https://a.org/x  http://[broken https://b.org/y}}", Document::UrlsField,
        QVariant::fromValue(
            QList<QUrl> { QUrl(u"https://a.org/x"_s), QUrl(u"https://b.org/y"_s) }));
    // The semicolon in "p;v=2" is part of the address and does not end it. The separators in this
    // value are followed by a blank and the start of another address.
    row("urls parted by semicolons or commas, as large bibliographies write them",
        "@misc{k, url={https://a.org/x; http://b.org/y.pdf, https://c.org/p;v=2}}",
        Document::UrlsField,
        QVariant::fromValue(QList<QUrl> { QUrl(u"https://a.org/x"_s), QUrl(u"http://b.org/y.pdf"_s),
            QUrl(u"https://c.org/p;v=2"_s) }));
    // Inside the command the text is taken literally. '~' is no tie, the '%' of "%20" starts no
    // comment, and the underscore needs no backslash. The command and its braces are dropped.
    row("addresses written in url commands, as for a style's howpublished",
        "@misc{k, url={\\url{https://a.org/~u/x%20y_z} \\url{http://b.org/y}}}",
        Document::UrlsField,
        QVariant::fromValue(
            QList<QUrl> { QUrl(u"https://a.org/~u/x%20y_z"_s), QUrl(u"http://b.org/y"_s) }));
    // The eprint, with its archive named, wins over the arxivid field of the same entry.
    row("arXiv with class",
        "@misc{k, eprint={1234.5678}, archiveprefix={arXiv}, "
        "primaryclass={cs.LG}, arxivid={old}}",
        Document::ArxivIdField, u"1234.5678"_s);
    // The archive's name is recognised in lower case as well as in the spelling "arXiv" of the row
    // before.
    row("arXiv without class", "@misc{k, eprint={1234.5678}, archivePrefix={arxiv}}",
        Document::ArxivIdField, u"1234.5678"_s);
    // An eprint of another archive is no arXiv identifier. It is passed over, and the arxivid
    // field, which lost to the eprint two rows above, is used.
    row("eprint of another archive", "@misc{k, eprint={x}, archiveprefix={JSTOR}, arxivid={a}}",
        Document::ArxivIdField, u"a"_s);
    row("arXiv eprint with its label",
        "@misc{k, eprint={arXiv:2101.00001v2}, archivePrefix={arXiv}}", Document::ArxivIdField,
        u"2101.00001v2"_s);
    row("arXiv identifier as its abstract's link",
        "@misc{k, arxivid={https://arxiv.org/abs/hep-th/9901001}}", Document::ArxivIdField,
        u"hep-th/9901001"_s);
    // The end of the range is shortened to the digits that change. "45" is filled up from the
    // start page 123 to 145, and the double hyphen becomes one.
    row("pages normalised", "@article{k, pages={123--45}}", Document::PagesField, u"123-145"_s);
    // Page names with letters are not calculated with, so the range stays as it is.
    row("pages as written", "@article{k, pages={e1-e10}}", Document::PagesField, u"e1-e10"_s);
    row("pages that are no numbers, their range's dash one hyphen", "@article{k, pages={S12--S14}}",
        Document::PagesField, u"S12-S14"_s);
    row("year", "@misc{k, year=1999}", Document::YearField, 1999);
    // As library catalogues give the year of a book.
    for (const char *year : { "[2004]", "c2004", "{\\textcopyright}2004", "[ca. 2004?]" }) {
        QTest::addRow("a catalogue's year %s", year)
            << u"@book{k, year={%1}}"_s.arg(QLatin1StringView(year)).toUtf8()
            << int(Document::YearField) << QVariant(2004);
    }
    // The first number of the value is the month. The year is 2019 and not 6.
    row("year after a month", "@misc{k, year={06/2019}}", Document::YearField, 2019);
    row("year after a month's name", "@misc{k, year={June 2019}}", Document::YearField, 2019);
    // A year of three digits counts when the value has no sign of missing digits.
    row("year of an ancient work", "@book{k, year={850 AD}}", Document::YearField, 850);
    // A year whose last digits are not known is no year: "19xx" is not the year 19.
    for (const char *year : { "19xx", "198?", "19--", "20__" }) {
        // Taking the digits that are there would give years such as 19 or 198. The value is left
        // unset rather than wrong.
        QTest::addRow("a year with unknown digits %s", year)
            << u"@misc{k, year={%1}}"_s.arg(QLatin1StringView(year)).toUtf8()
            << int(Document::YearField) << QVariant();
    }
    // The month is written without braces, so "aug" is a macro that the reader has to know without
    // a @string in the file.
    row("month", "@misc{k, month=aug}", Document::MonthField, 8);
    // The number is larger than 4294967295, the largest value of 32 bits, so it comes through only
    // if it is read and stored with 64 bits.
    row("pmid", "@article{k, pmid={12345678901}}", Document::PmidField,
        QVariant::fromValue(quint64(12345678901ULL)));
    // The eprint field serves several archives. Its type decides that this number is a PubMed
    // identifier and not an arXiv one.
    row("biblatex PubMed eprint", "@article{k, eprint={31452104}, eprinttype={pubmed}}",
        Document::PmidField, QVariant::fromValue(quint64(31452104)));
    row("pmid with its label", "@article{k, pmid={PMID: 31452104}}", Document::PmidField,
        QVariant::fromValue(quint64(31452104)));
    // The expected persons are made by NameParser itself. The row therefore checks that the list
    // is split at "and" and that the braces reach the parser, not how the parser takes a name
    // apart.
    row("authors", "@misc{k, author={Curie, Marie and {World Health Organization}}}",
        Document::AuthorsField,
        QVariant::fromValue(QList<QStringList> {
            NameParser::parseName(u"Curie, Marie"_s, NameParser::BibtexInput),
            NameParser::parseName(u"{World Health Organization}"_s, NameParser::BibtexInput) }));
    // As people write a name, where BibTeX wants "King, Jr., Martin Luther".
    row("a suffix after the given names",
        "@misc{k, author={King, Martin Luther, Jr. and Doe, John, III and Ford, Jr., Henry}}",
        Document::AuthorsField,
        QVariant::fromValue(QList<QStringList> { { u"Martin"_s, u"Luther"_s, u"King Jr."_s },
            { u"John"_s, u"Doe III"_s }, { u"Henry"_s, u"Ford Jr."_s } }));
    // By BibTeX's rule the words before the comma would be the last name and "Jr." the given name.
    // The suffix is recognised instead and joined to the last name, the particle "van" stays with
    // its name, and the dot of an initial goes.
    row("a suffix after a name written given names first",
        "@misc{k, author={Robert W. Hill, Jr. and Ludwig van Beethoven, III}}",
        Document::AuthorsField,
        QVariant::fromValue(QList<QStringList> { { u"Robert"_s, u"W"_s, u"Hill Jr."_s },
            { u"Ludwig"_s, u"van Beethoven III"_s } }));
    row("editors", "@book{k, editor={Jane Doe}}", Document::EditorsField,
        QVariant::fromValue(QList<QStringList> { { u"Jane"_s, u"Doe"_s } }));
    // The tags stand in a field of their own and are not mixed with the keywords.
    row("tags", "@misc{k, quillery-tags={read, todo}}", Document::TagsField,
        QStringList { u"read"_s, u"todo"_s });
    // The access date is kept as text, so nothing is lost when a file writes it in some other
    // form.
    row("url date as written", "@misc{k, urldate={2020-01-31}}", Document::DateAccessedField,
        u"2020-01-31"_s);
    row("address is the city", "@book{k, address={Paris}}", Document::CityField, u"Paris"_s);
    // biblatex's language of the entry, as reference managers write a work's language.
    row("language of a biblatex entry", "@book{k, langid={german}}", Document::LanguageField,
        u"german"_s);
    // The language field wins although langid is written first; langid fills the place only when
    // there is no language, as in the row before.
    row("language field before the entry's language",
        "@book{k, langid={german}, language={Deutsch}}", Document::LanguageField, u"Deutsch"_s);
    row("howpublished is the medium", "@misc{k, howpublished={Online}}", Document::MediumField,
        u"Online"_s);
    row("day", "@misc{k, day={17}}", Document::DayField, 17);
    // The macro and the quoted text are joined before they are read, so the value is the month, a
    // tie and "17". The day has to be found behind the month.
    row("day beside the month, as BibTeX's manual writes it", "@misc{k, month=jun # \"~17\"}",
        Document::DayField, 17);
    // The month field offers a day of 3, and the entry's own day field wins with 17.
    row("day field before the day beside the month", "@misc{k, month={June 3}, day={17}}",
        Document::DayField, 17);
    // Unset means an invalid value and not an empty string. fieldMapping() compares the stored
    // QVariant, so it can tell the two apart. The next row asks the same of a title that consists
    // of a blank.
    row("no title leaves the title unset", "@misc{k, year=1999}", Document::TitleField, QVariant());
    row("blank title leaves the title unset", "@misc{k, title={ }}", Document::TitleField,
        QVariant());
    row("blank before the comma of a name", "@misc{k, author={Smith , John}}",
        Document::AuthorsField,
        QVariant::fromValue(QList<QStringList> { { u"John"_s, u"Smith"_s } }));
    // The word only says that the list goes on. Taken as a name it would add a second author
    // called "others".
    row("\"and others\" names no one", "@misc{k, author={Smith, John and others}}",
        Document::AuthorsField,
        QVariant::fromValue(QList<QStringList> { { u"John"_s, u"Smith"_s } }));
    row("\"and et al.\" names no one", "@misc{k, author={Smith, John and et al.}}",
        Document::AuthorsField,
        QVariant::fromValue(QList<QStringList> { { u"John"_s, u"Smith"_s } }));
    // The four digits only tell people of one name apart in that database. Without them the second
    // and the third author come out equal, and both stay in the list.
    row("dblp's number that tells people of one name apart",
        "@misc{k, author={Jian Sun 0001 and Wei Chen 0002 and Chen, Wei}}", Document::AuthorsField,
        QVariant::fromValue(QList<QStringList> {
            { u"Jian"_s, u"Sun"_s }, { u"Wei"_s, u"Chen"_s }, { u"Wei"_s, u"Chen"_s } }));
    // A tie joins initials or a particle to the next word; the name shows a blank there.
    row("ties in names", "@misc{k, author={W.~D. Ross and Ludwig van~Beethoven and Ross, W.~D.}}",
        Document::AuthorsField,
        QVariant::fromValue(QList<QStringList> { { u"W"_s, u"D"_s, u"Ross"_s },
            { u"Ludwig"_s, u"van Beethoven"_s }, { u"W"_s, u"D"_s, u"Ross"_s } }));
    // The parts of a name carry their labels, so their order is free: family comes first in one
    // name and given in another. The prefix is joined to the family name, and a suffix gives the
    // same person as the usual form with two commas. A plain name may stand among them, and an
    // equals sign in braces does not make a name a labelled one.
    row("biblatex extended name format",
        "@misc{k, author={family=Vries, given=Hugo, prefix=de, useprefix=false and "
        "given={Jean-Paul}, family=Sartre and family={World Health Organization} and "
        "given=Martin Luther, family=King, suffix=Jr. and Smith, John and Ann {=} Lee}}",
        Document::AuthorsField,
        QVariant::fromValue(QList<QStringList> { { u"Hugo"_s, u"de Vries"_s },
            { u"Jean-Paul"_s, u"Sartre"_s }, { u"World Health Organization"_s },
            NameParser::parseName(u"King, Jr., Martin Luther"_s, NameParser::BibtexInput),
            { u"John"_s, u"Smith"_s },
            NameParser::parseName(u"Ann {=} Lee"_s, NameParser::BibtexInput) }));
    // Catalogues add years of life, the full given names in parentheses and a role. They are
    // dropped here; left in place, their commas would be taken for borders between the parts of a
    // name.
    row("names as library catalogues head them",
        "@book{k, author={Austen, Jane, 1775-1817 and Tolkien, J. R. R. (John Ronald Reuel), "
        "1892-1973}, editor={Jones, Vivien, editor.}}",
        Document::AuthorsField,
        QVariant::fromValue(QList<QStringList> {
            { u"Jane"_s, u"Austen"_s }, { u"J"_s, u"R"_s, u"R"_s, u"Tolkien"_s } }));
    // The blank after \cprime only ends the command, so the letters before and after it form one
    // word with U+02B9 between them. The second command puts two accents on its letter, which
    // becomes the single character U+1EC5.
    row("transliterated name as the mathematical reviews write it",
        "@article{k, author={Gel\\cprime fand, I. M. and Nguy\\cftil{e}n, V.}}",
        Document::AuthorsField,
        QVariant::fromValue(QList<QStringList> {
            { u"I"_s, u"M"_s, u"Gel\u02B9fand"_s }, { u"V"_s, u"Nguy\u1EC5n"_s } }));
    // The blank after \i ends the command and also has to part the name from "and". If it were
    // swallowed, the two authors would run together into one.
    row("name ending in a command word", "@misc{k, author={Asl\\i and Ali Veli}}",
        Document::AuthorsField,
        QVariant::fromValue(QList<QStringList> { { u"Asl\u0131"_s }, { u"Ali"_s, u"Veli"_s } }));
    // The file's preamble defines \acro as a command that prints its argument in small capitals.
    // In the names the argument stays and the command goes. The outer braces of the second author
    // keep its words together as a single part.
    row("names with commands of the preamble",
        "@preamble{\"\\def\\acro#1{{\\sc #1}}\"}\n"
        "@misc{k, author={Smith, \\acro{J}. and {\\acro{Real Academia} Espa\\~{n}ola}}}",
        Document::AuthorsField,
        QVariant::fromValue(
            QList<QStringList> { { u"J"_s, u"Smith"_s }, { u"Real Academia Espa\u00f1ola"_s } }));
}

void TestBibtexImportPlugin::fieldMapping()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, field);
    QFETCH(QVariant, value);
    const QList<Document::Pointer> documents = importBytes(bytes);
    // Stops here when the count is wrong, because first() must not be called on an empty list.
    QCOMPARE(documents.size(), 1);
    // Reads the stored QVariant and not fieldValue<>(), which turns an unset field into an empty
    // string or a zero and would hide the difference the rows with an invalid value are there for.
    QCOMPARE(documents.first()->fields().value(Document::Field(field)), value);
}

// Five entries have to give five documents in the order of the file, including the parent, which
// is a document of its own, and the entry that has no field at all.
void TestBibtexImportPlugin::entriesBecomeDocumentsInOrder()
{
    // A child takes what it lacks from a parent that comes later; its own values win.
    const QList<Document::Pointer> documents
        = importBytes("@inproceedings{child, title={Child}, year=2001, crossref={parent}}\n"
                      "@inproceedings{lower, title={Lower}, crossref={PARENT}}\n"
                      "@proceedings{parent, booktitle={Proc}, publisher={Pub}, year=1999}\n"
                      "@misc{empty}\n"
                      "@misc{note, note={first}, comment={second}}"_ba);
    QCOMPARE(documents.size(), 5);
    QCOMPARE(documents.at(0)->fieldValue<QString>(Document::PublicationField), u"Proc"_s);
    QCOMPARE(documents.at(0)->fieldValue<QString>(Document::PublisherField), u"Pub"_s);
    // The child's own 2001 stands against the parent's 1999; only what the child lacks is taken
    // over.
    QCOMPARE(documents.at(0)->fieldValue<int>(Document::YearField), 2001);
    // bibtex finds a crossref key whatever its letter case
    QCOMPARE(documents.at(1)->fieldValue<QString>(Document::PublicationField), u"Proc"_s);
    QCOMPARE(documents.at(3)->fieldValue<QString>(Document::CitationKeyField), u"empty"_s);
    // Both texts end up in the one note of the document. The test looks for each of them by itself
    // and leaves open how they are joined.
    QVERIFY(documents.at(4)->fieldValue<QString>(Document::NoteField).contains(u"first"_s));
    QVERIFY(documents.at(4)->fieldValue<QString>(Document::NoteField).contains(u"second"_s));
    // The two children take fields from the same parent, but each has an identity of its own.
    QVERIFY(documents.at(0)->uuid() != documents.at(1)->uuid());
}

void TestBibtexImportPlugin::entryOfNoWorkMakesNoDocument_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // The keys of the documents expected, in the order of the file. An empty list means that no
    // document is made.
    QTest::addColumn<QStringList>("keys");
    // As a style's example file carries it, among the works it lists.
    QTest::newRow("between two works")
        << "@article{first, title={Before}, year=1998}\n"
           "@IEEEtranBSTCTL{IEEEexample:BSTcontrol,\n"
           "  CTLuse_article_number     = \"yes\",\n"
           "  CTLuse_forced_etal        = \"no\",\n"
           "  CTLmax_names_forced_etal  = \"10\",\n"
           "  CTLname_format_string     = \"{f.~}{vv~}{ll}{, jj}\",\n"
           "  CTLname_url_prefix        = \"[Online]. Available:\"\n"
           "}\n"
           "@book{second, title={After}, year=2004}\n"_ba
        << QStringList { u"first"_s, u"second"_s };
    // The entry is delimited by parentheses, which BibTeX allows in place of braces, and there is
    // nothing else in the file. The result is an empty list.
    QTest::newRow("lower case, parentheses, alone")
        << "@ieeetranbstctl(ctl, CTLuse_url = \"no\")"_ba << QStringList();
    // The entry that is left out stands between a child and its parent. Leaving it out must
    // neither break the link between them nor shift the documents.
    QTest::newRow("with crossref children around")
        << "@inproceedings{child, title={Child}, crossref={proc}}\n"
           "@IEEEtranBSTCTL{ctl, CTLdash_repeated_names = \"no\"}\n"
           "@proceedings{proc, booktitle={Proc}}\n"_ba
        << QStringList { u"child"_s, u"proc"_s };
    // biblatex's set of works the file lists on their own.
    QTest::newRow("a set of entries")
        << "@set{set,\n  entryset = {herrmann,aksin},\n"
           "  annotation = {A \\texttt{set} with two members.},\n}\n"
           "@article{herrmann, title={One}}\n@Set{s2, entryset={aksin}}\n"
           "@article{aksin, title={Two}}\n"_ba
        << QStringList { u"herrmann"_s, u"aksin"_s };
    // biblatex's data containers, whose fields the entries that name them take.
    QTest::newRow("data containers")
        << "@XData{pub, publisher={P}}\n@book{b, xdata={pub}, title={T}}\n"
           "@xdata{place, location={L}}\n"_ba
        << QStringList { u"b"_s };
}

void TestBibtexImportPlugin::entryOfNoWorkMakesNoDocument()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, keys);
    QStringList read;
    const QList<Document::Pointer> documents = importBytes(bytes);
    for (const Document::Pointer &document : documents)
        read.append(document->fieldValue<QString>(Document::CitationKeyField));
    // One comparison of the whole list checks the number, the order and the identity of the
    // documents together.
    QCOMPARE(read, keys);
}

void TestBibtexImportPlugin::childFindsItsParent_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("publication");
    // The child is the first entry.
    QTest::newRow("parent after child")
        << "@inproceedings{c, crossref={p}}\n@misc{x}\n@proceedings{p, booktitle={Proc}}"_ba
        << u"Proc"_s;
    // The links go both ways in one file: the first entry names one that follows it, and the last
    // names one that stands before it. The first is both a child and a parent, and still gets the
    // title of its own parent.
    QTest::newRow("parent before child")
        << "@inproceedings{c, crossref={p}}\n@proceedings{p, booktitle={Proc}}\n"
           "@inproceedings{d, crossref={c}}"_ba
        << u"Proc"_s;
    // Both sides differ in letter case here, the name of the field and the key it holds. Each has
    // to be compared without regard to case.
    QTest::newRow("field name and key in other letter cases")
        << "@inproceedings{c, CrossRef = \"PARENT\"}\n@proceedings{Parent, booktitle={Proc}}"_ba
        << u"Proc"_s;
    // The key is given twice, and the later entry is the one found.
    QTest::newRow("last of two parents with one key")
        << "@inproceedings{c, crossref={p}}\n@proceedings{p, booktitle={First}}\n"
           "@proceedings{p, booktitle={Last}}"_ba
        << u"Last"_s;
    // Without braces or quotes "parent" is the name of a string. Its value "p" has to be put in
    // before the parent is looked for, since no entry has the key "parent".
    QTest::newRow("key from a string")
        << "@string{parent = \"p\"}\n@inproceedings{c, crossref=parent}\n"
           "@proceedings{p, booktitle={Proc}}"_ba
        << u"Proc"_s;
    // The pieces are joined first, so the key looked for is "p2".
    QTest::newRow("key from a concatenation")
        << "@inproceedings{c, crossref = \"p\" # \"2\"}\n@proceedings{p2, booktitle={Proc}}"_ba
        << u"Proc"_s;
    // The child writes the letter as a TeX command and the parent as the UTF-8 bytes C3 BC. They
    // meet only if the reference is decoded before it is compared with the key.
    QTest::newRow("key with an accent command")
        << "@inproceedings{c, crossref={M\\\"uller}}\n@proceedings{M\xc3\xbcller, booktitle={Proc}}"_ba
        << u"Proc"_s;
    // The field's name is read without the control characters inside it.
    QTest::newRow("field name with a control character inside")
        << "@inproceedings{c, cro\x18ssref={p}}\n@proceedings{p, booktitle={Proc}}"_ba
        << u"Proc"_s;
    // The bytes C2 85 are the UTF-8 form of U+0085, so the sign inside the name is one character
    // of two bytes.
    QTest::newRow("field name with a C1 control character inside")
        << "@inproceedings{c, cross\xc2\x85ref={p}}\n@proceedings{p, booktitle={Proc}}"_ba
        << u"Proc"_s;
    // A comment sign inside a field's name is none: the look over the file's words does not
    // see "crossref" there.
    QTest::newRow("field name with a comment sign inside")
        << "@inproceedings{c, cross%ref={p}}\n@proceedings{p, booktitle={Proc}}"_ba << u"Proc"_s;
    // The nearest value wins. The child gets "B" from its direct parent, and the grandparent's "A"
    // would count only if that parent had no booktitle.
    QTest::newRow("parent with a parent of its own")
        << "@inproceedings{c, crossref={b}}\n@incollection{b, crossref={a}, booktitle={B}}\n"
           "@proceedings{a, booktitle={A}}"_ba
        << u"B"_s;
}

void TestBibtexImportPlugin::childFindsItsParent()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, publication);
    const QList<Document::Pointer> documents = importBytes(bytes);
    QVERIFY(!documents.isEmpty());
    // Makes sure that the first document is the child. Without this a wrong order would show only
    // as a puzzling publication.
    QCOMPARE(documents.first()->fieldValue<QString>(Document::CitationKeyField), u"c"_s);
    QCOMPARE(documents.first()->fieldValue<QString>(Document::PublicationField), publication);
}

void TestBibtexImportPlugin::entryTakesTheFieldsOfItsDataContainers_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("publisher");
    // An empty string stands for a city that must stay unset, since fieldValue<QString>() gives an
    // empty string for an unset field.
    QTest::addColumn<QString>("city");
    // The entry is the first one.
    QTest::newRow("container after the entry")
        << "@book{c, title={T}, xdata={pub}}\n@xdata{pub, publisher={P}, location={L}}"_ba << u"P"_s
        << u"L"_s;
    // The container stands after the first entry and before the last one, and the first writes its
    // key with a capital letter. The lookup must depend neither on the position nor on the letter
    // case.
    QTest::newRow("container before the entry, key in another letter case")
        << "@book{c, xdata = \"Pub\"}\n@xdata{pub, publisher={P}}\n@book{d, xdata={pub}}"_ba
        << u"P"_s << QString();
    // The rule holds field by field: the entry keeps its own publisher and still takes the
    // location it lacks.
    QTest::newRow("a field of the entry's own stays")
        << "@book{c, publisher={Own}, xdata={pub}}\n@xdata{pub, publisher={P}, location={L}}"_ba
        << u"Own"_s << u"L"_s;
    // The xdata field holds a list of keys parted by commas, and each container adds what the
    // entry still lacks.
    QTest::newRow("two containers") << "@book{c, xdata={pub, place}}\n@xdata{pub, publisher={P}}\n"
                                       "@xdata{place, location={L}}"_ba
                                    << u"P"_s << u"L"_s;
    // The fields of the inner container arrive through the outer one. The location comes from it,
    // while its publisher "Q" loses to the "P" of the container that is nearer to the entry.
    QTest::newRow("a container's container")
        << "@book{c, xdata={pub}}\n@xdata{pub, xdata={place}, publisher={P}}\n"
           "@xdata{place, location={L}, publisher={Q}}"_ba
        << u"P"_s << u"L"_s;
    // The two containers form a circle. Following them has to stop at one that was already
    // visited, or the reading would never end; the fields of both still arrive.
    QTest::newRow("containers that name each other")
        << "@book{c, xdata={a}}\n@xdata{a, xdata={b}, publisher={P}}\n"
           "@xdata{b, xdata={a}, location={L}}"_ba
        << u"P"_s << u"L"_s;
    // The two ways of taking fields work side by side, the location through the container and the
    // publisher through the crossref.
    QTest::newRow("a container and a crossref parent")
        << "@inbook{c, xdata={place}, crossref={book}}\n@book{book, title={B}, publisher={P}}\n"
           "@xdata{place, location={L}}"_ba
        << u"P"_s << u"L"_s;
    // A key that leads nowhere is passed over and the entry keeps what it has.
    QTest::newRow("a container naming no entry of the file")
        << "@book{c, xdata={missing}, publisher={P}}\n@misc{d}"_ba << u"P"_s << QString();
}

void TestBibtexImportPlugin::entryTakesTheFieldsOfItsDataContainers()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, publisher);
    QFETCH(QString, city);
    const QList<Document::Pointer> documents = importBytes(bytes);
    QVERIFY(!documents.isEmpty());
    QCOMPARE(documents.first()->fieldValue<QString>(Document::CitationKeyField), u"c"_s);
    QCOMPARE(documents.first()->fieldValue<QString>(Document::PublisherField), publisher);
    QCOMPARE(documents.first()->fieldValue<QString>(Document::CityField), city);
}

// Entries that name the same containers, in any letter case, each take what they lack: one
// entry's own fields are not given to the next.
void TestBibtexImportPlugin::entriesNamingTheSameContainersEachTakeTheirFields()
{
    // The first entry keeps its own publisher and takes only L. The second names the same two
    // containers with capitals and gets P, since pub stands before place, and L. The third gets P
    // and keeps its own place. The last names place alone and so gets its Q, the value that loses
    // elsewhere. If filling one entry changed a shared container, "Own" or "Here" would turn up in
    // a later line.
    const QList<Document::Pointer> documents
        = importBytes("@book{a, xdata={pub, place}, publisher={Own}}\n"
                      "@xdata{pub, xdata={place}, publisher={P}}\n"
                      "@xdata{place, location={L}, publisher={Q}}\n"
                      "@book{b, xdata={Pub, Place}}\n"
                      "@book{c, xdata={pub, place}, location={Here}}\n"
                      "@book{d, xdata={place}}\n"_ba);
    QStringList read;
    for (const Document::Pointer &document : documents) {
        read.append(document->fieldValue<QString>(Document::CitationKeyField) + u' '
            + document->fieldValue<QString>(Document::PublisherField) + u' '
            + document->fieldValue<QString>(Document::CityField));
    }
    QCOMPARE(read, QStringList({ u"a Own L"_s, u"b P L"_s, u"c P Here"_s, u"d Q L"_s }));
}

// A chapter or a paper is not titled after the book or proceedings it is in: the parent's
// subtitle is the book's, and a parent's title without a booktitle names the book the child
// appears in, as biblatex reads them.
void TestBibtexImportPlugin::childTakesTheTitleOfItsParentAsItsPublication_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("publication");
    // The parent's subtitle must not be joined to the chapter's title, which would give "The
    // Chapter: A Study".
    QTest::newRow("subtitle of the book")
        << "@incollection{c, title={The Chapter}, crossref={b}}\n"
           "@collection{b, title={The Book}, subtitle={A Study}, booktitle={The Book}}"_ba
        << u"The Chapter"_s << u"The Book"_s;
    // The parent has a title but no booktitle, so its title becomes the paper's publication. Taken
    // over field by field it would be lost, because the paper has a title of its own.
    QTest::newRow("book without a booktitle")
        << "@inproceedings{c, title={A Paper}, crossref={p}}\n"
           "@proceedings{p, title={Proceedings of the Meeting}, year=2001}"_ba
        << u"A Paper"_s << u"Proceedings of the Meeting"_s;
    QTest::newRow("chapter of a book")
        << "@inbook{c, title={Part One}, crossref={b}}\n@book{b, title={Whole Book}}"_ba
        << u"Part One"_s << u"Whole Book"_s;
    // The parent's two names differ. Its booktitle is the form meant for the entries inside it and
    // wins over its title.
    QTest::newRow("booktitle of the parent wins")
        << "@inproceedings{c, title={A Paper}, crossref={p}}\n"
           "@proceedings{p, title={Proc. Meeting}, booktitle={Proceedings of the Meeting}}"_ba
        << u"A Paper"_s << u"Proceedings of the Meeting"_s;
    // Nothing is taken from the parent here. The entry's own subtitle is joined to its own title,
    // and its own booktitle stays.
    QTest::newRow("own subtitle and booktitle stay")
        << "@incollection{c, title={Chapter}, subtitle={Own}, booktitle={Own Book}, crossref={b}}\n"
           "@collection{b, title={Book}, subtitle={Sub}}"_ba
        << u"Chapter: Own"_s << u"Own Book"_s;
    // An entry without a title takes the parent's, so title and publication come out the same.
    QTest::newRow("untitled child takes the title as bibtex does")
        << "@inproceedings{c, crossref={p}}\n@proceedings{p, title={Proc}, booktitle={Proc}}"_ba
        << u"Proc"_s << u"Proc"_s;
}

void TestBibtexImportPlugin::childTakesTheTitleOfItsParentAsItsPublication()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, title);
    QFETCH(QString, publication);
    const QList<Document::Pointer> documents = importBytes(bytes);
    QVERIFY(!documents.isEmpty());
    QCOMPARE(documents.first()->fieldValue<QString>(Document::CitationKeyField), u"c"_s);
    QCOMPARE(documents.first()->fieldValue<QString>(Document::TitleField), title);
    QCOMPARE(documents.first()->fieldValue<QString>(Document::PublicationField), publication);
}

// A file is attached only when it lies in the folder of the .bib or below it. The test sets up a
// file on each side of that border and names them in the ways a .bib can: a relative path, an
// absolute one, a file address, a way up with "..", and a link inside the folder that leads out of
// it.
void TestBibtexImportPlugin::filesInsideTheBibFolderOnly()
{
    const QString root = m_dir.filePath(u"files"_s);
    const QString folder = root + u"/library"_s;
    // Each file gets another digit after the same PDF bytes, so the files have different hashes
    // and a mixed-up file would be noticed.
    const QString inside = writeFile(folder, u"paper one.pdf"_s, pdfBytes() + "1");
    const QString nested = writeFile(folder + u"/sub"_s, u"two.pdf"_s, pdfBytes() + "2");
    const QString outside = writeFile(root, u"outside.pdf"_s, pdfBytes() + "3");
    // By its name the link lies in the folder and its target does not. Its place is therefore
    // judged by where it leads: the third entry names it and must not get the outside file.
    QVERIFY(QFile::link(outside, folder + u"/link.pdf"_s));
    // A relative name that exists only in the working directory is not looked for there.
    const QString elsewhere = root + u"/cwd"_s;
    writeFile(elsewhere, u"cwd.pdf"_s, pdfBytes() + "4");
    // The working directory belongs to the whole process, so it is remembered here and put back as
    // soon as the job has run.
    const QString previousDirectory = QDir::currentPath();
    QDir::setCurrent(elsewhere);
    const QString bib = writeFile(folder, u"refs.bib"_s,
        "@misc{a, file = {:paper one.pdf:PDF;:sub/two.pdf:PDF}}\n"
        "@misc{b, file = {"
            + outside.toUtf8()
            + "}, pdf = {../outside.pdf}}\n"
              "@misc{c, local-url = {file://"
            + inside.toUtf8()
            + "}, pdf = {link.pdf}}\n"
              "@misc{d, file = {cwd.pdf}, pdf = {missing.pdf}}\n"_ba);
    BibtexImportPlugin plugin;
    ImportJob job(&plugin, new QFile(bib), QUrl::fromLocalFile(bib));
    job.run();
    const QList<Document::Pointer> documents = job.documents();
    // Put back before the first check below, because a failed check returns at once and would
    // leave the later tests in the wrong directory.
    QDir::setCurrent(previousDirectory);

    // A file found outside the folder is told of, once; a missing one is nothing to tell of.
    QCOMPARE(job.warnings().size(), 1);
    QVERIFY2(job.warnings().first().contains(outside), qPrintable(job.warnings().first()));
    QCOMPARE(documents.size(), 4);
    QCOMPARE(attachedPaths(documents.at(0)), (QStringList { inside, nested }));
    // Uses files() directly, in the order in which the entry names them, so this is "paper
    // one.pdf". Its hash shows that the content was read and not only the path stored.
    QCOMPARE(documents.at(0)->files().first().hash(), sha1Hex(pdfBytes() + "1"));
    QCOMPARE(attachedPaths(documents.at(1)), QStringList {});
    QCOMPARE(attachedPaths(documents.at(2)), QStringList { inside });
    QCOMPARE(attachedPaths(documents.at(3)), QStringList {});

    // Called without a list for the files found outside.
    Document::Pointer direct = Document::create();
    // The relative name is resolved against the folder of the .bib whose path is the last
    // argument. The outside file is refused on this way too, although nobody is there to be told.
    BibtexImportPlugin::setDocumentFilesProperty(direct, { u"sub/two.pdf"_s, outside }, bib);
    QCOMPARE(attachedPaths(direct), QStringList { nested });
    BibtexParser::Entry entry;
    entry.fields.insert(u"pdf"_s, u"paper one.pdf"_s);
    // Adds to the files the document already has: the one set just before is still there
    // afterwards.
    BibtexImportPlugin::readLocalFileFields(direct, entry, bib);
    QStringList both = attachedPaths(direct);
    both.sort();
    QCOMPARE(both, (QStringList { inside, nested }));
}

void TestBibtexImportPlugin::filesOfDownloadedBibtexAreNotFollowed()
{
    const QString folder = m_dir.filePath(u"downloaded"_s);
    writeFile(folder, u"paper.pdf"_s, pdfBytes());
    const QString bib
        = writeFile(folder, u"refs.bib"_s, "@misc{a, title={T}, file = {paper.pdf}}"_ba);
    // The same file read as a local one does get its attachment. Without this check the empty
    // result below could just as well come from a wrong path.
    QCOMPARE(attachedPaths(importFile(bib).value(0)), QStringList { folder + u"/paper.pdf"_s });
    // Nothing but the address differs from the call above. A downloaded file must not decide which
    // files of this computer are attached.
    const QList<Document::Pointer> downloaded
        = importFile(bib, QUrl(u"https://example.org/refs.bib"_s));
    QCOMPARE(downloaded.size(), 1);
    QVERIFY(downloaded.first()->files().isEmpty());
    // pasted text: no file of its own
    QVERIFY(importBytes("@misc{a, file = {" + folder.toUtf8() + "/paper.pdf}}")
                .first()
                ->files()
                .isEmpty());
}

// The rows hold the text of a file field: a description, a path and a file type, parted by colons,
// with semicolons between several files. The expected values are the bare paths.
void TestBibtexImportPlugin::jabrefFileText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("paths");
    QTest::newRow("absolute written without slash")
        << u":home/user/paper.pdf:PDF"_s << QStringList { u"/home/user/paper.pdf"_s };
    QTest::newRow("path alone") << u"papers/a.pdf"_s << QStringList { u"papers/a.pdf"_s };
    QTest::newRow("two descriptions")
        << u"First:/a.pdf:PDF;Second:/b.pdf:PDF"_s << QStringList { u"/a.pdf"_s, u"/b.pdf"_s };
    // The backslash protects the colon inside the path, so the text has three parts and not four.
    // The doubled backslash stands for one, which then becomes a slash: "/x:y/z.pdf".
    QTest::newRow("escaped colon and doubled backslash")
        << u"d:/x\\:y\\\\z.pdf:PDF"_s << QStringList { u"/x:y/z.pdf"_s };
    // Two parts fit neither the form with three parts nor a bare path. The result is a list of one
    // empty path and not an empty list, and callers have to expect that.
    QTest::newRow("two parts give nothing") << u"a:b"_s << QStringList { QString() };
}

void TestBibtexImportPlugin::jabrefFileText()
{
    QFETCH(QString, text);
    QFETCH(QStringList, paths);
    // The folder "nowhere" is never created, so no file can be found beside the library and the
    // result depends on the text alone.
    QCOMPARE(BibtexImportPlugin::filePathsFromJabRefFieldText(
                 m_dir.filePath(u"nowhere/refs.bib"_s), text),
        paths);
}

// The rows show what is taken for BibTeX from the beginning of a file. The byte literals keep
// their zero bytes, because the _ba suffix passes their length along; a plain C string would end
// at the first zero of the UTF-16 samples.
void TestBibtexImportPlugin::contentTest_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("entry") << "% refs\n@Article {x,"_ba << true;
    // There is an '@' and a brace after it, but the '@' stands in the middle of a word and so
    // begins no entry.
    QTest::newRow("mail address") << "write to a@b.org {soon}"_ba << false;
    // The entry is sound but begins only after 120 blanks. The look at a file's beginning does not
    // reach that far.
    QTest::newRow("entry too late") << QByteArray(120, ' ') + "@misc{x}" << false;
    QTest::newRow("RIS") << "TY  - JOUR\nER  -\n"_ba << false;
    // The two bytes FF FE announce UTF-16 with the low byte first, so a zero follows each ASCII
    // letter. In the next row the mark is missing and the zeros stand before the letters, which is
    // the other byte order.
    QTest::newRow("UTF-16 with byte order mark") << "\xFF\xFE@\0m\0i\0s\0c\0{\0x\0,\0"_ba << true;
    QTest::newRow("UTF-16 without byte order mark")
        << "\0%\0 \0r\0e\0f\0s\0\n\0@\0m\0i\0s\0c\0{\0x\0,"_ba << true;
    // Half a surrogate pair, U+D800, standing alone in a comment before the entry.
    QTest::newRow("UTF-16 holding half a surrogate pair")
        << "\xFF\xFE%\0 \0\0\xD8 \0\n\0@\0m\0i\0s\0c\0{\0x\0,\0"_ba << true;
    QTest::newRow("UTF-16 without byte order mark holding half a surrogate pair")
        << "\0%\0 \xD8\0\0 \0\n\0@\0m\0i\0s\0c\0{\0x\0,\0 \0t\0=\0{\0}\0}"_ba << true;
}

void TestBibtexImportPlugin::contentTest()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, accepted);
    // The buffer works on the fetched array itself and not on a copy. The array is declared first
    // and so outlives it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QCOMPARE(BibtexImportPlugin().canImportFrom(&buffer), accepted);
}

// Reads the .bib files that happen to be installed, so what it covers differs from machine to
// machine. A folder that does not exist gives no files, and the test is skipped when none are
// found at all.
void TestBibtexImportPlugin::realFilesParse()
{
    QStringList found;
    for (const QString &root :
        { u"/usr/share/texlive"_s, u"/usr/share/texmf"_s, u"/usr/share/doc"_s }) {
        QDirIterator it(root, { u"*.bib"_s }, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found.append(it.next());
    }
    if (found.isEmpty())
        QSKIP("no BibTeX files installed");
    for (const QString &path : std::as_const(found)) {
        QFile file(path);
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
        // The count is made by a simple search, independent of the reader under test. It also
        // leaves the file at its end, so the numbers can agree only if the plugin goes back to the
        // beginning by itself.
        const int expected = countEntryHeads(file.readAll());
        BibtexImportPlugin plugin;
        const QList<Document::Pointer> documents = plugin.importDocuments(nullptr, &file);
        // The message names the file and both numbers, since one test runs over many files and the
        // line of the check would not tell which one failed.
        QVERIFY2(documents.size() == expected,
            qPrintable(
                u"%1: %2 documents, %3 entries"_s.arg(path).arg(documents.size()).arg(expected)));
    }
}

// Read, written and read again, every entry of the installed .bib files (the documentation's
// examples of apacite and biblatex-apa come compressed) gives the same fields.
void TestBibtexImportPlugin::realFilesRoundTrip()
{
    QStringList found;
    for (const QString &root :
        { u"/usr/share/texlive/texmf-dist/bibtex/bib"_s, u"/usr/share/doc"_s }) {
        QDirIterator it(
            root, { u"*.bib"_s, u"*.bib.gz"_s }, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found.append(it.next());
    }
    if (found.isEmpty())
        QSKIP("no BibTeX files installed");
    for (const QString &path : std::as_const(found)) {
        QByteArray bytes;
        if (path.endsWith(u".gz"_s)) {
            // The compressed examples are unpacked by the gzip program, which writes to its
            // standard output with "-dc" and leaves the installed file alone. A program that
            // cannot be started fails the check as well as one that reports an error.
            QProcess gzip;
            gzip.start(u"gzip"_s, { u"-dc"_s, path });
            QVERIFY2(gzip.waitForFinished() && gzip.exitCode() == 0, qPrintable(path));
            bytes = gzip.readAllStandardOutput();
        } else {
            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(path));
            bytes = file.readAll();
        }
        const QList<Document::Pointer> read = importBytes(bytes);
        QBuffer written;
        written.open(QIODevice::WriteOnly);
        BibtexExportPlugin().exportDocuments(nullptr, &written, read, {});
        const QList<Document::Pointer> readAgain = importBytes(written.data());
        // The documents are compared by position below, so the numbers must agree first.
        QCOMPARE(readAgain.size(), read.size());
        // A key the file gives twice (in any letter case) is written with a suffix from its
        // second entry on, so that bibtex keeps both.
        QHash<QString, int> keyCounts;
        // The keys are counted without regard to letter case, because two keys that differ only in
        // case are the same to bibtex and get a suffix too.
        for (const Document::Pointer &document : read)
            ++keyCounts[document->fieldValue<QString>(Document::CitationKeyField).toCaseFolded()];
        for (qsizetype i = 0; i < read.size(); ++i) {
            QHash<Document::Field, QVariant> before = read.at(i)->fields();
            QHash<Document::Field, QVariant> after = readAgain.at(i)->fields();
            // Each reading makes new documents with identities of their own, so this field always
            // differs and is taken out on both sides.
            before.remove(Document::UuidField);
            after.remove(Document::UuidField);
            const QString key = read.at(i)->fieldValue<QString>(Document::CitationKeyField);
            // A repeated key may come back longer, so it only has to begin with the old one. It is
            // then gone from both sides, and the loop below compares the remaining fields
            // strictly.
            if (keyCounts.value(key.toCaseFolded()) > 1) {
                const QString keyAgain = after.take(Document::CitationKeyField).toString();
                QVERIFY2(keyAgain.startsWith(key),
                    qPrintable(
                        u"%1: %2 became %3"_s.arg(QFileInfo(path).fileName(), key, keyAgain)));
                before.remove(Document::CitationKeyField);
            }
            // Each field is taken out of the second reading as it is compared. A field that was
            // lost comes back as an invalid value and fails here, and whatever is left over after
            // the loop was added by the round trip.
            for (auto it = before.cbegin(); it != before.cend(); ++it) {
                const QVariant again = after.take(it.key());
                // A tilde the file escapes ("P.{\~{}}de") goes out as a tie, which comes back
                // as the blank it prints.
                const auto tiesAsBlanks = [](const QVariant &value) {
                    return value.typeId() == QMetaType::QString
                        ? QVariant(value.toString().replace(u'~', QChar(0x00A0)))
                        : value;
                };
                // The replacement is made on both sides, so a tilde and the blank that does not
                // break count as equal. Other kinds of values, such as lists of names, are
                // compared as they are.
                QVERIFY2(tiesAsBlanks(again) == tiesAsBlanks(it.value()),
                    qPrintable(u"%1 %2 %3: %4 became %5"_s.arg(QFileInfo(path).fileName(),
                        read.at(i)->fieldValue<QString>(Document::CitationKeyField),
                        QString::fromLatin1(
                            QMetaEnum::fromType<Document::Field>().valueToKey(it.key())),
                        it.value().toString(), again.toString())));
            }
            // Catches what the loop cannot see: fields that the first reading did not have.
            QVERIFY2(after.isEmpty(),
                qPrintable(u"%1: fields made up: %2"_s
                               .arg(read.at(i)->fieldValue<QString>(Document::CitationKeyField))
                               .arg(after.size())));
        }
    }
}

void TestBibtexImportPlugin::cancelStopsTheReading()
{
    // Enough entries for the progress to move many times before the end.
    QByteArray bytes;
    for (int i = 0; i < 3000; ++i)
        bytes += "@misc{k" + QByteArray::number(i) + ", title = {Entry " + QByteArray::number(i)
            + "}, note = {" + QByteArray(200, 'x') + "}}\n";
    QTemporaryDir folder;
    const QString path = writeFile(folder.path(), u"long.bib"_s, bytes);
    BibtexImportPlugin plugin;
    ImportJob job(&plugin, new QFile(path), QUrl::fromLocalFile(path));
    QList<int> progress;
    // The signal is sent on this thread while run() is at work, so the slot is called at once and
    // the cancel falls in the middle of the reading. Without that direct call the job would be
    // finished before it heard of the cancel.
    connect(&job, &WorkerJob::progressChanged, &job, [&](int done) {
        progress.append(done);
        if (done >= 10)
            job.cancel();
    });
    job.run();
    QVERIFY(job.isCanceled());
    // A third of the 3000 entries. The bound leaves room for the entries read before the cancel
    // and still fails if the file was read to its end.
    QVERIFY2(job.documents().size() < 1000, qPrintable(QString::number(job.documents().size())));
    // After the cancel no further progress may be told, so the last value is the one that caused
    // it. The list cannot be empty here, because the job was cancelled by the same slot that fills
    // it.
    QCOMPARE(progress.constLast(), 10);
}

void TestBibtexImportPlugin::fieldsWithoutPlaceAreLogged()
{
    // A log of its own: what the tests before wrote is no part of it.
    auto *debugLog = dynamic_cast<FileDebugLog *>(applicationDebugLog());
    QVERIFY(debugLog);
    debugLog->setLogFilePath(m_dir.filePath(u"fields-log"_s));
    // "chair" stands in both entries and the other three names in one each. That gives the counts
    // in the expected line, which lists the names in alphabetical order.
    importBytes("@misc{a, title={A}, chair={C}, englishtitle={E}}\n"
                "@misc{b, title={B}, chair={D}, key={k}, original-title={O}}"_ba);
    // Closed before it is read, so that nothing of the log is still waiting to be written.
    applicationDebugLog()->close();
    // The file is asked for and not assumed to have exactly the name that was set.
    QFile log(FileDebugLog::mostRecentLogPath(m_dir.filePath(u"fields-log"_s)));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QString logged = QString::fromUtf8(log.readAll());
    QVERIFY2(
        logged.contains(u"fields not imported (name, entries): chair 2, englishtitle 1, key 1, "
                        "original-title 1"_s),
        qPrintable(logged));
    QVERIFY(!logged.contains(u"Empty field name"_s));
}

// The rows tell an entry that ended too early from harmless text between entries. The second
// column names the entries that have to be reported and is empty where no warning may come.
void TestBibtexImportPlugin::entryClosedBeforeItsFieldsIsReported_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("damaged");
    // A closing brace too many in a value ends its entry there; the fields after it are text
    // between entries, which BibTeX passes over.
    QTest::newRow("a brace too many inside a line")
        << "@article{extra, author = {Poe, E.},\n  title = {Extra}} closing brace},\n"
           "  year = {2017},\n}\n\n@article{after, title = {After}, year = {2016}}\n"_ba
        << QStringList { u"extra"_s };
    // The entry looks complete on its line. Only the field and the brace on the lines right after
    // it show that it was meant to go on.
    QTest::newRow("a brace too many at a line's end")
        << "@article{extra, title = {Extra}}\n  year = {2017},\n}\n"_ba
        << QStringList { u"extra"_s };
    // The text has an equals sign and a pair of braces but is an ordinary sentence, so the entry
    // before it is not blamed.
    QTest::newRow("a note between entries")
        << "@article{a, title = {A}}\nSee x = y in {the notes}\n\n@article{b, title = {B}}\n"_ba
        << QStringList {};
    // The line looks like a lost field, but the per cent sign shows that it was put aside on
    // purpose.
    QTest::newRow("a field put out of use after the entry")
        << "@article{a, title = {A}}\n% year = {2017},\n@article{b, title = {B}}\n"_ba
        << QStringList {};
    QTest::newRow("a comma after the entry")
        << "@article{a, title = {A}},\n@article{b, title = {B}}\n"_ba << QStringList {};
    // Here the text does read like a field, but a blank line parts it from the entry, so it is not
    // taken for the entry's own.
    QTest::newRow("a paragraph after a blank line")
        << "@article{a, title = {A}}\n\nversion = {2}\n"_ba << QStringList {};
}

void TestBibtexImportPlugin::entryClosedBeforeItsFieldsIsReported()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, damaged);
    BibtexImportPlugin plugin;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // The job has no device and is never run. It only serves as the place where importDocuments()
    // leaves its warnings.
    ImportJob job(&plugin, nullptr, QUrl());
    const QList<Document::Pointer> documents = plugin.importDocuments(&job, &buffer);
    // The entries around it come in all the same.
    QCOMPARE(documents.size(), bytes.count('@'));
    if (damaged.isEmpty()) {
        QVERIFY2(job.warnings().isEmpty(), qPrintable(job.warnings().join(u'\n')));
    } else {
        QCOMPARE(job.warnings().size(), 1);
        // Checks the number, the singular form and the keys. The end of the sentence is left open
        // here and compared in full in largeAndDamagedEntriesAmongGoodOnes().
        QVERIFY2(job.warnings().first().startsWith(
                     u"1 BibTeX entry (%1) was not closed"_s.arg(damaged.join(u", "_s))),
            qPrintable(job.warnings().first()));
    }
}

void TestBibtexImportPlugin::entriesCutShortAreReported()
{
    // A missing comma, a missing closing brace before the next entry and at the file's end.
    const QString path = m_dir.filePath(u"cut.bib"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Five entries, three of them damaged. "comma" lacks the comma before its year, "open" runs
    // into the next entry and "last" into the end of the file. "whole" is sound, and so is
    // "crossed", which begins while the entry before it is still open and must be recognised all
    // the same.
    file.write("@article{comma, title = {T} year = 2001}\n"
               "@article{whole, title = {W}, year = 2002}\n"
               "@article{open, title = {O},\n"
               "@article{crossed, crossref = {whole}}\n"
               "@misc{last, title = {L}\n");
    // Closed so that the bytes are on the disk before the job opens the same path with a file
    // object of its own.
    file.close();
    BibtexImportPlugin plugin;
    ImportJob job(&plugin, new QFile(path), QUrl::fromLocalFile(path));
    job.run();
    QCOMPARE(job.documents().size(), 5);
    // One warning speaks for the whole file and lists the three keys in the order of the file.
    QCOMPARE(job.warnings().size(), 1);
    QVERIFY2(job.warnings().first().startsWith(u"3 BibTeX entries (comma, open, last) were"_s),
        qPrintable(job.warnings().first()));

    BibtexImportPlugin whole;
    QBuffer buffer;
    buffer.setData("@article{a, title = {A}, year = 2001,}\n@misc{b}\n");
    buffer.open(QIODevice::ReadOnly);
    ImportJob wholeJob(&whole, nullptr, QUrl());
    // The opposite case: a comma after the last field and an entry without any field are both in
    // order and must give no warning.
    QCOMPARE(whole.importDocuments(&wholeJob, &buffer).size(), 2);
    QVERIFY(wholeJob.warnings().isEmpty());

    // One entry is told of as one, also without a translation installed.
    BibtexImportPlugin one;
    QBuffer oneBuffer;
    oneBuffer.setData("@article{a, title = {A}, year = 2001,}\n@misc{open, title = {O}\n");
    oneBuffer.open(QIODevice::ReadOnly);
    ImportJob oneJob(&one, nullptr, QUrl());
    QCOMPARE(one.importDocuments(&oneJob, &oneBuffer).size(), 2);
    QCOMPARE(oneJob.warnings().size(), 1);
    // Fixes the singular: "1 BibTeX entry" and "was". The comma after the last field of the first
    // entry is again no damage.
    QVERIFY2(oneJob.warnings().first().startsWith(u"1 BibTeX entry (open) was not closed"_s),
        qPrintable(oneJob.warnings().first()));

    // Two entries of one key are named once.
    BibtexImportPlugin same;
    QBuffer sameBuffer;
    sameBuffer.setData("@misc{k, title = {A}\n@misc{k, title = {B}\n@misc{z, title = {Z}}\n");
    sameBuffer.open(QIODevice::ReadOnly);
    ImportJob sameJob(&same, nullptr, QUrl());
    same.importDocuments(&sameJob, &sameBuffer);
    QCOMPARE(sameJob.warnings().size(), 1);
    // The number counts entries and the parentheses list keys, so two damaged entries with the key
    // k read "2 BibTeX entries (k)".
    QVERIFY2(sameJob.warnings().first().startsWith(u"2 BibTeX entries (k) were"_s),
        qPrintable(sameJob.warnings().first()));
}

void TestBibtexImportPlugin::noteWrittenWhereItWasRead_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("edited");
    // A piece of the exported text that has to occur, not the whole entry.
    QTest::addColumn<QString>("written"); // the note's field as exported

    // A note read from the note field goes back into it. The rows below show the other cases:
    // annote and comment both come out as annote.
    QTest::newRow("note") << "@misc{k, note={In press}}"_ba << false << u"note = {In press}"_s;
    QTest::newRow("note with a tag-like text and a line break")
        << "@misc{k, note={Ask <a@b.org>\n& see}}"_ba << false
        << u"note = {Ask <a@b.org>\n\\& see}"_s;
    // A character a note cannot hold is left out of the library's note, not out of the field.
    QTest::newRow("note with a form feed")
        << "@misc{k, note={Page\fbreak}}"_ba << false << u",\nnote = {Page"_s;
    QTest::newRow("note with a form feed over lines goes back with it")
        << "@misc{k, note={Page\fbreak\nand a line}}"_ba << false
        << u"note = {Page\fbreak\nand a line}"_s;
    QTest::newRow("annote") << "@misc{k, annote={Read twice}}"_ba << false
                            << u"annote = {Read twice}"_s;
    // BibTeX's styles know no comment field, and the document does not remember that name, so the
    // text goes out as an annote.
    QTest::newRow("comment") << "@misc{k, comment={Good}}"_ba << false << u"annote = {Good}"_s;
    // The document has one note for both fields. The two texts are joined, the annote first, and
    // go out together as an annote.
    QTest::newRow("note and annote")
        << "@misc{k, note={N}, annote={A}}"_ba << false << u"annote = {A\nN}"_s;
    // The user's text is no longer what the file had in its note field. It goes out as an annote,
    // so that a style does not print private remarks in a bibliography.
    QTest::newRow("note changed in the library")
        << "@misc{k, note={In press}}"_ba << true << u"annote = {In press, mine}"_s;
}

void TestBibtexImportPlugin::noteWrittenWhereItWasRead()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, edited);
    QFETCH(QString, written);
    // Read through a job and not with importBytes(), because it is the job that turns the note
    // into markup and keeps the mark of where it came from beside it.
    const QList<Document::Pointer> read = importBytesThroughJob(bytes);
    QCOMPARE(read.size(), 1);
    if (edited)
        read.first()->setNote(NoteFormatter::format(u"In press, mine"_s));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    BibtexExportPlugin().exportDocuments(nullptr, &buffer, read, {});
    const QString text = QString::fromUtf8(buffer.data());
    QVERIFY2(text.contains(written), qPrintable(text));

    const QList<Document::Pointer> readAgain = importBytesThroughJob(buffer.data());
    QCOMPARE(readAgain.size(), 1);
    // Compares the plain text first, which has to survive in the edited case as well.
    QCOMPARE(NoteFormatter::noteXmlToPlainText(readAgain.first()->note()),
        NoteFormatter::noteXmlToPlainText(read.first()->note()));
    // An unedited note must also come back with the same markup.
    if (!edited)
        QCOMPARE(readAgain.first()->note(), read.first()->note());
}

// The import job turns every note into plain note markup; the mark that a note came from
// "note" lives beside it, and a note a library kept with the mark in its root still counts.
void TestBibtexImportPlugin::noteOfNoteFieldStaysThereThroughTheImportJob()
{
    const QString path = writeFile(m_dir.filePath(u"notes"_s), u"notes.bib"_s,
        "@misc{a, title={A}, note={In press, see <x@y.org>}}\n@misc{b, title={B}, annote={Mine}}"_ba);
    QList<Document::Pointer> documents = importFile(path);
    QCOMPARE(documents.size(), 2);
    // The root element is bare: the mark of the note's origin must not be an attribute in the
    // stored note.
    QVERIFY2(
        documents.at(0)->note().startsWith(u"<m:note>"_s), qPrintable(documents.at(0)->note()));
    Document::Pointer old = Document::create();
    old->setFieldValue(Document::CitationKeyField, u"c"_s);
    // The older form, with the mark as an attribute of the root. The exporter must go on
    // understanding it, because libraries may hold such notes.
    old->setNote(u"<m:note bibtex=\"note\">Kept</m:note>"_s);
    documents.append(old);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    BibtexExportPlugin().exportDocuments(nullptr, &buffer, documents, {});
    const QString text = QString::fromUtf8(buffer.data());
    // The line break in front is part of the check: "annote = {" also contains "note = {", and
    // only the start of the line tells the two fields apart.
    QVERIFY2(text.contains(u"\nnote = {In press, see <x@y.org>}"_s), qPrintable(text));
    QVERIFY2(text.contains(u"annote = {Mine}"_s), qPrintable(text));
    QVERIFY2(text.contains(u"\nnote = {Kept}"_s), qPrintable(text));
}

void TestBibtexImportPlugin::xamplFields()
{
    const QString path = u"/usr/share/texlive/texmf-dist/bibtex/bib/base/xampl.bib"_s;
    // The file comes with a TeX installation. Without it the test is skipped and does not fail.
    if (!QFileInfo::exists(path))
        QSKIP("xampl.bib is not installed");
    const QList<Document::Pointer> documents = importFile(path);
    QCOMPARE(documents.size(), 36);
    const Document::Pointer full = byKey(documents, u"article-full"_s);
    QVERIFY(full);
    QCOMPARE(full->type(), Document::JournalArticle);
    QCOMPARE(full->fieldValue<QString>(Document::TitleField),
        u"The Gnats and Gnus Document Preparation System"_s);
    QCOMPARE(full->fieldValue<int>(Document::YearField), 1986);
    QCOMPARE(full->fieldValue<int>(Document::MonthField), 7);
    QCOMPARE(full->fieldValue<QString>(Document::VolumeField), u"41"_s);
    QCOMPARE(full->fieldValue<QString>(Document::IssueField), u"7"_s);
    // The open end of the page range stays as written, since there is no second number to
    // complete.
    QCOMPARE(full->fieldValue<QString>(Document::PagesField), u"73+"_s);
    // the parent's key is written in another letter case
    const Document::Pointer child = byKey(documents, u"article-crossref"_s);
    QVERIFY(child);
    // Both values come from the parent. If the parent were not found, the year would read as 0 and
    // the volume as an empty string.
    QCOMPARE(child->fieldValue<int>(Document::YearField), 1986);
    QCOMPARE(child->fieldValue<QString>(Document::VolumeField), u"41"_s);
    // @STRING values, concatenated
    const Document::Pointer proceedings = byKey(documents, u"inproceedings-full"_s);
    QVERIFY(proceedings);
    QCOMPARE(proceedings->fieldValue<QString>(Document::InstitutionField),
        u"The OX Association for Computing Machinery"_s);
    QCOMPARE(proceedings->fieldValue<QString>(Document::PublicationField),
        u"Proc. Fifteenth Annual ACM Symposium on the Theory of Computing"_s);
    QCOMPARE(proceedings->fieldValue<QString>(Document::PagesField), u"133-139"_s);
    QCOMPARE(proceedings->type(), Document::ConferenceProceedings);
    const Document::Pointer book = byKey(documents, u"book-full"_s);
    QVERIFY(book);
    // A person is a list of parts with the last name at the end, so first().last() is the last
    // name of the first author.
    QCOMPARE(book->fieldValue<QList<QStringList>>(Document::AuthorsField).size(), 1);
    QCOMPARE(
        book->fieldValue<QList<QStringList>>(Document::AuthorsField).first().last(), u"Knuth"_s);
    // the year a command of the file's preamble writes after its sort key
    const Document::Pointer set = byKey(documents, u"whole-set"_s);
    QVERIFY(set);
    QCOMPARE(set->fieldValue<int>(Document::YearField), 1968);
}

void TestBibtexImportPlugin::biblatexExamplesFields()
{
    const QString path
        = u"/usr/share/texlive/texmf-dist/bibtex/bib/biblatex/biblatex/biblatex-examples.bib"_s;
    if (!QFileInfo::exists(path))
        QSKIP("biblatex-examples.bib is not installed");
    // 92 entries, two of them sets of others.
    const QList<Document::Pointer> documents = importFile(path);
    QCOMPARE(documents.size(), 90);
    const Document::Pointer aksin = byKey(documents, u"aksin"_s);
    QVERIFY(aksin);
    const QList<QStringList> authors
        = aksin->fieldValue<QList<QStringList>>(Document::AuthorsField);
    QCOMPARE(authors.size(), 7);
    // The authors picked out here have letters beyond ASCII in their names. Joining the parts with
    // blanks gives the name as it is read aloud, given names first.
    QCOMPARE(authors.at(1).join(u' '), u"Hayati T\u00fcrkmen"_s);
    QCOMPARE(authors.at(3).join(u' '), u"Bekir \u00c7etinkaya"_s);
    QCOMPARE(authors.at(5).join(u' '), u"Orhan B\u00fcy\u00fckg\u00fcng\u00f6r"_s);
    QCOMPARE(aksin->fieldValue<QString>(Document::PagesField), u"3027-3036"_s);
    // biblatex names: journaltitle and date
    QCOMPARE(aksin->fieldValue<QString>(Document::PublicationField), u"J.\u00a0Organomet. Chem."_s);
    QCOMPARE(aksin->fieldValue<int>(Document::YearField), 2006);
    const Document::Pointer angenendt = byKey(documents, u"angenendt"_s);
    QVERIFY(angenendt);
    QCOMPARE(angenendt->fieldValue<QString>(Document::PublicationField),
        u"Revue d'Histoire Eccl\u00e9siastique"_s);
    // A list of two ranges: each range is normalised by itself, and they are joined by a comma
    // without a blank.
    QCOMPARE(angenendt->fieldValue<QString>(Document::PagesField), u"431-456,791-823"_s);
}

// Follows a folder import from end to end. The scan reports the files it finds, importFiles()
// makes a job of each file it can read, the jobs run on the import thread, and the collection
// gathers their documents and puts them into the library's folder. A PDF that the library already
// knows has to lead to the existing document and not to a second one.
void TestBibtexImportPlugin::folderImportThroughTheManager()
{
    const QString folder = m_dir.filePath(u"folder"_s);
    const QString known = writeFile(folder, u"known.pdf"_s, pdfBytes() + "known");
    const QString fresh = writeFile(folder, u"fresh.pdf"_s, pdfBytes() + "fresh");
    // in a sub-folder, which the scan does not enter: attached by the entry only
    const QString attached = writeFile(folder + u"/papers"_s, u"one.pdf"_s, pdfBytes() + "one");
    writeFile(folder, u"refs.bib"_s,
        "@article{one, title={First}, file={:papers/one.pdf:PDF}}\n@book{two, title={Second}}"_ba);
    writeFile(folder, u"notes.xyz"_s, "unknown kind");
    writeFile(folder, u"data.docx"_s, "PK");
    MemoryLibrary library;
    // The library's document has a file with the same hash as known.pdf. That is how the import
    // recognises the file further down.
    const Document::Pointer existing = library.addDocument(u"known"_s,
        { DocumentFile(sha1Hex(pdfBytes() + "known"), QUrl::fromLocalFile(known), QUrl()) });
    DocumentsModel model(&library.store, nullptr);
    DocumentCopyMovePolicy policy(nullptr);
    ImportExportManager manager;
    manager.setDocumentsModel(&model);

    const QList<ImportFolderJob *> scans = manager.importFolder(folder, false);
    QCOMPARE(scans.size(), 1);
    // Takes over the ownership of the job, so it is deleted on each way out of the test, a failed
    // check included.
    std::unique_ptr<ImportFolderJob> scan(scans.first());
    // The signal is overloaded, so the wanted form has to be picked by its argument.
    QSignalSpy foundFiles(scan.get(), qOverload<const QStringList &>(&ScanFolderJob::foundFiles));
    QSignalSpy scanned(scan.get(), &WorkerJob::finished);
    // The scan works in the background. wait() runs the event loop for up to 20 seconds and ends
    // as soon as the signal comes.
    QVERIFY(scanned.wait(20000));
    QCOMPARE(foundFiles.count(), 1);

    // The gate holds the import thread until every job is watched.
    GateJob gate;
    manager.startJob(&gate);
    const QList<ImportJob *> jobs
        = manager.importFiles(foundFiles.first().at(0).toStringList(), true, false);
    QCOMPARE(jobs.size(), 3); // the PDFs and the .bib; the unknown files are refused
    QStringList threads;
    QStringList existingUuids;
    for (ImportJob *job : jobs) {
        // The direct connection makes the slot run on the thread that sends the signal, and only
        // so does currentThread() name the import thread. A queued one would record the thread of
        // the test. The list is read only after the jobs are done.
        connect(
            job, &ImportJob::importCompleted, job,
            [&threads] { threads.append(QThread::currentThread()->objectName()); },
            Qt::DirectConnection);
        // The receiver lives on the test's thread, so this slot runs there through the event loop
        // and needs no lock.
        connect(job, &ImportJob::importExistingDocuments, this,
            [&existingUuids](const QStringList &uuids) { existingUuids += uuids; });
    }
    ImportJobCollection collection(jobs, library.folder, &policy, &library.store);
    QSignalSpy finished(&collection, &ImportJobCollection::allJobsFinished);
    // Opened only now, with the collection and its spy in place. A job that ended earlier could
    // send its signals before anyone listened, and the wait below would run out.
    gate.open.release();
    QVERIFY(finished.wait(20000));

    // Three jobs but two names: the job of the known PDF reports an existing document and sends no
    // importCompleted.
    QCOMPARE(threads, (QStringList { u"ImportThread"_s, u"ImportThread"_s }));
    QCOMPARE(existingUuids, QStringList { existing->uuid() });
    const QList<Document::Pointer> documents
        = finished.first().at(0).value<QList<Document::Pointer>>();
    QStringList titles;
    for (const Document::Pointer &document : documents) {
        titles.append(document->fieldValue<QString>(Document::TitleField));
        QVERIFY(library.folder->accepts(document));
    }
    titles.sort();
    // the known file brings its library document, not a new one
    QCOMPARE(titles, (QStringList { u"First"_s, u"Second"_s, u"fresh.pdf"_s, u"known"_s }));
    QVERIFY(documents.contains(existing));
    const Document::Pointer first = byKey(documents, u"one"_s);
    QVERIFY(first);
    // The scan did not find this file. It is attached because the entry names it by a path
    // relative to the .bib.
    QCOMPARE(attachedPaths(first), QStringList { attached });
    QCOMPARE(first->fieldValue<bool>(Document::ConfirmedField), true);
}

// Each row gives a document one field, which has to come back unchanged after an export and an
// import. The values are chosen for what the writer must protect and the reader must undo.
void TestBibtexImportPlugin::roundTrip_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("field");
    QTest::addColumn<QVariant>("value");
    // Also creates the "roundtrip" folder, in which roundTrip() writes its .bib files; QFile makes
    // no folders. The blank and the semicolon in the name are there because a semicolon also parts
    // the files of a file field.
    const QString pdf = writeFile(m_dir.filePath(u"roundtrip"_s), u"a paper; v2.pdf"_s, pdfBytes());
    const auto row
        = [](const char *name, Document::Type type, Document::Field field, const QVariant &value) {
              QTest::newRow(name) << int(type) << int(field) << value;
          };
    const auto people
        = [](const QList<QStringList> &persons) { return QVariant::fromValue(persons); };
    // Packs the signs with a meaning in TeX into one title: braces, '&', '%', a formula with '$'
    // and '_', a lone backslash and '#'. Letters and dashes beyond ASCII, a blank that does not
    // break and curly quotes have to come back as the same characters too.
    row("title with LaTeX specials", Document::JournalArticle, Document::TitleField,
        u"The {DNA} of Z\u00fcrich & 100% of $x_2$ \\ {\u03b1}\u00a0tie #1 \u2013 \u201cquoted\u201d"_s);
    // TeX reads these pairs as curly quotes. Written without protection the title would come back
    // with other characters.
    row("title with grave accents and apostrophes in pairs", Document::JournalArticle,
        Document::TitleField, u"``a'' and f''"_s);
    row("lower-case title", Document::JournalArticle, Document::TitleField,
        u"on growth and form"_s);
    row("short title", Document::JournalArticle, Document::ShortTitleField, u"Growth"_s);
    row("isbn", Document::Book, Document::IsbnField, u"978-3-16-148410-0"_s);
    row("issn", Document::JournalArticle, Document::IssnField, u"0028-0836"_s);
    row("doi verbatim", Document::JournalArticle, Document::DoiField,
        u"10.1002/(SICI)1097-4571_x%y~z"_s);
    // The value holds a bare '}' and also the text "%7D", which is the coded form of the same
    // sign. If the writer coded the brace and the reader decoded whatever looks coded, the two
    // would become one. The bare brace, left as it is, would end the field early.
    row("doi with a brace that closes none", Document::JournalArticle, Document::DoiField,
        u"10.1000/a}b%7D"_s);
    // The opposite case: an open brace that is never closed would swallow the rest of the entry.
    row("doi with a brace left open", Document::JournalArticle, Document::DoiField,
        u"10.1000/{a"_s);
    // The line break is part of the abstract and has to survive, where line breaks in a .bib value
    // often mean no more than a blank.
    row("abstract with a line break", Document::JournalArticle, Document::AbstractField,
        u"First line.\nSecond {line} \u00e9t\u00e9."_s);
    row("journal", Document::JournalArticle, Document::PublicationField, u"Nature Physics"_s);
    row("book title", Document::ConferenceProceedings, Document::PublicationField,
        u"Proc. of the ACM"_s);
    row("publisher", Document::Book, Document::PublisherField, u"M\u00fcller & Sons"_s);
    row("issue", Document::JournalArticle, Document::IssueField, u"3"_s);
    row("number of a report", Document::Report, Document::RevisionNumberField, u"99-02"_s);
    row("number of a book in its series", Document::Book, Document::SeriesNumberField, u"5"_s);
    row("volume", Document::JournalArticle, Document::VolumeField, u"41"_s);
    row("series", Document::Book, Document::SeriesField, u"Lecture Notes"_s);
    row("user type", Document::Thesis, Document::UserTypeField, u"Habilitation"_s);
    row("chapter", Document::BookSection, Document::ChapterField, u"4"_s);
    row("pages", Document::JournalArticle, Document::PagesField, u"123-145"_s);
    row("authors", Document::JournalArticle, Document::AuthorsField,
        people({ { u"Marie"_s, u"Curie"_s }, { u"\u00d6zge"_s, u"Aks\u0131n"_s },
            { u"Ludwig"_s, u"van Beethoven"_s }, { u"J"_s, u"R"_s, u"Smith"_s },
            { u"World Health Organization"_s } }));
    // Commas inside a last name would be read as borders between its parts. Other names end in
    // letters that are commands in TeX, such as \i, \o and \ss, and TeX swallows the blank after a
    // command, so the next word could stick to the name.
    row("names the reader could split again", Document::JournalArticle, Document::AuthorsField,
        people({ { u"Jean-Paul"_s, u"Dupont, Jr."_s }, { u"John"_s, u"Smith, Jr."_s },
            { u"Ana"_s, u"Garc\u00eda"_s }, { u"Ali"_s, u"Asl\u0131"_s },
            { u"Jens"_s, u"S\u00f8"_s }, { u"Karl"_s, u"Stra\u00df"_s },
            { u"H"_s, u"Stutte"_s } }));
    // Every part the writer has to protect, as a given name, a last name and a name alone.
    const QStringList awkwardParts { u"Jean, Paul"_s, u"John, Jr."_s, u"Smith and Sons"_s,
        u"de la Cruz"_s, u"Asl\u0131"_s, u"S\u00f8"_s, u"Stra\u00df"_s, u"O'Neil-Smith"_s,
        u"AT&T"_s, u"50% Co"_s, u"a~b"_s, u"von"_s, u"\\tla"_s, u"Jr."_s,
        // what a command's group kept as written leaves when the group's braces go
        u"\\newcommand\\noopsort[1]"_s, u"\\foo\\BIP"_s, u"x\\relax"_s, u"\\x\\emph y"_s,
        u"\\bibnodate"_s, u"\\newcommand\\to"_s, u"\\x\\textquoteright s"_s };
    for (const QString &part : awkwardParts) {
        // One row tries a part in four places: as a given name, as a last name, alone, and between
        // a given and a last name. A part that is harmless in one place can be split in another,
        // as "von" is read as a particle only when a name follows it.
        QTest::newRow(qPrintable(u"name part: "_s + part))
            << int(Document::JournalArticle) << int(Document::AuthorsField)
            << people({ { part, u"Doe"_s }, { u"Ann"_s, part }, { part },
                   { u"Ann"_s, part, u"Doe"_s } });
    }
    // BibTeX knows names with at most two commas. Unprotected, these parts would bring in more,
    // and the name could not be taken apart again.
    row("names of more than two commas", Document::Book, Document::EditorsField,
        people({ { u"Paul"_s, u"J"_s, u"Campbell"_s,
                     u"(Beloit College, 700 College St., Beloit, WI)"_s },
            { u"Ann"_s, u"B"_s, u"Smith, Jones, Ltd"_s }, { u"Ed"_s, u"Ford, Sons III"_s },
            { u"Eve"_s, u"Jean, Paul"_s, u"Smith, Jr."_s } }));
    // Commands the reader does not know have to come back with their arguments, the optional one
    // in brackets included. "C:\temp" only looks like such a command, and its backslash must
    // survive as well.
    row("unknown commands kept", Document::JournalArticle, Document::TitleField,
        u"\\tla[a]{ACM} and \\species{in vitro}{x} at C:\\temp"_s);
    // A single '$' opens a formula that never ends. Inside a kept group it must neither be escaped
    // nor swallow the text after it, where a complete formula stands in another group.
    row("a dollar in an unknown command's group", Document::JournalArticle, Document::TitleField,
        u"\\foo{$^(} and \\species{$x^2$}"_s);
    row("dashes after a backslash in a command's group", Document::JournalArticle,
        Document::TitleField, u"\\foo[o]{a \\\u2013 b \\\u2014 c}"_s);
    row("accent over a styled letter", Document::JournalArticle, Document::TitleField,
        u"\\'{\\tt x} and \\'{\\emph{a}}, \\c{\\tt c}"_s);
    row("day", Document::JournalArticle, Document::DayField, 17);
    row("access date", Document::JournalArticle, Document::DateAccessedField, u"2020-01-31"_s);
    // The second editor is a company's name with a comma, held as a single part. It has to be
    // protected so that it does not come back as a last name and a given name.
    row("editors", Document::Book, Document::EditorsField,
        people({ { u"Jane"_s, u"Doe"_s }, { u"Acme, Inc."_s } }));
    row("translators", Document::Book, Document::TranslatorsField,
        people({ { u"Fran\u00e7ois"_s, u"Ren\u00e9"_s } }));
    row("year", Document::JournalArticle, Document::YearField, 1999);
    row("month", Document::JournalArticle, Document::MonthField, 8);
    row("city", Document::Book, Document::CityField, u"S\u00e3o Paulo"_s);
    row("institution of a report", Document::Report, Document::InstitutionField, u"CERN"_s);
    row("school of a thesis", Document::Thesis, Document::InstitutionField, u"ETH Z\u00fcrich"_s);
    row("organization of proceedings", Document::ConferenceProceedings, Document::InstitutionField,
        u"IEEE"_s);
    // Given as markup, because the import job delivers notes in that form.
    row("note", Document::JournalArticle, Document::NoteField,
        NoteFormatter::format(u"Read twice"_s));
    // The reader sorts the keywords, so a value in another order would not compare equal.
    row("keywords", Document::JournalArticle, Document::KeywordsField,
        QStringList { u"gnats"_s, u"gnus"_s, u"\u00fcber"_s });
    row("tags", Document::JournalArticle, Document::TagsField,
        QStringList { u"read"_s, u"to do"_s });
    row("pmid", Document::JournalArticle, Document::PmidField,
        QVariant::fromValue(quint64(12345678901ULL)));
    // The archive in front of the number has to be there again after the reading, whichever fields
    // the writer divides the identifier into.
    row("arXiv with class", Document::JournalArticle, Document::ArxivIdField, u"hep-th/9901001"_s);
    row("arXiv new style", Document::JournalArticle, Document::ArxivIdField, u"2101.00001"_s);
    row("edition", Document::Book, Document::EditionField, u"2nd"_s);
    row("medium", Document::JournalArticle, Document::MediumField, u"CD-ROM"_s);
    row("language", Document::JournalArticle, Document::LanguageField, u"German"_s);
    // The addresses hold signs that are escaped in ordinary text: '_', '~', '&', '%' and '#'. A
    // backslash written before one of them must not be left in the address.
    row("urls verbatim", Document::JournalArticle, Document::UrlsField,
        QVariant::fromValue(QList<QUrl> {
            QUrl(u"https://example.org/a_b~c?d=1&e=%20"_s), QUrl(u"http://example.com/x#y"_s) }));
    // The comparison includes the hash, so the file has to be found again through the exported
    // path and read.
    row("files", Document::JournalArticle, Document::FilesField,
        QVariant::fromValue(QList<DocumentFile> {
            DocumentFile(sha1Hex(pdfBytes()), QUrl::fromLocalFile(pdf), QUrl()) }));
    row("citation key", Document::JournalArticle, Document::CitationKeyField,
        u"Curie:1999-radium_a"_s);
    for (const Document::Type type : { Document::JournalArticle, Document::Book,
             Document::BookSection, Document::ConferenceProceedings, Document::Thesis,
             Document::Report, Document::WorkingPaper, Document::Generic }) {
        // A kind of work belongs in this list if the BibTeX type written for it leads back to the
        // same kind.
        QTest::newRow(qPrintable(u"type "_s + BibtexImportPlugin::documentToBibtexType(type)))
            << int(type) << int(Document::TypeField) << QVariant::fromValue(type);
    }
}

void TestBibtexImportPlugin::roundTrip()
{
    QFETCH(int, type);
    QFETCH(int, field);
    QFETCH(QVariant, value);
    const Document::Pointer document = Document::create();
    document->setType(Document::Type(type));
    // The title and the key are set before the field under test, so that a row about one of these
    // two replaces the default and is not overwritten by it.
    document->setFieldValue(Document::TitleField, u"Title"_s);
    document->setFieldValue(Document::CitationKeyField, u"key"_s);
    document->setFieldValue(Document::Field(field), value);
    // Checks that the document stores the value as given. A difference found later then comes from
    // the writing or the reading.
    QCOMPARE(document->fields().value(Document::Field(field)), value);

    // The row's tag becomes the file name, so a tag must not contain a slash.
    const QString path = m_dir.filePath(u"roundtrip/%1.bib"_s.arg(QTest::currentDataTag()));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    BibtexExportPlugin().exportDocuments(nullptr, &file, { document }, {});
    // Flushes the export to the disk; importFile() opens the path anew.
    file.close();
    const QList<Document::Pointer> imported = importFile(path);
    QCOMPARE(imported.size(), 1);
    const QVariant again = imported.first()->fields().value(Document::Field(field));
    // Lists of persons get an extra check first, with '|' between the parts of a name. A name that
    // was split in the wrong place shows in the message, where the QVariant below would only say
    // that the values differ.
    if (value.canConvert<QList<QStringList>>()) {
        // Persons compare as text, so that a failure shows the names.
        const auto text = [](const QVariant &persons) {
            QStringList names;
            for (const QStringList &person : persons.value<QList<QStringList>>())
                names.append(person.join(u'|'));
            return names.join(u"; "_s);
        };
        QCOMPARE(text(again), text(value));
    }
    QCOMPARE(again, value);
}

// Each row is a file of one work in the style of a certain kind of program, with its readable
// fields as lines of name and value. The whole list is compared, so a field that turns up unasked
// fails as well as a missing one, and the order of the lines matters.
void TestBibtexImportPlugin::entriesAsExportsWriteThem_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("expected");
    // Uses the value of the enumerator and not a number written out, so the rows do not depend on
    // how the types are numbered.
    const QString article = u"type=%1"_s.arg(int(Document::JournalArticle));
    // A search engine's export: a field a line, names without braces.
    QTest::newRow("search engine")
        << QByteArray("@article{berg2019soil,\n"
                      "  title={Soil carbon under long-term tillage},\n"
                      "  author={van der Berg, Pieter and de la Cruz, Mar{\\'\\i}a and Smith Jr, "
                      "John and Zhang, Wei},\n"
                      "  journal={Global Change Biology},\n"
                      "  volume={25},\n"
                      "  number={3},\n"
                      "  pages={1021--1035},\n"
                      "  year={2019},\n"
                      "  publisher={Wiley Online Library}\n"
                      "}\n")
        << QStringList { article, u"title=Soil carbon under long-term tillage"_s,
               u"authors=Pieter|van der Berg; Mar\u00eda|de la Cruz; John|Smith Jr; Wei|Zhang"_s,
               u"year=2019"_s, u"publication=Global Change Biology"_s, u"volume=25"_s,
               u"issue=3"_s, u"pages=1021-1035"_s, u"publisher=Wiley Online Library"_s };
    // The braces around the capital letter are gone from the title, and the class is not put in
    // front of the new-style identifier. A given name of two words stands before the '|' as a
    // whole.
    QTest::newRow("preprint server")
        << QByteArray("@misc{lee2021graphs,\n"
                      "      title={Graphs of {B}ayesian Networks}, \n"
                      "      author={Kwan Lee and Thi Anh Nguyen},\n"
                      "      year={2021},\n"
                      "      eprint={2103.01234},\n"
                      "      archivePrefix={arXiv},\n"
                      "      primaryClass={cs.LG}\n"
                      "}\n")
        << QStringList { u"type=%1"_s.arg(int(Document::Generic)),
               u"title=Graphs of Bayesian Networks"_s,
               u"authors=Kwan|Lee; Thi Anh|Nguyen"_s, u"year=2021"_s, u"arxiv=2103.01234"_s };
    // The literal with the dash is closed before "44": a hexadecimal escape takes in each hex
    // digit that follows, so the digits would become part of the last byte. The dash in the pages
    // is not ASCII and stays as it is. With both an address and a location, the address becomes
    // the city. The number of pages has no place in a document and is absent from the list.
    QTest::newRow("digital library")
        << QByteArray("@inproceedings{10.1145/3351095.3372873,\n"
                      "author = {O'Neill, Mary and Lee, III, Kwan},\n"
                      "title = {Fair Ranking at Scale},\n"
                      "year = {2020},\n"
                      "isbn = {9781450369367},\n"
                      "publisher = {Association for Computing Machinery},\n"
                      "address = {New York, NY, USA},\n"
                      "url = {https://doi.org/10.1145/3351095.3372873},\n"
                      "doi = {10.1145/3351095.3372873},\n"
                      "abstract = {We rank.},\n"
                      "booktitle = {Proceedings of the Conference on Fairness},\n"
                      "pages = {33\xe2\x80\x93" "44},\n"
                      "numpages = {12},\n"
                      "keywords = {ranking, fairness},\n"
                      "location = {Barcelona, Spain},\n"
                      "series = {FAT* '20}\n"
                      "}\n")
        << QStringList { u"type=%1"_s.arg(int(Document::ConferenceProceedings)),
               u"title=Fair Ranking at Scale"_s, u"authors=Mary|O'Neill; Kwan|Lee III"_s,
               u"year=2020"_s, u"publication=Proceedings of the Conference on Fairness"_s,
               u"pages=33\u201344"_s, u"doi=10.1145/3351095.3372873"_s,
               u"urls=https://doi.org/10.1145/3351095.3372873"_s, u"abstract=We rank."_s,
               u"keywords=fairness; ranking"_s, u"publisher=Association for Computing Machinery"_s,
               u"city=New York, NY, USA"_s, u"series=FAT* '20"_s, u"isbn=9781450369367"_s };
    // The journal is put together from a string and a quoted piece. An organisation in braces is
    // one part, so nothing stands before its '|'. Only the path and not the description counts in
    // the file field, and both files exist because the test writes them first.
    QTest::newRow("biblatex")
        << QByteArray("@string{gcb = \"Global Change\"}\n"
                      "@comment{jabref-meta: databaseType:biblatex;}\n"
                      "@article{a,\n"
                      "  author = {{World Health Organization} and Zhang, Wei},\n"
                      "  title = {Air quality},\n"
                      "  journaltitle = gcb # \" Biology\",\n"
                      "  date = {2019-03},\n"
                      "  location = {Geneva},\n"
                      "  issn = {1354-1013},\n"
                      "  urldate = {2020-01-15},\n"
                      "  file = {:papers/a.pdf:PDF;Appendix:b.pdf:PDF},\n"
                      "}\n")
        << QStringList { article, u"title=Air quality"_s,
               u"authors=|World Health Organization; Wei|Zhang"_s, u"year=2019"_s, u"month=3"_s,
               u"publication=Global Change Biology"_s, u"city=Geneva"_s, u"issn=1354-1013"_s,
               u"accessed=2020-01-15"_s, u"files=a.pdf b.pdf"_s };
    // A full date fills three fields: 2019, 3 and 5. The author has a single name, which counts as
    // the last name.
    QTest::newRow("biblatex online")
        << QByteArray("@online{who,\n  author = {Plato},\n  title = {Site},\n"
                      "  url = {https://example.org/site},\n  date = {2019-03-05},\n}\n")
        << QStringList { u"type=%1"_s.arg(int(Document::WebPage)), u"title=Site"_s,
               u"authors=|Plato"_s, u"year=2019"_s, u"month=3"_s, u"day=5"_s,
               u"urls=https://example.org/site"_s };
    // The bytes FC and E9 are letters in Latin-1 and broken sequences in UTF-8, so the letters
    // come out right only if the file is decoded as its first line says.
    QTest::newRow("Latin-1 with its encoding line")
        << QByteArray("% Encoding: ISO8859_1\n\n@book{b,\n  author = {M\xfcller, J\xfcrgen},\n"
                      "  title = {Caf\xe9},\n  editor = {Li, Na},\n  year = {1999},\n"
                      "  edition = {2},\n}\n")
        << QStringList { u"type=%1"_s.arg(int(Document::Book)), u"title=Caf\u00e9"_s,
               u"authors=J\u00fcrgen|M\u00fcller"_s, u"editors=Na|Li"_s, u"year=1999"_s,
               u"edition=2"_s };
    // A reference manager's library: its comments of settings and groups, a key with a colon
    // and a slash, a month macro, fields of its own, files beside the library and on another
    // computer, keywords between commas and semicolons, Windows line ends.
    QTest::newRow("reference manager's library")
        << QByteArray("% Encoding: UTF-8\r\n\r\n@Article{Okafor2019:nitrogen/wetlands,\r\n"
                      "  author    = {Okafor, Chidi and Lindqvist, Anna M. and others},\r\n"
                      "  title     = {Nitrogen uptake in restored wetlands},\r\n"
                      "  journal   = {Ecological Engineering},\r\n"
                      "  year      = {2019},\r\n"
                      "  month     = mar,\r\n"
                      "  volume    = {127},\r\n"
                      "  pages     = {1--9},\r\n"
                      "  owner     = {ana},\r\n"
                      "  timestamp = {2020-01-15},\r\n"
                      "  groups    = {Wetlands},\r\n"
                      "  file      = {:papers/a.pdf:PDF;"
                      ":C\\:\\\\Users\\\\ana\\\\Documents\\\\b.pdf:PDF},\r\n"
                      "  keywords  = {wetlands, nitrogen; restoration},\r\n"
                      "}\r\n\r\n"
                      "@Comment{jabref-meta: databaseType:bibtex;}\r\n\r\n"
                      "@Comment{jabref-meta: grouping:\r\n0 AllEntriesGroup:;\r\n"
                      "1 StaticGroup:Wetlands\\;0\\;1\\;\\;\\;\\;;\r\n}\r\n")
        << QStringList { article, u"title=Nitrogen uptake in restored wetlands"_s,
               u"authors=Chidi|Okafor; Anna M|Lindqvist"_s, u"year=2019"_s, u"month=3"_s,
               u"publication=Ecological Engineering"_s, u"volume=127"_s, u"pages=1-9"_s,
               u"keywords=nitrogen; restoration; wetlands"_s, u"files=a.pdf"_s };
    // A citation manager's export: a byte-order mark, an organisation beside a person, a field
    // given twice (the later one counts), an abstract with a per cent sign and lone quotes.
    QTest::newRow("citation manager")
        << QByteArray("\xef\xbb\xbf@article{Doe2020,\n"
                      "abstract = {We found 50% more {\"}quoted\" text and an odd \" mark.},\n"
                      "author = {{World Health Organization} and Doe, J.},\n"
                      "doi = {10.1000/xyz},\nissn = {1234-5678},\njournal = {Lancet},\n"
                      "keywords = {air;pollution},\nmendeley-tags = {to read},\n"
                      "title = {{Air quality and health}},\nyear = {2020},\nyear = {2021},\n"
                      "file = {:home/ana/Mendeley/Doe2020.pdf:pdf},\n"
                      "url = {https://example.org/d}\n}\n")
        << QStringList { article, u"title=Air quality and health"_s,
               u"authors=|World Health Organization; J|Doe"_s, u"year=2021"_s,
               u"publication=Lancet"_s, u"doi=10.1000/xyz"_s, u"urls=https://example.org/d"_s,
               u"abstract=We found 50% more \"quoted\" text and an odd \" mark."_s,
               u"keywords=air; pollution"_s, u"issn=1234-5678"_s };
}

void TestBibtexImportPlugin::entriesAsExportsWriteThem()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    const QString folder = m_dir.filePath(u"exports"_s);
    // The two files the rows name, one in a folder below the .bib and one beside it. Paths that
    // lead elsewhere find nothing, which is why the rows with such a path do not list it.
    writeFile(folder + u"/papers"_s, u"a.pdf"_s, pdfBytes() + "a");
    writeFile(folder, u"b.pdf"_s, pdfBytes() + "b");
    const QList<Document::Pointer> documents
        = importFile(writeFile(folder, u"refs.bib"_s, bytes));
    QCOMPARE(documents.size(), 1);
    QCOMPARE(readableFields(documents.first()), expected);
}

void TestBibtexImportPlugin::filesAsToolsWriteThem_data()
{
    QTest::addColumn<QString>("file");
    // One list of readable fields for each document of the file, in the order of the entries.
    QTest::addColumn<QList<QStringList>>("records");
    // A reference manager's older database in Latin-1 with Windows line ends.
    QTest::newRow("Latin-1")
        << u"manager-latin1.bib"_s
        << QList<QStringList> {
               { u"type=%1"_s.arg(int(Document::JournalArticle)),
                   u"title=\u00dcber die W\u00e4rmeleitf\u00e4higkeit d\u00fcnner Schichten"_s,
                   u"authors=J\u00fcrgen|M\u00fcller; Ren\u00e9|Gr\u00f6\u00dfer; "
                   "Jos\u00e9|Pe\u00f1a"_s,
                   u"year=1998"_s, u"publication=Zeitschrift f\u00fcr Physik"_s, u"volume=105"_s,
                   u"issue=3"_s, u"pages=211-219"_s,
                   u"abstract=Es wurde gezeigt, da\u00df die Leitf\u00e4higkeit bei 20 \u00b0C um "
                   "5 \u00b1 1 % sinkt."_s,
                   u"keywords=Schichten; W\u00e4rme"_s },
               { u"type=%1"_s.arg(int(Document::Book)),
                   u"title=Le\u00e7ons de g\u00e9om\u00e9trie"_s,
                   u"authors=Andr\u00e9|Fran\u00e7ois"_s, u"year=2001"_s,
                   u"publisher=\u00c9ditions du Seuil"_s, u"city=Paris"_s, u"isbn=2-02-012345-6"_s }
           };
    // Curly quotes, dashes and the euro sign as Windows-1252 alone has them.
    QTest::newRow("Windows-1252")
        << u"windows-1252.bib"_s
        << QList<QStringList> { { u"type=%1"_s.arg(int(Document::JournalArticle)),
               u"title=\u201cCheap\u201d energy: a \u20ac5 billion question"_s,
               u"authors=Se\u00e1n|O\u2019Connor; Jan|\u0160koda"_s, u"year=2005"_s,
               u"publication=Energy Policy"_s, u"volume=33"_s, u"pages=100\u2013115"_s,
               u"note=<m:note>Translated from the Czech \u2014 with additions</m:note>"_s } };
    // Digital libraries' and publishers' "export citation": accents written as TeX commands,
    // braced surnames, quoted values over two lines, a DOI as a link, an arXiv eprint.
    QTest::newRow("digital libraries' exports")
        << u"digital-library-exports.bib"_s
        << QList<QStringList> {
               { u"type=%1"_s.arg(int(Document::ConferenceProceedings)),
                   u"title=Guidelines for Human-AI Interaction"_s,
                   u"authors=Hans-J\u00f6rg|M\u00fcller; Siobh\u00e1n|O'Brien; Juan|de la Cruz"_s,
                   u"year=2019"_s,
                   u"publication=Proceedings of the 2019 CHI Conference on Human Factors in "
                   "Computing Systems"_s,
                   u"pages=1\u201313"_s, u"doi=10.1145/3290605.3300233"_s,
                   u"urls=https://doi.org/10.1145/3290605.3300233"_s,
                   u"abstract=Advances in artificial intelligence (AI) frame opportunities & "
                   "challenges."_s,
                   u"keywords=AI-infused systems; design guidelines; human-AI interaction"_s,
                   u"publisher=Association for Computing Machinery"_s, u"city=New York, NY, USA"_s,
                   u"series=CHI '19"_s, u"isbn=9781450359702"_s },
               { u"type=%1"_s.arg(int(Document::JournalArticle)),
                   u"title=Capacity Bounds for MIMO Channels With \u03b1-Stable Noise"_s,
                   u"authors=A|Smith; B|van den Bosch; C|Nguy\u1ec5n"_s, u"year=2019"_s,
                   u"month=10"_s, u"publication=IEEE Transactions on Information Theory"_s,
                   u"volume=65"_s, u"issue=10"_s, u"pages=6243-6259"_s,
                   u"doi=10.1109/TIT.2019.2921234"_s,
                   u"abstract=We derive bounds on the capacity of multiple-input multiple-output "
                   "channels."_s,
                   u"keywords=Channel capacity; MIMO communication; Noise measurement"_s,
                   u"issn=1557-9654"_s },
               { u"type=%1"_s.arg(int(Document::JournalArticle)),
                   u"title=Sleep duration and metabolic syndrome in Japanese adults"_s,
                   u"authors=Hiroshi|Tanaka; Kenji|Ito"_s, u"year=2019"_s, u"month=9"_s, u"day=9"_s,
                   u"publication=BMC Public Health"_s, u"volume=19"_s, u"issue=1"_s,
                   u"pages=1234"_s, u"doi=10.1186/s12889-019-7563-2"_s,
                   u"urls=https://doi.org/10.1186/s12889-019-7563-2"_s,
                   u"abstract=Short sleep is common among working adults."_s, u"issn=1471-2458"_s },
               { u"type=%1"_s.arg(int(Document::JournalArticle)),
                   u"title=Urban heat islands and tree cover: a meta-analysis"_s,
                   u"authors=Jane|Smith; Li|Wei; Pedro|de Souza"_s, u"year=2021"_s,
                   u"publication=Urban Climate"_s, u"volume=36"_s, u"pages=100512"_s,
                   u"doi=10.1016/j.uclim.2021.100512"_s,
                   u"urls=https://www.publisher.example.com/science/article/pii"
                   "/S2212095521000123"_s,
                   u"abstract=Trees cool cities. We pooled 120 studies; cooling was 1.5 \u00b0C "
                   "on average."_s,
                   u"keywords=Meta-analysis; Tree canopy; Urban heat island"_s,
                   u"issn=2212-0955"_s },
               { u"type=%1"_s.arg(int(Document::Generic)), u"title=Attention over Graphs"_s,
                   u"authors=Wei|Zhang; Ana Garc\u00eda|M\u00e1rquez"_s, u"year=2021"_s,
                   u"arxiv=2101.01234"_s },
               { u"type=%1"_s.arg(int(Document::JournalArticle)),
                   u"title=Signs and braces in LaTeX: a study"_s,
                   u"authors=Jos\u00e9|Garc\u00eda; J\u00fcrgen|M\u00fcller; Jan|\u0160koda; "
                   "Anja|Gro\u00df; Luc\u00eda|Pe\u00f1a; Andr\u00e9|Fran\u00e7ois; S\u00f8ren|S\u00f8rensen"_s,
                   u"year=2018"_s, u"publication=Journal of Reproducible Results"_s, u"volume=7"_s,
                   u"issue=2"_s, u"pages=11-20"_s, u"doi=10.1000/xyz123"_s, u"arxiv=1801.01234"_s,
                   u"abstract=We show that %-signs and {braces} survive."_s,
                   u"keywords=braces; signs"_s, u"issn=0001-0002"_s }
           };
    // A web service's record of a DOI: the character references of its source behind
    // escaped ampersands, emphasis as HTML.
    QTest::newRow("web service's record")
        << u"web-service-record.bib"_s
        << QList<QStringList> { { u"type=%1"_s.arg(int(Document::JournalArticle)),
               u"title=Salt & pepper noise in <i>in vivo</i> images \u2013 a review"_s,
               u"authors=Chidi|Okafor; Anna M|Lindqvist"_s, u"year=2021"_s,
               u"publication=Food & Function"_s, u"volume=12"_s, u"issue=4"_s, u"pages=1501-1519"_s,
               u"doi=10.1039/d0fo01234a"_s, u"urls=http://dx.doi.org/10.1039/D0FO01234A"_s,
               u"publisher=Royal Society of Chemistry (RSC)"_s, u"issn=2042-6496"_s } };
}

void TestBibtexImportPlugin::filesAsToolsWriteThem()
{
    QFETCH(QString, file);
    QFETCH(QList<QStringList>, records);
    // Finds the sample file wherever the test was built and gives an empty string when there is
    // none, which the next line turns into a clear failure.
    const QString path = QFINDTESTDATA(u"data/real-forms/"_s + file);
    QVERIFY(!path.isEmpty());
    const QList<Document::Pointer> documents = importFile(path);
    // Checked before the loop, which uses at() on both lists with the same index.
    QCOMPARE(documents.size(), records.size());
    for (qsizetype i = 0; i < records.size(); ++i)
        QCOMPARE(readableFields(documents.at(i)), records.at(i));
}

void TestBibtexImportPlugin::largeAndDamagedEntriesAmongGoodOnes()
{
    // A thousand authors and an abstract of over 100 KB, then entries with an unclosed brace,
    // a closing brace too many and an unclosed quote among good ones.
    const QString path = QFINDTESTDATA("data/real-forms/odd-entries.bib");
    QVERIFY(!path.isEmpty());
    BibtexImportPlugin plugin;
    ImportJob job(&plugin, new QFile(path), QUrl::fromLocalFile(path)); // owns the file
    job.run();
    const QList<Document::Pointer> documents = job.documents();
    QStringList keys;
    for (const Document::Pointer &document : documents)
        keys.append(document->fieldValue<QString>(Document::CitationKeyField));
    // Damaged entries still make documents, and the good ones after them are found again. A reader
    // that lost its place at the first unclosed brace would miss the rest of the list.
    QCOMPARE(keys,
        (QStringList { u"Collab2012"_s, u"Broken2013"_s, u"AfterBroken2014"_s, u"Extra2015"_s,
            u"Quotes2015"_s, u"Last2016"_s }));
    const QList<QStringList> authors = documents.first()->authors();
    // The number and the last author together show that the long list was neither cut nor run
    // together.
    QCOMPARE(authors.size(), 1000);
    QCOMPARE(authors.last(), (QStringList { u"Dmitri"_s, u"Jensen999"_s }));
    const QString abstract = documents.first()->fieldValue<QString>(Document::AbstractField);
    QVERIFY2(abstract.size() > 100000, qPrintable(QString::number(abstract.size())));
    // The size alone would not show a lost end, so the last words of the abstract are compared
    // too.
    QVERIFY(abstract.endsWith(u"at 1699 GeV with high precision."_s));
    QCOMPARE(documents.first()->fieldValue<QString>(Document::PagesField), u"30-61"_s);
    // The entry right after the unclosed brace is compared in full: it must have lost nothing and
    // must not have taken fields from its damaged neighbour.
    QCOMPARE(readableFields(documents.at(2)),
        (QStringList { u"type=%1"_s.arg(int(Document::JournalArticle)),
            u"title=The Nested Braces of TeX: A Study"_s, u"authors=Jae|Kim; Soo|Park"_s,
            u"year=2014"_s, u"publication=J. Typography"_s }));
    QCOMPARE(readableFields(documents.last()),
        (QStringList { u"type=%1"_s.arg(int(Document::Book)), u"title=The Last Good Entry"_s,
            u"authors=Yui|Tanaka"_s, u"year=2016"_s, u"publisher=Press"_s }));
    // The whole sentence is compared here. The three keys stand in the order of the file, and good
    // entries are not named.
    QCOMPARE(job.warnings(),
        QStringList { u"3 BibTeX entries (Broken2013, Extra2015, Quotes2015) were not closed "
                      "where they should be and may have lost fields."_s });
}

// Starts the tests with a QCoreApplication and no display. That is enough for the event loop that
// the waits in the folder import need. The include below brings in the meta-object code of the
// class, which is necessary because a class with Q_OBJECT is declared in this source file and not
// in a header.
QTEST_GUILESS_MAIN(TestBibtexImportPlugin)
#include "tst_BibtexImportPlugin.moc"
