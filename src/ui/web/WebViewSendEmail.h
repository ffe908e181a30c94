#pragma once

#include "WebViewDialog.h"

#include <data/records/Document.h>
#include <shared/Account.h>

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>

class JSSendEmail;
class RemoteDataStore;
class SendFilesUploader;

// The web service's e-mail page in the send-by-e-mail dialog. The page is posted a description
// of the documents to send; on its request their attached files are uploaded to the service,
// and the page hears of the progress, failure and completion through its own callbacks. The page
// may close and resize its dialog, and asks for a sign-in ("quillery://login") or the sign-up
// form (a "join" link) through the program's links.
class WebViewSendEmail : public WebViewDialog
{
    Q_OBJECT
public:
    explicit WebViewSendEmail(const Account &account, QWidget *parent = nullptr);

    // Needed before loadSendEmail() and before the page asks for uploads; held weakly.
    void setRemoteDataStore(RemoteDataStore *store);
    // Posts the description of the documents to the e-mail page.
    void loadSendEmail(const QList<Document::Pointer> &documents, const QString &recipient,
        const QString &referrer);
    // The first of the documents, in their order, with an attached file of that hash; null when
    // none has one.
    Document::Pointer documentContainsHash(const QString &hash) const;

    JSSendEmail *sendEmailObject() const { return m_scriptObject; }
    SendFilesUploader *uploader() const { return m_uploader; }
    QList<Document::Pointer> documents() const { return m_documents; }
    QString recipient() const { return m_recipient; }

Q_SIGNALS:
    void showJoinQuilleryForm(const QString &referrer);
    void showSignIn();

private Q_SLOTS:
    void reload();
    void updateProgress(quint64 sent, quint64 total);
    void uploadFilesFailed();
    void uploadFilesCompleted();
    // script: the call of the page's own function, as the script object builds it.
    void postSyncCallback(const QString &script);
    void uploadFiles(const QStringList &hashes);

private:
    void runCallback(const QString &script);

    QList<Document::Pointer> m_documents;
    QString m_recipient;
    QString m_referrer;
    JSSendEmail *m_scriptObject;
    QPointer<RemoteDataStore> m_remoteDataStore;
    SendFilesUploader *m_uploader;
    Account m_account;
};
