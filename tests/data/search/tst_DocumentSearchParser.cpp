/*
 * Feeds query strings to DocumentSearchParser and checks the SearchParameters that come out, one
 * for each alternative joined by OR. The parse rows state the required and the excluded terms of
 * each alternative as maps from field to terms, which the helpers build from the parser's answer.
 * Further tests pin down which names stand for a field, the star that smart prefix search appends,
 * and the way from parameters to a query of clauses and back. Terms without a field are filed
 * under Document::NullField.
 */
#include <data/records/Document.h>
#include <data/search/DocumentSearchParser.h>

#include <QTest>

using namespace Qt::StringLiterals;

using Terms = QMap<Document::Field, QStringList>;
// The alias is needed for this line: the comma in QMap's template arguments would split the
// macro's argument in two.
Q_DECLARE_METATYPE(Terms)

namespace {

// Gathers all required fields of one alternative into a single map, so that a field the parser
// added wrongly fails the comparison just as a missing one does.
Terms mustContain(const SearchParameters &parameters)
{
    Terms terms;
    for (Document::Field field : parameters.mustContainFields())
        terms.insert(field, parameters.mustContain(field));
    return terms;
}

Terms mustNotContain(const SearchParameters &parameters)
{
    Terms terms;
    for (Document::Field field : parameters.mustNotContainFields())
        terms.insert(field, parameters.mustNotContain(field));
    return terms;
}

} // namespace

class TestDocumentSearchParser : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { Document::registerMetaTypes(); }
    void parse_data();
    void parse();
    void documentField_data();
    void documentField();
    void smartPrefixSearch();
    void reverseConversion();
};

void TestDocumentSearchParser::parse_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QList<Terms>>("mustContain");
    QTest::addColumn<QList<Terms>>("mustNotContain");

    using F = Document;
    QTest::newRow("citation key") << u"citationkey:Doe1999a"_s
                                  << QList<Terms> { Terms {
                                         { Document::CitationKeyField, { u"Doe1999a"_s } } } }
                                  << QList<Terms> { Terms {} };
    // The capital in Title is accepted here although documentField() turns it down further below,
    // so the folding of case belongs to parse().
    QTest::newRow("field names in any case, exclusion")
        << u"Title:growth -year:1999"_s
        << QList<Terms> { Terms { { F::TitleField, { u"growth"_s } } } }
        << QList<Terms> { Terms { { F::YearField, { u"1999"_s } } } };
    QTest::newRow("several values of one field, singular name")
        << u"title:foo,bar -author:smith"_s
        << QList<Terms> { Terms { { F::TitleField, { u"foo"_s, u"bar"_s } } } }
        << QList<Terms> { Terms { { F::AuthorsField, { u"smith"_s } } } };
    // tags:red and tag:blue name the same field, so their values join one list in the order typed.
    QTest::newRow("synonyms and plurals")
        << u"by:doe tags:red tag:blue published_in:nature"_s
        << QList<Terms> { Terms { { F::AuthorsField, { u"doe"_s } },
               { F::TagsField, { u"red"_s, u"blue"_s } },
               { F::PublicationField, { u"nature"_s } } } }
        << QList<Terms> { Terms {} };
    // Two alternatives need two entries in the excluded list as well, even though both are empty,
    // because the test appends one map per alternative to each list.
    QTest::newRow("alternatives") << u"foo OR bar"_s
                                  << QList<Terms> { Terms { { F::NullField, { u"foo"_s } } },
                                         Terms { { F::NullField, { u"bar"_s } } } }
                                  << QList<Terms> { Terms {}, Terms {} };
    // The quotes stay part of the term, which is how a phrase remains distinguishable from a
    // single word.
    QTest::newRow("phrase keeps its quotes")
        << u"title:\"plant growth\" \"a b\""_s
        << QList<Terms> { Terms {
               { F::TitleField, { u"\"plant growth\""_s } }, { F::NullField, { u"\"a b\""_s } } } }
        << QList<Terms> { Terms {} };
    QTest::newRow("unknown field searched as words")
        << u"colour:red OR blue"_s
        << QList<Terms> { Terms { { F::NullField, { u"colour"_s, u"red"_s } } },
               Terms { { F::NullField, { u"blue"_s } } } }
        << QList<Terms> { Terms {}, Terms {} };
    QTest::newRow("unsearchable field names are words too")
        << u"type:book uuid:x"_s
        << QList<Terms> { Terms { { F::NullField, { u"type"_s, u"book"_s, u"uuid"_s, u"x"_s } } } }
        << QList<Terms> { Terms {} };
    // Nothing searchable gives no alternative at all: an empty list rather than a list holding one
    // empty map.
    QTest::newRow("only quotes and stars") << u"\"*\" **"_s << QList<Terms>() << QList<Terms>();
}

void TestDocumentSearchParser::parse()
{
    QFETCH(QString, query);
    QFETCH(QList<Terms>, mustContain);
    QFETCH(QList<Terms>, mustNotContain);

    DocumentSearchParser parser;
    const QList<SearchParameters> parameters = parser.parse(query);
    QList<Terms> contained;
    QList<Terms> excluded;
    for (const SearchParameters &alternative : parameters) {
        // The leading :: is required, since QFETCH has declared a local variable of the same name
        // that hides the helper.
        contained.append(::mustContain(alternative));
        excluded.append(::mustNotContain(alternative));
    }
    QCOMPARE(contained, mustContain);
    QCOMPARE(excluded, mustNotContain);
    QCOMPARE(parser.errorType(), ParseException::NoError);
}

void TestDocumentSearchParser::documentField_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("field");

    QTest::newRow("empty") << QString() << int(Document::NullField);
    QTest::newRow("by") << u"by"_s << int(Document::AuthorsField);
    QTest::newRow("name") << u"name"_s << int(Document::AuthorsField);
    QTest::newRow("contributor") << u"contributor"_s << int(Document::AuthorsField);
    QTest::newRow("author") << u"author"_s << int(Document::AuthorsField);
    QTest::newRow("authors") << u"authors"_s << int(Document::AuthorsField);
    QTest::newRow("publications") << u"publications"_s << int(Document::PublicationField);
    QTest::newRow("citationkey") << u"citationkey"_s << int(Document::CitationKeyField);
    QTest::newRow("serie") << u"serie"_s << int(Document::SeriesField);
    QTest::newRow("series") << u"series"_s << int(Document::SeriesField);
    QTest::newRow("page") << u"page"_s << int(Document::PagesField);
    QTest::newRow("url") << u"url"_s << int(Document::UrlsField);
    QTest::newRow("years") << u"years"_s << int(Document::YearField);
    QTest::newRow("type has no name") << u"type"_s << int(Document::NullField);
    QTest::newRow("read has no name") << u"read"_s << int(Document::NullField);
    QTest::newRow("case-sensitive") << u"Title"_s << int(Document::NullField);
}

void TestDocumentSearchParser::documentField()
{
    QFETCH(QString, name);
    QFETCH(int, field);
    QCOMPARE(int(DocumentSearchParser::documentField(name)), field);
    // The two lookups must agree: a name is valid exactly when it maps to something other than
    // NullField.
    QCOMPARE(DocumentSearchParser().isValidFieldName(name), field != int(Document::NullField));
}

void TestDocumentSearchParser::smartPrefixSearch()
{
    DocumentSearchParser parser;
    parser.setSmartPrefixSearch(true);
    const QList<SearchParameters> parameters = parser.parse(u"smi"_s);
    QCOMPARE(parameters.size(), 1);
    // The option adds the star that was not typed, so smi is stored as the prefix term smi*.
    QCOMPARE(parameters.at(0).mustContain(Document::NullField), QStringList { u"smi*"_s });
}

void TestDocumentSearchParser::reverseConversion()
{
    // The fields are typed in the order by, title, by, none, while the expected list below is
    // sorted and spells by as authors; year:2001 makes up the second clause.
    const QList<SearchParameters> parameters
        = DocumentSearchParser().parse(u"-by:roe title:b by:doe x OR year:2001"_s);
    const SearchParser::OrQuery query = DocumentSearchParser::fromSearchParameters(parameters);
    QCOMPARE(query.clauses.size(), 2);
    const QList<SearchParser::FieldQuery> first = query.clauses.at(0).fieldQueries;
    // Fields ascending, must-contain before must-not-contain, names as nameForField gives them.
    const QList<SearchParser::FieldQuery> expected { { QString(), u"x"_s, true },
        { u"authors"_s, u"doe"_s, true }, { u"title"_s, u"b"_s, true },
        { u"authors"_s, u"roe"_s, false } };
    QCOMPARE(first, expected);
    // The way back has to give equal parameters, which means that each name written into the query
    // must be one that the lookup understands.
    QCOMPARE(DocumentSearchParser::toSearchParameters(query), parameters);
    QCOMPARE(DocumentSearchParser::nameForField(Document::PublicationField), u"publication"_s);
    // Only the direct call gives null for NullField; in the converted query above the word x has
    // an empty field name instead.
    QCOMPARE(DocumentSearchParser::nameForField(Document::NullField), u"null"_s);
}

QTEST_GUILESS_MAIN(TestDocumentSearchParser)
#include "tst_DocumentSearchParser.moc"
