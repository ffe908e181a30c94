#pragma once

#include <QObject>
#include <QString>

// What the Word plug-in menus need of an installer of the Word plug-in. Only the macOS
// styling has one; elsewhere the menus have none and keep their entries hidden.
class WordPluginInstaller : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual void checkWordVersionAndInstall() = 0;
    // Whether it updated.
    virtual bool checkWordVersionAndUpdate() = 0;
    virtual void uninstall(bool notifyUser) = 0;
    // Empty when none is installed.
    virtual QString latestInstalledWordPluginVersion() const = 0;
    virtual QString pluginVersionReadyForInstall() const = 0;
    virtual void removeOldWordPluginVersions() = 0;
    virtual void migrateWord() = 0;

Q_SIGNALS:
    void pluginInstalled(const QString &version);
};
