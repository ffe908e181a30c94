#include "LogCapture.h"

#include <new-metadata-extraction/FeatureEnum.h>
#include <new-metadata-extraction/LibSvmClassifier.h>
#include <new-metadata-extraction/SvmMetadataExtractor.h>

#include <shared/Locations.h>

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

LibSvmModelInfo installedModel(const QString &name)
{
    return { Locations::findReadOnlyDataFile(u"generated-svm-models/%1.model"_s.arg(name)),
        Locations::findReadOnlyDataFile(u"generated-svm-models/%1.range"_s.arg(name)) };
}

QByteArrayList readLines(const QString &path)
{
    QFile file(path);
    QByteArrayList lines;
    if (!file.open(QIODevice::ReadOnly))
        return lines;
    while (!file.atEnd())
        lines.append(file.readLine());
    return lines;
}

QString readFixture(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

struct ContextRow
{
    int line;
    QList<int> flags;
    double fontSizeToPrevious;
    double fontSizeToNext;
};

} // namespace

Q_DECLARE_METATYPE(ContextRow)

class TestSvmMetadataExtractor : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void generateTrainingData_data();
    void generateTrainingData();
    void trainingDataIsAppended();
    void trainingDataNeedsWritableFileAndLoadableModel_data();
    void trainingDataNeedsWritableFileAndLoadableModel();
    void contextFeatures_data();
    void contextFeatures();
    void resultFromLabels_data();
    void resultFromLabels();
    void joinBrokenWords_data();
    void joinBrokenWords();
    void monthOpeningName_data();
    void monthOpeningName();
    void installedModelsFitTheFeatureLayout_data();
    void installedModelsFitTheFeatureLayout();
    void extractFindsTitleAndAuthors();
    void extractWithMissingModels_data();
    void extractWithMissingModels();
    void modelsAreReadOnce();
    void filter_data();
    void filter();
    void filterTitle_data();
    void filterTitle();

private:
    QString outputPath(const QString &name) const { return m_dir.filePath(name); }

    LogCapture m_log;
    QTemporaryDir m_dir;
    LibSvmModelInfo m_independent;
    LibSvmModelInfo m_context;
    std::unique_ptr<SvmMetadataExtractor> m_untrained;
    std::unique_ptr<SvmMetadataExtractor> m_trained;
};

void TestSvmMetadataExtractor::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_log.start());
    QVERIFY(m_dir.isValid());
    m_independent = installedModel(u"line-classifier"_s);
    m_context = installedModel(u"context-classifier"_s);
    QVERIFY2(!m_independent.modelFile.isEmpty() && !m_independent.rangeFile.isEmpty(),
        "the installed independent model is missing");
    QVERIFY2(!m_context.modelFile.isEmpty() && !m_context.rangeFile.isEmpty(),
        "the installed context model is missing");
    m_untrained = std::make_unique<SvmMetadataExtractor>(LibSvmModelInfo(), LibSvmModelInfo());
    m_trained = std::make_unique<SvmMetadataExtractor>(m_independent, m_context);
}

void TestSvmMetadataExtractor::generateTrainingData_data()
{
    QTest::addColumn<QString>("tagged");
    QTest::addColumn<bool>("withIndependentModel");
    QTest::addColumn<QList<int>>("labels");
    QTest::addColumn<int>("features");

    const QString threeLines = u"<title>Deep learning for parsing</title>\nSome ordinary words\n"
                               "<author>John Smith</author>\n"_s;
    QTest::newRow("title, other, author without a model")
        << threeLines << false << QList<int> { 2, -1, 1 } << 40;
    QTest::newRow("with the independent model: context data")
        << threeLines << true << QList<int> { 2, -1, 1 } << 48;
    QTest::newRow("title opened and closed in mid-line spans two lines")
        << u"Journal words <title>Deep learning\nfor parsing</title> 2019\nbody text\n"_s << false
        << QList<int> { 2, 2, -1 } << 40;
    QTest::newRow("author run over two lines")
        << u"<author>John Smith,\nMaria Garcia</author>\nbody text\n"_s << false
        << QList<int> { 1, 1, -1 } << 40;
    QTest::newRow("formatting tags keep lines and labels")
        << u"<size 17><b><title>Deep learning</title></b></size>\n<size 10>body text</size>\n"_s
        << false << QList<int> { 2, -1 } << 40;
    QTest::newRow("other tags have no effect")
        << u"<note>Deep learning</note>\n<author>John Smith</author>\n"_s << false
        << QList<int> { -1, 1 } << 40;
    QTest::newRow("empty run at the very end labels nothing")
        << u"Deep learning\nbody text <title></title>"_s << false << QList<int> { -1, -1 } << 40;
    QTest::newRow("tag left open is dropped")
        << u"<title>Deep learning\nbody text\n"_s << false << QList<int> { -1, -1 } << 40;
}

void TestSvmMetadataExtractor::generateTrainingData()
{
    QFETCH(QString, tagged);
    QFETCH(bool, withIndependentModel);
    QFETCH(QList<int>, labels);
    QFETCH(int, features);

    const QString path = outputPath(QString::fromLatin1(QTest::currentDataTag()) + u".data"_s);
    const SvmMetadataExtractor extractor(
        withIndependentModel ? m_independent : LibSvmModelInfo(), LibSvmModelInfo());
    QVERIFY(extractor.generateTrainingData(tagged, path));

    const QByteArrayList lines = readLines(path);
    QList<int> written;
    // "label index:value index:value ... \n": every index from 1 on, each item ending in a blank.
    static const QRegularExpression instance(u"^(-?\\d+) ((?:\\d+:\\S+ )*)\n$"_s);
    for (const QByteArray &line : lines) {
        const QRegularExpressionMatch match = instance.match(QString::fromUtf8(line));
        QVERIFY2(match.hasMatch(), line.constData());
        written.append(match.captured(1).toInt());
        const QStringList items = match.captured(2).split(u' ', Qt::SkipEmptyParts);
        QCOMPARE(items.size(), features);
        for (int k = 0; k < items.size(); ++k) {
            QVERIFY2(items.at(k).startsWith(QString::number(k + 1) + u':'), line.constData());
            bool ok = false;
            items.at(k).section(u':', 1).toDouble(&ok);
            QVERIFY2(ok, line.constData());
        }
    }
    QCOMPARE(written, labels);
}

void TestSvmMetadataExtractor::trainingDataIsAppended()
{
    const QString path = outputPath(u"appended.data"_s);
    const QString tagged
        = u"<title>Deep learning</title>\nbody text\n<author>John Smith</author>"_s;
    QVERIFY(m_untrained->generateTrainingData(tagged, path));
    const QByteArrayList first = readLines(path);
    QCOMPARE(first.size(), 3);
    QVERIFY(m_untrained->generateTrainingData(tagged, path));
    QCOMPARE(readLines(path), first + first);
}

void TestSvmMetadataExtractor::trainingDataNeedsWritableFileAndLoadableModel_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("independentModel");
    QTest::addColumn<QString>("logged");
    QTest::newRow("output folder missing")
        << outputPath(u"missing/out.data"_s) << QString() << QString();
    QTest::newRow("named independent model does not load")
        << outputPath(u"no-model.data"_s) << outputPath(u"missing.model"_s)
        << u"Could not load independent line model file"_s;
}

void TestSvmMetadataExtractor::trainingDataNeedsWritableFileAndLoadableModel()
{
    QFETCH(QString, path);
    QFETCH(QString, independentModel);
    QFETCH(QString, logged);
    const SvmMetadataExtractor extractor({ independentModel, QString() }, LibSvmModelInfo());
    if (logged.isEmpty()) {
        QTest::ignoreMessage(QtCriticalMsg,
            QRegularExpression(
                u"^Could not open output SVM training data file \"%1\" for appending$"_s.arg(
                    QRegularExpression::escape(path))));
    }
    m_log.takeNew();
    QVERIFY(!extractor.generateTrainingData(u"<title>Deep learning</title>\n"_s, path));
    QVERIFY(!QFile::exists(path));
    if (!logged.isEmpty())
        QVERIFY(m_log.takeNew().contains(logged));
}

void TestSvmMetadataExtractor::contextFeatures_data()
{
    QTest::addColumn<ContextRow>("row");
    // Sizes 17 (title) and 10 (the rest): relative font sizes 1 and 0.5.
    QTest::newRow("title line") << ContextRow { 0, { FeatureEnum::Context_NextIsAuthor }, 0, 0.5 };
    QTest::newRow("author line between title and other line") << ContextRow { 1,
        { FeatureEnum::Context_PreviousIsTitle,
            FeatureEnum::Context_PreviousLineEndedWithLowerCaseWord,
            FeatureEnum::Context_NextLineStartsWithLowerCaseWord },
        -0.5, 0 };
    QTest::newRow("last line") << ContextRow { 2, { FeatureEnum::Context_PreviousIsAuthor }, 0, 0 };
}

void TestSvmMetadataExtractor::contextFeatures()
{
    QFETCH(ContextRow, row);
    const SvmMetadataExtractor::AnnotatedLines annotated = m_untrained->tokenize(
        u"<size 17>Deep LEARNING</size>\n<size 10>John Smith</size>\n<size 10>BODY text</size>"_s,
        false, nullptr);
    QCOMPARE(annotated.lines.size(), 3);
    LineContextFeatureMap context;
    m_untrained->extractContextFeatures(&context, annotated.lineFeatures, annotated.tokenFeatures,
        annotated.lines,
        { LineClassifier::TitleLine, LineClassifier::AuthorLine, LineClassifier::OtherLine });

    const QList<int> flags { FeatureEnum::Context_PreviousIsAuthor,
        FeatureEnum::Context_PreviousIsTitle, FeatureEnum::Context_NextIsAuthor,
        FeatureEnum::Context_NextIsTitle, FeatureEnum::Context_PreviousLineEndedWithLowerCaseWord,
        FeatureEnum::Context_NextLineStartsWithLowerCaseWord };
    for (int flag : flags) {
        QVERIFY2(context.hasFeature(row.line, flag) == row.flags.contains(flag),
            QMetaEnum::fromType<FeatureEnum::ContextFeature>().valueToKey(flag));
        QCOMPARE(context.value(row.line, flag), row.flags.contains(flag) ? 1.0 : 0.0);
    }
    QCOMPARE(context.value(row.line, FeatureEnum::Context_FontSizeRelativeToPreviousLine) + 1,
        row.fontSizeToPrevious + 1);
    QCOMPARE(context.value(row.line, FeatureEnum::Context_FontSizeRelativeToNextLine) + 1,
        row.fontSizeToNext + 1);
}

void TestSvmMetadataExtractor::resultFromLabels_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("labels");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("authors");

    QTest::newRow("two title lines joined by one blank")
        << u"Deep learning\n  for   parsing\nbody"_s << QList<int> { 2, 2, -1 }
        << u"Deep learning for parsing"_s << QStringList {};
    QTest::newRow("a word hyphenated at the line break is whole again")
        << u"Household Consump-\ntion Data\nbody"_s << QList<int> { 2, 2, -1 }
        << u"Household Consumption Data"_s << QStringList {};
    QTest::newRow("a broken word that the page spells whole elsewhere is whole again")
        << u"Heat Ex-\nchangers in Rivers\nbody on heat exchangers.\n"_s << QList<int> { 2, 2, -1 }
        << u"Heat Exchangers in Rivers"_s << QStringList {};
    QTest::newRow("a word broken into two pieces that no list knows is whole again")
        << u"Hospital Readmis-\nsions and Costs\nbody"_s << QList<int> { 2, 2, -1 }
        << u"Hospital Readmissions and Costs"_s << QStringList {};
    QTest::newRow("a word of a known prefix and a known word broken past the prefix is whole")
        << u"Hospital Read-\nmissions and Costs\nbody"_s << QList<int> { 2, 2, -1 }
        << u"Hospital Readmissions and Costs"_s << QStringList {};
    QTest::newRow("a prefix broken off at its own end keeps its hyphen")
        << u"Pre-\ntrained Models of Rivers\nbody"_s << QList<int> { 2, 2, -1 }
        << u"Pre-trained Models of Rivers"_s << QStringList {};
    QTest::newRow("a hyphen after a symbol and its digit joins the next line without a blank")
        << u"Detection in \u21131 -\nRegularized Models\nbody"_s << QList<int> { 2, 2, -1 }
        << u"Detection in \u21131-Regularized Models"_s << QStringList {};
    QTest::newRow("a word broken before a rest that no list knows is whole again")
        << u"Gene Data with Out-\nliers and Heat Ex-\nchangers\nbody"_s << QList<int> { 2, 2, 2, -1 }
        << u"Gene Data with Outliers and Heat Exchangers"_s << QStringList {};
    QTest::newRow("a compound whose rest the lists spell British keeps its hyphen")
        << u"Towards Sparsity-\nregularized Design\nbody"_s << QList<int> { 2, 2, -1 }
        << u"Towards Sparsity-regularized Design"_s << QStringList {};
    QTest::newRow("a piece no list knows before a word's ending is whole again")
        << u"Towards Scal-\nable Mapping\nbody"_s << QList<int> { 2, 2, -1 }
        << u"Towards Scalable Mapping"_s << QStringList {};
    QTest::newRow("a start no list knows before an ending that is a word too is whole again")
        << u"Coastal Erosion: Equivari-\nant Mapping\nbody"_s << QList<int> { 2, 2, -1 }
        << u"Coastal Erosion: Equivariant Mapping"_s << QStringList {};
    QTest::newRow("a compound of a word and one no list knows keeps its hyphen")
        << u"Graph-\nregularized Design\nbody"_s << QList<int> { 2, 2, -1 }
        << u"Graph-regularized Design"_s << QStringList {};
    QTest::newRow("a word of a title in capitals hyphenated at the line break is whole again")
        << u"A SIMULA-\nTION STUDY OF HOSPI-\nTAL DATA\nbody"_s << QList<int> { 2, 2, 2, -1 }
        << u"A SIMULATION STUDY OF HOSPITAL DATA"_s << QStringList {};
    QTest::newRow("a compound in capitals broken at its hyphen keeps it")
        << u"LOW-COST REAL-\nTIME CONTROL\nbody"_s << QList<int> { 2, 2, -1 }
        << u"LOW-COST REAL-TIME CONTROL"_s << QStringList {};
    QTest::newRow("a compound broken at its hyphen keeps it")
        << u"Semi-\nsupervised Design\nbody"_s << QList<int> { 2, 2, -1 }
        << u"Semi-supervised Design"_s << QStringList {};
    QTest::newRow("a hyphen before a capital stays")
        << u"Low-Cost Real-\nTime Control\nbody"_s << QList<int> { 2, 2, -1 }
        << u"Low-Cost Real-Time Control"_s << QStringList {};
    QTest::newRow("a dash alone at the line's end is no broken word")
        << u"Deep learning -\nfor parsing\nbody"_s << QList<int> { 2, 2, -1 }
        << u"Deep learning - for parsing"_s << QStringList {};
    // A history's title that ends in a span of years on a line of its own, in its size: the
    // span is its last line, labelled title or not; one set smaller, or a year that ends a
    // line of words, is as before.
    QTest::newRow("a name below the title over a later running head that gives its initials")
        << u"<size 14>How Multiscale Is Measurement\nof Solar Cells?\n<size 9>Luis Miguel "
           u"Kask-Sepp\n"
           "<size 8>Department of Chemistry, Lakeside University, Bergen, Norway\n"
           "<size 10>body text of the paper that runs on\nmore body text of the paper, and more\n"
           "<size 8>L. M. Kask-Sepp"_s
        << QList<int> { 2, 2, -1, -1, -1, -1, 1 }
        << u"How Multiscale Is Measurement of Solar Cells?"_s
        << QStringList { u"Luis Miguel Kask-Sepp"_s };
    QTest::newRow("a list of names over their addresses going on past a table on the next page")
        << u"<size 9>An accurate triangulation approach to wind turbines\n"
           "<size 8>Hartmut Ndlovu-Smit,\n<size 7>University of Saint Thomas, Saint Paul, MN, USA\n"
           "<size 8>Karthik Jansen,\n<size 7>Lawrence Berkeley National Laboratory, Berkeley, CA, "
           "USA\n"
           "<size 8>Doina Thorsen\n<size 7>Corresponding author: Hartmut Ndlovu-Smit\n"
           "<size 9>2\nNdlovu-Smit et al.\n"
           "<size 8>Table 1. Parameters of the data sets used in this study.\nCase\nA\nB\nC\n"
           "64.22\n78.03\n30.18\n37.02\n25.41\n25.17\n89.40\n14.30\n80.84\n89.94\n48.64\n"
           "<size 7>University of Saint Thomas, Saint Paul, MN, USA\n"
           "<size 8>And Elif Strzelecki\n<size 7>Nagoya University, Nagoya, Japan\n"
           "<size 9>ABSTRACT\nWe describe the data, the method and the experiments in turn.\n"_s
        << QList<int> { 2, 1, -1, 1, -1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
               -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 }
        << u"An accurate triangulation approach to wind turbines"_s
        << QStringList { u"Hartmut Ndlovu-Smit"_s, u"Karthik Jansen"_s, u"Doina Thorsen"_s,
               u"Elif Strzelecki"_s };
    QTest::newRow("a span of years below the title's lines ends the title")
        << u"<size 14>Markets of the Danube:\nGuilds and Credit in a Danubian Town,\n1760-1820\n"
           "<size 11>Cosmin Teo\n<size 10>body text\nmore text"_s
        << QList<int> { 2, 2, -1, 1, -1, -1 }
        << u"Markets of the Danube: Guilds and Credit in a Danubian Town, 1760-1820"_s
        << QStringList { u"Cosmin Teo"_s };
    QTest::newRow("a span of years ends the largest lines that the classifiers left unlabelled")
        << u"<size 18>Guilds and Credit\nin a Danubian Town,\n1760\u20131820\n"
           "<size 12>Jane Doe and John Smith\n<size 10>body text of the paper that runs on\n"
           "more body text of the paper, and more of it"_s
        << QList<int> { -1, -1, -1, -1, -1, -1 }
        << u"Guilds and Credit in a Danubian Town, 1760\u20131820"_s
        << QStringList { u"Jane Doe"_s, u"John Smith"_s };
    QTest::newRow("a span of years set smaller below the title is no line of it")
        << u"<size 14>Markets of the Danube:\nGuilds and Credit in a Danubian Town\n"
           "<size 10>1760-1820\n<size 11>Cosmin Teo\n<size 10>body text\nmore text"_s
        << QList<int> { 2, 2, -1, 1, -1, -1 }
        << u"Markets of the Danube: Guilds and Credit in a Danubian Town"_s
        << QStringList { u"Cosmin Teo"_s };
    QTest::newRow("a title that ends in a year on its line of words")
        << u"<size 14>Markets of the Danube:\nGuilds and Credit in a Danubian Town, 1848\n"
           "<size 11>Cosmin Teo\n<size 10>body text\nmore text"_s
        << QList<int> { 2, 2, 1, -1, -1 }
        << u"Markets of the Danube: Guilds and Credit in a Danubian Town, 1848"_s
        << QStringList { u"Cosmin Teo"_s };
    QTest::newRow("a line of smaller marks labelled title is left out")
        << u"<size 10>Deep learning\nJohn Smith\n<size 8>a , b\n<size 10>body text\nmore text"_s
        << QList<int> { 2, 1, 2, -1, -1 } << u"Deep learning"_s << QStringList { u"John Smith"_s };
    // An institution's acronym alone on the line below a block's names is no family name's
    // rest; below a list that sets family names in capitals, the word in capitals is one.
    QTest::newRow("an acronym below names joined by and is no name's rest")
        << u"Deep learning\nTariku Ndlovu-Smit and Akiko Girard\nKAIST\nDaejeon, Republic of "
           "Korea\nbody"_s
        << QList<int> { 2, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Tariku Ndlovu-Smit"_s, u"Akiko Girard"_s };
    QTest::newRow("an acronym below names parted by a comma is no name's rest")
        << u"Deep learning\nDagnija Tupa, Ngaio van Dijk\nKAIST\nDaejeon\nbody"_s
        << QList<int> { 2, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Dagnija Tupa"_s, u"Ngaio van Dijk"_s };
    QTest::newRow("an acronym below a name that ends in a family name is no name's rest")
        << u"Deep learning\nThi Thu Nguyen\nKAIST\nDaejeon\nbody"_s
        << QList<int> { 2, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Thi Thu Nguyen"_s };
    QTest::newRow("an acronym below a name that ends after a particle is no name's rest")
        << u"Deep learning\nAna Sof\u00EDa bin Abdullah\nKAIST\nDaejeon, Republic of Korea\n"
           "Bj\u00F8rn A. Huang\nbody"_s
        << QList<int> { 2, 1, 1, -1, 1, -1 } << u"Deep learning"_s
        << QStringList { u"Ana Sof\u00EDa bin Abdullah"_s, u"Bj\u00F8rn A Huang"_s };
    QTest::newRow("an acronym below a block's wrapped list is no name's rest")
        << u"Deep learning\n<b>Paulina Ferreira, Ananya T\u0161ernova,\nThi Thu Nguyen\n</b>"
           "KAIST\nDaejeon\nRepublic of Korea\nbody"_s
        << QList<int> { 2, 1, 1, 1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Paulina Ferreira"_s, u"Ananya T\u0161ernova"_s, u"Thi Thu Nguyen"_s };
    QTest::newRow("a family name in capitals below given names goes on with them")
        << u"Deep learning\nThi Minh Anh\nNGUYEN\nDaejeon\nbody"_s << QList<int> { 2, 1, 1, -1, -1 }
        << u"Deep learning"_s << QStringList { u"Thi Minh Anh NGUYEN"_s };
    // Universities that their own language names, below a name.
    QTest::newRow("a university named in Icelandic below a name is no person")
        << u"Deep learning\nSaoirse \u0160t\u011Bp\u00E1nek\nH\u00E1sk\u00F3li \u00CDslands\n"
           "Reykjav\u00EDk, Iceland\nbody"_s
        << QList<int> { 2, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Saoirse \u0160t\u011Bp\u00E1nek"_s };
    QTest::newRow("a university named in Icelandic by its definite form below a name is no person")
        << u"Deep learning\nSaoirse M\u00FCller\nH\u00E1sk\u00F3linn \u00ED Reykjav\u00EDk\n"
           "Reykjav\u00EDk, Iceland\nbody"_s
        << QList<int> { 2, 1, 1, 1, -1 } << u"Deep learning"_s << QStringList { u"Saoirse M\u00FCller"_s };
    QTest::newRow("a university named in Norwegian by its definite form below a name is no person")
        << u"Deep learning\nSaoirse M\u00FCller\nUniversitetet i Bergen\nBergen, Norway\nbody"_s
        << QList<int> { 2, 1, 1, 1, -1 } << u"Deep learning"_s << QStringList { u"Saoirse M\u00FCller"_s };
    QTest::newRow("an institute named in Swedish by its definite form below a name is no person")
        << u"Deep learning\nMaria Teresa Grzybowski\nKarolinska Institutet\nbody"_s
        << QList<int> { 2, 1, 1, -1 } << u"Deep learning"_s
        << QStringList { u"Maria Teresa Grzybowski"_s };
    QTest::newRow("names each over their institution, one named in Swedish")
        << u"Deep learning\nKarl-Heinz van \u2019t Hof\nKarolinska Institutet\n"
           "Ay\u015Fe Nur Y\u0131ld\u0131z\nFudan University\nbody"_s
        << QList<int> { 2, 1, 1, 1, 1, -1 } << u"Deep learning"_s
        << QStringList { u"Karl-Heinz van \u2019t Hof"_s, u"Ay\u015Fe Nur Y\u0131ld\u0131z"_s };
    QTest::newRow("a research corporation's centre below a name is no person")
        << u"Deep learning\nOttilie Ruokolainen\nEmbrapa Solos\nRio de Janeiro, Brazil\nbody"_s
        << QList<int> { 2, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Ottilie Ruokolainen"_s };
    QTest::newRow("a technical university named by its Polish word below the names is no person")
        << u"<size 17>Deep learning\n<size 9>M. Yang a,b,\u2217 , A. Przybyszewska b , Tariku "
           "Thorsteinsd\u00F3ttir c , V. dos Reis b\n<size 5>a\n<size 9>Politechnika "
           "Wroc\u0142awska, Wroc\u0142aw, Poland; b Institute of Applied Mechanics, Trinity "
           "College Dublin, Dublin, Ireland;\n<size 10>body text"_s
        << QList<int> { 2, 1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"M Yang"_s, u"A Przybyszewska"_s, u"Tariku Thorsteinsd\u00F3ttir"_s,
               u"V dos Reis"_s };
    QTest::newRow("a laboratory named by its machine below a name is no person")
        << u"Deep learning\nM. T. Ng\nDeutsches Elektronen-Synchrotron DESY\nHamburg, Germany\nbody"_s
        << QList<int> { 2, 1, 1, 1, -1 } << u"Deep learning"_s << QStringList { u"M T Ng"_s };
    QTest::newRow("a university named in Turkish below names is no person")
        << u"Deep learning\nElif Hansen and Amara Xu\nBo\u011Fazi\u00E7i \u00DCniversitesi\n"
           "\u0130stanbul, Turkey\nbody"_s
        << QList<int> { 2, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Elif Hansen"_s, u"Amara Xu"_s };
    // Blocks stacked one below the other, the classifiers leaving the third's names out: its
    // e-mail, the first name's, tells them.
    QTest::newRow("two names of a block over its labelled e-mail address, left out")
        << u"Deep learning\nYasmin Horv\u00E1th and Kazimiera Schwarz-Weber\n"
           "Wageningen University & Research\nWageningen, The Netherlands\n"
           "e-mail: y.horvath@riverbend.org\nTariku Ndlovu-Smit and Akiko Girard\nKAIST\n"
           "Daejeon, Republic of Korea\ne-mail: t.ndlovusmit@riverbend.org\n"
           "Sulev Becker and Kadri Beauch\u00EAne\nWageningen University & Research\n"
           "Wageningen, The Netherlands\ne-mail: s.becker@lakeside.ac.uk\nbody"_s
        << QList<int> { 2, 1, -1, -1, -1, 1, 1, -1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Yasmin Horv\u00E1th"_s, u"Kazimiera Schwarz-Weber"_s,
               u"Tariku Ndlovu-Smit"_s, u"Akiko Girard"_s, u"Sulev Becker"_s,
               u"Kadri Beauch\u00EAne"_s };
    // An institution whose name opens with a place's words, no person's.
    QTest::newRow("an oceanographic institution below a name is no person")
        << u"Deep learning\nTakashi Venkatesan\nWoods Hole Oceanographic Institution\nbody"_s
        << QList<int> { 2, 1, 1, -1 } << u"Deep learning"_s
        << QStringList { u"Takashi Venkatesan"_s };
    // A student's paper: the names, the course by its code and title, its instructor, the date.
    QTest::newRow("a course's instructor below it is no author")
        << u"Deep learning\nJane Doe\nPHIL 240: Philosophy of Mind\nProfessor John Smith\n"
           "May 4, 2019\nbody"_s
        << QList<int> { 2, 1, 1, 1, -1, -1 } << u"Deep learning"_s << QStringList { u"Jane Doe"_s };
    QTest::newRow("a title in bold in the text's size, its first line left out")
        << u"<size 12><b>Towards genetic design of power grids and financial time series across "
           "multiple</b>\n<b>sites using genetic synthesis</b>\nJane Doe\n"
           "HIST 455: Seminar in Early Modern Europe\nProfessor John Smith\nMarch 16, 2018\n"
           "body text of the paper that runs on and on\nmore body text of the paper that runs on\n"
           "and more body text of the paper that runs on"_s
        << QList<int> { -1, 2, 1, 1, 1, -1, -1, -1, -1 }
        << u"Towards genetic design of power grids and financial time series across multiple "
           "sites using genetic synthesis"_s
        << QStringList { u"Jane Doe"_s };
    // A title page in one size: the title in bold, which cm-super's font names do not tell.
    QTest::newRow("a title's first line left out above its line that goes on in lower case")
        << u"<size 12>Towards genetic design of power grids and financial time series across "
           "multiple\nsites using genetic synthesis\nJane Doe\n"
           "HIST 455: Seminar in Early Modern Europe\nProfessor John Smith\nMarch 16, 2018"_s
        << QList<int> { -1, 2, 1, -1, -1, -1 }
        << u"Towards genetic design of power grids and financial time series across multiple "
           "sites using genetic synthesis"_s
        << QStringList { u"Jane Doe"_s };
    QTest::newRow("a report's handling mark labelled title above the title")
        << u"<size 14>Internal use only\n<size 17>Genetic Design of Power Grids\n<size 12>Jane Doe\n"
           "Kestrel Photonics GmbH\nbody"_s
        << QList<int> { 2, -1, 1, -1, -1 } << u"Genetic Design of Power Grids"_s
        << QStringList { u"Jane Doe"_s };
    // A report's head on its later pages repeats the names and the company: the classifiers
    // took the last name below the title and the first two from that head.
    QTest::newRow("names labelled in part below the title and in part in a later page's head")
        << u"<size 14>Internal use only\n<size 17>Genetic Design of Power Grids\n<size 12>"
           "Kelechi Allen\nTariku Lindqvist\nQuynh J\u00E4rvinen\nArdent Grid Analytics Ltd.\n"
           "August 2002\n<size 17>Summary\n<size 12>We describe the data, the method and the "
           "experiments in turn.\nKelechi Allen\nTariku Lindqvist\nQuynh J\u00E4rvinen\n"
           "Ardent Grid Analytics Ltd."_s
        << QList<int> { -1, 2, -1, -1, 1, -1, -1, -1, -1, 1, 1, -1, -1 }
        << u"Genetic Design of Power Grids"_s
        << QStringList { u"Kelechi Allen"_s, u"Tariku Lindqvist"_s, u"Quynh J\u00E4rvinen"_s };
    QTest::newRow("a preprint's draft label labelled title above the title")
        << u"<size 14>Working draft\n<size 17>Genetic Design of Power Grids\n<size 12>Jane Doe\n"
           "body"_s
        << QList<int> { 2, 2, 1, -1 } << u"Genetic Design of Power Grids"_s
        << QStringList { u"Jane Doe"_s };
    QTest::newRow("a line above a title that opens in capitals")
        << u"<size 12>Journal of Things\nGenetic Design of Power Grids\nJane Doe\nbody"_s
        << QList<int> { -1, 2, 1, -1 } << u"Genetic Design of Power Grids"_s
        << QStringList { u"Jane Doe"_s };
    // German family names with the article joined to the particle.
    QTest::newRow("a family name after zur or zum keeps its particle")
        << u"Deep learning\nFriedrich zur Nedden, Jane Doe and Karl zum Felde\nbody"_s
        << QList<int> { 2, 1, -1 } << u"Deep learning"_s
        << QStringList { u"Friedrich zur Nedden"_s, u"Jane Doe"_s, u"Karl zum Felde"_s };
    // Swedish noble family names open with "af" or "av".
    QTest::newRow("a family name after af or av keeps its particle")
        << u"Deep learning\nErik R. av Rosen, Jane Doe and Gustaf af Klint\nbody"_s
        << QList<int> { 2, 1, -1 } << u"Deep learning"_s
        << QStringList { u"Erik R av Rosen"_s, u"Jane Doe"_s, u"Gustaf af Klint"_s };
    // A title page's names side by side, parted by their footnotes' marks alone.
    QTest::newRow("names parted by marks alone, a family name of two words among them")
        << u"Deep learning\nRadka Park \u2217 Wairimu S\u00F6derberg \u2217 Jos\u00E9 Manuel S\u00E1nchez-Vidal \u2020\nZolt\u00E1n Gunnarsson \u2020\nbody"_s
        << QList<int> { 2, 1, 1, -1 } << u"Deep learning"_s
        << QStringList { u"Radka Park"_s, u"Wairimu S\u00F6derberg"_s, u"Jos\u00E9 Manuel S\u00E1nchez-Vidal"_s, u"Zolt\u00E1n Gunnarsson"_s };
    QTest::newRow("a family name after von dem keeps both particles")
        << u"Deep learning\nClemens von dem Bussche and Jane Doe\nbody"_s
        << QList<int> { 2, 1, -1 } << u"Deep learning"_s
        << QStringList { u"Clemens von dem Bussche"_s, u"Jane Doe"_s };
    QTest::newRow("initials before von dem keep both particles")
        << u"Deep learning\nU. A. Park, C. von dem Bussche, and F. N. Nov\u00E1k\nbody"_s
        << QList<int> { 2, 1, -1 } << u"Deep learning"_s
        << QStringList { u"U A Park"_s, u"C von dem Bussche"_s, u"F N Nov\u00E1k"_s };
    // A family name of more words broken at a line's end: after an Irish name's prefix, and
    // before a family name that its elided particle opens.
    QTest::newRow("an Irish family name in capitals broken after Mac")
        << u"Deep learning\nA. \u010CERM\u00C1KOV\u00C1, SEUNG C. BAEK AND CIAR\u00C1N F. MAC\n"
           "GIOLLA PH\u00C1DRAIG\nbody"_s
        << QList<int> { 2, 1, 1, -1 } << u"Deep learning"_s
        << QStringList { u"A \u010CERM\u00C1KOV\u00C1"_s, u"SEUNG C BAEK"_s,
               u"CIAR\u00C1N F MAC GIOLLA PH\u00C1DRAIG"_s };
    QTest::newRow("an Irish family name in capitals broken after Mac below a broken name")
        << u"Deep learning\nJUAN CARLOS VILHJ\u00C1LMSD\u00D3TTIR, CERYS J. FALEOLO, YERLAN\n"
           "A. \u010CERM\u00C1KOV\u00C1, SEUNG C. BAEK AND CIAR\u00C1N F. MAC\nGIOLLA PH\u00C1DRAIG\nbody"_s
        << QList<int> { 2, 1, 1, 1, -1 } << u"Deep learning"_s
        << QStringList { u"JUAN CARLOS VILHJ\u00C1LMSD\u00D3TTIR"_s, u"CERYS J FALEOLO"_s,
               u"YERLAN A \u010CERM\u00C1KOV\u00C1"_s, u"SEUNG C BAEK"_s,
               u"CIAR\u00C1N F MAC GIOLLA PH\u00C1DRAIG"_s };
    QTest::newRow("a name in capitals broken before its family name and suffix")
        << u"Deep learning\nCORMAC FITZGERALD, TUDOR HASHIMOTO, JAMES\n"
           "WHITAKER SR., CARLOS EDUARDO OLIVEIRA SANTOS AND AMINE BEN HAMIDA\nbody"_s
        << QList<int> { 2, 1, 1, -1 } << u"Deep learning"_s
        << QStringList { u"CORMAC FITZGERALD"_s, u"TUDOR HASHIMOTO"_s, u"JAMES WHITAKER"_s,
               u"CARLOS EDUARDO OLIVEIRA SANTOS"_s, u"AMINE BEN HAMIDA"_s };
    QTest::newRow("a name in capitals broken before its elided family name")
        << u"Deep learning\nLEILA OKONKWO-BRIGHT, SULEV MART\u00CDNEZ, MARIA GRAZIA\n"
           "DELL\u2019ORTO, BEATRIZ RUIZ AND DAGRUN LOWE\nbody"_s
        << QList<int> { 2, 1, 1, -1 } << u"Deep learning"_s
        << QStringList { u"LEILA OKONKWO-BRIGHT"_s, u"SULEV MART\u00CDNEZ"_s,
               u"MARIA GRAZIA DELL\u2019ORTO"_s, u"BEATRIZ RUIZ"_s, u"DAGRUN LOWE"_s };
    QTest::newRow("a name broken between its given names over a line of names with marks")
        << u"Deep learning\nJane Doe, 1 Quilla Gr\u00F6nholm, 3 Maria Grazia\n"
           "Dell\u2019Orto, 3, 2 Kaito Abenova, 3, 1 and Wei Zhang 2\n1\n"
           "Aarhus Universitet, Aarhus, Denmark\nbody"_s
        << QList<int> { 2, 1, 1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"Quilla Gr\u00F6nholm"_s, u"Maria Grazia Dell\u2019Orto"_s,
               u"Kaito Abenova"_s, u"Wei Zhang"_s };
    QTest::newRow("an Irish family name broken after Mac over a line of names with marks")
        << u"Deep learning\nJane Doe, 1 Quilla Gr\u00F6nholm, 3 Ciar\u00E1n M. Mac\n"
           "Giolla Ph\u00E1draig, 3, 2 Kaito Abenova, 3, 1 and Wei Zhang 2\n1\n"
           "Aarhus Universitet, Aarhus, Denmark\nbody"_s
        << QList<int> { 2, 1, 1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"Quilla Gr\u00F6nholm"_s,
               u"Ciar\u00E1n M Mac Giolla Ph\u00E1draig"_s, u"Kaito Abenova"_s, u"Wei Zhang"_s };
    QTest::newRow("an Irish family name broken after Mac, no initials before it")
        << u"Deep learning\nJane Doe, 1 Quilla Gr\u00F6nholm, 3 Ciar\u00E1n Mac\n"
           "Giolla Ph\u00E1draig, 3, 2 Kaito Abenova, 3, 1 and Wei Zhang 2\n1\n"
           "Aarhus Universitet, Aarhus, Denmark\nbody"_s
        << QList<int> { 2, 1, 1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"Quilla Gr\u00F6nholm"_s,
               u"Ciar\u00E1n Mac Giolla Ph\u00E1draig"_s, u"Kaito Abenova"_s, u"Wei Zhang"_s };
    // A chapter's note of the edited volume it stands in, at the page's foot below the body,
    // names the book's editors, however the classifiers read its first line.
    QTest::newRow("the editors in a chapter's note of its book are no authors")
        << u"<size 17>Deep learning of the\nsoil\n<size 12>Jane Doe, Wei Zhang,\nand Tomas af\n"
           "Klint\n<size 9>Uniwersytet Warszawski, Warszawa, Poland\n"
           "Universidade de S\u00E3o Paulo, S\u00E3o Paulo, Brazil\n"
           "of long standing interest in the field. We describe\n"
           "the data, the method and the experiments in turn,\n<size 14>Introduction\n"
           "<size 12>The present work addresses a problem of long standing in-\n"
           "terest in the field. We describe the data, the method and\n"
           "<size 8>In: Marguerite Kask, Mari Lind, and Els Van\n"
           "den Abeele (eds.), Women Writers of the Enlightenment, pp. 659\u2013\n"
           "662. Leiden: Brill, 2001.\n<size 12>659"_s
        << QList<int> { 2, 2, 1, 1, 1, -1, 1, -1, -1, -1, -1, -1, 1, -1, -1, -1 }
        << u"Deep learning of the soil"_s
        << QStringList { u"Jane Doe"_s, u"Wei Zhang"_s, u"Tomas af Klint"_s };
    // A course paper's title page: the course's code and number run together, its section.
    QTest::newRow("an instructor below a course by its code, section and name is no author")
        << u"Deep learning\nJane Doe and Wei Zhang\n10184713, 91093021\nMay 4, 2019\n"
           "Uniwersytet Warszawski\nLING3142 L03 Syntactic Theory\nFor: Professor Anna von Platen\nbody"_s
        << QList<int> { 2, 1, -1, -1, -1, 1, 1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"Wei Zhang"_s };
    QTest::newRow("the names above the course that the classifiers left out")
        << u"Deep learning\nJane Doe and Wei Zhang\nPHIL 240: Philosophy of Mind\n"
           "Professor John Smith\nbody"_s
        << QList<int> { 2, -1, -1, 1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"Wei Zhang"_s };
    // A thesis' title page: the department, the student's name over the student's number, the
    // advisors side by side under their labels, read a row at a time.
    QTest::newRow("a thesis' advisors under their labels are no authors")
        << u"Deep learning\nDepartment of Physics\nJane Doe\nID number 1770305\nAdvisor\n"
           "Co-Advisor\nProf. Mthunzi Mabuza\nDr. Wei Zhang\nAcademic Year 2020/2021\nbody"_s
        << QList<int> { 2, -1, 1, -1, 2, 1, 1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s };
    // Side by side, the advisors' titles may stand alone over names wrapped below them, one
    // column read after the other.
    QTest::newRow("a thesis' advisor whose name wraps below a title alone is no author")
        << u"Deep learning\nDepartment of Physics\nJane Doe\nID number 1770305\nAdvisor\n"
           "Co-Advisor\nProf.\nMar\u00EDa del Pilar S\u00E1nchez-\nVizca\u00EDno\nDr. Wei Zhang\n"
           "Academic Year 2020/2021\nbody"_s
        << QList<int> { 2, -1, 1, -1, 2, 1, 1, 1, 1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s };
    QTest::newRow("a thesis' advisor below a title alone over the other titled advisor")
        << u"Deep learning\nDepartment of Physics\nJane Doe\nID number 1770305\nAdvisor\n"
           "Co-Advisor\nProf.\nDr. Wei Zhang\nMar\u00EDa del Pilar S\u00E1nchez-\nVizca\u00EDno\n"
           "Academic Year 2020/2021\nbody"_s
        << QList<int> { 2, -1, 1, -1, 2, 1, 1, -1, 1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s };
    QTest::newRow("a thesis' examiners below the line that introduces them are no authors")
        << u"Deep learning\nJane Doe\nID number 1770305\nAcademic Year 2020/2021\n"
           "in front of a Board of Examiners composed by:\nProf. Pedro Dos Santos (chairman)\n"
           "Prof. Wei Zhang\nbody"_s
        << QList<int> { 2, 1, -1, -1, -1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s };
    // The examiners after their label, the last one's name wrapped at the line's end.
    QTest::newRow("the rest of a name wrapped after the examiners' label is no author")
        << u"Deep learning\nby\nJane Doe\nMay 2019\nExaminers: Professor Anna Lo Presti "
           "(Victoria University of Wellington), Prof. Thorsten\nvon Oettingen\nbody"_s
        << QList<int> { 2, -1, 1, -1, 1, 1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s };
    // Numbered affiliations run together in one paragraph, broken inside an institution's name
    // before its particle.
    QTest::newRow("an institution's words after its particle at a line's start are no name")
        << u"Volcanic ash plumes\nS. Tran 1,2 and N. Takahashi 3,4,\u2217\n1\nDepartment of "
           "Chemistry, Universidad Nacional Aut\u00F3noma de M\u00E9xico, Ciudad de M\u00E9xico, "
           "Mexico 2 Universidad de\nla Rep\u00FAblica, Montevideo, Uruguay 3 Physical Science and "
           "Engineering Division, Hacettepe \u00DCniversitesi, Ankara,\nTurkey 4 Department of "
           "Electrical and Computer Engineering, Pohang University of Science\nPohang, Republic "
           "of Korea\nbody"_s
        << QList<int> { 2, 1, -1, -1, -1, -1, -1, -1 } << u"Volcanic ash plumes"_s
        << QStringList { u"S Tran"_s, u"N Takahashi"_s };
    // An Italian family name's particle ("Dal Molin") is no word of its own: a given name alone
    // at a line's end goes on with the given name and family name below it.
    QTest::newRow("a given name alone before a given name and a family name with its particle")
        << u"Volcanic ash plumes\nJane Doe 1 , John Smith 2 , Pier\nPaolo Dal Molin 3 , Anna "
           "Cole 1\nbody"_s
        << QList<int> { 2, 1, 1, -1 } << u"Volcanic ash plumes"_s
        << QStringList { u"Jane Doe"_s, u"John Smith"_s, u"Pier Paolo Dal Molin"_s,
               u"Anna Cole"_s };
    // A journal's head above the title that the classifiers took for the title's, set in the
    // names' size: its words are the dictionary's, none a name's.
    QTest::newRow("a journal's name of plain words in the head above the title names no one")
        << u"<size 9>Philosophy & Public Affairs\nVol. 150, No. 10 (August 1988), pp. 1192\n"
           "<size 14>Assessment and Reconstruction of Supply Chains\n<size 9>Jane Doe and John "
           "Smith\n<size 10>body text of the paper that runs on\n"_s
        << QList<int> { 2, -1, 2, 1, -1 } << u"Assessment and Reconstruction of Supply Chains"_s
        << QStringList { u"Jane Doe"_s, u"John Smith"_s };
    // A note's address whose start the layout gives after its end: the country in its own
    // spelling tells the rest of an institution's name.
    QTest::newRow("an institution's last words before the country's own spelling are no name")
        << u"Volcanic ash plumes\nJane Doe and John Smith\nAut\u00F3noma de M\u00E9xico.\n"
           "Ph.D., Universidad Nacional\nbody"_s
        << QList<int> { 2, 1, 1, -1, -1 } << u"Volcanic ash plumes"_s
        << QStringList { u"Jane Doe"_s, u"John Smith"_s };
    // A report's cover: the names one a line, the affiliations below them set smaller.
    QTest::newRow("the last of the names one a line over the smaller affiliations")
        << u"<size 17>Deep learning\n<size 10>Authors\nJane Doe\nWei Zhang\nTariku Esposito\n"
           "<size 9>Faculty of Engineering, Universit\u00E4t Bern, Bern, Switzerland\n"
           "<size 10>body"_s
        << QList<int> { 2, -1, 1, 1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"Wei Zhang"_s, u"Tariku Esposito"_s };
    // A bilingual title page: the title's translation below it, set smaller; a subtitle in the
    // dictionary's words stays.
    QTest::newRow("a title's translation set smaller below it is no line of it")
        << u"<size 15>Nonlinear learning for coral bleaching with limited\nsupervision\n"
           "<size 13>Um estudo sobre dados experimentais e modelos t\u00E9rmicos\n"
           "<size 11>Jane Doe\nThe body text of the paper goes on in its own size, the most\n"
           "frequent one of the page, for a few lines\n<size 8>1 A footnote"_s
        << QList<int> { 2, 2, 2, 1, -1, -1, -1 }
        << u"Nonlinear learning for coral bleaching with limited supervision"_s
        << QStringList { u"Jane Doe"_s };
    QTest::newRow("a subtitle set smaller below the title stays its line")
        << u"<size 15>Nonlinear learning for coral bleaching with limited\nsupervision\n"
           "<size 13>A study of experimental data and thermal models\n"
           "<size 11>Jane Doe\nThe body text of the paper goes on in its own size, the most\n"
           "frequent one of the page, for a few lines\n<size 8>1 A footnote"_s
        << QList<int> { 2, 2, 2, 1, -1, -1, -1 }
        << u"Nonlinear learning for coral bleaching with limited supervision: A study of "
           "experimental data and thermal models"_s
        << QStringList { u"Jane Doe"_s };
    // A report's cover: the sponsor below the label that introduces it, its contract.
    QTest::newRow("a report's sponsor below its label is no author")
        << u"Deep learning\nPrepared by\nJane Doe\nPrepared for\nNorwegian Public Roads "
           "Administration\nUnder Contract N00014-16-D-7830\nbody"_s
        << QList<int> { 2, -1, 1, -1, 1, 1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s };
    QTest::newRow("a report's sponsor below its label in capitals is no author")
        << u"Deep learning\nPREPARED BY\nJane Doe\nPREPARED FOR\nNorwegian Public Roads "
           "Administration\nbody"_s
        << QList<int> { 2, -1, 1, -1, 1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s };
    // The labels' words compared as their pattern compares them, also at the label's start.
    for (const QString &label : { u"THESIS ADVISOR:"_s, u"\u017Fupervisor:"_s }) {
        QTest::addRow("a thesis's advisor below the label is no author: %s", qPrintable(label))
            << u"Deep learning\nJane Doe\n"_s + label + u"\nProfessor Wei Zhang\nbody"_s
            << QList<int> { 2, 1, -1, 1, -1 } << u"Deep learning"_s
            << QStringList { u"Jane Doe"_s };
    }
    // A report's title page: the authors with their roles below "Prepared by", the sign-offs
    // under their labels, read a column at a time.
    QTest::newRow("a report's sign-offs under their labels are no authors")
        << u"Deep learning\nPrepared by\nJane Doe, Data Analyst\nReviewed by:\nApproved by:\n"
           "Wei Zhang, Senior Scientist\nJohn Smith, Director\nbody"_s
        << QList<int> { 2, -1, 1, -1, -1, 1, 1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s };
    QTest::newRow("a report's sign-offs below the rest of the authors' column are no authors")
        << u"Deep learning\nAuthors\nJane Doe\nReviewed by:\nApproved by:\n"
           "Project Lead, Lund University\nWei Zhang, Senior Scientist\nJohn Smith, Director\nbody"_s
        << QList<int> { 2, -1, 1, -1, -1, -1, 1, 1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s };
    QTest::newRow("the last author over a report's sign-off labels and its label are no title")
        << u"Deep learning\nAuthors\nJane Doe\nWei Zhang\nReviewed by:\nApproved by:\n"
           "Project Lead, Lund University\nTechnical Editor, Lund University\n"
           "John Smith, Senior Scientist\nAnna Berg, Director\nbody"_s
        << QList<int> { 2, 2, 1, -1, 2, 2, 1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"Wei Zhang"_s };
    QTest::newRow("the body over a report's number, the larger title below it left out")
        << u"<size 13>Coastal Systems Laboratory\n<size 10>TR-2019-05\n<size 17>Deep learning\n"
           "<size 10>Authors\nJane Doe\nWei Zhang\nbody"_s
        << QList<int> { 2, -1, -1, -1, 1, 1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"Wei Zhang"_s };
    QTest::newRow("a title's first line labelled as names, its phrase going on over a report's "
                  "label, is the title's")
        << u"<size 13>Coastal Systems Laboratory\n<size 10>TR-2019-05\n<size 17>A Semi-Supervised "
           "Deconvolution Approach to\nGroundwater Flow\n<size 10>Prepared by\nJane Doe, Project "
           "Lead\nWei Zhang, Field Engineer\nbody"_s
        << QList<int> { -1, -1, 1, 2, 2, 1, 1, -1 }
        << u"A Semi-Supervised Deconvolution Approach to Groundwater Flow"_s
        << QStringList { u"Jane Doe"_s, u"Wei Zhang"_s };
    QTest::newRow("the label over a report's names is no line of the title")
        << u"Deep learning\nPrepared by\nJane Doe\nbody"_s << QList<int> { 2, 2, 1, -1 }
        << u"Deep learning"_s << QStringList { u"Jane Doe"_s };
    QTest::newRow("the body over a report's short number is no line of the title")
        << u"Coastal Systems Laboratory\nTR-2019-05\nDeep learning\nJane Doe\nbody"_s
        << QList<int> { 2, -1, 2, 1, -1 } << u"Deep learning"_s << QStringList { u"Jane Doe"_s };
    // A book review: the entries of the books it reviews below its title, the review's
    // author below the review.
    QTest::newRow("a reviewed book's entry names no author of the review")
        << u"Deep learning\nCrop Yields and the Urban Traffic Networks, 1772\u20131969. "
           "By Kelechi\nRuiz-Tagle. Pittsburgh: University of Pittsburgh Press, 2005. "
           "Pp. xiv + 417. $26.00\n(cloth).\nThe body text of the review ends with its "
           "sentence.\nJane Doe\nUniversity of Oxford\nbody"_s
        << QList<int> { 2, 1, 1, -1, -1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s };
    // The entry may end with its ISBN or its binding instead of its count of pages.
    for (const QString &end :
        { u"ISBN 978-0-8229-4123-5.\n(paperback)."_s, u"xiv, 417 pages.\n(hardcover)."_s }) {
        QTest::addRow("a reviewed book's entry that ends: %s", qPrintable(end.section(u'\n', 1)))
            << u"Deep learning\nCrop Yields and the Urban Traffic Networks, 1772\u20131969. "
               "By Kelechi\nRuiz-Tagle. Pittsburgh: University of Pittsburgh Press, 2005. "_s
                + end
                + u"\nThe body text of the review ends with its sentence.\nJane Doe\n"
                  "University of Oxford\nbody"_s
            << QList<int> { 2, 1, 1, -1, -1, 1, -1, -1 } << u"Deep learning"_s
            << QStringList { u"Jane Doe"_s };
    }
    QTest::newRow("a review's signature in capitals over its institution")
        << u"Deep learning\nCrop Yields and the Urban Traffic Networks, 1772\u20131969. "
           "By Kelechi\nRuiz-Tagle. Pittsburgh: University of Pittsburgh Press, 2005. "
           "Pp. xiv + 417. $26.00\n(cloth).\nThe body text of the review ends with its "
           "sentence.\nJANE M. DOE\nVilnius University\nbody"_s
        << QList<int> { 2, -1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"JANE M DOE"_s };
    QTest::newRow("a reviewed book's entry broken in its count of pages")
        << u"Deep learning\nMicrobial Communities and the Graph Neural Networks, 1775\u20131954. "
           "Edited by Aoife\nN\u00ED Chonaill and Aroha Heikkinen. Chicago: University of Chicago "
           "Press, 2019. Pp.\nxiv + 368. $42.00 (cloth).\nComposite Materials and the Urban "
           "Traffic Networks, 1842\u20131941. By Ottilie\nVermeulen-Botha. Cambridge, MA: MIT "
           "Press, 2021. "
           "Pp. viii +\n415. $46.00 (cloth).\nThe body text of the review ends with its sentence.\n"
           "Jane Doe\nUniversity of Oxford\nbody"_s
        << QList<int> { 2, 1, 1, -1, 1, 1, -1, -1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s };
    QTest::newRow("a review's signature over its institution that the classifiers left out")
        << u"Deep learning\nCrop Yields and the Urban Traffic Networks, 1772\u20131969. "
           "By Kelechi\nRuiz-Tagle. Pittsburgh: University of Pittsburgh Press, 2005. "
           "Pp. xiv + 417. $26.00\n(cloth).\nThe body text of the review ends with its "
           "sentence.\nJane Doe\nUniversity of Oxford\nbody"_s
        << QList<int> { 2, -1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s };
    // A humanities article: the authors below the abstract and its key words.
    QTest::newRow("a name before its institution below the key words")
        << u"<size 17>Deep learning\n<size 10>Abstract: The body text of the paper goes on in "
           "its own size.\nKeywords: history, archives\nJane Doe, University of Oxford, Oxford, "
           "UK\n1 Introduction\nbody"_s
        << QList<int> { 2, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s };
    QTest::newRow("names over their institutions below the key words")
        << u"<size 17>Deep learning\n<size 10>Abstract: The body text of the paper goes on in "
           "its own size.\nKeywords: history, archives\nJane Doe\nUniversity of Oxford\n"
           "Wei Zhang\nLund University\n1 Introduction\nbody"_s
        << QList<int> { 2, -1, -1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"Wei Zhang"_s };
    QTest::newRow("the first of the names below the key words that the classifiers left out")
        << u"<size 17>Deep learning\n<size 10>Abstract: The body text of the paper goes on in "
           "its own size.\nKeywords: history, archives\nJane Doe, University of Oxford, Oxford, "
           "UK\nWei Zhang, Lund University, Lund, Sweden\nAnna Berg, Aarhus University, Aarhus, "
           "Denmark\n1 Introduction\nbody"_s
        << QList<int> { 2, -1, -1, -1, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"Wei Zhang"_s, u"Anna Berg"_s };
    QTest::newRow("names below key words over two lines")
        << u"<size 17>Deep learning\n<size 10>Abstract: The body text of the paper goes on in "
           "its own size.\nKeywords: history, archives, social networks,\nclimate change\n"
           "Jane Doe, Department of History, University of Oxford, Oxford,\nUnited Kingdom\n"
           "Wei Zhang, Lund University, Lund, Sweden\n1 Introduction\nbody"_s
        << QList<int> { 2, -1, -1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"Wei Zhang"_s };
    // Six names whose addresses run over two lines fill more lines than a list without them.
    QTest::newRow("a long list of signed names with addresses over two lines")
        << u"<size 17>Deep learning\n<size 10>Abstract: The body text of the paper goes on in "
           "its own size.\nKeywords: history, archives\nJane Doe, Department of History, "
           "University of Oxford,\nOxford, UK\nWei Zhang, Department of History, Lund "
           "University,\nLund, Sweden\nAnna Berg, Department of History, Aarhus University,\n"
           "Aarhus, Denmark\nOmar Haddad, Department of History, Cairo University,\nGiza, "
           "Egypt\nLiis Tamm, Department of History, University of Tartu,\nTartu, Estonia\n"
           "Mei Lin, Department of History, Peking University,\nBeijing, China\n1 "
           "Introduction\nbody"_s
        << QList<int> { 2, -1, -1, -1, -1, 1, -1, 1, -1, 1, -1, 1, -1, 1, -1, -1, -1 }
        << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"Wei Zhang"_s, u"Anna Berg"_s, u"Omar Haddad"_s,
               u"Liis Tamm"_s, u"Mei Lin"_s };
    QTest::newRow("names below key words broken after a word")
        << u"<size 17>Deep learning\n<size 10>Abstract: The body text of the paper goes on in "
           "its own size.\nKeywords: history, archives, social\nnetworks, climate change\n"
           "Jane Doe, University of Oxford, Oxford, UK\nWei Zhang, Lund University, Lund, "
           "Sweden\n1 Introduction\nbody"_s
        << QList<int> { 2, -1, -1, -1, -1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"Wei Zhang"_s };
    // An address broken inside a name ("Seoul, Republic" over "of Korea", "Kapodistrian
    // University" over "of Athens"), the first name left out by the classifiers.
    QTest::newRow("signed names whose addresses break before a word in lower case")
        << u"<size 17>Deep learning\n<size 10>Abstract: The body text of the paper goes on in "
           "its own size.\nKeywords: history, archives\nJane Doe, Seoul National University, "
           "Seoul, Republic\nof Korea\nWei Zhang, National and Kapodistrian University\nof "
           "Athens, Athens, Greece\nAnna Berg, Aarhus University, Aarhus, Denmark\n1 "
           "Introduction\nbody"_s
        << QList<int> { 2, -1, -1, -1, -1, 1, -1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"Wei Zhang"_s, u"Anna Berg"_s };
    // Blocks stacked one a line in the text's size: the last block's names below the block above,
    // whose institution's word ends a Swedish compound.
    QTest::newRow("names below an affiliation that a compound's last word names")
        << u"Deep learning\nJane Doe\nSveriges lantbruksuniversitet\nUppsala, Sweden\n"
           "e-mail: j.doe@example.org\nJohn Smith and Anna Berg\nSchool of Physics\nbody"_s
        << QList<int> { 2, 1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"John Smith"_s, u"Anna Berg"_s };
    // A report's documentation page repeats the cover's names, family name first.
    QTest::newRow("names repeated family name first are found once")
        << u"Deep learning\nJane Doe and John Smith\nUniversity of Oxford, Oxford, UK\n"
           "4. AUTHOR(S): Doe, Jane; Smith, John\nbody"_s
        << QList<int> { 2, 1, -1, 1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"John Smith"_s };
    QTest::newRow("a thesis' line of its defence labelled title is no title")
        << u"Deep learning\nJane Doe\nID number 1770305\nAcademic Year 2020/2021\n"
           "Thesis not yet defended\nbody"_s
        << QList<int> { -1, 1, -1, -1, 2, -1 } << QString() << QStringList { u"Jane Doe"_s };
    QTest::newRow("the student's name over the student's number that the classifiers left out")
        << u"Deep learning\nDepartment of Physics\nJane Doe\nID number 1770305\nAdvisor\n"
           "Prof. Mthunzi Mabuza\nAcademic Year 2020/2021\nbody"_s
        << QList<int> { 2, -1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s };
    // Names with the numbers of their affiliations over the numbered list of them, which the
    // classifiers left out, a float above the title.
    QTest::newRow("names with numbers over the numbered affiliations that the classifiers left out")
        << u"Research\nMapping of Turbulent Flows\nJane Doe 1 , Wei Zhang 23 , Pedro Dos\nSantos 2\n"
           "1 Department of Chemistry, ETH Z\u00FCrich, Z\u00FCrich, Switzerland, 2 Aarhus "
           "Universitet, Aarhus, Denmark, 3 Kyoto University, Kyoto, Japan\nbody"_s
        << QList<int> { -1, -1, -1, -1, -1, -1 } << QString()
        << QStringList { u"Jane Doe"_s, u"Wei Zhang"_s, u"Pedro Dos Santos"_s };
    // A list in capitals, each name with its raised mark, broken inside a double family name
    // before the letter that joins its two names; with its full stop that letter is an
    // initial and opens the next name.
    const auto brokenInCapitals = [](const QString &rest) {
        return u"<size 18>Deep learning\n<size 14>KEMAL LUONG <size 4>1 <size 14>, MARIA DO CARMO "
               "SOUSA\n"_s
            + rest + u" <size 4>2 <size 14>, LI LIU <size 4>4\n<size 10>body"_s;
    };
    QTest::newRow("a double family name in capitals broken before its joining E")
        << brokenInCapitals(u"E CASTRO"_s) << QList<int> { 2, 1, 1, -1 } << u"Deep learning"_s
        << QStringList { u"KEMAL LUONG"_s, u"MARIA DO CARMO SOUSA e CASTRO"_s, u"LI LIU"_s };
    QTest::newRow("a double family name in capitals broken before its joining Y")
        << brokenInCapitals(u"Y CAJAL"_s) << QList<int> { 2, 1, 1, -1 } << u"Deep learning"_s
        << QStringList { u"KEMAL LUONG"_s, u"MARIA DO CARMO SOUSA y CAJAL"_s, u"LI LIU"_s };
    QTest::newRow("an initial in capitals with its full stop below a name in capitals")
        << brokenInCapitals(u"E. CASTRO"_s) << QList<int> { 2, 1, 1, -1 } << u"Deep learning"_s
        << QStringList { u"KEMAL LUONG"_s, u"MARIA DO CARMO SOUSA"_s, u"E CASTRO"_s, u"LI LIU"_s };
    // The corresponding author's star stands between the last name and its numbers, that name
    // broken after its initial or before its particle.
    QTest::newRow("names over the numbered affiliations, the last starred below its initial")
        << u"Research\nMapping of Turbulent Flows\nJane Doe 1 , Wei L. Zhang 23 , Eero G.\n"
           "Singh *,23\n1 Department of Chemistry, ETH Z\u00FCrich, Z\u00FCrich, Switzerland, 2 "
           "Aarhus Universitet, Aarhus, Denmark, 3 Kyoto University, Kyoto, Japan\nbody"_s
        << QList<int> { -1, -1, -1, -1, -1, -1 } << QString()
        << QStringList { u"Jane Doe"_s, u"Wei L Zhang"_s, u"Eero G Singh"_s };
    QTest::newRow("names over the numbered affiliations, the last starred below its particle")
        << u"Research\nMapping of Turbulent Flows\nJane Doe 12 , Olga E. Rautenbach 4 , Annelies B.\n"
           "de Wit *,32\n1 Department of Chemistry, ETH Z\u00FCrich, Z\u00FCrich, Switzerland, 2 "
           "Aarhus Universitet, Aarhus, Denmark, 3 Kyoto University, Kyoto, Japan\nbody"_s
        << QList<int> { -1, -1, -1, -1, -1, -1 } << QString()
        << QStringList { u"Jane Doe"_s, u"Olga E Rautenbach"_s, u"Annelies B de Wit"_s };
    QTest::newRow("a list in capitals over its author line in capitals, a name broken between")
        << u"Deep learning\nPETRA QUISPE, JEAN-S\u00C9BASTIEN L\u00C9VESQUE-GAGNON, ANA SOF\u00CDA\n"
           "RAM\u00CDREZ DE ARELLANO, AND ANNELIES DE WIT\nUniversity of Alberta, Edmonton\nbody"_s
        << QList<int> { 2, -1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"PETRA QUISPE"_s, u"JEAN-S\u00C9BASTIEN L\u00C9VESQUE-GAGNON"_s,
               u"ANA SOF\u00CDA RAM\u00CDREZ DE ARELLANO"_s, u"ANNELIES DE WIT"_s };
    QTest::newRow("a title page's lines above a lone \"by\" that the classifiers left out")
        << u"Global forecasting of medical images: A systematic\nreview\nby\nJane Doe\n"
           "A thesis submitted in conformity with the requirements\nbody"_s
        << QList<int> { -1, -1, 2, 1, -1, -1 }
        << u"Global forecasting of medical images: A systematic review"_s
        << QStringList { u"Jane Doe"_s };
    // Three lines of names over the list, the last with a name's last word alone; the running
    // head of page 2, cut short, was labelled a name.
    QTest::newRow("three lines of names with numbers over the numbered affiliations")
        << u"Research\nMapping of Turbulent Flows\nJane Doe 1 , Wei Zhang 23 , Kofi Mensah 13 , Ingvild\n"
           "J\u00E4rvinen-Lahti 34 , Bolat Zhumabekova 24 , Mihai Oyelaran *,1 , Pedro Dos\nSantos 2\n"
           "1 Department of Chemistry, ETH Z\u00FCrich, Z\u00FCrich, Switzerland, 2 Aarhus "
           "Universitet, Aarhus, Denmark, 3 Kyoto University, Kyoto, Japan, 4 Universitetet i Oslo, "
           "Oslo, Norway\nbody\nJane Doe \u2022 Wei Zhang \u2022 Kofi Mensah \u2022 Ingvild "
           "J\u00E4rvinen-Lahti \u2022 Bolat Zhumabekova \u2022 Mihai Oyelaran \u2022 Pedro Dos Sant"_s
        << QList<int> { -1, -1, -1, -1, -1, -1, -1, 1 } << QString()
        << QStringList { u"Jane Doe"_s, u"Wei Zhang"_s, u"Kofi Mensah"_s, u"Ingvild J\u00E4rvinen-Lahti"_s,
                         u"Bolat Zhumabekova"_s, u"Mihai Oyelaran"_s, u"Pedro Dos Santos"_s };
    // A collaboration's list of more than twenty names below the title that the classifiers
    // left unlabelled, the numbers of the affiliations on lines of their own, is read to its end.
    QTest::newRow("a collaboration's long list of names below the title read to its end")
        << u"<size 17>Deep learning\n<size 11>(LUMEN Collaboration)\n"
           "Jane Doe 1 , Wei Zhang 2 , Anna Berg 3 , Omar Haddad 1 , Liis Tamm 2 , Mei Lin 3 ,\n"
           "Kofi Mensah 1 , Sara Olsen 2 , Ivan Petrov 3 , Lena Vogel 1 , Raj Patel 2 , "
           "Nina Kowalski 3 ,\n"
           "Tomas Novak 1 , Ewa Nowak 2 , Hugo Martin 3 , Ines Costa 1 , Paulo Silva 2 , "
           "Maria Rossi 3 ,\n"
           "Jonas Berg 1 , Emma Fischer 2 , Luca Bianchi 3 , Aiko Tanaka 1 , Carlos Ruiz 2 , "
           "Sofia Lopez 3 ,\nPia Lund 1 , Rui Sousa 2\n"
           "<size 7>1\n<size 9>Lund University, Lund, Sweden\n<size 7>2\n<size 9>Aarhus University, "
           "Aarhus, Denmark\n<size 10>body text of the paper\nmore body text"_s
        << QList<int> { 2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"Wei Zhang"_s, u"Anna Berg"_s, u"Omar Haddad"_s,
               u"Liis Tamm"_s, u"Mei Lin"_s, u"Kofi Mensah"_s, u"Sara Olsen"_s, u"Ivan Petrov"_s,
               u"Lena Vogel"_s, u"Raj Patel"_s, u"Nina Kowalski"_s, u"Tomas Novak"_s,
               u"Ewa Nowak"_s, u"Hugo Martin"_s, u"Ines Costa"_s, u"Paulo Silva"_s,
               u"Maria Rossi"_s, u"Jonas Berg"_s, u"Emma Fischer"_s, u"Luca Bianchi"_s,
               u"Aiko Tanaka"_s, u"Carlos Ruiz"_s, u"Sofia Lopez"_s, u"Pia Lund"_s, u"Rui Sousa"_s };
    QTest::newRow("an instructor named without a title below the course is no author")
        << u"Deep learning\nJane Doe and Wei Zhang\nHIST 455: Seminar in Early Modern Europe\n"
           "Anna Berg\nbody"_s
        << QList<int> { 2, 1, 1, 1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"Wei Zhang"_s };
    QTest::newRow("a family name in capitals below a list that sets them so is a name's rest")
        << u"Deep learning\nWei ZHANG, Jane\nDOE\nbody"_s << QList<int> { 2, 1, 1, -1 }
        << u"Deep learning"_s << QStringList { u"Wei ZHANG"_s, u"Jane Doe"_s };
    QTest::newRow("names of two author lines in order")
        << u"Maria Garcia1, John Smith2\nLaura Rossi"_s << QList<int> { 1, 1 } << QString()
        << QStringList { u"Maria Garcia"_s, u"John Smith"_s, u"Laura Rossi"_s };
    QTest::newRow("an author line the parser rejects adds nothing")
        << u"Smith, Jones and Brown\nJohn Smith"_s << QList<int> { 1, 1 } << QString()
        << QStringList { u"John Smith"_s };
    QTest::newRow("labels other than 1 and 2 are ignored")
        << u"Deep learning\nJohn Smith\nMaria Garcia"_s << QList<int> { 2, 0, 3 }
        << u"Deep learning"_s << QStringList {};
    QTest::newRow("a cover page's title and names are not repeated")
        << u"Deep learning\nfor parsing\nJohn Smith\nRepository\nDeep learning for\nparsing\n"
           "John Smith1, Maria Garcia2"_s
        << QList<int> { 2, 2, 1, -1, 2, 2, 1 } << u"Deep learning for parsing"_s
        << QStringList { u"John Smith"_s, u"Maria Garcia"_s };
    QTest::newRow("a running head in capitals is not repeated")
        << u"Deep learning\nbody\nDEEP LEARNING"_s << QList<int> { 2, -1, 2 } << u"Deep learning"_s
        << QStringList {};
    QTest::newRow("a different second title block is kept")
        << u"Deep learning\nbody\nfor parsing"_s << QList<int> { 2, -1, 2 }
        << u"Deep learning for parsing"_s << QStringList {};
    const QString body = u"\n<size 10>body text of the paper\nmore body text"_s;
    // A bilingual page's title over its translation, set smaller.
    // A title's phrase that ends in a symbol set on a line of its own in the title's size.
    QTest::newRow("a symbol alone below a title's line that ends in a preposition is its end")
        << u"<size 17>Towards robust synthesis of rainfall extremes from noisy\nobservations "
           "using adaptive approach in\nR2\n<size 14>Optimizaci\u00F3n del consumo de agua en "
           "riego\n<size 11>Jane Doe 1 , Wei Zhang 2\n<size 7>1 Kyoto University, Kyoto, Japan"_s
            + body + body + body
        << QList<int> { 2, 2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 }
        << u"Towards robust synthesis of rainfall extremes from noisy observations using "
           "adaptive approach in R2"_s
        << QStringList { u"Jane Doe"_s, u"Wei Zhang"_s };
    QTest::newRow("a symbol alone below a title's line in capitals that ends in a preposition")
        << u"<size 17>VARIATIONAL TRIANGULATION\nFOR BIRD MIGRATION AT SCALE IN\nL2\n<size "
           "14>Optimizaci\u00F3n del consumo de agua en riego\n<size 11>Jane Doe 1 , Wei Zhang "
           "2\n<size 7>1 Kyoto University, Kyoto, Japan"_s
            + body + body + body
        << QList<int> { 2, 2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 }
        << u"VARIATIONAL TRIANGULATION FOR BIRD MIGRATION AT SCALE IN L2"_s
        << QStringList { u"Jane Doe"_s, u"Wei Zhang"_s };
    QTest::newRow("a letter alone below a title's line that ends its phrase is no title's")
        << u"<size 17>Towards robust synthesis of rainfall extremes from noisy\nobservations "
           "using adaptive approaches\nB\n<size 14>Optimizaci\u00F3n del consumo de agua en "
           "riego\n<size 11>Jane Doe 1 , Wei Zhang 2\n<size 7>1 Kyoto University, Kyoto, Japan"_s
            + body + body + body
        << QList<int> { 2, 2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 }
        << u"Towards robust synthesis of rainfall extremes from noisy observations using "
           "adaptive approaches"_s
        << QStringList { u"Jane Doe"_s, u"Wei Zhang"_s };
    QTest::newRow("a title's translation below it, taken for names and for the title")
        << u"<size 17>Coastal Erosion and Rivers\n<size 12>Un enfoque estad\u00EDstico para la "
           "estimaci\u00F3n de abundancias en\nambientes fragmentados\n<size 10>Folake "
           "Adeyemi-Cole 1, Jane Doe 2 y John Smith 2"_s
            + body
        << QList<int> { 2, 1, 2, -1, -1, -1 } << u"Coastal Erosion and Rivers"_s
        << QStringList { u"Folake Adeyemi-Cole"_s, u"Jane Doe"_s, u"John Smith"_s };
    QTest::newRow("the end of a smaller line below the title, taken for the title's")
        << u"<size 17>Hospital Readmissions: A Case Study\n<size 12>Efectos del uso del suelo "
           "sobre comunidades de insectos en bosques\ntemplados\n<size 10>Jane Doe 1 y John "
           "Smith 2"_s
            + body
        << QList<int> { 2, -1, 2, 1, -1, -1 } << u"Hospital Readmissions: A Case Study"_s
        << QStringList { u"Jane Doe"_s, u"John Smith"_s };
    // The title left unlabelled, the lower-case end of its translation labelled title.
    QTest::newRow("a translation's end below an unlabelled title, taken for the title")
        << u"<size 17>How robust is inference of tidal energy?\n<size 12>Uma abordagem "
           "estat\u00EDstica para a estimativa de abund\u00E2ncias em\nambientes fragmentados\n"
           "<size 10>Jane Doe 1 e John Smith 2"_s
            + body
        << QList<int> { -1, -1, 2, 1, -1, -1 } << u"How robust is inference of tidal energy?"_s
        << QStringList { u"Jane Doe"_s, u"John Smith"_s };
    // The whole translation labelled title; a subtitle in the dictionary's words, labelled so
    // below an unlabelled title, stays the title's.
    QTest::newRow("a translation below an unlabelled title, taken for the title")
        << u"<size 17>How robust is inference of tidal energy?\n<size 12>Um estudo sobre solos "
           "tropicais e modelos t\u00E9rmicos\n<size 10>Jane Doe 1 e John Smith 2"_s
            + body
        << QList<int> { -1, 2, 1, -1, -1 } << u"How robust is inference of tidal energy?"_s
        << QStringList { u"Jane Doe"_s, u"John Smith"_s };
    QTest::newRow("a subtitle below an unlabelled title, taken for the title")
        << u"<size 17>How robust is inference of tidal energy?\n<size 12>A study of "
           "experimental data and thermal models\n<size 10>Jane Doe 1 and John Smith 2"_s
            + body
        << QList<int> { -1, 2, 1, -1, -1 }
        << u"How robust is inference of tidal energy?: A study of experimental data and thermal "
           "models"_s
        << QStringList { u"Jane Doe"_s, u"John Smith"_s };
    QTest::newRow("a translation's end below an unlabelled title, its first line taken for names")
        << u"<size 17>Dynamics and Simulation of Freight Rail\n<size 12>Efectos del uso del suelo "
           "sobre comunidades de insectos en bosques\ntemplados\n<size 10>Jane Doe 1 y John "
           "Smith 2"_s
            + body
        << QList<int> { -1, 1, 2, 1, -1, -1 } << u"Dynamics and Simulation of Freight Rail"_s
        << QStringList { u"Jane Doe"_s, u"John Smith"_s };
    // The title's last line or the whole title left unlabelled, the translation below it
    // taken for names and the names below that left out.
    QTest::newRow("a translation below a title whose last line is unlabelled, taken for names")
        << u"<size 17>How Resilient Is Calibration of Supply\nChains?\n<size 12>Efectos del uso "
           "del suelo sobre comunidades de insectos en bosques\ntemplados\n<size 10>Jane Doe 1 y "
           "John Smith 2"_s
            + body
        << QList<int> { 2, -1, 1, 2, -1, -1, -1 }
        << u"How Resilient Is Calibration of Supply Chains?"_s
        << QStringList { u"Jane Doe"_s, u"John Smith"_s };
    QTest::newRow("a translation below an unlabelled title, taken for names")
        << u"<size 17>Model and Regression of Freight Rail\n<size 12>Varia\u00E7\u00E3o espacial "
           "da diversidade em sistemas agr\u00EDcolas de altitude\n<size 10>Jane Doe 1,2 , John "
           "Roe 3 e Ann Lee 1"_s
            + body
        << QList<int> { -1, 1, -1, -1, -1 } << QString()
        << QStringList { u"Jane Doe"_s, u"John Roe"_s, u"Ann Lee"_s };
    QTest::newRow("a title in lower case alone in its size is the title")
        << u"<size 12>Journal of Things\n<size 17>mRNA vaccines and their uptake\n<size 10>Jane "
           "Doe"_s
            + body
        << QList<int> { -1, 2, 1, -1, -1 } << u"mRNA vaccines and their uptake"_s
        << QStringList { u"Jane Doe"_s };
    QTest::newRow("a title in lower case below a sentence in another size is the title")
        << u"<size 10>Accepted for publication.\n<size 17>iPhone apps for field surveys\n<size "
           "10>Jane Doe"_s
            + body
        << QList<int> { -1, 2, 1, -1, -1 } << u"iPhone apps for field surveys"_s
        << QStringList { u"Jane Doe"_s };
    QTest::newRow("a title broken in its size, its first line unlabelled")
        << u"<size 17>Deep learning for\nparsing\n<size 10>Jane Doe"_s + body
        << QList<int> { -1, 2, 1, -1, -1 } << u"Deep learning for parsing"_s
        << QStringList { u"Jane Doe"_s };
    QTest::newRow("a title broken in its size, both lines labelled")
        << u"<size 17>Deep learning for\nparsing\n<size 10>Jane Doe"_s + body
        << QList<int> { 2, 2, 1, -1, -1 } << u"Deep learning for parsing"_s
        << QStringList { u"Jane Doe"_s };
    QTest::newRow("a bilingual list broken after a given name goes on below")
        << u"<size 17>Coastal Erosion and Rivers\n<size 12>Efectos del uso del suelo sobre "
           "comunidades de insectos en bosques\ntemplados\n<size 10>Brynjar Ferrari <size 7>1 "
           "<size 10>, Amara Wei\u00DF <size 7>3,4 <size 10>, V\u0103n Long T\u00F4 <size 7>3,2 "
           "<size 10>, Leilani\nOyelaran <size 7>2 <size 10>y Anne-Sophie Kim-Lefebvre <size 7>3,1\n"
           "<size 9>1 Universidad Nacional Aut\u00F3noma de M\u00E9xico, Ciudad de M\u00E9xico, "
           "Mexico"_s
            + body
        << QList<int> { 2, 1, 2, -1, 1, 1, -1, -1 } << u"Coastal Erosion and Rivers"_s
        << QStringList { u"Brynjar Ferrari"_s, u"Amara Wei\u00DF"_s, u"V\u0103n Long T\u00F4"_s,
               u"Leilani Oyelaran"_s, u"Anne-Sophie Kim-Lefebvre"_s };
    QTest::newRow("a bilingual list broken after the given name of its last name goes on below")
        << u"<size 17>Coastal Erosion and Rivers\n<size 10>Ravi Shankar Iyer <size 7>1 <size 10>, "
           "Wiremu Karaca <size 7>2,1 <size 10>, J. P. dos Santos <size 7>4 <size 10>, Petra "
           "Sharma <size 7>4,1 <size 10>y Wiremu\nH\u00E4m\u00E4l\u00E4inen <size 7>2\n<size 9>1 "
           "Universidad Nacional Aut\u00F3noma de M\u00E9xico, Ciudad de M\u00E9xico, Mexico"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1, -1 } << u"Coastal Erosion and Rivers"_s
        << QStringList { u"Ravi Shankar Iyer"_s, u"Wiremu Karaca"_s, u"J P dos Santos"_s,
               u"Petra Sharma"_s, u"Wiremu H\u00E4m\u00E4l\u00E4inen"_s };
    // One name alone below the title, its family name in capitals before a given name the
    // lists hold, longer than an acronym mostly is or with a letter beyond ASCII (a history
    // article's Hungarian author); a short acronym before a given name stays an organisation's.
    const QString historyTitle
        = u"<size 18>A genetic inference approach to composite\n"
          "materials: Estates, Tenants and the Land Question\nbefore 1914\n"_s;
    QTest::newRow("a name alone, its family name in capitals before a listed given name")
        << historyTitle + u"<size 13>KOV\u00C1CS B\u00E1lint"_s + body
        << QList<int> { 2, 2, 2, 1, -1, -1 }
        << u"A genetic inference approach to composite materials: Estates, Tenants and the Land "
           "Question before 1914"_s
        << QStringList { u"B\u00E1lint Kov\u00E1cs"_s };
    QTest::newRow("a name alone, a short family name with an accent before a given name")
        << historyTitle + u"<size 13>SZAB\u00D3 Gergely"_s + body
        << QList<int> { 2, 2, 2, 1, -1, -1 }
        << u"A genetic inference approach to composite materials: Estates, Tenants and the Land "
           "Question before 1914"_s
        << QStringList { u"Gergely Szab\u00F3"_s };
    QTest::newRow("a short acronym before a listed given name is no name")
        << historyTitle + u"<size 13>INRA Paris"_s + body << QList<int> { 2, 2, 2, 1, -1, -1 }
        << u"A genetic inference approach to composite materials: Estates, Tenants and the Land "
           "Question before 1914"_s
        << QStringList {};
    QTest::newRow("a bilingual list broken after a given name before its joined last name")
        << u"<size 20>Towards Sparse Clustering of Quantum Dots\nand Financial Time Series with "
           "Missing Data\nUsing Spatial Dynamics\n<size 10>Ioana Davis <size 4>1,2 <size 10>, "
           "Ji-hoon Ng <size 4>2 <size 10>, Tamati Kamau <size 4>3,2 <size 10>, Jos\u00E9 "
           "Adebayo-Hughes <size 4>2 <size 10>, Hallgr\u00EDmur\nPetrovi\u0107 <size 4>3 "
           "<size 10>e Eszter Moreau <size 4>1\n1\n<size 6>Seoul National University, Seoul, "
           "Republic of Korea\n<size 4>2\n<size 6>Departamento de F\u00EDsica, Universidad de "
           "Chile, Santiago, Chile"_s
            + body
        << QList<int> { -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 }
        << u"Towards Sparse Clustering of Quantum Dots and Financial Time Series with Missing "
           "Data Using Spatial Dynamics"_s
        << QStringList { u"Ioana Davis"_s, u"Ji-hoon Ng"_s, u"Tamati Kamau"_s,
               u"Jos\u00E9 Adebayo-Hughes"_s, u"Hallgr\u00EDmur Petrovi\u0107"_s,
               u"Eszter Moreau"_s };
    QTest::newRow("a bilingual list broken after the given name before its last's initial")
        << u"<size 17>Coastal Erosion and Rivers\n<size 10>Ravi Shankar Iyer <size 7>1 <size 10>, "
           "Mateo S. de la Cruz <size 7>1,3 <size 10>, Hemi R. Vilhj\u00E1lmsd\u00F3ttir <size 7>3 "
           "<size 10>e Shirin\nA. Lopez-Garcia <size 7>2\n<size 9>1 Universidade de S\u00E3o "
           "Paulo, S\u00E3o Paulo, Brazil"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1, -1 } << u"Coastal Erosion and Rivers"_s
        << QStringList { u"Ravi Shankar Iyer"_s, u"Mateo S de la Cruz"_s,
               u"Hemi R Vilhj\u00E1lmsd\u00F3ttir"_s, u"Shirin A Lopez-Garcia"_s };
    QTest::newRow("a bilingual list broken after the particle of its last name")
        << u"<size 17>Coastal Erosion and Rivers\n<size 10>Ravi Shankar Iyer <size 7>1,2 "
           "<size 10>, Waltraud Le Roux <size 7>1,2 <size 10>, Agnieszka Tesfaye <size 7>3,1 "
           "<size 10>e Bartholom\u00E4us zu\nL\u00F6wenstein <size 7>3\n<size 9>1 Universidade "
           "de S\u00E3o Paulo, S\u00E3o Paulo, Brazil"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1, -1 } << u"Coastal Erosion and Rivers"_s
        << QStringList { u"Ravi Shankar Iyer"_s, u"Waltraud Le Roux"_s, u"Agnieszka Tesfaye"_s,
               u"Bartholom\u00E4us zu L\u00F6wenstein"_s };
    QTest::newRow("a French list's et before the last name")
        << u"<size 17>Coastal Erosion and Rivers\n<size 10>Vikram Tamm, Oluwatobi ter Horst et "
           "Mehmet S\u00F8rensen\n<size 9>Universit\u00E9 Paris-Saclay, Orsay, France"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1 } << u"Coastal Erosion and Rivers"_s
        << QStringList { u"Vikram Tamm"_s, u"Oluwatobi ter Horst"_s, u"Mehmet S\u00F8rensen"_s };
    QTest::newRow("a French list broken after the given name of its last name goes on below")
        << u"<size 17>Coastal Erosion and Rivers\n<size 10>Vikram Tamm, Petra P. Sharma et "
           "Wiremu\nK. Karaca\n<size 9>Universit\u00E9 Paris-Saclay, Orsay, France"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1, -1 } << u"Coastal Erosion and Rivers"_s
        << QStringList { u"Vikram Tamm"_s, u"Petra P Sharma"_s, u"Wiremu K Karaca"_s };
    QTest::newRow("a list broken after its last given name, raised marks after the name below")
        << u"<size 17>Coastal Erosion and Rivers\n<size 9>Li N. Sch\u00E4fer <size 6>1 <size 9>, "
           "K. Ramesh Babu <size 6>1,5\n<size 9>and Ottokar\nH. Tesfaye <size 6>1,3\n<size 8>"
           "Charles University, Prague, Czech Republic"_s
            + body
        << QList<int> { 2, 1, -1, 1, -1, -1, -1 } << u"Coastal Erosion and Rivers"_s
        << QStringList { u"Li N Sch\u00E4fer"_s, u"K Ramesh Babu"_s, u"Ottokar H Tesfaye"_s };
    QTest::newRow("a list broken after its last given name, its affiliation after the name below")
        << u"<size 17>Coastal Erosion and Rivers\n<size 9>Fenna F. Ruokolainen, Eero D. "
           "Przybyszewska, and Jelena\nF. Ekstr\u00F6m, Department of Electrical and Computer "
           "Engineering, KAIST, Daejeon, Republic of\nKorea\nFenna N. Uusitalo, Universidade de "
           "S\u00E3o Paulo, S\u00E3o Paulo, Brazil"_s
            + body
        << QList<int> { 2, 1, 1, -1, 1, -1, -1 } << u"Coastal Erosion and Rivers"_s
        << QStringList { u"Fenna F Ruokolainen"_s, u"Eero D Przybyszewska"_s,
               u"Jelena F Ekstr\u00F6m"_s, u"Fenna N Uusitalo"_s };
    QTest::newRow("a list broken after a given name, its initial opening the next line")
        << u"<size 17>Coastal Erosion and Rivers\n<size 9>Chiara P. Tamm, <size 6>ab <size 9>Ngozi "
           "W. Baek, <size 6>b <size 9>Hartmut\nN. Ku\u017Aniarz, <size 6>\u2217cb <size 9>Valdis R. "
           "Hrab\u011B, <size 6>ac <size 9>Leila F. Xu <size 6>ab\n<size 8>"
           "Charles University, Prague, Czech Republic"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1, -1 } << u"Coastal Erosion and Rivers"_s
        << QStringList { u"Chiara P Tamm"_s, u"Ngozi W Baek"_s, u"Hartmut N Ku\u017Aniarz"_s,
               u"Valdis R Hrab\u011B"_s, u"Leila F Xu"_s };
    QTest::newRow("an unlabelled line of names with a French list's et below the title")
        << u"<size 17>Coastal Erosion and Rivers\n<size 12>Mar\u00EDa Jos\u00E9 Karimzadeh, "
           "Lindiwe Otieno et Jennifer Haile\n<size 10>R\u00E9sum\u00E9. Nous \u00E9tudions les "
           "fibr\u00E9s vectoriels stables sur une surface."_s
            + body
        << QList<int> { 2, -1, -1, -1, -1 } << u"Coastal Erosion and Rivers"_s
        << QStringList { u"Mar\u00EDa Jos\u00E9 Karimzadeh"_s, u"Lindiwe Otieno"_s,
               u"Jennifer Haile"_s };
    QTest::newRow("a German list's und opening the list's second line")
        << u"<size 17>Coastal Erosion and Rivers\n<size 10>Luis Miguel Dvo\u0159\u00E1k <size 7>1,2 "
           "<size 10>, T. B. Ulusoy <size 7>1,2 <size 10>, Eszter Xenakis <size 7>1,3 <size 10>, "
           "Elizabeth P. Ravenscroft <size 7>4,2\n<size 10>und Fatima Zahra El Amrani <size 7>2\n"
           "<size 7>1\n<size 9>Jagiellonian University, Krak\u00F3w, Poland"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1, -1, -1 } << u"Coastal Erosion and Rivers"_s
        << QStringList { u"Luis Miguel Dvo\u0159\u00E1k"_s, u"T B Ulusoy"_s, u"Eszter Xenakis"_s,
               u"Elizabeth P Ravenscroft"_s, u"Fatima Zahra El Amrani"_s };
    QTest::newRow(
        "a German list broken after its last given name goes on below, its first line unlabelled")
        << u"<size 17>Coastal Erosion and Rivers\n<size 10>Vaidotas Ng <size 7>1 <size 10>, Kofi "
           "Thorsteinsd\u00F3ttir <size 7>1,2 <size 10>, Arjun Delacroix-Marchal <size 7>3 "
           "<size 10>und Makana\nKamau <size 7>1,2\n<size 7>1\n<size 9>Karlsruher Institut "
           "f\u00FCr Technologie, Karlsruhe, Germany"_s
            + body
        << QList<int> { 2, -1, 1, -1, -1, -1, -1 } << u"Coastal Erosion and Rivers"_s
        << QStringList { u"Vaidotas Ng"_s, u"Kofi Thorsteinsd\u00F3ttir"_s,
               u"Arjun Delacroix-Marchal"_s, u"Makana Kamau"_s };
    QTest::newRow("a German list broken after a particle of its last name goes on below")
        << u"<size 17>Coastal Erosion and Rivers\n<size 10>T. B. Ulusoy <size 7>1 <size 10>, "
           "N. Xenakis <size 7>2,3 <size 10>und K. L. Ruiz de\nAlarc\u00F3n <size 7>1\n"
           "<size 7>1\n<size 9>Jagiellonian University, Krak\u00F3w, Poland"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1, -1, -1 } << u"Coastal Erosion and Rivers"_s
        << QStringList { u"T B Ulusoy"_s, u"N Xenakis"_s, u"K L Ruiz de Alarc\u00F3n"_s };
    QTest::newRow("a German list's und after the marks of a name")
        << u"<size 17>Coastal Erosion and Rivers\n<size 10>Dagn\u00FD Tak\u00E1cs <size 7>1,2 "
           "<size 10>, Sara Di Pietro <size 7>2 <size 10>und Njeri Balogh <size 7>1\n<size 9>1 "
           "Technische Universit\u00E4t Dresden, Dresden, Germany"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1 } << u"Coastal Erosion and Rivers"_s
        << QStringList { u"Dagn\u00FD Tak\u00E1cs"_s, u"Sara Di Pietro"_s, u"Njeri Balogh"_s };
    QTest::newRow("a Swedish list's och and a Norwegian list's og after the marks of a name")
        << u"<size 17>Coastal Erosion and Rivers\n<size 10>Rashid P\u00E1lsson <size 7>1,2 "
           "<size 10>, H. Sandvik <size 7>3 <size 10>, L. K. Sz\u0171cs <size 7>2 <size 10>og S. R. "
           "Kandula <size 7>4\n<size 10>Tavita Ekberg <size 7>1 <size 10>och Minh Ch\u00E2u "
           "V\u00F5 <size 7>2\n<size 9>1 Uppsala University, Uppsala, Sweden"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1, -1 } << u"Coastal Erosion and Rivers"_s
        << QStringList { u"Rashid P\u00E1lsson"_s, u"H Sandvik"_s, u"L K Sz\u0171cs"_s,
               u"S R Kandula"_s, u"Tavita Ekberg"_s, u"Minh Ch\u00E2u V\u00F5"_s };
    QTest::newRow("a given name broken at the line's end after och, the line left out")
        << u"<size 17>Coastal Erosion and Rivers\n<size 10>Cormac Thorvaldsen <size 7>1,2 "
           "<size 10>, Wiremu Johansson <size 7>1 <size 10>, Javier W\u00F3jcikiewicz <size 7>1 "
           "<size 10>och Xiaom-\ning J\u00E4rvinen-Lahti <size 7>2\n<size 9>1 Universidad "
           "Complutense de Madrid, Madrid, Spain"_s
            + body
        << QList<int> { 2, -1, 1, -1, -1, -1 } << u"Coastal Erosion and Rivers"_s
        << QStringList { u"Cormac Thorvaldsen"_s, u"Wiremu Johansson"_s,
               u"Javier W\u00F3jcikiewicz"_s, u"Xiaoming J\u00E4rvinen-Lahti"_s };
    QTest::newRow("a list broken inside a name on both sides of a line left out, og last")
        << u"<size 17>Coastal Erosion and Rivers\n<size 10>Maria Teresa Gunnlaugsson <size 7>1,2 "
           "<size 10>, Haruka Schneider <size 7>2 <size 10>, Elif N. Tesfaye <size 7>2 <size 10>, "
           "Hamish\nMamani <size 7>1 <size 10>, Andreas ter Horst <size 7>1,2 <size 10>, L. L. "
           "Nowak <size 7>3 <size 10>, T. \u017Demaityt\u0117 <size 7>3,1 <size 10>og Chiara\n"
           "Rodr\u00EDguez <size 7>1\n<size 9>1 Uppsala University, Uppsala, Sweden"_s
            + body
        << QList<int> { 2, 1, -1, 1, -1, -1, -1 } << u"Coastal Erosion and Rivers"_s
        << QStringList { u"Maria Teresa Gunnlaugsson"_s, u"Haruka Schneider"_s, u"Elif N Tesfaye"_s,
               u"Hamish Mamani"_s, u"Andreas ter Horst"_s, u"L L Nowak"_s,
               u"T \u017Demaityt\u0117"_s, u"Chiara Rodr\u00EDguez"_s };
    QTest::newRow("a Polish list's i and a Czech list's a after the marks of a name")
        << u"<size 17>Coastal Erosion and Rivers\n<size 10>Niamh N\u00ED Dhomhnaill <size 7>1 "
           "<size 10>, Bo\u017Cena G\u00F3recki <size 7>1 <size 10>a Friedrich-Wilhelm von Hohenau "
           "<size 7>3,4\n<size 10>Rahul Miller <size 7>1 <size 10>i Anastasios Aksoy <size 7>2\n"
           "<size 9>1 Jagiellonian University, Krak\u00F3w, Poland"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1, -1 } << u"Coastal Erosion and Rivers"_s
        << QStringList { u"Niamh N\u00ED Dhomhnaill"_s, u"Bo\u017Cena G\u00F3recki"_s,
               u"Friedrich-Wilhelm von Hohenau"_s, u"Rahul Miller"_s, u"Anastasios Aksoy"_s };
    QTest::newRow("a Polish list's i and a Czech list's a opening the list's next line")
        << u"<size 17>Coastal Erosion and Rivers\n<size 9>K. Urbaniak <size 6>1 <size 9>, "
           "S. Georgiadis <size 6>2\n<size 9>i L. M. Fern\u00E1ndez de C\u00F3rdoba <size 6>3,5\n"
           "<size 9>Eero Huang <size 6>4,3 <size 9>, Dobromi\u0142 Iwa\u0144ska <size 6>5,1\n"
           "<size 9>a Bohdana Kovalenko <size 6>5,1\n<size 7>Qatar University, Doha, Qatar"_s
            + body
        << QList<int> { 2, 1, 1, 1, 1, -1, -1, -1 } << u"Coastal Erosion and Rivers"_s
        << QStringList { u"K Urbaniak"_s, u"S Georgiadis"_s,
               u"L M Fern\u00E1ndez de C\u00F3rdoba"_s, u"Eero Huang"_s,
               u"Dobromi\u0142 Iwa\u0144ska"_s, u"Bohdana Kovalenko"_s };
    QTest::newRow("a subtitle set smaller after the title's colon stays the title's")
        << u"<size 17>Equivariant Assessment of Cancer Screening:\n<size 12>Rethinking the "
           "Reception of a Contested Idea\nfrom Leibniz to the Encyclop\u00E9distes\n<size 10>Jane "
           "Doe and John Smith"_s
            + body
        << QList<int> { 2, -1, 2, 1, -1, -1 }
        << u"Equivariant Assessment of Cancer Screening: Rethinking the Reception of a Contested "
           "Idea from Leibniz to the Encyclop\u00E9distes"_s
        << QStringList { u"Jane Doe"_s, u"John Smith"_s };
    QTest::newRow("names set smaller than the title stay names")
        << u"<size 17>Coastal Erosion and Rivers\n<size 12>Jane Doe and John Smith"_s + body
        << QList<int> { 2, 1, -1, -1 } << u"Coastal Erosion and Rivers"_s
        << QStringList { u"Jane Doe"_s, u"John Smith"_s };
    QTest::newRow("title lines set far smaller than the title are left out")
        << u"<size 8>Journal of Things\n<size 18>Deep learning\nfor parsing\n"
           "<size 11>Key words: parsing"_s
            + body
        << QList<int> { 2, 2, 2, 2, -1, -1 } << u"Deep learning for parsing"_s << QStringList {};
    // The heading of the paper's suggested citation, labelled title below another heading, is
    // no line of names.
    QTest::newRow("a suggested citation's heading names no one")
        << u"<size 14>Deep learning for parsing\n<size 10>John Smith\nbody text of the paper\n"
           "more body text\n<size 14>REFERENCES CITED\n<size 10>ACM Reference Format:\n"
           "John Smith. 2020. Deep learning for parsing. In Proceedings of the\n"
           "Conference on Things. ACM, New York, NY, USA, 2 pages.\nmore body text"_s
        << QList<int> { 2, 1, -1, -1, 2, 2, -1, -1, -1 } << u"Deep learning for parsing"_s
        << QStringList { u"John Smith"_s };
    // A document that opens with its back matter: the heading of a reference list or of the
    // acknowledgements, set larger than the text, is no title.
    for (const QString &heading : { u"References"_s, u"Acknowledgements"_s, u"ACKNOWLEDGMENTS:"_s,
             u"Table of Contents"_s, u"Literature Cited"_s, u"BIBLIOGRAPHY"_s, u"WORKS CITED"_s,
             u"References and Notes"_s }) {
        QTest::addRow("a back matter's heading is no title: %s", qPrintable(heading))
            << u"<size 10>Filler text (Berg 1990; Lind 1987).\n<size 14>"_s + heading
                + u"\n<size 10>Berg, Anna (1990). Glacier retreat. Journal of Glaciology 130,\n"
                  "851-860. We thank Tomas Lind for his help with the field work."_s
            << QList<int> { -1, 2, -1, -1 } << QString() << QStringList {};
    }
    // The paragraph under the acknowledgements' heading, labelled title, is none of the
    // title's lines, also where no names were labelled between them (the rules elsewhere read
    // those).
    QTest::newRow("the acknowledgements' sentence is no title's line")
        << u"<size 10>COMMUNICATION\n<size 20>On the Characterization of Language Models\n"
           "<size 10>Tuning the linker length switches the cage to phosphorescent.\n<size 11>Jane "
           "Doe <size 7>a,b\u2217\n<size 8>KAIST, Daejeon, South Korea\n<size 10>field. We "
           "describe the data, the method and the experiments in turn, and discuss\nthe results "
           "in the light of earlier studies.\n<size 20>Acknowledgements\n<size 12>This work was "
           "supported by the Executive Agency for Higher Education\n(UEFISCDI 2021-0789).\n"
           "<size 20>1 Introduction\n<size 12>The present work addresses a problem of long "
           "standing interest in the field."_s
        << QList<int> { -1, 2, 2, -1, -1, -1, -1, -1, 2, -1, -1, -1 }
        << u"On the Characterization of Language Models"_s << QStringList {};
    // A reference entry's names before the cited work's quoted title name no author.
    QTest::newRow("names before a quoted title are a cited work's")
        << u"<size 14>Annotated bibliographies\n<size 10>Arnold Angenendt. \u201cIn Honore "
           "Salvatoris \u2013 Vom Sinn und Unsinn\nder Patrozinienkunde.\u201d In: Revue "
           "d\u2019Histoire Eccl\u00e9siastique 97 (2002),\npp. 431\u2013456.\nJohn C. Baez and "
           "Aaron D. Lauda. \u201cHigher-Dimensional Algebra V:\n2-Groups.\u201d In: Theory "
           "and Applications of Categories 12 (2004)."_s
        << QList<int> { 2, 1, 1, 1, 1, -1 } << u"Annotated bibliographies"_s << QStringList {};
    QTest::newRow("a title's last line with a smaller footnote mark is the title's")
        << u"<size 14>NONLINEAR DESIGN FOR PROTEIN FOLDING\nFROM NOISY OBSERVATIONS <size "
           "9>\u22C6\n<size 10>Wanjiru Patel <size 5>\u2217"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1 }
        << u"NONLINEAR DESIGN FOR PROTEIN FOLDING FROM NOISY OBSERVATIONS"_s
        << QStringList { u"Wanjiru Patel"_s };
    // A title set in bold in the text's size, which the classifiers left unlabelled, reads as
    // a sentence; the names in roman below it do not go on with it.
    QTest::newRow("names below a bold title in the text's size are no sentence's rest")
        << u"<size 10>Journal of Things, Volume 40 (2019), No. 1\n<b>An unsupervised "
           "representation approach to\nfinancial time series</b>\nSiti Mamani, Ute "
           "Ruiz-Tagle, Michael\nAbernathy-Quist\n<b>Abstract</b>\nThe present work addresses "
           "a problem of long standing interest in the field.\nWe describe the data, the method "
           "and the experiments in turn."_s
        << QList<int> { -1, -1, -1, 1, 1, -1, -1, -1 } << QString()
        << QStringList { u"Siti Mamani"_s, u"Ute Ruiz-Tagle"_s, u"Michael Abernathy-Quist"_s };
    // A bold title in the text's size whose last line ends in a formula set in roman; its
    // first line unlabelled.
    QTest::newRow("a bold title's line with a formula is still bold")
        << u"<size 10>Journal of Things, Volume 40 (2019), No. 1\n<b>Federated inference for "
           "speech recognition\nunder uncertainty in </b>\u2113<b>1-Regularized</b>\nMaria "
           "Teresa Hj\u00E1lmarsson, K. Vainio\n<b>Abstract</b>\nThe present work addresses a "
           "problem of long standing interest in the field.\nWe describe the data, the method "
           "and the experiments in turn."_s
        << QList<int> { -1, -1, 2, 1, -1, -1, -1 }
        << u"Federated inference for speech recognition under uncertainty in \u21131-Regularized"_s
        << QStringList { u"Maria Teresa Hj\u00E1lmarsson"_s, u"K Vainio"_s };
    // A bold title's last line that holds a formula and its footnote mark alone tells no face:
    // the line above it, which the classifiers left out (a float set above it), is the title's.
    QTest::newRow("a bold title over a line of a formula alone")
        << u"<size 17><b>A fast analysis approach to forest fires in</b>\n\u21131-Regularized "
           "<size 11>\u22C6\n<size 11>Jane Doe and John Smith\n<size 10>The present work "
           "addresses a problem of long standing interest in the field.\nWe describe the data, "
           "the method and the experiments in turn, and discuss them."_s
        << QList<int> { -1, 2, 1, -1, -1 }
        << u"A fast analysis approach to forest fires in \u21131-Regularized"_s
        << QStringList { u"Jane Doe"_s, u"John Smith"_s };
    QTest::newRow("two given names broken before a family name with its particle")
        << u"<size 18>A Fast Routing Approach\n<size 12>Andr\u00E9s Felipe Restrepo Londo\u00F1o, "
           "Ana\nPaula Gon\u00E7alves da Silva, Juan Manuel Garc\u00EDa-P\u00E9rez\n<size 10>"
           "University of Things, Springfield"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1, -1 } << u"A Fast Routing Approach"_s
        << QStringList { u"Andr\u00E9s Felipe Restrepo Londo\u00F1o"_s,
               u"Ana Paula Gon\u00E7alves da Silva"_s, u"Juan Manuel Garc\u00EDa-P\u00E9rez"_s };
    QTest::newRow("an institution's name broken before its particle names no one")
        << u"<size 18>A Fast Routing Approach\n<size 12>Maria Teresa Abdel Rahman, Gintaras\n"
           "Nowak and Hamid Aoki\n<size 10>Universit\u00E9 de Tunis El Manar, Tunis, Tunisia; "
           "Laboratoire\nde Physique Th\u00E9orique, Universiti Malaya, Kuala Lumpur,\nMalaysia"_s
            + body
        << QList<int> { 2, -1, -1, 1, 1, -1, -1, -1 } << u"A Fast Routing Approach"_s
        << QStringList { u"Maria Teresa Abdel Rahman"_s, u"Gintaras Nowak"_s, u"Hamid Aoki"_s };
    // Letters of affiliation marks that a class sets run together ("bd", "ca"), one of them
    // spelling a particle ("da"), and a name broken before its family name.
    QTest::newRow("marks of letters run together after names are no words of them")
        << u"<size 14>Deep Learning for Parsing\n<size 10>Ida Schmidt <size 7>a <size 10>, "
           "R\u016Bta Vaitkevi\u010Di\u016Bt\u0117 <size 7>da <size 10>, Vera Nagy <size "
           "7>b <size 10>,\nEwa Nowak <size 7>d <size 10>, J\u00FCrgen Nielsen <size 7>bd "
           "<size 10>, Femi King <size 7>ca <size 10>, Aurimas\nWrothesley <size 7>bc\n<size "
           "8>University of Chile, Santiago, Chile"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1, -1, -1 } << u"Deep Learning for Parsing"_s
        << QStringList { u"Ida Schmidt"_s, u"R\u016Bta Vaitkevi\u010Di\u016Bt\u0117"_s,
               u"Vera Nagy"_s, u"Ewa Nowak"_s, u"J\u00FCrgen Nielsen"_s, u"Femi King"_s,
               u"Aurimas Wrothesley"_s };
    // A given name at a line's end after another name's marks, its family name opening the
    // next line of the list ("3,1 Am\u00E9lie" then "Anderson,4 ...").
    QTest::newRow("a given name after marks goes on with the family name below it")
        << u"<size 10>JAKOBSD\u00D3TTIR ET AL.: URBAN TRAFFIC NETWORKS\n<size 14>Urban Traffic "
           "Networks\n<size 11>Zbyn\u011Bk Jakobsd\u00F3ttir,<size "
           "7>1 <size 11>Ulla-Maija Price,<size 7>2 <size 11>Pallavi H\u00E4m\u00E4l\u00E4inen,"
           "<size 7>3,1 <size 11>Am\u00E9lie\nAnderson,<size 7>4 <size 11>Ioana Moreau,<size 7>1 "
           "<size 11>Jan-Willem ter Steege,<size 7>4,3 <size 11>Mar\u00EDa del Pilar\n"
           "S\u00E1nchez-Vizca\u00EDno,<size 7>4,1 <size 11>Annelies de Wit,<size 7>4 <size "
           "11>Folasade Ruatapu,<size 7>3,2\n<size 11>and Mele Pietil\u00E4 <size 7>5"_s
            + body
        << QList<int> { -1, 2, -1, -1, -1, -1, -1, -1 } << u"Urban Traffic Networks"_s
        << QStringList { u"Zbyn\u011Bk Jakobsd\u00F3ttir"_s, u"Ulla-Maija Price"_s,
               u"Pallavi H\u00E4m\u00E4l\u00E4inen"_s, u"Am\u00E9lie Anderson"_s,
               u"Ioana Moreau"_s, u"Jan-Willem ter Steege"_s,
               u"Mar\u00EDa del Pilar S\u00E1nchez-Vizca\u00EDno"_s, u"Annelies de Wit"_s,
               u"Folasade Ruatapu"_s, u"Mele Pietil\u00E4"_s };
    QTest::newRow("the list's \"and\" and a given name alone over the family name below")
        << u"<size 8>Submitted to Tectonics, September 2010\n<size 14>Attribution and "
           "Representation of Household\nConsumption\n<size 11>Juan Carlos Kask-Sepp,<size 7>1 "
           "<size 11>Mihai Ozoli\u0146\u0161,<size 7>2,1 <size 11>Dagnija Xu,<size 7>3 <size "
           "11>Aurimas Patel,<size 7>1\n<size 11>Bartholom\u00E4us Adeyemi-Cole,<size 7>3 "
           "<size 11>Tupac Fern\u00E1ndez,<size 7>3\n<size 11>and Ingvild\nNakamura-Lindt<size "
           "7>3"_s
            + body
        << QList<int> { -1, 2, 2, 1, 1, -1, -1, -1, -1 }
        << u"Attribution and Representation of Household Consumption"_s
        << QStringList { u"Juan Carlos Kask-Sepp"_s, u"Mihai Ozoli\u0146\u0161"_s, u"Dagnija Xu"_s,
               u"Aurimas Patel"_s, u"Bartholom\u00E4us Adeyemi-Cole"_s, u"Tupac Fern\u00E1ndez"_s,
               u"Ingvild Nakamura-Lindt"_s };
    // An affiliation's letter run together with the number of the corresponding author's
    // footnote ("b1"), also after another mark ("c,b1"), on a line that goes on after "and".
    QTest::newRow("a mark of a letter and a footnote's number after a name is no word of it")
        << u"<size 14>Deep Learning for Parsing\n<size 10>Carmen De los R\u00EDos <size 7>a "
           "<size 10>, Parker Paasikivi <size 7>b1 <size 10>, Zolt\u00E1n M\u00FCller <size "
           "7>c,b1 <size 10>and\nAy\u015Fe Rodr\u00EDguez <size 7>e\n<size 8>a University of "
           "Chile, Santiago, Chile"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1, -1 } << u"Deep Learning for Parsing"_s
        << QStringList { u"Carmen De los R\u00EDos"_s, u"Parker Paasikivi"_s,
               u"Zolt\u00E1n M\u00FCller"_s, u"Ay\u015Fe Rodr\u00EDguez"_s };
    QTest::newRow("a name in a small bold title's size below it is no line of it")
        << u"<size 10><b>On the characterization of microbial communities</b>\nMatthias "
           "Villeneuve-Aubert <size 5>a)\n<size 12><i>Czech Technical University in Prague, "
           "Prague, Czech Republic</i>\n<size 10>(Dated: August 17, 2002)\n<size 12>of long "
           "standing interest in the field. We describe the data, the method and the "
           "experiments\nin turn, and discuss the results in the light of earlier studies."_s
        << QList<int> { 2, -1, -1, -1, -1, -1 }
        << u"On the characterization of microbial communities"_s
        << QStringList { u"Matthias Villeneuve-Aubert"_s };
    // A proceedings class sets the title, the names and the institution in bold, each smaller.
    const QString boldBlock = u"<size 18><b>Measurement and model of coral bleaching: A</b>\n"
                              "<b>benchmark</b>\n<size 14><b>Jean Pierre Oyelaran</b>\n"
                              "<size 10><b>Bilkent University</b>"_s
        + body;
    for (const auto &[name, labels] :
        { std::pair { "labelled title", QList<int> { 2, 2, 2, -1, -1, -1 } },
            std::pair { "unlabelled", QList<int> { 2, 2, -1, -1, -1, -1 } } }) {
        QTest::addRow("a name in bold below a larger bold title, %s, is no line of it", name)
            << boldBlock << labels << u"Measurement and model of coral bleaching: A benchmark"_s
            << QStringList { u"Jean Pierre Oyelaran"_s };
    }
    // Author blocks side by side: a block's list breaks its last name after two given names.
    QTest::newRow("a list's last name broken after its two given names")
        << u"<size 14>Crop Yields: A Case Study\n<size 10>Sven Ravenscroft\nYasmin Georgiou, "
           "Carlos Eduardo\nMartins Neto\n<size 9>Universit\u00E0 di Bologna, Bologna, Italy"_s
            + body
        << QList<int> { 2, 1, 1, 1, -1, -1, -1 } << u"Crop Yields: A Case Study"_s
        << QStringList { u"Sven Ravenscroft"_s, u"Yasmin Georgiou"_s,
               u"Carlos Eduardo Martins Neto"_s };
    // The next block's name beside a block's first line, given after it: no rest of the name
    // before the break.
    QTest::newRow("a hyphenated given name below two given names opens the next name")
        << u"<size 14>Crop Yields: A Case Study\n<size 10>Vaidotas Haile and Joost Chen\n"
           "Marie-Claire Oyelaran\n<size 9>Universit\u00E0 di Bologna, Bologna, Italy"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1, -1 } << u"Crop Yields: A Case Study"_s
        << QStringList { u"Vaidotas Haile"_s, u"Joost Chen"_s, u"Marie-Claire Oyelaran"_s };
    QTest::newRow("a family name with its particles before the break is whole")
        << u"<size 14>Crop Yields: A Case Study\n<size 10>Saoirse Okonkwo-Bright and Margaret "
           "de los Santos\nLo\u00EFc Le Goff\n<size 9>Universit\u00E0 di Bologna, Bologna, "
           "Italy"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1, -1 } << u"Crop Yields: A Case Study"_s
        << QStringList { u"Saoirse Okonkwo-Bright"_s, u"Margaret de los Santos"_s,
               u"Lo\u00EFc Le Goff"_s };
    // Author blocks stacked, each name over its address: a block of two names wraps the first
    // before its namesake word.
    QTest::newRow("a block's first name wrapped before its namesake word, the list going on")
        << u"<size 10>Maarten van den Broek\n<size 9>Aarhus, Denmark\n<size 10>Luiz Carlos dos "
           "Santos\nFilho <size 7>1<size 10> and Ilse Eriksen\n<size 9>Kyushu University\n"
           "Fukuoka, Japan\n<size 14><b>How Approximate Is Clustering</b>"_s
            + body
        << QList<int> { 1, -1, 1, 1, -1, -1, 2, -1, -1 } << u"How Approximate Is Clustering"_s
        << QStringList { u"Maarten van den Broek"_s, u"Luiz Carlos dos Santos Filho"_s,
               u"Ilse Eriksen"_s };
    // A block's name wrapped after its particles, the first block at the page's top above
    // its address, set smaller.
    QTest::newRow("a block's name wrapped after its elided article, the rest labelled")
        << u"<size 10>Bartholom\u00E4us van \u2019t\nRiet <size 7>1\n<size 9>Department of "
           "Mathematics\nSantiago, Chile\n<size 10>Chiara Bakker\n<size 9>Atlanta, GA, USA\n"
           "<size 14><b>How Approximate Is Clustering</b>"_s
            + body
        << QList<int> { -1, 1, -1, -1, 1, -1, 2, -1, -1 } << u"How Approximate Is Clustering"_s
        << QStringList { u"Bartholom\u00E4us van \u2019t Riet"_s, u"Chiara Bakker"_s };
    // Author blocks stacked at the page's top, each name over its address set smaller: the
    // classifiers may leave the first block's name out.
    QTest::newRow("the first block's name at the page's top above its address")
        << u"<size 10>Keoni Przybyszewska\n<size 9>Department of Chemistry\nUniversiti Putra "
           "Malaysia\nSerdang, Malaysia\n<size 10>Reinhild Hoffmann\n<size 9>Faculty of "
           "Engineering\nAtlanta, GA, USA\n<size 14><b>How Approximate Is Clustering</b>"_s
            + body
        << QList<int> { -1, -1, -1, -1, 1, -1, -1, 2, -1, -1 } << u"How Approximate Is Clustering"_s
        << QStringList { u"Keoni Przybyszewska"_s, u"Reinhild Hoffmann"_s };
    // So may they leave out every block above the one they found, one of them wrapping its two
    // names over three lines.
    QTest::newRow("the blocks above the first name found, one of them wrapped over three lines")
        << u"<size 10>Lucien Miller\n<size 9>Norwegian University of Science\nand Technology\n"
           "Trondheim\nNorway\n<size 10>Ljubomir\nVaitkevi\u010Di\u016Bt\u0117 and\nHartmut Yoon\n"
           "<size 9>Universiti Putra Malaysia\nSerdang\nMalaysia\n<size 10>Ngaio Ku\u017Aniarz\n"
           "<size 9>University of Glasgow\nGlasgow\nUnited Kingdom\n<size 10>Ois\u00EDn Mamani\n"
           "<size 9>Universiti Putra Malaysia\nSerdang\nMalaysia\n<size 14><b>How Approximate "
           "Is Clustering</b>"_s
            + body
        << QList<int> { -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1, -1, -1, -1,
               2, -1, -1 }
        << u"How Approximate Is Clustering"_s
        << QStringList { u"Lucien Miller"_s, u"Ljubomir Vaitkevi\u010Di\u016Bt\u0117"_s,
               u"Hartmut Yoon"_s, u"Ngaio Ku\u017Aniarz"_s, u"Ois\u00EDn Mamani"_s };
    // A block below the last one found that wraps its name, one word a line.
    QTest::newRow("a block's name wrapped one word a line below the blocks found")
        << u"<size 10>Ois\u00EDn Mamani\n<size 9>Universiti Putra Malaysia\nSerdang\nMalaysia\n"
           "<size 10>Nguyen\nFeatherstonehaugh\n<size 9>Norwegian University of Science\nand "
           "Technology\nTrondheim\nNorway\n<size 14><b>How Approximate Is Clustering</b>"_s
            + body
        << QList<int> { 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 2, -1, -1 }
        << u"How Approximate Is Clustering"_s
        << QStringList { u"Ois\u00EDn Mamani"_s, u"Nguyen Featherstonehaugh"_s };
    // The plain article sets each block, the name over its institution and e-mail, in one
    // size: the first block's name below the title, which the classifiers left out.
    QTest::newRow("the first block's name below the title over its address in its size")
        << u"<size 17>An Accurate Framework for Time Series\n<size 12>Milica Mamani\nDepartment "
           "of Chemistry\nUniversiti Putra Malaysia\nm.mamani@valmont.fr\nReinhild Hoffmann "
           "<size 8>*<size 12>\nUniversiti Putra Malaysia\nSerdang, Malaysia"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1, 1, -1, -1, -1, -1 }
        << u"An Accurate Framework for Time Series"_s
        << QStringList { u"Milica Mamani"_s, u"Reinhild Hoffmann"_s };
    // The same over a town that no list holds before its country, below the archive's stamp.
    QTest::newRow("the first block's name below the stamp over its town and country")
        << u"<size 17>An Accurate Framework for Time Series\n<size 20>arXiv:cs/9901127v3 [cs.LG] "
           "2 Jan 1999\n<size 12>Milica Mamani\nUniversiti Putra Malaysia\nKampung Baru Sungai "
           "Buloh, Spain\nm.mamani@valmont.fr\nReinhild Hoffmann <size 8>*<size 12>\n"
           "Universiti Putra Malaysia"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1, -1, 1, -1, -1, -1 }
        << u"An Accurate Framework for Time Series"_s
        << QStringList { u"Milica Mamani"_s, u"Reinhild Hoffmann"_s };
    // The same where the classifiers labelled the first block's place a name's line.
    QTest::newRow("the first block's name below the title over a place labelled a name's")
        << u"<size 17>An Accurate Framework for Time Series\n<size 12>Milica Mamani\nUniversiti "
           "Putra Malaysia\nSerdang, Malaysia\nm.mamani@valmont.fr\nReinhild Hoffmann "
           "<size 8>*<size 12>\nUniversiti Putra Malaysia"_s
            + body
        << QList<int> { 2, -1, -1, 1, -1, 1, -1, -1, -1 }
        << u"An Accurate Framework for Time Series"_s
        << QStringList { u"Milica Mamani"_s, u"Reinhild Hoffmann"_s };
    // A block's institution that ends in an acronym after its comma ("..., CNRS") is whole: the
    // next block's name is no rest of it.
    QTest::newRow("a block's name below an institution that ends in an acronym")
        << u"<size 17>An Accurate Framework for Time Series\n<size 12>Milica Mamani\n"
           "Universit\u00E9 Paris-Saclay, CNRS\nCharles L\u00F3pez <size 8>\u2020<size 12>\n"
           "Universiti Putra Malaysia"_s
            + body
        << QList<int> { 2, 1, -1, 1, -1, -1, -1 } << u"An Accurate Framework for Time Series"_s
        << QStringList { u"Milica Mamani"_s, u"Charles L\u00F3pez"_s };
    // A list's last given name alone after its "and", its family name of two words and its
    // marks on the next line.
    QTest::newRow("a list's last given name alone after its and, the rest with marks below")
        << u"<size 14><b>On the Detection of Volcanic Ash Plumes</b>\n<b><size 11>Ilse D. Hill "
           "<size 7>a,b*<size 11> , Muhammad Faiz bin Abdullah <size 7>a,c<size 11> , and Thi\n"
           "Thu Nguyen <size 7>a,b</b>\n<i><size 9>INSA Lyon, Villeurbanne, France</i>"_s
            + body
        << QList<int> { -1, -1, -1, -1, -1, -1 } << u"On the Detection of Volcanic Ash Plumes"_s
        << QStringList { u"Ilse D Hill"_s, u"Muhammad Faiz bin Abdullah"_s, u"Thi Thu Nguyen"_s };
    // Names one a line, each with its company or institution after a comma.
    QTest::newRow("a company after a name's comma is no author")
        << u"<size 12>Paper 5694-2007\n<size 14>Coral bleaching: A systematic review\n<size 12>"
           "Makana R. Harris, Humana Inc.\nRangi M. Fouquier-Tinville, Kyushu University"_s
            + body
        << QList<int> { -1, 2, 1, 1, -1, -1 } << u"Coral bleaching: A systematic review"_s
        << QStringList { u"Makana R Harris"_s, u"Rangi M Fouquier-Tinville"_s };
    QTest::newRow("a company named after a person after a name's comma is no author")
        << u"<size 7>Paper 5694-2007\n<size 12>Coral bleaching: A systematic review\n<size 9>"
           "Ysolde N. Gunnlaugsson, University of Canterbury\nOttilie K. Smith, Kyushu University\n"
           "Agnieszka G. Strydom, Eli Lilly and Company\nABSTRACT"_s
            + body
        << QList<int> { -1, -1, -1, -1, -1, -1, -1, -1 } << u"Coral bleaching: A systematic review"_s
        << QStringList { u"Ysolde N Gunnlaugsson"_s, u"Ottilie K Smith"_s,
               u"Agnieszka G Strydom"_s };
    // The same where the classifiers label none of them: the lines below the title are read
    // on past the first.
    QTest::newRow("names one a line with their institution after a comma, none labelled")
        << u"<size 7>Paper 5708-2018\n<size 12>How Low-Cost Is Simulation of Freight Rail?\n"
           "<size 9>Zden\u011Bk W. van \u2019t Veer, Humana Inc.\nThi Thu Nguyen, University of "
           "Glasgow\nMuhammad Faiz bin Abdullah, INSA Lyon\nABSTRACT"_s
            + body
        << QList<int> { -1, -1, -1, -1, -1, -1, -1, -1 }
        << u"How Low-Cost Is Simulation of Freight Rail?"_s
        << QStringList { u"Zden\u011Bk W van \u2019t Veer"_s, u"Thi Thu Nguyen"_s,
               u"Muhammad Faiz bin Abdullah"_s };
    // Two people of one name are two authors: their lines tell them apart by the places.
    QTest::newRow("names one a line with their institution, two of them alike")
        << u"<size 14>Composite materials: Longitudinal optimization at scale\n"
           "<size 9>INGRID ADEBAYO-HUGHES, Department of Statistics, Southport University, Spain\n"
           "BEREND NG, Department of Statistics, Southport University, USA\nYEVHEN PETROV, "
           "Department of Statistics, Southport University, Brazil\nBEREND NG, Department of "
           "Statistics, Southport University, Spain\nR. ESPOSITO, Department of Statistics, "
           "Southport University, Spain"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1, -1, -1, -1 }
        << u"Composite materials: Longitudinal optimization at scale"_s
        << QStringList { u"INGRID ADEBAYO-HUGHES"_s, u"BEREND NG"_s, u"YEVHEN PETROV"_s,
               u"BEREND NG"_s, u"R ESPOSITO"_s };
    // The abstract's heading in the names' face and size below the last of them, whose
    // company is one word.
    QTest::newRow("names one a line with their company, the abstract's heading below")
        << u"<size 7>Paper 4878-2007\n<b><size 14>Towards multiscale design of gene expression\n"
           "<size 10>Pieter de Vries, Universidad de los Andes\nIn\u00E9s B. Fern\u00E1ndez de "
           "C\u00F3rdoba, PPD\nABSTRACT</b>"_s
            + body
        << QList<int> { -1, 2, -1, -1, -1, -1, -1 }
        << u"Towards multiscale design of gene expression"_s
        << QStringList { u"Pieter de Vries"_s, u"In\u00E9s B Fern\u00E1ndez de C\u00F3rdoba"_s };
    // Two such lines are a run too: the one whose institution says what it is tells that the
    // other's company, a name's words or an acronym, is none of the names.
    QTest::newRow("two names one a line, the first's company reading as a name")
        << u"<size 7>Paper 2542-2017\n<b><size 14>Thermal Imputation of Urban Traffic Networks\n"
           "<size 10>Yann Le Goff, Kaiser Permanente\nKatarzyna Delacroix-Marchal, Ben-Gurion "
           "University of the Negev\nABSTRACT</b>"_s
            + body
        << QList<int> { -1, -1, 1, -1, -1, -1, -1 }
        << u"Thermal Imputation of Urban Traffic Networks"_s
        << QStringList { u"Yann Le Goff"_s, u"Katarzyna Delacroix-Marchal"_s };
    QTest::newRow("a name with its company of one word over names with their institution")
        << u"<size 7>Paper AA2520-2018\n<b><size 14>Scalable Deconvolution for Hospital "
           "Readmissions\n<size 10>M. A. Farahani, Westat\nS. Brynj\u00F3lfsson and K. Quisbert, "
           "Purdue University\nABSTRACT</b>"_s
            + body
        << QList<int> { -1, -1, -1, -1, -1, -1, -1 }
        << u"Scalable Deconvolution for Hospital Readmissions"_s
        << QStringList { u"M A Farahani"_s, u"S Brynj\u00F3lfsson"_s, u"K Quisbert"_s };
    // A company's acronym after the comma is an affiliation too: with the institution of the
    // next line it makes the run's half that tells the third line's company from a name.
    QTest::newRow("three names one a line, an acronym and an institution over a company")
        << u"<size 7>Paper ST4960-2007\n<b><size 14>Bayesian analysis of language models\n"
           "<size 10>Anna Maria van \u2019t Hof, PPD\nWei-Chen Lin, Vietnam National University\n"
           "Sigr\u00FAn Einarsd\u00F3ttir, Kaiser Permanente\nABSTRACT</b>"_s
            + body
        << QList<int> { -1, -1, -1, -1, -1, -1, -1, -1 }
        << u"Bayesian analysis of language models"_s
        << QStringList { u"Anna Maria van \u2019t Hof"_s, u"Wei-Chen Lin"_s,
               u"Sigr\u00FAn Einarsd\u00F3ttir"_s };
    // The same company after every line's comma is the names' affiliation, even where it
    // reads as a name and no line of the run names an institution.
    QTest::newRow("names one a line, each with the same company reading as a name")
        << u"<size 7>Paper 1642-2007\n<b><size 14>On the mapping of language models\n"
           "<size 10>A. Gudmundsson, Kaiser Permanente\nW. de los Santos, Kaiser Permanente\n"
           "ABSTRACT</b>"_s
            + body
        << QList<int> { -1, -1, -1, -1, -1, -1, -1 } << u"On the mapping of language models"_s
        << QStringList { u"A Gudmundsson"_s, u"W de los Santos"_s };
    // A tall page's column of such lines is one run, judged once, in time that grows with its
    // lines.
    QString column = u"<size 7>Paper 1642-2007\n<b><size 14>On the mapping of language models\n"
                     "<size 10>"_s;
    constexpr int lineCount = 10000;
    for (int k = 0; k < lineCount; ++k)
        column += u"A. Gudmundsson, Kaiser Permanente\n"_s;
    QTest::newRow("a tall column of names with the same company")
        << column + u"ABSTRACT</b>"_s + body << QList<int>(lineCount + 5, -1)
        << u"On the mapping of language models"_s << QStringList { u"A Gudmundsson"_s };
    // A tall page's column of labels, each a plain word, read one after another: each line's
    // reading looks along the run of plain words once.
    QString labelsColumn = u"<size 7>Paper 1642-2007\n<b><size 14>On the mapping of language "
                           "models\n<size 10>"_s;
    constexpr int labelCount = 50000;
    for (int k = 0; k < labelCount; ++k)
        labelsColumn += u"Name\n"_s;
    QList<int> titleLabelled(labelCount + 5, -1);
    titleLabelled[1] = 2;
    QTest::newRow("a tall column of plain words")
        << labelsColumn + u"ABSTRACT</b>"_s + body << titleLabelled
        << u"On the mapping of language models"_s << QStringList {};
    // An acronym last on its line is no given name of the next line's name.
    QTest::newRow("a company's acronym after a name's comma over the next name's initial")
        << u"<size 7>Paper 2697-2019\n<b><size 14>An Efficient Evaluation Approach to Supply "
           "Chains\n<size 10>Mar\u00EDa Jos\u00E9 Zhao, PPD\nD. Okonkwo, Kaiser Permanente\n"
           "Ly Ulrich, Universiti Putra Malaysia\nW. Rodr\u00EDguez, Universiti Putra Malaysia\n"
           "ABSTRACT</b>"_s
            + body
        << QList<int> { -1, -1, -1, -1, -1, -1, -1, -1, -1 }
        << u"An Efficient Evaluation Approach to Supply Chains"_s
        << QStringList { u"Mar\u00EDa Jos\u00E9 Zhao"_s, u"D Okonkwo"_s, u"Ly Ulrich"_s,
               u"W Rodr\u00EDguez"_s };
    // Two given names before the break, a family name with its particle after it.
    QTest::newRow("a list's name broken after two given names, its family name with a particle")
        << u"<size 12>Interpretable Regression for Graph Neural Networks\n<size 9>Parker Virtanen "
           "a, b, Milica Girard c, Juan Carlos\nL\u00F3pez de Haro \u2217, c, Yusuf Ulrich a\n"
           "<size 7>a Purdue University, West Lafayette, IN, USA"_s
            + body
        << QList<int> { -1, -1, -1, -1, -1, -1 }
        << u"Interpretable Regression for Graph Neural Networks"_s
        << QStringList { u"Parker Virtanen"_s, u"Milica Girard"_s,
               u"Juan Carlos L\u00F3pez de Haro"_s, u"Yusuf Ulrich"_s };
    // A list below the title that the classifiers leave unlabelled breaks a line after a
    // given name that is also a country's ("Jordan").
    QTest::newRow("names below the title broken after a given name that is a country's")
        << u"<b><size 20>Towards Bayesian Imputation of Tidal\nEnergy and Protein Folding at Scale "
           "Using\nFederated Mapping\n<size 14>Bahram van \u2019t Veer <size 9>a <size 14>, Eero "
           "Becker <size 9>b <size 14>, Thomas Yanqui <size 9>c <size 14>, Jordan\nQuiroga <size 9>"
           "d,b <size 14>, Nomvula Vilhj\u00E1lmsd\u00F3ttir <size 9>e\n</b><i><size 7>a\n"
           "<size 11>INSA Lyon, Villeurbanne, France\n</i>"_s
            + body
        << QList<int> { 2, 2, -1, -1, -1, -1, -1, -1, -1 }
        << u"Towards Bayesian Imputation of Tidal Energy and Protein Folding at Scale Using "
           "Federated Mapping"_s
        << QStringList { u"Bahram van \u2019t Veer"_s, u"Eero Becker"_s, u"Thomas Yanqui"_s,
               u"Jordan Quiroga"_s, u"Nomvula Vilhj\u00E1lmsd\u00F3ttir"_s };
    // A conference's head over its paper's number, the title below it: the head is neither.
    QTest::newRow("a meeting's head above the paper's number is no title nor names")
        << u"<size 9>Proceedings of the ASME 2018\nPressure Vessels and Piping Conference\n"
           "PVP2018\nAugust 4\u201327, 2018, Rotterdam, The Netherlands\n<size 17>PVP2018-138686\n"
           "<size 10>HOW GENETIC IS DESIGN OF COMPOSITE MATERIALS?\n<size 9>Abebe Ng\nInstitute of "
           "Applied Mechanics\nKyushu University\nFukuoka, Japan"_s
            + body
        << QList<int> { -1, 2, 2, -1, 2, 2, 1, -1, -1, -1, -1, -1 }
        << u"HOW GENETIC IS DESIGN OF COMPOSITE MATERIALS?"_s << QStringList { u"Abebe Ng"_s };
    // A block of two names over their address, set narrow: its first name wraps before the
    // "and" that joins them.
    QTest::newRow("a block's first name wrapped before the separator that ends its line")
        << u"<b><size 11>Camila\nGunnlaugsson <size 7>1 <size 11>and\nBahram \u00C7elik\n</b>"
           "<size 8>Department of Chemistry\nINSA Lyon\nVilleurbanne, France\n<b><size 11>Yan "
           "Allen\n</b><size 8>Department of Chemistry\nINSA Lyon\nVilleurbanne, France\n<b>"
           "<size 16>Solar Cells: Real-Time Regression\n</b>"_s
            + body
        << QList<int> { 1, -1, 1, -1, 1, 1, 1, -1, 1, 1, 2, -1, -1 }
        << u"Solar Cells: Real-Time Regression"_s
        << QStringList { u"Camila Gunnlaugsson"_s, u"Bahram \u00C7elik"_s, u"Yan Allen"_s };
    QTest::newRow("a block's last name wrapped after the separator that opens its line")
        << u"<b><size 11>Folake Dubois <size 7>1\n</b><size 8>Universidad de los Andes\n"
           "Bogot\u00E1\nColombia\nemail: f.dubois@riverbend.org\n<b><size 11>Yewande "
           "Schneider\nand Robert\nKarimzadeh\n</b><size 8>Department of Chemistry\nGeorgia "
           "Institute of Technology\nAtlanta, GA, USA\n<b><size 16>A Variational Triangulation\n"
           "Approach to Rainfall Extremes\n</b>"_s
            + body
        << QList<int> { 1, 1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 2, -1, -1 }
        << u"A Variational Triangulation Approach to Rainfall Extremes"_s
        << QStringList { u"Folake Dubois"_s, u"Yewande Schneider"_s, u"Robert Karimzadeh"_s };
    QTest::newRow("a block's first name wrapped before the list goes on")
        << u"<b><size 11>Jean Pierre De la Cruz\n</b><size 8>Universidad de los Andes\n"
           "Bogot\u00E1, Colombia\n<b><size 11>Nurul Huda binti\nIsmail and Ottokar\nFontaine\n"
           "</b><size 8>Aalto University\nEspoo, Finland\n<b><size 16>Triangulation and Model of "
           "Composite Materials\n</b>"_s
            + body
        << QList<int> { 1, 1, 1, 1, -1, -1, -1, -1, 2, -1, -1 }
        << u"Triangulation and Model of Composite Materials"_s
        << QStringList { u"Jean Pierre De la Cruz"_s, u"Nurul Huda binti Ismail"_s,
               u"Ottokar Fontaine"_s };
    QTest::newRow("a block's first name after initials wrapped after its particle")
        << u"<b><size 11>I. Fern\u00E1ndez de\nC\u00F3rdoba and T. T.\nNguyen\n</b><size 8>"
           "Laboratoire de Physique\nKyushu University\nFukuoka, Japan\n<b><size 16>Fast "
           "Transport of Coral Bleaching\n</b>"_s
            + body
        << QList<int> { 1, 1, 1, -1, -1, -1, 2, -1, -1 } << u"Fast Transport of Coral Bleaching"_s
        << QStringList { u"I Fern\u00E1ndez de C\u00F3rdoba"_s, u"T T Nguyen"_s };
    QTest::newRow("a block's first name after initials wrapped after a particle, unlabelled")
        << u"<b><size 11>Karl-Heinz A. zu\nWied and Gunnhild\nNakagawa\n</b><size 8>Department "
           "of Chemistry\nTexas A&M University\nCollege Station, TX, USA\n<b><size 11>Yann N. Le "
           "Goff\n</b><size 8>KAIST\nDaejeon\nRepublic of Korea\n<b><size 16>A Sparse Synthesis "
           "Approach to\nBird Migration\n</b>"_s
            + body
        << QList<int> { 1, -1, -1, -1, 1, 1, 1, 1, -1, -1, 2, 2, -1, -1 }
        << u"A Sparse Synthesis Approach to Bird Migration"_s
        << QStringList { u"Karl-Heinz A zu Wied"_s, u"Gunnhild Nakagawa"_s, u"Yann N Le Goff"_s };
    QTest::newRow("a block's first name wrapped before the separator, the second after it")
        << u"<b><size 11>Luiz Carlos dos Santos\nFilho and In\u00E9s\nFern\u00E1ndez de "
           "C\u00F3rdoba\n</b><size 8>Department of Electrical and\nComputer Engineering\nAalto "
           "University\nEspoo, Finland\n<b><size 16>Ergodic Reconstruction of Glacier Retreat\n"
           "</b>"_s
            + body
        << QList<int> { 1, 1, 1, -1, -1, -1, -1, 2, -1, -1 }
        << u"Ergodic Reconstruction of Glacier Retreat"_s
        << QStringList { u"Luiz Carlos dos Santos Filho"_s,
               u"In\u00E9s Fern\u00E1ndez de C\u00F3rdoba"_s };
    // A namesake word never names anyone alone: on the block's next line with its marks, over
    // the address, it ends the name above.
    QTest::newRow("a block's one name wrapped before its namesake word, the address below")
        << u"<b><size 11>K. Ly\n</b><size 8>Ben-Gurion University of the\nNegev\nBeer-Sheva\n"
           "Israel\n<b><size 11>L. C. dos Santos\nFilho <size 7>1\n</b><size 8>KAIST\nDaejeon\n"
           "Republic of Korea\n<b><size 16>Evaluation and Clustering of Freight Rail\n</b>"_s
            + body
        << QList<int> { 1, -1, 1, 1, 1, 1, -1, 1, -1, -1, 2, -1, -1 }
        << u"Evaluation and Clustering of Freight Rail"_s
        << QStringList { u"K Ly"_s, u"L C dos Santos Filho"_s };
    QTest::newRow("a block's first name wrapped after two capitalised particles")
        << u"<b><size 11>Jean Pierre De la Cruz\n</b><size 8>Universidad de los Andes\n"
           "Bogot\u00E1, Colombia\n<b><size 11>Joost Van Den\nBerg <size 7>1 <size 11>and Chinedu\n"
           "Watanabe\n</b><size 8>Aalto University\nEspoo, Finland\n<b><size 16>Triangulation "
           "and Model of Composite Materials\n</b>"_s
            + body
        << QList<int> { 1, 1, 1, 1, -1, -1, -1, -1, 2, -1, -1 }
        << u"Triangulation and Model of Composite Materials"_s
        << QStringList { u"Jean Pierre De la Cruz"_s, u"Joost Van Den Berg"_s,
               u"Chinedu Watanabe"_s };
    QTest::newRow("a block's first name wrapped after a particle and an article, capitalised")
        << u"<b><size 11>Jean Pierre De la Cruz\n</b><size 8>Universidad de los Andes\n"
           "Bogot\u00E1, Colombia\n<b><size 11>Rosa Mar\u00EDa De La\nFuente and Ottokar\n"
           "Fontaine\n</b><size 8>Aalto University\nEspoo, Finland\n<b><size 16>Triangulation "
           "and Model of Composite Materials\n</b>"_s
            + body
        << QList<int> { 1, 1, 1, 1, -1, -1, -1, -1, 2, -1, -1 }
        << u"Triangulation and Model of Composite Materials"_s
        << QStringList { u"Jean Pierre De la Cruz"_s, u"Rosa Mar\u00EDa De La Fuente"_s,
               u"Ottokar Fontaine"_s };
    QTest::newRow("a block's line ending in a capitalised particle holds a whole name")
        << u"<b><size 11>Jean Pierre De la Cruz\n</b><size 8>Universidad de los Andes\n"
           "Bogot\u00E1, Colombia\n<b><size 11>Gwena\u00EBlle Le\nMei-Ling Chen and Ottokar\n"
           "Fontaine\n</b><size 8>Aalto University\nEspoo, Finland\n<b><size 16>Triangulation "
           "and Model of Composite Materials\n</b>"_s
            + body
        << QList<int> { 1, 1, 1, 1, -1, -1, -1, -1, 2, -1, -1 }
        << u"Triangulation and Model of Composite Materials"_s
        << QStringList { u"Jean Pierre De la Cruz"_s, u"Gwena\u00EBlle Le"_s, u"Mei-Ling Chen"_s,
               u"Ottokar Fontaine"_s };
    // Blocks of a name over its address one part a line, which the classifiers label in part.
    QTest::newRow("a city over its country alone in a block is no name")
        << u"<b><size 11>Nilufar \u010Cerm\u00E1k\n</b><size 11>INSA Lyon\nVilleurbanne\nFrance\n"
           "<b>Parker Wu\n</b>Kyushu University\nFukuoka, Japan\n<b><size 16>Triangulation and "
           "Model of Composite Materials\n</b>"_s
            + body
        << QList<int> { 1, 1, 1, -1, 1, -1, -1, 2, -1, -1 }
        << u"Triangulation and Model of Composite Materials"_s
        << QStringList { u"Nilufar \u010Cerm\u00E1k"_s, u"Parker Wu"_s };
    // The institution's and the state's lines labelled names hand no label on to the city
    // between them.
    QTest::newRow("a city between an institution and its state labelled names is no name")
        << u"<b><size 11>Yuki C. Jones\n</b><size 11>Purdue University\nWest Lafayette\nIN, USA\n"
           "<b>Parker Wu\n</b>Kyushu University\nFukuoka, Japan\n<b><size 16>Triangulation and "
           "Model of Composite Materials\n</b>"_s
            + body
        << QList<int> { 1, 1, -1, 1, 1, -1, -1, 2, -1, -1 }
        << u"Triangulation and Model of Composite Materials"_s
        << QStringList { u"Yuki C Jones"_s, u"Parker Wu"_s };
    // Blocks side by side, read a line of each in turn: a city labelled a name over the
    // country of the block beside it, below the blocks' institutions.
    QTest::newRow("a city over the next block's country, below the institutions, is no name")
        << u"<size 17>IDETC2022-125285\n<size 10>FAST FORECASTING OF LITHIUM-ION BATTERIES\n"
           "<size 9>Chidi L. Ng\nKelechi P. Zhao\nUniversit\u00E0 di Bologna\nPurdue University\n"
           "Bologna\nWest Lafayette\nItaly\nIN, USA\nemail: c.ng@northbridge.edu"_s
            + body
        << QList<int> { 2, 2, 1, 1, -1, 1, 2, 1, -1, -1, -1, -1, -1 }
        << u"FAST FORECASTING OF LITHIUM-ION BATTERIES"_s
        << QStringList { u"Chidi L Ng"_s, u"Kelechi P Zhao"_s };
    // The same in a block set in one face and the text's size.
    QTest::newRow("a city over its state's code and country in a block is no name")
        << u"<size 10>Yuki C. Jones\nPurdue University\nWest Lafayette\nIN, USA\nParker Wu\n"
           "Kyushu University\nFukuoka, Japan\n<b><size 16>Triangulation and Model of Composite "
           "Materials\n</b>"_s
            + body
        << QList<int> { 1, 1, -1, 1, 1, -1, -1, 2, -1, -1 }
        << u"Triangulation and Model of Composite Materials"_s
        << QStringList { u"Yuki C Jones"_s, u"Parker Wu"_s };
    // An institution's name broken before its country's ("Pontificia Universidad Cat\u00F3lica"
    // then "de Chile") leaves a particle and the country on a line of its own: no name.
    QTest::newRow("an institution's rest of a particle and a country is no name")
        << u"<b><size 11>Kofi Pacheco-Quispe <size 7>1\n</b><size 8>Pontificia Universidad "
           "Cat\u00F3lica\nde Chile\nSantiago\nChile\n<b><size 11>Berend Smith-Jones\n</b><size "
           "8>School of Physics and Astronomy\nUniversit\u00E0 di Bologna\nBologna, Italy\n"
           "<b><size 16>Triangulation and Model of Composite Materials\n</b>"_s
            + body
        << QList<int> { -1, -1, 1, -1, -1, 1, -1, -1, -1, 2, -1, -1 }
        << u"Triangulation and Model of Composite Materials"_s
        << QStringList { u"Kofi Pacheco-Quispe"_s, u"Berend Smith-Jones"_s };
    QTest::newRow("a title's first line after a figure's label alone is no caption")
        << u"<b><size 11>Gunnhild Ulrich\n</b><size 8>Kyushu University\nFukuoka, Japan\nFig. 1\n"
           "<b><size 16>A nonlinear regression approach\nto rainfall extremes\n</b>"_s
            + body
        << QList<int> { 1, -1, -1, -1, -1, 2, -1, -1 }
        << u"A nonlinear regression approach to rainfall extremes"_s
        << QStringList { u"Gunnhild Ulrich"_s };
    // A word of a country's name opens a family name ("San", "Costa") across the break too.
    QTest::newRow("a family name of two words broken after its first")
        << u"<size 14>ON THE ATTRIBUTION OF SPEECH RECOGNITION\n<size 10>PETER ROMANO, ROSA "
           "MAR\u00CDA ORTIZ DE Z\u00C1RATE, NICOL\u00C1S SAN\nMART\u00CDN, YAN WANG, AND "
           "JEAN-PIERRE LE GALL"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1 } << u"ON THE ATTRIBUTION OF SPEECH RECOGNITION"_s
        << QStringList { u"PETER ROMANO"_s, u"ROSA MAR\u00CDA ORTIZ DE Z\u00C1RATE"_s,
               u"NICOL\u00C1S SAN MART\u00CDN"_s, u"YAN WANG"_s, u"JEAN-PIERRE LE GALL"_s };
    // A note's sentence whose institution's name breaks after its particle ("... are with the
    // Laboratoire de" then "Physique Th\u00E9orique, ...") names no one on the next line, in
    // any size.
    QTest::newRow("an institution broken after its particle in an authors' note")
        << u"<size 14>How Scalable Is Estimation of Coastal Erosion?\n<size 10>Jo\u00E3o van "
           "\u2019t Hof, Member, OSA, Lucien Quigley, and Natalia Venkatesan, Member, IEEE\n"
           "body text of the paper\n<size 8>Jo\u00E3o van \u2019t Hof is with the Laboratoire "
           "de Physique Th\u00E9orique,\nUniversitat Polit\u00E8cnica de Catalunya, Barcelona, "
           "Spain (e-mail:\nj.vanthof@northbridge.edu).\n<size 9>l. Quigley and n. Venkatesan are "
           "with the Laboratoire de\n<size 8>Physique Th\u00E9orique, Universidad de La Laguna, "
           "74607 San "
           "Crist\u00F3bal de La\nLaguna, Spain."_s
            + body
        << QList<int> { 2, 1, -1, -1, -1, -1, -1, 1, -1, -1, -1 }
        << u"How Scalable Is Estimation of Coastal Erosion?"_s
        << QStringList { u"Jo\u00E3o van \u2019t Hof"_s, u"Lucien Quigley"_s,
               u"Natalia Venkatesan"_s };
    // So does a list of numbered affiliations whose institution's name breaks after its
    // number, its word and its particle ("; 9 Laboratoire de" then "Physique Th\u00E9orique,
    // ...").
    QTest::newRow("an institution broken after its particle in numbered affiliations")
        << u"<size 14>On the Optimization of Wireless Channels\n<size 10>Mar\u00EDa Jos\u00E9 "
           "W\u00F3jcikiewicz 1 , B. Tupa 2 and W. Tupa 3\nAddress: 1 School of Physics, Trinity "
           "College Dublin, Dublin, Ireland; 2 Laboratoire de\nPhysique Th\u00E9orique, Bilkent "
           "University, Ankara, T\u00FCrkiye and 3 Laboratoire de Physique\nTh\u00E9orique, "
           "Bilkent University, Ankara, T\u00FCrkiye"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1, -1, -1 } << u"On the Optimization of Wireless Channels"_s
        << QStringList { u"Mar\u00EDa Jos\u00E9 W\u00F3jcikiewicz"_s, u"B Tupa"_s, u"W Tupa"_s };
    // A given name may hold a hyphen ("Jae-won"): a break after one keeps it.
    QTest::newRow("a given name broken at its hyphen at the line's end")
        << u"<size 14>On the Optimization of Speech Recognition\n<size 10>Maria Garcia, Jae-\n"
           "won J\u00F3nsson and John Smith"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1 } << u"On the Optimization of Speech Recognition"_s
        << QStringList { u"Maria Garcia"_s, u"Jae-won J\u00F3nsson"_s, u"John Smith"_s };
    // A family name of two broken at its own hyphen keeps it, though the lists know neither its
    // second word nor the whole.
    QTest::newRow("a family name broken at its hyphen, its second word unlisted")
        << u"<size 14>On the Optimization of Speech Recognition\n<size 10>Maria Garcia, John "
           "Smith-\nWolowitz and Jane Doe"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1 } << u"On the Optimization of Speech Recognition"_s
        << QStringList { u"Maria Garcia"_s, u"John Smith-Wolowitz"_s, u"Jane Doe"_s };
    // So does one whose second word the lists know as a name of its own, and one before the
    // degrees, the raised marks set smaller before it.
    QTest::newRow("a family name broken at its hyphen, its second word listed")
        << u"<size 14>On the Optimization of Speech Recognition\n<size 10>Maria Garcia, John "
           "Smith-\nJones and Jane Doe"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1 } << u"On the Optimization of Speech Recognition"_s
        << QStringList { u"Maria Garcia"_s, u"John Smith-Jones"_s, u"Jane Doe"_s };
    QTest::newRow("a family name broken at its hyphen before the degrees")
        << u"<size 14>On the Optimization of Speech Recognition\n<size 10>D. Tupa, PharmD <size "
           "4>1 <size 10>, K. Farahani, MD, PhD <size 4>2,3 <size 10>, V. Lopez-\nGarcia, MD "
           "<size 4>1"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1 } << u"On the Optimization of Speech Recognition"_s
        << QStringList { u"D Tupa"_s, u"K Farahani"_s, u"V Lopez-Garcia"_s };
    // A given name that the typesetter broke: the lists know the whole, and the rest is a name
    // of its own too; the syllables of a Korean given name keep their hyphen.
    QTest::newRow("a given name broken by the typesetter whose rest is a name too")
        << u"<size 14>On the Optimization of Speech Recognition\n<size 10>Maria Garcia, Wolf-\n"
           "gang J\u00F3nsson and John Smith"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1 } << u"On the Optimization of Speech Recognition"_s
        << QStringList { u"Maria Garcia"_s, u"Wolfgang J\u00F3nsson"_s, u"John Smith"_s };
    QTest::newRow("a Korean given name broken at its hyphen whose rest is a name too")
        << u"<size 14>On the Optimization of Speech Recognition\n<size 10>Maria Garcia, Hyun-\n"
           "woo Park and John Smith"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1 } << u"On the Optimization of Speech Recognition"_s
        << QStringList { u"Maria Garcia"_s, u"Hyun-woo Park"_s, u"John Smith"_s };
    // A rest that the lists hold as a particle ("Cor-" then "mac", "Car-" then "los", "Sulli-"
    // then "van") goes on its word where the lists know the whole as a name.
    QTest::newRow("a given name broken by the typesetter before a rest that is a prefix")
        << u"<size 14>On the Optimization of Speech Recognition\n<size 10>Maria Garcia, Cor-\n"
           "mac Huang and John Smith"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1 } << u"On the Optimization of Speech Recognition"_s
        << QStringList { u"Maria Garcia"_s, u"Cormac Huang"_s, u"John Smith"_s };
    QTest::newRow("a given name broken by the typesetter before a rest that is an inner particle")
        << u"<size 14>On the Optimization of Speech Recognition\n<size 10>Maria Garcia, Juan "
           "Car-\nlos Yanqui and John Smith"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1 } << u"On the Optimization of Speech Recognition"_s
        << QStringList { u"Maria Garcia"_s, u"Juan Carlos Yanqui"_s, u"John Smith"_s };
    QTest::newRow("a family name broken by the typesetter before a rest that is a particle")
        << u"<size 14>On the Optimization of Speech Recognition\n<size 10>Maria Garcia, Aoife "
           "Sulli-\nvan and John Smith"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1 } << u"On the Optimization of Speech Recognition"_s
        << QStringList { u"Maria Garcia"_s, u"Aoife Sullivan"_s, u"John Smith"_s };
    // The page may print the name again whole, in a correspondence note or a running head
    // ("Hartmut", which the lists lack, its piece "Hart" a name of its own).
    QTest::newRow("a given name broken by the typesetter that a note prints whole")
        << u"<size 14>On the Optimization of Speech Recognition\n<size 10>Maria Garcia, Hart-\n"
           "mut J\u00F3nsson and John Smith\n<size 8>Correspondence: Hartmut J\u00F3nsson"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1, -1 } << u"On the Optimization of Speech Recognition"_s
        << QStringList { u"Maria Garcia"_s, u"Hartmut J\u00F3nsson"_s, u"John Smith"_s };
    // So may the list itself, for another author of that given name ("Tu-" then "uli", its
    // rest a name of its own, and "Tuuli" on the next line).
    QTest::newRow("a given name broken by the typesetter that the list prints whole elsewhere")
        << u"<size 14>On the Optimization of Speech Recognition\n<size 10>Maria Garcia, Tu-\n"
           "uli J\u00F3nsson, John Smith and Tuuli\nHaapala"_s
            + body
        << QList<int> { 2, 1, 1, 1, -1, -1 } << u"On the Optimization of Speech Recognition"_s
        << QStringList { u"Maria Garcia"_s, u"Tuuli J\u00F3nsson"_s, u"John Smith"_s,
               u"Tuuli Haapala"_s };
    // A particle may end the line and its family name start the next one, the name's marks
    // after it ("zu" then "L\u00F6wenstein 2[0000-...]").
    QTest::newRow("a particle at the line's end before its family name")
        << u"<size 14>On the Optimization of Speech Recognition\n<size 10>Maria Garcia 1 , "
           "Keoni dos Reis 2 , and Am\u00E9lie zu\nL\u00F6wenstein 2[0000\u22120003\u22121968"
           "\u22121866]"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1 } << u"On the Optimization of Speech Recognition"_s
        << QStringList { u"Maria Garcia"_s, u"Keoni dos Reis"_s,
               u"Am\u00E9lie zu L\u00F6wenstein"_s };
    // The reading may keep a word broken at a line's end on one line, a blank after its hyphen.
    QTest::newRow("a given name broken at its hyphen with a blank after it")
        << u"<size 14>On the Optimization of Speech Recognition\n<size 10>Maria Garcia, Hall- "
           "gr\u00EDmur J\u00F3nsson and John Smith"_s
            + body
        << QList<int> { 2, 1, -1, -1 } << u"On the Optimization of Speech Recognition"_s
        << QStringList { u"Maria Garcia"_s, u"Hallgr\u00EDmur J\u00F3nsson"_s, u"John Smith"_s };
    // A family name that the typesetter hyphenated at the line's end is read whole: the piece
    // before the break names no one on its own ("Dhomh-" then "naill").
    QTest::newRow("a family name hyphenated at the line's end")
        << u"<size 14>On the Optimization of Speech Recognition\n<size 10>Maria Garcia, MD, "
           "MPH <size 7>4,3 <size 10>and Niamh N\u00ED Dhomh-\nnaill, DrPH <size 7>1,3"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1 } << u"On the Optimization of Speech Recognition"_s
        << QStringList { u"Maria Garcia"_s, u"Niamh N\u00ED Dhomhnaill"_s };
    // So is one whose letters before the break are a name of their own ("Ko"), the rest in
    // small letters of more syllables than a Korean or Chinese given name's.
    QTest::newRow("a family name hyphenated after letters that name someone")
        << u"<size 14>On the Optimization of Speech Recognition\n<size 10>Maria Garcia, MD, "
           "MPH <size 7>4,3 <size 10>and Bohdana N. Ko-\nvalenko, DrPH <size 7>1,3"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1 } << u"On the Optimization of Speech Recognition"_s
        << QStringList { u"Maria Garcia"_s, u"Bohdana N Kovalenko"_s };
    // A list parted by semicolons, each name with its degrees, may break a name at the line's
    // end: its given names ("Youssef D.") or its particles ("van der") end the line and the
    // family name opens the next, before its degrees, a line the classifiers may call no
    // author line.
    QTest::newRow("a family name of two words on the next line of degrees")
        << u"<size 14>On the Optimization of Speech Recognition\n<size 10>Hartmut G. Santos, "
           "PharmD; Seo-yeon H.\nPark, RN, PhD; Patricia H. M\u00FCller, MSc; Youssef D.\nBen "
           "Ammar, MD, MSc"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1, -1 } << u"On the Optimization of Speech Recognition"_s
        << QStringList { u"Hartmut G Santos"_s, u"Seo-yeon H Park"_s, u"Patricia H M\u00FCller"_s,
               u"Youssef D Ben Ammar"_s };
    // Degrees of public health, pharmacy and medicine ("DrPH", "MB, BCh") after a name are no
    // given names of the name after them.
    QTest::newRow("degrees of public health after names parted by semicolons")
        << u"<size 14>On the Optimization of Speech Recognition\n<size 10>Lindiwe de Jong, RN, "
           "PhD; Y. Horv\u00E1th, PharmD; Vikram zu L\u00F6wenstein, MSc;\nDagnija Venkatesan, "
           "DrPH; Keoni T\u0161ernova, DrPH"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1 } << u"On the Optimization of Speech Recognition"_s
        << QStringList { u"Lindiwe de Jong"_s, u"Y Horv\u00E1th"_s, u"Vikram zu L\u00F6wenstein"_s,
               u"Dagnija Venkatesan"_s, u"Keoni T\u0161ernova"_s };
    QTest::newRow("degrees of medicine broken from their name at the line's end")
        << u"<size 14>On the Optimization of Speech Recognition\n<size 10>Bogdan Wr\u00F3bel, "
           "MB, BCh; Parisa Hoang, MD, PhD; Koen de Smet,\nMB, BCh; Halld\u00F3ra Do\u011Fan, "
           "PharmD"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1 } << u"On the Optimization of Speech Recognition"_s
        << QStringList { u"Bogdan Wr\u00F3bel"_s, u"Parisa Hoang"_s, u"Koen de Smet"_s,
               u"Halld\u00F3ra Do\u011Fan"_s };
    QTest::newRow("a list's last name broken after its initials before its degrees")
        << u"<size 14>On the Optimization of Speech Recognition\n<size 10>Ana Ruiz, MD, PhD "
           "<size 7>1 <size 10>, Omar A. Lindqvist, RN, BSN <size 7>2 <size 10>, and Tariq "
           "G.\nOkonkwo, MBBS <size 7>1,3"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1 } << u"On the Optimization of Speech Recognition"_s
        << QStringList { u"Ana Ruiz"_s, u"Omar A Lindqvist"_s, u"Tariq G Okonkwo"_s };
    QTest::newRow("a family name's particles at the line's end before its degrees")
        << u"<size 14>On the Optimization of Speech Recognition\n<size 10>Ysolde Mart\u00EDnez, "
           "MD, MSc; Sigr\u00FAn Przybyszewska, MPH; J\u00FCrgen van der\nBerg, MD, MPH; for "
           "the SAPPHIRE-2 Trial Investigators"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1 } << u"On the Optimization of Speech Recognition"_s
        << QStringList { u"Ysolde Mart\u00EDnez"_s, u"Sigr\u00FAn Przybyszewska"_s,
               u"J\u00FCrgen van der Berg"_s };
    QTest::newRow("a name broken after its initial, more names and a committee below")
        << u"<size 14>On the Optimization of Speech Recognition\n<size 10>C. Wrothesley, "
           "PharmD; G. L\u00F3pez, PharmD; F. Horv\u00E1th, RN, PhD; T.\nSchneider, MD, PhD; "
           "A. Tupa, MD, PhD; M. Farahani, MSc; on behalf of\nthe KESTREL-HF Writing Committee"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1, -1 } << u"On the Optimization of Speech Recognition"_s
        << QStringList { u"C Wrothesley"_s, u"G L\u00F3pez"_s, u"F Horv\u00E1th"_s,
               u"T Schneider"_s, u"A Tupa"_s, u"M Farahani"_s };
    // Names parted by their notes' symbols alone may break the last one at the line's end.
    QTest::newRow("a given name at the line's end of names parted by note symbols")
        << u"<size 14>On the Optimization of Speech Recognition\n<size 10>Anne-Marie van \u2019t "
           "Veer <size 4>\u2020 <size 10>Orsolya Cvetkovi\u0107 <size 4>\u2021 "
           "<size 10>Zden\u011Bk Hoang <size 4>\u00A7 <size 10>Deniz\nRautiainen <size 4>\u00B6"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1 } << u"On the Optimization of Speech Recognition"_s
        << QStringList { u"Anne-Marie van \u2019t Veer"_s, u"Orsolya Cvetkovi\u0107"_s,
               u"Zden\u011Bk Hoang"_s, u"Deniz Rautiainen"_s };
    // An Irish family name broken after its particle ("N\u00ED" then "Dhomhnaill") goes on at
    // the next line.
    QTest::newRow("an Irish family name broken after its particle")
        << u"<size 14>On the Optimization of Speech Recognition\n<size 10>Maria Garcia "
           "<size 7>1,2 <size 10>, Lars Smirnova <size 7>1 <size 10>and Siobh\u00E1n N\u00ED\n"
           "Dhomhnaill <size 7>4\n1 <size 10>Universit\u00E9 de Montr\u00E9al, Montr\u00E9al, "
           "Canada\n<size 7>4 <size 10>Department of Chemistry, Universit\u00E9 Paul Sabatier, "
           "Toulouse, France"_s
            + body
        << QList<int> { -1, -1, 1, 1, -1, -1, -1 } << u"On the Optimization of Speech Recognition"_s
        << QStringList { u"Maria Garcia"_s, u"Lars Smirnova"_s,
               u"Siobh\u00E1n N\u00ED Dhomhnaill"_s };
    // A footnote's address set one word a line ("S\u00E3o" then "Paulo," then "Brazil.")
    // names no one, whatever the classifiers say of its lines.
    QTest::newRow("an address set one word a line over its country")
        << u"<size 14>On the Optimization of Speech Recognition\n<size 10>Maria Garcia "
           "<size 7>\u2217 <size 10>and Eyerusalem Dvo\u0159\u00E1kov\u00E1 <size 7>\u2020"_s
            + body
            + u"\n<size 4>\u2020 <size 8>Universidade\nde\nS\u00E3o\nPaulo,\nS\u00E3o\nPaulo,\n"
              "Brazil.\ne.dvorakova@riverbend.org"_s
        << QList<int> { 2, 1, -1, -1, -1, -1, -1, 1, -1, -1, -1, -1 }
        << u"On the Optimization of Speech Recognition"_s
        << QStringList { u"Maria Garcia"_s, u"Eyerusalem Dvo\u0159\u00E1kov\u00E1"_s };
    // So does one set a phrase or a word a line from its mark's line on, which ends in an
    // institution's word, down to its e-mail address: its lines end in commas, in a word that
    // goes on or are one word alone.
    QTest::newRow("an address set a phrase a line below its mark and an institution's word")
        << u"<size 14>On the Optimization of Speech Recognition\n<size 10>Maria Garcia "
           "<size 7>(1) <size 10>and Eyerusalem Dvo\u0159\u00E1kov\u00E1 <size 7>(2)"_s
            + body
            + u"\n<size 5>(1) <size 8>School\nof Physics and Astronomy,\nPolitechnika "
              "Wroc\u0142awska,\nWroc\u0142aw,\nPoland,\nm.garcia@riverbend.org"_s
        << QList<int> { 2, 1, -1, -1, -1, 1, 1, 1, 1, -1 }
        << u"On the Optimization of Speech Recognition"_s
        << QStringList { u"Maria Garcia"_s, u"Eyerusalem Dvo\u0159\u00E1kov\u00E1"_s };
    QTest::newRow("an address set a word a line leaves the names below the title to be read")
        << u"<size 11>DEEP LEARNING\n<size 9>JAROSLAV LEE <size 6>(1) <size 9>, LOWRI WU "
           "<size 6>(2) <size 9>, AHMAD FAIZ BIN\nISMAIL <size 6>(3) <size 9>, and LAILA EL "
           "AMRANI <size 6>(4)"_s
            + body + body + body
            + u"\n<size 5>(4) <size 8>Department\nof\nChemistry,\nOrta\nDo\u011Fu\nTeknik\n"
              "\u00DCniversitesi,\nAnkara,\nTurkey,\nl.elamrani@lakeside.ac.uk"_s
        << QList<int> { 2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1, -1, -1, -1, -1, -1 }
        << u"DEEP LEARNING"_s
        << QStringList { u"JAROSLAV LEE"_s, u"LOWRI WU"_s, u"AHMAD FAIZ BIN ISMAIL"_s,
               u"LAILA EL AMRANI"_s };
    // Marks of letters set smaller after a name ("Vaitkevi\u010Di\u016Bt\u0117 da") stay
    // marks in a list read again for a name broken at its hyphen.
    QTest::newRow("smaller marks after a name broken at its hyphen")
        << u"<size 14>On the Optimization of Speech Recognition\n<size 10>Maria Garcia "
           "<size 7>ab<size 10>, Jae-\nwon Vaitkevi\u010Di\u016Bt\u0117 <size 7>da<size 10> "
           "and John Smith <size 7>b"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1 } << u"On the Optimization of Speech Recognition"_s
        << QStringList { u"Maria Garcia"_s, u"Jae-won Vaitkevi\u010Di\u016Bt\u0117"_s,
               u"John Smith"_s };
    // The marks set after the comma that ends a name may spell a particle ("Olawale, de").
    QTest::newRow("smaller marks after a name's comma that spell a particle")
        << u"<size 14>On the Optimization of Speech Recognition\n<size 10>Zygmunt Nakashima, "
           "<size 7>a <size 10>Grigore Olawale, <size 7>de <size 10>Fenella Fonseca, <size 7>ae "
           "<size 10>Pieter van der Merwe <size 7>b <size 10>and Rahul Smirnova <size 7>db"_s
            + body
        << QList<int> { 2, 1, -1, -1 } << u"On the Optimization of Speech Recognition"_s
        << QStringList { u"Zygmunt Nakashima"_s, u"Grigore Olawale"_s, u"Fenella Fonseca"_s,
               u"Pieter van der Merwe"_s, u"Rahul Smirnova"_s };
    // The authors' footnote names them again in mixed case, where the names line sets them in
    // capitals, which lose the dot over the i ("AYDIN", "Ayd\u0131n").
    QTest::newRow("a name in capitals that the footnote spells again")
        << u"<size 14>On the Optimization of Speech Recognition\n<size 10>KATARZYNA S. KIM "
           "<size 7>b <size 10>, STEFAN P. BRANDT <size 7>a,c <size 10>and DEEPA C. AYDIN "
           "<size 7>a,b\n<size 10>body text of the paper\n<size 8>\u2217 The authors are "
           "Katarzyna S. Kim, Research Scientist, Uni-\nversidad de Castilla-La Mancha, Ciudad "
           "Real, Spain; Stefan P.\nBrandt, Extension Engineer, Iowa State University, Ames, IA,"
           "\nUSA; Deepa C. Ayd\u0131n, Extension Engineer, Iowa State Uni-\nversity, Ames, IA, "
           "USA. Corresponding author: Katarzyna S.\nKim; e-mail: k.kim@southport.edu.au"_s
            + body
        << QList<int> { 2, 1, -1, 1, -1, 1, -1, 1, -1, -1, -1 }
        << u"On the Optimization of Speech Recognition"_s
        << QStringList { u"KATARZYNA S KIM"_s, u"STEFAN P BRANDT"_s, u"DEEPA C AYDIN"_s };
    // A narrow column breaks the list's last name after its given name, or a family name of
    // two words after its first, on lines the classifiers leave out.
    QTest::newRow("names below a title broken before the last family name")
        << u"<size 14>SUPPLY CHAINS WITH MISSING\nDATA: METHODS\n<size 11>\u00DClle K\u00F5iv, "
           "Am\u00E9lie Petrov, Juan Manuel\nGarc\u00EDa-P\u00E9rez, Andr\u00E9s Felipe "
           "Restrepo\nLondo\u00F1o, Zo\u00EB Lef\u00E8vre-Pontalis, Ois\u00EDn\nOkafor, Wanjiru "
           "Yoshida, and Eero\nWalker\n<size 10>Laboratoire de Physique Th\u00E9orique, Yukawa "
           "Institute"_s
            + body
        << QList<int> { 2, 2, 1, 1, 1, -1, -1, -1, -1, -1 }
        << u"SUPPLY CHAINS WITH MISSING DATA: METHODS"_s
        << QStringList { u"\u00DClle K\u00F5iv"_s, u"Am\u00E9lie Petrov"_s,
               u"Juan Manuel Garc\u00EDa-P\u00E9rez"_s,
               u"Andr\u00E9s Felipe Restrepo Londo\u00F1o"_s, u"Zo\u00EB Lef\u00E8vre-Pontalis"_s,
               u"Ois\u00EDn Okafor"_s, u"Wanjiru Yoshida"_s, u"Eero Walker"_s };
    QTest::newRow("names below a title broken inside the last family name")
        << u"<size 14>SUPPLY CHAINS WITH MISSING\nDATA: METHODS\n<size 11>Maria Teresa \u2019t "
           "Hart, S. Abernethy, Z.\nLef\u00E8vre-Pontalis, K. \u014Cta and C.-K. Au\nYeung\n"
           "<size 10>Saint Louis University, St. Louis, MO, USA; Department of"_s
            + body
        << QList<int> { 2, 2, 1, 1, -1, -1, -1, -1 }
        << u"SUPPLY CHAINS WITH MISSING DATA: METHODS"_s
        << QStringList { u"Maria Teresa \u2019t Hart"_s, u"S Abernethy"_s,
               u"Z Lef\u00E8vre-Pontalis"_s, u"K \u014Cta"_s, u"C-K Au Yeung"_s };
    // Each name with its affiliation on its line, the affiliation's rest set smaller below it
    // ("... American University of" then "Beirut, Lebanon"): the next name is no sentence's rest.
    QTest::newRow("a name after an affiliation's rest set smaller")
        << u"<size 14>Frugal Forecasting for Coastal Erosion\n<size 10>AMINA WANG, Seoul National "
           "University, Republic of Korea\nPETER LINDQVIST, Karlsruhe "
           "Institute of Technology, Germany and American University of\n<size 9>Beirut, "
           "Lebanon\n<size 10>FRANCESCA LIU, Karlsruhe Institute of Technology, Germany\nWOUTER "
           "VAN DIJK, Karlsruhe Institute of Technology, Germany"_s
            + body
        << QList<int> { 2, 1, -1, 1, 1, 1, -1, -1 } << u"Frugal Forecasting for Coastal Erosion"_s
        << QStringList { u"AMINA WANG"_s, u"PETER LINDQVIST"_s, u"FRANCESCA LIU"_s,
               u"WOUTER VAN DIJK"_s };
    // A note's lines that the reading puts inside the title part it: the names follow its
    // last part.
    QTest::newRow("names below a title that a note's lines part")
        << u"<size 14>TOWARDS FRUGAL\nIN\n<size 10>.\ndoi: 10.1016/j.neuroimage.1997.02.896\n<size "
           u"14>HETEROGENEOUS\nCLUSTERING\n<size 11>Jean Pierre Nguyen, "
           "S.\nAshworth-Pennington and J. Paris\n<size 10>Departamento de F\u00EDsica, Saint "
           "Louis University, St. Louis, MO,"_s
            + body
        << QList<int> { 2, 2, -1, -1, 2, 2, -1, -1, -1, -1, -1 }
        << u"TOWARDS FRUGAL IN HETEROGENEOUS CLUSTERING"_s
        << QStringList { u"Jean Pierre Nguyen"_s, u"S Ashworth-Pennington"_s, u"J Paris"_s };
    QTest::newRow("an unlabelled title's last line with a smaller footnote mark is the title's")
        << u"<size 14>An equivariant representation approach to heat\nexchangers <size 9>\u22C6\n"
           "<size 10>K. Hrab\u011B<size 5>b,d,1,\u2217<size 10>, I. Hashimoto<size 5>a,d<size 10>, "
           "J. L. Rodr\u00EDguez Zapatero<size 5>e"_s
            + body
        << QList<int> { -1, -1, -1, -1, -1 }
        << u"An equivariant representation approach to heat exchangers"_s
        << QStringList { u"K Hrab\u011B"_s, u"I Hashimoto"_s, u"J L Rodr\u00EDguez Zapatero"_s };
    QTest::newRow("a subtitle set a little smaller stays")
        << u"<size 18>Deep learning\n<size 15>for parsing"_s + body << QList<int> { 2, 2, -1, -1 }
        << u"Deep learning for parsing"_s << QStringList {};
    QTest::newRow("missed lines in the title's size are joined at both ends")
        << u"<size 18>Deep learning\nfor parsing\nof text\n<size 12>John Smith"_s + body
        << QList<int> { -1, 2, -1, 1, -1, -1 } << u"Deep learning for parsing of text"_s
        << QStringList { u"John Smith"_s };
    QTest::newRow("a missed bold line of a bold title in the text's size is joined")
        << u"<size 10>TUGboat, Volume 10 (2014), No. 6\n<b>Global Detection for Wireless "
           "Channels in\nDeveloping Countries</b>\nJane Doe, John Smith\n<b>Abstract</b>"_s
            + body
        << QList<int> { -1, -1, 2, 1, -1, -1, -1 }
        << u"Global Detection for Wireless Channels in Developing Countries"_s
        << QStringList { u"Jane Doe"_s, u"John Smith"_s };
    QTest::newRow("a bold title in the text's size leaves out a notice set smaller above it")
        << u"<size 8>Draft version May 20, 2024\nTypeset using the default style\n"
           "<size 10><b>Deep learning</b>"_s
            + body + body + body
        << QList<int> { -1, 2, 2, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s << QStringList {};
    QTest::newRow("quotes, brackets and apostrophes stay as the text sets them")
        << u"<size 18>For the \u2018European Review\u2019 (ERAE):\n\u201CWhy?\u201D, Don\u2019t "
           "Ask \u2013 Tell\n<size 12>Jane Doe"_s
            + body
        << QList<int> { 2, 2, 1, -1, -1 }
        << u"For the \u2018European Review\u2019 (ERAE): \u201CWhy?\u201D, Don\u2019t Ask "
           "\u2013 Tell"_s
        << QStringList { u"Jane Doe"_s };
    QTest::newRow("a title goes on past an address in the margin between its lines")
        << u"<size 18>How Unsupervised Is Deconvolution of\n<size 8>https://doi.org/10.1016/j.x.1\n"
           "<size 18>Rainfall Extremes?\n<size 12>Jane Doe"_s
            + body
        << QList<int> { -1, -1, 2, 1, -1, -1 }
        << u"How Unsupervised Is Deconvolution of Rainfall Extremes?"_s
        << QStringList { u"Jane Doe"_s };
    QTest::newRow("a title goes on past an article type in the margin after a broken word")
        << u"<size 18>Towards Scalable Graph Neu-\n<size 8>ARTICLE\n"
           "<size 18>ral Networks in Rivers\n<size 12>Jane Doe"_s
            + body
        << QList<int> { 2, -1, 2, 1, -1, -1 }
        << u"Towards Scalable Graph Neural Networks in Rivers"_s << QStringList { u"Jane Doe"_s };
    QTest::newRow("a title goes on past a journal's banner in the margin after a broken word")
        << u"<size 18>Robust Mapping of River Flows in Sparse Sen-\n<size 8>JOURNAL OF "
           "HYDROLOGY AND WATER\n<size 18>sor Settings\n<size 12>Jane Doe"_s
            + body + body + body
        << QList<int> { -1, -1, 2, 1, -1, -1, -1, -1, -1, -1 }
        << u"Robust Mapping of River Flows in Sparse Sensor Settings"_s
        << QStringList { u"Jane Doe"_s };
    QTest::newRow("a banner in the title's size stays apart past a number in the margin")
        << u"<size 18>Journal of Things\n<size 8>12\n<size 18>Deep learning\n<size 12>Jane Doe"_s
            + body
        << QList<int> { -1, -1, 2, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s };
    QTest::newRow("a missed line in another size is not joined")
        << u"<size 16>Journal of Things\n<size 18>Deep learning"_s + body
        << QList<int> { -1, 2, -1, -1 } << u"Deep learning"_s << QStringList {};
    QTest::newRow("names handed on over lines are all read")
        << u"<size 12>Jane Doe1, John Smith2,\nMaria Garcia3 and Wei Zhang,\nLaura Rossi"_s + body
        << QList<int> { -1, 1, -1, -1, -1 } << QString()
        << QStringList { u"Jane Doe"_s, u"John Smith"_s, u"Maria Garcia"_s, u"Wei Zhang"_s,
               u"Laura Rossi"_s };
    const QString affiliation = u", <size 8>Institute of Things, Germany\n"_s;
    QTest::newRow("a name that opens as the two author lines above it is one more")
        << u"<size 10>JANE DOE"_s + affiliation + u"<size 10>JOHN SMITH"_s + affiliation
            + u"<size 10>MARIA GARCIA"_s + affiliation + u"<size 10>The present work, in short"_s
            + body
        << QList<int> { 1, 1, -1, -1, -1, -1 } << QString()
        << QStringList { u"JANE DOE"_s, u"JOHN SMITH"_s, u"MARIA GARCIA"_s };
    QTest::newRow("a name below an affiliation run over in its own size is one more")
        << u"<size 10>JANE DOE, <size 8>Institute of Things, Germany and Karlsruhe Institute of\n"
           "Technology, Germany\n<size 10>JOHN SMITH"_s
            + affiliation + u"<size 10>The present work, in short"_s + body
        << QList<int> { 1, -1, -1, -1, -1, -1 } << QString()
        << QStringList { u"JANE DOE"_s, u"JOHN SMITH"_s };
    // An institution's name may read as a name before its comma ("Universit\u00E9" then
    // "Mohammed V, Morocco").
    QTest::newRow("a name below an affiliation run over that reads as a name is one more")
        << u"<size 10>JANE DOE, <size 8>Institute of Things, Germany and Universit\u00E9\n"
           "Mohammed V, Morocco\n<size 10>JOHN SMITH, <size 8>Institute of Things, Germany and "
           "Universidad\nPolit\u00E9cnica de Madrid, Spain\n<size 10>The present work, in short"_s
            + body
        << QList<int> { 1, 1, -1, -1, -1, -1, -1 } << QString()
        << QStringList { u"JANE DOE"_s, u"JOHN SMITH"_s };
    QTest::newRow("a line not handing on is no names")
        << u"<size 12>Deep Learning For Parsing\nJane Doe, John Smith\nMaria Garcia"_s + body
        << QList<int> { -1, 1, -1, -1, -1 } << QString()
        << QStringList { u"Jane Doe"_s, u"John Smith"_s };
    QTest::newRow("a title below a larger banner labelled title is not lost")
        << u"<size 24>Journal Banner\n<size 14>Deep learning"_s + body
        << QList<int> { 2, 2, -1, -1 } << u"Journal Banner Deep learning"_s << QStringList {};
    QTest::newRow("a journal banner that a citation line names is left out")
        << u"<size 16>Journal of Things\n<size 10>Journal of Things \u00B7 Volume 12 \u00B7 2019\n"
           "<size 18>Deep learning"_s
            + body
        << QList<int> { 2, -1, 2, -1, -1 } << u"Deep learning"_s << QStringList {};
    QTest::newRow("a title that a footer cites stays, its journal goes")
        << u"<size 16>Journal of Things\n<size 10>Open Access\n<size 18>Deep learning\n"
           "<size 8>Please cite: J. Doe, Deep learning, Journal of Things 12 (2019) 1-9"_s
            + body
        << QList<int> { 2, -1, 2, -1, -1, -1 } << u"Deep learning"_s << QStringList {};
    QTest::newRow("a lone title block named by a citation line stays")
        << u"<size 18>Journal of Things\n<size 10>Journal of Things 12 (2019) 1-9"_s + body
        << QList<int> { 2, -1, -1, -1 } << u"Journal of Things"_s << QStringList {};
    QTest::newRow("a suggested citation in the margin gives no names")
        << u"<size 8>Citation: Doe J, Smith A,\nRossi L, Wang W,\nZhang Y (2019) Deep learning.\n"
           "<size 18>Deep learning\n<size 12>Jane Doe1, Anna Smith2"_s
            + body
        << QList<int> { 1, 1, -1, 2, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"Anna Smith"_s };
    // The journal's name in the head, above the title, which the citation names before its
    // volume across a line's end.
    QTest::newRow("a journal's name above the title that the citation names is no name")
        << u"<size 8>Revista Chilena de Historia Natural\n<size 7>Citation: de los Santos A, "
           "Oliveira F (2021) Protein\nfolding: Lessons learned. Revista\nChilena de Historia "
           "Natural 155(8):\n1661\u20131663.\n<size 18>Protein folding: Lessons learned\n<size "
           "12>Akiko de los Santos 1,2,* , Folake Oliveira 1,3"_s
            + body
        << QList<int> { 1, 1, 1, -1, -1, 2, -1, -1, -1 } << u"Protein folding: Lessons learned"_s
        << QStringList { u"Akiko de los Santos"_s, u"Folake Oliveira"_s };
    QTest::newRow("names below an unlabelled title that a reference format cites stay")
        << u"<size 18>Deep learning\n<size 12>Jane Doe and John Smith\n<size 9>ACM Reference "
           "Format:\nJane Doe and John Smith. 2019. Deep learning. In Proceedings.\n<size "
           "14>Deep learning"_s
            + body
        << QList<int> { -1, 1, -1, -1, 2, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"John Smith"_s };
    // The classifiers may label the margin's citation as title, in the size of marks that they
    // label as names.
    QTest::newRow("a suggested citation labelled title gives no names")
        << u"<size 18>Deep learning\n<size 8>1,3\n<size 12>Jane Doe 1,3 , Anna Smith 1\n<size "
           "8>Citation: Doe J, Smith\nA, Rossi L, Wang W (2018) Deep\nlearning. Journal of Things "
           "180(1): 1306\u20131307"_s
            + body
        << QList<int> { 2, 1, 1, 2, 2, 2, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"Anna Smith"_s };
    // acmart's footnote of the authors' addresses names them again among their places.
    QTest::newRow("the authors' addresses name no one more")
        << u"<size 18>Deep learning\n<size 12>HENRIK LINDQVIST, Indian Institute of Science, "
           "India\nMATEO YAMAMOTO, American University of Beirut, Lebanon"_s
            + body
            + u"\n<size 7>Authors\u2019 addresses: Henrik Lindqvist, Graduate School of "
              "Information\nScience, Indian Institute of Science, Bengaluru, 560012,\nIndia; "
              "Mateo Yamamoto, American University of\nBeirut, Sint-Pietersnieuwstraat 41, "
              "Beirut, Lebanon and Universidad\nNacional Aut\u00F3noma de M\u00E9xico, Haidian "
              "District, Ciudad de M\u00E9xico,\nCDMX, 04510, Mexico, m.yamamoto@riverbend.org."_s
        << QList<int> { 2, 1, 1, -1, -1, -1, -1, -1, -1, 1, -1 } << u"Deep learning"_s
        << QStringList { u"HENRIK LINDQVIST"_s, u"MATEO YAMAMOTO"_s };
    // A margin's line that runs past its column makes the reading give the names above the
    // title, among the margin's lines.
    QTest::newRow("names above the title among the margin's lines are read as one list")
        << u"<size 7><b>Citation:</b> Chen L, Pacheco-Quispe\nO, Villeneuve-Aubert F (2017)\n"
           "Coastal Erosion: Real-Time\nDynamics Under Uncertainty.\n<size 12><b>Ljubomir Chen "
           "<size 5>1,3<size 12>, Oluwaseun Pacheco-Quispe <size 5>3<size 12>, Folake</b>\n<size "
           "7>Medical Humanities 52(12):\n1607\u20131609.\n<size 12><b>Villeneuve-Aubert <size "
           "5>2,3</b>\n<size 7>https://doi.org/10.1109/TPAMI.2017.1031570\n<size 18><b>Coastal "
           "Erosion: Real-Time Dynamics Under Uncertainty</b>"_s
            + body + body
        << QList<int> { -1, -1, 2, -1, -1, -1, -1, -1, -1, 2, -1, -1, -1, -1 }
        << u"Coastal Erosion: Real-Time Dynamics Under Uncertainty"_s
        << QStringList { u"Ljubomir Chen"_s, u"Oluwaseun Pacheco-Quispe"_s,
               u"Folake Villeneuve-Aubert"_s };
    // A narrow margin sets the cited title and journal after the year, in the citation's size.
    QTest::newRow("a suggested citation's journal after its year gives no names")
        << u"<size 8>Citation: Doe J, Smith A (2021) A\nHierarchical Approach to Ash\n"
           "Plumes. American Journal of Primatology\n72(11): 2180\u20132181.\n"
           "<size 18>Deep learning\n<size 12>Jane Doe1, Anna Smith2"_s
            + body
        << QList<int> { 1, -1, 1, -1, 2, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"Anna Smith"_s };
    QTest::newRow("the journal's one word over the article's kind is no name")
        << u"<size 14>Macromolecules\nArticle\nOPEN ACCESS\n<size 18>Deep learning\n"
           "<size 12>Jane Doe1, Anna Smith2"_s
            + body
        << QList<int> { 1, 1, -1, 2, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"Anna Smith"_s };
    // Small capitals break an address after its dots ("O.MULLER@LAKESIDE.AC.UK").
    QTest::newRow("a name above its e-mail address is read, the address not")
        << u"<size 18>Deep learning\n<size 12>Ottokar M\u00FCller\n<size 9>O. MULLER@ LAKESIDE. "
           u"AC. UK\n"
           "School of Computer Science, Lakeside University\n<size 12>Elif Otieno\n"
           "<size 9>e.otieno@riverbend.org"_s
            + body
        << QList<int> { 2, -1, 1, -1, -1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Ottokar M\u00FCller"_s, u"Elif Otieno"_s };
    // Addresses that leave out a name's accented letters, and a family name of three letters.
    QTest::newRow("names below the title broken before a family name with an elided article")
        << u"<size 18>Deep learning\n<size 12>Ottilie L. Gudmundsson 1,2, and Aroha K.\n"
           "van \u2019t Hof 1,3"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Ottilie L Gudmundsson"_s, u"Aroha K van \u2019t Hof"_s };
    // The reading may set a name's raised marks on a line of their own between its lines.
    QTest::newRow("unlabelled names below the title with marks on lines between them")
        << u"<size 18>Deep learning\n<size 7>1,2\n<size 12>Sanjay W. Thompson\n<size 7>1\n"
           "<size 12>and Thi R. Aksoy\n<size 9>1 Faculty of Medicine, Riverbend College, "
           "Nairobi, Kenya"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Sanjay W Thompson"_s, u"Thi R Aksoy"_s };
    QTest::newRow("names below the title broken after a family name's particles")
        << u"<size 18>Deep learning\n<size 12><b>Elif Wright <size 7>2,3,*<size 12>, Keoni de "
           "Vries <size 7>1,3<size 12>, Min-jun de los</b>\n<b>Santos <size 7>3<size 12>, Siti "
           "Petrovi\u0107 <size 7>1 <size 12>& R\u016Bta Lindqvist <size 7>1</b>\n<size "
           "8>Research Unit for Energy Systems, Nairobi, Kenya"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Elif Wright"_s, u"Keoni de Vries"_s, u"Min-jun de los Santos"_s,
               u"Siti Petrovi\u0107"_s, u"R\u016Bta Lindqvist"_s };
    QTest::newRow("a name above an address without its accents or of a short name is read")
        << u"<size 18>Deep learning\n<size 12>Maarja Wr\u00F3blewska\n<size "
           u"9>m.wrblewska@eastmoor.edu\n"
           "Department of Chemistry, Valmont University\n<size 12>V. Liu\n"
           "<size 9>v.liu@northbridge.edu\nFaculty of Medicine, Riverbend College\n"
           "<size 12>Hemi Davis\n<size 9>h.davis@valmont.fr"_s
            + body
        << QList<int> { 2, -1, 1, -1, -1, 1, -1, 1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Maarja Wr\u00F3blewska"_s, u"V Liu"_s, u"Hemi Davis"_s };
    // A class that sets each name over its address, "AND" between the blocks in its own face,
    // the names in the text's size.
    const QString andBlocks
        = u"<size 18>Deep learning\n<size 7>BY\n<size 10>Thandeka Gunnlaugsson\n"
          "<size 9>Centre for Climate Research, Bergen, Norway\n"
          "e-mail: t.gunnlaugsson@lakeside.ac.uk\n<size 7><i>AND</i>\n<size 10>Wanjiru Weber\n"
          "<size 9>Centre for Climate Research, Bergen, Norway\ne-mail: w.weber@southport.edu.au\n"
          "<size 7><i>AND</i>\n<size 10>Milica Kamau\n"
          "<size 9>Department of Economics, Westfield University, Lyon, France\n"
          "e-mail: m.kamau@kitano-u.ac.jp\n<size 7><i>AND</i>\n<size 10>Folake Esposito\n"
          "<size 9>Department of Statistics, Southport University, Nairobi, Kenya\n"
          "<size 10>The present work addresses a problem of long standing interest in the field.\n"
          "We describe the data, the method and the experiments in turn, and discuss the\n"
          "results in the light of earlier studies. Our findings suggest that the proposed\n"
          "approach performs well across a wide range of conditions, while remaining simple."_s;
    const QStringList andBlockNames { u"Thandeka Gunnlaugsson"_s, u"Wanjiru Weber"_s,
        u"Milica Kamau"_s, u"Folake Esposito"_s };
    // A dissertation's title page in capitals, its copyright line above the title.
    QTest::newRow("the name in capitals below a lone \"BY\" labelled title is read")
        << u"\u00A9 1995 by Jane Doe. All rights reserved.\nEQUIVARIANT DIFFUSION FOR WIRELESS "
           "CHANNELS\nFROM NOISY OBSERVATIONS\nBY\nJANE DOE\nTHESIS\nbody"_s
        << QList<int> { -1, 2, 2, 2, 2, -1, -1 }
        << u"EQUIVARIANT DIFFUSION FOR WIRELESS CHANNELS FROM NOISY OBSERVATIONS"_s
        << QStringList { u"JANE DOE"_s };
    QTest::newRow("a dissertation's committee below its heading names no authors")
        << u"Deep learning\nJane Doe\nCOMMITTEE ON FINAL EXAMINATION*\nProfessor Wei Zhang, Chair\n"
           "Professor Antonella La Rosa\nbody"_s
        << QList<int> { 2, 1, -1, 1, 1, -1 } << u"Deep learning"_s << QStringList { u"Jane Doe"_s };
    QTest::newRow("a doctoral committee below its heading names no authors")
        << u"Deep learning\nJane Doe\nDoctoral Committee:\nProfessor Wei Zhang, Chair\n"
           "Professor Antonella La Rosa\nbody"_s
        << QList<int> { 2, 1, -1, 1, 1, -1 } << u"Deep learning"_s << QStringList { u"Jane Doe"_s };
    // A collaboration's report: its name over the members' names, the report's number above
    // the title.
    QTest::newRow("a collaboration's name labelled a name is no author")
        << u"Deep learning\nIceFlux Collaboration\nJane Doe 1 , Wei Zhang 2\n"
           "1 Aarhus Universitet, Aarhus, Denmark\nbody"_s
        << QList<int> { 2, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"Wei Zhang"_s };
    QTest::newRow("a collaboration's name labelled title below the title is no title's")
        << u"Deep learning of glaciers\nLUMEN Collaboration\nJane Doe 1 , Wei Zhang 2\n"
           "1 Aarhus Universitet, Aarhus, Denmark\nbody"_s
        << QList<int> { 2, 2, 1, -1, -1 } << u"Deep learning of glaciers"_s
        << QStringList { u"Jane Doe"_s, u"Wei Zhang"_s };
    // A working group's or a network's report: the group's name after "The" under the title,
    // its writing group's members below, labelled or not.
    QTest::newRow("a working group's name labelled title below the title is no title's")
        << u"Deep learning of glaciers\nThe Mountain Permafrost Working Group\nJane Doe 1 , Wei "
           "Zhang 2\n1 Aarhus Universitet, Aarhus, Denmark\nbody"_s
        << QList<int> { 2, 2, 1, -1, -1 } << u"Deep learning of glaciers"_s
        << QStringList { u"Jane Doe"_s, u"Wei Zhang"_s };
    QTest::newRow("a network's name labelled a name is no author")
        << u"Deep learning of glaciers\nThe Andean Glacier Monitoring Network\nJane Doe 1 , Wei "
           "Zhang 2\n1 Aarhus Universitet, Aarhus, Denmark\nbody"_s
        << QList<int> { 2, 1, 1, -1, -1 } << u"Deep learning of glaciers"_s
        << QStringList { u"Jane Doe"_s, u"Wei Zhang"_s };
    for (const QString &label : { u"Members of the writing group:"_s, u"WRITING GROUP:"_s }) {
        QTest::addRow("a writing group's label before the members' names is no name: %s",
            qPrintable(label))
            << u"Deep learning of glaciers\nThe Andean Glacier Monitoring Network\n"_s + label
                + u" Juan Carlos Hashimoto 1,2 ,\nTamsin Zamora 2 , Wei Zhang 1\n"
                  "1 Aarhus Universitet, Aarhus, Denmark\nbody"_s
            << QList<int> { 2, -1, 1, 1, -1, -1 } << u"Deep learning of glaciers"_s
            << QStringList { u"Juan Carlos Hashimoto"_s, u"Tamsin Zamora"_s, u"Wei Zhang"_s };
    }
    QTest::newRow("a writing group's one member after its label labelled other is a name")
        << u"Deep learning of glaciers\nThe European Soil Carbon Consortium\nMembers of the "
           "writing group: Ainhoa Orlandi 1,2\n1 Masaryk University, Brno,\nCzech Republic\n"
           "2 Universitat de Barcelona, Barcelona, Spain\nbody"_s
        << QList<int> { 2, 2, -1, -1, 1, 1, -1 } << u"Deep learning of glaciers"_s
        << QStringList { u"Ainhoa Orlandi"_s };
    QTest::newRow("a writing group's run-on names broken across its lines are whole")
        << u"Deep learning of glaciers\nThe European Soil Carbon Consortium\nMembers of the "
           "writing group: Jean Pierre Dalla\nTorre 1,2 , Bego\u00F1a S\u00E1nchez 1 , Settimio "
           "Petrenko 2,3 , Gae-\ntano Quintana 2 , Mar\u00EDa Weber 4,3 , Dagnija Clark 1 , Zolt\u00E1n\n"
           "Kamau 3 , Yevhen Pacheco-\nQuispe 1,2 , Juan Pablo de la Fuente 2\n"
           "1 Tamil Nadu Agricultural University, Coimbatore, India\nbody"_s
        << QList<int> { 2, -1, 1, 1, 1, 1, 1, -1, -1 } << u"Deep learning of glaciers"_s
        << QStringList { u"Jean Pierre Dalla Torre"_s, u"Bego\u00F1a S\u00E1nchez"_s,
               u"Settimio Petrenko"_s, u"Gaetano Quintana"_s, u"Mar\u00EDa Weber"_s,
               u"Dagnija Clark"_s, u"Zolt\u00E1n Kamau"_s, u"Yevhen Pacheco-Quispe"_s,
               u"Juan Pablo de la Fuente"_s };
    QTest::newRow("a writing group's first family name broken at its hyphen is whole")
        << u"<size 14>Wireless Channels: A Case Study\n<size 11>The Mountain Permafrost Working "
           "Group\n<size 8>Members of the writing group: Wiremu Nakamura-\nLindt <size 5>1 "
           "<size 8>, Itzel Karimzadeh <size 5>2 <size 8>, Ljubomir Vainio <size 5>1,3 <size 8>, "
           "Xiaoming\nRahman <size 5>1\n1 <size 7>Ege University, \u0130zmir, Turkey\n<size 8>"
           "Abstract and the experiments in turn, and discuss the"_s
        << QList<int> { 2, 2, -1, 1, 1, -1, -1 } << u"Wireless Channels: A Case Study"_s
        << QStringList { u"Wiremu Nakamura-Lindt"_s, u"Itzel Karimzadeh"_s, u"Ljubomir Vainio"_s,
               u"Xiaoming Rahman"_s };
    QTest::newRow("a writing group's first family name broken at its hyphen over lines left out")
        << u"<size 14>Transport and Learning of Glacier Retreat\n<size 11>The Andean Glacier "
           "Monitoring Network\n<size 8>Members of the writing group: Dobros\u0142awa W\u00F3jcik-"
           "\nNowak <size 5>1,2 <size 8>, Aoife Rinaldi <size 5>2 <size 8>, Katarzyna\nFitzgerald "
           "<size 5>1 <size 8>, Edurne Zamora <size 5>1 <size 8>,\nHaruka Nielsen <size 5>2\n1 "
           "<size 7>University of Otago, Dunedin, New Zealand\n<size 8>Abstract present work "
           "addresses a problem of long"_s
        << QList<int> { 2, 2, -1, -1, 1, 1, -1, -1 }
        << u"Transport and Learning of Glacier Retreat"_s
        << QStringList { u"Dobros\u0142awa W\u00F3jcik-Nowak"_s, u"Aoife Rinaldi"_s,
               u"Katarzyna Fitzgerald"_s, u"Edurne Zamora"_s, u"Haruka Nielsen"_s };
    // A narrow panel's justified line spaces its words so wide apart that the reading sets each
    // on a line of its own.
    QTest::newRow("a writing group's label whose words stand on lines of their own opens the names")
        << u"<size 14>A Parsimonious Estimation Approach\n<size 11>The Andean Glacier Monitoring "
           "Network\n<size 8>Members\nof\nthe\nwriting\ngroup:\nMarguerite\n"
           "Vilhj\u00E1lmsd\u00F3ttir <size 5>1,2 <size 8>, Sanjay Yanqui <size 5>3 <size 8>, "
           "Gian Luca Dalla\nTorre "
           "<size 5>3,2 <size 8>, Aurimas Villeneuve-Aubert <size 5>1\n1 <size 7>Universit\u00E0 "
           "di Bologna, Bologna, Italy\n<size 8>Abstract and the experiments in turn, and"_s
        << QList<int> { 2, 2, 2, -1, -1, -1, -1, 1, 1, 1, -1, -1 }
        << u"A Parsimonious Estimation Approach"_s
        << QStringList { u"Marguerite Vilhj\u00E1lmsd\u00F3ttir"_s, u"Sanjay Yanqui"_s,
               u"Gian Luca Dalla Torre"_s, u"Aurimas Villeneuve-Aubert"_s };
    QTest::newRow("the lines below a writing group's label and names go on with no sentence")
        << u"<size 14>Federated Triangulation of Coral\nBleaching\n<size 11>The Mediterranean "
           "Drylands Consortium\n<size 8>Members of the writing group: Takashi P. Hussein "
           "<size 5>1,2 <size 8>, Nuria\nH. Echeverr\u00EDa <size 5>3 <size 8>, Kavitha H. "
           "Lombardi <size 5>3 <size 8>,\nHemi E. Adeyemi-Cole <size 5>2 <size 8>, Wei-Lun F. "
           "Chang <size 5>2 <size 8>, Sven M.\nRautenbach <size 5>3,1 <size 8>, T\u00E2m P. "
           "Y\u0131lmaz <size 5>5\n1 <size 7>Universidad de Chile, Santiago, Chile\n<size 8>"
           "Abstract interest in the field. We describe the data, the"_s
        << QList<int> { 2, 2, 1, -1, 1, 1, 1, -1, -1 }
        << u"Federated Triangulation of Coral Bleaching"_s
        << QStringList { u"Takashi P Hussein"_s, u"Nuria H Echeverr\u00EDa"_s,
               u"Kavitha H Lombardi"_s, u"Hemi E Adeyemi-Cole"_s, u"Wei-Lun F Chang"_s,
               u"Sven M Rautenbach"_s, u"T\u00E2m P Y\u0131lmaz"_s };
    QTest::newRow("a given name at a line's end goes on below more members' marks")
        << u"<size 14>How Multiscale Is Classification\nof Medical Images?\n<size 11>The Andean "
           "Glacier Monitoring Network\n<size 8>Members of the writing group: Oksana Vitale "
           "<size 5>1,2 <size 8>, G\u00F6k\u00E7e\n\u015Eahin <size 5>1,3 <size 8>, Katarzyna "
           "Walker <size 5>3,4\n<size 5>1 <size 7>Laboratoire de Physique Th\u00E9orique\n"
           "<size 8>Abstract and the experiments in turn, and discuss the"_s
        << QList<int> { 2, 2, 1, 1, -1, -1, -1 }
        << u"How Multiscale Is Classification of Medical Images?"_s
        << QStringList { u"Oksana Vitale"_s, u"G\u00F6k\u00E7e \u015Eahin"_s,
               u"Katarzyna Walker"_s };
    QTest::newRow("an affiliation's institution broken after its first word names no one")
        << u"<size 14>Interpretable Model with Limited Supervision\n<size 11>The Mountain "
           "Permafrost Working Group\n<size 8>Members of the writing group: Hyun-woo Jeong "
           "<size 5>1,2 <size 8>,\nZsuzsanna T\u00F3th-Farkas <size 5>1 <size 8>, Kavitha "
           "Quintana <size 5>2\n<size 5>1 <size 7>Universidad\nNacional Aut\u00F3noma de "
           "M\u00E9xico, Mexico City,\nMexico\n<size 5>2 <size 7>Masaryk University, Brno, "
           "Czech Republic\n<size 8>Abstract a problem of long standing interest in the field."_s
        << QList<int> { 2, 2, -1, 1, -1, 1, -1, -1, -1 }
        << u"Interpretable Model with Limited Supervision"_s
        << QStringList { u"Hyun-woo Jeong"_s, u"Zsuzsanna T\u00F3th-Farkas"_s,
               u"Kavitha Quintana"_s };
    QTest::newRow("a writing group's line of one name goes on below its members' many marks")
        << u"<size 14>How Molecular Is Representation\nof Crop Yields?\n<size 11>The "
           "Mediterranean Drylands Consortium\n<size 8>Members of the writing group: Anna Maria "
           "van \u2019t Veer <size 5>1 <size 8>,\nLindiwe Weber <size 5>2 <size 8>, Gintaras "
           "O\u2019Brien <size 5>1,2\n1 <size 7>Department of Chemistry, University of Alberta, "
           "Edmonton,\nCanada\n<size 8>Abstract the method and the experiments in turn, and"_s
        << QList<int> { 2, 2, 1, -1, -1, -1, -1, -1 }
        << u"How Molecular Is Representation of Crop Yields?"_s
        << QStringList { u"Anna Maria van \u2019t Veer"_s, u"Lindiwe Weber"_s,
               u"Gintaras O\u2019Brien"_s };
    QTest::newRow("a pair of initials broken after its hyphen at a line's end is whole")
        << u"<size 14>Composite Materials: Distributed\nCharacterization over Decades\n<size 11>"
           "The European Soil Carbon Consortium\n<size 8>Writing group: R. M. Ferraro <size 5>1,2 "
           "<size 8>, R. van \u2019t Hof <size 5>2 <size 8>, W.-\nL. Chang <size 5>2 <size 8>, "
           "Y. J. Zamora <size 5>1 <size 8>, J. L. Mart\u00EDn-Pe\u00F1a <size 5>1 <size 8>,\n"
           "A. Dubois <size 5>2\n1 <size 7>Universit\u00E0 di Bologna, Bologna, Italy\n<size 8>"
           "Abstract the method and the experiments in turn, and"_s
        << QList<int> { 2, 2, -1, 1, 1, 1, -1, -1 }
        << u"Composite Materials: Distributed Characterization over Decades"_s
        << QStringList { u"R M Ferraro"_s, u"R van \u2019t Hof"_s, u"W-L Chang"_s, u"Y J Zamora"_s,
               u"J L Mart\u00EDn-Pe\u00F1a"_s, u"A Dubois"_s };
    QTest::newRow("a pair of initials broken after its hyphen before a second in lower case")
        << u"Deep learning of glaciers\nJane Doe, J.-\nh. Park, Wei Zhang\nbody"_s
        << QList<int> { 2, 1, 1, -1 } << u"Deep learning of glaciers"_s
        << QStringList { u"Jane Doe"_s, u"J-h Park"_s, u"Wei Zhang"_s };
    QTest::newRow("a writing group's label alone on its line is no name")
        << u"Deep learning of glaciers\nThe Andean Glacier Monitoring Network\nWriting group:\n"
           "Juan Carlos Hashimoto 1,2 , Tamsin Zamora 2 ,\nWei Zhang 1\n"
           "1 Aarhus Universitet, Aarhus, Denmark\nbody"_s
        << QList<int> { 2, -1, 1, 1, 1, -1, -1 } << u"Deep learning of glaciers"_s
        << QStringList { u"Juan Carlos Hashimoto"_s, u"Tamsin Zamora"_s, u"Wei Zhang"_s };
    QTest::newRow("a given name no list holds goes on with an initial and capitals below")
        << u"<size 14>L2 Regression and Approach of\nSeismic Waves\n<size 9>Luis Miguel "
           "NAKASHIMA-OYELOWO <size 6>1\u2217 <size 9>; Hallgr\u00EDmur\nF. WEBER <size 6>2 "
           "<size 9>; Bartholom\u00E4us B. WEBER <size 6>2,3 <size 9>and Elif R.\nRUIZ-TAGLE "
           "<size 6>2,3\n<size 5>1 <size 7>Department of Chemistry, Ege University, \u0130zmir, "
           "Turkey;\n<size 8>Abstract: addresses a problem of long standing interest in"_s
        << QList<int> { 2, 2, 1, 1, 1, -1, -1 } << u"L2 Regression and Approach of Seismic Waves"_s
        << QStringList { u"Luis Miguel NAKASHIMA-OYELOWO"_s, u"Hallgr\u00EDmur F Weber"_s,
               u"Bartholom\u00E4us B Weber"_s, u"Elif R Ruiz-Tagle"_s };
    // A case report's names, each with its degrees, that the classifiers left unlabelled: TeX
    // breaks a family name at a hyphen of its own or at the name's hyphen before the degrees.
    QTest::newRow("a family name broken by TeX before the degrees is whole")
        << u"<size 8>CASE REPORT\n<size 17>Mapping of Peatland Carbon\n<size 9>Li Thorvaldsen, "
           "DDS, MS <size 6>1,2 <size 9>, Fatima Tupa, BDS, MDS <size 6>3 <size 9>, and Kaito "
           "Venkate-\nsan, DDS <size 6>2\n<size 5>1 <size 7>University of Alberta, Edmonton, "
           "Canada\n<size 5>2 <size 7>Tamil Nadu Agricultural University, Coimbatore, India\n"
           "<size 9>body text of the paper that runs on\nmore body text of the paper"_s
        << QList<int> { -1, -1, -1, -1, -1, -1, -1, -1 } << u"Mapping of Peatland Carbon"_s
        << QStringList { u"Li Thorvaldsen"_s, u"Fatima Tupa"_s, u"Kaito Venkatesan"_s };
    QTest::newRow("a family name broken by TeX keeps the names after it")
        << u"<size 8>CASE REPORT\n<size 17>Mapping of Peatland Carbon\n<size 9>Ahmed "
           "Gonz\u00E1lez, BDS, MDS <size 6>1,2 <size 9>, Aoife Gim\u00E9nez, BDS <size 6>1 "
           "<size 9>, Fulvio "
           "Pe-\ntrenko, DMD, MS, PhD <size 6>2,1 <size 9>, and Edurne Krishnan, DMD, PhD "
           "<size 6>1\n<size 5>1 <size 7>Masaryk University, Brno, Czech Republic\n<size 5>2 "
           "<size 7>Universidad de Chile, Santiago, Chile\n<size 9>body text of the paper that "
           "runs on\nmore body text of the paper"_s
        << QList<int> { -1, -1, -1, -1, -1, -1, -1, -1 } << u"Mapping of Peatland Carbon"_s
        << QStringList { u"Ahmed Gonz\u00E1lez"_s, u"Aoife Gim\u00E9nez"_s, u"Fulvio Petrenko"_s,
               u"Edurne Krishnan"_s };
    QTest::newRow("a family name of two broken at its hyphen before the degrees keeps it")
        << u"<b><size 8>CASE REPORT\n<size 17>Mapping of Peatland Carbon\n</b><size 9>Hamza E. "
           "Petrenko, VMD, PhD <size 6>1 <size 9>, Zaira L. Palumbo, DVM <size 6>2 <size 9>, and "
           "Amara G. Lopez-\nGarcia, BVSc, MRCVS <size 6>2\n<b><size 8>Introduction: </b>body "
           "text of the paper that runs on\nmore body text of the paper"_s
        << QList<int> { -1, -1, -1, -1, -1, -1 } << u"Mapping of Peatland Carbon"_s
        << QStringList { u"Hamza E Petrenko"_s, u"Zaira L Palumbo"_s, u"Amara G Lopez-Garcia"_s };
    QTest::newRow("a name broken by TeX stays whole when a later name breaks too")
        << u"<size 8>CASE REPORT\n<size 17>Mapping of Peatland Carbon\n<size 9>Takashi "
           "J\u00E4rvinen-Lahti, DVM <size 6>1 <size 9>, Ngaio Ku\u017Aniarz, BVSc <size 6>2 "
           "<size 9>, Lars Quis-\nbert, VMD, PhD <size 6>1,2 <size 9>, Elif Strydom, DVM "
           "<size 6>1 <size 9>, Tariku\nPetrovi\u0107, VMD, PhD <size 6>1 <size 9>, and Rangi "
           "Haile, DVM <size 6>2\n<b><size 8>Introduction: </b>body text of the paper that runs "
           "on\nmore body text of the paper"_s
        << QList<int> { -1, -1, -1, -1, -1, -1, -1 } << u"Mapping of Peatland Carbon"_s
        << QStringList { u"Takashi J\u00E4rvinen-Lahti"_s, u"Ngaio Ku\u017Aniarz"_s,
               u"Lars Quisbert"_s, u"Elif Strydom"_s, u"Tariku Petrovi\u0107"_s, u"Rangi Haile"_s };
    // A consortium's narrow panel breaks the members' names where TeX finds room, and the
    // reading sets the raised marks that end a line on a line of their own.
    QTest::newRow("given names alone on a panel's line go on with the family name below")
        << u"<size 14>Economic Synthesis of Soil Moisture\n<size 11>The Mediterranean Drylands "
           "Consortium\n<size 8>Members of the writing group:\nOriol \u00D6zdemir <size 5>1,2 "
           "<size 8>,\n<size 5>3,4\n<size 8>Dobros\u0142awa\nW\u00F3jcik-Nowak ,\nSubramanian\n"
           "Venkataraman <size 5>3,2 <size 8>, Fatima Watanabe <size 5>2,4 <size 8>,\nT\u00E2m "
           "Vitale "
           "<size 5>1\n1 <size 7>University of Debrecen, Debrecen, Hungary\n<size 8>Abstract a "
           "problem of long standing interest in the field."_s
        << QList<int> { -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 }
        << u"Economic Synthesis of Soil Moisture"_s
        << QStringList { u"Oriol \u00D6zdemir"_s, u"Dobros\u0142awa W\u00F3jcik-Nowak"_s,
               u"Subramanian Venkataraman"_s, u"Fatima Watanabe"_s, u"T\u00E2m Vitale"_s };
    QTest::newRow("an initial alone on a panel's line goes on with the family name below")
        << u"<size 14>Robust Learning for Groundwater\n<size 11>The European Soil Carbon "
           "Consortium\n<size 8>C. Pacheco-Quispe <size 5>1 <size 8>, S. Hussein <size 5>2,3 "
           "<size 8>, A. Smith <size 5>2,4 <size 8>,\nI.\nKumar <size 5>2,3 <size 8>, W.-L. Chang "
           "<size 5>3,1 <size 8>, C. Bellucci <size 5>1\n1 <size 7>National Taiwan University, "
           "Taipei, Taiwan\n<size 8>Abstract the method and the experiments in turn, and"_s
        << QList<int> { -1, -1, -1, -1, -1, -1, -1 } << u"Robust Learning for Groundwater"_s
        << QStringList { u"C Pacheco-Quispe"_s, u"S Hussein"_s, u"A Smith"_s, u"I Kumar"_s,
               u"W-L Chang"_s, u"C Bellucci"_s };
    QTest::newRow("a given name broken by TeX over a line of marks is whole")
        << u"<size 14>Assessment of Graph Neural Networks\n<size 11>The Andean Glacier "
           "Monitoring Network\n<size 8>Writing group:\nJos\u00E9 Luis Featherstonehaugh "
           "<size 5>1 <size 8>, In-\n<size 5>2,3\n<size 8>gvild Nowak ,\nLudmi\u0142a "
           "Cholmondeley <size 5>1 <size 8>,\nAroha\n<size 5>3\n<size 8>Thorsteinsd\u00F3ttir "
           ", Mihai Vainio <size 5>3,1\n1 <size 7>Universitat de Barcelona, Barcelona, Spain\n"
           "<size 8>Abstract a problem of long standing interest in the field."_s
        << QList<int> { -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 }
        << u"Assessment of Graph Neural Networks"_s
        << QStringList { u"Jos\u00E9 Luis Featherstonehaugh"_s, u"Ingvild Nowak"_s,
               u"Ludmi\u0142a Cholmondeley"_s, u"Aroha Thorsteinsd\u00F3ttir"_s,
               u"Mihai Vainio"_s };
    QTest::newRow("a title's last line after the article stays the title's")
        << u"Lessons from\nThe Global Sensor Network\nJane Doe 1 , Wei Zhang 2\n"
           "1 Aarhus Universitet, Aarhus, Denmark\nbody"_s
        << QList<int> { 2, 2, 1, -1, -1 } << u"Lessons from The Global Sensor Network"_s
        << QStringList { u"Jane Doe"_s, u"Wei Zhang"_s };
    // A physics preprint's class sets the collaboration's name in parentheses below the names.
    QTest::newRow("a collaboration's name in parentheses below the names is no author")
        << u"Deep learning\nJane Doe, 1 Wei Zhang, 2 and Ana Silva 1\n(ARGO-ND Collaboration)\n"
           "1\nAarhus Universitet, Aarhus, Denmark\nbody"_s
        << QList<int> { 2, 1, 1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"Wei Zhang"_s, u"Ana Silva"_s };
    QTest::newRow("a collaboration's name with its article in parentheses is no author")
        << u"Deep learning\nJane Doe 1 and Wei Zhang 2\n(The KALYX Collaboration)\n"
           "1\nAarhus Universitet, Aarhus, Denmark\nbody"_s
        << QList<int> { 2, 1, 1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"Wei Zhang"_s };
    QTest::newRow("names that go on above a study group's name labelled other are names")
        << u"Deep learning\nJane Doe 1,2 , Wei Zhang 3 , Ana Silva 1 , O.\nWright 1 , Kofi Mensah "
           u"2 "
           "and Lena Berg 3 , on behalf of the\nMERIDIAN Investigators\n"
           "1 Aarhus Universitet, Aarhus, Denmark\nbody"_s
        << QList<int> { 2, 1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"Wei Zhang"_s, u"Ana Silva"_s, u"O Wright"_s,
               u"Kofi Mensah"_s, u"Lena Berg"_s };
    QTest::newRow("names that go on above a study group's name after its 'and the' are names")
        << u"Deep learning\nJane Doe 1,2 , Wei Zhang 3 , Ana Silva 1 , Kerem\n"
           u"Abernathy-Quist 3,2 , Kofi Mensah 2 , Lena Berg 3 , and the\n"
           u"NORTHSTAR Study Group \u2217\n"
           "1 Aarhus Universitet, Aarhus, Denmark\nbody"_s
        << QList<int> { 2, 1, -1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"Wei Zhang"_s, u"Ana Silva"_s, u"Kerem Abernathy-Quist"_s,
               u"Kofi Mensah"_s, u"Lena Berg"_s };
    QTest::newRow("a name broken above a line that closes with a study group is whole")
        << u"Deep learning\nJane Doe 1 , Wei Zhang 2,1 and Sigr\u00FAn\n"
           u"T. Przybyszewska 2,1 ; on behalf of the EuroCardio Registry Group\n"
           "1 Aarhus Universitet, Aarhus, Denmark\nbody"_s
        << QList<int> { 2, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"Wei Zhang"_s, u"Sigr\u00FAn T Przybyszewska"_s };
    QTest::newRow("particles at a line's end above a study group's line keep the name whole")
        << u"Deep learning\nJane Doe 1 , Wei Zhang 2 , M. J. del\n"
           u"R\u00EDo Garc\u00EDa 1 , and C. Varga 2 ; on behalf of the EuroCardio Registry Group\n"
           "1 Aarhus Universitet, Aarhus, Denmark\nbody"_s
        << QList<int> { 2, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"Wei Zhang"_s, u"M J del R\u00EDo Garc\u00EDa"_s,
               u"C Varga"_s };
    QTest::newRow("the rest of an institution's name broken after its word is no name")
        << u"Deep learning\nJane Doe 1 , Wei Zhang 2\n1 Institute of Applied Mechanics, Istituto\n"
           "Nazionale di Fisica Nucleare, Sezione di Pisa,\nPisa, Italy\nbody"_s
        << QList<int> { 2, 1, -1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"Wei Zhang"_s };
    // A note set justified with wide blanks, which the reading gives a word a line.
    QTest::newRow("the rest of an institution's name below its word alone is no name")
        << u"Deep learning\nJane Doe 1 , Wei Zhang 2\n1 Universit\u00E9 Cheikh Anta Diop, Dakar, "
           "Senegal\nbody\nCorresponding\nUniversit\u00E9\nCheikh\nAnta\nDiop,\nDakar,\nSenegal."_s
        << QList<int> { 2, 1, -1, -1, -1, -1, 1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"Wei Zhang"_s };
    QTest::newRow("a survey team's name labelled a name is no author")
        << u"Deep learning\nSouthern Sky Survey Team\nJane Doe 1 , Wei Zhang 2\n"
           "1 Aarhus Universitet, Aarhus, Denmark\nbody"_s
        << QList<int> { 2, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"Wei Zhang"_s };
    QTest::newRow("a survey team's name labelled title below the title is no title's")
        << u"Deep learning of glaciers\nSouthern Sky Survey Team\nJane Doe 1\n"
           "1 Aarhus Universitet, Aarhus, Denmark\nbody"_s
        << QList<int> { 2, 2, 1, -1, -1 } << u"Deep learning of glaciers"_s
        << QStringList { u"Jane Doe"_s };
    QTest::newRow("names below a survey team's name set larger than they are")
        << u"<size 17>Internal Note 3-86-55\nDeep learning\n<size 12>Southern Sky Survey Team\n"
           "<size 11>Hemi M\u00FCller 1 , Eero Fontaine 2 ,\nand Seo-yeon Vaitkevi\u010Di\u016Bt\u0117 1\n"
           "<size 5>1\n<size 9>University of Otago, Dunedin, New Zealand\n<size 5>2\n<size 9>Makerere "
           "University, Kampala, Uganda\n<size 12>May 1986\n<size 10>Abstract\nbody text"_s
        << QList<int> { 2, 2, 2, -1, -1, -1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Hemi M\u00FCller"_s, u"Eero Fontaine"_s,
               u"Seo-yeon Vaitkevi\u010Di\u016Bt\u0117"_s };
    // Three blocks of a name, its institution and its city and country, read one after the
    // other: the country that ends a block is no part of the next block's name.
    const QString blocks = u"<size 14>Seismic Waves: Federated Diffusion\n<size 10>Wikitoria L. "
                           "Uusitalo\nH\u00E1sk\u00F3li \u00CDslands\nReykjav\u00EDk, Iceland\nN. H. "
                           "binti Hassan\nBo\u011Fazi\u00E7i \u00DCniversitesi\n\u0130stanbul, Turkey\n"
                           "K. Al-Mansouri\nYonsei University, Seoul, Republic of Korea\n<size 12>"
                           "Abstract\n<size 9>body"_s;
    const QStringList blockNames { u"Wikitoria L Uusitalo"_s, u"N H binti Hassan"_s,
        u"K Al-Mansouri"_s };
    QTest::newRow("a block's country above the next block's name")
        << blocks << QList<int> { 2, 1, -1, -1, 1, -1, -1, 1, -1, -1, -1 }
        << u"Seismic Waves: Federated Diffusion"_s << blockNames;
    QTest::newRow("a block's country labelled a name above the next block's name")
        << blocks << QList<int> { 2, 1, -1, -1, 1, -1, 1, 1, -1, -1, -1 }
        << u"Seismic Waves: Federated Diffusion"_s << blockNames;
    QTest::newRow("the title's last line above a lone \"BY\" that the classifiers left out")
        << u"\u00A9 2012 by Jane Doe. All rights reserved.\nHOW EQUIVARIANT IS LEARNING OF "
           "MICROBIAL\nCOMMUNITIES?\nBY\nJANE DOE\nDISSERTATION\nbody"_s
        << QList<int> { -1, 2, -1, 2, -1, -1, -1 }
        << u"HOW EQUIVARIANT IS LEARNING OF MICROBIAL COMMUNITIES?"_s << QStringList { u"JANE DOE"_s };
    QTest::newRow("the title's first line above a lone \"BY\" that the classifiers left out")
        << u"\u00A9 2003 by Jane Doe. All rights reserved.\nHOW SPARSE IS SAMPLING OF THIN FILMS? "
           "IN\nTIO2\nBY\nJANE DOE\nTHESIS\nbody"_s
        << QList<int> { -1, -1, 2, 2, -1, -1, -1 }
        << u"HOW SPARSE IS SAMPLING OF THIN FILMS? IN TIO2"_s << QStringList { u"JANE DOE"_s };
    // A monograph's title page: the names one a line in the title's size, the addresses and
    // e-mails below.
    QTest::newRow("names one a line in the title's size below it, labelled title")
        << u"Rainfall Extremes: Distributed Assessment with\nMissing Data\nWiremu Nkosi\n"
           "Hartmut Vainio\nWaltraud Oyelaran\nUniversidade de S\u00E3o Paulo, S\u00E3o Paulo, Brazil\n"
           "Email address: h.vainio@southport.edu.au\nEmail address: w.oyelaran@southport.edu.au\nbody"_s
        << QList<int> { 2, 2, 2, 2, 1, -1, -1, -1, -1 }
        << u"Rainfall Extremes: Distributed Assessment with Missing Data"_s
        << QStringList { u"Wiremu Nkosi"_s, u"Hartmut Vainio"_s, u"Waltraud Oyelaran"_s };
    QTest::newRow("names one a line in the title's size, none labelled a name")
        << u"Freight Rail: A Field Study\nXiulan Pham\nSigr\u00FAn Pacheco-Quispe\n"
           "Universidade de S\u00E3o Paulo, S\u00E3o Paulo, Brazil\n"
           "Email address: s.pachecoquispe@southport.edu.au\nbody"_s
        << QList<int> { 2, 2, 2, -1, -1, -1 } << u"Freight Rail: A Field Study"_s
        << QStringList { u"Xiulan Pham"_s, u"Sigr\u00FAn Pacheco-Quispe"_s };
    QTest::newRow("names one a line in the title's size below a title line that goes on")
        << u"Supply Chains with Missing Data Using Bayesian Triangulation: A\nField Study\n"
           "Liesel Villeneuve-Aubert\nAnanya Ruiz-Tagle\nUniversit\u00E9 de Rennes, Rennes, France\n"
           "Email address: l.villeneuveaubert@southport.edu.au\nbody"_s
        << QList<int> { 2, 2, 2, 1, -1, -1, -1 }
        << u"Supply Chains with Missing Data Using Bayesian Triangulation: A Field Study"_s
        << QStringList { u"Liesel Villeneuve-Aubert"_s, u"Ananya Ruiz-Tagle"_s };
    QTest::newRow("names one a line in the title's size, an e-mail spelling the first of them")
        << u"<size 12>How sparse is sampling of thin films? in\nTiO2\nBahram Okafor-Lindqvist\n"
           "Tamati Fern\u00E1ndez\nAnh von Neumann\n<size 7>Makerere University, Kampala, Uganda\n"
           "Email address: b.okaforlindqvist@southport.edu.au\nTrinity College Dublin, Dublin, "
           "Ireland\n<size 6>Abstract. We describe the data.\nbody"_s
        << QList<int> { 2, 2, 2, -1, -1, -1, -1, -1, -1, -1 }
        << u"How sparse is sampling of thin films? in TiO2"_s
        << QStringList { u"Bahram Okafor-Lindqvist"_s, u"Tamati Fern\u00E1ndez"_s,
               u"Anh von Neumann"_s };
    QTest::newRow("a name one a line between two labelled ones, left out")
        << u"<size 12>Bayesian Mapping of Glacier Retreat\nKazimiera Brynj\u00F3lfsson\n"
           "Gwendolyn Gudmundsson\nHamish Xu\nAbebe Wrothesley\n<size 7>Korea Advanced Institute "
           "of Science and Technology, Daejeon,\nRepublic of Korea\nEmail address: "
           "k.brynjolfsson@northbridge.edu\nDepartment of Mathematics, Makerere University, Kampala, "
           "Uganda\nEmail address: g.gudmundsson@kitano-u.ac.jp\n<size 6>Abstract. We describe the "
           "data.\nbody"_s
        << QList<int> { 2, 1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1 }
        << u"Bayesian Mapping of Glacier Retreat"_s
        << QStringList { u"Kazimiera Brynj\u00F3lfsson"_s, u"Gwendolyn Gudmundsson"_s,
               u"Hamish Xu"_s, u"Abebe Wrothesley"_s };
    QTest::newRow("names one a line left out between and below the labelled ones")
        << u"<size 12>Accurate Inference of Turbulent Flows\nBirgit Dlamini\nAkosua T\u016Bhoe\n"
           "Thandeka de los Santos\nYu-Ting Chen\n<size 7>Universit\u00E9 de Rennes, Rennes, "
           "France\nEmail address: b.dlamini@eastmoor.edu\nUniversity of Otago, Dunedin, New "
           "Zealand\nEmail address: a.tuhoe@kitano-u.ac.jp\n<size 6>Abstract. We describe the "
           "data.\nbody"_s
        << QList<int> { 2, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1 }
        << u"Accurate Inference of Turbulent Flows"_s
        << QStringList { u"Birgit Dlamini"_s, u"Akosua T\u016Bhoe"_s, u"Thandeka de los Santos"_s,
               u"Yu-Ting Chen"_s };
    QTest::newRow("a report's number above the title labelled title is no title's")
        << u"Internal Note 17-11-56\nDeep learning of glaciers\nJane Doe\nbody"_s
        << QList<int> { 2, 2, 1, -1 } << u"Deep learning of glaciers"_s << QStringList { u"Jane Doe"_s };
    QTest::newRow("a name below a lone \"AND\" between blocks of names is read")
        << andBlocks
        << QList<int> { 2, 2, 1, -1, -1, -1, 1, -1, -1, -1, -1, -1, -1, -1, 1, -1, -1, -1, -1, -1 }
        << u"Deep learning"_s << andBlockNames;
    QTest::newRow("the name below a lone \"BY\" is read")
        << andBlocks
        << QList<int> { 2, 2, -1, -1, -1, -1, 1, -1, -1, -1, -1, -1, -1, -1, 1, -1, -1, -1, -1, -1 }
        << u"Deep learning"_s << andBlockNames;
    QTest::newRow("the names below a lone \"par\" labelled title are no title's")
        << u"<size 14>MODEL AND SIMULATION OF HOUSEHOLD\n<size 14>CONSUMPTION\n<size 10>par\n"
           "<size 10>Keiko Takeda & Lars Rahimi\n"_s
            + body
        << QList<int> { 2, 2, 2, 2, -1, -1 } << u"MODEL AND SIMULATION OF HOUSEHOLD CONSUMPTION"_s
        << QStringList { u"Keiko Takeda"_s, u"Lars Rahimi"_s };
    QTest::newRow("an article type's word that ends the title's line is the title's")
        << u"<size 14>ON THE ESTIMATION OF ASH PLUMES: A SYSTEMATIC\n<size 14>REVIEW\n"
           "<size 10>Keiko Takeda and Lars Rahimi\n"_s
            + body
        << QList<int> { 2, -1, 1, -1, -1 }
        << u"ON THE ESTIMATION OF ASH PLUMES: A SYSTEMATIC REVIEW"_s
        << QStringList { u"Keiko Takeda"_s, u"Lars Rahimi"_s };
    QTest::newRow("an article type's word above a title is not")
        << u"<size 14>REVIEW\n<size 14>On the estimation of ash plumes\n"
           "<size 10>Keiko Takeda and Lars Rahimi\n"_s
            + body
        << QList<int> { -1, 2, 1, -1, -1 } << u"On the estimation of ash plumes"_s
        << QStringList { u"Keiko Takeda"_s, u"Lars Rahimi"_s };
    QTest::newRow("a meeting's short name and the article's kind above the title are not")
        << u"<size 18>IDCC19 | Data Paper\n<size 15>Towards global detection of power grids\n"
           "<size 15>in the presence of outliers\n<size 10>Keiko Takeda and Lars Rahimi\n"_s
            + body
        << QList<int> { 2, -1, 2, 1, -1, -1 }
        << u"Towards global detection of power grids in the presence of outliers"_s
        << QStringList { u"Keiko Takeda"_s, u"Lars Rahimi"_s };
    QTest::newRow("a journal's short name and a general article's label above the title are not")
        << u"<size 18>IJDC | General Article\n<size 15>How robust is inference of solar cells?\n"
           "<size 10>Keiko Takeda and Lars Rahimi\n"_s
            + body
        << QList<int> { -1, 2, 1, -1, -1 } << u"How robust is inference of solar cells?"_s
        << QStringList { u"Keiko Takeda"_s, u"Lars Rahimi"_s };
    QTest::newRow("a conference paper's number above the title is not")
        << u"<size 10>The 3rd Pacific Rim Thermal Engineering Conference\nDecember 2\u201322, "
           "2021, Sendai, Japan\n<size 16>PRTEC-11228\nDECONVOLUTION AND SCHEDULING OF "
           "COASTAL\nEROSION\n<size 10>Keiko Takeda and Lars Rahimi\n"_s
            + body
        << QList<int> { -1, -1, 2, 2, 2, 1, -1, -1 }
        << u"DECONVOLUTION AND SCHEDULING OF COASTAL EROSION"_s
        << QStringList { u"Keiko Takeda"_s, u"Lars Rahimi"_s };
    QTest::newRow("a title that holds a bar is the title")
        << u"<size 14>Research Paper | Open Questions in Deep Learning\n"
           "<size 10>Keiko Takeda and Lars Rahimi\n"_s
            + body
        << QList<int> { 2, 1, -1, -1 } << u"Research Paper | Open Questions in Deep Learning"_s
        << QStringList { u"Keiko Takeda"_s, u"Lars Rahimi"_s };
    QTest::newRow("a lone \"par\" in the title's size is no title's")
        << u"<size 14>MODEL AND SIMULATION OF HOUSEHOLD\n<size 14>CONSUMPTION\n<size 14>par\n"
           "<size 14>Keiko Takeda & Lars Rahimi\n"_s
            + body
        << QList<int> { 2, 2, 2, 1, -1, -1 } << u"MODEL AND SIMULATION OF HOUSEHOLD CONSUMPTION"_s
        << QStringList { u"Keiko Takeda"_s, u"Lars Rahimi"_s };
    QTest::newRow("a name below a lone \"AND\" labelled title is read")
        << andBlocks
        << QList<int> { 2, 2, 1, -1, -1, 2, 1, -1, -1, 2, -1, -1, -1, 2, 1, -1, -1, -1, -1, -1 }
        << u"Deep learning"_s << andBlockNames;
    // The page ends after a lone "AND": the next block's name follows the page's number and
    // the next page's running head, which names the authors in capitals.
    QTest::newRow("a name after a lone \"AND\" ending the page and the next page's head")
        << u"<size 18>Deep learning\n<size 7>BY\n<size 10>Thandeka Gunnlaugsson\n"
           "<size 9>Centre for Climate Research, Bergen, Norway\n"
           "e-mail: t.gunnlaugsson@lakeside.ac.uk\n<size 7><i>AND</i>\n<size 10>Wanjiru Weber\n"
           "<size 9>Centre for Climate Research, Bergen, Norway\ne-mail: w.weber@southport.edu.au\n"
           "<size 7><i>AND</i>\n<size 10>1529\n"
           "<size 8>THANDEKA GUNNLAUGSSON, WANJIRU WEBER, MILICA KAMAU\n1530\n"
           "AND FOLAKE ESPOSITO\nIsr. J. Math.\n<size 10>Milica Kamau\n"
           "<size 9>Department of Economics, Westfield University, Lyon, France\n"
           "e-mail: m.kamau@kitano-u.ac.jp\n<size 7><i>AND</i>\n<size 10>Folake Esposito\n"
           "<size 9>Department of Statistics, Southport University, Nairobi, Kenya\n"
           "<size 10>The present work addresses a problem of long standing interest in the field.\n"
           "We describe the data, the method and the experiments in turn, and discuss the\n"
           "results in the light of earlier studies. Our findings suggest that the proposed\n"
           "approach performs well across a wide range of conditions, while remaining simple."_s
        << QList<int> { 2, 2, 1, -1, -1, -1, 1, -1, -1, -1, -1, 1, -1, 1, 1, -1, -1, -1, -1, -1, -1,
               -1, -1, -1, -1 }
        << u"Deep learning"_s << andBlockNames;
    // A megajournal's margin names the handling editor beside the citation and dates.
    QTest::newRow("the editor in the margin is no author")
        << u"<size 18>Deep learning\n<size 8>Editor: Thomas Hassan, Faculty of Medicine,\n"
           "Riverbend College\nReceived: 8 June 1988\n<size 12>Jane Doe1, Anna Smith2"_s
            + body
        << QList<int> { 2, 1, -1, -1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"Anna Smith"_s };
    // The margin's funding statement breaks its funder's name over lines, the classifiers
    // labelling the statement's first line title and the name's last line names.
    QTest::newRow("a funder's name broken over the margin's lines names no one")
        << u"<size 18>Deep learning\n<size 12>Jane Doe1, Anna Smith2\n<size 8>Funding: This work "
           "was supported\nby the Fonds de la Recherche\nScientifique \u2013 FNRS (grant\n"
           "T.0123.19)."_s
            + body
        << QList<int> { 2, 1, 2, -1, 1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"Anna Smith"_s };
    // The classifiers label only a margin's line as title, set smaller than the text, and
    // neither the title nor the names: the page's largest lines with the names below them.
    QTest::newRow("a margin's small line labelled title yields to the largest lines")
        << u"<size 8>Citation: Doe J, Smith A (2021) Deep\nlearning. Journal of Things 12(3): "
           u"1-9.\n"
           "<b>Data Availability Statement:</b> All relevant\ndata are within the paper.\n"
           "<size 18><b>Deep learning for parsing</b>\n<size 12><b>Jane Doe 1, Anna Smith 2</b>\n"
           "<size 9>1 School of Computer Science, Lakeside University, Graz, Austria\n"
           "<size 10>The present work addresses a problem of long standing interest in the field.\n"
           "We describe the data, the method and the experiments in turn, and discuss the\n"
           "results in the light of earlier studies. Our findings suggest that the proposed\n"
           "approach performs well across a wide range of conditions, while remaining simple."_s
        << QList<int> { 1, 1, 2, -1, -1, -1, -1, -1, -1, -1, -1 } << u"Deep learning for parsing"_s
        << QStringList { u"Jane Doe"_s, u"Anna Smith"_s };
    // A narrow margin breaks the citation's pages from its volume's line.
    QTest::newRow("a suggested citation's pages on a line of their own give no names")
        << u"<size 8>Citation: Doe J, Smith A (2021) Towards\nFrugal Estimation of Sensor\n"
           "Heat Exchangers Under Uncertainty\nRouting at Scale. Journal of\n"
           "Things 36(6):\n868\u2013870\n<size 18>Deep learning\n<size 12>Jane Doe1, Anna Smith2"_s
            + body
        << QList<int> { -1, -1, 2, 1, -1, -1, 2, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"Anna Smith"_s };
    QTest::newRow("an academic editor edited by no author either")
        << u"<size 18>Deep learning\n<size 8>Academic Editor: Thomas Hassan\n"
           "Edited by: Maria Garcia\n<size 12>Jane Doe1, Anna Smith2"_s
            + body
        << QList<int> { 2, 1, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"Anna Smith"_s };
    // No line labelled: the names below the title.
    QTest::newRow("unlabelled names below the title, initials ending a line before an icon")
        << u"<size 18>Deep learning\n<size 12>K. Ferreira-Lund 1 , A. dos Reis 1,3 iD , Z. R.\n"
           "Taylor 2 iD , A. Wang 3 and T. Lind 3\n<size 10>1 Centre for Climate Research, Wuhan, "
           "China"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"K Ferreira-Lund"_s, u"A dos Reis"_s, u"Z R Taylor"_s, u"A Wang"_s,
               u"T Lind"_s };
    QTest::newRow("names broken over lines with ORCID icons")
        << u"<size 18>Deep learning\n<size 12>Jane Doe 2,* , Anna de Vries 2,3 iD , Maria\n"
           "Garcia 3 iD , John Smith 1,3 iD\n1 Laboratory of Molecular Biology, Bergen, Norway"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"Anna de Vries"_s, u"Maria Garcia"_s, u"John Smith"_s };
    QTest::newRow("a list set apart by vertical bars run over lines")
        << u"<size 18>Deep learning\n<size 12>Jane Doe b,c | Anna Smith a,b | Maria\n"
           "Garcia a | John Smith b | Ludmi\u0142a Le\nRoux a,c | Laura Rossi b\n"
           "<size 10>a School of Computer Science, Lakeside University, Lyon, France"_s
            + body
        << QList<int> { 2, 1, 1, 1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"Anna Smith"_s, u"Maria Garcia"_s, u"John Smith"_s,
               u"Ludmi\u0142a Le Roux"_s, u"Laura Rossi"_s };
    QTest::newRow("names each over its affiliation, one with its e-mail")
        << u"<size 18>Deep learning\n<size 12>Jane Doe\nLaboratory of Molecular Biology, Hillcrest "
           "University, Springfield, USA\nAnna B. Smith (a.smith@lakeside.ac.uk)\nDepartment of "
           "Civil Engineering, Eastmoor Institute of Technology, Tartu, Estonia"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"Anna B Smith"_s };
    QTest::newRow("a list run over lines above a date line")
        << u"<size 18>Deep learning\n<size 12>Jane Doe, Anna Smith,\nMaria Garcia, John Smith,\n"
           "Wei Li and Laura Rossi\nOctober 2004"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"Anna Smith"_s, u"Maria Garcia"_s, u"John Smith"_s,
               u"Wei Li"_s, u"Laura Rossi"_s };
    QTest::newRow("names each with an affiliation, the first marked")
        << u"<size 18>Deep learning\n<size 12>Jane Doe \u2217 , Department of Chemistry, "
           "Valmont University, Tartu, Estonia\nAnna Smith, Department of Chemistry, Valmont "
           "University, Tartu, Estonia\nJohn Smith, Laboratory of Molecular Biology, Hillcrest "
           "University, Bergen, Norway\nAbstract"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"Anna Smith"_s, u"John Smith"_s };
    QTest::newRow("an article-type label above the title is no part of it")
        << u"<size 12>RESEARCH ARTICLE\n<size 18>Deep learning\n<size 12>Jane Doe"_s + body
        << QList<int> { 2, 2, 1, -1, -1 } << u"Deep learning"_s << QStringList { u"Jane Doe"_s };
    QTest::newRow("an article type's word in lower case ending a title line is the title's")
        << u"<size 18>Clustering of images: A systematic\nreview\n<size 12>Jane Doe"_s + body
        << QList<int> { 2, 2, 1, -1, -1 } << u"Clustering of images: A systematic review"_s
        << QStringList { u"Jane Doe"_s };
    QTest::newRow("without a title line, text in one size gives no title")
        << u"Deep learning\nbody text\nmore text"_s << QList<int> { -1, -1, -1 } << QString()
        << QStringList {};
    QTest::newRow("a lone article-type label gives way to the largest lines")
        << u"<size 12>Original Research\n<size 18>Deep learning\n<size 12>Jane Doe"_s + body
        << QList<int> { 2, -1, -1, -1, -1 } << u"Deep learning"_s << QStringList { u"Jane Doe"_s };
    QTest::newRow("a heading in the largest size without names below is no title")
        << u"<size 14>Introduction"_s + body << QList<int> { -1, -1, -1 } << QString()
        << QStringList {};
    QTest::newRow("unlabelled names right below the title are read")
        << u"<size 18>Deep learning\n<size 12>Jane Doe1, John Smith2,\nLaura van der Berg3\n"
           "<size 9>1 University of Things, Bonn, Germany"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"John Smith"_s, u"Laura van der Berg"_s };
    QTest::newRow("one name a line below the title, after a mark line")
        << u"<size 18>Deep learning\n<size 30>\u00A9\n<size 10>Jane Doe\nJohn Smith\nAbstract"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"John Smith"_s };
    QTest::newRow("names after the lines of a margin column set smaller")
        << u"<size 18>Deep learning\n<size 8>Received: 1 May 2019\nCopyright: Doe et al.\n"
           "<size 12>Jane Doe1 iD, John Smith2"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"John Smith"_s };
    QTest::newRow("names in the margin column are passed over")
        << u"<size 18>Deep learning\n<size 8>Open Access\nEditor Anna Berg\n"
           "<size 12>Jane Doe, John Smith"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"John Smith"_s };
    QTest::newRow("names after a larger line are not the paper's")
        << u"<size 18>Deep learning\n<size 14>A study of parsing\n<size 12>Jane Doe, John Smith"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1 } << u"Deep learning"_s << QStringList {};
    QTest::newRow("without a title line the largest lines are the title")
        << u"<size 18>Deep learning\nfor parsing\n<size 12>Jane Doe and John Smith"_s + body
        << QList<int> { -1, -1, -1, -1, -1 } << u"Deep learning for parsing"_s
        << QStringList { u"Jane Doe"_s, u"John Smith"_s };
    QTest::newRow("a title in the text's size below a table, over smaller names")
        << u"<size 8>Table 1. Overview of the samples used.\n96.00 32.02\n"
           "<size 10>Deep learning for parsing\n<size 8>Jane Doe, 1 John Smith, 2 and\n"
           "Anna Berg 1\n<size 10>"
           "The present work addresses a problem of long standing interest in the field. We\n"
           "describe the data, the method and the experiments in turn, and discuss the results\n"
           "in the light of earlier studies. Our findings suggest that the proposed approach."_s
        << QList<int>(8, -1) << u"Deep learning for parsing"_s
        << QStringList { u"Jane Doe"_s, u"John Smith"_s, u"Anna Berg"_s };
    QTest::newRow("a subtitle below the title is no names")
        << u"<size 18>Deep learning\n<size 14>Evidence from Panel Data"_s + body
        << QList<int> { 2, -1, -1, -1 } << u"Deep learning"_s << QStringList {};
    // A report's cover labels its names on a line of its own.
    QTest::newRow("a label over the names is no title")
        << u"<size 10>Technical Report TR-1993-07\n<size 18>Deep learning for parsing\n"
           "<size 11>Authors\nJane Doe, John Smith, and Anna Berg\n"
           "<size 10>Department of Chemistry, Lakeside University, Graz, Austria\n"
           "The present work addresses a problem of long standing interest in the field. We\n"
           "describe the data, the method and the experiments in turn, and discuss the results\n"
           "in the light of earlier studies. Our findings suggest that the proposed approach."_s
        << QList<int> { -1, -1, 2, -1, -1, -1, -1, -1 } << u"Deep learning for parsing"_s
        << QStringList { u"Jane Doe"_s, u"John Smith"_s, u"Anna Berg"_s };
    // A manuscript set in one size: its running head's short title above the page's number.
    QTest::newRow("a manuscript's running head is no line of the title")
        << u"<size 10>Running head: DEEP LEARNING FOR\n1\nDeep learning for parsing\n"
           "Jane Doe and John Smith"_s
            + body
        << QList<int> { 2, -1, 2, 1, -1, -1 } << u"Deep learning for parsing"_s
        << QStringList { u"Jane Doe"_s, u"John Smith"_s };
    // Its title in two lines, the first the classifiers left out, whose phrase goes on below.
    QTest::newRow("a manuscript's title line whose phrase goes on into the labelled one")
        << u"<size 10>Running head: TOWARDS ACCURATE DYNAMICS\n1\nTowards Accurate Dynamics of "
           "Quantum Dots and Solar Cells from Noisy Observations Using\nQuantitative Learning\n"
           "Jane Doe\nUniversity of Calgary"_s
            + body
        << QList<int> { -1, -1, -1, 2, 1, -1, -1, -1 }
        << u"Towards Accurate Dynamics of Quantum Dots and Solar Cells from Noisy Observations "
           "Using Quantitative Learning"_s
        << QStringList { u"Jane Doe"_s };
    QTest::newRow("a manuscript's title line that opens with the running head's words")
        << u"<size 10>Running head: TOWARDS BAYESIAN ATTRIBUTION OF COMPOSITE\n1\nTowards "
           "Bayesian Attribution of Composite Materials and Sensor Networks Under Uncertainty\n"
           "Using Thermal Detection\nJane Doe\nUniversity of Calgary"_s
            + body
        << QList<int> { -1, -1, -1, 2, 1, -1, -1, -1 }
        << u"Towards Bayesian Attribution of Composite Materials and Sensor Networks Under "
           "Uncertainty Using Thermal Detection"_s
        << QStringList { u"Jane Doe"_s };
    // A student's title page in one size, the title's first line as full as the text's.
    QTest::newRow("a title page's title line broken where full, above the labelled one")
        << u"<size 10>Towards Ergodic Evaluation of Solar Cells and Heat Exchangers in Developing\n"
           "Countries Using Accurate Mapping\nJane Doe\nPSYC 210: Cognitive Psychology"_s
            + body
        << QList<int> { -1, 2, 1, 1, -1, -1 }
        << u"Towards Ergodic Evaluation of Solar Cells and Heat Exchangers in Developing "
           "Countries Using Accurate Mapping"_s
        << QStringList { u"Jane Doe"_s };
    QTest::newRow("a short line above the labelled title line is no line of it")
        << u"<size 10>Lakeside University Working Papers\nCountries Using Accurate Mapping\n"
           "Jane Doe"_s
            + body
        << QList<int> { -1, 2, 1, -1, -1 } << u"Countries Using Accurate Mapping"_s
        << QStringList { u"Jane Doe"_s };
    QTest::newRow("a manuscript's labelled title line broken inside a word over its rest")
        << u"<size 10>Running head: COUPLED MEASUREMENT\n1\nCoupled Measurement of Peatland "
           "Carbon and Soil Moisture in Heteroge-\nneous Environments\nJane Doe\nUniversity of "
           "Calgary"_s
            + body
        << QList<int> { -1, -1, 2, -1, 1, -1, -1, -1 }
        << u"Coupled Measurement of Peatland Carbon and Soil Moisture in Heterogeneous "
           "Environments"_s
        << QStringList { u"Jane Doe"_s };
    // Its short title cut at a count of characters, the page's number read after the title.
    QTest::newRow("a manuscript's running head of the title's first words right above it")
        << u"<size 10>A REAL-TIME FORECASTING APPROACH TO SOLA\n"
           "A Real-Time Forecasting Approach to Solar Cells\nJane Doe and John Smith"_s
            + body
        << QList<int> { 2, 2, 1, -1, -1 } << u"A Real-Time Forecasting Approach to Solar Cells"_s
        << QStringList { u"Jane Doe"_s, u"John Smith"_s };
    // A magazine's standfirst in the text's size, labelled title, between the title and the
    // byline.
    QTest::newRow("a standfirst between the title and the names is no title")
        << u"<size 10>FEATURE\n<size 18>Deep learning\nfor parsing\n"
           "<size 11>The present work addresses a problem of long standing interest in the field.\n"
           "We describe the data, the method and the experiments in turn, and discuss the\n"
           "results in the light of earlier studies.\n<size 10>By Jane Doe and John Smith\n"
           "The present work addresses a problem of long standing interest in the field. We\n"
           "describe the data, the method and the experiments in turn, and discuss the results\n"
           "in the light of earlier studies. Our findings suggest that the proposed approach\n"
           "performs well across a wide range of conditions, while remaining simple."_s
        << QList<int> { -1, -1, -1, 2, 2, 2, -1, -1, -1, -1, -1 } << u"Deep learning for parsing"_s
        << QStringList { u"Jane Doe"_s, u"John Smith"_s };
    QTest::newRow("names in a size above the title's are no author line")
        << u"<size 18>Deep learning\n<size 20>Jane Doe"_s + body << QList<int> { 2, -1, -1, -1 }
        << u"Deep learning"_s << QStringList {};
    QTest::newRow("a journal banner that a citation names abbreviated is left out")
        << u"<size 16>COLLOID AND POLYMER SCIENCE\n<size 8>Colloid Polym. Sci. 2019; 69(6): 1-9\n"
           "<size 18>Deep learning"_s
            + body
        << QList<int> { 2, -1, 2, -1, -1 } << u"Deep learning"_s << QStringList {};
    // What real classes put around the title: floats, headings, footnote marks, running heads.
    QTest::newRow("a table floated above a title in the text's size is not the title")
        << u"<size 12>Table 1. Runs.\nCase A B\n12.5 33.1\nDEEP LEARNING FOR PARSING\n"
           "<size 10>Jane Doe and John Smith\nthe text of the paper begins here\n"
           "and goes on for a while in this size"_s
            + body
        << QList<int> { 2, 2, -1, -1, 1, -1, -1, -1, -1 } << u"DEEP LEARNING FOR PARSING"_s
        << QStringList { u"Jane Doe"_s, u"John Smith"_s };
    QTest::newRow("a caption whose label stands alone gives no title nor names")
        << u"<size 18>Table 1\nPrimary Outcomes\n<size 18>Deep learning\n<size 12>Jane Doe"_s + body
        << QList<int> { 2, 1, 2, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s };
    const QString longBody = body
        + u"\nand the text of the paper goes on at some length\nas the text of a paper does"_s;
    QTest::newRow("a section heading in the title's size does not run into it")
        << u"<size 12>DEEP LEARNING\nFOR PARSING\n1. INTRODUCTION\nThe present work"_s + longBody
        << QList<int> { 2, 2, -1, -1, -1, -1, -1, -1 } << u"DEEP LEARNING FOR PARSING"_s
        << QStringList {};
    QTest::newRow("a section heading labelled as names gives none")
        << u"<size 18>Deep learning\n<size 12>Jane Doe, Member, IEEE\n<size 10>I. I NTRODUCTION\n"
           "2. Related Work"_s
            + body
        << QList<int> { 2, 1, 1, 1, -1, -1 } << u"Deep learning"_s << QStringList { u"Jane Doe"_s };
    QTest::newRow("a missed title line in a size below the text's is joined")
        << u"<size 9>A Scalable Approach to Sensor Networks:\nTransport in Heterogeneous Settings\n"
           "<size 8>Jane Doe"_s
            + longBody
        << QList<int> { -1, 2, 1, -1, -1, -1, -1 }
        << u"A Scalable Approach to Sensor Networks: Transport in Heterogeneous Settings"_s
        << QStringList { u"Jane Doe"_s };
    QTest::newRow("a footnote mark at the title's end is left out")
        << u"<size 18>Deep learning for parsing \u22C6\n<size 12>Jane Doe"_s + body
        << QList<int> { 2, 1, -1, -1 } << u"Deep learning for parsing"_s
        << QStringList { u"Jane Doe"_s };
    QTest::newRow("a last title line labelled as names but holding none stays in the title")
        << u"<size 18>ON THE DETECTION OF\nREADMISSIONS\n<size 12>Jane Doe, John Smith"_s + body
        << QList<int> { 2, 1, 1, -1, -1 } << u"ON THE DETECTION OF READMISSIONS"_s
        << QStringList { u"Jane Doe"_s, u"John Smith"_s };
    QTest::newRow("text labelled title after the names is no second title")
        << u"<size 12>Deep learning\nfor parsing\nJane Doe, John Smith\nAbstract\n"
           "we describe the data and\nthe method in turn"_s
            + body
        << QList<int> { 2, 2, 1, -1, -1, 2, -1, -1 } << u"Deep learning for parsing"_s
        << QStringList { u"Jane Doe"_s, u"John Smith"_s };
    QTest::newRow("a running head above a page number does not join the title")
        << u"<size 12>Journal of Things, Volume 38 (1997), No. 1\n91\nDeep learning\n"
           "<size 10>Jane Doe, John Smith"_s
            + longBody + u"\nuntil its first page is full of words in the size of its text"_s
        << QList<int> { -1, -1, 2, 1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"John Smith"_s };
    QTest::newRow("a reference format block gives no names")
        << u"<size 18>Deep learning\n<size 12>Jane Doe, Lakeside University, Brazil\n"
           "<size 8>ACM Reference Format:\nJane Doe, Maria Garcia, and\n"
           "Wei Zhang. 2019. Deep learning."_s
            + body
        << QList<int> { 2, 1, -1, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s };
    QTest::newRow("a list of names broken inside a name is read across the break")
        << u"<size 18>Deep learning\n<size 12>Jane Doe1, John Smith2, Kwame\nWilliams2, and Laura Rossi1"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"John Smith"_s, u"Kwame Williams"_s, u"Laura Rossi"_s };
    QTest::newRow("a name between author lines left unlabelled is read")
        << u"<size 18>Deep learning\n<size 12>Jane Doe\na, b\nJohn Smith\nb\nLaura Rossi"_s + body
        << QList<int> { 2, 1, -1, -1, -1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"John Smith"_s, u"Laura Rossi"_s };
    QTest::newRow("the first name of a list handed on line by line is read")
        << u"<size 18>Deep learning\n<size 12>Jane Doe\n1, 2\n, John Smith\n, Laura Rossi"_s + body
        << QList<int> { 2, -1, 1, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"John Smith"_s, u"Laura Rossi"_s };
    QTest::newRow("the first name right below the title, one name a line, is read")
        << u"<size 18>Deep learning\n<size 12>Jane Doe\na, b\nJohn Smith"_s + body
        << QList<int> { 2, -1, -1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"John Smith"_s };
    QTest::newRow("an abbreviation may leave out the acronym that ends a journal's name")
        << u"<size 16>Differential Equations and Applications DEA\n"
           "<size 8>Differ. Equ. Appl. 2015; 165(1): 1-9\n<size 18>Deep learning"_s
            + body
        << QList<int> { 2, -1, 2, -1, -1 } << u"Deep learning"_s << QStringList {};
    QTest::newRow("a title that a citation line merely begins like stays")
        << u"<size 16>Deep Learning of Parsing\n<size 8>Deep Learn. 2015; 165(1): 1-9\n"
           "<size 18>Further Work"_s
            + body
        << QList<int> { 2, -1, 2, -1, -1 } << u"Deep Learning of Parsing Further Work"_s
        << QStringList {};
    QTest::newRow("a line of names labelled title in a small size gives authors")
        << u"<size 18>Deep learning\n<size 10>Jane Doe\njane@uni.edu\nJohn Smith"_s + body
        << QList<int> { 2, 2, -1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"John Smith"_s };
    QTest::newRow("a pair of words labelled title in another size than the names is none")
        << u"<size 18>Deep learning\n<size 8>Emerging Contaminants\n<size 12>Jane Doe, John Smith"_s
            + body
        << QList<int> { 2, 2, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"John Smith"_s };
    QTest::newRow("names broken inside a name before the author line are read")
        << u"<size 12>Jane Doe1, John Smith2, Anna\nBerg3 and Wei Zhang4"_s + body
        << QList<int> { -1, 1, -1, -1 } << QString()
        << QStringList { u"Jane Doe"_s, u"John Smith"_s, u"Anna Berg"_s, u"Wei Zhang"_s };
    QTest::newRow("a list broken after a name's initial is read across the break")
        << u"<size 18>Deep learning\n<size 12>Tariku H. van den Bosch, Teodora N.\n"
           "Raghunathan, Ottokar K. Karimzadeh"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Tariku H van den Bosch"_s, u"Teodora N Raghunathan"_s,
               u"Ottokar K Karimzadeh"_s };
    QTest::newRow("a list's last name broken before a family name with an apostrophe")
        << u"<size 18>Deep learning\n<size 12>Kaito C. Moreau, Rangi W. Harris and Ottilie W.\n"
           "O\u2019Brien\n<size 10>Trinity College Dublin, Dublin, Ireland"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Kaito C Moreau"_s, u"Rangi W Harris"_s, u"Ottilie W O\u2019Brien"_s };
    // A list broken before a family name's particles, the rest of the name followed by its
    // raised marks of two letters.
    QTest::newRow("the rest of a broken name goes on past its raised marks")
        << u"<size 18>MoS2 Cancer screening: A systematic review\n<size 12>Oskar Yilmaz a, Mateo "
           "Gudmundsson c, Rui de Sousa Ferreira c, Michael\nWrothesley d, Tiago Dal Molin a, "
           "Lindiwe Hussein e, Maria Luisa Fern\u00E1ndez\nde la Vega <size 8>cb<size 12>, Ngozi "
           "Okonjo Iweala e\n<size 9>a University of Ibadan, Ibadan, Nigeria"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1, -1, -1 }
        << u"MoS2 Cancer screening: A systematic review"_s
        << QStringList { u"Oskar Yilmaz"_s, u"Mateo Gudmundsson"_s, u"Rui de Sousa Ferreira"_s,
               u"Michael Wrothesley"_s, u"Tiago Dal Molin"_s, u"Lindiwe Hussein"_s,
               u"Maria Luisa Fern\u00E1ndez de la Vega"_s, u"Ngozi Okonjo Iweala"_s };
    // The line above the names that the classifiers left out reads as names past the
    // corresponding author's star set before the raised letters.
    QTest::newRow("raised letters after the comma, a star before them")
        << u"<size 18>Deep learning\n<size 12>A. Ruiz-Tagle, <size 8>a<size 12> Ute W. "
           "\u00C7elik, <size 8>b<size 12> Vappu F. Ruokolainen, <size 8>\u2217ab<size 12> R. "
           "Hj\u00E1lmarsson, <size 8>ac<size 12> D. Anderson, <size 8>\u2217cb\n<size 12>Dmitri "
           "Ravenscroft <size 8>c<size 12> and S. F. Wr\u00F3blewska <size 8>a"_s
            + body
        << QList<int> { 2, -1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"A Ruiz-Tagle"_s, u"Ute W \u00C7elik"_s, u"Vappu F Ruokolainen"_s,
               u"R Hj\u00E1lmarsson"_s, u"D Anderson"_s, u"Dmitri Ravenscroft"_s,
               u"S F Wr\u00F3blewska"_s };
    // The same with the names unlabelled: the line labelled title is in the text's size.
    QTest::newRow("a line labelled title in the text's size below a larger one is no title")
        << u"<size 10>roblem of long standing interest in the field. We describe the data\nto "
           "implement. Several limitations remain, and we outline directions\nrepetitions was "
           "small compared with the effects reported\n<size 18>Towards Variational Framework of "
           "Hearing Aids\n<size 14>Amara Y\u0131lmaz a, Nikos Ferreira-Lund b, Jean-Pierre Petrov "
           "b\n<size 9>a National Taiwan University, Taipei, Taiwan"_s
            + body
        << QList<int> { -1, -1, 2, -1, -1, -1, -1, -1 }
        << u"Towards Variational Framework of Hearing Aids"_s
        << QStringList { u"Amara Y\u0131lmaz"_s, u"Nikos Ferreira-Lund"_s,
               u"Jean-Pierre Petrov"_s };
    // A cited work of one author, labelled names: its number in brackets opens it.
    QTest::newRow("a numbered reference entry of one author names no author")
        << u"<size 18>Composite Materials: Theory and Experiments\n<size 12>Nikos P. Bakker 1"_s
            + body + u"\n<size 9>[2] Y\u0131lmaz, B. Urban Traffic Networks revisited."_s
        << QList<int> { 2, 1, -1, -1, 1 } << u"Composite Materials: Theory and Experiments"_s
        << QStringList { u"Nikos P Bakker"_s };
    // Unlabelled names below the title, a name broken after the particles of its family name.
    QTest::newRow("a name broken after its family name's particles goes on")
        << u"<size 18>Federated inference for speech recognition\n<size 12>Maria Teresa "
           "\u017Demaityt\u0117 a, Kai Fagerlund b, Maria Luisa Fern\u00E1ndez de la\nVega c, d, "
           "Jonas Dimitrov a\n<size 9>a Department of Chemistry, Universidad de Chile"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1, -1 } << u"Federated inference for speech recognition"_s
        << QStringList { u"Maria Teresa \u017Demaityt\u0117"_s, u"Kai Fagerlund"_s,
               u"Maria Luisa Fern\u00E1ndez de la Vega"_s, u"Jonas Dimitrov"_s };
    // An abstract's last line above the title labelled title, the title itself left out.
    QTest::newRow("a line labelled title set smaller than the names is no title")
        << u"<size 10>roblem of long standing interest in the field. We describe the data\nto "
           "implement. Several limitations remain, and we outline directions\nmeasurements were "
           "repeated\n<size 18>On the Sampling of Seismic Waves\n<size 14>R. Bishop a, H.-J. van "
           "de Kamp b, L. De Smedt a\n<size 9>a Physical Science and Engineering Division, "
           "Hokkaido University"_s
            + body
        << QList<int> { -1, -1, 2, -1, 1, -1, -1, -1 } << u"On the Sampling of Seismic Waves"_s
        << QStringList { u"R Bishop"_s, u"H-J van de Kamp"_s, u"L De Smedt"_s };
    // Unlabelled names below the title, broken before a Portuguese family name's last word.
    QTest::newRow("a name broken before its namesake's word goes on")
        << u"<size 18>Sensor Networks in the Presence of Outliers\n<size 12>Juan Carlos "
           "Brand\u00E3o a, Ida von Schlippenbach c, Carlos Eduardo Martins\nNeto a, Leena "
           "Laaksonen b\n<size 9>a Seoul National University, Seoul, Republic of Korea"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1, -1 } << u"Sensor Networks in the Presence of Outliers"_s
        << QStringList { u"Juan Carlos Brand\u00E3o"_s, u"Ida von Schlippenbach"_s,
               u"Carlos Eduardo Martins Neto"_s, u"Leena Laaksonen"_s };
    // A title that the classifiers labelled names, known by its size.
    QTest::newRow("a title labelled names names no one")
        << u"<size 10>Enterprise Modelling and Information Systems Architectures\nconditions and "
           "the variation between repetitions was small\n<size 18>Gene Expression Data\n<size 14>"
           "Kerem Huang a, Birgit Brown b, Chinedu von Neumann a\n<size 9>a Trinity College "
           "Dublin, Dublin, Ireland"_s
            + body
        << QList<int> { -1, -1, 1, 1, -1, -1, -1 } << u"Gene Expression Data"_s
        << QStringList { u"Kerem Huang"_s, u"Birgit Brown"_s, u"Chinedu von Neumann"_s };
    // The names below the title, set smaller, labelled title; the last name broken.
    QTest::newRow("a list of names below the title labelled title is the names")
        << u"<size 10>Here is my signature and the date:\n<size 18>Distributed triangulation for "
           "social networks from\nnoisy observations\n<size 14>Thanh Huong Pham, Reza Holl\u00F3s, "
           "Ximena Laaksonen and Leena\nMeinhardt\n<size 10>Technische Universit\u00E4t Dresden, "
           "Wageningen University, and Toronto"_s
            + body
        << QList<int> { -1, 2, -1, 2, -1, -1, -1, -1 }
        << u"Distributed triangulation for social networks from noisy observations"_s
        << QStringList { u"Thanh Huong Pham"_s, u"Reza Holl\u00F3s"_s, u"Ximena Laaksonen"_s,
               u"Leena Meinhardt"_s };
    // The next page's running head: the title's part before its colon on a line of its own.
    QTest::newRow("a running head of the title's part before its colon names no one")
        << u"<size 14>Sensor Networks: Fast Measurement in the\nPresence of Outliers\n<size 11>"
           "Juan Carlos Brand\u00E3o\nIda von Schlippenbach\n<size 9>Hasso Plattner Institute, "
           "Potsdam, Germany\n<size 8>body text of the paper\nmore body text\n<size 11>700\n|\n"
           "Sensor Networks:\nFast Measurement in the Presence of Outliers"_s
        << QList<int> { 2, 2, 1, 1, -1, -1, -1, -1, -1, 2, -1 }
        << u"Sensor Networks: Fast Measurement in the Presence of Outliers"_s
        << QStringList { u"Juan Carlos Brand\u00E3o"_s, u"Ida von Schlippenbach"_s };
    // A later page's head that gives the whole title over two lines in the names' size, its
    // second line of capitalised words only.
    QTest::newRow("a later page's head of the title broken over two lines names no one")
        << u"<size 14>Semi-Supervised Forecasting for Bird Migration:\nSparse Deconvolution "
           "Under Uncertainty\n<size 11>Nkechi Kowalska\nUniversit\u00E9 Grenoble Alpes\n"
           "Grenoble, France\n<size 9>body text of the paper\nmore body text\n<size 11>"
           "Semi-Supervised Forecasting for Bird Migration: Sparse\nDeconvolution Under "
           "Uncertainty\n<size 9>1 INTRODUCTION"_s
        << QList<int> { 2, 2, 1, -1, -1, -1, -1, 2, 2, -1 }
        << u"Semi-Supervised Forecasting for Bird Migration: Sparse Deconvolution Under Uncertainty"_s
        << QStringList { u"Nkechi Kowalska"_s };
    // The same above the title, without the colon (a cover page's running head).
    QTest::newRow("a running head of the title's part before its colon, without it, names no one")
        << u"<size 9>Forest Fires\n<size 18>Forest Fires: A Systematic Review\n<size 12>K. dos "
           "Reis a, c, I. Farahani c, R. Patel b\n<size 9>a School of Physics, Dhahran, Saudi "
           "Arabia"_s
            + body
        << QList<int> { 1, 2, 1, -1, -1, -1 } << u"Forest Fires: A Systematic Review"_s
        << QStringList { u"K dos Reis"_s, u"I Farahani"_s, u"R Patel"_s };
    // Names below the title that the classifiers left unlabelled, a name broken after its
    // initials before a family name of two words.
    QTest::newRow("a name broken after its initials goes on with a family name of two words")
        << u"<size 18>Adaptive Prediction for Urban Traffic\n<size 12>F. K. Tanaka a, Uma G. "
           "Quaresma b, L. T. Petrovi\u0107 c, N.\nOkonjo Iweala c, Tupac D. Pham e\n<size 9>"
           "Iowa State University, Ames, IA, USA"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1, -1 } << u"Adaptive Prediction for Urban Traffic"_s
        << QStringList { u"F K Tanaka"_s, u"Uma G Quaresma"_s, u"L T Petrovi\u0107"_s,
               u"N Okonjo Iweala"_s, u"Tupac D Pham"_s };
    // T1 prints a caron on a capital L as an apostrophe after it ("L\u2019." for "\u013D."): the
    // initial broken off at the line's end after the list's "and" is still an initial.
    QTest::newRow("an initial printed with its caron as an apostrophe breaks before its family name")
        << u"<size 18>On the Evaluation of Coral Bleaching\n<size 12>J. \u2019t Hart a , G. Mahmoud "
           "b,a , \u00C1. Kowalski d , and L\u2019.\nP\u00E1lkov\u00E1* e\n<size 9>a Department of "
           "Mathematics, Universidad de La Laguna"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1, -1 } << u"On the Evaluation of Coral Bleaching"_s
        << QStringList { u"J \u2019t Hart"_s, u"G Mahmoud"_s, u"\u00C1 Kowalski"_s,
               u"L P\u00E1lkov\u00E1"_s };
    // A list of names after the French byline, its last name on the next line after "&".
    QTest::newRow("a list goes on on a line that opens with its separator")
        << u"<size 14>TOWARDS CLINICAL ANALYSIS OF VOLCANIC\nASH PLUMES\n<size 10>par\nJ. Ma, "
           "T. Walker, S.-F. Huang, N. Mwangi\n& Y. H. Fujita\n<size 8>R\u00E9sum\u00E9. \u2014 "
           "standing interest in the field. We describe\nthe data and more"_s
        << QList<int> { 2, 2, -1, -1, -1, -1, -1 }
        << u"TOWARDS CLINICAL ANALYSIS OF VOLCANIC ASH PLUMES"_s
        << QStringList { u"J Ma"_s, u"T Walker"_s, u"S-F Huang"_s, u"N Mwangi"_s, u"Y H Fujita"_s };
    // A later block's name labelled title, set nearer the title's size than the text's.
    QTest::newRow("a later block's name labelled title in the names' size is a name")
        << u"<size 18>Deep learning\n<size 12>Chidi Volkova\n<size 10>Instituto de F\u00EDsica "
           "Te\u00F3rica\nCantoblanco, Madrid, Spain\n<size 12>Felipe dos Reis Pinto\n<size 10>"
           "King Fahd University of Petroleum and Minerals"_s
            + body
        << QList<int> { 2, 1, -1, -1, 2, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Chidi Volkova"_s, u"Felipe dos Reis Pinto"_s };
    // Blocks side by side, read one after the other: a list's whole last name, then the next
    // block's name opening with initials, is no name broken at the line's end.
    QTest::newRow("a whole name before the next block's initials ends the list")
        << u"<size 18>Deep learning\n<size 12>M. Wang, B. K. Rousseau, W.\nOyelaran, Ysolde Choi\n"
           "Z. K. Ozoli\u0146\u0161\n<size 10>Seoul National University, Seoul, Republic of Korea"_s
            + body
        << QList<int> { 2, 1, 1, 1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"M Wang"_s, u"B K Rousseau"_s, u"W Oyelaran"_s, u"Ysolde Choi"_s,
               u"Z K Ozoli\u0146\u0161"_s };
    QTest::newRow("a whole name before the next block's given name and initial ends the list")
        << u"<size 18>Deep learning\n<size 12>Yan L. Vaitkevi\u010Di\u016Bt\u0117, Shirin D. de "
           "los\nSantos, Teodora F. Tamm\nXiulan K. Raghunathan, Ottokar K.\nBaek\n<size "
           "10>Seoul National University, Seoul, Republic of Korea"_s
            + body
        << QList<int> { 2, 1, 1, 1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Yan L Vaitkevi\u010Di\u016Bt\u0117"_s, u"Shirin D de los Santos"_s,
               u"Teodora F Tamm"_s, u"Xiulan K Raghunathan"_s, u"Ottokar K Baek"_s };
    // In capitals the list's "AND" reads as a name's word: the initials after it are the next
    // name's, not the broken one's.
    QTest::newRow("a family name's rest before the list's AND and the last name's initial")
        << u"<size 18>Deep learning\n<size 12>JUAN CARLOS OTIENO, W. FARAHANI, L. LEF\u00C8VRE, H. "
           "DE LA\nCRUZ AND A. JOVANOVI\u0106"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"JUAN CARLOS OTIENO"_s, u"W FARAHANI"_s, u"L LEF\u00C8VRE"_s,
               u"H DE LA CRUZ"_s, u"A JOVANOVI\u0106"_s };
    QTest::newRow("a list broken after a name's initial and particle is read across the break")
        << u"<size 18>Deep learning\n<size 12>Ana Vermeulen, E. Nakashima, A. von\n"
           "Hoff, Y. Davis, B. Mensah"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Ana Vermeulen"_s, u"E Nakashima"_s, u"A von Hoff"_s, u"Y Davis"_s,
               u"B Mensah"_s };
    QTest::newRow("a reference entry's names and its next line labelled author are none")
        << u"<size 18>Deep learning\n<size 12>Jane Doe 1, John Smith 2\n<size 10>Introduction\n"
           "2. Tupa, E., Strydom, P., Lopez-Garcia, P., Seismic Waves of\n"
           "Kowalski, A., Wright, A., Tsernova, M. (1987).\n"
           "Hearing Aids of lithium-ion batteries. BMC Oral"_s
            + body
        << QList<int> { 2, 1, -1, 1, -1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"John Smith"_s };
    QTest::newRow("a list broken after particles the particle list lacks is read across it")
        << u"<size 18>Deep learning\n<size 12>Chiara Ferrari, 1, 2 Maarten Santos, 1, 3 Brynjar de "
           u"los\n"
           "Santos, 1, 2 and Siti J\u00E4rvinen-Lahti 2"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Chiara Ferrari"_s, u"Maarten Santos"_s, u"Brynjar de los Santos"_s,
               u"Siti J\u00E4rvinen-Lahti"_s };
    QTest::newRow("a list in capitals broken inside a surname's particles is read across it")
        << u"<size 18>Deep learning\n<size 12>S. F. NAKAMURA-LINDT b,c , A. VAN\n"
           "DEN BOSCH b , H. WROTHESLEY a,c"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"S F NAKAMURA-LINDT"_s, u"A VAN DEN BOSCH"_s, u"H WROTHESLEY"_s };
    QTest::newRow("a list broken after a hyphenated initial is read across the break")
        << u"<size 18>Deep learning\n<size 12>T. Johnson b, A. P. Vainio a, J.-w.\n"
           "Petrovi\u0107 a, B. di Stefano c"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"T Johnson"_s, u"A P Vainio"_s, u"J-w Petrovi\u0107"_s,
               u"B di Stefano"_s };
    QTest::newRow("a list broken before a name's initial is read across the break")
        << u"<size 18>Deep learning\n<size 12>Kaito W. Dlamini a,b , Ngaio\n"
           "B. L\u00F3pez b , Chiara M. von Neumann c"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Kaito W Dlamini"_s, u"Ngaio B L\u00F3pez"_s, u"Chiara M von Neumann"_s };
    QTest::newRow("an affiliation's country is no name broken at the line's end")
        << u"<size 18>Deep learning\n<size 12>JANE DOE, Institute of Things, Brazil\n"
           "H. S. SMITH, Institute of Things, Finland"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"JANE DOE"_s, u"H S SMITH"_s };
    QTest::newRow("a list's last name broken over the line is read")
        << u"<size 18>Deep learning\n<size 12>Ji-hoon Harris, Thi T\u0161ernova, Wojs\u0142aw\n"
           "W\u00F3jcikiewicz\nAbstract"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Ji-hoon Harris"_s, u"Thi T\u0161ernova"_s,
               u"Wojs\u0142aw W\u00F3jcikiewicz"_s };
    QTest::newRow("a list goes on after a name broken over the line with its separator")
        << u"<size 18>Deep learning\n<size 12>Ioana K. Tran 1,3 , Jae-won S. dos\nReis\n"
           ", and Hemi Lef\u00E8vre 1\n<size 9>1 Centre for Climate Research, Orl\u00E9ans, France"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Ioana K Tran"_s, u"Jae-won S dos Reis"_s, u"Hemi Lef\u00E8vre"_s };
    QTest::newRow("a list's last name broken after its initial is read")
        << u"<size 18>Deep learning\n<size 12>Katarzyna T. Silva, Sergei N.\nSingh\nThe text"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Katarzyna T Silva"_s, u"Sergei N Singh"_s };
    QTest::newRow("a list's last name broken after its initial before marks and iD is read")
        << u"<size 18>Deep learning\n<size 12>Thandeka R. Schmidt \u2020 & Hiroshi D.\n"
           "Thorsteinsd\u00F3ttir \u2021,\u00A7 iD\nThe text"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Thandeka R Schmidt"_s, u"Hiroshi D Thorsteinsd\u00F3ttir"_s };
    QTest::newRow("a whole name at the line's end takes no word of the next line")
        << u"<size 18>Deep learning\n<size 12>T. Fitzgerald, K. N. Ferrari\nLakeside\nThe text"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"T Fitzgerald"_s, u"K N Ferrari"_s };
    QTest::newRow("names of a second row below the first row's affiliations are read")
        << u"<size 18>Deep learning\n<size 11>Katrin Santos\nPieter Bakker\n"
           "<size 10>Faculty of Medicine, Riverbend College\nCambridge, MA, USA\n"
           "k.santos@riverbend.edu\n<size 11>Olga Hussein\n<size 10>School of Computer Science\n"
           "Abstract\n<size 11>The Text Goes On"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Katrin Santos"_s, u"Pieter Bakker"_s, u"Olga Hussein"_s };
    QTest::newRow("a second row's name with an initial and an elided article is read")
        << u"<size 18>Deep learning\n<size 11>Katrin Santos\nPieter Bakker\n"
           "<size 10>Faculty of Medicine, Riverbend College\nCambridge, MA, USA\n"
           "k.santos@riverbend.edu\n<size 11>B. van \u2019 t Hof\n<size 10>School of Computer "
           "Science\nAbstract\n<size 11>The Text Goes On"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Katrin Santos"_s, u"Pieter Bakker"_s, u"B van \u2019t Hof"_s };
    QTest::newRow("a last row's name of an initial that is a Roman numeral is read")
        << u"<size 18>Deep learning\n<size 11>R. Watanabe\nFolake Vainio\n"
           "<size 10>Middle East Technical University\nAnkara, Turkey\nAnkara, Turkey\n"
           "r.watanabe@eastmoor.edu\nVietnam National University\nf.vainio@northbridge.edu\n"
           "<size 11>Mihai W. Yoon\nFran\u00E7ois Vainio\n<size 10>Vietnam National University\n"
           "Ho Chi Minh City, Vietnam\nHo Chi Minh City, Vietnam\nm.yoon@southport.edu.au\n"
           "Vietnam National University\nf.vainio@riverbend.org\n<size 11>I. Wr\u00F3blewska\n"
           "<size 10>Middle East Technical University\nAnkara, Turkey\n"
           "i.wroblewska@northbridge.edu\nAbstract\n<size 11>The Text Goes On"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
               -1, -1, -1, -1, -1, -1 }
        << u"Deep learning"_s
        << QStringList { u"R Watanabe"_s, u"Folake Vainio"_s, u"Mihai W Yoon"_s,
               u"Fran\u00E7ois Vainio"_s, u"I Wr\u00F3blewska"_s };
    QTest::newRow("a stacked block's name of an initial I without its full stop is read")
        << u"<size 17>Deep learning\n<size 11>Anna Maria Abdullah\nDelft University of "
           "Technology\nDelft, The Netherlands\na.abdullah@riverbend.org\n\u013Dudmila "
           "P\u00E1lkov\u00E1\nUniversity of Saint Thomas\nl.palkova@southport.edu.au\nI "
           "Zielinski\nTsinghua University\nBeijing, China\ni.zielinski@valmont.fr\nE "
           "Jankauskas\nIndian Institute of Science\nBangalore, India\ne.jankauskas@riverbend.org"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 }
        << u"Deep learning"_s
        << QStringList { u"Anna Maria Abdullah"_s, u"\u013Dudmila P\u00E1lkov\u00E1"_s,
               u"I Zielinski"_s, u"E Jankauskas"_s };
    QTest::newRow("a second row's name with particles the list lacks is read")
        << u"<size 18>Deep learning\n<size 11>Katrin Santos\nPieter Bakker\n"
           "<size 10>Faculty of Medicine, Riverbend College\nCambridge, MA, USA\n"
           "k.santos@riverbend.edu\n<size 11>Reinhild de los Santos\n<size 10>School of Computer "
           "Science\nAbstract\n<size 11>The Text Goes On"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Katrin Santos"_s, u"Pieter Bakker"_s, u"Reinhild de los Santos"_s };
    QTest::newRow("a surname with its particles and marks alone on the next line is read")
        << u"<size 18>Deep learning\n<size 12>Anneke Hoffmann 3, and Maarten\n"
           "van den Bosch 2 [0000-0002-5493-1920]\n<size 10>1 Centre for Climate Research"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Anneke Hoffmann"_s, u"Maarten van den Bosch"_s };
    // Names grouped by institution, a group a line, each line's institution after one comma:
    // where half of them or more say what they are, the one that reads as a name ("Kaiser
    // Permanente") is as much an institution.
    QTest::newRow("an institution that reads as a name after its line's names")
        << u"<size 18>Deep learning\n<size 12>Pieter \u2019t Hart, Kaiser Permanente\nWanjiru "
           "Clark, Purdue University\nRania Al Masri, Universit\u00E0 di Bologna\nHallgr\u00EDmur "
           "Strydom, Georgia Institute of Technology\nAnne-Sophie Gagnon-L\u00E9vesque, Kaiser "
           "Permanente"_s
            + body
        << QList<int> { 2, 1, 1, 1, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Pieter \u2019t Hart"_s, u"Wanjiru Clark"_s, u"Rania Al Masri"_s,
               u"Hallgr\u00EDmur Strydom"_s, u"Anne-Sophie Gagnon-L\u00E9vesque"_s };
    QTest::newRow("names each before its affiliation are read on both sides of an author line")
        << u"<size 18>Deep learning\n<size 10>K. KUMAR, Graduate School, Kitano University, "
           u"Brazil\n"
           "Y. N. ESPOSITO, Faculty of Medicine, Riverbend College, Germany\n"
           "J.-W. VAN DER BERG, Department of Physics, University of Northbridge,\nSwitzerland\n"
           "AM\u00C9LIE O \u2019 BRIEN, School of Computer Science, Lakeside University, Iceland\n"
           "M. A. TAKAHASHI, Institute of Applied Mathematics, France\n"
           "O. E. FEATHERSTONEHAUGH, Research Unit for Energy Systems, France\n"
           "Now, The Text Goes On with its Methods and Results"_s
            + body
        << QList<int> { 2, -1, 1, -1, -1, -1, 1, 1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"K KUMAR"_s, u"Y N ESPOSITO"_s, u"J-W VAN DER BERG"_s,
               u"AM\u00C9LIE O\u2019BRIEN"_s, u"M A TAKAHASHI"_s, u"O E FEATHERSTONEHAUGH"_s };
    QTest::newRow("a name broken after its initials alone is read across the break")
        << u"<size 18>Deep learning\n<size 12>T. Fontaine a, b, S. Patel a, A. K.\n"
           "Clark a, b, I. Hansen a"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"T Fontaine"_s, u"S Patel"_s, u"A K Clark"_s, u"I Hansen"_s };
    QTest::newRow("a list's last name broken after its initials alone is read")
        << u"<size 18>Deep learning\n<size 12>Sarah Papadopoulos a, Ioana G. de Vries c and G.\n"
           "T. Nagy c"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Sarah Papadopoulos"_s, u"Ioana G de Vries"_s, u"G T Nagy"_s };
    // A class prints an author's role in brackets after the name's marks.
    QTest::newRow("a list's last name broken after its initials, its role after it, is read")
        << u"<size 18>Deep learning\n<size 12>Sarah Papadopoulos a (Co-ordinator), Ioana G. de "
           "Vries c and G.\nT. Nagy c (Software)"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Sarah Papadopoulos"_s, u"Ioana G de Vries"_s, u"G T Nagy"_s };
    // The role's closing bracket comes with the comma after it, one token ("),").
    QTest::newRow("a given name alone before the break, the rest's role and comma after it")
        << u"<size 18>Deep learning\n<size 12>Ferenc B\u00EDr\u00F3 a (Researcher), Babajide "
           "Abdullah a,e , Minh\nTuan Le c (Software), Rafael Lindqvist c (Co-ordinator)"_s
            + body
        << QList<int> { 2, -1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Ferenc B\u00EDr\u00F3"_s, u"Babajide Abdullah"_s, u"Minh Tuan Le"_s,
               u"Rafael Lindqvist"_s };
    QTest::newRow("unlabelled names broken after a name's initials, its role after it, are read")
        << u"<size 18>Deep learning\n<size 12>Sarah Papadopoulos a (Co-ordinator), Ioana G. de "
           "Vries c and G.\nT. Nagy c (Software)\n<size 9>a Graduate School of Informatics"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Sarah Papadopoulos"_s, u"Ioana G de Vries"_s, u"G T Nagy"_s };
    QTest::newRow("unlabelled names below the title broken inside the last name are read")
        << u"<size 18>Deep learning\n<size 12>Wolfgang J. Schneider c, Chiara L. Johansson a and "
           "Andreas\nN. Schneider c\n<size 9>a Graduate School of Informatics"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Wolfgang J Schneider"_s, u"Chiara L Johansson"_s,
               u"Andreas N Schneider"_s };
    QTest::newRow("unlabelled names below the title broken after a name's initials are read")
        << u"<size 18>Deep learning\n<size 12>B. Ku\u017Aniarz c, S. Hj\u00E1lmarsson b, E. W.\n"
           "Brynj\u00F3lfsson a, c, D. Mamani b\n<size 9>a Graduate School of Informatics"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"B Ku\u017Aniarz"_s, u"S Hj\u00E1lmarsson"_s, u"E W Brynj\u00F3lfsson"_s,
               u"D Mamani"_s };
    QTest::newRow("unlabelled names below the title keep a whole name at the line's end")
        << u"<size 18>Deep learning\n<size 12>T. Fitzgerald, K. N. Ferrari\nLaura Rossi"_s + body
        << QList<int> { 2, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"T Fitzgerald"_s, u"K N Ferrari"_s, u"Laura Rossi"_s };
    QTest::newRow("unlabelled names below the title whose last family name stands alone are read")
        << u"<size 18>Deep learning\n<size 12>Nadia Brandt, Tobias van \u2019t Hoff, and Deepa\n"
           "Kobayashi\n<size 9>Email n.brandt@valmont.fr"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Nadia Brandt"_s, u"Tobias van \u2019t Hoff"_s, u"Deepa Kobayashi"_s };
    QTest::newRow(
        "unlabelled names below the title broken after a family name's particles are read")
        << u"<size 18>Deep learning\n<size 12>Ilaria Marino, Yassine Abd El\nKader and Matteo Del "
           "Prete\n<size 9>Email i.marino@valmont.fr"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Ilaria Marino"_s, u"Yassine Abd El Kader"_s, u"Matteo Del Prete"_s };
    QTest::newRow("a footnote naming the authors again adds no piece of a name it breaks")
        << u"<size 18>Deep learning\n<size 12>Stefan Asante\nNuria S\u00E1ez de Ibarra\n"
           "<size 8>The authors are Stefan Asante, Graduate Student,\nColorado State University, "
           "Fort Collins, CO, USA; Nuria S\u00E1ez\nde Ibarra, Research Scientist, Wageningen "
           "University"_s
            + body
        << QList<int> { 2, 1, 1, -1, 1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Stefan Asante"_s, u"Nuria S\u00E1ez de Ibarra"_s };
    QTest::newRow("a later list repeating the names in another case adds none of them")
        << u"<size 18>Deep learning\n<size 12>MAARJA KARIMZADEH, Lakeside University, Brazil\n"
           "BRONISLAWA BEAUCHENE, Lakeside University, Spain\n<size 10>The text\n"
           "<size 8>Maarja Karimzadeh, Bronislawa Beauch ^"_s
            + body
        << QList<int> { 2, 1, 1, -1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"MAARJA KARIMZADEH"_s, u"BRONISLAWA BEAUCHENE"_s };
    QTest::newRow("a list's last name broken before particles of its own is read")
        << u"<size 18>Deep learning\n<size 12>Diego J. Thorvaldsen, Tupac F. Xu, Chiara T.\n"
           "de los Santos\nAbstract"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Diego J Thorvaldsen"_s, u"Tupac F Xu"_s, u"Chiara T de los Santos"_s };
    QTest::newRow("names going on unlabelled after a name broken at the line's end are read")
        << u"<size 18>Deep learning\n<size 12>Zolt\u00E1n Pereira a, b, Ioana\nPark b, Leila Pham b\n"
           "<size 9>a Research Unit for Energy Systems, Bogot\u00E1, Colombia"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Zolt\u00E1n Pereira"_s, u"Ioana Park"_s, u"Leila Pham"_s };
    QTest::newRow("a name broken inside its particles is read across the break")
        << u"<size 18>Deep learning\n<size 12>Olga P. Fitzgerald, Sergei T. van\nder Berg, Robert "
           "C. Watanabe"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Olga P Fitzgerald"_s, u"Sergei T van der Berg"_s,
               u"Robert C Watanabe"_s };
    QTest::newRow("a name broken before its initial and past a line of marks is read")
        << u"<size 18>Deep learning\n<size 12>Nomvula W. Johansson 2, and H\u00E9l\u00E8ne\n"
           "L. Y\u0131lmaz 3 <size 6>[0000-0003-3900-2231]\n<size 12>Ahmed Georgiou 2, Lakshmi G.\n"
           "<size 6>1 [0000-0001-2706-1604]\n<size 12>Harris\n, I. Wang 2\n<size 10>1 Institute"_s
            + body
        << QList<int> { 2, 1, 1, 1, -1, -1, 1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Nomvula W Johansson"_s, u"H\u00E9l\u00E8ne L Y\u0131lmaz"_s,
               u"Ahmed Georgiou"_s, u"Lakshmi G Harris"_s, u"I Wang"_s };
    QTest::newRow("a name broken past two lines of marks is read")
        << u"<size 18>Deep learning\n<size 12>Amara G. van \u2019t Hof <size 7>1 <size 12>, "
           "Folasade P. Nowak <size 7>1 <size 12>, Fatima Zahra\n<size 7>2,1,3\n4\n<size 12>El "
           "Idrissi\n, Abdul Rahman bin Yusof , Yarran E. R\u00F8sand <size 7>5 <size 12>,\nElin "
           "C. Wanyama <size 7>1\n<size 10>1 Institute"_s
            + body
        << QList<int> { 2, 1, -1, -1, 1, 1, 1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Amara G van \u2019t Hof"_s, u"Folasade P Nowak"_s,
               u"Fatima Zahra El Idrissi"_s, u"Abdul Rahman bin Yusof"_s, u"Yarran E R\u00F8sand"_s,
               u"Elin C Wanyama"_s };
    QTest::newRow("names handed on past a line of marks are read")
        << u"<size 18>Deep learning\n<size 12>W. N. P\u00F5der,\n<size 9>1, 2\n"
           "<size 12>Maarja Johnson, 2 Dmitri N. Thorsteinsd\u00F3ttir, 3, 1 Aino Beauch\u00EAne"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"W N P\u00F5der"_s, u"Maarja Johnson"_s,
               u"Dmitri N Thorsteinsd\u00F3ttir"_s, u"Aino Beauch\u00EAne"_s };
    QTest::newRow("names grouped by affiliation in the text's size are read")
        << u"<size 18>Deep learning\n<size 10>Anna Li and Pablo Moreno\nTsinghua University, "
           "Beijing, China\nThomas Kim and Ngozi Wu\nKing Abdullah University, Thuwal, Saudi "
           "Arabia"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Anna Li"_s, u"Pablo Moreno"_s, u"Thomas Kim"_s, u"Ngozi Wu"_s };
    // The authors' contributions below their heading, which the classifiers read as names,
    // give the byline's names again with their roles.
    QTest::newRow("the authors' contributions below their heading name no more authors")
        << u"<size 18>Deep learning\n<size 10>Folake Ndlovu and Tupac Wr\u00F3blewska\n<size 8>"
           "Indian Institute of Science, Bangalore, India\n<size 12>CRediT authorship "
           "contribution\nstatement\n<size 10>Folake Ndlovu: Writing - Review &\nEditing, "
           "Funding acquisition. Tupac Wr\u00F3blewska:\nSupervision.\n<size 12>1. "
           "Introduction"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1, 1, 1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Folake Ndlovu"_s, u"Tupac Wr\u00F3blewska"_s };
    // A group's last name ends its line; the classifiers read the affiliation below as names.
    QTest::newRow("a group's list ending its line over its affiliation labelled as names")
        << u"<size 18>Deep learning\n<size 10>Anna Li, Kerem Wu, and Hemi Zhao\nTsinghua "
           "University, Beijing, China\nThomas Kim and Ngozi Wu\nKing Abdullah University, "
           "Thuwal, Saudi Arabia"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Anna Li"_s, u"Kerem Wu"_s, u"Hemi Zhao"_s, u"Thomas Kim"_s,
               u"Ngozi Wu"_s };
    // The list runs over to the next page, below page 1's number at its foot.
    QTest::newRow("names grouped by affiliation that run over below the page's number")
        << u"<size 18>Deep learning\n<size 10>Anna Li and Pablo Moreno\n<i>Tsinghua University, "
           "Beijing, China</i>\nLorraine Laguna\n<i>King Abdullah University, Thuwal, Saudi "
           "Arabia</i>\n1242\nQuang Huy Nguyen\n<i>University of Ghana, Accra, Ghana</i>"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Anna Li"_s, u"Pablo Moreno"_s, u"Lorraine Laguna"_s,
               u"Quang Huy Nguyen"_s };
    // An address before ends in its country and "and", as a numbered list's address does
    // before the next one's number.
    QTest::newRow("names after an address ending in its country and and, past the page's number")
        << u"<size 18>Deep learning\n<size 10>Anna Li and Pablo Moreno\n<i>Universidade Federal "
           "do Rio Grande do Sul, Porto Alegre, Brazil and</i>\n<i>Tsinghua University, Beijing, "
           "China</i>\nLorraine Laguna\n<i>King Abdullah University, Thuwal, Saudi Arabia</i>\n"
           "1242\nQuang Huy Nguyen\n<i>University of Ghana, Accra, Ghana</i>"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Anna Li"_s, u"Pablo Moreno"_s, u"Lorraine Laguna"_s,
               u"Quang Huy Nguyen"_s };
    QTest::newRow("unlabelled names grouped by affiliation below the title are read")
        << u"<size 18>Deep learning\n<size 12>Francesca Romano \u2217 and Ahmed Abu "
           u"Bakr\n<i>American "
           "University of Beirut, Beirut, Lebanon</i>\nAna Mar\u00EDa Guti\u00E9rrez Salazar and "
           "Henrik Xu\n<i>Universit\u00E9 Cadi Ayyad, Marrakech, Morocco</i>\nJos\u00E9 Manuel "
           "Fern\u00E1ndez Rubio\n<i>Universidad Nacional Aut\u00F3noma de M\u00E9xico, Ciudad de "
           "M\u00E9xico, Mexico and</i>\n<i>American University of Beirut, Beirut, Lebanon</i>"_s
            + body
        << QList<int> { 2, -1, -1, -1, 1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Francesca Romano"_s, u"Ahmed Abu Bakr"_s,
               u"Ana Mar\u00EDa Guti\u00E9rrez Salazar"_s, u"Henrik Xu"_s,
               u"Jos\u00E9 Manuel Fern\u00E1ndez Rubio"_s };
    QTest::newRow("names grouped below an affiliation whose last line names only its place")
        << u"<size 18>Deep learning\n<size 10>Anna Li and Pablo Moreno\n<i>Department of "
           "Physics, Tsinghua University, Haidian,\nBeijing, China and\nInstitute of Physics, "
           "Lawrence Berkeley National Laboratory,\nUSA\n</i>Thomas Kim and Ngozi Wu\n<i>King "
           "Abdullah University, Thuwal, Saudi Arabia"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Anna Li"_s, u"Pablo Moreno"_s, u"Thomas Kim"_s, u"Ngozi Wu"_s };
    QTest::newRow("names over their affiliations in the text's size above the first labelled")
        << u"<size 10>Deep learning\nAmaru Moreau\nNational University of Singapore\nAmaru "
           "Beauch\u00EAne\nUniversity of Ghana\nE. Thorvaldsen\nUniversity of Iceland\nRangi W. "
           "Hussein\nUniversity of Ghana\nAuthor Note"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1, 1, -1, 1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Amaru Moreau"_s, u"Amaru Beauch\u00EAne"_s, u"E Thorvaldsen"_s,
               u"Rangi W Hussein"_s };
    // A proceedings' blocks one a line, two names over the first affiliation, all in one face,
    // the classifiers labelling that affiliation alone: the names go on down from the first
    // one, right below the title.
    QTest::newRow("names over their affiliations below two names over the first one")
        << u"<size 18>Deep learning\n<size 10>Anna Li\nPablo Moreno\nUniversidad Nacional de "
           "Colombia, Medell\u00EDn, Colombia\nLorraine Laguna\nTohoku University, Sendai, "
           "Japan\nQuang Huy Nguyen\nDepartment of Physics, University of Ghana, Accra, Ghana"_s
            + body
        << QList<int> { -1, -1, -1, 1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Anna Li"_s, u"Pablo Moreno"_s, u"Lorraine Laguna"_s,
               u"Quang Huy Nguyen"_s };
    // The numbered affiliations below a list of names, the first broken inside its city: the
    // rest of the city before its country reads as a name between two affiliations.
    QTest::newRow("an address's rest that ends in its country between affiliations names no one")
        << u"<size 18>Deep learning\n<size 9>Liesel Abernathy-Quist 1,\u2217 , Arif Weber 1,2 "
           u", Haruka zu L\u00F6wenstein 1\n<i>1. Department of Physics, Vietnam National "
           "University, Ho Chi\nMinh City, Vietnam 404948\n2. Department of Physics, Indian "
           "Institute of Science, Bengaluru,\nIndia 516712</i>"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Liesel Abernathy-Quist"_s, u"Arif Weber"_s,
               u"Haruka zu L\u00F6wenstein"_s };
    QTest::newRow("a city over its country below an affiliation names no one")
        << u"<size 18>Deep learning\n<size 10>Anna Li and Pablo Moreno\nLaboratory of Molecular "
           "Biology\nHillcrest University\nPorto Alegre\nBrazil"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Anna Li"_s, u"Pablo Moreno"_s };
    QTest::newRow("a footnote's street named after a person names no one")
        << u"<size 18>Deep learning\n<size 10>Anna Li and Pablo Moreno\nAlso at Universidad de "
           "La Laguna,\nAvenida Astrof\u00EDsico Francisco S\u00E1nchez s/n, San Crist\u00F3bal de "
           "La\nLaguna, Spain"_s
            + body
        << QList<int> { 2, 1, 1, 1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Anna Li"_s, u"Pablo Moreno"_s };
    QTest::newRow("a country alone that ends an affiliation runs on into no name")
        << u"<size 18>Deep learning\n<size 10>Anna Li and Pablo Moreno\nSchool of Physics, "
           "Universidad de La Laguna, San Crist\u00F3bal de La Laguna,\nSpain\nJo\u00E3o "
           "Jankauskas\nNational Taiwan University, Taipei, Taiwan"_s
            + body
        << QList<int> { 2, 1, -1, 1, 1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Anna Li"_s, u"Pablo Moreno"_s, u"Jo\u00E3o Jankauskas"_s };
    QTest::newRow("an address that ends in its country hands on to no name")
        << u"<size 18>Deep learning\n<size 10>Anna Li and Pablo Moreno\nFaculty of Engineering, "
           "Universit\u00E9 Paris-Saclay, CNRS,\nCalle Nicol\u00E1s Cabrera 13-15, 47681 Orsay, "
           "France\nLuc\u00EDa Choi and Ingrid Yoon"_s
            + body
        << QList<int> { 2, 1, 1, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Anna Li"_s, u"Pablo Moreno"_s, u"Luc\u00EDa Choi"_s, u"Ingrid Yoon"_s };
    QTest::newRow("a name of four words broken after its given names is read across the break")
        << u"<size 18>Deep learning\n<size 12>Wei Conti, Fellow, IEEE, and Jos\u00E9 Luis\n"
           "Rodr\u00EDguez Zapatero, Life Fellow, IEEE"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Wei Conti"_s, u"Jos\u00E9 Luis Rodr\u00EDguez Zapatero"_s };
    QTest::newRow("a name broken after its particle beside a student's grade is read across")
        << u"<size 18>Deep learning\n<size 12>Jane Doe, Graduate Student Member, IEEE, Omar El\n"
           "Khatib, Member, IEEE, and John Smith"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"Omar El Khatib"_s, u"John Smith"_s };
    QTest::newRow("a footnote's initials of names found before repeat them")
        << u"<size 18>Deep learning\n<size 12>Charles Featherstonehaugh, Member, IEEE, and Sabine "
           u"C. "
           "Kask-Sepp"_s
            + body + u"\n<size 8>C. Featherstonehaugh and S. C. Kask-Sepp are"_s
        << QList<int> { 2, 1, -1, -1, 1 } << u"Deep learning"_s
        << QStringList { u"Charles Featherstonehaugh"_s, u"Sabine C Kask-Sepp"_s };
    // A funder's acronyms after "by" in the acknowledgements name no author.
    QTest::newRow("a funder after the acknowledgements' \"by\" is no author")
        << u"<size 18>Deep learning\n<size 10>Ngaio Fischer, Gintaras Xu\nKAIST, Daejeon, "
           "Republic of Korea\nMin-jun Karimzadeh\nUniversit\u00E0 di Bologna, Bologna, Italy\n"
           "Abstract. The text goes on here.\nAcknowledgements\nWe thank Prof. Wei-Chen Lin and "
           "Carmen De la\nCruz for discussions. This work was supported\nby ANID FONDECYT "
           "Iniciaci\u00F3n 11220456 and\nby the Universidade de S\u00E3o Paulo."_s
            + body
        << QList<int> { 2, 1, -1, 1, -1, -1, -1, -1, 2, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Ngaio Fischer"_s, u"Gintaras Xu"_s, u"Min-jun Karimzadeh"_s };
    // Inside the list, before names that repeat no one, such a name is another author's.
    QTest::newRow("an author's initials inside the list name a namesake, no repeat")
        << u"<size 18>Deep learning\n<size 12>Thi S\u00F8rensen, Eszter Tupa, L. Hashimoto, E. "
           "Tupa, K. G. Vermeulen-Botha and Meenakshi Williams"_s
            + body
        << QList<int> { 2, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Thi S\u00F8rensen"_s, u"Eszter Tupa"_s, u"L Hashimoto"_s, u"E Tupa"_s,
               u"K G Vermeulen-Botha"_s, u"Meenakshi Williams"_s };
    QTest::newRow("names below the title go on past a line whose many marks are set smaller")
        << u"<size 18>Deep learning\n<size 12>V. Silva <size 7>a,e,*,1 <size 12>, Javier J. "
           "Jovanovi\u0107 <size 7>a,b,1 <size 12>, T. Walker <size 7>b,c <size 12>and Ana Isabel\n"
           "Mart\u00EDnez Torres <size 7>d"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"V Silva"_s, u"Javier J Jovanovi\u0107"_s, u"T Walker"_s,
               u"Ana Isabel Mart\u00EDnez Torres"_s };
    QTest::newRow("a line of names with many marks hands on to the author line below it")
        << u"<size 18>Deep learning\n<size 12>Andreas Kask-Sepp <size 7>a,b,c,*,1,2 <size 12>, "
           "Ngaio de Vries <size 7>b,c,d,1,2 <size 12>,\nMaria Esposito and Kemal \u00C7elik"_s
            + body
        << QList<int> { 2, -1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Andreas Kask-Sepp"_s, u"Ngaio de Vries"_s, u"Maria Esposito"_s,
               u"Kemal \u00C7elik"_s };
    QTest::newRow("names below the title are read past an article type's word in its size")
        << u"<size 18>Sensor Networks: A Systematic\nReview\n<size 12>Li Esposito, Maarja Singh "
           u"and "
           "Hamish Pham"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1 } << u"Sensor Networks: A Systematic Review"_s
        << QStringList { u"Li Esposito"_s, u"Maarja Singh"_s, u"Hamish Pham"_s };
    QTest::newRow("a block's name whose marks are set smaller stays among the names")
        << u"<size 17>Deep learning\n<size 11>T. M. A. Nguyen <size 7>\u2217\n<size 11>S. Xie "
           "<size 7>\u2217\u2020\n<size 11>K. Vainio\nH. Bianchi\n<size 9>Institute of Information "
           "Systems\nAalto University\nEspoo, Finland\n<size 8>the body text of the paper goes on\n"
           "here and there for a few lines more\nthan the names and the affiliations\nof the "
           "authors hold together on the page\n<size 4>\u2217"_s
        << QList<int> { 2, 1, 1, 1, 1, -1, -1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"T M A Nguyen"_s, u"S Xie"_s, u"K Vainio"_s, u"H Bianchi"_s };
    QTest::newRow("a row's last name over grades set smaller than the text is read")
        << u"<size 14>Deep learning\n<size 10>\u00D3lafur Ragnarsson <size 7>\u2217\n<size 10>"
           "Shin\u2019ichi Nakamura <size 7>\u2020\n<size 10>\u015Eebnem \u00C7a\u011Flar "
           "<size 7>\u2021\n<size 8>Assoc. Member\nMember\nASAE\nASAE\n<size 12>Abstract\n"
           "<size 9>the body text of the paper goes on\nhere and there for a few lines more\n"
           "than the names and the affiliations\nof the authors hold together on the page"_s
        << QList<int> { 2, 1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"\u00D3lafur Ragnarsson"_s, u"Shin\u2019ichi Nakamura"_s,
               u"\u015Eebnem \u00C7a\u011Flar"_s };
    QTest::newRow("a given name and its initial before the break take a family name of two words")
        << u"<size 18>Deep learning\n<size 12>Leila Jones a, Youssef H.\nAit Ouahmane d, and "
           "No\u00E9mie Saint-Pierre b"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Leila Jones"_s, u"Youssef H Ait Ouahmane"_s,
               u"No\u00E9mie Saint-Pierre"_s };
    QTest::newRow("a given name alone below the title takes the given and family name after it")
        << u"<size 18>Deep learning\n<size 12>Jean Pierre Oh a, Niamh Kowalski d, Mehmet\n"
           "Ali \u00D6zt\u00FCrk e and Zhen Dimitrov d"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jean Pierre Oh"_s, u"Niamh Kowalski"_s, u"Mehmet Ali \u00D6zt\u00FCrk"_s,
               u"Zhen Dimitrov"_s };
    QTest::newRow("two given names before the break take a capitalised particle below")
        << u"<size 18>Deep learning\n<size 12>Selin Ayd\u0131n <size 8>1,2<size 12> \u00B7 "
           "David Otieno <size 8>1<size 12> \u00B7 Giovanni Battista\nDe Luca <size 8>4,2<size 12> "
           "\u00B7 Svetoslava Mart\u00EDnez <size 8>1,2<size 12> \u00B7 Li Hassan <size 8>5"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Selin Ayd\u0131n"_s, u"David Otieno"_s, u"Giovanni Battista De Luca"_s,
               u"Svetoslava Mart\u00EDnez"_s, u"Li Hassan"_s };
    // The corresponding author's contact note in the foot, its envelope read as a letter.
    QTest::newRow("a contact note's initials and family name before an e-mail name no one new")
        << u"<size 18>Deep learning\n<size 12>Cathal \u00D3 S\u00FAilleabh\u00E1in <size 8>1,2"
           "<size 12> \u00B7 Robert S\u00F8rensen <size 8>3"_s
            + body
            + u"\n<size 8>Universit\u00E9 Laval, Qu\u00E9bec, QC, Canada\n"
              "B C. \u00D3 S\u00FAilleabh\u00E1in: c.osuilleabhain@eastmoor.edu"_s
        << QList<int> { 2, 1, -1, -1, 1, 1 } << u"Deep learning"_s
        << QStringList { u"Cathal \u00D3 S\u00FAilleabh\u00E1in"_s, u"Robert S\u00F8rensen"_s };
    QTest::newRow("a given name alone below the title takes a family name with a particle")
        << u"<size 18>Deep learning\n<size 12>Hartmut Smit b, Kwame Farahani e, Maria\n"
           "Eduarda dos Reis d, Priya Madrid e"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Hartmut Smit"_s, u"Kwame Farahani"_s, u"Maria Eduarda dos Reis"_s,
               u"Priya Madrid"_s };
    QTest::newRow("a given name alone below the title takes a family name with particles inside")
        << u"<size 18>Deep learning\n<size 12>Hartmut Smit, Matteo Ahlberg, Joana\n"
           "Pereira dos Reis, Priya Madrid and Ewa Kowalski"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Hartmut Smit"_s, u"Matteo Ahlberg"_s, u"Joana Pereira dos Reis"_s,
               u"Priya Madrid"_s, u"Ewa Kowalski"_s };
    QTest::newRow("a given name alone below the title takes a particle and two family words")
        << u"<size 18>Deep learning\n<size 12>Hartmut Smit, Matteo Ahlberg, Rui\n"
           "de Sousa Ferreira, Priya Madrid and Ewa Kowalski"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Hartmut Smit"_s, u"Matteo Ahlberg"_s, u"Rui de Sousa Ferreira"_s,
               u"Priya Madrid"_s, u"Ewa Kowalski"_s };
    QTest::newRow("the list's last given name takes a given name and two particles below")
        << u"<size 18>Deep learning\n<size 12>Hartmut Smit, Matteo Ahlberg and Maria\n"
           "Luisa Fern\u00E1ndez de la Vega\n<size 9>Charles University and Universidad de "
           "Chile"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Hartmut Smit"_s, u"Matteo Ahlberg"_s,
               u"Maria Luisa Fern\u00E1ndez de la Vega"_s };
    QTest::newRow("the list's last given name takes the family name of two words on the next line")
        << u"<size 18>Deep learning\n<size 12>Hartmut Smit, Thi Thu Ha Tran, and Zhen-Yu\nOu Yang\n"
           "<size 9>Charles University, Praha, Czech Republic"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Hartmut Smit"_s, u"Thi Thu Ha Tran"_s, u"Zhen-Yu Ou Yang"_s };
    // A capitalised particle alone before the break is no name of its own: the name goes on
    // below, a Vietnamese given name or a Dutch family name's particle.
    QTest::newRow("a particle alone before the break opens the name below")
        << u"<size 18>Deep learning\n<size 12>Kavitha Iyer 1 , Spyridon Haddad 2,1 , Van\nLong "
           "\u0110\u00E0o 2,3 , Ji\u0159\u00ED Proch\u00E1zka 2,5 , Etelka\nSato 4\n"
           "<size 9>Charles University, Praha, Czech Republic"_s
            + body
        << QList<int> { 2, 1, 1, 1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Kavitha Iyer"_s, u"Spyridon Haddad"_s, u"Van Long \u0110\u00E0o"_s,
               u"Ji\u0159\u00ED Proch\u00E1zka"_s, u"Etelka Sato"_s };
    QTest::newRow("a particle alone before the break opens the family name below")
        << u"<size 18>Deep learning\n<size 12>Kavitha Iyer 1 , Lotte Jansen 2,1 , Van\nDijk "
           "2,3 , Ji\u0159\u00ED Proch\u00E1zka 2,5\n"
           "<size 9>Charles University, Praha, Czech Republic"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Kavitha Iyer"_s, u"Lotte Jansen"_s, u"Van Dijk"_s,
               u"Ji\u0159\u00ED Proch\u00E1zka"_s };
    // A capitalised particle alone with its mark below the list's last given name is the
    // family name itself, whether the list's lines are labelled or only the particle's.
    QTest::newRow("a family name alone below the list's last given name is no particle")
        << u"<size 18>Deep learning\n<b><size 12>T\u00F5nis Kowalczyk 3,4 , Ifeoma Okonkwo 2 , "
           "Tonis Wr\u00F3blewska 3,1 ,\nGintaras Ozoli\u0146\u0161 3,1 , Sergei Ng 5,2 , "
           "Brynjar Haile 2 and Maria\nVan 4\n</b><size 9>1 University of "
           "Waterloo, Waterloo, ON, Canada\n2 Universit\u00E9 de Lorraine, Nancy, France"_s
            + body
        << QList<int> { 2, 1, 1, 1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"T\u00F5nis Kowalczyk"_s, u"Ifeoma Okonkwo"_s, u"Tonis Wr\u00F3blewska"_s,
               u"Gintaras Ozoli\u0146\u0161"_s, u"Sergei Ng"_s, u"Brynjar Haile"_s,
               u"Maria Van"_s };
    QTest::newRow("a family name alone below an unlabelled list's last given name is no particle")
        << u"<size 18>A Bayesian Routing Approach to Speech\nRecognition: An Empirical "
           "Evaluation\n<b><size 12>T\u00F5nis Dvo\u0159\u00E1kov\u00E1 1,2 , Yasmin "
           "Al-Hashimi 1,2 , Ifeoma Urba\u0144czyk 1 ,\nT\u00F5nis Kowalczyk 3,4 , Ifeoma "
           "Okonkwo 2 , T\u00F5nis Wr\u00F3blewska 3,1 ,\nGintaras Ozoli\u0146\u0161 3,1 , "
           "Sergei Ng 5,2 , Brynjar Haile 2 and Xiadani\nVan <size 8>4\n</b><size 9>1 "
           "University of Waterloo, Waterloo, ON, Canada\n2 Universit\u00E9 de Lorraine, "
           "Nancy, France\n<size 10>February 2011\nAbstract"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1, 1, -1, -1, -1, -1, -1, -1 }
        << u"A Bayesian Routing Approach to Speech Recognition: An Empirical Evaluation"_s
        << QStringList { u"T\u00F5nis Dvo\u0159\u00E1kov\u00E1"_s, u"Yasmin Al-Hashimi"_s,
               u"Ifeoma Urba\u0144czyk"_s, u"T\u00F5nis Kowalczyk"_s, u"Ifeoma Okonkwo"_s,
               u"T\u00F5nis Wr\u00F3blewska"_s, u"Gintaras Ozoli\u0146\u0161"_s, u"Sergei Ng"_s,
               u"Brynjar Haile"_s, u"Xiadani Van"_s };
    // The names' line labelled title, its last name's family name on the next line.
    QTest::newRow("a line of names labelled title ends with the family name on the next line")
        << u"<size 18>Resilient mapping of rainfall extremes: evidence\nfrom panel data\n"
           "<size 14>Min-jun M\u00FCller, Birgit Nakashima-Oyelowo and Ida von\nSchlippenbach\n"
           "<size 10>University of Helsinki, Trinity College Dublin, and Hokkaido University"_s
            + body
        << QList<int> { 2, -1, 2, -1, -1, -1, -1 }
        << u"Resilient mapping of rainfall extremes: evidence from panel data"_s
        << QStringList { u"Min-jun M\u00FCller"_s, u"Birgit Nakashima-Oyelowo"_s,
               u"Ida von Schlippenbach"_s };
    // The same where the classifiers label a later line of the names title, the title above
    // them nothing, a table floating above the title.
    QTest::newRow("a later line of names labelled title below an unlabelled larger title")
        << u"<size 10>Table 1: Results for the models used in this study.\nCase\n6.42\n92.59\n"
           "A\n49.22\n96.93\nFigure 1: Location of the data.\nThis printout has been approved by "
           "me, the author. Any mistakes in this printout will not be fixed by the\npublisher. "
           "Here is my signature and the date:\n<size 18>Routing and transport of freight "
           "rail\n<size 14>Rui de Sousa Ferreira, "
           "Alessandro Petrovi\u0107, Omar Ben Youssef,\nKadri Dubois, Felipe Ortiz de "
           "Z\u00E1rate, Tiago Dal Molin and Emre\nHrab\u011B\n<size 10>2000 Mathematics "
           "Subject Classification. Primary 24Q84; Secondary 50G49"_s
            + body
        << (QList<int>(10, -1) + QList<int> { -1, -1, 2, -1, -1, -1, -1 })
        << u"Routing and transport of freight rail"_s
        << QStringList { u"Rui de Sousa Ferreira"_s, u"Alessandro Petrovi\u0107"_s,
               u"Omar Ben Youssef"_s, u"Kadri Dubois"_s, u"Felipe Ortiz de Z\u00E1rate"_s,
               u"Tiago Dal Molin"_s, u"Emre Hrab\u011B"_s };
    // Names below a title, none labelled, broken at a line's end inside a name: after its
    // initials, family name and particles, after a given name alone.
    QTest::newRow("names below the title broken after initials, a family name and particles")
        << u"<size 18>Seismic waves: an interpretable approach\n<size 14>E. Jankowski, A. K. Al "
           "Hashimi, C. Dimitrov, M. L. Fern\u00E1ndez de la\nVega and W. Nakamura"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1 } << u"Seismic waves: an interpretable approach"_s
        << QStringList { u"E Jankowski"_s, u"A K Al Hashimi"_s, u"C Dimitrov"_s,
               u"M L Fern\u00E1ndez de la Vega"_s, u"W Nakamura"_s };
    QTest::newRow("names below the title broken after a given name alone")
        << u"<size 18>Seismic waves: an interpretable approach\n<size 14>Reza T. Wi\u015Bniewski, "
           "V. Thorsteinsd\u00F3ttir, Omar A. Popescu, Ngozi\nOkonjo Iweala, H. Watanabe, and "
           "Hans-J\u00FCrgen\nH. van de Kamp"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1, -1 } << u"Seismic waves: an interpretable approach"_s
        << QStringList { u"Reza T Wi\u015Bniewski"_s, u"V Thorsteinsd\u00F3ttir"_s,
               u"Omar A Popescu"_s, u"Ngozi Okonjo Iweala"_s, u"H Watanabe"_s,
               u"Hans-J\u00FCrgen H van de Kamp"_s };
    QTest::newRow("names below the title broken after a hyphenated given name, before O'")
        << u"<size 18>Deep learning\n<size 12>Tariku Iyer c, Bartholom\u00E4us Baek a, Seo-yeon\n"
           "O\u2019Brien b, Chiamaka Baek b,a, and Kelechi Walker b"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Tariku Iyer"_s, u"Bartholom\u00E4us Baek"_s, u"Seo-yeon O\u2019Brien"_s,
               u"Chiamaka Baek"_s, u"Kelechi Walker"_s };
    // A name of a given and two family names broken after the first of them, whose rest ends
    // with a separator on the next line: no name is one word.
    QTest::newRow("a family name's second word alone before a separator on the next line")
        << u"<size 18>How resilient is control of glacier retreat?\n<size 14>Oluwaseun Rousseau, "
           "Reinhild Ferreira-Lund, Giulia Hashimoto,\nMaria Luisa Fern\u00E1ndez de la Vega, "
           "Lieve De Smedt, Ngozi Okonjo\nIweala, Zolt\u00E1n Strydom, and Thanh Huong Pham"_s
            + body
        << QList<int> { -1, -1, -1, -1, -1, -1 }
        << u"How resilient is control of glacier retreat?"_s
        << QStringList { u"Oluwaseun Rousseau"_s, u"Reinhild Ferreira-Lund"_s,
               u"Giulia Hashimoto"_s, u"Maria Luisa Fern\u00E1ndez de la Vega"_s,
               u"Lieve De Smedt"_s, u"Ngozi Okonjo Iweala"_s, u"Zolt\u00E1n Strydom"_s,
               u"Thanh Huong Pham"_s };
    // So is the one word that opens the next line with its marks where the two words before
    // the break, neither of them a given name the lists know, have none, the names before
    // them carrying theirs ("..., Thu H\u00E0" then "Phan 2 , ...").
    QTest::newRow("a family name alone with its marks below two words without theirs")
        << u"<size 17>Deep learning\n<size 11>(HELIX-2 Collaboration)\n<size 10>Katrin Williams "
           "<size 7>1 <size 10>, Huong Iyengar <size 7>1,4 <size 10>, Thu H\u00E0\nPhan "
           "<size 7>2 <size 10>, Arjun Chattopadhyay <size 7>2 <size 10>, Stavros Rautio "
           "<size 7>1\n1\n<size 9>Lund University, Lund, Sweden"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Katrin Williams"_s, u"Huong Iyengar"_s, u"Thu H\u00E0 Phan"_s,
               u"Arjun Chattopadhyay"_s, u"Stavros Rautio"_s };
    // Nor is the date below the names a family name's second word ("November 16, 2003").
    QTest::newRow("the date below a list's last name is none of its words")
        << u"<size 18>Clinical model of supply\nchains\n<size 12>Haruka Strzelecki, Leila "
           "Suzuki,\nand Saoirse Bianchi\nNovember 16, 2003"_s
            + body
        << QList<int> { 2, 2, -1, -1, -1, -1, -1 } << u"Clinical model of supply chains"_s
        << QStringList { u"Haruka Strzelecki"_s, u"Leila Suzuki"_s, u"Saoirse Bianchi"_s };
    QTest::newRow("a given name and a particle below the title take the family name after them")
        << u"<size 18>Deep learning\n<size 12>Hartmut Smit b, Omar El\nKhatib a, Priya Madrid e"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Hartmut Smit"_s, u"Omar El Khatib"_s, u"Priya Madrid"_s };
    QTest::newRow("a given and a family name that are countries' words in a list are a person")
        << u"<size 18>Deep learning\n<size 12>Ilse Jansen, Francesca Lo Russo, Israel Holland, "
           "and Valdis Fern\u00E1ndez, Member, IEEE"_s
            + body
        << QList<int> { 2, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Ilse Jansen"_s, u"Francesca Lo Russo"_s, u"Israel Holland"_s,
               u"Valdis Fern\u00E1ndez"_s };
    QTest::newRow("a given name alone before the break takes a family name of three words")
        << u"<size 18>Deep learning\n<size 12>Mariana dos Anjos b and Karim\nAbd El Aziz b"_s + body
        << QList<int> { 2, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Mariana dos Anjos"_s, u"Karim Abd El Aziz"_s };
    QTest::newRow("a family name's last word alone on the next line ends the name")
        << u"<size 18>Deep learning\n<size 12>J. de Boer, Fellow, IEEE, and P. Mart\u00EDn\n"
           "Moreno"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"J de Boer"_s, u"P Mart\u00EDn Moreno"_s };
    QTest::newRow("a family name's second word alone on a line of names ends the name")
        << u"<size 18>Deep learning\n<size 12>Jane Doe and Carmen L\u00F3pez\nOrtega"_s + body
        << QList<int> { 2, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"Carmen L\u00F3pez Ortega"_s };
    QTest::newRow("two given names before the break take a family name with marks after it")
        << u"<size 18>Deep learning\n<size 12>Francesca Bianchi a, c, Jos\u00E9 Manuel\n"
           "Fern\u00E1ndez Rubio c, Sakura Romano c"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Francesca Bianchi"_s, u"Jos\u00E9 Manuel Fern\u00E1ndez Rubio"_s,
               u"Sakura Romano"_s };
    // An address line read as names: the part after a country that opens with the next
    // address's number ("Ireland and 7 KU Leuven") names no one.
    QTest::newRow("a numbered address after a country is no name")
        << u"<size 18>Deep learning\n<size 12>Berend R. Jones 2 , Wojs\u0142aw F. Haile 3 ,\n"
           "Chiamaka E. Nakashima-Oyelowo 6 and Ois\u00EDn L. Raghunathan 7\n<size 10>"
           "Address: 1 KU Leuven, Leuven, Belgium; 2 National Taiwan University, Taipei, Taiwan;\n"
           "3\nNational Taiwan University, Taipei, Taiwan; 4 Trinity College Dublin, Dublin, "
           "Ireland; 5 KU\n"
           "Leuven, Leuven, Belgium; 6 Trinity College Dublin, Dublin, Ireland and 7 KU Leuven, "
           "Leu-\n"
           "ven, Belgium"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1, -1, 1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Berend R Jones"_s, u"Wojs\u0142aw F Haile"_s,
               u"Chiamaka E Nakashima-Oyelowo"_s, u"Ois\u00EDn L Raghunathan"_s };
    QTest::newRow("a given name and a particle before the break take a family name of two words")
        << u"<size 18>Deep learning\n<size 12>Yan Obi, Fellow, IEEE, Beatriz dos\nSantos Lima, Life "
           "Fellow, IEEE, and Francesca Owusu"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Yan Obi"_s, u"Beatriz dos Santos Lima"_s, u"Francesca Owusu"_s };
    QTest::newRow("a family name opening with a country's word is no affiliation after a comma")
        << u"<size 18>Deep learning\n<size 12>Sakura Lindqvist, Nicol\u00E1s San Mart\u00EDn, "
           "Anne-Marie Le\nRoux, and Sakura Xu"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Sakura Lindqvist"_s, u"Nicol\u00E1s San Mart\u00EDn"_s,
               u"Anne-Marie Le Roux"_s, u"Sakura Xu"_s };
    QTest::newRow("a name broken after its initial and particle goes on with a particle")
        << u"<size 18>Deep learning\n<size 12>D. Weber, H. van\nden Broek, H. Okeke"_s + body
        << QList<int> { 2, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"D Weber"_s, u"H van den Broek"_s, u"H Okeke"_s };
    QTest::newRow("an institution broken before its place takes no name")
        << u"<size 18>Deep learning\n<size 12>Rachid El Fassi\nInstituto de Astrof\u00EDsica de "
           "Canarias\nLa Laguna, Spain"_s
            + body
        << QList<int> { 2, 1, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Rachid El Fassi"_s };
    QTest::newRow("a name below an affiliation that ends in a country is no part of it")
        << u"<size 18>Deep learning\n<size 12>M. Garc\u00EDa M\u00E1rquez and L. Van Gool\n"
           "\u00C9cole Normale Sup\u00E9rieure, Paris, France\nK. Wu"_s
            + body
        << QList<int> { 2, 1, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"M Garc\u00EDa M\u00E1rquez"_s, u"L Van Gool"_s, u"K Wu"_s };
    QTest::newRow("a running head's et al. is no line of names for the lines below it")
        << u"<size 8>S\u00E1nchez Gil et al.\nActa Biomaterialia\n<size 18>Deep learning\n"
           "<size 12>Marta S\u00E1nchez Gil"_s
            + body
        << QList<int> { 1, -1, 2, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Marta S\u00E1nchez Gil"_s };
    QTest::newRow("the journal beside a running head's et al. is no author")
        << u"<size 8>Ben Othman et al.\nHuman Gene Therapy\n<size 18>Deep learning\n"
           "<size 12>Fatma Ben Othman"_s
            + body + body
        << QList<int> { 1, 1, 2, 1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Fatma Ben Othman"_s };
    // The next page's running head in small capitals, read back in capitals.
    // Blocks stacked one a line: a name over its institution, its place and its e-mail, which
    // spells it; the classifiers left the second name out and labelled its institution.
    QTest::newRow("a name over its address is known by the e-mail below the address")
        << u"<size 18>Deep learning\n<size 10>Ashwin Halvorsen\nSveriges lantbruksuniversitet\n"
           "Uppsala, Sweden\ne-mail: a.halvorsen@northbridge.edu\nQuoc Bao Tran\nKAIST\n"
           "Daejeon, Republic of Korea\ne-mail: q.tran@eastmoor.edu\nVappu Watanabe\n"
           "Sveriges lantbruksuniversitet\nUppsala, Sweden"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1, -1, 1, -1, -1, 1, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Ashwin Halvorsen"_s, u"Quoc Bao Tran"_s, u"Vappu Watanabe"_s };
    // The same, the classifiers taking the first name's institution for the title's line.
    QTest::newRow("a first name's institution labelled a title's line is no title")
        << u"<size 18>On the Clustering of Seismic Waves\n<size 12>Astrid \u0160t\u011Bp\u00E1nek\n"
           "Institute of Applied Mechanics\nMax Planck Institute for the Physics of Complex "
           "Systems\nDresden, Germany\na.stepanek@riverbend.org\nSaoirse Przybyszewska\n"
           "Max Planck Institute for the Physics of Complex Systems\n"
           "s.przybyszewska@northbridge.edu\nValdis Ravenscroft\nLaboratoire de Physique "
           "Th\u00E9orique\nDresden, Germany\nv.ravenscroft@eastmoor.edu"_s
            + body
        << QList<int> { 2, 1, 2, -1, 1, -1, -1, -1, -1, 1, -1, -1, -1, -1, -1 }
        << u"On the Clustering of Seismic Waves"_s
        << QStringList { u"Astrid \u0160t\u011Bp\u00E1nek"_s, u"Saoirse Przybyszewska"_s,
               u"Valdis Ravenscroft"_s };
    // The first name itself labelled a title's line, set smaller than the title.
    QTest::newRow("a first name labelled a title's line is no title")
        << u"<size 18>On the Clustering of Seismic Waves\n<size 12>Sigr\u00FAn "
           "Iva\u0161kevi\u010Dius\nEPFL\nLausanne, Switzerland\nFrancesco D\u2019Angelo\nOrta "
           "Do\u011Fu Teknik "
           "\u00DCniversitesi\nAnkara, Turkey\nAntonella La Rosa\nOrta Do\u011Fu Teknik "
           "\u00DCniversitesi\nAnkara, Turkey\n<size 10>body text of the paper"_s
            + u"\nmore body text"_s.repeated(10)
        << QList<int> { 2, 2, -1, 1, 1, 1, 1, 1, 1 } + QList<int>(12, -1)
        << u"On the Clustering of Seismic Waves"_s
        << QStringList { u"Sigr\u00FAn Iva\u0161kevi\u010Dius"_s, u"Francesco D\u2019Angelo"_s,
               u"Antonella La Rosa"_s };
    // The plain article's blocks in one size, none of their lines labelled: the address line
    // below the first name tells it, and it leads to the next block's.
    QTest::newRow("blocks in one size below the title, none of their lines labelled")
        << u"<size 18>Volcanic Ash Plumes\n<size 12>Ana Sof\u00EDa Delacroix-Marchal\n"
           "Lawrence Berkeley National Laboratory\nBerkeley, CA, USA\n"
           "a.delacroixmarchal@valmont.fr\nTariku Strzelecki\n"
           "Lawrence Berkeley National Laboratory\nt.strzelecki@eastmoor.edu\nMarch 1996"_s
            + body + body
        << QList<int> { 2 } + QList<int>(12, -1) << u"Volcanic Ash Plumes"_s
        << QStringList { u"Ana Sof\u00EDa Delacroix-Marchal"_s, u"Tariku Strzelecki"_s };
    // Blocks that run over to the next page, the numbers of page 1's lines that lineno sets
    // in the margin read between them.
    QTest::newRow("blocks run over to the next page below the margin's line numbers")
        << u"<size 18>Deep learning\n<size 12>Kadri dos Reis\nIndian Institute of Science\n"
           "Bangalore, India\nk.dosreis@southport.edu.au\n<size 7>1\n2\n3\n4\n5\n6\n7\n"
           "<size 12>Yevhen Yoon\nDepartment of Electrical and Computer Engineering\n"
           "Indian Institute of Science\ny.yoon@eastmoor.edu"_s
            + body
        << QList<int> { 2, 1 } + QList<int>(16, -1) << u"Deep learning"_s
        << QStringList { u"Kadri dos Reis"_s, u"Yevhen Yoon"_s };
    // Blocks in the text's size, their initials without full stops, run over to the next page
    // below page 1's number, the note in the page's head set smaller and a table set at its
    // top: the next block's name is no table's cell, and the blocks go on below the table.
    const QString runOverFloat
        = u"<size 18>Control and detection of lithium-ion\n"
          "batteries: a randomised trial\n<size 10>B Eze\nFaculty of Engineering\n"
          "National Taiwan University\nb.eze@eastmoor.edu\nD Han\n"
          "Universit\u00E9 Paris-Saclay, CNRS\nOrsay, France\nd.han@valmont.fr\n1\n"
          "<size 8>Accepted at the Workshop on Efficient Natural Language Processing, 2017.\n"
          "<size 10>Table 1: Summary of the runs used in this study.\nCase\nA\n91.82 80.04\n"
          "46.54 25.79\nN Costa\nMohammed V University in Rabat\nn.costa@kitano-u.ac.jp\n"
          "<size 8>July 2017\nAbstract\n<size 10>The present work addresses a problem of long "
          "standing interest in the field.\nWe describe the data, the method and the experiments "
          "in turn, and discuss them."_s;
    QTest::newRow("blocks run over to the next page below a float at its top")
        << runOverFloat << QList<int> { 2, 2, 1, -1, -1, -1, 1 } + QList<int>(17, -1)
        << u"Control and detection of lithium-ion batteries: a randomised trial"_s
        << QStringList { u"B Eze"_s, u"D Han"_s, u"N Costa"_s };
    // A block's name of an initial I, V or X and a family name reads like a heading numbered
    // in Roman numerals ("V. Results"), but names someone.
    QTest::newRow("a name alone of an initial that is a Roman numeral and a family name")
        << u"<size 18>Deep learning\n<size 12>Rafael Rossi\nSeoul National University\n"
           "r.rossi@southport.edu.au\nWojciech Aziz\nDepartment of Chemistry\n"
           "Seoul National University\nw.aziz@riverbend.org\nV. Luk\u00E1\u010D\n"
           "King Fahd University of Petroleum and Minerals\nv.lukac@southport.edu.au"_s
            + body + body
        << QList<int> { 2, 1 } + QList<int>(13, -1) << u"Deep learning"_s
        << QStringList { u"Rafael Rossi"_s, u"Wojciech Aziz"_s, u"V Luk\u00E1\u010D"_s };
    // A manuscript's boxes set the names in capitals, the last one "V. CHOI".
    QTest::newRow("a name in capitals of an initial that is a Roman numeral and a family name")
        << u"<size 18>Deep learning\n<size 12>RAFAEL ROSSI\n<size 10>Seoul National University\n"
           "Seoul, Korea\n<size 12>WOJCIECH AZIZ\n<size 10>Seoul National University\n"
           "Seoul, Korea\n<size 12>V. CHOI\n<size 10>King Fahd University of Petroleum and "
           "Minerals\nDhahran, Saudi Arabia\nv.choi@southport.edu.au\n<size 12>Received 1 "
           "February 2020; accepted 4 March 2020"_s
            + body + body
        << QList<int> { 2, 1, -1, -1, 1 } + QList<int>(11, -1) << u"Deep learning"_s
        << QStringList { u"RAFAEL ROSSI"_s, u"WOJCIECH AZIZ"_s, u"V CHOI"_s };
    QTest::newRow("a heading numbered in Roman numerals in the names' size names no one")
        << u"<size 18>Deep learning\n<size 11>By Van Thanh Pham, Le Jokinen and Omar Garc\u00EDa\n"
           "Tohoku University and Universidade Federal de Minas Gerais\nFebruary 5, 2015\n"
           "<size 10>in the field. We describe the data, the method and the experiments\n"
           "<size 11>I. Introduction\nThe present work addresses a problem of long standing\n"
           "interest in the field. We describe the data, the method and the experiments"_s
            + body
        << QList<int> { 2, 1 } + QList<int>(8, -1) << u"Deep learning"_s
        << QStringList { u"Van Thanh Pham"_s, u"Le Jokinen"_s, u"Omar Garc\u00EDa"_s };
    // Blocks stacked one a line, set larger than the text, below a title that the classifiers
    // labelled as names: the title gives no names' size, so the names below it, set smaller,
    // are no affiliations.
    const QString smallerBody
        = u"\n<size 9>body text of the paper"_s + u"\nmore body text"_s.repeated(12);
    const QString stackedBlocks = u"\n<size 10>Oluwaseun van Veer\nAalto University\nEspoo\n"
                                  "Finland\nemail: o.vanveer@southport.edu.au\n"
                                  "Katrin Featherstonehaugh \u2217\nFaculty of Engineering\n"
                                  "Universit\u00E0 di Bologna\nBologna, Italy"_s
        + smallerBody;
    const QList<int> stackedLabels = QList<int> { 1, 1, 1 } + QList<int>(20, -1);
    QTest::newRow("a title labelled as names, its parts parted by a colon, gives no names' size")
        << u"<size 11>Turbulent Flows: A Systematic Review"_s + stackedBlocks << stackedLabels
        << u"Turbulent Flows: A Systematic Review"_s
        << QStringList { u"Oluwaseun van Veer"_s, u"Katrin Featherstonehaugh"_s };
    QTest::newRow("a title in capitals labelled as names gives no names' size")
        << u"<size 11>CONTROL OF TURBULENT FLOWS"_s + stackedBlocks << stackedLabels
        << u"CONTROL OF TURBULENT FLOWS"_s
        << QStringList { u"Oluwaseun van Veer"_s, u"Katrin Featherstonehaugh"_s };
    // A title set in its names' size, the classifiers labelling no line of it: the page's
    // first line over the names is the title, where it reads as no names.
    QTest::newRow("the first line over names in its size is the title none was labelled")
        << u"<size 14>How fast is scheduling of household consumption?\nMarguerite P\u00F5der\n"
           "Robert Haile\n<size 12>Makerere University, Kampala, Uganda"_s
            + smallerBody
        << QList<int> { -1, 1, 1, -1 } + QList<int>(13, -1)
        << u"How fast is scheduling of household consumption?"_s
        << QStringList { u"Marguerite P\u00F5der"_s, u"Robert Haile"_s };
    QTest::newRow("the first line over names left out above the labelled ones is the title")
        << u"<size 14>On the Design of Power Grids\nJ\u00FCrgen Strzelecki\nDong-hyun Lindqvist\n"
           "Eero Vainio\n<size 10>Faculty of Engineering, Trinity College Dublin, Dublin, Ireland\n"
           "Email address: j.strzelecki@eastmoor.edu\n"
           "Faculty of Engineering, Trinity College Dublin, Dublin, Ireland\n"
           "Email address: d.lindqvist@riverbend.org\n"
           "Universidad de Chile, Santiago, Chile\nEmail address: e.vainio@eastmoor.edu\n"
           "Received by the editor April 3, 2023.\n<size 9>Abstract. We describe the data.\n"
           "and discuss the results"_s
        << QList<int> { -1, -1, 1, -1, 1, -1, -1, -1, -1, -1, -1, -1, -1 }
        << u"On the Design of Power Grids"_s
        << QStringList { u"J\u00FCrgen Strzelecki"_s, u"Dong-hyun Lindqvist"_s, u"Eero Vainio"_s };
    QTest::newRow("a first line of the dictionary's words over names in its size is the title")
        << u"<size 14>Gene Expression Data\nAroha Long\nYevgenia Abenova\nR. Nagy\n"
           "<size 10>Orta Do\u011Fu Teknik \u00DCniversitesi, Ankara, Turkey\n"
           "Email address: y.abenova@eastmoor.edu"_s
            + smallerBody
        << QList<int> { -1, -1, -1, 1, 1, -1 } + QList<int>(13, -1) << u"Gene Expression Data"_s
        << QStringList { u"Aroha Long"_s, u"Yevgenia Abenova"_s, u"R Nagy"_s };
    QTest::newRow("a first line of names over names in its size is no title")
        << u"<size 14>Jane Doe\nMarguerite P\u00F5der\nRobert Haile\n"
           "<size 12>Makerere University, Kampala, Uganda"_s
            + smallerBody
        << QList<int> { -1, 1, 1, -1 } + QList<int>(13, -1) << QString()
        << QStringList { u"Jane Doe"_s, u"Marguerite P\u00F5der"_s, u"Robert Haile"_s };
    // The reading may put a block's name of the other column right after a table's caption:
    // a name's initials are words, so the name is no cell of the table.
    QTest::newRow("a name with initials right after a table's caption is no cell")
        << u"<size 18>Deep learning\n<size 12>Jane Doe\nEPFL\nLausanne, Switzerland\n"
           "<size 10>Table 1: Parameters of the runs used in this study.\n"
           "<size 12>M. J. Fern\u00E1ndez-Pe\u00F1a\n<size 10>Case\nA\nB"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1, 1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"M J Fern\u00E1ndez-Pe\u00F1a"_s };
    QTest::newRow("a letter and its full stop after a table's caption stay cells")
        << u"<size 18>Deep learning\n<size 12>Jane Doe\nEPFL\nLausanne, Switzerland\n"
           "<size 10>Table 1: Parameters of the runs used in this study.\nCase\n"
           "<size 12>A. 12.5\nB. 13.0"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1, -1, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s };
    QTest::newRow("a running head's et al. in capitals is no author")
        << u"<size 18>Deep learning\n<size 12>Quoc Bao Tran and Ana Wu\nKyoto University\n"_s + body
            + u"\n<size 8>TRAN ET AL ."_s
        << QList<int> { 2, 1, -1, -1, -1, 1 } << u"Deep learning"_s
        << QStringList { u"Quoc Bao Tran"_s, u"Ana Wu"_s };
    QTest::newRow("a single author's family name in the running head is no author")
        << u"<size 8>de la Cruz\n<size 18>Deep learning\n<size 12>Juan de la Cruz"_s + body
        << QList<int> { 1, 2, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Juan de la Cruz"_s };
    QTest::newRow("a line that goes on with an acknowledgement's sentence names no author")
        << u"<size 18>Deep learning\n<size 12>Jane Doe\n<size 10>We thank our colleagues for "
           "discussions. This work was supported by the Universit\u00E9\nCadi Ayyad."_s
            + body
        << QList<int> { 2, 1, -1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s };
    QTest::newRow("a later row's name that holds a word of the dictionary is read")
        << u"<size 18>Deep learning\n<size 14>Takeshi Becker\n<size 10>Universit\u00E9 Cadi Ayyad\n"
           "Marrakech, Morocco\n<size 14>Dirk ter Horst\n<size 10>Universit\u00E9 Cadi Ayyad"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Takeshi Becker"_s, u"Dirk ter Horst"_s };
    QTest::newRow("a later row's name below a place read as names is read")
        << u"<size 18>Deep learning\n<size 14>Sven van den Heuvel\n<size 10>Universit\u00E0 degli Studi "
           "di Napoli Federico II\nNapoli, Italy\n<size 14>Pedro de Alba\n<size 10>Seoul National "
           "University"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Sven van den Heuvel"_s, u"Pedro de Alba"_s };
    QTest::newRow("a running head's journal below its family name is no later row of names")
        << u"<size 8>van der Berg\nSystematic Parasitology\n<size 18>Deep learning\n"
           "<size 12>Pieter van der Berg"_s
            + body
        << QList<int> { 1, -1, 2, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Pieter van der Berg"_s };
    QTest::newRow("a name below an italic affiliation labelled names, its mark set smaller, is read")
        << u"<size 18>Deep learning\n<size 10>Carlos Del Valle\n<i>Universit\u00E9 Libre de "
           "Bruxelles, Bruxelles, Belgium</i>\nHao Y. Wang <size 8>\u2217\n<size 10><i>Universidade "
           "Estadual de Campinas, Campinas, Brazil</i>"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Carlos Del Valle"_s, u"Hao Y Wang"_s };
    // A knight's title, which the name lists hold as a given name, before a given name alone at
    // the line's end: the initial and family name on the next line are the name's rest.
    QTest::newRow("a knight's given name alone before the break takes the name's rest below")
        << u"<size 18>Deep learning\n<size 10>Amine T. Ben Hamida d,\u2217 , Priya E. Sato b , Sir "
           "Kadri\nM. Fontaine c,d and Nadia G. Ben Youssef d"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Amine T Ben Hamida"_s, u"Priya E Sato"_s, u"Kadri M Fontaine"_s,
               u"Nadia G Ben Youssef"_s };
    // So does an academic title, with its full stop or without.
    QTest::newRow("a professor's or doctor's given name alone before the break takes its rest")
        << u"<size 18>Deep learning\n<size 10>Prof. Folake L. Ndlovu-Smit b , Prof. Meenakshi\n"
           "A. Wright b,c , Dr Dmitri\nL. Ashworth-Pennington b,c and Saoirse R. Schwarz-Weber a"_s
            + body
        << QList<int> { 2, 1, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Folake L Ndlovu-Smit"_s, u"Meenakshi A Wright"_s,
               u"Dmitri L Ashworth-Pennington"_s, u"Saoirse R Schwarz-Weber"_s };
    // An academic title alone at the line's end titles the whole name on the next line, which
    // the classifiers may leave out.
    QTest::newRow("a doctor's title alone before the break titles the name below")
        << u"<size 18>Deep learning\n<size 10>Sir L. Castle c,e, MD (Researcher), Dr Vesna "
           "Abdullah b,c, PhD, Dr\nBotond Popa a,b (Supervisor), Sir Tuan C. Wu b,d, MD, Prof. "
           "Youssef F.\nAit Ouahmane d, Liesel Visser a,b, PhD (Co-ordinator), Bogdan "
           "Ni\u0163\u0103 b,e and Dr.\nJun Han b, MSc (Researcher)\n<size 8>a Physical Science "
           "and Engineering Division, Universit\u00E0 di Roma La Sapienza, Roma, Italy"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"L Castle"_s, u"Vesna Abdullah"_s, u"Botond Popa"_s, u"Tuan C Wu"_s,
               u"Youssef F Ait Ouahmane"_s, u"Liesel Visser"_s, u"Bogdan Ni\u0163\u0103"_s,
               u"Jun Han"_s };
    // Grouped addresses: a group's two affiliations, each broken over two lines, stand in
    // italics between its names and the next group's.
    QTest::newRow("a group's names below four lines of the group before's affiliations are read")
        << u"<size 18>Deep learning\n<size 10>Carlos Del Valle and Hao Y. Wang\n<i>Institute of "
           "Applied Mechanics, Universit\u00E9 Libre de Bruxelles,</i>\n<i>Bruxelles, Belgium "
           "and</i>\n<i>Department of Physics, Universidade Estadual de "
           "Campinas,</i>\n<i>Campinas, "
           "Brazil</i>\nPieter van der Berg\n<i>Universidade Estadual de Campinas, Campinas, "
           "Brazil</i>"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Carlos Del Valle"_s, u"Hao Y Wang"_s, u"Pieter van der Berg"_s };
    // Author boxes two by two, each name over its affiliation and e-mail set smaller: the next
    // row's names follow the first row's boxes, an ORCID mark set small after one of them.
    QTest::newRow("rows of author boxes below the title")
        << u"<size 26><b>Deep Learning for Parsing</b>\n<size 16><b>Keoni K. Dlamini</b>\n"
           "<b>Valdis D. Aksoy</b>\n<size 12>Tampere University\nTampere, Finland\n<size "
           "11>k.dlamini@southport.edu.au\n<size 12>University of Agder\nKristiansand, "
           "Norway\n<size 11>v.aksoy@southport.edu.au\n<size 16><b>Kerem G. Przybyszewska</b> "
           "<size 6>iD\n<size 16><b>Eszter Ravenscroft</b>\n<size 12>Tampere University\n"
           "Tampere, Finland\n<size 10><b>ABSTRACT</b>"_s
            + body
        << (QList<int> { 2 } + QList<int>(15, -1)) << u"Deep Learning for Parsing"_s
        << QStringList { u"Keoni K Dlamini"_s, u"Valdis D Aksoy"_s, u"Kerem G Przybyszewska"_s,
               u"Eszter Ravenscroft"_s };
    QTest::newRow("rows of author boxes, an ORCID mark after the first name")
        << u"<size 26><b>Power Grids in Real Time</b>\n<size 16><b>T. van \u2019t Veer</b> "
           "<size 6>iD\n<size 16><b>A. Tran</b>\n<size 12>Institute of Applied Mechanics\n"
           "Universit\u00E9 de Li\u00E8ge, Li\u00E8ge, Belgium\nDepartment of Mathematics\n"
           "Universit\u00E4t Stuttgart, Stuttgart, Germany\n<size 16><b>X. B. Nowak</b>\n<size "
           "12>Institute of Applied Mechanics\n<size 10><b>ABSTRACT</b>"_s
            + body
        << (QList<int> { 2 } + QList<int>(11, -1)) << u"Power Grids in Real Time"_s
        << QStringList { u"T van \u2019t Veer"_s, u"A Tran"_s, u"X B Nowak"_s };
    QTest::newRow("rows of author boxes whose affiliations run over four lines")
        << u"<size 26><b>Volcanic Ash Plumes</b>\n<size 16><b>Somchai C. van \u2019t Veer</b> "
           "<size 6>iD\n<size 16><b>F. von der Heyde</b>\n<size 12>Department of Electrical "
           "and Computer\nEngineering\nUniversidad de Concepci\u00F3n, Concepci\u00F3n,\nChile\n"
           "Department of Electrical and Computer\nEngineering\nUniversidad de "
           "Concepci\u00F3n, Concepci\u00F3n,\nChile\n<size 11>s.vantveer@southport.edu.au\n"
           "f.vonderheyde@southport.edu.au\n<size 16><b>Lars F. Huaman\u00ED</b> <size 6>iD\n"
           "<size 12>Tampere University\n<size 10><b>ABSTRACT</b>"_s
            + body
        << (QList<int> { 2 } + QList<int>(17, -1)) << u"Volcanic Ash Plumes"_s
        << QStringList { u"Somchai C van \u2019t Veer"_s, u"F von der Heyde"_s,
               u"Lars F Huaman\u00ED"_s };
    // The same boxes where the classifiers label a name title: right below the title with the
    // next box's name beside it, or alone in a later row below names of its size.
    QTest::newRow("a box's name labelled title below the title, another name beside it")
        << u"<size 26><b>On the Scheduling of Gene</b>\n<b>Expression Data: A Benchmark</b>\n"
           "<size 16><b>Wiremu Singh</b>\n<b>Katarzyna Smirnova</b>\n<size 12>IMT Mines Albi, "
           "Albi, France\nUniversity of Edinburgh\n<size 10><b>ABSTRACT</b>"_s
            + body
        << QList<int> { 2, 2, 2, -1, -1, -1, -1, -1, -1 }
        << u"On the Scheduling of Gene Expression Data: A Benchmark"_s
        << QStringList { u"Wiremu Singh"_s, u"Katarzyna Smirnova"_s };
    QTest::newRow("a later row's lone name labelled title")
        << u"<size 26><b>Towards Fast Learning of Wind Turbines</b>\n<size 16><b>\u00C9tienne "
           "Wi\u015Bniewski</b>\n<b>Mehmet Jansen</b>\n<size 12>Universiti Teknologi Malaysia\n"
           "Johor Bahru, Malaysia\n<size 16><b>Mohammed Schneider</b>\n<size 12>Universit\u00E9 "
           "de Li\u00E8ge, Li\u00E8ge, Belgium\n<size 10><b>ABSTRACT</b>"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1, 2, -1, -1, -1, -1 }
        << u"Towards Fast Learning of Wind Turbines"_s
        << QStringList { u"\u00C9tienne Wi\u015Bniewski"_s, u"Mehmet Jansen"_s,
               u"Mohammed Schneider"_s };
    // The first box alone in its row, its name labelled title: the next row's name follows its
    // affiliation and e-mail. Where the classifiers left the title out and labelled the box's
    // name title in its place, the page's largest lines are the title.
    QTest::newRow("the first box's name alone in its row labelled title")
        << u"<size 20><b>TiO2 Calibration and assessment of</b>\n<b>coral bleaching</b>\n"
           "<size 15><b>Thandeka Fern\u00E1ndez</b> <size 6>iD\n<size 12>Departamento de "
           "F\u00EDsica\nPolitecnico di Milano, Milano, Italy\n<size 11>t.fernandez@southport."
           "edu.au\n<size 15><b>Ahmed Strydom</b>\n<size 12>Tampere University\n<size "
           "10><b>ABSTRACT</b>"_s
            + body + body + body
        << QList<int> { 2, 2, 2, 2, -1, -1, 1, -1, -1, -1, -1, -1, -1, -1, -1 }
        << u"TiO2 Calibration and assessment of coral bleaching"_s
        << QStringList { u"Thandeka Fern\u00E1ndez"_s, u"Ahmed Strydom"_s };
    QTest::newRow("a box's name labelled title where the classifiers left the title out")
        << u"<size 26><b>Towards Causal Deconvolution of</b>\n<b>Soil Moisture</b>\n"
           "<size 16><b>Susan Watanabe</b>\n<size 12>Technion \u2013 Israel Institute of "
           "Technology\nHaifa, Israel\n<size 16><b>Friedrich von der Heyde</b> <size 6>iD\n"
           "<size 12>Tampere University\n<size 10><b>ABSTRACT</b>"_s
            + body
        << QList<int> { -1, -1, -1, -1, -1, 2, -1, -1, -1, -1 }
        << u"Towards Causal Deconvolution of Soil Moisture"_s
        << QStringList { u"Susan Watanabe"_s, u"Friedrich von der Heyde"_s };
    // A name wrapped inside its box, its family name labelled title and the next box's name
    // beside it read after it.
    QTest::newRow("a wrapped name's rest labelled title, the next box's name after it")
        << u"<size 26><b>Resilient Forecasting of</b>\n<b>Groundwater Flow</b>\n<size "
           "16><b>Hans-Peter</b>\n<b>M\u00FCller-L\u00FCdenscheidt</b> <size 6>iD\n<size "
           "16><b>Fredrik Jakobsen</b> <size 6>iD\n<size 12>University of Agder\n"
           "h.mullerludenscheidt@northbridge.edu\nUniversity of Agder\nf.jakobsen@northbridge."
           "edu\n<size 10><b>ABSTRACT</b>"_s
            + body
        << QList<int> { 2, 2, -1, 2, -1, -1, -1, -1, -1, -1, -1, -1 }
        << u"Resilient Forecasting of Groundwater Flow"_s
        << QStringList { u"Hans-Peter M\u00FCller-L\u00FCdenscheidt"_s, u"Fredrik Jakobsen"_s };
    // Rows of author boxes read row by row, a later row's two names one below the other
    // before their boxes' addresses ("V. Dubois" then "Adaeze N. Erdo\u011Fan"), where the
    // classifiers label none of those rows' names.
    QTest::newRow("a later row's two names one below the other")
        << u"<size 17><i>Hans-Peter M\u00FCller-L\u00FCdenscheidt</i> <size 1>iD <size 17><i>et "
           "al.</i>\n"
           "<size 17><i>Resilient Forecasting of Groundwater Flow:</i>\n"
           "<size 32>Resilient Forecasting of Groundwater\n"
           "<size 32>Flow: Unsupervised Optimization for\n"
           "<size 32>Early Diagnosis\n"
           "<size 24><b>Hans-Peter</b>\n"
           "<size 24><b>M\u00FCller-L\u00FCdenscheidt</b> <size 1>iD\n"
           "<size 24><b>Fredrik Jakobsen</b> <size 1>iD\n"
           "<size 20>University of Agder\n"
           "<size 20>Kristiansand, Norway\n"
           "<size 19>h.mullerludenscheidt@northbridge.edu\n"
           "<size 20>University of Agder\n"
           "<size 20>Kristiansand, Norway\n"
           "<size 19>f.jakobsen@northbridge.edu\n"
           "<size 24><b>N. Nieminen</b>\n"
           "<size 20>University of Agder\n"
           "<size 20>Kristiansand, Norway\n"
           "<size 19>n.nieminen@northbridge.edu\n"
           "<size 24><b>Sabine B. Walker</b>\n"
           "<size 20>University of Agder\n"
           "<size 20>Kristiansand, Norway\n"
           "<size 19>s.walker@northbridge.edu\n"
           "<size 24><b>Siti Aisyah binti Razak</b>\n"
           "<size 20>University of Agder\n"
           "<size 20>Kristiansand, Norway\n"
           "<size 24><b>R. Ozoli\u0146\u0161</b> <size 1>iD\n"
           "<size 20>Hanoi University of Science and Technology\n"
           "<size 20>Hanoi, Vietnam\n"
           "<size 24><b>V. Dubois</b> <size 1>iD\n"
           "<size 24><b>Adaeze N. Erdo\u011Fan</b> <size 1>iD\n"
           "<size 20>University of Agder\n"
           "<size 20>Kristiansand, Norway\n"
           "<size 19>v.dubois@riverbend.org\n"
           "<size 20>Departamento de F\u00EDsica\n"
           "<size 20>Universidad de Concepci\u00F3n, Concepci\u00F3n,\n"
           "<size 20>Chile\n"
           "<size 19>a.erdogan@northbridge.edu\n"
           "<size 24><b>Santiago P\u00E9rez de Arce</b> <size 1>iD\n"
           "<size 20>Hanoi University of Science and Technology\n"
           "<size 20>Hanoi, Vietnam\n"
           "<size 19>s.perezdearce@lakeside.ac.uk\n"
           "<size 24><b>Jo\u00E3o Pedro Vieira da Costa</b> <size 1>iD\n"
           "<size 20>Departamento de F\u00EDsica\n"
           "<size 20>Universidad de Concepci\u00F3n, Concepci\u00F3n,\n"
           "<size 20>Chile\n"
           "<size 17>ABSTRACT\n"
           "<size 17>addresses a problem of long standing interest in the field. We describe the\n"
           "turn, and discuss the results in the light of earlier studies. Our findings suggest\n"
           "well across a wide range of conditions, while remaining simple to implement.\n"
           "we outline directions for further research. The measurements were repeated\n"
           "variation between repetitions was small compared with the effects reported here."_s
        << (QList<int> { -1, -1, 2, 2, 2, -1, 2 } + QList<int>(34, -1) + QList<int> { 2 }
               + QList<int>(9, -1))
        << u"Resilient Forecasting of Groundwater Flow: Unsupervised Optimization for Early "
           "Diagnosis"_s
        << QStringList { u"Hans-Peter M\u00FCller-L\u00FCdenscheidt"_s, u"Fredrik Jakobsen"_s,
               u"N Nieminen"_s, u"Sabine B Walker"_s, u"Siti Aisyah binti Razak"_s,
               u"R Ozoli\u0146\u0161"_s, u"V Dubois"_s, u"Adaeze N Erdo\u011Fan"_s,
               u"Santiago P\u00E9rez de Arce"_s, u"Jo\u00E3o Pedro Vieira da Costa"_s };
    // A report's cover sets its date and each name over its address in one size: the lines
    // around the name labelled title are no title's either (the rules find the title, the
    // date between it and the names).
    QTest::newRow("a cover's name labelled title where the classifiers left the title out")
        << u"<size 25>URBAN TRAFFIC NETWORKS\n<size 17>August 2001\nNurul Huda binti Hassan\n"
           "Department of Electrical and Computer Engineering,\nRadboud University, Nijmegen, "
           "The Netherlands\nMilica R. Williams\nDepartment of Electrical and Computer "
           "Engineering,\nUniwersytet Jagiello\u0144ski, Krak\u00F3w, Poland"_s
            + body + body + body + body + body
        << (QList<int> { -1, -1, 2 } + QList<int>(15, -1)) << QString()
        << QStringList { u"Nurul Huda binti Hassan"_s, u"Milica R Williams"_s };
    // A name wrapped inside its box, the family name's word alone below the given names; the
    // reading may give the whole names of the boxes beside it between them.
    QTest::newRow("a name wrapped inside its author box")
        << u"<size 26><b>Deep Learning for Parsing</b>\n<size 16><b>Maria Teresa</b>\n"
           "<b>Delacroix-Marchal</b>\n<size 12>University of Auckland\nAuckland, New Zealand\n"
           "<size 11>m.delacroix@lakeside.ac.uk\n<size 16><b>Chiamaka N.</b>\n"
           "<b>Nakashima-Oyelowo</b> <size 6>iD\n<size 12>Tampere University\n"
           "<size 10><b>ABSTRACT</b>"_s
            + body
        << (QList<int> { 2 } + QList<int>(11, -1)) << u"Deep Learning for Parsing"_s
        << QStringList { u"Maria Teresa Delacroix-Marchal"_s, u"Chiamaka N Nakashima-Oyelowo"_s };
    QTest::newRow("a name wrapped inside its author box after its particle")
        << u"<size 26><b>Deep Learning for Parsing</b>\n<size 16><b>Eyvindur L\u00F3pez</b>\n"
           "<size 12>Universiti Teknologi Malaysia\nJohor Bahru, Malaysia\n<size 16><b>"
           "Pierre-Olivier de</b>\n<b>Saint-Exup\u00E9ry</b> <size 6>iD\n<size 12>Universidad "
           "de Concepci\u00F3n\nConcepci\u00F3n, Chile\n<size 10><b>ABSTRACT</b>"_s
            + body
        << (QList<int> { 2, -1, -1, -1, -1, 2 } + QList<int>(5, -1)) << u"Deep Learning for Parsing"_s
        << QStringList { u"Eyvindur L\u00F3pez"_s, u"Pierre-Olivier de Saint-Exup\u00E9ry"_s };
    QTest::newRow("a name wrapped inside its author box, the next box's name between")
        << u"<size 26><b>Deep Learning for Parsing</b>\n<size 16><b>Keoni K. Dlamini</b>\n"
           "<size 12>Tampere University\n<size 16><b>Agnieszka C.</b>\n<b>T. Wi\u015Bniewski</b>\n"
           "<b>Vermeulen-Botha</b> <size 6>iD\n<size 12>Department of Chemistry\n"
           "Universidade Federal de Santa Catarina\n<size 10><b>ABSTRACT</b>"_s
            + body
        << (QList<int> { 2 } + QList<int>(10, -1)) << u"Deep Learning for Parsing"_s
        << QStringList { u"Keoni K Dlamini"_s, u"Agnieszka C Vermeulen-Botha"_s,
               u"T Wi\u015Bniewski"_s };
    QTest::newRow("a wrapped name whole in boxes whose first name is labelled title")
        << u"<size 26><b>Deep Learning for Parsing</b>\n<size 16><b>Cormac Villeneuve-Aubert</b>\n"
           "<b>Kelechi Raghunathan</b>\n<size 12>Colorado School of Mines\nGolden, CO, USA\n"
           "<size 16><b>Agnieszka C.</b>\n<b>T. Wi\u015Bniewski</b>\n<b>Vermeulen-Botha</b> "
           "<size 6>iD\n<size 12>Department of Chemistry\n<size 10><b>ABSTRACT</b>"_s
            + body
        << (QList<int> { 2, 2 } + QList<int>(10, -1)) << u"Deep Learning for Parsing"_s
        << QStringList { u"Cormac Villeneuve-Aubert"_s, u"Kelechi Raghunathan"_s,
               u"Agnieszka C Vermeulen-Botha"_s, u"T Wi\u015Bniewski"_s };
    QTest::newRow("a long name alone on its line runs on after a particle")
        << u"<size 18>Deep learning\n<size 12>Maria Fernanda Rodrigues de\nAlbuquerque\n"
           "<size 10>Universidade Federal de Minas Gerais\n<size 12>Carmen L\u00F3pez Ortega"_s
            + body
        << QList<int> { 2, 1, -1, -1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Maria Fernanda Rodrigues de Albuquerque"_s,
               u"Carmen L\u00F3pez Ortega"_s };
    QTest::newRow("a family name that is a particle ends its line's name")
        << u"<size 18>Deep learning\n<size 12>Mar\u00EDa Jos\u00E9 Le Bihan\nKhanh Linh Do\n"
           "<size 10>Hanyang University, Seoul\n<size 12>Cec\u00EDlia Le\nMei-Ling Chen\n"
           "<size 10>University of Auckland"_s
            + body
        << QList<int> { 2, 1, 1, -1, 1, 1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Mar\u00EDa Jos\u00E9 Le Bihan"_s, u"Khanh Linh Do"_s,
               u"Cec\u00EDlia Le"_s, u"Mei-Ling Chen"_s };
    QTest::newRow("initials and particles alone on their line run on to the family name")
        << u"<size 18>Deep learning\n<size 14>J.-W. H. van de\nMeent\nL. Field\n<size 12>Inria\n"
           "Rennes, France"_s
            + body + body + body
        << QList<int> { 2, 1, 1, 1, -1, -1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"J-W H van de Meent"_s, u"L Field"_s };
    QTest::newRow("a long name alone on its line runs on to a last word read as names")
        << u"<size 18>Deep learning\n<size 12>Juan Sebasti\u00E1n Villanueva\nEcheverr\u00EDa\n"
           "<size 10>King Abdullah University of\nScience and Technology"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Juan Sebasti\u00E1n Villanueva Echeverr\u00EDa"_s };
    QTest::newRow("lines set smaller among blocks of names set large are their affiliations")
        << u"<size 18>Deep learning\n<size 14>Jane Doe\nJohn Smith\n<size 12>IIT Bombay\n"
           "Mumbai, India\n<size 14>Anna Berg\n<size 12>Yorktown Heights, NY\nUSA\n"
           "Pontif\u00EDcia Universidade\nCat\u00F3lica do Rio de Janeiro"_s
            + body + body + body
        << QList<int> { 2, 1, 1, 1, -1, 1, 1, -1, -1, 1, -1, -1, -1, -1, -1, -1 }
        << u"Deep learning"_s << QStringList { u"Jane Doe"_s, u"John Smith"_s, u"Anna Berg"_s };
    QTest::newRow("lines set smaller below one row of blocks of names set large are affiliations")
        << u"<size 18>Deep learning\n<size 14>F. M. Souza-Lima \u2217\nH. T. Fujiwara\nH. Patel\n"
           "<size 12>IIT Bombay\nMumbai, India\nCarnegie Mellon University\nPittsburgh, PA, USA"_s
            + body + body + body
        << QList<int> { 2, 1, 1, 1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"F M Souza-Lima"_s, u"H T Fujiwara"_s, u"H Patel"_s };
    // The reading may put the last blocks' affiliations after the column's text.
    QTest::newRow("an affiliation's line in the blocks' affiliation size after the text is none")
        << u"<size 18>Deep learning\n<size 14>Jane Doe\nJohn Smith\n<size 12>IIT Bombay\n"
           "Mumbai, India\n<size 14>Anna Berg\n<size 12>Kansas State University\n"
           "Manhattan, KS, USA"_s
            + body + body + body + u"\n<size 12>Google Research\nMountain View, CA\nUSA"_s
        << QList<int> { 2, 1, 1, -1, -1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1, -1 }
        << u"Deep learning"_s << QStringList { u"Jane Doe"_s, u"John Smith"_s, u"Anna Berg"_s };
    // The reading may give the first block whole before the others' names.
    QTest::newRow("the first block's name right below the title, left out, is one of them")
        << u"<size 18>Deep learning\n<size 14>Ois\u00EDn Miller \u2217\n<size 12>PhD Student\n"
           "Huawei Noah\u2019s Ark Lab\nShenzhen, China\no.miller@lakeside.ac.uk\n"
           "<size 14>Makana Wrothesley \u2217\nAurimas Tamm \u2020\n"
           "<size 12>m.wrothesley@southport.edu.au\nGoogle Research\nMountain View, CA, USA"_s
            + body + body + body
        << QList<int> { 2, -1, -1, -1, -1, -1, 1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1 }
        << u"Deep learning"_s
        << QStringList { u"Ois\u00EDn Miller"_s, u"Makana Wrothesley"_s, u"Aurimas Tamm"_s };
    // A name wrapped in its block makes the block taller: the reading gives other blocks' lines
    // between the name's parts.
    QTest::newRow("a name wrapped in its block is read across the other blocks' lines")
        << u"<size 18>Deep learning\n<size 14>Thi Minh Anh\nNguyen\n<size 12>IIT Bombay\n"
           "Mumbai, India\n<size 14>Alasdair R.\nMacDonald\n\u00D3lafur K. Ragnarsson\nPedro R.\n"
           "<size 12>Alibaba Group\n<size 14>Garc\u00EDa-P\u00E9rez\n<size 12>Hangzhou, China\n"
           "<size 14>Mohammad Reza\n<size 12>o.ragnarsson@southport.edu.au\nGoogle Research\n"
           "Mountain View, CA\nUSA\na.macdonald@northbridge.edu\n<size 14>Hosseini\n"
           "<size 12>p.garciaperez@southport.edu.au\nSchool of Computing\n<size 14>Ioana Tesfaye\n"
           "<size 12>NAVER Corp.\nSeongnam, South Korea\n<size 14>Kazimiera\n"
           "Featherstonehaugh \u2020\n<size 12>Carnegie Mellon University"_s
            + body + body + body
        << QList<int> { 2, 1, 1, 1, 1, 1, 1, 1, 1, -1, 1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1,
               1, -1, 1, 1, -1, -1, -1, -1, -1, -1, -1 }
        << u"Deep learning"_s
        << QStringList { u"Thi Minh Anh Nguyen"_s, u"Alasdair R MacDonald"_s,
               u"\u00D3lafur K Ragnarsson"_s, u"Pedro R Garc\u00EDa-P\u00E9rez"_s,
               u"Mohammad Reza Hosseini"_s, u"Ioana Tesfaye"_s, u"Kazimiera Featherstonehaugh"_s };
    QTest::newRow("a line of names among blocks of names set large is one more of them")
        << u"<size 18>Deep learning\n<size 14>S. Vainio \u2217\n<size 12>ETH Z\u00FCrich\n"
           "Z\u00FCrich, Switzerland\n<size 14>L. Lindqvist\nJ.-H. Lee\nJ.-W. Park \u2020\n"
           "<size 12>IIT Bombay\nMumbai, India"_s
            + body + body + body
        << QList<int> { 2, 1, -1, -1, 1, 1, -1, -1, 1, -1, -1, -1, -1, -1, -1 }
        << u"Deep learning"_s
        << QStringList { u"S Vainio"_s, u"L Lindqvist"_s, u"J-H Lee"_s, u"J-W Park"_s };
    QTest::newRow("a line of names among names set large over their grades is one more of them")
        << u"<size 18>Deep learning\n<size 14>Eleni Mart\u00EDnez,\nJi\u0159\u00ED "
           u"Dvo\u0159\u00E1k\n"
           "<size 12>Assoc. Member\nASAE\n<size 14>Dragan Petrovi\u0107,\nAndreas \u00C7elik\n"
           "<size 12>Fellow\nASAE"_s
            + body + body + body
        << QList<int> { 2, 1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 }
        << u"Deep learning"_s
        << QStringList { u"Eleni Mart\u00EDnez"_s, u"Ji\u0159\u00ED Dvo\u0159\u00E1k"_s,
               u"Dragan Petrovi\u0107"_s, u"Andreas \u00C7elik"_s };
    QTest::newRow("a line of a block is one person whatever its words' lists say")
        << u"<size 18>Deep learning\n<size 14>Jane Doe\n<size 12>Inria\nRennes, France\n"
           "<size 14>Thi Minh Anh Nguyen \u2020\nShin\u2019ichi Nakamura\n<size 12>KAIST\n"
           "Daejeon, Korea"_s
            + body + body + body
        << QList<int> { 2, 1, -1, -1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"Thi Minh Anh Nguyen"_s, u"Shin\u2019ichi Nakamura"_s };
    QTest::newRow("a name that ends in its suffix over a name broken after its initial")
        << u"<size 18>Deep learning\n<size 14>Adaeze H. V\u00F5\nRobert E. Lawson Jr.\nBirgit K.\n"
           "Featherstonehaugh \u2020\n<size 12>Seoul National University\nSeoul, Korea"_s
            + body + body + body
        << QList<int> { 2, 1, 1, 1, 1, -1, -1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Adaeze H V\u00F5"_s, u"Robert E Lawson"_s,
               u"Birgit K Featherstonehaugh"_s };
    // Two given names alone over two words that the classifiers leave out are one name where
    // the page spells the four in a row, as acmart's reference format does.
    QTest::newRow("a block's two given names over the family name the reference format gives")
        << u"<size 18>Deep learning\n<size 14>Li Abdullah\n<size 12>Dresden, Germany\n"
           "<size 14>Carlos Eduardo\nOliveira Santos\nKwame\nAsante-Mensah\n<size 10>Li "
           "Abdullah, Carlos Eduardo Oliveira Santos, and Kwame Asante-Mensah. 2024. Deep "
           "learning."_s
            + body
        << QList<int> { 2, 1, -1, 1, -1, 1, 1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Li Abdullah"_s, u"Carlos Eduardo Oliveira Santos"_s,
               u"Kwame Asante-Mensah"_s };
    QTest::newRow("a mark between a block line's names parts two persons")
        << u"<size 18>Deep learning\n<size 14>Jane Doe\n<size 12>Inria\nRennes, France\n"
           "<size 14>A. Dvo\u0159\u00E1kov\u00E1 1 T. M. Nguyen 2\n<size 12>KAIST\n"
           "Daejeon, Korea"_s
            + body + body + body
        << QList<int> { 2, 1, -1, -1, 1, -1, -1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"A Dvo\u0159\u00E1kov\u00E1"_s, u"T M Nguyen"_s };
    QTest::newRow("a running head's names go on from no conference's line")
        << u"<size 9>KDD \u201919, August 4, 2019, Anchorage, AK, USA\nWei Zhang, John Smith, Anna "
           "Berg\n<size 18>Deep learning\n<size 14>Jane Doe"_s
            + body
        << QList<int> { 1, -1, 2, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s };
    QTest::newRow("a family name that an institution's name holds too")
        << u"<size 18>Deep learning\n<size 12>Jakub Key, Mary Way\n<size 10>State Key Laboratory "
           u"of "
           "Optics"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jakub Key"_s, u"Mary Way"_s };
    QTest::newRow("a later row of blocks after a column's text is measured on its own")
        << u"<size 18>Deep learning\n<size 14>Jane Doe\n<size 12>Inria\nRennes, France"_s + body
            + body + body + body + body + body
            + u"\n<size 14>Aarav Chaudhary\nAbebe Yoon\nJae-Won Park\n<size 12>NAVER Corp.\n"
              "Seongnam, Korea"_s
        << QList<int> { 2, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 1, -1, -1,
               -1 }
        << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"Aarav Chaudhary"_s, u"Abebe Yoon"_s, u"Jae-Won Park"_s };
    QTest::newRow("a running head that repeats the title names no one")
        << u"<size 18>Hospital Readmissions: A Field Study\n<size 12>Jane Doe"_s + body
            + u"\n<size 8>Hospital Readmissions: A Field Study"_s
        << QList<int> { 2, 1, -1, -1, 1 } << u"Hospital Readmissions: A Field Study"_s
        << QStringList { u"Jane Doe"_s };
    // Its short title cut at a count of characters, inside a word.
    QTest::newRow("a running head that gives the title's first words names no one")
        << u"<size 18>A Robust Deconvolution Approach to Sensor Networks\n<size 12>Haruka Suzuki"_s
            + body + u"\n<size 8>A Robust Deconvolution Approach to Senso"_s
        << QList<int> { 2, 1, -1, -1, 1 } << u"A Robust Deconvolution Approach to Sensor Networks"_s
        << QStringList { u"Haruka Suzuki"_s };
    QTest::newRow("a running head that gives the unlabelled largest title's first words")
        << u"<size 18>A Robust Deconvolution Approach to Sensor Networks\n<size 12>Haruka Suzuki"_s
            + body + u"\n<size 8>A Robust Deconvolution Approach to Senso"_s
        << QList<int> { -1, 1, -1, -1, 1 }
        << u"A Robust Deconvolution Approach to Sensor Networks"_s
        << QStringList { u"Haruka Suzuki"_s };
    // The page's running head and a figure's caption stand between the sentence's lines.
    QTest::newRow("a funder's name after a running head and a caption is no name")
        << u"<size 18>Deep learning\n<size 12>Jane Doe\n<size 10>We thank Dr. Jae-Won Park and "
           "Dr. Alasdair MacDonald\nfor discussions. This work was supported by the "
           "Funda\u00E7\u00E3o\n<size 7>CHI \u201994, April 3, 1994, Lisbon, Portugal\n"
           "Zhou et al.\n<size 10>Figure 1: Location of the study area.\n"
           "de Amparo \u00E0 Pesquisa do Estado de S\u00E3o Paulo (FAPESP)\nand by the NAVER Corp."_s
            + body
        << QList<int> { 2, 1, -1, -1, -1, -1, -1, 1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s };
    // The classifiers may label a line of the sentence itself as title or names.
    QTest::newRow("a funder after a sentence's line labelled title is no name")
        << u"<size 18>Deep learning\n<size 12>Jane Doe\n<size 10>We thank Xiao-Ming Li and Dr. "
           "Jae-Won Park for discussions.\nThis work was supported by the Funda\u00E7\u00E3o de "
           "Amparo \u00E0\nPesquisa do Estado de S\u00E3o Paulo (FAPESP) and by the\n"
           "Pontif\u00EDcia Universidade Cat\u00F3lica do Rio de Janeiro."_s
            + body
        << QList<int> { 2, 1, -1, 2, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s };
    QTest::newRow("names below a title in the text's size that reads as a sentence stay")
        << u"<b>A scalable calibration approach to financial time</b>\n<b>series: Clinical "
           "representation at scale</b>\nJi-hoon Harris, Thi T\u0161ernova, Wojs\u0142aw\n"
           "W\u00F3jcikiewicz\n<b>Abstract</b>\nthe method and the experiments in turn, and "
           "discuss the results in the light of earlier studies."_s
        << QList<int> { -1, 2, 1, 1, -1, -1 }
        << u"A scalable calibration approach to financial time series: Clinical representation "
           "at scale"_s
        << QStringList { u"Ji-hoon Harris"_s, u"Thi T\u0161ernova"_s,
               u"Wojs\u0142aw W\u00F3jcikiewicz"_s };
    QTest::newRow("a funder after a sentence's line labelled names is no name")
        << u"<size 18>Deep learning\n<size 12>Jane Doe\n<size 10>We thank Dr. Jae-Won Park for "
           "discussions. This work was supported by the National Science\nFoundation (NSF) "
           "under Grant No. IIS-1845487 and by the\nIIT Bombay."_s
            + body
        << QList<int> { 2, 1, -1, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s };
    QTest::newRow("a sentence broken after its preposition names no funder")
        << u"<size 18>Deep learning\n<size 12>Jane Doe\n<size 10>This "
           "work was supported by\nJST CREST Grant Number JPMJCR18A4 and by the"_s
            + body
        << QList<int> { 2, 1, -1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s };
    QTest::newRow("an acknowledgement's funder labelled names below its heading is no name")
        << u"<size 18>Deep learning\n<size 12>Jane Doe\n<size 10>ACKNOWLEDGMENTS\nThis work was "
           "supported by the Coordena\u00E7\u00E3o de Aperfei\u00E7oamento de Pessoal de "
           "N\u00EDvel Superior \u2013 Brasil (CAPES),\nFinance Code 001."_s
            + body
        << QList<int> { 2, 1, -1, 1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s };
    QTest::newRow("a word alone on its line runs on to the rest of its name")
        << u"<size 18>Deep learning\n<size 12>Yerlan Villanueva\nPetra\nDelacroix-Marchal\n"
           "<size 10>School of Computing"_s
            + body
        << QList<int> { 2, 1, 1, 1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Yerlan Villanueva"_s, u"Petra Delacroix-Marchal"_s };
    QTest::newRow("a word alone on its line runs on after a name ending in a given name")
        << u"<size 18>Deep learning\n<size 12>Ji-Hoon Lee\nJae-won\nPapadopoulos\n"
           "Jordan Chaudhary\n<size 10>Google Research\nMountain View, CA"_s
            + body
        << QList<int> { 2, 1, 1, 1, 1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Ji-Hoon Lee"_s, u"Jae-won Papadopoulos"_s, u"Jordan Chaudhary"_s };
    QTest::newRow("a name ending in a particle runs on above two words alone")
        << u"<size 18>Deep learning\n<size 12>Ana Clara Ferreira da\nSilva\nWiremu\n"
           "Cholmondeley\nHaruto Pham\n<size 10>Google Research\nMountain View, CA"_s
            + body
        << QList<int> { 2, 1, 1, 1, 1, 1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Ana Clara Ferreira da Silva"_s, u"Wiremu Cholmondeley"_s,
               u"Haruto Pham"_s };
    QTest::newRow("given names that end in an initial run on to the family name")
        << u"<size 18>Deep learning\n<size 12>Kater\u0159ina C.\nChaudhary\n"
           "<size 10>Sorbonne Universit\u00E9"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Kater\u0159ina C Chaudhary"_s };
    QTest::newRow("two given names run on to a family name alone")
        << u"<size 18>Deep learning\n<size 12>Mohammad Reza\nHosseini \u2217\n"
           "<size 10>Huawei Noah\u2019s Ark Lab"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Mohammad Reza Hosseini"_s };
    QTest::newRow("three words run on to a last word alone with its mark")
        << u"<size 18>Deep learning\n<size 12>Thi Minh Anh\nNguyen \u2020\n"
           "<size 10>Seoul National University"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Thi Minh Anh Nguyen"_s };
    QTest::newRow("a whole name takes no month before a year")
        << u"<size 18>Deep learning\n<size 12>Ljubomir W. Gonz\u00E1lez\nMay 1992"_s + body
        << QList<int> { 2, 1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Ljubomir W Gonz\u00E1lez"_s };
    QTest::newRow("a whole name of two words takes no word alone after it")
        << u"<size 18>Deep learning\n<size 12>Jane Doe\nGoogle\nMountain View, CA, USA"_s + body
        << QList<int> { 2, 1, 1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s };
    QTest::newRow("a whole name alone on its line takes no name that opens with initials")
        << u"<size 18>Deep learning\n<size 12>Luis Miguel Vainio\nM. Johnson"_s + body
        << QList<int> { 2, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Luis Miguel Vainio"_s, u"M Johnson"_s };
    QTest::newRow("names one a line, some with their affiliation after a comma")
        << u"<size 18>HOW ECONOMIC IS ASSESSMENT OF FOREST FIRES?\n<size 12><i>Petra Santos</i>\n"
           "<i>Bahram Tamm</i>\n<i>Michael di Stefano, Colorado School of Mines</i>\n"
           "<i>Ljubomir Abernethy</i>\n<i>Hiroshi \u017Demaityt\u0117</i>\n<i>Astrid Schmidt, "
           "Colorado School of Mines</i>\n<size 10><b>Abstract</b>"_s
            + body
        << QList<int> { 2, -1, 1, -1, 1, -1, -1, -1, -1, -1 }
        << u"HOW ECONOMIC IS ASSESSMENT OF FOREST FIRES?"_s
        << QStringList { u"Petra Santos"_s, u"Bahram Tamm"_s, u"Michael di Stefano"_s,
               u"Ljubomir Abernethy"_s, u"Hiroshi \u017Demaityt\u0117"_s, u"Astrid Schmidt"_s };
    // One whose affiliation is an institution with an "and" in its name ends in it: the name
    // on the next line is one of its own.
    QTest::newRow("a name below an affiliation after a comma whose name holds an \"and\"")
        << u"<size 18>AN EQUIVARIANT DIFFUSION APPROACH TO HOUSEHOLD\nCONSUMPTION\n<size 12><i>"
           "Maarja Tupa</i>\n<i>Ludmi\u0142a Okonkwo-Bright</i>\n<i>Saoirse Tamm, Hanoi "
           "University of Science and Technology</i>\n<i>Mateo Hansen</i>\n<i>Keoni "
           "Venkatesan</i>\n<size 10><b>Abstract</b>"_s
            + body
        << QList<int>(10, -1) << u"AN EQUIVARIANT DIFFUSION APPROACH TO HOUSEHOLD CONSUMPTION"_s
        << QStringList { u"Maarja Tupa"_s, u"Ludmi\u0142a Okonkwo-Bright"_s, u"Saoirse Tamm"_s,
               u"Mateo Hansen"_s, u"Keoni Venkatesan"_s };
    // A letter's names at the page's foot below its text, each with its address, where the
    // classifiers found one name only: the lines above it run over onto the next line.
    QTest::newRow("names one a line with their affiliations past an address broken before its "
                  "country")
        << u"<size 18>Deep learning\n<size 10>body text of the paper\nmore body text\n<size 9>"
           "Mar\u00EDa Jos\u00E9 Proch\u00E1zkov\u00E1, School of Physics and Astronomy, "
           "Universiti Sains\nMalaysia, Penang, Malaysia\nIoana F. Vl\u0103descu, Sandia "
           "National Laboratories, Albuquerque, NM, USA\nBj\u00F8rn G. Ccahuana, School of "
           "Physics and Astronomy, Universiti Sains Malaysia,\nPenang, Malaysia"_s
        << QList<int> { 2, -1, -1, -1, -1, -1, 1, -1 } << u"Deep learning"_s
        << QStringList { u"Mar\u00EDa Jos\u00E9 Proch\u00E1zkov\u00E1"_s,
               u"Ioana F Vl\u0103descu"_s, u"Bj\u00F8rn G Ccahuana"_s };
    QTest::newRow("names one a line with their affiliations past a word broken at its hyphen")
        << u"<size 18>Deep learning\n<size 10>body text of the paper\nmore body text\n<size 9>"
           "Tomasz P. Ravenscroft, Department of Electrical and Computer Engineering, Uni-\n"
           "versit\u00E9 de Montr\u00E9al, Montr\u00E9al, QC, Canada\nRadka Quigley, University "
           "of Arizona, Tucson, AZ, USA\nWouter De Clercq, University of Arizona, Tucson, AZ, "
           "USA"_s
        << QList<int> { 2, -1, -1, -1, -1, 1, -1 } << u"Deep learning"_s
        << QStringList { u"Tomasz P Ravenscroft"_s, u"Radka Quigley"_s, u"Wouter De Clercq"_s };
    QTest::newRow("names one a line with their affiliations go on past a name with a particle")
        << u"<size 18>Deep learning\n<size 12>ANANYA BIANCHI, Seoul National University, Korea\n"
           "ROSA MAR\u00CDA ORTIZ DE Z\u00C1RATE, University of Cape Town, South Africa\n"
           "ANANYA BECKER, University of Cape Town, South Africa"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"ANANYA BIANCHI"_s, u"ROSA MAR\u00CDA ORTIZ DE Z\u00C1RATE"_s,
               u"ANANYA BECKER"_s };
    QTest::newRow("a line after an acknowledgement cut at an institution's first word")
        << u"<size 18>Deep learning\n<size 12>Jane Doe\n<size 10>Estatal de Investigaci\u00F3n and by "
           "the \u00C9cole\nNormale Sup\u00E9rieure."_s
            + body
        << QList<int> { 2, 1, -1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s };
    QTest::newRow("unlabelled names below the title broken after two given names are read")
        << u"<size 18>Deep learning\n<size 12>Amina Fischer b, Jos\u00E9 Manuel\nFern\u00E1ndez "
           "Rubio c, Pedro de Alba a"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Amina Fischer"_s, u"Jos\u00E9 Manuel Fern\u00E1ndez Rubio"_s,
               u"Pedro de Alba"_s };
    QTest::newRow("a funder after a sentence's line labelled title is no author")
        << u"<size 18>Deep learning\n<size 12>Jane Doe\n<size 10>We thank Marie de la Rosa for "
           "discussions. This work was supported by the\nCoordena\u00E7\u00E3o de Aperfei\u00E7oamento "
           "de Pessoal de N\u00EDvel"_s
            + body
        << QList<int> { 2, 1, 2, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s };
    QTest::newRow("a funding sentence cut inside an institution's name before a line's number")
        << u"<size 18>Deep learning\n<size 12>Jane Doe\n<size 10>We thank John Smith for "
           "discussions. This work was supported by the Research Council and by the Istituto "
           "Nazionale di\n<size 6>20\n<size 10>Fisica Nucleare."_s
            + body
        << QList<int> { 2, 1, -1, -1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s };
    QTest::newRow("a person thanked on the line after a short line's and is no author")
        << u"<size 18>Deep learning\n<size 12>Jane Doe\n<size 10>Acknowledgements We thank "
           "\u00C9milie Du Pont and\nProf. Khalid Al Mutairi for discussions.\nThis work"_s
            + body
        << QList<int> { 2, 1, -1, 1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s };
    // The star some letters' classes set before a run-in heading opens the acknowledgements
    // as well; the paragraph goes on from the heading's own line.
    QTest::newRow("people thanked after a starred run-in heading are no authors")
        << u"<size 18>Deep learning\n<size 12>Jane Doe\n<size 10>* Acknowledgements We thank "
           "Prof. Aoife\nN\u00ED Bhriain and Ildik\u00F3 B\u00E1r\u00E1ny for dis-\ncussions."_s
            + body
        << QList<int> { 2, 1, 1, 1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s };
    // The classifiers may take the author's institution, set much smaller, for a further
    // title; a subtitle, set nearer the title's size, stays the title's.
    QTest::newRow("an institution below the title and its name adds nothing to the title")
        << u"<size 18>Deep learning for\nturbulent flows\n<size 14>Jane Doe iD\n<size 13>"
           "Departamento de F\u00EDsica\n<size 10>University of Agder, Kristiansand, Norway"_s
            + body
        << QList<int> { 2, 2, -1, 2, -1, -1, -1 } << u"Deep learning for turbulent flows"_s
        << QStringList { u"Jane Doe"_s };
    QTest::newRow("a funder after a narrow column's short sentence line is no author")
        << u"<size 18>Deep learning\n<size 12>Jane Doe\n<size 10>We thank Jan-Willem van de "
           "Meent and Jae-Won Park\nfor discussions. This work was supported by JST\nCREST "
           "Grant Number JPMJCR18A4 and by the Texas"_s
            + body
        << QList<int> { 2, 1, -1, -1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s };
    QTest::newRow("a funder's name over two lines after a sentence cut at its article")
        << u"<size 18>Deep learning\n<size 12>Jane Doe\n<size 10>We thank Jan-Willem van de\n"
           "Meent for discussions. This work was supported by the\nFunda\u00E7\u00E3o de Amparo "
           "\u00E0 Pesquisa do Estado de S\u00E3o Paulo\n(FAPESP) and by the IIT Bombay."_s
            + body
        << QList<int> { 2, 1, -1, -1, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s };
    QTest::newRow("the last name on its own line after its and is read")
        << u"<size 18>Deep learning\n<size 12>Kofi Kuusela\nand Aurimas de Jong\n"
           "<size 10>ABSTRACT"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Kofi Kuusela"_s, u"Aurimas de Jong"_s };
    QTest::newRow("the first name over its affiliation set smaller is read")
        << u"<size 18>Deep learning\n<size 12>Michael Otieno\n<size 10>Universidad de "
           "Castilla-La Mancha, Ciudad Real, Spain\n<size 12>Rangi N. Rousseau\n<size 10>Hong "
           "Kong Polytechnic University, Hung Hom, Kowloon, Hong Kong"_s
            + body
        << QList<int> { 2, -1, 1, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Michael Otieno"_s, u"Rangi N Rousseau"_s };
    QTest::newRow("the first name over its affiliation below a title known by its size is read")
        << u"<size 24>Deep learning\n<size 11>Ahmad Bin Abdullah a)\n<size 10>Universit\u00E9 "
           "Paris-Saclay, CNRS, 12100 Orsay, France and\nLawrence Berkeley National Laboratory, "
           "Berkeley, CA, USA\n<size 11>David Tupa\n<size 10>Universidad de La Laguna, 72511 San "
           "Crist\u00F3bal de La Laguna, Spain"_s
            + body
        << QList<int> { -1, -1, -1, 1, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Ahmad Bin Abdullah"_s, u"David Tupa"_s };
    QTest::newRow("a town of particles before its country in a stacked block names no one")
        << u"<size 17>Deep learning\n<size 12>Yuki Villeneuve-Aubert <size 8>*\n<size 12>Universidad "
           "de La Laguna\nSan Crist\u00F3bal de La Laguna, Spain\nTuan Petrov\nCzech Technical "
           "University in Prague\nOrlando Dragomir\nDepartment of Chemistry\nCzech Technical "
           "University in Prague\nPrague, Czech Republic"_s
            + body
        << QList<int> { 2, 1, 1, 1, 1, -1, 1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Yuki Villeneuve-Aubert"_s, u"Tuan Petrov"_s, u"Orlando Dragomir"_s };
    QTest::newRow("a town and its country below a street's number and its comma names no one")
        << u"<size 17>Deep learning\n<size 12>Petra P. ter Horst and J.-w. Venkatesan\nUniversidad "
           "de La Laguna, N\u00F6thnitzer Str. 38,\nSan Crist\u00F3bal de La Laguna, Spain\nAino J. "
           "van \u2019t Hof and Sanjay Wrothesley\nDelft University of Technology, 59505 Delft, The "
           "Netherlands"_s
            + body
        << QList<int> { 2, 1, -1, 1, 1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Petra P ter Horst"_s, u"J-w Venkatesan"_s, u"Aino J van \u2019t Hof"_s,
               u"Sanjay Wrothesley"_s };
    QTest::newRow("a journal's head in capitals above its volume's line names no one")
        << u"<size 8>PHYSIKALISCHE MEDIZIN, REHABILITATIONSMEDIZIN, KURORTMEDIZIN\nVolume 42, "
           "Number 8, Pages 543\u2013545\n<size 18>DEEP LEARNING\n<size 10>JANE DOE AND JOHN "
           "SMITH"_s
            + body
        << QList<int> { 1, -1, 2, 1, -1, -1 } << u"DEEP LEARNING"_s
        << QStringList { u"JANE DOE"_s, u"JOHN SMITH"_s };
    QTest::newRow("a hyphenated initial in lower case alone on its line takes the next line's name")
        << u"<size 18>Deep learning\n<size 12>Y. Berlin\n<size 10>Tsinghua University, Beijing, "
           "China\n<size 12>M.-j.\nYoung <size 7>\u2021\n<size 10>Universidade Federal do Rio "
           "Grande do Sul, Porto Alegre, Brazil"_s
            + body
        << QList<int> { 2, 1, -1, 1, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Y Berlin"_s, u"M-j Young"_s };
    QTest::newRow("two names of the same words in another order are two authors")
        << u"<size 18>Deep learning\n<size 12>Wei Li Zhang, Li Wei"_s + body
        << QList<int> { 2, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Wei Li Zhang"_s, u"Li Wei"_s };
    QTest::newRow("a footnote's name broken after its initial repeats that author")
        << u"<size 18>Deep learning\n<size 12>WALTRAUD G. CHEN 1, TARIKU S. YOON 2\n"
           "<size 8>Nazionale di Fisica Nucleare, Frascati, Roma, Italy; Tariku S.\nYoon, "
           "Professor, Colorado State University, Fort Collins, CO, USA"_s
            + body
        << QList<int> { 2, 1, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"WALTRAUD G CHEN"_s, u"TARIKU S YOON"_s };
    QTest::newRow("a funding sentence cut inside an institution's name names no author")
        << u"<size 18>Deep learning\n<size 12>Jane Doe\n<size 10>de la Recherche (ANR) and by the "
           "Universidad Nacional\nAut\u00F3noma de M\u00E9xico."_s
            + body
        << QList<int> { 2, 1, -1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s };
    QTest::newRow("a short name below an affiliation with its mark set smaller is read")
        << u"<size 18>Deep learning\n<size 10>Carlos Del Valle\n<i>Indian Institute of Science, "
           "Bengaluru, India</i>\nS. Xu <size 8>\u2217\n<size 10><i>Indian Institute of Science, "
           "Bengaluru, India</i>"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Carlos Del Valle"_s, u"S Xu"_s };
    // Its line after the heading's is known by its identifier alone.
    for (const QList<int> &labels :
        { QList<int> { 2, 1, 1, -1, -1, -1, -1, -1 }, QList<int> { 2, 1, 1, 1, -1, -1, -1, -1 } }) {
        QTest::addRow("a footnote of ORCID identifiers names no authors, %d lines labelled names",
            int(labels.count(1)))
            << u"<size 18>Deep learning\n<size 12>Dagnija Mamani and Bahram van Dijk\n<size "
               "8>ORCID(s): 0000-0002-1604-3073 (B.v. Dijk);\n0000-0001-6096-2009 (A. "
               "T\u0161ernova)"_s
                + body + body
            << labels << u"Deep learning"_s
            << QStringList { u"Dagnija Mamani"_s, u"Bahram van Dijk"_s };
    }
    QTest::newRow("a margin's line that opens the journal's name it cites below names no author")
        << u"<size 18>Deep learning\n<size 12>Jane Doe and John Smith"_s + body
            + u"\n<size 6>Set-Valued and Variational\nAnalysis, Set-Valued and Vari-\national "
              "Analysis, Volume 96,\nNumber 3, May 2011, Pages 923\u2013925\nDepartment of "
              "Chemistry, Valmont\nUniversity, Tartu, Estonia"_s
            + body + body + body + body
        << QList<int> { 2, 1, -1, -1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 }
        << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"John Smith"_s };
    // cas-dc's note of identifiers at the column's foot, the last identifier's name run on to
    // the next line, abridged with its particle's initial.
    for (const QList<int> &labels : { QList<int> { 2, 1, -1, -1, -1, -1, -1, -1, -1, -1 },
             QList<int> { 2, 1, -1, -1, -1, -1, -1, -1, -1, 1 } }) {
        QTest::addRow("a note's abridged name below its ORCID identifier names no author, %d lines "
                      "labelled names",
            int(labels.count(1)))
            << u"<size 18>Deep learning\n<size 12>W. Walker, A. T. Santos and W. zu L\u00F6wenstein"_s
                + body + body
                + u"\n<size 8>\u2217 Corresponding author\nw.walker@riverbend.org (W. Walker)\n"
                  "orcid(s): 0000-0001-3738-2980 (A.T. Santos); 0000-0002-6217-6240\n(W.z. "
                  "L\u00F6wenstein)"_s
            << labels << u"Deep learning"_s
            << QStringList { u"W Walker"_s, u"A T Santos"_s, u"W zu L\u00F6wenstein"_s };
    }
    QTest::newRow("a city between its institution's line and its state's and country's is no name")
        << u"<size 18>Deep learning\n<size 12>Jane Doe\n<size 10>Universidad de La Laguna\n"
           "San Crist\u00F3bal de La Laguna\nCanarias, Spain\njane.doe@ull.es"_s
            + body
        << QList<int> { 2, 1, 1, 1, 1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s };
    QTest::newRow("a city below a street's line, its country on the next line, is no name")
        << u"<size 18>Deep learning\n<size 12>Jane Doe\n<size 10>Universidad de Buenos Aires\n"
           "Avenida Paulista 1578\nBuenos Aires\nArgentina"_s
            + body
        << QList<int> { 2, 1, -1, -1, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s };
    QTest::newRow("a name between two whole affiliations in the names' size is read")
        << u"<size 18>Deep learning\n<size 10>Erik ter Haar\nKing Abdullah University of Science "
           "and Technology, Thuwal, Saudi Arabia and\nDelft University of Technology, Delft, The "
           "Netherlands\nKwame Conti\nDelft University of Technology, Delft, The Netherlands"_s
            + body
        << QList<int> { 2, 1, 1, 1, 1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Erik ter Haar"_s, u"Kwame Conti"_s };
    const QString acmAffiliation = u"Max Planck Institute for Intelligent\nSystems\nT\u00FCbingen, "
                                   "Germany\nSchool of Electrical Engineering\nDelft University of "
                                   "Technology\nDelft, Zuid-Holland, The\nNetherlands\n"_s;
    QTest::newRow("a last row of one block below the affiliations of a row of three is read")
        << u"<size 18>Deep learning\n<size 14>Erik ter Haar\nMar\u00EDa S\u00E1nchez Gil\n"
           "Ibrahim Ben Salem\n<size 10>"_s
            + acmAffiliation + acmAffiliation + acmAffiliation + u"<size 14>M. Schmidt\n<size 10>"_s
            + acmAffiliation + u"<size 11>ABSTRACT"_s + body
        << (QList<int> { 2, 1, 1, 1 } + QList<int>(7 * 4 + 1 + 3, -1)) << u"Deep learning"_s
        << QStringList { u"Erik ter Haar"_s, u"Mar\u00EDa S\u00E1nchez Gil"_s,
               u"Ibrahim Ben Salem"_s, u"M Schmidt"_s };
    QTest::newRow("a name broken after the elided article of its family name")
        << u"<size 18>Variational Attribution of Bird Migration\n<size 12>Kofi K. "
           u"Ozoli\u0146\u0161 "
           "<size 7>b<size 12>, S. Quispe <size 7>b,c<size 12>, Hamish H. van \u2019t\nHof <size "
           "7>a,b<size 12>, R\u016Bta Tupa <size 7>c<size 12> and K. W\u00F3jcikiewicz <size 7>a\n"
           "<size 9>National Institute of Marine Sciences, Sendai, Japan"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1, -1 } << u"Variational Attribution of Bird Migration"_s
        << QStringList { u"Kofi K Ozoli\u0146\u0161"_s, u"S Quispe"_s,
               u"Hamish H van \u2019t Hof"_s, u"R\u016Bta Tupa"_s, u"K W\u00F3jcikiewicz"_s };
    QTest::newRow("a line of names above the labelled ones that breaks a name into them")
        << u"<size 18>Cancer screening: a benchmark\n<size 12>Thabo Watanabe <size 7>1,2,*"
           "<size 12>, Hartmut Fern\u00E1ndez <size 7>2<size 12>, Maarten\nGunnlaugsson <size "
           "7>1,2<size 12>, Omar Yanqui <size 7>2,3<size 12>, Aroha\nNov\u00E1k <size 7>1,3"
           "<size 12> & Leila K\u00E4\u00E4ri\u00E4inen <size 7>2,3\n<size 9>1 Department of "
           "Chemistry, Valmont University, Lyon, France"_s
            + body
        << QList<int> { 2, -1, 1, 1, -1, -1, -1 } << u"Cancer screening: a benchmark"_s
        << QStringList { u"Thabo Watanabe"_s, u"Hartmut Fern\u00E1ndez"_s,
               u"Maarten Gunnlaugsson"_s, u"Omar Yanqui"_s, u"Aroha Nov\u00E1k"_s,
               u"Leila K\u00E4\u00E4ri\u00E4inen"_s };
    // The headings' numbers stand in the margin, each on a line of its own.
    QTest::newRow("headings set larger than the title, their numbers on lines of their own")
        << u"<size 8>Psychopathology\n<size 14>A Temporal Mapping Approach\n<size 10>Jane Doe "
           "<size 7>1<size 10> and John Smith <size 7>2\n<size 8>1 School of Computer Science, "
           "Lakeside University, Wuhan, China\n<size 16>1\nIntroduction"_s
            + body + u"\n<size 16>2\nRelated work"_s + body
        << QList<int>(12, -1) << u"A Temporal Mapping Approach"_s
        << QStringList { u"Jane Doe"_s, u"John Smith"_s };
    QTest::newRow("a title in the headings' size below a heading's number the reading put above it")
        << u"<size 8>Psychopathology\n<size 16>1\nA Temporal Mapping Approach\n<size 10>Jane Doe "
           "<size 7>1<size 10> and John Smith <size 7>2\n<size 8>1 School of Computer Science, "
           "Lakeside University, Wuhan, China\n<size 16>Introduction"_s
            + body + u"\n<size 16>2\nRelated work"_s + body
        << QList<int>(12, -1) << u"A Temporal Mapping Approach"_s
        << QStringList { u"Jane Doe"_s, u"John Smith"_s };
    QTest::newRow("a journal's name in capitals between the title and the names")
        << u"<size 18>Variational Calibration for Household Consumption\n<size 8>INTERNATIONAL "
           "JOURNAL OF BILINGUAL EDUCATION AND BILINGUALISM\n<size 11>Cormac Visser <size "
           "7>1<size 11>, Jo\u00E3o Bianchi <size 7>2<size 11> & Thi Pacheco-Quispe <size 7>3\n"
           "<size 9>1 Department of Physics, University of Northbridge, Wuhan, China"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1, -1 }
        << u"Variational Calibration for Household Consumption"_s
        << QStringList { u"Cormac Visser"_s, u"Jo\u00E3o Bianchi"_s, u"Thi Pacheco-Quispe"_s };
    QTest::newRow("two authors of one family name, one name the other's with an initial more")
        << u"<size 18>Genetic Imputation for Soil Moisture\n<size 12>S. dos Reis, R. Cholmondeley, "
           "L. S. dos Reis, and F. W\u00F3jcikiewicz"_s
            + body
        << QList<int> { 2, 1, -1, -1 } << u"Genetic Imputation for Soil Moisture"_s
        << QStringList { u"S dos Reis"_s, u"R Cholmondeley"_s, u"L S dos Reis"_s,
               u"F W\u00F3jcikiewicz"_s };
    // Irish family names hold an article and a word whose first letter a mutation put before
    // its capital.
    QTest::newRow("a family name with an article and a mutated word")
        << u"<size 18>Genetic Imputation for Soil Moisture\n<size 12>F. W. Fujita 1, Y. R. "
           "Takahashi 3,\nS. R. Mac an tSaoir 1 and R. Abdel Rahman 2"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1 } << u"Genetic Imputation for Soil Moisture"_s
        << QStringList { u"F W Fujita"_s, u"Y R Takahashi"_s, u"S R Mac an tSaoir"_s,
               u"R Abdel Rahman"_s };
    QTest::newRow("a family name of an article and a mutated word broken after its first word")
        << u"<size 18>Genetic Imputation for Soil Moisture\n<size 12>\u00DClle K\u00F5iv 1, "
           "Shu-Fen Huang 2, Se\u00E1n Mac\nan tSaoir 1, Mohamed Amine Ben Salah 1 and\n"
           "Karl-Heinz von B\u00FClow 2\n<size 9>1 University of Tartu, Tartu, Estonia"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1, -1, -1 } << u"Genetic Imputation for Soil Moisture"_s
        << QStringList { u"\u00DClle K\u00F5iv"_s, u"Shu-Fen Huang"_s, u"Se\u00E1n Mac an tSaoir"_s,
               u"Mohamed Amine Ben Salah"_s, u"Karl-Heinz von B\u00FClow"_s };
    QTest::newRow("a family name of an article and a mutated word broken after initials")
        << u"<size 18>Genetic Imputation for Soil Moisture\n<size 12>B. Salave\u2019a, DO 1, W. R. "
           "Lee, MBBS 3, O. Mac\nan tSaoi, MD, PhD 4, C. Heikkil\u00E4, BSc 1, W. D. Mazur, PhD 3\n"
           "<size 9>1 University of Otago, Dunedin, New Zealand"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1, -1 } << u"Genetic Imputation for Soil Moisture"_s
        << QStringList { u"B Salave\u2019a"_s, u"W R Lee"_s, u"O Mac an tSaoi"_s,
               u"C Heikkil\u00E4"_s, u"W D Mazur"_s };
    // A cover's column of names broken at its foot, over the column's note of the DOI, goes on
    // at the next column's top.
    QTest::newRow("a list of names broken at its column's foot note goes on past it")
        << u"<size 18>Genetic Imputation for Soil Moisture\n<size 12>Lakshmi T. Gudmundsson, "
           "Wanjiru J.\nWood, Ines J. Gr\u00FCnewald, Emre E.\n<size 7>.\ndoi:10.3390/rs2077272\n"
           "<size 12>Kuusela, Maarten N. van den Heuvel and Ren T.\nVirtanen\n<size 9>Aalto "
           "University, Espoo, Finland"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1, 1, -1, -1, -1, -1 }
        << u"Genetic Imputation for Soil Moisture"_s
        << QStringList { u"Lakshmi T Gudmundsson"_s, u"Wanjiru J Wood"_s,
               u"Ines J Gr\u00FCnewald"_s, u"Emre E Kuusela"_s, u"Maarten N van den Heuvel"_s,
               u"Ren T Virtanen"_s };
    // A megajournal's margin of dates, set smaller, that the reading puts between the lines.
    const QString namesOverDates
        = u"<size 18>On the Transport of Sensor Networks\n<size 12>Mehmet Garc\u00EDa 2,3,* , "
          "Jos\u00E9 Georgiou 1 , Aino\nTamm 3 , Dagnija Ruiz-Tagle 1,3 , Luc\u00EDa\n"
          "<size 7>Received: 7 November 1998\nAccepted: May 28, 1999\n<size 12>T\u0161ernova 2,3 "
          ", Natalia Petrov 3 and Abebe Rautenbach 1\n<size 9>1 Department of Economics, "
          "Westfield University, Sendai, Japan"_s
        + body;
    const QStringList namesPastDates { u"Mehmet Garc\u00EDa"_s, u"Jos\u00E9 Georgiou"_s,
        u"Aino Tamm"_s, u"Dagnija Ruiz-Tagle"_s, u"Luc\u00EDa T\u0161ernova"_s, u"Natalia Petrov"_s,
        u"Abebe Rautenbach"_s };
    QTest::newRow("a list of names broken over the margin's dates goes on past them")
        << namesOverDates << QList<int> { 2, -1, -1, -1, -1, -1, -1, -1, -1 }
        << u"On the Transport of Sensor Networks"_s << namesPastDates;
    QTest::newRow("a labelled list of names broken over the margin's dates goes on past them")
        << namesOverDates << QList<int> { 2, 1, 1, -1, -1, 1, -1, -1, -1 }
        << u"On the Transport of Sensor Networks"_s << namesPastDates;
    QTest::newRow("names below the title that a note naming one of them further down leaves out")
        << u"<size 18>Towards Causal Representation of Bird Migration\n<size 12>Tupac "
           "Abernathy-Quist <size 7>1<size 12> and Kaito Otieno <size 7>2,1\n<size 9>1 School of "
           "Computer Science, Lakeside University, Tartu, Estonia"_s
            + body + u"\n<size 8>Corresponding author: Tupac Abernathy-Quist"_s
        << QList<int> { 2, -1, -1, -1, -1, 1 }
        << u"Towards Causal Representation of Bird Migration"_s
        << QStringList { u"Tupac Abernathy-Quist"_s, u"Kaito Otieno"_s };
    // A note of the affiliations names the authors again, its line broken inside a name
    // ("Lars" then "J. Takahashi, Professor"); a running head in capitals names them again with
    // the one set on the next page (names in capitals take their case after this step).
    QTest::newRow("a later line's name that ends a name found is that author again")
        << u"<size 18>Forecasting and Design of Protein Folding\n<size 12>Lars J. Takahashi <size "
           "7>a<size 12>, Fatima A. Ravenscroft <size 7>b"_s
            + body
            + u"\n<size 8>The authors are Lars\nJ. Takahashi, Professor, Iowa State University, "
              "Ames, IA, USA"_s
        << QList<int> { 2, 1, -1, -1, -1, 1 } << u"Forecasting and Design of Protein Folding"_s
        << QStringList { u"Lars J Takahashi"_s, u"Fatima A Ravenscroft"_s };
    QTest::newRow("a later line's name that ends a hyphenated name found is that author again")
        << u"<size 18>Forecasting and Design of Protein Folding\n<size 12>Anne-Sophie de Villiers "
           "<size 7>a<size 12>, Marco Nowak <size 7>b"_s
            + body
            + u"\n<size 8>Pontificia Universidade Catolica do Rio de Janeiro, Brazil; "
              u"Anne-\nSophie de "
              "Villiers, ASAE Fellow, Soil Scientist, Dept. of Biosystems"_s
        << QList<int> { 2, 1, -1, -1, 1, 1 } << u"Forecasting and Design of Protein Folding"_s
        << QStringList { u"Anne-Sophie de Villiers"_s, u"Marco Nowak"_s };
    QTest::newRow("a running head in capitals repeats the names and adds the next page's")
        << u"<size 12>DETECTION AND REGRESSION OF PEATLAND CARBON\nBY\nTupac Przybyszewska\nAND\n"
           "Chinedu Jones\nAND"_s
            + body
            + u"\n<size 9>TUPAC PRZYBYSZEWSKA, CHINEDU JONES AND ABEBE RAGHUNATHAN\n<size "
              "12>Abebe Raghunathan"_s
        << QList<int> { 2, -1, 1, -1, 1, -1, -1, -1, 1, 1 }
        << u"DETECTION AND REGRESSION OF PEATLAND CARBON"_s
        << QStringList { u"Tupac Przybyszewska"_s, u"Chinedu Jones"_s, u"ABEBE RAGHUNATHAN"_s };
    // A table set above the title leaves it unlabelled; of the names grouped by their
    // affiliations, those further down were found first.
    QTest::newRow("names below a title the classifiers missed hold the names found and more")
        << u"<size 8>TABLE I. Overview of the samples used in this study.\nCase\n90.66 4.62 17.54 "
           "63.45\n<size 14>Triangulation and Learning of Heat Exchangers: A Simulation\nStudy\n"
           "<size 10>Aiko Mori <size 7>∗<size 10> and Mei Berg\n<i>Eindhoven University of "
           "Technology, Eindhoven, The Netherlands\n</i>Koen van der Linden\n<i>King Fahd "
           "University of Petroleum and Minerals, Dhahran, Saudi Arabia\n</i>Willem de Wit\n"
           "<i>Eindhoven University of Technology, Eindhoven, The Netherlands</i>"_s
            + body
        << QList<int> { -1, -1, -1, -1, -1, -1, 1, -1, -1, 1, -1, -1, -1 }
        << u"Triangulation and Learning of Heat Exchangers: A Simulation Study"_s
        << QStringList { u"Aiko Mori"_s, u"Mei Berg"_s, u"Koen van der Linden"_s,
               u"Willem de Wit"_s };
    QTest::newRow("a name of three words broken before its family name's particle")
        << u"<size 18>Genetic Imputation for Soil Moisture\n<size 11>Khaled Abu Zeid <size "
           u"7>a,1<size "
           "11>, Ewan McGregor <size 7>a,c<size 11>, Juan Carlos P\u00E9rez\nde Lema <size "
           "7>c,e<size 11>, Chester Varga <size 7>e\n<size 8>a School of Physics and Astronomy, "
           "Nagoya University, Nagoya, Japan"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1, -1 } << u"Genetic Imputation for Soil Moisture"_s
        << QStringList { u"Khaled Abu Zeid"_s, u"Ewan McGregor"_s,
               u"Juan Carlos P\u00E9rez de Lema"_s, u"Chester Varga"_s };
    QTest::newRow("initials and a family name's word broken before its particle")
        << u"<b><size 14>How Adaptive Is Deconvolution of Solar\nCells?\n<size 11>Maria Teresa "
           "N\u00ED Bhriain a, H. H. Tanaka b, a and J. C. L\u00F3pez\nde Haro c, d *</b>\n"
           "<i><size 9>a Aalto University, Espoo, Finland</i>"_s
            + body
        << QList<int> { 2, 2, -1, -1, -1, -1, -1 }
        << u"How Adaptive Is Deconvolution of Solar Cells?"_s
        << QStringList { u"Maria Teresa N\u00ED Bhriain"_s, u"H H Tanaka"_s,
               u"J C L\u00F3pez de Haro"_s };
    QTest::newRow("a given name alone before the break, a family name of two words after it")
        << u"<size 18>Genetic Imputation for Soil Moisture\n<size 11>Katarzyna Beauch\u00EAne "
           u"<size "
           "7>b,d<size 11>, Meng Weber <size 7>e<size 11>, Carlos\nEduardo Oliveira Santos <size "
           "7>a,c<size 11>, Nadia Al Mansouri <size 7>a,c<size 11>, Ngoc\nLan Pham <size "
           "7>e<size 11>, Ignacio de la Pe\u00F1a <size 7>e<size 11>, Sami\nBen Youssef <size "
           "7>a<size 11>, Ioana Davis <size 7>a,e\n<size 8>a Institute of Applied Mechanics, "
           "Czech Technical University in Prague, Prague, Czech Republic"_s
            + body
        << QList<int> { 2, 1, -1, 1, 1, -1, -1, -1 } << u"Genetic Imputation for Soil Moisture"_s
        << QStringList { u"Katarzyna Beauch\u00EAne"_s, u"Meng Weber"_s,
               u"Carlos Eduardo Oliveira Santos"_s, u"Nadia Al Mansouri"_s, u"Ngoc Lan Pham"_s,
               u"Ignacio de la Pe\u00F1a"_s, u"Sami Ben Youssef"_s, u"Ioana Davis"_s };
    // A chemistry class sets each name's marks after its comma: the marks open no name.
    QTest::newRow("a given name alone before the break after marks set behind the comma")
        << u"<size 18>Genetic Imputation for Soil Moisture\n<size 11>T\u00FCnde Eze, <size "
           "7>\u2217,\u2020<size 11> Mary Zhao, <size 7>\u2020,\u00B6<size 11> Mehmet\nAli "
           "\u00D6zt\u00FCrk, <size 7>\u2225,\u2021<size 11> Elif Tanaka, <size 7>\u2021<size "
           "11> Ngoc\nAnh Zielinski, <size 7>\u2020,\u00B6<size 11> and Lorraine Ko\u00E7 <size "
           "7>\u2020,\u00B6\n<size 8>\u2020Department of Chemistry, University of Saint Thomas, "
           "Saint Paul, MN, USA"_s
            + body
        << QList<int> { 2, 1, 1, 1, -1, -1, -1 } << u"Genetic Imputation for Soil Moisture"_s
        << QStringList { u"T\u00FCnde Eze"_s, u"Mary Zhao"_s, u"Mehmet Ali \u00D6zt\u00FCrk"_s,
               u"Elif Tanaka"_s, u"Ngoc Anh Zielinski"_s, u"Lorraine Ko\u00E7"_s };
    QTest::newRow("a hyphenated initial alone on its line, the family name below it")
        << u"<size 8>TABLE I. Results for the models used in this study.\nCase\n<size "
           "14>An efficient dynamics approach to turbulent flows: A randomised\ncontrolled "
           "trial\n<size 10>J.-w.\nKu\u017Aniarz <size 7>∗\n<size 10>Lawrence Berkeley National "
           "Laboratory, Berkeley, CA, USA and\nInstitute of Applied Mechanics, Trinity College "
           "Dublin,\n4700 KAUST, 87676 Dublin, Ireland\n<size 8>(Dated: November 2, 2004)"_s
            + body
        << QList<int> { -1, -1, 2, 2, -1, -1, -1, -1, -1, -1, -1, -1 }
        << u"An efficient dynamics approach to turbulent flows: A randomised controlled trial"_s
        << QStringList { u"J-w Ku\u017Aniarz"_s };
    QTest::newRow("a title in the body's size keeps every title line")
        << u"<size 8>Journal of Things\n<size 10>Deep learning"_s + body
        << QList<int> { 2, 2, -1, -1 } << u"Journal of Things Deep learning"_s << QStringList {};
    QTest::newRow("a class's notices above the title are no part of it")
        << u"<size 8>Draft version May 20, 2024\nTypeset using LATEX default style in AASTeX631\n"
           "<size 10>Deep learning"_s
            + body + body + body
        << QList<int> { -1, 2, 2, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s << QStringList {};
    // The head's notice of where the paper appears, then the class's, above the title; the
    // notice again below the names.
    QTest::newRow("a head's notice of the journal the paper appears in is no title line")
        << u"<size 7>To appear in Compare: A Journal of Comparative and International Education, "
           "Compare: A Journal of Comparative and Inter-\nnational Education 2001; "
           "65(8):374\u2013375\n"
           "<size 5>Preprint typeset using LATEX style emulateapj v. 12/16/11\n"
           "<size 10>ON THE EVALUATION OF URBAN TRAFFIC NETWORKS\n"
           "<size 8>Berend L. Choi 2 and S. Petrovi\u0107 1,3\n<size 7>To appear in Compare: A "
           "Journal of Comparative and International Education 2001; 65(8):374\u2013375"_s
            + body.repeated(12)
        << QList<int> { 2, -1, -1, 2, 1 } + QList<int>(25, -1)
        << u"ON THE EVALUATION OF URBAN TRAFFIC NETWORKS"_s
        << QStringList { u"Berend L Choi"_s, u"S Petrovi\u0107"_s };
    // The journal's head beside it: "Draft version June 24, - Information," then "2021" then
    // "GMS Medizin - Bibliothek", the journal the paper is submitted to.
    QTest::newRow("a class's draft notice and the journal it is submitted to are no names")
        << u"<size 8>Draft version June 24, - Information,\n2021\nGMS Medizin - Bibliothek\n"
           "Typeset using LATEX twocolumn style in AASTeX631\n<size 10><b>Deep learning</b>\n"
           "<size 9>G. Yoon 1 and Bartholom\u00E4us Nakashima-Oyelowo 2\n<size 10>Submitted to GMS "
           "Medizin - Bibliothek - Information"_s
            + body + body + body
        << QList<int> { -1, -1, 1, -1, 2, 1, -1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"G Yoon"_s, u"Bartholom\u00E4us Nakashima-Oyelowo"_s };
    // Blocks side by side, read one after the other: a name over its institution, its city and
    // country, the country a given name too ("France") or of words no list holds alone.
    QTest::newRow("a block's city and country end its address")
        << u"<size 14>Urban Traffic Networks\n<size 11>T. Quisbert\n"
           "Universit\u00E9 Grenoble Alpes\nGrenoble, France\nE. Fitzgerald\n"
           "Indian Statistical Institute\nKolkata, India\n"
           "e.fitzgerald@northbridge.edu\nT. Xu\nUniversity of Warwick\nCoventry, United Kingdom\n"
           "<size 9>Abstract"_s
            + body
        << QList<int> { 2, 1, -1, 1, 1, -1, -1, -1, 1, -1, -1, -1, -1, -1 }
        << u"Urban Traffic Networks"_s
        << QStringList { u"T Quisbert"_s, u"E Fitzgerald"_s, u"T Xu"_s };
    QTest::newRow("a block's city and a country of two words are no name")
        << u"<size 14>Urban Traffic Networks\n<size 11>Jos\u00E9 Manuel Ruiz de Alda\n"
           "University of Warwick\nCoventry, United Kingdom\nAstrid Kim\n"
           "Universit\u00E0 degli Studi di Padova\nPadova, Italy\nSulev Taylor\n"
           "Indian Statistical Institute\nKolkata, India\n<size 9>Abstract"_s
            + body
        << QList<int> { 2, -1, -1, 1, 1, 1, 1, 1, -1, -1, -1, -1, -1 }
        << u"Urban Traffic Networks"_s
        << QStringList { u"Jos\u00E9 Manuel Ruiz de Alda"_s, u"Astrid Kim"_s, u"Sulev Taylor"_s };
    // A list's line broken after a particle, the names' marks set small.
    QTest::newRow("a list's last name broken after its particle goes on below")
        << u"<size 14>Stochastic Representation for Gene Expression\n"
           "<size 11>J. P. Vieira da Costa\n"
           "M. -\u00C8. Tremblay-C\u00F4t\u00E9 <size 6>iD<size 11>, S. P\u00E9rez de\n"
           "Arce <size 6>iD\n"
           "<size 10>Department of Chemistry, Universit\u00E9 de\nLi\u00E8ge, Li\u00E8ge, Belgium\n"
           "<size 11>W. Jansen iD\n<size 9>Abstract"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1, -1, 1, -1, -1, -1 }
        << u"Stochastic Representation for Gene Expression"_s
        << QStringList { u"J P Vieira da Costa"_s, u"M-\u00C8 Tremblay-C\u00F4t\u00E9"_s,
               u"S P\u00E9rez de Arce"_s, u"W Jansen"_s };
    // The family name's elided particle opens the next line.
    QTest::newRow("a list's name broken before its elided particle goes on below")
        << u"<size 14>On the detection of graph neural\nnetworks\n<size 11>Willem van der Linden "
           "a, Vesna A. Laitinen b, c, Y\u016Bki E.\nSat\u014D d, T. Mbeki b, c, Aurelijus Xu d, "
           "Marie-Claire N.\nd\u2019Aubign\u00E9 d and Jos\u00E9 Manuel Ruiz de Alda a, c\n"
           "<size 9>Abstract"_s
            + body
        << QList<int> { 2, -1, 1, -1, -1, -1, -1, -1 }
        << u"On the detection of graph neural networks"_s
        << QStringList { u"Willem van der Linden"_s, u"Vesna A Laitinen"_s,
               u"Y\u016Bki E Sat\u014D"_s, u"T Mbeki"_s, u"Aurelijus Xu"_s,
               u"Marie-Claire N d\u2019Aubign\u00E9"_s,
               u"Jos\u00E9 Manuel Ruiz de Alda"_s };
    // Names one a line, each over its affiliation in the names' size, the classifiers reading
    // only the later ones as names.
    QTest::newRow("names over affiliations in their size are read up from the labelled ones")
        << u"<size 14>On the Evaluation of Speech Recognition\n<size 11>Ute de Vries\n"
           "Departamento de F\u00EDsica, University of Otago, Dunedin, New Zealand\n"
           "Kazimiera Hrab\u011B\nUniversidad de Chile, Santiago, Chile\nShirin van Dijk\n"
           "Departamento de F\u00EDsica, University of Otago, Dunedin, New Zealand\n"
           "Jo\u00E3o Lopez-Garcia\nAm\u00E9lie Ozoli\u0146\u0161\n"
           "Department of Mathematics, Chalmers University of Technology, Gothenburg, Sweden\n"
           "<size 9>Abstract. interest"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1, -1, -1, 1, 1, -1, -1, -1, -1 }
        << u"On the Evaluation of Speech Recognition"_s
        << QStringList { u"Ute de Vries"_s, u"Kazimiera Hrab\u011B"_s, u"Shirin van Dijk"_s,
               u"Jo\u00E3o Lopez-Garcia"_s, u"Am\u00E9lie Ozoli\u0146\u0161"_s };
    // Two or three names over one affiliation, one a line, the classifiers reading all but the
    // last of them; one name over each other affiliation.
    QTest::newRow("the last of two names over one affiliation in their size is one more")
        << u"<size 14>Causal mapping for quantum dots at scale\n"
           "<size 11>Ysolde Vaitkevi\u010Di\u016Bt\u0117\nTamati Gunnlaugsson\n"
           "School of Physics and Astronomy, K\u00F8benhavns Universitet, Copenhagen, Denmark\n"
           "Ikechukwu van der Berg\nKelechi T\u0161ernova\nTel Aviv University, Tel Aviv, Israel\n"
           "Patricia Strzelecki\nUniversity of Michigan, Ann Arbor, MI, USA\n"
           "<size 9>Abstract. interest"_s
            + body
        << QList<int> { 2, 1, 1, -1, 1, -1, -1, -1, -1, -1, -1, -1 }
        << u"Causal mapping for quantum dots at scale"_s
        << QStringList { u"Ysolde Vaitkevi\u010Di\u016Bt\u0117"_s, u"Tamati Gunnlaugsson"_s,
               u"Ikechukwu van der Berg"_s, u"Kelechi T\u0161ernova"_s, u"Patricia Strzelecki"_s };
    QTest::newRow("the last of three names over one affiliation in their size is one more")
        << u"<size 14>A coupled synthesis approach to forest fires\n<size 11>Ingvild Thorvaldsen\n"
           "Universit\u00E0 degli Studi di Padova, Padova, Italy\nRangi Ku\u017Aniarz\n"
           "Katrin Sch\u00E4fer\nSiti Silva\nUniversity of Michigan, Ann Arbor, MI, USA\n"
           "Kazimiera Hussein\nTohoku University, Sendai, Japan\n<size 9>Abstract. interest"_s
            + body
        << QList<int> { 2, 1, -1, 1, 1, -1, -1, 1, -1, -1, -1, -1 }
        << u"A coupled synthesis approach to forest fires"_s
        << QStringList { u"Ingvild Thorvaldsen"_s, u"Rangi Ku\u017Aniarz"_s,
               u"Katrin Sch\u00E4fer"_s, u"Siti Silva"_s, u"Kazimiera Hussein"_s };
    // The paper's dates below the blocks in the names' size, the journal's name below them.
    QTest::newRow("a journal's name below the dates under names over affiliations names no one")
        << u"<size 14>Coupled Optimization for Volcanic Ash Plumes\n<size 12>Shirin "
           u"Ozoli\u0146\u0161\n"
           "<size 8>Department of Physics, University of Northbridge, Lyon, France\n"
           "<size 12>Thi Ferreira-Lund\n"
           "<size 8>Department of Economics, Westfield University, Graz, Austria\n"
           "<size 12>Wanjiru de Jong\n"
           "<size 8>Department of Physics, University of Northbridge, Lyon, France\n"
           "<size 12>Received: 19 November 1988 / Accepted: 20 April 1989 /\n"
           "Published online: 6 July 1989\nSet-Valued and Variational Analysis"_s
            + body
        << QList<int> { 2, 1, -1, 1, -1, -1, -1, -1, -1, -1, -1, -1 }
        << u"Coupled Optimization for Volcanic Ash Plumes"_s
        << QStringList { u"Shirin Ozoli\u0146\u0161"_s, u"Thi Ferreira-Lund"_s,
               u"Wanjiru de Jong"_s };
    QTest::newRow("a name over its affiliation below the first one right below the title")
        << u"<size 14>Variational representation of composite\nmaterials\n"
           "<size 11>Marie-Claire d\u2019Aubign\u00E9\n"
           "Laboratoire de Physique Th\u00E9orique, University of Tampere, Tampere, Finland\n"
           "Ji-hoon Kim\nUniversit\u00E0 degli Studi di Padova, Padova, Italy\n"
           "<size 9>Abstract. interest"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1, 1, -1, -1, -1 }
        << u"Variational representation of composite materials"_s
        << QStringList { u"Marie-Claire d\u2019Aubign\u00E9"_s, u"Ji-hoon Kim"_s };
    QTest::newRow("a city's line of an address set a part a line is no name")
        << u"<size 14>Sensor networks in practice\n<size 10>Emre Iwasaki\n"
           "Vietnam National University\nHo Chi Minh City\nVietnam\n"
           "email: e.iwasaki@valmont.fr\nBirgit Mamani\nFaculty of Engineering\nAalto University\n"
           "Espoo, Finland\n<size 9>Abstract"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1, -1, 1, -1, -1, -1, -1, -1, -1 }
        << u"Sensor networks in practice"_s
        << QStringList { u"Emre Iwasaki"_s, u"Birgit Mamani"_s };
    QTest::newRow("a paragraph of lettered affiliations broken inside an institution's name")
        << u"<size 28>Sensor networks in practice\n<size 20><b>Hrafnhildur Tesfaye a,b , Noa "
           "Ben-David a and Mihai Zhang c</b>\n<size 14>a\n<size 20>Technische Universit\u00E4t "
           "M\u00FCnchen, M\u00FCnchen, "
           "Germany; b Universit\u00E9 Grenoble Alpes, Grenoble, France; c Laboratoire de\n"
           "Physique Th\u00E9orique, EPFL, Lausanne, Switzerland; d Physical Science and "
           "Engineering Division, Universidad de Granada,\nGranada, Spain; e Universiti Malaya, "
           "Kuala Lumpur, Malaysia\n<size 18>Abstract"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1, -1, -1, -1, -1 } << u"Sensor networks in practice"_s
        << QStringList { u"Hrafnhildur Tesfaye"_s, u"Noa Ben-David"_s, u"Mihai Zhang"_s };
    // The title alone in the page's largest size, unlabelled; the list's last line labelled
    // title below its line that ends in "and".
    QTest::newRow("a list's last line labelled title below its line of names is no title")
        << u"<b><size 17>Urban Traffic Networks\n<size 12>T. B. Otieno <size 8>a,b<size 12>, Le P. "
           "Chmielewski <size 8>c<size 12>, Diego Fontaine <size 8>a<size 12> and\nSiddharth "
           "Strzelecki <size 8>c</b>\n<size 10>a Chalmers University of Technology, Gothenburg, "
           "Sweden\nAbstract"_s
            + body
        << QList<int> { -1, -1, 2, -1, -1, -1, -1 } << u"Urban Traffic Networks"_s
        << QStringList { u"T B Otieno"_s, u"Le P Chmielewski"_s, u"Diego Fontaine"_s,
               u"Siddharth Strzelecki"_s };
    // A one-word affiliation is no given name broken before the next line's initials, labelled
    // or not.
    QTest::newRow("a name with its agency below a name with a one-word affiliation")
        << u"<size 18>Deep learning\n<size 14>A. Smith, Westat\nS. von Hoff, Statistics Spain"_s
            + body + body + body
        << QList<int> { 2, 1, -1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"A Smith"_s, u"S von Hoff"_s };
    // An editorial signed by its editors, each with a role after a comma or in brackets.
    QTest::newRow("editors' roles in brackets on one line")
        << u"<size 18>Deep learning\n<size 12>Maria Teresa H\u00E0 (Managing Editor) and Yusuf Haddad "
           "(Editor-in-Chief)"_s
            + body + body + body
        << QList<int> { 2, 1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Maria Teresa H\u00E0"_s, u"Yusuf Haddad"_s };
    QTest::newRow("an editor's role in brackets after initials")
        << u"<size 18>Deep learning\n<size 12>M. A. Ionescu (Editor-in-Chief)"_s + body + body + body
        << QList<int> { 2, 1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"M A Ionescu"_s };
    QTest::newRow("editors' roles after commas on lines of their own")
        << u"<size 18>Deep learning\n<size 12>Natalia D. van \u2019t Veer, Editor-in-Chief\nKatrin B. "
           "Fouquier-Tinville, Guest Editor"_s
            + body + body + body
        << QList<int> { 2, 1, 1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Natalia D van \u2019t Veer"_s, u"Katrin B Fouquier-Tinville"_s };
    // An Irish family name broken after its article: its word in lower case goes on with it.
    QTest::newRow("a list broken inside an Irish family name")
        << u"<size 18>Deep learning\n<size 12>K. Pesonen, Senior Member, IEEE, S. von der L\u00FChe, O. T. "
           "Mac an\ntSaoi, Fellow, IEEE, R. K. Doma\u0144ska, Student Member, IEEE, A.\nTesfaye, Student "
           "Member, IEEE"_s
            + body + body + body
        << QList<int> { 2, 1, 1, 1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"K Pesonen"_s, u"S von der L\u00FChe"_s, u"O T Mac an tSaoi"_s,
               u"R K Doma\u0144ska"_s, u"A Tesfaye"_s };
    // The family name alone on the list's last line, after the given name that ends the line
    // above ("..., and Ois\u00EDn" then "Mac an tSaoi").
    QTest::newRow("a list ending with an Irish family name alone on its last line")
        << u"<size 18>Deep learning\n<size 12>K. Pesonen, Member, IEEE, Ingrid af Klint, Senior "
           "Member,\nIEEE, Tiihu Abdrakhmanova, Student Member, IEEE, and Ois\u00EDn\nMac an tSaoi"_s
            + body + body + body
        << QList<int> { 2, 1, 1, -1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"K Pesonen"_s, u"Ingrid af Klint"_s, u"Tiihu Abdrakhmanova"_s,
               u"Ois\u00EDn Mac an tSaoi"_s };
    // Names in capitals with their marks in parentheses, broken inside a name ("THU TRANG" then
    // "NGUYEN (3) , ...").
    QTest::newRow("a list in capitals broken inside a name before its mark in parentheses")
        << u"<size 11>DEEP LEARNING\n<size 9>PIERRE-YVES SAINT-CYR <size 6>(1) <size 9>, ANNEKE "
           "STRZELECKI <size 6>(2) <size 9>, THU TRANG\nNGUYEN <size 6>(3) <size 9>, GIULIA DE "
           "ANGELIS <size 6>(4) <size 9>, and MTHUNZI \u010CERM\u00C1K <size 6>(5)"_s
            + body + body + body
        << QList<int> { 2, -1, -1, -1, -1, -1, -1, -1, -1 } << u"DEEP LEARNING"_s
        << QStringList { u"PIERRE-YVES SAINT-CYR"_s, u"ANNEKE STRZELECKI"_s, u"THU TRANG NGUYEN"_s,
               u"GIULIA DE ANGELIS"_s, u"MTHUNZI \u010CERM\u00C1K"_s };
    // So is a family name of three words, its particle in capitals too, broken before its last
    // word or after its particle ("DOS SANTOS" then "LIMA (4)", "DOS" then "SANTOS LIMA (3) ,").
    QTest::newRow("a list in capitals broken inside a family name with its particle")
        << u"<size 11>DEEP LEARNING\n<size 9>N. LEE <size 6>(1) <size 9>, E. T\u0160ERNOVA "
           "<size 6>(2) <size 9>and B. N. DOS SANTOS\nLIMA <size 6>(3)"_s
            + body + body + body
        << QList<int> { 2, -1, -1, -1, -1, -1, -1, -1, -1 } << u"DEEP LEARNING"_s
        << QStringList { u"N LEE"_s, u"E T\u0160ERNOVA"_s, u"B N DOS SANTOS LIMA"_s };
    QTest::newRow("a list in capitals broken after a family name's particle")
        << u"<size 11>DEEP LEARNING\n<size 9>JEAN PIERRE SALAVE\u2019A <size 6>(1) <size 9>, TIIHU N. "
           "PESONEN <size 6>(2) <size 9>, BEATRIZ M. DOS\nSANTOS LIMA <size 6>(3) <size 9>, SEO-YEON "
           "T. CCAHUANA <size 6>(4) <size 9>and TARIKU E. DLAMINI <size 6>(5)"_s
            + body + body + body
        << QList<int> { 2, -1, -1, -1, -1, -1, -1, -1, -1 } << u"DEEP LEARNING"_s
        << QStringList { u"JEAN PIERRE SALAVE\u2019A"_s, u"TIIHU N PESONEN"_s,
               u"BEATRIZ M DOS SANTOS LIMA"_s, u"SEO-YEON T CCAHUANA"_s, u"TARIKU E DLAMINI"_s };
    // The same with both lines labelled names: the given name, its initial and the particle
    // before the break take the family name of two words after it.
    QTest::newRow("a labelled list in capitals broken after an initial and a particle")
        << u"<size 11>DEEP LEARNING\n<size 9>JEAN PIERRE SALAVE\u2019A <size 6>(1) <size 9>, "
           "TIIHU N. PESONEN <size 6>(2) <size 9>, BEATRIZ M. DOS\nSANTOS LIMA <size 6>(3) "
           "<size 9>, SEO-YEON T. CCAHUANA <size 6>(4) <size 9>and TARIKU E. DLAMINI "
           "<size 6>(5)"_s
            + body + body + body
        << QList<int> { 2, 1, 1, -1, -1, -1, -1, -1, -1 } << u"DEEP LEARNING"_s
        << QStringList { u"JEAN PIERRE SALAVE\u2019A"_s, u"TIIHU N PESONEN"_s,
               u"BEATRIZ M DOS SANTOS LIMA"_s, u"SEO-YEON T CCAHUANA"_s, u"TARIKU E DLAMINI"_s };
    // Names one a line in the title's size, their addresses set smaller below the last: the
    // classifiers may leave out the last name as they leave out one between the others.
    QTest::newRow("the last of the names set one a line over their smaller addresses")
        << u"<size 14>On the model of hospital readmissions\nLouis De Smet\nSanne de Groot\n"
           "\u00DE\u00F3ra Gu\u00F0mundsd\u00F3ttir\nBeatriz de la Fuente Ruiz\n<size 9>Institute of "
           "Applied Mechanics, Universidade de Lisboa, Lisboa,\nPortugal\nEmail address: "
           "l.desmet@valmont.fr"_s
            + body + body + body
        << QList<int> { 2, 1, -1, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 }
        << u"On the model of hospital readmissions"_s
        << QStringList { u"Louis De Smet"_s, u"Sanne de Groot"_s,
               u"\u00DE\u00F3ra Gu\u00F0mundsd\u00F3ttir"_s, u"Beatriz de la Fuente Ruiz"_s };
    // An affiliation labelled as names ends in a word the lists do not know: it opens no name
    // that the next line's initials and family name end.
    QTest::newRow("an affiliation labelled names over a name with its initials")
        << u"<size 17>Towards comparative sampling of microbial communities\n<size 11>Vesna "
           "Fagerlund\nSchool of Physics and Astronomy, Carnegie Mellon University, Pittsburgh, "
           "PA, USA\nN. B. Ho\nDepartment of Electrical and Computer Engineering, University of "
           "Tampere, Tampere\n\u00D3. Wi\u015Bniewska\nUniversity of Michigan, Ann Arbor, MI, USA"_s
            + body + body + body
        << QList<int> { 2, 1, -1, 1, 1, 1, -1, -1, -1, -1, -1, -1, -1 }
        << u"Towards comparative sampling of microbial communities"_s
        << QStringList { u"Vesna Fagerlund"_s, u"N B Ho"_s, u"\u00D3 Wi\u015Bniewska"_s };
    // A particle elided before its apostrophe ("dell\u2019Acqua") is a word of a name: the
    // next group's name below the group before's affiliation.
    QTest::newRow("a group's name with an elided particle below the group before's affiliation")
        << u"<size 14>Speech recognition: A simulation study\n<size 9>J. E. Kuusela\nL. Le Goff\n"
           "<size 8>Systems Engineering\n<size 9>M. dell\u2019Acqua\nKestrel Photonics GmbH\n"
           "<size 14>Summary\n<size 9>We describe the data, the method and the experiments in "
           "turn.\nOur findings suggest that the proposed approach performs well.\nThe "
           "measurements were repeated under controlled conditions."_s
        << QList<int> { 2, 1, 1, -1, -1, -1, -1, -1, -1, -1 }
        << u"Speech recognition: A simulation study"_s
        << QStringList { u"J E Kuusela"_s, u"L Le Goff"_s, u"M dell\u2019Acqua"_s };
    // The names given again further on, the last run together with a line it is printed over
    // ("Yaroslava Suominen" over "versit\u00E4t Wien."): that author again, no new one.
    QTest::newRow("a name found before given again with words run into it")
        << u"<size 18>Low-Cost diffusion of bird migration\n<size 10>Siti Aisyah binti Omar\n"
           "Milica T\u0161ernova\nYaroslava Suominen\n<size 9>Research and Development"_s
            + body
            + u"\n<size 10>Milica T\u0161ernova\nYaroslava Suominen versit\u00E4t Wien.\n"
              "<size 9>Research and Development"_s
        << QList<int> { 2, 1, 1, 1, -1, -1, -1, 1, 1, -1 }
        << u"Low-Cost diffusion of bird migration"_s
        << QStringList { u"Siti Aisyah binti Omar"_s, u"Milica T\u0161ernova"_s,
               u"Yaroslava Suominen"_s };
    // The first block at the page's top holds two names over two lines ("Reinhild van 't Veer"
    // then "and Oluwatobi M\u00FCller"), over its address set smaller; the next block's name is
    // wrapped.
    QTest::newRow("the first block's names over two lines at the page's top")
        << u"<size 14>Reinhild van \u2019t Veer\nand Oluwatobi M\u00FCller\n<size 8>School of "
           "Physics and Astronomy\nUniversidad de los Andes\nBogot\u00E1, Colombia\n<size "
           "14>Katrin\nVilleneuve-Aubert <size 9>1\n<size 8>Universidade de S\u00E3o Paulo\n"
           "S\u00E3o Carlos\nSP, Brazil\nemail:\nk.villeneuveaubert@northbridge.edu\n<size "
           "24>Coupled measurement of\npeatland carbon\n<size 8>We describe the data, the method "
           "and the experiments in turn, and discuss the\nresults in the light of earlier "
           "studies. Our findings suggest that the proposed ap-"_s
        << QList<int> { -1, -1, -1, -1, 1, 1, 1, 1, 1, 1, -1, -1, 2, -1, -1, -1 }
        << u"Coupled measurement of peatland carbon"_s
        << QStringList { u"Reinhild van \u2019t Veer"_s, u"Oluwatobi M\u00FCller"_s,
               u"Katrin Villeneuve-Aubert"_s };
    // A narrow block of names wraps its first one after the given name ("Shirin" over
    // "Nakamura-Lindt and", then "Ana Sof\u00EDa" over "Garc\u00EDa-Herrera").
    QTest::newRow("a given name alone over its family name and the separator in a narrow block")
        << u"<size 18>Deep learning\n<size 14>Shirin\nNakamura-Lindt and\nAna Sof\u00EDa\n"
           "Garc\u00EDa-Herrera\n<size 10>Physical Science and Engineering\nDivision\n"
           "Technische Universit\u00E4t Dresden\nDresden, Germany"_s
            + body + body
        << QList<int> { 2, -1, 1, 1, 1, -1, -1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Shirin Nakamura-Lindt"_s, u"Ana Sof\u00EDa Garc\u00EDa-Herrera"_s };
    // The block's first name wrapped past its mark: a given name the lists lack opens its block
    // below the block above's address set smaller.
    QTest::newRow("a block's given name the lists lack over its family name, mark and separator")
        << u"<size 18>Deep learning\n<size 14>Nurul Huda binti\nIsmail\n<size 10>Pontificia "
           "Universidad Cat\u00F3lica\nSantiago, Chile\n<size 14>Xiomara\nKowalczyk 1 and\n"
           "Olumide Eriksen\n<size 10>Aalto University\nEspoo, Finland"_s
            + body + body
        << QList<int> { 2, 1, 1, -1, -1, -1, 1, 1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Nurul Huda binti Ismail"_s, u"Xiomara Kowalczyk"_s,
               u"Olumide Eriksen"_s };
    // A journal that prints every name family name first, the family name in capitals.
    QTest::newRow("names family name first in capitals")
        << u"<size 18>Deep learning\n<size 12>WANG Xiaoming a , LIN Mei b,c , OUYANG Wen-jie \u2217a"_s
            + body + body
        << QList<int> { 2, 1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Xiaoming Wang"_s, u"Mei Lin"_s, u"Wen-jie Ouyang"_s };
    QTest::newRow("a family name first in capitals that no list holds, among listed ones")
        << u"<size 18>Deep learning\n<size 12>MORIMOTO Yuki a , LIU Zihan \u2217a,b , LEE Ji-woo b , KIM "
           "Min-jun a,b"_s
            + body + body
        << QList<int> { 2, 1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Yuki Morimoto"_s, u"Zihan Liu"_s, u"Ji-woo Lee"_s, u"Min-jun Kim"_s };
    // Every family name as short as initials run together: a listed family name before a
    // listed given name tells them.
    QTest::newRow("names family name first in capitals, every family name of three letters")
        << u"<size 18>Deep learning\n<size 12>LIU Zihan \u2217a,b , LIN Mei c,b"_s + body + body
        << QList<int> { 2, 1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Zihan Liu"_s, u"Mei Lin"_s };
    QTest::newRow("one name family name first, a short family name in capitals")
        << u"<size 18>Deep learning\n<size 12>LEE Ji-woo \u2217a"_s + body + body
        << QList<int> { 2, 1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Ji-woo Lee"_s };
    // Family names of more words than one, with particles, and of two letters stay whole
    // before the given names; given names of initials too.
    QTest::newRow("names family name first in capitals, family names of several words")
        << u"<size 18>Deep learning\n<size 12>VAN \u2019T RIET Huda 1 , BIN HAMAD Ibrahim 2 , "
           "SZCZEPA\u0143SKI Florin 1 , DO Minh T\u00FA 2 , NG Amaru 1"_s
            + body + body
        << QList<int> { 2, 1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Huda van \u2019t Riet"_s, u"Ibrahim bin Hamad"_s,
               u"Florin Szczepa\u0144ski"_s, u"Minh T\u00FA Do"_s, u"Amaru Ng"_s };
    QTest::newRow("names family name first in capitals, a Turkish family name's dotless i")
        << u"<size 18>Deep learning\n<size 12>WANG Xiaoming a , TA\u015EKIN Tuulikki b , "
           "DO\u011EAN Mei b,c , LIN Mei a"_s
            + body + body
        << QList<int> { 2, 1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Xiaoming Wang"_s, u"Tuulikki Ta\u015Fk\u0131n"_s, u"Mei Do\u011Fan"_s,
               u"Mei Lin"_s };
    QTest::newRow("names family name first in capitals, a letter elided before an apostrophe")
        << u"<size 18>Deep learning\n<size 12>HARALDSSON Deniz 1 , O\u2019BRIEN Eszter 1,4 , "
           "D'ANGELO Mei 2 , NAKASHIMA-OYELOWO Thomas 4"_s
            + body + body
        << QList<int> { 2, 1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Deniz Haraldsson"_s, u"Eszter O\u2019Brien"_s, u"Mei D'Angelo"_s,
               u"Thomas Nakashima-Oyelowo"_s };
    QTest::newRow("a short family name in capitals among longer ones after given names")
        << u"<size 18>Deep learning\n<size 12>Wim VAN DER AUWERA\n<size 10>Kyoto University, "
           u"Kyoto, "
           "Japan\n<size 12>James KIM\n<size 10>Kyoto University, Kyoto, Japan\n<size 12>"
           "Svetoslava MENSAH"_s
            + body + body
        << QList<int> { 2, 1, -1, 1, -1, 1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Wim VAN DER AUWERA"_s, u"James Kim"_s, u"Svetoslava MENSAH"_s };
    QTest::newRow("a Turkish family name in capitals after a given name and its initial")
        << u"<size 18>Deep learning\n<size 12>Selin H. YA\u015EIN 1 , Tuuli P. TAN 2"_s + body
            + body
        << QList<int> { 2, 1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Selin H Ya\u015F\u0131n"_s, u"Tuuli P Tan"_s };
    QTest::newRow("names family name first in capitals, given names of initials")
        << u"<size 18>Deep learning\n<size 12>REDDY V. R. 1 , ZU L\u00D6WENSTEIN Bahram 2 , "
           "WI\u015aNIEWSKI B. 1"_s
            + body + body
        << QList<int> { 2, 1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"V R Reddy"_s, u"Bahram zu L\u00F6wenstein"_s, u"B Wi\u015Bniewski"_s };
    QTest::newRow("names family name first in capitals, every given name of initials")
        << u"<size 18>Deep learning\n<size 12>CLARK I. 1,\u2217 , LE ROUX B. K. 3 , "
           "BIN HAMAD I. 3,2 , T\u0160ERNOVA A. R. 2 , OYELOWO F. J. 3 , BAEK H. 2"_s
            + body + body
        << QList<int> { 2, 1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"I Clark"_s, u"B K Le Roux"_s, u"I bin Hamad"_s, u"A R T\u0161ernova"_s,
               u"F J Oyelowo"_s, u"H Baek"_s };
    // A long family name in capitals before a given name that no list holds is no acronym.
    QTest::newRow("names family name first in capitals, a given name no list holds")
        << u"<size 18>Deep learning\n<size 12>ZWIERZCHOWSKI Bartholom\u00E4us 1,2,\u2217 , "
           "STRZELECKI Sarah 1,2 , BEAUCH\u00CANE Marco 2"_s
            + body + body
        << QList<int> { 2, 1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Bartholom\u00E4us Zwierzchowski"_s, u"Sarah Strzelecki"_s,
               u"Marco Beauch\u00EAne"_s };
    QTest::newRow("names family name first in capitals, given names no list holds")
        << u"<size 18>Deep learning\n<size 12>GUPTA Eyvindur 1 , ZU L\u00D6WENSTEIN Bahram 2 , "
           "W\u00D3JCIKIEWICZ Ji-hoon 1,\u2217"_s
            + body + body
        << QList<int> { 2, 1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Eyvindur Gupta"_s, u"Bahram zu L\u00F6wenstein"_s,
               u"Ji-hoon W\u00F3jcikiewicz"_s };
    // A list family name first broken after a family name, or after the particle that opens
    // one: the next line opens with the rest.
    QTest::newRow("names family name first in capitals, broken after a family name")
        << u"<size 18>Deep learning\n<size 12>REDDY V. R. 1,2 , KOWALCZYK N. R. 3,\u2217 , "
           "ADEYEMI-COLE A. 3 ,\nVORONTSOV-DASHKOV S. E. 4,2 , BIN HAMAD I. 3,2 , ZELENKO B. 3 , "
           "BEN AMMAR\nY. 1 , ADEBAYO-HUGHES N. 1 , OYELOWO F. J. 3 , WI\u015aNIEWSKI B. 3\n"
           "1. King Saud University, Riyadh, Saudi Arabia 488676"_s
            + body + body
        << QList<int> { 2, 1, 1, 1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"V R Reddy"_s, u"N R Kowalczyk"_s, u"A Adeyemi-Cole"_s,
               u"S E Vorontsov-Dashkov"_s, u"I bin Hamad"_s, u"B Zelenko"_s, u"Y Ben Ammar"_s,
               u"N Adebayo-Hughes"_s, u"F J Oyelowo"_s, u"B Wi\u015Bniewski"_s };
    QTest::newRow("names family name first in capitals, broken after a particle and a given name")
        << u"<size 18>Deep learning\n<size 12>VAN \u2019T HOF Oluwatobi P. 1,2 , "
           "ESKELINEN Linh B. 1,3,\u2217 , ZHANG Fran\u00E7ois K. 4 , VON\nARNIM Hans-Peter B. 1,5 , "
           "ZELENKO Sindre K. 1,5 , SZCZEPA\u0143SKI Radu N. 2,4 ,\nGUNNLAUGSSON Rahul N. 4,3 , "
           "\u00DCNAL \u0130pek H. 4 , OZOLI\u0145\u0160 Li N. 4,3 , AL-HARBI Khalid\nE. 2,4\n"
           "1. Institute of Applied Mechanics, Middle East Technical University, Ankara, Turkey"_s
            + body + body
        << QList<int> { 2, 1, 1, 1, 1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Oluwatobi P van \u2019t Hof"_s, u"Linh B Eskelinen"_s,
               u"Fran\u00E7ois K Zhang"_s, u"Hans-Peter B von Arnim"_s, u"Sindre K Zelenko"_s,
               u"Radu N Szczepa\u0144ski"_s, u"Rahul N Gunnlaugsson"_s, u"\u0130pek H \u00DCnal"_s,
               u"Li N Ozoli\u0146\u0161"_s, u"Khalid E Al-Harbi"_s };
    // A line that opens with the rest of the name broken before it may break again.
    QTest::newRow("names family name first in capitals, a line opening with a name's rest")
        << u"<size 18>Deep learning\n<size 12>REDDY V. R. <size 8>4,1 <size 12>, BEN AMMAR\n"
           "Youssef G. <size 8>3 <size 12>, DEMIR N. <size 8>2 <size 12>, HRAB\u011A Hartmut\n"
           "L. <size 8>4,1,\u2217\n"
           "<size 10>1. School of Physics and Astronomy, Middle East Technical University, Ankara"_s
            + body + body
        << QList<int> { 2, 1, -1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"V R Reddy"_s, u"Youssef G Ben Ammar"_s, u"N Demir"_s,
               u"Hartmut L Hrab\u011B"_s };
    // Given name first in capitals, the first family name opened by an elided particle, over
    // the institution: the particle's letter reads as no initial of a family name first.
    QTest::newRow("names in capitals whose first family name opens with an elided particle")
        << u"<size 14>Approach and Optimization of Language Models\n<size 11>GIOVANNI "
           "D\u2019ALESSANDRO AND WEI ZHANG\nUniversiti Sains Malaysia, Pulau Pinang, Malaysia\n"
           "<size 10>May 1992"_s
            + body + body
        << QList<int> { 2, 1, 1, -1, -1, -1, -1, -1 }
        << u"Approach and Optimization of Language Models"_s
        << QStringList { u"GIOVANNI D\u2019ALESSANDRO"_s, u"WEI ZHANG"_s };
    QTest::newRow("names family name first in capitals below the title, broken before initials")
        << u"<size 18>Deep learning\n<size 12>ZHANG Fran\u00E7ois K. <size 8>4,3 <size 12>, "
           "\u00DCNAL \u0130pek H. <size 8>4 <size 12>, AL-HARBI Khalid\nE. <size 8>2,4\n"
           "<size 10>1. Institute of Applied Mechanics, Middle East Technical University, Ankara"_s
            + body + body
        << QList<int> { 2, -1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Fran\u00E7ois K Zhang"_s, u"\u0130pek H \u00DCnal"_s,
               u"Khalid E Al-Harbi"_s };
    // A family name in capitals that no list holds, shorter than most, before a given name no
    // list holds and its initial, among listed ones, is no organisation's acronym.
    QTest::newRow("names family name first in capitals, a short one before given name and initial")
        << u"<size 18>Deep learning\n<size 12>OZOLI\u0145\u0160 Cormac E. 1 , SHARMA Jo\u00E3o F. "
           "2,1 ,\nVAINIO Hiroshi R. 2 , VAN DER BERG Valdis\nH. 3,1 , HRAB\u011A Thandeka F. 1 , "
           "GEORGIOU James F. 2,1\n1. Tohoku University, Sendai, Japan 922771"_s
            + body + body
        << QList<int> { 2, 1, 1, 1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Cormac E Ozoli\u0146\u0161"_s, u"Jo\u00E3o F Sharma"_s,
               u"Hiroshi R Vainio"_s, u"Valdis H van der Berg"_s, u"Thandeka F Hrab\u011B"_s,
               u"James F Georgiou"_s };
    QTest::newRow("names family name first in capitals, a short one opening beyond ASCII")
        << u"<size 18>Deep learning\n<size 12>QUIGLEY Eleni D. 1 , HORV\u00C1TH Saoirse M. "
           "4,5,\u2217 ,\nLINDQVIST James C. 1 , \u00C7AKIR G\u00F6khan P. 1 , DALLA VALLE Luca S. "
           "1\n1. Department of Mathematics, Vietnam National University, Hanoi"_s
            + body + body
        << QList<int> { 2, 1, 1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Eleni D Quigley"_s, u"Saoirse M Horv\u00E1th"_s, u"James C Lindqvist"_s,
               u"G\u00F6khan P \u00C7akir"_s, u"Luca S Dalla Valle"_s };
    // A list in capitals breaks a given name at its hyphen ("AND SEO-" then "YEON PARK"): the
    // next line goes on with it, the hyphen kept.
    // A line that opens with the rest of a name broken at its hyphen may break another name at
    // its end: a given name no list holds then goes on at the next line.
    QTest::newRow("a name broken at the line's end that opens with a hyphenated name's rest")
        << u"<size 18>Deep learning\n<size 12>Aino Yanqui 2 , Nuria Krishnan 3,4 , Seo-\nyeon "
           "Schneider 5,3 , Hendrik van \u2019t Hoff 4 , Ilaria Bellucci 3 , Quang\n"
           "Huy L\u00E2m 5 , Ainhoa Urrutia 5 , Sho\nNakamura 2\n"
           "1. Tohoku University, Sendai, Japan 922771"_s
            + body + body
        << QList<int> { 2, 1, 1, 1, 1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Aino Yanqui"_s, u"Nuria Krishnan"_s, u"Seo-yeon Schneider"_s,
               u"Hendrik van \u2019t Hoff"_s, u"Ilaria Bellucci"_s, u"Quang Huy L\u00E2m"_s,
               u"Ainhoa Urrutia"_s, u"Sho Nakamura"_s };
    QTest::newRow("a given name in capitals broken at its hyphen at the line's end")
        << u"<size 18>Deep learning\n<size 12>TAKUMI FUJIWARA 1 , HALLD\u00D3RA KOWALCZYK 2,3 , "
           "(Fellow,\nIEEE), FLORIN VASQUEZ 4,5 , (Member, IEEE), AND SEO-\nYEON PARK 2,5\n1\n"
           "Cairo University, Giza, Egypt"_s
            + body + body
        << QList<int> { 2, 1, 1, 1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"TAKUMI FUJIWARA"_s, u"HALLD\u00D3RA KOWALCZYK"_s, u"FLORIN VASQUEZ"_s,
               u"SEO-YEON PARK"_s };
    QTest::newRow("a given name in capitals broken at its hyphen, below the title unlabelled")
        << u"<size 18>Deep learning\n<size 12>TAKUMI FUJIWARA 1 , HALLD\u00D3RA KOWALCZYK 2,3 , "
           "(Fellow,\nIEEE), FLORIN VASQUEZ 4,5 , (Member, IEEE), AND SEO-\nYEON PARK 2,5\n1\n"
           "Cairo University, Giza, Egypt"_s
            + body + body
        << QList<int> { 2, -1, -1, -1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"TAKUMI FUJIWARA"_s, u"HALLD\u00D3RA KOWALCZYK"_s, u"FLORIN VASQUEZ"_s,
               u"SEO-YEON PARK"_s };
    QTest::newRow("names family name first in capitals, two family names joined by E")
        << u"<size 18>Deep learning\n<size 12>COSTA E SILVA Ana Lu\u00EDsa 1,2 , "
           "HRAB\u011A Marie-Claire 3,\u2217 , WR\u00D3BLEWSKA Liesel 2\n"
           "1. University of Otago, Dunedin, New Zealand 898838"_s
            + body + body
        << QList<int> { 2, 1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Ana Lu\u00EDsa Costa e Silva"_s, u"Marie-Claire Hrab\u011B"_s,
               u"Liesel Wr\u00F3blewska"_s };
    QTest::newRow("names family name first in capitals, a particle opening a family name")
        << u"<size 18>Deep learning\n<size 12>PIRINEN Jovana 1,2,\u2217 , "
           "MAC GIOLLA PH\u00C1DRAIG Ruair\u00ED 3,4"_s
            + body + body
        << QList<int> { 2, 1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jovana Pirinen"_s, u"Ruair\u00ED Mac Giolla Ph\u00E1draig"_s };
    // The particles of a family name in capitals are given in lower case, and so is the article
    // after one ("DE LA CRUZ" as "de la Cruz"), family name first or after an initial.
    QTest::newRow("names family name first in capitals, a particle and its article")
        << u"<size 18>Deep learning\n<size 12>JOVANOVI\u0106 Makana 1 , DE LA CRUZ Kwame "
           u"2,1,\u2217 "
           ", DE LOS SANTOS Mohammed 1\n"
           "<size 10>1. University of Otago, Dunedin, New Zealand 898838"_s
            + body + body
        << QList<int> { 2, 1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Makana Jovanovi\u0107"_s, u"Kwame de la Cruz"_s,
               u"Mohammed de los Santos"_s };
    QTest::newRow("a family name in capitals after an initial, its particle")
        << u"<size 18>Deep learning\n<size 12>Katrin B. BAKKER 1,2 , Koen D. DE SMET 3,\u2217\n"
           "<size 10>1. University of Otago, Dunedin, New Zealand 898838"_s
            + body + body
        << QList<int> { 2, 1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Katrin B Bakker"_s, u"Koen D de Smet"_s };
    // Hyphenated initials in capitals ("NDIAYE J.-B.") are a given name's, not a family name's
    // word: the list is read given name first all the same.
    QTest::newRow("names family name first in capitals, one of hyphenated initials")
        << u"<size 18>Deep learning\n<size 12>VAN \u2019T VEER F. 1,2,\u2217 , GUDMUNDSSON M. 3 , "
           "GONZ\u00C1LEZ J. 4,1 ,\nVASQUEZ L. F. 4 , KOVALENKO Y. 4,1 , BEN AMMAR Y. N. 4,2 , "
           "NDIAYE J.-B. 3,1\n"
           "1. Tohoku University, Sendai, Japan 545132"_s
            + body + body
        << QList<int> { 2, 1, 1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"F van \u2019t Veer"_s, u"M Gudmundsson"_s, u"J Gonz\u00E1lez"_s,
               u"L F Vasquez"_s, u"Y Kovalenko"_s, u"Y N Ben Ammar"_s, u"J-B Ndiaye"_s };
    // A long subtitle's last line below a line that ends in a preposition.
    QTest::newRow("the rest of a phrase broken after a preposition names no one")
        << u"<size 20>Deep learning\n<size 16>Conscience, Casuistry and the Confessional in\n"
           "Seventeenth-Century Spain\n<size 12>Pania P. Urquhart\n<size 10>University of "
           "Calgary"_s
            + body + body
        << QList<int> { 2, -1, 1, 1, -1, -1, -1, -1, -1 }
        << u"Deep learning: Conscience, Casuistry and the Confessional in Seventeenth-Century "
           "Spain"_s
        << QStringList { u"Pania P Urquhart"_s };
    // The line in the title's size over the names set smaller is the title's last.
    QTest::newRow("the rest of a title broken after its participle names no one")
        << u"<size 16>Towards Assessment of Coastal Erosion and\nMedical Images in Heterogeneous "
           "Environments Using\nMultiscale Clustering\n<size 12>Pania P. Urquhart\n<size 10>"
           "University of Calgary"_s
            + body + body
        << QList<int> { 2, 2, 1, 1, -1, -1, -1, -1, -1 }
        << u"Towards Assessment of Coastal Erosion and Medical Images in Heterogeneous "
           "Environments Using Multiscale Clustering"_s
        << QStringList { u"Pania P Urquhart"_s };
    // The subtitle after the title's colon, the other column's text read right below it.
    QTest::newRow("a subtitle after a title's colon, on a line of its own, names no one")
        << u"<size 16>Spatial Prediction of\nGroundwater Flow in Water:\nA Field Study\n"
           "<size 10>in turn, and discuss the results in the light of earlier studies.\n"
           "<size 12>Pania P. Urquhart\n<size 10>University of Calgary"_s
            + body + body
        << QList<int> { 2, 2, 1, -1, 1, -1, -1, -1, -1, -1 }
        << u"Spatial Prediction of Groundwater Flow in Water: A Field Study"_s
        << QStringList { u"Pania P Urquhart"_s };
    // The title's second line labelled a name's, its first line left out, over the names set
    // smaller; a name in the title's size above the title stays a name.
    QTest::newRow("a title's line labelled a name's above its other lines names no one")
        << u"<size 16>Towards Multiscale\nOptimization of Lithium-Ion\nBatteries and Social\n"
           "Networks Using Calibration\n<size 12>Pania P. Urquhart 1 , Tomas Lind 2\n"
           "<size 10>University of Calgary"_s
            + body + body
        << QList<int> { -1, 1, 2, 2, 1, -1, -1, -1, -1, -1 }
        << u"Towards Multiscale Optimization of Lithium-Ion Batteries and Social Networks Using "
           "Calibration"_s
        << QStringList { u"Pania P Urquhart"_s, u"Tomas Lind"_s };
    QTest::newRow("a name in the title's size above the title")
        << u"<size 16>Pania P. Urquhart\nTowards Multiscale Optimization of\nLithium-Ion "
           "Batteries\n<size 10>University of Calgary"_s
            + body + body
        << QList<int> { 1, 2, 2, -1, -1, -1, -1, -1 }
        << u"Towards Multiscale Optimization of Lithium-Ion Batteries"_s
        << QStringList { u"Pania P Urquhart"_s };
    // A subtitle set smaller below the title, over the names set smaller still, follows the
    // title after a colon, whichever of its lines the classifiers labelled title; a title that
    // ends in its own colon takes none more.
    QTest::newRow("a subtitle set smaller between the title and the names")
        << u"<size 20>Longitudinal simulation for supply chains\nover decades of records\n"
           "<size 16>Empire, Memory and the Politics of the Archive after 1945\n<size 11>Yarran "
           "V\u00E4is\u00E4nen\n<size 10>University of Calgary"_s
            + body + body
        << QList<int> { 2, 2, -1, 1, -1, -1, -1, -1, -1 }
        << u"Longitudinal simulation for supply chains over decades of records: Empire, Memory "
           "and the Politics of the Archive after 1945"_s
        << QStringList { u"Yarran V\u00E4is\u00E4nen"_s };
    QTest::newRow("a subtitle below a title that ends in its colon, the title unlabelled")
        << u"<size 20>How Nonlinear Is Model of Freight Rail?:\n<size 16>Conscience, Casuistry "
           "and the Confessional in\nSeventeenth-Century Spain\n<size 11>R. de la Cruz\n"
           "<size 10>University of Calgary"_s
            + body + body
        << QList<int> { -1, 2, 1, 1, -1, -1, -1, -1, -1 }
        << u"How Nonlinear Is Model of Freight Rail?: Conscience, Casuistry and the Confessional "
           "in Seventeenth-Century Spain"_s
        << QStringList { u"R de la Cruz"_s };
    QTest::newRow("a subtitle over names that the classifiers left out")
        << u"<size 20>Accurate Imputation of Speech Recognition:\nUnsupervised Measurement in\n"
           "Heterogeneous Environments\n<size 16>Reading Aristotle\u2019s Ethics in the "
           "Universities of\nSixteenth-Century Italy\n<size 11>Andreas J\u00E4rvinen-Lahti\n"
           "<size 10>University of Calgary"_s
            + body + body
        << QList<int> { 2, 2, 2, 2, 2, -1, -1, -1, -1, -1, -1 }
        << u"Accurate Imputation of Speech Recognition: Unsupervised Measurement in "
           "Heterogeneous Environments: Reading Aristotle\u2019s Ethics in the Universities of "
           "Sixteenth-Century Italy"_s
        << QStringList { u"Andreas J\u00E4rvinen-Lahti"_s };
    // The classifiers took the subtitle's last line for names and left out those below it,
    // set in capitals or in their usual case; without a title label on the page the largest
    // lines are still the title.
    QTest::newRow("a subtitle labelled names over names left out in capitals")
        << u"<size 20>Wireless channels: An empirical evaluation:\n<size 16>Natural Law, "
           "Commerce and the Moral Sciences in the\nScottish Enlightenment, 1740\u20131790\n"
           "<size 11>SERGEI RAVENSCROFT\n<size 10>University of Calgary"_s
            + body + body
        << QList<int> { 2, -1, 1, -1, -1, -1, -1, -1, -1 }
        << u"Wireless channels: An empirical evaluation: Natural Law, Commerce and the Moral "
           "Sciences in the Scottish Enlightenment, 1740\u20131790"_s
        << QStringList { u"SERGEI RAVENSCROFT"_s };
    QTest::newRow("a subtitle labelled names below a title of no label")
        << u"<size 20>On the framework of rainfall extremes\n<size 16>Natural Law, Commerce and "
           "the Moral Sciences in the\nScottish Enlightenment, 1740\u20131790\n<size 11>Pieter "
           "Zhao\n<size 10>University of Calgary"_s
            + body + body
        << QList<int> { -1, -1, 1, -1, -1, -1, -1, -1, -1 }
        << u"On the framework of rainfall extremes: Natural Law, Commerce and the Moral Sciences "
           "in the Scottish Enlightenment, 1740\u20131790"_s
        << QStringList { u"Pieter Zhao"_s };
    QTest::newRow("a subtitle over names left out above an institution labelled names")
        << u"<size 20>Spatial inference for groundwater flow\nwith missing data:\n<size 16>Empire, "
           "Memory and the Politics of the Archive after 1945\n<size 11>Makana van \u2019t Veer\n"
           "<size 10>University of Calgary"_s
            + body + body
        << QList<int> { 2, 2, -1, -1, 1, -1, -1, -1, -1 }
        << u"Spatial inference for groundwater flow with missing data: Empire, Memory and the "
           "Politics of the Archive after 1945"_s
        << QStringList { u"Makana van \u2019t Veer"_s };
    // A title's last line that ends in its colon goes on below, also where the classifiers
    // labelled neither the subtitle nor the names.
    QTest::newRow("a subtitle below the title's colon over names that none labelled")
        << u"<size 20>Towards Scalable Calibration of Groundwater Flow\nand Volcanic Ash Plumes "
           "Using Causal\nDesign:\n<size 14>Sound, Space and Liturgy in a Rebuilt Cathedral\n"
           "<size 11>Kazimiera E. Hart\n<size 8>Universiteit Utrecht, Utrecht, The Netherlands"_s
            + body + body
        << QList<int> { 2, 2, 2, -1, -1, -1, -1, -1, -1, -1 }
        << u"Towards Scalable Calibration of Groundwater Flow and Volcanic Ash Plumes Using Causal "
           "Design: Sound, Space and Liturgy in a Rebuilt Cathedral"_s
        << QStringList { u"Kazimiera E Hart"_s };
    QTest::newRow("a title in capitals that ends in its colon, none of the page labelled title")
        << u"<size 15>N2O FOREST FIRES:\n<size 13>A SIMULATION STUDY\n<size 10>ABSTRACT We "
           "describe the data, the method and the experiments in turn.\nKEYWORDS: epidemiology, "
           "remote sensing"_s
            + body + body
        << QList<int> { -1, -1, -1, -1, -1, -1, -1, -1 }
        << u"N2O FOREST FIRES: A SIMULATION STUDY"_s << QStringList {};
    QTest::newRow("an Irish family name broken after its prefix")
        << u"<size 20>Thermal Framework of Coral Bleaching\n<size 9>X. Wang <size 6>1,2<size 9> , "
           "D. Haile <size 6>3,2<size 9> , A. Ccahuana <size 6>2<size 9> , A. Nic\nGiolla "
           "Bhr\u00EDde <size 6>4,2<size 9> , B. C. Jovanovi\u0107 <size 6>4,1<size 9> and L. "
           "Nagy <size 6>1\n<size 10>University of Calgary"_s
            + body + body
        << QList<int> { 2, 1, 1, -1, -1, -1, -1, -1 } << u"Thermal Framework of Coral Bleaching"_s
        << QStringList { u"X Wang"_s, u"D Haile"_s, u"A Ccahuana"_s, u"A Nic Giolla Bhr\u00EDde"_s,
               u"B C Jovanovi\u0107"_s, u"L Nagy"_s };
    QTest::newRow("a manuscript's author note heading names no one")
        << u"<size 12>Deep learning\nJane Doe and Ann Lee\nUniversity of Calgary\nAuthor Note\n"
           "Jane Doe, Faculty of Education, University of Calgary."_s
            + body + body
        << QList<int> { 2, 1, -1, 1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jane Doe"_s, u"Ann Lee"_s };
    // The author note runs each author's address on, an institution's name broken after its
    // small word.
    QTest::newRow("an author note's address broken after its small word names no one")
        << u"<size 12>Deep learning\nMargaret Abernethy\nUniversity of Iceland\nHaruto Sakamoto\n"
           "Universidade Federal do Rio Grande do Sul\nAuthor Note\nMargaret Abernethy, Department "
           "of Nursing Science, Universidade Federal do\nRio Grande do Sul."_s
            + body + body
        << QList<int> { 2, 1, -1, 1, 1, -1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Margaret Abernethy"_s, u"Haruto Sakamoto"_s };
    QTest::newRow("initials run together before family names stay")
        << u"<size 18>Deep learning\n<size 12>JM Smith, AB Jones"_s + body + body
        << QList<int> { 2, 1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"JM Smith"_s, u"AB Jones"_s };
    // The side column's citation of the paper names the authors again, family name first
    // with their initials run together.
    QTest::newRow("a citation's names family name first with initials repeat the authors")
        << u"<size 20>Deep learning\n<size 10>Hye-jin Choi 1 , Ottokar A. Thorvaldsen 2 , Bheki W. "
           "Dziedzic 2 , Lumi R. P\u0159ibyl 2,3 , Yevhen W. Ng 4\n<size 5>Citation: Choi H-j, "
           "Thorvaldsen\n<size 9>and the experiments in turn, and discuss the results in the light\n"
           "<size 5>OA, Dziedzic BW, P\u0159ibyl LR, Ng\n<size 9>of earlier studies. Our findings "
           "suggest that the proposed ap-\n<size 5>YW (2021) Deep learning."_s
            + body
        << QList<int> { 2, 1, -1, 2, 1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Hye-jin Choi"_s, u"Ottokar A Thorvaldsen"_s, u"Bheki W Dziedzic"_s,
               u"Lumi R P\u0159ibyl"_s, u"Yevhen W Ng"_s };
    QTest::newRow("a citation's initials of a hyphenated given name repeat the author")
        << u"<size 20>Deep learning\n<size 10>C. W. Haapala 1 , S.-y. J. MacDonald 2 , D. Roe 3\n"
           "<size 5>Citation: Haapala CW,\n<size 9>and the experiments in turn, and discuss the "
           "results in the light\n<size 5>MacDonald SJ, Roe D\n<size 9>of earlier studies. Our "
           "findings suggest that the proposed ap-\n<size 5>(2021) Deep learning."_s
            + body
        << QList<int> { 2, 1, -1, -1, 1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"C W Haapala"_s, u"S-y J MacDonald"_s, u"D Roe"_s };
    QTest::newRow("a citation broken after a family name's particle repeats the author")
        << u"<size 20>Deep learning\n<size 10>L. Demir 1 , F. Z. El Idrissi 2 , Mihai M. Jansen 3\n"
           "<size 5>Citation: Demir L, El\n<size 9>and the experiments in turn, and discuss the "
           "results in the light\n<size 5>Idrissi FZ, Jansen MM\n<size 9>of earlier studies. Our "
           "findings suggest that the proposed ap-\n<size 5>(2021) Deep learning."_s
            + body
        << QList<int> { 2, 1, 1, -1, 1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"L Demir"_s, u"F Z El Idrissi"_s, u"Mihai M Jansen"_s };
    QTest::newRow("a citation interleaved with the abstract's lines names no one by its title")
        << u"<size 20>Towards Clustering of Heat\nExchangers and Groundwater Flow\n<size 10>Jean "
           "Pierre R\u00F8sand 1 , 2 *\n<size 5>Citation: R\u00F8sand JP (1996)\n<size 9>field. "
           "We describe the data, the method and the experiments\n<size 5>Towards Clustering of "
           "Heat\n<size 9>in turn, and discuss the results in the light of earlier studies.\n"
           "<size 5>Exchangers and Groundwater Flow\n<size 9>Our findings suggest that the "
           "proposed approach performs well\n<size 5>Heliyon 83(8):\n<size 9>across a wide range "
           "of conditions, while remaining simple to im-\n<size 5>e0217808.\n<size 9>plement.\n"
           "<size 5>https://doi.org/10.1016/j.heliyon.2019.e0217808"_s
            + body
        << QList<int> { 2, 2, 1, -1, -1, -1, -1, 1, -1, -1, -1, -1, -1, -1, -1, -1 }
        << u"Towards Clustering of Heat Exchangers and Groundwater Flow"_s
        << QStringList { u"Jean Pierre R\u00F8sand"_s };
    QTest::newRow("short family names in capitals after a given name and its initial")
        << u"<size 18>Deep learning\n<size 12>Luca J. DAL MONTE 1 , Tuuli P. TAN 2 , Jane DOE 3"_s
            + body + body
        << QList<int> { 2, 1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Luca J Dal Monte"_s, u"Tuuli P Tan"_s, u"Jane DOE"_s };
    QTest::newRow("family names in capitals after given names, with a word of two letters")
        << u"<size 18>Deep learning\n<size 12>Huda AL ZAABI 1,\u2217 , Juan Carlos RUIZ DE ALDA 1 "
           u", "
           "Shirin VAN \u2019T HOF 2 , Minh T\u00FA DO 2 , Jane DOE 3"_s
            + body + body
        << QList<int> { 2, 1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Huda Al Zaabi"_s, u"Juan Carlos Ruiz de Alda"_s,
               u"Shirin van \u2019t Hof"_s, u"Minh T\u00FA Do"_s, u"Jane DOE"_s };
    // A membership's parentheses close run together with their comma ("IEEE),") before a given
    // name at the line's end, whose family name opens the next line.
    QTest::newRow("a name broken at the line's end after a membership in parentheses")
        << u"<size 18>Deep learning\n<size 12>CORMAC S. PETROVI\u0106 2 , (Member, IEEE), OTTOKAR\n"
           "C. KU\u0179NIARZ 3 , (Senior Member, IEEE), AND KADRI R. FISCHER 2,1"_s
            + body + body
        << QList<int> { 2, 1, 1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"CORMAC S PETROVI\u0106"_s, u"OTTOKAR C KU\u0179NIARZ"_s,
               u"KADRI R FISCHER"_s };
    QTest::newRow("a name with its agency below a name with a one-word affiliation, both labelled")
        << u"<size 18>Deep learning\n<size 14>A. Smith, Westat\nS. von Hoff, Statistics Spain"_s
            + body + body + body
        << QList<int> { 2, 1, 1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"A Smith"_s, u"S von Hoff"_s };
    // Names grouped by institution, a line each, the names before the institution: a group's
    // line that the institution runs over onto the next leads on to the next group's names.
    QTest::newRow("grouped names after an institution broken over two lines")
        << u"<size 18>Deep learning\n<size 9>Liisa Okonkwo, Universit\u00E9 Rennes 2, Rennes, "
           "France\nSai Krishna Venkatesan, Ugne Tekin, and Ahmed Ccahuana, Hanoi University of "
           "Science and\nTechnology, Hanoi, Vietnam\nAgnieszka Zhao, KAIST, Daejeon, Republic of "
           "Korea\nKarl-Heinz von B\u00FClow, Masaryk University, Brno, Czech Republic"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Liisa Okonkwo"_s, u"Sai Krishna Venkatesan"_s, u"Ugne Tekin"_s,
               u"Ahmed Ccahuana"_s, u"Agnieszka Zhao"_s, u"Karl-Heinz von B\u00FClow"_s };
    QTest::newRow("grouped names after an institution's word broken at the line's end")
        << u"<size 18>Deep learning\n<size 9>Cem Nwosu, Universidad Complutense de Madrid, Madrid, "
           "Spain\nThabo Gonz\u00E1lez, Laboratoire de Physique Th\u00E9orique, Hanoi University "
           "of Science and Technol-\nogy, Hanoi, Vietnam\nMamadou Diallo, Institute of Applied "
           "Mechanics, KU Leuven, Leuven, Belgium"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Cem Nwosu"_s, u"Thabo Gonz\u00E1lez"_s, u"Mamadou Diallo"_s };
    QTest::newRow("groups of names joined by and, a group's country named after of")
        << u"<size 18>Deep learning\n<size 9>Teodor Quigley and Bram ten Brink, KAIST, Daejeon, "
           "Republic of Korea\nYan Vainio, Masaryk University, Brno, Czech Republic\nGiovanni "
           "Battista De Luca and Haruka Petrov, Department of Chemistry, Universiti Malaya,\nKuala "
           "Lumpur, Malaysia\nBrynja Aaltonen, Kyoto University, Kyoto, Japan"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Teodor Quigley"_s, u"Bram ten Brink"_s, u"Yan Vainio"_s,
               u"Giovanni Battista De Luca"_s, u"Haruka Petrov"_s, u"Brynja Aaltonen"_s };
    QTest::newRow("a group's town and country below its line that goes on after a comma")
        << u"<size 18>Deep learning\n<size 9>Eszter Nakamura-Lindt, Itzel Jankauskas, and "
           "Willemijn van der Meulen, Universiti Malaya,\nKuala Lumpur, Malaysia\nBram ten Brink, "
           "Sulev Fischer, and Xiulan P\u00F5der,\nPhysical Science and Engineering Division, "
           "Qatar University, Doha, Qatar\nAoife N\u00ED Bhriain and Burak \u015Eahin, "
           "University of Warsaw, Warsaw, Poland"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Eszter Nakamura-Lindt"_s, u"Itzel Jankauskas"_s,
               u"Willemijn van der Meulen"_s, u"Bram ten Brink"_s, u"Sulev Fischer"_s,
               u"Xiulan P\u00F5der"_s, u"Aoife N\u00ED Bhriain"_s, u"Burak \u015Eahin"_s };
    QTest::newRow("grouped names whose list runs over onto the institution's line")
        << u"<size 18>Deep learning\n<size 9>Jos\u00E9 Luis Shevchuk, In\u00EAs Zwierzchowski, "
           "Cormac Zhang, Yan Thorvaldsen\nand Kenta Hayashi, Hanoi University of Science and "
           "Technology, Hanoi, Vietnam\nSeo-yeon Bakker, KAIST, Daejeon, Republic of Korea\nThomas "
           "Harris, Politecnico di Milano, Milan, Italy"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jos\u00E9 Luis Shevchuk"_s, u"In\u00EAs Zwierzchowski"_s,
               u"Cormac Zhang"_s, u"Yan Thorvaldsen"_s, u"Kenta Hayashi"_s, u"Seo-yeon Bakker"_s,
               u"Thomas Harris"_s };
    QTest::newRow("a group's last name broken after its particles before the institution")
        << u"<size 18>Deep learning\n<size 9>Saoirse Chen, University of Nairobi, Nairobi, "
           "Kenya\nSolveig Uusitalo, Liisa Aaltonen, Matthias Nowak and Willemijn van der\n"
           "Meulen, Institute of Applied Mechanics, Qatar University, Doha, Qatar"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Saoirse Chen"_s, u"Solveig Uusitalo"_s, u"Liisa Aaltonen"_s,
               u"Matthias Nowak"_s, u"Willemijn van der Meulen"_s };
    QTest::newRow("groups below a group's institution broken at a hyphen after several names")
        << u"<size 18>Deep learning\n<size 9>Caoimhe Dziedzic, National Taiwan University, Taipei, "
           "Taiwan\nBurak \u015Eahin and Fenna Gruber, Kyoto University, Kyoto, Japan\nKenta "
           "Hayashi, Liisa Sobczak, and Maria Grazia Lo Bianco, Masaryk Uni-\nversity, Brno, Czech "
           "Republic\nValentina Delacroix-Marchal and Marguerite Quisbert, Indian Institute of "
           "Technology Madras,\nChennai, India"_s
            + body
        << QList<int> { 2, 1, 1, 1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Caoimhe Dziedzic"_s, u"Burak \u015Eahin"_s, u"Fenna Gruber"_s,
               u"Kenta Hayashi"_s, u"Liisa Sobczak"_s,
               u"Maria Grazia Lo Bianco"_s, u"Valentina Delacroix-Marchal"_s,
               u"Marguerite Quisbert"_s };
    QTest::newRow("groups below a group's last name broken after its initials")
        << u"<size 18>Deep learning\n<size 9>Chiamaka L. Mensah and Ay\u015Fe S. MacDonald, Masaryk "
           "University, Brno, Czech Republic\nOluwaseun N. Hrab\u011B, Maarten F. Xu, and Makana B."
           "\nTamm, Universit\u00E9 Cheikh Anta Diop, Dakar, Senegal\nOis\u00EDn B. Yoon, Hanoi "
           "University of Science and Technology, Hanoi, Vietnam"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Chiamaka L Mensah"_s, u"Ay\u015Fe S MacDonald"_s,
               u"Oluwaseun N Hrab\u011B"_s, u"Maarten F Xu"_s, u"Makana B Tamm"_s,
               u"Ois\u00EDn B Yoon"_s };
    QTest::newRow("groups below a group's last name broken after its given name")
        << u"<size 18>Deep learning\n<size 9>Teodor Ayd\u0131n and Emine \u00D6zt\u00FCrk, "
           "Politecnico di Milano, Milan, Italy\n\u00D6mer Faruk K\u0131l\u0131\u00E7, Rania Ben "
           "Youssef, and Kerem\nFerrari, Department of Electrical and Computer Engineering, "
           "American University of Beirut,\nBeirut, Lebanon\nTeodor Khoury and Javier "
           "Ndlovu-Smit, KAIST, Daejeon, Republic of Korea"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Teodor Ayd\u0131n"_s, u"Emine \u00D6zt\u00FCrk"_s,
               u"\u00D6mer Faruk K\u0131l\u0131\u00E7"_s, u"Rania Ben Youssef"_s,
               u"Kerem Ferrari"_s, u"Teodor Khoury"_s, u"Javier Ndlovu-Smit"_s };
    QTest::newRow("groups below a group's last name broken at a hyphen before the institution")
        << u"<size 18>Deep learning\n<size 9>Omar Pacheco-Quispe, Chiara Harris, Hemi Wang and "
           "Jae-won T\u0161er-\nnova, Kyoto University, Kyoto, Japan\nAmaru de los Santos, "
           "Giulia Hrab\u011B, and Ottilie Pereira, Institute of Applied\nMechanics, University of "
           "Nairobi, Nairobi, Kenya\nOmar Featherstonehaugh, Indian Institute of Technology "
           "Madras, Chennai, India"_s
            + body
        << QList<int> { 2, 1, 1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Omar Pacheco-Quispe"_s, u"Chiara Harris"_s, u"Hemi Wang"_s,
               u"Jae-won T\u0161ernova"_s, u"Amaru de los Santos"_s, u"Giulia Hrab\u011B"_s,
               u"Ottilie Pereira"_s, u"Omar Featherstonehaugh"_s };
    QTest::newRow("groups below a group's last name broken after its particles before and")
        << u"<size 18>Deep learning\n<size 9>Ines Varga and Tomasz Wrona, Department of "
           "Electrical and Computer Engineering, Uni-\nversity College Cork, Cork, Ireland\n"
           "Kofi Jankauskas, Universiti Malaya, Kuala Lumpur, Malaysia\nAroha Miller, Kenji "
           "Sato, Maria Grazia Lo Bianco, Miguel \u00C1ngel Garc\u00EDa de la\nTorre and Lena "
           "Vogel, American University of Beirut, Beirut, Lebanon\nMamadou Diallo, National "
           "Taiwan University, Taipei, Taiwan"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Ines Varga"_s, u"Tomasz Wrona"_s, u"Kofi Jankauskas"_s,
               u"Aroha Miller"_s, u"Kenji Sato"_s, u"Maria Grazia Lo Bianco"_s,
               u"Miguel \u00C1ngel Garc\u00EDa de la Torre"_s, u"Lena Vogel"_s,
               u"Mamadou Diallo"_s };
    QTest::newRow("groups below a name broken inside its word before the group's next names")
        << u"<size 18>Deep learning\n<size 9>Oskar W. Lindgren, Ingrid W. Davis, Marta P. Raven-"
           "\nscroft, Jae-won P. Rahman, and Kazimiera R. Park, Universit\u00E9 Cheikh\nAnta "
           "Diop, Dakar, Senegal\nVappu D. Nakashima-Oyelowo, Department of Chemistry, "
           "Universit\u00E9\nRennes 2, Rennes, France"_s
            + body
        << QList<int> { 2, 1, 1, 1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Oskar W Lindgren"_s, u"Ingrid W Davis"_s, u"Marta P Ravenscroft"_s,
               u"Jae-won P Rahman"_s, u"Kazimiera R Park"_s, u"Vappu D Nakashima-Oyelowo"_s };
    QTest::newRow("groups below a group's last name broken at its own hyphen")
        << u"<size 18>Deep learning\n<size 9>L. zu L\u00F6wenstein and X. van \u2019t Hof, "
           "Institute of Applied Mechanics, University College Cork,\nCork, Ireland\nB. Young, "
           "V. Nakamura-Lindt, L. Kamau and Y. M. Villeneuve-\nAubert, School of Physics and "
           "Astronomy, Bo\u011Fazi\u00E7i University, Istanbul, Turkey\nN. H. Ruokolainen and "
           "L. Dlamini, KU Leuven, Leuven, Belgium"_s
            + body
        << QList<int> { 2, -1, 1, 1, -1, 1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"L zu L\u00F6wenstein"_s, u"X van \u2019t Hof"_s, u"B Young"_s,
               u"V Nakamura-Lindt"_s, u"L Kamau"_s, u"Y M Villeneuve-Aubert"_s,
               u"N H Ruokolainen"_s, u"L Dlamini"_s };
    QTest::newRow("groups below a group's country broken after of")
        << u"<size 18>Deep learning\n<size 9>Vappu B. Le Roux, Hallgr\u00EDmur Wr\u00F3blewska "
           "and Hartmut B. Srisuk,\nUniversity College Cork, Cork, Ireland\nEszter G. "
           "Nakamura-Lindt, N. Strzelecki and Teodor T. Pereira, KAIST, Daejeon, Republic of\n"
           "Korea\nAino Gunnlaugsson, N. Tesfaye, and E. D. Jovanovi\u0107, Lviv Polytechnic "
           "National University, Lviv,\nUkraine"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Vappu B Le Roux"_s, u"Hallgr\u00EDmur Wr\u00F3blewska"_s,
               u"Hartmut B Srisuk"_s, u"Eszter G Nakamura-Lindt"_s, u"N Strzelecki"_s,
               u"Teodor T Pereira"_s, u"Aino Gunnlaugsson"_s, u"N Tesfaye"_s,
               u"E D Jovanovi\u0107"_s };
    QTest::newRow("groups below a group's names over its whole affiliation")
        << u"<size 18>Deep learning\n<size 9>Tamati Watanabe, V. Tesfaye, Aroha Miller, "
           "Hallgr\u00EDmur Featherstonehaugh,\nNational Institute of Marine Sciences, Leiden, The "
           "Netherlands\nTemitope J. Haile, School of Computer Science, Lakeside University, "
           "Leiden,\nThe Netherlands"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Tamati Watanabe"_s, u"V Tesfaye"_s, u"Aroha Miller"_s,
               u"Hallgr\u00EDmur Featherstonehaugh"_s, u"Temitope J Haile"_s };
    QTest::newRow("groups below a group's affiliation broken after a comma")
        << u"<size 18>Deep learning\n<size 9>Ingrid Solberg \u2217 , Tomasz Wrona, Jae-won Park, "
           "Elke zu Dohna,\nNational Institute of Marine Sciences, Porto Alegre, Brazil\nMarta de "
           "Wit, Oskar Lindgren-Berg, Laboratory of Molecular Biology,\nHillcrest University, "
           "Sendai, Japan\nHalina Kowalczyk, Department of Statistics, Southport University, Pune, "
           "India"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Ingrid Solberg"_s, u"Tomasz Wrona"_s, u"Jae-won Park"_s,
               u"Elke zu Dohna"_s, u"Marta de Wit"_s, u"Oskar Lindgren-Berg"_s,
               u"Halina Kowalczyk"_s };
    QTest::newRow("a group's names that fill their line run on before its affiliation")
        << u"<size 18>Deep learning\n<size 9>Anna Berg \u2217 , Kenji Sato, Graduate School of "
           "Informatics, Kitano University,\nSpringfield, USA\nLena Vogel, Rangi Parata, Amara "
           "Okafor, Ivan Petrov, Mei Lin,\nCentre for Climate Research, Graz, Austria\nRobert "
           "Nilsson, Pablo Quispe, Kofi Mensah, Abebe Bekele,\nMaria Ashworth-Pennington, "
           "Department of Economics, Westfield University,\nLeiden, The Netherlands"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Anna Berg"_s, u"Kenji Sato"_s, u"Lena Vogel"_s, u"Rangi Parata"_s,
               u"Amara Okafor"_s, u"Ivan Petrov"_s, u"Mei Lin"_s, u"Robert Nilsson"_s,
               u"Pablo Quispe"_s, u"Kofi Mensah"_s, u"Abebe Bekele"_s,
               u"Maria Ashworth-Pennington"_s };
    // The same groups where the classifiers label none of their lines: a group's address that
    // runs over onto the next line leads on to the next group, and a group's names parted by
    // commas are all read.
    QTest::newRow("unlabelled groups after an address broken inside its town's name")
        << u"<size 18>Deep learning\n<size 9>Hallgr\u00EDmur Dvo\u0159\u00E1k, Institute of "
           "Applied Mechanics, Indian Institute of Technology Madras, Chen-\nnai, India\nElif "
           "Nielsen, Universiteit Utrecht, Utrecht, The Netherlands"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Hallgr\u00EDmur Dvo\u0159\u00E1k"_s, u"Elif Nielsen"_s };
    QTest::newRow("unlabelled groups after an address broken before its country")
        << u"<size 18>Deep learning\n<size 9>Hallgr\u00EDmur Dvo\u0159\u00E1k, Indian "
           "Institute of Technology Madras, Chennai,\nIndia\nElif Nielsen, Universiteit Utrecht, "
           "Utrecht, The Netherlands\nAnn Lee, Kyoto University, Kyoto, Japan"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Hallgr\u00EDmur Dvo\u0159\u00E1k"_s, u"Elif Nielsen"_s, u"Ann Lee"_s };
    QTest::newRow("unlabelled groups of names parted by commas before their institution")
        << u"<size 18>Deep learning\n<size 9>M. zu L\u00F6wenstein, H. Jovanovi\u0107, and I. "
           "Nowak, University College Cork, Cork, Ireland\nA. Rimsky-Golubev and J.-w. G. Kang, "
           "National Taiwan University, Taipei, Taiwan\nTeodor Isaksen, Kenta Hayashi, and Eero "
           "Uusitalo, Indian Institute of Technology Madras, Chennai, India"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"M zu L\u00F6wenstein"_s, u"H Jovanovi\u0107"_s, u"I Nowak"_s,
               u"A Rimsky-Golubev"_s, u"J-w G Kang"_s, u"Teodor Isaksen"_s, u"Kenta Hayashi"_s,
               u"Eero Uusitalo"_s };
    // A preprint's run-on names, each with its ORCID identifier, which TeX breaks at its
    // hyphens: the rest of one ending in X opens a line of names.
    QTest::newRow("run-on names after an identifier's rest ending in X")
        << u"<size 17>Towards Genetic Sampling\n<size 12>Ludwig von Thadden "
           "[0000-1128-5486-2568]1,3 , Zephyrine Haddad [0002-\n3799-4320-495X]1 , Tuomas "
           "K\u00E4rkk\u00E4inen [0001-2725-6749-2612]5 , Gergely Szab\u00F3 [0000-1727-0467-\n"
           "761X]2,3 and Min-jun Wi\u015Bniewski [0002-7143-0593-8719]4\n<size 10>1 Edith "
           "Cowan University, Joondalup, Australia"_s
            + body
        << QList<int> { 2, 1, 1, 1, -1, -1, -1 } << u"Towards Genetic Sampling"_s
        << QStringList { u"Ludwig von Thadden"_s, u"Zephyrine Haddad"_s,
               u"Tuomas K\u00E4rkk\u00E4inen"_s, u"Gergely Szab\u00F3"_s,
               u"Min-jun Wi\u015Bniewski"_s };
    // The rest of an identifier broken at a hyphen opens the next line of the list, which the
    // classifiers left out, a name broken at its end.
    QTest::newRow("run-on names after an identifier's rest on a line left out")
        << u"<size 17>Towards Genetic Sampling\n<size 12>Luis Miguel Gonz\u00E1lez "
           "[0001-1026-4920-3210]1 , Astrid Huaman\u00ED [0002-7827-9840-\n3150]2,1 , Kazimiera "
           "Ndlovu-Smit [0002-0020-5313-8399]2,3 , Omar Ku\u017Aniarz [0002-\n8202-8233-7812]2,1 "
           ", Tamati de los Santos [0001-2134-0621-5841]3 and Abebe Quis-\nbert "
           "[0001-5148-6331-1758]2\n<size 10>1 University of Bergen, Bergen, Norway"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1, -1, -1, -1 } << u"Towards Genetic Sampling"_s
        << QStringList { u"Luis Miguel Gonz\u00E1lez"_s, u"Astrid Huaman\u00ED"_s,
               u"Kazimiera Ndlovu-Smit"_s, u"Omar Ku\u017Aniarz"_s, u"Tamati de los Santos"_s,
               u"Abebe Quisbert"_s };
    // A run of lines joined at a name broken at its hyphen ends with "and": the list's last
    // name stands on the next line, which the classifiers left out.
    // The list breaks its lines after a name, before its identifier, which opens the next line
    // ("..., Dong-hyun A. Walker" then "[0000-2702-5088-1251] 3 , ..."), the marks set small;
    // the classifiers read its first two lines only.
    QTest::newRow("run-on names whose lines open with the identifier of the name above")
        << u"<size 18>How Parsimonious Is Triangulation of Ground-\nwater Flow?\n<size 10>"
           "Yevhen N. Tran [0002-5753-3268-0920]<size 7>1 <size 10>, Arjun K. Esposito "
           "[0002-9526-0958-\n0713]<size 7>1 <size 10>, Agnieszka F. Krzy\u017Canowska "
           "[0000-0954-6633-2168]<size 7>2 <size 10>, Dong-hyun A. Walker\n"
           "[0000-2702-5088-1251]<size 7>3 <size 10>, Marie-Claire J. Ashworth-Pennington "
           "[0002-2510-8774-\n5477]<size 7>1,2 <size 10>, Sjoerd N. Wi\u015Bniewska "
           "[0002-1249-2055-8443]<size 7>3,2 <size 10>, Marco C. Strzelecki\n"
           "[0000-7776-0242-8884]<size 7>3 <size 10>, Takumi W. Yoshida [0001-2376-2508-5270]"
           "<size 7>4,1 <size 10>, Bohdan\nS. Koskinen [0001-3715-4110-0960]<size 7>5,2 "
           "<size 10>and Tuomas M. K\u00E4rkk\u00E4inen [0001-0952-\n3323-5099]<size 7>1,2\n"
           "<size 6>1 University of Jyv\u00E4skyl\u00E4, Jyv\u00E4skyl\u00E4, Finland"_s
            + body
        << QList<int> { 2, 2, 1, 1, -1, -1, -1, -1, -1, -1, -1, -1 }
        << u"How Parsimonious Is Triangulation of Ground-water Flow?"_s
        << QStringList { u"Yevhen N Tran"_s, u"Arjun K Esposito"_s,
               u"Agnieszka F Krzy\u017Canowska"_s, u"Dong-hyun A Walker"_s,
               u"Marie-Claire J Ashworth-Pennington"_s, u"Sjoerd N Wi\u015Bniewska"_s,
               u"Marco C Strzelecki"_s, u"Takumi W Yoshida"_s, u"Bohdan S Koskinen"_s,
               u"Tuomas M K\u00E4rkk\u00E4inen"_s };
    // TeX breaks a family name at a line's end before its identifier, the rest in lower case
    // and maybe a particle's word: the name is whole, without the hyphen.
    QTest::newRow("run-on names whose family names a line's end breaks before the identifier")
        << u"<size 17>Towards Genetic Sampling\n<size 10>H. Horv\u00E1th "
           "[0001-3487-3973-4971]<size 7>1 <size 10>, L. von Thad-\nden [0000-4353-1624-5606]"
           "<size 7>1,4 <size 10>, S. Hoek-\nstra [0001-1745-1429-2861]<size 7>3 <size 10>and "
           "Tuomas K\u00E4rkk\u00E4inen [0001-6061-5210-1816]<size 7>2\n<size 6>1 University "
           "of Oulu, Oulu, Finland"_s
            + body
        << QList<int> { 2, 1, 1, 1, -1, -1, -1 } << u"Towards Genetic Sampling"_s
        << QStringList { u"H Horv\u00E1th"_s, u"L von Thadden"_s, u"S Hoekstra"_s,
               u"Tuomas K\u00E4rkk\u00E4inen"_s };
    QTest::newRow("run-on names whose last stands below the line ending in and")
        << u"<size 17>Towards Genetic Sampling\n<size 12>Tamati de los Santos "
           "[0001-2134-0621-5841]3 , Abebe Quis-\nbert [0001-5148-6331-1758]2,1 , Seo-yeon "
           "Vainio [0000-1472-4208-7839]2 and\nWei Zwierzchowski [0001-8193-1752-3822]2,3\n"
           "<size 10>1 University of Bergen, Bergen, Norway"_s
            + body
        << QList<int> { 2, 1, -1, -1, -1, -1, -1 } << u"Towards Genetic Sampling"_s
        << QStringList { u"Tamati de los Santos"_s, u"Abebe Quisbert"_s, u"Seo-yeon Vainio"_s,
               u"Wei Zwierzchowski"_s };
    // The names after "by" on their line below the title, which the classifiers left out, the
    // title taken for names above them.
    QTest::newRow("names after by below a title taken for names")
        << u"<size 17>Urban Traffic Networks\n<size 12>by Dagnija Allen\n<size 10>Universiteit "
           "Utrecht, Utrecht, Netherlands"_s
            + body
        << QList<int> { 1, -1, -1, -1, -1 } << u"Urban Traffic Networks"_s
        << QStringList { u"Dagnija Allen"_s };
    QTest::newRow("two names after by below the title")
        << u"<size 17>Towards Scalable Forecasting of Soil Moisture\n<size 12>by Takumi Yoshida "
           "and Ingvild Hj\u00E1lmarsson\n<size 10>Charles University, Prague, Czech Republic"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1 } << u"Towards Scalable Forecasting of Soil Moisture"_s
        << QStringList { u"Takumi Yoshida"_s, u"Ingvild Hj\u00E1lmarsson"_s };
    // In the text "by" and the names after it are the body's, in its size.
    QTest::newRow("names after by in the body")
        << u"<size 17>Urban Traffic Networks\n<size 10>We thank the readers, and those funded\n"
           "by Dagnija Allen and Ingvild Hj\u00E1lmarsson"_s
            + body
        << QList<int> { 2, -1, -1, -1, -1 } << u"Urban Traffic Networks"_s << QStringList {};
    // A letter to the editor signed below its text: the names one a line, then their address
    // and e-mail, after the reference list or before it.
    const QString letterHead = u"<size 10>Journal of Hospital Infection 39 (2024) 1051\u20131052\n"
                               "LETTER TO THE EDITOR\n<size 14>Graph Neural Networks\n"
                               "<size 10>Dear Editor,\nwe describe the data, the method and the "
                               "experiments in turn.\n"_s;
    const QString letterReferences = u"References\n[1] Karimzadeh, F., Schmidt, M., Microbial "
                                     "Communities, Lingua 78 (1987) 1252\u20131262.\n[2] Tupa, "
                                     "E., Strydom, P., Coral Bleaching, Nanoscale 59 (2015) "
                                     "365\u2013392.\n"_s;
    const QString signature = u"Juha-Pekka J\u00E4rvinen\nAgnieszka Krzy\u017Canowska\nVenkata "
                              "Ramana Reddy\nCairo University, Giza, Egypt\nE-mail: "
                              "j.jarvinen@lakeside.ac.uk"_s;
    const QStringList signers { u"Juha-Pekka J\u00E4rvinen"_s, u"Agnieszka Krzy\u017Canowska"_s,
        u"Venkata Ramana Reddy"_s };
    QTest::newRow("a letter's names signed below its reference list")
        << letterHead + letterReferences + signature << QList<int>(13, -1) << QString()
        << signers;
    QTest::newRow("a letter's names signed above its reference list, one read as names")
        << u"<size 10>CORRESPONDENCE\n<size 14>Graph Neural Networks\n<size 10>Dear Editor,\n"
           "we describe the data.\nXiaoming L. Zhao\nSoo-ah Dekker\nSchool of Physics, Vietnam "
           "National University, Hanoi, Vietnam\n"_s
            + letterReferences
        << QList<int> { -1, -1, -1, -1, 1, -1, -1, -1, -1, -1 } << QString()
        << QStringList { u"Xiaoming L Zhao"_s, u"Soo-ah Dekker"_s };
    // The page's foot and the next page's head set their numbers between the signature's
    // lines where the letter runs over its first page.
    QTest::newRow("a letter's names parted by the pages' numbers")
        << letterHead + letterReferences
            + u"Juha-Pekka J\u00E4rvinen\nAgnieszka Krzy\u017Canowska\n1051\n1052\nVenkata Ramana "
              "Reddy\nCairo University, Giza, Egypt\nE-mail: j.jarvinen@lakeside.ac.uk"_s
        << QList<int>(15, -1) << QString() << signers;
    QTest::newRow("a letter's names parted by the pages' numbers from their address")
        << letterHead + letterReferences
            + u"Juha-Pekka J\u00E4rvinen\nAgnieszka Krzy\u017Canowska\nVenkata Ramana Reddy\n1\n2\n"
              "Cairo University, Giza, Egypt\nE-mail: j.jarvinen@lakeside.ac.uk"_s
        << QList<int>(15, -1) << QString() << signers;
    QTest::newRow("a letter's names parted by the foot's DOI from their address")
        << letterHead + letterReferences
            + u"Juha-Pekka J\u00E4rvinen\nAgnieszka Krzy\u017Canowska\nVenkata Ramana Reddy\n"
              "DOI: 10.1103/PhysRevE.106.081864 1051\n1052\nCairo University, Giza, Egypt\n"
              "E-mail: j.jarvinen@lakeside.ac.uk"_s
        << QList<int>(15, -1) << QString() << signers;
    // The address names its institution by no word of an institution's: its town and country
    // after commas tell.
    QTest::newRow("a letter's names over an acronym's institution, town and country")
        << letterHead + letterReferences
            + u"Wiremu Tamm\nSoo-ah Oyelaran\nNgozi Bianchi\nKU Leuven, Leuven, Belgium\n"
              "E-mail: w.tamm@riverbend.org"_s
        << QList<int>(13, -1) << QString()
        << QStringList { u"Wiremu Tamm"_s, u"Soo-ah Oyelaran"_s, u"Ngozi Bianchi"_s };
    QTest::newRow("a letter's salutation alone marks it")
        << u"<size 14>Graph Neural Networks\n<size 10>To the Editor:\nwe describe the data.\n"
           "Mei-Ling Hsu\nRoyal Netherlands Institute for Sea Research, Texel, Netherlands"_s
        << QList<int>(5, -1) << QString() << QStringList { u"Mei-Ling Hsu"_s };
    // The letter's names above its text are kept; a reply below it signs for its own authors.
    QTest::newRow("a letter's names above its text stay")
        << u"<size 10>Letter to the Editor\n<size 14>Graph Neural Networks\n<size 10>Anna Berg "
           "and Tomas Lind\nKyoto University, Kyoto, Japan\nDear Editor,\nwe describe the data.\n"_s
            + letterReferences + signature
        << QList<int> { -1, 2, 1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 } << u"Graph Neural Networks"_s
        << QStringList { u"Anna Berg"_s, u"Tomas Lind"_s };
    QTest::newRow("a reply's names below a letter signed by none")
        << letterHead + u"Reply\nwe thank the authors of the letter.\n"_s + signature
        << QList<int>(12, -1) << QString() << QStringList {};
    // No letter: names over an address below the text are no authors, nor are the names of
    // the acknowledgements and a reference list.
    QTest::newRow("names over an address below a paper that is no letter")
        << u"<size 14>Graph Neural Networks\n<size 10>1 Introduction\nwe describe the data.\n"_s
            + letterReferences + signature
        << QList<int>(11, -1) << QString() << QStringList {};
    // An article of the humanities signed at its first page's foot below its text, each name
    // over its institution and e-mail, where no names stand above the text.
    const QString articleSignature = u"Mei-Ling Hsu\nRoyal Netherlands Institute for Sea Research, "
                                     "Texel, Netherlands\nm.hsu@lakeside.ac.uk\nJuha-Pekka "
                                     "J\u00E4rvinen\nCairo University, Giza, Egypt\n"_s;
    QTest::newRow("an article's names signed at the page's foot, each over its institution")
        << u"<size 10>History and Theory, 1997, 12(1), 1400\u20131403\n<size 14>Graph Neural "
           "Networks\n<size 10>Abstract. We describe the data, the method and the experiments.\n"
           "we describe the data in turn.\n"_s
            + articleSignature
        << QList<int> { -1, 2, -1, -1, -1, -1, -1, -1, -1 } << u"Graph Neural Networks"_s
        << QStringList { u"Mei-Ling Hsu"_s, u"Juha-Pekka J\u00E4rvinen"_s };
    // The institution's name holds no word of an institution's: its town and country tell.
    QTest::newRow("an article's name signed over an acronym's institution, town and country")
        << u"<size 10>History and Theory, 1997, 12(1), 1400\u20131403\n<size 14>Graph Neural "
           "Networks\n<size 10>Abstract. We describe the data, the method and the experiments.\n"
           "we describe the data in turn.\n"_s
            + u"Ana Sof\u00EDa Ito\nKAIST, Daejeon, South Korea\na.ito@valmont.fr\n"_s
        << QList<int> { -1, 2, -1, -1, -1, -1, -1 } << u"Graph Neural Networks"_s
        << QStringList { u"Ana Sof\u00EDa Ito"_s };
    // The classifiers' title that takes in the text's last paragraph over the signature is
    // none; the rules elsewhere read the title above the abstract.
    QTest::newRow("the text's last paragraph over the signature, labelled title, is none")
        << u"<size 10>History and Theory 22(2) (1994): 31\u201335\n<size 20>Estimation and "
           "detection of soil moisture\n<size 10>Abstract. We describe the data, the method and "
           "the experiments in turn.\nKeywords: spectroscopy, survey methodology\n<size 11>in "
           "the field. We describe the data, the method and the experiments in turn, and "
           "discuss\nthe results in the light of earlier studies. Our findings suggest that the "
           "approach\nperforms well across a wide range of conditions. Several limitations "
           "remain.\ncompared with the effects reported here.\n<size 10>"_s
            + articleSignature
        << QList<int> { -1, -1, -1, -1, -1, -1, -1, 2, 1, -1, -1, -1, -1 } << QString()
        << QStringList { u"Mei-Ling Hsu"_s, u"Juha-Pekka J\u00E4rvinen"_s };
    QTest::newRow("a letter's acknowledgements and references name no signers")
        << letterHead
            + u"Acknowledgements\nWe thank Juha-Pekka J\u00E4rvinen and Venkata Ramana Reddy.\n"_s
            + letterReferences + u"Cairo University, Giza, Egypt"_s
        << QList<int>(11, -1) << QString() << QStringList {};
    QTest::newRow("a journal's name in the head read as a name, the list below the title")
        << u"<size 9>Green Chemistry\n<size 18>Deep learning\n<size 12>Sabine Nkosi <size 7>ad "
           "<size 12>, Elizabeth Girard <size 7>\u2217b <size 12>and Vesna Kaya <size 7>bc"_s
            + body + body
        << QList<int> { 1, 2, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Sabine Nkosi"_s, u"Elizabeth Girard"_s, u"Vesna Kaya"_s };
    // The paper's own citation in a margin box gives the title's words again, then the
    // journal's after a full stop.
    QTest::newRow("a line of the paper's citation that goes on with the title's words")
        << u"<size 18>Towards Molecular Imputation of Solar Cells\nand Protein Folding Using "
           "Causal\nCalibration in H2O\n<size 12>Chiamaka S. Adeyemi-Cole 1,2 , Keoni C. "
           "\u017Demaityt\u0117 2\n<size 10>1 Institute of Applied Mechanics, University of "
           "Tasmania, Hobart, AUSTRALIA\n<size 7>Citation: Adeyemi-Cole CS,\n\u017Demaityt\u0117 "
           "KC (2008) Towards\nMolecular Imputation of Solar\nCells and Protein Folding Using\n"
           "Causal Calibration in H2O. Royal\nSociety Open Science 178(2):"_s
            + body + body
        << QList<int> { 2, 2, 2, 1, -1, -1, 1, -1, -1, 1, -1, -1, -1, -1, -1 }
        << u"Towards Molecular Imputation of Solar Cells and Protein Folding Using Causal "
           "Calibration in H2O"_s
        << QStringList { u"Chiamaka S Adeyemi-Cole"_s, u"Keoni C \u017Demaityt\u0117"_s };
    QTest::newRow("an institution's name over its town and country in a note, one a line")
        << u"<size 18>Deep learning\n<size 12>Katr\u00EDn Huynh, FRCSEd 1\nWendeline Okonkwo, MD "
           u"2\n"
           "<size 10>1 KU Leuven, Leuven, Belgium\n<size 8>Correspondence:\nKatr\u00EDn Huynh,\n"
           "k.huynh@eastmoor.edu\nKU Leuven,\nLeuven,\nBelgium."_s
            + body + body
        << QList<int> { 2, 1, 1, -1, -1, 1, -1, 1, 1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Katr\u00EDn Huynh"_s, u"Wendeline Okonkwo"_s };
    QTest::newRow("boxes one below the other in one face, each name over its address and e-mail")
        << u"<size 18>Deep learning\n<size 10>Huong Kallio\nGraduate School of Education\nMiddle "
           "East Technical University\nAnkara, Turkey\n<size 7>h.kallio@valmont.fr\n<size "
           "10>Nikos Williams\nFaculty of Education\nCharles University\nPrague, Czech "
           "Republic\n<size 7>n.williams@northbridge.edu\n<size 10>Meera Rautio\nDepartment of "
           "Teacher Education\nUniversity of Oslo\n<size 7>m.rautio@lakeside.ac.uk"_s
            + body + body
        << QList<int> { 2, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 }
        << u"Deep learning"_s
        << QStringList { u"Huong Kallio"_s, u"Nikos Williams"_s, u"Meera Rautio"_s };
    // The last box runs over to the next page, below page 1's foot, the page number and the
    // running head set larger.
    QTest::newRow("boxes whose last runs over below the next page's running head")
        << u"<size 18>Deep learning\n<size 10>Huong Kallio,\n<size 8>Middle East Technical "
           "University, Ankara, Turkey\n<size 10>Nikos Williams,\n<size 8>Faculty of Education, "
           "Charles University, Prague, Czech Republic\n<size 7>Corresponding author: Huong "
           "Kallio\nh.kallio@valmont.fr\n<size 14>2\nKallio et al.\n<size 10>And Meera Rautio\n"
           "<size 8>Department of Teacher Education, University of Oslo, Oslo, Norway"_s
            + body + body
        << QList<int>(15, -1) << u"Deep learning"_s
        << QStringList { u"Huong Kallio"_s, u"Nikos Williams"_s, u"Meera Rautio"_s };
    // The archive's stamp in the margin, set larger than the title, is read as a line of its
    // own above the title or below it.
    QTest::newRow("an archive's stamp above the title")
        << u"<size 20>arXiv:1310.14258v3 [econ.EM] 16 Oct 2013\n<size 17>Crop yields: A "
           "randomised trial\n<size 12>Maria Petrov\n<size 10>body text"_s
        << QList<int> { 2, 2, 1, -1 } << u"Crop yields: A randomised trial"_s
        << QStringList { u"Maria Petrov"_s };
    QTest::newRow("an archive's old stamp below the title")
        << u"<size 17>Frugal Inference of Coastal Erosion\n<size 20>arXiv:stat/9404299v2 "
           "[stat.ML] 23 Apr 1994\n<size 12>Maria Petrov\n<size 10>body text"_s
        << QList<int> { 2, 2, 1, -1 } << u"Frugal Inference of Coastal Erosion"_s
        << QStringList { u"Maria Petrov"_s };
    // A list below the title, its marks after the names, whose last line break falls inside
    // a name: the name is read across the break.
    QTest::newRow("a family name of two broken at its hyphen before its marks")
        << u"<size 18>Deep learning\n<size 12>Jos\u00E9 Luis H\u00E4m\u00E4l\u00E4inen <size 7>a "
           "<size 12>, Yusuf Olawale <size 7>b <size 12>, P. Deshpande <size 7>b <size 12>and N. "
           "Adebayo-\nHughes <size 7>\u2217a"_s
            + body + body
        << QList<int> { 2, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Jos\u00E9 Luis H\u00E4m\u00E4l\u00E4inen"_s, u"Yusuf Olawale"_s,
               u"P Deshpande"_s, u"N Adebayo-Hughes"_s };
    QTest::newRow("a family name broken at its hyphen, a later name broken in the list")
        << u"<size 18>Deep learning\n<size 12>C. Reyes 1,2 , R. F. dos Santos Lima 3,2 , "
           "Marie-\u00C8ve W. L\u00E9vesque-\nRoy 1 , X. Wang 4,1* , Nur Amalina\nbinti Razak "
           "1,2 , Rahel D. Fairweather 2"_s
            + body + body
        << QList<int> { 2, -1, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"C Reyes"_s, u"R F dos Santos Lima"_s,
               u"Marie-\u00C8ve W L\u00E9vesque-Roy"_s, u"X Wang"_s, u"Nur Amalina binti Razak"_s,
               u"Rahel D Fairweather"_s };
    QTest::newRow("hyphenated initials before the break, the family name below")
        << u"<size 18>Deep learning\n<size 12>A. C. Papadopoulos <size 7>a,b <size 12>, O. G. "
           "Ferreira-Lund <size 7>c <size 12>, M.-j.\nDelacroix-Marchal <size 7>a,b* <size 12>, H. "
           "Fern\u00E1ndez <size 7>b"_s
            + body + body
        << QList<int> { 2, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"A C Papadopoulos"_s, u"O G Ferreira-Lund"_s, u"M-j Delacroix-Marchal"_s,
               u"H Fern\u00E1ndez"_s };
    QTest::newRow("given names with a particle, the family name alone on the next line")
        << u"<size 18>Deep learning\n<size 12>Sabine Nkosi <size 7>ad <size 12>, Elizabeth Girard "
           "<size 7>\u2217b <size 12>and Nour El Houda\nBenali <size 7>bc"_s
            + body + body
        << QList<int> { 2, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Sabine Nkosi"_s, u"Elizabeth Girard"_s, u"Nour El Houda Benali"_s };
    QTest::newRow("marks after the comma, a given name alone before the break")
        << u"<size 18>Deep learning\n<size 12>Chiara P. Tamm, <size 7>ab <size 12>Nikos S. Haile, "
           "<size 7>a <size 12>Hartmut\nN. Ku\u017Aniarz, <size 7>\u2217cb <size 12>Valdis R. "
           "Hrab\u011B <size 7>ac"_s
            + body + body
        << QList<int> { 2, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << QStringList { u"Chiara P Tamm"_s, u"Nikos S Haile"_s, u"Hartmut N Ku\u017Aniarz"_s,
               u"Valdis R Hrab\u011B"_s };
    const QString givenAndInitial = u"<size 18>Deep learning\n<size 12>I. Fitzgerald, <size "
                                    "7>ab <size 12>Minh Ch\u00E2u \u0110inh, <size 7>cd <size "
                                    "12>K. Kaya, <size 7>d <size 12>M. Vilhj\u00E1lmsd\u00F3ttir "
                                    "<size 7>\u2217c <size 12>and Zihan F.\nLopez-Garcia <size "
                                    "7>ad"_s
        + body + body;
    const QStringList givenAndInitialNames { u"I Fitzgerald"_s, u"Minh Ch\u00E2u \u0110inh"_s,
        u"K Kaya"_s, u"M Vilhj\u00E1lmsd\u00F3ttir"_s, u"Zihan F Lopez-Garcia"_s };
    QTest::newRow("a given name and initial before the break, the family name below")
        << givenAndInitial << QList<int> { 2, -1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << givenAndInitialNames;
    QTest::newRow("a given name and initial before the break, only the first line labelled")
        << givenAndInitial << QList<int> { 2, 1, -1, -1, -1, -1, -1 } << u"Deep learning"_s
        << givenAndInitialNames;
    // A row of names, each with its symbol, whose last name wraps below its given name, read
    // with the row's other names between the two.
    const QString wrappedBox
        = u"<size 18>Genetic Forecasting for Solar Cells\n<size 15>Ottokar Silva <size "
          "6>\u2020\n<size 15>Olga\n<size 15>Xiulan Park <size 6>\u2021 <size 15>Gintaras "
          "Hashimoto <size 6>\u00A7\n<size 15>%1 <size 6>\u00B6\n<size 9>December 3, 2010"_s
        + body;
    QTest::newRow("a row's last name wrapped past the row's names, its family name unlabelled")
        << wrappedBox.arg(u"Novak"_s) << QList<int> { 2, 1, 1, 1, -1, -1, -1, -1 }
        << u"Genetic Forecasting for Solar Cells"_s
        << QStringList { u"Ottokar Silva"_s, u"Xiulan Park"_s, u"Gintaras Hashimoto"_s,
               u"Olga Novak"_s };
    QTest::newRow("a row's last name wrapped past the row's names, its family name labelled")
        << wrappedBox.arg(u"Novak"_s) << QList<int> { 2, 1, 1, 1, 1, -1, -1, -1 }
        << u"Genetic Forecasting for Solar Cells"_s
        << QStringList { u"Ottokar Silva"_s, u"Xiulan Park"_s, u"Gintaras Hashimoto"_s,
               u"Olga Novak"_s };
    // A row of names, each with its symbol, read a box to a line, whose last name wraps below
    // its given name.
    const QString wrappedLastBox
        = u"<size 18>Genetic Forecasting for Solar Cells\n<size 15>Ottokar Silva <size "
          "6>\u2020\n<size 15>Xiulan Park <size 6>\u2021\n<size 15>Gintaras da Costa <size "
          "6>\u00A7\n<size 15>Olga\n<size 15>Jovanovi\u0107 <size 6>\u00B6\n<size 9>December 3, "
          "2010"_s
        + body;
    QTest::newRow("a row's last name wrapped below its given name, read a box to a line")
        << wrappedLastBox << QList<int> { 2, 1, 1, -1, -1, -1, -1, -1, -1 }
        << u"Genetic Forecasting for Solar Cells"_s
        << QStringList { u"Ottokar Silva"_s, u"Xiulan Park"_s, u"Gintaras da Costa"_s,
               u"Olga Jovanovi\u0107"_s };
    // Two rows of two names, each with its note's mark, read a column at a time; marks out of
    // the notes' order where no reading down the columns explains it are left as they stand.
    const QString rowsOfMarkedNames = u"<size 17>How Interpretable Is Attribution of\n"
                                      "Cancer Screening?\n"
                                      "<size 12>Ana Sof\u00EDa Lopez-Garcia <size 7>%1\n"
                                      "<size 12>Femke ter Haar <size 7>%2\n"
                                      "<size 12>Ananya Venkatesan <size 7>%3\n"
                                      "<size 12>Wilhelm Cholmondeley <size 7>%4\n"
                                      "<size 9>First version: June 2005\nAbstract\n"_s;
    QTest::newRow("rows of names with their notes' marks read down the columns")
        << rowsOfMarkedNames.arg(u"\u2217"_s, u"\u2021"_s, u"\u2020"_s, u"\u00A7"_s)
        << QList<int> { 2, 2, 1, 1, 1, 1, -1, -1 }
        << u"How Interpretable Is Attribution of Cancer Screening?"_s
        << QStringList { u"Ana Sof\u00EDa Lopez-Garcia"_s, u"Ananya Venkatesan"_s,
               u"Femke ter Haar"_s, u"Wilhelm Cholmondeley"_s };
    QTest::newRow("names whose marks no reading down the columns explains")
        << rowsOfMarkedNames.arg(u"\u2020"_s, u"\u2217"_s, u"\u2021"_s, u"\u00A7"_s)
        << QList<int> { 2, 2, 1, 1, 1, 1, -1, -1 }
        << u"How Interpretable Is Attribution of Cancer Screening?"_s
        << QStringList { u"Ana Sof\u00EDa Lopez-Garcia"_s, u"Femke ter Haar"_s,
               u"Ananya Venkatesan"_s, u"Wilhelm Cholmondeley"_s };
}

void TestSvmMetadataExtractor::resultFromLabels()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, labels);
    QFETCH(QString, title);
    QFETCH(QStringList, authors);
    const SvmMetadataExtractor::AnnotatedLines annotated
        = m_untrained->tokenize(text, false, nullptr);
    QCOMPARE(annotated.lines.size(), labels.size());
    QList<LineClassifier::LineType> lineTypes;
    for (int label : std::as_const(labels))
        lineTypes.append(LineClassifier::LineType(label));
    const SvmMetadataExtractor::Result result = m_untrained->resultFromLabels(annotated, lineTypes);
    QCOMPARE(result.title, title);
    QCOMPARE(result.authors.join(u"; "_s), authors.join(u"; "_s));
}

void TestSvmMetadataExtractor::joinBrokenWords_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("joined");

    QTest::newRow("a word the lists know whole")
        << u"Classification of House- hold Consumption?"_s
        << u"Classification of Household Consumption?"_s;
    QTest::newRow("two broken words, one a compound")
        << u"Semi- supervised Classification of Consump- tion Data"_s
        << u"Semi- supervised Classification of Consumption Data"_s;
    QTest::newRow("a hyphen left open before a conjunction")
        << u"Pre- and Post-Operative Care"_s << u"Pre- and Post-Operative Care"_s;
    QTest::newRow("a hyphen before a capital") << u"Low- Cost Control"_s << u"Low- Cost Control"_s;
    QTest::newRow("a piece no list knows before a name's particle")
        << u"Forecasting Groundwa- ter Flow"_s << u"Forecasting Groundwater Flow"_s;
    QTest::newRow("a known word before a name's particle that is a word too")
        << u"Top- ten Lists"_s << u"Top- ten Lists"_s;
    QTest::newRow("no hyphen") << u"Household Consumption"_s << u"Household Consumption"_s;
}

// The rules' title, its lines joined with blanks, has the words that a line break hyphenated
// whole again as the classifier's titles do.
void TestSvmMetadataExtractor::joinBrokenWords()
{
    QFETCH(QString, title);
    QFETCH(QString, joined);
    QCOMPARE(m_untrained->joinBrokenWords(title), joined);
}

void TestSvmMetadataExtractor::monthOpeningName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("givenName");

    QTest::newRow("before a family name") << u"Jun Takahashi"_s << true;
    QTest::newRow("in a list of names") << u"May Chen, Nadia Brandt"_s << true;
    QTest::newRow("before a year") << u"Jun 2019"_s << false;
    QTest::newRow("after a day") << u"Received 12 Jun Revised"_s << false;
    QTest::newRow("before a word of the dictionary") << u"June Meeting"_s << false;
    QTest::newRow("at a line's end") << u"Jun\nTakahashi"_s << false;
}

void TestSvmMetadataExtractor::monthOpeningName()
{
    QFETCH(QString, text);
    QFETCH(bool, givenName);
    const SvmMetadataExtractor::AnnotatedLines annotated
        = m_untrained->tokenize(text, false, nullptr);
    QVERIFY(!annotated.lines.isEmpty());
    // The month's token: the first, or the one after the day.
    int month = annotated.lines.first().first;
    while (!annotated.lines.first().tokens.at(month).text.startsWith(u'J')
        && !annotated.lines.first().tokens.at(month).text.startsWith(u'M'))
        ++month;
    const TokenFeatureMap &features = annotated.tokenFeatures;
    QCOMPARE(features.hasFeature(month, FeatureEnum::WordList_FirstName), givenName);
    QCOMPARE(features.hasFeature(month, FeatureEnum::WordList_Month), !givenName);
}

void TestSvmMetadataExtractor::installedModelsFitTheFeatureLayout_data()
{
    QTest::addColumn<bool>("context");
    QTest::newRow("independent model") << false;
    QTest::newRow("context model") << true;
}

// A model trained before the feature vocabulary changed would classify unrelated numbers.
void TestSvmMetadataExtractor::installedModelsFitTheFeatureLayout()
{
    QFETCH(bool, context);
    const LibSvmModelInfo &model = context ? m_context : m_independent;
    const LibSvmClassifier classifier(model.modelFile, model.rangeFile);
    QVERIFY(classifier.isValid());
    QCOMPARE(classifier.scalingData().size(),
        LineClassifier::featureCount(
            context ? LineClassifier::ContextModel : LineClassifier::IndependentModel)
            + 1);
}

void TestSvmMetadataExtractor::extractFindsTitleAndAuthors()
{
    const QString text = readFixture(QFINDTESTDATA("data/first-pages.txt"));
    QVERIFY(!text.isEmpty());
    m_log.takeNew();
    const SvmMetadataExtractor::Result result = m_trained->extract(text, nullptr);
    QCOMPARE(result.title, u"Seasonal drift of plankton communities along the northern shelf"_s);
    QCOMPARE(
        result.authors, (QStringList { u"Maria Garcia"_s, u"John Smith"_s, u"Laura Rossi"_s }));
    const QString log = m_log.takeNew();
    QVERIFY2(!log.contains(u"Could not"_s) && !log.contains(u"out of range"_s), qPrintable(log));
}

void TestSvmMetadataExtractor::extractWithMissingModels_data()
{
    QTest::addColumn<bool>("independent");
    QTest::addColumn<QString>("contextModel");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("logged");

    const QString page = readFixture(QFINDTESTDATA("data/first-pages.txt"));
    QTest::newRow("no independent model: empty result")
        << false << m_context.modelFile << page << false
        << u"Could not load independent line model file"_s;
    QTest::newRow("no context model named: independent labels, nothing logged")
        << true << QString() << page << true << QString();
    QTest::newRow("context model does not load: independent labels")
        << true << outputPath(u"missing-context.model"_s) << page << true
        << u"Could not load context line model file"_s;
    QTest::newRow("empty text") << true << m_context.modelFile << QString() << false << QString();
}

void TestSvmMetadataExtractor::extractWithMissingModels()
{
    QFETCH(bool, independent);
    QFETCH(QString, contextModel);
    QFETCH(QString, text);
    QFETCH(bool, found);
    QFETCH(QString, logged);

    const SvmMetadataExtractor extractor(independent ? m_independent : LibSvmModelInfo(),
        { contextModel, contextModel.isEmpty() ? QString() : m_context.rangeFile });
    m_log.takeNew();
    const SvmMetadataExtractor::Result result = extractor.extract(text, nullptr);
    const QString log = m_log.takeNew();
    QCOMPARE(!result.title.isEmpty(), found);
    if (!found)
        QVERIFY(result.authors.isEmpty());
    if (logged.isEmpty())
        QVERIFY2(!log.contains(u"model file"_s), qPrintable(log));
    else
        QVERIFY2(log.contains(logged), qPrintable(log));
}

// The models are kept after the first extract: later calls neither read nor need the files.
void TestSvmMetadataExtractor::modelsAreReadOnce()
{
    const QString text = readFixture(QFINDTESTDATA("data/first-pages.txt"));
    QVERIFY(!text.isEmpty());
    QTemporaryDir copies;
    QVERIFY(copies.isValid());
    const auto copy = [&copies](const QString &path) {
        const QString target = copies.filePath(QFileInfo(path).fileName());
        return QFile::copy(path, target) ? target : QString();
    };
    const LibSvmModelInfo independent { copy(m_independent.modelFile),
        copy(m_independent.rangeFile) };
    const LibSvmModelInfo context { copy(m_context.modelFile), copy(m_context.rangeFile) };
    for (const QString &path : { independent.modelFile, independent.rangeFile,
             context.modelFile, context.rangeFile })
        QVERIFY(!path.isEmpty());

    const SvmMetadataExtractor extractor(independent, context);
    const SvmMetadataExtractor::Result first = extractor.extract(text, nullptr);
    QVERIFY(!first.title.isEmpty());
    QVERIFY(!first.authors.isEmpty());
    for (const QString &path : { independent.modelFile, independent.rangeFile,
             context.modelFile, context.rangeFile })
        QVERIFY(QFile::remove(path));

    m_log.takeNew();
    const SvmMetadataExtractor::Result second = extractor.extract(text, nullptr);
    QCOMPARE(second.title, first.title);
    QCOMPARE(second.authors, first.authors);
    const QString log = m_log.takeNew();
    QVERIFY2(!log.contains(u"Could not"_s), qPrintable(log));
}

void TestSvmMetadataExtractor::filter_data()
{
    QTest::addColumn<QStringList>("authors");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("two plain names") << QStringList { u"Maria Garcia"_s, u"John Smith"_s }
                                     << QStringList { u"Maria Garcia"_s, u"John Smith"_s };
    QTest::newRow("one string with two names and marks")
        << QStringList { u"Maria Garcia1, John Smith2"_s }
        << QStringList { u"Maria Garcia"_s, u"John Smith"_s };
    QTest::newRow("a name that reads as one only among others, one an item")
        << QStringList { u"Eshe Ong"_s, u"Le Pietil\u00e4inen"_s, u"Xiaoming G. Wong"_s }
        << QStringList { u"Eshe Ong"_s, u"Le Pietil\u00e4inen"_s, u"Xiaoming G Wong"_s };
    QTest::newRow("a name that reads as one only among others, the last item")
        << QStringList { u"Eshe Ong"_s, u"Le Pietil\u00e4inen"_s }
        << QStringList { u"Eshe Ong"_s, u"Le Pietil\u00e4inen"_s };
    QTest::newRow("a place among names stays out")
        << QStringList { u"Eshe Ong"_s, u"Le Mans"_s } << QStringList { u"Eshe Ong"_s };
    QTest::newRow("single surnames give nothing")
        << QStringList { u"Smith, Jones and Brown"_s } << QStringList {};
    QTest::newRow("nothing") << QStringList {} << QStringList {};
}

void TestSvmMetadataExtractor::filter()
{
    QFETCH(QStringList, authors);
    QFETCH(QStringList, names);
    QCOMPARE(m_untrained->filter(authors), names);
}

void TestSvmMetadataExtractor::filterTitle_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("filtered");
    QTest::newRow("outer and inner white space")
        << u"  Deep learning\n for\tparsing  "_s << u"Deep learning for parsing"_s;
    QTest::newRow("plain") << u"Deep learning"_s << u"Deep learning"_s;
}

void TestSvmMetadataExtractor::filterTitle()
{
    QFETCH(QString, title);
    QFETCH(QString, filtered);
    QCOMPARE(m_untrained->filterTitle(title), filtered);
}

QTEST_GUILESS_MAIN(TestSvmMetadataExtractor)
#include "tst_SvmMetadataExtractor.moc"
