#pragma once

#include "DataStore.h"
#include <data/maintenance/DataCleaner.h>

#include <data/records/Document.h>
#include <data/records/DocumentObserver.h>
#include <data/records/TwoWayHash.h>
#include <localData/AnnotationObserver.h>
#include <localData/PublicationList.h>
#include <quillery/Uuid.h>
#include <shared/Notification.h>
#include <shared/SqlQuery.h>
#include <shared/SqliteDatabase.h>

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFuture>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSet>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVector>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class AnnotationMapper;
class AnnotationService;
class QTimer;
class DatabaseSettingStore;
class DocumentMapper;
class EventLog;
class EventMapper;
class Folder;
class Group;
class GroupFolderMapper;
class HtmlLocalStorageMapper;
class ImportHistoryManager;
class ImportHistoryMapper;
class NotDuplicatesMapper;
class OnlineEventTracker;
class PdfViewStateMapper;
class Settings;
class SqlQueryCache;
class SyncedEventLog;
class SyncedFilter;

// The library of one account in one SQLite file. Holds the live documents and writes every
// change as it happens. When the file cannot be opened the store keeps an empty in-memory
// database to show that state, and refuses edits: they would be lost at exit. A write that
// fails changes nothing in the file, leaves the documents in memory as the user left them, is
// logged with their UUIDs and reaches databaseError.
class LocalDataStore : public DataStore,
                       public DocumentObserver,
                       public AnnotationObserver,
                       public SqlErrorHandler,
                       public PublicationList
{
    Q_OBJECT
public:
    struct PendingChange
    {
        int documentId = 0;
        QVariant value;
        Document::Field field = Document::NullField;
    };

    // One document taken over from Zotero. Without a bookkeeping row the id is 0 and the time
    // the Unix epoch.
    struct ZoteroQuillery
    {
        int zoteroId = 0;
        QString uuid;
        QDateTime lastSyncTime;
    };

    // A store with no library yet: open() reads one into it. Use it once opened() has come.
    explicit LocalDataStore(QObject *parent = nullptr);
    ~LocalDataStore() override;

    // For the program's end: the records outlive the store, and their memory goes back with the
    // process's instead of record by record, which takes seconds for a large library. The store
    // still writes what is pending and closes its database when it goes.
    void keepRecordsUntilExit() { m_keepRecordsUntilExit = true; }

    // Opens the library of the key in the folder, creating it when new, and reads it. Returns
    // at once: an upgrade or repair the file needs runs on a worker, and opened() follows from
    // the event loop. A library that cannot be opened leaves the store on an empty in-memory
    // database (openError() says why) and gives opened(false). The notification is told that
    // it is no longer busy once an upgrade or repair has run. Call once.
    void open(const QString &dataDirectory, const QString &key,
        const QStringList &schemaFiles = QStringList(), Notification *notification = nullptr);
    bool isOpen() const { return m_opened && m_openError == 0; }
    // 1: the library is newer than this program, 2: its upgrade failed, 3: it is locked.
    int openError() const { return m_openError; }
    // Whether the open ran the repair that the settings asked for (General_RepairDatabase, the
    // command line's --repair-database) and it succeeded.
    bool repairedOnRequest() const { return m_repairedOnRequest; }
    // Whether the upgrade or repair failed, or the file could not be opened, because the library
    // file is damaged: SQLite's check of the file found it unsound or no database at all. The
    // file is left as it was.
    bool libraryDamaged() const { return m_libraryDamaged; }
    // Whether the library could not be locked for writing because its file or folder may only
    // be read, not because another program holds it.
    bool libraryReadOnly() const { return m_libraryReadOnly; }
    // Whether the library could not be locked for writing because the disk that holds it has
    // no room left for the journal SQLite makes beside it.
    bool libraryOnFullDisk() const { return m_libraryOnFullDisk; }
    SqliteDatabase *database() const { return m_database; }
    // Whether the library is damaged where its documents are kept: those that could be read
    // are the store's, on the library's own file, and no change is taken.
    bool libraryPartlyRead() const { return m_libraryPartlyRead; }

    // DataStore
    QList<Group *> groups() const override;
    QStringList documentsFromContentHash(const QString &hash) const override;
    QSet<QString> contentHashesInStore(const QStringList &hashes) const override;
    Document::Pointer documentFromUuid(const QString &uuid) override;
    // The text is the key of the store's table of UUIDs.
    Document::Pointer documentWithStoredUuid(const QString &uuid, QString *storedUuid) override;
    const Document *documentAddressWithStoredUuid(
        const QString &uuid, QString *storedUuid) override;
    QStringList documentsModifiedSince(
        const QDateTime &time, QFlags<DataStore::QueryFlag> flags) override;
    bool fetchDocument(const QString &uuid, Document::Pointer document) override;
    void startTransaction() override;
    void endTransaction() override;
    QStringList commitFiles() const override;
    int failedCommits() const override { return m_failedCommits; }
    void startModificationBatch() override;
    void endModificationBatch() override;
    QString key() const override;
    QVariant readSetting(Settings::Key key) override;
    void writeSetting(Settings::Key key, const QVariant &value) override;

    QSet<QString> listKnownFiles(bool *ok = nullptr) override;
    // Also answers the documents it was given that were never stored: they have no rows, and
    // their group removes them as the others.
    QList<Document::Pointer> deleteRowsAhead(const QList<Document::Pointer> &documents) override;

    // Makes room in the document lookups for that many more documents, so that storing a large
    // number one batch after another does not grow them step by step.
    void reserveDocuments(qsizetype count);

    QSet<QString> listAllPublications() const override;
    void documentModified(QSharedPointer<Document> document, Document::Field field,
        const QVariant &value) override;
    void handleError(const SqlQuery &query) override;

    Settings *settings() const { return m_settings; }
    SyncedEventLog *syncedEventLog();
    // Null when the log is not an EventLog.
    EventLog *eventLog();
    AnnotationService *annotationService() const { return m_annotationService; }
    PdfViewStateMapper *pdfViewStateMapper() const { return m_pdfViewStateMapper.get(); }
    NotDuplicatesMapper *notDuplicatesMapper() const { return m_notDuplicatesMapper.get(); }
    HtmlLocalStorageMapper *htmlLocalStorageMapper() const
    {
        return m_htmlLocalStorageMapper.get();
    }
    ImportHistoryManager *importHistoryManager() const;
    QString getOrCreateSessionId();
    void updateRunsSinceLastCleanup();
    void disableFsync();
    void commitAutoTransaction();

    void savePendingModifications();
    void saveDocumentModifications(
        Document::Field field, const QVector<QPair<int, QVariant>> &changes);
    static bool changesByFieldLessThan(const PendingChange &a, const PendingChange &b);

    void connectDocument(Document::Pointer document);
    void disconnectDocument(Document::Pointer document);
    Document::Pointer documentFromId(int id) const;
    QList<Document::Pointer> documentsFromIdList(const QList<int> &ids) const;
    int idFromDocument(Document::Pointer document) const;
    bool isDocumentLoaded(int id) const;
    // Inside the removal's transaction, once the rows of these documents are deleted.
    virtual void documentsAboutToBeRemoved(const QList<Document::Pointer> &documents);
    // After the removal's transaction, with the same documents: kept is false when the library
    // did not commit their deletion and so still holds them.
    virtual void documentsRemovalEnded(const QList<Document::Pointer> &documents, bool kept);
    virtual void addDocument(Document::Pointer document);
    void removeDocument(Document::Pointer document);

    // Folders and groups
    QList<Folder *> allFolders() const;
    Folder *folderFromId(int id) const;
    // 0 for a folder the store does not hold.
    int idFromFolder(Folder *folder) const;
    // Null for a null or unknown UUID.
    Folder *folderFromUuid(Quillery::Uuid uuid) const;
    QList<Folder *> readFolders();
    virtual void connectGroup(Group *group);
    void connectFolder(Folder *folder);
    void addFolder(Folder *folder);
    // Takes the folder out of its documents first, so no document stays filed in a folder
    // that is gone.
    virtual void removeFolder(Folder *folder);
    void saveSyncData(const QString &name, int id, SyncedFilter *filter);
    virtual void groupRenamed(Group *group);

    // Attached files and annotation links. False when the files could not be written; the
    // library then keeps the document's old list, and its annotations stay as they were.
    [[nodiscard]] bool saveDocumentFiles(Document::Pointer document, int documentId);
    virtual void handleUnlinkedFiles(Document::Pointer document);
    void followSharedFilePaths(const Document::Pointer &document);
    void unlinkAnnotationsForRemovedFiles(int documentId, const QList<DocumentFile> &files);
    void removeAnnotationLinksTo(const QList<int> &documentIds);
    // The rows of the documents, each known to the store, and what hangs on them (sync state,
    // annotation links) deleted in one transaction; the documents whose rows went, none when the
    // library did not commit the deletion. ids (may be null) takes their ids.
    QList<Document::Pointer> deleteRows(const QList<Document::Pointer> &documents, QList<int> *ids);
    // Empty when the file has no local copy or is unknown.
    QUrl getUrlFromHash(const QString &hash);
    QList<int> documentsWithFiles();
    QList<int> documentsWithSyncedFiles();

    // Zotero bookkeeping. getZoteroLastSync, getZoteroNotModified and getAllQuilleryZoteroIds
    // may run on any thread: off the store's thread they read through a read-only connection
    // of their own, and see only what is committed.
    QDateTime getZoteroLastSync();
    void setZoteroLastSync(QDateTime time);
    void updateZoteroLastSync();
    void insertZoteroDocumentInformation(QString uuid, int zoteroId, QDateTime syncTime);
    // Forgets which Zotero item each document came from: they stay as they are and follow
    // Zotero no more.
    void clearZoteroDocumentInformation();
    void setLastZoteroSync(QString uuid, QDateTime syncTime);
    // Null when the document has no bookkeeping row.
    QDateTime getZoteroSyncedTime(int documentId);
    bool hasChangedSinceZoteroSync(const QString &uuid);
    QHash<int, QString> getAllQuilleryZoteroIds();
    QList<LocalDataStore::ZoteroQuillery> getZoteroAll();
    QList<LocalDataStore::ZoteroQuillery> getZoteroNotModified();

public Q_SLOTS:
    virtual void addDocuments(const QList<Document::Pointer> &documents);
    void removeDocuments(const QList<Document::Pointer> &documents);

Q_SIGNALS:
    void databaseError(QSharedPointer<Notification> notification);
    // The library has been read, or could not be opened (success false).
    void opened(bool success);
    // The library's documents as the read gave them, before the store takes them in and
    // before opened(): a view may begin its own work on them meanwhile, reading them only.
    void documentsRead(const QList<QSharedPointer<Document>> &documents);

protected Q_SLOTS:
    virtual void addFolders(const QList<Folder *> &folders);
    void removeFolders(const QList<Folder *> &folders);
    virtual void folderChildAdded(Folder *child);
    virtual void folderRenamed();
    virtual void folderParentChanged(Folder *newParent);
    virtual void folderSyncDataChanged();
    virtual void handleDocumentsAddedToFolder(const QList<Document::Pointer> &documents);
    virtual void handleDocumentsRemovedFromFolder(const QList<Document::Pointer> &documents);
    void fileContentChanged(const QUrl &localUrl);

protected:
    // A part of taking in the library at opening, run in a turn of the event loop of its own so
    // that no turn holds the window long; false while it has more to do, and it is then run
    // again in the next turn. Steps added while a step runs follow that step, before the steps
    // that were waiting; opened() comes after the last.
    using LoadingStep = std::function<bool()>;
    void addLoadingStep(LoadingStep step);
    // How long a loading step may work in one turn before it gives the turn back.
    static constexpr int LoadingSliceMs = 15;

    // Called as the library's documents begin to be read on workers: a store that keeps more
    // than the library may read its own rows meanwhile, on a connection of its own.
    virtual void libraryReadStarted() { }
    // Called once the library has been read, before opened(); a store that keeps more than the
    // library reads its own state here, in loading steps where it is large.
    virtual void libraryRead() { }
    DocumentMapper *documentMapper() const { return m_documentMapper; }
    GroupFolderMapper *groupFolderMapper() const { return m_groupFolderMapper; }
    AnnotationMapper *annotationMapper() const { return m_annotationMapper.get(); }
    QList<Document::Pointer> loadedDocuments() const;

    // Every group the user sees, by local id; the personal library is 0.
    TwoWayHash<int, Group *> m_groups;

private Q_SLOTS:
    void senderGroupRenamed();
    void removeUnusedFiles();
    // The same on a worker's connection; only the removal of the rows found is done here.
    void lookUpUnusedFiles();

private:
    struct UnusedFile
    {
        QString hash;
        QUrl localUrl;
        // Another row that a document uses names the same file: its contents changed and it
        // was attached again. The row goes, but the file is not reported removed.
        bool pathInUse = false;
    };
    // The rows no document uses, read through the connection; nothing when a read failed.
    static std::optional<QList<UnusedFile>> findUnusedFiles(SqliteDatabase *database);
    // Removes the rows found, each only while still no document uses it.
    void removeFoundFiles(const QList<UnusedFile> &unused);
    void unusedFilesFound();
    // Loads the database of the key on this thread: 0, or the open error. needsCleaning tells
    // whether an upgrade or repair must run before the library is read.
    int openDatabase(const QString &dataDirectory, const QString &key,
        const QStringList &schemaFiles, bool *needsCleaning);
    void dropDatabase();
    // From here on the connection reads the library file and writes nothing into it.
    void keepFileAsFound();
    // Runs on a worker with a connection of its own; notification, when given, receives the
    // run's texts from that worker.
    static DataCleaner::UpgradeError clean(const QString &dataDirectory, const QString &key,
        const QStringList &schemaFiles, DataCleaner::RepairMode mode, Notification *notification);
    void finishOpening(const QString &dataDirectory, const QStringList &schemaFiles, int error);
    void runLoadingStep();
    // What a UUID names: the document's id (0: none) and its record, which m_documentIdMap
    // keeps alive.
    struct DocumentKey
    {
        int id = 0;
        const Document *document = nullptr;
    };
    // Puts the UUID's entry in, or takes out the one that names this record, wherever the
    // record's own UUID has since gone.
    void mapUuid(const QString &uuid, int id, const Document *document);
    void unmapUuid(const Document::Pointer &document);
    // The store's maps of the documents read in slices, made on the worker that read them.
    struct DocumentMaps
    {
        TwoWayHash<QSharedPointer<Document>, int> ids;
        QHash<QString, DocumentKey> uuids;
        qsizetype count = 0; // the documents mapped, each watched by the store on the worker
        bool taken = false; // into the store's own maps
        // Whether the worker filed every document it mapped in its folders; those it filed
        // before a link it could not read stay filed.
        bool filed = false;
    };
    // Put the documents from *next on into the store's maps and cache until the deadline;
    // true once all of them are in. Maps made of these documents are taken whole into a store
    // that holds none yet, and their documents are watched already.
    bool takeDocuments(const QList<Document::Pointer> &documents, DocumentMaps *maps,
        qsizetype *next, const QDeadlineTimer &deadline);
    // Appends the library's folder links as (document id, folder id), ordered by document and
    // then folder, until the deadline; true once all are read. span holds the next and the last
    // document id to read, unset at first.
    bool readDocumentFolderLinks(QList<QPair<int, int>> *links,
        std::optional<std::pair<int, int>> *span, const QDeadlineTimer &deadline);
    // Files the documents of the links from *next on in their folders until the deadline; true
    // once all are filed.
    bool fileDocumentsInFolders(
        const QList<QPair<int, int>> &links, qsizetype *next, const QDeadlineTimer &deadline);
    // On a worker that alone holds the documents just read: files them in their folders from
    // the links of their ids read on its connection, without telling the folders or anyone.
    // The folders are only named, never touched. False when the links could not be read.
    static bool fileReadDocuments(SqliteDatabase *connection,
        const QList<Document::Pointer> &documents, const QHash<int, Folder *> &folders);
    // What a folder's intake does for its public documents, for documents filed without it.
    void showPubliclyFiledInIndex(
        const QList<Document::Pointer> &documents, const QList<Folder *> &folders);

    // The store's connection on its own thread; elsewhere a read-only connection of the
    // caller's, held in own. Null when none can be had.
    SqliteDatabase *readerConnection(std::unique_ptr<SqliteDatabase> *own) const;
    QList<LocalDataStore::ZoteroQuillery> readZoteroDocuments(
        SqliteDatabase *database, bool notModifiedOnly) const;
    // Stores a new document whole (row, lists, folder links, files) or nothing of it, and
    // gives it its id; false when that failed. Other writes of an open transaction stay.
    bool storeNewDocument(const Document::Pointer &document);
    // Takes a document's id and look-ups back; its rows are not in the library.
    void forgetStoredDocument(const Document::Pointer &document);
    void transactionEnded(SqliteDatabase::TransactionEnd end);
    void insertFolder(Folder *folder, int id);
    void dropFolder(Folder *folder);
    void storeUnsavedFolder(Folder *folder);

    // True, after telling the user once, when the library is not open for writing.
    bool refuseEdit();

    SqliteDatabase *m_database = nullptr;
    TwoWayHash<QSharedPointer<Document>, int> m_documentIdMap;
    TwoWayHash<Folder *, int> m_folderIdMap;
    // Every document by the text of its UUID, kept by each change of m_documentIdMap: the key
    // is the store's own text, the entry the id and the record that m_documentIdMap holds
    // under it, so that a look-up by UUID finds both in one probe.
    QHash<QString, DocumentKey> m_uuidToIdMap;
    QString m_key;
    bool m_inModificationBatch = false;
    int m_failedCommits = 0;
    QVector<LocalDataStore::PendingChange> m_pendingChanges;
    // Documents the store was given but could not write: shown as the user left them, without
    // an id, unknown to the look-ups and change signals. Observed, so that their next change
    // tries again to store them whole.
    QSet<Document::Pointer> m_unsavedDocuments;
    // Documents whose rows deleteRowsAhead() deleted, still loaded until their group removes
    // them; unwatched, so that no change of theirs writes rows again.
    QSet<Document::Pointer> m_rowsDeletedAhead;
    // Documents given a shared file's new path that the library already holds.
    QSet<Document::Pointer> m_followingFilePaths;
    // Documents stored in the open transaction, unsaved again when it is not committed.
    QList<Document::Pointer> m_storedInTransaction;
    // The same for folders: one the library did not keep stays in the tree, connected but
    // without an id, and is stored with its next change.
    QList<Folder *> m_foldersStoredInTransaction;
    QSet<Folder *> m_unsavedFolders;
    int m_openError = 0;
    bool m_repairedOnRequest = false;
    bool m_libraryDamaged = false;
    bool m_libraryReadOnly = false;
    bool m_libraryOnFullDisk = false;
    bool m_keepRecordsUntilExit = false;
    bool m_libraryPartlyRead = false;
    // A file link was written or removed since the unused files were last looked for: only
    // then does closing look for them again, which reads every file of a large library.
    bool m_filesMayBeUnused = false;
    // The look-up of unused files on a worker, and the state of the library as it began.
    QFuture<std::optional<QList<UnusedFile>>> m_unusedLookup;
    SqliteDatabase::ChangeMark m_unusedLookupMark;
    bool m_unusedLookupAgain = false;
    int m_unusedLookupSerial = 0;
    int m_staleUnusedLookups = 0;
    // Two seconds after the last of removals close together: their one look-up.
    QTimer *m_unusedLookupTimer = nullptr;
    DocumentMapper *m_documentMapper = nullptr;
    // The store's own statements, prepared once for the connection: saving a document's files
    // runs for each document a commit changes.
    std::unique_ptr<SqlQueryCache> m_queryCache;
    std::unique_ptr<AnnotationMapper> m_annotationMapper;
    std::unique_ptr<EventMapper> m_eventMapper;
    GroupFolderMapper *m_groupFolderMapper = nullptr;
    std::unique_ptr<PdfViewStateMapper> m_pdfViewStateMapper;
    std::unique_ptr<SyncedEventLog> m_eventLog;
    AnnotationService *m_annotationService = nullptr;
    DatabaseSettingStore *m_settingStore = nullptr;
    Settings *m_settings = nullptr;
    std::unique_ptr<NotDuplicatesMapper> m_notDuplicatesMapper;
    std::unique_ptr<HtmlLocalStorageMapper> m_htmlLocalStorageMapper;
    std::unique_ptr<ImportHistoryMapper> m_importHistoryManager;
    std::unique_ptr<OnlineEventTracker> m_onlineEventTracker;
    // The library file, for the Zotero readers' own connections; empty in memory.
    QString m_filePath;
    bool m_readOnlyReported = false;
    // Set once a damaged file's connection was made to read only (keepFileAsFound).
    bool m_keptAsFound = false;
    bool m_opening = false;
    bool m_opened = false;
    QList<LoadingStep> m_loadingSteps;
    // Those the running step adds.
    QList<LoadingStep> m_addedLoadingSteps;
};
