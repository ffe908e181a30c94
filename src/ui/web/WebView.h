#pragma once

#include "JSGeneral.h"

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

class QTimer;
class QWebChannel;
class ViewDropHandler;

// The program's web view. Pages of the web service load with the account's credentials (only
// over https); file URLs load only from the program's own data folders. A page that fails to load,
// or makes no progress for 20 s, is reported with pageLoadingFailed() and replaced by a short
// error page.
class WebView : public QWebEngineView
{
    Q_OBJECT
public:
    // What a failed load gives way to.
    enum OfflinePage {
        DefaultOfflinePage = 0, // the local page "offline.html" of the "webContent" data folder
        UrlOfflinePage = 3, // the connection-error URL, a local page as a rule
        MessageOfflinePage = 4, // a short message built in the view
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
    // A local page of the "webContent" data folder; empty when the installation lacks it.
    static QUrl webContentUrl(const QString &fileName);

    void setPreferredSize(const QSize &size);
    QSize sizeHint() const override;
    void setBackgroundColor(const QColor &color);
    void setLoadingIndicatorEnabled(bool enabled) { m_loadingIndicatorEnabled = enabled; }
    bool loadingIndicatorEnabled() const { return m_loadingIndicatorEnabled; }

    // Links the page follows are offered to these handlers first, in order; not owned.
    void addLinkHandler(GenericLinkHandler *handler);
    // Not owned; none at first, and then no drop is accepted.
    void setDropHandler(ViewDropHandler *handler) { m_dropHandler = handler; }
    ViewDropHandler *dropHandler() const { return m_dropHandler; }

    // Without authentication. A file URL outside the program's data folders is refused and
    // reported as a failed load.
    void load(const QUrl &url);
    virtual void loadWithAuthentication(const QString &path, const Account &account,
        const QVariantMap &postParameters, const QVariantMap &options);
    virtual void loadWithAuthenticationPostContent(const QString &path, const Account &account,
        const QByteArray &body, const QVariantMap &options, const QString &contentType);

    JSGeneral *quilleryScriptObject() const { return m_scriptObject.data(); }
    // Pages of this view see the object as "quillery" through the web channel; not owned.
    void replaceQuilleryScriptObject(JSGeneral *object);

    // Form encoding of a POST body: key=value pairs in key order, each percent-encoded.
    static QByteArray httpParametersToString(const QVariantMap &parameters);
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

public Q_SLOTS:
    void evaluateJavaScript(const QString &script);
    // Loads again what was last asked for, with authentication when it had it.
    void reloadLastRequest();

Q_SIGNALS:
    void pageLoadingFailed();
    // The page has loaded and is shown.
    void contentReady();

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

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
    void loadingChanged(const QWebEngineLoadingInfo &info);
    void failLoading(const QString &reason);
    void showOfflinePage();
    bool offerLink(const QUrl &url);

    QSize m_preferredSize;
    bool m_loadingIndicatorEnabled = true;
    bool m_loading = false;
    // Counts loads, so that a late report of an earlier one is told apart.
    quint64 m_loadNumber = 0;
    QList<QPointer<GenericLinkHandler>> m_linkHandlers;
    ViewDropHandler *m_dropHandler = nullptr;
    QPointer<JSGeneral> m_scriptObject;
    QWebChannel *m_channel;
    QTimer *m_timeout;
    LoadWithAuthRequest m_lastRequest;
    // The last plain load; empty after an authenticated one.
    QUrl m_lastUrl;
    OfflinePage m_offlinePage = DefaultOfflinePage;
    QUrl m_connectionErrorUrl;

    friend class WebViewPage;
};
