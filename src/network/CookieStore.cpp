/*
 * Wraps one jar so that each operation locks the mutex before touching it.
 */
#include "CookieStore.h"

#include "MemoryCookieJar.h"

#include <QMutexLocker>
#include <QUrl>

CookieStore::CookieStore()
    : m_jar(std::make_unique<MemoryCookieJar>())
{
}

// Defined here because unique_ptr needs the complete MemoryCookieJar to delete it, and the header
// only declares that class.
CookieStore::~CookieStore() = default;

bool CookieStore::setCookiesFromUrl(const QList<QNetworkCookie> &cookies, const QUrl &url)
{
    QMutexLocker locker(&m_mutex);
    return m_jar->setCookiesFromUrl(cookies, url);
}

QList<QNetworkCookie> CookieStore::cookiesForUrl(const QUrl &url) const
{
    QMutexLocker locker(&m_mutex);
    return m_jar->cookiesForUrl(url);
}

void CookieStore::clear()
{
    QMutexLocker locker(&m_mutex);
    m_jar->setAllCookies({});
}

int CookieStore::count() const
{
    QMutexLocker locker(&m_mutex);
    return int(m_jar->allCookies().size());
}
