#pragma once

#include <sync/actions/TransferFilesSyncAction.h>

#include <data/records/ApiError.h>
#include <remote/RemoteFile.h>

#include <QList>

// Removes from the web service the copies of the files on the store's unlink list, all in one
// request, and clears the remote URL of each attachment the server reports as removed. Entries
// the answer leaves out are sent again, a bounded number of times per run; those the last of
// them still leaves out are not linked on the server and count as removed. A failed request
// keeps the whole list for the next run. GUI thread; the store and the proxy are not owned.
class UnlinkFilesSyncAction final : public TransferFilesSyncAction
{
    Q_OBJECT
public:
    // Requests one run may send for the entries the answers leave out.
    static constexpr int MaxRequestsPerRun = 5;

    UnlinkFilesSyncAction(RemoteDataStore *store, SyncDriver *driver);

    void start() override;
    void unlinkFiles();

private Q_SLOTS:
    void filesUnlinked(const QList<RemoteFile> &files);
    void fileUnlinkFailed(const ApiError &error);

protected:
    QList<QMetaObject::Connection> connectFilesProxy(RemoteFilesProxy *proxy) override;

private:
    int m_requestsSent = 0;
    QList<RemoteFile> m_sent; // the entries of the request last sent
};
