#pragma once

#include <QAtomicInt>

// Shared flag that a WeakPointerTarget clears when it dies. Counted atomically, so weak
// pointers may be copied and dropped on any thread.
class WeakPointerValidityFlag
{
public:
    void ref() { m_references.ref(); }
    // Returns false when this was the last reference; the caller then deletes the flag.
    bool deref() { return m_references.deref(); }
    bool isValid() const { return m_valid.loadAcquire() != 0; }
    void invalidate() { m_valid.storeRelease(0); }

private:
    QAtomicInt m_references{1};
    QAtomicInt m_valid{1};
};

// Base of objects that weak pointers may point to; inherit it virtually.
class WeakPointerTarget
{
public:
    WeakPointerTarget() : m_flag(new WeakPointerValidityFlag) { }
    WeakPointerTarget(const WeakPointerTarget &) : m_flag(new WeakPointerValidityFlag) { }
    WeakPointerTarget &operator=(const WeakPointerTarget &) { return *this; }
    virtual ~WeakPointerTarget()
    {
        m_flag->invalidate();
        if (!m_flag->deref())
            delete m_flag;
    }

    WeakPointerValidityFlag *weakPointerValidityFlag() const { return m_flag; }

private:
    WeakPointerValidityFlag *m_flag; // shared with every WeakPointer to this object
};

// A non-owning pointer that knows whether its target still lives. Two weak pointers are equal
// when their pointers are equal, or when neither has a live target.
template<typename T>
class WeakPointer
{
public:
    WeakPointer() = default;
    WeakPointer(T *target) : m_pointer(target), m_flag(target ? flagOf(target) : nullptr)
    {
        if (m_flag)
            m_flag->ref();
    }
    WeakPointer(const WeakPointer &other) : m_pointer(other.m_pointer), m_flag(other.m_flag)
    {
        if (m_flag)
            m_flag->ref();
    }
    WeakPointer &operator=(const WeakPointer &other)
    {
        if (this != &other) {
            WeakPointer copy(other);
            std::swap(m_pointer, copy.m_pointer);
            std::swap(m_flag, copy.m_flag);
        }
        return *this;
    }
    ~WeakPointer() { release(); }

    bool isValid() const { return m_pointer && m_flag && m_flag->isValid(); }
    explicit operator bool() const { return isValid(); }
    // Null once the target has died.
    T *data() const { return isValid() ? m_pointer : nullptr; }
    T *operator->() const { return data(); }
    T &operator*() const { return *data(); }

    friend bool operator==(const WeakPointer &a, const WeakPointer &b)
    {
        return a.m_pointer == b.m_pointer || (!a.isValid() && !b.isValid());
    }
    friend bool operator!=(const WeakPointer &a, const WeakPointer &b) { return !(a == b); }

private:
    static WeakPointerValidityFlag *flagOf(T *target)
    {
        return static_cast<const WeakPointerTarget *>(target)->weakPointerValidityFlag();
    }
    void release()
    {
        if (m_flag && !m_flag->deref())
            delete m_flag;
        m_flag = nullptr;
    }

    T *m_pointer = nullptr;
    WeakPointerValidityFlag *m_flag = nullptr;
};
