/*
 * Drives ImportExportManager through whole imports and exports, on files written for each case, a
 * local web server and an in-memory library. A call to the manager hands back a job or null, and
 * the job then works while the event loop turns, reporting by signals. So the tests attach their
 * spies first, wait for finished, and only then look at documents, errors or written files. Small
 * plug-ins and a post-processor defined here record calls and threads; they reach the manager
 * through a registry that is declared before it and so outlives it. The tests share one temporary
 * folder and keep apart by using their own sub-folders or file names in it.
 */
#include "ImportTestSupport.h"

#include <common/HttpTestServer.h>
#include <common/SpecialFiles.h>

#include <data/models/DocumentsModel.h>
#include <data/records/DocumentCopyMovePolicy.h>
#include <data/store/DocumentBatchWriter.h>
#include <importExport/DefaultImportPlugin.h>
#include <importExport/ExportJob.h>
#include <importExport/ExportPlugin.h>
#include <importExport/ImportExportManager.h>
#include <importExport/ImportFolderJob.h>
#include <importExport/ImportJob.h>
#include <importExport/ImportJobCollection.h>
#include <importExport/ImportPluginRegistry.h>
#include <importExport/ImportPostProcessor.h>
#include <shared/Locations.h>

#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

using Errors = QList<ImportExportManager::ImportError>;

// Records the documents it is given and the order of its calls among other listeners.
class RecordingPostProcessor final : public ImportPostProcessor
{
public:
    // The list is borrowed, not owned: the test also appends to it from its own handler, so the
    // relative order of the two listeners can be read off one list. It has to outlive the
    // processor.
    explicit RecordingPostProcessor(QStringList *order)
        : m_order(order)
    {
    }
    void process(const QList<Document::Pointer> &documents) override
    {
        m_order->append(u"post-processor"_s);
        processed += documents;
    }
    // Grows over all calls, so a processor that was called twice for one import would show the
    // documents twice.
    QList<Document::Pointer> processed;

private:
    QStringList *m_order;
};

// Writes one line per document, made of uuid, title and citation key, so that a test can compare
// the whole file as text. It also stands in for the user and for a slow key maker: a document
// titled "cancel" cancels the job in mid-file, and a delay can hold back the keys.
class TitleExportPlugin final : public ExportPlugin
{
public:
    TitleExportPlugin()
        : ExportPlugin(u"titles"_s)
    {
        setTitle(u"Titles"_s);
        // The pattern is what ties a file name to this writer. It is in lower case, yet a test
        // exports to "out.XML" and expects this plug-in to be picked.
        setUrlPattern(WildcardPattern(u"*.xml"_s));
    }
    void exportDocuments(WorkerJob *job, QIODevice *device,
        const QList<Document::Pointer> &documents, const QHash<QString, QString> &) override
    {
        for (const Document::Pointer &document : documents) {
            // The user's Cancel, pressed while the file is being written.
            if (document->fieldValue<QString>(Document::TitleField) == u"cancel"_s)
                job->cancel();
            // Checked after the title test and before the write, so the document titled "cancel"
            // leaves no line itself. With the titles d0, cancel, d2 only the line for d0 goes to
            // the device, which gives the cancelled export a part-written output to throw away.
            if (job->isCanceled())
                return;
            device->write(document->uuid().toUtf8() + ' '
                + document->fieldValue<QString>(Document::TitleField).toUtf8() + ' '
                + document->fieldValue<QString>(Document::CitationKeyField).toUtf8() + '\n');
        }
    }
    // Declares that documents need citation keys before they are written. The export tests rely on
    // it: a document without a key is expected to have one both in the file and in the library.
    bool requiresCitationKeys() const override { return true; }
    // Numbers a new key by the size of the set of keys in use and adds it to the set, so the next
    // one differs. With one document already keyed "given" the set holds one entry: the first
    // document without a key gets key1, the set grows to two, and the next gets key2.
    void generateCitationKeys(
        QSet<QString> *keys, const QList<Document::Pointer> &documents) const override
    {
        // The method is const, as the interface asks, so the fields it records into are mutable.
        keysThread = QThread::currentThread();
        if (keysDelayMilliseconds > 0)
            QThread::msleep(keysDelayMilliseconds);
        for (const Document::Pointer &document : documents) {
            // Documents that have a key are passed over. That keeps keys set by the user, and it
            // gives an object listed twice just one key, since its second turn finds the key from
            // the first.
            if (document->fieldValue<QString>(Document::CitationKeyField).isEmpty()) {
                const QString key = u"key%1"_s.arg(keys->size());
                keys->insert(key);
                document->setFieldValue(Document::CitationKeyField, key);
            }
        }
        // Set after the loop, so true means that the whole list was handled and not just that the
        // work had begun.
        keysMade = true;
    }
    // Where the keys were last made, and whether they were all made.
    mutable QThread *keysThread = nullptr;
    // Atomic because the worker making the keys sets it while the test's thread reads it.
    mutable std::atomic<bool> keysMade = false;
    // Zero means no pause. It has to be set before the export starts, as the worker reads it
    // without any lock.
    unsigned long keysDelayMilliseconds = 0;
};

// Takes the files that start with "REC", seen by content only, and notes the threads that ask it.
class RecordPlugin final : public ImportPlugin
{
public:
    // No URL pattern is set here, so a file name gives no hint for this format and canImportFrom
    // has to look at the bytes.
    RecordPlugin()
        : ImportPlugin(u"records"_s, ReferenceFormat)
    {
    }
    bool canImportFrom(QIODevice *device) const override
    {
        testThreads.append(QThread::currentThread());
        // peek leaves the read position where it was, so importDocuments can still read the
        // content from its first byte, "REC" included.
        return device->peek(3) == "REC";
    }
    QList<Document::Pointer> importDocuments(ImportJob *, QIODevice *device) override
    {
        const Document::Pointer document = Document::create();
        document->setFieldValue(Document::TitleField, QString::fromUtf8(device->readAll()));
        return { document };
    }
    // Filled on the threads that ask and not guarded by a lock. The test runs its two jobs one
    // after the other and reads the list when both have finished.
    mutable QList<QThread *> testThreads;
};

// Waits for the job's end and returns its documents (empty when it completed none).
QList<Document::Pointer> waitForImport(ImportJob *job)
{
    // Both spies are attached before the event loop runs, so neither signal can slip by. The
    // documents are taken from the spy's copy of the signal's arguments and not from the job. A
    // job that has not finished within 20 seconds also gives an empty list, so a caller that
    // expects documents fails on their number.
    QSignalSpy completed(job, &ImportJob::importCompleted);
    QSignalSpy finished(job, &WorkerJob::finished);
    if (!finished.wait(20000))
        return {};
    return completed.isEmpty() ? QList<Document::Pointer>()
                               : completed.first().at(0).value<QList<Document::Pointer>>();
}

// Keeps two cases apart that are easily mixed up: "(none)" means that no plug-in took the file,
// while an empty name belongs to the catch-all plug-in, which did take it.
QString formatOf(const ImportJob *job)
{
    return job && job->plugin() ? job->plugin()->formatName() : u"(none)"_s;
}

} // namespace

// Each private slot is run by Qt Test as a test of its own, and a slot whose name ends in _data
// fills the table for the test of the same name. A new test has to be declared here to be run at
// all.
class TestImportExportManager : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void choosesThePlugin_data();
    void choosesThePlugin();
    void catchAllImportLandsInTheTargetFilter();
    void fileAlreadyInTheLibraryIsNotImportedAgain();
    void movedFileAddedAgainIsLinkedWhereItIsNow();
    void jobOutlivesItsManager();
    void failuresAreReported_data();
    void failuresAreReported();
    void urlNoPluginTakes_data();
    void urlNoPluginTakes();
    void webFileIsDownloadedThenImported_data();
    void webFileIsDownloadedThenImported();
    void aDownloadEndingInAnErrorEndsTheJob_data();
    void aDownloadEndingInAnErrorEndsTheJob();
    void importFilesSkipsRefusedFiles_data();
    void importFilesSkipsRefusedFiles();
    void specialFilesAreNeverOpened_data();
    void specialFilesAreNeverOpened();
    void contentIsJudgedOnTheImportThread();
    void sameFileIsRefusedUntilItsJobFinishes();
    void pastedTextIsNeverRefused();
    void postProcessorsRunBeforeTheCallersHandlers();
    void folderScan_data();
    void folderScan();
    void folderScanCanBeCancelled();
    void nameFilters();
    void exportPicksTheWriterByName();
    void cancelledExportLeavesTheFileAsItWas();
    void keysMadeForTheExportReachTheLibrary_data();
    void keysMadeForTheExportReachTheLibrary();
    void managerGoneWaitsForTheExportsCopies();
    void secondManagerSharesThePlugins();

private:
    // Lives as long as the test object and is removed with everything in it when that goes. Files
    // from earlier tests are still there for later ones, hence the separate sub-folders and names.
    QTemporaryDir m_dir;
};

void TestImportExportManager::initTestCase()
{
    // Comes first so that standard paths asked for afterwards lead to Qt's test locations and not
    // to the user's own data. If this function fails, Qt Test runs none of the tests.
    QStandardPaths::setTestModeEnabled(true);
    registerRecordTypes();
    QVERIFY(m_dir.isValid());
}

void TestImportExportManager::choosesThePlugin_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("allowAnyFile");
    // The format column has three kinds of value: a plug-in's format name, an empty string for the
    // catch-all, and "(none)" when the file is refused.
    QTest::addColumn<QString>("format"); // "(none)": refused
    // The bytes are not a PDF, so this row can only pass when the name decides, whatever its case.
    // The row named notes.txt shows the other side: there the PDF bytes win over the name.
    QTest::newRow("PDF by name, any case")
        << u"Paper.PDF"_s << QByteArray("not really") << false << u"pdf"_s;
    QTest::newRow("PDF by content") << u"scan"_s << pdfBytes() << false << u"pdf"_s;
    QTest::newRow("PDF content named .txt") << u"notes.txt"_s << pdfBytes() << false << u"pdf"_s;
    QTest::newRow("BibTeX by name, any case")
        << u"refs.BIB"_s << QByteArray("% empty") << false << u"bibtex"_s;
    QTest::newRow("BibTeX by content")
        << u"refs.txt"_s << QByteArray("@Article{k, title={T}}") << false << u"bibtex"_s;
    QTest::newRow("prose, catch-all allowed")
        << u"notes.txt"_s << QByteArray("words") << true << QString();
    QTest::newRow("prose, catch-all refused")
        << u"notes.txt"_s << QByteArray("words") << false << u"(none)"_s;
    QTest::newRow("unknown kind refused")
        << u"c.docx"_s << QByteArray("PK") << false << u"(none)"_s;
}

void TestImportExportManager::choosesThePlugin()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, allowAnyFile);
    QFETCH(QString, format);
    // The row's name serves as the folder, so the rows that share the name notes.txt do not
    // overwrite each other.
    const QString path
        = writeFile(m_dir.filePath(QString::fromLatin1(QTest::currentDataTag())), name, content);
    ImportExportManager manager;
    // Starts with a value the call is not expected to leave, so the comparison below proves that
    // the manager sets the error on success too.
    ImportExportManager::ImportError error = ImportExportManager::UnsupportedFormatError;
    // A local file is always taken on: what its name leaves open, the job reads off this thread.
    std::unique_ptr<ImportJob> job(manager.importFromFile(path, allowAnyFile, &error));
    QVERIFY(job);
    QCOMPARE(error, ImportExportManager::NoImportError);
    // baseName stops at the first dot, so Paper.PDF is shown to the user as "Paper".
    QCOMPARE(job->friendlyName(), QFileInfo(path).baseName());
    // The result is not used: a refused file ends with no documents, and the "not really" PDF need
    // not yield any. What counts is the plug-in the job has settled on, which is known for certain
    // only once it has finished.
    waitForImport(job.get());
    QCOMPARE(formatOf(job.get()), format);
    if (format == u"(none)"_s)
        QCOMPARE(job->error(), ImportJob::NoDocumentsRead);
}

void TestImportExportManager::catchAllImportLandsInTheTargetFilter()
{
    const QByteArray bytes("plain words of a paper draft");
    // Two dots in the name on purpose. The title expected further down is "draft", cut at the
    // first dot, and not "draft.v2".
    const QString path = writeFile(m_dir.filePath(u"catchall"_s), u"draft.v2.txt"_s, bytes);
    MemoryLibrary library;
    DocumentCopyMovePolicy policy(nullptr);
    ImportExportManager manager;
    ImportJob *job = manager.importFromFile(path, true);
    QVERIFY(job);
    // The collection is given a plain pointer and nothing here deletes the job, so the job has to
    // delete itself when it ends.
    job->setAutoDelete(true);
    ImportJobCollection collection({ job }, library.folder, &policy, &library.store);
    // allJobsFinished carries the documents of the collection's jobs in one list. By then they are
    // expected to be filed as well: the folder's filter accepts the document and its group is the
    // library's.
    QSignalSpy finished(&collection, &ImportJobCollection::allJobsFinished);
    QVERIFY(finished.wait(20000));

    const QList<Document::Pointer> documents
        = finished.first().at(0).value<QList<Document::Pointer>>();
    QCOMPARE(documents.size(), 1);
    const Document::Pointer document = documents.first();
    QCOMPARE(document->fieldValue<QString>(Document::TitleField), u"draft"_s);
    QCOMPARE(document->files().size(), 1);
    // Title, content hash and local path are what the catch-all can tell about a file it cannot
    // read as a document. The path is the original one, so the file was linked where it lies and
    // not copied.
    QCOMPARE(document->files().first().hash(), sha1Hex(bytes));
    QCOMPARE(document->files().first().localFilePath(), path);
    QVERIFY(library.folder->accepts(document));
    QCOMPARE(document->group(), library.group);
}

void TestImportExportManager::fileAlreadyInTheLibraryIsNotImportedAgain()
{
    // The same bytes under another name: the library's copy is found by its hash, from the
    // import thread, through the documents model.
    const QString original = writeFile(m_dir.filePath(u"known"_s), u"a.pdf"_s, pdfBytes());
    const QString copy = writeFile(m_dir.filePath(u"known/other"_s), u"b.pdf"_s, pdfBytes());
    MemoryLibrary library;
    // The library entry holds the hash of the same bytes but the path of a.pdf, so b.pdf can match
    // it by content alone.
    const Document::Pointer known = library.addDocument(
        u"known"_s, { DocumentFile(sha1Hex(pdfBytes()), QUrl::fromLocalFile(original), QUrl()) });
    DocumentsModel model(&library.store, nullptr);
    ImportExportManager manager;
    manager.setDocumentsModel(&model);

    std::unique_ptr<ImportJob> job(manager.importFromFile(copy, true));
    QVERIFY(job);
    QSignalSpy existing(job.get(), &ImportJob::importExistingDocuments);
    // A file that is already known is not a failure: the job completes with no new documents and
    // names the existing ones by uuid, once in a signal and again through existingDocumentsUuids
    // for those who ask later.
    QVERIFY(waitForImport(job.get()).isEmpty());
    QCOMPARE(existing.count(), 1);
    QCOMPARE(existing.first().at(0).toStringList(), QStringList { known->uuid() });
    QCOMPARE(job->existingDocumentsUuids(), QStringList { known->uuid() });
}

// The library's copy was moved or renamed outside the program: adding the file again points the
// document at it instead of leaving it missing.
void TestImportExportManager::movedFileAddedAgainIsLinkedWhereItIsNow()
{
    // The extra bytes give this file a hash of its own, different from that of the plain PDF the
    // other tests use.
    const QByteArray bytes = pdfBytes() + "moved";
    // This path is never created. The library's document points at it, which is how a file moved
    // outside the program looks from the inside.
    const QString gone = m_dir.filePath(u"moved/old name.pdf"_s);
    const QString present
        = writeFile(m_dir.filePath(u"moved/elsewhere"_s), u"new name.pdf"_s, bytes);
    MemoryLibrary library;
    const Document::Pointer known = library.addDocument(
        u"known"_s, { DocumentFile(sha1Hex(bytes), QUrl::fromLocalFile(gone), QUrl()) });
    DocumentsModel model(&library.store, nullptr);
    DocumentCopyMovePolicy policy(nullptr);
    ImportExportManager manager;
    manager.setDocumentsModel(&model);

    ImportJob *job = manager.importFromFile(present, true);
    QVERIFY(job);
    job->setAutoDelete(true);
    ImportJobCollection collection({ job }, library.folder, &policy, &library.store);
    QSignalSpy finished(&collection, &ImportJobCollection::allJobsFinished);
    QVERIFY(finished.wait(20000));
    // The collection reports the known document itself, not a new one, and its file list still has
    // one entry: the old path was replaced and no second file was added.
    QCOMPARE(finished.first().at(0).value<QList<Document::Pointer>>(), { known });
    QCOMPARE(known->files().size(), 1);
    QCOMPARE(known->files().first().localFilePath(), present);
    QVERIFY(library.folder->accepts(known));
}

void TestImportExportManager::jobOutlivesItsManager()
{
    const QString path = writeFile(m_dir.filePath(u"orphan"_s), u"a.pdf"_s, pdfBytes() + "o");
    MemoryLibrary library;
    DocumentsModel model(&library.store, nullptr);
    auto manager = std::make_unique<ImportExportManager>();
    manager->setDocumentsModel(&model);
    // Owned by the test and not by the manager, so that resetting the manager below cannot take
    // the job with it.
    std::unique_ptr<ImportJob> job(manager->importFromFile(path, true));
    QVERIFY(job);
    manager.reset(); // the jobs it started go on
    // The job has to notice that its manager is gone and answer null. A pointer kept as it was
    // would dangle during the rest of the import.
    QVERIFY(!job->manager());
    QCOMPARE(waitForImport(job.get()).size(), 1);
}

void TestImportExportManager::failuresAreReported_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("allowAnyFile");
    QTest::newRow("missing PDF") << u"gone.pdf"_s << false;
    QTest::newRow("missing file of no kind") << u"gone.bin"_s << true;
    QTest::newRow("folder named as a PDF") << u"folder.pdf"_s << false;
}

void TestImportExportManager::failuresAreReported()
{
    QFETCH(QString, name);
    QFETCH(bool, allowAnyFile);
    const QString folder = m_dir.filePath(u"failures"_s);
    // Creates a folder whose name ends in .pdf, along with its parent. The other two rows name
    // files that are never created.
    QDir().mkpath(folder + u"/folder.pdf"_s);
    ImportExportManager manager;
    std::unique_ptr<ImportJob> job(
        manager.importFromFile(QDir(folder).filePath(name), allowAnyFile));
    // Even a path that cannot be read gives a job and not null. The problem is reported later by
    // signal, so a caller has to listen to importError as well as check the returned pointer.
    QVERIFY(job);
    QSignalSpy errors(job.get(), &ImportJob::importError);
    QSignalSpy completed(job.get(), &ImportJob::importCompleted);
    QSignalSpy finished(job.get(), &WorkerJob::finished);
    QVERIFY(finished.wait(20000));
    // Exactly one error and no importCompleted: a failed job does not also report an empty
    // success.
    QCOMPARE(errors.count(), 1);
    QCOMPARE(errors.first().at(0).value<ImportJob::Error>(), ImportJob::CannotReadFile);
    QCOMPARE(completed.count(), 0);
}

void TestImportExportManager::urlNoPluginTakes_data()
{
    QTest::addColumn<QUrl>("url");
    QTest::addColumn<bool>("allowAnyFile");
    // The catch-all is allowed in this row and the address is still refused, so allowAnyFile does
    // not open the way for schemes that the manager does not handle.
    QTest::newRow("folder-like URL, other scheme") << QUrl(u"ftp://example.org/papers/"_s) << true;
    QTest::newRow("unknown kind, other scheme") << QUrl(u"ftp://example.org/a.docx"_s) << false;
}

void TestImportExportManager::urlNoPluginTakes()
{
    QFETCH(QUrl, url);
    QFETCH(bool, allowAnyFile);
    ImportExportManager manager;
    // Set to the opposite of what is expected, so the comparison fails if the manager leaves it
    // alone. Unlike a local file, such an address is refused at once with null, and no job stays
    // registered for it.
    ImportExportManager::ImportError error = ImportExportManager::NoImportError;
    QVERIFY(!manager.importFromUrl(url, allowAnyFile, &error));
    QCOMPARE(error, ImportExportManager::UnsupportedFormatError);
    QVERIFY(!manager.importJobForUrl(url));
}

void TestImportExportManager::webFileIsDownloadedThenImported_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("contentType");
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("title"); // "<hash>" for the content hash
    QTest::newRow("named as a PDF") << u"/files/paper.pdf"_s << QByteArray("application/pdf")
                                    << u"pdf"_s << u"paper @ 127.0.0.1"_s;
    QTest::newRow("PDF by its type, no name")
        << u"/files/"_s << QByteArray("application/pdf") << u"pdf"_s << u"<hash> @ 127.0.0.1"_s;
    // The empty format stands for the catch-all. The import is started with allowAnyFile false, so
    // a web page is taken by it even without that permission.
    QTest::newRow("unknown kind") << u"/files/page"_s << QByteArray("text/html") << QString()
                                  << u"page @ 127.0.0.1"_s;
}

void TestImportExportManager::webFileIsDownloadedThenImported()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, contentType);
    QFETCH(QString, format);
    QFETCH(QString, title);
    // The path is added to the PDF bytes so that the rows differ in content. Downloads are stored
    // under their hash, and equal bodies would end up under the same name.
    const QByteArray body = contentType == "application/pdf" ? pdfBytes() + path.toUtf8()
                                                             : QByteArray("<p>a page</p>");
    HttpTestServer server;
    QVERIFY(server.isListening());
    server.setResponse(path, { body, contentType, {} });
    ImportExportManager manager;
    const QUrl url = server.url(path);
    std::unique_ptr<ImportJob> job(manager.importFromUrl(url, false));
    QVERIFY(job);
    // The job is registered under the address as soon as it is created, before anything has been
    // downloaded.
    QCOMPARE(manager.importJobForUrl(url), job.get());

    const QList<Document::Pointer> documents = waitForImport(job.get());
    QCOMPARE(formatOf(job.get()), format);
    QCOMPARE(job->url(ImportJob::RemoteUrl), url);
    QVERIFY(job->url(ImportJob::LocalUrl).isLocalFile());
    QCOMPARE(documents.size(), 1);
    const Document::Pointer document = documents.first();
    QCOMPARE(document->fieldValue<QString>(Document::TitleField),
        QString(title).replace(u"<hash>"_s, sha1Hex(body)));
    QCOMPARE(document->urls(), QList<QUrl> { url });
    QCOMPARE(document->files().size(), 1);
    QFile attached(document->files().first().localFilePath());
    QVERIFY(attached.open(QIODevice::ReadOnly)); // the local copy stays for the library
    QCOMPARE(attached.readAll(), body);
    // Stored in the download folder under its hash, whatever the address called it.
    const QFileInfo stored(job->url(ImportJob::LocalUrl).toLocalFile());
    QCOMPARE(stored.absolutePath(), QDir(Locations::downloadLocation()).absolutePath());
    QCOMPARE(stored.completeBaseName(), sha1Hex(body));
    // Asks for the local address this time: the finished job must not go on blocking the
    // downloaded file either. Tried repeatedly, as the manager may clear its entry slightly after
    // the job's last signal.
    QTRY_VERIFY(!manager.importJobForUrl(job->url(ImportJob::LocalUrl)));
}

void TestImportExportManager::aDownloadEndingInAnErrorEndsTheJob_data()
{
    QTest::addColumn<bool>("userCancels");
    QTest::newRow("the download fails") << false;
    // The user's cancel stops the download, which then ends in an error too: nothing failed.
    QTest::newRow("the user cancels the download") << true;
}

void TestImportExportManager::aDownloadEndingInAnErrorEndsTheJob()
{
    QFETCH(bool, userCancels);
    HttpTestServer server;
    QVERIFY(server.isListening());
    server.setResponse(u"/served.pdf"_s, { QByteArray("%PDF-1.4\n"), "application/pdf", {} });
    ImportExportManager manager;
    // No response was set up for /missing.pdf, so asking for it ends in an error, while
    // /served.pdf would succeed if it were not cancelled.
    const QUrl url = server.url(userCancels ? u"/served.pdf"_s : u"/missing.pdf"_s);
    std::unique_ptr<ImportJob> job(manager.importFromUrl(url, true));
    QVERIFY(job);
    QSignalSpy completed(job.get(), &ImportJob::importCompleted);
    QSignalSpy finished(job.get(), &WorkerJob::finished);
    // Comes after the spies and before the event loop runs again. A wait on a spy only succeeds
    // for a signal sent during the wait, so cancel itself must not send finished; the job has to
    // end in a later turn of the loop.
    if (userCancels)
        job->cancel();
    QVERIFY(finished.wait(20000));
    QCOMPARE(completed.count(), 0);
    QVERIFY(job->isCanceled());
    // Canceled for the failure, which the job tells apart from the user's cancel; only the
    // failure is told as a problem, naming the address.
    QCOMPARE(job->error(), userCancels ? ImportJob::NoError : ImportJob::DownloadFailed);
    QCOMPARE(job->warnings().size(), userCancels ? 0 : 1);
    if (!userCancels)
        QVERIFY(job->warnings().first().contains(url.toString()));
    QTRY_VERIFY(!manager.importJobForUrl(url));
}

void TestImportExportManager::importFilesSkipsRefusedFiles_data()
{
    // How the second a.pdf is named, in its folder, which is the working folder.
    QTest::addColumn<QString>("again");
    QTest::newRow("same path") << u"a.pdf"_s;
    QTest::newRow("dot") << u"./a.pdf"_s;
    QTest::newRow("dot dot") << u"sub/../a.pdf"_s;
    QTest::newRow("doubled slash") << u"sub//../a.pdf"_s;
    // The leading = is a mark for the test function, which strips it and passes the bare name
    // "a.pdf". The other rows are joined to the folder's path.
    QTest::newRow("relative") << u"=a.pdf"_s;
    QTest::newRow("symbolic link") << u"link.pdf"_s;
}

void TestImportExportManager::importFilesSkipsRefusedFiles()
{
    QFETCH(QString, again);
    const QString folder
        = m_dir.filePath(u"files "_s + QString::fromLatin1(QTest::currentDataTag()));
    const QString pdf = writeFile(folder, u"a.pdf"_s, pdfBytes());
    const QString unknown = writeFile(folder, u"b.docx"_s, "PK");
    // The rows that go through sub/.. need this folder to exist, otherwise the system could not
    // resolve their path to a.pdf.
    QVERIFY(QDir(folder).mkpath(u"sub"_s));
    QVERIFY(QFile::link(pdf, folder + u"/link.pdf"_s));
    const QString working = QDir::currentPath();
    QVERIFY(QDir::setCurrent(folder));
    // The working folder belongs to the whole process, so it is put back even when a check fails
    // and returns early. Without this, later tests would run inside this row's folder.
    const auto restore = qScopeGuard([&] { QDir::setCurrent(working); });
    const QString second = again.startsWith(u'=') ? again.mid(1) : folder + u'/' + again;
    ImportExportManager manager;
    Errors errors;
    // The second a.pdf is refused while the first one's job is registered.
    const QList<ImportJob *> jobs
        = manager.importFiles({ pdf, unknown, second }, true, false, &errors);
    // Three files in and two jobs out, in the order of the files, so the job at index 1 belongs to
    // b.docx. The errors have one entry per file, and a repeated file counts as skipped, not as an
    // error.
    QCOMPARE(jobs.size(), 2);
    QCOMPARE(errors, Errors(3, ImportExportManager::NoImportError));
    QSignalSpy unknownErrors(jobs.at(1), &ImportJob::importError);
    // Every spy before the first wait: the other job may end, and delete itself, meanwhile.
    std::vector<std::unique_ptr<QSignalSpy>> destroyed;
    for (ImportJob *job : jobs) {
        QVERIFY(job->autoDelete());
        destroyed.push_back(std::make_unique<QSignalSpy>(job, &QObject::destroyed));
    }
    for (const auto &spy : destroyed)
        QTRY_COMPARE_WITH_TIMEOUT(spy->count(), 1, 20000); // deletes itself after finished
    // No format takes the unknown file, and the catch-all was not allowed.
    QCOMPARE(unknownErrors.count(), 1);
    QCOMPARE(unknownErrors.first().at(0).value<ImportJob::Error>(), ImportJob::NoDocumentsRead);
}

void TestImportExportManager::specialFilesAreNeverOpened_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");
    QTest::newRow("pipe without extension") << u"pipe"_s << u"fifo"_s;
    QTest::newRow("pipe named as a PDF") << u"pipe.pdf"_s << u"fifo"_s;
    QTest::newRow("socket named as BibTeX") << u"socket.bib"_s << u"socket"_s;
    QTest::newRow("device named as RIS") << u"device.ris"_s << u"device"_s;
    // Two links that point at each other have no file at their end, so following them must fail
    // and not go on for ever.
    QTest::newRow("link loop") << u"loop"_s << u"loop"_s;
    // /proc/self/status is made by the kernel when it is read. The link gives it the name of a
    // BibTeX file, so the name alone would pass it.
    QTest::newRow("kernel file behind a link") << u"status.bib"_s << u"proc"_s;
}

void TestImportExportManager::specialFilesAreNeverOpened()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);
    QTemporaryDir folder;
    const QString path = folder.filePath(name);
    if (kind == u"fifo"_s)
        QVERIFY(SpecialFiles::makeFifo(path));
    else if (kind == u"socket"_s)
        QVERIFY(SpecialFiles::makeSocket(path));
    else if (kind == u"device"_s)
        QVERIFY(SpecialFiles::makeDevice(path));
    else if (kind == u"loop"_s)
        QVERIFY(SpecialFiles::makeLinkLoop(path, folder.filePath(u"other"_s)));
    else
        QVERIFY(QFile::link(u"/proc/self/status"_s, path));
    // Starts once the path exists and before the import does, so an opening at any stage is
    // counted. Opening a pipe that has no writer blocks the thread, which is why the count must
    // stay at zero and a quick end of the job is not enough.
    const SpecialFiles::FifoWatch watch({ path });

    // Dropped on the window, with the catch-all allowed: neither this thread nor the import
    // thread may wait on it.
    ImportExportManager manager;
    std::unique_ptr<ImportJob> job(manager.importFromFile(path, true));
    QVERIFY(job);
    QSignalSpy completed(job.get(), &ImportJob::importCompleted);
    QSignalSpy finished(job.get(), &WorkerJob::finished);
    QVERIFY(finished.wait(20000));
    QCOMPARE(watch.openings(), 0);
    // Reported in the same way as a file that cannot be read, so callers need no separate case for
    // pipes, sockets or devices.
    QCOMPARE(job->error(), ImportJob::CannotReadFile);
    QCOMPARE(completed.count(), 0);
}

void TestImportExportManager::contentIsJudgedOnTheImportThread()
{
    // The plain pointer stays usable for the checks at the end because the registry lives until
    // the function returns.
    auto *records = new RecordPlugin(); // owned by the registry
    ImportPluginRegistry registry;
    registry.registerImportPlugin(records);
    // Registered after the record plug-in. It takes any file, yet the prose file must not turn up
    // in the scan below, since the catch-all is not allowed there.
    registry.registerImportPlugin(new DefaultImportPlugin()); // owned by the registry
    ImportExportManager manager;
    manager.setPluginRegistry(&registry);
    const QString folder = m_dir.filePath(u"by-content"_s);
    // The name has no extension, so only the content can lead to the record plug-in.
    const QString path = writeFile(folder, u"list"_s, "REC one");
    writeFile(folder, u"other"_s, "prose");

    std::unique_ptr<ImportJob> job(manager.importFromFile(path, false));
    QVERIFY(job);
    QCOMPARE(waitForImport(job.get()).size(), 1);
    QCOMPARE(job->plugin(), records);

    const QList<ImportFolderJob *> scans = manager.importFolder(folder, false);
    // value(0) gives null for an empty list where first() would be an invalid access, so a manager
    // that started no scan fails the check on the next line.
    std::unique_ptr<ImportFolderJob> scan(scans.value(0));
    QVERIFY(scan);
    QSignalSpy found(scan.get(), qOverload<const QStringList &>(&ScanFolderJob::foundFiles));
    QVERIFY(QSignalSpy(scan.get(), &WorkerJob::finished).wait(20000));
    QCOMPARE(found.count(), 1);
    QCOMPARE(found.first().at(0).toStringList(), QStringList { path });

    // An empty list would also lack the current thread, so this check comes first and makes the
    // next one mean something.
    QVERIFY(!records->testThreads.isEmpty());
    QVERIFY(!records->testThreads.contains(QThread::currentThread()));
}

void TestImportExportManager::sameFileIsRefusedUntilItsJobFinishes()
{
    const QString path = writeFile(m_dir.filePath(u"twice"_s), u"a.pdf"_s, pdfBytes());
    ImportExportManager manager;
    std::unique_ptr<ImportJob> first(manager.importFromFile(path, true));
    QVERIFY(first);
    QCOMPARE(manager.importJobForUrl(QUrl::fromLocalFile(path)), first.get());
    ImportExportManager::ImportError error = ImportExportManager::UnsupportedFormatError;
    // Null together with NoImportError is the manager's way of saying that the file is already
    // being imported. A caller that only looks at the pointer would take this for a failure.
    QVERIFY(!manager.importFromFile(path, true, &error));
    QCOMPARE(error, ImportExportManager::NoImportError);

    waitForImport(first.get());
    // The file is free again once the manager has dropped its entry, which may come a little after
    // finished, so the test keeps asking while events are handled.
    QTRY_VERIFY(!manager.importJobForUrl(QUrl::fromLocalFile(path)));
    std::unique_ptr<ImportJob> again(manager.importFromFile(path, true));
    QVERIFY(again);
    waitForImport(again.get());

    // A job deleted before it ends does not block its file for good.
    std::unique_ptr<ImportJob> dropped(manager.importFromFile(path, true));
    QVERIFY(dropped);
    // Deletes a job that has not been waited for, so the manager cannot count on a finished signal
    // to clear its entry. The very next import of the same path has to succeed, with no turn of
    // the event loop in between.
    dropped.reset();
    std::unique_ptr<ImportJob> afterDrop(manager.importFromFile(path, true));
    QVERIFY(afterDrop);
    waitForImport(afterDrop.get());
}

void TestImportExportManager::pastedTextIsNeverRefused()
{
    ImportExportManager manager;
    QMimeData data;
    data.setText(u"some pasted prose"_s);
    // Both jobs get the same data and are alive together. Pasted text has no address by which a
    // second job could be matched with the first, so the rule against importing a file twice does
    // not apply.
    std::unique_ptr<ImportJob> first(manager.importFromMimeData(&data, true));
    std::unique_ptr<ImportJob> second(manager.importFromMimeData(&data, true));
    QVERIFY(first && second);
    QVERIFY(first->plugin() && first->plugin()->formatName().isEmpty());
    // The catch-all yields nothing for a buffer: a finished job without documents.
    QVERIFY(waitForImport(first.get()).isEmpty());
    QVERIFY(waitForImport(second.get()).isEmpty());
    // No format recognises the prose, and without the catch-all there is nothing left to take it,
    // so null is returned at once.
    QVERIFY(!manager.importFromMimeData(&data, false));
}

void TestImportExportManager::postProcessorsRunBeforeTheCallersHandlers()
{
    const QString path = writeFile(m_dir.filePath(u"post"_s), u"a.pdf"_s, pdfBytes() + "post");
    QStringList order;
    RecordingPostProcessor processor(&order);
    RecordingPostProcessor removed(&order);
    ImportExportManager manager;
    manager.installPostProcessor(&processor);
    manager.installPostProcessor(&removed);
    // Installed twice and removed once. The processor must be gone altogether afterwards, or its
    // entry would appear in the order and its list would not be empty.
    manager.installPostProcessor(&removed);
    manager.removePostProcessor(&removed);
    std::unique_ptr<ImportJob> job(manager.importFromFile(path, true));
    QVERIFY(job);
    // Qt calls slots in the order they were connected. This handler is connected after
    // importFromFile has returned, so the post-processor can only come first if the manager hooked
    // it up before handing out the job.
    connect(job.get(), &ImportJob::importCompleted, this, [&order] { order.append(u"caller"_s); });
    const QList<Document::Pointer> documents = waitForImport(job.get());
    QCOMPARE(documents.size(), 1);
    QCOMPARE(order, (QStringList { u"post-processor"_s, u"caller"_s }));
    QCOMPARE(processor.processed, documents);
    QVERIFY(removed.processed.isEmpty());
}

void TestImportExportManager::folderScan_data()
{
    QTest::addColumn<bool>("recursive");
    QTest::addColumn<QStringList>("found");
    // The expected lists are sorted, to match the sorted result. The file c.docx, the hidden PDF,
    // the links and the special files are left out in both rows.
    QTest::newRow("this folder") << false << QStringList { u"a.pdf"_s, u"b.ris"_s, u"notes.txt"_s };
    QTest::newRow("with sub-folders")
        << true << QStringList { u"a.pdf"_s, u"b.ris"_s, u"d/e.pdf"_s, u"notes.txt"_s };
}

void TestImportExportManager::folderScan()
{
    QFETCH(bool, recursive);
    QFETCH(QStringList, found);
    // A folder of its own for each row, as the pipes, links and devices could not be made a second
    // time under the same names.
    QTemporaryDir root;
    const QString folder = root.filePath(u"scan"_s);
    writeFile(folder, u"a.pdf"_s, pdfBytes());
    writeFile(folder, u"b.ris"_s, "TY  - JOUR\n");
    writeFile(folder, u"notes.txt"_s, "TY  - BOOK\n"); // RIS by its content
    writeFile(folder, u"c.docx"_s, "PK"); // no format takes it
    writeFile(folder, u".hidden.pdf"_s, pdfBytes());
    writeFile(folder + u"/d"_s, u"e.pdf"_s, pdfBytes());
    QFile::link(folder + u"/d"_s, folder + u"/link"_s); // neither reported nor followed
    // What a scan of a whole disk meets: none of it is reported, the pipes are never opened.
    const QStringList pipes = { folder + u"/pipe"_s, folder + u"/d/pipe.bib"_s };
    for (const QString &pipe : pipes)
        QVERIFY(SpecialFiles::makeFifo(pipe));
    QVERIFY(SpecialFiles::makeSocket(folder + u"/socket.pdf"_s));
    QVERIFY(SpecialFiles::makeDevice(folder + u"/device.bib"_s));
    QVERIFY(SpecialFiles::makeLinkLoop(folder + u"/loop.ris"_s, folder + u"/loop2.ris"_s));
    QVERIFY(QFile::link(u"/proc/self/status"_s, folder + u"/status.ris"_s));
    // A link to a kernel folder, placed in the sub-folder. If the recursive scan followed it, it
    // would wander through the files of the running process.
    QVERIFY(QFile::link(u"/proc/self"_s, folder + u"/d/process"_s));
    const SpecialFiles::FifoWatch watch(pipes);

    ImportExportManager manager;
    const QList<ImportFolderJob *> jobs = manager.importFolder(folder, recursive);
    QCOMPARE(jobs.size(), 1);
    std::unique_ptr<ImportFolderJob> job(jobs.first());
    QSignalSpy foundFiles(job.get(), qOverload<const QStringList &>(&ScanFolderJob::foundFiles));
    QSignalSpy finished(job.get(), &WorkerJob::finished);
    QVERIFY(finished.wait(20000));
    // The scan reports its findings in a single signal at the end, not file by file, so one look
    // at the first emission gives the complete list.
    QCOMPARE(foundFiles.count(), 1);
    QStringList relative;
    const QStringList paths = foundFiles.first().at(0).toStringList();
    for (const QString &path : paths)
        relative.append(QDir(folder).relativeFilePath(path));
    // The order in which a scan meets files is not part of what is checked, so it is evened out
    // before comparing.
    relative.sort();
    QCOMPARE(relative, found);
    QCOMPARE(watch.openings(), 0);
    // The same answers, asked of the scan's file test itself.
    QVERIFY(!job->acceptFile(QFileInfo(folder + u"/d"_s), nullptr));
    QVERIFY(job->acceptFile(QFileInfo(folder + u"/a.pdf"_s), nullptr));
    QVERIFY(job->acceptFile(QFileInfo(folder + u"/notes.txt"_s), nullptr));
}

void TestImportExportManager::folderScanCanBeCancelled()
{
    QTemporaryDir root;
    for (const QString &sub : { u"a"_s, u"b"_s, u"c"_s })
        writeFile(root.filePath(sub), u"paper.pdf"_s, pdfBytes());
    ImportExportManager manager;
    const QList<ImportFolderJob *> jobs = manager.importFolder(root.path(), true);
    std::unique_ptr<ImportFolderJob> job(jobs.value(0));
    QVERIFY(job);
    // The job tracker's cancel button, pressed while the first folder is read.
    connect(
        job.get(), &ScanFolderJob::scanningDirectory, job.get(), [&job] { job->cancel(); },
        Qt::DirectConnection);
    QSignalSpy foundFiles(job.get(), qOverload<const QStringList &>(&ScanFolderJob::foundFiles));
    QSignalSpy finished(job.get(), &WorkerJob::finished);
    QVERIFY(finished.wait(20000));
    QVERIFY(job->isCanceled());
    // A cancelled scan keeps back what it has found so far, so no list that is only part of the
    // result reaches the caller.
    QCOMPARE(foundFiles.count(), 0);
    QCOMPARE(job->progressMessage(), u"Searching For Files to Import - Scanned 1 Folders"_s);
}

void TestImportExportManager::nameFilters()
{
    ImportExportManager manager;
    // The first filter joins the patterns of the formats that follow it. Here these are the PDF
    // format and the catch-all, which gives "*.pdf *".
    QCOMPARE(manager.importNameFilters({ ImportPlugin::DocumentFormat }),
        (QStringList {
            u"All supported formats (*.pdf *)"_s, u"PDF (*.pdf)"_s, u"All Files (*)"_s }));
    // The blank before the closing bracket belongs to the expected text. The Ovid format adds no
    // pattern of its own to the joined list and is shown with a plain * on its own line.
    QCOMPARE(manager.importNameFilters({ ImportPlugin::ReferenceFormat }),
        (QStringList { u"All supported formats (*.bib *.ris *.xml *.txt zotero.sqlite )"_s,
            u"BibTeX (*.bib)"_s, u"RIS - Research Information Systems (*.ris)"_s,
            u"EndNote XML - EndNote v8, X1 to X3 (*.xml)"_s,
            u"Text (*.txt)"_s, u"Zotero Library (zotero.sqlite)"_s,
            u"Ovid - Reprint, Medlars Format (*)"_s }));
    // An empty set of kinds means all of them: eight plug-ins and the joined line make nine. In
    // the joined text Ovid's empty place between zotero.sqlite and the catch-all shows up as two
    // blanks.
    QCOMPARE(manager.importNameFilters({}).size(), 9);
    QCOMPARE(manager.importNameFilters({}).first(),
        u"All supported formats (*.pdf *.bib *.ris *.xml *.txt zotero.sqlite  *)"_s);
    QCOMPARE(manager.importNameFilterByFormat(u"pdf"_s), u"PDF (*.pdf)"_s);
    QCOMPARE(manager.importNameFilterByFormat(u"no-such-format"_s), QString());
    QCOMPARE(manager.importNameFilterByTitle(u"Text"_s), u"Text (*.txt)"_s);
    QVERIFY(manager.canImportFromFile(u"anything.at.all"_s));
    // These paths do not exist, so the answer has to come from the name. For reference formats the
    // name b.txt is not enough, even though the Text format lists *.txt as its file filter.
    QVERIFY(manager.canImportFromUrlByPluginOfType(
        QUrl::fromLocalFile(u"/a/b.PDF"_s), ImportPlugin::DocumentFormat));
    QVERIFY(!manager.canImportFromUrlByPluginOfType(
        QUrl::fromLocalFile(u"/a/b.txt"_s), ImportPlugin::ReferenceFormat));
}

void TestImportExportManager::exportPicksTheWriterByName()
{
    ImportPluginRegistry registry;
    registry.registerExportPlugin(new TitleExportPlugin()); // owned by the registry
    ImportExportManager manager;
    manager.setPluginRegistry(&registry);
    QCOMPARE(manager.exportNameFilters(), QStringList { u"Titles (*.xml)"_s });

    const QList<Document::Pointer> documents = titledDocuments(2);
    // One document has a key and the other has none, so the export has to make one key and leave
    // the other as it is. The given key counts towards the number, which is why the new one is
    // key1 and not key0.
    documents.at(1)->setFieldValue(Document::CitationKeyField, u"given"_s);
    // Refused with a reason the user is shown: which file, and what to do.
    QString why;
    // The two refusals have different causes: no writer matches a name without a suffix, and the
    // second name fits but its folder does not exist. Both return null at once, with the reason in
    // the string.
    QVERIFY(!manager.exportToFile(m_dir.filePath(u"export-without-suffix"_s), documents, &why));
    QVERIFY2(why.contains(u"\"export-without-suffix\""_s), qPrintable(why));
    why.clear();
    const QString unwritable = m_dir.filePath(u"no-such-folder/out.xml"_s);
    QVERIFY(!manager.exportToFile(unwritable, documents, &why));
    QVERIFY2(why.startsWith(u"Nothing was exported"_s), qPrintable(why));
    QVERIFY2(why.contains(QDir::toNativeSeparators(unwritable)), qPrintable(why));
    QVERIFY2(why.contains(u"Choose a folder you can write to"_s), qPrintable(why));

    const QString path = m_dir.filePath(u"out.XML"_s);
    std::unique_ptr<ExportJob> job(manager.exportToFile(path, documents));
    QVERIFY(job);
    QCOMPARE(job->url(), QUrl::fromLocalFile(path));
    QSignalSpy finished(job.get(), &WorkerJob::finished);
    QVERIFY(finished.wait(20000));
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // Copies of every field, carrying the keys given to the library's documents.
    QCOMPARE(QString::fromUtf8(written.readAll()),
        documents.at(0)->uuid() + u" d0 key1\n"_s + documents.at(1)->uuid() + u" d1 given\n"_s);
    // The key made for the export also ends up in the library's own document, so a later export of
    // it gives the same key.
    QCOMPARE(documents.at(0)->fieldValue<QString>(Document::CitationKeyField), u"key1"_s);
}

// A file chosen to be replaced keeps what it held until the new one is written whole.
void TestImportExportManager::cancelledExportLeavesTheFileAsItWas()
{
    ImportPluginRegistry registry;
    registry.registerExportPlugin(new TitleExportPlugin()); // owned by the registry
    ImportExportManager manager;
    manager.setPluginRegistry(&registry);
    QList<Document::Pointer> documents = titledDocuments(3);
    // The second of three documents triggers the cancel, so the writer has already produced the
    // first line when the job stops.
    documents.at(1)->setFieldValue(Document::TitleField, u"cancel"_s);

    const QString path = m_dir.filePath(u"references.xml"_s);
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("the user's own file\n");
    old.close();
    std::unique_ptr<ExportJob> job(manager.exportToFile(path, documents));
    QVERIFY(job);
    QSignalSpy finished(job.get(), &WorkerJob::finished);
    QVERIFY(finished.wait(20000));
    QVERIFY(job->isCanceled());
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("the user's own file\n"));
    old.close();
    // Looks for anything whose name starts with "references", so a temporary file left beside the
    // real one would be noticed too.
    QCOMPARE(QDir(m_dir.path()).entryList({ u"references*"_s }, QDir::Files),
        QStringList { u"references.xml"_s });

    // A new file is not left behind in part either.
    const QString fresh = m_dir.filePath(u"fresh.xml"_s);
    // Replaces the finished job. The document titled "cancel" is still in the list, so this export
    // is cancelled at the same place, now with no older file at the path.
    job.reset(manager.exportToFile(fresh, documents));
    QVERIFY(job);
    QSignalSpy freshFinished(job.get(), &WorkerJob::finished);
    QVERIFY(freshFinished.wait(20000));
    QVERIFY(!QFile::exists(fresh));
}

// The worker making an export's copies and keys uses the plug-in and its registry: a manager
// that goes away before it ends waits for it, so that neither is gone while it runs.
void TestImportExportManager::managerGoneWaitsForTheExportsCopies()
{
    ImportPluginRegistry registry;
    auto *plugin = new TitleExportPlugin();
    // Long enough for the worker to be still at work when the manager goes out of scope. A manager
    // that did not wait would be gone before the keys were made, and the check at the end would
    // find keysMade still false.
    plugin->keysDelayMilliseconds = 200;
    registry.registerExportPlugin(plugin); // owned by the registry
    // Declared outside the block so that the job survives the manager, but after the registry, so
    // that it is deleted before the registry and the plug-in.
    std::unique_ptr<ExportJob> job;
    {
        ImportExportManager manager;
        manager.setPluginRegistry(&registry);
        job.reset(manager.exportToFile(m_dir.filePath(u"gone.xml"_s), titledDocuments(3)));
        QVERIFY(job);
    }
    QVERIFY(plugin->keysMade);
}

void TestImportExportManager::keysMadeForTheExportReachTheLibrary_data()
{
    QTest::addColumn<bool>("throughWriter");
    QTest::addColumn<bool>("cancelled");
    QTest::addColumn<bool>("keyedMeanwhile");
    QTest::newRow("given at once") << false << false << false;
    QTest::newRow("through the window's writer") << true << false << false;
    QTest::newRow("their writing cancelled") << true << true << false;
    QTest::newRow("a key given as the copies are made") << false << false << true;
    QTest::newRow("a key given as the copies are made, writer") << true << false << true;
}

// The keys an export makes are written in the file and given to the library's documents, a
// document listed twice keeping one key. With the window's writer set they go through it, a
// document a slice here, and the file is written only once they are all in the library: not
// at all when their writing is cancelled. The copies and their keys are made off the calling
// thread; a document given a key meanwhile keeps it, and the file carries it.
void TestImportExportManager::keysMadeForTheExportReachTheLibrary()
{
    QFETCH(bool, throughWriter);
    QFETCH(bool, cancelled);
    QFETCH(bool, keyedMeanwhile);
    ImportPluginRegistry registry;
    auto *plugin = new TitleExportPlugin();
    registry.registerExportPlugin(plugin); // owned by the registry
    ImportExportManager manager;
    manager.setPluginRegistry(&registry);
    DocumentBatchWriter writer(nullptr);
    writer.setSliceMilliseconds(0);
    QSignalSpy writing(&writer, &DocumentBatchWriter::writingChanged);
    // The writer exists and is watched in the other rows too. They check that it stays idle when
    // the manager was not given it.
    if (throughWriter)
        manager.setDocumentWriter(&writer);
    const QList<Document::Pointer> documents = titledDocuments(3);
    documents.at(1)->setFieldValue(Document::CitationKeyField, u"given"_s);

    // The three flags are part of the name, so a row cannot find a file written by another one.
    // The cancelled row depends on this, as it checks that its file does not exist.
    const QString path = m_dir.filePath(u"keys-%1-%2-%3.xml"_s.arg(int(throughWriter))
                                            .arg(int(cancelled))
                                            .arg(int(keyedMeanwhile)));
    // The first document is added again at the end, so the file has four lines and the last
    // repeats the first, with the same key.
    std::unique_ptr<ExportJob> job(manager.exportToFile(path, documents + documents.first(1)));
    QVERIFY(job);
    if (keyedMeanwhile)
        documents.at(0)->setFieldValue(Document::CitationKeyField, u"mine"_s);
    QStringList keysAtTheEnd;
    // Reads the keys at the moment the job ends and not later, which proves that they had reached
    // the library by then.
    connect(job.get(), &WorkerJob::finished, this, [&] {
        for (const Document::Pointer &document : documents)
            keysAtTheEnd.append(document->fieldValue<QString>(Document::CitationKeyField));
    });
    // The writing may have begun before exportToFile returned or may begin later. The first case
    // is cancelled here, the second when the writer says that it has started.
    if (cancelled && writer.isWriting()) {
        writer.cancel();
    } else if (cancelled) {
        connect(
            &writer, &DocumentBatchWriter::writingChanged, this,
            [&writer](bool started) {
                if (started)
                    writer.cancel();
            },
            Qt::QueuedConnection);
    }
    QSignalSpy finished(job.get(), &WorkerJob::finished);
    QVERIFY(finished.wait(20000));
    QTRY_VERIFY_WITH_TIMEOUT(!writer.isWriting(), 10000);
    QVERIFY(plugin->keysThread);
    QVERIFY(plugin->keysThread != QThread::currentThread());
    QCOMPARE(!writing.isEmpty(), throughWriter);
    if (cancelled) {
        QVERIFY(job->isCanceled());
        QVERIFY(!QFile::exists(path));
        // With no file written there is nothing more to compare.
        return;
    }
    QFile written(path);
    QVERIFY(written.open(QIODevice::ReadOnly));
    // The third document gets key2 in either case: the set then holds "given" and one key for the
    // first document, be it key1 or "mine".
    const QString first = keyedMeanwhile ? u"mine"_s : u"key1"_s;
    QCOMPARE(QString::fromUtf8(written.readAll()),
        documents.at(0)->uuid() + u" d0 "_s + first + u"\n"_s + documents.at(1)->uuid()
            + u" d1 given\n"_s + documents.at(2)->uuid() + u" d2 key2\n"_s + documents.at(0)->uuid()
            + u" d0 "_s + first + u"\n"_s);
    const QStringList kept { first, u"given"_s, u"key2"_s };
    QCOMPARE(keysAtTheEnd, kept);
}

void TestImportExportManager::secondManagerSharesThePlugins()
{
    ImportExportManager first;
    ImportExportManager second;
    QVERIFY(first.pluginRegistry());
    QCOMPARE(second.pluginRegistry(), first.pluginRegistry());
    QStringList formats;
    // The order is part of what is checked. The last entry, with the empty name, is the catch-all;
    // it comes after the formats that recognise something, since it would take any file.
    for (const ImportPlugin *plugin : first.pluginRegistry()->importPlugins())
        formats.append(plugin->formatName());
    QCOMPARE(formats,
        (QStringList { u"pdf"_s, u"bibtex"_s, u"ris"_s, u"endnote-xml"_s, u"txt"_s, u"zotero"_s,
            u"ovid-medlars"_s, QString() }));
    QVERIFY(dynamic_cast<DefaultImportPlugin *>(first.pluginRegistry()->importPlugins().last()));
}

// Runs the tests with a core application: an event loop for the jobs' signals, but no display
// needed. The include after it brings in the code moc generates for the test class, which is
// declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestImportExportManager)
#include "tst_ImportExportManager.moc"
