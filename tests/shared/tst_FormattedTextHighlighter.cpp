/*
 * Checks which parts of a text are marked for a list of search phrases, and with what format.
 * Phrases are set first, then highlight() adds a range to the text for each match and returns
 * their number. The tests read the ranges back from the text, which starts without any, so
 * whatever is found there came from the highlighter.
 */
#include <shared/FormattedText.h>
#include <shared/FormattedTextHighlighter.h>

#include <QTest>

using namespace Qt::StringLiterals;

using Ranges = QList<QPair<int, int>>; // start, length

class TestFormattedTextHighlighter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void highlightsPhrasesAtWordStarts_data();
    void highlightsPhrasesAtWordStarts();
    void highlightMethods();
    void noPhrasesSetHighlightsNothing();
};

void TestFormattedTextHighlighter::highlightsPhrasesAtWordStarts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("phrases");
    QTest::addColumn<Ranges>("ranges");

    QTest::newRow("case-insensitive word starts")
        << u"The theory"_s << QStringList { u"the"_s } << Ranges { { 0, 3 }, { 4, 3 } };
    QTest::newRow("not inside a word") << u"theory"_s << QStringList { u"ory"_s } << Ranges {};
    QTest::newRow("after a blank")
        << u"the ory"_s << QStringList { u"ory"_s } << Ranges { { 4, 3 } };
    QTest::newRow("after punctuation")
        << u"(Smith, 2001)"_s << QStringList { u"smith"_s, u"2001"_s }
        << Ranges { { 1, 5 }, { 8, 4 } };
    // Read as a pattern, "a+b" would match "aab" at 8 and miss the literal text at 0.
    QTest::newRow("regular-expression characters are literal")
        << u"a+b and aab"_s << QStringList { u"a+b"_s } << Ranges { { 0, 3 } };
    // The order of the phrases decides, not their length: "for" comes first, so three characters
    // are marked although "format" would match too.
    QTest::newRow("first alternative wins")
        << u"format"_s << QStringList { u"for"_s, u"format"_s } << Ranges { { 0, 3 } };
    // If "ö" did not count as a letter, the "del" inside "Gödel" would match at 2 as well.
    QTest::newRow("letters beyond ASCII are word characters")
        << u"Gödel del"_s << QStringList { u"del"_s } << Ranges { { 6, 3 } };
    // Each further search treats its offset as a start, so overlapping matches are found.
    QTest::newRow("no phrases") << u"a b"_s << QStringList {} << Ranges {};
    // An empty phrase must not match, or it would yield ranges of length zero.
    QTest::newRow("empty phrase") << u"a b"_s << QStringList { QString() } << Ranges {};
    // After the match at 0 the search resumes at 1, which counts as a word start although it lies
    // inside the word, so a second range overlaps the first.
    QTest::newRow("overlapping after a match")
        << u"aaa"_s << QStringList { u"aa"_s } << Ranges { { 0, 2 }, { 1, 2 } };
}

void TestFormattedTextHighlighter::highlightsPhrasesAtWordStarts()
{
    QFETCH(QString, text);
    QFETCH(QStringList, phrases);
    QFETCH(Ranges, ranges);

    FormattedTextHighlighter highlighter;
    highlighter.setHighlightedPhrases(phrases);
    FormattedText formatted;
    formatted.setText(text);

    QCOMPARE(highlighter.highlight(formatted), ranges.size());
    Ranges found;
    for (const QTextLayout::FormatRange &range : formatted.formatRanges()) {
        found.append({ range.start, range.length });
        // Ranges must carry the highlighter's current format, not just the right position.
        QCOMPARE(range.format, highlighter.highlightFormat());
    }
    QCOMPARE(found, ranges);
}

void TestFormattedTextHighlighter::highlightMethods()
{
    FormattedTextHighlighter highlighter;
    QTextCharFormat background = highlighter.highlightFormat();
    // Yellow already has full brightness, so lighter(150) lowers its saturation to about half,
    // giving a pale yellow.
    QCOMPARE(background.background().color(), QColor(Qt::yellow).lighter(150));
    QCOMPARE(background.foreground().color(), QColor(Qt::black));

    highlighter.setHighlightFormat(FormattedTextHighlighter::BoldHighlight);
    const QTextCharFormat bold = highlighter.highlightFormat();
    QCOMPARE(bold.fontWeight(), int(QFont::Bold));
    // Switching the method must drop both colours, not add bold to them. hasProperty() tells an
    // unset brush from one set to a default value.
    QVERIFY(!bold.hasProperty(QTextFormat::BackgroundBrush));
    QVERIFY(!bold.hasProperty(QTextFormat::ForegroundBrush));
}

void TestFormattedTextHighlighter::noPhrasesSetHighlightsNothing()
{
    FormattedTextHighlighter highlighter;
    FormattedText formatted;
    formatted.setText(u"anything at all"_s);
    // Unlike the row with an empty list, the phrases are never set here, so this covers the
    // highlighter's initial state.
    QCOMPARE(highlighter.highlight(formatted), 0);
    QVERIFY(formatted.formatRanges().isEmpty());
}

// No text is laid out or drawn here, so a core application is enough.
QTEST_GUILESS_MAIN(TestFormattedTextHighlighter)
#include "tst_FormattedTextHighlighter.moc"
