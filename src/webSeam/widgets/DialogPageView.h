#pragma once

#include "WebPageView.h"

class JSGeneral;
class QSize;
class QString;
class QUrl;

// The view of a web dialog: its page may close the dialog and ask for a new size, and the view
// can follow the size of its page's body. Made by the web module; where the module cannot be
// loaded, create() gives a view that only says its page cannot be shown. GUI thread.
class DialogPageView : public WebPageView
{
    Q_OBJECT
public:
    using WebPageView::WebPageView;
    ~DialogPageView() override;

    // The web module's view, or the one that says its page cannot be shown; owned by parent.
    static DialogPageView *create(QWidget *parent);

    // Shown instead of a page that fails to load.
    virtual void setConnectionErrorUrl(const QUrl &url) = 0;
    virtual void setConnectionErrorMessage(const QString &message) = 0;
    // The script object of the page that opened the dialog: the dialog's page reaches it as its
    // caller. Not owned.
    virtual void setCallerJS(JSGeneral *caller) = 0;
    // While on, the view's preferred size follows its page's body, and contentResized() says so.
    virtual void setAdjustToContents(bool on) = 0;
    virtual bool adjustsToContents() const = 0;
    // No horizontal scroll bar, for this page and those that follow.
    virtual void hideHorizontalScrollBar() = 0;

Q_SIGNALS:
    // The page asks to close its dialog.
    void closeRequested();
    // The page asks for a new size of its dialog.
    void resizeRequested(const QSize &size);
    // Following its page's body, the view's preferred size is now size.
    void contentResized(const QSize &size);
};
