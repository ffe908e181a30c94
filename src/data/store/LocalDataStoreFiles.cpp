#include "LocalDataStore.h"

#include "AnnotationService.h"

#include <localData/AnnotationMapper.h>
#include <shared/DebugLog.h>
#include <shared/SqlQuery.h>
#include <shared/SqlQueryCache.h>
#include <shared/SqlSavepoint.h>
#include <shared/SqliteDatabase.h>
#include <shared/logging.h>

#include <QElapsedTimer>
#include <QFutureWatcher>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPair>
#include <QSet>
#include <QTimer>
#include <QtConcurrent>

#include <algorithm>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The found unused rows are removed this many at a time, and further ones in the same turn until
// this much time is spent.
constexpr qsizetype UnusedFilesChunk = 200;
constexpr qint64 UnusedFilesSliceMs = 20;

QString encodedUrl(const QUrl &url)
{
    return QString::fromLatin1(url.toEncoded());
}

QList<int> readIds(SqliteDatabase *database, const QString &sql)
{
    QList<int> ids;
    SqlQuery query(database);
    if (!query.exec(sql))
        return ids;
    while (query.next())
        ids.append(query.value(0).toInt());
    return ids;
}

} // namespace

bool LocalDataStore::saveDocumentFiles(Document::Pointer document, int documentId)
{
    LOG_ASSERT(document, return false);
    LOG_ASSERT(m_queryCache, return false);
    handleUnlinkedFiles(document);
    const QList<DocumentFile> files = document->files();
    {
        // The old list goes only together with the new one: a document never loses its files
        // to a failed write, and the failure undoes nothing else of an open transaction.
        SqlSavepoint unit(m_database, this);
        if (!unit.isActive())
            return false;
        m_filesMayBeUnused = true;
        SqlQuery *remove = m_queryCache->cachedQuery(
            u"DELETE FROM DocumentFiles WHERE documentId = :documentId"_s);
        remove->bindValue(":documentId", documentId);
        if (!remove->exec())
            return false;

        SqlQuery *file = m_queryCache->cachedQuery(
            u"INSERT OR REPLACE INTO Files (hash, localUrl) VALUES (:hash, :localUrl)"_s);
        SqlQuery *link = m_queryCache->cachedQuery(
            u"INSERT INTO DocumentFiles (documentId, hash, remoteUrl, unlinked, "
            "downloadRestricted) VALUES (:documentId, :hash, :remoteUrl, :unlinked, "
            ":downloadRestricted)"_s);
        link->bindValue(":documentId", documentId);
        for (const DocumentFile &documentFile : files) {
            file->bindValue(":hash", documentFile.hash());
            file->bindValue(":localUrl", encodedUrl(documentFile.localFile()));
            link->bindValue(":hash", documentFile.hash());
            link->bindValue(":remoteUrl", encodedUrl(documentFile.remoteFile()));
            link->bindValue(":unlinked", documentFile.isUnlinked());
            link->bindValue(":downloadRestricted", documentFile.isDownloadRestricted());
            if (!file->exec() || !link->exec())
                return false;
        }
        if (!unit.commit())
            return false;
    }
    // Annotations follow the files the library holds, so only once the new list is written.
    unlinkAnnotationsForRemovedFiles(documentId, files);
    return true;
}

// The library holds one path per file: the other loaded documents holding a file whose path was
// just written take that path too, or a later save of their files would write their old one back.
void LocalDataStore::followSharedFilePaths(const Document::Pointer &document)
{
    for (const DocumentFile &saved : document->files()) {
        if (saved.hash().isEmpty() || saved.localFile().isEmpty())
            continue;
        for (const QString &uuid : documentsFromContentHash(saved.hash())) {
            const Document::Pointer other = documentFromUuid(uuid);
            if (!other || other == document || m_followingFilePaths.contains(other))
                continue;
            QList<DocumentFile> files = other->files();
            bool moved = false;
            for (DocumentFile &file : files) {
                if (file.hash() == saved.hash() && file.localFile() != saved.localFile()) {
                    file.setLocalFile(saved.localFile());
                    moved = true;
                }
            }
            if (!moved)
                continue;
            m_followingFilePaths.insert(other);
            other->setFiles(files);
            m_followingFilePaths.remove(other);
        }
    }
}

void LocalDataStore::handleUnlinkedFiles(Document::Pointer document)
{
    LOG_ASSERT(document, return );
    const QList<DocumentFile> files = document->files();
    QList<DocumentFile> linked;
    linked.reserve(files.size());
    for (const DocumentFile &file : files) {
        if (!file.isUnlinked())
            linked.append(file);
    }
    if (linked.size() != files.size())
        document->setFiles(linked);
}

void LocalDataStore::unlinkAnnotationsForRemovedFiles(
    int documentId, const QList<DocumentFile> &files)
{
    const Document::Pointer document = documentFromId(documentId);
    LOG_ASSERT(document, return );
    LOG_ASSERT(m_annotationService, return );

    const QSet<QString> stored = m_annotationMapper->annotationIdsForDocument(documentId);
    QHash<QString, Annotation::Pointer> annotations;
    for (const QString &uuid : stored)
        annotations.insert(uuid, m_annotationService->fetch(uuid));

    QSet<QString> kept;
    for (const DocumentFile &file : files) {
        if (file.isUnlinked())
            continue;
        const QSet<Annotation::Pointer> onFile
            = m_annotationService->annotationsForDocumentAndFile(document, file);
        for (const Annotation::Pointer &annotation : onFile) {
            kept.insert(annotation->uuid());
            annotations.insert(annotation->uuid(), annotation);
        }
    }

    for (const QString &uuid : stored) {
        if (kept.contains(uuid))
            continue;
        const Annotation::Pointer annotation = annotations.value(uuid);
        if (annotation && !annotation->isUnlinked())
            annotation->unlink();
    }
}

void LocalDataStore::removeAnnotationLinksTo(const QList<int> &documentIds)
{
    LOG_ASSERT(m_annotationService, return );
    SqlTransaction transaction(m_database);
    for (int documentId : documentIds)
        m_annotationService->documentRemoved(documentId);
}

std::optional<QList<LocalDataStore::UnusedFile>> LocalDataStore::findUnusedFiles(
    SqliteDatabase *database)
{
    QList<UnusedFile> unused;
    // The stored paths of the unused rows, beside them.
    QStringList storedUrls;
    QJsonArray paths;
    {
        SqlQuery select(database);
        if (!select.exec(u"SELECT hash, localUrl FROM Files WHERE NOT EXISTS (SELECT 1 FROM "
                         "DocumentFiles WHERE DocumentFiles.hash = Files.hash)"_s))
            return std::nullopt;
        while (select.next()) {
            const QString path = select.value(1).toString();
            unused.append({ select.value(0).toString(), QUrl::fromEncoded(path.toUtf8()), false });
            storedUrls.append(path);
            if (!path.isEmpty())
                paths.append(path);
        }
        if (select.hadError())
            return std::nullopt;
    }
    if (!paths.isEmpty()) {
        // Only the unused rows' paths are looked for among the used rows: the paths of every
        // used row, gathered once, took a quarter of a second in a library of 100,000 files.
        SqlQuery select(database);
        if (!select.prepare(u"SELECT localUrl FROM Files WHERE localUrl IN (SELECT value FROM "
                            "json_each(:paths)) AND EXISTS (SELECT 1 FROM DocumentFiles WHERE "
                            "DocumentFiles.hash = Files.hash)"_s))
            return std::nullopt;
        select.bindValue(
            ":paths", QString::fromUtf8(QJsonDocument(paths).toJson(QJsonDocument::Compact)));
        if (!select.exec())
            return std::nullopt;
        QSet<QString> inUse;
        while (select.next())
            inUse.insert(select.value(0).toString());
        if (select.hadError())
            return std::nullopt;
        for (qsizetype i = 0; i < unused.size(); ++i)
            unused[i].pathInUse = !storedUrls.at(i).isEmpty() && inUse.contains(storedUrls.at(i));
    }
    return unused;
}

void LocalDataStore::removeFoundFiles(const QList<UnusedFile> &unused)
{
    SqlTransaction transaction(m_database);
    // A row found unused may have been attached again since: it stays.
    SqlQuery remove(m_database, this);
    remove.prepare(u"DELETE FROM Files WHERE hash = :hash AND NOT EXISTS (SELECT 1 FROM "
                   "DocumentFiles WHERE DocumentFiles.hash = :hash)"_s);
    bool allRemoved = true;
    for (const UnusedFile &file : unused) {
        remove.bindValue(":hash", file.hash);
        if (!remove.exec())
            allRemoved = false;
        else if (m_database->lastQueryRowsModified() > 0 && !file.pathInUse)
            Q_EMIT fileRemoved(file.hash, file.localUrl);
    }
    // A row that could not go now is tried again later, at the latest when the library closes.
    m_filesMayBeUnused = !allRemoved;
}

void LocalDataStore::removeUnusedFiles()
{
    // Rows still waiting for their slice are found again here.
    ++m_unusedLookupSerial;
    // A look-up on a worker still running ends first: its connection must not outlive the
    // store's, and its rows would be found again here.
    if (m_unusedLookup.isValid())
        m_unusedLookup.waitForFinished();
    m_unusedLookup = {};
    m_unusedLookupAgain = false;
    SqlTransaction transaction(m_database);
    const std::optional<QList<UnusedFile>> unused = findUnusedFiles(m_database);
    if (unused)
        removeFoundFiles(*unused);
}

void LocalDataStore::lookUpUnusedFiles()
{
    if (!m_opened || !m_filesMayBeUnused)
        return;
    if (m_unusedLookup.isValid() && !m_unusedLookup.isFinished()) {
        m_unusedLookupAgain = true;
        return;
    }
    // A worker's connection sees only what is committed, and an in-memory library not at all:
    // such a look-up is done here, as it always was.
    if (m_filePath.isEmpty() || m_keptAsFound || m_database->hasActiveTransaction()
        || m_staleUnusedLookups >= 3) {
        m_staleUnusedLookups = 0;
        removeUnusedFiles();
        return;
    }
    m_unusedLookupAgain = false;
    m_unusedLookupMark = m_database->changeMark();
    auto *watcher = new QFutureWatcher<std::optional<QList<UnusedFile>>>(this);
    const int serial = ++m_unusedLookupSerial;
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, serial] {
        watcher->deleteLater();
        // A look-up waited for by the store itself, or followed by another, is done with.
        if (serial == m_unusedLookupSerial)
            unusedFilesFound();
    });
    m_unusedLookup = QtConcurrent::run([path = m_filePath]() -> std::optional<QList<UnusedFile>> {
        SqliteDatabase database;
        if (!database.open(path, SqliteDatabase::ReadOnly))
            return std::nullopt;
        SqlTransaction snapshot(&database);
        return findUnusedFiles(&database);
    });
    watcher->setFuture(m_unusedLookup);
}

void LocalDataStore::unusedFilesFound()
{
    if (!m_unusedLookup.isValid())
        return;
    const std::optional<QList<UnusedFile>> unused = m_unusedLookup.result();
    m_unusedLookup = {};
    if (!m_opened || !m_filesMayBeUnused)
        return;
    // The worker could not read the library: looked up here, as before.
    if (!unused) {
        removeUnusedFiles();
        return;
    }
    // The library changed while the worker read it: which rows are unused and which paths the
    // others name may have changed too, so it is read again (here after a few such reads).
    if (m_database->changeMark() != m_unusedLookupMark || m_unusedLookupAgain) {
        ++m_staleUnusedLookups;
        QMetaObject::invokeMethod(this, &LocalDataStore::lookUpUnusedFiles, Qt::QueuedConnection);
        return;
    }
    m_staleUnusedLookups = 0;
    // The rows go a slice at a time, each slice in a transaction of its own and about
    // UnusedFilesSliceMs long: in one turn, 20,000 rows held the window for 170 ms. What the
    // first slice holds goes at once, as before. A look-up begun meanwhile, the removal on this
    // thread and the library's closing take what is left over; a row found again goes only once, as
    // its removal tells.
    struct Slices
    {
        QList<UnusedFile> rows;
        qsizetype next = 0;
        bool failed = false;
        bool changed = false;
        SqliteDatabase::ChangeMark mark;
    };
    auto slices = std::make_shared<Slices>();
    slices->rows = *unused;
    const int serial = m_unusedLookupSerial;
    auto step = std::make_shared<std::function<void()>>();
    *step = [this, slices, serial, weakStep = std::weak_ptr<std::function<void()>>(step)] {
        if (!m_opened || m_filePath.isEmpty() || serial != m_unusedLookupSerial)
            return;
        // A change of the library between slices may have left rows unused that this list
        // lacks: the look-up that change asked for then still runs.
        slices->changed |= slices->next > 0 && m_database->changeMark() != slices->mark;
        QElapsedTimer clock;
        clock.start();
        {
            SqlTransaction transaction(m_database);
            do {
                const qsizetype count
                    = std::min<qsizetype>(UnusedFilesChunk, slices->rows.size() - slices->next);
                removeFoundFiles(slices->rows.mid(slices->next, count));
                slices->failed |= m_filesMayBeUnused;
                slices->next += count;
            } while (slices->next < slices->rows.size() && clock.elapsed() < UnusedFilesSliceMs);
        }
        slices->mark = m_database->changeMark();
        if (slices->next >= slices->rows.size()) {
            m_filesMayBeUnused = slices->failed || slices->changed;
            return;
        }
        m_filesMayBeUnused = true;
        if (const auto next = weakStep.lock())
            QTimer::singleShot(0, this, [next] { (*next)(); });
    };
    // Each slice holds the next one's turn; the last one lets the steps go.
    (*step)();
}

QSet<QString> LocalDataStore::listKnownFiles(bool *ok)
{
    QSet<QString> paths;
    SqlQuery query(m_database);
    bool read = query.exec(
        u"SELECT localUrl FROM Files WHERE hash IN (SELECT DISTINCT(DocumentFiles.hash) "
        "FROM DocumentFiles)"_s);
    while (read && query.next()) {
        const QByteArray encoded = query.value(0).toByteArray();
        if (!encoded.isEmpty())
            paths.insert(QUrl::fromEncoded(encoded).toLocalFile());
    }
    // A step that failed part way ends the rows as the last one would.
    if (read && query.hadError())
        read = false;
    if (!read)
        LOG_STANDARD << "the files of the library could not be read";
    if (ok)
        *ok = read;
    return paths;
}

QUrl LocalDataStore::getUrlFromHash(const QString &hash)
{
    SqlQuery query(m_database);
    query.prepare(u"SELECT localUrl FROM Files WHERE hash = :hash"_s);
    query.bindValue(":hash", hash);
    if (!query.exec() || !query.next())
        return QUrl();
    return QUrl::fromEncoded(query.value(0).toByteArray());
}

QList<int> LocalDataStore::documentsWithFiles()
{
    return readIds(m_database, u"SELECT DISTINCT(documentid) FROM DocumentFiles"_s);
}

QList<int> LocalDataStore::documentsWithSyncedFiles()
{
    return readIds(
        m_database, u"SELECT DISTINCT(documentId) FROM DocumentFiles WHERE remoteUrl != ''"_s);
}

void LocalDataStore::fileContentChanged(const QUrl &localUrl)
{
    qCWarning(lcShared).noquote()
        << "Not implemented yet: File attachment content change detected in"
        << u"\"%1\""_s.arg(localUrl.toString());
}
