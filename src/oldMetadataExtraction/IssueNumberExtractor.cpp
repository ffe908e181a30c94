#include "IssueNumberExtractor.h"

#include "PublicationYearExtractor.h"
#include "TextUtil.h"

#include <QRegExp>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString joinLines(const QVector<QString> &lines)
{
    QString text;
    for (const QString &line : lines)
        text += line + u' ';
    return text.simplified();
}

// Calls take(expression) for every match from the start, each search from the end of the last.
template <typename Take> void forEachMatch(QRegExp &expression, const QString &text, Take take)
{
    int position = 0;
    while (position <= text.size()) {
        const int match = expression.indexIn(text, position);
        if (match < 0)
            break;
        take(expression);
        position = match + qMax(expression.matchedLength(), 1);
    }
}

// forEachMatch for an expression whose every match starts with the character first: each
// search starts at the next such character, so the text in between is not tried.
template <typename Take>
void forEachMatchFrom(QChar first, QRegExp &expression, const QString &text, Take take)
{
    int position = 0;
    while (position <= text.size()) {
        const int candidate = int(text.indexOf(first, position));
        const int match = candidate < 0 ? -1 : expression.indexIn(text, candidate);
        if (match < 0)
            break;
        take(expression);
        position = match + qMax(expression.matchedLength(), 1);
    }
}

} // namespace

IssueNumberExtractor::IssueNumberExtractor(const QVector<QString> &markerWords)
    : m_markerWords(markerWords)
{
}

QVector<QString> IssueNumberExtractor::Extract(const QVector<QString> &lines)
{
    return Extract(joinLines(lines));
}

QVector<QString> IssueNumberExtractor::Extract(const QString &text)
{
    QVector<QString> result;
    auto appendGroup = [&result](int group) {
        return
            [&result, group](const QRegExp &expression) { result.append(expression.cap(group)); };
    };

    // The patterns are slow on a whole page: they run only where one of their words is there.
    const auto containsAny = [&text](const auto &words) {
        return std::any_of(words.begin(), words.end(),
            [&text](const QString &word) { return text.contains(word, Qt::CaseInsensitive); });
    };
    if (containsAny(m_markerWords)) {
        const QString marker
            = u"((\\W|\\b)("_s + TextUtil::JoinEscaped(m_markerWords) + u")(\\W|\\b)"_s;
        QRegExp number = TextUtil::CompiledRegExp(marker + u"(\\d+))"_s);
        forEachMatch(number, text, appendGroup(5));
        QRegExp numeral = TextUtil::CompiledRegExp(marker + u"([IVXLCDM]+)(\\b|\\W))"_s);
        forEachMatch(numeral, text, appendGroup(5));
    }

    static const QStringList months { u"January"_s, u"February"_s, u"March"_s, u"April"_s, u"May"_s,
        u"June"_s, u"July"_s, u"August"_s, u"September"_s, u"October"_s, u"November"_s,
        u"December"_s };
    if (result.isEmpty() && containsAny(months)) {
        QRegExp monthYear
            = TextUtil::CompiledRegExp(u"(\\b|\\W)((January|February|March|April|May|June|July|"
                                       "August|September|October|November|December)\\s(\\d{4}))"
                                       "(\\b|\\W)"_s);
        forEachMatch(monthYear, text, [&result](const QRegExp &expression) {
            if (PublicationYearExtractor::IsYearCorrect(expression.cap(4).toInt())
                && !result.contains(expression.cap(2)))
                result.append(expression.cap(2));
        });
    }

    QRegExp parenthesised = TextUtil::CompiledRegExp(
        u"(\\((\\d+|[IVXLCDM]+)\\))|(\\((\\w+\\s(\\d+|[IVXLCDM]+))\\))"_s);
    forEachMatchFrom(u'(', parenthesised, text, [&result](const QRegExp &expression) {
        result.append((expression.cap(2) + expression.cap(4)).trimmed().simplified());
    });
    return result;
}
