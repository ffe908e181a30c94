/*
 * Looks up versioned files by a name pattern and orders them by name, so that the last entry of a
 * map is the greatest. The comparison is one of text, not of version numbers.
 */
#include "PluginInstallerHelperFunctions.h"

#include <shared/Locations.h>

#include <QDir>

using namespace Qt::StringLiterals;

namespace PluginInstallerHelperFunctions {

const QString versionTag = u"<version>"_s;

// The key is the file name without ".dot" or ".dotm", the value the full name without its
// directory. "A.dot" and "A.dotm" share the key "A", and the later one, "A.dotm", is kept. Other
// names, such as those ending in ".oxt", are their own key.
QMap<QString, QString> findTemplates(const QString &directory, const QString &pattern)
{
    QMap<QString, QString> templates;
    // QDir would take an empty path for the current directory and list unrelated files.
    if (directory.isEmpty())
        return templates;
    const QString filter = QString(pattern).replace(versionTag, u"*"_s);
    const QStringList entries = QDir(directory).entryList(
        { filter }, QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString &entry : entries) {
        QString key = entry;
        if (key.endsWith(u".dotm"_s))
            key.chop(5);
        if (key.endsWith(u".dot"_s))
            key.chop(4);
        templates.insert(key, entry);
    }
    return templates;
}

// A multi-map keeps files of the same key from several directories; the one inserted last comes
// first among them.
QMultiMap<QString, QString> findTemplates(const QStringList &directories, const QString &pattern)
{
    QMultiMap<QString, QString> templates;
    for (const QString &directory : directories) {
        const QMap<QString, QString> found = findTemplates(directory, pattern);
        for (auto it = found.cbegin(); it != found.cend(); ++it)
            templates.insert(it.key(), it.value());
    }
    return templates;
}

QString versionReadyForInstall(const QString &directoryName, const QString &pattern)
{
    const QString directory = QDir::isAbsolutePath(directoryName)
        ? directoryName
        : Locations::findDirectory(directoryName);
    const QMap<QString, QString> templates = findTemplates(directory, pattern);
    // last() must not be called on an empty map.
    return templates.isEmpty() ? QString() : templates.last();
}

} // namespace PluginInstallerHelperFunctions
