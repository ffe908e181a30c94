/*
 * Checks how CitationCluster turns a word processor's field text or JSON into cited documents and
 * writes them back. Before each test function and data row, init() builds a new library of two
 * documents with a model over it, and reading looks the documents up through that model. Many
 * tests write what they have read, and some read it again, so a loss on either side shows as a
 * difference. The schema warning handler is set by a static call and is therefore shared by
 * clusters: init() points it at m_warnings and cleanup() takes it away.
 */
#include <wordProcessorIntegration/CitationCluster.h>

#include <citationFormat/DocumentToCiteprocJson.h>
#include <data/models/DocumentsModel.h>
#include <data/records/Group.h>
#include <data/store/TemporaryDataStore.h>
#include <shared/Account.h>

#include <QFile>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// In identifier lists the UUIDs keep their braces, while in links they stand without them, which
// is why the tests pass them through stripUuidBrackets() for a URI. No test puts uuidMissing into
// the library, so a field that names it is read as a placeholder document.
const QString uuidA = u"{11111111-1111-1111-1111-111111111111}"_s;
const QString uuidB = u"{22222222-2222-2222-2222-222222222222}"_s;
const QString uuidMissing = u"{99999999-9999-9999-9999-999999999999}"_s;

// The author is the same for each document and the year is 2001 unless given, so two documents
// made with one title look like the same work. merge() relies on this for its second record of c.
Document::Pointer makeDocument(const QString &uuid, const QString &title, int year = 2001)
{
    const Document::Pointer document = Document::create(uuid);
    document->setFieldValue(Document::TitleField, title);
    document->setAuthors({ QStringList { u"J."_s, u"Smith"_s } });
    document->setYear(year);
    return document;
}

// Sets nothing but the document; locator, prefix and the other options keep their defaults.
CitedDocument cite(const Document::Pointer &document)
{
    CitedDocument citation;
    citation.document = document;
    return citation;
}

} // namespace

// Qt Test runs the private slots as tests, apart from init(), cleanup() and those ending in _data.
// A _data slot fills the table for the slot named like it, which runs once a row and reads the
// columns with QFETCH, so names and types must agree on both sides.
class TestCitationCluster : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void fieldCodeOfNewCluster();
    void readFieldText_data();
    void readFieldText();
    void itemOptions_data();
    void itemOptions();
    void documentCitedTwiceKeepsEachLocatorTerm_data();
    void documentCitedTwiceKeepsEachLocatorTerm();
    void jsonObjectKeepsDefaultTemplate();
    void documentsOutsideTheLibrary();
    void itemDataOfWorksOutsideTheLibraryKept();
    void urisOfThisServer();
    void urisWrittenAgain_data();
    void urisWrittenAgain();
    void schemaWarning();
    void setDocumentsCitesEachDocumentOnce();
    void itemDataSharedBetweenClusters();
    void temporaryDocumentString_data();
    void temporaryDocumentString();
    void textHelpers();
    void formatToPlainText_data();
    void formatToPlainText();
    void citationType_data();
    void citationType();
    void propertyBlock();
    void merge();
    void mergeKeepsDistinctWorks_data();
    void mergeKeepsDistinctWorks();
    void mergeKeepsMissingDocumentsApart();

private:
    Account m_account { u"me@example.org"_s, QString(), u"www.quillery.org"_s };
    Document::Pointer m_a;
    Document::Pointer m_b;
    // Made in init() and deleted in cleanup(), so none of these three outlives a single run of a
    // test.
    Group *m_group = nullptr;
    TemporaryDataStore *m_store = nullptr;
    DocumentsModel *m_model = nullptr;
    QStringList m_warnings;
};

void TestCitationCluster::init()
{
    // The title holds &, <, > and an accented letter so that writing a field has to escape both
    // markup and characters beyond ASCII.
    m_a = makeDocument(uuidA, u"Salt & <Pepper> caf\u00e9"_s);
    m_b = makeDocument(uuidB, u"Second"_s);
    m_group = new Group(u"Library"_s, nullptr, nullptr);
    m_group->addDocuments({ m_a, m_b });
    // The store is built on the group and the model on the store, which fixes the order of these
    // steps.
    m_store = new TemporaryDataStore(u"temp"_s, m_group);
    m_model = new DocumentsModel(m_store, nullptr);
    // One test object serves all the tests, so warnings left by the run before would still be in
    // the list.
    m_warnings.clear();
    CitationCluster::setSchemaWarningHandler([this](const QString &text) { m_warnings << text; });
}

void TestCitationCluster::cleanup()
{
    // The handler captured this object; replacing it first means that nothing reported from here
    // on reaches m_warnings.
    CitationCluster::setSchemaWarningHandler({});
    // Deleted in the reverse of the order they were made in, so each object goes before the one it
    // was built on.
    delete m_model;
    delete m_store;
    delete m_group;
}

// Pins the exact text written for documents that come from no field, then reads that text back.
void TestCitationCluster::fieldCodeOfNewCluster()
{
    const CitationCluster cluster({ m_a, m_b }, m_account);
    const QString code = cluster.fieldCode();
    // A cluster made from documents writes no "ADDIN " in front. The two blanks before the brace
    // have two sources: the prefix ends in one, and the JSON text begins with one.
    QVERIFY2(code.startsWith(u"Quillery Citation%1;%2 CSL_CITATION  { "_s.arg(uuidA, uuidB)),
        qPrintable(code));
    QVERIFY(code.endsWith(u" } "_s));
    QVERIFY(code.contains(u"Salt \\u0026 \\u003cPepper\\u003e caf\\u00e9"_s));
    // Looks at the whole field and not just the title, so a raw markup character in a link or a
    // key would fail here too.
    QVERIFY(!code.contains(u'&') && !code.contains(u'<') && !code.contains(u'>'));
    QVERIFY(code.contains(
        u"\"uris\" : [ \"http://www.quillery.org/documents/?uuid=%1\" ]"_s.arg(
            CitationCluster::stripUuidBrackets(uuidA))));
    QVERIFY(code.contains(u"\"properties\" : { \"noteIndex\" : 0 }, \"schema\" : \"%1\" }"_s.arg(
        CitationCluster::cslCitationSchemaUri)));

    QFile golden(QFINDTESTDATA("data/two-documents.fieldcode"));
    // With the variable set, the expected file is overwritten with the present output and the
    // comparison below passes whatever was written. Read the difference in the file before keeping
    // it.
    if (qEnvironmentVariableIsSet("QUILLERY_UPDATE_GOLDEN") && golden.open(QIODevice::WriteOnly)) {
        golden.write(code.toUtf8() + '\n');
        // A QFile that is still open refuses a second open(), so the read below depends on this.
        golden.close();
    }
    QVERIFY(golden.open(QIODevice::ReadOnly));
    // chopped(1) takes off the line feed added on writing, so the file has to end in exactly one.
    QCOMPARE(code, QString::fromUtf8(golden.readAll()).chopped(1));

    // Reading it back gives the same field with "ADDIN " in front.
    const CitationCluster read(u"ADDIN "_s + code, u"(Smith, 2001)"_s, m_model, m_account);
    QCOMPARE(read.documents(), QList<Document::Pointer>({ m_a, m_b }));
    // The text in front of the JSON comes from the field that was read, which is why "ADDIN " is
    // there again although a new cluster leaves it out.
    QCOMPARE(read.fieldCode(), u"ADDIN "_s + code);
    QVERIFY(m_warnings.isEmpty());

    // A title holding half a character, as text cut elsewhere may, still gives a field that
    // reads back: the field was refused as "Problem updating citation".
    m_b->setFieldValue(Document::TitleField, QString(u"Half "_s + QChar(0xD83D)));
    // 0xD83D is the first half of a surrogate pair, here without its second half.
    const CitationCluster half({ m_b }, m_account);
    const CitationCluster halfRead(half.fieldCode(), QString(), m_model, m_account);
    QVERIFY(!halfRead.containsError());
    QCOMPARE(halfRead.documents(), QList<Document::Pointer>({ m_b }));
}

void TestCitationCluster::readFieldText_data()
{
    QTest::addColumn<QString>("fieldText");
    QTest::addColumn<QString>("displayed");
    // What fieldCode() must write before the JSON. Empty means that the whole code must be empty,
    // as after an error or for an empty field.
    QTest::addColumn<QString>("writtenPrefix");
    // Titles of the documents in the order cited, placeholders included.
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("previous");
    // Counts the placeholders: 1 in the row with uuidMissing and 0 in the others.
    QTest::addColumn<int>("noData");
    QTest::addColumn<bool>("error");

    const QString item = u"{ \"id\" : \"ITEM-1\", \"uris\" : [ \"http://www.quillery.org/documents/"
                         "?uuid=11111111-1111-1111-1111-111111111111\" ] }"_s;
    const QString json = u" { \"citationItems\" : [ %1 ], \"properties\" : { \"noteIndex\" : 0 }, "
                         "\"schema\" : \"%2\" } "_s.arg(item, CitationCluster::cslCitationSchemaUri);
    // The stored manual text "mine" differs on purpose from the "typed" shown in the document:
    // readFieldText() expects the shown text to win.
    const QString manualJson = u" { \"citationItems\" : [ %1 ], \"quillery\" : { "
                               "\"manualFormatting\" : \"mine\", \"previouslyFormattedCitation\" : "
                               "\"(Smith, 2001)\" } } "_s.arg(item);
    const QStringList justA { u"Salt & <Pepper> caf\u00e9"_s };
    const int automatic = CitationCluster::AutomaticFormatting;
    const int manual = CitationCluster::ManualFormatting;

    QTest::newRow("current form") << u"ADDIN Quillery Citation%1 CSL_CITATION "_s.arg(uuidA) + json
                                  << u"(Smith, 2001)"_s
                                  << u"ADDIN Quillery Citation%1 CSL_CITATION "_s.arg(uuidA)
                                  << justA << automatic << QString() << 0 << false;
    // The marker was written over with the identifiers, and the field read as the older form.
    QTest::newRow("no blank before the marker")
        << u"ADDIN Quillery Citation%1CSL_CITATION "_s.arg(uuidA) + json << u"(Smith, 2001)"_s
        << u"ADDIN Quillery Citation%1 CSL_CITATION "_s.arg(uuidA) << justA << automatic
        << QString() << 0 << false;
    // The letters of the marker also end the second identifier, so the search must not stop there.
    // The identifiers are written anew from the documents in the JSON, and as the JSON names just
    // A, the odd one is gone afterwards.
    QTest::newRow("an identifier ending in the marker's letters")
        << u"ADDIN Quillery Citation%1;xCSL_CITATION CSL_CITATION "_s.arg(uuidA) + json
        << u"(Smith, 2001)"_s << u"ADDIN Quillery Citation%1 CSL_CITATION "_s.arg(uuidA)
        << justA << automatic << QString() << 0 << false;
    // With the marker present the documents come from the JSON, so the words before it need not be
    // known. They are written back as they stood, with "ADDIN " added because the field lacked it.
    QTest::newRow("unknown prefix kept") << u"Something else CSL_CITATION "_s + json << u"x"_s
                                         << u"ADDIN Something else CSL_CITATION "_s << justA
                                         << automatic << QString() << 0 << false;
    // A prefix that was read stays "Quillery Citation" even though the citation is manual. Compare
    // jsonObjectKeepsDefaultTemplate(), where a cluster without such a prefix changes to "Quillery
    // Edited Citation".
    QTest::newRow("manual under ADDIN keeps its prefix")
        << u"ADDIN Quillery Citation%1 CSL_CITATION "_s.arg(uuidA) + manualJson << u"typed"_s
        << u"ADDIN Quillery Citation%1 CSL_CITATION "_s.arg(uuidA) << justA << manual
        << u"(Smith, 2001)"_s << 0 << false;
    // In a field text, JSON without citation items is an error. The same gap in a QVariantMap is
    // accepted, as jsonObjectKeepsDefaultTemplate() shows.
    QTest::newRow("no citation items") << u"Quillery Citation CSL_CITATION { \"a\" : 1 }"_s
                                       << QString() << QString() << QStringList() << automatic
                                       << QString() << 0 << true;
    // Read as a list, a text gave a citation of no documents, and the code written of it a
    // citation of one missing document a character.
    QTest::newRow("citation items that are no list")
        << u"Quillery Citation CSL_CITATION { \"citationItems\" : \"https://x.example/a\" }"_s
        << QString() << QString() << QStringList() << automatic << QString() << 0 << true;
    QTest::newRow("broken JSON") << u"Quillery Citation CSL_CITATION { \"a\" : "_s << u"t"_s
                                 << QString() << QStringList() << automatic << QString() << 0
                                 << true;
    // This form has no JSON: A is found by the identifier, and the text inside Prev{...} becomes
    // the previous citation once its tags are removed. "Edited" makes the citation manual, with
    // the shown "Smith (2001)" as its text. It is written back in the current form with the
    // marker.
    QTest::newRow("older edited form with Prev")
        << u"Quillery Edited Citation%1 Prev{<i>(Smith, 2001)</i>}"_s.arg(uuidA)
        << u"Smith (2001)"_s << u"ADDIN Quillery Edited Citation%1 CSL_CITATION "_s.arg(uuidA)
        << justA << manual << u"(Smith, 2001)"_s << 0 << false;
    // The list "A;;missing" gives two documents: the empty part is skipped and the unknown UUID
    // becomes a placeholder. Its title puts the shown text in parentheses, hence the doubled ones.
    // PRINTDATE gives way to ADDIN, the trailing words stay, and with no stored text the shown one
    // serves as the previous citation.
    QTest::newRow("older form, empty part and missing UUID")
        << u"PRINTDATE Quillery Citation%1;;%2 trailing words"_s.arg(uuidA, uuidMissing)
        << u"(Smith, 2001; ?)"_s
        << u"ADDIN Quillery Citation%1;%2 trailing words CSL_CITATION "_s.arg(uuidA, uuidMissing)
        << (justA + QStringList { u"Document not found ((Smith, 2001; ?))"_s }) << automatic
        << u"(Smith, 2001; ?)"_s << 1 << false;
    // Written once more, the marker with nothing after it came out twice, and the field no
    // longer read.
    QTest::newRow("current form whose JSON was trimmed off")
        << u"ADDIN Quillery Edited Citation%1 CSL_CITATION"_s.arg(uuidA) << u"typed"_s
        << u"ADDIN Quillery Edited Citation%1 CSL_CITATION "_s.arg(uuidA) << justA << manual
        << u"typed"_s << 0 << false;
    // Written so by earlier versions for a text holding half a character: the rest is read.
    const QString halves = u" { \"citationItems\" : [ %1 ], \"quillery\" : { "
                           "\"previouslyFormattedCitation\" : \"(Half \\ud83d, \\ude00 "
                           "\\ud83d\\ude00)\" } } "_s.arg(item);
    QTest::newRow("half characters written by earlier versions")
        << u"ADDIN Quillery Citation%1 CSL_CITATION "_s.arg(uuidA) + halves
        << u"(Half \uFFFD, \uFFFD \U0001F600)"_s
        << u"ADDIN Quillery Citation%1 CSL_CITATION "_s.arg(uuidA) << justA << automatic
        << u"(Half \uFFFD, \uFFFD \U0001F600)"_s << 0 << false;
    // Earlier versions wrote control characters other than tabs and line ends as they stood: a
    // line break of the word processor's own, copied with a title, for one.
    const QString controls
        = u" { \"citationItems\" : [ %1 ], \"quillery\" : { "
          "\"previouslyFormattedCitation\" : \"(Smith,\u000b2001\u0007)\" } } "_s.arg(item);
    // Standard JSON forbids raw control characters inside a string, so a strict parser would
    // refuse the whole field. Here U+000B and U+0007 must also survive in the text, or it would no
    // longer match what is shown.
    QTest::newRow("control characters written by earlier versions")
        << u"ADDIN Quillery Citation%1 CSL_CITATION "_s.arg(uuidA) + controls
        << u"(Smith,\u000b2001\u0007)"_s << u"ADDIN Quillery Citation%1 CSL_CITATION "_s.arg(uuidA)
        << justA << automatic << u"(Smith,\u000b2001\u0007)"_s << 0 << false;
    // Without the marker the words in front are what shows that identifiers follow, so an unknown
    // prefix is an error even though a valid UUID comes after it.
    QTest::newRow("older form, unknown prefix") << u"Cite%1"_s.arg(uuidA) << QString()
                                                << QString() << QStringList() << automatic
                                                << QString() << 0 << true;
    // An empty field is no error: it has no documents and writes an empty code.
    QTest::newRow("empty field") << QString() << QString() << QString() << QStringList()
                                 << automatic << QString() << 0 << false;
}

void TestCitationCluster::readFieldText()
{
    QFETCH(QString, fieldText);
    QFETCH(QString, displayed);
    QFETCH(QString, writtenPrefix);
    QFETCH(QStringList, titles);
    QFETCH(int, type);
    QFETCH(QString, previous);
    QFETCH(int, noData);
    QFETCH(bool, error);

    CitationCluster cluster(fieldText, displayed, m_model, m_account);
    QCOMPARE(cluster.containsError(), error);
    // There is no return after these checks. A cluster with an error must still answer the
    // questions below, with no documents, automatic formatting and an empty code.
    if (error) {
        QVERIFY(cluster.lastError().startsWith(u"Problem updating citation: "_s));
        QVERIFY(cluster.lastError().contains(u"/contact-support"_s));
    }
    QStringList read;
    for (const Document::Pointer &document : cluster.documents())
        read.append(document->fieldValue<QString>(Document::TitleField));
    QCOMPARE(read, titles);
    // The column is an int, so the enum is converted for the comparison.
    QCOMPARE(int(cluster.citationType()), type);
    QCOMPARE(cluster.originalPreviouslyFormattedCitation(), previous);
    QCOMPARE(cluster.documentsWithNoData(), noData);
    const QString code = cluster.fieldCode();
    if (writtenPrefix.isEmpty()) {
        QCOMPARE(code, QString());
    } else {
        // The JSON is taken from the cluster itself, so a row has to spell out nothing but the
        // prefix; the JSON's content is checked by other tests.
        QCOMPARE(code, writtenPrefix + cluster.json());
        QVERIFY(cluster.json().startsWith(u" { "_s));
    }
    // For manual formatting the text the user sees counts and not the stored one: "typed" and not
    // "mine" in the row above that has both.
    if (type == CitationCluster::ManualFormatting)
        QCOMPARE(cluster.manualFormatting(), cluster.displayedText());
    QVERIFY(m_warnings.isEmpty());
}

void TestCitationCluster::itemOptions_data()
{
    QTest::addColumn<QVariantMap>("read");
    // In these rows 1 is a page and 3 a chapter, and 0 covers both a missing label and a term that
    // is not offered.
    QTest::addColumn<int>("locatorType");
    QTest::addColumn<bool>("suppressed");
    QTest::addColumn<QVariantMap>("written");

    // CSL takes a locator without a label to be a page, so the label can be left out without
    // changing the meaning.
    QTest::newRow("page is not written back")
        << QVariantMap { { u"label"_s, u"page"_s }, { u"locator"_s, u"12"_s } } << 1 << false
        << QVariantMap { { u"locator"_s, u"12"_s } };
    QTest::newRow("chapter is written back")
        << QVariantMap { { u"label"_s, u"chapter"_s }, { u"locator"_s, u"3"_s } } << 3 << false
        << QVariantMap { { u"label"_s, u"chapter"_s }, { u"locator"_s, u"3"_s } };
    // Written by a program that offers more locator terms: the locator keeps its meaning.
    QTest::newRow("term not offered here is kept with its locator")
        << QVariantMap { { u"label"_s, u"table"_s }, { u"locator"_s, u"2"_s } } << 0 << false
        << QVariantMap { { u"label"_s, u"table"_s }, { u"locator"_s, u"2"_s } };
    // A term says what kind of locator follows, so without one there is nothing for it to
    // describe.
    QTest::newRow("term without a locator goes")
        << QVariantMap { { u"label"_s, u"table"_s } } << 0 << false << QVariantMap();
    // Fields may hold this flag as true or as 1; both are read as suppressed, and both are written
    // as the number 1.
    QTest::newRow("suppress-author true") << QVariantMap { { u"suppress-author"_s, true } } << 0
                                          << true
                                          << QVariantMap { { u"suppress-author"_s, 1 } };
    QTest::newRow("suppress-author 1") << QVariantMap { { u"suppress-author"_s, 1 } } << 0 << true
                                       << QVariantMap { { u"suppress-author"_s, 1 } };
    // Keys this code has no use for, such as "x", must come out unchanged, with their values.
    QTest::newRow("prefix, suffix and unknown keys kept")
        << QVariantMap { { u"prefix"_s, u"see"_s }, { u"suffix"_s, u"!"_s }, { u"x"_s, 7 } } << 0
        << false
        << QVariantMap { { u"prefix"_s, u"see"_s }, { u"suffix"_s, u"!"_s }, { u"x"_s, 7 } };
}

void TestCitationCluster::itemOptions()
{
    QFETCH(QVariantMap, read);
    QFETCH(int, locatorType);
    QFETCH(bool, suppressed);
    QFETCH(QVariantMap, written);

    QVariantMap item = read;
    // The link is what ties the item to m_a; without it the options would belong to no known
    // document.
    item.insert(u"uris"_s, QStringList { m_account.email().isEmpty() ? QString()
            : u"http://www.quillery.org/documents/?uuid=%1"_s.arg(
                  CitationCluster::stripUuidBrackets(uuidA)) });
    CitationCluster cluster(QVariantMap { { u"citationItems"_s, QVariantList { item } } },
        QString(), m_model, m_account);
    QCOMPARE(cluster.documents(), QList<Document::Pointer>({ m_a }));
    QCOMPARE(cluster.citations().first().locatorType, locatorType);
    QCOMPARE(cluster.citations().first().suppressAuthor, suppressed);

    // take() removes the entries that each written item has, after checking them. What is left
    // must equal the row exactly, so an option that is dropped fails and so does one that is
    // added.
    QVariantMap out = cluster.citationItems().first().toMap();
    QCOMPARE(out.take(u"id"_s).toString(), u"ITEM-1"_s);
    QVERIFY(out.take(u"itemData"_s).toMap().contains(u"title"_s));
    QCOMPARE(out.take(u"uris"_s).toStringList(), item.value(u"uris"_s).toStringList());
    QCOMPARE(out, written);
}

void TestCitationCluster::documentCitedTwiceKeepsEachLocatorTerm_data()
{
    // An empty string stands for an item without a "label" key.
    QTest::addColumn<QStringList>("labels");

    // A term of another program ("table") beside a page, and a term this one offers.
    QTest::newRow("table, then page") << QStringList { u"table"_s, QString() };
    QTest::newRow("page, then table") << QStringList { QString(), u"table"_s };
    QTest::newRow("table, then chapter") << QStringList { u"table"_s, u"chapter"_s };
}

// One work cited twice in one field, each time with its own kind of locator.
void TestCitationCluster::documentCitedTwiceKeepsEachLocatorTerm()
{
    QFETCH(QStringList, labels);

    const QString uri = u"http://www.quillery.org/documents/?uuid=%1"_s.arg(
        CitationCluster::stripUuidBrackets(uuidA));
    QVariantList items;
    for (const QString &label : std::as_const(labels)) {
        // The locator comes from the list's length before the append: the first item gets "3" and
        // the second "4".
        QVariantMap item { { u"uris"_s, QStringList { uri } },
            { u"locator"_s, QString::number(items.size() + 3) } };
        if (!label.isEmpty())
            item.insert(u"label"_s, label);
        items.append(item);
    }
    const CitationCluster cluster(
        QVariantMap { { u"citationItems"_s, items } }, QString(), m_model, m_account);
    // Reading keeps both citations of one document. Building a cluster from a list of citations
    // does not, as setDocumentsCitesEachDocumentOnce() shows.
    QCOMPARE(cluster.documents(), QList<Document::Pointer>({ m_a, m_a }));

    // Checks the JSON as written directly and once more after a trip through the field text, since
    // the term could get lost on either way.
    for (const QVariantMap &written : { cluster.jsonData(),
             CitationCluster(cluster.fieldCode(), QString(), m_model, m_account).jsonData() }) {
        QStringList writtenLabels;
        for (const QVariant &item : written.value(u"citationItems"_s).toList())
            writtenLabels.append(item.toMap().value(u"label"_s).toString());
        // A term kept for the document instead of the citation would show up on both items or on
        // neither: "table" and no label would then come out alike.
        QCOMPARE(writtenLabels, labels);
    }
}

// A cluster read from a JSON object has no field text to copy a prefix from, so fieldCode() uses
// its own.
void TestCitationCluster::jsonObjectKeepsDefaultTemplate()
{
    const QVariantMap item { { u"uris"_s,
        QStringList { u"http://www.quillery.org/documents/?uuid=%1"_s.arg(
            CitationCluster::stripUuidBrackets(uuidB)) } } };
    CitationCluster cluster(QVariantMap { { u"citationItems"_s, QVariantList { item } },
                                { u"properties"_s, QVariantMap { { u"noteIndex"_s, 3 } } } },
        u"B"_s, m_model, m_account);
    QVERIFY(cluster.fieldCode().startsWith(u"Quillery Citation%1 CSL_CITATION  {"_s.arg(uuidB)));
    // The value read is carried through; a new cluster writes 0, so 3 can only come from the
    // input.
    QCOMPARE(cluster.jsonData().value(u"properties"_s).toMap().value(u"noteIndex"_s).toInt(), 3);
    cluster.setManualFormatting(u"B"_s);
    // The prefix is chosen when the code is written: the same cluster wrote "Quillery Citation"
    // before the manual text was set.
    QVERIFY(cluster.fieldCode().startsWith(u"Quillery Edited Citation%1 CSL"_s.arg(uuidB)));

    // Without citation items: no citations, no error, no warning.
    CitationCluster empty(
        QVariantMap { { u"schema"_s, u"https://elsewhere.example/csl.json"_s } }, QString(),
        m_model, m_account);
    QVERIFY(empty.documents().isEmpty());
    QVERIFY(!empty.containsError());
    // The foreign schema raises no warning here. schemaWarning() expects one for a field text that
    // does have a list of citation items.
    QVERIFY(m_warnings.isEmpty());
}

void TestCitationCluster::documentsOutsideTheLibrary()
{
    // Carries A's identifier on another server. The host has to count as well, or both items would
    // wrongly be taken for m_a.
    const QString foreign = u"http://other.example/documents/?uuid=%1"_s.arg(
        CitationCluster::stripUuidBrackets(uuidA));
    const QVariantMap withData { { u"uris"_s, QStringList { foreign } },
        { u"itemData"_s,
            QVariantMap { { u"type"_s, u"article-journal"_s }, { u"title"_s, u"Imported"_s },
                { u"issued"_s, QVariantMap { { u"date-parts"_s, QVariantList { QVariantList { 1999 } } } } } } } };
    // With the same link but no itemData there is nothing to build a document from, so this item
    // becomes a placeholder.
    const QVariantMap withoutData { { u"uris"_s, QStringList { foreign } } };
    const QVariantMap json { { u"citationItems"_s, QVariantList { withData, withoutData } },
        { u"quillery"_s,
            QVariantMap { { u"previouslyFormattedCitation"_s, u"<b>(Old, 1999)</b>"_s } } } };
    CitationCluster cluster(json, u"(Old, 1999)"_s, m_model, m_account);
    const QList<Document::Pointer> documents = cluster.documents();
    QCOMPARE(documents.size(), 2);
    // Just the work that brought its own data is offered for import; a placeholder has nothing to
    // take in.
    QCOMPARE(cluster.documentsToImport(), QList<Document::Pointer>({ documents.at(0) }));
    QCOMPARE(documents.at(0)->fieldValue<QString>(Document::TitleField), u"Imported"_s);
    QCOMPARE(documents.at(0)->fieldValue<QVariant>(Document::YearField).toInt(), 1999);
    // The importer value marks a document that was made from a field and not found in the library.
    QCOMPARE(documents.at(0)->fieldValue<int>(Document::ImporterField),
        int(Document::WordProcessorImporter));
    QCOMPARE(documents.at(1)->fieldValue<QString>(Document::TitleField),
        u"Document not found ((Old, 1999))"_s);
    QCOMPARE(documents.at(1)->authors(), QList<QStringList>({ { u"Document_not_found"_s } }));
    // Both items have one and the same link, yet each gets a document with its own UUID.
    QVERIFY(documents.at(1)->uuid() != documents.at(0)->uuid());

    // Read and written again and again, the works keep their links and gain none of this server
    // while the library lacks them; a work the library takes in gets its link.
    QVariantMap written = cluster.jsonData();
    // Starts from JSON already written once, so the links have been written three times by the
    // end. A link added with each write would show.
    for (int round = 0; round < 2; ++round)
        written = CitationCluster(written, QString(), m_model, m_account).jsonData();
    for (const QVariant &item : written.value(u"citationItems"_s).toList())
        QCOMPARE(item.toMap().value(u"uris"_s).toStringList(), QStringList { foreign });
    // The cluster is not built again: whether a document is in the library is looked up while
    // writing, so the next write already has the new link, placed after the foreign one.
    m_group->addDocuments({ documents.at(0) });
    QCOMPARE(cluster.citationItems().first().toMap().value(u"uris"_s).toStringList(),
        QStringList({ foreign, cluster.quilleryUri(documents.at(0)) }));
}

// Another user's field carries what their program knows of a work that this library lacks:
// written again, the field keeps all of it, not only what a document here can hold.
void TestCitationCluster::itemDataOfWorksOutsideTheLibraryKept()
{
    // Mixes plain fields with ones that are easily lost in a conversion: a name suffix, an
    // organization as a literal name, a season, an uncertain date and a second kind of editor.
    const QVariantMap itemData { { u"id"_s, u"ITEM-7"_s }, { u"type"_s, u"chapter"_s },
        { u"title"_s, u"Gr\u00fcnde & <Folgen>"_s }, { u"container-title-short"_s, u"Hdb."_s },
        { u"event-place"_s, u"Wien"_s }, { u"language"_s, u"de"_s },
        { u"number-of-pages"_s, u"312"_s },
        { u"author"_s,
            QVariantList { QVariantMap { { u"family"_s, u"King"_s }, { u"given"_s, u"Martin"_s },
                               { u"suffix"_s, u"Jr."_s } },
                QVariantMap { { u"literal"_s, u"World Health Organization"_s } } } },
        { u"collection-editor"_s, QVariantList { QVariantMap { { u"family"_s, u"Ede"_s } } } },
        { u"issued"_s,
            QVariantMap { { u"date-parts"_s, QVariantList { QVariantList { 1999 } } },
                { u"season"_s, 2 }, { u"circa"_s, true } } },
        { u"original-date"_s,
            QVariantMap { { u"date-parts"_s, QVariantList { QVariantList { 1850 } } } } } };
    const QVariantMap item { { u"id"_s, u"ITEM-7"_s }, { u"itemData"_s, itemData },
        { u"uris"_s, QStringList { u"http://other.example/documents/?uuid=x"_s } } };
    const QVariantMap json { { u"citationItems"_s, QVariantList { item } },
        { u"schema"_s, CitationCluster::cslCitationSchemaUri } };
    const CitationCluster cluster(json, QString(), m_model, m_account);
    QCOMPARE(cluster.documentsToImport().size(), 1);

    // Just the id may change. It numbers the items of the field being written, so ITEM-7 becomes
    // ITEM-1 for the first and only item.
    QVariantMap expected = itemData;
    expected.insert(u"id"_s, u"ITEM-1"_s);
    // value(0) on an empty list gives an invalid QVariant and toMap() an empty map, so a missing
    // item fails the comparison instead of crashing the test.
    const auto writtenItemData = [](const QVariantMap &written) {
        return written.value(u"citationItems"_s)
            .toList()
            .value(0)
            .toMap()
            .value(u"itemData"_s)
            .toMap();
    };
    // Writing with a cache must give the same as writing without one. Data rebuilt from the
    // document alone would lack fields such as the season.
    CitationCluster::ItemDataCache cache;
    QCOMPARE(writtenItemData(cluster.jsonData()), expected);
    QCOMPARE(writtenItemData(cluster.jsonData(&cache)), expected);
    // Goes through the field text as well, so the title's & and <...> pass through escaping and
    // back.
    const CitationCluster fromField(cluster.fieldCode(), QString(), m_model, m_account);
    QCOMPARE(writtenItemData(fromField.jsonData()), expected);

    // Taken into another field, it keeps it there too.
    CitationCluster target({ m_a }, m_account);
    // The stored item data belongs to the cluster that read it, so merge() has to bring it along
    // with the document.
    target.merge(cluster);
    // A comes first in the target, so the merged work is the second item and its id follows that
    // place.
    expected.insert(u"id"_s, u"ITEM-2"_s);
    QCOMPARE(target.jsonData()
                 .value(u"citationItems"_s)
                 .toList()
                 .value(1)
                 .toMap()
                 .value(u"itemData"_s)
                 .toMap(),
        expected);
}

void TestCitationCluster::urisOfThisServer()
{
    const QString id = CitationCluster::stripUuidBrackets(uuidA);
    const QString current = u"http://www.quillery.org/documents/?uuid=%1"_s.arg(id);
    // A URI of this server in another spelling, recorded on reading, leaves the list once the
    // current URI is there too.
    const QString earlier = u"http://www.quillery.org:80/documents/?uuid=%1"_s.arg(id);
    // Has an X where the host has a dot. Used as a regular expression, the host name would match
    // it; it must count as foreign and therefore stay in the list.
    const QString lookalike = u"http://wwwXquillery.org/documents/?uuid=%1"_s.arg(id);
    CitationCluster cluster(
        QVariantMap { { u"citationItems"_s,
            QVariantList { QVariantMap { { u"uris"_s, QStringList { earlier, lookalike, current } } } } } },
        QString(), m_model, m_account);
    QCOMPARE(cluster.documents(), QList<Document::Pointer>({ m_a }));
    QCOMPARE(cluster.citationItems().first().toMap().value(u"uris"_s).toStringList(),
        QStringList({ lookalike, current }));
    // The host is matched as text: a "." stands for itself only.
    QCOMPARE(cluster.quilleryUris(m_a), QStringList({ earlier, current }));

    // Adding skips what is already there: current keeps its place and just x:1 is appended. The
    // earlier spelling is still recorded too, because writing left it out of the output and not
    // out of the list.
    cluster.addUris(m_a, { current, u"x:1"_s });
    QCOMPARE(cluster.uris(m_a), QStringList({ earlier, lookalike, current, u"x:1"_s }));
    // Unlike addUris(), this replaces the whole list.
    cluster.setUris(m_a, { u"x:2"_s });
    QCOMPARE(cluster.uris(m_a), QStringList({ u"x:2"_s }));

    // An account without a server still gives a complete address, with a fixed name in place of
    // the host.
    QCOMPARE(CitationCluster(Account()).protocolAndServer(), u"http://unknownServer"_s);
    QCOMPARE(cluster.protocolAndServer(), u"http://www.quillery.org"_s);
    const Document::Pointer withoutUuid = Document::create();
    // The UUID is cleared explicitly. A document without one gets no link at all, not a link that
    // ends in "uuid=".
    withoutUuid->setFieldValue(Document::UuidField, QString());
    QCOMPARE(cluster.quilleryUri(withoutUuid), QString());
}

void TestCitationCluster::urisWrittenAgain_data()
{
    QTest::addColumn<QStringList>("stored");
    // When true, the cluster's citations are set again before it is written, which must not lose
    // what was recorded about their links.
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<QStringList>("written");

    const QString id = CitationCluster::stripUuidBrackets(uuidA);
    const QString current = u"http://www.quillery.org/documents/?uuid=%1"_s.arg(id);
    const QString earlier = u"http://www.quillery.org:80/documents/?uuid=%1"_s.arg(id);
    const QString foreign = u"http://other.example/documents/?uuid=%1"_s.arg(id);

    // The stored spelling names port 80, which is the default for http, so both links point to the
    // same place. The current spelling is written in its stead, not beside it.
    QTest::newRow("other spelling alone")
        << QStringList { earlier } << false << QStringList { current };
    QTest::newRow("other spelling, citations replaced")
        << QStringList { earlier } << true << QStringList { current };
    QTest::newRow("other spelling beside the current one")
        << QStringList { foreign, earlier, current } << false << QStringList { foreign, current };
    // The foreign link stays in front of this server's own, so the order read is the order
    // written.
    QTest::newRow("other server kept")
        << QStringList { foreign, current } << false << QStringList { foreign, current };
}

// Formatting writes each item for the engine, then for the reply: every write gives one link of
// this server per item.
void TestCitationCluster::urisWrittenAgain()
{
    QFETCH(QStringList, stored);
    QFETCH(bool, replaced);
    QFETCH(QStringList, written);

    CitationCluster cluster(QVariantMap { { u"citationItems"_s,
                                QVariantList { QVariantMap { { u"uris"_s, stored } } } } },
        QString(), m_model, m_account);
    QCOMPARE(cluster.documents(), QList<Document::Pointer>({ m_a }));
    if (replaced)
        cluster.setDocuments(cluster.citations());
    const auto writtenUris = [](const QVariantList &items) {
        return items.value(0).toMap().value(u"uris"_s).toStringList();
    };
    // The order of the writes matters: if the write for the engine changed the recorded links, the
    // field code and the JSON taken after it would differ from the row.
    QCOMPARE(writtenUris(cluster.citationItemsForEngine()), written);
    const QString code = cluster.fieldCode();
    QCOMPARE(writtenUris(cluster.jsonData().value(u"citationItems"_s).toList()), written);
    // Writing twice gives the same text, so a field that is only refreshed does not change.
    QCOMPARE(cluster.fieldCode(), code);
}

void TestCitationCluster::schemaWarning()
{
    // The list of citation items is there but empty. That is enough to avoid the error for missing
    // items, so the foreign schema is the one thing reported.
    const QString field = u"ADDIN Quillery Citation CSL_CITATION { \"citationItems\" : [  ], "
                          "\"schema\" : \"https://elsewhere.example/csl-citation.json\" }"_s;
    const CitationCluster cluster(field, QString(), m_model, m_account);
    QVERIFY(!cluster.containsError());
    // Compares the whole list, so a warning given twice for one field would fail too.
    QCOMPARE(m_warnings, QStringList({ CitationCluster::schemaWarningText() }));
    QVERIFY(m_warnings.first().contains(u"not supported"_s));
}

void TestCitationCluster::setDocumentsCitesEachDocumentOnce()
{
    CitedDocument first;
    first.document = m_a;
    first.locator = u"4"_s;
    CitedDocument second;
    second.document = m_b;
    CitedDocument again;
    // A different record with A's UUID: what makes it a repeat is the identifier, not the object.
    again.document = makeDocument(uuidA, u"Copy of A"_s);
    again.prefix = u"lost"_s;
    CitationCluster cluster({ first, second, again }, m_account);
    // The first citation of a document wins. Its locator "4" stays, and the third entry goes
    // together with its prefix.
    QCOMPARE(cluster.documents(), QList<Document::Pointer>({ m_a, m_b }));
    QCOMPARE(cluster.citations().first().locator, u"4"_s);
    // Items are numbered after the repeats have been dropped, so B is the second.
    QCOMPARE(cluster.citationItems().at(1).toMap().value(u"id"_s).toString(), u"ITEM-2"_s);

    cluster.setUris(m_b, { u"kept"_s });
    // The type is spelled out because setDocuments() also takes a list of citations. Emptying the
    // cluster keeps the links recorded for B, so a document cited again later finds them.
    cluster.setDocuments(QList<Document::Pointer>());
    QVERIFY(cluster.documents().isEmpty());
    QCOMPARE(cluster.uris(m_b), QStringList({ u"kept"_s }));
    // With no documents left, no field is written.
    QCOMPARE(cluster.fieldCode(), QString());
}

void TestCitationCluster::itemDataSharedBetweenClusters()
{
    // Each document is converted once for both clusters and keeps each cluster's own id.
    CitationCluster::ItemDataCache cache;
    const CitationCluster first({ m_a, m_b }, m_account);
    const CitationCluster second({ m_b, m_a }, m_account);
    // A is ITEM-1 in the first cluster and ITEM-2 in the second, so an id left in the cache from
    // one would show in the other. The first comes round again to be written from a cache that the
    // second has used.
    for (const CitationCluster *cluster : { &first, &second, &first }) {
        QCOMPARE(cluster->jsonData(&cache), cluster->jsonData());
        QCOMPARE(cluster->fieldCode(&cache), cluster->fieldCode());
    }
    // The second cluster starts with B, which the first one numbered ITEM-2; here it must be
    // ITEM-1.
    QCOMPARE(
        second.citationItems(&cache).first().toMap().value(u"itemData"_s).toMap().value(u"id"_s),
        u"ITEM-1"_s);

    // The engine gets the same options; it converts the documents itself.
    const auto withoutItemData = [](QVariantList items) {
        for (QVariant &item : items) {
            QVariantMap options = item.toMap();
            options.remove(u"itemData"_s);
            item = options;
        }
        return items;
    };
    QCOMPARE(
        withoutItemData(second.citationItemsForEngine()), withoutItemData(second.citationItems()));
}

void TestCitationCluster::temporaryDocumentString_data()
{
    QTest::addColumn<bool>("withAuthor");
    QTest::addColumn<QString>("key");
    // Each part that is present ends in a semicolon. A missing author leaves no empty part behind:
    // the second row begins "T;2001;" and not "T;;2001;".
    QTest::newRow("with author") << true << u"T;Smith, J.;2001;P;3;"_s;
    QTest::newRow("without author") << false << u"T;2001;P;3;"_s;
}

void TestCitationCluster::temporaryDocumentString()
{
    QFETCH(bool, withAuthor);
    QFETCH(QString, key);
    const Document::Pointer document = Document::create();
    document->setFieldValue(Document::TitleField, u"T"_s);
    if (withAuthor)
        document->setAuthors({ QStringList { u"Smith"_s, u"J."_s } });
    document->setYear(2001);
    document->setFieldValue(Document::PublicationField, u"P"_s);
    document->setFieldValue(Document::VolumeField, u"3"_s);
    QCOMPARE(CitationCluster::temporaryDocumentString(document), key);
}

void TestCitationCluster::textHelpers()
{
    // Braces go only as a pair: "{abc}" gives "abc", while "{abc" and "abc}" stay whole. "{}"
    // leaves an empty text, and a lone "{" is no pair.
    QCOMPARE(CitationCluster::stripUuidBrackets(u"{abc}"_s), u"abc"_s);
    QCOMPARE(CitationCluster::stripUuidBrackets(u"abc}"_s), u"abc}"_s);
    QCOMPARE(CitationCluster::stripUuidBrackets(u"{abc"_s), u"{abc"_s);
    QCOMPARE(CitationCluster::stripUuidBrackets(u"{}"_s), QString());
    QCOMPARE(CitationCluster::stripUuidBrackets(u"{"_s), u"{"_s);

    CitationCluster cluster(m_account);
    QCOMPARE(cluster.createPlaceholderDocument(QString())->fieldValue<QString>(Document::TitleField),
        u"Document not found ()"_s);
    // Called directly on a cluster that has read no field, so the message has to say that the text
    // is empty instead of quoting it.
    cluster.reportFieldCodeParsingError();
    QVERIFY(cluster.lastError().contains(u"(citation text is empty)"_s));
}

void TestCitationCluster::formatToPlainText_data()
{
    QTest::addColumn<QString>("formatted");
    QTest::addColumn<QString>("plain");
    QTest::newRow("decimal reference") << u"A&#38;B"_s << u"A&B"_s;
    // The element holds a decimal code point: 233 is U+00E9.
    QTest::newRow("unicode element") << u"caf<unicode>233</unicode>"_s << u"caf\u00e9"_s;
    QTest::newRow("superscript tag") << u"O<sup>2</sup>"_s << u"O2"_s;
    QTest::newRow("modifier apostrophe") << u"O\u02BCNeil"_s << u"O'Neil"_s;
    // Numeric references are decoded and named ones are not, so this text comes out as it went in.
    QTest::newRow("named entity kept") << u"&amp;"_s << u"&amp;"_s;
    // Decoding also sees its own result: &#38; gives &, which together with the following #60;
    // forms a reference to <. The expected plain text is empty.
    QTest::newRow("decoded ampersand starts a reference") << u"&#38;#60;"_s << QString();
    QTest::newRow("italic") << u"<i>(Smith, 2001)</i>"_s << u"(Smith, 2001)"_s;
    // 134071 is U+20BB7, above U+FFFF, so it needs two UTF-16 units in a QString; cutting it to
    // one would give another character. 30000 is U+7530 and fits in one.
    QTest::newRow("reference beyond the basic plane")
        << u"(&#134071;<unicode>30000</unicode>, 2001)"_s << u"(\U00020BB7\u7530, 2001)"_s;
}

void TestCitationCluster::formatToPlainText()
{
    QFETCH(QString, formatted);
    QFETCH(QString, plain);
    QCOMPARE(CitationCluster::formatToPlainText(formatted), plain);
}

void TestCitationCluster::citationType_data()
{
    QTest::addColumn<QString>("displayed");
    QTest::addColumn<QVariantMap>("block");
    QTest::addColumn<int>("type");
    // Stored with tags, whereas the word processor shows plain text. The first row is automatic
    // only if the tags are removed before the two are compared.
    const QVariantMap stored { { u"previouslyFormattedCitation"_s, u"<i>(Smith, 2001)</i>"_s } };
    QTest::newRow("same text") << u"(Smith, 2001)"_s << stored
                               << int(CitationCluster::AutomaticFormatting);
    // The shown text lacks the comma, so someone has changed it. The type is pending until it is
    // settled whether the edit stays.
    QTest::newRow("edited text") << u"(Smith 2001)"_s << stored
                                 << int(CitationCluster::PendingManualEdit);
    // An empty shown text is not taken as an edit, although it differs from the stored one.
    QTest::newRow("empty display") << QString() << stored
                                   << int(CitationCluster::AutomaticFormatting);
    // With no earlier text to compare with, an edit cannot be told, so the citation stays
    // automatic.
    QTest::newRow("nothing stored") << u"(Smith 2001)"_s << QVariantMap()
                                    << int(CitationCluster::AutomaticFormatting);
    QVariantMap manual = stored;
    // A stored manual text settles the type before any comparison: the same shown text without it
    // is a pending edit two rows up.
    manual.insert(u"manualFormatting"_s, u"older text"_s);
    QTest::newRow("manual") << u"(Smith 2001)"_s << manual
                            << int(CitationCluster::ManualFormatting);
}

void TestCitationCluster::citationType()
{
    QFETCH(QString, displayed);
    QFETCH(QVariantMap, block);
    QFETCH(int, type);
    QVariantMap json { { u"citationItems"_s, QVariantList() } };
    // For an empty block the key is left out altogether, as in a field that has none.
    if (!block.isEmpty())
        json.insert(u"quillery"_s, block);
    CitationCluster cluster(json, displayed, m_model, m_account);
    QCOMPARE(int(cluster.citationType()), type);
    // For automatic formatting the citation is the bare "%1" to be filled in; manual and pending
    // citations give an empty text instead.
    QCOMPARE(cluster.formattedCitation(),
        type == CitationCluster::AutomaticFormatting ? u"%1"_s : QString());
    if (type == CitationCluster::ManualFormatting)
        QCOMPARE(cluster.manualFormatting(), displayed);
}

void TestCitationCluster::propertyBlock()
{
    const QString notInLibrary = DocumentToCiteprocJson::documentNotInLibrary();
    const QVariantMap stored { { u"previouslyFormattedCitation"_s, u"(Old)"_s } };
    CitationCluster withOriginal(
        QVariantMap { { u"citationItems"_s, QVariantList() }, { u"quillery"_s, stored } },
        u"(Old)"_s, m_model, m_account);
    // The text for a work not in the library does not replace a citation that was already stored,
    // so "(Old)" remains for later comparisons.
    withOriginal.setNewPreviouslyFormattedCitation(notInLibrary);
    QCOMPARE(withOriginal.previouslyFormattedCitation(), u"(Old)"_s);

    CitationCluster fresh(m_account);
    // With nothing stored before, the same text is accepted.
    fresh.setNewPreviouslyFormattedCitation(notInLibrary);
    QCOMPARE(fresh.previouslyFormattedCitation(), notInLibrary);

    // An empty manual text is manual formatting without a stored text.
    fresh.setManualFormatting(QString());
    QCOMPARE(fresh.jsonData().value(u"quillery"_s).toMap(),
        QVariantMap({ { u"previouslyFormattedCitation"_s, notInLibrary } }));
    QCOMPARE(int(fresh.citationType()), int(CitationCluster::AutomaticFormatting));

    fresh.setManualFormatting(u"Mine"_s);
    // Drops the manual text and the previous citation together, and with both gone the "quillery"
    // block is not written at all.
    fresh.setAutomaticFormatting();
    QVERIFY(!fresh.jsonData().contains(u"quillery"_s));
    QCOMPARE(int(fresh.citationType()), int(CitationCluster::AutomaticFormatting));
    QCOMPARE(fresh.originalPreviouslyFormattedCitation(), QString());
}

void TestCitationCluster::merge()
{
    const Document::Pointer c = makeDocument(QString(), u"Not in library"_s, 1990);
    // c is never added to the library and is cited beside A. The manual text is set so that the
    // effect of the merge on it can be seen below.
    CitationCluster target({ m_a, c }, m_account);
    target.setManualFormatting(u"typed"_s);

    // The same work as c under another record, A under another server's URI as well, and B with
    // options that a merge keeps.
    const Document::Pointer sameAsC = makeDocument(QString(), u"Not in library"_s, 1990);
    CitedDocument withLocator;
    withLocator.document = m_b;
    withLocator.locator = u"9"_s;
    CitationCluster other({ cite(m_a), cite(sameAsC), withLocator },
        m_account);
    other.addUris(m_a, { u"http://other.example/a"_s });
    // The links are recorded under the other record, so the merge has to move them to c, the
    // record that stays.
    other.setUris(sameAsC, { u"http://other.example/c"_s });

    target.merge(other);
    // Five citations become three documents: A matches itself, the copy matches c by its content,
    // and B is new and goes to the end. The target's own records and order are kept.
    QCOMPARE(target.documents(), QList<Document::Pointer>({ m_a, c, m_b }));
    QVERIFY(target.uris(m_a).contains(u"http://other.example/a"_s));
    QVERIFY(target.uris(c).contains(u"http://other.example/c"_s));
    QCOMPARE(target.citations().last().locator, u"9"_s);
    QCOMPARE(target.jsonData()
                 .value(u"citationItems"_s)
                 .toList()
                 .last()
                 .toMap()
                 .value(u"locator"_s)
                 .toString(),
        u"9"_s);
    // The typed text was written for A and c alone and would be wrong for three works, so the
    // merge returns to automatic formatting.
    QCOMPARE(int(target.citationType()), int(CitationCluster::AutomaticFormatting));
    QVERIFY(!target.jsonData().contains(u"quillery"_s));

    // A field naming A by another spelling of its link adds neither A nor that spelling.
    const QString earlier = u"http://www.quillery.org:80/documents/?uuid=%1"_s.arg(
        CitationCluster::stripUuidBrackets(uuidA));
    // Taken before the second merge, since the check is that this list does not grow.
    const QStringList urisOfA = target.uris(m_a);
    target.merge(CitationCluster(
        QVariantMap { { u"citationItems"_s,
            QVariantList { QVariantMap { { u"uris"_s, QStringList { earlier } } } } } },
        QString(), m_model, m_account));
    QCOMPARE(target.documents(), QList<Document::Pointer>({ m_a, c, m_b }));
    QCOMPARE(target.uris(m_a), urisOfA);
}

void TestCitationCluster::mergeKeepsDistinctWorks_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("inLibrary");
    // When true, both records get the same URL and the same foreign link, so they stand for one
    // work.
    QTest::addColumn<bool>("oneWork");

    // Two records of the library alike in all the key holds are still two works.
    QTest::newRow("library records of one title") << u"Editorial"_s << true << false;
    // Title and people are empty here, so just the year 2020 and the URL describe the work.
    QTest::newRow("library records without title or people") << QString() << true << false;
    // Nothing but the year to go by: works of another user's fields told apart by their links.
    QTest::newRow("works outside the library without title or people")
        << QString() << false << false;
    QTest::newRow("one work outside the library without title or people")
        << QString() << false << true;
}

void TestCitationCluster::mergeKeepsDistinctWorks()
{
    QFETCH(QString, title);
    QFETCH(bool, inLibrary);
    QFETCH(bool, oneWork);

    // Nothing but the URL differs between two calls within a row. Title, author and year are
    // shared on purpose, so the records look alike.
    const auto make = [&](const QString &url) {
        const Document::Pointer document = Document::create(QString());
        document->setFieldValue(Document::TitleField, title);
        if (!title.isEmpty())
            document->setAuthors({ QStringList { u"J."_s, u"Smith"_s } });
        document->setYear(2020);
        document->setUrls({ QUrl(url) });
        // Either adds the document to the library or marks it as one that came from a field, as
        // reading a foreign item does.
        if (inLibrary)
            m_group->addDocuments({ document });
        else
            document->setFieldValue(Document::ImporterField, int(Document::WordProcessorImporter));
        return document;
    };
    const Document::Pointer first = make(u"https://one.example"_s);
    const QString secondName = oneWork ? u"one"_s : u"two"_s;
    const Document::Pointer second = make(u"https://%1.example"_s.arg(secondName));
    CitationCluster one({ first }, m_account);
    CitationCluster two({ second }, m_account);
    // Works from outside get a link of another server. With oneWork both names are "one" and the
    // links are equal; otherwise they end in "one" and "two".
    if (!inLibrary) {
        one.setUris(first, { u"http://other.example/one"_s });
        two.setUris(second, { u"http://other.example/%1"_s.arg(secondName) });
    }

    // Both are merged into an empty cluster, so the first work arrives by a merge as well.
    CitationCluster merged(m_account);
    merged.merge(one);
    merged.merge(two);
    if (oneWork) {
        QCOMPARE(merged.documents(), QList<Document::Pointer>({ first }));
        // The common link must be there once, not once for each field.
        QCOMPARE(merged.uris(first), one.uris(first));
        // What follows is for the rows with two works.
        return;
    }
    QCOMPARE(merged.documents(), QList<Document::Pointer>({ first, second }));
    // Taking the two for one would have added the second work's link to the first.
    QVERIFY(!merged.uris(first).contains(two.uris(second).value(0)));
}

// Two fields that show the same text and cite two documents the library lacks.
void TestCitationCluster::mergeKeepsMissingDocumentsApart()
{
    // Both placeholders take their title from the shown text, so each is "Document not found
    // (Ibid.)". Compared by content they would be one work; their UUIDs keep them apart.
    const CitationCluster one(
        u"ADDIN Quillery Citation%1"_s.arg(uuidMissing), u"Ibid."_s, m_model, m_account);
    const CitationCluster two(u"ADDIN Quillery Citation{88888888-8888-8888-8888-888888888888}"_s,
        u"Ibid."_s, m_model, m_account);
    CitationCluster merged(m_account);
    merged.merge(one);
    merged.merge(two);
    QCOMPARE(merged.documents(), one.documents() + two.documents());
    // Takes what stands before the marker. The identifiers of missing documents are written back,
    // so the field still names them although the library has neither.
    QCOMPARE(merged.fieldCode().section(u" CSL_CITATION"_s, 0, 0),
        u"Quillery Citation%1;{88888888-8888-8888-8888-888888888888}"_s.arg(uuidMissing));
}

// Supplies main(). The moc include after it is needed because the Q_OBJECT class is defined in
// this source file and not in a header.
QTEST_MAIN(TestCitationCluster)
#include "tst_CitationCluster.moc"
