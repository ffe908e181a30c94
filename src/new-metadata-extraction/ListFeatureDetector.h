#pragma once

#include "FeatureDetector.h"

// Marks the author separators ",", "and" and "&".
class ListFeatureDetector final : public FeatureDetector
{
public:
    void detect(const QVector<Token> &tokens, TokenFeatureMap *features) const override;
};
