#pragma once

#include <QSemaphore>
#include <QThreadPool>

#include <memory>

// Keeps every thread of the global pool busy until release(), so that work handed to the pool
// meanwhile provably has not run yet.
class BusyThreadPool
{
public:
    BusyThreadPool()
        : m_threads(QThreadPool::globalInstance()->maxThreadCount())
    {
        // Owned by the tasks as well: a task may still be leaving acquire() after this is gone.
        const auto started = std::make_shared<QSemaphore>();
        for (int i = 0; i < m_threads; ++i) {
            QThreadPool::globalInstance()->start([started, gate = m_gate] {
                started->release();
                gate->acquire();
            });
        }
        started->acquire(m_threads);
    }
    ~BusyThreadPool() { release(); }
    BusyThreadPool(const BusyThreadPool &) = delete;
    BusyThreadPool &operator=(const BusyThreadPool &) = delete;

    void release()
    {
        if (!m_released)
            m_gate->release(m_threads);
        m_released = true;
    }

private:
    int m_threads;
    std::shared_ptr<QSemaphore> m_gate = std::make_shared<QSemaphore>();
    bool m_released = false;
};
