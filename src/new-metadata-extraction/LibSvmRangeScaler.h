#pragma once

#include <QString>
#include <QVector>

class QIODevice;

// Finds the range of every feature of a training set and writes it as a range file that
// LibSvmClassifier reads, so that training data and run-time vectors are scaled alike. A
// feature that never varies keeps max == min; the classifier scales it to 0.
class LibSvmRangeScaler
{
public:
    struct Instance
    {
        int label = 0;
        QVector<double> features; // entry k is libsvm index k + 1
    };

    LibSvmRangeScaler(double lower = -1, double upper = 1);

    // Reads instances in libsvm's text format; missing indexes read as 0. False, with the
    // 1-based line number in errorMessage, on a malformed line.
    bool readData(QIODevice *device, QString *errorMessage);
    void addInstance(const Instance &instance);
    QVector<Instance> instances() const { return m_instances; }

    int featureCount() const { return m_minimum.size(); }
    // Writes "x", "lower upper" and one "index min max" line per feature seen, with enough
    // digits that reading them back gives the same numbers.
    bool writeRange(QIODevice *device) const;

private:
    double m_lower;
    double m_upper;
    QVector<Instance> m_instances;
    QVector<double> m_minimum;
    QVector<double> m_maximum;
};
