#pragma once

#include <QRegExp>
#include <QRegularExpression>
#include <QString>
#include <QVector>

// Small text tests and clean-ups of the field extractors.
class TextUtil
{
public:
    // True when the text has no lower-case letter (the empty text included).
    static bool IsUpper(const QString &text);
    // The trimmed text without one final full stop.
    static QString RemoveSpecialSymbols(const QString &text);
    // The words, each escaped for literal use, joined by "|" for an alternation of a pattern.
    // Words come from installation data or a PDF and must never act as pattern syntax.
    static QString JoinEscaped(const QVector<QString> &words);
    // The letters of the text. Simplifying, folding case and cutting off digits, stops and
    // blanks keep every one of them: a heading's key is at least this long.
    static qsizetype LetterCount(QStringView text);
    // A regular expression of the RegExp syntax, compiled once per thread: building one costs
    // more than running it on a page. Only for patterns of our own and of installation data, never
    // for text read from a PDF. Copies share the compiled form; each keeps its own matches.
    static QRegExp CompiledRegExp(
        const QString &pattern, Qt::CaseSensitivity cs = Qt::CaseInsensitive);
    // The same for a case-blind, Unicode-aware regular expression: the extractors are made for
    // every document, their patterns from the same few words.
    static QRegularExpression CompiledExpression(const QString &pattern);
    // Whether a meeting's name ("Conference on Mobile Systems") ends right before the position,
    // with no full stop or parenthesis between: an acronym and year in parentheses there
    // ("(MobiSys 2012)") name the meeting, neither a cited work nor a journal.
    static bool MeetingNameEndsBefore(const QString &text, qsizetype position);
    // The text in lower case one UTF-16 unit at a time, as a case-insensitive QRegExp compares
    // the literal characters of its pattern: every unit stays in its place.
    static QString LoweredUnits(const QString &text);
    // Each character of the text case-folded alone, as a search that ignores case compares them:
    // a word of the Basic Multilingual Plane, folded so too, is found in the folded text where
    // such a search finds it in the text. Surrogates stay: such a word holds none, nor the
    // replacement character that the search reads a lone surrogate as.
    static QString FoldedUnits(const QString &text);
    // Whether the word can be looked for in a text's FoldedUnits (see there).
    static bool FoldsByUnits(QStringView word);
    // Whether the number, ASCII digits only, stands in the text with no ASCII digit right before
    // or after it, as the pattern "(?<!\d)number(?!\d)" finds it without building one: a
    // number of a page or a year is new to each document. A text that is not valid UTF-16 holds
    // none, as the pattern fails on it.
    static bool HoldsNumberApart(QStringView text, QStringView number);

    // Where words stand in a text, compared one UTF-16 unit at a time in lower case: lowered is
    // the text as LoweredUnits gives it.
    class WordPlaces
    {
    public:
        WordPlaces(const QString &lowered, const QVector<QString> &words);
        // The first place at or after from where one of the words starts, or -1. From grows
        // from call to call until restart().
        int next(int from);
        void restart() { m_nextPlaces.fill(unknown); }

    private:
        static constexpr int unknown = -2;

        QString m_text;
        QVector<QString> m_words;
        // Per word, its first place at or after the last asked-for one; -1 once there is none.
        QVector<int> m_nextPlaces;
    };

    // Calls take(expression) for every match from the start, each search from the end of the
    // last, for a pattern whose every match starts on one of the words or on the character just
    // before it: the pattern is tried at those two places only, held there by a caret, since a
    // search from there would go on over all the text after a word that starts no match ("No"
    // in "Normal").
    template <typename Take>
    static void ForEachMatchNear(
        WordPlaces &places, const QString &pattern, const QString &text, Take take)
    {
        QRegExp expression = CompiledRegExp(QStringLiteral("^(?:") + pattern + QLatin1Char(')'));
        int position = 0;
        while (position <= text.size()) {
            const int place = places.next(position);
            if (place < 0)
                break;
            int match = -1;
            for (int start = qMax(position, place - 1); start <= place && match < 0; ++start) {
                if (expression.indexIn(text, start, QRegExp::CaretAtOffset) == start)
                    match = start;
            }
            if (match < 0) {
                position = place + 1;
                continue;
            }
            take(expression);
            position = match + qMax(expression.matchedLength(), 1);
        }
    }
};
