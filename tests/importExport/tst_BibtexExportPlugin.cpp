#include "ImportTestSupport.h"

#include <BibtexRoundTrip.h>
#include <data/records/DocumentFile.h>
#include <importExport/BibtexExportPlugin.h>
#include <importExport/BibtexGenerator.h>
#include <importExport/BibtexImportPlugin.h>
#include <importExport/BibtexParser.h>
#include <importExport/ExportJob.h>
#include <importExport/ImportExportManager.h>
#include <importExport/ImportJob.h>
#include <importExport/ImportPluginRegistry.h>
#include <shared/GlobalSettings.h>
#include <shared/NameParser.h>
#include <shared/Settings.h>
#include <shared/WorkerJob.h>

#include <QBuffer>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using Persons = QList<QStringList>;

namespace {

QString exportText(const QList<Document::Pointer> &documents, const QString &header = {},
    WorkerJob *job = nullptr, const QHash<QString, QString> &abbreviations = {})
{
    BibtexExportPlugin plugin;
    plugin.setHeader(header);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    plugin.exportDocuments(job, &buffer, documents, abbreviations);
    return QString::fromUtf8(buffer.data());
}

// The key of each entry, in the order written.
QStringList writtenKeys(const QString &written)
{
    QStringList keys;
    for (const QString &line : written.split(u'\n')) {
        if (line.startsWith(u'@'))
            keys.append(line.mid(line.indexOf(u'{') + 1).remove(u','));
    }
    return keys;
}

Document::Pointer keyed(const QString &key)
{
    // Without the title a new document starts with.
    Document::Pointer document = Document::create();
    document->setFields({ { Document::CitationKeyField, key } });
    return document;
}

} // namespace

class TestBibtexExportPlugin : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void goldenEntries();
    void fields_data();
    void fields();
    void headerAndEmptyEntries();
    void writesAnEntryRecord();
    void fieldNamesLoseControlCharacters();
    void linesStartingWithAnEntryStayInTheValue();
    void valuesReadBackAsWritten_data();
    void valuesReadBackAsWritten();
    void numberAndIssueReadBack_data();
    void numberAndIssueReadBack();
    void keysAreUniqueAndValid();
    void repeatedKeysAreWrittenOnce();
    void generateCitationKeysStoresKeys();
    void keysOfOneBaseTakeTheFirstFreeSuffix_data();
    void keysOfOneBaseTakeTheFirstFreeSuffix();
    void cancelledJobKeepsWrittenEntries();
    void writeErrorIsReported();
    void publicationAbbreviationsFollowTheSetting();
    void bibtexAndBiberReadTheOutput();
    void realFilesComeBackThroughBiber_data();
    void realFilesComeBackThroughBiber();
    void exportJobThroughTheManager();

private:
    QList<Document::Pointer> sampleDocuments();
    QString writeSample(const QString &name);

    MemoryLibrary m_library;
    QTemporaryDir m_dir;
};

void TestBibtexExportPlugin::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
}

void TestBibtexExportPlugin::init()
{
    Settings::global()->setValue(Settings::Bibtex_EscapeSpecialChars, true, Settings::SessionOnly);
    Settings::global()->setValue(
        Settings::Bibtex_UsePublicationAbbreviations, false, Settings::SessionOnly);
}

// Documents that use every field the writer knows, with the values that need care.
QList<Document::Pointer> TestBibtexExportPlugin::sampleDocuments()
{
    Document::Pointer article = Document::create();
    article->setType(Document::JournalArticle);
    article->setFieldValue(Document::CitationKeyField, u"Müller 2020, part"_s);
    article->setFieldValue(Document::TitleField, u"Über {DNA} repair: 50% of α-helices"_s);
    article->setFieldValue(Document::ShortTitleField, u"über repair"_s);
    article->setFieldValue(Document::AuthorsField,
        QVariant::fromValue(Persons { { u"Jürgen"_s, u"Müller"_s },
            { u"World health organization"_s }, { u"Donald"_s, u"E."_s, u"Knuth"_s } }));
    article->setFieldValue(Document::PublicationField, u"Journal of Things & Stuff"_s);
    article->setFieldValue(Document::YearField, 2020);
    article->setFieldValue(Document::MonthField, 3);
    article->setFieldValue(Document::PagesField, u"12\u201315"_s);
    article->setFieldValue(Document::VolumeField, u"7"_s);
    article->setFieldValue(Document::IssueField, u"2"_s);
    article->setFieldValue(Document::DoiField, u"10.1000/a_b%c"_s);
    article->setFieldValue(Document::IssnField, u"1234-5678"_s);
    article->setFieldValue(Document::AbstractField, u"Line one~two #3 $x^2$ \\ end"_s);
    article->setFieldValue(Document::ArxivIdField, u"hep-th/9901001"_s);
    article->setFieldValue(Document::PmidField, QVariant::fromValue(qulonglong(123456789012)));
    article->setFieldValue(Document::LanguageField, u"english"_s);
    article->setKeywords({ u"repair"_s, u"dna"_s });
    article->setTags({ u"to read"_s, u"dna"_s });
    article->setUrls({ QUrl(u"https://example.org/~user/paper_1.pdf?a=1&b=2"_s) });
    article->setFiles({ DocumentFile(u"0123456789012345678901234567890123456789"_s,
                            QUrl::fromLocalFile(u"/home/me/papers/a;b:c.pdf"_s), QUrl()),
        DocumentFile(QString(), QUrl(), QUrl()) });
    article->setNote(u"A plain note"_s);

    Document::Pointer report = Document::create();
    report->setType(Document::Report);
    report->setFieldValue(Document::CitationKeyField, u"smith99"_s);
    report->setFieldValue(Document::TitleField, u"lower case only"_s);
    report->setFieldValue(
        Document::AuthorsField, QVariant::fromValue(Persons { { u"Ann"_s, u"Smith"_s } }));
    report->setFieldValue(Document::InstitutionField, u"Naïve Institute"_s);
    report->setFieldValue(Document::SeriesNumberField, u"TR-7"_s);
    report->setFieldValue(Document::IssueField, u"4"_s);
    report->setFieldValue(Document::YearField, 1999);
    report->setFieldValue(Document::MonthField, 13);
    report->setFieldValue(Document::ArxivIdField, u"1501.00001"_s);
    report->setFieldValue(Document::CityField, u"Köln"_s);

    Document::Pointer thesis = Document::create();
    thesis->setType(Document::Thesis);
    thesis->setFieldValue(Document::ImporterField, QVariant::fromValue(Document::BibTeXImporter));
    thesis->setSourceType(u"mastersthesis"_s);
    thesis->setFieldValue(Document::CitationKeyField, u"thesis1"_s);
    thesis->setFieldValue(Document::TitleField, u"A Thesis"_s);
    thesis->setFieldValue(Document::InstitutionField, u"Some University"_s);
    thesis->setFieldValue(Document::EditorsField,
        QVariant::fromValue(Persons { { u"Émile"_s, u"Zola"_s }, { u"Ana"_s, u"Ruiz"_s },
            { u"Paul"_s, u"Campbell"_s, u"(Beloit College, 700 College St., Beloit, WI)"_s } }));

    Document::Pointer web = Document::create();
    web->setType(Document::WebPage);
    web->setFieldValue(Document::TitleField, u"Web page"_s);
    web->setFieldValue(Document::DateAccessedField, u"2024-05-01"_s);
    web->setFieldValue(Document::PublicationField, u"Proceedings of Web"_s);

    return { article, report, thesis, web };
}

void TestBibtexExportPlugin::goldenEntries()
{
    const QList<Document::Pointer> documents = sampleDocuments();
    Folder *child = new Folder(u"Sub, folder"_s, m_library.folder, m_library.folder,
        &m_library.store); // owned by its parent folder
    QVERIFY(child->setParentFolder(m_library.folder));
    child->accept({ documents.at(0) });
    m_library.folder->accept({ documents.at(0) });

    const QString written = exportText(documents, u"Generated for a test"_s);
    QFile golden(QFINDTESTDATA("data/export-golden.bib"));
    QVERIFY(golden.open(QIODevice::ReadOnly));
    QCOMPARE(written.toUtf8(), golden.readAll());
}

struct FieldCase
{
    Document::Type type;
    Document::Field field;
    QVariant value;
    QString expected; // the entry's lines after the key line, "" for none
};
Q_DECLARE_METATYPE(FieldCase)

void TestBibtexExportPlugin::fields_data()
{
    QTest::addColumn<FieldCase>("row");
    auto add = [](const char *name, FieldCase row) { QTest::newRow(name) << row; };
    add("lower-case title in one pair of braces",
        { Document::Generic, Document::TitleField, u"all small"_s, u"title = {all small}"_s });
    add("capital anywhere gives two pairs",
        { Document::Generic, Document::TitleField, u"the DNA"_s, u"title = {{the DNA}}"_s });
    add("month three is a bare macro",
        { Document::Generic, Document::MonthField, 3, u"month = mar"_s });
    add("year before the common era",
        { Document::Generic, Document::YearField, -379, u"year = {-379}"_s });
    add("month zero is left out", { Document::Generic, Document::MonthField, 0, QString() });
    add("hyphen doubled",
        { Document::Generic, Document::PagesField, u"3-7"_s, u"pages = {3--7}"_s });
    add("pages the reader would not give back as written",
        { Document::Generic, Document::PagesField, u"3\u20137, 9-10"_s,
            u"pages = {3\u20137, 9-10}"_s });
    add("issue is the number",
        { Document::Generic, Document::IssueField, u"4"_s, u"number = {4}"_s });
    add("number of a report",
        { Document::Report, Document::RevisionNumberField, u"99-02"_s, u"number = {99-02}"_s });
    add("number of a patent",
        { Document::Patent, Document::RevisionNumberField, u"US 123"_s, u"number = {US 123}"_s });
    add("number of a book in its series",
        { Document::Book, Document::SeriesNumberField, u"5"_s, u"number = {5}"_s });
    // Older versions kept a report's number in its issue.
    add("issue of a report from an older library",
        { Document::Report, Document::IssueField, u"99-02"_s, u"number = {99-02}"_s });
    add("arXiv id without class",
        { Document::Generic, Document::ArxivIdField, u"1501.00001"_s,
            u"archivePrefix = {arXiv}\narxivId = {1501.00001}\n"
            u"eprint = {1501.00001}"_s });
    add("link to an arXiv mirror kept whole, no e-print",
        { Document::Generic, Document::ArxivIdField, u"https://mirror.example/abs/1501.00001"_s,
            u"arxivId = {https://mirror.example/abs/1501.00001}"_s });
    add("braces of the text escaped and balanced",
        { Document::Generic, Document::TitleField, u"a} b {c"_s, u"title = {{a\\} b \\{c}}"_s });
    add("no-break space is a tie",
        { Document::Generic, Document::TitleField, u"see\u00a0p. 4"_s, u"title = {see~p. 4}"_s });
    add("tilde is the character",
        { Document::Generic, Document::TitleField, u"home~user, x ~ y"_s,
            u"title = {home\\~{}user, x \\~{} y}"_s });
    add("capitals protected by the title's braces",
        { Document::Generic, Document::TitleField, u"on sRNA use"_s,
            u"title = {{on sRNA use}}"_s });
    add("unknown command written as it is",
        { Document::Generic, Document::TitleField, u"\\bibcorporate{A\u00df} \u00df"_s,
            u"title = {{\\bibcorporate{A\u00df} \\ss}}"_s });
    add("symbol commands that older versions kept as written stay commands",
        { Document::Generic, Document::TitleField, u"x \\to y, 5\\textdegree{}C"_s,
            u"title = {{x \\to y, 5\\textdegree{}C}}"_s });
    add("no placeholder title",
        { Document::Generic, Document::TitleField, u"No Title"_s, QString() });
    add("doi not encoded",
        { Document::Generic, Document::DoiField, u"10.1/x_y%z~w"_s, u"doi = {10.1/x_y%z~w}"_s });
    add("institution of a report",
        { Document::Report, Document::InstitutionField, u"MIT"_s, u"institution = {MIT}"_s });
    add("organization of proceedings",
        { Document::ConferenceProceedings, Document::InstitutionField, u"ACM"_s,
            u"organization = {ACM}"_s });
    add("access date",
        { Document::Book, Document::DateAccessedField, u"2024-01-01"_s,
            u"urldate = {2024-01-01}"_s });
    add("single-part name protected",
        { Document::Generic, Document::AuthorsField,
            QVariant::fromValue(Persons { { u"European space agency"_s }, { u"Plato"_s } }),
            u"author = {{European space agency} and Plato}"_s });
    add("blanks around name parts left out",
        { Document::Generic, Document::AuthorsField,
            QVariant::fromValue(Persons { { u" John "_s, u"Smith "_s } }),
            u"author = {Smith, John}"_s });
    add("en and em dashes as TeX writes them, hyphens kept apart",
        { Document::Generic, Document::TitleField, u"a\u2013b\u2014c -- d"_s,
            u"title = {a--b---c -{}- d}"_s });
    // Written side by side, they read back as a run of hyphens.
    add("dashes side by side kept apart",
        { Document::Generic, Document::TitleField, u"a\u2014\u2014b\u2013-c"_s,
            u"title = {a---{}---b--{}-c}"_s });
    add("suffix in the third part",
        { Document::Generic, Document::AuthorsField,
            QVariant::fromValue(Persons { { u"John"_s, u"Randall Jr."_s },
                { u"Ed"_s, u"Ford II"_s }, { u"Thomas"_s, u"Weir, Jr."_s } }),
            u"author = {Randall, Jr., John and Ford, II, Ed and {Weir, Jr.}, Thomas}"_s });
    // biber skips an entry with a name of more than two commas unless braces open and end it.
    add("name of many commas opens and ends with a brace",
        { Document::Generic, Document::EditorsField,
            QVariant::fromValue(Persons { { u"Paul"_s, u"J"_s, u"Campbell"_s,
                                              u"(Beloit College, 700 College St., Beloit, WI)"_s },
                { u"Ann"_s, u"B"_s, u"Smith, Jones, Ltd"_s } }),
            u"editor = {{(Beloit College, 700 College St., Beloit, WI)}, Paul J. {Campbell} and "
            u"{Smith, Jones, Ltd}, Ann {B.}}"_s });
    add("given names with accents",
        { Document::Generic, Document::AuthorsField,
            QVariant::fromValue(Persons { { u"Émile"_s, u"Zola"_s } }),
            u"author = {Zola, \\'{E}mile}"_s });
    // The reader keeps an unknown command's brackets as written, across the name's comma.
    add("given name inside an unknown command's brackets",
        { Document::Generic, Document::AuthorsField,
            QVariant::fromValue(Persons { { u"\u00ff]"_s, u"\u00e9"_s, u"\\M["_s },
                { u"\\N["_s, u"\u00ff]"_s, u"Doe"_s }, { u"x]"_s, u"Roe \\M[\u00ff"_s } }),
            u"author = {\\M[, \u00ff] \\'{e} and Doe, \\N[ \u00ff] and Roe \\M[\u00ff, x]}"_s });
    // A part's own "=" is braced, or the name would read in biblatex's keyed form.
    add("name parts with an equals sign",
        { Document::Generic, Document::AuthorsField,
            QVariant::fromValue(Persons { { u"given=Hugo"_s, u"family=Vries"_s } }),
            u"author = {{family=Vries}, {given=Hugo}}"_s });
}

void TestBibtexExportPlugin::fields()
{
    QFETCH(FieldCase, row);
    Document::Pointer document = keyed(u"k"_s);
    document->setType(row.type);
    document->setFieldValue(row.field, row.value);
    QStringList lines = exportText({ document }).split(u'\n');
    const QString keyLine = u"@"_s + BibtexImportPlugin::documentToBibtexType(row.type) + u"{k"_s;
    QCOMPARE(lines.takeFirst(), keyLine + u',');
    QCOMPARE(lines.takeLast(), QString());
    QCOMPARE(lines.takeLast(), u"}"_s);
    QStringList fieldLines;
    for (const QString &line : std::as_const(lines)) {
        // Every document has a title; it only counts where the row is about it.
        if (row.field == Document::TitleField || !line.startsWith(u"title = "_s))
            fieldLines.append(line.endsWith(u',') ? line.chopped(1) : line);
    }
    QCOMPARE(fieldLines.join(u'\n'), row.expected);
}

void TestBibtexExportPlugin::headerAndEmptyEntries()
{
    QCOMPARE(exportText({}), QString());
    QCOMPARE(exportText({}, u"% head"_s), u"% head\n"_s);
    QCOMPARE(exportText({}, u"% head\n\n"_s), u"% head\n\n"_s);
    Document::Pointer document = keyed(u"empty"_s);
    QCOMPARE(exportText({ document }), u"@misc{empty,\n}\n"_s);
}

// The record the reader gives: each name once, with its latest value; names as formatNames gives
// them, other values encoded.
void TestBibtexExportPlugin::writesAnEntryRecord()
{
    BibtexParser::Entry entry;
    entry.type = u"article"_s;
    entry.key = u"k"_s;
    entry.fields.insert(u"title"_s, u"The DNA & \u00e9"_s);
    entry.fields.insert(u"author"_s, u"M\\\"{u}ller, J."_s);
    entry.fields.insert(u"keywords"_s, u"old"_s);
    entry.fields.insert(u"keywords"_s, u"new"_s);
    entry.fields.insert(u"month"_s, u"mar"_s);
    entry.fields.insert(u"note"_s, QString());
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    {
        BibtexGenerator generator(&buffer);
        generator.writeEntry(entry);
    }
    QCOMPARE(QString::fromUtf8(buffer.data()),
        u"@article{k,\nauthor = {M\\\"{u}ller, J.},\nkeywords = {new},\nmonth = mar,\n"
        u"title = {{The DNA \\& \\'{e}}}\n}\n"_s);
}

// biber skips control characters where it reads a name, and the reader does the same: the
// writer leaves them out, and a name of nothing else goes with its value.
void TestBibtexExportPlugin::fieldNamesLoseControlCharacters()
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        BibtexGenerator generator(&buffer);
        generator.writeEntry(u"misc"_s, u"k"_s,
            { { u"ti\x01tle\x7f"_s, u"t"_s }, { u"n"_s + QChar(0) + u"ote"_s, u"N"_s },
                { u"\x02\x1f"_s, u"dropped"_s }, { u"h\x85ow"_s, u"H"_s } });
    }
    const QString written = QString::fromUtf8(buffer.data());
    QCOMPARE(written, u"@misc{k,\nhow = {H},\nnote = {N},\ntitle = {t}\n}\n"_s);

    const QString biber = QStandardPaths::findExecutable(u"biber"_s);
    if (biber.isEmpty())
        QSKIP("biber is not installed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // With a name left as it was, biber would stop at the entry with a syntax error.
    QFile file(dir.filePath(u"names.bib"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(buffer.data());
    file.close();
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start(biber, { u"--tool"_s, u"--output-directory"_s, dir.path(), u"names.bib"_s });
    QVERIFY(process.waitForFinished(120000));
    const QString output = QString::fromUtf8(process.readAllStandardOutput())
        + QString::fromUtf8(process.readAllStandardError());
    QVERIFY2(process.exitCode() == 0 && !output.contains(u"ERROR"_s), qPrintable(output));
}

// A note that holds a BibTeX entry on a line of its own, or a letter the writer encodes with a
// brace ("@e\\`{A}" from "@eÀ"), comes back whole instead of as a second entry; so does such a
// line within the group of a command the reader keeps as written, or of a link broken over lines.
void TestBibtexExportPlugin::linesStartingWithAnEntryStayInTheValue()
{
    const QHash<QString, QString> fields { { u"note"_s, u"See:\n@book{k, title = {T}}"_s },
        { u"abstract"_s, u"a\n@e\u00c0"_s },
        { u"annote"_s, u"\\weblink[w]{http://mi\n@sym.example.org/x}. \\url{a\n@misc{b}}"_s } };
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        BibtexGenerator generator(&buffer);
        generator.writeEntry(u"misc"_s, u"k"_s, fields);
    }
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    BibtexParser parser(&buffer);
    QList<BibtexParser::Entry> entries;
    while (parser.hasNext())
        entries.append(parser.next());
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first().value(u"note"_s), fields.value(u"note"_s));
    QCOMPARE(entries.first().value(u"abstract"_s), fields.value(u"abstract"_s));
    // A link reads as its text.
    QCOMPARE(entries.first().value(u"annote"_s),
        u"\\weblink[w]{http://mi\n@sym.example.org/x}. a\n@misc{b}"_s);
}

void TestBibtexExportPlugin::valuesReadBackAsWritten_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    // The writer keeps dashes side by side apart with "{}"; in the group of a command the
    // reader keeps as written, the "{}" stays unless the reader knows it for the writer's.
    QTest::newRow("dashes side by side in a command's group")
        << u"note"_s << u"see \\glshyperlink[g]{a \u2014\u2014\u2013-b} and \u2014\u2014"_s;
    QTest::newRow("dashes side by side in an accent's group")
        << u"note"_s << u"\\k{m\u2014\u2014-} \\={\u2013\u2013}"_s;
    // An accent without a group takes the next character: over a tie or a sign it stays as
    // it was read, not as a backslash and a dot.
    QTest::newRow("accent without a group over what it cannot accent")
        << u"note"_s << u"e \\.~? or \\'$ or \\.\\foo"_s;
    // What an accent over nothing reads as: its spacing sign, which is no accent to write.
    QTest::newRow("accents' spacing signs")
        << u"title"_s << u"Journ\u00b4ees, Mara\u00af\u0131, x\u00a8y \u02cb\u02d8"_s;
    // Quotes side by side are kept apart with "{}", so that they do not read back as a double
    // quote; the quote that names an accent ("\\'" over a quote it cannot go on) is no quote.
    QTest::newRow("accent over a quote it cannot go on")
        << u"title"_s << u"V\\''yka, \\`'a and \\'''b"_s;
    QTest::newRow("a backslash before an accent over a quote")
        << u"note"_s << u"a\\\\''b and ``c''"_s;
    // The title's braces go round it: a backslash at its end would escape the closing one.
    QTest::newRow("accent over a backslash that ends the title") << u"title"_s << u"Ends \\k\\"_s;
    // The reader parts a command it keeps from a letter after it ("\\ci{}\u0160"): a command
    // word right before a letter was text ("\\textbackslash{}ci\u0160").
    QTest::newRow("backslash and a word before a letter")
        << u"note"_s << u"a \\ci\u0160x, \\foo\u00e9 and \\bar{}\u00e9"_s;
    // Names: each person as the export gives it, its parts read back alike. An accent over
    // a tie it cannot go on is a command kept as written, no tilde of the name's text.
    QTest::newRow("name with an accent over a tie") << u"author"_s << u"A \\'~b and \\.~c, D"_s;
    // The reader keeps what an unknown command's brackets hold as written: a given name that
    // opens them, closed by a given name after it, goes out as it is from the bracket on.
    QTest::newRow("given names inside an unknown command's brackets")
        << u"author"_s << u"Roe, \\M[\u00ff z] and Doe, Jo \\M[x\\ y]x and Poe, \\N[a, b c]"_s;
    // A name not in the keyed form whose parts hold "=": written bare, "key=value" pieces
    // would read back as the keyed form.
    QTest::newRow("name parts holding an equals sign")
        << u"author"_s << u"family=Vries, given=Hugo, prefix=de,ups erefix=false and Ann {=} Lee"_s;
    // Given names that are a suffix word alone, after an empty suffix part: written as a last
    // name's suffix ("Hill, Jr."), they would read back as one.
    QTest::newRow("given names that are a suffix word alone")
        << u"author"_s << u"Robert W. Hill,, Jr. and Lee, , III and Doe, {}, Sr"_s;
    // The reader reads the character references of HTML: a text holding one as its own text
    // (a paper on markup, a reference read from "&#38;amp;") keeps it.
    QTest::newRow("text like character references")
        << u"title"_s << u"Escaping &amp;, &lt;, &#8211;, &#x3b1; and &nbsp; in XML"_s;
    QTest::newRow("text like a reference of an ampersand")
        << u"journal"_s << u"a &#38; b &&#38; &quot;c&quot; R&D &foo;"_s;
    QTest::newRow("names like character references")
        << u"author"_s << u"M&amp;M, Ada and D&#252;rr, Jo &lt;"_s;
}

// Each value read from a file comes back from the writer as the reader gave it.
void TestBibtexExportPlugin::valuesReadBackAsWritten()
{
    QFETCH(QString, field);
    QFETCH(QString, value);
    const bool names = BibtexParser::isNameField(field);
    const QList<QStringList> persons
        = BibtexImportPlugin::toPersonList(BibtexParser::Entry::splitNameList(value));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    {
        BibtexGenerator generator(&buffer);
        generator.writeEntry(
            u"misc"_s, u"k"_s, { { field, names ? generator.formatNames(persons) : value } });
    }
    buffer.close();
    // TeX reads the file too: no ampersand or hash of the text goes out bare.
    static const QRegularExpression bare(u"(?<!\\\\)[&#]"_s);
    QVERIFY2(!QString::fromUtf8(buffer.data()).contains(bare), buffer.data().constData());
    buffer.open(QIODevice::ReadOnly);
    BibtexParser parser(&buffer);
    QVERIFY(parser.hasNext());
    const BibtexParser::Entry entry = parser.next();
    if (!names) {
        QCOMPARE(entry.value(field), value);
        return;
    }
    QCOMPARE(BibtexImportPlugin::toPersonList(entry.splitNames(field)), persons);
}

struct NumberCase
{
    Document::Type type;
    Document::Field numberField;
    QString number;
    QString issue;
};
Q_DECLARE_METATYPE(NumberCase)

void TestBibtexExportPlugin::numberAndIssueReadBack_data()
{
    QTest::addColumn<NumberCase>("row");
    auto add = [](const char *name, NumberCase row) { QTest::newRow(name) << row; };
    add("article's issue", { Document::JournalArticle, Document::IssueField, u"4"_s, u"4"_s });
    add("book's number in its series beside another issue",
        { Document::Book, Document::SeriesNumberField, u"5"_s, u"Fall"_s });
    add("book section's number in its series and the same issue",
        { Document::BookSection, Document::SeriesNumberField, u"s01"_s, u"s01"_s });
    add("report's number and the same issue",
        { Document::Report, Document::RevisionNumberField, u"7"_s, u"7"_s });
}

// A document's own number and its issue, exported and imported again, are both kept.
void TestBibtexExportPlugin::numberAndIssueReadBack()
{
    QFETCH(NumberCase, row);
    Document::Pointer document = keyed(u"k"_s);
    document->setType(row.type);
    document->setFieldValue(Document::TitleField, u"Numbered"_s);
    document->setFieldValue(row.numberField, row.number);
    document->setFieldValue(Document::IssueField, row.issue);
    const QString written = exportText({ document });

    BibtexImportPlugin plugin;
    auto *buffer = new QBuffer; // owned by the job
    buffer->setData(written.toUtf8());
    ImportJob job(&plugin, buffer, QUrl());
    job.run();
    const QList<Document::Pointer> read = job.documents();
    QCOMPARE(read.size(), 1);
    QCOMPARE(read.first()->type(), row.type);
    QCOMPARE(read.first()->fieldValue<QString>(row.numberField), row.number);
    QVERIFY2(read.first()->fieldValue<QString>(Document::IssueField) == row.issue,
        qPrintable(written));
}

void TestBibtexExportPlugin::keysAreUniqueAndValid()
{
    Document::Pointer typed = keyed(u"my key, 2"_s);
    Document::Pointer taken = keyed(u"Smith2001"_s);
    Document::Pointer escaped = keyed(u"Doe%2001\\b"_s);
    Document::Pointer apostrophe = keyed(u"o'brien:country"_s);
    Document::Pointer smith = Document::create();
    smith->setFieldValue(
        Document::AuthorsField, QVariant::fromValue(Persons { { u"J."_s, u"Smith"_s } }));
    smith->setFieldValue(Document::YearField, 2001);
    Document::Pointer nobody1 = Document::create();
    Document::Pointer nobody2 = Document::create();
    const QStringList keys
        = writtenKeys(exportText({ typed, smith, nobody1, nobody2, taken, escaped, apostrophe }));
    QCOMPARE(keys.size(), 7);
    QCOMPARE(keys.at(0), u"mykey2"_s);
    QCOMPARE(keys.at(4), u"Smith2001"_s);
    QCOMPARE(keys.at(5), u"Doe2001b"_s);
    // bibtex takes a key with an apostrophe, biber none: the writer for biber leaves it out.
    QCOMPARE(keys.at(6), u"o'brien:country"_s);
    BibtexExportPlugin forBiber;
    forBiber.setKeysReadableByBiber(true);
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    forBiber.exportDocuments(nullptr, &buffer, { apostrophe, keyed(u"obrien:country"_s) }, {});
    QCOMPARE(writtenKeys(QString::fromUtf8(buffer.data())),
        (QStringList { u"obrien:countrya"_s, u"obrien:country"_s }));
    QVERIFY(keys.at(1).startsWith(u"Smith2001"_s));
    QCOMPARE(QSet<QString>(keys.cbegin(), keys.cend()).size(), 7);
    // Keys made for the export are not stored in the documents.
    QVERIFY(smith->fieldValue<QString>(Document::CitationKeyField).isEmpty());
}

// A work imported twice holds its key twice: bibtex and biber would drop the second entry as a
// repeated one, also when the keys differ in letter case only.
void TestBibtexExportPlugin::repeatedKeysAreWrittenOnce()
{
    QList<Document::Pointer> documents;
    for (const QString &key : { u"Lee2010"_s, u"Lee2010"_s, u"lee2010"_s, u"Lee2010a"_s }) {
        Document::Pointer document = keyed(key);
        document->setFieldValue(Document::TitleField, u"Work %1"_s.arg(documents.size()));
        document->setFieldValue(
            Document::AuthorsField, QVariant::fromValue(Persons { { u"A."_s, u"Lee"_s } }));
        document->setFieldValue(Document::YearField, 2010);
        documents.append(document);
    }
    const QString written = exportText(documents);
    // The first holder keeps the key, and a key a later document holds is not taken from it.
    QCOMPARE(writtenKeys(written),
        (QStringList { u"Lee2010"_s, u"Lee2010b"_s, u"lee2010c"_s, u"Lee2010a"_s }));
    // The documents keep their own keys.
    QCOMPARE(documents.at(1)->fieldValue<QString>(Document::CitationKeyField), u"Lee2010"_s);

    const QString bibtex = QStandardPaths::findExecutable(u"bibtex"_s);
    if (bibtex.isEmpty())
        QSKIP("bibtex is not installed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile bib(dir.filePath(u"repeated.bib"_s));
    QVERIFY(bib.open(QIODevice::WriteOnly));
    bib.write(written.toUtf8());
    bib.close();
    QFile aux(dir.filePath(u"repeated.aux"_s));
    QVERIFY(aux.open(QIODevice::WriteOnly));
    aux.write("\\citation{*}\n\\bibdata{repeated}\n\\bibstyle{plain}\n");
    aux.close();
    QProcess process;
    process.setWorkingDirectory(dir.path());
    process.start(bibtex, { u"repeated"_s });
    QVERIFY(process.waitForFinished(60000));
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    QVERIFY2(!output.contains(u"Repeated entry"_s) && process.exitCode() < 2, qPrintable(output));
    QFile bbl(dir.filePath(u"repeated.bbl"_s));
    QVERIFY(bbl.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(bbl.readAll()).count(u"\\bibitem"_s), 4);
}

void TestBibtexExportPlugin::generateCitationKeysStoresKeys()
{
    BibtexExportPlugin plugin;
    QVERIFY(plugin.requiresCitationKeys());
    Document::Pointer given = keyed(u"given"_s);
    Document::Pointer first = Document::create();
    first->setFieldValue(
        Document::AuthorsField, QVariant::fromValue(Persons { { u"A."_s, u"Lee"_s } }));
    first->setFieldValue(Document::YearField, 2010);
    Document::Pointer second = Document::create();
    second->setFields(first->fields());
    QSet<QString> used { u"Lee2010"_s };
    plugin.generateCitationKeys(&used, { given, first, second });
    QCOMPARE(given->fieldValue<QString>(Document::CitationKeyField), u"given"_s);
    QCOMPARE(first->fieldValue<QString>(Document::CitationKeyField), u"Lee2010a"_s);
    QCOMPARE(second->fieldValue<QString>(Document::CitationKeyField), u"Lee2010b"_s);
    QVERIFY(!used.contains(u"given"_s));
}

// Each export is a list of documents: "Smith" by A. Smith of 1998, "-" without a person, "=K"
// holding the key K; "|" starts another export, of documents of their own. A key is the first
// the search from "a" (or from 2 for a document without a person) finds free among the keys
// the library's documents hold and those made before it, in one export as in the next, whether
// the keys are made first as File › Export and Copy As make them or by the writer itself.
void TestBibtexExportPlugin::keysOfOneBaseTakeTheFirstFreeSuffix_data()
{
    QTest::addColumn<bool>("keysMadeFirst");
    QTest::addColumn<QStringList>("documents");
    QTest::addColumn<QStringList>("keys");

    QStringList many(30, u"Smith"_s);
    QStringList manyKeys { u"Smith1998"_s };
    for (char16_t letter = u'a'; letter <= u'z'; ++letter)
        manyKeys.append(u"Smith1998"_s + QChar(letter));
    manyKeys << u"Smith1998ba"_s << u"Smith1998bb"_s << u"Smith1998bc"_s;
    struct Row
    {
        const char *name;
        QStringList documents;
        QStringList keys;
    };
    const QList<Row> rows {
        { "suffixes past z", many, manyKeys },
        { "keys the library holds skipped",
            { u"=Smith1998"_s, u"Smith"_s, u"=Smith1998b"_s, u"Smith"_s, u"Smith"_s },
            { u"Smith1998"_s, u"Smith1998a"_s, u"Smith1998b"_s, u"Smith1998c"_s,
                u"Smith1998d"_s } },
        { "documents without a person numbered",
            { u"-"_s, u"-"_s, u"=Unknown3"_s, u"-"_s, u"-"_s, u"Smith"_s },
            { u"Unknown"_s, u"Unknown2"_s, u"Unknown3"_s, u"Unknown4"_s, u"Unknown5"_s,
                u"Smith1998"_s } },
        { "a key held three times", { u"=Lee"_s, u"=Lee"_s, u"=lee"_s, u"=Leea"_s, u"=Lee"_s },
            { u"Lee"_s, u"Leeb"_s, u"leec"_s, u"Leea"_s, u"Leed"_s } },
        { "a held key's suffix beside the made ones",
            { u"=Smith1998a"_s, u"=Smith1998a"_s, u"Smith"_s, u"Smith"_s },
            { u"Smith1998a"_s, u"Smith1998aa"_s, u"Smith1998"_s, u"Smith1998b"_s } },
        { "a key freed between two exports",
            { u"=Smith1998"_s, u"=Smith1998a"_s, u"Smith"_s, u"-"_s, u"-"_s, u"|"_s,
                u"=Smith1998"_s, u"Smith"_s, u"-"_s },
            { u"Smith1998"_s, u"Smith1998a"_s, u"Smith1998b"_s, u"Unknown"_s, u"Unknown2"_s, u"|"_s,
                u"Smith1998"_s, u"Smith1998a"_s, u"Unknown"_s } },
    };
    for (const bool keysMadeFirst : { true, false }) {
        for (const Row &row : rows) {
            QTest::addRow(
                "%s, %s", keysMadeFirst ? "keys made first" : "keys made by the writer", row.name)
                << keysMadeFirst << row.documents << row.keys;
        }
    }
}

void TestBibtexExportPlugin::keysOfOneBaseTakeTheFirstFreeSuffix()
{
    QFETCH(bool, keysMadeFirst);
    QFETCH(QStringList, documents);
    QFETCH(QStringList, keys);

    QStringList written;
    for (const QString &exported : documents.join(u'\n').split(u"\n|\n"_s)) {
        QList<Document::Pointer> batch;
        for (const QString &spec : exported.split(u'\n')) {
            Document::Pointer document = Document::create();
            if (spec.startsWith(u'='))
                document->setFieldValue(Document::CitationKeyField, spec.mid(1));
            if (spec == u"Smith"_s) {
                document->setFieldValue(
                    Document::AuthorsField, QVariant::fromValue(Persons { { u"A."_s, spec } }));
            }
            document->setFieldValue(Document::YearField, 1998);
            batch.append(document);
        }
        BibtexExportPlugin plugin;
        if (keysMadeFirst) {
            QSet<QString> used = ImportExportManager::citationKeysOf(batch);
            plugin.generateCitationKeys(&used, batch);
        }
        if (!written.isEmpty())
            written.append(u"|"_s);
        written += writtenKeys(exportText(batch));
    }
    QCOMPARE(written, keys);
}

void TestBibtexExportPlugin::cancelledJobKeepsWrittenEntries()
{
    struct Job final : WorkerJob
    {
        bool isCanceled() const override { return completedSteps() >= 50; }
        void run() override { }
    } job;
    const QString written = exportText(
        { keyed(u"a"_s), keyed(u"b"_s), keyed(u"c"_s), keyed(u"d"_s) }, QString(), &job);
    QCOMPARE(written, u"@misc{a,\n}\n@misc{b,\n}\n"_s);
}

void TestBibtexExportPlugin::writeErrorIsReported()
{
    QFile full(u"/dev/full"_s);
    if (!full.open(QIODevice::WriteOnly))
        QSKIP("/dev/full is not available");
    BibtexExportPlugin plugin;
    plugin.setUrl(QUrl::fromLocalFile(u"/dev/full"_s));
    ExportJob job(nullptr, nullptr, {}, {});
    plugin.exportDocuments(&job, &full, { keyed(u"a"_s), keyed(u"b"_s) }, {});
    QCOMPARE(job.warnings().size(), 1);
    QVERIFY(job.warnings().first().contains(u"/dev/full"_s));
}

void TestBibtexExportPlugin::publicationAbbreviationsFollowTheSetting()
{
    Document::Pointer document = keyed(u"k"_s);
    document->setType(Document::JournalArticle);
    document->setFieldValue(Document::PublicationField, u"Journal of Tests"_s);
    const QHash<QString, QString> abbreviations { { u"Journal of Tests"_s, u"J. Tests"_s } };
    QVERIFY(exportText({ document }, {}, nullptr, abbreviations)
                .contains(u"journal = {Journal of Tests}"_s));
    Settings::global()->setValue(
        Settings::Bibtex_UsePublicationAbbreviations, true, Settings::SessionOnly);
    QVERIFY(
        exportText({ document }, {}, nullptr, abbreviations).contains(u"journal = {J. Tests}"_s));
}

QString TestBibtexExportPlugin::writeSample(const QString &name)
{
    const QString path = m_dir.filePath(name + u".bib"_s);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(exportText(sampleDocuments()).toUtf8());
    return path;
}

void TestBibtexExportPlugin::bibtexAndBiberReadTheOutput()
{
    const QString bibtex = QStandardPaths::findExecutable(u"bibtex"_s);
    const QString biber = QStandardPaths::findExecutable(u"biber"_s);
    if (bibtex.isEmpty() && biber.isEmpty())
        QSKIP("neither bibtex nor biber is installed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString path = writeSample(u"sample"_s);
    QVERIFY(QFile::copy(path, dir.filePath(u"sample.bib"_s)));

    if (!bibtex.isEmpty()) {
        QFile aux(dir.filePath(u"sample.aux"_s));
        QVERIFY(aux.open(QIODevice::WriteOnly));
        aux.write("\\citation{*}\n\\bibdata{sample}\n\\bibstyle{plain}\n");
        aux.close();
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.start(bibtex, { u"sample"_s });
        QVERIFY(process.waitForFinished(60000));
        const QString output = QString::fromUtf8(process.readAllStandardOutput());
        // Exit code 1 stands for warnings (an empty field a style wants); 2 for errors.
        QVERIFY2(
            process.exitCode() < 2 && !output.contains(u"error message"_s), qPrintable(output));
        QFile bbl(dir.filePath(u"sample.bbl"_s));
        QVERIFY(bbl.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(bbl.readAll()).count(u"\\bibitem"_s), 4);
    }
    if (!biber.isEmpty()) {
        QProcess process;
        process.setWorkingDirectory(dir.path());
        process.start(biber,
            { u"--tool"_s, u"--validate-datamodel"_s, u"--output-directory"_s, dir.path(),
                u"sample.bib"_s });
        QVERIFY(process.waitForFinished(120000));
        const QString output = QString::fromUtf8(process.readAllStandardOutput())
            + QString::fromUtf8(process.readAllStandardError());
        QVERIFY2(process.exitCode() == 0 && !output.contains(u"ERROR"_s), qPrintable(output));
    }
}

void TestBibtexExportPlugin::realFilesComeBackThroughBiber_data()
{
    QTest::addColumn<QString>("path");
    const QString root = u"/usr/share/texlive/texmf-dist/bibtex/bib/"_s;
    QTest::newRow("biblatex examples") << root + u"biblatex/biblatex/biblatex-examples.bib"_s;
    QTest::newRow("BibTeX examples") << root + u"base/xampl.bib"_s;
    QTest::newRow("jurabib examples") << root + u"jurabib/jbtest.bib"_s;
}

// Exported, read by biber as biblatex reads it, written anew by biber and read again: biber
// finds no error and the field values come back.
void TestBibtexExportPlugin::realFilesComeBackThroughBiber()
{
    QFETCH(QString, path);
    const QString biber = QStandardPaths::findExecutable(u"biber"_s);
    if (biber.isEmpty())
        QSKIP("biber is not installed");
    if (!QFileInfo::exists(path))
        QSKIP("the file is not installed");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const BibtexRoundTrip::Result result = BibtexRoundTrip::run(path, dir.path(), biber);
    QVERIFY2(result.biberError.isEmpty(), qPrintable(result.biberError));
    QVERIFY(result.values > 0);
    QVERIFY2(result.equal >= 0.98 * result.values,
        qPrintable(u"%1 of %2 values equal:\n%3"_s.arg(result.equal)
                       .arg(result.values)
                       .arg(result.changes.join(u'\n'))));
}

void TestBibtexExportPlugin::exportJobThroughTheManager()
{
    ImportExportManager manager;
    QVERIFY(manager.exportNameFilters().contains(u"BibTeX (*.bib)"_s));
    Document::Pointer document = Document::create();
    document->setFieldValue(
        Document::AuthorsField, QVariant::fromValue(Persons { { u"Kim"_s, u"Park"_s } }));
    document->setFieldValue(Document::YearField, 2015);
    document->setFieldValue(Document::TitleField, u"exported"_s);
    const QString path = m_dir.filePath(u"Selected.BIB"_s);
    std::unique_ptr<ExportJob> job(manager.exportToFile(path, { document }));
    QVERIFY(job);
    QSignalSpy finished(job.get(), &WorkerJob::finished);
    QVERIFY(finished.wait(20000));
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(written.readAll()),
        u"@misc{Park2015,\nauthor = {Park, Kim},\ntitle = {exported},\nyear = {2015}\n}\n"_s);
    // The library's document keeps the key it was exported with.
    QCOMPARE(document->fieldValue<QString>(Document::CitationKeyField), u"Park2015"_s);
}

QTEST_GUILESS_MAIN(TestBibtexExportPlugin)
#include "tst_BibtexExportPlugin.moc"
