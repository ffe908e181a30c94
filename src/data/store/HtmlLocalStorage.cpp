/*
 * Stands between a page's script and the store, and decides by origin whether a call gets through.
 * setOrigin() either accepts an origin, which then becomes the key of all later store calls, or
 * remembers it as refused. The operations check isReady() first: reads fall back to empty results,
 * writes end in refuse(), which does the logging. Readiness is tested at each call, so origin and
 * store can be set in either order and changed later.
 */
#include "HtmlLocalStorage.h"

#include "HtmlLocalStorageStore.h"

#include <shared/DebugLog.h>
#include <shared/DefaultEndpoints.h>

using namespace Qt::StringLiterals;

namespace {

// The origin string puts "_" between its parts; a scheme holds none, and a port is digits.
bool splitOrigin(const QString &origin, QString *scheme, QString *host)
{
    // Cutting at the first and the last separator keeps underscores inside the host:
    // "https_my_host_443" gives "https" and "my_host". The port is neither checked nor returned.
    const qsizetype first = origin.indexOf(u'_');
    const qsizetype last = origin.lastIndexOf(u'_');
    // Turned down are a string without a separator, one with an empty scheme, and one with a
    // single separator such as "https_host".
    if (first <= 0 || last == first)
        return false;
    *scheme = origin.left(first);
    *host = origin.mid(first + 1, last - first - 1);
    return true;
}

} // namespace

HtmlLocalStorage::HtmlLocalStorage(QObject *parent)
    : HtmlStorage(parent)
{
}

HtmlLocalStorage::~HtmlLocalStorage()
{
    // Lets the factory drop its pointer to this storage; otherwise its next change of store would
    // reach a deleted object.
    notifyDestroyObserver();
}

void HtmlLocalStorage::setHtmlLocalStorageStore(HtmlLocalStorageStore *store)
{
    m_store = store;
}

void HtmlLocalStorage::setOrigin(const QString &origin)
{
    QString scheme;
    QString host;
    // An empty origin takes the accepting branch: it also forgets the refused one, so later writes
    // are dropped without a log entry.
    if (origin.isEmpty() || (splitOrigin(origin, &scheme, &host) && isOwnOrigin(scheme, host))) {
        m_origin = origin;
        m_refusedOrigin.clear();
        return;
    }
    m_origin.clear();
    m_refusedOrigin = origin;
    // Gives each newly refused origin its own standard entry for the first refused write.
    m_refusalLogged = false;
    LOG_STANDARD << "no local storage for the page origin" << origin;
}

void HtmlLocalStorage::setOrigin(const QString &scheme, const QString &host, int port)
{
    if (scheme.isEmpty() || host.isEmpty()) {
        setOrigin(QString());
        return;
    }
    // All three at once, so that a "%" in scheme or host is not taken for a place marker.
    setOrigin(u"%1_%2_%3"_s.arg(scheme, host, QString::number(port)));
}

bool HtmlLocalStorage::isReady() const
{
    return !m_origin.isEmpty() && m_store;
}

void HtmlLocalStorage::setItem(const QString &key, const QString &value)
{
    if (!isReady()) {
        refuse("setItem");
        return;
    }
    m_store->setItem(m_origin, key, value);
}

QString HtmlLocalStorage::getItem(const QString &key) const
{
    return isReady() ? m_store->getItem(m_origin, key) : QString();
}

void HtmlLocalStorage::removeItem(const QString &key)
{
    if (!isReady()) {
        refuse("removeItem");
        return;
    }
    m_store->removeItem(m_origin, key);
}

void HtmlLocalStorage::clear()
{
    if (!isReady()) {
        refuse("clear");
        return;
    }
    m_store->clear(m_origin);
}

int HtmlLocalStorage::length() const
{
    return isReady() ? m_store->length(m_origin) : 0;
}

QString HtmlLocalStorage::key(int index) const
{
    return isReady() ? m_store->key(m_origin, index) : QString();
}

bool HtmlLocalStorage::isOwnOrigin(const QString &scheme, const QString &host)
{
    // The program's resources, and its local pages under the content scheme the web views serve.
    if (scheme.compare(u"qrc"_s, Qt::CaseInsensitive) == 0
        || scheme.compare(u"quillery-content"_s, Qt::CaseInsensitive) == 0)
        return true;
    if (scheme.compare(u"https"_s, Qt::CaseInsensitive) != 0
        && scheme.compare(u"http"_s, Qt::CaseInsensitive) != 0)
        return false;
    if (host.isEmpty())
        return false;
    // The whole host has to match, so a subdomain of an endpoint host does not pass on the
    // strength of its parent.
    for (const auto environment : { DefaultEndpoints::Live, DefaultEndpoints::Staging }) {
        const QString own = DefaultEndpoints::endpoint(environment, DefaultEndpoints::Server);
        if (!own.isEmpty() && host.compare(own, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void HtmlLocalStorage::refuse(const char *operation)
{
    // Stays silent when no origin was turned away, that is when none is set or just the store is
    // missing.
    if (m_refusedOrigin.isEmpty())
        return;
    // A page may keep trying: the first refusal is worth a standard entry, the rest are detail.
    if (!m_refusalLogged)
        LOG_STANDARD << "refused" << operation << "for the page origin" << m_refusedOrigin;
    else
        LOG_VERBOSE << "refused" << operation << "for the page origin" << m_refusedOrigin;
    m_refusalLogged = true;
}
