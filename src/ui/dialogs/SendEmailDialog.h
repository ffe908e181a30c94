#pragma once

#include <data/records/Document.h>

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QUrl>

class QLabel;
class QLineEdit;
class QListWidget;
class RemoteDataStore;

// Sends documents to a recipient by e-mail. Without the web service's sharing it composes
// the mail in the desktop's mail program: the caller opens mailUrl() when it is accepted.
class SendEmailDialog final : public QDialog
{
    Q_OBJECT
public:
    explicit SendEmailDialog(QWidget *parent = nullptr);

    // Not owned.
    void setRemoteDataStore(RemoteDataStore *store) { m_remoteDataStore = store; }
    RemoteDataStore *remoteDataStore() const { return m_remoteDataStore; }
    // The page script that asked for the dialog, if any; not owned.
    void setCallerJS(QObject *caller) { m_callerJS = caller; }
    QObject *callerJS() const { return m_callerJS; }
    void setDocuments(const QList<Document::Pointer> &documents);
    QList<Document::Pointer> documents() const { return m_documents; }
    void setReferrer(const QString &referrer) { m_referrer = referrer; }
    QString referrer() const { return m_referrer; }
    void setRecipient(const QString &recipient);
    QString recipient() const;

    // A mailto: URL with the recipient, and the documents' titles as subject and body.
    QUrl mailUrl() const;

Q_SIGNALS:
    void showJoinQuilleryForm(const QString &referrer);
    void showSignIn();

private:
    RemoteDataStore *m_remoteDataStore = nullptr;
    QPointer<QObject> m_callerJS;
    QList<Document::Pointer> m_documents;
    QString m_referrer;
    QLineEdit *m_recipientEdit = nullptr;
    QListWidget *m_documentList = nullptr;
    QLabel *m_emptyLabel = nullptr;
};
