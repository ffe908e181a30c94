/*
 * Turns styled lines into title candidates, one font size at a time. Extract picks the sizes,
 * gives every word the index of its line, and has GetTextByFontSize gather the runs of each size,
 * join neighbours and pass them through Filter. The line indexes must be set before that: joining
 * goes by the distance between lines, and Filter counts distinct lines against the limit. Nothing
 * is scored, so candidates come out by size, and within a size single runs stand before joined
 * ones.
 */
#include "StyledTitleExtractor.h"

#include "RecognitionUtil.h"
#include "TextUtil.h"

#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const int TitleStyleMask = 0x0F;
const int BoldOfSize = RecognitionUtil::HasFontSize | RecognitionUtil::IsBold;

QRegExp exclusionExpression(const QVector<QString> &words)
{
    // With no words the pattern matches the empty text alone, so nothing is excluded; an empty
    // group "()" would match every text and drop all candidates.
    QString pattern = u"^$"_s;
    if (!words.isEmpty())
        pattern = u"("_s + TextUtil::JoinEscaped(words) + u")"_s;
    return QRegExp(pattern, Qt::CaseInsensitive, QRegExp::RegExp);
}

// Matches counted with each search starting at the end of the one before.
int countMatches(const QRegExp &expression, const QString &text)
{
    int count = 0;
    int position = 0;
    while (position <= text.size()) {
        const int match = expression.indexIn(text, position);
        if (match < 0)
            break;
        ++count;
        // A match of no characters still moves on by one, or the loop would never end.
        position = match + qMax(expression.matchedLength(), 1);
    }
    return count;
}

} // namespace

StyledTitleExtractor::StyledTitleExtractor(const QVector<QString> &words, int maxLines)
    : m_maxLines(maxLines)
    , m_exclusion(exclusionExpression(words))
{
}

QVector<QString> StyledTitleExtractor::Extract(const QVector<Line> &lines) const
{
    const QVector<int> sizes = GetTitleFontSizes(lines);
    if (sizes.isEmpty())
        return {};
    QVector<IndexedLine> indexed = RecognitionUtil::ConvertLinesToIndexedLines(lines);
    for (int i = 0; i < indexed.size(); ++i) {
        // The index is the line's place in the input, which makes "same or next line" a plain
        // comparison later.
        for (IndexedWord &word : indexed[i].words)
            word.lineIndex = i;
    }
    QVector<QString> candidates;
    for (int size : sizes)
        candidates += GetTextByFontSize(indexed, size);
    return candidates;
}

QVector<QString> StyledTitleExtractor::Extract(const Line &line) const
{
    return Extract(QVector<Line> { line });
}

QVector<int> StyledTitleExtractor::GetTitleFontSizes(const QVector<Line> &lines) const
{
    QSet<int> distinct;
    for (const Line &line : lines) {
        for (const Word &word : line.words)
            distinct.insert(word.style.fontSize);
    }
    QVector<int> sizes(distinct.cbegin(), distinct.cend());
    std::sort(sizes.begin(), sizes.end(), std::greater<int>());
    // Sizes 9, 18, 12, 10 and 14 leave 18, 14, 12 and 10; a page with fewer sizes keeps them all.
    if (sizes.size() > 4)
        sizes.resize(4);
    return sizes;
}

QVector<QString> StyledTitleExtractor::GetTextByFontSize(
    const QVector<IndexedLine> &lines, int fontSize) const
{
    QVector<IndexedLine> runs
        = RecognitionUtil::GetPartsByMask(lines, fontSize, TitleStyleMask, BoldOfSize);
    // Size alone decides only when the search for bold text of this size gave no run.
    if (runs.isEmpty()) {
        runs = RecognitionUtil::GetPartsByMask(
            lines, fontSize, TitleStyleMask, RecognitionUtil::HasFontSize);
    }
    if (runs.isEmpty())
        return {};

    // Runs of one style on the same or the next line belong together; a run of another style
    // between them is kept in the group.
    QVector<IndexedLine> entries = runs;
    // The count is taken from the runs, since entries grows below: it starts with every run alone,
    // then gets the joined groups. A group of one run therefore gives its text a second time.
    const qsizetype count = runs.size();
    qsizetype i = 0;
    while (i < count) {
        const IndexedWord &head = runs.at(i).words.first();
        int lastLine = head.lineIndex;
        qsizetype end = i;
        for (qsizetype k = i + 1; k < count; ++k) {
            const IndexedWord &first = runs.at(k).words.first();
            if (first.lineIndex > lastLine + 1)
                break;
            if (RecognitionUtil::EqualStyles(first.style, head.style, TitleStyleMask)) {
                end = k;
                lastLine = first.lineIndex;
            }
        }
        IndexedLine group;
        for (qsizetype k = i; k <= end; ++k)
            group.words += runs.at(k).words;
        entries.append(group);
        i = end + 1;
    }

    // Marks set smaller after a title's last word ("applications\u00B9", "1, 2") point to its
    // notes: they are no words of it.
    for (IndexedLine &entry : entries) {
        // The first word's size is the measure, and at least one word stays, so GetText has
        // something to give.
        const int size = entry.words.isEmpty() ? 0 : entry.words.first().style.fontSize;
        while (entry.words.size() > 1 && entry.words.last().style.fontSize < size
            && !RecognitionUtil::HasLetters(entry.words.last().text))
            entry.words.removeLast();
    }
    QVector<QString> candidates;
    for (const IndexedLine &entry : Filter(entries))
        candidates.append(entry.GetText());
    return candidates;
}

QVector<IndexedLine> StyledTitleExtractor::Filter(const QVector<IndexedLine> &candidates) const
{
    const QRegExp number(u"(\\b|\\s)\\d+(\\b|\\s)"_s, Qt::CaseInsensitive, QRegExp::RegExp);
    const QRegExp word(u"(\\b|\\s)[\\w\\-\\d]+(\\b|\\s)"_s, Qt::CaseInsensitive, QRegExp::RegExp);
    QVector<IndexedLine> kept;
    for (const IndexedLine &candidate : candidates) {
        QSet<int> sourceLines;
        for (const IndexedWord &w : candidate.words)
            sourceLines.insert(w.lineIndex);
        if (sourceLines.size() > m_maxLines)
            continue;
        const QString text = candidate.GetText();
        if (text.size() < 6)
            continue;
        if (m_exclusion.indexIn(text) >= 0)
            continue;
        if (text.contains(u'@'))
            continue;
        if (countMatches(number, text) >= 5)
            continue;
        // A heading of one word, such as "Introduction", counts one match and is dropped.
        if (countMatches(word, text) < 2)
            continue;
        kept.append(candidate);
    }
    return kept;
}
