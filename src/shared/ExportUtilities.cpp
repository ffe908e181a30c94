/*
 * Normalises page-range dashes and balances braces, each in a single pass over the text.
 */
#include "ExportUtilities.h"

QString ExportUtilities::cleanPageRange(const QString &pages)
{
    QString result = pages;
    for (QChar &c : result) {
        if (c.unicode() >= 0x2010 && c.unicode() <= 0x2015)
            c = u'-';
    }
    return result;
}

QString ExportUtilities::balanceBibtexBraces(const QString &text)
{
    int open = 0;
    int unmatchedClosing = 0;
    for (const QChar c : text) {
        if (c == u'{') {
            ++open;
        } else if (c == u'}') {
            if (open > 0)
                --open;
            else
                ++unmatchedClosing;
        }
    }
    if (open == 0 && unmatchedClosing == 0)
        return text;
    // For "}a{" both counters end at 1 although the brace totals match, which gives "{}a{}".
    return QString(unmatchedClosing, u'{') + text + QString(open, u'}');
}
