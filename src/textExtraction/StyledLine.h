#pragma once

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
};

} // namespace OldClient
