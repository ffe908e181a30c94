#pragma once

#include <QString>
#include <QStringList>

class IndexTermIterator;

// Proposes index terms that look like a word missing from the index ("did you mean"): terms
// sharing its first two letters within three edits, ranked by distance, sound and frequency.
// One finder reads one index through its term iterator, on one thread.
class SimilarTermFinder
{
public:
    struct SimilarTerm
    {
        QString term;
        int distance = 0;
        bool sameSound = false;
        int frequency = 0;
    };

    // Common words left out of queries built from document text; null-terminated.
    static const char *const stopWords[];

    // Not owned; must outlive the finder.
    explicit SimilarTermFinder(IndexTermIterator *terms);

    // Best first; empty when no term qualifies.
    QStringList similarTerms(const QString &word);

    static bool isStopWord(const QString &word);
    // Four characters: the first character as it is, then the sound digits (vowels kept as 0).
    QString soundex(const QString &word) const;
    bool sameSound(const QString &a, const QString &b) const;
    // Lower is better.
    static double score(const SimilarTerm &term);
    static bool similarTermLessThan(const SimilarTerm &a, const SimilarTerm &b);

private:
    IndexTermIterator *m_terms;
};
