#include "ImportFolderJob.h"

#include "ImportExportManager.h"

ImportFolderJob::ImportFolderJob(const QString &directory, ScanFolderJob::RecursionMode mode,
    ImportExportManager *manager, QObject *parent)
    : ScanFolderJob(directory, mode, parent)
    , m_manager(manager)
{
}

ImportFolderJob::~ImportFolderJob()
{
    destroyMutex()->lock();
}

bool ImportFolderJob::acceptFile(const QFileInfo &entry, QVariant *) const
{
    if (entry.isDir() || !m_manager)
        return false;
    return m_manager->canImportFromFile(entry.fileName());
}
