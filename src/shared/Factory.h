#pragma once

#include <QSharedPointer>

#include <utility>

// Makes new objects of one kind for a user that must not know how they are made; tests hand in
// one that makes stand-ins.
template <typename T> class Factory
{
public:
    virtual ~Factory() = default;
    virtual QSharedPointer<T> create() = 0;
};

// A factory that calls a stored function. The function returns either a QSharedPointer<T> or a
// new T, which the returned pointer then owns.
template <typename T, typename F> class WithFunctionFactory final : public Factory<T>
{
public:
    explicit WithFunctionFactory(F function)
        : m_function(std::move(function))
    {
    }

    QSharedPointer<T> create() override { return QSharedPointer<T>(m_function()); }

private:
    F m_function;
};
