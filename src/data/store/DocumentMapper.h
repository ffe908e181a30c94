#pragma once

#include <data/records/Document.h>
#include <data/records/DocumentFile.h>
#include <data/records/RemoteEnums.h>

#include <localData/MapperBase.h>
#include <shared/ThreadSafeLazyInitializer.h>

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVarLengthArray>
#include <QVariant>
#include <QVector>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

class SqlErrorHandler;
class SqlQuery;
class SqliteDatabase;

// Document ids from first to last, both included; by default every id.
struct DocumentIdRange
{
    int first = std::numeric_limits<int>::min();
    int last = std::numeric_limits<int>::max();
};

// Reads and writes documents in the library database: the Documents table with one column per
// scalar field, the list tables (keywords, tags, URLs, people, files), the sync rows and the
// folder links. Owned by the store and used on the connection's thread only (a full read also
// uses worker threads with connections of their own). Failed writes reach the error handler
// given at construction.
class DocumentMapper final : public MapperBase
{
public:
    struct ContributorField
    {
        Document::Field field = Document::NullField;
        const char *contribution = nullptr;
    };

    struct SyncData
    {
        int documentId = 0;
        quint64 remoteId = 0;
        int groupId = 0;
        RemoteEnums::RemoteStatusType status = RemoteEnums::ObjectUnchanged;
    };

    DocumentMapper(SqliteDatabase *database, SqlErrorHandler *errorHandler);

    // Column map of the scalar fields; built once per process, from any thread.
    static QHash<Document::Field, QString> scalarFields();
    // Empty for a field without a column of its own.
    static QString fieldColumnName(Document::Field field);
    // The five people fields and their stored contribution names, in a fixed order.
    static QVector<DocumentMapper::ContributorField> contributorFields();
    // Adds the missing field columns to Documents; existing columns are never changed.
    static void populateDocumentsTable(SqliteDatabase *database);
    // A new map owned by the caller; only the lazy initialiser calls it.
    static QHash<Document::Field, QString> *initScalarFields();

    using IdRange = DocumentIdRange;

    // Every document with its lists and files, in no defined order. Rows that cannot be read
    // are logged and skipped; unknown stored enumerator texts fall back to their defaults.
    // A library file of at least two slices is read in slices of ids on worker threads, each
    // with a read-only connection of its own; the documents are handed over unobserved. A
    // library of 10,000 gives each of eight readers a slice.
    static constexpr qsizetype DefaultDocumentsPerSlice = 1250;
    QList<QSharedPointer<Document>> fetchAllDocuments(
        qsizetype documentsPerSlice = DefaultDocumentsPerSlice);
    // The same without waiting on this thread for the slices, and with a library smaller than
    // two slices read whole on a worker too: done runs here, queued, when they are read (at the
    // next turn of the event loop for a library read on this mapper's connection). Nothing runs if
    // context is gone by then; the mapper must live as long as context. sliceRead, when given, runs
    // on a worker with each slice's documents as they come in, in the order done gets them, while
    // later slices are still read; never for documents read on this connection, which done gets in
    // place of any a call named after a failure.
    void fetchAllDocumentsLater(QObject *context,
        std::function<void(QList<QSharedPointer<Document>>)> done,
        qsizetype documentsPerSlice = DefaultDocumentsPerSlice,
        std::function<void(const QList<QSharedPointer<Document>> &)> sliceRead = {});
    // The documents of the range with their lists and files, read on this mapper's connection;
    // complete is set false when a statement failed and some rows may be missing.
    QList<QSharedPointer<Document>> fetchDocuments(
        const IdRange &range, bool *complete = nullptr);
    // Whether the last read on this mapper's connection missed rows of the documents' own
    // table (rather than of their lists).
    bool lastReadLostDocuments() const { return m_documentRowsLost; }
    // With listFields, each record gets room for exactly that many list fields set after it
    // (by document id), else for every list field.
    QHash<int, QSharedPointer<Document>> readDocuments(
        const IdRange &range = {}, const QHash<int, qsizetype> *listFields = nullptr);
    QHash<int, QStringList> readDocumentKeywords(
        const QString &table, const QString &column, const IdRange &range = {});
    QHash<QPair<int, Document::Field>, QList<QStringList>> readDocumentContributors(
        const IdRange &range = {});
    QHash<int, QList<QUrl>> readDocumentUrls(const IdRange &range = {});
    QHash<int, QList<DocumentFile>> readDocumentFiles(const IdRange &range = {});
    QSet<int> allIds() const;
    // Ids of documents modified strictly after time; every id for an invalid time.
    QList<int> documentsModifiedSince(const QDateTime &time);
    QString selectedDocumentsJoin(const QString &join, const QString &other) const;

    // Every write below is all or nothing, also inside a transaction the caller holds: a failed
    // one is undone alone (the caller's other writes stay), has reached the error handler and
    // is answered as a failure.

    // The new row id, or 0 when the document could not be stored (nothing of it is kept then).
    // The id is not set on the document.
    [[nodiscard]] int saveNewDocument(const QSharedPointer<Document> &document);
    // Writes the field's new value for each (document id, value) pair, each document's whole or
    // not at all: a list field replaces the document's list or leaves the old one. The ids whose
    // value was not written; an id below 1 stops the batch and is given back with those after it.
    [[nodiscard]] QList<int> saveField(
        Document::Field field, const QVector<QPair<int, QVariant>> &changes);
    // Runs query once per person, binding ":first" and ":last"; the caller binds the rest.
    // False at the first run that failed; the people after it are not written.
    static bool savePeopleList(const QList<QStringList> &people, SqlQuery *query);
    // The document's row with its lists, files, folder links and Zotero row, or none of them.
    [[nodiscard]] bool removeDocument(int id);
    [[nodiscard]] bool removeFromList(const char *table, const char *column, int id);

    [[nodiscard]] bool saveSyncInfo(const DocumentMapper::SyncData &data);
    [[nodiscard]] bool updateSyncStatus(
        int documentId, quint64 remoteId, RemoteEnums::RemoteStatusType status);
    [[nodiscard]] bool updateSyncStatus(int documentId, RemoteEnums::RemoteStatusType status);
    // The rows stay, with document id 0, so that the removal can still be sent by remote id.
    [[nodiscard]] bool markAsRemoved(int documentId);
    [[nodiscard]] bool removeSyncInfo(int documentId);
    [[nodiscard]] bool removeSyncInfoByGroupId(int groupId);
    [[nodiscard]] bool removeSyncInfoByRemoteId(quint64 remoteId);
    // An unknown stored status is logged and read as ObjectUnchanged. With rows given, only the
    // rows whose rowid is in that range, in order of rowid; complete is set false when the
    // statement failed and some rows may be missing.
    QVector<DocumentMapper::SyncData> fetchSyncInfo(
        const std::optional<IdRange> &rows = {}, bool *complete = nullptr);

    [[nodiscard]] bool linkDocumentAndFolder(int documentId, int folderId);
    [[nodiscard]] bool unlinkDocumentAndFolder(int documentId, int folderId);
    [[nodiscard]] bool unlinkFolder(int folderId);

private:
    // How a library file is read in slices of ids, each on a connection of its own.
    struct SlicePlan
    {
        QString path;
        QList<IdRange> ranges;
        QList<qsizetype> expected;
        qsizetype total = 0;
        int threads = 1;
    };
    // Empty when the library is read on this connection instead. A library of fewer than two
    // slices is one slice with smallOnWorker, otherwise read here.
    std::optional<SlicePlan> planSlices(qsizetype documentsPerSlice, bool smallOnWorker);
    // Any thread; empty when a slice could not be read whole.
    static std::optional<QList<QSharedPointer<Document>>> readSlices(const SlicePlan &plan,
        const std::function<void(const QList<QSharedPointer<Document>> &)> &sliceRead = {});

    static ThreadSafeLazyInitializer<QHash<Document::Field, QString>> m_scalarFields;
    // Prepares text, binds the range to ":first" and ":last" and runs it; a failure is noted in
    // m_readFailed.
    bool execRange(SqlQuery *query, const QString &text, const IdRange &range);
    // Clears the document's list and writes the new one; false at the first failed statement.
    static bool replaceList(SqlQuery *clear, SqlQuery *apply, Document::Field field, int documentId,
        const QVariant &value);

    // The one copy of each text that recurs over the documents of a read (names, keywords,
    // tags, publications), shared by every document that holds it; for every slice at once.
    class SharedTexts;
    QString sharedText(const QString &text);
    // The same for a whole person whose parts (name parts and family name) are shared texts.
    QStringList sharedPerson(const QStringList &person);
    // A person by the shared copies of its parts: quicker to find than by the texts.
    using PersonKey = QVarLengthArray<const QChar *, 4>;
    static PersonKey personKey(const QStringList &person);

    SqlErrorHandler *m_errorHandler;
    // Set during a read: by fetchDocuments for its own, by readSlices for all the slices.
    std::shared_ptr<SharedTexts> m_sharedTexts;
    // What this reader had from m_sharedTexts: most texts recur within a slice too, and are
    // found here without waiting for the other readers.
    QSet<QString> m_knownTexts;
    QHash<PersonKey, QStringList> m_knownPeople;

    // Set by the readers when a statement fails; fetchDocuments clears it first.
    bool m_readFailed = false;
    // Set by readDocuments when the documents' rows could not all be read.
    bool m_documentRowsLost = false;
};

// Hands each value to the document of its id; ids without a document are passed over.
template <typename T>
void setFieldValues(QHash<int, QSharedPointer<Document>> *documents, QHash<int, T> values,
    void (Document::*setter)(const T &))
{
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        const QSharedPointer<Document> document = documents->value(it.key());
        if (document)
            (document.data()->*setter)(it.value());
    }
}
