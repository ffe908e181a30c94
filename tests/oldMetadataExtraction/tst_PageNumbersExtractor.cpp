/*
 * Checks two page-range finders with Qt Test. PageNumbersExtractor finds ranges written out in
 * text, such as "233-241" after a comma; PageNumbersExtractor2 works out an article's range from
 * single numbers printed on consecutive pages. Where a _data slot exists, Qt Test runs it first
 * and then calls the slot of the same name without the suffix once per row; the two are tied by
 * their column names, which QFETCH looks up. Expected lists are compared whole, so the order of
 * the ranges counts as much as their text.
 */
#include <oldMetadataExtraction/PageNumbersExtractor.h>
#include <oldMetadataExtraction/PageNumbersExtractor2.h>

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// An empty list gives an empty vector, which is what the rows that must find nothing compare
// against.
QVector<QString> toVector(const QStringList &list)
{
    return QVector<QString>(list.cbegin(), list.cend());
}

} // namespace

class TestPageNumbersExtractor : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void writtenRange_data();
    void writtenRange();
    void citedRange_data();
    void citedRange();
    void joinsLines();
    void printedNumbers_data();
    void printedNumbers();
    void hostileText();
};

void TestPageNumbersExtractor::writtenRange_data()
{
    QTest::addColumn<QStringList>("pageWords");
    // The span is last minus first and must stay below the limit: 241 - 233 = 8 passes with 20 and
    // fails with 8. A limit of 0 therefore refuses even a one-page range, whose span is 0, and -1
    // lifts the limit.
    QTest::addColumn<int>("maxSpan");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("ranges");

    const QString things = u"Journal of Things 12 (3), 233-241"_s;
    QTest::newRow("after a comma")
        << QStringList {} << 20 << things << QStringList { u"233-241"_s };
    QTest::newRow("span equal to the limit") << QStringList {} << 8 << things << QStringList {};
    QTest::newRow("no limit") << QStringList {} << -1 << things << QStringList { u"233-241"_s };
    QTest::newRow("limit 0 accepts nothing") << QStringList {} << 0 << things << QStringList {};
    QTest::newRow("a range of one page")
        << QStringList { u"pp."_s } << 20 << u"pp. 45\u201345"_s << QStringList { u"45\u201345"_s };
    QTest::newRow("no page 0") << QStringList { u"pp."_s } << 20 << u"pp. 0\u20134"_s
                               << QStringList {};
    QTest::newRow("first above last")
        << QStringList { u"pp."_s } << 20 << u"pp. 50\u201345"_s << QStringList {};
    QTest::newRow("page word in another case")
        << QStringList { u"pp."_s } << 8 << u"PP. 45\u201352"_s << QStringList { u"45\u201352"_s };
    // 52 - 45 = 7, so 7 refuses the range that the 8 of the row before accepts; a page word does
    // not loosen the limit.
    QTest::newRow("page word span at the limit")
        << QStringList { u"pp."_s } << 7 << u"PP. 45\u201352"_s << QStringList {};
    QTest::newRow("range as written, blanks around the dash")
        << QStringList {} << -1 << u"Vol. 4: 123 \u2013 145"_s
        << QStringList { u"123 \u2013 145"_s };
    // The full stop must not act as a pattern's wildcard, or "ppx" would pass for "pp.".
    QTest::newRow("the point of the page word is literal")
        << QStringList { u"pp."_s } << -1 << u"ppx 12-19"_s << QStringList {};
    // Two blanks stand before 233 and three before 5, so the second range is left out although a
    // closing parenthesis precedes both.
    QTest::newRow("after a closing parenthesis, two blanks at most")
        << QStringList {} << -1 << u"12(3)  233-241 and (4)   5-9"_s
        << QStringList { u"233-241"_s };
    // The spans are 8 and 9, so the second range in the text comes first in the result.
    QTest::newRow("widest first") << QStringList {} << -1 << u"a, 233-241 b, 1-10"_s
                                  << QStringList { u"1-10"_s, u"233-241"_s };
    QTest::newRow("equal spans: higher first page first")
        << QStringList {} << -1 << u"a, 10-12 b, 20-22"_s << QStringList { u"20-22"_s, u"10-12"_s };
    QTest::newRow("letter glued to both numbers reads as 0 and 0")
        << QStringList {} << -1 << u", S12\u2013S15"_s << QStringList {};
    QTest::newRow("after the bar of a foot")
        << QStringList {} << 300
        << u"NATURE ECOLOGY & EVOLUTION | VOL 4 | MARCH 2020 | 345\u2013359 | www.nature.com"_s
        << QStringList { u"345\u2013359"_s };
    QTest::newRow("no range") << QStringList {} << -1 << u"Received 12 May 2010"_s
                              << QStringList {};
    // A telephone number's groups, also where the line breaks after the second.
    QTest::newRow("a telephone number after a colon")
        << QStringList {} << -1 << u"Jane Doe, Lakeside University; phone: 550-731-4047"_s
        << QStringList {};
    QTest::newRow("a telephone number broken after its second group")
        << QStringList {} << -1 << u"Lakeside University; phone: 550-731- 4047; e-mail"_s
        << QStringList {};
}

void TestPageNumbersExtractor::writtenRange()
{
    QFETCH(QStringList, pageWords);
    QFETCH(int, maxSpan);
    QFETCH(QString, text);
    QFETCH(QStringList, ranges);
    PageNumbersExtractor extractor(toVector(pageWords), maxSpan);
    QCOMPARE(extractor.Extract(text), toVector(ranges));
}

// These rows run with the extractor's third argument set, under which the text around a range must
// look like a citation. "12, 345–367" counts with "(2019)" behind it, and not in "We ran 12,
// 345-367 more".
void TestPageNumbersExtractor::citedRange_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("ranges");

    QTest::newRow("after volume and issue")
        << u"Ocean Letters 2002; 152(9):1651\u20131652, February"_s
        << QStringList { u"1651\u20131652"_s };
    QTest::newRow("after a volume and a colon")
        << u"Ocean Letters (1994) 65:216-218"_s << QStringList { u"216-218"_s };
    QTest::newRow("after an issue and a comma")
        << u"Ocean Letters, 1995, 30(8), 942-943"_s << QStringList { u"942-943"_s };
    QTest::newRow("after a year in parentheses")
        << u"Ocean Letters 102 (2021) 1016\u20131017"_s << QStringList { u"1016\u20131017"_s };
    QTest::newRow("after the page word")
        << u"Vol. 2, No. 8, pp. 17-19, 1989"_s << QStringList { u"17-19"_s };
    QTest::newRow("after year and volume")
        << u"Ocean Letters 2019, 12, 345\u2013367"_s << QStringList { u"345\u2013367"_s };
    QTest::newRow("after a volume, the year behind")
        << u"Ocean Lett. 12, 345\u2013367 (2019)"_s << QStringList { u"345\u2013367"_s };
    QTest::newRow("after a year in parentheses and a comma")
        << u"Annals of Botany 76 (2006), 96\u201399"_s << QStringList { u"96\u201399"_s };
    QTest::newRow("after the year in parentheses, then the volume")
        << u"Geoderma (1990) 81, 700\u2013701"_s << QStringList { u"700\u2013701"_s };
    QTest::newRow("after an article number")
        << u"Electron. J. Bot. 159 (2010), article no. 1, 1427\u2013 1429."_s
        << QStringList { u"1427\u2013 1429"_s };
    QTest::newRow("after a count, no year behind")
        << u"We ran 12, 345-367 more"_s << QStringList {};
    QTest::newRow("a bare comma proves nothing")
        << u"In the years, 2006-2008 were dry (see above), 3-4 times"_s << QStringList {};
}

void TestPageNumbersExtractor::citedRange()
{
    QFETCH(QString, text);
    QFETCH(QStringList, ranges);
    PageNumbersExtractor extractor({ u"pp."_s }, -1, true);
    QCOMPARE(extractor.Extract(text), toVector(ranges));
}

void TestPageNumbersExtractor::joinsLines()
{
    // Lines are joined with a blank: a range split over two lines is found after the comma.
    PageNumbersExtractor extractor(-1);
    QCOMPARE(extractor.Extract(QVector<QString> { u"Things 12,"_s, u"  233-241 "_s }),
        QVector<QString> { u"233-241"_s });
    QVERIFY(extractor.Extract(QVector<QString> {}).isEmpty());
}

// Each entry of pageTexts is one page, and a number fits when it grows by one per page. The range
// then covers every text, numbered or not: 233 on the first of four pages gives 233 + 4 - 1 = 236
// as the last. An empty text still counts as a page, so 100, none, 102, none, 104 gives 100-104.
void TestPageNumbersExtractor::printedNumbers_data()
{
    QTest::addColumn<QStringList>("pageTexts");
    QTest::addColumn<QStringList>("range");

    QTest::newRow("three numbered pages and one without") << QStringList { u"Things 233"_s,
        u"234 Smith"_s, u"Smith 235"_s, u"References"_s } << QStringList { u"233-236"_s };
    QTest::newRow("three numbered pages")
        << QStringList { u"233"_s, u"234"_s, u"235"_s } << QStringList { u"233-235"_s };
    QTest::newRow("every second page numbered") << QStringList { u"100"_s, QString(), u"102"_s,
        QString(), u"104"_s } << QStringList { u"100-104"_s };
    // The first page's foot numbers it, the odd pages' heads lose theirs (a running title too
    // long for the line): the even pages go on from it.
    QTest::newRow("a numbered first page, then every second page numbered")
        << QStringList { u"Key words. 1319"_s, u"1320 SMITH"_s, u"A LONG RUNNING TITLE"_s,
               u"1322 SMITH"_s }
        << QStringList { u"1319-1322"_s };
    QTest::newRow("single text: its largest number")
        << QStringList { u"Vol 3 page 17 of 2019"_s } << QStringList { u"2019-2019"_s };
    QTest::newRow("single text without numbers") << QStringList { u"Abstract"_s } << QStringList {};
    QTest::newRow("two texts that never move")
        << QStringList { u"12"_s, u"15"_s } << QStringList {};
    QTest::newRow("runs of more than eight digits are ignored")
        << QStringList { u"123456789"_s, u"123456790"_s } << QStringList {};
    // The first page is counted back from the second: 2321 - 1 = 2320. Two consecutive numbers are
    // needed for this; the row with 2321 alone finds nothing.
    QTest::newRow("unnumbered first page before two numbered ones")
        << QStringList { u"Title"_s, u"2321"_s, u"x 2322"_s } << QStringList { u"2320-2322"_s };
    // 3, 4 and 5 also rise by one over the three pages, yet the run of larger numbers, 2321 and
    // 2322, wins.
    QTest::newRow("unnumbered first page outranks a run of small numbers")
        << QStringList { u"Title 3"_s, u"4 Data 2321"_s, u"5 2322"_s }
        << QStringList { u"2320-2322"_s };
    QTest::newRow("one number after an unnumbered first page is too little")
        << QStringList { u"Title"_s, u"2321"_s, u"References"_s } << QStringList {};
    QTest::newRow("second text continues the first") << QStringList { u"Nature 41"_s, u"42"_s,
        u"43 x"_s, u"44"_s } << QStringList { u"41-44"_s };
    QTest::newRow("equal spans: higher first page")
        << QStringList { u"5 and 9"_s, u"6 and 10"_s } << QStringList { u"9-10"_s };
    QTest::newRow("empty list") << QStringList {} << QStringList {};
}

void TestPageNumbersExtractor::printedNumbers()
{
    QFETCH(QStringList, pageTexts);
    QFETCH(QStringList, range);
    PageNumbersExtractor2 extractor(pageTexts.size());
    QCOMPARE(extractor.Extract(toVector(pageTexts)), toVector(range));
    // For one page the overload that takes a bare string must agree with the one that takes a
    // list.
    if (pageTexts.size() == 1)
        QCOMPARE(extractor.Extract(pageTexts.first()), toVector(range));
}

void TestPageNumbersExtractor::hostileText()
{
    // Hostile page texts and pattern characters in the words stay literal and finish.
    PageNumbersExtractor extractor(QVector<QString> { u"((a+)+)+$"_s, u"["_s }, -1);
    QCOMPARE(extractor.Extract(u"((a+)+)+$ 3-9"_s), QVector<QString> { u"3-9"_s });
    QCOMPARE(extractor.Extract(u"[ 3-9"_s), QVector<QString> { u"3-9"_s });
    // The 5000 characters hold a comma before each digit and no dash that could complete a range;
    // the next text is a single number of 5000 digits after a colon. Both must end with an empty
    // result.
    QVERIFY(extractor.Extract(u",1"_s.repeated(2500)).isEmpty());
    QVERIFY(extractor.Extract(u":"_s + QString(5000, u'7')).isEmpty());

    // The 5000-digit run is over the eight-digit bound, which leaves usable numbers on one of the
    // two pages.
    PageNumbersExtractor2 printed(2);
    QVERIFY(printed.Extract(QVector<QString> { QString(5000, u'9'), u"1 2 3"_s }).isEmpty());
}

// The guiless main creates a QCoreApplication, so the tests need no display. The moc output is
// included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestPageNumbersExtractor)
#include "tst_PageNumbersExtractor.moc"
