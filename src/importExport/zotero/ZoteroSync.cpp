#include "ZoteroSync.h"

#include <importExport/DuplicateFinderJob.h>
#include <importExport/ImportExportEventUtils.h>
#include <importExport/SearchEngineDuplicateFinder.h>

#include <data/records/DocumentCopyMovePolicy.h>
#include <data/records/DocumentValueComparison.h>
#include <data/records/Folder.h>
#include <data/records/Group.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/store/LocalDataStore.h>
#include <sync/RemoteDataStore.h>
#include <shared/DebugLog.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtConcurrent>

using namespace Qt::StringLiterals;

namespace {

const QString ZoteroLibraryName = u"Zotero - Zotero Library"_s;
const QString ZoteroPrefix = u"Zotero -"_s;

QString filterName(Filter *filter)
{
    return filter->data(Qt::EditRole).toString();
}

// Whether setting the fields would change the document, judged as its setter judges.
bool changesFields(const Document::Pointer &document, const QHash<Document::Field, QVariant> &fields)
{
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        const QVariant current = document->fieldValue<QVariant>(it.key());
        if (!current.isValid()) {
            if (!document->isEmptyString(it.value()))
                return true;
        } else if (!Quillery::valueEquals(current, it.value())) {
            return true;
        }
    }
    return false;
}

} // namespace

ZoteroSync::ZoteroSync(
    LibraryGroup *group, LocalDataStore *store, SearchEngine *searchEngine, QObject *parent)
    : QObject(parent)
    , m_group(group)
    , m_store(store)
    , m_searchEngine(searchEngine)
    , m_duplicateFinder(std::make_unique<SearchEngineDuplicateFinder>(searchEngine, store))
{
    m_timer.setSingleShot(true);
    connect(&m_newDocumentsWatcher, &QFutureWatcherBase::finished, this,
        &ZoteroSync::newDocumentsFinished);
    connect(&m_existingDocumentsWatcher, &QFutureWatcherBase::finished, this,
        &ZoteroSync::existingDocumentsFinished);
    connect(&m_deletedDocumentsWatcher, &QFutureWatcherBase::finished, this,
        &ZoteroSync::deletedDocumentsFinished);
    connect(&m_fileWatcher, &QFileSystemWatcher::fileChanged, this, &ZoteroSync::waitStart);
    connect(&m_timer, &QTimer::timeout, this, &ZoteroSync::startSync);
}

ZoteroSync::~ZoteroSync()
{
    m_stop = true;
    if (m_plugin)
        m_plugin->setCancel(true);
    // The passes use this object and the plug-in: they end early and nothing more is applied.
    m_newDocumentsWatcher.disconnect(this);
    m_existingDocumentsWatcher.disconnect(this);
    m_deletedDocumentsWatcher.disconnect(this);
    m_deletedDocumentsWatcher.waitForFinished();
    m_existingDocumentsWatcher.waitForFinished();
    m_newDocumentsWatcher.waitForFinished();
    if (m_duplicateFinder)
        m_duplicateFinder->waitForFinished();
    if (m_plugin)
        m_syncMutex.unlock();
}

QString ZoteroSync::getZoteroLibraryName()
{
    return ZoteroLibraryName;
}

RemoteDataStore *ZoteroSync::remoteDataStore() const
{
    return qobject_cast<RemoteDataStore *>(m_store.data());
}

void ZoteroSync::setDuplicateFinder(std::unique_ptr<SearchEngineDuplicateFinder> finder)
{
    m_duplicateFinder = std::move(finder);
}

QDateTime ZoteroSync::now() const
{
    // Whole seconds: the store keeps synchronisation and modification times in seconds, and
    // equal times mean "not edited since".
    const QDateTime time = m_clock ? m_clock() : QDateTime::currentDateTime();
    return QDateTime::fromSecsSinceEpoch(time.toSecsSinceEpoch());
}

bool ZoteroSync::isDatabaseSupported()
{
    const QFileInfo info(m_sqlitePath);
    if (info.isFile() && info.isReadable()) {
        ZoteroImportPlugin check;
        QFile file(m_sqlitePath);
        if (check.isDatabaseSupported(&file))
            return true;
    }
    m_enabled = false;
    LOG_STANDARD << "Zotero file doesn't exist or is not from a valid Zotero version";
    return false;
}

bool ZoteroSync::setSqlitePath(const QString &path)
{
    if (!m_sqlitePath.isEmpty() && !m_fileWatcher.files().isEmpty())
        m_fileWatcher.removePaths(m_fileWatcher.files());
    // The same file spelt otherwise is no other database: taken for one, every item would be
    // offered as new again.
    const auto fileOf = [](const QString &name) {
        const QString canonical = QFileInfo(name).canonicalFilePath();
        return canonical.isEmpty() ? QDir::cleanPath(name) : canonical;
    };
    m_sqlitePathChanged = m_sqlitePath != path && fileOf(m_sqlitePath) != fileOf(path);
    m_sqlitePath = path;
    return m_sqlitePathChanged;
}

void ZoteroSync::watchFile()
{
    if (m_sqlitePath.isEmpty())
        return;
    // Zotero writes through a write-ahead log; the database file changes only at checkpoints.
    QStringList paths { m_sqlitePath };
    if (QFileInfo::exists(m_sqlitePath + u"-wal"_s))
        paths.append(m_sqlitePath + u"-wal"_s);
    for (const QString &path : std::as_const(paths)) {
        if (!m_fileWatcher.files().contains(path))
            m_fileWatcher.addPath(path);
    }
}

void ZoteroSync::setEnabledStartup(bool enabled)
{
    if (enabled && !isDatabaseSupported())
        return;
    m_enabled = enabled;
    watchFile();
    if (enabled) {
        m_timer.setInterval(m_delay * 1000);
        m_timer.start();
    }
}

void ZoteroSync::setEnabled(bool enabled)
{
    if (!enabled) {
        if (!m_fileWatcher.files().isEmpty())
            m_fileWatcher.removePaths(m_fileWatcher.files());
        // A start already waiting would run after the user switched the synchronisation off.
        m_timer.stop();
        m_enabled = false;
        return;
    }
    if (!isDatabaseSupported())
        return;
    if (m_sqlitePathChanged && m_store) {
        // Another database numbers its items anew: the recorded item ids name none of its
        // items, so the documents they lead to would be overwritten with unrelated items or
        // removed as deleted. They stay as they are; the new database's items are offered as
        // new, and those the library holds already are found as duplicates and not added.
        m_store->clearZoteroDocumentInformation();
        m_store->setZoteroLastSync(QDateTime::fromSecsSinceEpoch(0, Qt::UTC));
    }
    const bool start = !m_enabled || m_sqlitePathChanged;
    m_sqlitePathChanged = false;
    m_enabled = true;
    if (start) {
        startSync();
        watchFile();
    }
}

void ZoteroSync::waitStart()
{
    if (!m_enabled)
        return;
    // A file replaced by a rename leaves the watch list.
    watchFile();
    m_timer.setInterval(m_delay * 1000);
    m_timer.start();
}

void ZoteroSync::startSync()
{
    LOG_STANDARD << "Start Zotero Sync" << QDateTime::currentDateTime().toString(Qt::TextDate);
    if (!m_syncMutex.tryLock()) {
        if (m_enabled) {
            m_timer.setInterval(m_delay * 1000);
            m_timer.start();
        }
        return;
    }
    // The window hands over its library while it is still opening, before it has groups: its
    // library group is taken at the first run, and a run that finds none comes again later.
    if (!m_group && m_store)
        m_group = m_store->libraryGroup();
    if (!m_store || !m_group) {
        m_syncMutex.unlock();
        if (m_store && m_enabled) {
            m_timer.setInterval(m_delay * 1000);
            m_timer.start();
        }
        return;
    }
    Q_EMIT syncStarted();
    m_syncClock.start();
    m_runRead = false;
    m_documentsCount = 0;
    m_runTime = now();
    m_plugin = std::make_unique<ZoteroImportPlugin>();
    // The bookkeeping is read here, on the thread that owns the store's connection.
    const QDateTime lastSync = m_store->getZoteroLastSync();
    const QList<int> recorded = m_store->getAllQuilleryZoteroIds().keys();
    const QSet<int> recordedIds(recorded.cbegin(), recorded.cend());
    m_newDocumentsWatcher.setFuture(QtConcurrent::run(
        [this, lastSync, recordedIds] { return syncNewDocuments(lastSync, recordedIds); }));
}

ZoteroSync::NewItems ZoteroSync::syncNewDocuments(
    const QDateTime &lastSync, const QSet<int> &recordedIds)
{
    NewItems result;
    LOG_STANDARD << "Last Zotero sync:" << lastSync.toString(Qt::TextDate);
    if (lastSync.isValid())
        m_plugin->setUpdateSince(lastSync);
    // Items added in the same second as the newest one read last time come again; those
    // already taken over are passed by.
    m_plugin->setSkippedItemIds(recordedIds);
    const QFileInfo info(m_sqlitePath);
    if (m_sqlitePath.isEmpty() || !info.isFile() || !info.isReadable())
        return result;
    QFile file(m_sqlitePath);
    const QList<Document::Pointer> documents = m_plugin->openAndImportDocuments(&file);
    if (m_stop)
        return {};
    if (!m_plugin->importSuccess())
        return result;
    result.read = true;
    result.collectionNames = m_plugin->getFirstLevelCollections();
    if (m_plugin->readFailed()) {
        result.read = false;
        return result;
    }
    LOG_STANDARD << "ZoteroSync number of documents:" << documents.size();
    if (!documents.isEmpty())
        result.documents = m_plugin->getDocumentsCollections();
    return result;
}

void ZoteroSync::newDocumentsFinished()
{
    const NewItems items = m_newDocumentsWatcher.result();
    m_runRead = items.read;
    if (items.read)
        m_collectionNames = items.collectionNames;
    QList<Document::Pointer> documents;
    documents.reserve(items.documents.size());
    for (auto it = items.documents.cbegin(); it != items.documents.cend(); ++it)
        documents.append(it->document);
    DuplicateFinderJob *job = m_duplicateFinder->findDuplicates(documents);
    connect(job, &WorkerJob::finished, this, [this, job] {
        newDocumentsDuplicateSearchFinished(job);
        job->deleteLater();
    });
    job->start();
}

void ZoteroSync::newDocumentsDuplicateSearchFinished(DuplicateFinderJob *job)
{
    const NewItems items = m_newDocumentsWatcher.result();
    QHash<Document::Pointer, Document::Pointer> duplicates;
    const auto results = job->results();
    for (const SearchEngineDuplicateFinder::DuplicateResult &result : results) {
        if (result.candidates.isEmpty())
            continue;
        const Document::Pointer &candidate = result.candidates.first();
        if (candidate && candidate->group() == m_group.data())
            duplicates.insert(result.document, candidate);
    }
    addDocuments(items.documents, duplicates);

    QList<RecordedItem> notModified;
    if (m_store) {
        const QList<LocalDataStore::ZoteroQuillery> rows = m_store->getZoteroNotModified();
        notModified.reserve(rows.size());
        for (const LocalDataStore::ZoteroQuillery &row : rows) {
            // In UTC: the pass compares it with every item's time of change.
            notModified.append({ row.zoteroId, row.uuid,
                QDateTime::fromSecsSinceEpoch(row.lastSyncTime.toSecsSinceEpoch(), Qt::UTC) });
        }
    }
    // Without a record of collection changes only a full read finds an item that moved.
    const bool readAll = !m_plugin->tracksCollectionChanges();
    m_existingDocumentsWatcher.setFuture(QtConcurrent::run(
        [this, notModified, readAll] { return syncExistingDocuments(notModified, readAll); }));
}

void ZoteroSync::addDocuments(
    const QMultiHash<QString, ZoteroImportPlugin::DocumentZotero> &documents,
    const QHash<Document::Pointer, Document::Pointer> &duplicates)
{
    if (!m_store || !m_group)
        return;
    const DataStore::Transaction transaction(m_store);
    Filter *library = returnFilterOfName(ZoteroLibraryName);
    m_documentsCount = 0;
    QSet<int> recorded;
    const DocumentCopyMovePolicy policy(nullptr);
    const QList<QString> names = documents.uniqueKeys();
    for (const QString &name : names) {
        Filter *folder = returnFilterOfName(name);
        QList<Document::Pointer> toFile;
        const QList<ZoteroImportPlugin::DocumentZotero> entries = documents.values(name);
        for (const ZoteroImportPlugin::DocumentZotero &entry : entries) {
            if (const Document::Pointer duplicate = duplicates.value(entry.document)) {
                toFile.append(duplicate);
            } else {
                toFile.append(entry.document);
                ++m_documentsCount;
            }
        }
        policy.addToFilter(toFile, folder, nullptr);
        if (folder != library)
            policy.addToFilter(toFile, library, nullptr);
        for (const ZoteroImportPlugin::DocumentZotero &entry : entries) {
            if (recorded.contains(entry.zoteroId))
                continue;
            m_store->insertZoteroDocumentInformation(
                entry.document->fieldValue<QString>(Document::UuidField), entry.zoteroId,
                m_runTime);
            entry.document->setFieldValue(Document::ModifiedField, m_runTime);
            recorded.insert(entry.zoteroId);
        }
    }
}

QList<ZoteroSync::DocumentHashesUpdate> ZoteroSync::syncExistingDocuments(
    const QList<RecordedItem> &notModified, bool readAll)
{
    QList<DocumentHashesUpdate> result;
    if (!m_plugin->isOpenDatabase() || !m_plugin->importSuccess())
        return result;
    const QDateTime epoch = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    // A renamed or moved collection changes the folders and tags of items that did not change.
    const QDateTime collectionsChanged = m_plugin->collectionsModifiedDateTime();
    for (const RecordedItem &item : notModified) {
        if (m_stop)
            return {};
        // Times are whole seconds: an item changed in the second of the last synchronisation
        // is read again.
        const bool readInFull = readAll
            || (collectionsChanged.isValid() && collectionsChanged >= item.lastSync);
        const QDateTime since = readInFull ? epoch : item.lastSync.addSecs(-1);
        const QHash<Document::Field, QVariant> fields = m_plugin->readDocument(item.zoteroId, since);
        // A failed read changes nothing; an item gone from Zotero is left to the deleted-item
        // pass instead of being filed into the folders of the item read before it.
        if (m_plugin->readFailed())
            return {};
        if (!fields.isEmpty())
            result.append(
                { item.uuid, fields, m_plugin->getCollectionsFirstLevel(), item.lastSync });
    }
    return m_stop ? QList<DocumentHashesUpdate>() : result;
}

void ZoteroSync::existingDocumentsFinished()
{
    updateDocuments(m_existingDocumentsWatcher.result());
    const QHash<int, QString> recorded
        = m_store ? m_store->getAllQuilleryZoteroIds() : QHash<int, QString>();
    m_deletedDocumentsWatcher.setFuture(
        QtConcurrent::run([this, recorded] { return syncDeletedDocuments(recorded); }));
}

void ZoteroSync::updateDocuments(const QList<ZoteroSync::DocumentHashesUpdate> &updates)
{
    if (!m_store || !m_group || updates.isEmpty())
        return;
    const DataStore::Transaction transaction(m_store);
    Filter *library = returnFilterOfName(ZoteroLibraryName);
    const DocumentCopyMovePolicy policy(nullptr);
    for (const DocumentHashesUpdate &update : updates) {
        const Document::Pointer document = m_store->documentFromUuid(update.uuid);
        if (!document)
            continue;
        // Edited here while the item was read: the user's edit wins, and the document no
        // longer follows Zotero.
        if (update.lastSync.isValid()
            && document->fieldValue<QDateTime>(Document::ModifiedField) > update.lastSync)
            continue;
        const bool refile = zoteroFoldersOf(document) != desiredFolders(update.collections);
        // A document that already holds what Zotero has keeps its synchronisation time: an
        // unchanged library costs no writes.
        if (!refile && !changesFields(document, update.fields))
            continue;
        for (auto it = update.fields.cbegin(); it != update.fields.cend(); ++it)
            document->setFieldValue(it.key(), it.value());
        // Refiled only when its collections changed: the same folders in the end, without
        // taking every document of a large library out of them and back in on every run.
        if (refile) {
            removeDocumentFromAllZoteroFilters(document);
            for (const QString &name : update.collections) {
                policy.addToFilter({ document }, returnFilterOfName(name), nullptr);
                policy.addToFilter({ document }, library, nullptr);
            }
        }
        m_store->setLastZoteroSync(update.uuid, m_runTime);
        document->setFieldValue(Document::ModifiedField, m_runTime);
    }
}

QSet<Filter *> ZoteroSync::zoteroFoldersOf(const Document::Pointer &document) const
{
    QSet<Filter *> folders;
    const QList<Filter *> children = m_group->childFilters();
    for (Filter *child : children) {
        if (child->documentRemovalType() != 0 && filterName(child).startsWith(ZoteroPrefix)
            && child->accepts(document))
            folders.insert(child);
    }
    return folders;
}

QSet<Filter *> ZoteroSync::desiredFolders(const QStringList &collections)
{
    QSet<Filter *> folders;
    for (const QString &name : collections) {
        folders.insert(returnFilterOfName(name));
        folders.insert(returnFilterOfName(ZoteroLibraryName));
    }
    return folders;
}

void ZoteroSync::removeDocumentFromAllZoteroFilters(const Document::Pointer &document)
{
    const QList<Filter *> children = m_group->childFilters();
    for (Filter *child : children) {
        if (child->documentRemovalType() != 0 && filterName(child).startsWith(ZoteroPrefix))
            child->stopAccepting({ document });
    }
}

QSet<QString> ZoteroSync::syncDeletedDocuments(const QHash<int, QString> &recorded)
{
    QSet<QString> result;
    if (m_stop || !m_plugin->isOpenDatabase() || !m_plugin->importSuccess())
        return result;
    // Ids of a failed read are never compared with the recorded ones.
    const std::optional<QSet<int>> ids = m_plugin->getAllZoteroIds();
    if (!ids)
        return result;
    for (auto it = recorded.cbegin(); it != recorded.cend(); ++it) {
        if (!ids->contains(it.key()))
            result.insert(it.value());
    }
    return result;
}

void ZoteroSync::deletedDocumentsFinished()
{
    deleteDocuments(m_deletedDocumentsWatcher.result());
    finishSync();
}

void ZoteroSync::deleteDocuments(const QSet<QString> &uuids)
{
    if (!m_store || uuids.isEmpty())
        return;
    const DataStore::Transaction transaction(m_store);
    for (const QString &uuid : uuids) {
        // A bookkeeping read that fails answers "changed": the document stays.
        if (m_store->hasChangedSinceZoteroSync(uuid))
            continue;
        if (const Document::Pointer document = m_store->documentFromUuid(uuid))
            Group::removeFromParentGroup({ document });
    }
}

void ZoteroSync::finishSync()
{
    m_delay = int(m_syncClock.elapsed() / 1000) * m_delayFactor;
    // A run that could not read the database leaves the folders and the last-run time alone.
    const bool read = m_plugin && m_plugin->importSuccess() && m_runRead;
    if (read && m_group) {
        for (const QString &name : std::as_const(m_collectionNames))
            returnFilterOfName(name);
        const QList<Filter *> children = m_group->childFilters();
        for (Filter *child : children) {
            const QString name = filterName(child);
            if (name.startsWith(ZoteroPrefix) && !m_collectionNames.contains(name)
                && name != ZoteroLibraryName)
                child->remove();
        }
    }
    if (m_delay < m_minimumDelay)
        m_delay = m_minimumDelay;
    if (m_delay > m_maximumDelay)
        m_delay = m_maximumDelay;
    if (read && m_store)
        m_store->setZoteroLastSync(m_plugin->getLastSyncedDateTime());
    m_plugin.reset();
    m_syncMutex.unlock();
    Q_EMIT syncFinished(m_documentsCount);
    if (m_store)
        ImportExportEventUtils::recordImport(
            m_store->eventLog(), u"zotero"_s, m_documentsCount, u"zotero-sync"_s);
}

Filter *ZoteroSync::returnFilterOfName(const QString &name)
{
    const QList<Filter *> children = m_group->childFilters();
    for (Filter *child : children) {
        if (filterName(child).toLower() == name.toLower())
            return child;
    }
    const DataStore::Transaction transaction(m_store);
    // Owned by the store, as the folders it loads are.
    auto *folder = new Folder(name, m_group, m_store, m_store);
    m_group->addFolder(folder);
    return folder;
}
