#include "AdjustWebViewToContents.h"

#include "WebView.h"

#include <QSize>
#include <QVariantList>
#include <QWebEnginePage>
#include <QWebEngineScript>

using namespace Qt::StringLiterals;

AdjustWebViewToContents::AdjustWebViewToContents(WebView *view, QObject *parent)
    : QObject(parent)
{
    attach(view);
}

void AdjustWebViewToContents::attach(WebView *view)
{
    detach();
    if (!view)
        return;
    m_view = view;
    m_connections.append(
        connect(view, &WebView::contentReady, this, &AdjustWebViewToContents::resizeToContents));
    m_connections.append(connect(view->page(), &QWebEnginePage::contentsSizeChanged, this,
        &AdjustWebViewToContents::resizeToContents));
}

void AdjustWebViewToContents::detach()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();
    m_view.clear();
}

QString AdjustWebViewToContents::bodySizeScript()
{
    return u"(function() {"
           "  var body = document.querySelector('body');"
           "  if (!body) return null;"
           "  var rect = body.getBoundingClientRect();"
           "  return [Math.ceil(rect.width), Math.ceil(rect.height)];"
           "})()"_s;
}

void AdjustWebViewToContents::resizeToContents()
{
    if (!m_view)
        return;
    // Measured in a world of our own, out of reach of the page's scripts.
    const QPointer<WebView> view = m_view;
    const QPointer<AdjustWebViewToContents> self(this);
    m_view->page()->runJavaScript(
        bodySizeScript(), QWebEngineScript::ApplicationWorld, [self, view](const QVariant &result) {
            // The answer may come after a detach or for a view followed no longer.
            if (!self || !view || self->m_view != view)
                return;
            const QVariantList size = result.toList();
            // A page without a body measures as an empty rectangle.
            const QSize preferred
                = size.size() == 2 ? QSize(size.at(0).toInt(), size.at(1).toInt()) : QSize(0, 0);
            view->setPreferredSize(preferred);
            Q_EMIT self->resized(preferred);
        });
}
