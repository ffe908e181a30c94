/*
 * Puts a WebViewSendEmail into the dialog wrapper and passes on its join and sign-in signals.
 */
#include "WebModuleSendEmailView.h"

// The view needs the account to be constructed, so it is made here and handed to the wrapper,
// which adopts it.
WebModuleSendEmailView::WebModuleSendEmailView(const Account &account, QWidget *parent)
    : WebModuleDialogView(new WebViewSendEmail(account), parent)
{
    connect(m_view, &WebViewSendEmail::showJoinQuilleryForm, this,
        &SendEmailPageView::showJoinQuilleryForm);
    connect(m_view, &WebViewSendEmail::showSignIn, this, &SendEmailPageView::showSignIn);
}

void WebModuleSendEmailView::setRemoteDataStore(RemoteDataStore *store)
{
    m_view->setRemoteDataStore(store);
}

void WebModuleSendEmailView::loadSendEmail(
    const QList<Document::Pointer> &documents, const QString &recipient, const QString &referrer)
{
    m_view->loadSendEmail(documents, recipient, referrer);
}
