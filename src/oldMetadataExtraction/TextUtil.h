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
};
