#pragma once

#include <shared/ScanFolderJob.h>

class ImportExportManager;

// The folder scan behind adding a folder, on the import thread: reports the regular files that a
// format plug-in takes, by name or, failing that, by content, so that a folder import never
// becomes a job for every file of a disk. It imports nothing; the caller imports what
// foundFiles reports (importFiles, allowAnyFile false).
class ImportFolderJob : public ScanFolderJob
{
    Q_OBJECT
public:
    ImportFolderJob(const QString &directory, ScanFolderJob::RecursionMode mode,
        ImportExportManager *manager, QObject *parent = nullptr);
    ~ImportFolderJob() override;

    // Whether the scan reports the entry: never a folder; a file a format plug-in takes.
    bool acceptFile(const QFileInfo &entry, QVariant *data) const override;

private:
    ImportExportManager *m_manager;
};
