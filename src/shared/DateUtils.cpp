/*
 * Turns dates into display text and text into dates. The display functions without a now argument
 * pass the current time to their overloads, which do the work. fromISO8601() accepts two exact
 * forms and yields UTC, while fromFreeText() tries numeric patterns first and falls back to
 * searching for a month name. That search reads the shared table m_monthsNames, filled with
 * lower-case English names and then with those of the default locale. Text that cannot be read
 * gives an invalid value rather than an error.
 */
#include "DateUtils.h"

#include <QCoreApplication>
#include <QLocale>
#include <QRegularExpression>
#include <QVariant>

#include <array>
#include <utility>

using namespace Qt::StringLiterals;

ThreadSafeLazyInitializer<QMultiHash<QString, int>> DateUtils::m_monthsNames(
    &DateUtils::initMonthsNames);

namespace {

// A count of 0 or more replaces %n, so "%nm" with 5 gives "5m"; the default -1 is for texts
// without a number.
QString translated(const char *text, int count = -1)
{
    return QCoreApplication::translate("QObject", text, nullptr, count);
}

// Two-digit years are publication years: they fall in this century unless that would put them
// more than a year into the future, so 95 is 1995 and 10 is 2010.
int expandTwoDigitYear(int year)
{
    if (year > 99)
        return year;
    // In 2024 the limit is 2025: 25 becomes 2025 and 26 becomes 1926.
    const int latestYear = QDate::currentDate().year() + 1;
    return 2000 + year <= latestYear ? 2000 + year : 1900 + year;
}

bool isWholeWordAt(const QString &text, qsizetype position, qsizetype length)
{
    // Only letters break a word, so digits may touch it: "12jan" contains "jan".
    const bool letterBefore = position > 0 && text.at(position - 1).isLetter();
    const qsizetype after = position + length;
    const bool letterAfter = after < text.size() && text.at(after).isLetter();
    return !letterBefore && !letterAfter;
}

// Position of the first whole-word occurrence of word in text, or -1.
qsizetype findWholeWord(const QString &text, const QString &word)
{
    // The search goes on one character after a rejected hit: in "marine mar" the hit at 0 fails
    // and the one at 7 is returned.
    for (qsizetype at = text.indexOf(word); at >= 0; at = text.indexOf(word, at + 1)) {
        if (isWholeWordAt(text, at, word.size()))
            return at;
    }
    return -1;
}

} // namespace

QDateTime DateUtils::currentTimeUtc()
{
    return QDateTime::currentDateTimeUtc();
}

QDateTime DateUtils::truncateMSec(const QDateTime &dateTime)
{
    if (!dateTime.isValid())
        return dateTime;
    return dateTime.addMSecs(-dateTime.time().msec());
}

qint64 DateUtils::dateTimeToUnixTimestamp(const QDateTime &dateTime)
{
    return dateTime.isValid() ? dateTime.toSecsSinceEpoch() : 0;
}

qint64 DateUtils::currentUnixTimestamp()
{
    return dateTimeToUnixTimestamp(QDateTime::currentDateTimeUtc());
}

QDateTime DateUtils::utcTimeStampStringToDateTime(const QVariant &value)
{
    QDateTime dateTime = value.toDateTime();
    // Relabels the clock reading as UTC without shifting it: text saying 10:00 with no zone is
    // parsed as local time and becomes 10:00 UTC. Converting instead would move it by the local
    // offset.
    dateTime.setTimeSpec(Qt::UTC);
    return dateTime;
}

QString DateUtils::relativeDateString(const QDateTime &date, bool shortForm)
{
    return relativeDateString(date, shortForm, QDateTime::currentDateTime());
}

QString DateUtils::relativeDateString(const QDateTime &date, bool shortForm, const QDateTime &now)
{
    if (!date.isValid())
        return QString();
    const QDateTime localDate = date.toLocalTime();

    if (shortForm) {
        // The short form goes by elapsed seconds, not calendar days, and rounds down: 90000
        // seconds give 90000 / 86400, so "1d".
        const qint64 seconds = date.secsTo(now);
        if (seconds < 0)
            return localDate.toString(Qt::TextDate);
        if (seconds < 60)
            return translated("<1m");
        if (seconds < 3600)
            return translated("%nm", int(seconds / 60));
        if (seconds < 86400)
            return translated("%nh", int(seconds / 3600));
        if (seconds < 604800)
            return translated("%nd", int(seconds / 86400));
        // One second short of 30 days, so the largest week count is 2591999 / 604800 = 4; older
        // times are written as a date.
        if (seconds <= 2591999)
            return translated("%nw", int(seconds / 604800));
        return localDate.date().toString(Qt::TextDate);
    }

    // The long form goes by calendar days in local time. The cases run from newest to oldest, and
    // each relies on the ones before it having returned: a time from today would also pass the
    // test for this year.
    const QDate today = now.toLocalTime().date();
    if (now < date)
        return localDate.toString(Qt::TextDate);
    if (today.startOfDay() < date)
        return QLocale().toString(localDate.time(), u"h:mmap"_s);
    if (QDate(today.year(), 1, 1).startOfDay() < date)
        return QLocale().toString(localDate.date(), u"MMM d"_s);

    // Worked out once, on first use; a later change of the default locale does not reach it. A
    // locale format such as M/d/yyyy becomes M/d/yy.
    static const QString shortYearFormat = [] {
        QString format = QLocale().dateFormat(QLocale::ShortFormat);
        format.replace(u"yyyy"_s, u"yy"_s);
        return format;
    }();
    return QLocale().toString(localDate.date(), shortYearFormat);
}

QString DateUtils::autoRelativeDateString(const QDateTime &date)
{
    return autoRelativeDateString(date, QDateTime::currentDateTime());
}

QString DateUtils::autoRelativeDateString(const QDateTime &date, const QDateTime &now)
{
    if (!date.isValid())
        return QString();
    const QDateTime localDate = date.toLocalTime();
    const QDate today = now.toLocalTime().date();
    QString day;
    // Compares local dates, not hours passed: at 00:10, a time twenty minutes earlier is
    // "Yesterday 23:50". Future days get the plain date.
    if (localDate.date() == today)
        day = translated("Today");
    else if (localDate.date() == today.addDays(-1))
        day = translated("Yesterday");
    else
        day = localDate.toString(u"dd/MM/yy"_s);
    return day + localDate.toString(u" hh:mm"_s);
}

QDateTime DateUtils::fromISO8601(const QString &text)
{
    static const QRegularExpression utcPattern(QRegularExpression::anchoredPattern(
        uR"((\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})Z)"_s));
    static const QRegularExpression offsetPattern(QRegularExpression::anchoredPattern(
        uR"((\d{4})-(\d{2})-(\d{2})T(\d{2}):(\d{2}):(\d{2})([\+-])(\d{2}):(\d{2}))"_s));

    QRegularExpressionMatch match = utcPattern.match(text);
    const bool utc = match.hasMatch();
    if (!utc)
        match = offsetPattern.match(text);
    if (!match.hasMatch())
        return QDateTime();

    const QDate date(
        match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const QTime time(
        match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
    // QDateTime would quietly take midnight for an invalid time.
    if (!date.isValid() || !time.isValid())
        return QDateTime();
    const QDateTime dateTime(date, time, Qt::UTC);
    if (utc)
        return dateTime;

    // The clock reading was taken as UTC, so the offset is applied with the opposite sign:
    // 10:00:00+02:00 has offset 7200 and becomes 08:00 UTC, while -05:30 adds 19800 seconds.
    const int offset = match.captured(8).toInt() * 3600 + match.captured(9).toInt() * 60;
    return dateTime.addSecs(match.captured(7) == u"+"_s ? -offset : offset);
}

DateTime DateUtils::fromFreeText(const QString &text)
{
    // Blanks around a field's value ("2019/05/03 ") are no part of the date.
    const QString trimmed = text.trimmed();
    // A numeric match with an impossible part, such as 15/13/2019, is not valid either, so it too
    // goes on to the month-name search, whose result is returned valid or not.
    const DateTime numeric = fromFreeTextNumericMonth(trimmed);
    return numeric.isValid() ? numeric : fromFreeTextTextMonth(trimmed);
}

// The separators between numbers are any non-digit, so that a plain run of digits is not read
// as a date. A year alone, or a year and a month, is a date of one or two parts, as the
// citation writer and the readers of other programs' files give a partial date.
DateTime DateUtils::fromFreeTextNumericMonth(const QString &text)
{
    static const QRegularExpression dateTimePattern(QRegularExpression::anchoredPattern(
        uR"((\d{4})-(\d{2})-(\d{2}) (\d{2}):(\d{2}):(\d{2}))"_s));
    static const QRegularExpression dayFirstPattern(
        QRegularExpression::anchoredPattern(uR"((\d{1,2})\D(\d{1,2})\D(\d{2,4}))"_s));
    // An ISO time ("T10:30:00Z") or what follows a slash (RIS writes "2019/05/12/") is no part
    // of the date.
    static const QRegularExpression yearFirstPattern(
        QRegularExpression::anchoredPattern(uR"((\d{4})\D(\d{1,2})\D(\d{1,2})(?:[T/].*)?)"_s));
    // RIS leaves the unknown fields empty between the slashes: "2019/05//", "2019///".
    static const QRegularExpression yearMonthPattern(
        QRegularExpression::anchoredPattern(uR"((\d{4})\D(\d{1,2})(?:/\D*)?)"_s));
    static const QRegularExpression monthYearPattern(
        QRegularExpression::anchoredPattern(uR"((\d{1,2})\D(\d{4}))"_s));
    static const QRegularExpression yearPattern(
        QRegularExpression::anchoredPattern(uR"((\d{4})(?:/\D*)?)"_s));

    QRegularExpressionMatch match = dateTimePattern.match(text);
    if (match.hasMatch()) {
        const QDate date(
            match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
        const QTime time(
            match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt());
        // Checked with QDate, so 31 February is refused here; the patterns below leave the check
        // to DateTime, which only tests each part's range.
        if (!date.isValid() || !time.isValid())
            return DateTime();
        return DateTime::fromQDateTime(QDateTime(date, time));
    }
    match = dayFirstPattern.match(text);
    if (match.hasMatch()) {
        int day = match.captured(1).toInt();
        int month = match.captured(2).toInt();
        // Day first, unless only the other order is a date ("05/25/2019").
        if (month > 12 && day <= 12)
            std::swap(day, month);
        return DateTime(expandTwoDigitYear(match.captured(3).toInt()), month, day);
    }
    match = yearFirstPattern.match(text);
    if (match.hasMatch()) {
        return DateTime(expandTwoDigitYear(match.captured(1).toInt()), match.captured(2).toInt(),
            match.captured(3).toInt());
    }
    match = yearMonthPattern.match(text);
    if (match.hasMatch())
        return DateTime(match.captured(1).toInt(), match.captured(2).toInt());
    match = monthYearPattern.match(text);
    if (match.hasMatch())
        return DateTime(match.captured(2).toInt(), match.captured(1).toInt());
    match = yearPattern.match(text);
    if (match.hasMatch())
        return DateTime(match.captured(1).toInt());
    return DateTime();
}

// A month name counts only as a whole word ("Marine" is no March); of several, the first in the
// text wins.
DateTime DateUtils::fromFreeTextTextMonth(const QString &text)
{
    const QString lowerText = text.toLower();
    // Hash order is arbitrary, so every name is looked up and the best hit kept: the earliest
    // position, then the longest name. "June or July 2019" has hits at 0 and 8 and gives June.
    const QMultiHash<QString, int> &monthsNames = *m_monthsNames;
    int month = -1;
    qsizetype monthPosition = -1;
    qsizetype monthNameLength = 0;
    for (auto it = monthsNames.cbegin(); it != monthsNames.cend(); ++it) {
        const qsizetype position = findWholeWord(lowerText, it.key());
        if (position < 0)
            continue;
        const bool better = monthPosition < 0 || position < monthPosition
            || (position == monthPosition
                && (it.key().size() > monthNameLength
                    || (it.key().size() == monthNameLength && it.value() < month)));
        if (better) {
            month = it.value();
            monthPosition = position;
            monthNameLength = it.key().size();
        }
    }

    // Space to full stop is a range in this class, so commas, hyphens, quotes and parentheses
    // split too: "May 3, 2019" gives "May", "3" and "2019".
    static const QRegularExpression separators(uR"([ -\./])"_s);
    static const QRegularExpression fourDigits(uR"((\d{4}))"_s);
    static const QRegularExpression oneOrTwoDigits(uR"((\d{1,2}))"_s);
    int year = -1;
    int day = -1;
    const QStringList pieces = text.split(separators, Qt::SkipEmptyParts);
    for (const QString &piece : pieces) {
        const QRegularExpressionMatch yearMatch = fourDigits.match(piece);
        if (yearMatch.hasMatch()) {
            year = yearMatch.captured(1).toInt();
            // Without this the year piece would also be read as a day, 2019 giving 20.
            continue;
        }
        // Digits are found anywhere in the piece, so "3rd" gives 3; a later piece with digits
        // replaces the day.
        const QRegularExpressionMatch dayMatch = oneOrTwoDigits.match(piece);
        if (dayMatch.hasMatch())
            day = dayMatch.captured(1).toInt();
    }
    // Three parts are declared whatever was found: "May 2019" leaves the day at -1, so the value
    // is not valid, yet its year and month can still be read. With no year the value is empty.
    return DateTime(year, month, day);
}

QMultiHash<QString, int> *DateUtils::initMonthsNames()
{
    auto *monthsNames = new QMultiHash<QString, int>; // owned by the caller
    static const std::array<QStringList, 12> englishNames = {
        QStringList { u"january"_s, u"jan"_s },
        QStringList { u"february"_s, u"feb"_s },
        QStringList { u"march"_s, u"mar"_s },
        QStringList { u"april"_s, u"apr"_s },
        QStringList { u"may"_s },
        QStringList { u"june"_s, u"jun"_s },
        QStringList { u"july"_s, u"jul"_s },
        QStringList { u"august"_s, u"aug"_s },
        QStringList { u"september"_s, u"sept"_s, u"sep"_s },
        QStringList { u"october"_s, u"oct"_s },
        QStringList { u"november"_s, u"nov"_s },
        QStringList { u"december"_s, u"dec"_s },
    };
    // English names go in first and so keep their month should the locale use the same word for
    // another.
    for (int month = 1; month <= 12; ++month) {
        for (const QString &name : englishNames.at(month - 1))
            monthsNames->insert(name, month);
    }
    const QLocale locale;
    for (int month = 1; month <= 12; ++month) {
        insertMonthIfNeeded(monthsNames, locale.monthName(month, QLocale::LongFormat), month);
        insertMonthIfNeeded(monthsNames, locale.monthName(month, QLocale::ShortFormat), month);
    }
    return monthsNames;
}

void DateUtils::insertMonthIfNeeded(
    QMultiHash<QString, int> *monthsNames, const QString &name, int month)
{
    // Keys must be lower case because the search runs on lower-cased text. An empty name must stay
    // out: findWholeWord() would find it in front of a digit and report a month that is not there.
    const QString key = name.toLower();
    if (!key.isEmpty() && !monthsNames->contains(key))
        monthsNames->insert(key, month);
}
