#include "WebViewQuickstart.h"

#include "JSDataStore.h"

using namespace Qt::StringLiterals;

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
    // Offline, the welcome still shows the first steps that need no web service.
    const QUrl offline = webContentUrl(u"quickstart-offline.html"_s);
    if (!offline.isEmpty())
        setConnectionErrorUrl(offline);
}

void WebViewQuickstart::setRemoteDataStore(RemoteDataStore *store)
{
    m_scriptObject->setRemoteDataStore(store);
}
