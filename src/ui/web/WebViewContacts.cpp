#include "WebViewContacts.h"

#include "JSContacts.h"
#include "ViewDropHandler.h"

#include <data/models/DocumentsModel.h>

#include <shared/Account.h>

#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QTimer>

using namespace Qt::StringLiterals;

// Takes drags of documents out of the library's lists; the view asks the page which contact is
// under them.
class WebViewContacts::DropHandler final : public ViewDropHandler
{
public:
    explicit DropHandler(WebViewContacts *view)
        : m_view(view)
    {
    }

    bool acceptsDrag(QDropEvent *event) const override
    {
        if (!carriesDocuments(event))
            return false;
        if (event->type() == QEvent::DragMove || event->type() == QEvent::DragEnter) {
            QPointer<WebViewContacts> view = m_view;
            m_view->findRecipientAt(event->position(), [view](const QString &recipient) {
                if (view)
                    view->hoverRecipient(recipient);
            });
        }
        return true;
    }

    bool takeDrop(QDropEvent *event) const override
    {
        if (!carriesDocuments(event))
            return false;
        const QList<Document::Pointer> documents
            = DocumentsModel::documentListFromMimeData(event->mimeData());
        QPointer<WebViewContacts> view = m_view;
        m_view->findRecipientAt(event->position(), [view, documents](const QString &recipient) {
            if (view)
                view->dropDocuments(recipient, documents);
        });
        return true;
    }

private:
    static bool carriesDocuments(const QDropEvent *event)
    {
        const QMimeData *data = event->mimeData();
        return data && data->hasFormat(DocumentsModel::mimeFormatTemporaryDocumentList());
    }

    WebViewContacts *m_view;
};

WebViewContacts::WebViewContacts(QWidget *parent)
    : WebView(new JSContacts, parent)
    , m_dropHandler(new DropHandler(this))
{
    setConnectionErrorMessage(u"To see your contacts, please connect to the Internet."_s);
    setConnectionErrorLink(u"action://proxysettings"_s, tr("Proxy settings"));
    setDropHandler(m_dropHandler);
    setObjectName(u"webViewContacts"_s);
    setPreferredSize(QSize(0, 0));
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

void WebViewContacts::findRecipientAt(
    const QPointF &position, std::function<void(const QString &)> done)
{
    const qreal zoom = zoomFactor() > 0 ? zoomFactor() : 1.0;
    const QString script = uR"((function (x, y) {
    for (var e = document.elementFromPoint(x, y); e && e.getAttribute; e = e.parentElement) {
        if (e.hasAttribute('m:recipient'))
            return e.getAttribute('m:recipient');
    }
    return '';
})(%1, %2))"_s.arg(position.x() / zoom)
                               .arg(position.y() / zoom);
    page()->runJavaScript(script, [done = std::move(done)](const QVariant &result) {
        done(result.toString());
    });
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
