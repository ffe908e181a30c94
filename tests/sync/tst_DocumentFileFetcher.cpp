/*
 * Runs a DocumentFileFetcher against a web service on the loopback interface and checks its
 * signals, the files it saves and the file lists it leaves in the documents. init() starts a new
 * service and removes the download folder before each test row, newFetcher() ties a fetcher to
 * that service's address and to the shared organiser, and FetcherWatch collects what the fetcher
 * emits. Tests that need one download to end after another delay its reply with serveSlowly().
 * Settings and organiser are built once in initTestCase(), after the settings path has been moved
 * to a temporary folder, and are kept for the whole run.
 */
#include "RecordTestSupport.h"

#include <common/MapSettingStore.h>
#include <common/webservice/LoopbackTls.h>
#include <common/webservice/WebServiceStandIn.h>
#include <common/webservice/XmlApiFilesStandIn.h>
#include <data/records/Document.h>
#include <data/records/DocumentFile.h>
#include <sync/DocumentFileFetcher.h>
#include <sync/SyncNotification.h>
#include <organizer/Organizer.h>
#include <shared/Account.h>
#include <shared/GlobalSettingStore.h>
#include <shared/GlobalSettings.h>
#include <shared/Locations.h>
#include <shared/SettingStore.h>
#include <shared/Settings.h>
#include <shared/WorkerJob.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Not computed from the bytes it is paired with: the tests that use it work with local files and
// never compare content with the hash.
const QString someHash = u"2fd4e1c67a2d28fced849ee1bb76e7391b93eb12"_s;

// Returns the path on success and an empty string if opening or writing fails. In a data row an
// empty path turns into an empty URL, so a failed write shows up as a failing row. The file is
// closed when the function returns, so its bytes are there for the next reader.
QString writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return {};
    return path;
}

const QByteArray pdfBytes = QByteArrayLiteral("%PDF-1.4\n%%EOF\n");

// Lowercase hex, the form in which the tests compare it with DocumentFile::hash().
QString sha1(const QByteArray &content)
{
    return QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex());
}

// A file that is missing or can't be opened gives an empty array, so a comparison with expected
// content fails instead of needing a check of its own.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The title decides the name on disk, because the organiser's format is the title alone: "First"
// is saved as "First.pdf".
Document::Pointer titledDocument(const QString &title, const QList<DocumentFile> &files)
{
    const Document::Pointer document = Document::create();
    document->setFieldValue(Document::TitleField, title);
    document->setFiles(files);
    return document;
}

// What the fetcher reports, kept until the test looks.
struct FetcherWatch
{
    // Has to be created before the call under test: the tests read jobs as soon as open(), fetch()
    // or copyFiles() returns, with no event loop in between.
    explicit FetcherWatch(DocumentFileFetcher *fetcher)
        : viewer(fetcher, &DocumentFileFetcher::fileForInternalViewer)
        , finished(fetcher, &DocumentFileFetcher::finished)
    {
        QObject::connect(
            fetcher, &DocumentFileFetcher::fileDownloadStarted, fetcher, [this](WorkerJob *job) {
                // Taken before the append, so that jobs and jobEnds share the index. The inner
                // lambda captures the number and not the job, which keeps the count readable after
                // the job is deleted.
                const qsizetype index = jobs.size();
                jobs.append(job);
                jobEnds.append(0);
                // Counted and not just flagged, so that a job ending twice shows as 2 and fails
                // the comparison with 1.
                QObject::connect(
                    job, &WorkerJob::finished, job, [this, index] { ++jobEnds[index]; });
            });
        // The watch takes ownership of each notification and frees it with the vector.
        QObject::connect(fetcher, &DocumentFileFetcher::fileOpenFailed, fetcher,
            [this](SyncNotification *notification) { failures.emplace_back(notification); });
    }
    QSignalSpy viewer;
    QSignalSpy finished;
    // Entries turn null once their job is deleted; the watch owns no job.
    QList<QPointer<WorkerJob>> jobs;
    QList<int> jobEnds; // finished() of each job
    std::vector<std::unique_ptr<SyncNotification>> failures;
};

} // namespace

class TestDocumentFileFetcher : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs this once before everything else, and init() and cleanup() around each test
    // function and each of its data rows.
    void initTestCase();
    void openReachesViewerOrReportsFailure_data();
    void openReachesViewerOrReportsFailure();
    void downloadedFileComesFirstAndOpens();
    void copyWithRemoteUrlsClearsUnknownHashes();
    void downloadFailureEndsItsOwnJob_data();
    void downloadFailureEndsItsOwnJob();
    void filesOfOneDocumentKeepTheirOwnContent();
    void canceledCopyStillDeliversTheFiles();
    void sameContentOfTwoDocumentsIsFetchedOnce();
    void progressGoesToTheOldestJob();
    void init();
    void cleanup();

private:
    std::unique_ptr<DocumentFileFetcher> newFetcher();
    // Served slowly, so that whatever else is asked for meanwhile ends first.
    void serveSlowly(const QString &hash, const QByteArray &content);
    QStringList downloaded() const;

    // Holds the local files the tests write or refer to, while m_home takes the settings file and
    // the data folder. Members are destroyed in reverse order, so the organiser goes before the
    // settings it was given, and those before their store.
    QTemporaryDir m_dir;
    QTemporaryDir m_home;
    std::unique_ptr<WebServiceStandIn> m_service;
    std::unique_ptr<XmlApiFilesStandIn> m_files;
    MapSettingStore m_settingStore;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<Organizer> m_organizer;
};

void TestDocumentFileFetcher::initTestCase()
{
    QVERIFY(m_dir.isValid());
    QVERIFY(m_home.isValid());
    // The global settings file would otherwise be the one every copy of this test shares, in
    // this or another checkout: a copy running beside this one would move the data directory,
    // and so "Downloaded", to its own folder between two looks of this one.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_home.filePath(u"config"_s));
    // QSettings::setPath() doesn't affect QSettings objects that already exist, so the global
    // settings may be touched only after it. The check of the file name fails if something created
    // the store earlier.
    auto *globalStore = dynamic_cast<GlobalSettingStore *>(Settings::global()->store());
    QVERIFY(globalStore);
    QVERIFY2(globalStore->settings()->fileName().startsWith(m_home.path()),
        qPrintable(globalStore->settings()->fileName()));
    QStandardPaths::setTestModeEnabled(true);
    registerRecordTypes();
    qRegisterMetaType<ApiError>();
    QVERIFY(LoopbackTls::trustAuthority());
    // Where the program's data folder, and so "Downloaded", lies.
    Settings::global()->store()->setValue(u"dataDirectory"_s, m_home.path());
    m_settings = std::make_unique<Settings>(&m_settingStore);
    m_organizer = std::make_unique<Organizer>(m_settings.get());
    // Title only, so the tests can predict names in the download folder.
    m_organizer->setRenameFileFormat(u"%t"_s);
}

// A new service for each row also starts with an empty request list, which the test that counts
// requests relies on.
void TestDocumentFileFetcher::init()
{
    m_service = std::make_unique<WebServiceStandIn>(LoopbackTls::serverConfiguration());
    QVERIFY(m_service->isListening());
    m_files = std::make_unique<XmlApiFilesStandIn>(m_service.get());
    // Frees names used by earlier rows, such as "First.pdf", which would otherwise still be taken.
    // removeRecursively() also returns true when the folder doesn't exist, as before the first
    // download.
    QVERIFY(QDir(Locations::downloadLocation()).removeRecursively());
}

// In reverse order of init(), as m_files was given a pointer to the service.
void TestDocumentFileFetcher::cleanup()
{
    m_files.reset();
    m_service.reset();
}

// Call it after init(): the account carries the address of the current service, so a fetcher is of
// use only within the test that made it. The organiser stays owned by the test class.
std::unique_ptr<DocumentFileFetcher> TestDocumentFileFetcher::newFetcher()
{
    auto fetcher = std::make_unique<DocumentFileFetcher>(m_organizer.get());
    fetcher->setUserAccount(
        Account(u"reader@example.org"_s, Account::hashPassword(u"secret"_s), m_service->url()),
        nullptr);
    return fetcher;
}

void TestDocumentFileFetcher::serveSlowly(const QString &hash, const QByteArray &content)
{
    StandInReply reply = StandInReply::ok(content, "application/pdf");
    // Long enough for a quick download to end first, yet below the 5000 ms that QSignalSpy::wait()
    // and the QTRY macros allow by default. A longer delay would make the waiting tests time out.
    reply.delayMs = 2500;
    m_service->reply("GET", u"/files/"_s + hash, reply);
}

// Hidden files are listed too, so that a leftover partial file with a hidden name would be
// noticed. The names come sorted and without their folder.
QStringList TestDocumentFileFetcher::downloaded() const
{
    return QDir(Locations::downloadLocation()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

void TestDocumentFileFetcher::openReachesViewerOrReportsFailure_data()
{
    QTest::addColumn<QString>("localPath");
    QTest::addColumn<QUrl>("remote");
    QTest::addColumn<bool>("toViewer");
    QTest::addColumn<QString>("failureText");
    QTest::addColumn<QString>("failureDetails");
    // Never created; the rows using it need a path with no file behind it.
    const QString missing = m_dir.filePath(u"missing.pdf"_s);
    QTest::newRow("local pdf") << writeFile(m_dir.filePath(u"here.pdf"_s), pdfBytes) << QUrl()
                               << true << QString() << QString();
    QTest::newRow("missing local file")
        << missing << QUrl() << false << u"Unable to open this file"_s << missing;
    // The local copy is gone but a remote address is known, so the message differs from that of a
    // plain missing file and the details give the URL instead of the path.
    QTest::newRow("only on the web service")
        << missing << QUrl(u"https://files.example.org/1"_s) << false
        << u"kept only on the web service"_s << u"https://files.example.org/1"_s;
    // This file exists and can be read, so the refusal comes from the kind of file and not from a
    // failed lookup.
    QTest::newRow("launcher is not handed to the desktop")
        << writeFile(m_dir.filePath(u"paper.desktop"_s), "[Desktop Entry]\nExec=true\n") << QUrl()
        << false << u"could start a program"_s << u"paper.desktop"_s;
    QTest::newRow("no location at all")
        << QString() << QUrl() << false << u"Unable to open this file"_s << QString();
}

void TestDocumentFileFetcher::openReachesViewerOrReportsFailure()
{
    QFETCH(QString, localPath);
    QFETCH(QUrl, remote);
    QFETCH(bool, toViewer);
    QFETCH(QString, failureText);
    QFETCH(QString, failureDetails);
    const DocumentFile file(
        someHash, localPath.isEmpty() ? QUrl() : QUrl::fromLocalFile(localPath), remote);
    const Document::Pointer document = Document::create();
    document->setFiles({ file });
    // No organiser and no account: nothing in these rows may lead to a download.
    DocumentFileFetcher fetcher(nullptr);
    QSignalSpy viewer(&fetcher, &DocumentFileFetcher::fileForInternalViewer);
    QSignalSpy opened(&fetcher, &DocumentFileFetcher::fileOpened);
    QSignalSpy finished(&fetcher, &DocumentFileFetcher::finished);
    std::unique_ptr<SyncNotification> failure;
    connect(&fetcher, &DocumentFileFetcher::fileOpenFailed, this,
        [&failure](SyncNotification *notification) { failure.reset(notification); });

    fetcher.open(document, DocumentFileFetcher::InternalViewer);

    // Checked straight after open() without running an event loop, so for files that need no
    // download the signals must be emitted before the call returns.
    QCOMPARE(viewer.count(), toViewer ? 1 : 0);
    QCOMPARE(opened.count(), toViewer ? 1 : 0);
    // Emitted once whether the file was opened or not, so a caller can wait for it in both cases.
    QCOMPARE(finished.count(), 1);
    QVERIFY(!fetcher.isFetching());
    QCOMPARE(bool(failure), !toViewer);
    if (failure) {
        QVERIFY2(failure->text().contains(failureText), qPrintable(failure->text()));
        QVERIFY2(
            failure->detailsText().contains(failureDetails), qPrintable(failure->detailsText()));
        QCOMPARE(failure->severity(), 2);
    }
    // Holds for the failing rows as well: asking to open the document marks it as read, whatever
    // comes of it.
    QVERIFY(document->fieldValue<bool>(Document::ReadField));
}

void TestDocumentFileFetcher::downloadedFileComesFirstAndOpens()
{
    // The server's name differs from the title on purpose: the saved file must be named after the
    // title.
    const QString hash = m_files->addContent(pdfBytes, u"server name.pdf"_s);
    // This path is never written; the entry only serves to show that the downloaded file, second
    // in the list, moves ahead of it.
    const DocumentFile local(u"1111111111111111111111111111111111111111"_s,
        QUrl::fromLocalFile(m_dir.filePath(u"other.pdf"_s)), QUrl());
    const DocumentFile remote(hash, QUrl(), m_files->fileUrl(hash));
    const Document::Pointer document = titledDocument(u"On Growth and Form"_s, { local, remote });
    // Ownership is given up here because of enableAutoDelete(); the QPointer lets the test see the
    // deletion without owning the object.
    QPointer<DocumentFileFetcher> fetcher = newFetcher().release(); // deletes itself
    fetcher->enableAutoDelete();
    FetcherWatch watch(fetcher);

    fetcher->open(document, remote, DocumentFileFetcher::InternalViewer);
    QCOMPARE(watch.jobs.size(), 1);
    QVERIFY(fetcher->isFetching());
    QVERIFY(watch.viewer.wait());

    QCOMPARE(watch.jobEnds, QList<int> { 1 });
    // Named by the organiser, in the program's download folder.
    const QString saved = QDir(Locations::downloadLocation()).filePath(u"On Growth and Form.pdf"_s);
    QCOMPARE(downloaded(), QStringList { u"On Growth and Form.pdf"_s });
    QCOMPARE(readAll(saved), pdfBytes);
    const QList<DocumentFile> files = document->files();
    QCOMPARE(files.size(), 2);
    QCOMPARE(files.at(0).hash(), hash);
    // Canonical paths, since the temporary folder may be reached through a symbolic link. Two
    // missing files would both give an empty path, which the content check above rules out.
    QCOMPARE(QFileInfo(files.at(0).localFilePath()).canonicalFilePath(),
        QFileInfo(saved).canonicalFilePath());
    QCOMPARE(files.at(1).hash(), local.hash());
    QCOMPARE(watch.viewer.at(0).at(0).value<DocumentFile>().hash(), hash);
    QVERIFY(watch.failures.empty());
    // The deletion may come only after the viewer signal, hence the wait.
    QTRY_VERIFY(fetcher.isNull());
}

// With the third argument true, remote addresses follow the source: a hash the source knows gets
// its URL, and one it doesn't know loses its own while the entry itself stays in the list.
void TestDocumentFileFetcher::copyWithRemoteUrlsClearsUnknownHashes()
{
    const QString shared = writeFile(m_dir.filePath(u"shared.pdf"_s), pdfBytes);
    const Document::Pointer source = Document::create();
    source->setFiles({ DocumentFile(
        someHash, QUrl::fromLocalFile(shared), QUrl(u"https://files.example.org/3"_s)) });
    const Document::Pointer target = Document::create();
    // Both documents point to the same existing local file, so there is nothing to download and a
    // fetcher without an account will do.
    target->setFiles({ DocumentFile(someHash, QUrl::fromLocalFile(shared), QUrl()),
        DocumentFile(u"3333333333333333333333333333333333333333"_s, QUrl(),
            QUrl(u"https://files.example.org/stale"_s)) });
    DocumentFileFetcher fetcher(nullptr);

    fetcher.copyFiles(source, target, true);

    const QList<DocumentFile> files = target->files();
    QCOMPARE(files.size(), 2);
    QCOMPARE(files.at(0).remoteFile(), QUrl(u"https://files.example.org/3"_s));
    QCOMPARE(files.at(1).remoteFile(), QUrl());
    QVERIFY(!fetcher.isFetching());
}

// The strings select a branch in the test. "missing" has none: no reply is registered for its path
// on the second server.
void TestDocumentFileFetcher::downloadFailureEndsItsOwnJob_data()
{
    QTest::addColumn<QString>("failing"); // what the second file's download meets
    QTest::newRow("bytes that are not the file") << u"wrong bytes"_s;
    QTest::newRow("not on the server") << u"missing"_s;
    QTest::newRow("body cut short") << u"cut"_s;
    QTest::newRow("no web address") << u"ftp"_s;
}

// Two downloads run at once, the good one delayed. The bad one must fail alone, leaving the other
// job, its document and the final finished() signal as they would be without it.
void TestDocumentFileFetcher::downloadFailureEndsItsOwnJob()
{
    QFETCH(QString, failing);
    const QByteArray goodContent = pdfBytes + "good";
    const QString goodHash = m_files->addContent(goodContent, u"good.pdf"_s);
    serveSlowly(goodHash, goodContent);
    const QByteArray badContent = pdfBytes + "bad";
    const QString badHash = sha1(badContent);
    // Another server, so that a connection it breaks is not one the good download uses.
    WebServiceStandIn badServer(LoopbackTls::serverConfiguration());
    QUrl badUrl = badServer.url(u"/files/"_s + badHash);
    // A complete and successful reply whose SHA-1 isn't the one asked for, so only a check of the
    // content can reject it.
    if (failing == u"wrong bytes"_s) {
        badServer.reply("GET", badUrl.path(), StandInReply::ok(pdfBytes + "other"));
    } else if (failing == u"cut"_s) {
        StandInReply cut = StandInReply::ok(badContent);
        // The whole body has 18 bytes: 15 of pdfBytes and 3 of "bad".
        cut.cutAfter = 5;
        badServer.reply("GET", badUrl.path(), cut);
    } else if (failing == u"ftp"_s) {
        badUrl.setScheme(u"ftp"_s);
    }
    const DocumentFile good(goodHash, QUrl(), m_files->fileUrl(goodHash));
    const DocumentFile bad(badHash, QUrl(), badUrl);
    const Document::Pointer first = titledDocument(u"First"_s, { good });
    const Document::Pointer second = titledDocument(u"Second"_s, { bad });
    const auto fetcher = newFetcher();
    FetcherWatch watch(fetcher.get());

    // The order of the calls fixes the indexes: job 0 is the good download, job 1 the bad one.
    fetcher->fetch(first, good);
    fetcher->fetch(second, bad);
    QCOMPARE(watch.jobs.size(), 2);
    QTRY_COMPARE(int(watch.failures.size()), 1);

    // Only true while the good reply is still held back; without serveSlowly() job 0 could have
    // ended already.
    QCOMPARE(watch.jobEnds, (QList<int> { 0, 1 }));
    QVERIFY(fetcher->isFetching());
    QCOMPARE(watch.failures.front()->severity(), 2);
    QVERIFY(!watch.failures.front()->text().isEmpty());
    // The entry keeps its hash and remote address and gains no local path.
    QCOMPARE(second->files(), QList<DocumentFile> { bad });

    // Waits for a new emission, so finished() must not have come with the failure alone but only
    // once the last job ended.
    QVERIFY(watch.finished.wait());
    QCOMPARE(watch.jobEnds, (QList<int> { 1, 1 }));
    QCOMPARE(readAll(first->files().constFirst().localFilePath()), goodContent);
    // Nothing of the failed file is left, whole or in part.
    QCOMPARE(downloaded(), QStringList { u"First.pdf"_s });
    QCOMPARE(int(watch.failures.size()), 1);
}

// The second file arrives before the first. A fetcher that paired finished downloads with files by
// order would swap their contents, and both share one title, so their names must be kept apart
// too.
void TestDocumentFileFetcher::filesOfOneDocumentKeepTheirOwnContent()
{
    const QByteArray slowContent = pdfBytes + "slow";
    const QByteArray quickContent = pdfBytes + "quick";
    const QString slowHash = m_files->addContent(slowContent, u"a.pdf"_s);
    const QString quickHash = m_files->addContent(quickContent, u"b.pdf"_s);
    serveSlowly(slowHash, slowContent);
    const Document::Pointer source = titledDocument(u"Merged"_s,
        { DocumentFile(slowHash, QUrl(), m_files->fileUrl(slowHash)),
            DocumentFile(quickHash, QUrl(), m_files->fileUrl(quickHash)) });
    const Document::Pointer destination = titledDocument(u"Kept"_s,
        { DocumentFile(slowHash, QUrl(), m_files->fileUrl(slowHash)),
            DocumentFile(quickHash, QUrl(), m_files->fileUrl(quickHash)) });
    const auto fetcher = newFetcher();
    FetcherWatch watch(fetcher.get());

    fetcher->copyFiles(source, destination);
    // One job for each file of the source.
    QCOMPARE(watch.jobs.size(), 2);
    QVERIFY(watch.finished.wait());
    QTRY_VERIFY(!fetcher->isFetching());

    for (const Document::Pointer &document : { source, destination }) {
        const QList<DocumentFile> files = document->files();
        QCOMPARE(files.size(), 2);
        for (const DocumentFile &file : files) {
            // Checked by content and not by name, as the test leaves open how two files of the
            // same title are named.
            QCOMPARE(sha1(readAll(file.localFilePath())), file.hash());
            // Without the third argument of copyFiles() the destination gets the local copy and no
            // remote address.
            if (document == destination)
                QVERIFY(file.remoteFile().isEmpty());
        }
    }
    // Copying must not open anything, although it downloads.
    QVERIFY(watch.viewer.isEmpty());
    QVERIFY(watch.failures.empty());
}

// Canceling marks the job but doesn't stop the transfer: the source still gets its file, and only
// the copy to the destination is dropped.
void TestDocumentFileFetcher::canceledCopyStillDeliversTheFiles()
{
    const QString hash = m_files->addContent(pdfBytes + "canceled", u"c.pdf"_s);
    serveSlowly(hash, pdfBytes + "canceled");
    const DocumentFile remote(hash, QUrl(), m_files->fileUrl(hash));
    const Document::Pointer source = titledDocument(u"Source"_s, { remote });
    const Document::Pointer destination = titledDocument(u"Destination"_s, { remote });
    const auto fetcher = newFetcher();
    FetcherWatch watch(fetcher.get());

    fetcher->copyFiles(source, destination);
    QVERIFY(fetcher->isFetching());
    // Comes while the reply is still delayed, so the download is certain to be under way and not
    // finished.
    fetcher->cancel();
    QVERIFY(watch.jobs.first()->isCanceled());
    QVERIFY(watch.finished.wait());

    QCOMPARE(watch.finished.count(), 1);
    QVERIFY(!fetcher->isFetching());
    QCOMPARE(readAll(source->files().constFirst().localFilePath()), pdfBytes + "canceled");
    QCOMPARE(destination->files(), QList<DocumentFile> { remote }); // nothing copied
}

void TestDocumentFileFetcher::sameContentOfTwoDocumentsIsFetchedOnce()
{
    const QByteArray content = pdfBytes + "shared";
    const QString hash = m_files->addContent(content, u"shared.pdf"_s);
    const DocumentFile remote(hash, QUrl(), m_files->fileUrl(hash));
    const Document::Pointer first = titledDocument(u"First"_s, { remote });
    const Document::Pointer second = titledDocument(u"Second"_s, { remote });
    const Document::Pointer destination = titledDocument(u"Merged"_s, { remote });
    const auto fetcher = newFetcher();
    FetcherWatch watch(fetcher.get());

    // Each document is entitled to a job, but the equal hash and address must lead to a single
    // request, whose result serves both jobs and the destination.
    fetcher->copyFiles({ { remote, first }, { remote, second } }, destination);
    QCOMPARE(watch.jobs.size(), 2);
    QVERIFY(watch.finished.wait());

    QCOMPARE(watch.finished.count(), 1);
    QCOMPARE(watch.jobEnds, (QList<int> { 1, 1 }));
    QCOMPARE(m_service->requests().size(), 1);
    for (const Document::Pointer &document : { first, second, destination })
        QCOMPARE(readAll(document->files().constFirst().localFilePath()), content);
    QVERIFY(watch.failures.empty());
}

void TestDocumentFileFetcher::progressGoesToTheOldestJob()
{
    // 200015 bytes: sent in pieces of 50000, that makes four full pieces and a last one of 15,
    // about 50 ms apart.
    const QByteArray content = pdfBytes + QByteArray(200000, 'x');
    const QString hash = m_files->addContent(content, u"big.pdf"_s);
    StandInReply trickled = StandInReply::ok(content);
    trickled.trickleBytes = 50000;
    trickled.trickleIntervalMs = 50;
    m_service->reply("GET", u"/files/"_s + hash, trickled);
    const auto fetcher = newFetcher();
    FetcherWatch watch(fetcher.get());

    fetcher->fetch(
        titledDocument(u"Big"_s, {}), DocumentFile(hash, QUrl(), m_files->fileUrl(hash)));
    // Attached after fetch() without missing anything, as no reply can arrive before the event
    // loop runs. The spy keeps its records even when the job is deleted.
    QSignalSpy progress(watch.jobs.first().data(), &WorkerJob::progressChanged);
    QVERIFY(watch.finished.wait());

    // Not an exact number, because the network layer may join several pieces into one report. Only
    // the last report is fixed: both values equal the full size.
    QVERIFY(progress.count() >= 2);
    QCOMPARE(progress.last().at(0).toInt(), int(content.size()));
    QCOMPARE(progress.last().at(1).toInt(), int(content.size()));
}

QTEST_GUILESS_MAIN(TestDocumentFileFetcher)
#include "tst_DocumentFileFetcher.moc"
