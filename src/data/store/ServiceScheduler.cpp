/*
 * Connects a data store on the scheduler's thread with services on a worker thread. Store signals
 * become queued calls that carry ids, each counted in m_pendingCounts until the service's
 * notificationProcessed brings the count down. Requests travel the other way as blocking calls, so
 * the scheduler's thread has to keep handling events while a service works. Edits gather in
 * m_pendingUpdates and reach the store in slices from the update timer, or all at once from
 * poll(), waitForIdle() and shutdown. The counts, the edit list and the cancel stage belong to the
 * scheduler's thread alone and have no lock.
 */
#include "ServiceScheduler.h"

#include "DataStore.h"

#include <data/records/DocumentValueComparison.h>
#include <data/records/Filter.h>
#include <data/records/Folder.h>
#include <data/records/Group.h>
#include <localData/AbbreviationsStore.h>
#include <shared/DebugLog.h>
#include <shared/UpdateTimer.h>

#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QSet>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <utility>

ServiceScheduler::ServiceScheduler(QObject *parent)
    : ServiceScheduler(new UpdateTimer(nullptr), parent) // the delegate adopts it as a child
{
}

ServiceScheduler::ServiceScheduler(UpdateTimer *updateTimer, QObject *parent)
    : QObject(parent)
    , m_thread(new QThread(this))
    , m_updateTimer(updateTimer)
{
    // Arguments of queued calls between threads are stored by meta type, so these types are
    // registered before a service is connected.
    qRegisterMetaType<ServiceScheduler *>("ServiceScheduler*");
    qRegisterMetaType<DataStoreService *>("DataStoreService*");
    qRegisterMetaType<Quillery::Uuid>("Quillery::Uuid");
    qRegisterMetaType<QHash<QString, QString> *>("QHash<QString, QString>*");
    m_thread->setObjectName(QStringLiteral("ServiceScheduler"));
    // Started here so that services moved to the thread find a running event loop at once.
    m_thread->start(QThread::InheritPriority);

    m_updateTimer->setParent(this);
    m_updateTimer->setMinimumDelay(200);
    m_updateTimer->setMaximumDelay(5000);
    connect(m_updateTimer, &UpdateTimer::update, this, &ServiceScheduler::commitPendingUpdates);

    m_pollTimer = new QTimer(this);
    // Polling runs only while notifyWhenIdle() or cancelAll() waits for something; poll() stops
    // the timer itself.
    m_pollTimer->setInterval(5);
    connect(m_pollTimer, &QTimer::timeout, this, &ServiceScheduler::poll);
}

ServiceScheduler::~ServiceScheduler()
{
    // Must come first: it still needs the service list, the counts and the store to answer the
    // services' last requests.
    stopBeforeDestruction();
    // A service added twice is listed twice but deleted once.
    QList<DataStoreService *> services = m_services;
    std::sort(services.begin(), services.end());
    services.erase(std::unique(services.begin(), services.end()), services.end());
    m_services.clear();
    if (!m_thread->isRunning()) {
        // With the thread stopped, no service code can be running, so the services may be deleted
        // from this thread.
        qDeleteAll(services);
        return;
    }
    // A service stuck in its work: deleting it under its feet would crash, and destroying a
    // running thread aborts. Both go when the thread ends; until then they are left behind.
    LOG_STANDARD << "worker thread still running at destruction; services left to the thread";
    for (DataStoreService *service : std::as_const(services))
        service->deleteLater();
    // Left as a child, the thread would be destroyed together with this scheduler.
    m_thread->setParent(nullptr);
    connect(m_thread, &QThread::finished, m_thread, &QObject::deleteLater);
}

// Edits still pending are not tied to the old store: the next write looks up their documents in
// whatever store is set then. Call writePendingEdits() before the switch if they belong to the old
// one. Null is allowed and leaves requests unanswered and edits waiting.
void ServiceScheduler::setDataStore(DataStore *store)
{
    DataStore *old = m_dataStore.data();
    // Disconnecting before connecting keeps one connection per signal even when the same store is
    // set twice, so no change is announced double.
    const auto rewire = [this, old, store](auto signal, auto slot) {
        if (old)
            disconnect(old, signal, this, slot);
        if (store)
            connect(store, signal, this, slot);
    };
    rewire(&DataStore::documentsChanged, &ServiceScheduler::storeDocumentsChanged);
    rewire(&DataStore::documentsRemoved, &ServiceScheduler::storeDocumentsRemoved);
    rewire(&DataStore::documentsAddedToFolder, &ServiceScheduler::storeFolderChanged);
    rewire(&DataStore::documentsRemovedFromFolder, &ServiceScheduler::storeFolderChanged);
    rewire(&DataStore::folderNameChanged, &ServiceScheduler::storeFolderChanged);
    m_dataStore = store;
}

DataStore *ServiceScheduler::dataStore() const
{
    return m_dataStore.data();
}

// Not owned. With null, fetchPublicationAbbreviations() answers with the publication names
// themselves.
void ServiceScheduler::setAbbreviationsStore(AbbreviationsStore *store)
{
    m_abbreviationsStore = store;
}

void ServiceScheduler::addService(DataStoreService *service)
{
    LOG_ASSERT(service, return );
    m_services.append(service);
    // Qt refuses to move an object that has a parent to another thread, so the parent is taken off
    // first.
    if (service->parent())
        service->setParent(nullptr);
    service->moveToThread(m_thread);

    // With this as the context object, a signal emitted on the worker thread is queued and handled
    // on the scheduler's thread, where the counts live. The four cases all end in acknowledge();
    // settings changes arrive through the default branch.
    connect(
        service, &DataStoreService::notificationProcessed, this, [this, service](int notification) {
            switch (notification) {
            case DataStoreService::DocumentsChangedNotification:
                return serviceProcessedDocumentsChanged(service);
            case DataStoreService::DocumentsRemovedNotification:
                return serviceProcessedDocumentsRemoved(service);
            case DataStoreService::FolderChangedNotification:
                return serviceProcessedFolderChanged(service);
            default:
                return serviceSettingsUpdated(service);
            }
        });
    // The worker sleeps until the slot has returned, so the slots can fill containers through
    // pointers into the service's own stack. It also means that these signals must be emitted from
    // the worker thread, as a blocking call within one thread deadlocks, and that the scheduler's
    // thread must never wait for the worker without serving its calls.
    constexpr auto blocking = Qt::BlockingQueuedConnection;
    connect(service, &DataStoreService::updateDocument, this, &ServiceScheduler::updateDocument,
        blocking);
    connect(service, &DataStoreService::fetchFilterList, this, &ServiceScheduler::fetchFilterList,
        blocking);
    connect(service, &DataStoreService::fetchFilterDocuments, this,
        &ServiceScheduler::fetchFilterDocuments, blocking);
    connect(service, &DataStoreService::fetchDocumentsById, this,
        &ServiceScheduler::fetchDocumentsById, blocking);
    connect(service, &DataStoreService::fetchDocumentIds, this, &ServiceScheduler::fetchDocumentIds,
        blocking);
    connect(service, &DataStoreService::fetchDocumentFieldValues, this,
        &ServiceScheduler::fetchDocumentFieldValues, blocking);
    connect(service, &DataStoreService::fetchPublicationAbbreviations, this,
        &ServiceScheduler::fetchPublicationAbbreviations, blocking);
}

void ServiceScheduler::removeService(DataStoreService *service)
{
    disconnect(service, nullptr, this, nullptr);
    m_services.removeOne(service);
}

QList<DataStoreService *> ServiceScheduler::services() const
{
    return m_services;
}

// Brings the thread back after cancelAll() has stopped it; does nothing while it runs.
void ServiceScheduler::start()
{
    if (!m_thread->isRunning())
        m_thread->start(QThread::InheritPriority);
}

void ServiceScheduler::notifySettingsChanged(DataStoreService *service)
{
    LOG_ASSERT(service, return );
    // Counted before the call is posted, so the scheduler is not idle from here until the service
    // answers. Unlike the store's notifications, this one also goes to disabled and canceled
    // services.
    ++m_pendingCounts[service];
    QMetaObject::invokeMethod(
        service, [this, service] { service->settingsChanged(this); }, Qt::QueuedConnection);
}

int ServiceScheduler::pendingChangeCount() const
{
    int sum = 0;
    for (int count : m_pendingCounts)
        sum += count;
    return sum;
}

int ServiceScheduler::activeServiceCount() const
{
    return int(std::count_if(m_services.cbegin(), m_services.cend(),
        [](const DataStoreService *service) { return !service->isIdle(); }));
}

// Both halves are needed: a notification still in the queue has not made its service busy yet, and
// a service may go on working after it has acknowledged one.
bool ServiceScheduler::isIdle() const
{
    return pendingChangeCount() <= 0 && activeServiceCount() <= 0;
}

void ServiceScheduler::notifyWhenIdle()
{
    // Even when everything is idle already, becameIdle() comes from a later timer tick and not
    // from within this call.
    m_idleWanted = true;
    m_pollTimer->start();
}

void ServiceScheduler::waitForIdle()
{
    while (!isIdle()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        // Writing can change documents and so post new notifications, which is why idleness is
        // tested again before sleeping and again by the loop.
        writePendingEdits();
        if (!isIdle())
            QThread::msleep(1); // the services' flags change on their thread, without an event
    }
}

void ServiceScheduler::setShutdownTimeout(int milliseconds)
{
    m_shutdownTimeout = milliseconds;
}

void ServiceScheduler::cancelAll()
{
    if (m_cancelStage != CancelStage::None)
        return;
    // The mark also makes notifyEnabledServices() pass these services over until finishCancel()
    // removes it.
    for (DataStoreService *service : std::as_const(m_services))
        service->setCanceled(true);
    m_cancelStage = CancelStage::WaitingForServices;
    // The thread gets a second deadline of the same length in poll(), so with the default 10000 ms
    // cancelFailed() may take about 20 seconds to come.
    m_cancelDeadline = QDeadlineTimer(m_shutdownTimeout);
    m_pollTimer->start();
}

void ServiceScheduler::poll()
{
    // Edits are written before the idle tests, so a store change they cause is counted in the same
    // tick.
    writePendingEdits();

    if (m_cancelStage == CancelStage::WaitingForServices
        && (isIdle() || m_cancelDeadline.hasExpired())) {
        if (!isIdle()) {
            LOG_STANDARD << "services not idle after" << m_shutdownTimeout
                         << "ms:" << activeServiceCount() << "busy," << pendingChangeCount()
                         << "notifications unanswered";
        }
        // This only asks the event loop to end once the current handler returns, even when the
        // services ran out of time. Whether the thread has really stopped is checked in the next
        // stage.
        m_thread->quit();
        m_cancelStage = CancelStage::WaitingForThread;
        m_cancelDeadline = QDeadlineTimer(m_shutdownTimeout);
    }
    // A separate test and not an else branch, so a thread that ends quickly can be noticed in the
    // same tick.
    if (m_cancelStage == CancelStage::WaitingForThread) {
        if (!m_thread->isRunning()) {
            finishCancel(true);
        } else if (m_cancelDeadline.hasExpired()) {
            LOG_STANDARD << "worker thread did not stop within" << m_shutdownTimeout << "ms";
            finishCancel(false);
        }
    }

    if (m_idleWanted && isIdle()) {
        // Cleared before the signal, so a receiver that calls notifyWhenIdle() again sets a new
        // request and the timer keeps running for it.
        m_idleWanted = false;
        Q_EMIT becameIdle();
    }
    if (!m_idleWanted && m_cancelStage == CancelStage::None)
        m_pollTimer->stop();
}

void ServiceScheduler::finishCancel(bool threadStopped)
{
    // The stage and the canceled marks are reset before the signal goes out, so a receiver may
    // call start() or cancelAll() again at once.
    m_cancelStage = CancelStage::None;
    for (DataStoreService *service : std::as_const(m_services))
        service->setCanceled(false);
    if (threadStopped)
        Q_EMIT allCanceled();
    else
        Q_EMIT cancelFailed();
}

void ServiceScheduler::stopBeforeDestruction()
{
    // Destruction cannot wait for the event loop: the services are canceled and the thread is
    // stopped here. Only this scheduler's own queued calls are served meanwhile (the services'
    // blocking requests and their acknowledgements), and each wait is bounded by the timeout.
    m_pollTimer->stop();
    // A cancel already under way is given up here without allCanceled() or cancelFailed(), and the
    // waiting becameIdle() is dropped as well.
    m_cancelStage = CancelStage::None;
    m_idleWanted = false;
    for (DataStoreService *service : std::as_const(m_services))
        service->setCanceled(true);
    const auto serve = [this] {
        // Delivers only calls queued for this object; user input, timers and other objects' events
        // stay untouched during destruction.
        QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
        writePendingEdits();
    };
    const QDeadlineTimer servicesDeadline(m_shutdownTimeout);
    serve();
    // A stopped thread can no longer acknowledge anything, so waiting ends then even if counts
    // remain.
    while (!isIdle() && !servicesDeadline.hasExpired() && m_thread->isRunning()) {
        // The wait serves as a 2 ms pause that ends early if the thread finishes.
        m_thread->wait(QDeadlineTimer(2));
        serve();
    }
    if (!isIdle()) {
        LOG_STANDARD << "services not idle after" << m_shutdownTimeout
                     << "ms:" << activeServiceCount() << "busy," << pendingChangeCount()
                     << "notifications unanswered";
    }
    m_thread->quit();
    const QDeadlineTimer threadDeadline(m_shutdownTimeout);
    // Quitting takes effect only when the running handler returns, and that handler may itself be
    // blocked in a request. Each 5 ms without an end is therefore followed by another round of
    // serving, otherwise both threads could wait for each other.
    while (!m_thread->wait(QDeadlineTimer(5))) {
        if (threadDeadline.hasExpired()) {
            LOG_STANDARD << "worker thread did not stop within" << m_shutdownTimeout << "ms";
            break;
        }
        serve();
    }
}

void ServiceScheduler::storeDocumentsChanged(QList<Document::Pointer> documents)
{
    // Only ids cross to the worker. Document objects stay on this thread, and a service asks for
    // copies through fetchDocumentsById() when it wants the contents.
    const QStringList ids = documentIdList(documents);
    notifyEnabledServices(
        [this, ids](DataStoreService *service) { service->storeDocumentsChanged(this, ids); });
}

void ServiceScheduler::storeDocumentsRemoved(QList<Document::Pointer> documents)
{
    const QStringList ids = documentIdList(documents);
    notifyEnabledServices(
        [this, ids](DataStoreService *service) { service->storeDocumentsRemoved(this, ids); });
}

void ServiceScheduler::storeFolderChanged(Folder *folder)
{
    LOG_ASSERT(folder, return );
    // The id is read now because the folder may be gone by the time the queued call runs.
    const Quillery::Uuid id = folder->uuid();
    notifyEnabledServices(
        [this, id](DataStoreService *service) { service->storeFolderChanged(this, id); });
}

void ServiceScheduler::notifyEnabledServices(
    const std::function<void(DataStoreService *)> &notification)
{
    for (DataStoreService *service : std::as_const(m_services)) {
        // A canceled service is about to stop, and its next start reads the whole library
        // anyway: the citation keys written at a quit would otherwise bring it one notice, and
        // one request for the documents, per document.
        if (!service->isEnabled() || service->isCanceled())
            continue;
        // One count per posted call: with three services of which one is disabled, a store change
        // adds two, and two acknowledgements are needed before isIdle() can hold.
        ++m_pendingCounts[service];
        // The service is the context object, so the notification runs on its thread. The lambda
        // holds its own copy of the function, as the caller's object is gone by then.
        QMetaObject::invokeMethod(
            service, [service, notification] { notification(service); }, Qt::QueuedConnection);
    }
}

void ServiceScheduler::acknowledge(DataStoreService *service)
{
    --m_pendingCounts[service];
}

void ServiceScheduler::serviceProcessedDocumentsChanged(DataStoreService *service)
{
    acknowledge(service);
}

void ServiceScheduler::serviceProcessedDocumentsRemoved(DataStoreService *service)
{
    acknowledge(service);
}

void ServiceScheduler::serviceProcessedFolderChanged(DataStoreService *service)
{
    acknowledge(service);
}

void ServiceScheduler::serviceSettingsUpdated(DataStoreService *service)
{
    acknowledge(service);
}

void ServiceScheduler::updateDocument(QString uuid, Document::Field field, QVariant newValue)
{
    std::optional<QVariant> base;
    // Found by key: a service that edits every document of a large library (the BibTeX sync
    // giving each its citation key) sent more edits than a search of the list could bear.
    const std::pair<QString, int> key { uuid, int(field) };
    // Positions count from the first edit since the list was last empty. With 2000 edits written,
    // a stored position of 1500 is in the document already, while 2100 is entry 100 of the pending
    // list.
    const auto earlier = m_lastPendingUpdate.constFind(key);
    // An edit written since is in the document, and the document answers for it.
    if (earlier != m_lastPendingUpdate.cend() && *earlier >= m_writtenUpdates) {
        const PendingUpdate &update = m_pendingUpdates.at(*earlier - m_writtenUpdates);
        // Edits of one field form a chain: for a field holding "a", edits to "b" and then "c" get
        // the bases "a" and "b". If the earlier edit has no base because its document was unknown,
        // this one gets none either.
        if (update.baseValue)
            base = update.newValue;
    } else if (m_dataStore) {
        if (const Document::Pointer document = m_dataStore->documentFromUuid(uuid))
            base = document->fieldValue<QVariant>(field);
    }
    // Taken before the append, so the size is exactly the index that the new edit will have.
    m_lastPendingUpdate.insert(key, m_writtenUpdates + m_pendingUpdates.size());
    m_pendingUpdates.append({ uuid, field, newValue, base });
    m_updateTimer->scheduleUpdate();
}

// Walks depth first, parents before children. Both lists grow together, so entry i of each
// describes the same filter; a filter with a null id is left out along with everything below it.
void ServiceScheduler::appendFilters(
    Filter *filter, QList<Quillery::Uuid> *filters, QStringList *names) const
{
    const Quillery::Uuid id = filter->globalId();
    if (id.isNull())
        return;
    filters->append(id);
    names->append(filterName(filter));
    const QList<Filter *> children = filter->childFilters();
    for (Filter *child : children)
        appendFilters(child, filters, names);
}

void ServiceScheduler::fetchFilterList(QList<Quillery::Uuid> *filters, QStringList *filterNames)
{
    LOG_ASSERT(filters && filterNames, return );
    if (!m_dataStore)
        return;
    const QList<Group *> groups = m_dataStore->groups();
    for (Group *group : groups)
        appendFilters(group, filters, filterNames);
}

void ServiceScheduler::fetchFilterDocuments(Quillery::Uuid filterId, QStringList *ids)
{
    LOG_ASSERT(ids, return );
    // An unknown filter, or one outside any group, leaves the list as it came, so the service
    // cannot tell this from a filter without matches.
    Filter *filter = filterFromId(filterId);
    if (!filter)
        return;
    Group *group = filter->ascendToGroup();
    if (!group)
        return;
    const QList<Document::Pointer> documents = group->documents();
    for (const Document::Pointer &document : documents) {
        if (filter->accepts(document))
            ids->append(document->uuid());
    }
}

// Hands out new document objects filled from the held fields, so a service does not work on the
// library's own objects. Unknown ids are skipped: the result can be shorter than the request and
// must not be matched to it by position.
void ServiceScheduler::fetchDocumentsById(QStringList ids, QList<Document::Pointer> *documents)
{
    LOG_ASSERT(documents, return );
    if (!m_dataStore)
        return;
    for (const QString &id : std::as_const(ids)) {
        const Document::Pointer found = m_dataStore->documentFromUuid(id);
        if (!found)
            continue;
        Document::Pointer copy = Document::create();
        copy->setHeldFields(found->heldFields());
        documents->append(copy);
    }
}

void ServiceScheduler::fetchDocumentIds(QStringList *ids)
{
    LOG_ASSERT(ids, return );
    if (!m_dataStore)
        return;
    const QList<Group *> groups = m_dataStore->groups();
    // Ids are joined group by group without removing duplicates.
    for (Group *group : groups)
        *ids += documentIdList(group->documents());
}

void ServiceScheduler::fetchDocumentFieldValues(
    QStringList ids, Document::Field field, QList<DataStoreService::FieldValue> *values)
{
    LOG_ASSERT(values, return );
    if (!m_dataStore)
        return;
    // Each value carries its id because documents no longer in the store are passed over.
    for (const QString &id : std::as_const(ids)) {
        if (const Document::Pointer document = m_dataStore->documentFromUuid(id))
            values->append({ id, document->fieldValue<QVariant>(field) });
    }
}

void ServiceScheduler::fetchPublicationAbbreviations(
    QList<Document::Pointer> documents, QHash<QString, QString> *publicationAbbreviations)
{
    LOG_ASSERT(publicationAbbreviations, return );
    for (const Document::Pointer &document : std::as_const(documents)) {
        const QString publication = document->fieldValue<QString>(Document::PublicationField);
        // Keyed by publication, so several documents of one publication share an entry, and
        // documents without one add an entry under the empty name.
        publicationAbbreviations->insert(publication,
            m_abbreviationsStore ? m_abbreviationsStore->abbreviationOrPublication(publication)
                                 : publication);
    }
}

namespace {
// About 40 ms of writing a turn, where a field's edit costs some 20 µs.
int s_mostEditsWrittenAtOnce = 2000;
} // namespace

int ServiceScheduler::setMostEditsWrittenAtOnce(int count)
{
    // At least 1: a limit of 0 would write nothing while commitPendingUpdates() kept scheduling
    // the next turn. The limit is shared by all schedulers.
    return std::exchange(s_mostEditsWrittenAtOnce, std::max(count, 1));
}

void ServiceScheduler::commitPendingUpdates()
{
    // A long burst (a citation key for each document of a large library) is written a slice a
    // turn: 100,000 edits in one transaction held the window for two seconds.
    writePendingUpdates(s_mostEditsWrittenAtOnce);
    // With the limit at 2000, 5000 pending edits take three turns: 2000, 2000 and 1000. Without a
    // store no turn is scheduled, as it could not write anything.
    if (m_dataStore && !m_pendingUpdates.isEmpty())
        m_updateTimer->scheduleUpdate();
}

void ServiceScheduler::writePendingEdits()
{
    writePendingUpdates(-1);
    // Nothing is left for the timer's turn that was due.
    m_updateTimer->emitPendingUpdate();
}

void ServiceScheduler::writePendingUpdates(qsizetype most)
{
    if (!m_dataStore) {
        // Kept until a store is set: they name documents of the store to come.
        if (!m_pendingUpdates.isEmpty())
            LOG_STANDARD << m_pendingUpdates.size() << "service edits wait for a store";
        return;
    }
    const qsizetype count
        = most < 0 ? m_pendingUpdates.size() : std::min(most, m_pendingUpdates.size());
    if (count <= 0)
        return;
    // Taken off the list first: writing may bring new edits, which go after these.
    const QVector<PendingUpdate> updates = m_pendingUpdates.first(count);
    m_pendingUpdates.remove(0, count);
    // Moves the base of the positions along with the list, so entries of m_lastPendingUpdate stay
    // valid without being rewritten. Those now below the base count as written.
    m_writtenUpdates += count;
    // Only an empty list allows the reset, since no remaining edit then depends on the old
    // positions. It also keeps the hash from growing without end.
    if (m_pendingUpdates.isEmpty()) {
        m_lastPendingUpdate.clear();
        m_writtenUpdates = 0;
    }
    DataStore *store = m_dataStore.data();
    // Declared before the batch starts and destroyed at the end of the method, so the batch ends
    // inside the transaction.
    DataStore::Transaction transaction(store);
    store->startModificationBatch();
    qsizetype unknown = 0;
    for (const PendingUpdate &update : updates) {
        const Document::Pointer document = store->documentFromUuid(update.uuid);
        if (!document) {
            ++unknown;
            continue;
        }
        // If the user has set "x" where edits "a" to "b" and "b" to "c" wait, both are dropped,
        // since "x" matches neither base. An edit without a base is written unconditionally.
        if (update.baseValue
            && !Quillery::valueEquals(
                document->fieldValue<QVariant>(update.field), *update.baseValue)) {
            LOG_STANDARD << "service edit of" << Document::nameFromField(update.field) << "of"
                         << update.uuid << "dropped: the field was changed meanwhile";
            continue;
        }
        document->setFieldValue(update.field, update.newValue);
    }
    store->endModificationBatch();
    if (unknown > 0)
        LOG_STANDARD << unknown << "service edits dropped: their documents are not in the store";
}

// Joins the names from the topmost filter down: C under B under A gives "A-B-C". An empty parent
// name adds no dash.
QString ServiceScheduler::filterName(Filter *filter)
{
    QString name;
    if (Filter *parent = filter->parentFilter()) {
        name = filterName(parent);
        if (!name.isEmpty())
            name += QLatin1Char('-');
    }
    return name + filter->data(2).toString();
}

// Tests the filter itself, then its children depth first, and also looks below filters with null
// ids, which appendFilters() does not.
Filter *ServiceScheduler::filterFromId(Filter *filter, Quillery::Uuid id) const
{
    if (filter->globalId() == id)
        return filter;
    const QList<Filter *> children = filter->childFilters();
    for (Filter *child : children) {
        if (Filter *found = filterFromId(child, id))
            return found;
    }
    return nullptr;
}

// Returns the first match in the order of the store's groups, or null when there is no store or no
// match.
Filter *ServiceScheduler::filterFromId(Quillery::Uuid id) const
{
    if (!m_dataStore)
        return nullptr;
    const QList<Group *> groups = m_dataStore->groups();
    for (Group *group : groups) {
        if (Filter *found = filterFromId(group, id))
            return found;
    }
    return nullptr;
}

QStringList ServiceScheduler::documentIdList(const QList<Document::Pointer> &documents)
{
    QStringList ids;
    ids.reserve(documents.size());
    for (const Document::Pointer &document : documents)
        ids.append(document->uuid());
    return ids;
}
