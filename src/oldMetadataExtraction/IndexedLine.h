#pragma once

#include "IndexedWord.h"

#include <QString>
#include <QVector>

// A line of indexed words, in reading order.
struct IndexedLine
{
    // The words' texts joined by one blank, trimmed and simplified, as Line::GetText().
    QString GetText() const;
    void Clear() { words.clear(); }

    QVector<IndexedWord> words;
};
