#pragma once

#include <QRectF>
#include <QString>
#include <QVector>

#include <utility>

// How a word was printed. Where styles are compared under a mask, the bits select:
// 1 fontSize, 2 bold, 4 italic, 0x10 underlined; allCaps is never compared.
struct Style
{
    int fontSize = -1; // points, truncated toward zero; -1 when not known
    bool bold = false;
    bool italic = false;
    bool underlined = false;
    bool allCaps = false; // every character an upper-case letter

    friend bool operator==(const Style &, const Style &) = default;
};

struct Word
{
    QString text;
    Style style;

    friend bool operator==(const Word &, const Word &) = default;
};

// One printed line: its words in reading order.
struct Line
{
    Line() = default;
    explicit Line(QVector<Word> lineWords, QRectF lineBox = {})
        : words(std::move(lineWords))
        , box(lineBox)
    {
    }

    // The words' texts joined by one blank, trimmed, inner white space collapsed.
    QString GetText() const;

    QVector<Word> words;
    // Where the words stand on the page, in points from its top left corner; null where the
    // data source does not say.
    QRectF box;

    friend bool operator==(const Line &, const Line &) = default;
};

// Whether the line at box stands apart below the one at above, in the same column: its bottom
// further down than two lines of size points below above's bottom. False where a place is not
// known.
bool standsApartBelow(const QRectF &above, const QRectF &box, int size);

// Lines of a record with the PDF extractor's layout (style fields directly in the word) as
// the rule-based extractor's lines, for readers that sit over that extractor.
template <typename StyledLine>
QVector<Line> ConvertStyledLines(const QVector<StyledLine> &styledLines)
{
    QVector<Line> lines;
    lines.reserve(styledLines.size());
    for (const StyledLine &styledLine : styledLines) {
        Line line;
        line.words.reserve(styledLine.words.size());
        for (const auto &styledWord : styledLine.words) {
            line.words.append(Word { styledWord.text,
                Style { styledWord.fontSize, styledWord.bold, styledWord.italic,
                    styledWord.underlined, styledWord.allCaps } });
        }
        line.box = styledLine.box;
        lines.append(line);
    }
    return lines;
}
