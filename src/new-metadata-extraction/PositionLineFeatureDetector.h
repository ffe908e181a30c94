#pragma once

#include "LineFeatureDetector.h"

// Line_RelativePosition: the line index over the index of the last line.
class PositionLineFeatureDetector final : public LineFeatureDetector
{
public:
    void detect(const QVector<TokenLine> &lines, const TokenFeatureMap &tokenFeatures,
        LineFeatureMap *lineFeatures) const override;
};
