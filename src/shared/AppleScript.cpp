/*
 * Feeds a script to an osascript process and reads the outcome from its exit code and output.
 * run() starts the process, helperFinished() stores the result or error and then emits finished().
 * execute() does the same with a local runner and blocks, while executeDetached() starts a process
 * whose outcome is not collected.
 */
#include "AppleScript.h"

#include "DebugLog.h"
#include "Platform.h"

#include <quillery/StringUtils.h>

#include <QProcess>
#include <QTimer>

using namespace Qt::StringLiterals;

const QString AppleScript::m_osaScript = u"osascript"_s;

namespace {

int timeoutOrDefault(int ms)
{
    // QProcess takes -1 as waiting without limit, so negative values must be replaced; 0 stays 0
    // and only polls.
    return ms < 0 ? 3000 : ms;
}

} // namespace

AppleScript::AppleScript(QObject *parent)
    : QObject(parent)
    , m_process(new QProcess(this))
{
    connect(m_process, &QProcess::finished, this, &AppleScript::helperFinished);
}

void AppleScript::run(const QString &script)
{
    m_result = QVariant();
    m_error = ApiError();
    if (Platform::operatingSystem() != Platform::Mac) {
        Platform::warnNotImplemented("void AppleScript::run(const QString&)");
        // Deferred to the event loop, so finished() never arrives before run() has returned.
        QTimer::singleShot(0, this, &AppleScript::finished);
        return;
    }
    m_process->start(m_osaScript, QStringList(), QIODevice::ReadWrite);
    if (!m_process->waitForStarted(30000)) {
        QTimer::singleShot(0, this, &AppleScript::finished);
        return;
    }
    m_process->write(script.toUtf8());
    // Without arguments osascript reads the script from standard input, and starts on it only at
    // the end of input.
    m_process->closeWriteChannel();
}

bool AppleScript::waitForFinished(int ms)
{
    if (m_process->waitForFinished(timeoutOrDefault(ms)))
        return true;
    triggerTimeout();
    return false;
}

void AppleScript::triggerTimeout()
{
    // The wait also fails when no process is running, which is not a timeout.
    if (m_process->state() == QProcess::NotRunning)
        return;
    m_error.code = 1;
    m_error.message = u"Script did not finish running within the timeout."_s;
    logError(m_error);
    m_process->terminate();
}

QVariant AppleScript::execute(const QString &script, ApiError *error, int timeout)
{
    AppleScript runner(nullptr);
    runner.run(script);
    // QProcess emits its finished signal inside this wait, so helperFinished() has filled the
    // result before it is read below, without an event loop.
    if (!runner.m_process->waitForFinished(timeoutOrDefault(timeout)))
        runner.triggerTimeout();
    if (error)
        *error = runner.m_error;
    return runner.m_result;
}

bool AppleScript::executeDetached(const QString &script)
{
    if (Platform::operatingSystem() != Platform::Mac) {
        Platform::warnNotImplemented("static bool AppleScript::executeDetached(const QString&)");
        return false;
    }
    return QProcess::startDetached(m_osaScript, { u"-e"_s, script });
}

void AppleScript::logError(const ApiError &error)
{
    LOG_STANDARD << "AppleScript error:" << error.message;
}

void AppleScript::helperFinished()
{
    const QString errorText = StringUtils::fromUtf8(m_process->readAllStandardError()).trimmed();
    if (m_process->exitCode() != 0) {
        m_error.code = 2;
        m_error.message = errorText;
        logError(m_error);
    } else {
        if (!errorText.isEmpty())
            LOG_STANDARD << "AppleScript warning:" << errorText;
        const QString output = StringUtils::fromUtf8(m_process->readAllStandardOutput());
        // The output is not trimmed: "true\n" becomes the boolean true, but "done\n" stays a
        // string with its newline.
        if (output == u"true\n"_s)
            m_result = true;
        else if (output == u"false\n"_s)
            m_result = false;
        else
            m_result = output;
    }
    Q_EMIT finished();
}
