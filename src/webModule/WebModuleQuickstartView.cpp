/*
 * Passes the data store to the quick-start view and the view's close signal to the widget's.
 */
#include "WebModuleQuickstartView.h"

WebModuleQuickstartView::WebModuleQuickstartView(QWidget *parent)
    : WebModuleViewWrapper(parent)
{
    connect(m_view, &WebViewQuickstart::close, this, &QuickstartPageView::close);
}

void WebModuleQuickstartView::setRemoteDataStore(RemoteDataStore *store)
{
    m_view->setRemoteDataStore(store);
}
