/*
 * Joins an abstract page interface to a concrete web view by deriving from the one and holding the
 * other. Calls on the interface go straight to m_view, and the view's loading and link signals
 * leave as the interface's signals. Subclasses add what their own page needs on top.
 */
#pragma once

#include <ui/web/WebView.h>

#include <QVBoxLayout>

// One of the program's web views (View, a WebView) filling a widget of the interface the
// program knows it by (Interface, a WebPageView).
template <typename Interface, typename View> class WebModuleViewWrapper : public Interface
{
public:
    // For views that can be built from a parent alone; others are built by the subclass and passed
    // to the constructor below.
    explicit WebModuleViewWrapper(QWidget *parent)
        : WebModuleViewWrapper(new View(nullptr), parent)
    {
    }
    // Takes view.
    WebModuleViewWrapper(View *view, QWidget *parent)
        : Interface(parent)
        , m_view(view)
    {
        // From here on this widget owns the view and deletes it, so the caller must not.
        m_view->setParent(this);
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(m_view);
        // Interface depends on a template parameter, so its members are found only through this->.
        this->setFocusProxy(m_view);
        // The signals are named through WebView, the base, so the same lines serve every View.
        QObject::connect(m_view, &WebView::pageLoadingFailed, this, &Interface::pageLoadingFailed);
        QObject::connect(m_view, &WebView::contentReady, this, &Interface::contentReady);
        QObject::connect(m_view, &WebView::openLinkInInternalBrowser, this,
            &Interface::openLinkInInternalBrowser);
    }

    void setPreferredSize(const QSize &size) override { m_view->setPreferredSize(size); }
    void setBackgroundColor(const QColor &color) override { m_view->setBackgroundColor(color); }
    void setLoadingIndicatorEnabled(bool enabled) override
    {
        m_view->setLoadingIndicatorEnabled(enabled);
    }
    void addLinkHandler(GenericLinkHandler *handler) override { m_view->addLinkHandler(handler); }
    void setDropHandler(ViewDropHandler *handler) override { m_view->setDropHandler(handler); }
    void load(const QUrl &url) override { m_view->load(url); }
    void loadWithAuthentication(const QString &path, const Account &account,
        const QVariantMap &postParameters, const QVariantMap &options) override
    {
        m_view->loadWithAuthentication(path, account, postParameters, options);
    }
    void stopLoading() override { m_view->stopLoading(); }
    JSGeneral *quilleryScriptObject() const override { return m_view->quilleryScriptObject(); }
    void replaceQuilleryScriptObject(JSGeneral *object) override
    {
        m_view->replaceQuilleryScriptObject(object);
    }
    void evaluateJavaScript(const QString &script) override { m_view->evaluateJavaScript(script); }

protected:
    // Kept as View and not as WebView, so that subclasses reach their page's own calls without a
    // cast.
    View *m_view;
};
