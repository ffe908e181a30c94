#include <common/webservice/WebServiceStandIn.h>
#include <network/FileDownloader.h>
#include <network/NetworkAccess.h>
#include <network/QuilleryWebQueryFactory.h>
#include <shared/Locations.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <zlib.h>

using namespace Qt::StringLiterals;

namespace {

// Lower-case hex, 40 characters, the form in which FileInfo::hash and the start of the stored
// file's name are compared.
QString sha1(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

// The bytes in gzip's format, as a server sends a body with "Content-Encoding: gzip".
QByteArray gzipped(const QByteArray &bytes)
{
    // The zeroed struct leaves the allocator callbacks null, which tells zlib to use its own.
    z_stream stream {};
    // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own
    // format.
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, MAX_WBITS + 16, 8, Z_DEFAULT_STRATEGY)
        != Z_OK)
        return {};
    // deflateBound() gives the largest size the result can take, so the single deflate() call
    // below has room to finish the whole stream.
    QByteArray out(qsizetype(deflateBound(&stream, uLong(bytes.size()))), Qt::Uninitialized);
    // The cast only satisfies the type of next_in; deflate() does not write to its input.
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const bool done = deflate(&stream, Z_FINISH) == Z_STREAM_END;
    // Cuts the buffer from the upper bound to the bytes really written; the rest is uninitialized
    // memory.
    out.resize(qsizetype(stream.total_out));
    deflateEnd(&stream);
    return done ? out : QByteArray();
}

// Bytes that do not compress: a gzip body of them is about as long as they are.
QByteArray noise(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // A xorshift generator with a fixed start, so each run gets the same bytes. The start must not
    // be zero, because shifts and xors of zero stay zero and the result would compress very well.
    quint32 state = 2463534242u;
    for (qsizetype i = 0; i < size; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        bytes[i] = char(state & 0xff);
    }
    return bytes;
}

// The unfinished bodies of this process's downloads in the temporary folder.
QStringList temporaryBodies()
{
    // tempPath() follows TMPDIR, so once initTestCase() has run this looks into the test's own
    // folder and not the system's.
    return QDir(QDir::tempPath()).entryList({ u"quillery-url-download*"_s }, QDir::Files);
}

// One download with the spies that watch it. Neither a QObject nor a spy can be copied or moved,
// so they are held by pointer to let start() return them together. Members are destroyed in
// reverse order, the spies before the downloader.
struct Download
{
    std::unique_ptr<FileDownloader> downloader;
    std::unique_ptr<QSignalSpy> completed;
    std::unique_ptr<QSignalSpy> failed;
    std::unique_ptr<QSignalSpy> finished;
};

// The spies are connected before download() is called, so even a signal sent from inside that call
// would be counted.
Download start(NetworkAccess *access, const QUrl &url)
{
    Download download;
    download.downloader = std::make_unique<FileDownloader>(access);
    FileDownloader *downloader = download.downloader.get();
    // qOverload picks the signal that carries a FileInfo, which naming() later reads back from the
    // spy.
    download.completed = std::make_unique<QSignalSpy>(
        downloader, qOverload<FileDownloader::FileInfo>(&FileDownloader::downloadCompleted));
    download.failed = std::make_unique<QSignalSpy>(downloader, &FileDownloader::downloadFailed);
    download.finished = std::make_unique<QSignalSpy>(downloader, &FileDownloader::finished);
    downloader->download(url);
    return download;
}

// True if finished() came once and exactly one of completed and failed came with it. One completed
// and one failed add up to 2 and are refused, as is an end with neither.
bool waitForEnd(Download &download)
{
    // The count is looked at first because wait() answers only to a new signal: a download that
    // had already ended would otherwise run into the 20 second limit.
    if (download.finished->isEmpty() && !download.finished->wait(20000))
        return false;
    QTest::qWait(20); // a second report would come now
    return download.finished->count() == 1
        && download.completed->count() + download.failed->count() == 1;
}

// 64 KiB in 1 KiB pieces every 50 ms: a download still under way when the test acts.
void serveSlowly(WebServiceStandIn &server, const QString &path)
{
    // 64 pieces at 50 ms each take about 3.2 seconds, which leaves ample time between the first
    // progress signal and the end.
    StandInReply slow = StandInReply::ok(QByteArray(64 * 1024, 'x'));
    slow.trickleBytes = 1024;
    slow.trickleIntervalMs = 50;
    server.reply({}, path, slow);
}

} // namespace

// Both types travel inside a QVariant: FileInfo as a recorded signal argument, StandInReply as a
// column of failures_data().
Q_DECLARE_METATYPE(FileDownloader::FileInfo)
Q_DECLARE_METATYPE(StandInReply)

class TestFileDownloader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void naming_data();
    void naming();
    void sameContentIsStoredOnce();
    void redirectStoresTheFinalAnswer_data();
    void redirectStoresTheFinalAnswer();
    void failures_data();
    void failures();
    void compressedBodyIsStoredDecoded_data();
    void compressedBodyIsStoredDecoded();
    void cancelEndsInOneFailure();
    void destroyedDownloaderLeavesNothing();
    void noTemporaryFileIsReportedLater();

private:
    // Removed with all its content when the test object goes. It holds the home folder, the
    // temporary folder and the downloads.
    QTemporaryDir m_home;
    QString m_downloads;
};

// The environment and the test mode have to be set before Locations is asked, since the download
// folder is worked out from them.
void TestFileDownloader::initTestCase()
{
    QVERIFY(m_home.isValid());
    qputenv("HOME", m_home.path().toUtf8());
    QVERIFY(QDir(m_home.path()).mkpath(u"tmp"_s));
    qputenv("TMPDIR", m_home.filePath(u"tmp"_s).toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    m_downloads = QDir(Locations::downloadLocation()).absolutePath();
    // cleanup() deletes every file in m_downloads, so the run stops here if that folder is not
    // inside the throwaway home.
    QVERIFY(m_downloads.startsWith(m_home.path()));
}

void TestFileDownloader::cleanup()
{
    QDir downloads(m_downloads);
    for (const QString &name : downloads.entryList(QDir::Files))
        downloads.remove(name);
    // The test's local objects are already destroyed at this point, so a body found here outlived
    // its downloader.
    QCOMPARE(temporaryBodies(), QStringList());
}

// Each row gives a path and the server's headers, then the name to be reported and the suffix to
// be stored. The reported name is kept as it came, while the suffix is checked; a lone dot stands
// for no usable suffix.
void TestFileDownloader::naming_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("nameHeader"); // the "filename" header; none when empty
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("suffix"); // what follows the hash in the stored name

    QTest::newRow("header wins over the type")
        << u"/get?id=7"_s << QByteArray("paper.pdf") << QByteArray("text/html") << u"paper.pdf"_s
        << u".pdf"_s;
    // The path has no suffix, so the type supplies one, and the parameter after the semicolon must
    // not get in the way.
    QTest::newRow("PDF by its type, with a parameter")
        << u"/articles/123"_s << QByteArray() << QByteArray("application/pdf; qs=0.9") << u"123"_s
        << u".pdf"_s;
    // The type is matched whatever its case, and an empty path name becomes "index".
    QTest::newRow("site root") << u"/"_s << QByteArray() << QByteArray("TEXT/HTML") << u"index"_s
                               << u".html"_s;
    QTest::newRow("last of several suffixes")
        << u"/files/data.tar.gz"_s << QByteArray() << QByteArray("application/x-gzip")
        << u"data.tar.gz"_s << u".gz"_s;
    // Unlike the site root, a folder path gives an empty name, and this type adds no suffix.
    QTest::newRow("no name, unknown type")
        << u"/files/"_s << QByteArray() << QByteArray("text/plain") << QString() << u"."_s;
    QTest::newRow("name without a suffix")
        << u"/readme"_s << QByteArray() << QByteArray("text/plain") << u"readme"_s << u"."_s;
    // The server does not choose where the file goes or what it is taken for.
    QTest::newRow("header naming another folder")
        << u"/evil"_s << QByteArray("../../escaped.pdf") << QByteArray() << u"../../escaped.pdf"_s
        << u".pdf"_s;
    // Eleven characters after the dot are refused and the ten of the next row are kept, so the two
    // rows fix the limit from both sides.
    QTest::newRow("suffix too long")
        << u"/a.abcdefghijk"_s << QByteArray() << QByteArray() << u"a.abcdefghijk"_s << u"."_s;
    QTest::newRow("ten letters and digits") << u"/a.abcdefgh10"_s << QByteArray() << QByteArray()
                                            << u"a.abcdefgh10"_s << u".abcdefgh10"_s;
    // The text after the last dot is a backslash and "y", which must not reach a file name.
    QTest::newRow("suffix with a separator")
        << u"/x"_s << QByteArray("x.pdf\\..\\y") << QByteArray() << u"x.pdf\\..\\y"_s << u"."_s;
    QTest::newRow("suffix with a blank")
        << u"/x"_s << QByteArray("x.p df") << QByteArray() << u"x.p df"_s << u"."_s;
    // The length is given because the constructor would otherwise stop at the zero byte itself: 5
    // characters, the zero and 4 more make 10.
    QTest::newRow("name ends at a zero byte")
        << u"/x"_s << QByteArray("a.pdf\0.exe", 10) << QByteArray() << u"a.pdf"_s << u".pdf"_s;
}

void TestFileDownloader::naming()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, nameHeader);
    QFETCH(QByteArray, contentType);
    QFETCH(QString, fileName);
    QFETCH(QString, suffix);
    // Path and header are part of the body, so the rows differ in content and therefore in hash.
    const QByteArray body = "body of " + path.toUtf8() + nameHeader;
    WebServiceStandIn server;
    StandInReply reply = StandInReply::ok(body, contentType);
    if (!nameHeader.isEmpty())
        reply.headers.append({ QByteArray("filename"), nameHeader });
    // The server is given the path without its query: "/get?id=7" is registered as "/get" and
    // still requested in full.
    server.reply({}, path.section(u'?', 0, 0), reply);
    NetworkAccess access(nullptr, NetworkAccess::QtBackend);

    Download download = start(&access, server.url(path));
    QVERIFY(waitForEnd(download));
    QVERIFY2(download.failed->isEmpty(), qPrintable(download.downloader->error()));
    const FileDownloader::FileInfo info = download.downloader->fileInfo();
    // The record sent with the signal and the one kept by the downloader must name the same file.
    QCOMPARE(download.completed->first().first().value<FileDownloader::FileInfo>().filePath,
        info.filePath);
    QCOMPARE(info.fileName, fileName);
    // The type is reported as the server wrote it, parameter and capitals included, although the
    // choice of suffix ignores both.
    QCOMPARE(info.contentType, QString::fromLatin1(contentType));
    QCOMPARE(info.hash, sha1(body));
    // Only the suffix comes from the server's name: "paper.pdf" is stored as the hash followed by
    // ".pdf". This is why "../../escaped.pdf" stays in the folder.
    QCOMPARE(info.filePath, m_downloads + u'/' + sha1(body) + suffix);
    QFile stored(info.filePath);
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QCOMPARE(stored.readAll(), body);
    QCOMPARE(QDir(m_downloads).entryList(QDir::Files).size(), 1);
    // The expected value comes from the factory itself, so the test holds when the user agent text
    // changes.
    QNetworkRequest expected;
    QuilleryWebQueryFactory::addUserAgentHeader(&expected);
    QCOMPARE(server.requests().constFirst().header("User-Agent"), expected.rawHeader("User-Agent"));
}

void TestFileDownloader::sameContentIsStoredOnce()
{
    WebServiceStandIn server;
    server.reply({}, u"/paper"_s, StandInReply::ok("same bytes", "application/pdf"));
    NetworkAccess access(nullptr, NetworkAccess::QtBackend);
    QStringList paths;
    // The first round's downloader is destroyed before the second starts, yet its stored file
    // stays. The second finds the same hash and suffix, hence the same path, and must succeed
    // although the file exists.
    for (int round = 0; round < 2; ++round) {
        Download download = start(&access, server.url(u"/paper"_s));
        QVERIFY(waitForEnd(download));
        QCOMPARE(download.completed->count(), 1);
        paths.append(download.downloader->fileInfo().filePath);
    }
    QCOMPARE(paths.at(1), paths.at(0));
    QCOMPARE(QDir(m_downloads).entryList(QDir::Files), { QFileInfo(paths.at(0)).fileName() });
}

void TestFileDownloader::redirectStoresTheFinalAnswer_data()
{
    QTest::addColumn<int>("status");
    QTest::newRow("302") << 302;
    QTest::newRow("307") << 307;
    QTest::newRow("308") << 308;
}

void TestFileDownloader::redirectStoresTheFinalAnswer()
{
    QFETCH(int, status);
    WebServiceStandIn server;
    StandInReply moved = StandInReply::redirect(status, "/final");
    // The redirect carries a body and a file name of its own, so a downloader that kept anything
    // from the first answer would show it in the name, type or content below.
    moved.body = "the redirect's own page";
    moved.headers.append({ QByteArray("filename"), QByteArray("wrong.html") });
    server.reply({}, u"/start"_s, moved);
    StandInReply final = StandInReply::ok("%PDF the paper", "application/pdf");
    final.headers.append({ QByteArray("filename"), QByteArray("paper.pdf") });
    server.reply({}, u"/final"_s, final);
    NetworkAccess access(nullptr, NetworkAccess::QtBackend);

    Download download = start(&access, server.url(u"/start"_s));
    QVERIFY(waitForEnd(download));
    QVERIFY2(download.failed->isEmpty(), qPrintable(download.downloader->error()));
    const FileDownloader::FileInfo info = download.downloader->fileInfo();
    QCOMPARE(info.fileName, u"paper.pdf"_s);
    QCOMPARE(info.contentType, u"application/pdf"_s);
    QFile stored(info.filePath);
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QCOMPARE(stored.readAll(), QByteArray("%PDF the paper"));
    // url() still gives the address that was asked for, not the one the redirect led to.
    QCOMPARE(download.downloader->url(), server.url(u"/start"_s));
}

void TestFileDownloader::failures_data()
{
    QTest::addColumn<StandInReply>("reply");
    QTest::newRow("not found") << StandInReply::withStatus(404, "no such page");
    QTest::newRow("server error") << StandInReply::withStatus(500, "oops");
    StandInReply cut = StandInReply::ok(QByteArray(4096, 'x'));
    // The answer breaks off after 100 of its 4096 bytes.
    cut.cutAfter = 100;
    QTest::newRow("body cut short") << cut;
    QTest::newRow("connection dropped") << StandInReply::failing(StandInReply::Fault::Drop);
    // A redirect status without a Location header leaves nothing to follow, and its page must not
    // be stored as the file.
    QTest::newRow("redirect that names no target")
        << StandInReply::withStatus(302, "the page moved, but it does not say where");
    // The toolkit decodes a compressed body as it comes and sees no error when it stops short.
    const QByteArray compressed = gzipped(noise(200 * 1024));
    const auto gzip = [&compressed](qint64 cutAfter) {
        StandInReply reply = StandInReply::ok(compressed, "application/pdf");
        reply.headers.append({ QByteArray("Content-Encoding"), QByteArray("gzip") });
        reply.cutAfter = cutAfter;
        return reply;
    };
    QTest::newRow("gzip body cut in its first block") << gzip(100);
    QTest::newRow("gzip body cut in the middle") << gzip(compressed.size() / 2);
    // A gzip stream ends with a 4-byte checksum and a 4-byte length. Without the last four bytes
    // all content decodes and the checksum is there, so only a check for the complete trailer
    // notices the cut.
    QTest::newRow("gzip body without its length at the end") << gzip(compressed.size() - 4);
    StandInReply damaged = gzip(-1);
    // Inverting one byte is sure to change it and leaves the size as it was, so a check of the
    // length alone would let this body pass.
    damaged.body[damaged.body.size() / 2] = char(~damaged.body.at(damaged.body.size() / 2));
    QTest::newRow("damaged gzip body") << damaged;
}

void TestFileDownloader::failures()
{
    QFETCH(StandInReply, reply);
    WebServiceStandIn server;
    server.reply({}, u"/file.pdf"_s, reply);
    NetworkAccess access(nullptr, NetworkAccess::QtBackend);

    // The user's password in the link is neither shown nor logged.
    QUrl url = server.url(u"/file.pdf"_s);
    url.setUserInfo(u"reader:url-secret"_s);
    Download download = start(&access, url);
    QVERIFY(waitForEnd(download));
    QCOMPARE(download.failed->count(), 1);
    // The message has to name the link without its user part; server.url() is the same address
    // before setUserInfo().
    QVERIFY2(download.downloader->error().startsWith(u"Download from %1 failed with error"_s.arg(
                 server.url(u"/file.pdf"_s).toString())),
        qPrintable(download.downloader->error()));
    // The line above looks only at the start of the message, this one at the whole text, including
    // any reason that follows.
    QVERIFY2(!download.downloader->error().contains(u"url-secret"_s),
        qPrintable(download.downloader->error()));
    QVERIFY(download.downloader->fileInfo().filePath.isEmpty());
    QCOMPARE(QDir(m_downloads).entryList(QDir::Files), QStringList());
}

void TestFileDownloader::compressedBodyIsStoredDecoded_data()
{
    QTest::addColumn<QByteArray>("encoding");
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QByteArray>("content");
    const QByteArray content = noise(300 * 1024);
    QTest::newRow("gzip") << QByteArray("gzip") << gzipped(content) << content;
    // qCompress puts the length in front of the stream in zlib's format.
    QTest::newRow("deflate") << QByteArray("deflate") << qCompress(content).mid(4) << content;
    // Two complete streams, of 1000 bytes and of the rest. A decoder that stops at the end of the
    // first would store just 1000 bytes.
    QTest::newRow("two gzip members")
        << QByteArray("gzip") << gzipped(content.left(1000)) + gzipped(content.mid(1000))
        << content;
    // An empty body is not a truncated stream: the download succeeds and stores an empty file.
    QTest::newRow("empty, declared so") << QByteArray("gzip") << QByteArray() << QByteArray();
    QTest::newRow("sent as it is") << QByteArray() << content << content;
}

void TestFileDownloader::compressedBodyIsStoredDecoded()
{
    QFETCH(QByteArray, encoding);
    QFETCH(QByteArray, sent);
    QFETCH(QByteArray, content);
    WebServiceStandIn server;
    StandInReply reply = StandInReply::ok(sent, "application/pdf");
    if (!encoding.isEmpty())
        reply.headers.append({ QByteArray("Content-Encoding"), encoding });
    reply.trickleBytes = 16 * 1024; // decoded across many reads
    server.reply({}, u"/paper"_s, reply);
    NetworkAccess access(nullptr, NetworkAccess::QtBackend);

    Download download = start(&access, server.url(u"/paper"_s));
    QVERIFY(waitForEnd(download));
    QVERIFY2(download.completed->count() == 1, qPrintable(download.downloader->error()));
    const FileDownloader::FileInfo info = download.downloader->fileInfo();
    // The hash is taken over the decoded content, so a file gets the same name whether or not the
    // server compressed it.
    QCOMPARE(info.hash, sha1(content));
    QFile stored(info.filePath);
    QVERIFY(stored.open(QIODevice::ReadOnly));
    QVERIFY(stored.readAll() == content);
    // The request must offer gzip, as servers normally compress only for clients that say they
    // accept it.
    QVERIFY(server.requests().last().header("Accept-Encoding").contains("gzip"));
}

void TestFileDownloader::cancelEndsInOneFailure()
{
    WebServiceStandIn server;
    serveSlowly(server, u"/slow"_s);
    NetworkAccess access(nullptr, NetworkAccess::QtBackend);

    Download download = start(&access, server.url(u"/slow"_s));
    QSignalSpy progress(download.downloader.get(), &FileDownloader::downloadProgress);
    // The first progress signal proves that the transfer is running when cancel() is called.
    QVERIFY(progress.wait(20000));
    download.downloader->cancel();
    // This also works if cancel() has already sent finished(), because waitForEnd() looks at the
    // spy before it waits.
    QVERIFY(waitForEnd(download));
    QCOMPARE(download.failed->count(), 1);
    QCOMPARE(QDir(m_downloads).entryList(QDir::Files), QStringList());
}

void TestFileDownloader::destroyedDownloaderLeavesNothing()
{
    WebServiceStandIn server;
    serveSlowly(server, u"/slow"_s);
    NetworkAccess access(nullptr, NetworkAccess::QtBackend);

    Download download = start(&access, server.url(u"/slow"_s));
    QSignalSpy progress(download.downloader.get(), &FileDownloader::downloadProgress);
    QVERIFY(progress.wait(20000));
    download.downloader.reset();
    // No events are processed since the reset, so the destructor itself must have removed the
    // unfinished body.
    QCOMPARE(temporaryBodies(), QStringList());
    QTest::qWait(20); // the released transfer goes quietly
    QCOMPARE(QDir(m_downloads).entryList(QDir::Files), QStringList());
}

// The import manager connects to finished() only once download() has returned.
void TestFileDownloader::noTemporaryFileIsReportedLater()
{
    WebServiceStandIn server;
    server.reply({}, u"/paper"_s, StandInReply::ok("bytes"));
    NetworkAccess access(nullptr, NetworkAccess::QtBackend);
    const QByteArray temporaryFolder = qgetenv("TMPDIR");
    qputenv("TMPDIR", "/proc"); // a folder where even root makes no file
    FileDownloader downloader(&access);
    // start() is not used here, as it connects its spies first. These come after download() has
    // returned, so a failure reported from inside the call would be missed and the wait below
    // would time out.
    downloader.download(server.url(u"/paper"_s));
    // Restored at once, so that cleanup() looks into the right folder again.
    qputenv("TMPDIR", temporaryFolder);
    QSignalSpy failed(&downloader, &FileDownloader::downloadFailed);
    QSignalSpy finished(&downloader, &FileDownloader::finished);
    QVERIFY(finished.wait(20000));
    QCOMPARE(failed.count(), 1);
    QCOMPARE(downloader.error(), u"Unable to create temporary file"_s);
    QTest::qWait(20);
    QCOMPARE(finished.count(), 1);
    QVERIFY(server.requests().isEmpty()); // nowhere to put it, so never asked for
}

// The waits need an event loop but no display, so a core application is enough.
QTEST_GUILESS_MAIN(TestFileDownloader)
#include "tst_FileDownloader.moc"
