#pragma once

#include <QNetworkCookieJar>

// The toolkit's in-memory jar with its whole cookie list open to the store that holds it.
class MemoryCookieJar final : public QNetworkCookieJar
{
public:
    using QNetworkCookieJar::allCookies;
    using QNetworkCookieJar::QNetworkCookieJar;
    using QNetworkCookieJar::setAllCookies;
};
