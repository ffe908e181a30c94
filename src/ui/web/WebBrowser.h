#pragma once

#include <QUrl>
#include <QWidget>

class QLineEdit;
class QToolButton;
class WebView;

// The built-in web browser's page: back, forward and reload buttons and an address line above
// a web view. Only web addresses (http and https) are loaded from the address line; anything
// else typed there is refused and the line shows the current page again.
class WebBrowser final : public QWidget
{
    Q_OBJECT
public:
    explicit WebBrowser(QWidget *parent);

    WebView *webView() const { return m_view; }
    QUrl url() const;

    // An http or https address with a host.
    static bool isWebAddress(const QUrl &url);
    // The address line's text as a web address; empty when it names no http or https page.
    static QUrl urlFromUserInput(const QString &text);

public Q_SLOTS:
    // Returns whether the address was loaded: false for anything but http and https.
    bool openUrl(const QUrl &url);
    void back();
    void forward();
    void reload();

Q_SIGNALS:
    void titleChanged(const QString &title);

private:
    void openAddressLine();
    void updateNavigation();

    QToolButton *m_back;
    QToolButton *m_forward;
    QToolButton *m_reload;
    QLineEdit *m_address;
    WebView *m_view;
};
