/*
 * Runs PDF files through the import, from the file on disk to the finished record, and compares
 * the record's fields, its attached file and the job's warnings with fixed expectations.
 * initTestCase typesets the sample papers once with pdflatex into a shared temporary directory,
 * and the tests look up their paths by name with pdf(). Most tests then drive the plug-in on the
 * test's own thread through importWith; the others use the manager's asynchronous job, or call the
 * metadata extractor and the page adapter directly. A function ending in _data supplies the rows
 * for the test of the same name, which runs once for each row.
 */
#include "ImportTestSupport.h"

#include <importExport/ImportExportManager.h>
#include <importExport/ImportJob.h>
#include <importExport/MetadataExtractor.h>
#include <importExport/PdfImportPlugin.h>
#include <importExport/PdfTextExtractorAdapter.h>
#include <textExtraction/PdfTextExtractor.h>
#include <textExtraction/XmpExtractor.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <memory>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The title expected of the preprint, word-xmp and cover samples. Sharing one string ties the
// three tests to the same paper, so changing the title in the sources means changing it here too.
const QString paperTitle = u"Sparse Graph Partitioning for Streaming Data: A Summary Approach"_s;

// Does not start the job: the caller hands over one whose finished signal is still to come,
// because a spy records only what is emitted after it was made. An empty list stands both for a
// timeout after 30 seconds and for a job that finished without announcing documents, so callers
// check the size first.
QList<Document::Pointer> waitForImport(ImportJob *job)
{
    // Made before the wait, since importCompleted is emitted while the wait below runs the event
    // loop; a spy made afterwards would have missed it.
    QSignalSpy completed(job, &ImportJob::importCompleted);
    QSignalSpy finished(job, &WorkerJob::finished);
    if (!finished.wait(30000))
        return {};
    return completed.isEmpty() ? QList<Document::Pointer>()
                               : completed.first().at(0).value<QList<Document::Pointer>>();
}

// Runs the plug-in through an import job on this thread.
QList<Document::Pointer> importWith(
    PdfImportPlugin *plugin, const QString &path, QStringList *warnings = nullptr)
{
    // The file is handed over unopened, and the job is a local object, so the file goes away with
    // it when this function returns.
    ImportJob job(plugin, new QFile(path), QUrl::fromLocalFile(path)); // the job owns the file
    // baseName() drops the extension: for scan.pdf the friendly name is "scan". A record titled
    // "scan.pdf" therefore took its title from the file's name and not from this one, which is how
    // the tests tell the two fallbacks apart.
    job.setFriendlyName(QFileInfo(path).baseName());
    QSignalSpy completed(&job, &ImportJob::importCompleted);
    // Calling run() directly, instead of starting the job, does the whole import before the next
    // line. No event loop is needed, and the spy is already filled when it is read below.
    job.run();
    // Copied out here because the job, and its list of warnings with it, ends with this function.
    if (warnings)
        *warnings = job.warnings();
    return completed.isEmpty() ? QList<Document::Pointer>()
                               : completed.first().at(0).value<QList<Document::Pointer>>();
}

// Gives up in the middle of a page, as a broken font or content stream may make it.
class FailingTextExtractor final : public PdfTextExtractor
{
public:
    // The base class gets the device first, so the document opens normally and the failure comes
    // only when lines are asked for, in the middle of an extraction that has already begun.
    void setDevice(QIODevice *device) override
    {
        PdfTextExtractor::setDevice(device);
        m_opened = true;
    }
    // Throws for whichever page is asked for once a device was set. The exception has to be caught
    // on its way up through the import; failingExtractionKeepsTheFile checks that it ends as a
    // warning with the file kept.
    QVector<OldClient::Line> GetLines(int page, int count, int start, bool includeRotated) override
    {
        if (m_opened)
            throw std::runtime_error("broken content stream");
        return PdfTextExtractor::GetLines(page, count, start, includeRotated);
    }

private:
    // Stays false until setDevice has run, so an extractor without a document still answers as its
    // base class does.
    bool m_opened = false;
};

// Replaces only the factory method, so the rest of the import runs the plug-in's real code and
// merely reads its text through the failing extractor.
class FailingPlugin final : public PdfImportPlugin
{
public:
    TextExtractor *createTextExtractor() override
    {
        return new FailingTextExtractor(); // owned by the caller
    }
};

// Compared with the plug-in's message character for character, the double spaces included. Any
// change to the wording there has to be repeated here, or the scanned and the damaged rows of
// fileWithoutTextIsKept fail.
const QString noTextWarning = u"Quillery was not able to extract the full text or document "
                              "metadata from the PDF. This may be because the PDF is empty or "
                              "consists  of scanned images (as opposed to text information)  "
                              "which are not yet supported."_s;

} // namespace

// Qt Test runs initTestCase before the tests and cleanupTestCase after them. The tests share the
// sample files only; each builds its own plug-in, job or extractor, so a mode set in one test does
// not reach the next.
class TestPdfImportPlugin : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void paperImportedWithItsMetadata();
    void journalArticleGetsItsCitation_data();
    void journalArticleGetsItsCitation();
    void wordProcessorTitleInXmpIsNotTaken();
    void doiOfTheXmpPacketIsTaken();
    void doiIsTakenWhole_data();
    void doiIsTakenWhole();
    void volumeAndNumberOfTheXmpPacket_data();
    void volumeAndNumberOfTheXmpPacket();
    void authorsOfTheXmpPacket_data();
    void authorsOfTheXmpPacket();
    void coverSheetDoesNotBecomeTheTitle();
    void issueOfTheCoverSheetsCitation_data();
    void issueOfTheCoverSheetsCitation();
    void fileWithoutTextIsKept_data();
    void fileWithoutTextIsKept();
    void downloadedFileWithoutTextKeepsItsAddress();
    void failingExtractionKeepsTheFile();
    void skipMetadataGivesIdentifiersOnly();
    void cancellingStopsTheRun();
    void cancelWhileReadingTheTextWarnsOfNothing();
    void identifierPagesFollowTheLength_data();
    void identifierPagesFollowTheLength();
    void adapterServesPageSlices_data();
    void adapterServesPageSlices();
    void adapterLeavesOutRotatedWords();
    void adapterWithoutDocumentHasNoPages();

private:
    // An unknown name gives an empty path and no error at this point, so every name used in a data
    // row has to be inserted by initTestCase first.
    QString pdf(const QString &name) const { return m_pdfs.value(name); }

    // Removed together with the test object. The paths in m_pdfs point into it, so they hold for
    // the whole run but not beyond.
    QTemporaryDir m_dir;
    // Maps a sample's name to the path of its PDF. The name is usually the file's base name, but
    // not necessarily: "not-a-pdf" leads to damaged.pdf, which is why that row expects the title
    // "damaged.pdf".
    QHash<QString, QString> m_pdfs;
};

namespace {

// The source of a paper whose XMP packet names its title, authors, volume and number and the
// kind of publication it appeared in; its pages print neither volume nor number.
QString xmpCitation(const QString &type, const QString &volume, const QString &number)
{
    // The definition of \xmpdoi comes ahead of \input, so xmp-doi.tex is read with it already in
    // place. The three values go into one arg() call, which fills %1 to %3 in a single pass; a
    // percent sign within a value is not replaced a second time.
    return u"\\def\\xmpdoi{<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Gene regulatory "
           "networks in yeast</rdf:li></rdf:Alt></dc:title><dc:creator><rdf:Seq><rdf:li>Anna "
           "Lindqvist</rdf:li><rdf:li>Pedro Alvarez</rdf:li></rdf:Seq></dc:creator>"
           "<prism:aggregationType>%1</prism:aggregationType><prism:volume>%2</prism:volume>"
           "<prism:number>%3</prism:number>}\\input{xmp-doi}"_s.arg(type, volume, number);
}

// The source of a paper whose XMP packet names its title and its two authors, written as the
// packet's items; the page prints the names only in a line of correspondence, which the author
// lines' reading does not take.
QString xmpCreators(const QString &first, const QString &second)
{
    // \paperauthors is defined as empty, which takes the author line off the page. The line of
    // correspondence gives both names in the usual order, given name first, whatever order the
    // packet's items use, so the two variants differ in the packet alone.
    return u"\\def\\xmpdoi{<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">Gene regulatory "
           "networks in yeast</rdf:li></rdf:Alt></dc:title><dc:creator><rdf:Seq><rdf:li>%1"
           "</rdf:li><rdf:li>%2</rdf:li></rdf:Seq></dc:creator>}\\def\\paperauthors{}"
           "\\AtBeginDocument{\\noindent Correspondence to Anna Lindqvist and Pedro Alvarez, "
           "Uppsala.\\par}\\input{xmp-doi}"_s.arg(first, second);
}

} // namespace

// Fills m_pdfs for all tests. A failed check here ends the function, and Qt Test then runs none of
// the test functions, so a machine without a working pdflatex reports the paper that failed rather
// than a series of odd import results.
void TestPdfImportPlugin::initTestCase()
{
    // Turns the standard locations into separate test directories, so that data written during the
    // tests stays apart from the user's own. It has to come before any code that asks for such a
    // location.
    QStandardPaths::setTestModeEnabled(true);
    registerRecordTypes();
    QVERIFY(m_dir.isValid());
    // The papers are typeset here from their sources beside this test.
    const QDir sources(QFINDTESTDATA("data/pdf"));
    QVERIFY(sources.exists());
    // The sources are copied because pdflatex writes its output into its working directory, which
    // keeps the source tree unchanged. All .tex files are copied, also those used only through
    // \input, such as many-pages.
    const QStringList files = sources.entryList({ u"*.tex"_s }, QDir::Files);
    for (const QString &file : files)
        QVERIFY(QFile::copy(sources.filePath(file), m_dir.filePath(file)));
    for (const QString &name : { u"preprint"_s, u"journal"_s, u"word-xmp"_s, u"xmp-doi"_s,
             u"cover"_s, u"scan"_s, u"doi-link"_s, u"foot-doi"_s }) {
        // Batch mode keeps pdflatex from stopping to ask a question, and -halt-on-error turns the
        // first TeX error into a failing exit code. A broken source therefore fails the check
        // below with the paper's name instead of blocking until the timeout.
        QProcess latex;
        latex.setWorkingDirectory(m_dir.path());
        latex.start(
            u"pdflatex"_s, { u"-interaction=batchmode"_s, u"-halt-on-error"_s, name + u".tex"_s });
        // waitForFinished is also false when the program could not be started, and the exit code
        // is read only after it returned true, when the process has ended.
        QVERIFY2(latex.waitForFinished(60000) && latex.exitCode() == 0, qPrintable(name));
        m_pdfs.insert(name, m_dir.filePath(name + u".pdf"_s));
    }
    // Variants of the sources above: a name and the definitions typeset in front of one.
    const QList<std::pair<QString, QString>> variants {
        { u"pages30"_s, u"\\def\\pages{30}\\input{many-pages}"_s },
        { u"pages31"_s, u"\\def\\pages{31}\\input{many-pages}"_s },
        { u"journal-doi-broken"_s,
            u"\\def\\doiline{\\shortstack[l]{doi: 10.1111/1365-2664(2010)47:\\\\512}}"
            "\\input{journal}"_s },
        { u"journal-blank-first"_s, u"\\def\\blankfirst{}\\input{journal}"_s },
        { u"foot-doi-pages-alone"_s,
            u"\\def\\lastsource{Oikos 12 (2008)\\\\ 101--117.}\\input{foot-doi}"_s },
        { u"note-doi-below-pages-alone"_s,
            u"\\def\\lastsource{Oikos 12 (2008)\\\\ 101--117.}\\def\\footdoi{}"
            "\\def\\afterlist{\\par\\vspace{-9pt}\\noindent{\\footnotesize "
            "https://doi.org/10.1111/1365-2664.13579}\\par}\\input{foot-doi}"_s },
        { u"xmp-doi-colon"_s,
            u"\\def\\xmpdoi{<prism:doi>10.1111/1365-2664(2010)47:512;2-O</prism:doi>}"
            "\\input{xmp-doi}"_s },
        { u"xmp-identifier-colon"_s,
            u"\\def\\xmpdoi{<dc:identifier>info:doi/10.1111/1365-2664(2010)47:512"
            "</dc:identifier>}\\input{xmp-doi}"_s },
        { u"xmp-proceedings"_s, xmpCitation(u"book"_s, u"1"_s, u"1"_s) },
        // The page prints a volume of its own.
        { u"xmp-proceedings-volume"_s,
            u"\\AtBeginDocument{\\noindent Journal of Things 68 (1992) 1779--1790\\par}"_s
                + xmpCitation(u"book"_s, u"1"_s, u"1"_s) },
        { u"xmp-journal"_s, xmpCitation(u"journal"_s, u"12"_s, u"3"_s) },
        { u"xmp-creators"_s, xmpCreators(u"Anna Lindqvist"_s, u"Pedro Alvarez"_s) },
        { u"xmp-creators-inverted"_s, xmpCreators(u"Lindqvist, Anna"_s, u"Alvarez, Pedro"_s) },
        { u"cover-citation"_s,
            u"\\def\\covercitation{Journal of Things, Volume 34, Number 6, February 2013}"
            "\\def\\paperhead{Journal of Things 34 (2013) 2079--2080}\\input{cover}"_s },
        { u"cover-citation-parenthesised"_s,
            u"\\def\\covercitation{Journal of Things, 2013, 34(6), 2079--2080}"
            "\\def\\paperhead{Journal of Things 34 (2013) 2079--2080}\\input{cover}"_s },
    };
    // Here pdflatex gets TeX code in place of a file name. Without -jobname the output would be
    // named after the file that is read, and pages30 and pages31 would both be written as
    // many-pages.pdf, the second over the first.
    for (const auto &[name, source] : variants) {
        QProcess latex;
        latex.setWorkingDirectory(m_dir.path());
        latex.start(u"pdflatex"_s,
            { u"-interaction=batchmode"_s, u"-halt-on-error"_s, u"-jobname="_s + name, source });
        QVERIFY2(latex.waitForFinished(60000) && latex.exitCode() == 0, qPrintable(name));
        m_pdfs.insert(name, m_dir.filePath(name + u".pdf"_s));
    }
    // Entered under a name that differs from the file's, and not typeset: the bytes come from the
    // test support and have no readable paper behind them.
    m_pdfs.insert(u"not-a-pdf"_s, writeFile(m_dir.path(), u"damaged.pdf"_s, pdfBytes()));
    // A page of text whose user password is "secret".
    QVERIFY(QFile::copy(sources.filePath(u"locked.pdf"_s), m_dir.filePath(u"locked.pdf"_s)));
    m_pdfs.insert(u"locked"_s, m_dir.filePath(u"locked.pdf"_s));
}

void TestPdfImportPlugin::cleanupTestCase()
{
    // The knowledge base is dropped by a static call, as it belongs to no single extractor. This
    // is done after the last test, when no further extraction needs it.
    MetadataExtractor::deleteKnowledgeBase();
}

// Takes the whole way through the manager, which picks the plug-in and runs the job itself; for
// this reason the result is awaited with waitForImport and not read straight after a call.
void TestPdfImportPlugin::paperImportedWithItsMetadata()
{
    ImportExportManager manager;
    // The unique_ptr takes over the job, so it is deleted also when one of the checks below
    // returns early.
    std::unique_ptr<ImportJob> job(manager.importFromFile(pdf(u"preprint"_s), false));
    QVERIFY(job);
    const QList<Document::Pointer> documents = waitForImport(job.get());
    QCOMPARE(documents.size(), 1);
    const Document::Pointer document = documents.first();
    QCOMPARE(document->fieldValue<QString>(Document::DoiField), u"10.5281/zenodo.1234567"_s);
    QCOMPARE(document->fieldValue<QString>(Document::ArxivIdField), u"arXiv:2103.01234v2"_s);
    QCOMPARE(document->fieldValue<QVariant>(Document::ImporterField).toInt(),
        int(Document::PdfImporter));
    QCOMPARE(document->files().size(), 1);
    QCOMPARE(document->files().first().localFilePath(), pdf(u"preprint"_s));
    QVERIFY(job->warnings().isEmpty());

    QCOMPARE(document->fieldValue<QString>(Document::TitleField), paperTitle);
    // Each author is a list of the given name followed by the family name, and the authors keep
    // the order printed on the paper; a swap at either level fails the comparison.
    QCOMPARE(document->authors(),
        (QList<QStringList> { { u"Maria"_s, u"Keller"_s }, { u"Thomas"_s, u"Brandt"_s } }));
    QCOMPARE(document->year(), 2018);
}

// Both rows share one set of expectations: an empty first page must neither hide the citation nor
// move the page numbers.
void TestPdfImportPlugin::journalArticleGetsItsCitation_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("journal article") << u"journal"_s;
    QTest::newRow("behind a blank page") << u"journal-blank-first"_s;
}

void TestPdfImportPlugin::journalArticleGetsItsCitation()
{
    QFETCH(QString, name);
    PdfImportPlugin plugin;
    const QList<Document::Pointer> documents = importWith(&plugin, pdf(name));
    QCOMPARE(documents.size(), 1);
    const Document::Pointer document = documents.first();
    // This DOI holds parentheses and a colon. A reader that ended it at the colon would give
    // 10.1111/1365-2664(2010)47 and lose the final 512.
    QCOMPARE(document->fieldValue<QString>(Document::DoiField), u"10.1111/1365-2664(2010)47:512"_s);
    QCOMPARE(document->type(), Document::JournalArticle);

    QCOMPARE(
        document->fieldValue<QString>(Document::PublicationField), u"Journal of Applied Ecology"_s);
    QCOMPARE(document->fieldValue<QString>(Document::VolumeField), u"47"_s);
    QCOMPARE(document->fieldValue<QString>(Document::PagesField), u"512-513"_s);
    QCOMPARE(document->year(), 2010);
}

// Shows first that the packet really carries the word processor's title, and only then that the
// import passes it over. Without the first half the test would also pass on a sample that had lost
// its packet.
void TestPdfImportPlugin::wordProcessorTitleInXmpIsNotTaken()
{
    const QString path = pdf(u"word-xmp"_s);
    XmpExtractor xmp(path);
    // values() is filled by extract(), so the order of these two calls matters.
    xmp.extract();
    QCOMPARE(xmp.values().value(u"dc:title"_s), QStringList { u"Microsoft Word - paper.docx"_s });

    PdfImportPlugin plugin;
    const QList<Document::Pointer> documents = importWith(&plugin, path);
    QCOMPARE(documents.size(), 1);
    const QString title = documents.first()->fieldValue<QString>(Document::TitleField);
    QVERIFY2(!title.contains(u"Microsoft Word"_s), qPrintable(title));
    // With the packet's title rejected, the one printed on the page has to take its place; a
    // record with no title at all would pass the check above but not this one.
    QCOMPARE(title, paperTitle);
}

void TestPdfImportPlugin::doiOfTheXmpPacketIsTaken()
{
    PdfImportPlugin plugin;
    const QList<Document::Pointer> documents = importWith(&plugin, pdf(u"xmp-doi"_s));
    QCOMPARE(documents.size(), 1);
    QCOMPARE(documents.first()->fieldValue<QString>(Document::DoiField),
        u"10.1016/j.cell.2009.01.042"_s);
}

// Each row places a DOI differently, in running text, in the packet, or near a reference list. The
// rows are kept apart by their layout, so a failing row names the kind of place that is no longer
// read properly.
void TestPdfImportPlugin::doiIsTakenWhole_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("doi");
    // The variant prints "10.1111/1365-2664(2010)47:" on one line and "512" on the next. The two
    // have to be joined without a space, or the DOI ends at its colon.
    QTest::newRow("in the text, broken after its colon")
        << u"journal-doi-broken"_s << u"10.1111/1365-2664(2010)47:512"_s;
    // The semicolon belongs to the DOI as well: cutting there would drop ";2-O" from its end.
    QTest::newRow("in the XMP packet") << u"xmp-doi-colon"_s << u"10.1111/1365-2664(2010)47:512;2-O"_s;
    QTest::newRow("in the text, broken after a point above a heading's number")
        << u"doi-link"_s << u"10.1016/j.jhydrol.2019.01.002"_s;
    // The packet writes the identifier as info:doi/10.1111/..., and the record must hold it
    // without that prefix.
    QTest::newRow("as the XMP packet's identifier")
        << u"xmp-identifier-colon"_s << u"10.1111/1365-2664(2010)47:512"_s;
    QTest::newRow("in the page's foot below the reference list, in the list's size")
        << u"foot-doi"_s << u"10.1111/1365-2664.13579"_s;
    QTest::newRow("in the page's foot below a list whose last line is a page range")
        << u"foot-doi-pages-alone"_s << u"10.1111/1365-2664.13579"_s;
    // \footdoi is emptied here, and the DOI is set in footnote size, pulled up by 9pt to sit right
    // under the list. The line above it is only "101--117.", so neither a wide gap nor a normal
    // last reference marks where the list ends.
    QTest::newRow("in a smaller note right below a list whose last line is a page range")
        << u"note-doi-below-pages-alone"_s << u"10.1111/1365-2664.13579"_s;
}

void TestPdfImportPlugin::doiIsTakenWhole()
{
    QFETCH(QString, name);
    QFETCH(QString, doi);
    PdfImportPlugin plugin;
    const QList<Document::Pointer> documents = importWith(&plugin, pdf(name));
    QCOMPARE(documents.size(), 1);
    // An exact comparison, so that a DOI with trailing text from the next line fails just as a
    // shortened one does.
    QCOMPARE(documents.first()->fieldValue<QString>(Document::DoiField), doi);
}

// The packets differ in prism:aggregationType. Under "journal" the volume 12 and number 3 are
// taken; under "book" the packet's 1 and 1 must not reach the record.
void TestPdfImportPlugin::volumeAndNumberOfTheXmpPacket_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("volume");
    QTest::addColumn<QString>("issue");
    QTest::newRow("a journal's") << u"xmp-journal"_s << u"12"_s << u"3"_s;
    // A proceedings' class writes placeholders that the paper never prints.
    QTest::newRow("a proceedings' placeholders") << u"xmp-proceedings"_s << QString() << QString();
    // The page prints "68 (1992) 1779--1790", so the volume comes from the text. The issue stays
    // empty: finding one value on the page must not let the packet's number fill in the other.
    QTest::newRow("a proceedings' placeholders beside a volume the page prints")
        << u"xmp-proceedings-volume"_s << u"68"_s << QString();
}

void TestPdfImportPlugin::volumeAndNumberOfTheXmpPacket()
{
    QFETCH(QString, name);
    QFETCH(QString, volume);
    QFETCH(QString, issue);
    PdfImportPlugin plugin;
    const QList<Document::Pointer> documents = importWith(&plugin, pdf(name));
    QCOMPARE(documents.size(), 1);
    QCOMPARE(documents.first()->fieldValue<QString>(Document::TitleField),
        u"Gene regulatory networks in yeast"_s);
    // Where a row expects nothing, the field has to read back as an empty string; QString compares
    // null and empty as equal, so an unset field and an empty one both pass.
    QCOMPARE(documents.first()->fieldValue<QString>(Document::VolumeField), volume);
    QCOMPARE(documents.first()->fieldValue<QString>(Document::IssueField), issue);
}

// The two variants name the same people, so both rows expect the same list. The comma in an
// inverted item parts family name from given name; taken for a separator between authors it would
// make four authors out of two.
void TestPdfImportPlugin::authorsOfTheXmpPacket_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("given names first") << u"xmp-creators"_s;
    QTest::newRow("each item family name first") << u"xmp-creators-inverted"_s;
}

void TestPdfImportPlugin::authorsOfTheXmpPacket()
{
    QFETCH(QString, name);
    PdfImportPlugin plugin;
    const QList<Document::Pointer> documents = importWith(&plugin, pdf(name));
    QCOMPARE(documents.size(), 1);
    QCOMPARE(documents.first()->authors(),
        (QList<QStringList> { { u"Anna"_s, u"Lindqvist"_s }, { u"Pedro"_s, u"Alvarez"_s } }));
}

// Tests the recognition of the cover sheet by itself and then its effect on the import, so a
// failure shows which of the two went wrong.
void TestPdfImportPlugin::coverSheetDoesNotBecomeTheTitle()
{
    QFile file(pdf(u"cover"_s));
    QVERIFY(file.open(QIODevice::ReadOnly));
    PdfTextExtractor text;
    text.setDevice(&file);
    QStringList pages;
    for (int page = 1; page <= 2; ++page) {
        QStringList lines;
        for (const OldClient::Line &line : text.GetLines(page, -1, 0, true))
            lines.append(line.GetText());
        pages.append(lines.join(u'\n'));
    }
    // The decision takes the following page's text as well as the page's own, which is why two
    // pages are collected above.
    QVERIFY(MetadataExtractor::isCoverPage(pages.at(0), pages.at(1)));

    PdfImportPlugin plugin;
    const QList<Document::Pointer> documents = importWith(&plugin, pdf(u"cover"_s));
    QCOMPARE(documents.size(), 1);
    const Document::Pointer document = documents.first();
    const QString title = document->fieldValue<QString>(Document::TitleField);
    QVERIFY2(!title.contains(u"Research Archive"_s), qPrintable(title));
    // Identifiers are still read from every page, the cover sheet included.
    QCOMPARE(document->fieldValue<QString>(Document::DoiField), u"10.5281/zenodo.1234567"_s);
    QCOMPARE(title, paperTitle);
}

// The same issue, 6, is written once as "Volume 34, Number 6" and once as "34(6)"; both have to be
// understood.
void TestPdfImportPlugin::issueOfTheCoverSheetsCitation_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("volume and number") << u"cover-citation"_s;
    QTest::newRow("the issue in parentheses after the volume") << u"cover-citation-parenthesised"_s;
}

void TestPdfImportPlugin::issueOfTheCoverSheetsCitation()
{
    // The paper's head gives the volume and year; the cover sheet's citation the issue too.
    QFETCH(QString, name);
    PdfImportPlugin plugin;
    const QList<Document::Pointer> documents = importWith(&plugin, pdf(name));
    QCOMPARE(documents.size(), 1);
    const Document::Pointer document = documents.first();
    QCOMPARE(document->fieldValue<QString>(Document::VolumeField), u"34"_s);
    // The paper's own head reads "34 (2013)", the same shape as "34(6)" on the cover sheet. The
    // number in parentheses after a volume is thus not enough by itself: 2013 is the year and must
    // not become the issue.
    QCOMPARE(document->fieldValue<QString>(Document::IssueField), u"6"_s);
}

void TestPdfImportPlugin::fileWithoutTextIsKept_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("warning");
    // The file's name, its extension included.
    QTest::newRow("scanned pages") << u"scan"_s << u"scan.pdf"_s << noTextWarning;
    QTest::newRow("damaged file") << u"not-a-pdf"_s << u"damaged.pdf"_s << noTextWarning;
    // This file differs from an empty one in its message only: the user is told about the
    // password, while title and attachment are handled as in the other rows.
    QTest::newRow("protected by a password")
        << u"locked"_s << u"locked.pdf"_s
        << u"Quillery was not able to extract the full text or document metadata from the PDF, "
           "because it is protected by a password. The file was added as it is."_s;
}

// Text that cannot be read must not cost the user the file: the import still gives one record,
// titled by the file's name, with the file attached and exactly one warning.
void TestPdfImportPlugin::fileWithoutTextIsKept()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    QFETCH(QString, warning);
    PdfImportPlugin plugin;
    QStringList warnings;
    const QList<Document::Pointer> documents = importWith(&plugin, pdf(name), &warnings);
    QCOMPARE(documents.size(), 1);
    const Document::Pointer document = documents.first();
    QCOMPARE(document->fieldValue<QString>(Document::TitleField), title);
    QCOMPARE(document->files().size(), 1);
    QCOMPARE(document->files().first().localFilePath(), pdf(name));
    // The hash is taken from the file itself, so it has to be there even when no text is. The
    // duplicate search asks the library by this hash.
    QVERIFY(!document->files().first().hash().isEmpty());
    QCOMPARE(warnings, QStringList { warning });
}

void TestPdfImportPlugin::downloadedFileWithoutTextKeepsItsAddress()
{
    // The local copy of a download is named by its content's hash.
    const QString copy = m_dir.filePath(u"3f2a9c41d0.pdf"_s);
    QVERIFY(QFile::copy(pdf(u"scan"_s), copy));
    // The address is only data here; nothing is fetched from it, as the job reads the local copy.
    const QUrl address(u"https://example.org/papers/scan.pdf"_s);
    PdfImportPlugin plugin;
    ImportJob job(&plugin, new QFile(copy), address); // the job owns the file
    // The two addresses serve different ends. The one given to the constructor is expected back in
    // the record's urls(), while this call points the job at the local copy, which becomes the
    // attached file.
    job.setUrl(QUrl::fromLocalFile(copy));
    job.setFriendlyName(u"scan @ example.org"_s);
    QSignalSpy completed(&job, &ImportJob::importCompleted);
    job.run();
    QCOMPARE(completed.size(), 1);
    const QList<Document::Pointer> documents
        = completed.first().at(0).value<QList<Document::Pointer>>();
    QCOMPARE(documents.size(), 1);
    // For a local file the title falls back to the file's name; for a download that name would be
    // a bare hash, so the friendly name is expected instead.
    QCOMPARE(documents.first()->fieldValue<QString>(Document::TitleField), u"scan @ example.org"_s);
    QCOMPARE(documents.first()->urls(), QList<QUrl> { address });
    QCOMPARE(documents.first()->files().size(), 1);
    QCOMPARE(documents.first()->files().first().localFilePath(), copy);
}

// The extractor throws as soon as lines are read. The test passes only if the exception stays
// inside the import and the outcome is a record with its file, a title from the file's name and a
// warning that differs from the one for files without text.
void TestPdfImportPlugin::failingExtractionKeepsTheFile()
{
    FailingPlugin plugin;
    QStringList warnings;
    const QList<Document::Pointer> documents = importWith(&plugin, pdf(u"preprint"_s), &warnings);
    QCOMPARE(warnings,
        QStringList { u"Quillery was not able to extract the document metadata from the PDF, "
                      "which may be damaged. The file was added as it is."_s });
    QCOMPARE(documents.size(), 1);
    QCOMPARE(documents.first()->files().size(), 1);
    QCOMPARE(documents.first()->files().first().localFilePath(), pdf(u"preprint"_s));
    QCOMPARE(documents.first()->fieldValue<QString>(Document::TitleField), u"preprint.pdf"_s);
}

void TestPdfImportPlugin::skipMetadataGivesIdentifiersOnly()
{
    PdfImportPlugin plugin;
    // The mode has to be set before the import runs, as the extraction takes place within
    // importWith.
    plugin.setExtractionMode(MetadataExtractor::IdentifiersOnly);
    const QList<Document::Pointer> documents = importWith(&plugin, pdf(u"preprint"_s));
    QCOMPARE(documents.size(), 1);
    const Document::Pointer document = documents.first();
    QCOMPARE(document->fieldValue<QString>(Document::DoiField), u"10.5281/zenodo.1234567"_s);
    QCOMPARE(document->fieldValue<QString>(Document::ArxivIdField), u"arXiv:2103.01234v2"_s);
    QCOMPARE(document->type(), Document::JournalArticle);
    QVERIFY(document->authors().isEmpty());
    // Zero stands for an unknown year. Together with the empty author list it shows that the pages
    // were searched for identifiers but not for the paper's description.
    QCOMPARE(document->year(), 0);
    // In this mode the printed title is not looked for, so the record gets the file's name, just
    // as a paper without text does.
    QCOMPARE(document->fieldValue<QString>(Document::TitleField), u"preprint.pdf"_s);
    QCOMPARE(document->files().size(), 1);
}

// Calls the extractor directly, so that the test can cancel at a chosen step and count the steps
// that follow.
void TestPdfImportPlugin::cancellingStopsTheRun()
{
    QFile file(pdf(u"preprint"_s));
    QVERIFY(file.open(QIODevice::ReadOnly));
    PdfTextExtractor text;
    text.setDevice(&file);
    XmpExtractor xmp(pdf(u"preprint"_s));
    // Serves only as the flag that processText looks at. It is never run, so it needs neither a
    // plug-in nor a file.
    ImportJob job(nullptr, nullptr, QUrl());
    MetadataExtractor extractor;
    extractor.setExtractionMode(MetadataExtractor::FullExtraction);
    QList<int> steps;
    // Extractor and test live on one thread, so this runs within processText, between two steps.
    // The cancel at step 3 is therefore in place before step 4 could begin. A failed QCOMPARE in
    // here leaves only the lambda, not the test function.
    connect(&extractor, &MetadataExtractor::progressChanged, this,
        [&](const QString &, int completed, int total) {
            QCOMPARE(total, 16);
            steps.append(completed);
            if (completed == 3)
                job.cancel();
        });
    // False means that the run was cut short; the three recorded steps show that it stopped at
    // once, and no half-filled document may be left behind.
    QVERIFY(!extractor.processText(&text, &xmp, &job));
    QCOMPARE(steps, (QList<int> { 1, 2, 3 }));
    QVERIFY(extractor.extractedDocuments().isEmpty());

    // A run that is not cancelled goes through the fourteen steps and the identifiers.
    ImportJob other(nullptr, nullptr, QUrl());
    // Without this the three steps of the first run would be counted too, giving 18 instead of 15.
    // The lambda is still connected and cancels the first job again at step 3, but this run looks
    // at the other job and goes on.
    steps.clear();
    QVERIFY(extractor.processText(&text, &xmp, &other));
    QCOMPARE(steps.size(), 15);
    QCOMPARE(extractor.extractedDocuments().size(), 1);
}

void TestPdfImportPlugin::cancelWhileReadingTheTextWarnsOfNothing()
{
    // A cancelled import stops the text's reading at its first page: the paper has text all the
    // same, and no warning may call it empty or scanned.
    const QString path = pdf(u"preprint"_s);
    PdfImportPlugin plugin;
    auto *file = new QFile(path); // owned by the job
    // Opened by hand because importDocuments is called directly below, without the job's run() in
    // between.
    QVERIFY(file->open(QIODevice::ReadOnly));
    ImportJob job(&plugin, file, QUrl::fromLocalFile(path));
    // Cancelled before the import begins, so that the very first check inside it already finds the
    // job cancelled and the outcome does not depend on timing.
    job.cancel();
    QVERIFY(plugin.importDocuments(&job, file).isEmpty());
    QCOMPARE(job.warnings(), QStringList());
}

// The rows sit on both sides of the limit. With 30 pages the ISBN is not found although the source
// is the same, so it must be printed after page 2; with 31 pages the search reaches it, and the
// ISBN turns the record into a book.
void TestPdfImportPlugin::identifierPagesFollowTheLength_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("isbn");
    QTest::addColumn<Document::Type>("type");
    QTest::newRow("30 pages: pages 1 and 2 only")
        << u"pages30"_s << QString() << Document::JournalArticle;
    QTest::newRow("31 pages: pages 1 to 7, a book")
        << u"pages31"_s << u"9783161484100"_s << Document::Book;
}

void TestPdfImportPlugin::identifierPagesFollowTheLength()
{
    QFETCH(QString, name);
    QFETCH(QString, isbn);
    QFETCH(Document::Type, type);
    // The static shortcut goes from path to record without a plug-in or a job.
    const Document::Pointer document = MetadataExtractor::extractFile(pdf(name));
    QVERIFY(document);
    QCOMPARE(document->fieldValue<QString>(Document::IsbnField), isbn);
    QCOMPARE(document->type(), type);
}

// The rows hold no expected lines, only the request: the extractor itself supplies the answer to
// compare with. A negative count reads to the end of the page, and a negative start counts from
// its end, so start -3 with count 3 asks for the last three lines.
void TestPdfImportPlugin::adapterServesPageSlices_data()
{
    QTest::addColumn<int>("skipped");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("start");
    QTest::newRow("whole first page") << 0 << 1 << -1 << 0;
    QTest::newRow("first lines") << 0 << 2 << 3 << 0;
    QTest::newRow("from the middle") << 0 << 2 << 4 << 5;
    QTest::newRow("last lines") << 0 << 2 << 3 << -3;
    // Starts 500 lines before the end of a page that is shorter, and the row below starts well
    // past the end. Neither may read outside the page, and both must give what the extractor gives
    // for the same request.
    QTest::newRow("more lines from the end than the page has") << 0 << 1 << 5 << -500;
    QTest::newRow("start past the end") << 0 << 2 << 2 << 500;
    QTest::newRow("negative count reads to the end") << 0 << 2 << -2 << 4;
    // With one page skipped the adapter renumbers the rest: its page 1 is page 2 of the file, and
    // its page 2 is page 3.
    QTest::newRow("cover skipped: page 1 is the paper") << 1 << 1 << -1 << 0;
    QTest::newRow("cover skipped: last lines of page 2") << 1 << 2 << 2 << -2;
}

void TestPdfImportPlugin::adapterServesPageSlices()
{
    QFETCH(int, skipped);
    QFETCH(int, page);
    QFETCH(int, count);
    QFETCH(int, start);
    QFile file(pdf(u"cover"_s));
    QVERIFY(file.open(QIODevice::ReadOnly));
    PdfTextExtractor text;
    text.setDevice(&file);
    const PdfTextExtractorAdapter adapter(&text, skipped);
    QCOMPARE(adapter.GetNumberOfPages(), text.pageCount() - skipped);
    // The whole page first, so that the slice below comes from what the adapter kept.
    adapter.GetLines(unsigned(page), -1, 0);
    QStringList expected;
    // The extractor counts the file's own pages, so the skipped ones are added back. Rotated words
    // are left out, as the adapter leaves them out too.
    for (const OldClient::Line &line : text.GetLines(page + skipped, count, start, false))
        expected.append(line.GetText());
    QStringList actual;
    for (const Line &line : adapter.GetLines(unsigned(page), count, start))
        actual.append(line.GetText());
    QCOMPARE(actual, expected);
    QVERIFY(adapter.GetLines(unsigned(adapter.GetNumberOfPages() + 1), -1, 0).isEmpty());
    // Page 0 does not exist. With one page skipped, 0 + 1 would name the cover sheet, so the
    // adapter has to refuse the number before it adds the skipped pages.
    QVERIFY(adapter.GetLines(0, -1, 0).isEmpty());
}

// Proves first that the page does hold the rotated word, by extracting the text with rotated words
// included. Only then does its absence from the adapter's lines mean anything.
void TestPdfImportPlugin::adapterLeavesOutRotatedWords()
{
    QFile file(pdf(u"cover"_s));
    QVERIFY(file.open(QIODevice::ReadOnly));
    PdfTextExtractor text;
    text.setDevice(&file);
    QString pageText;
    QTextStream out(&pageText);
    QVERIFY(text.extractText(&out, 0, 1, TextExtractor::ExtractRotatedText, nullptr));
    out.flush();
    QVERIFY(pageText.contains(u"Sideways"_s));

    const PdfTextExtractorAdapter adapter(&text);
    QStringList lines;
    for (const Line &line : adapter.GetLines(1, -1, 0))
        lines.append(line.GetText());
    // Guards the check below: an adapter that returned no lines at all would also lack the rotated
    // word.
    QVERIFY(lines.join(u' ').contains(u"Research Archive"_s));
    QVERIFY(!lines.join(u' ').contains(u"Sideways"_s));
}

void TestPdfImportPlugin::adapterWithoutDocumentHasNoPages()
{
    // No device is set, so there is an extractor but no document. The null pointer further down is
    // the other case without pages, and both have to answer quietly with zero pages and no lines.
    PdfTextExtractor text;
    const PdfTextExtractorAdapter adapter(&text);
    QCOMPARE(adapter.GetNumberOfPages(), 0);
    QVERIFY(adapter.GetLines(1, -1, 0).isEmpty());
    const PdfTextExtractorAdapter none(nullptr);
    QCOMPARE(none.GetNumberOfPages(), 0);
    QVERIFY(none.GetLines(1, -1, 0).isEmpty());
}

// Provides a main() with a core application and no GUI, which is enough for the event loop that
// waitForImport needs. The .moc file is included because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_GUILESS_MAIN(TestPdfImportPlugin)
#include "tst_PdfImportPlugin.moc"
