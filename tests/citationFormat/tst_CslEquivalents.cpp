/*
 * Checks the translation between the program's document types, fields, locators and PubMed ids and
 * the names CSL uses, and the text report drawn from the same tables. The three table-driven tests
 * take their rows from the slot of the same name ending in _data, which Qt Test calls first; enum
 * values travel through the rows as int and are cast back at the call. The lookups are static, so
 * the tests depend on one another for nothing.
 */
#include <citationFormat/CslEquivalents.h>
#include <data/records/Document.h>

#include <QTest>

using namespace Qt::StringLiterals;

class TestCslEquivalents : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void types_data();
    void types();
    void fields_data();
    void fields();
    void locators_data();
    void locators();
    void pubmedIds();
    void reportSortsEachTypesFieldsAndEndsWithTheVersion();
};

void TestCslEquivalents::types_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("cslType");
    QTest::addColumn<int>("readBack");
    QTest::newRow("generic") << int(Document::Generic) << u"article"_s << int(Document::Generic);
    // Two types share one CSL name, so the way back can give just one of them: ComputerProgram
    // becomes "article", and "article" reads as Generic.
    QTest::newRow("program shares article")
        << int(Document::ComputerProgram) << u"article"_s << int(Document::Generic);
    QTest::newRow("working paper shares report")
        << int(Document::WorkingPaper) << u"report"_s << int(Document::Report);
    QTest::newRow("hearing") << int(Document::Hearing) << u"speech"_s << int(Document::Hearing);
    QTest::newRow("journal article")
        << int(Document::JournalArticle) << u"article-journal"_s << int(Document::JournalArticle);
    // MaxTypeId stands in for a type the table does not hold: it falls back to "article" rather
    // than to an empty name.
    QTest::newRow("type without a row")
        << int(Document::MaxTypeId) << u"article"_s << int(Document::Generic);
    // The type column is a filler here, as types() leaves out the forward check for this row.
    QTest::newRow("unknown CSL type reads as generic")
        << int(Document::Generic) << u"dataset"_s << int(Document::Generic);
}

void TestCslEquivalents::types()
{
    QFETCH(int, type);
    QFETCH(QString, cslType);
    QFETCH(int, readBack);
    // No type is written as "dataset". Checking it forwards would compare the row's Generic, which
    // gives "article", with "dataset" and fail.
    if (cslType != u"dataset")
        QCOMPARE(CslEquivalents::quilleryToCslType(Document::Type(type)), cslType);
    QCOMPARE(int(CslEquivalents::cslToQuilleryType(cslType)), readBack);
}

void TestCslEquivalents::fields_data()
{
    QTest::addColumn<QString>("variable");
    QTest::addColumn<int>("field");
    QTest::newRow("DOI in capitals") << u"DOI"_s << int(Document::DoiField);
    // AddedFieldShort is the answer for a name that matches no field. The match is exact in case:
    // "DOI" is found, "doi" is not.
    QTest::newRow("doi in lower case") << u"doi"_s << int(Document::AddedFieldShort);
    QTest::newRow("URL is no simple field") << u"URL"_s << int(Document::AddedFieldShort);
    QTest::newRow("camel-case short title") << u"shortTitle"_s << int(Document::ShortTitleField);
    QTest::newRow("revision number") << u"number"_s << int(Document::RevisionNumberField);
}

void TestCslEquivalents::fields()
{
    QFETCH(QString, variable);
    QFETCH(int, field);
    QCOMPARE(int(CslEquivalents::documentField(variable)), field);
    // A name without a match has no field to translate back, so the round trip is checked for the
    // matched rows alone.
    if (field != Document::AddedFieldShort)
        QCOMPARE(CslEquivalents::quilleryToCslField(Document::Field(field)), variable);
    // A field with no CSL counterpart gives an empty string.
    QCOMPARE(CslEquivalents::quilleryToCslField(Document::TagsField), QString());
}

void TestCslEquivalents::locators_data()
{
    QTest::addColumn<QString>("term");
    QTest::addColumn<int>("type");
    QTest::newRow("page") << u"page"_s << int(CslEquivalents::PageLocator);
    QTest::newRow("capital P is unknown") << u"Page"_s << int(CslEquivalents::NoLocator);
    QTest::newRow("empty") << QString() << int(CslEquivalents::NoLocator);
    // All three spellings are read as the same locator, while locators() checks that writing uses
    // the one with the blank.
    QTest::newRow("sub verbo") << u"sub verbo"_s << int(CslEquivalents::SubVerboLocator);
    QTest::newRow("subverbo") << u"subverbo"_s << int(CslEquivalents::SubVerboLocator);
    QTest::newRow("sub-verbo") << u"sub-verbo"_s << int(CslEquivalents::SubVerboLocator);
}

void TestCslEquivalents::locators()
{
    QFETCH(QString, term);
    QFETCH(int, type);
    QCOMPARE(int(CslEquivalents::cslToQuilleryLocator(term)), type);
    // The processor knows "sub verbo" with its blank and drops "subverbo".
    QCOMPARE(CslEquivalents::quilleryToCslLocator(CslEquivalents::SubVerboLocator), u"sub verbo"_s);
    QCOMPARE(CslEquivalents::quilleryToCslLocator(CslEquivalents::NoLocator), QString());
}

void TestCslEquivalents::pubmedIds()
{
    QCOMPARE(CslEquivalents::quilleryToCslPmid(0), QString());
    QCOMPARE(CslEquivalents::quilleryToCslPmid(12345), u"12345"_s);
    // A text that is not a number as a whole gives 0, not its leading digits 12. As 0 is written
    // as an empty string, it serves as "no id" both ways.
    QCOMPARE(CslEquivalents::cslToQuilleryPmid(u"12a"_s), quint64(0));
    QCOMPARE(CslEquivalents::cslToQuilleryPmid(QString()), quint64(0));
    QCOMPARE(CslEquivalents::cslToQuilleryPmid(u"987"_s), quint64(987));
}

void TestCslEquivalents::reportSortsEachTypesFieldsAndEndsWithTheVersion()
{
    // The closing line of the report carries the application's version, so it has to be set before
    // the report is made.
    QCoreApplication::setApplicationVersion(u"1.2.3"_s);
    const QString report = CslEquivalents::equivalencesInfo(u"abc1234"_s);
    QVERIFY(report.endsWith(u"\n\nQuillery Version 1.2.3 (Build abc1234)\n"_s));
    // Blank lines separate the sections. The version line follows a blank line too, so it comes
    // out as the last piece, and the loop below leaves that piece out.
    const QStringList sections = report.split(u"\n\n"_s);
    QCOMPARE(sections.first().section(u'\n', 0, 0),
        u"* TYPE: %1 -> %2"_s.arg(Document::typeName(Document::typeIds().first()),
            CslEquivalents::quilleryToCslType(Document::typeIds().first())));
    bool thesisSeen = false;
    for (const QString &section : sections.mid(0, sections.size() - 1)) {
        QStringList lines = section.split(u'\n');
        QVERIFY(lines.takeFirst().startsWith(u"* TYPE: "_s));
        // The thesis section closes with a note. It is taken off before the sort check, which is
        // meant for the field lines and would otherwise count the note among them.
        if (section.startsWith(u"* TYPE: Thesis -> thesis"_s)) {
            thesisSeen = true;
            QVERIFY(lines.takeLast().startsWith(u"Note: if "_s));
        }
        QStringList sorted = lines;
        // Sorting a copy and comparing shows the order without naming the fields, so a new field
        // needs no change here.
        sorted.sort();
        QCOMPARE(lines, sorted);
        QVERIFY(lines.first().startsWith(u"   "_s));
    }
    QVERIFY(thesisSeen);
}

QTEST_GUILESS_MAIN(TestCslEquivalents)
#include "tst_CslEquivalents.moc"
