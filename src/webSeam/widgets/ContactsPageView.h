#pragma once

#include "WebPageView.h"

#include <data/records/Document.h>

#include <QList>
#include <QString>

class ContactsModel;

// The user's contacts, the web service's quick-share page, in the main window's left pane.
// Documents dropped on a contact ask for the send-by-e-mail dialog for that contact. The page
// is loaded afresh each time the view is shown. Made by the web module. GUI thread.
class ContactsPageView : public WebPageView
{
    Q_OBJECT
public:
    using WebPageView::WebPageView;
    ~ContactsPageView() override;

    // The web module's view, or one that says its page cannot be shown; owned by parent.
    static ContactsPageView *create(QWidget *parent);

    // The page's report of the contacts; null where no page reports.
    virtual ContactsModel *contactsModel() const = 0;
    virtual void loadShare() = 0;

Q_SIGNALS:
    void openSendEmailDialog(
        const QString &recipient, QList<Document::Pointer> &documents, const QString &referrer);
};
