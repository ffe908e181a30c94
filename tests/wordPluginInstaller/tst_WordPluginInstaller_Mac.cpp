/*
 * Drives the Mac Word plug-in installer against a fake platform and temporary folders, then
 * compares the tool calls, message boxes, files and settings it leaves behind. A Tree lays out the
 * folders and registers a Word. A test sets up the fake, the settings and the queued answers
 * first, calls the installer, and then compares. Expected texts in the data tables hold
 * placeholders, which Tree::expand() fills in once the temporary paths exist. The settings are
 * global, so init() clears the ones used here before each row. The last test leaves the fake aside
 * and uses the real system platform.
 */
#include "FakeWordPlatform.h"

#include <shared/GlobalSettings.h>
#include <wordPluginInstaller/WordPluginInstaller_Mac.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Serves both as the process name put into the fake's running list and as the operand of the
// expected "quit" call, so the two must stay the same text.
const QString word = u"Microsoft Word"_s;
// A quote in the bundle's name shows how it reaches the startup-folder script.
const QString wordPath = u"/Applications/Microsoft Office 2011/Word \"2011\".app"_s;
// Relative to the home folder. Tree::plugin lies below it, and a test that wants the installer to
// find it has to create it.
const QString libraryScriptMenu
    = u"Library/Application Support/Microsoft/Office/Word Script Menu Items"_s;
// Also the key under which the fake looks up an exit code or a time-out for the template script,
// so it must match the program named in installTemplate and removeTemplate.
const QString python = u"/usr/bin/python"_s;

// Creates missing parent folders first, so a caller can name a file in a folder that does not
// exist yet. The written count is compared with the UTF-8 size, not the number of characters: "é"
// is one character but two bytes. A short write gives false.
bool writeText(const QString &path, const QString &text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) == text.toUtf8().size();
}

// A file that cannot be opened and an empty one both give an empty string, so a caller that must
// tell them apart has to check for the file itself.
QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// One object for the whole run: a value set in one row is still there in the next unless init()
// removes it.
Settings *settings()
{
    return Settings::global();
}

// A home folder, the installation's plug-in files, Word's startup folder and a platform on
// which the Word of the given version is installed.
struct Tree
{
    // Must stay the first member. Members are initialised in the order of declaration, and the
    // paths below are built from it. Its destructor deletes the whole folder, so paths taken from
    // a Tree are useless once the Tree is gone.
    QTemporaryDir root;
    QString home = root.filePath(u"home"_s);
    QString data = root.filePath(u"data"_s);
    QString startup = root.filePath(u"startup"_s);
    // Only a path at this point. The constructor does not create the folder, which lets a test
    // check that the installer left it uncreated.
    QString plugin = home + u'/' + libraryScriptMenu + u"/Quillery"_s;
    // Shared with the installers made by installer(), so a test can change the fake or read its
    // recorded calls after an installer exists.
    std::shared_ptr<FakeWordPlatform> platform = std::make_shared<FakeWordPlatform>();

    // An empty version stands for a Mac without Word: the fake's application list is then left as
    // it was. Neither the script-menu folder nor any settings are prepared here, because the tests
    // differ in exactly these.
    explicit Tree(const QString &wordVersion = u"14.1.0"_s)
    {
        QDir().mkpath(home);
        QDir().mkpath(startup);
        platform->home = home;
        if (!wordVersion.isEmpty())
            platform->applications = { { wordPath, u"Word"_s, wordVersion } };
        // The blank in front and the blank and line break behind are deliberate. install() expects
        // the bare folder in the settings, so the installer has to trim what the script returns.
        platform->scriptResult = u" "_s + startup + u" \n"_s;
        // The line break must not become part of the version: pluginKindAndVersion() expects
        // exactly "2.5.0".
        writeText(data + u"/.version"_s, u"2.5.0\n"_s);
        // The placeholder has to be replaced before compiling. install() looks for the module's
        // path in the result and for any percent sign left over.
        writeText(data + u"/Insert Citation_cmC.AppleScript"_s,
            u"do shell script \"python %PYTHON_PLUGIN_PATH% insert\""_s);
        // An ordinary file that is copied as it is. It exists only among the script plug-in's
        // files, so install() uses it to tell which kind was installed.
        writeText(data + u"/helper.txt"_s, u"helper"_s);
        writeText(data + u"/word2011/Quillery.dot"_s, u"template"_s);
        writeText(data + u"/word2011/install-vba-plugin.py"_s, u"# installs"_s);
        writeText(data + u"/word2011/locate-word-startup-folder.AppleScript"_s,
            u"tell application \"%WORDPATH%\" to get startup path"_s);
        writeText(
            data + u"/word2011/scriptMenuItems/Insert Citation_cmC.AppleScript"_s, u"run macro"_s);
        // A hidden file that must be installed too, so a listing that skips names with a leading
        // dot would lose it.
        writeText(data + u"/word2011/scriptMenuItems/.run-macro-async.sh"_s, u"#!/bin/sh"_s);
        // Neither an AppleScript nor the helper script. It must not turn up in the plug-in folder,
        // which the exact file lists in install() would show.
        writeText(data + u"/word2011/scriptMenuItems/notes.txt"_s, u"not installed"_s);
    }
    // Makes a new installer on each call, so what an earlier one kept in memory, such as the Word
    // it found, does not carry over. The settings and the fake platform do. The data directory is
    // set before the installer is handed out, so it reads its files from this tree.
    std::unique_ptr<WordPluginInstaller_Mac> installer() const
    {
        auto made = std::make_unique<WordPluginInstaller_Mac>(nullptr, nullptr, platform);
        made->setDataDirectory(data);
        return made;
    }
    // Takes the text by value because replace() changes it in place. The data functions run before
    // a Tree exists and cannot know the temporary paths, so they write placeholders. With startup
    // at /tmp/x/startup, the startup placeholder followed by "/Quillery.dot" becomes
    // "/tmp/x/startup/Quillery.dot".
    QString expand(QString text) const
    {
        return text.replace(u"<data>"_s, data)
            .replace(u"<plugin>"_s, plugin)
            .replace(u"<startup>"_s, startup)
            .replace(u"<home>"_s, home);
    }
    QStringList expand(const QStringList &texts) const
    {
        QStringList expanded;
        for (const QString &text : texts)
            expanded << expand(text);
        return expanded;
    }
    // The hidden filter is needed for ".version" and the helper script. Sorting by name is
    // case-sensitive, so "Insert Citation" comes before "helper.txt", and expected lists must
    // follow that order. A missing folder gives an empty list, just like an empty one.
    QStringList pluginFiles() const
    {
        return QDir(plugin).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

// Expected box texts are written as two parts joined by " | ". This notice comes before the tools
// run, so toolFailures() expects it ahead of the error.
const QString vbaNotice = u"Microsoft Word Plugin | Your copy of Microsoft Word does not appear "
                          "to have Visual Basic for Applications support installed.\n\nIf the "
                          "plugin does not work properly, please try re-installing Office and "
                          "ensure that 'Visual Basic for Applications' support is selected."_s;
// Installing passes the template and the folder it goes to, while removing, below, passes -u and
// the full path of the installed template.
const QString installTemplate = u"/usr/bin/python <data>/word2011/install-vba-plugin.py "
                                "<data>/word2011/Quillery.dot <startup>"_s;
const QString removeTemplate = u"/usr/bin/python <data>/word2011/install-vba-plugin.py -u "
                               "<startup>/Quillery.dot"_s;
// The source file is named with an underscore and the compiled one with a backslash, as
// compiledAppleScriptFileName() maps them. The script's text does not appear in the recorded call.
const QString compileItem = u"osacompile -o <plugin>/Insert Citation\\cmC.scpt -c QLRY -d"_s;

} // namespace

// Qt Test runs the private slots in the order of declaration and feeds each one from the slot of
// the same name ending in _data. A new test must be declared here, or it will not run.
class TestWordPluginInstallerMac : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void findWordApp_data();
    void findWordApp();
    void unsupportedWordIsReported_data();
    void unsupportedWordIsReported();
    void pluginKindAndVersion_data();
    void pluginKindAndVersion();
    void scriptMenuFolder_data();
    void scriptMenuFolder();
    void install_data();
    void install();
    void updateReplacesAnOlderInstallation();
    void migrateWord_data();
    void migrateWord();
    void uninstall_data();
    void uninstall();
    void toolFailures_data();
    void toolFailures();
    void compiledAppleScriptFileName_data();
    void compiledAppleScriptFileName();
    void shellPathInAppleScript_data();
    void shellPathInAppleScript();
    void thisSystemHasNoWordAndRunsNothing();
};

// Runs once, before the first test. Test mode sends the standard locations to separate folders,
// away from the user's own files. The application version matters beyond this function: the
// template add-in's version is built from it, so 3.1.0 here is the reason for "vba-3.1.0" in the
// tables.
void TestWordPluginInstallerMac::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QCoreApplication::setOrganizationName(u"Quillery Tests"_s);
    QCoreApplication::setApplicationName(u"tst_WordPluginInstaller_Mac"_s);
    QCoreApplication::setApplicationVersion(u"3.1.0"_s);
}

// Called before each row, not just before each test function. Without it, a folder recorded by one
// row would lead the next one to a temporary tree that is already deleted. A test that starts
// using another setting should add its key here.
void TestWordPluginInstallerMac::init()
{
    for (Settings::Key key : { Settings::General_MacWordUserDataPath,
             Settings::General_MacWordStartupPath, Settings::Feature_MacWordVbaAddIn })
        settings()->remove(key);
}

// An empty path means that no Word is found, which goes with major version 0 and the name
// "Unknown".
void TestWordPluginInstallerMac::findWordApp_data()
{
    QTest::addColumn<QStringList>("registry"); // path|name|version
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("major");
    QTest::addColumn<QString>("versionName");

    const QString older = u"/Applications/Old/Word.app|Word|14.1.0"_s;
    const QString newer = u"/Applications/New/Word.app|Word|14.3.2"_s;
    QTest::newRow("no registry") << QStringList() << QString() << 0 << u"Unknown"_s;
    // The same two entries are given in both orders, so the result must depend on the version and
    // not on the position in the registry.
    QTest::newRow("newer second") << QStringList { older, newer } << u"/Applications/New/Word.app"_s
                                  << 14 << u"Office2011"_s;
    QTest::newRow("newer first") << QStringList { newer, older } << u"/Applications/New/Word.app"_s
                                 << 14 << u"Office2011"_s;
    // 12.2 and 12.2.0 must count as equal. A comparison that ranks the longer number higher would
    // pick B.
    QTest::newRow("equal versions keep the first") << QStringList {
        u"/Applications/A/Word.app|Word|12.2"_s, u"/Applications/B/Word.app|Word|12.2.0"_s
    } << u"/Applications/A/Word.app"_s << 12 << u"Office2008"_s;
    // The first three entries each break one condition: the path contains /Applications/ but does
    // not begin with it, the name is not exactly "Word", the version is no number. The first two
    // carry 15.0, so either would beat 12.1.0 if it were let through.
    QTest::newRow("only Word below /Applications/")
        << QStringList { u"/Users/u/Applications/Word.app|Word|15.0"_s,
               u"/Applications/Microsoft Word.app|Microsoft Word|15.0"_s,
               u"/Applications/Word.app|Word|unknown"_s,
               u"/Applications/Office 2008/Word.app|Word|12.1.0"_s }
        << u"/Applications/Office 2008/Word.app"_s << 12 << u"Office2008"_s;
    // The application is still found and its major version reported; only the name is missing for
    // 13.
    QTest::newRow("Word 2010 has no name") << QStringList { u"/Applications/Word.app|Word|13.0"_s }
                                           << u"/Applications/Word.app"_s << 13 << u"Unknown"_s;
}

void TestWordPluginInstallerMac::findWordApp()
{
    QFETCH(QStringList, registry);
    auto platform = std::make_shared<FakeWordPlatform>();
    // Each entry must have all three fields, since at() does not allow an index beyond the end.
    for (const QString &entry : registry) {
        const QStringList fields = entry.split(u'|');
        platform->applications.append({ fields.at(0), fields.at(1), fields.at(2) });
    }
    WordPluginInstaller_Mac installer(nullptr, nullptr, platform);
    QTEST(installer.findWordApp().path, "path");
    QTEST(installer.wordVersionInstalled(), "major");
    QTEST(installer.wordVersionInstalledString(), "versionName");

    // Once found, the Word is kept; none found is looked for again.
    QFETCH(QString, path);
    // 99.0 is higher than the versions in all rows, so a second search would be bound to pick this
    // entry.
    platform->applications = { { u"/Applications/Word.app"_s, u"Word"_s, u"99.0"_s } };
    QCOMPARE(installer.findWordApp().path, path.isEmpty() ? u"/Applications/Word.app"_s : path);
}

void TestWordPluginInstallerMac::unsupportedWordIsReported_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<QString>("report");

    const QString unsupported = u"Unable to install the Microsoft Word Plugin | An unsupported "
                                "version of Microsoft Word has been found. We currently support "
                                "Word 2008 and Word 2011."_s;
    QTest::newRow("none") << QString()
                          << u"Unable to install the Microsoft Word Plugin | Quillery was not "
                             "able to find Microsoft Word on this Mac."_s;
    // 11.5 lies below and 15.0.1 above the supported major versions 12 and 14.
    QTest::newRow("11") << u"11.5"_s << unsupported;
    QTest::newRow("15") << u"15.0.1"_s << unsupported;
}

void TestWordPluginInstallerMac::unsupportedWordIsReported()
{
    QFETCH(QString, version);
    Tree tree(version);
    BoxAnswerer answerer;
    QVERIFY(!tree.installer()->checkWordVersionAndInstall());
    QFETCH(QString, report);
    QCOMPARE(answerer.seen, QStringList { report });
    // The version check has to come before any other step: no tool has run and no folder has been
    // created when the box appears.
    QVERIFY(tree.platform->calls.isEmpty());
    QVERIFY(!QFileInfo::exists(tree.plugin));
}

// The template add-in needs both Word 2011 and the setting. Its version is "vba-" plus the
// application's version, while the script plug-in takes its version from the .version file. Word
// 2008 with the setting on therefore still gives false and "2.5.0".
void TestWordPluginInstallerMac::pluginKindAndVersion_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("vbaSetting");
    QTest::addColumn<bool>("vba");
    QTest::addColumn<QString>("ready");

    QTest::newRow("2011") << u"14.0"_s << true << true << u"vba-3.1.0"_s;
    QTest::newRow("2011, add-in off") << u"14.0"_s << false << false << u"2.5.0"_s;
    QTest::newRow("2008") << u"12.0"_s << true << false << u"2.5.0"_s;
}

void TestWordPluginInstallerMac::pluginKindAndVersion()
{
    QFETCH(QString, version);
    QFETCH(bool, vbaSetting);
    Tree tree(version);
    settings()->setValue(Settings::Feature_MacWordVbaAddIn, vbaSetting);
    const auto installer = tree.installer();
    QTEST(installer->useVbaPlugin(), "vba");
    QTEST(installer->pluginVersionReadyForInstall(), "ready");
}

// "picked" is what the fake folder chooser returns, with an empty text for a cancelled dialog.
// "found" is the folder in which the "Quillery" folder is expected, or empty if the search fails.
// Expected chooser calls join the title and the start folder with " @ ".
void TestWordPluginInstallerMac::scriptMenuFolder_data()
{
    QTest::addColumn<QStringList>("folders"); // below home
    QTest::addColumn<QString>("picked");
    QTest::addColumn<QString>("found");
    QTest::addColumn<QStringList>("reports");
    QTest::addColumn<QStringList>("chooser");

    const QString notFound = u"Unable to install the Microsoft Word Plugin | Quillery could not "
                             "find inside Documents the directory called \"Microsoft User "
                             "Data\"\nProbably your Microsoft Word language is not yet "
                             "supported. Please, select the equivalent of \"Microsoft User "
                             "Data\" in your language."_s;
    // Both places exist, so the row fixes which one wins.
    QTest::newRow("Library before Documents")
        << QStringList { u"Documents/Microsoft User Data/Word Script Menu Items"_s,
               libraryScriptMenu }
        << QString() << u"<home>/"_s + libraryScriptMenu << QStringList() << QStringList();
    QTest::newRow("Spanish")
        << QStringList { u"Documentos/Datos de usuario de Microsoft/Word Script Menu Items"_s }
        << QString() << u"<home>/Documentos/Datos de usuario de Microsoft/Word Script Menu Items"_s
        << QStringList() << QStringList();
    // A and b both hold a script-menu folder and b, the later one, is taken. C does not count
    // because its subfolder has another name.
    QTest::newRow("one level under Documents: the last by name")
        << QStringList { u"Documents/A/Word Script Menu Items"_s,
               u"Documents/b/Word Script Menu Items"_s, u"Documents/C/Other"_s }
        << QString() << u"<home>/Documents/b/Word Script Menu Items"_s << QStringList()
        << QStringList();
    // The picked folder is used directly: the result is Mine/Quillery, with no script-menu folder
    // in between. The chooser starts in Mine, the first folder below Documents. With no folder
    // there, as in the next row, it starts in Documents itself.
    QTest::newRow("picked by the user")
        << QStringList { u"Documents/Mine"_s, u"Documents/Zed"_s } << u"<home>/Documents/Mine"_s
        << u"<home>/Documents/Mine"_s << QStringList { notFound }
        << QStringList { u"Microsoft User Data @ <home>/Documents/Mine"_s };
    QTest::newRow("chooser cancelled")
        << QStringList() << QString() << QString()
        << QStringList { notFound,
               u"Unable to install the Microsoft Word Plugin | Could not find your Microsoft "
               "User Data folder."_s }
        << QStringList { u"Microsoft User Data @ <home>/Documents/"_s };
    // A picked folder that does not exist is reported by name, and then the search ends with the
    // same final box as a cancelled dialog.
    QTest::newRow("picked folder missing")
        << QStringList { u"Documents/Mine"_s } << u"<home>/Documents/Gone"_s << QString()
        << QStringList { notFound,
               u"Unable to install the Microsoft Word Plugin | Directory <home>/Documents/Gone "
               "not found"_s,
               u"Unable to install the Microsoft Word Plugin | Could not find your Microsoft "
               "User Data folder."_s }
        << QStringList { u"Microsoft User Data @ <home>/Documents/Mine"_s };
}

void TestWordPluginInstallerMac::scriptMenuFolder()
{
    QFETCH(QStringList, folders);
    QFETCH(QString, picked);
    QFETCH(QString, found);
    Tree tree;
    for (const QString &folder : folders)
        QVERIFY(QDir().mkpath(tree.home + u'/' + folder));
    // Must be set before the installer is asked, as the chooser may open during the call.
    tree.platform->pickedDirectory = tree.expand(picked);
    const auto installer = tree.installer();
    BoxAnswerer answerer;

    QCOMPARE(installer->createQuilleryUserDataDir(true), !found.isEmpty());
    QFETCH(QStringList, reports);
    QCOMPARE(answerer.seen, tree.expand(reports));
    QFETCH(QStringList, chooser);
    QCOMPARE(tree.platform->chooserCalls, tree.expand(chooser));
    // A failed search must leave no path behind in the settings.
    if (found.isEmpty()) {
        QVERIFY(settings()->value(Settings::General_MacWordUserDataPath).toString().isEmpty());
        return;
    }
    const QString plugin = tree.expand(found) + u"/Quillery"_s;
    QCOMPARE(installer->pluginFolder(), plugin);
    QVERIFY(QFileInfo(plugin).isDir());
    QCOMPARE(settings()->value(Settings::General_MacWordUserDataPath).toString(), plugin);
}

// The empty values carry meaning: no files and no recorded version if nothing was installed, and
// no announced name if the signal must not be sent.
void TestWordPluginInstallerMac::install_data()
{
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("vbaSetting");
    QTest::addColumn<bool>("running");
    QTest::addColumn<bool>("startupFound");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("recorded");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("reports");
    QTest::addColumn<QString>("announced");

    const QStringList scriptPlugin { u".version"_s, u"Insert Citation\\cmC.scpt"_s,
        u"helper.txt"_s };
    // The template script runs before the compiler. The .version file is in the list although the
    // scriptMenuItems folder has none, and it holds the add-in's own version instead of 2.5.0.
    QTest::newRow("2011: template add-in")
        << u"14.1.0"_s << true << false << true
        << QStringList { u".run-macro-async.sh"_s, u".version"_s, u"Insert Citation\\cmC.scpt"_s }
        << u"vba-3.1.0"_s << QStringList { installTemplate, compileItem }
        << QStringList { vbaNotice } << u"Office2011"_s;
    QTest::newRow("2011, add-in off: script plug-in")
        << u"14.1.0"_s << false << false << true << scriptPlugin << u"2.5.0"_s
        << QStringList { compileItem } << QStringList() << u"Office2011"_s;
    // The setting is on here, yet 2008 gets the script plug-in, so the result matches the previous
    // row except for the announced name.
    QTest::newRow("2008: script plug-in")
        << u"12.2.0"_s << true << false << true << scriptPlugin << u"2.5.0"_s
        << QStringList { compileItem } << QStringList() << u"Office2008"_s;
    QTest::newRow("Word runs and may not be closed")
        << u"12.2.0"_s << true << true << true << QStringList() << QString() << QStringList()
        << QStringList { installQuestion,
               u"Unable to install the Microsoft Word Plugin | To install the Word plugin, please "
               "close all instances of Word and select \"Install MS Word Plugin\" from the "
               "\"Tools\" menu."_s }
        << QString();
    // The failure comes before the notice about Visual Basic, which is why that notice is not in
    // the list, and before any file is copied.
    QTest::newRow("Word cannot tell its startup folder")
        << u"14.1.0"_s << true << false << false << QStringList() << QString() << QStringList()
        << QStringList { u"Unable to install the Microsoft Word Plugin | There was a problem "
                         "asking Word where to install the plugin.  Please start Microsoft Word "
                         "manually and try again."_s }
        << QString();
}

void TestWordPluginInstallerMac::install()
{
    QFETCH(QString, version);
    QFETCH(bool, vbaSetting);
    QFETCH(bool, running);
    QFETCH(bool, startupFound);
    QFETCH(QString, announced);
    Tree tree(version);
    QVERIFY(QDir().mkpath(tree.home + u'/' + libraryScriptMenu));
    settings()->setValue(Settings::Feature_MacWordVbaAddIn, vbaSetting);
    if (running)
        tree.platform->running << word;
    if (!startupFound) {
        // An invalid result together with an error is how a failed script looks to the installer.
        tree.platform->scriptResult = QVariant();
        tree.platform->scriptError = { 2, u"Word is not scriptable"_s };
    }
    const auto installer = tree.installer();
    // A spy records only what is sent after its creation, so it has to be set up before the
    // installer runs.
    QSignalSpy installed(installer.get(), &WordProcessorPluginInstaller::pluginInstalled);
    BoxAnswerer answerer;
    // No is the answer to the question whether Word may be closed. That question comes only while
    // Word runs, so the other rows queue nothing.
    answerer.answers = { QMessageBox::No };
    if (!running)
        answerer.answers.clear();

    // True in all rows, including the two in which nothing is installed. The result says that the
    // Word version is supported, not that the plug-in is in place.
    QVERIFY(installer->checkWordVersionAndInstall());

    QFETCH(QStringList, reports);
    QCOMPARE(answerer.seen, tree.expand(reports));
    QFETCH(QStringList, calls);
    QCOMPARE(tree.platform->calls, tree.expand(calls));
    QFETCH(QStringList, files);
    QCOMPARE(tree.pluginFiles(), files);
    QFETCH(QString, recorded);
    QCOMPARE(installer->latestInstalledWordPluginVersion(), recorded);
    QCOMPARE(installed.size(), announced.isEmpty() ? 0 : 1);
    if (!announced.isEmpty())
        QCOMPARE(installed.constFirst().constFirst().toString(), announced);
    // Reading the compiled file as text works because the fake compiler leaves the script's source
    // in it.
    if (tree.pluginFiles().contains(u"helper.txt"_s)) {
        // The script plug-in calls the module of the application bundle.
        const QString compiled = readText(tree.plugin + u"/Insert Citation\\cmC.scpt"_s);
        QVERIFY2(
            compiled.contains(u"/../Resources/macWordPlugin.py insert"_s), qPrintable(compiled));
        QVERIFY(!compiled.contains(u'%'));
    }
    // Only these rows get as far as asking Word for its startup folder. The settings must then
    // hold the trimmed folder, or nothing if the script failed.
    if (vbaSetting && version.startsWith(u"14"_s) && !running) {
        // The path reaches the script escaped inside its string, and the answer is kept.
        QCOMPARE(tree.platform->scripts,
            QStringList { u"tell application \"/Applications/Microsoft Office 2011/Word "
                          "\\\"2011\\\".app\" to get startup path"_s });
        QCOMPARE(settings()->value(Settings::General_MacWordStartupPath).toString(),
            startupFound ? tree.startup : QString());
    }
}

// Starts from an older installation with 2.4.0 recorded against 2.5.0 ready. The two settings tell
// the installer where the old files and the old template are, so both must be set before the call.
void TestWordPluginInstallerMac::updateReplacesAnOlderInstallation()
{
    Tree tree(u"12.2.0"_s);
    QVERIFY(writeText(tree.plugin + u"/.version"_s, u"2.4.0"_s));
    QVERIFY(writeText(tree.plugin + u"/Old.scpt"_s, u"old"_s));
    QVERIFY(writeText(tree.startup + u"/Quillery.dot"_s, u"old template"_s));
    settings()->setValue(Settings::General_MacWordUserDataPath, tree.plugin);
    settings()->setValue(Settings::General_MacWordStartupPath, tree.startup);
    tree.platform->running << word;
    const auto installer = tree.installer();
    QCOMPARE(installer->latestInstalledWordPluginVersion(), u"2.4.0"_s);
    QCOMPARE(installer->pluginVersionReadyForInstall(), u"2.5.0"_s);
    QSignalSpy installed(installer.get(), &WordProcessorPluginInstaller::pluginInstalled);
    BoxAnswerer answerer;
    answerer.answers = { QMessageBox::Yes, QMessageBox::NoButton, QMessageBox::NoButton };

    QVERIFY(installer->checkWordVersionAndUpdate());

    // The order counts: Word quits first, then the old template goes, then the new scripts are
    // compiled. The template is removed although Word 2008 gets the script plug-in.
    QCOMPARE(tree.platform->calls,
        tree.expand(QStringList { u"quit "_s + word, removeTemplate, compileItem }));
    // Old.scpt is gone, so the folder is emptied before the new files arrive and not merely
    // written over.
    QCOMPARE(tree.pluginFiles(),
        QStringList({ u".version"_s, u"Insert Citation\\cmC.scpt"_s, u"helper.txt"_s }));
    QCOMPARE(
        installer->latestInstalledWordPluginVersion(), installer->pluginVersionReadyForInstall());
    QVERIFY(tree.platform->scripts.isEmpty());
    // An update is not announced as a new installation.
    QCOMPARE(installed.size(), 0);
}

// Migration installs in just one case: the script-menu folder exists in Library and has no
// "Quillery" folder yet. An empty "Quillery" folder is enough to stop it.
void TestWordPluginInstallerMac::migrateWord_data()
{
    QTest::addColumn<QStringList>("folders"); // below home
    QTest::addColumn<bool>("installs");

    QTest::newRow("no script-menu folder in Library") << QStringList() << false;
    QTest::newRow("already there") << QStringList { libraryScriptMenu + u"/Quillery"_s } << false;
    QTest::newRow("missing there") << QStringList { libraryScriptMenu } << true;
}

void TestWordPluginInstallerMac::migrateWord()
{
    QFETCH(QStringList, folders);
    QFETCH(bool, installs);
    Tree tree(u"12.2.0"_s);
    // The folder in Documents is there in each row, to show that it neither starts a migration nor
    // receives the files.
    QVERIFY(QDir().mkpath(tree.home + u"/Documents/Microsoft User Data/Word Script Menu Items"_s));
    for (const QString &folder : folders)
        QVERIFY(QDir().mkpath(tree.home + u'/' + folder));
    BoxAnswerer answerer;
    tree.installer()->migrateWord();
    QCOMPARE(
        tree.platform->calls, installs ? tree.expand(QStringList { compileItem }) : QStringList());
    QCOMPARE(tree.pluginFiles().contains(u".version"_s), installs);
    // Migration is silent, both when it installs and when it has nothing to do.
    QVERIFY(answerer.seen.isEmpty());
}

// "removed" is about the two settings, not the files: they are cleared only if the uninstallation
// succeeds. "recorded" says whether the plug-in folder holds a .version file.
void TestWordPluginInstallerMac::uninstall_data()
{
    QTest::addColumn<bool>("recorded");
    QTest::addColumn<bool>("startupKnown");
    QTest::addColumn<int>("pythonExit");
    QTest::addColumn<int>("elevatedExit");
    QTest::addColumn<bool>("wordRefuses");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QStringList>("reports");
    QTest::addColumn<bool>("removed");

    const QString done = u"The Microsoft Word Plugin was uninstalled. | You can re-install the "
                         "plugin at any time from the Tools menu."_s;
    const QString elevated = u"elevated Quillery Desktop is uninstalling the plugin for "
                             "Microsoft Word. /usr/bin/python "
                             "<data>/word2011/install-vba-plugin.py -u <startup>/Quillery.dot"_s;
    QTest::newRow("installed") << true << true << 0 << 0 << false << QStringList { removeTemplate }
                               << QStringList { done } << true;
    // Without a .version file the folder's content is left alone, yet the template is still
    // removed and success is reported.
    QTest::newRow("no version record: the files stay")
        << false << true << 0 << 0 << false << QStringList { removeTemplate }
        << QStringList { done } << true;
    QTest::newRow("startup folder unknown: no script")
        << true << false << 0 << 0 << false << QStringList() << QStringList { done } << true;
    // Exit status 20 from the script leads to a second try with the same arguments and raised
    // rights. Another status, such as 3 below, is reported at once without that try.
    QTest::newRow("script needs rights, granted")
        << true << true << 20 << 0 << false << QStringList { removeTemplate, elevated }
        << QStringList { done } << true;
    QTest::newRow("script needs rights, refused")
        << true << true << 20 << 1 << false << QStringList { removeTemplate, elevated }
        << QStringList { u"Unable to uninstall the Microsoft Word Plugin | The user "
                         "refused.\nelevated failed"_s }
        << false;
    QTest::newRow("script fails")
        << true << true << 3 << 0 << false << QStringList { removeTemplate }
        << QStringList { u"Unable to uninstall the Microsoft Word Plugin | exit status "
                         "3\n/usr/bin/python failed"_s }
        << false;
    // Refusing to close Word stops everything: no tool runs, and the files and settings stay.
    QTest::newRow("Word may not be closed")
        << true << true << 0 << 0 << true << QStringList()
        << QStringList { uninstallQuestion,
               u"The Microsoft Word Plugin was not uninstalled | To uninstall the Word plugin, "
               "please close all instances of Word and select \"Uninstall MS Word Plugin\" from "
               "the \"Tools\" menu."_s }
        << false;
}

void TestWordPluginInstallerMac::uninstall()
{
    QFETCH(bool, recorded);
    QFETCH(bool, startupKnown);
    QFETCH(bool, wordRefuses);
    QFETCH(bool, removed);
    Tree tree(u"14.1.0"_s);
    if (recorded)
        QVERIFY(writeText(tree.plugin + u"/.version"_s, u"vba-3.0.0"_s));
    QVERIFY(writeText(tree.plugin + u"/Insert Citation\\cmC.scpt"_s, u"compiled"_s));
    QVERIFY(writeText(tree.startup + u"/Quillery.dot"_s, u"template"_s));
    settings()->setValue(Settings::General_MacWordUserDataPath, tree.plugin);
    if (startupKnown)
        settings()->setValue(Settings::General_MacWordStartupPath, tree.startup);
    QFETCH(int, pythonExit);
    QFETCH(int, elevatedExit);
    // The fake finds exit codes by program name; "elevated" is the key for the call with raised
    // rights, whatever program it runs.
    tree.platform->exitCodes = { { python, pythonExit }, { u"elevated"_s, elevatedExit } };
    if (wordRefuses)
        tree.platform->running << word;
    BoxAnswerer answerer;
    answerer.answers = { QMessageBox::No };
    if (!wordRefuses)
        answerer.answers.clear();

    tree.installer()->uninstall(true);

    QFETCH(QStringList, calls);
    QCOMPARE(tree.platform->calls, tree.expand(calls));
    QFETCH(QStringList, reports);
    QCOMPARE(answerer.seen, tree.expand(reports));
    // The folder is emptied before the template is removed.
    QCOMPARE(tree.pluginFiles().isEmpty(), recorded && !wordRefuses);
    // Only the content goes. The folder itself remains after a successful uninstallation as well.
    QVERIFY(QFileInfo(tree.plugin).isDir());
    // After a failure both paths are kept, so a later attempt still knows where to look.
    QCOMPARE(settings()->value(Settings::General_MacWordUserDataPath).toString(),
        removed ? QString() : tree.plugin);
    QCOMPARE(settings()->value(Settings::General_MacWordStartupPath).toString(),
        removed || !startupKnown ? QString() : tree.startup);
}

// The expected files show how far the installation got. The template script comes first, so its
// failure leaves the folder empty. The compiler comes last, so the helper script and .version are
// already there when it fails.
void TestWordPluginInstallerMac::toolFailures_data()
{
    QTest::addColumn<QString>("failing");
    QTest::addColumn<bool>("timesOut");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QStringList>("files");

    const QString heading = u"Unable to install the Microsoft Word Plugin | "_s;
    QTest::newRow("compiler fails") << u"osacompile"_s << false
                                    << heading
            + u"Error 1 compiling the Word plugins.\n Executed: osacompile -o <plugin>/Insert "
              "Citation\\cmC.scpt -c QLRY -d ."_s
                                    << QStringList { u".run-macro-async.sh"_s, u".version"_s };
    // A tool that times out has no exit status and is reported as -1, followed by the time-out
    // message and the output received so far, here "half a line".
    QTest::newRow("compiler times out") << u"osacompile"_s << true
                                        << heading
            + u"Error -1 compiling the Word plugins.\n Executed: osacompile -o <plugin>/Insert "
              "Citation\\cmC.scpt -c QLRY -d .\nosacompile did not finish within 30 "
              "seconds.\nhalf a line"_s << QStringList { u".run-macro-async.sh"_s, u".version"_s };
    QTest::newRow("installation script times out") << python << true
                                                   << heading
            + u"Unable to install the Quillery Word Plugin.\n\nDetails:/usr/bin/python did not "
              "finish within 30 seconds.\nhalf a line"_s
                                                   << QStringList();
}

void TestWordPluginInstallerMac::toolFailures()
{
    QFETCH(QString, failing);
    Tree tree(u"14.1.0"_s);
    QVERIFY(QDir().mkpath(tree.home + u'/' + libraryScriptMenu));
    QFETCH(bool, timesOut);
    // The two kinds of failure are set up in different places: a time-out by listing the program,
    // a failed run by giving it exit status 1, which is the 1 in "Error 1".
    if (timesOut)
        tree.platform->timesOut << failing;
    else
        tree.platform->exitCodes[failing] = 1;
    const auto installer = tree.installer();
    QSignalSpy installed(installer.get(), &WordProcessorPluginInstaller::pluginInstalled);
    BoxAnswerer answerer;

    // Calls install() directly, without the version check that checkWordVersionAndInstall() puts
    // in front of it.
    installer->install(true);

    QFETCH(QString, report);
    QCOMPARE(answerer.seen, QStringList({ vbaNotice, tree.expand(report) }));
    QFETCH(QStringList, files);
    QCOMPARE(tree.pluginFiles(), files);
    QCOMPARE(installed.size(), 0);
}

// Underscores become backslashes, and a name that ends in "AppleScript" loses its last 12
// characters and gets ".scpt".
void TestWordPluginInstallerMac::compiledAppleScriptFileName_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("compiled");

    QTest::newRow("item") << u"Insert Citation_cmC.AppleScript"_s << u"Insert Citation\\cmC.scpt"_s;
    QTest::newRow("helper") << u".run-macro-async.sh"_s << u".run-macro-async.sh"_s;
    // The 12 characters are cut without looking at the first of them, so the whole name goes here.
    // "AppleScript" alone has only 11 and stays as it is.
    QTest::newRow("no dot before the ending") << u"xAppleScript"_s << u".scpt"_s;
    QTest::newRow("too short") << u"AppleScript"_s << u"AppleScript"_s;
    // The ending is compared with regard to case, so it is kept, but the underscore is replaced
    // all the same.
    QTest::newRow("lower case") << u"a_b.applescript"_s << u"a\\b.applescript"_s;
}

void TestWordPluginInstallerMac::compiledAppleScriptFileName()
{
    QFETCH(QString, source);
    QTEST(WordPluginInstaller_Mac::compiledAppleScriptFileName(source), "compiled");
}

// Two layers of escaping are stacked: a backslash for the shell, then another round for the
// AppleScript string around it. A blank becomes backslash-blank and then two backslashes and a
// blank. A quote ends up as three backslashes and the quote. The C++ literals double each
// backslash once more.
void TestWordPluginInstallerMac::shellPathInAppleScript_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("inScript");

    QTest::newRow("blank") << u"/Applications/Quillery Desktop.app/Contents/MacOS"_s
                           << u"/Applications/Quillery\\\\ Desktop.app/Contents/MacOS"_s;
    QTest::newRow("quote") << u"/A\"B"_s << u"/A\\\\\\\"B"_s;
    // The dollar sign, both brackets and the blank are each escaped, so the shell takes the text
    // as a name and does not run it.
    QTest::newRow("command") << u"/$(rm x)"_s << u"/\\\\$\\\\(rm\\\\ x\\\\)"_s;
    // Letters, digits and these punctuation marks pass through unchanged.
    QTest::newRow("plain") << u"/Users/ana-b/App_1.2/x,y:z@w+"_s
                           << u"/Users/ana-b/App_1.2/x,y:z@w+"_s;
}

void TestWordPluginInstallerMac::shellPathInAppleScript()
{
    QFETCH(QString, path);
    QTEST(WordPluginInstaller_Mac::shellPathInAppleScript(path), "inScript");
}

// Uses the real platform on a system without Word. Each call has to report failure through its
// result, so the installer can treat this system like a Mac on which Word is not installed.
void TestWordPluginInstallerMac::thisSystemHasNoWordAndRunsNothing()
{
    const std::shared_ptr<WordPlatform> system = WordPlatform::systemPlatform();
    QVERIFY(system->wordApplications().isEmpty());
    QVERIFY(!system->isProcessRunning(word));
    const WordPlatform::ToolResult compiled
        = system->runTool(u"osacompile"_s, { u"-o"_s, u"x.scpt"_s }, "return 1", 1000);
    // A tool that was never started must not count as succeeded either, whatever its exit code
    // holds.
    QVERIFY(!compiled.started);
    QVERIFY(!compiled.succeeded());
    QVERIFY(!system->runElevated(u"prompt"_s, python, {}, 1000).succeeded());
    AppleScript::ApiError error;
    QVERIFY(!system->runAppleScript(nullptr, u"return 1"_s, &error, 1000, u"Waiting"_s).isValid());

    // Without a platform argument the installer falls back to its default. Version 0 and the empty
    // startup folder stand for "no Word found", and the box is the same as in the "none" row
    // above.
    WordPluginInstaller_Mac installer(nullptr, nullptr);
    BoxAnswerer answerer;
    QCOMPARE(installer.wordVersionInstalled(), 0);
    QVERIFY(installer.queryWordStartupFolderPath().isEmpty());
    QVERIFY(!installer.checkWordVersionAndInstall());
    QCOMPARE(answerer.seen,
        QStringList { u"Unable to install the Microsoft Word Plugin | Quillery was not able to "
                      "find Microsoft Word on this Mac."_s });
}

// Supplies main(). The .moc file has to be included below because the class with Q_OBJECT is
// defined in this source file and not in a header.
QTEST_MAIN(TestWordPluginInstallerMac)
#include "tst_WordPluginInstaller_Mac.moc"
