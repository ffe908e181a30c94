#include "WebModuleContactsView.h"

WebModuleContactsView::WebModuleContactsView(QWidget *parent)
    : WebModuleViewWrapper(parent)
{
    connect(m_view, &WebViewContacts::openSendEmailDialog, this,
        &ContactsPageView::openSendEmailDialog);
}

ContactsModel *WebModuleContactsView::contactsModel() const
{
    return m_view->contactsModel();
}

void WebModuleContactsView::loadShare()
{
    m_view->loadShare();
}

void WebModuleContactsView::setVisible(bool visible)
{
    // The view first, while this widget still hides it: it loads its page as it comes into
    // sight.
    m_view->setVisible(visible);
    ContactsPageView::setVisible(visible);
}
