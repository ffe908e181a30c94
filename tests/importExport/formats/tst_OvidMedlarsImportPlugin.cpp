/*
 * Feeds tagged text, as the Ovid search service exports it, to the import plugin and checks the
 * documents that come out. The tests go from the outside in: whether a file is accepted at all,
 * how its text is cut into records, how single tags become fields, and last whole files with the
 * values of their records. Short inputs are byte strings read through an in-memory buffer, while
 * the longer ones lie in data folders found from the test's sources. Where a test asks for
 * acceptance and then imports from the same device, it has to go back to the start in between. A
 * slot ending in "_data" fills the rows for the slot named like it without that ending.
 */
#include "ImportTestSupport.h"

#include <importExport/ImportJob.h>
#include <importExport/formats/OvidMedlarsImportPlugin.h>

#include <QBuffer>
#include <QFile>
#include <QMetaEnum>
#include <QStringEncoder>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Calls the reader directly, without asking canImportFrom first, so a text can be read here even
// if its first line is no record marker. The job has no device and an empty URL: it is there to
// collect warnings, and they are copied out before it goes out of scope.
QList<Document::Pointer> importBytes(const QByteArray &bytes, QStringList *warnings = nullptr)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    OvidMedlarsImportPlugin plugin;
    ImportJob job(&plugin, nullptr, QUrl());
    const QList<Document::Pointer> documents = plugin.importDocuments(&job, &buffer);
    if (warnings)
        *warnings = job.warnings();
    return documents;
}

// Gives one entry for each document in the order read, an empty one for a record without a title.
// Comparing the list therefore checks the number and the order of the records too.
QStringList titlesOf(const QList<Document::Pointer> &documents)
{
    QStringList titles;
    for (const Document::Pointer &document : documents)
        titles.append(document->fieldValue<QString>(Document::TitleField));
    return titles;
}

} // namespace

class TestOvidMedlarsImportPlugin : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void contentTest_data();
    void contentTest();
    void records_data();
    void records();
    void fields_data();
    void fields();
    void readsAnOvidExportOfEmbaseAndMedlineRecords();
    void utf16WithoutByteOrderMark_data();
    void utf16WithoutByteOrderMark();
    void filesAsToolsWriteThem_data();
    void filesAsToolsWriteThem();
    void pubmedsOwnFormatIsNoOvidExport();
};

void TestOvidMedlarsImportPlugin::contentTest_data()
{
    // The UTF-16 row below has to be a _ba literal, which keeps its full length: a QByteArray made
    // from a plain literal would end at the first zero byte. In it "\000" takes up all three octal
    // digits, so the 1 that follows is the record's number.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("record number") << QByteArray("<12>\nTI  - A\n") << true;
    QTest::newRow("current record number with CRLF")
        << QByteArray("<3001. >\r\nVN  - Ovid Technologies\r\n") << true;
    // Empty lines may stand before the marker, but nothing else in these rows may.
    QTest::newRow("record number after empty lines") << QByteArray("\r\n\r\n<1. >\r\n") << true;
    // The marker has to begin in the first column: a single blank before it is enough to refuse
    // the file.
    QTest::newRow("leading blank") << QByteArray(" <12>\nTI  - A\n") << false;
    // The marker has to fill its line, so a tag on the same line makes it ordinary text.
    QTest::newRow("text after the record number") << QByteArray("<12> TI  - A\n") << false;
    // Half a surrogate pair, U+D800, standing alone in the first record's title.
    QTest::newRow("UTF-16 holding half a surrogate pair")
        << "<\0001\0>\0\n\0T\0I\0 \0 \0-\0 \0A\0 \0\0\xD8 \0B\0\n\0"_ba << true;
    // This is how a RIS file begins. Both formats use two-letter tags, so it is the numbered
    // marker that tells them apart.
    QTest::newRow("other text") << QByteArray("TY  - JOUR\n") << false;
}

void TestOvidMedlarsImportPlugin::contentTest()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, accepted);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QCOMPARE(OvidMedlarsImportPlugin().canImportFrom(&buffer), accepted);
}

void TestOvidMedlarsImportPlugin::records_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("titles");
    // Several rows write the same two records in different layouts, so they share one expected
    // list.
    const QStringList two { u"First title"_s, u"Second"_s };
    QTest::newRow("separated by empty lines")
        << QByteArray("<1>\nTI  - First title\nAU  - Curie M\n\n<2>\nTI  - Second\n\n") << two;
    // The marker alone has to end the record before it. Taken as a continuation of the AU line,
    // "<2>" would leave a single record.
    QTest::newRow("without an empty line between them")
        << QByteArray("<1>\nTI  - First title\nAU  - Curie M\n<2>\nTI  - Second\n") << two;
    // The two lines above "<1>" belong to no record and raise no warning. The text also ends
    // without a line end, and its last title must still be read.
    QTest::newRow("header lines before the first marker")
        << QByteArray("Ovid Technologies\nResults\n\n<1>\nTI  - First title\n\n<2>\nTI  - Second")
        << two;
    // "an effect" begins with two letters and a blank like a tag, but no dash follows, so it
    // continues the title. Each continuation loses its indent and is joined with one blank:
    // "First", "in vivo" and "an effect" give "First in vivo an effect".
    QTest::newRow("continuation lines, two-letter words included")
        << QByteArray("<1>\nTI  - First\n      in vivo\nan effect\n")
        << QStringList { u"First in vivo an effect"_s };
    QTest::newRow("current markers and CRLF") << QByteArray(
        "<1. >\r\nTI  - First title\r\nAU  - Curie M\r\n\r\n<2. >\r\nTI  - "
        "Second\r\n\r\n") << two;
    // With "<1> " not recognised, the TI line stands outside any record, and the result is an
    // empty list without a warning.
    QTest::newRow("a marker with trailing blanks is no marker")
        << QByteArray("<1> \nTI  - Lost\n") << QStringList();
}

void TestOvidMedlarsImportPlugin::records()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, titles);
    QStringList warnings;
    QCOMPARE(titlesOf(importBytes(bytes, &warnings)), titles);
    // No row may cause a warning, not even the one that yields no documents.
    QCOMPARE(warnings, QStringList());
}

namespace {
// One row of the field test: a few tagged lines, the field to look at and the text expected in it.
// It is fetched whole as a single column.
struct FieldCase
{
    // The lines below the record marker, each with its line end. The marker itself, and a title
    // where the row does not start with one, are added by fields().
    QByteArray fields;
    Document::Field field;
    // Written in the form fields() produces: names as "given surname" parted by ";", addresses
    // parted by a blank, the type as its enum key. QString() expects the field to be empty.
    QString value;
};
} // namespace

void TestOvidMedlarsImportPlugin::fields_data()
{
    QTest::addColumn<FieldCase>("row");
    QTest::newRow("MEDLINE identifier")
        << FieldCase { "ST  - MEDLINE\nUI  - 12345\n", Document::PmidField, u"12345"_s };
    // ST does not say "MEDLINE" here, yet the number is still a PubMed identifier, as DB names the
    // MEDLINE database.
    QTest::newRow("identifier of a MEDLINE record not yet indexed")
        << FieldCase { "DB  - Ovid MEDLINE(R) In-Process & In-Data-Review Citations\n"
                       "ST  - In-Process\nUI  - 21502557\n",
               Document::PmidField, u"21502557"_s };
    // UI holds the number of whichever database the record is from. Embase's number kept as a
    // PubMed identifier would point to some other article, so the field has to stay empty.
    QTest::newRow("identifier of an Embase record")
        << FieldCase { "DB  - Embase\nUI  - 2010596773\n", Document::PmidField, QString() };
    // The status is compared with its case: "medline" does not count as "MEDLINE".
    QTest::newRow("identifier of another source")
        << FieldCase { "ST  - medline\nUI  - 12345\n", Document::PmidField, QString() };
    // FA replaces the AU names even though it comes after them. Adding both would list the same
    // person twice.
    QTest::newRow("full author names win") << FieldCase { "AU  - Curie M\nFA  - Curie, Marie\n",
        Document::AuthorsField, u"Marie Curie"_s };
    // Without a comma the short last word is taken for initials: "Behan L." becomes given name
    // "L", without its full stop, and surname "Behan".
    QTest::newRow("surname and initials without a comma")
        << FieldCase { "AU  - Behan L.\n", Document::AuthorsField, u"L Behan"_s };
    // Capitals alone do not make initials. Taken for them, "SARTRE" would be moved in front and
    // "Jean-Paul" would become the surname.
    QTest::newRow("a surname in capitals is no initials")
        << FieldCase { "AU  - Jean-Paul SARTRE\n", Document::AuthorsField, u"Jean-Paul SARTRE"_s };
    // An FA line with nothing but blanks must not win over AU, or the record would lose its
    // author.
    QTest::newRow("a blank full name is nobody")
        << FieldCase { "FA  -  \nAU  - Curie, M.\n", Document::AuthorsField, u"M Curie"_s };
    // The bracket after a name is cut off before the name is parsed, also when it is never closed,
    // as in the third line. What is left there, "Perrin J", is then read as surname and initials.
    QTest::newRow("BIOSIS roles after the names")
        << FieldCase { "AU  - Curie, Marie [Author]\nAU  - Joliot, F. [Reprint Author; E-mail: "
                       "fj@example.org]\nAU  - Perrin J [Reprint Author; E-mail:\n",
               Document::AuthorsField, u"Marie Curie;F Joliot;J Perrin"_s };
    // The mark stands at both ends of the value, alone on a line, at the start of a continuation
    // and inside a word, and is dropped in all these places. The literal is broken before "and"
    // because its "a" is a hex digit and would be taken into the escape "\xBF".
    QTest::newRow("a byte-order mark is no part of the value")
        << FieldCase { "LG  -\xEF\xBB\xBF English \xEF\xBB\xBF\n\xEF\xBB\xBF\n  \xEF\xBB\xBF"
                       "and Fre\xEF\xBB\xBFnch\n",
               Document::LanguageField, u"English and French"_s };
    QTest::newRow("short names without full ones")
        << FieldCase { "AU  - Curie, M.\n", Document::AuthorsField, u"M Curie"_s };
    // DP and YR disagree here on purpose: 2004 shows that DP is used first.
    QTest::newRow("date with a day gives the year")
        << FieldCase { "DP  - 2004 Mar 15\nYR  - 1999\n", Document::YearField, u"2004"_s };
    QTest::newRow("date with a day gives the month")
        << FieldCase { "DP  - 2004 Mar 15\n", Document::MonthField, u"3"_s };
    QTest::newRow("date with a day gives the day")
        << FieldCase { "DP  - 2004 Mar 15\n", Document::DayField, u"15"_s };
    QTest::newRow("date without a day gives the month")
        << FieldCase { "DP  - 2004 Mar\nYR  - 2004\n", Document::MonthField, u"3"_s };
    // Of "May-Jun" the first month counts, which gives 5.
    QTest::newRow("date over two months gives the first")
        << FieldCase { "DP  - 2011 May-Jun\n", Document::MonthField, u"5"_s };
    QTest::newRow("season gives the year alone")
        << FieldCase { "DP  - 2011 Spring\n", Document::YearField, u"2011"_s };
    // DP holds no year here, so YR is used in its place.
    QTest::newRow("a date that is no date: the year from YR")
        << FieldCase { "DP  - n.d.\nYR  - 2003\n", Document::YearField, u"2003"_s };
    QTest::newRow("journal article type")
        << FieldCase { "PT  - Journal Article\n", Document::TypeField, u"JournalArticle"_s };
    QTest::newRow("DOI as a resolver link") << FieldCase { "DO  - https://doi.org/10.1000/xyz\n",
        Document::DoiField, u"10.1000/xyz"_s };
    // The escapes are decoded before the ends are trimmed: "%20%0C10.1000/xyz%20" becomes a blank,
    // a form feed, the DOI and a blank, and the DOI is what remains.
    QTest::newRow("DOI of a resolver link with encoded blanks")
        << FieldCase { "DO  - https://doi.org/%20%0C10.1000/xyz%20\n", Document::DoiField,
               u"10.1000/xyz"_s };
    QTest::newRow("DOI as a link without its scheme")
        << FieldCase { "DO  - dx.doi.org/10.1000/182\n", Document::DoiField, u"10.1000/182"_s };
    QTest::newRow("plain DOI") << FieldCase { "DO  - 10.1000/abc\n", Document::DoiField,
        u"10.1000/abc"_s };
    // No DO line is given: a resolver address in UR is enough to fill the DOI.
    QTest::newRow("DOI from a resolver link")
        << FieldCase { "UR  - https://doi.org/10.1000/u\n", Document::DoiField, u"10.1000/u"_s };
    // The value is parted at its blanks. The third address, with its scheme in capitals, is
    // expected not to be among the results.
    QTest::newRow("two addresses in one EL")
        << FieldCase { "EL  - http://a.org/x http://b.org/y HTTP://c.org/z\n", Document::UrlsField,
               u"http://a.org/x http://b.org/y"_s };
    // The bytes FC and F6 are no valid UTF-8 where they stand, so the text has to be read as
    // Windows-1252, in which they are "ü" and "ö".
    QTest::newRow("a file in Windows-1252")
        << FieldCase { "FA  - M\xfcller, J\xf6rg\n", Document::AuthorsField, u"Jörg Müller"_s };
    // IS holds an ISSN in this format, unlike in RIS, where it carries a number.
    QTest::newRow("ISSN from IS when neither ES nor IL gives one")
        << FieldCase { "IS  - 0015-0282\n", Document::IssnField, u"0015-0282"_s };
    // Without DP the date is taken from the end of the source line: "2011 May 20." gives month 5
    // and day 20.
    QTest::newRow("the month of the source's date")
        << FieldCase { "SO  - Journal of Clinical Oncology. 29(15):2012-2019, 2011 May 20.\n",
               Document::MonthField, u"5"_s };
    QTest::newRow("the day of the source's date")
        << FieldCase { "SO  - Journal of Clinical Oncology. 29(15):2012-2019, 2011 May 20.\n",
               Document::DayField, u"20"_s };
    // Both lines carry a date. DP's June is expected, not the May of SO.
    QTest::newRow("a date of publication before the source's")
        << FieldCase { "DP  - 2011 Jun\nSO  - J. 29(15):2012-2019, 2011 May 20.\n",
               Document::MonthField, u"6"_s };
    // In this form the volume is marked "Vol.", the month stands before the year and the pages
    // follow "pp.". The journal's name is what comes before ". Vol.", without the full stop.
    QTest::newRow("PsycINFO's source: the journal")
        << FieldCase { "SO  - Journal of Personality and Social Psychology. Vol.98(2), Feb 2010, "
                       "pp. 250-270.\n",
               Document::PublicationField, u"Journal of Personality and Social Psychology"_s };
    QTest::newRow("PsycINFO's source: the volume")
        << FieldCase { "SO  - Psychological Review. Vol.98(2), Feb 2010, pp. 250-270.\n",
               Document::VolumeField, u"98"_s };
    QTest::newRow("PsycINFO's source: the issue")
        << FieldCase { "SO  - Psychological Review. Vol.98(2), Feb 2010, pp. 250-270.\n",
               Document::IssueField, u"2"_s };
    QTest::newRow("PsycINFO's source: the pages")
        << FieldCase { "SO  - Psychological Review. Vol.98(2), Feb 2010, pp. 250-270.\n",
               Document::PagesField, u"250-270"_s };
    // "Feb 2010" has the month first, the other way round from "2011 May 20" above.
    QTest::newRow("PsycINFO's source: the month")
        << FieldCase { "SO  - Psychological Review. Vol.98(2), Feb 2010, pp. 250-270.\n",
               Document::MonthField, u"2"_s };
    // The source has two brackets after the volume: the issue and a remark that there are no
    // pages. Neither may end up in the volume.
    QTest::newRow("Embase's source without pages: the volume")
        << FieldCase { "SO  - PLoS ONE. 5 (4) (no pagination), 2010. Article Number: e10123. "
                       "Date of Publication: April 2010.\n",
               Document::VolumeField, u"5"_s };
    // The article number takes the place of the pages when the source has none.
    QTest::newRow("Embase's source without pages: the article number")
        << FieldCase { "SO  - PLoS ONE. 5 (4) (no pagination), 2010. Article Number: e10123. "
                       "Date of Publication: April 2010.\n",
               Document::PagesField, u"e10123"_s };
    // The only bracket after the volume is "(no pagination)". It stands where an issue would, but
    // must not be read as one.
    QTest::newRow("Embase's source without an issue or pages: no issue")
        << FieldCase { "SO  - eLife. 5 (no pagination), 2016. Article Number: e12345.\n",
               Document::IssueField, QString() };
    // Both marks at the end are removed and the title keeps its own full stop.
    QTest::newRow("MEDLINE's marks after the title of a review")
        << FieldCase { "TI  - Vitamin D and health: a systematic overview. [Review] [112 refs]\n",
               Document::TitleField, u"Vitamin D and health: a systematic overview."_s };
    // This title is itself in brackets, with the full stop outside them. Removing it as a mark
    // would leave nothing but the full stop.
    QTest::newRow("a title's own brackets stay")
        << FieldCase { "TI  - [Treatment of hypertension in the elderly].\n", Document::TitleField,
               u"[Treatment of hypertension in the elderly]."_s };
    QTest::newRow("ISSN from ES, else IL")
        << FieldCase { "IL  - 1111-1111\n", Document::IssnField, u"1111-1111"_s };
}

// Reads a single record built from the row and turns the field in question into text, so that
// lists, numbers and the type can all be compared with one string.
void TestOvidMedlarsImportPlugin::fields()
{
    QFETCH(FieldCase, row);
    // A row about the title gives its own.
    const QByteArray title = row.fields.startsWith("TI  -") ? QByteArray() : "TI  - T\n";
    const QList<Document::Pointer> documents = importBytes("<1>\n" + title + row.fields);
    // The count is checked before first() is called, since first() needs a list that is not empty.
    QCOMPARE(documents.size(), 1);
    const Document::Pointer document = documents.first();
    QString text;
    // A person is a list of name parts with the surname last. Joined with blanks, { "Marie",
    // "Curie" } reads "Marie Curie", and so a surname put in the wrong place shows.
    if (row.field == Document::AuthorsField) {
        QStringList names;
        for (const QStringList &person : document->authors())
            names.append(person.join(u' '));
        text = names.join(u';');
    } else if (row.field == Document::UrlsField) {
        QStringList urls;
        for (const QUrl &url : document->urls())
            urls.append(url.toString());
        text = urls.join(u' ');
    } else if (row.field == Document::TypeField) {
        text = QString::fromLatin1(
            QMetaEnum::fromType<Document::Type>().valueToKey(document->type()));
    } else {
        // Reading through QVariant turns numbers into text as well: a month stored as 3 compares
        // equal to "3". A field without a value gives an empty string.
        text = document->fieldValue<QVariant>(row.field).toString();
    }
    QCOMPARE(text, row.value);
}

// Reads one export that mixes records of two databases, to see that each is treated by the rules
// of its own source.
void TestOvidMedlarsImportPlugin::readsAnOvidExportOfEmbaseAndMedlineRecords()
{
    QFile file(QFINDTESTDATA("data/ovid-export.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    OvidMedlarsImportPlugin plugin;
    QVERIFY(plugin.canImportFrom(&file));
    // canImportFrom reads from the device, and the import starts where the device stands.
    QVERIFY(file.seek(0));
    ImportJob job(&plugin, nullptr, QUrl());
    const QList<Document::Pointer> documents = plugin.importDocuments(&job, &file);
    QCOMPARE(titlesOf(documents),
        (QStringList { u"Endometriosis and ovarian cancer: a cohort study of surgical outcomes"_s,
            u"Outcome of treatment in patients with early-stage disease."_s }));

    // Embase: short names put the surname first, and the source line holds the issue details.
    const Document::Pointer embase = documents.at(0);
    QStringList surnames;
    // The last part is the surname: "van der Berg" has to stay one part and not be split at its
    // blanks. value() gives an empty string for a person without parts instead of failing an
    // assertion.
    for (const QStringList &person : embase->authors())
        surnames.append(person.value(person.size() - 1));
    QCOMPARE(surnames, (QStringList { u"Behan"_s, u"van der Berg"_s }));
    QCOMPARE(embase->authors().value(0).value(0), u"L"_s);
    QCOMPARE(embase->fieldValue<QString>(Document::PublicationField), u"Fertility and Sterility"_s);
    QCOMPARE(embase->fieldValue<QString>(Document::VolumeField), u"94"_s);
    // The supplement belongs to the issue, and the text is kept as it stands in the source line.
    QCOMPARE(embase->fieldValue<QString>(Document::IssueField), u"4 SUPPL. 1"_s);
    QCOMPARE(embase->fieldValue<QString>(Document::PagesField), u"S12-S14"_s);
    QCOMPARE(embase->fieldValue<int>(Document::YearField), 2010);
    QCOMPARE(
        embase->fieldValue<QString>(Document::DoiField), u"10.1016/j.fertnstert.2010.07.037"_s);
    QCOMPARE(embase->type(), Document::JournalArticle);

    const Document::Pointer medline = documents.at(1);
    // Given names are kept as separate parts, so the middle initial is an element of its own.
    QCOMPARE(medline->authors(), (QList<QStringList> { { u"John"_s, u"A"_s, u"Smith"_s } }));
    QCOMPARE(medline->fieldValue<QString>(Document::PublicationField),
        u"Journal of Clinical Oncology"_s);
    QCOMPARE(medline->fieldValue<QString>(Document::VolumeField), u"29"_s);
    QCOMPARE(medline->fieldValue<QString>(Document::IssueField), u"15"_s);
    QCOMPARE(medline->fieldValue<QString>(Document::PagesField), u"2012-2019"_s);
    QCOMPARE(medline->fieldValue<int>(Document::YearField), 2011);
    QCOMPARE(medline->fieldValue<quint64>(Document::PmidField), quint64(21502557));
}

void TestOvidMedlarsImportPlugin::utf16WithoutByteOrderMark_data()
{
    QTest::addColumn<QStringConverter::Encoding>("encoding");
    QTest::addColumn<QString>("title");
    // A character of a zero low or high byte puts a zero byte on the other side of its pair.
    const QList<std::pair<const char *, QString>> titles {
        { "Latin letters", u"\u00dcber \u00c5ngstr\u00f6m"_s },
        { "CJK", u"\u4e00\u79cd\u65b0\u65b9\u6cd5"_s },
    };
    // Each title is written in both byte orders, which makes four rows. "Ü" (U+00DC) has a zero
    // high byte and the character U+4E00 a zero low byte, so a reader that only counted zero bytes
    // on one side could mistake the order.
    for (const auto &[name, title] : titles) {
        QTest::addRow("little-endian, %s", name) << QStringConverter::Utf16LE << title;
        QTest::addRow("big-endian, %s", name) << QStringConverter::Utf16BE << title;
    }
}

void TestOvidMedlarsImportPlugin::utf16WithoutByteOrderMark()
{
    QFETCH(QStringConverter::Encoding, encoding);
    QFETCH(QString, title);
    // Without the WriteBom flag the encoder writes no mark, so the reader has to find the byte
    // order from the text itself.
    QStringEncoder encoder(encoding);
    const QByteArray bytes
        = encoder.encode(u"<1>\nTI  - "_s + title + u"\nAU  - Curie M\n\n<2>\nTI  - Second\n\n"_s);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QVERIFY(OvidMedlarsImportPlugin().canImportFrom(&buffer));
    QCOMPARE(titlesOf(importBytes(bytes)), (QStringList { title, u"Second"_s }));
}

// The expected records are compared as whole lists, so a field that comes back without being
// listed fails the test just as a lost one does.
void TestOvidMedlarsImportPlugin::filesAsToolsWriteThem_data()
{
    QTest::addColumn<QString>("file");
    // One list for each record, with "name=value" entries in the order readableFields gives them.
    // The parts of a name are parted by "|" and people by "; ".
    QTest::addColumn<QList<QStringList>>("records");
    // A MEDLINE and an Embase record as the search service exports them, with Windows line
    // ends, full names in FA, a title and an abstract over two lines and a DOI as a link.
    QTest::newRow("MEDLINE and Embase")
        << u"search-service-medline-embase.txt"_s
        << QList<QStringList> {
               { u"type=%1"_s.arg(int(Document::JournalArticle)),
                   u"title=Sleep duration and metabolic syndrome in Japanese adults: a "
                   "prospective cohort study."_s,
                   u"authors=Hiroshi|Tanaka; Hans-J\u00f6rg|M\u00fcller"_s, u"year=2019"_s,
                   u"publication=BMC public health"_s, u"volume=19"_s, u"issue=1"_s,
                   u"pages=1234"_s, u"doi=10.1186/s12889-019-7563-2"_s,
                   u"urls=https://search.example.com/search.cgi?T=JS&PAGE=reference&D=medl"
                   "&NEWS=N&AN=31500612"_s,
                   u"abstract=BACKGROUND: Short sleep is common among working adults. METHODS: We "
                   "followed 5,000 adults for ten years."_s,
                   u"institution=Tanaka, Hiroshi. Department of Preventive Medicine, Kyoto "
                   "University, Kyoto, Japan."_s,
                   u"issn=1471-2458"_s },
               { u"type=%1"_s.arg(int(Document::JournalArticle)),
                   u"title=Endometriosis and ovarian cancer: a cohort study"_s,
                   u"authors=L|Behan; J|van der Berg"_s, u"year=2010"_s, u"month=9"_s,
                   u"publication=Fertility and Sterility"_s, u"volume=94"_s, u"issue=4 SUPPL. 1"_s,
                   u"pages=S12-S14"_s, u"doi=10.1016/j.fertnstert.2010.07.037"_s,
                   u"urls=http://search.example.com/search.cgi?T=JS&AN=2010596773"_s,
                   u"issn=0015-0282"_s }
           };
}

void TestOvidMedlarsImportPlugin::filesAsToolsWriteThem()
{
    QFETCH(QString, file);
    QFETCH(QList<QStringList>, records);
    QFile input(QFINDTESTDATA(u"../data/real-forms/"_s + file));
    QVERIFY(input.open(QIODevice::ReadOnly));
    OvidMedlarsImportPlugin plugin;
    QVERIFY(plugin.canImportFrom(&input));
    QVERIFY(input.seek(0));
    ImportJob job(&plugin, nullptr, QUrl());
    const QList<Document::Pointer> documents = plugin.importDocuments(&job, &input);
    // With the counts equal, at(i) below stays within both lists.
    QCOMPARE(documents.size(), records.size());
    for (qsizetype i = 0; i < records.size(); ++i)
        QCOMPARE(readableFields(documents.at(i)), records.at(i));
}

void TestOvidMedlarsImportPlugin::pubmedsOwnFormatIsNoOvidExport()
{
    // PubMed's MEDLINE text has tags of up to four letters and no record numbers: it is left
    // to be refused as a format the program does not read, not taken for an Ovid export.
    QFile input(QFINDTESTDATA("../data/real-forms/medline-text-export.txt"));
    QVERIFY(input.open(QIODevice::ReadOnly));
    QVERIFY(!OvidMedlarsImportPlugin().canImportFrom(&input));
}

QTEST_GUILESS_MAIN(TestOvidMedlarsImportPlugin)
#include "tst_OvidMedlarsImportPlugin.moc"
