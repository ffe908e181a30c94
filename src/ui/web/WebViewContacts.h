#pragma once

#include "WebView.h"

#include <data/records/Document.h>

#include <QList>
#include <QString>

#include <memory>

class ContactsModel;
class JSContacts;
class QMimeData;
class WebViewDragDropFilter;
struct WebPageElement;

// The user's contacts, the web service's quick-share page, in the main window's left pane.
// Documents of the library dropped on a contact ask for the send-by-e-mail dialog for that
// contact: the page names its contacts as drop targets, each with the recipient in its
// "m:recipient" attribute. The page is loaded afresh each time the view is shown.
class WebViewContacts final : public WebView
{
    Q_OBJECT
public:
    explicit WebViewContacts(QWidget *parent = nullptr);
    ~WebViewContacts() override;

    ContactsModel *contactsModel() const;
    JSContacts *contactsScriptObject() const;
    void loadShare();

    // The recipient and documents of the last drop.
    QString recipient() const { return m_recipient; }
    QList<Document::Pointer> droppedDocuments() const { return m_droppedDocuments; }

Q_SIGNALS:
    void openSendEmailDialog(
        const QString &recipient, QList<Document::Pointer> &documents, const QString &referrer);

public Q_SLOTS:
    void setVisible(bool visible) override;
    // Documents were dropped on the contact named recipient (empty: on no contact). Opens the
    // dialog, a moment later, when there was at least one document; the page is told in any
    // case.
    void dropDocuments(const QString &recipient, const QList<Document::Pointer> &documents);
    // Dragged documents are over the contact named recipient (empty: over no contact).
    void hoverRecipient(const QString &recipient);

private Q_SLOTS:
    void emitOpenSendEmailDialogSignal();
    void drop(const QMimeData *mimeData, const WebPageElement &webElement);
    void hover(const WebPageElement &webElement);

private:
    class DropHandler;

    QString m_recipient;
    QList<Document::Pointer> m_droppedDocuments;
    std::unique_ptr<DropHandler> m_dropHandler;
    WebViewDragDropFilter *m_dragDropFilter;
};
