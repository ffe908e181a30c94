#include "LineClassifier.h"

LineClassifier::LineClassifier(const QString &modelFile, const QString &rangeFile, ModelType type)
    : m_type(type)
    , m_classifier(modelFile, rangeFile)
{
}

int LineClassifier::featureCount(ModelType type)
{
    return type == ContextModel ? 48 : 40;
}

QVector<double> LineClassifier::getFeatureVector(int, const TokenLine &, const LineFeatureMap &,
    const TokenFeatureMap &, const LineContextFeatureMap *) const
{
    return QVector<double>(featureCount(m_type), 0.0);
}

QList<LineClassifier::LineType> LineClassifier::classify(const QVector<TokenLine> &,
    const LineFeatureMap &, const TokenFeatureMap &, const LineContextFeatureMap *) const
{
    return {};
}

bool LineClassifier::generateDataFile(const QVector<TokenLine> &, const LineFeatureMap &,
    const TokenFeatureMap &, const LineContextFeatureMap *, const QList<LineType> &,
    const QString &) const
{
    return false;
}
