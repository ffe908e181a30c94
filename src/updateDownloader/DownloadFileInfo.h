/*
 * Declares the record of one file in an update: the values its script gave, and byte counts that
 * change as the reply reports progress. The reply is used only to connect to its signal.
 */
#pragma once

#include <QFile>
#include <QObject>
#include <QString>

class NetworkReply;

// Follows the download of one file of an update. Does not keep the reply.
class DownloadFileInfo final : public QObject
{
    Q_OBJECT
public:
    DownloadFileInfo(QString name, QString hash, QFile::Permission permissions,
        unsigned int totalSize, NetworkReply *reply, QObject *parent);

    QString name() const { return m_name; }
    QString hash() const { return m_hash; }
    QFile::Permission permissions() const { return m_permissions; }
    unsigned int totalSize() const { return m_totalSize; }
    unsigned int downloadedSize() const { return m_downloadedSize; }

Q_SIGNALS:
    void downloadProgressSignal();

private Q_SLOTS:
    void downloadProgress(qint64 received, qint64 total);

private:
    QString m_name;
    QString m_hash;
    QFile::Permission m_permissions;
    // Starts as the script's size and is replaced once the reply knows its length.
    unsigned int m_totalSize;
    unsigned int m_downloadedSize = 0;
};
