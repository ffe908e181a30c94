#include "StylesFetcher.h"

#include <shared/DebugLog.h>

StylesFetcher::StylesFetcher(CslStyles *styles, QObject *parent)
    : QObject(parent)
    , m_styles(styles)
{
}

StylesFetcher::~StylesFetcher() = default;

void StylesFetcher::searchCsls(const QString &text, int start, int maximumNumberOfResults)
{
    Q_UNUSED(text)
    Q_UNUSED(start)
    Q_UNUSED(maximumNumberOfResults)
    Q_EMIT searchCslsFailed(tr("Searching for citation styles is not available."));
}

void StylesFetcher::downloadStyle(
    const QString &styleId, CslStyles::ActionPostDownload actionPostDownload)
{
    LOG_STANDARD << "no style service to download" << styleId << "from; action"
                 << int(actionPostDownload);
    Q_EMIT fetchCslFailed(tr("Downloading citation styles is not available."));
}
