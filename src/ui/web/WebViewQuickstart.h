#pragma once

#include "WebView.h"

class JSDataStore;
class RemoteDataStore;

// The quick-start page of the library tab. The page follows the library's synchronisation and
// may close itself.
class WebViewQuickstart : public WebView
{
    Q_OBJECT
public:
    explicit WebViewQuickstart(QWidget *parent);

    // May be null; held weakly.
    void setRemoteDataStore(RemoteDataStore *store);
    JSDataStore *dataStoreObject() const { return m_scriptObject; }

Q_SIGNALS:
    // The page asks to be closed.
    void close();

private:
    JSDataStore *m_scriptObject;
};
