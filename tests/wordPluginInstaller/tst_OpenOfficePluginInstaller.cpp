/*
 * Runs the plug-in installer and its worker thread against a fake unopkg inside temporary
 * directory trees, so no real office suite takes part. initTestCase runs first, sets the
 * application version and builds the extension file which the fixtures copy. A SuiteFixture lays
 * out one tree, and small files beside the tool (state, add-output, keep, sleep) steer what it
 * does. The tests then compare the installer's return value, its signals and the calls file in
 * which the tool's invocations are read back. The remaining tests cover file name matching and the
 * parsing of texts, with plain files or strings.
 */
#include <wordPluginInstaller/OpenOfficePluginInstaller.h>
#include <wordPluginInstaller/OpenOfficePluginInstallerThread.h>
#include <wordPluginInstaller/PluginInstallerHelperFunctions.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// Relative on purpose: it is joined to a temporary root, both for the file on disk and for the
// expected result.
const QString libreOfficeTool = u"usr/lib/libreoffice/program/unopkg"_s;

// An empty text still creates the file and returns true, since 0 bytes written equals a size of 0.
// The "keep" marker and the empty template files depend on that.
bool writeText(const QString &path, const QString &text)
{
    // QFile::open creates the file but not its folders, so the parent path has to exist first.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // The size is compared in UTF-8 bytes, not in characters; a failed write returns -1 and a
    // short one a smaller number, so both give false.
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) == text.toUtf8().size();
}

// The stand-in unopkg (data/unopkg) at path below root, with the given permissions.
bool installFakeTool(const QString &path,
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
        | QFile::ReadUser | QFile::WriteUser | QFile::ExeUser)
{
    // QFile::copy doesn't create missing folders either.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // The copy takes over the permissions of the source file, so the wanted ones are set
    // afterwards. QFile::copy refuses to overwrite, which means that one root can hold a given
    // tool path only once; a second call for it returns false.
    return QFile::copy(QFINDTESTDATA("data/unopkg"), path)
        && QFile::setPermissions(path, permissions);
}

// The extension of version 2.1.0, made once by data/makeOxt.py.
QString g_oxt;

// Blocks until the script ends. A python3 that can't be started or that crashes gives a negative
// result from execute, so it returns false just like a script that ends with an error code.
bool makeOxt(const QString &path, const QString &identifier, const QString &version)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    return QProcess::execute(
               u"python3"_s, { QFINDTESTDATA("data/makeOxt.py"), path, identifier, version })
        == 0;
}

// A file that can't be opened reads as an empty text, so callers can't tell it from an empty file.
QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

QStringList calls(const QString &toolPath)
{
    return readText(QFileInfo(toolPath).dir().filePath(u"calls"_s))
        .split(u'\n', Qt::SkipEmptyParts);
}

// A suite's tree with the stand-in tool and this program's extension in the plug-in folder.
struct SuiteFixture
{
    // Has to stay the first member: members are initialised in the order of their declaration, and
    // tool and plugins are both computed from root. Its destructor removes the whole tree.
    QTemporaryDir root;
    QString tool;
    QString plugins;

    // Creates only the plug-in folder. The tool is just a path until setUp copies it there, and
    // the uninstall rows without a tool make use of this by leaving setUp out.
    explicit SuiteFixture(const QString &relativeTool = libreOfficeTool)
        : tool(root.filePath(relativeTool))
        , plugins(root.filePath(u"plugins"_s))
    {
        QDir().mkpath(plugins);
    }
    // Returns false as soon as one step fails, so callers wrap it in QVERIFY. An empty
    // deployedVersion writes no state file, which stands for a suite without the extension;
    // readyFile decides whether the plug-in folder holds something to install.
    bool setUp(const QString &deployedVersion, bool readyFile)
    {
        if (!installFakeTool(tool))
            return false;
        // The state file has two lines, the identifier and then the version. The identifier is
        // taken from the installer itself, so the fake tool lists exactly what the installer looks
        // for.
        if (!deployedVersion.isEmpty()
            && !writeText(QFileInfo(tool).dir().filePath(u"state"_s),
                OpenOfficePluginInstaller::extensionIdentifier() + u"\n"_s + deployedVersion))
            return false;
        // Copies the file made by initTestCase, so g_oxt must be set by then. Without readyFile
        // the folder stays empty and that counts as success.
        return !readyFile || QFile::copy(g_oxt, QDir(plugins).filePath(u"Quillery-2.1.0.oxt"_s));
    }
    // Points the installer at this tree instead of the real system folders. The tests call it
    // before they ask the installer for anything.
    void configure(OpenOfficePluginInstaller &installer) const
    {
        installer.setRootDirectory(root.path());
        installer.setPluginDirectory(plugins);
    }
    // Path of a file next to the tool, the place where its control files are put.
    QString toolFile(const QString &name) const { return QFileInfo(tool).dir().filePath(name); }
};

} // namespace

class TestOpenOfficePluginInstaller : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void searchOrder_data();
    void searchOrder();
    void installedVersionFromTheListing_data();
    void installedVersionFromTheListing();
    void install_data();
    void install();
    void uninstall_data();
    void uninstall();
    void updatePass_data();
    void updatePass();
    void messagesReachTheGuiThreadWhileTheToolRuns();
    void findTemplates_data();
    void findTemplates();
    void templatesOfSeveralDirectories();
    void removeOldVersionsKeepsTheGreatest();
    void suiteTexts();
    void versionsFromText_data();
    void versionsFromText();

private:
    // A member, not a local of initTestCase, because the directory is deleted with its object and
    // g_oxt has to stay valid for all the tests.
    QTemporaryDir m_oxtDirectory;
};

void TestOpenOfficePluginInstaller::initTestCase()
{
    // The installer derives the file name it looks for from the application version, here
    // "Quillery-2.1.0*.oxt". The files, the expected texts and the row "listed in this version"
    // all count on 2.1.0.
    QCoreApplication::setApplicationVersion(u"2.1.0"_s);
    g_oxt = m_oxtDirectory.filePath(u"Quillery-2.1.0.oxt"_s);
    QVERIFY(makeOxt(g_oxt, OpenOfficePluginInstaller::extensionIdentifier(), u"2.1.0"_s));
}

// Each row puts tools at some paths and names the one to be found per suite; an empty string means
// that the suite must not be found. A "~" in front makes the tool writable by others.
void TestOpenOfficePluginInstaller::searchOrder_data()
{
    QTest::addColumn<QStringList>("tools"); // below the root; "!" first: mode 0644
    QTest::addColumn<QString>("openOffice"); // expected, below the root
    QTest::addColumn<QString>("libreOffice");

    QTest::newRow("nothing installed") << QStringList() << QString() << QString();
    // Both folders belong to LibreOffice, so the two compete and only the one under /opt may be
    // returned.
    QTest::newRow("/opt wins") << QStringList { libreOfficeTool,
        u"opt/libreoffice7.6/program/unopkg"_s }
                               << QString() << u"opt/libreoffice7.6/program/unopkg"_s;
    QTest::newRow("/usr/lib64 wins over /usr/lib")
        << QStringList { libreOfficeTool, u"usr/lib64/libreoffice/program/unopkg"_s } << QString()
        << u"usr/lib64/libreoffice/program/unopkg"_s;
    // Without regard to case, openoffice.org3 comes before OpenOffice4, because "." sorts before
    // "4", so OpenOffice4 is the later one. A case-sensitive order would put the capital "O" first
    // and pick openoffice.org3, so the row also fixes how names are compared.
    QTest::newRow("later name under /opt wins") << QStringList {
        u"opt/OpenOffice4/program/unopkg"_s, u"opt/openoffice.org3/program/unopkg"_s
    } << u"opt/OpenOffice4/program/unopkg"_s << QString();
    // The suites don't compete with each other: a find for one leaves the other's result alone,
    // even though one lies in /opt and the other in /usr/lib.
    QTest::newRow("both suites") << QStringList { u"opt/openoffice4/program/unopkg"_s,
        libreOfficeTool } << u"opt/openoffice4/program/unopkg"_s
                                 << libreOfficeTool;
    QTest::newRow("not executable ignored")
        << QStringList { u"!"_s + libreOfficeTool } << QString() << QString();
    // This tool could be started, so only the write permission for others can be the reason to
    // skip it.
    QTest::newRow("writable by others ignored")
        << QStringList { u"~"_s + libreOfficeTool } << QString() << QString();
    // The folder name fits but the tool lies directly in it, so the search has to insist on the
    // program subfolder.
    QTest::newRow("no program folder")
        << QStringList { u"opt/libreoffice7.6/unopkg"_s } << QString() << QString();
    QTest::newRow("other folders under /opt ignored")
        << QStringList { u"opt/office/program/unopkg"_s } << QString() << QString();
}

void TestOpenOfficePluginInstaller::searchOrder()
{
    QFETCH(QStringList, tools);
    QFETCH(QString, openOffice);
    QFETCH(QString, libreOffice);
    QTemporaryDir root;
    const auto executable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadUser
        | QFile::WriteUser | QFile::ExeUser;
    // Takes a copy of each entry, since the marker is cut off below.
    for (QString tool : std::as_const(tools)) {
        QFile::Permissions permissions = executable;
        if (tool.startsWith(u'!'))
            permissions = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
        if (tool.startsWith(u'~'))
            permissions |= QFile::WriteOther | QFile::ExeOther;
        // Done after the permissions are chosen from the marker and before the path is built,
        // otherwise the marker would become part of the folder name.
        if (tool.startsWith(u'!') || tool.startsWith(u'~'))
            tool.remove(0, 1);
        QVERIFY(installFakeTool(root.filePath(tool), permissions));
    }
    OpenOfficePluginInstaller installer(nullptr, nullptr);
    installer.setRootDirectory(root.path());
    // An empty name stays empty. Joined to the root it would give the root folder itself, and "not
    // found" would never match.
    const auto expected = [&root](const QString &tool) {
        return tool.isEmpty() ? QString() : QDir(root.path()).filePath(tool);
    };
    // The two suites are asked through different methods, unopkgPath here and getUnopkgPath below,
    // so both are covered. cleanPath on either side removes differences such as doubled slashes.
    QCOMPARE(QDir::cleanPath(installer.unopkgPath(OpenOfficeVersion::OpenOffice)),
        QDir::cleanPath(expected(openOffice)));
    QCOMPARE(QDir::cleanPath(installer.getUnopkgPath(OpenOfficeVersion::LibreOffice)),
        QDir::cleanPath(expected(libreOffice)));
    // Built in a fixed order, OpenOffice before LibreOffice, so the comparison also checks the
    // order of availableSuites.
    QList<OpenOfficeVersion::Suite> suites;
    if (!openOffice.isEmpty())
        suites << OpenOfficeVersion::OpenOffice;
    if (!libreOffice.isEmpty())
        suites << OpenOfficeVersion::LibreOffice;
    QCOMPARE(installer.availableSuites(), suites);
    const QList<OpenOfficeVersion> installations = installer.availableOpenOfficeVersions();
    QCOMPARE(installations.size(), suites.size());
    // The search fills in the suite and the path of the tool but leaves the version empty.
    for (const OpenOfficeVersion &installation : installations) {
        QCOMPARE(installation.unopkgPath, installer.getUnopkgPath(installation.suite));
        QVERIFY(installation.version.isEmpty());
    }
}

// The expected value is a file name built from the listed version, not the bare version: "2.1.0"
// becomes "Quillery-2.1.0.oxt". An empty string means not installed.
void TestOpenOfficePluginInstaller::installedVersionFromTheListing_data()
{
    QTest::addColumn<QString>("listing");
    QTest::addColumn<QString>("installed");
    const QString ours = OpenOfficePluginInstaller::extensionIdentifier();
    // Builds one block of the listing. The two-argument arg() fills both places in one pass, so a
    // "%" in the identifier can't disturb the version.
    const auto entry = [](const QString &identifier, const QString &version) {
        return u"Identifier: %1\n  URL: file:///x.oxt\n  Version: %2\n"_s.arg(identifier, version);
    };
    // A null listing writes no file at all, so the tool prints nothing.
    QTest::newRow("nothing listed") << QString() << QString();
    QTest::newRow("another extension only") << entry(u"org.example.Other"_s, u"1.0"_s) << QString();
    QTest::newRow("ours") << entry(ours, u"2.1.0"_s) << u"Quillery-2.1.0.oxt"_s;
    // With the blank after the colon the line reads "Version:   2.1   beta ". The outer blanks
    // vanish and the inner run shrinks to one, which gives "2.1 beta".
    QTest::newRow("blanks in the version collapse")
        << entry(ours, u" 2.1   beta "_s) << u"Quillery-2.1 beta.oxt"_s;
    // The foreign 9.9 comes first in the text, so taking the first or the greatest version would
    // fail; only the version that follows our identifier counts.
    QTest::newRow("the version after our identifier, not before")
        << entry(u"org.example.Other"_s, u"9.9"_s) + entry(ours, u"2.0"_s) << u"Quillery-2.0.oxt"_s;
    QTest::newRow("ours without a version") << u"Identifier: %1\n"_s.arg(ours) << QString();
}

void TestOpenOfficePluginInstaller::installedVersionFromTheListing()
{
    QFETCH(QString, listing);
    QFETCH(QString, installed);
    QTemporaryDir root;
    const QString tool = root.filePath(u"unopkg"_s);
    // This test uses its own small script instead of data/unopkg. It ignores its arguments and
    // prints the file "listing" from its own folder; when that is missing the error text is thrown
    // away and the output is empty.
    QVERIFY(writeText(tool, u"#!/bin/sh\ncat \"$(dirname \"$0\")/listing\" 2>/dev/null\n"_s));
    // A newly written file isn't executable, and the script couldn't be started without this.
    QVERIFY(QFile::setPermissions(tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    if (!listing.isNull())
        QVERIFY(writeText(root.filePath(u"listing"_s), listing));
    OpenOfficePluginInstaller installer(nullptr, nullptr);
    // This overload takes the path of the tool directly, so neither a root nor a plug-in directory
    // is set.
    QCOMPARE(installer.latestInstalledOpenOfficePluginVersion(tool), installed);
}

// The "%1" in the expected calls stands for the full path of the extension file, which is known
// only once the test has its temporary directory.
void TestOpenOfficePluginInstaller::install_data()
{
    QTest::addColumn<QString>("deployed");
    QTest::addColumn<bool>("readyFile");
    QTest::addColumn<QString>("addOutput"); // empty: the stand-in deploys the file
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QStringList>("calls");

    // The tool is asked for its list after adding, so the result can be judged by what is listed
    // afterwards. The same two calls are expected over an older version, with no removal in
    // between.
    const QStringList installCalls { u"add|--force|%1"_s, u"list"_s };
    QTest::newRow("into a suite without it")
        << QString() << true << QString() << true << QString() << installCalls;
    QTest::newRow("over an older version")
        << u"1.0.0"_s << true << QString() << true << QString() << installCalls;
    // Without a matching file the installer must give up before it starts the tool, hence the
    // empty list of calls.
    QTest::newRow("no extension file of this version")
        << QString() << false << QString() << false
        << u"No Quillery LibreOffice plugin was found which matches this version of Quillery "
           "Desktop. Please try downloading and re-installing Quillery Desktop from "
           "<a href='https://www.quillery.org/download-quillery-desktop/'>"
           "https://www.quillery.org/download-quillery-desktop/</a>"_s
        << QStringList();
    // The suite still lists 1.0.0 after the failed add, and the result is false all the same:
    // being listed in some version isn't enough. The output goes into a message with markup, so
    // "<locked>" has to arrive as "&lt;locked&gt;".
    QTest::newRow("tool output shown, escaped")
        << u"1.0.0"_s << true << u"ERROR: <locked>\n"_s << false
        << u"Couldn't Install LibreOffice Plugin\n The LibreOffice unopkg utility gave the "
           "following output:\n\nERROR: &lt;locked&gt;\n"_s
        << installCalls;
    // Output that mentions uno.py gets its own advice in place of the general text, and the raw
    // output isn't shown.
    QTest::newRow("python bridge missing")
        << QString() << true << u"failed in uno.py\n"_s << false
        << u"Could not Install LibreOffice Plugin. Please re-run the LibreOffice installer, "
           "enable the Python-UNO Bridge component and try again."_s
        << installCalls;
}

void TestOpenOfficePluginInstaller::install()
{
    QFETCH(QString, deployed);
    QFETCH(bool, readyFile);
    QFETCH(QString, addOutput);
    QFETCH(bool, installed);
    QFETCH(QString, warning);
    QFETCH(QStringList, calls);
    SuiteFixture suite;
    QVERIFY(suite.setUp(deployed, readyFile));
    // Any text here makes the fake tool print it and leave the deployed version as it was.
    if (!addOutput.isEmpty())
        QVERIFY(writeText(suite.toolFile(u"add-output"_s), addOutput));
    OpenOfficePluginInstaller installer(nullptr, nullptr);
    suite.configure(installer);
    // The spies record only what is emitted after they are made, so they have to exist before the
    // call.
    QSignalSpy warnings(&installer, &OpenOfficePluginInstaller::warning);
    QSignalSpy announced(&installer, &OpenOfficePluginInstaller::pluginInstalled);

    QCOMPARE(installer.installOrUpdateOpenOfficePlugin(
                 OpenOfficeVersion::LibreOffice, OpenOfficePluginInstaller::NotifyUser),
        installed);

    const QString file = QDir(suite.plugins).filePath(u"Quillery-2.1.0.oxt"_s);
    QStringList expectedCalls;
    // The row's entries are const, so each is copied before the path is put in.
    for (const QString &call : std::as_const(calls))
        expectedCalls << QString(call).replace(u"%1"_s, file);
    // The "::" is needed because the fetched column of the same name hides the function. The calls
    // are read before the installed version is queried below, as that query may run the tool again
    // and add a line.
    QCOMPARE(::calls(suite.tool), expectedCalls);
    QCOMPARE(announced.size(), installed ? 1 : 0);
    // The signal carries the suite's name, and a fresh query of the suite must then report the new
    // version.
    if (installed) {
        QCOMPARE(announced.at(0).at(0).toString(), u"LibreOffice"_s);
        QCOMPARE(installer.latestInstalledOpenOfficePluginVersion(OpenOfficeVersion::LibreOffice),
            u"Quillery-2.1.0.oxt"_s);
    }
    // Checks the number too, so a failure that warned twice would be caught.
    QCOMPARE(warnings.size(), warning.isEmpty() ? 0 : 1);
    if (!warning.isEmpty()) {
        QCOMPARE(warnings.at(0).at(0).toString(), u"Quillery Desktop"_s);
        QCOMPARE(warnings.at(0).at(1).toString(), warning);
    }
}

// The usual course is list, remove, list: the first list finds the name to remove and the second
// shows whether it is gone. An empty title means that no message is expected.
void TestOpenOfficePluginInstaller::uninstall_data()
{
    QTest::addColumn<bool>("tool");
    QTest::addColumn<QString>("deployed");
    QTest::addColumn<bool>("removalRefused");
    QTest::addColumn<bool>("notify");
    QTest::addColumn<bool>("removed");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("calls");

    QTest::newRow("installed") << true << u"2.1.0"_s << false << true << true
                               << u"Quillery Desktop"_s
                               << u"The LibreOffice Plugin was uninstalled."_s
                               << QStringList { u"list"_s, u"remove|Quillery-2.1.0.oxt"_s,
                                      u"list"_s };
    QTest::newRow("installed, silently")
        << true << u"2.1.0"_s << false << false << true << QString() << QString()
        << QStringList { u"list"_s, u"remove|Quillery-2.1.0.oxt"_s, u"list"_s };
    // Nothing is listed, so remove gets an empty name. It still counts as removed, because the
    // second list doesn't show the extension.
    QTest::newRow("not listed") << true << QString() << false << true << true
                                << u"Quillery Desktop"_s
                                << u"The LibreOffice Plugin was uninstalled."_s
                                << QStringList { u"list"_s, u"remove|"_s, u"list"_s };
    // The notify flag is off and the warning is expected nonetheless: a failed removal is reported
    // in either case. Only the success message and the missing tool depend on the flag, as the two
    // silent rows show.
    QTest::newRow("still listed afterwards")
        << true << u"2.1.0"_s << true << false << false << u"Quillery Desktop"_s
        << u"The Quillery LibreOffice Plugin could not be uninstalled.\n\nPlease try "
           "uninstalling by running LibreOffice and selecting Tools->Extension Manager..."_s
        << QStringList { u"list"_s, u"remove|Quillery-2.1.0.oxt"_s, u"list"_s };
    QTest::newRow("no tool") << false << QString() << false << true << false
                             << u"Couldn't Locate unopkg.exe"_s
                             << u"Quillery couldn't find a valid unopkg.exe file necessary for "
                                "removing LibreOffice extensions.\n\nPlease try uninstalling by "
                                "running OpenOffice and selecting Tools->Extension Manager..."_s
                             << QStringList();
    QTest::newRow("no tool, silently")
        << false << QString() << false << false << false << QString() << QString() << QStringList();
}

void TestOpenOfficePluginInstaller::uninstall()
{
    QFETCH(bool, tool);
    QFETCH(QString, deployed);
    QFETCH(bool, removalRefused);
    QFETCH(bool, notify);
    QFETCH(bool, removed);
    QFETCH(QString, title);
    QFETCH(QString, message);
    QFETCH(QStringList, calls);
    SuiteFixture suite;
    // Removing needs no extension file in the plug-in folder, so readyFile is false. Without setUp
    // the tree has no tool at all.
    if (tool)
        QVERIFY(suite.setUp(deployed, false));
    // Only the presence of the file matters, so it is left empty.
    if (removalRefused)
        QVERIFY(writeText(suite.toolFile(u"keep"_s), QString()));
    OpenOfficePluginInstaller installer(nullptr, nullptr);
    suite.configure(installer);
    QSignalSpy warnings(&installer, &OpenOfficePluginInstaller::warning);
    QSignalSpy informations(&installer, &OpenOfficePluginInstaller::information);

    QCOMPARE(installer.uninstallOpenOfficePlugin(OpenOfficeVersion::LibreOffice,
                 notify ? OpenOfficePluginInstaller::NotifyUser
                        : OpenOfficePluginInstaller::DontNotifyUser),
        removed);

    // Copies the recorded signals out of the spy and appends the other kind. With one message at
    // most, index 0 is that message whichever signal sent it.
    QList<QList<QVariant>> messages = warnings;
    messages += informations;
    QCOMPARE(messages.size(), title.isEmpty() ? 0 : 1);
    if (!title.isEmpty()) {
        QCOMPARE(messages.at(0).at(0).toString(), title);
        QCOMPARE(messages.at(0).at(1).toString(), message);
        // Tells the two kinds apart: success has to come as information and failure as a warning.
        QCOMPARE(warnings.size(), removed ? 0 : 1);
    }
    QCOMPARE(::calls(suite.tool), calls);
}

// An update pass only renews what is already there. Where the extension isn't listed, nothing is
// added although the file is ready, and the install action is offered instead.
void TestOpenOfficePluginInstaller::updatePass_data()
{
    QTest::addColumn<QString>("deployed");
    QTest::addColumn<bool>("readyFile");
    QTest::addColumn<bool>("installVisible");
    QTest::addColumn<bool>("added");
    QTest::addColumn<int>("warnings");

    QTest::newRow("not listed") << QString() << true << true << false << 0;
    QTest::newRow("listed in this version") << u"2.1.0"_s << true << false << false << 0;
    // Any version other than the program's own is replaced, here 1.0.0 by 2.1.0.
    QTest::newRow("listed in another version") << u"1.0.0"_s << true << false << true << 0;
    // Nothing can be added without a file, so the user gets one warning and the tool sees no add.
    QTest::newRow("listed, no file of this version") << u"1.0.0"_s << false << false << false << 1;
}

void TestOpenOfficePluginInstaller::updatePass()
{
    QFETCH(QString, deployed);
    QFETCH(bool, readyFile);
    QFETCH(bool, installVisible);
    QFETCH(bool, added);
    QFETCH(int, warnings);
    SuiteFixture suite;
    QVERIFY(suite.setUp(deployed, readyFile));
    // No action is set on this thread, and started like that it runs the update pass.
    OpenOfficePluginInstallerThread thread(nullptr);
    // The installer is set up before start(), so the worker never sees half-changed paths.
    suite.configure(*thread.installer());
    QCOMPARE(thread.installer()->availableSuites(),
        QList<OpenOfficeVersion::Suite> { OpenOfficeVersion::LibreOffice });
    QSignalSpy visibility(&thread, &OpenOfficePluginInstallerThread::setActionVisibility);
    QSignalSpy warned(thread.installer(), &OpenOfficePluginInstaller::warning);
    QSignalSpy announced(thread.installer(), &OpenOfficePluginInstaller::pluginInstalled);
    QSignalSpy finished(&thread, &QThread::finished);
    thread.start();
    QVERIFY(finished.wait(20000));
    // The signals come from another thread, so the QTRY macros keep the event loop turning until
    // the expected number has arrived.
    QTRY_COMPARE(visibility.size(), 1);
    // The arguments are the suite, then whether installing is offered, then the opposite for
    // uninstalling.
    QCOMPARE(visibility.at(0),
        QList<QVariant>({ QVariant::fromValue(OpenOfficeVersion::LibreOffice), installVisible,
            !installVisible }));
    // The pass also asks for lists, so only the add calls are counted.
    QCOMPARE(calls(suite.tool).filter(u"add|"_s).size(), added ? 1 : 0);
    QTRY_COMPARE(warned.size(), warnings);
    // Holds for the row that does add as well: an update made by the pass isn't announced.
    QCOMPARE(announced.size(), 0);
}

// The boxes open on the GUI thread, whose event loop keeps turning while the tool runs.
void TestOpenOfficePluginInstaller::messagesReachTheGuiThreadWhileTheToolRuns()
{
    SuiteFixture suite;
    QVERIFY(suite.setUp(QString(), true));
    // Makes the installation fail, so that there is a warning to watch for.
    QVERIFY(writeText(suite.toolFile(u"add-output"_s), u"ERROR\n"_s));
    // Slows the tool down, which leaves the timer time to fire while the worker waits.
    QVERIFY(writeText(suite.toolFile(u"sleep"_s), u"0.3"_s));
    OpenOfficePluginInstallerThread thread(nullptr);
    suite.configure(*thread.installer());
    thread.installer()->availableSuites();
    thread.setAction(OpenOfficeVersion::LibreOffice, OpenOfficePluginInstallerThread::Install);

    int ticks = 0;
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
    ticker.start(10);
    QThread *warnedOn = nullptr;
    // With this as the context, the lambda runs in the thread of the test object even if the
    // worker emits the signal. Without a context it would run in the emitting thread. It also
    // means that warnedOn is written and read in one thread only and needs no lock.
    connect(thread.installer(), &OpenOfficePluginInstaller::warning, this,
        [&warnedOn] { warnedOn = QThread::currentThread(); });
    QSignalSpy visibility(&thread, &OpenOfficePluginInstallerThread::setActionVisibility);
    thread.start();
    // Turns the event loop while it waits, and both the timer and the queued warning depend on
    // that.
    QTRY_VERIFY_WITH_TIMEOUT(warnedOn, 20000);
    QCOMPARE(warnedOn, QThread::currentThread());
    // At 10 ms a tick, more than 10 ticks mean that the event loop turned for about 100 ms or
    // longer before the check.
    QVERIFY(ticks > 10);
    QTRY_COMPARE(visibility.size(), 1);
    // After the failed attempt, installing is still offered.
    QCOMPARE(visibility.at(0).at(1).toBool(), true);
}

// The keys are file names without a .dot or .dotm ending, the values the full names. The ready
// file is the value of the last key in the map's order. In the pattern "<version>" matches any
// text.
void TestOpenOfficePluginInstaller::findTemplates_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("values");
    QTest::addColumn<QString>("ready");

    const QString word = u"Quillery-<version>.dot*"_s;
    QTest::newRow("empty folder") << QStringList() << word << QStringList() << QStringList()
                                  << QString();
    QTest::newRow("nothing matches")
        << QStringList { u"other.dotm"_s } << word << QStringList() << QStringList() << QString();
    // Both names shorten to the key "Quillery-1" and a QMap keeps one value per key, so the name
    // read later replaces the earlier one.
    QTest::newRow(".dotm listed after .dot wins")
        << QStringList { u"Quillery-1.dot"_s, u"Quillery-1.dotm"_s } << word
        << QStringList { u"Quillery-1"_s } << QStringList { u"Quillery-1.dotm"_s }
        << u"Quillery-1.dotm"_s;
    // The pattern ignores case but the shortening doesn't, so ".DOT" remains part of the key.
    QTest::newRow("upper-case ending matches but stays")
        << QStringList { u"Quillery-1.DOT"_s } << word << QStringList { u"Quillery-1.DOT"_s }
        << QStringList { u"Quillery-1.DOT"_s } << u"Quillery-1.DOT"_s;
    QTest::newRow(".dot.dotm loses both")
        << QStringList { u"Quillery-2.dot.dotm"_s } << word << QStringList { u"Quillery-2"_s }
        << QStringList { u"Quillery-2.dot.dotm"_s } << u"Quillery-2.dot.dotm"_s;
    // "-" sorts just before ".", so "2.1.0-beta.oxt" comes ahead of "2.1.0.oxt" and the plain
    // release is last. The .oxt ending stays in the key.
    QTest::newRow("plain name beats -beta")
        << QStringList { u"Quillery-2.1.0.oxt"_s, u"Quillery-2.1.0-beta.oxt"_s }
        << u"Quillery-2.1.0*.oxt"_s
        << QStringList { u"Quillery-2.1.0-beta.oxt"_s, u"Quillery-2.1.0.oxt"_s }
        << QStringList { u"Quillery-2.1.0-beta.oxt"_s, u"Quillery-2.1.0.oxt"_s }
        << u"Quillery-2.1.0.oxt"_s;
    // Compared as text, the "1" of 1.10.0 is less than the "9" of 1.9.0, so 1.9.0 comes last and
    // is the one chosen.
    QTest::newRow("textual, not numeric")
        << QStringList { u"Quillery-1.9.0.oxt"_s, u"Quillery-1.10.0.oxt"_s }
        << u"Quillery-<version>.oxt"_s
        << QStringList { u"Quillery-1.10.0.oxt"_s, u"Quillery-1.9.0.oxt"_s }
        << QStringList { u"Quillery-1.10.0.oxt"_s, u"Quillery-1.9.0.oxt"_s }
        << u"Quillery-1.9.0.oxt"_s;
}

void TestOpenOfficePluginInstaller::findTemplates()
{
    QFETCH(QStringList, files);
    QFETCH(QString, pattern);
    QFETCH(QStringList, keys);
    QFETCH(QStringList, values);
    QFETCH(QString, ready);
    QTemporaryDir directory;
    // Only the names count, so the files are empty.
    for (const QString &file : std::as_const(files))
        QVERIFY(writeText(directory.filePath(file), QString()));
    const QMap<QString, QString> templates
        = PluginInstallerHelperFunctions::findTemplates(directory.path(), pattern);
    QCOMPARE(templates.keys(), keys);
    QCOMPARE(templates.values(), values);
    QCOMPARE(
        PluginInstallerHelperFunctions::versionReadyForInstall(directory.path(), pattern), ready);
    // A folder that doesn't exist gives an empty map, the same as a folder without matches.
    QVERIFY(PluginInstallerHelperFunctions::findTemplates(directory.filePath(u"missing"_s), pattern)
                .isEmpty());
}

void TestOpenOfficePluginInstaller::templatesOfSeveralDirectories()
{
    QTemporaryDir first;
    QTemporaryDir second;
    QVERIFY(writeText(first.filePath(u"Quillery-1.dotm"_s), QString()));
    QVERIFY(writeText(second.filePath(u"Quillery-1.dot"_s), QString()));
    // The overload for several folders returns a multimap, so equal keys from different folders
    // are all kept. values() gives the latest insertion first; the name from the second folder in
    // front therefore shows that the folders are read in the given order.
    const QMultiMap<QString, QString> templates = PluginInstallerHelperFunctions::findTemplates(
        QStringList { first.path(), second.path() }, u"Quillery-<version>.dot*"_s);
    QCOMPARE(templates.values(u"Quillery-1"_s),
        QStringList({ u"Quillery-1.dot"_s, u"Quillery-1.dotm"_s }));
}

// Older extension files go, the greatest stays, and notes.txt is left alone because it doesn't
// match the extension's name.
void TestOpenOfficePluginInstaller::removeOldVersionsKeepsTheGreatest()
{
    QTemporaryDir directory;
    const QStringList files { u"Quillery-1.9.0.oxt"_s, u"Quillery-2.0.0.oxt"_s,
        u"Quillery-2.1.0.oxt"_s, u"notes.txt"_s };
    for (const QString &file : files)
        QVERIFY(writeText(directory.filePath(file), QString()));
    OpenOfficePluginInstaller installer(nullptr, nullptr);
    installer.setPluginDirectory(directory.path());
    installer.removeOldOpenOfficePluginVersions();
    // The listing is sorted with regard to case, so the capital "Q" comes before the "n".
    QCOMPARE(QDir(directory.path()).entryList(QDir::Files, QDir::Name),
        QStringList({ u"Quillery-2.1.0.oxt"_s, u"notes.txt"_s }));
}

// Every [SUITE] in a text is replaced, not just the first. NoSuite has an empty name, so the blank
// before the mark is left at the end.
void TestOpenOfficePluginInstaller::suiteTexts()
{
    QCOMPARE(
        OpenOfficePluginInstaller::toSuite(u"[SUITE] and [SUITE]"_s, OpenOfficeVersion::OpenOffice),
        u"OpenOffice and OpenOffice"_s);
    QCOMPARE(
        OpenOfficePluginInstaller::toSuite(u"a [SUITE]"_s, OpenOfficeVersion::NoSuite), u"a "_s);
    // Follows from the version set in initTestCase. The star lets names with a suffix such as
    // "-beta" match too.
    QCOMPARE(
        OpenOfficePluginInstaller::currentExtensionNameWithWildcard(), u"Quillery-2.1.0*.oxt"_s);
}

// A text is valid only if both the suite and the version can be read, and each can fail by itself.
void TestOpenOfficePluginInstaller::versionsFromText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("suite");
    QTest::addColumn<QString>("version");
    QTest::addColumn<bool>("valid");

    QTest::newRow("LibreOffice") << u"LibreOffice 7.4.7"_s << int(OpenOfficeVersion::LibreOffice)
                                 << u"7.4.7"_s << true;
    QTest::newRow("any case, any ending")
        << u"OPENOFFICE.org 3.3"_s << int(OpenOfficeVersion::OpenOffice) << u"3.3"_s << true;
    // The version is still read when the suite is unknown.
    QTest::newRow("other suite") << u"StarOffice 9"_s << int(OpenOfficeVersion::NoSuite) << u"9"_s
                                 << false;
    QTest::newRow("no version") << u"LibreOffice x"_s << int(OpenOfficeVersion::LibreOffice)
                                << QString() << false;
    // Two blanks make three parts, the middle one empty. Only a text of exactly two parts is read,
    // so not even the suite is recognised here.
    QTest::newRow("two blanks") << u"LibreOffice  7.4"_s << int(OpenOfficeVersion::NoSuite)
                                << QString() << false;
    QTest::newRow("one word") << u"LibreOffice"_s << int(OpenOfficeVersion::NoSuite) << QString()
                              << false;
}

void TestOpenOfficePluginInstaller::versionsFromText()
{
    QFETCH(QString, text);
    QFETCH(int, suite);
    QFETCH(QString, version);
    QFETCH(bool, valid);
    const OpenOfficeVersion read = OpenOfficeVersion::fromString(text);
    QCOMPARE(int(read.suite), suite);
    QCOMPARE(read.version.isEmpty() ? QString() : read.version.toString(), version);
    QCOMPARE(read.isValid(), valid);
    // A text names no tool, so the path stays empty.
    QVERIFY(read.unopkgPath.isEmpty());
}

// The test class with Q_OBJECT is defined in this .cpp, so moc's output is included below, after
// the class is complete.
QTEST_MAIN(TestOpenOfficePluginInstaller)
#include "tst_OpenOfficePluginInstaller.moc"
