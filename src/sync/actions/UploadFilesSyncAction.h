#pragma once

#include <sync/actions/TransferFilesSyncAction.h>

#include <data/records/ApiError.h>
#include <remote/RemoteFile.h>

#include <QList>

// Sends, one at a time, the files on the store's upload list and, after each, adds the file to
// its document's merge base of attachments. A missing or changed local file, or one over the
// size limit, is skipped; a temporary server problem ends the uploads of the run with one
// message; any other failure fails the step and keeps the list for the next run. GUI thread;
// the store and the proxy are not owned.
class UploadFilesSyncAction final : public TransferFilesSyncAction
{
    Q_OBJECT
public:
    UploadFilesSyncAction(RemoteDataStore *store, SyncDriver *driver);

    void start() override;
    void uploadNextFile();
    // Records the first entry of the upload list, just sent, in its document's merge base.
    void updateDocumentBaseValue();
    // Gives the document's copy of the file just sent the address the server's answer names:
    // the file is on the server now, and a removal here must reach it there.
    void takeAddressFromAnswer(const RemoteFile &answer);
    // When the document of the first entry of the upload list, just sent, let go of the file
    // while it was on its way, gives the document's copy, kept as removed here, the address the
    // answer names, and puts it on the unlink list.
    void unlinkWhatWasRemovedMeanwhile(const RemoteFile &answer);
    // Drops the copy of an entry taken off the upload list unsent that its document kept as
    // removed here while the upload was waiting: the server never had it.
    void forgetRemovedBeforeSent(const RemoteFile &entry);

private Q_SLOTS:
    void fileUploaded(const RemoteFile &file);
    void fileUploadFailed(const ApiError &error);

protected:
    QList<QMetaObject::Connection> connectFilesProxy(RemoteFilesProxy *proxy) override;
};
