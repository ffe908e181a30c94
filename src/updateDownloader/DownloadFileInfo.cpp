/*
 * Passes on a reply's progress as byte counts that the downloader adds up over its files.
 */
#include "DownloadFileInfo.h"

#include <network/NetworkReply.h>

DownloadFileInfo::DownloadFileInfo(QString name, QString hash, QFile::Permission permissions,
    unsigned int totalSize, NetworkReply *reply, QObject *parent)
    : QObject(parent)
    , m_name(std::move(name))
    , m_hash(std::move(hash))
    , m_permissions(permissions)
    , m_totalSize(totalSize)
{
    connect(reply, &NetworkReply::downloadProgress, this, &DownloadFileInfo::downloadProgress);
}

void DownloadFileInfo::downloadProgress(qint64 received, qint64 total)
{
    // A total of -1 means the length is unknown; the size given at construction then stays.
    if (total >= 0)
        m_totalSize = static_cast<unsigned int>(total);
    m_downloadedSize = static_cast<unsigned int>(received);
    Q_EMIT downloadProgressSignal();
}
