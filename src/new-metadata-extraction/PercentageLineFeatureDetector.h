#pragma once

#include "LineFeatureDetector.h"

// The shares of name-like, initial, title, separator, institution and unlisted tokens of a line.
// A share counts the tokens that have both Char_AllLetters and the feature, divided by the
// line's token count in whole numbers: 1 when every token qualifies, else 0. The trained models
// rest on exactly these values.
class PercentageLineFeatureDetector final : public LineFeatureDetector
{
public:
    void detect(const QVector<TokenLine> &lines, const TokenFeatureMap &tokenFeatures,
        LineFeatureMap *lineFeatures) const override;
    void detect(int index, const TokenLine &line, const TokenFeatureMap &tokenFeatures,
        LineFeatureMap *lineFeatures) const;
    double percentageWithFeature(
        const TokenLine &line, const TokenFeatureMap &features, int feature) const;
};
