#pragma once

#include <ui/webScripts/WebPageElement.h>

#include <QObject>
#include <QPointer>

#include <functional>

class JSDragDrop;
class QMimeData;
class ViewDropHandler;
class WebView;

// Watches the drags over the web view it is installed on, before the view sees them: a drag that
// no handler accepts never reaches the view; for the others it reports the page element under
// the pointer among the drop targets the page named (JSDragDrop::pathItems()). The page answers
// later than the event: the signals come in the order of the events, once the page has answered.
// The filter's parent is the view, whose script object is a JSDragDrop; the owner installs the
// filter on the view, turns the elements into ids and tells the page through the script object.
class WebViewDragDropFilter : public QObject
{
    Q_OBJECT
public:
    explicit WebViewDragDropFilter(QObject *parent);

    // Not owned; none at first, and then every drag is refused.
    void setDropHandler(ViewDropHandler *handler) { m_dropHandler = handler; }

    // Asks the page for the first drop target, in document order, that contains position (in the
    // view's coordinates); answer gets a null element when none does. Not called when the filter
    // or the view is gone first.
    void getElementPosition(
        const QPoint &position, const std::function<void(const WebPageElement &)> &answer);
    // The page script that finds that element: selector and point are passed as data, never as
    // script.
    static QString elementAtScript(const QString &selector, const QPointF &point);

    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    // mimeData is a copy of the dropped data that lives until the signal returns.
    void drop(const QMimeData *mimeData, const WebPageElement &webElement);
    void hover(const WebPageElement &webElement);

private:
    // Runs answer after the page's answers to the questions asked before.
    void afterEarlierAnswers(const std::function<void()> &answer);

    QPointer<WebView> m_view;
    QPointer<JSDragDrop> m_script;
    ViewDropHandler *m_dropHandler = nullptr;
    // Whether the drag now over the view entered it with the handler's consent.
    bool m_dragAccepted = false;
};
