#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

// The ordered map behind every map class of the JSON records, from a text key to its value: a
// map class derives from it for its value type and adds its reader and writer. Offers the map's
// operations and converts to the QMap it holds. Keys keep the toolkit's order (UTF-16 units).
template <typename T> class OApiMap
{
public:
    using mapped_type = T;
    using const_iterator = typename QMap<QString, T>::const_iterator;
    using iterator = typename QMap<QString, T>::iterator;

    OApiMap() = default;
    OApiMap(const QMap<QString, T> &entries)
        : m_entries(entries)
    {
    }
    OApiMap(std::initializer_list<std::pair<QString, T>> entries)
        : m_entries(entries)
    {
    }

    const QMap<QString, T> &toMap() const { return m_entries; }
    operator const QMap<QString, T> &() const { return m_entries; }

    qsizetype size() const { return m_entries.size(); }
    qsizetype count() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    bool empty() const { return m_entries.isEmpty(); }
    qsizetype count(const QString &key) const { return m_entries.count(key); }
    bool contains(const QString &key) const { return m_entries.contains(key); }
    QString key(const T &value, const QString &defaultKey = QString()) const
    {
        return m_entries.key(value, defaultKey);
    }
    T value(const QString &key, const T &defaultValue = T()) const
    {
        return m_entries.value(key, defaultValue);
    }
    T &operator[](const QString &key) { return m_entries[key]; }
    T operator[](const QString &key) const { return m_entries.value(key); }
    QStringList keys() const { return m_entries.keys(); }
    QList<T> values() const { return m_entries.values(); }
    const QString &firstKey() const { return m_entries.firstKey(); }
    const QString &lastKey() const { return m_entries.lastKey(); }
    const T &first() const { return m_entries.first(); }
    const T &last() const { return m_entries.last(); }

    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }
    const_iterator cbegin() const { return m_entries.cbegin(); }
    const_iterator cend() const { return m_entries.cend(); }
    const_iterator constBegin() const { return m_entries.constBegin(); }
    const_iterator constEnd() const { return m_entries.constEnd(); }
    const_iterator constFind(const QString &key) const { return m_entries.constFind(key); }
    iterator begin() { return m_entries.begin(); }
    iterator end() { return m_entries.end(); }
    iterator find(const QString &key) { return m_entries.find(key); }
    const_iterator find(const QString &key) const { return m_entries.find(key); }
    const_iterator lowerBound(const QString &key) const { return m_entries.lowerBound(key); }
    const_iterator upperBound(const QString &key) const { return m_entries.upperBound(key); }

    iterator insert(const QString &key, const T &value) { return m_entries.insert(key, value); }
    // With pos the place the key belongs before, as cend() for keys coming in order.
    iterator insert(const_iterator pos, const QString &key, const T &value)
    {
        return m_entries.insert(pos, key, value);
    }
    qsizetype remove(const QString &key) { return m_entries.remove(key); }
    T take(const QString &key) { return m_entries.take(key); }
    iterator erase(const_iterator it) { return m_entries.erase(it); }
    void clear() { m_entries.clear(); }

    friend bool operator==(const OApiMap &a, const OApiMap &b)
    {
        return a.m_entries == b.m_entries;
    }

private:
    QMap<QString, T> m_entries;
};
