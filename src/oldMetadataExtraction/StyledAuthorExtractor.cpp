/*
 * Patterns and skip words are compiled once at construction, and extraction then works in two
 * passes: the first finds the largest font size, the second searches the runs selected with it.
 * The style of the names kept so far carries over from run to run, so the order of the runs
 * affects the result.
 */
#include "StyledAuthorExtractor.h"

#include "RecognitionUtil.h"
#include "TextUtil.h"

using namespace Qt::StringLiterals;

namespace {

const int SizeBoldItalic = 7;

} // namespace

StyledAuthorExtractor::StyledAuthorExtractor(
    const QVector<QString> &namePatterns, const QVector<QString> &skipWords)
{
    for (const QString &pattern : namePatterns)
        m_namePatterns.append(QRegExp(pattern, Qt::CaseSensitive, QRegExp::RegExp));
    // With no skip words, the expression matches only an empty name, so every other name passes.
    const QString skip
        = skipWords.isEmpty() ? u"^$"_s : u"\\b("_s + TextUtil::JoinEscaped(skipWords) + u")\\b"_s;
    m_skipWords = QRegExp(skip, Qt::CaseInsensitive, QRegExp::RegExp);
}

QVector<QString> StyledAuthorExtractor::Extract(const QVector<Line> &lines) const
{
    int largest = 0;
    for (const Line &line : lines) {
        for (const Word &word : line.words)
            largest = qMax(largest, word.style.fontSize);
    }
    const QVector<Line> runs = RecognitionUtil::GetPartsByMask(
        lines, largest, SizeBoldItalic, RecognitionUtil::HasOtherFontSize);

    QVector<QString> names;
    Style current;
    QRegExp skipWords = m_skipWords;
    for (const Line &run : runs) {
        const QString text = run.GetText();
        // The first word's style stands for the whole run, which must therefore hold at least one
        // word.
        const Style &runStyle = run.words.first().style;
        for (QRegExp pattern : m_namePatterns) {
            bool matched = false;
            int position = 0;
            while (position <= text.size()) {
                const int match = pattern.indexIn(text, position);
                if (match < 0)
                    break;
                // An empty match still moves on by one, or the loop would never end.
                position = match + qMax(pattern.matchedLength(), 1);
                const QString name = pattern.cap(1);
                // A skip word rejects a name only at its very start; further in, it does no harm.
                if (skipWords.indexIn(name) == 0)
                    continue;
                // Set even if the style test below drops the name, so later patterns are not tried
                // on this run.
                matched = true;
                if (names.isEmpty()) {
                    names.append(name);
                    current = runStyle;
                } else if (current.fontSize < runStyle.fontSize) {
                    // Sizes 9, 9, 12 leave only the third name.
                    current = runStyle;
                    names.clear();
                    names.append(name);
                } else if (RecognitionUtil::EqualStyles(runStyle, current, SizeBoldItalic)) {
                    names.append(name);
                }
            }
            if (matched)
                break;
        }
    }
    return names;
}

QVector<QString> StyledAuthorExtractor::Extract(const Line &line) const
{
    // The largest size is then this line's own.
    return Extract(QVector<Line> { line });
}
