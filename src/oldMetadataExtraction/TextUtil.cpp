/*
 * Holds the text helpers that the extractors share. The two expression caches are kept per thread,
 * so they need no lock, and hand out copies. LoweredUnits and FoldedUnits change characters in
 * place, so a position found in their result is valid in the source text too. WordPlaces relies on
 * this: ForEachMatchNear asks it for the next place of a word and tries the costly pattern only
 * there.
 */
#include "TextUtil.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

bool TextUtil::IsUpper(const QString &text)
{
    return text == text.toUpper();
}

QString TextUtil::RemoveSpecialSymbols(const QString &text)
{
    QString result = text.trimmed();
    // Trimming comes first so that a stop before trailing blanks is seen. A blank before the stop
    // stays: "Smith ." gives "Smith ".
    if (result.endsWith(u'.'))
        result.chop(1);
    return result;
}

QString TextUtil::JoinEscaped(const QVector<QString> &words)
{
    QStringList escaped;
    escaped.reserve(words.size());
    for (const QString &word : words)
        escaped.append(QRegExp::escape(word));
    return escaped.join(u'|');
}

qsizetype TextUtil::LetterCount(QStringView text)
{
    return std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isLetter(); });
}

QRegExp TextUtil::CompiledRegExp(const QString &pattern, Qt::CaseSensitivity cs)
{
    // A bound all the same, should a caller ever build patterns without end.
    constexpr qsizetype mostPatterns = 256;
    thread_local QHash<QString, QRegExp> compiled[2];
    // Case sensitivity is no part of the key, so each setting has a cache of its own.
    QHash<QString, QRegExp> &cache = compiled[cs == Qt::CaseSensitive ? 1 : 0];
    auto found = cache.constFind(pattern);
    if (found == cache.cend()) {
        // A full cache is emptied whole. Expressions given out earlier stay valid, as callers hold
        // copies.
        if (cache.size() >= mostPatterns)
            cache.clear();
        QRegExp expression(pattern, cs, QRegExp::RegExp);
        // Compiles now, so that every copy shares the compiled form.
        expression.indexIn(QString());
        found = cache.insert(pattern, expression);
    }
    return *found;
}

QRegularExpression TextUtil::CompiledExpression(const QString &pattern)
{
    constexpr qsizetype mostPatterns = 64;
    thread_local QHash<QString, QRegularExpression> compiled;
    auto found = compiled.constFind(pattern);
    if (found == compiled.cend()) {
        if (compiled.size() >= mostPatterns)
            compiled.clear();
        QRegularExpression expression(pattern,
            QRegularExpression::CaseInsensitiveOption
                | QRegularExpression::UseUnicodePropertiesOption);
        // Compiles at once rather than after several uses, before the copy goes into the cache.
        expression.optimize();
        found = compiled.insert(pattern, expression);
    }
    return *found;
}

bool TextUtil::MeetingNameEndsBefore(const QString &text, qsizetype position)
{
    static const QRegularExpression meetingName(
        u"\\b(?:Conference|Symposium|Workshop|Meeting|Congress|Colloquium|Summit)\\b"
        u"[^.()]{0,150}$"_s);
    // The view ends at the position, so the pattern's "$" means "right before it". The 200
    // characters cover the 150 allowed after the longest of the words.
    const qsizetype from = qMax<qsizetype>(0, position - 200);
    return meetingName.match(QStringView(text).mid(from, position - from)).hasMatch();
}

QString TextUtil::LoweredUnits(const QString &text)
{
    QString lowered(text.size(), Qt::Uninitialized);
    // QString::toLower may lengthen a text (U+0130 becomes two units), which would shift every
    // later place.
    std::transform(text.cbegin(), text.cend(), lowered.begin(),
        [](QChar character) { return character.toLower(); });
    return lowered;
}

QString TextUtil::FoldedUnits(const QString &text)
{
    QString folded = text;
    for (QChar &c : folded) {
        if (!c.isSurrogate())
            c = c.toCaseFolded();
    }
    return folded;
}

bool TextUtil::FoldsByUnits(QStringView word)
{
    return std::none_of(word.cbegin(), word.cend(),
        [](QChar c) { return c.isSurrogate() || c == QChar::ReplacementCharacter; });
}

bool TextUtil::HoldsNumberApart(QStringView text, QStringView number)
{
    const auto isDigit = [](QChar c) { return c >= u'0' && c <= u'9'; };
    for (qsizetype at = text.indexOf(number); at >= 0; at = text.indexOf(number, at + 1)) {
        const qsizetype end = at + number.size();
        // In "112 12" the number 12 is first met after a digit and refused, then found at the end.
        // The whole text is checked for valid UTF-16 only once there is a hit.
        if ((at == 0 || !isDigit(text.at(at - 1))) && (end == text.size() || !isDigit(text.at(end))))
            return text.isValidUtf16();
    }
    return false;
}

TextUtil::WordPlaces::WordPlaces(const QString &lowered, const QVector<QString> &words)
    : m_text(lowered), m_nextPlaces(words.size(), unknown)
{
    m_words.reserve(words.size());
    for (const QString &word : words)
        m_words.append(LoweredUnits(word));
}

int TextUtil::WordPlaces::next(int from)
{
    int first = -1;
    for (qsizetype i = 0; i < m_words.size(); ++i) {
        int &place = m_nextPlaces[i];
        // A place still ahead is reused: one found at 40 serves every from up to 40, and 41
        // searches again. A -1 is final until restart(), which is why from may not go back.
        if (place == unknown || (place >= 0 && place < from))
            place = int(m_text.indexOf(m_words.at(i), from));
        if (place >= 0 && (first < 0 || place < first))
            first = place;
    }
    return first;
}
