#include "WebBrowserController.h"

#include "MainWindowTabViewController.h"

#include <ui/library/LibraryTabStackController.h>
#include <ui/web/WebBrowser.h>
#include <ui/web/WebView.h>

#include <shared/DebugLog.h>
#include <shared/GenericLinkHandler.h>

#include <QPointer>
#include <QStackedWidget>

using namespace Qt::StringLiterals;

// Passes on what a browser cannot show itself; web addresses stay in the page.
class WebBrowserController::NonWebLinks final : public GenericLinkHandler
{
public:
    NonWebLinks(GenericLinkHandler *handler, QObject *parent)
        : GenericLinkHandler(parent)
        , m_handler(handler)
    {
    }

    int handle(const QUrl &url) override
    {
        if (url.scheme() == u"http"_s || url.scheme() == u"https"_s || !m_handler)
            return Ignored;
        return m_handler->handle(url);
    }

private:
    QPointer<GenericLinkHandler> m_handler;
};

WebBrowserController::WebBrowserController(LibraryTabStackController *stackController,
    GenericLinkHandler *linkHandler, MainWindowTabViewController *tabViewController,
    QObject *parent)
    : QObject(parent)
    , m_stackController(stackController)
    , m_tabViewController(tabViewController)
    , m_links(new NonWebLinks(linkHandler, this))
{
}

WebBrowserController::~WebBrowserController() = default;

bool WebBrowserController::isShown() const
{
    return m_browser && m_stackController && m_stackController->isCurrentWidget(m_browser);
}

bool WebBrowserController::openLinkInWebBrowser(const QUrl &url)
{
    if (!WebBrowser::isWebAddress(url))
        return false;
    LOG_ASSERT(m_stackController, return false);
    if (!m_browser) {
        QStackedWidget *stack = m_stackController->stackedLayoutWidget();
        m_browser = new WebBrowser(stack); // the stack owns the page
        m_browser->webView()->addLinkHandler(m_links);
    }
    if (!m_browser->openUrl(url))
        return false;
    if (m_tabViewController)
        m_tabViewController->selectLibraryTab();
    m_stackController->showWidget(m_browser);
    return true;
}

void WebBrowserController::hideWebBrowser()
{
    if (m_browser && m_stackController)
        m_stackController->hideWidget(m_browser);
}
