#pragma once

#include "Extractor.h"

#include <QString>
#include <QVector>

// Issue candidates: numbers and numerals after the marker words (taken literally), else month
// and year, then every parenthesised number, numeral or "word number".
class IssueNumberExtractor : public Extractor
{
public:
    IssueNumberExtractor() = default;
    explicit IssueNumberExtractor(const QVector<QString> &markerWords);

    QVector<QString> Extract(const QString &text) override;
    QVector<QString> Extract(const QVector<QString> &lines) override;

private:
    QVector<QString> m_markerWords;
};
