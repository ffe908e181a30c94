#pragma once

#include <QFrame>
#include <QUrl>

#include <memory>

class Ui_WebBrowserToolbar;
class WebView;

// The internal browser's toolbar: back, forward, the page title or an address line, reload and
// a button that opens the page in the desktop's browser. Back on the first page of the history
// asks for the browser to be dismissed. The address line loads only web addresses (http and
// https), taken as typed: no scheme is guessed.
class WebBrowserToolbar final : public QFrame
{
    Q_OBJECT
public:
    // The view is not owned.
    WebBrowserToolbar(WebView *webView, QWidget *parent);
    ~WebBrowserToolbar() override;

    // What "Open in browser" opens when it is valid; reset at the start of every load.
    QUrl externalUrl() const { return m_externalUrl; }
    // The typed text as an address the browser loads: valid, http or https, with a host; empty
    // otherwise.
    static QUrl urlFromTypedText(const QString &text);
    // A valid http or https address with a host: all the browser shows.
    static bool isWebAddress(const QUrl &url);

Q_SIGNALS:
    void dismiss();

public Q_SLOTS:
    void setExternalUrl(const QString &url);

private Q_SLOTS:
    void loadStarted();
    void urlChanged(const QUrl &url);
    void titleChanged(const QString &title);
    void urlEditingFinished();
    void openExternally();
    void backClicked();
    void forwardClicked();

private:
    WebView *m_webView;
    QUrl m_externalUrl;
    std::unique_ptr<Ui_WebBrowserToolbar> m_ui;
};
