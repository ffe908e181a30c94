#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

class DebugLog;
class QDomElement;

// The instructions of one program update ("file_list.xml"): the files it installs, the files it
// removes, the files the updater itself needs, and the version and platform it leads to. Read
// once from a file; a broken file gives an invalid script with empty lists. Any thread.
class UpdateScript
{
public:
    struct FileInfo
    {
        // Relative to the installation directory, "/" as separator.
        QString name;
        // QFile::Permission bits; 0 for a link entry.
        int permissions = 0;
        int size = 0;
        // SHA-1 and SHA-256 of the file's bytes, lower-case hexadecimal; empty for a link entry.
        QString hash;
        QString sha256;
        // Set for a link entry only.
        QString target;
        // Where to download the file from, absolute or relative; empty: beside the script.
        QUrl source;

        bool isLink() const { return !target.isEmpty(); }
    };

    // With newFormat, "<path>.up" is read instead when it exists. The log is borrowed.
    UpdateScript(QString path, bool newFormat, DebugLog *log);
    // Valid, with empty target version and platform; the dependency flag stays false.
    UpdateScript(const QList<FileInfo> &filesToInstall, const QStringList &filesToUninstall,
        const QStringList &dependencies, DebugLog *log);

    bool isValid() const { return m_valid; }
    // Some file the updater needs is replaced by the update.
    bool hasDependenciesNeedingUpdate() const { return m_dependenciesNeedUpdate; }
    QList<FileInfo> filesToInstall() const { return m_filesToInstall; }
    QStringList filesToUninstall() const { return m_filesToUninstall; }
    QStringList dependencies() const { return m_dependencies; }
    QString targetVersion() const { return m_targetVersion; }
    void setTargetVersion(const QString &version) { m_targetVersion = version; }
    QString platform() const { return m_platform; }
    void setPlatform(const QString &platform) { m_platform = platform; }

    // The first install entry of exactly that name (links included); it lives as long as the
    // script stays unchanged.
    const FileInfo *findUpdate(const QString &path) const;

    // A path that stays inside the folder it is joined to: relative, with "/" between non-empty
    // parts, none of them "..", and no backslash. "PARENT_DIR" may only be the first part, and
    // not the only one: among the installed files it names the installation's parent.
    static bool isContainedPath(const QString &path);
    // The first name, link target, dependency or file to remove of the script that is not a
    // contained path.
    std::optional<QString> firstUncontainedPath() const;
    // Where an installed dependency lies, relative to the installation directory: a leading
    // "PARENT_DIR" is its parent, "..". Nowhere else is the name replaced.
    static QString installedDependencyPath(const QString &dependency);

private:
    bool parse(const QString &path);
    void parseDependencies(QDomElement *root);
    void parseFilesToInstall(QDomElement *root);
    void parseFilesToUninstall(QDomElement *root);
    void parseTarget(QDomElement *root);
    void checkDependenciesNeedingUpdate();

    QList<FileInfo> m_filesToInstall;
    QStringList m_filesToUninstall;
    QStringList m_dependencies;
    QString m_targetVersion;
    QString m_platform;
    bool m_dependenciesNeedUpdate = false;
    DebugLog *m_log = nullptr;
    bool m_valid = false;
};
