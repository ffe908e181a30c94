#pragma once

#include "Document.h"

#include <QSet>
#include <QString>

#include <functional>

// Citation keys for BibTeX entries: unique within the set of used keys that the caller keeps
// (one set per export run) and free of the characters that break the entry syntax.
class BibtexCitationKeys
{
public:
    // Blank, line feed, tab, carriage return, double quote, "#", "(", ")", "{", "}", "," and "=".
    static const QString CharsNotAllowedInKeyNames;

    // Canonically decomposed text reduced to Latin-1 characters without a decomposition, minus
    // control characters, "%", backslash and the characters above; "Unknown" (translated) when
    // nothing is left.
    static QString sanitiseKeyName(const QString &name);

    // The first author's (else first editor's) last name, capitalised, with the year when it is
    // not 0, cleaned, and a suffix a, b, ... z, ba, bb ... when that key is taken; added to
    // usedKeys. A null string when there is no usable person, an empty one when the last name
    // is empty; usedKeys is left alone then.
    static QString generateCitationKey(QSet<QString> *usedKeys, Document::Pointer document);

    // The key itself when taken(key) is false, else the key with the first of the suffixes a,
    // b, ... z, ba, bb ... for which taken() is false.
    static QString uniqueKey(const QString &key, const std::function<bool(const QString &)> &taken);
};
