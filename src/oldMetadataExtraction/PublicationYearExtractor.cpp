#include "PublicationYearExtractor.h"

#include "TextUtil.h"

#include <QDate>
#include <QRegExp>
#include <QSet>

#include <algorithm>

using namespace Qt::StringLiterals;

PublicationYearExtractor::PublicationYearExtractor()
    : m_exclusionPattern(u"^$"_s)
{
}

PublicationYearExtractor::PublicationYearExtractor(const QVector<QString> &badPrefixes)
    : m_exclusionPattern(BuildPattern(badPrefixes))
{
}

QString PublicationYearExtractor::BuildPattern(const QVector<QString> &words) const
{
    if (words.isEmpty())
        return u"^"_s;
    return u"(\\b("_s + TextUtil::JoinEscaped(words) + u")\\b.{,65}\\b\\d{4}\\b)"_s;
}

bool PublicationYearExtractor::IsYearCorrect(int year)
{
    return year >= 1800 && year <= QDate::currentDate().year() + 1;
}

QVector<QString> PublicationYearExtractor::Extract(const QVector<QString> &lines)
{
    QString text;
    for (const QString &line : lines) {
        if (!text.isEmpty() && text.back().isLetterOrNumber())
            text += u' ';
        text += line;
    }
    return Extract(text);
}

QVector<QString> PublicationYearExtractor::Extract(const QString &text)
{
    QRegExp exclusion(m_exclusionPattern, Qt::CaseInsensitive, QRegExp::RegExp);
    exclusion.setMinimal(true);
    QRegExp year(u"\\b(\\d{4})\\b"_s, Qt::CaseInsensitive, QRegExp::RegExp);

    QSet<QString> accepted;
    // Takes the years found from position on, up to (not including) end, or to the text's end.
    auto takeYears = [&](int position, int end) {
        for (int match = year.indexIn(text, position); match >= 0 && (end < 0 || match < end);
             match = year.indexIn(text, match + 1)) {
            const QString found = year.cap(1);
            if (IsYearCorrect(found.toInt()))
                accepted.insert(found);
        }
    };

    int exclusionFrom = 0;
    int yearFrom = 0;
    while (yearFrom <= text.size()) {
        const int excluded
            = exclusionFrom <= text.size() ? exclusion.indexIn(text, exclusionFrom) : -1;
        const int firstYear = year.indexIn(text, yearFrom);
        if (firstYear < 0)
            break;
        if (excluded < 0) {
            takeYears(firstYear, -1);
            break;
        }
        const int length = exclusion.matchedLength();
        takeYears(firstYear, excluded);
        if (year.indexIn(text, excluded) < 0)
            break;
        if (length == 0) {
            // An empty exclusion match excludes nothing; search on past it so the scan ends.
            exclusionFrom = excluded + 1;
            yearFrom = excluded;
            continue;
        }
        exclusionFrom = excluded + length;
        yearFrom = exclusionFrom;
    }

    QVector<QString> years(accepted.cbegin(), accepted.cend());
    std::sort(years.begin(), years.end(), std::greater<QString>());
    return years;
}
