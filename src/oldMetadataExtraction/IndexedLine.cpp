/*
 * Builds a line's text from its words.
 */
#include "IndexedLine.h"

QString IndexedLine::GetText() const
{
    // Counts one blank per word, slightly more than needed, so appending does not reallocate.
    qsizetype length = 0;
    for (const IndexedWord &word : words)
        length += word.text.size() + 1;
    QString text;
    text.reserve(length);
    for (const IndexedWord &word : words) {
        if (!text.isEmpty())
            text += u' ';
        text += word.text;
    }
    // Folds the double blank that an empty word in the middle leaves.
    return text.trimmed().simplified();
}
