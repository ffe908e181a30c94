#pragma once

#include <QAtomicInt>
#include <QThread>

#include <functional>

// Builds a static object once, on first use from any thread. The caller that wins the
// compare-and-swap builds; the others wait until it is ready. Afterwards reads take no lock.
// The object is deleted at program exit with the holder.
template<typename T>
class ThreadSafeLazyInitializer
{
public:
    ThreadSafeLazyInitializer() : m_build([] { return new T; }) { }
    explicit ThreadSafeLazyInitializer(std::function<T *()> build) : m_build(std::move(build)) { }
    ~ThreadSafeLazyInitializer() { delete m_object; }
    ThreadSafeLazyInitializer(const ThreadSafeLazyInitializer &) = delete;
    ThreadSafeLazyInitializer &operator=(const ThreadSafeLazyInitializer &) = delete;

    T *get()
    {
        if (m_state.loadAcquire() == Ready)
            return m_object;
        if (m_state.testAndSetOrdered(NotBuilt, Building)) {
            m_object = m_build();
            m_state.storeRelease(Ready);
        } else {
            while (m_state.loadAcquire() != Ready)
                QThread::yieldCurrentThread();
        }
        return m_object;
    }
    T *operator->() { return get(); }
    T &operator*() { return *get(); }

private:
    enum State { NotBuilt = 0, Building = 1, Ready = 2 };
    QAtomicInt m_state{NotBuilt};
    std::function<T *()> m_build;
    T *m_object = nullptr;
};
