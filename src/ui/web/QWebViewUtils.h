#pragma once

#include <QRect>
#include <QString>

class QWebEngineView;

namespace QWebViewUtils {

// The rectangle, relative to the page's document, of the first element of the view's page that
// matches the CSS selector; a null rectangle without a view, or when nothing matches. The page
// answers asynchronously: this waits for it (up to a few seconds) in a local event loop.
QRect elementGeometry(const QWebEngineView *view, const QString &selector);

} // namespace QWebViewUtils
