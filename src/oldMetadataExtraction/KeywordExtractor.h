#pragma once

#include "Extractor.h"

#include <QSet>
#include <QString>
#include <QVector>

// Keyword phrases of at most four words after the first line that starts with a keyword heading,
// from that line and the lines right after it that go on with the list: below a heading alone
// on its line, after a line that ends with a separator, or in small letters where the line
// break fell inside a phrase ("climate" "change"). A list printed one keyword a line below its
// heading is read to its end. Running text, the body's headings and the dates and notes of the
// page ("December 7", "final version accepted on") are no keywords. The result has no
// meaningful order.
class KeywordExtractor : public Extractor
{
public:
    // window counts the heading line: with 4 at most three more lines are read. Below a heading
    // alone, a line that ends with no separator needs minLineLength characters to go on with
    // the list; a line that does not go on with the list ends it.
    KeywordExtractor(int window, int minLineLength, const QVector<QString> &markerWords,
        const QVector<QString> &nonKeywords);

    QVector<QString> Extract(const QString &text) override;
    QVector<QString> Extract(const QVector<QString> &lines) override;

    // Lines of running text between two separators hold at most mostListWords words; a
    // keyword phrase broken at a line's end, or printed one a line, at most mostPhraseWords.
    static constexpr int mostListWords = 6;
    static constexpr int mostPhraseWords = 4;

    QString InitializePattern() const;
    // The first line that opens with a keywords heading, not with a sentence that begins with
    // the word, or that ends with the mathematics journals' heading run in after a full stop;
    // where that heading is another language's, a later line under an English heading, as a
    // bilingual page prints both lists; -1 when none does.
    qsizetype HeadingLine(const QVector<QString> &lines) const;
    // The lines of the list that HeadingLine() heads, joined as one text for ExtractKeyWords().
    // *end, when given, becomes the first line past the list: the one that ended it, or
    // lines.size() when the lines ran out first; -1 without a heading. pageStarts, ascending,
    // are the lines that open a page after the first: a list whose line ends with a separator
    // above its page's foot notes goes on with the next page's first lines where they read as
    // the list's.
    QString ListText(const QVector<QString> &lines, qsizetype *end,
        const QVector<qsizetype> &pageStarts = {}) const;
    QSet<QString> ExtractKeyWords(const QString &text) const;

private:
    static constexpr int mostBoxLines = 10;

    int m_window;
    int m_minLineLength;
    QVector<QString> m_markerWords;
    QVector<QString> m_nonKeywords;
};
