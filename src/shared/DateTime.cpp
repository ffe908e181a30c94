/*
 * Keeps a date as six separate parts and counts how many of them, from the year on, are in range.
 * The public constructors that take parts pass on their number as the declared level, and init()
 * stores the parts and derives the completeness. isValid() compares the two counts, while equality
 * and ordering look at the stored parts alone.
 */
#include "DateTime.h"

#include <QDateTime>
#include <QDebug>
#include <QString>

using namespace Qt::StringLiterals;

DateTime::DateTime() = default;

DateTime::DateTime(int year)
    : DateTime(1, year, -1, -1, -1, -1, -1)
{
}

DateTime::DateTime(int year, int month)
    : DateTime(2, year, month, -1, -1, -1, -1)
{
}

DateTime::DateTime(int year, int month, int day)
    : DateTime(3, year, month, day, -1, -1, -1)
{
}

DateTime::DateTime(int year, int month, int day, int hour)
    : DateTime(4, year, month, day, hour, -1, -1)
{
}

DateTime::DateTime(int year, int month, int day, int hour, int minute)
    : DateTime(5, year, month, day, hour, minute, -1)
{
}

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second)
    : DateTime(6, year, month, day, hour, minute, second)
{
}

DateTime::DateTime(
    int declaredLevel, int year, int month, int day, int hour, int minute, int second)
    : m_declaredLevel(static_cast<quint8>(declaredLevel))
{
    init(year, month, day, hour, minute, second);
}

void DateTime::init(int year, int month, int day, int hour, int minute, int second)
{
    // Arguments are cut to the width of their field; validity is judged on what is stored.
    m_year = static_cast<qint16>(year);
    m_month = static_cast<qint8>(month);
    m_day = static_cast<qint8>(day);
    m_hour = static_cast<qint8>(hour);
    m_minute = static_cast<qint8>(minute);
    m_second = static_cast<qint8>(second);
    computeCompleteness();
}

DateTime DateTime::fromPartialData(int year, int month, int day, int hour, int minute, int second)
{
    // Level 0 only fills the place until the completeness is known. For 2010, 3, -1, 14 the count
    // stops at the missing day, so both become 2 and the value is valid, though the hour stays
    // stored and still matters to cmp().
    DateTime result(0, year, month, day, hour, minute, second);
    result.m_declaredLevel = result.m_completeness;
    return result;
}

DateTime DateTime::fromQDateTime(const QDateTime &dateTime)
{
    // An invalid QDateTime gives year 0 and month 0, so one part counts against six declared and
    // the result is not valid.
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
    return DateTime(
        date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second());
}

// A missing year (-1) makes the whole value empty: a month and day without a year are no date.
void DateTime::computeCompleteness()
{
    if (m_year == -1) {
        m_completeness = 0;
        return;
    }
    // Parts are judged one by one: the day is not checked against the month, and hour 24 and
    // second 60 pass.
    const bool valid[] = {
        m_month >= 1 && m_month <= 12,
        m_day >= 1 && m_day <= 31,
        m_hour >= 0 && m_hour <= 24,
        m_minute >= 0 && m_minute <= 59,
        m_second >= 0 && m_second <= 60,
    };
    quint8 completeness = 1;
    for (bool partValid : valid) {
        if (!partValid)
            break;
        ++completeness;
    }
    m_completeness = completeness;
}

bool DateTime::isValid() const
{
    // DateTime(2010, 13) has completeness 1 but level 2, so it is invalid although isYearValid()
    // holds. A default value has 0 for both, which the first test rules out.
    return m_completeness != 0 && m_completeness == m_declaredLevel;
}

bool DateTime::operator==(const DateTime &other) const
{
    return m_year == other.m_year && m_month == other.m_month && m_day == other.m_day
        && m_hour == other.m_hour && m_minute == other.m_minute && m_second == other.m_second;
}

int DateTime::cmp(const DateTime &other) const
{
    // Ordered from the year down, so the first difference decides: 2010 alone comes before 2010/1
    // because -1 is less than 1.
    const int mine[] = { m_year, m_month, m_day, m_hour, m_minute, m_second };
    const int theirs[] = { other.m_year, other.m_month, other.m_day, other.m_hour, other.m_minute,
        other.m_second };
    for (int i = 0; i < 6; ++i) {
        if (mine[i] != theirs[i])
            return mine[i] < theirs[i] ? -1 : 1;
    }
    return 0;
}

QString DateTime::toString() const
{
    // The valid leading parts are written even when isValid() is false: year 2010 with month 13
    // gives "2010".
    if (m_completeness == 0)
        return QString();
    QString text = QString::number(m_year);
    if (m_completeness > 1)
        text += u'/' + QString::number(m_month);
    if (m_completeness > 2)
        text += u'/' + QString::number(m_day);
    if (m_completeness > 3) {
        text += u' ' + QString::number(m_hour);
        if (m_completeness == 4)
            text += u'h';
    }
    if (m_completeness > 4)
        text += u':' + QString::number(m_minute);
    if (m_completeness > 5)
        text += u':' + QString::number(m_second);
    return text;
}

QDebug operator<<(QDebug debug, const DateTime &dateTime)
{
    debug.nospace() << "DateTime(Date(" << dateTime.year() << "," << dateTime.month() << ","
                    << dateTime.day() << "),Time(" << dateTime.hour() << "," << dateTime.minute()
                    << "," << dateTime.second() << "))";
    return debug.space();
}
