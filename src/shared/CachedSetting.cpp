#include "CachedSetting.h"

#include <QMutexLocker>

CachedSetting::CachedSetting(Settings *settings, Settings::Key key)
    : m_settings(settings)
    , m_key(key)
{
}

QVariant CachedSetting::value() const
{
    // Taken before the read: a write meanwhile leaves a newer revision, so the next call reads
    // again.
    const quint64 revision = m_settings->revision();
    QMutexLocker locker(&m_mutex);
    if (m_revision != revision) {
        m_value = m_settings->value(m_key);
        m_revision = revision;
    }
    return m_value;
}
