#pragma once

#include <wordPluginInstaller/WordPlatform.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QTimer>

// A system with the applications, processes and tools a test sets up. Every call that would
// change the system is written to calls.
class FakeWordPlatform final : public WordPlatform
{
public:
    QList<MacLaunchServices::AppInfo> applications;
    QSet<QString> running;
    // A running process still counts as running for this many more checks; negative: until
    // asked to quit.
    int checksBeforeExit = -1;
    bool quitsWhenAsked = true;
    bool diesWhenKilled = true;

    QString home;
    QString pickedDirectory;
    QStringList chooserCalls;

    // The answer of the startup-folder script, and the scripts run.
    QVariant scriptResult;
    AppleScript::ApiError scriptError;
    QStringList scripts;

    // Exit codes by program ("osacompile", "/usr/bin/python", "elevated"); 0 unless set. The
    // compiler writes its input to its target when it succeeds.
    QHash<QString, int> exitCodes;
    QSet<QString> timesOut;
    QStringList calls;

    QList<MacLaunchServices::AppInfo> wordApplications() const override { return applications; }

    bool isProcessRunning(const QString &processName) const override
    {
        if (!running.contains(processName))
            return false;
        if (checksBeforeExit == 0) {
            const_cast<FakeWordPlatform *>(this)->running.remove(processName);
            return false;
        }
        if (checksBeforeExit > 0)
            --const_cast<FakeWordPlatform *>(this)->checksBeforeExit;
        return true;
    }
    void politeQuit(const QStringList &processNames) override
    {
        calls << QStringLiteral("quit ") + processNames.join(u',');
        if (quitsWhenAsked) {
            for (const QString &name : processNames)
                running.remove(name);
        }
    }
    void asyncKillProcess(const QString &processName) override
    {
        calls << QStringLiteral("kill ") + processName;
        if (diesWhenKilled)
            running.remove(processName);
    }

    ToolResult runTool(const QString &program, const QStringList &arguments,
        const QByteArray &input, int timeoutMs) override
    {
        calls << QStringList({ program, arguments.join(u' ') }).join(u' ');
        ToolResult result = finish(program, timeoutMs);
        if (result.succeeded() && program == QStringLiteral("osacompile")) {
            QFile target(arguments.value(1));
            if (!target.open(QIODevice::WriteOnly) || target.write(input) != input.size())
                result.exitCode = 1;
        }
        return result;
    }
    ToolResult runElevated(const QString &prompt, const QString &program,
        const QStringList &arguments, int timeoutMs) override
    {
        calls << QStringList({ QStringLiteral("elevated"), prompt, program, arguments.join(u' ') })
                     .join(u' ');
        ToolResult result = finish(QStringLiteral("elevated"), timeoutMs);
        if (!result.succeeded())
            result.errorString = QStringLiteral("The user refused.");
        return result;
    }
    // A caller that would wait longer than 30 s for any tool gets a time-out.
    QVariant runAppleScript(QWidget *, const QString &script, AppleScript::ApiError *error,
        int timeoutMs, const QString &) override
    {
        scripts << script;
        if (timeoutMs > 30000) {
            if (error)
                error->code = 1;
            return QVariant();
        }
        if (error)
            *error = scriptError;
        return scriptResult;
    }

    QString homePath() const override { return home; }
    QString chooseDirectory(QWidget *, const QString &caption, const QString &start) override
    {
        chooserCalls << caption + QStringLiteral(" @ ") + start;
        return pickedDirectory;
    }

private:
    ToolResult finish(const QString &program, int timeoutMs)
    {
        ToolResult result;
        result.started = true;
        if (timesOut.contains(program) || timeoutMs > 30000) {
            result.timedOut = true;
            result.standardError = "half a line";
            return result;
        }
        result.exitCode = exitCodes.value(program, 0);
        if (result.exitCode != 0)
            result.standardError = program.toUtf8() + " failed";
        return result;
    }
};

// Answers the message boxes that show while it lives: records each new sight of a box as
// "text | informative text" and presses the next answer of its list, or OK where the list is
// used up. QMessageBox::NoButton leaves the box as it is; QMessageBox::Close closes it by its
// window button.
class BoxAnswerer : public QObject
{
public:
    QStringList seen;
    QList<int> answers;

    BoxAnswerer()
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }

private:
    void poll()
    {
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            auto *box = qobject_cast<QMessageBox *>(window);
            if (!box || !box->isVisible())
                continue;
            const QString sight = box->text() + QStringLiteral(" | ") + box->informativeText();
            if (m_lastBox == box && m_lastSight == sight)
                continue;
            m_lastBox = box;
            m_lastSight = sight;
            seen << sight;
            const int answer = answers.isEmpty() ? int(QMessageBox::Ok) : answers.takeFirst();
            if (answer == QMessageBox::Close) {
                box->close();
            } else if (QAbstractButton *button = box->button(QMessageBox::StandardButton(answer))) {
                button->click();
            }
        }
    }

    QTimer m_timer;
    QPointer<QMessageBox> m_lastBox;
    QString m_lastSight;
};

// What the installer asks, heading and text, before it closes a running Word.
inline const QString installQuestion
    = QStringLiteral("Microsoft Word is currently running | Microsoft Word is currently running "
                     "and must be closed for the install to continue. Do you want Quillery to "
                     "try to close it?");
inline const QString uninstallQuestion
    = QStringLiteral("Microsoft Word is currently running | Microsoft Word is currently running "
                     "and must be closed for the uninstall to continue. Do you want Quillery to "
                     "try to close it?");
