#pragma once

#include "ImportJob.h"
#include "ImportJobCollection.h"

#include <data/records/Document.h>
#include <shared/FolderManager.h>

#include <QCoreApplication>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QPointer>
#include <QString>
#include <QVariant>

class DataStore;
class DocumentCopyMovePolicy;
class Folder;
class FolderManagerImportJobCollection;
class Group;
class ImportExportManager;
class MonitoredFiles;
class WorkerJob;

// Imports the new PDF files of the user's watched folders. Holds the folder choices (path to a
// Qt::CheckState number), starts one import job per new file and gathers the jobs in a batch
// whose documents go to the personal library's "Automatically Imported" folder, else to the
// personal library itself. GUI thread; the monitors' scans call isMonitoredFile and
// isMonitoredFolder from their own threads.
class FolderManagerImport : public FolderManager
{
    Q_OBJECT
public:
    // Manager, store and policy are not owned.
    FolderManagerImport(QMap<QString, QVariant> checkedFolders, ImportExportManager *manager,
        DataStore *store, DocumentCopyMovePolicy *policy, QObject *parent = nullptr);
    ~FolderManagerImport() override;

    // Replaces the watched folders: one monitor per checked folder not inside another.
    void setCheckedFolders(QMap<QString, QVariant> checkedFolders);
    QMap<QString, QVariant> checkedFolders() const;
    // Watches the folder, with or without its sub-folders, and saves the states.
    void addCheckedFolder(const QString &path, bool recursive);

    // The personal library; null when the store has none.
    Group *importGroup() const;
    // Its top-level folder "Automatically Imported", which only the user creates; null if none.
    Folder *automaticallyImportedFolder() const;
    // Marks the documents' files as seen, so that the monitors do not report them again.
    void notifyAutomaticallyImported(const QList<Document::Pointer> &documents, WorkerJob *job);

    bool isMonitoredFile(const QFileInfo &info) override;
    bool isMonitoredFolder(const QDir &dir) override;
    QMap<QString, QDateTime> getFileList(const QString &directory) override;
    void watcherUpdated(FolderMonitor *monitor) override;

Q_SIGNALS:
    void importJobsStarted(QList<ImportJob *> job);
    void importCollectionCreated(ImportJobCollection *collection);

public Q_SLOTS:
    void fileAdded(const QString &file) override;
    void importExistingDocuments(ImportJob *job);
    void importError(ImportJob::Error error);

private:
    ImportExportManager *m_manager;
    mutable QMutex m_checkedFoldersLock; // the monitors' scans read the map
    QMap<QString, QVariant> m_checkedFolders;
    MonitoredFiles *m_knownFiles;
    DataStore *m_store;
    DocumentCopyMovePolicy *m_policy;
    QPointer<FolderManagerImportJobCollection> m_currentBatch;
};
