#pragma once

#include <QString>
#include <QVector>

// Cuts a short excerpt around the densest group of matches in a text and marks the matches
// with <b>...</b>. Positions count UTF-16 code units. The excerpt is HTML: the text around the
// markers is escaped, so a page that reads "a < b" shows as it reads.
class Snippet
{
public:
    struct Match
    {
        int length = 0;
        int start = 0;
        int term = 0; // the query term the match belongs to
    };

    // matches ordered by start. Without a match of positive length: the text's beginning,
    // unmarked. Of overlapping matches only the first is marked.
    static QString createSnippet(const QString &text, const QVector<Snippet::Match> &matches);
    // The start of the longest chain of matches at most 3 units apart; the earliest wins a tie.
    static Snippet::Match chooseSnippetAnchor(const QVector<Snippet::Match> &matches);
};
