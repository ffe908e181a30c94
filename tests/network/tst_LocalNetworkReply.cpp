#include <network/FileResourceFetcher.h>
#include <network/LocalNetworkReply.h>
#include <network/NetworkAccess.h>
#include <network/NetworkReply.h>

#include <QDir>
#include <QFile>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Holds every read until released, so a test can abort while the fetch runs.
class BlockingFetcher final : public ResourceFetcher
{
public:
    // Runs on a worker thread. It first tells the test that the fetch has begun, then sleeps until
    // the test releases it; each release lets one read go on.
    Result read(const QString &path) override
    {
        started.release();
        release.acquire();
        return { path.toUtf8(), "text/plain", 200 };
    }
    // Both semaphores start at zero, so the test waits for the read and the read waits for the
    // test.
    QSemaphore started;
    QSemaphore release;
};

// Sends the path back as the body, which shows exactly what part of the address a fetcher is
// given.
class EchoFetcher final : public ResourceFetcher
{
public:
    Result read(const QString &path) override { return { path.toUtf8(), "text/plain", 200 }; }
};

} // namespace

class TestLocalNetworkReply : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Test mode keeps the standard folders apart from the user's real ones.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void dataArrivesInPieces();
    void statusSetsErrorWithoutSignal_data();
    void statusSetsErrorWithoutSignal();
    void locationHeaderSetsRedirectTarget();
    void finishesOnce();
    void fileFetcherKeepsInsideItsFolder_data();
    void fileFetcherKeepsInsideItsFolder();
    void localReplyCarriesStatusTypeAndBody();
    void abortedReplyNeverReceivesTheFetchedData();
    void unmountWaitsForRunningFetches();
    void replyDeletedBeforeItFinishesIsForgotten_data();
    void replyDeletedBeforeItFinishesIsForgotten();
};

// Feeds a reply by hand and reads it back, with no fetcher or event loop involved.
void TestLocalNetworkReply::dataArrivesInPieces()
{
    NetworkReplyBase reply(QNetworkAccessManager::GetOperation,
        QNetworkRequest(QUrl(u"chrome://content/a.html"_s)), nullptr);
    char buffer[16];
    // With nothing buffered read() gives -1 rather than 0, and the last line of the test expects
    // the same once the buffer is drained.
    QCOMPARE(reply.read(buffer, sizeof buffer), qint64(-1));

    QSignalSpy progress(&reply, &QNetworkReply::downloadProgress);
    QSignalSpy readyRead(&reply, &QIODevice::readyRead);
    reply.addData("abc");
    reply.addData("defg");
    // An empty piece is no news: both counts below stay at 2.
    reply.addData(QByteArray());
    QCOMPARE(readyRead.count(), 2);
    QCOMPARE(progress.count(), 2);
    // Progress is the running sum, 3 and then 3 + 4 = 7, with -1 for a total that is not known.
    QCOMPARE(progress.at(0), (QVariantList { qint64(3), qint64(-1) }));
    QCOMPARE(progress.at(1), (QVariantList { qint64(7), qint64(-1) }));
    QCOMPARE(reply.bytesAvailable(), qint64(7));
    // This read crosses the border between the pieces: "abc" and the first byte of "defg".
    QCOMPARE(reply.read(4), QByteArray("abcd"));
    QCOMPARE(reply.readAll(), QByteArray("efg"));
    QCOMPARE(reply.bytesAvailable(), qint64(0));
    QCOMPARE(reply.read(buffer, sizeof buffer), qint64(-1));
}

void TestLocalNetworkReply::statusSetsErrorWithoutSignal_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QNetworkReply::NetworkError>("error");
    // A redirect is not an error. 402 and 418 have rows because neither maps to an error made for
    // that status.
    QTest::newRow("302") << 302 << QNetworkReply::NoError;
    QTest::newRow("401") << 401 << QNetworkReply::AuthenticationRequiredError;
    QTest::newRow("402") << 402 << QNetworkReply::UnknownContentError;
    QTest::newRow("403") << 403 << QNetworkReply::ContentOperationNotPermittedError;
    QTest::newRow("404") << 404 << QNetworkReply::ContentNotFoundError;
    QTest::newRow("405") << 405 << QNetworkReply::ContentOperationNotPermittedError;
    QTest::newRow("407") << 407 << QNetworkReply::ProxyAuthenticationRequiredError;
    QTest::newRow("418") << 418 << QNetworkReply::ProtocolInvalidOperationError;
    QTest::newRow("500") << 500 << QNetworkReply::UnknownContentError;
    QTest::newRow("501") << 501 << QNetworkReply::ProtocolUnknownError;
}

void TestLocalNetworkReply::statusSetsErrorWithoutSignal()
{
    QFETCH(int, status);
    QFETCH(QNetworkReply::NetworkError, error);
    NetworkReplyBase reply(QNetworkAccessManager::GetOperation, QNetworkRequest(), nullptr);
    QSignalSpy errors(&reply, &QNetworkReply::errorOccurred);
    // The error can be read at once, but errorOccurred() stays silent when the status is set.
    reply.setStatus(status);
    QCOMPARE(reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), status);
    QCOMPARE(reply.error(), error);
    QCOMPARE(errors.count(), 0);
}

void TestLocalNetworkReply::locationHeaderSetsRedirectTarget()
{
    NetworkReplyBase reply(QNetworkAccessManager::GetOperation, QNetworkRequest(), nullptr);
    // The header is given in lower case and found as "Location" below, since header names ignore
    // case. The target stays relative and its %20 must not be encoded a second time.
    reply.addHeaders({ { "location", "/next%20page?a=1" } });
    QCOMPARE(reply.attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl(),
        QUrl::fromEncoded("/next%20page?a=1"));
    QCOMPARE(reply.rawHeader("Location"), QByteArray("/next%20page?a=1"));
}

void TestLocalNetworkReply::finishesOnce()
{
    NetworkReplyBase reply(QNetworkAccessManager::GetOperation, QNetworkRequest(), nullptr);
    QSignalSpy finished(&reply, &QNetworkReply::finished);
    QSignalSpy errors(&reply, &QNetworkReply::errorOccurred);
    QVERIFY(reply.isRunning());
    reply.finish();
    // After the first finish() neither another one nor an abort may send a signal or turn the
    // success into an error.
    reply.finish();
    reply.abort();
    QCOMPARE(finished.count(), 1);
    QCOMPARE(errors.count(), 0);
    QCOMPARE(reply.error(), QNetworkReply::NoError);
    QVERIFY(!reply.isRunning());

    NetworkReplyBase aborted(QNetworkAccessManager::GetOperation, QNetworkRequest(), nullptr);
    QSignalSpy abortFinished(&aborted, &QNetworkReply::finished);
    // abort() ends the reply by itself: it sets the error and sends finished(), and the second
    // call does nothing.
    aborted.abort();
    aborted.abort();
    QCOMPARE(abortFinished.count(), 1);
    QCOMPARE(aborted.error(), QNetworkReply::OperationCanceledError);
}

// Paths are taken from the "web" folder built by the test. Leaving it gives 403 even where the
// target exists, while a name inside it that is no file gives 404.
void TestLocalNetworkReply::fileFetcherKeepsInsideItsFolder_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("file") << u"/page.html"_s << 200 << QByteArray("<p>page</p>");
    // Going up is allowed as long as the result stays inside, here sub/inner.txt.
    QTest::newRow("file in a subfolder") << u"sub/../sub/inner.txt"_s << 200 << QByteArray("in");
    QTest::newRow("missing file") << u"/missing.html"_s << 404 << QByteArray();
    QTest::newRow("folder itself") << u"/sub"_s << 404 << QByteArray();
    QTest::newRow("climbs out") << u"/../outside.txt"_s << 403 << QByteArray();
    // The first ".." only undoes "sub", the second leaves the folder.
    QTest::newRow("climbs out deeper") << u"sub/../../outside.txt"_s << 403 << QByteArray();
    // "web-private" begins with "web", so comparing the paths as plain text without a separator
    // would take it for the inside.
    QTest::newRow("sibling sharing the prefix")
        << u"../web-private/secret.txt"_s << 403 << QByteArray();
    // The path looks as if it stays inside; only following the link shows where it leads.
    QTest::newRow("link leading out") << u"/escape/outside.txt"_s << 403 << QByteArray();
    QTest::newRow("file link leading out") << u"/outside-link.txt"_s << 403 << QByteArray();
}

void TestLocalNetworkReply::fileFetcherKeepsInsideItsFolder()
{
    QFETCH(QString, path);
    QFETCH(int, status);
    QFETCH(QByteArray, data);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString web = root.filePath(u"web"_s);
    // The file is closed when the lambda returns, so the fetcher finds the bytes on disk.
    const auto write = [](const QString &filePath, const QByteArray &bytes) {
        QFile file(filePath);
        return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    QVERIFY(QDir().mkpath(web + u"/sub"_s));
    QVERIFY(QDir().mkpath(root.filePath(u"web-private"_s)));
    QVERIFY(write(web + u"/page.html"_s, "<p>page</p>"));
    QVERIFY(write(web + u"/sub/inner.txt"_s, "in"));
    QVERIFY(write(root.filePath(u"outside.txt"_s), "secret"));
    QVERIFY(write(root.filePath(u"web-private/secret.txt"_s), "secret"));
    // The link points at the parent of "web", so "/escape/outside.txt" reaches the same file as
    // "/../outside.txt".
    QVERIFY(QFile::link(root.path(), web + u"/escape"_s));
    QVERIFY(QFile::link(root.filePath(u"outside.txt"_s), web + u"/outside-link.txt"_s));

    FileResourceFetcher fetcher(web);
    const ResourceFetcher::Result result = fetcher.read(path);
    QCOMPARE(result.status, status);
    QCOMPARE(result.data, data);
    QVERIFY(result.mimeType.isEmpty());
    // An empty folder name refuses everything instead of standing for the current directory.
    QCOMPARE(FileResourceFetcher(QString()).read(u"page.html"_s).status, 403);
}

void TestLocalNetworkReply::localReplyCarriesStatusTypeAndBody()
{
    EchoFetcher fetcher;
    NetworkAccess access(nullptr, NetworkAccess::QtBackend);
    access.mount(u"content"_s, &fetcher);
    std::unique_ptr<QNetworkReply> reply(
        access.get(QNetworkRequest(QUrl(u"chrome://content/dir/page.html"_s))));
    // The type shows that the request was answered locally and did not go to the network.
    QVERIFY(dynamic_cast<LocalNetworkReply *>(reply.get()));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    QVERIFY(finished.wait());
    QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200);
    QCOMPARE(reply->rawHeader("Content-Type"), QByteArray("text/plain"));
    // The fetcher gets the path with its leading slash and without the host, which served only to
    // find the mount.
    QCOMPARE(reply->readAll(), QByteArray("/dir/page.html"));

    // Not mounted: a missing page, not an empty success.
    std::unique_ptr<QNetworkReply> unmounted(
        access.get(QNetworkRequest(QUrl(u"chrome://other/page"_s))));
    QSignalSpy unmountedFinished(unmounted.get(), &QNetworkReply::finished);
    QVERIFY(unmountedFinished.wait());
    QCOMPARE(unmounted->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 404);
    QCOMPARE(unmounted->error(), QNetworkReply::ContentNotFoundError);
    QVERIFY(!unmounted->hasRawHeader("Content-Type"));
    QVERIFY(unmounted->readAll().isEmpty());
}

void TestLocalNetworkReply::abortedReplyNeverReceivesTheFetchedData()
{
    BlockingFetcher fetcher;
    NetworkAccess access(nullptr, NetworkAccess::QtBackend);
    access.mount(u"content"_s, &fetcher);
    std::unique_ptr<QNetworkReply> reply(
        access.get(QNetworkRequest(QUrl(u"chrome://content/page.html"_s))));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    QSignalSpy readyRead(reply.get(), &QIODevice::readyRead);
    // Waits until the read is running on its worker, so the abort below hits a fetch in progress
    // and not one still queued.
    QVERIFY(fetcher.started.tryAcquire(1, 10000));
    reply->abort();
    // The worker would otherwise stay blocked and waitForDone() below would not return.
    fetcher.release.release();
    // No events have been processed since the abort, so finished() was sent from inside abort().
    QCOMPARE(finished.count(), 1);
    QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
    // The fetch's result, arriving after the abort, is dropped.
    QThreadPool::globalInstance()->waitForDone();
    // The worker has ended by now; processing events gives a result it may have posted the chance
    // to arrive and be counted.
    QTest::qWait(20);
    QCOMPARE(finished.count(), 1);
    QCOMPARE(readyRead.count(), 0);
    QCOMPARE(reply->bytesAvailable(), qint64(0));
}

// A fetcher may be destroyed as soon as unmount() returns, so unmount() has to wait for reads that
// are still using it. The read is held for 50 ms by a second thread, which notes whether unmount()
// came back before the release.
void TestLocalNetworkReply::unmountWaitsForRunningFetches()
{
    auto fetcher = std::make_unique<BlockingFetcher>();
    NetworkAccess access(nullptr, NetworkAccess::QtBackend);
    access.mount(u"content"_s, fetcher.get());
    std::unique_ptr<QNetworkReply> reply(
        access.get(QNetworkRequest(QUrl(u"chrome://content/page.html"_s))));
    QVERIFY(fetcher->started.tryAcquire(1, 10000));
    // Written by this thread and read by the other, hence atomic. The plain flag below is read
    // only after the other thread has ended.
    std::atomic_bool unmounted = false;
    // Starts as true, so the test cannot pass unless the releasing thread has really run and
    // cleared it.
    bool returnedBeforeTheFetch = true;
    std::unique_ptr<QThread> releaser(QThread::create([&] {
        QThread::msleep(50); // gives an unmount that does not wait the time to return
        returnedBeforeTheFetch = unmounted;
        fetcher->release.release();
    }));
    releaser->start();
    access.unmount(u"content"_s);
    unmounted = true;
    QVERIFY(releaser->wait(10000));
    QVERIFY(!returnedBeforeTheFetch);
    // The fetcher goes while the reply still exists: after unmounting, the reply must not need it.
    fetcher.reset();
    // The reply was ended as cancelled by the unmount, although its fetch ran to the end.
    QCOMPARE(reply->error(), QNetworkReply::OperationCanceledError);
}

void TestLocalNetworkReply::replyDeletedBeforeItFinishesIsForgotten_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("reply deleted") << u"reply"_s;
    QTest::newRow("wrapper deleted") << u"wrapper"_s;
    // A caller that drops all its requests when the first of them is cancelled.
    QTest::newRow("deleted while the others are aborted") << u"on abort"_s;
}

void TestLocalNetworkReply::replyDeletedBeforeItFinishesIsForgotten()
{
    QFETCH(QString, how);
    // Both fetchers are declared before the access object and are therefore destroyed after it.
    EchoFetcher fetcher;
    EchoFetcher later;
    NetworkAccess access(nullptr, NetworkAccess::QtBackend);
    access.mount(u"content"_s, &fetcher);
    const QNetworkRequest request(QUrl(u"chrome://content/page.html"_s));
    // No events are processed from here to the unmount, so neither reply can finish normally
    // before it is deleted or aborted.
    QNetworkReply *first = access.get(request);
    QNetworkReply *second = access.get(request);
    if (how == u"reply"_s) {
        delete first;
        delete second;
    } else if (how == u"wrapper"_s) {
        delete new NetworkReply(first);
        delete new NetworkReply(second);
    } else {
        // When the unmount aborts the first reply, this deletes the second in the middle of the
        // same pass, so the pass must not touch it afterwards. The first is still sending its
        // signal and is therefore deleted later, from the event loop.
        QObject::connect(first, &QNetworkReply::finished, first, [first, second] {
            delete second;
            first->deleteLater();
        });
        QObject::connect(second, &QNetworkReply::finished, second, [second] { delete second; });
    }

    // Unmounting aborts what is still pending: nothing of the deleted replies may be touched.
    access.unmount(u"content"_s);
    // The same host is mounted again with another fetcher; a request that succeeds shows that the
    // deleted replies left nothing behind to disturb it.
    access.mount(u"content"_s, &later);
    std::unique_ptr<QNetworkReply> reply(access.get(request));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    QVERIFY(finished.wait());
    QCOMPARE(reply->readAll(), QByteArray("/page.html"));
    QTest::qWait(0); // the deferred deletions
}

QTEST_GUILESS_MAIN(TestLocalNetworkReply)
#include "tst_LocalNetworkReply.moc"
