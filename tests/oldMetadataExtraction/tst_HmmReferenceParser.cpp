/*
 * Checks how HmmReferenceParser cuts a reference string into tokens and which code each one gets,
 * the codes being the symbols that a hidden Markov model observes. The table-driven test compares
 * every token as "text|code", so a wrong cut and a wrong class both show. A second test joins the
 * token texts again to prove that no character of a reference is lost.
 */
#include <oldMetadataExtraction/HmmReferenceParser.h>

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// "text|code" per token.
QStringList describe(const QVector<Hmm::Token> &tokens)
{
    QStringList result;
    for (const Hmm::Token &token : tokens)
        result.append(token.text + u'|' + QString::number(token.code));
    return result;
}

} // namespace

class TestHmmReferenceParser : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tokens_data();
    void tokens();
    void tokenTextsGiveBackTheReference();
};

void TestHmmReferenceParser::tokens_data()
{
    QTest::addColumn<QString>("reference");
    QTest::addColumn<QStringList>("tokens");
    // A blank after a token belongs to that token, as in "Nature " or ", ", and punctuation is
    // split off from words and numbers: "12:3-4." gives six tokens.
    QTest::newRow("a whole reference")
        << u"Smith, J. (2001) Title. Nature 12:3-4."_s
        << QStringList { u"Smith|3"_s, u", |13"_s, u"J|6"_s, u". |12"_s, u"(|16"_s, u"2001|8"_s,
               u") |17"_s, u"Title|3"_s, u". |12"_s, u"Nature |3"_s, u"12|9"_s, u":|15"_s, u"3|9"_s,
               u"-|11"_s, u"4|9"_s, u".|12"_s };
    // Conjunctions and publication words are matched as prefixes, without a look at what follows,
    // so the rest of the word becomes a token of its own. The rows below pin that down, since
    // changing it would change the symbols a model sees.
    QTest::newRow("conjunction at the start of a word")
        << u"Anderson"_s << QStringList { u"And|7"_s, u"erson|2"_s };
    QTest::newRow("publication word at the start of a word")
        << u"International"_s << QStringList { u"In|21"_s, u"ternational|2"_s };
    QTest::newRow("journal cut from its plural")
        << u"Journals"_s << QStringList { u"Journal|21"_s, u"s|2"_s };
    QTest::newRow("proceedings whole") << u"Proceedings"_s << QStringList { u"Proceedings|21"_s };
    QTest::newRow("year with a letter") << u"1999a"_s << QStringList { u"1999|8"_s, u"a|2"_s };
    QTest::newRow("not a year") << u"2105"_s << QStringList { u"2105|9"_s };
    // A year is taken as soon as four digits form one, and the fifth digit starts a new number.
    // "2105" above forms no year and stays whole as a number.
    QTest::newRow("year then digit") << u"20123"_s << QStringList { u"2012|8"_s, u"3|9"_s };
    QTest::newRow("all capitals") << u"ABC"_s << QStringList { u"ABC|1"_s };
    // Length decides for capitalised words: one or two letters get code 6, the code of an initial
    // such as "J", whatever their case after the first; from three letters on, "ABC" and "Abc"
    // differ.
    QTest::newRow("short capitals") << u"AB"_s << QStringList { u"AB|6"_s };
    QTest::newRow("short capitalised") << u"Ab"_s << QStringList { u"Ab|6"_s };
    QTest::newRow("capitalised") << u"Abc"_s << QStringList { u"Abc|3"_s };
    QTest::newRow("lower case") << u"abc"_s << QStringList { u"abc|2"_s };
    QTest::newRow("hyphenated word") << u"well-known"_s << QStringList { u"well-known|2"_s };
    QTest::newRow("lone apostrophe joins the word before")
        << u"O'Brien"_s << QStringList { u"O'|6"_s, u"Brien|3"_s };
    QTest::newRow("e-mail address") << u"j.smith@mail.example.org x"_s
                                    << QStringList { u"j.smith@mail.example.org |20"_s, u"x|2"_s };
    // The en dash stays with the number before it, while the plain hyphen in "3-4" above is a
    // token with code 11, as is U+0096 in the next row.
    QTest::newRow("en dash joins the number before")
        << u"12\u201314"_s << QStringList { u"12\u2013|9"_s, u"14|9"_s };
    QTest::newRow("dash U+0096") << u"1\u00962"_s
                                 << QStringList { u"1|9"_s, u"\u0096|11"_s, u"2|9"_s };
    QTest::newRow("quotes and slashes")
        << u"\"'`/\\"_s << QStringList { u"\"|4"_s, u"'`|5"_s, u"/\\|19"_s };
    QTest::newRow("leading blanks dropped") << u"  ab"_s << QStringList { u"ab|2"_s };
    QTest::newRow("blanks only") << u"   "_s << QStringList();
}

void TestHmmReferenceParser::tokens()
{
    QFETCH(QString, reference);
    QFETCH(QStringList, tokens);
    QCOMPARE(describe(HmmReferenceParser::GetTokens(reference)), tokens);
}

void TestHmmReferenceParser::tokenTextsGiveBackTheReference()
{
    // There are no leading blanks here, because the parser drops those and the joined text would
    // then differ. Curly quotes, the ampersand and the en dash are included to show that they have
    // a class too and do not end up as TokenOther.
    const QString reference
        = u"Doe, J., & Roe, R. (1999). \u201COn things.\u201D Proc. IEEE, 3(2), 1\u20139."_s;
    QString joined;
    const QVector<Hmm::Token> tokens = HmmReferenceParser::GetTokens(reference);
    for (const Hmm::Token &token : tokens) {
        QVERIFY(token.code != Hmm::TokenOther);
        joined += token.text;
    }
    QCOMPARE(joined, reference);
}

QTEST_GUILESS_MAIN(TestHmmReferenceParser)
#include "tst_HmmReferenceParser.moc"
