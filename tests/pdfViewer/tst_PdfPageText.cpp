/*
 * Checks how PdfPageText finds phrases and turns a selected area into words and text. pageOf()
 * lays out words on a simple grid, so the expected word numbers and rectangles can be worked out
 * by hand. Words are numbered through the page from 0, and matches and selections are lists of
 * these numbers.
 */
#include <pdfViewer/PdfPageText.h>

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Words of 10 points a letter, one line of text per entry, lines 20 points apart.
PdfPageText pageOf(const QList<QStringList> &lines)
{
    PdfPageText page;
    for (int line = 0; line < lines.size(); ++line) {
        double x = 0;
        const QStringList &words = lines.at(line);
        for (int i = 0; i < words.size(); ++i) {
            const double width = 10.0 * words.at(i).size();
            // The last value marks the end of a line, where textOf() puts a line break instead of
            // a blank.
            page.words.append(
                { words.at(i), QRectF(x, 20.0 * line, width, 12), i + 1 == words.size() });
            // A gap of one letter's width: "one two three" lies at x 0 to 30, 40 to 70 and 80 to
            // 130.
            x += width + 10;
        }
    }
    return page;
}

} // namespace

class TestPdfPageText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void find_data();
    void find();
    void selection_data();
    void selection();
};

void TestPdfPageText::find_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<QList<QList<int>>>("matches");
    // Words: 0 The, 1 Quick, 2 brown / 3 fox, 4 Straße, 5 the / 6 end.
    QTest::newRow("one word, each time, in any case")
        << u"the"_s << QList<QList<int>> { { 0 }, { 5 } };
    QTest::newRow("inside a word") << u"row"_s << QList<QList<int>> { { 2 } };
    QTest::newRow("phrase across words") << u"quick brown"_s << QList<QList<int>> { { 1, 2 } };
    QTest::newRow("phrase across lines, blanks squeezed")
        << u" brown \n  FOX "_s << QList<QList<int>> { { 2, 3 } };
    QTest::newRow("other letters in any case") << u"STRAßE the"_s << QList<QList<int>> { { 4, 5 } };
    // A match may begin and end inside words. Here it takes the last letter of word 5 and all of
    // word 6, with the line end counting as a blank.
    QTest::newRow("end of one word, start of the next")
        << u"e end"_s << QList<QList<int>> { { 5, 6 } };
    QTest::newRow("no match") << u"zebra"_s << QList<QList<int>> {};
    QTest::newRow("blank search") << u"   "_s << QList<QList<int>> {};
}

void TestPdfPageText::find()
{
    QFETCH(QString, search);
    QFETCH(QList<QList<int>>, matches);
    const PdfPageText page = pageOf({ { u"The"_s, u"Quick"_s, u"brown"_s },
        { u"fox"_s, u"Straße"_s, u"the"_s }, { u"end"_s } });
    QCOMPARE(page.find(search), matches);
}

void TestPdfPageText::selection_data()
{
    QTest::addColumn<bool>("flow");
    QTest::addColumn<QRectF>("area"); // a rectangle, or from its top-left to its bottom-right
    QTest::addColumn<QString>("text");
    // Line 1 "one two three" at y 0..12, line 2 "four five" at y 20..32.
    QTest::newRow("rectangle over one word") << false << QRectF(45, 2, 10, 5) << u"two"_s;
    // The area reaches from y 0 to 30 but only to x 10, so it touches just the first word of each
    // line.
    QTest::newRow("rectangle over a column of two lines")
        << false << QRectF(0, 0, 10, 30) << u"one\nfour"_s;
    // The area covers y 14 to 18, which lies between the first line's end at 12 and the second
    // line's start at 20.
    QTest::newRow("rectangle between lines") << false << QRectF(0, 14, 200, 4) << QString();
    // The end point lies left of the start point, so this rectangle has a width of -25. It must
    // not be normalised, or its corners would no longer be the two points of the selection.
    QTest::newRow("flow from a word to the next line")
        << true << QRectF(QPointF(45, 5), QPointF(20, 25)) << u"two three\nfour"_s;
    // x 300 is far beyond the line's end at 130, so the nearest word is "three". The point (60,
    // 25) lies in "five".
    QTest::newRow("flow from beside a line")
        << true << QRectF(QPointF(300, 5), QPointF(60, 25)) << u"three\nfour five"_s;
}

void TestPdfPageText::selection()
{
    QFETCH(bool, flow);
    QFETCH(QRectF, area);
    QFETCH(QString, text);
    const PdfPageText page
        = pageOf({ { u"one"_s, u"two"_s, u"three"_s }, { u"four"_s, u"five"_s } });
    QList<int> words;
    if (flow) {
        const int first = page.nearestWord(area.topLeft());
        const int last = page.nearestWord(area.bottomRight());
        // Takes every word between the two ends, whichever of them comes first on the page.
        for (int i = std::min(first, last); i <= std::max(first, last); ++i)
            words.append(i);
    } else {
        words = page.wordsIn(area);
    }
    QCOMPARE(page.textOf(words), text);
}

QTEST_GUILESS_MAIN(TestPdfPageText)
#include "tst_PdfPageText.moc"
