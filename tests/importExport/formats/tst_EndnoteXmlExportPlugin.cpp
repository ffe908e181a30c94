/*
 * Checks the EndNote XML that EndnoteXmlExportPlugin writes in three ways: against fixed bytes, by
 * reading it back with EndnoteXmlImportPlugin, and by running bibutils' endx2xml on it. Most tests
 * take the filled document from article(), change what they are about, and pass it through
 * exportToBytes and readBack in memory. Files on disk come in where attachments are copied or
 * where endx2xml needs a path. Tests that use both readers check ours first, so those results
 * count even where bibutils is not installed and the rest is skipped.
 */
#include "ImportTestSupport.h"

#include <importExport/ExportJob.h>
#include <importExport/ImportJob.h>
#include <importExport/ImportUtilities.h>
#include <importExport/formats/EndnoteXmlExportPlugin.h>
#include <importExport/formats/EndnoteXmlImportPlugin.h>
#include <shared/NoteFormatter.h>

#include <QBuffer>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The target is not created or written to; its name ends up in the database element of the output.
// No job is passed, so a test that wants to see warnings has to call the plugin itself.
QByteArray exportToBytes(const QList<Document::Pointer> &documents, const QString &target)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EndnoteXmlExportPlugin plugin;
    plugin.setUrl(QUrl::fromLocalFile(target));
    plugin.exportDocuments(nullptr, &buffer, documents, {});
    return buffer.data();
}

// What our reader reads back of exported bytes; nothing when they cannot be opened.
QList<Document::Pointer> readBack(const QByteArray &bytes)
{
    // The data must be set before the buffer is opened, as QBuffer ignores setData() on an open
    // buffer.
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    return EndnoteXmlImportPlugin().importDocuments(nullptr, &buffer);
}

// Makes a new document on each call, so a test can change it freely. The values are picked to need
// work on the way out: an ampersand, angle brackets, an en dash, a name of one part and a note of
// two lines. golden() spells out what becomes of each, so a change here means a change there.
Document::Pointer article()
{
    const Document::Pointer document = Document::create();
    document->setType(Document::JournalArticle);
    document->setFieldValue(Document::TitleField, u"Growth & Form"_s);
    // A person is a list of parts with the surname last. These two are written as "Thompson,
    // D'Arcy" and "Plato", the second without a comma as it has no given name.
    document->setAuthors({ { u"D'Arcy"_s, u"Thompson"_s }, { u"Plato"_s } });
    // Several given names are joined by a space: "Bonner, John Tyler".
    document->setFieldValue(
        Document::EditorsField, QList<QStringList> { { u"John"_s, u"Tyler"_s, u"Bonner"_s } });
    // Goes out twice, as secondary-title and as the full-title of the periodical.
    document->setFieldValue(Document::PublicationField, u"Nature"_s);
    document->setFieldValue(Document::ShortTitleField, u"Growth"_s);
    // The en dash becomes a plain hyphen in the output: 12-19.
    document->setFieldValue(Document::PagesField, u"12\u201319"_s);
    document->setFieldValue(Document::VolumeField, u"2"_s);
    document->setFieldValue(Document::IssueField, u"4"_s);
    document->setKeywords({ u"morphology"_s });
    document->setFieldValue(Document::YearField, 1917);
    document->setFieldValue(Document::PublisherField, u"CUP"_s);
    // Written as accession-num.
    document->setPmid(4711);
    document->setFieldValue(Document::DoiField, u"10.1000/x"_s);
    // Notes are kept in a markup of their own, so plain text goes through NoteFormatter first. The
    // export turns it back into text and writes it to notes and to research-notes.
    document->setNote(NoteFormatter::format(u"line one\nline two"_s));
    // Set out of alphabetical order on purpose of the comparison: golden() expects "growth;to
    // read" in a single label element.
    document->setTags({ u"to read"_s, u"growth"_s });
    document->setUrls({ QUrl(u"https://example.org/a?b=c&d"_s) });
    document->setFieldValue(Document::AbstractField, u"About <form>."_s);
    return document;
}

} // namespace

class TestEndnoteXmlExportPlugin : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void golden();
    void emptyDocuments_data();
    void emptyDocuments();
    void roundTripWithAttachments();
    void namesReadBackWhole_data();
    void namesReadBackWhole();
    void bibutilsReadsOurNames_data();
    void bibutilsReadsOurNames();
    void institutionReadBack_data();
    void institutionReadBack();
    void fieldOfTheTypeReadBack_data();
    void fieldOfTheTypeReadBack();
    void writeErrorFailsTheJob();
    void bibutilsReadsOurRecords_data();
    void bibutilsReadsOurRecords();
    void datesReadBackByBothReaders_data();
    void datesReadBackByBothReaders();
    void editorsReadBackByBothReaders_data();
    void editorsReadBackByBothReaders();

private:
    // One directory for all tests, removed with this object. The tests use different file names;
    // rows of one test reuse theirs, which works because writeFile replaces the old content.
    QTemporaryDir m_dir;
};

void TestEndnoteXmlExportPlugin::initTestCase()
{
    // Points the writable QStandardPaths locations to separate test directories, away from the
    // user's own data. Programs are still found through PATH, so the search for endx2xml is not
    // affected.
    QStandardPaths::setTestModeEnabled(true);
    // A failure here stops the whole run, as the later tests build their paths from this
    // directory.
    QVERIFY(m_dir.isValid());
}

void TestEndnoteXmlExportPlugin::golden()
{
    // Compared byte for byte, so the order of the elements counts too. There is no white space
    // between elements; a line break follows the record and another ends the file.
    const QByteArray expected
        = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xml><records><record>"
          "<database name=\"refs.enl\" path=\"refs.enl\">refs.enl</database>"
          "<ref-type name=\"Journal Article\">0</ref-type>"
          "<contributors><authors><author>Thompson, D'Arcy</author><author>Plato</author>"
          "</authors><secondary-authors><author>Bonner, John Tyler</author>"
          "</secondary-authors></contributors>"
          "<titles><title>Growth &amp; Form</title><secondary-title>Nature</secondary-title>"
          "<short-title>Growth</short-title></titles>"
          "<periodical><full-title>Nature</full-title></periodical>"
          "<pages>12-19</pages><volume>2</volume><issue>4</issue>"
          "<keywords><keyword>morphology</keyword></keywords>"
          "<dates><year>1917</year></dates><publisher>CUP</publisher>"
          "<accession-num>4711</accession-num>"
          "<electronic-resource-num>10.1000/x</electronic-resource-num>"
          "<notes>line one\nline two</notes><research-notes>line one\nline two</research-notes>"
          "<urls><related-urls><url>https://example.org/a?b=c&amp;d</url></related-urls></urls>"
          "<label>growth;to read</label><abstract>About &lt;form&gt;.</abstract>"
          "</record>\n</records></xml>\n";
    // The two dots in the target are deliberate: "refs.v2.xml" must give "refs.enl", cut at the
    // first dot.
    QCOMPARE(exportToBytes({ article() }, m_dir.filePath(u"refs.v2.xml"_s)), expected);
}

void TestEndnoteXmlExportPlugin::emptyDocuments_data()
{
    QTest::addColumn<QList<Document::Pointer>>("documents");
    // Holds the records element alone; emptyDocuments() puts the XML declaration and the outer
    // element around it.
    QTest::addColumn<QByteArray>("records");
    // With nothing to export the element closes itself, and the line break that follows a record
    // is absent.
    QTest::newRow("no document") << QList<Document::Pointer>() << QByteArray("<records/>");
    // A new document has no title: no titles element.
    const Document::Pointer television = Document::create();
    // With only a type set, periodical, keywords and urls are still written as empty elements,
    // while contributors, titles and dates are left out.
    television->setType(Document::TelevisionBroadcast);
    QTest::newRow("a document without fields")
        << QList<Document::Pointer> { television }
        << QByteArray("<records><record><database name=\"refs.enl\" path=\"refs.enl\">refs.enl"
                      "</database><ref-type name=\"Film or Broadcast\">21</ref-type>"
                      "<periodical/><keywords/><urls/></record>\n"
                      "</records>");
    // Without a title the other titles still go out.
    const Document::Pointer volume = Document::create();
    volume->setType(Document::Book);
    // The series of a book goes out as tertiary-title, ahead of the short title.
    volume->setFieldValue(Document::SeriesField, u"A History of Philosophy"_s);
    volume->setFieldValue(Document::ShortTitleField, u"History"_s);
    QTest::newRow("a document without a title")
        << QList<Document::Pointer> { volume }
        << QByteArray("<records><record><database name=\"refs.enl\" path=\"refs.enl\">refs.enl"
                      "</database><ref-type name=\"Book\">1</ref-type><titles>"
                      "<tertiary-title>A History of Philosophy</tertiary-title>"
                      "<short-title>History</short-title></titles>"
                      "<periodical/><keywords/><urls/></record>\n"
                      "</records>");
}

void TestEndnoteXmlExportPlugin::emptyDocuments()
{
    QFETCH(QList<Document::Pointer>, documents);
    QFETCH(QByteArray, records);
    QCOMPARE(exportToBytes(documents, m_dir.filePath(u"refs.xml"_s)),
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><xml>" + records + "</xml>\n");
}

void TestEndnoteXmlExportPlugin::roundTripWithAttachments()
{
    // Two different files of one name, and the same file twice.
    const QString first = writeFile(m_dir.filePath(u"a"_s), u"paper.pdf"_s, pdfBytes() + "first");
    // Same name as the first file but other bytes, so the two differ in their hashes and neither
    // may replace the other in the export.
    const QString second = writeFile(m_dir.filePath(u"b"_s), u"paper.pdf"_s, pdfBytes() + "second");
    const Document::Pointer one = article();
    one->setFiles({ ImportUtilities::createDocumentFile(first),
        ImportUtilities::createDocumentFile(second) });
    const Document::Pointer two = article();
    two->setFieldValue(Document::TitleField, u"Second"_s);
    // The second document shares a file with the first one, which should not lead to another copy.
    two->setFiles({ ImportUtilities::createDocumentFile(first) });

    // This test needs a real target, because the attachments are copied into a folder beside it:
    // out/library.xml gets out/library.Data/PDF.
    const QString target = m_dir.filePath(u"out/library.xml"_s);
    // QFile creates the file but not the directory it lies in.
    QDir().mkpath(QFileInfo(target).absolutePath());
    QFile file(target);
    QVERIFY(file.open(QIODevice::WriteOnly));
    EndnoteXmlExportPlugin plugin;
    plugin.setUrl(QUrl::fromLocalFile(target));
    // Passed to the export so that a failed copy would show up in its warnings.
    ExportJob exportJob(nullptr, nullptr, {}, {});
    plugin.exportDocuments(&exportJob, &file, { one, two }, {});
    // Flushes what QFile still buffers; the importer opens the same path through another QFile and
    // would otherwise see an incomplete document.
    file.close();
    QCOMPARE(exportJob.warnings(), QStringList());
    // Three attachments in two documents, but two distinct files. Three would mean that the shared
    // file was copied twice, one that the files of the same name were mixed up.
    QCOMPARE(QDir(m_dir.filePath(u"out/library.Data/PDF"_s)).entryList(QDir::Files).size(), 2);

    EndnoteXmlImportPlugin reader;
    ImportJob importJob(&reader, new QFile(target), QUrl::fromLocalFile(target)); // owns it
    // Called directly, so the import is finished when this returns and its warnings and documents
    // can be read.
    importJob.run();
    QCOMPARE(importJob.warnings(), QStringList());
    const QList<Document::Pointer> read = importJob.documents();
    QCOMPARE(read.size(), 2);
    // The hash identifies a file by its content. The paths cannot be compared, as the copies lie
    // in another folder than the originals.
    const auto hashes = [](const Document::Pointer &document) {
        QStringList list;
        for (const DocumentFile &file : document->files())
            list.append(file.hash());
        return list;
    };
    // The lists are compared in order, so both files must come back in the sequence in which they
    // were attached.
    QCOMPARE(hashes(read.at(0)), hashes(one));
    QCOMPARE(hashes(read.at(1)), hashes(two));
    QCOMPARE(read.at(0)->fieldValue<QString>(Document::TitleField), u"Growth & Form"_s);
    QCOMPARE(read.at(0)->authors(), one->authors());
    QCOMPARE(read.at(0)->tags(), one->tags());
    QCOMPARE(read.at(0)->urls(), one->urls());
    QCOMPARE(read.at(0)->fieldValue<quint64>(Document::PmidField), quint64(4711));
    // Compared as plain text, so the check is about the words and the line break and not about the
    // markup around them.
    QCOMPARE(NoteFormatter::noteXmlToPlainText(read.at(0)->note()), u"line one\nline two"_s);
}

// Names that hold a comma or have a single part. As the format writes "surname, given", a comma
// inside a name must not split it: "University of California, Berkeley" has to come back as one
// part, not as a person with the given name Berkeley.
void TestEndnoteXmlExportPlugin::namesReadBackWhole_data()
{
    QTest::addColumn<QStringList>("person");
    QTest::newRow("corporate name") << QStringList { u"World Health Organization"_s };
    // Here both kinds of comma meet: the one within the surname and the one that sets off "John".
    QTest::newRow("suffix and degree") << QStringList { u"John"_s, u"Smith Jr., PhD"_s };
    QTest::newRow("corporate name with a comma")
        << QStringList { u"University of California, Berkeley"_s };
    QTest::newRow("company") << QStringList { u"Timeworks, Inc"_s };
}

void TestEndnoteXmlExportPlugin::namesReadBackWhole()
{
    QFETCH(QStringList, person);
    const Document::Pointer document = article();
    // The plain name behind it shows that the special one does not run into its neighbour or add
    // an author.
    document->setAuthors({ person, { u"Ada"_s, u"Lovelace"_s } });
    // Editors are written to another element than authors, so the same name is tried there as
    // well.
    document->setFieldValue(Document::EditorsField, QList<QStringList> { person });
    const QList<Document::Pointer> read
        = readBack(exportToBytes({ document }, m_dir.filePath(u"names.xml"_s)));
    QCOMPARE(read.size(), 1);
    QCOMPARE(read.first()->authors(), document->authors());
    QCOMPARE(read.first()->fieldValue<QList<QStringList>>(Document::EditorsField),
        QList<QStringList> { person });
}

void TestEndnoteXmlExportPlugin::bibutilsReadsOurNames_data()
{
    // The columns "person" and "read" are defined in the shared helper, and the QFETCH calls below
    // must use the same names.
    addBibutilsNameRows();
}

// What another reader of the format makes of the names we write.
void TestEndnoteXmlExportPlugin::bibutilsReadsOurNames()
{
    QFETCH(QStringList, person);
    QFETCH(QString, read);
    // bibutilsNames returns an empty list for a missing program, which would look like a failed
    // comparison, so the program is looked for first.
    if (QStandardPaths::findExecutable(u"endx2xml"_s).isEmpty())
        QSKIP("bibutils is not installed");
    const Document::Pointer document = article();
    document->setAuthors({ person });
    // bibutilsNames collects the names of a record whatever their role. The editor from article()
    // would appear as a second entry beside the author.
    document->setFieldValue(Document::EditorsField, QList<QStringList>());
    const QString path = m_dir.filePath(u"bibutils-names.xml"_s);
    // The export stays in memory, so the bytes are put on disk for endx2xml. Folder and name
    // together give the same path as the one passed to the export.
    writeFile(m_dir.path(), u"bibutils-names.xml"_s, exportToBytes({ document }, path));
    const QStringList names = bibutilsNames(u"endx2xml"_s, path);
    // If endx2xml fails, the list holds its error output instead of names, so the message appears
    // in the failed comparison.
    QCOMPARE(names, QStringList { read });
}

// Types whose institution has to survive the trip. The test also checks that the type itself comes
// back, so a thesis must not return as a report.
void TestEndnoteXmlExportPlugin::institutionReadBack_data()
{
    QTest::addColumn<Document::Type>("type");
    QTest::newRow("thesis") << Document::Thesis;
    QTest::newRow("report") << Document::Report;
    QTest::newRow("working paper") << Document::WorkingPaper;
}

void TestEndnoteXmlExportPlugin::institutionReadBack()
{
    QFETCH(Document::Type, type);
    const Document::Pointer document = Document::create();
    document->setType(type);
    document->setFieldValue(Document::TitleField, u"Radioactive substances"_s);
    // The accented letter also checks that the text is written and read in the same encoding.
    document->setFieldValue(Document::InstitutionField, u"Faculté des sciences de Paris"_s);
    const QList<Document::Pointer> read
        = readBack(exportToBytes({ document }, m_dir.filePath(u"institution.xml"_s)));
    QCOMPARE(read.size(), 1);
    QCOMPARE(read.first()->type(), type);
    QCOMPARE(read.first()->fieldValue<QString>(Document::InstitutionField),
        u"Faculté des sciences de Paris"_s);
    // The text must come back in one field only; a reader that filled both the institution and the
    // publisher would pass the check above.
    QCOMPARE(read.first()->fieldValue<QString>(Document::PublisherField), QString());
}

// Fields that EndNote's type keeps in an element of another name.
void TestEndnoteXmlExportPlugin::fieldOfTheTypeReadBack_data()
{
    QTest::addColumn<Document::Type>("type");
    QTest::addColumn<Document::Field>("field");
    QTest::addColumn<QString>("value");
    QTest::newRow("a computer program's version")
        << Document::ComputerProgram << Document::RevisionNumberField << u"2.1"_s;
    QTest::newRow("a newspaper article's section")
        << Document::NewspaperArticle << Document::SectionsField << u"Business"_s;
}

void TestEndnoteXmlExportPlugin::fieldOfTheTypeReadBack()
{
    QFETCH(Document::Type, type);
    QFETCH(Document::Field, field);
    QFETCH(QString, value);
    const Document::Pointer document = Document::create();
    document->setType(type);
    document->setFieldValue(Document::TitleField, u"Ray tracer"_s);
    // The field comes from the row, so a further case needs a new row and no new code.
    document->setFieldValue(field, value);
    const QList<Document::Pointer> read
        = readBack(exportToBytes({ document }, m_dir.filePath(u"typed.xml"_s)));
    QCOMPARE(read.size(), 1);
    // Checked before the value, because the type decides which element holds the field. With
    // another type, the value could not be expected in the right place.
    QCOMPARE(read.first()->type(), type);
    QCOMPARE(read.first()->fieldValue<QString>(field), value);
}

void TestEndnoteXmlExportPlugin::writeErrorFailsTheJob()
{
    // On Linux this device can be opened for writing, but writes to it fail as if the disk were
    // full. That gives a write error without filling a real disk.
    QFile full(u"/dev/full"_s);
    if (!full.open(QIODevice::WriteOnly))
        QSKIP("/dev/full is not available");
    EndnoteXmlExportPlugin plugin;
    plugin.setUrl(QUrl::fromLocalFile(u"/dev/full"_s));
    ExportJob job(nullptr, nullptr, {}, {});
    // An output this small can sit in QFile's buffer, where the error does not show until it is
    // flushed. The test does not close the file before it looks at the warnings, so the error has
    // to be noticed during the export.
    plugin.exportDocuments(&job, &full, { article() }, {});
    // One warning for the whole export, not one for each write that failed. It must also name the
    // target, so that the user can tell which file is incomplete.
    QCOMPARE(job.warnings().size(), 1);
    QVERIFY(job.warnings().first().contains(u"/dev/full"_s));
}

void TestEndnoteXmlExportPlugin::bibutilsReadsOurRecords_data()
{
    QTest::addColumn<QString>("note");
    // bibutils reads the file by lines and took only part of the records that shared one.
    QTest::newRow("records without line breaks") << u"one line"_s;
    // The line break in the note ends up inside the record, so here a record spans several lines.
    QTest::newRow("notes over lines") << u"line one\nline two"_s;
}

void TestEndnoteXmlExportPlugin::bibutilsReadsOurRecords()
{
    QFETCH(QString, note);
    const QString endx2xml = QStandardPaths::findExecutable(u"endx2xml"_s);
    if (endx2xml.isEmpty())
        QSKIP("bibutils is not installed");
    QList<Document::Pointer> documents;
    QStringList titles;
    QStringList urls;
    // Six types, as the type affects which elements are written. Everything else but the title and
    // the address is the same in all six documents.
    for (const Document::Type type : { Document::JournalArticle, Document::Book,
             Document::BookSection, Document::Report, Document::Thesis, Document::Generic }) {
        const Document::Pointer document = article();
        document->setType(type);
        document->setNote(NoteFormatter::format(note));
        // Numbered from 1 by the documents added so far, "Record 1 on growth" to "Record 6 on
        // growth". The addresses get the same numbers, so a lost or merged record can be
        // recognised by its title or its address.
        const QString title = u"Record %1 on growth"_s.arg(documents.size() + 1);
        document->setFieldValue(Document::TitleField, title);
        const QString url = u"https://example.org/%1"_s.arg(documents.size() + 1);
        document->setUrls({ QUrl(url) });
        documents.append(document);
        titles.append(title);
        urls.append(url);
    }
    const QString path = m_dir.filePath(u"ours.xml"_s);
    writeFile(m_dir.path(), u"ours.xml"_s, exportToBytes(documents, path));
    QProcess process;
    process.start(endx2xml, { path });
    // Waits up to 30 seconds; without this the exit code and the output would be read before the
    // program is done.
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    const QString mods = QString::fromUtf8(process.readAllStandardOutput());
    // Each record of the output starts with this text. The piece before the first one is the head
    // of the file and is dropped.
    const QStringList records = mods.split(u"<mods ID="_s).mid(1);
    QStringList readTitles;
    QStringList readUrls;
    static const QRegularExpression firstTitle(u"<title>([^<]*)</title>"_s);
    static const QRegularExpression firstUrl(u"<url>([^<]*)</url>"_s);
    for (const QString &record : records) {
        // match() finds the first title in the record, which is expected to be that of the work
        // and not of the journal or book around it. Where nothing matches, captured(1) is empty,
        // so the lists keep one entry for each record.
        readTitles.append(firstTitle.match(record).captured(1));
        readUrls.append(firstUrl.match(record).captured(1));
    }
    // Comparing the lists checks the number of records and their order along with the texts.
    QCOMPARE(readTitles, titles);
    QCOMPARE(readUrls, urls);
}

void TestEndnoteXmlExportPlugin::datesReadBackByBothReaders_data()
{
    QTest::addColumn<Document::Type>("type");
    // A month or day of 0 means that it is not set.
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("bibutilsDate");
    // bibutils' date is expected with two digits for month and day, so 5 and 12 give 1999-05-12.
    QTest::newRow("article, day") << Document::JournalArticle << 5 << 12 << u"1999-05-12"_s;
    // Without a day the date ends at the month.
    QTest::newRow("report, month") << Document::Report << 11 << 0 << u"1999-11"_s;
    QTest::newRow("thesis, day") << Document::Thesis << 1 << 31 << u"1999-01-31"_s;
    // bibutils reads no date of publication for a book: its year must stay first.
    QTest::newRow("book") << Document::Book << 5 << 12 << u"1999"_s;
    QTest::newRow("book section") << Document::BookSection << 5 << 0 << u"1999"_s;
    QTest::newRow("year alone") << Document::JournalArticle << 0 << 0 << u"1999"_s;
}

// The year, month and day as our reader and bibutils' read them from what we write.
void TestEndnoteXmlExportPlugin::datesReadBackByBothReaders()
{
    QFETCH(Document::Type, type);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(QString, bibutilsDate);
    const Document::Pointer document = article();
    document->setType(type);
    document->setFieldValue(Document::YearField, 1999);
    document->setFieldValue(Document::MonthField, month);
    document->setFieldValue(Document::DayField, day);
    const QString path = m_dir.filePath(u"dates.xml"_s);
    // Both readers get the same bytes, so a difference between them comes from the reading and not
    // from a second export.
    const QByteArray bytes = exportToBytes({ document }, path);
    const QList<Document::Pointer> read = readBack(bytes);
    QCOMPARE(read.size(), 1);
    QCOMPARE(read.first()->fieldValue<int>(Document::YearField), 1999);
    // Our reader must give back month and day for every row, also for the book, where bibutils is
    // expected to find the year alone.
    QCOMPARE(read.first()->fieldValue<int>(Document::MonthField), month);
    QCOMPARE(read.first()->fieldValue<int>(Document::DayField), day);

    const QString endx2xml = QStandardPaths::findExecutable(u"endx2xml"_s);
    // Skips what is left of this row; the checks of our own reader have already been made.
    if (endx2xml.isEmpty())
        QSKIP("bibutils is not installed");
    writeFile(m_dir.path(), u"dates.xml"_s, bytes);
    QProcess process;
    process.start(endx2xml, { path });
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    static const QRegularExpression issued(u"<dateIssued>([^<]*)</dateIssued>"_s);
    // Takes the first dateIssued in the output. If there is none, captured(1) is empty and the
    // comparison fails.
    QCOMPARE(
        issued.match(QString::fromUtf8(process.readAllStandardOutput())).captured(1), bibutilsDate);
}
void TestEndnoteXmlExportPlugin::editorsReadBackByBothReaders_data()
{
    QTest::addColumn<bool>("withAuthors");
    // The number of editors that bibutils names for the book itself. Our reader must return the
    // editor in both rows.
    QTest::addColumn<int>("bibutilsEditors");
    // Without authors, the editor from article() must count as an editor of the book.
    QTest::newRow("book of editors alone") << false << 1;
    // A book's secondary authors are its series' editors to EndNote and to bibutils.
    QTest::newRow("book with authors") << true << 0;
}

// A book's editors as our reader reads them back and as bibutils names the work's own editors.
void TestEndnoteXmlExportPlugin::editorsReadBackByBothReaders()
{
    QFETCH(bool, withAuthors);
    QFETCH(int, bibutilsEditors);
    const Document::Pointer document = article();
    document->setType(Document::Book);
    // article() comes with two authors, so they are removed for the row of editors alone.
    if (!withAuthors)
        document->setAuthors({});
    const QString path = m_dir.filePath(u"editors.xml"_s);
    const QByteArray bytes = exportToBytes({ document }, path);
    const QList<Document::Pointer> read = readBack(bytes);
    QCOMPARE(read.size(), 1);
    QCOMPARE(read.first()->type(), Document::Book);
    // Compared in both rows: for the book without authors this shows that the editor was not read
    // as an author.
    QCOMPARE(read.first()->authors(), document->authors());
    QCOMPARE(read.first()->fieldValue<QList<QStringList>>(Document::EditorsField),
        document->fieldValue<QList<QStringList>>(Document::EditorsField));

    const QString endx2xml = QStandardPaths::findExecutable(u"endx2xml"_s);
    if (endx2xml.isEmpty())
        QSKIP("bibutils is not installed");
    writeFile(m_dir.path(), u"editors.xml"_s, bytes);
    QProcess process;
    process.start(endx2xml, { path });
    QVERIFY(process.waitForFinished(30000));
    QCOMPARE(process.exitCode(), 0);
    // The work's own names stand before the works it belongs to (its series).
    const QString work
        = QString::fromUtf8(process.readAllStandardOutput()).section(u"<relatedItem"_s, 0, 0);
    // The text was cut at the first relatedItem, so an editor listed for the series is not
    // counted. With authors present, Bonner belongs to the series and the count is 0; without them
    // it is 1.
    QCOMPARE(work.count(u">editor</roleTerm>"_s), bibutilsEditors);
}

// Qt Test runs the private slots in the order of their declaration and calls each test once for
// every row of the _data slot that shares its name.
QTEST_GUILESS_MAIN(TestEndnoteXmlExportPlugin)
#include "tst_EndnoteXmlExportPlugin.moc"
