#pragma once

#include "FeatureDetector.h"

// Character, shape and style features of single tokens (FeatureEnum::Char_..., Word_...).
class CharFeatureDetector final : public FeatureDetector
{
public:
    void detect(const QVector<Token> &tokens, TokenFeatureMap *features) const override;
};
