#include "LineClassifier.h"

#include "FeatureEnum.h"
#include "LibSvmWriter.h"
#include "logging.h"

#include <shared/DebugLog.h>

#include <QFile>

#include <algorithm>
#include <bit>
#include <vector>

using namespace Qt::StringLiterals;

LineClassifier::LineClassifier(const QString &modelFile, const QString &rangeFile, ModelType type)
    : m_type(type)
    , m_classifier(modelFile, rangeFile)
    , m_lineFeatureEnum(QMetaEnum::fromType<FeatureEnum::LineFeature>())
    , m_featureEnum(QMetaEnum::fromType<FeatureEnum::Feature>())
    , m_contextFeatureEnum(QMetaEnum::fromType<FeatureEnum::ContextFeature>())
{
}

int LineClassifier::featureCount(ModelType type)
{
    const int independent = QMetaEnum::fromType<FeatureEnum::Feature>().keyCount()
        + QMetaEnum::fromType<FeatureEnum::LineFeature>().keyCount();
    return type == ContextModel
        ? independent + QMetaEnum::fromType<FeatureEnum::ContextFeature>().keyCount()
        : independent;
}

QVector<double> LineClassifier::getFeatureVector(int index, const TokenLine &line,
    const LineFeatureMap &lineFeatures, const TokenFeatureMap &tokenFeatures,
    const LineContextFeatureMap *contextFeatures) const
{
    QVector<double> vector;
    vector.reserve(featureCount(m_type));
    const int tokenCount = line.count();
    for (int k = 0; k < m_featureEnum.keyCount(); ++k) {
        // One look-up of the feature, not one per token.
        const QSet<int> tokens = tokenFeatures.entities(m_featureEnum.value(k));
        int count = 0;
        if (!tokens.isEmpty()) {
            for (int token = line.firstToken(); token <= line.lastToken(); ++token) {
                if (tokens.contains(token))
                    ++count;
            }
        }
        vector.append(tokenCount > 0 ? double(count) / tokenCount : 0.0);
    }
    for (int k = 0; k < m_lineFeatureEnum.keyCount(); ++k)
        vector.append(lineFeatures.value(index, m_lineFeatureEnum.value(k)));
    if (m_type == ContextModel) {
        for (int k = 0; k < m_contextFeatureEnum.keyCount(); ++k) {
            vector.append(contextFeatures
                    ? contextFeatures->value(index, m_contextFeatureEnum.value(k))
                    : 0.0);
        }
    }
    return vector;
}

QList<LineClassifier::LineType> LineClassifier::classify(const QVector<TokenLine> &lines,
    const LineFeatureMap &lineFeatures, const TokenFeatureMap &tokenFeatures,
    const LineContextFeatureMap *contextFeatures) const
{
    LOG_ASSERT(isValid(), return {});
    return classifyVectors(featureVectors(lines, lineFeatures, tokenFeatures, contextFeatures));
}

QList<LineClassifier::LineType> LineClassifier::classifyVectors(
    const QVector<QVector<double>> &vectors) const
{
    QList<LineType> labels;
    LOG_ASSERT(isValid(), return labels);
    labels.reserve(vectors.size());
    for (const QVector<double> &vector : vectors) {
        const int label = m_classifier.classify(vector);
        labels.append(label == AuthorLine || label == TitleLine ? LineType(label) : OtherLine);
    }
    return labels;
}

QVector<QVector<double>> LineClassifier::withContextFeatures(
    QVector<QVector<double>> vectors, const LineContextFeatureMap &contextFeatures)
{
    const QMetaEnum contextFeatureEnum = QMetaEnum::fromType<FeatureEnum::ContextFeature>();
    for (int i = 0; i < vectors.size(); ++i) {
        QVector<double> &vector = vectors[i];
        vector.reserve(featureCount(ContextModel));
        for (int k = 0; k < contextFeatureEnum.keyCount(); ++k)
            vector.append(contextFeatures.value(i, contextFeatureEnum.value(k)));
    }
    return vectors;
}

QVector<QVector<double>> LineClassifier::featureVectors(const QVector<TokenLine> &lines,
    const LineFeatureMap &lineFeatures, const TokenFeatureMap &tokenFeatures,
    const LineContextFeatureMap *contextFeatures) const
{
    QVector<QVector<double>> vectors;
    vectors.reserve(lines.size());
    const int tokenFeatureCount = m_featureEnum.keyCount();
    if (tokenFeatureCount > 64) {
        for (int i = 0; i < lines.size(); ++i) {
            vectors.append(
                getFeatureVector(i, lines.at(i), lineFeatures, tokenFeatures, contextFeatures));
        }
        return vectors;
    }
    int tokenEnd = 0;
    for (const TokenLine &line : lines)
        tokenEnd = std::max(tokenEnd, line.lastToken() + 1);
    // Bit k of a token's entry: the token has the k-th token feature.
    std::vector<quint64> tokenBits(std::size_t(tokenEnd), 0);
    for (int k = 0; k < tokenFeatureCount; ++k) {
        tokenFeatures.forEachEntity(m_featureEnum.value(k), [&](int token) {
            if (token < tokenEnd)
                tokenBits[std::size_t(token)] |= quint64(1) << k;
        });
    }
    std::vector<int> counts(static_cast<std::size_t>(tokenFeatureCount), 0);
    for (int i = 0; i < lines.size(); ++i) {
        const TokenLine &line = lines.at(i);
        std::fill(counts.begin(), counts.end(), 0);
        for (int token = std::max(line.firstToken(), 0);
             token <= line.lastToken() && token < tokenEnd; ++token) {
            for (quint64 bits = tokenBits[std::size_t(token)]; bits != 0; bits &= bits - 1)
                ++counts[std::size_t(std::countr_zero(bits))];
        }
        QVector<double> vector;
        vector.reserve(featureCount(m_type));
        const int tokenCount = line.count();
        for (const int count : counts)
            vector.append(tokenCount > 0 ? double(count) / tokenCount : 0.0);
        for (int k = 0; k < m_lineFeatureEnum.keyCount(); ++k)
            vector.append(lineFeatures.value(i, m_lineFeatureEnum.value(k)));
        if (m_type == ContextModel) {
            for (int k = 0; k < m_contextFeatureEnum.keyCount(); ++k) {
                vector.append(contextFeatures
                        ? contextFeatures->value(i, m_contextFeatureEnum.value(k))
                        : 0.0);
            }
        }
        vectors.append(vector);
    }
    return vectors;
}

bool LineClassifier::generateDataFile(const QVector<TokenLine> &lines,
    const LineFeatureMap &lineFeatures, const TokenFeatureMap &tokenFeatures,
    const LineContextFeatureMap *contextFeatures, const QList<LineType> &labels,
    const QString &outputPath) const
{
    QFile file(outputPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        qCCritical(lcMetadataExtraction).noquote() << "Could not open output SVM training data file"
                                                   << (u'"' + outputPath + u'"') << "for appending";
        return false;
    }
    LibSvmWriter writer(&file);
    for (int i = 0; i < lines.size(); ++i) {
        writer.addInstance(labels.value(i, OtherLine),
            getFeatureVector(i, lines.at(i), lineFeatures, tokenFeatures, contextFeatures));
    }
    return file.error() == QFileDevice::NoError;
}
