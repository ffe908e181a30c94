#include "WebView.h"

#include "JSGeneral.h"
#include "ViewDropHandler.h"

#include <network/QuilleryWebQueryFactory.h>
#include <network/web/WebPage.h>
#include <shared/DebugLog.h>
#include <shared/GenericLinkHandler.h>
#include <shared/Locations.h>

#include <QDropEvent>
#include <QPointer>
#include <QFileInfo>
#include <QTimer>
#include <QUrlQuery>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>

using namespace Qt::StringLiterals;

namespace {
constexpr int LoadTimeoutMs = 20000;
}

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
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        if (url.isLocalFile() && !WebView::isPermittedFileUrl(url)) {
            LOG_STANDARD << "refused a page's navigation to a file outside the data folders";
            return false;
        }
        if (type == NavigationTypeLinkClicked && isMainFrame && m_view->offerLink(url))
            return false;
        return true;
    }

private:
    WebView *m_view;
};

WebView::WebView(QWidget *parent)
    : QWebEngineView(parent)
    , m_channel(new QWebChannel(this))
    , m_timeout(new QTimer(this))
{
    setPage(new WebViewPage(this));
    page()->setWebChannel(m_channel);
    m_timeout->setSingleShot(true);
    m_timeout->setInterval(LoadTimeoutMs);
    connect(m_timeout, &QTimer::timeout, this, [this] { failLoading(u"timed out"_s); });
    connect(this, &QWebEngineView::loadProgress, this, [this](int) {
        if (m_loading)
            m_timeout->start();
    });
    connect(page(), &QWebEnginePage::loadingChanged, this, &WebView::loadingChanged);
    setAcceptDrops(true);
}

WebView::WebView(JSGeneral *scriptObject, QWidget *parent)
    : WebView(parent)
{
    replaceQuilleryScriptObject(scriptObject);
}

WebView::~WebView() = default;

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

bool WebView::offerLink(const QUrl &url)
{
    // The offline pages' own link.
    if (url == QUrl(u"quillery://retry"_s) || url == QUrl(u"action://retry"_s)) {
        reloadLastRequest();
        return true;
    }
    QList<GenericLinkHandler *> handlers;
    for (const QPointer<GenericLinkHandler> &handler : std::as_const(m_linkHandlers)) {
        if (handler)
            handlers.append(handler.data());
    }
    return GenericLinkHandler::tryHandlers(url, handlers) == GenericLinkHandler::Handled;
}

void WebView::load(const QUrl &url)
{
    if (url.isLocalFile() || url.scheme() == u"file"_s) {
        if (!isPermittedFileUrl(url)) {
            LOG_STANDARD << "refused to load a file outside the data folders:" << url.toString();
            startLoading();
            // Reported later, so that whoever asked for the load has finished placing the view;
            // not when another load has started meanwhile.
            const quint64 load = m_loadNumber;
            QTimer::singleShot(0, this, [this, load] {
                if (load == m_loadNumber)
                    failLoading(u"file outside the data folders"_s);
            });
            return;
        }
    }
    if (url.isRelative() || !url.isValid()) {
        // The engine shows an empty page for these and reports neither success nor failure.
        LOG_STANDARD << "refused to load an incomplete address:" << url.toString(QUrl::RemoveQuery);
        startLoading();
        const quint64 load = m_loadNumber;
        QTimer::singleShot(0, this, [this, load] {
            if (load == m_loadNumber)
                failLoading(u"incomplete address"_s);
        });
        return;
    }
    m_lastUrl = url;
    m_lastRequest = {};
    startLoading();
    QWebEngineView::load(url);
}

QUrl WebView::webServiceUrl(const QUrl &url, const Account &account)
{
    if (!url.isRelative())
        return url;
    QUrl result = QuilleryWebQueryFactory::createRequest(url.path(), account, {}, {}, {}, {},
        QuilleryWebQueryFactory::NoStandardParameters | QuilleryWebQueryFactory::NoAuthorization)
                      .url();
    if (url.hasQuery())
        result.setQuery(url.query(QUrl::FullyEncoded), QUrl::StrictMode);
    if (url.hasFragment())
        result.setFragment(url.fragment(QUrl::FullyEncoded), QUrl::StrictMode);
    return result;
}

void WebView::loadWithAuthentication(const QString &path, const Account &account,
    const QVariantMap &postParameters, const QVariantMap &options)
{
    loadWithAuthenticationPostContent(path, account, httpParametersToString(postParameters),
        options, u"application/x-www-form-urlencoded"_s);
}

void WebView::loadWithAuthenticationPostContent(const QString &path, const Account &account,
    const QByteArray &body, const QVariantMap &options, const QString &contentType)
{
    m_lastRequest = { path, account, body, options, contentType };
    m_lastUrl.clear();
    startLoading();
    QWebEngineView::load(authenticatedRequest(path, account, body, options, contentType));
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
        // The engine sets the body's length itself, and drops a load that sets it.
        if (header.compare("Content-Length", Qt::CaseInsensitive) != 0)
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
    if (m_scriptObject)
        m_channel->deregisterObject(m_scriptObject.data());
    m_scriptObject = object;
    if (object)
        m_channel->registerObject(u"quillery"_s, object);
}

void WebView::evaluateJavaScript(const QString &script)
{
    page()->runJavaScript(script);
}

void WebView::startLoading()
{
    if (auto *webPage = qobject_cast<WebPage *>(page()))
        webPage->clearLastError();
    ++m_loadNumber;
    m_loading = true;
    m_timeout->start();
}

void WebView::stopLoading()
{
    // A stop asked for is no failure: the page is to be replaced, not given up.
    ++m_loadNumber;
    m_loading = false;
    m_timeout->stop();
    QWebEngineView::stop();
}

void WebView::loadingChanged(const QWebEngineLoadingInfo &info)
{
    if (!m_loading)
        return;
    switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
    case QWebEngineLoadingInfo::LoadStoppedStatus:
        // Stopped: a newer navigation took its place, or stopLoading() was called.
        return;
    case QWebEngineLoadingInfo::LoadFailedStatus:
        failLoading(info.errorString());
        return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
        m_loading = false;
        m_timeout->stop();
        Q_EMIT contentReady();
        return;
    }
}

void WebView::failLoading(const QString &reason)
{
    if (!m_loading)
        return;
    m_loading = false;
    m_timeout->stop();
    LOG_STANDARD << "page not loaded:" << reason << url().toString(QUrl::RemoveQuery);
    QWebEngineView::stop();
    // The owner may put another page in the view on the signal; that one stays.
    const QPointer<WebView> alive(this);
    const quint64 load = m_loadNumber;
    Q_EMIT pageLoadingFailed();
    if (alive && load == m_loadNumber)
        showOfflinePage();
}

void WebView::showOfflinePage()
{
    const QUrl page = m_offlinePage == UrlOfflinePage ? m_connectionErrorUrl
        : m_offlinePage == DefaultOfflinePage        ? webContentUrl(u"offline.html"_s)
                                                     : QUrl();
    // A local page of our own, loaded as it is: neither a new load to watch nor a failure.
    if (page.isValid() && isPermittedFileUrl(page)) {
        QWebEngineView::load(page);
        return;
    }
    setHtml(u"<html><body style=\"font-family: sans-serif; color: #555; margin: 2em\">"_s
        + tr("This page could not be loaded. Check your connection and try again later.")
              .toHtmlEscaped()
        + u"</body></html>"_s);
}

void WebView::setConnectionErrorUrl(const QUrl &url)
{
    m_connectionErrorUrl = url;
    m_offlinePage = UrlOfflinePage;
}

QUrl WebView::webContentUrl(const QString &fileName)
{
    const QString folder = Locations::findDirectory(u"webContent"_s);
    if (folder.isEmpty() || !QFileInfo(folder + u'/' + fileName).isFile())
        return {};
    return QUrl::fromLocalFile(QFileInfo(folder + u'/' + fileName).absoluteFilePath());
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

QByteArray WebView::httpParametersToString(const QVariantMap &parameters)
{
    QByteArray body;
    for (auto it = parameters.cbegin(); it != parameters.cend(); ++it) {
        QByteArray bytes = it.value().toByteArray();
        const int zero = bytes.indexOf('\0');
        if (zero >= 0)
            bytes.truncate(zero);
        const QString value = QString::fromLatin1(bytes);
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
            value.typeId() == QMetaType::QByteArray ? QString::fromLatin1(value.toByteArray())
                                                    : value.toString());
    }
    return items;
}

QVariantMap WebView::extractQueryOptionMap(const QUrl &url)
{
    QVariantMap options;
    const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
    for (const auto &item : items)
        options.insert(item.first, item.second.toUtf8());
    return options;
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
        if (!userData.isEmpty()
            && (canonical == userData || canonical.startsWith(userData + u'/')))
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
