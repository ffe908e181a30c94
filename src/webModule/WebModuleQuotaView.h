#pragma once

#include "WebModuleViewWrapper.h"

#include <ui/web/WebViewQuotaInformation.h>
#include <webSeam/widgets/QuotaPageView.h>

// The account's storage quota in a web view filling this widget.
class WebModuleQuotaView final : public WebModuleViewWrapper<QuotaPageView, WebViewQuotaInformation>
{
public:
    using WebModuleViewWrapper::WebModuleViewWrapper;

    void loadAccount(const Account &account) override { m_view->loadAccount(account); }
};
