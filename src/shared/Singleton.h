#pragma once

#include <QMutex>

#include <atomic>

// A process-wide instance built on first use and never deleted.
template<typename T>
class Singleton
{
public:
    static T *instance()
    {
        T *existing = s_instance.load(std::memory_order_acquire);
        if (existing)
            return existing;
        static QMutex mutex;
        QMutexLocker locker(&mutex);
        existing = s_instance.load(std::memory_order_relaxed);
        if (!existing) {
            existing = new T; // lives until the process ends
            s_instance.store(existing, std::memory_order_release);
        }
        return existing;
    }

private:
    static inline std::atomic<T *> s_instance{nullptr};
};
