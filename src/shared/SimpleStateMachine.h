#pragma once

#include <QEvent>
#include <QFlags>
#include <QVariant>
#include <QVector>

class QObject;

// Visual states of a widget as integers, moved by event types; entering or leaving a state sets
// properties and invokes members. The objects named are not owned and must outlive the machine.
// Used on its owner's thread.
class SimpleStateMachine
{
public:
    enum TriggerType {
        OnEnter = 1,
        OnExit = 2,
    };
    Q_DECLARE_FLAGS(TriggerTypes, TriggerType)

    struct PropertyBinding
    {
        int state = 0;
        QObject *object = nullptr;
        const char *property = nullptr;
        QVariant value;
    };

    struct Transition
    {
        QEvent::Type eventType = QEvent::None;
        int fromState = 0;
        int toState = 0;
    };

    struct Trigger
    {
        int state = 0;
        QFlags<TriggerType> types;
        QObject *object = nullptr;
        // A slot or invokable method, without its parameter list.
        const char *member = nullptr;
    };

    // The initial state is active; its bindings and triggers are not applied.
    explicit SimpleStateMachine(int initialState);
    virtual ~SimpleStateMachine();

    void addEventTransition(QEvent::Type type, int fromState, int toState);
    void addTrigger(int state, QFlags<SimpleStateMachine::TriggerType> types, QObject *object,
        const char *member);
    // property must have static storage.
    void bind(int state, QObject *object, const char *property, const QVariant &value);

    // True when at least one transition was taken.
    virtual bool processEvent(QEvent *event);
    bool isStateActive(int state) const;
    QVector<int> activeStates() const;

    void enterState(int state);
    void exitState(int state);
    void applyTriggers(int state, SimpleStateMachine::TriggerType type);

private:
    QVector<PropertyBinding> m_propertyBindings;
    QVector<Transition> m_transitions;
    QVector<int> m_activeStates;
    QVector<Trigger> m_triggers;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(SimpleStateMachine::TriggerTypes)
