/*
 * Drives the update downloader against a local TLS server and checks its signals, the files on
 * disk and the requests it made. publish() puts an update on the server, either correct or spoiled
 * in one respect, and makeDownloader() creates a downloader that accepts the test's own release
 * key. The server and the keys are made once; init() clears the routes, the recorded requests and
 * the download folder before every test and data row. Refusals are judged by what is left behind
 * as well as by the signal: no download folder may remain.
 */
#include "SignedUpdate.h"

#include <common/webservice/LoopbackTls.h>
#include <common/webservice/WebServiceStandIn.h>
#include <shared/Account.h>
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>
#include <updateDownloader/UpdateDownloader.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using SignedUpdate::File;

namespace {

// Shows up again in the update path, which checkQuery() expects to start with
// "/autoupdates/from-1.2.3/".
const QString testVersion = u"1.2.3"_s;

// The defaults describe a correct, signed update; a test spoils it by changing a single member.
struct Publication
{
    explicit Publication(QList<File> files = {})
        : files(std::move(files))
    {
    }

    QList<File> files;
    // The script as served; empty: the signed one.
    QByteArray servedScript;
    // Served in place of a file's content, by name.
    QHash<QString, QByteArray> servedContent;
    // Files whose request is never answered.
    QStringList silentFiles;
    // Says which key signs, or that no signature is served. The signature covers the script
    // generated from files, even when servedScript replaces what the server sends.
    enum Signature { Signed, Unsigned, ForeignKey } signature = Signed;
};

} // namespace

// Lets a data table hold whole publications in a column. It must stand outside the unnamed
// namespace and after the complete type.
Q_DECLARE_METATYPE(Publication)

class TestUpdateDownloader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void changelogAnswers_data();
    void changelogAnswers();
    void checkQuery_data();
    void checkQuery();
    void signedUpdateCompletes();
    void refusedUpdateLeavesNothing_data();
    void refusedUpdateLeavesNothing();
    void untrustedServerRefusedEvenWhenIgnoringSslErrors();
    void cancelWhileDownloading();
    void laterErrorAfterRefusalReportsAgain();
    void accountStaysOffPlainConnections();
    void channelSetting_data();
    void channelSetting();

private:
    std::unique_ptr<UpdateDownloader> makeDownloader(
        WebServiceStandIn *server, bool https = true, const Account &account = {});
    void publish(const Publication &publication);
    QString downloadPath() const { return m_dir.filePath(u"update"_s); }

    QTemporaryDir m_dir;
    std::unique_ptr<WebServiceStandIn> m_server;
    // The downloaders made by makeDownloader() are given the public half as their release key.
    SignedUpdate::KeyPair m_key;
    // Just as well formed as m_key but never set as a release key, so its signatures are genuine
    // and still have to be refused.
    SignedUpdate::KeyPair m_foreignKey;
};

void TestUpdateDownloader::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    // Has to come before the first connection, or the server's certificate would not be accepted.
    QVERIFY(LoopbackTls::trustAuthority());
    m_server = std::make_unique<WebServiceStandIn>(LoopbackTls::serverConfiguration());
    QVERIFY(m_server->isListening());
    m_key = SignedUpdate::makeKeyPair();
    m_foreignKey = SignedUpdate::makeKeyPair();
    // Stops the run here, with a clear cause, if key generation failed, instead of letting each
    // later test fail on its signature.
    QVERIFY(UpdateDownloader::isValidReleaseKey(m_key.publicKey));
}

void TestUpdateDownloader::init()
{
    m_server->removeRoutes();
    m_server->clearRequests();
    QDir(downloadPath()).removeRecursively();
    // Set again each time, because the test that switches this on may return early from a failed
    // check and never switch it off.
    Settings::global()->setValue(Settings::General_IgnoreSslErrors, false, Settings::SessionOnly);
}

std::unique_ptr<UpdateDownloader> TestUpdateDownloader::makeDownloader(
    WebServiceStandIn *server, bool https, const Account &account)
{
    auto downloader = std::make_unique<UpdateDownloader>(u"127.0.0.1:%1"_s.arg(server->port()),
        testVersion, https, QDir(downloadPath()), nullptr, account);
    downloader->setReleaseKey(m_key.publicKey);
    return downloader;
}

void TestUpdateDownloader::publish(const Publication &publication)
{
    // A throwaway downloader supplies the path, so the routes follow the URL that the program
    // builds rather than a copy of it kept here.
    const QString base = makeDownloader(m_server.get())->updateUrl().path();
    const QByteArray script = SignedUpdate::script(publication.files);
    m_server->reply("GET", base + u"/file_list.xml"_s,
        StandInReply::ok(publication.servedScript.isEmpty() ? script : publication.servedScript));
    if (publication.signature != Publication::Unsigned) {
        // Signs the generated script, not the served one. With servedScript set, the server thus
        // sends a script that its valid signature does not match.
        const QByteArray signature = SignedUpdate::sign(
            script, publication.signature == Publication::Signed ? m_key : m_foreignKey);
        m_server->reply("GET", base + u"/file_list.xml.sig"_s, StandInReply::ok(signature));
    }
    for (const File &file : publication.files) {
        // A source starting with a slash is a path on the server; otherwise the file lies beside
        // the script under its own name. lib/libq.so.2 with the source /mirror/libq.so.2 is
        // therefore served from /mirror only.
        const QString path = file.source.startsWith(u'/') ? file.source : base + u'/' + file.name;
        m_server->reply("GET", path,
            publication.silentFiles.contains(file.name)
                ? StandInReply::failing(StandInReply::Fault::NoAnswer)
                : StandInReply::ok(publication.servedContent.value(file.name, file.content)));
    }
}

void TestUpdateDownloader::changelogAnswers_data()
{
    // Two values are not HTTP codes but switches: 0 stands for a port where nobody listens, and -1
    // for a server that takes the request and never answers.
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("outcome");

    QTest::newRow("page found: an update") << 200 << u"found"_s;
    QTest::newRow("404: no update") << 404 << u"not found"_s;
    QTest::newRow("server error") << 500 << u"failed"_s;
    QTest::newRow("redirect that names no target") << 302 << u"failed"_s;
    QTest::newRow("nobody listening") << 0 << u"failed"_s;
    QTest::newRow("never answered") << -1 << u"failed"_s;
}

void TestUpdateDownloader::changelogAnswers()
{
    QFETCH(int, status);
    QFETCH(QString, outcome);
    std::unique_ptr<UpdateDownloader> downloader;
    QTcpServer closed;
    if (status == 0) {
        // Listening briefly makes the system hand out a free port; after close() a connection to
        // it finds no listener.
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const quint16 port = closed.serverPort();
        closed.close();
        downloader = std::make_unique<UpdateDownloader>(u"127.0.0.1:%1"_s.arg(port), testVersion,
            true, QDir(downloadPath()), nullptr, Account());
    } else {
        downloader = makeDownloader(m_server.get());
        // Only the server that never answers waits out the timeout; an answer that comes gets
        // the usual time, which a busy machine's first connection may need.
        if (status < 0)
            downloader->setTransferTimeout(500);
        m_server->reply("GET", downloader->updateUrl().path() + u"/changelog.html"_s,
            status < 0 ? StandInReply::failing(StandInReply::Fault::NoAnswer)
                       : StandInReply::withStatus(status, "<h1>What is new in 2.0</h1>"));
    }
    QSignalSpy found(downloader.get(), &UpdateDownloader::changelogFound);
    QSignalSpy notFound(downloader.get(), &UpdateDownloader::changelogNotFound);
    QSignalSpy failed(downloader.get(), &UpdateDownloader::changelogCheckFailed);
    downloader->checkForUpdate(UpdateDownloader::ExplicitCheck, UpdateDownloader::StableChannel);
    // Counting the three signals together ends the wait with whichever comes first, so a wrong
    // outcome is reported at once. The 500 ms set for the silent server stays well inside the five
    // seconds for which QTRY_COMPARE tries.
    QTRY_COMPARE(found.size() + notFound.size() + failed.size(), 1);
    if (outcome == u"found"_s) {
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first().at(0).toUrl().path(),
            downloader->updateUrl().path() + u"/changelog.html"_s);
        QCOMPARE(found.first().at(1).toByteArray(), QByteArray("<h1>What is new in 2.0</h1>"));
    } else if (outcome == u"not found"_s) {
        QCOMPARE(notFound.size(), 1);
    } else {
        QCOMPARE(failed.size(), 1);
        QVERIFY(!failed.first().at(0).toString().isEmpty());
    }
    // A mere check, whatever its outcome, must not create the download folder.
    QVERIFY(!QFileInfo::exists(downloadPath()));
}

void TestUpdateDownloader::checkQuery_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("email");
    // The items expected after the standard ones, in exactly this order.
    QTest::addColumn<QStringList>("extraItems");

    QTest::newRow("explicit preview check with an account")
        << int(UpdateDownloader::ExplicitCheck) << int(UpdateDownloader::PreviewChannel)
        << u"a+b@example.org"_s
        << QStringList { u"account=a+b@example.org"_s, u"explicitCheck=1"_s, u"channel=preview"_s };
    QTest::newRow("silent stable check without e-mail")
        << int(UpdateDownloader::SilentCheck) << int(UpdateDownloader::StableChannel) << QString()
        << QStringList();
}

void TestUpdateDownloader::checkQuery()
{
    QFETCH(int, mode);
    QFETCH(int, channel);
    QFETCH(QString, email);
    QFETCH(QStringList, extraItems);
    Account account;
    account.setEmail(email);
    auto downloader = makeDownloader(m_server.get(), true, account);
    QCOMPARE(downloader->updateUrl().scheme(), u"https"_s);
    QVERIFY(downloader->updateUrl().path().startsWith(u"/autoupdates/from-1.2.3/"_s));
    // No route is set up, so the check ends as "no update", which is enough here: only the request
    // itself is examined.
    QSignalSpy notFound(downloader.get(), &UpdateDownloader::changelogNotFound);
    downloader->checkForUpdate(static_cast<UpdateDownloader::UpdateCheckMode>(mode),
        static_cast<UpdateDownloader::UpdateChannel>(channel));
    QTRY_COMPARE(notFound.size(), 1);
    const QList<RecordedRequest> requests = m_server->requests();
    QCOMPARE(requests.size(), 1);
    QStringList items;
    for (const auto &item : requests.first().queryItems)
        items << item.first + u'=' + item.second;
    // The values depend on the machine and the program, so only names and order are compared. The
    // first row expects 6 + 3 = 9 items in all, the second just these 6.
    const QStringList standard { u"av"_s, u"id"_s, u"cv"_s, u"l"_s, u"ins"_s, u"osv"_s };
    QCOMPARE(items.size(), standard.size() + extraItems.size());
    for (int i = 0; i < standard.size(); ++i)
        QVERIFY(items.at(i).startsWith(standard.at(i) + u'='));
    QCOMPARE(items.mid(standard.size()), extraItems);
    if (!email.isEmpty()) // "+" goes percent-encoded, or the server reads a blank
        QVERIFY(requests.first().target.contains("a%2Bb%40example.org"));

    // The script request carries the channel only.
    downloader->downloadUpdate(static_cast<UpdateDownloader::UpdateChannel>(channel));
    QTRY_VERIFY(m_server->requests().size() == 2);
    // Index 0 is the check made above, so the script request is the second one.
    const RecordedRequest script = m_server->requests().at(1);
    QVERIFY(script.path.endsWith(u"/file_list.xml"_s));
    if (channel == UpdateDownloader::PreviewChannel)
        QCOMPARE(
            script.queryItems, (WebServiceStandIn::QueryItems { { u"channel"_s, u"preview"_s } }));
    else
        QVERIFY(script.queryItems.isEmpty());
}

// Covers the three kinds of entry in one update: a file beside the script, a file from another
// path on the server, and a link.
void TestUpdateDownloader::signedUpdateCompletes()
{
    Publication publication;
    publication.files = { File { u"bin/quillery"_s, "new program" },
        File { u"lib/libq.so.2"_s, QByteArray(70000, 'q'), u"/mirror/libq.so.2"_s },
        File { u"lib/libq.so"_s, {}, {}, u"libq.so.2"_s } };
    publish(publication);
    auto downloader = makeDownloader(m_server.get());
    QSignalSpy completed(downloader.get(), &UpdateDownloader::downloadCompleted);
    QSignalSpy failed(downloader.get(), &UpdateDownloader::downloadFailed);
    QSignalSpy progress(downloader.get(), &UpdateDownloader::downloadProgress);
    downloader->downloadUpdate(UpdateDownloader::StableChannel);
    // Waits for either ending, so that a failure is shown with its message below instead of as a
    // timeout.
    QTRY_COMPARE(completed.size() + failed.size(), 1);
    // The conditional keeps first() from being called on an empty list when there was no failure.
    QVERIFY2(failed.isEmpty(), failed.isEmpty() ? "" : qPrintable(failed.first().at(0).toString()));
    QCOMPARE(completed.first().at(0).toString(), QDir(downloadPath()).absolutePath());
    QCOMPARE(downloader->state(), UpdateDownloader::Completed);
    QVERIFY(!progress.isEmpty());

    QFile program(downloadPath() + u"/bin/quillery"_s);
    QVERIFY(program.open(QIODevice::ReadOnly));
    QCOMPARE(program.readAll(), QByteArray("new program"));
    QCOMPARE(QFileInfo(downloadPath() + u"/lib/libq.so.2"_s).size(), 70000);
    QVERIFY(!QFileInfo::exists(downloadPath() + u"/lib/libq.so"_s)); // links are the updater's
    // Every permission bit for group and others; none of them may be set on the download folder.
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
        | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    QCOMPARE(QFileInfo(downloadPath()).permissions() & others, QFile::Permissions());
    QStringList paths;
    for (const RecordedRequest &request : m_server->requests())
        paths << request.path.section(u'/', -1);
    // The script and its signature come first, before any file is asked for. Only the last part of
    // each path is compared, which leaves out the update's base path.
    QCOMPARE(paths.mid(0, 2), (QStringList { u"file_list.xml"_s, u"file_list.xml.sig"_s }));
    // The two files may be requested in either order, so the mirrored one is either the third
    // request or the last.
    QVERIFY(m_server->requests().last().path == u"/mirror/libq.so.2"_s
        || m_server->requests().at(2).path == u"/mirror/libq.so.2"_s);

    QString problem;
    // Checks the finished download again from disk: it passes with the right key, and fails with a
    // foreign key and after a file was altered.
    QVERIFY2(UpdateDownloader::verifyDownloadedUpdate(downloadPath(), m_key.publicKey, &problem),
        qPrintable(problem));
    QVERIFY(!UpdateDownloader::verifyDownloadedUpdate(downloadPath(), m_foreignKey.publicKey));
    QFile changed(downloadPath() + u"/bin/quillery"_s);
    QVERIFY(changed.open(QIODevice::WriteOnly | QIODevice::Truncate));
    changed.write("changed after the download");
    // Closing writes the buffered bytes out; the check that follows reads the file from disk and
    // has to see the change.
    changed.close();
    QVERIFY(!UpdateDownloader::verifyDownloadedUpdate(downloadPath(), m_key.publicKey, &problem));
    // The reported problem must name the file that no longer matches.
    QVERIFY2(problem.contains(u"bin/quillery"_s), qPrintable(problem));
}

// Each row is an update that is correct except in one respect. The two flags concern the
// downloader instead: one takes its release key away, the other makes it use plain http.
void TestUpdateDownloader::refusedUpdateLeavesNothing_data()
{
    QTest::addColumn<Publication>("publication");
    QTest::addColumn<bool>("noKey");
    QTest::addColumn<bool>("http");

    const QList<File> files { File { u"bin/quillery"_s, "new program" },
        File { u"share/notes.txt"_s, "notes" } };
    Publication changedFile { files };
    // The script still lists the hash of "notes", so the bytes that arrive do not match it.
    changedFile.servedContent.insert(u"share/notes.txt"_s, "notes, changed on the way");
    QTest::newRow("a changed file") << changedFile << false << false;

    Publication changedScript { files };
    // Swaps one file's content, and with it the listed size and hashes, while publish() goes on
    // signing the original script.
    changedScript.servedScript
        = SignedUpdate::script({ File { u"bin/quillery"_s, "something else" }, files.at(1) });
    QTest::newRow("a changed script") << changedScript << false << false;

    Publication unsigned_ { files };
    unsigned_.signature = Publication::Unsigned;
    QTest::newRow("a missing signature") << unsigned_ << false << false;

    Publication foreign { files };
    foreign.signature = Publication::ForeignKey;
    QTest::newRow("a foreign signature") << foreign << false << false;

    // Resolved against the download folder, this name would land beside it in the temporary
    // directory, which is where the test later looks for it.
    QTest::newRow("a name leaving the folder")
        << Publication { { files.at(0), File { u"../escaped"_s, "x" } } } << false << false;
    // The target counts from the link's own folder: from lib, one step up reaches the download
    // folder and the second step leaves it.
    QTest::newRow("a link target leaving the folder")
        << Publication { { files.at(0), File { u"lib/l.so"_s, {}, {}, u"../../l.so"_s } } } << false
        << false;
    QTest::newRow("an http source")
        << Publication { { files.at(0), File { u"x.bin"_s, "x", u"http://127.0.0.1:9/x.bin"_s } } }
        << false << false;
    QTest::newRow("two files from one source")
        << Publication { { File { u"a.bin"_s, "x", u"/mirror/x.bin"_s },
               File { u"b.bin"_s, "x", u"/mirror/x.bin"_s } } }
        << false << false;
    Publication stalled { files };
    // The other file arrives normally, so the refusal also has to remove what was already
    // downloaded.
    stalled.silentFiles << u"share/notes.txt"_s;
    QTest::newRow("a file that never comes") << stalled << false << false;
    // The only entry is a link, which brings no file to fetch; an update like this is refused, not
    // completed empty.
    QTest::newRow("nothing to download")
        << Publication { { File { u"lib/l.so"_s, {}, {}, u"l.so.2"_s } } } << false << false;
    QTest::newRow("no release key") << Publication { files } << true << false;
    QTest::newRow("a check over http") << Publication { files } << false << true;
}

void TestUpdateDownloader::refusedUpdateLeavesNothing()
{
    QFETCH(Publication, publication);
    QFETCH(bool, noKey);
    QFETCH(bool, http);
    publish(publication);
    auto downloader = makeDownloader(m_server.get(), !http);
    // Keeps the row with the silent file short: its timeout has to run out before QTRY_COMPARE
    // gives up on the failure signal.
    downloader->setTransferTimeout(500);
    if (noKey)
        downloader->setReleaseKey({});
    QSignalSpy completed(downloader.get(), &UpdateDownloader::downloadCompleted);
    QSignalSpy failed(downloader.get(), &UpdateDownloader::downloadFailed);
    downloader->downloadUpdate(UpdateDownloader::StableChannel);
    QTRY_COMPARE(failed.size(), 1);
    QTest::qWait(200); // a late file arriving after the refusal changes nothing
    QCOMPARE(failed.size(), 1);
    QCOMPARE(completed.size(), 0);
    QCOMPARE(downloader->state(), UpdateDownloader::Stopped);
    QVERIFY(!QFileInfo::exists(downloadPath()));
    QVERIFY(!QFileInfo::exists(m_dir.filePath(u"escaped"_s)));
    // Entries with a forbidden name or source must be refused while the script is being read,
    // before a request for them goes out. The x.bin ending covers both the http source and the
    // source named twice.
    for (const RecordedRequest &request : m_server->requests()) {
        QVERIFY2(!request.path.contains(u"escaped"_s) && !request.path.endsWith(u"x.bin"_s),
            qPrintable(request.path));
    }
    // Without a key or without https the refusal comes before the first request, so the server
    // must have seen nothing.
    if (noKey || http)
        QVERIFY(m_server->requests().isEmpty());
}

// Everything but the certificate is in order, including a signature by the accepted key, so the
// failure can only come from the connection. The setting that ignores certificate errors is on and
// must make no difference.
void TestUpdateDownloader::untrustedServerRefusedEvenWhenIgnoringSslErrors()
{
    WebServiceStandIn untrusted(LoopbackTls::serverConfiguration(u"untrusted"_s));
    QVERIFY(untrusted.isListening());
    Settings::global()->setValue(Settings::General_IgnoreSslErrors, true, Settings::SessionOnly);
    auto downloader = makeDownloader(&untrusted);
    const QString base = downloader->updateUrl().path();
    const QList<File> files { File { u"bin/quillery"_s, "new program" } };
    const QByteArray script = SignedUpdate::script(files);
    untrusted.reply("GET", base + u"/file_list.xml"_s, StandInReply::ok(script));
    untrusted.reply(
        "GET", base + u"/file_list.xml.sig"_s, StandInReply::ok(SignedUpdate::sign(script, m_key)));
    untrusted.reply("GET", base + u"/bin/quillery"_s, StandInReply::ok("new program"));
    QSignalSpy failed(downloader.get(), &UpdateDownloader::downloadFailed);
    downloader->downloadUpdate(UpdateDownloader::StableChannel);
    QTRY_COMPARE(failed.size(), 1);
    QVERIFY(!QFileInfo::exists(downloadPath()));
    Settings::global()->setValue(Settings::General_IgnoreSslErrors, false, Settings::SessionOnly);
}

void TestUpdateDownloader::cancelWhileDownloading()
{
    const QList<File> files { File { u"bin/quillery"_s, "new program" },
        File { u"share/big.bin"_s, "never sent" } };
    publish(Publication { files });
    auto downloader = makeDownloader(m_server.get());
    // Replaces the answer that publish() has just set for this file, so the download stays open
    // until it is cancelled.
    m_server->reply("GET", downloader->updateUrl().path() + u"/share/big.bin"_s,
        StandInReply::failing(StandInReply::Fault::NoAnswer));
    QSignalSpy canceled(downloader.get(), &UpdateDownloader::downloadCanceled);
    QSignalSpy failed(downloader.get(), &UpdateDownloader::downloadFailed);
    QSignalSpy completed(downloader.get(), &UpdateDownloader::downloadCompleted);
    downloader->downloadUpdate(UpdateDownloader::StableChannel);
    // Seeing the first file on disk proves that the download is under way and that there is
    // something for the cancellation to remove.
    QTRY_VERIFY(QFileInfo::exists(downloadPath() + u"/bin/quillery"_s));
    downloader->cancelUpdate();
    QTest::qWait(200);
    // A cancellation is reported once and by its own signal; it must not also count as a failure
    // or a completion.
    QCOMPARE(canceled.size(), 1);
    QCOMPARE(failed.size(), 0);
    QCOMPARE(completed.size(), 0);
    QVERIFY(!QFileInfo::exists(downloadPath()));
}

void TestUpdateDownloader::laterErrorAfterRefusalReportsAgain()
{
    const QList<File> files { File { u"a.bin"_s, "a" }, File { u"b.bin"_s, "b" } };
    Publication publication { files };
    // The first file fails its hash check as soon as it arrives, which gives the first of the two
    // failures.
    publication.servedContent.insert(u"a.bin"_s, "not a");
    publish(publication);
    auto downloader = makeDownloader(m_server.get());
    StandInReply dropped = StandInReply::failing(StandInReply::Fault::Drop);
    // Holds the broken connection back until a.bin has been refused, so the two failures come in a
    // fixed order.
    dropped.delayMs = 300;
    m_server->reply("GET", downloader->updateUrl().path() + u"/b.bin"_s, dropped);
    QSignalSpy failed(downloader.get(), &UpdateDownloader::downloadFailed);
    downloader->downloadUpdate(UpdateDownloader::StableChannel);
    // The refusal does not silence a request still in flight: its error is reported as a second
    // failure. The folder must still be gone afterwards.
    QTRY_COMPARE(failed.size(), 2);
    QVERIFY(failed.at(0).at(0).toString().contains(u"hash does not match for file a.bin"_s));
    QVERIFY(failed.at(1).at(0).toString().startsWith(u"Unable to download update"_s));
    QVERIFY(!QFileInfo::exists(downloadPath()));
}

// A check over plain http (the unencrypted-connection setting) leaves the account's address out.
void TestUpdateDownloader::accountStaysOffPlainConnections()
{
    WebServiceStandIn plain;
    QVERIFY(plain.isListening());
    Account account;
    account.setEmail(u"reader@example.org"_s);
    auto downloader = makeDownloader(&plain, false, account);
    QSignalSpy notFound(downloader.get(), &UpdateDownloader::changelogNotFound);
    downloader->checkForUpdate(UpdateDownloader::ExplicitCheck, UpdateDownloader::StableChannel);
    QTRY_COMPARE(notFound.size(), 1);
    QCOMPARE(plain.requests().size(), 1);
    // Looks at the raw request target, so the address would be found in the path or the query. The
    // explicitCheck item shows that the rest of the query is still sent.
    QVERIFY(!plain.requests().first().target.contains("example.org"));
    QVERIFY(plain.requests().first().target.contains("explicitCheck=1"));
}

void TestUpdateDownloader::channelSetting_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("channel");

    QTest::newRow("unset") << QVariant() << int(UpdateDownloader::StableChannel);
    QTest::newRow("preview") << QVariant(u"preview"_s) << int(UpdateDownloader::PreviewChannel);
    // The stored word is compared with its case; a value that does not match exactly falls back to
    // the stable channel.
    QTest::newRow("Preview, capital P")
        << QVariant(u"Preview"_s) << int(UpdateDownloader::StableChannel);
}

void TestUpdateDownloader::channelSetting()
{
    QFETCH(QVariant, stored);
    Settings *settings = Settings::global();
    // A null value stands for a setting that was never stored, so the key is removed instead of
    // written.
    if (stored.isNull())
        settings->remove(Settings::General_UpdateChannel);
    else
        settings->setValue(Settings::General_UpdateChannel, stored);
    QTEST(int(UpdateDownloader::channelFromSettings(settings)), "channel");
    // Stable is saved by dropping the stored value, not by writing a word for it, so a user on the
    // default channel has nothing customised. Running this before the preview step also clears
    // what the row stored.
    UpdateDownloader::saveChannelToSettings(settings, UpdateDownloader::StableChannel);
    QVERIFY(!settings->isCustomized(Settings::General_UpdateChannel));
    UpdateDownloader::saveChannelToSettings(settings, UpdateDownloader::PreviewChannel);
    QCOMPARE(settings->value(Settings::General_UpdateChannel).toString(), u"preview"_s);
    // The value was stored without SessionOnly, so it is removed here to keep it from reaching
    // later tests.
    settings->remove(Settings::General_UpdateChannel);
}

QTEST_MAIN(TestUpdateDownloader)
#include "tst_UpdateDownloader.moc"
