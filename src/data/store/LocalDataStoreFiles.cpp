#include "LocalDataStore.h"

#include "AnnotationService.h"

#include <localData/AnnotationMapper.h>
#include <shared/DebugLog.h>
#include <shared/SqlQuery.h>
#include <shared/SqlQueryCache.h>
#include <shared/SqlSavepoint.h>
#include <shared/SqliteDatabase.h>
#include <shared/logging.h>

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QPair>

using namespace Qt::StringLiterals;

namespace {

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

void LocalDataStore::removeUnusedFiles()
{
    SqlTransaction transaction(m_database);
    struct Unused
    {
        QString hash;
        QUrl localUrl;
        // Another row that a document uses names the same file: its contents changed and it
        // was attached again. The row goes, but the file is not reported removed.
        bool pathInUse = false;
        QString storedUrl;
    };
    QList<Unused> unused;
    // The paths of the unused rows, as stored.
    QJsonArray paths;
    {
        SqlQuery select(m_database);
        if (!select.exec(u"SELECT hash, localUrl FROM Files WHERE NOT EXISTS (SELECT 1 FROM "
                         "DocumentFiles WHERE DocumentFiles.hash = Files.hash)"_s))
            return;
        while (select.next()) {
            const QString path = select.value(1).toString();
            unused.append({ select.value(0).toString(), QUrl::fromEncoded(path.toUtf8()), false,
                path });
            if (!path.isEmpty())
                paths.append(path);
        }
        if (select.hadError())
            return;
    }
    if (!paths.isEmpty()) {
        // Only the unused rows' paths are looked for among the used rows: the paths of every
        // used row, gathered once, took a quarter of a second in a library of 100,000 files.
        SqlQuery select(m_database);
        if (!select.prepare(u"SELECT localUrl FROM Files WHERE localUrl IN (SELECT value FROM "
                            "json_each(:paths)) AND EXISTS (SELECT 1 FROM DocumentFiles WHERE "
                            "DocumentFiles.hash = Files.hash)"_s))
            return;
        select.bindValue(":paths",
            QString::fromUtf8(QJsonDocument(paths).toJson(QJsonDocument::Compact)));
        if (!select.exec())
            return;
        QSet<QString> inUse;
        while (select.next())
            inUse.insert(select.value(0).toString());
        if (select.hadError())
            return;
        for (Unused &file : unused)
            file.pathInUse = !file.storedUrl.isEmpty() && inUse.contains(file.storedUrl);
    }
    SqlQuery remove(m_database, this);
    remove.prepare(u"DELETE FROM Files WHERE hash = :hash"_s);
    bool allRemoved = true;
    for (const Unused &file : std::as_const(unused)) {
        remove.bindValue(":hash", file.hash);
        if (!remove.exec())
            allRemoved = false;
        else if (!file.pathInUse)
            Q_EMIT fileRemoved(file.hash, file.localUrl);
    }
    // A row that could not go now is tried again later, at the latest when the library closes.
    m_filesMayBeUnused = !allRemoved;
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
