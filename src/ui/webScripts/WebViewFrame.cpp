/*
 * Shows one view over the whole viewport, resizing it with the frame.
 */
#include "WebViewFrame.h"

#include <shared/Platform.h>

#include <QResizeEvent>

WebViewFrame::WebViewFrame(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    if (Platform::stylingOperatingSystem() == Platform::Mac)
        setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void WebViewFrame::setWebView(QWidget *view)
{
    if (!view)
        return;
    m_view = view;
    view->setParent(viewport());
    view->setGeometry(viewport()->rect());
    // setParent() hides a widget, so it has to be shown again.
    view->show();
}

QWidget *WebViewFrame::webView() const
{
    return m_view.data();
}

void WebViewFrame::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // Null before setWebView() and again once the view is deleted.
    if (m_view)
        m_view->setGeometry(viewport()->rect());
}
