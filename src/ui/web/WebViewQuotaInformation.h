#pragma once

#include "WebView.h"

#include <shared/Account.h>

// The storage quota of the user's account, a page of the web service shown in the preferences.
// Without a connection it shows a transparent offline page.
class WebViewQuotaInformation final : public WebView
{
    Q_OBJECT
public:
    explicit WebViewQuotaInformation(QWidget *parent = nullptr);

public Q_SLOTS:
    void loadAccount(const Account &account);
};
