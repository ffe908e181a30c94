#include "LogCapture.h"

#include <new-metadata-extraction/LibSvmClassifier.h>

#include <shared/Locations.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <vector>

#include <svm.h>

using namespace Qt::StringLiterals;

namespace {

struct Probe
{
    int index;
    double value;
    double scaled;
};

QString rangeLines(int first, int last)
{
    QString text = u"x\n-1 1\n"_s;
    for (int index = first; index <= last; ++index)
        text += u"%1 0 2\n"_s.arg(index);
    return text;
}

void quiet(const char *) { }

// Trains a linear model on one feature, already scaled to -1 ... 1: -1 is an other line, 0 an
// author line, 1 a title line.
bool trainOneFeatureModel(const QString &path)
{
    const std::vector<double> x { -1, -0.9, -0.05, 0, 0.05, 0.9, 1 };
    std::vector<double> labels { -1, -1, 1, 1, 1, 2, 2 };
    std::vector<std::vector<svm_node>> nodes;
    std::vector<svm_node *> rows;
    for (double value : x)
        nodes.push_back({ svm_node { 1, value }, svm_node { -1, 0 } });
    for (auto &row : nodes)
        rows.push_back(row.data());
    svm_problem problem { int(x.size()), labels.data(), rows.data() };
    svm_parameter parameter {};
    parameter.svm_type = C_SVC;
    parameter.kernel_type = LINEAR;
    parameter.C = 100;
    parameter.eps = 0.001;
    parameter.cache_size = 10;
    parameter.shrinking = 1;
    svm_set_print_string_function(&quiet);
    if (svm_check_parameter(&problem, &parameter))
        return false;
    svm_model *model = svm_train(&problem, &parameter);
    const bool saved = svm_save_model(QFile::encodeName(path).constData(), model) == 0;
    svm_free_and_destroy_model(&model);
    return saved;
}

// Unscaled features that the classifier's scaling turns back into the support vector's values
// (up to rounding): a line of the training data.
QVector<double> unscaledSupportVector(
    const LibSvmClassifier &classifier, const svm_node *node, int dimension)
{
    QVector<double> features(dimension, 0.0);
    const QVector<LibSvmClassifier::ScalingData> scaling = classifier.scalingData();
    for (int k = 0; k < dimension; ++k)
        features[k] = scaling.value(k + 1).centre;
    for (; node->index != -1; ++node) {
        const LibSvmClassifier::ScalingData entry = scaling.value(node->index);
        if (node->index <= dimension && entry.factor != 0)
            features[node->index - 1] = entry.centre + node->value / entry.factor;
    }
    return features;
}

// Unscaled features whose scaled values are, feature by feature, the value most of the model's
// support vectors have (the lowest such value where several are as common).
QVector<double> commonFeatures(
    const LibSvmClassifier &classifier, const svm_model *model, int dimension)
{
    QVector<QMap<double, int>> counts(dimension);
    for (int s = 0; s < model->l; ++s) {
        QVector<double> values(dimension, 0.0);
        for (const svm_node *node = model->SV[s]; node->index != -1; ++node) {
            if (node->index <= dimension)
                values[node->index - 1] = node->value;
        }
        for (int k = 0; k < dimension; ++k)
            ++counts[k][values.at(k)];
    }
    QVector<double> features(dimension);
    const QVector<LibSvmClassifier::ScalingData> scaling = classifier.scalingData();
    for (int k = 0; k < dimension; ++k) {
        double value = 0;
        int most = 0;
        for (auto it = counts.at(k).cbegin(); it != counts.at(k).cend(); ++it) {
            if (it.value() > most) {
                most = it.value();
                value = it.key();
            }
        }
        const LibSvmClassifier::ScalingData entry = scaling.value(k + 1);
        features[k] = entry.factor == 0 ? entry.centre : entry.centre + value / entry.factor;
    }
    return features;
}

// Features across the training range and up to spread beyond its centre (scaled), some at its
// edges.
QVector<double> randomFeatures(const LibSvmClassifier &classifier, int dimension,
    QRandomGenerator *random, double spread = 1.2)
{
    QVector<double> features(dimension);
    const QVector<LibSvmClassifier::ScalingData> scaling = classifier.scalingData();
    for (int k = 0; k < dimension; ++k) {
        const LibSvmClassifier::ScalingData entry = scaling.value(k + 1);
        const double scaled = random->bounded(4) == 0 ? (random->bounded(2) ? 1.0 : -1.0)
                                                      : random->bounded(2 * spread) - spread;
        features[k] = entry.factor == 0 ? entry.centre : entry.centre + scaled / entry.factor;
    }
    return features;
}

bool writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

} // namespace

Q_DECLARE_METATYPE(Probe)

class TestLibSvmClassifier : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void readScalingData_data();
    void readScalingData();
    void missingOrUnreadableRangeFile_data();
    void missingOrUnreadableRangeFile();
    void classifiesScaledVectorsWithTrainedModel_data();
    void classifiesScaledVectorsWithTrainedModel();
    void unloadableModelIsInvalid_data();
    void unloadableModelIsInvalid();
    void agreesWithLibSvm_data();
    void agreesWithLibSvm();

private:
    LogCapture m_log;
    QTemporaryDir m_dir;
};

void TestLibSvmClassifier::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_log.start());
    QVERIFY(m_dir.isValid());
}

void TestLibSvmClassifier::readScalingData_data()
{
    QTest::addColumn<QString>("range");
    QTest::addColumn<int>("entries");
    QTest::addColumn<QList<Probe>>("probes");
    QTest::addColumn<QString>("logged");

    QTest::newRow("indexes 1 to 48")
        << rangeLines(1, 48) << 49 << QList<Probe> { { 48, 2, 1 }, { 1, 0, -1 } } << QString();
    QTest::newRow("indexes 1 to 40, context index passes unscaled")
        << rangeLines(1, 40) << 41 << QList<Probe> { { 40, 1, 0 }, { 41, 7, 7 }, { 48, 0.5, 0.5 } }
        << u"out of range."_s;
    QTest::newRow("min 0 max 10") << u"x\n-1 1\n1 0 10\n"_s << 2
                                  << QList<Probe> { { 1, 5, 0 }, { 1, 10, 1 }, { 1, 0, -1 } }
                                  << QString();
    QTest::newRow("other target range stays centred on 0")
        << u"x\n0 1\n1 0 10\n"_s << 2 << QList<Probe> { { 1, 5, 0 }, { 1, 10, 0.5 } } << QString();
    QTest::newRow("constant feature scales to 0, never NaN")
        << u"x\n-1 1\n1 3 3\n2 0 1\n"_s << 3
        << QList<Probe> { { 1, 3, 0 }, { 1, 4, 0 }, { 2, 1, 1 } } << QString();
    QTest::newRow("three fields in the range line end reading")
        << u"x\n-1 1 0\n1 0 10\n"_s << 0 << QList<Probe> { { 1, 5, 5 } }
        << u"Unexpected scaled range format in data file"_s;
    QTest::newRow("index 5000 is skipped")
        << u"x\n-1 1\n1 0 10\n5000 0 1\n"_s << 2 << QList<Probe> { { 1, 10, 1 } }
        << u"Invalid feature index"_s;
    QTest::newRow("two blanks make a wrong field count")
        << u"x\n-1 1\n1  0 10\n2 0 10\n"_s << 3 << QList<Probe> { { 1, 5, 5 }, { 2, 10, 1 } }
        << u"Unexpected input range format in data file"_s;
    QTest::newRow("numbers that are no numbers")
        << u"x\n-1 1\n1 zero 10\n"_s << 0 << QList<Probe> {}
        << u"Unexpected input range format in data file"_s;
    QTest::newRow("carriage returns")
        << u"x\r\n-1 1\r\n1 0 10\r\n"_s << 2 << QList<Probe> { { 1, 10, 1 } } << QString();
}

void TestLibSvmClassifier::readScalingData()
{
    QFETCH(QString, range);
    QFETCH(int, entries);
    QFETCH(QList<Probe>, probes);
    QFETCH(QString, logged);

    LibSvmClassifier classifier { QString(), QString() };
    QByteArray bytes = range.toUtf8();
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    m_log.takeNew();
    classifier.readScalingData(&buffer);
    QCOMPARE(classifier.scalingData().size(), entries);
    for (const Probe &probe : std::as_const(probes)) {
        const double scaled = classifier.scale(probe.index, probe.value);
        QVERIFY2(std::isfinite(scaled), qPrintable(u"index %1"_s.arg(probe.index)));
        QCOMPARE(scaled + 10, probe.scaled + 10);
    }
    const QString log = m_log.takeNew();
    if (logged.isEmpty())
        QVERIFY2(log.isEmpty(), qPrintable(log));
    else
        QVERIFY2(log.contains(logged), qPrintable(log));
}

void TestLibSvmClassifier::missingOrUnreadableRangeFile_data()
{
    QTest::addColumn<QString>("rangeFile");
    QTest::addColumn<QString>("logged");
    QTest::newRow("missing") << m_dir.filePath(u"missing.range"_s)
                             << u"Could not load scaling data file"_s;
    QTest::newRow("unreadable (a folder)") << m_dir.path() << QString();
    QTest::newRow("no path") << QString() << QString();
}

void TestLibSvmClassifier::missingOrUnreadableRangeFile()
{
    QFETCH(QString, rangeFile);
    QFETCH(QString, logged);
    m_log.takeNew();
    LibSvmClassifier classifier(QString(), rangeFile);
    const QString log = m_log.takeNew();
    QVERIFY(!classifier.isValid());
    QVERIFY(classifier.scalingData().isEmpty());
    if (logged.isEmpty())
        QVERIFY2(!log.contains(u"scaling data"_s), qPrintable(log));
    else
        QVERIFY2(log.contains(logged) && log.contains(rangeFile), qPrintable(log));
    QCOMPARE(classifier.scale(1, 3.5), 3.5);
}

void TestLibSvmClassifier::classifiesScaledVectorsWithTrainedModel_data()
{
    QTest::addColumn<double>("feature");
    QTest::addColumn<int>("label");
    // The feature ranged over 100 ... 200 in training; unscaled, every value here would lie far
    // on the title side.
    QTest::newRow("low end is other") << 110.0 << -1;
    QTest::newRow("centre is author") << 150.0 << 1;
    QTest::newRow("high end is title") << 190.0 << 2;
}

void TestLibSvmClassifier::classifiesScaledVectorsWithTrainedModel()
{
    QFETCH(double, feature);
    QFETCH(int, label);
    const QString model = m_dir.filePath(u"one-feature.model"_s);
    const QString range = m_dir.filePath(u"one-feature.range"_s);
    QVERIFY(trainOneFeatureModel(model));
    QVERIFY(writeFile(range, "x\n-1 1\n1 100 200\n"));

    LibSvmClassifier classifier(model, range);
    QVERIFY(classifier.isValid());
    QCOMPARE(classifier.classify({ feature }), label);
}

void TestLibSvmClassifier::unloadableModelIsInvalid_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("logged");
    QTest::newRow("garbage") << QByteArray("not a model\n") << true;
    QTest::newRow("empty file") << QByteArray() << true;
}

void TestLibSvmClassifier::unloadableModelIsInvalid()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, logged);
    const QString model = m_dir.filePath(u"broken.model"_s);
    QVERIFY(writeFile(model, content));
    m_log.takeNew();
    LibSvmClassifier classifier(model, QString());
    QVERIFY(!classifier.isValid());
    QCOMPARE(m_log.takeNew().contains(u"Could not load model file"_s), logged);
}

void TestLibSvmClassifier::agreesWithLibSvm_data()
{
    QTest::addColumn<QString>("modelFile");
    QTest::addColumn<QString>("rangeFile");
    QTest::addColumn<int>("dimension");
    QTest::addColumn<double>("spread");
    const auto installed = [](const char *name, const char *suffix) {
        return Locations::findReadOnlyDataFile(u"generated-svm-models/%1.%2"_s.arg(
            QLatin1StringView(name), QLatin1StringView(suffix)));
    };
    QTest::newRow("line classifier (RBF)") << installed("line-classifier", "model")
                                           << installed("line-classifier", "range") << 40 << 1.2;
    QTest::newRow("context classifier (RBF)")
        << installed("context-classifier", "model") << installed("context-classifier", "range")
        << 48 << 1.2;
    QTest::newRow("linear kernel") << m_dir.filePath(u"agree-linear.model"_s)
                                   << m_dir.filePath(u"agree-linear.range"_s) << 1 << 1.2;
    QTest::newRow("more features than the model knows")
        << installed("line-classifier", "model") << installed("context-classifier", "range") << 48
        << 1.2;
    // Lines far from every support vector: kernel values down to e^-100, then around e^-707,
    // where the smallest of them become subnormal, and far below.
    QTest::newRow("line classifier, lines far off")
        << installed("line-classifier", "model") << installed("line-classifier", "range") << 40
        << 4.0;
    QTest::newRow("line classifier, lines at the smallest kernel values")
        << installed("line-classifier", "model") << installed("line-classifier", "range") << 40
        << 26.0;
    QTest::newRow("context classifier, lines very far off")
        << installed("context-classifier", "model") << installed("context-classifier", "range")
        << 48 << 60.0;
}

void TestLibSvmClassifier::agreesWithLibSvm()
{
    QFETCH(QString, modelFile);
    QFETCH(QString, rangeFile);
    QFETCH(int, dimension);
    QFETCH(double, spread);
    if (modelFile.endsWith(u"agree-linear.model"_s)) {
        QVERIFY(trainOneFeatureModel(modelFile));
        QVERIFY(writeFile(rangeFile, "x\n-1 1\n1 100 200\n"));
    }
    QVERIFY2(QFileInfo::exists(modelFile) && QFileInfo::exists(rangeFile), qPrintable(modelFile));

    const LibSvmClassifier classifier(modelFile, rangeFile);
    QVERIFY(classifier.isValid());
    svm_model *reference = svm_load_model(QFile::encodeName(modelFile).constData());
    QVERIFY(reference);
    const auto freeReference
        = qScopeGuard([&reference] { svm_free_and_destroy_model(&reference); });
    const int pairs = reference->nr_class * (reference->nr_class - 1) / 2;

    // The training lines the model kept, then lines it never saw.
    QList<QVector<double>> queries;
    for (int s = 0; s < reference->l; ++s)
        queries.append(unscaledSupportVector(classifier, reference->SV[s], dimension));
    QRandomGenerator random(20261214);
    for (int i = 0; i < 500; ++i)
        queries.append(randomFeatures(classifier, dimension, &random, spread));
    // A line on the value most support vectors have for every feature, whose kernel sums take
    // no feature's products, and lines off it in one feature only, whose sums take one's.
    const QVector<double> common = commonFeatures(classifier, reference, dimension);
    queries.append(common);
    for (int k = 0; k < dimension; ++k) {
        QVector<double> oneOff = common;
        oneOff[k] = randomFeatures(classifier, dimension, &random).at(k);
        queries.append(oneOff);
    }

    QSet<int> labelsSeen;
    for (qsizetype q = 0; q < queries.size(); ++q) {
        const QVector<double> &features = queries.at(q);
        std::vector<svm_node> nodes;
        for (int k = 0; k < features.size(); ++k)
            nodes.push_back(svm_node { k + 1, classifier.scale(k + 1, features.at(k)) });
        nodes.push_back(svm_node { -1, 0 });
        std::vector<double> expected(pairs);
        const int label = qRound(svm_predict_values(reference, nodes.data(), expected.data()));
        QCOMPARE(qRound(svm_predict(reference, nodes.data())), label);

        QCOMPARE(classifier.classify(features), label);
        const QVector<double> decisions = classifier.decisionValues(features);
        QCOMPARE(decisions.size(), qsizetype(pairs));
        for (int p = 0; p < pairs; ++p) {
            QVERIFY2(std::abs(decisions.at(p) - expected[p]) <= 1e-9,
                qPrintable(u"query %1, pair %2: %3 against %4"_s.arg(q)
                               .arg(p)
                               .arg(decisions.at(p), 0, 'g', 17)
                               .arg(expected[p], 0, 'g', 17)));
        }
        labelsSeen.insert(label);
    }
    // The queries reach more than one side of the decisions.
    QVERIFY(labelsSeen.size() > 1);
}

QTEST_GUILESS_MAIN(TestLibSvmClassifier)
#include "tst_LibSvmClassifier.moc"
