#pragma once

#include <ui/webScripts/JSGeneral.h>

#include <shared/Account.h>
#include <shared/GenericLinkHandler.h>

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QVariantMap>
#include <QWebEngineHttpRequest>
#include <QWebEngineLoadingInfo>
#include <QWebEngineView>

#include <functional>
#include <optional>

class AutoReloader;
class HtmlLocalStorage;
class QDialog;
class QTimer;
class QWebChannel;
class SimpleLinkHandler;
class ThrobberWidget;
class ViewDropHandler;
class WebPage;

// The program's web view. Pages of the web service load with the account's credentials (only
// over https); file URLs load only from the program's own data folders. A page that fails to load,
// or makes no progress for 20 s, is reported with pageLoadingFailed() and replaced by a short
// error page.
//
// The bridge: pages of our own (the local content scheme, qrc:, the installation's data files, the
// web service's origin and HTML the program sets itself) find the script object as
// "QuilleryDesktop" and the view's local storage as "quilleryLocalStorage" on their window. They
// arrive through the web channel once it is up: a page waits for them with
//     whenQuilleryReady(function (desktop) { ... });
// or listens for the window event "quilleryready". Calls are asynchronous: results come to a
// callback given as the last argument. A page that makes a channel client of its own takes the
// transport over, and whenQuilleryReady() then waits in vain. Other pages get no channel at all:
// it is taken off before a navigation elsewhere commits; sub-frames never get it. The channel
// changes only while the engine is not navigating for the program: a load elsewhere takes it off
// first, and a step in the history or a redirect that leads elsewhere from a page with the channel
// is stopped and made again without it (a redirected post then arrives as a plain request).
class QShortcut;

class WebView : public QWebEngineView
{
    Q_OBJECT
public:
    // What a failed load gives way to.
    enum OfflinePage {
        DefaultOfflinePage = 0, // the local page "offline.html" of the web content
        NoCancelOfflinePage = 1, // "offline-no-cancel.html"
        TransparentOfflinePage = 2, // "offline-transparent.html"
        UrlOfflinePage = 3, // the connection-error URL, a local page as a rule
        MessageOfflinePage = 4, // a short message built in the view
    };

    // Why a load failed.
    enum PageLoadError {
        ConnectionFailed = 0,
        TimedOut = 1,
        SslHandshakeFailed = 2,
    };

    explicit WebView(QWidget *parent);
    // Installs scriptObject as the pages' "QuilleryDesktop" object.
    WebView(JSGeneral *scriptObject, QWidget *parent);
    ~WebView() override;

    void setOfflinePage(OfflinePage page) { m_offlinePage = page; }
    OfflinePage offlinePage() const { return m_offlinePage; }
    // Also makes it the offline page.
    void setConnectionErrorUrl(const QUrl &url);
    QUrl connectionErrorUrl() const { return m_connectionErrorUrl; }
    // Also makes the message the offline page.
    void setConnectionErrorMessage(const QString &message);
    QString connectionErrorMessage() const { return m_connectionErrorMessage; }
    // A link shown beside "Retry" on the message page.
    void setConnectionErrorLink(const QString &url, const QString &text);
    // The message page's HTML: the message, and when link is not empty a line with "Retry" and
    // the link. The message and link text are shown as text.
    static QString errorMessageHtml(
        const QString &message, const QString &link, const QString &linkText);
    // Stops loading, reports pageLoadingFailed() and shows the error page for the kind.
    void cancelPageLoadAndDisplayError(const QUrl &failedUrl, PageLoadError error);
    void displayLoadErrorPage(const QUrl &failedUrl, PageLoadError error);
    // Whether the installation's web content holds the page at path (relative to its folder,
    // and inside it).
    static bool hasLocalPage(const QString &path);
    // The address of that page under WebContentHandler::chromeUrl(), with the content served;
    // empty when the installation lacks the page or the content cannot be served.
    static QUrl localPageUrl(const QString &path);

    void setPreferredSize(const QSize &size);
    QSize sizeHint() const override;
    void setBackgroundColor(const QColor &color);
    void setLoadingIndicatorEnabled(bool enabled);
    bool loadingIndicatorEnabled() const { return m_loadingIndicatorEnabled; }
    bool isLoadingIndicatorEnabled() const { return m_loadingIndicatorEnabled; }
    // Starts the time-out and, when enabled, the indicator.
    void showLoadingIndicator();
    bool isLoadingIndicatorShown() const;
    // 17 x 17 pixels in the middle of the view.
    QRect loadingIndicatorRect() const;

    // Links the page follows are offered to these handlers first, in order; not owned.
    void addLinkHandler(GenericLinkHandler *handler);
    QList<GenericLinkHandler *> linkHandlers() const;
    // Not owned; none at first, and then no drop is accepted.
    void setDropHandler(ViewDropHandler *handler) { m_dropHandler = handler; }
    ViewDropHandler *dropHandler() const { return m_dropHandler; }

    // Without authentication. A file URL outside the program's data folders is refused and
    // reported as a failed load.
    void load(const QUrl &url);
    // HTML the program shows itself; its page is given the bridge.
    void setHtml(const QString &html, const QUrl &baseUrl = QUrl());
    virtual void loadWithAuthentication(const QString &path, const Account &account,
        const QVariantMap &postParameters, const QVariantMap &options);
    virtual void loadWithAuthenticationPostContent(const QString &path, const Account &account,
        const QByteArray &body, const QVariantMap &options, const QString &contentType);

    JSGeneral *quilleryScriptObject() const { return m_scriptObject.data(); }
    // Pages of this view see the object as "QuilleryDesktop"; it becomes a child of the view
    // unless it declines (attachToWebView()). Not null.
    void replaceQuilleryScriptObject(JSGeneral *object);
    // The script object of the page that opened this one.
    void setCallerJS(JSGeneral *caller);
    JSGeneral *callerJS() const { return m_caller.data(); }
    HtmlLocalStorage *localStorage() const { return m_localStorage; }
    // The view's page, which keeps the last failed load.
    WebPage *webPage() const;
    // The channel pages reach the script object through.
    QWebChannel *webChannel() const { return m_channel; }
    // Whether the current page is given the bridge.
    bool isBridgeAttached() const { return m_bridgeAttached; }
    // Whether a page at url is ours: the local content scheme, qrc:, a file isPermittedFileUrl()
    // accepts, or the origin (scheme, host and port) of the web service: the account's server or
    // a built-in host over https.
    static bool isOwnPageUrl(const QUrl &url, const Account &account);
    // Local pages reach remote addresses only where this is on (the full-text finder); off by
    // default.
    void setLocalContentCanAccessRemoteUrls(bool allowed);
    // Has the installation's local content served under WebContentHandler::chromeUrl() to every
    // view, unless something serves it already; load() does it for such addresses. False when
    // it cannot be served.
    static bool serveLocalContent();
    // Web views made in this process so far.
    static int createdCount();
    // Starts the web engine with the profile every view shares, unless a view or an earlier
    // call started it. The first start holds the calling thread for well over 100 ms, so a
    // window starts it in a turn of its own before its first view.
    static void startEngine();
    static bool isEngineStarted();

    // Form encoding of a POST body, as a byte array in a variant: key=value pairs in key order,
    // each percent-encoded as UTF-8.
    static QVariant httpParametersToString(const QVariantMap &parameters);
    // Query items in key order; byte arrays are read as UTF-8.
    static QMap<QString, QString> httpGetParametersToString(const QVariantMap &options);
    // The POST request of an authenticated load. The account's credentials go only into the
    // headers, and only when the account's server is reached over https.
    static QWebEngineHttpRequest authenticatedRequest(const QString &path, const Account &account,
        const QByteArray &body, const QVariantMap &options, const QString &contentType);
    // Each query item of url as name -> the value's UTF-8 bytes; a later item replaces an
    // earlier one.
    static QVariantMap extractQueryOptionMap(const QUrl &url);
    // A page of the web service named by its path alone ("/clientcontent/..."), as an address on
    // the account's server, without credentials; a full address is returned as it is.
    static QUrl webServiceUrl(const QUrl &url, const Account &account);

    // The folders file URLs may load from: the installation's data folders. The user's data
    // folder is none of them: it holds files from outside (downloads, attachments).
    static QStringList permittedFileRoots();
    // Whether url is a file URL naming an existing file inside one of roots, after links and
    // ".." are resolved.
    static bool isPermittedFileUrl(const QUrl &url, const QStringList &roots);
    // Inside permittedFileRoots() and not inside the user's data folder, which an installation
    // folder may hold (a portable installation keeps it next to the program).
    static bool isPermittedFileUrl(const QUrl &url);

    // Stops the page's load without reporting a failure.
    void stopLoading();

    // Shows the proxy settings modally over parent and says whether they were accepted; set once
    // by the main window. Without it the proxy link does nothing.
    static void setProxySettingsRunner(std::function<bool(QWidget *parent)> runner);

public Q_SLOTS:
    void evaluateJavaScript(const QString &script);
    // Loads again what was last asked for, with authentication when it had it.
    void reloadLastRequest();
    // Reloads the page with the time-out and the indicator.
    void reload();
    // The proxy settings, then the last request again when they are accepted.
    void showProxySettings();
    void copy();
    void showInspector();

Q_SIGNALS:
    void pageLoadingFailed();
    // The page has loaded and is shown.
    void contentReady();
    // A page asked for the internal web browser.
    void openLinkInInternalBrowser(const QUrl &url);

protected:
    QWebEngineView *createWindow(QWebEnginePage::WebWindowType type) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void childEvent(QChildEvent *event) override;
    // Links the page follows in its main frame after the first successful load; true when the
    // view took it and the page stays where it is.
    virtual bool linkClicked(const QUrl &url);
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private Q_SLOTS:
    void addQuilleryScriptObjectToFrame();
    void openLinkInternally(const QUrl &url);
    void openUrlDialog(
        const QUrl &url, const QString &title, const QSize &size, bool authentication);
    void addLinkToLibrary();

private:
    struct LoadWithAuthRequest
    {
        QString path;
        Account account;
        QByteArray body;
        QVariantMap options;
        QString contentType;
    };

    void startLoading();
    void loadOnceErrorPageIsIn(std::function<void()> load);
    bool errorPageLoadEnded();
    // Starts a load that fails at once with reason, reported once control returns to the loop.
    void refuseLoad(const QUrl &url, const QString &reason);
    void loadingChanged(const QWebEngineLoadingInfo &info);
    void failLoading(const QString &reason, const QUrl &failedUrl, PageLoadError error);
    bool offerLink(const QUrl &url);
    // Gives the page at url the channel, or takes it away.
    void updateBridge(const QUrl &url, bool setByProgram);
    // Takes the channel away before a navigation elsewhere; gives it only where the page shown
    // has it already. False when the navigation must not go on with the channel as it is: it
    // is to be refused and started again without it.
    bool updateBridgeBeforeNavigation(const QUrl &url, bool setByProgram);
    // Before the program's own load of url, while the engine navigates nowhere: takes the
    // channel away when url is elsewhere, or gives it to the view's first page.
    void prepareBridgeForLoad(const QUrl &url);
    void attachBridgeBeforeFirstLoad();
    void navigateAgainWithoutBridge(const QUrl &url, QWebEnginePage::NavigationType type);
    bool refusedNavigationEnded();
    // Has the channel follow the page that is shown, handing it over to a new document.
    void followShownPage();
    bool takeHtmlSetByProgram();
    void updatePopupCaller(const QUrl &url);
    void updateStorageOrigin();
    bool isOwnPage(const QUrl &url) const;
    void setupAutoReloader();

    QSize m_preferredSize;
    bool m_loadingIndicatorEnabled = true;
    bool m_loading = false;
    // The error page's own load is under way: a load asked for meanwhile waits for it to end,
    // since the engine would let the error page's navigation swallow the new one.
    bool m_errorPageLoading = false;
    std::function<void()> m_loadAfterErrorPage;
    // Counts loads, so that a late report of an earlier one is told apart.
    quint64 m_loadNumber = 0;
    QList<QPointer<GenericLinkHandler>> m_linkHandlers;
    ViewDropHandler *m_dropHandler = nullptr;
    QPointer<JSGeneral> m_scriptObject;
    QWebChannel *m_channel = nullptr;
    QTimer *m_timeout;
    LoadWithAuthRequest m_lastRequest;
    // The last plain load; empty after an authenticated one.
    QUrl m_lastUrl;
    OfflinePage m_offlinePage = DefaultOfflinePage;
    QUrl m_connectionErrorUrl;
    QString m_connectionErrorMessage;
    QString m_connectionErrorLink;
    QString m_connectionErrorLinkText;
    HtmlLocalStorage *m_localStorage = nullptr;
    bool m_bridgeAttached = false;
    bool m_bridgeWasDetached = false;
    bool m_bridgeNeedsRestart = false;
    // The main frame's latest navigation is a load, a step in the history or a reload, not one
    // of the page's links, forms or scripts.
    bool m_navigationByProgram = false;
    // Between the engine's report of a load's start and that of its end.
    bool m_navigating = false;
    // A navigation refused so that it starts again without the bridge, once the engine has
    // ended it.
    struct NavigationAgain
    {
        QUrl url;
        QWebEnginePage::NavigationType type;
        quint64 loadNumber;
    };
    std::optional<NavigationAgain> m_navigationAgain;
    // Set just before the program's own setHtml(): only that navigation counts as its HTML.
    bool m_htmlSetByProgram = false;
    // The address the channel was last given or taken away for.
    QUrl m_bridgeUrl;
    // A channel of the view's owner that was set on the page in place of the view's.
    QPointer<QWebChannel> m_ownerChannel;
    QPointer<JSGeneral> m_caller;
    // Pop-ups only: the opener's origin; the caller is offered only to pages of that origin.
    QString m_callerOrigin;
    ThrobberWidget *m_indicator = nullptr;
    // Only with the setting "debug/autoReloadWebContent".
    QPointer<AutoReloader> m_autoReloader;
    SimpleLinkHandler *m_ownLinks = nullptr;
    QString m_hoveredLink;
    QString m_linkToAdd;
    QPointer<QWebEngineView> m_inspector;
    QPointer<QWidget> m_renderWidget;
    // Made once the view is first shown in a dialog.
    QShortcut *m_escapeClosesDialog = nullptr;
    // Links reach linkClicked() after the first successful load.
    bool m_delegateLinks = false;

    friend class WebViewPage;
};
