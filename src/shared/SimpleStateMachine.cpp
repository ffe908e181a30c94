#include "SimpleStateMachine.h"

#include "logging.h"

#include <QMetaObject>
#include <QObject>

SimpleStateMachine::SimpleStateMachine(int initialState)
{
    m_activeStates.append(initialState);
}

SimpleStateMachine::~SimpleStateMachine() = default;

void SimpleStateMachine::addEventTransition(QEvent::Type type, int fromState, int toState)
{
    m_transitions.append(Transition { type, fromState, toState });
}

void SimpleStateMachine::addTrigger(
    int state, QFlags<SimpleStateMachine::TriggerType> types, QObject *object, const char *member)
{
    m_triggers.append(Trigger { state, types, object, member });
}

void SimpleStateMachine::bind(
    int state, QObject *object, const char *property, const QVariant &value)
{
    m_propertyBindings.append(PropertyBinding { state, object, property, value });
}

bool SimpleStateMachine::processEvent(QEvent *event)
{
    bool taken = false;
    // A copy: a trigger may add transitions. Active states are looked at afresh per transition,
    // so one event can follow a chain added in that order.
    const QVector<Transition> transitions = m_transitions;
    for (const Transition &transition : transitions) {
        if (transition.eventType != event->type() || !isStateActive(transition.fromState))
            continue;
        exitState(transition.fromState);
        enterState(transition.toState);
        taken = true;
    }
    return taken;
}

bool SimpleStateMachine::isStateActive(int state) const
{
    return m_activeStates.contains(state);
}

QVector<int> SimpleStateMachine::activeStates() const
{
    return m_activeStates;
}

void SimpleStateMachine::enterState(int state)
{
    if (isStateActive(state))
        return;
    m_activeStates.append(state);
    const QVector<PropertyBinding> bindings = m_propertyBindings;
    for (const PropertyBinding &binding : bindings) {
        if (binding.state != state)
            continue;
        if (!binding.object->setProperty(binding.property, binding.value)) {
            qCWarning(lcShared) << "Failed to assign value" << binding.value.toString()
                                << "to property" << binding.property << "of" << binding.object;
        }
    }
    applyTriggers(state, OnEnter);
}

void SimpleStateMachine::exitState(int state)
{
    const int index = m_activeStates.indexOf(state);
    if (index < 0)
        return;
    m_activeStates.remove(index);
    applyTriggers(state, OnExit);
}

void SimpleStateMachine::applyTriggers(int state, SimpleStateMachine::TriggerType type)
{
    const QVector<Trigger> triggers = m_triggers;
    for (const Trigger &trigger : triggers) {
        if (trigger.state != state || !trigger.types.testFlag(type))
            continue;
        if (!QMetaObject::invokeMethod(trigger.object, trigger.member, Qt::AutoConnection)) {
            qCWarning(lcShared)
                << "void SimpleStateMachine::applyTriggers(int, SimpleStateMachine::TriggerType)"
                << "failed to invoke" << trigger.member << "on" << trigger.object;
        }
    }
}
