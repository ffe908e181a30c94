#pragma once

#include "Organizer.h"

#include <data/records/Document.h>
#include <data/records/DocumentFile.h>

#include <shared/WorkerJob.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QList>
#include <QMetaType>
#include <QPointer>
#include <QSet>
#include <QString>

#include <memory>

class FilesInUse;
class MoveJournal;
class QDir;

// One piece of organiser work: files the present local files of some documents into the
// organiser folder, renames them in place, archives one file or deletes one file. The setters
// run on the GUI thread, run() on the organiser's task thread, which only reads the job's own
// copies of field values and settings. The job never writes to the library: every file that
// moved is reported in documentFilesChanged, one signal per handled document.
class OrganizerJob final : public WorkerJob
{
    Q_OBJECT
public:
    struct FilePathUpdate
    {
        QString hash;
        QString oldPath;
        QString newPath;
        bool operator==(const FilePathUpdate &other) const
        {
            return hash == other.hash && oldPath == other.oldPath && newPath == other.newPath;
        }
    };

    // Takes a snapshot of the organiser's settings; a null organiser leaves them empty.
    explicit OrganizerJob(Organizer *organizer, QObject *parent = nullptr);
    ~OrganizerJob() override;

    Organizer::OrganizeOperationType operationType() const { return m_operationType; }
    void setOperationType(Organizer::OrganizeOperationType type) { m_operationType = type; }
    void setSourceFile(const QString &path) { m_sourceFile = path; }
    QString sourceFile() const { return m_sourceFile; }
    void setArchivePath(const QString &path) { m_archivePath = path; }
    // An archive job leaves a file of these where it is; null archives any file.
    void setFilesInUse(std::shared_ptr<FilesInUse> files) { m_filesInUse = std::move(files); }
    // Copies the field values of each document and takes a fresh snapshot of the settings;
    // GUI thread, just before the job is handed to its thread.
    void setDocuments(const QList<Document::Pointer> &documents);
    void setFilesToDocumentsMap(const Organizer::FilesToDocumentsMap &map);
    Organizer::FilesToDocumentsMap filesToDocumentsMap() const { return m_filesToDocumentsMap; }
    void freeFilesToDocumentsMap();
    void setDocumentFiles(const Document::Pointer &document, const QList<FilePathUpdate> &files);

    // Where a file of the document goes: the folder (ending in '/'), the name with the
    // source's suffix, and the whole path with every name below the base folder cut to the
    // file-name limit and the path to the platform's limit. Text only; nothing is touched.
    QString untrimmedFolderPath(Organizer::OrganizeOperationType operation,
        const Document::Pointer &document, const QFileInfo &source) const;
    QString untrimmedFileName(Organizer::OrganizeOperationType operation,
        const Document::Pointer &document, const QFileInfo &source) const;
    static QString trimmedSubFolderPath(const QString &base, const QString &folder);
    QString trimmedDestinationPath(Organizer::OrganizeOperationType operation,
        const Document::Pointer &document, const QFileInfo &source) const;

    // The document whose fields name a file that several documents share: the first one that
    // is not about to be deleted, then a confirmed one, then the one added first; on a full
    // tie the second. A document without an added time loses to one with it.
    static Document::Pointer preferredDocument(
        const Document::Pointer &a, const Document::Pointer &b);
    Document::Pointer findDocumentForFile(const DocumentFile &file) const;

    // Moves the file into the folder under a free name; a file that the archive already holds
    // with the same contents is deleted instead. False when the file stays where it was.
    bool archiveFile(const QString &file, const QString &archiveDir) const;
    bool deleteFile(const QString &file) const;

public Q_SLOTS:
    void run() override;

Q_SIGNALS:
    void documentFilesChanged(QString uuid, QList<OrganizerJob::FilePathUpdate> files);
    void failedToOrganize(QString uuid);
    void organisationCanceled(QString uuid);

private:
    // Only the files of these hashes when given.
    void organizeFiles(const Document::Pointer &document, QList<FilePathUpdate> *updates, int total,
        int *processed, const QSet<QString> *onlyHashes = nullptr);
    // On a cancellation: the documents not yet handled that share a file the run has placed
    // are given its new place, and only that; their other files stay as they are.
    void followPlacedFiles(const Document::Pointer &document, const QSet<QString> &placedHashes,
        int total, int *processed);
    // Copies the file under a temporary name beside the destination and renames it into place
    // without waiting for the disk; the copy joins the unsynced ones that the next
    // reportFiles() writes through before any of the batch's paths are reported.
    bool copyUnsynced(const QString &source, const QString &destination);
    // Moves the file, never over another one; across file systems the source goes only once
    // the copy is on the disk.
    bool moveFile(const QString &source, const QString &destination);
    // Makes the moves planned since the last call, once the journal holds all of them on the
    // disk: one wait for the disk for the batch instead of one per file. A move that fails is
    // reported as a failure and its path left out of the report.
    void makePendingMoves();
    // Whether a planned move leaves or reaches the path: the file system does not show it yet,
    // so the moves are made before anything more is decided about that path.
    bool pendingMoveTouches(const QString &path) const;
    // Writes the unsynced copies through to the disk, then reports the batch's documents:
    // the library never points at a copy that a crash could still lose. A copy the disk
    // refused is reported as a failure and its path left out.
    void reportFiles();
    bool reportsDue() const;
    int countFilesToOrganize() const;
    bool checkForCancelation();
    // Removes the folder and then each parent while it is empty, stopping below stopFolder:
    // neither stopFolder nor anything outside it is ever removed.
    static void removeEmptyFolders(const QDir &dir, const QString &stopFolder);
    QString baseFolder(Organizer::OrganizeOperationType operation, const QFileInfo &source) const;

    QPointer<Organizer> m_organizer;
    Organizer::JobSettings m_settings;
    QHash<QString, Document::HeldFields> m_documentFields;
    Organizer::OrganizeOperationType m_operationType = Organizer::OrganizeOperation;
    Organizer::FilesToDocumentsMap m_filesToDocumentsMap;
    QString m_archivePath;
    QString m_sourceFile;
    std::shared_ptr<FilesInUse> m_filesInUse;
    std::shared_ptr<MoveJournal> m_journal;

    struct UnsyncedCopy
    {
        int descriptor = -1;
        QString path;
    };
    struct PendingReport
    {
        QString uuid;
        QList<FilePathUpdate> files;
    };
    struct PendingMove
    {
        QString uuid;
        QString hash;
        QString source;
        QString destination;
        // The destination holds the same contents: the source is removed instead.
        bool destinationExists = false;
        // The download or organiser folder the source lies in, whose emptied folders go.
        QString holdingFolder;
    };
    QList<PendingMove> m_pendingMoves;
    QSet<QString> m_pendingMovePaths;
    // The files this run put in place, by path: their hashes.
    QHash<QString, QString> m_placedHashes;
    // Moves that failed, by document, old and new path: left out of the reports.
    QSet<QString> m_failedMoves;
    QList<UnsyncedCopy> m_unsyncedCopies;
    QList<PendingReport> m_pendingReports;
    qint64 m_unsyncedBytes = 0;
    QElapsedTimer m_sinceReport;
    // The holding folders resolved once per run; a folder made during the run is looked up
    // again while it is still unresolved.
    QString m_canonicalDownloadFolder;
    QString m_canonicalOrganizerFolder;
};

Q_DECLARE_METATYPE(OrganizerJob::FilePathUpdate)
