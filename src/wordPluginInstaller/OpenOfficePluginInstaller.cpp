/*
 * Finds the suites' unopkg tools on disk, runs them to list, add or remove the extension, and
 * judges each add or remove by listing again afterwards. The search runs once per object and fills
 * a hash by suite, from which unopkgPath() and the calls built on it take the tool. Installed
 * versions are rebuilt into extension file names, so that they compare directly with the file that
 * is ready to install. Messages leave as signals, which the constructor ties to the message box
 * code in the object's own thread.
 */
#include "OpenOfficePluginInstaller.h"

#include "PluginInstallerHelperFunctions.h"

#include <shared/DebugLog.h>
#include <shared/Locations.h>
#include <shared/widgets/UiUtilities.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString productSite = u"www.quillery.org"_s;

// The tool runs with the user's rights: one that someone else could have replaced is not run.
bool isTrustedExecutable(const QString &path)
{
    // For a symbolic link, QFileInfo gives the owner and permissions of the target, so it is the
    // real file that is judged.
    const QFileInfo info(path);
    if (!info.isFile() || !info.isExecutable())
        return false;
    const uint owner = info.ownerId();
    if (owner != 0 && owner != ::getuid())
        return false;
    // Mode 0755 passes, while 0775 fails on the group's write bit and 0757 on that of others.
    return !(info.permissions() & (QFile::WriteGroup | QFile::WriteOther));
}

// With "/opt" and "libreoffice7.6" the candidate is "/opt/libreoffice7.6/program/unopkg". The
// folder name also decides the suite, so callers pass names that begin with "openoffice" or
// "libreoffice". A rejected candidate leaves found as it was.
void processSuite(const QString &baseDir, const QString &suiteDir, QList<OpenOfficeVersion> &found)
{
    const QString candidate = QDir(baseDir).filePath(suiteDir + u"/program/unopkg"_s);
    if (!isTrustedExecutable(candidate))
        return;
    OpenOfficeVersion version;
    version.suite = OpenOfficeVersion::suiteFromString(suiteDir);
    version.unopkgPath = candidate;
    found.append(version);
}

// Standard output, then standard error; on a time-out what was printed so far.
QString runTool(const QString &tool, const QStringList &arguments, bool *finished = nullptr)
{
    QProcess process;
    process.setProgram(tool);
    process.setArguments(arguments);
    process.start();
    // Each wait blocks the calling thread and needs no event loop, so this also works in a
    // thread's run(). The exit code is not looked at; callers judge by the text or by a new
    // listing.
    const bool done = process.waitForStarted()
        && process.waitForFinished(OpenOfficePluginInstaller::unopkgTimeoutMs);
    QString output = QString::fromLocal8Bit(process.readAllStandardOutput())
        + QString::fromLocal8Bit(process.readAllStandardError());
    if (!done) {
        LOG_STANDARD << tool << arguments << "did not finish:" << process.errorString();
        // A tool that never started is already in the state NotRunning and needs no kill. One that
        // ran out of time is killed and waited for, so that it is gone before the QProcess is
        // destroyed.
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished();
        }
    }
    if (finished)
        *finished = done;
    // Null characters are dropped, since they would disturb the text searches and the message that
    // shows the output.
    return output.remove(QChar(0));
}

} // namespace

OpenOfficePluginInstaller::OpenOfficePluginInstaller(QWidget *widget, QObject *parent)
    : WordProcessorPluginInstaller(parent)
    , m_widget(widget)
{
    // With this as the context object, a signal emitted from another thread is queued to the
    // thread this object belongs to. Without it the lambda would run in the emitting thread, where
    // no message box may be opened.
    connect(this, &OpenOfficePluginInstaller::warning, this,
        [this](const QString &title, const QString &message, const QString &info) {
            showMessage(true, title, message, info);
        });
    connect(this, &OpenOfficePluginInstaller::information, this,
        [this](const QString &title, const QString &message, const QString &info) {
            showMessage(false, title, message, info);
        });
}

QString OpenOfficePluginInstaller::extensionIdentifier()
{
    return u"com.quillery.quilleryOpenOfficeExtension"_s;
}

// The placeholder stays in the name for the callers to fill: with a wildcard to find files, or
// with a listed version to get a comparable file name.
QString OpenOfficePluginInstaller::openOfficeExtensionName()
{
    return u"Quillery-"_s + PluginInstallerHelperFunctions::versionTag + u".oxt"_s;
}

QString OpenOfficePluginInstaller::toSuite(const QString &text, OpenOfficeVersion::Suite suite)
{
    return QString(text).replace(u"[SUITE]"_s, OpenOfficeVersion::suiteToString(suite));
}

// The order of the result matters, because availableOpenOfficeVersions() lets a later entry of a
// suite replace an earlier one. Installations below "opt" come last and sorted by name, so
// "libreoffice7.6" wins over "libreoffice7.5", and both win over "usr/lib/libreoffice".
QList<OpenOfficeVersion> OpenOfficePluginInstaller::findOpenOfficeVersions(const QString &root)
{
    QList<OpenOfficeVersion> found;
    const QDir rootDir(root);
    for (const QString &base : { u"usr/lib"_s, u"usr/lib64"_s }) {
        for (const QString &suite : { u"openoffice"_s, u"libreoffice"_s })
            processSuite(rootDir.filePath(base), suite, found);
    }
    const QDir opt(rootDir.filePath(u"opt"_s));
    const QStringList installations = opt.entryList({ u"libreoffice*"_s, u"openoffice*"_s },
        QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString &installation : installations)
        processSuite(opt.absolutePath(), installation, found);
    return found;
}

QList<OpenOfficeVersion> OpenOfficePluginInstaller::availableOpenOfficeVersions()
{
    // A flag of its own, because an empty hash may also mean that the search ran and found
    // nothing; it then isn't repeated.
    if (!m_searched) {
        const QList<OpenOfficeVersion> found = findOpenOfficeVersions(m_rootDirectory);
        for (const OpenOfficeVersion &version : found)
            m_installations.insert(version.suite, version);
        m_searched = true;
    }
    QList<OpenOfficeVersion> installations;
    // Goes through the suites in a fixed order, as a QHash has none that could be relied on.
    for (const auto suite : { OpenOfficeVersion::OpenOffice, OpenOfficeVersion::LibreOffice }) {
        const auto it = m_installations.constFind(suite);
        if (it != m_installations.cend())
            installations.append(*it);
    }
    return installations;
}

QList<OpenOfficeVersion::Suite> OpenOfficePluginInstaller::availableSuites()
{
    QList<OpenOfficeVersion::Suite> suites;
    const QList<OpenOfficeVersion> installations = availableOpenOfficeVersions();
    for (const OpenOfficeVersion &installation : installations)
        suites.append(installation.suite);
    return suites;
}

QString OpenOfficePluginInstaller::unopkgPath(OpenOfficeVersion::Suite suite)
{
    // Called only to make sure that the hash is filled. For a suite not found, value() then gives
    // a default entry, whose path is empty.
    availableOpenOfficeVersions();
    return m_installations.value(suite).unopkgPath;
}

QString OpenOfficePluginInstaller::pluginDirectory() const
{
    return m_pluginDirectory.isNull() ? u"openOfficePlugin"_s : m_pluginDirectory;
}

// For application version 1.20 this gives "Quillery-1.20*.oxt", which also matches a file with a
// longer version such as "Quillery-1.20.3.oxt".
QString OpenOfficePluginInstaller::currentExtensionNameWithWildcard()
{
    return QString(openOfficeExtensionName())
        .replace(PluginInstallerHelperFunctions::versionTag,
            QCoreApplication::applicationVersion() + u"*"_s);
}

QString OpenOfficePluginInstaller::openOfficeVersionReadyForInstall() const
{
    return PluginInstallerHelperFunctions::versionReadyForInstall(
        pluginDirectory(), currentExtensionNameWithWildcard());
}

QString OpenOfficePluginInstaller::latestInstalledOpenOfficePluginVersion(
    OpenOfficeVersion::Suite suite)
{
    return latestInstalledOpenOfficePluginVersion(unopkgPath(suite));
}

// Reads the tool's "list" output. If our identifier is followed by a line "Version: 1.20.3", the
// result is "Quillery-1.20.3.oxt", the same form as openOfficeVersionReadyForInstall() returns. An
// empty path gives an empty result without starting a process.
QString OpenOfficePluginInstaller::latestInstalledOpenOfficePluginVersion(
    const QString &unopkgPath) const
{
    if (unopkgPath.isEmpty())
        return QString();
    const QString output = runTool(unopkgPath, { u"list"_s });
    const qsizetype identifier = output.indexOf(u"Identifier: "_s + extensionIdentifier());
    if (identifier < 0)
        return QString();
    const QString versionLabel = u"Version: "_s;
    // The search starts at our identifier, so that versions of extensions listed before it are
    // passed over.
    const qsizetype version = output.indexOf(versionLabel, identifier);
    // Listed without a version: nothing this program could compare with.
    if (version < 0)
        return QString();
    const qsizetype start = version + versionLabel.size();
    const qsizetype end = output.indexOf(u'\n', start);
    // When no line break follows, the length -1 takes the rest of the output. simplified() removes
    // blanks and a carriage return around the version, which would make the comparison of names
    // fail.
    const QString text = output.mid(start, end < 0 ? -1 : end - start).simplified();
    return QString(openOfficeExtensionName())
        .replace(PluginInstallerHelperFunctions::versionTag, text);
}

bool OpenOfficePluginInstaller::installOrUpdateOpenOfficePlugin(
    OpenOfficeVersion::Suite suite, ShouldNotifyUser notify)
{
    const QString title = tr("Quillery Desktop");
    const QString ready = openOfficeVersionReadyForInstall();
    if (ready.isEmpty()) {
        // The inner arg() puts the address into both places of the link, and the outer one puts
        // the link into the sentence. toSuite() runs last, on the translated text, so translations
        // must keep "[SUITE]" unchanged.
        const QString download = u"https://"_s + productSite + u"/download-quillery-desktop/"_s;
        Q_EMIT warning(title,
            toSuite(tr("No Quillery [SUITE] plugin was found which matches this version of "
                       "Quillery Desktop. Please try downloading and re-installing Quillery "
                       "Desktop from %1")
                        .arg(u"<a href='%1'>%1</a>"_s.arg(download)),
                suite));
        return false;
    }
    const QString directory = m_pluginDirectory.isNull()
        ? Locations::findDirectory(pluginDirectory())
        : m_pluginDirectory;
    // ready is a bare file name, while the tool needs a path. An empty directory must not reach
    // QDir, which would take it for the current one.
    const QString file = directory.isEmpty() ? QString() : QDir(directory).filePath(ready);
    const QString tool = unopkgPath(suite);
    if (tool.isEmpty())
        return false;
    if (file.isEmpty() || !QFileInfo::exists(file)) {
        Q_EMIT warning(title,
            toSuite(tr("Quillery couldn't locate the [SUITE] plugin. Please download the latest "
                       "Quillery Desktop again from %1, reinstall it and try again.")
                        .arg(productSite),
                suite));
        return false;
    }
    // "--force" lets the tool replace an extension that is already there. Success is then decided
    // by the new listing: it must name exactly the file that was added.
    const QString output = runTool(tool, { u"add"_s, u"--force"_s, file });
    const QString installed = latestInstalledOpenOfficePluginVersion(unopkgPath(suite));
    if (installed == ready) {
        LOG_STANDARD << "installed" << ready << "into" << suiteName(suite) << "with" << tool;
        if (notify == NotifyUser)
            Q_EMIT pluginInstalled(suiteName(suite));
        return true;
    }
    LOG_STANDARD << "failed to install" << ready << "into" << suiteName(suite) << "with" << tool
                 << "listed:" << installed;
    // A Python file name in the output is taken as the sign that the suite lacks its Python
    // bridge; other output is shown to the user as it is.
    if (output.contains(u".py"_s)) {
        Q_EMIT warning(title,
            toSuite(tr("Could not Install [SUITE] Plugin. Please re-run the [SUITE] installer, "
                       "enable the Python-UNO Bridge component and try again."),
                suite));
    } else {
        // The output is added after toSuite(), so a "[SUITE]" in it would stay, and is escaped
        // because the box shows rich text.
        Q_EMIT warning(title,
            toSuite(tr("Couldn't Install [SUITE] Plugin\n The [SUITE] unopkg utility gave the "
                       "following output:"),
                suite)
                + u"\n\n"_s + output.toHtmlEscaped());
    }
    return false;
}

bool OpenOfficePluginInstaller::uninstallOpenOfficePlugin(
    OpenOfficeVersion::Suite suite, ShouldNotifyUser notify)
{
    const QString tool = unopkgPath(suite);
    const QString installed = latestInstalledOpenOfficePluginVersion(tool);
    if (tool.isEmpty()) {
        LOG_STANDARD << "no unopkg of" << suiteName(suite) << "found; nothing to remove";
        if (notify == NotifyUser) {
            Q_EMIT warning(tr("Couldn't Locate unopkg.exe"),
                toSuite(tr("Quillery couldn't find a valid unopkg.exe file necessary for removing "
                           "[SUITE] extensions.\n\nPlease try uninstalling by running OpenOffice "
                           "and selecting Tools->Extension Manager..."),
                    suite));
        }
        return false;
    }
    runTool(tool, { u"remove"_s, installed });
    // The listing decides here too: the extension counts as removed once the suite no longer names
    // it. If it still does, the warning is sent even with DontNotifyUser.
    if (!latestInstalledOpenOfficePluginVersion(unopkgPath(suite)).isEmpty()) {
        LOG_STANDARD << "failed to remove" << installed << "from" << suiteName(suite);
        Q_EMIT warning(tr("Quillery Desktop"),
            toSuite(tr("The Quillery [SUITE] Plugin could not be uninstalled.\n\nPlease try "
                       "uninstalling by running [SUITE] and selecting Tools->Extension "
                       "Manager..."),
                suite));
        return false;
    }
    LOG_STANDARD << "removed" << installed << "from" << suiteName(suite) << "with" << tool;
    if (notify == NotifyUser)
        Q_EMIT information(
            tr("Quillery Desktop"), toSuite(tr("The [SUITE] Plugin was uninstalled."), suite));
    return true;
}

void OpenOfficePluginInstaller::removeOldOpenOfficePluginVersions()
{
    const QString directory = m_pluginDirectory.isNull()
        ? Locations::findDirectory(pluginDirectory())
        : m_pluginDirectory;
    if (directory.isEmpty())
        return;
    QDir dir(directory);
    QMap<QString, QString> files = PluginInstallerHelperFunctions::findTemplates(
        dir.absolutePath(), openOfficeExtensionName());
    // The map is sorted by name, so the first entry goes until one is left: of
    // "Quillery-1.2.1.oxt" and "Quillery-1.2.2.oxt" the second stays. The entry is erased even if
    // its file could not be removed, or the loop would not end.
    while (files.size() > 1) {
        if (!dir.remove(files.first()))
            LOG_STANDARD << "could not remove" << files.first();
        files.erase(files.begin());
    }
}

// Blocks in exec() until the user closes the box, so it has to run in the GUI thread. Where
// dialogs cannot be shown, the log line is all that remains of the message.
void OpenOfficePluginInstaller::showMessage(
    bool isWarning, const QString &title, const QString &message, const QString &info) const
{
    LOG_STANDARD << (isWarning ? "warning:" : "information:") << title;
    if (!UiUtilities::canShowDialogs())
        return;
    // Rich text would show a line break as a mere blank, hence the "<br>".
    QMessageBox box(isWarning ? QMessageBox::Warning : QMessageBox::Information, title,
        QString(message).replace(u'\n', u"<br>"_s), QMessageBox::NoButton, nullptr,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    box.setTextFormat(Qt::RichText);
    box.setInformativeText(info);
    box.exec();
}

QList<OpenOfficeVersion> OpenOfficeLocator::findOpenOfficeVersions()
{
    return OpenOfficePluginInstaller::findOpenOfficeVersions();
}

void OpenOfficeLocator::processLinuxOpenOfficeSuite(
    const QString &baseDir, const QString &suiteDir, QList<OpenOfficeVersion> &found)
{
    processSuite(baseDir, suiteDir, found);
}
