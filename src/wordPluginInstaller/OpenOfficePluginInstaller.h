#pragma once

#include "OpenOfficeVersion.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

// Manages our citation extension in an office suite through the suite's own "unopkg" tool.
// Runs the tool synchronously: meant for start-up and the installer thread, not for the GUI
// thread of a shown window. The object belongs to the GUI thread: what it tells the user goes
// through warning() and information(), which reach the message boxes there also when the
// work runs on another thread.
class OpenOfficePluginInstaller : public QObject
{
    Q_OBJECT
public:
    enum ShouldNotifyUser {
        DontNotifyUser = 0,
        NotifyUser = 1,
    };
    Q_ENUM(ShouldNotifyUser)

    enum class Result {
        NothingToDo, // the suite's tool is not installed
        Removed,
        Failed,
    };
    Q_ENUM(Result)

    // Message boxes open over parentWidget; neither pointer is owned.
    OpenOfficePluginInstaller(QWidget *parentWidget, QObject *parent);

    // The identifier our extension is registered under in the suites.
    static QString extensionIdentifier();

    // Where the suite's tool is looked for; "/" unless set. Lets tests use a tree of their own.
    void setRootDirectory(const QString &root) { m_rootDirectory = root; }
    // The suite's unopkg executable, empty when none is installed.
    QString unopkgPath(OpenOfficeVersion::Suite suite) const;
    // The suites whose tool is installed, OpenOffice first.
    QList<OpenOfficeVersion::Suite> availableOpenOfficeVersions() const;

    // Where the extension files of the installation lie; the data directory
    // "openOfficePlugin" unless set.
    void setPluginDirectory(const QString &directory) { m_pluginDirectory = directory; }
    // The extension file name for a version: "Quillery-<version>.oxt".
    static QString extensionFileName(const QString &version);
    // The extension file of this program version, by name; empty when the installation has
    // none.
    QString openOfficeVersionReadyForInstall() const;
    // The extension the suite lists as installed, as its file name; empty when it lists none.
    QString latestInstalledOpenOfficePluginVersion(OpenOfficeVersion::Suite suite) const;

    // Adds the extension of this program version to the suite, replacing any other.
    // Failures are always reported; NotifyUser also announces a success (pluginInstalled).
    bool installOrUpdateOpenOfficePlugin(OpenOfficeVersion::Suite suite, ShouldNotifyUser notify);
    // With DontNotifyUser no message box is shown, whatever the outcome.
    Result uninstallOpenOfficePlugin(OpenOfficeVersion::Suite suite, ShouldNotifyUser notify);

    static QString suiteName(OpenOfficeVersion::Suite suite);

Q_SIGNALS:
    void pluginInstalled(const QString &suiteName);
    void warning(const QString &title, const QString &message);
    void information(const QString &title, const QString &message);

private:
    void showMessage(bool isWarning, const QString &title, const QString &message) const;
    QString pluginDirectory() const;

    QPointer<QWidget> m_parentWidget;
    QString m_rootDirectory = QStringLiteral("/");
    QString m_pluginDirectory;
};
