/*
 * Checks the conversion of extracted fields to one house style: titles, issues, page ranges,
 * keywords and author names, first as separate lists and then as whole records. Text in capitals
 * is the main trigger, so the check for uppercase text, tested on its own further down, decides
 * what happens to titles, issues and names. Record conversion applies the same field rules, either
 * to a copy that is returned or in place through ConvertMetadata. Fields that a record does not
 * have must stay absent.
 */
#include <oldMetadataExtraction/FormatConverter.h>
#include <oldMetadataExtraction/JournalArticleMetadata.h>

#include <QTest>

using namespace Qt::StringLiterals;

using Texts = QVector<QString>;

class TestFormatConverter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void titles_data();
    void titles();
    void issues_data();
    void issues();
    void capitalizeAllWords_data();
    void capitalizeAllWords();
    void pageRanges_data();
    void pageRanges();
    void keywordsInLowerCase();
    void authorNames_data();
    void authorNames();
    void allCharactersUppercased_data();
    void allCharactersUppercased();
    void recordFieldsAreConverted();
    void recordWithoutFieldsKeepsThem();
    void removeSymbols_data();
    void removeSymbols();
};

// Only a title wholly in capitals is rewritten, keeping its first letter and lowering the rest.
// Each title is judged alone, so the capitals in the French title do not affect "a title" beside
// it.
void TestFormatConverter::titles_data()
{
    QTest::addColumn<Texts>("titles");
    QTest::addColumn<Texts>("converted");

    QTest::newRow("capitals become a sentence")
        << Texts { u"DEEP LEARNING FOR GRAPHS"_s } << Texts { u"Deep learning for graphs"_s };
    QTest::newRow("mixed case unchanged")
        << Texts { u"Deep Learning for Graphs"_s } << Texts { u"Deep Learning for Graphs"_s };
    QTest::newRow("digits only unchanged") << Texts { u"2024"_s } << Texts { u"2024"_s };
    QTest::newRow("each title on its own") << Texts { u"ÉTUDE DES GRAPHES"_s, u"a title"_s }
                                           << Texts { u"Étude des graphes"_s, u"a title"_s };
    QTest::newRow("empty list") << Texts {} << Texts {};
}

void TestFormatConverter::titles()
{
    QFETCH(Texts, titles);
    QFETCH(Texts, converted);
    QCOMPARE(FormatConverter::ConvertTitlesToRequiredFormat(titles), converted);
}

// Issues are judged as a list, unlike titles. "SUPPL" stays in capitals in the second row because
// "Spring" next to it has lower-case letters, whereas in the first row both entries are in
// capitals and both change.
void TestFormatConverter::issues_data()
{
    QTest::addColumn<Texts>("issues");
    QTest::addColumn<Texts>("converted");

    QTest::newRow("all capitals, every word capitalised")
        << Texts { u"SPRING"_s, u"SUPPL 2"_s } << Texts { u"Spring"_s, u"Suppl 2"_s };
    QTest::newRow("one lower-case entry keeps the list")
        << Texts { u"Spring"_s, u"SUPPL"_s } << Texts { u"Spring"_s, u"SUPPL"_s };
    QTest::newRow("numbers") << Texts { u"3"_s } << Texts { u"3"_s };
}

void TestFormatConverter::issues()
{
    QFETCH(Texts, issues);
    QFETCH(Texts, converted);
    QCOMPARE(FormatConverter::ConvertIssueNumbersToRequiredFormat(issues), converted);
}

void TestFormatConverter::capitalizeAllWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("capitalised");

    // An apostrophe starts a new word but a hyphen does not, hence O'Neil beside Jean-pierre.
    QTest::newRow("after hyphen and apostrophe")
        << u"jean-pierre o'neil"_s << u"Jean-pierre O'Neil"_s;
    // The letter after a digit is left alone, so "3rd" does not become "3Rd".
    QTest::newRow("after a digit") << u"3rd issue"_s << u"3rd Issue"_s;
    QTest::newRow("after full stop and bracket") << u"suppl.a (part b)"_s << u"Suppl.A (Part B)"_s;
    // This step only raises first letters. Text in capitals has to be lowered beforehand, or
    // "SPRING" would stay as it is.
    QTest::newRow("nothing lowered") << u"mIXED"_s << u"MIXED"_s;
    QTest::newRow("empty") << QString() << QString();
}

void TestFormatConverter::capitalizeAllWords()
{
    QFETCH(QString, text);
    QFETCH(QString, capitalised);
    QCOMPARE(FormatConverter::CapitalizeFirstLetterOfAllWords(text), capitalised);
}

void TestFormatConverter::pageRanges_data()
{
    QTest::addColumn<Texts>("ranges");
    QTest::addColumn<Texts>("converted");

    // Only the en dash, U+2013, is turned into a hyphen; the longer em dash, U+2014, passes
    // through unchanged.
    QTest::newRow("en dash") << Texts { u"123\u2013130"_s } << Texts { u"123-130"_s };
    QTest::newRow("hyphen stays") << Texts { u"5-9"_s } << Texts { u"5-9"_s };
    QTest::newRow("em dash is not a range dash")
        << Texts { u"5\u20149"_s } << Texts { u"5\u20149"_s };
}

void TestFormatConverter::pageRanges()
{
    QFETCH(Texts, ranges);
    QFETCH(Texts, converted);
    QCOMPARE(FormatConverter::ConvertPageNumbersToRequiredFormat(ranges), converted);
}

void TestFormatConverter::keywordsInLowerCase()
{
    // Keywords are lowered without regard to their case, so abbreviations such as PDF lose their
    // capitals as well.
    QCOMPARE(FormatConverter::ConvertKeywordsToRequiredFormat({ u"Machine Learning"_s, u"PDF"_s }),
        (Texts { u"machine learning"_s, u"pdf"_s }));
}

void TestFormatConverter::authorNames_data()
{
    QTest::addColumn<Texts>("names");
    QTest::addColumn<Texts>("converted");

    // A last word that looks like initials marks the name as surname first, so the order stays and
    // only a comma is added. Otherwise the last word is taken for the surname and moved to the
    // front, with all the given names after the comma.
    QTest::newRow("trailing initials with stops")
        << Texts { u"Smith J.A."_s } << Texts { u"Smith, J.A."_s };
    QTest::newRow("trailing initials together")
        << Texts { u"Smith JA"_s } << Texts { u"Smith, JA"_s };
    QTest::newRow("first last") << Texts { u"John  Smith "_s } << Texts { u"Smith, John"_s };
    QTest::newRow("several given names")
        << Texts { u"John Robert Smith"_s } << Texts { u"Smith, John Robert"_s };
    QTest::newRow("one name") << Texts { u"Madonna"_s } << Texts { u"Madonna"_s };
    // A name wholly in capitals is also recapitalised, while the initials in "Smith JA" above keep
    // theirs.
    QTest::newRow("all capitals are capitalised")
        << Texts { u"JOHN SMITH"_s } << Texts { u"Smith, John"_s };
    // The comma is not taken as a sign that the name is already converted. "John Smith" becomes
    // "Smith, John", and a second pass would give "John, Smith", so names must go through the
    // conversion once only.
    QTest::newRow("already last, first is reversed")
        << Texts { u"Smith, John"_s } << Texts { u"John, Smith"_s };
}

void TestFormatConverter::authorNames()
{
    QFETCH(Texts, names);
    QFETCH(Texts, converted);
    QCOMPARE(FormatConverter::ConvertAuthorsNamesToRequiredFormat(names), converted);
}

void TestFormatConverter::allCharactersUppercased_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("uppercased");

    QTest::newRow("capitals and digits") << u"SUPPL 2"_s << true;
    QTest::newRow("one lower-case letter") << u"SUPPl"_s << false;
    // The check looks for a lower-case letter rather than for capitals, so empty text, digits and
    // scripts without case all count as uppercase.
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("script without case") << u"\u4e2d\u6587"_s << true;
}

void TestFormatConverter::allCharactersUppercased()
{
    QFETCH(QString, text);
    QFETCH(bool, uppercased);
    QCOMPARE(FormatConverter::IsAllCharactersUppercased(text), uppercased);
}

void TestFormatConverter::recordFieldsAreConverted()
{
    JournalArticleMetadata record;
    record.title = u"GRAPHS IN PRACTICE"_s;
    record.keywords = QStringList { u"Graphs"_s, u"PDF"_s };
    record.SetPublicationJournal(u"Journal of Tests"_s);
    record.SetIssueNumber(u"SUPPL 2"_s);
    record.SetPagesNumbers(u"123\u2013130"_s);

    const JournalArticleMetadata converted(
        FormatConverter::ConvertMetadataToRequiredFormat(record));
    QCOMPARE(converted.title, u"Graphs in practice"_s);
    QCOMPARE(converted.keywords, (QStringList { u"graphs"_s, u"pdf"_s }));
    QCOMPARE(converted.GetPublicationJournal(), u"Journal of Tests"_s);
    QCOMPARE(converted.GetIssueNumber(), u"Suppl 2"_s);
    QCOMPARE(converted.GetPagesNumbers(), u"123-130"_s);
    // The record passed in keeps its en dash, which shows that the conversion worked on a copy.
    QCOMPARE(record.GetPagesNumbers(), u"123\u2013130"_s);

    // A record without any fields is converted too and keeps its place in the list, so the number
    // and order of references do not change.
    const QVector<JournalArticleMetadata> references
        = FormatConverter::ConvertReferencesToRequiredFormat({ record, JournalArticleMetadata() });
    QCOMPARE(references.size(), 2);
    QCOMPARE(references.first().GetPagesNumbers(), u"123-130"_s);
    QCOMPARE(references.last().GetPagesNumbers(), QString());
}

void TestFormatConverter::recordWithoutFieldsKeepsThem()
{
    JournalArticleMetadata record;
    record.keywords = QStringList { u"Graphs"_s };
    // This call changes the record in place, so the keywords are read back from the same object.
    ConvertMetadata(record);
    QCOMPARE(record.keywords, QStringList { u"graphs"_s });
    QVERIFY(record.title.isEmpty());
    // The fields have to remain unset after the conversion. Writing back an empty text would make
    // them count as present, and callers could no longer tell a missing issue from an empty one.
    QVERIFY(!record.GetCustom(u"journal"_s).isValid());
    QVERIFY(!record.GetCustom(u"issue"_s).isValid());
    QVERIFY(!record.GetCustom(u"pages"_s).isValid());
}

void TestFormatConverter::removeSymbols_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("symbols");
    QTest::addColumn<QString>("cleaned");

    // The reference symbols include parentheses, the full stop and the blank. They are removed
    // wherever they occur, not just at the ends, so "vol. 3" closes up to "vol3".
    QTest::newRow("parenthesised issue")
        << u"(12)"_s << FormatConverter::GetReferenceSymbols() << u"12"_s;
    QTest::newRow("volume with stop and blank")
        << u"vol. 3"_s << FormatConverter::GetReferenceSymbols() << u"vol3"_s;
    // A letter among the symbols removes both its cases: "a" takes out a and A and leaves "bB".
    QTest::newRow("letters in either case") << u"aAbB"_s << u"a"_s << u"bB"_s;
}

void TestFormatConverter::removeSymbols()
{
    QFETCH(QString, text);
    QFETCH(QString, symbols);
    QFETCH(QString, cleaned);
    QCOMPARE(StringUtils::RemoveSymbols(text, symbols), cleaned);
}

QTEST_GUILESS_MAIN(TestFormatConverter)
#include "tst_FormatConverter.moc"
