/*
 * Declares the store that pairs live documents, folders and groups with integer ids and stands
 * between them and the database. Field changes come in through documentModified(), and query
 * failures through handleError(). PendingChange is the form in which a change can wait, and
 * saveDocumentModifications() takes changes field by field.
 */
#pragma once

#include "DataCleaner.h"
#include "DataStore.h"
#include "Document.h"
#include "DocumentCache.h"
#include "DocumentObserver.h"
#include <shared/Notification.h>
#include "TwoWayHash.h"

#include <localData/AnnotationObserver.h>
#include <shared/SqlQuery.h>

#include <QHash>
#include <QList>
#include <QPair>
#include <QSharedPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class DatabaseSettingStore;
// The mappers, groups and folders appear here only as pointers, so their names are enough and
// users of this header need not include them.
class DocumentMapper;
class Folder;
class Group;
class GroupFolderMapper;
class Settings;
class SqliteDatabase;

// Who can list the publications of the library's owner.
class PublicationList
{
public:
    virtual QStringList listAllPublications() const = 0;
    // Virtual, so that deleting through a PublicationList pointer runs the destructor of the
    // implementing class.
    virtual ~PublicationList() = default;
};

// The library of one account in one SQLite file. Holds the live documents and writes every
// change as it happens. When the file cannot be opened the store keeps an empty in-memory
// database to show that state, and refuses edits: they would be lost at exit.
class LocalDataStore : public DataStore,
                       public DocumentObserver,
                       public AnnotationObserver,
                       public SqlErrorHandler,
                       public PublicationList
{
    Q_OBJECT
public:
    // One field change that waits to be written. It names the document by id, so a waiting change
    // does not keep the document object alive.
    struct PendingChange
    {
        int documentId = 0;
        QVariant value;
        Document::Field field = Document::NullField;
    };

    // A constructor returns no result: ask isOpen() or openError() afterwards whether the library
    // can be used.
    LocalDataStore(const QString &dataDirectory, QString key, QObject *parent = nullptr,
        const QStringList &schemaFiles = QStringList(), Notification *notification = nullptr);
    ~LocalDataStore() override;

    bool open(const QString &dataDirectory, const QString &key, const QStringList &schemaFiles,
        Notification *notification);
    DataCleaner::UpgradeError clean(const QString &dataDirectory, const QString &key,
        const QStringList &schemaFiles, Notification *notification);
    // 0 stands for no error. The member also starts at 0, so the answer tells something only after
    // an attempt to open.
    bool isOpen() const { return m_openError == 0; }
    int openError() const { return m_openError; }
    SqliteDatabase *database() const { return m_database; }

    // DataStore
    QList<Group *> groups() const override;
    QStringList documentsFromContentHash(const QString &hash) const override;
    Document::Pointer documentFromUuid(const QString &uuid) override;
    QStringList documentsModifiedSince(
        const QDateTime &time, QFlags<DataStore::QueryFlag> flags) override;
    bool fetchDocument(const QString &uuid, Document::Pointer document) override;
    void startTransaction() override;
    void endTransaction() override;
    void startModificationBatch() override;
    void endModificationBatch() override;
    QString key() const override;
    QVariant readSetting(Settings::Key key) override;
    void writeSetting(Settings::Key key, const QVariant &value) override;

    QStringList listAllPublications() const override;
    // One call carries one field, so an edit of three fields arrives as three calls.
    void documentModified(QSharedPointer<Document> document, Document::Field field,
        const QVariant &value) override;
    void handleError(const SqlQuery &query) override;

    Settings *settings() const { return m_settings; }
    QString getOrCreateSessionId();
    void updateRunsSinceLastCleanup();
    void disableFsync();
    void commitAutoTransaction();

    void savePendingModifications();
    // Takes one field for many documents, each pair being a document id and its new value: new
    // titles for documents 7 and 9 make one call with two pairs.
    void saveDocumentModifications(
        Document::Field field, const QVector<QPair<int, QVariant>> &changes);
    // Static, so it can be passed to std::sort as a plain function. It has to stay a strict
    // ordering: returning true for two equal changes would break the sort.
    static bool changesByFieldLessThan(const PendingChange &a, const PendingChange &b);

    void readDocuments();
    void connectDocument(Document::Pointer document);
    void disconnectDocument(Document::Pointer document);
    Document::Pointer documentFromId(int id) const;
    QList<Document::Pointer> documentsFromIdList(const QList<int> &ids) const;
    int idFromDocument(Document::Pointer document) const;
    bool isDocumentLoaded(int id) const;
    virtual void documentsAboutToBeRemoved(const QList<Document::Pointer> &documents);
    virtual void addDocument(Document::Pointer document);
    void removeDocument(Document::Pointer document);

public Q_SLOTS:
    virtual void addDocuments(const QList<Document::Pointer> &documents);
    void removeDocuments(const QList<Document::Pointer> &documents);

Q_SIGNALS:
    // The shared pointer lets a receiver keep the notification after the signal has returned, also
    // across a queued connection.
    void databaseError(QSharedPointer<Notification> notification);

private:
    // True, after telling the user once, when the library is not open for writing.
    bool refuseEdit();
    QList<Document::Pointer> loadedDocuments() const;

    SqliteDatabase *m_database = nullptr;
    // Here the id comes first; in the document and folder maps below it comes second.
    TwoWayHash<int, Group *> m_groups;
    // The keys are strong pointers: a document stays in memory at least as long as its entry does.
    TwoWayHash<QSharedPointer<Document>, int> m_documentIdMap;
    TwoWayHash<Folder *, int> m_folderIdMap;
    QHash<QString, int> m_uuidToIdMap;
    QString m_key;
    bool m_inModificationBatch = false;
    // A list, not a hash: its type does not stop the same document and field from appearing twice,
    // so the order of the entries matters when they are written.
    QVector<LocalDataStore::PendingChange> m_pendingChanges;
    int m_openError = 0;
    DocumentCache m_documentCache;
    DocumentMapper *m_documentMapper = nullptr;
    GroupFolderMapper *m_groupFolderMapper = nullptr;
    DatabaseSettingStore *m_settingStore = nullptr;
    Settings *m_settings = nullptr;
    // Lets refuseEdit() tell the user once and refuse later edits silently.
    bool m_readOnlyReported = false;
};
