#include "WebView.h"

#include <ui/webScripts/JSGeneral.h>
#include <ui/webScripts/ViewDropHandler.h>

#include <data/store/HtmlLocalStorage.h>
#include <data/store/HtmlLocalStorageFactory.h>
#include <network/NetworkAccess.h>
#include <network/QuilleryWebQueryFactory.h>
#include <network/web/AutoReloader.h>
#include <network/web/WebContentHandler.h>
#include <network/web/WebPage.h>
#include <shared/BuildSlowness.h>
#include <shared/DebugLog.h>
#include <shared/DefaultEndpoints.h>
#include <shared/GenericLinkHandler.h>
#include <shared/GlobalSettings.h>
#include <shared/Locations.h>
#include <shared/Settings.h>
#include <shared/SimpleLinkHandler.h>
#include <shared/Singleton.h>
#include <shared/widgets/Throbber.h>
#include <shared/widgets/ThrobberWidget.h>
#include <webSeam/WebPageAddresses.h>
#include <webSeam/widgets/WebDialog.h>

#include <QAction>
#include <QApplication>
#include <QChildEvent>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QPointer>
#include <QShortcut>
#include <QTimer>
#include <QUrlQuery>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineCertificateError>
#include <QWebEngineHistory>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {
// A page's first load in a sanitizer build on a busy machine takes well over 20 s without being
// stuck.
constexpr int LoadTimeoutMs = 20000 * Build::slowness;
constexpr int IndicatorHalfSize = 8;
// A page's dialog of no size of its own.
constexpr QSize DefaultDialogSize(640, 480);
int s_createdViews = 0;
bool s_engineStarted = false;

std::function<bool(QWidget *)> &proxySettingsRunner()
{
    static std::function<bool(QWidget *)> runner;
    return runner;
}

// Sets window.QuilleryDesktop and window.quilleryLocalStorage once the channel is up and calls
// back whoever waits for them. Without a transport (a page that is not ours) it does nothing.
constexpr char16_t BridgeStart[] = uR"js(
;(function () {
    if (window.quilleryStartBridge) {
        window.quilleryStartBridge();
        return;
    }
    var Channel = QWebChannel;
    var waiting = [];
    var ready = false;
    var started = false;
    window.whenQuilleryReady = function (callback) {
        if (ready)
            callback(window.QuilleryDesktop);
        else
            waiting.push(callback);
    };
    function start() {
        if (started)
            return true;
        if (typeof qt === 'undefined' || !qt.webChannelTransport)
            return false;
        started = true;
        new Channel(qt.webChannelTransport, function (channel) {
            window.QuilleryDesktop = channel.objects.QuilleryDesktop;
            window.quilleryLocalStorage = channel.objects.quilleryLocalStorage;
            ready = true;
            var callbacks = waiting;
            waiting = [];
            callbacks.forEach(function (callback) {
                try {
                    callback(window.QuilleryDesktop);
                } catch (error) {
                    console.error(error);
                }
            });
            window.dispatchEvent(new Event('quilleryready'));
        });
        return true;
    }
    window.quilleryStartBridge = start;
    if (!start())
        document.addEventListener('DOMContentLoaded', start, { once: true });
})();
)js";

// The channel's client script and the start above, run in every main-frame document before the
// page's own scripts.
QWebEngineScript bridgeScript()
{
    static const QWebEngineScript script = [] {
        QString source;
        QFile client(u":/qtwebchannel/qwebchannel.js"_s);
        if (client.open(QIODevice::ReadOnly))
            source = QString::fromUtf8(client.readAll());
        else
            qWarning("The web channel's client script is missing: pages get no script object");
        QWebEngineScript result;
        result.setName(u"quilleryBridge"_s);
        result.setInjectionPoint(QWebEngineScript::DocumentCreation);
        result.setWorldId(QWebEngineScript::MainWorld);
        result.setRunsOnSubFrames(false);
        result.setSourceCode(source + QString::fromUtf16(BridgeStart));
        return result;
    }();
    return script;
}

QString originOf(const QUrl &url)
{
    if (url.isLocalFile())
        return u"file://"_s;
    return url.scheme().toLower() + u"://"_s + url.host().toLower() + u':'
        + QString::number(url.port(url.scheme() == u"https"_s ? 443
                : url.scheme() == u"http"_s                   ? 80
                                                              : -1));
}

QString applicationName()
{
    return QApplication::applicationDisplayName().isEmpty()
        ? QCoreApplication::applicationName()
        : QApplication::applicationDisplayName();
}
} // namespace

// Answers the program's own link schemes, should a page try to load one: the views take these
// links before they load, so nothing is ever served.
class LinkSchemeRefusal final : public QWebEngineUrlSchemeHandler
{
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob *job) override
    {
        job->fail(QWebEngineUrlRequestJob::RequestDenied);
    }

    static void install(QWebEngineProfile *profile)
    {
        static LinkSchemeRefusal *refusal = nullptr;
        for (const QByteArray &scheme : WebContentHandler::linkSchemes()) {
            if (QWebEngineUrlScheme::schemeByName(scheme).name() != scheme
                || profile->urlSchemeHandler(scheme))
                continue;
            if (!refusal)
                refusal = new LinkSchemeRefusal(QCoreApplication::instance());
            profile->installUrlSchemeHandler(scheme, refusal);
        }
    }
};

// Offers followed links to the view's handlers and keeps pages away from files outside the
// program's data folders.
class WebViewPage final : public WebPage
{
public:
    explicit WebViewPage(WebView *view)
        // One profile for all views: each profile starts its own browser context.
        : WebPage(QWebEngineProfile::defaultProfile(), view)
        , m_view(view)
    {
        // Never accepted, whatever the settings say: the page could be anyone's.
        connect(this, &QWebEnginePage::certificateError, this,
            [](const QWebEngineCertificateError &error) {
                QWebEngineCertificateError refused = error;
                LOG_STANDARD << "refused a certificate:" << refused.description()
                             << refused.url().toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);
                refused.rejectCertificate();
            });
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        if (url.isLocalFile() && !WebView::isPermittedFileUrl(url)) {
            LOG_STANDARD << "refused a page's navigation to a file outside the data folders";
            return false;
        }
        if (!isMainFrame)
            return !WebContentHandler::linkSchemes().contains(url.scheme().toLatin1());
        if (type == NavigationTypeLinkClicked && m_view->offerLink(url))
            return false;
        // The program's own links never load, whoever asks.
        if (WebContentHandler::linkSchemes().contains(url.scheme().toLatin1()))
            return false;
        const bool setByProgram = type == NavigationTypeTyped && m_view->takeHtmlSetByProgram();
        if (type != NavigationTypeRedirect)
            m_view->m_navigationByProgram = type == NavigationTypeTyped
                || type == NavigationTypeBackForward || type == NavigationTypeReload;
        // Before the document commits: a page elsewhere never sees the channel. Going to a page
        // of ours, the channel comes only once that page is shown, unless the page shown now
        // has it already: the navigation may still stop and leave the present page in place.
        if (!m_view->updateBridgeBeforeNavigation(url, setByProgram)) {
            m_view->navigateAgainWithoutBridge(url, type);
            return false;
        }
        m_view->updatePopupCaller(url);
        return true;
    }

private:
    WebView *m_view;
};

WebView::WebView(QWidget *parent)
    : WebView(new JSGeneral(nullptr), parent)
{
}

WebView::WebView(JSGeneral *scriptObject, QWidget *parent)
    : QWebEngineView(parent)
    , m_timeout(new QTimer(this))
{
    ++s_createdViews;
    m_indicator = new ThrobberWidget(this);
    m_indicator->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_indicator->setFixedSizedContent(true);
    m_indicator->hide();
    setAttribute(Qt::WA_AcceptTouchEvents, false);
    setPage(new WebViewPage(this));
    // The page's engine holds the channel by a plain pointer: the channel goes with the page,
    // after the engine.
    m_channel = new QWebChannel(page());
    LinkSchemeRefusal::install(page()->profile());
    s_engineStarted = true;
    m_localStorage = Singleton<HtmlLocalStorageFactory>::instance()->create(this);
    m_channel->registerObject(u"quilleryLocalStorage"_s, m_localStorage);
    page()->scripts().insert(bridgeScript());
    page()->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    if (!scriptObject)
        scriptObject = new JSGeneral(nullptr);
    replaceQuilleryScriptObject(scriptObject);
    m_preferredSize = QSize(800, 600);
    if (Settings::global()->value(Settings::Debug_AutoReloadWebContent).toBool())
        setupAutoReloader();

    connect(page(), &QWebEnginePage::linkHovered, this,
        [this](const QString &link) { m_hoveredLink = link; });
    setBackgroundColor(Qt::transparent);

    m_timeout->setSingleShot(true);
    m_timeout->setInterval(LoadTimeoutMs);
    connect(m_timeout, &QTimer::timeout, this,
        [this] { failLoading(u"timed out"_s, QUrl(), TimedOut); });

    m_ownLinks = new SimpleLinkHandler(this);
    m_ownLinks->addTarget(u"action://retry"_s, this, "reloadLastRequest");
    m_ownLinks->addTarget(u"quillery://retry"_s, this, "reloadLastRequest");
    m_ownLinks->addTarget(u"action://proxysettings"_s, this, "showProxySettings");
    m_ownLinks->addTarget(u"quillery://proxysettings"_s, this, "showProxySettings");
    m_linkHandlers.append(m_ownLinks);

    connect(this, &QWebEngineView::loadProgress, this, [this](int) {
        if (m_loading)
            m_timeout->start();
    });
    connect(page(), &QWebEnginePage::loadingChanged, this, &WebView::loadingChanged);
    setAcceptDrops(true);
}

WebView::~WebView()
{
    if (m_inspector)
        delete m_inspector.data();
    // The page, and with it the engine's web contents and the channel, goes now, while the view
    // is whole, as the toolkit's view frees a page of its own. Among the children it would go
    // after the view's own parts, while guarded pointers to the view still pass: the engine
    // answers the scripts still waiting as the page goes, and those answers would reach a view
    // half gone. The view's signals stay quiet meanwhile, and what the page reports as it goes
    // reaches none of the slots of the view, whose subclass parts are gone already; the
    // toolkit's own link from the page to the view stays, so that the view lets go of it.
    blockSignals(true);
    QWebEnginePage *ownPage = page();
    disconnect(ownPage, &QWebEnginePage::loadingChanged, this, nullptr);
    disconnect(ownPage, &QWebEnginePage::linkHovered, this, nullptr);
    disconnect(ownPage, &QWebEnginePage::geometryChangeRequested, this, nullptr);
    disconnect(ownPage, &QWebEnginePage::windowCloseRequested, this, nullptr);
    if (ownPage->parent() == this)
        delete ownPage;
}

int WebView::createdCount()
{
    return s_createdViews;
}

void WebView::startEngine()
{
    if (s_engineStarted)
        return;
    LinkSchemeRefusal::install(QWebEngineProfile::defaultProfile());
    s_engineStarted = true;
}

bool WebView::isEngineStarted()
{
    return s_engineStarted;
}

void WebView::setPreferredSize(const QSize &size)
{
    m_preferredSize = size;
    updateGeometry();
}

QSize WebView::sizeHint() const
{
    return m_preferredSize.isValid() ? m_preferredSize : QWebEngineView::sizeHint();
}

void WebView::setBackgroundColor(const QColor &color)
{
    page()->setBackgroundColor(color);
}

void WebView::addLinkHandler(GenericLinkHandler *handler)
{
    if (handler)
        m_linkHandlers.append(handler);
}

QList<GenericLinkHandler *> WebView::linkHandlers() const
{
    QList<GenericLinkHandler *> handlers;
    for (const QPointer<GenericLinkHandler> &handler : std::as_const(m_linkHandlers)) {
        if (handler)
            handlers.append(handler.data());
    }
    return handlers;
}

bool WebView::offerLink(const QUrl &url)
{
    return linkClicked(url);
}

bool WebView::linkClicked(const QUrl &link)
{
    if (!link.isValid())
        return true;
    // The engine writes the program's own links with a "/" path: "quillery://retry/".
    QUrl url = link;
    if (WebContentHandler::linkSchemes().contains(url.scheme().toLatin1()) && url.path() == u"/"_s)
        url.setPath(QString());
    // The view's own links ("Retry", proxy settings) and the owner's handlers come first.
    if (GenericLinkHandler::tryHandlers(url, linkHandlers()) == GenericLinkHandler::Handled)
        return true;
    // Nobody took one of the program's own links: it goes nowhere.
    if (WebContentHandler::linkSchemes().contains(url.scheme().toLatin1()))
        return true;
    const QString scheme = url.scheme();
    if (m_delegateLinks && m_scriptObject && (scheme == u"http"_s || scheme == u"https"_s)
        && !m_scriptObject->openLinksInternallyByDefault()) {
        m_scriptObject->openUrl(url.toString());
        return true;
    }
    return false;
}

void WebView::refuseLoad(const QUrl &url, const QString &reason)
{
    startLoading();
    // Reported later, so that whoever asked for the load has finished placing the view; not when
    // another load has started meanwhile.
    const quint64 load = m_loadNumber;
    QTimer::singleShot(0, this, [this, load, url, reason] {
        if (load == m_loadNumber)
            failLoading(reason, url, ConnectionFailed);
    });
}

void WebView::openLinkInternally(const QUrl &url)
{
    load(url);
}

void WebView::load(const QUrl &url)
{
    if ((url.isLocalFile() || url.scheme() == u"file"_s) && !isPermittedFileUrl(url)) {
        LOG_STANDARD << "refused to load a file outside the data folders:" << url.toString();
        refuseLoad(url, u"file outside the data folders"_s);
        return;
    }
    // Pages never come as addresses that carry their content or script: a link from elsewhere
    // could have run in a view that has the bridge.
    static const QStringList contentSchemes { u"data"_s, u"javascript"_s, u"blob"_s };
    if (contentSchemes.contains(url.scheme().toLower())) {
        LOG_STANDARD << "refused to load an address of scheme" << url.scheme();
        refuseLoad(url, u"address that carries its content"_s);
        return;
    }
    if (url.isRelative() || !url.isValid()) {
        // The engine shows an empty page for these and reports neither success nor failure.
        LOG_STANDARD << "refused to load an incomplete address:" << url.toString(QUrl::RemoveQuery);
        refuseLoad(url, u"incomplete address"_s);
        return;
    }
    if (url.scheme() == WebContentHandler::chromeUrl(QString()).scheme())
        serveLocalContent();
    m_lastUrl = url;
    m_lastRequest = {};
    startLoading();
    loadOnceErrorPageIsIn([this, url] {
        prepareBridgeForLoad(url);
        QWebEngineView::load(url);
    });
}

void WebView::loadOnceErrorPageIsIn(std::function<void()> load)
{
    if (m_errorPageLoading) {
        m_loadAfterErrorPage = std::move(load);
        return;
    }
    m_loadAfterErrorPage = nullptr;
    load();
}

// The error page's load has ended, one way or another: a load asked for meanwhile goes now.
// Whether one was waiting.
bool WebView::errorPageLoadEnded()
{
    if (!m_errorPageLoading)
        return false;
    m_errorPageLoading = false;
    const std::function<void()> load = std::exchange(m_loadAfterErrorPage, nullptr);
    if (!load)
        return false;
    load();
    return true;
}

void WebView::setupAutoReloader()
{
    // For whoever edits the local pages: the view reloads when a file it shows changes.
    delete m_autoReloader;
    m_autoReloader = new AutoReloader(this);
    NetworkAccess *network = NetworkAccess::sharedNetworkAccess();
    auto *handler = network ? qobject_cast<WebContentHandler *>(
                        network->property("webViewChromeHandler").value<QObject *>())
                            : nullptr;
    const QString base
        = handler ? handler->chromeBasePath() : Locations::findDirectory(u"webContent"_s);
    if (!base.isEmpty()) {
        m_autoReloader->addFilePathMapping(
            { WebContentHandler::chromeUrl(QString()).scheme(), u"/content/"_s, base });
    }
    if (network)
        connect(network, &NetworkAccess::urlRequested, m_autoReloader, &AutoReloader::addUrl);
    connect(this, &QWebEngineView::urlChanged, m_autoReloader, &AutoReloader::addUrl);
    connect(this, &QWebEngineView::loadStarted, m_autoReloader, &AutoReloader::reset);
    connect(m_autoReloader, &AutoReloader::resourceChanged, this, [this] {
        startLoading();
        triggerPageAction(QWebEnginePage::ReloadAndBypassCache);
    });
}

bool WebView::serveLocalContent()
{
    const QByteArray scheme = WebContentHandler::chromeUrl(QString()).scheme().toLatin1();
    if (QWebEngineProfile::defaultProfile()->urlSchemeHandler(scheme))
        return true;
    NetworkAccess *network = NetworkAccess::sharedNetworkAccess();
    const QString base = Locations::findDirectory(u"webContent"_s);
    if (!network || base.isEmpty() || network->property("webViewChromeHandler").isValid())
        return false;
    // One for all views, living as long as the network access.
    auto *handler = new WebContentHandler(network, base, network);
    network->setProperty("webViewChromeHandler", QVariant::fromValue<QObject *>(handler));
    return true;
}

void WebView::reload()
{
    startLoading();
    QWebEngineView::reload();
}

QUrl WebView::webServiceUrl(const QUrl &url, const Account &account)
{
    return WebPageAddresses::webServiceUrl(url, account);
}

void WebView::loadWithAuthentication(const QString &path, const Account &account,
    const QVariantMap &postParameters, const QVariantMap &options)
{
    loadWithAuthenticationPostContent(path, account,
        httpParametersToString(postParameters).toByteArray(), options,
        u"application/x-www-form-urlencoded"_s);
}

void WebView::loadWithAuthenticationPostContent(const QString &path, const Account &account,
    const QByteArray &body, const QVariantMap &options, const QString &contentType)
{
    m_lastRequest = { path, account, body, options, contentType };
    m_lastUrl.clear();
    startLoading();
    // The service's origin for the bridge is the account's server, known before the page commits.
    const QWebEngineHttpRequest request
        = authenticatedRequest(path, account, body, options, contentType);
    loadOnceErrorPageIsIn([this, request] {
        prepareBridgeForLoad(request.url());
        QWebEngineView::load(request);
    });
}

QWebEngineHttpRequest WebView::authenticatedRequest(const QString &path, const Account &account,
    const QByteArray &body, const QVariantMap &options, const QString &contentType)
{
    // The credentials travel only encrypted.
    QuilleryWebQueryFactory::Options factoryOptions;
    if (account.scheme() != u"https"_s)
        factoryOptions |= QuilleryWebQueryFactory::NoAuthorization;
    const QNetworkRequest networkRequest = QuilleryWebQueryFactory::createRequest(
        path, account, httpGetParametersToString(options), body, QString(), {}, factoryOptions);
    QWebEngineHttpRequest request(networkRequest.url(), QWebEngineHttpRequest::Post);
    const QList<QByteArray> headers = networkRequest.rawHeaderList();
    for (const QByteArray &header : headers) {
        // The engine sets the length of the body itself and refuses a request that brings one.
        if (header.compare("Content-Length", Qt::CaseInsensitive) == 0)
            continue;
        request.setHeader(header, networkRequest.rawHeader(header));
    }
    request.setHeader("Content-Type", contentType.toLatin1());
    request.setPostData(body);
    return request;
}

void WebView::reloadLastRequest()
{
    if (m_lastRequest.path.isEmpty()) {
        if (!m_lastUrl.isEmpty())
            load(QUrl(m_lastUrl));
        return;
    }
    const LoadWithAuthRequest last = m_lastRequest;
    loadWithAuthenticationPostContent(
        last.path, last.account, last.body, last.options, last.contentType);
}

void WebView::replaceQuilleryScriptObject(JSGeneral *object)
{
    if (!object) {
        qWarning("A web view's script object cannot be replaced with nothing");
        return;
    }
    const SignalMethodConnectionList connections {
        { u"openInternalLink(QUrl)"_s, u"openLinkInternally(QUrl)"_s },
        { u"openUrlDialogRequested(QUrl,QString,QSize,bool)"_s,
            u"openUrlDialog(QUrl,QString,QSize,bool)"_s },
        { u"reloadRequested()"_s, u"reload()"_s },
        { u"openLinkInInternalBrowser(QUrl)"_s, u"openLinkInInternalBrowser(QUrl)"_s },
    };
    if (m_scriptObject) {
        connections.disconnect(m_scriptObject.data(), this);
        if (m_scriptObject != object)
            m_channel->deregisterObject(m_scriptObject.data());
    }
    connections.connect(object, this);
    if (object->attachToWebView())
        object->setParent(this);
    m_scriptObject = object;
    addQuilleryScriptObjectToFrame();
}

void WebView::addQuilleryScriptObjectToFrame()
{
    // The channel hands the objects to the page's next client; a page already up gets them at
    // its next load.
    const QHash<QString, QObject *> registered = m_channel->registeredObjects();
    if (m_scriptObject && registered.value(u"QuilleryDesktop"_s) != m_scriptObject.data()) {
        if (registered.contains(u"QuilleryDesktop"_s))
            m_channel->deregisterObject(registered.value(u"QuilleryDesktop"_s));
        m_channel->registerObject(u"QuilleryDesktop"_s, m_scriptObject.data());
    }
    if (m_localStorage && !registered.contains(u"quilleryLocalStorage"_s))
        m_channel->registerObject(u"quilleryLocalStorage"_s, m_localStorage);
}

WebPage *WebView::webPage() const
{
    return qobject_cast<WebPage *>(page());
}

void WebView::setCallerJS(JSGeneral *caller)
{
    m_caller = caller;
    m_callerOrigin.clear();
    if (m_scriptObject)
        m_scriptObject->setCallerJS(caller);
}

void WebView::updatePopupCaller(const QUrl &url)
{
    // A pop-up's page reaches its opener only while it stays on the opener's origin.
    if (m_callerOrigin.isEmpty() || !m_scriptObject)
        return;
    m_scriptObject->setCallerJS(originOf(url) == m_callerOrigin ? m_caller.data() : nullptr);
}

bool WebView::isOwnPageUrl(const QUrl &url, const Account &account)
{
    const QString scheme = url.scheme().toLower();
    if (scheme == WebContentHandler::chromeUrl(QString()).scheme() || scheme == u"qrc"_s)
        return true;
    if (url.isLocalFile())
        return isPermittedFileUrl(url);
    if ((scheme != u"http"_s && scheme != u"https"_s) || url.host().isEmpty())
        return false;
    // Plain http for the service only where the session allows it.
    const bool encrypted = scheme == u"https"_s
        || Settings::global()->value(Settings::General_UnencryptedConnection).toBool();
    if (encrypted && originOf(url) == originOf(webServiceUrl(QUrl(u"/"_s), account)))
        return true;
    if (scheme != u"https"_s || url.port(443) != 443)
        return false;
    for (const auto environment : { DefaultEndpoints::Live, DefaultEndpoints::Staging }) {
        const QString own = DefaultEndpoints::endpoint(environment, DefaultEndpoints::Server);
        if (!own.isEmpty() && url.host().compare(own, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

bool WebView::isOwnPage(const QUrl &url) const
{
    if (!m_lastRequest.path.isEmpty() && isOwnPageUrl(url, m_lastRequest.account))
        return true;
    return isOwnPageUrl(url, Account::fromSettings());
}

void WebView::updateBridge(const QUrl &url, bool setByProgram)
{
    // HTML the program sets itself arrives as data.
    const bool own = isOwnPage(url) || (setByProgram && url.scheme() == u"data"_s);
    QWebChannel *current = page()->webChannel();
    if (current && current != m_channel)
        m_ownerChannel = current;
    QWebChannel *wanted = own ? (m_ownerChannel ? m_ownerChannel.data() : m_channel) : nullptr;
    if (current != wanted)
        page()->setWebChannel(wanted);
    // Back from a page without the channel, the engine leaves the new document without its
    // transport: it is handed over again once the document is there.
    if (own && !m_bridgeAttached && m_bridgeWasDetached)
        m_bridgeNeedsRestart = true;
    if (!own)
        m_bridgeWasDetached = true;
    if (own != m_bridgeAttached && !own)
        LOG_VERBOSE << "no script bridge for"
                    << url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo);
    m_bridgeAttached = own;
    m_bridgeUrl = url;
}

bool WebView::updateBridgeBeforeNavigation(const QUrl &url, bool setByProgram)
{
    const bool own = isOwnPage(url) || (setByProgram && url.scheme() == u"data"_s);
    // Attached now, the channel would reach the page still shown, which may be another site's.
    if (own && !m_bridgeAttached && m_bridgeWasDetached)
        return true;
    // The web engine crashes when the channel changes under a navigation that did not come
    // from the page (a load, a step in the history, a reload, or a redirect of one of these):
    // it may have made the frame for the other site already. A link, form or script of the
    // page has none yet when it is asked.
    if (!own && m_bridgeAttached && m_navigationByProgram)
        return false;
    updateBridge(url, setByProgram);
    return true;
}

void WebView::prepareBridgeForLoad(const QUrl &url)
{
    if (isOwnPage(url)) {
        attachBridgeBeforeFirstLoad();
        return;
    }
    if (!m_bridgeAttached)
        return;
    // A navigation still under way may have its frame for another site: it goes first.
    if (m_navigating)
        QWebEngineView::stop();
    updateBridge(url, false);
}

void WebView::attachBridgeBeforeFirstLoad()
{
    // Later pages of ours get the channel once they are shown.
    if (m_bridgeAttached || m_bridgeWasDetached || m_navigating)
        return;
    QWebChannel *current = page()->webChannel();
    if (current && current != m_channel)
        m_ownerChannel = current;
    if (!current)
        page()->setWebChannel(m_channel);
    m_bridgeAttached = true;
}

void WebView::navigateAgainWithoutBridge(const QUrl &url, QWebEnginePage::NavigationType type)
{
    m_navigationAgain = { url, type, m_loadNumber };
}

// The engine has reported the end of the navigation refused for the bridge's sake: the channel
// goes, and the navigation starts again. Whether one was refused.
bool WebView::refusedNavigationEnded()
{
    if (!m_navigationAgain)
        return false;
    // Not from within the engine's report.
    QTimer::singleShot(0, this, [this, again = *std::exchange(m_navigationAgain, std::nullopt)] {
        if (again.loadNumber != m_loadNumber)
            return;
        if (auto *webPage = qobject_cast<WebPage *>(page()))
            webPage->clearLastError();
        updateBridge(again.url, false);
        if (again.type == QWebEnginePage::NavigationTypeBackForward) {
            QWebEngineHistory *steps = history();
            QList<QWebEngineHistoryItem> items = steps->backItems(steps->count());
            std::reverse(items.begin(), items.end());
            items += steps->forwardItems(steps->count());
            for (const QWebEngineHistoryItem &item : std::as_const(items)) {
                if (item.url() == again.url) {
                    steps->goToItem(item);
                    return;
                }
            }
        }
        QWebEngineView::load(again.url);
    });
    return true;
}

void WebView::followShownPage()
{
    if (url() != m_bridgeUrl)
        updateBridge(url(), false);
    if (m_bridgeAttached && m_bridgeNeedsRestart) {
        m_bridgeNeedsRestart = false;
        QWebChannel *channel = page()->webChannel();
        page()->setWebChannel(nullptr);
        page()->setWebChannel(channel);
        page()->runJavaScript(bridgeScript().sourceCode());
    }
}

void WebView::setHtml(const QString &html, const QUrl &baseUrl)
{
    m_htmlSetByProgram = true;
    attachBridgeBeforeFirstLoad();
    QWebEngineView::setHtml(html, baseUrl);
}

bool WebView::takeHtmlSetByProgram()
{
    return std::exchange(m_htmlSetByProgram, false);
}

void WebView::setLocalContentCanAccessRemoteUrls(bool allowed)
{
    page()->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, allowed);
}

void WebView::updateStorageOrigin()
{
    const QUrl current = url();
    if (!m_bridgeAttached || current.isLocalFile()) {
        m_localStorage->setOrigin(QString());
        return;
    }
    m_localStorage->setOrigin(current.scheme(), current.host(), current.port());
}

void WebView::evaluateJavaScript(const QString &script)
{
    page()->runJavaScript(script);
}

void WebView::copy()
{
    triggerPageAction(QWebEnginePage::Copy);
}

void WebView::startLoading()
{
    if (auto *webPage = qobject_cast<WebPage *>(page()))
        webPage->clearLastError();
    ++m_loadNumber;
    m_loading = true;
    showLoadingIndicator();
}

void WebView::showLoadingIndicator()
{
    m_timeout->start();
    if (!m_loadingIndicatorEnabled)
        return;
    m_indicator->setGeometry(loadingIndicatorRect());
    m_indicator->raise();
    m_indicator->show();
    m_indicator->throbber()->start();
}

bool WebView::isLoadingIndicatorShown() const
{
    return m_indicator->isVisible() && m_indicator->throbber()->isActive();
}

void WebView::setLoadingIndicatorEnabled(bool enabled)
{
    m_loadingIndicatorEnabled = enabled;
    if (!enabled) {
        m_indicator->throbber()->stop();
        m_indicator->hide();
    }
}

QRect WebView::loadingIndicatorRect() const
{
    const int cx = width() / 2;
    const int cy = height() / 2;
    return QRect(QPoint(cx - IndicatorHalfSize, cy - IndicatorHalfSize),
        QPoint(cx + IndicatorHalfSize, cy + IndicatorHalfSize));
}

void WebView::stopLoading()
{
    // A stop asked for is no failure: the page is to be replaced, not given up.
    ++m_loadNumber;
    m_loading = false;
    m_loadAfterErrorPage = nullptr;
    m_timeout->stop();
    m_indicator->throbber()->stop();
    m_indicator->hide();
    QWebEngineView::stop();
}

void WebView::loadingChanged(const QWebEngineLoadingInfo &info)
{
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
        m_navigating = true;
        // A new document: the earlier one's connections and storage go.
        if (m_scriptObject)
            m_scriptObject->resetConnections();
        m_localStorage->setOrigin(QString());
        return;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        m_navigating = false;
        // Stopped: a newer navigation took its place, or stopLoading() was called. The page
        // shown may be the one that was there before.
        followShownPage();
        if (refusedNavigationEnded())
            return;
        errorPageLoadEnded();
        return;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        m_navigating = false;
        followShownPage();
        // The error page's own failure: the load waiting for it goes, and is the one watched.
        if (errorPageLoadEnded())
            return;
        // Refused to start again without the bridge: the load goes on.
        if (refusedNavigationEnded())
            return;
        // A link the view took, or a navigation a newer one replaced: no failure of the page.
        if (WebContentHandler::linkSchemes().contains(info.url().scheme().toLatin1()))
            return;
        if (m_loading) {
            const auto *webPage = qobject_cast<WebPage *>(page());
            const bool ssl = webPage && webPage->lastError().networkError
                && *webPage->lastError().networkError == QNetworkReply::SslHandshakeFailedError;
            failLoading(
                info.errorString(), info.url(), ssl ? SslHandshakeFailed : ConnectionFailed);
        }
        return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        m_navigating = false;
        // A navigation that did not commit (a download, an empty answer) leaves the page that
        // was there; its channel follows what is shown.
        // The channel follows what is shown when that is not what it was decided for.
        followShownPage();
        updateStorageOrigin();
        m_delegateLinks = true;
        // The error page is in; a load asked for while it came is still to come.
        if (errorPageLoadEnded() || !m_loading)
            return;
        m_loading = false;
        m_timeout->stop();
        m_indicator->throbber()->stop();
        m_indicator->hide();
        Q_EMIT contentReady();
        return;
    }
}

void WebView::failLoading(const QString &reason, const QUrl &failedUrl, PageLoadError error)
{
    if (!m_loading)
        return;
    m_loading = false;
    m_timeout->stop();
    m_indicator->throbber()->stop();
    m_indicator->hide();
    LOG_STANDARD << "page not loaded:" << reason << url().toString(QUrl::RemoveQuery);
    QWebEngineView::stop();
    // The owner may put another page in the view on the signal; that one stays.
    const QPointer<WebView> alive(this);
    const quint64 load = m_loadNumber;
    Q_EMIT pageLoadingFailed();
    if (alive && load == m_loadNumber)
        displayLoadErrorPage(failedUrl, error);
}

void WebView::cancelPageLoadAndDisplayError(const QUrl &failedUrl, PageLoadError error)
{
    ++m_loadNumber;
    m_loading = false;
    m_timeout->stop();
    m_indicator->throbber()->stop();
    m_indicator->hide();
    QWebEngineView::stop();
    const QPointer<WebView> alive(this);
    const quint64 load = m_loadNumber;
    Q_EMIT pageLoadingFailed();
    if (alive && load == m_loadNumber)
        displayLoadErrorPage(failedUrl, error);
}

QString WebView::errorMessageHtml(
    const QString &message, const QString &link, const QString &linkText)
{
    const QString page = u"<div style=\"position:static;width:100%;height:100%;display:table;\">"
                         u"<div style=\"position:static;text-align:center;vertical-align:middle;"
                         u"width:100%;display:table-cell;color:#797979;font-size:15pt;"
                         u"font-family:,Arial,sans-serif;\">%1%2</div></div>"_s;
    QString linkLine;
    if (!link.isEmpty()) {
        linkLine = u"<p><div style=\"font-size:12pt;font-family:,Arial,sans-serif;\">"
                   u"<a href=\"action://retry\">Retry</a> | <a href=\"%1\">%2</a></div>"_s.arg(
                       link.toHtmlEscaped(), linkText.toHtmlEscaped());
    }
    return page.arg(message, linkLine);
}

void WebView::displayLoadErrorPage(const QUrl &failedUrl, PageLoadError error)
{
    // A refused certificate is no matter of the connection: its own message, whatever the kind,
    // and no "Retry".
    if (error == SslHandshakeFailed) {
        setHtml(errorMessageHtml(NetworkAccess::sslErrorMessage(), QString(), QString()), QUrl());
        return;
    }
    if (m_offlinePage == MessageOfflinePage) {
        setHtml(errorMessageHtml(
                    m_connectionErrorMessage, m_connectionErrorLink, m_connectionErrorLinkText),
            QUrl());
        return;
    }
    QUrl fallback;
    switch (m_offlinePage) {
    case DefaultOfflinePage:
        // Its "Cancel" closes the view through the script object: where nobody answers that, it
        // would do nothing, and the page without it is shown.
        fallback = localPageUrl(m_scriptObject && m_scriptObject->isCloseAnswered()
                ? u"offline.html"_s
                : u"offline-no-cancel.html"_s);
        break;
    case NoCancelOfflinePage:
        fallback = localPageUrl(u"offline-no-cancel.html"_s);
        break;
    case TransparentOfflinePage:
        fallback = localPageUrl(u"offline-transparent.html"_s);
        break;
    case UrlOfflinePage:
        fallback = m_connectionErrorUrl;
        if (fallback.scheme() == WebContentHandler::chromeUrl(QString()).scheme()
            && !serveLocalContent())
            fallback.clear();
        break;
    case MessageOfflinePage:
        break;
    }
    if (failedUrl == fallback) {
        m_connectionErrorMessage = tr("Failed to load fallback URL");
        m_offlinePage = MessageOfflinePage;
        displayLoadErrorPage(failedUrl, ConnectionFailed);
        return;
    }
    // A local page of our own, loaded as it is: neither a new load to watch nor a failure.
    if (fallback.isValid() && (!fallback.isLocalFile() || isPermittedFileUrl(fallback))) {
        m_errorPageLoading = true;
        QWebEngineView::load(fallback);
        return;
    }
    const QString message = m_connectionErrorMessage.isEmpty()
        ? tr("This page could not be loaded. Check your connection and try again later.")
        : m_connectionErrorMessage;
    setHtml(errorMessageHtml(message, m_connectionErrorLink, m_connectionErrorLinkText), QUrl());
}

void WebView::setConnectionErrorUrl(const QUrl &url)
{
    m_connectionErrorUrl = url;
    m_offlinePage = UrlOfflinePage;
}

void WebView::setConnectionErrorMessage(const QString &message)
{
    m_connectionErrorMessage = message;
    m_offlinePage = MessageOfflinePage;
}

void WebView::setConnectionErrorLink(const QString &url, const QString &text)
{
    m_connectionErrorLink = url;
    m_connectionErrorLinkText = text;
}

bool WebView::hasLocalPage(const QString &path)
{
    const QString folder = Locations::findDirectory(u"webContent"_s);
    if (folder.isEmpty() || path.isEmpty())
        return false;
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QFileInfo page(folder + u'/' + path);
    const QString canonical = page.canonicalFilePath();
    return page.isFile() && !root.isEmpty() && canonical.startsWith(root + u'/');
}

QUrl WebView::localPageUrl(const QString &path)
{
    if (!hasLocalPage(path) || !serveLocalContent())
        return {};
    return WebContentHandler::chromeUrl(path);
}

void WebView::dragEnterEvent(QDragEnterEvent *event)
{
    if (m_dropHandler && m_dropHandler->acceptsDrag(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void WebView::dragMoveEvent(QDragMoveEvent *event)
{
    if (m_dropHandler && m_dropHandler->acceptsDrag(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

void WebView::dropEvent(QDropEvent *event)
{
    if (m_dropHandler && m_dropHandler->takeDrop(event))
        event->acceptProposedAction();
    else
        event->ignore();
}

QVariant WebView::httpParametersToString(const QVariantMap &parameters)
{
    QByteArray body;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
        QByteArray bytes = it.value().toByteArray();
        const int zero = bytes.indexOf('\0');
        if (zero >= 0)
            bytes.truncate(zero);
        // Text is sent as UTF-8 once: the bytes are its UTF-8 already.
        const QString value = QString::fromUtf8(bytes);
        if (!body.isEmpty())
            body += '&';
        body += QUrl::toPercentEncoding(it.key()) + '=' + QUrl::toPercentEncoding(value);
    }
    return body;
}

QMap<QString, QString> WebView::httpGetParametersToString(const QVariantMap &options)
{
    QMap<QString, QString> items;
    for (auto it = options.cbegin(); it != options.cend(); ++it) {
        const QVariant &value = it.value();
        items.insert(it.key(),
            value.typeId() == QMetaType::QByteArray ? QString::fromUtf8(value.toByteArray())
                                                    : value.toString());
    }
    return items;
}

QVariantMap WebView::extractQueryOptionMap(const QUrl &url)
{
    return WebPageAddresses::queryOptions(url);
}

QStringList WebView::permittedFileRoots()
{
    const QString userData = QFileInfo(Locations::dataLocation()).canonicalFilePath();
    QStringList roots;
    const QStringList locations = Locations::getDataLocations();
    for (const QString &location : locations) {
        const QString canonical = QFileInfo(location).canonicalFilePath();
        if (canonical.isEmpty())
            continue;
        if (!userData.isEmpty() && (canonical == userData || canonical.startsWith(userData + u'/')))
            continue;
        roots.append(location);
    }
    return roots;
}

bool WebView::isPermittedFileUrl(const QUrl &url)
{
    return isPermittedFileUrl(url, permittedFileRoots())
        && !isPermittedFileUrl(url, { Locations::dataLocation() });
}

bool WebView::isPermittedFileUrl(const QUrl &url, const QStringList &roots)
{
    if (url.scheme() != u"file"_s || !url.host().isEmpty())
        return false;
    const QString path = QFileInfo(url.toLocalFile()).canonicalFilePath();
    if (path.isEmpty())
        return false;
    for (const QString &root : roots) {
        const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
        if (canonicalRoot.isEmpty())
            continue;
        const QString prefix = canonicalRoot.endsWith(u'/') ? canonicalRoot : canonicalRoot + u'/';
        if (path == canonicalRoot || path.startsWith(prefix))
            return true;
    }
    return false;
}

void WebView::setProxySettingsRunner(std::function<bool(QWidget *)> runner)
{
    proxySettingsRunner() = std::move(runner);
}

void WebView::showProxySettings()
{
    if (!proxySettingsRunner())
        return;
    const QPointer<WebView> alive(this);
    if (proxySettingsRunner()(this) && alive)
        reloadLastRequest();
}

void WebView::openUrlDialog(
    const QUrl &url, const QString &title, const QSize &size, bool authentication)
{
    auto *dialog = new WebDialog(static_cast<QWidget *>(this));
    dialog->setWindowTitle(title);
    dialog->setFixedSize(dialog->usableSize(size, DefaultDialogSize));
    dialog->setCallerJS(m_scriptObject.data());
    connect(dialog, &QDialog::finished, dialog, &QObject::deleteLater);
    dialog->load(url, authentication);
    dialog->setModal(true);
    dialog->show();
}

QWebEngineView *WebView::createWindow(QWebEnginePage::WebWindowType)
{
    auto *popup = new WebView(nullptr);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    popup->setWindowTitle(applicationName());
    // The opener is offered to the pop-up's pages of the opener's own origin only.
    popup->m_caller = m_scriptObject;
    popup->m_callerOrigin = originOf(url());
    connect(popup, &QWebEngineView::titleChanged, popup, [popup](const QString &title) {
        // The engine gives a page without a title its address as the title.
        const bool none = title.isEmpty() || title == popup->url().toString()
            || title == popup->url().toString(QUrl::RemoveScheme).mid(2);
        popup->setWindowTitle(none ? applicationName() : title);
    });
    connect(
        popup->page(), &QWebEnginePage::geometryChangeRequested, popup, [popup](const QRect &rect) {
            if (popup->isWindow())
                popup->resize(rect.size());
        });
    connect(popup->page(), &QWebEnginePage::windowCloseRequested, popup, [popup] {
        if (popup->isWindow())
            popup->close();
    });
    popup->show();
    return popup;
}

void WebView::contextMenuEvent(QContextMenuEvent *event)
{
    // Only the engine's own requests come with what the menu is about.
    if (!lastContextMenuRequest()) {
        event->ignore();
        return;
    }
    QMenu *menu = createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const QAction *copy = pageAction(QWebEnginePage::Copy);
    const QAction *copyLink = pageAction(QWebEnginePage::CopyLinkToClipboard);
    QAction *pageReload = pageAction(QWebEnginePage::Reload);
    const QList<QAction *> entries = menu->actions();
    for (QAction *entry : entries)
        entry->setVisible(entry == copy || entry == copyLink);
    auto *reloadEntry = new QAction(pageReload->text(), menu);
    connect(reloadEntry, &QAction::triggered, this, &WebView::reload);
    if (entries.contains(pageReload))
        menu->insertAction(pageReload, reloadEntry);
    else
        menu->addAction(reloadEntry);
    if (!m_hoveredLink.isEmpty()) {
        m_linkToAdd = m_hoveredLink;
        menu->addAction(
            tr("Download to library: %1").arg(m_linkToAdd), this, &WebView::addLinkToLibrary);
    }
    if (Settings::global()->value(Settings::Debug_WebViewDeveloperTools).toBool())
        menu->addAction(tr("Show Inspector"), this, &WebView::showInspector);
    menu->popup(event->globalPos());
    event->accept();
}

void WebView::addLinkToLibrary()
{
    if (m_linkToAdd.isEmpty())
        return;
    // The link travels as the fragment: encoded, so that its own "#" and query stay whole.
    QUrl openUrl(u"quillery://open-url"_s);
    openUrl.setFragment(
        QString::fromLatin1(QUrl::toPercentEncoding(m_linkToAdd)), QUrl::StrictMode);
    linkClicked(openUrl);
}

void WebView::showInspector()
{
    if (!m_inspector) {
        auto *inspector = new QWebEngineView(window());
        inspector->setWindowFlags(inspector->windowFlags() | Qt::Window | Qt::Tool);
        inspector->setWindowTitle(tr("Web Content Inspector"));
        inspector->resize(700, 400);
        inspector->page()->setInspectedPage(page());
        m_inspector = inspector;
    }
    m_inspector->show();
    m_inspector->raise();
}

void WebView::showEvent(QShowEvent *event)
{
    QWebEngineView::showEvent(event);
    // The page keeps every key it is given, Escape too, so a dialog holding the view would never
    // see it: one without buttons, or without a title bar where no window manager draws one,
    // could not be closed from the keyboard once the page was clicked.
    if (auto *dialog = qobject_cast<QDialog *>(window()); dialog && !m_escapeClosesDialog) {
        m_escapeClosesDialog = new QShortcut(
            QKeySequence(Qt::Key_Escape), this, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
        connect(m_escapeClosesDialog, &QShortcut::activated, dialog, &QDialog::reject);
    }
    if (m_scriptObject && !m_scriptObject->onShowCallback().isEmpty())
        page()->runJavaScript(m_scriptObject->onShowCallback());
}

void WebView::resizeEvent(QResizeEvent *event)
{
    QWebEngineView::resizeEvent(event);
    m_indicator->setGeometry(loadingIndicatorRect());
}

void WebView::childEvent(QChildEvent *event)
{
    QWebEngineView::childEvent(event);
    // The engine paints and takes the mouse in a child widget of its own.
    if (m_indicator && event->added() && event->child()->isWidgetType()
        && event->child() != m_indicator) {
        auto *child = static_cast<QWidget *>(event->child());
        if (child != m_renderWidget) {
            child->installEventFilter(this);
            m_renderWidget = child;
        }
        m_indicator->raise();
    }
}

bool WebView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_renderWidget && event->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(event);
        if (press->button() == Qt::RightButton
            && (press->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))
                == (Qt::ShiftModifier | Qt::ControlModifier))
            QTimer::singleShot(0, this, &WebView::showInspector);
    }
    return QWebEngineView::eventFilter(watched, event);
}
