#pragma once

#include <QUrl>
#include <QWidget>

class GenericLinkHandler;
class JSWebBrowserView;
class QFrame;
class WebBrowserToolbar;
class WebView;

// The internal browser's page: a toolbar above a framed web view. Our own pages get the
// browser's script object; foreign pages get no bridge to the program at all.
class WebBrowserView final : public QWidget
{
    Q_OBJECT
public:
    // The link handler is not owned; it is offered the links the pages follow.
    WebBrowserView(GenericLinkHandler *linkHandler, QWidget *parent);

    void load(const QUrl &url);
    // Shows an empty page; the next finished load then empties the history, so Back on that
    // page dismisses the browser.
    void clearHistory();

    WebView *webView() const { return m_webView; }
    WebBrowserToolbar *toolbar() const { return m_toolbar; }
    JSWebBrowserView *scriptObject() const { return m_scriptObject; }

Q_SIGNALS:
    void dismiss();

private Q_SLOTS:
    void pageLoaded(bool ok);

private:
    QFrame *m_frame;
    WebView *m_webView;
    WebBrowserToolbar *m_toolbar;
    JSWebBrowserView *m_scriptObject;
    GenericLinkHandler *m_linkHandler;
    bool m_historyClearingPending = false;
};
