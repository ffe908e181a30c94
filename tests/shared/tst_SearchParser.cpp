/*
 * Parses query strings and compares the outcome with a text form. A parsed query is a list of
 * clauses joined by OR, each a list of field queries joined by AND, and describe() prints it as
 * one string. The grammar tests use the plain SearchParser. The others use a subclass that
 * restricts field names and checks the parsed query, and whose exceptions turn up as errorType()
 * and tokenError() instead of reaching the caller.
 */
#include <shared/SearchParser.h>

#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Clauses in parentheses, field queries as they would be typed: (a) (-author:b "c d").
QString describe(const SearchParser::OrQuery &query)
{
    // A query without clauses gives an empty string, while a clause without field queries gives
    // "()", so the two can be told apart.
    QStringList clauses;
    for (const SearchParser::AndQuery &clause : query.clauses)
        clauses.append(u'(' + clause.toString() + u')');
    return clauses.join(u' ');
}

// Knows two fields and refuses terms shorter than three characters, as a document search does.
class DocumentLikeParser final : public SearchParser
{
protected:
    // Refusing a name is not an error: the parser then takes the name as an ordinary search word,
    // as the rows with journal show.
    bool isValidFieldName(const QString &name) const override
    {
        return QSet<QString> { u"author"_s, u"title"_s }.contains(name);
    }
    // An exception thrown here ends the parse. The caller of parseQuery() gets a query without
    // clauses and finds the type and token in the parser.
    void checkQuery(const OrQuery &query) override
    {
        for (const AndQuery &clause : query.clauses) {
            for (const FieldQuery &fieldQuery : clause.fieldQueries) {
                // Quotation marks and stars do not count towards the length, so ab* is as short as
                // ab. The exception carries the value with its operators.
                if (stripQueryOperators(fieldQuery.value).size() < 3)
                    throw ParseException(ParseException::TokenTooShort, fieldQuery.value);
            }
        }
    }
};

} // namespace

class TestSearchParser : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void grammar_data();
    void grammar();
    void fieldQueryParts();
    void derivedParserChecks_data();
    void derivedParserChecks();
    void errorClearedByNextParse();
    void stripQueryOperators();
};

void TestSearchParser::grammar_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("smartPrefix");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("errorType");

    const int ok = ParseException::NoError;
    const int syntax = ParseException::SyntaxError;
    // A null string compares equal to the empty one that describe() returns for no clauses.
    const QString none;

    QTest::newRow("empty") << u""_s << false << none << ok;
    QTest::newRow("only blanks") << u"   "_s << false << none << ok;
    QTest::newRow("two quotation marks") << u"\"\""_s << false << none << ok;
    QTest::newRow("two stars") << u"**"_s << false << none << ok;
    QTest::newRow("empty with smart prefix") << u" "_s << true << none << ok;
    // Unlike blanks, a tab does not make the query empty: it yields a clause, though one with
    // nothing in it.
    QTest::newRow("single tab is one empty clause") << u"\t"_s << false << u"()"_s << ok;
    QTest::newRow("words side by side")
        << u"cell division"_s << false << u"(cell division)"_s << ok;
    QTest::newRow("AND keyword") << u"cell AND division"_s << false << u"(cell division)"_s << ok;
    QTest::newRow("and in lower case")
        << u"cell and division"_s << false << u"(cell division)"_s << ok;
    QTest::newRow("OR binds looser than AND") << u"a OR b c"_s << false << u"(a) (b c)"_s << ok;
    QTest::newRow("or in lower case") << u"a or b"_s << false << u"(a) (b)"_s << ok;
    QTest::newRow("OR inside a word is no keyword") << u"a ORb"_s << false << u"(a ORb)"_s << ok;
    // At the start there is nothing to join, so the keyword is searched for like any other word.
    QTest::newRow("leading keyword is a word") << u"or a"_s << false << u"(or a)"_s << ok;
    // The OR has already opened the second clause, and the keyword after it adds nothing to that
    // clause.
    QTest::newRow("AND after OR and a blank is a keyword")
        << u"a OR and b"_s << false << u"(a) (b)"_s << ok;
    QTest::newRow("trailing OR") << u"a OR"_s << false << none << syntax;
    // The star is added to the text before parsing, which turns the final OR into the word OR*,
    // and the syntax error of the row above does not arise.
    QTest::newRow("trailing OR with smart prefix") << u"a OR"_s << true << u"(a OR*)"_s << ok;
    QTest::newRow("trailing OR and blank drops empty clause")
        << u"a OR "_s << false << u"(a)"_s << ok;
    QTest::newRow("field lower-cased, blanks after colon skipped")
        << u"Author:  Smith"_s << false << u"(author:Smith)"_s << ok;
    // The blank ends the word before the colon is reached, so author is a search word and the
    // colon is dropped.
    QTest::newRow("blank before colon") << u"author :Smith"_s << false << u"(author Smith)"_s << ok;
    // The field applies to each item of the list, and the items are joined by AND, not OR.
    QTest::newRow("comma list in one field")
        << u"author:smith,jones"_s << false << u"(author:smith author:jones)"_s << ok;
    // After the blank a new term begins, and the field no longer applies to it.
    QTest::newRow("blank after comma ends the list")
        << u"author:smith, jones"_s << false << u"(author:smith jones)"_s << ok;
    QTest::newRow("negated field") << u"-author:smith"_s << false << u"(-author:smith)"_s << ok;
    QTest::newRow("negated value") << u"author:-smith"_s << false << u"(-author:smith)"_s << ok;
    // Each hyphen flips the sense, so two of them cancel out.
    QTest::newRow("double negation includes")
        << u"-author:-smith"_s << false << u"(author:smith)"_s << ok;
    QTest::newRow("excluded word") << u"cell -division"_s << false << u"(cell -division)"_s << ok;
    QTest::newRow("hyphen before phrase excludes a word")
        << u"-\"cell division\""_s << false << u"(-\"cell division\")"_s << ok;
    QTest::newRow("trailing hyphen") << u"a -"_s << false << none << syntax;
    QTest::newRow("trailing comma") << u"a,"_s << false << none << syntax;
    QTest::newRow("field with colon only") << u"author:"_s << false << none << syntax;
    QTest::newRow("field with colon and blanks") << u"author:  "_s << false << none << syntax;
    QTest::newRow("phrase in field")
        << u"title:\"cell division\""_s << false << u"(title:\"cell division\")"_s << ok;
    QTest::newRow("phrase keeps comma and blanks")
        << u"\"a, b c\" d"_s << false << u"(\"a, b c\" d)"_s << ok;
    QTest::newRow("open phrase closed")
        << u"\"cell division"_s << false << u"(\"cell division\")"_s << ok;
    // The star has to be added before the missing quotation mark: the text first ends in
    // division*, then the mark closes the phrase. In the other order the text would end in a
    // quotation mark, which takes no star.
    QTest::newRow("open phrase closed after the star")
        << u"\"cell division"_s << true << u"(\"cell division*\")"_s << ok;
    // This row and the next three show where the star goes: after a final letter or digit, but not
    // after a colon or a closing quotation mark.
    QTest::newRow("smart prefix") << u"divis"_s << true << u"(divis*)"_s << ok;
    QTest::newRow("smart prefix after digit") << u"p53"_s << true << u"(p53*)"_s << ok;
    QTest::newRow("smart prefix not after colon") << u"title:"_s << true << none << syntax;
    QTest::newRow("smart prefix not after phrase")
        << u"\"cell\""_s << true << u"(\"cell\")"_s << ok;
    QTest::newRow("star stays in value") << u"divis*"_s << false << u"(divis*)"_s << ok;
    // The OR still splits the text into the words "(a" and "b)". The outer parentheses of each
    // clause come from describe().
    QTest::newRow("parentheses are word characters")
        << u"(a OR b)"_s << false << u"((a) (b))"_s << ok;
}

void TestSearchParser::grammar()
{
    QFETCH(QString, query);
    QFETCH(bool, smartPrefix);
    QFETCH(QString, result);
    QFETCH(int, errorType);

    SearchParser parser;
    parser.setSmartPrefixSearch(smartPrefix);
    QCOMPARE(describe(parser.parseQuery(query)), result);
    QCOMPARE(int(parser.errorType()), errorType);
    // Syntax errors name no token; a token comes from a check such as the one in
    // DocumentLikeParser.
    QVERIFY(parser.tokenError().isEmpty());
}

void TestSearchParser::fieldQueryParts()
{
    SearchParser parser;
    const SearchParser::OrQuery query = parser.parseQuery(u"-Title:cell author :x"_s);
    QCOMPARE(query.clauses.size(), 1);
    // The last member tells whether matches are included, so the hyphen makes it false. Plain
    // words have a null field name.
    const QList<SearchParser::FieldQuery> expected { { u"title"_s, u"cell"_s, false },
        { QString(), u"author"_s, true }, { QString(), u"x"_s, true } };
    QCOMPARE(query.clauses.first().fieldQueries, expected);
    // The text is built from the parsed parts, hence the lower-case field name and no trace of the
    // lone colon.
    QCOMPARE(query.toString(), u"-title:cell author x"_s);
}

void TestSearchParser::derivedParserChecks_data()
{
    QTest::addColumn<QString>("query");
    QTest::addColumn<QString>("result");
    QTest::addColumn<int>("errorType");
    QTest::addColumn<QString>("token");

    QTest::newRow("known field") << u"author:smith"_s << u"(author:smith)"_s
                                 << int(ParseException::NoError) << QString();
    QTest::newRow("unknown field name is searched as words")
        << u"journal:nature"_s << u"(journal nature)"_s << int(ParseException::NoError)
        << QString();
    // The hyphen stays with journal alone; nature becomes a separate word that is included.
    QTest::newRow("unknown negated field excludes the word")
        << u"-journal:nature"_s << u"(-journal nature)"_s << int(ParseException::NoError)
        << QString();
    QTest::newRow("unknown field name before a list")
        << u"journal:nature,cell"_s << u"(journal nature cell)"_s << int(ParseException::NoError)
        << QString();
    // Inside a phrase the colon is plain text, so Cell is not looked up as a field name.
    QTest::newRow("phrase with a colon")
        << u"\"Cell: a review\" xyz"_s << u"(\"Cell: a review\" xyz)"_s
        << int(ParseException::NoError) << QString();
    // One short term discards the whole query, including the valid word cell.
    QTest::newRow("term too short")
        << u"cell ab"_s << QString() << int(ParseException::TokenTooShort) << u"ab"_s;
    QTest::newRow("syntax error has no token")
        << u"author:"_s << QString() << int(ParseException::SyntaxError) << QString();
}

void TestSearchParser::derivedParserChecks()
{
    QFETCH(QString, query);
    QFETCH(QString, result);
    QFETCH(int, errorType);
    QFETCH(QString, token);

    DocumentLikeParser parser;
    QCOMPARE(describe(parser.parseQuery(query)), result);
    QCOMPARE(int(parser.errorType()), errorType);
    QCOMPARE(parser.tokenError(), token);
}

void TestSearchParser::errorClearedByNextParse()
{
    // The same parser is used twice on purpose, since the error state lives in it between calls.
    DocumentLikeParser parser;
    QVERIFY(parser.parseQuery(u"ab"_s).clauses.isEmpty());
    QCOMPARE(parser.errorType(), ParseException::TokenTooShort);
    QCOMPARE(parser.tokenError(), u"ab"_s);

    QCOMPARE(describe(parser.parseQuery(u"abc"_s)), u"(abc)"_s);
    QCOMPARE(parser.errorType(), ParseException::NoError);
    QVERIFY(parser.tokenError().isEmpty());
}

void TestSearchParser::stripQueryOperators()
{
    // Quotation marks and stars go, while the hyphen and the colon stay.
    QCOMPARE(SearchParser::stripQueryOperators(u"\"cell divis*\" -a:b"_s), u"cell divis -a:b"_s);
}

QTEST_GUILESS_MAIN(TestSearchParser)
#include "tst_SearchParser.moc"
