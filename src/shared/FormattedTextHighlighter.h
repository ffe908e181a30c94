#pragma once

#include <QRegularExpression>
#include <QStringList>
#include <QTextCharFormat>

class FormattedText;

// Marks phrases where they begin a word, without regard to case, by adding a character format
// over each match of a FormattedText. A value type.
class FormattedTextHighlighter
{
public:
    enum HighlightMethod {
        BackgroundHighlight = 0,
        BoldHighlight = 1,
    };

    FormattedTextHighlighter();

    QTextCharFormat highlightFormat() const { return m_highlightFormat; }
    void setHighlightFormat(const QTextCharFormat &format);
    void setHighlightFormat(HighlightMethod method);

    QStringList highlightedPhrases() const { return m_phrases; }
    // Phrases are matched literally, tried in list order at each position.
    void setHighlightedPhrases(const QStringList &phrases);

    // Returns the number of format ranges added. Every search after a match restarts one
    // character after the match's start and treats that place as a start, so matches may
    // overlap.
    int highlight(FormattedText &text) const;

private:
    QTextCharFormat m_highlightFormat;
    QStringList m_phrases;
    // Matches nothing until phrases are set.
    QRegularExpression m_expression;
};
