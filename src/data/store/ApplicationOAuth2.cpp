/*
 * Picks between two lazily made sessions by the storage mode of the password hash. Each has its
 * own atomic pointer and mutex, so making one does not hold up the other.
 */
#include "ApplicationOAuth2.h"

#include "InDatabaseOAuth2Session.h"

#include <shared/GlobalSettings.h>
#include <shared/InMemoryOAuth2Session.h>
#include <shared/Settings.h>

#include <QMutex>
#include <QMutexLocker>

#include <atomic>

namespace {

template <typename Session>
OAuth2Session *sessionOnce(std::atomic<Session *> &instance, QMutex &mutex)
{
    if (Session *existing = instance.load(std::memory_order_acquire))
        return existing;
    QMutexLocker locker(&mutex);
    // A thread that waited for the mutex may find the session already made; the lock orders this
    // read, so relaxed is enough.
    if (Session *existing = instance.load(std::memory_order_relaxed))
        return existing;
    auto *made = new Session(); // lives as long as the process
    // Pairs with the acquire load above: whoever sees the pointer also sees the constructed
    // session.
    instance.store(made, std::memory_order_release);
    return made;
}

std::atomic<InDatabaseOAuth2Session *> inDatabase { nullptr };
std::atomic<InMemoryOAuth2Session *> inMemory { nullptr };
QMutex inDatabaseMutex;
QMutex inMemoryMutex;

} // namespace

OAuth2Session *ApplicationOAuth2::session()
{
    if (Settings::global()->storageMode(Settings::QuilleryWeb_PasswordHash) == Settings::Persistent)
        return sessionOnce(inDatabase, inDatabaseMutex);
    return sessionOnce(inMemory, inMemoryMutex);
}
