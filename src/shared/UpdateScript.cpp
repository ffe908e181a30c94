#include "UpdateScript.h"

#include "DebugLog.h"

#include <QDomDocument>
#include <QFile>

using namespace Qt::StringLiterals;

namespace {

const QString parentPlaceholder = u"PARENT_DIR"_s;

// Every "file" element at any depth below the section, in document order.
QList<QDomElement> fileElementsBelow(const QDomElement &section)
{
    QList<QDomElement> elements;
    const QDomNodeList nodes = section.elementsByTagName(u"file"_s);
    elements.reserve(nodes.size());
    for (int i = 0; i < nodes.size(); ++i)
        elements.append(nodes.at(i).toElement());
    return elements;
}

QString childText(const QDomElement &element, const QString &name)
{
    return element.firstChildElement(name).text();
}

int childNumber(const QDomElement &element, const QString &name)
{
    return childText(element, name).toInt(nullptr, 10);
}

} // namespace

UpdateScript::UpdateScript(QString path, bool newFormat, DebugLog *log)
    : m_log(log)
{
    if (newFormat) {
        const QString candidate = path + u".up"_s;
        if (QFile::exists(candidate)) {
            path = candidate;
            LOG_TO(m_log, DebugLog::Standard) << "Found new format script file" << candidate;
        } else {
            LOG_TO(m_log, DebugLog::Standard)
                << "Could not find new format script file" << candidate;
        }
    }
    m_valid = parse(path);
    checkDependenciesNeedingUpdate();
}

UpdateScript::UpdateScript(const QList<FileInfo> &filesToInstall,
    const QStringList &filesToUninstall, const QStringList &dependencies, DebugLog *log)
    : m_filesToInstall(filesToInstall)
    , m_filesToUninstall(filesToUninstall)
    , m_dependencies(dependencies)
    , m_log(log)
    , m_valid(true)
{
}

const UpdateScript::FileInfo *UpdateScript::findUpdate(const QString &path) const
{
    for (const FileInfo &info : m_filesToInstall) {
        if (info.name == path)
            return &info;
    }
    return nullptr;
}

bool UpdateScript::isContainedPath(const QString &path)
{
    if (path.isEmpty() || path.contains(u'\\'))
        return false;
    const QStringList parts = path.split(u'/');
    if (parts.size() == 1 && parts.first() == parentPlaceholder)
        return false;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        // Elsewhere the placeholder would be an ordinary name here and a step up to whoever
        // replaces every occurrence.
        if (part.isEmpty() || part == u".."_s || (i > 0 && part == parentPlaceholder))
            return false;
    }
    return true;
}

QString UpdateScript::installedDependencyPath(const QString &dependency)
{
    if (dependency == parentPlaceholder || dependency.startsWith(parentPlaceholder + u'/'))
        return u".."_s + dependency.mid(parentPlaceholder.size());
    return dependency;
}

std::optional<QString> UpdateScript::firstUncontainedPath() const
{
    for (const FileInfo &info : m_filesToInstall) {
        if (!isContainedPath(info.name))
            return info.name;
        if (info.isLink() && !isContainedPath(info.target))
            return info.target;
    }
    for (const QString &dependency : m_dependencies) {
        if (!isContainedPath(dependency))
            return dependency;
    }
    for (const QString &path : m_filesToUninstall) {
        if (!isContainedPath(path))
            return path;
    }
    return std::nullopt;
}

bool UpdateScript::parse(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        LOG_TO(m_log, DebugLog::Standard) << "Failed to open script file" << path;
        return false;
    }
    QDomDocument document;
    QString message;
    int line = 0;
    int column = 0;
    if (!document.setContent(file.readAll(), false, &message, &line, &column)) {
        LOG_TO(m_log, DebugLog::Standard) << "Failed to parse script file" << path
                                          << "\nError:" << message << "at" << line << ":" << column;
        return false;
    }
    QDomElement root = document.documentElement();
    parseDependencies(&root);
    parseFilesToInstall(&root);
    parseFilesToUninstall(&root);
    parseTarget(&root);
    return true;
}

void UpdateScript::parseDependencies(QDomElement *root)
{
    const QDomElement section = root->firstChildElement(u"dependencies"_s);
    if (section.isNull())
        return;
    const QList<QDomElement> files = fileElementsBelow(section);
    for (const QDomElement &file : files)
        m_dependencies.append(file.text());
    LOG_TO(m_log, DebugLog::Standard) << "Updater dependencies:" << m_dependencies.join(u'\n');
}

void UpdateScript::parseFilesToInstall(QDomElement *root)
{
    const QDomElement section = root->firstChildElement(u"install"_s);
    if (section.isNull())
        return;
    const QList<QDomElement> files = fileElementsBelow(section);
    for (const QDomElement &file : files) {
        FileInfo info;
        info.name = childText(file, u"name"_s);
        const QDomElement target = file.firstChildElement(u"target"_s);
        if (!target.isNull()) {
            info.target = target.text();
        } else {
            info.size = childNumber(file, u"size"_s);
            info.hash = childText(file, u"hash"_s);
            info.sha256 = childText(file, u"sha256"_s);
            info.permissions = childNumber(file, u"permissions"_s);
            const QString source = childText(file, u"source"_s);
            if (!source.isEmpty())
                info.source = QUrl(source);
        }
        m_filesToInstall.append(info);
    }
}

void UpdateScript::parseFilesToUninstall(QDomElement *root)
{
    const QDomElement section = root->firstChildElement(u"uninstall"_s);
    if (section.isNull())
        return;
    const QList<QDomElement> files = fileElementsBelow(section);
    for (const QDomElement &file : files)
        m_filesToUninstall.append(file.text());
}

void UpdateScript::parseTarget(QDomElement *root)
{
    const QDomElement version = root->firstChildElement(u"targetVersion"_s);
    if (!version.isNull())
        m_targetVersion = version.text();
    const QDomElement platform = root->firstChildElement(u"platform"_s);
    if (!platform.isNull())
        m_platform = platform.text();
}

void UpdateScript::checkDependenciesNeedingUpdate()
{
    m_dependenciesNeedUpdate = false;
    for (const QString &dependency : std::as_const(m_dependencies)) {
        if (findUpdate(dependency)) {
            LOG_TO(m_log, DebugLog::Standard)
                << "Updater dependency found in updated files" << dependency;
            m_dependenciesNeedUpdate = true;
            return;
        }
        LOG_TO(m_log, DebugLog::Standard)
            << "Updater dependency not found in updated files, will look in existing installed "
               "files"
            << dependency;
    }
}
