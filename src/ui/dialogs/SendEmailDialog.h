#pragma once

#include <data/records/Document.h>

#include <webSeam/widgets/WebDialog.h>

#include <QList>
#include <QSize>
#include <QString>

class RemoteDataStore;
class SendEmailPageView;

// Sends documents by e-mail through the web service's e-mail page: each showing posts the page
// the documents, the recipient and where the command came from. The page uploads the attached
// files through the synchronising store, and may resize and close the dialog.
class SendEmailDialog final : public WebDialog
{
    Q_OBJECT
public:
    // The size each showing starts with; the page may ask for another.
    static constexpr QSize DefaultSize = QSize(500, 450);

    // For the account stored in the settings.
    explicit SendEmailDialog(QWidget *parent = nullptr);

    SendEmailPageView *sendEmailView() const { return m_view; }
    // Held weakly; needed before the dialog is shown.
    void setRemoteDataStore(RemoteDataStore *store);
    // The title says whether one document or several are sent.
    void setDocuments(const QList<Document::Pointer> &documents);
    QList<Document::Pointer> documents() const { return m_documents; }
    // "main-toolbar" or "context-menu", passed on to the page.
    void setReferrer(const QString &referrer) { m_referrer = referrer; }
    QString referrer() const { return m_referrer; }
    void setRecipient(const QString &recipient) { m_recipient = recipient; }
    QString recipient() const { return m_recipient; }

Q_SIGNALS:
    // The page asked for the sign-up form, or for a sign-in.
    void showJoinQuilleryForm(const QString &url);
    void showSignIn();

private Q_SLOTS:
    void loadSendEmail();

private:
    SendEmailPageView *m_view;
    QList<Document::Pointer> m_documents;
    QString m_referrer;
    QString m_recipient;
};
