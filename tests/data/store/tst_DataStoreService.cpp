/*
 * Checks the enabled, idle and canceled flags of DataStoreService through IdleService, a subclass
 * that does nothing when the store changes, so that only the test's own calls move the flags. Each
 * row of enabling() sets up a state, makes one setEnabled() call and compares the flags and the
 * signal that result.
 */
#include <data/store/DataStoreService.h>

#include <QSignalSpy>
#include <QTest>

namespace {

class IdleService final : public DataStoreService
{
public:
    void storeDocumentsChanged(const QStringList &) override { }
    void storeDocumentsRemoved(const QStringList &) override { }
    void storeFolderChanged(Quillery::Uuid) override { }
};

} // namespace

class TestDataStoreService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void enabling_data();
    void enabling();
    void cancelFlagClears();
};

void TestDataStoreService::enabling_data()
{
    QTest::addColumn<bool>("enabledBefore");
    QTest::addColumn<bool>("idleBefore");
    QTest::addColumn<bool>("enable");
    QTest::addColumn<bool>("emitted");
    QTest::addColumn<bool>("idleAfter");
    QTest::newRow("enabling a disabled idle service makes it busy")
        << false << true << true << true << false;
    QTest::newRow("enabling an enabled idle service changes nothing")
        << true << true << true << false << true;
    QTest::newRow("disabling a busy service leaves it busy")
        << true << false << false << true << false;
    QTest::newRow("disabling a disabled service changes nothing")
        << false << true << false << false << true;
}

void TestDataStoreService::enabling()
{
    QFETCH(bool, enabledBefore);
    QFETCH(bool, idleBefore);
    QFETCH(bool, enable);
    QFETCH(bool, emitted);
    QFETCH(bool, idleAfter);

    IdleService service;
    service.setEnabled(enabledBefore);
    // Set after the enabled flag, because enabling can itself make the service busy and would
    // overwrite the idle state the row asks for.
    service.setIdle(idleBefore);
    // Attached after the setup, so that only the call under test is counted.
    QSignalSpy changed(&service, &DataStoreService::enabledChanged);
    service.setEnabled(enable);
    QCOMPARE(service.isEnabled(), enable);
    QCOMPARE(service.isIdle(), idleAfter);
    QCOMPARE(changed.size(), emitted ? 1 : 0);
    // Without an emission the spy is empty and has no first entry to read.
    if (emitted)
        QCOMPARE(changed.at(0).at(0).toBool(), enable);
}

void TestDataStoreService::cancelFlagClears()
{
    IdleService service;
    QVERIFY(!service.isCanceled());
    service.setCanceled(true);
    QVERIFY(service.isCanceled());
    service.setCanceled(false);
    QVERIFY(!service.isCanceled());
}

QTEST_GUILESS_MAIN(TestDataStoreService)
#include "tst_DataStoreService.moc"
