/*
 * Checks the text helpers that split a printed author line into names, find a year, and cut or
 * strip at a symbol, together with the lookup of an author among labelled results. Qt Test runs a
 * function ending in _data first, then calls the slot of the same name once for each row it added.
 * The columns are matched by name and type, so a renamed or retyped column must change in the
 * addColumn call, the rows and the QFETCH alike.
 */
#include <oldMetadataExtraction/AuthorNameSplitter.h>

#include <QTest>

using namespace Qt::StringLiterals;

class TestAuthorNameSplitter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void splitAuthors_data();
    void splitAuthors();
    void extractYear_data();
    void extractYear();
    void cutAtSymbol_data();
    void cutAtSymbol();
    void removeSymbol_data();
    void removeSymbol();
    void authorsFromResults();
};

// A comma may stand between authors or between a surname and its initials, so the splitter has to
// look at what follows it. In "Smith, J., Jones, K." the first and third commas stay inside names
// and the second one separates them; the stops after the initials go as well.
void TestAuthorNameSplitter::splitAuthors_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("surname, initials twice")
        << u"Smith, J., Jones, K."_s << QStringList { u"Smith, J"_s, u"Jones, K"_s };
    QTest::newRow("initials first, joined by and")
        << u"J. Smith and K. Jones"_s << QStringList { u"J. Smith"_s, u"K. Jones"_s };
    QTest::newRow("et al ends the list")
        << u"Smith J, Jones K et al."_s << QStringList { u"Smith J"_s, u"Jones K"_s };
    QTest::newRow("colon ends the list")
        << u"Smith J: A study of X"_s << QStringList { u"Smith J"_s };
    QTest::newRow("ampersand") << u"Smith & Jones"_s << QStringList { u"Smith"_s, u"Jones"_s };
    QTest::newRow("semicolon") << u"Smith; Jones"_s << QStringList { u"Smith"_s, u"Jones"_s };
    // Holland, Sutherland and Strand all contain the letters "and", yet only the word standing
    // alone may split. The row below shows that a stop before it is enough, without a blank.
    QTest::newRow("and ending a surname is part of it")
        << u"Holland J, Sutherland K and Strand P"_s
        << QStringList { u"Holland J"_s, u"Sutherland K"_s, u"Strand P"_s };
    QTest::newRow("and after initials")
        << u"Smith J.and Jones K"_s << QStringList { u"Smith J"_s, u"Jones K"_s };
    // Two given names after the comma still belong to the surname before it, so four
    // comma-separated parts make two authors.
    QTest::newRow("given names after the comma")
        << u"Smith, John Robert, Jones, K"_s
        << QStringList { u"Smith, John Robert"_s, u"Jones, K"_s };
    QTest::newRow("separators at both ends go")
        << u", Smith J. ;"_s << QStringList { u"Smith J"_s };
    QTest::newRow("empty") << QString() << QStringList();
    QTest::newRow("blanks only") << u"   "_s << QStringList();
}

void TestAuthorNameSplitter::splitAuthors()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    QCOMPARE(StringUtils::SplitAuthors(text), names);
}

// Zero stands for no year found. The digits may sit inside a longer number: in 12019 the group
// 1201 is passed over and 2019 is taken. With two years in the text the first one wins.
void TestAuthorNameSplitter::extractYear_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("year");
    QTest::newRow("after pages") << u"pp. 12-19, 2003"_s << 2003;
    QTest::newRow("inside a longer number") << u"12019"_s << 2019;
    QTest::newRow("nineteenth century") << u"1899"_s << 0;
    QTest::newRow("first of two") << u"1999 (2001)"_s << 1999;
    QTest::newRow("none") << u"vol. 12"_s << 0;
}

void TestAuthorNameSplitter::extractYear()
{
    QFETCH(QString, text);
    QFETCH(int, year);
    QCOMPARE(StringUtils::ExtractYear(text), year);
}

void TestAuthorNameSplitter::cutAtSymbol_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("until");
    QTest::addColumn<QString>("after");
    QTest::newRow("volume and pages") << u"12:345"_s << u"12"_s << u"345"_s;
    QTest::newRow("first of two") << u"1:2:3"_s << u"1"_s << u"2:3"_s;
    // Without the symbol both halves are empty; the whole text is not returned as either half.
    QTest::newRow("no colon") << u"12345"_s << QString() << QString();
}

void TestAuthorNameSplitter::cutAtSymbol()
{
    QFETCH(QString, text);
    QFETCH(QString, until);
    QFETCH(QString, after);
    QCOMPARE(StringUtils::GetPartUntilSymbol(text, u':'), until);
    QCOMPARE(StringUtils::GetPartAfterSymbol(text, u':'), after);
}

void TestAuthorNameSplitter::removeSymbol_data()
{
    QTest::addColumn<bool>("leading");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("symbol");
    QTest::addColumn<QString>("result");
    // The symbol is wrapped in QChar because Qt Test stores a value under its exact type, and a
    // bare u':' would be a char16_t that does not fit the column.
    QTest::newRow("leading colon") << true << u": Title "_s << QChar(u':') << u"Title"_s;
    // The symbol is looked for before blanks are trimmed. Here the first character is a blank, so
    // the colon stays and only the blank goes. The trailing case with "Smith. " behaves in the
    // same way.
    QTest::newRow("blank before the colon") << true << u" : Title"_s << QChar(u':') << u": Title"_s;
    QTest::newRow("only one removed") << true << u";;A"_s << QChar(u';') << u";A"_s;
    QTest::newRow("trailing full stop") << false << u"Smith."_s << QChar(u'.') << u"Smith"_s;
    QTest::newRow("blank after the full stop")
        << false << u"Smith. "_s << QChar(u'.') << u"Smith."_s;
}

void TestAuthorNameSplitter::removeSymbol()
{
    QFETCH(bool, leading);
    QFETCH(QString, text);
    QFETCH(QChar, symbol);
    QFETCH(QString, result);
    QCOMPARE(leading ? StringUtils::RemoveLeadingSymbol(text, symbol)
                     : StringUtils::RemoveTrailingSymbol(text, symbol),
        result);
}

void TestAuthorNameSplitter::authorsFromResults()
{
    // With two entries labelled author only the first is returned, and the title before it is
    // passed over.
    QCOMPARE(
        GetAuthors({ { u"title"_s, u"T"_s }, { u"author"_s, u"A"_s }, { u"author"_s, u"B"_s } }),
        u"A"_s);
    QCOMPARE(GetAuthors({ { u"title"_s, u"T"_s } }), QString());
}

QTEST_GUILESS_MAIN(TestAuthorNameSplitter)
#include "tst_AuthorNameSplitter.moc"
