#pragma once

#include <quillery/OrderedSet.h>

#include <data/store/DataStoreService.h>

#include <QHash>
#include <QSet>
#include <QString>

#include <memory>

class BibtexExportPlugin;
class Filter;
class UpdateTimer;
class WorkerJob;

// Keeps the automatic BibTeX files of the library up to date: one file for the library, one per
// folder or one per document, in the folder of "BibtexSync/path" (see syncFolder()). Lives on
// the service scheduler's thread; a burst of changes becomes one pass. Names from the library
// become safe file names inside that folder, and no two folders share a file.
class BibtexSyncService : public DataStoreService
{
    Q_OBJECT
public:
    enum SyncMode { SingleFile = 0, FilePerFolder = 1, FilePerDocument = 2 };
    Q_ENUM(SyncMode)

    explicit BibtexSyncService(QObject *parent = nullptr);
    ~BibtexSyncService() override;

    // "BibtexSync/enabled", "BibtexSync/syncMode" and "BibtexSync/path"; an unknown mode text
    // leaves the mode as it was.
    void readSettings() override;
    void writeSettings() override;

    // The setting's text as stored; syncFolder() tells where it leads.
    QString path() const { return m_path; }
    void setPath(const QString &path);
    // The folder the files go to: an absolute path as it is, a relative one below the
    // application's folder (never below the folder the program was started from), and none
    // for an empty path, which writes no files.
    static QString syncFolder(const QString &path);
    SyncMode syncMode() const { return m_syncMode; }
    void setSyncMode(SyncMode mode);
    void setMinUpdateDelay(int milliseconds);
    // The document's first folder, or its group when it is in none.
    Filter *documentFilter(Document::Pointer document) const;

    // A name from the library as a file name of one folder: no separators, no NUL or control
    // characters, no leading dot, never empty.
    static QString safeFileName(const QString &name);
    // The file name, without ".bib", of the file of the document with this key.
    static QString keyFileName(const QString &key);

public Q_SLOTS:
    void storeDocumentsChanged(const QStringList &documentIds) override;
    void storeDocumentsRemoved(const QStringList &documentIds) override;
    void storeFolderChanged(Quillery::Uuid folder) override;
    void settingsChanged() override;

private Q_SLOTS:
    void generateBibtexFiles();
    void markAsNotIdle();
    void enabledStateChanged(bool enabled);
    void regenerateAllFiles();

private:
    void populateCitationKeySet();
    void setDocumentKey(const QString &documentId, const QString &key);
    void removeDocumentKey(const QString &documentId);
    QString generateCitationKey(Document::Pointer document);
    // Empty when there is no folder, or the name does not lead to a file inside it.
    QString createBibtexFilePath(const QList<Document::Pointer> &documents, const QString &name);
    QList<Document::Pointer> allDocuments();
    QList<Document::Pointer> takeDocuments();
    void writeBibtexFile(
        const QList<Document::Pointer> &documents, WorkerJob *job, const QString &name);

    QString m_path;
    SyncMode m_syncMode = SingleFile;
    OrderedSet<QString> m_pendingDocuments;
    QHash<QString, Document::Pointer> m_changedDocuments;
    QSet<Quillery::Uuid> m_changedFolders;
    // The file name each folder had at the last complete pass of this folder and mode: a folder
    // renamed or removed since leaves a file of its old name, which the next pass removes.
    QHash<Quillery::Uuid, QString> m_folderFileNames;
    std::unique_ptr<BibtexExportPlugin> m_exportPlugin;
    UpdateTimer *m_updateTimer; // a child
    // The keys in use, for making new unique ones. A key leaves the set only when no document
    // holds it any more, so the documents' keys and their counts are kept too.
    QSet<QString> m_citationKeys;
    QHash<QString, int> m_citationKeyCounts;
    // For each base the first suffix that may be free in m_citationKeys.
    QHash<QString, int> m_nextSuffixes;
    QHash<QString, QString> m_documentKeys;
    bool m_citationKeysLoaded = false;
    // A pass without a folder says so in the log once, not at every change.
    bool m_missingFolderLogged = false;
    // A document left the library: the files that held it must be written without it. The
    // store no longer says which folders those were, so every folder file is written.
    bool m_removalPending = false;
    // Keys that no document holds any more since the last pass: in the layout of one file per
    // document, their files are of documents removed from the library or given another key.
    QSet<QString> m_releasedKeys;
};
