#include "StylesStandIn.h"

#include <citationFormat/CslEngine.h>
#include <citationFormat/CslStyles.h>
#include <citationFormat/StylesFetcher.h>
#include <common/FileEvents.h>
#include <common/HttpTestServer.h>

#include <shared/DateUtils.h>
#include <shared/GlobalSettings.h>
#include <shared/Locations.h>
#include <shared/Settings.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Builds a small but complete style whose title equals its id, so a test can tell from either
// which style it got. A parentId adds the link that makes the style dependent on that parent. A
// size larger than the natural length pads the result to exactly that many bytes; a smaller one,
// such as the default 0, changes nothing.
QByteArray style(const QString &id, const QString &parentId = {}, qsizetype size = 0,
    const QString &updated = u"2024-01-01T00:00:00+00:00"_s)
{
    const QString link = parentId.isEmpty()
        ? QString()
        : u"<link href=\"%1\" rel=\"independent-parent\"/>"_s.arg(parentId);
    // The three values go in through one arg() call, which replaces all markers in a single pass.
    // With chained calls, a percent sign followed by a digit inside an id or link could be taken
    // for a marker.
    QByteArray csl = u"<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                     "<style xmlns=\"http://purl.org/net/xbiblio/csl\" version=\"1.0\">"
                     "<info><title>%1</title><id>%1</id>%2<updated>%3</updated></info>"
                     "<citation><layout><text variable=\"title\"/></layout></citation></style>\n"_s
                         .arg(id, link, updated)
                         .toUtf8();
    // The 7 is the length of the comment marks, 4 for the opening and 3 for the closing. If the
    // style is 300 bytes and 512,000 are wanted, 511,693 fillers plus 7 plus 300 give 512,000. A
    // gap of less than 7 would overshoot. The padding goes before the root element because nothing
    // may stand ahead of the XML declaration.
    if (size > csl.size())
        csl.insert(csl.indexOf("<style"), "<!--" + QByteArray(size - csl.size() - 7, 'x') + "-->");
    return csl;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name. init() runs before each row, not just once per test, so rows are
// independent of one another too.
class TestStylesFetcher : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void addressesAreFetchedOverHttpsOnly_data();
    void addressesAreFetchedOverHttpsOnly();
    void fileNamesStayInsideTheirFolder_data();
    void fileNamesStayInsideTheirFolder();
    void localFileUpToTheLimitInstalls_data();
    void localFileUpToTheLimitInstalls();
    void installedStyleAppearsOnlyWhole();
    void styleInAnyEncodingOfXmlIsSelected_data();
    void styleInAnyEncodingOfXmlIsSelected();
    void downloadFailuresAreReported_data();
    void downloadFailuresAreReported();
    void dependentStyleComesWithItsParent();
    void dependentStyleWithoutItsParentIsNotKept_data();
    void dependentStyleWithoutItsParentIsNotKept();
    void sameIdTwiceKeepsBothFiles();
    void installByIdThroughTheRepository_data();
    void installByIdThroughTheRepository();
    void updatesInstalledStylesWeekly_data();
    void updatesInstalledStylesWeekly();

private:
    // An empty folder in the place of the system's styles, so that styles installed on the machine
    // cannot affect a result.
    std::unique_ptr<QTemporaryDir> m_system;
    // Fetchers hold a plain pointer to this object. They are locals of the test functions, so they
    // are gone before init() replaces it.
    std::unique_ptr<CslStyles> m_styles;
};

void TestStylesFetcher::initTestCase()
{
    // Must come before the first init(), which deletes the style folders recursively. In test mode
    // QStandardPaths answers with separate test locations instead of the user's own.
    QStandardPaths::setTestModeEnabled(true);
}

void TestStylesFetcher::init()
{
    // Leftover files would break the tests that expect an empty folder or an exact file name. The
    // folders are not made again here, so a test that writes into one directly has to create it
    // first.
    QDir(Locations::userCitationStyles()).removeRecursively();
    QDir(Locations::userCitationStylesParents()).removeRecursively();
    m_system = std::make_unique<QTemporaryDir>();
    m_styles = std::make_unique<CslStyles>(QStringList { m_system->path(),
        Locations::userCitationStylesParents(), Locations::userCitationStyles() });
}

void TestStylesFetcher::addressesAreFetchedOverHttpsOnly_data()
{
    QTest::addColumn<QString>("address");
    // The address that would really be requested; empty means that the address is refused.
    QTest::addColumn<QString>("fetched");
    QTest::newRow("https") << u"https://example.org/styles/apa"_s
                           << u"https://example.org/styles/apa"_s;
    QTest::newRow("http tried as https")
        << u"http://www.zotero.org/styles/apa"_s << u"https://www.zotero.org/styles/apa"_s;
    QTest::newRow("loopback keeps http")
        << u"http://127.0.0.1:8080/a.csl"_s << u"http://127.0.0.1:8080/a.csl"_s;
    QTest::newRow("file refused") << u"file:///etc/passwd"_s << QString();
    QTest::newRow("ftp refused") << u"ftp://example.org/a.csl"_s << QString();
    // Without a scheme this parses as a relative address, which is refused in the same way as a
    // wrong scheme.
    QTest::newRow("no address") << u"apa"_s << QString();
}

void TestStylesFetcher::addressesAreFetchedOverHttpsOnly()
{
    QFETCH(QString, address);
    QFETCH(QString, fetched);
    QCOMPARE(StylesFetcher::safeDownloadUrl(QUrl(address)).toString(), fetched);
    // A file address the user gives is read from this computer, never downloaded.
    if (fetched.isEmpty() && !QUrl(address).isLocalFile()) {
        StylesFetcher fetcher(m_styles.get());
        QSignalSpy failed(&fetcher, &StylesFetcher::downloadCslFromUrlError);
        fetcher.fetchAndAddCslFromUrl(QUrl(address));
        // There is no waiting here: a refused address is reported before the call returns, as no
        // request is needed to judge it.
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().at(0).value<StylesFetcher::DownloadFromUrlError>(),
            StylesFetcher::WrongScheme);
        // An http address installs as well (fetched over https), so the advice names both.
        QCOMPARE(StylesFetcher::downloadFromUrlErrorUserString(StylesFetcher::WrongScheme),
            u"Make sure that the address starts with http:// or https://"_s);
    }
}

void TestStylesFetcher::fileNamesStayInsideTheirFolder_data()
{
    QTest::addColumn<QString>("id");
    // The expected name has no extension; the installing tests below find the same kind of name
    // with .csl added.
    QTest::addColumn<QString>("name");
    QTest::newRow("repository id") << u"http://www.zotero.org/styles/apa"_s << u"apa"_s;
    // An id comes from the style itself, so it may hold anything. Folder parts and leading dots
    // must go, or the file could land outside the styles folder or be hidden.
    QTest::newRow("climbing out") << u"../../../.bashrc"_s << u"bashrc"_s;
    QTest::newRow("hidden") << u"..hidden"_s << u"hidden"_s;
    // Of the last part, "st yle?x=1;rm", the space, question mark, equals sign and semicolon are
    // dropped, which leaves "stylex1rm".
    QTest::newRow("odd characters") << u"https://x.org/st yle?x=1;rm"_s << u"stylex1rm"_s;
    // When no usable character remains, a fixed name takes over, so that a file never ends up with
    // an empty name.
    QTest::newRow("nothing left") << u"https://x.org/../"_s << u"UnknownName"_s;
    QTest::newRow("no id") << QString() << u"UnknownName"_s;
}

void TestStylesFetcher::fileNamesStayInsideTheirFolder()
{
    QFETCH(QString, id);
    QFETCH(QString, name);
    QCOMPARE(StylesFetcher::fileNameForId(id), name);
}

void TestStylesFetcher::localFileUpToTheLimitInstalls_data()
{
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<bool>("asAddress");
    QTest::newRow("512,000 bytes") << qsizetype(512000) << true << false;
    // One byte over the limit, next to a row exactly at it, pins down that the limit itself is
    // still accepted.
    QTest::newRow("512,001 bytes") << qsizetype(512001) << false << false;
    QTest::newRow("a file address") << qsizetype(512000) << true << true;
    QTest::newRow("a file address, 512,001 bytes") << qsizetype(512001) << false << true;
}

void TestStylesFetcher::localFileUpToTheLimitInstalls()
{
    QFETCH(qsizetype, size);
    QFETCH(bool, installed);
    QFETCH(bool, asAddress);
    const QString id = u"http://example.org/styles/big"_s;
    const QByteArray csl = style(id, {}, size);
    // Guards the padding in style(): if it were off by one byte, the rows on either side of the
    // limit would prove nothing.
    QCOMPARE(csl.size(), size);
    QTemporaryDir directory;
    QFile file(directory.filePath(u"big.csl"_s));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(csl) == size);
    // Closing flushes the buffered bytes to disk. Without it the fetcher could read a shorter file
    // than the one under test.
    file.close();
    StylesFetcher fetcher(m_styles.get());
    QSignalSpy done(&fetcher, &StylesFetcher::styleInstalled);
    QSignalSpy failed(&fetcher, &StylesFetcher::downloadCslFromUrlError);
    if (asAddress)
        fetcher.fetchAndAddCslFromUrl(QUrl::fromLocalFile(file.fileName()));
    else
        fetcher.addCslFromFile(file.fileName());
    // Both ways in, a path and a file address, finish before the call returns, so the spies can be
    // read at once.
    QCOMPARE(done.size(), installed ? 1 : 0);
    QCOMPARE(m_styles->available(id), installed);
    if (!installed) {
        QCOMPARE(failed.size(), 1);
        QCOMPARE(failed.first().at(0).value<StylesFetcher::DownloadFromUrlError>(),
            StylesFetcher::FileTooLarge);
        // The second argument is empty for a file, whereas a failed install by id passes that id
        // here.
        QCOMPARE(failed.first().at(1).toString(), QString());
        // The KB of the message is 1024 bytes: 500 * 1024 = 512,000, the largest size the rows
        // accept.
        QCOMPARE(StylesFetcher::downloadFromUrlErrorUserString(StylesFetcher::FileTooLarge),
            u"File is larger than the limit of 500 KB."_s);
    }
}

// A style being written must not stand among the styles under its name: a program stopped
// then would leave a part of it, read as a broken style at the next start.
void TestStylesFetcher::installedStyleAppearsOnlyWhole()
{
    const QString id = u"http://example.org/styles/whole"_s;
    QTemporaryDir directory;
    QFile file(directory.filePath(u"whole.csl"_s));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(style(id, {}, 100000)) == 100000);
    file.close();
    const QString styles = Locations::userCitationStyles();
    // init() removed the folder, and a folder has to exist before it can be watched.
    QVERIFY(QDir().mkpath(styles));
    FileEvents events(styles, IN_MODIFY);
    // A watch that failed to start would report no events, and the test would pass without having
    // looked at anything.
    QVERIFY(events.isWatching());

    StylesFetcher fetcher(m_styles.get());
    QSignalSpy done(&fetcher, &StylesFetcher::styleInstalled);
    fetcher.addCslFromFile(file.fileName());
    QCOMPARE(done.size(), 1);
    QVERIFY(m_styles->available(id));

    // Linked or renamed into place once whole; never written under its name.
    QStringList written;
    // Writes under another name, such as that of a temporary file, are allowed and skipped here.
    // Moving or linking a finished file into place raises no IN_MODIFY for its final name.
    for (const FileEvents::Event &event : events.take()) {
        if (event.name.endsWith(u".csl"_s) && (event.mask & IN_MODIFY))
            written.append(event.name);
    }
    QCOMPARE(written, QStringList());
    // Checked last so that the empty list above cannot come from a style that was installed
    // somewhere else.
    QVERIFY(QFileInfo::exists(styles + u"/whole.csl"_s));
}

void TestStylesFetcher::styleInAnyEncodingOfXmlIsSelected_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QString id = u"http://example.org/styles/encoded"_s;
    // The é shows which decoding was used: it is C3 A9 in UTF-8, the single byte E9 in Latin-1 and
    // the unit 00E9 in UTF-16. Plain ASCII text would read the same in UTF-8 and Latin-1.
    const QString utf8 = QString::fromUtf8(style(id)).replace(u"<title>"_s, u"<title>Café "_s);
    QString utf16 = utf8;
    utf16.replace(u"encoding=\"utf-8\""_s, u"encoding=\"utf-16\""_s);
    // The encoder writes no byte-order mark unless told to, so it is put in front by hand. FF FE
    // marks little-endian and FE FF big-endian, and each must match the encoder used beside it.
    QTest::newRow("UTF-16 with a byte-order mark") << QByteArray("\xff\xfe")
            + QByteArray(QStringEncoder(QStringEncoder::Utf16LE).encode(utf16));
    QTest::newRow("UTF-16 big-endian with a byte-order mark") << QByteArray("\xfe\xff")
            + QByteArray(QStringEncoder(QStringEncoder::Utf16BE).encode(utf16));
    QString latin1 = utf8;
    // XML allows either kind of quote around the encoding, so this row uses single ones where the
    // others use double.
    latin1.replace(u"encoding=\"utf-8\""_s, u"encoding='ISO-8859-1'"_s);
    // These bytes carry no mark, so the declaration alone tells how to read them.
    QTest::newRow("Latin-1 declared") << latin1.toLatin1();
}

// The style list reads a file as XML reads it; the processor must get the same text, or a
// style the list took is no style when chosen, or formats with its words garbled.
void TestStylesFetcher::styleInAnyEncodingOfXmlIsSelected()
{
    QFETCH(QByteArray, bytes);
    const QString id = u"http://example.org/styles/encoded"_s;
    QTemporaryDir directory;
    QFile file(directory.filePath(u"encoded.csl"_s));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    file.close();
    StylesFetcher fetcher(m_styles.get());
    QSignalSpy done(&fetcher, &StylesFetcher::styleInstalled);
    // Adding a file also selects the style, and a processor that could not read the text would
    // show up through this signal.
    QSignalSpy refused(m_styles.get(), &CslStyles::selectStyleFailed);
    fetcher.addCslFromFile(file.fileName());
    QCOMPARE(done.size(), 1);
    QCOMPARE(refused.size(), 0);
    QCOMPARE(m_styles->selectedStyleId(), id);
    // style() uses the id as the title, so the title here is the inserted word followed by the id.
    QCOMPARE(m_styles->styleInformation(id).title, u"Café "_s + id);
    const QString text = CslEngine::readStyleText(m_styles->styleInformation(id).fileName, nullptr);
    // Starting with the declaration also proves that the byte-order mark was not left in the text.
    // On failure the text itself is printed.
    QVERIFY2(text.startsWith(u"<?xml"_s) && text.contains(u"<title>Café "_s), qPrintable(text));
}

void TestStylesFetcher::downloadFailuresAreReported_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("error");
    // An empty body means that the test sets no answer for the path, so the server replies that
    // the page is missing.
    QTest::newRow("404") << QByteArray() << u"/missing.csl"_s << int(StylesFetcher::PageNotFound);
    QTest::newRow("an HTML page") << QByteArray("<!DOCTYPE html><html><body>Styles</body></html>")
                                  << u"/page.csl"_s << int(StylesFetcher::NotCslFile);
    const QByteArray whole = style(u"http://example.org/styles/cut"_s);
    // The tag <citation> has 10 characters, so 15 bytes from its start end the body in
    // "<citation><layo". Title and id are complete by then, so a reader that stops after them
    // would take the fragment for a style.
    QTest::newRow("a style cut short") << whole.left(whole.indexOf("<citation>") + 15)
                                       << u"/cut.csl"_s << int(StylesFetcher::NotCslFile);
    // This body is complete in length and fails just on the misspelt end tag, so it is caught by
    // reading to the end, not by noticing that something is missing.
    QTest::newRow("a style ill-formed") << QByteArray(whole).replace("</citation>", "</citaton>")
                                        << u"/ill.csl"_s << int(StylesFetcher::NotCslFile);
    QTest::newRow("512,001 bytes received") << style(u"http://example.org/styles/big"_s, {}, 512001)
                                            << u"/big.csl"_s << int(StylesFetcher::FileTooLarge);
}

void TestStylesFetcher::downloadFailuresAreReported()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, path);
    QFETCH(int, error);
    HttpTestServer server;
    QVERIFY(server.isListening());
    if (!body.isEmpty())
        server.setResponse(path, { body, "text/html", {} });
    StylesFetcher fetcher(m_styles.get());
    QSignalSpy failed(&fetcher, &StylesFetcher::downloadCslFromUrlError);
    QSignalSpy done(&fetcher, &StylesFetcher::styleInstalled);
    fetcher.fetchAndAddCslFromUrl(server.url(path));
    // wait() counts signals that arrive after it starts. This works because the failure comes
    // through the event loop, after the fetching call has returned.
    QVERIFY(failed.wait(10000));
    QCOMPARE(int(failed.first().at(0).value<StylesFetcher::DownloadFromUrlError>()), error);
    QVERIFY(done.isEmpty());
    // A failed download may not leave even a partial file among the styles.
    QCOMPARE(QDir(Locations::userCitationStyles()).entryList(QDir::Files), QStringList());
}

void TestStylesFetcher::dependentStyleComesWithItsParent()
{
    HttpTestServer server;
    // The parent's id is also an address on the test server, so following the link in the
    // dependent style leads to the answer set below.
    const QString parentId = server.url(u"/styles/parent"_s).toString();
    const QString dependentId = u"http://example.org/styles/journal"_s;
    server.setResponse(u"/styles/parent"_s, { style(parentId), "text/xml", {} });
    server.setResponse(u"/journal.csl"_s, { style(dependentId, parentId), "text/xml", {} });
    StylesFetcher fetcher(m_styles.get());
    QSignalSpy done(&fetcher, &StylesFetcher::styleInstalled);
    QSignalSpy failed(&fetcher, &StylesFetcher::downloadCslFromUrlError);
    fetcher.fetchAndAddCslFromUrl(server.url(u"/journal.csl"_s));
    // Waits for whichever outcome comes first, so an unexpected failure ends the test at once
    // instead of after ten seconds.
    QTRY_COMPARE_WITH_TIMEOUT(done.size() + failed.size(), 1, 10000);
    QCOMPARE(done.size(), 1);
    // One signal for the pair, naming the style that was asked for; the parent is not announced on
    // its own.
    QCOMPARE(done.first().at(0).toString(), dependentId);
    QVERIFY(QFile::exists(Locations::userCitationStyles() + u"/journal.csl"_s));
    // The parent is stored in a folder apart from the styles the user chose.
    QVERIFY(QFile::exists(Locations::userCitationStylesParents() + u"/parent.csl"_s));
    QCOMPARE(m_styles->resolveAlias(dependentId)->id, parentId);
    // The selection stays on the dependent style, although its formatting comes from the parent it
    // resolves to.
    QCOMPARE(m_styles->selectedStyleId(), dependentId);
}

void TestStylesFetcher::dependentStyleWithoutItsParentIsNotKept_data()
{
    QTest::addColumn<QByteArray>("parent");
    QTest::addColumn<int>("error");
    QTest::newRow("parent not found") << QByteArray() << int(StylesFetcher::PageNotFound);
    QTest::newRow("parent an HTML page")
        << QByteArray("<!DOCTYPE html><html></html>") << int(StylesFetcher::NotCslFile);
    // 600,000 bytes is over the 512,000 limit, which holds for a parent as it does for the style
    // itself.
    QTest::newRow("parent too large") << style(u"http://example.org/styles/parent"_s, {}, 600000)
                                      << int(StylesFetcher::FileTooLarge);
}

// A dependent style is nothing without its parent: when the parent cannot be had, the dependent
// is not left among the styles, where every reference formatted in it came out as an error.
void TestStylesFetcher::dependentStyleWithoutItsParentIsNotKept()
{
    QFETCH(QByteArray, parent);
    QFETCH(int, error);
    HttpTestServer server;
    const QString parentId = server.url(u"/styles/parent"_s).toString();
    const QString dependentId = u"http://example.org/styles/journal"_s;
    if (!parent.isEmpty())
        server.setResponse(u"/styles/parent"_s, { parent, "text/xml", {} });
    server.setResponse(u"/journal.csl"_s, { style(dependentId, parentId), "text/xml", {} });
    StylesFetcher fetcher(m_styles.get());
    QSignalSpy done(&fetcher, &StylesFetcher::styleInstalled);
    QSignalSpy failed(&fetcher, &StylesFetcher::downloadCslFromUrlError);
    fetcher.fetchAndAddCslFromUrl(server.url(u"/journal.csl"_s));
    QTRY_COMPARE_WITH_TIMEOUT(done.size() + failed.size(), 1, 10000);
    QCOMPARE(done.size(), 0);
    // The error is the one met by the parent's download, since the dependent style itself arrived
    // without trouble.
    QCOMPARE(int(failed.first().at(0).value<StylesFetcher::DownloadFromUrlError>()), error);
    QCOMPARE(QDir(Locations::userCitationStyles()).entryList(QDir::Files), QStringList());
    // Both folders are checked, because a rejected parent must not stay behind either.
    QCOMPARE(QDir(Locations::userCitationStylesParents()).entryList(QDir::Files), QStringList());
    QVERIFY(!m_styles->available(dependentId));
}

void TestStylesFetcher::sameIdTwiceKeepsBothFiles()
{
    QTemporaryDir directory;
    QFile file(directory.filePath(u"apa.csl"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(style(u"http://www.zotero.org/styles/apa"_s));
    file.close();
    StylesFetcher fetcher(m_styles.get());
    QSignalSpy done(&fetcher, &StylesFetcher::styleInstalled);
    fetcher.addCslFromFile(file.fileName());
    fetcher.addCslFromFile(file.fileName());
    QCOMPARE(done.size(), 2);
    // The second file gets a number instead of overwriting the first. QDir sorts by name, and the
    // full stop comes before the digit 1, which fixes the order of this list.
    QCOMPARE(QDir(Locations::userCitationStyles()).entryList(QDir::Files),
        (QStringList { u"apa.csl"_s, u"apa1.csl"_s }));
}

void TestStylesFetcher::installByIdThroughTheRepository_data()
{
    QTest::addColumn<bool>("dependent");
    QTest::addColumn<bool>("inRepository");
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<int>("error");
    // True goes through the call that selects the style after the download, false through the one
    // that just adds it.
    QTest::addColumn<bool>("select");

    QTest::newRow("independent") << false << true << qsizetype(0) << int(StylesFetcher::NoError)
                                 << true;
    QTest::newRow("dependent brings its parent")
        << true << true << qsizetype(0) << int(StylesFetcher::NoError) << true;
    QTest::newRow("not in the repository, the id is an address")
        << false << false << qsizetype(0) << int(StylesFetcher::NoError) << true;
    // One byte over the limit, taken from the fetcher's own constant so that the row follows if
    // the limit changes.
    QTest::newRow("too large") << false << true << qsizetype(StylesFetcher::maximumCslSize() + 1)
                               << int(StylesFetcher::FileTooLarge) << true;
    // A document in the word processor asks for a style: installed, the user's choice stays.
    QTest::newRow("asked for by a document")
        << false << true << qsizetype(0) << int(StylesFetcher::NoError) << false;
    QTest::newRow("asked for by a document, dependent")
        << true << true << qsizetype(0) << int(StylesFetcher::NoError) << false;
}

void TestStylesFetcher::installByIdThroughTheRepository()
{
    QFETCH(bool, dependent);
    QFETCH(bool, inRepository);
    QFETCH(qsizetype, size);
    QFETCH(int, error);
    QFETCH(bool, select);
    StylesStandIn repository;
    HttpTestServer addresses;
    // The id doubles as an address on the second server, which is how a style unknown to the
    // repository can still be found.
    const QString id = addresses.url(u"/styles/journal"_s).toString();
    // A parent under the reserved .example domain cannot be had by address, so its file can come
    // from the repository alone.
    const QString parentId = u"https://styles.example/styles/parent"_s;
    const QByteArray csl = style(id, dependent ? parentId : QString(), size);
    const auto path = [](const QString &styleId) {
        // The whole id becomes one path segment, so its colon and slashes are encoded: the parent
        // is requested as /styles/https%3A%2F%2Fstyles.example%2Fstyles%2Fparent.
        return u"/styles/"_s + QString::fromLatin1(QUrl::toPercentEncoding(styleId));
    };
    if (inRepository)
        repository.setAnswer(path(id), { 200, csl });
    else
        addresses.setResponse(u"/styles/journal"_s, { csl, "text/xml", {} });
    // Offered in every row, so that finding no parent file for an independent style shows it was
    // not fetched without need.
    repository.setAnswer(path(parentId), { 200, style(parentId) });

    StylesFetcher fetcher(m_styles.get());
    fetcher.setProxy(new RemoteStylesProxy(nullptr));
    QSignalSpy done(&fetcher, &StylesFetcher::styleInstalled);
    QSignalSpy failed(&fetcher, &StylesFetcher::downloadCslFromUrlError);
    // Taken before the download, as the rows that do not select must end with this same value.
    const QString selectedBefore = m_styles->selectedStyleId();
    if (select)
        fetcher.downloadStyle(id, CslStyles::SelectAfterDownload);
    else
        fetcher.downloadAndAddCsl(id);
    QTRY_COMPARE_WITH_TIMEOUT(done.size() + failed.size(), 1, 10000);
    if (error != StylesFetcher::NoError) {
        QCOMPARE(int(failed.first().at(0).value<StylesFetcher::DownloadFromUrlError>()), error);
        // Unlike an install from a file, the failure names the id, so the caller can tell which
        // request it belongs to.
        QCOMPARE(failed.first().at(1).toString(), id);
        QCOMPARE(QDir(Locations::userCitationStyles()).entryList(QDir::Files), QStringList());
        return;
    }
    QCOMPARE(done.first().at(0).toString(), id);
    QCOMPARE(m_styles->selectedStyleId(), select ? id : selectedBefore);
    QVERIFY(m_styles->available(id));
    QVERIFY(QFile::exists(Locations::userCitationStyles() + u"/journal.csl"_s));
    QCOMPARE(QFile::exists(Locations::userCitationStylesParents() + u"/parent.csl"_s), dependent);
}

void TestStylesFetcher::updatesInstalledStylesWeekly_data()
{
    QTest::addColumn<qint64>("lastCheckAgo"); // seconds; -1 for never
    QTest::addColumn<int>("checkStatus");
    QTest::addColumn<bool>("styleInRepository");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<bool>("replaced");

    const qint64 day = 24 * 60 * 60;
    QTest::newRow("never checked") << qint64(-1) << 200 << true << true << true;
    // The rows of 8 and 2 days lie on either side of the week after which a new check is due.
    QTest::newRow("checked 8 days ago") << 8 * day << 200 << true << true << true;
    QTest::newRow("checked 2 days ago") << 2 * day << 200 << true << false << false;
    QTest::newRow("check fails") << 8 * day << 500 << true << true << false;
    // The list announces a newer version, but the style itself cannot be fetched, so the old one
    // has to stay in use.
    QTest::newRow("update download fails") << 8 * day << 200 << false << true << false;
}

void TestStylesFetcher::updatesInstalledStylesWeekly()
{
    QFETCH(qint64, lastCheckAgo);
    QFETCH(int, checkStatus);
    QFETCH(bool, styleInRepository);
    QFETCH(bool, checked);
    QFETCH(bool, replaced);
    StylesStandIn repository;
    // Not in the repository, the id is tried as an address, which has nothing either.
    HttpTestServer addresses;
    const QString id = addresses.url(u"/styles/journal"_s).toString();
    // Later than the date style() writes by default, so the listed version counts as newer than
    // the installed one.
    const QString newer = u"2025-03-01T00:00:00+00:00"_s;
    QDir().mkpath(Locations::userCitationStyles());
    QFile installed(Locations::userCitationStyles() + u"/journal.csl"_s);
    QVERIFY(installed.open(QIODevice::WriteOnly));
    installed.write(style(id));
    installed.close();
    // The style list was built in init(), before this file existed, so it has to read the folders
    // again to know the style.
    m_styles->readLocalStyles();
    const QJsonObject listed { { u"id"_s, id }, { u"title"_s, u"Journal"_s },
        { u"updated"_s, newer } };
    // The bare /styles/ path answers the check for updates; the style's own text is a separate
    // answer under its encoded id.
    repository.setAnswer(u"/styles/"_s,
        { checkStatus,
            QJsonDocument(QJsonObject { { u"csls"_s, QJsonArray { listed } } }).toJson() });
    if (styleInRepository) {
        repository.setAnswer(u"/styles/"_s + QString::fromLatin1(QUrl::toPercentEncoding(id)),
            { 200, style(id, {}, 0, newer) });
    }
    const qint64 now = DateUtils::currentUnixTimestamp();
    // Never checked is stored as 0. For 8 days, 8 * 86,400 = 691,200 seconds are taken off the
    // present time.
    const uint last = lastCheckAgo < 0 ? 0u : uint(now - lastCheckAgo);
    Settings::global()->setValue(Settings::General_LastAutomaticStylesUpdate, last);

    StylesFetcher fetcher(m_styles.get());
    fetcher.setProxy(new RemoteStylesProxy(nullptr));
    QSignalSpy finished(&fetcher, &StylesFetcher::updateFinished);
    QSignalSpy checkFailed(&fetcher, &StylesFetcher::checkUpdateFailed);
    fetcher.updateAllStylesIfNeeded();
    // Whether a check is due is decided within the call, so the state can be read before the event
    // loop runs.
    QCOMPARE(fetcher.isUpdateRunning(), checked);
    if (checked)
        QVERIFY(finished.wait(10000));
    QVERIFY(!fetcher.isUpdateRunning());
    // When no check is due, the repository must not receive a single request.
    QCOMPARE(repository.requestedTargets().isEmpty(), !checked);
    QCOMPARE(checkFailed.size(), checkStatus == 200 ? 0 : 1);

    const quint64 stored
        = Settings::global()->value(Settings::General_LastAutomaticStylesUpdate).toULongLong();
    // The stored time moves forward when the update came in, and "now" was read before the start,
    // so the new value cannot be smaller. After a failed check or download it keeps the old value,
    // so the styles remain due.
    if (replaced) {
        QCOMPARE(finished.first().at(0).toBool(), true);
        QVERIFY(stored >= quint64(now));
    } else {
        QCOMPARE(stored, quint64(last));
    }
    const CslStyles::StyleInformation held = m_styles->styleInformation(id);
    // The dates are compared as points in time, so the +00:00 of one text and the Z of the other
    // make no difference.
    QCOMPARE(held.updated,
        QDateTime::fromString(replaced ? newer : u"2024-01-01T00:00:00Z"_s, Qt::ISODate));
    // An update that did not come in stays marked for the style lists.
    QCOMPARE(held.needsDownload, checked && checkStatus == 200 && !replaced);
    // The update did not change the selection.
    QVERIFY(m_styles->selectedStyleId() != id);
}

// Gives the tests a core application without a GUI, whose event loop the waits for downloads
// depend on.
QTEST_GUILESS_MAIN(TestStylesFetcher)
#include "tst_StylesFetcher.moc"
