/*
 * Turns the window's modes and selection into rules for which actions are shown and which are
 * enabled. setup registers groups of actions with the manager, each carrying flag conditions for
 * visibility, enabling or both. Later calls to setViewMode and applySelectionFlags change only the
 * manager's flags and touch no action directly. The selection side runs in two steps:
 * selectionFlags computes plain values from its input alone, and applySelectionFlags copies them
 * into the manager. An action may be listed in several groups, so all of them have to be read to
 * know what governs it.
 */
#include "MainWindowActionStates.h"

#include "ActionStateGroup.h"
#include "MainWindowActionSet.h"

#include <QAction>

#include <memory>

namespace MainWindowActionStates {

namespace {

using A = ActionFactory;
using S = ActionStateManager;
using Predicate = UnaryStatePredicate<ActionStateManager::States>;

std::unique_ptr<Predicate> allOf(S::States flags)
{
    return std::make_unique<Predicate>(Predicate::AllOf, flags);
}

std::unique_ptr<Predicate> anyOf(S::States flags)
{
    return std::make_unique<Predicate>(Predicate::AnyOf, flags);
}

std::unique_ptr<Predicate> noneOf(S::States flags)
{
    return std::make_unique<Predicate>(Predicate::NoneOf, flags);
}

// Collects factory commands and single actions into one list, leaving out what the window
// does not have.
class ActionList
{
public:
    explicit ActionList(const MainWindowActionSet &set)
        : m_set(set)
    {
    }

    ActionList &operator<<(A::Action id)
    {
        // An identifier the set does not hold yields an empty list, so naming such a command adds
        // nothing.
        const QList<QAction *> actions = m_set.command(id);
        for (QAction *action : actions)
            *this << action;
        return *this;
    }
    ActionList &operator<<(QAction *action)
    {
        // Both other overloads pass their entries through here, so this one check keeps null out
        // of the list. Duplicates are kept.
        if (action)
            m_actions.append(action);
        return *this;
    }
    ActionList &operator<<(const QList<QAction *> &actions)
    {
        for (QAction *action : actions)
            *this << action;
        return *this;
    }

    const QList<QAction *> &actions() const { return m_actions; }

private:
    // Held by reference, so the set has to outlive the list. The lists in setup are temporaries
    // that end with their statement.
    const MainWindowActionSet &m_set;
    QList<QAction *> m_actions;
};

// A group driving the outputs whose predicate is given.
void addGroup(ActionStateManager &manager, const ActionList &list,
    std::unique_ptr<Predicate> visible, std::unique_ptr<Predicate> enabled)
{
    // A null predicate is handed on as it is and stands for an output this group does not decide.
    auto group = std::make_unique<ActionStateGroup>(list.actions());
    group->addVisiblePredicate(std::move(visible));
    group->addEnabledPredicate(std::move(enabled));
    manager.addStateGroup(std::move(group));
}

} // namespace

// Sets a condition for visibility only; whether the actions are enabled is left to other groups.
void addActionGroup(ActionStateManager &manager, const QList<QAction *> &actions, S::States flags)
{
    auto group = std::make_unique<ActionStateGroup>(actions);
    group->addVisiblePredicate(allOf(flags));
    manager.addStateGroup(std::move(group));
}

void setup(ActionStateManager &manager, const MainWindowActionSet &set)
{
    const MainWindowActionSet &s = set;
    const auto list = [&s] { return ActionList(s); };

    addActionGroup(manager,
        (list() << A::FindNext << A::FindPrevious << s.menuGo << s.actionViewerExport
                << s.actionCloseViewerTab << s.actionGoToPageNumber << s.actionGoUp
                << s.actionGoDown << s.actionGoToFirstPage << s.actionGoToLastPage << A::FullScreen
                << A::ZoomOut << A::ZoomModeFitPage << A::ZoomModeFitWidth << A::ZoomModeCustom
                << A::Zoom << A::ZoomIn << A::RotateAnticlockwise << A::RotateClockwise << A::Pan
                << A::Select << A::Highlight << A::AddNote << A::RemoveAnnotation << A::Copy
                << A::Paste << s.editMenuSeparator << s.toolBarViewerActions << A::ViewerSendEmail)
            .actions(),
        S::ViewerModeState);

    // Printing from the viewer is not offered; the paper finder only with its feature on.
    if (s.actionViewerPrint)
        s.actionViewerPrint->setVisible(false);
    // Neither this action nor the viewer's print action is listed in a group below, so no rule
    // registered here shows it again.
    if (s.actionFindPaper && !s.paperFinderEnabled)
        s.actionFindPaper->setVisible(false);

    addActionGroup(manager,
        (list() << A::EmptyTrash << A::RestoreDocument << A::RemoveDocumentTrashContext
                << s.actionEmptyTrash)
            .actions(),
        S::TrashModeState);
    addActionGroup(manager, (list() << A::SendCitation << A::CancelCitation).actions(),
        S::CitationPendingState);

    // The order of the groups has no effect on the result.
    addGroup(manager, list() << A::RemoveDocument << A::RemoveFromFolder << A::SendEmailLibrary,
        anyOf(S::LibraryModeState | S::WebViewModeState),
        allOf(S::DocumentsSelectedState | S::LibraryModeState));
    addGroup(manager,
        list() << A::NewFolder << A::RemoveCollection << A::NewGroup << A::RenameFolder
               << A::NewDocument << s.actionDeduplication,
        anyOf(S::LibraryModeState | S::WebViewModeState), nullptr);
    // In the viewer these work on the paper in front, whatever the list behind it selects.
    addGroup(manager,
        list() << s.actionExport << s.actionRenameDocumentFiles << s.actionSend_by_E_Mail
               << s.actionCopyAs,
        nullptr, anyOf(S::DocumentsSelectedState | S::ViewerModeState));
    // The duplicate-check view never reports a multiple selection, see selectionFlags, so its own
    // state has to be an alternative here or merging would stay disabled in it.
    addGroup(manager, list() << s.actionManualMerge, nullptr,
        anyOf(S::MultipleDocumentsSelectedState | S::DeduplicationState));
    addGroup(manager, list() << A::RestoreDocument << A::RemoveDocumentTrashContext, nullptr,
        allOf(S::DocumentsSelectedState | S::TrashModeState));
    addGroup(manager,
        list() << s.actionImportFile << s.actionImportFolder << s.actionManualEntry
               << s.actionManualMerge << s.actionImportMenu << s.actionWatchFolder
               << A::Synchronize,
        anyOf(S::LibraryModeState | S::ViewerModeState), nullptr);
    addGroup(
        manager, list() << A::RemoveFromFolder, nullptr, allOf(S::RemovableFromCollectionState));
    addGroup(manager, list() << A::RenameFolder, nullptr, allOf(S::CollectionRenamableState));
    addGroup(manager, list() << A::RemoveCollection, nullptr, allOf(S::CollectionRemovableState));
    addGroup(manager,
        list() << s.actionManualEntry << s.actionImportFolder << s.actionImportFile
               << A::NewDocument << A::RemoveDocument << A::RemoveFromFolder << A::RenameFolder
               << A::AddFiles << A::AddFolder << A::AddEntryManually << s.markAsMenu
               << s.actionManualMerge << A::Highlight << A::AddNote << A::RemoveAnnotation,
        nullptr, allOf(S::WritableGroupState));
    addGroup(manager, list() << A::Recommend, anyOf(S::LibraryModeState),
        anyOf(S::CollectionNotEmptyState));
    addGroup(manager,
        list() << A::NewDocument << A::AddFiles << A::AddEntryManually << s.actionImportFile
               << s.actionImportFolder << s.actionManualEntry,
        nullptr, noneOf(S::DeduplicationState));
    // Together with the visibility rule above, this leaves the action shown but greyed out in the
    // web view.
    addGroup(manager, list() << s.actionDeduplication, nullptr, noneOf(S::WebViewModeState));
}

// A mode outside 0 to 3 clears all four flags. The flags change one after another: going from 0 to
// 1 passes through a moment with both viewer and library set, going from 1 to 0 through one with
// neither.
void setViewMode(ActionStateManager &manager, int mode)
{
    manager.setStateEnabled(S::ViewerModeState, mode == 1);
    manager.setStateEnabled(S::LibraryModeState, mode == 0);
    manager.setStateEnabled(S::TrashModeState, mode == 2);
    manager.setStateEnabled(S::WebViewModeState, mode == 3);
}

SelectionFlags selectionFlags(const SelectionInput &input)
{
    SelectionFlags flags;
    if (input.deduplicationViewVisible) {
        // The duplicate-check view has one current item. The flags of the hidden document
        // list do not carry over: "Remove from Collection" and merging would act on a
        // selection the user no longer sees.
        flags.removable = input.currentItemIsRealDocument;
        flags.selected = input.currentItemIsRealDocument;
        // The remaining flags keep their defaults: with 5 documents still selected in the hidden
        // list, multipleSelected stays false, and deleteKeyEnabled stays unset.
        return flags;
    }

    const int count = input.selectedCount;
    // An unset removal type and type 0 both rule out removal. Type 2 with 3 selected documents
    // gives removable true and removableFromCollection false.
    flags.removable = input.removalType.has_value() && *input.removalType != 0 && count > 0;
    // Comparing an unset optional with 1 gives false. The count plays no part: type 1 with nothing
    // selected still sets this flag, and the selection condition on RemoveFromFolder comes from
    // its own group in setup.
    flags.removableFromCollection = input.removalType == 1;
    flags.selected = count > 0;
    flags.multipleSelected = count > 1;
    flags.deleteKeyEnabled = flags.removable;
    return flags;
}

// deleteKeyEnabled is not passed to the manager; acting on it is left to the caller.
void applySelectionFlags(ActionStateManager &manager, const SelectionFlags &flags)
{
    manager.setStateEnabled(S::DocumentsRemovableState, flags.removable);
    manager.setStateEnabled(S::RemovableFromCollectionState, flags.removableFromCollection);
    manager.setStateEnabled(S::DocumentsSelectedState, flags.selected);
    manager.setStateEnabled(S::MultipleDocumentsSelectedState, flags.multipleSelected);
}

} // namespace MainWindowActionStates
