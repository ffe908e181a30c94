#pragma once

#include "FeatureMap.h"
#include "Token.h"

#include <QList>
#include <QVector>

// Picks the tokens that have every required feature.
class TokenFeatureFilter
{
public:
    virtual ~TokenFeatureFilter() = default;
    // All tokens when no feature is required.
    virtual QVector<Token> filter(
        const QVector<Token> &tokens, const TokenFeatureMap &features) const;

    void addRequiredFeature(int feature) { m_requiredFeatures.append(feature); }
    QList<int> requiredFeatures() const { return m_requiredFeatures; }

private:
    QList<int> m_requiredFeatures;
};
