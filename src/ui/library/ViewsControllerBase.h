#pragma once

#include <shared/Account.h>
#include <shared/GenericLinkHandler.h>

#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>

#include <memory>

class GenericDropHandler;
class GenericLinkHandler;
class QStackedWidget;
class QTabBar;
class QWidget;
class RemoteDataStore;
class QuickstartPageView;
class WebPageView;
class WebViewFrame;

// Fills a tab bar and a stacked widget with the views a subclass names: web views are made when
// their tab is first shown, reused by position, and loaded again after each change of the views;
// a page that fails to load gives way to the subclass's offline alternative.
class ViewsControllerBase : public QObject
{
    Q_OBJECT
public:
    struct WebContent
    {
        WebPageView *webView = nullptr;
        WebViewFrame *frame = nullptr;
        bool needsLoading = true;
    };

    ViewsControllerBase(
        QTabBar *tabBar, QStackedWidget *stackedWidget, const Account &account, QObject *parent);
    ~ViewsControllerBase() override;

    // Not owned; given to web views made afterwards.
    void setLinkHandler(GenericLinkHandler *handler) { m_linkHandler = handler; }
    void setDropHandler(GenericDropHandler *handler) { m_dropHandler = handler; }
    // Held weakly; the quick-start view gets it at once.
    void setDataStore(RemoteDataStore *store);
    RemoteDataStore *remoteDataStore() const;
    void setAccount(const Account &account) { m_account = account; }
    const Account &account() const { return m_account; }
    void setCurrentTab(int index);

    QTabBar *tabBar() const { return m_tabBar; }
    QStackedWidget *stackedWidget() const { return m_stackedWidget; }
    const QList<WebContent> &webContents() const { return m_webContents; }
    QuickstartPageView *quickstartView() const;

    virtual int viewCount() const = 0;
    virtual QString titleForView(int index) const = 0;
    virtual bool isWebView(int index) const = 0;
    virtual int viewType(int index) const = 0;
    virtual bool isSpecialWebView(int index) const = 0;
    virtual QWidget *prepareTab(int index) = 0;
    virtual void webViewIsOffline(int index) = 0;

public Q_SLOTS:
    void tabChanged(int index);
    // A web view failed to load its page: its tab shows the offline alternative.
    void webViewPageLoadingFailed(WebPageView *view);

Q_SIGNALS:
    // A page of one of the views asks for the internal browser.
    void openLinkInInternalBrowser(const QUrl &url);

protected:
    // Rebuilds the tabs after the views changed.
    void viewsChanged();
    // The position among the web contents of the tab's web view, made when missing.
    int webViewIndexForTab(int tab);
    int addWebView(WebPageView *view);
    // The tab of web index position whose view is a web page; -1 when none.
    int webPageTabForWebIndex(int position) const;
    // Plain for file URLs (which WebView keeps inside the data folders) and pages that open
    // links themselves, else with the account's authentication.
    void openUrl(WebPageView *view, const QUrl &url);
    // The quick-start frame, made when missing, and with makeView its view, made when missing.
    // Without a view the frame stands in, blank.
    WebContent &quickstartContent(bool makeView = true);
    void dropQuickstart();

    QStackedWidget *m_stackedWidget;
    QPointer<QuickstartPageView> m_quickstartView;
    std::unique_ptr<WebContent> m_quickstartContent;
    QPointer<GenericLinkHandler> m_linkHandler;
    GenericDropHandler *m_dropHandler = nullptr;
    QTabBar *m_tabBar;
    QList<WebContent> m_webContents;
    Account m_account;
    QPointer<RemoteDataStore> m_remoteDataStore;
};
