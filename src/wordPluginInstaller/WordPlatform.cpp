/*
 * Supplies the Linux side of the platform interface, so that the installer's logic runs unchanged
 * where no word processor can be installed. Process queries go to SystemUtils and the folder
 * chooser to Qt, while both ways of running a tool return the same prepared failure. One shared
 * instance serves the whole process. The AppleScript runner with its waiting dialog is a free
 * function, which the platform class merely forwards to.
 */
#include "WordPlatform.h"

#include <shared/SystemUtils.h>
#include <shared/widgets/NotificationDialog.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>

using namespace Qt::StringLiterals;

namespace {

// This system has no word processor of that kind: no registry lists it, and its tools are
// not here. The process queries are the system's own, which answer "not running".
class LinuxWordPlatform final : public WordPlatform
{
public:
    QList<MacLaunchServices::AppInfo> wordApplications() const override { return {}; }

    bool isProcessRunning(const QString &processName) const override
    {
        return SystemUtils::isProcessRunning(processName);
    }
    void politeQuit(const QStringList &processNames) override
    {
        SystemUtils::politeQuit(processNames);
    }
    void asyncKillProcess(const QString &processName) override
    {
        SystemUtils::asyncKillProcess(processName);
    }

    ToolResult runTool(
        const QString &program, const QStringList &, const QByteArray &, int) override
    {
        return notAvailable(program);
    }
    ToolResult runElevated(
        const QString &, const QString &program, const QStringList &, int) override
    {
        return notAvailable(program);
    }
    QVariant runAppleScript(QWidget *parent, const QString &script, AppleScript::ApiError *error,
        int timeoutMs, const QString &message) override
    {
        return runAppleScriptWithProgressMessage(parent, script, error, timeoutMs, message);
    }

    QString homePath() const override { return QDir::homePath(); }
    QString chooseDirectory(
        QWidget *parent, const QString &caption, const QString &startDirectory) override
    {
        return QFileDialog::getExistingDirectory(
            parent, caption, startDirectory, QFileDialog::ShowDirsOnly);
    }

private:
    static ToolResult notAvailable(const QString &program)
    {
        // The defaults already mean failure: started is false and exitCode is -1, so succeeded()
        // is false. Only the reason is added, for callers that show errorString.
        ToolResult result;
        result.errorString
            = QCoreApplication::translate("WordPlatform", "%1 is not available on this system")
                  .arg(program);
        return result;
    }
};

} // namespace

std::shared_ptr<WordPlatform> WordPlatform::systemPlatform()
{
    // Created at the first call and then kept. Since foundWord() lives in this object, installers
    // that use it share one cached search result.
    static const std::shared_ptr<WordPlatform> platform = std::make_shared<LinuxWordPlatform>();
    return platform;
}

QVariant runAppleScriptWithProgressMessage(QWidget *parent, const QString &script,
    AppleScript::ApiError *error, int timeoutMs, const QString &message)
{
    // The runner lives on the stack, so this function must not return before the script has
    // finished or triggerTimeout() has been called on it.
    AppleScript runner;
    runner.run(script);
    // A false return is the time-out. Callers that turn the invalid value into a string get an
    // empty one, and can tell the case by error->code when they passed an error; null is accepted.
    if (!NotificationDialog::showWaitingDialog(
            parent, message, &runner, &AppleScript::finished, timeoutMs)) {
        runner.triggerTimeout();
        if (error)
            error->code = 1;
        return QVariant();
    }
    if (error)
        *error = runner.errorInfo();
    return runner.result();
}
