#include "FindUnusedFilesJob.h"

#include "Organizer.h"

#include <QDir>
#include <QFileInfo>

FindUnusedFilesJob::FindUnusedFilesJob(const QString &folder, const QString &archivePath,
    const QSet<QString> &linkedFiles, QObject *parent)
    : ScanFolderJob(folder, ScanFolderJob::Recursive, parent)
    , m_archivePath(archivePath)
    , m_linkedFiles(linkedFiles)
{
}

FindUnusedFilesJob::~FindUnusedFilesJob()
{
    destroyMutex()->lock();
}

QSet<QString> normalizePaths(const QSet<QString> &paths)
{
    QSet<QString> result;
    result.reserve(paths.size());
    for (const QString &path : paths) {
        const QString canonical = QFileInfo(path).canonicalFilePath();
        if (!canonical.isEmpty())
            result.insert(canonical);
    }
    return result;
}

void FindUnusedFilesJob::run()
{
    m_linkedFiles = normalizePaths(m_linkedFiles);
    m_linkedFolders.clear();
    for (const QString &file : std::as_const(m_linkedFiles)) {
        QString folder = file;
        for (qsizetype slash = folder.lastIndexOf(u'/'); slash > 0;
             slash = folder.lastIndexOf(u'/')) {
            folder.truncate(slash);
            if (m_linkedFolders.contains(folder))
                break;
            m_linkedFolders.insert(folder);
        }
    }
    m_archivePath = Organizer::canonicalFolder(m_archivePath);
    ScanFolderJob::run();
}

bool FindUnusedFilesJob::acceptFile(const QFileInfo &entry, QVariant *) const
{
    const QString canonical = entry.canonicalFilePath();
    if (canonical.isEmpty())
        return false;
    if (!m_archivePath.isEmpty()
        && (canonical == m_archivePath || Organizer::isInsideFolder(canonical, m_archivePath)))
        return false;
    if (entry.isDir())
        return !m_linkedFolders.contains(canonical);
    return !m_linkedFiles.contains(canonical);
}
