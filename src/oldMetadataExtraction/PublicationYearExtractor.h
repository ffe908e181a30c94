#pragma once

#include "Extractor.h"

#include <QString>
#include <QVector>

// Four-digit years from 1800 to next year standing alone in a text, each once, latest first;
// a year within 65 characters after one of the bad prefixes (a download or receipt date) is
// not a candidate.
class PublicationYearExtractor : public Extractor
{
public:
    PublicationYearExtractor();
    explicit PublicationYearExtractor(const QVector<QString> &badPrefixes);

    QVector<QString> Extract(const QString &text) override;
    // The lines are joined with a blank after a line that ends in a letter or digit.
    QVector<QString> Extract(const QVector<QString> &lines) override;

    QString BuildPattern(const QVector<QString> &words) const;
    // Reads the local clock on every call.
    static bool IsYearCorrect(int year);
    // The years that the text prints as the publication's own: in a citation line of the
    // article, after "Published" or "Available online", after a copyright sign or in a
    // "Citation:" line. Each once, latest first.
    static QVector<QString> PublishedYears(const QString &text);

private:
    QString m_exclusionPattern;
    // The bad prefixes in lower case, one UTF-16 unit at a time, where every match of the
    // exclusion pattern opens on one of them; empty where the pattern is tried everywhere.
    QVector<QString> m_exclusionKeys;
};
