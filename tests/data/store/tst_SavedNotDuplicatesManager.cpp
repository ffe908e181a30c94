#include <data/store/LocalDataStore.h>
#include <data/store/NotDuplicatesMapper.h>
#include <data/store/SavedNotDuplicatesManager.h>

#include <LibraryTestSupport.h>

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

using Pairs = QHash<QString, QSet<QString>>;

class TestSavedNotDuplicatesManager : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { registerLibraryTypes(); }
    void filterCluster_data();
    void filterCluster();
    void pairsHoldBothWays();
    void decisionsReachTheLibraryWhenMadeAndSurviveAReopen();
};

void TestSavedNotDuplicatesManager::filterCluster_data()
{
    QTest::addColumn<Pairs>("saved");
    QTest::addColumn<QStringList>("cluster");
    QTest::addColumn<QStringList>("kept");
    const Pairs dismissedD { { u"D"_s, { u"A"_s, u"C"_s } } };
    QTest::newRow("a dismissed document drops out")
        << dismissedD << QStringList { u"A"_s, u"C"_s, u"D"_s } << QStringList { u"A"_s, u"C"_s };
    QTest::newRow("a pair left without partners")
        << dismissedD << QStringList { u"A"_s, u"D"_s } << QStringList {};
    QTest::newRow("one distinct pair keeps the cluster whole")
        << Pairs { { u"A"_s, { u"B"_s } } } << QStringList { u"A"_s, u"B"_s, u"C"_s }
        << QStringList { u"A"_s, u"B"_s, u"C"_s };
    QTest::newRow("a single document") << Pairs {} << QStringList { u"A"_s } << QStringList {};
}

void TestSavedNotDuplicatesManager::filterCluster()
{
    QFETCH(Pairs, saved);
    QFETCH(QStringList, cluster);
    QFETCH(QStringList, kept);
    SavedNotDuplicatesManager manager(nullptr);
    manager.saveHash(saved);
    QCOMPARE(manager.filterCluster(cluster), kept);
}

void TestSavedNotDuplicatesManager::pairsHoldBothWays()
{
    SavedNotDuplicatesManager manager(nullptr);
    manager.save(u"D"_s, QStringList { u"A"_s, u"D"_s, u"C"_s });
    QCOMPARE(manager.fetchAll(), (Pairs { { u"D"_s, { u"A"_s, u"C"_s } } }));
    QVERIFY(manager.areNotDuplicates(u"A"_s, u"D"_s));
    QVERIFY(manager.areNotDuplicates(u"D"_s, u"C"_s));
    QVERIFY(!manager.areNotDuplicates(u"A"_s, u"C"_s));
    manager.save(u"E"_s, QStringList { u"E"_s });
    QCOMPARE(manager.fetchAll().value(u"E"_s), QSet<QString>());
    QVERIFY(!manager.areNotDuplicates(u"E"_s, u"A"_s));
}

void TestSavedNotDuplicatesManager::decisionsReachTheLibraryWhenMadeAndSurviveAReopen()
{
    QTemporaryDir dir;
    {
        auto store = openLibraryStore(dir);
        store->notDuplicatesMapper()->save(u"B"_s, QSet<QString> { u"A"_s });
        SavedNotDuplicatesManager manager(store->notDuplicatesMapper());
        QVERIFY(manager.areNotDuplicates(u"A"_s, u"B"_s));
        manager.save(u"D"_s, QStringList { u"A"_s, u"C"_s, u"D"_s });
        // In the library while the review still runs.
        QCOMPARE(store->notDuplicatesMapper()->fetchAll().value(u"D"_s),
            (QSet<QString> { u"A"_s, u"C"_s }));
    }
    auto store = openLibraryStore(dir);
    SavedNotDuplicatesManager manager(store->notDuplicatesMapper());
    QCOMPARE(
        manager.fetchAll(), (Pairs { { u"B"_s, { u"A"_s } }, { u"D"_s, { u"A"_s, u"C"_s } } }));
}

QTEST_GUILESS_MAIN(TestSavedNotDuplicatesManager)
#include "tst_SavedNotDuplicatesManager.moc"
