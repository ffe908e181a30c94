#include "SendFilesUploader.h"

#include <remote/RemoteFilesProxy.h>
#include <shared/DebugLog.h>

#include <QFileInfo>

#include <algorithm>

namespace {

quint64 localFileSize(const RemoteFile &file)
{
    return quint64(std::max<qint64>(0, QFileInfo(file.uri.toLocalFile()).size()));
}

} // namespace

SendFilesUploader::SendFilesUploader(RemoteFilesProxy *proxy, QObject *parent)
    : QObject(parent)
    , m_proxy(proxy)
{
    connect(proxy, &RemoteObjectsProxy::dataSent, this, &SendFilesUploader::remoteFilesDataSend);
    connect(proxy, &RemoteFilesProxy::uploaded, this, &SendFilesUploader::fileUploaded);
    connect(proxy, &RemoteFilesProxy::uploadFailed, this, &SendFilesUploader::fileFailed);
}

bool SendFilesUploader::uploadFiles(const QList<RemoteFile> &remoteFiles)
{
    // Two runs at once would draw from one queue and count each other's files.
    if (isRunning()) {
        LOG_STANDARD << "refused: an upload is still running;" << remoteFiles.size()
                     << "files not sent";
        // The refused request gets its own answer. The running run's progress and completion
        // are for its files only, and a cancelled run reports nothing more.
        Q_EMIT uploadFilesFailed();
        return false;
    }
    m_totalBytes = 0;
    m_finishedBytes = 0;
    m_reportedBytes = 0;
    m_cancelled = false;
    m_pendingFiles.clear();
    QList<RemoteFile> accepted;
    accepted.reserve(remoteFiles.size());
    quint64 total = 0;
    for (const RemoteFile &file : remoteFiles) {
        if (file.uri.isEmpty() || file.documentId == 0) {
            LOG_STANDARD << "cannot send file" << file.hash << "document id" << file.documentId
                         << "local copy" << !file.uri.isEmpty();
            Q_EMIT uploadFilesFailed();
            return true;
        }
        total += localFileSize(file);
        accepted.append(file);
    }
    m_totalBytes = total;
    m_pendingFiles = accepted;
    if (m_pendingFiles.isEmpty()) {
        Q_EMIT uploadFilesCompleted();
        return true;
    }
    startNext();
    return true;
}

void SendFilesUploader::cancelFileUploads()
{
    m_cancelled = true;
    m_pendingFiles.clear();
}

void SendFilesUploader::startNext()
{
    const RemoteFile next = m_pendingFiles.takeFirst();
    m_current = next;
    m_currentSize = localFileSize(next);
    // The proxy may fail at once, within this call.
    m_proxy->upload(next);
}

void SendFilesUploader::remoteFilesDataSend(qint64 sent, qint64)
{
    if (m_cancelled || !isRunning())
        return;
    // The network layer reports 0 bytes as a request ends; the run's count never goes back.
    m_reportedBytes
        = std::max(m_reportedBytes, m_finishedBytes + quint64(std::max<qint64>(0, sent)));
    Q_EMIT uploadFilesProgress(m_reportedBytes, m_totalBytes);
}

void SendFilesUploader::fileUploaded(const RemoteFile &)
{
    if (!isRunning())
        return;
    // The service's record names its own copy; the size counted is that of the file sent.
    m_finishedBytes += m_currentSize;
    m_current.reset();
    if (!m_pendingFiles.isEmpty()) {
        startNext();
        return;
    }
    if (!m_cancelled)
        Q_EMIT uploadFilesCompleted();
}

void SendFilesUploader::fileFailed(const ApiError &error)
{
    if (!isRunning())
        return;
    LOG_STANDARD << "upload of" << m_current->hash << "failed:" << error.errorType();
    m_current.reset();
    m_pendingFiles.clear();
    Q_EMIT uploadFilesFailed();
}
