#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>

class QNetworkAccessManager;
class QNetworkReply;
class QTemporaryDir;
class QFile;

// Downloads one URL into a file of its own, kept as long as the downloader. GUI thread.
class FileDownloader : public QObject
{
    Q_OBJECT
public:
    struct FileInfo
    {
        QString fileName; // from Content-Disposition, else the URL's last segment
        QString mimeType; // from Content-Type, without parameters
        QString localPath;
        QString contentHash; // SHA-1, lower-case hexadecimal
    };

    // The network manager is not owned.
    FileDownloader(QNetworkAccessManager *network, QObject *parent = nullptr);
    ~FileDownloader() override;

    QUrl url() const { return m_url; }
    // Empty on success.
    QString error() const { return m_error; }
    FileDownloader::FileInfo fileInfo() const { return m_fileInfo; }

public Q_SLOTS:
    void download(const QUrl &url);
    void cancel();

Q_SIGNALS:
    // total is 0 or less when the size is not announced.
    void downloadProgress(qint64 received, qint64 total);
    // Once, when the download ends, successfully or not.
    void finished();

private:
    void readAvailable();
    void replyFinished();
    void fail(const QString &error);

    QNetworkAccessManager *m_network;
    QUrl m_url;
    QString m_error;
    FileDownloader::FileInfo m_fileInfo;
    QPointer<QNetworkReply> m_reply;
    std::unique_ptr<QTemporaryDir> m_directory;
    std::unique_ptr<QFile> m_file;
    bool m_finished = false;
};
