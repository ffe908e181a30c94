/*
 * Declares the quick-start widget, which adds a data store setter to the calls the wrapper already
 * forwards.
 */
#pragma once

#include "WebModuleViewWrapper.h"

#include <ui/web/WebViewQuickstart.h>
#include <webSeam/widgets/QuickstartPageView.h>

// The quick-start web view filling this widget.
class WebModuleQuickstartView final
    : public WebModuleViewWrapper<QuickstartPageView, WebViewQuickstart>
{
public:
    explicit WebModuleQuickstartView(QWidget *parent);

    void setRemoteDataStore(RemoteDataStore *store) override;
};
