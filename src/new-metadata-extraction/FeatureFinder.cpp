/*
 * Gathers detectors and runs them over one shared map, so a later detector can see or unmark
 * earlier marks.
 */
#include "FeatureFinder.h"

FeatureFinder::~FeatureFinder() = default;

void FeatureFinder::addDetector(std::unique_ptr<FeatureDetector> detector)
{
    // Null is dropped here because findFeatures dereferences every entry unchecked.
    if (detector)
        m_detectors.push_back(std::move(detector));
}

void FeatureFinder::addDetector(FeatureDetector *detector)
{
    addDetector(std::unique_ptr<FeatureDetector>(detector));
}

// The pointers are borrowed and die with the finder.
QList<FeatureDetector *> FeatureFinder::detectors() const
{
    QList<FeatureDetector *> result;
    result.reserve(qsizetype(m_detectors.size()));
    for (const auto &detector : m_detectors)
        result.append(detector.get());
    return result;
}

TokenFeatureMap FeatureFinder::findFeatures(const QVector<Token> &tokens) const
{
    TokenFeatureMap features;
    for (const auto &detector : m_detectors)
        detector->detect(tokens, &features);
    return features;
}
