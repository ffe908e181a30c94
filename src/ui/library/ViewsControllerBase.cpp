/*
 * Keeps the tab bar, the stacked pages and a list of web views in step with the views that
 * viewCount(), titleForView() and isWebView() describe. A web view belongs to a tab by its
 * position among the web tabs, not by tab index; webViewIndexForTab() and webPageTabForWebIndex()
 * convert between the two. Changing the tab leads through tabChanged() to prepareTab(), whose page
 * is then shown. viewsChanged() rebuilds the tabs when the views differ. The quickstart view is
 * held apart from that list and can outlive its frame.
 */
#include "ViewsControllerBase.h"

#include "GenericDropHandler.h"

#include <network/LocalContentUrl.h>
#include <sync/RemoteDataStore.h>
#include <shared/DebugLog.h>
#include <ui/webScripts/JSGeneral.h>
#include <ui/webScripts/WebViewFrame.h>
#include <webSeam/WebPageAddresses.h>
#include <webSeam/widgets/QuickstartPageView.h>

#include <QStackedWidget>
#include <QTabBar>

using namespace Qt::StringLiterals;

ViewsControllerBase::ViewsControllerBase(
    QTabBar *tabBar, QStackedWidget *stackedWidget, const Account &account, QObject *parent)
    : QObject(parent)
    , m_stackedWidget(stackedWidget)
    , m_tabBar(tabBar)
    , m_account(account)
{
    connect(m_tabBar, &QTabBar::currentChanged, this, &ViewsControllerBase::tabChanged);
}

ViewsControllerBase::~ViewsControllerBase()
{
    // Taken out of its frame while no web page was shown, it belongs to nobody else; its page
    // has to go before the web profile, which goes with the application.
    if (m_quickstartView && !m_quickstartView->parent())
        delete m_quickstartView.data();
}

// The store may come before or after the quickstart view: an existing view gets it here, a later
// one in quickstartContent().
void ViewsControllerBase::setDataStore(RemoteDataStore *store)
{
    m_remoteDataStore = store;
    if (m_quickstartView)
        m_quickstartView->setRemoteDataStore(m_remoteDataStore.data());
}

RemoteDataStore *ViewsControllerBase::remoteDataStore() const
{
    return m_remoteDataStore.data();
}

QuickstartPageView *ViewsControllerBase::quickstartView() const
{
    return m_quickstartView.data();
}

// The page follows through currentChanged, so setting the index that is already current does
// nothing.
void ViewsControllerBase::setCurrentTab(int index)
{
    m_tabBar->setCurrentIndex(index);
}

// An emptied tab bar reports -1, which is ignored. If prepareTab() returns null, the page shown
// before stays.
void ViewsControllerBase::tabChanged(int index)
{
    if (index < 0 || index >= viewCount())
        return;
    if (QWidget *page = prepareTab(index))
        m_stackedWidget->setCurrentWidget(page);
}

void ViewsControllerBase::viewsChanged()
{
    const int count = viewCount();
    // With no views, the old tabs and pages are left as they are.
    if (count == 0)
        return;
    // After the change a web view may serve a different tab, so each one is stopped and marked to
    // load again.
    for (WebContent &content : m_webContents) {
        content.needsLoading = true;
        content.webView->stopLoading();
    }
    if (m_quickstartContent)
        m_quickstartContent->needsLoading = true;

    // Removing and adding tabs moves the current index. While connected, each move would prepare a
    // page for a half-built bar.
    disconnect(m_tabBar, &QTabBar::currentChanged, this, &ViewsControllerBase::tabChanged);
    // Has to be read before the tabs are removed.
    const int remembered = m_tabBar->currentIndex();
    while (m_tabBar->count() > 0)
        m_tabBar->removeTab(m_tabBar->count() - 1);
    int webViews = 0;
    for (int i = 0; i < count; ++i) {
        m_tabBar->addTab(titleForView(i));
        if (isWebView(i))
            ++webViews;
    }
    // Without web tabs the quickstart frame goes, but its view is first taken out so that it is
    // not deleted along with it. quickstartContent() later puts the same view into a new frame.
    if (webViews == 0 && m_quickstartContent && m_quickstartContent->frame) {
        if (m_quickstartView)
            m_quickstartView->setParent(nullptr);
        m_stackedWidget->removeWidget(m_quickstartContent->frame);
        m_quickstartContent->frame->deleteLater();
        m_quickstartContent->frame = nullptr;
    }
    m_tabBar->setVisible(count > 1);
    // Surplus views are dropped from the end: with three views and one web tab, the last two go.
    // Missing ones are not made here but in webViewIndexForTab().
    while (m_webContents.size() > webViews) {
        const WebContent content = m_webContents.takeLast();
        // The view lives on until the event loop deletes its frame; its signals must not arrive
        // here in the meantime.
        disconnect(content.webView, nullptr, this, nullptr);
        m_stackedWidget->removeWidget(content.frame);
        content.frame->deleteLater();
    }
    connect(m_tabBar, &QTabBar::currentChanged, this, &ViewsControllerBase::tabChanged);

    // The old position is kept where possible: 4 with three views becomes 2, and -1 from an empty
    // bar becomes 0.
    int index = qMin(remembered, count - 1);
    if (index < 0)
        index = 0;
    // A different index emits currentChanged, and tabChanged() shows the page, which is why the
    // signal is connected again first. An unchanged index emits nothing, so the page is prepared
    // directly.
    if (index != m_tabBar->currentIndex())
        m_tabBar->setCurrentIndex(index);
    else if (QWidget *page = prepareTab(index))
        m_stackedWidget->setCurrentWidget(page);
}

// Counts the web tabs up to and including the given one: if tabs 1 and 3 of four are web tabs, tab
// 3 gives 1 and tab 0 gives -1. Views are created until that index exists.
int ViewsControllerBase::webViewIndexForTab(int tab)
{
    int index = -1;
    for (int i = 0; i <= tab && i < viewCount(); ++i) {
        if (isWebView(i))
            ++index;
    }
    while (index >= 0 && m_webContents.size() <= index) {
        WebPageView *view = WebPageView::create(m_stackedWidget);
        view->setBackgroundColor(Qt::white);
        view->setDropHandler(m_dropHandler);
        view->addLinkHandler(m_linkHandler.data());
        addWebView(view);
    }
    return index;
}

// The new entry is marked as needing a load. Its position in the list is returned.
int ViewsControllerBase::addWebView(WebPageView *view)
{
    auto *frame = new WebViewFrame(m_stackedWidget);
    frame->setWebView(view);
    connect(view, &WebPageView::pageLoadingFailed, this,
        [this, view] { webViewPageLoadingFailed(view); });
    connect(view, &WebPageView::openLinkInInternalBrowser, this,
        &ViewsControllerBase::openLinkInInternalBrowser);
    m_webContents.append({ view, frame, true });
    m_stackedWidget->addWidget(frame);
    return m_webContents.size() - 1;
}

// The way back from a list position to a tab: if tabs 1 and 3 are web tabs, position 1 gives tab
// 3. A special web view gives -1, as does a position without a tab.
int ViewsControllerBase::webPageTabForWebIndex(int position) const
{
    int index = -1;
    for (int tab = 0; tab < viewCount(); ++tab) {
        if (!isWebView(tab))
            continue;
        ++index;
        if (index == position)
            return isSpecialWebView(tab) ? -1 : tab;
    }
    return -1;
}

// Finds the failed view's position and from it the tab to report as offline. A failure in a
// special web view is not reported.
void ViewsControllerBase::webViewPageLoadingFailed(WebPageView *view)
{
    for (int position = 0; position < m_webContents.size(); ++position) {
        if (m_webContents.at(position).webView != view)
            continue;
        const int tab = webPageTabForWebIndex(position);
        if (tab >= 0)
            webViewIsOffline(tab);
        return;
    }
}

void ViewsControllerBase::openUrl(WebPageView *view, const QUrl &url)
{
    const JSGeneral *script = view->quilleryScriptObject();
    // A page of the installation is no path on the service.
    const bool localPage = url.scheme().startsWith(u"file"_s)
        || LocalContentUrl::isLocal(url);
    // The script object can be null; a URL that is not local then takes the authenticated way.
    if (localPage || (script && script->openLinksInternallyByDefault())) {
        view->load(WebPageAddresses::webServiceUrl(url, m_account));
        return;
    }
    // Only the path and the query options are passed on; the scheme and host of the URL are not.
    view->loadWithAuthentication(url.path(), m_account, WebPageAddresses::queryOptions(url), {});
}

// Creates what is lacking and can be called repeatedly. With makeView false the returned content
// may have a null webView, so the caller has to check it.
ViewsControllerBase::WebContent &ViewsControllerBase::quickstartContent(bool makeView)
{
    if (!m_quickstartContent)
        m_quickstartContent = std::make_unique<WebContent>();
    if (!m_quickstartContent->frame) {
        m_quickstartContent->frame = new WebViewFrame(m_stackedWidget);
        m_stackedWidget->addWidget(m_quickstartContent->frame);
        // A view that outlived its former frame moves into the new one instead of being created
        // again.
        if (m_quickstartView)
            m_quickstartContent->frame->setWebView(m_quickstartView.data());
    }
    if (!m_quickstartView && makeView) {
        m_quickstartView = QuickstartPageView::create(m_stackedWidget);
        m_quickstartView->setDropHandler(m_dropHandler);
        m_quickstartView->addLinkHandler(m_linkHandler.data());
        m_quickstartView->setRemoteDataStore(m_remoteDataStore.data());
        connect(m_quickstartView.data(), &WebPageView::openLinkInInternalBrowser, this,
            &ViewsControllerBase::openLinkInInternalBrowser);
        m_quickstartContent->frame->setWebView(m_quickstartView.data());
    }
    // Copied anew on each call, since the view may have been created or deleted since the last
    // one.
    m_quickstartContent->webView = m_quickstartView.data();
    return *m_quickstartContent;
}

// Gives up the view as well as its frame, whereas viewsChanged() keeps the view.
void ViewsControllerBase::dropQuickstart()
{
    if (m_quickstartView)
        m_quickstartView->deleteLater();
    // Deletion is deferred, so the pointer would still lead to the old view; cleared now, the next
    // quickstartContent(true) makes a new one.
    m_quickstartView.clear();
    if (m_quickstartContent && m_quickstartContent->frame) {
        m_stackedWidget->removeWidget(m_quickstartContent->frame);
        m_quickstartContent->frame->deleteLater();
    }
    m_quickstartContent.reset();
}
