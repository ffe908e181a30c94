#pragma once

#include <QHash>

// A one-to-one map kept in both directions: inserting a pair first drops any pair that holds
// the same key or the same value.
template <typename Key, typename Value> class TwoWayHash
{
public:
    void reserve(qsizetype size)
    {
        m_forward.reserve(size);
        m_backward.reserve(size);
    }
    void insert(const Key &key, const Value &value)
    {
        removeKey(key);
        removeValue(value);
        m_forward.insert(key, value);
        m_backward.insert(value, key);
    }
    void removeKey(const Key &key)
    {
        const auto it = m_forward.constFind(key);
        if (it == m_forward.constEnd())
            return;
        m_backward.remove(it.value());
        m_forward.erase(it);
    }
    void removeValue(const Value &value)
    {
        const auto it = m_backward.constFind(value);
        if (it == m_backward.constEnd())
            return;
        m_forward.remove(it.value());
        m_backward.erase(it);
    }
    bool containsKey(const Key &key) const { return m_forward.contains(key); }
    bool containsValue(const Value &value) const { return m_backward.contains(value); }
    Value value(const Key &key, const Value &defaultValue = Value()) const
    {
        return m_forward.value(key, defaultValue);
    }
    Key key(const Value &value, const Key &defaultKey = Key()) const
    {
        return m_backward.value(value, defaultKey);
    }
    // The key of the value where it is kept, without a copy; null when there is none.
    const Key *findKey(const Value &value) const
    {
        const auto it = m_backward.constFind(value);
        return it == m_backward.constEnd() ? nullptr : &it.value();
    }
    QList<Key> keys() const { return m_forward.keys(); }
    // Every pair, from key to value, to walk without copying.
    const QHash<Key, Value> &pairs() const { return m_forward; }
    bool isEmpty() const { return m_forward.isEmpty(); }
    qsizetype size() const { return m_forward.size(); }
    void clear()
    {
        m_forward.clear();
        m_backward.clear();
    }

private:
    QHash<Key, Value> m_forward;
    QHash<Value, Key> m_backward;
};
