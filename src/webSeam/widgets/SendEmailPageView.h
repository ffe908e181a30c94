#pragma once

#include "DialogPageView.h"

#include <data/records/Document.h>

#include <QList>
#include <QString>

class Account;
class RemoteDataStore;

// The web service's e-mail page in the send-by-e-mail dialog. The page is posted a description
// of the documents to send; on its request their attached files are uploaded to the service.
// Made by the web module. GUI thread.
class SendEmailPageView : public DialogPageView
{
    Q_OBJECT
public:
    using DialogPageView::DialogPageView;
    ~SendEmailPageView() override;

    // The web module's view for account, or one that says its page cannot be shown; owned by
    // parent.
    static SendEmailPageView *create(const Account &account, QWidget *parent);

    // Needed before loadSendEmail() and before the page asks for uploads; held weakly.
    virtual void setRemoteDataStore(RemoteDataStore *store) = 0;
    // Posts the description of the documents to the e-mail page.
    virtual void loadSendEmail(const QList<Document::Pointer> &documents, const QString &recipient,
        const QString &referrer)
        = 0;

Q_SIGNALS:
    // The page asked for the sign-up form, or for a sign-in.
    void showJoinQuilleryForm(const QString &referrer);
    void showSignIn();
};
