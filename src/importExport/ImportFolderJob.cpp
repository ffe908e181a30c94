/*
 * Narrows a folder scan to importable files: a name match accepts at once, and a file is opened
 * here only when the name lookup fails but still hands back a candidate plug-in.
 */
#include "ImportFolderJob.h"

#include "ImportExportManager.h"

#include <QFile>
#include <QUrl>

ImportFolderJob::ImportFolderJob(const QString &directory, ScanFolderJob::RecursionMode mode,
    ImportExportManager *manager, QObject *parent)
    : ScanFolderJob(directory, mode, parent)
    , m_manager(manager)
{
}

ImportFolderJob::~ImportFolderJob()
{
    // Waits for a scan in progress, which may still call acceptFile and read m_manager.
    destroyMutex()->lock();
}

bool ImportFolderJob::acceptFile(const QFileInfo &entry, QVariant *) const
{
    if (entry.isDir() || !m_manager)
        return false;
    const QString path = entry.absoluteFilePath();
    ImportPlugin *candidate = nullptr;
    if (m_manager->importPluginByName(QString(), QUrl::fromLocalFile(path), &candidate))
        return true;
    if (!candidate)
        return false;
    // The scan offers regular files only, so reading one here, on the import thread, ends.
    QFile file(path);
    return file.open(QIODevice::ReadOnly)
        && m_manager->contentChooser(candidate, false)(&file) != nullptr;
}
