#include "WebViewQuotaInformation.h"

using namespace Qt::StringLiterals;

WebViewQuotaInformation::WebViewQuotaInformation(QWidget *parent)
    : WebView(parent)
{
    setObjectName(u"webViewQuotaInformation"_s);
    setOfflinePage(TransparentOfflinePage);
}

void WebViewQuotaInformation::loadAccount(const Account &account)
{
    loadWithAuthentication(
        u"/clientcontent/quotaInformation/"_s, account, QVariantMap(), QVariantMap());
}
