#pragma once

#include "WebDialog.h"

#include <data/records/Document.h>

#include <QList>
#include <QSize>
#include <QString>

class Account;
class RemoteDataStore;
class WebViewSendEmail;

// The send-by-e-mail dialog over the web service's e-mail page: each showing posts the page the
// documents, the recipient and where the dialog was opened from.
class SendEmailWebDialog final : public WebDialog
{
    Q_OBJECT
public:
    // The size each showing starts with; the page may ask for another.
    static constexpr QSize DefaultSize = QSize(640, 560);

    explicit SendEmailWebDialog(const Account &account, QWidget *parent = nullptr);

    WebViewSendEmail *sendEmailView() const { return m_view; }
    // Held weakly; needed before the dialog is shown.
    void setRemoteDataStore(RemoteDataStore *store);
    void setDocuments(const QList<Document::Pointer> &documents) { m_documents = documents; }
    QList<Document::Pointer> documents() const { return m_documents; }
    void setRecipient(const QString &recipient) { m_recipient = recipient; }
    QString recipient() const { return m_recipient; }
    void setReferrer(const QString &referrer) { m_referrer = referrer; }
    QString referrer() const { return m_referrer; }

private:
    void loadSendEmail();

    WebViewSendEmail *m_view;
    QList<Document::Pointer> m_documents;
    QString m_recipient;
    QString m_referrer;
};
