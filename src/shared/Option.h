#pragma once

#include <exception>
#include <optional>
#include <utility>

// Thrown when an unset Option is read.
class NoValueException : public std::exception
{
public:
    const char *what() const noexcept override { return "attempt to access value of unset option"; }
};

// A value that may be unset. Reading an unset value throws NoValueException.
template<typename T>
class Option
{
public:
    using NoValueException = ::NoValueException;

    Option() = default;
    Option(const T &value) : m_value(value) { }
    Option(T &&value) : m_value(std::move(value)) { }

    bool isSet() const { return m_value.has_value(); }
    bool isNull() const { return !m_value.has_value(); }
    explicit operator bool() const { return isSet(); }

    const T &value() const
    {
        if (!m_value)
            throw NoValueException();
        return *m_value;
    }
    T &value()
    {
        if (!m_value)
            throw NoValueException();
        return *m_value;
    }
    T valueOr(const T &fallback) const { return m_value ? *m_value : fallback; }
    const T &operator*() const { return value(); }
    const T *operator->() const { return &value(); }

    void set(const T &value) { m_value = value; }
    void reset() { m_value.reset(); }

    friend bool operator==(const Option &a, const Option &b) { return a.m_value == b.m_value; }
    friend bool operator!=(const Option &a, const Option &b) { return !(a == b); }

private:
    std::optional<T> m_value;
};
