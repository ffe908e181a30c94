#pragma once

#include "Extractor.h"

#include <QString>
#include <QVector>

// Volume candidates: numbers after the marker words (taken literally), grouped by marker in list
// order, then every number followed by an opening parenthesis, as in "12 (3)".
class VolumeNumberExtractor : public Extractor
{
public:
    VolumeNumberExtractor() = default;
    explicit VolumeNumberExtractor(const QVector<QString> &markerWords);

    QVector<QString> Extract(const QString &text) override;
    QVector<QString> Extract(const QVector<QString> &lines) override;

private:
    QVector<QString> m_markerWords;
};
