#pragma once

#include "CanonicalDocumentCache.h"
#include "ConditionTwoWayHash.h"
#include "DocumentRemoteIdMapper.h"
#include "SyncNotification.h"
#include "SynchronizeJob.h"

#include <data/records/ApiError.h>
#include <data/records/Document.h>
#include <data/records/DocumentFile.h>
#include <data/records/NotificationTemplateMap.h>
#include <data/records/PolicyLimits.h>
#include <data/records/RemoteAction.h>
#include <data/records/RemoteDocument.h>
#include <data/records/RemoteEnums.h>
#include <data/records/RemoteFolder.h>
#include <data/records/RemoteGroup.h>
#include <data/records/RemoteMessage.h>
#include <data/records/Resource.h>
#include <data/sidebar/LibraryGroup.h>
#include <data/store/LocalDataStore.h>
#include <remote/RemoteFile.h>
#include <remote/RemotePolicyLimits.h>
#include <remote/RemoteResource.h>
#include <shared/Account.h>

#include <QFlags>
#include <QHash>
#include <QList>
#include <QMultiMap>
#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class AnnotationSyncEngine;
class CanonicalDocumentMapper;
class DocumentConflictResolver;
class Filter;
class Folder;
class FolderSyncMap;
class Group;
class MergeDataMapper;
class Notification;
class OAuth2Session;
class Organizer;
class RemoteAnnotationsProxy;
class RemoteDataStoreDocumentFeeder;
class RemoteDocumentsProxy;
class RemoteFilesProxy;
class RemoteGroupsProxy;
class RemoteMembersProxy;
class ResourceMapper;
class SharedGroup;
class SqlQuery;
class SyncAction;
class SyncQueue;
class UpdateTimer;

class GetMembersSyncAction;
class GetGroupsSyncAction;
class CreateGroupsSyncAction;
class ModifyGroupsSyncAction;
class GetDocumentsDownloadSyncAction;
class GetDocumentsProcessSyncAction;
class FetchUnknownDocumentsSyncAction;
class CreateDocumentsSyncAction;
class ModifyDocumentsSyncAction;
class RemoveDocumentsSyncAction;
class RemoveGroupsSyncAction;
class PrepareFileSyncQueueSyncAction;
class DownloadFilesSyncAction;
class UploadFilesSyncAction;
class UnlinkFilesSyncAction;
class RefetchDocumentsSyncAction;

// The library of one signed-in account, kept in step with the web service: the local library
// plus the sync state tables that say which local object is which server object and what
// changed since the last run, the proxies through which every request goes, and the sync queue
// whose steps move the changes both ways. Runs on the GUI thread.
//
// The store opens its library like any LocalDataStore: opened() follows from the event loop.
// Its sync state is read just before that; a run asked for earlier starts once it is read.
class RemoteDataStore : public LocalDataStore, public DocumentRemoteIdMapper
{
    Q_OBJECT
public:
    // Shared by the two document download steps.
    struct GetDocumentsData
    {
        int stage = 0;
        QList<RemoteDocument> documents;
        QSet<quint64> removedDocumentIds;
        QString token;
    };

    // The server id of a group; 0 for a group not yet on the server.
    struct GroupSyncData
    {
        unsigned long long remoteId = 0;
    };

    enum PendingChange {
        DocumentsAdded = 1,
        DocumentsModified = 2,
        DocumentsRemoved = 4,
    };
    Q_DECLARE_FLAGS(PendingChanges, PendingChange)

    // What a failed step means for the run: 2 goes on, the others stop it.
    enum ErrorSeverity {
        UnexpectedError = 0,
        FatalError = 1,
        NonFatalError = 2,
    };
    Q_ENUM(ErrorSeverity)

    enum UploadDownloadAttachments {
        UploadAttachments = 0,
        DownloadAttachments = 1,
    };

    // The outcome of the last clearPersonal(); the first three are the server's answers.
    enum ClearingPersonalStatus {
        ClearingPersonalRunning = 0,
        ClearingPersonalConfirmed = 1,
        ClearingPersonalFailed = 2,
        // No web service to ask (the account has no proxies): nothing on the server was
        // cleared, and nothing failed.
        ClearingPersonalUnavailable = 3,
    };
    Q_ENUM(ClearingPersonalStatus)

    // The most documents the create, modify and remove steps send in one request.
    static const int BATCH_SIZE = 50;

    // Opens the account's library in the data directory. Neither the session nor the
    // notification is owned.
    RemoteDataStore(const QString &dataDirectory, const Account &account, OAuth2Session *session,
        QObject *parent, Notification *notification);
    ~RemoteDataStore() override;

    const Account &account() const { return m_account; }
    // Whether the account's database key names a real account (it holds an at sign): only
    // then has the store proxies and may it synchronise.
    bool isAccountKeyValid() const { return m_accountKeyValid; }
    void setAccountKeyValid(bool valid) { m_accountKeyValid = valid; }
    virtual ClearingPersonalStatus clearingPersonalStatus() const
    {
        return m_clearingPersonalStatus;
    }
    PolicyLimits policyLimits() const { return m_policyLimits; }
    // Tells listeners through policyLimitsChanged() when the limits differ.
    void setPolicyLimits(const PolicyLimits &limits);
    int uploadBatchSize() const { return BATCH_SIZE; }
    bool isSyncing() const;
    SyncQueue *syncQueue() const { return m_syncQueue; }
    // Made on the first call once the library is open (null before); owned by the store.
    CanonicalDocumentCache *canonicalDocumentCache();
    // Whether the sync state has been read (just before opened()).
    bool isSyncStateLoaded() const { return m_syncStateLoaded; }

    // Not owned; the window replaces the organiser whenever it replaces the store.
    void setOrganizer(Organizer *organizer);
    Organizer *organizer() const { return m_organizer; }
    void constructDefaultProxies(const Account &account, OAuth2Session *session);
    void setDocumentsProxy(RemoteDocumentsProxy *proxy);
    void setFilesProxy(RemoteFilesProxy *proxy);
    void setGroupsProxy(RemoteGroupsProxy *proxy);
    void setMembersProxy(RemoteMembersProxy *proxy);
    void setAnnotationsProxy(RemoteAnnotationsProxy *proxy);
    RemoteDocumentsProxy *documentsProxy() const { return m_documentsProxy; }
    RemoteFilesProxy *filesProxy() const { return m_filesProxy; }
    RemoteGroupsProxy *groupsProxy() const { return m_groupsProxy; }
    RemoteMembersProxy *membersProxy() const { return m_membersProxy; }
    RemoteAnnotationsProxy *annotationsProxy() const { return m_annotationsProxy; }

    // The steps of a full run, in order.
    QQueue<SyncAction *> fullSyncQueue() const;

    QString lastServerToken();
    void setServerToken(const QString &token);
    // Renames the library of oldKey to newKey when newKey has none yet and oldKey's was never
    // synchronised, so a library started before signing in goes with the account. Returns
    // whether it renamed.
    static bool changeKeyIfNotSynced(
        const QString &dataDirectory, const QString &oldKey, const QString &newKey);
    // The keys of the other libraries in dataDirectory ("online" and accounts' keys) that hold
    // documents and were never synchronised: documents the library of key does not show.
    static QStringList unsyncedLibrariesBesides(const QString &dataDirectory, const QString &key);

    // All six results through the pointers; texts translated.
    static void translateError(const ApiError &error, SyncNotification::MessageType *type,
        QString *message, QString *debugMessage, RemoteDataStore::ErrorSeverity *severity,
        bool *showAsServerMessage);
    // Reports the error once (the server's message, or the translated text while a run is
    // under way) and answers whether the run goes on.
    RemoteDataStore::ErrorSeverity processError(const ApiError &error);
    // Whether an error of that kind points to a fault of the library (the database is then
    // repaired at the next start), rather than to the server or the network.
    static bool isLocalFault(ApiError::Error kind);
    void reportNonFatalError(const QString &text);
    NotificationTemplateMap::NotificationTemplate remoteMessageToNotificationTemplate(
        const RemoteMessage &message);
    NotificationTemplateMap remoteMessagesToNotificationTemplateMap(
        const QList<RemoteMessage> &messages);
    const NotificationTemplateMap &remoteMessages() const { return m_remoteMessages; }

    // Group registry.
    bool loadGroups();
    void createDefaultGroups();
    void addSharedGroup(SharedGroup *group);
    bool addGroup(Group *group) override;
    void connectGroup(Group *group) override;
    QPointer<LibraryGroup> libraryGroup() const;

    // -- documents: sync status, server ids, applying server documents, server removals and
    // folder links (RemoteDataStoreDocuments.cpp)
    quint64 remoteIdFromDocument(Document::Pointer document) const override;
    Document::Pointer documentFromRemoteId(quint64 remoteId) const override;
    bool isDocumentSynced(Document::Pointer document) const override;
    int localIdFromDocument(Document::Pointer document) const;
    Document::Pointer documentFromLocalId(int localId) const;
    Document::Pointer documentForRemoteDocument(const RemoteDocument &remoteDocument);
    RemoteDocument createRemoteDocument(int localId) const;
    void markDocumentAsModified(int localId);
    void markDocumentAsModified(Document::Pointer document);
    bool markDocumentAsUnmodified(int localId);
    bool markDocumentAsUnmodified(Document::Pointer document);
    void linkLocalServerDocumentIds(int localId, quint64 remoteId);
    // Reads the documents' sync state in loading steps.
    void loadDocumentsSyncStatus();
    // Whether the Documents table has a row of the id, loaded or not.
    bool documentRowExists(int id);
    void documentAboutToBeModified(
        Document::Pointer document, Document::Field field, const QVariant &oldValue) override;
    void documentModified(
        Document::Pointer document, Document::Field field, const QVariant &value) override;
    void documentAddedToFolder(Document::Pointer document, Folder *folder) override;
    void documentRemovedFromFolder(Document::Pointer document, Folder *folder) override;
    void addDocuments(const QList<Document::Pointer> &documents, Group *group);
    void documentsAboutToBeRemoved(const QList<Document::Pointer> &documents) override;
    void documentsRemovalEnded(const QList<Document::Pointer> &documents, bool kept) override;
    bool processNewOrModifiedDocuments(const QList<RemoteDocument> &documents);
    // Adds the server's documents that this library lacks and links them to their server ids;
    // returns the local ids of those stored.
    QSet<int> processNewDocuments(const QList<RemoteDocument> &documents);
    // Makes room in the document lookups for that many documents about to come from the
    // server, so that applying a large listing does not grow them step by step.
    void reserveServerDocuments(qsizetype count);
    bool mergeClientServerDocuments(Document::Pointer server, Document::Pointer local);
    bool verifyDocumentUpdateRelationships(const QList<RemoteDocument> &documents);
    // Whether the group of this server id was removed here and its removal not yet sent.
    bool groupRemovalPending(unsigned long long remoteGroupId) const;
    void saveRemoteDocuments(const QList<RemoteDocument> &documents);
    void updateRemoteDocumentPayloads(QList<RemoteDocument> *documents);
    void fetchRemoteDocument(quint64 remoteId);
    void fetchRemoteDocument(quint64 first, quint64 second);
    void fetchRemoteDocumentHelper(const QString &key);
    static void debugPrintDocuments(const QList<RemoteDocument> &documents);
    void getRemovedDocumentRemoteIds(const QList<RemoteDocument> &listed, QSet<quint64> *removed);
    // Returns how many of them were kept because they have changes not yet sent: those go
    // back to the server as new documents.
    int processRemovedDocuments(const QSet<quint64> &remoteIds);
    // The documents of arrived (local ids) were stored from the server just now: they have no
    // base folders yet.
    void processDocumentFolderLinks(
        const QList<RemoteDocument> &documents, const QSet<int> &arrived = {});
    QList<int> documentFolderIdList(Document::Pointer document);
    // Those of the document's folders that are on the server: the links a request carries.
    QList<int> sentFolderIdList(Document::Pointer document);
    // How many of the server ids name documents of the library; total gets the library's size.
    int countDocumentsInLibrary(const QSet<quint64> &remoteIds, int *total) const;
    // -- end documents

    // -- groups: applying server groups, folder synchronisation, group sync state and local
    // group changes (RemoteDataStoreGroups.cpp, RemoteDataStoreFolders.cpp)
public:
    // The whole reconciliation of the server's group listing, in one transaction.
    void processListedRemoteGroups(const QList<RemoteGroup> &serverGroups);
    // The records of the groups to create, or to update, on the server. Each call starts a
    // new request: changes made from here until its answer are sent after it.
    QList<RemoteGroup> unsyncedAddedGroups();
    QList<RemoteGroup> unsyncedModifiedGroups();
    // Groups removed here whose removal the server has not confirmed.
    QList<RemoteGroup> removedGroups() const;
    void groupsCreated(const QList<RemoteGroup> &groups);
    void groupsModified(const QList<RemoteGroup> &groups);
    // Forgets the groups whose removal the server confirmed, in one transaction.
    void remoteGroupsRemoved(const QList<RemoteGroup> &groups);
    // Gives the folder with that UUID a new one; false when there is none, or when it is on the
    // server already and allowSynced is false.
    bool generateNewUuidForFolder(const QString &uuid, bool allowSynced);
    // How many group listings have been applied since the store was made.
    int groupListingCount() const { return m_groupListingCount; }
    RemoteGroup remoteGroupFromGroup(Group *group) const;
    RemoteFolder remoteFolderFromFolder(Folder *folder) const;
    QList<RemoteGroup> remoteGroups() const;
    PendingChanges pendingChangesInGroup(unsigned long long remoteId) const;
    bool canSyncChangesInGroup(Group *group) const;
    // The personal library, or a shared group the server has given its id.
    bool groupKnownToServer(Group *group) const;
    void deleteGroupMetaData(int localId);
    // Null when unknown.
    Group *groupFromRemoteId(unsigned long long remoteId) const;
    Folder *folderFromRemoteId(unsigned long long serverId) const;
    // The server id of a group or folder; 0 for anything else or one never sent.
    unsigned long long remoteIdFromFilter(Filter *filter) const;
    int localGroupIdForDocument(int documentId) const;
    // Tears one group down locally with its documents, folders and sync rows; runs in the
    // caller's transaction.
    void processRemovedGroup(RemoteGroup remoteGroup);
    void saveRemoteGroup(const RemoteGroup &group);
    void saveUpdatedGroup(const Group *group, unsigned long long remoteId,
        RemoteEnums::RemoteStatusType status, int localId);
    void markGroupAsModified(Group *group);
    void groupModified(Group *group);
    void groupRenamed(Group *group) override;
    void markFolderAsModified(Folder *folder);

    void removeFolder(Folder *folder) override;
    void linkFoldersToGroups();
    void processNewOrModifiedGroups(const QHash<unsigned long long, RemoteGroup> &localGroups,
        const QList<RemoteGroup> &serverGroups);
    void processNewGroup(RemoteGroup remoteGroup);
    void processModifiedGroup(
        Group *group, RemoteGroup remoteGroup, RemoteEnums::RemoteStatusType localStatus);
    void processUnchangedGroup(RemoteGroup remoteGroup, Group *group);
    void processRemovedGroups(const QHash<unsigned long long, RemoteGroup> &localGroups,
        const QList<RemoteGroup> &serverGroups);
    // False for one of ours made here whose create was taken, its answer lost.
    bool processNewFolder(Group *group, const RemoteFolder &remoteFolder);
    void processMergedFolder(Group *group, Folder *folder, const RemoteFolder &remoteFolder);
    // Both false when the server's parent would put the folder below itself here.
    bool processModifiedFolder(
        QHash<unsigned long long, Folder *> *knownFolders, const RemoteFolder &remoteFolder);
    bool updateFolderParent(const RemoteFolder &remoteFolder);
    void processRemovedFolder(unsigned long long serverId);
    void processFolderUpdates(const RemoteGroup &remoteGroup, Group *group);

protected:
    void addFolders(const QList<Folder *> &folders) override;
    void folderRenamed() override;
    void folderSyncDataChanged() override;
    void folderParentChanged(Folder *newParent) override;

private:
    QList<Group *> registeredGroupsInOrder() const;
    // A shared group made here whose UUID the server's group carries: its creation reached the
    // server and the answer was lost.
    Group *createdGroupWithUuid(const RemoteGroup &serverGroup) const;
    void linkCreatedGroup(Group *group, const RemoteGroup &serverGroup);
    // The UUID a group made here goes to the server with, kept until the server has given the
    // group its id.
    void saveCreatedGroupUuid(int localId, const QString &uuid);
    void forgetCreatedGroupUuid(int localId);
    QHash<int, QString> createdGroupUuids();
    // A group whose change waiting to be sent is not of its name takes the server's name.
    void setNamedByServer(int localId, bool named);
    // The group takes the server's frozen flag, which is kept for the next start.
    void setFrozenByServer(Group *group, bool frozen);
    void forgetFrozenGroup(int localId);
    // Puts the group in, or takes it out of, a table of group ids that marks it for the next start.
    void storeGroupMark(const QString &table, int localId, bool marked);
    void noteGroupsSent(const QList<RemoteGroup> &records);
    void rememberFolderCreationSent(const Quillery::Uuid &uuid, int folderId, int groupId);
    void forgetFolderCreationSent(const Quillery::Uuid &uuid);
    void loadFolderCreationsSent();
    // A folder of the listing that was made from here and removed here before the answer came
    // is set to be removed there; false when the server's folder is none of those.
    bool queueRemovalOfFolderMadeMeanwhile(Group *group, const RemoteFolder &serverFolder);
    // Whether folders of the group must go back to the server after the listing.
    bool reconcileFolders(Group *group, const RemoteGroup &remoteGroup);
    bool processRemovedFolders(
        Group *group, const QHash<unsigned long long, Folder *> &goneFolders);
    void renewFolderUuid(Folder *folder);
    // Drops the group from the lookups by server id and by UUID.
    void forgetGroupLookups(Group *group);
    // A group removed here while the server made it is queued for removal there; false when
    // the server's group is none of those.
    bool queueRemovalOfGroupMadeMeanwhile(const RemoteGroup &serverGroup);
    // A group removed here is gone on the server as well: its remaining sync state goes.
    void forgetRemovedGroup(RemoteGroup removed);

    int m_groupListingCount = 0;
    // Groups whose create or update request is under way, and those changed meanwhile.
    QSet<int> m_groupsInFlight;
    QSet<int> m_groupsChangedInFlight;
    QSet<int> m_groupsNamedByServer;
    QSet<int> m_foldersChangedInFlight;
    // Per group: the folders its request under way carries for creation.
    QHash<int, QSet<int>> m_foldersSentForCreation;
    // Folders removed here while their creation was under way, by UUID.
    QHash<Quillery::Uuid, int> m_foldersRemovedInFlight;
    // Folders whose creation was sent, also before a restart, and not answered, by UUID; kept
    // in the library, so that one removed here meanwhile is removed from the server too.
    struct FolderCreationSent
    {
        int folderId = 0;
        int groupId = 0;
    };
    QHash<Quillery::Uuid, FolderCreationSent> m_folderCreationsSent;
    // Groups removed here while their creation was under way, by UUID.
    QHash<QString, RemoteGroup> m_groupsRemovedInFlight;
    // The listing being applied left folders to send again: moves it refused, changes made here
    // to folders whose create was taken without an answer.
    bool m_foldersToResend = false;
    // What the user changed of each folder since it was last sent, as far as this session saw
    // it: a change the server made meanwhile to another of its properties is taken.
    enum FolderChange { FolderRenamed = 1, FolderMoved = 2, FolderSettingsChanged = 4 };
    QHash<int, int> m_folderChangesHere;
    // The parents the group listing being applied gives its folders, by server id.
    QHash<unsigned long long, unsigned long long> m_listedFolderParents;

private Q_SLOTS:
    // Connected to every group by connectGroup().
    void groupSyncDataChanged();
    void groupRemovalRequested();
    // -- end groups

public:
    // -- files: attachment transfer bookkeeping (RemoteDataStoreFiles.cpp)
    bool shouldTransferFiles(Document::Pointer document, UploadDownloadAttachments direction) const;
    bool userWantsToRemoveFile(Document::Pointer document, const DocumentFile *file) const;
    void addFileToRemoveFromWeb(Document::Pointer document, const DocumentFile &file);
    void removeFileToRemoveFromWeb(Document::Pointer document, const DocumentFile &file);
    void handleUnlinkedFiles(Document::Pointer document) override;
    void deleteRemoteFilesFromGroup(QList<RemoteFile> *files, quint64 remoteGroupId);
    void removeFilesFromUploadQueue(Document::Pointer document);
    void removeFilesFromUnlinkQueue(quint64 remoteDocumentId);
    static QString changesInAttachmentsQuery();
    bool libraryHasAttachmentChanges();
    bool sharedGroupHasAttachmentChanges(quint64 remoteGroupId);
    bool personalLibraryHasAttachmentChanges();
    bool hasNonBrokenDocumentFile(SqlQuery *query);
    // For the upload step, which finds a local file changed since it was attached.
    using LocalDataStore::fileContentChanged;
    // An upload that went out and has no answer yet: the server may hold the file, so that its
    // removal here must follow it there. Kept in the library, for a run killed before the
    // answer came; forgotten once the answer comes or the server's copy is known.
    void rememberUploadSent(const RemoteFile &file);
    void forgetUploadSent(const RemoteFile &file);
    // -- end files

    // -- docsend: sending documents, looking them up and fetching them again
    // How many document listings have been completed (their token saved) since the store was
    // made.
    int documentListingCount() const { return m_documentListingCount; }
    // Null when the library has no group of that local id.
    Group *groupFromLocalId(int localId) const { return m_groups.value(localId, nullptr); }
    // The server holds a document this library no longer has (groupId: the local id of its
    // group): its removal is recorded and sent with the next removals.
    void removeServerCopy(quint64 remoteId, int groupId);
    // The documents' UUIDs a create request carries, with the local ids of their groups, kept
    // in the library until the server's answer or a listing tells what became of them: one
    // removed here meanwhile is removed from the server too, also after a restart.
    void rememberDocumentCreationsSent(const QHash<QString, int> &uuidGroups);
    void forgetDocumentCreationSent(const QString &uuid);
    // Every creation sent before the listing just completed shows in it, unless the server
    // never made it.
    void forgetDocumentCreationsSent();
    // -- end docsend
    // -- fixdocs: edits made while a document is on its way to the server
    // Grows with every local change of the document; a step compares it with the figure it
    // took when it sent the document to tell whether the server's answer is still current.
    quint32 documentEditCount(int localId) const { return m_documentEditCounts.value(localId); }
    // Links a created document; one edited since it was sent stays modified.
    void linkLocalServerDocumentIds(int localId, quint64 remoteId, bool editedSinceSent);
    QHash<int, quint32> m_documentEditCounts;
    // What the removal under way changed of the documents' sync state, so that a removal the
    // library does not commit leaves it as it was.
    struct RemovalUnderWay
    {
        struct Entry
        {
            int localId = 0;
            quint64 remoteId = 0;
            std::optional<RemoteEnums::RemoteStatusType> status;
            bool created = false;
            bool modified = false;
            qsizetype createOrder = -1;
        };
        QList<Entry> entries;
        QList<RemoteFile> filesToUpload;
        QList<RemoteFile> filesToRemoveFromWeb;
    };
    RemovalUnderWay m_removalUnderWay;
    // -- end fixdocs

    // State shared with the sync steps. Containers start empty, numbers at 0.
    QSet<int> m_createdDocuments; // status ObjectCreated
    QSet<int> m_modifiedDocuments; // status ObjectModified
    QList<int> m_createdDocumentOrder; // the running create step's queue
    QSet<int> m_createdGroups;
    QSet<int> m_modifiedGroups;
    QList<RemoteGroup> m_removedGroups; // removed locally, waiting for the server
    QList<RemoteFile> m_filesToDownload;
    QList<RemoteFile> m_filesToUpload;
    // Uploads that went out and whose answer was no success, also in a run that was killed:
    // they may have reached the server. Their table is read when the library opens.
    QList<RemoteFile> m_uploadsSent;
    QList<RemoteFile> m_filesToRemoveFromWeb;
    ConditionTwoWayHash<int, quint64, NonNullKeyAndValue<int, quint64>> m_localToRemoteIdMap;
    QHash<int, RemoteEnums::RemoteStatusType> m_documentSyncStatus;
    // The documents' sync rows read beside the documents, until the sync state is read: taken
    // only when nothing has changed the database since they were asked for.
    struct EarlySyncRows;
    std::shared_ptr<EarlySyncRows> m_earlySyncRows;
    QSet<quint64> m_unknownDocumentIds;
    QSet<quint64> m_outOfDateDocumentIds;
    QHash<quint64, int> m_removedDocuments; // server id -> local group id
    // Creations sent and not answered: by UUID (in its braced form), the local group id.
    QHash<QString, int> m_documentCreationsSent;
    QHash<unsigned long long, Group *> m_groupsByRemoteId; // the personal library under 0
    QHash<Group *, RemoteDataStore::GroupSyncData> m_remoteGroupMap;
    QHash<QString, Group *> m_groupsByUuid;
    std::unique_ptr<FolderSyncMap> m_folderSyncMap;
    bool m_refetchNeeded = false; // the run sent or transferred data
    // Above 0 while server data is written into the library: local-change hooks then store
    // the change but mark nothing for upload and record no base values.
    int m_applyingServerChanges = 0;
    // While the server's new documents are being stored: their server ids, so that each gets
    // its sync row once, already linked.
    QHash<const Document *, quint64> m_arrivingRemoteIds;
    GetDocumentsData m_getDocumentsData;
    std::unique_ptr<MergeDataMapper> m_mergeDataMapper;
    RemoteDataStoreDocumentFeeder *m_documentFeeder = nullptr;
    AnnotationSyncEngine *m_annotationSyncEngine = nullptr;
    // Local changes ask it for a push run (scheduleUpdate()); it starts one only when the
    // setting "Features/pushSync" is on.
    UpdateTimer *m_pushSyncTimer = nullptr;

    // The steps' names for the same containers.
    QSet<int> &m_addedDocumentIds = m_createdDocuments;
    QSet<int> &m_modifiedDocumentIds = m_modifiedDocuments;
    QList<int> &m_documentsToCreate = m_createdDocumentOrder;
    QHash<quint64, int> &m_documentsToRemove = m_removedDocuments;
    QSet<quint64> &m_outOfDateRemoteIds = m_outOfDateDocumentIds;
    QSet<quint64> &m_unknownRemoteIds = m_unknownDocumentIds;
    bool &m_dataTransferred = m_refetchNeeded;
    QList<RemoteFile> &m_filesToUnlink = m_filesToRemoveFromWeb;
    QHash<unsigned long long, Group *> &m_remoteIdToGroupMap = m_groupsByRemoteId;
    QList<RemoteGroup> &m_groupsToRemove = m_removedGroups;

    // The sixteen steps, made by setupSyncQueue in this order.
    GetMembersSyncAction *m_getMembersAction = nullptr;
    GetGroupsSyncAction *m_getGroupsAction = nullptr;
    CreateGroupsSyncAction *m_createGroupsAction = nullptr;
    ModifyGroupsSyncAction *m_modifyGroupsAction = nullptr;
    GetDocumentsDownloadSyncAction *m_getDocumentsDownloadAction = nullptr;
    GetDocumentsProcessSyncAction *m_getDocumentsProcessAction = nullptr;
    FetchUnknownDocumentsSyncAction *m_fetchUnknownDocumentsAction = nullptr;
    CreateDocumentsSyncAction *m_createDocumentsAction = nullptr;
    ModifyDocumentsSyncAction *m_modifyDocumentsAction = nullptr;
    RemoveDocumentsSyncAction *m_removeDocumentsAction = nullptr;
    RemoveGroupsSyncAction *m_removeGroupsAction = nullptr;
    PrepareFileSyncQueueSyncAction *m_prepareFileSyncQueueAction = nullptr;
    DownloadFilesSyncAction *m_downloadFilesAction = nullptr;
    UploadFilesSyncAction *m_uploadFilesAction = nullptr;
    UnlinkFilesSyncAction *m_unlinkFilesAction = nullptr;
    RefetchDocumentsSyncAction *m_refetchDocumentsAction = nullptr;

public Q_SLOTS:
    // A full synchronisation; nothing while one runs.
    void syncAll();
    // Sends local changes only; joins a running run.
    void pushSync();
    // The group steps only.
    virtual void syncGroups();
    void fetchGroups();
    void pushDocumentsToServer(const QList<Document::Pointer> &documents);
    void downloadFileForDocument(quint64 remoteDocumentId);
    void cancelSynchronization();
    // Asks the web service to clear the account's personal library. The status is
    // ClearingPersonalRunning until clearingPersonalStatusChanged() reports the outcome.
    virtual void clearPersonal();

    // -- documents (slots)
    void addDocuments(const QList<Document::Pointer> &documents) override;
    // -- end documents

Q_SIGNALS:
    void policyLimitsChanged(PolicyLimits policyLimits);
    void showMessage(NotificationTemplateMap::NotificationTemplate notificationTemplate);
    void enableRecommendations();
    void enableQuicksharePane();
    // Asks whether to go on; a receiver connected directly sets *abort before the emission
    // returns.
    void syncWarning(const QString &text, bool *abort);
    // A run started (with its job when it has one) or ended.
    void synchronising(bool running, SynchronizeJob *job);
    void progressChanged(QSet<SynchronizeJob::Action> done, QSet<SynchronizeJob::Action> doing,
        QSet<SynchronizeJob::Action> todo);
    void error(RemoteMessage errorMessage, QString errorDebugMessage, int severity);
    // An error of a run. The notice has no parent: its one receiver takes it over.
    void firstError(SyncNotification *notification);
    void clearedPersonal(QList<RemoteGroup> remoteGroups);
    void clearedPersonalError(ApiError error);
    void clearingPersonalStatusChanged(RemoteDataStore::ClearingPersonalStatus status);
    // The resolver lives until the receivers return.
    void conflictResolutionRequested(DocumentConflictResolver *resolver);

protected Q_SLOTS:
    void processInformationMembers(RemotePolicyLimits limits, QList<RemoteAction> actions,
        QList<RemoteMessage> messages, HashRemoteResource resources);
    void remoteGroupsClearedPersonal(QList<RemoteGroup> groups);
    void remoteGroupsClearPersonalError(ApiError error);

protected:
    // Reads the documents' sync rows on a worker while the documents are read.
    void libraryReadStarted() override;
    // Until the rows read beside the opening library are in, if a read is under way.
    void waitForEarlySyncRows();
    // Reads the sync state once the library is read, just before opened().
    void libraryRead() override;

private:
    // -- documents (private)
    // Makes the merge keep the local values of a document created here whose server copy is
    // the one it sent; true when some value differs.
    bool keepLocalValues(int localId, Document::Pointer local, Document::Pointer server);
    void forgetChangesTheServerHolds(
        const QList<RemoteDocument> &documents, const QSet<int> &stillToSend);
    // The same for its folders: records the server's folders as its base folders; true when
    // the document's folders differ from them.
    bool keepLocalFolders(
        int localId, Document::Pointer local, const QList<quint64> &serverFolderIds);
    // Turns a document the server removed while it had unsent changes into one to create
    // again; false when it cannot be sent.
    bool keepRemovedDocument(int localId, quint64 remoteId);
    // Whether an attached file of the document waits to reach the server.
    bool hasUnsentFiles(int localId) const;
    // -- end documents

    void setupSyncQueue(const QString &server);
    // Creates the sync tables a library made before them lacks, and the rows its documents,
    // folders and annotations need to reach the server.
    void ensureSyncTables();
    void loadUploadsSent();
    void loadDocumentCreationsSent();
    // A listed document that was made from here and removed here before the answer came is set
    // to be removed there; false when the server's document is none of those.
    bool queueRemovalOfDocumentMadeMeanwhile(const QString &uuid, quint64 remoteId);
    // Marks every document, folder and annotation of a library that never had a personal
    // group row as made here and not yet sent, in loading steps; the personal group's row is
    // written after them.
    void recordUnsyncedLibrary();
    // The personal library in the registries, without its row.
    LibraryGroup *registerPersonalGroup();
    // Ids of the Groups rows whose status or group type names no known value.
    QSet<int> unreadableGroupRows();
    void setClearingPersonalStatus(ClearingPersonalStatus status);
    // Whether a run has what it needs to reach the web service.
    bool canRun() const;

    Account m_account;
    OAuth2Session *m_session = nullptr;
    RemoteDocumentsProxy *m_documentsProxy = nullptr;
    RemoteFilesProxy *m_filesProxy = nullptr;
    RemoteGroupsProxy *m_groupsProxy = nullptr;
    RemoteMembersProxy *m_membersProxy = nullptr;
    RemoteAnnotationsProxy *m_annotationsProxy = nullptr;
    PolicyLimits m_policyLimits;
    NotificationTemplateMap m_remoteMessages;
    QString m_serverToken;
    bool m_accountKeyValid = false;
    ClearingPersonalStatus m_clearingPersonalStatus = ClearingPersonalRunning;
    std::unique_ptr<ResourceMapper> m_resourceMapper;
    std::unique_ptr<CanonicalDocumentMapper> m_canonicalDocumentMapper;
    std::unique_ptr<CanonicalDocumentCache> m_canonicalDocumentCache;
    Organizer *m_organizer = nullptr;
    SyncQueue *m_syncQueue = nullptr;
    bool m_syncStateLoaded = false;
    // A full run asked for before the sync state was read.
    bool m_syncAllPending = false;
    // Between clearPersonal() and the server's answer.
    bool m_clearingPersonal = false;
    // A run asked for while the server's copy was being cleared.
    bool m_syncAllAfterClearing = false;
    // docsend
    int m_documentListingCount = 0;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(RemoteDataStore::PendingChanges)
