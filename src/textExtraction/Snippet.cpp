/*
 * Picks the match that opens the widest cluster, takes a window of words around it and returns
 * that window as HTML with the matches in bold. All offsets refer to the unescaped text; escaping
 * is done piece by piece while the result is built, so offsets stay valid and the markers survive.
 */
#include "Snippet.h"

using namespace Qt::StringLiterals;

namespace {

constexpr int WordsAround = 5;
constexpr int MinimumLength = 80;
constexpr int ChainGap = 3;

bool isWordCharacter(QChar c)
{
    // Half of a surrogate pair is neither letter nor number, so a character outside the BMP acts
    // as a gap between words.
    return c.isLetterOrNumber();
}

// The first character of the n-th word before position.
int goBackNWords(const QString &text, int position, int n)
{
    int i = std::min(position, int(text.size()) - 1);
    int remembered = i;
    int count = 0;
    // Starting as if inside a word keeps the word at position out of the count: in "ab cd ef" from
    // 6 with n = 1, "cd" counts 1, "ab" makes it 2, and 3 is returned.
    bool rightIsWord = true;
    for (; i >= 0; --i) {
        const bool isWord = isWordCharacter(text.at(i));
        if (isWord) {
            if (!rightIsWord && ++count > n)
                return remembered;
            remembered = i;
        }
        rightIsWord = isWord;
    }
    return 0;
}

// Just after the n-th word after position.
int goForwardsNWords(const QString &text, int position, int n)
{
    const int length = int(text.size());
    if (position >= length)
        return position;
    int remembered = position - 1;
    int count = 0;
    bool leftIsWord = true;
    for (int i = position; i < length; ++i) {
        const bool isWord = isWordCharacter(text.at(i));
        if (isWord) {
            if (!leftIsWord && ++count > n)
                return remembered + 1;
            remembered = i;
        }
        leftIsWord = isWord;
    }
    return length;
}

} // namespace

Snippet::Match Snippet::chooseSnippetAnchor(const QVector<Snippet::Match> &matches)
{
    // Stays at start 0, length 0 when no span is positive.
    Match anchor;
    int bestSpan = 0;
    for (int i = 0; i < matches.size(); ++i) {
        // For matches at 0 (length 4), 20 (3) and 25 (5), the second chains to the third, as 25 <=
        // 20 + 3 + 3; its span of 10 beats 4.
        int last = i;
        while (last + 1 < matches.size()
            && matches.at(last + 1).start
                <= matches.at(last).start + matches.at(last).length + ChainGap) {
            ++last;
        }
        const int span = matches.at(last).start + matches.at(last).length - matches.at(i).start;
        if (span > bestSpan) {
            bestSpan = span;
            anchor = matches.at(i);
        }
    }
    return anchor;
}

QString Snippet::createSnippet(const QString &text, const QVector<Snippet::Match> &matches)
{
    const int length = int(text.size());
    const Match anchor = chooseSnippetAnchor(matches);
    const int anchorStart = std::clamp(anchor.start, 0, length);
    const int windowStart = goBackNWords(text, anchorStart, WordsAround);
    int windowEnd
        = goForwardsNWords(text, std::clamp(anchorStart + anchor.length, 0, length), WordsAround);
    // Grows only to the right, so a match near the text's end can leave a shorter window. Each
    // call moves past another word or returns length, which ends the loop.
    while (windowEnd - windowStart < MinimumLength && windowEnd < length)
        windowEnd = goForwardsNWords(text, windowEnd, 1);

    // A cut window keeps one character past its last word.
    const int cutEnd = std::min(windowStart > 0 ? windowEnd + 1 : windowEnd, length);

    QString snippet;
    snippet.reserve(cutEnd - windowStart + 32);
    if (windowStart > 0)
        snippet += QChar(0x2026);
    int position = windowStart;
    // A match that starts at or before the end of a match before it in the list is not marked,
    // whether or not that one was: the markers never overlap.
    int previousEnd = -1;
    for (const Match &match : matches) {
        if (match.length <= 0)
            continue;
        // A match crossing the window's edge is marked only for the part shown; one wholly outside
        // gets end <= start.
        const int start = std::max(match.start, windowStart);
        const int end = std::min(match.start + match.length, cutEnd);
        const bool overlaps = match.start <= previousEnd;
        previousEnd = std::max(previousEnd, match.start + match.length);
        if (overlaps || end <= start)
            continue;
        snippet += text.mid(position, start - position).toHtmlEscaped();
        snippet += u"<b>"_s + text.mid(start, end - start).toHtmlEscaped() + u"</b>"_s;
        position = end;
    }
    snippet += text.mid(position, cutEnd - position).toHtmlEscaped();
    if (windowEnd < length)
        snippet += QChar(0x2026);
    return snippet;
}
