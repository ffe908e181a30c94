#pragma once

#include <QChar>

namespace PdfTextExtraction {

// A combining mark that goes over or under the letter before it.
inline bool isAccentMark(QChar c)
{
    // Every combining mark lies at U+0300 or above: most words are passed over at once.
    return c.unicode() >= 0x300
        && (c.category() == QChar::Mark_NonSpacing || c.category() == QChar::Mark_Enclosing);
}

} // namespace PdfTextExtraction
