#pragma once

#include <QFlags>

#include <memory>
#include <vector>

class ActionStateGroup;

// Shows, hides, enables and disables the main window's commands from a set of state flags.
// Whoever changes a fact sets or clears its flag; the declared groups then recompute every
// command they name from the flags alone. GUI thread only.
class ActionStateManager final
{
public:
    enum State {
        LibraryModeState = 0x0001,
        ViewerModeState = 0x0002,
        TrashModeState = 0x0004,
        WebViewModeState = 0x0008,
        DocumentsSelectedState = 0x0010,
        MultipleDocumentsSelectedState = 0x0020,
        DocumentsRemovableState = 0x0040,
        CitationPendingState = 0x0080,
        CollectionSelectedState = 0x0100,
        WritableGroupState = 0x0200,
        RemovableFromCollectionState = 0x0400,
        DeduplicationState = 0x0800,
        CollectionNotEmptyState = 0x1000,
        // The selected entry is a folder or group of the user's, not a built-in collection.
        CollectionRenamableState = 0x2000,
        CollectionRemovableState = 0x4000,
    };
    Q_DECLARE_FLAGS(States, State)

    enum OutputState {
        Visible = 1,
        Enabled = 2,
    };
    Q_DECLARE_FLAGS(OutputStates, OutputState)

    ActionStateManager();
    ~ActionStateManager();
    Q_DISABLE_COPY_MOVE(ActionStateManager)

    // Adding a group evaluates nothing; the next change of the state, or update(), does.
    void addStateGroup(std::unique_ptr<ActionStateGroup> group);

    States currentState() const { return m_currentState; }
    // Evaluates only when the state differs from the current one.
    void setCurrentState(States state);
    void setStateEnabled(States flags, bool enabled);
    // Evaluates every group against the current state again; nothing while no flag is set.
    void update();

private:
    void evaluate();

    States m_currentState;
    std::vector<std::unique_ptr<ActionStateGroup>> m_groups;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ActionStateManager::States)
Q_DECLARE_OPERATORS_FOR_FLAGS(ActionStateManager::OutputStates)
