#include "SendEmailDialog.h"

#include <shared/Account.h>

#include <webSeam/widgets/SendEmailPageView.h>

using namespace Qt::StringLiterals;

SendEmailDialog::SendEmailDialog(QWidget *parent)
    : WebDialog(SendEmailPageView::create(Account::fromSettings(), nullptr),
        parent) // the dialog takes the view
    , m_view(static_cast<SendEmailPageView *>(webView()))
{
    setObjectName(u"sendEmailDialog"_s);
    m_view->setObjectName(u"sendEmailView"_s);
    setDocuments({});
    connect(m_view, &SendEmailPageView::showJoinQuilleryForm, this,
        &SendEmailDialog::showJoinQuilleryForm);
    connect(m_view, &SendEmailPageView::showSignIn, this, &SendEmailDialog::showSignIn);
    connect(this, &WebDialog::aboutToShow, this, &SendEmailDialog::loadSendEmail);
}

void SendEmailDialog::setRemoteDataStore(RemoteDataStore *store)
{
    m_view->setRemoteDataStore(store);
}

void SendEmailDialog::setDocuments(const QList<Document::Pointer> &documents)
{
    m_documents = documents;
    setWindowTitle(m_documents.size() < 2 ? tr("Send Document") : tr("Send Documents"));
}

void SendEmailDialog::loadSendEmail()
{
    setFixedSize(DefaultSize);
    m_view->loadSendEmail(m_documents, m_recipient, m_referrer);
}
