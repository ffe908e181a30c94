/*
 * Tells whether a path leads to a used file by comparing canonical forms under a lock.
 */
#include "FilesInUse.h"

#include "FindUnusedFilesJob.h"

#include <QFileInfo>

FilesInUse::FilesInUse(QSet<QString> paths, bool read)
    : m_paths(std::move(paths))
    , m_read(read)
{
}

bool FilesInUse::holds(const QString &path)
{
    QMutexLocker locker(&m_lock);
    if (!m_read)
        return true;
    // Resolved once; later calls reuse the set.
    if (!m_resolved) {
        m_paths = normalizePaths(m_paths);
        m_resolved = true;
    }
    return m_paths.contains(QFileInfo(path).canonicalFilePath());
}
