#pragma once

#include "FeatureMap.h"
#include "TokenLine.h"

#include <QVector>

// Adds line features from the lines and their tokens' features; only reads itself.
class LineFeatureDetector
{
public:
    virtual ~LineFeatureDetector() = default;
    virtual void detect(const QVector<TokenLine> &lines, const TokenFeatureMap &tokenFeatures,
        LineFeatureMap *lineFeatures) const = 0;
};
