#pragma once

#include <shared/ScanFolderJob.h>

class ImportExportManager;

// The folder scan behind adding a folder: reports every file whose name some import plug-in's
// pattern matches. It imports nothing; the caller imports what foundFiles reports.
class ImportFolderJob : public ScanFolderJob
{
    Q_OBJECT
public:
    ImportFolderJob(const QString &directory, ScanFolderJob::RecursionMode mode,
        ImportExportManager *manager, QObject *parent = nullptr);
    ~ImportFolderJob() override;

protected:
    bool acceptFile(const QFileInfo &entry, QVariant *data) const override;

private:
    ImportExportManager *m_manager;
};
