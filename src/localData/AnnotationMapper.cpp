#include "AnnotationMapper.h"

#include "PdfHighlight.h"
#include "PdfNote.h"

#include <shared/DateUtils.h>
#include <shared/DebugLog.h>
#include <shared/SqlQuery.h>
#include <shared/SqlSavepoint.h>
#include <shared/SqliteDatabase.h>

#include <QList>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// The key names of RemoteEnums::RemoteStatusType, by value.
const std::array<QLatin1StringView, 4> StatusKeys = {
    "ObjectUnchanged"_L1,
    "ObjectCreated"_L1,
    "ObjectModified"_L1,
    "ObjectRemoved"_L1,
};
constexpr int ObjectUnchanged = 0;
constexpr int ObjectCreated = 1;
constexpr int ObjectRemoved = 3;

QDateTime toUtc(const QDateTime &time)
{
    return time.isValid() ? time.toUTC() : time;
}

} // namespace

AnnotationMapper::AnnotationMapper(SqliteDatabase *database, SqlErrorHandler *handler)
    : MapperBase(database, handler)
{
}

QString AnnotationMapper::annotationTableName(Annotation::Type type) const
{
    switch (type) {
    case Annotation::Highlight:
        return u"FileHighlights"_s;
    case Annotation::Note:
        return u"FileNotes"_s;
    }
    return QString();
}

QString AnnotationMapper::syncInfoTableName(Annotation::Type type) const
{
    switch (type) {
    case Annotation::Highlight:
        return u"RemoteFileHighlights"_s;
    case Annotation::Note:
        return u"RemoteFileNotes"_s;
    }
    return QString();
}

QString AnnotationMapper::statusKey(int status)
{
    return status >= 0 && status < int(StatusKeys.size()) ? QString(StatusKeys[status]) : QString();
}

Option<int> AnnotationMapper::statusFromKey(const QString &key)
{
    for (int i = 0; i < int(StatusKeys.size()); ++i) {
        if (key.compare(StatusKeys[i], Qt::CaseInsensitive) == 0)
            return i;
    }
    return {};
}

bool AnnotationMapper::save(const QSharedPointer<Annotation> &annotation, int documentId)
{
    LOG_ASSERT(!annotation.isNull(), return false);
    const bool isHighlight = annotation->type() == Annotation::Highlight;
    // Checked before anything is removed: an invalid highlight must not cost the stored one.
    if (isHighlight) {
        LOG_ASSERT(annotation->isValid(), return false);
    }

    SqlSavepoint unit(database());
    if (!unit.isActive() || !removeLocalData(annotation->uuid()))
        return false;

    if (annotation->type() == Annotation::Note) {
        SqlQuery *query = cachedQuery(
            u"INSERT INTO FileNotes (author, uuid, documentId, fileHash, page, x, y, note, "
            "createdTime, modifiedTime, unlinked) VALUES (:author, :uuid, :documentId, :hash, "
            ":pageNumber, :x, :y, :note, :createdTime, :modifiedTime, :unlinked)"_s);
        const PdfPoint position = annotation->position();
        const QString note = annotation->note();
        query->bindValue(":documentId", documentId);
        query->bindValue(":hash", annotation->fileHash());
        query->bindValue(":uuid", annotation->uuid());
        query->bindValue(":author", annotation->author());
        query->bindValue(":createdTime", toUtc(annotation->creationTime()));
        query->bindValue(":unlinked", annotation->isUnlinked());
        query->bindValue(":pageNumber", int(position.pageNumber()));
        query->bindValue(":x", position.point().x());
        query->bindValue(":y", position.point().y());
        query->bindValue(":note", note.isNull() ? u""_s : note);
        query->bindValue(":modifiedTime", toUtc(annotation->modificationTime()));
        if (!query->exec())
            return false;
        return unit.commit();
    }

    if (!isHighlight)
        return unit.commit();

    SqlQuery *insert = cachedQuery(
        u"INSERT INTO FileHighlights (author, uuid, documentId, fileHash, createdTime, unlinked) "
        "VALUES (:author, :uuid, :documentId, :hash, :createdTime, :unlinked)"_s);
    insert->bindValue(":documentId", documentId);
    insert->bindValue(":author", annotation->author());
    insert->bindValue(":uuid", annotation->uuid());
    insert->bindValue(":hash", annotation->fileHash());
    insert->bindValue(":createdTime", toUtc(annotation->creationTime()));
    insert->bindValue(":unlinked", annotation->isUnlinked());
    // Without a new row, the last inserted id would be another row's.
    if (!insert->exec())
        return false;
    const qint64 highlightId = database()->lastInsertRowId();

    SqlQuery *rect = cachedQuery(u"INSERT INTO FileHighlightRects (highlightId, page, x1, y1, x2, "
                                 "y2) VALUES (:highlightId, :pageNumber, :x1, :y1, :x2, :y2)"_s);
    rect->bindValue(":highlightId", highlightId);
    const QList<PdfRect> region = annotation->region();
    for (const PdfRect &r : region) {
        const QRectF area = r.rect();
        rect->bindValue(":pageNumber", int(r.pageNumber()));
        rect->bindValue(":x1", area.x());
        rect->bindValue(":y1", area.y());
        rect->bindValue(":x2", area.x() + area.width());
        rect->bindValue(":y2", area.y() + area.height());
        if (!rect->exec())
            return false;
    }
    return unit.commit();
}

bool AnnotationMapper::saveUpdatedNote(const QSharedPointer<PdfNote> &note)
{
    LOG_ASSERT(!note.isNull(), return false);
    SqlQuery *query = cachedQuery(u"UPDATE FileNotes SET note = :note, page = :page, x = :x, "
                                  "y = :y, modifiedTime = :modifiedTime WHERE uuid = :uuid"_s);
    const PdfPoint position = note->position();
    const QString text = note->note();
    query->bindValue(":note", text.isNull() ? u""_s : text);
    query->bindValue(":page", int(position.pageNumber()));
    query->bindValue(":x", position.point().x());
    query->bindValue(":y", position.point().y());
    query->bindValue(":modifiedTime", toUtc(note->modificationTime()));
    query->bindValue(":uuid", note->uuid());
    return query->exec();
}

bool AnnotationMapper::removeLocalData(const QString &uuid)
{
    static const QString statements[] = {
        u"DELETE FROM FileHighlightRects WHERE highlightId IN "
        "(SELECT id FROM FileHighlights WHERE uuid = :id)"_s,
        u"DELETE FROM FileHighlights WHERE uuid = :id"_s,
        u"DELETE FROM FileNotes WHERE uuid = :id"_s,
    };
    SqlSavepoint unit(database());
    if (!unit.isActive())
        return false;
    for (const QString &sql : statements) {
        SqlQuery *query = cachedQuery(sql);
        query->bindValue(":id", uuid);
        if (!query->exec())
            return false;
    }
    return unit.commit();
}

QSet<QString> AnnotationMapper::annotationIdsForFile(const QString &fileHash)
{
    QSet<QString> ids;
    SqlQuery *query = cachedQuery(u"SELECT uuid FROM FileNotes WHERE fileHash = :hash UNION "
                                  "SELECT uuid FROM FileHighlights WHERE fileHash = :hash"_s);
    query->bindValue(":hash", fileHash);
    if (query->exec()) {
        while (query->next())
            ids.insert(query->value(0).toString());
    }
    query->reset();
    return ids;
}

QSet<QString> AnnotationMapper::annotationIdsForDocument(int documentId)
{
    QSet<QString> ids;
    for (Annotation::Type type : { Annotation::Note, Annotation::Highlight }) {
        SqlQuery *query = cachedQuery(
            u"SELECT uuid FROM %1 WHERE documentId = :documentId"_s.arg(annotationTableName(type)));
        query->bindValue(":documentId", documentId);
        if (query->exec()) {
            while (query->next())
                ids.insert(query->value(0).toString());
        }
        query->reset();
    }
    return ids;
}

bool AnnotationMapper::getDocumentIdAndHashForAnnotation(
    const QString &uuid, Annotation::Type type, int *documentId, QString *fileHash)
{
    SqlQuery query(database());
    if (!query.prepare(u"SELECT documentId, fileHash FROM %1 WHERE uuid = :uuid"_s.arg(
            annotationTableName(type))))
        return false;
    query.bindValue(":uuid", uuid);
    if (!query.exec() || !query.next())
        return false;
    if (documentId)
        *documentId = query.value(0).toInt();
    if (fileHash)
        *fileHash = query.value(1).toString();
    return true;
}

QMultiHash<QPair<int, QString>, QSharedPointer<PdfNote>> AnnotationMapper::fetchAllNotes(
    QHash<QString, int> *documentIds, QHash<QString, QSharedPointer<PdfNote>> *notes)
{
    LOG_ASSERT(documentIds && notes, return {});
    QMultiHash<QPair<int, QString>, QSharedPointer<PdfNote>> result;
    SqlQuery query(database());
    if (!query.exec(u"SELECT documentId, fileHash, page, x, y, author, createdTime, modifiedTime, "
                    "uuid, note, unlinked FROM FileNotes"_s))
        return result;
    while (query.next()) {
        const int documentId = query.value(0).toInt();
        const QString fileHash = query.value(1).toString();
        const QString uuid = query.value(8).toString();
        documentIds->insert(uuid, documentId);
        QSharedPointer<PdfNote> note = notes->value(uuid);
        if (note.isNull()) {
            const PdfPoint position(query.value(2).toInt(),
                QPointF(query.value(3).toDouble(), query.value(4).toDouble()));
            note = QSharedPointer<PdfNote>::create(position, fileHash, query.value(5).toString(),
                DateUtils::utcTimeStampStringToDateTime(query.value(6)),
                DateUtils::utcTimeStampStringToDateTime(query.value(7)), uuid,
                query.value(9).toString(),
                query.value(10).toBool() ? Annotation::Unlinked : Annotation::Linked);
            notes->insert(uuid, note);
        }
        result.insert(qMakePair(documentId, fileHash), note);
    }
    return result;
}

QMultiHash<QPair<int, QString>, QSharedPointer<PdfHighlight>> AnnotationMapper::fetchAllHighlights(
    QHash<QString, int> *documentIds, QHash<QString, QSharedPointer<PdfHighlight>> *highlights)
{
    LOG_ASSERT(documentIds && highlights, return {});
    QMultiHash<QPair<int, QString>, QSharedPointer<PdfHighlight>> result;
    const QMultiMap<int, PdfRect> regions = readHighlightRegions();
    SqlQuery query(database());
    if (!query.exec(u"SELECT id, author, uuid, documentId, fileHash, createdTime, unlinked "
                    "FROM FileHighlights"_s))
        return result;
    while (query.next()) {
        const QString uuid = query.value(2).toString();
        const int documentId = query.value(3).toInt();
        const QString fileHash = query.value(4).toString();
        documentIds->insert(uuid, documentId);
        QSharedPointer<PdfHighlight> highlight = highlights->value(uuid);
        if (highlight.isNull()) {
            // The map lists a key's values newest first; the region keeps the stored order.
            QList<PdfRect> region = regions.values(query.value(0).toInt());
            std::reverse(region.begin(), region.end());
            highlight = QSharedPointer<PdfHighlight>::create(region, fileHash,
                query.value(1).toString(), DateUtils::utcTimeStampStringToDateTime(query.value(5)),
                query.value(6).toBool() ? Annotation::Unlinked : Annotation::Linked, uuid);
            highlights->insert(uuid, highlight);
        }
        result.insert(qMakePair(documentId, fileHash), highlight);
    }
    return result;
}

QMultiMap<int, PdfRect> AnnotationMapper::readHighlightRegions()
{
    QMultiMap<int, PdfRect> regions;
    SqlQuery query(database());
    if (!query.exec(
            u"SELECT highlightId, page, x1, y1, x2, y2 FROM FileHighlightRects ORDER BY id"_s))
        return regions;
    while (query.next()) {
        regions.insert(query.value(0).toInt(),
            PdfRect(query.value(1).toInt(),
                QPointF(query.value(2).toDouble(), query.value(3).toDouble()),
                QPointF(query.value(4).toDouble(), query.value(5).toDouble())));
    }
    return regions;
}

bool AnnotationMapper::saveNewSyncInfo(const QSharedPointer<Annotation> &annotation)
{
    LOG_ASSERT(!annotation.isNull(), return false);
    SqlQuery *query = cachedQuery(u"INSERT INTO %1 (uuid, status, revision) VALUES (:uuid, "
                                  ":status, 0)"_s.arg(syncInfoTableName(annotation->type())));
    query->bindValue(":uuid", annotation->uuid());
    query->bindValue(":status", statusKey(ObjectCreated));
    return query->exec();
}

bool AnnotationMapper::saveSyncInfo(
    const QString &uuid, Annotation::Type type, int status, quint64 revision)
{
    const QString key = statusKey(status);
    LOG_ASSERT(!key.isEmpty(), return false);
    SqlSavepoint unit(database());
    if (!unit.isActive())
        return false;
    SqlQuery *query = revision != 0
        ? cachedQuery(
            u"UPDATE %1 SET status = :status, revision = :revision WHERE uuid = :uuid"_s.arg(
                syncInfoTableName(type)))
        : cachedQuery(
            u"UPDATE %1 SET status = :status WHERE uuid = :uuid"_s.arg(syncInfoTableName(type)));
    query->bindValue(":status", key);
    if (revision != 0)
        query->bindValue(":revision", revision);
    query->bindValue(":uuid", uuid);
    if (!query->exec())
        return false;
    if (status != ObjectRemoved)
        return unit.commit();

    // A removed annotation stays stored, marked unlinked.
    SqlQuery *unlink = cachedQuery(
        u"UPDATE %1 SET unlinked = :true WHERE uuid = :uuid"_s.arg(annotationTableName(type)));
    unlink->bindValue(":true", true);
    unlink->bindValue(":uuid", uuid);
    if (!unlink->exec())
        return false;
    return unit.commit();
}

bool AnnotationMapper::removeSyncInfo(const QString &uuid, Annotation::Type type)
{
    SqlQuery *query
        = cachedQuery(u"DELETE FROM %1 WHERE uuid = :uuid"_s.arg(syncInfoTableName(type)));
    query->bindValue(":uuid", uuid);
    return query->exec();
}

void AnnotationMapper::removeSyncInfo(int documentId, Annotation::Type type)
{
    SqlQuery *query = cachedQuery(
        u"DELETE FROM %1 WHERE uuid IN (SELECT uuid FROM %2 WHERE documentId = :id)"_s.arg(
            syncInfoTableName(type), annotationTableName(type)));
    query->bindValue(":id", documentId);
    query->exec();
}

void AnnotationMapper::fetchSyncInfo(
    Annotation::Type type, QHash<QString, int> *statuses, QHash<QString, quint64> *revisions)
{
    LOG_ASSERT(statuses, return );
    SqlQuery query(database());
    if (!query.exec(u"SELECT uuid, status, revision FROM %1"_s.arg(syncInfoTableName(type))))
        return;
    while (query.next()) {
        const QString uuid = query.value(0).toString();
        const QString text = query.value(1).toString();
        const Option<int> status = statusFromKey(text);
        if (!status.isSet())
            LOG_STANDARD << "unknown sync status" << text << "of annotation" << uuid
                         << "read as ObjectUnchanged";
        statuses->insert(uuid, status.valueOr(ObjectUnchanged));
        if (revisions)
            revisions->insert(uuid, query.value(2).toULongLong());
    }
}
