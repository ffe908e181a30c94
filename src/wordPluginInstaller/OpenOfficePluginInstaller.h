#pragma once

#include "OpenOfficeVersion.h"
#include "WordProcessorPluginInstaller.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

// Manages our citation extension in the office suites through each suite's own "unopkg" tool.
// Runs the tool synchronously, at most 30 s a call: meant for start-up and the installer thread,
// not for the GUI thread of a shown window. The object belongs to the GUI thread: what it tells
// the user goes through warning() and information(), which reach the message boxes there also
// when the work runs on another thread.
class OpenOfficePluginInstaller : public WordProcessorPluginInstaller
{
    Q_OBJECT
public:
    enum ShouldNotifyUser {
        DontNotifyUser = 0,
        NotifyUser = 1,
    };
    Q_ENUM(ShouldNotifyUser)

    static constexpr int unopkgTimeoutMs = 30000;

    // The widget is kept but the boxes have no parent window; neither pointer is owned.
    OpenOfficePluginInstaller(QWidget *widget, QObject *parent);

    // The identifier our extension is registered under in the suites.
    static QString extensionIdentifier();
    // "Quillery-<version>.oxt", the placeholder as in PluginInstallerHelperFunctions.
    static QString openOfficeExtensionName();

    // The suites' installations below "/usr/lib", "/usr/lib64" and "/opt" (in that order, below
    // root): a later one of a suite replaces an earlier one. Only an unopkg the user may run and
    // nobody but its owner (root or the user) may change counts.
    static QList<OpenOfficeVersion> findOpenOfficeVersions(
        const QString &root = QStringLiteral("/"));

    // Where the suites are looked for; "/" unless set. Lets tests use a tree of their own.
    void setRootDirectory(const QString &root) { m_rootDirectory = root; }
    // Searched once per object, at most one a suite, OpenOffice first.
    QList<OpenOfficeVersion> availableOpenOfficeVersions();
    // Their suites.
    QList<OpenOfficeVersion::Suite> availableSuites();
    // Empty when the suite has no usable unopkg.
    QString unopkgPath(OpenOfficeVersion::Suite suite);
    QString getUnopkgPath(OpenOfficeVersion::Suite suite) { return unopkgPath(suite); }
    bool couldOpenOfficeBeInstalled(OpenOfficeVersion::Suite suite)
    {
        return !unopkgPath(suite).isEmpty();
    }

    // Where the extension files of the installation lie; the data directory
    // "openOfficePlugin" unless set.
    void setPluginDirectory(const QString &directory) { m_pluginDirectory = directory; }
    // The extension file name of this program version with a wildcard before ".oxt".
    static QString currentExtensionNameWithWildcard();
    // The greatest-named extension file of this program version; empty when there is none.
    QString openOfficeVersionReadyForInstall() const;
    // The extension the suite lists as installed, as an extension file name; empty when it lists
    // none.
    QString latestInstalledOpenOfficePluginVersion(const QString &unopkgPath) const;
    QString latestInstalledOpenOfficePluginVersion(OpenOfficeVersion::Suite suite);

    // Adds the extension of this program version to the suite, replacing any other. Failures
    // are always reported; NotifyUser also announces a success (pluginInstalled).
    bool installOrUpdateOpenOfficePlugin(OpenOfficeVersion::Suite suite, ShouldNotifyUser notify);
    // Failures are reported, but for a suite without unopkg only with NotifyUser.
    bool uninstallOpenOfficePlugin(OpenOfficeVersion::Suite suite, ShouldNotifyUser notify);
    // Leaves only the greatest-named extension file in the plug-in directory.
    void removeOldOpenOfficePluginVersions();

    // The text with every "[SUITE]" replaced by the suite's name.
    static QString toSuite(const QString &text, OpenOfficeVersion::Suite suite);
    static QString suiteName(OpenOfficeVersion::Suite suite)
    {
        return OpenOfficeVersion::suiteToString(suite);
    }

Q_SIGNALS:
    // Messages are rich text; tool output in them is escaped.
    void warning(const QString &title, const QString &message, const QString &info = QString());
    void information(const QString &title, const QString &message, const QString &info = QString());

private:
    void showMessage(
        bool isWarning, const QString &title, const QString &message, const QString &info) const;
    QString pluginDirectory() const;

    QPointer<QWidget> m_widget;
    QString m_rootDirectory = QStringLiteral("/");
    QString m_pluginDirectory;
    bool m_searched = false;
    QHash<OpenOfficeVersion::Suite, OpenOfficeVersion> m_installations;
};

// The search for the suites' installations on their own.
namespace OpenOfficeLocator {

// Those of the machine, as OpenOfficePluginInstaller::findOpenOfficeVersions finds them.
QList<OpenOfficeVersion> findOpenOfficeVersions();
// Appends the suite below baseDir/suiteDir when its program folder holds an unopkg the user may
// run and nobody but its owner may change.
void processLinuxOpenOfficeSuite(
    const QString &baseDir, const QString &suiteDir, QList<OpenOfficeVersion> &found);

} // namespace OpenOfficeLocator
