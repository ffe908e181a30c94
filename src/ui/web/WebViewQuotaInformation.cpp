#include "WebViewQuotaInformation.h"

#include <QWebEnginePage>
#include <QWebEngineSettings>

using namespace Qt::StringLiterals;

WebViewQuotaInformation::WebViewQuotaInformation(QWidget *parent)
    : WebView(parent)
{
    setObjectName(u"webViewQuotaInformation"_s);
    setOfflinePage(TransparentOfflinePage);
    // The engine's own error page would stay visible through the transparent offline page.
    page()->settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
}

void WebViewQuotaInformation::loadAccount(const Account &account)
{
    loadWithAuthentication(
        u"/clientcontent/quotaInformation/"_s, account, QVariantMap(), QVariantMap());
}
