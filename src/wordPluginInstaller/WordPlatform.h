#pragma once

#include <shared/AppleScript.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QWidget;

namespace MacLaunchServices {

// One application as the system's application registry lists it.
struct AppInfo
{
    QString path; // the bundle's absolute path
    QString name;
    QString version;
};

} // namespace MacLaunchServices

// What the Word plug-in installer needs of the operating system: the registry of installed
// applications, the running processes, the script compiler and interpreter, a run with
// administrator rights and the folder chooser. The installer's logic knows nothing else of the
// system, so it runs and is tested anywhere; systemPlatform() is this system's, which has no
// Word: it lists no applications, sees no process and runs no tool.
class WordPlatform
{
public:
    // How a tool ended. A tool that did not end within the time given is stopped; it is a
    // failure (timedOut), and the output it printed until then is kept.
    struct ToolResult
    {
        bool started = false;
        bool timedOut = false;
        int exitCode = -1;
        QByteArray standardOutput;
        QByteArray standardError;
        QString errorString; // why it failed, when it did

        bool succeeded() const { return started && !timedOut && exitCode == 0; }
    };

    virtual ~WordPlatform() = default;

    // Every installed copy of the word processor, in the registry's order; empty where there is
    // no registry.
    virtual QList<MacLaunchServices::AppInfo> wordApplications() const = 0;

    virtual bool isProcessRunning(const QString &processName) const = 0;
    // Asks the processes to quit, as the user would; returns at once.
    virtual void politeQuit(const QStringList &processNames) = 0;
    // Ends the process by force; returns at once.
    virtual void asyncKillProcess(const QString &processName) = 0;

    // Runs program with the arguments (never through a shell), writes input to its standard
    // input and waits at most timeoutMs for it to end.
    virtual ToolResult runTool(const QString &program, const QStringList &arguments,
        const QByteArray &input, int timeoutMs)
        = 0;
    // The same with administrator rights, after the system asked the user with prompt. A user
    // who refuses gives a failure.
    virtual ToolResult runElevated(
        const QString &prompt, const QString &program, const QStringList &arguments, int timeoutMs)
        = 0;
    // Runs an AppleScript while a waiting dialog with message shows over parent; on a time-out
    // error->code is 1 and the result invalid.
    virtual QVariant runAppleScript(QWidget *parent, const QString &script,
        AppleScript::ApiError *error, int timeoutMs, const QString &message)
        = 0;

    virtual QString homePath() const = 0;
    // The folder the user picked; empty when they cancelled.
    virtual QString chooseDirectory(
        QWidget *parent, const QString &caption, const QString &startDirectory)
        = 0;

    // This system's, shared by every installer of the process.
    static std::shared_ptr<WordPlatform> systemPlatform();

    // The newest word processor found, kept as long as the platform (for systemPlatform() the
    // process): an update of it during the run is not noticed. An empty version until found.
    MacLaunchServices::AppInfo &foundWord() { return m_foundWord; }

private:
    MacLaunchServices::AppInfo m_foundWord;
};

// Runs the script while NotificationDialog's waiting dialog shows message over parent, for at
// most timeoutMs. Copies the script's error into *error; on a time-out sets its code to 1,
// keeps its message and returns an invalid value.
QVariant runAppleScriptWithProgressMessage(QWidget *parent, const QString &script,
    AppleScript::ApiError *error, int timeoutMs, const QString &message);
