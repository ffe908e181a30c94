#pragma once

#include <QMap>
#include <QMultiMap>
#include <QString>
#include <QStringList>

// The plug-in files that come with the installation. A file-name pattern holds versionTag where
// the version goes; it becomes a wildcard.
namespace PluginInstallerHelperFunctions {

extern const QString versionTag;

// Name without a trailing ".dotm", then without a trailing ".dot" (both case-sensitive) to the
// name as listed. Names match the pattern ignoring case; of two with one key, the later listed
// by name (ignoring case) wins. Empty for a missing directory.
QMap<QString, QString> findTemplates(const QString &directory, const QString &pattern);
// Every directory's pairs, equal keys kept.
QMultiMap<QString, QString> findTemplates(const QStringList &directories, const QString &pattern);
// The file whose key is greatest by plain comparison, in the data directory of that name (or
// the directory itself when the name is absolute); empty when there is none.
QString versionReadyForInstall(const QString &directoryName, const QString &pattern);

} // namespace PluginInstallerHelperFunctions
