#pragma once

#include "Extractor.h"

#include <QString>
#include <QVector>

// Volume candidates: numbers after the marker words (taken literally), grouped by marker in list
// order; then the volumes of citation lines, "12(3):45", "(2003) 12:45", "2003; 12(3)"; then,
// unless strict, every number followed by an opening parenthesis, as in "12 (3)". Numbers
// within DOIs and web addresses are never candidates.
class VolumeNumberExtractor : public Extractor
{
public:
    VolumeNumberExtractor() = default;
    explicit VolumeNumberExtractor(const QVector<QString> &markerWords, bool strict = false);

    QVector<QString> Extract(const QString &text) override;
    QVector<QString> Extract(const QVector<QString> &lines) override;

private:
    QVector<QString> m_markerWords;
    bool m_strict = false;
};
