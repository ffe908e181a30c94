#pragma once

#include <QString>
#include <QVector>

#include <vector>

class QIODevice;
struct svm_model;

// One trained libsvm model with the scaling of its training data. Built, used and destroyed
// within one classification; not shared between threads.
class LibSvmClassifier
{
public:
    struct ScalingData
    {
        double centre = 0;
        double factor = 1;
    };

    // Loads both files; a model that does not load leaves the classifier invalid, a missing
    // scaling file leaves the features unscaled. Failures are logged, never thrown.
    LibSvmClassifier(const QString &modelFile, const QString &rangeFile);
    ~LibSvmClassifier();
    LibSvmClassifier(const LibSvmClassifier &) = delete;
    LibSvmClassifier &operator=(const LibSvmClassifier &) = delete;

    bool isValid() const { return m_model != nullptr; }

    // Reads a range file as the scaling tool writes it: a header line, "lower upper", then
    // "index min max" lines. A feature with min == max gets the factor 0.
    void readScalingData(QIODevice *device);
    // value unchanged when index lies outside the scaling table (logged).
    double scale(int index, double value) const;
    // The model's label for the unscaled features (entry k is libsvm index k + 1). Only on a
    // valid classifier.
    int classify(const QVector<double> &features) const;
    // The pairwise decision values behind classify(), in libsvm's order (class 0 against 1, 0
    // against 2, ..., 1 against 2, ...). Only on a valid classifier.
    QVector<double> decisionValues(const QVector<double> &features) const;

    QVector<ScalingData> scalingData() const { return m_scaling; }
    double lower() const { return m_lower; }
    double upper() const { return m_upper; }

private:
    // The model's support vectors held densely, feature by feature, for its RBF or linear kernel;
    // empty when the model needs libsvm's own prediction.
    struct DenseModel
    {
        bool rbf = false;
        double gamma = 0;
        int dimension = 0;
        int vectorCount = 0;
        // vectorCount rounded up to whole blocks; the padding vectors are all 0.
        int stride = 0;
        // Entry f * stride + s is feature f + 1 of support vector s, less shift[f] for RBF.
        std::vector<double> values;
        // RBF only. The value most support vectors have for a feature: distances do not change
        // when both sides are shifted by it, and most features of a line then become 0.
        std::vector<double> shift;
        // RBF only. Each shifted support vector's squared length.
        std::vector<double> norms;
        // The index of each class's first support vector.
        std::vector<int> starts;
    };

    void prepareDenseModel();
    void scaledFeatures(const QVector<double> &features, std::vector<double> *scaled) const;
    // The label, and the pairs' decision values in decisions. Without allDecisions the pairs
    // after the first class's are left out once that class has won all of its pairs: it wins
    // whatever they give.
    int predict(const QVector<double> &features, double *decisions, bool allDecisions) const;

    svm_model *m_model = nullptr;
    DenseModel m_dense;
    QVector<ScalingData> m_scaling;
    double m_lower = -1;
    double m_upper = 1;
};
