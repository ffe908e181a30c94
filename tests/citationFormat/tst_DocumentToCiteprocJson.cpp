/*
 * Checks how a Document becomes the item data that a citation processor reads: people split into
 * name parts, dates into date-parts, and fields into CSL variables. Most tests come in pairs,
 * where a slot ending in _data fills a table and the slot of the same name then runs once per row
 * and fetches the columns by name. The test bodies build documents or person lists in memory, pass
 * them to peopleToVariant or convert, and compare the resulting variant maps. One test goes a step
 * further, serializing a whole item and comparing it with a stored text. Row names appear in the
 * output of a failed run, so they state the rule that the row holds.
 */
#include <citationFormat/DocumentToCiteprocJson.h>

#include <shared/DateTime.h>

#include <QFile>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

// Qt Test finds its tests through the private slots, so a function that is not declared as one
// here does not run. A _data slot is tied to its test by name alone: rename both together.
class TestDocumentToCiteprocJson : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void particles_data();
    void particles();
    void generationalSuffixes_data();
    void generationalSuffixes();
    void itemMatchesGoldenText();
    void accessRule_data();
    void accessRule();
    void keysAreLeftOutWhenEmpty();
    void dates_data();
    void dates();
    void issuerAndKindOfWork_data();
    void issuerAndKindOfWork();
    void numberOfAReport_data();
    void numberOfAReport();
    void doiWithoutItsResolver_data();
    void doiWithoutItsResolver();
    void accessedDates_data();
    void accessedDates();
    void writtenItemDataOverTheDocument_data();
    void writtenItemDataOverTheDocument();
};

void TestDocumentToCiteprocJson::initTestCase()
{
    // Sends the standard paths to test locations, so that a run does not touch the user's own
    // files. It has to come before anything asks for such a path.
    QStandardPaths::setTestModeEnabled(true);
    Document::registerMetaTypes();
}

// A person is a list of given names and family name, or a single entry for an institution. A
// particle at the end of the given names is a dropping one, and a particle at the start of the
// family name a non-dropping one.
void TestDocumentToCiteprocJson::particles_data()
{
    QTest::addColumn<QStringList>("person");
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("dropping");
    QTest::addColumn<QString>("nonDropping");
    QTest::addColumn<QString>("family");
    // The particle is cut off the end of "Ludwig van", leaving "Ludwig" as the given name.
    QTest::newRow("dropping") << QStringList { u"Ludwig van"_s, u"Beethoven"_s } << u"Ludwig"_s
                              << u"van"_s << QString() << u"Beethoven"_s;
    QTest::newRow("non-dropping") << QStringList { u"Vincent"_s, u"van Gogh"_s } << u"Vincent"_s
                                  << QString() << u"van"_s << u"Gogh"_s;
    // "van" alone also matches the start of "van der Berg" and would leave "der Berg" as the
    // family name, so a longer match has to win over a shorter one.
    QTest::newRow("longest particle wins") << QStringList { u"Jan"_s, u"van der Berg"_s }
                                           << u"Jan"_s << QString() << u"van der"_s << u"Berg"_s;
    // A particle in the family name is found whatever its case, but it is handed on as written:
    // "Van", not "van".
    QTest::newRow("the name's own case") << QStringList { u"Anthony"_s, u"Van Dyke"_s }
                                         << u"Anthony"_s << QString() << u"Van"_s << u"Dyke"_s;
    // A particle must be followed by a blank. Without that rule this name would fall apart into
    // "Van" and "derbilt".
    QTest::newRow("no blank, no particle")
        << QStringList { u"Cornelius"_s, u"Vanderbilt"_s } << u"Cornelius"_s << QString()
        << QString() << u"Vanderbilt"_s;
    // In the given names case does matter: a capital "L" is an initial and stays, while the small
    // "i" two rows below is taken as a particle.
    QTest::newRow("initial, not the particle l")
        << QStringList { u"John L"_s, u"Orrock"_s } << u"John L"_s << QString() << QString()
        << u"Orrock"_s;
    QTest::newRow("initial with its stop, not the particle v.") << QStringList { u"Anna V."_s,
        u"Petrova"_s } << u"Anna V."_s << QString() << QString() << u"Petrova"_s;
    QTest::newRow("lower-case one-letter particle")
        << QStringList { u"Joan i"_s, u"Prats"_s } << u"Joan"_s << u"i"_s << QString()
        << u"Prats"_s;
    // A single entry goes whole into the family name, and the given names stay empty.
    QTest::newRow("institution") << QStringList { u"World Health Organization"_s } << QString()
                                 << QString() << QString() << u"World Health Organization"_s;
    // Inverted, as in "Laboratory, Los", the name was printed back to front.
    QTest::newRow("institution that begins with a particle")
        << QStringList { u"Los Alamos National Laboratory"_s } << QString() << QString()
        << QString() << u"Los Alamos National Laboratory"_s;
    // As a name of given names alone, styles left it out of the citation: "(1991)".
    QTest::newRow("institution after empty given names")
        << QStringList { QString(), u"Los Alamos National Laboratory"_s } << QString() << QString()
        << QString() << u"Los Alamos National Laboratory"_s;
    // With an empty family name the given names move into its place, so the name still has a
    // family part to cite.
    QTest::newRow("given names alone") << QStringList { u"Plato"_s, QString() } << QString()
                                       << QString() << QString() << u"Plato"_s;
    // Text moved over in this way is not searched for particles: "da" stays inside the name.
    QTest::newRow("given names alone, with a particle's word")
        << QStringList { u"Leonardo da Vinci"_s, QString() } << QString() << QString() << QString()
        << u"Leonardo da Vinci"_s;
    // "Ze" stands at the end of the given names, where a particle would be looked for, but its
    // capital keeps it there. Compare "Van" in the family name above, which is split off in spite
    // of its capital.
    QTest::newRow("given name that is a particle's word in capitals") << QStringList { u"Ming Ze"_s,
        u"Wang"_s } << u"Ming Ze"_s << QString() << QString() << u"Wang"_s;
}

void TestDocumentToCiteprocJson::particles()
{
    QFETCH(QStringList, person);
    QFETCH(QString, given);
    QFETCH(QString, dropping);
    QFETCH(QString, nonDropping);
    QFETCH(QString, family);
    // value(0) and toMap() give an empty map if no person came back, so a lost name shows up as a
    // failed comparison and not as a crash.
    const QVariantMap name
        = DocumentToCiteprocJson::peopleToVariant({ person }).toList().value(0).toMap();
    QCOMPARE(name.value(u"given"_s).toString(), given);
    QCOMPARE(name.value(u"dropping-particle"_s).toString(), dropping);
    QCOMPARE(name.value(u"non-dropping-particle"_s).toString(), nonDropping);
    QCOMPARE(name.value(u"family"_s).toString(), family);
    // A missing key reads as an empty string in the comparisons above, so they cannot tell it from
    // an empty part. The count can: a name with text in its family part alone still has to have
    // six keys.
    QCOMPARE(name.size(), 6);
}

void TestDocumentToCiteprocJson::generationalSuffixes_data()
{
    QTest::addColumn<QStringList>("person");
    QTest::addColumn<QString>("nonDropping");
    QTest::addColumn<QString>("family");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("Jr.") << QStringList { u"Martin Luther"_s, u"King Jr."_s } << QString()
                         << u"King"_s << u"Jr."_s;
    // Both ends of the family name are cut: "von" comes off the front and "III" off the back,
    // which leaves "Braun".
    QTest::newRow("numeral after a particle")
        << QStringList { u"Karl"_s, u"von Braun III"_s } << u"von"_s << u"Braun"_s << u"III"_s;
    // The comma goes with the suffix, so the family name is "King" and not "King,".
    QTest::newRow("after a comma")
        << QStringList { u"Martin Luther"_s, u"King, Jr."_s } << QString() << u"King"_s << u"Jr."_s;
    QTest::newRow("Sr without its stop")
        << QStringList { u"John"_s, u"Smith Sr"_s } << QString() << u"Smith"_s << u"Sr"_s;
    // A suffix needs a name before it. Taking "Jr." off here would leave no family name at all.
    QTest::newRow("a family name that only looks like one")
        << QStringList { u"Anna"_s, u"Jr."_s } << QString() << u"Jr."_s << QString();
    // A hyphen does not set off a suffix; the rows above have a blank, or a comma and a blank,
    // before it.
    QTest::newRow("no blank before it")
        << QStringList { u"Ivo"_s, u"Andrić-II"_s } << QString() << u"Andrić-II"_s << QString();
    // A single entry is not searched for suffixes either, so the numeral stays part of the
    // institution's name.
    QTest::newRow("institution kept whole") << QStringList { u"Ford Motor Company II"_s }
                                            << QString() << u"Ford Motor Company II"_s << QString();
}

// A suffix kept in the family name was cited as part of it: "(King Jr., 1964)" for "(King,
// 1964)" in APA, and "King Jr., M. L." for "King, M. L., Jr." in its list.
void TestDocumentToCiteprocJson::generationalSuffixes()
{
    QFETCH(QStringList, person);
    QFETCH(QString, nonDropping);
    QFETCH(QString, family);
    QFETCH(QString, suffix);
    const QVariantMap name
        = DocumentToCiteprocJson::peopleToVariant({ person }).toList().value(0).toMap();
    QCOMPARE(name.value(u"non-dropping-particle"_s).toString(), nonDropping);
    QCOMPARE(name.value(u"family"_s).toString(), family);
    QCOMPARE(name.value(u"suffix"_s).toString(), suffix);
    QCOMPARE(name.size(), 6);
}

// Fixes the whole serialized text of one item, and with it things that the tests of single keys do
// not see, such as the order of the keys and the escaping. The title has quotation marks and a
// letter beyond ASCII for that reason, and the address has a blank.
void TestDocumentToCiteprocJson::itemMatchesGoldenText()
{
    Document::Pointer thesis = Document::create();
    thesis->setType(Document::Thesis);
    thesis->setAuthors({ { u"Zoë"_s, u"de la Cruz"_s } });
    thesis->setFieldValue(Document::TitleField, u"Über \"Kristalle\""_s);
    thesis->setFieldValue(Document::InstitutionField, u"University of Leeds"_s);
    thesis->setFieldValue(Document::CityField, u"Leeds"_s);
    thesis->setFieldValue(Document::CountryField, u"UK"_s);
    thesis->setFieldValue(Document::DoiField, u"10.1/x"_s);
    thesis->setYear(2010);
    thesis->setFieldValue(Document::MonthField, 5);
    thesis->setFieldValue(Document::DayField, 3);
    thesis->setPmid(12345);
    thesis->setFieldValue(Document::UrlsField,
        QVariant::fromValue(QList<QUrl> { QUrl(u"https://example.org/a b"_s) }));
    thesis->setFieldValue(Document::DateAccessedField, u"2020-01-02"_s);
    // The last argument asks for the access data, so the address and the access date set above are
    // wanted in the item; accessRule() holds the rule for it.
    const QString text = DocumentToCiteprocJson::serialize(
        DocumentToCiteprocJson::convert(thesis, u"ITEM-1"_s, true));
    // QFINDTESTDATA gives an empty name for a file it cannot find, so a new golden file has to
    // exist, even if empty, before it can be updated below.
    QFile golden(QFINDTESTDATA("data/thesis-item.json"));
    // With the variable set, the file is first overwritten with the present output, and the
    // comparison below then passes whatever that output is. Read the changed file before keeping
    // it.
    if (qEnvironmentVariableIsSet("QUILLERY_UPDATE_GOLDEN") && golden.open(QIODevice::WriteOnly)) {
        golden.write(text.toUtf8() + '\n');
        // Without this the open() below would fail, as the file would still be open for writing.
        golden.close();
    }
    QVERIFY(golden.open(QIODevice::ReadOnly));
    // The stored text ends in a line break that the serialized text lacks, and chopped(1) takes it
    // off. An editor that strips the last line break would make this cut a real character instead.
    QCOMPARE(text, QString::fromUtf8(golden.readAll()).chopped(1));
}

void TestDocumentToCiteprocJson::accessRule_data()
{
    // The type travels through the table as an int and is cast back in the test, so the enum needs
    // no column type of its own.
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("showAccess");
    QTest::addColumn<bool>("written");
    QTest::newRow("article without access") << int(Document::JournalArticle) << false << false;
    QTest::newRow("article with access") << int(Document::JournalArticle) << true << true;
    // A web page is cited by its address, so it gets the access data even when the caller does not
    // ask for it.
    QTest::newRow("web page always") << int(Document::WebPage) << false << true;
}

void TestDocumentToCiteprocJson::accessRule()
{
    QFETCH(int, type);
    QFETCH(bool, showAccess);
    QFETCH(bool, written);
    Document::Pointer document = Document::create();
    document->setType(Document::Type(type));
    document->setFieldValue(Document::TitleField, u"T"_s);
    document->setFieldValue(
        Document::UrlsField, QVariant::fromValue(QList<QUrl> { QUrl(u"https://example.org"_s) }));
    document->setFieldValue(Document::DateAccessedField, u"2020-01-02"_s);
    const QVariantMap item = DocumentToCiteprocJson::convert(document, u"ITEM-1"_s, showAccess);
    // The document has both an address and an access date in each row, so a missing key can only
    // come from the rule. The two are written or left out together.
    QCOMPARE(item.contains(u"URL"_s), written);
    QCOMPARE(item.contains(u"accessed"_s), written);
}

void TestDocumentToCiteprocJson::keysAreLeftOutWhenEmpty()
{
    Document::Pointer document = Document::create();
    document->setFieldValue(Document::TitleField, QString(3000, u'x'));
    document->setFieldValue(Document::CityField, u"London"_s);
    const QVariantMap item = DocumentToCiteprocJson::convert(document, QString(), false);
    // QVariantMap sorts its keys, so the expected list has to be in alphabetical order. The type
    // is written although none was set, while the empty id passed in leaves no "id" key.
    QCOMPARE(item.keys(), (QStringList { u"publisher-place"_s, u"title"_s, u"type"_s }));
    QCOMPARE(item.value(u"publisher-place"_s).toString(), u"London"_s);
    // The title set above has 3000 characters, so this holds only if long texts are cut.
    QVERIFY(item.value(u"title"_s).toString().size() <= 2500);

    // Blanks alone are no value: styles printed "In    : Vol. (p. )." for them.
    Document::Pointer blanks = Document::create();
    // The value is blanks and a tab, so a check for an empty string alone would let it through.
    for (const Document::Field field : { Document::TitleField, Document::PublicationField,
             Document::VolumeField, Document::PagesField, Document::CityField })
        blanks->setFieldValue(field, u" \t "_s);
    blanks->setNote(u" "_s);
    // A person of no name would stand as an author: a style then cites no title in its place
    // ("(2000). Title." for "Title. (2000).").
    blanks->setAuthors({ { u" "_s, QString() } });
    QCOMPARE(DocumentToCiteprocJson::convert(blanks, QString(), false).keys(),
        QStringList { u"type"_s });
    // The nameless person comes first, so the real one has to move up to index 0; an empty entry
    // must not be left in its place.
    blanks->setAuthors({ { QString() }, { u"John"_s, u"Smith"_s } });
    const QVariantList authors
        = DocumentToCiteprocJson::convert(blanks, QString(), false).value(u"author"_s).toList();
    QCOMPARE(authors.size(), 1);
    QCOMPARE(authors.at(0).toMap().value(u"family"_s).toString(), u"Smith"_s);

    // A long text is not cut between the two halves of a character.
    const QString math = QString(2498, u'x') + QString::fromUcs4(U"\U0001D504").repeated(10);
    // The x's fill positions 0 to 2497, and the first character beyond 16 bits has its halves at
    // 2498 and 2499. A cut that keeps 2499 units, with one more for a mark at the end, would stop
    // between the two halves.
    document->setFieldValue(Document::AbstractField, math);
    const QString cut = DocumentToCiteprocJson::convert(document, QString(), false)
                            .value(u"abstract"_s)
                            .toString();
    QVERIFY(cut.size() <= 2500);
    // The last unit is set aside here and below, as it may be a mark of the cut and not part of
    // the text. The unit before it must not be the first half of a pair.
    QVERIFY(!cut.isEmpty() && !cut.at(cut.size() - 2).isHighSurrogate());
    // What remains has to be the unchanged beginning of the text.
    QVERIFY(math.startsWith(cut.chopped(1)));
}

void TestDocumentToCiteprocJson::dates_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<QStringList>("parts");
    // A 0 in the month or day column means that the test does not set that field.
    QTest::newRow("year only") << 2010 << 0 << 0 << QStringList { u"2010"_s };
    QTest::newRow("full date") << 2010 << 5 << 3 << QStringList { u"2010"_s, u"5"_s, u"3"_s };
    // The parts are read by position: 2010 and 3 side by side would mean March 2010. Without a
    // month the day therefore has to go too.
    QTest::newRow("day without a month") << 2010 << 0 << 3 << QStringList { u"2010"_s };
    // Both once came out of a 16-bit year and an 8-bit month: -26438, and January.
    QTest::newRow("year beyond 16 bits") << 39098 << 0 << 0 << QStringList { u"39098"_s };
    // 39098 less 65536 is -26438, and 257 less 256 is 1, which is how the wrong values arose. A
    // month out of range is dropped, and the day after it goes as well.
    QTest::newRow("month that is none") << 2010 << 257 << 3 << QStringList { u"2010"_s };
}

void TestDocumentToCiteprocJson::dates()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, day);
    QFETCH(QStringList, parts);
    const Document::Pointer document = Document::create();
    document->setYear(year);
    // The field is left unset, not set to 0, so that the rows cover a document that lacks it.
    if (month != 0)
        document->setFieldValue(Document::MonthField, month);
    if (day != 0)
        document->setFieldValue(Document::DayField, day);
    const QVariantMap item = DocumentToCiteprocJson::convert(document, u"ITEM-1"_s, false);
    // date-parts is a list of dates, each a list of year, month and day, so value(0) picks the
    // first date. The conversion to texts lets the table give the parts as strings.
    QCOMPARE(
        item.value(u"issued"_s).toMap().value(u"date-parts"_s).toList().value(0).toStringList(),
        parts);
    // Without a year a document has no date at all, not the year 0.
    Document::Pointer undated = Document::create();
    undated->setFieldValue(Document::TitleField, u"T"_s);
    QVERIFY(!DocumentToCiteprocJson::convert(undated, u"ITEM-1"_s, false).contains(u"issued"_s));
}

void TestDocumentToCiteprocJson::issuerAndKindOfWork_data()
{
    // The fields a type shows for who issued the work and what kind of work it is.
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("publisher");
    QTest::addColumn<QString>("genre");
    QTest::addColumn<QString>("cslPublisher");
    QTest::addColumn<QString>("cslGenre");
    using D = Document;
    // The empty columns are the document's own publisher and genre. The expected values come from
    // the institution and the user type, which the test sets for each row.
    QTest::newRow("thesis") << int(D::Thesis) << QString() << QString() << u"Leeds"_s
                            << u"Research paper"_s;
    QTest::newRow("report") << int(D::Report) << QString() << QString() << u"Leeds"_s
                            << u"Research paper"_s;
    QTest::newRow("working paper")
        << int(D::WorkingPaper) << QString() << QString() << u"Leeds"_s << u"Research paper"_s;
    // The institution and the user type are filled here too, so this row shows which wins: "WHO"
    // over "Leeds" and "Memo" over "Research paper".
    QTest::newRow("own publisher and genre first")
        << int(D::Report) << u"WHO"_s << u"Memo"_s << u"WHO"_s << u"Memo"_s;
    // A film's type is its format, and a book has no institution.
    QTest::newRow("film") << int(D::Film) << QString() << QString() << QString() << QString();
    QTest::newRow("book") << int(D::Book) << QString() << QString() << QString() << QString();
}

void TestDocumentToCiteprocJson::issuerAndKindOfWork()
{
    QFETCH(int, type);
    QFETCH(QString, publisher);
    QFETCH(QString, genre);
    QFETCH(QString, cslPublisher);
    QFETCH(QString, cslGenre);
    Document::Pointer document = Document::create();
    document->setType(Document::Type(type));
    // Set for films and books as well, so that an empty result there shows that these fields were
    // passed over and not merely absent.
    document->setFieldValue(Document::InstitutionField, u"Leeds"_s);
    document->setFieldValue(Document::UserTypeField, u"Research paper"_s);
    document->setFieldValue(Document::PublisherField, publisher);
    document->setFieldValue(Document::GenreField, genre);
    const QVariantMap item = DocumentToCiteprocJson::convert(document, u"ITEM-1"_s, false);
    QCOMPARE(item.value(u"publisher"_s).toString(), cslPublisher);
    QCOMPARE(item.value(u"genre"_s).toString(), cslGenre);
}

void TestDocumentToCiteprocJson::numberOfAReport_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("issue");
    QTest::addColumn<QString>("cslNumber"); // "number", or "collection-number" for books
    QTest::addColumn<QString>("cslIssue");
    using D = Document;
    QTest::newRow("report") << int(D::Report) << u"99-02"_s << QString() << u"99-02"_s << QString();
    // Older versions read a report's number into its issue, which styles print as "Issue".
    QTest::newRow("report of an older library")
        << int(D::Report) << QString() << u"99-02"_s << u"99-02"_s << QString();
    // With no number of its own, the work takes "12" from the issue, and the issue is then left
    // out, so the same value is not printed twice.
    QTest::newRow("working paper of an older library")
        << int(D::WorkingPaper) << QString() << u"12"_s << u"12"_s << QString();
    // Once there is a number, the issue is a real one and stays where it is.
    QTest::newRow("report with a number and an issue")
        << int(D::Report) << u"7"_s << u"Spring"_s << u"7"_s << u"Spring"_s;
    // For an article the issue is what it says, so it is not moved even though the number is
    // empty.
    QTest::newRow("journal article")
        << int(D::JournalArticle) << QString() << u"4"_s << QString() << u"4"_s;
    QTest::newRow("book") << int(D::Book) << u"5"_s << QString() << u"5"_s << QString();
    // The same move as for a report, but into "collection-number", the key under which a book's
    // series number is written.
    QTest::newRow("book of an older library")
        << int(D::Book) << QString() << u"5"_s << u"5"_s << QString();
}

void TestDocumentToCiteprocJson::numberOfAReport()
{
    QFETCH(int, type);
    QFETCH(QString, number);
    QFETCH(QString, issue);
    QFETCH(QString, cslNumber);
    QFETCH(QString, cslIssue);
    Document::Pointer document = Document::create();
    document->setType(Document::Type(type));
    // Decides both which field is filled and which key is read back: a book keeps its number in
    // the series, the other types in the revision number.
    const bool book = type == int(Document::Book);
    document->setFieldValue(
        book ? Document::SeriesNumberField : Document::RevisionNumberField, number);
    document->setFieldValue(Document::IssueField, issue);
    const QVariantMap item = DocumentToCiteprocJson::convert(document, u"ITEM-1"_s, false);
    QCOMPARE(item.value(book ? u"collection-number"_s : u"number"_s).toString(), cslNumber);
    QCOMPARE(item.value(u"issue"_s).toString(), cslIssue);
    // A key with an empty text would pass the line above. After a move the key itself has to be
    // gone.
    QCOMPARE(item.contains(u"issue"_s), !cslIssue.isEmpty());
}

void TestDocumentToCiteprocJson::doiWithoutItsResolver_data()
{
    // Styles put the resolver before the DOI themselves: "https://doi.org/https://doi.org/...".
    QTest::addColumn<QString>("doi");
    QTest::addColumn<QString>("written");
    QTest::newRow("plain") << u"10.1038/nature12373"_s << u"10.1038/nature12373"_s;
    QTest::newRow("resolver address")
        << u"https://doi.org/10.1038/nature12373"_s << u"10.1038/nature12373"_s;
    // Three things come off here: the blanks around the value, the http scheme and the older host
    // name.
    QTest::newRow("older resolver") << u" http://dx.doi.org/10.1000/182 "_s << u"10.1000/182"_s;
    QTest::newRow("label") << u"DOI: 10.1038/nature12373"_s << u"10.1038/nature12373"_s;
    // An address other than the resolver's is kept whole; the "10.1/x" inside it is not picked
    // out.
    QTest::newRow("other address")
        << u"https://example.org/10.1/x"_s << u"https://example.org/10.1/x"_s;
}

void TestDocumentToCiteprocJson::doiWithoutItsResolver()
{
    QFETCH(QString, doi);
    QFETCH(QString, written);
    Document::Pointer document = Document::create();
    document->setFieldValue(Document::DoiField, doi);
    QCOMPARE(
        DocumentToCiteprocJson::convert(document, u"ITEM-1"_s, false).value(u"DOI"_s).toString(),
        written);
}

void TestDocumentToCiteprocJson::accessedDates_data()
{
    QTest::addColumn<QString>("accessed");
    QTest::addColumn<QStringList>("parts");
    // The parts are numbers, so the leading zeros go: "01" becomes 1.
    QTest::newRow("full date") << u"2020-01-02"_s << QStringList { u"2020"_s, u"1"_s, u"2"_s };
    // As the citeproc reader stores a partial access date.
    QTest::newRow("year and month") << u"2020-01"_s << QStringList { u"2020"_s, u"1"_s };
    QTest::newRow("year alone") << u"2020"_s << QStringList { u"2020"_s };
    QTest::newRow("month name") << u"May 2020"_s << QStringList { u"2020"_s, u"5"_s };
    // A season names no month, so just the year is kept.
    QTest::newRow("season") << u"Spring 2020"_s << QStringList { u"2020"_s };
    // With no year to be found there are no parts at all. The lookups in the test give an empty
    // list both for a missing date and for one without parts.
    QTest::newRow("no date") << u"n.d."_s << QStringList();
}

void TestDocumentToCiteprocJson::accessedDates()
{
    QFETCH(QString, accessed);
    QFETCH(QStringList, parts);
    Document::Pointer document = Document::create();
    // A web page has its access date written even though convert() is called with false below.
    document->setType(Document::WebPage);
    document->setFieldValue(
        Document::UrlsField, QVariant::fromValue(QList<QUrl> { QUrl(u"https://example.org"_s) }));
    document->setFieldValue(Document::DateAccessedField, accessed);
    const QVariantMap item = DocumentToCiteprocJson::convert(document, u"ITEM-1"_s, false);
    QCOMPARE(
        item.value(u"accessed"_s).toMap().value(u"date-parts"_s).toList().value(0).toStringList(),
        parts);
}

void TestDocumentToCiteprocJson::writtenItemDataOverTheDocument_data()
{
    // The member of the written item data, its value as written (JSON), and the item's value
    // (JSON); "own" for the document's own value.
    QTest::addColumn<QString>("key");
    QTest::addColumn<QByteArray>("written");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray suffixed
        = R"([{"family": "King", "given": "Martin Luther", "suffix": "Jr."}])";
    // The document's own author has no suffix, so this passes only if the written name takes its
    // place. It is compared whole, so the name must not be filled up with empty parts as those
    // from peopleToVariant are.
    QTest::newRow("name with its suffix") << u"author"_s << suffixed << suffixed;
    QTest::newRow("institution kept whole") << u"author"_s << QByteArray(R"([{"literal": "WHO"}])")
                                            << QByteArray(R"([{"literal": "WHO"}])");
    QTest::newRow("date as text") << u"issued"_s << QByteArray(R"({"literal": "in press"})")
                                  << QByteArray(R"({"literal": "in press"})");
    // Two dates in the outer list make a range, which a single year in the document could not
    // express.
    QTest::newRow("range of dates")
        << u"issued"_s << QByteArray(R"({"date-parts": [[2001], [2003]]})")
        << QByteArray(R"({"date-parts": [[2001], [2003]]})");
    QTest::newRow("variable a document lacks")
        << u"container-title-short"_s << QByteArray(R"("Nat.")") << QByteArray(R"("Nat.")");
    // The processor wants texts in a name, so the number 5 is turned into "5" and the name is
    // kept.
    QTest::newRow("name part as a number")
        << u"author"_s << QByteArray(R"([{"family": "King", "given": 5}])")
        << QByteArray(R"([{"family": "King", "given": "5"}])");
    // A part that cannot be a text is dropped alone, and the rest of the name still counts.
    QTest::newRow("name part of another shape")
        << u"author"_s << QByteArray(R"([{"family": "King", "given": {"a": 1}}])")
        << QByteArray(R"([{"family": "King"}])");
    // Here no usable name is left, so the document's own authors stand and the item does not lose
    // them.
    QTest::newRow("names that are no objects")
        << u"author"_s << QByteArray("[5]") << QByteArray("own");
    QTest::newRow("date parts that are no lists")
        << u"issued"_s << QByteArray(R"({"date-parts": "1963"})") << QByteArray("own");
    QTest::newRow("title as a list") << u"title"_s << QByteArray(R"(["a"])") << QByteArray("own");
    QTest::newRow("names as a text") << u"author"_s << QByteArray(R"("King")") << QByteArray("own");
    QTest::newRow("date as a text") << u"issued"_s << QByteArray(R"("1963")") << QByteArray("own");
    // The id comes from the caller. If the written one won, the item could no longer be found
    // under the id it was asked for.
    QTest::newRow("id") << u"id"_s << QByteArray(R"("ITEM-9")") << QByteArray(R"("ITEM-1")");
}

// What another program wrote of a work the library lacks is formatted as written, but only in
// the shapes the processor reads: it fails on a name that is no object or holds no texts.
void TestDocumentToCiteprocJson::writtenItemDataOverTheDocument()
{
    QFETCH(QString, key);
    QFETCH(QByteArray, written);
    QFETCH(QByteArray, expected);
    const Document::Pointer document = Document::create();
    document->setType(Document::JournalArticle);
    document->setAuthors({ { u"Martin Luther"_s, u"King"_s } });
    document->setFieldValue(Document::TitleField, u"Dream"_s);
    document->setYear(1963);
    // The same document converted without written data. It gives the value meant by "own" and is
    // the measure for the untouched keys at the end.
    const QVariantMap own = DocumentToCiteprocJson::convert(document, u"ITEM-1"_s, false);

    // The value is wrapped in a list and taken out again because a JSON document is built around
    // an array or object, while some rows hold a bare text. Written and expected values take the
    // same path, so their variant types agree.
    const auto parsed = [](const QByteArray &json) {
        return QJsonDocument::fromJson("[" + json + "]").toVariant().toList().value(0);
    };
    // The note goes along in each row, to show that one refused member does not cost the others:
    // it has to arrive even where the value under test is turned down.
    const QVariantMap item = DocumentToCiteprocJson::convert(
        document, { { key, parsed(written) }, { u"note"_s, u"kept"_s } }, u"ITEM-1"_s, false);
    QCOMPARE(item.value(key), expected == "own" ? own.value(key) : parsed(expected));
    QCOMPARE(item.value(u"note"_s).toString(), u"kept"_s);
    // The rest is the document's.
    for (auto it = own.cbegin(); it != own.cend(); ++it) {
        // The key under test may differ and was compared above; the document's other keys must be
        // as they were.
        if (it.key() != key)
            QCOMPARE(item.value(it.key()), it.value());
    }
}

// Runs with a core application and no window system, which is enough for variants and files. The
// include below is needed because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestDocumentToCiteprocJson)
#include "tst_DocumentToCiteprocJson.moc"
