/*
 * Checks that bibliographic items in citeproc JSON become library documents with the right fields,
 * and that documents written out by DocumentToCiteprocJson survive the way back. Two tests go the
 * full circle: a document is converted, serialized to text, read again and compared with itself.
 * The others hand small hand-made items to getDocument() or getContributors(), where single rules
 * for dates, names, places and types can be seen without the writer. No engine or page takes part,
 * and the tests share no state beyond the set-up done once at the start.
 */
#include <citationFormat/CiteprocJsonToDocument.h>
#include <citationFormat/DocumentToCiteprocJson.h>

#include <QStandardPaths>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

// Qt Test runs the private slots in the order they are declared, with initTestCase() before the
// rest. A slot whose name ends in _data is not a test: it fills the table for the slot of the same
// name, which then runs once for each row.
class TestCiteprocJsonToDocument : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void roundTrip_data();
    void roundTrip();
    void dates_data();
    void dates();
    void datesAsText_data();
    void datesAsText();
    void names_data();
    void names();
    void place_data();
    void place();
    void placeComesBackWhole_data();
    void placeComesBackWhole();
    void types_data();
    void types();
    void readKeysAreRemoved();
    void itemsInKeyOrder();
};

void TestCiteprocJsonToDocument::initTestCase()
{
    // Has to come before anything asks for a standard path, so that the tests get Qt's test
    // locations instead of the user's own data and settings folders.
    QStandardPaths::setTestModeEnabled(true);
    Document::registerMetaTypes();
}

void TestCiteprocJsonToDocument::roundTrip_data()
{
    // The enum values travel through the table as plain ints and are cast back in roundTrip().
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("field");
    QTest::addColumn<QVariant>("value");
    using D = Document;
    // Each inner list is one person, given name first and family name second. A list of one
    // element is a name that has no such parts, as an institution's.
    const auto people = [](const QList<QStringList> &list) { return QVariant::fromValue(list); };
    QTest::newRow("title") << int(D::JournalArticle) << int(D::TitleField)
                           << QVariant(u"Über \"Kristalle\" \\ 1"_s);
    // The particle stands with the given name in one person and with the family name in the other.
    // Both have to come back on the side where they were, which needs the two kinds of particle
    // kept apart in the JSON.
    QTest::newRow("authors with particles")
        << int(D::JournalArticle) << int(D::AuthorsField)
        << people({ { u"Ludwig van"_s, u"Beethoven"_s }, { u"Vincent"_s, u"van Gogh"_s },
               { u"World Health Organization"_s } });
    QTest::newRow("authors with suffixes")
        << int(D::JournalArticle) << int(D::AuthorsField)
        << people({ { u"Martin Luther"_s, u"King Jr."_s }, { u"Karl"_s, u"von Braun III"_s } });
    QTest::newRow("editors") << int(D::BookSection) << int(D::EditorsField)
                             << people({ { u"Zoë"_s, u"Müller"_s } });
    QTest::newRow("translators") << int(D::Book) << int(D::TranslatorsField)
                                 << people({ { u"Anna"_s, u"Ängström"_s } });
    QTest::newRow("simple variable") << int(D::JournalArticle) << int(D::VolumeField)
                                     << QVariant(u"12"_s);
    QTest::newRow("publication") << int(D::JournalArticle) << int(D::PublicationField)
                                 << QVariant(u"Journal of Physics"_s);
    QTest::newRow("city") << int(D::Book) << int(D::CityField) << QVariant(u"London"_s);
    QTest::newRow("year") << int(D::Book) << int(D::YearField) << QVariant(2010);
    QTest::newRow("month") << int(D::Book) << int(D::MonthField) << QVariant(5);
    // A day means something only after a year and a month. roundTrip() sets both beforehand, so
    // this row writes the full date 2010-07-03.
    QTest::newRow("day") << int(D::NewspaperArticle) << int(D::DayField) << QVariant(3);
    // Where these types show them, not in the publisher and genre they lack.
    QTest::newRow("thesis university")
        << int(D::Thesis) << int(D::InstitutionField) << QVariant(u"University of Leeds"_s);
    QTest::newRow("kind of thesis")
        << int(D::Thesis) << int(D::UserTypeField) << QVariant(u"PhD thesis"_s);
    QTest::newRow("report issuer")
        << int(D::Report) << int(D::InstitutionField) << QVariant(u"World Bank"_s);
    QTest::newRow("pmid") << int(D::JournalArticle) << int(D::PmidField)
                          << QVariant::fromValue(quint64(12345));
    QTest::newRow("access date") << int(D::WebPage) << int(D::DateAccessedField)
                                 << QVariant(u"2020-01-02"_s);
}

void TestCiteprocJsonToDocument::roundTrip()
{
    QFETCH(int, type);
    QFETCH(int, field);
    QFETCH(QVariant, value);
    Document::Pointer document = Document::create();
    document->setType(Document::Type(type));
    // The year and month are set for all rows and before the row's own value, so that the value
    // under test wins: in the "month" row 5 replaces 7, while the "day" row keeps 7.
    document->setYear(2010);
    document->setFieldValue(Document::MonthField, 7);
    // The blank in the path has to survive being written as text and read back. This is compared
    // in each row, whatever field the row is about.
    document->setFieldValue(Document::UrlsField,
        QVariant::fromValue(QList<QUrl> { QUrl(u"https://example.org/a b"_s) }));
    document->setFieldValue(Document::Field(field), value);
    const QString json = DocumentToCiteprocJson::serialize(
        DocumentToCiteprocJson::convert(QList<Document::Pointer> { document }, true));
    const QList<Document::Pointer> read = CiteprocJsonToDocument::convert(json, nullptr);
    // QCOMPARE leaves the function when it fails, so first() below is not reached with an empty
    // list.
    QCOMPARE(read.size(), 1);
    QCOMPARE(read.first()->type(), Document::Type(type));
    // Comparing as text lets a number equal its digits, whichever type the reader stored. A list
    // of people has no text form and gives an empty string on both sides, so those rows rest on
    // the next comparison.
    QCOMPARE(read.first()->fieldValue<QVariant>(Document::Field(field)).toString(),
        document->fieldValue<QVariant>(Document::Field(field)).toString());
    QCOMPARE(read.first()->fieldValue<QList<QStringList>>(Document::Field(field)),
        document->fieldValue<QList<QStringList>>(Document::Field(field)));
    QCOMPARE(read.first()->urls(), document->urls());
}

void TestCiteprocJsonToDocument::dates_data()
{
    QTest::addColumn<QVariant>("dateParts");
    QTest::addColumn<int>("year");
    QTest::addColumn<QVariant>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<QString>("accessed");
    // "date-parts" is a list of dates, each a list of its own: parts({ 2010, 5, 3 }) makes [[2010,
    // 5, 3]], and parts({}) makes [[]], an outer list holding one empty date.
    const auto parts = [](const QVariantList &list) { return QVariant(QVariantList { list }); };
    QTest::newRow("year, month, day")
        << parts({ 2010, 5, 3 }) << 2010 << QVariant(5) << 3 << u"2010-05-03"_s;
    QTest::newRow("day as text") << parts({ u"2010"_s, u"5"_s, u"30"_s }) << 2010 << QVariant(5)
                                 << 30 << u"2010-05-30"_s;
    // A day of 0 counts as absent and costs only itself: year and month stay, and the text form
    // ends after the month.
    QTest::newRow("day that is none")
        << parts({ 2010, 5, 0 }) << 2010 << QVariant(5) << 0 << u"2010-05"_s;
    QTest::newRow("year as text") << parts({ u"2010"_s }) << 2010 << QVariant() << 0 << u"2010"_s;
    QTest::newRow("month as text")
        << parts({ u"2010"_s, u"11"_s }) << 2010 << QVariant(11) << 0 << u"2010-11"_s;
    // More than three parts make the whole date invalid. The first three are not used, although
    // they would be a valid date.
    QTest::newRow("four parts") << parts({ 2010, 5, 3, 1 }) << 0 << QVariant() << 0 << QString();
    QTest::newRow("no parts") << parts({}) << 0 << QVariant() << 0 << QString();
    // Unlike [[]] above, the outer list is empty here, so there is no first date to look at.
    QTest::newRow("no inner array")
        << QVariant(QVariantList()) << 0 << QVariant() << 0 << QString();
}

void TestCiteprocJsonToDocument::dates()
{
    QFETCH(QVariant, dateParts);
    QFETCH(int, year);
    QFETCH(QVariant, month);
    QFETCH(int, day);
    QFETCH(QString, accessed);
    // The same parts go in under two keys because they are stored in two ways: "issued" is split
    // into year, month and day fields, "accessed" becomes one text with month and day padded to
    // two digits, 5 and 3 giving "05" and "03".
    QVariantMap item { { u"issued"_s, QVariantMap { { u"date-parts"_s, dateParts } } },
        { u"accessed"_s, QVariantMap { { u"date-parts"_s, dateParts } } } };
    const Document::Pointer document = CiteprocJsonToDocument::getDocument(&item);
    QCOMPARE(document->year(), year);
    // toInt() makes an unset month and the row's invalid QVariant both 0, so rows without a month
    // need no separate check.
    QCOMPARE(document->fieldValue<QVariant>(Document::MonthField).toInt(), month.toInt());
    QCOMPARE(document->fieldValue<int>(Document::DayField), day);
    QCOMPARE(document->fieldValue<QString>(Document::DateAccessedField), accessed);
}

// Other programs write a date they could not split as its text.
void TestCiteprocJsonToDocument::datesAsText_data()
{
    QTest::addColumn<QVariantMap>("issued");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::newRow("raw year") << QVariantMap { { u"raw"_s, u"2005"_s } } << 2005 << 0 << 0;
    QTest::newRow("raw ISO date") << QVariantMap { { u"raw"_s, u"2005-07-14"_s } } << 2005 << 7
                                  << 14;
    QTest::newRow("raw year and month")
        << QVariantMap { { u"raw"_s, u"2005-07"_s } } << 2005 << 7 << 0;
    QTest::newRow("literal year") << QVariantMap { { u"literal"_s, u"1999"_s } } << 1999 << 0 << 0;
    // Text that holds no date leaves the three fields at 0 and does not keep the document from
    // being made.
    QTest::newRow("literal words")
        << QVariantMap { { u"literal"_s, u"forthcoming"_s } } << 0 << 0 << 0;
    // When both forms are present the split one wins: the year is 2010, and the 2005 of the text
    // is not used.
    QTest::newRow("parts come first") << QVariantMap {
        { u"date-parts"_s, QVariantList { QVariantList { 2010 } } }, { u"raw"_s, u"2005"_s }
    } << 2010 << 0 << 0;
}

void TestCiteprocJsonToDocument::datesAsText()
{
    QFETCH(QVariantMap, issued);
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QVariantMap item { { u"issued"_s, issued } };
    const Document::Pointer document = CiteprocJsonToDocument::getDocument(&item);
    QCOMPARE(document->year(), year);
    QCOMPARE(document->fieldValue<QVariant>(Document::MonthField).toInt(), month);
    QCOMPARE(document->fieldValue<int>(Document::DayField), day);
}

void TestCiteprocJsonToDocument::names_data()
{
    QTest::addColumn<QVariantMap>("name");
    QTest::addColumn<QStringList>("person");
    // A non-dropping particle goes in front of the family name, a dropping one behind the given
    // name, as the next row shows.
    QTest::newRow("non-dropping particle")
        << QVariantMap { { u"family"_s, u"Gogh"_s }, { u"given"_s, u"Vincent"_s },
               { u"non-dropping-particle"_s, u"van"_s } }
        << QStringList { u"Vincent"_s, u"van Gogh"_s };
    QTest::newRow("dropping particle") << QVariantMap { { u"family"_s, u"Beethoven"_s },
        { u"given"_s, u"Ludwig"_s }, { u"dropping-particle"_s, u"van"_s } }
                                       << QStringList { u"Ludwig van"_s, u"Beethoven"_s };
    // The suffix goes after the family name, where the library keeps it.
    QTest::newRow("suffix") << QVariantMap { { u"family"_s, u"Braun"_s }, { u"given"_s, u"Karl"_s },
        { u"non-dropping-particle"_s, u"von"_s }, { u"suffix"_s, u"Jr."_s } }
                            << QStringList { u"Karl"_s, u"von Braun Jr."_s };
    // A family name alone gives a list of one element. The given name alone, in the next row,
    // gives two with the second empty, so that it is not mistaken for a family name or an
    // institution.
    QTest::newRow("family only") << QVariantMap { { u"family"_s, u"Nature"_s } }
                                 << QStringList { u"Nature"_s };
    QTest::newRow("given only") << QVariantMap { { u"given"_s, u"Plato"_s } }
                                << QStringList { u"Plato"_s, QString() };
    // Institutions are written as one unparsed name by many programs.
    QTest::newRow("literal only") << QVariantMap {
        { u"literal"_s, u"World Health Organization"_s }
    } << QStringList { u"World Health Organization"_s };
    // A person without any name would be a blank author in the library.
    QTest::newRow("no name at all") << QVariantMap { { u"dropping-particle"_s, QString() },
        { u"suffix"_s, u"Jr."_s }, { u"parse-names"_s, false } }
                                    << QStringList();
    // A name made of blanks counts as no name, just as an empty one does.
    QTest::newRow("blank names") << QVariantMap { { u"family"_s, u" "_s },
        { u"given"_s, QString() } }
                                 << QStringList();
}

void TestCiteprocJsonToDocument::names()
{
    QFETCH(QVariantMap, name);
    QFETCH(QStringList, person);
    // An empty person in the table stands for no contributor at all. Wrapping it in a list like
    // the others would instead expect one contributor with an empty name.
    QCOMPARE(CiteprocJsonToDocument::getContributors({ name }),
        person.isEmpty() ? QList<QStringList>() : QList<QStringList> { person });
}

void TestCiteprocJsonToDocument::place_data()
{
    QTest::addColumn<QVariant>("place");
    QTest::addColumn<QVariantMap>("parts");
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("country");
    // The place is split at its first comma, and the blank after it is dropped. Later commas stay
    // in the country, here "NY, USA".
    QTest::newRow("city and country")
        << QVariant(u"New York, NY, USA"_s) << QVariantMap() << u"New York"_s << u"NY, USA"_s;
    QTest::newRow("city only") << QVariant(u"London"_s) << QVariantMap() << u"London"_s
                               << QString();
    QTest::newRow("leading blank kept")
        << QVariant(u" Paris"_s) << QVariantMap() << u" Paris"_s << QString();
    QTest::newRow("absent") << QVariant() << QVariantMap() << QString() << QString();
    // Split at the comma this would be "Washington" and "D.C.". The stored parts join to exactly
    // the printed place, so they are used instead.
    QTest::newRow("parts that make the place")
        << QVariant(u"Washington, D.C."_s)
        << QVariantMap { { u"city"_s, u"Washington, D.C."_s }, { u"country"_s, QString() } }
        << u"Washington, D.C."_s << QString();
    // The stored parts no longer make the printed place, so they are out of date: the place is
    // split as if they were not there, and nothing of the old city remains.
    QTest::newRow("place changed by another program")
        << QVariant(u"Boston, MA"_s)
        << QVariantMap { { u"city"_s, u"Washington, D.C."_s }, { u"country"_s, QString() } }
        << u"Boston"_s << u"MA"_s;
}

void TestCiteprocJsonToDocument::place()
{
    QFETCH(QVariant, place);
    QFETCH(QVariantMap, parts);
    QFETCH(QString, city);
    QFETCH(QString, country);
    QVariantMap item;
    // Leaves the key out altogether for the "absent" row, rather than adding it with an invalid
    // value.
    if (place.isValid())
        item.insert(u"publisher-place"_s, place);
    if (!parts.isEmpty())
        item.insert(u"quillery"_s, parts);
    const Document::Pointer document = CiteprocJsonToDocument::getDocument(&item);
    QCOMPARE(document->fieldValue<QString>(Document::CityField), city);
    QCOMPARE(document->fieldValue<QString>(Document::CountryField), country);
}

void TestCiteprocJsonToDocument::placeComesBackWhole_data()
{
    QTest::addColumn<QString>("city");
    QTest::addColumn<QString>("country");
    QTest::addColumn<QString>("printed");
    QTest::newRow("city with a comma")
        << u"Washington, D.C."_s << QString() << u"Washington, D.C."_s;
    // Splitting the printed text at its first comma would give "Washington" and "D.C., USA", so
    // the text alone cannot bring these two fields back.
    QTest::newRow("city with a comma and country")
        << u"Washington, D.C."_s << u"USA"_s << u"Washington, D.C., USA"_s;
    QTest::newRow("country with a comma")
        << u"New York"_s << u"NY, USA"_s << u"New York, NY, USA"_s;
    // No comma is printed for the missing city. Read from the text alone, a single word is a city,
    // as in the "city only" row of place_data(), so the item has to carry the difference
    // elsewhere.
    QTest::newRow("country alone") << QString() << u"France"_s << u"France"_s;
    QTest::newRow("city alone") << u"London"_s << QString() << u"London"_s;
}

// Item data goes out to the processor and into word-processor field codes, and comes back.
void TestCiteprocJsonToDocument::placeComesBackWhole()
{
    QFETCH(QString, city);
    QFETCH(QString, country);
    QFETCH(QString, printed);
    Document::Pointer document = Document::create();
    document->setType(Document::Book);
    document->setFieldValue(Document::CityField, city);
    document->setFieldValue(Document::CountryField, country);
    const QVariantMap items
        = DocumentToCiteprocJson::convert(QList<Document::Pointer> { document }, false);
    // Checked before reading back, so that a wrong printed place is told apart from a wrong way of
    // reading it.
    QCOMPARE(items.value(u"ITEM-1"_s).toMap().value(u"publisher-place"_s).toString(), printed);
    const QList<Document::Pointer> read
        = CiteprocJsonToDocument::convert(DocumentToCiteprocJson::serialize(items), nullptr);
    QCOMPARE(read.size(), 1);
    QCOMPARE(read.first()->fieldValue<QString>(Document::CityField), city);
    QCOMPARE(read.first()->fieldValue<QString>(Document::CountryField), country);
}

void TestCiteprocJsonToDocument::types_data()
{
    QTest::addColumn<QString>("cslType");
    QTest::addColumn<int>("type");
    QTest::newRow("report") << u"report"_s << int(Document::Report);
    QTest::newRow("article") << u"article"_s << int(Document::Generic);
    QTest::newRow("webpage") << u"webpage"_s << int(Document::WebPage);
    // A type that is not known still gives a document, of the generic type, instead of an error.
    QTest::newRow("unknown") << u"no-such-type"_s << int(Document::Generic);
}

void TestCiteprocJsonToDocument::types()
{
    QFETCH(QString, cslType);
    QFETCH(int, type);
    QVariantMap item { { u"type"_s, cslType } };
    QCOMPARE(CiteprocJsonToDocument::getDocument(&item)->type(), Document::Type(type));
}

void TestCiteprocJsonToDocument::readKeysAreRemoved()
{
    // getDocument() takes the keys it has turned into fields out of the caller's map, so what is
    // left afterwards is what it did not consume. "issued" goes too, although its empty map sets
    // no date.
    QVariantMap item { { u"id"_s, u"ITEM-1"_s }, { u"PMID"_s, u"7"_s },
        { u"title"_s, u"T"_s }, { u"type"_s, u"book"_s },
        { u"author"_s, QVariantList { QVariantMap { { u"family"_s, u"A"_s } } } },
        { u"issued"_s, QVariantMap() }, { u"note"_s, u"n"_s } };
    const Document::Pointer document = CiteprocJsonToDocument::getDocument(&item);
    // QVariantMap sorts its keys by character code, so the capitals of "PMID" come before "id".
    QCOMPARE(item.keys(), (QStringList { u"PMID"_s, u"id"_s, u"note"_s }));
    // The identifier is read, from text to number, even though its key stays in the map.
    QCOMPARE(document->pmid(), quint64(7));
}

void TestCiteprocJsonToDocument::itemsInKeyOrder()
{
    // Keys are ordered as text, not by number: "ITEM-10" sorts before "ITEM-2", hence one, ten,
    // two. "citationItems" holds an array rather than an item and gives no document. The item with
    // a uuid is still read from its own data when the second argument is null.
    const QString json = uR"({"ITEM-2": {"title": "two"}, "ITEM-10": {"title": "ten",
        "quillery": {"uuid": "00000000-0000-0000-0000-000000000001"}},
        "ITEM-1": {"title": "one"}, "citationItems": [{"id": "ITEM-1"}]})"_s;
    QStringList titles;
    for (const Document::Pointer &document : CiteprocJsonToDocument::convert(json, nullptr))
        titles.append(document->fieldValue<QString>(Document::TitleField));
    QCOMPARE(titles, (QStringList { u"one"_s, u"ten"_s, u"two"_s }));
    // Valid JSON whose top level is an array has no keyed items, and the result is an empty list.
    QVERIFY(CiteprocJsonToDocument::convert(u"[1, 2]"_s, nullptr).isEmpty());
}

// The guiless main creates only a QCoreApplication, so the test runs without a display.
QTEST_GUILESS_MAIN(TestCiteprocJsonToDocument)
#include "tst_CiteprocJsonToDocument.moc"
