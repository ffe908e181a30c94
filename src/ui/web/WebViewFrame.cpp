/*
 * Fits a web view to the frame's viewport when it is set and after each resize, with the frame's
 * own scroll bars kept off.
 */
#include "WebViewFrame.h"

#include <shared/Platform.h>

#include <QResizeEvent>
#include <QWebEngineView>

WebViewFrame::WebViewFrame(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    if (Platform::stylingOperatingSystem() == Platform::Mac)
        setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void WebViewFrame::setWebView(QWebEngineView *view)
{
    if (!view)
        return;
    // Otherwise the earlier view's destruction would clear the pointer to the new one. Setting the
    // same view again also leaves just one connection.
    if (m_view)
        disconnect(m_view, &QObject::destroyed, this, &WebViewFrame::childDestroyed);
    connect(view, &QObject::destroyed, this, &WebViewFrame::childDestroyed);
    m_view = view;
    view->setParent(viewport());
    view->setGeometry(viewport()->rect());
    view->show();
}

void WebViewFrame::childDestroyed()
{
    m_view = nullptr;
}

void WebViewFrame::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (m_view)
        m_view->setGeometry(viewport()->rect());
}
