#include "WebViewQuickstart.h"

#include "JSQuickstart.h"

#include <data/store/EventUtils.h>
#include <data/sync/RemoteDataStore.h>
#include <shared/GenericLinkHandler.h>

#include <QUrlQuery>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// First in the view's chain: every link the page follows comes to the quick start's own
// routing, which adds the referrer before anyone acts on it.
class QuickstartLinkInterceptor final : public GenericLinkHandler
{
public:
    QuickstartLinkInterceptor(QObject *parent, std::function<void(const QUrl &)> route)
        : GenericLinkHandler(parent)
        , m_route(std::move(route))
    {
    }

    int handle(const QUrl &url) override
    {
        m_route(url);
        return Handled;
    }

private:
    std::function<void(const QUrl &)> m_route;
};

} // namespace

WebViewQuickstart::WebViewQuickstart(QWidget *parent)
    : WebView(new JSQuickstart(nullptr), parent)
    , m_quickstartObject(static_cast<JSQuickstart *>(quilleryScriptObject()))
{
    setObjectName(u"webViewQuickstart"_s);
    // An attached script object is the view's child.
    if (!m_quickstartObject->parent())
        m_quickstartObject->setParent(this);
    m_quickstartObject->setOpenLinksInternallyByDefault(true);
    setPreferredSize(QSize(0, 0));
    setBackgroundColor(Qt::white);
    WebView::addLinkHandler(
        new QuickstartLinkInterceptor(this, [this](const QUrl &url) { linkClicked(url); }));
    connect(m_quickstartObject, &JSGeneral::closeSignal, this, &WebViewQuickstart::close);
    connect(m_quickstartObject, &JSQuickstart::linkClickLogged, this,
        qOverload<const QString &>(&WebViewQuickstart::logLinkClicked));
    connect(
        m_quickstartObject, &JSQuickstart::filterSelected, this, &WebViewQuickstart::selectFilter);
    connect(m_quickstartObject, &JSDataStore::triggerPostSyncCallback, this,
        &WebView::evaluateJavaScript);
    // Offline, the welcome still shows the first steps that need no web service.
    const QUrl offline = webContentUrl(u"quickstart-offline.html"_s);
    if (!offline.isEmpty())
        setConnectionErrorUrl(offline);
}

void WebViewQuickstart::setRemoteDataStore(RemoteDataStore *store)
{
    m_remoteDataStore = store;
    m_quickstartObject->setRemoteDataStore(store);
}

RemoteDataStore *WebViewQuickstart::remoteDataStore() const
{
    return m_remoteDataStore.data();
}

void WebViewQuickstart::addLinkHandler(GenericLinkHandler *handler)
{
    if (handler)
        m_linkHandlers.append(handler);
}

QUrl WebViewQuickstart::withReferrer(const QUrl &url)
{
    QUrlQuery query(url);
    if (query.hasQueryItem(u"referrer"_s))
        return url;
    QUrl copy = url;
    query.addQueryItem(u"referrer"_s, u"quickstart"_s);
    copy.setQuery(query);
    return copy;
}

QUrl WebViewQuickstart::filterLink(const QString &name, const QString &trackingCode)
{
    // The name stays one path segment and the code one query value, whatever they hold.
    QUrl link(u"quillery://library/filter/"_s + QString::fromLatin1(QUrl::toPercentEncoding(name))
        + u'/');
    QUrlQuery query;
    query.addQueryItem(
        u"trackingCode"_s, QString::fromLatin1(QUrl::toPercentEncoding(trackingCode)));
    link.setQuery(query);
    return link;
}

void WebViewQuickstart::recordLinkClicked(EventLog *log, const QUrl &url)
{
    if (!log)
        return;
    EventUtils::recordQuilleryLinkClicked(
        log, url, QUrlQuery(url).queryItemValue(u"trackingCode"_s, QUrl::FullyDecoded));
}

void WebViewQuickstart::logLinkClicked(const QUrl &url)
{
    if (m_remoteDataStore)
        recordLinkClicked(m_remoteDataStore->eventLog(), url);
}

void WebViewQuickstart::logLinkClicked(const QString &url)
{
    logLinkClicked(QUrl(url));
}

void WebViewQuickstart::selectFilter(const QString &name, const QString &trackingCode)
{
    linkClicked(filterLink(name, trackingCode));
}

void WebViewQuickstart::linkClicked(const QUrl &url)
{
    if (!url.isValid())
        return;
    const QUrl link = withReferrer(url);
    logLinkClicked(link);
    handOn(link);
}

void WebViewQuickstart::handOn(const QUrl &url)
{
    if (url.scheme() == u"http"_s || url.scheme() == u"https"_s) {
        if (m_quickstartObject->openLinksInternallyByDefault())
            load(url);
        else
            m_quickstartObject->openUrl(url.toString());
        return;
    }
    QList<GenericLinkHandler *> handlers;
    for (const QPointer<GenericLinkHandler> &handler : std::as_const(m_linkHandlers)) {
        if (handler)
            handlers.append(handler.data());
    }
    GenericLinkHandler::tryHandlers(url, handlers);
}
