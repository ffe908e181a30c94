#include "LibSvmClassifier.h"

#include <shared/DebugLog.h>

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <vector>

#include <svm.h>

#if defined(QUILLERY_HAVE_LIBMVEC) && defined(__x86_64__)
#include <immintrin.h>

extern "C" __m128d _ZGVbN2v_exp(__m128d);
extern "C" __m256d _ZGVdN4v_exp(__m256d);
#endif

using namespace Qt::StringLiterals;

namespace {

constexpr int maximumFeatureIndex = 4096;
// Support vectors are held in rows of a multiple of this many, so that the kernel sums run in
// blocks the compiler turns into vector instructions.
constexpr int lanes = 4;

// Four sums as one value, for the compiler's vector instructions (two halves without AVX).
typedef double Fours __attribute__((vector_size(4 * sizeof(double))));

// The kernel's sums of one line, a block of support vectors at a time: each sum takes the
// products of the line's features in their order, starting from 0 (0 + -0 is 0), and for an RBF
// kernel (norms given) becomes the squared distance |x|^2 + |sv|^2 - 2 x.sv. A block's sums stay
// in registers across the features instead of a pass over all sums for each feature. Rounding
// can leave a distance a hair below 0 where the line lies on a support vector: that is 0.
// Four sums in one instruction where the processor has AVX. A ThreadSanitizer build keeps the
// default code only: it would instrument the clones' resolver, which runs while the program is
// being loaded, before the sanitizer is set up, and the program would crash at start.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
__attribute__((target_clones("avx", "default")))
#endif
void kernelSums(const double *__restrict values, const double *const *__restrict rows, int terms,
    double lineNorm, const double *__restrict norms, double *__restrict sums, int stride)
{
    static_assert(lanes == 4);
    // Eight blocks of four: the sums, the feature's value and a product fit the registers.
    constexpr int blockFours = 8;
    const auto finish = [&](Fours block, int s) {
        if (norms) {
            for (int i = 0; i < lanes; ++i) {
                const double distance = lineNorm + norms[s + i] - 2 * block[i];
                sums[s + i] = distance > 0 ? distance : 0;
            }
        } else {
            std::memcpy(sums + s, &block, sizeof block);
        }
    };
    // The products of a feature's value and four support vectors' values of its row (loaded
    // whatever the row's alignment) added to their sums.
    const auto addProducts = [](Fours &block, const Fours &value, const double *from) {
        Fours loaded;
        std::memcpy(&loaded, from, sizeof loaded);
        block += value * loaded;
    };
    int s = 0;
    for (; s + blockFours * lanes <= stride; s += blockFours * lanes) {
        Fours block0 = {}, block1 = {}, block2 = {}, block3 = {};
        Fours block4 = {}, block5 = {}, block6 = {}, block7 = {};
        for (int t = 0; t < terms; ++t) {
            const Fours value = { values[t], values[t], values[t], values[t] };
            const double *row = rows[t] + s;
            addProducts(block0, value, row);
            addProducts(block1, value, row + lanes);
            addProducts(block2, value, row + 2 * lanes);
            addProducts(block3, value, row + 3 * lanes);
            addProducts(block4, value, row + 4 * lanes);
            addProducts(block5, value, row + 5 * lanes);
            addProducts(block6, value, row + 6 * lanes);
            addProducts(block7, value, row + 7 * lanes);
        }
        finish(block0, s);
        finish(block1, s + lanes);
        finish(block2, s + 2 * lanes);
        finish(block3, s + 3 * lanes);
        finish(block4, s + 4 * lanes);
        finish(block5, s + 5 * lanes);
        finish(block6, s + 6 * lanes);
        finish(block7, s + 7 * lanes);
    }
    for (; s < stride; s += lanes) {
        Fours block = {};
        for (int t = 0; t < terms; ++t) {
            const Fours value = { values[t], values[t], values[t], values[t] };
            addProducts(block, value, rows[t] + s);
        }
        finish(block, s);
    }
}

// The sum of weights[k] * values[k] over count entries, in as many partial sums as a
// block holds: the order of the additions differs from libsvm's by far less than 1e-9.
#if defined(__GNUC__) && defined(__x86_64__) && !defined(__SANITIZE_THREAD__)
__attribute__((target_clones("avx", "default")))
#endif
double
weightedSum(const double *__restrict weights, const double *__restrict values, int count)
{
    double partial[lanes] = {};
    int k = 0;
    for (; k + lanes <= count; k += lanes) {
        for (int i = 0; i < lanes; ++i)
            partial[i] += weights[k + i] * values[k + i];
    }
    double sum = 0;
    for (int i = 0; i < lanes; ++i)
        sum += partial[i];
    for (; k < count; ++k)
        sum += weights[k] * values[k];
    return sum;
}

// e^(-gamma * sum) for every sum. glibc's vector exp gives four (AVX2) or two at a time, within a
// few units in the last place of std::exp: a decision value moves by far less than 1e-9.
#if defined(QUILLERY_HAVE_LIBMVEC) && defined(__x86_64__)
__attribute__((target("avx2"))) int exponentiateFours(double gamma, double *sums, int count)
{
    const __m256d factor = _mm256_set1_pd(-gamma);
    int s = 0;
    for (; s + 4 <= count; s += 4)
        _mm256_storeu_pd(sums + s, _ZGVdN4v_exp(_mm256_mul_pd(factor, _mm256_loadu_pd(sums + s))));
    return s;
}
#endif

void exponentiate(double gamma, double *sums, int count)
{
    int s = 0;
#if defined(QUILLERY_HAVE_LIBMVEC) && defined(__x86_64__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2)
        s = exponentiateFours(gamma, sums, count);
    const __m128d factor = _mm_set1_pd(-gamma);
    for (; s + 2 <= count; s += 2)
        _mm_storeu_pd(sums + s, _ZGVbN2v_exp(_mm_mul_pd(factor, _mm_loadu_pd(sums + s))));
#endif
    for (; s < count; ++s)
        sums[s] = std::exp(-gamma * sums[s]);
}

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
        prepareDenseModel();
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

void LibSvmClassifier::prepareDenseModel()
{
    if (!m_model || (m_model->param.svm_type != C_SVC && m_model->param.svm_type != NU_SVC)
        || (m_model->param.kernel_type != RBF && m_model->param.kernel_type != LINEAR)
        || m_model->nr_class < 2 || m_model->l <= 0) {
        return;
    }
    const int count = m_model->l;
    int dimension = 0;
    for (int s = 0; s < count; ++s) {
        for (const svm_node *node = m_model->SV[s]; node->index != -1; ++node) {
            // Indexes must rise within a vector for the sparse and dense sums to agree.
            if (node->index <= 0 || node->index > maximumFeatureIndex
                || (node != m_model->SV[s] && node->index <= (node - 1)->index)) {
                return;
            }
            dimension = std::max(dimension, node->index);
        }
    }
    const int stride = (count + lanes - 1) / lanes * lanes;
    m_dense.values.assign(std::size_t(dimension) * std::size_t(stride), 0.0);
    for (int s = 0; s < count; ++s) {
        for (const svm_node *node = m_model->SV[s]; node->index != -1; ++node)
            m_dense.values[std::size_t(node->index - 1) * std::size_t(stride) + s] = node->value;
    }
    if (m_model->param.kernel_type == RBF) {
        m_dense.shift.assign(dimension, 0.0);
        m_dense.norms.assign(stride, 0.0);
        std::map<double, int> counts;
        for (int f = 0; f < dimension; ++f) {
            double *row = m_dense.values.data() + std::size_t(f) * std::size_t(stride);
            counts.clear();
            for (int s = 0; s < count; ++s)
                ++counts[row[s]];
            const auto common = std::max_element(counts.cbegin(), counts.cend(),
                [](const auto &a, const auto &b) { return a.second < b.second; });
            m_dense.shift[f] = common->first;
            for (int s = 0; s < count; ++s) {
                row[s] -= common->first;
                m_dense.norms[s] += row[s] * row[s];
            }
        }
    }
    m_dense.starts.assign(m_model->nr_class, 0);
    for (int i = 1; i < m_model->nr_class; ++i)
        m_dense.starts[i] = m_dense.starts[i - 1] + m_model->nSV[i - 1];
    m_dense.rbf = m_model->param.kernel_type == RBF;
    m_dense.gamma = m_model->param.gamma;
    m_dense.dimension = dimension;
    m_dense.vectorCount = count;
    m_dense.stride = stride;
}

void LibSvmClassifier::scaledFeatures(
    const QVector<double> &features, std::vector<double> *scaled) const
{
    scaled->resize(features.size());
    // Every feature within the scaling table, as a valid model's lines are: scaled directly.
    if (features.size() < m_scaling.size()) {
        for (int k = 0; k < features.size(); ++k) {
            const ScalingData &entry = m_scaling.at(k + 1);
            (*scaled)[k] = (features.at(k) - entry.centre) * entry.factor;
        }
        return;
    }
    for (int k = 0; k < features.size(); ++k)
        (*scaled)[k] = scale(k + 1, features.at(k));
}

// Gives libsvm's decision values within 1e-9, and so its labels. An RBF kernel takes the squared
// distance as |x|^2 + |sv|^2 - 2 x.sv on the shifted features, so that only the features of the
// line that differ from the shift cost a pass over the support vectors; the lengths of the
// support vectors were summed when the model loaded.
int LibSvmClassifier::predict(
    const QVector<double> &features, double *decisions, bool allDecisions) const
{
    // A line's vectors and kernel sums, kept for the thread's next prediction: a paper's lines
    // are classified one after another, twice each.
    thread_local std::vector<double> x;
    thread_local std::vector<double> kernel;
    scaledFeatures(features, &x);
    if (m_dense.vectorCount == 0) {
        std::vector<svm_node> nodes;
        nodes.reserve(x.size() + 1);
        for (std::size_t k = 0; k < x.size(); ++k)
            nodes.push_back(svm_node { int(k + 1), x[k] });
        nodes.push_back(svm_node { -1, 0 });
        return qRound(svm_predict_values(m_model, nodes.data(), decisions));
    }

    const int count = m_dense.vectorCount;
    const int stride = m_dense.stride;
    kernel.resize(stride);
    // The features of the line that take a pass over the support vectors, in their order.
    thread_local std::vector<double> values;
    thread_local std::vector<const double *> rows;
    values.clear();
    rows.clear();
    const int dimension = std::max(m_dense.dimension, int(x.size()));
    double lineNorm = 0;
    for (int f = 0; f < dimension; ++f) {
        double value = f < int(x.size()) ? x[f] : 0.0;
        if (m_dense.rbf && f < m_dense.dimension)
            value -= m_dense.shift[f];
        if (value == 0)
            continue;
        lineNorm += value * value;
        // No support vector has a feature beyond the model's dimension.
        if (f < m_dense.dimension) {
            values.push_back(value);
            rows.push_back(m_dense.values.data() + std::size_t(f) * std::size_t(stride));
        }
    }
    double *sums = kernel.data();
    kernelSums(values.data(), rows.data(), int(values.size()), lineNorm,
        m_dense.rbf ? m_dense.norms.data() : nullptr, sums, stride);
    if (m_dense.rbf)
        exponentiate(m_dense.gamma, sums, count);

    const int classes = m_model->nr_class;
    const std::vector<int> &start = m_dense.starts;
    thread_local std::vector<int> votes;
    votes.assign(classes, 0);
    int pair = 0;
    for (int i = 0; i < classes; ++i) {
        // The other classes can win no more pairs than the first class won of its own.
        if (i == 1 && !allDecisions && votes[0] == classes - 1)
            return m_model->label[0];
        for (int j = i + 1; j < classes; ++j) {
            const double sum
                = weightedSum(m_model->sv_coef[j - 1] + start[i], sums + start[i], m_model->nSV[i])
                + weightedSum(m_model->sv_coef[i] + start[j], sums + start[j], m_model->nSV[j])
                - m_model->rho[pair];
            decisions[pair] = sum;
            ++votes[sum > 0 ? i : j];
            ++pair;
        }
    }
    int winner = 0;
    for (int i = 1; i < classes; ++i) {
        if (votes[i] > votes[winner])
            winner = i;
    }
    return m_model->label[winner];
}

int LibSvmClassifier::classify(const QVector<double> &features) const
{
    LOG_ASSERT(m_model, return 0);
    thread_local std::vector<double> decisions;
    decisions.resize(
        std::max<std::size_t>(1, std::size_t(m_model->nr_class) * (m_model->nr_class - 1) / 2));
    return predict(features, decisions.data(), false);
}

QVector<double> LibSvmClassifier::decisionValues(const QVector<double> &features) const
{
    LOG_ASSERT(m_model, return {});
    QVector<double> decisions(
        std::max<qsizetype>(1, qsizetype(m_model->nr_class) * (m_model->nr_class - 1) / 2));
    predict(features, decisions.data(), true);
    return decisions;
}
