#pragma once

#include "DateTime.h"
#include "ThreadSafeLazyInitializer.h"

#include <QDateTime>
#include <QMultiHash>
#include <QString>

class QVariant;

// Conversions between points in time, Unix timestamps and texts. Callable from any thread.
class DateUtils
{
public:
    static QDateTime currentTimeUtc();
    static QDateTime truncateMSec(const QDateTime &dateTime);
    // Seconds since 1970-01-01 00:00 UTC; 0 for an invalid value.
    static qint64 dateTimeToUnixTimestamp(const QDateTime &dateTime);
    static qint64 currentUnixTimestamp();
    // A stored UTC time stamp: its fields are read as UTC, never shifted.
    static QDateTime utcTimeStampStringToDateTime(const QVariant &value);

    // "5m", "3h", "2d", "1w" (short) or a time, month and day, or date (long); empty when
    // the date is invalid. The overloads with now are for callers that fix the current time.
    static QString relativeDateString(const QDateTime &date, bool shortForm);
    static QString relativeDateString(const QDateTime &date, bool shortForm, const QDateTime &now);
    // "Today hh:mm", "Yesterday hh:mm" or "dd/MM/yy hh:mm"; empty when the date is invalid.
    static QString autoRelativeDateString(const QDateTime &date);
    static QString autoRelativeDateString(const QDateTime &date, const QDateTime &now);

    // A UTC date-time from "yyyy-MM-ddThh:mm:ssZ" or with a "+hh:mm"/"-hh:mm" offset;
    // invalid when the text is neither or names no real date or time.
    static QDateTime fromISO8601(const QString &text);
    static DateTime fromFreeText(const QString &text);
    static DateTime fromFreeTextNumericMonth(const QString &text);
    static DateTime fromFreeTextTextMonth(const QString &text);

    // Returns a new table; the caller owns it.
    static QMultiHash<QString, int> *initMonthsNames();
    static void insertMonthIfNeeded(
        QMultiHash<QString, int> *monthsNames, const QString &name, int month);

private:
    static ThreadSafeLazyInitializer<QMultiHash<QString, int>> m_monthsNames;
};
