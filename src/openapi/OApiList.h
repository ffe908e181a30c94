#pragma once

#include <QList>

#include <initializer_list>

// The vector behind every list class of the JSON records: a list class derives from it for its
// element type and adds its reader and writer. Offers the vector's operations and converts to
// the QList it holds.
template <typename T> class OApiList
{
public:
    using value_type = T;
    using const_iterator = typename QList<T>::const_iterator;
    using iterator = typename QList<T>::iterator;

    OApiList() = default;
    OApiList(const QList<T> &entries)
        : m_entries(entries)
    {
    }
    OApiList(std::initializer_list<T> entries)
        : m_entries(entries)
    {
    }

    const QList<T> &toList() const { return m_entries; }
    operator const QList<T> &() const { return m_entries; }

    qsizetype size() const { return m_entries.size(); }
    qsizetype count() const { return m_entries.size(); }
    qsizetype length() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    bool empty() const { return m_entries.isEmpty(); }
    const T &at(qsizetype i) const { return m_entries.at(i); }
    const T &operator[](qsizetype i) const { return m_entries.at(i); }
    T &operator[](qsizetype i) { return m_entries[i]; }
    T value(qsizetype i) const { return m_entries.value(i); }
    const T &first() const { return m_entries.first(); }
    const T &last() const { return m_entries.last(); }
    const T &constFirst() const { return m_entries.constFirst(); }
    const T &constLast() const { return m_entries.constLast(); }
    const T &front() const { return m_entries.front(); }
    const T &back() const { return m_entries.back(); }
    bool contains(const T &entry) const { return m_entries.contains(entry); }
    qsizetype count(const T &entry) const { return m_entries.count(entry); }
    qsizetype indexOf(const T &entry, qsizetype from = 0) const
    {
        return m_entries.indexOf(entry, from);
    }
    qsizetype lastIndexOf(const T &entry, qsizetype from = -1) const
    {
        return m_entries.lastIndexOf(entry, from);
    }
    QList<T> mid(qsizetype pos, qsizetype length = -1) const { return m_entries.mid(pos, length); }

    const_iterator begin() const { return m_entries.begin(); }
    const_iterator end() const { return m_entries.end(); }
    const_iterator cbegin() const { return m_entries.cbegin(); }
    const_iterator cend() const { return m_entries.cend(); }
    const_iterator constBegin() const { return m_entries.constBegin(); }
    const_iterator constEnd() const { return m_entries.constEnd(); }
    iterator begin() { return m_entries.begin(); }
    iterator end() { return m_entries.end(); }

    void reserve(qsizetype size) { m_entries.reserve(size); }
    void append(const T &entry) { m_entries.append(entry); }
    void append(T &&entry) { m_entries.append(std::move(entry)); }
    void append(const QList<T> &entries) { m_entries.append(entries); }
    void push_back(const T &entry) { m_entries.push_back(entry); }
    void prepend(const T &entry) { m_entries.prepend(entry); }
    void insert(qsizetype i, const T &entry) { m_entries.insert(i, entry); }
    void replace(qsizetype i, const T &entry) { m_entries.replace(i, entry); }
    void removeAt(qsizetype i) { m_entries.removeAt(i); }
    void removeFirst() { m_entries.removeFirst(); }
    void removeLast() { m_entries.removeLast(); }
    bool removeOne(const T &entry) { return m_entries.removeOne(entry); }
    qsizetype removeAll(const T &entry) { return m_entries.removeAll(entry); }
    T takeAt(qsizetype i) { return m_entries.takeAt(i); }
    void clear() { m_entries.clear(); }
    OApiList &operator<<(const T &entry)
    {
        m_entries.append(entry);
        return *this;
    }
    OApiList &operator+=(const T &entry)
    {
        m_entries.append(entry);
        return *this;
    }
    OApiList &operator+=(const QList<T> &entries)
    {
        m_entries.append(entries);
        return *this;
    }

    friend bool operator==(const OApiList &a, const OApiList &b)
    {
        return a.m_entries == b.m_entries;
    }

private:
    QList<T> m_entries;
};
