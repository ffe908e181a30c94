/*
 * Sends small files through the uploader to a local TLS service and compares the signals of a run
 * with the requests the service recorded. A run handles its files one after another and ends with
 * one completion or one failure, unless it is cancelled, in which case it ends silently. A request
 * made during a run is refused with a failure signal of its own. Service, proxy and uploader are
 * built anew for each test function and data row, so recorded requests and changed answers do not
 * carry over.
 */
#include <common/webservice/LoopbackTls.h>
#include <common/webservice/WebServiceStandIn.h>
#include <common/webservice/XmlApiAnswers.h>
#include <common/webservice/XmlApiFilesStandIn.h>
#include <data/records/ApiError.h>
#include <remote/RemoteFilesProxy.h>
#include <shared/Account.h>
#include <ui/webScripts/SendFilesUploader.h>

#include <QCryptographicHash>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

QString sha1(const QByteArray &content)
{
    return QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex());
}

} // namespace

// Runs of the e-mail uploader against the web-service stand-in's files object.
class TestSendFilesUploader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void runs_data();
    void runs();
    void progressCountsFinishedFilesAndTheWholeRequest();
    void secondRequestDuringARunIsRefused();
    void cancelLetsTheCurrentFileFinishAndStartsNoOther();

private:
    // Files a.bin, b.bin, c.bin of 3000, 5000 and 7000 bytes, of document 41, 42 and 43.
    QList<RemoteFile> threeFiles();
    // The hashes the stand-in was sent for upload, in order.
    QStringList uploadedHashes() const;
    // Uploads answer only after this long.
    void slowUploads(int delayMs);

    QTemporaryDir m_dir;
    std::unique_ptr<WebServiceStandIn> m_service;
    std::unique_ptr<XmlApiFilesStandIn> m_files;
    std::unique_ptr<RemoteFilesProxy> m_proxy;
    std::unique_ptr<SendFilesUploader> m_uploader;
};

void TestSendFilesUploader::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // The service presents a certificate of the test's own authority, which must be trusted before
    // the first upload connects.
    QVERIFY(LoopbackTls::trustAuthority());
    QVERIFY(m_dir.isValid());
    qRegisterMetaType<ApiError>();
}

void TestSendFilesUploader::init()
{
    // Each object is handed a pointer to, or the address of, the one before it, which fixes this
    // order. The address is known once the service listens.
    m_service = std::make_unique<WebServiceStandIn>(LoopbackTls::serverConfiguration());
    QVERIFY(m_service->isListening());
    m_files = std::make_unique<XmlApiFilesStandIn>(m_service.get());
    const Account account(
        u"reader@example.org"_s, Account::hashPassword(u"secret"_s), m_service->url());
    m_proxy = std::make_unique<RemoteFilesProxy>(account, nullptr);
    m_uploader = std::make_unique<SendFilesUploader>(m_proxy.get());
}

void TestSendFilesUploader::cleanup()
{
    // Torn down in the reverse order of init(), so no object outlives one it points to.
    m_uploader.reset();
    m_proxy.reset();
    m_files.reset();
    m_service.reset();
}

QList<RemoteFile> TestSendFilesUploader::threeFiles()
{
    QList<RemoteFile> files;
    const QList<QPair<QString, int>> specs
        = { { u"a.bin"_s, 3000 }, { u"b.bin"_s, 5000 }, { u"c.bin"_s, 7000 } };
    quint64 documentId = 41;
    for (const auto &[name, size] : specs) {
        // The fill letter follows the document id: 41 gives 'a', 42 gives 'b' and 43 gives 'c'.
        // Different contents give different hashes, by which the tests tell the files apart.
        const QByteArray content(size, char('a' + documentId - 41));
        QFile file(m_dir.filePath(name));
        // An empty list signals that a file could not be written in full.
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != size)
            return {};
        RemoteFile remote;
        remote.uri = QUrl::fromLocalFile(file.fileName());
        remote.hash = sha1(content);
        remote.documentId = documentId++;
        remote.groupId = 0;
        files.append(remote);
    }
    return files;
}

// Collects what was asked of the service, not what succeeded: an upload answered with an error is
// listed as well.
QStringList TestSendFilesUploader::uploadedHashes() const
{
    QStringList hashes;
    const QList<RecordedRequest> requests = m_service->requests();
    for (const RecordedRequest &request : requests) {
        if (request.path != "/api/files/upload.xml"_L1)
            continue;
        for (const auto &[name, value] : request.queryItems) {
            if (name == "sha1_hash"_L1)
                hashes.append(value);
        }
    }
    return hashes;
}

void TestSendFilesUploader::slowUploads(int delayMs)
{
    m_service->route("POST", u"/api/files/upload.xml"_s, [delayMs](const RecordedRequest &r) {
        QByteArray hash;
        for (const auto &[name, value] : r.queryItems) {
            if (name == "sha1_hash"_L1)
                hash = value.toLatin1();
        }
        StandInReply reply = XmlApiAnswers::ok(
            XmlApiAnswers::result("upload", "files", "<m:file><m:id>" + hash + "</m:id></m:file>"));
        reply.delayMs = delayMs;
        return reply;
    });
}

void TestSendFilesUploader::runs_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("completed");
    QTest::addColumn<bool>("failed");
    QTest::addColumn<int>("uploaded"); // files the stand-in was sent

    QTest::newRow("all three sent") << QString() << true << false << 3;
    // The count is 2 because the failed upload did reach the service; the third file is then not
    // started.
    QTest::newRow("server fails the second file") << u"server"_s << false << true << 2;
    // A missing document id or local address is noticed before anything is sent, so not even the
    // sound first file goes out.
    QTest::newRow("second file never synchronised") << u"no document id"_s << false << true << 0;
    QTest::newRow("second file without local copy") << u"no local copy"_s << false << true << 0;
    // In contrast to the two rows above, a file missing from the disk is noticed when its turn
    // comes, after the first one has been sent.
    QTest::newRow("second file gone from the disk") << u"file gone"_s << false << true << 1;
    // An empty request counts as completed, not as failed, and sends nothing.
    QTest::newRow("nothing asked for") << u"empty"_s << true << false << 0;
}

void TestSendFilesUploader::runs()
{
    QFETCH(QString, fault);
    QFETCH(bool, completed);
    QFETCH(bool, failed);
    QFETCH(int, uploaded);

    QList<RemoteFile> files = threeFiles();
    QCOMPARE(files.size(), 3);
    // Each fault touches the second file, so that the count of uploads shows whether the run
    // stopped before the first file, at the second or after it.
    if (fault == "server"_L1) {
        const QString failing = files.at(1).hash;
        // The route applies to requests with this hash, so the other files still get the normal
        // answer.
        m_service->route("POST", u"/api/files/upload.xml"_s, { { u"sha1_hash"_s, failing } },
            [](const RecordedRequest &) { return StandInReply::withStatus(500); });
    } else if (fault == "no document id"_L1) {
        files[1].documentId = 0;
    } else if (fault == "no local copy"_L1) {
        files[1].uri = QUrl();
    } else if (fault == "file gone"_L1) {
        QVERIFY(QFile::remove(files.at(1).uri.toLocalFile()));
    } else if (fault == "empty"_L1) {
        files.clear();
    }

    QSignalSpy completions(m_uploader.get(), &SendFilesUploader::uploadFilesCompleted);
    QSignalSpy failures(m_uploader.get(), &SendFilesUploader::uploadFilesFailed);
    QVERIFY(m_uploader->uploadFiles(files));
    // Waits for either ending, so that a wrong one fails in the comparisons below at once instead
    // of running into the timeout.
    QTRY_VERIFY_WITH_TIMEOUT(completions.size() + failures.size() > 0, 30000);
    // Nothing more follows the run's end.
    QTest::qWait(200);
    QCOMPARE(completions.size(), completed ? 1 : 0);
    QCOMPARE(failures.size(), failed ? 1 : 0);
    QCOMPARE(uploadedHashes().size(), uploaded);
    // The uploads must also have come in the order of the request.
    for (int i = 0; i < uploaded; ++i)
        QCOMPARE(uploadedHashes().at(i), files.at(i).hash);
    QVERIFY(!m_uploader->isRunning());
}

void TestSendFilesUploader::progressCountsFinishedFilesAndTheWholeRequest()
{
    const QList<RemoteFile> files = threeFiles();
    QSignalSpy progress(m_uploader.get(), &SendFilesUploader::uploadFilesProgress);
    QSignalSpy completions(m_uploader.get(), &SendFilesUploader::uploadFilesCompleted);
    QVERIFY(m_uploader->uploadFiles(files));
    QVERIFY(completions.wait(30000));

    QVERIFY(!progress.isEmpty());
    quint64 last = 0;
    bool sawSecondFile = false;
    for (const QList<QVariant> &report : std::as_const(progress)) {
        const quint64 sent = report.at(0).toULongLong();
        // The total is that of the whole request, 15000 bytes, from the first report on.
        QCOMPARE(report.at(1).toULongLong(), quint64(3000 + 5000 + 7000));
        // The network layer's closing report of 0 bytes sent takes nothing back.
        QVERIFY2(sent >= last && sent <= 15000, QByteArray::number(sent).constData());
        // Bytes of the second file come on top of the whole first one.
        if (sent > 3000 && sent <= 8000)
            sawSecondFile = true;
        last = sent;
    }
    QVERIFY(sawSecondFile);
    // The first two files make up 8000 bytes, so a last report above that must include bytes of
    // the third.
    QVERIFY(last > 8000);
}

void TestSendFilesUploader::secondRequestDuringARunIsRefused()
{
    slowUploads(300);
    const QList<RemoteFile> files = threeFiles();
    QSignalSpy completions(m_uploader.get(), &SendFilesUploader::uploadFilesCompleted);
    QSignalSpy failures(m_uploader.get(), &SendFilesUploader::uploadFilesFailed);
    // The run takes a.bin and b.bin; c.bin is kept for the request that is refused and later
    // repeated.
    QVERIFY(m_uploader->uploadFiles(files.mid(0, 2)));
    QVERIFY(m_uploader->isRunning());
    // The refused request is told at once: the running run's completion is not its answer.
    QVERIFY(!m_uploader->uploadFiles(files.mid(2)));
    QCOMPARE(failures.size(), 1);
    QCOMPARE(completions.size(), 0);

    QVERIFY(completions.wait(30000));
    // Waits longer than one delayed answer takes, so that a refused file which had been queued
    // after all would show up in the counts below.
    QTest::qWait(400);
    QCOMPARE(completions.size(), 1);
    QCOMPARE(failures.size(), 1);
    QCOMPARE(uploadedHashes(), (QStringList { files.at(0).hash, files.at(1).hash }));

    // Once the run has ended, the next request is taken.
    QVERIFY(m_uploader->uploadFiles(files.mid(2)));
    // The spy already holds the first run's completion; wait() asks for a further one.
    QVERIFY(completions.wait(30000));
    QCOMPARE(uploadedHashes().size(), 3);
}

void TestSendFilesUploader::cancelLetsTheCurrentFileFinishAndStartsNoOther()
{
    slowUploads(300);
    const QList<RemoteFile> files = threeFiles();
    QSignalSpy progress(m_uploader.get(), &SendFilesUploader::uploadFilesProgress);
    QSignalSpy completions(m_uploader.get(), &SendFilesUploader::uploadFilesCompleted);
    QSignalSpy failures(m_uploader.get(), &SendFilesUploader::uploadFilesFailed);
    QVERIFY(m_uploader->uploadFiles(files));
    // Once the service has recorded the first upload, its answer is still held back for 300 ms, so
    // the cancel falls in the middle of that file.
    QTRY_VERIFY_WITH_TIMEOUT(!uploadedHashes().isEmpty(), 30000);
    m_uploader->cancelFileUploads();
    const qsizetype reportsAtCancel = progress.size();
    // Asked again while the cancelled file still goes: refused, and told so, since the
    // cancelled run reports nothing more.
    QVERIFY(!m_uploader->uploadFiles(files.mid(2)));
    QCOMPARE(failures.size(), 1);

    // The run counts as running until the file under way has been answered, even though it was
    // cancelled.
    QTRY_VERIFY_WITH_TIMEOUT(!m_uploader->isRunning(), 30000);
    // 700 ms covers two delayed answers, enough for a wrongly started second file to be recorded
    // and for late signals to arrive.
    QTest::qWait(700);
    QCOMPARE(uploadedHashes(), QStringList { files.at(0).hash });
    QCOMPARE(completions.size(), 0);
    QCOMPARE(failures.size(), 1);
    // The answer to the first file arrived after the cancel, yet must not have added a progress
    // report.
    QCOMPARE(progress.size(), reportsAtCancel);
}

QTEST_MAIN(TestSendFilesUploader)
#include "tst_SendFilesUploader.moc"
