/*
 * Passes the address a page names on as unparsed text.
 */
#include "JSWebBrowserView.h"

JSWebBrowserView::JSWebBrowserView(QObject *parent)
    : JSGeneral(parent)
{
}

void JSWebBrowserView::setExternalUrl(const QString &url)
{
    Q_EMIT externalUrlSet(url);
}
