#pragma once

#include "CrashRecoveryDialog.h"

#include <QCoreApplication>
#include <QFlags>
#include <QString>
#include <QStringList>

class CommandLineParser;
class QTextStream;

// The evaluated command line. handleOptions registers the program's options, evaluates the
// arguments once at start and applies most of them as settings for this run; what start-up
// still needs (recovery actions, resets, the link, warnings) stays in this value, which main
// keeps and the start-up manager copies.
class CommandLineOptions
{
    Q_DECLARE_TR_FUNCTIONS(QObject)
public:
    // Resets of the library are only recorded here: main runs them once it holds the
    // single-instance lock, and not at all when another instance has the library open.
    enum class ResetRequest {
        Reset = 0x1,
        ResetWithoutWarning = 0x2,
    };
    Q_DECLARE_FLAGS(ResetRequests, ResetRequest)

    CommandLineOptions() = default;

    // Evaluates the arguments as QCoreApplication::arguments() gives them (the first is the
    // program). True when the program must end now, with exitStatus(): 0 after help, the CSL
    // mappings, uninstalling or conflicting options; 1 after an unrecognised "--platform". An
    // unknown option is reported on the output and otherwise ignored.
    // Null streams stand for the process's standard output, error and input.
    bool handleOptions(const QStringList &arguments, QTextStream *output = nullptr,
        QTextStream *errors = nullptr, QTextStream *input = nullptr);

    // Applies one "key:value" text for this run, the key being a Settings::Key enumerator
    // name in any case. False, and nothing set, for a malformed text or an unknown key.
    static bool handleSetting(const QString &text);
    // Empties the guided-tips status keys, persistently.
    static void resetSpeechBubbles();
    // A file path relative to the folder the program was started in, made absolute there; a
    // link, web address or absolute path stays as given.
    static QString linkFromArgument(const QString &argument, const QString &startDirectory);

    // The folder the program was started in, for a relative path given as the link: the
    // process's current folder has been changed when the options are evaluated. Empty: the
    // current folder.
    void setStartDirectory(const QString &directory) { m_startDirectory = directory; }

    CrashRecoveryDialog::RecoveryActions recoveryActions() const { return m_recoveryActions; }
    ResetRequests resetRequests() const { return m_resetRequests; }
    bool logToStandardError() const { return m_logToStandardError; }
    // The first argument that is no option: a link, web address or file path; may be empty.
    QString link() const { return m_link; }
    // Every argument that is no option and not empty, in order, each read as link() reads the
    // first: the files a file manager opens with the program.
    QStringList links() const { return m_links; }
    // The options given that set up this run (account, server, log, look, ...), as written
    // ("--verbose-log"): an instance that is running already keeps its own. "--setting" is not
    // among them, as it may name the port of that instance's local server.
    QStringList startOptions() const { return m_startOptions; }
    // What was printed to standard error, for the log once logging is set up.
    QStringList warnings() const { return m_warnings; }
    int exitStatus() const { return m_exitStatus; }

private:
    static void registerOptions(CommandLineParser *parser);
    void warn(QTextStream *errors, const QString &text);

    CrashRecoveryDialog::RecoveryActions m_recoveryActions;
    bool m_logToStandardError = false;
    QString m_link;
    QStringList m_links;
    QString m_startDirectory;
    ResetRequests m_resetRequests;
    QStringList m_warnings;
    QStringList m_startOptions;
    int m_exitStatus = 0;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(CommandLineOptions::ResetRequests)
