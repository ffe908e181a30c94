#pragma once

#include <QByteArray>
#include <QNetworkCookieJar>

class CookieStore;

// The jar of one manager: holds nothing itself and hands every cookie to the shared store, so
// the managers of all threads see the same cookies.
class CookieJar final : public QNetworkCookieJar
{
    Q_OBJECT
public:
    // The store is not owned and outlives the jar.
    CookieJar(CookieStore *store, QObject *parent);

    CookieStore *store() const { return m_store; }

    QList<QNetworkCookie> cookiesForUrl(const QUrl &url) const override;
    bool setCookiesFromUrl(const QList<QNetworkCookie> &cookies, const QUrl &url) override;

    // For a transport outside the toolkit: stores the cookies of a Set-Cookie header value.
    static void saveCookiesFromResponse(
        QNetworkCookieJar *jar, const QByteArray &setCookieHeader, const QUrl &url);
    // The Cookie header value for the URL: name=value pairs joined by "; "; empty when none.
    static QByteArray cookieHeaderForRequest(QNetworkCookieJar *jar, const QUrl &url);

private:
    CookieStore *m_store;
};
