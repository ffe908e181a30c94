/*
 * Assembles the toolbar, web view and script object into one browser page and carries signals
 * between them. An external address from the script object goes to the toolbar, and the toolbar's
 * dismiss is passed on to the owner. Clearing the history spans several loads, tracked by one flag
 * that clearHistory() sets and pageLoaded() resets.
 */
#include "WebBrowserView.h"

#include <ui/webScripts/JSWebBrowserView.h>
#include "WebBrowserToolbar.h"
#include "WebView.h"

#include <shared/GlobalSettings.h>
#include <shared/Settings.h>

#include <QFrame>
#include <QVBoxLayout>
#include <QWebEngineHistory>

using namespace Qt::StringLiterals;

// Members are initialised in the order they are declared: m_webView must stay before m_toolbar,
// whose constructor connects to it.
WebBrowserView::WebBrowserView(GenericLinkHandler *linkHandler, QWidget *parent)
    : QWidget(parent)
    , m_frame(new QFrame(this))
    , m_webView(new WebView(this))
    , m_toolbar(new WebBrowserToolbar(m_webView, this))
    , m_scriptObject(nullptr)
    , m_linkHandler(linkHandler)
{
    setObjectName(u"webBrowserView"_s);
    m_webView->setObjectName(u"webBrowserWebView"_s);

    auto *frameLayout = new QVBoxLayout(m_frame);
    frameLayout->setContentsMargins(0, 0, 0, 0);
    frameLayout->addWidget(m_webView);
    m_frame->setObjectName(u"webBrowserViewFrame"_s);
    m_frame->setLineWidth(1);
    m_frame->setFrameShape(QFrame::StyledPanel);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolbar);
    layout->addWidget(m_frame, 1);

    m_scriptObject = new JSWebBrowserView(this);
    m_scriptObject->setObjectName(u"webBrowserScriptObject"_s);
    // The same setting decides whether the toolbar shows its address line.
    m_scriptObject->setOpenLinksInternallyByDefault(
        Settings::global()->value(Settings::Feature_WebBrowser).toBool());
    m_webView->replaceQuilleryScriptObject(m_scriptObject);
    m_webView->addLinkHandler(m_linkHandler);

    connect(m_scriptObject, &JSWebBrowserView::externalUrlSet, m_toolbar,
        &WebBrowserToolbar::setExternalUrl);
    connect(m_toolbar, &WebBrowserToolbar::dismiss, this, &WebBrowserView::dismiss);
    connect(m_webView, &QWebEngineView::loadFinished, this, &WebBrowserView::pageLoaded);
}

void WebBrowserView::load(const QUrl &url)
{
    m_webView->load(url);
}

void WebBrowserView::clearHistory()
{
    m_webView->setHtml(QString());
    // The history is not emptied here but in pageLoaded(), once a load has finished.
    m_historyClearingPending = true;
}

void WebBrowserView::pageLoaded(bool ok)
{
    // A failed load counts too, so an unreachable link does not leave the clearing pending.
    Q_UNUSED(ok)
    if (!m_historyClearingPending)
        return;
    // The empty page may finish, or be cut short, before the new link's page: the history is
    // emptied again until a page other than the empty one has finished.
    m_webView->history()->clear();
    const QUrl shown = m_webView->url();
    // With clearHistory() followed by load() of an https link, the empty page's finish clears the
    // history but keeps the flag; the link's finish clears it again and drops the flag. Later
    // pages then build up history as usual.
    if (!shown.isEmpty() && shown.scheme() != u"data"_s && shown != QUrl(u"about:blank"_s))
        m_historyClearingPending = false;
}
