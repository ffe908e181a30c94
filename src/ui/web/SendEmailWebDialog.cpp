/*
 * Hands the stored documents, recipient and referrer to the e-mail view whenever aboutToShow is
 * emitted, so they must be set before then.
 */
#include "SendEmailWebDialog.h"

#include "WebViewSendEmail.h"

#include <shared/Account.h>

// The base class is built first, so m_view can fetch the view back from it; the cast relies on
// webView() returning that same object.
SendEmailWebDialog::SendEmailWebDialog(const Account &account, QWidget *parent)
    : WebDialog(new WebViewSendEmail(account), parent) // the dialog takes the view
    , m_view(static_cast<WebViewSendEmail *>(webView()))
{
    setObjectName(QStringLiteral("sendEmailWebDialog"));
    m_view->setObjectName(QStringLiteral("sendEmailWebView"));
    setWindowTitle(tr("Send by E-mail"));
    addButtons(QDialogButtonBox::Close);
    connect(this, &WebDialog::aboutToShow, this, &SendEmailWebDialog::loadSendEmail);
}

void SendEmailWebDialog::setRemoteDataStore(RemoteDataStore *store)
{
    m_view->setRemoteDataStore(store);
}

void SendEmailWebDialog::loadSendEmail()
{
    setFixedSize(DefaultSize);
    m_view->loadSendEmail(m_documents, m_recipient, m_referrer);
}
