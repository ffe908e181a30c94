#pragma once

#include <data/records/Filter.h>

#include <QVector>

// The detail views a details pane shows as its tabs, and which of them is selected; the main
// window keeps them per tab of its tab bar.
class DetailViewsPane
{
public:
    virtual ~DetailViewsPane() = default;
    virtual QVector<Filter::DetailView> views() const = 0;
    // Rebuilds the pane's tabs.
    virtual void setViews(const QVector<Filter::DetailView> &views) = 0;
    virtual int currentTabIndex() const = 0;
    virtual void setCurrentTabIndex(int index) = 0;
};
