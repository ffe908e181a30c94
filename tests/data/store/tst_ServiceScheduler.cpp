#include "FakeDataStore.h"

#include <common/EventLoopTicks.h>

#include <data/records/Folder.h>
#include <data/records/Group.h>
#include <data/store/DataStoreService.h>
#include <data/store/ServiceScheduler.h>
#include <localData/AbbreviationsStore.h>
#include <shared/UpdateTimer.h>

#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Records each notice it gets, and whether it got it on its own thread.
class RecordingService final : public DataStoreService
{
public:
    explicit RecordingService(bool enabled)
        : m_wantEnabled(enabled)
    {
    }

    void readSettings() override
    {
        setEnabled(m_wantEnabled);
        setIdle(true);
    }
    void storeDocumentsChanged(const QStringList &ids) override
    {
        record(u"changed "_s + ids.join(u','));
        if (onChange)
            onChange(this);
    }
    void storeDocumentsRemoved(const QStringList &ids) override
    {
        record(u"removed "_s + ids.join(u','));
    }
    void storeFolderChanged(Quillery::Uuid id) override { record(u"folder "_s + id.toString()); }
    void settingsChanged() override { record(u"settings"_s); }

    QStringList calls() const
    {
        QMutexLocker locker(&m_mutex);
        return m_calls;
    }
    bool allOnOwnThread() const { return m_allOnOwnThread; }

    // Runs on the service's thread inside storeDocumentsChanged.
    std::function<void(RecordingService *)> onChange;

private:
    void record(const QString &call)
    {
        if (QThread::currentThread() != thread() || thread() == qApp->thread())
            m_allOnOwnThread = false;
        QMutexLocker locker(&m_mutex);
        m_calls.append(call);
    }

    bool m_wantEnabled;
    mutable QMutex m_mutex;
    QStringList m_calls;
    std::atomic<bool> m_allOnOwnThread = true;
};

class ValueObserver final : public DocumentObserver
{
public:
    explicit ValueObserver(QStringList *log)
        : m_log(log)
    {
    }
    void documentModified(Document::Pointer, Document::Field, const QVariant &newValue) override
    {
        m_log->append(u"set "_s + newValue.toString());
    }

private:
    QStringList *m_log;
};

// A group whose name is its edit text, as the library's groups have.
class NamedGroup final : public Group
{
public:
    NamedGroup(const QString &name, DataStore *store)
        : Group(name, nullptr, store)
        , m_name(name)
    {
    }
    QVariant data(int role) const override { return role == 2 ? m_name : Group::data(role); }

private:
    QString m_name;
};

// Runs work on the service's thread as the service's own, while this thread keeps serving
// events (the requests it makes are answered here).
bool runOnService(DataStoreService *service, const std::function<void()> &work)
{
    auto done = std::make_shared<std::atomic<bool>>(false);
    QMetaObject::invokeMethod(
        service,
        [work, done] {
            work();
            *done = true;
        },
        Qt::QueuedConnection);
    return QTest::qWaitFor([done] { return done->load(); });
}

Document::Pointer documentFrom(const QString &publication)
{
    const Document::Pointer document = Document::create();
    document->setFieldValue(Document::PublicationField, publication);
    return document;
}

// A store whose one group holds one document.
struct OneDocumentLibrary
{
    OneDocumentLibrary()
    {
        group.addDocuments({ document });
        store.setGroups({ &group });
    }
    FakeDataStore store;
    Group group { u"G"_s, nullptr, &store };
    const Document::Pointer document = Document::create();
};

RecordingService *addService(ServiceScheduler &scheduler, bool enabled)
{
    auto *service = new RecordingService(enabled); // owned by the scheduler from the next line
    scheduler.addService(service);
    service->readSettings();
    return service;
}

} // namespace

class TestServiceScheduler : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void storeChangesReachEnabledServicesOnTheirThread();
    void editsAreWrittenTogetherWhenTheTimerFires();
    void longBurstIsWrittenASliceATurn();
    void waitForIdleServesTheServicesAndWritesTheirEdits();
    void editYieldsToAChangeMadeMeanwhile();
    void requestsAreAnsweredFromTheStore();
    void cancelAllServesWaitingRequestsAndStopsTheThread();
    void cancelAllLeavesTheEventLoopTurning();
    void canceledServiceHearsNoMoreStoreChanges_data();
    void canceledServiceHearsNoMoreStoreChanges();
    void destructionServesWaitingRequests();
    void stuckServiceDoesNotHoldShutdown();
    void serviceAddedTwiceIsDeletedOnce();
};

void TestServiceScheduler::initTestCase()
{
    DataStore::registerMetaTypes();
}

void TestServiceScheduler::storeChangesReachEnabledServicesOnTheirThread()
{
    ServiceScheduler scheduler;
    FakeDataStore store;
    Group group(u"G"_s, nullptr, &store);
    store.setGroups({ &group });
    Folder folder(u"F"_s, &group, nullptr, &store);
    folder.setUuid(Quillery::Uuid::createUuid());
    const Document::Pointer document = Document::create();
    scheduler.setDataStore(&store);
    RecordingService *enabled = addService(scheduler, true);
    RecordingService *disabled = addService(scheduler, false);

    Q_EMIT store.documentsChanged({});
    Q_EMIT store.documentsChanged({ document });
    Q_EMIT store.documentsRemoved({ document });
    Q_EMIT store.documentsAddedToFolder(&folder, { document });
    Q_EMIT store.documentsRemovedFromFolder(&folder, {});
    Q_EMIT store.folderNameChanged(&folder);
    scheduler.notifySettingsChanged(disabled);
    QCOMPARE(scheduler.pendingChangeCount(), 7);

    QSignalSpy idle(&scheduler, &ServiceScheduler::becameIdle);
    scheduler.notifyWhenIdle();
    scheduler.notifyWhenIdle();
    QVERIFY(idle.wait());
    QCOMPARE(idle.size(), 1);
    QCOMPARE(scheduler.pendingChangeCount(), 0);
    const QString folderCall = u"folder "_s + folder.uuid().toString();
    QCOMPARE(enabled->calls(),
        QStringList({ u"changed "_s, u"changed "_s + document->uuid(),
            u"removed "_s + document->uuid(), folderCall, folderCall, folderCall }));
    QCOMPARE(disabled->calls(), QStringList({ u"settings"_s }));
    QVERIFY(enabled->allOnOwnThread());
    QVERIFY(disabled->allOnOwnThread());

    scheduler.setDataStore(nullptr);
    Q_EMIT store.documentsChanged({ document });
    QCOMPARE(scheduler.pendingChangeCount(), 0);
}

void TestServiceScheduler::editsAreWrittenTogetherWhenTheTimerFires()
{
    auto *timer = new UpdateTimer; // adopted by the scheduler
    ServiceScheduler scheduler(timer, nullptr);
    QCOMPARE(timer->minimumDelay(), 200);
    QCOMPARE(timer->maximumDelay(), 5000);
    // The test decides when the burst ends.
    timer->setMinimumDelay(3600 * 1000);
    timer->setMaximumDelay(3600 * 1000);

    QStringList log;
    FakeDataStore store;
    store.shareLog(&log);
    Group group(u"G"_s, nullptr, &store);
    store.setGroups({ &group });
    const Document::Pointer document = Document::create();
    document->setFieldValue(Document::TitleField, u"Old"_s);
    group.addDocuments({ document });
    ValueObserver observer(&log);
    document->addObserver(&observer);
    scheduler.setDataStore(&store);
    RecordingService *service = addService(scheduler, true);

    const QString uuid = document->uuid();
    QVERIFY(runOnService(service, [service, uuid] {
        Q_EMIT service->updateDocument(uuid, Document::TitleField, u"First"_s);
        Q_EMIT service->updateDocument(u"{unknown}"_s, Document::TitleField, u"Lost"_s);
        Q_EMIT service->updateDocument(uuid, Document::TitleField, u"Second"_s);
    }));
    QVERIFY(timer->isUpdatePending());
    QVERIFY(log.isEmpty());
    QCOMPARE(document->fieldValue<QString>(Document::TitleField), u"Old"_s);

    timer->emitPendingUpdate();
    QCOMPARE(log,
        QStringList({ u"begin fake"_s, u"batch fake"_s, u"set First"_s, u"set Second"_s,
            u"endBatch fake"_s, u"end fake"_s }));
    QCOMPARE(document->fieldValue<QString>(Document::TitleField), u"Second"_s);
    document->removeObserver(&observer);
}

// A citation key for each document of a large library, written all in one turn, held the
// window for seconds: the timer's turn writes a slice and comes again for the rest.
void TestServiceScheduler::longBurstIsWrittenASliceATurn()
{
    auto *timer = new UpdateTimer; // adopted by the scheduler
    ServiceScheduler scheduler(timer, nullptr);
    timer->setMinimumDelay(3600 * 1000);
    timer->setMaximumDelay(3600 * 1000);
    const int most = ServiceScheduler::setMostEditsWrittenAtOnce(2);
    const auto restore = qScopeGuard([most] { ServiceScheduler::setMostEditsWrittenAtOnce(most); });
    FakeDataStore store;
    Group group(u"G"_s, nullptr, &store);
    store.setGroups({ &group });
    QList<Document::Pointer> documents;
    for (int i = 0; i < 5; ++i)
        documents.append(Document::create());
    group.addDocuments(documents);
    scheduler.setDataStore(&store);
    RecordingService *service = addService(scheduler, true);
    const auto written = [&documents] {
        return int(std::count_if(documents.cbegin(), documents.cend(), [](const auto &document) {
            return !document->template fieldValue<QString>(Document::CitationKeyField).isEmpty();
        }));
    };
    const auto send = [&](int first, int last, const QString &key) {
        return runOnService(service, [&, first, last, key] {
            for (int i = first; i <= last; ++i)
                Q_EMIT service->updateDocument(
                    documents.at(i)->uuid(), Document::CitationKeyField, key + QString::number(i));
        });
    };

    QVERIFY(send(0, 4, u"a"_s));
    timer->emitPendingUpdate();
    QCOMPARE(written(), 2);
    QVERIFY(timer->isUpdatePending());
    // An edit of a document whose earlier edit is written already is made against the document.
    QVERIFY(send(0, 0, u"b"_s));
    timer->emitPendingUpdate();
    QCOMPARE(written(), 4);
    timer->emitPendingUpdate();
    QCOMPARE(written(), 5);
    QVERIFY(!timer->isUpdatePending());
    QCOMPARE(documents.at(0)->fieldValue<QString>(Document::CitationKeyField), u"b0"_s);
    QCOMPARE(documents.at(4)->fieldValue<QString>(Document::CitationKeyField), u"a4"_s);
}

void TestServiceScheduler::waitForIdleServesTheServicesAndWritesTheirEdits()
{
    auto *timer = new UpdateTimer; // adopted by the scheduler
    ServiceScheduler scheduler(timer, nullptr);
    timer->setMinimumDelay(3600 * 1000);
    timer->setMaximumDelay(3600 * 1000);
    FakeDataStore store;
    Group group(u"G"_s, nullptr, &store);
    store.setGroups({ &group });
    const Document::Pointer document = Document::create();
    document->setFieldValue(Document::TitleField, u"Old"_s);
    group.addDocuments({ document });
    scheduler.setDataStore(&store);
    // Nothing pending: back at once.
    scheduler.waitForIdle();
    RecordingService *service = addService(scheduler, true);

    const QString uuid = document->uuid();
    QVERIFY(runOnService(service, [service, uuid] {
        Q_EMIT service->updateDocument(uuid, Document::TitleField, u"New"_s);
    }));
    Q_EMIT store.documentsChanged({ document });
    Q_EMIT store.documentsRemoved({ document });
    QCOMPARE(scheduler.pendingChangeCount(), 2);

    scheduler.waitForIdle();
    QCOMPARE(scheduler.pendingChangeCount(), 0);
    QCOMPARE(scheduler.activeServiceCount(), 0);
    QCOMPARE(service->calls(),
        QStringList({ u"changed "_s + uuid, u"removed "_s + uuid }));
    QVERIFY(!timer->isUpdatePending());
    QCOMPARE(document->fieldValue<QString>(Document::TitleField), u"New"_s);
}

// The user edits a field while a service's edit of it waits for the timer: the user's value
// stays, and the service's edits of other fields and documents are still written.
void TestServiceScheduler::editYieldsToAChangeMadeMeanwhile()
{
    auto *timer = new UpdateTimer; // adopted by the scheduler
    ServiceScheduler scheduler(timer, nullptr);
    timer->setMinimumDelay(3600 * 1000);
    timer->setMaximumDelay(3600 * 1000);

    FakeDataStore store;
    Group group(u"G"_s, nullptr, &store);
    store.setGroups({ &group });
    const Document::Pointer edited = Document::create();
    const Document::Pointer untouched = Document::create();
    group.addDocuments({ edited, untouched });
    scheduler.setDataStore(&store);
    RecordingService *service = addService(scheduler, true);

    const QString editedId = edited->uuid();
    const QString untouchedId = untouched->uuid();
    QVERIFY(runOnService(service, [service, editedId, untouchedId] {
        Q_EMIT service->updateDocument(editedId, Document::CitationKeyField, u"Auto2020"_s);
        Q_EMIT service->updateDocument(editedId, Document::CitationKeyField, u"Auto2020a"_s);
        Q_EMIT service->updateDocument(editedId, Document::NoteField, u"Service note"_s);
        Q_EMIT service->updateDocument(untouchedId, Document::CitationKeyField, u"Other"_s);
    }));
    edited->setFieldValue(Document::CitationKeyField, u"Typed"_s);

    timer->emitPendingUpdate();
    QCOMPARE(edited->fieldValue<QString>(Document::CitationKeyField), u"Typed"_s);
    QCOMPARE(edited->fieldValue<QString>(Document::NoteField), u"Service note"_s);
    QCOMPARE(untouched->fieldValue<QString>(Document::CitationKeyField), u"Other"_s);
}

void TestServiceScheduler::requestsAreAnsweredFromTheStore()
{
    ServiceScheduler scheduler;
    AbbreviationsStore abbreviations;
    scheduler.setAbbreviationsStore(&abbreviations);
    FakeDataStore store;
    NamedGroup group(u"G"_s, &store);
    Folder a(u"A"_s, &group, nullptr, &store);
    Folder b(u"B"_s, &a, nullptr, &store);
    Group unsynced(u"H"_s, nullptr, &store);
    unsynced.setUuid(QString());
    Folder hidden(u"C"_s, &unsynced, nullptr, &store);
    for (Folder *folder : { &a, &b, &hidden })
        folder->setUuid(Quillery::Uuid::createUuid());
    store.setGroups({ &group, &unsynced });
    const Document::Pointer inB = documentFrom(u"J Biol"_s);
    const Document::Pointer elsewhere = documentFrom(u"Nature"_s);
    group.addDocuments({ inB, elsewhere });
    inB->addToFolder(&b);
    scheduler.setDataStore(&store);
    RecordingService *service = addService(scheduler, true);

    QList<Quillery::Uuid> filterIds;
    QStringList names;
    QStringList inFolder;
    QStringList inUnknown;
    QList<Document::Pointer> copies;
    QStringList allIds;
    QList<DataStoreService::FieldValue> values;
    QHash<QString, QString> publications;
    const QStringList wanted { inB->uuid(), u"{unknown}"_s, elsewhere->uuid() };
    QVERIFY(runOnService(service, [&] {
        Q_EMIT service->fetchFilterList(&filterIds, &names);
        Q_EMIT service->fetchFilterDocuments(b.uuid(), &inFolder);
        Q_EMIT service->fetchFilterDocuments(hidden.uuid(), &inFolder);
        Q_EMIT service->fetchFilterDocuments(Quillery::Uuid::createUuid(), &inUnknown);
        Q_EMIT service->fetchDocumentsById(wanted, &copies);
        Q_EMIT service->fetchDocumentIds(&allIds);
        Q_EMIT service->fetchDocumentFieldValues(wanted, Document::PublicationField, &values);
        Q_EMIT service->fetchPublicationAbbreviations({ inB, elsewhere }, &publications);
    }));

    QCOMPARE(filterIds, QList<Quillery::Uuid>({ group.globalId(), a.uuid(), b.uuid() }));
    QCOMPARE(names, QStringList({ u"G"_s, u"G-A"_s, u"G-A-B"_s }));
    QCOMPARE(inFolder, QStringList({ inB->uuid() }));
    QVERIFY(inUnknown.isEmpty());
    QCOMPARE(copies.size(), 2);
    QVERIFY(copies.at(0) != inB);
    QCOMPARE(copies.at(0)->fields(), inB->fields());
    QCOMPARE(copies.at(1)->uuid(), elsewhere->uuid());
    allIds.sort();
    QStringList expectedIds { inB->uuid(), elsewhere->uuid() };
    expectedIds.sort();
    QCOMPARE(allIds, expectedIds);
    QCOMPARE(values,
        QList<DataStoreService::FieldValue>(
            { { inB->uuid(), u"J Biol"_s }, { elsewhere->uuid(), u"Nature"_s } }));
    QCOMPARE(publications,
        (QHash<QString, QString> { { u"J Biol"_s, u"J Biol"_s }, { u"Nature"_s, u"Nature"_s } }));
}

void TestServiceScheduler::cancelAllServesWaitingRequestsAndStopsTheThread()
{
    ServiceScheduler scheduler;
    OneDocumentLibrary library;
    FakeDataStore &store = library.store;
    const Document::Pointer document = library.document;
    scheduler.setDataStore(&store);
    RecordingService *service = addService(scheduler, true);
    std::atomic<bool> working = false;
    QStringList answered;
    // Works until canceled, then still asks the store for something before it settles.
    service->onChange = [&working, &answered](RecordingService *self) {
        self->setIdle(false);
        working = true;
        while (!self->isCanceled())
            QThread::yieldCurrentThread();
        Q_EMIT self->fetchDocumentIds(&answered);
        self->setIdle(true);
        self->onChange = nullptr;
    };
    Q_EMIT store.documentsChanged({});
    QTRY_VERIFY(working);

    QSignalSpy canceled(&scheduler, &ServiceScheduler::allCanceled);
    scheduler.cancelAll();
    QVERIFY(canceled.wait());
    QCOMPARE(answered, QStringList({ document->uuid() }));
    QVERIFY(!service->isCanceled());
    QVERIFY(!service->thread()->isRunning());
    QCOMPARE(scheduler.pendingChangeCount(), 0);

    scheduler.start();
    Q_EMIT store.documentsChanged({ document });
    QSignalSpy idle(&scheduler, &ServiceScheduler::becameIdle);
    scheduler.notifyWhenIdle();
    QVERIFY(idle.wait());
    QCOMPARE(service->calls().constLast(), u"changed "_s + document->uuid());
}

void TestServiceScheduler::cancelAllLeavesTheEventLoopTurning()
{
    ServiceScheduler scheduler;
    OneDocumentLibrary library;
    FakeDataStore &store = library.store;
    const Document::Pointer document = library.document;
    scheduler.setDataStore(&store);
    RecordingService *service = addService(scheduler, true);
    std::atomic<bool> working = false;
    std::atomic<bool> released = false;
    QStringList answered;
    // Ignores the cancel until released, then asks the store for something.
    service->onChange = [&](RecordingService *self) {
        self->setIdle(false);
        working = true;
        while (!released)
            QThread::yieldCurrentThread();
        Q_EMIT self->fetchDocumentIds(&answered);
        self->setIdle(true);
        self->onChange = nullptr;
    };
    Q_EMIT store.documentsChanged({});
    QTRY_VERIFY(working);

    QSignalSpy canceled(&scheduler, &ServiceScheduler::allCanceled);
    QSignalSpy failed(&scheduler, &ServiceScheduler::cancelFailed);
    EventLoopTicks ticks;
    scheduler.cancelAll();
    QVERIFY(service->isCanceled());
    QTRY_VERIFY(ticks.count() > 0);
    QVERIFY(canceled.isEmpty());
    QVERIFY(service->thread()->isRunning());

    released = true;
    QVERIFY(canceled.wait());
    QVERIFY(failed.isEmpty());
    QCOMPARE(answered, QStringList({ document->uuid() }));
    QVERIFY(!service->thread()->isRunning());
}

void TestServiceScheduler::canceledServiceHearsNoMoreStoreChanges_data()
{
    QTest::addColumn<bool>("queuedBeforeTheCancel");
    QTest::newRow("posted during the cancel") << false;
    QTest::newRow("queued before the cancel") << true;
}

// Writing the sync's citation keys at a quit changes every document, one notice each; a canceled
// service that still answered each (asking the store for the documents every time) held the
// quit for about 2 ms a notice, over 20 s at 100,000 documents. It gets none of them.
void TestServiceScheduler::canceledServiceHearsNoMoreStoreChanges()
{
    QFETCH(bool, queuedBeforeTheCancel);
    ServiceScheduler scheduler;
    OneDocumentLibrary library;
    FakeDataStore &store = library.store;
    const Document::Pointer document = library.document;
    scheduler.setDataStore(&store);
    RecordingService *service = addService(scheduler, true);
    std::atomic<bool> working = false;
    std::atomic<bool> released = false;
    // Holds the service's thread, so that the notices below wait in its queue.
    service->onChange = [&](RecordingService *self) {
        self->setIdle(false);
        working = true;
        while (!released)
            QThread::yieldCurrentThread();
        self->setIdle(true);
        self->onChange = nullptr;
    };
    Q_EMIT store.documentsChanged({});
    QTRY_VERIFY(working);

    constexpr int notices = 50;
    const auto post = [&] {
        for (int i = 0; i < notices; ++i) {
            Q_EMIT store.documentsChanged({ document });
            Q_EMIT store.documentsRemoved({ document });
        }
    };
    QSignalSpy canceled(&scheduler, &ServiceScheduler::allCanceled);
    if (queuedBeforeTheCancel)
        post();
    scheduler.cancelAll();
    if (!queuedBeforeTheCancel)
        post();
    released = true;
    QVERIFY(canceled.wait());
    QCOMPARE(scheduler.pendingChangeCount(), 0);
    QCOMPARE(service->calls(), QStringList({ u"changed "_s }));

    // Started again, it hears of changes as before.
    scheduler.start();
    Q_EMIT store.documentsChanged({ document });
    QSignalSpy idle(&scheduler, &ServiceScheduler::becameIdle);
    scheduler.notifyWhenIdle();
    QVERIFY(idle.wait());
    QCOMPARE(service->calls().constLast(), u"changed "_s + document->uuid());
}

void TestServiceScheduler::destructionServesWaitingRequests()
{
    auto scheduler = std::make_unique<ServiceScheduler>();
    OneDocumentLibrary library;
    FakeDataStore &store = library.store;
    const Document::Pointer document = library.document;
    scheduler->setDataStore(&store);
    RecordingService *service = addService(*scheduler, true);
    std::atomic<bool> working = false;
    QStringList answered;
    service->onChange = [&](RecordingService *self) {
        self->setIdle(false);
        working = true;
        while (!self->isCanceled())
            QThread::yieldCurrentThread();
        Q_EMIT self->fetchDocumentIds(&answered);
        self->setIdle(true);
    };
    QPointer<RecordingService> watched(service);
    Q_EMIT store.documentsChanged({});
    QTRY_VERIFY(working);

    // Only the scheduler's own calls are served here: the request gets its answer and the
    // stopped thread lets the service be deleted with the scheduler.
    scheduler.reset();
    QCOMPARE(answered, QStringList({ document->uuid() }));
    QVERIFY(watched.isNull());
}

void TestServiceScheduler::stuckServiceDoesNotHoldShutdown()
{
    static std::atomic<bool> released = false;
    static std::atomic<bool> serviceGone = false;
    auto scheduler = std::make_unique<ServiceScheduler>();
    scheduler->setShutdownTimeout(50);
    FakeDataStore store;
    scheduler->setDataStore(&store);
    RecordingService *service = addService(*scheduler, true);
    QThread *worker = service->thread();
    connect(
        service, &QObject::destroyed, service, [] { serviceGone = true; }, Qt::DirectConnection);
    std::atomic<bool> working = false;
    service->onChange = [&working](RecordingService *self) {
        self->setIdle(false);
        working = true;
        while (!released)
            QThread::yieldCurrentThread();
    };
    Q_EMIT store.documentsChanged({});
    QTRY_VERIFY(working);

    QSignalSpy failed(scheduler.get(), &ServiceScheduler::cancelFailed);
    scheduler->cancelAll();
    QVERIFY(failed.wait());
    QVERIFY(worker->isRunning());
    scheduler.reset();
    QVERIFY(!serviceGone);

    released = true;
    QTRY_VERIFY(serviceGone);
}

void TestServiceScheduler::serviceAddedTwiceIsDeletedOnce()
{
    int destroyed = 0;
    {
        ServiceScheduler scheduler;
        RecordingService *service = addService(scheduler, false);
        scheduler.addService(service);
        QCOMPARE(scheduler.services().size(), 2);
        connect(
            service, &QObject::destroyed, this, [&destroyed] { ++destroyed; },
            Qt::DirectConnection);
    }
    QCOMPARE(destroyed, 1);
}

QTEST_GUILESS_MAIN(TestServiceScheduler)
#include "tst_ServiceScheduler.moc"
