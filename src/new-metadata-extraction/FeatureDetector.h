#pragma once

#include "FeatureMap.h"
#include "Token.h"

#include <QVector>

// Marks token features. Detectors are built once and then only read: detect must not change them.
class FeatureDetector
{
public:
    virtual ~FeatureDetector() = default;
    virtual void detect(const QVector<Token> &tokens, TokenFeatureMap *features) const = 0;
};
