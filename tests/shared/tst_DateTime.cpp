/*
 * Checks a date value whose parts may be missing: how many leading parts count, how two values
 * compare, and how the value is built from a QDateTime and printed. The completeness and order
 * tests are table driven. Qt Test runs each once for every row its _data slot adds, so the column
 * names there must match the names fetched in the test.
 */
#include <shared/DateTime.h>

#include <QDateTime>
#include <QDebug>
#include <QTest>

using namespace Qt::StringLiterals;

// Test columns pass their values through QVariant, so DateTime has to be known as a metatype.
Q_DECLARE_METATYPE(DateTime)

class TestDateTime : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void completeness_data();
    void completeness();
    void order_data();
    void order();
    void fromQDateTime();
    void debugOutput();
};

void TestDateTime::completeness_data()
{
    QTest::addColumn<DateTime>("value");
    QTest::addColumn<int>("completeness");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QString>("text");

    QTest::newRow("empty") << DateTime() << 0 << false << QString();
    QTest::newRow("year alone") << DateTime(2010) << 1 << true << u"2010"_s;
    QTest::newRow("year and month") << DateTime(2010, 3) << 2 << true << u"2010/3"_s;
    // Counting starts at the year and stops at the first bad part, so day 5 is lost together with
    // month 13. The value is invalid although its year is good, because a given part was rejected.
    QTest::newRow("month 13") << DateTime(2010, 13, 5) << 1 << false << u"2010"_s;
    QTest::newRow("day not checked against the month")
        << DateTime(2010, 2, 31) << 3 << true << u"2010/2/31"_s;
    QTest::newRow("hour only") << DateTime(2010, 3, 5, 14) << 4 << true << u"2010/3/5 14h"_s;
    QTest::newRow("full, no leading zeros")
        << DateTime(2010, 3, 5, 14, 5, 7) << 6 << true << u"2010/3/5 14:5:7"_s;
    QTest::newRow("hour 24 and second 60")
        << DateTime(2010, 3, 5, 24, 0, 60) << 6 << true << u"2010/3/5 24:0:60"_s;
    QTest::newRow("minute 60") << DateTime(2010, 3, 5, 10, 60, 0) << 4 << false
                               << u"2010/3/5 10h"_s;
    QTest::newRow("gap stops the count") << DateTime(2010, -1, 5) << 1 << false << u"2010"_s;
    // 257 is 256 + 1, so its low eight bits leave month 1, which passes as January.
    QTest::newRow("month cut to eight bits") << DateTime(2010, 257) << 2 << true << u"2010/1"_s;
    QTest::newRow("missing year") << DateTime(-1, 3, 5) << 0 << false << QString();
    // Here -1 declares a part as absent instead of wrong, so the value stays valid. The year is
    // still required, as the next row shows.
    QTest::newRow("partial data declares what is valid")
        << DateTime::fromPartialData(2010, 5, -1, -1, -1, -1) << 2 << true << u"2010/5"_s;
    QTest::newRow("partial data without year")
        << DateTime::fromPartialData(-1, 5, 1, -1, -1, -1) << 0 << false << QString();
}

void TestDateTime::completeness()
{
    QFETCH(DateTime, value);
    QFETCH(int, completeness);
    QFETCH(bool, valid);
    QFETCH(QString, text);

    QCOMPARE(value.completeness(), completeness);
    QCOMPARE(value.isValid(), valid);
    QCOMPARE(value.toString(), text);
    const bool partsValid[] = { value.isYearValid(), value.isMonthValid(), value.isDayValid(),
        value.isHourValid(), value.isMinuteValid(), value.isSecondValid() };
    // Valid parts must form an unbroken run from the year. With completeness 2, year and month
    // report true and day to second report false.
    for (int part = 0; part < 6; ++part)
        QCOMPARE(partsValid[part], part < completeness);
}

void TestDateTime::order_data()
{
    QTest::addColumn<DateTime>("left");
    QTest::addColumn<DateTime>("right");
    QTest::addColumn<int>("order");

    QTest::newRow("empty values") << DateTime() << DateTime() << 0;
    // A missing part prints as -1 in debugOutput and has to sort below 1, so 2010 comes before
    // January 2010.
    QTest::newRow("missing month sorts first") << DateTime(2010) << DateTime(2010, 1) << -1;
    QTest::newRow("year decides") << DateTime(2011, 1) << DateTime(2010, 12) << 1;
    QTest::newRow("second decides")
        << DateTime(2010, 1, 1, 0, 0, 1) << DateTime(2010, 1, 1, 0, 0, 2) << -1;
    QTest::newRow("levels are not compared")
        << DateTime(2010) << DateTime::fromPartialData(2010, -1, -1, -1, -1, -1) << 0;
}

void TestDateTime::order()
{
    QFETCH(DateTime, left);
    QFETCH(DateTime, right);
    QFETCH(int, order);

    QCOMPARE(left.cmp(right), order);
    // Swapping the sides must flip the sign. Exact values are compared, so cmp has to return -1, 0
    // or 1 and not just some negative or positive number.
    QCOMPARE(right.cmp(left), -order);
    QCOMPARE(left == right, order == 0);
}

void TestDateTime::fromQDateTime()
{
    // The fields must come over as they stand in the given UTC time, with no shift to local time.
    const DateTime value
        = DateTime::fromQDateTime(QDateTime(QDate(2010, 3, 5), QTime(14, 30, 15), Qt::UTC));
    QVERIFY(value.isValid());
    QVERIFY(value == DateTime(2010, 3, 5, 14, 30, 15));
}

void TestDateTime::debugOutput()
{
    QString text;
    // The x after the value shows that the stream still puts spaces between items once the date is
    // written, while the date itself has none inside.
    QDebug(&text) << DateTime(2010, 3) << "x";
    QCOMPARE(text, u"DateTime(Date(2010,3,-1),Time(-1,-1,-1)) x "_s);
}

QTEST_GUILESS_MAIN(TestDateTime)
#include "tst_DateTime.moc"
