#include "RecordTestSupport.h"

#include <common/webservice/LoopbackTls.h>
#include <common/webservice/SyncServiceStandIn.h>
#include <common/webservice/WebServiceStandIn.h>
#include <common/webservice/XmlApiAnswers.h>
#include <common/webservice/XmlApiFilesStandIn.h>
#include <data/records/Document.h>
#include <data/records/DocumentFile.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/store/AnnotationService.h>
#include <data/store/DataStoreSchema.h>
#include <sync/AnnotationSyncEngine.h>
#include <sync/RemoteDataStore.h>
#include <sync/SyncAction.h>
#include <sync/SyncDriver.h>
#include <sync/SyncNotification.h>
#include <sync/SynchronizeJob.h>
#include <localData/AnnotationMapper.h>
#include <localData/PdfHighlight.h>
#include <localData/PdfNote.h>
#include <remote/RemoteAnnotationsProxy.h>
#include <shared/Account.h>
#include <shared/SqliteQuery.h>

#include <QDomDocument>
#include <QDomElement>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutex>
#include <QMutexLocker>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeZone>
#include <QUuid>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The one file hash that ties things together: m_document's file, the server's elements and the
// local annotations all carry it, so annotationsForFile(HashA) returns whatever the test left
// behind.
const QString HashA = u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"_s;
// The server's id for m_document, entered in the store by init(). Tests use other ids, such as
// 999, for documents that are not here.
constexpr quint64 ServerDocument = 501;

QString newUuid()
{
    return QUuid::createUuid().toString();
}

// Local UUIDs are written with braces, as QUuid::toString() gives them, while the server's XML and
// its map of annotations use them without. Comparisons with server data therefore go through here.
QString bare(const QString &uuid)
{
    return QString(uuid).remove(u'{').remove(u'}');
}

// A sticky note as the server keeps it.
QByteArray noteElement(
    const QString &uuid, const QString &text, quint64 revision, quint64 document = ServerDocument)
{
    // The point lies on page 2, whereas makeNote() uses page 1, so a test can tell from the page
    // number whether the server's position was applied.
    return "<m:stickynote m:uuid=\"" + bare(uuid).toUtf8() + "\" m:document=\""
        + QByteArray::number(document) + "\" m:group=\"0\" m:filehash=\"" + HashA.toUtf8()
        + "\" m:revision=\"" + QByteArray::number(revision)
        + "\"><m:added>2020-01-02T03:04:05Z</m:added><m:modified>2020-01-02T03:04:05Z"
          "</m:modified><m:note>"
        + XmlApiAnswers::escaped(text)
        + "</m:note><m:pagePoint m:page=\"2\" m:x=\"10\" m:y=\"20\"/></m:stickynote>";
}

// Gives an unattached note with a fresh UUID and an empty author, which the engine treats as the
// user's own. It gets its sync row when it is added to a document.
Annotation::Pointer makeNote(const QString &text)
{
    return Annotation::Pointer(
        new PdfNote(PdfPoint(1, { 10, 700 }), HashA, QString(), QDateTime::currentDateTimeUtc(),
            QDateTime::currentDateTimeUtc(), newUuid(), text, Annotation::Linked));
}

Annotation::Pointer makeHighlight()
{
    return Annotation::Pointer(new PdfHighlight({ PdfRect(1, QRectF(10, 700, 200, 12)) }, HashA,
        QString(), QDateTime::currentDateTimeUtc(), Annotation::Linked, newUuid()));
}

// The account's library, with the documents' server ids set by the test.
class TestStore final : public RemoteDataStore
{
public:
    using RemoteDataStore::RemoteDataStore;
    quint64 remoteIdFromDocument(Document::Pointer document) const override
    {
        // 0 means that the server does not know the document, either because the pointer is null
        // or because the test entered no id for it.
        return document ? m_remoteIds.value(document->id()) : 0;
    }
    Document::Pointer documentFromRemoteId(quint64 remoteId) const override
    {
        // A reverse lookup by value. An id that was not entered yields key 0, which is not
        // m_document's, since init() insists on an id above 0.
        return documentFromId(m_remoteIds.key(remoteId));
    }
    // Local document id to server document id. It is public so that a test can make a server
    // document known or leave it unknown.
    QHash<int, quint64> m_remoteIds;
};

// Runs the queued steps one after the other; a failure or an abort ends the run.
class FakeDriver final : public SyncDriver
{
public:
    FakeDriver()
        : SyncDriver(nullptr)
    {
    }

    // Takes over the queue and starts the first step. The run may already be over on return if the
    // steps finish without waiting, so callers check isSyncing() rather than wait for a signal.
    void run(const QQueue<SyncAction *> &steps)
    {
        m_queue = steps;
        // Set before the signal and the first step, because syncJob() and pendingCancel() answer
        // from this flag.
        m_running = true;
        Q_EMIT syncJobStarted(&m_job);
        next();
    }
    SynchronizeJob *syncJob() const override { return m_running ? &m_job : nullptr; }
    bool isSyncing() const override { return m_running; }
    // Outside a run this is true, so an answer that comes in late sees a cancelled sync.
    bool pendingCancel() const override { return !m_running; }
    void actionFailed(SyncAction *action, const ApiError &error) override
    {
        // Failures add up over all the runs of a test, as run() does not clear them. An empty list
        // at the end therefore speaks for every run before it.
        failures.append(error.errorType());
        action->setInProgress(false);
        finish();
    }
    void actionDone(SyncAction *action) override
    {
        // A step may report itself done after it was stopped, or twice. Without this check the
        // second report would start the following step too early.
        if (!action->inProgress())
            return;
        action->setInProgress(false);
        next();
    }
    // Counts the report without ending the run, so tests can tell it apart from abortSync().
    void reportConflictResolutionAbortedError() override { ++conflictAborts; }
    void abortSync() override { finish(); }
    void abortSync(SyncAction *action) override
    {
        action->setInProgress(false);
        finish();
    }
    void restartSync(SyncAction *) override { }
    void insertActionsAtTopOfQueue(const QQueue<SyncAction *> &actions) override
    {
        // Walks backwards because each prepend goes to the very front: for new steps A, B and a
        // waiting C, B is put first, then A, which gives A, B, C.
        for (qsizetype i = actions.size() - 1; i >= 0; --i)
            m_queue.prepend(actions.at(i));
    }
    void dataFetched(qint64, qint64) override { }
    void dataSent(qint64, qint64) override { }

    QList<ApiError::Error> failures;
    int conflictAborts = 0;
    // Mutable because the const syncJob() hands out a non-const pointer. Its progress counters
    // stay readable after the run.
    mutable SynchronizeJob m_job;

private:
    void next()
    {
        // An empty queue is the normal end of a run, and also makes a run without steps finish at
        // once.
        if (m_queue.isEmpty()) {
            finish();
            return;
        }
        SyncAction *step = m_queue.dequeue();
        // Must come before start(): a step that finishes inside start() calls actionDone()
        // straight away, and that ignores a step not in progress.
        step->setInProgress(true);
        step->start();
    }
    void finish()
    {
        // Several paths can end the same run, for instance an abort followed by a failure report.
        // Just the first of them emits syncJobFinished().
        if (!m_running)
            return;
        // Drops the pointers without deleting the steps; the driver does not own them.
        m_queue.clear();
        // Cleared before the signal, so that a listener already sees the driver as idle.
        m_running = false;
        Q_EMIT syncJobFinished();
    }

    QQueue<SyncAction *> m_queue;
    bool m_running = false;
};

// Holds the fixture and the helpers that read its state. A typical test prepares both sides, calls
// fullSync() or pushSync(), then compares requestTags(), status() and the server's annotations.
class TestAnnotationSyncEngine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void firstSyncExchangesBothWays();
    void fetchesInBatchesOf200();
    void onlyNewerRevisionsAreFetched_data();
    void onlyNewerRevisionsAreFetched();
    void localEditsAndRemovalsAreSent();
    void editDuringAnUpdateIsSentAgain();
    void outOfDateUpdateRelistsABoundedNumberOfTimes();
    void interruptedCreateIsLinkedNotDoubled_data();
    void interruptedCreateIsLinkedNotDoubled();
    void clashingCreateGetsNewUuids_data();
    void clashingCreateGetsNewUuids();
    void conflictsGoToTheResolver_data();
    void conflictsGoToTheResolver();
    void serverRemovalKeepsUnsentEdits();
    void whatMayNotChangeOnTheServerStaysHere_data();
    void staleUpdateMeetsTheServersNewerNote();
    void createAppliedWithoutAnswerIsNotDoubled();
    void removalTheServerHadAlreadyMadeEnds();
    void lateAnswerOfAStoppedRunIsIgnored_data();
    void lateAnswerOfAStoppedRunIsIgnored();
    void whatMayNotChangeOnTheServerStaysHere();

private:
    // Runs the steps and waits for the run's end.
    void sync(const QQueue<SyncAction *> &steps);
    // A full run lists the server's annotations before it sends anything. A push run sends the
    // local changes first and lists after the server has refused one.
    void fullSync() { sync(m_engine->syncActionQueue()); }
    void pushSync() { sync(m_engine->pushSyncActionQueue()); }
    // The status text in the annotation's sync row, or an empty string if there is no such row,
    // which is how tests recognise a finished removal.
    QString status(const Annotation::Pointer &annotation) const;
    // The server revision last stored for the annotation, or -1 without a sync row.
    qint64 revision(const Annotation::Pointer &annotation) const;
    // The requests to the annotations object since the last clearRequests(), as their tags.
    QStringList requestTags() const;
    // Local note on the document, sent by a full run.
    Annotation::Pointer syncedNote(const QString &text);
    // Another client's removal of the annotation on the server.
    void removeOnServer(const Annotation::Pointer &annotation);
    // Answers the clashing UUIDs' creates with UUIDCLASH (naming them when named) and stores
    // the others.
    void routeCreates(const std::function<bool(const QString &uuid)> &clashes, bool named = true);

    // Declared in the order in which init() builds them, each relying on earlier ones. Reverse
    // destruction thus lets the engine go before the store, proxy and driver it was given.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<WebServiceStandIn> m_service;
    std::unique_ptr<XmlApiFilesStandIn> m_server;
    std::unique_ptr<TestStore> m_store;
    std::unique_ptr<AnnotationMapper> m_mapper;
    std::unique_ptr<RemoteAnnotationsProxy> m_proxy;
    std::unique_ptr<FakeDriver> m_driver;
    std::unique_ptr<AnnotationSyncEngine> m_engine;
    // Not owned: it comes from m_store and is valid only as long as the store lives.
    AnnotationService *m_annotations = nullptr;
    Document::Pointer m_document;
};

} // namespace

// Sets up once what the whole process shares: test locations for standard paths, trust in the
// certificate authority of the local TLS server, and the types and resources that the store and
// the signals need.
void TestAnnotationSyncEngine::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(LoopbackTls::trustAuthority());
    registerRecordTypes();
    DataStoreSchema::registerResources();
    qRegisterMetaType<ApiError>();
    qRegisterMetaType<SyncNotification *>();
}

// Builds the fixture anew for each data row, so that no row sees annotations or requests of
// another.
void TestAnnotationSyncEngine::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_service = std::make_unique<WebServiceStandIn>(LoopbackTls::serverConfiguration());
    QVERIFY(m_service->isListening());
    m_server = std::make_unique<XmlApiFilesStandIn>(m_service.get());
    const Account account(
        u"reader@example.org"_s, Account::hashPassword(u"secret"_s), m_service->url());
    m_store = std::make_unique<TestStore>(m_dir->path(), account, nullptr, nullptr, nullptr);
    // Opening reports its result by signal, so the spy is attached right after construction,
    // before the event loop can deliver it.
    QSignalSpy opened(m_store.get(), &LocalDataStore::opened);
    QVERIFY(opened.wait(60000));
    // The first argument of the signal tells whether opening succeeded; the library group is
    // needed just below.
    QVERIFY2(opened.at(0).at(0).toBool() && m_store->libraryGroup(), "the library did not open");
    m_annotations = m_store->annotationService();

    m_document = Document::create(newUuid());
    m_document->setFiles({ DocumentFile(HashA, QUrl(), QUrl()) });
    m_store->libraryGroup()->addDocuments({ m_document });
    // The id serves as the key into m_remoteIds, so the document has to be stored before the next
    // line.
    QVERIFY(m_document->id() > 0);
    m_store->m_remoteIds.insert(m_document->id(), ServerDocument);

    m_mapper = std::make_unique<AnnotationMapper>(m_store->database(), nullptr);
    m_proxy = std::make_unique<RemoteAnnotationsProxy>(account);
    m_driver = std::make_unique<FakeDriver>();
    m_engine = std::make_unique<AnnotationSyncEngine>(
        m_mapper.get(), m_proxy.get(), m_store.get(), nullptr);
    m_engine->setSyncDriver(m_driver.get());
    // Connects the other direction: from here on, edits made through the annotation service reach
    // the engine, which sets their status and asks for a push.
    m_annotations->setSyncEngine(m_engine.get());
}

// Takes the fixture down from the engine to the directory, so that nothing outlives what it points
// to.
void TestAnnotationSyncEngine::cleanup()
{
    // Null if init() stopped before the store was open. The service must let go of the engine
    // before the engine is deleted.
    if (m_annotations)
        m_annotations->setSyncEngine(nullptr);
    m_engine.reset();
    m_driver.reset();
    m_proxy.reset();
    m_mapper.reset();
    m_document.reset();
    m_annotations = nullptr;
    m_store.reset();
    m_server.reset();
    m_service.reset();
    m_dir.reset();
}

void TestAnnotationSyncEngine::sync(const QQueue<SyncAction *> &steps)
{
    // Requests are answered through the event loop, which the next line keeps turning until the
    // run ends or 20 seconds have passed.
    m_driver->run(steps);
    QTRY_VERIFY_WITH_TIMEOUT(!m_driver->isSyncing(), 20000);
}

QString TestAnnotationSyncEngine::status(const Annotation::Pointer &annotation) const
{
    SqliteQuery query(m_store->database());
    // Each annotation type has its own sync table, so the name is asked of the mapper. The UUID is
    // matched with its braces, as the annotation holds it.
    const bool found = query.exec(u"SELECT status FROM %1 WHERE uuid = '%2'"_s.arg(
                           m_mapper->syncInfoTableName(annotation->type()), annotation->uuid()))
        && query.next();
    return found ? query.value(0).toString() : QString();
}

qint64 TestAnnotationSyncEngine::revision(const Annotation::Pointer &annotation) const
{
    SqliteQuery query(m_store->database());
    const bool found = query.exec(u"SELECT revision FROM %1 WHERE uuid = '%2'"_s.arg(
                           m_mapper->syncInfoTableName(annotation->type()), annotation->uuid()))
        && query.next();
    // -1 cannot be mistaken for a revision the server gave.
    return found ? query.value(0).toLongLong() : -1;
}

QStringList TestAnnotationSyncEngine::requestTags() const
{
    // Lists the tags in the order the server recorded the requests. Requests without a methodTag
    // item are left out, and one request is one tag, however many annotations it carries.
    QStringList tags;
    const QList<RecordedRequest> requests = m_service->requests();
    for (const RecordedRequest &request : requests) {
        for (const auto &item : request.queryItems) {
            if (item.first == u"methodTag"_s)
                tags.append(item.second);
        }
    }
    return tags;
}

Annotation::Pointer TestAnnotationSyncEngine::syncedNote(const QString &text)
{
    const Annotation::Pointer note = makeNote(text);
    // A null result means that the preparation failed, so callers check the pointer before they go
    // on.
    if (!m_annotations->addAnnotation(m_document, note))
        return {};
    fullSync();
    // Forgets the requests of the preparation, so that requestTags() later shows just what the
    // test itself caused.
    m_service->clearRequests();
    return status(note) == u"ObjectUnchanged"_s ? note : Annotation::Pointer();
}

void TestAnnotationSyncEngine::removeOnServer(const Annotation::Pointer &annotation)
{
    // A proxy of its own plays the other client. The engine listens to m_proxy, so it gets no sign
    // of this removal until it next asks the server.
    RemoteAnnotationsProxy other(
        Account(u"reader@example.org"_s, Account::hashPassword(u"secret"_s), m_service->url()));
    QSignalSpy removed(&other, &RemoteAnnotationsProxy::removed);
    RemoteAnnotation record;
    record.annotation = annotation;
    record.remoteDocumentId = ServerDocument;
    other.remove({ record });
    QVERIFY(removed.wait());
    // The delete sent here must not appear among the engine's requests.
    m_service->clearRequests();
}

void TestAnnotationSyncEngine::routeCreates(
    const std::function<bool(const QString &)> &clashes, bool named)
{
    // The route is called long after this function has returned, so the handler keeps the server's
    // plain pointer and copies of the other arguments rather than references to them.
    XmlApiFilesStandIn *server = m_server.get();
    // Updates and deletes go to the same path, so the route is narrowed to the create tag and
    // leaves the others to their usual answers.
    m_service->route("POST", u"/api/annotations/change.xml"_s, { { u"methodTag"_s, u"create"_s } },
        [server, clashes, named](const RecordedRequest &request) {
            QDomDocument document;
            document.setContent(request.body);
            // The body is parsed without namespace processing, so element and attribute names keep
            // their m: prefix.
            const QDomElement list
                = document.documentElement().firstChildElement(u"m:createAnnotations"_s);
            QList<QByteArray> clashing;
            QList<QDomElement> elements;
            for (QDomElement e = list.firstChildElement(); !e.isNull();
                 e = e.nextSiblingElement()) {
                // Elements are gathered first and stored later: a single clash refuses the whole
                // request, and nothing of it may have reached the server by then.
                elements.append(e);
                if (clashes(e.attribute(u"m:uuid"_s)))
                    clashing.append(e.attribute(u"m:uuid"_s).toUtf8());
            }
            if (!clashing.isEmpty()) {
                // With named false the answer says that there was a clash but lists no UUID.
                return XmlApiAnswers::failed(
                    409, { "UUIDCLASH", {}, {}, {}, {}, named ? clashing : QList<QByteArray>() });
            }
            QByteArray inner;
            for (const QDomElement &element : std::as_const(elements)) {
                QDomDocument single;
                // A node belongs to one document, so the element is copied with its children into
                // a document of its own, which is then written out as a single annotation.
                single.appendChild(single.importNode(element, true));
                // An indent of -1 adds no whitespace between the elements.
                const QByteArray xml = single.toByteArray(-1).trimmed();
                server->addAnnotation(xml);
                inner += xml;
            }
            // A successful create is answered with the elements it stored.
            return XmlApiAnswers::ok(XmlApiAnswers::result("change", "annotations",
                "<m:createAnnotations>" + inner + "</m:createAnnotations>"));
        });
}

void TestAnnotationSyncEngine::firstSyncExchangesBothWays()
{
    const Annotation::Pointer note = makeNote(u"written here"_s);
    const Annotation::Pointer highlight = makeHighlight();
    QVERIFY(m_annotations->addAnnotation(m_document, note));
    QVERIFY(m_annotations->addAnnotation(m_document, highlight));
    // The sync row exists as soon as the annotation is added, before any run.
    QCOMPARE(status(note), u"ObjectCreated"_s);
    const QString fromWeb = newUuid();
    const QString ofUnknownDocument = newUuid();
    m_server->addAnnotation(noteElement(fromWeb, u"written on the web"_s, 3));
    // Document 999 is not in m_remoteIds, so this note has nowhere to go locally.
    m_server->addAnnotation(noteElement(ofUnknownDocument, u"elsewhere"_s, 1, 999));

    fullSync();

    QVERIFY(m_driver->failures.isEmpty());
    // The note and the highlight travel in one create request, hence a single tag for two
    // annotations.
    QCOMPARE(requestTags(), (QStringList { u"getIds"_s, u"get"_s, u"create"_s }));
    const Annotation::Pointer arrived = m_annotations->fetch(fromWeb);
    QVERIFY(arrived);
    QCOMPARE(arrived->note(), u"written on the web"_s);
    QCOMPARE(m_annotations->document(arrived), m_document);
    QCOMPARE(status(arrived), u"ObjectUnchanged"_s);
    QCOMPARE(revision(arrived), qint64(3));
    QVERIFY(!m_annotations->fetch(ofUnknownDocument));
    QCOMPARE(status(note), u"ObjectUnchanged"_s);
    QCOMPARE(status(highlight), u"ObjectUnchanged"_s);
    const QMap<QString, QByteArray> onServer = m_server->annotations();
    QVERIFY(onServer.contains(bare(note->uuid())));
    QVERIFY(onServer.contains(bare(highlight->uuid())));
    // Two put there for the web plus the two sent from here.
    QCOMPARE(onServer.size(), 4);

    // In step: the next run sends nothing and asks again only for what found no document.
    m_service->clearRequests();
    fullSync();
    QCOMPARE(requestTags(), (QStringList { u"getIds"_s, u"get"_s }));
    // The last request is the get. Its one UUID is the note without a document, whose revision was
    // not stored and which is therefore asked for on each run.
    const QByteArray asked = m_service->requests().last().body;
    QCOMPARE(asked.count("m:uuid="), 1);
    QVERIFY(asked.contains(bare(ofUnknownDocument).toUtf8()));
}

// 450 notes need two full requests of 200 and one of the remaining 50, each counted by the note
// elements in its body.
void TestAnnotationSyncEngine::fetchesInBatchesOf200()
{
    QStringList uuids;
    for (int i = 0; i < 450; ++i) {
        uuids.append(newUuid());
        m_server->addAnnotation(noteElement(uuids.last(), u"note %1"_s.arg(i), 1));
    }

    fullSync();

    QVERIFY(m_driver->failures.isEmpty());
    QList<int> batches;
    const QList<RecordedRequest> requests = m_service->requests();
    for (const RecordedRequest &request : requests) {
        if (!request.body.isEmpty() && request.path.endsWith(u"get.xml"_s))
            batches.append(int(request.body.count("<m:stickynote")));
    }
    QCOMPARE(batches, (QList<int> { 200, 200, 50 }));
    // Progress counts annotations, not requests: 450 rather than 3.
    QCOMPARE(m_driver->m_job.currentActionCompleted(), 450);
    QCOMPARE(m_driver->m_job.currentActionTotal(), 450);
    for (const QString &uuid : std::as_const(uuids))
        QVERIFY2(m_annotations->fetch(uuid), qPrintable(uuid));
}

void TestAnnotationSyncEngine::onlyNewerRevisionsAreFetched_data()
{
    QTest::addColumn<qint64>("serverRevision");
    QTest::addColumn<bool>("fetched");
    // 0 stands for the revision that is already stored, which is known only after the first sync;
    // the test puts it in.
    QTest::newRow("same revision") << qint64(0) << false;
    QTest::newRow("higher revision") << qint64(4) << true;
    // 2147483648 is 2^31, one more than a signed 32-bit number holds; cut to that size it would
    // turn negative and look older than the stored revision.
    QTest::newRow("higher revision past 31 bits") << qint64(2147483648) << true;
    // Above 2^32 = 4294967296. Cut to 32 bits it would become 705032704, which is still higher,
    // but the stored revision compared at the end would be wrong.
    QTest::newRow("higher revision past 32 bits") << qint64(5000000000) << true;
}

void TestAnnotationSyncEngine::onlyNewerRevisionsAreFetched()
{
    QFETCH(qint64, serverRevision);
    QFETCH(bool, fetched);
    const Annotation::Pointer note = syncedNote(u"first words"_s);
    QVERIFY(note);
    const qint64 stored = revision(note);
    // The server's text differs in every row, even with the same revision. That shows that the
    // revision alone decides about fetching.
    m_server->addAnnotation(noteElement(
        note->uuid(), u"later words"_s, quint64(serverRevision ? serverRevision : stored)));

    fullSync();

    QCOMPARE(requestTags().contains(u"get"_s), fetched);
    QCOMPARE(note->note(), fetched ? u"later words"_s : u"first words"_s);
    // Page 2 comes from noteElement() and page 1 from makeNote(), so the position must have been
    // replaced along with the text.
    QCOMPARE(note->position().pageNumber(), quint16(fetched ? 2 : 1));
    QCOMPARE(status(note), u"ObjectUnchanged"_s);
    QCOMPARE(revision(note), fetched ? serverRevision : stored);
    // Applying the server's version is no local edit.
    QVERIFY(!requestTags().contains(u"update"_s));
}

void TestAnnotationSyncEngine::localEditsAndRemovalsAreSent()
{
    const Annotation::Pointer note = syncedNote(u"first words"_s);
    QVERIFY(note);
    const Annotation::Pointer highlight = makeHighlight();
    QVERIFY(m_annotations->addAnnotation(m_document, highlight));
    fullSync();
    m_service->clearRequests();
    // Attached after the preparation, so it counts only the requests caused by the two changes
    // below.
    QSignalSpy pushes(m_engine.get(), &AnnotationSyncEngine::requestPushSync);

    note->setNote(u"second words"_s);
    // A removal keeps its row, marked ObjectRemoved, until the server has confirmed it. Without
    // the row the next run would not know what to delete.
    highlight->unlink();
    // Two changes in a row ask for one push between them.
    QCOMPARE(pushes.count(), 1);
    QCOMPARE(status(note), u"ObjectModified"_s);
    QCOMPARE(status(highlight), u"ObjectRemoved"_s);
    pushSync();

    QVERIFY(m_driver->failures.isEmpty());
    // Removals are sent before edits.
    QCOMPARE(requestTags(), (QStringList { u"delete"_s, u"update"_s }));
    QVERIFY(m_server->annotations().value(bare(note->uuid())).contains("second words"));
    QVERIFY(!m_server->annotations().contains(bare(highlight->uuid())));
    QCOMPARE(status(note), u"ObjectUnchanged"_s);
    // After the confirmation the sync row is gone, and the count below shows that the highlight's
    // own row went with it.
    QCOMPARE(status(highlight), QString());
    QVERIFY(!m_annotations->fetch(highlight->uuid()));
    SqliteQuery rows(m_store->database());
    QVERIFY(rows.exec(u"SELECT COUNT(*) FROM FileHighlights"_s) && rows.next());
    QCOMPARE(rows.value(0).toInt(), 0);
}

// Guards against losing an edit that is made while the previous one is on its way.
void TestAnnotationSyncEngine::editDuringAnUpdateIsSentAgain()
{
    const Annotation::Pointer note = syncedNote(u"first words"_s);
    QVERIFY(note);
    note->setNote(u"second words"_s);

    // The update leaves at once; the edit comes before its answer.
    m_driver->run(m_engine->pushSyncActionQueue());
    note->setNote(u"third words"_s);
    QTRY_VERIFY_WITH_TIMEOUT(!m_driver->isSyncing(), 20000);

    // The answer confirms "second words" only. If it set the note to unchanged, "third words"
    // would stay here unsent.
    QCOMPARE(status(note), u"ObjectModified"_s);
    pushSync();
    QCOMPARE(status(note), u"ObjectUnchanged"_s);
    QVERIFY(m_server->annotations().value(bare(note->uuid())).contains("third words"));
}

void TestAnnotationSyncEngine::outOfDateUpdateRelistsABoundedNumberOfTimes()
{
    const Annotation::Pointer note = syncedNote(u"first words"_s);
    QVERIFY(note);
    // A fixed answer to every change request, so no resend can succeed and just the limit ends the
    // run.
    m_service->reply("POST", u"/api/annotations/change.xml"_s,
        XmlApiAnswers::failed(409, { "OUTOFDATE", {}, {}, {}, {}, {} }));
    note->setNote(u"second words"_s);

    pushSync();

    QCOMPARE(m_driver->failures, QList<ApiError::Error> { ApiError::OUTOFDATE });
    const QStringList tags = requestTags();
    // The first update plus one for each permitted resend, with a listing before each resend. With
    // a limit of 2, for example, that is 3 updates and 2 listings.
    QCOMPARE(tags.count(u"update"_s), AnnotationSyncEngine::MaxResendsPerRun + 1);
    QCOMPARE(tags.count(u"getIds"_s), AnnotationSyncEngine::MaxResendsPerRun);
    // Giving up keeps the edit pending for a later run.
    QCOMPARE(status(note), u"ObjectModified"_s);
}

void TestAnnotationSyncEngine::interruptedCreateIsLinkedNotDoubled_data()
{
    QTest::addColumn<quint64>("serverDocument");
    QTest::addColumn<bool>("known"); // a document here is that server document
    QTest::newRow("our own create") << ServerDocument << true;
    // The same UUID on another document is a true clash, not our lost create.
    QTest::newRow("another document's") << ServerDocument + 1 << true;
    // On a server document that none here is (a copy of ours removed there): ours, moved.
    QTest::newRow("a removed copy's") << ServerDocument + 1 << false;
}

// Covers a create that finds its UUID already on the server. What follows depends on whose
// document the server's copy is on: the same one, another one known here, or one that no local
// document matches.
void TestAnnotationSyncEngine::interruptedCreateIsLinkedNotDoubled()
{
    QFETCH(quint64, serverDocument);
    QFETCH(bool, known);
    // Only the second row enters a local document for the other id. In the third row that id stays
    // unknown, which makes the difference between a true clash and a moved note.
    if (known && serverDocument != ServerDocument) {
        const Document::Pointer other = Document::create(newUuid());
        m_store->libraryGroup()->addDocuments({ other });
        m_store->m_remoteIds.insert(other->id(), serverDocument);
    }
    // The server applied an earlier create whose answer never came back; the note was edited
    // after it left.
    const Annotation::Pointer note = makeNote(u"written here"_s);
    QVERIFY(m_annotations->addAnnotation(m_document, note));
    m_server->addAnnotation(noteElement(note->uuid(), u"written here"_s, 1, serverDocument));
    note->setNote(u"edited since"_s);
    XmlApiFilesStandIn *server = m_server.get();
    // Refuses exactly those UUIDs that the server already holds, and is asked anew for each
    // create, so a new UUID gets through.
    routeCreates([server](const QString &uuid) { return server->annotations().contains(uuid); });

    pushSync();

    QVERIFY(m_driver->failures.isEmpty());
    if (!known) {
        // The note is linked to the server's copy after the listing, without fetching it, and the
        // update then brings both text and document up to date.
        QCOMPARE(requestTags(), (QStringList { u"create"_s, u"getIds"_s, u"update"_s }));
        QCOMPARE(m_annotations->fetch(note->uuid()), note);
        QCOMPARE(status(note), u"ObjectUnchanged"_s);
        // One key: the note was not stored a second time under another UUID.
        QCOMPARE(m_server->annotations().keys(), QStringList { bare(note->uuid()) });
        QVERIFY(m_server->annotations().value(bare(note->uuid())).contains("edited since"));
        return;
    }
    if (serverDocument != ServerDocument) {
        // The first create is refused, the listing shows the other document, and the second create
        // is refused as well. The third goes out under a new UUID and is accepted.
        QCOMPARE(
            requestTags(), (QStringList { u"create"_s, u"getIds"_s, u"create"_s, u"create"_s }));
        // The new UUID means a new annotation object in place of the old one, so the old UUID
        // finds nothing and the copy is looked up by file hash.
        QVERIFY(!m_annotations->fetch(note->uuid()));
        const QSet<Annotation::Pointer> held = m_annotations->annotationsForFile(HashA);
        QCOMPARE(held.size(), 1);
        const Annotation::Pointer copy = *held.cbegin();
        QCOMPARE(copy->note(), u"edited since"_s);
        QCOMPARE(status(copy), u"ObjectUnchanged"_s);
        // The other document's note, with its text untouched, and our copy.
        QCOMPARE(m_server->annotations().size(), 2);
        QVERIFY(m_server->annotations().value(bare(note->uuid())).contains("written here"));
        return;
    }
    // The server's copy is fetched to see whether the text here is newer: it is.
    QCOMPARE(requestTags(), (QStringList { u"create"_s, u"getIds"_s, u"get"_s, u"update"_s }));
    QCOMPARE(m_annotations->fetch(note->uuid()), note);
    QCOMPARE(status(note), u"ObjectUnchanged"_s);
    QCOMPARE(revision(note), qint64(1));
    QCOMPARE(m_server->annotations().keys(), QStringList { bare(note->uuid()) });
    QVERIFY(m_server->annotations().value(bare(note->uuid())).contains("edited since"));
}

void TestAnnotationSyncEngine::clashingCreateGetsNewUuids_data()
{
    QTest::addColumn<bool>("always");
    QTest::addColumn<bool>("named"); // the clash names the uuids
    QTest::addColumn<int>("creates");
    // Two creates with the old UUID are refused and the third, with a new one, is accepted.
    QTest::newRow("one clashing uuid") << false << true << 3;
    // Here new UUIDs do not help either, so the limit ends the run. With a limit of 3, for
    // example, the server would see 2 + 3 = 5 creates.
    QTest::newRow("every uuid clashes")
        << true << true << 2 + AnnotationSyncEngine::MaxResendsPerRun;
    // A clash that names none: the annotations of the refused request get new uuids.
    QTest::newRow("one clashing uuid, none named") << false << false << 3;
    QTest::newRow("every uuid clashes, none named")
        << true << false << 2 + AnnotationSyncEngine::MaxResendsPerRun;
}

void TestAnnotationSyncEngine::clashingCreateGetsNewUuids()
{
    QFETCH(bool, always);
    QFETCH(bool, named);
    QFETCH(int, creates);
    const Annotation::Pointer note = makeNote(u"written here"_s);
    QVERIFY(m_annotations->addAnnotation(m_document, note));
    // The handler sees UUIDs as they stand in the XML, so the one to refuse is kept without
    // braces.
    const QString taken = bare(note->uuid());
    routeCreates([always, taken](const QString &uuid) { return always || uuid == taken; }, named);

    pushSync();

    QCOMPARE(requestTags().count(u"create"_s), creates);
    QVERIFY(!m_annotations->fetch(note->uuid()));
    const QSet<Annotation::Pointer> held = m_annotations->annotationsForFile(HashA);
    // However many UUIDs were tried, each replaces the one before, and one annotation remains.
    QCOMPARE(held.size(), 1);
    const Annotation::Pointer copy = *held.cbegin();
    QCOMPARE(copy->note(), u"written here"_s);
    if (always) {
        // The refusals that led to a resend are not reported; a single failure ends the run. The
        // note keeps its created status, so a later run can send it.
        QCOMPARE(m_driver->failures, QList<ApiError::Error> { ApiError::UUIDCLASH });
        QCOMPARE(status(copy), u"ObjectCreated"_s);
        QVERIFY(m_server->annotations().isEmpty());
    } else {
        QVERIFY(m_driver->failures.isEmpty());
        QCOMPARE(status(copy), u"ObjectUnchanged"_s);
        QCOMPARE(m_server->annotations().keys(), QStringList { bare(copy->uuid()) });
    }
}

void TestAnnotationSyncEngine::conflictsGoToTheResolver_data()
{
    // 0 keep local, 1 take the server's, -1 undecided, -2 sync closed while the dialog is open
    QTest::addColumn<int>("choice");
    QTest::addColumn<QString>("kept");
    QTest::newRow("local version kept") << 0 << u"edited here"_s;
    QTest::newRow("server version taken") << 1 << u"edited on the web"_s;
    // No text is given for the last two rows, because the test returns before it would compare it.
    QTest::newRow("left undecided") << -1 << QString();
    QTest::newRow("engine gone meanwhile") << -2 << QString();
}

void TestAnnotationSyncEngine::conflictsGoToTheResolver()
{
    QFETCH(int, choice);
    QFETCH(QString, kept);
    const Annotation::Pointer note = syncedNote(u"first words"_s);
    QVERIFY(note);
    const qint64 before = revision(note);
    note->setNote(u"edited here"_s);
    // A higher revision on the server and an unsent edit here together make the conflict; either
    // one alone is settled without asking.
    m_server->addAnnotation(noteElement(note->uuid(), u"edited on the web"_s, before + 5));
    int offered = 0;
    connect(m_annotations, &AnnotationService::conflictResolutionRequested, this,
        [this, &offered, choice](StickyNoteConflictResolver *resolver) {
            const QStringList uuids = resolver->conflictingUuids();
            offered += int(uuids.size());
            // Ends the run and detaches the service before the engine is deleted, all while the
            // request for a decision is still being handled. Whatever continues after this handler
            // must cope with the engine being gone.
            if (choice == -2) {
                m_driver->abortSync();
                m_annotations->setSyncEngine(nullptr);
                m_engine.reset();
            }
            // Returning without marking anything leaves the conflict undecided.
            if (choice < 0)
                return;
            for (const QString &uuid : uuids) {
                const StickyNoteConflictResolver::ConflictData data = resolver->conflictData(uuid);
                if (choice == 1) {
                    // The resolver does not choose a version. The handler writes the wanted
                    // content into the local note, and setResolved() merely records that this UUID
                    // is decided.
                    data.localNote->setNote(data.serverNote->note());
                    data.localNote->setPosition(data.serverNote->position());
                }
                data.localNote->setModificationTime(QDateTime::currentDateTimeUtc());
                resolver->setResolved(uuid);
            }
        });

    fullSync();
    // One conflict, offered once in the run.
    QCOMPARE(offered, 1);

    if (choice < 0) {
        // An undecided conflict is reported as an abort. With the engine deleted, nothing is left
        // to report it.
        QCOMPARE(m_driver->conflictAborts, choice == -2 ? 0 : 1);
        QCOMPARE(status(note), u"ObjectModified"_s);
        // The stored revision must not move up to the server's. It would make the server's edit
        // look known, and the next run would overwrite it without asking.
        QCOMPARE(revision(note), before);
        QCOMPARE(note->note(), u"edited here"_s);
        return;
    }
    QVERIFY(m_driver->failures.isEmpty());
    QCOMPARE(note->note(), kept);
    QCOMPARE(status(note), u"ObjectUnchanged"_s);
    // Both sides end with the same text, whichever version was chosen.
    QVERIFY(m_server->annotations().value(bare(note->uuid())).contains(kept.toUtf8()));
}

// Three notes vanish from the server: one edited here, one untouched, and one also removed here.
// Each must end differently.
void TestAnnotationSyncEngine::serverRemovalKeepsUnsentEdits()
{
    const Annotation::Pointer edited = syncedNote(u"first words"_s);
    const Annotation::Pointer untouched = syncedNote(u"other words"_s);
    const Annotation::Pointer removedHere = syncedNote(u"third words"_s);
    QVERIFY(edited && untouched && removedHere);
    edited->setNote(u"edited here"_s);
    removedHere->unlink();
    for (const Annotation::Pointer &annotation : { edited, untouched, removedHere })
        removeOnServer(annotation);
    QSignalSpy told(m_store.get(), &RemoteDataStore::firstError);
    // Attached after the preparation and before the runs, like the spy above it.
    QSignalSpy removedThere(m_engine.get(), &AnnotationSyncEngine::removedOnServer);

    fullSync();
    // The second run shows that neither the notice nor the removal signal is repeated.
    fullSync();

    QVERIFY(m_driver->failures.isEmpty());
    // Signalled for the untouched note alone: the edited one stays, and the third was already
    // removed by the user.
    QCOMPARE(removedThere.count(), 1);
    QCOMPARE(removedThere.first().first().toString(), untouched->uuid());
    for (const Annotation::Pointer &gone : { untouched, removedHere }) {
        QVERIFY(m_annotations->fetch(gone->uuid()).isNull());
        QCOMPARE(status(gone), QString());
    }
    SqliteQuery rows(m_store->database());
    QVERIFY(rows.exec(u"SELECT COUNT(*) FROM FileNotes"_s) && rows.next());
    // The edited note is the only one left in the table.
    QCOMPARE(rows.value(0).toInt(), 1);
    // The edit survives and goes back to the server as a new note; the user hears of it once.
    QCOMPARE(m_annotations->fetch(edited->uuid()), edited);
    QCOMPARE(status(edited), u"ObjectUnchanged"_s);
    QVERIFY(m_server->annotations().value(bare(edited->uuid())).contains("edited here"));
    QCOMPARE(told.count(), 1);
}

void TestAnnotationSyncEngine::whatMayNotChangeOnTheServerStaysHere_data()
{
    QTest::addColumn<QString>("author");
    QTest::addColumn<bool>("frozen");
    // An empty author, as in the other row, marks the user's own note.
    QTest::newRow("another member's note") << u"Ann Other"_s << false;
    QTest::newRow("own note in a frozen group") << QString() << true;
}

void TestAnnotationSyncEngine::whatMayNotChangeOnTheServerStaysHere()
{
    QFETCH(QString, author);
    QFETCH(bool, frozen);
    const Annotation::Pointer note(
        new PdfNote(PdfPoint(1, { 10, 700 }), HashA, author, QDateTime::currentDateTimeUtc(),
            QDateTime::currentDateTimeUtc(), newUuid(), u"mine"_s, Annotation::Linked));
    QVERIFY(m_annotations->addAnnotation(m_document, note));
    // Set for both rows, so the group is frozen only where the row asks for it.
    m_document->group()->setFrozen(frozen);
    QSignalSpy pushes(m_engine.get(), &AnnotationSyncEngine::requestPushSync);

    note->setNote(u"changed"_s);
    // An edit in a frozen group still asks for a push, and the run then holds the note back. A
    // note by someone else does not even ask.
    QCOMPARE(pushes.count(), frozen ? 1 : 0);
    fullSync();
    fullSync();

    QVERIFY(!requestTags().contains(u"create"_s));
    QVERIFY(m_server->annotations().isEmpty());
    // The note is neither sent nor dropped: it stays here and still counts as unsent after two
    // runs.
    QCOMPARE(status(note), u"ObjectCreated"_s);
}

void TestAnnotationSyncEngine::staleUpdateMeetsTheServersNewerNote()
{
    const QString email = u"reader@example.org"_s;
    // This server keeps state for each account and handles revisions itself, so a stale update is
    // refused by comparison and not by a fixed answer.
    SyncServiceStandIn server(m_service.get());
    server.addAccount(email, Account::hashPassword(u"secret"_s));
    const Annotation::Pointer note = syncedNote(u"first words"_s);
    QVERIFY(note);
    QVERIFY(server.editStickyNote(email, bare(note->uuid()), u"edited on the web"_s));
    note->setNote(u"edited here"_s);
    // Marking without touching localNote keeps the version written here.
    connect(m_annotations, &AnnotationService::conflictResolutionRequested, this,
        [](StickyNoteConflictResolver *resolver) {
            const QStringList uuids = resolver->conflictingUuids();
            for (const QString &uuid : uuids)
                resolver->setResolved(uuid);
        });

    pushSync();

    QVERIFY(m_driver->failures.isEmpty());
    // The first update is refused as stale, the listing and the get bring in the web's version,
    // and the second update follows the decision.
    QCOMPARE(requestTags(), (QStringList { u"update"_s, u"getIds"_s, u"get"_s, u"update"_s }));
    const QJsonArray annotations = server.state(email).value(u"annotations"_s).toArray();
    QCOMPARE(annotations.size(), 1);
    QCOMPARE(annotations.first()[u"note"_s].toString(), u"edited here"_s);
    // The create, the edit on the web and the accepted update lead to revision 3; the refused
    // update adds none.
    QCOMPARE(annotations.first()[u"revision"_s].toInt(), 3);
    QCOMPARE(status(note), u"ObjectUnchanged"_s);
    QCOMPARE(revision(note), qint64(3));
}

void TestAnnotationSyncEngine::createAppliedWithoutAnswerIsNotDoubled()
{
    const QString email = u"reader@example.org"_s;
    SyncServiceStandIn server(m_service.get());
    server.addAccount(email, Account::hashPassword(u"secret"_s));
    const Annotation::Pointer note = makeNote(u"written here"_s);
    const Annotation::Pointer highlight = makeHighlight();
    QVERIFY(m_annotations->addAnnotation(m_document, note));
    QVERIFY(m_annotations->addAnnotation(m_document, highlight));
    // For the next create only, the server stores the annotations and then drops the connection
    // without an answer.
    server.failNext(u"annotations/create"_s, 1, { SyncServiceStandIn::FaultKind::ApplyThenDrop });

    pushSync();
    QCOMPARE(m_driver->failures.size(), 1);
    // From here a lost answer looks like a lost request, so the note must still count as unsent.
    QCOMPARE(status(note), u"ObjectCreated"_s);
    pushSync();
    fullSync();

    const QJsonArray annotations = server.state(email).value(u"annotations"_s).toArray();
    // Two, not four: the repeated create was recognised as the one already applied.
    QCOMPARE(annotations.size(), 2);
    QCOMPARE(status(note), u"ObjectUnchanged"_s);
    QCOMPARE(status(highlight), u"ObjectUnchanged"_s);
    QCOMPARE(m_annotations->annotationsForFile(HashA).size(), 2);
}

// Removed here and by another client: the server's answer leaves out what it no longer held.
void TestAnnotationSyncEngine::removalTheServerHadAlreadyMadeEnds()
{
    const QString email = u"reader@example.org"_s;
    SyncServiceStandIn server(m_service.get());
    server.addAccount(email, Account::hashPassword(u"secret"_s));
    const Annotation::Pointer highlight = makeHighlight();
    QVERIFY(m_annotations->addAnnotation(m_document, highlight));
    fullSync();
    QCOMPARE(status(highlight), u"ObjectUnchanged"_s);

    // Removed on the server first, so the delete sent below names something it no longer has.
    QVERIFY(server.removeAnnotation(email, bare(highlight->uuid())));
    highlight->unlink();
    pushSync();
    fullSync();
    QVERIFY(m_driver->failures.isEmpty());
    // The row has to go although the answer does not mention the highlight. Otherwise each later
    // run would send the same delete again, which the push below rules out.
    QCOMPARE(status(highlight), QString());
    m_service->clearRequests();
    pushSync();
    QVERIFY(!requestTags().contains(u"delete"_s));
}

void TestAnnotationSyncEngine::lateAnswerOfAStoppedRunIsIgnored_data()
{
    // Names the proxy signal to emit. Each kind of answer has a success and a failure form.
    QTest::addColumn<QString>("answer");
    QTest::newRow("updated") << u"updated"_s;
    QTest::newRow("update failed") << u"updateFailed"_s;
    QTest::newRow("fetched") << u"got"_s;
    QTest::newRow("fetch failed") << u"getFailed"_s;
    QTest::newRow("removed") << u"removed"_s;
    QTest::newRow("remove failed") << u"removeFailed"_s;
}

void TestAnnotationSyncEngine::lateAnswerOfAStoppedRunIsIgnored()
{
    QFETCH(QString, answer);
    const Annotation::Pointer note = syncedNote(u"first words"_s);
    QVERIFY(note);
    note->setNote(u"edited here"_s);
    RemoteAnnotation record;
    // Carries the UUID of the local note, so an answer that was wrongly applied would change or
    // remove that very note.
    record.annotation = Annotation::Pointer(new PdfNote(PdfPoint(1, { 10, 700 }), HashA, QString(),
        QDateTime::currentDateTimeUtc(), QDateTime::currentDateTimeUtc(), note->uuid(),
        u"from an old run"_s, Annotation::Linked));
    record.remoteDocumentId = ServerDocument;
    record.revision = 7;
    RemoteAnnotation highlight;
    // A highlight unknown here: if the fetched answer were applied, it would turn up as a second
    // annotation of the file.
    highlight.annotation = makeHighlight();
    highlight.remoteDocumentId = ServerDocument;
    const ApiError error(ApiError::SERVICEUNAVAILABLE, u"503"_s);

    // No run is under way: whatever answer arrives belongs to one that was stopped.
    if (answer == u"updated"_s)
        Q_EMIT m_proxy->updated({}, { record });
    else if (answer == u"updateFailed"_s)
        Q_EMIT m_proxy->updateFailed(error);
    else if (answer == u"got"_s)
        Q_EMIT m_proxy->got({ highlight }, {});
    else if (answer == u"getFailed"_s)
        Q_EMIT m_proxy->getFailed(error);
    else if (answer == u"removed"_s)
        Q_EMIT m_proxy->removed({}, { record });
    else
        Q_EMIT m_proxy->removeFailed(error);
    // Lets queued deliveries arrive before the checks.
    QCoreApplication::processEvents();

    QVERIFY(m_driver->failures.isEmpty());
    // Comparing the whole set catches both a removed note and an added highlight.
    QCOMPARE(m_annotations->annotationsForFile(HashA), QSet<Annotation::Pointer> { note });
    QCOMPARE(note->note(), u"edited here"_s);
    // The edit must still be pending: an update confirmed by an old answer would keep it from
    // being sent.
    QCOMPARE(status(note), u"ObjectModified"_s);
}

QTEST_MAIN(TestAnnotationSyncEngine)
#include "tst_AnnotationSyncEngine.moc"
