#pragma once

#include <QFlags>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSharedPointer>
#include <QString>
#include <QStringList>

#include <memory>

class Document;
class ExportJob;
class FolderManagerImport;
class ImportExportManager;
class ImportFolderJob;
class ImportJob;
class QFileDialog;
class QWidget;

// The one place where the user picks files, folders or an export target for the import/export
// manager; the choice becomes started jobs, which go back to the caller. Remembers the folder
// last used. GUI thread only; the manager is not owned and must outlive the provider.
class ImportExportDialogProvider : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("importExport/ImportJob.h")
public:
    enum FormatGroup { ReferenceListFormats = 1, DocumentFileFormats = 2 };
    Q_DECLARE_FLAGS(FormatGroups, FormatGroup)
    Q_FLAG(FormatGroups)

    // The modal dialogs the provider runs; tests answer them without a user.
    class Dialogs
    {
    public:
        struct Choice
        {
            // Empty after Cancel.
            QString path;
            QString nameFilter;
        };
        struct FolderChoice
        {
            bool accepted = false;
            QString folder;
            bool recursive = false;
        };

        virtual ~Dialogs();
        // selectedFilter is preselected unless empty. Empty after Cancel.
        virtual QStringList openFiles(QWidget *parent, const QString &title,
            const QString &directory, const QString &filters, const QString &selectedFilter);
        // The dialog's own overwrite question stays off: the provider asks itself.
        virtual Choice saveFile(QWidget *parent, const QString &title, const QString &proposedPath,
            const QString &filters);
        virtual bool confirmOverwrite(QWidget *parent, const QString &path);
        virtual FolderChoice chooseFolder(QWidget *parent, bool watch);
    };

    ImportExportDialogProvider(ImportExportManager *manager, QObject *parent);
    ~ImportExportDialogProvider() override;

    void setAutoDeleteJobs(bool autoDelete) { m_autoDeleteJobs = autoDelete; }
    bool autoDeleteJobs() const { return m_autoDeleteJobs; }
    ImportExportManager *importExportManager() const { return m_manager; }
    void setDialogs(std::unique_ptr<Dialogs> dialogs);

    // "Add Files": one started job per chosen file; empty after Cancel. format names the import
    // plug-in whose filter is preselected; empty or unknown preselects none.
    QList<ImportJob *> showImportDialog(
        QWidget *parent, FormatGroups groups, const QString &format);
    // allowAnyFile lets the catch-all plug-in take files no specific plug-in accepts.
    QList<ImportJob *> importFiles(const QStringList &paths, bool allowAnyFile);
    // The files the scan finds come back through importStarted().
    QList<ImportFolderJob *> importFolder(const QString &path, bool recursive);
    QList<ImportFolderJob *> showImportFolderDialog(QWidget *parent);
    void showWatchFolderDialog(FolderManagerImport *folders, QWidget *parent);
    // The started export, or null when nothing was exported (cancelled, declined overwrite,
    // no export plug-in for the name, or a file that cannot be written: errorMessage, which
    // may be null, then says which and what to do).
    ExportJob *showExportDialog(QWidget *parent, const QList<QSharedPointer<Document>> &documents,
        QString *errorMessage = nullptr);

    // The target with the extension of the selected filter's first pattern appended, unless
    // the target already ends with it (case-sensitive).
    static QString exportTargetWithExtension(const QString &target, const QString &nameFilter);
    QStringList selectedFiles() const { return m_selectedFiles; }

Q_SIGNALS:
    // The jobs for the files a folder import found.
    void importStarted(QList<ImportJob *> jobs);
    // A folder import's scan ended, not cancelled, without a file to import.
    void nothingToImportFound(QString folder);

public Q_SLOTS:
    void folderImportFilesFound(const QStringList &filePaths);
    void saveSelectedFiles();

private:
    ImportExportManager *m_manager;
    bool m_autoDeleteJobs = true;
    QPointer<QFileDialog> m_fileDialog;
    QStringList m_selectedFiles;
    std::unique_ptr<Dialogs> m_dialogs;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ImportExportDialogProvider::FormatGroups)
