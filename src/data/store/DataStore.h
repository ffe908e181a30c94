#pragma once

#include <data/records/Document.h>
#include <data/records/DocumentFile.h>
#include <data/records/Folder.h>
#include <data/records/Group.h>

#include <shared/Settings.h>

#include <QDateTime>
#include <QFlags>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

class LibraryGroup;

// The library's store as every consumer sees it: groups with their documents, documents by
// UUID and by file hash, transactions, modification batches and change signals. A store lives
// on the thread that created it and emits there; each store says what it allows from others.
class DataStore : public QObject
{
    Q_OBJECT
public:
    // No store reads these; the type exists so callers can pass a set.
    enum QueryFlag {
        NoQueryFlags = 0x0,
    };
    Q_DECLARE_FLAGS(QueryFlags, QueryFlag)
    Q_FLAG(QueryFlags)

    // Opens a transaction at construction and ends it at destruction; a null store is left
    // alone. Nesting is the store's business: only its outermost end commits.
    class Transaction
    {
    public:
        explicit Transaction(DataStore *store);
        ~Transaction();
        Transaction(const Transaction &) = delete;
        Transaction &operator=(const Transaction &) = delete;

    private:
        DataStore *m_store;
    };

    explicit DataStore(QObject *parent = nullptr);
    ~DataStore() override;

    virtual QList<Group *> groups() const = 0;
    virtual QStringList documentsFromContentHash(const QString &hash) const = 0;
    // Those of the hashes that a document of the store has a file of; the default asks hash by
    // hash, a store with a database answers them all in one query.
    virtual QSet<QString> contentHashesInStore(const QStringList &hashes) const;
    // Null when the store has no document with this UUID.
    virtual Document::Pointer documentFromUuid(const QString &uuid) = 0;
    // As documentFromUuid(), and when found, storedUuid set to the UUID's text that the store
    // keeps for the document (its own, with the document's storage): for a caller that keys
    // many documents by UUID and should not keep a second copy of each. The default reads the
    // document's own.
    virtual Document::Pointer documentWithStoredUuid(const QString &uuid, QString *storedUuid);
    // As documentWithStoredUuid(), for a caller that keeps the record's address only, to
    // compare with records it holds and never to read through: no reference to the record is
    // taken and given back. Null when the store has no document with this UUID. The default
    // asks documentWithStoredUuid().
    virtual const Document *documentAddressWithStoredUuid(
        const QString &uuid, QString *storedUuid);
    virtual QStringList documentsModifiedSince(
        const QDateTime &since, QFlags<DataStore::QueryFlag> flags)
        = 0;
    // Fills the document's field table with the store's copy and answers true; false when the
    // UUID is unknown (the table is then left empty).
    virtual bool fetchDocument(const QString &uuid, Document::Pointer document) = 0;
    virtual void startTransaction();
    virtual void endTransaction();
    // The files a commit is written to before it returns, not yet on the disk: once they are
    // synced, every commit made so far outlasts a power cut. Read on the store's thread; the
    // files may be synced on any. The default has no database and none.
    virtual QStringList commitFiles() const;
    // How many commits the store failed to make since it was opened: a caller that compares
    // the number before and after its transaction knows whether the library kept it. Read on
    // the store's thread. The default never fails.
    virtual int failedCommits() const;
    // False when the store does not take the group.
    virtual bool addGroup(Group *group);
    virtual void startModificationBatch();
    virtual void endModificationBatch();
    virtual QString key() const = 0;
    // The defaults warn and keep nothing: an invalid value for every key.
    virtual QVariant readSetting(Settings::Key key);
    virtual void writeSetting(Settings::Key key, const QVariant &value);
    // The local paths of the files that documents use. ok (may be null) tells whether they
    // could be read: an empty set then means a library without files, not a failed read.
    virtual QSet<QString> listKnownFiles(bool *ok = nullptr);
    // Deletes the stored rows of those of the documents the store holds, in one transaction of
    // their own, and answers the documents whose rows went. They stay loaded, unwatched, until
    // their group removes them, which then announces them without deleting anything again.
    // The default has no rows and deletes none.
    virtual QList<Document::Pointer> deleteRowsAhead(const QList<Document::Pointer> &documents);

    // The first group of groups() that is a LibraryGroup; null when none is.
    LibraryGroup *libraryGroup() const;
    void readGroupsSettings();

    static void registerMetaTypes();

Q_SIGNALS:
    void groupsAdded(QList<Group *> groups);
    void groupsRemoved(QList<Group *> groups);
    void documentsChanged(QList<Document::Pointer> documents);
    void documentsRemoved(QList<Document::Pointer> documents);
    void changedDocumentFiles(Document::Pointer document, QList<DocumentFile> documentFiles);
    void fileRemoved(QString hash, QUrl localUrl);
    void documentsAddedToFolder(Folder *folder, QList<Document::Pointer>);
    void documentsRemovedFromFolder(Folder *folder, QList<Document::Pointer>);
    // The folder's new name is stored.
    void folderNameChanged(Folder *folder);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DataStore::QueryFlags)
