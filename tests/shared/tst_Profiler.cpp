/*
 * Checks how Profiler stores samples per operation in a ring, summarises them as CSV and times
 * code through tokens. Most tests feed hand-made samples to addSample, so that start numbers and
 * durations are known, and read them back with getSamples or csvStats. The last one takes real
 * timings, through ScopedSample and through a start and end pair.
 */
#include <shared/Profiler.h>

#include <QTest>
#include <QVariant>

using namespace Qt::StringLiterals;

namespace {

// Sample durations are in nanoseconds but the CSV shows milliseconds, so the tests write durations
// as multiples of this.
constexpr qint64 ms = 1000000;

const QByteArray header
    = "Operation,Sample Count,50th Percentile,95th Percentile,99th Percentile,Standard Deviation";

} // namespace

class TestProfiler : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void ringKeepsTheNewestSamples();
    void loweredMaximumNeverBreaksTheRing();
    void statistics_data();
    void statistics();
    void scopedSampleTravelsAsToken();
};

void TestProfiler::ringKeepsTheNewestSamples()
{
    Profiler profiler;
    // One more than the 1000 samples kept by default, so sample 1000 overwrites slot 0 while slot
    // 1 still holds sample 1.
    for (qint64 i = 0; i < 1001; ++i)
        profiler.addSample(u"op"_s, Profiler::Sample { i, ms });
    const QVector<Profiler::Sample> samples = profiler.getSamples(u"op"_s);
    QCOMPARE(samples.size(), 1000);
    QCOMPARE(samples.at(0).start, 1000); // the first sample recorded was replaced
    QCOMPARE(samples.at(1).start, 1);
    QVERIFY(profiler.getSamples(u"other"_s).isEmpty());
}

void TestProfiler::loweredMaximumNeverBreaksTheRing()
{
    Profiler profiler;
    for (qint64 i = 0; i < 5; ++i)
        profiler.addSample(u"op"_s, Profiler::Sample { i, ms });
    profiler.setMaxSamplesPerOperation(2);
    profiler.addSample(u"op"_s, Profiler::Sample { 5, ms });
    profiler.addSample(u"op"_s, Profiler::Sample { 6, ms });
    QList<qint64> starts;
    for (const Profiler::Sample &sample : profiler.getSamples(u"op"_s))
        starts.append(sample.start);
    // Sample 5 went to slot 1 and sample 6 to slot 0, in line with 5 % 2 and 6 % 2. The slots
    // beyond the lowered maximum are neither dropped nor overwritten.
    QCOMPARE(starts, (QList<qint64> { 6, 5, 2, 3, 4 }));

    // Even a maximum of zero has to leave a slot to write to.
    profiler.setMaxSamplesPerOperation(0);
    profiler.addSample(u"op"_s, Profiler::Sample { 7, ms });
    QCOMPARE(profiler.getSamples(u"op"_s).at(0).start, 7);
}

void TestProfiler::statistics_data()
{
    QTest::addColumn<QStringList>("operations");
    QTest::addColumn<QList<qint64>>("durations"); // per operation, in nanoseconds
    QTest::addColumn<QByteArray>("csv");
    QTest::newRow("empty profiler") << QStringList() << QList<qint64>() << header;
    QTest::newRow("1, 2 and 3 ms")
        << QStringList { u"op"_s, u"op"_s, u"op"_s } << QList<qint64> { 1 * ms, 2 * ms, 3 * ms }
        << header + "\nop,3,2,3,3,1";
    // Samples for b are added first, so the expected order comes from sorting and not from
    // insertion.
    QTest::newRow("by character code") << QStringList { u"b"_s, u"A"_s } << QList<qint64> { ms, ms }
                                       << header + "\nA,1,1,1,1,0\nb,1,1,1,1,0";
    QTest::newRow("half a millisecond rounds up") << QStringList { u"half"_s,
        u"half"_s } << QList<qint64> { 0, ms } << header + "\nhalf,2,1,1,1,1";
}

void TestProfiler::statistics()
{
    QFETCH(QStringList, operations);
    QFETCH(QList<qint64>, durations);
    QFETCH(QByteArray, csv);
    Profiler profiler;
    for (int i = 0; i < operations.size(); ++i)
        profiler.addSample(operations.at(i), Profiler::Sample { 0, durations.at(i) });
    QCOMPARE(profiler.csvStats().trimmed(), csv);
}

void TestProfiler::scopedSampleTravelsAsToken()
{
    Profiler profiler;
    {
        Profiler::ScopedSample sample(&profiler, u"scoped"_s);
    }
    QCOMPARE(profiler.getSamples(u"scoped"_s).size(), 1);

    const QVariant carried = QVariant::fromValue(profiler.start(u"xml-api-call:/documents"_s));
    QCOMPARE(carried.metaType().name(), "Profiler::Token");
    profiler.end(carried.value<Profiler::Token>());
    QStringList operations = profiler.operations();
    // Sorted so that the test does not depend on the order in which operations() lists the names.
    operations.sort();
    QCOMPARE(operations, (QStringList { u"scoped"_s, u"xml-api-call:/documents"_s }));
}

QTEST_GUILESS_MAIN(TestProfiler)
#include "tst_Profiler.moc"
