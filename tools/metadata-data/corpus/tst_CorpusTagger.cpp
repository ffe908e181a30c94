/*
 * Tests CorpusTagger, which puts title and author tags into a paper's text when given the known
 * title and authors. One data-driven test checks which runs of the text get tagged, or that
 * nothing is tagged when the title or an author is missing. The other adds format runs and checks
 * that styles and sizes survive the tagging. Both read the tagged text back through Tokenizer,
 * first to collect the labelled runs and then to compare its tokens with those of the source text.
 */
#include "CorpusTagger.h"

#include <new-metadata-extraction/Tokenizer.h>
#include <textExtraction/FormatStream.h>

#include <QTest>

#include <cmath>

using namespace Qt::StringLiterals;

// Qt Test runs the private slots and pairs a test with its data by name, so labels and labels_data
// have to be renamed together.
class tst_CorpusTagger : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void labels_data();
    void labels();
    void formats_data();
    void formats();
};

using Authors = QList<CorpusTagger::Author>;

namespace {

// The runs of the tagged text as the training reads them: each label tag's name and the tokens
// it encloses, in the order the tags close.
QStringList labelledRuns(const QString &tagged)
{
    const Tokenizer tokenizer;
    QVector<Token> tokens = tokenizer.tokenize(tagged, nullptr);
    // The ranges index the token list as it is after the tag tokens have been taken out, so they
    // fit this stripped list and not the one tokenize returned.
    const QVector<TaggedTokenRange> ranges = tokenizer.stripTagTokens(&tokens);
    QStringList runs;
    for (const TaggedTokenRange &range : ranges) {
        QStringList words;
        // The end is exclusive. Tokens are joined by one blank whatever stood between them, so a
        // title broken over two lines reads as "Recon- struction".
        for (int i = range.begin; i < range.end; ++i)
            words.append(tokens.at(i).text);
        runs.append(range.tag + u": "_s + words.join(u' '));
    }
    return runs;
}

// The tagged text, stripped of its tags, must tokenize as the text with its format runs does.
void compareWithImportTokens(const QString &text, FormatStream *formats, const QString &tagged)
{
    const Tokenizer tokenizer;
    const QVector<Token> expected = tokenizer.tokenize(text, formats);
    // The tagged text is read without format runs, so what it says of style and size has to come
    // from its own tags.
    QVector<Token> got = tokenizer.tokenize(tagged, nullptr);
    tokenizer.stripTagTokens(&got);
    // Sizes come first: a failed QCOMPARE returns from this function, so the loop can index both
    // lists with the same i.
    QCOMPARE(got.size(), expected.size());
    for (qsizetype i = 0; i < got.size(); ++i) {
        QCOMPARE(got.at(i).text, expected.at(i).text);
        QCOMPARE(got.at(i).layout, expected.at(i).layout);
        QCOMPARE(int(got.at(i).format), int(expected.at(i).format));
        // Relative sizes are fractions, so a small deviation passes: 1.70 against 1.74 is
        // accepted, 1.70 against 1.76 is not.
        QVERIFY2(std::abs(got.at(i).relativeSize - expected.at(i).relativeSize) < 0.05f,
            qPrintable(u"size of %1: %2 instead of %3"_s.arg(got.at(i).text)
                           .arg(got.at(i).relativeSize)
                           .arg(expected.at(i).relativeSize)));
    }
}

} // namespace

void tst_CorpusTagger::labels_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<Authors>("authors");
    QTest::addColumn<QStringList>("runs");

    // A mark glued to a surname stays in the run, as Smith1 is one token, while the comma after it
    // stays outside.
    QTest::newRow("title hyphenated over two lines, marks glued to surnames")
        << u"Journal of Things 12 (2019) 1-9\nRobust Recon-\nstruction of Power Grids\n"
           u"Anna Smith1, Bo Li2\n1 Dept\n"_s
        << u"Robust Reconstruction of Power Grids"_s
        << Authors { { u"Anna"_s, u"Smith"_s }, { u"Bo"_s, u"Li"_s } }
        << QStringList { u"title: Robust Recon- struction of Power Grids"_s,
               u"author: Anna Smith1"_s, u"author: Bo Li2"_s };
    // The known title is spelled with plain letters and the text with ligatures. The run keeps the
    // characters of the text.
    QTest::newRow("ligatures in the text")
        << u"E\uFB03cient Classi\uFB01cation of Soil\nMaria L\u00F3pez\n"_s
        << u"Efficient Classification of Soil"_s << Authors { { u"Maria"_s, u"López"_s } }
        << QStringList { u"title: E\uFB03cient Classi\uFB01cation of Soil"_s,
               u"author: Maria L\u00F3pez"_s };
    // The expected run is spelled in tokens, so the initials J.-P. appear as "J . -P .". The
    // comma, the second superscript and the asterisk stay outside the tags.
    QTest::newRow("superscript marks and initials")
        << u"A Title Here\nAna Silva\u00B9,\u00B2 and J.-P. Dubois*\n"_s << u"A Title Here"_s
        << Authors { { u"Ana"_s, u"Silva"_s }, { u"J.-P."_s, u"Dubois"_s } }
        << QStringList { u"title: A Title Here"_s, u"author: Ana Silva\u00B9"_s,
               u"author: J . -P . Dubois"_s };
    QTest::newRow("upper case with decomposed accents")
        << u"MAPPING OF COASTAL EROSION\nHE\u0301LE\u0300NE LEFE\u0300VRE\n"_s
        << u"Mapping of Coastal Erosion"_s << Authors { { u"Hélène"_s, u"Lefèvre"_s } }
        << QStringList { u"title: MAPPING OF COASTAL EROSION"_s,
               u"author: HE\u0301LE\u0300NE LEFE\u0300VRE"_s };
    // Lindqvist begins with Li, yet only the separate word counts. The initial W. is not in the
    // text, and the surname alone is enough.
    QTest::newRow("a surname is not found inside a longer word")
        << u"Sparse Coding\nLindqvist and Li\n"_s << u"Sparse Coding"_s
        << Authors { { u"W."_s, u"Li"_s } }
        << QStringList { u"title: Sparse Coding"_s, u"author: Li"_s };
    QTest::newRow("a running head holding the title is no title line")
        << u"Smith et al. Sparse Coding\nSparse Coding\nJo Smith\n"_s << u"Sparse Coding"_s
        << Authors { { u"Jo"_s, u"Smith"_s } }
        << QStringList { u"title: Sparse Coding"_s, u"author: Jo Smith"_s };
    QTest::newRow("title and authors on a cover page and on the paper")
        << u"Repository\nSparse Coding\nJo Smith\nJ. Sci. 3 (2001) 1-2\nSparse Coding\n"
           u"Jo Smith\u2020\n"_s
        << u"Sparse Coding"_s << Authors { { u"Jo"_s, u"Smith"_s } }
        << QStringList { u"title: Sparse Coding"_s, u"author: Jo Smith"_s,
               u"title: Sparse Coding"_s, u"author: Jo Smith"_s };
    // Tagging is all or nothing: Jo Smith and the title are found, but one author is not, so the
    // result is empty.
    QTest::newRow("a missing author leaves the paper untagged")
        << u"Sparse Coding\nJo Smith\n"_s << u"Sparse Coding"_s
        << Authors { { u"Jo"_s, u"Smith"_s }, { u"Ed"_s, u"Nkosi"_s } } << QStringList();
    QTest::newRow("a missing title leaves the paper untagged")
        << u"Dense Coding\nJo Smith\n"_s << u"Sparse Coding"_s
        << Authors { { u"Jo"_s, u"Smith"_s } } << QStringList();
}

void tst_CorpusTagger::labels()
{
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(Authors, authors);
    QFETCH(QStringList, runs);

    CorpusTagger tagger(title, authors);
    const QString tagged = tagger.tag(text, nullptr);
    // An empty run list marks the rows where tagging must fail: problems are then reported and the
    // tagged text is empty. In the other rows it is the reverse.
    QCOMPARE(tagger.problems().isEmpty(), !runs.isEmpty());
    QCOMPARE(tagged.isEmpty(), runs.isEmpty());
    if (runs.isEmpty())
        return;
    QCOMPARE(labelledRuns(tagged), runs);
    compareWithImportTokens(text, nullptr, tagged);
}

void tst_CorpusTagger::formats_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVector<FormatStream::FormatRange>>("runs");

    // Label tags count among the sizes of a tagged text; in a text of a few words that would
    // move the most frequent size, so each text has a body.
    QTest::newRow("a bold title line and a plain author line")
        << u"Big Title\nAnn Lee\nbody text here\nand more of it\n"_s
        << QVector<FormatStream::FormatRange> { { 0, 10, { 17, FormatStream::Bold } },
               { 10, 8, { 10, 0 } }, { 18, 30, { 9, 0 } } };
    // The run from 13 to 18 holds the blank, Lee and the line feed, so the two tokens of one
    // author differ in size and style.
    QTest::newRow("a change of format inside a line")
        << u"Big Title\nAnn Lee\nbody text here\nand more of it\n"_s
        << QVector<FormatStream::FormatRange> { { 0, 10, { 17, FormatStream::Italic } },
               { 10, 3, { 10, 0 } }, { 13, 5, { 8, FormatStream::Bold } }, { 18, 30, { 9, 0 } } };
    // A label tag counts among the sizes: one before any size would add a size 0.
    QTest::newRow("a title that starts the text, above smaller lines")
        << u"Big Title\nAnn Lee\nbody text here\nand more of it\n"_s
        << QVector<FormatStream::FormatRange> { { 0, 10, { 17, FormatStream::Bold } },
               { 10, 8, { 10, 0 } }, { 18, 30, { 9, 0 } } };
    QTest::newRow("a header line above the title")
        << u"J. Sci. 12 (2001) 1-9\nBig Title\nAnn Lee\nbody text here\nand more of it\n"_s
        << QVector<FormatStream::FormatRange> { { 0, 22, { 7, FormatStream::Italic } },
               { 22, 10, { 17, FormatStream::Bold } }, { 32, 8, { 10, 0 } }, { 40, 30, { 9, 0 } } };
}

void tst_CorpusTagger::formats()
{
    QFETCH(QString, text);
    QFETCH(QVector<FormatStream::FormatRange>, runs);

    FormatStream formats;
    for (const FormatStream::FormatRange &run : std::as_const(runs))
        formats.addFormat(run.start, run.length, run.format);
    // The title and the author are fixed here, so the text of a new row has to contain both.
    CorpusTagger tagger(u"Big Title"_s, { { u"Ann"_s, u"Lee"_s } });
    const QString tagged = tagger.tag(text, &formats);
    QCOMPARE(labelledRuns(tagged), (QStringList { u"title: Big Title"_s, u"author: Ann Lee"_s }));
    compareWithImportTokens(text, &formats, tagged);
}

// The main function runs without a GUI. The moc file is included because the Q_OBJECT class is
// defined in this source file.
QTEST_GUILESS_MAIN(tst_CorpusTagger)
#include "tst_CorpusTagger.moc"
