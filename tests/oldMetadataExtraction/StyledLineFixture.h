#pragma once

#include <oldMetadataExtraction/Line.h>

#include <QStringList>

// Small styled-line fixtures: a line of blank-separated words printed in one style.
namespace StyledLineFixture {

enum Flags { Plain = 0, Bold = 1, Italic = 2, Underlined = 4 };

inline Style style(int fontSize, int flags = Plain)
{
    Style result;
    result.fontSize = fontSize;
    result.bold = flags & Bold;
    result.italic = flags & Italic;
    result.underlined = flags & Underlined;
    return result;
}

inline QVector<Word> words(const QString &text, int fontSize, int flags = Plain)
{
    QVector<Word> result;
    const QStringList parts = text.split(u' ', Qt::SkipEmptyParts);
    for (const QString &part : parts)
        result.append(Word { part, style(fontSize, flags) });
    return result;
}

inline Line line(const QString &text, int fontSize, int flags = Plain)
{
    Line result;
    result.words = words(text, fontSize, flags);
    return result;
}

// A line of pieces in different styles: {text, size, flags} in reading order.
struct Piece
{
    QString text;
    int fontSize;
    int flags = Plain;
};

inline Line mixed(std::initializer_list<Piece> pieces)
{
    Line result;
    for (const Piece &piece : pieces)
        result.words += words(piece.text, piece.fontSize, piece.flags);
    return result;
}

inline QStringList texts(const QVector<Line> &lines)
{
    QStringList result;
    for (const Line &line : lines)
        result.append(line.GetText());
    return result;
}

} // namespace StyledLineFixture
