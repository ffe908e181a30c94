#include "LibraryTestSupport.h"

#include <common/webservice/LoopbackTls.h>
#include <common/webservice/SyncServiceStandIn.h>
#include <common/webservice/WebServiceStandIn.h>
#include <data/records/ApiError.h>
#include <data/records/Folder.h>
#include <data/records/Group.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/sidebar/MyPublicationsFilter.h>
#include <data/store/MergeDataMapper.h>
#include <sync/RemoteDataStore.h>
#include <sync/SyncDriver.h>
#include <sync/SyncNotification.h>
#include <sync/SynchronizeJob.h>
#include <sync/actions/DownloadFilesSyncAction.h>
#include <sync/actions/DownloadSpecificFilesSyncAction.h>
#include <sync/actions/PrepareFileSyncQueueSyncAction.h>
#include <sync/actions/PrepareSpecificFilesSyncAction.h>
#include <sync/actions/UnlinkFilesSyncAction.h>
#include <sync/actions/UploadFilesSyncAction.h>
#include <remote/RemoteFilesProxy.h>
#include <shared/Account.h>
#include <shared/GlobalSettings.h>
#include <shared/Locations.h>
#include <shared/Settings.h>
#include <shared/SqliteDatabase.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUuid>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString email = u"reader@example.org"_s;
const QString passwordHash = u"0123456789abcdef0123456789abcdef01234567"_s;

// Lowercase hex digest of a content. Files are identified by it on both sides, so a test can name
// a file just by hashing the bytes it wrote.
QString sha1(const QByteArray &content)
{
    return QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha1).toHex());
}

// Runs one step at a time with a job, as the queue does, and notes what each report found: a
// transaction still open or server changes still being applied would mean the next step ran
// inside them.
class FileStepDriver final : public SyncDriver
{
public:
    explicit FileStepDriver(RemoteDataStore *store)
        : SyncDriver(nullptr)
        , m_store(store)
    {
    }

    // Returns null when run() was called with withJob false, although a job object exists even
    // then.
    SynchronizeJob *syncJob() const override { return m_withJob ? m_job.get() : nullptr; }
    bool isSyncing() const override { return true; }
    bool pendingCancel() const override { return false; }
    // The error is appended after the report, but run() looks at the reports only once this call
    // has returned, so a caller finds both in place.
    void actionFailed(SyncAction *action, const ApiError &error) override
    {
        report(action, u"failed"_s);
        errors.append(error);
    }
    void actionDone(SyncAction *action) override { report(action, u"done"_s); }
    void reportConflictResolutionAbortedError() override { }
    void abortSync() override { }
    void abortSync(SyncAction *action) override { report(action, u"abort"_s); }
    void restartSync(SyncAction *action) override { report(action, u"restart"_s); }
    void insertActionsAtTopOfQueue(const QQueue<SyncAction *> &) override { }
    void dataFetched(qint64, qint64) override { }
    void dataSent(qint64, qint64) override { }

    // Starts the step and turns the event loop until the step reports, then returns the word for
    // that report: "failed", "done", "abort" or "restart". The same action can be run again,
    // because report() clears its in-progress flag.
    QString run(SyncAction *action, bool withJob = true)
    {
        m_withJob = withJob;
        // Each run gets a new job and destroys the one before, so an action must not hold on to a
        // job between runs.
        m_job = std::make_unique<SynchronizeJob>();
        // Counted before start(), because a step with nothing to do may report while start() is
        // still running; counting afterwards would miss that report and wait for the full 30
        // seconds.
        const qsizetype before = reports.size();
        action->setInProgress(true);
        action->start();
        if (!QTest::qWaitFor([&] { return reports.size() > before; }, 30000))
            return u"no report"_s;
        return reports.last();
    }

    QStringList reports;
    QList<ApiError> errors;
    // Stays true once set, over all runs of this driver; init() makes a new driver and so starts
    // it at false.
    bool reportedInsideWork = false;

private:
    void report(SyncAction *action, const QString &what)
    {
        // Checked at the moment of the report, while the step's own calls are still on the stack.
        // After run() returns, an open transaction could already have been closed and the mistake
        // would go unseen.
        if (m_store->database()->hasActiveTransaction() || m_store->m_applyingServerChanges != 0)
            reportedInsideWork = true;
        action->setInProgress(false);
        reports.append(what);
    }

    // Not owned, and used only while a step reports. cleanup() destroys the store before the
    // driver, so no step may report after a test has ended.
    RemoteDataStore *m_store;
    std::unique_ptr<SynchronizeJob> m_job;
    bool m_withJob = true;
};

// Confirms at most `perAnswer` files of each unlink request, the first ones sent.
class ScriptedUnlinkProxy final : public RemoteFilesProxy
{
public:
    explicit ScriptedUnlinkProxy(int perAnswer)
        : RemoteFilesProxy(Account(), nullptr)
        , m_perAnswer(perAnswer)
    {
    }

    using RemoteFilesProxy::unlink;
    // Overriding one unlink() would hide the base class's others with that name, so the using
    // declaration above brings them back into view.
    void unlink(const QList<RemoteFile> &files) override
    {
        ++requests;
        // mid() stops at the end of the list, so a limit above the request's size confirms
        // everything, and a limit of 0 confirms an empty list: an answer that names no file.
        const QList<RemoteFile> confirmed = files.mid(0, m_perAnswer);
        // The answer comes from the event loop after unlink() has returned, as a network answer
        // would. The list is captured by value, and the timer is tied to this object, so nothing
        // fires once the proxy is gone.
        QTimer::singleShot(0, this, [this, confirmed] { Q_EMIT unlinked(confirmed); });
    }

    // Counts the requests made, whatever was confirmed, so a test can see how often the step
    // asked.
    int requests = 0;

private:
    const int m_perAnswer;
};

// The file steps of a run and the store's rules for them, against the stateful stand-in.
class TestFileSyncActions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void transferRules_data();
    void transferRules();
    void unlinkQueueKeepsOneRecordPerFile();
    void neverSentUnlinkedFileIsDroppedQuietly();
    void attachmentChangesIgnoreMissingFiles();

    void preparationByFileState_data();
    void preparationByFileState();
    void preparationQueuesAgainAndRequestsFollowTheSameRules();

    void downloadWithFaults_data();
    void downloadWithFaults();
    void sharedContentIsDownloadedOnce();
    void answerAfterAbortChangesNothing();
    void oneDocumentRequestAlsoTakesWhatWaits();
    void oneDocumentRequestRunsInTheStoresQueue();
    void fullRunBringsTheServersFiles_data();
    void fullRunBringsTheServersFiles();
    void fullRunSendsALocalFileOnce();
    void filesOfADocumentRemovedOnTheServer_data();
    void filesOfADocumentRemovedOnTheServer();

    void uploadWithFaults_data();
    void uploadWithFaults();
    void uploadUpdatesTheMergeBase_data();
    void uploadUpdatesTheMergeBase();

    void unlinkWithFaults_data();
    void unlinkWithFaults();
    void unlinkSendsUnconfirmedEntriesAgain_data();
    void unlinkSendsUnconfirmedEntriesAgain();

private:
    // A document of the personal library known to the server under its id (0: not sent yet).
    Document::Pointer addDocument(
        const QString &title, quint64 remoteId, const QList<DocumentFile> &files);
    // A server document holding content; answers its id, and the content's hash in *hash.
    quint64 serverDocumentWithFile(const QByteArray &content, QString *hash);
    QUrl remoteUrl(const QString &hash) const { return m_service->url(u"/files/"_s + hash); }
    QUrl localFile(const QString &name, const QByteArray &content) const;
    QStringList downloadedFiles() const;
    QStringList serverFiles(quint64 documentId) const;
    void setLibraryPolicy(SyncedFilter::SyncPolicy policy);

    QTemporaryDir m_home;
    // Lives for the whole test class, while the members below are rebuilt for each row.
    // SyncServiceStandIn is built on this service, which therefore has to be destroyed after it;
    // the order of declaration sees to that.
    std::unique_ptr<WebServiceStandIn> m_service;
    std::unique_ptr<SyncServiceStandIn> m_sync;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<RemoteDataStore> m_store;
    std::unique_ptr<FileStepDriver> m_driver;
    // Texts of the firstError notifications since init(), in order of arrival.
    QStringList m_messages;
};

} // namespace

void TestFileSyncActions::initTestCase()
{
    QVERIFY(m_home.isValid());
    // Set before the first store is opened, so that paths derived from HOME or QStandardPaths do
    // not lead into the data of the user who runs the tests.
    qputenv("HOME", m_home.path().toUtf8());
    QStandardPaths::setTestModeEnabled(true);
    registerLibraryTypes();
    qRegisterMetaType<ApiError>();
    QVERIFY(LoopbackTls::trustAuthority());
    // One listening service serves all tests; init() attaches new server state to it and cleanup()
    // takes the routes off again.
    m_service = std::make_unique<WebServiceStandIn>(LoopbackTls::serverConfiguration());
    QVERIFY(m_service->isListening());
}

// QtTest calls this before each data row, not just before each test function, so no row sees
// documents, call counts or messages of another.
void TestFileSyncActions::init()
{
    m_sync = std::make_unique<SyncServiceStandIn>(m_service.get());
    m_sync->addAccount(email, passwordHash);
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    // The download folder lies outside m_dir and would outlive it. Several tests count or list its
    // files, so leftovers of an earlier row have to go first.
    QDir(Locations::downloadLocation()).removeRecursively();

    m_store = std::make_unique<RemoteDataStore>(
        m_dir->path(), Account(email, passwordHash, m_service->url()), nullptr, nullptr, nullptr);
    // The store opens asynchronously. The spy can be attached after construction because the
    // signal arrives only once the event loop turns, and nothing turns it before wait().
    QSignalSpy opened(m_store.get(), &LocalDataStore::opened);
    QVERIFY(opened.wait(60000));
    // The signal's first argument tells whether opening succeeded; the signal alone would also
    // come for a store that failed to open.
    QVERIFY(opened.at(0).at(0).toBool());
    QVERIFY(m_store->filesProxy());
    m_driver = std::make_unique<FileStepDriver>(m_store.get());
    m_messages.clear();
    connect(
        m_store.get(), &RemoteDataStore::firstError, this, [this](SyncNotification *notification) {
            // The handler takes the notification over: it copies the text and then deletes the
            // object.
            m_messages.append(notification->text());
            delete notification;
        });
    // Lets files move in both directions by default; tests about other policies set their own
    // afterwards.
    setLibraryPolicy(SyncedFilter::SyncAllFiles);
}

void TestFileSyncActions::cleanup()
{
    // The store goes first, while the server it may still talk to and the directory holding its
    // data exist. The routes are removed because m_service itself stays for the next row.
    m_store.reset();
    m_driver.reset();
    m_sync.reset();
    m_service->removeRoutes();
    m_dir.reset();
}

void TestFileSyncActions::setLibraryPolicy(SyncedFilter::SyncPolicy policy)
{
    m_store->libraryGroup()->setSyncPolicy(policy);
}

Document::Pointer TestFileSyncActions::addDocument(
    const QString &title, quint64 remoteId, const QList<DocumentFile> &files)
{
    Document::Pointer document = Document::create(QUuid::createUuid().toString());
    document->setFieldValue(Document::TitleField, title);
    // The document joins the library and gets its server id before its files are set, because
    // setFiles() already makes the store act: an unlinked file with a remote URL, for instance, is
    // queued for removal at that moment.
    m_store->libraryGroup()->addDocuments({ document });
    if (remoteId != 0)
        m_store->linkLocalServerDocumentIds(document->id(), remoteId);
    document->setFiles(files);
    // What the test set up is no local edit waiting to be sent.
    if (remoteId != 0)
        m_store->markDocumentAsUnmodified(document);
    return document;
}

quint64 TestFileSyncActions::serverDocumentWithFile(const QByteArray &content, QString *hash)
{
    const quint64 id = m_sync->addDocument(
        email, { { u"fields"_s, QJsonObject { { u"TitleField"_s, u"On the server"_s } } } });
    *hash = m_sync->addFileContent(content, u"paper.pdf"_s);
    m_sync->linkFile(email, id, *hash);
    return id;
}

QUrl TestFileSyncActions::localFile(const QString &name, const QByteArray &content) const
{
    // On failure an empty URL comes back, which a DocumentFile treats as having no local path. On
    // success the data is flushed when the QFile goes out of scope, before anyone opens the path.
    QFile file(m_dir->filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return {};
    return QUrl::fromLocalFile(file.fileName());
}

QStringList TestFileSyncActions::downloadedFiles() const
{
    // Hidden files are listed too, so a partial download left under a dotted name would be
    // noticed. Sorting by name gives the tests a fixed order to compare with.
    return QDir(Locations::downloadLocation())
        .entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

QStringList TestFileSyncActions::serverFiles(quint64 documentId) const
{
    const QJsonArray documents = m_sync->state(email).value(u"documents"_s).toArray();
    for (const QJsonValue &document : documents) {
        // Going through QVariant reads the id whether the JSON holds it as a number or as text.
        if (document[u"id"_s].toVariant().toULongLong() == documentId) {
            QStringList hashes;
            for (const QJsonValue &hash : document[u"files"_s].toArray())
                hashes.append(hash.toString());
            return hashes;
        }
    }
    // Differs from the empty list on purpose: an empty list means the document is there without
    // files, this text means the document is not there.
    return { u"no document"_s };
}

// ---- the store's rules

void TestFileSyncActions::transferRules_data()
{
    // The last three columns are the expected answers: may the file be sent, may it be fetched,
    // and should its server copy be removed.
    QTest::addColumn<int>("groupPolicy");
    QTest::addColumn<bool>("frozen");
    QTest::addColumn<bool>("readOnly");
    // One letter per folder: A syncs all files and downloads, S selected, N not set.
    QTest::addColumn<QString>("folders");
    QTest::addColumn<bool>("published");
    QTest::addColumn<int>("publicationsPolicy");
    QTest::addColumn<bool>("unlinked");
    QTest::addColumn<bool>("upload");
    QTest::addColumn<bool>("download");
    QTest::addColumn<bool>("remove");

    const int all = SyncedFilter::SyncAllFiles;
    const int selected = SyncedFilter::SyncFilesInSelectedCollections;
    const int unset = SyncedFilter::SyncPolicyNotSet;
    QTest::newRow("group syncs all")
        << all << false << false << "" << false << unset << false << true << true << false;
    // A group that syncs selected folders only, with the document in none of them: nothing moves,
    // and a copy on the server counts as unwanted.
    QTest::newRow("group selects, no folder")
        << selected << false << false << "" << false << unset << false << false << false << true;
    // Being unable to write stops the upload only. The remove answer stays false, so a ban on
    // uploads must not be read as a wish to drop the server's copy.
    QTest::newRow("read-only group still downloads")
        << all << false << true << "" << false << unset << false << false << true << false;
    QTest::newRow("frozen group still downloads")
        << all << true << false << "" << false << unset << false << false << true << false;
    // One folder that syncs all is enough; the S folder beside it does not veto. The next row has
    // no such folder and gets the opposite answers.
    QTest::newRow("one of two folders syncs all")
        << selected << false << false << "SA" << false << unset << false << true << true << false;
    QTest::newRow("no folder syncs all")
        << selected << false << false << "SN" << false << unset << false << false << false << true;
    // Neither the group nor folder S would let the file move; the policy of My Publications alone
    // allows it. The row after it turns this round: folder A would allow the transfer, but for a
    // published document it has no say.
    QTest::newRow("published follows my publications")
        << selected << false << false << "S" << true << all << false << true << true << false;
    QTest::newRow("published ignores its folders")
        << selected << false << false << "A" << true << selected << false << false << false << true;
    // The remove answer is true although the policy also allows both transfers, so a caller has to
    // look at the unlinked flag or at userWantsToRemoveFile() before it transfers.
    QTest::newRow("unlinked file is always removed")
        << all << false << false << "A" << false << unset << true << true << true << true;
}

void TestFileSyncActions::transferRules()
{
    QFETCH(int, groupPolicy);
    QFETCH(bool, frozen);
    QFETCH(bool, readOnly);
    QFETCH(QString, folders);
    QFETCH(bool, published);
    QFETCH(int, publicationsPolicy);
    QFETCH(bool, unlinked);
    QFETCH(bool, upload);
    QFETCH(bool, download);
    QFETCH(bool, remove);

    Group group(u"g"_s, nullptr, nullptr);
    group.setSyncPolicy(SyncedFilter::SyncPolicy(groupPolicy));
    group.setFrozen(frozen);
    group.setPermissions(readOnly ? Group::ReadOnly : Group::ReadWrite);
    // This policy belongs to the store's own library group, not to the local group above; a
    // published document is judged by it whichever group it is in.
    m_store->libraryGroup()->myPublicationsFilter()->setSyncPolicy(
        SyncedFilter::SyncPolicy(publicationsPolicy));
    // Owns the folders, since addToFolder() is handed plain pointers. They have to live until the
    // document has forgotten them.
    std::vector<std::unique_ptr<Folder>> owned;
    Document::Pointer document = Document::create(QUuid::createUuid().toString());
    document->setGroup(&group);
    if (published)
        document->setFieldValue(Document::PrivacyField, Document::PublishedDocument);
    for (const QChar letter : folders) {
        owned.push_back(std::make_unique<Folder>(u"f"_s, &group, nullptr, nullptr));
        Folder *folder = owned.back().get();
        // A letter other than A or S leaves the policy not set, which is what N relies on. An
        // empty string creates no folder at all.
        folder->setSyncPolicy(letter == u'A' ? SyncedFilter::SyncAllFiles
                : letter == u'S'             ? SyncedFilter::SyncFilesInSelectedCollections
                                             : SyncedFilter::SyncPolicyNotSet);
        folder->setSyncDownloadFiles(letter == u'A');
        document->addToFolder(folder);
    }
    DocumentFile file(sha1("x"), QUrl(), QUrl(u"https://files.example.org/x"_s));
    file.setUnlinked(unlinked);

    QCOMPARE(m_store->shouldTransferFiles(document, RemoteDataStore::UploadAttachments), upload);
    QCOMPARE(
        m_store->shouldTransferFiles(document, RemoteDataStore::DownloadAttachments), download);
    QCOMPARE(m_store->userWantsToRemoveFile(document, &file), remove);
    // The document lets go of each folder while the folder still exists, so it is not left with
    // pointers to destroyed ones when the vector goes away.
    for (const auto &folder : owned)
        document->forgetFolder(folder.get());

    // A document without a group is a broken record: nothing moves.
    document->setGroup(nullptr);
    QVERIFY(!m_store->shouldTransferFiles(document, RemoteDataStore::DownloadAttachments));
    QVERIFY(!m_store->userWantsToRemoveFile(document, &file));
}

void TestFileSyncActions::unlinkQueueKeepsOneRecordPerFile()
{
    const QString hash = sha1("a");
    Document::Pointer document = addDocument(u"d"_s, 40, {});
    const DocumentFile file(hash, QUrl(), remoteUrl(hash));
    // Adding the same file of the same document twice must leave one record, or the server would
    // be asked to remove it twice.
    m_store->addFileToRemoveFromWeb(document, file);
    m_store->addFileToRemoveFromWeb(document, file);
    QCOMPARE(m_store->m_filesToRemoveFromWeb.size(), 1);
    // The record carries the id the document has on the server, here 40, and not its local id.
    QCOMPARE(m_store->m_filesToRemoveFromWeb.first().documentId, 40ull);
    m_store->removeFileToRemoveFromWeb(document, file);
    QVERIFY(m_store->m_filesToRemoveFromWeb.isEmpty());

    // Saving an unlinked file that is on the server queues its removal once; linking it again
    // takes it off.
    DocumentFile unlinked = file;
    unlinked.setUnlinked(true);
    document->setFiles({ unlinked });
    // The second save changes nothing, but it passes through the same rule again and must find the
    // record the first save left.
    document->setFiles({ unlinked });
    QCOMPARE(m_store->m_filesToRemoveFromWeb.size(), 1);
    document->setFiles({ file });
    QVERIFY(m_store->m_filesToRemoveFromWeb.isEmpty());
}

void TestFileSyncActions::neverSentUnlinkedFileIsDroppedQuietly()
{
    const QString kept = sha1("kept");
    Document::Pointer document = addDocument(u"d"_s, 41, {});
    QVERIFY(m_store->markDocumentAsUnmodified(document));
    DocumentFile neverSent(sha1("local only"), localFile(u"l.pdf"_s, "local only"), QUrl());
    neverSent.setUnlinked(true);
    // One file exists only on the server, the other only here and is unlinked. The second has no
    // server copy to remove, so it leaves the document without any entry in the removal queue.
    document->setFiles({ DocumentFile(kept, QUrl(), remoteUrl(kept)), neverSent });
    QCOMPARE(document->files().size(), 1);
    QCOMPARE(document->files().first().hash(), kept);
    QVERIFY(m_store->m_filesToRemoveFromWeb.isEmpty());
}

void TestFileSyncActions::attachmentChangesIgnoreMissingFiles()
{
    // Waiting for upload: a personal-library file without a remote URL, but missing locally.
    const QString missing = sha1("missing");
    Document::Pointer document = addDocument(u"d"_s, 42,
        { DocumentFile(missing, QUrl::fromLocalFile(m_dir->filePath(u"gone.pdf"_s)), QUrl()) });
    // The file has no remote URL and would be waiting to be sent, but nothing exists at its path.
    // Counting it would announce a change that no run could ever carry out.
    QVERIFY(!m_store->personalLibraryHasAttachmentChanges());
    QVERIFY(!m_store->libraryHasAttachmentChanges());
    // No group has this id. The check is repeated after the personal library gains a change, to
    // show that such a change is not credited to a group.
    QVERIFY(!m_store->sharedGroupHasAttachmentChanges(12345));

    QList<DocumentFile> files = document->files();
    files.append(
        DocumentFile(sha1("here"), localFile(u"here.pdf"_s, "here"), remoteUrl(sha1("h"))));
    document->setFiles(files);
    QVERIFY(m_store->personalLibraryHasAttachmentChanges());
    QVERIFY(m_store->libraryHasAttachmentChanges());
    QVERIFY(!m_store->sharedGroupHasAttachmentChanges(12345));
}

// ---- preparation

void TestFileSyncActions::preparationByFileState_data()
{
    QTest::addColumn<QString>("local"); // none, present, missing
    QTest::addColumn<bool>("remote");
    QTest::addColumn<bool>("unlinked");
    QTest::addColumn<bool>("restricted");
    QTest::addColumn<bool>("onServer");
    QTest::addColumn<int>("policy");
    QTest::addColumn<bool>("frozen");
    QTest::addColumn<QString>("queued"); // download, upload, unlink or nothing

    const int all = SyncedFilter::SyncAllFiles;
    const int selected = SyncedFilter::SyncFilesInSelectedCollections;
    // Both sides have the file and the policy agrees, so no list gets an entry.
    QTest::newRow("on both sides")
        << "present" << true << false << false << true << all << false << "";
    // A local file without a remote URL, in a document the server knows, is the case for an
    // upload. The next row differs only in the frozen group, which blocks it.
    QTest::newRow("only here") << "present" << false << false << false << true << all << false
                               << "upload";
    QTest::newRow("only here, frozen group")
        << "present" << false << false << false << true << all << true << "";
    // The policy selects folders and the document is in none, so the server copy is unwanted. It
    // can be dropped because the file is also here.
    QTest::newRow("both sides, policy drops server copies")
        << "present" << true << false << false << true << selected << false << "unlink";
    QTest::newRow("both sides, frozen group keeps server copy")
        << "present" << true << false << false << true << all << true << "";
    QTest::newRow("only on the server")
        << "none" << true << false << false << true << all << false << "download";
    // A recorded local path whose file is gone counts as no local copy, so the file is fetched
    // again.
    QTest::newRow("local copy gone")
        << "missing" << true << false << false << true << all << false << "download";
    QTest::newRow("download restricted")
        << "none" << true << false << true << true << all << false << "";
    // The same policy as in the row that drops server copies, but here the server holds the only
    // copy: it is neither fetched nor removed.
    QTest::newRow("downloads not wanted")
        << "none" << true << false << false << true << selected << false << "";
    QTest::newRow("unlinked") << "present" << true << true << false << true << all << false
                              << "unlink";
    // Uploads name the document by its server id. Without one the file has to wait until the
    // document itself has been sent.
    QTest::newRow("document not on the server yet")
        << "present" << false << false << false << false << all << false << "";
}

void TestFileSyncActions::preparationByFileState()
{
    QFETCH(QString, local);
    QFETCH(bool, remote);
    QFETCH(bool, unlinked);
    QFETCH(bool, restricted);
    QFETCH(bool, onServer);
    QFETCH(int, policy);
    QFETCH(bool, frozen);
    QFETCH(QString, queued);

    setLibraryPolicy(SyncedFilter::SyncPolicy(policy));
    m_store->libraryGroup()->setFrozen(frozen);
    const QString hash = sha1("content");
    QUrl localUrl;
    if (local == u"present"_s)
        localUrl = localFile(u"content.pdf"_s, "content");
    else if (local == u"missing"_s)
        localUrl = QUrl::fromLocalFile(m_dir->filePath(u"gone.pdf"_s));
    DocumentFile file(hash, localUrl, remote ? remoteUrl(hash) : QUrl());
    file.setUnlinked(unlinked);
    file.setDownloadRestricted(restricted);
    // Server id 0 makes addDocument() leave the document unlinked to the server; 50 is the id that
    // the queued entry must carry below.
    Document::Pointer document = addDocument(u"d"_s, onServer ? 50 : 0, { file });
    // Setting the document up can already fill these lists, as saving an unlinked file does.
    // Clearing them leaves only what the preparation step adds.
    m_store->m_filesToDownload.clear();
    m_store->m_filesToUpload.clear();
    m_store->m_filesToUnlink.clear();

    PrepareFileSyncQueueSyncAction prepare(m_store.get(), m_driver.get());
    QCOMPARE(m_driver->run(&prepare), u"done"_s);

    const QMap<QString, QList<RemoteFile>> lists { { u"download"_s, m_store->m_filesToDownload },
        { u"upload"_s, m_store->m_filesToUpload }, { u"unlink"_s, m_store->m_filesToUnlink } };
    // All three lists are checked in each row, so a file that lands in two of them, or in the
    // wrong one, fails the test.
    for (auto it = lists.cbegin(); it != lists.cend(); ++it) {
        QCOMPARE(it->size(), it.key() == queued ? 1 : 0);
        if (it.key() != queued)
            continue;
        const RemoteFile entry = it->first();
        QCOMPARE(entry.documentId, 50ull);
        QCOMPARE(entry.hash, hash);
        // In the queue, group id 0 stands for the personal library.
        QCOMPARE(entry.groupId, 0ull);
        QCOMPARE(entry.document, document);
        // What uri means depends on the list: the address to fetch from for a download, the local
        // path to read for an upload, and nothing for an unlink, which needs only document id and
        // hash.
        const QUrl expected = queued == u"download"_s ? remoteUrl(hash)
                                                      : (queued == u"upload"_s ? localUrl : QUrl());
        QCOMPARE(entry.uri, expected);
    }
}

void TestFileSyncActions::preparationQueuesAgainAndRequestsFollowTheSameRules()
{
    const QString first = sha1("first");
    const QString second = sha1("second");
    addDocument(u"a"_s, 60, { DocumentFile(first, QUrl(), remoteUrl(first)) });
    addDocument(u"b"_s, 61, { DocumentFile(second, QUrl(), remoteUrl(second)) });

    // Without transfers in between, a second pass queues nothing twice.
    PrepareFileSyncQueueSyncAction prepare(m_store.get(), m_driver.get());
    QCOMPARE(m_driver->run(&prepare), u"done"_s);
    QCOMPARE(m_driver->run(&prepare), u"done"_s);
    QCOMPARE(m_store->m_filesToDownload.size(), 2);

    // A request for one document looks at that one only, and not at all when the policy
    // forbids the download.
    m_store->m_filesToDownload.clear();
    // 999 belongs to no document and has to be passed over without spoiling the request for 61.
    // Document 60 still lacks its file but was not asked for.
    PrepareSpecificFilesSyncAction specific(m_store.get(), m_driver.get(), { 61, 999 });
    QCOMPARE(m_driver->run(&specific), u"done"_s);
    QCOMPARE(m_store->m_filesToDownload.size(), 1);
    QCOMPARE(m_store->m_filesToDownload.first().hash, second);
    m_store->m_filesToDownload.clear();
    setLibraryPolicy(SyncedFilter::SyncFilesInSelectedCollections);
    // The same action object runs again and yields a different result, so the policy is read on
    // each run and not when the action is built.
    QCOMPARE(m_driver->run(&specific), u"done"_s);
    QVERIFY(m_store->m_filesToDownload.isEmpty());
}

// ---- download

void TestFileSyncActions::downloadWithFaults_data()
{
    QTest::addColumn<QString>("fault"); // none, 503, drop, cut, wrong hash
    QTest::addColumn<bool>("firstAttached");
    QTest::addColumn<bool>("secondAttached");
    QTest::addColumn<QString>("message");

    QTest::newRow("clean") << "none" << true << true << "";
    // Only one request is made to fail, yet neither file arrives: a 503 speaks for the whole
    // service, so the step gives up the rest. The faults in the next rows concern one file, and
    // the second still comes.
    QTest::newRow("503 stops the downloads of the run")
        << "503" << false << false
        << "There was a temporary problem downloading some of your "
           "files.";
    QTest::newRow("dropped connection") << "drop" << false << true << "could not be downloaded";
    QTest::newRow("body cut off") << "cut" << false << true << "could not be downloaded";
    QTest::newRow("content does not match its hash")
        << "wrong hash" << false << true << "could not be downloaded";
    // No message is expected: the user took the attachment away, so a result with nowhere to go is
    // not an error.
    QTest::newRow("attachment removed while downloading") << "removed" << false << true << "";
}

void TestFileSyncActions::downloadWithFaults()
{
    QFETCH(QString, fault);
    QFETCH(bool, firstAttached);
    QFETCH(bool, secondAttached);
    QFETCH(QString, message);

    QString firstHash;
    QString secondHash;
    const quint64 firstId = serverDocumentWithFile(QByteArray(200000, 'a'), &firstHash);
    const quint64 secondId = serverDocumentWithFile("second content", &secondHash);
    // A listing that names the wrong hash for its file: the content cannot be the one meant.
    const QString expectedFirst = fault == u"wrong hash"_s ? sha1("something else") : firstHash;
    // Each file starts with a remote URL and no local one, the state that makes the preparation
    // queue a download. In the wrong hash row the URL leads to real content that does not match
    // the hash the document names.
    Document::Pointer first = addDocument(
        u"First"_s, firstId, { DocumentFile(expectedFirst, QUrl(), remoteUrl(firstHash)) });
    Document::Pointer second = addDocument(
        u"Second"_s, secondId, { DocumentFile(secondHash, QUrl(), remoteUrl(secondHash)) });
    PrepareFileSyncQueueSyncAction prepare(m_store.get(), m_driver.get());
    QCOMPARE(m_driver->run(&prepare), u"done"_s);
    QCOMPARE(m_store->m_filesToDownload.size(), 2);

    using Kind = SyncServiceStandIn::FaultKind;
    if (fault == u"503"_s)
        m_sync->failNext(u"files/download"_s, 1, { Kind::Status, 503 });
    else if (fault == u"drop"_s)
        m_sync->failNext(u"files/download"_s, 1, { Kind::Drop });
    else if (fault == u"cut"_s)
        m_sync->failNext(u"files/download"_s, 1, { Kind::CutBody });
    else if (fault == u"removed"_s) {
        // The slow answer leaves time for the removal. The timer below fires only when run() turns
        // the event loop, which is after start() has begun the download.
        m_sync->failNext(u"files/download"_s, 1, { Kind::Slow, 200, 300 });
        QTimer::singleShot(0, this, [first] { first->setFiles({}); });
    }

    DownloadFilesSyncAction download(m_store.get(), m_driver.get());
    download.setFilesProxy(m_store->filesProxy());
    QCOMPARE(m_driver->run(&download), u"done"_s);
    // The list ends empty even after a fault: a failed download is not kept for a retry, it is
    // found again when a later preparation sees the file still missing here.
    QVERIFY(m_store->m_filesToDownload.isEmpty());

    // value(0) gives a default file when the document has none, as after the removal, so the
    // lambda answers an empty path where first() would read past the list.
    const auto attachedFile = [](const Document::Pointer &document) {
        const DocumentFile file = document->files().value(0);
        return file.localFile().isEmpty() ? QString() : file.localFile().toLocalFile();
    };
    QCOMPARE(!attachedFile(first).isEmpty(), firstAttached);
    QCOMPARE(!attachedFile(second).isEmpty(), secondAttached);
    // Every file in the download folder is attached, whole: nothing partial or wrong stays.
    QStringList expectedFiles;
    for (const Document::Pointer &document : { first, second }) {
        const QString path = attachedFile(document);
        if (path.isEmpty())
            continue;
        QCOMPARE(
            QFileInfo(path).absolutePath(), QDir(Locations::downloadLocation()).absolutePath());
        // Named after the document, as the organiser names files.
        QVERIFY2(QFileInfo(path).fileName().contains(
                     document->fieldValue<QString>(Document::TitleField)),
            qPrintable(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(sha1(file.readAll()), document->files().first().hash());
        QCOMPARE(
            document->files().first().remoteFile(), remoteUrl(document->files().first().hash()));
        expectedFiles.append(QFileInfo(path).fileName());
    }
    // downloadedFiles() comes back sorted by name, so the expected names need the same order.
    expectedFiles.sort();
    QCOMPARE(downloadedFiles(), expectedFiles);
    if (message.isEmpty()) {
        QVERIFY(m_messages.isEmpty());
    } else {
        // Exactly one message for the run, although the 503 row leaves two files missing.
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages.first().contains(message), qPrintable(m_messages.first()));
    }
    // The attachments written from the server are no local edits (the removal is one).
    QCOMPARE(m_store->m_modifiedDocuments.contains(first->id()), fault == u"removed"_s);
    QVERIFY(!m_store->m_modifiedDocuments.contains(second->id()));
}

void TestFileSyncActions::sharedContentIsDownloadedOnce()
{
    QString hash;
    // The same bytes give the same hash, so both calls store one content and link it to two
    // documents.
    const quint64 firstId = serverDocumentWithFile("shared content", &hash);
    const quint64 secondId = serverDocumentWithFile("shared content", &hash);
    QString otherHash;
    const quint64 otherId = serverDocumentWithFile("other content", &otherHash);
    Document::Pointer first = addDocument(u"First"_s, firstId,
        { DocumentFile(hash, QUrl(), remoteUrl(hash)),
            DocumentFile(otherHash, QUrl(), remoteUrl(otherHash)) });
    Document::Pointer second
        = addDocument(u"Second"_s, secondId, { DocumentFile(hash, QUrl(), remoteUrl(hash)) });
    Q_UNUSED(otherId);
    PrepareFileSyncQueueSyncAction prepare(m_store.get(), m_driver.get());
    QCOMPARE(m_driver->run(&prepare), u"done"_s);
    // A second pass queues no file of a document twice.
    QCOMPARE(m_driver->run(&prepare), u"done"_s);
    // The queue counts a file once for each document that has it: two entries for the first
    // document and one for the second, though only two contents exist.
    QCOMPARE(m_store->m_filesToDownload.size(), 3);

    DownloadFilesSyncAction download(m_store.get(), m_driver.get());
    download.setFilesProxy(m_store->filesProxy());
    QCOMPARE(m_driver->run(&download), u"done"_s);
    // Three entries, two requests: the shared content is fetched once and attached to both
    // documents.
    QCOMPARE(m_sync->callCount(u"files/download"_s), 2);
    // Both documents have the one copy. An updated attachment goes to the end of the list: the
    // shared file came first, then the other one.
    QCOMPARE(first->files().size(), 2);
    QCOMPARE(first->files().at(0).hash(), hash);
    QCOMPARE(first->files().at(1).hash(), otherHash);
    QCOMPARE(second->files().size(), 1);
    QVERIFY(!second->files().first().localFile().isEmpty());
    QCOMPARE(second->files().first().localFile(), first->files().at(0).localFile());
    QCOMPARE(downloadedFiles().size(), 2);
}

void TestFileSyncActions::answerAfterAbortChangesNothing()
{
    QString hash;
    const quint64 id = serverDocumentWithFile("late", &hash);
    Document::Pointer document
        = addDocument(u"Late"_s, id, { DocumentFile(hash, QUrl(), remoteUrl(hash)) });
    PrepareFileSyncQueueSyncAction prepare(m_store.get(), m_driver.get());
    QCOMPARE(m_driver->run(&prepare), u"done"_s);

    DownloadFilesSyncAction download(m_store.get(), m_driver.get());
    download.setFilesProxy(m_store->filesProxy());
    // Proves that the answer really arrived. Without it the checks below would also pass if the
    // download had simply not finished.
    QSignalSpy got(m_store->filesProxy(), &RemoteFilesProxy::got);
    // Started by hand instead of through run(), which would wait for a report that must not come
    // here.
    download.setInProgress(true);
    download.start();
    // The run is stopped while the request is under way.
    download.setInProgress(false);
    QVERIFY(got.wait(30000));
    QVERIFY(document->files().first().localFile().isEmpty());
    // The entry is still queued, so the file is not lost to a later run. The single report in the
    // driver is the one from the preparation.
    QCOMPARE(m_store->m_filesToDownload.size(), 1);
    QVERIFY(m_driver->reports.size() == 1);
}

void TestFileSyncActions::oneDocumentRequestAlsoTakesWhatWaits()
{
    QString waitingHash;
    const quint64 waitingId = serverDocumentWithFile("waiting", &waitingHash);
    QString hash;
    const quint64 id = serverDocumentWithFile("requested", &hash);
    Document::Pointer waiting = addDocument(
        u"Waiting"_s, waitingId, { DocumentFile(waitingHash, QUrl(), remoteUrl(waitingHash)) });
    Document::Pointer document
        = addDocument(u"Requested"_s, id, { DocumentFile(hash, QUrl(), remoteUrl(hash)) });
    // Built by hand in the form a preparation leaves behind. The preparation below is asked only
    // for the other document, so this entry is the sole reason for the waiting file to be fetched.
    RemoteFile queued;
    queued.documentId = waitingId;
    queued.groupId = 0;
    queued.hash = waitingHash;
    queued.uri = remoteUrl(waitingHash);
    queued.document = waiting;
    m_store->m_filesToDownload = { queued };

    PrepareSpecificFilesSyncAction prepare(m_store.get(), m_driver.get(), { id });
    DownloadSpecificFilesSyncAction download(m_store.get(), m_driver.get(), { id });
    download.setFilesProxy(m_store->filesProxy());
    QCOMPARE(m_driver->run(&prepare), u"done"_s);
    QCOMPARE(m_driver->run(&download), u"done"_s);
    QVERIFY(!document->files().first().localFile().isEmpty());
    QVERIFY(!waiting->files().first().localFile().isEmpty());
    // One request for each of the two files; the step works through the whole list and does not
    // pick out only the document it was created for.
    QCOMPARE(m_sync->callCount(u"files/download"_s), 2);
}

void TestFileSyncActions::fullRunBringsTheServersFiles_data()
{
    QTest::addColumn<int>("fault"); // -1: none, else the kind on the first download
    QTest::addColumn<bool>("relative"); // the server names the file by a path on itself
    QTest::newRow("clean") << -1 << false;
    QTest::newRow("503") << int(SyncServiceStandIn::FaultKind::Status) << false;
    QTest::newRow("dropped connection") << int(SyncServiceStandIn::FaultKind::Drop) << false;
    QTest::newRow("body cut off") << int(SyncServiceStandIn::FaultKind::CutBody) << false;
    QTest::newRow("named by a path on the service") << -1 << true;
}

void TestFileSyncActions::fullRunBringsTheServersFiles()
{
    QFETCH(int, fault);
    QFETCH(bool, relative);
    // Has to be set before the run, because the address reaches the store through the server's
    // listing.
    m_sync->setRelativeFileUris(relative);
    QString hash;
    serverDocumentWithFile("arrives with the document", &hash);
    if (fault >= 0) {
        m_sync->failNext(u"files/download"_s, 1, { SyncServiceStandIn::FaultKind(fault), 503 });
    }
    QSignalSpy running(m_store.get(), &RemoteDataStore::synchronising);
    // The signal carries whether a run is going on, and a run is over when the latest value is
    // false. Clearing the spy first matters: the false that ended the run before would otherwise
    // end the wait at once.
    const auto runOnce = [&] {
        running.clear();
        m_store->syncAll();
        return QTest::qWaitFor(
            [&] { return !running.isEmpty() && !running.last().at(0).toBool(); }, 60000);
    };
    // A first listing then carries the documents whole.
    Settings::global()->setValue(Settings::Feature_SpecialFirstSync, true);
    QVERIFY(runOnce());
    // The setting is global and would otherwise carry over to the later runs here and to other
    // tests.
    Settings::global()->remove(Settings::Feature_SpecialFirstSync);
    const QList<Document::Pointer> documents = m_store->libraryGroup()->documents();
    QCOMPARE(documents.size(), 1);
    const Document::Pointer document = documents.first();
    // The document arrives in any case; a failed download costs only the local file.
    QCOMPARE(document->files().first().localFile().isEmpty(), fault >= 0);
    // After a fault the library holds no part of the file; the next run ends where a run
    // without the fault does.
    QCOMPARE(downloadedFiles().size(), fault >= 0 ? 0 : 1);
    QCOMPARE(m_messages.size(), fault >= 0 ? 1 : 0);
    if (fault >= 0)
        QVERIFY(runOnce());

    // From here on the rows with and without a fault must look alike: one file, whole, under the
    // hash the server knows.
    const QList<DocumentFile> files = document->files();
    QCOMPARE(files.size(), 1);
    QCOMPARE(files.first().hash(), hash);
    // A path the server gives is stored as it came, "/files/" and the hash, not as a full URL.
    // Resolving it against the service has to happen when it is fetched.
    QCOMPARE(files.first().remoteFile(), relative ? QUrl(u"/files/"_s + hash) : remoteUrl(hash));
    QFile file(files.first().localFile().toLocalFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("arrives with the document"));
    // The number depends on the row, since a faulted row needs a second attempt, so the last run
    // is checked only for not adding to it.
    const int downloads = m_sync->callCount(u"files/download"_s);

    // A further run finds the file on both sides: nothing moves.
    QVERIFY(runOnce());
    QCOMPARE(m_sync->callCount(u"files/download"_s), downloads);
    QCOMPARE(m_sync->callCount(u"files/create"_s), 0);
    QCOMPARE(m_sync->callCount(u"files/unlink"_s), 0);
    QCOMPARE(downloadedFiles().size(), 1);
}

void TestFileSyncActions::fullRunSendsALocalFileOnce()
{
    const QUrl local = localFile(u"mine.pdf"_s, "made here");
    // The server does not know this document yet. A single run therefore has to send the document,
    // learn its id and only then upload the file, which is queued under that id.
    Document::Pointer document = addDocument(u"Mine"_s, 0, {});
    document->setFiles({ DocumentFile(sha1("made here"), local, QUrl()) });
    QSignalSpy running(m_store.get(), &RemoteDataStore::synchronising);
    // Leaves only the requests of the coming run in the service's record, since the group ids are
    // read from it below.
    m_service->clearRequests();
    m_store->syncAll();
    QTRY_VERIFY_WITH_TIMEOUT(!running.isEmpty() && !running.last().at(0).toBool(), 60000);
    QVERIFY2(m_messages.isEmpty(), qPrintable(m_messages.join(u'|')));
    const quint64 id = m_store->remoteIdFromDocument(document);
    QVERIFY(id != 0);
    QCOMPARE(serverFiles(id), QStringList { sha1("made here") });
    QCOMPARE(m_sync->fileContent(sha1("made here")), QByteArray("made here"));
    // Kept as a count to compare with later; the test does not fix how many requests one upload
    // takes.
    const int sent = m_sync->callCount(u"files/create"_s);
    // The files service names the personal library by the id of no group.
    QStringList groupIds;
    const QList<RecordedRequest> requests = m_service->requests();
    for (const RecordedRequest &request : requests) {
        if (!request.path.endsWith(u"files/create.xml"_s))
            continue;
        for (const auto &item : request.queryItems) {
            if (item.first == u"group_id"_s)
                groupIds.append(item.second);
        }
    }
    // The number is 2^64 - 1, the largest quint64. Each create request must carry it, although
    // queue entries mark the personal library with 0, so the value is changed on the way out.
    QCOMPARE(groupIds, QStringList(sent, u"18446744073709551615"_s));

    // Once the server lists the file with the document, further runs send nothing.
    for (int run = 0; run < 2; ++run) {
        // Cleared for the reason that any earlier end of a run would satisfy the wait below
        // immediately.
        running.clear();
        m_store->syncAll();
        QTRY_VERIFY_WITH_TIMEOUT(!running.isEmpty() && !running.last().at(0).toBool(), 60000);
    }
    QCOMPARE(m_sync->callCount(u"files/create"_s), sent);
    QCOMPARE(document->files().size(), 1);
    QCOMPARE(document->files().first().localFile(), local);
    QCOMPARE(document->files().first().remoteFile(), remoteUrl(sha1("made here")));
}

void TestFileSyncActions::filesOfADocumentRemovedOnTheServer_data()
{
    // Says what only this side has at the moment the server's removal arrives; that decides
    // whether the document survives.
    QTest::addColumn<QString>("unsent"); // what waits here when the server removes the document
    QTest::addColumn<bool>("kept");
    QTest::newRow("a file whose upload failed") << u"file"_s << true;
    QTest::newRow("an edit of a document with a sent file") << u"edit"_s << true;
    QTest::newRow("nothing") << QString() << false;
}

void TestFileSyncActions::filesOfADocumentRemovedOnTheServer()
{
    QFETCH(QString, unsent);
    QFETCH(bool, kept);
    QSignalSpy running(m_store.get(), &RemoteDataStore::synchronising);
    const auto runOnce = [&] {
        running.clear();
        m_store->syncAll();
        return QTest::qWaitFor(
            [&] { return !running.isEmpty() && !running.last().at(0).toBool(); }, 60000);
    };
    const QString hash = sha1("made here");
    Document::Pointer document = addDocument(u"Mine"_s, 0, {});
    document->setFiles({ DocumentFile(hash, localFile(u"mine.pdf"_s, "made here"), QUrl()) });
    // The document itself gets through and receives an id, but its file does not, so after the
    // first run the server holds the document without files.
    if (unsent == u"file"_s)
        m_sync->failNext(u"files/create"_s, 1, { SyncServiceStandIn::FaultKind::Status, 503 });
    QVERIFY(runOnce());
    const quint64 first = m_store->remoteIdFromDocument(document);
    QVERIFY(first != 0);
    QCOMPARE(serverFiles(first).isEmpty(), unsent == u"file"_s);
    if (unsent != u"file"_s) {
        // The listing gives the sent file its address on the server.
        QVERIFY(runOnce());
        QVERIFY(!document->files().first().remoteFile().isEmpty());
    }
    // Edited only after the file is sent and its address known, so the title is the one thing the
    // server lacks.
    if (unsent == u"edit"_s)
        document->setFieldValue(Document::TitleField, u"Mine, edited"_s);

    QVERIFY(m_sync->removeDocument(email, first));
    // In the file row the failed upload has already produced a message, which would spoil the
    // count further down.
    m_messages.clear();
    QVERIFY(runOnce());
    const QJsonArray onServer = m_sync->state(email).value(u"documents"_s).toArray();
    // Nothing here was unsent, so the server's removal is followed and the document leaves the
    // library too.
    if (!kept) {
        QVERIFY(m_store->libraryGroup()->documents().isEmpty());
        QVERIFY(onServer.isEmpty());
        return;
    }
    // Back on the server as a new document, with its file sent again.
    QCOMPARE(m_store->libraryGroup()->documents(), QList<Document::Pointer> { document });
    const quint64 second = m_store->remoteIdFromDocument(document);
    // A different id shows that the document was created anew and not revived under the old one.
    // Its file has to be sent again because the old link went with the old document.
    QVERIFY(second != 0 && second != first);
    QCOMPARE(onServer.size(), 1);
    QCOMPARE(serverFiles(second), QStringList { hash });
    // The user is told once, in the run that brought the document back.
    QCOMPARE(m_messages.size(), 1);
    // The listing of this further run gives the file its new remote address, and the file must
    // still be linked only once on the server.
    QVERIFY(runOnce());
    QCOMPARE(document->files().size(), 1);
    QCOMPARE(document->files().first().remoteFile(), remoteUrl(hash));
    QCOMPARE(serverFiles(second), QStringList { hash });
}

void TestFileSyncActions::oneDocumentRequestRunsInTheStoresQueue()
{
    QString hash;
    const quint64 id = serverDocumentWithFile("requested", &hash);
    Document::Pointer document
        = addDocument(u"Requested"_s, id, { DocumentFile(hash, QUrl(), remoteUrl(hash)) });
    QSignalSpy running(m_store.get(), &RemoteDataStore::synchronising);
    // Uses the store's own queue and driver, so the end is seen through the synchronising signal
    // and not through FileStepDriver.
    m_store->downloadFileForDocument(id);
    QTRY_VERIFY_WITH_TIMEOUT(!running.isEmpty() && !running.last().at(0).toBool(), 30000);
    QVERIFY(!document->files().first().localFile().isEmpty());
    QCOMPARE(m_sync->callCount(u"files/download"_s), 1);
}

// ---- upload

void TestFileSyncActions::uploadWithFaults_data()
{
    QTest::addColumn<QString>("fault"); // none, 503, drop, missing file, removed before sent
    QTest::addColumn<QString>("report");
    // Entries still in the upload list after the run. A report of "failed" goes with 2, because
    // the file under way and the one behind it both stay.
    QTest::addColumn<int>("left");
    QTest::addColumn<bool>("secondOnServer");
    QTest::addColumn<QString>("message");

    QTest::newRow("clean") << "none"
                           << "done" << 0 << true << "";
    // The step still reports "done" and empties the list, but the second file is not sent: as with
    // downloads, a 503 ends the transfers of the run without failing it.
    QTest::newRow("503 ends the uploads of the run")
        << "503"
        << "done" << 0 << false << "There was a temporary problem uploading some of your files.";
    QTest::newRow("dropped connection keeps the list") << "drop"
                                                       << "failed" << 2 << false << "";
    // A file that vanished after it was queued is passed over without a message, and the next one
    // is sent.
    QTest::newRow("missing local file is skipped") << "missing"
                                                   << "done" << 0 << true << "";
    QTest::newRow("removed before it was sent") << "removed"
                                                << "done" << 0 << true << "";
    // The server has linked the first file, but the step cannot know that without an answer. It
    // therefore keeps the entry, and sending it again must not link the file twice.
    QTest::newRow("applied, answer lost") << "applied"
                                          << "failed" << 2 << false << "";
    // The stray answer names the second file while the first is being sent. Taking it as the
    // answer would remove an entry for a file that never reached the server, so both must remain.
    QTest::newRow("stray answer, then dropped connection") << "stray"
                                                           << "failed" << 2 << false << "";
}

void TestFileSyncActions::uploadWithFaults()
{
    QFETCH(QString, fault);
    QFETCH(QString, report);
    QFETCH(int, left);
    QFETCH(bool, secondOnServer);
    QFETCH(QString, message);

    const quint64 firstId = m_sync->addDocument(email, {});
    const quint64 secondId = m_sync->addDocument(email, {});
    const QUrl firstUrl = localFile(u"first.pdf"_s, "first upload");
    const QUrl secondUrl = localFile(u"second.pdf"_s, "second upload");
    const Document::Pointer first = addDocument(
        u"First"_s, firstId, { DocumentFile(sha1("first upload"), firstUrl, QUrl()) });
    addDocument(u"Second"_s, secondId, { DocumentFile(sha1("second upload"), secondUrl, QUrl()) });
    PrepareFileSyncQueueSyncAction prepare(m_store.get(), m_driver.get());
    QCOMPARE(m_driver->run(&prepare), u"done"_s);
    QCOMPARE(m_store->m_filesToUpload.size(), 2);
    // Done after the preparation, so the upload list holds an entry that the document no longer
    // backs. The upload step has to check the document again before it sends.
    if (fault == u"removed"_s) {
        QList<DocumentFile> files = first->files();
        files.first().setUnlinked(true);
        first->setFiles(files);
    }

    using Kind = SyncServiceStandIn::FaultKind;
    if (fault == u"503"_s)
        m_sync->failNext(u"files/create"_s, 1, { Kind::Status, 503 });
    else if (fault == u"drop"_s)
        m_sync->failNext(u"files/create"_s, 1, { Kind::Drop });
    else if (fault == u"applied"_s) {
        // The server knows the content: the link by hash is applied, its answer lost.
        m_sync->addFileContent("first upload", u"first.pdf"_s);
        m_sync->failNext(u"files/create"_s, 1, { Kind::ApplyThenDrop });
    } else if (fault == u"missing"_s)
        QVERIFY(QFile::remove(firstUrl.toLocalFile()));
    if (fault == u"stray"_s) {
        // An answer for another file arrives while the first one is under way.
        m_sync->failNext(u"files/create"_s, 1, { Kind::Drop });
        // Fires when run() turns the event loop, hence after start() has sent the first file. The
        // answer is emitted through the store's proxy, the same object the step listens to.
        QTimer::singleShot(0, this, [this, secondId] {
            RemoteFile stray;
            stray.documentId = secondId;
            stray.hash = sha1("second upload");
            Q_EMIT m_store->filesProxy()->created(stray);
        });
    }

    UploadFilesSyncAction upload(m_store.get(), m_driver.get());
    upload.setFilesProxy(m_store->filesProxy());
    QCOMPARE(m_driver->run(&upload), report);
    QCOMPARE(m_store->m_filesToUpload.size(), left);
    // In the applied row the first file is on the server although the step reports a failure; in
    // the other rows with a fault or a removal it is not.
    const bool firstSent = fault == u"none"_s || fault == u"applied"_s;
    QCOMPARE(
        serverFiles(firstId), firstSent ? QStringList { sha1("first upload") } : QStringList());
    QCOMPARE(serverFiles(secondId),
        secondOnServer ? QStringList { sha1("second upload") } : QStringList());
    QCOMPARE(m_messages, message.isEmpty() ? QStringList() : QStringList { message });
    if (fault == u"removed"_s) {
        // Never sent, the file has nothing to remove on the server and goes here at once.
        QVERIFY(first->files().isEmpty());
        QVERIFY(m_store->m_filesToRemoveFromWeb.isEmpty());
    }

    if (report == u"failed"_s) {
        // The next run sends what is left; a file the server has already is linked once.
        QCOMPARE(m_driver->run(&upload), u"done"_s);
        QCOMPARE(serverFiles(firstId), QStringList { sha1("first upload") });
        QCOMPARE(serverFiles(secondId), QStringList { sha1("second upload") });
    }
}

void TestFileSyncActions::uploadUpdatesTheMergeBase_data()
{
    // -1: no base value; 1: the base lacks only the file sent; 0: it lacks another one too.
    QTest::addColumn<int>("baseFiles");
    QTest::addColumn<int>("expectedBase"); // -1: none after the upload

    // The base holds the kept file, the document the kept and the sent one. Adding the sent file
    // makes the two equal, so there is no difference left to remember and the base value is
    // dropped.
    QTest::newRow("base lacks only the uploaded file") << 1 << -1;
    // The document also has the other file, so after adding the sent one the base (2 files) still
    // differs from the document (3 files) and has to stay.
    QTest::newRow("base lacks two files") << 0 << 2;
    // Without a base there is nothing to update, and the upload must not invent one.
    QTest::newRow("no base value") << -1 << -1;
}

void TestFileSyncActions::uploadUpdatesTheMergeBase()
{
    QFETCH(int, baseFiles);
    QFETCH(int, expectedBase);

    const quint64 id = m_sync->addDocument(email, {});
    const QString kept = sha1("kept");
    const QString other = sha1("other");
    const DocumentFile keptFile(kept, QUrl(), remoteUrl(kept));
    // Neither a local path nor a remote URL: the file serves only to make the document differ from
    // the base.
    const DocumentFile otherFile(other, QUrl(), QUrl());
    const DocumentFile sent(sha1("sent"), localFile(u"sent.pdf"_s, "sent"), QUrl());
    QList<DocumentFile> files { keptFile, sent };
    if (baseFiles == 0)
        files.append(otherFile);
    Document::Pointer document = addDocument(u"d"_s, id, files);
    MergeDataMapper *mapper = m_store->m_mergeDataMapper.get();
    const int localId = document->id();
    // Setting up the document may already have recorded a base for its files. Clearing it gives
    // all rows the same start.
    mapper->clearBaseValue(localId, Document::FilesField);
    if (baseFiles >= 0) {
        // The base agrees on the kept file only; with baseFiles 0 the document also has a file
        // the base lacks besides the one sent.
        mapper->recordBaseValue(
            localId, Document::FilesField, QVariant::fromValue(QList<DocumentFile> { keptFile }));
    }
    // Queued by hand, so that the upload step handles this one file and no preparation influences
    // the base.
    RemoteFile entry;
    entry.documentId = id;
    entry.groupId = 0;
    entry.hash = sent.hash();
    entry.uri = sent.localFile();
    entry.document = document;
    m_store->m_filesToUpload = { entry };

    UploadFilesSyncAction upload(m_store.get(), m_driver.get());
    upload.setFilesProxy(m_store->filesProxy());
    QCOMPARE(m_driver->run(&upload), u"done"_s);
    QCOMPARE(serverFiles(id).contains(sent.hash()), true);

    // Stays invalid if the mapper has no value for the files, which is what an expected -1 checks.
    QVariant base;
    for (const auto &value : mapper->fetchBaseValues(localId)) {
        if (value.first == Document::FilesField)
            base = value.second;
    }
    if (expectedBase < 0) {
        QVERIFY(!base.isValid());
    } else {
        const QList<DocumentFile> baseList = base.value<QList<DocumentFile>>();
        QCOMPARE(baseList.size(), expectedBase);
        // The sent file is appended to the base, behind the kept one.
        QCOMPARE(baseList.last().hash(), sent.hash());
    }
    // The file sent has the address the server's answer gives; nothing else changes.
    files[1].setRemoteFile(remoteUrl(sent.hash()));
    // The sent file has index 1 in all rows, since the other file is added after it. Comparing
    // whole lists also checks that the order is unchanged.
    QCOMPARE(document->files(), files);
}

// ---- unlink

void TestFileSyncActions::unlinkWithFaults_data()
{
    QTest::addColumn<QString>("fault"); // none, 503, drop, applied then dropped
    QTest::addColumn<QString>("report");

    QTest::newRow("clean") << "none"
                           << "done";
    QTest::newRow("503") << "503"
                         << "failed";
    QTest::newRow("dropped connection") << "drop"
                                        << "failed";
    QTest::newRow("applied, answer lost") << "applied"
                                          << "failed";
}

void TestFileSyncActions::unlinkWithFaults()
{
    QFETCH(QString, fault);
    QFETCH(QString, report);

    QString hash;
    const quint64 id = serverDocumentWithFile("to remove", &hash);
    QString keptHash;
    const quint64 otherId = serverDocumentWithFile("to keep", &keptHash);
    // Linked after its own file, which gives the other document the order kept hash, then removed
    // hash; the checks at the end rely on it.
    m_sync->linkFile(email, otherId, hash);
    // The same file in two documents: only the one unlinked here loses it.
    DocumentFile file(hash, localFile(u"r.pdf"_s, "to remove"), remoteUrl(hash));
    Document::Pointer document = addDocument(u"d"_s, id, { file });
    Document::Pointer other = addDocument(
        u"o"_s, otherId, { DocumentFile(keptHash, QUrl(), remoteUrl(keptHash)), file });
    file.setUnlinked(true);
    // Saving the file with the unlinked flag is enough to queue the removal; no preparation step
    // runs in this test.
    document->setFiles({ file });
    QCOMPARE(m_store->m_filesToUnlink.size(), 1);
    // The save above was a local edit. Resetting the mark makes the later check meaningful: if the
    // document is modified again, the unlink step did it.
    m_store->markDocumentAsUnmodified(document);

    using Kind = SyncServiceStandIn::FaultKind;
    if (fault == u"503"_s)
        m_sync->failNext(u"files/unlink"_s, 1, { Kind::Status, 503 });
    else if (fault == u"drop"_s)
        m_sync->failNext(u"files/unlink"_s, 1, { Kind::Drop });
    else if (fault == u"applied"_s)
        m_sync->failNext(u"files/unlink"_s, 1, { Kind::ApplyThenDrop });

    UnlinkFilesSyncAction unlink(m_store.get(), m_driver.get());
    unlink.setFilesProxy(m_store->filesProxy());
    QCOMPARE(m_driver->run(&unlink), report);
    // Until the server confirms, the entry stays queued and the document keeps the file with its
    // URL. This also holds in the applied row, where the link is already gone and the repeated
    // request has to succeed all the same.
    if (report == u"failed"_s) {
        QCOMPARE(m_store->m_filesToUnlink.size(), 1);
        QCOMPARE(document->files().size(), 1);
        QVERIFY(!document->files().first().remoteFile().isEmpty());
        // The next run sends it again.
        QCOMPARE(m_driver->run(&unlink), u"done"_s);
    }
    QVERIFY(m_store->m_filesToUnlink.isEmpty());
    QCOMPARE(serverFiles(id), QStringList());
    QCOMPARE(serverFiles(otherId), (QStringList { keptHash, hash }));
    // Once its server copy is gone the unlinked file has nowhere left to be: the document
    // drops it. The other document keeps both, with their remote URLs.
    QVERIFY(document->files().isEmpty());
    QCOMPARE(other->files().size(), 2);
    QCOMPARE(other->files().at(1).remoteFile(), remoteUrl(hash));
    QVERIFY(!m_store->m_modifiedDocuments.contains(document->id()));
    // Holds for all runs so far, the failed one included: no report came while a transaction was
    // open or server changes were being applied.
    QVERIFY(!m_driver->reportedInsideWork);

    // An empty list ends the step without a request.
    const int calls = m_sync->callCount(u"files/unlink"_s);
    // The list is empty by now, so the step must report at once; a request without files would
    // show up in the call count.
    QCOMPARE(m_driver->run(&unlink), u"done"_s);
    QCOMPARE(m_sync->callCount(u"files/unlink"_s), calls);
}

void TestFileSyncActions::unlinkSendsUnconfirmedEntriesAgain_data()
{
    QTest::addColumn<int>("perAnswer");
    QTest::addColumn<int>("requests");

    // Three files are queued. With one confirmed in each answer the step asks three times, for 3,
    // 2 and then 1 file. With none confirmed the list would never shrink, and the request limit
    // ends the step.
    QTest::newRow("one confirmed per answer") << 1 << 3;
    // The server took every request and never named them: it holds none of them linked.
    QTest::newRow("nothing ever confirmed") << 0 << UnlinkFilesSyncAction::MaxRequestsPerRun;
}

void TestFileSyncActions::unlinkSendsUnconfirmedEntriesAgain()
{
    QFETCH(int, perAnswer);
    QFETCH(int, requests);

    QList<Document::Pointer> documents;
    for (int i = 0; i < 3; ++i) {
        // Hashes of "0", "1" and "2", under server ids 70 to 72: three different files in three
        // documents.
        const QString hash = sha1(QByteArray::number(i));
        documents.append(
            addDocument(u"d"_s, 70 + i, { DocumentFile(hash, QUrl(), remoteUrl(hash)) }));
        // Put into the queue directly, without setting the unlinked flag on the document's file.
        // The files therefore stay in their documents, and losing the remote URL is what shows
        // that the removal took effect.
        m_store->addFileToRemoveFromWeb(documents.last(), documents.last()->files().first());
    }
    ScriptedUnlinkProxy proxy(perAnswer);
    UnlinkFilesSyncAction unlink(m_store.get(), m_driver.get());
    unlink.setFilesProxy(&proxy);
    // The step ends as done even when no answer named a file, and it clears the list, so a silent
    // server cannot keep the same entries going round from run to run.
    QCOMPARE(m_driver->run(&unlink), u"done"_s);
    QCOMPARE(proxy.requests, requests);
    QVERIFY(m_store->m_filesToUnlink.isEmpty());
    for (int i = 0; i < documents.size(); ++i)
        QVERIFY(documents.at(i)->files().first().remoteFile().isEmpty());
    // Nothing is sent again by the next run.
    QCOMPARE(m_driver->run(&unlink), u"done"_s);
    // The count is unchanged after the second run, which proves that the entries were settled and
    // not just put off.
    QCOMPARE(proxy.requests, requests);
}

QTEST_MAIN(TestFileSyncActions)

#include "tst_FileSyncActions.moc"
