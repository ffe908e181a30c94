#include "GlobalSettingStore.h"

#include "Locations.h"

#include <QCoreApplication>
#include <QMutex>
#include <QSet>
#include <QSettings>
#include <QThread>

using namespace Qt::StringLiterals;

namespace {
// Both outlive every store: the global registry's store is destroyed at process exit, after
// ordinary statics may already be gone.
QMutex &storesMutex()
{
    static auto *mutex = new QMutex; // lives until the process ends
    return *mutex;
}

QSet<GlobalSettingStore *> &stores()
{
    static auto *stores = new QSet<GlobalSettingStore *>; // lives until the process ends
    return *stores;
}

// The application object deletes the main thread's thread-local data while it tears itself
// down, and a QSettings that still has unsaved changes crashes there. So the main thread's
// settings are written and deleted first, from the application object's post routines.
void releaseMainThreadSettings()
{
    QMutexLocker locker(&storesMutex());
    for (GlobalSettingStore *store : std::as_const(stores()))
        store->releaseThreadSettings();
}
} // namespace

GlobalSettingStore::GlobalSettingStore()
{
    QMutexLocker locker(&storesMutex());
    stores().insert(this);
}

GlobalSettingStore::~GlobalSettingStore()
{
    {
        QMutexLocker locker(&storesMutex());
        stores().remove(this);
    }
    // The thread storage forgets, without deleting, the objects of threads still running when
    // it is destroyed; unsaved changes of the last moments before exit would be lost.
    if (m_settings.hasLocalData())
        m_settings.setLocalData(nullptr);
}

QSettings *GlobalSettingStore::settings()
{
    if (m_settings.hasLocalData())
        return m_settings.localData();
    QSettings *settings = Locations::portableMode()
        ? new QSettings(QCoreApplication::applicationDirPath() + u"/QuilleryDesktop.conf"_s,
            QSettings::IniFormat) // owned by the thread storage
        : new QSettings(); // owned by the thread storage
    m_settings.setLocalData(settings);
    const QCoreApplication *application = QCoreApplication::instance();
    if (application && QThread::currentThread() == application->thread())
        qAddPostRoutine(releaseMainThreadSettings);
    return settings;
}

void GlobalSettingStore::releaseThreadSettings()
{
    if (m_settings.hasLocalData())
        m_settings.setLocalData(nullptr);
}

void GlobalSettingStore::setValue(const QString &key, const QVariant &value)
{
    settings()->setValue(key, value);
}

QVariant GlobalSettingStore::value(const QString &key, const QVariant &defaultValue)
{
    return settings()->value(key, defaultValue);
}

void GlobalSettingStore::remove(const QString &key)
{
    settings()->remove(key);
}

void GlobalSettingStore::clear()
{
    settings()->clear();
}

void GlobalSettingStore::sync()
{
    settings()->sync();
}
