/*
 * Checks two things: how a provider list is read from XML, and how a loader fetches that list,
 * caches it on disk and announces it by signal. The parsing tests feed bytes straight to the
 * parser; the loading tests run a SearchProviderLoader against loopback servers, one plain and one
 * TLS, which stay up for the whole run. A QSignalSpy records what the loader emits, and summary()
 * turns the provider lists into strings that rows can state as expectations. The cache file, the
 * connection setting and the servers' routes are shared state, so they are reset around each data
 * row.
 */
#include <xmlapi/SearchProviderLoader.h>
#include <xmlapi/SearchProviderParser.h>

#include <common/TestMain.h>
#include <common/webservice/LoopbackTls.h>
#include <common/webservice/WebServiceStandIn.h>
#include <common/webservice/XmlApiAnswers.h>
#include <common/webservice/XmlApiProvidersStandIn.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

// id, name, url and the client-fetch flag, "|"-separated; "icon" appended when it has one.
QStringList summary(const QList<SearchProvider> &providers)
{
    // A part the provider lacks leaves its field empty, so one with just the id "a" reads
    // "a|||no".
    QStringList lines;
    for (const SearchProvider &provider : providers) {
        lines.append(QStringList { provider.id(), provider.name(), provider.url().toString(),
                         provider.clientFetch() ? u"yes"_s : u"no"_s }
                         .join(u'|')
            + (provider.icon().isNull() ? QString() : u"|icon"_s));
    }
    return lines;
}

// The data goes in before the buffer is opened, because QBuffer ignores setData() while it is
// open.
QList<SearchProvider> parsed(const QByteArray &body)
{
    QBuffer buffer;
    buffer.setData(body);
    buffer.open(QIODevice::ReadOnly);
    return SearchProviderParser().parse(&buffer);
}

// Width and height differ so that swapped dimensions would show, and PNG is lossless, so the
// colour can be compared exactly after decoding.
QByteArray pngBase64()
{
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    image.save(&png, "PNG");
    return png.data().toBase64();
}

XmlApiProvidersStandIn::Provider provider(const QString &id, bool clientFetch = false)
{
    return { id, id.toUpper(), u"https://"_s + id + u".example/"_s, QString(), clientFetch };
}

// Takes the first argument of the emission at this index, counted from 0. The caller must first
// have waited for that many emissions, since at() requires an existing index.
QList<SearchProvider> providersOf(const QSignalSpy &spy, int index)
{
    return spy.at(index).first().value<QList<SearchProvider>>();
}

} // namespace

// Qt Test runs init() and cleanup() around each row of each test, while initTestCase() runs once
// before them. A test that needs a cache file, a route or a setting therefore sets it up itself.
class TestSearchProviderLoader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void parse_data();
    void parse();
    void iconsFromDataUris_data();
    void iconsFromDataUris();

    void loadsOverTheSchemeOfTheSetting_data();
    void loadsOverTheSchemeOfTheSetting();
    void failedDownloadAnnouncesTheCacheTwice_data();
    void failedDownloadAnnouncesTheCacheTwice();
    void pageThatIsNoListKeepsTheCache_data();
    void pageThatIsNoListKeepsTheCache();
    void secondRunAbandonsThePendingOne();

private:
    // Both servers listen during every test, so a test can also show that the one it did not mean
    // to use got no request.
    std::unique_ptr<WebServiceStandIn> m_plain;
    std::unique_ptr<WebServiceStandIn> m_tls;
};

void TestSearchProviderLoader::initTestCase()
{
    // Switches QStandardPaths to its test directories. This has to precede the first init(), which
    // deletes the file at the cache path.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(LoopbackTls::trustAuthority());
    m_plain = std::make_unique<WebServiceStandIn>();
    m_tls = std::make_unique<WebServiceStandIn>(LoopbackTls::serverConfiguration());
    // A failed check in initTestCase() makes Qt Test skip the test functions, so none of them runs
    // against a server that has no port.
    QVERIFY(m_plain->isListening());
    QVERIFY(m_tls->isListening());
}

void TestSearchProviderLoader::init()
{
    // Starts each row without a cache. The result is not checked because a file that does not
    // exist is the usual case.
    QFile::remove(SearchProviderLoader::cacheFilePath());
}

void TestSearchProviderLoader::cleanup()
{
    // Takes back the value one test sets, so that the next row starts from the default connection
    // scheme.
    Settings::global()->remove(Settings::General_UnencryptedConnection);
    m_plain->removeRoutes();
    m_tls->removeRoutes();
    // The recorded requests must go as well: a later check for exactly one request would otherwise
    // count those of earlier rows.
    m_plain->clearRequests();
    m_tls->clearRequests();
}

void TestSearchProviderLoader::parse_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QStringList>("providers");

    const QByteArray head = R"(<?xml version="1.0"?><m:providersResult xmlns:m="urn:x">)";
    const QByteArray tail = "</m:providersResult>";
    QTest::newRow("every child, client fetch") << head
            + R"(<m:provider m:type="search" m:clientFetch="yes"><m:id>scholar</m:id>)"
              R"(<m:name>Scholar</m:name><m:url>https://scholar.example/?q=1&amp;b=2</m:url>)"
              R"(</m:provider>)"
            + tail << QStringList { u"scholar|Scholar|https://scholar.example/?q=1&b=2|yes"_s };
    // A missing clientFetch attribute reads the same as "no".
    QTest::newRow("client fetch no or absent") << head
            + R"(<m:provider m:type="search" m:clientFetch="no"><m:id>a</m:id></m:provider>)"
              R"(<m:provider m:type="search"><m:id>b</m:id></m:provider>)"
            + tail << QStringList { u"a|||no"_s, u"b|||no"_s };
    // The search provider inside m:other must not surface. If just the m:other tag were skipped
    // and its content still read, an extra entry "|||no" would appear.
    QTest::newRow("other type or none skipped whole") << head
            + R"(<m:provider m:type="browse"><m:id>a</m:id></m:provider>)"
              R"(<m:provider><m:id>b</m:id></m:provider><m:other><m:provider m:type="search"/>)"
              R"(</m:other><m:provider m:type="search"><m:id>c</m:id></m:provider>)"
            + tail << QStringList { u"c|||no"_s };
    // Same shape as the next row except for the prefix: with "q:" in place of "m:" no provider is
    // read, although the local names match.
    QTest::newRow("attributes by their qualified name")
        << QByteArray(R"(<a xmlns:q="urn:y"><b><q:providersResult><q:provider q:type="search">)"
                      R"(<q:id>a</q:id></q:provider></q:providersResult></b></a>)")
        << QStringList {};
    // The result element may sit below other elements; here it is two levels under the root.
    QTest::newRow("nested result found")
        << QByteArray(R"(<a xmlns:m="urn:y"><b><m:providersResult><m:provider m:type="search">)"
                      R"(<m:id>a</m:id></m:provider></m:providersResult></b></a>)")
        << QStringList { u"a|||no"_s };
    QTest::newRow("no result element")
        << QByteArray("<providers><provider/></providers>") << QStringList {};
    // The id has the runs "abc" and "def" around a skipped child, and the later one replaces the
    // earlier, giving "def". The second m:name likewise replaces the first and keeps its spaces,
    // while the name inside m:extra is not taken as the provider's.
    QTest::newRow("last text run wins, unknown children skipped") << head
            + R"(<m:provider m:type="search"><m:id>abc<m:x>xyz</m:x>def</m:id>)"
              R"(<m:extra><m:name>inner</m:name></m:extra><m:name> a </m:name>)"
              R"(<m:name>  two  </m:name><m:url/></m:provider>)"
            + tail << QStringList { u"def|  two  ||no"_s };
    // The character data "a" and the CDATA section count as two runs, so the second one replaces
    // the first and the id is "<b>".
    QTest::newRow("cdata is a run of its own")
        << head + R"(<m:provider m:type="search"><m:id>a<![CDATA[<b>]]></m:id></m:provider>)" + tail
        << QStringList { u"<b>|||no"_s };
    // The mismatched end tag stops the reading inside the second provider. The finished provider
    // "a" is kept, and so is "b" with the name read up to that point.
    QTest::newRow("broken XML keeps what was read") << head
            + R"(<m:provider m:type="search"><m:id>a</m:id></m:provider>)"
              R"(<m:provider m:type="search"><m:id>b</m:id><m:name>B</m:oops>)"
                                                    << QStringList { u"a|||no"_s, u"b|B||no"_s };
    // A prefix without a declaration is a namespace error at the root element, so nothing below it
    // is read.
    QTest::newRow("undeclared prefix reads nothing") << QByteArray(
        R"(<m:providersResult><m:provider m:type="search"><m:id>a</m:id>)"
        R"(</m:provider></m:providersResult>)") << QStringList {};
    // The icon comes before the id here, which shows that an undecodable image leaves the icon
    // null without ending the provider.
    QTest::newRow("invalid icon keeps the rest") << head
            + R"(<m:provider m:type="search"><m:icon>data:image/png;base64,AAAA</m:icon>)"
              R"(<m:id>a</m:id></m:provider>)"
            + tail << QStringList { u"a|||no"_s };
    QTest::newRow("icon") << head
            + R"(<m:provider m:type="search"><m:id>a</m:id><m:icon>data:image/png;base64,)"
            + pngBase64() + "</m:icon></m:provider>"
            + tail << QStringList { u"a|||no|icon"_s };
    QTest::newRow("empty") << QByteArray() << QStringList {};
}

void TestSearchProviderLoader::parse()
{
    QFETCH(QByteArray, body);
    QFETCH(QStringList, providers);
    QCOMPARE(summary(parsed(body)), providers);
}

void TestSearchProviderLoader::iconsFromDataUris_data()
{
    QTest::addColumn<QString>("uri");
    QTest::addColumn<QSize>("size");
    const QString png = QString::fromLatin1(pngBase64());
    // The image data is what follows the last comma. Text before it does not matter, and a string
    // without a comma is taken whole.
    QTest::newRow("data URI") << u"data:image/png;base64,"_s + png << QSize(3, 2);
    QTest::newRow("no comma") << png << QSize(3, 2);
    QTest::newRow("last comma counts") << u"a,b,"_s + png << QSize(3, 2);
    QTest::newRow("no image") << u"data:image/png;base64,aGVsbG8="_s << QSize();
    // Nothing follows the last comma here, so the result is a null image even though good data
    // stands before it.
    QTest::newRow("trailing comma") << u"data:image/png;base64,"_s + png + u","_s << QSize();
}

void TestSearchProviderLoader::iconsFromDataUris()
{
    QFETCH(QString, uri);
    QFETCH(QSize, size);
    const QImage image = SearchProviderParser::imageFromDataUri(uri);
    // A default QSize() is invalid and stands in the rows for "expect a null image".
    QCOMPARE(image.isNull(), !size.isValid());
    if (size.isValid()) {
        QCOMPARE(image.size(), size);
        QCOMPARE(QColor(image.pixel(0, 0)), QColor(Qt::red));
    }
}

void TestSearchProviderLoader::loadsOverTheSchemeOfTheSetting_data()
{
    QTest::addColumn<bool>("unencrypted");
    QTest::newRow("https") << false;
    QTest::newRow("plain http by the setting") << true;
}

void TestSearchProviderLoader::loadsOverTheSchemeOfTheSetting()
{
    QFETCH(bool, unencrypted);
    // The loader is given host and port without a scheme, so it has to choose http or https from
    // this setting. The wrong choice would not match what listens on that port.
    Settings::global()->setValue(
        Settings::General_UnencryptedConnection, unencrypted, Settings::SessionOnly);
    WebServiceStandIn *server = unencrypted ? m_plain.get() : m_tls.get();
    WebServiceStandIn *other = unencrypted ? m_tls.get() : m_plain.get();
    XmlApiProvidersStandIn providers(server);
    providers.setProviders({ provider(u"scholar"_s), provider(u"pubmed"_s, true) });
    // The other server offers a list of its own, so an answer taken from there would show up as
    // "wrong".
    XmlApiProvidersStandIn wrong(other);
    wrong.setProviders({ provider(u"wrong"_s) });

    SearchProviderLoader loader;
    // The spy must be connected before run(), or an early emission would be missed.
    QSignalSpy loaded(&loader, &SearchProviderLoader::loaded);
    loader.run(u"127.0.0.1:"_s + QString::number(server->port()));
    QVERIFY(loaded.wait(10000));
    QCOMPARE(summary(providersOf(loaded, 0)),
        QStringList({ u"scholar|SCHOLAR|https://scholar.example/|no"_s,
            u"pubmed|PUBMED|https://pubmed.example/|yes"_s }));

    QCOMPARE(other->requests().size(), 0);
    QCOMPARE(server->requests().size(), 1);
    const RecordedRequest request = server->requests().first();
    QCOMPARE(request.method, QByteArray("GET"));
    QCOMPARE(request.path, XmlApiProvidersStandIn::path());
    // Compares the names of the query items and their order, but not their values.
    QStringList keys;
    for (const auto &item : request.queryItems)
        keys.append(item.first);
    QCOMPARE(keys, QStringList({ u"av"_s, u"id"_s, u"cv"_s, u"l"_s, u"ins"_s, u"osv"_s }));
    QVERIFY(!request.hasHeader("Authorization"));

    // The answer is kept as it came.
    QFile cache(SearchProviderLoader::cacheFilePath());
    QVERIFY(cache.open(QIODevice::ReadOnly));
    QCOMPARE(cache.readAll(),
        XmlApiProvidersStandIn::document({ provider(u"scholar"_s), provider(u"pubmed"_s, true) }));
}

void TestSearchProviderLoader::failedDownloadAnnouncesTheCacheTwice_data()
{
    QTest::addColumn<bool>("cached");
    QTest::newRow("two cached providers") << true;
    QTest::newRow("no cache yet") << false;
}

void TestSearchProviderLoader::failedDownloadAnnouncesTheCacheTwice()
{
    QFETCH(bool, cached);
    const QByteArray body
        = XmlApiProvidersStandIn::document({ provider(u"a"_s), provider(u"b"_s) });
    // Writes the cache in a scope of its own, so the file is flushed and closed before the loader
    // opens it.
    if (cached) {
        QFile cache(SearchProviderLoader::cacheFilePath());
        QVERIFY(cache.open(QIODevice::WriteOnly));
        cache.write(body);
    }
    XmlApiProvidersStandIn providers(m_tls.get());
    providers.setProviders({ provider(u"new"_s) });
    // The failing status takes precedence over the list until it is set back to 0 below, so "new"
    // must not turn up in the first two announcements.
    providers.setFailingStatus(500);

    SearchProviderLoader loader;
    QSignalSpy loaded(&loader, &SearchProviderLoader::loaded);
    loader.run(u"127.0.0.1:"_s + QString::number(m_tls->port()));
    // QSignalSpy::wait() would return at the first emission. This keeps the event loop running
    // until the second one has come too.
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 2, 10000);
    const QStringList expected = cached
        ? QStringList { u"a|A|https://a.example/|no"_s, u"b|B|https://b.example/|no"_s }
        : QStringList {};
    QCOMPARE(summary(providersOf(loaded, 0)), expected);
    QCOMPARE(summary(providersOf(loaded, 1)), expected);
    QFile cache(SearchProviderLoader::cacheFilePath());
    // A failed download must not create a cache file where there was none, nor change the bytes of
    // an existing one.
    QCOMPARE(cache.exists(), cached);
    if (cached) {
        QVERIFY(cache.open(QIODevice::ReadOnly));
        QCOMPARE(cache.readAll(), body);
    }
    // Idle again: the next run is answered.
    providers.setFailingStatus(0);
    // The same loader is reused on purpose: after a failed run it has to accept another, which
    // adds a third announcement with the fresh list.
    loader.run(u"127.0.0.1:"_s + QString::number(m_tls->port()));
    QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 3, 10000);
    QCOMPARE(summary(providersOf(loaded, 2)), QStringList { u"new|NEW|https://new.example/|no"_s });
}

void TestSearchProviderLoader::pageThatIsNoListKeepsTheCache_data()
{
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<QByteArray>("contentType");

    // A portal answers in the service's place.
    QTest::newRow("portal page")
        << QByteArray("<html><body>Sign in to the network</body></html>") << QByteArray("text/html");
    // The connection broke off after the first provider.
    const QByteArray two
        = XmlApiProvidersStandIn::document({ provider(u"b"_s), provider(u"c"_s) });
    // The closing tag is 13 characters long, so the cut falls right after the first provider: "b"
    // is complete, while "c" and the end of the root are gone. The parser alone would return "b"
    // from such input, yet the loader must stay with the cached list.
    QTest::newRow("list cut short")
        << two.left(two.indexOf("</m:provider>") + 13) << QByteArray("text/xml");
}

void TestSearchProviderLoader::pageThatIsNoListKeepsTheCache()
{
    QFETCH(QByteArray, answer);
    QFETCH(QByteArray, contentType);
    const QByteArray body = XmlApiProvidersStandIn::document({ provider(u"a"_s) });
    {
        QFile cache(SearchProviderLoader::cacheFilePath());
        QVERIFY(cache.open(QIODevice::WriteOnly));
        cache.write(body);
    }
    // Both answers arrive with a success status, so the loader has to judge by the content that
    // they are no usable list.
    m_tls->reply("GET", XmlApiProvidersStandIn::path(), StandInReply::ok(answer, contentType));

    SearchProviderLoader loader;
    QSignalSpy loaded(&loader, &SearchProviderLoader::loaded);
    loader.run(u"127.0.0.1:"_s + QString::number(m_tls->port()));
    QVERIFY(loaded.wait(10000));
    QCOMPARE(summary(providersOf(loaded, 0)), QStringList { u"a|A|https://a.example/|no"_s });
    QFile cache(SearchProviderLoader::cacheFilePath());
    QVERIFY(cache.open(QIODevice::ReadOnly));
    QCOMPARE(cache.readAll(), body);
}

void TestSearchProviderLoader::secondRunAbandonsThePendingOne()
{
    const QByteArray body = XmlApiProvidersStandIn::document({ provider(u"a"_s) });
    // The handler runs later, when a request arrives, so it captures the body by value.
    m_tls->route("GET", XmlApiProvidersStandIn::path(), [body](const RecordedRequest &) {
        StandInReply reply = XmlApiAnswers::ok(body);
        // The delay keeps the first download from finishing before the second run() replaces it.
        reply.delayMs = 300;
        return reply;
    });
    SearchProviderLoader loader;
    QSignalSpy loaded(&loader, &SearchProviderLoader::loaded);
    const QString server = u"127.0.0.1:"_s + QString::number(m_tls->port());
    loader.run(server);
    loader.run(server);
    QVERIFY(loaded.wait(10000));
    // Waits on for 700 ms, more than twice the delay of 300 ms, so a late answer to the abandoned
    // run would still be caught as a second announcement.
    QVERIFY(!loaded.wait(700));
    QCOMPARE(loaded.count(), 1);
    QCOMPARE(summary(providersOf(loaded, 0)), QStringList { u"a|A|https://a.example/|no"_s });
}

// A core application is enough, since QImage works without a GUI application.
QTEST_GUILESS_MAIN(TestSearchProviderLoader)
#include "tst_SearchProviderLoader.moc"
