#include "LocalDataStore.h"

#include "AnnotationService.h"
#include "DataStoreSchema.h"
#include "DocumentMapper.h"
#include "GroupFolderMapper.h"
#include "HtmlLocalStorageMapper.h"
#include "ImportHistoryMapper.h"
#include "InDatabaseOAuth2Session.h"
#include "NotDuplicatesMapper.h"
#include "OnlineEventTracker.h"
#include "SyncedEventLog.h"

#include <data/records/Folder.h>
#include <data/sidebar/LibraryGroup.h>
#include <localData/AnnotationMapper.h>
#include <localData/EventMapper.h>
#include <localData/PdfViewStateMapper.h>
#include <network/NetworkAccess.h>
#include <quillery/Uuid.h>
#include <shared/DatabaseSettingStore.h>
#include <shared/DebugLog.h>
#include <shared/GlobalSettings.h>
#include <shared/LocalDatabaseHandler.h>
#include <shared/ProgramEnd.h>
#include <shared/SecretStore.h>
#include <shared/Settings.h>
#include <shared/SqlQueryCache.h>
#include <shared/SqlSavepoint.h>
#include <shared/SqliteDatabase.h>
#include <shared/SqliteUtils.h>
#include <shared/StatusMessage.h>

#include <QDateTime>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QSet>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent>

#include <algorithm>
#include <cerrno>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace {

QString databaseFilePath(const QString &dataDirectory, const QString &key)
{
    return QStringLiteral("%1/%2.sqlite").arg(dataDirectory, key);
}

bool repairRequested()
{
    return Settings::global()->value(Settings::General_RepairDatabase).toBool();
}

// SQLite's quick check of the file, read only: a failed upgrade or repair is then told as a
// damaged file rather than as an upgrade that went wrong. A file that does not open at all
// (no permission, say) is not judged.
bool fileIsSound(const QString &path)
{
    SqliteDatabase database;
    if (!database.open(path, SqliteDatabase::ReadOnly))
        return true;
    const QString answer
        = SqliteUtils::queryResultOneData(&database, QStringLiteral("PRAGMA quick_check"))
              .toString();
    database.close();
    return answer == QLatin1String("ok");
}

// Whether a file SQLite could not lock is no sound database, rather than one another
// connection holds: reading its header and schema, all that taking the lock reads, fails as no
// database or as damaged. Nothing more of the file is read, so a large library that is merely
// held elsewhere costs nothing here.
bool fileIsDamaged(const QString &path)
{
    // In a folder that may not be written it is read as it lies, without the shared-memory
    // file that folder cannot hold; elsewhere under the locks, as another program may be
    // writing it.
    QByteArray uri = QUrl::fromLocalFile(path).toEncoded();
    if (!QFileInfo(QFileInfo(path).absolutePath()).isWritable())
        uri += "?immutable=1";
    sqlite3 *handle = nullptr;
    int result = sqlite3_open_v2(
        uri.constData(), &handle, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (result == SQLITE_OK)
        result
            = sqlite3_exec(handle, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
    sqlite3_close(handle);
    const int primary = result & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Whether the lock was refused because the disk that holds the library is full: SQLite's last
// failing call ran out of space (its journal and shared-memory files are made as the lock is
// taken).
bool diskIsFull(sqlite3 *handle)
{
    return handle && sqlite3_system_errno(handle) == ENOSPC;
}

} // namespace

LocalDataStore::LocalDataStore(QObject *parent)
    : DataStore(parent)
    , m_database(new SqliteDatabase)
{
}

void LocalDataStore::open(const QString &dataDirectory, const QString &key,
    const QStringList &schemaFiles, Notification *notification)
{
    LOG_ASSERT(!m_opening && !m_opened, return );
    m_opening = true;
    m_key = key;
    const QStringList schema = DataStoreSchema::schemaFiles() + schemaFiles;

    bool needsCleaning = false;
    const int error = openDatabase(dataDirectory, key, schema, &needsCleaning);
    if (!needsCleaning) {
        // At once, so that the documents are read on workers while the caller goes on; opened()
        // still comes from the event loop, after the caller has connected to it.
        finishOpening(dataDirectory, schema, error);
        return;
    }

    const DataCleaner::RepairMode mode
        = repairRequested() ? DataCleaner::ForceRepair : DataCleaner::RepairIfNeeded;
    if (mode == DataCleaner::ForceRepair)
        LOG_STANDARD << "repairing" << key << "as the settings ask (--repair-database)";
    const QPointer<Notification> told(notification);
    // The run tells its texts to a notice of its own, which the worker alone touches; its
    // signals reach the caller's notice on this thread.
    QSharedPointer<Notification> relay;
    if (notification) {
        relay = Notification::create(notification->text(), notification->isBusy());
        relay->moveToThread(nullptr);
        connect(relay.get(), &Notification::textChanged, notification, &Notification::setText);
        connect(relay.get(), &Notification::isBusyChanged, notification, &Notification::setBusy);
    }
    auto *watcher = new QFutureWatcher<DataCleaner::UpgradeError>(this); // deleted when done
    connect(watcher, &QFutureWatcherBase::finished, this,
        [this, watcher, dataDirectory, key, schema, told, relay, mode] {
            watcher->deleteLater();
            if (relay)
                relay->disconnect();
            // Also after a failure: the notice keeps its last text but is no longer busy.
            if (told && told->isBusy())
                told->setBusy(false);
            int error = 0;
            const DataCleaner::UpgradeError result = watcher->result();
            if (result == DataCleaner::SchemaTooNew) {
                LOG_STANDARD << "Unable to open" << key
                             << "schema version is newer than current version";
                error = 1;
            } else if (result == DataCleaner::UpgradeFailed) {
                LOG_STANDARD << "Unable to upgrade database";
                error = 2;
                m_libraryDamaged = !fileIsSound(databaseFilePath(dataDirectory, key));
                if (m_libraryDamaged)
                    LOG_STANDARD << "the library file of" << key << "is damaged";
            }
            if (mode == DataCleaner::ForceRepair) {
                m_repairedOnRequest = error == 0;
                LOG_STANDARD << "repair of" << key << (error == 0 ? "done" : "failed");
            }
            finishOpening(dataDirectory, schema, error);
        });
    // The run holds the relay too: a store closed while it runs must not free it under it.
    watcher->setFuture(QtConcurrent::run([dataDirectory, key, schema, mode, relay] {
        return LocalDataStore::clean(dataDirectory, key, schema, mode, relay.get());
    }));
}

void LocalDataStore::finishOpening(
    const QString &dataDirectory, const QStringList &schemaFiles, int error)
{
    if (error != 0) {
        dropDatabase();
        // Keep the first failure's code: the in-memory database only shows the error state.
        bool needsCleaning = false;
        if (openDatabase(dataDirectory, QStringLiteral(":memory:"), schemaFiles, &needsCleaning)
            != 0)
            dropDatabase();
        m_openError = error;
    }
    m_settingStore = new DatabaseSettingStore(m_database,
        LocalDatabaseHandler::settingsTableName(), Settings::global()->store(), this);
    m_settings = new Settings(m_settingStore, this);

    m_documentMapper = new DocumentMapper(m_database, this);
    m_queryCache = std::make_unique<SqlQueryCache>(m_database, this);
    m_annotationMapper = std::make_unique<AnnotationMapper>(m_database, this);
    m_eventMapper = std::make_unique<EventMapper>(m_database, this);
    m_groupFolderMapper = new GroupFolderMapper(m_database, this);
    m_pdfViewStateMapper = std::make_unique<PdfViewStateMapper>(m_database, this);

    m_eventLog = std::make_unique<SyncedEventLog>(m_eventMapper.get(), getOrCreateSessionId());
    m_onlineEventTracker = std::make_unique<OnlineEventTracker>(
        NetworkAccess::sharedNetworkAccess()->onlineStatus(), m_eventLog.get());

    m_notDuplicatesMapper = std::make_unique<NotDuplicatesMapper>(m_database, this);
    m_htmlLocalStorageMapper = std::make_unique<HtmlLocalStorageMapper>(m_database, this);
    m_importHistoryManager = std::make_unique<ImportHistoryMapper>(m_database, this);

    auto status = std::make_shared<StatusMessage>(tr("Loading your library data..."));
    auto *libraryGroup = new LibraryGroup(this, this);
    const QList<Folder *> folders = m_groupFolderMapper->fetchAllFolders(&m_folderIdMap, this);
    // The store counts as open only once its documents are in: until then it answers no
    // document and opened() has not been sent.
    // A library read in slices is mapped on a worker, each slice while the later ones are read;
    // the maps are read here only once the documents are handed over. The worker also files
    // each slice's documents in their folders and has the store watch them, while this thread
    // draws the window's first frame: it alone holds them until then, and it names the folders
    // without touching them. Its connection is closed on it, with the function's last copy.
    auto maps = std::make_shared<DocumentMaps>();
    QHash<int, Folder *> folderIds;
    folderIds.reserve(folders.size());
    for (Folder *folder : folders)
        folderIds.insert(m_folderIdMap.value(folder, 0), folder);
    const auto linkReader = std::make_shared<std::optional<SqliteDatabase>>();
    auto mapDocuments = [maps, linkReader, folderIds, path = m_database->filePath(),
                            store = WeakPointer<DocumentObserver>(this)](
                            const QList<QSharedPointer<Document>> &documents) {
        if (maps->count == 0) {
            linkReader->emplace();
            maps->filed
                = (*linkReader)->open(path, SqliteDatabase::ReadOnly | SqliteDatabase::NoMutex);
        }
        if (maps->filed)
            maps->filed = fileReadDocuments(&**linkReader, documents, folderIds);
        for (const Document::Pointer &document : documents) {
            const int id = document->id();
            maps->ids.insert(document, id);
            maps->uuids.insert(document->uuid(), { id, document.data() });
            document->addObserver(store);
        }
        maps->count += documents.size();
    };
    m_documentMapper->fetchAllDocumentsLater(
        this,
        [this, status, libraryGroup, folders, maps](QList<QSharedPointer<Document>> documents) {
            m_opening = false;
            m_opened = true;
            // A library whose documents could not all be read from a damaged file is no
            // library to work on: it would pass for one that lost the rest. What was read is
            // shown, and no change is taken. (Lists that could not be read are told as the
            // read meets them; the documents stay.)
            if (m_openError == 0 && m_documentMapper->lastReadLostDocuments()
                && !m_filePath.isEmpty() && !fileIsSound(m_filePath)) {
                LOG_STANDARD << "the library file of" << m_key
                             << "is damaged: some of its documents could not be read";
                m_libraryDamaged = true;
                m_libraryPartlyRead = true;
                m_openError = 3;
                keepFileAsFound();
            }
            Q_EMIT documentsRead(documents);
            // A large library is taken in over several turns, each within LoadingSliceMs.
            addLoadingStep([this, documents, maps, next = qsizetype(0)]() mutable {
                return takeDocuments(documents, maps.get(), &next, QDeadlineTimer(LoadingSliceMs));
            });
            // Filed on the worker that mapped them unless a link could not be read there.
            auto links = std::make_shared<QList<QPair<int, int>>>();
            addLoadingStep([this, links, maps,
                               span = std::optional<std::pair<int, int>>()]() mutable {
                if (maps->taken && maps->filed)
                    return true;
                return readDocumentFolderLinks(links.get(), &span, QDeadlineTimer(LoadingSliceMs));
            });
            addLoadingStep([this, links, maps, documents, folders, next = qsizetype(0)]() mutable {
                if (!fileDocumentsInFolders(*links, &next, QDeadlineTimer(LoadingSliceMs)))
                    return false;
                links->clear();
                if (maps->taken)
                    showPubliclyFiledInIndex(documents, folders);
                return true;
            });
            addLoadingStep([this] {
                // Annotations are attached to their loaded documents, so they are read after
                // them.
                m_annotationService = new AnnotationService(m_annotationMapper.get(), this, this);
                return true;
            });
            addLoadingStep([this, folders] {
                for (Folder *folder : folders)
                    connectFolder(folder);
                return true;
            });
            // In batches, counted once all are in: the group is new, and nobody hears it
            // before it joins the store.
            addLoadingStep([libraryGroup, documents, next = qsizetype(0)]() mutable {
                constexpr qsizetype DocumentsPerBatch = 2000;
                const QDeadlineTimer deadline(LoadingSliceMs);
                while (next < documents.size() && !deadline.hasExpired()) {
                    libraryGroup->addOpeningMembers(documents.mid(next, DocumentsPerBatch));
                    next += DocumentsPerBatch;
                }
                return next >= documents.size();
            });
            addLoadingStep([libraryGroup, documents, next = qsizetype(0)]() mutable {
                return libraryGroup->countOpeningDocuments(
                    documents, &next, QDeadlineTimer(LoadingSliceMs));
            });
            addLoadingStep([this, libraryGroup, folders] {
                libraryGroup->addFolders(folders);
                m_groups.insert(0, libraryGroup);
                connectGroup(libraryGroup);
                return true;
            });
            addLoadingStep([this] {
                libraryRead();
                return true;
            });
            // Who waits for the library takes it in a turn of its own: the window's intake of
            // a large library holds it a while. The status message stays up until then.
            addLoadingStep([this, status] {
                Q_EMIT opened(isOpen());
                return true;
            });
            runLoadingStep();
        },
        DocumentMapper::DefaultDocumentsPerSlice, std::move(mapDocuments));
    libraryReadStarted();
}

void LocalDataStore::addLoadingStep(LoadingStep step)
{
    m_addedLoadingSteps.append(std::move(step));
}

void LocalDataStore::runLoadingStep()
{
    bool done = true;
    if (!m_loadingSteps.isEmpty()) {
        // Taken out while it runs: a step may add steps, and opened() may lead to anything.
        LoadingStep step = m_loadingSteps.takeFirst();
        done = step();
        if (!done)
            m_loadingSteps.prepend(std::move(step));
    }
    const qsizetype position = done ? 0 : 1;
    for (qsizetype i = 0; i < m_addedLoadingSteps.size(); ++i)
        m_loadingSteps.insert(position + i, std::move(m_addedLoadingSteps[i]));
    m_addedLoadingSteps.clear();
    if (!m_loadingSteps.isEmpty())
        QMetaObject::invokeMethod(this, &LocalDataStore::runLoadingStep, Qt::QueuedConnection);
}

LocalDataStore::~LocalDataStore()
{
    // An open batch holds edits the user has made; they are written, not dropped.
    if (m_inModificationBatch)
        endModificationBatch();
    // Read once, after the batch stored what it could: a large library's list takes a while
    // to make.
    QList<Document::Pointer> documents = loadedDocuments();
    // A store destroyed before its library was read has nothing of its own to tidy.
    if (m_opened && m_filesMayBeUnused)
        removeUnusedFiles();

    // The tracker writes into the log, and the log and the mappers need the open database.
    m_onlineEventTracker.reset();
    m_eventLog.reset();
    m_annotationMapper.reset();
    m_eventMapper.reset();
    m_pdfViewStateMapper.reset();
    m_notDuplicatesMapper.reset();
    m_htmlLocalStorageMapper.reset();
    delete m_documentMapper;
    m_documentMapper = nullptr;
    m_queryCache.reset();
    delete m_settings;
    m_settings = nullptr;
    delete m_settingStore;
    m_settingStore = nullptr;
    m_importHistoryManager.reset();
    delete m_groupFolderMapper;
    m_groupFolderMapper = nullptr;

    m_database->commitAutoTransaction();
    m_database->setTransactionEndHandler({});
    LocalDatabaseHandler::unloadDatabase(m_database);
    delete m_database;
    m_database = nullptr;

    // Documents hold observers weakly: from here on none of them calls the store. Their
    // entries are not taken out one by one, which costs a large library a pass of its own.
    weakPointerValidityFlag()->invalidate();
    // The folders read by the store are its children and die with it; documents that outlive
    // the store must not keep pointers to them.
    for (const Document::Pointer &document : std::as_const(m_unsavedDocuments)) {
        LOG_STANDARD << "document" << document->uuid() << "could never be stored and is lost";
        documents.append(document);
    }
    for (const Document::Pointer &document : std::as_const(documents)) {
        const QList<Folder *> folders = document->folders();
        for (Folder *folder : folders) {
            if (folder && folder->parent() == this)
                document->forgetFolder(folder);
        }
    }
    if (m_keepRecordsUntilExit) {
        struct Kept
        {
            QList<Document::Pointer> documents;
            TwoWayHash<QSharedPointer<Document>, int> ids;
            QHash<QString, DocumentKey> uuids;
        };
        ProgramEnd::keep(
            Kept { std::move(documents), std::move(m_documentIdMap), std::move(m_uuidToIdMap) });
    }
}

int LocalDataStore::openDatabase(const QString &dataDirectory, const QString &key,
    const QStringList &schemaFiles, bool *needsCleaning)
{
    *needsCleaning = false;
    const bool existed = QFileInfo::exists(databaseFilePath(dataDirectory, key));
    m_filePath.clear();

    LocalDatabaseHandler::unloadDatabase(m_database);
    delete m_database;
    LocalDatabaseHandler::OpenError loadError = LocalDatabaseHandler::NoError;
    m_database = LocalDatabaseHandler::loadDatabase(dataDirectory, key, schemaFiles, &loadError);
    if (m_database) {
        m_database->setTransactionEndHandler(
            [this](SqliteDatabase::TransactionEnd end) { transactionEnded(end); });
    }
    if (loadError != LocalDatabaseHandler::NoError) {
        LOG_STANDARD << "Unable to open" << key << "database is locked";
        // A file that may be written in a folder that may not cannot have its journal beside
        // it, which SQLite needs before its first change: it can only be read as well.
        // A damaged file is told as such first, wherever it lies.
        const QFileInfo file(databaseFilePath(dataDirectory, key));
        const bool fileReadOnly = m_database && m_database->sqliteDatabaseHandle()
            && sqlite3_db_readonly(m_database->sqliteDatabaseHandle(), "main") == 1;
        m_libraryDamaged
            = existed && !fileReadOnly && fileIsDamaged(databaseFilePath(dataDirectory, key));
        m_libraryReadOnly = !m_libraryDamaged
            && (fileReadOnly || (existed && !QFileInfo(file.absolutePath()).isWritable()));
        m_libraryOnFullDisk = !m_libraryDamaged && !m_libraryReadOnly
            && diskIsFull(m_database ? m_database->sqliteDatabaseHandle() : nullptr);
        if (m_libraryReadOnly)
            LOG_STANDARD << "the library file of" << key << "may only be read";
        else if (m_libraryOnFullDisk)
            LOG_STANDARD << "the disk that holds the library file of" << key << "is full";
        else if (m_libraryDamaged)
            LOG_STANDARD << "the library file of" << key << "is damaged";
        return 3;
    }
    {
        SqlTransaction transaction(m_database);
        if (!existed)
            DataCleaner().markAsUpToDate(m_database);
        updateRunsSinceLastCleanup();
        DocumentMapper::populateDocumentsTable(m_database);
    }
    if (key != QLatin1String(":memory:"))
        m_filePath = m_database->filePath();
    *needsCleaning = DataCleaner().requiresUpgradeOrRepair(m_database, DataCleaner::RepairIfNeeded)
        || repairRequested();
    return 0;
}

void LocalDataStore::keepFileAsFound()
{
    // The connection stays on the file for reading only: the event log, the settings and the
    // services that keep their rows in the library would otherwise write into pages SQLite
    // calls malformed, and a rescue or a restore could lose what it still reads there.
    // What the opening wrote before the damage was met (the run counter) stays in the journal:
    // no checkpoint copies it into the file when the connection closes.
    m_keptAsFound = true;
    SqlQuery query(m_database);
    sqlite3 *handle = m_database->sqliteDatabaseHandle();
    if (!query.exec(u"PRAGMA query_only = ON"_s) || !handle
        || sqlite3_db_config(handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr) != SQLITE_OK)
        LOG_STANDARD << "the library file of" << m_key << "could not be kept from changes";
}

void LocalDataStore::dropDatabase()
{
    LocalDatabaseHandler::unloadDatabase(m_database);
    delete m_database;
    m_database = new SqliteDatabase;
    m_filePath.clear();
}

DataCleaner::UpgradeError LocalDataStore::clean(const QString &dataDirectory, const QString &key,
    const QStringList &schemaFiles, DataCleaner::RepairMode mode, Notification *notification)
{
    SqliteDatabase *database
        = LocalDatabaseHandler::loadDatabase(dataDirectory, key, schemaFiles, nullptr);
    const DataCleaner::UpgradeError result
        = DataCleaner().upgradeAndRepair(database, mode, notification);
    LocalDatabaseHandler::unloadDatabase(database);
    delete database;
    return result;
}

QList<Group *> LocalDataStore::groups() const
{
    QList<int> ids = m_groups.keys();
    std::sort(ids.begin(), ids.end());
    QList<Group *> result;
    result.reserve(ids.size());
    for (int id : std::as_const(ids))
        result.append(m_groups.value(id));
    return result;
}

QString LocalDataStore::key() const
{
    return m_key;
}

QVariant LocalDataStore::readSetting(Settings::Key key)
{
    // The library's tokens live in the secret store (InDatabaseOAuth2Session); what the
    // library's own table holds under their keys is clear text an older version left there,
    // which the token holder reads here to move it out.
    if (InDatabaseOAuth2Session::isToken(key))
        return m_settingStore->readAll().value(Settings::keyName(key));
    return m_settings->value(key);
}

void LocalDataStore::writeSetting(Settings::Key key, const QVariant &value)
{
    if (!InDatabaseOAuth2Session::isToken(key)) {
        m_settings->setValue(key, value, Settings::Persistent);
        return;
    }
    // Never into the database: a clear-text row goes at once, its bytes overwritten, and a
    // token given is kept as this library's secret (an empty one removes it, as signing out
    // does). An invalid value only clears the row.
    const QString name = Settings::keyName(key);
    if (m_settingStore->readAll().contains(name)) {
        m_settingStore->remove(name);
        SqlQuery secureDelete(m_database);
        const bool wasSecure = secureDelete.exec(u"PRAGMA secure_delete"_s) && secureDelete.next()
            && secureDelete.value(0).toInt() == 1;
        secureDelete.exec(u"PRAGMA secure_delete = ON"_s);
        m_settingStore->sync();
        if (!wasSecure)
            secureDelete.exec(u"PRAGMA secure_delete = OFF"_s);
    }
    if (!value.isValid())
        return;
    const QString token = value.toString();
    SecretStore *secrets = m_settings->secretStore();
    if (token.isEmpty())
        secrets->remove(InDatabaseOAuth2Session::secretName(m_key, key));
    else
        secrets->setValue(InDatabaseOAuth2Session::secretName(m_key, key), token);
}

SyncedEventLog *LocalDataStore::syncedEventLog()
{
    return m_eventLog.get();
}

EventLog *LocalDataStore::eventLog()
{
    return qobject_cast<EventLog *>(m_eventLog.get());
}

ImportHistoryManager *LocalDataStore::importHistoryManager() const
{
    return m_importHistoryManager.get();
}

QString LocalDataStore::getOrCreateSessionId()
{
    const QString stored = readSetting(Settings::DatabaseSessionId).toString();
    if (!stored.isEmpty())
        return stored;
    const QString id = Quillery::Uuid::createUuid().toString();
    writeSetting(Settings::DatabaseSessionId, id);
    return id;
}

void LocalDataStore::updateRunsSinceLastCleanup()
{
    SqlQuery query(m_database);
    if (query.prepare(QStringLiteral("INSERT INTO RunsSinceLastCleanup VALUES (:time)"))) {
        query.bindValue(QStringLiteral(":time"), QDateTime::currentDateTime());
        query.exec();
    }
}

void LocalDataStore::disableFsync()
{
    SqliteUtils::disableFSync(m_database);
}

void LocalDataStore::commitAutoTransaction()
{
    m_database->commitAutoTransaction();
}

void LocalDataStore::handleError(const SqlQuery &query)
{
    // A damaged library is read only on purpose, and its start has told the user that changes
    // are not saved: each refused write is no news.
    if (m_keptAsFound && query.errorType() == SqlQuery::ReadOnlyError)
        return;
    const QString text = tr("There was a problem saving changes to your local database. %1")
                             .arg(SqlQuery::errorString(query.errorType()));
    Q_EMIT databaseError(QSharedPointer<Notification>::create(QIcon(), text, false, nullptr));
}

bool LocalDataStore::refuseEdit()
{
    if (isOpen())
        return false;
    LOG_STANDARD << "Refusing a change to" << m_key << "library is not open";
    if (!m_readOnlyReported) {
        m_readOnlyReported = true;
        const QString text = tr("Your library could not be opened. Changes you make now "
                                "cannot be saved.");
        Q_EMIT databaseError(QSharedPointer<Notification>::create(QIcon(), text, false, nullptr));
    }
    return true;
}

// Transactions and modification batches

void LocalDataStore::startTransaction()
{
    m_database->startTransaction();
}

void LocalDataStore::endTransaction()
{
    m_database->endTransaction();
}

QStringList LocalDataStore::commitFiles() const
{
    // A commit goes to the write-ahead log, which is synced only when it is written back into
    // the database: that write-back syncs both, so the log alone is enough.
    if (!m_database || m_database->filePath().isEmpty())
        return {};
    return { m_database->filePath() + u"-wal"_s };
}

void LocalDataStore::startModificationBatch()
{
    m_inModificationBatch = true;
}

void LocalDataStore::endModificationBatch()
{
    m_inModificationBatch = false;
    savePendingModifications();
    m_pendingChanges.clear();
}

void LocalDataStore::documentModified(
    QSharedPointer<Document> document, Document::Field field, const QVariant &value)
{
    if (m_unsavedDocuments.contains(document)) {
        // Stored whole, this change included, or still not at all.
        addDocuments({ document });
        return;
    }
    if (field == Document::FilesField && m_followingFilePaths.contains(document)) {
        // The new path is written already: a file change, and nothing to save.
        Q_EMIT changedDocumentFiles(document, document->files());
        return;
    }
    const int id = m_documentIdMap.value(document, 0);
    if (!refuseEdit()) {
        if (m_inModificationBatch)
            m_pendingChanges.append(PendingChange{id, value, field});
        else
            saveDocumentModifications(field, {qMakePair(id, value)});
    }
    if (field != Document::ModifiedField)
        Q_EMIT documentsChanged({ document });
}

bool LocalDataStore::changesByFieldLessThan(const PendingChange &a, const PendingChange &b)
{
    return a.field < b.field;
}

void LocalDataStore::savePendingModifications()
{
    if (m_pendingChanges.isEmpty())
        return;
    SqlTransaction transaction(m_database);
    std::stable_sort(m_pendingChanges.begin(), m_pendingChanges.end(), changesByFieldLessThan);
    QVector<QPair<int, QVariant>> group;
    for (int i = 0; i < m_pendingChanges.size(); ++i) {
        const PendingChange &change = m_pendingChanges.at(i);
        group.append(qMakePair(change.documentId, change.value));
        const bool last = i + 1 == m_pendingChanges.size()
            || m_pendingChanges.at(i + 1).field != change.field;
        if (last) {
            saveDocumentModifications(change.field, group);
            group.clear();
        }
    }
}

void LocalDataStore::saveDocumentModifications(
    Document::Field field, const QVector<QPair<int, QVariant>> &changes)
{
    // A pair without a row would stop the mapper's whole run; it is dropped here alone.
    QVector<QPair<int, QVariant>> valid;
    valid.reserve(changes.size());
    for (const auto &change : changes) {
        if (change.first < 1) {
            if (field == Document::FilesField)
                LOG_STANDARD << "ASSERT: (document)";
            else
                LOG_STANDARD << "ASSERT: (index > 0)";
            continue;
        }
        valid.append(change);
    }

    if (field == Document::FilesField) {
        for (const auto &change : std::as_const(valid)) {
            const Document::Pointer document = documentFromId(change.first);
            if (!document) {
                LOG_STANDARD << "ASSERT: (document)";
                continue;
            }
            if (!saveDocumentFiles(document, change.first)) {
                LOG_STANDARD << "files of document" << document->uuid()
                             << "not saved; the library keeps the old list";
                continue;
            }
            Q_EMIT changedDocumentFiles(document, document->files());
            followSharedFilePaths(document);
        }
        return;
    }
    if (valid.isEmpty())
        return;
    const QList<int> failed = m_documentMapper->saveField(field, valid);
    for (int id : failed) {
        const Document::Pointer document = documentFromId(id);
        LOG_STANDARD << "field" << Document::nameFromField(field) << "of document"
                     << (document ? document->uuid() : QString::number(id))
                     << "not saved; the library keeps the old value";
    }
    // Only a uuid the library took names the document: a refused one (held by another
    // document) must not take that document's entry.
    if (field == Document::UuidField) {
        const QSet<int> refused(failed.cbegin(), failed.cend());
        for (const auto &change : std::as_const(valid)) {
            if (refused.contains(change.first))
                continue;
            const Document *document = documentFromId(change.first).data();
            for (auto it = m_uuidToIdMap.begin(); it != m_uuidToIdMap.end(); ++it) {
                if (it.value().id == change.first) {
                    document = it.value().document;
                    m_uuidToIdMap.erase(it);
                    break;
                }
            }
            m_uuidToIdMap.insert(change.second.toString(), { change.first, document });
        }
    }
}

// Documents

QList<Document::Pointer> LocalDataStore::loadedDocuments() const
{
    QList<Document::Pointer> result;
    for (const DocumentKey &key : m_uuidToIdMap) {
        const Document::Pointer document = m_documentIdMap.key(key.id);
        if (document)
            result.append(document);
    }
    return result;
}

void LocalDataStore::reserveDocuments(qsizetype count)
{
    const qsizetype total = m_uuidToIdMap.size() + qMax<qsizetype>(0, count);
    m_documentIdMap.reserve(total);
    m_uuidToIdMap.reserve(total);
}

bool LocalDataStore::takeDocuments(const QList<Document::Pointer> &documents, DocumentMaps *maps,
    qsizetype *next, const QDeadlineTimer &deadline)
{
    // What connectDocument() does, with the uuid and id each read once.
    constexpr qsizetype DocumentsBetweenLooks = 256;
    qsizetype index = *next;
    // After a failed reading in slices the documents were read again in one go: maps of the
    // slices read before name others.
    const auto mapsName = [&documents](const DocumentMaps &maps) {
        return maps.count == documents.size()
            && (documents.isEmpty()
                || (maps.ids.containsKey(documents.first())
                    && maps.ids.containsKey(documents.last())));
    };
    if (index == 0 && maps && mapsName(*maps) && m_documentIdMap.isEmpty()
        && m_uuidToIdMap.isEmpty()) {
        m_documentIdMap = std::move(maps->ids);
        m_uuidToIdMap = std::move(maps->uuids);
        maps->taken = true;
    } else if (index == 0) {
        m_documentIdMap.reserve(m_documentIdMap.size() + documents.size());
        m_uuidToIdMap.reserve(m_uuidToIdMap.size() + documents.size());
    }
    // The worker that mapped them had the store watch them too.
    if (maps && maps->taken) {
        *next = documents.size();
        return true;
    }
    while (index < documents.size()) {
        const qsizetype end = std::min(index + DocumentsBetweenLooks, documents.size());
        for (; index < end; ++index) {
            const Document::Pointer &document = documents.at(index);
            const QString uuid = document->uuid();
            const int id = document->id();
            m_documentIdMap.insert(document, id);
            m_uuidToIdMap.insert(uuid, { id, document.data() });
            document->addObserver(this);
        }
        if (deadline.hasExpired())
            break;
    }
    *next = index;
    return index == documents.size();
}

void LocalDataStore::connectDocument(Document::Pointer document)
{
    document->addObserver(this);
    mapUuid(document->uuid(), m_documentIdMap.value(document, 0), document.data());
}

void LocalDataStore::disconnectDocument(Document::Pointer document)
{
    document->removeObserver(this);
    unmapUuid(document);
}

void LocalDataStore::mapUuid(const QString &uuid, int id, const Document *document)
{
    // A record that held the id before under another UUID is no longer the id's.
    if (const Document::Pointer *before = m_documentIdMap.findKey(id);
        id != 0 && before && before->data() != document)
        unmapUuid(*before);
    m_uuidToIdMap.insert(uuid, { id, document });
}

void LocalDataStore::unmapUuid(const Document::Pointer &document)
{
    const auto it = m_uuidToIdMap.find(document->uuid());
    if (it != m_uuidToIdMap.end() && it.value().document == document.data()) {
        m_uuidToIdMap.erase(it);
        return;
    }
    // Its UUID was changed and not taken by the library, or not yet written: its entry is
    // under the UUID the store holds, and another record's entry under its own stays.
    m_uuidToIdMap.removeIf([&document](const QHash<QString, DocumentKey>::iterator &entry) {
        return entry.value().document == document.data();
    });
}

Document::Pointer LocalDataStore::documentFromId(int id) const
{
    return m_documentIdMap.key(id);
}

Document::Pointer LocalDataStore::documentFromUuid(const QString &uuid)
{
    const int id = m_uuidToIdMap.value(uuid).id;
    if (id == 0)
        return Document::Pointer();
    return documentFromId(id);
}

Document::Pointer LocalDataStore::documentWithStoredUuid(const QString &uuid, QString *storedUuid)
{
    // One look-up of the UUID's text gives the record's id and the store's text: a search of
    // most of a large library asks for every match, and each comparison of the text is a
    // miss of the caches.
    const auto found = m_uuidToIdMap.constFind(uuid);
    if (found == m_uuidToIdMap.cend() || found->id == 0)
        return Document::Pointer();
    Document::Pointer document = documentFromId(found->id);
    if (document && storedUuid)
        *storedUuid = found.key();
    return document;
}

const Document *LocalDataStore::documentAddressWithStoredUuid(
    const QString &uuid, QString *storedUuid)
{
    // The entry holds the record as well as the id: one probe of the UUID's text.
    const auto found = m_uuidToIdMap.constFind(uuid);
    if (found == m_uuidToIdMap.cend() || found->id == 0 || !found->document)
        return nullptr;
    if (storedUuid)
        *storedUuid = found.key();
    return found->document;
}

QList<Document::Pointer> LocalDataStore::documentsFromIdList(const QList<int> &ids) const
{
    QList<Document::Pointer> result;
    for (int id : ids) {
        const Document::Pointer document = documentFromId(id);
        if (document)
            result.append(document);
    }
    return result;
}

int LocalDataStore::idFromDocument(Document::Pointer document) const
{
    return m_documentIdMap.value(document, 0);
}

bool LocalDataStore::isDocumentLoaded(int id) const
{
    return m_documentIdMap.containsValue(id);
}

bool LocalDataStore::fetchDocument(const QString &uuid, Document::Pointer document)
{
    LOG_ASSERT(document, return false);
    // The store's copy is the loaded document itself, which every change reaches first: a copy
    // kept beside it would cost each write a copy of the document's whole field table.
    const Document::Pointer stored = documentFromUuid(uuid);
    document->setHeldFields(stored ? stored->heldFields() : Document::HeldFields());
    return bool(stored);
}

QStringList LocalDataStore::documentsFromContentHash(const QString &hash) const
{
    QList<int> ids;
    SqlQuery query(m_database);
    if (query.prepare(
            QStringLiteral("SELECT documentId FROM DocumentFiles WHERE hash = :contentHash"))) {
        query.bindValue(QStringLiteral(":contentHash"), hash);
        if (query.exec()) {
            while (query.next())
                ids.append(query.value(0).toInt());
        }
    }
    QStringList result;
    for (const Document::Pointer &document : documentsFromIdList(ids))
        result.append(document->uuid());
    return result;
}

// As documentsFromContentHash, for a whole list: a hash counts when a loaded document has it.
QSet<QString> LocalDataStore::contentHashesInStore(const QStringList &hashes) const
{
    QSet<QString> found;
    if (hashes.isEmpty())
        return found;
    SqlQuery query(m_database);
    if (!query.prepare(u"SELECT hash, documentId FROM DocumentFiles "
                       "WHERE hash IN (SELECT value FROM json_each(:hashes))"_s))
        return found;
    query.bindValue(u":hashes"_s,
        QString::fromUtf8(
            QJsonDocument(QJsonArray::fromStringList(hashes)).toJson(QJsonDocument::Compact)));
    if (!query.exec())
        return found;
    while (query.next()) {
        if (documentFromId(query.value(1).toInt()))
            found.insert(query.value(0).toString());
    }
    return found;
}

QStringList LocalDataStore::documentsModifiedSince(
    const QDateTime &time, QFlags<DataStore::QueryFlag> flags)
{
    Q_UNUSED(flags);
    QStringList result;
    for (const Document::Pointer &document :
        documentsFromIdList(m_documentMapper->documentsModifiedSince(time)))
        result.append(document->uuid());
    return result;
}

void LocalDataStore::addDocument(Document::Pointer document)
{
    if (idFromDocument(document) != 0)
        return;
    addDocuments({document});
}

void LocalDataStore::addDocuments(const QList<Document::Pointer> &documents)
{
    if (refuseEdit())
        return;
    SqlTransaction transaction(m_database);
    QSet<Document::Pointer> failed;
    const QSet<Document::Pointer> distinct(documents.cbegin(), documents.cend());
    for (const Document::Pointer &document : distinct) {
        if (!document) {
            LOG_STANDARD << "ASSERT: (document)";
            continue;
        }
        if (m_documentIdMap.containsKey(document))
            continue;
        for (Folder *folder : document->folders()) {
            if (folder)
                addFolders({ folder });
        }
        // Not observed while it is written: its own changes then must not come back here.
        if (m_unsavedDocuments.remove(document))
            document->removeObserver(this);
        if (storeNewDocument(document)) {
            if (!document->files().isEmpty())
                Q_EMIT changedDocumentFiles(document, document->files());
        } else {
            failed.insert(document);
            m_unsavedDocuments.insert(document);
        }
        document->addObserver(this);
    }
    QList<Document::Pointer> changed;
    for (const Document::Pointer &document : documents) {
        if (!failed.contains(document))
            changed.append(document);
    }
    if (!changed.isEmpty())
        Q_EMIT documentsChanged(changed);
}

bool LocalDataStore::storeNewDocument(const Document::Pointer &document)
{
    SqlSavepoint unit(m_database, this);
    const int id = unit.isActive() ? m_documentMapper->saveNewDocument(document) : 0;
    if (id < 1) {
        LOG_STANDARD << "document" << document->uuid() << "not stored; it stays unsaved";
        return false;
    }
    // Known by id before its files are written: their annotations are found through it.
    document->setId(id);
    mapUuid(document->uuid(), id, document.data());
    m_documentIdMap.insert(document, id);

    bool stored = true;
    for (Folder *folder : document->folders()) {
        if (!folder) {
            LOG_STANDARD << "ASSERT: (folder)";
            continue;
        }
        const int folderId = m_folderIdMap.value(folder, 0);
        if (folderId > 0 && !m_documentMapper->linkDocumentAndFolder(id, folderId)) {
            stored = false;
            break;
        }
    }
    if (stored && !document->files().isEmpty())
        stored = saveDocumentFiles(document, id);
    if (!stored || !unit.commit()) {
        LOG_STANDARD << "document" << document->uuid()
                     << "not stored: its folder links, files or commit failed; it stays unsaved";
        forgetStoredDocument(document);
        return false;
    }
    // Until the transaction is committed: should the library not keep it, it is unsaved again.
    m_storedInTransaction.append(document);
    return true;
}

void LocalDataStore::forgetStoredDocument(const Document::Pointer &document)
{
    document->setId(0);
    unmapUuid(document);
    m_documentIdMap.removeKey(document);
}

void LocalDataStore::transactionEnded(SqliteDatabase::TransactionEnd end)
{
    const QList<Document::Pointer> stored = std::exchange(m_storedInTransaction, {});
    const QList<Folder *> storedFolders = std::exchange(m_foldersStoredInTransaction, {});
    if (end == SqliteDatabase::TransactionEnd::Committed)
        return;
    for (Folder *folder : storedFolders) {
        if (!m_folderIdMap.containsKey(folder))
            continue; // removed again in the same transaction
        LOG_STANDARD << "folder" << folder->uuid().toString()
                     << "not kept by the library: its transaction was not committed";
        dropFolder(folder);
        m_unsavedFolders.insert(folder);
    }
    // The library holds none of the transaction's writes: a document stored in it is unsaved
    // again, observed still, so that its next change stores it whole.
    for (const Document::Pointer &document : stored) {
        if (document->id() < 1 || m_documentIdMap.value(document, 0) != document->id())
            continue; // removed again in the same transaction
        LOG_STANDARD << "document" << document->uuid()
                     << "not kept by the library: its transaction was not committed";
        forgetStoredDocument(document);
        m_unsavedDocuments.insert(document);
    }
    if (end == SqliteDatabase::TransactionEnd::CommitFailed) {
        ++m_failedCommits;
        LOG_STANDARD << "the library of" << m_key << "did not keep the latest changes";
        const QString text = tr("There was a problem saving changes to your local database. "
                                "Your latest changes were not saved.");
        Q_EMIT databaseError(QSharedPointer<Notification>::create(QIcon(), text, false, nullptr));
    }
}

void LocalDataStore::removeDocument(Document::Pointer document)
{
    removeDocuments({document});
}

void LocalDataStore::documentsAboutToBeRemoved(const QList<Document::Pointer> &documents)
{
    Q_UNUSED(documents);
}

void LocalDataStore::documentsRemovalEnded(const QList<Document::Pointer> &documents, bool kept)
{
    Q_UNUSED(documents);
    Q_UNUSED(kept);
}

QList<Document::Pointer> LocalDataStore::deleteRows(
    const QList<Document::Pointer> &documents, QList<int> *ids)
{
    // In a transaction of its own the deletion is committed before the documents leave the
    // store: a library that did not keep it still holds them, and so does the store.
    const bool ownTransaction = !m_database->hasActiveTransaction();
    m_database->startTransaction();
    // A document whose rows could not be deleted is still in the library: it stays loaded.
    QList<Document::Pointer> removed;
    QList<int> removedIds;
    removed.reserve(documents.size());
    removedIds.reserve(documents.size());
    for (const Document::Pointer &document : documents) {
        const int id = m_documentIdMap.value(document);
        if (!m_documentMapper->removeDocument(id)) {
            LOG_STANDARD << "document" << document->uuid()
                         << "not removed; it stays in the library";
            continue;
        }
        removed.append(document);
        removedIds.append(id);
    }
    // Only the documents whose rows went: the others are still what they were.
    documentsAboutToBeRemoved(removed);
    removeAnnotationLinksTo(removedIds);
    if (!m_database->endTransaction() && ownTransaction) {
        LOG_STANDARD << removed.size()
                     << "documents not removed: the library did not commit their deletion";
        documentsRemovalEnded(removed, false);
        return {};
    }
    documentsRemovalEnded(removed, true);
    if (ids)
        *ids = std::move(removedIds);
    return removed;
}

QList<Document::Pointer> LocalDataStore::deleteRowsAhead(const QList<Document::Pointer> &documents)
{
    // A union of stores asks each about all the documents: only this library's are deleted.
    QList<Document::Pointer> held;
    QList<Document::Pointer> unsaved;
    QSet<const Document *> seen;
    seen.reserve(documents.size());
    for (const Document::Pointer &document : documents) {
        if (!document || seen.contains(document.data()))
            continue;
        seen.insert(document.data());
        if (m_unsavedDocuments.contains(document))
            unsaved.append(document);
        else if (m_documentIdMap.value(document, 0) > 0 && !m_rowsDeletedAhead.contains(document))
            held.append(document);
    }
    if ((held.isEmpty() && unsaved.isEmpty()) || refuseEdit())
        return {};
    QList<int> ids;
    QList<Document::Pointer> deleted = held.isEmpty() ? held : deleteRows(held, &ids);
    if (!m_pendingChanges.isEmpty() && !ids.isEmpty()) {
        const QSet<int> gone(ids.cbegin(), ids.cend());
        m_pendingChanges.removeIf(
            [&gone](const PendingChange &change) { return gone.contains(change.documentId); });
    }
    for (const Document::Pointer &document : std::as_const(deleted)) {
        document->removeObserver(this);
        m_rowsDeletedAhead.insert(document);
    }
    deleted.append(unsaved);
    return deleted;
}

void LocalDataStore::removeDocuments(const QList<Document::Pointer> &documents)
{
    if (refuseEdit())
        return;
    // Rows deleted ahead are gone already: only their announcement is left.
    QList<Document::Pointer> removed;
    QList<int> removedIds;
    if (!m_rowsDeletedAhead.isEmpty()) {
        for (const Document::Pointer &document : documents) {
            if (document && m_rowsDeletedAhead.remove(document)) {
                removed.append(document);
                removedIds.append(m_documentIdMap.value(document));
            }
        }
    }

    // Unknown documents are skipped before anything is deleted, so that the database and the
    // indexes keep agreeing.
    QList<Document::Pointer> candidates;
    candidates.reserve(documents.size());
    // A document named twice is deleted once; a set keeps a bulk delete from searching the list.
    QSet<const Document *> seen;
    seen.reserve(documents.size());
    for (const Document::Pointer &document : std::as_const(removed))
        seen.insert(document.data());
    for (const Document::Pointer &document : documents) {
        if (!document) {
            LOG_STANDARD << "ASSERT: (document)";
            continue;
        }
        if (seen.contains(document.data()))
            continue;
        if (m_unsavedDocuments.remove(document)) {
            // Never stored: there is nothing to delete, and nobody was told it was added.
            document->removeObserver(this);
            continue;
        }
        if (m_documentIdMap.value(document, 0) < 1) {
            LOG_STANDARD << "ASSERT: (databaseIndex > 0)";
            continue;
        }
        seen.insert(document.data());
        candidates.append(document);
    }
    if (!candidates.isEmpty()) {
        QList<int> ids;
        removed.append(deleteRows(candidates, &ids));
        removedIds.append(ids);
    }

    // The announcements' own writes share one transaction.
    SqlTransaction transaction(m_database);
    // Changes a batch still holds for them would write rows of documents that are gone.
    if (!m_pendingChanges.isEmpty() && !removedIds.isEmpty()) {
        const QSet<int> gone(removedIds.cbegin(), removedIds.cend());
        m_pendingChanges.removeIf(
            [&gone](const PendingChange &change) { return gone.contains(change.documentId); });
    }
    for (const Document::Pointer &document : std::as_const(removed)) {
        document->removeObserver(this);
        unmapUuid(document);
        document->setId(0);
        m_documentIdMap.removeKey(document);
    }
    if (removed.isEmpty())
        return;
    Q_EMIT documentsRemoved(removed);
    for (const Document::Pointer &document : std::as_const(removed))
        document->notifyRemoved();
    m_filesMayBeUnused = true;
    // Removals close together (an emptied Trash's documents leave their lists a few thousand a
    // turn) ask for one look-up: those asked for while one ran found the library changed, and
    // after three the look-up ran on the window's thread, 340 ms at 20,000 documents.
    if (!m_unusedLookupTimer) {
        m_unusedLookupTimer = new QTimer(this);
        m_unusedLookupTimer->setSingleShot(true);
        m_unusedLookupTimer->setInterval(2000);
        connect(m_unusedLookupTimer, &QTimer::timeout, this, &LocalDataStore::lookUpUnusedFiles);
    }
    m_unusedLookupTimer->start();
}
