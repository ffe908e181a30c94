#pragma once

#include "Document.h"

#include <QHash>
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
    static QString generateCitationKey(QSet<QString> *usedKeys, Document::Pointer document,
        QHash<QString, int> *nextSuffixes = nullptr);

    // The key itself when taken(key) is false, else the key with the first of the suffixes a,
    // b, ... z, ba, bb ... for which taken() is false.
    //
    // nextSuffixes, for a caller that makes many keys against one set: for each base, the number
    // of the first suffix that may be free (all before it are taken), so that a key costs the
    // same however many keys share its base. It holds only while a key that leaves the set is
    // passed to releaseKey().
    static QString uniqueKey(const QString &key, const std::function<bool(const QString &)> &taken,
        QHash<QString, int> *nextSuffixes = nullptr);

    // A key left the set: every base it may be made of with a suffix may have that suffix free
    // again.
    static void releaseKey(QHash<QString, int> *nextSuffixes, const QString &key);
};
