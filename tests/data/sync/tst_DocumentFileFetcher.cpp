/*
 * Drives a DocumentFileFetcher through opening, downloading and copying the files of a document,
 * then checks its signals and the document's file list. The paths point into one temporary
 * directory shared by the test functions, which is why they use different file names. When no
 * download is needed, the outcome is there as soon as open returns, so spies and slots must be
 * connected before the call. With a download, the fetcher stays busy until the test itself reports
 * that the file has arrived.
 */
#include "RecordTestSupport.h"

#include <data/records/Document.h>
#include <data/records/DocumentFile.h>
#include <data/sync/DocumentFileFetcher.h>
#include <data/sync/SyncNotification.h>

#include <QFile>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString someHash = u"2fd4e1c67a2d28fced849ee1bb76e7391b93eb12"_s;

// Downloads whatever it is asked for; the test says when a download has arrived.
class DownloadingFetcher final : public DocumentFileFetcher
{
public:
    using DocumentFileFetcher::DocumentFileFetcher;
    using DocumentFileFetcher::downloadCompleted;

protected:
    // Lets open start a download for a file that has only a remote address. The plain fetcher in
    // the tests below reports a failure for such a file.
    bool canDownload() const override { return true; }
};

// Returns the path it was given, or an empty string if the file could not be opened or was written
// short. The content is on disk when the caller gets the path, because the QFile closes on return.
QString writeFile(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return {};
    return path;
}

const QByteArray pdfBytes = QByteArrayLiteral("%PDF-1.4\n%%EOF\n");

} // namespace

class TestDocumentFileFetcher : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void openReachesViewerOrReportsFailure_data();
    void openReachesViewerOrReportsFailure();
    void downloadedFileComesFirstAndOpens();
    void copyWithRemoteUrlsClearsUnknownHashes();

private:
    // Removed with its contents when the test object is destroyed, so files written by one test
    // function are still there for the next.
    QTemporaryDir m_dir;
};

void TestDocumentFileFetcher::initTestCase()
{
    registerRecordTypes();
    QVERIFY(m_dir.isValid());
}

void TestDocumentFileFetcher::openReachesViewerOrReportsFailure_data()
{
    QTest::addColumn<QString>("localPath");
    QTest::addColumn<QUrl>("remote");
    QTest::addColumn<bool>("toViewer");
    QTest::addColumn<QString>("failureText");
    QTest::addColumn<QString>("failureDetails");
    // This path is never written to, so it is a well-formed location without a file behind it.
    const QString missing = m_dir.filePath(u"missing.pdf"_s);
    QTest::newRow("local pdf") << writeFile(m_dir.filePath(u"here.pdf"_s), pdfBytes) << QUrl()
                               << true << QString() << QString();
    QTest::newRow("missing local file")
        << missing << QUrl() << false << u"Unable to open this file"_s << missing;
    QTest::newRow("only on the web service")
        << missing << QUrl(u"https://files.example.org/1"_s) << false
        << u"kept only on the web service"_s << u"https://files.example.org/1"_s;
    // The file exists and can be read, so the refusal comes from its kind and not from a failed
    // open.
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
    DocumentFileFetcher fetcher(nullptr);
    QSignalSpy viewer(&fetcher, &DocumentFileFetcher::fileForInternalViewer);
    QSignalSpy opened(&fetcher, &DocumentFileFetcher::fileOpened);
    QSignalSpy finished(&fetcher, &DocumentFileFetcher::finished);
    // Takes ownership of the notification the fetcher hands out, so it is deleted even when a
    // failed check leaves the function early.
    std::unique_ptr<SyncNotification> failure;
    connect(&fetcher, &DocumentFileFetcher::fileOpenFailed, this,
        [&failure](SyncNotification *notification) { failure.reset(notification); });

    fetcher.open(document, DocumentFileFetcher::InternalViewer);

    QCOMPARE(viewer.count(), toViewer ? 1 : 0);
    QCOMPARE(opened.count(), toViewer ? 1 : 0);
    // Finished comes exactly once whether the file reached the viewer or not.
    QCOMPARE(finished.count(), 1);
    QVERIFY(!fetcher.isFetching());
    QCOMPARE(bool(failure), !toViewer);
    if (failure) {
        QVERIFY2(failure->text().contains(failureText), qPrintable(failure->text()));
        QVERIFY2(
            failure->detailsText().contains(failureDetails), qPrintable(failure->detailsText()));
        QCOMPARE(failure->severity(), 2);
    }
    // The document counts as read even in the rows where opening failed.
    QVERIFY(document->fieldValue<bool>(Document::ReadField));
}

void TestDocumentFileFetcher::downloadedFileComesFirstAndOpens()
{
    const QString saved = writeFile(m_dir.filePath(u"downloaded.pdf"_s), pdfBytes);
    const DocumentFile local(u"1111111111111111111111111111111111111111"_s,
        QUrl::fromLocalFile(m_dir.filePath(u"other.pdf"_s)), QUrl());
    const DocumentFile remote(someHash, QUrl(), QUrl(u"https://files.example.org/2"_s));
    const Document::Pointer document = Document::create();
    document->setFiles({ local, remote });
    // A QPointer, because an owning pointer would delete the fetcher a second time. It turns null
    // when the object goes, which the last check relies on.
    QPointer<DownloadingFetcher> fetcher = new DownloadingFetcher(nullptr); // deletes itself
    fetcher->enableAutoDelete();
    QSignalSpy started(fetcher.data(), &DocumentFileFetcher::fileDownloadStarted);
    QSignalSpy viewer(fetcher.data(), &DocumentFileFetcher::fileForInternalViewer);

    // Nothing may reach the viewer yet: the download has been announced but has not arrived.
    fetcher->open(document, remote, DocumentFileFetcher::InternalViewer);
    QCOMPARE(started.count(), 1);
    QVERIFY(fetcher->isFetching());
    QCOMPARE(viewer.count(), 0);

    fetcher->downloadCompleted(document, QUrl::fromLocalFile(saved));
    QCOMPARE(viewer.count(), 1);
    const QList<DocumentFile> files = document->files();
    QCOMPARE(files.size(), 2);
    // The list was local, remote. The downloaded entry keeps its hash, gains a local path and
    // moves to the front, and the size stays 2 because no entry is added.
    QCOMPARE(files.at(0).hash(), someHash);
    QCOMPARE(files.at(0).localFilePath(), saved);
    QCOMPARE(files.at(1).hash(), local.hash());
    QCOMPARE(viewer.at(0).at(0).value<DocumentFile>().localFilePath(), saved);
    // Waits with the event loop running, since the fetcher need not be gone when downloadCompleted
    // returns.
    QTRY_VERIFY(fetcher.isNull());
}

void TestDocumentFileFetcher::copyWithRemoteUrlsClearsUnknownHashes()
{
    const QString shared = writeFile(m_dir.filePath(u"shared.pdf"_s), pdfBytes);
    const Document::Pointer source = Document::create();
    source->setFiles({ DocumentFile(
        someHash, QUrl::fromLocalFile(shared), QUrl(u"https://files.example.org/3"_s)) });
    const Document::Pointer target = Document::create();
    // The first hash is known to the source and takes over its address ending in 3. The second is
    // unknown there, so its stale address is cleared while the entry itself stays.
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

QTEST_GUILESS_MAIN(TestDocumentFileFetcher)
#include "tst_DocumentFileFetcher.moc"
