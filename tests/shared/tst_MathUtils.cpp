/*
 * Checks MathUtils::nthPercentile and MathUtils::standardDeviation on rows of integer samples,
 * including empty ones, for which both must return zero.
 */
#include <shared/MathUtils.h>

#include <QTest>

using Samples = QVector<long long>;

class TestMathUtils : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void nthPercentile_data();
    void nthPercentile();
    void standardDeviation_data();
    void standardDeviation();
};

void TestMathUtils::nthPercentile_data()
{
    QTest::addColumn<Samples>("values");
    QTest::addColumn<double>("fraction");
    QTest::addColumn<long long>("percentile");
    QTest::newRow("median of unsorted") << Samples { 5, 1, 3 } << 0.5 << 3LL;
    QTest::newRow("99th") << Samples { 5, 1, 3 } << 0.99 << 5LL;
    // The position 0.5 * (2 - 1) = 0.5 rounds up to index 1, which holds 20.
    QTest::newRow("half rounds away from zero") << Samples { 10, 20 } << 0.5 << 20LL;
    QTest::newRow("minimum") << Samples { 7, 2, 9 } << 0.0 << 2LL;
    QTest::newRow("fraction above one clamps") << Samples { 7, 2, 9 } << 1.5 << 9LL;
    QTest::newRow("empty") << Samples {} << 0.5 << 0LL;
}

void TestMathUtils::nthPercentile()
{
    QFETCH(Samples, values);
    QFETCH(double, fraction);
    QFETCH(long long, percentile);
    QCOMPARE(MathUtils::nthPercentile(values, fraction), percentile);
}

void TestMathUtils::standardDeviation_data()
{
    QTest::addColumn<Samples>("values");
    QTest::addColumn<double>("deviation");
    // The mean is 5 and the squared deviations add up to 32; 32 / 8 = 4, whose root is 2. Dividing
    // by 7 would give about 2.14.
    QTest::newRow("population") << Samples { 2, 4, 4, 4, 5, 5, 7, 9 } << 2.0;
    QTest::newRow("one value") << Samples { 42 } << 0.0;
    // The squares of these values do not fit in a signed 64-bit integer, while the deviations from
    // the mean are just 1.
    QTest::newRow("large values") << Samples { 4000000000LL, 4000000002LL } << 1.0;
    QTest::newRow("empty") << Samples {} << 0.0;
}

void TestMathUtils::standardDeviation()
{
    QFETCH(Samples, values);
    QFETCH(double, deviation);
    QCOMPARE(MathUtils::standardDeviation(values), deviation);
}

QTEST_GUILESS_MAIN(TestMathUtils)
#include "tst_MathUtils.moc"
