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
    // The third value tells whether the body is as wide as the viewport (its width not set):
    // then its width is the view's, not the page's own.
    return u"(function() {"
           "  var body = document.querySelector('body');"
           "  if (!body) return null;"
           "  var rect = body.getBoundingClientRect();"
           "  var style = getComputedStyle(body);"
           "  var outer = rect.width + parseFloat(style.marginLeft) + "
           "parseFloat(style.marginRight);"
           "  var stretched = Math.abs(outer - document.documentElement.clientWidth) < 1;"
           "  return [Math.ceil(rect.width), Math.ceil(rect.height), stretched];"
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
            QSize preferred
                = size.size() == 3 ? QSize(size.at(0).toInt(), size.at(1).toInt()) : QSize(0, 0);
            // A body that takes the width it is given keeps the view's: narrowing the view to
            // the body would narrow the body, which would be measured again, until nothing is
            // left.
            if (size.size() == 3 && size.at(2).toBool())
                preferred.setWidth(view->width());
            view->setPreferredSize(preferred);
            Q_EMIT self->resized(preferred);
        });
}
