/*
 * Fills a widget with a WebBrowserView, sending calls down to it and its dismiss signal up.
 */
#include "WebModuleBrowserView.h"

#include <ui/web/WebBrowserView.h>

#include <QVBoxLayout>

WebModuleBrowserView::WebModuleBrowserView(GenericLinkHandler *linkHandler, QWidget *parent)
    : BrowserPageView(parent)
    , m_view(new WebBrowserView(linkHandler, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // Without this, setFocus() on the widget would not take the keyboard to the page.
    setFocusProxy(m_view);
    connect(m_view, &WebBrowserView::dismiss, this, &BrowserPageView::dismiss);
}

void WebModuleBrowserView::load(const QUrl &url)
{
    m_view->load(url);
}

void WebModuleBrowserView::clearHistory()
{
    m_view->clearHistory();
}
