/*
 * Drives the plug-in's menu entry against a shell script that plays the suite's extension tool
 * under a temporary root directory. The tests write the script and the listing it prints, point
 * the installer thread at that root, build the menus on the thread, and then compare the entry's
 * label with the files the script left behind. Script, listing and call log lie in one folder, and
 * the listing is the shared state: the tests create it and the script's "remove" deletes it.
 */
#include <ui/dialogs/OpenOfficePluginMenus.h>
#include <wordPluginInstaller/OpenOfficePluginInstaller.h>
#include <wordPluginInstaller/OpenOfficePluginInstallerThread.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// Relative, with no leading slash, because QTemporaryDir::filePath() joins only relative names to
// its folder and returns an empty string for an absolute one.
const QString libreOfficeTool = u"usr/lib/libreoffice/program/unopkg"_s;

// A stand-in unopkg: "list" prints the file "listing" beside it; every call appends its
// arguments to "calls".
bool writeFakeUnopkg(const QString &path)
{
    QFile script(path);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()) || !script.open(QIODevice::WriteOnly))
        return false;
    // The script finds its folder through $0, so it works in whatever temporary root it was
    // written to. Once "remove" has deleted the listing, the next "list" prints nothing, just as
    // when no extension was deployed.
    script.write("#!/bin/sh\n"
                 "dir=$(dirname \"$0\")\n"
                 "echo \"$*\" >> \"$dir/calls\"\n"
                 "if [ \"$1\" = list ] && [ -f \"$dir/listing\" ]; then cat \"$dir/listing\"; fi\n"
                 "if [ \"$1\" = remove ]; then rm -f \"$dir/listing\"; fi\n");
    script.close();
    // A newly created file has no execute bit, and without it the script could not be started as a
    // program.
    return script.setPermissions(script.permissions() | QFile::ExeOwner);
}

QString listing(const QString &version)
{
    // The identifier is taken from the installer, so the listing matches whatever the installer
    // looks for; only the version differs between callers.
    return u"All deployed user extensions:\n\nIdentifier: %1\n  URL: file:///x.oxt\n"
           "  Version: %2\n  Description:\n"_s.arg(
               OpenOfficePluginInstaller::extensionIdentifier(), version);
}

} // namespace

class TestOpenOfficePluginMenus : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Fixes the version that the listed ones are measured against: 2.1.0 counts as current below
    // and 1.9.0 as older.
    void initTestCase() { QCoreApplication::setApplicationVersion(u"2.1.0"_s); }
    void entryFollowsTheSuite_data();
    void entryFollowsTheSuite();
    void uninstallRemovesAndRelabels();
};

void TestOpenOfficePluginMenus::entryFollowsTheSuite_data()
{
    QTest::addColumn<bool>("suiteInstalled");
    QTest::addColumn<QString>("installedVersion"); // empty: the suite lists no extension
    QTest::addColumn<QString>("text"); // empty: no entry at all
    QTest::addColumn<QString>("secondCall"); // what the run did after listing

    QTest::newRow("no suite") << false << QString() << QString() << QString();
    QTest::newRow("suite without the plug-in")
        << true << QString() << u"Install LibreOffice Plugin"_s << QString();
    QTest::newRow("plug-in of this version")
        << true << u"2.1.0"_s << u"Uninstall LibreOffice Plugin"_s << QString();
    // With 1.9.0 listed and 2.1.0 running, the calls should be "list" and then "add --force". The
    // label already offers the uninstall, since an extension is deployed either way.
    QTest::newRow("older plug-in is updated silently")
        << true << u"1.9.0"_s << u"Uninstall LibreOffice Plugin"_s << u"add --force"_s;
}

void TestOpenOfficePluginMenus::entryFollowsTheSuite()
{
    QFETCH(bool, suiteInstalled);
    QFETCH(QString, installedVersion);
    QFETCH(QString, text);
    QFETCH(QString, secondCall);

    QTemporaryDir root;
    const QString tool = root.filePath(libreOfficeTool);
    if (suiteInstalled)
        QVERIFY(writeFakeUnopkg(tool));
    if (!installedVersion.isEmpty()) {
        // The file lives only in this block, so its destructor closes it and the listing is on
        // disk before the installer reads it through the script.
        QFile file(QFileInfo(tool).dir().filePath(u"listing"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(listing(installedVersion).toUtf8());
    }
    QVERIFY(QDir(root.path()).mkpath(u"plugins"_s));
    // An empty package will do, as the script logs its arguments without opening the file they
    // name.
    QFile plugin(root.filePath(u"plugins/Quillery-2.1.0.oxt"_s));
    QVERIFY(plugin.open(QIODevice::WriteOnly));
    plugin.close();

    QWidget window;
    QMenu menu;
    // The menu's one action beforehand; the entry has to land in front of it, at index 0, and
    // without a suite it has to stay alone.
    QAction *deduplication = menu.addAction(u"Check for Duplicates"_s);
    auto *thread = new OpenOfficePluginInstallerThread(&window);
    thread->installer()->setRootDirectory(root.path());
    thread->installer()->setPluginDirectory(root.filePath(u"plugins"_s));
    OpenOfficePluginMenus menus(thread, &menu, deduplication, nullptr);
    // After this the call log is complete. The label may still lag behind, which is why it is
    // polled below with the event loop running.
    QVERIFY(thread->wait(30000));

    QAction *entry = menus.entry(OpenOfficeVersion::LibreOffice);
    QVERIFY(!menus.entry(OpenOfficeVersion::OpenOffice));
    if (text.isEmpty()) {
        QVERIFY(!entry);
        QCOMPARE(menu.actions().size(), 1);
        return;
    }
    QVERIFY(entry);
    QCOMPARE(entry->objectName(), u"actionLibreOfficePluginInstall"_s);
    QCOMPARE(menu.actions().indexOf(entry), 0);
    QTRY_COMPARE(entry->text(), text);
    QVERIFY(entry->isVisible());
    QFile calls(QFileInfo(tool).dir().filePath(u"calls"_s));
    QVERIFY(calls.open(QIODevice::ReadOnly));
    const QStringList made = QString::fromUtf8(calls.readAll()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(made.value(0), u"list"_s);
    // value(1) gives an empty string when the script was called just once, so rows without an
    // update compare false with false.
    QCOMPARE(made.value(1).startsWith(u"add --force"_s), !secondCall.isEmpty());
}

void TestOpenOfficePluginMenus::uninstallRemovesAndRelabels()
{
    QTemporaryDir root;
    const QString tool = root.filePath(libreOfficeTool);
    QVERIFY(writeFakeUnopkg(tool));
    QFile file(QFileInfo(tool).dir().filePath(u"listing"_s));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(listing(u"2.1.0"_s).toUtf8());
    // Closed by hand, since the object stays in scope: its file name is needed again at the end.
    file.close();

    QWidget window;
    QMenu menu;
    auto *thread = new OpenOfficePluginInstallerThread(&window);
    thread->installer()->setRootDirectory(root.path());
    thread->installer()->setPluginDirectory(root.path());
    OpenOfficePluginMenus menus(thread, &menu, nullptr, nullptr);
    QAction *entry = menus.entry(OpenOfficeVersion::LibreOffice);
    QVERIFY(entry);
    QTRY_COMPARE(entry->text(), u"Uninstall LibreOffice Plugin"_s);
    // The first run has to be over before the click, so that the removal starts from an idle
    // thread.
    QVERIFY(thread->wait(30000));

    // While the plug-in is being removed the entry waits, disabled: a second click would be lost.
    entry->trigger();
    QVERIFY(!entry->isEnabled());
    QTRY_COMPARE_WITH_TIMEOUT(entry->text(), u"Install LibreOffice Plugin"_s, 30000);
    QVERIFY(entry->isEnabled());
    QCOMPARE(menus.kind(OpenOfficeVersion::LibreOffice), OpenOfficePluginMenus::InstallAction);
    // Proves that the tool's "remove" really ran, and that the new label is not merely a change in
    // the menu.
    QVERIFY(!QFileInfo::exists(file.fileName()));
}

QTEST_MAIN(TestOpenOfficePluginMenus)
#include "tst_OpenOfficePluginMenus.moc"
