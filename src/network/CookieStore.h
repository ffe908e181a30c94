#pragma once

#include <QList>
#include <QMutex>
#include <QNetworkCookie>

#include <memory>

class MemoryCookieJar;
class QUrl;

// The one set of cookies of the process, in memory only, shared by the managers of every
// thread. Every operation holds the store's mutex and calls out to nothing else under it, so it
// may be taken under any other lock.
class CookieStore final
{
public:
    CookieStore();
    ~CookieStore();

    // By the toolkit's rules for domain and path; true when at least one was stored.
    bool setCookiesFromUrl(const QList<QNetworkCookie> &cookies, const QUrl &url);
    QList<QNetworkCookie> cookiesForUrl(const QUrl &url) const;
    void clear();
    int count() const;

private:
    mutable QMutex m_mutex;
    std::unique_ptr<MemoryCookieJar> m_jar;
};
