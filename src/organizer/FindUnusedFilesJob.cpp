#include "FindUnusedFilesJob.h"

#include "Organizer.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

using namespace Qt::StringLiterals;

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
    // A file that is no link resolves through its folder; the folders are few and resolving
    // them once keeps a library of 100,000 files from costing a million system calls.
    QHash<QString, QString> folders;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        QString canonical;
        if (info.isSymLink()) {
            canonical = info.canonicalFilePath();
        } else if (info.exists()) {
            const QString folder = info.absolutePath();
            auto known = folders.find(folder);
            if (known == folders.end())
                known = folders.insert(folder, Organizer::canonicalFolder(folder));
            if (!known.value().isEmpty())
                canonical
                    = known.value() + (known.value() == u"/"_s ? u""_s : u"/"_s) + info.fileName();
        }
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

QString FindUnusedFilesJob::canonicalPath(const QFileInfo &entry) const
{
    if (entry.isSymLink())
        return entry.canonicalFilePath();
    // An entry that is no link resolves through its folder alone: one look-up per folder
    // instead of one per entry.
    const QString folder = entry.path();
    if (folder != m_lastFolder) {
        m_lastFolder = folder;
        m_lastCanonicalFolder = Organizer::canonicalFolder(folder);
    }
    if (m_lastCanonicalFolder.isEmpty())
        return QString();
    if (m_lastCanonicalFolder == u"/"_s)
        return m_lastCanonicalFolder + entry.fileName();
    return m_lastCanonicalFolder + u'/' + entry.fileName();
}

bool FindUnusedFilesJob::acceptFile(const QFileInfo &entry, QVariant *) const
{
    const QString canonical = canonicalPath(entry);
    if (canonical.isEmpty())
        return false;
    if (!m_archivePath.isEmpty()
        && (canonical == m_archivePath || Organizer::isInsideFolder(canonical, m_archivePath)))
        return false;
    if (entry.isDir())
        return !m_linkedFolders.contains(canonical);
    return !m_linkedFiles.contains(canonical);
}
