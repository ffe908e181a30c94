/*
 * Checks the Help menu: the order of its entries, the signals sent when they are triggered, and
 * the switch between the stable and preview update channels. HelpMenu fills a QMenu handed to it,
 * and the tests reach the entries through that menu or through accessors. The channel is kept in
 * the global settings, which outlive a single test, so the tests that depend on it set or remove
 * it before they build the menu.
 */
#include <shared/GlobalSettings.h>
#include <shared/Settings.h>

#include <ui/library/HelpMenu.h>

#include <common/SandboxedTestMain.h>

#include <QAction>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

namespace {

// The entry names the change it offers, not the current state: the opt-in text shows while the
// channel is anything but preview.
const QString optIn = u"Opt-in to Experimental Releases"_s;
const QString optOut = u"Opt-out of Experimental Releases"_s;

// Separators become "-", so that the grouping of the entries is compared along with their order.
QStringList entryTexts(const QMenu *menu)
{
    QStringList texts;
    for (const QAction *entry : menu->actions())
        texts << (entry->isSeparator() ? u"-"_s : entry->text());
    return texts;
}

} // namespace

class TestHelpMenu : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void entriesInOrder();
    void previewOptInSwitchesTheChannel_data();
    void previewOptInSwitchesTheChannel();
    void checkNowLeavesTheChannel();
};

void TestHelpMenu::entriesInOrder()
{
    QWidget window;
    QMenu menu;
    HelpMenu help(&menu, &window);
    QCOMPARE(entryTexts(&menu),
        QStringList({ u"Help Guides"_s, u"Show the Welcome Screen"_s, u"-"_s, u"Quillery Website"_s,
            u"Support"_s, u"Request Features or Bug Fixes"_s, u"Check for Updates"_s, u"-"_s,
            u"Create Backup..."_s, u"Restore backup"_s, u"-"_s, u"Reset Quillery Desktop"_s, u"-"_s,
            u"About Quillery Desktop"_s }));
    // The indexes here and below count separators too, from 0: 1 is the welcome screen, 8 the
    // backup, 9 the restore menu and 11 the reset. A new entry above them shifts them all.
    QCOMPARE(help.restoreBackupMenu()->menuAction(), menu.actions().at(9));

    QSignalSpy backup(&help, &HelpMenu::createBackup);
    QSignalSpy reset(&help, &HelpMenu::showResetDialog);
    QSignalSpy quickstart(&help, &HelpMenu::showQuickstart);
    menu.actions().at(8)->trigger();
    menu.actions().at(11)->trigger();
    menu.actions().at(1)->trigger();
    QCOMPARE(backup.size(), 1);
    QCOMPARE(reset.size(), 1);
    QCOMPARE(quickstart.size(), 1);
}

void TestHelpMenu::previewOptInSwitchesTheChannel_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("textBefore");
    QTest::addColumn<QVariant>("storedAfter");
    QTest::addColumn<QString>("textAfter");

    QTest::newRow("none") << QVariant() << optIn << QVariant(u"preview"_s) << optOut;
    QTest::newRow("preview") << QVariant(u"preview"_s) << optOut << QVariant() << optIn;
    // An unknown channel offers opting in, and doing so overwrites "beta" with "preview".
    QTest::newRow("other channel counts as stable")
        << QVariant(u"beta"_s) << optIn << QVariant(u"preview"_s) << optOut;
}

void TestHelpMenu::previewOptInSwitchesTheChannel()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, textBefore);
    QFETCH(QVariant, storedAfter);
    QFETCH(QString, textAfter);

    // An invalid variant stands for a missing key, so the key is removed instead of being stored
    // without a value.
    if (stored.isValid())
        Settings::global()->setValue(Settings::General_UpdateChannel, stored);
    else
        Settings::global()->remove(Settings::General_UpdateChannel);
    QWidget window;
    QMenu menu;
    HelpMenu help(&menu, &window);
    QCOMPARE(help.previewOptInAction()->text(), textBefore);

    QSignalSpy checks(&help, &HelpMenu::checkForUpdates);
    help.previewOptInAction()->trigger();
    // Compared as strings, so after opting out the invalid storedAfter matches a channel that
    // reads as empty.
    QCOMPARE(Settings::global()->value(Settings::General_UpdateChannel).toString(),
        storedAfter.toString());
    QCOMPARE(help.previewOptInAction()->text(), textAfter);
    // Switching in either direction also asks for one update check.
    QCOMPARE(checks.size(), 1);
}

void TestHelpMenu::checkNowLeavesTheChannel()
{
    Settings::global()->setValue(Settings::General_UpdateChannel, u"preview"_s);
    QWidget window;
    QMenu menu;
    HelpMenu help(&menu, &window);
    QSignalSpy checks(&help, &HelpMenu::checkForUpdates);
    // findChild searches all levels below the menu, so the action need not be a direct child.
    auto *checkNow = menu.findChild<QAction *>(u"checkNowAction"_s);
    QVERIFY(checkNow);
    checkNow->trigger();
    QCOMPARE(checks.size(), 1);
    QCOMPARE(Settings::global()->value(Settings::General_UpdateChannel).toString(), u"preview"_s);
}

QUILLERY_SANDBOXED_TEST_MAIN(TestHelpMenu)
#include "tst_HelpMenu.moc"
