#include "OpenOfficePluginInstaller.h"

#include <shared/DebugLog.h>
#include <shared/Locations.h>
#include <shared/widgets/UiUtilities.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace {

// unopkg starts a headless office process; a minute covers a slow first start.
constexpr int UnopkgTimeoutMs = 60000;

bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

struct ToolRun
{
    bool finished = false;
    int exitCode = -1;
    QString output; // standard output, then standard error
    QString error;
};

ToolRun runTool(const QString &tool, const QStringList &arguments)
{
    QProcess process;
    process.setProgram(tool);
    process.setArguments(arguments);
    process.start();
    ToolRun run;
    run.finished = process.waitForStarted() && process.waitForFinished(UnopkgTimeoutMs)
        && process.exitStatus() == QProcess::NormalExit;
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        run.finished = false;
    }
    run.exitCode = process.exitCode();
    run.error = process.errorString();
    run.output = QString::fromLocal8Bit(process.readAllStandardOutput())
        + QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

} // namespace

OpenOfficePluginInstaller::OpenOfficePluginInstaller(QWidget *parentWidget, QObject *parent)
    : QObject(parent)
    , m_parentWidget(parentWidget)
{
    connect(this, &OpenOfficePluginInstaller::warning, this,
        [this](
            const QString &title, const QString &message) { showMessage(true, title, message); });
    connect(this, &OpenOfficePluginInstaller::information, this,
        [this](
            const QString &title, const QString &message) { showMessage(false, title, message); });
}

QString OpenOfficePluginInstaller::extensionIdentifier()
{
    return u"org.quillery.desktop.CitationPlugin"_s;
}

QString OpenOfficePluginInstaller::suiteName(OpenOfficeVersion::Suite suite)
{
    return suite == OpenOfficeVersion::LibreOffice ? u"LibreOffice"_s : u"OpenOffice"_s;
}

QString OpenOfficePluginInstaller::unopkgPath(OpenOfficeVersion::Suite suite) const
{
    const QDir root(m_rootDirectory);
    if (suite == OpenOfficeVersion::LibreOffice) {
        const QString path = root.filePath(u"usr/lib/libreoffice/program/unopkg"_s);
        return isExecutableFile(path) ? path : QString();
    }
    // Installations are named with their version ("openoffice4", "openoffice.org3"):
    // the highest name is the newest.
    const QDir opt(root.filePath(u"opt"_s));
    const QStringList installations = opt.entryList(
        { u"openoffice*"_s }, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed);
    for (const QString &installation : installations) {
        const QString path = opt.filePath(installation + u"/program/unopkg"_s);
        if (isExecutableFile(path))
            return path;
    }
    return QString();
}

QList<OpenOfficeVersion::Suite> OpenOfficePluginInstaller::availableOpenOfficeVersions() const
{
    QList<OpenOfficeVersion::Suite> suites;
    for (const auto suite : { OpenOfficeVersion::OpenOffice, OpenOfficeVersion::LibreOffice }) {
        if (!unopkgPath(suite).isEmpty())
            suites.append(suite);
    }
    return suites;
}

QString OpenOfficePluginInstaller::extensionFileName(const QString &version)
{
    return u"Quillery-%1.oxt"_s.arg(version);
}

QString OpenOfficePluginInstaller::pluginDirectory() const
{
    return m_pluginDirectory.isNull() ? Locations::findDirectory(u"openOfficePlugin"_s)
                                      : m_pluginDirectory;
}

QString OpenOfficePluginInstaller::openOfficeVersionReadyForInstall() const
{
    const QString directory = pluginDirectory();
    if (directory.isEmpty())
        return QString();
    // A build suffix may follow the version ("Quillery-1.2.3-2.oxt"); the highest name wins.
    const QString version = QCoreApplication::applicationVersion();
    const QStringList files = QDir(directory).entryList(
        { u"Quillery-%1*.oxt"_s.arg(version) }, QDir::Files, QDir::Name | QDir::Reversed);
    return files.value(0);
}

QString OpenOfficePluginInstaller::latestInstalledOpenOfficePluginVersion(
    OpenOfficeVersion::Suite suite) const
{
    const QString tool = unopkgPath(suite);
    if (tool.isEmpty())
        return QString();
    const QString output = runTool(tool, { u"list"_s }).output;
    const qsizetype identifier = output.indexOf(u"Identifier: "_s + extensionIdentifier());
    if (identifier < 0)
        return QString();
    const QString versionLabel = u"Version: "_s;
    const qsizetype version = output.indexOf(versionLabel, identifier);
    if (version < 0)
        return QString();
    const qsizetype start = version + versionLabel.size();
    const qsizetype end = output.indexOf(u'\n', start);
    const QString text = output.mid(start, end < 0 ? -1 : end - start).simplified();
    return text.isEmpty() ? QString() : extensionFileName(text);
}

bool OpenOfficePluginInstaller::installOrUpdateOpenOfficePlugin(
    OpenOfficeVersion::Suite suite, ShouldNotifyUser notify)
{
    const QString suiteText = suiteName(suite);
    const QString ready = openOfficeVersionReadyForInstall();
    if (ready.isEmpty()) {
        LOG_STANDARD << "no extension file of this version for" << suiteText;
        Q_EMIT warning(tr("Quillery Desktop"),
            tr("No Quillery %1 plugin was found which matches this version of Quillery Desktop. "
               "Please download and install Quillery Desktop again.")
                .arg(suiteText));
        return false;
    }
    const QString tool = unopkgPath(suite);
    if (tool.isEmpty())
        return false;
    const QString file = QDir(pluginDirectory()).filePath(ready);
    const ToolRun run = runTool(tool, { u"add"_s, u"--force"_s, file });
    const QString installed = latestInstalledOpenOfficePluginVersion(suite);
    if (installed == ready) {
        LOG_STANDARD << "installed" << ready << "into" << suiteText << "with" << tool;
        if (notify == NotifyUser)
            Q_EMIT pluginInstalled(suiteText);
        return true;
    }
    LOG_STANDARD << "failed to install" << ready << "into" << suiteText << "with" << tool
                 << "exit code" << run.exitCode << run.error << "listed:" << installed;
    if (run.output.contains(u".py"_s)) {
        Q_EMIT warning(tr("Quillery Desktop"),
            tr("Could not Install %1 Plugin. Please re-run the %1 installer, enable the "
               "Python-UNO Bridge component and try again.")
                .arg(suiteText));
    } else {
        Q_EMIT warning(tr("Quillery Desktop"),
            tr("Couldn't Install %1 Plugin\n The %1 unopkg utility gave the following output:")
                    .arg(suiteText)
                + u"\n\n"_s + run.output);
    }
    return false;
}

OpenOfficePluginInstaller::Result OpenOfficePluginInstaller::uninstallOpenOfficePlugin(
    OpenOfficeVersion::Suite suite, ShouldNotifyUser notify)
{
    const QString suiteText = suiteName(suite);
    const QString tool = unopkgPath(suite);
    if (tool.isEmpty()) {
        LOG_STANDARD << "no unopkg of" << suiteText << "found; nothing to remove";
        return Result::NothingToDo;
    }

    const ToolRun run = runTool(tool, { u"remove"_s, extensionIdentifier() });
    const bool removed = run.finished && run.exitCode == 0;
    if (removed) {
        LOG_STANDARD << "removed the plug-in from" << suiteText << "with" << tool;
    } else {
        LOG_STANDARD << "failed to remove the plug-in from" << suiteText << "with" << tool
                     << "exit code" << run.exitCode << run.error << run.output.trimmed();
    }

    if (notify == NotifyUser) {
        if (removed) {
            Q_EMIT information(tr("Plug-in removed"),
                tr("The Quillery plug-in was removed from %1.").arg(suiteText));
        } else {
            Q_EMIT warning(tr("Plug-in not removed"),
                tr("The Quillery plug-in could not be removed from %1. Close %1 and try again.")
                    .arg(suiteText));
        }
    }
    return removed ? Result::Removed : Result::Failed;
}

void OpenOfficePluginInstaller::showMessage(
    bool isWarning, const QString &title, const QString &message) const
{
    LOG_STANDARD << (isWarning ? "warning:" : "information:") << title;
    if (!UiUtilities::canShowDialogs())
        return;
    QMessageBox box(isWarning ? QMessageBox::Warning : QMessageBox::Information, title, message,
        QMessageBox::Ok, m_parentWidget);
    // Part of a message may be the suite tool's output.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
