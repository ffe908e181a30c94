/*
 * Turns the program's arguments into settings for one run and into requests that the caller
 * carries out later. handleOptions registers the options with a parser, clears the results of an
 * earlier call, and then evaluates the options in a fixed order. Options that print or uninstall
 * something come first and end the run before any setting is touched. Values and endpoints are
 * applied next, then the "key:value" texts, then the on/off switches, so that a later step wins
 * over an earlier one on the same key. The remaining arguments become links, and resets and
 * recovery actions are only recorded as flags.
 */
#include "CommandLineOptions.h"

#include <citationFormat/CslEquivalents.h>
#include <quillery/FileSystemUtils.h>
#include <shared/Account.h>
#include <shared/CommandLineParser.h>
#include <shared/DebugLog.h>
#include <shared/DefaultEndpoints.h>
#include <shared/GlobalSettings.h>
#include <shared/Platform.h>
#include <shared/widgets/QuilleryApplication.h>
#include <shared/widgets/QuilleryLinkHandlerInstaller.h>
#include <wordPluginInstaller/OpenOfficePluginInstaller.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTextStream>
#include <QUrl>

#include <cstdio>
#include <optional>

#ifdef Q_OS_UNIX
#include <termios.h>
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;

namespace {

// Goes through the global settings with SessionOnly, so the value given on the command line counts
// for this run and does not replace what the user has stored.
void setForThisRun(Settings::Key key, const QVariant &value)
{
    Settings::global()->setValue(key, value, Settings::SessionOnly);
}

// The three keys are written together, so that the sync server and both Open API servers belong to
// the same environment. A key left out here would keep its previous value and mix two
// environments.
void setEndpoints(DefaultEndpoints::Environment environment)
{
    setForThisRun(Settings::QuilleryWeb_Server,
        DefaultEndpoints::endpoint(environment, DefaultEndpoints::Server));
    setForThisRun(Settings::QuilleryWeb_OpenApiServer,
        DefaultEndpoints::endpoint(environment, DefaultEndpoints::OpenApiServer));
    setForThisRun(Settings::QuilleryWeb_OpenApiOldServer,
        DefaultEndpoints::endpoint(environment, DefaultEndpoints::OpenApiOldServer));
}

// Walks the enumerators by index and compares whole names without regard to case:
// "general_verboselogging" finds General_VerboseLogging, while "General_Verbose" finds nothing. A
// name that fits no setting gives nullopt, so the caller can tell it from a real key.
std::optional<Settings::Key> keyFromEnumeratorName(const QString &name)
{
    const QMetaEnum keys = QMetaEnum::fromType<Settings::Key>();
    for (int i = 0; i < keys.keyCount(); ++i) {
        const auto key = Settings::Key(keys.value(i));
        // Invalid and the obsolete-keys marker name no setting.
        if (key == Settings::Invalid || key == Settings::FirstObsoleteSetting)
            continue;
        if (name.compare(QLatin1StringView(keys.key(i)), Qt::CaseInsensitive) == 0)
            return key;
    }
    return std::nullopt;
}

// One line from the process's standard input; without echo when it is a terminal.
QString readStandardInputLine(QTextStream *errors)
{
#ifdef Q_OS_UNIX
    termios saved {};
    // Both conditions must hold before the terminal is touched: piped input shows no prompt, and
    // without a successful tcgetattr there would be no saved state to restore.
    const bool silenced = isatty(STDIN_FILENO) && tcgetattr(STDIN_FILENO, &saved) == 0;
    if (silenced) {
        *errors << QCoreApplication::translate("QObject", "Password: ");
        // The stream buffers its text; without the flush the prompt could stay invisible while the
        // read below waits.
        errors->flush();
        termios silent = saved;
        // Only the echo bit is cleared in the copy, so line editing and the other modes stay as
        // they were. The cast makes the complement in the flag field's own unsigned type.
        silent.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }
    // Runs on each way out, also when opening the input fails, as the terminal would otherwise
    // stay without echo after the program has ended. The line feed stands in for the user's Enter,
    // which was not echoed.
    const auto restoreEcho = qScopeGuard([&] {
        if (silenced) {
            tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
            *errors << '\n';
            errors->flush();
        }
    });
#endif
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly | QIODevice::Unbuffered))
        return QString();
    QByteArray line = in.readLine();
    // Strips only line ends, so "abc\r\n" becomes "abc"; blanks at either end stay, as they may be
    // part of the password.
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    return QString::fromLocal8Bit(line);
}

} // namespace

// The long name without its dashes and placeholder is the key used later: "--account [email
// address]" is asked for as "account". A name changed here must be changed in handleOptions too,
// where a lookup under the old name would no longer find the option.
void CommandLineOptions::registerOptions(CommandLineParser *parser)
{
    using Flag = CommandLineParser::OptionFlag;
    parser->addOption(u"-a"_s, u"--account [email address]"_s,
        tr("Changes the active Quillery Web account to [email address]"));
    parser->addOption(u"--no-style"_s, tr("Disable all custom styling."));
    parser->addOption(u"--override-version [version]"_s,
        tr("Set the version string used by the application."), Flag::Internal);
    parser->addOption(u"--password [password or SHA-1 hash]"_s,
        tr("Set the password to log in to Quillery Web with."));
    parser->addOption(u"--log-to-stderr"_s, tr("Output logging information to standard error."));
    parser->addOption(u"-s"_s, u"--setting [key:value]"_s,
        tr("Set the value of a Quillery setting temporarily"), Flag::Internal);
    parser->addOption(u"--settings [settings list]"_s,
        tr("Similar as --setting, but takes a comma separated list of key:values"), Flag::Internal);
    parser->addOption(
        u"--pdf-toc"_s, tr("Show additional tab containing Table Of Contents in the PDF viewer"));
    parser->addOption(u"--platform [windows|linux|mac]"_s,
        tr("Skin for the specified platform instead of native"));
    parser->addOption(u"--repair-database"_s, tr("Attempt to fix corruptions in the database."));
    parser->addOption(
        u"--reset"_s, tr("Restore Quillery to an empty library, and remove all settings."));
    parser->addOption(u"--reset-without-warning-i-really-mean-this-have-a-banana"_s,
        tr("Reset without prompting"), Flag::Internal);
    parser->addOption(u"--reset-watched-folders"_s, tr("Reset the watched folders settings."));
    parser->addOption(u"--reset-zotero-import"_s, tr("Reset Zotero continuous import."));
    parser->addOption(u"--reset-speech-bubbles"_s, tr("Reset Speech Bubbles."));
    parser->addOption(
        u"--unix-distro-build"_s, tr("Specifies that this is a Unix distro build"), Flag::Internal);
    parser->addOption(u"--uninstall"_s, tr("Uninstall Word plugins and quillery:// link handler."));
    parser->addOption(u"--use-live-endpoints"_s,
        tr("Uses the default live endpoints for the XML API and Open API"), Flag::Internal);
    parser->addOption(u"--use-staging-endpoints"_s,
        tr("Uses the default staging endpoints for the XML api and Open API"), Flag::Internal);
    parser->addOption(u"--server [server]"_s, tr("Set the Quillery server to sync with."));
    parser->addOption(u"--verbose-log"_s, tr("Create a (large) log file for debugging."));
    parser->addOption(u"--identifiers-only"_s,
        tr("Extract only identifiers (DOI/arXiv/PMID) during metadata extraction from PDFs"));
    parser->addOption(u"--http"_s, tr("Use http instead of https."));
    parser->addOption(u"--ignore-ssl-errors"_s, tr("Ignore SSL negotiation errors."));
    parser->addOption(u"--skip-account-check"_s,
        tr("Do not warn about usage of live (%1) accounts with development clients")
            .arg(DefaultEndpoints::endpoint(DefaultEndpoints::Live, DefaultEndpoints::Server)));
    parser->addOption(
        u"--show-csl-mappings"_s, tr("Display Quillery -> CSL field and type mappings"));
    parser->addOption(u"--quit"_s, tr("Quit immediately after loading the main window."));
    parser->addOption(u"--uninstall-old-plugins"_s, tr("Same as --uninstall"), Flag::Internal);
}

// True means that the program ends now, false that start-up goes on. Each early return skips all
// that follows, so an option's place in this function decides whether it still takes effect beside
// one that ends the run.
bool CommandLineOptions::handleOptions(
    const QStringList &arguments, QTextStream *output, QTextStream *errors, QTextStream *input)
{
    QTextStream standardOutput(stdout);
    QTextStream standardError(stderr);
    if (!output)
        output = &standardOutput;
    if (!errors)
        errors = &standardError;
    // Declared after the two local streams and so destroyed before them: the pointers are still
    // valid when it flushes, on every return path.
    const auto flush = qScopeGuard([output, errors] {
        output->flush();
        errors->flush();
    });

    CommandLineParser parser;
    registerOptions(&parser);
    parser.parse(arguments);

    // A second call on the same object starts from empty results instead of adding to the first
    // call's. The start directory is left alone, because it is input set by the caller.
    m_recoveryActions = {};
    m_resetRequests = {};
    m_warnings.clear();
    m_startOptions.clear();
    m_link.clear();
    m_links.clear();
    m_exitStatus = 0;

    if (parser.printHelpIfRequested(output))
        return true;

    // Reported and otherwise ignored: the program starts with the options it knows.
    for (const QString &name : parser.unknownOptions()) {
        // The value of "--password=..." is not repeated: the report may land in the desktop's
        // session log.
        const qsizetype equals = name.indexOf(u'=');
        // For "--pasword=abc" the equals sign is at index 7, so the report shows "pasword=<value>"
        // and the suggestion is looked up for "pasword" alone.
        const QString shown = equals < 0 ? name : name.left(equals) + u"=<value>"_s;
        *output << "Unknown option: --" << shown << ". Did you mean '"
                << parser.suggestOption(name.left(equals < 0 ? name.size() : equals)) << "'?\n";
    }

    // An option missing from this list is not named by startOptions(), so a new one that sets up
    // the run belongs here as well as in registerOptions. The result follows the order of this
    // list, not that of the command line.
    static const QStringList startOptionNames { u"account"_s, u"no-style"_s, u"override-version"_s,
        u"password"_s, u"log-to-stderr"_s, u"pdf-toc"_s, u"platform"_s, u"unix-distro-build"_s,
        u"use-live-endpoints"_s, u"use-staging-endpoints"_s, u"server"_s, u"verbose-log"_s,
        u"identifiers-only"_s, u"http"_s, u"ignore-ssl-errors"_s, u"skip-account-check"_s,
        u"quit"_s };
    for (const QString &name : startOptionNames) {
        if (parser.isSet(name))
            m_startOptions.append(u"--"_s + name);
    }

    if (parser.isSet(u"show-csl-mappings"_s)) {
        *output << CslEquivalents::equivalencesInfo(QuilleryApplication::buildVersion());
        return true;
    }

    // Both spellings do the same work. It comes before the resets, so "--uninstall
    // --reset-speech-bubbles" removes the plugins and the link handler but leaves the tips'
    // progress as it is.
    if (parser.isSet(u"uninstall"_s) || parser.isSet(u"uninstall-old-plugins"_s)) {
        OpenOfficePluginInstaller installer(nullptr, nullptr);
        installer.uninstallOpenOfficePlugin(
            OpenOfficeVersion::OpenOffice, OpenOfficePluginInstaller::DontNotifyUser);
        installer.uninstallOpenOfficePlugin(
            OpenOfficeVersion::LibreOffice, OpenOfficePluginInstaller::DontNotifyUser);
        QuilleryLinkHandlerInstaller::removeHandler();
        return true;
    }

    m_logToStandardError = parser.isSet(u"log-to-stderr"_s);

    // The two reset options set separate flags, so both can be recorded at once and the caller
    // sees which were given.
    if (parser.isSet(u"reset-without-warning-i-really-mean-this-have-a-banana"_s))
        m_resetRequests |= ResetRequest::ResetWithoutWarning;
    if (parser.isSet(u"reset"_s))
        m_resetRequests |= ResetRequest::Reset;
    if (parser.isSet(u"reset-watched-folders"_s))
        m_recoveryActions |= CrashRecoveryDialog::ResetWatchedFolders;
    if (parser.isSet(u"reset-zotero-import"_s))
        m_recoveryActions |= CrashRecoveryDialog::ResetZoteroImport;
    // Only settings: done at once, before any later check can end the program.
    if (parser.isSet(u"reset-speech-bubbles"_s))
        resetSpeechBubbles();

    // Collects the keys to be set to true; they are written in one go near the end. When a later
    // check ends the run, none of them has been written.
    QList<Settings::Key> switches;
    if (parser.isSet(u"http"_s)) {
        switches.append(Settings::General_UnencryptedConnection);
        warn(errors,
            tr("Warning: --http sends everything to the Quillery server unencrypted, "
               "your password included."));
    }
    if (parser.isSet(u"ignore-ssl-errors"_s)) {
        switches.append(Settings::General_IgnoreSslErrors);
        warn(errors,
            tr("Warning: --ignore-ssl-errors accepts any server certificate; others can read "
               "and change what is sent."));
    }
    if (parser.isSet(u"identifiers-only"_s))
        switches.append(Settings::General_SkipMetadataExtraction);
    if (parser.isSet(u"verbose-log"_s)) {
        switches.append(Settings::General_VerboseLogging);
        // The log level changes at once, while the matching setting is only written with the other
        // switches further down.
        applicationDebugLog()->setLogLevel(DebugLog::Verbose);
    }

    if (parser.isSet(u"override-version"_s))
        QCoreApplication::setApplicationVersion(parser.value(u"override-version"_s));

    if (parser.isSet(u"repair-database"_s))
        m_recoveryActions |= CrashRecoveryDialog::RepairDatabase;

    const bool live = parser.isSet(u"use-live-endpoints"_s);
    const bool staging = parser.isSet(u"use-staging-endpoints"_s);
    // Both conflicts are found before any endpoint is written. They return with the exit status
    // still 0, unlike an unrecognised platform.
    if (live && staging) {
        *output << "Cannot use --use-live-endpoints and --use-staging-endpoints at the same time\n";
        return true;
    }
    if ((live || staging) && parser.isSet(u"server"_s)) {
        *output << "Cannot use --use-[live|staging]-endpoints and --server at the same time\n";
        return true;
    }
    if (live)
        setEndpoints(DefaultEndpoints::Live);
    else if (staging)
        setEndpoints(DefaultEndpoints::Staging);
    else if (parser.isSet(u"server"_s)) {
        // Everything that reads the setting takes it as "host" or "host:port".
        const QString server = parser.value(u"server"_s);
        if (server.startsWith(u"http://"_s, Qt::CaseInsensitive) && !parser.isSet(u"http"_s))
            warn(errors,
                tr("Warning: the server is reached over https; --http is needed for plain "
                   "http."));
        setForThisRun(Settings::QuilleryWeb_Server, Account::serverAddress(server));
    }

    if (parser.isSet(u"account"_s))
        setForThisRun(Settings::QuilleryWeb_UserEmail, parser.value(u"account"_s));

    if (parser.isSet(u"password"_s)) {
        // A password on the command line is visible to every user of the machine: "-" or no
        // value reads it from standard input instead. A SHA-1 or SHA-256 digest is taken as the
        // hash itself.
        QString password = parser.value(u"password"_s);
        // The caller's stream is read when there is one; otherwise the process's own input is,
        // with the echo turned off on a terminal.
        if (password == u"-"_s || parser.missingValues().contains(u"password"_s))
            password = input ? input->readLine() : readStandardInputLine(errors);
        // Also reached when the input ends at once or the line is blank. The password hash already
        // in the settings then stays in force.
        if (password.isEmpty())
            warn(errors, tr("No password was given; --password is ignored."));
        else
            setForThisRun(
                Settings::QuilleryWeb_PasswordHash, Account::passwordHashFromString(password));
    }

    if (parser.isSet(u"pdf-toc"_s))
        switches.append(Settings::Feature_PdfTableOfContents);

    // Texts from --setting come first and the parts of --settings after them, so the list wins
    // when both name the same key. The list is cut at every comma, so a value inside it cannot
    // contain one.
    QStringList settingTexts = parser.values(u"setting"_s);
    if (parser.isSet(u"settings"_s))
        settingTexts += parser.value(u"settings"_s).split(u',');
    // "A:1,,B:2" gives three parts, of which the middle one fails without a message. For a failed
    // "Foo:bar" the warning names only "Foo", so the value does not reach the output or the log.
    for (const QString &text : std::as_const(settingTexts)) {
        // Empty parts of a "--settings" list are nothing to report.
        if (!handleSetting(text) && !text.isEmpty())
            warn(errors, tr("Unknown setting \"%1\" is ignored.").arg(text.section(u':', 0, 0)));
    }

    // The comparison is case-sensitive: "linux" is accepted, but "Linux" ends the run with status
    // 1.
    if (parser.isSet(u"platform"_s)) {
        const QString platform = parser.value(u"platform"_s);
        if (platform == u"linux"_s) {
            Platform::setStylingOperatingSystem(Platform::Linux);
        } else if (platform == u"windows"_s) {
            Platform::setStylingOperatingSystem(Platform::Windows);
        } else if (platform == u"mac"_s) {
            Platform::setStylingOperatingSystem(Platform::Mac);
        } else {
            *errors << "Unrecognised platform: " << platform << '\n';
            m_exitStatus = 1;
            return true;
        }
    }

    if (parser.isSet(u"skip-account-check"_s))
        switches.append(Settings::General_SkipLiveAccountDevClientWarning);
    if (parser.isSet(u"unix-distro-build"_s))
        Platform::setUnixDistroBuild(true);

    // After the "--setting" texts, so that a switch wins over a setting of the same key.
    for (Settings::Key key : std::as_const(switches))
        setForThisRun(key, true);

    const QStringList nonOptions = parser.nonOptionArguments();
    const QString startDirectory
        = m_startDirectory.isEmpty() ? QDir::currentPath() : m_startDirectory;
    // Empty arguments are dropped from the list, but the single link below is taken from the first
    // argument even if it is empty. With "" and "a.pdf", link() is empty while links() holds one
    // path. Without any argument, value(0) yields an empty string.
    for (const QString &argument : nonOptions) {
        if (!argument.isEmpty())
            m_links.append(linkFromArgument(argument, startDirectory));
    }
    m_link = linkFromArgument(nonOptions.value(0), startDirectory);
    return false;
}

bool CommandLineOptions::handleSetting(const QString &text)
{
    // The key part admits no colon, so the text is split at the first one:
    // "QuilleryWeb_Server:localhost:8080" gives the value "localhost:8080". The value may be
    // empty, the key may not, and the whole text must match.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(u"([A-Za-z0-9_/]+):(.*)"_s));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return false;
    const std::optional<Settings::Key> key = keyFromEnumeratorName(match.captured(1));
    if (!key)
        return false;
    // The value is stored as the text it was given as; it is not converted here to the type that
    // the key's readers expect.
    setForThisRun(*key, match.captured(2));
    return true;
}

QString CommandLineOptions::linkFromArgument(
    const QString &argument, const QString &startDirectory)
{
    // The running instance, or this one once it has changed its folder, would look for the file
    // somewhere else.
    if (argument.isEmpty() || FileSystemUtils::isAbsolutePath(argument))
        return argument;
    // With the start folder "/home/me", "../a.pdf" becomes "/home/a.pdf". An argument without a
    // scheme gets this path whether or not the file exists; only one that reads as a URL depends
    // on the check below.
    const QString path = QDir::cleanPath(QDir(startDirectory).absoluteFilePath(argument));
    // "notes:2020.pdf" also reads as a link of the scheme "notes": the file, when there is one,
    // is what was meant.
    if (!QUrl(argument).scheme().isEmpty() && !QFileInfo::exists(path))
        return argument;
    return path;
}

// Passes no SessionOnly flag, unlike setForThisRun, which is what makes the emptied values outlast
// this run.
void CommandLineOptions::resetSpeechBubbles()
{
    Settings::global()->setValue(Settings::SpeechBubbles_ScenariosStatus, QString());
    Settings::global()->setValue(Settings::SpeechBubbles_LastScenarioState, QString());
}

// Needs a valid stream; handleOptions has replaced a null one before its first call. The text is
// also kept because it is printed before logging is set up.
void CommandLineOptions::warn(QTextStream *errors, const QString &text)
{
    *errors << text << '\n';
    m_warnings.append(text);
}
