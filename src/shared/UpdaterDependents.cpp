#include "UpdaterDependents.h"

#include "DebugLog.h"
#include "UpdateScript.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace {

const QString libraryPathVariable = u"LD_LIBRARY_PATH"_s;

} // namespace

UpdaterDependents::UpdaterDependents(const QString &installationDirectory,
    const QString &downloadDirectory, UpdateScript *script, DebugLog *log)
    : m_installationDirectory(installationDirectory)
    , m_downloadDirectory(downloadDirectory)
    , m_script(script)
    , m_log(log)
{
}

bool UpdaterDependents::cloneDependents(const QString &destination)
{
    if (!QDir().mkpath(destination)) {
        LOG_TO(m_log, DebugLog::Standard)
            << "Could not create a temporary directory for updater:" << destination;
        return false;
    }
    const QStringList dependencies = m_script->dependencies();
    for (const QString &dependency : dependencies) {
        // Both the copy and its source are joined from this path: it must keep them in their
        // folders (the source may be one step up, in the installation's parent).
        if (!UpdateScript::isContainedPath(dependency)) {
            LOG_TO(m_log, DebugLog::Standard)
                << "Refusing a dependency outside the installation:" << dependency;
            return false;
        }
        const QString target = destination + u'/' + dependency;
        const QDir targetDirectory = QFileInfo(target).dir();
        if (!targetDirectory.exists()) {
            LOG_TO(m_log, DebugLog::Standard)
                << "Creating destination directory for dependencies" << targetDirectory.path();
            QDir().mkpath(targetDirectory.path());
        }
        const QString libraryDirectory = targetDirectory.absolutePath();
        if (!m_libraryDirectories.contains(libraryDirectory))
            m_libraryDirectories.append(libraryDirectory);

        const UpdateScript::FileInfo *update = m_script->findUpdate(dependency);
        QString source;
        if (update) {
            LOG_TO(m_log, DebugLog::Standard)
                << "Found match for dependency " << dependency << " in updated files";
            source = m_downloadDirectory + u'/' + dependency;
        } else {
            LOG_TO(m_log, DebugLog::Standard)
                << "Did not find match for dependency " << dependency
                << "in updated files, looking for match in existing files";
            source = m_installationDirectory + u'/'
                + UpdateScript::installedDependencyPath(dependency);
        }
        if (QFileInfo::exists(target) && !QFile::remove(target)) {
            LOG_TO(m_log, DebugLog::Standard)
                << "Unable to remove existing target dependency " << target;
        }
        if (!QFileInfo::exists(source))
            LOG_TO(m_log, DebugLog::Standard) << "Dependency source " << source << "does not exist";
        if (!QFile::copy(source, target)) {
            LOG_TO(m_log, DebugLog::Standard)
                << "Failed to copy a dependency to updater's temporary directory:"
                << "from:" << source << "to:" << target;
            return false;
        }
        LOG_TO(m_log, DebugLog::Standard)
            << "Copied updater dependency from " << source << " to " << target;
        if (update
            && !QFile::setPermissions(target, QFile::Permissions::fromInt(update->permissions))) {
            LOG_TO(m_log, DebugLog::Standard) << "Failed to set permissions on dependency "
                                              << target << " to " << update->permissions;
        }
    }
    m_cloned = true;
    LOG_TO(m_log, DebugLog::Standard) << "Set environment" << libraryPathVariable << "to"
                                      << environment().value(libraryPathVariable);
    return true;
}

QProcessEnvironment UpdaterDependents::environment(const QProcessEnvironment &base) const
{
    QProcessEnvironment result = base;
    if (!m_cloned)
        return result;
    QStringList elements = m_libraryDirectories;
    const QStringList current = base.value(libraryPathVariable).split(u':', Qt::SkipEmptyParts);
    elements += current;
    if (elements.isEmpty())
        result.remove(libraryPathVariable);
    else
        result.insert(libraryPathVariable, elements.join(u':'));
    return result;
}
