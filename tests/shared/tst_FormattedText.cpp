/*
 * Checks how rich text is parsed, measured, drawn and cut, through strings and pixels that can be
 * compared exactly. A fixed-pitch font set up once before the tests is shared by those that
 * measure, so box sizes are given in characters and lines and turned into pixels inside the test.
 * Format ranges are turned into short strings, so a test compares positions and formats in one
 * step. The parsing tests expect different ranges on two routes: the simple parser leaves empty
 * ranges at some tags, the document route does not.
 */
#include <shared/FormattedText.h>

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTest>

using namespace Qt::StringLiterals;

class TestFormattedText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void fromHtml_data();
    void fromHtml();
    void documentRouteLeavesNoTraceOfSimpleParser();
    void heightCountsAllLines();
    void boundingRectOfRange();
    void drawStopsAtMaxLines();
    void elidedText_data();
    void elidedText();
    void elisionKeepsFormatsWithTheirCharacters();
    void unwrappedLinesWiderThanTheBoxEndInAnEllipsis_data();
    void unwrappedLinesWiderThanTheBoxEndInAnEllipsis();

private:
    // Set by initTestCase() before the first test runs. Expected widths hold only when text is
    // measured, drawn and elided with this same font.
    QFont m_font;
};

// One character long, so with the fixed-pitch font it takes one column: "aaaa bbbb" and the
// ellipsis fill a box of ten characters exactly.
static const QChar Ellipsis(0x2026);
// Breaks a line inside the text and counts as one character in range offsets, so "a", separator,
// "b" has length 3.
static const QChar LineSeparator(QChar::LineSeparator);

// A range as "start+length" and the formats it turns on: b(old), i(talic), u(nderline),
// s(trike-out).
static QStringList describe(const QList<QTextLayout::FormatRange> &ranges)
{
    QStringList result;
    for (const QTextLayout::FormatRange &range : ranges) {
        QString text = u"%1+%2"_s.arg(range.start).arg(range.length);
        QString flags;
        // Exactly Bold counts, not any heavier or lighter weight. Properties outside these four,
        // such as colours, leave no mark in the string, so comparing descriptions cannot detect
        // them.
        if (range.format.fontWeight() == QFont::Bold)
            flags += u'b';
        if (range.format.fontItalic())
            flags += u'i';
        if (range.format.fontUnderline())
            flags += u'u';
        if (range.format.fontStrikeOut())
            flags += u's';
        if (!flags.isEmpty())
            text += u' ' + flags;
        result.append(text);
    }
    return result;
}

void TestFormattedText::initTestCase()
{
    // A fixed-pitch font makes widths countable in characters.
    m_font = QFont(u"DejaVu Sans Mono"_s);
    // A size in pixels keeps the metrics independent of the screen's resolution.
    m_font.setPixelSize(10);
    // If the named font is not installed, Qt substitutes another one. A proportional substitute
    // would make every width counted in characters wrong, so the run stops here instead of failing
    // later in confusing ways.
    QVERIFY(QFontMetricsF(m_font).horizontalAdvance(u"i"_s)
        == QFontMetricsF(m_font).horizontalAdvance(u"W"_s));
}

void TestFormattedText::fromHtml_data()
{
    QTest::addColumn<QString>("html");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("ranges");
    // Without tags the string is taken literally, so "&amp;" stays five characters and the single
    // range covers all nine.
    QTest::newRow("plain keeps entities")
        << u"a &amp; b"_s << u"a &amp; b"_s << QStringList { u"0+9"_s };
    // The simple parser closes a range at every tag, even when no text came before it: "<b>" at
    // the very start yields the empty 0+0. The bold range then covers "word", and 4+5 covers the
    // blank and "rest".
    QTest::newRow("bold word then plain") << u"<b>word</b> rest"_s << u"word rest"_s
                                          << QStringList { u"0+0"_s, u"0+4 b"_s, u"4+5"_s };
    QTest::newRow("entities with tags") << u"&lt;<i>x</i>&amp;&gt;"_s << u"<x&>"_s
                                        << QStringList { u"0+1"_s, u"1+1 i"_s, u"2+2"_s };
    // As QString::toHtmlEscaped() writes a quotation mark.
    QTest::newRow("escaped quotation marks with tags")
        << u"<b>&quot;x&quot;</b>"_s << u"\"x\""_s
        << QStringList { u"0+0"_s, u"0+3 b"_s, u"3+0"_s };
    // A numeric or less common entity needs the document route. Offsets count decoded characters:
    // "café" is 4, and the no-break space with the last letter is 2. No empty ranges appear here.
    QTest::newRow("other entities on the document route")
        << u"<i>caf&#233;</i>&nbsp;&eacute;"_s << u"caf\u00e9\u00a0\u00e9"_s
        << QStringList { u"0+4 i"_s, u"4+2"_s };
    // The stray closing tag cancels the opening tag that follows it, so "b" at 1+1 is expected
    // without strike-out.
    QTest::newRow("unmatched closing tag")
        << u"</s>a<s>b</s>"_s << u"ab"_s << QStringList { u"0+0"_s, u"0+1"_s, u"1+1"_s, u"2+0"_s };
    // The self-closing "<b/>" ends the bold text like a closing tag, while the underline goes on:
    // "b" is bu, "c" only u.
    QTest::newRow("nested and self-closing")
        << u"<u>a<b>b<b/>c</u>"_s << u"abc"_s
        << QStringList { u"0+0"_s, u"0+1 u"_s, u"1+1 bu"_s, u"2+1 u"_s, u"3+0"_s };
    // The tag is removed from the text and still splits the ranges, but turns no format on.
    QTest::newRow("upper-case tag changes nothing")
        << u"<B>a</B>"_s << u"a"_s << QStringList { u"0+0"_s, u"0+1"_s, u"1+0"_s };
    // The "<" before a digit stays in the text, and the tags around "in vivo" still work: 8
    // characters before them, 7 inside, 9 after.
    QTest::newRow("less-than sign that opens no tag")
        << u"p-value <i>in vivo</i> (p<0.05)"_s << u"p-value in vivo (p<0.05)"_s
        << QStringList { u"0+8"_s, u"8+7 i"_s, u"15+9"_s };
    QTest::newRow("comparison signs beside tags")
        << u"<b>a</b> 2 < 3 > 1"_s << u"a 2 < 3 > 1"_s
        << QStringList { u"0+0"_s, u"0+1 b"_s, u"1+10"_s };
    QTest::newRow("tag never closed") << u"<b>x</b> a<b"_s << u"x a<b"_s
                                      << QStringList { u"0+0"_s, u"0+1 b"_s, u"1+4"_s };
    // The paragraphs are joined without a separator, so positions in the second one are shifted by
    // the length of the first: "bc" starts at 1, not 0.
    QTest::newRow("paragraphs on the document route")
        << u"<div>a</div><div><b>bc</b>d</div>"_s << u"abcd"_s
        << QStringList { u"0+1"_s, u"1+2 b"_s, u"3+1"_s };
}

void TestFormattedText::fromHtml()
{
    QFETCH(QString, html);
    QFETCH(QString, text);
    QFETCH(QStringList, ranges);
    const FormattedText formatted = FormattedText::fromHtml(html);
    QCOMPARE(formatted.text(), text);
    QCOMPARE(describe(formatted.formatRanges()), ranges);
}

void TestFormattedText::documentRouteLeavesNoTraceOfSimpleParser()
{
    FormattedText formatted = FormattedText::fromHtml(u"<b>a</b><br>b"_s);
    QCOMPARE(formatted.text(), u"a"_s + LineSeparator + u"b"_s);
    // The simple parser would have begun with an empty 0+0 range, as for other strings that open
    // with "<b>". Its absence shows that nothing it gathered before giving up at the line break
    // survives.
    QCOMPARE(describe(formatted.formatRanges()), (QStringList { u"0+1 b"_s, u"1+2"_s }));

    formatted = FormattedText::fromHtml(u"<i>x</i> <a href='https://example.org'>link</a>"_s);
    QCOMPARE(formatted.text(), u"x link"_s);
    // Just the first range is compared, which leaves open how the link itself is formatted.
    QCOMPARE(describe(formatted.formatRanges()).first(), u"0+1 i"_s);
}

void TestFormattedText::heightCountsAllLines()
{
    const QString fiveLines
        = QStringList { u"a"_s, u"b"_s, u"c"_s, u"d"_s, u"e"_s }.join(LineSeparator);
    FormattedText formatted = FormattedText::fromHtml(fiveLines);
    formatted.setMaxLines(2);
    const double oneLine = FormattedText::fromHtml(u"a"_s).heightForWidth(100, m_font);
    QVERIFY(oneLine > 0);
    // The limit of two lines has no effect on the height: all five are counted. Callers that want
    // the limited height cannot take it from here.
    QCOMPARE(formatted.heightForWidth(100, m_font), 5 * oneLine);
}

void TestFormattedText::boundingRectOfRange()
{
    const FormattedText formatted = FormattedText::fromHtml(u"abcdefgh"_s);
    const double w = QFontMetricsF(m_font).horizontalAdvance(u"a"_s);
    const double lineHeight = formatted.heightForWidth(1000, m_font);
    const QRectF rect = formatted.boundingRect(1000, 2, 3, m_font);
    QCOMPARE(rect.left(), 2 * w);
    QCOMPARE(rect.right(), 5 * w);
    QCOMPARE(rect.top(), 0.0);
    QCOMPARE(rect.height(), lineHeight);
    // A range reaching past the text is cut at its end.
    QCOMPARE(formatted.boundingRect(1000, 6, 10, m_font).right(), 8 * w);
}

// Rows of the image that hold any painted pixel.
static QList<int> inkedRows(const QImage &image)
{
    QList<int> rows;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            // The image must have been filled with opaque white first, as anything else counts as
            // ink. Rows are appended from the top down, so last() is the lowest inked one.
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                rows.append(y);
                break;
            }
        }
    }
    return rows;
}

void TestFormattedText::drawStopsAtMaxLines()
{
    const QString words = u"word word word word word word word word word word word word"_s;
    const int lineHeight = int(FormattedText::fromHtml(u"a"_s).heightForWidth(100, m_font));
    const auto paint = [&](int maxLines) {
        // The image is wider than the 100 pixels drawn into and one line taller than the
        // rectangle, so paint that escapes to the right or below would land on the image and be
        // seen.
        QImage image(400, 4 * lineHeight, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(m_font);
        FormattedText formatted = FormattedText::fromHtml(words);
        formatted.setMaxLines(maxLines);
        formatted.draw(&painter, QRectF(0, 0, 100, 3 * lineHeight), true);
        // Ends painting before the image is handed out, as a painter must not stay active on an
        // image that leaves its scope.
        painter.end();
        return image;
    };
    const QList<int> unlimited = inkedRows(paint(2147483647));
    QVERIFY(!unlimited.isEmpty());
    QVERIFY(unlimited.last() >= 2 * lineHeight); // three wrapped lines
    QVERIFY(unlimited.last() < 3 * lineHeight); // nothing below the rectangle

    const QImage single = paint(1);
    const QList<int> rows = inkedRows(single);
    QVERIFY(!rows.isEmpty());
    QVERIFY(rows.last() < lineHeight);
    // The one line is not wrapped: it runs on to the clip at the rectangle's right edge.
    bool reachesEdge = false;
    // Two columns are tested because the gap between two characters may fall on one of them.
    for (int y = 0; y < lineHeight; ++y)
        reachesEdge = reachesEdge || single.pixel(98, y) != qRgb(255, 255, 255)
            || single.pixel(99, y) != qRgb(255, 255, 255);
    QVERIFY(reachesEdge);
    for (int y = 0; y < single.height(); ++y)
        QCOMPARE(single.pixel(150, y), qRgb(255, 255, 255));
}

struct ElisionCase
{
    QString text;
    int maxLines;
    double widthInChars;
    double heightInLines;
    Qt::TextElideMode mode;
    QString elided;
};
// Lets QtTest keep the struct in a data column and fetch it again, since columns hold their values
// by meta-type.
Q_DECLARE_METATYPE(ElisionCase)

void TestFormattedText::elidedText_data()
{
    const QString words = u"aaaa bbbb cccc dddd"_s;
    const QString twoLines = u"ab"_s + LineSeparator + u"cd"_s;
    QTest::addColumn<ElisionCase>("row");
    QTest::newRow("all lines fit")
        << ElisionCase { twoLines, 2147483647, 10, 5, Qt::ElideRight, twoLines };
    QTest::newRow("lines fit to the edge")
        << ElisionCase { twoLines, 2147483647, 10, 2, Qt::ElideRight, twoLines };
    QTest::newRow("elide none") << ElisionCase { words, 2147483647, 10, 1, Qt::ElideNone, words };
    // At 0.9 characters not even the ellipsis fits, so nothing is left to show.
    QTest::newRow("budget below ellipsis")
        << ElisionCase { words, 2147483647, 0.9, 1, Qt::ElideRight, QString() };
    QTest::newRow("right") << ElisionCase { words, 2147483647, 10, 1, Qt::ElideRight,
        u"aaaa bbbb"_s + Ellipsis };
    // Wrapped at ten characters the text takes two lines, which five lines of height would hold.
    // The limit of one line alone forces the cut.
    QTest::newRow("right at max lines")
        << ElisionCase { words, 1, 10, 5, Qt::ElideRight, u"aaaa bbbb"_s + Ellipsis };
    QTest::newRow("middle") << ElisionCase { words, 2147483647, 10, 1, Qt::ElideMiddle,
        u"aaa"_s + Ellipsis + u"dddd"_s };
    QTest::newRow("left") << ElisionCase { words, 2147483647, 10, 1, Qt::ElideLeft,
        Ellipsis + u"cccc dddd"_s };
}

void TestFormattedText::elidedText()
{
    QFETCH(ElisionCase, row);
    const QFontMetricsF metrics(m_font);
    const double w = metrics.horizontalAdvance(u"a"_s);
    const double lineHeight = FormattedText::fromHtml(u"a"_s).heightForWidth(1000, m_font);
    FormattedText formatted = FormattedText::fromHtml(row.text);
    formatted.setMaxLines(row.maxLines);
    const FormattedText elided = formatted.elidedText(
        m_font, QSizeF(row.widthInChars * w, row.heightInLines * lineHeight), row.mode);
    QCOMPARE(elided.text(), row.elided);
    // A range left over from the original would point outside the empty text.
    if (row.elided.isEmpty())
        QVERIFY(elided.formatRanges().isEmpty());
}

void TestFormattedText::elisionKeepsFormatsWithTheirCharacters()
{
    const double w = QFontMetricsF(m_font).horizontalAdvance(u"a"_s);
    const double lineHeight = FormattedText::fromHtml(u"a"_s).heightForWidth(1000, m_font);
    const FormattedText formatted = FormattedText::fromHtml(u"<i>aaaa</i> bbbb cccc <b>dddd</b>"_s);
    const QSizeF oneLine(10 * w, lineHeight);

    const FormattedText right = formatted.elidedText(m_font, oneLine, Qt::ElideRight);
    QVERIFY(right.text().endsWith(Ellipsis));
    // The ellipsis gets an unformatted range of its own at 9+1. The bold word is cut away and its
    // range with it, and the closing empty range moves to the new end at 10.
    QCOMPARE(describe(right.formatRanges()),
        (QStringList { u"0+0"_s, u"0+4 i"_s, u"4+5"_s, u"9+1"_s, u"10+0"_s }));

    const FormattedText middle = formatted.elidedText(m_font, oneLine, Qt::ElideMiddle);
    QCOMPARE(middle.text(), u"aaa"_s + Ellipsis + u"dddd"_s);
    const QStringList ranges = describe(middle.formatRanges());
    // "dddd" started at 15 in the original and now starts at 4, so its bold range must move along.
    // The italic range shrinks from four characters to three.
    QVERIFY2(ranges.contains(u"4+4 b"_s), qPrintable(ranges.join(u"; "_s)));
    QVERIFY(ranges.contains(u"0+3 i"_s));
    QVERIFY(ranges.contains(u"3+1"_s)); // the ellipsis
}

void TestFormattedText::unwrappedLinesWiderThanTheBoxEndInAnEllipsis_data()
{
    const QString wide = u"aaaa bbbb cccc"_s;
    const QString cut = u"aaaa bbbb"_s + Ellipsis;
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("heightInLines");
    QTest::addColumn<QString>("elided");
    QTest::newRow("first line too wide")
        << wide + LineSeparator + u"dd"_s << 3.0 << cut + LineSeparator + u"dd"_s;
    QTest::newRow("last line too wide")
        << u"dd"_s + LineSeparator + wide << 3.0 << u"dd"_s + LineSeparator + cut;
    QTest::newRow("every line too wide")
        << wide + LineSeparator + wide << 3.0 << cut + LineSeparator + cut;
    QTest::newRow("lines that fit")
        << u"ab"_s + LineSeparator + u"cd"_s << 3.0 << u"ab"_s + LineSeparator + u"cd"_s;
    // With room for one line, "dd" is dropped, and the remaining line is still cut for its own
    // width: 14 characters into 10.
    QTest::newRow("the lines below the box go too") << wide + LineSeparator + u"dd"_s << 1.0 << cut;
}

// Lines that do not wrap (a search result's title, its snippets) are each cut at the box's
// right edge with an ellipsis instead of running out of it.
void TestFormattedText::unwrappedLinesWiderThanTheBoxEndInAnEllipsis()
{
    QFETCH(QString, text);
    QFETCH(double, heightInLines);
    QFETCH(QString, elided);
    const double w = QFontMetricsF(m_font).horizontalAdvance(u"a"_s);
    const double lineHeight = FormattedText::fromHtml(u"a"_s).heightForWidth(1000, m_font);
    FormattedText formatted = FormattedText::fromHtml(text);
    QTextOption option = formatted.textOption();
    // The option is a copy, so the wrap mode takes effect only once it is set back. With wrapping
    // on, the wide line would break at a blank instead of overrunning the box.
    option.setWrapMode(QTextOption::NoWrap);
    formatted.setTextOption(option);
    const FormattedText shown
        = formatted.elidedText(m_font, QSizeF(10 * w, heightInLines * lineHeight), Qt::ElideRight);
    QCOMPARE(shown.text(), elided);
    // Every range still lies inside the text.
    for (const QTextLayout::FormatRange &range : shown.formatRanges())
        QVERIFY(range.start >= 0 && range.start + range.length <= shown.text().size());
}

// Fonts and painting need a GUI application object, which the guiless variant does not create.
QTEST_MAIN(TestFormattedText)
#include "tst_FormattedText.moc"
