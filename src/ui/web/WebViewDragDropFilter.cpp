/*
 * Turns the drag events of a web view into hover and drop signals that carry the page element
 * under the pointer. The drag is judged once, on entry, and moves and leaving are reported only if
 * it was accepted then. Finding the element takes a script run in the page, so each answer arrives
 * through a callback after the event handler has returned. Answers known without a lookup take the
 * same route through the page, which keeps the signals in event order.
 */
#include "WebViewDragDropFilter.h"

#include <ui/webScripts/JSDragDrop.h>
#include <ui/webScripts/ViewDropHandler.h>
#include "WebView.h"

#include <QDropEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMimeData>
#include <QWebEnginePage>
#include <QWebEngineScript>

#include <memory>

using namespace Qt::StringLiterals;

WebViewDragDropFilter::WebViewDragDropFilter(QObject *parent)
    : QObject(parent)
    , m_view(qobject_cast<WebView *>(parent))
    , m_script(m_view ? qobject_cast<JSDragDrop *>(m_view->quilleryScriptObject()) : nullptr)
{
    if (!m_script)
        qWarning("WebViewDragDropFilter needs a web view whose script object is a JSDragDrop");
}

// Both values are written as one compact JSON array, which apply() spreads over the function's
// parameters: selector [a="b"] and point (10, 20.5) end the script with (null,
// ["[a=\"b\"]",10,20.5]). Quotes in the selector are therefore escaped and cannot end the string
// early. A selector that the page cannot parse gives null, like a point outside all elements.
QString WebViewDragDropFilter::elementAtScript(const QString &selector, const QPointF &point)
{
    const QByteArray arguments = QJsonDocument(QJsonArray { selector, point.x(), point.y() })
                                     .toJson(QJsonDocument::Compact);
    // The geometry of an element is that of its box in the document; the point is in the
    // viewport's coordinates, so the scroll position is added to it.
    return u"(function(selector, x, y) {"
           "  var elements;"
           "  try { elements = document.querySelectorAll(selector); } catch (e) { return null; }"
           "  x += window.scrollX; y += window.scrollY;"
           "  for (var i = 0; i < elements.length; ++i) {"
           "    var r = elements[i].getBoundingClientRect();"
           "    var left = r.left + window.scrollX, top = r.top + window.scrollY;"
           "    if (x >= left && x < left + r.width && y >= top && y < top + r.height) {"
           "      var attributes = {};"
           "      for (var a = 0; a < elements[i].attributes.length; ++a)"
           "        attributes[elements[i].attributes[a].name] = elements[i].attributes[a].value;"
           "      return { tagName: elements[i].tagName, attributes: attributes,"
           "               geometry: [Math.round(left), Math.round(top), Math.round(r.width),"
           "                          Math.round(r.height)] };"
           "    }"
           "  }"
           "  return null;"
           "}).apply(null, "_s
        + QString::fromUtf8(arguments) + u")"_s;
}

// The position is divided by the zoom factor before the lookup: at zoom 2, (300, 100) in the view
// is (150, 50) in the page.
void WebViewDragDropFilter::getElementPosition(
    const QPoint &position, const std::function<void(const WebPageElement &)> &answer)
{
    const QPointer<WebViewDragDropFilter> self(this);
    if (!m_view)
        return;
    const QString selector = m_script ? m_script->pathItems() : QString();
    // Without a selector there is nothing to look up, but the null element still waits behind
    // earlier lookups instead of overtaking them.
    if (selector.trimmed().isEmpty()) {
        afterEarlierAnswers([answer] { answer({}); });
        return;
    }
    // Event positions are in device-independent pixels, the page's in CSS pixels.
    const qreal zoom = m_view->zoomFactor() > 0 ? m_view->zoomFactor() : 1.0;
    // In a world of our own: the page's scripts cannot change what the lookup finds.
    m_view->page()->runJavaScript(elementAtScript(selector, QPointF(position) / zoom),
        QWebEngineScript::ApplicationWorld, [self, answer](const QVariant &result) {
            // The page may answer after the filter is destroyed, and callers capture this in
            // answer, so it must not run then.
            if (self)
                answer(WebPageElement::fromScriptResult(result));
        });
}

void WebViewDragDropFilter::afterEarlierAnswers(const std::function<void()> &answer)
{
    // The page answers in the order it was asked: a question with a known answer waits its turn.
    const QPointer<WebViewDragDropFilter> self(this);
    if (!m_view)
        return;
    m_view->page()->runJavaScript(
        u"null"_s, QWebEngineScript::ApplicationWorld, [self, answer](const QVariant &) {
            if (self)
                answer();
        });
}

bool WebViewDragDropFilter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter: {
        auto *drag = static_cast<QDragEnterEvent *>(event);
        m_dragAccepted = m_dropHandler && m_dropHandler->acceptsDrag(drag);
        // Returning true ends the event here; with no handler set, the same happens to every drag.
        if (!m_dragAccepted) {
            drag->ignore();
            return true;
        }
        break;
    }
    case QEvent::DragMove:
        if (m_dragAccepted) {
            getElementPosition(static_cast<QDragMoveEvent *>(event)->position().toPoint(),
                [this](const WebPageElement &element) { Q_EMIT hover(element); });
        }
        break;
    case QEvent::DragLeave:
        // The null hover queues behind lookups from earlier moves. Sent at once, it could be
        // followed by a late answer that reports an element the drag has already left.
        if (m_dragAccepted)
            afterEarlierAnswers([this] { Q_EMIT hover({}); });
        m_dragAccepted = false;
        break;
    case QEvent::Drop: {
        auto *dropEvent = static_cast<QDropEvent *>(event);
        // The event's data is gone by the time the page answers.
        auto data = std::make_shared<QMimeData>();
        const QStringList formats = dropEvent->mimeData()->formats();
        for (const QString &format : formats)
            data->setData(format, dropEvent->mimeData()->data(format));
        // The lambda shares ownership of the copy, so the data lives until the page has answered
        // and the drop signal has returned.
        getElementPosition(dropEvent->position().toPoint(),
            [this, data](const WebPageElement &element) { Q_EMIT drop(data.get(), element); });
        m_dragAccepted = false;
        break;
    }
    default:
        break;
    }
    // Accepted drags are only observed: the view still receives the event after the lookup has
    // been started.
    return QObject::eventFilter(watched, event);
}
