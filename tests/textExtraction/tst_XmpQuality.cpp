/*
 * Feeds XMP metadata values and page text to XmpQuality and compares the grade it gives, and its
 * two static percentage helpers, with expected numbers. level() uses made-up values and the
 * constant page; judgesPdfAgainstItsFirstPage() takes a PDF's values from XmpExtractor and its
 * text from firstPageText(), then runs the same check. Each test slot is fed by the _data slot of
 * its name, whose column names and types its QFETCH lines must repeat. Grade 2 needs title and
 * authors found on the page, grade 3 a long enough description as well.
 */
#include <textExtraction/PdfTextExtractor.h>
#include <textExtraction/XmpExtractor.h>
#include <textExtraction/XmpQuality.h>

#include <QFile>
#include <QTest>
#include <QTextStream>

using namespace Qt::StringLiterals;

using Values = QHash<QString, QStringList>;

namespace {

// The rows of level_data() are worked out against these exact words: Meadow but not Meadows,
// Patterns but not Pattern, one author with an initial and the other in full. Changing a word here
// can turn an expected grade.
const QString page = u"Growth Patterns of Alpine Meadow Plants\n"
                     "M. Kessler and Tobias Lindqvist\n"
                     "Institute of Mountain Botany, 2019\n"_s;

const QString fourSentences = u"Meadow plants were followed closely. Upper slopes flowered "
                              "later. Grazing shortened their season. Warmer summers moved "
                              "flowering earlier."_s;

QString firstPageText(const QString &path)
{
    // Declared before the extractor, so the file outlives the object that was given its address.
    // An unopened file gives an empty string, which the caller's check for "Alpine Meadow" turns
    // into a failure.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    PdfTextExtractor extractor;
    extractor.setDevice(&file);
    QString text;
    QTextStream out(&text);
    extractor.extractText(&out, 0, 1, {}, nullptr);
    out.flush();
    return text;
}

} // namespace

class TestXmpQuality : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void level_data();
    void level();
    void judgesPdfAgainstItsFirstPage_data();
    void judgesPdfAgainstItsFirstPage();
    void alphasPercent_data();
    void alphasPercent();
    void matchInHeaderPage_data();
    void matchInHeaderPage();
};

void TestXmpQuality::level_data()
{
    QTest::addColumn<Values>("values");
    QTest::addColumn<int>("level");
    const QStringList title { u"Growth Patterns of Alpine Meadow Plants"_s };
    const QStringList authors { u"Tobias Lindqvist"_s };
    QTest::newRow("good title, no creator") << Values { { u"dc:title"_s, title } } << 0;
    QTest::newRow("no title") << Values { { u"dc:creator"_s, authors } } << 0;
    QTest::newRow("title and authors found")
        << Values { { u"dc:title"_s, title }, { u"dc:creator"_s, authors } } << 2;
    QTest::newRow("only the first title counts")
        << Values { { u"dc:title"_s, title + QStringList { u"Unrelated Words Everywhere"_s } },
               { u"dc:creator"_s, authors } }
        << 2;
    QTest::newRow("one long word")
        << Values { { u"dc:title"_s, { u"Meadows"_s } }, { u"dc:creator"_s, authors } } << 0;
    QTest::newRow("short words dropped leave one")
        << Values { { u"dc:title"_s, { u"On the Meadows"_s } }, { u"dc:creator"_s, authors } } << 0;
    // Trees is the one word missing from the page: 4 of 5 is 80%, and the expected 0 shows that a
    // title needs more than that to pass.
    QTest::newRow("four of five title words on the page (80%)")
        << Values { { u"dc:title"_s, { u"Growth Patterns Alpine Meadow Trees"_s } },
               { u"dc:creator"_s, authors } }
        << 0;
    QTest::newRow("whole words only")
        << Values { { u"dc:title"_s, { u"Growth Pattern"_s } }, { u"dc:creator"_s, authors } } << 0;
    QTest::newRow("case ignored, year neither helps nor harms") << Values {
        { u"dc:title"_s, { u"ALPINE meadow PLANTS 2019"_s } }, { u"dc:creator"_s, authors }
    } << 2;
    QTest::newRow("initial dropped from author")
        << Values { { u"dc:title"_s, title }, { u"dc:creator"_s, { u"M. Kessler"_s } } } << 2;
    QTest::newRow("given name missing from the page")
        << Values { { u"dc:title"_s, title }, { u"dc:creator"_s, { u"Marianne Kessler"_s } } } << 0;
    QTest::newRow("second author fails") << Values { { u"dc:title"_s, title },
        { u"dc:creator"_s, { u"Tobias Lindqvist"_s, u"Someone Else"_s } } }
                                         << 0;
    QTest::newRow("file name and user name")
        << Values { { u"dc:title"_s, { u"Microsoft Word - paper.docx"_s } },
               { u"dc:creator"_s, { u"jsmith"_s } } }
        << 0;
    QTest::newRow("four good sentences of description") << Values { { u"dc:title"_s, title },
        { u"dc:creator"_s, authors }, { u"dc:description"_s, { fourSentences } } }
                                                        << 3;
    // section() joins fields 0 to 2 without the last full stop, which is put back so that the
    // third sentence ends like the others. Three sentences leave the grade at 2, the four above
    // give 3.
    QTest::newRow("three sentences of description")
        << Values { { u"dc:title"_s, title }, { u"dc:creator"_s, authors },
               { u"dc:description"_s, { fourSentences.section(u'.', 0, 2) + u'.' } } }
        << 2;
    // The description that earns 3 above adds nothing once the authors fail: the grade is 0, not 1
    // or 2.
    QTest::newRow("description without accepted authors") << Values { { u"dc:title"_s, title },
        { u"dc:creator"_s, { u"Someone Else"_s } }, { u"dc:description"_s, { fourSentences } } }
                                                          << 0;
}

void TestXmpQuality::level()
{
    // The alias is what lets this type through the macro: the comma in QHash<QString, QStringList>
    // would split its arguments.
    QFETCH(Values, values);
    QFETCH(int, level);
    XmpQuality quality;
    QVERIFY(!quality.acceptable());
    quality.check(values, page);
    QCOMPARE(quality.level(), level);
    QCOMPARE(quality.acceptable(), level >= 2);
    QCOMPARE(quality.acceptableWithDescription(), level == 3);
}

void TestXmpQuality::judgesPdfAgainstItsFirstPage_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("level");
    QTest::newRow("title, authors and abstract") << u"data/xmp-article.pdf"_s << 3;
    QTest::newRow("word processor's file name as title") << u"data/xmp-word-title.pdf"_s << 0;
    QTest::newRow("no packet") << u"data/xmp-none.pdf"_s << 0;
}

void TestXmpQuality::judgesPdfAgainstItsFirstPage()
{
    QFETCH(QString, file);
    QFETCH(int, level);
    const QString path = QFINDTESTDATA(file);
    const QString pageText = firstPageText(path);
    // Guards the expected zeros: with a missing PDF or no extracted text, a grade of 0 would pass
    // for the wrong reason.
    QVERIFY(pageText.contains(u"Alpine Meadow"_s));
    XmpExtractor reader(path);
    reader.extract();
    XmpQuality quality;
    quality.check(reader.values(), pageText);
    QCOMPARE(quality.level(), level);
}

void TestXmpQuality::alphasPercent_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("percent");
    QTest::newRow("letters") << u"Wiese"_s << 100;
    QTest::newRow("digits") << u"2019"_s << 0;
    // 1 letter of 8 is 12.5%, rounded up to 13 where cutting off would give 12. In the next row 2
    // of 3 is 66.7% and gives 67.
    QTest::newRow("half rounds up") << u"a1234567"_s << 13;
    QTest::newRow("two of three") << u"ab1"_s << 67;
    QTest::newRow("accented letters") << u"é1"_s << 50;
}

void TestXmpQuality::alphasPercent()
{
    QFETCH(QString, text);
    QFETCH(int, percent);
    QCOMPARE(XmpQuality::alphasPercent(text), percent);
}

void TestXmpQuality::matchInHeaderPage_data()
{
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<QString>("pageText");
    QTest::addColumn<int>("percent");
    QTest::newRow("case ignored") << QStringList { u"Alpine"_s, u"meadow"_s }
                                  << u"ALPINE Meadow Plants"_s << 100;
    QTest::newRow("half the words") << QStringList { u"Alpine"_s, u"Tundra"_s } << page << 50;
    QTest::newRow("inside a longer word") << QStringList { u"Meadow"_s } << u"Meadows"_s << 0;
    // U+212A, the Kelvin sign, folds to k and U+017F, the long s, to s, so both words match
    // although neither begins with an ASCII letter in the text.
    QTest::newRow("signs that fold to ASCII letters")
        << QStringList { u"Kessler"_s, u"Strauss"_s } << u"\u212Aessler and \u017Ftrauss"_s
        << 100;
    // Capital and final sigma both fold to the ordinary small sigma. Lowercasing letter by letter
    // would leave the final form in the search word different from the last letter of the
    // capitals.
    QTest::newRow("Greek capitals and final sigma")
        << QStringList { u"\u03a3\u03bf\u03c6\u03af\u03b1"_s, u"\u03bb\u03cc\u03b3\u03bf\u03c2"_s }
        << u"\u03c3\u03bf\u03c6\u03af\u03b1 \u039b\u038c\u0393\u039f\u03a3"_s << 100;
    // Each of these letters takes two UTF-16 units, so case has to be folded by whole code points;
    // unit by unit, capitals and small letters would not meet.
    QTest::newRow("a letter beyond the basic plane")
        << QStringList { QString::fromUcs4(U"\U00010400\U00010401") }
        << QString::fromUcs4(U"see \U00010428\U00010429.") << 100;
    QTest::newRow("absent") << QStringList { u"Wiese"_s } << page << 0;
    QTest::newRow("at the text's start and end")
        << QStringList { u"Alpine"_s, u"Plants"_s } << u"Alpine Meadow Plants"_s << 100;
    QTest::newRow("after an underscore") << QStringList { u"meadow"_s } << u"alpine_meadow"_s << 0;
    // Alpine2 is no whole match, as a digit continues the word. The search has to go on past it to
    // the second occurrence.
    QTest::newRow("before a digit, then whole")
        << QStringList { u"Alpine"_s } << u"Alpine2 (alpine)"_s << 100;
    QTest::newRow("after a letter beyond ASCII")
        << QStringList { u"Meadow"_s } << u"éMeadow"_s << 0;
    QTest::newRow("before a combining mark") << QStringList { u"Meadow"_s } << u"Meadoẃ x"_s << 100;
    QTest::newRow("with digits and an underscore")
        << QStringList { u"ACM_2019"_s } << u"see acm_2019."_s << 100;
    // The lone high surrogate at the end spoils the whole text: even Alpine, which stands well
    // before it, isn't found.
    QTest::newRow("a text that is no valid UTF-16")
        << QStringList { u"Alpine"_s } << u"Alpine meadow \xd800"_s << 0;
}

void TestXmpQuality::matchInHeaderPage()
{
    QFETCH(QStringList, words);
    QFETCH(QString, pageText);
    QFETCH(int, percent);
    QCOMPARE(XmpQuality::matchInHeaderPage(words, pageText), percent);
}

QTEST_GUILESS_MAIN(TestXmpQuality)
#include "tst_XmpQuality.moc"
