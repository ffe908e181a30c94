#pragma once

// A test of a set of state flags; State is a QFlags type.
template <typename State> class StatePredicate
{
public:
    virtual ~StatePredicate() = default;
    virtual bool match(State state) const = 0;
};

// Compares the state with one set of flags. An empty set matches every state under AllOf and
// NoneOf and none under AnyOf.
template <typename State> class UnaryStatePredicate final : public StatePredicate<State>
{
public:
    enum Operation {
        AllOf = 0,
        AnyOf = 1,
        NoneOf = 2,
    };

    UnaryStatePredicate(Operation operation, State flags)
        : m_operation(operation)
        , m_flags(flags)
    {
    }

    bool match(State state) const override
    {
        switch (m_operation) {
        case AllOf:
            return (state & m_flags) == m_flags;
        case AnyOf:
            return (state & m_flags) != State();
        case NoneOf:
            break;
        }
        return (state & m_flags) == State();
    }

private:
    Operation m_operation;
    State m_flags;
};
