/*
 * Checks the lookup of a host by environment and endpoint. Each listed endpoint must have a bare
 * host in both environments, and the two must differ. A pair without an entry gives an empty
 * string, and pairs with equal hashes must still be told apart.
 */
#include <shared/DefaultEndpoints.h>

#include <QTest>

using namespace Qt::StringLiterals;

class TestDefaultEndpoints : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void environmentsHaveTheirOwnBareHosts_data();
    void environmentsHaveTheirOwnBareHosts();
    void unknownPairIsEmpty();
    void equalHashesAreToldApart();
};

void TestDefaultEndpoints::environmentsHaveTheirOwnBareHosts_data()
{
    QTest::addColumn<int>("endpoint");
    // Endpoints travel through the table as int, so the enum needs no metatype; the test casts
    // them back.
    QTest::newRow("server") << int(DefaultEndpoints::Server);
    QTest::newRow("open api") << int(DefaultEndpoints::OpenApiServer);
    QTest::newRow("old open api") << int(DefaultEndpoints::OpenApiOldServer);
}

void TestDefaultEndpoints::environmentsHaveTheirOwnBareHosts()
{
    QFETCH(int, endpoint);
    const auto which = DefaultEndpoints::Endpoint(endpoint);
    const QString live = DefaultEndpoints::endpoint(DefaultEndpoints::Live, which);
    const QString staging = DefaultEndpoints::endpoint(DefaultEndpoints::Staging, which);
    QVERIFY(!live.isEmpty());
    QVERIFY(!staging.isEmpty());
    QVERIFY(live != staging);
    for (const QString &host : { live, staging }) {
        QVERIFY2(!host.contains(u':') && !host.contains(u'/'), qPrintable(host));
    }
}

void TestDefaultEndpoints::unknownPairIsEmpty()
{
    // The casts make values with no entry, one for each half of the pair, so neither half may be
    // ignored or replaced by a default.
    QVERIFY(DefaultEndpoints::endpoint(DefaultEndpoints::Environment(2), DefaultEndpoints::Server)
                .isEmpty());
    QVERIFY(DefaultEndpoints::endpoint(DefaultEndpoints::Live, DefaultEndpoints::Endpoint(3))
                .isEmpty());
}

void TestDefaultEndpoints::equalHashesAreToldApart()
{
    const DefaultEndpoints::ServerEndpoint liveApi { DefaultEndpoints::Live,
        DefaultEndpoints::OpenApiServer };
    const DefaultEndpoints::ServerEndpoint stagingServer { DefaultEndpoints::Staging,
        DefaultEndpoints::Server };
    // Both pairs hash to 1, so a hash table keyed by them has only equality to separate them, and
    // that must look at both members. Comparing hashes alone would give one host for both. The
    // exact value is checked so that the collision is known to be there when the hosts are
    // compared.
    QCOMPARE(qHash(liveApi), size_t(1));
    QCOMPARE(qHash(stagingServer), size_t(1));
    QVERIFY(DefaultEndpoints::endpoint(DefaultEndpoints::Live, DefaultEndpoints::OpenApiServer)
        != DefaultEndpoints::endpoint(DefaultEndpoints::Staging, DefaultEndpoints::Server));
}

QTEST_GUILESS_MAIN(TestDefaultEndpoints)
#include "tst_DefaultEndpoints.moc"
