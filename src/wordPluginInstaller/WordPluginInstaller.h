#pragma once

#include "WordProcessorPluginInstaller.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <memory>

class WordPlatform;

// What the Word plug-in menus need of an installer of the Word plug-in, and the two services
// its implementations share: the dialog of a failed operation and closing the running word
// processor before its plug-in files change. Only the macOS styling has an installer; elsewhere
// the menus have none and keep their entries hidden.
class WordPluginInstaller : public WordProcessorPluginInstaller
{
    Q_OBJECT
public:
    enum OperationType {
        Install = 0,
        Update = 1,
        Uninstall = 2,
    };
    enum ErrorType {
        GenericError = 0,
        OperationError = 1,
    };
    enum QuitPrompt {
        AskBeforeQuit = 0,
        QuitWithoutAsking = 1,
    };

    // The widget is the parent of the dialogs and is not owned. The platform is the system's
    // unless given.
    WordPluginInstaller(
        QWidget *widget, QObject *parent, std::shared_ptr<WordPlatform> platform = nullptr);
    ~WordPluginInstaller() override;

    // The installed word processor's version number in the implementation's numbering; 0 when
    // there is none.
    virtual int wordVersionInstalled() = 0;
    // Whether the install went ahead.
    virtual bool checkWordVersionAndInstall() = 0;
    // Whether it updated.
    virtual bool checkWordVersionAndUpdate() = 0;
    virtual void uninstall(bool notifyUser) = 0;
    // Empty when none is installed.
    virtual QString latestInstalledWordPluginVersion() = 0;
    virtual QString pluginVersionReadyForInstall() = 0;
    virtual void removeOldWordPluginVersions() = 0;
    virtual void migrateWord() { }

    // A modal warning with OK and Help; Help opens the support site.
    void showInstallErrorMessage(const QString &details, OperationType operation, ErrorType error);
    // True when none of the processes runs any more, false when the user cancelled. Waits in
    // an event loop of its own while the user decides and the processes end.
    bool quitApp(OperationType operation, const QString &appName, const QStringList &processNames,
        QuitPrompt prompt);

    QWidget *widget() const { return m_widget; }
    WordPlatform *platform() const { return m_platform.get(); }

private:
    QPointer<QWidget> m_widget;
    std::shared_ptr<WordPlatform> m_platform;
};
