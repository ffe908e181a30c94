/*
 * Turns a requested path into a file below one folder, checking it twice, first as text and then
 * with links resolved, before any byte is read.
 */
#include "FileResourceFetcher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

// The added slash keeps a sibling folder out: /srv/web2/a starts with /srv/web but not with
// /srv/web/.
bool liesUnder(const QString &path, const QString &directory)
{
    const QString prefix = directory.endsWith(u'/') ? directory : directory + u'/';
    return path.startsWith(prefix);
}

} // namespace

FileResourceFetcher::FileResourceFetcher(const QString &directory)
    : m_directory(directory.isEmpty() ? QString() : QDir(directory).absolutePath())
{
}

ResourceFetcher::Result FileResourceFetcher::read(const QString &path)
{
    Result result;
    if (m_directory.isEmpty()) {
        result.status = 403;
        return result;
    }
    const QString joined = QDir::cleanPath(m_directory + u'/' + path);
    if (!liesUnder(joined, m_directory)) {
        result.status = 403;
        return result;
    }
    // A link inside the folder may point anywhere: what counts is where it resolves to.
    const QString resolved = QFileInfo(joined).canonicalFilePath();
    // The folder is resolved as well, since it may itself be reached through a link.
    // canonicalFilePath() is empty for what does not exist, which gives 404.
    const QString resolvedDirectory = QFileInfo(m_directory).canonicalFilePath();
    if (resolved.isEmpty() || resolvedDirectory.isEmpty()) {
        result.status = 404;
        return result;
    }
    if (!liesUnder(resolved, resolvedDirectory)) {
        result.status = 403;
        return result;
    }
    QFile file(resolved);
    if (QFileInfo(resolved).isDir() || !file.open(QIODevice::ReadOnly)) {
        result.status = 404;
        return result;
    }
    result.data = file.readAll();
    result.status = 200;
    return result;
}
