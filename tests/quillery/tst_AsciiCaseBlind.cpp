#include <quillery/AsciiCaseBlind.h>

#include <QRegularExpression>
#include <QTest>

using namespace Qt::StringLiterals;

class TestAsciiCaseBlind : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void holds_data();
    void holds();
};

void TestAsciiCaseBlind::holds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");
    QTest::addColumn<bool>("holds");
    QTest::newRow("same case") << u"Thesis advisor:"_s << u"advis"_s << true;
    QTest::newRow("capitals") << u"THESIS ADVISOR:"_s << u"advis"_s << true;
    QTest::newRow("the word in capitals") << u"writing group"_s << u"WRITING"_s << true;
    QTest::newRow("at the text's end") << u"Sponsored by"_s << u"by"_s << true;
    QTest::newRow("absent") << u"Supervisors"_s << u"committee"_s << false;
    QTest::newRow("cut off at the text's end") << u"Technical Rep"_s << u"report"_s << false;
    QTest::newRow("the Kelvin sign as k") << u"\u212Aeywords"_s << u"keywords"_s << true;
    QTest::newRow("the long s as s") << u"Clas\u017Fification"_s << u"classification"_s << true;
    QTest::newRow("a dotted capital I is no i") << u"MSC \u0130NDEX"_s << u"index"_s << false;
    QTest::newRow("a dotless i is no i") << u"D\u0131ated"_s << u"diated"_s << false;
    QTest::newRow("accented letters are no plain ones") << u"M\u00e9mo"_s << u"memo"_s << false;
    QTest::newRow("fullwidth letters are no ASCII ones") << u"\uFF2E\uFF2F\uFF34\uFF25"_s
                                                          << u"note"_s << false;
    QTest::newRow("other signs compared as they are") << u"Key-words"_s << u"key words"_s << false;
    QTest::newRow("empty word") << u"anything"_s << QString() << true;
    // Texts of several times eight characters, read eight at a time up to the last ones.
    QTest::newRow("across the eighth character")
        << u"Index 1 keywords: memory"_s << u"keywords"_s << true;
    QTest::newRow("in capitals far into the text")
        << u"Approved for public release; TECHNICAL REPORT 12"_s << u"report"_s << true;
    QTest::newRow("the Kelvin sign far into the text")
        << u"Index terms and Keywords"_s << u"keywords"_s << true;
    QTest::newRow("the long s far into the text")
        << u"Mathematics Subject Clasſification"_s << u"classification"_s << true;
    QTest::newRow("in the last characters only") << u"aaaaaaaaaaaaaaaaaaaaab"_s << u"ab"_s << true;
    QTest::newRow("first letters found, the rest not")
        << u"Repo Rep Reports are rep-ort"_s << u"report "_s << false;
    QTest::newRow("a sign one case bit away is no match")
        << u"the author`s own address, at the top"_s << u"@s"_s << false;
    QTest::newRow("a digit one case bit away is no match")
        << u"Received 2019; accepted 2020 019"_s << u"0019"_s << false;
}

void TestAsciiCaseBlind::holds()
{
    QFETCH(QString, text);
    QFETCH(QString, word);
    QFETCH(bool, holds);
    const QByteArray latin1 = word.toLatin1();
    QCOMPARE(AsciiCaseBlind::holds(text, QLatin1StringView(latin1)), holds);
    // The patterns the look stands before, with and without Unicode's properties.
    for (const QRegularExpression::PatternOptions options :
        { QRegularExpression::PatternOptions(QRegularExpression::CaseInsensitiveOption),
            QRegularExpression::CaseInsensitiveOption
                | QRegularExpression::UseUnicodePropertiesOption }) {
        const QRegularExpression pattern(QRegularExpression::escape(word), options);
        QCOMPARE(pattern.match(text).hasMatch(), holds);
    }
}

QTEST_GUILESS_MAIN(TestAsciiCaseBlind)
#include "tst_AsciiCaseBlind.moc"
