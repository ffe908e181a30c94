/*
 * Sets up a web page entry that starts omitted and lets its detail views be replaced later.
 */
#include "RecommendationsFilter.h"

#include <shared/DebugLog.h>

using namespace Qt::StringLiterals;

RecommendationsFilter::RecommendationsFilter(QObject *parent)
    : WebViewFilter(tr("Quillery Suggest"), u":/icons/16x16/actions/folder-recommendations.png"_s,
        u"RecommendationsFilter"_s, parent)
{
    setOmitted(true);
    setToolTip(tr("Discover papers with Quillery Suggest"));
}

void RecommendationsFilter::setDetailViews(const QList<Filter::DetailView> &detailViews)
{
    LOG_ASSERT(!m_views.isEmpty(), return );
    // first() needs a non-empty list. The other properties of the view stay as they are.
    m_views.first().detailViews = QVector<Filter::DetailView>(detailViews);
}
