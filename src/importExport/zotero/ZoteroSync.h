#pragma once

#include "ZoteroImportPlugin.h"

#include <data/records/Document.h>

#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QFuture>
#include <QFutureWatcher>
#include <QHash>
#include <QMultiHash>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

class DataStore;
class DuplicateFinderJob;
class Filter;
class LibraryGroup;
class LocalDataStore;
class RemoteDataStore;
class SearchEngine;
class SearchEngineDuplicateFinder;

// Keeps the personal library in step with a Zotero database on this computer. Once enabled it
// watches the file; a change starts, after a short wait, one run of three passes: new items
// (after a duplicate check), changed items and deleted items. Zotero's top-level collections
// become folders "Zotero - <name>" of the library group; every document taken over also sits in
// "Zotero - Zotero Library". A document edited in the library stops following Zotero.
//
// The reads run one after another on the global thread pool, each through the run's own
// plug-in on a private copy of the database; the store's bookkeeping is read on the GUI thread
// before each pass and the results are applied there, each step in one transaction.
class ZoteroSync final : public QObject
{
    Q_OBJECT
public:
    struct DocumentHashesUpdate
    {
        QString uuid;
        QHash<Document::Field, QVariant> fields;
        QStringList collections;
        // The synchronisation the document was taken as unedited since.
        QDateTime lastSync;
    };

    // None of the arguments is owned; the store is also the bookkeeping's.
    ZoteroSync(LibraryGroup *group, LocalDataStore *store, SearchEngine *searchEngine,
        QObject *parent = nullptr);
    ~ZoteroSync() override;

    static QString getZoteroLibraryName();

    // Returns whether the path differs from the one held before.
    bool setSqlitePath(const QString &path);
    QString sqlitePath() const { return m_sqlitePath; }
    bool pathChanged() const { return m_sqlitePathChanged; }
    void setEnabledStartup(bool enabled);
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    // Whether a run is in progress.
    bool isRunning() const { return m_plugin != nullptr; }
    RemoteDataStore *remoteDataStore() const;

    // For tests: the clock that stamps synchronisations and the duplicate search (taken over).
    void setClock(const std::function<QDateTime()> &clock) { m_clock = clock; }
    void setDuplicateFinder(std::unique_ptr<SearchEngineDuplicateFinder> finder);

public Q_SLOTS:
    void startSync();

Q_SIGNALS:
    void syncStarted();
    void syncFinished(int docs);

private:
    struct NewItems
    {
        QMultiHash<QString, ZoteroImportPlugin::DocumentZotero> documents;
        QStringList collectionNames;
        bool read = false; // the database was read
    };

    // A document that follows its Zotero item, with the time of its last synchronisation.
    struct RecordedItem
    {
        int zoteroId = 0;
        QString uuid;
        QDateTime lastSync;
    };

    void newDocumentsFinished();
    void newDocumentsDuplicateSearchFinished(DuplicateFinderJob *job);
    void existingDocumentsFinished();
    void deletedDocumentsFinished();
    void finishSync();
    void waitStart();

    bool isDatabaseSupported();
    Filter *returnFilterOfName(const QString &name);
    void removeDocumentFromAllZoteroFilters(const Document::Pointer &document);
    QSet<Filter *> zoteroFoldersOf(const Document::Pointer &document) const;
    QSet<Filter *> desiredFolders(const QStringList &collections);
    bool collectionsRenamed();
    void watchFile();
    QDateTime now() const;

    NewItems syncNewDocuments(const QDateTime &lastSync, const QSet<int> &recordedIds);
    QList<ZoteroSync::DocumentHashesUpdate> syncExistingDocuments(
        const QList<RecordedItem> &notModified, bool readAll);
    QSet<QString> syncDeletedDocuments(const QHash<int, QString> &recorded);
    void addDocuments(const QMultiHash<QString, ZoteroImportPlugin::DocumentZotero> &documents,
        const QHash<Document::Pointer, Document::Pointer> &duplicates);
    void updateDocuments(const QList<ZoteroSync::DocumentHashesUpdate> &updates);
    void deleteDocuments(const QSet<QString> &uuids);

    QPointer<LibraryGroup> m_group;
    QPointer<LocalDataStore> m_store;
    SearchEngine *m_searchEngine;
    QFutureWatcher<NewItems> m_newDocumentsWatcher;
    QFutureWatcher<QList<ZoteroSync::DocumentHashesUpdate>> m_existingDocumentsWatcher;
    QFutureWatcher<QSet<QString>> m_deletedDocumentsWatcher;
    bool m_sqlitePathChanged = false;
    QStringList m_collectionNames;
    bool m_enabled = false;
    bool m_runRead = false;
    QElapsedTimer m_syncClock;
    QString m_sqlitePath;
    std::unique_ptr<ZoteroImportPlugin> m_plugin;
    const int m_minimumDelay = 5;
    const int m_maximumDelay = 10;
    const int m_delayFactor = 5;
    QFileSystemWatcher m_fileWatcher;
    QTimer m_timer;
    int m_delay = 5;
    // Stamps every document the run takes over or updates: the time the run began, so that an
    // edit made in Zotero while the run went on is later than the stamp and read next time.
    QDateTime m_runTime;
    QMutex m_syncMutex;
    std::atomic<bool> m_stop { false };
    std::unique_ptr<SearchEngineDuplicateFinder> m_duplicateFinder;
    int m_documentsCount = 0;
    std::function<QDateTime()> m_clock;
};
