#pragma once

#include "ActionStateManager.h"

#include <QList>

#include <optional>

class QAction;
struct MainWindowActionSet;

// The main window's rules for its commands and the flags it derives from the selection. The
// window owns the manager and the actions and calls these.
namespace MainWindowActionStates {

// Registers the window's groups; called once. Hides the viewer's print command for good and
// the paper finder unless its feature is on. Evaluates nothing.
void setup(ActionStateManager &manager, const MainWindowActionSet &actions);

// A group of actions visible exactly when every one of flags is set.
void addActionGroup(
    ActionStateManager &manager, const QList<QAction *> &actions, ActionStateManager::States flags);

// Sets the four view-mode flags, one evaluation each, ending with only mode's flag set.
// mode is a MainWindow::ViewMode: 0 library, 1 viewer, 2 trash, 3 web view.
void setViewMode(ActionStateManager &manager, int mode);

struct SelectionInput
{
    bool deduplicationViewVisible = false;
    // Of the duplicate-check view: its current item is a real document.
    bool currentItemIsRealDocument = false;
    // In the documents view.
    int selectedCount = 0;
    // Filter::documentRemovalType() of the current collection; unset without one.
    std::optional<int> removalType;
};

struct SelectionFlags
{
    bool removable = false;
    bool removableFromCollection = false;
    bool selected = false;
    bool multipleSelected = false;
    // Unset: the delete key of the documents view keeps its state.
    std::optional<bool> deleteKeyEnabled;
};

SelectionFlags selectionFlags(const SelectionInput &input);
// One evaluation per flag: removable, removable from collection, selected, multiple.
void applySelectionFlags(ActionStateManager &manager, const SelectionFlags &flags);

} // namespace MainWindowActionStates
