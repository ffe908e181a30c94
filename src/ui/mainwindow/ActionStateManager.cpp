#include "ActionStateManager.h"

#include "ActionStateGroup.h"

#include <QAction>
#include <QHash>

#include <optional>

namespace {

// What the groups decided for one action, so far.
struct Outputs
{
    std::optional<bool> visible;
    std::optional<bool> enabled;
};

// Results of different groups for the same output are joined by AND.
void combine(std::optional<bool> &slot, bool value)
{
    slot = slot.value_or(true) && value;
}

} // namespace

ActionStateManager::ActionStateManager() = default;

ActionStateManager::~ActionStateManager() = default;

void ActionStateManager::addStateGroup(std::unique_ptr<ActionStateGroup> group)
{
    if (group)
        m_groups.push_back(std::move(group));
}

void ActionStateManager::setCurrentState(States state)
{
    if (state == m_currentState)
        return;
    m_currentState = state;
    evaluate();
}

void ActionStateManager::setStateEnabled(States flags, bool enabled)
{
    setCurrentState(enabled ? m_currentState | flags : m_currentState & ~flags);
}

void ActionStateManager::update()
{
    // As if the state were cleared and set again: with no flag set there is no change.
    if (m_currentState == States())
        return;
    evaluate();
}

// Each evaluation starts from nothing, so the result depends on the flags alone; only the
// properties whose value changes are written, so unchanged actions emit no change signal.
void ActionStateManager::evaluate()
{
    QHash<QAction *, Outputs> table;
    for (const std::unique_ptr<ActionStateGroup> &group : m_groups) {
        const OutputStates mask = group->outputStateMask();
        const OutputStates result = group->apply(m_currentState);
        const QList<QAction *> actions = group->actions();
        for (QAction *action : actions) {
            Outputs &outputs = table[action];
            if (mask & Visible)
                combine(outputs.visible, result.testFlag(Visible));
            if (mask & Enabled)
                combine(outputs.enabled, result.testFlag(Enabled));
        }
    }

    for (auto it = table.cbegin(); it != table.cend(); ++it) {
        QAction *action = it.key();
        const Outputs &outputs = it.value();
        if (outputs.visible && action->isVisible() != *outputs.visible)
            action->setVisible(*outputs.visible);
        // A hidden action always reports itself disabled; it must still keep the enabled state
        // it is to show with. Setting an unchanged value emits nothing.
        if (outputs.enabled && (action->isEnabled() != *outputs.enabled || !action->isVisible()))
            action->setEnabled(*outputs.enabled);
    }
}
