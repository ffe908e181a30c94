/*
 * Checks that the three menu entries for the Word plugin follow the installed version, and that
 * triggering them reaches the installer. A scripted installer keeps the versions as plain strings
 * and logs its actions, so a test can compare the visible entries as well as the calls and their
 * order. WordMenus takes over the installer, while the test keeps a raw pointer to it for setting
 * and reading the script. That pointer must not be used once the menus are gone.
 */
#include <ui/dialogs/WordMenus.h>

#include <shared/GlobalSettings.h>
#include <shared/Settings.h>
#include <wordPluginInstaller/WordPluginInstaller.h>

#include <QAction>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// An installer that only says what it was told and notes what it was asked to do.
class ScriptedInstaller final : public WordPluginInstaller
{
public:
    ScriptedInstaller()
        : WordPluginInstaller(nullptr, nullptr)
    {
    }
    // Derived from the same string as the installed plugin version, so the two answers agree: 0
    // for an empty string, otherwise 14.
    int wordVersionInstalled() override { return installed.isEmpty() ? 0 : 14; }
    bool checkWordVersionAndInstall() override
    {
        calls << u"install"_s;
        // The ready version counts as installed at once, so the next query after an install
        // returns "2.0".
        installed = ready;
        return true;
    }
    bool checkWordVersionAndUpdate() override
    {
        calls << u"update"_s;
        // A failed update leaves the old version in place. With "1.0" installed and "2.0" ready,
        // the plugin is still outdated afterwards.
        if (updates)
            installed = ready;
        return updates;
    }
    void uninstall(bool notifyUser) override
    {
        calls << (notifyUser ? u"uninstall, telling"_s : u"uninstall"_s);
        installed.clear();
    }
    QString latestInstalledWordPluginVersion() override { return installed; }
    QString pluginVersionReadyForInstall() override { return ready; }
    void removeOldWordPluginVersions() override { calls << u"clean"_s; }
    void migrateWord() override { calls << u"migrate"_s; }

    // Empty means that no plugin is installed.
    QString installed;
    QString ready = u"2.0"_s;
    bool updates = true;
    QStringList calls;
};

struct Entries
{
    QAction install { u"Install MS Word Plugin"_s };
    QAction uninstall { u"Uninstall MS Word Plugin"_s };
    QAction update { u"Update MS Word Plugin"_s };

    QStringList shown() const
    {
        QStringList texts;
        // The order is fixed as install, uninstall, update, and expected lists have to follow it.
        // Hidden entries are left out.
        for (const QAction *action : { &install, &uninstall, &update }) {
            if (action->isVisible())
                texts << action->text();
        }
        return texts;
    }
};

} // namespace

class TestWordMenus : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void entriesFollowTheInstalledVersion_data();
    void entriesFollowTheInstalledVersion();
    void installAndUninstallThroughTheEntries();
    void withoutInstallerTheEntriesStayHidden();
};

void TestWordMenus::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // Removed so that a value left in the settings by an earlier run cannot affect these tests.
    Settings::global()->remove(Settings::General_LastRunPlatform);
}

void TestWordMenus::entriesFollowTheInstalledVersion_data()
{
    QTest::addColumn<QString>("installed");
    QTest::addColumn<bool>("updates");
    // Cast to WordMenus::AutoUpdateMode. In the rows below, 0 lets an outdated plugin be updated
    // on the way, while 1 only sets the entries and cleans up.
    QTest::addColumn<int>("mode");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QStringList>("calls");
    const QString install = u"Install MS Word Plugin"_s;
    const QString uninstall = u"Uninstall MS Word Plugin"_s;
    const QString update = u"Update MS Word Plugin"_s;
    QTest::newRow("none installed") << QString() << true << 0 << QStringList { install }
                                    << QStringList { u"clean"_s };
    // "2.0" is installed and ready, so there is nothing to update; migrating takes the place of
    // the update call.
    QTest::newRow("the ready version") << u"2.0"_s << true << 0 << QStringList { uninstall }
                                       << QStringList { u"migrate"_s, u"clean"_s };
    // The update makes the installed version "2.0", equal to the ready one, so the update entry is
    // not shown afterwards.
    QTest::newRow("older, updated") << u"1.0"_s << true << 0 << QStringList { uninstall }
                                    << QStringList { u"update"_s, u"clean"_s };
    // The version stays at "1.0", so the update entry remains as a way to try again, and old
    // versions are cleaned up regardless.
    QTest::newRow("older, update failed")
        << u"1.0"_s << false << 0 << QStringList { uninstall, update }
        << QStringList { u"update"_s, u"clean"_s };
    QTest::newRow("older, entries only") << u"1.0"_s << true << 1
                                         << QStringList { uninstall, update }
                                         << QStringList { u"clean"_s };
}

void TestWordMenus::entriesFollowTheInstalledVersion()
{
    QFETCH(QString, installed);
    QFETCH(bool, updates);
    QFETCH(int, mode);
    QFETCH(QStringList, shown);
    QFETCH(QStringList, calls);
    Entries entries;
    auto owned = std::make_unique<ScriptedInstaller>();
    ScriptedInstaller *installer = owned.get();
    installer->installed = installed;
    installer->updates = updates;
    WordMenus menus(&entries.install, &entries.uninstall, &entries.update, nullptr,
        std::move(owned));
    // A QAction is visible by default, so the empty list shows that the constructor hid all three
    // entries.
    QCOMPARE(entries.shown(), QStringList());
    menus.updateAndCleanWordPluginInstall(WordMenus::AutoUpdateMode(mode));
    QCOMPARE(entries.shown(), shown);
    QCOMPARE(installer->calls, calls);
}

void TestWordMenus::installAndUninstallThroughTheEntries()
{
    // Cleared first, so that the true value found at the end can only come from the uninstall in
    // this test.
    Settings::global()->remove(Settings::General_CanceledWordInstall);
    Entries entries;
    auto owned = std::make_unique<ScriptedInstaller>();
    ScriptedInstaller *installer = owned.get();
    WordMenus menus(&entries.install, &entries.uninstall, &entries.update, nullptr,
        std::move(owned));
    menus.updateAndCleanWordPluginInstall();
    // Nothing is installed yet, so Install is the visible entry. Triggering it sets the version to
    // "2.0", and the entries must change without another explicit update call.
    entries.install.trigger();
    QCOMPARE(installer->installed, u"2.0"_s);
    QCOMPARE(entries.shown(), QStringList { u"Uninstall MS Word Plugin"_s });

    entries.uninstall.trigger();
    // Looked up in the log because other calls, such as the cleaning, are recorded there too. The
    // entry "uninstall, telling" stands for notifyUser being true.
    QVERIFY(installer->calls.contains(u"uninstall, telling"_s));
    QCOMPARE(Settings::global()->value(Settings::General_CanceledWordInstall).toBool(), true);
    QCOMPARE(entries.shown(), QStringList { u"Install MS Word Plugin"_s });
}

void TestWordMenus::withoutInstallerTheEntriesStayHidden()
{
    Entries entries;
    // Without an installer, neither the update nor a triggered entry has anything to call. Both
    // must return quietly and leave the entries hidden.
    WordMenus menus(&entries.install, &entries.uninstall, &entries.update, nullptr, nullptr);
    QVERIFY(!menus.installer());
    menus.updateAndCleanWordPluginInstall();
    entries.install.trigger();
    QCOMPARE(entries.shown(), QStringList());
}

QTEST_MAIN(TestWordMenus)
#include "tst_WordMenus.moc"
