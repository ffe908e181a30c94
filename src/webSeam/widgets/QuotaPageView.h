#pragma once

#include "WebPageView.h"

// The storage quota of the user's account, a page of the web service shown in the preferences.
// Made by the web module. GUI thread.
class QuotaPageView : public WebPageView
{
    Q_OBJECT
public:
    using WebPageView::WebPageView;
    ~QuotaPageView() override;

    // The web module's view, or one that says its page cannot be shown; owned by parent.
    static QuotaPageView *create(QWidget *parent);

public Q_SLOTS:
    virtual void loadAccount(const Account &account) = 0;
};
