#pragma once

#include "WordPluginInstaller.h"

#include <quillery/Version.h>

#include <QHash>
#include <QString>
#include <QStringList>

// Installs, updates and removes the Word plug-in of the macOS styling: the template add-in of
// Word 2011 in Word's startup folder with its script-menu items, or the script plug-in that
// calls a module of the application bundle (Word 2008, and Word 2011 when the add-in is
// switched off). Both put their script-menu items into the plug-in folder, "Quillery" inside
// Word's folder "Word Script Menu Items". Everything runs on the GUI thread; every tool it
// starts is given at most toolTimeoutMs.
class WordPluginInstaller_Mac : public WordPluginInstaller
{
    Q_OBJECT
public:
    enum OfficeVersion {
        Office2008 = 12,
        Office2011 = 14,
    };
    Q_ENUM(OfficeVersion)

    struct WordAppInfo
    {
        Version version; // empty when no Word was found
        QString path;
    };

    static constexpr int toolTimeoutMs = 30000;

    // Reads the plug-in folder from the settings.
    WordPluginInstaller_Mac(
        QWidget *widget, QObject *parent, std::shared_ptr<WordPlatform> platform = nullptr);

    // Where the installation's plug-in files lie; the data directory "macWordPlugin" unless set.
    void setDataDirectory(const QString &directory) { m_dataDirectory = directory; }
    QString dataDirectory() const;
    QString pluginFolder() const { return m_pluginFolder; }

    // The newest "Word" below "/Applications/"; kept once found.
    WordAppInfo findWordApp() const;
    int wordVersionInstalled() override;
    bool checkWordVersionAndInstall() override;
    bool checkWordVersionAndUpdate() override;
    void uninstall(bool notifyUser) override;
    QString latestInstalledWordPluginVersion() override;
    QString pluginVersionReadyForInstall() override;
    void removeOldWordPluginVersions() override { }
    // Installs again when Office's own script-menu folder lacks the plug-in folder.
    void migrateWord() override;
    // "Office2008", "Office2011" or "Unknown".
    virtual QString wordVersionInstalledString();

    bool useVbaPlugin();
    // Warns when the Word at that path lacks Visual Basic for Applications.
    void verifyWordInstall(const QString &wordPath);
    // The trimmed ".version" of the directory; empty when there is none.
    static QString getVersionFromDirectory(const QString &directory);

    // Word's script-menu folder: the known places, then one level under Documents, then the
    // user's pick. Each gives an empty text when it finds none.
    QString searchMicrosoftUserDataPath_WhiteList() const;
    QString searchMicrosoftUserDataPath_Subdirectory() const;
    QString searchMicrosoftUserDataPath_askToUser();
    QString searchMicrosoftUserDataPath();
    // Creates the plug-in folder and records it; reportNotFound reports a missing script-menu
    // folder.
    [[nodiscard]] bool createQuilleryUserDataDir(bool reportNotFound);
    // Asked of Word once, then remembered in the settings.
    QString queryWordStartupFolderPath() const;

    // notifyUser reports a missing script-menu folder and announces the installation.
    void install(bool notifyUser);
    [[nodiscard]] bool terminateWordIfNecessary(
        WordPluginInstaller::OperationType operation, WordPluginInstaller::QuitPrompt prompt);
    [[nodiscard]] bool removeInstalledPluginFiles(
        WordPluginInstaller::OperationType operation, QString *reason);
    void installVbaPlugin(bool notifyUser);
    void installPythonAppleScriptPlugin(bool notifyUser);
    [[nodiscard]] bool installVbaTemplate(
        const QString &startupFolder, const QString &templateFile);
    // Every "%key%" of the source is replaced by its value before compiling.
    [[nodiscard]] bool compileAppleScript(const QString &sourceFile, const QString &targetFile,
        const QHash<QString, QString> &substitutions);
    // "a_b.AppleScript" compiles to "a\b.scpt".
    static QString compiledAppleScriptFileName(const QString &sourceName);
    // Runs the installation script, again with administrator rights when it asks for them.
    [[nodiscard]] bool runVbaInstallHelper(
        const QString &prompt, const QStringList &arguments, QString *reason);

    // The text as part of a shell command inside an AppleScript string literal: every
    // character a shell treats specially is escaped, then the escapes for the literal.
    static QString shellPathInAppleScript(const QString &path);
    // The text inside an AppleScript string literal.
    static QString appleScriptStringContent(const QString &text);

private:
    QString dataFile(const QString &relativePath) const;
    void showMessageBox(bool warning, const QString &text, const QString &informativeText);

    QString m_pluginFolder;
    QString m_dataDirectory;
};
