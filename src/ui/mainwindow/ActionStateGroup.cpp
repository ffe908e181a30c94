/*
 * Maps state flags to the visible and enabled outputs of a fixed list of actions; it only computes
 * them, and ActionStateManager writes them to the actions.
 */
#include "ActionStateGroup.h"

#include <QAction>

ActionStateGroup::ActionStateGroup(const QList<QAction *> &actions)
{
    m_actions.reserve(actions.size());
    for (QAction *action : actions)
        m_actions.append(action);
}

ActionStateGroup::~ActionStateGroup() = default;

void ActionStateGroup::addPredicate(
    ActionStateManager::OutputStates outputs, std::unique_ptr<Predicate> predicate)
{
    if (!predicate)
        return;
    m_predicates.push_back({ outputs, std::move(predicate) });
    // The mask separates "no" from "no opinion": with only an Enabled predicate that does not
    // match, apply returns nothing, the manager disables the actions and leaves their visibility
    // alone.
    m_outputStateMask |= outputs;
}

void ActionStateGroup::addVisiblePredicate(std::unique_ptr<Predicate> predicate)
{
    addPredicate(ActionStateManager::Visible, std::move(predicate));
}

void ActionStateGroup::addEnabledPredicate(std::unique_ptr<Predicate> predicate)
{
    addPredicate(ActionStateManager::Enabled, std::move(predicate));
}

ActionStateManager::OutputStates ActionStateGroup::apply(ActionStateManager::States state) const
{
    ActionStateManager::OutputStates result;
    for (const OutputStatePredicate &entry : m_predicates) {
        if (entry.predicate->match(state))
            result |= entry.outputs;
    }
    return result;
}

QList<QAction *> ActionStateGroup::actions() const
{
    QList<QAction *> result;
    result.reserve(m_actions.size());
    // The QPointer turns null when its action is deleted, so the returned raw pointers are valid
    // at this moment but should not be stored.
    for (const QPointer<QAction> &action : m_actions) {
        if (action)
            result.append(action.data());
    }
    return result;
}
