#pragma once

#include <QMutex>
#include <QMutexLocker>

#include <atomic>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

// The end of the program: once the window the program ends with goes, what would only be freed
// is better left to the end of the process, which gives all of its memory back at once. Freeing
// a large library's records and tables one element at a time costs quitting seconds. Any thread.
namespace ProgramEnd {

inline std::atomic_bool &underWayFlag()
{
    static std::atomic_bool flag { false };
    return flag;
}

// Called as the program's last window goes; nothing turns it back.
inline void begin()
{
    underWayFlag().store(true);
}

inline bool isUnderWay()
{
    return underWayFlag().load();
}

// Holds the value until the process ends; it is never destroyed. Reachable to the end, so that
// leak checkers do not report it.
inline void keepPointer(std::shared_ptr<void> value)
{
    static QMutex mutex;
    static auto *const kept = new std::vector<std::shared_ptr<void>>;
    const QMutexLocker locker(&mutex);
    kept->push_back(std::move(value));
}

template<typename T>
void keep(T &&value)
{
    keepPointer(std::make_shared<std::decay_t<T>>(std::forward<T>(value)));
}

} // namespace ProgramEnd
