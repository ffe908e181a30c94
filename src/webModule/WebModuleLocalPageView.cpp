/*
 * Shows one page of given HTML in a web view and keeps it there. setPage() publishes the objects
 * and then loads the HTML, while LocalPage decides on each navigation and turns link clicks into
 * the widget's signal.
 */
#include "WebModuleLocalPageView.h"

#include <QMenu>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>

namespace {

// Offers a clicked link to the view instead of following it; after the view's own page nothing
// else loads.
class LocalPage final : public QWebEnginePage
{
public:
    explicit LocalPage(LocalPageView *view)
        : QWebEnginePage(QWebEngineProfile::defaultProfile(), view)
        , m_view(view)
    {
    }

protected:
    bool acceptNavigationRequest(const QUrl &url, NavigationType type, bool isMainFrame) override
    {
        // Tested before the frame, so a link clicked inside a subframe is offered too.
        if (type == NavigationTypeLinkClicked) {
            Q_EMIT m_view->linkClicked(url);
            return false;
        }
        // The first main-frame request finds m_pageLoaded false and passes; the next one, such as
        // a redirect by script, finds it true and is refused. Subframes are refused even before
        // that.
        if (!isMainFrame || m_pageLoaded)
            return false;
        m_pageLoaded = true;
        return true;
    }

    // Null refuses the new window that a script or a link may ask for.
    QWebEnginePage *createWindow(WebWindowType) override { return nullptr; }

private:
    LocalPageView *m_view;
    bool m_pageLoaded = false;
};

} // namespace

WebModuleLocalPageView::WebModuleLocalPageView(QWidget *parent)
    : LocalPageView(parent)
    , m_view(new QWebEngineView(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
    // Must be in place before setPage() attaches a channel, which goes to the view's current page.
    m_view->setPage(new LocalPage(this));
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_view, &QWidget::customContextMenuRequested, this, [this](const QPoint &position) {
        QMenu *menu = m_view->createStandardContextMenu();
        // popup() returns at once, so the menu has to outlive this function and delete itself on
        // closing.
        menu->setAttribute(Qt::WA_DeleteOnClose);
        // Reloading would be a second main-frame navigation, which LocalPage refuses.
        menu->removeAction(m_view->pageAction(QWebEnginePage::Reload));
        menu->popup(m_view->mapToGlobal(position));
    });
}

void WebModuleLocalPageView::setPage(
    const QString &html, const QUrl &baseUrl, const QHash<QString, QObject *> &objects)
{
    auto *channel = new QWebChannel(m_view->page());
    // Objects and channel come before setHtml(), so that the page's first scripts already find
    // them.
    channel->registerObjects(objects);
    m_view->page()->setWebChannel(channel);
    m_view->setHtml(html, baseUrl);
}

void WebModuleLocalPageView::runJavaScript(
    const QString &script, const std::function<void(const QVariant &)> &done)
{
    // Calling an empty std::function would throw, so this case takes the overload without a
    // callback.
    if (!done) {
        m_view->page()->runJavaScript(script);
        return;
    }
    // The result comes later, when the widget may be gone; the QPointer is null then and done is
    // not called.
    m_view->page()->runJavaScript(
        script, [self = QPointer<WebModuleLocalPageView>(this), done](const QVariant &result) {
            if (self)
                done(result);
        });
}
