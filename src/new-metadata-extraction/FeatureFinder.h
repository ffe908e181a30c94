#pragma once

#include "FeatureDetector.h"

#include <QList>

#include <memory>
#include <vector>

// Runs its token detectors, in the order added, over a token sequence. Owns the detectors.
class FeatureFinder
{
public:
    FeatureFinder() = default;
    FeatureFinder(FeatureFinder &&) = default;
    FeatureFinder &operator=(FeatureFinder &&) = default;
    virtual ~FeatureFinder();

    void addDetector(std::unique_ptr<FeatureDetector> detector);
    // Takes ownership.
    void addDetector(FeatureDetector *detector);
    QList<FeatureDetector *> detectors() const;

    TokenFeatureMap findFeatures(const QVector<Token> &tokens) const;

private:
    std::vector<std::unique_ptr<FeatureDetector>> m_detectors;
};
