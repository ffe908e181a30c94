#pragma once

#include "ActionStateManager.h"
#include "StatePredicate.h"

#include <QList>
#include <QPointer>

#include <memory>
#include <vector>

class QAction;

// Commands that follow the same rules: each predicate that matches the state contributes its
// outputs (visible, enabled). The group drives only the outputs some predicate names and owns
// its predicates, not its actions; an action deleted meanwhile is skipped.
class ActionStateGroup final
{
public:
    using Predicate = StatePredicate<ActionStateManager::States>;

    explicit ActionStateGroup(const QList<QAction *> &actions);
    ~ActionStateGroup();
    Q_DISABLE_COPY_MOVE(ActionStateGroup)

    void addPredicate(
        ActionStateManager::OutputStates outputs, std::unique_ptr<Predicate> predicate);
    void addVisiblePredicate(std::unique_ptr<Predicate> predicate);
    void addEnabledPredicate(std::unique_ptr<Predicate> predicate);

    // The outputs of every predicate that matches; several predicates of one output are joined
    // by OR.
    ActionStateManager::OutputStates apply(ActionStateManager::States state) const;

    QList<QAction *> actions() const;
    ActionStateManager::OutputStates outputStateMask() const { return m_outputStateMask; }

private:
    struct OutputStatePredicate
    {
        ActionStateManager::OutputStates outputs;
        std::unique_ptr<Predicate> predicate;
    };

    QList<QPointer<QAction>> m_actions;
    std::vector<OutputStatePredicate> m_predicates;
    ActionStateManager::OutputStates m_outputStateMask;
};
