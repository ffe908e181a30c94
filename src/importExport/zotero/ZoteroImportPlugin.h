#pragma once

#include <importExport/ImportPlugin.h>

#include <data/records/Document.h>
#include <data/records/DocumentFile.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QMultiHash>
#include <QSet>
#include <QStringList>

#include <atomic>
#include <memory>
#include <optional>

class SqlQuery;
class SqliteDatabase;
class QTemporaryDir;

// The folder of the chosen Firefox profile, from Firefox's profile list; empty when none.
QString findFirefoxProfilePath();

// Reads a Zotero library database ("zotero.sqlite") into new documents. The user's file is
// never read in place: it is copied, with its write-ahead log, into a private temporary folder
// and the copy is opened read-only; the folder goes when the copy is closed.
//
// Two callers: the import framework, for a file named "zotero.sqlite" (each import closes the
// copy), and the continuous synchronisation, which makes one object per run, reads new items
// and keeps the copy open for its later passes (changed items, all ids, collection names).
// One thread at a time uses an object; setCancel may come from another.
//
// The statements follow the layout found in the copy (table and column names looked up), so
// that the userdata 36 layout, the later one with creatorData and the current one with
// parentItemID read the same values. A statement that fails fails the whole read.
class ZoteroImportPlugin final : public ImportPlugin
{
    Q_DECLARE_TR_FUNCTIONS(ZoteroImportPlugin)
public:
    struct DocumentZotero
    {
        Document::Pointer document;
        int zoteroId = 0;
    };

    struct DocumentCollections
    {
        QStringList folderNames; // "Folder - " and the path below the top-level collection
        QStringList filterNames; // "Zotero - " and the top-level collection's name
    };

    struct DocumentContributors
    {
        QList<QStringList> authors;
        QList<QStringList> translators;
        QList<QStringList> editors;
        QList<QStringList> cast;
        QList<QStringList> producers;
    };

    // The schema kinds getSchema returns.
    enum SchemaKind {
        OlderSchema = 0,
        NewerSchema = 1,
        UnsupportedSchema = 2,
    };

    ZoteroImportPlugin();
    ~ZoteroImportPlugin() override;

    int steps() const override;
    QList<Document::Pointer> importDocuments(ImportJob *job, QIODevice *device) override;
    // Reads new items and keeps the copy open for later passes.
    QList<Document::Pointer> openAndImportDocuments(QIODevice *device);
    QList<Document::Pointer> openAndImportDocuments(
        ImportJob *job, QIODevice *device, bool closeAfterwards);

    // The path of a readable Zotero database in the Firefox profile or in ~/Zotero; empty
    // when there is none.
    static QString findZoteroDatabase();

    bool openDatabase(QIODevice *device);
    void closeDatabase();
    bool isOpenDatabase() const;
    // 0 older, 1 newer, 2 unsupported; sets the error status. Leaves the copy open.
    int getSchema(QIODevice *device);
    bool isDatabaseSupported(QIODevice *device);
    // -3 no check yet, -2 no copy could be opened, -1 no version row, else the version read.
    int getErrorStatus() const { return m_errorStatus; }
    bool importSuccess() const { return m_importSuccess; }
    // Why the last read failed, for the user; empty after a successful one.
    QString errorText() const { return m_errorText; }

    void setUpdateSince(const QDateTime &since) { m_updateSince = since; }
    QDateTime getLastSyncedDateTime() const { return m_lastSynced; }
    // Items added exactly at the lower bound are read again, unless they have these ids: those
    // were read by the run that set the bound.
    void setSkippedItemIds(const QSet<int> &ids) { m_skippedItemIds = ids; }
    void setCancel(bool cancel) { m_cancel = cancel; }

    // The ids of all regular items; nothing when the read failed.
    std::optional<QSet<int>> getAllZoteroIds();
    QStringList getFirstLevelCollections();
    QStringList getCollectionsFirstLevel() const { return m_collectionsFirstLevel; }
    QMultiHash<QString, ZoteroImportPlugin::DocumentZotero> getDocumentsCollections() const
    {
        return m_documentsCollections;
    }

    // The fields of an item changed after since, else an empty table. An item that no longer
    // exists, and a failed read (see readFailed), give an empty table too.
    QHash<Document::Field, QVariant> readDocument(int itemId, const QDateTime &since);
    QHash<Document::Field, QVariant> getDocumentProperties(
        int itemId, const Document::Pointer &document);
    // When the item last changed, in its fields or its collections as far as the layout
    // records; invalid for an item that does not exist.
    QDateTime modifiedDateTime(int itemId);
    // Whether modifiedDateTime sees an item's change of collections.
    bool tracksCollectionChanges() const { return m_layout.clientModified; }
    // When a collection was last created, renamed or moved; invalid when the layout does not
    // record it or there is no collection.
    QDateTime collectionsModifiedDateTime();
    // Whether a statement failed since the copy was opened.
    bool readFailed() const { return m_readFailed; }

    ZoteroImportPlugin::DocumentContributors getDocumentContributors(int itemId);
    QList<DocumentFile> getDocumentFiles(int itemId);
    QString getDocumentNote(int itemId);
    QString getAttachmentsNote(int itemId);
    static QString prepareNote(const QString &html);
    QStringList getDocumentTags(int itemId);
    ZoteroImportPlugin::DocumentCollections getDocumentCollections(int itemId);

    // The text of a stored path: its bytes up to the first zero byte, as UTF-8.
    static QString getPosixPath(const QByteArray &bytes);
    static QHash<QString, Document::Type> initZoteroToDocumentType();
    static QHash<QString, Document::Field> initZoteroToDocumentField();
    static Document::Type documentType(const QString &zoteroTypeName);

private:
    // What the copy's tables are called, looked up once the copy is open.
    struct Layout
    {
        QString attachmentParent; // itemAttachments: sourceItemID or parentItemID
        QString noteParent; // itemNotes: sourceItemID or parentItemID
        QString tagColumn; // tags: name or tag
        bool creatorData = false; // names in table creatorData
        bool itemKeys = false; // items.key names the storage folder
        bool deletedItems = false; // table deletedItems lists items in the trash
        bool clientModified = false; // items.clientDateModified
        bool collectionsModified = false; // collections.clientDateModified
        bool deletedCollections = false; // table deletedCollections lists collections in the trash
    };

    // A statement of the copy, prepared once per open copy; null when preparing failed.
    SqlQuery *query(const QString &text);
    bool execute(SqlQuery *query);
    bool readLayout();
    void prepareToReadDocuments();
    const QHash<int, QString> &valueIdToValue();
    QString deletedCondition() const;
    // The same for the child items (notes, attachments) of a table, by its id column.
    QString deletedCondition(const QString &idColumn) const;
    // " AND collectionID NOT IN" the collections in the trash, or nothing.
    QString collectionsInTrashCondition() const;
    void fail(const QString &logText);
    QString storageFolder(const QString &key) const;
    std::optional<QString> attachmentSource(const QString &key, const QString &path) const;

    std::unique_ptr<SqliteDatabase> m_database;
    std::unique_ptr<QTemporaryDir> m_copyFolder;
    QHash<QString, SqlQuery *> m_queries; // owned; deleted before the database closes
    Layout m_layout;
    Document::Pointer m_document;
    QDir m_zoteroDirectory;
    QString m_downloadFolder; // looked up once per run
    bool m_filesIncomplete = false; // the last item read has an attachment without its file
    QDateTime m_updateSince;
    QDateTime m_lastSynced;
    QList<ZoteroImportPlugin::DocumentZotero> m_documents;
    QMultiHash<QString, ZoteroImportPlugin::DocumentZotero> m_documentsCollections;
    QStringList m_collectionsFirstLevel;
    QSet<int> m_skippedItemIds;
    QHash<int, QString> m_itemTypes;
    QHash<int, QString> m_fields;
    QHash<int, QStringList> m_creators;
    QHash<int, QString> m_creatorTypes;
    QHash<int, QString> m_attachmentKeys;
    QHash<int, QString> m_valueCache;
    int m_schema = OlderSchema;
    bool m_importSuccess = true;
    bool m_readFailed = false;
    int m_errorStatus = -3;
    QString m_errorText;
    // Why the database file itself could not be read (copied); empty when it could.
    QString m_readError;
    std::atomic<bool> m_cancel { false };
};
