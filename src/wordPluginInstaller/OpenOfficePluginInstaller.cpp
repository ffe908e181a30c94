#include "OpenOfficePluginInstaller.h"

#include <shared/DebugLog.h>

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

} // namespace

OpenOfficePluginInstaller::OpenOfficePluginInstaller(QWidget *parentWidget, QObject *parent)
    : QObject(parent)
    , m_parentWidget(parentWidget)
{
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

OpenOfficePluginInstaller::Result OpenOfficePluginInstaller::uninstallOpenOfficePlugin(
    OpenOfficeVersion::Suite suite, ShouldNotifyUser notify)
{
    const QString suiteText = suiteName(suite);
    const QString tool = unopkgPath(suite);
    if (tool.isEmpty()) {
        LOG_STANDARD << "no unopkg of" << suiteText << "found; nothing to remove";
        return Result::NothingToDo;
    }

    QProcess process;
    process.setProgram(tool);
    process.setArguments({ u"remove"_s, extensionIdentifier() });
    process.start();
    bool removed = process.waitForStarted() && process.waitForFinished(UnopkgTimeoutMs)
        && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
        removed = false;
    }
    if (removed) {
        LOG_STANDARD << "removed the plug-in from" << suiteText << "with" << tool;
    } else {
        LOG_STANDARD << "failed to remove the plug-in from" << suiteText << "with" << tool
                     << "exit code" << process.exitCode() << process.errorString()
                     << QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
    }

    if (notify == NotifyUser) {
        if (removed) {
            QMessageBox::information(m_parentWidget, tr("Plug-in removed"),
                tr("The Quillery plug-in was removed from %1.").arg(suiteText));
        } else {
            QMessageBox::warning(m_parentWidget, tr("Plug-in not removed"),
                tr("The Quillery plug-in could not be removed from %1. Close %1 and try again.")
                    .arg(suiteText));
        }
    }
    return removed ? Result::Removed : Result::Failed;
}
