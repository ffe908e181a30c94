/*
 * Runs the RIS import plugin over small RIS texts and real files and compares the documents that
 * come out, field by field, with what a reader of the record would expect. Two paths lead in:
 * helpers that hand bytes in memory straight to the plugin, and one that runs a whole import job
 * over a local file, needed where links depend on the file's folder. Most tests are a pair, where
 * a data method fills a table and the method beside it runs once per row. The tests share one
 * temporary folder, which is checked before the first of them runs.
 */
#include "ImportTestSupport.h"

#include <importExport/ImportJob.h>
#include <importExport/formats/RisImportPlugin.h>
#include <shared/Locations.h>
#include <shared/NameParser.h>
#include <shared/NoteFormatter.h>

#include <QBuffer>
#include <QDirIterator>
#include <QProcess>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace Qt::StringLiterals;

namespace {

// Calls the plugin directly instead of running the job, so the job has no device and an empty URL
// here and serves to collect warnings and progress. With no file location there is no folder to
// look for attachments in, so tests about links to files go through importFile().
QList<Document::Pointer> importBytes(const QByteArray &bytes, QStringList *warnings = nullptr)
{
    // QBuffer ignores setData() while it is open, so the bytes have to be set before open(). The
    // buffer outlives the import call because it is a local of this function.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    RisImportPlugin plugin;
    ImportJob job(&plugin, nullptr, QUrl());
    const QList<Document::Pointer> documents = plugin.importDocuments(&job, &buffer);
    if (warnings)
        *warnings = job.warnings();
    return documents;
}

// Wraps bare field lines into one journal article. The fields must end with a line break, or the
// closing ER tag would become part of the last value. A null pointer comes back unless exactly one
// document was read, so callers check the pointer before using it; a record split in two fails
// just as a lost one does.
Document::Pointer importRecord(const QByteArray &fields, QStringList *warnings = nullptr)
{
    const QList<Document::Pointer> documents
        = importBytes("TY  - JOUR\n" + fields + "ER  - \n", warnings);
    return documents.size() == 1 ? documents.first() : Document::Pointer();
}

// Runs an import job over a local RIS file on this thread, as the manager does.
QList<Document::Pointer> importFile(const QString &path, QStringList *warnings = nullptr)
{
    // The plugin is declared before the job, which keeps a pointer to it. Locals are destroyed in
    // reverse order, so the plugin is still there when the job goes.
    RisImportPlugin plugin;
    // The URL must name the same file as the device: relative links and the "{dir}" links in
    // links_data() are judged by the folder the RIS file lies in.
    ImportJob job(&plugin, new QFile(path), QUrl::fromLocalFile(path)); // owns the file
    job.run();
    if (warnings)
        *warnings = job.warnings();
    return job.documents();
}

} // namespace

// Qt Test calls the private slots in the order they are declared, with initTestCase() before the
// others. A slot whose name ends in _data is no test but fills the table for the slot of the same
// name without that ending, so the two must be renamed together.
class TestRisImportPlugin : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void blankNameIsNoPerson();
    void strayEndOfRecordIsNoDocument_data();
    void strayEndOfRecordIsNoDocument();
    void recordsAsExportsWriteThem_data();
    void recordsAsExportsWriteThem();
    void contentTest_data();
    void contentTest();
    void types_data();
    void types();
    void fields_data();
    void fields();
    void englishMonthNamesInAnyLanguage();
    void peopleInFileOrder();
    void translatorsByTheirRole_data();
    void translatorsByTheirRole();
    void names_data();
    void names();
    void notesJoinedByEmptyLines();
    void links_data();
    void links();
    void progressOnADeviceWithoutSize();
    void utf16WithoutByteOrderMark_data();
    void utf16WithoutByteOrderMark();
    void halfOfASurrogatePair_data();
    void halfOfASurrogatePair();
    void bibutilsFilesReadWithTheirCountAndTitles();

    void filesAsToolsWriteThem_data();
    void filesAsToolsWriteThem();
private:
    // One folder for the whole run, deleted with its contents when the test object is destroyed.
    // The tests keep apart by names below it: "links" and "out" for links(), "pipe" for the
    // progress test and bibutils.ris for the converted files. Files made by one row are still
    // there for the next row.
    QTemporaryDir m_dir;
};

void TestRisImportPlugin::initTestCase()
{
    // Makes QStandardPaths give test folders in place of the user's own writable ones. It has to
    // happen before the first import, since links() deletes a file in the download folder and
    // imports a file of that name again.
    QStandardPaths::setTestModeEnabled(true);
    // A failed check in initTestCase() keeps the other tests from running, so they may take the
    // folder for granted.
    QVERIFY(m_dir.isValid());
}

// Each row is the start of a file and whether the plugin should claim it. The accepted rows show
// what may come before the type line (empty lines, a byte-order mark, a line with a broken
// character) and that the probe needs no closing ER line.
void TestRisImportPlugin::contentTest_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("type line") << QByteArray("\n\nTY  - JOUR\nER  - \n") << true;
    QTest::newRow("after a UTF-8 byte-order mark")
        << QByteArray("\xEF\xBB\xBFTY  - BOOK\n") << true;
    // The length is given because the literal holds zero bytes: built from the bare pointer, the
    // array would end at the first of them and hold just "T". The text is 11 characters of two
    // bytes each, hence 22. The _ba literals below keep their zero bytes by themselves.
    QTest::newRow("UTF-16 without a byte-order mark")
        << QByteArray("T\0Y\0 \0 \0-\0 \0B\0O\0O\0K\0\n\0", 22) << true;
    // Half a surrogate pair, U+DC00, standing alone in a line before the type's.
    QTest::newRow("UTF-16 holding half a surrogate pair")
        << "\xFF\xFE\0\xDC\n\0T\0Y\0 \0 \0-\0 \0B\0O\0O\0K\0\n\0"_ba << true;
    // The hard case for telling the byte order. The first pair is 00 DC, which read as big-endian
    // is a plain U+00DC, a letter, while the pairs after it, such as 54 00 for "T", have their
    // zero on the other side. The first pair alone would therefore point to the wrong order; the
    // lines that follow must outweigh it.
    QTest::newRow("UTF-16 without a byte-order mark holding half a surrogate pair")
        << "\0\xDC\n\0T\0Y\0 \0 \0-\0 \0B\0O\0O\0K\0\n\0T\0I\0 \0 \0-\0 \0A\0\n\0"_ba << true;
    // The tag of a type line is followed by two blanks and a dash. With one blank the line is
    // ordinary text, and accepting it would claim files of other kinds.
    QTest::newRow("one blank before the dash") << QByteArray("TY - JOUR\n") << false;
    // The type line starts at offset 120, behind 120 blanks, so a probe that looks at the first
    // 100 characters never meets it. Raising that limit in the plugin to more than 120 would turn
    // this row round.
    QTest::newRow("beyond the first 100 characters") << QByteArray(120, ' ') + "TY  - JOUR\n"
                                                     << false;
}

void TestRisImportPlugin::contentTest()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, accepted);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    // A fresh plugin answers for each row, so nothing remembered from an earlier probe can
    // influence the result.
    QCOMPARE(RisImportPlugin().canImportFrom(&buffer), accepted);
    // The probe has to leave the device where it found it. Whoever reads the file next starts from
    // the current position, and would otherwise miss the first lines and with them the type of the
    // first record.
    QCOMPARE(buffer.pos(), 0);
}

// Three outcomes are kept apart: a type with a counterpart in the library, a type that is known
// but has none (DATA and ABST become Generic without a warning), and an unknown one, FOO, which
// becomes Generic with a warning.
void TestRisImportPlugin::types_data()
{
    QTest::addColumn<QString>("risType");
    QTest::addColumn<Document::Type>("type");
    QTest::addColumn<bool>("warned");
    QTest::newRow("JOUR") << u"JOUR"_s << Document::JournalArticle << false;
    QTest::newRow("MGZN") << u"MGZN"_s << Document::MagazineArticle << false;
    QTest::newRow("ENCYC") << u"ENCYC"_s << Document::EncyclopediaArticle << false;
    QTest::newRow("CHAP") << u"CHAP"_s << Document::BookSection << false;
    QTest::newRow("RPRT") << u"RPRT"_s << Document::Report << false;
    QTest::newRow("ICOMM, as earlier versions wrote a web page")
        << u"ICOMM"_s << Document::WebPage << false;
    QTest::newRow("ELEC") << u"ELEC"_s << Document::WebPage << false;
    QTest::newRow("UNPB") << u"UNPB"_s << Document::WorkingPaper << false;
    QTest::newRow("GEN") << u"GEN"_s << Document::Generic << false;
    QTest::newRow("DATA has no type of its own") << u"DATA"_s << Document::Generic << false;
    QTest::newRow("ABST has no type of its own") << u"ABST"_s << Document::Generic << false;
    QTest::newRow("unknown") << u"FOO"_s << Document::Generic << true;
    // The tag is not matched in lower case, hence the warning, yet the document still becomes a
    // Book. Both halves matter: a change that accepts "book" silently fails this row, and so does
    // one that falls back to Generic.
    QTest::newRow("lower case book, through the source type")
        << u"book"_s << Document::Book << true;
}

void TestRisImportPlugin::types()
{
    QFETCH(QString, risType);
    QFETCH(Document::Type, type);
    QFETCH(bool, warned);
    QStringList warnings;
    // The type goes into the record exactly as the row gives it, so that the checks below can
    // expect it back in the source type and, for unknown ones, inside the warning's text.
    const QList<Document::Pointer> documents
        = importBytes("TY  - " + risType.toUtf8() + "\nT1  - A\nER  - \n", &warnings);
    // QCOMPARE returns from the method on failure, which keeps first() from being called on an
    // empty list.
    QCOMPARE(documents.size(), 1);
    QCOMPARE(documents.first()->type(), type);
    QCOMPARE(documents.first()->sourceType(), risType);
    QCOMPARE(
        documents.first()->fieldValue<int>(Document::ImporterField), int(Document::RisImporter));
    // The whole list is compared, so the warning must come exactly once, word for word, and a
    // known type must produce none.
    QCOMPARE(warnings,
        warned ? QStringList { u"RIS entry type %1 is unknown"_s.arg(risType) } : QStringList());
}

namespace {
// One record of a single type and the one field to look at afterwards. The value is the field's
// text form: numbers in plain digits ("5" for May, not "05"), lists joined by commas. An empty
// value means that the field must hold nothing; a stored 0 would read as "0" and fail. A record
// that matters for two fields has two rows.
struct FieldCase
{
    QByteArray type;
    QByteArray fields;
    Document::Field field;
    QString value;
};
} // namespace

// Rows that belong together often share the same input and differ in the field they look at, one
// saying where a value goes and the other that it does not also turn up elsewhere. Change such
// rows in pairs.
void TestRisImportPlugin::fields_data()
{
    QTest::addColumn<FieldCase>("row");
    // Publishers' exports carry the character references of their web pages.
    QTest::newRow("character references in a title") << FieldCase { "JOUR",
        "TI  - Salt &amp; pepper &#8211; a &quot;review&quot; &#x3b1;&lt;1\n", Document::TitleField,
        u"Salt & pepper \u2013 a \"review\" \u03b1<1"_s };
    QTest::newRow("character references in a journal's name") << FieldCase { "JOUR",
        "T2  - Food &amp; Function\n", Document::PublicationField, u"Food & Function"_s };
    // The named reference becomes a no-break space, U+00A0, and not an ordinary blank, so the
    // expected text differs from what it looks like on the screen. The reference for "less than"
    // is decoded too, although the result looks like the start of a tag.
    QTest::newRow("character references in an abstract")
        << FieldCase { "JOUR", "AB  - Rates rose by 5&nbsp;% (p &lt; 0.05).\n",
               Document::AbstractField, u"Rates rose by 5\u00a0% (p < 0.05)."_s };
    // None of these may be decoded: "&D" has no semicolon of its own, "&T;" and "&foo;" are no
    // known names, 0 is no character to print, and D800 is half of a surrogate pair and no
    // character by itself. Decoding has to leave such text untouched instead of dropping it.
    QTest::newRow("an ampersand that starts no reference stays")
        << FieldCase { "JOUR", "TI  - R&D at AT&T; &#0; &#xD800; &foo;\n", Document::TitleField,
               u"R&D at AT&T; &#0; &#xD800; &foo;"_s };
    // A control character's reference prints nothing and stays as written; a line end's or a
    // tab's reads as a blank.
    QTest::newRow("character references of control characters")
        << FieldCase { "JOUR", "TI  - a&#3;b &#x9F; c&#10;d&#9;e\n", Document::TitleField,
               u"a&#3;b &#x9F; c d e"_s };
    // The bytes 93, 94 and 96 tell Windows-1252 from Latin-1: in the first they are curly quotes
    // and an en dash, in the second control characters, which would be removed from the value. The
    // bytes E9, FC and EF are the same letters in both.
    QTest::newRow("a file in Windows-1252, as older writers make them")
        << FieldCase { "JOUR", "T1  - Caf\xe9 \x93M\xfcller\x94 \x96 na\xefve\n",
               Document::TitleField, u"Café “Müller” – naïve"_s };
    // One line is UTF-8 and another is not valid UTF-8. Were the encoding chosen once for the
    // whole file, the note's lone EF byte would make everything Windows-1252 and the title would
    // read "MÃ¼ller".
    QTest::newRow("a file joined from UTF-8 and Windows-1252 exports") << FieldCase { "JOUR",
        "T1  - M\xc3\xbcller\nN1  - na\xefve\n", Document::TitleField, u"M\u00fcller"_s };
    // Here both encodings meet in a single line, so choosing line by line is not enough either: C3
    // BC must be read as one letter and the EF a few bytes later as another.
    QTest::newRow("a line of UTF-8 with a word in Windows-1252, as joined texts give")
        << FieldCase { "JOUR", "T1  - M\xc3\xbcller na\xefve\n", Document::TitleField,
               u"M\u00fcller na\u00efve"_s };
    // A file cut short or written over leaves NULs and control bytes in a line.
    QTest::newRow("control characters are no part of a value")
        << FieldCase { "JOUR", QByteArray("T1  - Jones, Ann\0\x01\x1b garbage\x7f\n", 29),
               Document::TitleField, u"Jones, Ann garbage"_s };
    // The length, 40, covers the zero byte in the third line. That line holds nothing but control
    // characters; if it were joined to the title like the "in vivo" line, a blank would be left at
    // the end. The same holds for the blank after the first control character.
    QTest::newRow("control characters leave no blank at a value's ends") << FieldCase { "JOUR",
        QByteArray("T1  - \x15 First\n      in vivo\n\x15\0\nVL  - 12\n", 40), Document::TitleField,
        u"First in vivo"_s };
    // Order matters in the plugin: control characters have to go before the ends are trimmed.
    // Trimmed first, "12 " followed by the escape byte would keep its blank.
    QTest::newRow("a control character after a value's last blank")
        << FieldCase { "JOUR", "VL  - 12 \x1b\n", Document::VolumeField, u"12"_s };
    // A note differs from a title, whose continuation lines are joined by one blank: the line
    // break and the two blanks of indentation stay, and just the control characters go.
    QTest::newRow("control characters in a note, its lines kept") << FieldCase { "JOUR",
        "N1  - first\x02 line\n  second\x1f\n", Document::NoteField, u"first line\n  second"_s };
    // This row and the next two draw the line between plain text and HTML in a note. An address in
    // angle brackets and a comparison such as x<y are kept literally, while real paragraph and
    // bold tags are taken as markup and vanish from the text the user reads.
    QTest::newRow("a note's address in angle brackets")
        << FieldCase { "JOUR", "N1  - Contact <reprints@example.org> for copies\n",
               Document::NoteField, u"Contact <reprints@example.org> for copies"_s };
    QTest::newRow("a note's comparison") << FieldCase { "JOUR", "N1  - holds for x<y and y>z\n",
        Document::NoteField, u"holds for x<y and y>z"_s };
    QTest::newRow("a note in HTML, as some programs write their notes") << FieldCase { "JOUR",
        "N1  - <p>An <b>HTML</b> note</p>\n", Document::NoteField, u"An HTML note"_s };
    // The first of the two tags in the record wins, whatever its name, and the later one does not
    // overwrite it.
    QTest::newRow("T1 or TI, whichever comes first")
        << FieldCase { "JOUR", "TI  - first\nT1  - second\n", Document::TitleField, u"first"_s };
    // What BT means hangs on the type of the record. In a book it is the title, and being first it
    // also keeps T1 out; in an article it names the publication. The row after this one makes sure
    // that a book's title is not stored a second time as its publication.
    QTest::newRow("BT is the title of a book") << FieldCase { "BOOK",
        "BT  - Book title\nT1  - Later\n", Document::TitleField, u"Book title"_s };
    QTest::newRow("BT is not the publication of a book")
        << FieldCase { "BOOK", "BT  - Book title\n", Document::PublicationField, QString() };
    QTest::newRow("BT is the publication of an article") << FieldCase { "JOUR",
        "BT  - Proceedings\n", Document::PublicationField, u"Proceedings"_s };
    // JA stands first in the record and still loses to JO. It therefore can't be settled when its
    // line is read: the abbreviation has to be held until the record ends and used if the
    // publication is still empty, as in the row with JA alone.
    QTest::newRow("JA only when nothing else names the publication") << FieldCase { "JOUR",
        "JA  - J. Abbr.\nJO  - Journal\n", Document::PublicationField, u"Journal"_s };
    QTest::newRow("JA alone") << FieldCase { "JOUR", "JA  - J. Abbr.\n", Document::PublicationField,
        u"J. Abbr."_s };
    QTest::newRow("T3 series") << FieldCase { "BOOK", "T3  - Lecture Notes\n",
        Document::SeriesField, u"Lecture Notes"_s };
    // IS goes to three places by type: the report's own number, a book's number in its series, and
    // the issue of an article. The row below checks that a report's number is not stored as an
    // issue as well.
    QTest::newRow("IS of a report is its number")
        << FieldCase { "RPRT", "IS  - 99-02\n", Document::RevisionNumberField, u"99-02"_s };
    QTest::newRow("IS of a report is no issue")
        << FieldCase { "RPRT", "IS  - 99-02\n", Document::IssueField, QString() };
    QTest::newRow("IS of a book is its number in its series")
        << FieldCase { "BOOK", "IS  - 5\n", Document::SeriesNumberField, u"5"_s };
    QTest::newRow("IS of an article is its issue")
        << FieldCase { "JOUR", "IS  - 4\n", Document::IssueField, u"4"_s };
    QTest::newRow("first year of a range")
        << FieldCase { "BOOK", "PY  - 1965\u20131981\n", Document::YearField, u"1965"_s };
    QTest::newRow("year with a letter")
        << FieldCase { "BOOK", "PY  - 2003a///\n", Document::YearField, u"2003"_s };
    for (const char *year : { "c2004", "[2004]", "\xc2\xa9 2004", "2004.", "[ca. 2004?]",
             "2004, c2003", "2004 [c2003]", "2004, \xc2\xa9 2003." }) {
        QTest::addRow("a catalogue's year %s", year) << FieldCase { "BOOK",
            "PY  - " + QByteArray(year) + "\n", Document::YearField, u"2004"_s };
    }
    // Five digits in a row are no year, and the reader must not cut four of them out, which would
    // give 1234 or 2345.
    QTest::newRow("a number in brackets that is no year")
        << FieldCase { "BOOK", "PY  - [12345]\n", Document::YearField, QString() };
    QTest::newRow("full date, year")
        << FieldCase { "JOUR", "Y1  - 2004/05/12/\n", Document::YearField, u"2004"_s };
    QTest::newRow("full date, day")
        << FieldCase { "JOUR", "Y1  - 2004/05/12/\n", Document::DayField, u"12"_s };
    // The rows here show how several dates of a record are merged part by part. PY gives 1999, and
    // Y1 can't replace it with 2004; but PY has no month, so month 6 is taken from Y1.
    QTest::newRow("earliest year wins")
        << FieldCase { "JOUR", "PY  - 1999\nY1  - 2004/06\n", Document::YearField, u"1999"_s };
    QTest::newRow("month from a later date")
        << FieldCase { "JOUR", "PY  - 1999\nY1  - 2004/06\n", Document::MonthField, u"6"_s };
    // The minus sign belongs to the part: read as a number it is -2, outside 1 to 12, and the
    // month stays empty. It must not be mistaken for the dash of a date such as 2019-05-12 and
    // read as 2.
    QTest::newRow("a month out of range is none")
        << FieldCase { "JOUR", "Y1  - 1992/-2/\n", Document::MonthField, QString() };
    // A part out of range counts as missing instead of filling the place. From 2004/13/45 just the
    // year is usable, so the day is still open when DA comes and gives 02, stored as the number 2.
    QTest::newRow("a later date gives the day an earlier one had out of range")
        << FieldCase { "JOUR", "Y1  - 2004/13/45/\nDA  - 2004/05/02/\n", Document::DayField,
               u"2"_s };
    QTest::newRow("date with dashes, year")
        << FieldCase { "JOUR", "PY  - 2019-05-12\n", Document::YearField, u"2019"_s };
    QTest::newRow("date with dashes, day")
        << FieldCase { "JOUR", "Y1  - 2019-05-12\n", Document::DayField, u"12"_s };
    QTest::newRow("DA gives the month beside a year alone")
        << FieldCase { "JOUR", "PY  - 2019\nDA  - 2019/05/12/\n", Document::MonthField, u"5"_s };
    // DA comes before PY and Y2 in the record and must still give the month. Taking the month from
    // Y2, whose value carries a time of day and is the date of access, would make it 1 instead of
    // 5.
    QTest::newRow("DA's month before the date of access in Y2")
        << FieldCase { "JOUR", "DA  - 2019/05/12/\nPY  - 2019\nY2  - 2020/01/02/16:27:15\n",
               Document::MonthField, u"5"_s };
    // PY alone leaves month and day open, and Y2 must not fill them: the day somebody looked at a
    // page says nothing of when it appeared. The "Mar 3" rows below show the other side, where Y2
    // is the record's single date and does give month and day.
    QTest::newRow("no month from the date of access beside a year alone") << FieldCase { "JOUR",
        "PY  - 2019\nY2  - 2020/01/02/16:27:15\n", Document::MonthField, QString() };
    QTest::newRow("no day from the date of access beside a year alone") << FieldCase { "JOUR",
        "PY  - 2019\nY2  - 2020/01/02/16:27:15\n", Document::DayField, QString() };
    // DA is the first date in the record and complete, yet PY decides the year. The order of the
    // lines does not matter here, unlike between T1 and TI.
    QTest::newRow("DA gives no year over PY's")
        << FieldCase { "JOUR", "DA  - 2020/05/12/\nPY  - 2019\n", Document::YearField, u"2019"_s };
    QTest::newRow("month name and day")
        << FieldCase { "JOUR", "Y2  - Mar 3\n", Document::MonthField, u"3"_s };
    // From here on the dates are words and numbers in several orders. A number is told by what it
    // can be: 12 beside a month name is a day, 2019 a year. Names are matched without regard to
    // case and with or without a full stop, as in "MAY" and "Jun.".
    QTest::newRow("month name in capitals, and day")
        << FieldCase { "JOUR", "PY  - 2019\nDA  - MAY 12\n", Document::DayField, u"12"_s };
    QTest::newRow("day, then month name")
        << FieldCase { "JOUR", "PY  - 2019\nDA  - 12 May\n", Document::MonthField, u"5"_s };
    QTest::newRow("day, then month name: the day")
        << FieldCase { "JOUR", "PY  - 2019\nDA  - 12 May\n", Document::DayField, u"12"_s };
    QTest::newRow("year, then month name")
        << FieldCase { "JOUR", "DA  - 2019 May\n", Document::YearField, u"2019"_s };
    QTest::newRow("year, then month name: the month")
        << FieldCase { "JOUR", "DA  - 2019 May\n", Document::MonthField, u"5"_s };
    QTest::newRow("month name, then year")
        << FieldCase { "JOUR", "Y1  - June 2019\n", Document::YearField, u"2019"_s };
    QTest::newRow("abbreviated month name, then year")
        << FieldCase { "JOUR", "PY  - Jun. 2019\n", Document::YearField, u"2019"_s };
    QTest::newRow("month name, day and year")
        << FieldCase { "JOUR", "DA  - June 15, 2019\n", Document::YearField, u"2019"_s };
    QTest::newRow("month name, day and year: the day")
        << FieldCase { "JOUR", "DA  - June 15, 2019\n", Document::DayField, u"15"_s };
    // A season is neither a month nor an error: the word is passed over and the year behind it is
    // still found.
    QTest::newRow("season, then year")
        << FieldCase { "JOUR", "DA  - Spring 2019\n", Document::YearField, u"2019"_s };
    // A date in the order of the writer's country, the year last.
    QTest::newRow("month, day and year: the year")
        << FieldCase { "JOUR", "PY  - 06/15/2019\n", Document::YearField, u"2019"_s };
    QTest::newRow("month, day and year: the month")
        << FieldCase { "JOUR", "PY  - 06/15/2019\n", Document::MonthField, u"6"_s };
    // With the year last, the two numbers before it are told apart by range. In 06/15/2019 and in
    // 15.06.2019 the 15 can't be a month, so 6 is the month and 15 the day in both, whichever
    // country's order was used.
    QTest::newRow("day, month and year: the day")
        << FieldCase { "JOUR", "DA  - 15.06.2019\n", Document::DayField, u"15"_s };
    QTest::newRow("day, month and year: the month")
        << FieldCase { "JOUR", "DA  - 15.06.2019\n", Document::MonthField, u"6"_s };
    // 05/06/2019 is May 6 or June 5, and nothing in the value decides it. The month is left empty
    // instead of guessed, while the next row checks that the year, which is not in doubt, is kept.
    QTest::newRow("month and day that could be either way round give neither")
        << FieldCase { "JOUR", "PY  - 05/06/2019\n", Document::MonthField, QString() };
    QTest::newRow("month and day that could be either way round: the year")
        << FieldCase { "JOUR", "PY  - 05/06/2019\n", Document::YearField, u"2019"_s };
    // The 3 in "Mar 3" is a day. A reader that takes the first number it meets for the year would
    // store year 3.
    QTest::newRow("month name gives no year")
        << FieldCase { "JOUR", "Y2  - Mar 3\n", Document::YearField, QString() };
    QTest::newRow("N2 abstract") << FieldCase { "JOUR", "N2  - Short.\n", Document::AbstractField,
        u"Short."_s };
    // For abstracts length decides, not order: "Much longer." has 12 characters against 6 and
    // replaces N2. The row below sets the boundary: "Short." and "Other." have 6 each, and at
    // equal length the first one stays.
    QTest::newRow("a longer AB replaces N2") << FieldCase { "JOUR",
        "N2  - Short.\nAB  - Much longer.\n", Document::AbstractField, u"Much longer."_s };
    QTest::newRow("an equally long AB does not") << FieldCase { "JOUR",
        "N2  - Short.\nAB  - Other.\n", Document::AbstractField, u"Short."_s };
    QTest::newRow("keywords sorted") << FieldCase { "JOUR", "KW  - zeta\nKW  - alpha\n",
        Document::KeywordsField, u"alpha,zeta"_s };
    // Semicolons divide one value into several keywords, blanks around them are dropped, and the
    // empty piece after "zeta;" is no keyword. The result is sorted across both lines; the commas
    // in the expected text come from fields(), which joins the list.
    QTest::newRow("keywords of one line between semicolons")
        << FieldCase { "CONF", "KW  - keyword one;keyword two; alpha\nKW  - zeta;\n",
               Document::KeywordsField, u"alpha,keyword one,keyword two,zeta"_s };
    QTest::newRow("volume") << FieldCase { "JOUR", "VL  - 12\n", Document::VolumeField, u"12"_s };
    QTest::newRow("volume of a report is also its series number")
        << FieldCase { "RPRT", "VL  - 7\n", Document::SeriesNumberField, u"7"_s };
    // A tag that is not read for this type still ends the value before it. Were the SE line taken
    // for a continuation of VL, the volume would become "12 SE  - 3".
    QTest::newRow("volume before a tag the import does not read (a section)")
        << FieldCase { "JOUR", "VL  - 12\nSE  - 3\n", Document::VolumeField, u"12"_s };
    // Both tags name the issue, and the one that comes first in the record is kept: CP gives 3,
    // and the IS after it does not change it to 4.
    QTest::newRow("IS before CP") << FieldCase { "JOUR", "CP  - 3\nIS  - 4\n", Document::IssueField,
        u"3"_s };
    QTest::newRow("start and end page")
        << FieldCase { "JOUR", "SP  - 12\nEP  - 19\n", Document::PagesField, u"12-19"_s };
    // A first page equal to the last is written once, not as a range. The comparison is of text,
    // since an article number such as e1002 is no number.
    QTest::newRow("the same start and end page is one page")
        << FieldCase { "JOUR", "SP  - e1002\nEP  - e1002\n", Document::PagesField, u"e1002"_s };
    QTest::newRow("end page alone")
        << FieldCase { "JOUR", "EP  - 19\n", Document::PagesField, u"19"_s };
    QTest::newRow("SN of an article is its ISSN")
        << FieldCase { "JOUR", "SN  - 1234-5678\n", Document::IssnField, u"1234-5678"_s };
    QTest::newRow("SN of a book is its ISBN")
        << FieldCase { "BOOK", "SN  - 978-3-16\n", Document::IsbnField, u"978-3-16"_s };
    // SN is sorted by the shape of the number first and by the type of the record second. The type
    // says ISSN for an article, but 13 digits beginning with 978 are an ISBN wherever they stand.
    QTest::newRow("SN of an article that has an ISBN's shape is its ISBN") << FieldCase { "JOUR",
        "SN  - 978-1-4503-1234-5\n", Document::IsbnField, u"978-1-4503-1234-5"_s };
    // Both numbers must survive, each in its own field. The four rows from here cover two SN lines
    // and then one value holding both, with either number first, so neither the order nor the
    // separator may matter.
    QTest::newRow("SN holding an ISBN and then an ISSN, the ISSN") << FieldCase { "CHAP",
        "SN  - 978-3-16-148410-0\nSN  - 0302-9743\n", Document::IssnField, u"0302-9743"_s };
    QTest::newRow("SN holding an ISBN and then an ISSN, the ISBN") << FieldCase { "CHAP",
        "SN  - 978-3-16-148410-0\nSN  - 0302-9743\n", Document::IsbnField, u"978-3-16-148410-0"_s };
    QTest::newRow("SN of an ISSN and an ISBN in one value, the ISSN") << FieldCase { "CONF",
        "SN  - 978-3-16-148410-0; 0302-9743\n", Document::IssnField, u"0302-9743"_s };
    QTest::newRow("SN of an ISSN and an ISBN in one value, the ISBN") << FieldCase { "JOUR",
        "SN  - 0302-9743 978-3-16-148410-0\n", Document::IsbnField, u"978-3-16-148410-0"_s };
    // The second number stands on a line of its own without a tag, so it continues the SN value.
    // The expected field is the first number alone, without its "(Electronic)".
    QTest::newRow("SN of PubMed records, each with what it is")
        << FieldCase { "JOUR", "SN  - 1476-4687 (Electronic)\n0028-0836 (Linking)\n",
               Document::IssnField, u"1476-4687"_s };
    QTest::newRow("SN of an ISBN keeps what it is") << FieldCase { "BOOK",
        "SN  - 0-486-23929-2 (paperback)\n", Document::IsbnField, u"0-486-23929-2 (paperback)"_s };
    // Two ISSNs on one line with their notes stay together as they were written. Although CONF is
    // a type that may well have an ISBN, neither number has that shape, so the value goes to the
    // ISSN field.
    QTest::newRow("SN of a book's series, its ISSNs in one value with what they are")
        << FieldCase { "CONF", "SN  - 0302-9743 (print), 1611-3349 (electronic)\n",
               Document::IssnField, u"0302-9743 (print), 1611-3349 (electronic)"_s };
    // Ten-digit ISBNs count as ISBNs too, in an article as well. The value is kept whole with its
    // notes in brackets instead of being split into two numbers.
    QTest::newRow("SN of an article, ISBNs in one value with what they are")
        << FieldCase { "JOUR", "SN  - 0253339162 (cloth) 0253214556 (paper)\n", Document::IsbnField,
               u"0253339162 (cloth) 0253214556 (paper)"_s };
    // A report's or a patent's number, where catalogues and EndNote write it.
    QTest::newRow("SN of a report that is no ISBN is its number")
        << FieldCase { "RPRT", "SN  - w4509\n", Document::RevisionNumberField, u"w4509"_s };
    // The counterpart of the row above it: the number must be moved and not copied, or the report
    // would show "w4509" as an ISBN.
    QTest::newRow("SN of a report that is no ISBN is not its ISBN")
        << FieldCase { "RPRT", "SN  - w4509\n", Document::IsbnField, QString() };
    QTest::newRow("SN of a patent that is no ISBN is its number") << FieldCase { "PAT",
        "SN  - US6868123B1\n", Document::RevisionNumberField, u"US6868123B1"_s };
    QTest::newRow("SN of a report that has an ISBN's shape is its ISBN") << FieldCase { "RPRT",
        "SN  - 978-92-4-001313-1\n", Document::IsbnField, u"978-92-4-001313-1"_s };
    // A number given in IS is not replaced by the one in SN. SN fills the report's number where
    // nothing else has given it.
    QTest::newRow("SN of a report beside its number in IS leaves that number")
        << FieldCase { "RPRT", "IS  - TR-12\nSN  - w4509\n", Document::RevisionNumberField,
               u"TR-12"_s };
    // AD has two uses, and the four rows starting here separate them. CY always goes first;
    // without it AD is taken as the city when it looks like a place name, as "Lyon" does, but not
    // when it names a department or university or contains an e-mail address.
    QTest::newRow("AD, an author's address as most writers use it, leaves CY the city")
        << FieldCase { "BOOK", "CY  - Paris\nAD  - Dept. of Physics, Univ. of Lyon, France\n",
               Document::CityField, u"Paris"_s };
    QTest::newRow("AD is the city where no CY gives one")
        << FieldCase { "BOOK", "AD  - Lyon\n", Document::CityField, u"Lyon"_s };
    QTest::newRow("AD that names an institution is no city, also where no CY gives one")
        << FieldCase { "JOUR", "AD  - Department of Biology, University of Oslo, Norway\n",
               Document::CityField, QString() };
    QTest::newRow("AD that gives an e-mail address is no city")
        << FieldCase { "JOUR", "AD  - Oslo, Norway. kari.nordmann@example.no\n",
               Document::CityField, QString() };
    QTest::newRow("publisher") << FieldCase { "BOOK", "PB  - Springer\n", Document::PublisherField,
        u"Springer"_s };
    // For a thesis and a report the publisher's name is stored as the institution, and the
    // publisher stays empty. This holds as long as the record has no institution of its own: with
    // IN present, PB is the publisher again, as the last row of this group shows.
    QTest::newRow("the publisher of a thesis is its university")
        << FieldCase { "THES", "PB  - MIT\n", Document::InstitutionField, u"MIT"_s };
    QTest::newRow("a thesis has no publisher beside its university")
        << FieldCase { "THES", "PB  - MIT\n", Document::PublisherField, QString() };
    QTest::newRow("the publisher of a report is its institution")
        << FieldCase { "RPRT", "PB  - CERN\n", Document::InstitutionField, u"CERN"_s };
    QTest::newRow("a report's institution written apart leaves its publisher")
        << FieldCase { "RPRT", "PB  - Springer\nIN  - CERN\n", Document::PublisherField,
               u"Springer"_s };
    QTest::newRow("language") << FieldCase { "JOUR", "LA  - French\n", Document::LanguageField,
        u"French"_s };
    QTest::newRow("edition") << FieldCase { "BOOK", "ET  - 2nd\n", Document::EditionField,
        u"2nd"_s };
    // ET is the version of a program and the edition of a book. The row below checks that the
    // program's "2.1" does not appear as an edition as well.
    QTest::newRow("a program's version")
        << FieldCase { "COMP", "ET  - 2.1\n", Document::RevisionNumberField, u"2.1"_s };
    QTest::newRow("a program's version is no edition")
        << FieldCase { "COMP", "ET  - 2.1\n", Document::EditionField, QString() };
    QTest::newRow("a book's edition")
        << FieldCase { "BOOK", "ET  - 2nd\n", Document::EditionField, u"2nd"_s };
    QTest::newRow("chapter of a book section")
        << FieldCase { "CHAP", "SE  - 3\n", Document::ChapterField, u"3"_s };
    QTest::newRow("a newspaper's section is no chapter")
        << FieldCase { "NEWS", "SE  - A1\n", Document::ChapterField, QString() };
    QTest::newRow("a newspaper's section")
        << FieldCase { "NEWS", "SE  - A1\n", Document::SectionsField, u"A1"_s };
    QTest::newRow("institution") << FieldCase { "RPRT", "IN  - CERN\n", Document::InstitutionField,
        u"CERN"_s };
    QTest::newRow("DOI") << FieldCase { "JOUR", "DO  - 10.1000/xyz\n", Document::DoiField,
        u"10.1000/xyz"_s };
    // M3 normally says what sort of work it is. A value that is a DOI, with or without the "doi:"
    // in front, goes to the DOI field with the prefix removed, and the next row checks that it is
    // not kept as the type of work too.
    QTest::newRow("DOI that older writers give in M3")
        << FieldCase { "JOUR", "M3  - doi: 10.1111/j.1365-2486.2008.01774.x\n", Document::DoiField,
               u"10.1111/j.1365-2486.2008.01774.x"_s };
    QTest::newRow("a DOI in M3 is no type of work") << FieldCase { "JOUR",
        "M3  - 10.1000/xyz\nDO  - 10.1000/xyz\n", Document::UserTypeField, QString() };
    QTest::newRow("type of work in M3")
        << FieldCase { "THES", "M3  - PhD thesis\n", Document::UserTypeField, u"PhD thesis"_s };
    // The DOI is stored bare, without the resolver's address, so that the same article compares
    // equal whether its record gave the link or the number.
    QTest::newRow("DOI written as its resolver link")
        << FieldCase { "JOUR", "DO  - https://doi.org/10.1016/j.cell.2020.01.001\n",
               Document::DoiField, u"10.1016/j.cell.2020.01.001"_s };
}

// Reads the one field a row names from a record built around the row's lines, which must end with
// a line break as in importRecord(). The result is compared as text, so that strings, numbers and
// lists can share one table.
void TestRisImportPlugin::fields()
{
    QFETCH(FieldCase, row);
    const QList<Document::Pointer> documents
        = importBytes("TY  - " + row.type + "\n" + row.fields + "ER  - \n");
    QCOMPARE(documents.size(), 1);
    // Fetched as a plain variant because the field's type differs from row to row. A list is
    // joined by commas, as the keyword rows expect; a number turns into digits, and a field
    // without a value into an empty text.
    const QVariant value = documents.first()->fieldValue<QVariant>(row.field);
    QString text = value.typeId() == QMetaType::QStringList ? value.toStringList().join(u',')
                                                            : value.toString();
    // A note as the user reads it.
    if (row.field == Document::NoteField)
        text = NoteFormatter::noteXmlToPlainText(text);
    QCOMPARE(text, row.value);
}

// "Mar" is the English abbreviation and not the German one, so the test passes just when month
// names are looked up in English and not in the user's language.
void TestRisImportPlugin::englishMonthNamesInAnyLanguage()
{
    // A default-constructed QLocale is the default in force at that moment, kept here so that it
    // can be put back.
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const Document::Pointer document = importRecord("Y2  - Mar 3\n");
    // The default is restored before the first check. QVERIFY leaves the method when it fails, and
    // the later tests would otherwise run with German as the default.
    QLocale::setDefault(before);
    QVERIFY(document);
    QCOMPARE(document->fieldValue<int>(Document::MonthField), 3);
    QCOMPARE(document->fieldValue<int>(Document::DayField), 3);
}

// AU and A1 both mean an author, ED and A2 an editor. Each list must follow the order of the lines
// even where the tags alternate; collecting by tag and joining afterwards would break that for
// records that mix them more. A person is a list of given names with the family name last.
void TestRisImportPlugin::peopleInFileOrder()
{
    const Document::Pointer document = importRecord(
        "AU  - Curie, Marie\nA1  - Bohr, Niels Henrik\nED  - Born, Max\nA2  - Noether, Emmy\n");
    QVERIFY(document);
    const QList<QStringList> authors { { u"Marie"_s, u"Curie"_s },
        { u"Niels"_s, u"Henrik"_s, u"Bohr"_s } };
    QCOMPARE(document->authors(), authors);
    const QList<QStringList> editors { { u"Max"_s, u"Born"_s }, { u"Emmy"_s, u"Noether"_s } };
    QCOMPARE(document->fieldValue<QList<QStringList>>(Document::EditorsField), editors);
}

// A catalogue may write a translator under the tag of an author or editor and give the role as the
// last part of the name. These rows say when that word moves the person to another list and when
// it is just a name.
void TestRisImportPlugin::translatorsByTheirRole_data()
{
    QTest::addColumn<QByteArray>("people");
    // Family names of the authors, the editors and the translators, each list between "|".
    QTest::addColumn<QString>("roles");
    QTest::newRow("a catalogue's translator among the editors")
        << QByteArray("A1  - Tolstoy, Leo, 1828-1910.\nA2  - Maude, Louise, 1855-1939, translator."
                      "\nA2  - Smith, Jane, editor.\n")
        << u"Tolstoy|Smith|Maude"_s;
    // A4 means translator by its tag, and Fagles is moved there by the "tr." behind his name. He
    // comes after Knox although his line is earlier, since people moved by their role follow those
    // the tag gives. The empty middle part means no editors.
    QTest::newRow("a catalogue's translator among the authors, beside A4")
        << QByteArray("AU  - Homer\nAU  - Fagles, Robert, tr.\nA4  - Knox, Bernard\n")
        << u"Homer||Knox,Fagles"_s;
    // With both roles given, the tag's role stays: the person is listed once, as an author, and
    // not again as a translator.
    QTest::newRow("a translator who is an author too stays an author")
        << QByteArray("AU  - Pevear, Richard, author, translator.\n") << u"Pevear||"_s;
    // The role needs a comma before it and something before that comma's name to belong to. "Minh
    // tr" has no comma between its words, and in "Smith, translator" of the row below the word
    // stands where the given name belongs, so both people remain authors.
    QTest::newRow("a given name that is a role's abbreviation names no translator")
        << QByteArray("AU  - Hoang, Minh tr\n") << u"Hoang||"_s;
    QTest::newRow("a given name that is a role's word names no translator")
        << QByteArray("AU  - Smith, translator\n") << u"Smith||"_s;
}

// Each person comes in with the role the record gives them.
void TestRisImportPlugin::translatorsByTheirRole()
{
    QFETCH(QByteArray, people);
    QFETCH(QString, roles);
    const Document::Pointer document = importRecord(people);
    QVERIFY(document);
    QStringList lists;
    // The order of the three lists is the order of the parts in the expected text: authors,
    // editors, translators. Changing one means changing the rows too.
    for (const QList<QStringList> &persons : { document->authors(),
             document->fieldValue<QList<QStringList>>(Document::EditorsField),
             document->fieldValue<QList<QStringList>>(Document::TranslatorsField) }) {
        QStringList families;
        // The family name is the last part of a person. An organisation, held as one part, would
        // give its whole name here.
        for (const QStringList &person : persons)
            families.append(person.constLast());
        lists.append(families.join(u','));
    }
    QCOMPARE(lists.join(u'|'), roles);
}

// The parts a name is split into, given names first and the family name last. Initials become
// parts of their own without their full stops: "Smith, John A." gives John, A and Smith. A name
// with one part is an organisation.
void TestRisImportPlugin::names_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QStringList>("parts");
    QTest::newRow("surname, given names")
        << QByteArray("Smith, John A.") << QStringList { u"John"_s, u"A"_s, u"Smith"_s };
    QTest::newRow("given names first")
        << QByteArray("John A. Smith") << QStringList { u"John"_s, u"A"_s, u"Smith"_s };
    // The last word is taken as initials when it is short and in capitals, even without a comma:
    // "JA" becomes J and A. The SARTRE row is the limit on the other side, a longer word in
    // capitals that is a family name and must not be broken into letters.
    QTest::newRow("surname and initials, as MEDLINE writes them")
        << QByteArray("Smith JA") << QStringList { u"J"_s, u"A"_s, u"Smith"_s };
    // A single initial at the end turns the order round, and all the words before it, particles
    // included, form the family name.
    QTest::newRow("a surname of words and an initial")
        << QByteArray("van der Berg P") << QStringList { u"P"_s, u"van der Berg"_s };
    QTest::newRow("initials after a comma, as Web of Science writes them")
        << QByteArray("Smith, JA") << QStringList { u"J"_s, u"A"_s, u"Smith"_s };
    QTest::newRow("surname and initials with full stops")
        << QByteArray("Smith J.A.") << QStringList { u"J"_s, u"A"_s, u"Smith"_s };
    QTest::newRow("a surname in capitals is no initials")
        << QByteArray("Jean-Paul SARTRE") << QStringList { u"Jean-Paul"_s, u"SARTRE"_s };
    // As writers give a name they hold as one field, without a comma.
    for (const char *organisation : { "Adobe Systems Incorporated", "American Mathematical Society",
             "The LaTeX3 Project Team", "UK Government", "Internet Assigned Numbers Authority" }) {
        QTest::newRow(organisation)
            << QByteArray(organisation) << QStringList { QString::fromLatin1(organisation) };
    }
    // As bibutils and other writers give names that hold a comma.
    QTest::newRow("a company's name with its comma")
        << QByteArray("Timeworks, Inc") << QStringList { u"Timeworks, Inc"_s };
    // The suffix stands between the family name and the given names and belongs to the family
    // name, which becomes "Bailey Jr." without the comma. Compared with the company's row above,
    // the part after the first comma decides: "Inc" makes the name a company's, "Jr." does not.
    QTest::newRow("a suffix before the given names") << QByteArray(
        "Bailey, Jr., Herbert S.") << QStringList { u"Herbert"_s, u"S"_s, u"Bailey Jr."_s };
    // The words "Project Team" mark an organisation when the name has no comma, as in the list
    // above. With a comma and a given name behind it, the comma wins and the name is split as a
    // person's.
    QTest::newRow("a last name that names an organisation is a person's")
        << QByteArray("Project Team, LaTeX") << QStringList { u"LaTeX"_s, u"Project Team"_s };
    // "AG" could be a company's form just as "Inc" is, but it can also be two initials, and the
    // person is preferred. Adding such short forms to the list of company endings would break this
    // row.
    QTest::newRow("initials that could be a company's form")
        << QByteArray("Smith, AG") << QStringList { u"A"_s, u"G"_s, u"Smith"_s };
    // As library catalogues give a name: with its dates, the given names in full and its role.
    QTest::newRow("catalogue heading with life dates")
        << QByteArray("Austen, Jane, 1775-1817") << QStringList { u"Jane"_s, u"Austen"_s };
    QTest::newRow("catalogue heading of a living person")
        << QByteArray("Smith, John, 1950-") << QStringList { u"John"_s, u"Smith"_s };
    // The bracket repeats the initials in full and is dropped together with the dates, which mark
    // the name as a catalogue's. Without dates, as in the Hans-Werner row below, the bracket can't
    // be told from a real part of the name and is kept.
    QTest::newRow("catalogue heading with the given names in full")
        << QByteArray("Tolkien, J. R. R. (John Ronald Reuel), 1892-1973")
        << QStringList { u"J"_s, u"R"_s, u"R"_s, u"Tolkien"_s };
    QTest::newRow("catalogue heading with dates and role") << QByteArray(
        "Dickens, Charles, 1812-1870, author.") << QStringList { u"Charles"_s, u"Dickens"_s };
    // The roles follow the dates without a comma between, and there are two of them. Everything
    // from the dates on goes, including the "b." in front of the year.
    QTest::newRow("catalogue heading with roles after the dates")
        << QByteArray("Sendak, Maurice, b. 1928 author, illustrator.")
        << QStringList { u"Maurice"_s, u"Sendak"_s };
    // The suffix comes after the given names here and not before them, yet ends up in the same
    // place, behind the family name, once the dates are removed.
    QTest::newRow("catalogue heading with a suffix and dates")
        << QByteArray("King, Martin Luther, Jr., 1929-1968")
        << QStringList { u"Martin"_s, u"Luther"_s, u"King Jr."_s };
    QTest::newRow("a part in brackets without a catalogue's dates stays") << QByteArray(
        "Six, H.-W. (Hans-Werner)") << QStringList { u"H.-W."_s, u"(Hans-Werner)"_s, u"Six"_s };
    QTest::newRow("catalogue heading of an editor")
        << QByteArray("Jones, Vivien, editor.") << QStringList { u"Vivien"_s, u"Jones"_s };
    // A role's term stands after a comma, or after the dates: given names that are such words
    // stay ("Chor, not an author", as this program writes a person of those given names).
    QTest::newRow("given names ending in a role's term")
        << QByteArray("Chor, not an author")
        << QStringList { u"not"_s, u"an"_s, u"author"_s, u"Chor"_s };
    QTest::newRow("a given name that is a role's abbreviation")
        << QByteArray("Hoang, Minh tr") << QStringList { u"Minh"_s, u"tr"_s, u"Hoang"_s };
    // The value holds a line break and a second AU line, so this record has two author lines. The
    // second must add nobody, not even a person with an empty name.
    QTest::newRow("et al. after the last author names no one")
        << QByteArray("Curie, Marie\nAU  - et al.") << QStringList { u"Marie"_s, u"Curie"_s };
    // As this program wrote them before.
    QTest::newRow("a company's name written by an older version")
        << QByteArray(", , Timeworks, Inc") << QStringList { u"Timeworks, Inc"_s };
    // The empty part between the commas marks the old way of writing a name of several parts. Put
    // together, "University of" and "California, Berkeley" are one name again, with the comma that
    // belongs to it.
    QTest::newRow("an organisation's name written by an older version")
        << QByteArray("University of, , California, Berkeley")
        << QStringList { u"University of California, Berkeley"_s };
    // Here the empty part is the first: then come the given names "Herbert S" and, as the rest,
    // the family name with its own comma. The comma is kept, so the result is "Bailey, Jr." and
    // not "Bailey Jr." as for the usual order above.
    QTest::newRow("a last name with a comma written by an older version") << QByteArray(
        ", Herbert S, Bailey, Jr.") << QStringList { u"Herbert"_s, u"S"_s, u"Bailey, Jr."_s };
}

// The comparison is with a list of exactly one person, so a name that is read as two authors fails
// as well as one that is split wrongly.
void TestRisImportPlugin::names()
{
    QFETCH(QByteArray, name);
    QFETCH(QStringList, parts);
    const Document::Pointer document = importRecord("AU  - " + name + "\n");
    QVERIFY(document);
    QCOMPARE(document->authors(), QList<QStringList> { parts });
}

// The notes are not in file order: the two N1 come first and RN last, although RN stands between
// them in the record. An empty line separates the notes, while the line break inside the second
// note stays a single one.
void TestRisImportPlugin::notesJoinedByEmptyLines()
{
    const Document::Pointer document
        = importRecord("N1  - first\nRN  - third\nN1  - second\nline\n");
    QVERIFY(document);
    QCOMPARE(document->note(), u"first\n\nsecond\nline\n\nthird"_s);
}

namespace {
// What one L1 or UR line should lead to. A link can be attached, kept as a web link, both or
// neither, so the two lists are independent of each other; their order counts.
struct LinkCase
{
    // The folders are known when the test runs and not when the table is filled, hence the place
    // holders, which links() replaces in the input and in the expected links alike.
    QString links; // "{dir}" stands for the folder of the RIS file, "{out}" for one beside it
    QStringList attached; // names of the attached files
    QStringList urls; // "{dir}" and "{out}" as above
    // 0 stands for a record without a PubMed identifier.
    quint64 pmid = 0;
    bool warned = false;
};
} // namespace

// Files are attached when they lie in the folder of the RIS file or below it. The rows try the
// ways out of that folder: an absolute path, a path with "..", a symbolic link and a network
// share. In these cases the link is kept for the user, but no file is taken in.
void TestRisImportPlugin::links_data()
{
    QTest::addColumn<LinkCase>("row");
    QTest::newRow("file URL inside the folder")
        << LinkCase { u"L1  - file://{dir}/a.pdf"_s, { u"a.pdf"_s }, {} };
    QTest::newRow("file URL to a sub-folder")
        << LinkCase { u"L1  - file://{dir}/papers/b.pdf"_s, { u"b.pdf"_s }, {} };
    QTest::newRow("file URL outside the folder is a link and a warning")
        << LinkCase { u"L1  - file://{out}/secret.pdf"_s, {}, { u"file://{out}/secret.pdf"_s }, 0,
               true };
    QTest::newRow("path outside the folder is a link and a warning")
        << LinkCase { u"L1  - {out}/secret.pdf"_s, {}, { u"{out}/secret.pdf"_s }, 0, true };
    // A file that is not there is no cause for a warning: the link stays as it was written, and
    // the import goes on.
    QTest::newRow("missing file is a link")
        << LinkCase { u"L1  - file://{dir}/missing.pdf"_s, {}, { u"file://{dir}/missing.pdf"_s } };
    // Unlike a file URL, which is replaced by the attachment, a relative path is attached and also
    // remains as a link.
    QTest::newRow("relative path inside the folder is attached and kept as written")
        << LinkCase { u"L1  - papers/b.pdf"_s, { u"b.pdf"_s }, { u"papers/b.pdf"_s } };
    QTest::newRow("relative path climbing out is not attached")
        << LinkCase { u"L1  - ../out/secret.pdf"_s, {}, { u"../out/secret.pdf"_s } };
    // The link itself lies inside the folder, its target outside. The path must be resolved before
    // it is compared with the folder, or the target's contents would be attached under the
    // harmless-looking name.
    QTest::newRow("symbolic link leading out is not attached")
        << LinkCase { u"L1  - file://{dir}/leak.pdf"_s, {}, { u"file://{dir}/leak.pdf"_s }, 0,
               true };
    // A pipe has a name like a file, but opening it for reading waits until somebody writes to it,
    // so an import that tried would hang here. It has to be recognised as no regular file before
    // it is opened.
    QTest::newRow("a pipe is not attached")
        << LinkCase { u"L1  - file://{dir}/pipe.pdf"_s, {}, { u"file://{dir}/pipe.pdf"_s } };
    // A semicolon separates links in one value. Both are relative paths, so both are attached and
    // both are kept, in the order written.
    QTest::newRow("two links in one value") << LinkCase { u"L1  - a.pdf;papers/b.pdf"_s,
        { u"a.pdf"_s, u"b.pdf"_s }, { u"a.pdf"_s, u"papers/b.pdf"_s } };
    QTest::newRow("a share path is never attached")
        << LinkCase { u"L1  - //server/share/a.pdf"_s, {}, { u"//server/share/a.pdf"_s } };
    // The address leads to refs.Data/PDF beside refs.ris, where the part before the slash is a
    // folder's name. It means nothing outside that library, so no link is kept, with or without
    // the file; the next row gets a warning instead.
    QTest::newRow("library file in the data folder named after the file is copied")
        << LinkCase { u"L1  - internal-pdf://2245581234/endnote-c.pdf"_s, { u"endnote-c.pdf"_s },
               {} };
    QTest::newRow("library file missing from the data folder is a warning, no link")
        << LinkCase { u"L1  - internal-pdf://0412345678/none.pdf"_s, {}, {}, 0, true };
    QTest::newRow("library file climbing out of the data folder is not attached")
        << LinkCase { u"L1  - internal-pdf://../../out/secret.pdf"_s, {}, {}, 0, true };
    QTest::newRow("PubMed identifier") << LinkCase { u"UR  - PM:12345"_s, {}, {}, 12345 };
    QTest::newRow("web address") << LinkCase { u"UR  - https://example.org/a"_s, {},
        { u"https://example.org/a"_s } };
    QTest::newRow("web addresses that hold a semicolon") << LinkCase {
        u"UR  - https://example.org/a;jsessionid=7F;v=2\nUR  - http://x.org/p;q;https://x.org/2;www.y.org; ftp://z.org/f;type=i"_s,
        {},
        { u"https://example.org/a;jsessionid=7F;v=2"_s, u"http://x.org/p;q"_s, u"https://x.org/2"_s,
            u"www.y.org"_s, u"ftp://z.org/f;type=i"_s }
    };
    // Line breaks and blanks divide addresses too: the second address is on a line without a tag,
    // and the last two share one line with a blank between them.
    QTest::newRow("web addresses on lines of their own") << LinkCase {
        u"UR  - https://example.org/a\nhttp://example.org/b\nUR  - https://x.org/1 https://x.org/2"_s,
        {},
        { u"https://example.org/a"_s, u"http://example.org/b"_s, u"https://x.org/1"_s,
            u"https://x.org/2"_s }
    };
}

// Builds the same folders for each row, imports a file with the row's link line from there through
// a whole job, and compares attachments, links, identifier and number of warnings.
void TestRisImportPlugin::links()
{
    QFETCH(LinkCase, row);
    const QString dir = m_dir.filePath(u"links"_s);
    const QString out = m_dir.filePath(u"out"_s);
    writeFile(dir, u"a.pdf"_s, pdfBytes());
    // The three files have different bytes behind the same beginning, so no two of them are equal
    // in content.
    writeFile(dir + u"/papers"_s, u"b.pdf"_s, pdfBytes() + "b");
    writeFile(out, u"secret.pdf"_s, pdfBytes() + "secret");
    // On Unix this makes a symbolic link. The first row creates it and the pipe below; for later
    // rows both exist already, the calls change nothing, and the ones from the first row are used.
    QFile::link(out + u"/secret.pdf"_s, dir + u"/leak.pdf"_s);
    ::mkfifo(QFile::encodeName(dir + u"/pipe.pdf"_s).constData(), 0600);
    // The folder must be called refs.Data to go with refs.ris, and the number must be the one in
    // the row's address.
    writeFile(dir + u"/refs.Data/PDF/2245581234"_s, u"endnote-c.pdf"_s, pdfBytes() + "c");
    // The library's copy of a file from the data folder keeps its name.
    QFile::remove(Locations::downloadLocation() + u"/endnote-c.pdf"_s);

    // Takes its text by value because replace() changes the string in place; the rows themselves
    // stay as they are.
    const auto expand
        = [&](QString text) { return text.replace(u"{dir}"_s, dir).replace(u"{out}"_s, out); };
    // The file is written for each row with that row's link line. It lies in the "links" folder
    // itself, so "out" is its neighbour and "../out" leads there.
    const QString path = writeFile(dir, u"refs.ris"_s,
        "TY  - JOUR\nT1  - Linked\n" + expand(row.links).toUtf8() + "\nER  - \n");
    QStringList warnings;
    const QList<Document::Pointer> documents = importFile(path, &warnings);
    QCOMPARE(documents.size(), 1);
    QStringList attached;
    const QList<DocumentFile> files = documents.first()->files();
    for (const DocumentFile &file : files)
        attached.append(QFileInfo(file.localFilePath()).fileName());
    QCOMPARE(attached, row.attached);
    QStringList urls;
    const QList<QUrl> links = documents.first()->urls();
    for (const QUrl &url : links)
        urls.append(url.toString());
    // The expected links are expanded with the same function as the input, so both hold the same
    // absolute paths.
    QStringList expectedUrls;
    for (const QString &url : std::as_const(row.urls))
        expectedUrls.append(expand(url));
    QCOMPARE(urls, expectedUrls);
    QCOMPARE(documents.first()->fieldValue<quint64>(Document::PmidField), row.pmid);
    // Just the number of warnings is compared: one for a row that expects it, none for the others.
    // A second warning for the same link would fail.
    QCOMPARE(warnings.size(), row.warned ? 1 : 0);
}

// Without a byte-order mark the order has to be worked out from where the zero bytes lie, and each
// title contains something to test that. The ideographic space U+3000 is 00 30 in little-endian,
// which looks like a big-endian "0". The four titles in both orders make eight rows.
void TestRisImportPlugin::utf16WithoutByteOrderMark_data()
{
    QTest::addColumn<QStringConverter::Encoding>("encoding");
    QTest::addColumn<QString>("title");
    // A character of a zero low or high byte (CJK's "one", the ideographic space, Latin "A" with
    // macron) puts a zero byte on the other side of its pair.
    const QList<std::pair<const char *, QString>> titles {
        { "Latin letters", u"\u00dcber \u00c5ngstr\u00f6m"_s },
        { "CJK", u"\u4e00\u79cd\u65b0\u65b9\u6cd5"_s },
        { "ideographic space", u"Title\u3000of two parts"_s },
        { "macron", u"\u0100kstr\u00f6m"_s },
    };
    for (const auto &[name, title] : titles) {
        QTest::addRow("little-endian, %s", name) << QStringConverter::Utf16LE << title;
        QTest::addRow("big-endian, %s", name) << QStringConverter::Utf16BE << title;
    }
}

void TestRisImportPlugin::utf16WithoutByteOrderMark()
{
    QFETCH(QStringConverter::Encoding, encoding);
    QFETCH(QString, title);
    // Made without flags, the encoder writes no byte-order mark, which is the condition this test
    // is about.
    QStringEncoder encoder(encoding);
    // The line ends are CRLF and there are two records, so a wrong guess or a lost byte shows in
    // the number of documents, the authors or the second title, not just in the first title.
    const QByteArray bytes = encoder.encode(u"TY  - JOUR\r\nAU  - Müller, Jürgen\r\nTI  - "_s
        + title + u"\r\nER  - \r\n\r\nTY  - BOOK\r\nTI  - Second\r\nER  - \r\n"_s);
    QStringList warnings;
    const QList<Document::Pointer> documents = importBytes(bytes, &warnings);
    QCOMPARE(warnings, QStringList());
    QCOMPARE(documents.size(), 2);
    QCOMPARE(documents.first()->fieldValue<QString>(Document::TitleField), title);
    QCOMPARE(documents.first()->authors(), (QList<QStringList> { { u"Jürgen"_s, u"Müller"_s } }));
    QCOMPARE(documents.last()->fieldValue<QString>(Document::TitleField), u"Second"_s);
}

void TestRisImportPlugin::halfOfASurrogatePair_data()
{
    QTest::addColumn<bool>("byteOrderMark");
    QTest::newRow("UTF-16 with byte order mark") << true;
    QTest::newRow("UTF-16 without byte order mark") << false;
}

// UTF-16 cut between the halves of a pair by the program that wrote it: the half left is read as
// U+FFFD, as the writers write it and the library stores it, so that a name comes back as read.
void TestRisImportPlugin::halfOfASurrogatePair()
{
    QFETCH(bool, byteOrderMark);
    // A high surrogate by itself. The encoder receives it in the middle of a word and of a
    // sentence, where a reader that drops it, or swallows the next character with it, would change
    // the text around it.
    const QChar half(0xD800);
    QStringEncoder encoder(QStringConverter::Utf16LE,
        byteOrderMark ? QStringEncoder::Flag::WriteBom : QStringEncoder::Flag::Default);
    const QByteArray bytes = encoder.encode(u"TY  - JOUR\r\nAU  - Do"_s + half
        + u"e, Jane\r\nTI  - Half "_s + half + u" a pair\r\nER  - \r\n"_s);
    const QList<Document::Pointer> documents = importBytes(bytes);
    QCOMPARE(documents.size(), 1);
    // One replacement character takes the place of the half, and the blanks on both sides stay.
    QCOMPARE(documents.first()->fieldValue<QString>(Document::TitleField), u"Half \ufffd a pair"_s);
    QCOMPARE(documents.first()->authors(), (QList<QStringList> { { u"Jane"_s, u"Do\ufffde"_s } }));
    // A whole pair stays whole wherever the text is cut into the blocks it is decoded in.
    for (qsizetype before = 16360; before < 16400; ++before) {
        // The character before the final "b" takes two units. The lines before the title's text
        // make 18 units, so the pair begins at unit 16378 in the first pass and 16417 in the last,
        // and in between each of its halves falls once on unit 16384. A decoder that works in
        // blocks and forgets the first half at a block's end would give two replacement characters
        // in one of the passes.
        const QString title = QString(before, u'a') + u"\U0001F600b"_s;
        const QList<Document::Pointer> read
            = importBytes(encoder.encode(u"TY  - JOUR\r\nTI  - "_s + title + u"\r\nER  - \r\n"_s));
        QCOMPARE(read.size(), 1);
        QCOMPARE(read.first()->fieldValue<QString>(Document::TitleField), title);
    }
}

void TestRisImportPlugin::progressOnADeviceWithoutSize()
{
    // A pipe: sequential, its size no more than what has arrived, 0 at first.
    const QString path = writeFile(m_dir.filePath(u"pipe"_s), u"two.ris"_s,
        "TY  - JOUR\nT1  - A\nER  - \nTY  - BOOK\nT1  - B\nER  - \n");
    QProcess pipe;
    // Run as a process so that the plugin reads from a real sequential device, which can't seek
    // and can't tell its full size.
    pipe.start(u"cat"_s, { path }, QIODevice::ReadOnly);
    // Waiting until the process has ended means that its whole output has arrived and lies in the
    // buffer of the QProcess, so the import can read it without waiting for more.
    QVERIFY(pipe.waitForFinished(10000));
    RisImportPlugin plugin;
    ImportJob job(&plugin, nullptr, QUrl());
    QCOMPARE(plugin.importDocuments(&job, &pipe).size(), 2);
    // The progress must end at 100 even where there was no size to work out a share from; a
    // division by the size would be one by 0 at the start.
    QCOMPARE(job.completedSteps(), 100);
}

// Converts the BibTeX files installed on the machine to RIS with bibutils and checks that the
// import finds as many records, with the same titles, as a simple scan of the lines does. What it
// covers therefore depends on the machine, and it is skipped where the tools or the files are
// lacking.
void TestRisImportPlugin::bibutilsFilesReadWithTheirCountAndTitles()
{
    const QString bib2xml = QStandardPaths::findExecutable(u"bib2xml"_s);
    const QString xml2ris = QStandardPaths::findExecutable(u"xml2ris"_s);
    if (bib2xml.isEmpty() || xml2ris.isEmpty())
        QSKIP("bibutils is not installed");
    QStringList bibFiles;
    QDirIterator it(u"/usr/share"_s, { u"*.bib"_s }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        bibFiles.append(it.next());
    if (bibFiles.isEmpty())
        QSKIP("no BibTeX files installed");

    int filesRead = 0;
    for (const QString &bibFile : std::as_const(bibFiles)) {
        QProcess toXml;
        QProcess toRis;
        // Connects the two programs like a pipe in a shell. This and the redirections have to be
        // set before either process is started.
        toXml.setStandardOutputProcess(&toRis);
        toXml.setStandardErrorFile(QProcess::nullDevice());
        toRis.setStandardErrorFile(QProcess::nullDevice());
        const QString risPath = m_dir.filePath(u"bibutils.ris"_s);
        // The output file is truncated when the process starts, so one path can serve all the
        // files without the records of one reaching the next.
        toRis.setStandardOutputFile(risPath);
        toXml.start(bib2xml, { bibFile });
        toRis.start(xml2ris, {});
        // The first program is waited for first: the second reads from it and ends after its input
        // has ended. The waits also make sure that the file is complete before it is read.
        QVERIFY(toXml.waitForFinished(60000));
        QVERIFY(toRis.waitForFinished(60000));
        QFile file(risPath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = file.readAll().split('\n');
        file.close();
        // bibutils writes one line per field and "ER  - " after every record.
        QStringList titles;
        QString title;
        for (const QByteArray &line : lines) {
            // Just the first title line of a record counts, as in the import itself. The tag, its
            // blanks and the dash are 6 bytes, which mid() cuts off.
            if (line.startsWith("TI  - ") && title.isEmpty())
                title = QString::fromUtf8(line.mid(6)).trimmed();
            if (line.startsWith("ER  -")) {
                // A record without a title adds an empty text instead of nothing, so that the
                // positions in this list stay those of the documents.
                titles.append(title);
                title.clear();
            }
        }
        // A file from which no record came out is passed over and not counted, so it can't make
        // the check at the end succeed.
        if (titles.isEmpty())
            continue;
        ++filesRead;
        const QList<Document::Pointer> documents = importFile(risPath);
        // The sizes must agree before the loop below takes documents by position. The name of the
        // BibTeX file is the message, since the converted file is overwritten by the next one.
        QVERIFY2(documents.size() == titles.size(), qPrintable(bibFile));
        for (qsizetype i = 0; i < titles.size(); ++i) {
            // Records without a title in the RIS text are not compared, but they were counted
            // above.
            if (!titles.at(i).isEmpty())
                QVERIFY2(documents.at(i)->fieldValue<QString>(Document::TitleField).trimmed()
                        == titles.at(i),
                    qPrintable(bibFile + u": "_s + titles.at(i)));
        }
    }
    // Keeps the test from passing when each file was skipped and nothing has been compared.
    QVERIFY(filesRead > 0);
}

// Values of blanks, a tab or a lone comma are no names. They must not add persons with empty
// parts, neither to the authors, where a real name comes first, nor to the editors, where the list
// must stay entirely empty.
void TestRisImportPlugin::blankNameIsNoPerson()
{
    const Document::Pointer document
        = importRecord("AU  - Smith, John\nAU  -  \t \nA1  - ,\nED  -  \nT1  - A\n");
    QVERIFY(document);
    QCOMPARE(document->authors(), QList<QStringList>({ { u"John"_s, u"Smith"_s } }));
    QCOMPARE(
        document->fieldValue<QList<QStringList>>(Document::EditorsField), QList<QStringList>());
}

// Three places where an end line may stand too many: between records, before the first and after
// the last. The last one is a bare ER without its dash, which must not be added to a value or
// start a record either.
void TestRisImportPlugin::strayEndOfRecordIsNoDocument_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("doubled between records")
        << "TY  - JOUR\nT1  - A\nER  - \nER  - \n\nTY  - BOOK\nT1  - B\nER  - \n"_ba;
    QTest::newRow("at the start of the file")
        << "ER  - \n\nTY  - JOUR\nT1  - A\nER  - \nTY  - BOOK\nT1  - B\nER  - \n"_ba;
    QTest::newRow("after the last record, without its dash")
        << "TY  - JOUR\r\nT1  - A\r\nER  - \r\nTY  - BOOK\r\nT1  - B\r\nER  - \r\nER\r\n"_ba;
}

// Files joined from several exports repeat the end of a record; that line alone is no record.
void TestRisImportPlugin::strayEndOfRecordIsNoDocument()
{
    QFETCH(QByteArray, bytes);
    QStringList titles;
    // A document made from a stray end line would have no title and add an empty text to the list,
    // so comparing the titles also checks the number of documents.
    const QList<Document::Pointer> documents = importBytes(bytes);
    for (const Document::Pointer &document : documents)
        titles.append(document->fieldValue<QString>(Document::TitleField));
    QCOMPARE(titles, (QStringList { u"A"_s, u"B"_s }));
}

// Whole records as different sources write them, with the complete list of fields expected from
// the last record of each. In the first, "Smith, John, Jr." becomes "John|Smith Jr.", the journal
// comes from T2 although JO and JA follow, and the links of UR, L1 and L2 are collected in the
// order of the lines.
void TestRisImportPlugin::recordsAsExportsWriteThem_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // Entries of the form name=value as readableFields() gives them, in its order. People are
    // written as given names, a bar and the family name, and are separated by semicolons. A field
    // the record does not fill has no entry.
    QTest::addColumn<QStringList>("expected");
    // A citation database's export: a byte-order mark, CRLF line ends, blanks after the tags'
    // dashes, dates with slashes, people with particles and suffixes, several links and an
    // "ER" line without its blank at the file's end.
    QTest::newRow("citation database")
        << QByteArray("\xef\xbb\xbfTY  - JOUR   \r\n"
                      "AU  - van der Berg, Pieter\r\n"
                      "AU  - de la Cruz, Mar\xc3\xad" "a Jos\xc3\xa9\r\n"
                      "AU  - Smith, John, Jr.\r\n"
                      "AU  - Zhang, Wei\r\n"
                      "TI  - Soil carbon under long-term tillage\r\n"
                      "T2  - Global Change Biology\r\n"
                      "JO  - Glob. Change Biol.\r\n"
                      "JA  - Glob Change Biol\r\n"
                      "PY  - 2019/03/05/\r\n"
                      "DA  - 2019/03/05/\r\n"
                      "VL  - 25 \r\n"
                      "IS  - 3\r\n"
                      "SP  - 1021-1035\r\n"
                      "SN  - 1354-1013\r\n"
                      "M3  - Article\r\n"
                      "DO  - 10.1111/gcb.14567\r\n"
                      "UR  - https://doi.org/10.1111/gcb.14567\r\n"
                      "UR  - https://example.org/gcb/14567\r\n"
                      "L1  - https://example.org/gcb/14567.pdf\r\n"
                      "L2  - https://example.org/gcb/14567/full\r\n"
                      "KW  - tillage\r\n"
                      "KW  - soil organic carbon\r\n"
                      "AB  - We measured carbon stocks.\r\n"
                      "N1  - Times cited: 12\r\n"
                      "PB  - Wiley\r\n"
                      "CY  - Hoboken, NJ\r\n"
                      "ER  -")
        << QStringList { u"type=%1"_s.arg(int(Document::JournalArticle)),
               u"title=Soil carbon under long-term tillage"_s,
               u"authors=Pieter|van der Berg; Mar\u00eda Jos\u00e9|de la Cruz; John|Smith Jr.; "
               "Wei|Zhang"_s,
               u"year=2019"_s, u"month=3"_s, u"day=5"_s, u"publication=Global Change Biology"_s,
               u"volume=25"_s, u"issue=3"_s, u"pages=1021-1035"_s, u"doi=10.1111/gcb.14567"_s,
               u"urls=https://doi.org/10.1111/gcb.14567 https://example.org/gcb/14567 "
               "https://example.org/gcb/14567.pdf https://example.org/gcb/14567/full"_s,
               u"abstract=We measured carbon stocks."_s,
               u"keywords=soil organic carbon; tillage"_s, u"publisher=Wiley"_s,
               u"city=Hoboken, NJ"_s, u"issn=1354-1013"_s, u"usertype=Article"_s,
               u"note=Times cited: 12"_s };
    // A publisher's site: the journal in JF with its abbreviation in JA, the pages as one range
    // in SP, an editor and an ISBN of a book section.
    QTest::newRow("publisher's chapter")
        << QByteArray("TY  - CHAP\n"
                      "T1  - Sampling in the field\n"
                      "A1  - O'Neill, Mary\n"
                      "A1  - Lee, Kwan III\n"
                      "A2  - Nguyen, Thi Anh\n"
                      "T2  - Methods in Ecology\n"
                      "T3  - Ecological Studies\n"
                      "SP  - 45-67\n"
                      "PY  - 2018\n"
                      "DA  - 2018/11//\n"
                      "SN  - 978-3-16-148410-0\n"
                      "PB  - Springer\n"
                      "CY  - Cham\n"
                      "UR  - https://example.com/chapter/45\n"
                      "ER  - \n")
        << QStringList { u"type=%1"_s.arg(int(Document::BookSection)),
               u"title=Sampling in the field"_s,
               u"authors=Mary|O'Neill; Kwan|Lee III"_s, u"editors=Thi Anh|Nguyen"_s,
               u"year=2018"_s, u"month=11"_s, u"publication=Methods in Ecology"_s,
               u"pages=45-67"_s, u"urls=https://example.com/chapter/45"_s,
               u"publisher=Springer"_s, u"city=Cham"_s, u"series=Ecological Studies"_s,
               u"isbn=978-3-16-148410-0"_s };
    // Files joined from several exports: each export's byte-order mark starts a line inside.
    QTest::newRow("byte-order mark of a joined export")
        << QByteArray("TY  - JOUR\r\nTI  - First\r\nER  - \r\n\r\n"
                      "\xef\xbb\xbfTY  - RPRT\r\nAU  - Zhang, San\r\nTI  - Report\r\nPY  - 2019\r\n"
                      "IS  - 12\r\nPB  - WHO Press\r\nER  - \r\n")
        << QStringList { u"type=%1"_s.arg(int(Document::Report)), u"title=Report"_s,
               u"authors=San|Zhang"_s, u"year=2019"_s, u"institution=WHO Press"_s };
    // JA stands before JF and must not win, as in the row for JA and JO in fields_data(). An
    // author of one name, Plato, has nothing before the bar, and a page that is an article number
    // is kept as it is.
    QTest::newRow("journal in JF beside its abbreviation")
        << QByteArray("TY  - JOUR\r\nTI  - A\r\nJA  - J. Appl. Ecol.\r\nJF  - Journal of Applied "
                      "Ecology\r\nAU  - Plato\r\nSP  - e0212345\r\nER  - \r\n\r\n")
        << QStringList { u"type=%1"_s.arg(int(Document::JournalArticle)), u"title=A"_s,
               u"authors=|Plato"_s, u"publication=Journal of Applied Ecology"_s,
               u"pages=e0212345"_s };
    // A citation index's export: people of every role mixed, tags the import does not read,
    // a title, a note and an abstract over several lines, keywords a line each and several on
    // one, the DOI as its resolver link.
    QTest::newRow("citation index")
        << QByteArray("TY  - JOUR\r\n"
                      "ID  - WOS:000456789100012\r\n"
                      "A1  - Okafor, Chidi\r\n"
                      "AU  - Lindqvist, Anna M.\r\n"
                      "A2  - Brown, Peter\r\n"
                      "A3  - Keller, Sam\r\n"
                      "AU  - Moreau, Luc\r\n"
                      "T1  - Nitrogen uptake in\r\n"
                      "   restored wetlands\r\n"
                      "JO  - Ecological Engineering\r\n"
                      "Y1  - 2019///\r\n"
                      "Y2  - 2020/01/15/\r\n"
                      "VL  - 127\r\n"
                      "M1  - 4\r\n"
                      "M2  - Suppl. 2\r\n"
                      "SP  - 1\r\n"
                      "EP  - 9\r\n"
                      "N1  - Accession Number: WOS:000456789100012\r\n"
                      "Times Cited: 3\r\n"
                      "    Cited References: 45\r\n"
                      "KW  - wetlands\r\n"
                      "KW  - nitrogen; denitrification;restoration\r\n"
                      "AB  - Wetlands take up nitrogen.\r\n"
                      "We measured how much over\r\n"
                      "three years.\r\n"
                      "SN  - 0925-8574\r\n"
                      "SN  - 978-0-12-345678-9\r\n"
                      "C1  - Dept. of Biology, University of Oslo, Norway\r\n"
                      "DO  - https://doi.org/10.1016/j.ecoleng.2019.01.002\r\n"
                      "ER  - \r\n\r\n")
        << QStringList { u"type=%1"_s.arg(int(Document::JournalArticle)),
               u"title=Nitrogen uptake in restored wetlands"_s,
               u"authors=Chidi|Okafor; Anna M|Lindqvist; Luc|Moreau"_s, u"editors=Peter|Brown"_s,
               u"year=2019"_s, u"publication=Ecological Engineering"_s, u"volume=127"_s,
               u"pages=1-9"_s, u"doi=10.1016/j.ecoleng.2019.01.002"_s,
               u"abstract=Wetlands take up nitrogen. We measured how much over three years."_s,
               u"keywords=denitrification; nitrogen; restoration; wetlands"_s,
               u"isbn=978-0-12-345678-9"_s, u"issn=0925-8574"_s,
               u"note=Accession Number: WOS:000456789100012\nTimes Cited: 3\n"
               "    Cited References: 45"_s };
    // BT and T2 both name the book. BT comes first and is kept, so the longer name in T2 with its
    // edition changes nothing.
    QTest::newRow("chapter with its book in BT and T2")
        << QByteArray("TY  - CHAP\nAU  - Okafor, Chidi\nT1  - Wetland soils\n"
                      "BT  - Handbook of Soils\nT2  - Handbook of Soils, Second Edition\n"
                      "A2  - Brown, Peter\nPY  - 2015\nSP  - 101\nEP  - 130\nPB  - CRC Press\n"
                      "CY  - Boca Raton\nSN  - 9781234567897\nER  - \n")
        << QStringList { u"type=%1"_s.arg(int(Document::BookSection)), u"title=Wetland soils"_s,
               u"authors=Chidi|Okafor"_s, u"editors=Peter|Brown"_s, u"year=2015"_s,
               u"publication=Handbook of Soils"_s, u"pages=101-130"_s, u"publisher=CRC Press"_s,
               u"city=Boca Raton"_s, u"isbn=9781234567897"_s };
    // The conference's name in T2 is the publication, and C3 does not replace it. The year inside
    // that name must not be mixed up with the one from PY.
    QTest::newRow("paper of a conference")
        << QByteArray("TY  - CONF\nAU  - Lee, Kwan\nTI  - Fast graphs\n"
                      "T2  - 2019 IEEE Conference on Graphs (CG)\n"
                      "C3  - Proceedings of the 2019 IEEE Conference on Graphs\nPY  - 2019\n"
                      "CY  - Lyon, France\nSP  - 12\nEP  - 17\nDO  - 10.1109/CG.2019.00012\n"
                      "SN  - 978-1-7281-1234-5\nER  - \n")
        << QStringList { u"type=%1"_s.arg(int(Document::ConferenceProceedings)),
               u"title=Fast graphs"_s, u"authors=Kwan|Lee"_s, u"year=2019"_s,
               u"publication=2019 IEEE Conference on Graphs (CG)"_s, u"pages=12-17"_s,
               u"doi=10.1109/CG.2019.00012"_s, u"city=Lyon, France"_s,
               u"isbn=978-1-7281-1234-5"_s };
}

void TestRisImportPlugin::recordsAsExportsWriteThem()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, expected);
    QStringList warnings;
    const QList<Document::Pointer> documents = importBytes(bytes, &warnings);
    // last() needs a list that is not empty, so this check has to come first.
    QVERIFY(!documents.isEmpty());
    // The record of a row is the file's last; those before it are read whole too.
    for (const Document::Pointer &document : documents)
        QVERIFY(document->type() != Document::Generic);
    // The lists are compared as a whole, so a value in a field where none is expected fails as
    // much as a missing one.
    QCOMPARE(readableFields(documents.last()), expected);
    QCOMPARE(warnings, QStringList());
}

// The same comparison as for the records above, but for files on disk, read by a whole job, and
// with each record of a file checked and not just the last.
void TestRisImportPlugin::filesAsToolsWriteThem_data()
{
    QTest::addColumn<QString>("file");
    // One list of entries per record, in file order; the number of lists is also the number of
    // documents expected.
    QTest::addColumn<QList<QStringList>>("records");
    // Two literature databases' exports joined in one file with Windows line ends: an article
    // number in C7, ISSNs without hyphen, several UR, L1 and L2 links, dates as 2019/09/09/,
    // notes in two N1, an abstract over lines, SN of two ISSNs, N2 and a longer AB.
    QTest::newRow("literature databases")
        << u"literature-database.ris"_s
        << QList<QStringList> {
               { u"type=%1"_s.arg(int(Document::JournalArticle)),
                   u"title=Thermal transport in ab initio models of Bi2Te3 & related compounds"_s,
                   u"authors=H.-J.|M\u00fcller; P J|van der Berg; J|Smith Jr."_s, u"year=2020"_s,
                   u"publication=Physical Review B"_s, u"volume=101"_s, u"issue=11"_s,
                   u"doi=10.1103/PhysRevB.101.115201"_s,
                   u"urls=https://www.citations.example.com/inward/record.uri?eid=2-s2.0-85082123456"
                   "&doi=10.1103%2FPhysRevB.101.115201&partnerID=40&md5=0123456789abcdef"_s,
                   u"abstract=We compute the lattice thermal conductivity of Bi2Te3. \u00a9 2020 "
                   "American Physical Society."_s,
                   u"keywords=Bismuth compounds; Phonons; Thermal conductivity"_s,
                   u"publisher=American Physical Society"_s, u"issn=24699950"_s,
                   u"usertype=Article"_s,
                   u"note=<m:note>Cited By :12; Export Date: 4 January 2024</m:note>"_s },
               { u"type=%1"_s.arg(int(Document::ConferenceProceedings)),
                   u"title=Sparse models for speech"_s,
                   u"authors=W|Zhang; A|Garc\u00eda M\u00e1rquez"_s, u"year=2019"_s,
                   u"publication=Proceedings of the Annual Conference of the International Speech "
                   "Communication Association, INTERSPEECH"_s,
                   u"volume=2019-September"_s, u"pages=1021-1025"_s,
                   u"doi=10.21437/Interspeech.2019-1234"_s, u"issn=2308457X"_s,
                   u"usertype=Conference Paper"_s },
               { u"type=%1"_s.arg(int(Document::JournalArticle)),
                   u"title=Sleep duration and metabolic syndrome in Japanese adults: a "
                   "prospective cohort study."_s,
                   u"authors=Hiroshi|Tanaka; Kenji|Ito"_s, u"year=2019"_s, u"month=9"_s, u"day=9"_s,
                   u"publication=BMC Public Health"_s, u"volume=19"_s, u"issue=1"_s,
                   u"pages=1234"_s, u"doi=10.1186/s12889-019-7563-2"_s,
                   u"urls=https://search.example.com/login.aspx?direct=true&db=cmedm&AN=31500612"
                   "&site=ehost-live https://doi.org/10.1186/s12889-019-7563-2 https://bmcpublichealth.example.com/track/pdf/10.1186/s12889-019-7563-2.pdf https://bmcpublichealth.example.com/articles/10.1186/s12889-019-7563-2"_s,
                   u"abstract=BACKGROUND: Short sleep is common among working adults.\nMETHODS: "
                   "We followed 5,000 adults for ten years.\nRESULTS: Risk rose by 20%."_s,
                   u"keywords=Adult; Cohort Studies; Humans; Metabolic Syndrome -- epidemiology"_s,
                   u"publisher=BioMed Central"_s, u"city=London"_s, u"issn=1471-2458"_s,
                   u"usertype=Article"_s,
                   u"note=<m:note>Accession Number: 31500612. Language: English. Entry Date: "
                   "20191120. Revision Date: 20200225. Publication Type: Journal Article.<m:linebreak/><m:linebreak/>Second note line from the database.</m:note>"_s },
               { u"type=%1"_s.arg(int(Document::JournalArticle)),
                   u"title=A catalogue of genetic variants in the human genome"_s,
                   u"authors=Pieter J|van der Berg; John|Smith Jr.; |Genome Variation Consortium"_s,
                   u"year=2017"_s, u"month=1"_s, u"day=26"_s, u"publication=Nature"_s,
                   u"volume=541"_s, u"issue=7637"_s, u"pages=471-475"_s,
                   u"urls=https://www.nature.example.com/articles/nature21067 "
                   "https://doi.org/10.1038/nature21067"_s,
                   u"abstract=A longer abstract of the catalogue, given in AB by this database."_s,
                   u"issn=0028-0836; 1476-4687"_s }
           };
    // A publisher's "download citation", its texts with their web page's character references.
    QTest::newRow("publisher's download")
        << u"publisher-download.ris"_s
        << QList<QStringList> { { u"type=%1"_s.arg(int(Document::JournalArticle)),
               u"title=Salt & pepper noise in <i>in vivo</i> images \u2013 a review"_s,
               u"authors=Chidi|Okafor; Anna M|Lindqvist"_s, u"year=2021"_s, u"month=2"_s,
               u"day=15"_s, u"publication=Food & Function"_s, u"volume=12"_s, u"issue=4"_s,
               u"pages=1501-1519"_s, u"doi=10.1039/D0FO01234A"_s,
               u"urls=https://pubs.example.org/en/content/articlelanding/2021/fo/d0fo01234a"_s,
               u"abstract=Noise fell by 5\u00a0% (p < 0.05)."_s, u"issn=2042-6496"_s } };
}

void TestRisImportPlugin::filesAsToolsWriteThem()
{
    QFETCH(QString, file);
    QFETCH(QList<QStringList>, records);
    // QFINDTESTDATA looks the file up from the place of this source file, among others, and
    // returns an empty path when it is not found, which the next line turns into a failure instead
    // of an import of nothing.
    const QString path = QFINDTESTDATA(u"../data/real-forms/"_s + file);
    QVERIFY(!path.isEmpty());
    QStringList warnings;
    const QList<Document::Pointer> documents = importFile(path, &warnings);
    QCOMPARE(warnings, QStringList());
    // Checked before the loop, which takes the documents by the positions of the expected records.
    QCOMPARE(documents.size(), records.size());
    for (qsizetype i = 0; i < records.size(); ++i)
        QCOMPARE(readableFields(documents.at(i)), records.at(i));
}

// Starts the tests with a QCoreApplication, so no display is needed. The moc output is included
// below because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestRisImportPlugin)
#include "tst_RisImportPlugin.moc"
