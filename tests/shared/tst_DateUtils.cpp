/*
 * Checks conversions between text and dates: strict ISO 8601 times, freely written dates, relative
 * dates for display, Unix timestamps and stored UTC times. The relative date tests hand the same
 * fixed now to the functions, so their results do not depend on the day of the run. They do depend
 * on the default locale, which initTestCase sets before the other slots run.
 */
#include <shared/DateUtils.h>

#include <QLocale>
#include <QTest>
#include <QVariant>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(DateTime)

class TestDateUtils : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void fromISO8601_data();
    void fromISO8601();
    void fromFreeText_data();
    void fromFreeText();
    void shortRelativeDate_data();
    void shortRelativeDate();
    void longRelativeDate_data();
    void longRelativeDate();
    void autoRelativeDate_data();
    void autoRelativeDate();
    void unixTimestamps();
    void storedTimeStampsAreUtc();
};

namespace {

// A fixed "now" in local time, away from daylight-saving changes.
const QDateTime now(QDate(2010, 6, 15), QTime(14, 30, 0));

} // namespace

// Expected texts such as 31/12/09 rely on this locale, so another one here would need other texts
// in the tables below.
void TestDateUtils::initTestCase()
{
    // Its short date format has four-digit years, which the long form writes with two.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
}

void TestDateUtils::fromISO8601_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");

    // A default QDateTime is invalid. For rows that expect it, the test compares validity and
    // nothing else.
    const QDateTime invalid;
    QTest::newRow("UTC") << u"2010-03-05T14:30:00Z"_s
                         << QDateTime(QDate(2010, 3, 5), QTime(14, 30), Qt::UTC);
    // The offset is subtracted to reach UTC: 14:30 at +01:00 is 13:30.
    QTest::newRow("positive offset")
        << u"2010-03-05T14:30:00+01:00"_s << QDateTime(QDate(2010, 3, 5), QTime(13, 30), Qt::UTC);
    // The sign covers the minutes as well: 14:30 plus 1:30 is 16:00. Negating the hour alone would
    // give 15:00.
    QTest::newRow("negative offset with minutes")
        << u"2010-03-05T14:30:00-01:30"_s << QDateTime(QDate(2010, 3, 5), QTime(16, 0), Qt::UTC);
    QTest::newRow("offset crosses midnight")
        << u"2010-03-05T00:30:00+02:00"_s << QDateTime(QDate(2010, 3, 4), QTime(22, 30), Qt::UTC);
    QTest::newRow("month 13") << u"2010-13-05T14:30:00Z"_s << invalid;
    QTest::newRow("hour 25") << u"2010-03-05T25:30:00Z"_s << invalid;
    QTest::newRow("no zone") << u"2010-03-05T14:30:00"_s << invalid;
    QTest::newRow("fractional seconds") << u"2010-03-05T14:30:00.5Z"_s << invalid;
    // In a regular expression, $ also matches before a final line feed, so rejecting this text
    // takes a match that runs to its very end.
    QTest::newRow("trailing line feed") << u"2010-03-05T14:30:00Z\n"_s << invalid;
    QTest::newRow("lower-case z") << u"2010-03-05T14:30:00z"_s << invalid;
}

void TestDateUtils::fromISO8601()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);

    const QDateTime actual = DateUtils::fromISO8601(text);
    QCOMPARE(actual.isValid(), expected.isValid());
    if (expected.isValid()) {
        QCOMPARE(actual, expected);
        // QDateTime equality compares moments, so a result in local time would pass the comparison
        // above. The time spec needs a check of its own.
        QCOMPARE(actual.timeSpec(), Qt::UTC);
    }
}

void TestDateUtils::fromFreeText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<DateTime>("expected");
    QTest::addColumn<bool>("valid");

    QTest::newRow("date and time")
        << u"2010-03-05 14:30:15"_s << DateTime(2010, 3, 5, 14, 30, 15) << true;
    // Both 05 and 03 could be the month; the first is taken as the day.
    QTest::newRow("day first with dots") << u"05.03.10"_s << DateTime(2010, 3, 5) << true;
    QTest::newRow("day first with slashes") << u"05/03/10"_s << DateTime(2010, 3, 5) << true;
    QTest::newRow("day first with hyphens") << u"05-03-10"_s << DateTime(2010, 3, 5) << true;
    // Two-digit years can land in either century: 95 becomes 1995, while 10 in the rows above
    // becomes 2010.
    QTest::newRow("two-digit year of the last century")
        << u"5/3/95"_s << DateTime(1995, 3, 5) << true;
    QTest::newRow("four-digit year") << u"5/3/1895"_s << DateTime(1895, 3, 5) << true;
    QTest::newRow("year first") << u"2010-03-05"_s << DateTime(2010, 3, 5) << true;
    QTest::newRow("year first, short fields") << u"2010/3/5"_s << DateTime(2010, 3, 5) << true;
    // 25 is no month, so the fields swap roles: month 5, day 25.
    QTest::newRow("month first where the day cannot be a month")
        << u"05/25/2019"_s << DateTime(2019, 5, 25) << true;
    QTest::newRow("year and month") << u"2019-05"_s << DateTime(2019, 5) << true;
    QTest::newRow("month and year") << u"5/2019"_s << DateTime(2019, 5) << true;
    QTest::newRow("year alone") << u"2019"_s << DateTime(2019) << true;
    // The T form keeps the date alone, unlike the first row, where the time after a blank is read
    // too.
    QTest::newRow("date with an ISO time")
        << u"2019-05-12T10:30:00Z"_s << DateTime(2019, 5, 12) << true;
    QTest::newRow("date with a trailing slash")
        << u"2019/05/12/"_s << DateTime(2019, 5, 12) << true;
    // An empty field counts as absent and not as an error, so the value is valid with two parts.
    QTest::newRow("year and month, day left empty")
        << u"2019/05//"_s << DateTime(2019, 5) << true;
    QTest::newRow("year, month and day left empty") << u"2019///"_s << DateTime(2019) << true;
    QTest::newRow("blanks around the date")
        << u" 2019/05/03 "_s << DateTime(2019, 5, 3) << true;
    QTest::newRow("month name") << u"March 5, 2010"_s << DateTime(2010, 3, 5) << true;
    QTest::newRow("short month name, day first")
        << u"15 Dec 2009"_s << DateTime(2009, 12, 15) << true;
    // A text that is not understood in full still gives back the parts that were found, here year
    // 2009 and month 9, but the value is not valid.
    QTest::newRow("abbreviation with dot") << u"Sept. 2009"_s << DateTime(2009, 9, -1) << false;
    QTest::newRow("month name between digits") << u"5mar2010"_s << DateTime(2010, 3, -1) << false;
    QTest::newRow("no month name") << u"Spring 2010"_s << DateTime(2010, -1, -1) << false;
    // Marine starts with Mar, so a plain search for month names would wrongly give March.
    QTest::newRow("month name inside a word is no month")
        << u"Marine Biology 2010"_s << DateTime(2010, -1, -1) << false;
    QTest::newRow("first month name in the text wins")
        << u"May/June 2010"_s << DateTime(2010, 5, -1) << false;
    // Without separators this is no date, yet the first four digits are still taken as year 1234.
    QTest::newRow("digits alone are no numeric date")
        << u"123456"_s << DateTime(1234, -1, -1) << false;
    // Hour 25 rules out the date and time form. Reading it as text then finds year 2010 and day
    // 25, but no month.
    QTest::newRow("invalid time of day is read as text")
        << u"2010-03-05 25:00:00"_s << DateTime(2010, -1, 25) << false;
    QTest::newRow("empty") << QString() << DateTime(-1, -1, -1) << false;
}

void TestDateUtils::fromFreeText()
{
    QFETCH(QString, text);
    QFETCH(DateTime, expected);
    QFETCH(bool, valid);

    const DateTime actual = DateUtils::fromFreeText(text);
    QCOMPARE(actual.toString(), expected.toString());
    // toString stops at the first missing part, so 2010 with day 25 and no month prints as 2010.
    // Comparing the values themselves can show a difference in the later parts.
    QVERIFY2(actual == expected, qPrintable(actual.toString()));
    QCOMPARE(actual.isValid(), valid);
}

void TestDateUtils::shortRelativeDate_data()
{
    QTest::addColumn<qint64>("secondsAgo");
    QTest::addColumn<QString>("text");

    const qint64 day = 86400;
    QTest::newRow("just now") << qint64(0) << u"<1m"_s;
    QTest::newRow("59 seconds") << qint64(59) << u"<1m"_s;
    QTest::newRow("60 seconds") << qint64(60) << u"1m"_s;
    QTest::newRow("59 minutes") << qint64(3599) << u"59m"_s;
    QTest::newRow("one hour") << qint64(3600) << u"1h"_s;
    // Units are rounded down: 86399 seconds are one second short of 24 hours and give 23h.
    QTest::newRow("23 hours") << day - 1 << u"23h"_s;
    QTest::newRow("two days") << 2 * day << u"2d"_s;
    QTest::newRow("seven days") << 7 * day << u"1w"_s;
    QTest::newRow("29 days") << 29 * day << u"4w"_s;
    // Weeks stop before 30 days: 29 days are four full weeks and give 4w, and one day more gives
    // the written date without a time.
    QTest::newRow("30 days, the date alone") << 30 * day << u"Sun May 16 2010"_s;
    // A moment after now gets the full date and time, even when it is just one second ahead.
    QTest::newRow("one second ahead") << qint64(-1) << u"Tue Jun 15 14:30:01 2010"_s;
}

void TestDateUtils::shortRelativeDate()
{
    QFETCH(qint64, secondsAgo);
    QFETCH(QString, text);
    QCOMPARE(DateUtils::relativeDateString(now.addSecs(-secondsAgo), true, now), text);
    // The same moment given in UTC must produce the same text, so written-out dates have to be
    // turned into local time first.
    QCOMPARE(DateUtils::relativeDateString(now.addSecs(-secondsAgo).toUTC(), true, now), text);
}

void TestDateUtils::longRelativeDate_data()
{
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QString>("text");

    const QDate today = now.date();
    QTest::newRow("earlier today") << QDateTime(today, QTime(9, 5)) << u"9:05am"_s;
    QTest::newRow("this afternoon") << QDateTime(today, QTime(13, 0)) << u"1:00pm"_s;
    // Only times later than midnight count as today, so 00:00 itself falls through to month and
    // day.
    QTest::newRow("exactly midnight today") << QDateTime(today, QTime(0, 0)) << u"Jun 15"_s;
    QTest::newRow("this year") << QDateTime(QDate(2010, 2, 3), QTime(8, 0)) << u"Feb 3"_s;
    // The start of the year is excluded in the same way: 00:00 on 1 January is written with its
    // year, although that year is the current one.
    QTest::newRow("exactly new year") << QDateTime(QDate(2010, 1, 1), QTime(0, 0)) << u"01/01/10"_s;
    QTest::newRow("last year") << QDateTime(QDate(2009, 12, 31), QTime(23, 0)) << u"31/12/09"_s;
    QTest::newRow("one second ahead") << now.addSecs(1) << u"Tue Jun 15 14:30:01 2010"_s;
    QTest::newRow("invalid") << QDateTime() << QString();
}

void TestDateUtils::longRelativeDate()
{
    QFETCH(QDateTime, date);
    QFETCH(QString, text);
    QCOMPARE(DateUtils::relativeDateString(date, false, now), text);
}

void TestDateUtils::autoRelativeDate_data()
{
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<QString>("text");

    QTest::newRow("today") << QDateTime(now.date(), QTime(8, 7)) << u"Today 08:07"_s;
    // Calendar days decide, not elapsed time: this is 14 hours and 31 minutes before now and still
    // reads as yesterday.
    QTest::newRow("yesterday") << QDateTime(now.date().addDays(-1), QTime(23, 59))
                               << u"Yesterday 23:59"_s;
    QTest::newRow("older") << QDateTime(QDate(2010, 6, 13), QTime(12, 0)) << u"13/06/10 12:00"_s;
    // Future days have no word of their own and are written like older ones.
    QTest::newRow("tomorrow") << QDateTime(QDate(2010, 6, 16), QTime(1, 0)) << u"16/06/10 01:00"_s;
    QTest::newRow("invalid") << QDateTime() << QString();
}

void TestDateUtils::autoRelativeDate()
{
    QFETCH(QDateTime, date);
    QFETCH(QString, text);
    QCOMPARE(DateUtils::autoRelativeDateString(date, now), text);
}

void TestDateUtils::unixTimestamps()
{
    // An invalid time maps to 0, which is also the timestamp of 1970-01-01 00:00 UTC, so the
    // number alone cannot tell the two apart.
    QCOMPARE(DateUtils::dateTimeToUnixTimestamp(QDateTime()), qint64(0));
    // 14673 days since 1970 times 86400, plus 52200 seconds for 14:30, make 1267799400.
    QCOMPARE(
        DateUtils::dateTimeToUnixTimestamp(QDateTime(QDate(2010, 3, 5), QTime(14, 30, 0), Qt::UTC)),
        qint64(1267799400));
    // Milliseconds are cut and not rounded: 14:30:00.999 becomes 14:30:00, not 14:30:01.
    const QDateTime withMilliseconds(QDate(2010, 3, 5), QTime(14, 30, 0, 999), Qt::UTC);
    QCOMPARE(DateUtils::truncateMSec(withMilliseconds),
        QDateTime(QDate(2010, 3, 5), QTime(14, 30, 0), Qt::UTC));
    // Needs a machine whose clock is set later than the March 2010 moment above.
    QVERIFY(DateUtils::currentUnixTimestamp() > 1267799400);
    QCOMPARE(DateUtils::currentTimeUtc().timeSpec(), Qt::UTC);
}

void TestDateUtils::storedTimeStampsAreUtc()
{
    // The text carries no zone, and Qt would read it as local time by default. It has to be marked
    // as UTC without moving the clock time, which stays 14:30.
    const QDateTime stored = DateUtils::utcTimeStampStringToDateTime(u"2010-03-05T14:30:00"_s);
    QCOMPARE(stored.timeSpec(), Qt::UTC);
    QCOMPARE(stored.time(), QTime(14, 30));
    QVERIFY(!DateUtils::utcTimeStampStringToDateTime(QVariant()).isValid());
}

QTEST_GUILESS_MAIN(TestDateUtils)
#include "tst_DateUtils.moc"
