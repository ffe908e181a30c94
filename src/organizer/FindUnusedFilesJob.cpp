#include "FindUnusedFilesJob.h"

#include "Organizer.h"

#include <QDir>
#include <QDirIterator>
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
    // The paths by folder: each folder is resolved once and listed once, and the listing tells
    // which names exist and which are symbolic links, so a library of 100,000 files costs a
    // few system calls per folder instead of a stat per file.
    QHash<QString, QStringList> namesByFolder;
    for (const QString &path : paths) {
        const QFileInfo info(path);
        namesByFolder[info.absolutePath()].append(info.fileName());
    }
    QSet<QString> result;
    result.reserve(paths.size());
    for (auto it = namesByFolder.cbegin(); it != namesByFolder.cend(); ++it) {
        const QString canonicalFolder = Organizer::canonicalFolder(it.key());
        if (canonicalFolder.isEmpty())
            continue;
        // Every entry, hidden and special ones too; the types come from the listing itself.
        QHash<QString, bool> isLink;
        QDirIterator entries(it.key(), QDir::AllEntries | QDir::Hidden | QDir::System
                | QDir::NoDotAndDotDot);
        while (entries.hasNext()) {
            entries.next();
            const QFileInfo entry = entries.fileInfo();
            isLink.insert(entry.fileName(), entry.isSymLink());
        }
        const QString prefix
            = canonicalFolder == u"/"_s ? canonicalFolder : canonicalFolder + u'/';
        for (const QString &name : it.value()) {
            const auto found = isLink.constFind(name);
            if (found == isLink.cend())
                continue;
            const QString canonical = found.value()
                ? QFileInfo(it.key() + u'/' + name).canonicalFilePath()
                : prefix + name;
            if (!canonical.isEmpty())
                result.insert(canonical);
        }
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
    m_canonicalFolders.clear();
    m_lastFolder.clear();
    ScanFolderJob::run();
    m_canonicalFolders.clear();
}

QString FindUnusedFilesJob::canonicalPath(const QFileInfo &entry) const
{
    if (entry.isSymLink())
        return entry.canonicalFilePath();
    // An entry that is no link resolves through its folder alone: one look-up per folder
    // instead of one per entry.
    const QString folder = entry.path();
    if (folder != m_lastFolder) {
        // The scan comes back to a folder after each of its subfolders: resolved once only.
        auto known = m_canonicalFolders.constFind(folder);
        if (known == m_canonicalFolders.cend())
            known = m_canonicalFolders.insert(folder, Organizer::canonicalFolder(folder));
        m_lastFolder = folder;
        m_lastCanonicalFolder = known.value();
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
