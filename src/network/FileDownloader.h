#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <memory>

class NetworkReply;
class QNetworkAccessManager;
class QNetworkReply;
class QTemporaryFile;

// Fetches one URL into the "Downloaded" folder of the data directory, under the SHA-1 hash of
// its content and a short extension; a file already there with the same content is reused. The
// body goes to a temporary file first, so a failed download leaves nothing in the folder. A
// compressed body (gzip, deflate) is decoded here rather than by the toolkit, which takes one
// cut short for a whole one: only a stream that reaches its end completes the download. Every
// download ends with exactly one of downloadCompleted() and downloadFailed(), each followed by
// finished(). Lives in the thread of its manager.
class FileDownloader final : public QObject
{
    Q_OBJECT
public:
    struct FileInfo
    {
        QString fileName; // the name the response suggests; may be empty
        QString contentType; // the Content-Type header as sent
        QString filePath;
        QString hash; // SHA-1, lower-case hexadecimal
    };

    // The manager is not owned.
    explicit FileDownloader(QNetworkAccessManager *manager, QObject *parent = nullptr);
    ~FileDownloader() override;

    QString error() const { return m_errorText; }
    FileDownloader::FileInfo fileInfo() const { return m_info; }
    QUrl url() const { return m_downloadUrl; }

    // Where the downloaded file at tempFilePath goes, named from the final response of reply.
    static FileDownloader::FileInfo generateFilePath(
        NetworkReply *reply, const QString &tempFilePath);
    // The extension a downloaded file keeps: at most 10 ASCII letters and digits, whatever the
    // server sent; empty otherwise.
    static QString safeExtension(const QString &extension);

public Q_SLOTS:
    // One downloader serves one download.
    void download(const QUrl &url);
    // The download then fails.
    void cancel();

Q_SIGNALS:
    void downloadProgress(qint64 received, qint64 total);
    void downloadCompleted(FileDownloader::FileInfo info);
    void downloadFailed();
    void finished();

private Q_SLOTS:
    void dataReady();
    void downloadCompleted();

private:
    static FileDownloader::FileInfo generateFilePath(
        NetworkReply *reply, const QString &tempFilePath, const QString &hash);
    void writeAvailable(QNetworkReply *transfer);
    // Writes bytes of the file's content and hashes them; false when the file cannot take them.
    bool writeContent(const char *data, qsizetype size);
    void failDuringTransfer(const QString &message);
    void reportError(const QString &message);

    QNetworkAccessManager *m_manager;
    std::unique_ptr<QTemporaryFile> m_tempFile;
    QPointer<NetworkReply> m_reply;
    FileDownloader::FileInfo m_info;
    QString m_errorText;
    QUrl m_downloadUrl;
    // The SHA-1 of the bytes written so far, so the file is not read a second time.
    class Sha1;
    std::unique_ptr<Sha1> m_hash;
    // The decoder of the body's content encoding; null for a body sent as it is.
    class Inflater;
    std::unique_ptr<Inflater> m_inflater;
    // The transfer whose body is being stored: a redirect's answer is a new one.
    QPointer<QNetworkReply> m_bodyTransfer;
    QByteArray m_chunk;
    bool m_failed = false;
};
