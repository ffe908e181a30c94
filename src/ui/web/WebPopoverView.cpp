/*
 * Wires a popover, a web view and a web channel together, so that native objects can be called
 * from the lookup page's script. The constructor installs the channel before any load. Callers add
 * their modules, then call loadPage(), and contentReady follows once the page is in.
 * resizeToContent() then asks the page for its height and passes the answer back through the view
 * to the popover.
 */
#include "WebPopoverView.h"

#include <ui/webScripts/JSGeneral.h>
#include "WebView.h"

#include <network/web/WebContentHandler.h>
#include <shared/widgets/PopoverWidget.h>

#include <QPointer>
#include <QWebChannel>
#include <QWebEnginePage>

using namespace Qt::StringLiterals;

namespace {

const int PreferredWidth = 400;
const int PreferredHeight = 250;
const int MinimumHeight = 60;
const int MaximumHeight = 400;

} // namespace

WebPopoverView::WebPopoverView(QWidget *parent, QObject *owner)
    : EntityLookupPopover(owner)
    , m_popover(new PopoverWidget(PopoverWidget::WidgetContainer, parent))
    , m_webView(new WebView(nullptr)) // the popover owns it once it is its content widget
    , m_channel(new QWebChannel(this))
{
    m_popover->setObjectName(u"entityLookupPopover"_s);
    m_webView->setObjectName(u"entityLookupWebView"_s);
    m_webView->setPreferredSize(QSize(PreferredWidth, PreferredHeight));
    // Turns off only the throbber; the view's load timeout still runs.
    m_webView->setLoadingIndicatorEnabled(false);
    m_popover->setContentWidget(m_webView);
    m_popover->setAutoDismissPolicy(PopoverWidget::DismissWhenTargetFocused);
    m_popover->setPreferredArrowOffset(0.15);
    m_popover->setFocusOnPopup(true);
    m_popover->setContentMargins(QMargins(0, 5, 0, 5));
    m_popover->setBackground(QPen(QColor(0, 0, 0, 100)), m_popover->backgroundFill());

    // The page sees "QuilleryDesktop" as on every view, and the modules added here beside it.
    if (m_webView->quilleryScriptObject())
        m_channel->registerObject(u"QuilleryDesktop"_s, m_webView->quilleryScriptObject());
    // The view finds a channel that is not its own here and keeps it as the owner's, handing out
    // this one whenever it attaches the bridge.
    m_webView->page()->setWebChannel(m_channel);
    connect(m_webView, &WebView::contentReady, this, &EntityLookupPopover::contentReady);
}

WebPopoverView::~WebPopoverView() = default;

void WebPopoverView::loadPage()
{
    // Stays true when the load fails: hasPage() tells that a page was asked for, not that it
    // arrived.
    m_pageRequested = true;
    // Without the page in the installation the view shows its short error message.
    m_webView->load(WebContentHandler::chromeUrl(u"notes/lookup-popover.html"_s));
}

// Add modules before loadPage(): a page already connected to the channel does not see later ones
// until its next load.
void WebPopoverView::addScriptModule(const QString &name, QObject *module)
{
    if (QObject *earlier = m_channel->registeredObjects().value(name))
        m_channel->deregisterObject(earlier);
    m_channel->registerObject(name, module);
}

void WebPopoverView::resizeToContent()
{
    // The script's answer comes later, when the popover may be gone.
    QPointer<WebPopoverView> self(this);
    m_webView->page()->runJavaScript(
        u"document.body ? document.body.scrollHeight : 0"_s, [self](const QVariant &result) {
            // Zero stands for a document without a body, and an invalid result converts to it too;
            // the present size then stays.
            if (!self || result.toInt() <= 0)
                return;
            // A body of 30 gives 60, 250 stays 250, and 900 gives 400.
            const int height = std::clamp(result.toInt(), MinimumHeight, MaximumHeight);
            self->m_webView->setPreferredSize(QSize(PreferredWidth, height));
            self->m_webView->updateGeometry();
            self->m_popover->adjustSize();
        });
}
