#pragma once

#include "WebViewFilter.h"

#include <QList>

// The suggestions page. It starts left out of the sidebar; its presenter gives it its page and
// shows it.
class RecommendationsFilter : public WebViewFilter
{
    Q_OBJECT
public:
    explicit RecommendationsFilter(QObject *parent);

    // Replaces the detail views of the first view; no signal. Without a view nothing changes.
    void setDetailViews(const QList<Filter::DetailView> &detailViews);
};
