#pragma once

#include "Extractor.h"

#include <QString>
#include <QVector>

// Issue candidates: numbers and numerals after the marker words (taken literally) and the
// issue of a citation line that numbers year, volume, issue and pages, else month and year,
// then every parenthesised number, numeral or "word number" but a meeting's acronym and year.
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
