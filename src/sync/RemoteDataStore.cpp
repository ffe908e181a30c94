/*
 * Keeps a local library in step with the web service: it decides which sync steps run, loads and
 * records the sync state of groups, and turns server answers and errors into signals. The
 * constructor builds the queue and its actions, installs the proxies on them and then opens the
 * database. libraryRead() loads the sync state in steps, and a full run asked for earlier waits
 * for the last of them. Full and push runs are also held back while the personal library on the
 * server is being cleared. The group maps by local id, remote id and UUID point to the same Group
 * objects and must be kept in agreement.
 */
#include "RemoteDataStore.h"

#include "AnnotationSyncEngine.h"
#include "CanonicalDocumentMapper.h"
#include "ResourceMapper.h"
#include "SyncQueue.h"
#include "actions/CreateDocumentsSyncAction.h"
#include "actions/CreateGroupsSyncAction.h"
#include "actions/DownloadFilesSyncAction.h"
#include "actions/FetchUnknownDocumentsSyncAction.h"
#include "actions/GetDocumentsDownloadSyncAction.h"
#include "actions/GetDocumentsProcessSyncAction.h"
#include "actions/GetGroupsSyncAction.h"
#include "actions/GetMembersSyncAction.h"
#include "actions/ModifyDocumentsSyncAction.h"
#include "actions/ModifyGroupsSyncAction.h"
#include "actions/PrepareFileSyncQueueSyncAction.h"
#include "actions/RefetchDocumentsSyncAction.h"
#include "actions/RemoveDocumentsSyncAction.h"
#include "actions/RemoveGroupsSyncAction.h"
#include "actions/UnlinkFilesSyncAction.h"
#include "actions/UploadFilesSyncAction.h"

#include <data/maintenance/DataCleaner.h>
#include <data/sidebar/SharedGroup.h>
#include <data/store/AnnotationService.h>
#include <data/store/FolderSyncMap.h>
#include <data/store/GroupFolderMapper.h>
#include <data/store/MergeDataMapper.h>
#include <organizer/Organizer.h>
#include <remote/RemoteAnnotationsProxy.h>
#include <remote/RemoteDocumentsProxy.h>
#include <remote/RemoteFilesProxy.h>
#include <remote/RemoteGroupsProxy.h>
#include <remote/RemoteMembersProxy.h>
#include <shared/DebugLog.h>
#include <shared/GlobalSettings.h>
#include <shared/LocalDatabaseHandler.h>
#include <shared/Locations.h>
#include <shared/Settings.h>
#include <shared/SqlQuery.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteQuery.h>
#include <shared/SqliteUtils.h>
#include <shared/StatusMessage.h>
#include <shared/UpdateTimer.h>

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

// Q_INIT_RESOURCE must not be used inside a namespace or class scope.
static void initRemoteDataStoreSchemaResource()
{
    Q_INIT_RESOURCE(RemoteDataStoreSchema);
}

namespace {

const QString SchemaResource = u":/RemoteDataStoreSchema.sql"_s;

// The count yields one row whether or not the table exists, so the value decides and not the
// presence of a row. A query that fails also gives false, which callers cannot tell from a missing
// table.
bool hasTable(SqliteDatabase *database, const QString &name)
{
    SqliteQuery query(database);
    if (!query.prepare(
            u"SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = :name"_s))
        return false;
    query.bindValue(":name", name);
    return query.exec() && query.next() && query.value(0).toInt() > 0;
}

} // namespace

RemoteDataStore::RemoteDataStore(const QString &dataDirectory, const Account &account,
    OAuth2Session *session, QObject *parent, Notification *notification)
    : LocalDataStore(parent)
    , m_account(account)
    , m_session(session)
{
    // An '@' in the database key marks the key of an account. A key such as "online", which has
    // none, leaves the store without proxies, and canRun() and syncGroups() take this flag into
    // account.
    m_accountKeyValid = account.databaseKey().contains(u'@');
    // Only the reported status. What holds runs back is m_clearingPersonal, which clearPersonal()
    // sets.
    m_clearingPersonalStatus = ClearingPersonalRunning;
    m_pushSyncTimer = new UpdateTimer(this);

    // Has to come before the proxies are set: the setters hand each proxy straight to the actions
    // made here, without testing the action pointers first.
    setupSyncQueue(account.server());
    if (m_accountKeyValid) {
        constructDefaultProxies(account, session);
        setDocumentsProxy(m_documentsProxy);
        setFilesProxy(m_filesProxy);
        setMembersProxy(m_membersProxy);
        setGroupsProxy(m_groupsProxy);
        setAnnotationsProxy(m_annotationsProxy);
    }

    // With the feature off the timer still exists, so code that uses it needs no null test, but
    // its update signal is connected to nothing and no push run follows.
    if (Settings::global()->value(Settings::Feature_PushSync).toBool()) {
        m_pushSyncTimer->setMinimumDelay(2000);
        m_pushSyncTimer->setMaximumDelay(10000);
        connect(m_pushSyncTimer, &UpdateTimer::update, this, &RemoteDataStore::pushSync);
    }

    // The schema resource must be registered before open(), which is given its path, and before
    // ensureSyncTables() reads the same file.
    initRemoteDataStoreSchemaResource();
    open(dataDirectory, account.databaseKey(), { SchemaResource }, notification);
}

RemoteDataStore::~RemoteDataStore()
{
    // A run under way is ended before anything else is taken down, since the actions were made
    // with this store and reach the library through it.
    if (isSyncing())
        m_syncQueue->abortSync();
    // The sync rows read beside an opening library have a connection of their own, which must
    // not outlive the library's files: a read starting after they went would leave a log and
    // shared-memory file of its own where they were.
    waitForEarlySyncRows();
    // The engine works through the library's annotation mapper, which goes with the local
    // store: it goes first, and the annotation service forgets it.
    if (m_annotationSyncEngine) {
        if (annotationService())
            annotationService()->setSyncEngine(nullptr);
        delete m_annotationSyncEngine;
        m_annotationSyncEngine = nullptr;
    }
    // The mappers write through the database, which the local store closes after this.
    m_resourceMapper.reset();
    m_mergeDataMapper.reset();
    // The cache was given a plain pointer to the mapper, so it has to be destroyed first.
    m_canonicalDocumentCache.reset();
    m_canonicalDocumentMapper.reset();
    m_folderSyncMap.reset();
}

// Loads the sync state, partly at once and partly in loading steps. Tables missing from the
// library are created before anything reads them, and the mappers exist before the groups are
// loaded. Until the last step has set m_syncStateLoaded, syncAll() only notes the request and
// pushSync(), syncGroups() and fetchGroups() start no run.
void RemoteDataStore::libraryRead()
{
    // Up until the sync state is in.
    auto status = std::make_shared<StatusMessage>(tr("Loading Quillery Web sync data..."));

    // A run writes much of the library at once: the log's checkpoints go to a worker thread,
    // so that no commit of the window's thread waits for one; the document feeders wait for
    // them between their batches.
    database()->setBackgroundCheckpoints(true);
    ensureSyncTables();
    loadUploadsSent();
    loadDocumentCreationsSent();
    m_mergeDataMapper = std::make_unique<MergeDataMapper>(database(), this);
    m_resourceMapper = std::make_unique<ResourceMapper>(database(), this);

    // For a library that was never synchronised this adds loading steps of its own, which mark
    // documents and folders for the server. They are therefore added ahead of the steps below that
    // link the folders and read the documents' status.
    loadGroups();
    addLoadingStep([this] {
        linkFoldersToGroups();
        return true;
    });
    loadDocumentsSyncStatus();
    // The captured pointer keeps the loading message alive for as long as this step exists;
    // without it the message would be gone when libraryRead() returns.
    addLoadingStep([this, status] {
        // It made the annotation sync engine, whose steps end a full run.
        m_syncQueue->setDefaultSyncQueue(fullSyncQueue());
        const QList<int> groupIds = m_groups.keys();
        for (int id : groupIds) {
            Group *group = m_groups.value(id);
            LOG_ASSERT(group, continue);
            connectGroup(group);
        }

        m_serverToken = lastServerToken();
        const QHash<QString, Resource> resources = m_resourceMapper->fetchAll();
        NotificationTemplateMap::setMessagesResources(resources);

        // Set only once groups are connected and token and resources are loaded. A full run that
        // was requested meanwhile is queued rather than called, so it starts from the event loop
        // after this step has returned.
        m_syncStateLoaded = true;
        if (m_syncAllPending) {
            m_syncAllPending = false;
            QMetaObject::invokeMethod(this, &RemoteDataStore::syncAll, Qt::QueuedConnection);
        }
        return true;
    });
}

// Compares the schema with the objects the library already has and runs only the statements whose
// table or index is missing. Existing tables are left as they are, so a column added to the schema
// of an existing table does not reach an old library this way.
void RemoteDataStore::ensureSyncTables()
{
    SqliteDatabase *db = database();
    if (!db)
        return;
    QFile file(SchemaResource);
    if (!file.open(QIODevice::ReadOnly)) {
        LOG_STANDARD << "the sync schema" << SchemaResource << "cannot be read";
        return;
    }
    const QByteArray bytes = file.readAll();
    // The text ends at the first NUL byte if there is one, otherwise at the end of the file.
    const QString text = QString::fromLatin1(
        bytes.left(bytes.indexOf('\0') < 0 ? bytes.size() : bytes.indexOf('\0')));
    // For "CREATE TABLE FrozenGroups (" the captures are TABLE and FrozenGroups. The name has to
    // follow the keyword directly: with IF NOT EXISTS in between, the captured name would be IF.
    static const QRegularExpression created(u"CREATE\\s+(TABLE|INDEX)\\s+(\\w+)"_s);
    SqliteQuery existing(db);
    QSet<QString> names;
    if (existing.exec(u"SELECT name FROM sqlite_master"_s)) {
        while (existing.next())
            names.insert(existing.value(0).toString());
    }
    SqlTransaction transaction(db);
    // A blank line is the only separator, so the schema file needs one between statements and none
    // inside a statement. A block in which no CREATE is recognised is skipped below.
    const QStringList statements = text.split(u"\n\n"_s, Qt::SkipEmptyParts);
    for (const QString &statement : statements) {
        const QRegularExpressionMatch match = created.match(statement);
        if (!match.hasMatch() || names.contains(match.captured(2)))
            continue;
        LOG_STANDARD << "creating the missing sync" << match.captured(1).toLower()
                     << match.captured(2);
        SqlQuery query(db, this);
        query.exec(statement);
    }
}

// -- Accessors and setters

CanonicalDocumentCache *RemoteDataStore::canonicalDocumentCache()
{
    // Not before the library is open: the connection is replaced while it opens, and the
    // mapper keeps the one it is given.
    if (!m_canonicalDocumentCache && isOpen()) {
        // Made on first use, the mapper before the cache that points to it. Until the library is
        // open the method returns null, and callers have to allow for that.
        m_canonicalDocumentMapper = std::make_unique<CanonicalDocumentMapper>(database(), this);
        m_canonicalDocumentCache
            = std::make_unique<CanonicalDocumentCache>(m_canonicalDocumentMapper.get());
    }
    return m_canonicalDocumentCache.get();
}

void RemoteDataStore::setPolicyLimits(const PolicyLimits &limits)
{
    // Receivers hear only of real changes, although the limits arrive again with each member
    // answer.
    if (limits == m_policyLimits)
        return;
    m_policyLimits = limits;
    Q_EMIT policyLimitsChanged(limits);
}

bool RemoteDataStore::isSyncing() const
{
    return m_syncQueue && m_syncQueue->isSyncing();
}

void RemoteDataStore::setOrganizer(Organizer *organizer)
{
    // Remembered as well as passed on, so that setFilesProxy() can give it to a proxy installed
    // later. Organizer and proxy may therefore be set in either order.
    m_organizer = organizer;
    if (m_filesProxy)
        m_filesProxy->setOrganizer(organizer);
}

void RemoteDataStore::constructDefaultProxies(const Account &account, OAuth2Session *session)
{
    m_documentsProxy = new RemoteDocumentsProxy(account, this);
    m_filesProxy = new RemoteFilesProxy(account, session, this);
    m_groupsProxy = new RemoteGroupsProxy(account, this);
    m_membersProxy = new RemoteMembersProxy(account, this);
    m_annotationsProxy = new RemoteAnnotationsProxy(account, this);
}

void RemoteDataStore::setDocumentsProxy(RemoteDocumentsProxy *proxy)
{
    // The old connection is removed even if the same proxy is set again; otherwise each
    // dataFetched would reach the queue twice. On the constructor's first call the member already
    // holds the new proxy, and disconnecting what was never connected does nothing.
    if (m_syncQueue && m_documentsProxy) {
        disconnect(m_documentsProxy, &RemoteObjectsProxy::dataFetched, m_syncQueue,
            &SyncQueue::dataFetched);
    }
    if (m_syncQueue && proxy)
        connect(proxy, &RemoteObjectsProxy::dataFetched, m_syncQueue, &SyncQueue::dataFetched);
    m_getDocumentsDownloadAction->setDocumentsProxy(proxy);
    m_fetchUnknownDocumentsAction->setDocumentsProxy(proxy);
    m_createDocumentsAction->setDocumentsProxy(proxy);
    m_modifyDocumentsAction->setDocumentsProxy(proxy);
    m_removeDocumentsAction->setDocumentsProxy(proxy);
    m_documentsProxy = proxy;
}

void RemoteDataStore::setFilesProxy(RemoteFilesProxy *proxy)
{
    // Files report progress in both directions, so two signals have to be moved from the old proxy
    // to the new one: dataFetched for downloads and dataSent for uploads.
    if (m_syncQueue && m_filesProxy) {
        disconnect(m_filesProxy, &RemoteObjectsProxy::dataFetched, m_syncQueue,
            &SyncQueue::dataFetched);
        disconnect(
            m_filesProxy, &RemoteObjectsProxy::dataSent, m_syncQueue, &SyncQueue::dataSent);
    }
    if (m_syncQueue && proxy) {
        connect(proxy, &RemoteObjectsProxy::dataFetched, m_syncQueue, &SyncQueue::dataFetched);
        connect(proxy, &RemoteObjectsProxy::dataSent, m_syncQueue, &SyncQueue::dataSent);
    }
    m_downloadFilesAction->setFilesProxy(proxy);
    m_uploadFilesAction->setFilesProxy(proxy);
    m_unlinkFilesAction->setFilesProxy(proxy);
    m_filesProxy = proxy;
    if (m_filesProxy && m_organizer)
        m_filesProxy->setOrganizer(m_organizer);
}

void RemoteDataStore::setGroupsProxy(RemoteGroupsProxy *proxy)
{
    // The answers to clearPersonal() arrive through these two signals. A proxy left connected
    // after being replaced could still end the clearing state of a request made through its
    // successor.
    if (m_groupsProxy) {
        disconnect(m_groupsProxy, &RemoteGroupsProxy::clearedPersonal, this,
            &RemoteDataStore::remoteGroupsClearedPersonal);
        disconnect(m_groupsProxy, &RemoteGroupsProxy::clearPersonalFailed, this,
            &RemoteDataStore::remoteGroupsClearPersonalError);
    }
    if (proxy) {
        connect(proxy, &RemoteGroupsProxy::clearedPersonal, this,
            &RemoteDataStore::remoteGroupsClearedPersonal);
        connect(proxy, &RemoteGroupsProxy::clearPersonalFailed, this,
            &RemoteDataStore::remoteGroupsClearPersonalError);
    }
    m_getGroupsAction->setGroupsProxy(proxy);
    m_createGroupsAction->setGroupsProxy(proxy);
    m_modifyGroupsAction->setGroupsProxy(proxy);
    m_removeGroupsAction->setGroupsProxy(proxy);
    m_groupsProxy = proxy;
}

void RemoteDataStore::setMembersProxy(RemoteMembersProxy *proxy)
{
    if (m_getMembersAction)
        m_getMembersAction->setMembersProxy(proxy);
}

void RemoteDataStore::setAnnotationsProxy(RemoteAnnotationsProxy *proxy)
{
    m_annotationsProxy = proxy;
    // The engine does not exist before the library is read, so an earlier proxy is only kept in
    // the member.
    if (m_annotationSyncEngine)
        m_annotationSyncEngine->setAnnotationsProxy(proxy);
}

// -- Runs

void RemoteDataStore::setupSyncQueue(const QString &server)
{
    m_syncQueue = new SyncQueue(this, this);
    connect(m_syncQueue, &SyncQueue::synchronising, this, &RemoteDataStore::synchronising);
    connect(m_syncQueue, &SyncQueue::progressChanged, this, &RemoteDataStore::progressChanged);

    m_getMembersAction = new GetMembersSyncAction(this, m_syncQueue, server);
    connect(m_getMembersAction, &GetMembersSyncAction::gotInformation, this,
        &RemoteDataStore::processInformationMembers);
    m_getGroupsAction = new GetGroupsSyncAction(this, m_syncQueue);
    m_createGroupsAction = new CreateGroupsSyncAction(this, m_syncQueue);
    m_modifyGroupsAction = new ModifyGroupsSyncAction(this, m_syncQueue);
    // This action gets the address of the store's own data member, so the fetched data lives in
    // the store and not in the action.
    m_getDocumentsDownloadAction
        = new GetDocumentsDownloadSyncAction(this, m_syncQueue, &m_getDocumentsData);
    m_getDocumentsProcessAction = new GetDocumentsProcessSyncAction(this, m_syncQueue);
    m_fetchUnknownDocumentsAction = new FetchUnknownDocumentsSyncAction(this, m_syncQueue);
    m_createDocumentsAction = new CreateDocumentsSyncAction(this, m_syncQueue);
    m_modifyDocumentsAction = new ModifyDocumentsSyncAction(this, m_syncQueue);
    m_removeDocumentsAction = new RemoveDocumentsSyncAction(this, m_syncQueue);
    m_removeGroupsAction = new RemoveGroupsSyncAction(this, m_syncQueue);
    m_prepareFileSyncQueueAction = new PrepareFileSyncQueueSyncAction(this, m_syncQueue);
    m_downloadFilesAction = new DownloadFilesSyncAction(this, m_syncQueue);
    m_uploadFilesAction = new UploadFilesSyncAction(this, m_syncQueue);
    m_unlinkFilesAction = new UnlinkFilesSyncAction(this, m_syncQueue);
    m_refetchDocumentsAction = new RefetchDocumentsSyncAction(this, m_syncQueue);

    // No annotation engine exists yet, so this default holds only the steps made above.
    // libraryRead() sets it again once the engine's steps can be added.
    m_syncQueue->setDefaultSyncQueue(fullSyncQueue());
}

// Lists the steps of a full run in the order in which they are to execute. Groups are fetched and
// created before any document step, documents are fetched before local changes are sent, and group
// removals come after the document steps. The queue holds the store's own action objects, which
// are used again by later runs.
QQueue<SyncAction *> RemoteDataStore::fullSyncQueue() const
{
    QQueue<SyncAction *> queue;
    queue << m_getMembersAction;
    queue << m_getGroupsAction << m_createGroupsAction << m_modifyGroupsAction;
    queue << m_getDocumentsDownloadAction << m_getDocumentsProcessAction;
    queue << m_fetchUnknownDocumentsAction << m_createDocumentsAction << m_modifyDocumentsAction
          << m_removeDocumentsAction;
    queue << m_removeGroupsAction;
    queue << m_prepareFileSyncQueueAction;
    // Read each time a queue is built, so a changed setting takes effect with the next full run.
    // Uploads and unlinking are not affected by it.
    if (!Settings::global()->value(Settings::QuilleryWeb_SyncFilesOnDemand).toBool())
        queue << m_downloadFilesAction;
    queue << m_uploadFilesAction << m_unlinkFilesAction;
    queue << m_refetchDocumentsAction;
    // The engine comes with the library: a store not yet read has none.
    if (m_annotationSyncEngine)
        queue << m_annotationSyncEngine->syncActionQueue();
    return queue;
}

void RemoteDataStore::syncAll()
{
    // A run needs the sync state: one asked for while the library is read starts after it.
    if (!m_syncStateLoaded) {
        m_syncAllPending = true;
        return;
    }
    // While the server's copy is being emptied a run would bring its documents back, or send
    // ours to be deleted: it waits for the answer.
    if (m_clearingPersonal) {
        m_syncAllAfterClearing = true;
        return;
    }
    // A request made during a run is dropped and not repeated, unlike the two cases above, which
    // are remembered and started later.
    if (m_syncQueue->isSyncing() || !canRun())
        return;
    m_syncQueue->resetQueue();
    m_syncQueue->enqueue(fullSyncQueue());
    m_syncQueue->startSync();
}

// Sends local changes without fetching the server's document list. Unlike syncAll() it may add its
// steps to a run that is under way; the queue is reset only when nothing is running, as a reset
// would otherwise discard the steps still waiting. A request before the sync state is loaded is
// dropped, while one during clearing becomes a full run afterwards.
void RemoteDataStore::pushSync()
{
    if (!m_syncStateLoaded || !canRun())
        return;
    if (m_clearingPersonal) {
        m_syncAllAfterClearing = true;
        return;
    }
    if (!m_syncQueue->isSyncing())
        m_syncQueue->resetQueue();
    QQueue<SyncAction *> queue;
    // A folder's removal takes its subfolders along on the server, those the other computer
    // moved into it since the last listing too: the listing comes first, which keeps them.
    if (m_folderSyncMap && m_folderSyncMap->hasRemovedFolders())
        queue << m_getGroupsAction;
    queue << m_createGroupsAction << m_modifyGroupsAction;
    queue << m_createDocumentsAction << m_modifyDocumentsAction << m_removeDocumentsAction;
    queue << m_removeGroupsAction;
    queue << m_prepareFileSyncQueueAction << m_uploadFilesAction << m_unlinkFilesAction;
    if (m_annotationSyncEngine)
        queue << m_annotationSyncEngine->pushSyncActionQueue();
    m_syncQueue->enqueue(queue);
    m_syncQueue->startSync();
}

void RemoteDataStore::syncGroups()
{
    QQueue<SyncAction *> queue;
    queue << m_getGroupsAction << m_createGroupsAction << m_modifyGroupsAction
          << m_removeGroupsAction;
    // canRun() is true for a store whose key is not an account key, so the key is tested here
    // separately.
    if (!m_accountKeyValid || !m_syncStateLoaded || !canRun() || queue.isEmpty()) {
        // No run can take place: it ends at once, so that whoever waits for its end goes on.
        Q_EMIT synchronising(true, nullptr);
        Q_EMIT synchronising(false, nullptr);
        return;
    }
    m_syncQueue->resetQueue();
    m_syncQueue->enqueue(queue);
    m_syncQueue->startSync();
}

bool RemoteDataStore::canRun() const
{
    // Every step of a signed-in run talks to the web service through the proxies; without them
    // (an account whose key was accepted after the store was made) a run would have nothing
    // to send with.
    if (m_accountKeyValid && !m_documentsProxy) {
        LOG_STANDARD << "no connection to the web service for this store: no run";
        return false;
    }
    return true;
}

void RemoteDataStore::fetchGroups()
{
    if (!m_syncStateLoaded || !canRun())
        return;
    // Added without a reset, so during a run the listing joins the steps already queued instead of
    // replacing them.
    m_syncQueue->enqueue(m_getGroupsAction);
    m_syncQueue->startSync();
}

void RemoteDataStore::pushDocumentsToServer(const QList<Document::Pointer> &documents)
{
    // A separate action is used because the list of documents is a setting of the action: put on
    // m_createDocumentsAction, it would also restrict the creation step of later runs. It is told
    // to delete itself when the sync finishes, as no member keeps it.
    auto *action = new CreateDocumentsSyncAction(this, m_syncQueue);
    action->setDocumentsProxy(m_documentsProxy);
    action->setSpecificDocumentsToCreate(documents);
    action->setDeleteOnSyncFinish(true);
    m_syncQueue->enqueue(action);
    m_syncQueue->startSync();
}

void RemoteDataStore::cancelSynchronization()
{
    if (!isSyncing())
        return;
    // Aborting the queue comes first, so that the cancelled file request is not followed by
    // further steps of the same run.
    m_syncQueue->abortSync();
    if (m_filesProxy)
        m_filesProxy->cancelRequest();
}

// -- Server token

QString RemoteDataStore::lastServerToken()
{
    SqliteDatabase *db = database();
    // A library that was never synchronised may not have the table. The empty string then stands
    // for no saved token, as it does when the query fails or the table has no row.
    if (!db || !hasTable(db, u"SynchronisationToken"_s))
        return QString();
    SqlQuery query(db, this);
    if (!query.exec(u"SELECT token FROM SynchronisationToken LIMIT 1"_s) || !query.next())
        return QString();
    return query.value(0).toString();
}

void RemoteDataStore::setServerToken(const QString &token)
{
    LOG_STANDARD << "saving document sync token" << token;
    // Counts the listing itself, so it rises even if the token cannot be saved below.
    ++m_documentListingCount;
    SqliteDatabase *db = database();
    // The old token goes only together with the new one being written: a failed write leaves
    // the last saved token, not none.
    SqlTransaction transaction(db);
    if (!hasTable(db, u"SynchronisationToken"_s)) {
        SqlQuery create(db, this);
        create.exec(u"CREATE TABLE SynchronisationToken (token VARCHAR NOT NULL, "
                    "lastSync DATETIME NOT NULL)"_s);
    }
    SqlQuery remove(db, this);
    SqlQuery insert(db, this);
    insert.prepare(u"INSERT INTO SynchronisationToken (token, lastSync) VALUES (:token, "
                   ":lastSync)"_s);
    insert.bindValue(":token", token);
    insert.bindValue(":lastSync", QDateTime::currentDateTime());
    // Delete and insert succeed or fail together. On failure the rollback restores the old row and
    // m_serverToken keeps its value, so memory and database still name the same token.
    if (!remove.exec(u"DELETE FROM SynchronisationToken"_s) || !insert.exec()) {
        LOG_STANDARD << "could not save the document sync token";
        transaction.rollback();
        return;
    }
    m_serverToken = token;
    // The older table goes only after the token has been written. wasSynchronised() accepts either
    // table, so the library counts as synchronised throughout.
    if (hasTable(db, u"SynchronisationTime"_s)) {
        SqlQuery drop(db, this);
        drop.exec(u"DROP TABLE SynchronisationTime"_s);
    }
}

namespace {

// Looks for either of the two tables a synchronisation leaves behind; their content does not
// matter. A failure answers true, the cautious result for the callers, which then neither offer
// the library nor rename it.
bool wasSynchronised(const QString &path)
{
    SqliteDatabase database;
    if (!database.open(path, SqliteDatabase::ReadOnly))
        return true; // unreadable: leave it where it is
    SqliteQuery query(&database);
    if (!query.exec(u"SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name IN "
                    "('SynchronisationTime', 'SynchronisationToken')"_s)
        || !query.next())
        return true;
    return query.value(0).toInt() > 0;
}

// A failure answers false here, the opposite of wasSynchronised(), so an unreadable library is not
// reported as having documents to take over.
bool holdsDocuments(const QString &path)
{
    SqliteDatabase database;
    if (!database.open(path, SqliteDatabase::ReadOnly))
        return false;
    SqliteQuery query(&database);
    return query.exec(u"SELECT 1 FROM Documents LIMIT 1"_s) && query.next();
}

// A library made by a start whose account had not signed in: no documents, no folders, never
// synchronised.
bool isUnusedLibrary(const QString &path)
{
    // The cheap exclusions come first. As wasSynchronised() is true for an unreadable file, such a
    // file is never called unused.
    if (wasSynchronised(path) || holdsDocuments(path))
        return false;
    SqliteDatabase database;
    if (!database.open(path, SqliteDatabase::ReadOnly))
        return false;
    SqliteQuery query(&database);
    return !(query.exec(u"SELECT 1 FROM Folders LIMIT 1"_s) && query.next());
}

} // namespace

// Finds libraries in the directory, other than the one named by key, that hold documents but were
// never synchronised. The result lists database keys in file name order, not paths, in the form
// changeKeyIfNotSynced() takes as its old key.
QStringList RemoteDataStore::unsyncedLibrariesBesides(
    const QString &dataDirectory, const QString &key)
{
    QStringList keys;
    const QStringList files
        = QDir(dataDirectory).entryList({ u"*.sqlite"_s }, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        // Removes the seven characters of the extension: "online.sqlite" becomes "online". That
        // key is accepted by name below, while others need an '@', so "watched.sqlite" would be
        // passed over.
        const QString other = file.chopped(int(qstrlen(".sqlite")));
        // Other databases of the program (the watched folders') live beside the libraries.
        if (other == key || (other != u"online"_s && !other.contains(u'@')))
            continue;
        const QString path = Locations::localDatabaseFilePath(dataDirectory, other);
        if (!wasSynchronised(path) && holdsDocuments(path))
            keys.append(other);
    }
    return keys;
}

// Gives a library that was never synchronised to another key by renaming its file. It refuses when
// a key is empty, both are equal, the source is missing or was synchronised, or the target is in
// use. Neither library should be open during the move, since the file changes its name underneath.
bool RemoteDataStore::changeKeyIfNotSynced(
    const QString &dataDirectory, const QString &oldKey, const QString &newKey)
{
    if (oldKey.isEmpty() || newKey.isEmpty() || oldKey == newKey)
        return false;
    const QString from = Locations::localDatabaseFilePath(dataDirectory, oldKey);
    const QString to = Locations::localDatabaseFilePath(dataDirectory, newKey);
    if (!QFileInfo::exists(from) || wasSynchronised(from))
        return false;
    if (QFileInfo::exists(to)) {
        // A start whose sign-in failed opened an empty library for the account; the library
        // kept without an account takes its place once the account has signed in. The empty
        // file is set aside, not deleted.
        if (!isUnusedLibrary(to))
            return false;
        // The suffix comes after the whole file name, so the result no longer matches the *.sqlite
        // filter of unsyncedLibrariesBesides() and is not offered as a library again. The UTC time
        // keeps names from successive moves apart.
        const QString aside = to + u".unused-"_s
            + QDateTime::currentDateTimeUtc().toString(u"yyyyMMddhhmmss"_s);
        // The target has to be free before the move below, because QFile::rename() does not
        // overwrite an existing file.
        if (!QFile::rename(to, aside)) {
            LOG_STANDARD << "could not set the unused library" << to << "aside";
            return false;
        }
        LOG_STANDARD << "unused library" << to << "set aside as" << aside;
    }
    if (!QFile::rename(from, to)) {
        LOG_STANDARD << "could not move the library" << from << "to" << to;
        return false;
    }
    LOG_STANDARD << "library" << from << "now belongs to" << newKey;
    return true;
}

// -- Errors and server information

void RemoteDataStore::translateError(const ApiError &error, SyncNotification::MessageType *type,
    QString *message, QString *debugMessage, RemoteDataStore::ErrorSeverity *severity,
    bool *showAsServerMessage)
{
    *type = SyncNotification::Unknown;
    // The notice is rich text: the server's own words show their markup as it stands, the
    // program's own rich text keeps its links.
    const RemoteMessage &errorMessage = error.errorMessage();
    *message = errorMessage.isRichText ? errorMessage.text : errorMessage.text.toHtmlEscaped();
    *debugMessage = error.debugMessage();
    *severity = UnexpectedError;
    *showAsServerMessage = false;
    // For these two kinds the server's message is already meant for the user, so no technical text
    // is shown beside it.
    const ApiError::Error kind = error.errorType();
    if (kind == ApiError::SERVERMESSAGE || kind == ApiError::SERVICEUNAVAILABLE)
        debugMessage->clear();

    switch (kind) {
    // The values set at the top stand, so both are unexpected errors. During a run processError()
    // logs them, and for COMMANDFAILED it also marks the library for repair.
    case ApiError::COMMANDFAILED:
    case ApiError::SERVERERROR:
        break;
    case ApiError::INVALIDCOMMAND:
    case ApiError::FILENOTFOUND:
    case ApiError::NOAPIVERSION:
    case ApiError::UNSUPPORTEDFORMAT:
        LOG_ASSERT(false, );
        *message = tr("Quillery Web could not understand our request. This version of Quillery "
                      "Desktop may no longer be supported. Please upgrade (if possible) and try "
                      "again.If no upgrade is available we're sorry to inform you that you've "
                      "found a bug!Please report it!");
        break;
    // The wrong-login type lets the receiver of the notification tell this case from other fatal
    // errors, which keep the type Unknown.
    case ApiError::AUTHORISATIONFAILED:
        *message = tr("The e-mail address and password combination you provided are incorrect. "
                      "Please re-enter your account details.");
        debugMessage->clear();
        *severity = FatalError;
        *type = SyncNotification::WrongLogin;
        break;
    // Severity stays UnexpectedError on purpose of the repair path: processError() tests it before
    // asking isLocalFault(), which is true for this kind.
    case ApiError::PARSEFAILED:
        *message = tr("Quillery Web could not understand our request. Please try restarting "
                      "Quillery Desktop with the command-line option '--repair-database'.");
        break;
    // With the server-message flag set, processError() emits showMessage with the server's own
    // text and returns before firstError and error.
    case ApiError::OVERQUOTA:
        debugMessage->clear();
        *severity = NonFatalError;
        *showAsServerMessage = true;
        break;
    case ApiError::UNSUPPORTEDAPIVERSION:
    case ApiError::UNSUPPORTEDCLIENTVERSION:
        *message = tr("This version of Quillery Desktop is no longer supported by Quillery Web. "
                      "Please upgrade and try again.");
        debugMessage->clear();
        *severity = FatalError;
        break;
    case ApiError::SERVERMESSAGE:
    case ApiError::SERVICEUNAVAILABLE:
        debugMessage->clear();
        *severity = FatalError;
        break;
    case ApiError::CLIENTPARSEFAILED:
        *message = tr("Quillery Desktop could not understand the response from Quillery Web. "
                      "If this keeps happening, please contact "
                      "<a href=\"mailto:support@quillery.com\">support@quillery.com</a>.");
        break;
    // Only the severity is lowered; message and debug text stay as the server gave them. As a
    // non-fatal error it is neither logged as a sync error nor considered for repair.
    case ApiError::FILESIZELIMITEXCEEDED:
        *severity = NonFatalError;
        break;
    case ApiError::UNVERIFIEDUSER:
        *message = tr("Please verify your account to sign in. You can do this by following the "
                      "instructions in the e-mail sent to you by Quillery Web");
        debugMessage->clear();
        *severity = FatalError;
        break;
    case ApiError::BANNEDUSER:
        *message = tr("Your Quillery Web account has been deactivated. Please contact "
                      "<a href=\"mailto:support@quillery.com\">support@quillery.com</a> for "
                      "more information.");
        debugMessage->clear();
        *severity = FatalError;
        break;
    case ApiError::SHAREDCOLLECTIONLIMITEXCEEDED:
        debugMessage->clear();
        *showAsServerMessage = true;
        break;
    // These kinds share one test. If the network layer reports a connection problem, its advice
    // replaces the message and the error becomes fatal. Otherwise the defaults hold, so a
    // UUIDCLASH without a connection error keeps its message and is an unexpected error.
    case ApiError::UNKNOWN:
    case ApiError::INVALIDURI:
    case ApiError::INSECURECONNECTION:
    case ApiError::CLIENTFILENOTFOUND:
    case ApiError::CLIENTFILECONTENTCHANGED:
    case ApiError::SSLERROR:
    case ApiError::HOSTNOTFOUND:
    case ApiError::UUIDCLASH:
    case ApiError::OUTOFDATE:
        if (error.networkError().isConnectionError()) {
            *message = error.networkError().adviceMessage();
            *severity = FatalError;
            *type = SyncNotification::ConnectionSettings;
        }
        break;
    }
}

bool RemoteDataStore::isLocalFault(ApiError::Error kind)
{
    // A command that failed here (applying an answer to the library) or a request the server
    // could not read, which is built from the library's data. Server states (a clash, a newer
    // version, a limit), protocol mismatches and the network are no reason to repair it.
    return kind == ApiError::COMMANDFAILED || kind == ApiError::PARSEFAILED;
}

// Translates an error, records it and announces it once, returning the severity so that the caller
// can decide whether to go on. For example, PARSEFAILED during a run is logged, marks the library
// for repair and emits firstError and then error; outside a run only error is emitted.
RemoteDataStore::ErrorSeverity RemoteDataStore::processError(const ApiError &failure)
{
    SyncNotification::MessageType type = SyncNotification::Unknown;
    QString message;
    QString debugMessage;
    ErrorSeverity severity = UnexpectedError;
    bool showAsServerMessage = false;
    translateError(failure, &type, &message, &debugMessage, &severity, &showAsServerMessage);

    if (isSyncing() && severity == UnexpectedError) {
        LOG_STANDARD << "synchronization error"
                     << QMetaEnum::fromType<ApiError::Error>().valueToKey(failure.errorType())
                     << "error message:" << failure.errorMessage().text
                     << "debug message:" << failure.debugMessage();
        // Asked only for unexpected errors during a run, so an error from a single request outside
        // a run does not lead to a repair.
        if (isLocalFault(failure.errorType()))
            DataCleaner().markForRepair(database());
    }
    // One notice per error: the server's own message when it sent one, else the translated
    // text while a run is under way.
    if (showAsServerMessage) {
        Q_EMIT showMessage(remoteMessageToNotificationTemplate(failure.errorMessage()));
        return severity;
    }
    if (isSyncing())
        Q_EMIT firstError(new SyncNotification(type, message, debugMessage, severity));
    Q_EMIT error(failure.errorMessage(), failure.debugMessage(), severity);
    return severity;
}

void RemoteDataStore::reportNonFatalError(const QString &text)
{
    Q_EMIT firstError(
        new SyncNotification(SyncNotification::Unknown, text, QString(), NonFatalError));
}

void RemoteDataStore::processInformationMembers(RemotePolicyLimits limits,
    QList<RemoteAction> actions, QList<RemoteMessage> messages, HashRemoteResource resources)
{
    // Limits and resources are updated before the actions are handled, because receivers of
    // showMessage may already need the new resources to display a message.
    setPolicyLimits(limits);

    QHash<QString, Resource> stored;
    for (auto it = resources.cbegin(); it != resources.cend(); ++it)
        stored.insert(it.key(), it.value());
    NotificationTemplateMap::setMessagesResources(stored);
    // Null until libraryRead() has made it. Resources that arrive earlier are used from memory but
    // not stored.
    if (m_resourceMapper) {
        // Only the writes: the receivers of the signals below may show windows, and no
        // transaction stays open while they run.
        SqlTransaction transaction(database());
        m_resourceMapper->saveAll(stored);
    }

    m_remoteMessages = remoteMessagesToNotificationTemplateMap(messages);

    const QString yes = u"true"_s;
    for (const RemoteAction &action : std::as_const(actions)) {
        switch (action.action) {
        case RemoteEnums::ShowMessage:
            Q_EMIT showMessage(remoteMessageToNotificationTemplate(action.message));
            break;
        // This switch and the next only turn something on: any argument other than "true" is
        // ignored. EnableWhatsNew below differs, as it stores false for any other argument.
        case RemoteEnums::EnableRecommendations:
            if (action.argument == yes)
                Q_EMIT enableRecommendations();
            break;
        case RemoteEnums::EnableQuicksharePane:
            if (action.argument == yes)
                Q_EMIT enableQuicksharePane();
            break;
        case RemoteEnums::EnableWhatsNew:
            Settings::global()->setValue(
                Settings::Feature_WhatsNew, action.argument == yes, Settings::Persistent);
            break;
        // Known to the protocol but without effect here. Listing them instead of a default lets
        // the compiler point out an enum value added later.
        case RemoteEnums::ShowWebpage:
        case RemoteEnums::ShowSignUpForm:
        case RemoteEnums::UnknownAction:
            break;
        }
    }
}

NotificationTemplateMap::NotificationTemplate RemoteDataStore::remoteMessageToNotificationTemplate(
    const RemoteMessage &message)
{
    NotificationTemplateMap::NotificationTemplate result;
    result.text = message.text;
    result.iconName = message.icon;
    result.dismissWhenSync = message.isLimitMessage;
    return result;
}

NotificationTemplateMap RemoteDataStore::remoteMessagesToNotificationTemplateMap(
    const QList<RemoteMessage> &messages)
{
    NotificationTemplateMap result;
    for (const RemoteMessage &message : messages)
        result.insert(message.id, remoteMessageToNotificationTemplate(message));
    return result;
}

// -- Personal library on the server

void RemoteDataStore::setClearingPersonalStatus(ClearingPersonalStatus status)
{
    // Status and flag are both updated before the signal, so receivers that ask for a run are not
    // held back by a clearing that has ended.
    m_clearingPersonalStatus = status;
    if (status != ClearingPersonalRunning)
        m_clearingPersonal = false;
    Q_EMIT clearingPersonalStatusChanged(status);
    // Tested after the signal on purpose: a receiver may have called clearPersonal() again, in
    // which case the waiting run goes on waiting for the new answer.
    if (m_clearingPersonal || !m_syncAllAfterClearing)
        return;
    m_syncAllAfterClearing = false;
    // After a refusal the server still holds the old copy: no run until one is asked for again.
    if (status == ClearingPersonalFailed) {
        LOG_STANDARD << "the server's copy was not cleared: the waiting sync is dropped";
        return;
    }
    // Reached when the copy was cleared and also when no service is available. Being queued, the
    // run starts only after the caller has finished, so direct receivers of clearedPersonal are
    // served first.
    QMetaObject::invokeMethod(this, &RemoteDataStore::syncAll, Qt::QueuedConnection);
}

void RemoteDataStore::clearPersonal()
{
    m_clearingPersonalStatus = ClearingPersonalRunning;
    // Raised before the run is aborted, so a sync requested in reaction to the abort is already
    // held back.
    m_clearingPersonal = true;
    // A run under way would mix the server's old copy into the library: it ends now and starts
    // again once the server has answered.
    if (m_groupsProxy && isSyncing()) {
        LOG_STANDARD << "a sync under way stops while the server's copy is cleared";
        m_syncQueue->abortSync();
        m_syncAllAfterClearing = true;
    }
    if (!m_groupsProxy) {
        LOG_STANDARD << "no web service for this account: the personal library on the server is "
                        "kept";
        setClearingPersonalStatus(ClearingPersonalUnavailable);
        return;
    }
    // The answer arrives later in remoteGroupsClearedPersonal() or
    // remoteGroupsClearPersonalError(); until one of them runs, m_clearingPersonal stays set.
    m_groupsProxy->clearPersonal();
}

void RemoteDataStore::remoteGroupsClearedPersonal(QList<RemoteGroup> groups)
{
    // An answer counts as success only if it lists a personal group. An empty list or one with
    // shared groups alone is treated as a refusal, which also drops a waiting sync.
    const bool personal = std::any_of(groups.cbegin(), groups.cend(),
        [](const RemoteGroup &group) { return group.type == RemoteEnums::PersonalGroupType; });
    if (personal) {
        setClearingPersonalStatus(ClearingPersonalConfirmed);
        Q_EMIT clearedPersonal(groups);
        return;
    }
    setClearingPersonalStatus(ClearingPersonalFailed);
    ApiError error(ApiError::COMMANDFAILED, QString());
    error.setErrorMessage(RemoteMessage(u"Response from server did not include personal group"_s));
    Q_EMIT clearedPersonalError(error);
}

void RemoteDataStore::remoteGroupsClearPersonalError(ApiError error)
{
    Q_EMIT clearedPersonalError(error);
    setClearingPersonalStatus(ClearingPersonalFailed);
    processError(error);
}

// -- Group registry

bool RemoteDataStore::loadGroups()
{
    // The personal library the local store made while reading the library already holds the
    // documents and folders: it stays, and takes the settings of the personal row.
    auto *existing = qobject_cast<LibraryGroup *>(m_groups.value(0));
    m_groups.clear();
    const QList<RemoteGroup> records = groupFolderMapper()->fetchAllGroups(this, existing);
    // Collected from the raw text of the rows, because a record with an unknown status or type can
    // no longer be recognised once its values have been turned into enums.
    const QSet<int> unreadable = unreadableGroupRows();
    const QHash<int, QString> createdUuids = createdGroupUuids();
    m_groupsNamedByServer.clear();
    {
        SqlQuery named(database(), this);
        if (named.exec(u"SELECT groupId FROM GroupsNamedByServer"_s)) {
            while (named.next())
                m_groupsNamedByServer.insert(named.value(0).toInt());
        }
    }
    QSet<int> frozen;
    {
        SqlQuery query(database(), this);
        if (query.exec(u"SELECT groupId FROM FrozenGroups"_s)) {
            while (query.next())
                frozen.insert(query.value(0).toInt());
        }
    }
    bool existingUsed = false;
    for (const RemoteGroup &record : records) {
        Group *group = record.group.data();
        LOG_ASSERT(group, continue);
        // A shared group whose sync state cannot be read is left alone: neither shown nor sent,
        // and nothing of it is changed. The personal library is always read.
        if (record.localId != 0 && unreadable.contains(record.localId)) {
            LOG_STANDARD << "skipping group row" << record.localId
                         << "whose status or type names no known value";
            // The group has not been entered in any map yet, so it can be deleted here without
            // leaving a pointer behind.
            delete group;
            continue;
        }
        existingUsed = existingUsed || group == existing;
        // Sent before under this UUID: the server may hold it already, its answer lost.
        if (record.status == RemoteEnums::ObjectCreated && createdUuids.contains(record.localId)) {
            // Sending the creation again under the same UUID lets it be matched with the earlier
            // attempt. This comes before the insertion into m_groupsByUuid below, which would
            // otherwise use the new UUID as its key.
            group->setUuid(createdUuids.value(record.localId));
            m_groupsInFlight.insert(record.localId);
        }
        group->setFrozen(frozen.contains(record.localId));
        m_groups.insert(record.localId, group);
        // A removed group only waits for the server: nothing from the server lands in it.
        const bool removed = record.status == RemoteEnums::ObjectRemoved;
        // A shared group not yet known to the server has remote id 0, the key under which
        // libraryGroup() looks for the personal library. Entering it would take that place, so it
        // can be found only by local id and UUID for now.
        if (!removed && (record.remoteId != 0 || record.type == RemoteEnums::PersonalGroupType))
            m_groupsByRemoteId.insert(record.remoteId, group);
        if (!removed)
            m_groupsByUuid.insert(group->uuid(), group);
        m_remoteGroupMap.insert(group, GroupSyncData { record.remoteId });
        switch (record.status) {
        case RemoteEnums::ObjectModified:
            m_modifiedGroups.insert(record.localId);
            break;
        case RemoteEnums::ObjectRemoved:
            // The record waits here for the removal step. The entry made above is taken out of
            // m_groups again, so the group is no longer listed, while its sync data stays in
            // m_remoteGroupMap.
            m_removedGroups.append(record);
            m_groups.removeKey(record.localId);
            break;
        case RemoteEnums::ObjectCreated:
            m_createdGroups.insert(record.localId);
            break;
        case RemoteEnums::ObjectUnchanged:
            break;
        }
    }
    // Removed here after its creation was sent: the server's group, should it have made it,
    // is removed too.
    for (auto it = createdUuids.cbegin(); it != createdUuids.cend(); ++it) {
        // A local id with a sent UUID but no row means the group was deleted here before an answer
        // came. The entry is stored by UUID, the only thing known to both sides as long as no
        // remote id has arrived.
        const bool loaded = std::any_of(records.cbegin(), records.cend(),
            [&it](const RemoteGroup &record) { return record.localId == it.key(); });
        if (loaded)
            continue;
        RemoteGroup removed;
        removed.localId = it.key();
        removed.status = RemoteEnums::ObjectRemoved;
        removed.type = RemoteEnums::SharedGroupType;
        m_groupsRemovedInFlight.insert(it.value(), removed);
    }
    // True means that rows were read and the personal library took its settings from one of them.
    // Below this point the personal row is missing or there were no rows at all.
    if (!records.isEmpty() && existingUsed)
        return true;

    // A library without a personal row: made before synchronisation, or never synchronised.
    // Its documents, folders and annotations are the user's, so they are kept and marked for
    // the server instead of being dropped.
    if (existing && !existingUsed)
        m_groups.insert(0, existing);
    // Other groups have rows, so only the personal one is added, and the documents are not marked.
    if (!records.isEmpty()) {
        createDefaultGroups();
        return false;
    }
    // The personal row is written once the rest is marked: a library left halfway has none,
    // and is marked again at the next start.
    registerPersonalGroup();
    recordUnsyncedLibrary();
    return false;
}

// Finds rows whose status or type text matches no enum key, going by the text itself. If the query
// fails the set is empty and no row is skipped.
QSet<int> RemoteDataStore::unreadableGroupRows()
{
    QSet<int> result;
    SqlQuery query(database(), this);
    if (!query.exec(u"SELECT id, status, groupType FROM Groups"_s))
        return result;
    while (query.next()) {
        if (!MapperBase::enumFromKey<RemoteEnums::RemoteStatusType>(query.value(1).toString())
                 .isSet()
            || !MapperBase::enumFromKey<RemoteEnums::RemoteGroupType>(query.value(2).toString())
                    .isSet())
            result.insert(query.value(0).toInt());
    }
    return result;
}

void RemoteDataStore::recordUnsyncedLibrary()
{
    // For an empty library the range stays 0 to -1, so the step below finds nothing to do and ends
    // at once.
    qint64 firstId = 0;
    qint64 lastId = -1;
    {
        SqlQuery bounds(database(), this);
        if (bounds.exec(u"SELECT min(id), max(id) FROM Documents"_s) && bounds.next()
            && !bounds.value(0).isNull()) {
            firstId = bounds.value(0).toLongLong();
            lastId = bounds.value(1).toLongLong();
        }
    }
    // The documents in slices of ids, each slice committed, over as many turns as it takes. A
    // document that has a row already is passed over, so none is marked twice.
    addLoadingStep([this, next = firstId, lastId]() mutable {
        constexpr qint64 IdsPerSlice = 4000;
        const QDeadlineTimer deadline(LoadingSliceMs);
        SqlTransaction transaction(database());
        SqlQuery query(database(), this);
        if (!query.prepare(u"INSERT INTO RemoteDocuments (documentId, remoteId, groupId, status) "
                           "SELECT id, 0, 0, 'ObjectCreated' FROM Documents WHERE id BETWEEN "
                           ":first AND :last AND NOT EXISTS (SELECT 1 FROM RemoteDocuments "
                           "WHERE documentId = Documents.id)"_s)) {
            LOG_STANDARD << "the library's documents could not be marked for the server";
            return true;
        }
        while (next <= lastId) {
            query.bindValue(":first", next);
            query.bindValue(":last", std::min(next + IdsPerSlice - 1, lastId));
            if (!query.exec())
                LOG_STANDARD << "documents" << next << "to" << next + IdsPerSlice - 1
                             << "could not be marked for the server";
            // Advances after a failed slice as well, so one bad range is logged and passed over
            // instead of being tried forever. The deadline is tested after the work, so each turn
            // completes at least one slice.
            next += IdsPerSlice;
            if (deadline.hasExpired())
                break;
        }
        return next > lastId;
    });
    addLoadingStep([this] {
        // INSERT OR IGNORE passes over rows that are already there, so marking can be repeated
        // after an interrupted start. Everything is entered as ObjectCreated with remote id or
        // revision 0, which makes it new to the server.
        static const QStringList statements = {
            u"INSERT OR IGNORE INTO RemoteFolders (folderId, remoteId, parentRemoteId, groupId, "
            "status, version) SELECT id, 0, NULL, 0, 'ObjectCreated', 0 FROM Folders"_s,
            u"INSERT OR IGNORE INTO RemoteFileHighlights (uuid, status, revision) SELECT uuid, "
            "'ObjectCreated', 0 FROM FileHighlights"_s,
            u"INSERT OR IGNORE INTO RemoteFileNotes (uuid, status, revision) SELECT uuid, "
            "'ObjectCreated', 0 FROM FileNotes"_s,
        };
        SqlTransaction transaction(database());
        for (const QString &statement : statements) {
            SqlQuery query(database(), this);
            query.exec(statement);
        }
        // Comes last and within the same transaction, as the presence of this row is what keeps
        // loadGroups() from marking the library again.
        groupFolderMapper()->saveNewGroup(
            m_groups.value(0), 0, RemoteEnums::ObjectUnchanged, RemoteEnums::PersonalGroupType);
        return true;
    });
}

LibraryGroup *RemoteDataStore::registerPersonalGroup()
{
    // Uses the library group already present if there is one, as it holds the documents and
    // folders, and makes a new one only when the map has none. Nothing is written to the database
    // here; that is left to the caller.
    auto *group = qobject_cast<LibraryGroup *>(m_groups.value(0));
    if (!group)
        group = new LibraryGroup(this, this);
    m_remoteGroupMap.insert(group, GroupSyncData { 0 });
    m_groups.insert(0, group);
    m_groupsByRemoteId.insert(0, group);
    return group;
}

void RemoteDataStore::createDefaultGroups()
{
    LibraryGroup *group = registerPersonalGroup();
    groupFolderMapper()->saveNewGroup(
        group, 0, RemoteEnums::ObjectUnchanged, RemoteEnums::PersonalGroupType);
}

void RemoteDataStore::addSharedGroup(SharedGroup *group)
{
    LOG_ASSERT(group, return );
    {
        // The block ends the transaction before groupsAdded is emitted, so receivers do not run
        // while it is open.
        SqlTransaction transaction(database());
        group->setParent(this);
        group->setDataStore(this);
        const int id = groupFolderMapper()->saveNewGroup(
            group, 0, RemoteEnums::ObjectCreated, RemoteEnums::SharedGroupType);
        // A negative id reports a failed write. The group is then entered in no map and not
        // announced, though this store is already its parent.
        if (id < 0) {
            LOG_STANDARD << "the new group" << group->name() << "could not be stored";
            return;
        }
        m_groups.insert(id, group);
        m_remoteGroupMap.insert(group, GroupSyncData { 0 });
        // Marks the group for the creation step. It is not put into m_groupsByRemoteId, since its
        // remote id is still 0, the key of the personal library.
        m_createdGroups.insert(id);
        m_groupsByUuid.insert(group->uuid(), group);
        connectGroup(group);
    }
    Q_EMIT groupsAdded({ group });
}

bool RemoteDataStore::addGroup(Group *group)
{
    // Only shared groups can be added; any other type, and null, is refused with false and left
    // untouched.
    auto *shared = qobject_cast<SharedGroup *>(group);
    if (!shared)
        return false;
    addSharedGroup(shared);
    return true;
}

void RemoteDataStore::connectGroup(Group *group)
{
    LOG_ASSERT(group, return );
    SqlTransaction transaction(database());
    LocalDataStore::connectGroup(group);
    if (auto *shared = qobject_cast<SharedGroup *>(group)) {
        // Unique connections allow this method to be called repeatedly for one group without the
        // slots running twice for each signal.
        connect(shared, &Filter::removalRequested, this, &RemoteDataStore::groupRemovalRequested,
            Qt::UniqueConnection);
    }
    connect(group, &SyncedFilter::syncDataChanged, this, &RemoteDataStore::groupSyncDataChanged,
        Qt::UniqueConnection);
}

QPointer<LibraryGroup> RemoteDataStore::libraryGroup() const
{
    // Remote id 0 is the key registerPersonalGroup() uses. The result is null when nothing is
    // entered there, as before the groups are loaded, and the QPointer becomes null if the group
    // is deleted later.
    return qobject_cast<LibraryGroup *>(m_groupsByRemoteId.value(0));
}
