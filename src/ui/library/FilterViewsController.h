#pragma once

#include "ViewsControllerBase.h"

#include <data/records/Filter.h>

#include <QPointer>

class DetailViewsPane;

// The central views of the entry selected in the sidebar: the entry's own views, or those of
// its nearest ancestor that has some, or a single document list. Document-list titles may hold
// "%u" (the unread count), "%t" (the total count) and "%%".
class FilterViewsController : public ViewsControllerBase
{
    Q_OBJECT
public:
    // documentsPage and detailsPane are not owned; the pane may be null.
    FilterViewsController(QTabBar *tabBar, QStackedWidget *stackedWidget, QWidget *documentsPage,
        DetailViewsPane *detailsPane, const Account &account, QObject *parent);
    ~FilterViewsController() override;

    void setFilter(Filter *filter);
    Filter *filter() const { return m_filter.data(); }
    const QList<Filter::View> &views() const { return m_views; }
    // Makes each tab of that content type current in turn, so the last of them stays current.
    void selectView(Filter::View::ContentType type);

    // caption with its escapes filled in from the counts.
    static QString expandCaption(const QString &caption, int unreadCount, int count);

    int viewCount() const override;
    QString titleForView(int index) const override;
    bool isWebView(int index) const override;
    int viewType(int index) const override;
    bool isSpecialWebView(int index) const override;
    QWidget *prepareTab(int index) override;
    void webViewIsOffline(int index) override;

public Q_SLOTS:
    void filterViewsChanged();
    void filterUnreadCountChanged();
    void closeWebViewQuickstart();

Q_SIGNALS:
    // The quick-start page asked to be closed.
    void closeQuickstart();

private:
    void setViews(const QList<Filter::View> &views, bool keepCurrentTab);
    QWidget *prepareWebTab(int tab, const Filter::View &view);
    // The quick-start frame, with its view loading url. The first view is not made in the turn
    // that shows its frame, blank until then: starting the web engine, and making a view with
    // its page, each take a turn of their own.
    QWidget *prepareQuickstart(const QUrl &url);
    void makeQuickstartViewLater();

    QPointer<Filter> m_filter;
    QWidget *m_documentsPage;
    QList<Filter::View> m_views;
    int m_lastUnreadCount = 0;
    DetailViewsPane *m_detailsPane;
    // The quick start's address while its frame waits for its view.
    QUrl m_quickstartUrl;
    bool m_quickstartViewQueued = false;
};
