#include <new-metadata-extraction/FeatureEnum.h>
#include <new-metadata-extraction/SvmMetadataExtractor.h>

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

class TestLineClassifier : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void featureVector_data();
    void featureVector();
    void featureVectorsOfAllLines_data();
    void featureVectorsOfAllLines();

private:
    std::unique_ptr<SvmMetadataExtractor> m_extractor;
};

void TestLineClassifier::initTestCase()
{
    m_extractor = std::make_unique<SvmMetadataExtractor>(LibSvmModelInfo(), LibSvmModelInfo());
}

void TestLineClassifier::featureVector_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("libsvmIndex");
    QTest::addColumn<double>("value");

    const QString three = u"Header line\n<b>Deep</b> learning works .\nbody text"_s;
    const int independent = LineClassifier::IndependentModel;
    const int context = LineClassifier::ContextModel;
    QTest::newRow("one period in four tokens") << three << 1 << independent << 11 << 0.25;
    QTest::newRow("first capital in four tokens") << three << 1 << independent << 1 << 0.25;
    QTest::newRow("bold share") << three << 1 << independent << 28 << 0.25;
    QTest::newRow("relative position of the middle line") << three << 1 << independent << 30 << 0.5;
    QTest::newRow("relative position of the last line") << three << 2 << context << 30 << 1.0;
    QTest::newRow("context flag previous is author reads 1") << three << 1 << context << 41 << 1.0;
    QTest::newRow("context flag previous is title absent") << three << 1 << context << 42 << 0.0;
}

void TestLineClassifier::featureVector()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(int, type);
    QFETCH(int, libsvmIndex);
    QFETCH(double, value);

    const SvmMetadataExtractor::AnnotatedLines annotated
        = m_extractor->tokenize(text, false, nullptr);
    LineContextFeatureMap contextFeatures;
    contextFeatures.addFeature(line, FeatureEnum::Context_PreviousIsAuthor, true);
    const LineClassifier classifier { QString(), QString(), LineClassifier::ModelType(type) };
    QVERIFY(!classifier.isValid());
    const QVector<double> vector = classifier.getFeatureVector(line, annotated.lines.at(line),
        annotated.lineFeatures, annotated.tokenFeatures, &contextFeatures);
    QCOMPARE(vector.size(), type == LineClassifier::ContextModel ? 48 : 40);
    QCOMPARE(vector.at(libsvmIndex - 1) + 1, value + 1);
}

void TestLineClassifier::featureVectorsOfAllLines_data()
{
    QTest::addColumn<int>("type");
    QTest::newRow("independent model") << int(LineClassifier::IndependentModel);
    QTest::newRow("context model") << int(LineClassifier::ContextModel);
}

// The vectors of all lines, built in one pass, are each line's own vector.
void TestLineClassifier::featureVectorsOfAllLines()
{
    QFETCH(int, type);
    const QString text = u"<b>Journal of Alpine Botany</b> 12 (2019) 101-117\n\n"
                         "Growth Patterns of Alpine Meadow Plants : A Study ?\n"
                         "Marianne Kessler , Tobias van der Lindqvist and J. R. Smith\n"
                         "<i>Institute of Mountain Botany , University of Innsbruck</i>\n"
                         "marianne.kessler@example.org www.example.org\n"
                         "We followed meadow plants through six seasons in 2012 and 2013 .\n"
                         "KEYWORDS alpine , meadow\n"_s;
    const SvmMetadataExtractor::AnnotatedLines annotated
        = m_extractor->tokenize(text, false, nullptr);
    QVERIFY(annotated.lines.size() > 5);
    LineContextFeatureMap contextFeatures;
    contextFeatures.addFeature(2, FeatureEnum::Context_PreviousIsTitle, true);
    contextFeatures.addFeature(2, FeatureEnum::Context_FontSizeRelativeToPreviousLine, -0.25);

    const LineClassifier classifier { QString(), QString(), LineClassifier::ModelType(type) };
    const QVector<QVector<double>> vectors = classifier.featureVectors(
        annotated.lines, annotated.lineFeatures, annotated.tokenFeatures, &contextFeatures);
    QCOMPARE(vectors.size(), annotated.lines.size());
    for (int i = 0; i < annotated.lines.size(); ++i) {
        QCOMPARE(vectors.at(i),
            classifier.getFeatureVector(i, annotated.lines.at(i), annotated.lineFeatures,
                annotated.tokenFeatures, &contextFeatures));
    }
    // The context model's vectors are the independent model's with the context features
    // appended, so that the lines' own features are made once for both.
    if (type == LineClassifier::ContextModel) {
        const LineClassifier independent { QString(), QString(), LineClassifier::IndependentModel };
        QCOMPARE(LineClassifier::withContextFeatures(
                     independent.featureVectors(
                         annotated.lines, annotated.lineFeatures, annotated.tokenFeatures, nullptr),
                     contextFeatures),
            vectors);
    }
}

QTEST_GUILESS_MAIN(TestLineClassifier)
#include "tst_LineClassifier.moc"
