/*
 * Exercises a key-value storage kept per origin in a library database, and the factory that
 * creates such storages. A storage works once it has both a mapper to write through and an origin
 * it accepts; the refusal tests withhold one of the two and check that nothing is read or written.
 * init() gives each test a fresh database, so storages within a test share items when their
 * origins are equal. cleanup() takes things down in the order of use: storages, then their mapper,
 * then the database below it.
 */
#include <common/SchemaDatabase.h>
#include <data/store/DataStoreSchema.h>
#include <data/store/HtmlLocalStorage.h>
#include <data/store/HtmlLocalStorageFactory.h>
#include <data/store/HtmlLocalStorageMapper.h>
#include <shared/DefaultEndpoints.h>

#include <QObject>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

class TestHtmlLocalStorage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void originsKeepTheirOwnItems();
    void keysInAscendingOrder();
    void unavailableStorageHoldsNothing_data();
    void unavailableStorageHoldsNothing();
    void foreignOriginGetsNoStorage_data();
    void foreignOriginGetsNoStorage();
    void originSizeIsLimited();
    void factoryReachesLiveStorages();
    void storageOutlivingItsFactory();

private:
    HtmlLocalStorage *newStorage(const QString &host);

    std::unique_ptr<SchemaDatabase> m_database;
    std::unique_ptr<HtmlLocalStorageMapper> m_mapper;
    QObject m_owner;
};

static QString ownHost()
{
    return DefaultEndpoints::endpoint(DefaultEndpoints::Live, DefaultEndpoints::Server);
}

static QString stagingHost()
{
    return DefaultEndpoints::endpoint(DefaultEndpoints::Staging, DefaultEndpoints::Server);
}

void TestHtmlLocalStorage::init()
{
    m_database = std::make_unique<SchemaDatabase>(DataStoreSchema::schemaFiles());
    m_mapper = std::make_unique<HtmlLocalStorageMapper>(m_database->database(), nullptr);
}

void TestHtmlLocalStorage::cleanup()
{
    qDeleteAll(m_owner.children());
    m_mapper.reset();
    m_database.reset();
}

// The result belongs to m_owner, so callers need not delete it. The port is fixed at 443, and two
// calls with the same host give two objects over the same items.
HtmlLocalStorage *TestHtmlLocalStorage::newStorage(const QString &host)
{
    auto *storage = new HtmlLocalStorage(&m_owner);
    storage->setHtmlLocalStorageStore(m_mapper.get());
    storage->setOrigin(u"https"_s, host, 443);
    return storage;
}

void TestHtmlLocalStorage::originsKeepTheirOwnItems()
{
    HtmlLocalStorage *live = newStorage(ownHost());
    HtmlLocalStorage *staging = newStorage(stagingHost());
    QVERIFY(live->isReady());
    QCOMPARE(live->origin(), u"https_%1_443"_s.arg(ownHost()));

    live->setItem(u"shared"_s, u"live"_s);
    staging->setItem(u"shared"_s, u"staging"_s);
    // A second write to a key replaces the first, so with "empty" added below the count is 2 and
    // not 3.
    live->setItem(u"shared"_s, u"live again"_s);
    live->setItem(u"empty"_s, QString());
    QCOMPARE(live->length(), 2);
    QCOMPARE(live->getItem(u"shared"_s), u"live again"_s);
    QCOMPARE(staging->getItem(u"shared"_s), u"staging"_s);
    QVERIFY(live->getItem(u"missing"_s).isNull());
    // An item stored from a null string reads back empty but not null; null is kept for keys that
    // are not there.
    QVERIFY(!live->getItem(u"empty"_s).isNull());

    live->clear();
    QCOMPARE(live->length(), 0);
    QCOMPARE(staging->getItem(u"shared"_s), u"staging"_s);
    staging->removeItem(u"shared"_s);
    QCOMPARE(staging->length(), 0);
}

void TestHtmlLocalStorage::keysInAscendingOrder()
{
    HtmlLocalStorage *storage = newStorage(ownHost());
    // Written as b, c, a and read as a, b, c: the index follows the keys, not the order of the
    // writes.
    for (const QString &key : { u"b"_s, u"c"_s, u"a"_s })
        storage->setItem(key, u"v"_s);
    QCOMPARE(storage->key(0), u"a"_s);
    QCOMPARE(storage->key(2), u"c"_s);
    // With three items, index 3 is past the end and gives null, while a negative index is taken as
    // the first item.
    QVERIFY(storage->key(storage->length()).isNull());
    QCOMPARE(storage->key(-1), u"a"_s);
}

void TestHtmlLocalStorage::unavailableStorageHoldsNothing_data()
{
    QTest::addColumn<bool>("withStore");
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("host");
    QTest::newRow("no store") << false << u"https"_s << ownHost();
    QTest::newRow("page loading") << true << QString() << QString();
    QTest::newRow("local file page") << true << u"file"_s << QString();
}

void TestHtmlLocalStorage::unavailableStorageHoldsNothing()
{
    QFETCH(bool, withStore);
    QFETCH(QString, scheme);
    QFETCH(QString, host);
    // An item under the same key, held by an origin that works: a clear() that did not look at the
    // origin would delete it, and the last check would see that.
    newStorage(ownHost())->setItem(u"k"_s, u"kept"_s);

    HtmlLocalStorage storage;
    storage.setHtmlLocalStorageStore(withStore ? m_mapper.get() : nullptr);
    storage.setOrigin(scheme, host, 443);
    QVERIFY(!storage.isReady());
    storage.setItem(u"k"_s, u"lost"_s);
    storage.clear();
    QVERIFY(storage.getItem(u"k"_s).isNull());
    QVERIFY(storage.key(0).isNull());
    QCOMPARE(storage.length(), 0);
    // Read by a new storage, so the value comes from the database and not from what the first
    // object might remember.
    QCOMPARE(newStorage(ownHost())->getItem(u"k"_s), u"kept"_s);
}

void TestHtmlLocalStorage::foreignOriginGetsNoStorage_data()
{
    QTest::addColumn<QString>("scheme");
    QTest::addColumn<QString>("host");
    QTest::newRow("other site") << u"https"_s << u"example.com"_s;
    // This host ends with the accepted one and the next begins with it, so a comparison by ending
    // or beginning would let them in; the host has to match as a whole.
    QTest::newRow("own host as a suffix") << u"https"_s << u"evil-"_s + ownHost();
    QTest::newRow("own host as a subdomain") << u"https"_s << ownHost() + u".evil.com"_s;
    QTest::newRow("other scheme on own host") << u"ftp"_s << ownHost();
}

void TestHtmlLocalStorage::foreignOriginGetsNoStorage()
{
    QFETCH(QString, scheme);
    QFETCH(QString, host);
    HtmlLocalStorage *own = newStorage(ownHost());
    own->setItem(u"token"_s, u"secret"_s);

    auto *foreign = new HtmlLocalStorage(&m_owner);
    foreign->setHtmlLocalStorageStore(m_mapper.get());
    foreign->setOrigin(scheme, host, 443);
    QVERIFY(!foreign->isReady());
    foreign->setItem(u"planted"_s, u"x"_s);
    QVERIFY(foreign->getItem(u"token"_s).isNull());
    QCOMPARE(foreign->length(), 0);

    // The string form is checked as well: naming the own origin of another scheme or host
    // gets nothing either.
    foreign->setOrigin(u"%1_%2_443"_s.arg(scheme, host));
    QVERIFY(!foreign->isReady());
    QCOMPARE(own->length(), 1);
}

void TestHtmlLocalStorage::originSizeIsLimited()
{
    HtmlLocalStorage *storage = newStorage(ownHost());
    HtmlLocalStorage *other = newStorage(stagingHost());
    // Two such values leave two or three characters of the limit, depending on the rounding of the
    // division, so the four characters of "xxxx" do not fit even if keys were not counted.
    const QString half(HtmlLocalStorageMapper::MaxOriginSize / 2 - 1, u'x');
    storage->setItem(u"a"_s, half);
    storage->setItem(u"b"_s, half);
    QCOMPARE(storage->length(), 2);

    storage->setItem(u"c"_s, u"xxxx"_s);
    QCOMPARE(storage->length(), 2);
    QVERIFY(storage->getItem(u"c"_s).isNull());

    // Replacing an item counts its new size only; other origins have their own budget.
    storage->setItem(u"b"_s, u"small"_s);
    QCOMPARE(storage->getItem(u"b"_s), u"small"_s);
    storage->setItem(u"c"_s, u"xxxx"_s);
    QCOMPARE(storage->getItem(u"c"_s), u"xxxx"_s);
    other->setItem(u"a"_s, half);
    QCOMPARE(other->getItem(u"a"_s).size(), half.size());
}

void TestHtmlLocalStorage::factoryReachesLiveStorages()
{
    HtmlLocalStorageFactory factory;
    HtmlLocalStorage *early = factory.create(&m_owner);
    early->setOrigin(u"https"_s, ownHost(), 443);
    // An accepted origin is not enough: the factory had no store to give yet. The setter below has
    // to reach storages created before it.
    QVERIFY(!early->isReady());

    factory.setHtmlLocalStorageStore(m_mapper.get());
    QVERIFY(early->isReady());
    HtmlLocalStorage *late = factory.create(&m_owner);
    late->setOrigin(u"https"_s, ownHost(), 443);
    early->setItem(u"k"_s, u"v"_s);
    QCOMPARE(late->getItem(u"k"_s), u"v"_s);

    // Deleting a storage takes it off the factory's list, so the setter below does not touch a
    // dead object.
    delete early;
    QCOMPARE(factory.storages(), QList<HtmlLocalStorage *> { late });
    factory.setHtmlLocalStorageStore(nullptr);
    QVERIFY(!late->isReady());
    delete late;
    QVERIFY(factory.storages().isEmpty());
}

void TestHtmlLocalStorage::storageOutlivingItsFactory()
{
    auto factory = std::make_unique<HtmlLocalStorageFactory>();
    HtmlLocalStorage *storage = factory->create(&m_owner);
    // Has to be set before the factory goes, since the warning is printed by its destructor; the
    // test fails if it does not come.
    QTest::ignoreMessage(QtWarningMsg,
        "virtual HtmlLocalStorageFactory::~HtmlLocalStorageFactory() 1 storages not deleted");
    factory.reset();
    QVERIFY(!storage->destroyObserver());
    delete storage; // must not reach the destroyed factory
}

QTEST_GUILESS_MAIN(TestHtmlLocalStorage)
#include "tst_HtmlLocalStorage.moc"
