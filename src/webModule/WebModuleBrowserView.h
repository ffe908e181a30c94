/*
 * Declares the browser widget, naming its inner view only by a forward declaration.
 */
#pragma once

#include <webSeam/widgets/BrowserPageView.h>

class WebBrowserView;

// The internal browser's page filling this widget.
class WebModuleBrowserView final : public BrowserPageView
{
    Q_OBJECT
public:
    WebModuleBrowserView(GenericLinkHandler *linkHandler, QWidget *parent);

    void load(const QUrl &url) override;
    void clearHistory() override;

private:
    // Child of this widget, deleted with it.
    WebBrowserView *m_view;
};
