/*
 * Feeds command lines to CommandLineOptions::handleOptions() and compares what comes out: the
 * return value, the exit status, both output streams, what the object has recorded and what
 * changed in the process. Most cases are rows of a table, which one test function runs and checks
 * in full, including that nothing besides the named effects took place. Settings, the debug log,
 * the platform flags and the application version are shared by the whole process, so init() puts
 * known values in place before a test and cleanup() undoes the rest after it. A few separate tests
 * cover links, unknown options, the real standard input and the reset of the speech bubbles.
 */
#include <ui/startup/CommandLineOptions.h>

#include <shared/DebugLog.h>
#include <shared/GlobalSettings.h>
#include <shared/Platform.h>
#include <shared/SettingStore.h>

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextStream>

#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

using Recovery = CrashRecoveryDialog::RecoveryActions;
using Resets = CommandLineOptions::ResetRequests;
using Reset = CommandLineOptions::ResetRequest;

// Compared as a whole, not in part: handleOptions() has to write it to the error stream with a
// line end, and warnings() has to return it without one.
const QString httpWarning = u"Warning: --http sends everything to the Quillery server "
                            "unencrypted, your password included."_s;
const QString sslWarning = u"Warning: --ignore-ssl-errors accepts any server certificate; "
                           "others can read and change what is sent."_s;
// SHA-1 of "secret", the hash the web service expects.
const QString secretHash = u"e53e230f35ee1f058832fec639bce320e95a6ebf"_s;

// One command line and all it may bring about. The defaults describe a run that changes nothing,
// so a row names just its differences. Some rows fill the first four members by position and
// others use designated initializers, which must follow the order of declaration; a new member is
// therefore best added after the fourth, with a default that suits the existing rows.
struct Row
{
    QStringList arguments; // after the program
    // The expected return value of handleOptions(): true when the program is to stop, false when
    // it goes on starting.
    bool ends = false;
    int exitStatus = 0;
    // A key listed here must be held as SessionOnly with this value, and a key left out must still
    // be Persistent. Values are compared as variants, so the type counts: a switch gives the bool
    // true, while -s gives text such as "false".
    QHash<Settings::Key, QVariant> settings = {}; // every value set for this run
    QStringList printed = {}; // parts of the standard output; none: it stays empty
    QStringList notPrinted = {};
    QString errors = {}; // the whole standard error
    // Without line ends. An error that ends the run, such as an unrecognised platform, is in
    // errors but not here.
    QStringList warnings = {};
    Recovery recovery = {};
    // Requests that are recorded for later and not carried out by handleOptions().
    Resets resets = {};
    QString link = {};
    QStringList links = {};
    bool speechBubblesReset = false; // both keys emptied, persistently
    QString standardInput = {};
    bool logToStandardError = false;
    bool verboseLog = false;
    QString version = {}; // empty: left alone
    // Linux is expected without --platform too, although cleanup() sets Unknown after each row.
    Platform::OperatingSystem styling = Platform::Linux;
    bool distroBuild = false;
};

// Set by init() before each row, so that a row with an empty version can tell that the version was
// left alone.
const QString testVersion = u"1.0-test"_s;
// A mark that is not empty, put into both speech bubble keys before each test: a reset leaves them
// empty, and anything else leaves "seen".
const QString seenTips = u"seen"_s;

} // namespace

// Lets a Row travel through a QTest data column and QFETCH. The macro specialises a Qt template,
// so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Row)

class TestCommandLineOptions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test finds these slots by name: this one runs once, init() and cleanup() run around each
    // test and each of its data rows, and a slot ending in _data fills the table for the slot of
    // the same name.
    void initTestCase();
    void init();
    void cleanup();
    void handleOptions_data();
    void handleOptions();
    void unknownOptionIsReportedAndIgnored_data();
    void unknownOptionIsReportedAndIgnored();
    void linkIsAbsoluteFromTheStartDirectory_data();
    void linkIsAbsoluteFromTheStartDirectory();
    void fileWithAColonInItsNameIsAFile();
    void passwordFromProcessStandardInput();
    void resetSpeechBubblesEmptiesBothKeys();
};

// Has to come before the first init(), which clears the global settings: from here on
// QStandardPaths answers with test locations, not the user's own.
void TestCommandLineOptions::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestCommandLineOptions::init()
{
    Settings *settings = Settings::global();
    // Also drops the values of this run left by the row before.
    settings->clear();
    // Set after clear(), which would otherwise drop the marks again.
    settings->setValue(Settings::SpeechBubbles_ScenariosStatus, seenTips);
    settings->setValue(Settings::SpeechBubbles_LastScenarioState, seenTips);
    QCoreApplication::setApplicationVersion(testVersion);
}

// Undoes the process-wide state that clearing the settings does not cover. Qt Test calls it after
// a failed row as well, so the log level or platform of one row does not reach the next.
void TestCommandLineOptions::cleanup()
{
    applicationDebugLog()->setLogLevel(DebugLog::Standard);
    Platform::setStylingOperatingSystem(Platform::Unknown);
    Platform::setUnixDistroBuild(false);
}

void TestCommandLineOptions::handleOptions_data()
{
    QTest::addColumn<Row>("row");
    // The help line of an internal option: plain --help must leave it out, and --show-internal
    // must bring it in.
    const QString hidden = u"--override-version [version]"_s;
    const QString liveServer = u"www.quillery.org"_s;

    QTest::newRow("no arguments") << Row { {} };
    QTest::newRow("account, short form") << Row { { u"-a"_s, u"ada@example.org"_s }, false, 0,
        { { Settings::QuilleryWeb_UserEmail, u"ada@example.org"_s } } };
    // An unknown option would be reported on the standard output, so the empty output expected
    // here shows that the option is known.
    QTest::newRow("no style is accepted") << Row { { u"--no-style"_s } };
    QTest::newRow("override version")
        << Row { .arguments = { u"--override-version"_s, u"9.9"_s }, .version = u"9.9"_s };
    QTest::newRow("log to standard error")
        << Row { .arguments = { u"--log-to-stderr"_s }, .logToStandardError = true };
    QTest::newRow("pdf table of contents")
        << Row { { u"--pdf-toc"_s }, false, 0, { { Settings::Feature_PdfTableOfContents, true } } };
    QTest::newRow("platform windows")
        << Row { .arguments = { u"--platform"_s, u"windows"_s }, .styling = Platform::Windows };
    QTest::newRow("platform mac") << Row { .arguments = { u"--platform"_s, u"mac"_s },
        .styling = Platform::Mac };
    // The value is matched with its case, so "Linux" is refused. This is the one row with an exit
    // status other than 0; the conflicting options further down also end the run, but with status
    // 0 and their message on the standard output.
    QTest::newRow("platform unknown ends with status 1")
        << Row { .arguments = { u"--platform"_s, u"Linux"_s },
               .ends = true,
               .exitStatus = 1,
               .errors = u"Unrecognised platform: Linux\n"_s };
    QTest::newRow("unix distro build")
        << Row { .arguments = { u"--unix-distro-build"_s }, .distroBuild = true };
    QTest::newRow("server") << Row { { u"--server"_s, u"sync.example.org"_s }, false, 0,
        { { Settings::QuilleryWeb_Server, u"sync.example.org"_s } } };
    // Kept as host and port, the form every reader of the setting takes.
    QTest::newRow("server with scheme and port")
        << Row { { u"--server"_s, u"https://127.0.0.1:9"_s }, false, 0,
               { { Settings::QuilleryWeb_Server, u"127.0.0.1:9"_s } } };
    QTest::newRow("server with scheme and path")
        << Row { { u"--server"_s, u"https://sync.example.org/"_s }, false, 0,
               { { Settings::QuilleryWeb_Server, u"sync.example.org"_s } } };
    const QString httpsServer
        = u"Warning: the server is reached over https; --http is needed for plain http."_s;
    // The http scheme is dropped like any other and does not switch encryption off:
    // General_UnencryptedConnection is not listed, so it must stay unset for this run. The warning
    // tells the user so.
    QTest::newRow("http server without --http warns")
        << Row { .arguments = { u"--server"_s, u"http://127.0.0.1:8080"_s },
               .settings = { { Settings::QuilleryWeb_Server, u"127.0.0.1:8080"_s } },
               .errors = httpsServer + u'\n',
               .warnings = { httpsServer } };
    // The switch has two effects, the setting for this run and the level of the application's
    // debug log; cleanup() resets the level.
    QTest::newRow("verbose log") << Row { .arguments = { u"--verbose-log"_s },
        .settings = { { Settings::General_VerboseLogging, true } },
        .verboseLog = true };
    QTest::newRow("identifiers only") << Row { { u"--identifiers-only"_s }, false, 0,
        { { Settings::General_SkipMetadataExtraction, true } } };
    QTest::newRow("skip account check") << Row { { u"--skip-account-check"_s }, false, 0,
        { { Settings::General_SkipLiveAccountDevClientWarning, true } } };
    QTest::newRow("quit is left to the main window") << Row { { u"--quit"_s } };

    QTest::newRow("http warns") << Row { .arguments = { u"--http"_s },
        .settings = { { Settings::General_UnencryptedConnection, true } },
        .errors = httpWarning + u'\n',
        .warnings = { httpWarning } };
    QTest::newRow("ignore ssl errors warns") << Row { .arguments = { u"--ignore-ssl-errors"_s },
        .settings = { { Settings::General_IgnoreSslErrors, true } },
        .errors = sslWarning + u'\n',
        .warnings = { sslWarning } };

    // The flags are compared as a whole, so these three rows also show that one option does not
    // bring in another's action.
    QTest::newRow("repair database alone") << Row { .arguments = { u"--repair-database"_s },
        .recovery = CrashRecoveryDialog::RepairDatabase };
    QTest::newRow("reset watched folders alone")
        << Row { .arguments = { u"--reset-watched-folders"_s },
               .recovery = CrashRecoveryDialog::ResetWatchedFolders };
    QTest::newRow("reset zotero import alone") << Row { .arguments = { u"--reset-zotero-import"_s },
        .recovery = CrashRecoveryDialog::ResetZoteroImport };

    // The speech bubble keys must still hold "seen" afterwards, so not even that part of a reset
    // happens here.
    QTest::newRow("reset is only recorded")
        << Row { .arguments = { u"--reset"_s }, .resets = Reset::Reset };
    QTest::newRow("reset without warning is only recorded")
        << Row { .arguments = { u"--reset-without-warning-i-really-mean-this-have-a-banana"_s },
               .resets = Reset::ResetWithoutWarning };
    // The opposite of --reset: the keys are emptied within handleOptions() and resetRequests()
    // stays empty.
    QTest::newRow("reset speech bubbles empties the keys at once")
        << Row { .arguments = { u"--reset-speech-bubbles"_s }, .speechBubblesReset = true };

    QTest::newRow("live endpoints") << Row { { u"--use-live-endpoints"_s }, false, 0,
        { { Settings::QuilleryWeb_Server, liveServer },
            { Settings::QuilleryWeb_OpenApiServer, u"api.quillery.org"_s },
            { Settings::QuilleryWeb_OpenApiOldServer, u"oapi.quillery.org"_s } } };
    QTest::newRow("staging endpoints") << Row { { u"--use-staging-endpoints"_s }, false, 0,
        { { Settings::QuilleryWeb_Server, u"www.staging.quillery.org"_s },
            { Settings::QuilleryWeb_OpenApiServer, u"api.staging.quillery.org"_s },
            { Settings::QuilleryWeb_OpenApiOldServer, u"oapi.staging.quillery.org"_s } } };
    // No setting is listed, so the conflict must be found before either set of endpoints is
    // applied.
    QTest::newRow("live and staging endpoints conflict")
        << Row { .arguments = { u"--use-live-endpoints"_s, u"--use-staging-endpoints"_s },
               .ends = true,
               .printed = { u"Cannot use --use-live-endpoints and --use-staging-endpoints at "
                            "the same time\n"_s } };
    // Pins the order of the steps: the speech bubbles are reset before the conflict is noticed,
    // while --account, which comes last on this command line, has no effect because the run ends
    // first.
    QTest::newRow("endpoints and server conflict, speech bubbles already reset")
        << Row { .arguments = { u"--reset-speech-bubbles"_s, u"--use-staging-endpoints"_s,
                     u"--server"_s, u"sync.example.org"_s, u"--account"_s, u"a@b.org"_s },
               .ends = true,
               .printed = { u"Cannot use --use-[live|staging]-endpoints and --server at the "
                            "same time\n"_s },
               .speechBubblesReset = true };

    QTest::newRow("password is hashed") << Row { { u"--password"_s, u"secret"_s }, false, 0,
        { { Settings::QuilleryWeb_PasswordHash, secretHash } } };
    // A value that already is a hash is stored as it stands; hashing it a second time would give a
    // password the server does not know.
    QTest::newRow("password given as its SHA-1 hash") << Row { { u"--password"_s, secretHash },
        false, 0, { { Settings::QuilleryWeb_PasswordHash, secretHash } } };
    const QString sha256 = u"2bb80d537b1da3e38bd30361aa855686bde0eacd7162fef6a25fe97bf527a25b"_s;
    QTest::newRow("password given as a SHA-256 hash") << Row { { u"--password"_s, sha256 }, false,
        0, { { Settings::QuilleryWeb_PasswordHash, sha256 } } };
    // Just the first line counts: the expected hash is that of "secret", without the line end or
    // "next line".
    QTest::newRow("password from standard input with hyphen")
        << Row { .arguments = { u"--password"_s, u"-"_s },
               .settings = { { Settings::QuilleryWeb_PasswordHash, secretHash } },
               .standardInput = u"secret\nnext line\n"_s };
    // As the last argument, --password may lack its value and then reads the input as "-" does.
    // The input has no line end here, which must not matter.
    QTest::newRow("password from standard input without value")
        << Row { .arguments = { u"--account"_s, u"a@b.org"_s, u"--password"_s },
               .settings = { { Settings::QuilleryWeb_UserEmail, u"a@b.org"_s },
                   { Settings::QuilleryWeb_PasswordHash, secretHash } },
               .standardInput = u"secret"_s };
    const QString noPassword = u"No password was given; --password is ignored."_s;
    // With nothing to read, the hash must stay unset; storing the hash of an empty text would
    // replace the user's password for this run.
    QTest::newRow("empty standard input sets no password")
        << Row { .arguments = { u"--password"_s, u"-"_s },
               .errors = noPassword + u'\n',
               .warnings = { noPassword } };

    // The key is found whatever its case, and the value stays text: "false" is expected as a
    // string, not as a bool.
    QTest::newRow("setting key in any case")
        << Row { { u"-s"_s, u"general_verboselogging:false"_s }, false, 0,
               { { Settings::General_VerboseLogging, u"false"_s } } };
    QTest::newRow("setting value keeps its colons")
        << Row { { u"--setting"_s, u"QuilleryWeb_Server:https://a.example.org:8443"_s }, false, 0,
               { { Settings::QuilleryWeb_Server, u"https://a.example.org:8443"_s } } };
    QTest::newRow("repeated settings apply in order")
        << Row { { u"-s"_s, u"QuilleryWeb_Server:one"_s, u"-s"_s, u"quilleryweb_SERVER:two"_s },
               false, 0, { { Settings::QuilleryWeb_Server, u"two"_s } } };
    // An empty value is still a value: the key must be SessionOnly afterwards, which a skipped
    // setting would not be.
    QTest::newRow("setting with empty value") << Row { { u"-s"_s, u"QuilleryWeb_UserEmail:"_s },
        false, 0, { { Settings::QuilleryWeb_UserEmail, QString() } } };
    // Split at the commas, the list has five parts, of which the first, third and fifth are empty.
    // They are passed over without a warning, as the empty errors of the row require.
    QTest::newRow("settings list with empty parts") << Row {
        { u"--settings"_s, u",QuilleryWeb_UserEmail:a@b.org,,General_SkipMetadataExtraction:1,"_s },
        false, 0,
        { { Settings::QuilleryWeb_UserEmail, u"a@b.org"_s },
            { Settings::General_SkipMetadataExtraction, u"1"_s } }
    };
    // The switch wins although -s comes after it, so the place on the command line does not decide
    // between the two.
    QTest::newRow("switch beats setting of the same key")
        << Row { .arguments = { u"--verbose-log"_s, u"-s"_s, u"General_VerboseLogging:false"_s },
               .settings = { { Settings::General_VerboseLogging, true } },
               .verboseLog = true };
    // Keys go by their enumerator, such as General_VerboseLogging. The name with a slash is
    // refused, and the run goes on with a warning.
    const QString unknownKey = u"Unknown setting \"General/verboseLogging\" is ignored."_s;
    QTest::newRow("setting by stored name is unknown")
        << Row { .arguments = { u"-s"_s, u"General/verboseLogging:true"_s },
               .errors = unknownKey + u'\n',
               .warnings = { unknownKey } };
    const QString invalidKey = u"Unknown setting \"Invalid\" is ignored."_s;
    QTest::newRow("setting Invalid is unknown") << Row { .arguments = { u"-s"_s, u"Invalid:x"_s },
        .errors = invalidKey + u'\n',
        .warnings = { invalidKey } };
    const QString badKey = u"Unknown setting \"General-VerboseLogging\" is ignored."_s;
    QTest::newRow("setting with a hyphen in the key")
        << Row { .arguments = { u"-s"_s, u"General-VerboseLogging:true"_s },
               .errors = badKey + u'\n',
               .warnings = { badKey } };

    // Help comes before all else: the log level, the repair, the reset and the link on the same
    // command line must leave no trace in the object or the settings.
    QTest::newRow("help prints and does nothing else")
        << Row { .arguments = { u"--help"_s, u"--uninstall"_s, u"--verbose-log"_s,
                     u"--repair-database"_s, u"--reset"_s, u"link"_s },
               .ends = true,
               .printed = { u"Usage: "_s, u"--account [email address]"_s,
                   u"--password [password or SHA-1 hash]"_s, u"--pdf-toc"_s },
               .notPrinted = { hidden } };
    QTest::newRow("help with internal options") << Row { .arguments
        = { u"-h"_s, u"--show-internal"_s },
        .ends = true,
        .printed = { hidden, u"--reset-without-warning-i-really-mean-this-have-a-banana"_s } };
    // The listing ends the run before --reset is recorded, so the requests stay empty.
    QTest::newRow("csl mappings") << Row { .arguments = { u"--show-csl-mappings"_s, u"--reset"_s },
        .ends = true,
        .printed = { u"JournalArticle -> article-journal\n"_s } };
    QTest::newRow("uninstall ends") << Row { .arguments = { u"--uninstall"_s }, .ends = true };
    QTest::newRow("uninstall old plugins ends")
        << Row { .arguments = { u"--uninstall-old-plugins"_s }, .ends = true };
    // The files a file manager opens with the program: none is left behind.
    QTest::newRow("first non-option argument is the link, all are links")
        << Row { .arguments = { u"quillery://library"_s, u"--log-to-stderr"_s, u"/tmp/b.pdf"_s },
               .link = u"quillery://library"_s,
               .links = { u"quillery://library"_s, u"/tmp/b.pdf"_s },
               .logToStandardError = true };
}

void TestCommandLineOptions::unknownOptionIsReportedAndIgnored_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The start of the expected output, not necessarily all of it; the number of lines rules out
    // further reports.
    QTest::addColumn<QString>("report");
    QTest::addColumn<int>("lines");
    // Stops at the opening quote, because which option is suggested for --version is left open.
    QTest::newRow("version") << QStringList { u"--version"_s }
                             << u"Unknown option: --version. Did you mean '"_s << 1;
    QTest::newRow("two unknown, one after the other")
        << QStringList { u"--pdf-tock"_s, u"--verbose-logs"_s }
        << u"Unknown option: --pdf-tock. Did you mean '--pdf-toc'?\n"
           "Unknown option: --verbose-logs. Did you mean '--verbose-log'?\n"_s
        << 2;
    QTest::newRow("mistyped, before a known option")
        << QStringList { u"--verbose-logs"_s, u"--identifiers-only"_s }
        << u"Unknown option: --verbose-logs. Did you mean '--verbose-log'?\n"_s << 1;
    // What follows an equals sign may be a password: the report, often kept in the desktop's
    // session log, does not repeat it.
    QTest::newRow("value after an equals sign is not repeated")
        << QStringList { u"--password=s3cret"_s }
        << u"Unknown option: --password=<value>. Did you mean "
           "'--password [password or SHA-1 hash]'?\n"_s << 1;
}

// One line for each unknown name on the output, then the rest of the command line as usual.
void TestCommandLineOptions::unknownOptionIsReportedAndIgnored()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, report);
    QFETCH(int, lines);
    QString printed;
    QString errors;
    QTextStream output(&printed);
    QTextStream errorStream(&errors);

    CommandLineOptions options;
    // A known option and a link are added after the unknown ones. Both must take effect, which
    // shows that an unknown option neither ends the run nor swallows the arguments behind it.
    QVERIFY(!options.handleOptions(QStringList { u"quillery"_s } + arguments
            + QStringList { u"--pdf-toc"_s, u"quillery://library"_s },
        &output, &errorStream));
    QCOMPARE(options.exitStatus(), 0);
    QVERIFY2(printed.startsWith(report), qPrintable(printed));
    QCOMPARE(printed.count(u'\n'), lines);
    // The value given in the row with the equals sign; the other rows pass this trivially.
    QVERIFY(!printed.contains(u"s3cret"_s));
    QVERIFY(!printed.contains(u"Usage: "_s));
    // Unknown options are reported on the standard output, unlike the warnings, so the error
    // stream stays empty.
    QCOMPARE(errors, QString());
    QCOMPARE(Settings::global()->value(Settings::Feature_PdfTableOfContents), QVariant(true));
    QCOMPARE(options.link(), u"quillery://library"_s);
}

// Runs one row with its own streams in place of the process's, then checks the streams, the object
// and the shared state in turn. A failed comparison leaves the function at once, so the later
// checks of that row do not run.
void TestCommandLineOptions::handleOptions()
{
    QFETCH(Row, row);
    QString printed;
    QString errors;
    QString standardInput = row.standardInput;
    QTextStream output(&printed);
    QTextStream errorStream(&errors);
    QTextStream input(&standardInput);

    CommandLineOptions options;
    QCOMPARE(options.handleOptions(
                 QStringList { u"quillery"_s } + row.arguments, &output, &errorStream, &input),
        row.ends);
    QCOMPARE(options.exitStatus(), row.exitStatus);

    // Without expected parts the output must be empty; with them, other text around the parts is
    // allowed.
    if (row.printed.isEmpty())
        QCOMPARE(printed, QString());
    for (const QString &part : std::as_const(row.printed))
        QVERIFY2(printed.contains(part), qPrintable(printed));
    for (const QString &part : std::as_const(row.notPrinted))
        QVERIFY2(!printed.contains(part), qPrintable(part));
    QCOMPARE(errors, row.errors);
    QCOMPARE(options.warnings(), row.warnings);

    QCOMPARE(options.recoveryActions(), row.recovery);
    QCOMPARE(options.resetRequests(), row.resets);
    QCOMPARE(options.link(), row.link);
    QCOMPARE(options.links(), row.links);
    QCOMPARE(options.logToStandardError(), row.logToStandardError);

    Settings *settings = Settings::global();
    const QMetaEnum keys = QMetaEnum::fromType<Settings::Key>();
    // Goes through all keys of the enum and not just the row's, so an option that sets a key its
    // row does not mention makes the row fail. The index i is the position in the enum; the key
    // itself comes from value(i).
    for (int i = 0; i < keys.keyCount(); ++i) {
        const auto key = Settings::Key(keys.value(i));
        if (row.settings.contains(key)) {
            QCOMPARE(settings->storageMode(key), Settings::SessionOnly);
            QCOMPARE(settings->value(key), row.settings.value(key));
        } else {
            // The name of the key is the message, as the row alone would not tell which setting
            // was touched.
            QVERIFY2(settings->storageMode(key) == Settings::Persistent, keys.key(i));
        }
    }
    // Library resets wait for the single-instance lock; the tips' keys are emptied at once.
    const QString tips = row.speechBubblesReset ? QString() : seenTips;
    QCOMPARE(settings->value(Settings::SpeechBubbles_ScenariosStatus).toString(), tips);
    QCOMPARE(settings->value(Settings::SpeechBubbles_LastScenarioState).toString(), tips);

    QCOMPARE(applicationDebugLog()->logLevel() == DebugLog::Verbose, row.verboseLog);
    QCOMPARE(
        QCoreApplication::applicationVersion(), row.version.isEmpty() ? testVersion : row.version);
    QCOMPARE(Platform::stylingOperatingSystem(), row.styling);
    QCOMPARE(Platform::isUnixDistroBuild(), row.distroBuild);
}

void TestCommandLineOptions::linkIsAbsoluteFromTheStartDirectory_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<QString>("link");
    QTest::newRow("file name") << u"paper.pdf"_s << u"/home/ada/papers/paper.pdf"_s;
    // Joined to the start directory this is /home/ada/papers/../notes/./a b.bib, which comes down
    // to /home/ada/notes/a b.bib. The test creates none of these files, so the result must not
    // depend on their being there.
    QTest::newRow("path up and down")
        << u"../notes/./a b.bib"_s << u"/home/ada/notes/a b.bib"_s;
    QTest::newRow("absolute path") << u"/tmp/b.pdf"_s << u"/tmp/b.pdf"_s;
    // A file link stays a link and is not turned into a path.
    QTest::newRow("file link") << u"file:///tmp/b.pdf"_s << u"file:///tmp/b.pdf"_s;
    QTest::newRow("own scheme") << u"quillery://library"_s << u"quillery://library"_s;
    QTest::newRow("web address") << u"https://example.org/a.pdf"_s
                                 << u"https://example.org/a.pdf"_s;
}

void TestCommandLineOptions::linkIsAbsoluteFromTheStartDirectory()
{
    QFETCH(QString, argument);
    QFETCH(QString, link);
    CommandLineOptions options;
    // Set before handleOptions(), which works out the link; the directory the test is started from
    // must play no part.
    options.setStartDirectory(u"/home/ada/papers"_s);
    QVERIFY(!options.handleOptions({ u"quillery"_s, argument }));
    QCOMPARE(options.link(), link);
}

// "notes:2020.pdf" reads as a link of the scheme "notes"; the file of that name is meant.
void TestCommandLineOptions::fileWithAColonInItsNameIsAFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The file really has to exist, since its presence is what tells the name from a link with a
    // scheme.
    QFile file(dir.filePath(u"notes:2020.pdf"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    CommandLineOptions options;
    options.setStartDirectory(dir.path());
    // The same object is used for both calls, so the second also shows that its link takes the
    // place of the first.
    QVERIFY(!options.handleOptions({ u"quillery"_s, u"notes:2020.pdf"_s }));
    QCOMPARE(options.link(), dir.filePath(u"notes:2020.pdf"_s));
    // No such file: a link, as before.
    QVERIFY(!options.handleOptions({ u"quillery"_s, u"doi:10.1000/1"_s }));
    QCOMPARE(options.link(), u"doi:10.1000/1"_s);
}

// Covers the case without an input stream, in which the password comes from the stdin of the
// process; the table rows hand over a stream of their own.
void TestCommandLineOptions::passwordFromProcessStandardInput()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(u"stdin"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The line ends in "\r\n": the carriage return must be dropped too, or the hash would not be
    // that of "secret".
    file.write("secret\r\nnext line\n");
    // Writes out what QFile has buffered, before stdin opens the same file.
    file.close();
    // This lasts for the rest of the process. The test that follows does not read stdin; one that
    // does would have to redirect it anew.
    QVERIFY(std::freopen(QFile::encodeName(file.fileName()).constData(), "r", stdin));

    QString errors;
    QTextStream errorStream(&errors);
    CommandLineOptions options;
    // The output stream may be null; the error stream is given so that a prompt would be seen.
    QVERIFY(!options.handleOptions({ u"quillery"_s, u"--password"_s }, nullptr, &errorStream));
    QCOMPARE(Settings::global()->value(Settings::QuilleryWeb_PasswordHash).toString(), secretHash);
    // Not a terminal: no prompt.
    QCOMPARE(errors, QString());
}

// Calls the static method directly, without a command line, and looks into the store behind the
// settings as well, where the table test reads through Settings alone.
void TestCommandLineOptions::resetSpeechBubblesEmptiesBothKeys()
{
    CommandLineOptions::resetSpeechBubbles();
    SettingStore *store = Settings::global()->store();
    for (Settings::Key key :
        { Settings::SpeechBubbles_ScenariosStatus, Settings::SpeechBubbles_LastScenarioState }) {
        // Emptying the keys for this run alone would not do: the tips would be marked as seen
        // again at the next start.
        QCOMPARE(Settings::global()->storageMode(key), Settings::Persistent);
        QCOMPARE(store->value(Settings::keyName(key), seenTips).toString(), QString());
    }
}

// A QCoreApplication is enough, since the tests use the flags of CrashRecoveryDialog but do not
// create the dialog.
QTEST_GUILESS_MAIN(TestCommandLineOptions)
#include "tst_CommandLineOptions.moc"
