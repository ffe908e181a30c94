/*
 * Checks how a Line turns its words into one text, and how ConvertStyledLines turns lines with
 * flat style fields into Line objects. The text tests build lines from plain strings with a
 * default style; the conversion test compares words, styles and boxes one by one.
 */
#include <oldMetadataExtraction/Line.h>

#include <QRectF>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

Line lineOf(const QStringList &texts)
{
    Line line;
    for (const QString &text : texts)
        line.words.append(Word { text, Style {} });
    return line;
}

// The PDF extractor's layout: style fields directly in the word.
struct FlatWord
{
    QString text;
    int fontSize = -1;
    bool bold = false;
    bool italic = false;
    bool underlined = false;
    bool allCaps = false;
};
struct FlatLine
{
    QVector<FlatWord> words;
    QRectF box;
};

} // namespace

class TestLine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void getText_data();
    void getText();
    void convertsStyledLines();
};

void TestLine::getText_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("text");
    QTest::newRow("no words") << QStringList {} << QString();
    QTest::newRow("one word") << QStringList { u"Nature"_s } << u"Nature"_s;
    // An empty word must not leave two blanks: "Journal", "" and "of" give "Journal of".
    QTest::newRow("empty word in the middle")
        << QStringList { u"Journal"_s, QString(), u"of"_s } << u"Journal of"_s;
    QTest::newRow("empty first word") << QStringList { QString(), u"of"_s } << u"of"_s;
    // White space inside a word is evened out as well, so tab and line feed each become one blank.
    QTest::newRow("tab and line feed inside")
        << QStringList { u"a\tb"_s, u"c\nd"_s } << u"a b c d"_s;
    QTest::newRow("blanks at the ends")
        << QStringList { u"  Physics"_s, u"Letters  "_s } << u"Physics Letters"_s;
    QTest::newRow("only white space") << QStringList { u" "_s, u"\t"_s } << QString();
}

void TestLine::getText()
{
    QFETCH(QStringList, words);
    QFETCH(QString, text);
    QCOMPARE(lineOf(words).GetText(), text);
}

void TestLine::convertsStyledLines()
{
    // The second word sets only text and size, so its four flags come from the defaults. The empty
    // second line must survive as a line without words, which keeps the indexes of input and
    // output equal.
    const QVector<FlatLine> flat {
        FlatLine { { FlatWord { u"TITLE"_s, 18, true, false, true, true }, FlatWord { u"x"_s, 9 } },
            QRectF(72, 96, 240, 18) },
        FlatLine {}
    };
    const QVector<Line> lines = ConvertStyledLines(flat);
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0).words.size(), 2);
    QCOMPARE(lines.at(0).words.at(0), (Word { u"TITLE"_s, Style { 18, true, false, true, true } }));
    QCOMPARE(lines.at(0).words.at(1), (Word { u"x"_s, Style { 9, false, false, false, false } }));
    QVERIFY(lines.at(1).words.isEmpty());
    // The line keeps its place on the page; a line without one has none.
    QCOMPARE(lines.at(0).box, QRectF(72, 96, 240, 18));
    QVERIFY(lines.at(1).box.isNull());
}

QTEST_GUILESS_MAIN(TestLine)
#include "tst_Line.moc"
