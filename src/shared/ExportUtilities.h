#pragma once

#include <QString>

// Prepares field values for the export formats. Stateless; callable from any thread.
class ExportUtilities
{
public:
    // Every dash from U+2010 to U+2015 becomes a hyphen-minus; the length stays.
    static QString cleanPageRange(const QString &pages);
    // Adds closing braces at the end and opening braces at the start until the braces
    // balance; a balanced text is returned unchanged.
    static QString balanceBibtexBraces(const QString &text);
};
