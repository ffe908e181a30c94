#pragma once

#include "WebViewFilter.h"

// The quick-start guide page.
class QuickstartFilter : public WebViewFilter
{
    Q_OBJECT
public:
    explicit QuickstartFilter(QObject *parent);
};
