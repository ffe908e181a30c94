#pragma once

#include "FeatureMap.h"
#include "LibSvmClassifier.h"
#include "TokenLine.h"

#include <QList>
#include <QMetaEnum>
#include <QString>
#include <QVector>

// Labels the lines of a text as title, author or other lines with one trained model. The
// feature vector layout (token-feature shares, line features, then for the context model the
// context features, each in the key order of FeatureEnum) is what the model was trained on.
class LineClassifier
{
public:
    enum LineType {
        OtherLine = -1,
        AuthorLine = 1,
        TitleLine = 2,
    };

    enum ModelType {
        IndependentModel = 0,
        ContextModel = 1,
    };

    // Empty paths load nothing: such a classifier only serves its vector layout.
    LineClassifier(const QString &modelFile, const QString &rangeFile, ModelType type);

    bool isValid() const { return m_classifier.isValid(); }
    ModelType modelType() const { return m_type; }
    // 40 entries for the independent model, 48 for the context model.
    static int featureCount(ModelType type);

    QVector<double> getFeatureVector(int index, const TokenLine &line,
        const LineFeatureMap &lineFeatures, const TokenFeatureMap &tokenFeatures,
        const LineContextFeatureMap *contextFeatures) const;
    // getFeatureVector of every line, in order; each token's features are looked up once, not
    // once per feature.
    QVector<QVector<double>> featureVectors(const QVector<TokenLine> &lines,
        const LineFeatureMap &lineFeatures, const TokenFeatureMap &tokenFeatures,
        const LineContextFeatureMap *contextFeatures) const;
    // One label per line, in order. Only on a valid classifier; a context model needs the
    // context features.
    QList<LineType> classify(const QVector<TokenLine> &lines, const LineFeatureMap &lineFeatures,
        const TokenFeatureMap &tokenFeatures, const LineContextFeatureMap *contextFeatures) const;
    // One label per vector of featureVectors, in order. Only on a valid classifier.
    QList<LineType> classifyVectors(const QVector<QVector<double>> &vectors) const;
    // An independent model's featureVectors with each line's context features appended: a
    // context model's featureVectors of the same lines, whose own features are then made once
    // for both models.
    static QVector<QVector<double>> withContextFeatures(
        QVector<QVector<double>> vectors, const LineContextFeatureMap &contextFeatures);
    // Appends one labelled instance per line to outputPath; false when it cannot be opened.
    bool generateDataFile(const QVector<TokenLine> &lines, const LineFeatureMap &lineFeatures,
        const TokenFeatureMap &tokenFeatures, const LineContextFeatureMap *contextFeatures,
        const QList<LineType> &labels, const QString &outputPath) const;

private:
    ModelType m_type;
    LibSvmClassifier m_classifier;
    QMetaEnum m_lineFeatureEnum;
    QMetaEnum m_featureEnum;
    QMetaEnum m_contextFeatureEnum;
};
