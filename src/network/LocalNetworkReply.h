#pragma once

#include "NetworkReplyBase.h"
#include "ResourceFetcher.h"

#include <QFuture>

template <typename T> class QFutureWatcher;

// The reply to a request that a ResourceFetcher answers on the thread pool. Completes in the
// reply's own thread with the fetched status, MIME type and bytes, in that order.
class LocalNetworkReply final : public NetworkReplyBase
{
    Q_OBJECT
public:
    LocalNetworkReply(QNetworkAccessManager::Operation operation, const QNetworkRequest &request,
        QObject *parent);

    // Called once, right after the fetch started.
    void setFuture(const QFuture<ResourceFetcher::Result> &future);
    // The result of a fetch still pending or running is dropped when it arrives.
    void abort() override;

private Q_SLOTS:
    void fetchComplete();

private:
    QFutureWatcher<ResourceFetcher::Result> *m_watcher = nullptr;
    // Our own: cancelling the future stops no fetch that is already running.
    bool m_aborted = false;
};
