#include "CorpusTagger.h"

#include <textExtraction/FormatStream.h>

#include <QTest>

using namespace Qt::StringLiterals;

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

void tst_CorpusTagger::labels_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("title");
    QTest::addColumn<Authors>("authors");
    QTest::addColumn<QString>("tagged");

    QTest::newRow("title hyphenated over two lines, marks glued to surnames")
        << u"Journal of Things 12 (2019) 1-9\nRobust Recon-\nstruction of Power Grids\n"
           u"Anna Smith1, Bo Li2\n1 Dept\n"_s
        << u"Robust Reconstruction of Power Grids"_s
        << Authors { { u"Anna"_s, u"Smith"_s }, { u"Bo"_s, u"Li"_s } }
        << u"Journal of Things 12 (2019) 1-9\n<title>Robust Recon-\nstruction of Power "
           u"Grids</title>\n<author>Anna Smith1</author>, <author>Bo Li2</author>\n1 Dept\n"_s;
    QTest::newRow("ligatures in the text")
        << u"E\uFB03cient Classi\uFB01cation of Soil\nMaria L\u00F3pez\n"_s
        << u"Efficient Classification of Soil"_s << Authors { { u"Maria"_s, u"López"_s } }
        << u"<title>E\uFB03cient Classi\uFB01cation of Soil</title>\n"
           u"<author>Maria L\u00F3pez</author>\n"_s;
    QTest::newRow("superscript marks and initials")
        << u"A Title Here\nAna Silva\u00B9,\u00B2 and J.-P. Dubois*\n"_s << u"A Title Here"_s
        << Authors { { u"Ana"_s, u"Silva"_s }, { u"J.-P."_s, u"Dubois"_s } }
        << u"<title>A Title Here</title>\n<author>Ana Silva\u00B9</author>,\u00B2 and "
           u"<author>J.-P. Dubois</author>*\n"_s;
    QTest::newRow("upper case with decomposed accents")
        << u"MAPPING OF COASTAL EROSION\nHE\u0301LE\u0300NE LEFE\u0300VRE\n"_s
        << u"Mapping of Coastal Erosion"_s << Authors { { u"Hélène"_s, u"Lefèvre"_s } }
        << u"<title>MAPPING OF COASTAL EROSION</title>\n"
           u"<author>HE\u0301LE\u0300NE LEFE\u0300VRE</author>\n"_s;
    QTest::newRow("a surname is not found inside a longer word")
        << u"Sparse Coding\nLindqvist and Li\n"_s << u"Sparse Coding"_s
        << Authors { { u"W."_s, u"Li"_s } }
        << u"<title>Sparse Coding</title>\nLindqvist and <author>Li</author>\n"_s;
    QTest::newRow("a running head holding the title is no title line")
        << u"Smith et al. Sparse Coding\nSparse Coding\nJo Smith\n"_s << u"Sparse Coding"_s
        << Authors { { u"Jo"_s, u"Smith"_s } }
        << u"Smith et al. Sparse Coding\n<title>Sparse Coding</title>\n"
           u"<author>Jo Smith</author>\n"_s;
    QTest::newRow("title and authors on a cover page and on the paper")
        << u"Repository\nSparse Coding\nJo Smith\nJ. Sci. 3 (2001) 1-2\nSparse Coding\n"
           u"Jo Smith\u2020\n"_s
        << u"Sparse Coding"_s << Authors { { u"Jo"_s, u"Smith"_s } }
        << u"Repository\n<title>Sparse Coding</title>\n<author>Jo Smith</author>\nJ. Sci. 3 "
           u"(2001) 1-2\n<title>Sparse Coding</title>\n<author>Jo Smith</author>\u2020\n"_s;
    QTest::newRow("a missing author leaves the paper untagged")
        << u"Sparse Coding\nJo Smith\n"_s << u"Sparse Coding"_s
        << Authors { { u"Jo"_s, u"Smith"_s }, { u"Ed"_s, u"Nkosi"_s } } << QString();
    QTest::newRow("a missing title leaves the paper untagged")
        << u"Dense Coding\nJo Smith\n"_s << u"Sparse Coding"_s
        << Authors { { u"Jo"_s, u"Smith"_s } } << QString();
}

void tst_CorpusTagger::labels()
{
    QFETCH(QString, text);
    QFETCH(QString, title);
    QFETCH(Authors, authors);
    QFETCH(QString, tagged);

    CorpusTagger tagger(title, authors);
    QCOMPARE(tagger.tag(text, nullptr), tagged);
    QCOMPARE(tagger.problems().isEmpty(), !tagged.isEmpty());
}

void tst_CorpusTagger::formats_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVector<FormatStream::FormatRange>>("runs");
    QTest::addColumn<QString>("tagged");

    QTest::newRow("a bold title line and a plain author line")
        << u"Big Title\nAnn Lee\n"_s
        << QVector<FormatStream::FormatRange> { { 0, 10, { 17, FormatStream::Bold } },
               { 10, 8, { 10, 0 } } }
        << u"<b><size 17><title>Big Title</title>\n</b><size 10><author>Ann Lee</author>\n"_s;
    // The blank before a word that opens a run belongs to that run, and a token takes the
    // format just behind it: the word before the change already carries the new format.
    QTest::newRow("a change inside a line shows on the word before it")
        << u"Big Title\nAnn Lee\n"_s
        << QVector<FormatStream::FormatRange> { { 0, 10, { 17, FormatStream::Italic } },
               { 10, 3, { 10, 0 } }, { 13, 5, { 8, FormatStream::Bold } } }
        << u"<i><size 17><title>Big Title</title>\n</i><b><size 8><author>Ann Lee</author>\n"_s;
}

void tst_CorpusTagger::formats()
{
    QFETCH(QString, text);
    QFETCH(QVector<FormatStream::FormatRange>, runs);
    QFETCH(QString, tagged);

    FormatStream formats;
    for (const FormatStream::FormatRange &run : std::as_const(runs))
        formats.addFormat(run.start, run.length, run.format);
    CorpusTagger tagger(u"Big Title"_s, { { u"Ann"_s, u"Lee"_s } });
    QCOMPARE(tagger.tag(text, &formats), tagged);
}

QTEST_GUILESS_MAIN(tst_CorpusTagger)
#include "tst_CorpusTagger.moc"
