/*
 * Shows web pages inside the main window, in a single browser page that is reused from link to
 * link. openLinkInWebBrowser checks the address, makes the page if there is none, loads it and
 * brings it to the front; the page's dismiss signal hides it again. Links met in the page pass
 * through NonWebLinks, which declines those the page can follow itself.
 */
#include "WebBrowserController.h"

#include "MainWindowTabViewController.h"

#include <ui/library/LibraryTabStackController.h>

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
        // m_handler turns null if the outer handler is destroyed first; links are then ignored
        // too.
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
    if (!BrowserPageView::isWebAddress(url)) {
        LOG_STANDARD << "refused to browse to a non-web address, scheme:" << url.scheme();
        return false;
    }
    LOG_ASSERT(m_stackController, return false);
    // Also true when the stack's widget has deleted the page: the QPointer then reads null, and a
    // new page is made and connected.
    if (!m_browser) {
        QStackedWidget *stack = m_stackController->stackedLayoutWidget();
        m_browser = BrowserPageView::create(m_links, stack); // the stack's widget owns the page
        connect(
            m_browser, &BrowserPageView::dismiss, this, &WebBrowserController::dismissWebBrowser);
    }
    if (m_stackController->isCurrentWidget(m_browser)) {
        m_browser->load(url);
    } else {
        // Cleared before the load, so that the new address starts the fresh history.
        m_browser->clearHistory();
        m_browser->load(url);
        m_stackController->showWidget(m_browser);
    }
    // Needed even when the page was already current, as another main tab may be in front.
    if (m_tabViewController)
        m_tabViewController->selectLibraryTab();
    return true;
}

void WebBrowserController::dismissWebBrowser()
{
    if (m_browser && m_stackController)
        m_stackController->hideWidget(m_browser);
}
