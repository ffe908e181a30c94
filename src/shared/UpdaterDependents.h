#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

class DebugLog;
class UpdateScript;

// Copies the files that the updater needs into a private folder before an update replaces
// them: each in its new version where the update brings one, else as installed. The updater then
// runs from that folder with environment() as its environment. GUI thread; the script and the
// log are borrowed.
class UpdaterDependents
{
public:
    UpdaterDependents(const QString &installationDirectory, const QString &downloadDirectory,
        UpdateScript *script, DebugLog *log);

    // False as soon as one copy fails; the rest are then not copied.
    [[nodiscard]] bool cloneDependents(const QString &destination);
    // The folders of the copies, in the order they were first needed.
    QStringList libraryDirectories() const { return m_libraryDirectories; }
    // The base environment with the copies' folders in front of "LD_LIBRARY_PATH". Only the
    // child gets it, and no empty element: an empty one would make the linker search the working
    // directory.
    QProcessEnvironment environment(
        const QProcessEnvironment &base = QProcessEnvironment::systemEnvironment()) const;

private:
    QString m_installationDirectory;
    QString m_downloadDirectory;
    UpdateScript *m_script;
    DebugLog *m_log;
    QStringList m_libraryDirectories;
    bool m_cloned = false;
};
