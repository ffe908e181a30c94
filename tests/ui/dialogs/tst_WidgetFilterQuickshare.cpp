/*
 * Checks which of two panes a switcher shows after it loads its settings, after its buttons are
 * used, and after it is destroyed and built anew. A test first writes the feature flag and the
 * stored mode, then builds the switcher in a shown window and calls loadSettings(), before which
 * no pane is chosen. Destroying a switcher writes to the same global settings, so a row must set
 * its starting values itself and not rely on what the row before left behind.
 */
#include <common/SandboxedTestMain.h>

#include <shared/GlobalSettings.h>
#include <shared/Settings.h>
#include <ui/dialogs/WidgetFilterQuickshare.h>

#include <QPushButton>
#include <QTest>
#include <QTreeView>

using namespace Qt::StringLiterals;

namespace {

// A switcher in a shown window, as in the main window: both panes, both status-bar buttons.
struct Switcher
{
    // Declared first and therefore destroyed last. The switcher is a child of the window, so its
    // destructor runs when both buttons are already gone.
    QWidget window;
    WidgetFilterQuickshare *switcher = new WidgetFilterQuickshare(&window);
    QTreeView *filter = new QTreeView;
    QWidget *quickshare = new QWidget;
    QPushButton filterButton;
    QPushButton quickshareButton;

    Switcher()
    {
        switcher->setWidget(WidgetFilterQuickshare::FilterWidget, filter);
        switcher->setWidget(WidgetFilterQuickshare::QuickshareWidget, quickshare);
        // A button that is not checkable ignores setChecked(), and state() would then never show a
        // plus sign.
        filterButton.setCheckable(true);
        quickshareButton.setCheckable(true);
        switcher->setButton(WidgetFilterQuickshare::FilterWidget, &filterButton);
        switcher->setButton(WidgetFilterQuickshare::QuickshareWidget, &quickshareButton);
        // isVisible() is true only when all parents are shown too, so without this every pane
        // would count as hidden.
        window.show();
    }
    // Which pane shows, with the switcher itself and the checked buttons.
    QString state() const
    {
        // A plus sign marks a checked button. With the filter pane open this gives "shown
        // filter:shown+ quickshare:hidden".
        return u"%1 filter:%2%3 quickshare:%4%5"_s.arg(
            switcher->isVisible() ? u"shown"_s : u"hidden"_s,
            filter->isVisible() ? u"shown"_s : u"hidden"_s,
            filterButton.isChecked() ? u"+"_s : u""_s,
            quickshare->isVisible() ? u"shown"_s : u"hidden"_s,
            quickshareButton.isChecked() ? u"+"_s : u""_s);
    }
};

void setStored(bool feature, const QVariant &mode)
{
    Settings::global()->setValue(Settings::Feature_QuicksharePane, feature);
    // An invalid QVariant removes the entry, so that "nothing stored" is tested as a missing value
    // and not as an empty one.
    if (mode.isValid())
        Settings::global()->setValue(Settings::View_filterQuickshareMode, mode);
    else
        Settings::global()->remove(Settings::View_filterQuickshareMode);
}

} // namespace

class TestWidgetFilterQuickshare : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void storedChoiceIsLoaded_data();
    void storedChoiceIsLoaded();
    void buttonsSwapAndCollapse_data();
    void buttonsSwapAndCollapse();
    void choiceSurvivesRestart_data();
    void choiceSurvivesRestart();
};

void TestWidgetFilterQuickshare::storedChoiceIsLoaded_data()
{
    QTest::addColumn<bool>("feature");
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<int>("shown");

    // With the feature off the stored mode does not count: the filter pane shows even if the quick
    // share pane or the collapsed state was stored.
    QTest::newRow("feature off, quick share stored")
        << false << QVariant(u"QuickshareWidget"_s) << int(WidgetFilterQuickshare::FilterWidget);
    QTest::newRow("feature off, collapsed stored")
        << false << QVariant(u"NoWidget"_s) << int(WidgetFilterQuickshare::FilterWidget);
    QTest::newRow("feature on, nothing stored")
        << true << QVariant() << int(WidgetFilterQuickshare::QuickshareWidget);
    // Names are matched without regard to case, so "filterwidget" still selects the filter pane.
    QTest::newRow("feature on, another case")
        << true << QVariant(u"filterwidget"_s) << int(WidgetFilterQuickshare::FilterWidget);
    QTest::newRow("feature on, collapsed")
        << true << QVariant(u"NoWidget"_s) << int(WidgetFilterQuickshare::NoWidget);
    // An unknown name is treated like a missing one: with the feature on, both lead to the quick
    // share pane.
    QTest::newRow("feature on, unknown name")
        << true << QVariant(u"Sidebar"_s) << int(WidgetFilterQuickshare::QuickshareWidget);
}

void TestWidgetFilterQuickshare::storedChoiceIsLoaded()
{
    QFETCH(bool, feature);
    QFETCH(QVariant, stored);
    QFETCH(int, shown);

    setStored(feature, stored);
    Switcher s;
    // Nothing is chosen before loadSettings(), so the values checked below come from that call.
    QCOMPARE(s.switcher->visibleWidget(), WidgetFilterQuickshare::NoWidget);
    s.switcher->loadSettings();
    QCOMPARE(int(s.switcher->visibleWidget()), shown);
    QCOMPARE(s.switcher->isVisible(), shown != WidgetFilterQuickshare::NoWidget);
    QCOMPARE(s.filter->isVisible(), shown == WidgetFilterQuickshare::FilterWidget);
    QCOMPARE(s.quickshare->isVisible(), shown == WidgetFilterQuickshare::QuickshareWidget);
    // The splitter keeps the room of the larger pane, shown or not.
    QVERIFY(s.switcher->sizeHint().height() >= s.filter->sizeHint().height());
}

void TestWidgetFilterQuickshare::buttonsSwapAndCollapse_data()
{
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("state");

    QTest::newRow("quick share button swaps the panes")
        << QStringList { u"quickshare"_s } << u"shown filter:hidden quickshare:shown+"_s;
    QTest::newRow("the shown pane's button collapses")
        << QStringList { u"filter"_s } << u"hidden filter:hidden quickshare:hidden"_s;
    // The first activation hides the filter pane and the switcher; the second shows both again and
    // checks the button.
    QTest::newRow("and brings it back")
        << QStringList { u"filter"_s, u"filter"_s } << u"shown filter:shown+ quickshare:hidden"_s;
    QTest::newRow("a button nobody registered collapses")
        << QStringList { u"stranger"_s } << u"hidden filter:hidden quickshare:hidden"_s;
}

void TestWidgetFilterQuickshare::buttonsSwapAndCollapse()
{
    QFETCH(QStringList, clicks);
    QFETCH(QString, state);

    // With the feature off and nothing stored, each row begins with the filter pane open, which
    // the expected states take for granted.
    setStored(false, QVariant());
    Switcher s;
    s.switcher->loadSettings();
    QCOMPARE(s.state(), u"shown filter:shown+ quickshare:hidden"_s);
    QPushButton stranger;
    for (const QString &click : std::as_const(clicks)) {
        // The switcher is called directly and no button is clicked, so the check marks in state()
        // are its own doing. Any name other than the two known ones stands for the unregistered
        // button.
        s.switcher->buttonActivated(click == u"filter"_s ? &s.filterButton
                : click == u"quickshare"_s               ? &s.quickshareButton
                                                         : &stranger);
    }
    QCOMPARE(s.state(), state);
}

void TestWidgetFilterQuickshare::choiceSurvivesRestart_data()
{
    QTest::addColumn<bool>("feature");
    QTest::addColumn<QString>("click");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("shownAfterRestart");

    // With the feature on and nothing stored, the quick share pane is open at the start, so its
    // own button collapses the switcher.
    QTest::newRow("collapsed stays collapsed")
        << true << u"quickshare"_s << u"NoWidget"_s << int(WidgetFilterQuickshare::NoWidget);
    QTest::newRow("filter chosen")
        << true << u"filter"_s << u"FilterWidget"_s << int(WidgetFilterQuickshare::FilterWidget);
    // The null click means no button is used. "FilterWidget" must be stored all the same, although
    // nothing was stored before.
    QTest::newRow("feature off") << false << QString() << u"FilterWidget"_s
                                 << int(WidgetFilterQuickshare::FilterWidget);
}

// The program ends by destroying the switcher, which stores the pane shown; the next start shows
// it again.
void TestWidgetFilterQuickshare::choiceSurvivesRestart()
{
    QFETCH(bool, feature);
    QFETCH(QString, click);
    QFETCH(QString, stored);
    QFETCH(int, shownAfterRestart);

    setStored(feature, QVariant());
    {
        // The inner block ends the switcher's life before the setting is read; inside the block
        // the choice would not have been stored by the destructor yet.
        Switcher s;
        s.switcher->loadSettings();
        if (!click.isEmpty())
            s.switcher->buttonActivated(
                click == u"filter"_s ? &s.filterButton : &s.quickshareButton);
    }
    QCOMPARE(Settings::global()->value(Settings::View_filterQuickshareMode).toString(), stored);
    // Shares nothing with the first switcher but the settings, so the pane it shows must come from
    // there.
    Switcher again;
    again.switcher->loadSettings();
    QCOMPARE(int(again.switcher->visibleWidget()), shownAfterRestart);
}

QUILLERY_SANDBOXED_TEST_MAIN(TestWidgetFilterQuickshare)
#include "tst_WidgetFilterQuickshare.moc"
