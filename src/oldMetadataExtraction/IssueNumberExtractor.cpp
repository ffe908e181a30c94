#include "IssueNumberExtractor.h"

#include "PublicationYearExtractor.h"
#include "TextUtil.h"

#include <QRegExp>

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

    if (!m_markerWords.isEmpty()) {
        const QString marker
            = u"((\\W|\\b)("_s + TextUtil::JoinEscaped(m_markerWords) + u")(\\W|\\b)"_s;
        QRegExp number(marker + u"(\\d+))"_s, Qt::CaseInsensitive, QRegExp::RegExp);
        forEachMatch(number, text, appendGroup(5));
        QRegExp numeral(marker + u"([IVXLCDM]+)(\\b|\\W))"_s, Qt::CaseInsensitive, QRegExp::RegExp);
        forEachMatch(numeral, text, appendGroup(5));
    }

    if (result.isEmpty()) {
        QRegExp monthYear(u"(\\b|\\W)((January|February|March|April|May|June|July|August|"
                          "September|October|November|December)\\s(\\d{4}))(\\b|\\W)"_s,
            Qt::CaseInsensitive, QRegExp::RegExp);
        forEachMatch(monthYear, text, [&result](const QRegExp &expression) {
            if (PublicationYearExtractor::IsYearCorrect(expression.cap(4).toInt())
                && !result.contains(expression.cap(2)))
                result.append(expression.cap(2));
        });
    }

    QRegExp parenthesised(u"(\\((\\d+|[IVXLCDM]+)\\))|(\\((\\w+\\s(\\d+|[IVXLCDM]+))\\))"_s,
        Qt::CaseInsensitive, QRegExp::RegExp);
    forEachMatch(parenthesised, text, [&result](const QRegExp &expression) {
        result.append((expression.cap(2) + expression.cap(4)).trimmed().simplified());
    });
    return result;
}
