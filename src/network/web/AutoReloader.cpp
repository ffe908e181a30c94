/*
 * Maps each URL handed to addUrl() to a local file and puts that file on a QFileSystemWatcher,
 * whose fileChanged signal is passed on as resourceChanged().
 */
#include "AutoReloader.h"

#include <QFileInfo>
#include <QFileSystemWatcher>

using namespace Qt::StringLiterals;

namespace {

QString hostAndPath(const QUrl &url)
{
    const QString path = url.path();
    return url.host().isEmpty() ? path : u'/' + url.host() + path;
}

} // namespace

AutoReloader::AutoReloader(QObject *parent)
    : QObject(parent)
{
    reset();
}

AutoReloader::~AutoReloader() = default;

void AutoReloader::reset()
{
    // Replacing the watcher drops its paths and its connection together, so the new one has to be
    // connected again.
    m_watcher = std::make_unique<QFileSystemWatcher>();
    connect(
        m_watcher.get(), &QFileSystemWatcher::fileChanged, this, &AutoReloader::resourceChanged);
}

void AutoReloader::addFilePathMapping(const FileMapping &map)
{
    m_mappings.append(map);
}

QString AutoReloader::localPath(const QUrl &url) const
{
    if (url.scheme().compare(u"file"_s, Qt::CaseInsensitive) == 0)
        return url.toLocalFile();
    const QString text = hostAndPath(url);
    for (const FileMapping &mapping : m_mappings) {
        // With prefix "/content/" and folder "/srv/web", the text "/content/a.css" gives
        // "/srv/web/a.css"; a prefix without its final slash would give two slashes.
        if (url.scheme() == mapping.scheme && text.startsWith(mapping.pathPrefix))
            return mapping.localPath + u'/' + text.mid(mapping.pathPrefix.size());
    }
    return {};
}

QStringList AutoReloader::watchedFiles() const
{
    return m_watcher->files();
}

void AutoReloader::addUrl(const QUrl &url)
{
    const QString path = localPath(url);
    if (path.isEmpty() || m_watcher->files().contains(path))
        return;
    // A path that names no file is refused by the watcher with a warning of its own.
    if (!QFileInfo::exists(path))
        return;
    m_watcher->addPath(path);
}
