#include "LocalNetworkReply.h"

#include <QFutureWatcher>

LocalNetworkReply::LocalNetworkReply(
    QNetworkAccessManager::Operation operation, const QNetworkRequest &request, QObject *parent)
    : NetworkReplyBase(operation, request, parent)
{
}

void LocalNetworkReply::setFuture(const QFuture<ResourceFetcher::Result> &future)
{
    m_watcher = new QFutureWatcher<ResourceFetcher::Result>(this);
    connect(m_watcher, &QFutureWatcherBase::finished, this, &LocalNetworkReply::fetchComplete,
        Qt::QueuedConnection);
    m_watcher->setFuture(future);
}

void LocalNetworkReply::abort()
{
    m_aborted = true;
    if (m_watcher)
        m_watcher->cancel();
    NetworkReplyBase::abort();
}

void LocalNetworkReply::fetchComplete()
{
    if (m_aborted || !m_watcher)
        return;
    const QFuture<ResourceFetcher::Result> future = m_watcher->future();
    if (future.isCanceled() || future.resultCount() == 0)
        return;
    const ResourceFetcher::Result result = future.result();
    m_watcher->deleteLater();
    m_watcher = nullptr;

    // Nothing fetched (no fetcher for the host, or one that found nothing) is not an answer
    // of a server: the caller sees a missing page, not an empty success.
    setStatus(result.status == 0 ? 404 : result.status);
    if (!result.mimeType.isEmpty())
        addHeader("Content-Type", result.mimeType);
    addData(result.data);
    finish();
}
