#pragma once

#include <pdfViewer/widgets/EntityLookupPopover.h>

class QWebChannel;
class WebView;

// The viewer's lookup popover: the lookup page "notes/lookup-popover.html" of the web content
// in a web view inside a popover. Its script modules reach the page over the view's web
// channel, beside "quillery". GUI thread.
class WebPopoverView final : public EntityLookupPopover
{
    Q_OBJECT
public:
    // The popover is built with parent; owner becomes the QObject parent.
    WebPopoverView(QWidget *parent, QObject *owner);
    ~WebPopoverView() override;

    PopoverWidget *popover() const override { return m_popover; }
    WebView *webView() const { return m_webView; }
    bool hasPage() const override { return m_pageRequested; }
    void loadPage() override;
    void addScriptModule(const QString &name, QObject *module) override;

public Q_SLOTS:
    // Fits the view to the page body's height, within sensible bounds.
    void resizeToContent() override;

private:
    PopoverWidget *m_popover;
    WebView *m_webView;
    QWebChannel *m_channel;
    bool m_pageRequested = false;
};
