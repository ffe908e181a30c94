#include <ui/mainwindow/ActionStateManager.h>
#include <ui/mainwindow/MainWindowActionSet.h>
#include <ui/mainwindow/MainWindowActionStates.h>

#include <QAction>
#include <QHash>
#include <QTest>

#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

using A = ActionFactory;
using S = ActionStateManager;
namespace States = MainWindowActionStates;

// The window's actions, each reachable by a name: the factory identifier, or the form's member
// name. Recommend exists twice, as in the window.
class WindowActions
{
public:
    // paperFinder is passed on as set.paperFinderEnabled; a test that doesn't care about it gets
    // the default, off.
    explicit WindowActions(bool paperFinder = false)
    {
        // Pairs rather than a map keyed by identifier, because A::Recommend occurs twice. Each
        // name must be unique: it is the lookup key, and a repeated one would hide the earlier
        // action from operator[].
        const std::pair<A::Action, const char *> commands[] = {
            { A::NewDocument, "NewDocument" },
            { A::AddFiles, "AddFiles" },
            { A::AddFolder, "AddFolder" },
            { A::AddEntryManually, "AddEntryManually" },
            { A::EmptyTrash, "EmptyTrash" },
            { A::RemoveDocument, "RemoveDocument" },
            { A::RemoveDocumentTrashContext, "RemoveDocumentTrashContext" },
            { A::RestoreDocument, "RestoreDocument" },
            { A::RemoveFromFolder, "RemoveFromFolder" },
            { A::NewFolder, "NewFolder" },
            { A::NewGroup, "NewGroup" },
            { A::RemoveCollection, "RemoveCollection" },
            { A::RenameFolder, "RenameFolder" },
            { A::SendEmailLibrary, "SendEmailLibrary" },
            { A::Synchronize, "Synchronize" },
            { A::Recommend, "Recommend" },
            { A::Recommend, "RecommendCollection" },
            { A::CatalogSearch, "CatalogSearch" },
            { A::FindNext, "FindNext" },
            { A::SendCitation, "SendCitation" },
            { A::CancelCitation, "CancelCitation" },
            { A::Zoom, "Zoom" },
            { A::Highlight, "Highlight" },
            { A::AddNote, "AddNote" },
            { A::RemoveAnnotation, "RemoveAnnotation" },
            { A::Paste, "Paste" },
            { A::ViewerSendEmail, "ViewerSendEmail" },
        };
        // Both Recommend entries go through addCommand under the same identifier but as separate
        // QAction objects, so a rule that reaches just one of them shows up in the rows for
        // "Recommend" and "RecommendCollection".
        for (const auto &[id, name] : commands)
            set.addCommand(id, make(name));

        set.actionViewerExport = make("actionViewerExport");
        set.actionViewerPrint = make("actionViewerPrint");
        set.actionCloseViewerTab = make("actionCloseViewerTab");
        set.actionGoDown = make("actionGoDown");
        set.actionExport = make("actionExport");
        set.actionRenameDocumentFiles = make("actionRenameDocumentFiles");
        set.actionSend_by_E_Mail = make("actionSend_by_E_Mail");
        set.actionCopyAs = make("actionCopyAs");
        set.actionManualMerge = make("actionManualMerge");
        set.actionEmptyTrash = make("actionEmptyTrash");
        set.actionImportFile = make("actionImportFile");
        set.actionImportFolder = make("actionImportFolder");
        set.actionManualEntry = make("actionManualEntry");
        set.actionImportMenu = make("actionImportMenu");
        set.actionWatchFolder = make("actionWatchFolder");
        set.actionDeduplication = make("actionDeduplication");
        set.actionFindPaper = make("actionFindPaper");
        set.menuGo = make("menuGo");
        set.editMenuSeparator = make("editMenuSeparator");
        set.markAsMenu = make("markAsMenu");
        // This field takes a list; one element is enough to see whether the rules reach the
        // actions in it.
        set.toolBarViewerActions = { make("toolBarViewerAction") };
        set.paperFinderEnabled = paperFinder;

        // Has to come last: setup is given the set as it stands here, so an action or the
        // paperFinderEnabled value assigned afterwards would not be in what it receives.
        States::setup(manager, set);
    }

    // Returns nullptr for an unknown name, as QHash::value does, so a misspelt name in a test row
    // needs a null check before use; rules() does that.
    QAction *operator[](const QString &name) const { return m_actions.value(name); }

    MainWindowActionSet set;
    ActionStateManager manager;

private:
    // Creates an action and registers it under name in one step, so that whatever is put in the
    // set can also be found by operator[].
    QAction *make(const char *name)
    {
        auto *action = new QAction(&m_owner); // owned by m_owner
        m_actions.insert(QString::fromLatin1(name), action);
        return action;
    }

    // Parent of every action made here, so they are deleted along with the WindowActions; pointers
    // obtained from operator[] must not outlive it.
    QObject m_owner;
    QHash<QString, QAction *> m_actions;
};

// A hidden action reports itself disabled: what matters is how it comes back.
bool isEnabledWhenShown(QAction *action)
{
    // The old visibility is put back at the end, so the probe leaves the action as it found it.
    // For Zoom in the library the action is hidden and isEnabled() alone would say false; shown
    // for a moment, it reports the true that the row expects.
    const bool visible = action->isVisible();
    action->setVisible(true);
    const bool enabled = action->isEnabled();
    action->setVisible(visible);
    return enabled;
}

// Short names for the flags, combined with | in the rows below. The first four are the view modes,
// and a row uses exactly one of them.
const S::States library = S::LibraryModeState;
const S::States viewer = S::ViewerModeState;
const S::States trash = S::TrashModeState;
const S::States webView = S::WebViewModeState;
const S::States selected = S::DocumentsSelectedState;
// Includes the plain selected flag as well, since two selected documents also satisfy rules that
// ask for at least one.
const S::States multiple = S::DocumentsSelectedState | S::MultipleDocumentsSelectedState;
const S::States writable = S::WritableGroupState;
const S::States fromCollection = S::RemovableFromCollectionState;
const S::States duplicates = S::DeduplicationState;
const S::States renamable = S::CollectionRenamableState;
const S::States removable = S::CollectionRemovableState;

} // namespace

class TestMainWindowActionStates : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test runs each private slot as a test, except that a slot ending in _data is called first
    // to fill the table for the slot it is named after. Renaming one of a pair without the other
    // breaks the link.
    void rules_data();
    void rules();
    void hiddenFormActions_data();
    void hiddenFormActions();
    void viewModeLeavesOneModeFlag_data();
    void viewModeLeavesOneModeFlag();
    void selectionFlags_data();
    void selectionFlags();
    void duplicateViewDropsTheHiddenListsSelection();
};

void TestMainWindowActionStates::rules_data()
{
    // The columns must be added in the order in which the row lambda streams its values, and under
    // the names that rules() fetches. The two bool columns have the same type, so swapping them
    // would go unnoticed by Qt's type check.
    QTest::addColumn<S::States>("state");
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("enabled");

    // The last two arguments are visible, then enabled. Enabled is the value the action has once
    // shown, so "false, true" describes a hidden action that would come back usable.
    const auto row
        = [](const char *name, S::States state, const char *command, bool visible, bool enabled) {
              QTest::newRow(name) << state << QString::fromLatin1(command) << visible << enabled;
          };

    // Viewer commands show only in the viewer; annotating also needs a writable group.
    row("viewer command in viewer", viewer, "Zoom", true, true);
    row("viewer command in library", library, "Zoom", false, true);
    row("Go menu in library", library, "menuGo", false, true);
    row("toolbar's viewer action in viewer", viewer, "toolBarViewerAction", true, true);
    row("find next in trash", trash, "FindNext", false, true);
    row("separator in viewer", viewer, "editMenuSeparator", true, true);
    row("note in viewer, writable", viewer | writable, "AddNote", true, true);
    row("note in viewer, read-only", viewer, "AddNote", true, false);
    // The mode decides only whether AddNote is visible; the writable group alone decides whether
    // it is enabled, hence hidden but enabled here.
    row("note in library, writable", library | writable, "AddNote", false, true);

    // Deleting needs the library with a selection in a writable group.
    row("delete, all met", library | selected | writable, "RemoveDocument", true, true);
    row("delete, no selection", library | writable, "RemoveDocument", true, false);
    row("delete, read-only", library | selected, "RemoveDocument", true, false);
    // The web view keeps the command on screen but disabled, even with a selection and a writable
    // group, while the trash in the next row hides it too.
    row("delete in web view", webView | selected | writable, "RemoveDocument", true, false);
    row("delete in trash", trash | selected | writable, "RemoveDocument", false, false);
    row("remove from collection, all met", library | selected | writable | fromCollection,
        "RemoveFromFolder", true, true);
    row("remove from collection, not a folder", library | selected | writable, "RemoveFromFolder",
        true, false);
    row("remove from collection in trash", trash | selected | writable | fromCollection,
        "RemoveFromFolder", false, false);
    // Sharing, unlike deleting, does not need the writable flag.
    row("share, read-only", library | selected, "SendEmailLibrary", true, true);
    row("share in viewer", viewer | selected, "SendEmailLibrary", false, false);

    // Collection commands show in the library and the web view.
    row("new folder in web view", webView, "NewFolder", true, true);
    // Hidden by the mode alone: nothing disables it, so it is ready again on leaving the trash.
    row("new group in trash", trash, "NewGroup", false, true);
    // Renaming needs both flags: renamable without writable fails here, and writable without
    // renamable fails two rows further down.
    row("rename collection, read-only", library | renamable, "RenameFolder", true, false);
    row("rename collection, writable", library | writable | renamable, "RenameFolder", true, true);
    // A built-in collection (All Documents) is neither renamed nor removed.
    row("rename built-in collection", library | writable, "RenameFolder", true, false);
    row("remove collection", library | writable | removable, "RemoveCollection", true, true);
    row("remove built-in collection", library | writable, "RemoveCollection", true, false);

    // Adding documents needs a writable group and no duplicate set on screen.
    row("add button, writable", library | writable, "NewDocument", true, true);
    row("add button, duplicates", library | writable | duplicates, "NewDocument", true, false);
    row("add button in viewer", viewer | writable, "NewDocument", false, true);
    row("add files, duplicates", library | writable | duplicates, "AddFiles", true, false);
    row("add entry, read-only", library, "AddEntryManually", true, false);
    // AddFolder differs from AddFiles: a duplicate set on screen leaves it enabled, and only a
    // missing writable group disables it. The menu's actionImportFolder is disabled in the very
    // same state, so the two must not be assumed to share a rule.
    row("add folder, duplicates", library | writable | duplicates, "AddFolder", true, true);
    row("add folder, read-only", library, "AddFolder", true, false);
    row("mark as, read-only", library | selected, "markAsMenu", true, false);
    // The form's import actions stay visible in the viewer, where the NewDocument button is
    // hidden.
    row("import file in viewer", viewer | writable, "actionImportFile", true, true);
    row("import folder, duplicates", library | writable | duplicates, "actionImportFolder", true,
        false);
    row("manual entry in trash", trash | writable, "actionManualEntry", false, true);
    row("import menu in web view", webView, "actionImportMenu", false, true);
    row("watch folder in viewer", viewer, "actionWatchFolder", true, true);
    row("synchronize in trash", trash, "Synchronize", false, true);

    row("duplicate check in library", library, "actionDeduplication", true, true);
    // Visible in both modes, but the web view disables it.
    row("duplicate check in web view", webView, "actionDeduplication", true, false);

    // Commands on the selection.
    row("export with selection", trash | selected, "actionExport", true, true);
    row("export without", library, "actionExport", true, false);
    row("rename files without", library, "actionRenameDocumentFiles", true, false);
    row("send by e-mail with selection", library | selected, "actionSend_by_E_Mail", true, true);
    // The viewer's paper is what they work on there.
    row("export in viewer", viewer, "actionExport", true, true);
    row("rename files in viewer", viewer, "actionRenameDocumentFiles", true, true);
    row("send by e-mail in viewer", viewer, "actionSend_by_E_Mail", true, true);
    row("copy as in viewer", viewer, "actionCopyAs", true, true);
    row("copy as without selection", library, "actionCopyAs", true, false);

    // Merging needs two documents, or a duplicate set, in a writable group.
    row("merge one", library | selected | writable, "actionManualMerge", true, false);
    row("merge two", library | multiple | writable, "actionManualMerge", true, true);
    // No document is selected here: the duplicates flag stands in for the two-document selection.
    // The writable group is still required.
    row("merge duplicates", library | writable | duplicates, "actionManualMerge", true, true);
    row("merge two, read-only", library | multiple, "actionManualMerge", true, false);
    row("merge in viewer", viewer | multiple | writable, "actionManualMerge", true, true);
    // The web view only hides merging; its enabling conditions are met, so it is enabled once
    // shown.
    row("merge in web view", webView | multiple | writable, "actionManualMerge", false, true);

    // The trash's own commands.
    row("empty trash in trash", trash | S::CollectionNotEmptyState, "EmptyTrash", true, true);
    // Emptying a trash with nothing in it does nothing: no rule drives their enabling.
    row("empty trash, nothing in it", trash, "EmptyTrash", true, true);
    row("empty trash menu, nothing in it", trash, "actionEmptyTrash", true, true);
    row("empty trash menu in library", library | S::CollectionNotEmptyState, "actionEmptyTrash",
        false, true);
    row("restore with selection", trash | selected, "RestoreDocument", true, true);
    row("restore without", trash, "RestoreDocument", true, false);
    row("delete for good with selection", trash | selected, "RemoveDocumentTrashContext", true,
        true);
    // The selection alone is not enough: outside the trash the command is disabled as well as
    // hidden.
    row("delete for good in library", library | selected, "RemoveDocumentTrashContext", false,
        false);

    // Recommendations: in the library, for a collection with documents.
    row("related, not empty", library | S::CollectionNotEmptyState, "Recommend", true, true);
    row("related, empty", library, "Recommend", true, false);
    row("collection's related, empty", library, "RecommendCollection", true, false);
    // The web view hides the command while the non-empty collection keeps it enabled; an empty
    // collection in the library does the reverse.
    row("related in web view", webView | S::CollectionNotEmptyState, "RecommendCollection", false,
        true);

    row("cite while pending", library | S::CitationPendingState, "SendCitation", true, true);
    // With no citation pending the cancel command is hidden, not disabled.
    row("cancel, nothing pending", library, "CancelCitation", false, true);

    // No group names it: left as it was.
    row("catalog search in trash", trash, "CatalogSearch", true, true);
}

void TestMainWindowActionStates::rules()
{
    QFETCH(S::States, state);
    QFETCH(QString, command);
    QFETCH(bool, visible);
    QFETCH(bool, enabled);

    // A new window for each row, so no state carries over from one to the next.
    WindowActions window;
    QAction *action = window[command];
    QVERIFY(action);
    window.manager.setCurrentState(state);
    QCOMPARE(action->isVisible(), visible);
    // Compared through the helper because a plain isEnabled() is false for every hidden action,
    // which would fail all rows expecting "false, true".
    QCOMPARE(isEnabledWhenShown(action), enabled);
}

void TestMainWindowActionStates::hiddenFormActions_data()
{
    QTest::addColumn<bool>("paperFinder");
    QTest::newRow("paper finder off") << false;
    QTest::newRow("paper finder on") << true;
}

void TestMainWindowActionStates::hiddenFormActions()
{
    QFETCH(bool, paperFinder);

    WindowActions window(paperFinder);
    // One window goes through all the states in turn, so the visibility must also survive the
    // changes between them. The print action stays hidden even in the viewer, where other viewer
    // commands appear.
    for (S::States state : { viewer, library, trash | selected }) {
        window.manager.setCurrentState(state);
        QVERIFY(!window[u"actionViewerPrint"_s]->isVisible());
        QCOMPARE(window[u"actionFindPaper"_s]->isVisible(), paperFinder);
    }
}

void TestMainWindowActionStates::viewModeLeavesOneModeFlag_data()
{
    // View modes are plain integers here; the rows show 0 as library, 1 as viewer, 2 as trash and
    // 3 as web view.
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<S::States>("modeFlags");

    QTest::newRow("library to viewer") << 0 << 1 << viewer;
    QTest::newRow("viewer to library") << 1 << 0 << library;
    QTest::newRow("library to trash") << 0 << 2 << trash;
    QTest::newRow("trash to web view") << 2 << 3 << webView;
}

void TestMainWindowActionStates::viewModeLeavesOneModeFlag()
{
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(S::States, modeFlags);

    WindowActions window;
    // A flag that is not a mode, set beforehand to show that setViewMode leaves it alone.
    window.manager.setStateEnabled(selected, true);
    States::setViewMode(window.manager, from);
    States::setViewMode(window.manager, to);
    // An exact comparison, so a mode flag left over from the first call fails it. For 0 to 1 the
    // state must be viewer | selected, with the library flag gone.
    QCOMPARE(window.manager.currentState(), modeFlags | selected);
    QCOMPARE(window[u"Zoom"_s]->isVisible(), to == 1);
}

void TestMainWindowActionStates::selectionFlags_data()
{
    QTest::addColumn<States::SelectionInput>("input");
    QTest::addColumn<States::SelectionFlags>("expected");

    // Input for the ordinary document list. In the rows below removalType is 1 for a folder, 2 for
    // a group, 3 for the trash and 0 where nothing can be removed; nullopt means there is no
    // collection.
    const auto list = [](int count, std::optional<int> removalType) {
        States::SelectionInput input;
        input.selectedCount = count;
        input.removalType = removalType;
        return input;
    };
    const auto duplicateView = [](bool realDocument) {
        States::SelectionInput input;
        input.deduplicationViewVisible = true;
        input.currentItemIsRealDocument = realDocument;
        // What the hidden document list still has selected plays no part.
        input.selectedCount = 3;
        // Together with the three selected documents this would give the "from collection" and
        // "multiple" flags in the ordinary list; the duplicate view rows expect both to be false.
        input.removalType = 1;
        return input;
    };
    // removable, from collection, selected, multiple, delete key
    const auto flags = [](bool removable, bool fromCollection, bool selected, bool multiple,
                           std::optional<bool> deleteKey) {
        // Filled by position, so the arguments follow the field order of SelectionFlags. Inside
        // this lambda the parameter names hide the state constants of the same names above.
        return States::SelectionFlags { removable, fromCollection, selected, multiple, deleteKey };
    };

    QTest::newRow("no collection, two selected")
        << list(2, std::nullopt) << flags(false, false, true, true, false);
    QTest::newRow("no removal here, one selected")
        << list(1, 0) << flags(false, false, true, false, false);
    // The "from collection" flag depends on the kind of collection alone and is set even with
    // nothing selected, whereas removable also needs a selection: type 1 with count 0 gives false,
    // true.
    QTest::newRow("folder, nothing selected")
        << list(0, 1) << flags(false, true, false, false, false);
    QTest::newRow("folder, one selected") << list(1, 1) << flags(true, true, true, false, true);
    QTest::newRow("group, two selected") << list(2, 2) << flags(true, false, true, true, true);
    QTest::newRow("trash, nothing selected")
        << list(0, 3) << flags(false, false, false, false, false);
    QTest::newRow("trash, five selected") << list(5, 3) << flags(true, false, true, true, true);
    // The current item counts as a selection of exactly one. The delete key is expected to be
    // nullopt, which differs from the false used in the list rows: no value is given at all.
    QTest::newRow("duplicate view, real document")
        << duplicateView(true) << flags(true, false, true, false, std::nullopt);
    QTest::newRow("duplicate view, no document")
        << duplicateView(false) << flags(false, false, false, false, std::nullopt);
}

void TestMainWindowActionStates::selectionFlags()
{
    QFETCH(States::SelectionInput, input);
    QFETCH(States::SelectionFlags, expected);

    const States::SelectionFlags flags = States::selectionFlags(input);
    QCOMPARE(flags.removable, expected.removable);
    QCOMPARE(flags.removableFromCollection, expected.removableFromCollection);
    QCOMPARE(flags.selected, expected.selected);
    QCOMPARE(flags.multipleSelected, expected.multipleSelected);
    QCOMPARE(flags.deleteKeyEnabled, expected.deleteKeyEnabled);

    ActionStateManager manager;
    // An unrelated flag is set first, so that the last check can show that applying the selection
    // flags does not replace the whole state. No actions are needed for this, so setup is not
    // called.
    manager.setCurrentState(S::CitationPendingState);
    States::applySelectionFlags(manager, flags);
    QCOMPARE(manager.currentState().testFlag(S::DocumentsRemovableState), expected.removable);
    QCOMPARE(manager.currentState().testFlag(S::RemovableFromCollectionState),
        expected.removableFromCollection);
    QCOMPARE(manager.currentState().testFlag(S::DocumentsSelectedState), expected.selected);
    QCOMPARE(manager.currentState().testFlag(S::MultipleDocumentsSelectedState),
        expected.multipleSelected);
    QVERIFY(manager.currentState().testFlag(S::CitationPendingState));
}

// Two documents selected in a folder, then the duplicate check opens without finding a set:
// neither "Remove from Collection" (it acts on the hidden list) nor merging may stay enabled.
void TestMainWindowActionStates::duplicateViewDropsTheHiddenListsSelection()
{
    WindowActions window;
    // Library mode and a writable group are what both commands need besides the selection, so the
    // checks below depend on the selection flags alone. Both are also visible in this mode, which
    // lets isEnabled() be used directly.
    window.manager.setCurrentState(library | writable);
    States::SelectionInput input;
    input.selectedCount = 2;
    input.removalType = 1;
    States::applySelectionFlags(window.manager, States::selectionFlags(input));
    QVERIFY(window[u"RemoveFromFolder"_s]->isEnabled());
    QVERIFY(window[u"actionManualMerge"_s]->isEnabled());

    // The count of 2 and removal type 1 stay in the input on purpose; only the view changes. The
    // flags must now be cleared, not just left unset: "multiple" and "from collection" are still
    // in the manager from the first call.
    input.deduplicationViewVisible = true;
    input.currentItemIsRealDocument = true;
    States::applySelectionFlags(window.manager, States::selectionFlags(input));
    QVERIFY(!window[u"RemoveFromFolder"_s]->isEnabled());
    QVERIFY(!window[u"actionManualMerge"_s]->isEnabled());
    // Deleting stays possible, because the real document in the duplicate view still sets the
    // selected flag.
    QVERIFY(window[u"RemoveDocument"_s]->isEnabled());
}

// Supplies main(). The .moc file is included afterwards because the Q_OBJECT class is declared in
// this source file rather than in a header.
QTEST_MAIN(TestMainWindowActionStates)
#include "tst_MainWindowActionStates.moc"
