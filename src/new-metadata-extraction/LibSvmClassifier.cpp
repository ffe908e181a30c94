#include "LibSvmClassifier.h"

#include <shared/DebugLog.h>

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <cmath>
#include <vector>

#include <svm.h>

using namespace Qt::StringLiterals;

namespace {

constexpr int maximumFeatureIndex = 4096;

// Fields at every single blank, empty ones kept: two blanks in a row make a malformed line.
QStringList readFields(QIODevice *device)
{
    QString line = QString::fromUtf8(device->readLine());
    while (line.endsWith(u'\n') || line.endsWith(u'\r'))
        line.chop(1);
    return line.split(u' ');
}

bool toNumbers(const QStringList &fields, QVector<double> *numbers)
{
    for (const QString &field : fields) {
        bool ok = false;
        const double number = field.toDouble(&ok);
        if (!ok || !std::isfinite(number))
            return false;
        numbers->append(number);
    }
    return true;
}

} // namespace

LibSvmClassifier::LibSvmClassifier(const QString &modelFile, const QString &rangeFile)
{
    if (!modelFile.isEmpty()) {
        m_model = svm_load_model(QFile::encodeName(modelFile).constData());
        if (!m_model) {
            LOG_STANDARD << "Could not load model file" << modelFile
                         << "classification results will be wrong.";
        }
    }

    if (QFileInfo::exists(rangeFile)) {
        QFile file(rangeFile);
        if (file.open(QIODevice::ReadOnly | QIODevice::Text))
            readScalingData(&file);
    } else if (!rangeFile.isEmpty()) {
        LOG_STANDARD << "Could not load scaling data file" << rangeFile
                     << "classification results are likely to be wrong.";
    }
}

LibSvmClassifier::~LibSvmClassifier()
{
    if (m_model)
        svm_free_and_destroy_model(&m_model);
}

void LibSvmClassifier::readScalingData(QIODevice *device)
{
    device->readLine();
    const QStringList range = readFields(device);
    QVector<double> bounds;
    if (range.size() != 2 || !toNumbers(range, &bounds)) {
        LOG_STANDARD << "Unexpected scaled range format in data file";
        return;
    }
    m_lower = bounds.at(0);
    m_upper = bounds.at(1);

    while (!device->atEnd()) {
        const QStringList fields = readFields(device);
        bool indexOk = false;
        const int index = fields.value(0).toInt(&indexOk);
        QVector<double> extremes;
        if (fields.size() != 3 || !indexOk || !toNumbers(fields.mid(1), &extremes)) {
            LOG_STANDARD << "Unexpected input range format in data file";
            continue;
        }
        if (index < 0 || index > maximumFeatureIndex) {
            LOG_STANDARD << "Invalid feature index " << index << " in scaling data file";
            continue;
        }
        const double min = extremes.at(0);
        const double max = extremes.at(1);
        m_scaling.resize(index + 1);
        ScalingData &entry = m_scaling[index];
        entry.centre = (min + max) / 2;
        // A feature that never varied in training carries no information: it scales to 0.
        entry.factor = max == min ? 0 : (m_upper - m_lower) / (max - min);
    }
}

double LibSvmClassifier::scale(int index, double value) const
{
    if (index < 0 || index >= m_scaling.size()) {
        LOG_STANDARD << "feature index" << index << "out of range."
                     << "Model file may not match classifier implementation.";
        return value;
    }
    const ScalingData &entry = m_scaling.at(index);
    return (value - entry.centre) * entry.factor;
}

int LibSvmClassifier::classify(const QVector<double> &features) const
{
    LOG_ASSERT(m_model, return 0);
    std::vector<svm_node> nodes;
    nodes.reserve(features.size() + 1);
    for (int k = 0; k < features.size(); ++k)
        nodes.push_back(svm_node { k + 1, scale(k + 1, features.at(k)) });
    nodes.push_back(svm_node { -1, 0 });
    return qRound(svm_predict(m_model, nodes.data()));
}
