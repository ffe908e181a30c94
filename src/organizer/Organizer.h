#pragma once

#include <data/records/Document.h>
#include <data/records/DocumentFile.h>

#include "MoveJournal.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <memory>

class DataStore;
class FilesInUse;
class FindUnusedFilesJob;
class OrganizerJob;
class OrganizerThread;
class QByteArray;
class QDir;
class Settings;
class WorkerJob;

// The file organiser: keeps attached files in the organiser folder under names and sub-folders
// made from the document's fields. Its settings are those of the registry it is given (the
// global one at start, the open library's afterwards); it owns neither the settings nor the
// store. GUI thread; the pattern functions are static and callable from any thread. While
// "Organiser/Enabled" is on it files the attached files of every document the store reports
// as changed; the file work runs on its OrganizerThread.
class Organizer final : public QObject
{
    Q_OBJECT
public:
    enum OrganizeOperationType {
        OrganizeOperation = 0,
        RenameOperation = 1,
        ArchiveOperation = 2,
        DeleteOperation = 3,
    };
    Q_ENUM(OrganizeOperationType)

    // File hash to detached copies of the library documents that hold a file with that hash;
    // the copies are never saved and safe to read on another thread.
    using FilesToDocumentsMap = QHash<QString, QList<Document::Pointer>>;

    // The settings a file job works with, read on the GUI thread: the library's settings
    // belong to the thread of its database.
    struct JobSettings
    {
        QString location;
        bool subFoldersEnabled = false;
        QString folderFormat;
        bool renameEnabled = false;
        QString fileFormat;
        QString renameFormat;
        QString downloadLocation;
    };

    explicit Organizer(Settings *settings, QObject *parent = nullptr);
    ~Organizer() override;

    Settings *settings() const { return m_settings; }
    // Follows the store's changes from now on; also handed to the thread's commits.
    void setDataStore(DataStore *dataStore);
    DataStore *dataStore() const { return m_dataStore; }
    JobSettings jobSettings() const;

    bool copyToCollectionEnabled() const;
    void setCopyToCollectionEnabled(bool enabled);
    bool renameEnabled() const;
    void setRenameEnabled(bool enabled);
    bool subFoldersEnabled() const;
    void setSubFoldersEnabled(bool enabled);
    QString organizeFileFormat() const;
    void setOrganizeFileFormat(const QString &pattern);
    QString organizeFolderFormat() const;
    void setOrganizeFolderFormat(const QString &pattern);
    QString renameFileFormat() const;
    void setRenameFileFormat(const QString &pattern);
    // Absolute, taken against the current directory when the stored text is relative; a
    // trailing '/' stays.
    QString organizerLocation() const;
    // Stored with '/' separators and a trailing '/'; an empty text is stored empty.
    void setOrganizerLocation(const QString &location);
    static QString defaultOrganizerLocation();
    QString archiveDir() const;
    // Deletes what the archive folder holds and the folder itself; never a file a document
    // uses, never anything its symbolic links point to, and nothing when the folder is itself
    // a link or the files in use cannot be read. False when something stayed.
    bool emptyArchiveDir();

    // The canonical path of a folder without a trailing separator; empty when it does not
    // exist.
    static QString canonicalFolder(const QString &folder);
    // Whether a canonical path lies below a canonical folder; the folder itself is not inside.
    // "/srv/Papers Old/x" is not inside "/srv/Papers".
    static bool isInsideFolder(const QString &canonicalPath, const QString &canonicalFolder);
    // Syncs the files' data to the disk; false when one could not be synced. A file that is
    // gone counts as synced. Any thread.
    static bool syncFiles(const QStringList &paths);

    // Each '/'-separated level of the pattern with "%a", "%y", "%t" and "%p" replaced by the
    // document's authors, year, title and publication ("Unknown" when empty), made a valid
    // file name; no suffix, no length limit.
    static QString parseName(const Document::Pointer &document, const QString &pattern);
    static QString parseFileName(const Document::Pointer &document, const QString &pattern)
    {
        return parseName(document, pattern);
    }
    static QString parseFolderName(const Document::Pointer &document, const QString &pattern)
    {
        return parseName(document, pattern);
    }
    static QString fieldText(const Document::Pointer &document, const QString &code);

    // Writes the bytes to a new file in the folder named by the pattern, never over an
    // existing file. Returns the path written; empty when nothing could be written.
    static QString saveDownloadedFileWithFormat(const Document::Pointer &document,
        const QByteArray &data, const QDir &folder, const QString &suffix,
        const QString &pattern);
    QString saveDownloadedFile(const Document::Pointer &document, const QByteArray &data,
        const QDir &folder, const QString &suffix) const;

    // Queues a job over the documents and every library document sharing a file with them.
    // Null for OrganizeOperation while the organiser folder is off, and while the thread is
    // finishing. The caller gets the job; jobStarted is not emitted.
    OrganizerJob *organizeDocumentFiles(
        const QList<Document::Pointer> &documents, OrganizeOperationType operation);
    // Files every document of the store that has files, in turns of the event loop so that a
    // large library does not stop the window: the documents are gathered a slice at a time,
    // then queued as several jobs, each announced by jobStarted. Documents sharing a file go
    // into one job. A new request, or waitForFinished, drops what an earlier one had not queued
    // yet. Nothing is queued for OrganizeOperation while the organiser folder is off.
    void organizeDataStoreFiles(DataStore *store, OrganizeOperationType operation);
    // Only a regular file inside the organiser folder (after resolving links and "..") is
    // archived or deleted; anything else is refused with a log entry and null. The archive job
    // runs once the filing under way is kept, and leaves the file where it is when a document
    // uses it by then.
    OrganizerJob *archiveFile(const QString &path);
    OrganizerJob *deleteFile(const QString &path);
    // A data store must be set. The search starts once the filing and renaming under way
    // have been kept in the library, and takes the files in use at that moment; it is dropped
    // unrun when the store is gone by then or the thread finishes first.
    FindUnusedFilesJob *findUnusedFiles();

    // Drops the waiting jobs, cancels the running one and commits what it reported; the
    // owner calls it before it discards the organiser or the store the jobs work on.
    void waitForFinished();
    OrganizerThread *organizerThread();
    void setupThread();

    FilesToDocumentsMap findDocumentsForFiles(const QList<DocumentFile> &files) const;
    // The files the store's documents use, read once in a turn of the event loop; null
    // without a store.
    std::shared_ptr<FilesInUse> filesInUse();
    // Where jobs write down the files they move until their new paths are saved; none
    // without a store.
    std::shared_ptr<MoveJournal> moveJournal() const;
    static bool isDocumentInList(
        const Document::Pointer &document, const QList<Document::Pointer> &documents);

public Q_SLOTS:
    // Files the attached files of every document of the store by the settings.
    void organizeAllDocuments();

Q_SIGNALS:
    void jobStarted(WorkerJob *job);

private Q_SLOTS:
    void dataStoreDocumentsChanged(const QList<Document::Pointer> &documents);
    void dataStoreDocumentFilesChanged(
        const Document::Pointer &document, const QList<DocumentFile> &files);
    void dataStoreFileRemoved(const QString &hash, const QUrl &localUrl);

private:
    friend class OrganizerThread;

    // The canonical path of a regular file inside the organiser folder; empty otherwise.
    QString fileInsideOrganizerFolder(const QString &path) const;
    bool isOrganizing() const;
    // Gives the documents the places of files that a run stopped by force had moved.
    // True once the library holds the files' places on the disk (or had nothing to learn).
    bool recoverInterruptedMoves(const QList<MoveJournal::Move> &moves);

    // Removes on the organiser's thread the copies runs left behind unnoted.
    void sweepStrayCopies();
    // One turn of the whole-library request; schedules the next while work is left.
    void continueLibraryPass();
    // Drops what is left of the whole-library request; the work it held back may start.
    void endLibraryPass();

    struct LibraryPass;
    // The longest a turn of the whole-library request keeps the event loop.
    static constexpr int libraryPassMilliseconds = 15;

    Settings *m_settings = nullptr;
    DataStore *m_dataStore = nullptr;
    std::unique_ptr<OrganizerThread> m_thread;
    // Looked up once: finding it makes the folder, and every job needs it.
    mutable QString m_downloadLocation;
    // Set while the organiser's thread writes the paths its jobs reported: the store's news
    // of those changes brings no new job, since the files are in place.
    bool m_committingPaths = false;
    std::unique_ptr<LibraryPass> m_libraryPass;
    std::shared_ptr<FilesInUse> m_filesInUseThisTurn;
    std::shared_ptr<MoveJournal> m_journal;
};
