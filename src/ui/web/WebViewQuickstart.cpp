#include "WebViewQuickstart.h"

#include "JSDataStore.h"

WebViewQuickstart::WebViewQuickstart(QWidget *parent)
    : WebView(parent)
    , m_scriptObject(new JSDataStore(this))
{
    setObjectName(QStringLiteral("webViewQuickstart"));
    m_scriptObject->setOpenLinksInternallyByDefault(true);
    replaceQuilleryScriptObject(m_scriptObject);
    connect(m_scriptObject, &JSGeneral::closeSignal, this, &WebViewQuickstart::close);
    connect(
        m_scriptObject, &JSDataStore::triggerPostSyncCallback, this, &WebView::evaluateJavaScript);
}

void WebViewQuickstart::setRemoteDataStore(RemoteDataStore *store)
{
    m_scriptObject->setRemoteDataStore(store);
}
