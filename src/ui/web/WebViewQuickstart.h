#pragma once

#include "WebView.h"

#include <QPointer>

class EventLog;
class JSQuickstart;
class RemoteDataStore;

// The quick-start page of the library tab. Every link the page follows is marked as coming from
// the quick start and recorded as a usage event; the page may also ask to show a sidebar entry,
// which becomes a link of the program's own scheme, and to be closed.
class WebViewQuickstart : public WebView
{
    Q_OBJECT
public:
    explicit WebViewQuickstart(QWidget *parent);

    // Not owned; may be null. Without a store, links are followed but not recorded.
    void setRemoteDataStore(RemoteDataStore *store);
    RemoteDataStore *remoteDataStore() const;
    JSQuickstart *quickstartObject() const { return m_quickstartObject; }

    // url with the query item "referrer" "quickstart", unless it has a referrer already.
    static QUrl withReferrer(const QUrl &url);
    // The program's link to the sidebar entry name.
    static QUrl filterLink(const QString &name, const QString &trackingCode);
    // Records a followed link with its "trackingCode" query item; nothing without a log.
    static void recordLinkClicked(EventLog *log, const QUrl &url);
    // The view's own links of its offline page ("Retry", the proxy settings): they keep their
    // form and are not recorded.
    static bool isViewLink(const QUrl &url);

public Q_SLOTS:
    void logLinkClicked(const QUrl &url);
    void logLinkClicked(const QString &url);

Q_SIGNALS:
    // The page asks to be closed.
    void close();

protected Q_SLOTS:
    void selectFilter(const QString &name, const QString &trackingCode);

protected:
    bool linkClicked(const QUrl &url) override;

private:
    JSQuickstart *m_quickstartObject;
    QPointer<RemoteDataStore> m_remoteDataStore;
};
