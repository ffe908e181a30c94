#pragma once

#include "WebPageView.h"

class RemoteDataStore;

// The quick-start page of the library tab: the links it follows are recorded as usage events,
// and it may ask to be closed. Made by the web module. GUI thread.
class QuickstartPageView : public WebPageView
{
    Q_OBJECT
public:
    using WebPageView::WebPageView;
    ~QuickstartPageView() override;

    // The web module's view, or one that says its page cannot be shown; owned by parent.
    static QuickstartPageView *create(QWidget *parent);

    // Not owned; may be null. Without a store, links are followed but not recorded.
    virtual void setRemoteDataStore(RemoteDataStore *store) = 0;

Q_SIGNALS:
    // The page asks to be closed.
    void close();
};
