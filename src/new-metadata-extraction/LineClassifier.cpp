#include "LineClassifier.h"

#include "FeatureEnum.h"
#include "LibSvmWriter.h"
#include "logging.h"

#include <shared/DebugLog.h>

#include <QFile>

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
    QList<LineType> labels;
    LOG_ASSERT(isValid(), return labels);
    labels.reserve(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        const int label = m_classifier.classify(
            getFeatureVector(i, lines.at(i), lineFeatures, tokenFeatures, contextFeatures));
        labels.append(label == AuthorLine || label == TitleLine ? LineType(label) : OtherLine);
    }
    return labels;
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
