#pragma once

#include "WebModuleViewWrapper.h"

#include <ui/web/WebViewContacts.h>
#include <webSeam/widgets/ContactsPageView.h>

// The contacts page in a web view filling this widget.
class WebModuleContactsView final : public WebModuleViewWrapper<ContactsPageView, WebViewContacts>
{
public:
    explicit WebModuleContactsView(QWidget *parent);

    ContactsModel *contactsModel() const override;
    void loadShare() override;
    // Shows and hides the view with this widget: it loads its page each time it is shown.
    void setVisible(bool visible) override;
};
