#pragma once

#include "SettingStore.h"

#include <QThreadStorage>

class QSettings;

// The user's global settings file (or the portable installation's "QuilleryDesktop.conf").
// Every thread gets its own QSettings on the same file, so the store may be used from any thread.
class GlobalSettingStore final : public SettingStore
{
public:
    GlobalSettingStore();
    // Deletes the calling thread's settings object, which writes what is unsaved.
    ~GlobalSettingStore() override;

    // The calling thread's settings object, created on its first call; deleted when the thread
    // ends.
    QSettings *settings();
    // Writes and deletes the calling thread's settings object; the next use makes a new one.
    void releaseThreadSettings();

    void setValue(const QString &key, const QVariant &value) override;
    QVariant value(const QString &key, const QVariant &defaultValue) override;
    // Removes the key and every key below it.
    void remove(const QString &key) override;
    void clear() override;
    void sync() override;
    bool isThreadSafe() const override { return true; }

private:
    QThreadStorage<QSettings *> m_settings;
};
