#pragma once

#include <QVariantMap>
#include <QWidget>

class Account;
class GenericLinkHandler;
class JSGeneral;
class QColor;
class QSize;
class QUrl;
class ViewDropHandler;

// The program's view of web pages: those of the web service, loaded with the account's
// credentials, and the installation's own. A page that fails to load is reported with
// pageLoadingFailed() and gives way to a short error page. Made by the web module; where the
// module cannot be loaded, create() gives a view that only says its page cannot be shown.
// GUI thread.
class WebPageView : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    ~WebPageView() override;

    // The web module's view, or the one that says its page cannot be shown; owned by parent.
    static WebPageView *create(QWidget *parent);

    virtual void setPreferredSize(const QSize &size) = 0;
    virtual void setBackgroundColor(const QColor &color) = 0;
    // The indicator shown while a page loads; on at first.
    virtual void setLoadingIndicatorEnabled(bool enabled) = 0;
    // Links the page follows are offered to these handlers first, in order; not owned.
    virtual void addLinkHandler(GenericLinkHandler *handler) = 0;
    // Not owned; none at first, and then no drop is accepted.
    virtual void setDropHandler(ViewDropHandler *handler) = 0;

    // Without authentication.
    virtual void load(const QUrl &url) = 0;
    virtual void loadWithAuthentication(const QString &path, const Account &account,
        const QVariantMap &postParameters, const QVariantMap &options)
        = 0;
    // Stops the page's load without reporting a failure.
    virtual void stopLoading() = 0;

    // False for the view that stands in where the web module cannot be loaded.
    virtual bool showsPages() const { return true; }

    // The object the view's pages see as "QuilleryDesktop"; may be null.
    virtual JSGeneral *quilleryScriptObject() const = 0;
    // Not null; it becomes a child of the view unless it declines.
    virtual void replaceQuilleryScriptObject(JSGeneral *object) = 0;

public Q_SLOTS:
    virtual void evaluateJavaScript(const QString &script) = 0;

Q_SIGNALS:
    void pageLoadingFailed();
    // The page has loaded and is shown.
    void contentReady();
    // A page asked for the internal web browser.
    void openLinkInInternalBrowser(const QUrl &url);
};
