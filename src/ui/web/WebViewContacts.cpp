#include "WebViewContacts.h"

#include <ui/webScripts/JSContacts.h>
#include <ui/webScripts/ViewDropHandler.h>
#include <ui/webScripts/WebPageElement.h>
#include "WebViewDragDropFilter.h"

#include <data/models/DocumentsModel.h>

#include <shared/Account.h>

#include <QDropEvent>
#include <QMimeData>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

const QString RecipientAttribute = u"m:recipient"_s;

} // namespace

// Takes drags of documents out of the library's lists, both for the drag filter, which then
// reports the contact under them, and for the view, so that the page itself never gets them.
class WebViewContacts::DropHandler final : public ViewDropHandler
{
public:
    bool acceptsDrag(QDropEvent *event) const override { return carriesDocuments(event); }
    bool takeDrop(QDropEvent *event) const override { return carriesDocuments(event); }

private:
    static bool carriesDocuments(const QDropEvent *event)
    {
        const QMimeData *data = event->mimeData();
        return data && data->hasFormat(DocumentsModel::mimeFormatTemporaryDocumentList());
    }
};

WebViewContacts::WebViewContacts(QWidget *parent)
    : WebView(new JSContacts, parent)
    , m_dropHandler(std::make_unique<DropHandler>())
    , m_dragDropFilter(new WebViewDragDropFilter(this))
{
    setConnectionErrorMessage(u"To see your contacts, please connect to the Internet."_s);
    setConnectionErrorLink(u"action://proxysettings"_s, tr("Proxy settings"));
    m_dragDropFilter->setDropHandler(m_dropHandler.get());
    setDropHandler(m_dropHandler.get());
    installEventFilter(m_dragDropFilter);
    connect(m_dragDropFilter, &WebViewDragDropFilter::drop, this, &WebViewContacts::drop);
    connect(m_dragDropFilter, &WebViewDragDropFilter::hover, this, &WebViewContacts::hover);
    setObjectName(u"webViewContacts"_s);
    setPreferredSize(QSize(0, 0));
}

WebViewContacts::~WebViewContacts()
{
    // The handler goes before the view's base: nothing may ask it any more.
    removeEventFilter(m_dragDropFilter);
    setDropHandler(nullptr);
    // The page goes with the base, and the engine then gives the lookups still waiting empty
    // answers: they are no hover or drop on this view, whose own parts are gone by then.
    disconnect(m_dragDropFilter, nullptr, this, nullptr);
}

ContactsModel *WebViewContacts::contactsModel() const
{
    JSContacts *object = contactsScriptObject();
    return object ? object->contactsModel() : nullptr;
}

JSContacts *WebViewContacts::contactsScriptObject() const
{
    return qobject_cast<JSContacts *>(quilleryScriptObject());
}

void WebViewContacts::loadShare()
{
    loadWithAuthentication(
        u"/clientcontent/quickshare/"_s, Account::fromSettings(), QVariantMap(), QVariantMap());
}

void WebViewContacts::setVisible(bool visible)
{
    const bool shown = visible && !isVisible();
    WebView::setVisible(visible);
    if (shown)
        loadShare();
}

void WebViewContacts::drop(const QMimeData *mimeData, const WebPageElement &webElement)
{
    dropDocuments(webElement.attribute(RecipientAttribute),
        DocumentsModel::documentListFromMimeData(mimeData));
}

void WebViewContacts::hover(const WebPageElement &webElement)
{
    // Empty, not null, where there is no contact: moving over no contact is announced once.
    const QString recipient = webElement.attribute(RecipientAttribute);
    hoverRecipient(recipient.isNull() ? u""_s : recipient);
}

void WebViewContacts::dropDocuments(
    const QString &recipient, const QList<Document::Pointer> &documents)
{
    m_recipient = recipient;
    m_droppedDocuments = documents;
    // The dialog opens once the drop is over.
    if (!m_droppedDocuments.isEmpty())
        QTimer::singleShot(1, this, &WebViewContacts::emitOpenSendEmailDialogSignal);
    if (JSContacts *object = contactsScriptObject())
        object->setDrop(recipient);
}

void WebViewContacts::hoverRecipient(const QString &recipient)
{
    if (JSContacts *object = contactsScriptObject())
        object->setHovering(recipient);
}

void WebViewContacts::emitOpenSendEmailDialogSignal()
{
    QList<Document::Pointer> documents = m_droppedDocuments;
    Q_EMIT openSendEmailDialog(m_recipient, documents, u"viewContacts"_s);
}
