#include <citationFormat/CslEquivalents.h>
#include <data/records/Document.h>

#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

class TestCslEquivalents : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void listsMapping_data();
    void listsMapping();
    void everyBuiltInTypeHasACslType();
};

void TestCslEquivalents::listsMapping_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("journal article type") << u"    JournalArticle -> article-journal\n"_s;
    QTest::newRow("generic type") << u"    Generic -> article\n"_s;
    QTest::newRow("title field") << u"    title -> title\n"_s;
    QTest::newRow("publication is the container") << u"    publication -> container-title\n"_s;
    QTest::newRow("identifier in capitals") << u"    doi -> DOI\n"_s;
}

void TestCslEquivalents::listsMapping()
{
    QFETCH(QString, line);
    QVERIFY2(CslEquivalents::equivalencesInfo().contains(line), qPrintable(line));
}

void TestCslEquivalents::everyBuiltInTypeHasACslType()
{
    QSet<int> mapped;
    const QList<std::pair<int, QString>> types = CslEquivalents::typeEquivalents();
    for (const auto &[type, cslType] : types) {
        QVERIFY(!cslType.isEmpty());
        mapped.insert(type);
    }
    const QList<Document::Type> builtIns = Document::typeIds();
    for (Document::Type type : builtIns)
        QVERIFY2(mapped.contains(type), qPrintable(Document::typeName(type)));
}

QTEST_GUILESS_MAIN(TestCslEquivalents)
#include "tst_CslEquivalents.moc"
