#pragma once

#include "Extractor.h"

#include <QSet>
#include <QString>
#include <QVector>

// Keyword phrases of at most four words after the first line that starts with a keyword heading,
// from that line and the long lines right after it that go on with the list: below a heading
// alone on its line, or after a line that ends with a separator. The dates and notes of the
// page ("December 7", "final version accepted on") are no keywords. The result has no
// meaningful order.
class KeywordExtractor : public Extractor
{
public:
    // window counts the heading line: with 4 at most three more lines are read, each of at
    // least minLineLength characters; a line that does not go on with the list ends it.
    KeywordExtractor(int window, int minLineLength, const QVector<QString> &markerWords,
        const QVector<QString> &nonKeywords);

    QVector<QString> Extract(const QString &text) override;
    QVector<QString> Extract(const QVector<QString> &lines) override;

    QString InitializePattern() const;
    // The first line that opens with a keywords heading, or -1.
    qsizetype HeadingLine(const QVector<QString> &lines) const;
    QSet<QString> ExtractKeyWords(const QString &text) const;

private:
    int m_window;
    int m_minLineLength;
    QVector<QString> m_markerWords;
    QVector<QString> m_nonKeywords;
};
