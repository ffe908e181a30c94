/*
 * Declares a detector with no fields of its own; detect hands back results only through
 * lineFeatures.
 */
#pragma once

#include "LineFeatureDetector.h"

// Line_RelativeTokenCount and Line_RelativeFontSize.
class BasicLineFeatureDetector final : public LineFeatureDetector
{
public:
    void detect(const QVector<TokenLine> &lines, const TokenFeatureMap &tokenFeatures,
        LineFeatureMap *lineFeatures) const override;
};
