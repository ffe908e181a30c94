/*
 * Replays sequences of program runs against one setting store and checks how CrashHandler counts
 * runs and crashes. A run is a handler that gets notifyStartup() and, if it ends cleanly,
 * notifyShutdown(). A run without the second call looks like a crash to the next start. Handlers
 * share nothing but the store, as separate processes would.
 */
#include <common/MapSettingStore.h>
#include <shared/CrashHandler.h>
#include <shared/DateUtils.h>
#include <shared/SettingStore.h>

#include <QHash>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {
// An earlier run; endsCleanly false leaves out notifyShutdown(), which stands for a killed
// process.
struct Run
{
    bool endsCleanly;
    QString version;
};

struct BookkeepingCase
{
    QHash<QString, QVariant> stored; // before the first run
    QList<Run> earlierRuns;
    // Has no effect when earlierRuns is empty, as no start time is stored then. A negative number
    // puts the last start in the future.
    int minutesSinceLastStart; // between the last earlier run and this one
    bool lastRunExitedCleanly;
    int crashCount;
    int runCount;
    // The streak as written to the store. It can differ from the one the handler reports below,
    // which falls to 0 when the last start is not recent.
    int storedConsecutiveCount;
    int consecutiveCrashCount;
    QString lastRunVersion;
};

const Run killed { false, u"1.0"_s };
const Run clean { true, u"1.0"_s };
} // namespace

Q_DECLARE_METATYPE(BookkeepingCase)

class TestCrashHandler : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void runsAndCrashes_data();
    void runsAndCrashes();
    void groupSuffixNamesTheGroup();
};

void TestCrashHandler::runsAndCrashes_data()
{
    QTest::addColumn<BookkeepingCase>("c");
    // With nothing stored the previous run counts as clean, so the first start is not taken for a
    // crash.
    QTest::newRow("first run ever") << BookkeepingCase { {}, {}, 0, true, 0, 1, 0, 0, QString() };
    QTest::newRow("killed run, start ten minutes later")
        << BookkeepingCase { {}, { killed }, 10, false, 1, 2, 1, 1, u"1.0"_s };
    // Compared with the row above, only the reported streak changes, from 1 to 0. The crash is
    // still counted and the stored streak stays at 1.
    QTest::newRow("killed run, start four hours later")
        << BookkeepingCase { {}, { killed }, 240, false, 1, 2, 1, 0, u"1.0"_s };
    // A run that never ends cleanly still counts, and so does each of its crashes.
    QTest::newRow("three crashes in a row")
        << BookkeepingCase { {}, { killed, killed, killed }, 1, false, 3, 4, 3, 3, u"1.0"_s };
    // The fourth start still sees a crash, but that run ends cleanly, so the fifth finds the flag
    // set and resets the streak. The total of 3 crashes remains.
    QTest::newRow("clean run after crashes resets the streak")
        << BookkeepingCase { {}, { killed, killed, killed, clean }, 1, true, 3, 5, 0, 0, u"1.0"_s };
    QTest::newRow("clean runs are counted")
        << BookkeepingCase { {}, { clean, { true, u"1.1"_s } }, 1, true, 0, 3, 0, 0, u"1.1"_s };
    // The flag alone makes this a crash. With no start time stored, the reported streak is 0
    // although 1 is written.
    QTest::newRow("unclean flag without stored streak")
        << BookkeepingCase { { { u"CrashReport/lastRunExitedCleanly"_s, false } }, {}, 0, false, 1,
               1, 1, 0, QString() };
    // A last start one hour ahead must not pass for a recent one.
    QTest::newRow("clock set back before the last start")
        << BookkeepingCase { {}, { killed }, -60, false, 1, 2, 1, 0, u"1.0"_s };
}

void TestCrashHandler::runsAndCrashes()
{
    QFETCH(BookkeepingCase, c);
    MapSettingStore store;
    store.values = c.stored;
    for (const Run &run : std::as_const(c.earlierRuns)) {
        CrashHandler handler(&store, QString(), run.version);
        handler.notifyStartup();
        if (run.endsCleanly)
            handler.notifyShutdown();
    }
    const qint64 now = DateUtils::currentUnixTimestamp();
    // The loop's runs all started just now, so the stored time is overwritten to simulate the gap:
    // 240 minutes become 14400 seconds before now.
    const uint lastStart = c.earlierRuns.isEmpty() ? 0 : uint(now - c.minutesSinceLastStart * 60);
    if (lastStart)
        store.values.insert(u"CrashReport/lastStartTime"_s, lastStart);

    CrashHandler handler(&store, QString(), u"2.0"_s);
    handler.notifyStartup();

    QCOMPARE(handler.lastRunExitedCleanly(), c.lastRunExitedCleanly);
    QCOMPARE(handler.crashCount(), c.crashCount);
    QCOMPARE(handler.runCount(), c.runCount);
    QCOMPARE(handler.consecutiveCrashCount(), c.consecutiveCrashCount);
    QCOMPARE(handler.lastRunApplicationVersion(), c.lastRunVersion);
    // The handler reports the previous start, although notifyStartup() has already put the current
    // one into the store.
    QCOMPARE(handler.lastStartTime(), lastStart);
    QCOMPARE(store.values.value(u"CrashReport/consecutiveCrashCount"_s).toInt(),
        c.storedConsecutiveCount);
    // The flag stays false while the program runs, so being killed at any moment leaves the mark
    // of a crash.
    QCOMPARE(store.values.value(u"CrashReport/lastRunExitedCleanly"_s).toBool(), false);
    QCOMPARE(store.values.value(u"CrashReport/lastRunVersion"_s).toString(), u"2.0"_s);
    // The handler reads the clock after now was taken, hence the few seconds of tolerance.
    QVERIFY(qAbs(qint64(store.values.value(u"CrashReport/lastStartTime"_s).toUInt()) - now) <= 5);
    QCOMPARE(store.values.value(u"CrashReport/runCount"_s).toInt(), c.runCount);
    QCOMPARE(store.values.value(u"CrashReport/crashCount"_s).toInt(), c.crashCount);

    // A clean end changes the flag but must not count the run a second time.
    handler.notifyShutdown();
    QCOMPARE(store.values.value(u"CrashReport/lastRunExitedCleanly"_s).toBool(), true);
    QCOMPARE(store.values.value(u"CrashReport/runCount"_s).toInt(), c.runCount);
    QCOMPARE(store.values.value(u"CrashReport/crashCount"_s).toInt(), c.crashCount);
}

void TestCrashHandler::groupSuffixNamesTheGroup()
{
    MapSettingStore store;
    CrashHandler handler(&store, u"test"_s, u"2.0"_s);
    handler.notifyStartup();
    handler.notifyShutdown();
    QStringList keys = store.values.keys();
    // The keys of a hash come in no fixed order. Comparing the complete list also shows that no
    // key lands in the group without the suffix.
    keys.sort();
    QCOMPARE(keys,
        (QStringList { u"CrashReport test/consecutiveCrashCount"_s,
            u"CrashReport test/crashCount"_s, u"CrashReport test/lastRunExitedCleanly"_s,
            u"CrashReport test/lastRunVersion"_s, u"CrashReport test/lastStartTime"_s,
            u"CrashReport test/runCount"_s }));
    QCOMPARE(store.values.value(u"CrashReport test/runCount"_s).toInt(), 1);
}

QTEST_GUILESS_MAIN(TestCrashHandler)
#include "tst_CrashHandler.moc"
