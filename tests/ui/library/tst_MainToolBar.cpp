/*
 * Checks a main window's tool bar: its style sheet, the order of its entries, their text labels,
 * their link to the commands, and how it hides in full screen. Most tests build a Fixture, which
 * makes one QAction per command, hands them to populateToolBar as a table and then finds the
 * resulting entries by object name. From there a test changes an action, a stored setting or the
 * pointer position and reads the widgets. The platform look and Settings::global() are shared
 * between tests, so each test that depends on them sets them before building its bar.
 */
#include <shared/GlobalSettings.h>
#include <shared/Platform.h>
#include <shared/Settings.h>
#include <shared/widgets/SearchField_qt.h>

#include <ui/library/MainToolBar.h>
#include <ui/library/ToolBarActionWidget.h>

#include <common/SandboxedTestMain.h>

#include <QAction>
#include <QFile>
#include <QHoverEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace {

// The window's commands that reach the tool bar, by identifier and object name.
const QList<QPair<int, QString>> commands = {
    { 0, u"newDocumentAction"_s },
    { 5, u"emptyTrashAction"_s },
    { 8, u"restoreDocumentAction"_s },
    { 11, u"newFolderAction"_s },
    { 13, u"RemoveCollectionAction"_s },
    { 16, u"sendEmailActionLibrary"_s },
    { 17, u"synchronizeAction"_s },
    { 18, u"recommendAction"_s },
    { 24, u"sendCitationAction"_s },
    { 25, u"cancelCitationAction"_s },
    { 26, u"fullScreenAction"_s },
    { 28, u"zoomOutAction"_s },
    { 29, u"zoomInAction"_s },
    { 30, u"rotateAnticlockwiseAction"_s },
    { 31, u"rotateClockwiseAction"_s },
    { 32, u"panAction"_s },
    { 36, u"selectAction"_s },
    { 39, u"highlightAction"_s },
    { 42, u"addNoteAction"_s },
    { 43, u"removeAnnotationAction"_s },
    { 46, u"ViewerSendEmailAction"_s },
};

// A main window with its tool bar filled as the application fills it.
struct Fixture
{
    // Declared first and so destroyed last. It is the parent of the actions, which therefore
    // outlive the other members.
    QMainWindow window;
    QMenu layoutMenu;
    SearchField_qt *search = new SearchField_qt(&window);
    MainToolBar *bar = nullptr;
    QHash<QString, QAction *> actions;

    Fixture()
    {
        bar = new MainToolBar(&layoutMenu, search, &window); // the window owns it
        MainToolBarBase::ActionTable table;
        for (const auto &[key, name] : commands) {
            // Only the text is shortened: panAction becomes pan, while sendEmailActionLibrary
            // becomes sendEmailActionL. Lookups go by the object name, which stays whole.
            auto *action = new QAction(name.chopped(6), &window);
            action->setObjectName(name);
            // Covers the pan, select, highlight, note and remove annotation commands, which the
            // exclusion test switches on and off.
            action->setCheckable(key >= 32 && key <= 43);
            table.insert(key, action);
            actions.insert(name, action);
        }
        bar->populateToolBar(table);
        // A QToolBar that is too narrow moves its last items behind an extension button and hides
        // them, which would upset the checks on hidden entries.
        window.resize(1600, 300);
    }
    QToolBar *toolBar() const { return qobject_cast<QToolBar *>(bar->qtWidget()); }
    // An entry is named after its first action, so a pair is found under that one alone:
    // newFolderAction finds the folder pair, RemoveCollectionAction gives null.
    ToolBarActionWidget *entry(const QString &actionName) const
    {
        return toolBar()->findChild<ToolBarActionWidget *>(actionName + u"ToolBarEntry"_s);
    }
    // Walks the bar's actions to get the entries in the order they are shown. Items with another
    // kind of widget, such as the spacer, fail the cast and are left out.
    QList<ToolBarActionWidget *> entries() const
    {
        QList<ToolBarActionWidget *> found;
        for (QAction *action : toolBar()->actions()) {
            if (auto *widget
                = qobject_cast<ToolBarActionWidget *>(toolBar()->widgetForAction(action)))
                found.append(widget);
        }
        return found;
    }
    // Takes y in window coordinates and sends the event to the window, not to the bar, because a
    // hidden bar gets no pointer events. The old position is one pixel lower, so that it differs
    // from the new one.
    void hover(int y)
    {
        QHoverEvent event(QEvent::HoverMove, QPointF(40, y), window.mapToGlobal(QPointF(40, y)),
            QPointF(40, y + 1));
        QCoreApplication::sendEvent(&window, &event);
    }
};

// Hands each widget a proxy of its own, as the window's shared commands do.
class SharingAction : public QAction
{
    Q_OBJECT
public:
    using QAction::QAction;
    // Being invokable, it can be called by name through the meta-object, without knowledge of this
    // class.
    Q_INVOKABLE QAction *actionForWidget(QWidget *widget)
    {
        // A widget gets the same proxy however often it asks, and another widget gets another one.
        // The proxy takes over the text and a marked object name, but not whether the command is
        // checkable.
        if (!m_proxies.contains(widget)) {
            auto *proxy = new QAction(text(), this);
            proxy->setObjectName(objectName() + u"Proxy"_s);
            m_proxies.insert(widget, proxy);
        }
        return m_proxies.value(widget);
    }
    // Public so that a test can see which proxy the tool bar was given.
    QHash<QWidget *, QAction *> m_proxies;
};

// Asks isHidden(), which looks at the label's own flag. isVisible() would be false for all labels
// as long as the window is not shown, and several callers never show it.
int shownLabels(const Fixture &f)
{
    int shown = 0;
    for (const ToolBarActionWidget *entry : f.entries()) {
        for (const QLabel *label : entry->textLabels())
            shown += label->isHidden() ? 0 : 1;
    }
    return shown;
}

} // namespace

class TestMainToolBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void styleSheetOfThePlatformLook_data();
    void styleSheetOfThePlatformLook();
    void entriesInOrderWithTheSearchFieldLast();
    void textLabelsFollowTheStoredChoice_data();
    void textLabelsFollowTheStoredChoice();
    void contextMenuSwitchesTheText();
    void entriesKeepInStepWithTheirActions_data();
    void entriesKeepInStepWithTheirActions();
    void viewerToolsExcludeOneAnother();
    void sharedCommandsShowThroughTheirProxies();
    void fullScreenRevealsAtTheTopEdge();
};

void TestMainToolBar::cleanup()
{
    // Needed after the style sheet rows, since the look is global and the later tests would
    // otherwise run with the one set last.
    Platform::setStylingOperatingSystem(Platform::Linux);
}

void TestMainToolBar::styleSheetOfThePlatformLook_data()
{
    QTest::addColumn<int>("look");
    QTest::addColumn<QString>("golden");
    QTest::newRow("linux") << int(Platform::Linux) << u"data/toolbar-linux.qss"_s;
    QTest::newRow("windows") << int(Platform::Windows) << u"data/toolbar-windows.qss"_s;
}

void TestMainToolBar::styleSheetOfThePlatformLook()
{
    QFETCH(int, look);
    QFETCH(QString, golden);

    // Has to come before the bar is built, because the sheet is read straight after construction.
    Platform::setStylingOperatingSystem(Platform::OperatingSystem(look));
    QMainWindow window;
    MainToolBar bar(nullptr, new SearchField_qt(&window), &window);
    QFile expected(QFINDTESTDATA(golden));
    QVERIFY(expected.open(QIODevice::ReadOnly));
    const QString sheet = bar.qtWidget()->styleSheet();
    QCOMPARE(sheet, QString::fromUtf8(expected.readAll()));

    // Every picture the sheet names is a resource of the program.
    static const QRegularExpression url(u"url\\((:images/[^)]+)\\)"_s);
    int images = 0;
    for (const QRegularExpressionMatch &match : url.globalMatch(sheet)) {
        QVERIFY2(QFile::exists(match.captured(1)), qPrintable(match.captured(1)));
        ++images;
    }
    // Guards the loop above, which would pass without checking anything if the pattern matched
    // nothing. It counts mentions, so a picture named twice counts twice, and the number is the
    // same for both looks.
    QCOMPARE(images, 27);
}

void TestMainToolBar::entriesInOrderWithTheSearchFieldLast()
{
    Fixture f;
    QStringList order;
    // A pair is written as its two names joined by a plus sign, so the comparison covers both the
    // order of the entries and the order within a pair.
    for (const ToolBarActionWidget *entry : f.entries()) {
        QStringList names;
        for (const QAction *action : entry->actions())
            names << action->objectName();
        order << names.join(u'+');
    }
    // removeAnnotationAction is in the table but not in this list: the bar accepts the command
    // without making an entry for it.
    QCOMPARE(order,
        QStringList({ u"panAction"_s, u"selectAction"_s, u"highlightAction"_s, u"addNoteAction"_s,
            u"rotateAnticlockwiseAction+rotateClockwiseAction"_s, u"zoomOutAction+zoomInAction"_s,
            u"fullScreenAction"_s, u"ViewerSendEmailAction"_s, u"newDocumentAction"_s,
            u"newFolderAction+RemoveCollectionAction"_s, u"recommendAction"_s,
            u"sendEmailActionLibrary"_s, u"synchronizeAction"_s, u"emptyTrashAction"_s,
            u"restoreDocumentAction"_s, u"sendCitationAction+cancelCitationAction"_s,
            u"searchFieldAction"_s }));

    const QList<QAction *> items = f.toolBar()->actions();
    // The search field is the last item and the spacer the one before it. The spacer takes up the
    // free width and so pushes the field to the far end.
    QWidget *spacer = f.toolBar()->widgetForAction(items.at(items.size() - 2));
    QCOMPARE(spacer->sizePolicy().horizontalPolicy(), QSizePolicy::MinimumExpanding);
    ToolBarActionWidget *search = f.entries().constLast();
    // The entry must hold the very field passed to the constructor, not one of its own.
    QCOMPARE(search->buttons(), QVector<QWidget *> { f.search });
    QCOMPARE(search->textLabels().constFirst()->text(), u"Search"_s);
    QVERIFY(f.search->isEnabled());
    QVERIFY(!f.search->isHidden());

    // Pairs show as segments of one control; the labelled ones carry one label.
    ToolBarActionWidget *rotate = f.entry(u"rotateAnticlockwiseAction"_s);
    QCOMPARE(rotate->buttons().at(0)->objectName(), u"leftMostButton"_s);
    QCOMPARE(rotate->buttons().at(1)->objectName(), u"rightMostButton"_s);
    QCOMPARE(rotate->textLabels().size(), 1);
    QCOMPARE(rotate->textLabels().constFirst()->text(), u"Rotate"_s);
    QCOMPARE(f.entry(u"newFolderAction"_s)->textLabels().constFirst()->text(), u"Folders"_s);
    // The citation pair has no common label, so each of its two buttons carries its own.
    QCOMPARE(f.entry(u"sendCitationAction"_s)->textLabels().size(), 2);
}

void TestMainToolBar::textLabelsFollowTheStoredChoice_data()
{
    QTest::addColumn<bool>("stored");
    QTest::newRow("shown") << true;
    QTest::newRow("hidden") << false;
}

void TestMainToolBar::textLabelsFollowTheStoredChoice()
{
    QFETCH(bool, stored);
    Settings::global()->setValue(Settings::Toolbar_ShowText, stored);
    Fixture f;
    // Taken after the setting was stored and the bar built, so that a difference can come only
    // from loadSettings.
    const quint64 revision = Settings::global()->revision();
    f.bar->loadSettings();
    // Reading the choice writes nothing back.
    QCOMPARE(Settings::global()->revision(), revision);
    // Twelve single commands and the search field give 13, the rotate, zoom and folder pairs add
    // 3, and the citation pair adds 2.
    const int labels = 18; // one per single entry, one per labelled pair, two for the citation
    QCOMPARE(shownLabels(f), stored ? labels : 0);
    QCOMPARE(f.bar->showTextAction()->isChecked(), stored);
    QVERIFY(f.layoutMenu.actions().contains(f.bar->showTextAction()));

    // One trigger has to do both: turn the labels round at once and store the new choice. From a
    // stored true it leaves no labels and a stored false.
    f.bar->showTextAction()->trigger();
    QCOMPARE(shownLabels(f), stored ? 0 : labels);
    QCOMPARE(Settings::global()->value(Settings::Toolbar_ShowText).toBool(), !stored);
}

void TestMainToolBar::contextMenuSwitchesTheText()
{
    Settings::global()->setValue(Settings::Toolbar_ShowText, true);
    Fixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    f.bar->loadSettings();
    // Emitting the signal directly takes the place of a right click, which avoids depending on how
    // the platform turns a click into a menu request.
    Q_EMIT f.toolBar()->customContextMenuRequested(QPoint(5, 5));
    QMenu *menu = f.bar->contextMenu();
    // Waits in the event loop, as a popup need not be on screen at once.
    QTRY_VERIFY(menu->isVisible());
    QCOMPARE(menu->objectName(), u"mainWindowToolbarContextMenu"_s);
    QCOMPARE(menu->actions().size(), 1);
    QAction *showText = menu->actions().constFirst();
    QCOMPARE(showText->text(), u"Show Text"_s);
    QVERIFY(showText->isCheckable());
    menu->close();
    showText->trigger();
    QCOMPARE(shownLabels(f), 0);
    QVERIFY(!Settings::global()->value(Settings::Toolbar_ShowText).toBool());
}

void TestMainToolBar::entriesKeepInStepWithTheirActions_data()
{
    QTest::addColumn<QString>("actionName");
    QTest::addColumn<QString>("entryName");
    QTest::addColumn<int>("position");

    QTest::newRow("single") << u"synchronizeAction"_s << u"synchronizeAction"_s << 0;
    QTest::newRow("labelled pair, first") << u"zoomOutAction"_s << u"zoomOutAction"_s << 0;
    // The action to change, the name of the entry that holds it and its place there are separate
    // columns, because RemoveCollectionAction is the second button of an entry named after
    // newFolderAction.
    QTest::newRow("labelled pair, second")
        << u"RemoveCollectionAction"_s << u"newFolderAction"_s << 1;
    QTest::newRow("unlabelled pair") << u"cancelCitationAction"_s << u"sendCitationAction"_s << 1;
}

void TestMainToolBar::entriesKeepInStepWithTheirActions()
{
    QFETCH(QString, actionName);
    QFETCH(QString, entryName);
    QFETCH(int, position);

    Fixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QAction *action = f.actions.value(actionName);
    ToolBarActionWidget *entry = f.entry(entryName);
    QVERIFY(entry);
    QWidget *button = entry->buttons().at(position);
    // With two labels each belongs to the button at the same place. With one, the label at 0
    // serves the whole entry, whether it holds one button or two.
    const bool labelPerAction = entry->textLabels().size() > 1;
    QLabel *label = entry->textLabels().at(labelPerAction ? position : 0);

    action->setEnabled(false);
    QVERIFY(!button->isEnabled());
    // A lone label stays enabled when an action is disabled, also in an entry with a single
    // command. Only a label that belongs to one button of a pair goes grey with it.
    QCOMPARE(label->isEnabled(), !labelPerAction);
    QVERIFY(!label->isHidden());
    action->setEnabled(true);
    QVERIFY(button->isEnabled());

    // Comes before setChecked, since none of the four actions is checkable when the fixture makes
    // it.
    action->setCheckable(true);
    action->setChecked(true);
    QVERIFY(qobject_cast<QToolButton *>(button)->isChecked());

    // One hidden action hides the whole entry; showing it again brings the entry back.
    action->setVisible(false);
    // The action that stands for the entry in the bar changes at once. The widget follows through
    // the bar's layout, so the next check polls for it.
    QVERIFY(!entry->toolBarAction()->isVisible());
    QTRY_VERIFY(entry->isHidden());
    QVERIFY(button->isHidden());
    if (labelPerAction)
        QVERIFY(label->isHidden());
    action->setVisible(true);
    QVERIFY(entry->toolBarAction()->isVisible());
    QTRY_VERIFY(!entry->isHidden());
    QVERIFY(!button->isHidden());
    QVERIFY(!label->isHidden());
}

void TestMainToolBar::viewerToolsExcludeOneAnother()
{
    Fixture f;
    f.actions.value(u"panAction"_s)->setChecked(true);
    // This command has no entry in the bar and still belongs to the group, so switching it on must
    // release panAction.
    f.actions.value(u"removeAnnotationAction"_s)->setChecked(true);
    QVERIFY(!f.actions.value(u"panAction"_s)->isChecked());
    f.actions.value(u"highlightAction"_s)->setChecked(true);
    QVERIFY(!f.actions.value(u"removeAnnotationAction"_s)->isChecked());
    // Commands outside the group are left alone.
    f.actions.value(u"fullScreenAction"_s)->setChecked(true);
    QVERIFY(f.actions.value(u"highlightAction"_s)->isChecked());
}

void TestMainToolBar::sharedCommandsShowThroughTheirProxies()
{
    QMainWindow window;
    // Declared after the window and so destroyed first. In the other order the window could delete
    // it as a child although it lives on the stack.
    MainToolBar bar(nullptr, new SearchField_qt(&window), &window);
    MainToolBarBase::ActionTable table;
    auto *restore = new SharingAction(u"Restore"_s, &window);
    restore->setObjectName(u"restoreDocumentAction"_s);
    auto *select = new SharingAction(u"Select"_s, &window);
    select->setObjectName(u"selectAction"_s);
    select->setCheckable(true);
    // Only two commands are given, so populateToolBar also has to cope with a table that lacks the
    // others.
    table.insert(MainToolBar::RestoreDocument, restore);
    table.insert(MainToolBar::Select, select);
    bar.populateToolBar(table);

    auto *toolBar = qobject_cast<QToolBar *>(bar.qtWidget());
    // The lookup gives null if the bar never asked for a proxy, or asked on behalf of another
    // widget.
    const QAction *proxy = restore->m_proxies.value(toolBar);
    QVERIFY(proxy);
    // The name is built from the proxy's object name, which shows that the entry was made from the
    // proxy and not from the shared command.
    auto *entry
        = toolBar->findChild<ToolBarActionWidget *>(u"restoreDocumentActionProxyToolBarEntry"_s);
    QVERIFY(entry);
    QCOMPARE(qobject_cast<QToolButton *>(entry->buttons().constFirst())->defaultAction(), proxy);
    // The tool group holds the command itself.
    QVERIFY(select->actionGroup());
    // Grouping the proxies as well would put the exclusion in two places. The group holds the
    // command, and the proxy stays outside.
    QVERIFY(!select->m_proxies.value(toolBar)->actionGroup());
}

void TestMainToolBar::fullScreenRevealsAtTheTopEdge()
{
    Fixture f;
    f.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window));
    QToolBar *toolBar = f.toolBar();
    QVERIFY(toolBar->isVisible());

    f.hover(2); // not in full screen: nothing happens
    QVERIFY(toolBar->isVisible());
    f.bar->setFullScreenMode(true);
    QVERIFY(f.bar->isFullScreenMode());
    QVERIFY(toolBar->isHidden());

    // Row 5 is just too low and row 4 is the lowest that reveals the bar.
    f.hover(5);
    QVERIFY(toolBar->isHidden());
    f.hover(4);
    QVERIFY(toolBar->isVisible());
    // QRect::bottom() is the last row inside the bar, top plus height minus 1, in the window
    // coordinates that hover uses.
    const int bottom = toolBar->geometry().bottom();
    // Makes sure that bottom - 1 lies below row 5, which did not reveal the hidden bar. The next
    // check then proves that a revealed bar stays for its whole height, not just for the top edge.
    QVERIFY(bottom > 6);
    f.hover(bottom - 1);
    QVERIFY(toolBar->isVisible());
    // The last row already counts as outside, so the bar hides here and not one row further down.
    f.hover(bottom);
    QVERIFY(toolBar->isHidden());

    f.hover(0);
    QVERIFY(toolBar->isVisible());
    f.bar->setFullScreenMode(true); // already on: the revealed bar stays
    QVERIFY(toolBar->isVisible());

    f.bar->setFullScreenMode(false);
    // Well below the bar, where the pointer would have hidden it in full screen. Outside full
    // screen it must stay.
    f.hover(bottom + 20);
    QVERIFY(toolBar->isVisible());
    f.window.grab().save(QCoreApplication::applicationDirPath() + u"/maintoolbar.png"_s);
}

QUILLERY_SANDBOXED_TEST_MAIN(TestMainToolBar)
#include "tst_MainToolBar.moc"
