/*
 * Checks how the printed lines of a reference section are joined into one text per reference, and
 * the helpers that judge line length and leading numbers. Whether a line ends a reference depends
 * on its length compared with the longest line, on how it ends and on how the next line begins.
 * The main table therefore pads its long lines to 80 characters, so that unpadded lines count as
 * short beside them. Expected texts are cut from the same padded strings, which keeps input and
 * result in step when a length changes.
 */
#include "StyledLineFixture.h"

#include <oldMetadataExtraction/ReferenceBlocker.h>

#include <QTest>

using namespace Qt::StringLiterals;
using namespace StyledLineFixture;

using Texts = QVector<QString>;

namespace {

// A text of the given length: the start, filler words of five letters, the end; never two
// blanks in a row, as a printed line has none.
QString sized(const QString &start, int length, const QString &end)
{
    QString text = start;
    int run = 0;
    // If start and end already fill the length, nothing is added and the text may come out longer
    // than asked.
    while (text.size() + end.size() < length) {
        const bool lastFill = text.size() + end.size() + 1 == length;
        // When one place is left and the end starts with a blank, a sixth letter is put there.
        // With 79 of 80 characters used and " and" to follow, a blank would make two in a row.
        if (run >= 5 && !(lastFill && end.startsWith(u' '))) {
            text += u' ';
            run = 0;
        } else {
            text += u'w';
            ++run;
        }
    }
    return text + end;
}

QVector<Line> lines(const Texts &texts)
{
    QVector<Line> result;
    for (const QString &text : texts) {
        Line line;
        line.words = words(text, 9);
        result.append(line);
    }
    return result;
}

} // namespace

class TestReferenceBlocker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void references_data();
    void references();
    void shortLineThreshold_data();
    void shortLineThreshold();
    void leadingNumbers_data();
    void leadingNumbers();
    void startsWithNumber_data();
    void startsWithNumber();
};

void TestReferenceBlocker::references_data()
{
    QTest::addColumn<Texts>("lines");
    QTest::addColumn<Texts>("references");

    QTest::newRow("empty section") << Texts {} << Texts {};
    // Lines of up to three characters are thrown away before any joining, so nothing is left to
    // form a reference.
    QTest::newRow("only short lines") << Texts { u"12"_s, u"[7]"_s, u"iv."_s } << Texts {};

    const QString first = sized(u"[1] Smith J. A study of graphs "_s, 80, u" and"_s);
    const QString second = sized(u"[2] Jones K. Another paper "_s, 80, u" on"_s);
    // mid(4) drops "[1] ", since the number is cut from a finished reference. The short line
    // ending in a full stop closes the first reference before "[2]" opens the next.
    QTest::newRow("two references, the last ends short")
        << Texts { first, u"trees. Journal of Tests 12, 45-67."_s, second, u"forests. Press."_s }
        << Texts { first.mid(4) + u" trees. Journal of Tests 12, 45-67."_s,
               second.mid(4) + u" forests. Press."_s };

    const QString paper = sized(u"[1] Smith J. A paper. Journal of Tests "_s, 80, u"12, 45-67."_s);
    const QString book = sized(u"[2] Jones K. A book "_s, 80, u" Oxford University Press."_s);
    QTest::newRow("last reference ending in a long line is kept")
        << Texts { paper, book } << Texts { paper.mid(4), book.mid(4) };

    // Nothing marks the end here, so the text gathered so far has to be stored after the last
    // line. mid(3) drops "1. ".
    const QString open = sized(u"1. Smith J. A paper "_s, 80, u" about"_s);
    QTest::newRow("last reference without any end sign is kept")
        << Texts { open, u"graphs"_s } << Texts { open.mid(3) + u" graphs"_s };

    const QString article = sized(u"Smith J. A paper "_s, 80, u" 3, 1-9."_s);
    // "[12]" is long enough to be kept and joined, and is then cut off as a leading number. "[7]"
    // in the next row is dropped as a line beforehand, with the same result.
    QTest::newRow("lone number of four characters starts the reference")
        << Texts { u"[12]"_s, article } << Texts { article };
    QTest::newRow("lone number of three characters is dropped")
        << Texts { u"[7]"_s, article } << Texts { article };

    const QString closing = sized(u"Xu L. "_s, 80, u" Press."_s);
    // The first line is short and a numbered line follows, but the comma outweighs both. The "[2]"
    // ends up inside the text and stays, because only numbers at the front are removed.
    QTest::newRow("comma ends no reference")
        << Texts { u"Smith J. 1999,"_s, u"[2] Next part of it."_s, closing }
        << Texts { u"Smith J. 1999, [2] Next part of it."_s, closing };
    QTest::newRow("lower-case next line ends no reference")
        << Texts { u"Smith J. Short 12."_s, u"continued here."_s, closing }
        << Texts { u"Smith J. Short 12. continued here."_s, closing };

    const QString range = sized(u"Smith J. "_s, 80, u" 12-19."_s);
    const QString range2 = sized(u"Jones K. "_s, 80, u" 3-4."_s);
    // Both lines have full length, so shortness cannot separate them, and neither starts with a
    // number. The page range at the end is enough.
    QTest::newRow("long line ending with a page range ends a reference")
        << Texts { range, range2 } << Texts { range, range2 };

    const QString press = sized(u"Smith J. "_s, 80, u" Press."_s);
    const QString press2 = sized(u"Jones K. "_s, 80, u" Press."_s);
    const QString numbered = sized(u"[3] Brown L. "_s, 80, u" 1-2."_s);
    // "Press." at the end of a long line is a weaker sign. No number follows the first line, so it
    // is joined with the second; "[3]" follows that one and closes the reference.
    QTest::newRow("long line ending with Press. needs a numbered next line")
        << Texts { press, press2, numbered } << Texts { press + u' ' + press2, numbered.mid(4) };

    const QString broken = sized(u"Smith J. "_s, 80, u" photo-"_s);
    // chopped(1) takes the hyphen away and no blank is added, giving "photosynthesis". After a
    // digit, as in the next row, the hyphen belongs to a range and stays, with a blank behind it.
    QTest::newRow("hyphenated word is rejoined") << Texts { broken,
        u"synthesis today. 12."_s } << Texts { broken.chopped(1) + u"synthesis today. 12."_s };
    const QString brokenRange = sized(u"Smith J. "_s, 80, u" 12-"_s);
    QTest::newRow("broken page range keeps its hyphen")
        << Texts { brokenRange, u"19. Press."_s } << Texts { brokenRange + u" 19. Press."_s };

    QTest::newRow("typographic quotes and dashes")
        << Texts { u"Smith J. \u201cA title\u201d, 1\u20132\u20143."_s }
        << Texts { u"Smith J. \"A title\", 1-2-3."_s };
}

void TestReferenceBlocker::references()
{
    QFETCH(Texts, lines);
    QFETCH(Texts, references);

    // QFETCH declares a local variable named lines that hides the helper function, so the call
    // needs the leading ::.
    QCOMPARE(ReferenceBlocker::BlockReferences(::lines(lines)), references);
}

void TestReferenceBlocker::shortLineThreshold_data()
{
    QTest::addColumn<int>("longest");
    QTest::addColumn<int>("length");
    QTest::addColumn<bool>("isShort");

    // The rows sit on both sides of the limit: between 51 and 52 for a longest line of 75, between
    // 54 and 55 for 80. A change in rounding or from "less than" to "at most" would fail one of
    // them.
    QTest::newRow("75: 51 is short") << 75 << 51 << true;
    QTest::newRow("75: 52 is not") << 75 << 52 << false;
    QTest::newRow("80: 54 is short") << 80 << 54 << true;
    QTest::newRow("80: 55 is not, the product is whole") << 80 << 55 << false;
}

void TestReferenceBlocker::shortLineThreshold()
{
    QFETCH(int, longest);
    QFETCH(int, length);
    QFETCH(bool, isShort);

    // The first line only sets the longest length; the second is the one judged. The masked flag
    // is turned into a bool because its value need not be 1.
    const auto marked
        = TextProcessing::MarkupLines({ QString(longest, u'x'), QString(length, u'x') });
    QCOMPARE(bool(marked.at(1).properties & TextProcessing::ShortLine), isShort);
}

void TestReferenceBlocker::leadingNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cleaned");

    QTest::newRow("bracketed") << u"[3] Smith J. A title."_s << u"Smith J. A title."_s;
    // Removal goes on as long as another number leads the text, so "1. " and "2. " both go. A text
    // made of numbers alone ends up empty.
    QTest::newRow("several numbers") << u"1. 2. Smith"_s << u"Smith"_s;
    QTest::newRow("numbers only") << u" 12. "_s << QString();
    QTest::newRow("digits inside stay") << u"Smith 12."_s << u"Smith 12."_s;
}

void TestReferenceBlocker::leadingNumbers()
{
    QFETCH(QString, text);
    QFETCH(QString, cleaned);
    QCOMPARE(StringUtils::RemoveLeadingNumbers(text), cleaned);
}

void TestReferenceBlocker::startsWithNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("numbered");

    QTest::newRow("number and stop") << u"12. Smith"_s << true;
    QTest::newRow("bracketed") << u"[123] Smith"_s << true;
    // At most three digits are accepted, which keeps a line beginning with a year such as 2003
    // from passing for a numbered reference.
    QTest::newRow("four digits") << u"[1234] Smith"_s << false;
    QTest::newRow("year") << u"2003. Smith"_s << false;
    QTest::newRow("number without stop") << u"12 Smith"_s << false;
    // The number must be the very first thing in the text, so a leading blank has to be trimmed
    // before asking.
    QTest::newRow("blank first") << u" 1. Smith"_s << false;
}

void TestReferenceBlocker::startsWithNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, numbered);
    QCOMPARE(StringUtils::TextStartsWithNumber(text), numbered);
}

QTEST_GUILESS_MAIN(TestReferenceBlocker)
#include "tst_ReferenceBlocker.moc"
