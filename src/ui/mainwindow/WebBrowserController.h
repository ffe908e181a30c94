#pragma once

#include <webSeam/widgets/BrowserPageView.h>

#include <QObject>
#include <QPointer>
#include <QUrl>

class GenericLinkHandler;
class LibraryTabStackController;
class MainWindowTabViewController;

// The window's internal web browser, a page of the library tab's page stack. The page is made
// on first use (a web engine is slow to start) and belongs to the stack's widget; dismissed, it
// leaves the stack and waits for the next link. Web links followed in it stay in it; other links
// (the program's own scheme, files) go to the link handler. None of the constructor's arguments
// is owned.
class WebBrowserController final : public QObject
{
    Q_OBJECT
public:
    WebBrowserController(LibraryTabStackController *stackController,
        GenericLinkHandler *linkHandler, MainWindowTabViewController *tabViewController,
        QObject *parent);
    ~WebBrowserController() override;

    // Null until the first page is opened.
    BrowserPageView *browser() const { return m_browser; }
    bool isShown() const;

public Q_SLOTS:
    // Brings the library tab forward with the browser page showing the URL. A browser already
    // shown keeps its history; one brought back starts a fresh one. Returns false, showing
    // nothing, for anything but an http or https address.
    bool openLinkInWebBrowser(const QUrl &url);

private Q_SLOTS:
    void dismissWebBrowser();

private:
    class NonWebLinks;

    LibraryTabStackController *m_stackController;
    MainWindowTabViewController *m_tabViewController;
    NonWebLinks *m_links;
    QPointer<BrowserPageView> m_browser;
};
