#pragma once

#include <QtGlobal>

class QDateTime;
class QDebug;
class QString;

// A date known only in part: a year alone, a year and a month, or a full date with or without a
// time. Missing parts are -1. The completeness counts the valid parts from the year on, up to
// the first gap; a value is valid when every part it was built with is valid.
class DateTime
{
public:
    DateTime();
    explicit DateTime(int year);
    DateTime(int year, int month);
    DateTime(int year, int month, int day);
    DateTime(int year, int month, int day, int hour);
    DateTime(int year, int month, int day, int hour, int minute);
    DateTime(int year, int month, int day, int hour, int minute, int second);

    // Sets all six parts; the declared level stays.
    void init(int year, int month, int day, int hour, int minute, int second);
    // Declares as many parts as are valid, so the result is valid whenever it has a year.
    static DateTime fromPartialData(int year, int month, int day, int hour, int minute, int second);
    static DateTime fromQDateTime(const QDateTime &dateTime);

    bool isValid() const;
    bool isYearValid() const { return m_completeness >= 1; }
    bool isMonthValid() const { return m_completeness >= 2; }
    bool isDayValid() const { return m_completeness >= 3; }
    bool isHourValid() const { return m_completeness >= 4; }
    bool isMinuteValid() const { return m_completeness >= 5; }
    bool isSecondValid() const { return m_completeness >= 6; }
    int completeness() const { return m_completeness; }

    int year() const { return m_year; }
    int month() const { return m_month; }
    int day() const { return m_day; }
    int hour() const { return m_hour; }
    int minute() const { return m_minute; }
    int second() const { return m_second; }

    // Compares the six parts only; a missing part sorts before every present one.
    bool operator==(const DateTime &other) const;
    // -1, 0 or 1 as this value is before, equal to or after the other.
    int cmp(const DateTime &other) const;
    // "2010/3/5 14:5:7", "2010/3/5 14h", "2010/3"; empty when nothing is known.
    QString toString() const;

private:
    DateTime(int declaredLevel, int year, int month, int day, int hour, int minute, int second);
    void computeCompleteness();

    qint16 m_year = -1;
    qint8 m_month = -1;
    qint8 m_day = -1;
    qint8 m_hour = -1;
    qint8 m_minute = -1;
    qint8 m_second = -1;
    quint8 m_completeness : 3 = 0;
    quint8 m_declaredLevel : 3 = 0;
};

QDebug operator<<(QDebug debug, const DateTime &dateTime);
