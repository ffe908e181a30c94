/*
 * Forwards both virtual calls to the store, which does the locking; the static helpers reach the
 * cookies through those same virtuals on whichever jar they are given.
 */
#include "CookieJar.h"

#include "CookieStore.h"

#include <QUrl>

CookieJar::CookieJar(CookieStore *store, QObject *parent)
    : QNetworkCookieJar(parent)
    , m_store(store)
{
}

QList<QNetworkCookie> CookieJar::cookiesForUrl(const QUrl &url) const
{
    return m_store->cookiesForUrl(url);
}

bool CookieJar::setCookiesFromUrl(const QList<QNetworkCookie> &cookies, const QUrl &url)
{
    return m_store->setCookiesFromUrl(cookies, url);
}

void CookieJar::saveCookiesFromResponse(
    QNetworkCookieJar *jar, const QByteArray &setCookieHeader, const QUrl &url)
{
    // Several cookies in one value must be separated by newlines, where parseCookies() splits
    // them.
    jar->setCookiesFromUrl(QNetworkCookie::parseCookies(setCookieHeader), url);
}

QByteArray CookieJar::cookieHeaderForRequest(QNetworkCookieJar *jar, const QUrl &url)
{
    const QList<QNetworkCookie> cookies = jar->cookiesForUrl(url);
    QByteArrayList pairs;
    pairs.reserve(cookies.size());
    // Attributes such as path and expiry are left out: cookies a=1 and b=2 give "a=1; b=2".
    for (const QNetworkCookie &cookie : cookies)
        pairs.append(cookie.toRawForm(QNetworkCookie::NameAndValueOnly));
    return pairs.join("; ");
}
