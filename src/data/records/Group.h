#pragma once

#include "NotificationTemplateMap.h"
#include "RemoteEnums.h"
#include "RemoteStatus.h"

#include <data/sidebar/SyncedFilter.h>

#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>

class DataStore;
class QDeadlineTimer;
class DeduplicationFilter;
class Folder;

// A top-level entry that owns a set of documents and a tree of folders. It observes its member
// documents and passes every notice down to its folders and fixed entries. Folders and documents
// are not owned; the destructor takes the documents out of the group. GUI thread only.
class Group : public SyncedFilter
{
    Q_OBJECT
public:
    enum Permissions {
        ReadOnly = 0,
        ReadWrite = 1,
    };
    Q_ENUM(Permissions)

    enum Privacy {
        Private = 0,
        Public = 1,
    };
    Q_ENUM(Privacy)

    // The store is not owned.
    Group(const QString &name, QObject *parent, DataStore *store);
    ~Group() override;

    // Members that are not pending deletion.
    bool accepts(const Document::Pointer &document) const override;
    // The same for every group, so that a folder answers without looking for its group first.
    bool acceptanceDependsOn(Document::Field field) const final { return dependsOn(field); }
    static bool dependsOn(Document::Field field) { return field == Document::DeletionPendingField; }
    bool canAddDocuments() const override;
    bool canAddChildFolder() const override;
    int documentRemovalType() const override;
    void accept(const QList<Document::Pointer> &documents) override;
    // Marks the documents pending deletion; they stay members.
    void stopAccepting(const QList<Document::Pointer> &documents) override;
    // All members, those pending deletion included.
    int count() const override;
    // True while a long list of documents is still being counted in steps from the event
    // loop; until then the counts of the entries below are partial and not shown.
    bool isCountingInSteps() const { return !m_uncounted.isEmpty(); }
    // Sorts the documents by folder once for the whole folder tree.
    void adjustCount(const QList<Document::Pointer> &documents) override;
    // Makes room for that many more members, in the group and in the sets of the entries it
    // counts in one pass, before they arrive in many small lists.
    void reserveDocuments(qsizetype count);
    // As addDocuments without the count, for documents read from the store and filed, none of
    // them a member of a folder it is not filed in (a library's documents as it opens), in as
    // many lists as it takes; countOpeningDocuments then counts them all at once. The entries'
    // counts leave them out until then: nobody may hear the group in between.
    void addOpeningMembers(const QList<Document::Pointer> &documents);
    // Counts for every entry of the group the documents taken in by addOpeningMembers, without
    // repeats, from *next on, part by part until the deadline has passed; true once all are
    // counted. The folders look only at the documents filed in them. Worker threads count each
    // part while this one waits: the entries' answers a range of documents on each, then each
    // entry's sets on one. Each part is told on this thread as after addDocuments.
    bool countOpeningDocuments(const QList<Document::Pointer> &documents, qsizetype *next,
        const QDeadlineTimer &deadline);
    // Holds the entries' counts while many documents are filed into folders or taken out of
    // them, then counts those documents once for every entry when the last batch ends: one
    // change of each count for the whole batch instead of a walk over every entry and a
    // change for each document. Batches nest.
    class FilingBatch
    {
    public:
        explicit FilingBatch(Group *group);
        ~FilingBatch();
        FilingBatch(const FilingBatch &) = delete;
        FilingBatch &operator=(const FilingBatch &) = delete;

    private:
        QPointer<Group> m_group;
    };

    void documentAddedToFolder(Document::Pointer document, Folder *folder) override;
    void documentRemovedFromFolder(Document::Pointer document, Folder *folder) override;
    void documentModified(
        Document::Pointer document, Document::Field field, const QVariant &newValue) override;
    void documentRemovalRequested(Document::Pointer document) override;
    void documentRemoved(Document::Pointer document) override;

    QList<Document::Pointer> documents() const;
    // How many documents are members, without listing them.
    qsizetype documentCount() const { return m_documents.size(); }
    QString uuid() const { return m_uuid; }
    void setUuid(const QString &uuid) { m_uuid = uuid; }
    Permissions permissions() const { return m_permissions; }
    void setPermissions(Permissions permissions);
    bool isReadOnly() const { return m_permissions == ReadOnly; }
    Privacy privacy() const { return m_privacy; }
    void setPrivacy(Privacy privacy);
    bool isPrivate() const { return m_privacy == Private; }
    QString iconName() const { return m_iconName; }
    void setIconName(const QString &iconName);
    // Days that "Recently Added" covers; -1 means not set and is ignored by the setter.
    int recentlyAddedDuration() const { return m_recentlyAddedDuration; }
    void setRecentlyAddedDuration(int days);
    bool isFrozen() const { return m_frozen; }
    void setFrozen(bool frozen) { m_frozen = frozen; }
    bool hasSpaceWarning() const { return m_spaceWarning; }
    void setSpaceWarning(bool spaceWarning) { m_spaceWarning = spaceWarning; }
    QList<RemoteStatus> statuses() const { return m_statuses; }
    void setStatuses(const QList<RemoteStatus> &statuses) { m_statuses = statuses; }
    // Every folder at any depth, in the order it joined.
    QList<Folder *> allFolders() const;
    QList<Folder *> topLevelFolders() const;
    NotificationTemplateMap::NotificationTemplate notificationTemplate(
        const RemoteEnums::RemoteStatus &status) const;

    // The group's "Duplicates" entry, made on the first call as a child entry of the group.
    DeduplicationFilter *deduplicationFilter();
    // Takes the entry out of the group's children and destroys it; nothing without one.
    void deleteDeduplicationFilter();

    // Calls removeDocuments once on each group with its documents; skips those without a group.
    static void removeFromParentGroup(const QList<Document::Pointer> &documents);

public Q_SLOTS:
    // Documents that already name this group as theirs (read from the store) are announced
    // through documentsLoaded, the others through documentsAdded.
    virtual void addDocuments(QList<Document::Pointer> documents);
    void addDocument(Document::Pointer document);
    // The documents keep their group().
    void removeDocuments(QList<Document::Pointer> documents);
    void removeDocument(Document::Pointer document);
    void setDocuments(const QList<Document::Pointer> documents);
    void setFolders(const QList<Folder *> folders);
    // A folder whose tree is in no group yet brings its whole tree, from the top-level folder.
    void addFolders(const QList<Folder *> folders);
    void addFolder(Folder *folder);
    // Also takes out the subfolders; the folders keep their parents and documents.
    void removeFolders(const QList<Folder *> folders);
    void removeFolder(Folder *folder);
    Quillery::Uuid globalId() const override;

Q_SIGNALS:
    void documentsLoaded(QList<Document::Pointer> documents);
    void foldersAdded(QList<Folder *> folders);
    void foldersRemoved(QList<Folder *> folders);
    void recentlyAddedDurationChanged();
    void permissionsChanged();
    void privacyChanged();
    void iconNameChanged();

private Q_SLOTS:
    void handleChildFilterAdded(Filter *filter);

private:
    // Adds the entry and everything under it, children first; false (adding nothing) when a
    // folder or a group is among them.
    static bool collectPlainEntries(Filter *entry, QList<Filter *> *entries);
    // addDocuments; newToEntries as for Folder::FiledDocuments.
    void addAndCount(const QList<Document::Pointer> &documents, bool newToEntries);
    // The members' side of addDocuments: the documents that are not members yet join, and are
    // announced; nothing is counted.
    void takeInMembers(const QList<Document::Pointer> &documents);
    // Adds the folder and every folder below it, each after its children; false when an entry
    // other than a folder is among them.
    static bool collectFolderTree(Folder *folder, QList<Folder *> *folders);
    void adjustCount(const QList<Document::Pointer> &documents, bool newToEntries);
    // Counts a long list in steps, each from the event loop, so that a library being loaded
    // does not hold the window for the whole count.
    void countInSteps(const QList<Document::Pointer> &documents);
    void countNextStep();

    // Holds back the count of a filed document while a filing batch is open.
    bool holdFiled(const Document::Pointer &document);

    QSet<Document::Pointer> m_documents;
    // Open filing batches, and the documents filed or taken out of folders meanwhile, in
    // order and without repeats.
    int m_filingBatches = 0;
    QList<Document::Pointer> m_filed;
    QSet<const Document *> m_filedSet;
    // Documents still to be counted in steps, in order; empty when no count is under way.
    QList<Document::Pointer> m_uncounted;
    QList<QPointer<Folder>> m_folders;
    QPointer<DeduplicationFilter> m_deduplicationFilter;
    QString m_uuid;
    bool m_frozen = false;
    bool m_spaceWarning = false;
    QList<RemoteStatus> m_statuses;
    int m_recentlyAddedDuration = -1;
    Permissions m_permissions = ReadWrite;
    QString m_iconName;
    Privacy m_privacy = Private;
};
