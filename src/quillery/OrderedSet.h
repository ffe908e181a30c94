/*
 * Pairs a linked list, which holds the order, with a hash from each value to its list node, so
 * that finding, removing and moving a value need no walk through the list. Each value sits in both
 * containers, so a change to one must be matched in the other.
 */
#pragma once

#include <QHash>

#include <list>

// A set that keeps an order of its own, with constant-time look-up; append() or prepend() of a
// present value moves it to the end or the front.
template <typename T> class OrderedSet
{
public:
    using const_iterator = typename std::list<T>::const_iterator;
    using const_reverse_iterator = typename std::list<T>::const_reverse_iterator;

    OrderedSet() = default;
    // Copied list iterators would still point into the other set's list, so copying appends the
    // values one by one to build a fresh index.
    OrderedSet(const OrderedSet &other) { *this = other; }
    OrderedSet &operator=(const OrderedSet &other)
    {
        // Without this test, assigning a set to itself would clear it before the copying.
        if (this != &other) {
            clear();
            for (const T &value : other.m_values)
                append(value);
        }
        return *this;
    }

    void append(const T &value)
    {
        // Appending 1, 2, 3 and then 1 again leaves 2, 3, 1.
        remove(value);
        m_index.insert(value, m_values.insert(m_values.end(), value));
    }
    void prepend(const T &value)
    {
        remove(value);
        m_index.insert(value, m_values.insert(m_values.begin(), value));
    }
    void remove(const T &value)
    {
        const auto it = m_index.find(value);
        if (it == m_index.end())
            return;
        // The list node goes first, while the index entry that leads to it still exists.
        m_values.erase(it.value());
        m_index.erase(it);
    }
    bool contains(const T &value) const { return m_index.contains(value); }
    bool isEmpty() const { return m_index.isEmpty(); }
    qsizetype size() const { return m_index.size(); }
    // Undefined on an empty set.
    const T &first() const { return m_values.front(); }
    void clear()
    {
        m_values.clear();
        m_index.clear();
    }
    const_iterator begin() const { return m_values.cbegin(); }
    const_iterator end() const { return m_values.cend(); }
    const_reverse_iterator rbegin() const { return m_values.crbegin(); }
    const_reverse_iterator rend() const { return m_values.crend(); }

private:
    std::list<T> m_values;
    QHash<T, typename std::list<T>::iterator> m_index;
};
