/*
 * Installs, updates and removes the Word plug-in on the Mac, in one of two kinds: a VBA template
 * with script menu items for Word 2011 when a setting asks for it, otherwise compiled AppleScripts
 * that call a Python program. An install finds Word, gets it closed, settles the plug-in folder,
 * clears the old files and then puts in the new ones. The plug-in folder and Word's startup folder
 * are remembered in the settings, which later updates and the uninstall depend on. Tools, scripts
 * and process checks all go through the platform object.
 */
#include "WordPluginInstaller_Mac.h"

#include "WordPlatform.h"

#include <quillery/FileSystemUtils.h>
#include <quillery/StringUtils.h>
#include <shared/DebugLog.h>
#include <shared/GlobalSettings.h>
#include <shared/Locations.h>
#include <shared/widgets/MessageDialog.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>

using namespace Qt::StringLiterals;

namespace {

const QString wordProcessName = u"Microsoft Word"_s;
// Names both the template in the data directory and the copy looked for in Word's startup folder
// on removal. With a different name here, a copy installed earlier would no longer be found.
const QString templateFileName = u"Quillery.dot"_s;
// Marks a folder as holding the plug-in: its text is the installed version, and
// removeInstalledPluginFiles() leaves a folder alone when no version can be read from it.
const QString versionFileName = u".version"_s;
const QString pythonProgram = u"/usr/bin/python"_s;
const QString compilerProgram = u"osacompile"_s;
const QString scriptMenuFolderName = u"Word Script Menu Items"_s;

Settings *settings()
{
    return Settings::global();
}

// Files only, hidden ones included, by name ignoring case.
QStringList listFiles(const QString &directory, const QStringList &nameFilters = {})
{
    // QDir::Hidden is needed because the version file and .run-macro-async.sh start with a dot and
    // would otherwise be left out of an install. Without name filters all files are listed.
    return QDir(directory).entryList(
        nameFilters, QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase);
}

// Text up to the first zero byte.
QString textBeforeZero(const QByteArray &bytes)
{
    // indexOf() gives -1 when there is no zero byte, and then the whole array is used. The five
    // bytes "ab", zero, "cd" give "ab".
    const qsizetype zero = bytes.indexOf('\0');
    return QString::fromUtf8(zero < 0 ? bytes : bytes.left(zero));
}

// Why a tool failed, with what it printed: a tool that did not end in time says so.
QString toolFailure(const QString &program, const WordPlatform::ToolResult &result)
{
    // The cases go from the least to the most that is known: a tool that never started or was
    // stopped has no exit status worth showing, so those are tested first.
    QString reason;
    if (!result.started) {
        reason = result.errorString.isEmpty()
            ? QCoreApplication::translate("WordPluginInstaller_Mac", "%1 could not be started")
                  .arg(program)
            : result.errorString;
    } else if (result.timedOut) {
        reason = QCoreApplication::translate(
            "WordPluginInstaller_Mac", "%1 did not finish within %2 seconds.")
                     .arg(program)
                     .arg(WordPluginInstaller_Mac::toolTimeoutMs / 1000);
    } else if (!result.errorString.isEmpty()) {
        reason = result.errorString;
    } else {
        reason = QCoreApplication::translate("WordPluginInstaller_Mac", "exit status %1")
                     .arg(result.exitCode);
    }
    const QString output
        = (textBeforeZero(result.standardOutput) + u'\n' + textBeforeZero(result.standardError))
              .trimmed();
    // Output is added only when the reason does not hold it already. Exit status 1 with "no file"
    // on standard error gives "exit status 1", a line break and "no file".
    if (!output.isEmpty() && !reason.contains(output))
        reason += u'\n' + output;
    return reason;
}

} // namespace

WordPluginInstaller_Mac::WordPluginInstaller_Mac(
    QWidget *widget, QObject *parent, std::shared_ptr<WordPlatform> platform)
    : WordPluginInstaller(widget, parent, std::move(platform))
    , m_pluginFolder(settings()->value(Settings::General_MacWordUserDataPath).toString())
{
}

QString WordPluginInstaller_Mac::dataDirectory() const
{
    // A directory set in m_dataDirectory takes precedence over the one that Locations finds.
    return m_dataDirectory.isEmpty() ? Locations::findDirectory(u"macWordPlugin"_s)
                                     : m_dataDirectory;
}

QString WordPluginInstaller_Mac::dataFile(const QString &relativePath) const
{
    const QString directory = dataDirectory();
    // Without a data directory the result is empty, not the bare relative path, which would be
    // looked up in the current directory.
    return directory.isEmpty() ? QString() : QDir(directory).filePath(relativePath);
}

WordPluginInstaller_Mac::WordAppInfo WordPluginInstaller_Mac::findWordApp() const
{
    // A reference into the platform object, so a find made here is seen by the other installers
    // that share the platform. It is filled only by a hit; while no Word is found, each call
    // searches the registry again.
    MacLaunchServices::AppInfo &cache = platform()->foundWord();
    if (!Version(cache.version).isEmpty())
        return { Version(cache.version), cache.path };
    Version best;
    const QList<MacLaunchServices::AppInfo> applications = platform()->wordApplications();
    for (const MacLaunchServices::AppInfo &application : applications) {
        // Copies outside /Applications/, such as one on a mounted disk image, do not count, and
        // the name must be exactly "Word".
        if (!application.path.startsWith(u"/Applications/"_s) || application.name != u"Word"_s)
            continue;
        const Version version(application.version);
        // The comparison is strict, so the first of equal versions stays. With 12.3, 14.0 and
        // another 14.0 in the list, the first 14.0 wins. best and cache change together, which
        // lets the return below take the path from the cache.
        if (!version.isEmpty() && (best.isEmpty() || version > best)) {
            best = version;
            cache = application;
        }
    }
    if (best.isEmpty())
        return {};
    return { best, cache.path };
}

int WordPluginInstaller_Mac::wordVersionInstalled()
{
    return findWordApp().version.major();
}

QString WordPluginInstaller_Mac::wordVersionInstalledString()
{
    const int version = wordVersionInstalled();
    // The enumerator's own name is the result, so Office2011 gives "Office2011". It travels with
    // pluginInstalled(), and renaming the enumerator changes what receivers get.
    if (version == Office2008 || version == Office2011)
        return QString::fromLatin1(QMetaEnum::fromType<OfficeVersion>().valueToKey(version));
    return u"Unknown"_s;
}

bool WordPluginInstaller_Mac::useVbaPlugin()
{
    // The setting counts for Word 2011 only. The answer picks the installer in install() and the
    // form of the version in pluginVersionReadyForInstall(), so both must ask here.
    if (wordVersionInstalled() != Office2011)
        return false;
    return settings()->value(Settings::Feature_MacWordVbaAddIn).toBool();
}

void WordPluginInstaller_Mac::verifyWordInstall(const QString &wordPath)
{
    // The path goes up from the application bundle to the folder beside it. This check only warns,
    // and the install goes on afterwards.
    const QString framework
        = u"%1/../Office/Visual Basic for Applications.framework"_s.arg(wordPath);
    if (!QFileInfo::exists(framework)) {
        showInstallErrorMessage(
            tr("Your copy of Microsoft Word does not appear to have Visual Basic for "
               "Applications support installed.\n\nIf the plugin does not work properly, please "
               "try re-installing Office and ensure that 'Visual Basic for Applications' support "
               "is selected."),
            Install, GenericError);
    }
}

QString WordPluginInstaller_Mac::getVersionFromDirectory(const QString &directory)
{
    // With an empty directory the path below would become "/.version" in the root of the file
    // system.
    if (directory.isEmpty())
        return QString();
    // Trimmed, so that a line break at the end of the file does not become part of the version.
    return FileSystemUtils::readTextFile(directory + u'/' + versionFileName).trimmed();
}

QString WordPluginInstaller_Mac::latestInstalledWordPluginVersion()
{
    return getVersionFromDirectory(m_pluginFolder);
}

QString WordPluginInstaller_Mac::pluginVersionReadyForInstall()
{
    // The VBA kind has no version file of its own to read and takes the application's version: 5.1
    // gives "vba-5.1". installVbaPlugin() writes this same string into the plug-in folder, where
    // latestInstalledWordPluginVersion() reads it back.
    if (useVbaPlugin())
        return u"vba-%1"_s.arg(QCoreApplication::applicationVersion());
    return getVersionFromDirectory(dataDirectory());
}

QString WordPluginInstaller_Mac::searchMicrosoftUserDataPath_WhiteList() const
{
    // Known places of the script menu folder, several of them under localized names. The first
    // that exists wins, so the order matters when a user has more than one. Each starts with a
    // slash because the home path is put directly in front.
    static const QStringList candidates = {
        u"/Library/Application Support/Microsoft/Office/Word Script Menu Items"_s,
        u"/Documents/Microsoft User Data/Word Script Menu Items"_s,
        u"/Documents/Données utilisateurs Microsoft/Word Script Menu Items"_s,
        u"/Documents/Microsoft-Benutzerdaten/Word Script Menu Items"_s,
        u"/Documents/Dati utente Microsoft/Word Script Menu Items"_s,
        u"/Documentos/Datos de usuario de Microsoft/Word Script Menu Items"_s,
    };
    const QString home = platform()->homePath();
    for (const QString &candidate : candidates) {
        if (QFileInfo::exists(home + candidate))
            return home + candidate;
    }
    return QString();
}

QString WordPluginInstaller_Mac::searchMicrosoftUserDataPath_Subdirectory() const
{
    const QString documents = platform()->homePath() + u"/Documents"_s;
    const QStringList names = QDir(documents).entryList(
        QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    QString found;
    // The loop does not stop at a hit, so the last match in name order wins: with matches in
    // "Alpha" and "beta" the result is the one in "beta". It looks only one level below Documents.
    for (const QString &name : names) {
        const QFileInfo candidate(documents + u'/' + name + u'/' + scriptMenuFolderName);
        if (candidate.exists())
            found = candidate.absoluteFilePath();
    }
    return found;
}

QString WordPluginInstaller_Mac::searchMicrosoftUserDataPath_askToUser()
{
    showInstallErrorMessage(
        tr("Quillery could not find inside Documents the directory called \"Microsoft User "
           "Data\"\nProbably your Microsoft Word language is not yet supported. Please, select "
           "the equivalent of \"Microsoft User Data\" in your language."),
        Install, OperationError);
    const QString documents = platform()->homePath() + u"/Documents/"_s;
    const QStringList names = QDir(documents).entryList(
        QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    // The chooser starts in the first folder inside Documents, or in Documents itself when there
    // is none.
    const QString first = names.isEmpty() ? QString() : names.constFirst();
    const QString picked
        = platform()->chooseDirectory(widget(), u"Microsoft User Data"_s, documents + first);
    // A cancelled choice is empty and is returned without a further message; a path that does not
    // exist is reported and turned into empty too. The caller has one case to test.
    if (!picked.isEmpty() && !QFileInfo::exists(picked)) {
        showInstallErrorMessage(tr("Directory %1 not found").arg(picked), Install, OperationError);
        return QString();
    }
    return picked;
}

QString WordPluginInstaller_Mac::searchMicrosoftUserDataPath()
{
    // Goes from exact knowledge to guessing to asking: the user is disturbed only when neither
    // search of the disk has found a folder.
    QString path = searchMicrosoftUserDataPath_WhiteList();
    if (path.isEmpty())
        path = searchMicrosoftUserDataPath_Subdirectory();
    if (path.isEmpty())
        path = searchMicrosoftUserDataPath_askToUser();
    return path;
}

bool WordPluginInstaller_Mac::createQuilleryUserDataDir(bool reportNotFound)
{
    const QString scriptMenuFolder = searchMicrosoftUserDataPath();
    if (scriptMenuFolder.isEmpty()) {
        // The flag silences this message only. The search before it may still ask the user, and a
        // folder that cannot be created is reported in any case.
        if (reportNotFound) {
            showInstallErrorMessage(
                tr("Could not find your Microsoft User Data folder."), Install, OperationError);
        }
        return false;
    }
    m_pluginFolder = scriptMenuFolder + u"/Quillery"_s;
    // mkpath() also succeeds when the folder is already there, so an update passes through here as
    // well.
    if (!QDir().mkpath(m_pluginFolder)) {
        showInstallErrorMessage(
            tr("Error creating directory: %1 .").arg(m_pluginFolder), Install, OperationError);
        return false;
    }
    // Stored only once the folder exists; the constructor of the next installer reads it to find
    // the installed plug-in.
    settings()->setValue(Settings::General_MacWordUserDataPath, m_pluginFolder);
    return true;
}

QString WordPluginInstaller_Mac::queryWordStartupFolderPath() const
{
    // Word is looked for first, so without an installed Word the result is empty even when a
    // folder is remembered.
    const QString wordPath = findWordApp().path;
    if (wordPath.isEmpty())
        return QString();
    // The script runs only while nothing is remembered. That makes later calls during the same
    // install cheap, and an uninstall removes the entry so that Word is asked anew.
    const QString remembered = settings()->value(Settings::General_MacWordStartupPath).toString();
    if (!remembered.isEmpty())
        return remembered;

    // The script holds %WORDPATH% inside a string literal; the path goes in escaped, so that
    // no character of it can end the literal.
    const QString script = FileSystemUtils::readTextFile(
        dataFile(u"word2011/locate-word-startup-folder.AppleScript"_s))
                               .replace(u"%WORDPATH%"_s, appleScriptStringContent(wordPath));
    AppleScript::ApiError error;
    const QString startupFolder = platform()
                                      ->runAppleScript(widget(), script, &error, toolTimeoutMs,
                                          tr("Preparing to install the Word plugin"))
                                      .toString()
                                      .trimmed();
    // A failure is only logged here. The caller sees it as an empty folder and decides what to
    // tell the user.
    if (error.code != 0)
        LOG_STANDARD << "Unable to locate Word's Startup folder:" << error.message;
    // After a failure this stores an empty string, which the test above treats as not remembered,
    // so the next call runs the script again.
    settings()->setValue(Settings::General_MacWordStartupPath, startupFolder);
    return startupFolder;
}

bool WordPluginInstaller_Mac::checkWordVersionAndInstall()
{
    const int version = wordVersionInstalled();
    // The range takes in 13 as well, although the message below names only 2008 and 2011. True
    // means that install() was called; problems during the install are shown by install() itself.
    if (version >= 12 && version <= 14) {
        install(true);
        return true;
    }
    // Version 0 stands for no Word at all, which gets a different message from a version outside
    // the range.
    if (version != 0) {
        showInstallErrorMessage(tr("An unsupported version of Microsoft Word has been found. We "
                                   "currently support Word 2008 and Word 2011."),
            Install, OperationError);
    } else {
        showInstallErrorMessage(tr("Quillery was not able to find Microsoft Word on this Mac."),
            Install, OperationError);
    }
    return false;
}

bool WordPluginInstaller_Mac::checkWordVersionAndUpdate()
{
    // Word is closed here first so that a refusal gets the message for updates. install() checks
    // again, and finds nothing to close unless Word has started in the meantime.
    if (terminateWordIfNecessary(Update, AskBeforeQuit)) {
        install(false);
        return true;
    }
    showMessageBox(true, tr("The Microsoft Word Plugin was not updated"),
        tr("To update the Word plugin, please close all instances of Word and select \"Update MS "
           "Word plugin\" from the \"Tools\" menu."));
    return false;
}

bool WordPluginInstaller_Mac::terminateWordIfNecessary(
    WordPluginInstaller::OperationType operation, WordPluginInstaller::QuitPrompt prompt)
{
    return quitApp(operation, tr("Microsoft Word"), { wordProcessName }, prompt);
}

void WordPluginInstaller_Mac::install(bool notifyUser)
{
    // Read before the startup folder is queried, since that runs a script that deals with Word. A
    // Word that was open before belongs to the user, who is asked; one that appears only during
    // the query is told to quit without a question.
    const bool wordWasRunning = platform()->isProcessRunning(wordProcessName);
    if (useVbaPlugin() && queryWordStartupFolderPath().isEmpty()) {
        showInstallErrorMessage(tr("There was a problem asking Word where to install the plugin.  "
                                   "Please start Microsoft Word manually and try again."),
            Install, OperationError);
        return;
    }
    // Comes after the query above and before any file is touched, so a user who cancels keeps the
    // old plug-in as it was.
    if (!terminateWordIfNecessary(Install, wordWasRunning ? AskBeforeQuit : QuitWithoutAsking)) {
        showInstallErrorMessage(
            tr("To install the Word plugin, please close all instances of Word and select "
               "\"Install MS Word Plugin\" from the \"Tools\" menu."),
            Install, OperationError);
        return;
    }
    // Must come before the removal: it sets m_pluginFolder, which the removal and both installers
    // work on.
    if (!createQuilleryUserDataDir(notifyUser))
        return;
    // Files of an earlier install have to go first because QFile::copy() does not overwrite an
    // existing target.
    QString unused;
    (void)removeInstalledPluginFiles(Install, &unused);
    if (useVbaPlugin()) {
        verifyWordInstall(findWordApp().path);
        installVbaPlugin(notifyUser);
    } else {
        installPythonAppleScriptPlugin(notifyUser);
    }
}

void WordPluginInstaller_Mac::installVbaPlugin(bool notifyUser)
{
    const QString templateFile = dataFile(u"word2011/%1"_s.arg(templateFileName));
    const QString startupFolder = queryWordStartupFolderPath();
    // The template goes in first. If that fails, the version file is not written and no menu items
    // are added; installVbaTemplate() has already told the user.
    if (!installVbaTemplate(startupFolder, templateFile))
        return;
    const QString versionFile = m_pluginFolder + u'/' + versionFileName;
    // The version file is what lets later runs recognise and clear this folder. A failure to write
    // it is reported but does not stop the install.
    if (!FileSystemUtils::createFileWithText(versionFile, pluginVersionReadyForInstall())) {
        showInstallErrorMessage(
            tr("Unable to record the installed version of the Quillery Word plugin in %1")
                .arg(versionFile),
            Install, OperationError);
    }
    const QString itemsFolder = dataFile(u"word2011/scriptMenuItems"_s);
    // The shell script is named in the filter because it is not an AppleScript; it is copied as it
    // is, while the others are compiled.
    const QStringList names
        = listFiles(itemsFolder, { u"*.AppleScript"_s, u".run-macro-async.sh"_s });
    for (const QString &name : names) {
        const QString source = itemsFolder + u'/' + name;
        const QString target = m_pluginFolder + u'/' + compiledAppleScriptFileName(name);
        if (name.endsWith(u".AppleScript"_s)) {
            if (!compileAppleScript(source, target, {}))
                return;
        } else {
            QFile::copy(source, target);
        }
    }
    // Reached only when each script compiled. A quiet install, as for an update, sends no signal.
    if (notifyUser)
        Q_EMIT pluginInstalled(wordVersionInstalledString());
}

void WordPluginInstaller_Mac::installPythonAppleScriptPlugin(bool notifyUser)
{
    const QString sourceFolder = dataDirectory();
    LOG_STANDARD << "Mac Word Plugin origin directory:" << sourceFolder;
    // Only the application's directory is escaped. The part added after it consists of characters
    // that need no escaping in the shell or in AppleScript.
    const QHash<QString, QString> substitutions {
        { u"PYTHON_PLUGIN_PATH"_s,
            shellPathInAppleScript(QCoreApplication::applicationDirPath())
                + u"/../Resources/macWordPlugin.py"_s },
    };
    // Takes every file directly in the data directory, the hidden version file included. Copying
    // that file is what records the installed version for this kind of plug-in.
    const QStringList names = listFiles(sourceFolder);
    for (const QString &name : names) {
        const QString source = sourceFolder + u'/' + name;
        const QString target = m_pluginFolder + u'/' + compiledAppleScriptFileName(name);
        if (name.endsWith(u".AppleScript"_s)) {
            if (!compileAppleScript(source, target, substitutions))
                return;
            continue;
        }
        const bool copied = QFile::copy(source, target);
        LOG_STANDARD << "copies" << source << "to" << target;
        // The first failure ends the install and leaves the files copied so far in place.
        if (!copied) {
            showInstallErrorMessage(
                tr("Error copying file %1 to %2").arg(source, target), Install, OperationError);
            return;
        }
    }
    // An empty source folder is an error even in a quiet install, since the loop would otherwise
    // pass without having installed anything.
    if (names.isEmpty()) {
        showInstallErrorMessage(
            tr("No files found in %1.").arg(sourceFolder), Install, OperationError);
    } else if (notifyUser) {
        Q_EMIT pluginInstalled(wordVersionInstalledString());
    }
}

bool WordPluginInstaller_Mac::compileAppleScript(const QString &sourceFile,
    const QString &targetFile, const QHash<QString, QString> &substitutions)
{
    // No source file is among the arguments, so osacompile reads the script from standard input.
    // The substituted text is handed over that way and needs no temporary file.
    const QStringList arguments = { u"-o"_s, targetFile, u"-c"_s, u"QLRY"_s, u"-d"_s };
    LOG_STANDARD << "Mac Word Plugin compiled:" << compilerProgram << arguments.join(u' ');
    QString text = FileSystemUtils::readTextFile(sourceFile);
    // A key is given without its percent signs: PYTHON_PLUGIN_PATH replaces %PYTHON_PLUGIN_PATH%
    // in the script. Values go in unchanged, so the caller must have escaped them for the place
    // where they stand.
    for (auto it = substitutions.cbegin(); it != substitutions.cend(); ++it)
        text.replace(u'%' + it.key() + u'%', it.value());
    const WordPlatform::ToolResult result
        = platform()->runTool(compilerProgram, arguments, text.toUtf8(), toolTimeoutMs);
    const QString standardError = textBeforeZero(result.standardError);
    LOG_STANDARD << "standardError:" << standardError;
    if (result.succeeded())
        return true;
    LOG_STANDARD << "osacompile StandardError:" << standardError;
    // The two strings go in with one arg() call, which fills both places in a single pass. A
    // percent sign with a digit in the target path is thus not taken for a placeholder.
    QString details = tr("Error %1 compiling the Word plugins.\n Executed: %2 %3 .")
                          .arg(result.exitCode)
                          .arg(compilerProgram, arguments.join(u' '));
    // A compiler that did not start or did not end in time has no exit code of its own.
    if (!result.started || result.timedOut)
        details += u'\n' + toolFailure(compilerProgram, result);
    showInstallErrorMessage(details, Install, OperationError);
    return false;
}

QString WordPluginInstaller_Mac::compiledAppleScriptFileName(const QString &sourceName)
{
    QString name = sourceName;
    // The 12 characters are "AppleScript" and the dot before it. "Add_Ref.AppleScript" has 19, so
    // the first 7 stay, giving "Add_Ref.scpt" and, after the replacement below, "Add\Ref.scpt". A
    // name of just "AppleScript" has 11 and is not cut.
    if (name.size() >= 12 && name.endsWith(u"AppleScript"_s))
        name = name.left(name.size() - 12) + u".scpt"_s;
    // Applies to names that are only copied, too: an underscore in any installed file name becomes
    // a backslash.
    return name.replace(u'_', u'\\');
}

bool WordPluginInstaller_Mac::runVbaInstallHelper(
    const QString &prompt, const QStringList &arguments, QString *reason)
{
    // Python takes the script's path as its first argument and passes on the rest: the template
    // and the startup folder for an install, "-u" and the installed template for a removal.
    const QStringList allArguments
        = QStringList { dataFile(u"word2011/install-vba-plugin.py"_s) } + arguments;
    WordPlatform::ToolResult result
        = platform()->runTool(pythonProgram, allArguments, QByteArray(), toolTimeoutMs);
    if (result.succeeded())
        return true;
    // Exit code 20 is the one failure that is tried again. A script that did not start or ran out
    // of time would gain nothing from administrator rights, and the user is not asked for them.
    if (result.started && !result.timedOut && result.exitCode == 20) {
        // The script needs administrator rights: once more after asking the user.
        result = platform()->runElevated(prompt, pythonProgram, allArguments, toolTimeoutMs);
        if (result.succeeded())
            return true;
    }
    // After a second attempt, result describes that one, so a refused request for rights is what
    // the user gets to read. reason may be null; the log gets the text either way.
    const QString failure = toolFailure(pythonProgram, result);
    if (reason)
        *reason = failure;
    LOG_STANDARD << "Failed to run" << pythonProgram << "with args" << allArguments.join(u", "_s)
                 << "exit status" << result.exitCode << "error info" << failure;
    return false;
}

bool WordPluginInstaller_Mac::installVbaTemplate(
    const QString &startupFolder, const QString &templateFile)
{
    QString reason;
    if (runVbaInstallHelper(tr("Quillery Desktop is installing the plugin for Microsoft Word."),
            { templateFile, startupFolder }, &reason))
        return true;
    showInstallErrorMessage(
        tr("Unable to install the Quillery Word Plugin.\n\nDetails:%1").arg(reason), Install,
        OperationError);
    return false;
}

bool WordPluginInstaller_Mac::removeInstalledPluginFiles(
    WordPluginInstaller::OperationType operation, QString *reason)
{
    bool result = true;
    // The folder is emptied only when a version can be read from it. This keeps a remembered
    // folder that holds no plug-in, perhaps one with the user's own files, from being cleared.
    if (!m_pluginFolder.isEmpty() && !getVersionFromDirectory(m_pluginFolder).isEmpty()) {
        if (!FileSystemUtils::removeDirContents(m_pluginFolder)) {
            if (reason)
                *reason = tr("Unable to remove files in %1").arg(m_pluginFolder);
            result = false;
        }
    }
    // Reads the setting directly and does not call queryWordStartupFolderPath(), so a removal
    // never runs the script that asks Word.
    const QString startupFolder
        = settings()->value(Settings::General_MacWordStartupPath).toString();
    const QString installedTemplate = startupFolder + u'/' + templateFileName;
    // An empty startup folder has to be ruled out here, because the path above would then be
    // "/Quillery.dot".
    if (!startupFolder.isEmpty() && QFileInfo::exists(installedTemplate)) {
        const QString prompt = operation == Uninstall
            ? tr("Quillery Desktop is uninstalling the plugin for Microsoft Word.")
            : tr("Quillery Desktop is removing an old version of the plugin for Microsoft Word.");
        // Skipped when clearing the folder has failed, so reason still holds that first failure
        // and the user is not asked for administrator rights in vain.
        if (result && !runVbaInstallHelper(prompt, { u"-u"_s, installedTemplate }, reason))
            result = false;
    }
    return result;
}

void WordPluginInstaller_Mac::uninstall(bool notifyUser)
{
    // Nothing is removed while Word runs; when the user cancels, the plug-in and both settings
    // stay as they are.
    if (!terminateWordIfNecessary(Uninstall, AskBeforeQuit)) {
        showMessageBox(true, tr("The Microsoft Word Plugin was not uninstalled"),
            tr("To uninstall the Word plugin, please close all instances of Word and select "
               "\"Uninstall MS Word Plugin\" from the \"Tools\" menu."));
        return;
    }
    QString reason;
    if (!removeInstalledPluginFiles(Uninstall, &reason)) {
        showInstallErrorMessage(reason, Uninstall, OperationError);
        return;
    }
    if (notifyUser) {
        showMessageBox(false, tr("The Microsoft Word Plugin was uninstalled."),
            tr("You can re-install the plugin at any time from the Tools menu."));
    }
    // Both locations are forgotten only after a successful removal. After a failure they are still
    // known, and the uninstall can be repeated.
    settings()->setValue(Settings::General_MacWordUserDataPath, QString());
    settings()->remove(Settings::General_MacWordStartupPath);
}

void WordPluginInstaller_Mac::migrateWord()
{
    const QString scriptMenuFolder = platform()->homePath()
        + u"/Library/Application Support/Microsoft/Office"_s + u"/Word Script Menu Items"_s;
    // Acts only when the script menu folder exists without a Quillery folder in it. That folder is
    // the first candidate of the white list, so install() creates its folder there, and later
    // calls then find it and do nothing.
    if (QFileInfo::exists(scriptMenuFolder)
        && !QFileInfo::exists(scriptMenuFolder + u"/Quillery"_s))
        install(false);
}

QString WordPluginInstaller_Mac::shellPathInAppleScript(const QString &path)
{
    QString shell;
    // Room for the worst case, in which each character gets a backslash.
    shell.reserve(path.size() * 2);
    for (const QChar c : path) {
        const bool plain = c.isLetterOrNumber() || QStringView(u"/._-+,:@").contains(c);
        if (!plain)
            shell += u'\\';
        shell += c;
    }
    // The shell's escaping has to be applied first and AppleScript's second, because they are
    // undone the other way round: AppleScript reads its string literal, then the shell reads the
    // command in it.
    return appleScriptStringContent(shell);
}

QString WordPluginInstaller_Mac::appleScriptStringContent(const QString &text)
{
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text)
        StringUtils::escapeQuotes(c, &escaped);
    return escaped;
}

void WordPluginInstaller_Mac::showMessageBox(
    bool warning, const QString &text, const QString &informativeText)
{
    if (warning)
        MessageDialog::warning(widget(), tr("Quillery Desktop"), text, informativeText);
    else
        MessageDialog::information(widget(), tr("Quillery Desktop"), text, informativeText);
}
