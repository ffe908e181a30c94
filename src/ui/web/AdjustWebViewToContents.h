#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

class WebView;

// Keeps a web view's preferred size equal to the size of its page's body, so that a layout (a
// dialog, as a rule) can fit the page. The body is measured each time the view reports its
// content ready and each time the page's contents change size.
class AdjustWebViewToContents : public QObject
{
    Q_OBJECT
public:
    AdjustWebViewToContents(WebView *view, QObject *parent);

    // Follows view from now on, and no longer the view followed before; null only detaches.
    void attach(WebView *view);
    void detach();
    bool attached() const { return !m_view.isNull(); }

    // The script that answers the body's size as [width, height] in whole pixels, or null when
    // the page has no body.
    static QString bodySizeScript();

public Q_SLOTS:
    // Asks the page for its body's size; the preferred size follows when the page answers.
    void resizeToContents();

Q_SIGNALS:
    // The page answered, and the view's preferred size is now size.
    void resized(const QSize &size);

private:
    QPointer<WebView> m_view;
    QList<QMetaObject::Connection> m_connections;
};
