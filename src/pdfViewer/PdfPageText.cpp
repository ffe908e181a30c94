/*
 * Searches and measures the words of a page by their index in reading order, the common currency
 * of these methods: find(), wordsIn() and nearestWord() yield indexes, and textOf() turns such
 * indexes back into text.
 */
#include "PdfPageText.h"

#include <algorithm>
#include <limits>

namespace {

QString normalised(const QString &text)
{
    // Needle and words go through the same folding, or matches would be missed. Offsets in the
    // folded text serve only to find whole words, so a change in length does no harm.
    return text.simplified().toCaseFolded();
}

} // namespace

QList<QList<int>> PdfPageText::find(const QString &text) const
{
    QList<QList<int>> matches;
    const QString needle = normalised(text);
    if (needle.isEmpty())
        return matches;
    // The page as one text with one blank between words, and where each word starts in it.
    QString haystack;
    QList<int> starts;
    starts.reserve(words.size());
    for (const Word &word : words) {
        if (!haystack.isEmpty())
            haystack += u' ';
        starts.append(haystack.size());
        haystack += normalised(word.text);
    }
    // Matches do not overlap, as the search resumes behind the last one: "aa" is found once in
    // "aaa".
    for (qsizetype at = haystack.indexOf(needle); at >= 0;
         at = haystack.indexOf(needle, at + needle.size())) {
        // The last start not beyond an offset belongs to the word holding it. For "deep neural
        // nets" the starts are 0, 5 and 12; "neural n" matches at 5 and its last character is at
        // 12, which gives words 1 and 2.
        const auto first = std::upper_bound(starts.cbegin(), starts.cend(), int(at)) - 1;
        const auto last
            = std::upper_bound(starts.cbegin(), starts.cend(), int(at + needle.size() - 1)) - 1;
        QList<int> covered;
        for (auto it = first; it <= last; ++it)
            covered.append(int(it - starts.cbegin()));
        matches.append(covered);
    }
    return matches;
}

QList<int> PdfPageText::wordsIn(const QRectF &rect) const
{
    QList<int> inside;
    for (int i = 0; i < words.size(); ++i) {
        // Boxes that merely touch the edge of rect do not count, and a rect without width or
        // height meets none.
        if (words.at(i).box.intersects(rect))
            inside.append(i);
    }
    return inside;
}

int PdfPageText::nearestWord(const QPointF &point) const
{
    int nearest = -1;
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < words.size(); ++i) {
        const QRectF &box = words.at(i).box;
        const double dx = std::max({ box.left() - point.x(), 0.0, point.x() - box.right() });
        const double dy = std::max({ box.top() - point.y(), 0.0, point.y() - box.bottom() });
        // Zero inside a box. Vertical distance weighs four times: a word 30 points to the side
        // (30) beats one 10 points above (40). On a tie the earlier word stays.
        const double distance = dx + 4 * dy;
        if (distance < best) {
            best = distance;
            nearest = i;
        }
    }
    return nearest;
}

QString PdfPageText::textOf(const QList<int> &wordIndexes) const
{
    QString text;
    for (int i = 0; i < wordIndexes.size(); ++i) {
        // The indexes must be valid for this page, as at() does not accept others.
        const Word &word = words.at(wordIndexes.at(i));
        text += word.text;
        if (i + 1 < wordIndexes.size()) {
            // Words not next to each other are on different lines (a rectangle across them).
            const bool lineBreak = word.endsLine || wordIndexes.at(i + 1) != wordIndexes.at(i) + 1;
            text += lineBreak ? u'\n' : u' ';
        }
    }
    return text;
}
