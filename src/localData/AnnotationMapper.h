#pragma once

#include "Annotation.h"
#include "MapperBase.h"
#include "PdfRect.h"

#include <shared/DebugLog.h>

#include <QHash>
#include <QMultiHash>
#include <QMultiMap>
#include <QPair>
#include <QSet>
#include <QSharedPointer>
#include <QString>

#include <type_traits>

class PdfHighlight;
class PdfNote;
class SqlErrorHandler;
class SqliteDatabase;

// Moves PDF notes and highlights, with their rectangles and sync rows, between memory and the
// library database. Holds no records. Used on the connection's thread.
//
// A sync status is a RemoteEnums::RemoteStatusType value passed as int (this library sits below
// the one that declares it); it is stored by its key name and read back without regard to case.
class AnnotationMapper final : public MapperBase
{
public:
    AnnotationMapper(SqliteDatabase *database, SqlErrorHandler *handler);

    // Empty for a type without a table: a statement on it then fails and is reported.
    QString annotationTableName(Annotation::Type type) const;
    QString syncInfoTableName(Annotation::Type type) const;

    // Replaces the stored rows of the annotation's UUID, all in one transaction. False, with the
    // stored rows untouched, for a null annotation, an invalid highlight or a failed statement.
    bool save(const QSharedPointer<Annotation> &annotation, int documentId);
    bool saveUpdatedNote(const QSharedPointer<PdfNote> &note);
    // Removes the note or highlight rows of the UUID; false, with nothing removed, on a failure.
    bool removeLocalData(const QString &uuid);

    QSet<QString> annotationIdsForFile(const QString &fileHash);
    QSet<QString> annotationIdsForDocument(int documentId);
    // Leaves the outputs alone and returns false when the UUID has no row of that type.
    bool getDocumentIdAndHashForAnnotation(
        const QString &uuid, Annotation::Type type, int *documentId, QString *fileHash);

    // Keyed by (documentId, fileHash). An object already in notes (or highlights) under a row's
    // UUID is returned as it is; new ones are added there. documentIds gets each UUID's document.
    QMultiHash<QPair<int, QString>, QSharedPointer<PdfNote>> fetchAllNotes(
        QHash<QString, int> *documentIds, QHash<QString, QSharedPointer<PdfNote>> *notes);
    QMultiHash<QPair<int, QString>, QSharedPointer<PdfHighlight>> fetchAllHighlights(
        QHash<QString, int> *documentIds, QHash<QString, QSharedPointer<PdfHighlight>> *highlights);
    // Rectangles by highlight id; values(id) lists them from the last stored to the first.
    QMultiMap<int, PdfRect> readHighlightRegions();

    bool saveNewSyncInfo(const QSharedPointer<Annotation> &annotation);
    // A revision of 0 keeps the stored one. ObjectRemoved also marks the local row unlinked.
    bool saveSyncInfo(const QString &uuid, Annotation::Type type, int status, quint64 revision);
    bool removeSyncInfo(const QString &uuid, Annotation::Type type);
    void removeSyncInfo(int documentId, Annotation::Type type);
    // An unknown stored status is logged and read as ObjectUnchanged. revisions may be null.
    void fetchSyncInfo(
        Annotation::Type type, QHash<QString, int> *statuses, QHash<QString, quint64> *revisions);
    // The same for a hash keyed to the status enumeration itself.
    template <typename Status>
    void fetchSyncInfo(
        Annotation::Type type, QHash<QString, Status> *statuses, QHash<QString, quint64> *revisions)
    {
        static_assert(std::is_enum_v<Status>);
        LOG_ASSERT(statuses, return );
        QHash<QString, int> read;
        fetchSyncInfo(type, &read, revisions);
        for (auto it = read.cbegin(); it != read.cend(); ++it)
            statuses->insert(it.key(), static_cast<Status>(it.value()));
    }

    // The stored text of a status; empty for a value outside the four known ones.
    static QString statusKey(int status);
    static Option<int> statusFromKey(const QString &key);
};
