/*
 * Turns the clicks of the quick-start page into marked and recorded links. A link from the page,
 * or a sidebar filter it selects, arrives at linkClicked(), which adds the referrer, records the
 * link in the store's event log and then offers it to WebView. The view's own retry and proxy
 * links, and invalid ones, skip the marking and the record. The store is held weakly, so recording
 * stops when it goes away while links still work.
 */
#include "WebViewQuickstart.h"

#include <ui/webScripts/JSQuickstart.h>

#include <data/store/EventUtils.h>
#include <sync/RemoteDataStore.h>
#include <network/web/WebContentHandler.h>

#include <QUrlQuery>

using namespace Qt::StringLiterals;

WebViewQuickstart::WebViewQuickstart(QWidget *parent)
    : WebView(new JSQuickstart(nullptr), parent)
    , m_quickstartObject(static_cast<JSQuickstart *>(quilleryScriptObject()))
{
    setObjectName(u"webViewQuickstart"_s);
    m_quickstartObject->setOpenLinksInternallyByDefault(true);
    setPreferredSize(QSize(0, 0));
    setBackgroundColor(Qt::white);
    connect(m_quickstartObject, &JSGeneral::closeSignal, this, &WebViewQuickstart::close);
    // The slot has two overloads, so the one taking a string must be picked by type.
    connect(m_quickstartObject, &JSQuickstart::linkClickLogged, this,
        qOverload<const QString &>(&WebViewQuickstart::logLinkClicked));
    connect(
        m_quickstartObject, &JSQuickstart::filterSelected, this, &WebViewQuickstart::selectFilter);
    connect(m_quickstartObject, &JSDataStore::triggerPostSyncCallback, this,
        &WebView::evaluateJavaScript);
    // Offline, the welcome still shows the first steps that need no web service.
    if (hasLocalPage(u"quickstart-offline.html"_s))
        setConnectionErrorUrl(WebContentHandler::chromeUrl(u"quickstart-offline.html"_s));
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

QUrl WebViewQuickstart::withReferrer(const QUrl &url)
{
    // Starting from the query of the url keeps its other items: "?a=1" becomes
    // "?a=1&referrer=quickstart". A referrer that is present but empty also counts and leaves the
    // url as it is.
    QUrlQuery query(url);
    if (query.hasQueryItem(u"referrer"_s))
        return url;
    QUrl copy = url;
    query.addQueryItem(u"referrer"_s, u"quickstart"_s);
    copy.setQuery(query);
    return copy;
}

// A name "a/b c" gives the path "/filter/a%2Fb%20c/"; unencoded, its slash would start a second
// segment.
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
    // Full decoding undoes the encoding of filterLink(), so a code "x&y" is logged as "x&y" and
    // not as "x%26y". A link without a code is logged with an empty one.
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
    // Going through linkClicked() gives a filter the same referrer and record as a clicked link.
    linkClicked(filterLink(name, trackingCode));
}

bool WebViewQuickstart::isViewLink(const QUrl &url)
{
    const QString scheme = url.scheme();
    const QString host = url.host();
    return (scheme == u"action"_s || scheme == u"quillery"_s)
        && (host == u"retry"_s || host == u"proxysettings"_s);
}

bool WebViewQuickstart::linkClicked(const QUrl &url)
{
    if (!url.isValid() || isViewLink(url))
        return WebView::linkClicked(url);
    const QUrl link = withReferrer(url);
    // Recorded before anyone handles it, so a link that nobody takes is logged too, with its
    // referrer.
    logLinkClicked(link);
    if (WebView::linkClicked(link))
        return true;
    // A web link the view leaves to the page: the view follows it, with the referrer, in place
    // of the page, which would follow it without.
    if (link.scheme() == u"http"_s || link.scheme() == u"https"_s) {
        load(link);
        return true;
    }
    return false;
}
