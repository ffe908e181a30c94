/*
 * Describes a sidebar entry by its label, icon and page view, and lets its creator hide it.
 */
#include "WebViewFilter.h"

WebViewFilter::WebViewFilter(
    const QString &label, const QString &iconPath, const QString &name, QObject *parent)
    : Filter(name, parent)
{
    setLabel(label);
    setIconPath(iconPath);
}

bool WebViewFilter::accepts(const Document::Pointer &) const
{
    return false;
}

bool WebViewFilter::isOmitted() const
{
    return m_omitted;
}

void WebViewFilter::setUrl(const QUrl &url)
{
    View view;
    // Title and type are the same for every url, whatever label the constructor was given.
    view.title = tr("Quickstart Guide");
    view.url = url;
    view.type = View::QuickstartContent;
    m_views = { view };
}

void WebViewFilter::setOmitted(bool omitted)
{
    m_omitted = omitted;
    Q_EMIT visibilityChanged();
}
