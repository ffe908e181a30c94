#pragma once

#include <QRectF>
#include <QString>
#include <QVector>

// Styled text lines as the PDF text extractor produces them and the rule-based metadata
// extractor reads them.
namespace OldClient {

struct Word
{
    QString text;
    int fontSize = -1; // points, truncated toward zero
    bool bold = false;
    bool italic = false;
    bool underlined = false;
    bool allCaps = false; // every character an upper-case letter; true for an empty text
};

struct Line
{
    // The words' texts joined by one blank, trimmed, inner white space collapsed.
    QString GetText() const;

    QVector<Word> words;
    // Where the words stand on the page: points from its top left corner, y growing downwards.
    // Null where the reader does not know.
    QRectF box;
};

} // namespace OldClient
