#pragma once

#include <QWidget>

class GenericLinkHandler;
class QUrl;

// The internal web browser's page: a toolbar above a web view. Made by the web module; where the
// module cannot be loaded, create() gives a page that only says it cannot be shown. GUI thread.
class BrowserPageView : public QWidget
{
    Q_OBJECT
public:
    using QWidget::QWidget;
    ~BrowserPageView() override;

    // The link handler is not owned; it is offered the links the pages follow. Owned by parent.
    static BrowserPageView *create(GenericLinkHandler *linkHandler, QWidget *parent);

    // An http or https address with a host: what the browser shows.
    static bool isWebAddress(const QUrl &url);

    virtual void load(const QUrl &url) = 0;
    // Shows an empty page; the next finished load then empties the history, so Back on that
    // page dismisses the browser.
    virtual void clearHistory() = 0;

Q_SIGNALS:
    void dismiss();
};
