#pragma once

#include "Line.h"

#include <QString>

// A word that remembers the position of its line in the list being worked on; only the title
// extractor fills the line index in.
struct IndexedWord
{
    IndexedWord() = default;
    IndexedWord(const QString &text, const Style &style, int lineIndex = -1)
        : text(text)
        , style(style)
        , lineIndex(lineIndex)
    {
    }

    QString text;
    Style style;
    int lineIndex = -1;
};
