#include "SqliteSearchEngine.h"

#include "DocumentSearchParser.h"
#include "IndexDocumentTask.h"
#include "IndexFileTask.h"
#include "IndexingQueue.h"
#include "SearchTask.h"
#include "SqliteSearchJob.h"

#include <data/store/DataStore.h>
#include <data/store/LocalDataStore.h>
#include <data/store/ProfileDataDir.h>
#include <shared/DateUtils.h>
#include <shared/DebugLog.h>
#include <shared/Locations.h>
#include <shared/SqlQuery.h>
#include <shared/SqliteDatabase.h>
#include <shared/TaskThread.h>
#include <shared/UpdateTimer.h>
#include <textExtraction/FullTextCache.h>
#include <textExtraction/SqliteFullTextIndex.h>
#include <textExtraction/SqliteSearchIndex.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QSet>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

const QString documentIndexFileName = u"search-index.sqlite"_s;
const QString pageIndexFileName = u"pages-index.sqlite"_s;

// An index database and the files SQLite keeps beside it. They are moved aside at once and
// deleted on a worker thread: the file system takes a while to let go of a large index, and the
// caller is the window's thread. A file that cannot be moved is deleted here.
bool removeDatabaseFiles(const QString &path)
{
    bool removed = true;
    QStringList movedAside;
    for (const QString &suffix : { QString(), u"-journal"_s, u"-wal"_s, u"-shm"_s }) {
        const QString name = path + suffix;
        if (!QFileInfo::exists(name))
            continue;
        // rename() replaces a file left aside by an earlier run that ended before deleting it.
        const QString aside = name + u".removed"_s;
        if (::rename(QFile::encodeName(name).constData(), QFile::encodeName(aside).constData())
            == 0) {
            movedAside.append(aside);
            continue;
        }
        QFile file(name);
        if (!file.remove()) {
            LOG_STANDARD << "could not delete" << file.fileName() << file.errorString();
            removed = false;
        }
    }
    if (!movedAside.isEmpty()) {
        QThreadPool::globalInstance()->start([movedAside] {
            for (const QString &name : movedAside) {
                if (!QFile::remove(name))
                    LOG_STANDARD << "could not delete" << name;
            }
        });
    }
    return removed;
}

// The files of the library's documents, the list LocalDataStore::listKnownFiles() gives, read on
// a connection of the calling thread.
std::optional<QSet<QString>> readKnownFiles(const QString &libraryPath)
{
    SqliteDatabase database;
    if (!database.open(libraryPath, SqliteDatabase::ReadOnly))
        return std::nullopt;
    SqlQuery query(&database);
    if (!query.exec(
            u"SELECT localUrl FROM Files WHERE hash IN (SELECT DISTINCT(DocumentFiles.hash) "
            "FROM DocumentFiles)"_s))
        return std::nullopt;
    QSet<QString> paths;
    while (query.next()) {
        const QByteArray encoded = query.value(0).toByteArray();
        if (!encoded.isEmpty())
            paths.insert(QUrl::fromEncoded(encoded).toLocalFile());
    }
    return paths;
}

// The documents of a library file changed after the given time, on a connection of its own.
std::optional<QStringList> readDocumentsModifiedSince(
    const QString &libraryPath, const QString &indexPath, qint64 since)
{
    SqliteDatabase database;
    if (!database.open(libraryPath, SqliteDatabase::ReadOnly))
        return std::nullopt;
    // A synchronisation stores the server's documents with the server's times, which may lie
    // before the token: those the program ended before indexing are found by their absence.
    bool indexAttached = false;
    if (!indexPath.isEmpty()) {
        SqlQuery attach(&database);
        indexAttached = attach.prepare(u"ATTACH DATABASE :path AS documentIndex"_s)
            && attach.bindValue(":path", indexPath) && attach.exec();
    }
    SqlQuery query(&database);
    if (!query.prepare(indexAttached ? u"SELECT uuid FROM Documents WHERE modified > :modified "
                                       "OR uuid NOT IN (SELECT id FROM documentIndex.Documents)"_s
                                     : u"SELECT uuid FROM Documents WHERE modified > :modified"_s))
        return std::nullopt;
    query.bindValue(":modified", since);
    if (!query.exec())
        return std::nullopt;
    QStringList ids;
    while (query.next())
        ids.append(query.value(0).toString());
    // A step that failed part-way ended the list early.
    if (query.stepFailed())
        return std::nullopt;
    return ids;
}

} // namespace

QVector<QString> SqliteSearchEngine::PartialTexts::take(const QString &hash)
{
    QMutexLocker locker(&m_lock);
    return m_pages.take(hash);
}

void SqliteSearchEngine::PartialTexts::keep(const QString &hash, const QVector<QString> &pages)
{
    QMutexLocker locker(&m_lock);
    if (pages.isEmpty())
        m_pages.remove(hash);
    else
        m_pages.insert(hash, pages);
}

// Each document once, with the row of each id.
struct SqliteSearchEngine::PassBatch
{
    QList<IndexDocumentTask::Entry> entries;
    QHash<QString, qsizetype> rows;
};

SqliteSearchEngine::SqliteSearchEngine(QObject *parent)
    : SearchEngine(parent)
    , m_updateTimer(new UpdateTimer(this))
    , m_taskThread(new TaskThread(this))
    , m_cacheDirectory(Locations::cacheLocation() + u"/full-text"_s)
    , m_passBatch(std::make_unique<PassBatch>())
{
    qRegisterMetaType<QHash<QString, QString>>("QHash<QString,QString>");
    m_updateTimer->setMinimumDelay(100);
    m_updateTimer->setMaximumDelay(1000);
    connect(m_updateTimer, &UpdateTimer::update, this, &SqliteSearchEngine::updateInSlices);
    connect(m_taskThread, &TaskThread::taskQueued, this, &SqliteSearchEngine::taskQueued);
    connect(m_taskThread, &TaskThread::taskFinished, this, &SqliteSearchEngine::taskFinished);
}

SqliteSearchEngine::~SqliteSearchEngine()
{
    stopTaskThread();
    m_cache.reset();
    m_pageIndex.reset();
    m_documentIndex.reset();
}

void SqliteSearchEngine::setCacheDirectory(const QString &path)
{
    m_cacheDirectory = path;
}

void SqliteSearchEngine::stopTaskThread()
{
    m_taskThread->cancel();
    m_taskThread->wait();
    // A slice that finished before the cancel must not hand its rest to a later thread.
    m_fileCheck.reset();
    // Dropped like the tasks the thread dropped, with the pass's count and newest time, so that
    // no later token counts documents that were never written.
    *m_passBatch = {};
    m_slicedPassDocuments = 0;
    m_slicedPassNewest = QDateTime();
    m_storedReads.clear();
    m_storedWritten = 0;
    m_storedTotal = 0;
}

QString SqliteSearchEngine::libraryFilePath() const
{
    const auto *local = qobject_cast<const LocalDataStore *>(m_dataStore);
    const QString path = local && local->database() ? local->database()->filePath() : QString();
    return !path.isEmpty() && QFileInfo(path).isFile() ? path : QString();
}

void SqliteSearchEngine::setDataStore(DataStore *store)
{
    stopTaskThread();
    ++m_catchUpGeneration;
    m_catchUpRunning = false;
    m_dataStore = store;
    m_slicedPassDocuments = 0;
    m_slicedPassNewest = QDateTime();
    if (!m_dataStore) {
        delete m_indexingQueue; // a child; no event of it can be pending past this call
        m_indexingQueue = nullptr;
        m_documentIndex.reset();
        return;
    }
    auto *queue = new IndexingQueue(m_dataStore, this);
    delete m_indexingQueue;
    m_indexingQueue = queue;
    connect(
        m_indexingQueue, &IndexingQueue::queueUpdated, m_updateTimer, &UpdateTimer::scheduleUpdate);
    attachIndexes();
}

void SqliteSearchEngine::attachIndexes()
{
    const ProfileDataDir dataDir(m_dataStore);
    if (!dataDir.mkpath(u"."_s))
        LOG_STANDARD << "could not create the search index directory" << dataDir.dirPath();
    m_documentIndex = std::make_unique<SqliteSearchIndex>(dataDir.filePath(documentIndexFileName));
    m_pageIndex = std::make_unique<SqliteFullTextIndex>(dataDir.filePath(pageIndexFileName));
    m_cache = std::make_unique<FullTextCache>(m_cacheDirectory);

    const QByteArray token = m_documentIndex->lastIndexToken();
    bool ok = false;
    const qint64 seconds = (token.isEmpty() ? QByteArray("0") : token).toLongLong(&ok, 10);
    // The token holds the whole second of the newest change indexed, and the store lists what
    // changed after a time: from the second before it, a document changed later within that
    // same second, and not indexed before the program ended, is read again too.
    m_lastIndexTime = QDateTime::fromSecsSinceEpoch(ok && seconds > 1 ? seconds - 1 : 0, Qt::UTC);
    m_fileCheckPending = true;
    m_storedReadFailed = false;
    m_taskThread->start(QThread::InheritPriority);
    startCatchUp();
}

bool SqliteSearchEngine::startCatchUp()
{
    // What changed in the library while no engine followed it is read beside the window: on a
    // large library that read takes longer than a search, and the first search must not wait
    // for it. Until it answers, the index keeps its old token, so that nothing it finds can be
    // missed by the next start.
    const int generation = ++m_catchUpGeneration;
    m_catchUpRunning = false;
    const QString libraryPath = libraryFilePath();
    // An index that never finished a pass is filled by the first pass itself, before the
    // search that starts it: a search must not run on an empty index.
    const qint64 since = m_lastIndexTime.isNull() ? 0 : m_lastIndexTime.toSecsSinceEpoch();
    if (since == 0 || libraryPath.isEmpty())
        return false;
    m_catchUpRunning = true;
    auto *watcher = new QFutureWatcher<std::optional<QStringList>>(this); // deletes itself
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        if (generation != m_catchUpGeneration)
            return;
        m_catchUpRunning = false;
        const std::optional<QStringList> ids = watcher->result();
        if (!ids) {
            // Unreadable beside the window: the next pass reads it through the store.
            m_storedReadFailed = true;
            m_updateTimer->scheduleUpdate();
            return;
        }
        m_lastIndexTime = QDateTime();
        if (m_indexingQueue)
            m_indexingQueue->queueDocumentIds(*ids);
        m_updateTimer->scheduleUpdate();
    });
    const QString indexPath = m_documentIndex && m_documentIndex->database()
        ? m_documentIndex->database()->filePath()
        : QString();
    watcher->setFuture(
        QtConcurrent::run(readDocumentsModifiedSince, libraryPath, indexPath, since));
    return true;
}

void SqliteSearchEngine::detachIndexes()
{
    stopTaskThread();
    m_cache.reset();
    m_pageIndex.reset();
    m_documentIndex.reset();
}

Document::Pointer SqliteSearchEngine::documentForKey(const QString &key) const
{
    return m_dataStore ? m_dataStore->documentFromUuid(key) : Document::Pointer();
}

bool SqliteSearchEngine::repairIndex()
{
    if (!m_dataStore)
        return false;
    LOG_STANDARD << "repairing the search indexes";
    const ProfileDataDir dataDir(m_dataStore);
    // The indexes are thrown away: their connections close without first copying what their
    // write-ahead logs hold into them. The task thread is done with them first.
    stopTaskThread();
    for (SqliteDatabase *database : { m_documentIndex ? m_documentIndex->database() : nullptr,
             m_pageIndex ? m_pageIndex->database() : nullptr }) {
        if (database && database->sqliteDatabaseHandle())
            sqlite3_db_config(
                database->sqliteDatabaseHandle(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    }
    detachIndexes();
    bool removed = removeDatabaseFiles(dataDir.filePath(documentIndexFileName));
    removed = removeDatabaseFiles(dataDir.filePath(pageIndexFileName)) && removed;
    attachIndexes();
    // The next pass reads the whole library into the new indexes.
    m_updateTimer->scheduleUpdate();
    return removed;
}

void SqliteSearchEngine::cancel()
{
    SearchEngine::cancel();
    m_taskThread->cancel();
}

void SqliteSearchEngine::waitForJobWork()
{
    if (isCanceled())
        stopTaskThread();
}

void SqliteSearchEngine::stop()
{
    stopTaskThread();
}

void SqliteSearchEngine::clearIndex()
{
    if (m_documentIndex)
        m_documentIndex->erase();
}

void SqliteSearchEngine::setupQueryParser(DocumentSearchParser *parser)
{
    parser->setSmartPrefixSearch(true);
}

SearchJob *SqliteSearchEngine::createSearchJob(
    const QList<SearchParameters> &query, QFlags<SearchEngine::SearchFlag> flags)
{
    if (!m_documentIndex)
        return nullptr;
    // The search task runs after the document tasks queued before it, so the changes are in
    // the index when it searches; nobody has to wait here for the files behind it.
    if (flags.testFlag(SearchEngine::UpdateIndexFirst))
        updateIndex();
    return new SqliteSearchJob(this, query, flags); // owned by the caller
}

Task::Pointer SqliteSearchEngine::startSearch(SqliteSearchJob *job,
    const QList<SearchParameters> &query, QFlags<SearchEngine::SearchFlag> flags)
{
    auto *search = new SearchTask(m_documentIndex.get(), m_pageIndex.get(), query, flags, job);
    const Task::Pointer task(search); // shared with the thread
    task->setPriority(0);
    // Runs after the file reads queued before it; when one of them fails, the index misses
    // documents until the store's pass that follows, and the search waits for that pass.
    if (flags.testFlag(SearchEngine::UpdateIndexFirst)) {
        for (const Task::Pointer &read : std::as_const(m_storedReads))
            search->addStoredRead(read.staticCast<const IndexStoredDocumentsTask>());
    }
    m_taskThread->enqueue(task);

    const Task::Pointer running = m_taskThread->pause();
    if (auto *fileTask = dynamic_cast<IndexFileTask *>(running.data())) {
        fileTask->giveWay();
        if (m_indexingQueue)
            m_indexingQueue->queueFiles({ fileTask->filePath() });
    }
    m_taskThread->resume();
    return task;
}

void SqliteSearchEngine::updateIndex()
{
    update(false);
}

void SqliteSearchEngine::updateInSlices()
{
    m_passSliceScheduled = false;
    update(true);
}

void SqliteSearchEngine::update(bool bounded)
{
    if (!m_dataStore || !m_indexingQueue || !m_documentIndex)
        return;
    QSet<QString> changed = m_indexingQueue->changedDocumentIds();
    Task::Pointer stored;
    if (!m_lastIndexTime.isNull() && !m_catchUpRunning) {
        if (canReadLibraryFile()) {
            // The whole library on the first pass, read on the task thread. The changes below
            // go through the store after it, which may hold them newer than the file; the file
            // has every change of a large set by now.
            const qint64 since = DateUtils::dateTimeToUnixTimestamp(m_lastIndexTime);
            stored = queueStoredDocuments(since, {});
            if (since == 0 && changed.size() >= LargePassDocuments)
                changed.clear();
        } else {
            const QStringList modified = m_dataStore->documentsModifiedSince(m_lastIndexTime, {});
            for (const QString &id : modified)
                changed.insert(id);
        }
        m_lastIndexTime = QDateTime();
    } else if (changed.size() >= LargePassDocuments && canReadLibraryFile()) {
        stored = queueStoredDocuments(0, changed);
        changed.clear();
    }

    // Copying a document's fields for the index costs about a tenth of a millisecond: a pass
    // over a few hundred held the window. A read of the library file takes them all beside it.
    QStringList leftOver;
    QElapsedTimer clock;
    clock.start();
    const qint64 sliceNs = qint64(m_passSliceMilliseconds) * 1000000;
    QDateTime newest;
    // The pass's documents go to the index in batches, each a segment of the full-text index
    // where a task a document wrote one each, which later merges paid for. A pass in slices
    // gathers its slices' documents into the batch and hands it over with its last slice.
    const auto add = [this](const QString &id, QHash<Document::Field, QVariant> fields) {
        // A document changed again between two slices: its fields of now replace the earlier.
        PassBatch &batch = *m_passBatch;
        if (const auto held = batch.rows.constFind(id); held != batch.rows.cend()) {
            batch.entries[*held].fields = std::move(fields);
            return;
        }
        batch.rows.insert(id, batch.entries.size());
        batch.entries.append({ id, std::move(fields) });
        if (batch.entries.size() >= IndexStoredDocumentsTask::DocumentsPerSlice)
            queuePassBatch();
    };
    for (auto it = changed.cbegin(); it != changed.cend(); ++it) {
        if (bounded && !stored && it != changed.cbegin() && clock.nsecsElapsed() >= sliceNs) {
            leftOver.reserve(changed.size());
            for (; it != changed.cend(); ++it)
                leftOver.append(*it);
            break;
        }
        const QString &id = *it;
        const Document::Pointer document = m_dataStore->documentFromUuid(id);
        if (!document)
            continue;
        const QDateTime modified = document->fieldValue<QDateTime>(Document::ModifiedField);
        if (modified.isValid() && (newest.isNull() || modified > newest))
            newest = modified;
        add(id, document->fields());
    }
    const QSet<QString> removed = m_indexingQueue->removedDocumentIds();
    for (const QString &id : removed) {
        // Taken out of the library and put back before this pass (a merge undone and done
        // again): it stays in the index, with the fields it has now.
        if (const Document::Pointer document = m_dataStore->documentFromUuid(id)) {
            if (!changed.contains(id))
                add(id, document->fields());
            continue;
        }
        add(id, {});
    }
    if (leftOver.isEmpty())
        queuePassBatch();
    // A document left for the next slice may be older than those handed over: the token waits
    // for the slice that leaves none, so that a quit meanwhile leaves them to the catch-up.
    const int handedOver = int(changed.size() - leftOver.size() + removed.size());
    if (!m_slicedPassNewest.isNull() && (newest.isNull() || m_slicedPassNewest > newest))
        newest = m_slicedPassNewest;
    if (!leftOver.isEmpty()) {
        m_slicedPassDocuments += handedOver;
        m_slicedPassNewest = newest;
    } else if ((stored || handedOver > 0 || m_slicedPassDocuments > 0) && !m_catchUpRunning) {
        // Queued behind the pass's documents at the same priority, so it runs after them.
        auto *token = new IndexTokenTask(m_documentIndex.get(), newest,
            handedOver + std::exchange(m_slicedPassDocuments, 0)); // shared with the thread
        m_slicedPassNewest = QDateTime();
        if (stored)
            token->setStoredDocuments(stored.staticCast<const IndexStoredDocumentsTask>());
        // A read of an earlier pass that fails is taken from the store by a later pass: this
        // token must not pass the documents it missed before then.
        for (const Task::Pointer &read : std::as_const(m_storedReads)) {
            if (read != stored)
                token->addEarlierRead(read.staticCast<const IndexStoredDocumentsTask>());
        }
        m_taskThread->enqueue(Task::Pointer(token));
    }

    const QSet<QString> files = m_indexingQueue->changedDocumentFiles();
    for (const QString &path : files) {
        Task::Pointer task(new IndexFileTask(m_pageIndex.get(), path, m_cache.get(),
            &m_partialTexts)); // shared with the thread
        task->setPriority(-1);
        m_taskThread->enqueue(task);
    }

    if (m_fileCheckPending) {
        m_fileCheckPending = false;
        queueFileCheck(createFileCheck());
    }
    m_indexingQueue->clearQueue();
    if (!leftOver.isEmpty()) {
        m_indexingQueue->queueDocumentIds(leftOver);
        if (!std::exchange(m_passSliceScheduled, true))
            QTimer::singleShot(0, this, &SqliteSearchEngine::updateInSlices);
    }
}

void SqliteSearchEngine::queuePassBatch()
{
    m_passBatch->rows.clear();
    if (m_passBatch->entries.isEmpty())
        return;
    m_taskThread->enqueue(Task::Pointer(new IndexDocumentTask(
        m_documentIndex.get(), std::exchange(m_passBatch->entries, {})))); // shared with the thread
}

bool SqliteSearchEngine::canReadLibraryFile()
{
    auto *local = qobject_cast<LocalDataStore *>(m_dataStore);
    if (!local || m_storedReadFailed || libraryFilePath().isEmpty())
        return false;
    // What the store wrote last may still wait in its open transaction, which no other
    // connection sees.
    local->commitAutoTransaction();
    return !local->database()->hasActiveTransaction();
}

Task::Pointer SqliteSearchEngine::queueStoredDocuments(qint64 since, const QSet<QString> &ids)
{
    // What earlier slices took from the store is written before the file's newer read.
    queuePassBatch();
    auto *read = new IndexStoredDocumentsTask(m_documentIndex.get(), libraryFilePath(), since);
    const Task::Pointer task(read); // shared with the thread
    if (!ids.isEmpty())
        read->setDocumentIds(ids);
    // Each slice tells the window how far the pass has come. The thread is stopped before the
    // engine goes, and a read of a thread since stopped is no longer heard.
    read->setProgress([this, read](int written, int total) {
        QMetaObject::invokeMethod(
            this,
            [this, read, written, total] {
                if (isStoredRead(read))
                    storedDocumentsProgress(written, total);
            },
            Qt::QueuedConnection);
    });
    m_storedReads.append(task);
    m_taskThread->enqueue(task);
    return task;
}

bool SqliteSearchEngine::isStoredRead(const Task *task) const
{
    return std::any_of(m_storedReads.cbegin(), m_storedReads.cend(),
        [task](const Task::Pointer &read) { return read.data() == task; });
}

void SqliteSearchEngine::storedDocumentsProgress(int written, int total)
{
    m_storedWritten = written;
    m_storedTotal = total;
    emitIndexingProgress();
}

void SqliteSearchEngine::storedDocumentsFinished(const IndexStoredDocumentsTask *read)
{
    m_storedReads.removeIf([read](const Task::Pointer &task) { return task.data() == read; });
    m_completedIndexTasks += read->documentCount();
    m_storedWritten = 0;
    m_storedTotal = 0;
    if (read->isComplete() || read->isCanceled())
        return;
    // Its token task left the token alone: the next pass takes the same documents from the
    // store instead, and from then on every pass does.
    LOG_STANDARD << "could not read the library file for the search index; reading the store";
    m_storedReadFailed = true;
    if (read->isFiltered())
        m_indexingQueue->queueDocumentIds(
            QStringList(read->documentIds().cbegin(), read->documentIds().cend()));
    else
        m_lastIndexTime = QDateTime::fromSecsSinceEpoch(read->since(), Qt::UTC);
    m_updateTimer->scheduleUpdate();
}

void SqliteSearchEngine::emitIndexingProgress()
{
    const int completed = m_completedIndexTasks + m_storedWritten;
    Q_EMIT indexingProgressChanged(
        completed, completed + m_pendingIndexTasks + (m_storedTotal - m_storedWritten));
    if (m_pendingIndexTasks <= 0 && m_storedReads.isEmpty()) {
        m_pendingIndexTasks = 0;
        m_completedIndexTasks = 0;
        m_storedWritten = 0;
        m_storedTotal = 0;
    }
}

Task::Pointer SqliteSearchEngine::createFileCheck() const
{
    // A library kept in a file is listed on the task thread, on a connection of its own: a large
    // library takes long to list, and the search that starts the first pass must not wait.
    const QString libraryPath = libraryFilePath();
    if (libraryPath.isEmpty()) {
        return Task::Pointer(new CheckFilesIndexedTask(m_pageIndex.get(),
            m_dataStore->listKnownFiles(), m_cache.get())); // shared with the thread
    }
    return Task::Pointer(new CheckFilesIndexedTask(
        m_pageIndex.get(), [libraryPath] { return readKnownFiles(libraryPath); },
        m_cache.get())); // shared with the thread
}

void SqliteSearchEngine::queueFileCheck(const Task::Pointer &check)
{
    // Behind every search: the check only finds files to index again, nothing a search needs.
    check->setPriority(-1);
    connect(static_cast<CheckFilesIndexedTask *>(check.data()),
        &CheckFilesIndexedTask::filesNeedIndexing, m_indexingQueue, &IndexingQueue::queueFiles,
        Qt::QueuedConnection);
    m_fileCheck = check;
    m_taskThread->enqueue(check);
}

bool SqliteSearchEngine::isIndexTask(const Task::Pointer &task)
{
    return dynamic_cast<IndexDocumentTask *>(task.data())
        || dynamic_cast<IndexFileTask *>(task.data());
}

bool SqliteSearchEngine::isSearchTask(const Task::Pointer &task)
{
    return dynamic_cast<SearchTask *>(task.data());
}

bool SqliteSearchEngine::isIndexing() const
{
    if (m_busyTasks > 0 || m_catchUpRunning)
        return true;
    return m_indexingQueue
        && (!m_indexingQueue->changedDocumentIds().isEmpty()
            || !m_indexingQueue->removedDocumentIds().isEmpty()
            || !m_indexingQueue->changedDocumentFiles().isEmpty());
}

void SqliteSearchEngine::taskQueued(Task::Pointer task)
{
    if (!isSearchTask(task))
        ++m_busyTasks;
    if (isIndexTask(task))
        m_pendingIndexTasks += indexTaskDocuments(task);
}

int SqliteSearchEngine::indexTaskDocuments(const Task::Pointer &task)
{
    // A batch of documents counts as its documents, a file as one.
    if (const auto *documents = dynamic_cast<const IndexDocumentTask *>(task.data()))
        return documents->documentCount();
    return 1;
}

void SqliteSearchEngine::taskFinished(Task::Pointer task)
{
    // Queued before the count drops, so that the engine never looks idle between two slices;
    // a search queued while the slice ran goes first.
    if (task && task == m_fileCheck) {
        m_fileCheck.reset();
        if (const Task::Pointer rest
            = static_cast<CheckFilesIndexedTask *>(task.data())->continuation())
            queueFileCheck(rest);
    }
    if (!isSearchTask(task))
        m_busyTasks = qMax(0, m_busyTasks - 1);
    if (task && isStoredRead(task.data())) {
        storedDocumentsFinished(static_cast<const IndexStoredDocumentsTask *>(task.data()));
        emitIndexingProgress();
        return;
    }
    if (!isIndexTask(task))
        return;
    const int documents = indexTaskDocuments(task);
    m_pendingIndexTasks -= documents;
    m_completedIndexTasks += documents;
    emitIndexingProgress();
}
