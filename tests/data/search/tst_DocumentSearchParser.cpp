#include <data/records/Document.h>
#include <data/search/DocumentSearchParser.h>

#include <QTest>

using namespace Qt::StringLiterals;

using Terms = QMap<Document::Field, QStringList>;
Q_DECLARE_METATYPE(Terms)

class TestDocumentSearchParser : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Document::registerMetaTypes(); }
    void parse_data();
    void parse();
};

void TestDocumentSearchParser::parse_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<Terms>>("mustContain");
    QTest::addColumn<QList<Terms>>("mustNotContain");

    QTest::newRow("citation key") << u"citationkey:Doe1999a"_s
                                  << QList<Terms> { Terms {
                                         { Document::CitationKeyField, { u"Doe1999a"_s } } } }
                                  << QList<Terms> { Terms {} };
    QTest::newRow("field names in any case, exclusion")
        << u"Title:growth -year:1999"_s
        << QList<Terms> { Terms { { Document::TitleField, { u"growth"_s } } } }
        << QList<Terms> { Terms { { Document::YearField, { u"1999"_s } } } };
    QTest::newRow("unknown field searched as words")
        << u"colour:red OR blue"_s
        << QList<Terms> { Terms { { Document::NullField, { u"colour"_s, u"red"_s } } },
               Terms { { Document::NullField, { u"blue"_s } } } }
        << QList<Terms> { Terms {}, Terms {} };
}

void TestDocumentSearchParser::parse()
{
    QFETCH(QString, query);
    QFETCH(QList<Terms>, mustContain);
    QFETCH(QList<Terms>, mustNotContain);

    const QList<SearchParameters> parameters = DocumentSearchParser().parse(query);
    QList<Terms> contained;
    QList<Terms> excluded;
    for (const SearchParameters &alternative : parameters) {
        Terms in;
        for (Document::Field field : alternative.mustContainFields())
            in.insert(field, alternative.mustContain(field));
        contained.append(in);
        Terms out;
        for (Document::Field field : alternative.mustNotContainFields())
            out.insert(field, alternative.mustNotContain(field));
        excluded.append(out);
    }
    QCOMPARE(contained, mustContain);
    QCOMPARE(excluded, mustNotContain);
}

QTEST_GUILESS_MAIN(TestDocumentSearchParser)
#include "tst_DocumentSearchParser.moc"
