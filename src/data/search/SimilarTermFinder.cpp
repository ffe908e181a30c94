/*
 * Ranks the terms of an index by how well they could stand in for a word. One walk over the terms
 * that share the word's first two letters keeps those within a few edits; each is then scored by
 * its edits, its sound code and its frequency, and the lowest score comes first. The walk moves
 * the iterator given to the constructor, which is held as a plain pointer and has to outlive the
 * finder.
 */
#include "SimilarTermFinder.h"

#include <quillery/StringUtils.h>
#include <textExtraction/IndexTermIterator.h>

#include <QList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int MaximumDistance = 3;

// Expects lower case: a capital matches no case here and comes back unchanged, as "é" does, and
// soundex() then drops it as a non-digit.
QChar soundDigit(QChar c)
{
    switch (c.unicode()) {
    case 'a':
    case 'e':
    case 'h':
    case 'i':
    case 'o':
    case 'u':
    case 'w':
    case 'y':
        return u'0';
    case 'b':
    case 'f':
    case 'p':
    case 'v':
        return u'1';
    case 'c':
    case 'g':
    case 'j':
    case 'k':
    case 'q':
    case 's':
    case 'x':
    case 'z':
        return u'2';
    case 'd':
    case 't':
        return u'3';
    case 'l':
        return u'4';
    case 'm':
    case 'n':
        return u'5';
    case 'r':
        return u'6';
    default:
        return c;
    }
}

} // namespace

// isStopWord() runs until the closing null, so new words go in front of it.
const char *const SimilarTermFinder::stopWords[]
    = { "a", "an", "and", "are", "as", "at", "be", "but", "by", "for", "if", "in", "into", "is",
          "it", "no", "not", "of", "on", "or", "s", "such", "t", "that", "the", "their", "then",
          "there", "these", "they", "this", "to", "was", "will", "with", nullptr };

SimilarTermFinder::SimilarTermFinder(IndexTermIterator *terms)
    : m_terms(terms)
{
}

QStringList SimilarTermFinder::similarTerms(const QString &word)
{
    const QString lower = word.toLower();
    const QString sound = soundex(lower);
    // Keeps the walk short, at a price: "hte" never reaches "the".
    const QString prefix = lower.left(2);

    QList<SimilarTerm> candidates;
    m_terms->find(prefix);
    while (m_terms->next()) {
        const QString term = m_terms->currentTerm();
        // Terms come in ascending order: none after the first without the prefix has it.
        if (!term.startsWith(prefix))
            break;
        const int distance = StringUtils::editDistance(lower, term, Qt::CaseSensitive);
        if (distance > MaximumDistance)
            continue;
        candidates.append({ term, distance, soundex(term) == sound, m_terms->frequency() });
    }
    std::sort(candidates.begin(), candidates.end(), similarTermLessThan);

    QStringList terms;
    terms.reserve(candidates.size());
    for (const SimilarTerm &candidate : std::as_const(candidates))
        terms.append(candidate.term);
    return terms;
}

bool SimilarTermFinder::isStopWord(const QString &word)
{
    for (const char *const *stopWord = stopWords; *stopWord; ++stopWord) {
        if (word.compare(QLatin1StringView(*stopWord), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QString SimilarTermFinder::soundex(const QString &word) const
{
    if (word.isEmpty())
        return u"0000"_s;
    QString code = word.left(1);
    for (qsizetype i = 1; i < word.size(); ++i)
        code += soundDigit(word.at(i).toLower());
    qsizetype position = 1;
    while (position < code.size()) {
        const QChar c = code.at(position);
        // The position stays put after a removal, so the next character meets the same left
        // neighbour: 333 shrinks to one 3.
        if (!c.isDigit() || c == code.at(position - 1))
            code.remove(position, 1);
        else
            ++position;
    }
    code.truncate(4);
    while (code.size() < 4)
        code += u'0';
    return code;
}

bool SimilarTermFinder::sameSound(const QString &a, const QString &b) const
{
    return soundex(a) == soundex(b);
}

// Lower is better. A different sound weighs as much as two edits: distance 1 with another sound
// gives 1.5 + 3 = 4.5, the same as distance 3 with an equal sound.
double SimilarTermFinder::score(const SimilarTerm &term)
{
    double score = 1.5 * term.distance;
    if (!term.sameSound)
        score += 3;
    if (term.frequency > 10)
        score -= 1;
    return score;
}

bool SimilarTermFinder::similarTermLessThan(const SimilarTerm &a, const SimilarTerm &b)
{
    return score(a) < score(b);
}
