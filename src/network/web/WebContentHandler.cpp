#include "WebContentHandler.h"

#include "WebContentPreprocessor.h"
#include "WebContentSchemeHandler.h"

#include <network/FileResourceFetcher.h>
#include <network/NetworkAccess.h>
#include <network/LocalContentUrl.h>

#include <QWebEngineProfile>
#include <QWebEngineUrlScheme>

using namespace Qt::StringLiterals;

namespace {

const QString ContentHost = u"content"_s;

// The web engine keeps "chrome" for its own pages and serves no handler for it: its pages
// reach the local content under a scheme of ours, which the access point knows as "chrome".
QByteArray engineScheme()
{
    return LocalContentUrl::scheme();
}

// The handlers alive, in the order they were made.
QList<WebContentHandler *> &liveHandlers()
{
    static QList<WebContentHandler *> handlers;
    return handlers;
}

} // namespace

WebContentHandler::WebContentHandler(
    NetworkAccess *network, const QString &basePath, QObject *parent)
    : QObject(parent)
    , m_network(network)
    , m_basePath(basePath)
    , m_fileFetcher(std::make_unique<FileResourceFetcher>(basePath))
    , m_preprocessor(std::make_unique<WebContentPreprocessor>(m_fileFetcher.get()))
    , m_schemeHandler(std::make_unique<WebContentSchemeHandler>(network, nullptr))
    , m_profile(QWebEngineProfile::defaultProfile())
{
    network->mount(ContentHost, m_preprocessor.get());
    QList<WebContentHandler *> &live = liveHandlers();
    if (!live.isEmpty())
        m_profile->removeUrlSchemeHandler(live.last()->m_schemeHandler.get());
    live.append(this);
    m_profile->installUrlSchemeHandler(engineScheme(), m_schemeHandler.get());
}

WebContentHandler::~WebContentHandler()
{
    // Waits for the fetches still running on the pool: the fetchers go right after. Pending
    // pages are told their resources failed.
    // Handlers can share a network: one made later may have mounted its own content since.
    if (m_network)
        m_network->unmount(ContentHost, m_preprocessor.get());
    QList<WebContentHandler *> &live = liveHandlers();
    const bool serving = !live.isEmpty() && live.last() == this;
    live.removeOne(this);
    WebContentHandler *next = serving && !live.isEmpty() ? live.last() : nullptr;
    if (next && next->m_network)
        next->m_network->mount(ContentHost, next->m_preprocessor.get());
    if (m_profile) {
        m_profile->removeUrlSchemeHandler(m_schemeHandler.get());
        if (next)
            m_profile->installUrlSchemeHandler(engineScheme(), next->m_schemeHandler.get());
    }
}

QUrl WebContentHandler::chromeUrl(const QString &path)
{
    return LocalContentUrl::of(path);
}

QList<QByteArray> WebContentHandler::linkSchemes()
{
    return { QByteArrayLiteral("quillery"), QByteArrayLiteral("action") };
}

void WebContentHandler::registerUrlScheme()
{
    if (QWebEngineUrlScheme::schemeByName(engineScheme()).name() == engineScheme())
        return;
    // The program's own links ("quillery://retry"): known to the engine, they reach the views'
    // link handling like any other link, where an unknown scheme would go to the desktop.
    for (const QByteArray &name : linkSchemes()) {
        QWebEngineUrlScheme links(name);
        links.setSyntax(QWebEngineUrlScheme::Syntax::Host);
        links.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
        QWebEngineUrlScheme::registerScheme(links);
    }
    QWebEngineUrlScheme scheme(engineScheme());
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Treated like local files: pages from the web cannot load them, and they may use each other.
    scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalScheme
        | QWebEngineUrlScheme::LocalAccessAllowed);
    QWebEngineUrlScheme::registerScheme(scheme);
}
